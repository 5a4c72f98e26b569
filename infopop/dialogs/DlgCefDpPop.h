// CDlgCefDpPop: the skinned pop-up of the pop-up page manager: the watch-alert settings page of
// a security and the questionnaire. Typed characters and Enter never reach its page; a
// questionnaire closed by the user (not by its page) tells where to fill it in later.
#pragma once

#include "PopupPage.h"

namespace infopop {

class CDlgCefDpPop : public CPopupPage {
public:
    static constexpr UINT kTemplateId = 4021;
    explicit CDlgCefDpPop(CWnd* parent, IMainWnd* mainWindow = nullptr, ICodePropertyMng* codes = nullptr);
    ~CDlgCefDpPop() override;

    INT_PTR Run();
    BOOL CreateModeless(CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    // The page asks to close: no hint, the window closes at once.
    void CloseZhiBoDlg() override;
    void openDetail() override;

    void SetQuestionnaire(int flag) { m_questionnaire = flag; }
    int questionnaire() const { return m_questionnaire; }
    bool closedByPage() const { return m_closedByPage; }
    bool modeless() const { return m_modeless; }

protected:
    void onClose() override;
    // The hint after a questionnaire closed by the user (a test counts it).
    virtual void showHint();

private:
    void finish();
    int m_questionnaire = 0;
    bool m_closedByPage = false;
    bool m_modeless = false;
};

} // namespace infopop

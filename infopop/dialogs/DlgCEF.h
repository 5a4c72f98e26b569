// CDlgCEF: the child dialog that holds the page of a quote browser diagram. It keeps the page
// sized to itself, routes key-downs to the keyboard wizard, paints black until the page draws,
// and gives the page functions that concern it their meaning here: detail pop-ups, the live
// room bar, the questionnaire and the tool-bar "home" and "back" commands.
#pragma once

#include <memory>
#include <string>

#include "CefDlgBase.h"
#include "keyboard/IKeyboard.h"

namespace infopop {

class CSimpleClientEx;
class CDlgCefPop;
class CDlgCefDpPop;

class CDlgCEF : public CCefDlgBase {
public:
    static constexpr UINT kTemplateId = 4009;
    CDlgCEF(CWnd* parent, IRegionNode* regionNode, IMainWnd* mainWindow = nullptr,
            ICodePropertyMng* codes = nullptr, IKeyboard* keyboard = nullptr);
    ~CDlgCEF() override;

    // Creates the (hidden) child window under the owner.
    BOOL CreateUnder(CWnd* owner);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    // Escape does not end the dialog: the main window goes "back".
    void OnCancel() override;

    void ShowHtml(const std::string& address) override;
    void OpenMyself(const std::string& address, const std::string& title) override;
    bool OpenZhiBoDlg(const std::string& title, const std::string& address) override;
    void CloseZhiBoDlg() override;
    void ShowQuestionnaire() override;
    void ReturnHome() override;
    void UpdateS1FinalSignStatus() override;
    void FocusBrowser() override;
    std::string GetUrl() const override;
    void CloseAndOpen(const std::string&) override {}

    // For the owning diagram.
    void LoadPage(const std::string& address);
    void ReloadClean();
    void LoadHomePage();
    void StopPlayer();
    void CloseBrowser();
    void SetHomeAddress(const std::string& address) { m_homeAddress = address; }
    const std::string& homeAddress() const { return m_homeAddress; }
    void SetReload(bool reload) { m_reload = reload; }
    bool hasPage() const;
    // Whether the page is loading this address now (asked, not finished yet).
    bool isLoading(const std::string& address) const;
    CSimpleClientEx* client() const { return m_client.get(); }
    CDlgCefPop* liveRoom() const { return m_liveRoom.get(); }
    CDlgCefDpPop* questionnaire() const { return m_questionnaire.get(); }
    bool firstPaintPending() const { return m_firstPaint != 0; }
    // The dialog is hidden with its page, or shown again: its page is held meanwhile, so that it
    // does not show a moment before the page the showing asks for.
    void pagePutAway();
    void pageShowing();

    // The detail pop-up a timer opens (a test may stand in for the modal run).
    virtual void openDetail();
    static constexpr UINT kDetailDelayMs = 500;

private:
    void postToolBar(const char* id);
    IKeyboard* m_keyboard = nullptr;
    KeyboardShowParam m_request;
    bool m_reload = false;
    int m_firstPaint = 1;
    std::unique_ptr<CDlgCefPop> m_liveRoom;
    std::unique_ptr<CDlgCefDpPop> m_questionnaire;
    std::shared_ptr<CSimpleClientEx> m_client;
    std::string m_homeAddress;
};

} // namespace infopop

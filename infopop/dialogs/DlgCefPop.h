// CDlgCefPop: the general page pop-up: modal for a page the client opens in a window of its own
// (the service's operation 0, the agreement dialog's documents, detail pages), or modeless as
// the live-room bar of the quote browser dialog. Closing takes two steps while the page is
// open: the page is closed first, then the window; the live course's viewing time is logged.
#pragma once

#include "PopupPage.h"

namespace infopop {

class CDlgCefPop : public CPopupPage {
public:
    static constexpr UINT kTemplateId = 4015;
    CDlgCefPop(CWnd* parent, bool modeless = false, IMainWnd* mainWindow = nullptr, ICodePropertyMng* codes = nullptr);
    ~CDlgCefPop() override;

    // Runs the dialog modally over the parent.
    INT_PTR Run();
    // Creates the modeless window (hidden; its owner shows it).
    BOOL CreateModeless(CWnd* parent);
    BOOL OnInitDialog() override;

    void CloseZhiBoDlg() override;
    void OnPageTitle(const std::string& title) override;
    void MaxOrMinZhiBoDlg(int kind) override;
    void ReturnZhiBo(const std::string& option) override;
    void openDetail() override;

    bool userClosing() const { return m_userClosing; }
    bool modeless() const { return m_modeless; }

    // The address operation 0 gives the dialog: "&" (or "?" when the address has no "?"
    // after its first character) and the client type, then the H5 version when there is one.
    static std::string completeAddress(const std::string& address, int clientType, const std::string& h5Version);
    // The question before closing a live course: asked for these titles only.
    static bool asksBeforeClosing(const std::string& title);

protected:
    void onClose() override;
    // The question's answer (a test answers for the user).
    virtual int askClose();

private:
    void logViewing();
    bool m_userClosing = false;
    bool m_modeless = false;
};

} // namespace infopop

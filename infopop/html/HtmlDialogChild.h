// CHtmlDialogChild: a page in a child window that tells its parent window about the page by
// messages: 1025 a new window was asked for (its address kept, the window never made), 1026
// the title changed or a load finished, 1027 going back or forward changed. WPARAM is the
// page's tab index, LPARAM the page. It is each tab of the site browser and the content of the
// embedded browser window; it deletes itself after its window is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/afxwin.h"

class IMainWnd;
class ICodePropertyMng;

namespace pageproto {
struct PageMessage;
}

namespace platform::web {
class PageView;
}

namespace infopop {

class CHtmlPageClient;

class CHtmlDialogChild : public CDialog {
public:
    static constexpr UINT kTemplateId = 4002;
    static constexpr UINT kNewWindowMessage = WM_USER + 1; // 1025
    static constexpr UINT kTitleMessage = WM_USER + 2;     // 1026
    static constexpr UINT kHistoryMessage = WM_USER + 3;   // 1027

    // The main window is looked up by "IMainWnd" and the code store is the data centre's when
    // they are not given.
    explicit CHtmlDialogChild(CWnd* parent, IMainWnd* mainWindow = nullptr, ICodePropertyMng* codes = nullptr);
    ~CHtmlDialogChild() override;

    // A child of 316 x 183 dialog units without controls.
    BOOL CreateUnder(CWnd* parent);
    // fresh: nothing is read from the cache ("Cache-Control: no-cache").
    void Navigate(const std::string& address, bool fresh = true);
    void GoBack();
    void GoForward();
    // Loads the current address again.
    void Refresh();
    // The address shown now (GBK; the last one asked for while there is no page).
    std::string CurrentAddress() const;

    int m_tabIndex = 0;
    int m_autoDelete = 1;
    // Keys the page leaves (but Escape) go on to the parent window (the embedded window's
    // keyboard wizard); the site browser's pages keep them.
    bool m_keysToParent = false;
    std::string m_title;            // GBK
    std::string m_newWindowAddress; // GBK
    int m_backEnabled = 0;
    int m_forwardEnabled = 0;
    std::string m_openingAddress;

    // What the engine reports (also how tests inject it), GBK texts.
    void ReportLoaded(const std::string& title, const std::string& address);
    void ReportTitle(const std::string& title);
    void ReportHistory(bool back, bool forward);
    void ReportNewWindow(const std::string& address);
    // Escape in the page closes the site-browse panel.
    void ReportEscape();

    // The page's window.external (only a main frame of a service origin has it): a call checked
    // against the table goes to the function below; texts UTF-8.
    void OnExternalCall(const pageproto::PageMessage& call);
    // Opens the security (linkage 10003, the panel "quote_diagram"); the page is given 0.
    int ChangeCode(const std::string& code, int marketType);
    // The modal CDlgBrowser1 of the address with the title.
    void OpenMyself(const std::string& address, const std::string& title);
    // Only a web address opens, with the desktop's browser; anything else is logged.
    void OpenVideo(const std::string& target);
    // The PDF file of the address fetched into "pdf/" beside the program.
    void OpenPDF(const std::string& address);
    void ShutMyself2(int code) { EndDialog(code); }
    // The engine's major version, shown once per page in the box "当前IE版本".
    int GetCurIEVersion();
    void OpenMyFavorShare();
    void OpenQuotes();

    // How a web address leaves for the desktop (the tests record it).
    std::function<bool(const std::string&)> m_openExternal;
    // The folder the "pdf/" folder is in (the program's folder when empty).
    std::string m_pdfBaseFolder;
    int m_versionPending = 1;
    int m_controlVersion = 0;

    bool hasPage() const;
    platform::web::PageView* View() const;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void Post(UINT message);
    IMainWnd* m_mainWindow = nullptr;
    ICodePropertyMng* m_codes = nullptr;
    std::string m_lastAddress;
    std::shared_ptr<CHtmlPageClient> m_client;
};

} // namespace infopop

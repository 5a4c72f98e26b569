// The page pane of the tools' dialogs: a frameless child dialog holding a page of the embedded
// browser over its whole client area. Enter and Escape never close it; the page's title goes
// into the parent's caption. Headless (no web runtime) the pane stays empty and says so once.
#pragma once

#include <string>

#include "platform/afxwin.h"

namespace platform::web {
class PageView;
}

namespace tools {

constexpr UINT kHtmlChildTemplateId = 10005;
constexpr UINT kShowHtmlTemplateId = 10013;

class CHtmlChildDlg : public CDialog {
public:
    // usePageTitle: the page's title becomes the parent's caption (the related information's
    // pane, template 10013, leaves it).
    explicit CHtmlChildDlg(bool usePageTitle = true) : m_usePageTitle(usePageTitle) {}
    // Creates the pane (template 10005, or 10013 without the title) as a child of parent.
    BOOL CreateChild(CWnd* parent);
    // A local path (made a file address) or an http(s) address; false without a page.
    bool Navigate(const std::string& address);
    platform::web::PageView* page() const;
    // The page's title arrived (UTF-8): the parent's caption when both exist.
    void OnPageTitle(const std::string& titleUtf8);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    bool m_usePageTitle;
    platform::web::PageView* m_page = nullptr; // owned by its child window
    HWND m_pageWindow = nullptr;
    // The page while its child window lives (the child may go before this dialog does: a
    // parent's destruction reaches the dialog after its page).
    platform::web::PageView* livePage() const;
};

// A local file path as a page address ("file://" and the path's characters escaped); an
// http(s) address stays as it is.
std::string pageAddressOf(const std::string& address);

} // namespace tools

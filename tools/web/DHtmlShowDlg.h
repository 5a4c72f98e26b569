// The stand-alone page window of the tools service: a resizable window with the page of the
// embedded browser over its whole client area. Made once, hidden (not destroyed) by OK and
// Cancel, and reused by every later opening.
#pragma once

#include <string>

#include "platform/afxwin.h"

namespace platform::web {
class PageView;
}

namespace tools {

constexpr UINT kHtmlShowTemplateId = 7001;

class CDHtmlShowDlg : public CDialog {
public:
    std::string m_url;
    std::string m_caption;
    CRect m_rect; // screen pixels; empty takes 800 x 600

    BOOL CreateOver(CWnd* owner);
    // Caption, place (centred over owner) and the address; shows the window.
    void Open(CWnd* owner);
    platform::web::PageView* page() const { return m_page; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    platform::web::PageView* m_page = nullptr; // owned by its child window
};

} // namespace tools

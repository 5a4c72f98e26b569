/*
 * Builds the page window from a template in memory, creates its browser page while the dialog
 * initialises and loads an address at each opening. CreateOver must come before Open, which works
 * on the existing window. Without a browser engine m_page stays null, and the window still opens,
 * only empty.
 */
#include "web/DHtmlShowDlg.h"

#include "SundryServices.h"
#include "platform/dialogtemplate.h"
#include "platform/web.h"
#include "web/HtmlChildDlg.h"

namespace tools {

namespace {

const platform::DialogTemplate& showTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kHtmlShowTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;
        d.cx = 421;
        d.cy = 262;
        return d;
    }();
    return t;
}

} // namespace

BOOL CDHtmlShowDlg::CreateOver(CWnd* owner) { return CreateIndirect(showTemplate(), owner); }

BOOL CDHtmlShowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFFFFFFFF;
    m_page = platform::web::PageView::create(m_hWnd, client, platform::web::makeWebWindowClient(), options);
    if (!m_page)
        MXLOG_INFO(logger(), "网页窗口: 没有网页引擎, 页面不显示");
    return TRUE;
}

void CDHtmlShowDlg::Open(CWnd* owner)
{
    SetWindowText(m_caption.c_str());
    // Only the size of the rectangle lasts, since CenterWindow replaces its position.
    const CRect place = m_rect.IsRectEmpty() ? CRect(0, 0, 800, 600) : m_rect;
    MoveWindow(place.left, place.top, place.Width(), place.Height());
    CenterWindow(owner);
    if (m_page)
        m_page->load(pageAddressOf(m_url));
    ShowWindow(SW_SHOW);
}

void CDHtmlShowDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Sizing can arrive before OnInitDialog has made the page, when the pointer is still null.
    if (m_page && m_page->window())
        ::MoveWindow(m_page->window(), 0, 0, cx, cy, TRUE);
}

void CDHtmlShowDlg::OnDestroy()
{
    m_page = nullptr;
    CDialog::OnDestroy();
}

} // namespace tools

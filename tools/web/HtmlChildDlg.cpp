/*
 * Shows one browser page inside a child dialog and turns addresses into a form the browser loads.
 * OnInitDialog creates the page and remembers its window; later calls reach the page through
 * livePage, which looks it up by that window instead of using m_page. With m_usePageTitle the
 * title signal runs titleChanged, which passes the text to OnPageTitle and so to the parent's
 * caption. OnDestroy disconnects that signal, whose data is a plain pointer to the dialog.
 */
#include "web/HtmlChildDlg.h"

#include "SundryServices.h"
#include "common/Convert.h"
#include "platform/dialogtemplate.h"
#include "platform/web.h"

#include <webkit2/webkit2.h>

namespace tools {

namespace {

platform::DialogTemplate paneTemplate(UINT id, int cx, int cy)
{
    platform::DialogTemplate d;
    d.id = id;
    d.style = WS_CHILD | DS_SETFONT;
    d.cx = cx;
    d.cy = cy;
    return d;
}

void titleChanged(WebKitWebView* widget, GParamSpec*, gpointer data)
{
    const gchar* title = webkit_web_view_get_title(widget);
    static_cast<CHtmlChildDlg*>(data)->OnPageTitle(title ? title : "");
}

} // namespace

std::string pageAddressOf(const std::string& address)
{
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0 ||
        address.rfind("file://", 0) == 0)
        return address;
    // Conversion must come before the slashes are swapped: in GBK the second byte of a character
    // can be 0x5C, the code of the backslash, and swapping it would spoil the character.
    std::string path = Convert::gbk_2_utf8(address);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~')
            escaped += char(c);
        else
            escaped += {'%', hex[c >> 4], hex[c & 15]};
    }
    return escaped;
}

BOOL CHtmlChildDlg::CreateChild(CWnd* parent)
{
    static const platform::DialogTemplate child = paneTemplate(kHtmlChildTemplateId, 316, 183);
    static const platform::DialogTemplate shown = paneTemplate(kShowHtmlTemplateId, 322, 109);
    return CreateIndirect(m_usePageTitle ? child : shown, parent);
}

BOOL CHtmlChildDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFFFFFFFF;
    m_page = platform::web::PageView::create(m_hWnd, client, platform::web::makeWebWindowClient(), options);
    m_pageWindow = m_page ? m_page->window() : nullptr;
    if (!m_page)
        MXLOG_INFO(logger(), "页面窗格: 没有网页引擎, 页面不显示");
    else if (m_usePageTitle && m_page->widget())
        g_signal_connect(m_page->widget(), "notify::title", G_CALLBACK(titleChanged), this);
    return TRUE;
}

void CHtmlChildDlg::OnPageTitle(const std::string& titleUtf8)
{
    CWnd* parent = GetParent();
    // An empty title, which titleChanged also passes for a null one, keeps the parent's old
    // caption.
    if (!parent || titleUtf8.empty())
        return;
    parent->SetWindowText(Convert::utf8_2_gbk(titleUtf8).c_str());
}

platform::web::PageView* CHtmlChildDlg::livePage() const
{
    return m_pageWindow ? platform::web::PageView::fromWindow(m_pageWindow) : nullptr;
}

platform::web::PageView* CHtmlChildDlg::page() const { return livePage(); }

bool CHtmlChildDlg::Navigate(const std::string& address)
{
    platform::web::PageView* page = livePage();
    if (!page)
        return false;
    page->load(pageAddressOf(address));
    return true;
}

void CHtmlChildDlg::OnDestroy()
{
    // The page goes with its child window; its title must no longer reach this object.
    if (platform::web::PageView* page = livePage(); page && page->widget())
        g_signal_handlers_disconnect_by_data(page->widget(), this);
    m_page = nullptr;
    m_pageWindow = nullptr;
    CDialog::OnDestroy();
}

void CHtmlChildDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Sizing during creation finds no page, since m_pageWindow is set only in OnInitDialog.
    if (platform::web::PageView* page = livePage(); page && page->window())
        ::MoveWindow(page->window(), 0, 0, cx, cy, TRUE);
}

} // namespace tools

#include "HtmlDialogChild.h"

#include "host/IMainWnd.h"
#include "InfopopService.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/Codepage.h"
#include "platform/web.h"

namespace infopop {

namespace {

std::string gbkOf(const std::string& utf8)
{
    std::string gbk;
    if (!platform::sys::utf8ToGbk(utf8, gbk))
        return {};
    return gbk;
}

std::string utf8Of(const std::string& gbk)
{
    std::string utf8;
    if (!platform::sys::gbkToUtf8(gbk, utf8))
        return {};
    return utf8;
}

platform::DialogTemplate pageTemplate()
{
    platform::DialogTemplate page;
    page.id = CHtmlDialogChild::kTemplateId;
    page.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    page.cx = 316;
    page.cy = 183;
    return page;
}

} // namespace

// The engine's reports turned into the page's messages to its parent.
class CHtmlPageClient : public platform::web::PageClient {
public:
    explicit CHtmlPageClient(CHtmlDialogChild* page) : m_page(page) {}
    void detach() { m_page = nullptr; }

    void onLoadFinished(platform::web::PageView& view) override
    {
        if (m_page)
            m_page->ReportLoaded(gbkOf(view.title()), gbkOf(view.address()));
    }
    void onTitleChanged(platform::web::PageView&, const std::string& title) override
    {
        if (m_page && !title.empty())
            m_page->ReportTitle(gbkOf(title));
    }
    void onHistoryChanged(platform::web::PageView& view) override
    {
        if (m_page)
            m_page->ReportHistory(view.canGoBack(), view.canGoForward());
    }
    bool takeNewWindow(platform::web::PageView&, const std::string& address) override
    {
        if (m_page)
            m_page->ReportNewWindow(gbkOf(address));
        return true; // never a window of the engine's own
    }
    void onKeyNotTaken(platform::web::PageView&, WPARAM key, LPARAM) override
    {
        if (m_page && key == VK_ESCAPE)
            m_page->ReportEscape();
    }

private:
    CHtmlDialogChild* m_page;
};

CHtmlDialogChild::CHtmlDialogChild(CWnd* parent, IMainWnd* mainWindow)
    : CDialog(0u, parent), m_mainWindow(mainWindow)
{
    if (!m_mainWindow)
        m_mainWindow = hostMainWindow();
}

CHtmlDialogChild::~CHtmlDialogChild()
{
    if (m_client)
        m_client->detach();
}

BOOL CHtmlDialogChild::CreateUnder(CWnd* parent)
{
    return CreateIndirect(pageTemplate(), parent);
}

bool CHtmlDialogChild::hasPage() const
{
    return m_client && m_client->keptView();
}

BOOL CHtmlDialogChild::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_client = std::make_shared<CHtmlPageClient>(this);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFFFFFFFF;
    if (!platform::web::PageView::create(m_hWnd, client, m_client, options))
        MXLOG(logger(), journaler::LOG_INFO, "page child: no page view (no web runtime)", __LINE__,
              "CHtmlDialogChild::OnInitDialog");
    return TRUE;
}

platform::web::PageView* CHtmlDialogChild::View() const
{
    return m_client ? m_client->keptView() : nullptr;
}

void CHtmlDialogChild::Navigate(const std::string& address, bool fresh)
{
    m_lastAddress = address;
    platform::web::PageView* view = m_client ? m_client->keptView() : nullptr;
    if (!view)
        return;
    const std::string utf8 = utf8Of(address);
    if (fresh)
        view->loadFresh(utf8);
    else
        view->load(utf8);
}

void CHtmlDialogChild::GoBack()
{
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->goBack();
}

void CHtmlDialogChild::GoForward()
{
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->goForward();
}

void CHtmlDialogChild::Refresh()
{
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->reload();
}

std::string CHtmlDialogChild::CurrentAddress() const
{
    platform::web::PageView* view = m_client ? m_client->keptView() : nullptr;
    return view ? gbkOf(view->address()) : m_lastAddress;
}

void CHtmlDialogChild::Post(UINT message)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent)
        ::PostMessage(parent, message, WPARAM(m_tabIndex), LPARAM(this));
}

void CHtmlDialogChild::ReportLoaded(const std::string& title, const std::string& address)
{
    m_title = title.empty() ? address : title;
    Post(kTitleMessage);
}

void CHtmlDialogChild::ReportTitle(const std::string& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Post(kTitleMessage);
}

void CHtmlDialogChild::ReportHistory(bool back, bool forward)
{
    if (int(back) == m_backEnabled && int(forward) == m_forwardEnabled)
        return;
    m_backEnabled = back;
    m_forwardEnabled = forward;
    Post(kHistoryMessage);
}

void CHtmlDialogChild::ReportNewWindow(const std::string& address)
{
    m_newWindowAddress = address;
    Post(kNewWindowMessage);
}

void CHtmlDialogChild::ReportEscape()
{
    if (m_mainWindow)
        m_mainWindow->ShowPanel("quote_site_browse", 3, "public_owner");
}

BOOL CHtmlDialogChild::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
        ReportEscape();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

LRESULT CHtmlDialogChild::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
            ::MoveWindow(view->window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CHtmlDialogChild::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    if (m_client)
        m_client->detach();
    if (m_autoDelete)
        delete this;
}

} // namespace infopop

/*
 * Hosts one web page in a child window and links it with the window around it. Reports from the
 * engine reach CHtmlPageClient, which converts their texts to GBK and calls the Report methods;
 * these store the new state and post a message to the parent, which gets this object in LPARAM.
 * Calls from page script are first checked against the known functions, then OnExternalCall hands
 * them to the method of that name. The view exists only after OnInitDialog, and may be missing
 * even then, so each use asks the client for it again.
 */
#include "HtmlDialogChild.h"
#include "journaler/MxLogger.h"
#include "OwnWindowKeys.h"

#include "DlgBrowser1.h"
#include "InfopopService.h"
#include "PageExternal.h"
#include "PageLinkage.h"
#include "PdfDownload.h"
#include "common/Convert.h"
#include "datacenter/ICodePropertyMng.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/Process.h"
#include "platform/web.h"

namespace infopop {

namespace {

std::string gbkOf(const std::string& utf8)
{
    std::string gbk;
    // An unconvertible text gives an empty string; for a page title, ReportLoaded then falls back
    // to the address.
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
    // WS_VISIBLE is left out, so the parent has to show the child itself. The size below holds
    // only until the parent moves the window; WM_SIZE then fits the page to it.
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
    // The view shares this client and may keep it longer than the dialog lives. After this call
    // the reports find a null page and do nothing.
    void detach() { m_page = nullptr; }

    void onLoadFinished(platform::web::PageView& view) override
    {
        if (m_page)
            m_page->ReportLoaded(gbkOf(view.title()), gbkOf(view.address()));
    }
    void onTitleChanged(platform::web::PageView&, const std::string& title) override
    {
        // An empty title is dropped, so that it cannot wipe out the address that ReportLoaded put
        // in place of a missing title.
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
    void onExternalCall(platform::web::PageView&, const std::string& name,
                        const std::vector<pageproto::CallArgument>& arguments) override
    {
        pageproto::PageMessage call;
        if (!readPageChildCall(name, arguments, call)) {
            MXLOG(logger(), journaler::LOG_INFO, ("page child: unknown external function " + name).c_str(),
                  __LINE__, "CHtmlPageClient::onExternalCall");
            return;
        }
        if (m_page)
            m_page->OnExternalCall(call);
    }
    void onKeyNotTaken(platform::web::PageView&, WPARAM key, LPARAM data) override
    {
        // Escape is handled here whether or not keys go to the parent; other keys are passed up
        // only with m_keysToParent set, and they are posted with their original key data.
        if (m_page && key == VK_ESCAPE)
            m_page->ReportEscape();
        else if (m_page && m_page->m_keysToParent && m_page->m_hWnd)
            if (HWND parent = ::GetParent(m_page->m_hWnd))
                ::PostMessage(parent, WM_KEYDOWN, key, data);
    }

private:
    CHtmlDialogChild* m_page;
};

CHtmlDialogChild::CHtmlDialogChild(CWnd* parent, IMainWnd* mainWindow, ICodePropertyMng* codes)
    : CDialog(0u, parent), m_mainWindow(mainWindow), m_codes(codes)
{
    // Services passed in take precedence over the host's. The main window can still be null after
    // this, which is why each use of it is guarded.
    if (!m_mainWindow)
        m_mainWindow = hostMainWindow();
    if (!m_codes)
        m_codes = ICodePropertyMng::instance();
    m_openExternal = [](const std::string& address) { return platform::sys::openWithDesktop(address); };
}

CHtmlDialogChild::~CHtmlDialogChild()
{
    // Once this destructor has run, a base class that destroys the window no longer reaches this
    // class's PostNcDestroy, so the client must be cut off here as well.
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
    // The client must exist before the view is created, as the view reports to it from then on.
    m_client = std::make_shared<CHtmlPageClient>(this);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFFFFFFFF;
    options.external = pageChildFunctions();
    if (!platform::web::PageView::create(m_hWnd, client, m_client, options))
        MXLOG(logger(), journaler::LOG_INFO, "page child: no page view (no web runtime)", __LINE__,
              "CHtmlDialogChild::OnInitDialog");
    // A missing view does not fail the window: it stays as an empty child, and navigation calls
    // merely find no view.
    return TRUE;
}

platform::web::PageView* CHtmlDialogChild::View() const
{
    return m_client ? m_client->keptView() : nullptr;
}

void CHtmlDialogChild::Navigate(const std::string& address, bool fresh)
{
    // Stored before the view is looked up, so CurrentAddress has an answer even when there is no
    // page.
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
    // With a view this is where the page really stands, after links and redirects, not the address
    // last asked for.
    return view ? gbkOf(view->address()) : m_lastAddress;
}

void CHtmlDialogChild::Post(UINT message)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    // The message carries only the tab index and this object, so callers must store the title,
    // address or history state in its member before they post.
    if (parent)
        ::PostMessage(parent, message, WPARAM(m_tabIndex), LPARAM(this));
}

void CHtmlDialogChild::ReportLoaded(const std::string& title, const std::string& address)
{
    // A page without a title is named by its address. Unlike ReportTitle, this posts even when the
    // title is unchanged, so each finished load is announced.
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
    // Repeats are dropped: back possible and forward not, reported twice in a row, posts one
    // message.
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
    // Reached both from the engine's report of an untaken key and from PreTranslateMessage,
    // depending on which window had the key.
    if (m_mainWindow)
        m_mainWindow->ShowPanel("quote_site_browse", 3, "public_owner");
}

void CHtmlDialogChild::OnExternalCall(const pageproto::PageMessage& call)
{
    // Names are compared exactly, including case. A new function needs a branch here and must also
    // be accepted by readPageChildCall, or the client logs it as unknown and it never arrives.
    const std::string& name = call.name;
    auto text = [&](size_t index) { return pageproto::textAt(call, index); };
    if (name == "ChangeCode")
        ChangeCode(text(0), pageproto::numberAt(call, 1));
    else if (name == "OpenMyself")
        OpenMyself(text(0), text(1));
    else if (name == "OpenVideo")
        OpenVideo(text(0));
    else if (name == "OpenPDF")
        OpenPDF(text(0));
    else if (name == "ShutMyself2")
        ShutMyself2(pageproto::numberAt(call, 0));
    else if (name == "GetCurIEVersion")
        GetCurIEVersion();
    else if (name == "OpenMyFavorShare")
        OpenMyFavorShare();
    else if (name == "OpenQuotes")
        OpenQuotes();
    // "DoOpenKeyboard", "ShowAlert" and "showhtml" do nothing.
}

int CHtmlDialogChild::ChangeCode(const std::string& code, int marketType)
{
    // An empty code or market 0 opens nothing. The result is 0 either way, so it does not tell
    // whether a security was opened.
    if (m_mainWindow && !code.empty() && marketType != 0)
        openSecurity(*m_mainWindow, m_codes, pageSecurity(code, marketType), "", "");
    return 0;
}

void CHtmlDialogChild::OpenMyself(const std::string& address, const std::string& title)
{
    CDlgBrowser1 dialog;
    // Script texts arrive in UTF-8 while the dialog's members hold GBK, which it converts back for
    // the web view; only characters that GBK has can make the round trip.
    dialog.m_address = Convert::utf8_2_gbk(address);
    dialog.m_title = Convert::utf8_2_gbk(title);
    dialog.DoModal(m_mainWindow ? m_mainWindow->GetHwnd() : nullptr);
}

void CHtmlDialogChild::OpenVideo(const std::string& target)
{
    if (target.rfind("http://", 0) != 0 && target.rfind("https://", 0) != 0) {
        MXLOG(logger(), journaler::LOG_INFO, ("page child: OpenVideo of no web address, not opened: " +
                                              Convert::utf8_2_gbk(target)).c_str(),
              __LINE__, "CHtmlDialogChild::OpenVideo");
        return;
    }
    if (m_openExternal)
        m_openExternal(target);
}

void CHtmlDialogChild::OpenPDF(const std::string& address)
{
    // The main program's folder is the install folder's bin/ (UTF-8), not the folder the
    // executable file lies in: an install folder may link its programs from elsewhere.
    const std::string base = m_pdfBaseFolder.empty() ? journaler::installFolder() + "/bin" : m_pdfBaseFolder;
    const PdfOutcome outcome = downloadPdf(address, base, pdfServer());
    // A null notice means that there is nothing to tell the user, and no box appears.
    if (const char* notice = pdfNotice(outcome))
        ::MessageBox(m_hWnd, notice, nullptr, MB_OK);
}

int CHtmlDialogChild::GetCurIEVersion()
{
    if (!m_versionPending)
        return m_controlVersion;
    // Both members are set before the message box, because the box pumps messages: a call from the
    // page while it is open returns the stored version and shows no second box.
    m_versionPending = 0;
    m_controlVersion = platform::web::engineMajorVersion();
    ::MessageBox(m_hWnd, std::to_string(m_controlVersion).c_str(), "当前IE版本", MB_OK);
    return m_controlVersion;
}

void CHtmlDialogChild::OpenMyFavorShare()
{
    if (m_mainWindow)
        postWatchList(*m_mainWindow, "QuoteReport");
}

void CHtmlDialogChild::OpenQuotes()
{
    if (m_mainWindow)
        postQuotes(*m_mainWindow);
}

BOOL CHtmlDialogChild::PreTranslateMessage(MSG* message)
{
    // This test must come first, or an Escape already offered would show the panel a second time.
    if (offeredBefore(message))
        return FALSE;
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
        ReportEscape();
        // TRUE ends the key's handling; passed on, Escape would be taken by the dialog code as
        // Cancel.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

LRESULT CHtmlDialogChild::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // Sizes can arrive while the window is still being created, before OnInitDialog has made
        // the client.
        if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
            ::MoveWindow(view->window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_ERASEBKGND:
        // Claims the background as drawn, so that it does not flash through under the page during
        // a resize.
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
    // Must stay the last step, since no member may be touched after it. With m_autoDelete off,
    // whoever made the object has to delete it.
    if (m_autoDelete)
        delete this;
}

} // namespace infopop

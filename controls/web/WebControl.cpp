// The browser control: its page view, the owner callbacks, calls of page functions by name, the
// script-error box, new windows and the external object.
#include "controls/web/WebControl.h"

#include "common/Convert.h"
#include "controls/WidgetryApp.h"
#include "journaler/MxLogger.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "protocol/PageProtocol.h"

#include <cctype>
#include <chrono>
#include <cstdio>

using widgetry::WebVariant;

namespace widgetry {
namespace {
// A plain pointer that is not owned here. While it is null, CreateBrowser still makes the window
// but no page view.
IWebChildViewFactory* g_factory = nullptr;
} // namespace

void SetWebChildViewFactory(IWebChildViewFactory* factory) { g_factory = factory; }
IWebChildViewFactory* WebChildViewFactory() { return g_factory; }

} // namespace widgetry

namespace {

constexpr auto kCallLimit = std::chrono::seconds(5);
// The message a generated call throws when the page has no such function.
constexpr char kUnknownFunction[] = "\x01unknown function";
// The system's texts for the failures of a call.
constexpr char kUnknownName[] = "Unknown name.";
constexpr char kException[] = "Exception occurred.";
constexpr char kTimeout[] = "This operation returned because the timeout period expired.";
constexpr char kBadArgument[] = "The parameter is incorrect.";

// Texts from the page come in UTF-8 and become GBK here, once.
WebVariant fromPage(const WebVariant& value)
{
    // Only text needs converting. Text that cannot be converted becomes an Error value, so callers
    // can tell it from an empty text; ShowScriptError shows nothing when it gets one.
    if (value.kind != WebVariant::Text)
        return value;
    std::string gbk;
    if (!Convert::utf8_2_gbk(value.text, gbk))
        return WebVariant::OfError(-1);
    return WebVariant::OfText(gbk);
}

// Unlike fromPage this hides a failed conversion: the result is then an empty string.
std::string toGbk(const std::string& utf8)
{
    std::string gbk;
    return Convert::utf8_2_gbk(utf8, gbk) ? gbk : std::string();
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n)
        return false;
    // The cast matters: std::tolower is undefined for negative values, which the bytes of
    // non-ASCII text have where char is signed.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

// Browser events: always to the control.
class CWebControl::Events : public widgetry::IWebViewEvents {
public:
    explicit Events(CWebControl& control) : m_control(control) {}
    void OnBeforeNavigate(const std::string& url, const std::string& frame, bool& cancel) override
    {
        BOOL cancelled = FALSE;
        // The view's event brings no flags, post data or headers, so the owner gets 0 and empty
        // strings for them.
        m_control.OnBeforeNavigate2(toGbk(url), 0, toGbk(frame), std::string(), std::string(),
                                    &cancelled);
        cancel = cancelled != FALSE;
    }
    void OnNavigateComplete(const std::string& url) override { m_control.OnNavigateComplete2(toGbk(url)); }
    void OnDocumentComplete(const std::string& url) override { m_control.OnDocumentComplete(toGbk(url)); }
    void OnTitleChange(const std::string& title) override { m_control.OnTitleChange(toGbk(title)); }
    void OnNewWindow(const std::string& url, bool& cancel) override
    {
        BOOL cancelled = FALSE;
        // The address stays UTF-8 here, unlike in the other events, because NewWindow3 passes it
        // straight back to the view's Navigate, which takes UTF-8.
        m_control.NewWindow3(url, &cancelled);
        cancel = cancelled != FALSE;
    }
    void OnNavigateError(const std::string& url, const std::string& frame, int status,
                         bool& cancel) override
    {
        BOOL cancelled = FALSE;
        m_control.OnNavigateError(toGbk(url), toGbk(frame), DWORD(status), &cancelled);
        cancel = cancelled != FALSE;
    }
    bool OnKeyBeforePage(UINT virtualKey, bool control) override
    {
        return m_control.IsKeyBlocked(virtualKey, control);
    }

private:
    CWebControl& m_control;
};

// The page's host: only made when the configuration enables it.
class CWebControl::CWebControlSite : public widgetry::IWebViewHost {
public:
    explicit CWebControlSite(CWebControl& control) : m_control(control) {}
    bool ShowMessage(const std::string& text, const std::string& caption, UINT type,
                     int& result) override
    {
        // The control answers 0 when the box has been dealt with and 1 when the engine is to show
        // its own; only 0 becomes true here.
        return m_control.ShowMessage(m_control.m_hWnd, toGbk(text), toGbk(caption), type,
                                     &result) == 0;
    }
    bool ShowContextMenu(POINT point) override
    {
        // An owner's handler decides alone; the configuration is asked only without one. True
        // stands for a handler's answer of 0 or for a menu the configuration does not allow.
        if (m_control.m_uiHandler)
            return m_control.m_uiHandler->ShowContextMenu(point) == 0;
        if (m_control.m_config)
            return m_control.m_config->IsContextMenuAllowed() == 0;
        return false;
    }
    void ShowScriptError(const WebVariant& line, const WebVariant& character,
                         const WebVariant& code, const WebVariant& message,
                         const WebVariant& url) override
    {
        m_control.ShowScriptError(line, character, code, fromPage(message), fromPage(url));
    }
    bool GetExternal(const std::string& origin) override
    {
        if (m_control.m_uiHandler) {
            // A negative answer leaves the question open and the flag and the address list below
            // decide. 0 grants the object, a positive answer refuses it.
            const long answer = m_control.m_uiHandler->GetExternal(origin);
            if (answer >= 0)
                return answer == 0;
        }
        if (!(m_control.m_flags & kExternalObject))
            return false;
        std::vector<std::string> allowed;
        // The configured addresses are cut down to their origins first, since the page is compared
        // by origin and not by full address.
        for (const std::string& address : m_control.m_externalOrigins)
            allowed.push_back(pageproto::originOf(address));
        if (pageproto::isServiceOrigin(origin, allowed))
            return true;
        MXLOG_INFO(widgetry::Logger(), "web control: the external object is refused to %s",
                   origin.c_str());
        return false;
    }
    WebVariant CallExternal(const std::string& member, const std::vector<WebVariant>& args) override
    {
        std::vector<WebVariant> converted;
        for (const WebVariant& arg : args)
            converted.push_back(fromPage(arg));
        return m_control.InvokeExternal(toGbk(member), converted);
    }

private:
    CWebControl& m_control;
};

// The event receiver is made with the control, before there is a view, because CreateBrowser hands
// the view a plain pointer to it.
CWebControl::CWebControl() : m_events(std::make_unique<Events>(*this)) {}

CWebControl::~CWebControl()
{
    // The view goes first: it was given plain pointers to m_events and m_site, which must outlive
    // it.
    m_view.reset();
}

BOOL CWebControl::CreateBrowser(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The static initialiser runs once per process, so later controls reuse the registered class.
    static const char* className = [] {
        WNDCLASS description{};
        description.lpfnWndProc = ::DefWindowProc;
        description.lpszClassName = "QuorvinWebControl";
        ::RegisterClass(&description);
        return "QuorvinWebControl";
    }();
    if (!CreateEx(0, className, "", style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    // The site is chosen now: the configuration must be in place before the browser is made.
    if (m_config && m_config->IsHostUIEnabled())
        m_site = std::make_unique<CWebControlSite>(*this);
    widgetry::IWebChildViewFactory* factory = widgetry::WebChildViewFactory();
    if (!factory) {
        MXLOG_INFO(widgetry::Logger(), "web control: no web view is installed, no page is shown");
        // Still a success: the window exists, and the methods that need a page test m_view
        // themselves.
        return TRUE;
    }
    m_view = factory->CreateView();
    RECT client;
    GetClientRect(&client);
    // m_site may be null here, and the view then runs without a host. A view that fails to start
    // is dropped, yet the method returns TRUE, so a caller cannot learn from the result whether a
    // page can be shown.
    if (m_view && !m_view->Create(m_hWnd, client, m_events.get(), m_site.get())) {
        MXLOG_ERROR(widgetry::Logger(), "web control: the page view could not be made");
        m_view.reset();
    }
    return TRUE;
}

// The control's callers speak GBK and the view UTF-8, so the address is converted here. The flags
// and the frame name are not used; postData is passed on as it came.
void CWebControl::NavigateEx(const std::string& url, DWORD, const std::string&, const std::string& postData)
{
    if (!m_view)
        return;
    std::string utf8;
    if (!Convert::gbk_2_utf8(url, utf8)) {
        MXLOG_ERROR(widgetry::Logger(), "web control: an address that is no GBK text is not loaded");
        return;
    }
    m_view->Navigate(utf8, postData, std::string());
}

void CWebControl::ShowError(const std::string& message)
{
    // The text is only stored, and a later failure overwrites it. A successful call does not clear
    // it, so it means something only after a FALSE.
    m_lastError = "JSCall Error:\n" + message;
}

// Fetches nothing: it only tells whether a page with a document is there.
BOOL CWebControl::GetJScript()
{
    if (!m_view || !m_view->HasDocument()) {
        ShowError("Failed to get HTML document COM object");
        return FALSE;
    }
    return TRUE;
}

BOOL CWebControl::GetJScripts(std::vector<std::string>& texts)
{
    texts.clear();
    std::vector<std::string> utf8;
    if (!m_view || !m_view->HasDocument() || !m_view->ScriptTexts(utf8)) {
        ShowError("Failed to get HTML document COM object");
        return FALSE;
    }
    for (const std::string& text : utf8)
        texts.push_back(toGbk(text));
    return TRUE;
}

// Runs a page function and waits for its answer, so the caller sees an ordinary blocking call.
// Messages are dispatched meanwhile, so other handlers of this thread, even another CallJScript,
// can run before it returns. On FALSE the reason is in m_lastError and result is untouched.
BOOL CWebControl::CallJScript(const std::string& function, const std::vector<std::string>& args,
                              WebVariant* result)
{
    if (!m_view || !m_view->HasDocument()) {
        ShowError("Cannot GetScript");
        return FALSE;
    }
    // The call as a script of its own: the name and the texts go in as string literals.
    std::string name;
    if (!Convert::gbk_2_utf8(function, name)) {
        ShowError(kBadArgument);
        return FALSE;
    }
    // For "add" with "1" and "2" the script looks up globalThis["add"] and returns f("1","2"). The
    // arguments arrive as strings, so a page function doing a+b gives "12", not 3. The type test
    // turns a missing function into an error with a known marker, which is told apart below.
    std::string script = "(function(){var f=globalThis[" + pageproto::scriptString(name) +
                         "];if(typeof f!=='function')throw new Error(" +
                         pageproto::scriptString(kUnknownFunction) + ");return f(";
    for (size_t i = 0; i < args.size(); ++i) {
        std::string utf8;
        if (!Convert::gbk_2_utf8(args[i], utf8)) {
            ShowError(kBadArgument);
            return FALSE;
        }
        script += (i ? "," : "") + pageproto::scriptString(utf8);
    }
    script += ");})()";

    // The page answers on this thread: its messages run until then, at most the limit.
    struct Outcome {
        bool done = false, ok = false;
        WebVariant value;
        std::string error;
    };
    // Shared with the callback because an answer may come after the limit, when this method has
    // returned; a reference to a local would then point nowhere.
    auto outcome = std::make_shared<Outcome>();
    m_view->Evaluate(script, [outcome](bool ok, const WebVariant& value, const std::string& error) {
        outcome->done = true;
        outcome->ok = ok;
        outcome->value = value;
        outcome->error = error;
    });
    // The steady clock keeps the limit right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + kCallLimit;
    // GetMessage blocks until a message comes. The timer sends one about every 50 ms, so the
    // deadline is looked at even when the thread is otherwise idle.
    const UINT_PTR guard = ::SetTimer(nullptr, 0, 50, nullptr);
    while (!outcome->done && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        // WM_QUIT ends the wait and is posted again, so the outer message loop still gets to see
        // it. The call then fails with the timeout text unless the answer is already in.
        if (::GetMessage(&message, nullptr, 0, 0) <= 0) {
            ::PostQuitMessage(int(message.wParam));
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessage(&message);
    }
    ::KillTimer(nullptr, guard);
    if (!outcome->done) {
        ShowError(kTimeout);
        return FALSE;
    }
    if (!outcome->ok) {
        // Searched for rather than compared, so the marker is found even when the error text has
        // something around it, such as "Error: ". Any other thrown error is reported as the
        // general exception, without the page's own text.
        ShowError(outcome->error.find(kUnknownFunction) != std::string::npos ? kUnknownName
                                                                              : kException);
        return FALSE;
    }
    // A caller that does not want the value passes null.
    if (result)
        *result = fromPage(outcome->value);
    return TRUE;
}

// The callback must not be null, as it is called at once to learn its control. The pointer is kept
// but not owned, so it has to stay valid while the control may use it. A second call replaces the
// first callback; the other overloads work the same way.
void CWebControl::SetCallBack(IWebEvent* callback)
{
    m_event = callback;
    callback->AttachControl(this);
}
void CWebControl::SetCallBack(IWebShowUI* callback)
{
    m_showUI = callback;
    callback->AttachControl(this);
}
void CWebControl::SetCallBack(IWebUIHandler* callback)
{
    m_uiHandler = callback;
    callback->AttachControl(this);
}
void CWebControl::SetCallBack(IWebSafeMon* callback)
{
    m_safeMon = callback;
    callback->AttachControl(this);
}

// The url is UTF-8, as the view sent it. Cancel is set for every address, so no window opens
// whichever branch follows.
void CWebControl::NewWindow3(const std::string& url, BOOL* cancel)
{
    // The engine opens no window: the page loads here, when it is a web address.
    if (cancel)
        *cancel = TRUE;
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://")) {
        if (m_view)
            m_view->Navigate(url, std::string(), std::string());
        return;
    }
    MXLOG_INFO(widgetry::Logger(), "web control: a new window of a non-web address is not opened");
}

// The two sets are alternatives and do not add up: a key blocked on its own still works together
// with Ctrl unless the Ctrl set names it too. Without a configuration no key is blocked.
bool CWebControl::IsKeyBlocked(UINT virtualKey, bool control)
{
    if (!m_config)
        return false;
    const std::set<UINT> blocked = control ? m_config->GetBlockedCtrlKeys() : m_config->GetBlockedKeys();
    return blocked.count(virtualKey) != 0;
}

// TRUE swallows the key before it is translated or dispatched. The high bit of GetKeyState tells
// that Ctrl is held down. Keys the view reports itself come through Events::OnKeyBeforePage and
// meet the same rule.
BOOL CWebControl::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && m_config &&
        IsKeyBlocked(UINT(message->wParam), (::GetKeyState(VK_CONTROL) & 0x8000) != 0))
        return TRUE;
    return CWnd::PreTranslateMessage(message);
}

// The owner's callback comes first and its answer is final. Without one, the configuration may
// suppress the box; with neither, the engine shows its own.
long CWebControl::ShowMessage(HWND window, const std::string& text, const std::string& caption,
                              UINT type, int* result)
{
    if (m_showUI)
        return m_showUI->ShowMessage(window, text, caption, type, result);
    if (!m_config || m_config->IsMessageBoxAllowed())
        return 1; // the engine shows its box
    // The page needs an answer although nobody saw the box, so it gets OK: a suppressed confirm
    // counts as agreed.
    if (result)
        *result = IDOK;
    return 0; // suppressed
}

void CWebControl::ShowScriptError(const WebVariant& line, const WebVariant& character,
                                  const WebVariant& code, const WebVariant& message,
                                  const WebVariant& url)
{
    // All five values must have the expected kind or nothing is shown. This also covers a message
    // or url that fromPage could not convert, as it arrives as an Error.
    if (line.kind != WebVariant::Integer || character.kind != WebVariant::Integer ||
        code.kind != WebVariant::Integer || message.kind != WebVariant::Text ||
        url.kind != WebVariant::Text)
        return;
    char text[2048];
    // A long text is cut to 2047 bytes plus the terminator; the URL stands last and is lost first.
    // The casts to int match the %d places, since the values are wider.
    std::snprintf(text, sizeof text, "JS脚本错误 行[%d] \r\nChar[%d] \r\n错误[%s] \r\n代码[%d] \r\nURL[%s]",
                  int(line.integer), int(character.integer), message.text.c_str(),
                  int(code.integer), url.text.c_str());
    ::MessageBox(m_hWnd, text, "", MB_OK);
}

// Knows no member, so each call is answered with an Error value.
WebVariant CWebControl::InvokeExternal(const std::string&, const std::vector<WebVariant>&)
{
    return WebVariant::OfError(-1);
}

BOOL CWebControl::OnEraseBkgnd(CDC*)
{
    // Claims the background as painted, so Windows does not fill it before the page is drawn,
    // which would flicker.
    return TRUE;
}

void CWebControl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The view fills the whole client area. A size message can come before the view is made or
    // after it is gone, hence the test.
    if (m_view)
        m_view->Move(RECT{0, 0, cx, cy});
}

void CWebControl::OnDestroy()
{
    // The view goes while its parent window is still there. Later calls find m_view null and
    // return early or report an error.
    m_view.reset();
    CWnd::OnDestroy();
}

// Without an owner callback the caller's cancel value stays as it was, so the navigation goes on.
// The owner stops it by setting cancel.
void CWebControl::OnBeforeNavigate2(const std::string& url, DWORD flags, const std::string& frame,
                                    const std::string& postData, const std::string& headers,
                                    BOOL* cancel)
{
    if (m_event)
        m_event->OnBeforeNavigate2(url, flags, frame, postData, headers, cancel);
}

void CWebControl::OnNavigateComplete2(const std::string& url)
{
    if (m_event)
        m_event->OnNavigateComplete2(url);
}

void CWebControl::OnDocumentComplete(const std::string& url)
{
    if (m_event)
        m_event->OnDocumentComplete(url);
}

void CWebControl::OnTitleChange(const std::string& title)
{
    if (m_event)
        m_event->OnTitleChange(title);
}

void CWebControl::OnNavigateError(const std::string& url, const std::string& frame, DWORD status,
                                  BOOL* cancel)
{
    // The monitor takes the place of the event callback: when it is set, m_event does not hear of
    // the error.
    if (m_safeMon)
        m_safeMon->OnNavigateError(url, frame, status, cancel);
    else if (m_event)
        m_event->OnNavigateError(url, frame, status, cancel);
}

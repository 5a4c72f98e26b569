// A page in a child window: the web view of the runtime's context shown as a native child of
// the display over the window, with the engine's signals turned into the client's reactions.
#include <jsc/jsc.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

#include "WebInternal.h"
#include "platform/nativechild.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "protocol/PageProtocol.h"
#include "protocol/PageWire.h"

namespace platform::web {

struct PageViewAccess {
    static PageView* make() { return new PageView; }
    static void setWindow(PageView& view, HWND window) { view.window_ = window; }
    static void setWidget(PageView& view, WebKitWebView* widget) { view.widget_ = widget; }
    static void setClient(PageView& view, std::shared_ptr<PageClient> client) { view.client_ = std::move(client); }
    static void setOptions(PageView& view, const PageOptions& options) { view.options_ = options; }
    static void setLoaded(PageView& view, bool loaded) { view.loaded_ = loaded; }
    static void setFieldFocused(PageView& view, bool focused) { view.fieldFocused_ = focused; }
    // The page made ahead (paintAhead) is the view's, not its client's: its loading, title and
    // history are not told, until the client asks for a page of its own.
    static bool& aheadPage(PageView& view) { return view.aheadPage_; }
    static bool fieldFocused(const PageView& view) { return view.fieldFocused_; }
    static int& refusedStatus(PageView& view) { return view.refusedStatus_; }
    static const PageOptions& options(PageView& view) { return view.options_; }
    // The engine answered for the load asked (it committed, finished or failed).
    static void answered(PageView& view)
    {
        view.asked_.clear();
        stopStallTimer(view);
    }
    static void stopStallTimer(PageView& view)
    {
        if (view.stallTimer_)
            g_source_remove(view.stallTimer_);
        view.stallTimer_ = 0;
    }
    static void ask(PageView& view, const std::string& address, bool again);
    static gboolean stalled(gpointer data);
    // holdUntilDrawn: a page asked for while the window is hidden is drawn unseen until it has
    // drawn itself (or the limit passed).
    static void hold(PageView& view);
    // The load `start` makes, once the page shown has drawn itself over with the background.
    static void startOverBlank(PageView& view, std::function<void()> start);
    static void blanked(PageView& view, unsigned number);
    static gboolean blankExpired(gpointer data);
    static void release(PageView& view, unsigned number);
    static gboolean holdExpired(gpointer data);
    static void holdFromNow(PageView& view);
    static bool held(const PageView& view) { return view.held_; }
    static unsigned holdNumber(const PageView& view) { return view.holdNumber_; }
};

namespace {

std::atomic<unsigned> stalledLoadMs{8000};

} // namespace

void setStalledLoadMs(unsigned milliseconds)
{
    stalledLoadMs = milliseconds;
}

void loadRequest(WebKitWebView* widget, const std::string& address, bool fresh)
{
    WebKitURIRequest* request = webkit_uri_request_new(address.c_str());
    if (SoupMessageHeaders* headers = fresh ? webkit_uri_request_get_http_headers(request) : nullptr)
        soup_message_headers_replace(headers, "Cache-Control", "no-cache");
    webkit_web_view_load_request(widget, request);
    g_object_unref(request);
}

void PageViewAccess::ask(PageView& view, const std::string& address, bool again)
{
    stopStallTimer(view);
    view.asked_ = address;
    view.askedAgain_ = again;
    view.stallTimer_ = g_timeout_add(stalledLoadMs.load(), &PageViewAccess::stalled, &view);
}

gboolean PageViewAccess::stalled(gpointer data)
{
    PageView& view = *static_cast<PageView*>(data);
    view.stallTimer_ = 0;
    if (view.asked_.empty())
        return G_SOURCE_REMOVE;
    if (view.askedAgain_) {
        log("page load had no answer in twice " + std::to_string(stalledLoadMs.load()) +
            " ms, left to the engine: " + pageproto::loggedAddress(view.asked_));
        return G_SOURCE_REMOVE;
    }
    // Asked again without a word: the engine's quirk is mended here; a second silence is told.
    const std::string address = view.asked_;
    // The load under way is stopped first (its request may be open at the server, and the new
    // one would wait behind it), then asked fresh: the engine's network side would join a
    // request of the same address still open.
    view.asked_.clear();
    webkit_web_view_stop_loading(view.widget_);
    ask(view, address, true);
    loadRequest(view.widget_, address, true);
    return G_SOURCE_REMOVE;
}

namespace {

constexpr unsigned kHoldLimitMs = 1500;
// How long a load waits for the page before it to draw itself over (a page that runs no frames
// while its window is hidden never says so).
constexpr unsigned kBlankLimitMs = 150;

std::string drawnScript(long long number);

} // namespace

// Where pages are held until drawn, the engine may still show the page before for a moment once
// the next one is let go (its picture reaches the screen after the page has said it drew): that
// page first draws itself over with the view's background, so that what may show is the
// background, as while the page is held.
void PageViewAccess::startOverBlank(PageView& view, std::function<void()> start)
{
    const bool blankFirst = view.options_.holdUntilDrawn && view.clientPage_;
    view.clientPage_ = true;
    if (view.blankTimer_)
        g_source_remove(view.blankTimer_);
    view.blankTimer_ = 0;
    view.afterBlank_ = nullptr;
    if (!blankFirst) {
        start();
        return;
    }
    view.afterBlank_ = std::move(start);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", view.options_.backgroundArgb & 0xFFFFFFu);
    view.runScript(std::string("(function () { try { var cover = document.createElement('div'); "
                               "cover.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;"
                               "z-index:2147483647;background:") +
                   colour + "'; (document.body || document.documentElement).appendChild(cover); } catch (e) {} })();" +
                   drawnScript(-2 - static_cast<long long>(view.holdNumber_)));
    view.blankTimer_ = g_timeout_add(kBlankLimitMs, &PageViewAccess::blankExpired, &view);
}

void PageViewAccess::blanked(PageView& view, unsigned number)
{
    if (number != view.holdNumber_ || !view.afterBlank_)
        return;
    if (view.blankTimer_)
        g_source_remove(view.blankTimer_);
    view.blankTimer_ = 0;
    std::function<void()> start = std::move(view.afterBlank_);
    view.afterBlank_ = nullptr;
    start();
}

gboolean PageViewAccess::blankExpired(gpointer data)
{
    PageView& view = *static_cast<PageView*>(data);
    view.blankTimer_ = 0;
    std::function<void()> start = std::move(view.afterBlank_);
    view.afterBlank_ = nullptr;
    if (start)
        start();
    return G_SOURCE_REMOVE;
}

void PageViewAccess::hold(PageView& view)
{
    // Every page asked for, also while the window shows: a browser dialog is shown by its
    // layout a moment before the page it is to show is asked for, with the page it held.
    if (!view.options_.holdUntilDrawn)
        return;
    ++view.holdNumber_;
    view.held_ = true;
    if (view.holdTimer_)
        g_source_remove(view.holdTimer_);
    view.holdTimer_ = g_timeout_add(kHoldLimitMs, &PageViewAccess::holdExpired, &view);
    holdNativeChildUnseen(view.window_, true, view.options_.backgroundArgb);
}

namespace {

// Posted to the view's window by showing(): the hold of the putting away, let go.
constexpr UINT kShownAgain = WM_APP + 0x51;

} // namespace

void PageView::putAway()
{
    if (!options_.holdUntilDrawn || held_)
        return;
    ++holdNumber_;
    held_ = true;
    awayNumber_ = holdNumber_;
    holdNativeChildUnseen(window_, true, options_.backgroundArgb);
}

void PageView::showing()
{
    // After what showed it (a layout's showing asks for its page in the same turn).
    if (held_ && awayNumber_ && awayNumber_ == holdNumber_)
        PostMessage(window_, kShownAgain, WPARAM(awayNumber_), 0);
}

void PageViewAccess::release(PageView& view, unsigned number)
{
    if (!view.held_ || number != view.holdNumber_)
        return;
    view.held_ = false;
    if (view.holdTimer_) // (the timer itself clears it first: its source goes with its return)
        g_source_remove(view.holdTimer_);
    view.holdTimer_ = 0;
    holdNativeChildUnseen(view.window_, false, view.options_.backgroundArgb);
    InvalidateRect(view.window_, nullptr, FALSE);
}

// The hold's limit counted again from now (a page held whose load has committed).
void PageViewAccess::holdFromNow(PageView& view)
{
    if (!view.held_ || !view.holdTimer_)
        return;
    g_source_remove(view.holdTimer_);
    view.holdTimer_ = g_timeout_add(kHoldLimitMs, &PageViewAccess::holdExpired, &view);
}

// The limit counts while the window shows: a page loaded in a hidden dialog (a module page made
// ahead, the layout put away) draws no frame until it shows, and stays held until then. It counts
// once the engine has answered for the page asked, too: until then the engine still has the page
// before it (when that page could not draw itself over first, on a busy machine), which is what
// the hold keeps from the screen. A page that shows and has not said so by the limit (a busy
// machine) is let go all the same.
gboolean PageViewAccess::holdExpired(gpointer data)
{
    PageView& view = *static_cast<PageView*>(data);
    if (view.held_ && (!IsWindowVisible(view.window_) || !view.asked_.empty()))
        return G_SOURCE_CONTINUE;
    view.holdTimer_ = 0;
    release(view, view.holdNumber_);
    return G_SOURCE_REMOVE;
}

namespace {

constexpr const char* kClassName = "QuorvinWebPage";
constexpr const char* kExternalHandler = "quorvinExternal";
constexpr const char* kExternalSignal = "script-message-received::quorvinExternal";

// window.external of the system's HTML control: ShutMyself(n), and the clicks on the elements
// "ButtonOK" and "ButtonCancel"; Enter never reaches the page.
constexpr const char* kExternalScript = R"js((function () {
  var post = function (value) { window.webkit.messageHandlers.quorvinExternal.postMessage(value); };
  try {
    Object.defineProperty(window, 'external', { configurable: true, value: {
      ShutMyself: function (result) { post(Number(result) | 0); } } });
  } catch (e) {}
  document.addEventListener('click', function (event) {
    for (var node = event.target; node; node = node.parentNode) {
      if (node.id === 'ButtonOK') { post(1); return; }
      if (node.id === 'ButtonCancel') { post(2); return; }
    }
  }, true);
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') { event.preventDefault(); event.stopImmediatePropagation(); }
  }, true);
})();)js";

constexpr const char* kPageExternalHandler = "quorvinPageExternal";
constexpr const char* kPageExternalSignal = "script-message-received::quorvinPageExternal";
constexpr size_t kMostExternalArguments = 8;

// window.external of a page window: each function posts [name, arguments...] (numbers as
// numbers, anything else as its text) and returns its result at once; it never throws. Only a
// main frame of a service origin gets it.
std::string pageExternalScript(const std::vector<ExternalFunction>& functions)
{
    std::string table;
    for (const ExternalFunction& function : functions)
        table += "  define(" + pageproto::scriptString(function.name) + ", " + function.result + ");\n";
    return "(function () {\n"
           "  if (!(" + PageClient::serviceFrameCondition() + ")) return;\n"
           "  var external = {};\n"
           "  var define = function (name, result) {\n"
           "    external[name] = function () {\n"
           "      try {\n"
           "        var call = [name];\n"
           "        for (var i = 0; i < arguments.length; ++i)\n"
           "          call.push(typeof arguments[i] === 'number' ? arguments[i] : String(arguments[i]));\n"
           "        window.webkit.messageHandlers." + std::string(kPageExternalHandler) + ".postMessage(call);\n"
           "      } catch (e) {}\n"
           "      return result;\n"
           "    };\n"
           "  };\n" +
           table +
           "  try { Object.defineProperty(window, 'external', { configurable: true, value: external }); } catch (e) {}\n"
           "})();";
}

// What a view made ahead draws before its first page: text in the faces and weights a page
// uses, a heading band, a table with borders and a link, so that the engine's first picture of
// such a page is made ahead. All of it in the view's background colour: the engine may still
// show that picture a moment when the first page of the client's is let go (at the size it was
// made ahead, in a corner), and the user then sees the background, as while the page is held.
// (UTF-8 whatever the build's execution character set.)
std::string aheadPage(unsigned argb)
{
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", argb & 0xFFFFFFu);
    std::string page = reinterpret_cast<const char*>(
        u8"<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0;background:@;color:@\">"
        u8"<h1 style=\"background:@;color:@;margin:0;padding:6px\">资料 F10 <b>600000</b></h1>"
        u8"<table border=\"1\" style=\"border-collapse:collapse;border-color:@\"><tr><th style=\"border-color:@\">名称</th>"
        u8"<td style=\"border-color:@\">数据 1.23 亿元</td></tr><tr><td style=\"border-color:@\"><i>涨跌幅</i></td>"
        u8"<td style=\"border-color:@;color:@\">+1.00%</td></tr></table>"
        u8"<ul><li><a href=\"#\" style=\"color:@\">公告</a></li></ul></body></html>");
    for (size_t at = page.find('@'); at != std::string::npos; at = page.find('@', at))
        page.replace(at, 1, colour);
    return page;
}

PageView* viewOf(gpointer data)
{
    return static_cast<PageView*>(data);
}

constexpr const char* kDrawnHandler = "quorvinDrawn";
constexpr const char* kDrawnSignal = "script-message-received::quorvinDrawn";

// Posted once the page's document has gone through two frames after its load: its first
// picture is made.
std::string drawnScript(long long number)
{
    return "requestAnimationFrame(function () { requestAnimationFrame(function () { try { "
           "window.webkit.messageHandlers." + std::string(kDrawnHandler) + ".postMessage(" +
           std::to_string(number) + "); } catch (e) {} }); });";
}

void drawnMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data)
{
    JSCValue* value = message ? webkit_javascript_result_get_js_value(message) : nullptr;
    if (!value || !jsc_value_is_number(value))
        return;
    const int number = jsc_value_to_int32(value);
    if (number < -1)
        PageViewAccess::blanked(*viewOf(data), unsigned(-2 - number));
    else if (number >= 0)
        PageViewAccess::release(*viewOf(data), unsigned(number));
}

constexpr const char* kFieldHandler = "quorvinField";
constexpr const char* kFieldSignal = "script-message-received::quorvinField";

// Every frame tells whether a field of its own took or lost the focus (clientKeys).
constexpr const char* kFieldScript = R"js((function () {
  var field = function (node) {
    if (!node || node.nodeType !== 1) return false;
    if (node.isContentEditable) return true;
    var name = node.tagName;
    if (name === 'TEXTAREA' || name === 'SELECT') return true;
    if (name !== 'INPUT') return false;
    var type = (node.getAttribute('type') || 'text').toLowerCase();
    return ['button', 'submit', 'reset', 'checkbox', 'radio', 'image', 'hidden', 'range', 'color', 'file'].indexOf(type) < 0;
  };
  var post = function (focused) {
    try { window.webkit.messageHandlers.quorvinField.postMessage(focused); } catch (e) {}
  };
  document.addEventListener('focusin', function (event) { post(field(event.target)); }, true);
  document.addEventListener('focusout', function () { post(false); }, true);
})();)js";

void fieldMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data)
{
    JSCValue* value = message ? webkit_javascript_result_get_js_value(message) : nullptr;
    PageViewAccess::setFieldFocused(*viewOf(data), value && jsc_value_to_boolean(value));
}

// The client's key for a key press the client claims (clientKeys), 0 for one the page keeps.
int clientKeyOf(const GdkEventKey* event)
{
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK))
        return 0;
    const guint key = event->keyval;
    if (key == GDK_KEY_Escape)
        return VK_ESCAPE;
    // Enter and the arrows pick and move in the keyboard wizard's list, as on our own windows.
    if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter)
        return VK_RETURN;
    if (key == GDK_KEY_Left || key == GDK_KEY_KP_Left)
        return VK_LEFT;
    if (key == GDK_KEY_Up || key == GDK_KEY_KP_Up)
        return VK_UP;
    if (key == GDK_KEY_Right || key == GDK_KEY_KP_Right)
        return VK_RIGHT;
    if (key == GDK_KEY_Down || key == GDK_KEY_KP_Down)
        return VK_DOWN;
    if (key >= GDK_KEY_0 && key <= GDK_KEY_9)
        return int('0' + (key - GDK_KEY_0));
    if (key >= GDK_KEY_a && key <= GDK_KEY_z)
        return int('A' + (key - GDK_KEY_a));
    if (key >= GDK_KEY_A && key <= GDK_KEY_Z)
        return int('A' + (key - GDK_KEY_A));
    if (key >= GDK_KEY_KP_0 && key <= GDK_KEY_KP_9)
        return int(VK_NUMPAD0 + (key - GDK_KEY_KP_0));
    return 0;
}

// Runs before the engine sees the key: a key the client claims goes to the page's window as
// a key the page did not take, so Escape goes back and a code goes to the keyboard wizard,
// while a field of the page keeps every key typed into it.
gboolean clientKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
{
    PageView* view = viewOf(data);
    if (event->type != GDK_KEY_PRESS || PageViewAccess::fieldFocused(*view))
        return FALSE;
    const int key = clientKeyOf(event);
    if (!key)
        return FALSE;
    PostMessage(view->window(), WM_KEYDOWN, WPARAM(key), 1 | (LPARAM(event->hardware_keycode & 0xFF) << 16));
    return TRUE;
}

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    PageView* view = viewOf(data);
    if (PageViewAccess::aheadPage(*view))
        return;
    if (event == WEBKIT_LOAD_STARTED) {
        PageViewAccess::setLoaded(*view, false);
        PageViewAccess::setFieldFocused(*view, false);
        PageViewAccess::refusedStatus(*view) = 0;
        view->client().onLoadStarted(*view);
    } else if (event == WEBKIT_LOAD_REDIRECTED) {
        PageViewAccess::answered(*view);
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        PageViewAccess::answered(*view);
        PageViewAccess::holdFromNow(*view); // the page before it has gone: the new one has its time to draw
    } else if (event == WEBKIT_LOAD_FINISHED) {
        PageViewAccess::answered(*view);
        PageViewAccess::setLoaded(*view, true);
        if (PageViewAccess::held(*view))
            view->runScript(drawnScript(PageViewAccess::holdNumber(*view)));
        view->client().onLoadFinished(*view);
    }
}

void titleChanged(WebKitWebView* widget, GParamSpec*, gpointer data)
{
    PageView* view = viewOf(data);
    if (PageViewAccess::aheadPage(*view))
        return;
    const char* title = webkit_web_view_get_title(widget);
    view->client().onTitleChanged(*view, title ? title : "");
}

void historyChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data)
{
    PageView* view = viewOf(data);
    if (!PageViewAccess::aheadPage(*view))
        view->client().onHistoryChanged(*view);
}

gboolean loadFailed(WebKitWebView* widget, WebKitLoadEvent, gchar* address, GError* error, gpointer data)
{
    PageView* view = viewOf(data);
    // A load given up for another one (a new address, a reload, a stop) has not failed: the
    // engine shows no error page for it and the load that replaced it reports on its own.
    if (error && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
        return FALSE;
    // Given up the same way while the engine still decided on its answer, it is told as stopped
    // by the policy: the view has gone on to another address by then.
    const char* current = webkit_web_view_get_uri(widget);
    const bool policyStop =
        error && g_error_matches(error, WEBKIT_POLICY_ERROR,
                                 WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    if (policyStop && PageViewAccess::refusedStatus(*view) == 0 && address && current &&
        std::string(current) != address)
        return FALSE;
    PageViewAccess::answered(*view);
    const int status = std::exchange(PageViewAccess::refusedStatus(*view), 0);
    log(std::string("page failed to load: ") + pageproto::loggedAddress(address ? address : "") + ": " +
        (status ? "the server answered HTTP " + std::to_string(status) : std::string(error ? error->message : "")));
    view->client().onLoadFailed(*view);
    // A load turned into a download, or stopped by the engine's policy, is no page the user
    // waits for; any other failure shows the client's own page (in Chinese, with a retry)
    // instead of the engine's.
    if (error && error->domain == WEBKIT_POLICY_ERROR && status == 0)
        return FALSE;
    const std::string failed = address ? address : "";
    webkit_web_view_load_alternate_html(widget, pageproto::loadErrorPage(failed, status).c_str(),
                                        failed.empty() ? nullptr : failed.c_str(), nullptr);
    return TRUE;
}

// No context menu on the page; an editable field keeps the engine's menu.
gboolean contextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer)
{
    if (hit && webkit_hit_test_result_context_is_editable(hit))
        return FALSE;
    webkit_context_menu_remove_all(menu);
    return TRUE;
}

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // The main frame's page answered with an HTTP error: it did not load, and the
        // load's failure shows the client's page with the server's answer.
        auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        WebKitURIResponse* response = webkit_response_policy_decision_get_response(answer);
        const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
        PageView* view = viewOf(data);
        if (status >= 400 && PageViewAccess::options(*view).refuseHttpErrors &&
            webkit_response_policy_decision_is_main_frame_main_resource(answer)) {
            PageViewAccess::refusedStatus(*view) = int(status);
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE; // every navigation goes ahead
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
    PageView* view = viewOf(data);
    if (address && view->client().takeNewWindow(*view, address)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (!address || !view->client().allowPopup(address)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

gboolean userMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data)
{
    PageView* view = viewOf(data);
    pageproto::PageMessage page;
    page.name = webkit_user_message_get_name(message);
    std::string frame, error;
    if (!pageproto::decodeParameters(webkit_user_message_get_parameters(message), frame,
                                     page.entries, error)) {
        log("page message " + page.name + " dropped: " + error);
        return TRUE;
    }
    // The extension gives the functions to service frames only; the sender is checked again.
    if (!pageproto::isServiceOrigin(frame, runtimeSettings().serviceOrigins)) {
        log("page message " + page.name + " from a foreign frame dropped: " + pageproto::loggedAddress(frame));
        return TRUE;
    }
    if (!view->client().onPageMessage(*view, page))
        log("page message " + page.name + " not known, dropped");
    return TRUE;
}

void externalMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data)
{
    PageView* view = viewOf(data);
    JSCValue* value = message ? webkit_javascript_result_get_js_value(message) : nullptr;
    int result = value ? jsc_value_to_int32(value) : 0;
    if (view->onExternalEnd)
        view->onExternalEnd(result);
}

// A window.external call: [name, arguments...]; anything else is dropped. The sender is
// checked again: the page's main frame must be of a service origin.
void pageExternalMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data)
{
    PageView* view = viewOf(data);
    JSCValue* value = message ? webkit_javascript_result_get_js_value(message) : nullptr;
    if (!value || !jsc_value_is_array(value)) {
        log("page external call dropped: not a list");
        return;
    }
    if (!pageproto::isServiceOrigin(view->address(), runtimeSettings().serviceOrigins)) {
        log("page external call from a foreign page dropped: " + pageproto::loggedAddress(view->address()));
        return;
    }
    JSCValue* length = jsc_value_object_get_property(value, "length");
    const int count = length ? jsc_value_to_int32(length) : 0;
    if (length)
        g_object_unref(length);
    if (count < 1 || size_t(count) > kMostExternalArguments + 1) {
        log("page external call dropped: " + std::to_string(count) + " entries");
        return;
    }
    std::string name;
    std::vector<pageproto::CallArgument> arguments;
    for (int i = 0; i < count; ++i) {
        JSCValue* item = jsc_value_object_get_property_at_index(value, guint(i));
        if (!item)
            return;
        if (i == 0 && !jsc_value_is_string(item)) {
            g_object_unref(item);
            log("page external call dropped: no name");
            return;
        }
        gchar* text = jsc_value_to_string(item);
        pageproto::CallArgument argument;
        argument.text = text ? text : "";
        argument.number = jsc_value_to_int32(item);
        g_free(text);
        g_object_unref(item);
        if (i == 0)
            name = argument.text;
        else
            arguments.push_back(argument);
    }
    if (JSCContext* context = jsc_value_get_context(value))
        jsc_context_clear_exception(context);
    view->client().onExternalCall(*view, name, arguments);
}

GtkWidget* createPopup(WebKitWebView* parent, WebKitNavigationAction* action, gpointer data);

WebKitWebView* newWidget(PageView& view, WebKitWebView* related)
{
    const PageOptions& options = PageViewAccess::options(view);
    WebKitSettings* settings = webkit_settings_new();
    RuntimeSettings runtime = runtimeSettings();
    if (!runtime.userAgent.empty())
        webkit_settings_set_user_agent(settings, runtime.userAgent.c_str());
    webkit_settings_set_enable_developer_extras(settings, runtime.inspector);
    // The hardware acceleration policy keeps the engine's default: this engine's GTK 3 port
    // paints nothing at all with the policy "never" (its pages always composite; without a
    // GPU it composites in software).
    webkit_settings_set_enable_html5_local_storage(settings, options.localStorage);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    if (options.systemHtml) {
        webkit_user_content_manager_register_script_message_handler(content, kExternalHandler);
        g_signal_connect(content, kExternalSignal, G_CALLBACK(externalMessage), &view);
        WebKitUserScript* script = webkit_user_script_new(
            kExternalScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    } else if (!options.external.empty()) {
        webkit_user_content_manager_register_script_message_handler(content, kPageExternalHandler);
        g_signal_connect(content, kPageExternalSignal, G_CALLBACK(pageExternalMessage), &view);
        WebKitUserScript* script = webkit_user_script_new(
            pageExternalScript(options.external).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
    if (options.holdUntilDrawn) {
        webkit_user_content_manager_register_script_message_handler(content, kDrawnHandler);
        g_signal_connect(content, kDrawnSignal, G_CALLBACK(drawnMessage), &view);
    }
    if (options.clientKeys) {
        webkit_user_content_manager_register_script_message_handler(content, kFieldHandler);
        g_signal_connect(content, kFieldSignal, G_CALLBACK(fieldMessage), &view);
        WebKitUserScript* script = webkit_user_script_new(kFieldScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                          nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
    GObject* object = related ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                      "settings", settings, "user-content-manager",
                                                      content, nullptr))
                              : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context(),
                                                      "settings", settings, "user-content-manager",
                                                      content, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    auto* widget = WEBKIT_WEB_VIEW(g_object_ref_sink(object)); // the view's own reference
    unsigned argb = options.backgroundArgb;
    GdkRGBA background{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                       (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0};
    webkit_web_view_set_background_color(widget, &background);
    g_signal_connect(widget, "load-changed", G_CALLBACK(loadChanged), &view);
    if (options.clientKeys)
        g_signal_connect(widget, "key-press-event", G_CALLBACK(clientKeyPress), &view);
    g_signal_connect(widget, "load-failed", G_CALLBACK(loadFailed), &view);
    g_signal_connect(widget, "context-menu", G_CALLBACK(contextMenu), &view);
    g_signal_connect(widget, "decide-policy", G_CALLBACK(decidePolicy), &view);
    g_signal_connect(widget, "user-message-received", G_CALLBACK(userMessage), &view);
    g_signal_connect(widget, "create", G_CALLBACK(createPopup), &view);
    g_signal_connect(widget, "notify::title", G_CALLBACK(titleChanged), &view);
    g_signal_connect(webkit_web_view_get_back_forward_list(widget), "changed", G_CALLBACK(historyChanged), &view);
    return widget;
}

LRESULT CALLBACK pageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PageView* view = PageView::fromWindow(window);
    switch (message) {
    case WM_GETDLGCODE:
        // The keys the client claims come here to be handed on (onKeyNotTaken), Enter and the
        // arrows too: a dialog that holds the page does not take them on the way as its own
        // (its default button, a move between its controls).
        if (view && PageViewAccess::options(*view).clientKeys)
            return DLGC_WANTALLKEYS;
        break;
    case WM_KEYDOWN:
        if (view)
            view->client().onKeyNotTaken(*view, wParam, lParam);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case kShownAgain:
        if (view && IsWindowVisible(window))
            PageViewAccess::release(*view, unsigned(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // A page drawn unseen: the window shows the page's background meanwhile.
        if (view && view->held() && dc) {
            const unsigned argb = PageViewAccess::options(*view).backgroundArgb;
            RECT area{};
            GetClientRect(window, &area);
            HBRUSH brush = CreateSolidBrush(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
            FillRect(dc, &area, brush);
            DeleteObject(brush);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        delete view;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool registerClass()
{
    static bool done = [] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = pageProc;
        windowClass.lpszClassName = kClassName;
        return RegisterClass(&windowClass) != 0;
    }();
    return done;
}

// A page's own window (window.open, a link with a target): the same client, in a top-level
// window of its own once the page is ready to show it.
GtkWidget* createPopup(WebKitWebView* parent, WebKitNavigationAction* action, gpointer data)
{
    PageView* opener = viewOf(data);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (address && opener->client().takeNewWindow(*opener, address))
        return nullptr;
    if (!address || !opener->client().allowPopup(address))
        return nullptr;
    HWND owner = GetAncestor(opener->window(), GA_ROOT);
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    HWND frame = createPageFrame(owner, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0,
                                 RECT{ownerRect.left + 40, ownerRect.top + 40, ownerRect.left + 840,
                                      ownerRect.top + 640});
    if (!frame)
        return nullptr;
    RECT client{};
    GetClientRect(frame, &client);
    PageView* popup = PageViewAccess::make();
    PageViewAccess::setClient(*popup, opener->client().shared_from_this());
    PageViewAccess::setOptions(*popup, PageViewAccess::options(*opener));
    HWND window = CreateWindowEx(0, kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                 client.bottom, frame, nullptr, nullptr, nullptr);
    PageViewAccess::setWindow(*popup, window);
    SetWindowLongPtr(window, GWLP_USERDATA, LONG_PTR(popup));
    WebKitWebView* widget = newWidget(*popup, parent);
    PageViewAccess::setWidget(*popup, widget);
    registerView(popup);
    attachNativeChild(window, GTK_WIDGET(widget));
    g_signal_connect(widget, "ready-to-show", G_CALLBACK(+[](WebKitWebView*, gpointer frameWindow) {
                         ShowWindow(HWND(frameWindow), SW_SHOW);
                     }), frame);
    g_signal_connect(widget, "close", G_CALLBACK(+[](WebKitWebView*, gpointer frameWindow) {
                         DestroyWindow(HWND(frameWindow));
                     }), frame);
    return GTK_WIDGET(widget);
}

} // namespace

int engineMajorVersion()
{
    return int(webkit_get_major_version());
}

bool PageClient::allowPopup(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

bool PageClient::setGrayCookie(const std::string& address, bool gray)
{
    if (address.empty() || !context())
        return false;
    std::string host = pageproto::cookieHost(address);
    SoupCookie* cookie = soup_cookie_new("ktwGray", gray ? "1" : "0", host.c_str(), "/", -1);
    GDateTime* expires = g_date_time_new_utc(2200, 4, 11, 0, 0, 0);
    soup_cookie_set_expires(cookie, expires);
    g_date_time_unref(expires);
    WebKitCookieManager* cookies =
        webkit_website_data_manager_get_cookie_manager(webkit_web_context_get_website_data_manager(context()));
    webkit_cookie_manager_add_cookie(cookies, cookie, nullptr, nullptr, nullptr);
    soup_cookie_free(cookie);
    return true;
}

void PageClient::notifyPageChange(bool visible, const bool* reload)
{
    if (!kept_)
        return;
    std::string address = kept_->address();
    std::string host = pageproto::cookieHost(address);
    std::string json = "{\"event\":\"pageChange\",\"url\":" + pageproto::scriptString(host) +
                       ",\"visible\":" + (visible ? "true" : "false");
    if (reload)
        json += std::string(",\"reload\":") + (*reload ? "true" : "false");
    json += "}";
    kept_->runScript("onMsg(" + pageproto::scriptString(json) + ")");
}

PageView* PageView::create(HWND parent, const RECT& area, std::shared_ptr<PageClient> client,
                           const PageOptions& options)
{
    if (!context() || !client || !registerClass())
        return nullptr;
    PageView* view = PageViewAccess::make();
    PageViewAccess::setClient(*view, std::move(client));
    PageViewAccess::setOptions(*view, options);
    HWND window = CreateWindowEx(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, area.left,
                                 area.top, area.right - area.left, area.bottom - area.top, parent,
                                 nullptr, nullptr, nullptr);
    if (!window) {
        delete view;
        return nullptr;
    }
    PageViewAccess::setWindow(*view, window);
    SetWindowLongPtr(window, GWLP_USERDATA, LONG_PTR(view));
    WebKitWebView* widget = newWidget(*view, warmView());
    PageViewAccess::setWidget(*view, widget);
    registerView(view);
    attachNativeChild(window, GTK_WIDGET(widget));
    if (!view->client_->kept_) {
        view->client_->kept_ = view;
        view->client_->onCreated(*view);
    }
    if (options.paintAhead) {
        if (view->asked_.empty()) {
            view->aheadPage_ = true;
            webkit_web_view_load_html(widget, aheadPage(options.backgroundArgb).c_str(), nullptr);
            // The page made ahead is never the user's: where pages are held until drawn, it is
            // held until the first page asked for has drawn itself (a window shown by its layout
            // before it asks would show it otherwise, at whatever size it has then).
            if (options.holdUntilDrawn) {
                view->held_ = true;
                holdNativeChildUnseen(window, true, options.backgroundArgb);
            }
        }
        paintNativeChildAhead(window);
    }
    return view;
}

PageView* PageView::fromWindow(HWND window)
{
    return IsWindow(window) ? reinterpret_cast<PageView*>(GetWindowLongPtr(window, GWLP_USERDATA))
                            : nullptr;
}

void PageView::load(const std::string& address)
{
    aheadPage_ = false;
    loaded_ = false;
    PageViewAccess::hold(*this);
    PageViewAccess::ask(*this, address, false);
    PageViewAccess::startOverBlank(*this, [this, address] { webkit_web_view_load_uri(widget_, address.c_str()); });
}

void PageView::reload()
{
    aheadPage_ = false;
    PageViewAccess::answered(*this);
    loaded_ = false;
    PageViewAccess::hold(*this);
    PageViewAccess::startOverBlank(*this, [this] { webkit_web_view_reload(widget_); });
}

void PageView::loadFresh(const std::string& address)
{
    aheadPage_ = false;
    PageViewAccess::hold(*this);
    PageViewAccess::ask(*this, address, false);
    loaded_ = false;
    PageViewAccess::startOverBlank(*this, [this, address] { loadRequest(widget_, address, true); });
}

void PageView::goBack()
{
    webkit_web_view_go_back(widget_);
}

void PageView::goForward()
{
    webkit_web_view_go_forward(widget_);
}

bool PageView::canGoBack() const
{
    return webkit_web_view_can_go_back(widget_);
}

bool PageView::canGoForward() const
{
    return webkit_web_view_can_go_forward(widget_);
}

std::string PageView::title() const
{
    const char* text = webkit_web_view_get_title(widget_);
    return text ? text : "";
}

void PageView::stopLoading()
{
    PageViewAccess::answered(*this);
    webkit_web_view_stop_loading(widget_);
}

std::string PageView::address() const
{
    const char* uri = webkit_web_view_get_uri(widget_);
    return uri ? uri : "";
}

void PageView::runScript(const std::string& script)
{
    webkit_web_view_evaluate_javascript(widget_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

void PageView::evaluate(const std::string& script, std::function<void(bool, const std::string&)> done)
{
    auto* callback = new std::function<void(bool, const std::string&)>(std::move(done));
    webkit_web_view_evaluate_javascript(
        widget_, script.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* widget, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(bool, const std::string&)>> done(
                static_cast<std::function<void(bool, const std::string&)>*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(widget), result, &error);
            std::string text;
            const bool ok = value && !error;
            if (ok && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                gchar* chars = jsc_value_to_string(value);
                text = chars ? chars : "";
                g_free(chars);
            }
            if (error) {
                log(std::string("page script failed: ") + error->message);
                g_error_free(error);
            }
            if (value)
                g_object_unref(value);
            if (*done)
                (*done)(ok, text);
        },
        callback);
}

void PageView::setFrameScript(const std::string& script)
{
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(widget_);
    if (frameScript_) {
        webkit_user_content_manager_remove_script(content, frameScript_);
        webkit_user_script_unref(frameScript_);
        frameScript_ = nullptr;
    }
    if (script.empty())
        return;
    frameScript_ = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, frameScript_);
}

std::string PageClient::serviceFrameCondition()
{
    std::string list;
    for (const std::string& origin : runtimeSettings().serviceOrigins)
        list += (list.empty() ? "" : ",") + pageproto::scriptString(origin);
    return "[" + list + "].indexOf(location.protocol + '//' + location.hostname + ':' + "
           "(location.port || (location.protocol === 'https:' ? '443' : '80'))) >= 0";
}

void PageView::sendMessage(const pageproto::PageMessage& message)
{
    WebKitUserMessage* user = webkit_user_message_new(
        message.name.c_str(), pageproto::encodeParameters("", message.entries));
    webkit_web_view_send_message_to_page(widget_, user, nullptr, nullptr, nullptr);
}

PageView::~PageView()
{
    client_->onClosing(*this);
    unregisterView(this);
    PageViewAccess::stopStallTimer(*this);
    if (holdTimer_)
        g_source_remove(holdTimer_);
    holdTimer_ = 0;
    if (blankTimer_)
        g_source_remove(blankTimer_);
    blankTimer_ = 0;
    afterBlank_ = nullptr;
    detachNativeChild(window_);
    if (frameScript_)
        webkit_user_script_unref(frameScript_);
    if (widget_) {
        g_signal_handlers_disconnect_by_data(widget_, this);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(widget_), this);
        if (WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(widget_))
            g_signal_handlers_disconnect_by_data(content, this);
        // Not in a GTK container any more: destroying drops the last reference.
        gtk_widget_destroy(GTK_WIDGET(widget_));
        g_object_unref(widget_);
    }
    if (client_->kept_ == this)
        client_->kept_ = nullptr;
    client_->onClosed(*this);
}

} // namespace platform::web

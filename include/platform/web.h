// The web engine of the platform layer (PlatformWeb, on WebKitGTK): one runtime per process,
// pages in child windows shown as native children of the display, the page clients, and the
// platform web view (platform/webview.h) that modules ask for page windows. Opt-in like the
// display: nothing of it runs until startRuntime, and headless it shows no page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wintypes.h"

typedef struct _WebKitWebView WebKitWebView;

namespace pageproto {
struct PageMessage;
struct CallArgument;
}

namespace platform::web {

struct RuntimeSettings {
    std::string extensionFolder; // the folder of the page extension (Pagehost.so), UTF-8
    std::string cacheFolder;     // cache and data of the pages
    std::string userAgent;
    bool inspector = false;      // the in-window inspector (the edition's debugging query)
    // Scheme, host and port ("http://127.0.0.1:28180") of the service addresses: only their
    // frames get the page functions and the privilege values.
    std::vector<std::string> serviceOrigins;
};

enum class StartResult { Started, AlreadyStarted, Headless };
// UI thread. Makes the one web context and installs the platform web view. Headless (no
// display started) it makes nothing and logs one line.
StartResult startRuntime(const RuntimeSettings& settings);
// Closes every page, ends the web processes and removes the platform web view.
void stopRuntime();
bool runtimeStarted();
// The settings the running runtime was started with (empty when not started).
RuntimeSettings runtimeSettings();
// The folder of the running program (the executable of the process, not of a library).
std::string programFolder();
// The number of web processes the runtime has running now.
int webProcessCount();

class PageView;

// The engine's major version.
int engineMajorVersion();

// A function of a page's window.external (PageOptions::external): a call hands its name and
// arguments to the client (onExternalCall) without waiting and returns `result`, a script
// literal ("0", "undefined"), to the page at once.
struct ExternalFunction {
    std::string name;
    std::string result = "undefined";
};

// A page's client: the owner's reactions to the page's life, messages and keys, and the
// operations every client shares. Shared by the views it serves (a page's pop-ups too).
class PageClient : public std::enable_shared_from_this<PageClient> {
public:
    virtual ~PageClient() = default;
    // The first view made with this client (kept until it closes); later views (pop-ups) are
    // not kept.
    virtual void onCreated(PageView& view) { (void)view; }
    // A view of this client starts closing.
    virtual void onClosing(PageView& view) { (void)view; }
    virtual void onClosed(PageView& view) { (void)view; }
    virtual void onLoadStarted(PageView& view) { (void)view; }
    virtual void onLoadFailed(PageView& view) { (void)view; }
    // The main frame finished loading (after an error page too).
    virtual void onLoadFinished(PageView& view) { (void)view; }
    // The page's title changed (UTF-8; empty while a new page starts).
    virtual void onTitleChanged(PageView& view, const std::string& title) { (void)view, (void)title; }
    // Going back or forward became possible or impossible.
    virtual void onHistoryChanged(PageView& view) { (void)view; }
    // A page asks for a new window of an address: true when the client takes the address
    // itself (the engine's window is then never made).
    virtual bool takeNewWindow(PageView& view, const std::string& address)
    {
        (void)view, (void)address;
        return false;
    }
    // A message from a frame of a service origin (other senders never reach it); true when
    // the client knows the name.
    virtual bool onPageMessage(PageView& view, const pageproto::PageMessage& message)
    {
        (void)view, (void)message;
        return false;
    }
    // A call of one of the view's window.external functions, from a main frame of a service
    // origin (other senders never reach it); each argument read as text and as integer.
    virtual void onExternalCall(PageView& view, const std::string& name,
                                const std::vector<pageproto::CallArgument>& arguments)
    {
        (void)view, (void)name, (void)arguments;
    }
    // A key press the page did not take (not in an editable field).
    virtual void onKeyNotTaken(PageView& view, WPARAM key, LPARAM data) { (void)view, (void)key, (void)data; }
    // The service origins' check as a script condition (true in a frame of a service origin).
    static std::string serviceFrameCondition();
    // Whether a page may open a window for this address (http and https only).
    virtual bool allowPopup(const std::string& address);

    PageView* keptView() const { return kept_; }
    // The grey-release cookie "ktwGray" for the page's host; false for an empty address.
    bool setGrayCookie(const std::string& address, bool gray);
    // "onMsg" with the page-change notice in the kept view's main frame; the reload member
    // only when given.
    void notifyPageChange(bool visible, const bool* reload = nullptr);

private:
    friend class PageView;
    PageView* kept_ = nullptr;
};

// The client of the tools' and the login's web windows (the embedded browser dialog): it
// answers "changeCode_msg" with two entries with the reply "changeCode_reply".
std::shared_ptr<PageClient> makeWebWindowClient();

struct PageOptions {
    bool localStorage = true;
    unsigned backgroundArgb = 0xFF000000;
    bool systemHtml = false; // window.external and the ButtonOK/ButtonCancel clicks; no Enter
    // window.external of the main frame when its page is of a service origin (not with
    // systemHtml, which has its own).
    std::vector<ExternalFunction> external;
    // Keys that belong to the client: Escape, Enter, the arrows, letters and digits typed while
    // no field of the page (an input, a text area, a list, editable content) has the focus go to
    // the client as keys the page did not take, and the page never sees them. Other keys (Tab,
    // pages, Home and End, with Ctrl or Alt) and every key typed into a field stay the page's.
    bool clientKeys = false;
    // A main frame the server answers with an HTTP error shows the client's page in its place;
    // a page nobody sees (a hidden browser) keeps the server's answer.
    bool refuseHttpErrors = true;
    // A view made hidden, ahead of its use, makes its first picture before it is first shown
    // (where nothing shows it; a page of text and tables of the view's own when the client asks
    // for none yet, whose loading the client is not told of), so that its first page does not
    // wait for the engine's first picture in a view (its compositing set up, its shaders built:
    // about a tenth of a second more than a later page took).
    bool paintAhead = false;
    // A page asked for (a browser dialog's next page, often asked a moment after the dialog
    // showed again with the page it held) is drawn unseen and shown once it has drawn itself
    // (two frames after its load; while the window shows, at most 1.5 s after the ask; a page of
    // a hidden window stays held until it shows): meanwhile the window shows the
    // background colour, never the page the view held before nor its page made ahead.
    bool holdUntilDrawn = false;
};

// A page in a child window (class "QuorvinWebPage"), owned by that window: it goes when the
// window is destroyed. Keys the page does not take reach the client.
class PageView {
public:
    // Null without a running runtime or display.
    static PageView* create(HWND parent, const RECT& area, std::shared_ptr<PageClient> client,
                            const PageOptions& options = {});
    // The view that owns this child window, or null.
    static PageView* fromWindow(HWND window);
    HWND window() const { return window_; }
    WebKitWebView* widget() const { return widget_; }
    PageClient& client() const { return *client_; }
    void load(const std::string& address);
    // The page loads its current address again (bypassing nothing).
    void reload();
    void stopLoading();
    // Loads with the request header "Cache-Control: no-cache" (nothing read from the cache).
    void loadFresh(const std::string& address);
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    // The page's title (UTF-8).
    std::string title() const;
    // The main frame's current address.
    std::string address() const;
    void runScript(const std::string& script);
    // Runs a script in the main frame; the result as text (UTF-8) comes back on the UI thread,
    // ok false when the script threw or the page went first.
    void evaluate(const std::string& script, std::function<void(bool ok, const std::string& result)> done);
    // A script that runs at the start of every frame's document from the next load on (it
    // replaces the one set before; empty removes it).
    void setFrameScript(const std::string& script);
    void sendMessage(const pageproto::PageMessage& message);
    // Whether the view has finished its last load.
    bool loaded() const { return loaded_; }
    // Whether the page asked for is still drawn unseen (holdUntilDrawn).
    bool held() const { return held_; }
    // holdUntilDrawn: the window holding the view is put away with its page, and is shown again.
    // Put away, the page is held; shown again, it is let go once the UI thread is done with what
    // showed it, unless a page was asked for meanwhile (held then until that page has drawn): the
    // page before it never shows on the way to the page asked for with the showing.
    void putAway();
    void showing();
    // A system-HTML page's end: window.external.ShutMyself(n) or a ButtonOK/ButtonCancel click.
    std::function<void(int)> onExternalEnd;

    ~PageView();

private:
    PageView() = default;
    friend struct PageViewAccess;
    HWND window_ = nullptr;
    WebKitWebView* widget_ = nullptr;
    std::shared_ptr<PageClient> client_;
    PageOptions options_;
    bool loaded_ = false;
    bool fieldFocused_ = false; // a field of one of the page's frames has the focus (clientKeys)
    int refusedStatus_ = 0;     // the HTTP error status of the main frame's answer just refused
    struct _WebKitUserScript* frameScript_ = nullptr;
    // The last address asked for, until the engine answers for it (commit, finish or failure).
    std::string asked_;
    unsigned stallTimer_ = 0; // the source that asks a load again that never got an answer
    bool askedAgain_ = false;
    bool aheadPage_ = false; // the page made ahead shows (paintAhead), no page of the client's yet
    // holdUntilDrawn: the page asked for is drawn unseen; each ask has its number, so that the
    // word of a page asked before does not show the one asked after it.
    bool held_ = false;
    unsigned holdNumber_ = 0;
    unsigned awayNumber_ = 0; // the hold of the last putting away (0 for none)
    // holdUntilDrawn: a page of the client's asked for after another one starts once the page
    // before has drawn itself over with the background (or a moment has passed).
    bool clientPage_ = false;
    std::function<void()> afterBlank_;
    unsigned blankTimer_ = 0;
    unsigned holdTimer_ = 0;
};

// A load the engine started without any answer after this long is asked once more (now and
// then the engine takes a load and never sends its request). Tests set it shorter.
void setStalledLoadMs(unsigned milliseconds);

} // namespace platform::web

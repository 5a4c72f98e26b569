// The platform web view: modal page windows (the system HTML control and the embedded
// browser) and hidden browsers, on the runtime's pages.
#include <algorithm>
#include <map>

#include "WebInternal.h"
#include "platform/sys/Codepage.h"
#include "platform/webview.h"
#include "platform/winctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "protocol/PageProtocol.h"

namespace platform::web {
namespace {

constexpr const char* kDialogClass = "QuorvinPageDialog";

// The web-window client of the tools and login windows: the one message it answers is
// "changeCode_msg" with exactly two entries, with the reply.
class WebWindowClient : public PageClient {
public:
    bool onPageMessage(PageView& view, const pageproto::PageMessage& message) override
    {
        // On false the page view logs the message as not known and drops it, so a wrong count of
        // entries gets no reply.
        if (message.name != "changeCode_msg" || message.entries.size() != 2)
            return false;
        pageproto::PageMessage reply{pageproto::kChangeCodeReply, message.entries};
        view.sendMessage(reply);
        return true;
    }
};

// Lives on the stack of runPageDialog, with the window's user data pointing at it while the loop
// runs. The result starts as IDCANCEL, so a loop left by the program's quit also reads as
// cancelled.
struct DialogState {
    bool done = false;
    INT_PTR result = IDCANCEL;
};

// Serves every window made by createPageFrame. Only a modal dialog has a state in its user data;
// hidden browsers and the windows pages open have none.
LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtr(window, GWLP_USERDATA));
    switch (message) {
    case WM_CLOSE:
        if (!state)
            break; // a page's own window: it goes
        state->result = IDCANCEL;
        // The window is not destroyed here: the loop in runPageDialog sees the flag and takes it
        // down in its own order.
        state->done = true;
        return 0;
    case WM_SIZE:
        // The page is the window's first child and always fills the client area. There is none yet
        // when a size message comes during creation.
        if (HWND page = GetWindow(window, GW_CHILD)) {
            RECT client{};
            GetClientRect(window, &client);
            MoveWindow(page, 0, 0, client.right, client.bottom, TRUE);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool registerDialogClass()
{
    // Registered once per process, at the first use; a failure is remembered and not tried again.
    static bool done = [] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = dialogProc;
        windowClass.lpszClassName = kDialogClass;
        windowClass.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        return RegisterClass(&windowClass) != 0;
    }();
    return done;
}

// A title that cannot be converted becomes empty, so the dialog still opens.
std::string gbk(const std::string& utf8)
{
    std::string out;
    return platform::sys::utf8ToGbk(utf8, out) ? out : std::string();
}

} // namespace

// The rectangle is the outer frame in screen coordinates, borders and caption included. The window
// stays hidden until shown, unless the style asks otherwise. Null when the class or the window
// cannot be made.
HWND createPageFrame(HWND owner, const std::string& title, DWORD style, DWORD exStyle, const RECT& frame)
{
    if (!registerDialogClass())
        return nullptr;
    return CreateWindowEx(exStyle, kDialogClass, title.c_str(), style, frame.left, frame.top,
                          frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, nullptr,
                          nullptr);
}

class PageDialogs final : public IWebView {
public:
    // Blocks in a message loop of its own until the page or the user ends the dialog, and returns
    // the page's number or IDCANCEL. Failing to set up also returns IDCANCEL, so the caller cannot
    // tell it from a cancel.
    INT_PTR runPageDialog(const WebPageDialog& dialog) override
    {
        if (!context())
            return IDCANCEL;
        const int width = dialog.width > 0 ? dialog.width : 800;
        const int height = dialog.height > 0 ? dialog.height : 600;
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // The size asked for is the page's area, and the frame grows around it, unless frameSize
        // says it already includes the borders.
        RECT frame{0, 0, width, height};
        if (!dialog.frameSize)
            AdjustWindowRectEx(&frame, style, FALSE, 0);
        RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (dialog.owner)
            GetWindowRect(dialog.owner, &over);
        int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
        // An owner from 100 to 1100 and a frame 800 wide give 100 + (1000 - 800) / 2 = 200. For a
        // frame wider than the screen the limit below turns negative and the outer max sets 0.
        int x = over.left + (over.right - over.left - frameWidth) / 2;
        int y = over.top + (over.bottom - over.top - frameHeight) / 2;
        // Centred on the owner but kept on the screen, caption first.
        x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - frameWidth));
        y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - frameHeight));
        DialogState state;
        // Above its owner, also when the owner stays above every other window.
        DWORD exStyle = dialog.owner ? DWORD(GetWindowLong(dialog.owner, GWL_EXSTYLE)) & WS_EX_TOPMOST : 0;
        HWND window = createPageFrame(dialog.owner, gbk(dialog.title), style, exStyle,
                                      RECT{x, y, x + frameWidth, y + frameHeight});
        if (!window)
            return IDCANCEL;
        SetWindowLongPtr(window, GWLP_USERDATA, LONG_PTR(&state));
        RECT client{};
        GetClientRect(window, &client);
        PageOptions options;
        options.systemHtml = dialog.kind == WebPageDialog::SystemHtml;
        options.localStorage = true;
        std::shared_ptr<PageClient> client_ = options.systemHtml ? std::make_shared<PageClient>()
                                                                 : std::make_shared<WebWindowClient>();
        // The view belongs to its child window, which deletes it when destroyed, so destroying the
        // frame is the whole clean-up and nothing here deletes the view.
        PageView* view = PageView::create(window, client, client_, options);
        if (!view) {
            DestroyWindow(window);
            return IDCANCEL;
        }
        // Called from a script message, not from a window message, so GetMessage could go on
        // sleeping with the flag already set; the empty message wakes it.
        view->onExternalEnd = [&state, window](int result) {
            state.result = result;
            state.done = true;
            PostMessage(window, WM_NULL, 0, 0); // the loop below looks at the end again
        };
        view->load(dialog.address);
        // An owner that was already disabled, for instance by an outer dialog, must not be enabled
        // when this one ends.
        const bool ownerWasEnabled = dialog.owner && IsWindowEnabled(dialog.owner);
        if (ownerWasEnabled)
            EnableWindow(dialog.owner, FALSE);
        ShowWindow(window, SW_SHOW);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetFocus(view->window());
        MSG message;
        while (!state.done) {
            // GetMessage gives 0 for a quit and -1 for an error; both leave the loop. The quit was
            // taken from the queue here, so without posting it again the outer loop would never
            // see it.
            if (GetMessage(&message, nullptr, 0, 0) <= 0) {
                // The program ends: the quit goes on to the loop outside.
                PostQuitMessage(int(message.wParam));
                break;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        // Enabled before the window goes: a disabled owner cannot be activated, and the system
        // would bring some other window to the front.
        if (ownerWasEnabled)
            EnableWindow(dialog.owner, TRUE);
        // The state is about to leave the stack, so the window procedure must not find it any
        // more.
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        // The owner may have been destroyed while the loop ran.
        if (dialog.owner && IsWindow(dialog.owner))
            SetActiveWindow(dialog.owner);
        return state.result;
    }

    // Loads a page in a frame that is never shown. Returns an id for closeHiddenBrowser, or 0 when
    // nothing was opened.
    int openHiddenBrowser(const HiddenBrowser& browser) override
    {
        if (!context())
            return 0;
        HWND window = createPageFrame(nullptr, "", WS_POPUP, 0, RECT{0, 0, 100, 100});
        if (!window)
            return 0;
        PageOptions options;
        options.localStorage = browser.localStorage;
        options.backgroundArgb = browser.backgroundArgb;
        options.refuseHttpErrors = false; // nobody sees it (the login dialog's warm-up page)
        PageView* view = PageView::create(window, RECT{0, 0, 100, 100}, std::make_shared<WebWindowClient>(), options);
        if (!view) {
            DestroyWindow(window);
            return 0;
        }
        view->load(browser.address);
        // Counted up before use, so the first id is 1 and 0 stays free to mean failure.
        int id = ++lastId_;
        hidden_[id] = window;
        return id;
    }

    void closeHiddenBrowser(int id, bool force) override
    {
        (void)force; // a page of ours is never asked before it goes
        // An unknown id, or one closed before, is ignored.
        auto found = hidden_.find(id);
        if (found == hidden_.end())
            return;
        DestroyWindow(found->second);
        hidden_.erase(found);
    }

    // Destroying each frame also deletes the page view in it; the map is emptied afterwards, so a
    // second call finds nothing to do.
    void closeAll()
    {
        for (auto& [id, window] : hidden_)
            DestroyWindow(window);
        hidden_.clear();
    }

private:
    int lastId_ = 0;
    std::map<int, HWND> hidden_;
};

std::shared_ptr<PageClient> makeWebWindowClient()
{
    return std::make_shared<WebWindowClient>();
}

PageDialogs& pageDialogs()
{
    static PageDialogs dialogs;
    return dialogs;
}

void installPageDialogs()
{
    platform::setWebView(&pageDialogs());
}

// Unhooked first, so that no new page is opened through the interface while the hidden ones are
// being closed.
void removePageDialogs()
{
    platform::setWebView(nullptr);
    pageDialogs().closeAll();
}

} // namespace platform::web

/*
 * Runs the main window: creation, painting, timers, closing, full screen, and the operations that
 * plug-ins call on it. Calls from other threads are carried to the UI thread by a private message,
 * either waited for or posted, and are dropped once the window is destroyed; this keeps the state
 * they use on one thread. A one-second timer feeds the hot keys, the clock listeners and the
 * status lines. Toolbar notices and quote switches leave through SendLinkage, which hands them to
 * the linkage manager. OnCreate connects the helpers, and OnDestroy disconnects them before the
 * base class takes the window down.
 */
#include "MainFrame.h"

#include "AboutDialog.h"
#include "FiveQuoteDialog.h"
#include "GuideDialogs.h"
#include "MxVisualManager.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include "common/XmlTree.h"

#include "CommandLineArgs.h"
#include "F10Window.h"
#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "common/LinkageParam.h"
#include "common/PerformanceTesting.h"
#include "common/TimeHelper.h"
#include "common/VersionDefine.h"
#include "datacenter/IUpdateUseTimeServer.h"
#include "platform/wingdi.h"
#include "platform/winicon.h"
#include "platform/winmonitor.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "host/IFrameWidget.h"
#include "host/IToolBar.h"
#include "infopop/IInfopop.h"
#include "userkeep/UserLog.h"

namespace {

// System commands (the window system's values).
constexpr WPARAM kScSize = 0xF000;
constexpr WPARAM kScMove = 0xF010;
constexpr WPARAM kScMinimize = 0xF020;
constexpr WPARAM kScMaximize = 0xF030;
constexpr WPARAM kScRestore = 0xF120;
constexpr int kVkF10 = 0x79;

// OnTimer offers each id to m_timerTable first, so these two work only as long as the table does
// not claim them.
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT_PTR kRestartTimer = 2;

// The position in this list is the index into m_fiveQuoteFlags, so reordering the names moves the
// flags to other windows.
const char* const kFiveQuoteNames[5] = {"FenShiChart", "TechAnalysis", "F10Info", "DealDetail",
                                        "PriceBook"};

// The comparison is exact, including case. An unknown name gives -1, which must be tested before
// it is used as an index.
int fiveQuoteIndex(const std::string& name)
{
    for (int i = 0; i < 5; ++i)
        if (name == kFiveQuoteNames[i])
            return i;
    return -1;
}

std::string installFolder()
{
    return IFilePath::instance()->GetProgramFolder();
}

} // namespace

UINT CMainFrame::customNotifyMessage()
{
    // The id is assigned at run time and kept after the first call. It therefore cannot be a case
    // label, and WindowProc compares it ahead of its switch.
    static UINT message = RegisterWindowMessage("CustomNotify");
    return message;
}

CMainFrame::CMainFrame()
{
    // This is a static member, so the width applies to dividers throughout the process and not
    // just to this frame.
    CPaneDivider::m_nDefaultWidth = 2;
    m_bCanConvertControlBarToMDIChild = TRUE;
}

CMainFrame::~CMainFrame()
{
    // The window has to go while this object is still whole: OnDestroy uses the timer table, the
    // guide and the five-quote panel, and in the base destructor those members would already be
    // gone.
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow();
    m_inlinePanels.clear();
    // The window shows this icon, so it is released only after the window was destroyed.
    if (m_mainIcon)
        DestroyIcon(m_mainIcon);
    m_mainIcon = nullptr;
    // The timing report is written at each destruction, even if no window was ever created.
    std::string folder = installFolder() + "/PT";
    IFilePath::instance()->CreateFolder(folder);
    CPerformanceTesting::generateTestingReport(folder, "PerFormanceTesting.xls");
}

// ---- creation ----------------------------------------------------------------------------------

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& create)
{
    create.x = 0;
    create.y = 0;
    create.cx = 800;
    create.cy = 600;
    // The base sees the position and size set above and may put in its own style bits. The
    // assignment after it replaces the style as a whole, so it has to come second.
    if (!CMDIFrameWndEx::PreCreateWindow(create))
        return FALSE;
    // The frame draws its own chrome: popup with system menu, sizing frame, minimise and
    // maximise boxes, no caption. Its bars and panes cover the client, so it clips them out
    // of its own painting: a repaint of the frame after a bar painted itself (the tool bar
    // repaints at once when its marks arrive) would cover the bar with the frame's background.
    create.style = 0x800F0000 | WS_CLIPCHILDREN;
    return TRUE;
}

// OnCreate runs inside the base call, so the title and the icon folder's edition data are in use
// only after it succeeded; m_title is filled by then.
BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    CMxLogEntryExit scope(host::hostLogger(), __LINE__, "CMainFrame::LoadFrame",
                          ("IDResource:" + std::to_string(resourceId)).c_str());
    if (!CMDIFrameWndEx::LoadFrame(resourceId, style, parent, context))
        return FALSE;
    // Both sizes share one handle, which the frame keeps owning. A missing icon is no error here;
    // the window simply keeps its default.
    if (HICON icon = LoadMainIcon()) {
        SendMessage(WM_SETICON, 1 /* big */, LPARAM(icon));
        SendMessage(WM_SETICON, 0 /* small */, LPARAM(icon));
    }
    SetWindowText(m_title.c_str());
    // Whatever the base call did, the frame is hidden on return; ShowWithGuide shows it later with
    // m_showCommand.
    ShowWindow(SW_HIDE);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT create)
{
    // Both values are stored before the base creates anything, so calls arriving during creation
    // can already tell the threads apart. m_ownHandle keeps the handle after the window is
    // destroyed, which is how FrameGone tells a destroyed frame from one not yet made.
    m_uiThread = GetCurrentThreadId();
    m_ownHandle.store(m_hWnd);
    if (CMDIFrameWndEx::OnCreate(create) == -1)
        return -1;
    // The frame look: the system's own visual manager.
    {
        CWaitCursor wait;
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMxVisualManager));
    }
    EnableDocking(CBRS_ALIGN_ANY);
    CDockingManager::SetDockingMode(DT_SMART);
    m_title = IVersionDefine::instance()->GetProductName();
    // The document is read only at creation, so it has to be set before LoadFrame. A missing or
    // non-numeric attribute leaves its minimum at the earlier value, because the query writes
    // nothing when it fails.
    if (m_systemConfig) {
        TiXmlElement* root = m_systemConfig->RootElement();
        TiXmlElement* minSize = root && std::strcmp(root->Value(), "SysConfig") == 0
                                    ? root->FirstChildElement("WindowMinSize")
                                    : nullptr;
        if (minSize) {
            minSize->QueryIntAttribute("width", &m_minTrackWidth);
            minSize->QueryIntAttribute("height", &m_minTrackHeight);
        }
    }
    SetTimer(kClockTimer, 1000, nullptr);
    // The guide window lives hidden with the frame.
    m_guide = std::make_unique<CGuideDlg>(this);
    // A guide that could not be created is dropped, and ShowGuideImages then answers 0 instead of
    // using a null window.
    if (!m_guide->CreateHidden(this))
        m_guide.reset();
    // With this argument the frame gives up the popup, caption and sizing styles from
    // PreCreateWindow and becomes a tool window, which gets no task bar button.
    if (CCommandLineArgs::ProcessArgs().Get("Runbyhof") == "1") {
        LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
        style &= ~LONG(WS_POPUP | WS_MINIMIZE | WS_MAXIMIZE | WS_CAPTION | WS_THICKFRAME);
        ::SetWindowLong(m_hWnd, GWL_STYLE, style);
        ::SetWindowLong(m_hWnd, GWL_EXSTYLE, ::GetWindowLong(m_hWnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    }
    m_timerTable.SetOwner(1000, m_hWnd);
    LoadPanelDescriptions();
    // The function captures this frame while the hot key manager is process-wide, so OnDestroy has
    // to replace it with an empty one.
    GetHotKeyManager()->SetPanelWindows([this] { return PanelWindows(); });
    if (m_hWndMDIClient) {
        // The callback is set before subclassing, so the first paint that reaches the subclassed
        // window already finds it.
        m_clientArea.paint = [this](CDC& dc, const CRect& client) { PaintClientArea(dc, client); };
        m_clientArea.SubclassWindow(m_hWndMDIClient);
    }
    return 0;
}

void CFrameClientArea::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a callback, because they validate the update
    // region; otherwise WM_PAINT would keep coming back.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    if (paint) {
        CDC* wrapped = CDC::FromHandle(dc);
        paint(*wrapped, client);
    }
    ::EndPaint(m_hWnd, &ps);
}

// Reports the background as erased without drawing. PaintClientArea fills the whole rectangle, so
// erasing first would only cause flicker.
BOOL CFrameClientArea::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- threads -----------------------------------------------------------------------------------

bool CMainFrame::OnUiThread() const
{
    // Without a live window there is no thread to switch to, so the answer is true and the call
    // runs on the caller's thread. This covers calls made before creation.
    return !m_hWnd || !::IsWindow(m_hWnd) || GetCurrentThreadId() == m_uiThread;
}

bool CMainFrame::FrameGone() const
{
    // Made on the UI thread, then destroyed: what other threads ask of it is dropped (the UI
    // thread is on its way out, unloading the modules whose windows such a call would reach).
    const HWND own = m_ownHandle.load();
    // A null handle means not created yet, which is not gone. The UI thread is never refused, so
    // clean-up code can still call the frame during and after destruction.
    return own && GetCurrentThreadId() != m_uiThread && !::IsWindow(own);
}

void CMainFrame::RunOnUi(std::function<void()> fn, bool wait)
{
    if (FrameGone())
        return;
    // On the UI thread the function runs at once, even with wait false, and so overtakes calls
    // that are still in the message queue.
    if (OnUiThread()) {
        fn();
        return;
    }
    // The address of the caller's own function object can be passed, because SendMessage returns
    // only after it ran. The 0 tells WindowProc not to delete it.
    if (wait) {
        ::SendMessage(m_hWnd, WM_FRAME_CALL, 0, reinterpret_cast<LPARAM>(&fn));
        return;
    }
    // The posted copy belongs to the message, and the 1 makes WindowProc delete it after the run;
    // if posting fails it is deleted here. The caller has returned by the time it runs, so posted
    // functions must capture by value.
    auto* posted = new std::function<void()>(std::move(fn));
    if (!::PostMessage(m_hWnd, WM_FRAME_CALL, 1, reinterpret_cast<LPARAM>(posted)))
        delete posted;
}

template <class R, class F> R CMainFrame::CallOnUi(F fn)
{
    // A destroyed frame answers another thread with a default value: 0, false or an empty string.
    // Callers cannot tell it from a genuine answer of that kind.
    if (FrameGone())
        return R {};
    if (OnUiThread())
        return fn();
    R result {};
    // Capturing result and fn by reference is sound only because this call waits.
    RunOnUi([&] { result = fn(); }, true);
    return result;
}

void CMainFrame::MissingWindow(const char* what) const
{
    host::hostLog(host::LOG_LEVEL_INFO, "CMainFrame",
                  std::string(what) + ": 该窗口尚未提供，按窗口不存在处理");
}

// ---- window procedure --------------------------------------------------------------------------

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == customNotifyMessage()) {
        // This path reaches OnClose directly, so neither the exit question nor the stop of the
        // usage service under WM_CLOSE takes place.
        if (wParam == 1)
            OnClose();
        return 0;
    }
    switch (message) {
    case WM_FRAME_CALL: {
        if (wParam == 0) {
            // A waiting call runs after the calls posted before it (a worker's own order).
            MSG posted;
            // Sent messages are handled ahead of posted ones, so the queue is emptied first. A
            // worker that calls SetBottomBarShown(1) and then IsBottomBarShown() gets 1 this way.
            // The queued calls carry wParam 1 and so do not start this loop again.
            while (::PeekMessage(&posted, m_hWnd, WM_FRAME_CALL, WM_FRAME_CALL, PM_REMOVE))
                WindowProc(posted.message, posted.wParam, posted.lParam);
        }
        auto* fn = reinterpret_cast<std::function<void()>*>(lParam);
        if (fn)
            (*fn)();
        if (wParam == 1)
            delete fn;
        return 0;
    }
    case WM_FRAME_INLINE_CLOSING:
        // The message brings a window handle, while the tables are keyed by name. The name is
        // still needed to clean m_inlinePanels, so the map entry goes second; the loop must then
        // stop, since its iterator is no longer valid.
        for (auto at = m_inlineWindows.begin(); at != m_inlineWindows.end(); ++at)
            if (at->second == reinterpret_cast<HWND>(wParam)) {
                std::erase(m_inlinePanels, at->first);
                m_inlineWindows.erase(at);
                break;
            }
        return 0;
    case WM_FRAME_CLOSE_NO_ASK:
        m_closeWithoutAsking = true;
        return 0;
    // An exit setting of zero, which is also the answer without a configuration, closes without
    // asking. A refused question returns before the usage service is stopped, so the program runs
    // on unchanged.
    case WM_CLOSE:
        // Closing checks: the exit question unless the flag or wParam 1 skip it.
        if (!m_closeWithoutAsking && wParam != 1 && host::hostServices().exitNotify() &&
            !ExitQuestion())
            return 0;
        IUpdateUseTimeServer::instance()->stop(); // the day's count is reported before the close
        OnClose();
        return 0;
    // These messages go straight to the default procedure, past the framework's own handling of
    // keys.
    case WM_SYSKEYDOWN:
    case WM_CHAR:
        return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    // A zero lParam marks a menu or accelerator command; a control's notification with the same id
    // goes on to the base.
    case WM_COMMAND:
        // The framework's print set-up is the application's command (打印设置 posts it here).
        if (LOWORD(wParam) == ID_FILE_PRINT_SETUP && lParam == 0) {
            if (CWinApp* app = AfxGetApp())
                app->OnFilePrintSetup();
            return 0;
        }
        return CMDIFrameWndEx::WindowProc(message, wParam, lParam);
    // The base handles the move first, so the tool bar acts on the frame's new position. Without
    // the tool bar service the step is skipped.
    case WM_MOVE: {
        const LRESULT result = CMDIFrameWndEx::WindowProc(message, wParam, lParam);
        // The tool bar follows the frame.
        if (auto* toolBar = static_cast<IToolBar*>(
                host::hostServices().serviceObject("ZelMenuBar.ToolBar", nullptr)))
            toolBar->WaitToolBarPaint();
        return result;
    }
    case WM_SETTINGCHANGE: {
        const LRESULT result = CMDIFrameWndEx::WindowProc(message, wParam, lParam);
        RecreateInterfaceFont();
        return result;
    }
    default:
        return CMDIFrameWndEx::WindowProc(message, wParam, lParam);
    }
}

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* data)
{
    if (data && data->lpData) {
        const char* text = static_cast<const char*>(data->lpData);
        // The sender's text need not end in a zero byte, so the search stops at cbData. With
        // 0x1000 as market type, SwitchActiveQuote arrives at exchange 6 and kind 2.
        size_t length = strnlen(text, data->cbData);
        SwitchActiveQuote(std::string(text, length), 0x1000);
    }
    return TRUE;
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CMDIFrameWndEx::OnGetMinMaxInfo(info);
    if (!info)
        return;
    MONITORINFO monitor;
    ::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    // In full screen the base's limits are kept. Otherwise a 1600 x 1000 primary monitor with a 40
    // pixel bar at the bottom gives a maximised size of 1600 x 960, while the tracking height is
    // raised to at least 1000 and never lowered.
    if ((monitor.dwFlags & MONITORINFOF_PRIMARY) && !m_fullScreen) {
        RECT work = MonitorWindowRect(false);
        RECT whole = MonitorWindowRect(true);
        info->ptMaxPosition.x = work.left;
        info->ptMaxPosition.y = work.top;
        info->ptMaxSize.x = work.right - work.left;
        info->ptMaxSize.y = work.bottom - work.top;
        info->ptMaxTrackSize.y = std::max<LONG>(info->ptMaxTrackSize.y, whole.bottom - whole.top);
    }
    // The minimum applies on every monitor and in full screen too, so it stands outside the
    // condition.
    info->ptMinTrackSize.x = m_minTrackWidth;
    info->ptMinTrackSize.y = m_minTrackHeight;
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // Letting go of Alt or F10 would make the default handling activate the menu. TRUE ends the
    // message here, before it is dispatched.
    if (msg && msg->message == WM_SYSKEYUP &&
        (msg->wParam == WPARAM(VK_MENU) || msg->wParam == WPARAM(kVkF10)))
        return TRUE;
    return CMDIFrameWndEx::PreTranslateMessage(msg);
}

void CMainFrame::PaintClientArea(CDC& cdc, const CRect& client)
{
    HDC dc = cdc.GetSafeHdc();
    HBRUSH background = CreateSolidBrush(RGB(16, 20, 28));
    FillRect(dc, &client, background);
    DeleteObject(background);
    RECT band = client;
    band.bottom = band.top + 32;
    HBRUSH bandBrush = CreateSolidBrush(RGB(36, 44, 60));
    FillRect(dc, &band, bandBrush);
    DeleteObject(bandBrush);
    SetBkMode(dc, TRANSPARENT);
    HFONT titleFont = CreateFont(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "微软雅黑");
    HGDIOBJ old = SelectObject(dc, titleFont);
    SetTextColor(dc, RGB(240, 240, 240));
    TextOut(dc, 12, 6, m_title.c_str(), int(m_title.size()));
    HFONT textFont = CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    SelectObject(dc, textFont);
    SetTextColor(dc, RGB(200, 200, 200));
    // The lines start below the 32 pixel title band and are 22 pixels apart, so the third is drawn
    // at 48 + 2 * 22 = 92.
    int y = 48;
    if (m_statusProvider)
        for (const std::string& line : m_statusProvider()) {
            TextOut(dc, 16, y, line.c_str(), int(line.size()));
            y += 22;
        }
    // The original font is selected back first, because a font must not be deleted while a device
    // context still uses it.
    SelectObject(dc, old);
    DeleteObject(titleFont);
    DeleteObject(textFont);
}

// ---- clock and timers --------------------------------------------------------------------------

void CMainFrame::OnTimer(UINT_PTR id)
{
    // The table gets the first look at each timer. An id it claims goes no further, and ids
    // unknown to both go to the base.
    if (m_timerTable.DispatchTimer(int(id)))
        return;
    if (id != kClockTimer && id != kRestartTimer) {
        CMDIFrameWndEx::OnTimer(id);
        return;
    }
    if (id == kClockTimer) {
        time_t now = time(nullptr);
        // Seconds are counted from the first tick, not from the creation of the window, so the
        // first notification carries 0.
        if (!m_clockStarted) {
            m_clockStarted = true;
            m_firstTick = now;
        }
        unsigned seconds = unsigned(now - m_firstTick);
        GetHotKeyManager()->NotifyElapsed(seconds);
        // The loop runs over a copy, so a listener may add or remove entries from within OnClock
        // without invalidating the iteration.
        const auto listeners = m_clockListeners;
        for (const auto& listener : listeners)
            listener.first->OnClock(listener.second, int(seconds));
        // The status lines are fetched anew while painting, so a repaint each second is what keeps
        // them current.
        if (m_statusProvider && m_hWndMDIClient)
            ::InvalidateRect(m_hWndMDIClient, nullptr, FALSE);
        return;
    }
    // SetTimer repeats until it is stopped, so the timer is killed first and the restart happens
    // once.
    if (id == kRestartTimer) {
        ::KillTimer(m_hWnd, kRestartTimer);
        std::string text = m_forcedRestartText;
        if (text.empty())
            text = host::hostServices().systemText(10138, "当前登录信息已失效，请重新登录！");
        // The text reaches Reboot as one argument, never pasted into a command.
        std::string quoted = "\"";
        for (char c : text) {
            // Quotes and backslashes get a backslash in front so that they cannot end the argument
            // early: a"b is passed as "a\"b".
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
        host::hostServices().startProgram(installFolder() + "/bin/Reboot", "restart " + quoted);
        // Reboot waits for this copy to let go of its lock: close without the exit question.
        m_closeWithoutAsking = true;
        ::PostMessage(m_hWnd, WM_CLOSE, 1, 0);
    }
}

// May be called on a thread other than the UI thread, so it touches only the atomic flag itself
// and leaves the text and the timer to RunOnUi.
void CMainFrame::OnHttpNotice(int code, const std::string& text)
{
    if (code != HttpHelper::noticeForcedRestart)
        return;
    bool expected = false;
    // Only the first notice finds false here. Several requests failing together, even on different
    // threads, thus lead to a single restart.
    if (!m_forcedRestartArmed.compare_exchange_strong(expected, true))
        return;
    RunOnUi([this, text] {
        m_forcedRestartText = text;
        ::SetTimer(m_hWnd, kRestartTimer, 500, nullptr);
    }, false);
}

// ---- closing -----------------------------------------------------------------------------------

void CMainFrame::RecreateInterfaceFont()
{
    // The class library's shared interface font after a change of the system's settings:
    // 12 high, normal weight, ANSI characters, Swiss family, "宋体".
    LOGFONT font{};
    font.lfHeight = 12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    // The structure was zeroed and the last byte is not written, so the name stays terminated.
    std::strncpy(font.lfFaceName, "宋体", sizeof font.lfFaceName - 1);
    afxGlobalData.SetMenuFont(&font, TRUE);
}

// True lets the close go on. Kinds 1 and 2 ask with a message box, kind 3 shows a page, and other
// values, including the 0 of missing settings, do not ask.
bool CMainFrame::ExitQuestion()
{
    int kind = host::hostServices().versionKind();
    if (kind <= 0 || kind >= 4)
        return true;
    if (kind == 1 || kind == 2) {
        std::string caption = host::hostServices().systemText(10063, "确认");
        std::string text = host::hostServices().systemText(10101, "是否退出程序？");
        // Without a display the default message box answers No, so the close is refused there
        // unless WM_CLOSE skips the question.
        int answer = host::hostServices().messageBox(
            m_hWnd, text, caption, host::HOST_MB_YESNO | host::HOST_MB_ICONQUESTION);
        if (answer == host::HOST_IDYES) {
            // Remembering the answer keeps a repeated WM_CLOSE from asking again and makes OnClose
            // destroy the F10 window.
            m_closeWithoutAsking = true;
            return true;
        }
        return false;
    }
    // Kind 3: the exit page of the web frame service; without it the close goes on.
    auto* widget =
        static_cast<IFrameWidget*>(host::hostServices().serviceObject("Pagecraft.FrameWidget", nullptr));
    if (!widget)
        return true;
    // The answer is stored before the widget is released. Only 1 continues the close; any other
    // value keeps the program running.
    const int answer = widget->ShowPage("msg_ewm", 2);
    widget->Release(1);
    return answer == 1;
}

void CMainFrame::OnClose()
{
    // The F10 window is destroyed here only when the close was confirmed or forced through the
    // flag. A close let through for another reason goes straight to the base.
    if (m_closeWithoutAsking)
        if (IInfopop* infopop = host::infopopService())
            infopop->DestroyF10Window();
    CMDIFrameWndEx::OnClose();
}

void CMainFrame::OnDestroy()
{
    // Timers stop first, so no sink is called while the plug-ins react to the notice that follows.
    m_timerTable.StopAll();
    ::KillTimer(m_hWnd, kClockTimer);
    host::traceCall("frameNotify:1");
    host::hostServices().frameNotify(1);
    // Removes the function that captured this frame in OnCreate; a later hot key search would
    // otherwise call into a destroyed window.
    GetHotKeyManager()->SetPanelWindows({});
    // The client window is still alive here and ends with the base call, so the subclassing has to
    // be undone before that.
    if (m_clientArea.GetSafeHwnd())
        m_clientArea.UnsubclassWindow();
    if (m_guide && m_guide->m_hWnd)
        m_guide->DestroyWindow();
    if (m_fiveQuote && m_fiveQuote->m_hWnd)
        m_fiveQuote->DestroyWindow();
    // The five-quote operations test this handle, so clearing it turns later calls into no-ops.
    // The panel object itself remains until the frame is destroyed.
    m_fiveQuoteWindow = nullptr;
    CMDIFrameWndEx::OnDestroy();
    // Ends the message loop of the thread, and with it the program's normal run.
    PostQuitMessage(0);
}

// ---- activation, commands, size ----------------------------------------------------------------

void CMainFrame::UserLogOpen(const char* type)
{
    // The type is "1" at start-up and "2" when the frame is activated by a click or restored.
    IUserLog::instance()->record("打开软件", {TimeHelper::getFormatServerDateTime(), type}, 1, "");
}

void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CMDIFrameWndEx::OnActivate(state, other, minimized);
    // Activation by other means than the mouse sends 3, by a click 5 and a usage record.
    // Deactivation sends nothing.
    if (state == WA_ACTIVE) {
        host::hostServices().frameNotify(3);
    } else if (state == WA_CLICKACTIVE) {
        host::hostServices().frameNotify(5);
        UserLogOpen("2");
    }
}

void CMainFrame::OnSysCommand(UINT command, LPARAM lParam)
{
    // The system uses the low four bits of a command internally, so they must be masked before
    // comparing: 0xF012 becomes 0xF010, a move.
    WPARAM masked = command & 0xFFF0;
    // Restore and move end the full-screen state. Maximise must not clear it, because
    // ToggleFullScreen sets the flag and then posts that very command.
    if (masked == kScRestore || masked == kScMove)
        m_fullScreen = 0;
    if (masked == kScRestore) {
        host::hostLog(host::LOG_LEVEL_INFO, "CMainFrame::OnSysCommand", "AddOpenExeBurialPoint(2); begin");
        UserLogOpen("2");
        host::hostLog(host::LOG_LEVEL_INFO, "CMainFrame::OnSysCommand", "AddOpenExeBurialPoint(2); end");
    }
    // Every command then goes to the base: the close (the band's close button, Alt+F4) asks
    // the exit question through WM_CLOSE, restore, maximise and minimise show the window so.
    CMDIFrameWndEx::OnSysCommand(command, lParam);
}

void CMainFrame::SendToolbarLinkage(const std::string& id, const std::string& option, bool withOption)
{
    CLinkageParam record(1004);
    record.AddParam("toolbar_id", id);
    // Without the flag the parameter is absent, which a listener can tell from one that is present
    // but empty.
    if (withOption)
        record.AddParam("toolbar_option", option);
    record.SetRelease(1);
    SendLinkage(1004, &record, 0, 1);
}

void CMainFrame::OnSize(UINT kind, int width, int height)
{
    // Followers are hidden one by one with the frame, and a refresh notice goes out for each, so
    // an empty list sends none. They come back only when the frame is maximised.
    if (kind == SIZE_MINIMIZED) {
        for (HWND follower : m_followers) {
            ::ShowWindow(follower, SW_HIDE);
            SendToolbarLinkage("refresh", "");
        }
    } else if (kind == SIZE_MAXIMIZED && ::IsZoomed(m_hWnd)) {
        for (HWND follower : m_followers)
            ::ShowWindow(follower, SW_RESTORE);
    }
    // In full screen this is skipped, since it would shrink the window from the whole monitor to
    // the work area.
    if (::IsZoomed(m_hWnd) && !m_fullScreen) {
        // Zoomed: cover the work area exactly.
        RECT target = MonitorWindowRect(false);
        RECT now;
        ::GetWindowRect(m_hWnd, &now);
        // SetWindowPos causes another size message. The comparison ends that chain as soon as the
        // window has the wanted rectangle.
        if (!::EqualRect(&now, &target))
            ::SetWindowPos(m_hWnd, nullptr, target.left, target.top, target.right - target.left,
                           target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CMDIFrameWndEx::OnSize(kind, width, height);
}

RECT CMainFrame::MonitorWindowRect(bool wholeMonitor) const
{
    MONITORINFO info;
    ::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
    // The area itself: the X server shows every pixel of the window, so borders grown past the
    // screen edges are no hidden frame but a frame cut off (and a picture of it 1608 x 1008 on a
    // 1600 x 1000 screen at -4,-4). The frame's own border stays on the screen.
    return wholeMonitor ? info.rcMonitor : info.rcWork;
}

std::vector<HWND> CMainFrame::PanelWindows() const
{
    std::vector<HWND> windows;
    // The result is used as a search order, so the sequence of the tables decides which kind of
    // panel is tried first.
    for (const auto* table : {&m_inlineWindows, &m_dockingWindows, &m_popupWindows})
        for (const auto& entry : *table)
            windows.push_back(entry.second);
    return windows;
}

// ---- start-up operations -----------------------------------------------------------------------

void CMainFrame::AfterStartup()
{
    m_startupDone = 1;
    m_f10UrlFormat = host::hostServices().f10Url();
    // The callback holds this frame and may arrive on another thread; OnHttpNotice is written for
    // that.
    HttpHelper::getInstance()->registerCallBack(
        [this](int code, const std::string& text) { OnHttpNotice(code, text); });
    SendToolbarLinkage(host::hostServices().homeToolbarId(), "");
    UserLogOpen("1");
}

void CMainFrame::FinishFirstShow()
{
    ::UpdateWindow(m_hWnd);
}

// The frame is shown first, because ShowGuideImages lays the guide over the frame's current
// rectangle, and showing it maximised changes that rectangle.
void CMainFrame::ShowWithGuide()
{
    ::ShowWindow(m_hWnd, m_showCommand);
    std::string folder = installFolder() + "/skin/GuideImage/";
    ShowGuideImages({folder + "guide1.png", folder + "guide2.png", folder + "guide3.png"});
}

void CMainFrame::PlayGifGuide()
{
    CDlgGifPlayer player(nullptr);
    player.DoModal();
}

// The top four bits of marketType are a class, the next four an exchange and the low byte a kind.
// 0x1103 gives exchange 0 and kind 3, 0x1209 gives exchange 1 and kind 1, 0xA005 gives exchange 6
// and kind 2. A class other than 0x1000 and 0xA000 leaves both at 0.
void CMainFrame::SwitchActiveQuote(const std::string& code, WORD marketType)
{
    int cls = marketType & 0xF000;
    int exchangeBits = marketType & 0x0F00;
    int kindByte = marketType & 0xFF;
    int exchange = 0;
    int kind = 0;
    if (cls == 0x1000) {
        exchange = exchangeBits == 0x100 ? 0 : exchangeBits == 0x200 ? 1 : 6;
        if (kindByte == 0 || kindByte == 14)
            kind = 2;
        else if (kindByte == 3)
            kind = 3;
        else if (kindByte == 4 || (kindByte >= 8 && kindByte <= 11))
            kind = 1;
    } else if (cls == 0xA000) {
        exchange = 6;
        kind = kindByte == 5 ? 2 : 4;
    }
    CLinkageParam record(10003);
    record.SetRelease(0);
    record.AddParam("diagram_msg_id", "1005");
    // Only the first six characters count: 600000.SH becomes 600000. A shorter or empty code is
    // passed as it is.
    record.addParamCodeID(common::CodeID(kind, exchange, code.substr(0, 6)));
    record.AddParam("active_quote", "1");
    // SendLinkage waits for the UI thread, so the record on this stack lives until the dispatch
    // has returned.
    SendLinkage(10003, &record, 0, 0);
}

// ---- IMainWnd ----------------------------------------------------------------------------------
// Panel operations find no panel until the panels are built (their tables stay empty).

int CMainFrame::ShowPanel(std::string name, int type, std::string owner)
{
    // Capturing the arguments by reference is sound because CallOnUi waits for the result. The
    // setters further down post their work and copy their arguments instead.
    return CallOnUi<int>([&] {
        host::traceCall("ShowPanel:" + name);
        switch (type) {
        case 1:
            return OpenPanel(name, owner, -1, 1);
        case 2:
            return MaximizePanel(name, owner);
        case 3:
            return HidePanel(name, owner, -1);
        case 4:
            return RestorePanel(name, owner);
        case 5:
            return FloatPanel(name, owner);
        case 6:
        case 7: {
            m_topBarShown = type == 6 ? 1 : 0;
            // A visible five-quote window follows the top bar: in a frame 1600 wide it goes to x
            // 1288, with y 385 when the bar is shown and 329 when it is not. A hidden one is not
            // moved.
            if (m_fiveQuoteWindow && ::IsWindowVisible(m_fiveQuoteWindow)) {
                CRect rect;
                ::GetWindowRect(m_hWnd, &rect);
                ::SetWindowPos(m_fiveQuoteWindow, nullptr, rect.Width() - 312, type == 6 ? 385 : 329, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            // Runs after m_topBarShown was updated and passes the state of both bars, so the F10
            // window fits the space between them.
            if (IInfopop* infopop = host::infopopService()) {
                CRect rect;
                ::GetWindowRect(m_hWnd, &rect);
                host::placeF10Window(*infopop, rect.Width(), rect.Height(), type == 6, m_bottomBarShown != 0, true);
            }
            return 0;
        }
        case 8:
        case 9:
            // Only the state is stored; no window moves until something reads it.
            m_bottomBarShown = type == 8 ? 1 : 0;
            return 0;
        default:
            return 0;
        }
    });
}

int CMainFrame::ClosePanel(std::string name, std::string)
{
    return CallOnUi<int>([&] {
        // A name without a description answers 0 quietly, whereas IsPanelVisible also reports it
        // through PanelNotFound.
        PanelLocation* panel = m_panelInfo.Lookup(name);
        if (!panel)
            return 0;
        return ClosePanelWindow(FindPanelWindow(panel->name), panel->name);
    });
}

int CMainFrame::IsPanelInDocumentArea(std::string name, std::string)
{
    return CallOnUi<int>([&] { return GetPanelLocationOf(name) == 1 ? 1 : 0; });
}

int CMainFrame::IsPanelVisible(std::string name, std::string)
{
    return CallOnUi<int>([&] {
        // This name is answered before the lookup, so asking for it never reports a missing panel.
        if (name == "quote_f10_browse")
            return 0;
        if (!m_panelInfo.Lookup(name)) {
            PanelNotFound(name);
            return 0;
        }
        HWND host = FindPanelWindow(name);
        return host && ::IsWindowVisible(host) ? 1 : 0;
    });
}

int CMainFrame::IsPanelActive(std::string name, std::string)
{
    return CallOnUi<int>([&] {
        HWND host = FindPanelWindow(name);
        if (!host)
            return 0;
        CMDIChildWnd* active = MDIGetActive();
        // A panel inside the document area is the active MDI child, while one with its own
        // top-level window is the active window; either counts.
        return (active && active->m_hWnd == host) || ::GetActiveWindow() == host ? 1 : 0;
    });
}

int CMainFrame::IsPanelOpen(std::string name, std::string)
{
    // Open means that a window exists. It may be hidden, which IsPanelVisible tells apart.
    return CallOnUi<int>([&] { return FindPanelWindow(name) ? 1 : 0; });
}

int CMainFrame::IsPanelPopup(std::string name, std::string)
{
    return CallOnUi<int>([&] { return GetPanelLocationOf(name) == 2 ? 1 : 0; });
}

int CMainFrame::AddLinkageListener(int msgId, IBizWindow* listener)
{
    return CallOnUi<int>([&] { return GetLinkageMsgManager()->AddListener(msgId, listener); });
}

int CMainFrame::RemoveLinkageListener(int msgId, IBizWindow* listener)
{
    return CallOnUi<int>([&] { return GetLinkageMsgManager()->RemoveListener(msgId, listener); });
}

int CMainFrame::SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post)
{
    return CallOnUi<int>([&] {
        // The F10 target is followed before the dispatch, so it is updated even when the id has no
        // listener.
        host::followF10Target(*this, msgId, param);
        // The main window's dispatch is for every listener of the id, whatever owner the record
        // names (a quote browser page's "back" names the owner "Button").
        return GetLinkageMsgManager()->Dispatch(msgId, param, extra, post, true);
    });
}

// Matches the whole "module.command" text. The Quorvin commands handled with a return do not reach
// the plug-ins; the update command and the openQuoteBrowser module do their own step and then go
// on to menuCommand.
int CMainFrame::ExecuteCommand(const std::string& moduleId, const std::string& command,
                               const std::string& param)
{
    return CallOnUi<int>([&] {
        const std::string joined = moduleId + "." + command;
        host::traceCall("ExecuteCommand:" + joined);
        if (joined == "Quorvin.NewPage") {
            OpenPanel("new_inline_page_name", "public_owner", -1, 1);
            return 0;
        }
        // The close is posted, so this call can return to its caller first. Its wParam of 0 leaves
        // the exit question in force.
        if (joined == "Quorvin.ExitApp") {
            ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
            return 0;
        }
        if (joined == "Quorvin.Help") {
            std::string path = installFolder() + "/" + host::hostServices().helpFile();
            for (char& c : path)
                if (c == '\\')
                    c = '/';
            if (IFilePath::instance()->FileExists(path))
                host::hostServices().openWithDesktop(path);
            else
                host::hostLog(host::LOG_LEVEL_ERROR, "CMainFrame::ExecuteCommand", "帮助文件不存在: " + path);
            return 0;
        }
        if (joined == "Quorvin.About") {
            CMxAboutDlg about(this, LoadMainIcon());
            about.DoModal();
            return 0;
        }
        if (joined == "Quorvin.LayoutSetting")
            return 0;
        if (joined == "Quorvin.Context") {
            ContextHelp();
            return 0;
        }
        // There is no return here: the plug-ins hear of the command even when the user cancels the
        // upgrade.
        if (joined == "Quorvin.update")
            ForcedUpgrade();
        if (moduleId == "openQuoteBrowser")
            SendToolbarLinkage("openQuoteBrowser", command);
        host::hostServices().menuCommand(moduleId.c_str(), command.c_str(), param.c_str());
        return 0;
    });
}

void CMainFrame::ContextHelp()
{
    // Captures the mouse with the help cursor until the left button is released, then tells
    // the first dialog under the cursor (or above it) to show its help.
    ::SetCapture(m_hWnd);
    ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(32651)));
    MSG msg;
    bool released = false;
    while (!released) {
        BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            ::PostQuitMessage(int(msg.wParam)); // the application's loop still has to end
            break;
        }
        // The release is not dispatched, so no window receives it as the end of a click.
        if (msg.message == WM_LBUTTONUP) {
            released = true;
            break;
        }
        // Escape leaves with released still false, so the capture ends and no dialog is asked for
        // help.
        if (msg.message == WM_KEYDOWN && msg.wParam == WPARAM(VK_ESCAPE))
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    ::ReleaseCapture();
    if (!released)
        return;
    POINT point;
    ::GetCursorPos(&point);
    for (HWND at = ::WindowFromPoint(point); at; at = ::GetParent(at)) {
        char className[64] = {};
        ::GetClassName(at, className, sizeof className);
        // This is the system's class name for dialogs. The search climbs from the control under
        // the cursor through its parents and stops at the first match.
        if (std::strcmp(className, "#32770") == 0) {
            ::SendMessage(at, WM_USER + 1000, 9, 0);
            break;
        }
    }
}

void CMainFrame::ForcedUpgrade()
{
    // Without a display the default box answers Cancel for this button set, so no upgrade starts
    // there.
    int answer = host::hostServices().messageBox(
        m_hWnd, "即将开始强制升级，点击确定将强制升级程序。", "提示", host::HOST_MB_OKCANCEL);
    if (answer != host::HOST_IDOK)
        return;
    // The file is removed before the start, so that Updater does not begin with the old one in
    // place.
    IFilePath::instance()->RemoveFile(installFolder() + "/system/kwoconfig/update.xml");
    host::hostServices().startProgram(installFolder() + "/bin/Updater", "-mod fromquorvin");
}

int CMainFrame::IsFullScreen() { return CallOnUi<int>([&] { return m_fullScreen; }); }

int CMainFrame::ToggleFullScreen()
{
    return CallOnUi<int>([&] {
        auto cover = [this](const RECT& rect) {
            ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, SWP_SHOWWINDOW);
        };
        if (!m_fullScreen) {
            // The flag is set before the window changes, because OnSize reads it; with 0 there, it
            // would pull the window back to the work area.
            m_fullScreen = 1;
            if (!::IsZoomed(m_hWnd)) {
                // Remembers how to come back: a window that was not maximised is restored at the
                // end, one that was returns to the work area.
                m_maximisedBeforeFullScreen = 0;
                ::PostMessage(m_hWnd, WM_SYSCOMMAND, kScMaximize, 0);
            } else {
                m_maximisedBeforeFullScreen = 1;
                cover(MonitorWindowRect(true));
            }
        } else {
            // Cleared before the window changes, so OnSize fits a maximised window to the work
            // area again.
            m_fullScreen = 0;
            if (!m_maximisedBeforeFullScreen)
                ::PostMessage(m_hWnd, WM_SYSCOMMAND, kScRestore, 0);
            else
                cover(MonitorWindowRect(false));
        }
        return 0;
    });
}

HWND CMainFrame::GetHwnd() { return m_hWnd; }

static int mainIconId(int edition)
{
    // Edition 5 gives 129, 7 gives 131 and 9 gives 133; 4 and 10 give 128.
    return edition >= 5 && edition <= 9 ? 129 + (edition - 5) : 128;
}

HICON CMainFrame::LoadMainIcon()
{
    // The program icon of the edition: skin/icon/<id>.png, 128, or 129 to 133 for the
    // editions 5 to 9. Loaded once per id; the frame keeps it for its life.
    const int id = mainIconId(IVersionDefine::instance()->GetEdition());
    // This method does not switch to the UI thread, so the lock keeps the id and the handle
    // consistent between callers.
    std::lock_guard<std::mutex> lock(m_iconMutex);
    if (id != m_mainIconId || !m_mainIcon) {
        const std::string path = installFolder() + "/skin/icon/" + std::to_string(id) + ".png";
        HICON icon = HICON(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
        // A failed read returns the icon loaded before, or null if there is none. The stored id
        // stays as it was, so the next call tries the file again.
        if (!icon) {
            host::hostLog(host::LOG_LEVEL_ERROR, "LoadMainIcon", "程序图标无法读取: " + path);
            return m_mainIcon;
        }
        if (m_mainIcon)
            DestroyIcon(m_mainIcon);
        // The old icon is given up only once the new one is loaded. Callers get a handle that the
        // frame owns and must not destroy it.
        m_mainIcon = icon;
        m_mainIconId = id;
    }
    return m_mainIcon;
}

void CMainFrame::GoHome()
{
    RunOnUi([this] {
        // Only version kind 1 sends the notice, and it goes out without a toolbar_option
        // parameter.
        if (host::hostServices().versionKind() == 1)
            SendToolbarLinkage("home", "", false);
    }, false);
}

std::string CMainFrame::GetProductName()
{
    return CallOnUi<std::string>([&] { return m_title; });
}

int CMainFrame::AddFollowerWindow(HWND window)
{
    return CallOnUi<int>([&] {
        // Duplicates are not filtered: a window added twice needs two removals, since
        // RemoveFollowerWindow erases just the first match. Only the handle is stored, so a
        // follower should be removed before it is destroyed.
        m_followers.push_back(window);
        return 0;
    });
}

int CMainFrame::RemoveFollowerWindow(HWND window)
{
    return CallOnUi<int>([&] {
        auto at = std::find(m_followers.begin(), m_followers.end(), window);
        if (at == m_followers.end())
            return 0;
        m_followers.erase(at);
        return 1;
    });
}

int CMainFrame::IsStartupDone() { return CallOnUi<int>([&] { return m_startupDone; }); }

int CMainFrame::AddClockListener(IClockListener* listener, int value)
{
    return CallOnUi<int>([&] {
        if (!listener)
            return 0;
        // Adding a listener again answers 1 but keeps the value from the first time; to change it,
        // remove the listener first.
        for (auto& entry : m_clockListeners)
            if (entry.first == listener)
                return 1;
        m_clockListeners.emplace_back(listener, value);
        return 1;
    });
}

void CMainFrame::RemoveClockListener(IClockListener* listener)
{
    // Waits, so that no tick reaches the listener once this returns.
    RunOnUi([&] {
        m_clockListeners.erase(std::remove_if(m_clockListeners.begin(), m_clockListeners.end(),
                                              [&](const auto& entry) { return entry.first == listener; }),
                               m_clockListeners.end());
    }, true);
}

int CMainFrame::AddTimeOfDayTimer(ITimerSink* sink, int hour, int minute, int second)
{
    return CallOnUi<int>([&] { return m_timerTable.AddClockTimer(sink, hour, minute, second); });
}

int CMainFrame::AddIntervalTimer(ITimerSink* sink, int periodMs)
{
    return CallOnUi<int>([&] { return m_timerTable.AddIntervalTimer(sink, periodMs); });
}

bool CMainFrame::RemoveTimer(int id)
{
    return CallOnUi<bool>([&] { return m_timerTable.RemoveTimer(id); });
}

bool CMainFrame::GoBack() { return false; }
void CMainFrame::Restart(int) {}

void CMainFrame::SetF10Target(std::string code, int market, std::string extra)
{
    RunOnUi([this, code, market, extra] {
        m_f10Code = code;
        m_f10Market = market;
        m_f10Extra = extra;
    }, false);
}

int CMainFrame::IsF10WindowVisible() { return 0; }

void CMainFrame::SetCurrentTabCaption(std::string caption)
{
    RunOnUi([this, caption] { m_tabCaption = caption; }, false);
}

std::string CMainFrame::GetCurrentTabCaption()
{
    return CallOnUi<std::string>([&] { return m_tabCaption; });
}

void CMainFrame::SetCurrentMenuCaption(std::string caption)
{
    RunOnUi([this, caption] { m_menuCaption = caption; }, false);
}

std::string CMainFrame::GetCurrentMenuCaption()
{
    return CallOnUi<std::string>([&] { return m_menuCaption; });
}

void CMainFrame::SetTopBarShown(int shown) { RunOnUi([this, shown] { m_topBarShown = shown; }, false); }
int CMainFrame::IsTopBarShown() { return CallOnUi<int>([&] { return m_topBarShown; }); }
void CMainFrame::SetBottomBarShown(int shown) { RunOnUi([this, shown] { m_bottomBarShown = shown; }, false); }
int CMainFrame::IsBottomBarShown() { return CallOnUi<int>([&] { return m_bottomBarShown; }); }

int CMainFrame::CreateFiveQuoteWindow()
{
    return CallOnUi<int>([&] {
        return CreateFiveQuotePanel();
    });
}

// Has to run on the UI thread, since a window belongs to the thread that creates it;
// CreateFiveQuoteWindow sees to that. An existing panel counts as success.
int CMainFrame::CreateFiveQuotePanel()
{
    if (m_fiveQuoteWindow)
        return 1;
    // The panel stays local until its window exists, so a failure leaves the members untouched and
    // a later call can try again.
    auto panel = std::make_unique<CDlgNewFiveQuote>(this);
    if (!panel->CreatePanel(this)) {
        host::hostLog(host::LOG_LEVEL_ERROR, "CMainFrame", "CDlgNewFiveQuote: 创建失败");
        return 0;
    }
    m_fiveQuote = std::move(panel);
    m_fiveQuoteWindow = m_fiveQuote->m_hWnd;
    return 1;
}

void CMainFrame::SetFiveQuoteSize(int width, int height)
{
    RunOnUi([this, width, height] {
        // Without a window the size is dropped, not kept for later, so the panel has to be created
        // first. The position below behaves likewise.
        if (m_fiveQuoteWindow)
            ::SetWindowPos(m_fiveQuoteWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }, false);
}

void CMainFrame::SetFiveQuotePos(int x, int y)
{
    RunOnUi([this, x, y] {
        if (m_fiveQuoteWindow)
            ::SetWindowPos(m_fiveQuoteWindow, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }, false);
}

void CMainFrame::SetCurrentBusinessWindow(std::string name)
{
    // Only notes the name; the panel does not change until ShowFiveQuoteForCurrent is called.
    RunOnUi([this, name] { m_currentBusinessWindow = name; }, false);
}

void CMainFrame::SetFiveQuoteForBusinessWindow(std::string name, int flag)
{
    RunOnUi([this, name, flag] {
        int index = fiveQuoteIndex(name);
        if (index >= 0)
            m_fiveQuoteFlags[index] = flag;
    }, false);
}

int CMainFrame::FiveQuoteFlag(const std::string& name) const
{
    int index = fiveQuoteIndex(name);
    // -1 separates an unknown name from a stored flag of 0.
    return index < 0 ? -1 : m_fiveQuoteFlags[index];
}

void CMainFrame::ShowFiveQuoteForCurrent()
{
    RunOnUi([this] {
        int index = fiveQuoteIndex(m_currentBusinessWindow);
        // Only a flag of exactly 1 shows the panel, and the current name must be one of the five
        // known ones. Once the user has closed it, this call no longer brings it back.
        if (m_fiveQuoteWindow && !m_fiveQuoteClosedByUser && index >= 0 && m_fiveQuoteFlags[index] == 1)
            ::ShowWindow(m_fiveQuoteWindow, SW_SHOWNORMAL);
    }, false);
}

void CMainFrame::HideFiveQuote()
{
    RunOnUi([this] {
        // Unlike CloseFiveQuoteByUser this leaves no mark, so ShowFiveQuoteForCurrent can show the
        // panel again.
        if (m_fiveQuoteWindow)
            ::ShowWindow(m_fiveQuoteWindow, SW_HIDE);
    }, false);
}

void CMainFrame::CloseFiveQuoteByUser()
{
    RunOnUi([this] {
        if (!m_fiveQuoteWindow)
            return;
        m_fiveQuoteClosedByUser = true;
        ::ShowWindow(m_fiveQuoteWindow, SW_HIDE);
    }, false);
}

void CMainFrame::SetFiveQuoteValue(int referencePriceThousandths)
{
    RunOnUi([this, referencePriceThousandths] {
        // The value is lost when the panel or its page is missing, so callers must send it again
        // after the panel was created.
        if (m_fiveQuote && m_fiveQuote->QuotePage())
            m_fiveQuote->QuotePage()->SetReferencePrice(referencePriceThousandths);
    }, false);
}

void CMainFrame::SetFiveQuoteField(int fieldId, std::string text)
{
    RunOnUi([this, fieldId, text] {
        if (m_fiveQuote && m_fiveQuote->QuotePage())
            m_fiveQuote->QuotePage()->SetQuoteField(fieldId, text);
    }, false);
}

int CMainFrame::ShowGuideImages(const std::vector<std::string>& pictures)
{
    return CallOnUi<int>([&] {
        if (!m_guide) {
            MissingWindow("CGuideDlg");
            return 0;
        }
        // Over the frame's own window rectangle, filled while hidden.
        RECT frame;
        ::GetWindowRect(m_hWnd, &frame);
        ::SetWindowPos(m_guide->m_hWnd, nullptr, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        // Old pages go first, so a repeated call replaces the pictures. An empty list still shows
        // the guide and answers 1.
        m_guide->ClearPages();
        for (const std::string& picture : pictures)
            m_guide->AddPage(picture);
        ::ShowWindow(m_guide->m_hWnd, SW_SHOW);
        return 1;
    });
}

int CMainFrame::OpenPanel(const std::string& name, int viewId)
{
    // The outcome of opening is discarded; the caller gets 9999 in every case.
    CallOnUi<int>([&] { return OpenPanel(name, "public_owner", viewId, 1); });
    return 9999;
}

int CMainFrame::RemovePanel(int) { return 1; }

// CMainFrame: the one top-level window of the main program. It owns the panel host windows,
// runs the frame's clock and timers, forwards frame events to the plug-in manager and offers
// IMainWnd and IDockablePaneMng to every plug-in.
//
// Panels open inline, docked or as pop-ups; the frame also keeps the five-quote panel and the
// guide window, and runs the about box and the GIF player.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FrameTimerTable.h"
#include "PanelInfo.h"
#include "host/IMainWnd.h"
#include "platform/afxframe.h"
#include "platform/wintypes.h"

class TiXmlDocument;
class CQuorvinView;

// Frame-private window messages.
constexpr UINT WM_FRAME_INLINE_CLOSING = 0x0400 + 1;  // 1025: wParam the closing host window
constexpr UINT WM_FRAME_CLOSE_NO_ASK = 0x0400 + 2;    // 1026
constexpr UINT WM_FRAME_CALL = 0x8000 + 0x200;        // a call handed over from another thread

// The MDI client of the frame, drawn by the frame while it holds no panels.
class CFrameClientArea : public CWnd {
public:
    std::function<void(CDC&, const CRect&)> paint;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
};

class CDlgNewFiveQuote;
class CGuideDlg;

class CMainFrame : public CMDIFrameWndEx, public IMainWnd, public IDockablePaneMng {
public:
    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The parsed sysconfig.xml (not owned), read while the frame is created.
    void SetSystemConfigDocument(TiXmlDocument* document) { m_systemConfig = document; }
    // Creation (hidden).
    BOOL LoadFrame(UINT resourceId, DWORD style = 0xCF8000, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    HWND Hwnd() const { return m_hWnd; }

    // Start-up operations of the host.
    void AfterStartup();
    void SetShowCommand(int showCommand) { m_showCommand = showCommand; }
    int ShowCommand() const { return m_showCommand; }
    void FinishFirstShow();
    void ShowWithGuide();
    void PlayGifGuide();
    int OpenPanel(const std::string& name, const std::string& owner, int viewId, int flag);

    // Panels (inline pages, pop-up windows, docking panes) by name.
    CPanelInfoManager& PanelInfo() { return m_panelInfo; }
    void LoadPanelDescriptions();
    CQuorvinView* CreateInlineWindow(PanelLocation* panel, CQuorvinView* view, int activate);
    CQuorvinView* CreatePopupWindow(PanelLocation* panel, CQuorvinView* view, int show);
    CQuorvinView* CreateDockingWindow(PanelLocation* panel, CQuorvinView* view, int show);
    virtual bool OnBeforeOpenPanel(PanelLocation* panel, std::string& name);
    int ClosePanelWindow(HWND host, const std::string& key);
    int GetPanelLocation(const std::string& name);
    int HidePanel(const std::string& name, const std::string& owner, int viewId);
    int MaximizePanel(const std::string& name, const std::string& owner);
    int RestorePanel(const std::string& name, const std::string& owner);
    int FloatPanel(const std::string& name, const std::string& owner);
    int RenameInlinePanel(const std::string& oldKey, const std::string& newKey);
    HWND FindPanelWindow(const std::string& key) const;
    bool HasPanel(const std::string& key) const;
    CQuorvinView* PanelView(const std::string& key) const;
    const std::vector<std::string>& InlinePanels() const { return m_inlinePanels; }

    // The frame's own virtual operation: sends linkage 10003 for the security.
    virtual void SwitchActiveQuote(const std::string& code, WORD marketType);

    // The application's pre-translation reaches this: a WM_SYSKEYUP of Alt or F10 is swallowed.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Panel windows in the hot key manager's search order (inline, docking, pop-up).
    std::vector<HWND> PanelWindows() const;

    // Lines the frame shows while it holds no panels (the data centre's connections).
    void SetStatusProvider(std::function<std::vector<std::string>()> provider)
    {
        m_statusProvider = std::move(provider);
    }

    int MinTrackWidth() const { return m_minTrackWidth; }
    int MinTrackHeight() const { return m_minTrackHeight; }
    const std::vector<HWND>& Followers() const { return m_followers; }
    bool ForcedRestartArmed() const { return m_forcedRestartArmed; }
    // The forced-restart notice of the HTTP client (code -2 with a text); acts once.
    void OnHttpNotice(int code, const std::string& text);

    // ---- IMainWnd ----
    int ShowPanel(std::string name, int type, std::string owner) override;
    int ClosePanel(std::string name, std::string owner) override;
    int IsPanelInDocumentArea(std::string name, std::string owner) override;
    int IsPanelVisible(std::string name, std::string owner) override;
    int IsPanelActive(std::string name, std::string owner) override;
    int IsPanelOpen(std::string name, std::string owner) override;
    int IsPanelPopup(std::string name, std::string owner) override;
    int AddLinkageListener(int msgId, IBizWindow* listener) override;
    int RemoveLinkageListener(int msgId, IBizWindow* listener) override;
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post) override;
    int ExecuteCommand(const std::string& moduleId, const std::string& command,
                       const std::string& param) override;
    int IsFullScreen() override;
    int ToggleFullScreen() override;
    HWND GetHwnd() override;
    HICON LoadMainIcon() override;
    // The shared interface font made anew (after WM_SETTINGCHANGE).
    void RecreateInterfaceFont();
    void GoHome() override;
    std::string GetProductName() override;
    int AddFollowerWindow(HWND window) override;
    int RemoveFollowerWindow(HWND window) override;
    int IsStartupDone() override;
    int AddClockListener(IClockListener* listener, int value) override;
    void RemoveClockListener(IClockListener* listener) override;
    int AddTimeOfDayTimer(ITimerSink* sink, int hour, int minute, int second) override;
    int AddIntervalTimer(ITimerSink* sink, int periodMs) override;
    bool RemoveTimer(int id) override;
    bool GoBack() override;
    void Restart(int argument) override;
    void SetF10Target(std::string code, int market, std::string extra) override;
    int IsF10WindowVisible() override;
    void SetCurrentTabCaption(std::string caption) override;
    std::string GetCurrentTabCaption() override;
    void SetCurrentMenuCaption(std::string caption) override;
    std::string GetCurrentMenuCaption() override;
    void SetTopBarShown(int shown) override;
    int IsTopBarShown() override;
    void SetBottomBarShown(int shown) override;
    int IsBottomBarShown() override;
    int CreateFiveQuoteWindow() override;
    CDlgNewFiveQuote* FiveQuotePanel() const { return m_fiveQuote.get(); }
    CGuideDlg* GuideWindow() const { return m_guide.get(); }
    void SetFiveQuoteSize(int width, int height) override;
    void SetFiveQuotePos(int x, int y) override;
    void SetCurrentBusinessWindow(std::string name) override;
    void SetFiveQuoteForBusinessWindow(std::string name, int flag) override;
    void ShowFiveQuoteForCurrent() override;
    void HideFiveQuote() override;
    void CloseFiveQuoteByUser() override;
    void SetFiveQuoteValue(int referencePriceThousandths) override;
    void SetFiveQuoteField(int fieldId, std::string text) override;
    int ShowGuideImages(const std::vector<std::string>& pictures) override;

    // ---- IDockablePaneMng ----
    int OpenPanel(const std::string& name, int viewId) override;
    int RemovePanel(int argument) override;

    // Read-back for tests and the demo.
    const std::string& F10Code() const { return m_f10Code; }
    int F10Market() const { return m_f10Market; }
    const std::string& F10UrlFormat() const { return m_f10UrlFormat; }
    const std::string& CurrentBusinessWindow() const { return m_currentBusinessWindow; }
    int FiveQuoteFlag(const std::string& name) const;
    bool FiveQuoteClosedByUser() const { return m_fiveQuoteClosedByUser; }
    bool CloseWithoutAsking() const { return m_closeWithoutAsking; }

    static UINT customNotifyMessage();

    // Framework operations.
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT create) override;
    int CreateFiveQuotePanel();
    void OnDestroy() override;
    void OnClose() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT kind, int width, int height) override;
    void OnSysCommand(UINT command, LPARAM lParam) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data) override;
    // The application host owns the frame object.
    void PostNcDestroy() override {}

    // The monitor's work area (or the whole monitor) grown by the frame's borders.
    RECT MonitorWindowRect(bool wholeMonitor) const;

private:
    void PaintClientArea(CDC& dc, const CRect& client);
    bool ExitQuestion();
    void ForcedUpgrade();
    void ContextHelp();
    void UserLogOpen(const char* type);
    void SendToolbarLinkage(const std::string& id, const std::string& option, bool withOption = true);
    bool OnUiThread() const;
    // The frame was destroyed and the calling thread is not the UI thread.
    bool FrameGone() const;
    // Runs fn on the UI thread: sent (waits) when `wait`, else posted.
    void RunOnUi(std::function<void()> fn, bool wait);
    template <class R, class F> R CallOnUi(F fn);
    void MissingWindow(const char* what) const;
    int GetPanelLocationOf(const std::string& key) const;
    void PanelNotFound(const std::string& name);
    void ActivateInlineHead(const std::string& except);
    void MoveToFront(const std::string& key, bool shown);
    // Tells an inline panel's layout that it is shown (1) or hidden (2) in the document area.
    void NotifyInlineShown(const std::string& key, bool shown);
    CQuorvinView* Rehost(PanelLocation* panel, int toKind, bool visible);
    int MaximizeOrRestore(const std::string& name, const std::string& owner, bool maximize);
    CPanelInfoManager m_panelInfo;

    DWORD m_uiThread = 0;
    std::atomic<HWND> m_ownHandle{nullptr}; // the frame's handle as made, read by other threads
    CFrameClientArea m_clientArea;
    TiXmlDocument* m_systemConfig = nullptr;
    std::map<std::string, HWND> m_dockingWindows;
    std::map<std::string, HWND> m_inlineWindows;
    std::map<std::string, HWND> m_popupWindows;
    int m_nextDockingId = 1000;
    int m_nextFixedDockingId = 999;
    int m_dockingIdLimit = 10000;
    int m_minTrackWidth = 0;
    int m_minTrackHeight = 0;
    int m_fullScreen = 0;
    int m_maximisedBeforeFullScreen = 0;
    RECT m_restoreRect {};
    std::string m_title;
    HICON m_mainIcon = nullptr;   // the program icon of the running edition, loaded once
    int m_mainIconId = 0;
    std::mutex m_iconMutex;
    std::vector<std::string> m_inlinePanels;
    bool m_pageUnderSite = false; // the page the site browser put away, shown again as it goes
    std::vector<HWND> m_followers;
    int m_startupDone = 0;
    std::vector<std::pair<IClockListener*, int>> m_clockListeners;
    CFrameTimerTable m_timerTable;
    int m_showCommand = 3;
    std::string m_f10Code;
    int m_f10Market = 0;
    std::string m_f10Extra;
    int m_f10Top = 31;
    int m_f10Left = 24;
    int m_topBarShown = 1;
    int m_bottomBarShown = 1;
    std::string m_f10UrlFormat;
    std::string m_menuCaption;
    std::string m_tabCaption;
    int m_fiveQuoteFlags[5] = {1, 1, 1, 1, 1};
    std::string m_currentBusinessWindow = "FenShiChart";
    bool m_fiveQuoteClosedByUser = false;
    HWND m_fiveQuoteWindow = nullptr;
    std::unique_ptr<CDlgNewFiveQuote> m_fiveQuote;
    std::unique_ptr<CGuideDlg> m_guide;
    bool m_closeWithoutAsking = false;
    std::atomic<bool> m_forcedRestartArmed{false};
    std::string m_forcedRestartText;
    time_t m_firstTick = 0;
    bool m_clockStarted = false;
    std::function<std::vector<std::string>()> m_statusProvider;
};

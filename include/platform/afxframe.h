// Frames of the class library: frame windows with their active view and bar layout, the
// (extended) MDI frame and child, views and the double-buffer DC, docking panes with their
// manager (sides, tab groups, floating mini frames, auto-hide strips, smart docking), the
// one-note tab control, the static splitter, tool bars with a combo-box button, the visual
// manager with its drawing hooks and the shared interface data. Target PlatformFrames, on
// the class library core (afxwin.h). Texts are GBK std::string.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afxwin.h"
#include "platform/winmonitor.h"

class CView;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;
class CMDIFrameWndEx;
class CMDIChildWndEx;
class CBasePane;
class CDockablePane;
class CTabbedPane;
class CPaneFrameWnd;
class CDockingManager;
class CMFCBaseTabCtrl;
class CMFCTabCtrl;
class CMFCToolBar;
class CMFCToolBarButton;
class CMFCToolBarMenuButton;
class CMFCPopupMenu;
class CMFCMenuBar;
class CMFCPopupMenuBar;
class CSplitterWnd;
class CDocument;

// Ids of the frame's own child windows.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_MDICLIENT = 0xE900 - 1;

// The registered message a tab control sends its parent when the active tab changed:
// wParam the new tab index, lParam the tab control (CMFCTabCtrl*).
UINT afxChangeActiveTabMessage();
#define AFX_WM_CHANGE_ACTIVE_TAB (afxChangeActiveTabMessage())

// Alignment and border styles of bars and panes (low word of their window style).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_GRIPPER = 0x00400000;

// Control-bar styles of panes.
constexpr DWORD AFX_CBRS_FLOAT = 0x1;
constexpr DWORD AFX_CBRS_AUTOHIDE = 0x2;
constexpr DWORD AFX_CBRS_RESIZE = 0x4;
constexpr DWORD AFX_CBRS_CLOSE = 0x8;
constexpr DWORD AFX_DEFAULT_DOCKING_PANE_STYLE =
    AFX_CBRS_FLOAT | AFX_CBRS_AUTOHIDE | AFX_CBRS_RESIZE | AFX_CBRS_CLOSE;
constexpr DWORD AFX_CBRS_REGULAR_TABS = 0x20;
constexpr DWORD AFX_CBRS_OUTLOOK_TABS = 0x40;

// Docking modes of the manager.
enum AFX_DOCK_TYPE { DT_UNDEFINED = 0, DT_IMMEDIATE = 1, DT_STANDARD = 2, DT_SMART = 0x80 };
// How a pane came to be docked.
enum AFX_DOCK_METHOD { DM_UNKNOWN, DM_MOUSE, DM_DBL_CLICK, DM_SHOW, DM_RECT, DM_STANDARD };

// What a frame is created with: the view class to make, and the document and frame it
// belongs to (the layout code passes none).
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    void* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// A document: only as far as views name one.
class CDocument : public CCmdTarget {
public:
    std::string m_strTitle;
};

// The wait cursor for the life of the object (the previous cursor comes back).
class CWaitCursor {
public:
    CWaitCursor() : m_previous(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { ::SetCursor(m_previous); }
    void Restore() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

// Double buffering: drawing goes to a memory DC the size of the window's client area (or a
// given rectangle); the destructor copies it to the target DC.
class CMemDC {
public:
    CMemDC(CDC& dc, CWnd* window);
    CMemDC(CDC& dc, const CRect& rect);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;
    CDC& GetDC() { return m_bMemDC ? m_dcMem : m_dc; }
    BOOL IsMemDC() const { return m_bMemDC; }
    BOOL IsVistaDC() const { return FALSE; }

private:
    CDC& m_dc;
    CDC m_dcMem;
    CBitmap m_bmp;
    HGDIOBJ m_oldBitmap = nullptr;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
};

// Views: client windows of a frame, created by run-time class.
class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr) override;
    virtual void OnDraw(CDC* dc);
    virtual void OnInitialUpdate();
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame);
    CFrameWnd* GetParentFrame() const;
    CDocument* GetDocument() const { return m_pDocument; }
    void OnPaint() override;
    void PostNcDestroy() override; // a view deletes itself
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    // WM_MOUSEACTIVATE: after the parents' answer, the view becomes its frame's active view.
    virtual int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);

protected:
    CDocument* m_pDocument = nullptr;
};

// The frame: lays out its bars (tool bars, docking panes) along its edges and gives the rest
// to the pane window with id AFX_IDW_PANE_FIRST (a view or a splitter, or the MDI client).
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;
    // Creates the frame (the resource id names its title text and icon, unused here).
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = CRect(0, 0, 0, 0), CWnd* parent = nullptr,
                        LPCSTR menuName = nullptr, DWORD exStyle = 0,
                        CCreateContext* context = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    virtual CView* GetActiveView() const;
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual void RecalcLayout(BOOL notify = TRUE);
    // Lays out the bars in `client` (client coordinates) and shrinks it to what is left.
    virtual void RepositionBars(CRect& client);
    virtual void ActivateFrame(int showCommand = -1);
    virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    virtual void OnUpdateFrameMenu(HMENU menuAlt);
    CFrameWnd* GetParentFrame() const;
    BOOL IsFrameWnd() const { return TRUE; }
    void EnableDocking(DWORD alignment);
    // Bars that take a side of the frame (tool bars): docked in the order given.
    void AddControlBar(CWnd* bar, DWORD alignment);
    void RemoveControlBar(CWnd* bar);

    int OnCreate(LPCREATESTRUCT create) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnSetFocus(CWnd* oldWnd) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override; // a frame deletes itself
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp = 0;
    DWORD m_dwDockStyle = 0;
    BOOL m_bAutoMenuEnable = TRUE;
    // Set by the frame itself to lock layout while it is rearranged.
    BOOL m_bInRecalcLayout = FALSE;
    std::string m_strTitle;

protected:
    CView* m_pViewActive = nullptr;
    CCreateContext* m_pCreatingContext = nullptr;
    struct Bar {
        HWND window;
        DWORD alignment;
    };
    std::vector<Bar> m_bars;
};

// The MDI frame: its client area holds the MDI client window, whose children are the MDI
// child frames. Children are shown maximised (no caption) or restored; one is active. While the
// active child is maximised, a frame with a menu bar has the child's icon (HBMMENU_SYSTEM, a
// pop-up of the child's window menu, item data the child) at the bar's left and its minimise,
// restore and close buttons (HBMMENU_MBAR_*, right-justified) at its right.
class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;
    virtual BOOL CreateClient(LPCREATESTRUCT create, CMenu* windowMenu);
    void RecalcLayout(BOOL notify = TRUE) override;
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);
    // WM_COMMAND with a system command id (0xF000 on) goes to the active child as WM_SYSCOMMAND.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    HWND m_hWndMDIClient = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_CHILD | WS_VISIBLE |
                                                                  WS_OVERLAPPEDWINDOW,
                const RECT& rect = CRect(0, 0, 0, 0), CMDIFrameWnd* parent = nullptr,
                CCreateContext* context = nullptr);
    BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent,
                   CCreateContext* context = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void MDIDestroy();
    void ActivateFrame(int showCommand = -1) override;
    void OnUpdateFrameMenu(HMENU menuAlt) override;
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL IsMaximized() const;
};

// Pane divider width of the docking layout (pixels between a docked pane and its neighbour).
struct CPaneDivider {
    static int m_nDefaultWidth;
};

// A pane of the frame (tool bars, docking panes).
class CBasePane : public CWnd {
    DECLARE_DYNAMIC(CBasePane)
public:
    virtual BOOL IsDocked() const;
    virtual BOOL IsFloating() const { return m_pMiniFrame != nullptr; }
    virtual BOOL IsTabbed() const { return m_pTabbedPane != nullptr; }
    virtual BOOL IsAutoHideMode() const { return m_bAutoHide; }
    virtual BOOL IsMDITabbed() const { return m_pMDIChild != nullptr; }
    virtual BOOL CanBeResized() const { return (m_dwControlBarStyle & AFX_CBRS_RESIZE) != 0; }
    virtual BOOL CanFloat() const { return (m_dwControlBarStyle & AFX_CBRS_FLOAT) != 0; }
    virtual BOOL CanBeClosed() const { return (m_dwControlBarStyle & AFX_CBRS_CLOSE) != 0; }
    virtual BOOL CanAutoHide() const { return (m_dwControlBarStyle & AFX_CBRS_AUTOHIDE) != 0; }
    DWORD GetCurrentAlignment() const { return m_dwAlignment; }
    DWORD GetEnabledAlignment() const { return m_dwEnabledAlignment; }
    void EnableDocking(DWORD alignment) { m_dwEnabledAlignment = alignment & CBRS_ALIGN_ANY; }
    DWORD GetControlBarStyle() const { return m_dwControlBarStyle; }
    void SetControlBarStyle(DWORD style) { m_dwControlBarStyle = style; }
    DWORD GetPaneStyle() const { return m_dwPaneStyle; }
    void SetPaneStyle(DWORD style) { m_dwPaneStyle = style; }
    virtual void ShowPane(BOOL show, BOOL delay, BOOL activate);
    CFrameWnd* GetDockSiteFrameWnd() const { return m_pDockSite; }
    CTabbedPane* GetParentTabbedPane() const { return m_pTabbedPane; }
    CPaneFrameWnd* GetParentMiniFrame() const { return m_pMiniFrame; }

    // Internal state kept by the docking manager.
    CFrameWnd* m_pDockSite = nullptr;
    DWORD m_dwAlignment = 0;
    DWORD m_dwEnabledAlignment = 0;
    DWORD m_dwControlBarStyle = 0;
    DWORD m_dwPaneStyle = 0;
    CTabbedPane* m_pTabbedPane = nullptr;
    CPaneFrameWnd* m_pMiniFrame = nullptr;
    CMDIChildWndEx* m_pMDIChild = nullptr;
    BOOL m_bAutoHide = FALSE;
    CRect m_rectDocked;   // last docked rectangle (frame client coordinates)
    CRect m_rectFloating; // last floating rectangle (screen)
};

// A docking pane: a caption (gripper) over its client, dockable on the sides the frame and
// the pane allow, floating in a mini frame, a tab of a tabbed pane, auto-hidden or shown as a
// tabbed document of the MDI frame.
class CDockablePane : public CBasePane {
    DECLARE_DYNCREATE(CDockablePane)
public:
    CDockablePane();
    ~CDockablePane() override;
    virtual BOOL Create(LPCSTR caption, CWnd* parent, const RECT& rect, BOOL hasGripper, UINT id,
                        DWORD style, DWORD tabbedStyle = AFX_CBRS_REGULAR_TABS,
                        DWORD controlBarStyle = AFX_DEFAULT_DOCKING_PANE_STYLE,
                        CCreateContext* context = nullptr);
    virtual BOOL DockToFrameWindow(DWORD alignment, LPCRECT rect = nullptr,
                                   DWORD dockFlags = 0, CBasePane* relative = nullptr,
                                   int relativeIndex = -1, BOOL outer = FALSE);
    virtual BOOL FloatPane(CRect rect, AFX_DOCK_METHOD method = DM_UNKNOWN, bool show = true);
    // Docks beside `target` (a docked pane): above or below a pane of a left or right band
    // (left or right of one in a top or bottom band) it shares the target's band, `rect`
    // giving its length along the band; towards the frame's edge or away from it, it gets a
    // band of its own just outside or inside the target's.
    virtual BOOL DockToWindow(CDockablePane* target, DWORD alignment, LPCRECT rect = nullptr);
    // Becomes a tab of `target` (making a tabbed pane of it when it is a plain pane); answers
    // the pane the tab lives in.
    virtual CDockablePane* AttachToTabWnd(CDockablePane* target, AFX_DOCK_METHOD method,
                                          BOOL setActive = TRUE,
                                          CDockablePane** tabbedControlBar = nullptr);
    virtual CTabbedPane* CreateTabbedPane();
    virtual BOOL SetAutoHideMode(BOOL mode, DWORD alignment, void* autoHideBar = nullptr,
                                 BOOL useTimer = TRUE);
    virtual void ConvertToTabbedDocument(BOOL active = TRUE);
    virtual void EnableGripper(BOOL enable);
    BOOL HasGripper() const { return m_bHasGripper; }
    virtual int GetCaptionHeight() const;
    virtual void AdjustLayout();
    virtual void OnPressCloseButton();
    virtual void DrawCaption(CDC* dc, CRect caption);
    // The client area below the caption, in the pane's client coordinates.
    CRect GetContentRect() const;
    BOOL IsHideInAutoHideMode() const { return FALSE; }
    void UndockPane(BOOL delay = FALSE);
    BOOL IsVisible() const;

    int OnCreate(LPCREATESTRUCT create) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* window) override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    void OnClose() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::string m_strCaption;
    DWORD m_dwTabbedStyle = AFX_CBRS_REGULAR_TABS;
    BOOL m_bHasGripper = TRUE;
    BOOL m_bAutoDestroy = FALSE;

protected:
    // Dragging by the caption: moves the pane (floating) and, with smart docking, shows the
    // markers; the drop docks, attaches or floats.
    bool m_dragging = false;
    bool m_pressed = false;
    CPoint m_pressPoint;
};

// A pane whose content is a tab control of panes.
class CTabbedPane : public CDockablePane {
    DECLARE_DYNCREATE(CTabbedPane)
public:
    CTabbedPane();
    ~CTabbedPane() override;
    BOOL AddTab(CDockablePane* pane, BOOL visible = TRUE, BOOL setActive = TRUE);
    BOOL RemovePane(CDockablePane* pane);
    CMFCTabCtrl* GetTabWnd() const { return m_tabs.get(); }
    int GetTabsNum() const;
    CDockablePane* GetPane(int index) const;
    void AdjustLayout() override;
    int OnCreate(LPCREATESTRUCT create) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CMFCTabCtrl> m_tabs;
};

// A floating pane's window: a small top-level frame owned by the main frame.
class CPaneFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CPaneFrameWnd)
public:
    BOOL CreateFor(CBasePane* pane, CFrameWnd* owner, const CRect& rect);
    CBasePane* GetPane() const { return m_pPane; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void PostNcDestroy() override;

    CBasePane* m_pPane = nullptr;
    CFrameWnd* m_pOwnerFrame = nullptr;
};

// The smart-docking markers shown while a pane is dragged: four at the frame's edges and a
// five-place guide over the pane under the pointer.
// Left..Bottom are the frame's edge markers; GuideLeft..GuideBottom the guide's side markers,
// which dock the dragged pane beside the pane under the pointer, sharing its band.
enum class SmartDockPlace { None, Left, Top, Right, Bottom, Tab, GuideLeft, GuideTop, GuideRight,
                            GuideBottom };
class CSmartDockingManager {
public:
    void Start(CFrameWnd* frame);
    void Stop();
    // Moves the centre guide over `target` (or hides it) and highlights the marker under the
    // pointer; answers the place the pointer is on.
    SmartDockPlace OnMouseMove(CPoint screen, CDockablePane* target);
    SmartDockPlace GetHighlighted() const { return m_highlighted; }
    BOOL IsStarted() const { return m_started; }
    // Marker rectangles (screen), for drawing and tests: `central` asks for the guide's marker
    // of that direction (a Guide* place is always the guide's).
    CRect MarkerRect(SmartDockPlace place, bool central) const;
    std::vector<HWND> MarkerWindows() const;
    ~CSmartDockingManager() { Stop(); }

private:
    bool m_started = false;
    CFrameWnd* m_frame = nullptr;
    CRect m_frameRect;
    CRect m_targetRect;
    bool m_hasTarget = false;
    SmartDockPlace m_highlighted = SmartDockPlace::None;
    std::vector<HWND> m_markers; // left, top, right, bottom, centre, guide left..bottom
    void placeMarkers();
};

// The docking manager of a frame: which panes are docked on which side, in which order and
// size; it lays out the docking area of the frame's client and keeps the auto-hide strips.
class CDockingManager {
public:
    explicit CDockingManager(CFrameWnd* frame) : m_pParentWnd(frame) {}
    ~CDockingManager();
    void EnableDocking(DWORD alignment) { m_dwEnabledDockingAlignment |= alignment & CBRS_ALIGN_ANY; }
    DWORD GetEnabledDockingAlignment() const { return m_dwEnabledDockingAlignment; }
    static void SetDockingMode(AFX_DOCK_TYPE type);
    static AFX_DOCK_TYPE GetDockingMode();
    void EnableAutoHidePanes(DWORD alignment) { m_dwAutoHideAlignment = alignment; }
    BOOL AddPane(CBasePane* pane, BOOL tail = TRUE);
    // Docks the pane on `alignment` (its rectangle gives the size across the side; empty:
    // the pane's current size); a pane already placed is taken out of its old place first.
    void DockPane(CBasePane* pane, DWORD alignment, LPCRECT rect = nullptr);
    // Docks `pane` beside the docked `target` (see CDockablePane::DockToWindow).
    BOOL DockPaneBeside(CBasePane* pane, CBasePane* target, DWORD alignment, LPCRECT rect);
    void FloatPane(CBasePane* pane, const CRect& screenRect);
    void RemovePaneFromDockManager(CBasePane* pane, BOOL destroy = FALSE,
                                   BOOL adjustLayout = TRUE);
    void SetAutoHide(CBasePane* pane, BOOL autoHide, DWORD alignment);
    // Slides an auto-hidden pane out over the client area (show) or back in: a step of
    // 1/m_nSlideSteps of its size each m_nSlideDelay ms (a timer of the frame); 0 steps: at once.
    void ShowAutoHidePane(CBasePane* pane, BOOL show);
    // One step of every sliding pane; answers whether any is still moving.
    BOOL OnSlideStep();
    BOOL IsSliding() const;
    static int m_nSlideSteps;
    static int m_nSlideDelay;
    static constexpr UINT_PTR kSlideTimer = 0xEC10;
    void AdjustDockingLayout();
    // Lays the docking area out in `client` (frame client coordinates); leaves the rest.
    void LayoutIn(CRect& client);
    BOOL IsPaneDocked(const CBasePane* pane) const;
    std::vector<CBasePane*> GetPaneList() const;
    // Docked panes in docking order with their sides. Panes of one band share the strip
    // along their side (size across it from the band's first pane), each `length` long along
    // it (0: an equal share of what the others leave).
    struct Docked {
        CBasePane* pane;
        DWORD side;
        int size;
        int band = 0;
        int length = 0;
    };
    const std::vector<Docked>& DockedPanes() const { return m_docked; }
    // Auto-hidden panes of a side with the strip buttons (frame client coordinates).
    struct AutoHidden {
        CBasePane* pane;
        DWORD side;
        CRect button;
        BOOL slidOut = FALSE; // where the pane is going: out over the client, or back in
        int shown = 0;        // pixels of it out now; the slide moves this towards its end
    };
    const std::vector<AutoHidden>& AutoHiddenPanes() const { return m_autoHidden; }
    CRect AutoHideStrip(DWORD side) const;
    void DrawAutoHideStrips(CDC* dc);
    // A click on an auto-hide button (frame client coordinates): answers whether it was one.
    BOOL OnAutoHideButton(CPoint point);
    CFrameWnd* GetDockSiteFrameWnd() const { return m_pParentWnd; }
    CSmartDockingManager& SmartDocking() { return m_smart; }
    // The pane (docked or tabbed) under a screen point, for the smart-docking guide.
    CDockablePane* PaneAtPoint(CPoint screen, CBasePane* exclude) const;
    void ReplacePane(CBasePane* old, CBasePane* replacement);
    // The docked pane whose divider (the gap on its inner edge) holds a point of the frame's
    // client, -1 for none; only panes that can be resized count.
    int DividerAt(CPoint point) const;
    // Sets the size across its side of the docked pane at `index` (at least 10 pixels).
    void SetDockedSize(int index, int size);
    // Lock the layout while a group of changes is made.
    void LockUpdate(BOOL lock) { m_locked = lock; }

    static int m_nAutoHideStripSize;

private:
    CFrameWnd* m_pParentWnd;
    DWORD m_dwEnabledDockingAlignment = 0;
    DWORD m_dwAutoHideAlignment = 0;
    std::vector<CBasePane*> m_panes;
    std::vector<Docked> m_docked;
    int m_nextBand = 0;
    std::vector<AutoHidden> m_autoHidden;
    CSmartDockingManager m_smart;
    BOOL m_locked = FALSE;
    friend class CDockablePane;
};

// The extended MDI frame: a docking manager, panes as tabbed documents and the visual
// manager's customisation hooks.
class CMDIFrameWndEx : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWndEx)
public:
    CMDIFrameWndEx();
    ~CMDIFrameWndEx() override;
    BOOL EnableDocking(DWORD alignment);
    BOOL EnableAutoHidePanes(DWORD alignment);
    CDockingManager* GetDockingManager() { return &m_dockManager; }
    BOOL AddPane(CBasePane* pane, BOOL tail = TRUE) { return m_dockManager.AddPane(pane, tail); }
    void DockPane(CBasePane* pane, UINT dockBarId = 0, LPCRECT rect = nullptr);
    void ShowPane(CBasePane* pane, BOOL show, BOOL delay, BOOL activate);
    void RecalcLayout(BOOL notify = TRUE) override;
    void AdjustDockingLayout(void* hdwp = nullptr);
    // May a docking pane become an MDI tabbed document?
    virtual BOOL CanConvertControlBarToMDIChild() { return m_bCanConvertControlBarToMDIChild; }
    CMDIChildWndEx* ControlBarToTabbedDocument(CDockablePane* pane);
    BOOL TabbedDocumentToControlBar(CMDIChildWndEx* child);
    // The framework's customisation hooks, with their default answers.
    virtual BOOL OnShowPopupMenu(CMFCPopupMenu* menu) { (void)menu; return TRUE; }
    virtual BOOL OnShowCustomizePane(CMFCPopupMenu* menu, UINT toolBarId)
    {
        (void)menu, (void)toolBarId;
        return TRUE;
    }
    virtual BOOL OnMenuButtonToolHitTest(CMFCToolBarButton*, void*) { return FALSE; }
    virtual BOOL OnDrawMenuImage(CDC*, const CMFCToolBarMenuButton*, const CRect&) { return FALSE; }
    virtual BOOL OnTearOffMenu(CMFCPopupMenu*, CWnd*) { return TRUE; }
    virtual BOOL GetToolbarButtonToolTipText(CMFCToolBarButton*, std::string&) { return FALSE; }
    virtual BOOL OnCloseMiniFrame(CPaneFrameWnd*) { return TRUE; }
    virtual BOOL OnCloseDockingPane(CDockablePane*) { return TRUE; }
    // A tab strip over the MDI area with one tab per child (tabbed documents); a click on a
    // tab activates its child.
    void EnableMDITabs(BOOL enable = TRUE);
    CMFCTabCtrl* GetMDITabs() const { return m_wndMDITabs.get(); }
    // Brings the strip in line with the children (added, closed, renamed, activated).
    void UpdateMDITabs();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int OnCreate(LPCREATESTRUCT create) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* window) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    BOOL m_bCanConvertControlBarToMDIChild = FALSE;
    BOOL m_bMDITabs = FALSE;

protected:
    CDockingManager m_dockManager;
    std::unique_ptr<CMFCTabCtrl> m_wndMDITabs;
    bool m_updatingTabs = false;
    int m_resizing = -1;   // docked pane whose divider is being dragged
    CPoint m_resizeStart;
    int m_resizeStartSize = 0;
};

class CMDIChildWndEx : public CMDIChildWnd {
    DECLARE_DYNCREATE(CMDIChildWndEx)
public:
    // A docking pane shown as this tabbed document (null for an ordinary child).
    CDockablePane* GetTabbedPane() const { return m_pTabbedControlBar; }
    void OnSize(UINT type, int cx, int cy) override;
    CDockablePane* m_pTabbedControlBar = nullptr;
};

// Tab controls. The strip draws through the visual manager (OnEraseTabsArea, OnDrawTab).
class CMFCBaseTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CMFCBaseTabCtrl)
public:
    enum Location { LOCATION_BOTTOM = 0, LOCATION_TOP = 1 };
    virtual void AddTab(CWnd* window, LPCSTR label, UINT image = UINT(-1), BOOL detachable = TRUE);
    virtual void InsertTab(CWnd* window, LPCSTR label, int at, UINT image = UINT(-1),
                           BOOL detachable = TRUE);
    virtual BOOL RemoveTab(int index, BOOL recalcLayout = TRUE);
    void RemoveAllTabs();
    virtual BOOL SetActiveTab(int index);
    int GetActiveTab() const { return m_iActiveTab; }
    CWnd* GetActiveWnd() const;
    int GetTabsNum() const { return int(m_tabs.size()); }
    int GetVisibleTabsNum() const;
    CWnd* GetTabWnd(int index) const;
    int GetTabFromHwnd(HWND window) const;
    BOOL GetTabLabel(int index, std::string& label) const;
    BOOL SetTabLabel(int index, const std::string& label);
    BOOL ShowTab(int index, BOOL show = TRUE, BOOL recalcLayout = TRUE, BOOL activate = FALSE);
    BOOL IsTabVisible(int index) const;
    void HideSingleTab(BOOL hide = TRUE);
    BOOL IsHideSingleTab() const { return m_bHideSingleTab; }
    BOOL SetTabBkColor(int index, COLORREF colour = COLORREF(-1));
    COLORREF GetTabBkColor(int index) const;
    int GetHighlightedTab() const { return m_iHighlighted; }
    int GetFirstVisibleTabNum() const;
    Location GetLocation() const { return m_location; }
    void SetLocation(Location location);
    int GetTabsHeight() const;
    // The strip and the tab rectangles (client coordinates).
    void GetTabsRect(CRect& rect) const { rect = m_rectTabsArea; }
    void GetTabArea(CRect& top, CRect& bottom) const;
    BOOL GetTabRect(int index, CRect& rect) const;
    CRect GetWndArea() const { return m_rectWndArea; }
    int GetTabFromPoint(CPoint point) const;
    BOOL IsOneNoteStyle() const { return m_bOneNote; }
    BOOL IsVS2005Style() const { return FALSE; }
    BOOL IsFlatTab() const { return FALSE; }
    virtual void RecalcLayout();
    void EnableTabSwap(BOOL enable) { (void)enable; }
    void SetActiveTabBoldFont(BOOL bold = TRUE) { m_bBoldActive = bold; }
    // Display options kept for the look (the plain look draws no frame and no close box).
    void EnableAutoColor(BOOL enable = TRUE) { m_bAutoColor = enable; }
    void SetDrawFrame(BOOL draw = TRUE) { m_bDrawFrame = draw; }
    void SetFlatFrame(BOOL flat = TRUE, BOOL repaint = TRUE) { m_bFlatFrame = flat, (void)repaint; }
    void EnableActiveTabCloseButton(BOOL enable = TRUE) { m_bActiveTabCloseButton = enable; }
    BOOL IsAutoColor() const { return m_bAutoColor; }
    BOOL IsDrawFrame() const { return m_bDrawFrame; }
    // A strip whose tabs only name windows it does not hold (the MDI tabs): no reparenting,
    // showing or moving of those windows.
    void SetLabelsOnly(BOOL labelsOnly) { m_bLabelsOnly = labelsOnly; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void PostNcDestroy() override {}

protected:
    struct Tab {
        HWND window;
        std::string label;
        UINT image;
        COLORREF colour = COLORREF(-1);
        bool visible = true;
        CRect rect;
    };
    std::vector<Tab> m_tabs;
    int m_iActiveTab = -1;
    int m_iHighlighted = -1;
    BOOL m_bHideSingleTab = FALSE;
    BOOL m_bOneNote = FALSE;
    BOOL m_bBoldActive = FALSE;
    BOOL m_bTracking = FALSE;
    BOOL m_bAutoColor = FALSE;
    BOOL m_bDrawFrame = TRUE;
    BOOL m_bFlatFrame = FALSE;
    BOOL m_bActiveTabCloseButton = FALSE;
    BOOL m_bLabelsOnly = FALSE;
    Location m_location = LOCATION_BOTTOM;
    CRect m_rectTabsArea;
    CRect m_rectWndArea;
    int m_nTabsHeight = 0;
    friend class CMFCVisualManager;
};

class CMFCTabCtrl : public CMFCBaseTabCtrl {
    DECLARE_DYNCREATE(CMFCTabCtrl)
public:
    enum Style { STYLE_3D = 0, STYLE_FLAT = 1, STYLE_FLAT_SHARED_HORZ_SCROLL = 2,
                 STYLE_3D_SCROLLED = 3, STYLE_3D_ONENOTE = 4, STYLE_3D_VS2005 = 5 };
    BOOL Create(Style style, const RECT& rect, CWnd* parent, UINT id,
                Location location = LOCATION_BOTTOM, BOOL closeButton = FALSE);
    Style GetStyle() const { return m_style; }

private:
    Style m_style = STYLE_3D;
};

// Tool bar buttons and the bars the visual manager's hooks name.
class CMFCToolBarButton : public CObject {
public:
    CMFCToolBarButton(UINT id = 0, int image = -1, LPCSTR text = nullptr);
    ~CMFCToolBarButton() override = default;
    UINT m_nID = 0;
    int m_iImage = -1;
    std::string m_strText;
    UINT m_nStyle = 0;
    CRect m_rect;
    CWnd* m_pWndParent = nullptr;
    const CRect& Rect() const { return m_rect; }
    virtual void OnDraw(CDC* dc, const CRect& rect, BOOL highlighted, BOOL disabled);
    virtual int Width(CDC* dc) const;
    virtual BOOL IsDroppedDown() const { return FALSE; }
    virtual void OnMove() {}
    virtual void OnShow(BOOL show) { (void)show; }
    virtual BOOL OnClick(CWnd* window, BOOL delay = TRUE);
    virtual void OnChangeParentWnd(CWnd* parent) { m_pWndParent = parent; }
};

class CMFCToolBarMenuButton : public CMFCToolBarButton {
public:
    using CMFCToolBarButton::CMFCToolBarButton;
    HMENU m_hMenu = nullptr;
    BOOL m_bDropped = FALSE;
    BOOL IsDroppedDown() const override { return m_bDropped; }
};

// A combo box on a tool bar: the button owns a drop-list combo box child of the bar.
class CMFCToolBarComboBoxButton : public CMFCToolBarButton {
public:
    CMFCToolBarComboBoxButton(UINT id, int image, DWORD style = CBS_DROPDOWNLIST, int width = 150);
    ~CMFCToolBarComboBoxButton() override;
    int AddItem(LPCSTR text, DWORD_PTR data = 0);
    int GetCount() const;
    int GetCurSel() const;
    BOOL SelectItem(int index, BOOL notify = TRUE);
    BOOL SelectItem(DWORD_PTR data);
    LPCSTR GetItem(int index = -1) const;
    DWORD_PTR GetItemData(int index = -1) const;
    void RemoveAllItems();
    CComboBox* GetComboBox() const { return m_pWndCombo.get(); }
    int Width(CDC* dc) const override;
    void OnMove() override;
    void OnShow(BOOL show) override;
    void OnChangeParentWnd(CWnd* parent) override;
    void OnDraw(CDC* dc, const CRect& rect, BOOL highlighted, BOOL disabled) override;

    int m_iWidth;
    DWORD m_dwStyle;

private:
    std::unique_ptr<CComboBox> m_pWndCombo;
    std::vector<std::pair<std::string, DWORD_PTR>> m_items;
    int m_iSelIndex = -1;
};

class CMFCToolBar : public CBasePane {
    DECLARE_DYNCREATE(CMFCToolBar)
public:
    CMFCToolBar();
    ~CMFCToolBar() override;
    virtual BOOL CreateEx(CWnd* parent, DWORD controlStyle = 0,
                          DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect borders = CRect(1, 1, 1, 1),
                          UINT id = AFX_IDW_TOOLBAR);
    // Takes ownership of the button.
    int InsertButton(CMFCToolBarButton* button, int at = -1);
    int InsertSeparator(int at = -1);
    BOOL ReplaceButton(UINT id, CMFCToolBarButton* button);
    int GetCount() const { return int(m_buttons.size()); }
    CMFCToolBarButton* GetButton(int index) const;
    int CommandToIndex(UINT id) const;
    virtual void AdjustLayout();
    // Enables the buttons by the target's command handlers (no handlers here: kept as is).
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
    // The window the bar's commands go to (null: the frame that holds the bar, else its
    // parent).
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetOwner() const { return m_pOwner; }
    int GetRowHeight() const { return m_nRowHeight; }
    virtual BOOL IsMenuBar() const { return FALSE; }
    virtual BOOL IsPopupMenuBar() const { return FALSE; }
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    std::vector<std::unique_ptr<CMFCToolBarButton>> m_buttons;
    int m_nRowHeight = 24;
    int m_pressed = -1;
    int m_highlighted = -1;
    CWnd* m_pOwner = nullptr;
    HWND commandTarget() const;
};

class CMFCMenuBar : public CMFCToolBar {
    DECLARE_DYNCREATE(CMFCMenuBar)
public:
    BOOL IsMenuBar() const override { return TRUE; }
};

class CMFCPopupMenuBar : public CMFCToolBar {
    DECLARE_DYNCREATE(CMFCPopupMenuBar)
public:
    BOOL IsPopupMenuBar() const override { return TRUE; }
};

class CMFCPopupMenu : public CWnd {
    DECLARE_DYNAMIC(CMFCPopupMenu)
public:
    HMENU m_hMenu = nullptr;
};

// Shared interface data of the class library: colours, fonts and metrics.
struct AFX_GLOBAL_DATA {
    AFX_GLOBAL_DATA();
    CFont fontRegular;
    CFont fontBold;
    CFont fontSmall;
    COLORREF clrBarFace, clrBarShadow, clrBarDkShadow, clrBarLight, clrBarHilite, clrBarText;
    COLORREF clrBtnFace, clrBtnShadow, clrBtnDkShadow, clrBtnHilite, clrBtnText;
    COLORREF clrWindow, clrWindowText, clrHilite, clrTextHilite, clrActiveCaption,
        clrCaptionText;
    CBrush brBarFace, brBtnFace, brWindow;
    int m_nTextHeightHorz = 16;
    void UpdateSysColors();
    // Creates fontRegular (and bold) anew from `logFont`.
    void SetMenuFont(const LOGFONT* logFont, BOOL horizontal);
};
AFX_GLOBAL_DATA& GetGlobalData();
#define afxGlobalData (GetGlobalData())

// Gradient fills and shadows on a DC.
class CDrawingManager {
public:
    explicit CDrawingManager(CDC& dc) : m_dc(dc) {}
    // A linear gradient from `start` to `finish`: top to bottom when `horizontal` (bands are
    // horizontal), left to right otherwise.
    void FillGradient(CRect rect, COLORREF start, COLORREF finish, BOOL horizontal = TRUE,
                      int startFlatPercentage = 0, int endFlatPercentage = 0);
    // Two gradients meeting in the middle.
    void Fill4ColorsGradient(CRect rect, COLORREF start1, COLORREF finish1, COLORREF start2,
                             COLORREF finish2, BOOL horizontal = TRUE, int percentage = 50);
    void DrawShadow(CRect rect, int depth, int minBrightness = 100, int maxBrightness = 50);
    static COLORREF PixelAlpha(COLORREF source, int percent);

private:
    CDC& m_dc;
};

// The visual manager: every piece of frame chrome draws through one of its hooks. The plain
// look of this class is the VS2005 one; a program installs its own subclass with
// SetDefaultManager.
class CMFCVisualManager : public CObject {
    DECLARE_DYNCREATE(CMFCVisualManager)
public:
    CMFCVisualManager();
    ~CMFCVisualManager() override;
    static CMFCVisualManager* GetInstance();
    // Creates the manager of the given run-time class and makes it current (the previous one
    // is deleted); answers FALSE for a class that is not a visual manager.
    static BOOL SetDefaultManager(const CRuntimeClass* managerClass);
    static void DestroyInstance();

    virtual void OnUpdateSystemColors();
    virtual void OnFillBarBackground(CDC* dc, CBasePane* bar, CRect rectClient,
                                     CRect rectClip, BOOL ncArea = FALSE);
    virtual void OnDrawMenuBorder(CDC* dc, CMFCPopupMenu* menu, CRect rect);
    virtual void OnDrawMenuShadow(CDC* dc, const CRect& client, const CRect& exclude, int depth,
                                  int right, int bottom, CBitmap* saveRight,
                                  CBitmap* saveBottom, COLORREF shadowColour = COLORREF(-1));
    enum AFX_BUTTON_STATE { ButtonsIsRegular = 0, ButtonsIsPressed = 1, ButtonsIsHighlighted = 2 };
    virtual void OnDrawButtonBorder(CDC* dc, CMFCToolBarButton* button, CRect rect,
                                    AFX_BUTTON_STATE state);
    virtual void OnHighlightMenuItem(CDC* dc, CMFCToolBarMenuButton* button, CRect rect,
                                     COLORREF& textColour);
    virtual COLORREF GetMenuItemTextColor(CMFCToolBarMenuButton* button, BOOL highlighted,
                                          BOOL disabled);
    virtual COLORREF GetToolbarButtonTextColor(CMFCToolBarButton* button, AFX_BUTTON_STATE state);
    virtual void OnFillHighlightedArea(CDC* dc, CRect rect, CBrush* brush,
                                       CMFCToolBarButton* button);
    virtual void OnEraseTabsArea(CDC* dc, CRect rect, const CMFCBaseTabCtrl* tabWnd);
    virtual void OnDrawTab(CDC* dc, CRect rectTab, int tab, BOOL active,
                           const CMFCBaseTabCtrl* tabWnd);
    virtual void OnDrawTabContent(CDC* dc, CRect rectTab, int tab, BOOL active,
                                  const CMFCBaseTabCtrl* tabWnd, COLORREF textColour);
    virtual void OnDrawCaptionBar(CDC* dc, CDockablePane* pane, CRect caption, BOOL active);
    virtual void OnDrawSplitterBar(CDC* dc, CRect rect);
    virtual void OnFillSplitterBackground(CDC* dc, CRect rect);
    virtual COLORREF GetTabTextColor(const CMFCBaseTabCtrl* tabWnd, int tab, BOOL active);
    virtual int GetMenuShadowDepth() const { return 4; }
    virtual int GetDockingPaneCaptionExtraHeight() const { return 0; }

protected:
    static CMFCVisualManager*& instance();
};

class CMFCVisualManagerOffice2003 : public CMFCVisualManager {
    DECLARE_DYNCREATE(CMFCVisualManagerOffice2003)
public:
    void OnUpdateSystemColors() override;
    void OnFillBarBackground(CDC* dc, CBasePane* bar, CRect rectClient, CRect rectClip,
                             BOOL ncArea = FALSE) override;

protected:
    // The look's brushes: pop-up menu background and bar background (a derived look may
    // delete and recreate them in its OnUpdateSystemColors).
    CBrush m_brMenuLight;
    CBrush m_brBarBkgnd;
};

class CMFCVisualManagerVS2005 : public CMFCVisualManagerOffice2003 {
    DECLARE_DYNCREATE(CMFCVisualManagerVS2005)
};

// A splitter of views in rows and columns: static panes created by run-time class, ideal and
// minimum sizes per row and column, bars dragged under capture.
class CSplitterWnd : public CWnd {
    DECLARE_DYNCREATE(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;
    virtual BOOL CreateStatic(CWnd* parent, int rows, int columns,
                              DWORD style = WS_CHILD | WS_VISIBLE,
                              UINT id = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initialSize,
                            CCreateContext* context);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    CWnd* GetPane(int row, int column) const;
    BOOL IsChildPane(CWnd* window, int* row, int* column);
    int IdFromRowCol(int row, int column) const;
    virtual CWnd* GetActivePane(int* row = nullptr, int* column = nullptr);
    virtual void SetActivePane(int row, int column, CWnd* window = nullptr);
    virtual void RecalcLayout();

    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
    virtual void OnInvertTracker(const CRect& rect);
    // Hit codes: 0 none; vSplitterBox 1, hSplitterBox 2, bothSplitterBox 3; vSplitterBar1..15
    // 101..115 (between rows), hSplitterBar1..15 201..215 (between columns); splitter
    // intersections 301..
    virtual int HitTest(CPoint point) const;
    virtual void StartTracking(int hitTest);
    virtual void StopTracking(BOOL accept);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int column);
    BOOL IsTracking() const { return m_bTracking; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* window) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void PostNcDestroy() override {}

    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };

protected:
    int m_nMaxRows = 0, m_nMaxCols = 0;
    int m_nRows = 0, m_nCols = 0;
    int m_cxSplitter = 7, m_cySplitter = 7;       // bar sizes
    int m_cxSplitterGap = 7, m_cySplitterGap = 7; // space between panes
    int m_cxBorder = 2, m_cyBorder = 2;
    std::vector<CRowColInfo> m_pRowInfo, m_pColInfo;
    BOOL m_bHasHScroll = FALSE, m_bHasVScroll = FALSE;
    BOOL m_bTracking = FALSE;
    int m_htTrack = 0;
    CPoint m_ptTrackOffset;
    CRect m_rectLimit;
    CRect m_rectTracker, m_rectTracker2;
    BOOL m_bTracking2 = FALSE;
    // Bars between rows (y) and columns (x) in client coordinates.
    CRect rowBarRect(int row) const;
    CRect columnBarRect(int column) const;
};

// Context menus by name, through TrackPopupMenu.
class CContextMenuManager {
public:
    BOOL AddMenu(LPCSTR name, UINT resourceId);
    BOOL AddMenu(LPCSTR name, HMENU menu);
    HMENU GetMenuByName(LPCSTR name) const;
    BOOL ShowPopupMenu(UINT resourceId, int x, int y, CWnd* owner, BOOL ownMessage = FALSE,
                       BOOL rightAlign = FALSE);
    BOOL ShowPopupMenu(HMENU menu, int x, int y, CWnd* owner, BOOL ownMessage = FALSE,
                       BOOL rightAlign = FALSE);
    UINT TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner, BOOL rightAlign = FALSE);
    ~CContextMenuManager();

private:
    std::vector<std::pair<std::string, HMENU>> m_menus;
};

// Accelerator tables of the frame by keys, and the tool-tip settings.
class CKeyboardManager {
public:
    // A key (virtual key with FCONTROL/FSHIFT/FALT) bound to a command.
    void AddAccelerator(UINT virtualKey, UINT modifiers, UINT command);
    // The command of a key message, 0 when none.
    UINT TranslateKey(const MSG& message) const;
    BOOL TranslateAccelerator(HWND frame, MSG* message) const;
    static BOOL IsKeyPrintable(UINT virtualKey);
    void ResetAll() { m_keys.clear(); }

private:
    struct Key {
        UINT key, modifiers, command;
    };
    std::vector<Key> m_keys;
};

class CTooltipManager {
public:
    struct Params {
        BOOL balloon = FALSE;
        BOOL drawIcon = TRUE;
        BOOL drawDescription = TRUE;
        int maxWidth = 300;
    };
    void SetTooltipParams(UINT types, const Params& params) { m_types = types, m_params = params; }
    const Params& GetParams() const { return m_params; }
    UINT GetTypes() const { return m_types; }
    void SetTooltipText(HWND window, const std::string& text);
    std::string GetTooltipText(HWND window) const;

private:
    UINT m_types = 0;
    Params m_params;
    std::vector<std::pair<HWND, std::string>> m_texts;
};

// The application object of extended frames: its managers and the window placement kept in
// the registry store under the application's key.
class CWinAppEx : public CWinApp {
public:
    explicit CWinAppEx(LPCSTR appName = nullptr);
    ~CWinAppEx() override;
    BOOL InitContextMenuManager();
    BOOL InitKeyboardManager();
    BOOL InitTooltipManager();
    CContextMenuManager* GetContextMenuManager() { return m_contextMenus.get(); }
    CKeyboardManager* GetKeyboardManager() { return m_keyboard.get(); }
    CTooltipManager* GetTooltipManager() { return m_tooltips.get(); }
    void SetRegistryKey(LPCSTR company) { m_strRegistryKey = company ? company : ""; }
    // "Software\<company>\<app>\Workspace\WindowPlacement" under the current user.
    virtual BOOL StoreWindowPlacement(const CRect& normal, int flags, int showCommand);
    virtual BOOL LoadWindowPlacement(CRect& normal, int& flags, int& showCommand);
    std::string m_strRegistryKey;

private:
    std::unique_ptr<CContextMenuManager> m_contextMenus;
    std::unique_ptr<CKeyboardManager> m_keyboard;
    std::unique_ptr<CTooltipManager> m_tooltips;
};

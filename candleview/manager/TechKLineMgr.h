// CTechKLineMgr: the technical chart diagram. One object shows one security as a time-sharing
// view (techType 1) or a K-line view (techType 2) of stacked panes: the price pane on top,
// indicator panes below, overlays in another pane's rectangle. Quote answers arrive on the data
// centre's threads through the chart's relay; the indicator work runs on the task thread "KLINE";
// painting and the mouse run on the user-interface thread.
//
// Lock order: dataLock, specialDataLock, a pane's own lock; requestLock innermost and never held
// while another lock of the chart is taken. Painting only tries dataLock.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ManagerBase.h"
#include "PaneLayout.h"
#include "ChartCommands.h"
#include "DialogDrawTool.h"
#include "GraphController.h"
#include "MemoRecords.h"
#include "IndexTabBar.h"
#include "chartbase/DrawBase.h"
#include "chartbase/MxDrawTip.h"
#include "chartbase/MxToolBar.h"
#include "config/IKLineTabCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/QuoteCallBacker.h"

class IQuoteWrapper;
class CDrawBottom;
class CDrawBox;
class CTaskThread;
class ILexipack;
class ISundry;
class IMainWnd;
class IVersionDefine;
class IToolBar;
class ICodePropertyMng;
template <typename T> class CToptextType;
class ISTLSQuote;
class IThreadPoolTask;
struct TechTemplete;
namespace formula {
struct FormulaLine;
struct ExpPropery;
}
namespace common {
class QuoteDataRelay;
}
class ISundry;
class IMainWnd;
class IUrlMng;
class ILexipack;
class ISelfBlockManager;
class IDataToFileMng;
struct TechIndex;

namespace candleview {

// Makes the pane of an indicator (the indicator pane class of the panes library). Without one
// an indicator name makes no pane.
using IndicatorPaneMaker =
    std::function<std::shared_ptr<CTechKLineImp>(CManagerBase* owner, IRegionNode* node, float barWidth)>;
void SetIndicatorPaneMaker(IndicatorPaneMaker maker);

// Makes the pane of an overlaid security (another security's K-line or trend drawn in the price
// pane; it asks for its own data through GetRequestData). Without one no security is overlaid.
using OverlayPaneMaker = std::function<std::shared_ptr<CTechKLineImp>(
    CManagerBase* owner, IRegionNode* node, float barWidth, const common::CodeProperty& security, int techType)>;
void SetOverlayPaneMaker(OverlayPaneMaker maker);

// The benchmark index of a security: 000001/000688 in Shanghai, 399001/399006 in Shenzhen.
int GetBenchmarkIndex(const common::CodeProperty& security, common::CodeProperty& index,
                      ICodePropertyMng* properties);

// The user-log service's record: event text (GBK) and its values. Without one nothing is logged.
using UsageLogger = std::function<void(const std::string& event, const std::string& a, const std::string& b,
                                       const std::string& c)>;
void SetUsageLogger(UsageLogger logger);
UsageLogger UsageLog();

// A companion diagram that follows the chart's cursor and period (message 1009). Layout
// notifications name it by the id it was registered under, never by an address.
class ICursorListener {
public:
    virtual ~ICursorListener() = default;
    virtual void SetPeriod(int periodCode) = 0;
    virtual void SetCursorTime(uint64_t time) = 0;
    // The main pane's price scale: its drawing area's bottom, low, high and value per pixel.
    virtual void SetPriceScale(float, float, float, float) {}
    // The selected bar's time key and the value under the mouse.
    virtual void SetCursorPosition(uint64_t, float) {}
    virtual void Refresh() {}
    // A copy of the chart's bars and their rights-adjustment kind, taken under the chart's data
    // lock whenever they changed since the last hand-over; the listener keeps it as long as it
    // likes (never a pointer into the vector the chart's task thread writes).
    virtual void SetBarData(std::shared_ptr<const std::vector<common::KlineBar>>, int) {}
};

// The text-mark dialog: shown over the window with the current text; false when cancelled.
// Without one the chart's own mark text dialog ("输入标记文本内容", 4018) asks.
using TextMarkDialog = std::function<bool(HWND parent, std::string& text)>;
void SetTextMarkDialog(TextMarkDialog dialog);
int RegisterCursorListener(ICursorListener* listener);
void UnregisterCursorListener(int id);
ICursorListener* FindCursorListener(int id);

// ---- commands, keys and tool bar: the operations they hand over to ----
// The commands whose windows belong to services not built into the chart (memos, the
// drawing-tool palette, the history trend, the user period, the Stallis pane, the formula
// dialog without a formula service). An empty one switches off only the command that needs it;
// tests script them.
class CTechKLineMgr;
struct ChartCommandHooks {
    using Action = std::function<int(CTechKLineMgr&)>;
    using ActionWith = std::function<int(CTechKLineMgr&, int)>;
    Action showMemoBrowser, addMemo, showDrawToolPalette, showHisTrendDialog, showUserPeriodDialog;
    // The chart is being destroyed: the windows it opened go with it.
    Action chartClosing;
    // A security was given to the chart (the same one again too): the range windows it keeps
    // are hidden; 1 when one was, and the chart then ends its marked range.
    Action securityChanged;
    ActionWith showStallisPane;
    std::function<int(CTechKLineMgr&, const std::string& name, int kind, int mode)> showFormulaDialog;
};
// The drawing palette of the "画线" button when no palette hook is installed: made on first use,
// shown at the chart's top-left corner below its tool bar.
int ShowDrawingPalette(CTechKLineMgr& chart);
// "添加备忘" when no hook is installed: the memo editor for the shown security at the day of
// the bar under the mouse; an accepted memo is added and every memo saved.
int AddMemoAtCursor(CTechKLineMgr& chart);
// "显示备忘录" when no hook is installed: the memo browser; its close command saves the memos.
int ShowMemoBrowser(CTechKLineMgr& chart);
// The menu of the drawn object under a right press ("颜色", "删除划线", "线宽设置"); 0 when none.
int ShowDrawingObjectMenu(CTechKLineMgr& chart, POINT point);
// The hooks new charts start with.
void SetDefaultCommandHooks(ChartCommandHooks hooks);
ChartCommandHooks DefaultCommandHooks();

// The tool bar's callback: a clicked item goes to the chart's dispatch, a hide or show of the
// bar to its layout.
class CToolBarNotify : public IToolBarNotify {
public:
    explicit CToolBarNotify(CTechKLineMgr* owner) : m_owner(owner) {}
    void OnItemCommand(MenuListStruct* entry, CDrawToolBarItem* previous, CDrawToolBarItem* pressed) override;
    void OnHideChanged(int hideState) override;

private:
    CTechKLineMgr* m_owner;
};

// What a queued task of a chart holds: the chart while it lives. The chart's destructor clears it
// under the gate's mutex, so it waits for a task of its own that is running, and a task that runs
// later finds no chart.
// The work of the queued tasks is registered with the gate too: the destructor drops what is
// still queued while the chart lives, so the panes and data a task holds are never let go
// after their chart (a pane tells its chart when it goes).
struct ChartTaskGate {
    std::mutex mutex;
    class CTechKLineMgr* chart = nullptr;
    // Cleared when the chart is being released: code that ran a nested message loop (a menu,
    // a modal dialog) reads it before it touches the chart again.
    std::atomic<bool> open{true};
    std::mutex pendingMutex; // after mutex: a running task queues follow-up tasks
    std::vector<std::weak_ptr<std::function<void(class CTechKLineMgr&)>>> pending;
};

class CTechKLineMgr : public CDrawBase, public CManagerBase, public IDrawTipNotify, public common::QuoteDataCallBacker {
public:
    CTechKLineMgr(int historyMemory, int special, int qszz);
    ~CTechKLineMgr() override;
    // Ends the chart's answers and tasks: a running task finishes first, a queued one is
    // dropped. Called before any destructor runs (Release), so no task sees a chart half gone.
    void CloseTaskGate();
    // The gate outlives the chart: code that ran a modal dialog or menu of the chart keeps it
    // and reads `open` before it touches the chart again.
    std::shared_ptr<ChartTaskGate> TaskGate() const { return m_gate; }

    // ---- drawable element ----
    BOOL Create(IDrawBaseParam* params) override;
    BOOL UpdateParam(IDrawBaseParam* params) override;
    void SetRegionNode(IRegionNode* node) override;
    BOOL SetRect(RECT rect) override;
    // The holder's show (non-zero) and hide (0) of the chart: the drawing palette follows it.
    void SetStyle(DWORD style) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    // A right-drag selects a range of bars (a loop that pumps messages until the button is
    // released, Escape, a left click or the loss of the capture).
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    // Replaces the range menu (ShowRangeMenu) over a selected range wider than 10 pixels (tests).
    std::function<void(const RECT& range, POINT at)> rangeMenu;
    // The selected range while a right-drag goes on (and while its statistics are shown).
    RECT statRect{};
    int statShown = 0;
    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    BOOL Release() override;
    CDrawBase* GetParentDraw() override;

    // Escape or the loss of the mouse capture during a drag.
    void CancelMouseCapture();

    // ---- the chart's tip ----
    void IDrawTipNotify_Invalidate(RECT rect) override { Invalidate(rect); }
    void IDrawTipNotify_MouseDown(int, int) override {}
    HWND IDrawTipNotify_GetHandle() override { return GetHostWnd(); }
    // Painted over the time-sharing view; it may take a click first, and in the time-sharing
    // view a move after the tool bar.
    std::unique_ptr<CMxDrawTip> tip;
    // The drawn objects of the K-line view (made when first asked there; null elsewhere).
    drawing::CGraphController* Drawing();
    void ReleaseDrawing();
    // Shows the palette while the chart is shown in its K-line view and the palette's shown flag
    // is set; hides it otherwise (it stood over the quote table after a page switch).
    void FollowDrawingPalette();
    std::unique_ptr<drawing::IDrawingChart> drawingView;
    std::unique_ptr<drawing::CGraphController> drawingController;
    // The drawing palette of the "画线" button: made on first use, linked with the controller,
    // closed before the controller goes.
    std::unique_ptr<drawing::CDialogDrawTool> drawToolPalette;
    // The memo marks drawn in the last paint of the price pane, and their icons (3053).
    std::vector<drawing::MEMO_MARK> memoMarks;
    HIMAGELIST memoIcons = nullptr;
    HIMAGELIST MemoIconList();
    void DrawMemoMarks(HDC dc);
    // The time-sharing view's memo marks: each memo of the security on the held point of its
    // day at or after its time, at its price on the price pane.
    std::vector<drawing::MEMO_MARK> DrawTrendMemoMarks(HDC dc, const drawing::SharedMemos& memos);
    // The shown point (counted from the first shown) of a memo's time; -1 when none shows it.
    int TrendPointOfMemo(int64_t memoTime);
    // The time (seconds since 1970) of the time-sharing point nearest the mouse: a memo added
    // there is dated so; 0 without one.
    int64_t TrendTimeAtMouse();
    // The ex-rights records of the shown security (read by the tip); fetched on a security
    // change while empty, emptied with the chart data.
    std::vector<common::ExcludeRightInfo> exRightInfo;
    // The data centre's security properties (installed services; tests give their own).
    ICodePropertyMng* codePropertyMng = nullptr;
    void FetchExRightInfo();
    // A security change: the zoom back at index 7, the indicators shown reported to the user
    // log, the buttons that depend on the kind of security.
    void ResetZoom();
    void ReportIndicatorUsage();
    void UpdateSecurityButtons();
    // Forgets the shown security's data: bars, view positions and ex-rights records.
    void ClearChartData();
    // New bars or points (another period, a reload, a push) fill the shown information box
    // again from what lies under the cross-hair now; with the data lock held.
    void RefreshInfoBox();
    // The box's values were the old data's: hidden until the cursor is placed on new data.
    void HideInfoBox();

    // ---- manager base ----
    const common::CodeProperty* GetCodeRecord() override;
    int GetMainValueRange(double& maximum, double& minimum, double& reference) override;
    int FillTitleItems(CTechKLineImp* pane) override;
    int GetTechType() override { return techType; }
    int CalcValueRange(int first, int last, double& maximum, double& minimum) override;
    int GetMainPaneState() override { return 0; }
    int GetPeriodCode() override { return periodCode; }
    int SetPeriodCode(int code, int force) override;
    int SwitchChartView() override;
    int GetSelectedIndex() override { return selectedIndex; }
    int IsPanMode() override { return panMode; }
    void Invalidate(const RECT& rect) override;
    IRegionNode* GetRegionNode() override { return m_pRegionNode; }
    HWND GetHostWnd() override;
    int RemovePaneLater(int, std::shared_ptr<CTechKLineImp> pane) override;
    int NextAxisLabel(int start, std::string& buffer, int period) override;
    int GetBarX(int index) override;
    std::string GetCursorTimeText(int index, int period) override;
    // The time axis of the time-sharing view: "HH:MM" of a point (09:30 is point 0 of a day,
    // 11:30 point 120, 13:01 point 121, 15:00 point 240).
    int GetTrendTimeText(std::string& text, int index, int mode) override;
    // The points the time axis spans: in the time-sharing view the whole session of each day
    // shown (the main pane's slots), not only the minutes held so far.
    int GetTrendPointCount() override;
    // The information box at the bar under the point (index -1: from the point).
    int UpdateHoverTip(int x, int y, int index) override;
    // The title line of the pane that owns the value scale: the pane's items, then those of
    // the overlays lying on its rectangle.
    void DrawTopLayer(CGraphics* scale) override;
    // The items of that title line for the pane that owns it: those of the selected bar while
    // the cross-hair is shown, else those of the last bar in view.
    void CollectTitleItems(const std::shared_ptr<PaneEntry>& owner, std::vector<CToptextType<double>*>& items);
    // Hiding the cross-hair also takes its date label off the time axis.
    void SetCrossCursorOn(int flag) override;
    // The cursor's time text of a bar for a period.
    std::string GetBarTimeText(int index, int period);
    // The user-defined period (unit 1 days, 2 minutes; the bars of one) the configuration's
    // multi-day line gives; the period bar shows it, the request asks it.
    void GetUserPeriod(int& unit, int& count) override;

    // ---- quote answers (data centre threads, through the relay) ----
    void onHistoryKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap& series) override;
    void onRealTimeKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap& points) override;
    void onHistoryTimeShare(int id, const common::Result& result,
                            const std::vector<common::TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap& series) override;
    void onHistoryCallaction(int id, const common::Result& result,
                             const std::vector<common::CallAuctionItem>& items) override;
    void onRealTimeCallAuction(int id, const common::Result& result,
                               const std::vector<common::CallAuctionItem>& items) override;
    void onRealTimeTimeShare(int id, const common::Result& result,
                             const std::vector<common::TimeShareData>& points,
                             const feedstore::IndicatorPointMap& indicators) override;

    // ---- task-thread work ----
    void doHistoryData(std::vector<common::KlineBar> bars);
    void doRealTimeQuote(const common::KlineBar& bar);
    void doUpdateFormula(const std::vector<std::shared_ptr<PaneEntry>>& panes, const std::atomic<bool>& stop);
    void QueueFormulaUpdate(const PaneList& panes);
    void QueuePaneFormulaUpdate(const std::shared_ptr<PaneEntry>& pane);

    // ---- panes ----
    PaneList& CurrentPanes() { return techType == 1 ? fenshiPanes : klinePanes; }
    CTechKLineImp* GetMainPane();
    void LayoutChart();
    void ReCreate(IDrawBaseParam* params);
    // The default indicator list and price-pane ratio of the current view's first template.
    void ParsePaneLayoutText(std::vector<std::string>& list, double& ratio);
    // Keeps the view on the newest bars the main pane can show; true when it ends at the newest.
    void FitViewToMainPane();
    // Switches an indicator in: result 0 nothing changed, 1 an overlay indicator removed again,
    // 0x10 an overlay indicator added over the price pane, 0x20 the secondary panes rebuilt
    // around it, 0x100 an overlay indicator given the formula, 0x200 a pane given the formula.
    int SwitchIndicator(const formula::ExpPropery& request, int allowRemove);
    int ApplyTemplate(const TechTemplete* templ, int keepName);
    int AddIndicatorPane(const std::string& name);
    int RemoveIndicatorPane(PaneEntry* pane);
    // A new security: drops the old requests (late answers of them are then refused).
    void ChangeSecurity(const common::CodeProperty& code);
    // The page hands the chart its security; another one than the shown one is a security change.
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    // The tick of the last security change (0: none yet); clicks and the cursor's tip wait
    // 500 ms after it, so that a click meant for the old security does not reach the new one.
    uint64_t lastCodeTick = 0;
    bool WithinSecurityChangeGuard();
    // The clock of that guard; empty takes the system's tick count (tests give their own).
    static void SetTickSource(std::function<uint64_t()> source);
    // Switches the view (message 1005); sends no request itself.
    void SwitchTechType(int to);
    // Scrolling past the oldest bar asks for one more screen of bars.
    void LoadMoreHistory();
    static int NextChartId();

    // The data centre's (count, unit) of a chart period; -1 reads the user-defined period.
    std::pair<int, int> RequestPeriod(uint16_t code);
    // The configured benchmark and industry overlays, brought in line with the security and view.
    void ApplyOverlaySettings();
    // The industry index of a security (its base data's industry record), when the store knows it.
    bool IndustryIndexOf(const common::CodeProperty& security, common::CodeProperty& industry);
    void UpdateReferencePanes(const common::CodeProperty& security);
    int multiDayType = 0, multiDayValue = 1;
    // The days (yyyymmdd, newest first: the first is the day pushes build) of a multi-day
    // time-sharing view; empty: one day.
    std::vector<int> timeShareDates;
    // Shows these days (in any order) in the time-sharing view, lays the panes out for them
    // and asks for them (one request for all).
    void SetTimeShareDays(const std::vector<int>& dates);

    // Overlaid securities (at most eight).
    static constexpr int kMaxOverlays = 8;
    int ToggleOverlaySecurity(const common::CodeProperty& security, int allowToggle, int slot);
    int AddOverlayStock(const common::CodeProperty& security);
    // The securities chosen in the stock selection: as many as there is room for, in order.
    int AddOverlayStocks(const std::vector<common::CodeProperty>& chosen);
    int OverlayBenchmarkIndex(int flag);
    int RemoveOverlaySecurities();
    void RefreshOverlayPanes();
    // Asks an overlaid security's pane for its data: bars in the chart's period, or the
    // chart's time-sharing days.
    void RequestOverlayData(PaneEntry& entry);
    int OverlayCount();

    // Stock marks, the linked cursor, the watch-list message and usage records.
    // MarkStock: type -1 removes the code's mark, 0 edits its text mark, others set that mark.
    int MarkStock(int type, const std::string& code, const std::string* currentText);
    void NotifyCursorListener(int x, int y);
    void SendPeriodToListener();
    void NotifySelfSelectChanged();
    void ReportOverlayUsage(const std::string& name);
    int GetGapDisplay(int kind, uint8_t flag);

    // Read-outs for tests and the demo.
    std::set<int> KlineRequestIds();
    int RequestCount() const { return requestCount; }
    CKLinePaneLayout* Layout() { return paneLayout.get(); }
    std::mutex& DataLock() { return dataLock; }
    // The lines of an indicator pane as the last calculation handed them over.
    std::vector<formula::FormulaLine*> LinesOf(const PaneEntry& pane);

    // Where tasks go; the process's "KLINE" thread unless a test gives its own.
    static void SetTaskThread(std::shared_ptr<CTaskThread> thread);
    // Off: new charts take no service of the installed plug-ins (formula service, configuration);
    // the tests give them what they need.
    static void UseInstalledServices(bool use);
    // The miscellany and K-line tab sections new charts read while they take no installed
    // services (tests); null ones leave their defaults.
    static void SetSettingSections(IMxMiscellany* miscellany, IMxKLineTab* klineTab);
    // Routers of the quote wrapper made by new charts (tests); empty takes the data centre's.
    static void SetQuoteRoutersFactory(std::function<std::shared_ptr<IQuoteWrapper>()> make);
    // A quote wrapper from that factory (the data centre's own without one).
    static std::shared_ptr<IQuoteWrapper> makeQuoteWrapper();

    // Members (the order of the chart's state).
    int pointCount = 0;
    int basePointCount = 0;
    PaneList klinePanes;
    PaneList fenshiPanes;
    std::unique_ptr<CKLinePaneLayout> paneLayout;
    // The period bar under the panes: the time axis and the period caption (shown in the
    // K-line view; in the time-sharing view it paints the time axis only).
    std::unique_ptr<CDrawBottom> periodBar;
    // The information box shown with the cross-hair.
    std::unique_ptr<CDrawBox> infoBox;
    // The selected bar's closing price as text (the cross-hair's price label).
    std::string scratchText;
    // Read by the calculation on the task thread without the data lock.
    std::atomic<int16_t> techType{1};
    int selectedIndex = 0;
    uint16_t periodCode = 16;
    int tabBarHeight = 0;
    int toolBarHeight = 26;
    int layoutDirty = 0;
    int keepOverlays = 1;
    int panMode = 0;
    int historyMemory = 0;
    int special = 0;
    int qszz = 0;
    int history = 0;
    int isBlock = 0;
    bool atLatestBar = true;
    int historyTime = 0, historyDate = 0;
    int cursorListenerId = 0;
    // The bars last handed to the cursor listener (null: none yet) and their rights kind.
    std::shared_ptr<const std::vector<common::KlineBar>> listenerBars;
    int listenerRights = -1;
    // The opaque id other diagrams name this chart by ("message_from").
    int chartId = NextChartId();
    int watchListUpdates = 0;
    int lastMouseX = 0, lastMouseY = 0;
    std::weak_ptr<PaneEntry> selectedPane;
    std::weak_ptr<PaneEntry> refIndexPaneK, refIndexPaneF, relatedPaneK, relatedPaneF;
    int overlayColourCounter = 0;
    std::string fenshiTemplateName, klineTemplateName;
    std::shared_ptr<IQuoteWrapper> quoteWrapper;
    std::shared_ptr<common::QuoteDataRelay> quoteRelay;
    std::mutex dataLock;
    std::mutex requestLock;
    std::mutex specialDataLock;
    // The chart rectangle as the repaint requests read it: tasks ask for repaints without the
    // data lock, under which SetRect changes the rectangle.
    std::mutex repaintRectLock;
    RECT repaintRect{};
    std::set<int> timeShareRequestIds, klineRequestIds, callAuctionRequestIds;

    // ---- commands, keys and tool bar ----
    BOOL RButtonUp(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    int ScrollByPixels(int dx, void* data) override;
    int IsMinuteChart() override;
    // The period bar's unit of the user-defined period; 1 without a period bar.
    int GetUserPeriodUnit() override;
    // Whether new charts take the installed plug-ins' services (UseInstalledServices).
    static bool InstalledServices();
    // Moves the selected bar one step; answers the new selectedIndex (an index of the bar store).
    int MoveSelectedBar(int forward, int stopAtLast);
    // The marked day of a several-day trend (0 the first shown, -1 none) and its sub-mark.
    int dayMark = -1, daySubMark = -1;
    int ShowHisTrendDialog();
    // Every pane of the current view shows count points (the time-sharing view keeps it as
    // pointCount); recalculate queues the panes' indicators again.
    void ApplyPointCount(int count, int recalculate);
    // One context-menu command for the pane hit at the right click (null: the chart).
    void RunMenuCommand(int command, PaneEntry* hit, int hitKind);
    // Deletes, greys and checks the entries of the context menu's sub-menu for the view and kind.
    void PrepareContextMenu(HMENU menu, int subMenu, PaneEntry* hit);
    // Places the cross-hair and the information box on the selected bar.
    void PlaceCursorOnSelected();
    // Up (wider bars) and Down (narrower) in the K-line view; the trend leaves its segments.
    void ZoomByKey(bool up);
    // The overlaid securities of the time-sharing view ask again for the days the chart shows.
    void RequestOverlayTrendDays(bool more);

    void CreateToolBar(IDrawBaseParam* params);
    void BuildToolBar();
    void PlaceToolBar();
    void DrawToolBar(HDC dc);
    // 0 down, 1 move, 2 up: true when the tool bar took the mouse.
    bool ToolBarMouse(int kind, UINT flags, POINT point);
    void OnToolBarCommand(const MenuListStruct& item);
    void SetPeriodFromToolBar(int code, int flag);
    void PostTechType(int value);
    void PostLayoutSwitch(const std::string& layout, int value);
    void ShowToolBarButton(int key, int show, int mainList);
    void SelectToolBarSubItem(int key, int id);
    void ModifyToolBarItemStyle(int key, int id, int add, int remove);
    void SetToolBarButtonSelected(int key, int selected);
    void SyncPeriodButton();
    // The period group's entry of the user-defined period takes the period bar's text of it.
    void UpdatePeriodCaption() override;
    std::string UserPeriodCaption();
    void RebuildTemplateButtons();
    void SelectCurrentTemplateButton();
    void SelectTemplateButton(const TechTemplete* templ);
    void ApplyToolBarDisplay(IDrawBaseParam* params, bool force = false);
    void UpdateOverlayButtons();
    void UpdateZoomButtons();
    void UpdateAuctionButtons();
    void HideOptionButtons();
    // What depends on the kind of security, after a security change: the option market's
    // (5) main indicator "生命线" and lower panes "二图" and no call auction; for the others the
    // configured call-auction switch ("//FenShiCallauction"); the tool bar's option switches.
    void ApplyCodeKindSettings(const common::CodeProperty& code);
    static bool OptionSecurityShown();
    void HideRelatedButton();
    void RefreshCallAuctionPanes();
    void ShowDrawToolPalette();
    void ToggleDiagramZoom(int on);
    int IsPageZoomed();
    void LoadPeriodMenuInfo();
    void TogglePanMode();
    void ToggleLimitRuler();
    void SetCallAuction(int on);
    // The menu bar's "drawline" button: on in the K-line view.
    void UpdateDrawLineButton();
    // The text of an id: the chart's own caption (the same GBK text the language pack holds, or a
    // caption of the tool bar whose id the pack uses for another text), else the pack's text.
    std::string Text(int id, const char* caption);
    // The title items of the time-sharing view's price pane.
    void TrendTitleItems(std::vector<CToptextType<double>*>& items, CTechKLineImp* pane);
    // The hover tip over the time-sharing view's minute in view slot `slot`, or the one
    // nearest to x when slot is -1 (data lock held).
    int NearestTrendSlot(CTechKLineImp* main, int x);
    int UpdateTrendHoverTip(CTechKLineImp* main, int slot, int x, int y);
    int PeriodGroupKey() const { return qszz ? 4874 : 4569; }

    std::unique_ptr<CToolBarNotify> toolBarNotify;
    std::unique_ptr<CMxToolBar> toolBar;
    std::map<int, int> toolBarKeys, toolBarAllowed;
    int toolBarDisplay = 2047;
    std::vector<TechTemplete*> templates;
    std::map<int, CPeriodMenuInfo> periodMenuMap;
    std::vector<int> periodCodes;
    int pageZoomed = 0;
    int verticalPanOffset = 0, verticalPanActive = 0;
    int limitRuler = 0;
    int stallisShown = 0;
    // The Stallis marks over the price pane of the K-line view while they are on; the entry is
    // also an overlay of klinePanes, so that it is laid out, computed and painted with them.
    std::shared_ptr<PaneEntry> stallisPane;
    void ShowStallisPane(bool on);
    // The marks are asked for only for the day bars of a stock in the K-line view.
    void UpdateStallisStyle();
    // The date service of new Stallis panes (tests); empty takes the data centre's.
    static void SetStallisQuoteFactory(std::function<ISTLSQuote*()> factory);
    int memoMark = 1; // memo marks show from the start
    int klineShape = 1011;
    int gapDisplay[3] = {0, 0, 0};
    // The day (yyyymmdd) the history trend dialog was last asked for.
    int hisTrendDate = 0;
    // The indicator name under the last right click (indicator, trade system or coloured K-line).
    std::string menuHitName;
    // Services; null ones switch off the commands that need them.
    ILexipack* lang = nullptr;
    ISundry* tools = nullptr;
    IMainWnd* mainWnd = nullptr;
    IVersionDefine* edition = nullptr;
    IToolBar* menuToolBar = nullptr;
    // Whether activity 1 (the stock contest) is running.
    std::function<bool()> contestRunning;
    ChartCommandHooks commandHooks = DefaultCommandHooks();
    // ---- end of commands, keys and tool bar ----
    // ==== Commands on the chart: the indicator tab bar (IndexTabBar.cpp), stock commands and
    // pages (TechKLineStock.cpp), maximised panes, title and pan drags and the segment view
    // (TechKLinePanes.cpp), the indicator menu, templates and formula notifications
    // (TechKLineIndicators.cpp), range statistics, export and bar-time conversions
    // (TechKLineRange.cpp). ====
    std::unique_ptr<CTechKLineTab> indicatorTab;
    std::unique_ptr<CTechKLineTabNotify> tabNotify;
    int tabTechType = 2;
    // Builds the tab bar for the current view and takes its height; lays it out under the panes.
    void CreateIndicatorTab();
    void LayoutIndicatorTab();
    // What the chart's painting adds over its panes and what its mouse handling asks first.
    void DrawCommandLayers(HDC dc);
    BOOL CommandMouseDown(UINT flags, POINT point);
    BOOL CommandDoubleClick(UINT flags, POINT point);
    // A double-click maximises the indicator pane under it, or restores the arrangement.
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL CommandRButtonUp(UINT flags, POINT point);

    // Services of the commands (not owned; each missing one switches off what needs it).
    // (tools and mainWnd: with the tool bar's services above)
    IUrlMng* urlMng = nullptr;
    ISelfBlockManager* selfBlocks = nullptr;
    ChartServiceHooks serviceHooks;
    void FetchCommandServices();

    // Watch lists and stock pages.
    void AddToSelfSelected();
    void RemoveFromSelfSelected();
    void ShowWatchListGroupDialog();
    void UpdateSelfSelectButtons();
    void ShowWatchAlert();
    void RemoveFromWatched();
    void OpenStockNotePage();
    void OpenStockDetailsPage();
    void OpenStockContestPage();
    void AddOverlayStocksFromDialog();
    void RegisterWatchListListener();
    void UnregisterWatchListListener();
    // The two watch-list buttons as the last UpdateSelfSelectButtons set them.
    // Set under dataLock; selfButtonsPending: a watch-list change the tool bar has not shown yet.
    int selfSelectAddShown = 0, selfSelectRemoveShown = 0;
    bool selfButtonsPending = false;
    // Shows the watch-list buttons on the tool bar (user-interface thread).
    void ShowSelfSelectButtons(bool addShown, bool removeShown);
    struct WatchListListener : ISelfBlockCallBacker {
        CTechKLineMgr* chart = nullptr;
        void onSelfBlockChanged() override;
    } watchListListener;

    // Maximised panes, drags and the segment view.
    int paneZoomedF = 0, paneZoomedK = 0;
    PaneList zoomPanesF, zoomPanesK;
    std::shared_ptr<PaneEntry> zoomSourceF, zoomSourceK;
    std::set<PaneEntry*> outOfLayout; // panes that give their place to the zoom panes
    HCURSOR savedCursor = nullptr, cursorA = nullptr, cursorB = nullptr, cursorC = nullptr;
    std::vector<CTechKLineImp*> drawToolObjects;
    int statisticsStart = -1, statisticsEnd = -1;
    std::string segmentTitle;
    bool MaximizePane(int x, int y);
    void RestorePanes();
    int IsPaneZoomed();
    PaneList GetZoomPanes();
    std::vector<CTechKLineImp*> GetDrawablePanes();
    std::shared_ptr<PaneEntry> CreateZoomPane();
    void SetZoomSourcePane(std::shared_ptr<PaneEntry> pane);
    void LayoutZoomPanes();
    RECT ZoomArea();
    int DragPaneTitle(UINT flags, int x, int y);
    std::shared_ptr<PaneEntry> FindPaneAt(int x, int y);
    int FindSameRectPanes(PaneList& list, const PaneEntry& pane);
    bool DragChart(std::shared_ptr<PaneEntry> pane, int x, int y);
    void ToggleSegmentView(const char* title);
    // A multi-day time-sharing chart whose days are not all loaded asks for all of them.
    void ReloadLatestDay();
    void SetStatisticsRange(int start, int end);

    // Indicator menu, choice, templates and formula notifications.
    void ShowIndicatorMenu();
    int AddIndicatorPane(const formula::ExpPropery& entry, int atEnd);
    std::shared_ptr<PaneEntry> FindPaneByIndicator(const std::string& name);
    void SetPeriodWithTickLayout(int code);
    std::string ChooseIndicator(int kinds);
    void SaveTemplateFromPanes();
    void OnIndexNotify(const std::string& name, int kind, const std::string& newName, int flags);
    struct IndexNotifySink : formula::IIndexNotify {
        CTechKLineMgr* chart = nullptr;
        void OnIndexNotify(const std::string& name, int kind, const std::string& newName, int flags) override
        {
            if (chart)
                chart->OnIndexNotify(name, kind, newName, flags);
        }
    } indexNotify;

    // Range statistics, export and bar-time conversions.
    int toolState = -1;
    std::mutex codeItemsMutex;
    std::vector<PriceLine> codeItems;
    COLORREF rangeColour = 0xC08040;
    void ShowRangeMenu();
    void ShowVisibleRangeStatistics();
    void ShowStatistics(int start, int end, bool modal);
    void CalcRangeStatistics(int start, int end, double values[12]);
    void ExportRangeData();
    void ClearSelectionRect();
    void DrawSelection(HDC dc);
    void DrawPriceLines(HDC dc);
    void BuildPriceLines(const common::CodeProperty& security, std::vector<PriceLine>& out);
    int PointToIndex(int x, int y);
    RECT GetRangeRect(int a, int b);
    RECT GetVisibleRangeRect();
    void GetDayHighLow(int a, int b, double& high, double& low);
    int IsStatisticsPeriod();
    int64_t GetTimeByIndex(int index) override;
    int GetIndexByTime(int64_t time) override;
    int GetIndexOfTimeKey(uint64_t key) override;
    int IsIndexOnLastDay(int index) override;
    RECT GetMainPaneRect() override;
    // ==== end of the chart's commands ====

private:
    void paintFrame(HDC dc);
    std::shared_ptr<PaneEntry> makePane(int techType, const std::string& name, float barWidth);
    bool idIn(const std::set<int>& ids, int id);
    void cancelRequests();
    void queue(std::shared_ptr<IThreadPoolTask> task, int type, int flag);
    PaneList panesForUpdate();
    void relayout(bool rebuild);
    void onTaskThread(std::function<void()> change);
    bool endSplitterDrag(bool apply);
    KLinePaneSplitter* m_drag = nullptr;
    int m_dragLowest = 0, m_dragHighest = 0, m_dragY = 0;
    void setSecondaryPanes(float share, const std::vector<std::string>& list,
                           std::vector<std::shared_ptr<PaneEntry>>& updates);

    // The last complete frame: shown while a task holds the data lock.
    HBITMAP m_frame = nullptr;
    int m_frameWidth = 0, m_frameHeight = 0;
    std::shared_ptr<ChartTaskGate> m_gate;
    int requestCount = 0;
    common::CodeProperty m_requestedCode;
};

bool IsCategory216011Stock(const common::CodeProperty& property);
bool IsNotKTW002Code(const std::string& text);
bool IsContestEligibleStock(const common::CodeID& code);

// Registers CTechKLineMgr with the diagram factory's table.
void InstallTechKLineBuilder();

} // namespace candleview

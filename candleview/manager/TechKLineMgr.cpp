/*
 * Runs one chart with two views, the minutes of a day and the K-line bars: it requests data, takes
 * the answers, lays out and paints the panes and routes the mouse to them. Answers carry a request
 * id and are dropped when the id is no longer held; accepted data goes on to a task thread, which
 * updates the bars, recomputes the formulas and asks for a repaint. dataLock guards the models and
 * pane lists and is not recursive, so a method that takes it must be called with it free. The task
 * gate is closed before the chart is destroyed, so that no task outlives it.
 */
#include "TechKLineMgr.h"
#include "MarkContentDlg.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "CandleviewLog.h"
#include "DiagramFactory.h"
#include "ChartColors.h"
#include "DrawBottom.h"
#include "DrawBox.h"
#include "IQuoteWrapper.h"
#include "DrawTechLine.h"
#include "Graphics.h"
#include "TStockTrend.h"
#include "TStockTrendAdd.h"
#include "TechKLineImpAdd.h"
#include "TechKLineImp.h"
#include "common/QuoteDataRelay.h"
#include "common/ThreadPool.h"
#include "common/TimeHelper.h"
#include "util/DateUtil.h"
#include "util/StringTableCfg.h"
#include <cstdio>
#include "datacenter/ICodePropertyMng.h"
#include "config/IKLineTabCfg.h"
#include "config/IMxInterfaceMng.h"
#include "formula/FormulaLine.h"
#include "formula/IFormulaCalc.h"
#include "formula/IIndicalcMng.h"
#include "formula/IIndexNotify.h"
#include "holder/IRegionNode.h"
#include "BarTime.h"
#include "host/IMainWnd.h"
#include "common/LinkageParam.h"
#include "config/IUserDataCfg.h"
#include "modhost/IModulePluginMgr.h"
#include <cstring>

namespace candleview {

namespace {

// Guards the hooks that all charts share. The makers are copied under it and called after it is
// released, so a maker may itself use one of the setters without blocking.
std::mutex g_hookMutex;
IndicatorPaneMaker g_indicatorMaker;
std::shared_ptr<CTaskThread> g_taskThread;
std::function<std::shared_ptr<IQuoteWrapper>()> g_wrapperFactory;
std::atomic<bool> g_installedServices{true};

// An installed thread takes precedence over the pool's. The choice is made anew for each task, so
// a thread installed later serves the tasks queued from then on.
std::shared_ptr<CTaskThread> TaskThread()
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    if (g_taskThread)
        return g_taskThread;
    return CThreadPool::instance()->createThread("KLINE");
}

// A task of a chart: runs its work only while the chart lives, holding the chart's gate so the
// chart's destructor waits for it.
class ChartTask : public IThreadPoolTask {
public:
    using Work = std::function<void(CTechKLineMgr&)>;
    // The task owns its work through a shared pointer while the gate's list has it only weakly.
    // CloseTaskGate can thus empty work that still waits in the queue without keeping finished
    // tasks alive.
    ChartTask(const std::shared_ptr<ChartTaskGate>& gate, Work work)
        : m_gate(gate), m_work(std::make_shared<Work>(std::move(work)))
    {
        std::lock_guard<std::mutex> guard(gate->pendingMutex);
        // The sweep runs only when the list holds at least 64 entries and is full to its capacity,
        // which is the moment push_back would have to reallocate anyway. Entries whose task still
        // exists stay.
        auto& pending = gate->pending;
        // Forget the work of tasks that are gone before the list grows.
        if (pending.size() >= 64 && pending.size() == pending.capacity())
            std::erase_if(pending, [](const auto& entry) { return entry.expired(); });
        pending.push_back(m_work);
    }
    void doTask() override
    {
        auto gate = m_gate.lock();
        if (!gate)
            return;
        // Held for the whole run of the work, so the tasks of one chart do not overlap and
        // CloseTaskGate waits for the one that runs. For the same reason work must not release its
        // own chart: it would wait for itself.
        std::lock_guard<std::mutex> guard(gate->mutex);
        if (gate->chart && !m_stop.load() && *m_work) {
            // The work and what it holds end here, while the chart lives.
            Work work = std::move(*m_work);
            *m_work = nullptr;
            work(*gate->chart);
        }
    }
    // The flag is read once before the work starts; work that is already running is not
    // interrupted by it.
    void stop() override { m_stop.store(true); }

private:
    // Weak, so that a task left in the queue does not keep the gate of a closed chart alive.
    std::weak_ptr<ChartTaskGate> m_gate;
    std::shared_ptr<Work> m_work;
    std::atomic<bool> m_stop{false};
};

// Prices and amounts are floating point and compare with a tolerance of 0.0001, time and volume
// exactly. doHistoryData uses this to find the visible bars again in a new answer.
bool SameBar(const common::KlineBar& a, const common::KlineBar& b)
{
    return a.time == b.time && a.volume == b.volume && std::fabs(a.open - b.open) < 0.0001 &&
           std::fabs(a.high - b.high) < 0.0001 && std::fabs(a.low - b.low) < 0.0001 &&
           std::fabs(a.close - b.close) < 0.0001 && std::fabs(a.amount - b.amount) < 0.0001;
}

// Deletes the lines and empties the vector, so a second call on the same vector does nothing.
void FreeLines(std::vector<formula::FormulaLine*>& lines)
{
    for (auto* line : lines)
        delete line;
    lines.clear();
}

void* BuildTechKLine(const DiagramRow& row)
{
    auto* chart = new CTechKLineMgr(row.first, row.second, row.third);
    // A void pointer carries no type, and with several base classes the address depends on the
    // base chosen. The one handed out is that of IDrawBase, reached through CDrawBase, so the
    // receiver has to cast back to exactly IDrawBase.
    return static_cast<IDrawBase*>(static_cast<CDrawBase*>(chart));
}

} // namespace

namespace {
std::mutex g_usageMutex;
UsageLogger g_usage;
} // namespace

void SetUsageLogger(UsageLogger logger)
{
    std::lock_guard<std::mutex> guard(g_usageMutex);
    g_usage = std::move(logger);
}

// Returns a copy, so the caller tests and runs the logger without holding the mutex.
UsageLogger UsageLog()
{
    std::lock_guard<std::mutex> guard(g_usageMutex);
    return g_usage;
}

void SetIndicatorPaneMaker(IndicatorPaneMaker maker)
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_indicatorMaker = std::move(maker);
}

// Null goes back to the pool's thread. Tasks already queued stay where they are.
void CTechKLineMgr::SetTaskThread(std::shared_ptr<CTaskThread> thread)
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_taskThread = std::move(thread);
}

// The factory is copied under the mutex and run outside it; with none installed the ordinary
// wrapper is created.
std::shared_ptr<IQuoteWrapper> CTechKLineMgr::makeQuoteWrapper()
{
    std::function<std::shared_ptr<IQuoteWrapper>()> make;
    {
        std::lock_guard<std::mutex> guard(g_hookMutex);
        make = g_wrapperFactory;
    }
    return make ? make() : IQuoteWrapper::create();
}

void CTechKLineMgr::SetQuoteRoutersFactory(std::function<std::shared_ptr<IQuoteWrapper>()> make)
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_wrapperFactory = std::move(make);
}

// The constructor reads this flag, and Create and MainWindow read it again, so it has to be set
// before the first chart is built for a chart to be consistent.
void CTechKLineMgr::UseInstalledServices(bool use) { g_installedServices.store(use); }

namespace {
// Borrowed pointers that stand in for the configuration sections when the installed services are
// switched off. A chart copies them in its constructor, so they have to outlive the chart and be
// set before it is made.
IMxMiscellany* g_testMiscellany = nullptr;
IMxKLineTab* g_testKLineTab = nullptr;
} // namespace

void CTechKLineMgr::SetSettingSections(IMxMiscellany* miscellany, IMxKLineTab* klineTab)
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_testMiscellany = miscellany;
    g_testKLineTab = klineTab;
}

bool CTechKLineMgr::InstalledServices() { return g_installedServices.load(); }

namespace {
std::mutex g_tickMutex;
std::function<uint64_t()> g_tickSource;

uint64_t ChartTick()
{
    std::lock_guard<std::mutex> guard(g_tickMutex);
    // The source runs with the mutex held, so it must not call SetTickSource itself.
    return g_tickSource ? g_tickSource() : uint64_t(GetTickCount64());
}

// Names and prices do not count here: a record refreshed for the same kind, market and code is
// still the same security.
bool SameSecurity(const common::CodeID& a, const common::CodeID& b)
{
    return a.kind == b.kind && a.market == b.market && a.code == b.code;
}
} // namespace

void CTechKLineMgr::SetTickSource(std::function<uint64_t()> source)
{
    std::lock_guard<std::mutex> guard(g_tickMutex);
    g_tickSource = std::move(source);
}

// Clicks that come less than 500 ms after a change of security are ignored. A change at tick 1000
// covers 1000 to 1499, and 1500 passes. A lastCodeTick of 0 means no change yet, and a clock that
// reads earlier than the change gives no guard.
bool CTechKLineMgr::WithinSecurityChangeGuard()
{
    if (!lastCodeTick)
        return false;
    const uint64_t now = ChartTick();
    return now >= lastCodeTick && now - lastCodeTick < 500;
}

// Compares the new security with the old one first, clears what belonged to the old one, and only
// then lets the base class store the new record. The settings, buttons and overlays that follow
// read m_codeProperty and so need it stored. dataLock must be free, since several of the steps
// take it.
common::CodeProperty& CTechKLineMgr::SetCodeProperty(const common::CodeProperty& property)
{
    // Only a change from a shown security starts the click guard: the first security of a new
    // chart comes with the page, not with a click on another diagram.
    const bool other = !SameSecurity(property.codeId, m_codeProperty.codeId);
    // At least 1, because 0 is kept for no change yet.
    if (!property.codeId.code.empty() && !m_codeProperty.codeId.code.empty() && other)
        lastCodeTick = std::max<uint64_t>(1, ChartTick());
    if (!property.codeId.code.empty())
        ResetZoom();
    if (other) {
        // Nothing of the old security stays: a new one whose requests bring nothing (a market
        // no server serves) showed the old one's minutes and call auction over its own close.
        std::lock_guard<std::mutex> guard(dataLock);
        ClearChartData();
    }
    // The securities overlaid on the old one go with it unless the user keeps them.
    if (other && !keepOverlays && !property.codeId.code.empty())
        RemoveOverlaySecurities();
    CDrawBase::SetCodeProperty(property);
    // Reaches the service only because ClearChartData has emptied the list for another security;
    // for the same one the list held stays.
    FetchExRightInfo();
    if (other && !property.codeId.code.empty()) {
        ApplyCodeKindSettings(m_codeProperty);
        // The configured overlays follow the new security: its own benchmark index, and none
        // over what is no stock.
        ApplyOverlaySettings();
        ReportIndicatorUsage();
    }
    if (!property.codeId.code.empty()) {
        // 加自选 / 删自选 tell whether the security now shown is in the default group.
        UpdateSelfSelectButtons();
        // An index has no tick chart: its K-line view shows days.
        if (techType == 2 && periodCode == 0 && m_codeProperty.codeId.kind == common::KIND_INDEX) {
            {
                std::lock_guard<std::mutex> guard(dataLock);
                periodCode = 16;
            }
            if (periodBar)
                periodBar->SetPeriod(periodCode);
            SyncPeriodButton();
        }
        UpdateSecurityButtons();
    }
    // A hook that returns true has handled the change in a way that ends the marked range.
    if (!property.codeId.code.empty() && commandHooks.securityChanged && commandHooks.securityChanged(*this))
        ClearSelectionRect();
    return m_codeProperty;
}

// Sets one bar width for the model and the K-line panes, and then fits the visible range to it. It
// takes dataLock, so no caller may hold it.
void CTechKLineMgr::ResetZoom()
{
    // Every security starts at the middle bar width (zoom index 7), on every K-line pane.
    std::lock_guard<std::mutex> guard(dataLock);
    const float before = klineData.BarWidth();
    // Zoom(true) moves one step up and returns the width there, so the index is put one below the
    // wanted one: 6 becomes 7.
    klineData.SetZoomIndex(6);
    const float width = klineData.Zoom(true);
    klineData.SetBarWidth(width);
    for (auto& entry : klinePanes)
        if (entry->pane && (entry->shown || entry->kind == kPaneOverlayStock))
            entry->pane->SetBarWidth(width);
    if (stallisPane && stallisPane->pane)
        stallisPane->pane->SetBarWidth(width);
    // The panes already have their width at this point, hidden K-line panes of a time-sharing
    // chart included, so they are right when the view changes. What follows matters only for a
    // K-line view whose width did change.
    if (width == before || techType != 2)
        return;
    // The bars asked for fill the main pane at its new width, and the bars held fit it.
    if (CTechKLineImp* main = GetMainPane())
        pointCount = std::max(pointCount, main->GetSlotCount());
    // Keeps the last visible bar and moves the first one, because a new width means another number
    // of slots.
    FitViewToMainPane();
}

// Joins the names of the current panes with commas under the data lock and calls the logger after
// releasing it, so a slow logger does not hold up the painting.
void CTechKLineMgr::ReportIndicatorUsage()
{
    if (m_codeProperty.codeId.code.empty() || !UsageLog())
        return;
    std::string names;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        for (const auto& entry : CurrentPanes())
            if (!entry->name.empty())
                names += (names.empty() ? "" : ",") + entry->name;
    }
    UsageLog()("\xd6\xb8\xb1\xea\xc7\xd0\xbb\xbb", names, m_codeProperty.codeId.code, m_codeProperty.shortName); // 指标切换
}

void CTechKLineMgr::UpdateSecurityButtons()
{
    // 炒股大赛 (built only while the contest runs) for a security the contest takes; 智能解票 for
    // stocks only.
    if (contestRunning && contestRunning())
        ShowToolBarButton(4881, IsContestEligibleStock(m_codeProperty.codeId) ? 1 : 0, 1);
    ShowToolBarButton(4879, m_codeProperty.codeId.kind == common::KIND_STOCK ? 1 : 0, 1);
}

// Asks once for each security: a filled list stops further queries until ClearChartData empties
// it.
void CTechKLineMgr::FetchExRightInfo()
{
    if (!exRightInfo.empty() || !codePropertyMng || m_codeProperty.codeId.code.empty())
        return;
    // A failed query keeps the list empty; the next security change asks again.
    std::vector<common::ExcludeRightInfo> infos;
    if (codePropertyMng->getExitRightInfo(m_codeProperty.codeId, infos).success)
        exRightInfo = std::move(infos);
}

void InstallTechKLineBuilder() { SetDiagramBuilder(DiagramClass::TechKLineMgr, &BuildTechKLine); }

// ---- construction ----

CTechKLineMgr::CTechKLineMgr(int historyMemoryFlag, int specialFlag, int qszzFlag)
    : historyMemory(historyMemoryFlag), special(specialFlag), qszz(qszzFlag)
{
    // Without the installed services the service pointers are null or come from
    // SetSettingSections. ReadSettings runs after that exchange so that the settings come from the
    // sections now in place.
    if (!g_installedServices.load()) {
        formulaMng = nullptr;
        quoteSysCfg = nullptr;
        userDataCfg = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_hookMutex);
            klineTabCfg = g_testKLineTab;
            miscCfg = g_testMiscellany;
        }
        ReadSettings();
    }
    m_pRegionNode = nullptr;
    m_dwStyle = 1;
    techType = 1;
    periodCode = 16;
    dataCount = m_nStartPos = m_nEndPos = tradeDate = 0;
    cursorX = cursorY = 0;
    indexPairFirst = indexPairSecond = -1;
    if (historyMemory) {
        toolBarHeight = 0;
        callAuctionOn = 0;
    } else {
        callAuctionOn = showCallAuction;
    }
    // The tool bar reserves its height when ReCreate has built it; the tab bar takes none yet.
    toolBarHeight = 0;
    tabBarHeight = 0;
    indexNotify.chart = this;
    watchListListener.chart = this;
    tip = std::make_unique<CMxDrawTip>(this);
    tip->SetDelayShowTime(1000);
    exRightRecords = &exRightInfo;
    if (g_installedServices.load())
        FetchCommandServices();
    // Stays null without a formula service; the code that feeds bars to the calculator tests for
    // that.
    if (formulaMng)
        formulaCalc = formulaMng->CreateFormulaCalc(&indexNotify);
    if (special) {
        toolBarHeight = 0;
        techType = 2;
        tabBarHeight = 0;
    }
    quoteWrapper = makeQuoteWrapper();
    quoteRelay = std::make_shared<common::QuoteDataRelay>(this);
    // The tasks reach the chart through the gate and hold no pointer to the chart themselves, so
    // clearing gate->chart is enough to cut all of them off.
    m_gate = std::make_shared<ChartTaskGate>();
    m_gate->chart = this;
    atLatestBar = true;
    // The current bar width is the width table's entry at the zoom index.
    const int zoom = klineData.ZoomIndex();
    float width = 0;
    if (zoom >= 0 && zoom < CKLineData::kWidthCount) {
        // Zoom(true) steps up before it reads the table, so starting one lower yields the entry at
        // the current index: with index 7 it is set to 6 and stepped to 7. The index is put back
        // afterwards, also when it lay outside the table and the width stays 0.
        klineData.SetZoomIndex(zoom - 1);
        width = klineData.Zoom(true); // the entry at zoom itself
    }
    klineData.SetZoomIndex(zoom);
    klineData.SetBarWidth(width);
}

// Cuts the chart off from everything that runs beside it, in this order: the open flag for the
// mouse loops, the quote answers, the drawings, the tasks. It runs twice when Release was used,
// and the second run finds no chart in the gate and an empty list.
void CTechKLineMgr::CloseTaskGate()
{
    m_gate->open.store(false);
    // No answer reaches the chart past here (a callback in flight finishes first).
    if (quoteRelay)
        quoteRelay->clearTarget();
    ReleaseDrawing(); // saves what this chart drew, while the chart's view is still whole
    // No task of this chart runs past here: a running one finishes first, a queued one then
    // finds no chart. The work still queued is dropped now, while the chart lives: the panes it
    // holds tell their chart when they go.
    std::vector<std::shared_ptr<ChartTask::Work>> dropped;
    {
        std::lock_guard<std::mutex> guard(m_gate->mutex);
        m_gate->chart = nullptr;
        // The gate's mutex is taken before the list's. ChartTask's constructor takes the list's
        // mutex alone, so the two cannot block each other.
        std::lock_guard<std::mutex> list(m_gate->pendingMutex);
        for (auto& entry : m_gate->pending)
            if (auto work = entry.lock())
                dropped.push_back(std::move(work));
        m_gate->pending.clear();
        for (auto& work : dropped)
            *work = nullptr;
    }
    dropped.clear();
}

// Takes the chart apart from the outside in: first the hook and the listeners that still need a
// whole chart, then the requests, the wrapper, and last the layout and the panes.
CTechKLineMgr::~CTechKLineMgr()
{
    // Release closed the gate before the destruction began (a running task calls the chart's
    // virtual functions, which a destructor's first step changes); a chart deleted directly
    // closes it here.
    CloseTaskGate();
    if (commandHooks.chartClosing)
        commandHooks.chartClosing(*this);
    UnregisterWatchListListener();
    // Needs the wrapper to cancel through, so it comes before quoteWrapper is reset.
    cancelRequests();
    quoteRelay.reset();
    quoteWrapper.reset();
    if (m_frame)
        DeleteObject(m_frame);
    m_frame = nullptr;
    infoBox.reset();
    periodBar.reset();
    paneLayout.reset();
    klinePanes.clear();
    fenshiPanes.clear();
    tip.reset();
    exRightInfo.clear();
}

// Reads the view, makes the pane layout with its callbacks, and only then lets ReCreate build the
// panes through them. A tech_type of 0 or a missing one leaves the view as it is.
BOOL CTechKLineMgr::Create(IDrawBaseParam* params)
{
    if (params) {
        isBlock = params->GetInt("IsBlock", 0);
        if (int type = params->GetInt("tech_type", 0))
            techType = int16_t(type);
    }
    if (!paneLayout) {
        paneLayout = std::make_unique<CKLinePaneLayout>();
        // The callbacks hold a plain pointer to the chart; the chart owns the layout and drops it
        // in its destructor.
        paneLayout->maker = [this](int t, const std::string& name, float w) { return makePane(t, name, w); };
        paneLayout->defaultList = [this](std::vector<std::string>& list, double& ratio) {
            ParsePaneLayoutText(list, ratio);
        };
        if (IModulePluginMgr* manager = g_installedServices.load() ? IModulePluginMgr::getInstance() : nullptr)
            if (auto* config = static_cast<IMxInterfaceMng*>(
                    manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr)))
                paneLayout->positionCfg = config->GetKLinePosition();
    }
    if (m_pRegionNode)
        m_pRegionNode->SetLayerParam("Candleview", std::to_string(ChartViewCode(techType, periodCode)));
    history = params ? params->GetInt("History", 0) : 0;
    // Comes before ReCreate because it sets tabBarHeight, which the first layout already
    // subtracts.
    CreateIndicatorTab();
    RegisterWatchListListener();
    ReCreate(params);
    return TRUE;
}

// Takes over the flag and the view code and reports them to the region node. Unlike Create it
// rebuilds no panes itself and asks for no data.
BOOL CTechKLineMgr::UpdateParam(IDrawBaseParam* params)
{
    if (params) {
        isBlock = params->GetInt("IsBlock", 0);
        if (int type = params->GetInt("tech_type", 0))
            techType = int16_t(type);
    }
    if (m_pRegionNode)
        m_pRegionNode->SetLayerParam("Candleview", std::to_string(ChartViewCode(techType, periodCode)));
    ApplyToolBarDisplay(params);
    return TRUE;
}

void CTechKLineMgr::SetRegionNode(IRegionNode* node)
{
    // Where both locks are needed, dataLock comes first and repaintRectLock inside it. Invalidate
    // takes the inner one alone, which is why it may be called with dataLock held.
    std::lock_guard<std::mutex> guard(dataLock);
    {
        // The task thread's repaint requests read the node under this lock.
        std::lock_guard<std::mutex> repaint(repaintRectLock);
        m_pRegionNode = node;
    }
    if (periodBar && node) {
        periodBar->SetParentDraw(GetParentDraw());
        periodBar->SetRegionNode(node);
    }
    if (toolBar)
        toolBar->SetParentWnd(GetHostWnd());
    // The panes of both views get the node, since the hidden view's panes are kept and used again.
    for (auto* list : {&klinePanes, &fenshiPanes})
        for (auto& entry : *list)
            if (entry->pane)
                entry->pane->SetRegionNode(node);
}

CDrawBase* CTechKLineMgr::GetParentDraw() { return m_pParentDraw ? m_pParentDraw : this; }

// Builds one pane from its name: "MAIN" is the price pane of view t, "VOLUMN" the volume pane, and
// any other name an indicator. It returns null when no pane can be made. Placing the pane, marking
// it as the bottom one and putting it in a list are left to the caller.
std::shared_ptr<PaneEntry> CTechKLineMgr::makePane(int t, const std::string& name, float w)
{
    auto entry = std::make_shared<PaneEntry>();
    if (name == "MAIN") {
        if (t == 2)
            entry->pane = std::make_shared<CTechKLineImp>(this, m_pRegionNode, w);
        else if (t == 1)
            entry->pane = std::make_shared<CDrawTStockTrend>(this, m_pRegionNode, w);
        else
            return nullptr;
        entry->kind = kPanePrice;
        return entry;
    }
    if (name == "VOLUMN") {
        entry->pane = std::make_shared<CDrawTStockTrendVolume>(this, m_pRegionNode, w);
        entry->kind = kPaneIndicator;
        // Returned without a name, so a nameless indicator entry elsewhere means the volume pane.
        return entry;
    }
    IndicatorPaneMaker maker;
    {
        std::lock_guard<std::mutex> guard(g_hookMutex);
        maker = g_indicatorMaker;
    }
    if (maker) {
        entry->pane = maker(this, m_pRegionNode, w);
    } else {
        // The indicator pane; in the time-sharing view over the day's points.
        const int points = t == 1 ? std::max(fenshiData.Capacity(), fenshiData.MinuteCount() + 1) : 0;
        // points is 0 in the K-line view. In the time-sharing view it covers at least one day of
        // minutes and the closing point.
        entry->pane = std::make_shared<CDrawTechLine>(this, m_pRegionNode, points, w);
        if (t == 1)
            entry->pane->ModifyStyle(0x54010, 0x2000040);
    }
    if (!entry->pane)
        return nullptr;
    entry->pane->SetIndicatorName(name);
    // The style of the formula goes to the pane along with the name, because flags such as 0x8
    // decide how its lines are drawn.
    entry->pane->SetIndicatorFlags(GetFormulaStyle(name, 1));
    entry->name = name;
    entry->kind = kPaneIndicator;
    // Counted here once, when the pane exists; the places that drop or rename an indicator give
    // the count back.
    UpdateIndicatorUse(name, true);
    return entry;
}

// Gives the list of entries, written as name and kind with a comma between, and the share of the
// height for the price pane. It tries the first template of the configuration, then the built-in
// text, and at last strikes out what the formula service does not hold.
void CTechKLineMgr::ParsePaneLayoutText(std::vector<std::string>& list, double& ratio)
{
    // The built-in first template of the K-line view.
    static const char* kDefaultText = "\xd7\xca\xbd\xf0\xbc\xe0\xbf\xd8,1:\xbb\xc6\xbd\xf0\xc2\xf2\xb5\xe3,1";
    bool parsed = false;
    if (klineTabCfg) {
        std::vector<TechTemplete*> templates;
        if (klineTabCfg->GetTempleteList(0, techType == 1 ? 1 : 2, &templates) > 0 && !templates.empty()) {
            const TechTemplete* first = templates.front();
            // One byte longer than the field and zero-filled, so the text ends even when the field
            // is full to its last byte.
            char text[sizeof first->Default_Index + 1] = {};
            std::memcpy(text, first->Default_Index, sizeof first->Default_Index);
            parsed = candleview::ParsePaneLayoutText(text, first->raito, list, ratio);
        }
    }
    if (!parsed)
        candleview::ParsePaneLayoutText(kDefaultText, 0.6, list, ratio);
    // Without the service nothing can be checked, so the list stays as it was parsed.
    if (!formulaMng)
        return;
    // A template may name indicators the formula set does not hold (the templates of the
    // configuration name the add-on indicators): such an entry makes no pane. When none of the
    // entries is held, the volume and MACD panes stand in, as far as the set holds them.
    auto held = [this](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find(','));
        return !name.empty() && !formulaMng->GetFormula(name, 1).name.empty();
    };
    const size_t before = list.size();
    std::erase_if(list, [&](const std::string& entry) { return !held(entry); });
    if (list.empty() && before > 0) {
        for (const char* entry : {"VOL,1", "MACD,1"})
            if (held(entry))
                list.push_back(entry);
    }
}

// Builds the panes of the current view the first time and rebuilds the layout of the kept ones
// later. It takes and releases dataLock inside, so callers must not hold it. The cursor, the
// selection and the data count start again, but no request for the chart's data is sent from here.
void CTechKLineMgr::ReCreate(IDrawBaseParam* params)
{
    cursorX = cursorY = -1;
    selectedIndex = 0;
    dataCount = 0;
    PaneList created;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = CurrentPanes();
        if (panes.empty() && paneLayout) {
            paneLayout->Create(techType, panes, qszz != 0, klineData.BarWidth());
            // Copied under the lock; it stays empty when the panes were only rebuilt, and then no
            // formula update is queued.
            created = panes;
        } else if (paneLayout) {
            paneLayout->Rebuild(techType, panes);
        }
        // The period bar: shown under the K-line view, hidden in the time-sharing view (where
        // it still paints the time axis).
        if (!periodBar)
            periodBar = std::make_unique<CDrawBottom>(this, m_pRegionNode);
        if (!infoBox)
            infoBox = std::make_unique<CDrawBox>(this);
        infoBox->SetBoxType(techType == 2 ? 2 : 1, 0);
        infoBox->shown = 0;
        periodBar->SetStyle(techType == 2 ? 1 : 0);
        if (techType == 2)
            periodBar->SetPeriod(periodCode);
        if (techType == 1) {
            // One day of minutes and its closing point at least; the model is bound to the security.
            pointCount = std::max(fenshiData.Capacity(), fenshiData.MinuteCount() + 1);
            if (!m_codeProperty.codeId.code.empty())
                fenshiData.SetStock(m_codeProperty, pointCount, 0);
        } else {
            CTechKLineImp* main = GetMainPane();
            // A main pane that reports no maximum gets 280 bars, the same floor GetRequestData
            // uses.
            pointCount = main && main->GetMaxBars() > 0 ? main->GetMaxBars() : 280;
        }
        basePointCount = pointCount;
    }
    CreateToolBar(params);
    // Follows the tool bar, whose height decides where the uppermost pane begins.
    LayoutChart();
    if (!created.empty())
        QueueFormulaUpdate(created);
    ApplyOverlaySettings();
}

// The pointer is borrowed from the list entry and lasts as long as that entry. It is null before
// the panes exist, so every caller has to test it.
CTechKLineImp* CTechKLineMgr::GetMainPane()
{
    for (auto& entry : CurrentPanes())
        if (entry->kind == kPanePrice && !entry->overlay)
            return entry->pane.get();
    return nullptr;
}

// Divides the chart from the bottom up: tab bar, a strip of 20 pixels for the time axis, the
// panes, and the tool bar on top. A chart from 0 to 600 with 24 for the tabs and 30 for the tool
// bar gives the axis 556 to 576 and the panes 30 to 556. It takes no lock itself, and SetRect
// calls it with dataLock held.
void CTechKLineMgr::LayoutChart()
{
    if (!paneLayout)
        return;
    const RECT r = m_rect;
    PaneList& panes = CurrentPanes();
    const int bottom = r.bottom - tabBarHeight;
    if (periodBar)
        periodBar->SetRect(RECT{r.left, bottom - 20, r.right, bottom});
    if (paneLayout->Layout(techType, panes, r.left, r.top + toolBarHeight, bottom - 20, r.right)) {
        // the panes sit in their new rectangles; the bars they can show follow
    }
    if (CTechKLineImp* main = GetMainPane(); main && techType == 2 && stallisPane && stallisPane->pane) {
        // The Stallis marks lie on the price pane.
        stallisPane->rect = main->GetRect();
        stallisPane->pane->SetRect(stallisPane->rect);
    }
    if (CTechKLineImp* main = GetMainPane(); main && infoBox) {
        // The information box starts inside the drawing area and is no wider than the margin that
        // holds the value axis.
        const RECT pr = main->GetRect();
        const RECT m = main->GetScaleMargins();
        infoBox->CalcSize(pr.left + 6, pr.top + m.top + 8, pr.left + m.left, pr.top + m.top + 260);
    }
    if (tip)
        tip->SetMarginRect(r);
    // The bottom strip holds the time axis of the lowest pane.
    FitViewToMainPane();
    LayoutIndicatorTab();
    LayoutZoomPanes();
}

BOOL CTechKLineMgr::SetRect(RECT rect)
{
    std::lock_guard<std::mutex> guard(dataLock);
    m_rect = rect;
    {
        std::lock_guard<std::mutex> repaint(repaintRectLock);
        // A second copy of the rectangle for Invalidate, which must not wait for dataLock.
        repaintRect = rect;
    }
    PlaceToolBar();
    LayoutChart();
    return TRUE;
}

// Keeps the end of the view and derives its start from the slots of the main pane. With 300 bars
// and 100 slots an end of 300 gives 200 to 300. An end of 40 would start at -60, so the view
// becomes 0 to 100, or shorter when fewer bars are held. With no slots yet nothing changes.
void CTechKLineMgr::FitViewToMainPane()
{
    CTechKLineImp* main = GetMainPane();
    const int c = main ? main->GetSlotCount() : 0;
    if (c <= 0)
        return;
    if (m_nEndPos > dataCount)
        m_nEndPos = dataCount;
    m_nStartPos = m_nEndPos - c;
    if (m_nStartPos < 0) {
        m_nStartPos = 0;
        m_nEndPos = std::min(c, dataCount);
    }
    // Remembered for the next data: a view that touches the last bar follows new bars, one
    // scrolled back stays where it is.
    atLatestBar = m_nEndPos == dataCount;
}

// ---- requests ----

bool CTechKLineMgr::idIn(const std::set<int>& ids, int id)
{
    // ids is a reference to one of the chart's own sets, so it is read only after the lock is
    // taken.
    std::lock_guard<std::mutex> guard(requestLock);
    return ids.count(id) != 0;
}

// Hands out a copy, since the set can change as soon as the lock is released.
std::set<int> CTechKLineMgr::KlineRequestIds()
{
    std::lock_guard<std::mutex> guard(requestLock);
    return klineRequestIds;
}

// Empties the id sets under their lock and cancels outside it. From the swap on, an answer still
// under way fails the idIn test and is dropped, even if the wrapper delivers it before the cancel
// takes effect.
void CTechKLineMgr::cancelRequests()
{
    std::set<int> kline, share, auction;
    {
        std::lock_guard<std::mutex> guard(requestLock);
        kline.swap(klineRequestIds);
        share.swap(timeShareRequestIds);
        auction.swap(callAuctionRequestIds);
    }
    if (!quoteWrapper)
        return;
    for (int id : kline)
        quoteWrapper->cancelKlineDataRequest(id);
    for (int id : share)
        quoteWrapper->cancelTimeShareDataRequest(id);
    for (int id : auction)
        quoteWrapper->cancelCallactionDataRequest(id);
}

// Cancels what is outstanding and asks again for the current view: the minutes, with the call
// auction for a stock's single day, or the K-line bars. A security with a code replaces the
// current code first. FALSE means there is no code or no wrapper, and nothing was sent. dataLock
// must be free.
BOOL CTechKLineMgr::GetRequestData(void*, common::CodeID* security, int)
{
    if (security && !security->code.empty())
        m_codeProperty.codeId = *security;
    if (m_codeProperty.codeId.code.empty() || !quoteWrapper)
        return FALSE;
    // Comes before the new id is made, because it empties the sets that id goes into.
    cancelRequests();
    ++requestCount;
    const int id = quoteWrapper->generateRequestID();
    {
        // The id is recorded before the request goes out; an answer that came at once would
        // otherwise be taken for a stale one.
        std::lock_guard<std::mutex> guard(requestLock);
        (techType == 1 ? timeShareRequestIds : klineRequestIds).insert(id);
    }
    if (techType == 1) {
        {
            std::lock_guard<std::mutex> guard(dataLock);
            // The slots cover at least one day's minutes and its closing point, also when
            // pointCount is smaller.
            fenshiData.SetStock(m_codeProperty, std::max(pointCount, fenshiData.MinuteCount() + 1), 1);
            fenshiData.Bars().Reset(); // the answer brings the minutes of the days now asked
        }
        common::TimeShareRequest request;
        request.code = m_codeProperty.codeId;
        request.date = uint32_t(BaseDate());
        request.callBacker = quoteRelay;
        if (!timeShareDates.empty() && !historyMemory) {
            // All the days of a multi-day view in one request.
            TimeShareDatesRequest days;
            days.code = m_codeProperty.codeId;
            for (int date : timeShareDates)
                days.dates.push_back(uint32_t(date));
            days.callBacker = quoteRelay;
            quoteWrapper->requestMultiDayTimeShareData(id, days);
        } else {
            quoteWrapper->requestTimeShareData(id, request);
        }
        if (m_codeProperty.codeId.kind == common::KIND_STOCK && !historyMemory && timeShareDates.size() <= 1) {
            // The call auction of the same day comes with the stock's time-sharing view.
            const int auction = quoteWrapper->generateRequestID();
            {
                std::lock_guard<std::mutex> guard(requestLock);
                callAuctionRequestIds.insert(auction);
            }
            quoteWrapper->requestCallactionData(auction, request);
        }
        return TRUE;
    }
    common::KlineRequest request;
    request.code = m_codeProperty.codeId;
    const auto [count, unit] = RequestPeriod(periodCode);
    request.period = unit;
    request.periodCount = count;
    // Modes 1 and 2 go to the server as they are, every other value asks for unadjusted prices.
    request.adjustMode = GetExRightsMode() == 1 ? 1 : GetExRightsMode() == 2 ? 2 : 0;
    // At least 280 bars are asked for, however few the pane can show.
    request.maxCount = uint32_t(std::max(pointCount, 280));
    // The bars end now (the server's Beijing time; the local clock's until the server's time
    // arrived): the wrapper subscribes to the pushes only for a request that ends today, and
    // without an end none came, so a running chart never moved.
    request.beginTime = 0;
    request.endTime = TimeHelper::getDateTime(TimeHelper::getServerMilliseconds());
    request.callBacker = quoteRelay;
    quoteWrapper->requestKlineData(id, request);
    // Takes dataLock to collect the overlays, so it stands outside any locked block.
    RefreshOverlayPanes();
    return TRUE;
}

// Changes the security from inside the chart and requests its data at once. The old requests are
// cancelled first, so no answer for the old security can arrive after the models are cleared.
void CTechKLineMgr::ChangeSecurity(const common::CodeProperty& code)
{
    if (!code.codeId.code.empty() && !m_codeProperty.codeId.code.empty() &&
        !SameSecurity(code.codeId, m_codeProperty.codeId))
        lastCodeTick = std::max<uint64_t>(1, ChartTick());
    cancelRequests();
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // The record and the cleared data change under one lock, so a paint cannot show the new
        // name over the old bars.
        m_codeProperty = code;
        ClearChartData();
    }
    // Needs both steps before it: the new code to ask for and the list that ClearChartData
    // emptied.
    FetchExRightInfo();
    UpdateOverlayButtons();
    ApplyCodeKindSettings(m_codeProperty);
    common::CodeID id = code.codeId;
    GetRequestData(nullptr, &id, 1);
}

// Empties the bars, the minutes, the ex-rights list and the cursor state together. The caller
// holds dataLock. Positions into the bars must go with them, since selectedIndex and the view's
// ends would point past the end of an empty series.
void CTechKLineMgr::ClearChartData()
{
    klineData.Bars().clear();
    fenshiData.Clear(); // the minutes, the call auction and its volumes
    dataCount = m_nStartPos = m_nEndPos = 0;
    atLatestBar = true;
    exRightInfo.clear();
    cursorX = cursorY = -1;
    selectedIndex = 0;
    // The cursor's date label named a bar of the data that goes.
    if (periodBar)
        periodBar->ClearCursorText();
    HideInfoBox();
}

void CTechKLineMgr::HideInfoBox()
{
    if (infoBox)
        infoBox->shown = 0;
}

// Runs the hover at the last cursor position again, so that the box shows the data as it is now.
// Negative coordinates mean that the cursor has no position. UpdateHoverTip expects dataLock to be
// held.
void CTechKLineMgr::RefreshInfoBox()
{
    if (!infoBox || !crossCursorOn || cursorX < 0 || cursorY < 0)
        return;
    if (!UpdateHoverTip(cursorX, cursorY, -1))
        HideInfoBox();
}

// Returns -1 when the period is the current one and force is 0. Otherwise it stores the code,
// drops the bars of the old period and tells the period bar, the region node, the cursor listener
// and the button before it asks for new data. It takes dataLock, so callers must have released it.
int CTechKLineMgr::SetPeriodCode(int code, int force)
{
    if (!force && code == periodCode)
        return -1;
    if (!keepOverlays)
        RemoveOverlaySecurities();
    {
        std::lock_guard<std::mutex> guard(dataLock);
        periodCode = uint16_t(code);
        if (techType == 2) {
            klineData.Bars().clear();
            // The ends of the view go with the bars, and atLatestBar makes the answer come up at
            // its newest bar.
            dataCount = m_nStartPos = m_nEndPos = 0;
            atLatestBar = true;
            HideInfoBox(); // its values are the old period's bars
        }
    }
    if (periodBar)
        periodBar->SetPeriod(periodCode);
    UpdateStallisStyle();
    if (m_pRegionNode)
        m_pRegionNode->SetLayerParam("Candleview", std::to_string(ChartViewCode(techType, periodCode)));
    if (ICursorListener* listener = FindCursorListener(cursorListenerId))
        listener->SetPeriod(periodCode);
    SyncPeriodButton();
    GetRequestData(nullptr, nullptr, 1);
    return 0;
}

int CTechKLineMgr::SwitchChartView()
{
    // Saved before techType changes, because the arrangement is kept for each view separately.
    if (paneLayout)
        paneLayout->SaveLayout(techType);
    techType = techType == 1 ? 2 : 1;
    // Works on the panes of the view that techType now names, so it follows the change; the
    // request after it asks for that view's data.
    ReCreate(nullptr);
    GetRequestData(nullptr, nullptr, 1);
    return 1;
}

// Handles the messages the page sends to its diagrams. The cases that read values from param leave
// at once when it is null, and each case takes dataLock only for the part that needs it, because
// the methods called between them take it too.
void CTechKLineMgr::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case 1005: { // the page shows the chart: the view (and period) it asks for
        if (!param)
            break;
        const int t = param->GetInt("tech_type", 0);
        isBlock = m_codeProperty.codeId.kind == 4 && m_codeProperty.codeId.market == 6;
        // The lowest four bits name the view and the rest the period: 0x12 asks for view 2 with
        // period bits 0x10.
        const int low = t & 0xF;
        if (low == 1) {
            if (techType != 1)
                SwitchTechType(1);
        } else if (low == 2) {
            if (techType != 2)
                SwitchTechType(2);
            if (t & ~0xF) {
                // The bits above the view give the period as the view code carries it.
                int period = ToChartPeriodCode(t & ~0xF);
                // A security of kind 2 gets days in place of the tick period.
                if (period == 0 && m_codeProperty.codeId.kind == 2)
                    period = 16;
                SetPeriodCode(period, 0);
            }
        }
        break;
    }
    case 1007: // the page is left: no request stays out, the arrangement is kept
        if (historyMemory)
            break;
        // Also empties the id sets, so late answers do not touch a chart that is out of sight.
        cancelRequests();
        if (paneLayout && layoutDirty && m_codeProperty.codeId.code != "KTW002") {
            std::lock_guard<std::mutex> guard(dataLock);
            paneLayout->SaveLayout(techType);
            layoutDirty = 0;
        }
        SetCrossCursorOn(0);
        break;
    case 1009: { // a companion diagram follows the cursor: an id of a registered listener
        if (!param)
            break;
        std::lock_guard<std::mutex> guard(dataLock);
        // The id is looked up right away, and an unknown one is set back to 0, so the painting and
        // the mouse do not search for a listener that is not there.
        cursorListenerId = param->GetInt("mouse_time", 0);
        listenerBars.reset(); // a new listener gets the bars whatever the last one had
        if (ICursorListener* listener = FindCursorListener(cursorListenerId)) {
            const int index = selectedIndex;
            if (index >= 0 && index < int(klineData.Bars().size()))
                listener->SetCursorTime(klineData.Bars()[size_t(index)].time);
            // The listener gets the period before the bars and the cursor that
            // NotifyCursorListener sends.
            SendPeriodToListener();
            NotifyCursorListener(lastMouseX, lastMouseY);
        } else {
            cursorListenerId = 0;
        }
        break;
    }
    case 1014: { // the history memory chart follows a replayed moment
        if (!historyMemory || !param)
            break;
        historyTime = param->GetInt("Time", 0);
        const int date = param->GetInt("Date", 0);
        if (date != tradeDate) {
            // Another day needs other data, so it is requested; within the same day only the end
            // of the view moves.
            tradeDate = historyDate = date;
            GetRequestData(nullptr, nullptr, 1);
        } else {
            std::lock_guard<std::mutex> guard(dataLock);
            // The end of the view lies one past the replayed minute and not beyond the data:
            // minute index 30 gives an end of 31.
            const int end = std::min(dataCount, TimeToPointIndex(historyTime, 0) + 1);
            if (end != m_nEndPos) {
                m_nEndPos = end;
                Invalidate(RECT{});
            }
        }
        break;
    }
    case 1024: // the watch list changed; "message_from" names the chart that changed it
        if (param && param->GetInt("message_from", 0) != chartId) {
            std::lock_guard<std::mutex> guard(dataLock);
            ++watchListUpdates;
        }
        break;
    case 10009: { // a formula was edited or opened
        if (!param)
            break;
        const std::string name = param->GetString("express_name", "");
        if (name.empty())
            break;
        std::shared_ptr<PaneEntry> found;
        {
            std::lock_guard<std::mutex> guard(dataLock);
            for (auto& entry : CurrentPanes())
                if (entry->shown && strcasecmp(entry->name.c_str(), name.c_str()) == 0) {
                    found = entry;
                    break;
                }
        }
        // An indicator already on show is computed again with its edited formula. One that is not
        // shown is opened only when the message asks for it.
        if (found)
            QueuePaneFormulaUpdate(found);
        else if (param->GetString("IsOpenExpress", "") == "1")
        {
            formula::ExpPropery request;
            request.name = name;
            request.kind = uint8_t(param->GetInt("express_type", 1));
            request.style = param->GetInt("express_style", 0);
            // Removal is not allowed here, so opening an overlay that is already there does not
            // switch it off.
            SwitchIndicator(request, 0);
        }
        Invalidate(RECT{});
        break;
    }
    case 1015: // the configuration changed: colours again, the period caption, repaint
        if (periodBar)
            periodBar->SetPeriod(periodCode);
        ReloadChartColors();
        Invalidate(RECT{});
        break;
    case 1018: // the time-sharing view repaints (a new minute of the clock)
        if (!historyMemory && techType == 1)
            Invalidate(RECT{});
        break;
    case 40004: { // the special chart loses its security
        if (!special || !param)
            break;
        common::CodeID code;
        // A message that still brings a security is no loss, and the chart keeps its data.
        if (param->GetCode(code).success && !code.code.empty())
            break;
        cancelRequests();
        {
            std::lock_guard<std::mutex> guard(dataLock);
            cursorX = cursorY = -1;
            fenshiData.Clear();
            klineData.Bars().clear();
            dataCount = m_nStartPos = m_nEndPos = 0;
            selectedIndex = -1;
            m_codeProperty = common::CodeProperty();
        }
        Invalidate(RECT{});
        break;
    }
    case 40010: // the special chart's period
        if (special && param)
            SetPeriodCode(uint16_t(param->GetInt("period", periodCode)), 0);
        break;
    case 1013: { // the menu bar's drawing-line button: the palette in the K-line view
        if (historyMemory || !param)
            break;
        const std::string which = param->GetString("id", "");
        if ((which == "drawline" || which == "drawlinebtn") && techType == 2)
            ShowDrawToolPalette(); // takes the lock itself, for each call on the controller
        break;
    }
    case 1017: { // a configuration file changed: the call-auction span of the time-sharing view
        if (!param || strcasecmp(param->GetString("file_name", "").c_str(), "callauctiontime.xml") != 0)
            break;
        // A stock should have a call-auction span and other securities none. Only when the two
        // disagree are the buttons and panes brought up to date.
        const bool span = auctionEnd > auctionStart;
        const bool stock = m_codeProperty.codeId.kind == common::KIND_STOCK;
        if (span != stock) {
            UpdateAuctionButtons();
            RefreshCallAuctionPanes();
        }
        break;
    }
    default: // 1016, 1027: nothing here
        break;
    }
}

// Changes the view on behalf of the page. It saves the old view's arrangement only when it was
// changed, and before techType moves on. The locked blocks are short because ReCreate takes
// dataLock itself. Unlike SwitchChartView it does not request the chart's data.
void CTechKLineMgr::SwitchTechType(int to)
{
    if (paneLayout && layoutDirty && !historyMemory && m_codeProperty.codeId.code != "KTW002") {
        std::lock_guard<std::mutex> guard(dataLock);
        paneLayout->SaveLayout(techType);
        layoutDirty = 0;
    }
    {
        std::lock_guard<std::mutex> guard(dataLock);
        techType = int16_t(to);
    }
    if (m_pRegionNode)
        m_pRegionNode->SetLayerParam("Candleview", std::to_string(ChartViewCode(techType, periodCode)));
    ReCreate(nullptr);
    // The time-sharing panes kept from before were laid out for the security shown then: one
    // chosen meanwhile in the K-line view may have the call auction's minutes or not (a stock's
    // day has them at its left, an index's not), so they are placed again, as the panes the
    // view makes anew are.
    if (to == 1)
        RefreshCallAuctionPanes();
    cursorX = cursorY = -1;
    FollowDrawingPalette(); // the palette draws on the K-line view only
    Invalidate(RECT{});
}

// Sets the days of the time-sharing view. An empty list means the ordinary single day. The dates
// are stored before the request is sent, since onHistoryTimeShare finds the place of each answer
// by them.
void CTechKLineMgr::SetTimeShareDays(const std::vector<int>& dates)
{
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // Newest first, whatever order they came in: the first date is the day pushes build.
        std::vector<int> sorted(dates);
        std::sort(sorted.begin(), sorted.end(), std::greater<int>());
        // unique removes neighbours only, so the sort has to come first: days 3, 5, 5, 4 become 5,
        // 4, 3. What exceeds kMaxDays is cut from the old end.
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        timeShareDates.assign(sorted.begin(), sorted.begin() + std::min<size_t>(sorted.size(), CFenshiData::kMaxDays));
        const int days = std::max<int>(1, int(timeShareDates.size()));
        // One point more than the days hold, for the close of the last one: three days of 240
        // points make 721.
        count = days * fenshiData.PointsPerDay() + 1;
        dataCount = m_nStartPos = m_nEndPos = 0;
        if (!m_codeProperty.codeId.code.empty())
            fenshiData.SetStock(m_codeProperty, count, 1);
    }
    // The panes lay their slots out for all the days, as a Down key's days are laid out.
    if (techType == 1)
        ApplyPointCount(count, 0);
    else
        pointCount = count;
    // ApplyPointCount comes before the request, so the panes have their slots when the answers
    // arrive.
    if (techType == 1)
        GetRequestData(nullptr, nullptr, 1);
}

// Raises the number of bars asked for by one screen. With 280 asked, 280 held and 100 slots the
// next request is for 380. If 250 come, 380 - 250 is more than 100 and no further request goes
// out.
void CTechKLineMgr::LoadMoreHistory()
{
    CTechKLineImp* main = GetMainPane();
    const int v = main ? main->GetSlotCount() : 0;
    if (pointCount - dataCount > v)
        return; // the last answer already came short: there is no older bar
    pointCount += v;
    GetRequestData(nullptr, nullptr, 1);
}

// The registered cursor listeners, by id.
namespace {
std::mutex g_listenerMutex;
// Borrowed pointers: a listener has to unregister its id before it goes.
std::map<int, ICursorListener*> g_listeners;
// Ids start at 1, so 0 can mean that a chart has no listener.
int g_nextListener = 1;
std::atomic<int> g_nextChart{1};
} // namespace

int RegisterCursorListener(ICursorListener* listener)
{
    std::lock_guard<std::mutex> guard(g_listenerMutex);
    // Ids count upwards and are not given out again, so an old id does not reach a listener
    // registered later.
    const int id = g_nextListener++;
    g_listeners[id] = listener;
    return id;
}

void UnregisterCursorListener(int id)
{
    std::lock_guard<std::mutex> guard(g_listenerMutex);
    g_listeners.erase(id);
}

// Returns null for an id that was never given out or is already unregistered; the callers use that
// as their test for a listener.
ICursorListener* FindCursorListener(int id)
{
    std::lock_guard<std::mutex> guard(g_listenerMutex);
    auto found = g_listeners.find(id);
    return found == g_listeners.end() ? nullptr : found->second;
}

int CTechKLineMgr::NextChartId() { return g_nextChart.fetch_add(1); }

// Saves a changed arrangement, closes the gate and deletes the chart. The pointer is dead when it
// returns, so a caller that may run into this has to check the gate it kept, as RButtonDown does.
BOOL CTechKLineMgr::Release()
{
    if (paneLayout && layoutDirty && !historyMemory && m_codeProperty.codeId.code != "KTW002") {
        layoutDirty = 0;
        paneLayout->SaveLayout(techType);
    }
    CloseTaskGate();
    delete this;
    return 0;
}

// ---- answers ----

void CTechKLineMgr::queue(std::shared_ptr<IThreadPoolTask> task, int type, int flag)
{
    // Without a thread the task is dropped and its work does not run.
    if (auto thread = TaskThread())
        thread->addTask(std::move(task), type, flag);
}

void CTechKLineMgr::onHistoryKline(int id, const common::Result&, const std::vector<common::KlineBar>& bars,
                                   const feedstore::IndicatorSeriesMap&)
{
    // An id that is no longer held belongs to a request cancelled since, perhaps for another
    // security or period.
    if (!idIn(klineRequestIds, id))
        return;
    // The caller's vector is only borrowed, so the bars are copied for the task thread. The shared
    // pointer is needed because a std::function must be copyable; the task then moves the bars
    // out.
    auto copy = std::make_shared<std::vector<common::KlineBar>>(bars);
    queue(std::make_shared<ChartTask>(m_gate, [copy](CTechKLineMgr& chart) {
              chart.doHistoryData(std::move(*copy));
          }),
          0, 2);
}

void CTechKLineMgr::onRealTimeKline(int id, const common::Result&, const std::vector<common::KlineBar>& bars,
                                    const feedstore::IndicatorPointMap&)
{
    if (bars.empty() || !idIn(klineRequestIds, id))
        return;
    // One task for each bar, queued in the order of the push, so that the forming bar is updated
    // before the next one is appended.
    for (const auto& bar : bars)
        queue(std::make_shared<ChartTask>(m_gate, [bar](CTechKLineMgr& chart) { chart.doRealTimeQuote(bar); }),
              1, 0);
}

namespace {
// A minute of the time-sharing model as the one-minute bar its indicators compute over.
common::KlineBar MinuteBar(const common::TimeShareData& point)
{
    common::KlineBar bar;
    bar.time = point.time;
    bar.open = bar.high = bar.low = bar.close = point.price;
    // The bar's volume is unsigned: a negative one would wrap to a huge number, so it becomes 0.
    bar.volume = uint64_t(std::max<int64_t>(0, point.volume));
    bar.amount = point.amount;
    return bar;
}
} // namespace

// Places one day's minutes in the time-sharing model and rebuilds the series of minute bars that
// the indicators compute over. The day is read from the answer, looked up among the requested
// days, and an answer that does not fit is dropped whole. The calculation itself is queued for the
// task thread.
void CTechKLineMgr::onHistoryTimeShare(int id, const common::Result& result,
                                       const std::vector<common::TimeShareData>& points,
                                       const feedstore::IndicatorSeriesMap&)
{
    if (!result.success || !idIn(timeShareRequestIds, id))
        return;
    std::lock_guard<std::mutex> guard(dataLock);
    // The day of the answer places it among the days of a multi-day view.
    int day = 0;
    if (!points.empty()) {
        // The time is packed as yyyymmddhhmmssmmm, so dividing by 1000000000 leaves yyyymmdd. An
        // empty answer has no day of its own and takes the server's.
        day = int(points.front().time / 1000000000ull);
    } else {
        uint32_t date = 0, time = 0;
        if (TimeHelper::getServerTime(date, time))
            day = int(date);
    }
    const auto found = std::find(timeShareDates.begin(), timeShareDates.end(), day);
    const int position = int(found - timeShareDates.begin());
    // With no days set the search also ends at end(), which is no error but the single-day case;
    // hence the first half of the test.
    if (!timeShareDates.empty() && found == timeShareDates.end())
        return; // a day nobody asked for
    if (!timeShareDates.empty()) {
        // Each answer fills its own day only: one that mixes days cannot be placed, and the
        // days already shown stay.
        const auto stray = std::find_if(points.begin(), points.end(), [day](const common::TimeShareData& point) {
            return int(point.time / 1000000000ull) != day;
        });
        if (stray != points.end()) {
            CV_LOG(40000, "CTechKLineMgr::onHistoryTimeShare",
                   "time-sharing answer of day %d holds a point of day %d: dropped", day,
                   int(stray->time / 1000000000ull));
            return;
        }
    }
    // The first date is the newest day, the day the pushes build; the others are older days.
    if (timeShareDates.empty() || position == 0) {
        // The second argument is the number of older days that lie before this one: 0 for a single
        // day, 2 when three days are shown.
        fenshiData.UpdataTreadEx(points, timeShareDates.empty() ? 0 : int(timeShareDates.size()) - 1);
    } else {
        int filled = 0;
        fenshiData.UpdateHisTrend(position, day, points, filled);
    }
    // Counts the points without the leading part that the model's offset leaves out, so the view's
    // positions start at 0.
    dataCount = fenshiData.Filled() - fenshiData.Offset();
    m_codeProperty.preClose = fenshiData.PreviousClose();
    // The indicators of this view compute over one bar per minute: the answer's minutes join
    // the bars held in time order, whichever day comes first (a multi-day request delivers the
    // oldest first); a minute held already takes the answer's bar.
    std::vector<common::KlineBar> series;
    series.reserve(points.size() + fenshiData.Bars().Bars().size());
    for (const auto& point : points)
        series.push_back(MinuteBar(point));
    // The binary search and the merge below both need the answer's bars in time order.
    std::sort(series.begin(), series.end(), [](const common::KlineBar& a, const common::KlineBar& b) { return a.time < b.time; });
    // An older day keeps the points its slots hold (not its 15:00), so bar i stays point i.
    if (!timeShareDates.empty() && position != 0 && fenshiData.PointsPerDay() > 0 &&
        series.size() > size_t(fenshiData.PointsPerDay()))
        series.resize(size_t(fenshiData.PointsPerDay()));
    // Marks the end of the answer's bars. The held bars go in behind it, and each search covers
    // only the part before it.
    const size_t answered = series.size();
    // With 09:31 and 09:32 in the answer and 09:30 and 09:31 held, only 09:30 is added, and the
    // merge gives 09:30, the answer's 09:31 and 09:32. The iterators are formed anew for each bar,
    // because push_back may move the vector.
    for (const auto& bar : fenshiData.Bars().Bars())
        if (!std::binary_search(series.begin(), series.begin() + answered, bar,
                                [](const common::KlineBar& a, const common::KlineBar& b) { return a.time < b.time; }))
            series.push_back(bar);
    std::inplace_merge(series.begin(), series.begin() + answered, series.end(),
                       [](const common::KlineBar& a, const common::KlineBar& b) { return a.time < b.time; });
    CKLineData rebuilt;
    rebuilt.Bars().swap(series);
    fenshiData.Bars().Swap(rebuilt);
    // In the time-sharing view doHistoryData takes its series from the model, so the empty list is
    // enough. The task has to wait for dataLock until this method returns.
    queue(std::make_shared<ChartTask>(m_gate, [](CTechKLineMgr& chart) { chart.doHistoryData({}); }), 0, 2);
    m_nEndPos = dataCount;
    m_nStartPos = 0;
    Invalidate(RECT{});
}

void CTechKLineMgr::onHistoryCallaction(int id, const common::Result& result,
                                        const std::vector<common::CallAuctionItem>& items)
{
    if (!idIn(callAuctionRequestIds, id) || !result.success)
        return;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // Loads the whole auction of the day at once, where the pushes change it point by point.
        fenshiData.LoadCallAuction(items);
    }
    // Asked for with the data free, so that the paint it brings is not skipped.
    Invalidate(RECT{});
}

void CTechKLineMgr::onRealTimeCallAuction(int id, const common::Result&,
                                          const std::vector<common::CallAuctionItem>& items)
{
    if (!idIn(callAuctionRequestIds, id))
        return;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // The lock is held over all items, so a paint shows the push complete or not at all.
        for (const auto& item : items)
            fenshiData.UpdateCallAuctionPoint(item);
    }
    Invalidate(RECT{});
}

// Adds pushed minutes to the newest day and queues the indicators to follow. Points of other days
// are sorted out first, since the model places a point by its time of day.
void CTechKLineMgr::onRealTimeTimeShare(int id, const common::Result&,
                                        const std::vector<common::TimeShareData>& points,
                                        const feedstore::IndicatorPointMap&)
{
    if (!idIn(timeShareRequestIds, id))
        return;
    std::lock_guard<std::mutex> guard(dataLock);
    // A multi-day view builds only its newest day from pushes: a late point of an older day
    // would land on the same minute of today.
    std::vector<common::TimeShareData> today;
    for (const auto& point : points)
        if (timeShareDates.empty() || int(point.time / 1000000000ull) == timeShareDates.front())
            today.push_back(point);
        else
            CV_LOG(10000, "CTechKLineMgr::onRealTimeTimeShare", "push of day %d dropped: the newest day is %d",
                   int(point.time / 1000000000ull), timeShareDates.front());
    // Leaves when every point was dropped, so the counts and the panes stay untouched. An empty
    // push passes and merely refreshes the counts.
    if (!points.empty() && today.empty())
        return;
    for (const auto& point : today)
        fenshiData.UpdateRealTimePoint(point);
    m_nStartPos = 0;
    dataCount = m_nEndPos = fenshiData.Filled() - fenshiData.Offset();
    if (today.empty())
        return;
    // The indicators of the time-sharing panes follow the point on the task thread, which
    // repaints; the point goes as a one-minute bar.
    const common::KlineBar bar = MinuteBar(today.back());
    queue(std::make_shared<ChartTask>(m_gate, [bar](CTechKLineMgr& chart) { chart.doRealTimeQuote(bar); }), 1, 0);
}

// Returns a copy of the list, whose shared pointers keep the panes alive while their formulas are
// computed without the lock.
PaneList CTechKLineMgr::panesForUpdate() { return CurrentPanes(); }

// Runs on the task thread. For the K-line view it takes in the new bars and tries to keep the same
// bars in sight; for the time-sharing view it only hands the model's minutes to the calculator.
// The formula updates are queued after the lock is released.
void CTechKLineMgr::doHistoryData(std::vector<common::KlineBar> bars)
{
    PaneList panes;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (techType == 1 && formulaCalc) {
            // The time-sharing view: the calculator takes the minutes' series.
            formulaCalc->ClearData();
            formulaCalc->SetCode(m_codeProperty, 192, fenshiData.Bars().Bars(), 0);
        }
        if (techType != 1) {
            auto& held = klineData.Bars();
            if (!held.empty()) {
                int end = m_nEndPos >= int(held.size()) ? int(held.size()) - 1 : m_nEndPos;
                if (m_nStartPos < 0)
                    m_nStartPos = 0;
                const auto S = held[std::min<size_t>(m_nStartPos, held.size() - 1)];
                const auto E = held[end];
                // Searches the new series for the first bar of the view and for the bar at its
                // end. When 50 older bars were added in front, a view from 100 to 200 becomes 150
                // to 250. If either bar is missing, the positions stay as they were and are fitted
                // to the new count below.
                size_t s = 0;
                while (s < bars.size() && !SameBar(bars[s], S))
                    ++s;
                size_t e = s;
                while (e < bars.size() && !SameBar(bars[e], E))
                    ++e;
                if (s < bars.size() && e < bars.size()) {
                    m_nStartPos = int(s);
                    m_nEndPos = int(e);
                }
            }
            CV_LOG(10000, "CTechKLineMgr::doHistoryData", "k-line bars received: %d", int(bars.size()));
            dataCount = int(bars.size());
            // A swap and not a copy: the chart gets the new bars, and the old ones go when bars
            // ends.
            held.swap(bars);
            // A view at the newest bar sticks to the end instead of to the bars it showed.
            if (atLatestBar) {
                CTechKLineImp* main = GetMainPane();
                const int v = main ? main->GetSlotCount() : 0;
                m_nEndPos = dataCount;
                m_nStartPos = std::max(0, dataCount - v);
            }
            FitViewToMainPane();
            if (m_nEndPos > dataCount)
                m_nEndPos = dataCount;
            // The special chart gives no bars to the calculator in the tick period.
            if (formulaCalc && !(special && periodCode == 0)) {
                formulaCalc->ClearData();
                formulaCalc->SetCode(m_codeProperty, short(periodCode), held, GetExRightsMode() == 1 ? 1 : GetExRightsMode() == 2 ? 2 : 0);
            }
            // Overlaid securities line their bars up with the new ones.
            for (auto& entry : CurrentPanes())
                if (entry->kind == kPaneOverlayStock)
                    if (auto* candles = dynamic_cast<CTechKLineImpAdd*>(entry->pane.get()))
                        candles->SetKlineBars(held);
            RefreshInfoBox();
        }
        panes = panesForUpdate();
    }
    QueueFormulaUpdate(panes);
    // Asked for after the lock is released, since Draw only tries the lock and would show the old
    // frame again.
    Invalidate(RECT{});
}

// Takes one pushed bar on the task thread. The time-sharing view puts it in the minute series, the
// K-line view adds it to its bars and moves along when it stands at the newest one. Both then have
// their panes computed again.
void CTechKLineMgr::doRealTimeQuote(const common::KlineBar& bar)
{
    PaneList panes;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (techType == 1) {
            // The time-sharing model already holds the point; the minute's bar joins the
            // series (a minute pushed again replaces its bar) and the panes compute again.
            auto& series = fenshiData.Bars().Bars();
            // A bar of the same minute replaces the last one and a later one is appended. An older
            // one fits neither branch and is left out, which keeps the series in time order.
            if (!series.empty() && CKLineData::SamePeriod(series.back(), bar, 192))
                series.back() = bar;
            else if (series.empty() || bar.time > series.back().time)
                series.push_back(bar);
            if (formulaCalc)
                formulaCalc->SetCode(m_codeProperty, 192, series, 0);
            panes = panesForUpdate();
        }
    }
    if (techType == 1) {
        QueueFormulaUpdate(panes);
        Invalidate(RECT{});
        return;
    }
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // Taken before AddBar, so the difference afterwards tells the calculator how many bars
        // were appended: 0 when the push only changed the forming bar.
        const size_t held = klineData.Bars().size();
        klineData.AddBar(bar);
        dataCount = int(klineData.Bars().size());
        if (atLatestBar) {
            CTechKLineImp* main = GetMainPane();
            const int v = main ? main->GetSlotCount() : 0;
            m_nEndPos = dataCount;
            m_nStartPos = std::max(0, dataCount - v);
        }
        // The calculator converts only what the push changed.
        if (formulaCalc)
            formulaCalc->PushBars(m_codeProperty, short(periodCode), klineData.Bars(),
                                  GetExRightsMode() == 1 ? 1 : GetExRightsMode() == 2 ? 2 : 0,
                                  int(klineData.Bars().size() - held));
        if (infoBox && infoBox->shown)
            RefreshInfoBox(); // the forming bar under the cursor moved
        panes = panesForUpdate();
    }
    QueueFormulaUpdate(panes);
    Invalidate(RECT{});
}

// The change runs with dataLock held, so it must not take that lock or call a method that does.
void CTechKLineMgr::onTaskThread(std::function<void()> change)
{
    // The calculation reads a pane's formula names without the data lock; the names change on
    // the task thread between two calculations, under the data lock for the painting.
    queue(std::make_shared<ChartTask>(m_gate,
                                      [change = std::move(change)](CTechKLineMgr& chart) {
                                          std::lock_guard<std::mutex> guard(chart.dataLock);
                                          change();
                                      }),
          2, 0);
}

void CTechKLineMgr::QueueFormulaUpdate(const PaneList& panes)
{
    // The list is copied, so panes added or removed before the task runs do not disturb it, and
    // the entries stay alive until then.
    auto copy = std::make_shared<PaneList>(panes);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    queue(std::make_shared<ChartTask>(m_gate,
                                      [copy, stop](CTechKLineMgr& chart) { chart.doUpdateFormula(*copy, *stop); }),
          2, 1);
}

void CTechKLineMgr::QueuePaneFormulaUpdate(const std::shared_ptr<PaneEntry>& pane)
{
    // A list with one entry, so that a single pane goes through the same calculation as the whole
    // chart.
    auto copy = std::make_shared<PaneList>(PaneList{pane});
    auto stop = std::make_shared<std::atomic<bool>>(false);
    queue(std::make_shared<ChartTask>(m_gate,
                                      [copy, stop](CTechKLineMgr& chart) { chart.doUpdateFormula(*copy, *stop); }),
          2, 0);
}

// Works in three steps: compute each pane's lines without dataLock, exchange them for the shown
// ones under it, and free the old ones after it. The chart can paint during the calculation, and
// it is blocked only for the exchange.
void CTechKLineMgr::doUpdateFormula(const PaneList& panes, const std::atomic<bool>& stop)
{
    if (panes.empty())
        return;
    { std::lock_guard<std::mutex> wait(specialDataLock); }
    std::vector<std::vector<formula::FormulaLine*>> A, B;
    for (auto& entry : panes) {
        if (stop.load()) {
            for (auto& a : A) FreeLines(a);
            for (auto& b : B) FreeLines(b);
            return;
        }
        if (!entry || !entry->pane) {
            // A missing pane still gets its empty places, because the results are matched to the
            // panes by index below.
            A.emplace_back();
            B.emplace_back();
            continue;
        }
        A.emplace_back();
        B.emplace_back();
        entry->pane->CalcSignalFormulas(A.back(), B.back());
    }
    {
        std::lock_guard<std::mutex> guard(dataLock);
        for (size_t k = 0; k < panes.size(); ++k) {
            auto& entry = panes[k];
            if (!entry || !entry->pane)
                continue;
            if (stop.load())
                break;
            // The results are passed by reference. What is left in A[k] and B[k] afterwards is
            // freed at the end, so whatever the pane keeps must have been taken out of them.
            entry->pane->SetSignalResults(A[k], B[k]);
        }
    }
    // The new lines are in: the repaint is asked for before the old lines are freed (the
    // indicator panes keep theirs for the next pass and hand none back).
    Invalidate(RECT{});
    for (auto& a : A) FreeLines(a);
    for (auto& b : B) FreeLines(b);
}

std::vector<formula::FormulaLine*> CTechKLineMgr::LinesOf(const PaneEntry& entry)
{
    if (!entry.pane)
        return {};
    return entry.pane->TradeResults();
}

// ---- indicator panes ----

int CTechKLineMgr::AddIndicatorPane(const std::string& name)
{
    // Splits the lowest pane in two to make room for the new one. Returns 0 when done, -1 without
    // a layout or outside the K-line view, and -2 when the pane could not be made.
    std::shared_ptr<PaneEntry> added;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (!paneLayout || techType != 2)
            return -1;
        PaneList& panes = CurrentPanes();
        // Made before any rectangle is touched, so a failure leaves the arrangement as it was.
        added = makePane(techType, name, klineData.BarWidth());
        if (!added)
            return -2;
        // The new pane takes the lower half of the lowest pane.
        PaneEntry* lowest = nullptr;
        for (auto& entry : panes)
            if (entry->shown && !entry->overlay && entry->bottom)
                lowest = entry.get();
        if (lowest) {
            RECT r = lowest->rect;
            // A pane from 400 to 500 is cut at 450: the old one keeps 400 to 450 and the new one
            // gets 450 to 500.
            const int middle = r.top + (r.bottom - r.top) / 2;
            RECT upper{r.left, r.top, r.right, middle}, lower{r.left, middle, r.right, r.bottom};
            // Goes over every shown pane with the same rectangle, so overlays shrink with the pane
            // they lie on.
            for (auto& entry : panes)
                if (entry->shown && std::memcmp(&entry->rect, &r, sizeof r) == 0) {
                    entry->rect = upper;
                    if (entry->pane)
                        entry->pane->SetRect(upper);
                    entry->bottom = false;
                }
            added->rect = lower;
            added->pane->SetRect(lower);
        }
        added->bottom = true;
        panes.push_back(added);
        // The splitters are made again for the new set of panes; without this the new boundary
        // could not be dragged.
        paneLayout->Rebuild(techType, panes);
        layoutDirty = 1;
    }
    QueuePaneFormulaUpdate(added);
    Invalidate(RECT{});
    return 0;
}

// Takes the pane out of the layout and lets the others fill its place. The price pane is refused
// with -1. The method takes dataLock itself, so callers look the pane up, release the lock and
// hold a shared pointer meanwhile.
int CTechKLineMgr::RemoveIndicatorPane(PaneEntry* pane)
{
    std::lock_guard<std::mutex> guard(dataLock);
    if (!paneLayout || !pane || pane->kind == kPanePrice)
        return -1;
    PaneList& panes = CurrentPanes();
    // Copied, because the removal may end the last reference to the pane.
    const std::string name = pane->name;
    paneLayout->RemovePane(pane, panes);
    relayout(true);
    if (!name.empty())
        UpdateIndicatorUse(name, false);
    layoutDirty = 1;
    Invalidate(RECT{});
    return 0;
}

// Places the panes again after the set has changed, with rebuild for new splitters as well. The
// caller holds dataLock.
void CTechKLineMgr::relayout(bool rebuild)
{
    // The percentage range of overlaid securities ends with the last of them.
    if (techType == 2 && rangeMode == 6 &&
        std::none_of(klinePanes.begin(), klinePanes.end(), [](auto& e) { return e->kind == kPaneOverlayStock; }))
        rangeMode = 0;
    if (!paneLayout)
        return;
    PaneList& panes = CurrentPanes();
    if (rebuild) {
        m_drag = nullptr; // its splitter goes with the rebuild
        paneLayout->Rebuild(techType, panes);
    }
    // Force the placement: the area is the same, the panes are not.
    (techType == 1 ? paneLayout->fenshiArea : paneLayout->klineArea) = RECT{};
    const RECT r = m_rect;
    paneLayout->Layout(techType, panes, r.left, r.top + toolBarHeight, r.bottom - tabBarHeight - 20, r.right);
    // The height and width of the main pane may have changed, and with them the number of bars in
    // view.
    FitViewToMainPane();
    layoutDirty = 1;
}

// Shows a formula where its kind belongs: over the price pane, as the price pane's trade system or
// colouring, or in an indicator pane. Returns 0x10 for a new overlay, 0x100 for an overlay
// renamed, 1 for one removed, 0x200 for a pane renamed and 0x20 for panes made anew. 0 means that
// nothing changed or only the price pane's trade system or colouring did.
int CTechKLineMgr::SwitchIndicator(const formula::ExpPropery& request, int allowRemove)
{
    int result = 0;
    std::vector<std::shared_ptr<PaneEntry>> updates;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = CurrentPanes();
        PaneEntry* price = nullptr;
        for (auto& entry : panes)
            if (entry->kind == kPanePrice && !entry->overlay && !price)
                price = entry.get();
        // Renames an entry in place: the usage count moves from the old name to the new one, and
        // the entry's name changes at once under the lock. The pane's own name changes on the task
        // thread, where the calculation reads it.
        auto setName = [&](const std::shared_ptr<PaneEntry>& entry) {
            if (!entry->name.empty())
                UpdateIndicatorUse(entry->name, false);
            entry->name = request.name;
            if (entry->pane)
                onTaskThread([pane = entry->pane, name = request.name] { pane->SetIndicatorName(name); });
            UpdateIndicatorUse(request.name, true);
            updates.push_back(entry);
        };
        if ((request.kind & 0x1) && (request.style & 0x8)) {
            // An overlay indicator over the price pane.
            std::shared_ptr<PaneEntry> overlay;
            for (auto& entry : panes)
                if (price && entry->kind == kPaneIndicator && entry->overlay && entry->shown &&
                    std::memcmp(&entry->rect, &price->rect, sizeof(RECT)) == 0) {
                    overlay = entry;
                    break;
                }
            if (!overlay) {
                auto made = makePane(techType, request.name, klineData.BarWidth());
                if (!made)
                    return 0;
                made->overlay = true;
                if (made->pane) {
                    made->pane->SetHidden(1);
                    made->pane->SetIndicatorFlags(request.style | 0x8);
                }
                // Takes over the price pane's rectangle, by which the overlay is later recognised
                // as belonging to it.
                made->rect = price ? price->rect : RECT{};
                if (made->pane)
                    made->pane->SetRect(made->rect);
                panes.push_back(made);
                updates.push_back(made);
                result = 0x10;
            } else if (overlay->name != request.name) {
                setName(overlay);
                result = 0x100;
            } else if (!overlay->bottom && allowRemove) {
                // The same overlay was asked for again: with removal allowed, the second choice
                // switches it off.
                UpdateIndicatorUse(overlay->name, false);
                std::erase(panes, overlay);
                result = 1;
            }
        } else if (request.kind & 0x4) {
            if (techType != 2 || !price || !price->pane)
                return 0;
            // Choosing the trade system that is already active clears it, so the same command
            // switches it on and off.
            const bool same = strcasecmp(price->pane->GetTradeSystem().c_str(), request.name.c_str()) == 0;
            onTaskThread([pane = price->pane, name = same ? std::string() : request.name] { pane->SetTradeSystem(name); });
            for (auto& entry : panes)
                if (entry.get() == price)
                    updates.push_back(entry);
        } else if (request.kind & 0x8) {
            if (techType != 2 || !price || !price->pane)
                return 0;
            // Works as for the trade system: the colouring in use is cleared by choosing it again.
            const bool same = strcasecmp(price->pane->GetColorKLine().c_str(), request.name.c_str()) == 0;
            onTaskThread([pane = price->pane, name = same ? std::string() : request.name] { pane->SetColorKLine(name); });
            for (auto& entry : panes)
                if (entry.get() == price)
                    updates.push_back(entry);
        } else {
            // The pane last clicked is the target. It is held weakly and may be gone; then, or
            // when it is the price pane, the lowest shown pane takes the indicator.
            std::shared_ptr<PaneEntry> target = selectedPane.lock();
            if (!target || target->kind == kPanePrice) {
                target.reset();
                for (auto& entry : panes)
                    if (entry->shown && entry->bottom && !entry->overlay)
                        target = entry;
            }
            if (!target)
                return 0;
            // A named indicator pane only changes its formula. The nameless volume pane, or a
            // price pane that fills the chart, cannot be renamed and leads to new panes below the
            // price.
            if (target->kind != kPanePrice && !target->name.empty()) {
                setName(target);
                result = 0x200;
            } else {
                std::vector<std::string> list;
                if (techType == 1)
                    list.push_back("VOL,1");
                list.push_back(request.name + "," + std::to_string(int(request.kind)));
                setSecondaryPanes(0.6f, list, updates);
                result = 0x20;
            }
        }
        // Removals and changes to the price pane's own formulas are not reported as a switch of
        // indicator.
        const bool switched = result == 0x10 || result == 0x20 || result == 0x100 || result == 0x200;
        if (switched && !m_codeProperty.codeId.code.empty() && UsageLog())
            UsageLog()("\xd6\xb8\xb1\xea\xc7\xd0\xbb\xbb", request.name, m_codeProperty.codeId.code,
                       m_codeProperty.shortName);
        // New splitters are needed only when panes came or went, not after a rename.
        relayout(result == 1 || result == 0x10 || result == 0x20);
    }
    for (auto& entry : updates)
        QueuePaneFormulaUpdate(entry);
    Invalidate(RECT{});
    return result;
}

// Replaces everything below the price pane by the panes in list and gives the price pane the part
// share of the height. New panes are added to updates for the caller to compute. The caller holds
// dataLock and rebuilds the layout afterwards; the splitters are not touched here.
void CTechKLineMgr::setSecondaryPanes(float share, const std::vector<std::string>& list,
                                      std::vector<std::shared_ptr<PaneEntry>>& updates)
{
    PaneList& panes = CurrentPanes();
    PaneList kept;
    for (auto& entry : panes) {
        // The price pane and the overlays without an order number survive. The others are dropped
        // and give back their usage counts.
        if (entry->kind == kPanePrice || (entry->overlay && entry->overlayIndex == 0))
            kept.push_back(entry);
        else if (!entry->name.empty())
            UpdateIndicatorUse(entry->name, false);
    }
    panes.swap(kept);
    // The pane last clicked may be one of those just dropped.
    selectedPane.reset();
    PaneEntry* price = nullptr;
    for (auto& entry : panes)
        if (entry->kind == kPanePrice && !entry->overlay && !price)
            price = entry.get();
    if (!price)
        return;
    const RECT r = m_rect;
    const int top = r.top + toolBarHeight, bottom = r.bottom - tabBarHeight - 20;
    // With the area from 30 to 530 and a share of 0.6 the price pane gets 30 to 330.
    const RECT priceRect{r.left, top, r.right, top + int((bottom - top) * share)};
    // Remembered before the loop, which changes the price pane's own rectangle; overlays that come
    // after it in the list are still compared with the old one.
    const RECT old = price->rect;
    for (auto& entry : panes)
        if (entry.get() == price || (entry->overlay && std::memcmp(&entry->rect, &old, sizeof old) == 0)) {
            entry->rect = priceRect;
            entry->bottom = false;
            if (entry->pane)
                entry->pane->SetRect(priceRect);
        }
    // An empty list would divide by zero in the next step; the height computed then is not used.
    const int n = list.empty() ? 2 : int(list.size());
    // Rounded down, so the last pane takes up the rest: 200 pixels for three panes give 66, 66 and
    // 68.
    const int h = (bottom - priceRect.bottom) / n;
    int y = priceRect.bottom;
    std::shared_ptr<PaneEntry> last;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string name = list[i].substr(0, list[i].find(','));
        if (name.empty())
            continue;
        // "VOL" of the time-sharing view is its volume pane, over the price pane's points.
        const bool volume = techType == 1 && name == "VOL";
        auto made = makePane(techType, volume ? "VOLUMN" : name, klineData.BarWidth());
        if (!made)
            continue;
        if (volume) {
            // makePane leaves the volume pane nameless; with the name set, a search for "VOL"
            // finds it.
            made->name = name;
            // The same number of slots as the price pane has, so that each volume bar stands under
            // its minute.
            if (made->pane && price->pane)
                made->pane->SetSlotCount(price->pane->GetSlotCount());
        }
        made->rect = RECT{r.left, y, r.right, y + h};
        y += h;
        panes.push_back(made);
        updates.push_back(made);
        last = made;
    }
    if (last) {
        last->bottom = true;
        last->rect.bottom = bottom;
    } else {
        // No pane could be made, so the price pane is the lowest one.
        price->bottom = true;
    }
    for (auto& entry : panes)
        if (entry->pane)
            entry->pane->SetRect(entry->rect);
}

// Builds the panes of a stored template. Entries with overlay style are set aside, since they
// belong over the price pane and would otherwise take a pane of their own. keepName leaves the
// remembered template name of the view unchanged.
int CTechKLineMgr::ApplyTemplate(const TechTemplete* templ, int keepName)
{
    if (!templ)
        return 0;
    char text[sizeof templ->Default_Index + 1] = {};
    std::memcpy(text, templ->Default_Index, sizeof templ->Default_Index);
    std::vector<std::string> entries, list, overlays;
    double ratio = templ->raito;
    candleview::ParsePaneLayoutText(text, templ->raito, entries, ratio);
    for (const auto& entry : entries) {
        const std::string name = entry.substr(0, entry.find(','));
        formula::ExpPropery formula;
        if (formulaMng)
            formula = formulaMng->GetFormula(name, 1);
        if ((formula.kind & 0x1) && (formula.style & 0x8))
            overlays.push_back(name);
        else
            list.push_back(entry);
    }
    std::vector<std::shared_ptr<PaneEntry>> updates;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        float share = list.empty() ? 1.0f : float(ratio);
        // Written as a negated range, so a ratio that is not a number fails as well and falls back
        // to 0.6, like one of 0 or 1.5. An empty list gives the price pane the whole height.
        if (!(share > 0.01f && share <= 1.0f))
            share = 0.6f;
        setSecondaryPanes(share, list, updates);
        relayout(true);
        if (!keepName)
            (techType == 1 ? fenshiTemplateName : klineTemplateName) = templ->name[0] ? std::string(templ->name, strnlen(templ->name, sizeof templ->name)) : std::string();
    }
    for (auto& entry : updates)
        QueuePaneFormulaUpdate(entry);
    // Runs after the panes are in place and with the lock free. Only the first overlay is used,
    // because SwitchIndicator keeps one on the price pane, and removal is off so that an overlay
    // already there stays.
    if (!overlays.empty() && formulaMng)
        SwitchIndicator(formulaMng->GetFormula(overlays.front(), 1), 0);
    Invalidate(RECT{});
    return 0;
}

// ---- axis and cursor texts ----

namespace {
// Codes whose labels carry the time of day.
bool MinutePeriodCode(int p) { return p == 48 || p == 64 || p == 80 || p == 96 || p == 176 || p == 192; }
// Codes whose axis is labelled by year while the text of a single bar still gives the full day.
bool LongPeriodCode(int p) { return p == 128 || p == 144 || p == 208 || p == 224; }
} // namespace

// Finds the next bar from start on that begins a new label, puts the text in buffer and returns
// the bar's index, or -1 when there is none. The bar before start serves as the reference, so a
// caller can go on from the returned index plus 1.
int CTechKLineMgr::NextAxisLabel(int start, std::string& buffer, int period)
{
    const auto& bars = klineData.Bars();
    if (techType == 1 || periodCode == 0 || start < 0 || start >= dataCount || start >= int(bars.size()))
        return -1;
    int kind = 0; // 1 minute form, 2 day form, 3 year form
    // The code arrives as a 16-bit value, in which 0xFFFF is the user's own period; the cast turns
    // it into the -1 tested below.
    const int p = int16_t(uint16_t(period));
    if (MinutePeriodCode(p))
        kind = 1;
    else if (p == 16)
        kind = 2;
    else if (LongPeriodCode(p))
        kind = 3;
    else if (p == -1)
        kind = GetUserPeriodUnit() == 1 ? 2 : GetUserPeriodUnit() == 2 ? 1 : 0;
    if (!kind)
        return -1;
    // Minute bars are labelled by their packed key YYMMDDhhmm (the quote server's bars carry
    // the full time yyyymmddhhmmssmmm, packed the same way): a bar whose clock time differs from
    // the bar before gets that time, and the first bar of a day the day itself ("12-29"), so
    // that a chart of several days shows where each begins.
    auto minuteKey = [&](int i) { return MinuteKeyOf(bars[size_t(i)].time); };
    // Without a bar before it the key is compared with 65, whose date part is 0. Any dated bar
    // differs from that, so the first bar gets its day.
    uint64_t referenceKey = start > 0 && kind == 1 ? minuteKey(start - 1) : 65;
    int reference = start > 0 ? int(bars[size_t(start - 1)].time / 1000000000ull) : 19800165;
    for (int i = start; i < int(bars.size()) && i < dataCount; ++i) {
        char text[32];
        if (kind == 1) {
            const uint64_t key = minuteKey(i);
            if (key / 10000 < 101) // no date
                continue;
            if (key % 10000 == referenceKey % 10000 && key / 10000 == referenceKey / 10000) {
                referenceKey = key;
                continue;
            }
            // A key ending in 12290931 gives 12-29 when the day changed, and 09:31 otherwise.
            if (key / 10000 != referenceKey / 10000)
                std::snprintf(text, sizeof text, "%02d-%02d", int(key / 10000 % 10000 / 100), int(key / 10000 % 100));
            else
                std::snprintf(text, sizeof text, "%02d:%02d", int(key % 10000 / 100), int(key % 100));
            buffer = text;
            return i;
        }
        const int d = int(bars[size_t(i)].time / 1000000000ull);
        if (d < 19000101)
            continue;
        // Dropping the last two digits leaves year and month, so the first bar of each month is
        // labelled; the year form below drops four.
        if (kind == 2 && d / 100 != reference / 100) {
            std::snprintf(text, sizeof text, "%04d/%02d", d / 10000, d / 100 % 100);
        } else if (kind == 3 && d / 10000 != reference / 10000) {
            std::snprintf(text, sizeof text, "%04d", d / 10000);
        } else {
            // The reference moves along, so each bar is compared with the one directly before it
            // and gaps in the days do not matter.
            reference = d;
            continue;
        }
        buffer = text;
        return i;
    }
    return -1;
}

// Gives the full text for one bar, with the time for minute periods and the weekday in both forms.
// An index outside the bars or the time-sharing view gives an empty string, and a period it does
// not know gives the bare key.
std::string CTechKLineMgr::GetBarTimeText(int index, int period)
{
    const auto& bars = klineData.Bars();
    if (index < 0 || index >= dataCount || index >= int(bars.size()) || techType == 1)
        return {};
    const uint64_t time = bars[size_t(index)].time;
    // Packed minute keys from 2011 on lie beyond 32 bits.
    const int64_t key = int64_t(time / 1000000000ull);
    const int d = int(key);
    // The part below the day is hhmmssmmm: for 93100000, dividing by 10000000 gives hour 9, and
    // dividing by 100000 and taking two digits gives minute 31.
    const int t = int(time % 1000000000ull);
    const int p = int16_t(uint16_t(period));
    const std::string fallback = std::to_string(key);
    if ((period & 0xFFFF) && key == 0)
        return {};
    char text[64];
    auto minuteForm = [&](int date) {
        std::snprintf(text, sizeof text, "%04d/%02d/%02d/%02d:%02d,%s", date / 10000, date / 100 % 100, date % 100,
                      t / 10000000, t / 100000 % 100, GetWeekdayText(unsigned(date)).c_str());
        return std::string(text);
    };
    auto dayForm = [&](int date) {
        std::snprintf(text, sizeof text, "%04d/%02d/%02d,%s", date / 10000, date / 100 % 100, date % 100,
                      GetWeekdayText(unsigned(date)).c_str());
        return std::string(text);
    };
    if (MinutePeriodCode(p))
        return minuteForm(d);
    if (p == 16 || LongPeriodCode(p))
        return dayForm(d);
    if (p == -1) {
        if (GetUserPeriodUnit() == 1)
            return dayForm(d);
        if (GetUserPeriodUnit() == 2) {
            // A packed minute key YYMMDDhhmm counts its years from 1990, the 1990s included.
            return minuteForm(int(key / 10000) + 19900000);
        }
        return fallback;
    }
    return fallback;
}

// ---- request period and configured overlays ----

void CTechKLineMgr::GetUserPeriod(int& unit, int& count)
{
    if (!klineTabCfg)
        return;
    int type = 0, value = 0;
    klineTabCfg->GetMultiDayLine(&type, &value);
    // The outputs change only for type 1 or 2 with a positive count, so the caller's defaults stay
    // for anything else.
    if ((type == 1 || type == 2) && value > 0) {
        unit = type;
        count = value;
    }
}

int CTechKLineMgr::GetUserPeriodUnit() { return periodBar ? periodBar->UserPeriodUnit() : 1; }

// Translates a period code to the pair of count and base unit that the request carries. The user's
// own period, code -1, combines the configured count with a base unit: type 1 with a count of 5
// gives {5, 11}, the day unit five times. Codes without a case get {1, 17}.
std::pair<int, int> CTechKLineMgr::RequestPeriod(uint16_t code)
{
    switch (int16_t(code)) {
    case 16: return {1, 11};
    case 192: return {1, 6};
    case 48: return {1, 7};
    case 64: return {1, 8};
    case 80: return {1, 9};
    case 96: return {1, 10};
    case 176: return {1, 16};
    case 128: return {1, 12};
    case 144: return {1, 13};
    case 208: return {1, 14};
    case 224: return {1, 15};
    case -1: {
        // Reset before the configuration is read, so a missing one leads to the single day below.
        multiDayValue = 1;
        multiDayType = 0;
        if (klineTabCfg)
            klineTabCfg->GetMultiDayLine(&multiDayType, &multiDayValue);
        if (multiDayType == 2)
            return {multiDayValue, 6};
        if (multiDayType == 1)
            return {multiDayValue, 11};
        return {1, 11};
    }
    default: return {1, 17};
    }
}

// Brings the benchmark and the industry overlay in line with the settings for the security now
// shown. Each view has its own pair of slots, held weakly, so a slot empties by itself when its
// pane is removed elsewhere. It must be called with dataLock free, because what it calls takes the
// lock.
void CTechKLineMgr::ApplyOverlaySettings()
{
    if (!GetMainPane())
        return;
    const bool stock = m_codeProperty.codeId.kind == common::KIND_STOCK;
    std::weak_ptr<PaneEntry>& benchmark = techType == 1 ? refIndexPaneF : refIndexPaneK;
    std::weak_ptr<PaneEntry>& related = techType == 1 ? relatedPaneF : relatedPaneK;
    // Takes the lock only when the slot still has a pane; the slot itself is cleared in either
    // case.
    auto remove = [&](std::weak_ptr<PaneEntry>& slot) {
        if (auto pane = slot.lock()) {
            std::lock_guard<std::mutex> guard(dataLock);
            std::erase(CurrentPanes(), pane);
            relayout(false);
        }
        slot.reset();
    };
    // Delays the update of an existing benchmark pane. UpdateReferencePanes serves both slots, so
    // when a related pane exists too, one call covers them.
    bool follow = false;
    if (klineTabCfg && klineTabCfg->IsMarketIndustryDisplay(0) && stock) {
        if (!benchmark.lock())
            OverlayBenchmarkIndex(1);
        else
            follow = true;
    } else {
        remove(benchmark);
    }
    if (klineTabCfg && klineTabCfg->IsMarketIndustryDisplay(1) && stock) {
        if (related.lock()) {
            UpdateReferencePanes(m_codeProperty);
            return;
        }
        // The security's industry index (the base data's industry record) in the related slot.
        common::CodeProperty industry;
        if (IndustryIndexOf(m_codeProperty, industry))
            ToggleOverlaySecurity(industry, 1, 1);
    } else {
        remove(related);
    }
    if (follow)
        UpdateReferencePanes(m_codeProperty);
}

// industry is written only on success; a security without an industry record gives false.
bool CTechKLineMgr::IndustryIndexOf(const common::CodeProperty& security, common::CodeProperty& industry)
{
    ICodePropertyMng* properties = codePropertyMng ? codePropertyMng : ICodePropertyMng::instance();
    common::PtrCodeProperty found;
    if (!properties || security.bizBlockId.code.empty() ||
        !properties->getCodeProperty(security.bizBlockId, found).success || !found)
        return false;
    industry = *found;
    return true;
}

// Points the existing reference panes at the indices of the new security and asks for their data.
// A pane whose index is still the same is left alone, which saves a request when one stock follows
// another of the same market.
void CTechKLineMgr::UpdateReferencePanes(const common::CodeProperty& security)
{
    common::CodeProperty index;
    auto pane = (techType == 1 ? refIndexPaneF : refIndexPaneK).lock();
    if (pane && GetBenchmarkIndex(security, index, codePropertyMng) && !(index.codeId == pane->security.codeId)) {
        pane->security = index;
        if (pane->pane) {
            common::CodeID code = index.codeId;
            pane->pane->GetRequestData(nullptr, &code, 1);
        }
    }
    // The related pane shows the industry index of the security now shown.
    auto related = (techType == 1 ? relatedPaneF : relatedPaneK).lock();
    common::CodeProperty industry;
    if (related && IndustryIndexOf(security, industry) && !(industry.codeId == related->security.codeId)) {
        related->security = industry;
        if (related->pane)
            RequestOverlayData(*related);
    }
}

bool IsCategory216011Stock(const common::CodeProperty& property)
{
    return property.codeId.kind == common::KIND_STOCK && property.boardType == 216011;
}

bool IsNotKTW002Code(const std::string& text) { return text != "KTW002"; }

// Judges by the first two characters of the code. A code shorter than that gives a shorter head,
// which matches neither exclusion.
bool IsContestEligibleStock(const common::CodeID& code)
{
    if (code.kind != common::KIND_STOCK)
        return false;
    const std::string head = code.code.substr(0, 2);
    if (code.market == common::MARKET_SZ && head == "20")
        return false;
    if (code.market == common::MARKET_SH && head == "90")
        return false;
    return true;
}

// ---- overlaid securities ----

namespace {
// May be taken with dataLock held, so nothing that runs under it may ask for dataLock.
std::mutex g_overlayMutex;
OverlayPaneMaker g_overlayMaker;
} // namespace

void SetOverlayPaneMaker(OverlayPaneMaker maker)
{
    std::lock_guard<std::mutex> guard(g_overlayMutex);
    g_overlayMaker = std::move(maker);
}

// Counts the shown overlays of the current view; the caller holds dataLock.
int CTechKLineMgr::OverlayCount()
{
    int n = 0;
    for (auto& entry : CurrentPanes())
        n += entry->kind == kPaneOverlayStock && entry->shown;
    return n;
}

// Overlays a security on the price pane or, when it is already there and toggling is allowed,
// takes it off. slot 0 is the benchmark, 1 the related index, any other value the user's own
// choice. Returns 16 when the overlays changed and -1 on refusal. The lock is held in two blocks,
// because the message box between them must not run under it.
int CTechKLineMgr::ToggleOverlaySecurity(const common::CodeProperty& security, int allowToggle, int slot)
{
    std::shared_ptr<PaneEntry> added;
    bool refusedInTick = false;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = CurrentPanes();
        std::weak_ptr<PaneEntry>& slotPane = slot == 0 ? (techType == 1 ? refIndexPaneF : refIndexPaneK)
                                                        : (techType == 1 ? relatedPaneF : relatedPaneK);
        if (OverlayCount() > 0 && allowToggle) {
            for (auto& entry : panes) {
                if (entry->kind != kPaneOverlayStock || entry->security.codeId.code.empty() ||
                    !(entry->security.codeId == security.codeId))
                    continue;
                if (slot == 0 || slot == 1) {
                    // A slot that already holds the pane lets go of it and the pane is removed. If
                    // the same security was overlaid in another way, the slot adopts that pane
                    // instead of adding a second one.
                    if (slotPane.lock() == entry) {
                        slotPane.reset();
                        std::erase(panes, entry);
                    } else {
                        slotPane = entry;
                    }
                } else {
                    // A pane that one of the four slots holds is not removed by the user's toggle;
                    // it belongs to the settings.
                    auto in = [&](std::weak_ptr<PaneEntry>& w) { return w.lock() == entry; };
                    if (!in(refIndexPaneK) && !in(refIndexPaneF) && !in(relatedPaneK) && !in(relatedPaneF))
                        std::erase(panes, entry);
                }
                relayout(false);
                return 16;
            }
        }
        // The chart's own security cannot be laid over itself.
        if (security.codeId == m_codeProperty.codeId)
            return -1;
        if (OverlayCount() >= kMaxOverlays)
            return -1;
        if (techType == 2 && periodCode == 0)
            refusedInTick = true;
    }
    if (refusedInTick) {
        // The user is told why nothing was overlaid (outside the data lock: the box is modal).
        const std::string text = Text(4849, "\xb7\xd6\xb1\xca\xcd\xbc\xd6\xd0\xb2\xbb\xd6\xa7\xb3\xd6\xb4\xfa\xc2\xeb\xbb\xf2"
                                            "\xd6\xb8\xca\xfd\xb4\xfa\xc2\xeb\xb5\xc4\xb5\xfe\xbc\xd3\xa3\xa1"); // 分笔图中不支持代码或指数代码的叠加！
        const std::string caption = GetStringTableCfg().GetString(10064, "system", "\xcc\xe1\xca\xbe"); // 提示
        MessageBox(GetHostWnd(), text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = CurrentPanes();
        std::weak_ptr<PaneEntry>& slotPane = slot == 0 ? (techType == 1 ? refIndexPaneF : refIndexPaneK)
                                                        : (techType == 1 ? relatedPaneF : relatedPaneK);
        // With overlays the K-line view changes to the percentage axis, since prices of different
        // securities have no common scale; relayout ends it with the last overlay.
        if (techType == 2)
            rangeMode = 6;
        OverlayPaneMaker maker;
        {
            std::lock_guard<std::mutex> hook(g_overlayMutex);
            maker = g_overlayMaker;
        }
        CTechKLineImp* main = GetMainPane();
        if (!main)
            return -1;
        auto entry = std::make_shared<PaneEntry>();
        entry->kind = kPaneOverlayStock;
        entry->overlay = true;
        entry->security = security;
        // The two slots have fixed colours. The user's overlays take 0 for the first and the
        // running counter after that.
        entry->colourIndex = slot == 0 ? 0 : slot == 1 ? 1 : (OverlayCount() == 0 ? 0 : overlayColourCounter);
        if (maker) {
            entry->pane = maker(this, m_pRegionNode, klineData.BarWidth(), security, techType);
        } else {
            // The chart's own overlay panes: a second security's candles over the K-line
            // pane, or its minute line over the time-sharing price pane.
            ColorProperty* colour =
                GetColorPropertyAt(entry->colourIndex < GetExtraColorCount() ? entry->colourIndex : 0);
            if (techType == 1) {
                auto trend = std::make_shared<CDrawTStockTrendAdd>(this, m_pRegionNode, klineData.BarWidth(),
                                                                   makeQuoteWrapper());
                trend->SetCodeProperty(security);
                trend->SetLineColor(colour);
                entry->pane = trend;
            } else {
                auto candles = std::make_shared<CTechKLineImpAdd>(this, m_pRegionNode, klineData.BarWidth(),
                                                                  makeQuoteWrapper());
                candles->SetStock(security);
                candles->SetColour(colour);
                entry->pane = candles;
            }
        }
        if (!entry->pane)
            return -1;
        // The overlay takes the exact rectangle of the price pane, by which CollectTitleItems
        // later finds it.
        for (auto& other : panes)
            if (other->pane.get() == main)
                entry->rect = other->rect;
        entry->pane->SetRect(entry->rect);
        panes.push_back(entry);
        if (slot == 0 || slot == 1)
            slotPane = entry;
        ++overlayColourCounter;
        added = entry;
        relayout(false);
    }
    // Takes dataLock itself, so it follows the locked block; added keeps the entry alive in
    // between.
    RequestOverlayData(*added);
    ReportOverlayUsage(security.shortName.empty() ? security.codeId.code : security.shortName);
    return 16;
}

int CTechKLineMgr::AddOverlayStock(const common::CodeProperty& security)
{
    if (security.codeId.code.empty())
        return 0;
    const int result = ToggleOverlaySecurity(security, 1, 2);
    // Both adding and removing give a positive result, and both need a repaint.
    if (result > 0)
        Invalidate(RECT{});
    return result;
}

int CTechKLineMgr::AddOverlayStocks(const std::vector<common::CodeProperty>& chosen)
{
    int left;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // The room is read once, under the lock. AddOverlayStock locks for itself, so it is called
        // outside, and the limit is tested there again.
        left = kMaxOverlays - OverlayCount();
    }
    int added = 0;
    for (size_t i = 0; i < chosen.size() && int(i) < left; ++i)
        added += AddOverlayStock(chosen[i]) > 0;
    return added;
}

// Hidden overlays stay. The slots for the benchmark and the related index hold their panes weakly
// and empty by themselves, and relayout ends the percentage range with the last overlay.
int CTechKLineMgr::RemoveOverlaySecurities()
{
    {
        std::lock_guard<std::mutex> guard(dataLock);
        std::erase_if(CurrentPanes(), [](auto& e) { return e->kind == kPaneOverlayStock && e->shown && e->overlay; });
        relayout(false);
    }
    Invalidate(RECT{});
    return 0;
}

// Picks the index by market and board: in Shanghai 000688 for board 216011 and 000001 otherwise,
// in Shenzhen 399006 for board 216003 and 399001 otherwise. Returns 0 for any other market or a
// failed look-up, and index is then unchanged.
int GetBenchmarkIndex(const common::CodeProperty& security, common::CodeProperty& index,
                      ICodePropertyMng* properties)
{
    if (security.codeId.code.empty())
        return 0;
    std::string code;
    if (security.codeId.market == common::MARKET_SH)
        code = security.boardType == 216011 ? "000688" : "000001";
    else if (security.codeId.market == common::MARKET_SZ)
        code = security.boardType == 216003 ? "399006" : "399001";
    if (code.empty())
        return 0;
    if (!properties)
        properties = ICodePropertyMng::instance();
    common::PtrCodeProperty found;
    if (!properties ||
        !properties->getCodeProperty(common::CodeID(common::KIND_INDEX, security.codeId.market, code), found).success ||
        !found)
        return 0;
    index = *found;
    return 1;
}

int CTechKLineMgr::OverlayBenchmarkIndex(int flag)
{
    // A chart that shows a lead code gets no benchmark laid over it.
    if (IsLeadCode(0, &m_codeProperty.codeId, 0))
        return 0;
    common::CodeProperty index;
    if (!GetBenchmarkIndex(m_codeProperty, index, codePropertyMng))
        return 0;
    const int result = ToggleOverlaySecurity(index, flag & 0xFF, 0);
    if (result > 0)
        Invalidate(RECT{});
    return result;
}

// Called after each K-line request, so that the overlays ask for the same range as the chart. The
// list is copied under the lock, since RequestOverlayData takes it again for each pane.
void CTechKLineMgr::RefreshOverlayPanes()
{
    if (historyMemory || m_codeProperty.codeId.code.empty())
        return;
    PaneList overlays;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        for (auto& entry : CurrentPanes())
            if (entry->kind == kPaneOverlayStock && entry->pane)
                overlays.push_back(entry);
    }
    // Each drops what it holds, then asks again for the chart's days or bars.
    for (auto& entry : overlays)
        entry->pane->ResetData();
    for (auto& entry : overlays)
        RequestOverlayData(*entry);
}

// Asks for the data of one overlay in the way its pane needs: as K-line bars, as the minutes of
// the chart's days, or through the pane's general request. It must be called with dataLock free,
// which it takes only to copy the chart's bars or days.
void CTechKLineMgr::RequestOverlayData(PaneEntry& entry)
{
    if (auto* candles = dynamic_cast<CTechKLineImpAdd*>(entry.pane.get())) {
        // As many bars as the chart asks for, in the base period the period bar makes of
        // the chart's period.
        int count = 0;
        const PeriodBar bar = periodBar ? PeriodBar{periodBar->UserPeriodUnit(), periodBar->UserPeriodCount()}
                                        : PeriodBar{};
        // Writes the number of base bars to count and returns the base period, so that overlays of
        // a combined period rest on the same bars as the chart.
        const int period = ToBasePeriod(count, periodCode, std::max(pointCount, 280), bar);
        {
            std::lock_guard<std::mutex> guard(dataLock);
            // The overlay lines its bars up with the chart's by these, so they are set before its
            // own data is asked for.
            candles->SetKlineBars(klineData.Bars());
        }
        candles->GetRequestData(entry.security, count, period);
        return;
    }
    if (auto* trend = dynamic_cast<CDrawTStockTrendAdd*>(entry.pane.get())) {
        std::vector<uint32_t> dates;
        {
            std::lock_guard<std::mutex> guard(dataLock);
            CTechKLineImp* main = GetMainPane();
            // The slots of the price pane decide, so that both lines put a minute at the same
            // place.
            if (main && main->GetSlotCount() > 0)
                pointCount = main->GetSlotCount();
            trend->SetSlotCount(pointCount);
            dates.assign(timeShareDates.begin(), timeShareDates.end());
        }
        trend->RequestTrendData(entry.security, dates, 0);
        return;
    }
    // Any other overlay pane asks for its own security's data as the chart asks for its own.
    common::CodeID code = entry.security.codeId;
    entry.pane->GetRequestData(nullptr, &code, 1);
}

int CTechKLineMgr::RemovePaneLater(int, std::shared_ptr<CTechKLineImp>) { return 0; }

// ---- painting and mouse ----

void CTechKLineMgr::Invalidate(const RECT& rect)
{
    // An empty rectangle stands for the whole chart, which is what the many calls with RECT{} ask
    // for.
    const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
    RECT whole;
    IRegionNode* node = nullptr;
    {
        // Takes only this lock, copies what it needs and calls the node after releasing it. It can
        // therefore be used with dataLock held or free, and from the task thread.
        std::lock_guard<std::mutex> repaint(repaintRectLock);
        whole = repaintRect;
        node = m_pRegionNode;
    }
    if (node)
        node->InvalidateRegion(empty ? &whole : &rect, 0);
}

void CTechKLineMgr::DrawTopLayer(CGraphics* scale)
{
    // Called by a pane at the end of its paint, inside Draw (the data lock is held).
    if (!scale)
        return;
    PaneList& panes = CurrentPanes();
    std::shared_ptr<PaneEntry> owner;
    // The pane is recognised by the scale it paints with. Overlays leave here, because their
    // titles are collected together with those of the pane under them.
    for (auto& entry : panes)
        if (entry->pane && static_cast<CGraphics*>(entry->pane->Scale()) == scale) {
            owner = entry;
            break;
        }
    if (!owner || owner->overlay)
        return;
    std::vector<TitleItem*> items;
    CollectTitleItems(owner, items);
    if (!items.empty())
        scale->DrawTitleBar(items);
    // The items were allocated for this one paint and belong to this method.
    for (TitleItem* item : items)
        delete item;
}

void CTechKLineMgr::SetCrossCursorOn(int flag)
{
    CManagerBase::SetCrossCursorOn(flag);
    if (!crossCursorOn && periodBar)
        periodBar->ClearCursorText();
}

// Collects the titles of a pane and of the overlays on its rectangle, in two rounds that decide
// the order in the title bar. The items are added to the list and the caller frees them.
void CTechKLineMgr::CollectTitleItems(const std::shared_ptr<PaneEntry>& owner, std::vector<TitleItem*>& items)
{
    if (!owner || !owner->pane)
        return;
    PaneList& panes = CurrentPanes();
    int index = selectedIndex;
    // Without the cross-hair the titles read the last bar (the last minute) in view: the
    // selected bar is where a hidden cursor was last, or 0 (the first bar) when it never was
    // shown.
    if ((techType == 2 || techType == 1) && !crossCursorOn)
        index = std::max(m_nStartPos, m_nEndPos - 1);
    // The price pane of the time-sharing view has fixed captions of its own and does not ask the
    // pane for them.
    if (techType == 1 && owner->kind == kPanePrice)
        TrendTitleItems(items, owner->pane.get());
    else
        owner->pane->GetTitleItems(items, index);
    const RECT& r = owner->rect;
    // The overlays on the pane's rectangle: those without an overlay order number first.
    for (int ordered = 0; ordered < 2; ++ordered)
        for (auto& entry : panes) {
            // Equal rectangles are the only tie between an overlay and its pane, so the two have
            // to be moved together wherever a layout changes.
            const RECT& o = entry->rect;
            if (entry == owner || !entry->overlay || !entry->shown || !entry->pane ||
                (entry->overlayIndex != 0) != (ordered == 1) ||
                o.left != r.left || o.top != r.top || o.right != r.right || o.bottom != r.bottom)
                continue;
            entry->pane->GetTitleItems(items, index);
        }
}

int CTechKLineMgr::GetBarX(int index)
{
    CTechKLineImp* main = GetMainPane();
    return main ? main->GetBarX(index, -1) : -1;
}

HWND CTechKLineMgr::GetHostWnd() { return m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr; }

// Paints into a bitmap that is kept between calls and then copies it to the target. The lock is
// only tried, so painting does not wait for a calculation. FALSE means that nothing was painted:
// the chart is too low for its bars, or the data is busy and there is no earlier frame.
BOOL CTechKLineMgr::Draw(HDC target)
{
    const RECT r = m_rect;
    if (!target || r.right <= r.left || r.bottom <= r.top ||
        toolBarHeight + tabBarHeight + 30 >= r.bottom - r.top)
        return FALSE;
    std::unique_lock<std::mutex> guard(dataLock, std::try_to_lock);
    if (!guard.owns_lock() && !m_frame)
        return FALSE;
    HDC dc = CreateCompatibleDC(target);
    if (!dc)
        return FALSE;
    if (!guard.owns_lock()) {
        // A task holds the data: the last complete frame is shown again.
        HGDIOBJ old = SelectObject(dc, m_frame);
        BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, dc, r.left, r.top, SRCCOPY);
        SelectObject(dc, old);
        DeleteDC(dc);
        return TRUE;
    }
    // The bitmap reaches from the origin to the right and bottom edge, so the panes paint in the
    // host's coordinates: a chart from 100 to 900 needs 900 columns. The copy then uses the same
    // coordinates on both sides.
    if (!m_frame || m_frameWidth != r.right || m_frameHeight != r.bottom) {
        if (m_frame)
            DeleteObject(m_frame);
        m_frame = CreateCompatibleBitmap(target, r.right, r.bottom);
        m_frameWidth = r.right;
        m_frameHeight = r.bottom;
    }
    HGDIOBJ old = SelectObject(dc, m_frame);
    HBRUSH background = CreateSolidBrush(ChartColour(CLR_BACKGROUND));
    FillRect(dc, &r, background);
    DeleteObject(background);
    paintFrame(dc);
    // The companion diagram follows new bars, scrolls and zooms, not only the mouse; it
    // recomputes only what changed.
    if (cursorListenerId)
        NotifyCursorListener(lastMouseX, lastMouseY);
    // The frame is complete, and the copy to the target needs none of the guarded data.
    guard.unlock();
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, dc, r.left, r.top, SRCCOPY);
    // The bitmap has to be deselected before its device context is deleted, since m_frame is used
    // again for the next paint.
    SelectObject(dc, old);
    DeleteDC(dc);
    return TRUE;
}

// Paints from the bottom layer to the top: panes, overlays, drawings, memo marks, time axis,
// command layers and tool bar. Draw holds dataLock around it. Panes listed in outOfLayout are left
// out although they are still in the list.
void CTechKLineMgr::paintFrame(HDC dc)
{
    for (auto& entry : CurrentPanes())
        if (entry->shown && !entry->overlay && entry->pane && !outOfLayout.count(entry.get()))
            entry->pane->Draw(dc);
    for (auto& entry : CurrentPanes())
        if (entry->shown && entry->overlay && entry->pane && !outOfLayout.count(entry.get()))
            entry->pane->Draw(dc); // an overlay paints over the pane it lies in
    if (drawing::CGraphController* drawn = Drawing())
        drawn->Draw(dc);
    DrawMemoMarks(dc);
    if (periodBar) {
        if (techType == 2)
            periodBar->Draw(dc);
        else
            periodBar->DrawTrendAxis(dc);
    }
    DrawCommandLayers(dc);
    DrawToolBar(dc);
}

// Paints what moves with the cursor, the cross-hair, labels, tip and information box, on the given
// context and not into the kept frame. When the data is busy it returns FALSE without painting.
BOOL CTechKLineMgr::DrawOverlay(HDC dc)
{
    const RECT r = m_rect;
    if (!dc || r.right <= r.left || toolBarHeight + tabBarHeight + 30 >= r.bottom - r.top)
        return FALSE;
    std::unique_lock<std::mutex> guard(dataLock, std::try_to_lock);
    if (!guard.owns_lock())
        return FALSE;
    CTechKLineImp* main = GetMainPane();
    const PaneList& panes = CurrentPanes();
    CTechKLineImp* lowest = nullptr;
    for (auto& entry : panes)
        if (entry->shown && !entry->overlay && entry->pane && (!lowest || entry->rect.bottom > lowest->GetRect().bottom))
            lowest = entry->pane.get();
    if (main && lowest && !crossCursorLock) {
        const RECT mainRect = main->GetRect();
        const RECT margins = main->GetScaleMargins();
        const int top = mainRect.top + margins.top + 1;
        // The vertical line runs through all panes down to the drawing area of the lowest one.
        const int limit = lowest->GetRect().bottom - lowest->GetScaleMargins().bottom;
        if (crossCursorOn && cursorX >= r.left && cursorX < r.right && cursorY >= 0) {
            const ColorProperty* colour = GetChartColor(41);
            // A negative style from the colour table becomes 0, the solid pen, and the width is at
            // least 1.
            HPEN pen = CreatePen(colour->penStyle < 0 ? 0 : colour->penStyle, std::max(1, int(colour->penWidth)),
                                 colour->colour);
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, cursorX, top, nullptr);
            LineTo(dc, cursorX, limit);
            // Holds the horizontal line inside the panes. The inner max is needed because clamp
            // requires that its lower bound is not above the upper one, which a very low chart
            // could violate.
            const int y = std::clamp(cursorY, top, std::max(top, limit));
            MoveToEx(dc, mainRect.left + margins.left, y, nullptr);
            LineTo(dc, r.right, y);
            SelectObject(dc, old);
            DeleteObject(pen);
            // The price label on the value axis at the cursor's height.
            if (!scratchText.empty())
                DrawCursorTimeLabel(dc, scratchText, -1, y,
                                    RECT{mainRect.left, top, mainRect.left + margins.left, limit});
        }
    }
    if (periodBar && techType == 2)
        periodBar->DrawOverlay(dc);
    if ((techType == 1 || !memoMarks.empty()) && tip)
        tip->Draw(dc); // the time-sharing view's tip, or the K-line view's memo tips
    if (infoBox && infoBox->shown && crossCursorOn)
        infoBox->Draw(dc);
    return TRUE;
}

std::string CTechKLineMgr::GetCursorTimeText(int index, int period) { return GetBarTimeText(index, period); }

// Before the price pane is laid out it has no slots, and the points held stand in.
int CTechKLineMgr::GetTrendPointCount()
{
    CTechKLineImp* main = techType == 1 ? GetMainPane() : nullptr;
    const int slots = main ? main->GetSlotCount() : 0;
    return slots > 0 ? slots : dataCount;
}

// Names the time of a point in the time-sharing view; a negative index gives 0 and an empty text.
int CTechKLineMgr::GetTrendTimeText(std::string& text, int index, int mode)
{
    text.clear();
    // A day is its opening point and its minutes (09:30 to 15:00); several days lie one per-day
    // count apart, as the model holds them (an older day ends at 14:59).
    const int perDay = fenshiData.PointsPerDay() > 0 ? fenshiData.PointsPerDay() : 240;
    if (index < 0)
        return 0;
    int point = index;
    if (fenshiData.Days() > 1 && index != fenshiData.Days() * perDay)
        point %= perDay;
    // The time axis is labelled to the close: its last label (mode 4) names it.
    if (mode == 4)
        point = perDay;
    // Points up to 120 count from 09:30 and later ones from 13:00, which skips the noon break: 120
    // is 11:30, 121 is 13:01 and 240 is 15:00.
    const int minutes = point <= 120 ? 9 * 60 + 30 + point : 13 * 60 + point - 120;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    text = buffer;
    return 1;
}

// Finds the bar under the cursor, or takes the one given by index, and fills the price label, the
// information box and the period bar from it. Returns 0 when no pane was hit, which callers use to
// hide the box or to skip the repaint.
int CTechKLineMgr::UpdateHoverTip(int x, int y, int index)
{
    // Called with the data lock held (the mouse handlers).
    CTechKLineImp* main = GetMainPane();
    if (!main)
        return 0;
    if (infoBox)
        infoBox->shown = 1;
    for (auto& entry : CurrentPanes()) {
        if (!entry->shown || entry->overlay || !entry->pane)
            continue;
        const int slot = index >= 0 ? index - m_nStartPos : entry->pane->HitBarIndex(x, y, 0);
        if (slot < 0)
            continue;
        if (techType == 1)
            return UpdateTrendHoverTip(main, index >= 0 ? slot : -1, x, y);
        const auto& bars = klineData.Bars();
        // Right of the newest bar the cursor stays on that bar instead of naming one that does not
        // exist.
        const int bar = std::min(m_nStartPos + slot, int(bars.size()) - 1);
        if (bar < 0)
            return 1;
        selectedIndex = bar;
        // The vertical line snaps to the middle of the bar, while the height stays where the mouse
        // is.
        cursorX = main->GetBarX(bar - m_nStartPos, -1);
        cursorY = y;
        const common::KlineBar& record = bars[size_t(bar)];
        const double unit = m_codeProperty.priceScale > 0 ? m_codeProperty.priceScale : 1000;
        const int decimals = std::clamp(int(m_codeProperty.priceDecimals), 0, 6);
        char text[64];
        // Prices are held multiplied by the security's scale, 1000 when it gives none: 12340 with
        // two decimals shows as 12.34.
        std::snprintf(text, sizeof text, "%.*f", decimals, record.close / unit);
        scratchText = text;
        if (infoBox) {
            const int date = int(record.time / 1000000000ull);
            // Keeps hour and minute of the packed time: 93100000 divided by 100000 is 931, shown
            // as 09:31.
            const int hhmm = int(record.time % 1000000000ull / 100000);
            char day[32], time[32];
            std::snprintf(day, sizeof day, "%04d %02d-%02d", date / 10000, date / 100 % 100, date % 100);
            std::snprintf(time, sizeof time, "%02d:%02d", hhmm / 100, hhmm % 100);
            infoBox->SetTitleTexts(day, (periodCode == 16 || periodCode >= 128) ? std::string() : std::string(time));
            // The bar before serves for the change against the previous close. The first bar has
            // none and passes null.
            infoBox->SetBarValues(&record, m_codeProperty, bar > 0 ? &record - 1 : nullptr, 0);
        }
        if (periodBar)
            periodBar->SetCursorText(bar, cursorX, y);
        return 1;
    }
    return 0;
}

int CTechKLineMgr::NearestTrendSlot(CTechKLineImp* main, int x)
{
    // The minute slot nearest to x; -1 without slots.
    const auto& slots = main->Slots();
    // Limited by both the slots held and the count in use, since the two can differ while the
    // layout changes.
    const int n = std::min(int(slots.size()), std::max(0, main->GetSlotCount()));
    float best = 1e30f;
    int slot = -1;
    // A slot must be strictly nearer to win, so halfway between two the left one stays.
    for (int i = 0; i < n; ++i)
        if (const float d = std::fabs(float(x) - slots[size_t(i)].x); d < best) {
            best = d;
            slot = i;
        }
    return slot;
}

int CTechKLineMgr::UpdateTrendHoverTip(CTechKLineImp* main, int slot, int x, int y)
{
    // The minute under the cursor: its price on the value axis, and in the information box its
    // day, its time and its values against that day's previous close.
    if (slot < 0) {
        slot = NearestTrendSlot(main, x);
        if (slot < 0)
            return 1;
    }
    // The price list can be shorter than dataCount, so both limit the point. Past the last minute
    // the cursor stays on it.
    const int filled = std::min(dataCount, int(fenshiData.Prices().size()));
    const int point = std::min(m_nStartPos + slot, filled - 1);
    if (point < 0)
        return 1;
    selectedIndex = point;
    cursorX = main->GetBarX(point - m_nStartPos, -1);
    cursorY = y;
    const double price = fenshiData.Prices()[size_t(point)].price;
    const double unit = m_codeProperty.priceScale > 0 ? m_codeProperty.priceScale : 1000;
    const int decimals = std::clamp(int(m_codeProperty.priceDecimals), 0, 6);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, price / unit);
    scratchText = text;
    if (infoBox) {
        const int perDay = fenshiData.PointsPerDay() > 0 ? fenshiData.PointsPerDay() : 241;
        std::string day;
        fenshiData.FormatDayTitle(point, day);
        const int days = std::max(1, GetDayCount());
        // The model gives no title for the newest day. With two days of 241 points, point 300
        // gives 300 / 241 = 1, the last day, and the date is taken from the chart.
        if (day.empty() && (days == 1 || point / perDay >= days - 1)) {
            // The newest day: the chart's first date, or the day its request asked for.
            const int date = timeShareDates.empty() ? BaseDate() : timeShareDates.front();
            if (date > 0) {
                char buffer[24];
                std::snprintf(buffer, sizeof buffer, "%04d %02d-%02d", date / 10000, date / 100 % 100, date % 100);
                day = buffer;
            }
        }
        std::string time;
        GetTrendTimeText(time, point, 0);
        infoBox->SetTitleTexts(day, time);
        // A list of averages or volumes that is shorter than the prices gives 0 for the missing
        // minute.
        const int average = point < int(fenshiData.Averages().size()) ? fenshiData.Averages()[size_t(point)] : 0;
        const uint64_t volume = point < int(fenshiData.Volumes().size()) ? fenshiData.Volumes()[size_t(point)] : 0;
        infoBox->SetTrendValues(m_codeProperty, &price, &average, &volume, fenshiData.GetDayPrevClose(point, false),
                                IsLeadCode(0, nullptr, 0), 0);
    }
    return 1;
}

BOOL CTechKLineMgr::DrawPrint(HDC dc) { return Draw(dc); }

// Offers the click in a fixed order: tip, tool bar, tab bar and title drag, period bar, drawings,
// splitters, and then the pane under it. dataLock is taken only from the drawings on. A click that
// none of them takes switches the cross-hair.
BOOL CTechKLineMgr::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The click that chose a security in another diagram may end over this one; it must not switch
    // the cross-hair.
    if (WithinSecurityChangeGuard())
        return FALSE;
    if (tip && tip->MouseDown(flags, point))
        return TRUE;
    // The first argument tells the tool bar the event: 0 for a press, 1 for a move and 2 for a
    // release.
    if (ToolBarMouse(0, flags, point))
        return TRUE;
    if (CommandMouseDown(flags, point))
        return TRUE;
    // The period bar may take the click; its period menu and its drag change the period and
    // the view, which take the data lock themselves.
    if (periodBar && techType == 2 && periodBar->GetStyle() != 0) {
        const RECT strip = periodBar->GetRect();
        // The strip is the period bar's own: its caption menu or its drag, never the cross-hair.
        if (periodBar->MouseDown(flags, point, message) || PtInRect(&strip, point))
            return TRUE;
    }
    std::lock_guard<std::mutex> guard(dataLock);
    lastMouseX = point.x;
    lastMouseY = point.y;
    if (drawing::CGraphController* drawn = Drawing(); drawn && drawn->MouseDown(flags, point.x, point.y))
        return TRUE;
    if (paneLayout) {
        if (KLinePaneSplitter* splitter = paneLayout->SplitterAt(point)) {
            // A splitter drag: the line follows the mouse within the range the panes allow.
            m_drag = splitter;
            paneLayout->DragRange(*splitter, m_dragLowest, m_dragHighest, 20, 16);
            m_dragY = splitter->Boundary();
            return TRUE;
        }
    }
    bool taken = false;
    for (auto& entry : CurrentPanes()) {
        const RECT& r = entry->rect;
        if (entry->shown && !entry->overlay && entry->pane && point.x >= r.left && point.x < r.right &&
            point.y >= r.top && point.y < r.bottom) {
            // Remembered as the target for the next indicator the user chooses.
            selectedPane = entry;
            taken = entry->pane->MouseDown(flags, point, message) > 0;
            break;
        }
    }
    // On the special chart the cross-hair is switched even when the pane took the click.
    if (!taken || special) {
        // A click no pane took switches the cross-hair and its information box.
        SetCrossCursorOn(crossCursorOn ? 0 : 1);
        if (crossCursorOn)
            UpdateHoverTip(point.x, point.y, -1);
        else if (infoBox)
            infoBox->shown = 0;
        Invalidate(RECT{});
    }
    return taken ? TRUE : FALSE;
}

BOOL CTechKLineMgr::MouseUp(UINT flags, POINT point, mxRefMouseMsg*)
{
    // Comes before the lock, as in the press and move handlers.
    if (ToolBarMouse(2, flags, point))
        return TRUE;
    std::lock_guard<std::mutex> guard(dataLock);
    if (drawingController && drawingController->MouseUp(point.x, point.y))
        return TRUE;
    return endSplitterDrag(true);
}

// Ends a splitter drag and, with apply, moves the boundary to the last allowed height. Returns
// whether a drag was under way, so that MouseUp can tell if it used the event. The caller holds
// dataLock.
bool CTechKLineMgr::endSplitterDrag(bool apply)
{
    if (!m_drag)
        return false;
    KLinePaneSplitter* splitter = m_drag;
    // Cleared before the layout runs, so nothing there finds a drag that has ended.
    m_drag = nullptr;
    if (apply && splitter->MoveTo(m_dragY)) {
        layoutDirty = 1;
        relayout(false);
        Invalidate(RECT{});
    }
    return true;
}

void CTechKLineMgr::CancelMouseCapture()
{
    // Escape or a lost capture ends the drag where the line was last drawn.
    std::lock_guard<std::mutex> guard(dataLock);
    if (drawingController)
        drawingController->CancelGesture();
    endSplitterDrag(true);
}

// Handles the drag of a splitter or a drawing first, then the cross-hair, the cursor listener and
// the pane under the mouse. The lock is only tried: a move that meets a running task is dropped,
// and the next one makes up for it.
BOOL CTechKLineMgr::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (ToolBarMouse(1, flags, point))
        return TRUE;
    if ((techType == 1 || !memoMarks.empty()) && tip)
        if (const int taken = tip->MouseMove(flags, point))
            return taken;
    std::unique_lock<std::mutex> guard(dataLock, std::try_to_lock);
    if (!guard.owns_lock())
        return FALSE;
    if (m_drag) {
        // Outside the range the panes allow, the line stays at the last valid height.
        if (point.y >= m_dragLowest && point.y <= m_dragHighest)
            m_dragY = point.y;
        return TRUE;
    }
    if (drawingController && drawingController->MouseMove(point.x, point.y))
        return TRUE;
    cursorX = point.x;
    cursorY = point.y;
    if (periodBar && techType == 2 && periodBar->GetStyle() != 0)
        periodBar->UpdateCursor(point.x, point.y);
    // The system may send moves without a change of position, and those must not cause a repaint.
    const bool moved = point.x != lastMouseX || point.y != lastMouseY;
    lastMouseX = point.x;
    lastMouseY = point.y;
    if (crossCursorOn && moved && !WithinSecurityChangeGuard() && UpdateHoverTip(point.x, point.y, -1))
        Invalidate(RECT{});
    if (cursorListenerId)
        NotifyCursorListener(point.x, point.y);
    for (auto& entry : CurrentPanes()) {
        const RECT& r = entry->rect;
        if (entry->shown && !entry->overlay && entry->pane && point.x >= r.left && point.x < r.right &&
            point.y >= r.top && point.y < r.bottom)
            return entry->pane->MouseMove(flags, point, message);
    }
    return FALSE;
}

// Runs a right-button drag from press to release in its own message loop and marks a range of
// bars. A short drag counts as a plain right click. The loop holds dataLock only while it handles
// a move, so data and painting go on.
BOOL CTechKLineMgr::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    if (historyMemory)
        return TRUE;
    if (!host)
        return FALSE;
    // The menus below run message loops, and a command of theirs may open a modal dialog: the
    // client can close meanwhile and release this chart. The gate outlives the chart, so after
    // each of them the chart is touched only while the gate is still open.
    const std::shared_ptr<ChartTaskGate> gate = m_gate;
    auto released = [&gate] { return !gate->open.load(); };
    if (ShowDrawingObjectMenu(*this, point))
        return TRUE;
    if (released())
        return TRUE;
    // The drag area: the drawing area of the pane under the point; on its right margin, or on
    // the period bar, the drag only moves the cursor (an axis drag).
    RECT area{};
    bool axisDrag = false, onMarked = false;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        lastMouseX = point.x;
        lastMouseY = point.y;
        for (auto& entry : CurrentPanes()) {
            const RECT& r = entry->rect;
            if (!entry->shown || entry->overlay || !entry->pane || !PtInRect(&r, point))
                continue;
            const RECT m = entry->pane->GetScaleMargins();
            // The drawing area without the axis margins; the drag is confined to it.
            area = RECT{r.left + m.left, r.top, r.right - m.right, r.bottom};
            axisDrag = point.x >= area.right;
            break;
        }
        if (IsRectEmpty(&area)) {
            if (!periodBar)
                return FALSE;
            area = periodBar->GetRect();
            axisDrag = true;
        }
        // A right button on the range whose statistics are shown keeps it for the range menu.
        onMarked = statShown && PtInRect(&statRect, point);
        if (!onMarked) {
            statShown = 0;
            statRect = RECT{};
        }
    }
    auto repaint = [this](RECT r) {
        // One pixel more on every side, so the border of the marked range is repainted with it.
        InflateRect(&r, 1, 1);
        Invalidate(r);
    };
    SetCapture(host);
    POINT last = point;
    bool buttonUp = false;
    MSG msg;
    // Leaves when another window takes the capture, and also on WM_QUIT or an error, for which
    // GetMessage gives 0 or less.
    while (GetCapture() == host && GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_MOUSEMOVE) {
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // right - 1 is the last column inside the area; the max keeps the bounds in order when
            // the area is empty.
            p.x = std::clamp(p.x, area.left, std::max(area.left, area.right - 1));
            p.y = std::clamp(p.y, area.top, std::max(area.top, area.bottom - 1));
            if (p.x == last.x && p.y == last.y)
                continue;
            last = p;
            std::lock_guard<std::mutex> guard(dataLock);
            if (crossCursorOn)
                UpdateHoverTip(p.x, p.y, -1);
            if (!axisDrag && !onMarked) {
                const RECT old = statRect;
                // The drag may go in any direction, and right and bottom lie outside the
                // rectangle, hence the + 1: from (10, 20) to (5, 40) the range is 5, 20, 11, 41.
                statRect = RECT{std::min(point.x, p.x), std::min(point.y, p.y), std::max(point.x, p.x) + 1,
                                std::max(point.y, p.y) + 1};
                // The old range is repainted as well, otherwise its border would stay behind when
                // the range shrinks.
                repaint(old);
                repaint(statRect);
            }
            continue;
        }
        if (msg.message == WM_RBUTTONUP || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
            buttonUp = true;
            break;
        }
        if (msg.message == WM_LBUTTONDOWN)
            break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        // The message just dispatched may have closed the client, and then no member may be read
        // any more.
        if (released())
            break;
    }
    if (GetCapture() == host)
        ReleaseCapture();
    if (released())
        return TRUE;
    RECT range;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        range = statRect;
    }
    if (buttonUp) {
        // Up to 10 pixels of width count as a shaky click and not as a range.
        if (!onMarked && range.right - range.left > 10) {
            // Its statistics window sets statShown and keeps the range.
            if (rangeMenu)
                rangeMenu(range, last);
            else
                ShowRangeMenu();
        } else if (!axisDrag) {
            RButtonUp(flags, last, host, message); // a short drag is a right click
        }
        if (released())
            return TRUE;
    }
    if (!statShown) {
        std::lock_guard<std::mutex> guard(dataLock);
        statRect = RECT{};
    }
    // Uses the copy taken before the menu, because statRect may be empty by now and the marked
    // area still has to be repainted.
    repaint(range);
    return TRUE;
}

BOOL CTechKLineMgr::OnMouseWheel(UINT, short delta, POINT)
{
    // The wheel scrolls a screen's tenth of bars; past the oldest bar more history is asked.
    bool more = false;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        CTechKLineImp* main = GetMainPane();
        const int slots = main ? std::max(1, main->GetSlotCount()) : 1;
        // With 100 slots a step is 10 bars, and at least 1 when there are few. Turning the wheel
        // up goes back to older bars.
        const int step = std::max(1, slots / 10) * (delta > 0 ? -1 : 1);
        if (techType != 2 || dataCount <= 0)
            return FALSE;
        // Judged before the view moves: the step that reaches the oldest bar only scrolls, and the
        // next one asks for more.
        more = m_nStartPos == 0 && step < 0; // already at the oldest bar
        int first = std::max(0, m_nStartPos + step);
        // The first bar cannot lie so far right that slots stay empty while there are bars to fill
        // them; with fewer bars than slots it is 0.
        first = std::min(first, std::max(0, dataCount - slots));
        m_nStartPos = first;
        m_nEndPos = std::min(dataCount, first + slots);
        atLatestBar = m_nEndPos == dataCount;
    }
    // Sends a request, which takes dataLock, so it waits until the block above has ended.
    if (more)
        LoadMoreHistory();
    Invalidate(RECT{});
    return TRUE;
}

// ---- manager base ----

const common::CodeProperty* CTechKLineMgr::GetCodeRecord() { return &m_codeProperty; }

// Gives the value range of the price pane, widened on the percentage axis so that the overlays fit
// in. Returns 0 and leaves the outputs alone when the pane has no range.
int CTechKLineMgr::GetMainValueRange(double& maximum, double& minimum, double& reference)
{
    CTechKLineImp* main = GetMainPane();
    formula::MxDrawData maxCell, minCell, refCell;
    if (!main || !main->CalcValueRange(&maxCell, &minCell, &refCell))
        return 0;
    maximum = maxCell.value;
    minimum = minCell.value;
    reference = refCell.value;
    // 2147483647 is the mark for no value. Without a positive reference there is nothing to take
    // percentages of, so the plain range stands.
    if (techType != 2 || rangeMode != 6 || !(reference > 0) || reference == 2147483647.0)
        return 1;
    // On the percentage axis the range spans each overlaid security's rise and fall from its
    // own first close, as percentages of the main reference.
    for (auto& entry : CurrentPanes()) {
        if (entry->kind != kPaneOverlayStock || !entry->shown || !entry->pane)
            continue;
        formula::MxDrawData high, low, base;
        if (!entry->pane->CalcValueRange(&high, &low, &base))
            continue;
        const double rise = entry->pane->GetRiseRatio(), fall = entry->pane->GetFallRatio();
        // A rise of 0.1 with a reference of 1000 lifts the maximum to at least 1100. Ratios that
        // are not finite or negative are ignored, and a fall must stay below 1 so that the minimum
        // stays above zero.
        if (std::isfinite(rise) && rise >= 0)
            maximum = std::max(maximum, reference * (1 + rise));
        if (std::isfinite(fall) && fall >= 0 && fall < 1)
            minimum = std::min(minimum, reference * (1 - fall));
    }
    return 1;
}

int CTechKLineMgr::FillTitleItems(CTechKLineImp*) { return 0; }

// Lists the captions of the price pane in the order they appear. Each item is allocated here and
// freed by the caller of CollectTitleItems.
void CTechKLineMgr::TrendTitleItems(std::vector<TitleItem*>& items, CTechKLineImp* pane)
{
    // The price pane of the time-sharing view names the security and its lines.
    items.push_back(new TitleItem(m_codeProperty.shortName, ChartColour(CLR_SECURITY_NAME), pane, 0, 0, -1));
    if (GetAuctionOff() && !segmentTitle.empty())
        items.push_back(new TitleItem(segmentTitle, ChartColour(CLR_ITEM_TEXT), pane, 0, 0, -1));
    const int days = GetDayCount();
    std::string trend = Text(4589, "分时");
    if (days > 1) {
        char text[64];
        const std::string format = Text(4590, "最近%d日分时");
        // The format comes from the language table. It goes to snprintf only with %d as its sole
        // percent sign, since any further conversion would read an argument that is not there;
        // otherwise the bare number is shown.
        if (format.find("%d") != std::string::npos && format.find('%') == format.rfind('%'))
            std::snprintf(text, sizeof text, format.c_str(), days);
        else
            std::snprintf(text, sizeof text, "%d", days);
        trend = text;
    }
    items.push_back(new TitleItem(trend, ChartColour(10), pane, 0, 0, -1));
    if (IsLeadCode(0, nullptr, 0))
        items.push_back(new TitleItem(Text(4481, "领先"), ChartColour(9), pane, 0, 0, -1));
    else if (!isBlock)
        items.push_back(new TitleItem(Text(4592, "均线"), ChartColour(9), pane, 0, 0, -1));
    items.push_back(new TitleItem(Text(4354, "成交量"), ChartColour(CLR_ITEM_TEXT), pane, 0, 0, -1));
    if (m_codeProperty.codeId.kind == common::KIND_FUND && m_codeProperty.fundType == 10014)
        items.push_back(new TitleItem(Text(4270, "IOPV"), ChartColour(CLR_ITEM_TEXT), pane, 0, 0, -1));
}

// Finds the highest high and lowest low of the bars from first up to but not including last. After
// clipping to the bars held the span may be empty; the result is then 0, and maximum and minimum
// hold their starting values, so callers must test it.
int CTechKLineMgr::CalcValueRange(int first, int last, double& maximum, double& minimum)
{
    const auto& bars = klineData.Bars();
    if (bars.empty() || first >= last)
        return 0;
    first = std::max(0, first);
    last = std::min(int(bars.size()), last);
    maximum = -1e300;
    minimum = 1e300;
    for (int i = first; i < last; ++i) {
        maximum = std::max(maximum, bars[i].high);
        minimum = std::min(minimum, bars[i].low);
    }
    return last > first;
}

// ---- stock marks, linked cursor, watch-list message, usage records ----

namespace {
std::mutex g_markDialogMutex;
TextMarkDialog g_markDialog;

IMainWnd* MainWindow()
{
    // Looked up at each call and null when the installed services are off, so the callers test the
    // result.
    IModulePluginMgr* manager = g_installedServices.load() ? IModulePluginMgr::getInstance() : nullptr;
    return manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}
} // namespace

void SetTextMarkDialog(TextMarkDialog dialog)
{
    std::lock_guard<std::mutex> guard(g_markDialogMutex);
    g_markDialog = std::move(dialog);
}

// Sets, changes or removes the user's mark on a security. type -1 removes it, any other value but
// 0 sets that type, and 0 asks for a text, which is stored as a mark of type -1. Returns 1 when
// the marks changed and the other windows were told.
int CTechKLineMgr::MarkStock(int type, const std::string& code, const std::string* currentText)
{
    if (!userDataCfg || code.empty())
        return 0;
    MxCodeMark mark;
    // Cut to the size of the field and always terminated by snprintf.
    std::snprintf(mark.code, sizeof mark.code, "%s", code.c_str());
    if (type == -1) {
        userDataCfg->RemoveMark(code);
    } else if (type != 0) {
        mark.type = type;
        userDataCfg->SetMark(mark);
    } else {
        TextMarkDialog dialog;
        {
            std::lock_guard<std::mutex> guard(g_markDialogMutex);
            // Copied, so the mutex is free while the dialog is open.
            dialog = g_markDialog;
        }
        if (!dialog) // the chart's own mark text dialog
            dialog = [](HWND parent, std::string& text) {
                CMarkContentDlg mark(CWnd::FromHandle(parent));
                return mark.Run(text) == IDOK;
            };
        std::string text = currentText ? *currentText : std::string();
        const std::shared_ptr<ChartTaskGate> gate = m_gate; // the client may close under the dialog
        if (!dialog(GetHostWnd(), text))
            text = currentText ? *currentText : std::string(); // cancelled: the current text stays
        if (!gate->open.load())
            return 0;
        if (!text.empty()) {
            mark.type = -1;
            mark.text = text;
            userDataCfg->SetMark(mark);
        } else {
            // An emptied text removes only a text mark; a mark of another type on the same
            // security stays.
            const MxCodeMark* old = userDataCfg->FindMark(code);
            if (!old || old->type != -1)
                return 0; // nothing to remove, nothing to tell
            userDataCfg->RemoveMark(code);
        }
    }
    // Other windows redraw their marks.
    if (IMainWnd* main = MainWindow()) {
        CLinkageParam record(1005);
        main->SendLinkage(1005, &record, 0, 0);
    }
    return 1;
}

// Sends the companion diagram the bars, the price scale and the cursor, in this order, and then
// lets it refresh. Draw and MouseMove call it with dataLock held. It does nothing in the
// time-sharing view or without bars.
void CTechKLineMgr::NotifyCursorListener(int x, int y)
{
    (void)x;
    ICursorListener* listener = FindCursorListener(cursorListenerId);
    const auto& bars = klineData.Bars();
    CTechKLineImp* main = GetMainPane();
    if (!listener || techType != 2 || bars.empty() || !main)
        return;
    int index = selectedIndex;
    // A selection left of the view is out of sight, so the last visible bar stands in.
    if (index < m_nStartPos)
        index = m_nEndPos - 1;
    const uint64_t time = index >= 0 && index < int(bars.size()) ? bars[size_t(index)].time : 0;
    const RECT r = main->GetRect();
    const RECT margins = main->GetScaleMargins();
    const int top = r.top + margins.top, bottom = r.bottom - margins.bottom;
    double maximum = 2147483647.0, minimum = 2147483647.0, reference = 2147483647.0;
    GetMainValueRange(maximum, minimum, reference);
    int rows = 0;
    // Converting a double outside the range of int is undefined, so the value is limited first.
    int high = int(std::clamp(maximum, -2147483648.0, 2147483647.0));
    int low = int(std::clamp(minimum, -2147483648.0, 2147483647.0));
    float perPixel = 0;
    int64_t step = 0;
    CalcAxisScale(bottom - top, rows, high, low, perPixel, step);
    // The value at the cursor's height, counted up from the bottom edge: bottom 500, y 400, 2 per
    // pixel and a low of 1000 give 1200. Above or below the drawing area the ends of the scale are
    // used.
    float value = 0;
    if (y > bottom)
        value = float(low);
    else if (y < top)
        value = float(high);
    else
        value = float(bottom - y) * perPixel + float(low);
    const int rights = GetExRightsMode();
    auto same = [](const common::KlineBar& a, const common::KlineBar& b) {
        return a.time == b.time && a.high == b.high && a.low == b.low && a.close == b.close &&
               a.volume == b.volume;
    };
    // The bars are copied and sent only when their number, their first or last bar or the
    // ex-rights mode changed, since this runs at every paint and mouse move.
    if (!listenerBars || listenerRights != rights || listenerBars->size() != bars.size() ||
        !same(listenerBars->front(), bars.front()) || !same(listenerBars->back(), bars.back())) {
        // Shared and constant, so the listener can keep the series without a copy while the
        // chart's own bars go on changing.
        listenerBars = std::make_shared<const std::vector<common::KlineBar>>(bars);
        listenerRights = rights;
        listener->SetBarData(listenerBars, rights);
    }
    listener->SetPriceScale(float(bottom), float(low), float(high), perPixel);
    listener->SetCursorPosition(time, value);
    listener->Refresh();
}

void CTechKLineMgr::SendPeriodToListener()
{
    if (ICursorListener* listener = FindCursorListener(cursorListenerId))
        listener->SetPeriod(periodCode);
}

void CTechKLineMgr::NotifySelfSelectChanged()
{
    IMainWnd* main = mainWnd ? mainWnd : MainWindow();
    if (!main)
        return;
    // Posted: each listener gets a copy it releases (a sent record marked for release would be
    // freed by the first listener while it is still on this stack).
    CLinkageParam record(10011);
    record.SetRelease(1);
    // Names the sender, so a chart can tell its own change from another's when the notice comes
    // round.
    record.AddParam("message_from", std::to_string(chartId));
    main->SendLinkage(10011, &record, 0, 1);
}

void CTechKLineMgr::ReportOverlayUsage(const std::string& name)
{
    if (UsageLogger log = UsageLog())
        log("\xb8\xf6\xb9\xc9\xcf\xea\xc7\xe9\xd2\xb3-\xb5\xfe\xbc\xd3\xc6\xb7\xd6\xd6", name, std::string(),
            std::string());
}

int CTechKLineMgr::GetGapDisplay(int kind, uint8_t)
{
    // "//Gap", "//GapTwo" and "//GapThree" of the K-line tab section.
    if (!klineTabCfg || kind < 0 || kind > 2)
        return 0;
    return klineTabCfg->IsGapDisplay(kind) ? 1 : 0;
}

} // namespace candleview

/*
 * Puts a tool bar above one of two compositions, several securities or several periods of one
 * security, and passes input, drawing and messages on to the one composeMode selects. A
 * composition is made when its mode is first needed and then kept, so switching back finds its
 * charts as they were. The tool bar's commands and layout message 1004 both change the mode, the
 * chart kind, the period and the grid. After a change the order is create, node, style, rectangle,
 * security, and only then the data request. Turning the wheel pages the securities at once but
 * delays that request by a timer.
 */
#include "MultiStockPeriodMgr.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "ChartColors.h"
#include "DiagramFactory.h"
#include "DrawBottom.h"
#include "MultiPeriodComposeMgr.h"
#include "MultiStockComposeMgr.h"
#include "config/IColorCfg.h"
#include "config/IKLineTabCfg.h"
#include "config/IMxInterfaceMng.h"
#include "holder/IRegionNode.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"

namespace candleview {

namespace {

// The living diagrams, so that a timer id (a diagram's address) is never taken for a diagram
// that is gone.
std::mutex g_liveLock;
// Allocated once and never freed, so a diagram destroyed during process exit can still take itself
// out of the set. Callers hold g_liveLock while they use it.
std::set<const CMultiStockPeriodMgr*>& liveDiagrams()
{
    static auto* live = new std::set<const CMultiStockPeriodMgr*>;
    return *live;
}

std::mutex g_hookLock;
WheelTimerHooks& timerHooks()
{
    static auto* hooks = new WheelTimerHooks;
    return *hooks;
}

UINT_PTR setTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    // The hook is copied under the lock and called outside it, so a hook may itself call
    // SetWheelTimerHooks without locking the mutex twice. With no hook set, the Windows function
    // is used.
    std::function<UINT_PTR(HWND, UINT_PTR, UINT, TIMERPROC)> set;
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        set = timerHooks().set;
    }
    return set ? set(window, id, elapse, procedure) : ::SetTimer(window, id, elapse, procedure);
}

BOOL killTimer(HWND window, UINT_PTR id)
{
    std::function<BOOL(HWND, UINT_PTR)> kill;
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        kill = timerHooks().kill;
    }
    return kill ? kill(window, id) : ::KillTimer(window, id);
}

// The diagram's own tool bar: nothing derives from it, so deleting it through its own type is sound.
class OwnedToolBar final : public CMxToolBar {};

IMxKLineTab* installedKLineTab()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    if (!manager)
        return nullptr;
    auto* config = static_cast<IMxInterfaceMng*>(manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
    return config ? config->GetKLineTab() : nullptr;
}

// The tool-bar item of a layout value's period nibble (0: none).
int itemOfNibble(int nibble)
{
    // The result is an item id of the period drop-down: 48 gives 10, which RunItemCommand maps
    // back to period 48. Nibbles such as 112 or 176 have no case, and on 0 the caller leaves the
    // drop-down's selection alone.
    switch (nibble) {
    case 16: return 8;
    case 32: return 9;
    case 48: return 10;
    case 64: return 11;
    case 80: return 12;
    case 96: return 13;
    case 128: return 14;
    case 144: return 15;
    case 160: return 16;
    default: return 0;
    }
}

} // namespace

CMultiStockPeriodMgr::CMultiStockPeriodMgr() : CMultiStockPeriodMgr(installedKLineTab()) {}

CMultiStockPeriodMgr::CMultiStockPeriodMgr(IMxKLineTab* section) : klineTabCfg(section)
{
    m_rect = RECT{};
    // Without the configuration section periodSet stays empty and the grid keeps its default.
    if (klineTabCfg) {
        std::vector<CPeriodMenuInfo*> menu;
        klineTabCfg->GetPeriodMenu(&menu);
        for (const CPeriodMenuInfo* item : menu) {
            if (!item)
                continue;
            // Period codes are kept as 16-bit signed values, so a code of 0xFFFF would be stored
            // as -1.
            const auto code = int16_t(CommandIdToPeriod(item->id, 0));
            periodSet[code] = code;
        }
    }
    std::lock_guard<std::mutex> guard(g_liveLock);
    liveDiagrams().insert(this);
}

CMultiStockPeriodMgr::~CMultiStockPeriodMgr()
{
    {
        // Leaves the set before anything is torn down, so a timer call that comes later no longer
        // finds this address.
        std::lock_guard<std::mutex> guard(g_liveLock);
        liveDiagrams().erase(this);
    }
    killWheelTimer();
    delete stockCompose;
    stockCompose = nullptr;
    delete periodCompose;
    periodCompose = nullptr;
    delete static_cast<OwnedToolBar*>(toolBar);
    toolBar = nullptr;
    periodSet.clear();
}

void CMultiStockPeriodMgr::SetWheelTimerHooks(WheelTimerHooks hooks)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    timerHooks() = std::move(hooks);
}

void CMultiStockPeriodMgr::killWheelTimer()
{
    if (wheelTimer == 0)
        return;
    // The timer is killed on the window it was set on, which need not be the node's host window by
    // now. wheelTimer 0 means that none is running.
    killTimer(timerWindow, wheelTimer);
    wheelTimer = 0;
    timerWindow = nullptr;
}

// The id is the diagram's address. It is looked up as a plain value and not followed until the set
// shows that the diagram is alive; a timer without a diagram is killed here, since it would go on
// firing.
void CALLBACK CMultiStockPeriodMgr::WheelTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    auto* diagram = reinterpret_cast<CMultiStockPeriodMgr*>(id);
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        if (!liveDiagrams().count(diagram)) {
            killTimer(window, id);
            return;
        }
    }
    // A Windows timer repeats until it is killed, so this makes it fire once per pause in the
    // wheel.
    diagram->killWheelTimer();
    diagram->ReloadCharts();
}

// Can be null when the current mode's composition has not been made yet, so each caller tests the
// result.
CDrawBase* CMultiStockPeriodMgr::shown() const
{
    if (composeMode == kMultiStock)
        return stockCompose;
    if (composeMode == kMultiPeriod)
        return periodCompose;
    return nullptr;
}

std::string CMultiStockPeriodMgr::text(UINT id, const char* fallback) const
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* language = manager ? static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr))
                             : nullptr;
    std::string found = language ? language->GetText(id) : std::string();
    // The fallback serves both when there is no language service and when the service has no text
    // for the id.
    return found.empty() ? std::string(fallback) : found;
}

int CMultiStockPeriodMgr::configuredGrid() const
{
    if (!klineTabCfg)
        return 2;
    const int n = klineTabCfg->GetMultiBase();
    // Only grids of 2, 3 and 4 have a button in the tool bar, so a configured value such as 5
    // falls back to 2.
    return n >= 2 && n <= 4 ? n : 2;
}

// Makes only the composition of the current mode, so composeMode must be set first. A new one gets
// just its parent here; node, style and rectangle are left to the caller.
void CMultiStockPeriodMgr::makeShown()
{
    if (composeMode == kMultiStock && !stockCompose) {
        stockCompose = new CMultiStockComposeMgr();
        stockCompose->SetParentDraw(GetParentDraw());
    } else if (composeMode == kMultiPeriod && !periodCompose) {
        periodCompose = new CMultiPeriodComposeMgr();
        periodCompose->SetParentDraw(GetParentDraw());
    }
}

BOOL CMultiStockPeriodMgr::Create(IDrawBaseParam* param)
{
    if (param) {
        param->SetString("DrawBoxVisible", "1");
        const std::string composition = param->GetString("Composition", "");
        // Any other text, or none, leaves the mode as it was.
        if (composition == "multiperiod")
            composeMode = kMultiPeriod;
        else if (composition == "multistock")
            composeMode = kMultiStock;
    }
    makeShown();
    // The grid has to be set before the composition's Create, which makes rows times columns
    // charts.
    if (composeMode == kMultiStock && stockCompose && klineTabCfg)
        stockCompose->SetGrid(configuredGrid());
    BOOL answer = 0;
    if (CDrawBase* composition = shown())
        answer = composition->Create(param);
    // The bar is made only once; later calls, when a second composition is added, keep it and its
    // selection.
    if (!toolBar) {
        toolBar = new OwnedToolBar();
        toolBar->SetToolBarNotify(this);
        toolBarHeight = toolBar->GetHeight();
        if (m_pRegionNode)
            toolBar->SetParentWnd(m_pRegionNode->GetHostWnd());
        addToolBarItems();
    }
    return answer;
}

// The order of the Add calls fixes the group numbers used elsewhere: 0 the periods, 1 the
// composition kinds, 2 to 4 the grids. A grid's group number equals its side length, which
// selectGridButton relies on.
void CMultiStockPeriodMgr::addToolBarItems()
{
    const std::string minute = text(4478, "分钟");
    auto minutes = [&](int n) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "%d%s", n, minute.c_str());
        return std::string(caption);
    };
    std::vector<MenuListStruct> periods;
    periods.emplace_back(0, 7, text(4207, "分时图"), 5);
    // Each pair of item and period must agree with periodOfItem in RunItemCommand, and the items
    // with itemOfNibble, or the bar would show one period and the charts another.
    const struct {
        int item, period;
        std::string caption;
    } offered[] = {
        {8, 0, text(4477, "分笔")},  {9, 192, minutes(1)},  {10, 48, minutes(5)},
        {11, 64, minutes(15)},       {12, 80, minutes(30)}, {13, 96, minutes(60)},
        {43, 176, minutes(120)},     {14, 16, text(4433, "日线")}, {15, 128, text(4434, "周线")},
        {16, 144, text(4435, "月线")}, {44, 208, text(4715, "季线")}, {45, 224, text(4716, "年线")},
    };
    // Only periods that OffersPeriod accepts get an entry; the time-sharing entry above is not
    // filtered.
    for (const auto& entry : offered)
        if (OffersPeriod(entry.period))
            periods.emplace_back(0, entry.item, entry.caption, 4);
    CDrawToolBarItem* group0 =
        toolBar->Add(CDrawToolBarItem::DROPDOWN, 0, periods, TRUE, text(4569, "切换分析周期"), TRUE);
    group0->SetSelected(TRUE);

    std::vector<MenuListStruct> kinds;
    kinds.emplace_back(1, 23, text(4557, "多图组合"), 12);
    kinds.emplace_back(1, 24, text(4558, "多代码"), 4);
    kinds.emplace_back(1, 25, text(4559, "多周期"), 4);
    CDrawToolBarItem* group1 =
        toolBar->Add(CDrawToolBarItem::DROPDOWN, 0, kinds, TRUE, text(4570, "切换多图组合方式"), TRUE);
    group1->SetSelectedItem(1, composeMode == kMultiStock ? 24 : 25);

    const bool grid = composeMode == kMultiStock;
    toolBar->Add(CDrawToolBarItem::TOGGLE, 0, {MenuListStruct(2, 26, "4", 4)}, TRUE, text(4560, "4图组合"), grid);
    toolBar->Add(CDrawToolBarItem::TOGGLE, 0, {MenuListStruct(3, 27, "9", 4)}, TRUE, text(4561, "9图组合"), grid);
    toolBar->Add(CDrawToolBarItem::TOGGLE, 0, {MenuListStruct(4, 28, "16", 4)}, TRUE, text(4562, "16图组合"), grid);
}

BOOL CMultiStockPeriodMgr::UpdateParam(IDrawBaseParam* param)
{
    if (param)
        param->SetString("DrawBoxVisible", "1");
    makeShown();
    if (CDrawBase* composition = shown())
        return composition->UpdateParam(param);
    return 0;
}

void CMultiStockPeriodMgr::SetRegionNode(IRegionNode* node)
{
    // A null node is ignored and the old one stays. Otherwise both compositions get it, the hidden
    // one too, because a switch to an existing composition only sets its rectangle.
    if (!node)
        return;
    m_pRegionNode = node;
    for (CDrawBase* composition : {static_cast<CDrawBase*>(stockCompose), static_cast<CDrawBase*>(periodCompose)}) {
        if (!composition)
            continue;
        composition->SetParentDraw(GetParentDraw());
        composition->SetRegionNode(node);
    }
    if (toolBar)
        toolBar->SetParentWnd(node->GetHostWnd());
}

BOOL CMultiStockPeriodMgr::SetRect(RECT rect)
{
    if (IsRectEmpty(&rect))
        return 0;
    // The bar takes a strip at the top and the composition the rest: with a bar height of 26, a
    // rectangle from 0 to 600 leaves 26 to 600 for the charts. An empty rectangle is refused, so
    // m_rect keeps the last usable one.
    m_rect = rect;
    if (toolBar)
        toolBar->SetRect(RECT{rect.left, rect.top, rect.right, rect.top + toolBarHeight});
    // Only the visible composition is laid out, which is why each change of mode calls SetRect
    // again.
    if (CDrawBase* composition = shown())
        return composition->SetRect(RECT{rect.left, rect.top + toolBarHeight, rect.right, rect.bottom});
    return 0;
}

void CMultiStockPeriodMgr::SetStyle(DWORD style)
{
    m_dwStyle = style;
    if (CDrawBase* composition = shown())
        composition->SetStyle(style);
}

common::CodeProperty& CMultiStockPeriodMgr::SetCodeProperty(const common::CodeProperty& code)
{
    // An empty code is ignored. A valid one is remembered here and given only to the visible
    // composition; the hidden one receives its security when it is switched to.
    if (code.codeId.code.empty())
        return m_codeProperty;
    m_codeProperty = code;
    if (CDrawBase* composition = shown())
        composition->SetCodeProperty(code);
    return m_codeProperty;
}

BOOL CMultiStockPeriodMgr::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The bar gets the event first, and the composition sees only what the bar does not take.
    if (toolBar && toolBar->MouseDown(flags, point))
        return 1;
    CDrawBase* composition = shown();
    return composition ? composition->MouseDown(flags, point, message) : 0;
}

BOOL CMultiStockPeriodMgr::MouseUp(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (toolBar && toolBar->MouseUp(flags, point))
        return 1;
    CDrawBase* composition = shown();
    return composition ? composition->MouseUp(flags, point, message) : 0;
}

BOOL CMultiStockPeriodMgr::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (toolBar && toolBar->MouseMove(flags, point))
        return 1;
    CDrawBase* composition = shown();
    return composition ? composition->MouseMove(flags, point, message) : 0;
}

BOOL CMultiStockPeriodMgr::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The bar has no double-click handler of its own: a double click on it is a click.
    if (toolBar && toolBar->MouseDown(flags, point))
        return 1;
    CDrawBase* composition = shown();
    return composition ? composition->MouseDBDown(flags, point, message) : 0;
}

BOOL CMultiStockPeriodMgr::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    CDrawBase* composition = shown();
    return composition ? composition->RButtonDown(flags, point, host, message) : 0;
}

BOOL CMultiStockPeriodMgr::OnKey(UINT key, UINT repeat, UINT flags)
{
    // Page Up acts as a wheel turn with delta 1, to the previous page, and Page Down with delta
    // -1, to the next, including the delayed data request.
    if (key == 0x21)
        return OnMouseWheel(0, 1, POINT{});
    if (key == 0x22)
        return OnMouseWheel(0, -1, POINT{});
    CDrawBase* composition = shown();
    return composition ? composition->OnKey(key, repeat, flags) : 0;
}

BOOL CMultiStockPeriodMgr::OnMouseWheel(UINT flags, short delta, POINT point)
{
    CDrawBase* composition = shown();
    if (!composition)
        return 0;
    const BOOL answer = composition->OnMouseWheel(flags, delta, point);
    if (composeMode != kMultiStock)
        return answer;
    if (!m_pRegionNode)
        return answer;
    // Each turn cancels the waiting timer and starts a new one, so ten quick turns lead to one
    // round of requests, for the page where the wheel stops.
    killWheelTimer();
    HWND host = m_pRegionNode->GetHostWnd();
    // The diagram's address serves as timer id, so diagrams on one window do not replace each
    // other's timers, and WheelTimerProc can find its diagram.
    const auto id = reinterpret_cast<UINT_PTR>(this);
    if (host && setTimer(host, id, kWheelDelay, &CMultiStockPeriodMgr::WheelTimerProc)) {
        wheelTimer = id;
        timerWindow = host;
    } else {
        // No window to time on: the charts ask for their data at once rather than never.
        ReloadCharts();
    }
    return answer;
}

BOOL CMultiStockPeriodMgr::OnDiagramMsg(UINT message, LPARAM data)
{
    CDrawBase* composition = shown();
    return composition ? composition->OnDiagramMsg(message, data) : 0;
}

BOOL CMultiStockPeriodMgr::Draw(HDC dc)
{
    if (CDrawBase* composition = shown())
        composition->Draw(dc);
    if (toolBar)
        toolBar->Draw(dc);
    return 0;
}

BOOL CMultiStockPeriodMgr::DrawOverlay(HDC dc)
{
    if (CDrawBase* composition = shown())
        composition->DrawOverlay(dc);
    if (toolBar)
        toolBar->DrawTop(dc);
    return 0;
}

BOOL CMultiStockPeriodMgr::GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>*)
{
    // With several securities the answer is the selected cell's, and 0 if that cell is unused;
    // then current is left untouched. current may be null when only the answer matters.
    if (composeMode == kMultiStock) {
        common::CodeProperty code;
        if (stockCompose && stockCompose->GetSelectedCode(code)) {
            if (current)
                *current = code;
            return 1;
        }
        return 0;
    }
    if (periodCompose && current)
        *current = periodCompose->GetCodeProperty();
    return 1;
}

BOOL CMultiStockPeriodMgr::GetRequestData(void* collector, common::CodeID* security, int flag)
{
    CDrawBase* composition = shown();
    return composition ? composition->GetRequestData(collector, security, flag) : 0;
}

BOOL CMultiStockPeriodMgr::OnRefresh()
{
    // Style 0 suppresses the refresh altogether.
    if (m_dwStyle == 0)
        return 0;
    CDrawBase* composition = shown();
    return composition ? composition->OnRefresh() : 0;
}

void CMultiStockPeriodMgr::OnItemCommand(MenuListStruct* entry, CDrawToolBarItem*, CDrawToolBarItem* pressed)
{
    MenuListStruct item;
    // The pressed item's current entry comes before the entry passed in; with neither there is no
    // command to run.
    if (pressed)
        pressed->GetMenuItem(item);
    else if (entry)
        item.CopyFrom(entry);
    else
        return;
    RunItemCommand(item.commandId);
}

void CMultiStockPeriodMgr::OnHideChanged(int hideState)
{
    // Only state 0 gives the bar a height. In the other states it is 0, and SetRect then lets the
    // composition fill the whole rectangle.
    if (hideState == 1)
        toolBarHeight = 0;
    else if (hideState == 0)
        toolBarHeight = toolBar ? toolBar->GetHeight() : 26;
    else
        toolBarHeight = 0;
    SetRect(m_rect);
    if (m_pRegionNode)
        m_pRegionNode->InvalidateRegion(&m_rect, 0);
}

// Kind 1 is time-sharing and 2 K-line. With several securities the whole grid changes, with
// several periods only the first cell, as the other seven have fixed periods.
void CMultiStockPeriodMgr::showKind(int kind, int period)
{
    if (composeMode == kMultiStock && stockCompose)
        stockCompose->SetKind(kind, period);
    else if (composeMode == kMultiPeriod && periodCompose)
        periodCompose->SetFirstCell(kind, period);
}

void CMultiStockPeriodMgr::RunItemCommand(int itemId)
{
    static const char* const layouts[] = {"FenShiChart", "TechAnalysis", "F10Info", "DealDetail", "PriceBook"};
    static const std::map<int, int> periodOfItem = {{8, 0},   {9, 192}, {10, 48},  {11, 64},  {12, 80},  {13, 96},
                                                    {43, 176}, {14, 16}, {15, 128}, {16, 144}, {44, 208}, {45, 224}};
    // Item ids 1 to 5 index the layout names from 0, so id 2 opens TechAnalysis.
    if (itemId >= 1 && itemId <= 5) {
        OpenLayout(layouts[itemId - 1], 0);
        return;
    }
    if (itemId == 7) {
        showKind(1, 0);
        return;
    }
    if (auto found = periodOfItem.find(itemId); found != periodOfItem.end()) {
        showKind(2, found->second);
        return;
    }
    switch (itemId) {
    case 23:
        // Entry 23 is a caption and not a mode, so the selection goes back to the entry of the
        // current composition.
        selectCompositionItem();
        if (m_pRegionNode)
            m_pRegionNode->PostLinkageMsg(10005, nullptr, std::string(), 0, "public_owner", 1);
        break;
    case 24:
        switchToStock();
        break;
    case 25:
        switchToPeriod();
        break;
    case 26:
    case 27:
    case 28:
        // The ids follow the side lengths: 26, 27 and 28 give grids of 2, 3 and 4.
        setGrid(itemId - 24);
        break;
    default:
        break;
    }
}

void CMultiStockPeriodMgr::setGroupsVisible(bool visible)
{
    if (!toolBar)
        return;
    // Group 1 is left out because it holds the way back to the other composition and has to stay
    // visible in both.
    for (int group : {0, 2, 3, 4})
        if (CDrawToolBarItem* item = toolBar->GetToolBarItem(group, TRUE))
            item->SetVisible(visible);
    // Setting the same rectangle again makes the bar lay out its items after the change, before it
    // is repainted.
    toolBar->SetRect(toolBar->GetRect());
    toolBar->DiagramInvalidate(RECT{});
}

void CMultiStockPeriodMgr::selectCompositionItem()
{
    if (toolBar)
        toolBar->SetSelectedItem(1, composeMode == kMultiStock ? 24 : 25, TRUE);
}

void CMultiStockPeriodMgr::selectGridButton(int n)
{
    if (!toolBar)
        return;
    // Sets each of the three buttons, so that exactly the one for n ends up selected.
    for (int grid = 2; grid <= 4; ++grid)
        toolBar->SetSelectedToolBarItem(grid, grid == n, TRUE);
}

// Brings a newly made composition to the state of the diagram. Create makes it from composeMode,
// so the mode has to be changed before this call.
void CMultiStockPeriodMgr::reapply()
{
    CDrawBaseParam param;
    param.SetString("DrawBoxVisible", "1");
    Create(&param);
    if (m_pRegionNode)
        SetRegionNode(m_pRegionNode);
    SetStyle(m_dwStyle);
    if (!IsRectEmpty(&m_rect))
        SetRect(m_rect);
}

void CMultiStockPeriodMgr::switchToStock()
{
    if (composeMode == kMultiStock)
        return;
    composeMode = kMultiStock;
    setGroupsVisible(true);
    selectCompositionItem();
    // A composition that already exists has its charts and needs only the current rectangle;
    // m_rect may have changed while it was hidden.
    if (!stockCompose)
        reapply();
    else
        SetRect(m_rect);
    // The security goes in before ReloadCharts, which asks for data for whatever the charts hold
    // at that moment.
    if (stockCompose)
        stockCompose->SetCodeProperty(m_codeProperty);
    ReloadCharts();
}

void CMultiStockPeriodMgr::switchToPeriod()
{
    if (composeMode == kMultiPeriod)
        return;
    common::CodeProperty security = m_codeProperty;
    common::CodeProperty chosen;
    // The period charts open on the security selected in the grid, if there is one. m_codeProperty
    // itself is not changed, so switchToStock returns to the diagram's own security.
    if (stockCompose && stockCompose->GetSelectedCode(chosen))
        security = chosen;
    composeMode = kMultiPeriod;
    setGroupsVisible(false);
    selectCompositionItem();
    if (!periodCompose)
        reapply();
    else
        SetRect(m_rect);
    if (periodCompose)
        periodCompose->SetCodeProperty(security);
    ReloadCharts();
}

void CMultiStockPeriodMgr::setGrid(int n)
{
    // The buttons are set even if the grid stays as it is, so that pressing the current grid's
    // button leaves it selected.
    selectGridButton(n);
    if (composeMode != kMultiStock || !stockCompose)
        return;
    if (stockCompose->Rows() == n && stockCompose->Columns() == n)
        return;
    stockCompose->SetGrid(n);
    stockCompose->Rebuild();
}

void CMultiStockPeriodMgr::ReloadCharts()
{
    if (composeMode == kMultiStock && stockCompose)
        stockCompose->RequestAll();
    else if (composeMode == kMultiPeriod && periodCompose)
        periodCompose->RequestAll();
}

void CMultiStockPeriodMgr::OpenLayout(const std::string& layoutName, int value)
{
    if (!m_pRegionNode)
        return;
    // The new layout opens on the selected cell's security; the diagram's own is used with several
    // periods or when the selected cell is unused.
    common::CodeProperty security = m_codeProperty;
    common::CodeProperty chosen;
    if (composeMode == kMultiStock && stockCompose && stockCompose->GetSelectedCode(chosen))
        security = chosen;
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1004");
    param.SetString("diagram_layout_name", layoutName);
    param.SetCode(security.codeId);
    param.SetString("int", std::to_string(value));
    m_pRegionNode->PostLinkageMsg(10003, &param, std::string(), 0, "public_owner", 1);
}

void CMultiStockPeriodMgr::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message == 1004) {
        if (!param)
            return;
        param->SetString("DrawBoxVisible", "1");
        const int v = int(std::strtol(param->GetString("int", "0").c_str(), nullptr, 0));
        bool changed = false, rebuild = false;
        // The bits of 0xF00 choose the mode, and the two lower nibbles are the chart kind and
        // period that the composition reads itself. A value matching neither mode changes nothing
        // here and is only passed on.
        if ((v & 0xF00) == kMultiStock) {
            changed = composeMode != kMultiStock;
            composeMode = kMultiStock;
            setGroupsVisible(true);
            selectCompositionItem();
            if (toolBar) {
                if ((v & 0xF) == 1)
                    toolBar->SetSelectedItem(0, 7, TRUE);
                else if ((v & 0xF) == 2)
                    if (const int item = itemOfNibble(v & 0xF0))
                        toolBar->SetSelectedItem(0, item, TRUE);
            }
            if (klineTabCfg)
                selectGridButton(configuredGrid());
            // With a configuration section, this message brings back the configured grid: one
            // chosen by button differs from it and leads to a rebuild, where Create sets the
            // configured size.
            if (stockCompose && (stockCompose->Rows() != configuredGrid() || stockCompose->Columns() != configuredGrid())) {
                rebuild = true;
                changed = true;
            }
            if (!stockCompose)
                rebuild = true;
        } else if ((v & 0xF00) == kMultiPeriod) {
            changed = composeMode != kMultiPeriod;
            composeMode = kMultiPeriod;
            setGroupsVisible(false);
            selectCompositionItem();
            rebuild = periodCompose == nullptr;
        }
        if (rebuild) {
            Create(param);
            if (m_pRegionNode)
                SetRegionNode(m_pRegionNode);
            SetStyle(m_dwStyle);
            if (!IsRectEmpty(&m_rect))
                SetRect(m_rect);
        }
        // Comes after the rebuild, since the composition must exist to take the kind and period
        // from the message.
        if (CDrawBase* composition = shown())
            composition->OnLayoutNotify(message, param);
        if (changed) {
            // A rebuild has already laid out the cells. The security then goes in before the data
            // request, as in the switch methods.
            if (!rebuild && !IsRectEmpty(&m_rect))
                SetRect(m_rect);
            SetCodeProperty(m_codeProperty);
            ReloadCharts();
        }
        return;
    }
    if (message == 1013) {
        if (!param)
            return;
        const std::string id = param->GetString("id", "");
        if (id == "fenshi")
            OpenLayout("FenShiChart", 0);
        else if (id == "tech")
            OpenLayout("TechAnalysis", 0);
        else if (id == "f10")
            OpenLayout("F10Info", 0);
        return;
    }
    if (message == 1015) {
        IModulePluginMgr* manager = IModulePluginMgr::getInstance();
        auto* config = manager ? static_cast<IMxInterfaceMng*>(
                                     manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                               : nullptr;
        IMxColor* colours = config ? config->GetColor() : nullptr;
        // The colours are loaded before the message goes on and the region is repainted, so that
        // the charts do not draw once more with the old ones.
        if (colours && colours->IsModified())
            LoadChartColors();
        if (CDrawBase* composition = shown())
            composition->OnLayoutNotify(message, param);
        if (m_pRegionNode)
            m_pRegionNode->InvalidateRegion(&m_rect, 0);
    }
}

namespace {
// The cast to IDrawBase fixes which address the void pointer carries; with several base classes it
// can differ from the object's own, so the receiver has to cast back to IDrawBase.
void* buildComposition(const DiagramRow&) { return static_cast<IDrawBase*>(new CMultiStockPeriodMgr()); }
} // namespace

// Until this has run, the factory does not have this builder for the class, so it belongs before
// the first composed diagram is requested.
void InstallCompositionBuilder() { SetDiagramBuilder(DiagramClass::MultiStockPeriodMgr, &buildComposition); }

} // namespace candleview

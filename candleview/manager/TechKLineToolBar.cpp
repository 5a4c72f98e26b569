// The chart's tool bar: its items, the dispatch of a clicked item to a chart command, the
// period, view and layout switches it posts, and the operations that keep its buttons in step
// with the chart (period, template, display bits, zoom and call-auction state).
#include "TechKLineMgr.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include "CandleviewLog.h"
#include "DrawBottom.h"
#include "TechKLineImp.h"
#include "common/LinkageParam.h"
#include "config/IKLineTabCfg.h"
#include "common/VersionDefine.h"
#include "formula/IIndicalcMng.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "host/IToolBar.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "tools/ISundry.h"

namespace candleview {

namespace {

// Guards g_hooks. The getter returns a copy made under this lock, so hooks run without it held and
// a later SetDefaultCommandHooks doesn't alter a copy already handed out.
std::mutex g_hooksMutex;
ChartCommandHooks g_hooks;

// The keys of the buttons the display bits switch, with their bit and list (1 main).
struct DisplayKey {
    int key, bit, mainList;
};
// mainList has to name the list BuildToolBar adds the key to, since a position counts within its
// own list. Several bits cover two buttons: 0x40 covers 4661 and 4662, 0x400 covers 4671 and 4672,
// 0x800 covers 4719 and 4720. ApplyToolBarDisplay first asks for both of a pair and then lets the
// matching update method choose.
constexpr DisplayKey kDisplayKeys[] = {
    {4569, 0x1, 1},   {4874, 0x1, 1},   {4572, 0x2, 1},   {4570, 0x4, 1},   {4573, 0x8, 1},
    {4574, 0x10, 1},  {4643, 0x20, 1},  {4661, 0x40, 1},  {4662, 0x40, 1},  {4719, 0x800, 0},
    {4720, 0x800, 0}, {4605, 0x80, 0},  {4606, 0x100, 0}, {4641, 0x200, 0}, {4671, 0x400, 0},
    {4672, 0x400, 0},
};

// The period-group entry of a period code; 0 for none.
int PeriodEntryOf(int code)
{
    // The ids are those BuildToolBar gives the period entries and OnToolBarCommand turns back into
    // codes: 48 gives entry 10, and command 10 sets period 48. The three places have to change
    // together.
    switch (code) {
    case 0: return 8;
    case 16: return 14;
    case 48: return 10;
    case 64: return 11;
    case 80: return 12;
    case 96: return 13;
    case 128: return 15;
    case 144: return 16;
    case 176: return 43;
    case 192: return 9;
    case 208: return 44;
    case 224: return 45;
    case 0xFFFF: return 50;
    default: return 0;
    }
}

const char* PeriodLabel(int code)
{
    switch (code) {
    case 0: return "Tick线";
    case 192: return "1分";
    case 48: return "5分";
    case 64: return "15分";
    case 80: return "30分";
    case 96: return "60分";
    case 176: return "120分";
    case 16: return "日K";
    case 128: return "周K";
    case 144: return "月K";
    case 208: return "季K";
    case 224: return "年K";
    case 0xFFFF: return "多日线";
    default: return "K线图";
    }
}

std::string TemplateName(const TechTemplete* t)
{
    // strnlen stops at the size of the field, so a name that fills it without a terminator is
    // still read within bounds.
    return t ? std::string(t->name, strnlen(t->name, sizeof t->name)) : std::string();
}

template <class T>
T* Service(const char* id)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    // The cast isn't checked at run time, so T has to be the interface registered under id.
    // Without a manager the result is null, and callers treat the service as absent.
    return manager ? static_cast<T*>(manager->GetServiceObject(id, nullptr)) : nullptr;
}

} // namespace

void SetDefaultCommandHooks(ChartCommandHooks hooks)
{
    std::lock_guard<std::mutex> guard(g_hooksMutex);
    g_hooks = std::move(hooks);
}

ChartCommandHooks DefaultCommandHooks()
{
    std::lock_guard<std::mutex> guard(g_hooksMutex);
    return g_hooks;
}

namespace {
std::mutex g_statisticsMutex;
RangeStatisticsWindows g_statistics;
} // namespace

void SetRangeStatisticsWindows(RangeStatisticsWindows windows)
{
    std::lock_guard<std::mutex> guard(g_statisticsMutex);
    g_statistics = std::move(windows);
}

RangeStatisticsWindows GetRangeStatisticsWindows()
{
    std::lock_guard<std::mutex> guard(g_statisticsMutex);
    return g_statistics;
}

// ---- callback ----

void CToolBarNotify::OnItemCommand(MenuListStruct*, CDrawToolBarItem*, CDrawToolBarItem* pressed)
{
    if (!pressed || !m_owner)
        return;
    // The entry is filled into a local, so OnToolBarCommand doesn't depend on the pressed item
    // outliving a command that rebuilds the bar.
    MenuListStruct item;
    pressed->GetMenuItem(item);
    m_owner->OnToolBarCommand(item);
}

void CToolBarNotify::OnHideChanged(int hideState)
{
    if (!m_owner || m_owner->historyMemory)
        return;
    // A hidden bar takes 0 pixels, a bar with a picture its own height, and a bar without one 26.
    // The value is stored before SetRect is called with the unchanged rectangle, so that the
    // layout done there works with the new height.
    const int height = hideState ? 0 : m_owner->toolBar && m_owner->toolBar->GetHeight() > 0
                                           ? m_owner->toolBar->GetHeight()
                                           : 26;
    m_owner->toolBarHeight = height;
    m_owner->SetRect(m_owner->GetRect());
    m_owner->Invalidate(RECT{});
}

// ---- creation and items ----

std::string CTechKLineMgr::Text(int id, const char* caption)
{
    // The chart's own captions come first: the language pack's texts under these ids are other
    // texts of its own (4603 is no "移"); an id without a caption takes the pack's text.
    if (caption && *caption)
        return caption;
    return lang ? lang->GetText(UINT(id)) : std::string();
}

void CTechKLineMgr::CreateToolBar(IDrawBaseParam* params)
{
    if (historyMemory || special)
        return;
    // Each service is fetched only when its pointer is still null, so one set beforehand is kept
    // and a later call doesn't replace it.
    if (InstalledServices()) {
        if (!lang)
            lang = Service<ILexipack>(lexipack::kServiceId);
        if (!tools)
            tools = Service<ISundry>(tools::kSundryServiceId);
        if (!mainWnd)
            mainWnd = Service<IMainWnd>("IMainWnd");
        if (!edition)
            edition = IVersionDefine::instance();
        if (!menuToolBar)
            menuToolBar = Service<IToolBar>("ZelMenuBar.ToolBar");
    }
    if (!toolBarNotify)
        toolBarNotify = std::make_unique<CToolBarNotify>(this);
    // The bar object is created once; a later call reuses it and BuildToolBar replaces its items.
    // The period menu is loaded before the first build, because the period groups offer just the
    // periods found in periodMenuMap.
    if (!toolBar) {
        toolBar = std::make_unique<CMxToolBar>();
        toolBar->SetToolBarNotify(toolBarNotify.get());
        toolBar->SetParentWnd(GetHostWnd());
        if (periodCodes.empty())
            LoadPeriodMenuInfo();
    }
    // Has to come before the calls below: they find buttons through toolBarKeys, which is filled
    // here, and the height rule asks whether there are any.
    BuildToolBar();
    // Without the bar's picture the bar keeps the height it reserves while it has items.
    const int height = toolBar->GetHeight();
    toolBarHeight = toolBar->GetHideVisible() == 1 ? 0
                    : height > 0                  ? height
                    : toolBarKeys.empty()         ? 0
                                                  : 26;
    // Forced, because the items are new and need their visibility set even when the display bits
    // haven't changed.
    ApplyToolBarDisplay(params, true);
    SelectCurrentTemplateButton();
    SyncPeriodButton();
    UpdateOverlayButtons();
    UpdateDrawLineButton();
    PlaceToolBar();
}

void CTechKLineMgr::UpdateDrawLineButton()
{
    if (menuToolBar)
        menuToolBar->SetButtonState("drawline", techType == 2 ? 1 : 0);
}

void CTechKLineMgr::LoadPeriodMenuInfo()
{
    periodMenuMap.clear();
    periodCodes.clear();
    if (!klineTabCfg)
        return;
    std::vector<CPeriodMenuInfo*> entries;
    klineTabCfg->GetPeriodMenu(&entries);
    for (const CPeriodMenuInfo* entry : entries) {
        if (!entry)
            continue;
        // The 16-bit cast turns 0xFFFF into -1, which passes the test below while smaller values
        // are dropped. The uint16_t cast then makes -1 the key 65535, the 0xFFFF that BuildToolBar
        // asks for. When two entries map to one code the first is kept, and periodCodes keeps the
        // configured order.
        const int16_t code = int16_t(CommandIdToPeriod(entry->id, 1));
        if (code < -1)
            continue;
        const int key = uint16_t(code);
        if (periodMenuMap.count(key))
            continue;
        periodMenuMap[key] = *entry;
        periodCodes.push_back(key);
    }
}

// Builds both lists from nothing. Must not be called with dataLock held: UpdateSelfSelectButtons,
// called on the way, takes that mutex, which one thread can't lock twice.
void CTechKLineMgr::BuildToolBar()
{
    if (!toolBar || !lang)
        return;
    toolBar->DeleteAll(TRUE);
    toolBar->DeleteAll(FALSE);
    // Positions are indexes into the lists just emptied, so the old key map would point at wrong
    // items.
    toolBarKeys.clear();
    const bool kline = techType == 2;
    const std::string minutes = Text(4478, "分钟");
    auto offered = [&](int code) { return periodMenuMap.count(code) != 0; };
    auto periodGroup = [&](int position, bool withTicks) {
        std::vector<MenuListStruct> entries;
        entries.emplace_back(position, 7, Text(4207, "分时图"), uint16_t(5));
        struct Entry {
            int id, code, text;
            const char* caption;
        } list[] = {{8, 0, 4477, "分笔"}, {9, 192, 0, "1"},     {10, 48, 0, "5"},     {11, 64, 0, "15"},
                    {12, 80, 0, "30"},    {13, 96, 0, "60"},    {43, 176, 0, "120"},  {14, 16, 4433, "日线"},
                    {15, 128, 4434, "周线"}, {16, 144, 4435, "月线"}, {44, 208, 4715, "季线"},
                    {45, 224, 4716, "年线"}};
        for (const Entry& e : list) {
            if ((e.id == 8 && !withTicks) || !offered(e.code))
                continue;
            // An entry whose text is 0 is a minute period, captioned with its number and the word
            // for minutes, so 48 becomes "5分钟". Periods missing from periodMenuMap were skipped
            // above.
            entries.emplace_back(position, e.id, e.text ? Text(e.text, e.caption) : e.caption + minutes);
        }
        // The configured user-defined period, named as the period bar names it ("10日线(多)"),
        // so that the group can show it when it is the chart's period.
        if (offered(0xFFFF))
            entries.emplace_back(position, 50, UserPeriodCaption());
        return entries;
    };
    auto addMain = [&](int key, DWORD add, DWORD remove, const std::vector<MenuListStruct>& entries,
                       const std::string& caption, bool visible) {
        // Taken before Add, so the count is the index the new item gets. It has to stay equal to
        // the position the entries carry, since OnToolBarCommand compares the two to recognise a
        // template command.
        toolBarKeys[key] = toolBar->GetLeftToolBarItemNum();
        return toolBar->Add(add, remove, entries, TRUE, caption, visible);
    };
    int position = 0;
    // Both period groups are built in each case and qszz decides which one starts visible. The
    // group for qszz leaves out the tick entry 8.
    addMain(4569, 0x20, 0, periodGroup(position, true), Text(4569, "切换分析周期"), !qszz);
    ++position;
    addMain(4874, 0x20, 0, periodGroup(position, false), Text(4569, "切换分析周期"), qszz != 0);
    ++position;
    // Templates of the view; the group is refilled by RebuildTemplateButtons.
    addMain(4572, 0x20, 0, {}, Text(4572, "画面组合"), true);
    RebuildTemplateButtons();
    ++position;
    addMain(4570, 0x20, 0,
            {MenuListStruct(position, 23, Text(4557, "多图组合"), 12), MenuListStruct(position, 24, Text(4558, "多代码")),
             MenuListStruct(position, 25, Text(4559, "多周期"))},
            Text(4570, "切换多图组合方式"), true);
    ++position;
    addMain(4643, 0, 0, {MenuListStruct(position, 38, Text(4642, "历史回忆"))}, Text(4643, "回忆历史情况"), true);
    ++position;
    // 4878, shown with the watch-list buttons, is the chart's way to the security's price
    // reminders on the watch-list service (command 54, the tools service's stock warning).
    struct ImageButton {
        int key, id;
        const char* caption;
        const char* image;
    } buttons[] = {{4661, 39, "加自选", "addstock"},    {4662, 40, "删自选", "deletestock"},
                   {4873, 57, "自选（板块）", "addplate"}, {4876, 59, "盯盘预警", "starewarn"},
                   {4879, 56, "智能解票", "zg"},          {4878, 54, "自选股预警", "pricewarn"},
                   {4881, 61, "炒股大赛", "stockcontest"}};
    for (const ImageButton& b : buttons) {
        if (b.key == 4881 && !(contestRunning && contestRunning()))
            continue;
        const std::string caption = Text(b.key, b.caption);
        CDrawToolBarItem* item = addMain(b.key, 0x4000, 0x80, {MenuListStruct(position, b.id, caption)}, caption, true);
        const std::string stem = std::string("btn_") + b.image;
        if (item)
            item->SetSelfDrawImage(stem + "_normal.png", stem + "_over.png", stem + "_down.png");
        ++position;
        // By this point 4661, 4662 and 4873 are in toolBarKeys. 4878 follows later in the loop;
        // ShowToolBarButton ignores an unknown key, and that button is added visible.
        if (b.key == 4879)
            UpdateSelfSelectButtons();
    }

    // The second list.
    int second = 0;
    auto addSecond = [&](int key, int id, const std::string& text, DWORD add, bool visible,
                         const std::string& caption) {
        // The second list counts from 0 on its own, so 4605 and 4569 both have position 0 and the
        // list flag tells them apart. An optional button shifts those after it, which is why code
        // elsewhere goes by key.
        toolBarKeys[key] = second;
        toolBar->Add(add, 0, {MenuListStruct(second, id, text)}, FALSE, caption.empty() ? text : caption, visible);
        ++second;
    };
    addSecond(4605, 35, Text(4603, "移"), 0x400, kline, Text(4605, "平移图形"));
    SetToolBarButtonSelected(4605, 0);
    addSecond(4606, 36, Text(4604, "线"), 0, kline, Text(4606, "画图工具"));
    addSecond(4641, 37, "10%", 0x400, !kline, Text(4641, "按涨跌停幅度显示标尺"));
    SetToolBarButtonSelected(4641, 0);
    addSecond(4671, 41, Text(4671, "打开竞价"), 0, true, "");
    addSecond(4672, 42, Text(4672, "关闭竞价"), 0, true, "");
    // Both auction buttons were added visible; this leaves at most one of them.
    UpdateAuctionButtons();
    if (edition && edition->IsStallisOffered())
        addSecond(4875, 58, Text(4875, "Stallis"), 0x400, false, "");
    addSecond(4737, 51, Text(4737, "深度分析"), 0, true, "");
    addSecond(4721, 48, Text(4741, "期权"), 0, true, Text(4721, "期权综合"));
    HideOptionButtons();
    addSecond(4733, 49, Text(4733, "关联"), 0, false, Text(4734, "点击查看关联证券品种"));
    HideRelatedButton();
}

void CTechKLineMgr::PlaceToolBar()
{
    if (!toolBar)
        return;
    const RECT r = m_rect;
    toolBar->SetRect(RECT{r.left, r.top, r.right, r.top + toolBarHeight});
}

void CTechKLineMgr::DrawToolBar(HDC dc)
{
    // Painting holds dataLock: a watch-list change of the other thread reaches the buttons here.
    if (selfButtonsPending) {
        selfButtonsPending = false;
        // Applied through ShowSelfSelectButtons and not UpdateSelfSelectButtons, which would try
        // to lock dataLock again on the thread that already holds it.
        ShowSelfSelectButtons(selfSelectAddShown != 0, selfSelectRemoveShown != 0);
    }
    if (!toolBar || toolBarHeight <= 0 || !dc)
        return;
    if (toolBar->GetHeight() <= 0) {
        // No picture for the bar in this skin: a plain dark strip under the items.
        const RECT strip = toolBar->GetRect();
        HBRUSH brush = CreateSolidBrush(RGB(0x1C, 0x1C, 0x22));
        FillRect(dc, &strip, brush);
        DeleteObject(brush);
    }
    toolBar->Draw(dc);
    toolBar->DrawTop(dc);
}

bool CTechKLineMgr::ToolBarMouse(int kind, UINT flags, POINT point)
{
    // A bar that is missing or has no height takes no mouse events, so they are left to the chart.
    if (!toolBar || toolBarHeight <= 0)
        return false;
    switch (kind) {
    case 0: return toolBar->MouseDown(flags, point) != 0;
    case 1: return toolBar->MouseMove(flags, point) != 0;
    default: return toolBar->MouseUp(flags, point) != 0;
    }
}

// ---- button state ----

void CTechKLineMgr::ShowToolBarButton(int key, int show, int mainList)
{
    auto found = toolBarKeys.find(key);
    if (!toolBar || found == toolBarKeys.end())
        return;
    auto allowed = toolBarAllowed.find(key);
    // A display bit that is off overrides the request: with 0x40 cleared, 4661 stays hidden
    // although the security isn't in the watch list. A key without an entry in toolBarAllowed is
    // free to show.
    const bool visible = show && (allowed == toolBarAllowed.end() || allowed->second);
    toolBar->SetToolBarItemVisible(found->second, visible ? TRUE : FALSE, mainList ? TRUE : FALSE);
}

void CTechKLineMgr::SelectToolBarSubItem(int key, int id)
{
    auto found = toolBarKeys.find(key);
    if (!toolBar || found == toolBarKeys.end())
        return;
    toolBar->SetSelectedItem(found->second, id, TRUE);
}

void CTechKLineMgr::ModifyToolBarItemStyle(int key, int id, int add, int remove)
{
    auto found = toolBarKeys.find(key);
    if (!toolBar || found == toolBarKeys.end())
        return;
    toolBar->ModifyItemStyle(found->second, id, WORD(add), WORD(remove), TRUE);
}

void CTechKLineMgr::SetToolBarButtonSelected(int key, int selected)
{
    auto found = toolBarKeys.find(key);
    if (!toolBar || found == toolBarKeys.end())
        return;
    // The final FALSE addresses the second list, so this works for keys such as 4605 or 4641. The
    // position of a main-list key would pick another item; those go through SelectToolBarSubItem.
    toolBar->SetSelectedToolBarItem(found->second, selected ? TRUE : FALSE, FALSE);
}

std::string CTechKLineMgr::UserPeriodCaption()
{
    const std::string text = periodBar ? periodBar->GetUserPeriodText(0) : std::string();
    return text.empty() ? Text(0, "多日线") : text;
}

void CTechKLineMgr::UpdatePeriodCaption()
{
    if (!toolBar)
        return;
    const std::string caption = UserPeriodCaption();
    for (int key : {4569, 4874}) {
        auto found = toolBarKeys.find(key);
        if (found != toolBarKeys.end())
            toolBar->ModifyItemText(found->second, 50, caption.c_str(), TRUE);
    }
    Invalidate(RECT{});
}

void CTechKLineMgr::SyncPeriodButton()
{
    const int key = PeriodGroupKey();
    if (techType == 1) {
        SelectToolBarSubItem(key, 7);
        return;
    }
    if (periodCode == 0xFFFF)
        UpdatePeriodCaption(); // the count or unit may have changed with the period
    // A code without an entry gives 0 and leaves the selection as it was; code 16 selects entry
    // 14.
    if (const int entry = PeriodEntryOf(periodCode))
        SelectToolBarSubItem(key, entry);
}

void CTechKLineMgr::RebuildTemplateButtons()
{
    if (!klineTabCfg)
        return;
    templates.clear();
    klineTabCfg->GetTempleteList(0, techType == 1 ? 1 : 2, &templates);
    auto found = toolBarKeys.find(4572);
    if (!toolBar || found == toolBarKeys.end())
        return;
    const int position = found->second;
    std::vector<MenuListStruct> buttons, side;
    int id = 255;
    for (const TechTemplete* t : templates) {
        // Each element of templates uses up one id, null ones included, so id - 255 is the index
        // SelectTemplateButton works from. With three templates the ids are 255 to 257, the
        // managing entry gets 258 and the edition 9 group 259.
        MenuListStruct entry(position, id++, TemplateName(t), 4);
        (t && t->myunion ? side : buttons).push_back(entry);
    }
    side.emplace_back(position, id, Text(0, "管理模板"), uint16_t(4));
    if (edition && edition->GetEdition() == 9) {
        MenuListStruct mine(position, id + 1, "我的模板", 4);
        mine.subEntries = side;
        buttons.push_back(mine);
    }
    toolBar->ReSetToolBarItem(position, buttons, TRUE);
    SelectCurrentTemplateButton();
}

void CTechKLineMgr::SelectCurrentTemplateButton()
{
    if (!klineTabCfg)
        return;
    // The configured name wins and is remembered per view. When the configuration gives none, the
    // name last remembered for this view is looked up instead.
    const std::string current = klineTabCfg->GetTempleteMenuDisplay(techType == 1 ? 1 : 2);
    std::string& remembered = techType == 1 ? fenshiTemplateName : klineTemplateName;
    if (!current.empty())
        remembered = current;
    for (const TechTemplete* t : templates)
        if (t && TemplateName(t) == remembered) {
            SelectTemplateButton(t);
            return;
        }
}

void CTechKLineMgr::SelectTemplateButton(const TechTemplete* templ)
{
    // Compares pointers, not names, so templ has to come from the current templates list. The
    // third one, index 2, selects id 257.
    for (size_t i = 0; i < templates.size(); ++i)
        if (templates[i] == templ) {
            SelectToolBarSubItem(4572, 255 + int(i));
            return;
        }
}

void CTechKLineMgr::ApplyToolBarDisplay(IDrawBaseParam* params, bool force)
{
    const std::string text = params ? params->GetString("tool_bar_display", "") : std::string();
    // A rebuild without parameters keeps the bits the chart was given.
    int value = !params && force ? toolBarDisplay : 2047;
    // With parameters but no text the value stays 2047, which is 0x7FF: bits 0x1 to 0x400 on and
    // 0x800 off. The text is read as hexadecimal and has to be a number to its last character:
    // "841" turns on 0x1, 0x40 and 0x800, while "84x" is logged and 2047 kept.
    if (!text.empty()) {
        char* end = nullptr;
        const long parsed = std::strtol(text.c_str(), &end, 16);
        if (end && *end == 0 && parsed >= 0)
            value = int(parsed);
        else
            CV_LOG(journaler::LOG_INFO, "CTechKLineMgr::ApplyToolBarDisplay", "tool_bar_display \"%s\" is no hex number",
                   text.c_str());
    }
    if (params)
        UpdateDrawLineButton();
    if (value == toolBarDisplay && !force)
        return;
    // Stored before the calls that follow, because HideOptionButtons reads toolBarDisplay.
    toolBarDisplay = value;
    const bool kline = techType == 2;
    for (const DisplayKey& k : kDisplayKeys) {
        const int on = (value & k.bit) != 0;
        // Recorded first, since ShowToolBarButton reads it, and kept for later calls that show or
        // hide the same key.
        toolBarAllowed[k.key] = on;
        int show = on;
        if (k.key == 4605 || k.key == 4606)
            show = on && kline;
        else if (k.key == 4641)
            show = on && !kline;
        else if (k.key == 4569)
            show = on && !qszz;
        else if (k.key == 4874)
            show = on && qszz;
        ShowToolBarButton(k.key, show, k.mainList);
    }
    // The loop has just asked for both buttons of each pair, so these updates have to follow it to
    // cut the pairs back. UpdateSelfSelectButtons takes dataLock, so the caller must not hold it.
    if (value & 0x40)
        UpdateSelfSelectButtons();
    HideOptionButtons();
    HideRelatedButton();
    if (value & 0x800)
        UpdateZoomButtons();
    if (value & 0x400)
        UpdateAuctionButtons();
}

void CTechKLineMgr::UpdateOverlayButtons()
{
    common::CodeProperty index;
    const bool benchmark = !IsLeadCode(0, &m_codeProperty.codeId, 0) && GetBenchmarkIndex(m_codeProperty, index, nullptr);
    ModifyToolBarItemStyle(4573, 33, benchmark ? 0 : MenuListStruct::DISABLED, benchmark ? MenuListStruct::DISABLED : 0);
    const bool isIndex = m_codeProperty.codeId.kind == common::KIND_INDEX;
    // Exactly one of add and remove carries DISABLED, so the entry is enabled again when the chart
    // moves from an index to another kind of security.
    ModifyToolBarItemStyle(PeriodGroupKey(), 8, isIndex ? MenuListStruct::DISABLED : 0,
                           isIndex ? 0 : MenuListStruct::DISABLED);
}

void CTechKLineMgr::UpdateZoomButtons()
{
    const int zoomed = IsPageZoomed();
    ShowToolBarButton(4719, !zoomed, 0);
    ShowToolBarButton(4720, zoomed, 0);
}

void CTechKLineMgr::UpdateAuctionButtons()
{
    if (techType != 1 || historyMemory) {
        ShowToolBarButton(4671, 0, 0);
        ShowToolBarButton(4672, 0, 0);
        return;
    }
    // The choice alone isn't enough: with callAuctionOn 1 but auctionStart equal to auctionEnd the
    // difference is 0, so on is false and 4671 is shown.
    const bool on = callAuctionOn && auctionEnd - auctionStart > 0;
    ShowToolBarButton(4671, !on, 0);
    ShowToolBarButton(4672, on, 0);
    // The configuration is written when the choice differs from the one last stored, so repeated
    // calls for display don't save it again.
    if (callAuctionOn != showCallAuction && klineTabCfg) {
        showCallAuction = callAuctionOn;
        klineTabCfg->SetFenShiCallauction(showCallAuction);
        // Into the user overlay file now: the section only marks the change, and nothing saves
        // it later, so the choice was gone after a restart.
        klineTabCfg->Save();
    }
}

void CTechKLineMgr::HideOptionButtons()
{
    ShowToolBarButton(4721, 0, 0);
    ShowToolBarButton(4737, 0, 0);
    ShowToolBarButton(4641, (toolBarDisplay & 0x200) && techType == 1, 0);
}

void CTechKLineMgr::HideRelatedButton() { ShowToolBarButton(4733, 0, 0); }

void CTechKLineMgr::RefreshCallAuctionPanes()
{
    if (techType != 1 || historyMemory)
        return;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // The panes read the auction's points through GetAuctionPointCount; placing them again
        // lays their slots out with or without them.
        for (auto& entry : fenshiPanes)
            if (entry->shown && entry->pane)
                entry->pane->SetRect(entry->rect);
    }
    Invalidate(RECT{});
}

// ---- settings by the kind of security ----

namespace {
// Whether the last security a chart was given is of the option market (5).
std::atomic<bool> g_optionSecurity{false};
} // namespace

bool CTechKLineMgr::OptionSecurityShown() { return g_optionSecurity.load(); }

void CTechKLineMgr::ApplyCodeKindSettings(const common::CodeProperty& code)
{
    const int kind = code.codeId.kind;
    if (code.codeId.market == 5) {
        g_optionSecurity = true;
        if (toolBar)
            toolBar->setOAMV(true, techType == 2, false, false, false);
        if (techType == 2) {
            if (formulaMng) {
                const formula::ExpPropery life = formulaMng->GetFormula("生命线", 1);
                if (!life.name.empty())
                    SwitchIndicator(life, 0);
            }
            TechTemplete second{};
            // The template is a local, so the pointer passed on is valid just for the duration of
            // ApplyTemplate.
            std::strcpy(second.name, "二图");
            std::strcpy(second.Default_Index, "成交量(VOL),1");
            second.raito = 0.6;
            ApplyTemplate(&second, 0);
        } else {
            // showCallAuction is left alone and UpdateAuctionButtons isn't called, as it would
            // store this 0 as the user's choice. The next security outside this market gets the
            // choice back below.
            callAuctionOn = 0;
            RefreshCallAuctionPanes();
        }
    } else {
        g_optionSecurity = false;
        if (!historyMemory) {
            // The call-auction choice the tool bar last wrote (another chart may have changed it).
            if (klineTabCfg) {
                // Reduced to 0 or 1, because UpdateAuctionButtons compares it with callAuctionOn
                // to detect a change. A configured 0 gives 0, while INT_MAX and 1 both give 1.
                const int configured = klineTabCfg->GetFenShiCallauction();
                showCallAuction = configured == INT_MAX ? 1 : configured != 0;
            }
            callAuctionOn = showCallAuction;
            if (toolBar)
                toolBar->setOAMV(false, techType == 2, callAuctionOn != 0, kind == common::KIND_STOCK,
                                 kind == common::KIND_STOCK && periodCode == 16);
        }
        UpdateStallisStyle();
        if (techType == 1)
            RefreshCallAuctionPanes();
    }
    UpdateOverlayButtons();
}

// ---- commands ----

void CTechKLineMgr::OnToolBarCommand(const MenuListStruct& item)
{
    const int id = item.commandId;
    auto templatesKey = toolBarKeys.find(4572);
    // Ids from 255 up are template entries, but just in the group whose position matches. Such an
    // id from another item falls through to the range check below and is ignored.
    if (id >= 255 && templatesKey != toolBarKeys.end() && templatesKey->second == item.itemIndex) {
        const std::string name = item.GetText();
        if (name == Text(0, "管理模板")) {
            if (tools)
                tools->ShowSystemSettings(8, nullptr);
            return;
        }
        const TechTemplete* found = nullptr;
        // Matched by name and without a break, so of two templates with one name the later is
        // applied.
        for (const TechTemplete* t : templates)
            if (t && TemplateName(t) == name)
                found = t;
        if (klineTabCfg) {
            // Saved before the template is applied, and even when none matched;
            // SelectCurrentTemplateButton reads this name back.
            klineTabCfg->SetTempleteMenuDisplay(techType, name);
            klineTabCfg->Save();
        }
        if (found)
            ApplyTemplate(found, 0);
        return;
    }
    if (id < 3 || id > 61)
        return;
    const int view = techType == 2 ? (2 | MapChartPeriodCode(periodCode)) : int(techType);
    auto hook = [&](const ChartCommandHooks::Action& action) {
        if (action)
            action(*this);
    };
    switch (id) {
    case 3: PostLayoutSwitch("F10Info", 0); break;
    case 6:
        ChooseIndicator(369);
        break;
    case 7: PostTechType(1); break;
    case 8: SetPeriodFromToolBar(0, 0); break;
    case 9: SetPeriodFromToolBar(192, 0); break;
    case 10: SetPeriodFromToolBar(48, 0); break;
    case 11: SetPeriodFromToolBar(64, 0); break;
    case 12: SetPeriodFromToolBar(80, 0); break;
    case 13: SetPeriodFromToolBar(96, 0); break;
    case 14: SetPeriodFromToolBar(16, 0); break;
    case 15: SetPeriodFromToolBar(128, 0); break;
    case 16: SetPeriodFromToolBar(144, 0); break;
    case 17: case 18: case 19: case 20: case 21: case 22:
        // Command 17 applies index 1 and command 22 index 6; index 0 has no command in this range.
        // The size test makes a command beyond the list do nothing.
        if (int(templates.size()) > id - 16)
            ApplyTemplate(templates[size_t(id - 16)], 0);
        break;
    case 23: PostLayoutSwitch("Composition", 0); break;
    case 24:
    case 25:
        // Selects entry 23 in the group, then passes the view with one extra bit: from view 1,
        // command 24 gives 0x101 and command 25 gives 0x201.
        SelectToolBarSubItem(4570, 23);
        PostLayoutSwitch("Composition", view | (id == 24 ? 0x100 : 0x200));
        break;
    case 29:
    case 52: AddOverlayStocksFromDialog(); break;
    case 30: keepOverlays = 1; break;
    case 31: keepOverlays = 0; break;
    case 32: RemoveOverlaySecurities(); break;
    case 33: OverlayBenchmarkIndex(1); break;
    case 34: hook(commandHooks.showMemoBrowser); break;
    case 35: TogglePanMode(); break;
    case 36: ShowDrawToolPalette(); break;
    case 37:
        if (techType == 1)
            ToggleLimitRuler();
        break;
    case 38:
    case 51:
        if (mainWnd) {
            mainWnd->ShowPanel(id == 38 ? "react_of_history" : "depth_analysis", 1, "public_owner");
            CLinkageParam record(10008);
            mainWnd->SendLinkage(10008, &record, 0, 0);
        }
        break;
    case 39: AddToSelfSelected(); break;
    case 40: RemoveFromSelfSelected(); break;
    case 41: SetCallAuction(1); break;
    case 42: SetCallAuction(0); break;
    case 43: SetPeriodFromToolBar(176, 0); break;
    case 44: SetPeriodFromToolBar(208, 0); break;
    case 45: SetPeriodFromToolBar(224, 0); break;
    case 46: ToggleDiagramZoom(1); break;
    case 47: ToggleDiagramZoom(0); break;
    case 48: PostLayoutSwitch("AnalyseOption", 0); break;
    case 49:
        if (tools)
            tools->ShowAssociatedSpecies(m_codeProperty.codeId, nullptr);
        break;
    case 53:
        if (mainWnd)
            mainWnd->ExecuteCommand("Login", "HKLev2Login", "");
        break;
    case 54:
        if (tools) {
            std::vector<common::CodeProperty*> one{&m_codeProperty};
            tools->ShowStockWarning(one);
        }
        break;
    case 55: OpenStockNotePage(); break;
    case 56: OpenStockDetailsPage(); break;
    case 57:
        ShowWatchListGroupDialog();
        UpdateSelfSelectButtons();
        break;
    case 58:
        // With a hook the pane is the hook's and stallisShown is the record of it; without one the
        // chart's own stallisPane pointer tells whether it's open. The button is set from the
        // state after the switch.
        if (commandHooks.showStallisPane) {
            stallisShown = !stallisShown;
            commandHooks.showStallisPane(*this, stallisShown);
            SetToolBarButtonSelected(4875, stallisShown);
        } else {
            ShowStallisPane(!stallisPane);
            SetToolBarButtonSelected(4875, stallisPane ? 1 : 0);
        }
        Invalidate(RECT{});
        break;
    case 59: ShowWatchAlert(); break;
    case 60: RemoveFromWatched(); break;
    case 61:
        if (UsageLog())
            UsageLog()("个股详情页-炒股大赛点击", "", m_codeProperty.shortName, m_codeProperty.codeId.code);
        OpenStockContestPage();
        break;
    case 50: SetPeriodFromToolBar(0xFFFF, 0); break; // the period bar asks for the user period
    default: break; // 4, 5 and 26 to 28 do nothing here
    }
}

void CTechKLineMgr::SetPeriodFromToolBar(int code, int flag)
{
    std::string label;
    if (techType == 1) {
        label = "分时";
        {
            // From view 1 the period is stored first and the switch to the other view is posted
            // after it, with 2 for the view combined with the mapped period. The lock covers just
            // the write; posting happens outside it.
            std::lock_guard<std::mutex> guard(dataLock);
            periodCode = uint16_t(code);
        }
        PostTechType(MapChartPeriodCode(code) | 2);
        if (ICursorListener* listener = FindCursorListener(cursorListenerId))
            listener->SetPeriod(periodCode);
    } else {
        label = PeriodLabel(code);
        if (code != 0xFFFF) {
            SetPeriodCode(code, flag);
            SyncPeriodButton();
        } else if (periodBar) {
            // Its dialog switches the chart to the user period on OK (nothing on cancel).
            periodBar->ShowPeriodDialog(0);
            // Selects the entry for the period in force, so a cancelled dialog puts the group back
            // on the previous period.
            SyncPeriodButton();
        }
    }
    if (UsageLog())
        UsageLog()("分时K线", label, m_codeProperty.codeId.code, m_codeProperty.shortName);
}

void CTechKLineMgr::PostTechType(int value)
{
    if (!m_pRegionNode)
        return;
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1005");
    // The value is narrowed to a signed 16-bit number, so 1 is sent as "1" and 0xFFFF would be
    // sent as "-1".
    param.SetString("tech_type", std::to_string(int16_t(value)));
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 1);
}

void CTechKLineMgr::PostLayoutSwitch(const std::string& layout, int value)
{
    if (!m_pRegionNode)
        return;
    CDrawBaseParam param;
    param.SetString("diagram_layout_name", layout);
    param.SetString("diagram_msg_id", "1004");
    param.SetCode(m_codeProperty.codeId);
    param.SetString("diagram_no_req_stocklist", "1");
    // Sent in decimal, so 0x101 from command 24 becomes "257".
    param.SetString("int", std::to_string(value));
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 1);
}

void CTechKLineMgr::ShowDrawToolPalette()
{
    // Called without the chart's lock: the palette takes it for each call on the controller.
    if (commandHooks.showDrawToolPalette)
        commandHooks.showDrawToolPalette(*this);
    else
        ShowDrawingPalette(*this);
}

void CTechKLineMgr::ToggleDiagramZoom(int on)
{
    if (on) {
        if (techType != 1 && techType != 2)
            return;
        // Set before the layout switch is posted: IsPageZoomed needs both this flag and the new
        // layer's name to report a zoomed page.
        pageZoomed = 1;
        PostLayoutSwitch(techType == 1 ? "FenShiChart" : "TechAnalysis", 0);
        return;
    }
    pageZoomed = 0;
    if (m_pRegionNode)
        m_pRegionNode->ZoomRegion(this, 0);
    UpdateZoomButtons();
}

int CTechKLineMgr::IsPageZoomed()
{
    if (!pageZoomed)
        return 0;
    // The flag corrects itself: once the region's layer is neither of the two zoom layouts, or
    // there is no region node, it is cleared and later calls return 0 at once.
    const std::string layer = m_pRegionNode ? m_pRegionNode->GetLayerName() : std::string();
    if (layer == "FenShiChart" || layer == "TechAnalysis")
        return 1;
    pageZoomed = 0;
    return 0;
}

void CTechKLineMgr::TogglePanMode()
{
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // Offsets go back to 0 in both directions, so pan mode starts from the plain position and
        // leaves no shift behind.
        verticalPanOffset = verticalPanActive = 0;
        for (auto& entry : CurrentPanes())
            if (entry->shown && entry->pane) {
                entry->pane->SetOffsetSwitch(0);
                entry->pane->SetOffsetPixels(0);
            }
    }
    if (panMode) {
        panMode = 0;
        SetToolBarButtonSelected(4605, 0);
        Invalidate(RECT{});
    } else {
        panMode = 1;
        SetToolBarButtonSelected(4605, 1);
    }
}

void CTechKLineMgr::ToggleLimitRuler()
{
    limitRuler = !limitRuler;
    if (toolBar)
        SetToolBarButtonSelected(4641, limitRuler);
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (CTechKLineImp* main = GetMainPane()) {
            main->SetPaneValue(limitRuler);
            // Turning the ruler off passes 0 to the pane without a reset of its data. The pane is
            // reached under dataLock, while the button was set before the lock was taken.
            if (limitRuler)
                main->ResetData();
        }
    }
    Invalidate(RECT{});
}

void CTechKLineMgr::SetCallAuction(int on)
{
    // More than one day, or a security that isn't a stock, leaves the state untouched. Past this
    // test the order matters: callAuctionOn is set before the panes are laid out again, and
    // UpdateAuctionButtons then stores the choice.
    if (m_codeProperty.codeId.kind != common::KIND_STOCK || fenshiData.Days() > 1)
        return;
    callAuctionOn = on;
    RefreshCallAuctionPanes();
    UpdateAuctionButtons();
}

// ---- small read-outs ----

int CTechKLineMgr::IsMinuteChart()
{
    switch (periodCode) {
    case 48: case 64: case 80: case 96: case 176: case 192: return 1;
    // The code of the user-defined period doesn't tell its length, so its unit decides. The tick
    // period 0 falls to the default and doesn't count as minutes.
    case 0xFFFF: return GetUserPeriodUnit() == 2;
    default: return 0;
    }
}

} // namespace candleview

// The capital-flow monitor: parameters of its tables, layout, forwarding, the period passed
// to the tables and the shared stock filter menu.
#include "FundMonitorMng.h"

#include <cstdio>

#include "FilterSettings.h"
#include "FilterToolBar.h"
#include "holder/IRegionNode.h"

// A weak symbol: when nothing linked into the program defines it, its address is null, so each
// call has to test it first.
extern "C" __attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);

namespace {

// Layout keys of the upper and lower table and the table parameter each becomes.
struct KeyMap {
    const char* upper;
    // Null when the lower table has no such key, as for codeBlock; MapKeys then skips the entry
    // and the lower table gets no "code" at all.
    const char* lower;
    const char* table;
    bool updated; // re-read by UpdateParam
};
constexpr KeyMap kKeys[] = {
    {"codeBlock", nullptr, "code", false},
    {"marketInfoBlock", "marketInfoCode", "marketInfo", true},
    {"othersInfoBlock", "othersInfoCode", "othersInfo", true},
    {"colInfoBlock", "colInfoCode", "colInfo", true},
    {"titleBlock", "titleCode", "title", true},
    {"TypeBlock", "TypeCode", "Type", true},
    {"pageTypeBlock", "pageTypeCode", "pageType", false},
    {"defaultSortBlock", "defaultSortCode", "defaultSort", true},
    {"defaultSortTypeBlock", "defaultSortTypeCode", "defaultSortType", false},
    {"firstSelectBlock", "firstSelectCode", "firstSelect", true},
    {"fixSelectBlock", "fixSelectCode", "fixSelect", true},
    {"HorScrollBlock", "HorScrollCode", "HorScroll", false},
};

// Reads titleBlock for the upper table or titleCode for the lower one, and stores either as
// "title". A key the layout lacks is still written, as an empty string. With updateOnly set,
// entries not marked updated are left out of the result altogether, so "pageType" is absent after
// an update, not blank.
void MapKeys(IDrawBaseParam* from, CDrawBaseParam& to, bool upper, bool updateOnly)
{
    for (const KeyMap& key : kKeys) {
        const char* name = upper ? key.upper : key.lower;
        if (name == nullptr || (updateOnly && !key.updated))
            continue;
        to.SetString(key.table, from->GetString(name, ""));
    }
}

// The menu shared by every monitor of the process, and how many monitors hold it: the last
// one destroys it, so a monitor that is alive always has a working menu.
HMENU g_menu = nullptr;
// Counts the monitors that have run BuildMenu, not those merely constructed.
int g_menuHolders = 0;

// The right and bottom edges are excluded, so a point on the border shared by the two tables
// belongs to the lower one alone, and an all-zero rectangle contains no point.
bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Splits a day packed as yyyymmdd: 20240315 / 10000 gives 2024, 20240315 % 10000 = 315 and 315 /
// 100 gives 3, and % 100 gives 15, so the text is "2024-03-15". A day of 0 becomes "0000-00-00".
std::string DayText(int64_t day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(day / 10000), int(day % 10000 / 100), int(day % 100));
    return text;
}

} // namespace

// Listens to the filter bar and passes its period on to the tables. It keeps a plain pointer to
// the monitor and does not own it, so the monitor has to outlive the bar that holds this listener.
class CDrawFundMonitorMng::ButtonEvent : public IEventCallBacker {
public:
    explicit ButtonEvent(CDrawFundMonitorMng* monitor) : m_monitor(monitor) {}
    void OnEvent() override
    {
        m_monitor->PassDateRange();
        // the table that takes the range reports the end of its load (the lower one when alone)
        if (m_monitor->m_toolBar && m_monitor->m_toolBar->Period() == 5)
            (m_monitor->m_bTwoTables ? m_monitor->m_upper : m_monitor->m_lower)->SetFinishFlag(1);
    }

private:
    CDrawFundMonitorMng* m_monitor;
};

CDrawFundMonitorMng::CDrawFundMonitorMng(IFundFlowMgr* service)
    : m_upper(std::make_unique<CDrawFundFlowReport>(service)), m_lower(std::make_unique<CDrawFundFlowReport>(service))
{
    // Kept as a replaceable function so that the menu can be driven without a real popup.
    // TPM_RETURNCMD makes the call return the chosen entry's id, or 0 when the menu is dismissed,
    // instead of sending a command message to the owner.
    trackMenu = [](HMENU menu, int x, int y, HWND owner) {
        return int(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, x, y, 0, owner, nullptr));
    };
}

CDrawFundMonitorMng::~CDrawFundMonitorMng()
{
    // The bar goes first because its listener reaches into both tables; destroying a table before
    // it would leave the listener a null table to call.
    m_toolBar.reset(); // its listeners go with it
    m_upper.reset();
    m_lower.reset();
    // The list is filled only by BuildMenu, so a monitor that never got that far holds no share of
    // the menu and must not lower the count.
    if (!m_menuList.empty() && --g_menuHolders == 0 && g_menu != nullptr) {
        ::DestroyMenu(g_menu);
        g_menu = nullptr;
    }
}

HMENU CDrawFundMonitorMng::SharedMenu()
{
    return g_menu;
}

// A non-empty codeBlock switches the monitor to two tables, and nothing here switches it back. If
// the upper table fails, the lower one is not created and the failure is returned. The menu, the
// listener and the period are set up in every case, even for a null param. The listener is
// attached only here, so SetRegionNode must have made the bar beforehand.
BOOL CDrawFundMonitorMng::Create(IDrawBaseParam* param)
{
    BOOL made = 1;
    if (param != nullptr) {
        if (!param->GetString("codeBlock", "").empty())
            m_bTwoTables = true;
        bool lower = true;
        if (m_bTwoTables) {
            CDrawBaseParam upper;
            MapKeys(param, upper, true, false);
            made = m_upper->Create(&upper);
            m_upper->SetParentDraw(this);
            const int type = upper.GetInt("Type", 0);
            // Types 0 to 3 report a finished load from the upper position, types 4 and 5 from the
            // lower one; any other type gets no callback.
            if (type >= 0 && type <= 3)
                m_upper->SetFinishCallback([this](int done) { OnCustomRangeLoaded(done); });
            lower = made != 0;
        }
        if (lower) {
            CDrawBaseParam below;
            MapKeys(param, below, false, false);
            made = m_lower->Create(&below);
            m_lower->SetParentDraw(this);
            const int type = below.GetInt("Type", 0);
            if (type == 4 || type == 5)
                m_lower->SetFinishCallback([this](int done) { OnCustomRangeLoaded(done); });
        }
    }
    BuildMenu();
    if (m_toolBar)
        m_toolBar->AddListener(std::make_shared<ButtonEvent>(this));
    // Runs after the tables are created, so the bar's initial period reaches tables that already
    // have their parameters.
    PassDateRange();
    return made;
}

// Passes on only the keys marked updated. A failing upper table ends the update at once, leaving
// the lower table with its former parameters.
BOOL CDrawFundMonitorMng::UpdateParam(IDrawBaseParam* param)
{
    if (param == nullptr)
        return 1;
    if (!param->GetString("codeBlock", "").empty() || m_bTwoTables) {
        CDrawBaseParam upper;
        MapKeys(param, upper, true, true);
        if (m_upper->UpdateParam(&upper) == 0)
            return 0;
    }
    CDrawBaseParam lower;
    MapKeys(param, lower, false, true);
    return m_lower->UpdateParam(&lower);
}

void CDrawFundMonitorMng::SetRegionNode(IRegionNode* node)
{
    CDrawBase::SetRegionNode(node);
    m_upper->SetRegionNode(node);
    m_lower->SetRegionNode(node);
    // The bar is made once and kept when the node changes. Without a node or a host window nothing
    // is made, and a later call tries again.
    if (m_toolBar || node == nullptr)
        return;
    HWND host = node->GetHostWnd();
    if (host == nullptr)
        return;
    // Held locally until its window exists, so a non-null m_toolBar means that CreateChild
    // succeeded.
    auto bar = std::make_unique<CMxFilterToolBar>(CWnd::FromHandle(host));
    if (bar->CreateChild(host))
        m_toolBar = std::move(bar);
}

BOOL CDrawFundMonitorMng::SetRect(RECT rect)
{
    if (!CDrawBase::SetRect(rect))
        return 0;
    if (m_toolBar && m_toolBar->m_hWnd != nullptr)
        ::MoveWindow(m_toolBar->m_hWnd, rect.left, rect.top, rect.right - rect.left, kToolBarHeight, TRUE);
    const int top = rect.top + kToolBarHeight;
    if (m_bTwoTables) {
        // The upper table takes 53 percent of the height below the bar, rounded down, and the
        // lower one takes the rest, so no gap is left: 510 pixels split into 270 and 240.
        const int part = int((rect.bottom - top) * 0.53);
        m_upperRect = RECT{rect.left, top, rect.right, top + part};
        m_lowerRect = RECT{rect.left, top + part, rect.right, rect.bottom};
    } else {
        // An empty rectangle keeps TableAt from ever choosing the unused upper table.
        m_upperRect = RECT{0, 0, 0, 0};
        m_lowerRect = RECT{rect.left, top, rect.right, rect.bottom};
    }
    m_upper->SetRect(m_upperRect);
    m_lower->SetRect(m_lowerRect);
    return 1;
}

void CDrawFundMonitorMng::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    m_upper->SetStyle(style);
    m_lower->SetStyle(style);
    if (m_toolBar && m_toolBar->m_hWnd != nullptr)
        m_toolBar->ShowWindow(style != 0 ? SW_SHOW : SW_HIDE);
}

common::CodeProperty& CDrawFundMonitorMng::SetCodeProperty(const common::CodeProperty& property)
{
    CDrawBase::SetCodeProperty(property);
    m_upper->SetCodeProperty(property);
    m_lower->SetCodeProperty(property);
    return m_codeProperty;
}

// Offers the call to the upper table first; the lower one is asked only if the upper one declines.
// Whatever the call returns is reduced to 1 or 0.
template <class Call>
BOOL CDrawFundMonitorMng::FirstHandler(Call call)
{
    if (call(*m_upper))
        return 1;
    return call(*m_lower) ? 1 : 0;
}

BOOL CDrawFundMonitorMng::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return Inside(t.GetRect(), point) && t.MouseDown(flags, point, message); });
}

BOOL CDrawFundMonitorMng::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return Inside(t.GetRect(), point) && t.MouseDBDown(flags, point, message); });
}

// Has no rectangle test, unlike MouseDown, so a button released outside a table can still reach
// the table where it was pressed.
BOOL CDrawFundMonitorMng::MouseUp(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return t.MouseUp(flags, point, message) != 0; });
}

BOOL CDrawFundMonitorMng::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return Inside(t.GetRect(), point) && t.MouseMove(flags, point, message); });
}

BOOL CDrawFundMonitorMng::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    return FirstHandler(
        [&](CDrawFundFlowReport& t) { return Inside(t.GetRect(), point) && t.RButtonDown(flags, point, host, message); });
}

BOOL CDrawFundMonitorMng::RButtonUp(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return t.RButtonUp(flags, point, host, message) != 0; });
}

BOOL CDrawFundMonitorMng::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return t.OnKeyUp(key, repeatCount, flags) != 0; });
}

CDrawFundFlowReport* CDrawFundMonitorMng::TableAt(POINT point)
{
    if (Inside(m_upperRect, point))
        return m_upper.get();
    if (Inside(m_lowerRect, point))
        return m_lower.get();
    return nullptr;
}

// The table under the mouse pointer gets the key, whichever table was used last. With the pointer
// over the bar or outside both tables, the key is not handled.
BOOL CDrawFundMonitorMng::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (m_pRegionNode != nullptr && m_pRegionNode->GetHostWnd() != nullptr)
        ::ScreenToClient(m_pRegionNode->GetHostWnd(), &cursor);
    CDrawFundFlowReport* table = TableAt(cursor);
    return table != nullptr ? table->OnKey(key, repeatCount, flags) : 0;
}

BOOL CDrawFundMonitorMng::OnMouseWheel(UINT flags, short delta, POINT point)
{
    // The wheel position arrives in screen coordinates. A converted copy picks the table, while
    // the table itself is given the original point.
    POINT client = point;
    if (m_pRegionNode != nullptr && m_pRegionNode->GetHostWnd() != nullptr)
        ::ScreenToClient(m_pRegionNode->GetHostWnd(), &client);
    CDrawFundFlowReport* table = TableAt(client);
    return table != nullptr ? table->OnMouseWheel(flags, delta, point) : 0;
}

BOOL CDrawFundMonitorMng::OnDiagramMsg(UINT message, LPARAM data)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return t.OnDiagramMsg(message, data) != 0; });
}

BOOL CDrawFundMonitorMng::OnDiagramMsgPost(UINT message, LPARAM data)
{
    if (m_upper->OnDiagramMsgPost(message, data))
        m_lower->OnDiagramMsgPost(message, data);
    return 0;
}

BOOL CDrawFundMonitorMng::Draw(HDC dc)
{
    if (m_bTwoTables)
        m_upper->Draw(dc);
    m_lower->Draw(dc);
    return 0;
}

BOOL CDrawFundMonitorMng::DrawOverlay(HDC dc)
{
    m_upper->DrawOverlay(dc);
    m_lower->DrawOverlay(dc);
    return 0;
}

BOOL CDrawFundMonitorMng::DrawPrint(HDC dc)
{
    m_upper->DrawPrint(dc);
    m_lower->DrawPrint(dc);
    return 0;
}

// The upper table's answer wins; the lower table's selection is reported only when the upper one
// has none to give.
BOOL CDrawFundMonitorMng::GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* selection)
{
    return FirstHandler([&](CDrawFundFlowReport& t) { return t.GetActiveCodeInfo(current, selection) != 0; });
}

BOOL CDrawFundMonitorMng::OnRefresh()
{
    m_upper->OnRefresh();
    m_lower->OnRefresh();
    return 1;
}

void CDrawFundMonitorMng::SetLinkValue(int value)
{
    m_upper->SetLinkValue(value);
    m_lower->SetLinkValue(value);
}

void CDrawFundMonitorMng::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    m_upper->OnLayoutNotify(message, param);
    m_lower->OnLayoutNotify(message, param);
}

void CDrawFundMonitorMng::SetState(int state)
{
    CDrawBase::SetState(state);
    m_upper->SetState(state);
    m_lower->SetState(state);
}

void CDrawFundMonitorMng::BuildMenu()
{
    // Tells a first call from a repeated one, so that a monitor created twice is still counted
    // once and its single release in the destructor balances.
    const bool first = m_menuList.empty();
    m_menuList = {{3, "去除新股"}, {2, "去除次新股"}, {1, "去除ST股"}, {4, "去除雷股"}, {6, "去除科创股"}, {5, "去除创业股"}};
    if (first)
        ++g_menuHolders;
    // Another monitor has already built the menu, so this one only shares it.
    if (g_menu != nullptr)
        return;
    g_menu = ::CreatePopupMenu();
    for (const MenuEntry& entry : m_menuList)
        ::AppendMenu(g_menu, MF_STRING, UINT_PTR(entry.id), entry.text);
}

// Loads the settings anew on each call, so a change made through another monitor is seen. A name
// missing from them counts as off. It takes m_lock, which is not recursive, so the caller must not
// hold it.
bool CDrawFundMonitorMng::IsFilterOn(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const quoteboard::marketinfo::FilterMap filters = quoteboard::marketinfo::LoadFilterSettings();
    const auto found = filters.find(name);
    return found != filters.end() && found->second;
}

void CDrawFundMonitorMng::OnUserCommand(int x, int y)
{
    HWND host = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
    if (host == nullptr || !::IsWindowVisible(host) || g_menu == nullptr)
        return;
    // The check marks are set again before each showing, because the menu is shared and its marks
    // may date from another monitor. Entry ids equal the filter kinds 1 to 6, which lets one
    // number serve for the mark, the name and the toggle.
    for (int kind = 1; kind <= 6; ++kind)
        ::CheckMenuItem(g_menu, UINT(kind),
                        MF_BYCOMMAND | (IsFilterOn(quoteboard::marketinfo::FilterKindName(kind)) ? MF_CHECKED : MF_UNCHECKED));
    POINT at{x, y};
    ::ClientToScreen(host, &at);
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(TRUE);
    // Blocks until the user chooses or dismisses, so m_lock is not held here. The menu opens 80
    // pixels to the left of the given point.
    const int command = trackMenu(g_menu, at.x - 80, at.y, host);
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(FALSE);
    if (command < 1)
        return;
    {
        // The lock covers only the toggle and is released before the table is told, so code
        // reached from there may call IsFilterOn without a deadlock.
        std::lock_guard<std::mutex> guard(m_lock);
        quoteboard::marketinfo::ToggleFilter(command);
    }
    m_lower->SetLinkValue(1);
}

// Without a bar the tables keep the requests they have. With two tables only the upper one takes
// the period, with an empty sector code; a single table takes it itself.
void CDrawFundMonitorMng::PassDateRange()
{
    if (!m_toolBar)
        return;
    const int period = m_toolBar->Period();
    const std::string first = DayText(m_toolBar->FirstDay());
    const std::string last = DayText(m_toolBar->LastDay());
    if (m_bTwoTables) {
        m_upper->SetDateRange(period, first, last, "");
        m_lower->ResetRequest(); // it waits for a sector chosen above
    } else {
        m_lower->SetDateRange(period, first, last, "");
    }
}

// Posts the message instead of calling the bar, so the reporting table does not wait, and the bar
// handles it on the thread that owns its window. The reported value is not used.
void CDrawFundMonitorMng::OnCustomRangeLoaded(int)
{
    if (m_toolBar && m_toolBar->m_hWnd != nullptr)
        ::PostMessage(m_toolBar->m_hWnd, CMxFilterToolBar::kLoadFinished, 0, 0);
}

// The market tab strip: tabs from the report tab section, layout, hover, clicks, page menus,
// selection by block name and by securities, painting.
#include "DrawQuoteTabCtrlEx.h"

#include <algorithm>
#include <cstring>

#include "QuoteboardModule.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/DrawTool.h"
#include "config/IReportTabCfg.h"
#include "datacenter/ISelfBlockManager.h"
#include "journaler/MxLogger.h"
#include "lang/ILexipack.h"
#include "platform/image.h"
#include "platform/winctrl.h"
#include "util/AppFolder.h"
#include "tools/ISundry.h"

extern "C" {
// A weak symbol: when the program links no definition its address is null, so ShowPageMenu tests
// it before both calls.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace {

constexpr int kTabWidth = 100;
constexpr int kArrowWidth = 14;      // the arrow's width without its image
constexpr int kBackgroundHeight = 24; // the strip band's height without its image
constexpr int kMenuColumn = 25;
// One number serves twice: as the key of the item's text in the language pack and as the command
// id that OnMouseDown compares with.
constexpr unsigned kManageWatchLists = 4609;

// The strip's skin images (class-wide): the band and, per state (normal, over, down), the tab
// and its drop-down arrow. Loaded with the first strip, released with the last.
enum StripImage { BAND, ITEM_NORMAL, ITEM_OVER, ITEM_DOWN, ARROW_NORMAL, ARROW_OVER, ARROW_DOWN, IMAGE_COUNT };
// Null before the first strip and after the last one; stripImage is the reader that copes with
// both.
platform::CImage* g_images = nullptr;
int g_strips = 0;

void loadStripImages()
{
    // The names stand in the order of StripImage, since one index picks both the file and the
    // image slot. Adding a state means changing both lists together.
    static const char* const files[IMAGE_COUNT] = {
        "tabDownBackground.png", "tabDownItemNormal.png",  "tabDownItemOver.png", "tabDownItemDown.png",
        "tabDownArrowNormal.png", "tabDownArrowOver.png", "tabDownArrowDown.png"};
    g_images = new platform::CImage[IMAGE_COUNT];
    const std::string folder = GetSpecialFolder(FOLDER_SKIN) + "Diagram/QuoteReport/";
    for (int i = 0; i < IMAGE_COUNT; ++i)
        g_images[i].LoadFile(folder + files[i]);
}

// Null means the image is not loaded or not valid, and every caller then falls back to a fixed
// size or to plain GDI drawing.
const platform::CImage* stripImage(int which)
{
    return g_images != nullptr && g_images[which].IsValid() ? &g_images[which] : nullptr;
}

// The right and bottom edges lie outside, so a rectangle from 0 to 100 holds x = 99 but not x =
// 100.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool sameCode(const common::CodeID& a, const common::CodeID& b)
{
    return a.kind == b.kind && a.market == b.market && a.code == b.code;
}

// Copies a section item into a page that the tab owns, so the tabs keep no pointer into the group
// table once it goes out of scope.
PageInfo pageOf(const TabItem& item)
{
    PageInfo page;
    page.pageType = item.pageType;
    page.pageTagType = item.pageTagType;
    page.subPageCount = item.childCount;
    page.code = item.code;
    page.coveredCodes = item.secondCodes;
    // The item's texts are fixed arrays that may be filled to the last byte without a terminator;
    // strnlen bounds each read by the array's size.
    page.SetColGroup(std::string(item.colGroup, strnlen(item.colGroup, sizeof item.colGroup)));
    page.SetBlockName(std::string(item.blockName, strnlen(item.blockName, sizeof item.blockName)));
    CopyGbkText(page.url, sizeof page.url, std::string(item.url, strnlen(item.url, sizeof item.url)));
    page.fixedRowCount = item.fixedRowCount;
    page.name = std::string(item.name, strnlen(item.name, sizeof item.name));
    page.childMarkets = item.markets;
    return page;
}

// A tab of a group: its pages in order, the first current; a tab whose pages are all watch-list
// groups gets the management item.
CDrawQuoteTabEx tabOf(const TabGroup& group)
{
    ISelfBlockManager* lists = quoteboard::WatchLists();
    CDrawQuoteTabEx tab;
    tab.pageCount = int(group.size());
    tab.curPageIndex = 0;
    // One page that is no watch-list group, or a missing list manager, turns this off. It would
    // stay true for an empty group, so both callers skip empty groups before coming here.
    bool allGroups = true;
    for (const TabItem* item : group) {
        // A null item still takes a place as an empty page, which keeps page numbers equal to
        // positions in the group.
        PageInfo page = item != nullptr ? pageOf(*item) : PageInfo();
        tab.pageNames.push_back(page.name);
        allGroups = allGroups && lists != nullptr && lists->isGroupExist(page.name);
        tab.pages.push_back(std::move(page));
    }
    if (allGroups) {
        ILexipack* language = quoteboard::Handles().language;
        std::string text = language != nullptr ? language->GetText(kManageWatchLists) : std::string();
        tab.extraNames.push_back(text.empty() ? "自选股管理" : text);
        tab.extraIds.push_back(kManageWatchLists);
    }
    return tab;
}

// Compares content only; the current page, the rectangles and the hover state are left out, so a
// tab the user has moved to another page still counts as the same.
bool samePages(const CDrawQuoteTabEx& a, const CDrawQuoteTabEx& b)
{
    return a.pageNames == b.pageNames && a.pages == b.pages && a.extraIds == b.extraIds &&
           a.extraNames == b.extraNames;
}

} // namespace

// The pointer leads into the tab's own page list and holds only until the tabs are cleared or
// replaced.
const PageInfo* CDrawQuoteTabEx::GetCurrentPage() const
{
    return curPageIndex >= 0 && curPageIndex < pageCount ? &pages[size_t(curPageIndex)] : nullptr;
}

std::string CDrawQuoteTabEx::GetCurrentPageName() const
{
    return curPageIndex >= 0 && curPageIndex < pageCount ? pageNames[size_t(curPageIndex)] : std::string();
}

CDrawQuoteTabCtrlEx::CDrawQuoteTabCtrlEx(IDrawQuoteTabCtrlExNotify* owner, IMxReportTab* section)
    : m_owner(owner), m_section(section)
{
    m_tip.SetSpecialExplanationTip(1);
    // The count before the increment decides: the first strip finds 0 and loads the images, later
    // ones share them.
    if (g_strips++ == 0)
        loadStripImages();
}

CDrawQuoteTabCtrlEx::~CDrawQuoteTabCtrlEx()
{
    ClearTabs();
    if (--g_strips == 0) {
        delete[] g_images;
        g_images = nullptr;
    }
}

int CDrawQuoteTabCtrlEx::ArrowWidth()
{
    const platform::CImage* arrow = stripImage(ARROW_NORMAL);
    return arrow != nullptr ? arrow->Width() : kArrowWidth;
}

int CDrawQuoteTabCtrlEx::BackgroundHeight()
{
    const platform::CImage* band = stripImage(BAND);
    return band != nullptr && band->Height() > 0 ? band->Height() : kBackgroundHeight;
}

// Null when no tab is selected or the index is past the tabs, as happens between ClearTabs and
// Create; m_curTab itself is not reset there.
const PageInfo* CDrawQuoteTabCtrlEx::CurrentPage() const
{
    return m_curTab >= 0 && m_curTab < TabCount() ? m_tabs[size_t(m_curTab)].GetCurrentPage() : nullptr;
}

// Builds the tabs from the section's default and user groups. It does nothing while tabs exist, so
// a rebuild has to go through ClearTabs first, as Reload does. The tabs get their rectangles
// later, from LayoutTabs.
void CDrawQuoteTabCtrlEx::Create()
{
    if (!m_tabs.empty() || m_section == nullptr)
        return;
    TabGroupTable groups;
    std::vector<unsigned> defaults;
    m_section->GetDefaultTabGroups(groups, defaults);
    m_section->GetUserTabGroups(groups, defaults);
    if (!groups.empty())
        m_tabPageIndex.assign(defaults.size(), -1);
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g + 1 == groups.size())
            MXLOG_DEBUG(quoteboard::Logger(), "轮到自选股板块");
        const TabGroup* group = groups[g];
        if (group == nullptr || group->empty())
            continue;
        CDrawQuoteTabEx tab = tabOf(*group);
        if (int(g) == m_curTab) {
            // The selected tab returns to the page ClearTabs remembered, cut to the pages it has
            // now: a remembered 7 in a tab of 5 pages gives 4.
            m_keptPageIndex = std::min(m_keptPageIndex, tab.pageCount - 1);
            tab.curPageIndex = m_keptPageIndex;
        } else if (g < defaults.size()) {
            tab.curPageIndex = m_tabPageIndex[g] != -1 ? m_tabPageIndex[g] : int(defaults[g]);
        }
        // Catches a default beyond the group's pages and a negative remembered index; page 0
        // exists because empty groups were skipped.
        if (tab.curPageIndex < 0 || tab.curPageIndex >= tab.pageCount)
            tab.curPageIndex = 0;
        const std::string shown = tab.GetCurrentPageName();
        m_tabs.push_back(std::move(tab));
        // The tip entry's number is the tab's index; LayoutTabs and ShowTipName address it by that
        // number, so entries and tabs must be added and removed together. The rectangle stays
        // empty until the layout.
        m_tip.AddData(TabCount() - 1, RECT{0, 0, 0, 0}, {CDrawTipData(0, shown)}, 16, 8, "");
    }
    if (m_curTab >= 0 && m_curTab < TabCount())
        NotifyOwner();
    UpdateTabStates();
}

// The order matters: ClearTabs saves the current page and empties the list, without which Create
// would return at once, and the layout needs the new tabs.
void CDrawQuoteTabCtrlEx::Reload()
{
    ClearTabs();
    Create();
    UpdateTabStates();
    LayoutTabs(true);
}

// Brings the tabs in line with the section while keeping the pages shown where it can. Answers
// true only when the tabs were replaced, or when an empty strip gained tabs through Reload.
bool CDrawQuoteTabCtrlEx::UpdateGroups()
{
    if (m_section == nullptr)
        return false;
    if (m_tabs.empty()) {
        Reload();
        return !m_tabs.empty();
    }
    TabGroupTable groups;
    std::vector<unsigned> defaults;
    m_section->GetDefaultTabGroups(groups, defaults);
    m_section->GetUserTabGroups(groups, defaults);
    std::vector<CDrawQuoteTabEx> tabs;
    // Tab i comes from group groupOf[i]. The two numbers part when a group is empty: with group 1
    // empty, tab 1 comes from group 2 and must take its default from there.
    std::vector<size_t> groupOf;
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g] != nullptr && !groups[g]->empty()) {
            tabs.push_back(tabOf(*groups[g]));
            groupOf.push_back(g);
        }
    bool same = tabs.size() == m_tabs.size();
    for (size_t i = 0; same && i < tabs.size(); ++i)
        same = samePages(tabs[i], m_tabs[i]);
    if (same)
        return false;

    const PageInfo* was = CurrentPage();
    // A copy, because the pointer leads into m_tabs, which is replaced below; afterwards the
    // pointer is only tested for null.
    const PageInfo before = was != nullptr ? *was : PageInfo();
    const std::string beforeName = was != nullptr ? was->name : std::string();
    // Existing records keep their values; added entries start at -1, which stands for no page
    // chosen in the menu.
    m_tabPageIndex.resize(defaults.size(), -1);
    for (size_t i = 0; i < tabs.size(); ++i) {
        CDrawQuoteTabEx& tab = tabs[i];
        const size_t g = groupOf[i];
        const int preset = g < defaults.size() ? int(defaults[g]) : 0;
        // Old and new tabs are paired by position, not by name.
        const CDrawQuoteTabEx* old = i < m_tabs.size() ? &m_tabs[i] : nullptr;
        if (old != nullptr && samePages(*old, tab)) {
            tab.curPageIndex = old->curPageIndex;
            continue;
        }
        // Changed pages: the group's default one, as a start with these pages shows it; a page
        // the user or a command had moved the tab to stays when the tab still has it.
        tab.curPageIndex = preset;
        int kept = -1;
        // A tab that stood on its default page follows the default. Otherwise the page is looked
        // up by name: if it was at 3 and the new list has it at 1, the tab shows 1; if it is gone,
        // kept stays -1 and the default holds.
        if (old != nullptr && old->curPageIndex != preset) {
            const std::string name = old->GetCurrentPageName();
            for (int p = 0; p < tab.pageCount && kept < 0; ++p)
                if (tab.pageNames[size_t(p)] == name)
                    kept = p;
        }
        if (kept >= 0)
            tab.curPageIndex = kept;
        if (tab.curPageIndex < 0 || tab.curPageIndex >= tab.pageCount)
            tab.curPageIndex = 0;
        // A page chosen in the tab's menu is recorded by position: it follows the page.
        if (i < m_tabPageIndex.size() && m_tabPageIndex[i] != -1)
            m_tabPageIndex[i] = kept;
    }
    m_tabs = std::move(tabs);
    // Tip entries are numbered by tab, so they are made anew with the tabs; LayoutTabs below gives
    // them their rectangles.
    m_tip.RemoveAll();
    for (int i = 0; i < TabCount(); ++i)
        m_tip.AddData(i, RECT{0, 0, 0, 0}, {CDrawTipData(0, m_tabs[size_t(i)].GetCurrentPageName())}, 16, 8, "");
    if (m_curTab >= TabCount())
        m_curTab = 0;
    // The old index may now mean another tab, so the hover is dropped before the states are worked
    // out.
    m_hoverTab = -1;
    UpdateTabStates();
    LayoutTabs(true);
    const PageInfo* now = CurrentPage();
    // The owner hears of a page change only if the page's content or name differs from the copy
    // taken above; otherwise a repaint of the strip is enough.
    if (now == nullptr || was == nullptr || !(*now == before) || now->name != beforeName)
        NotifyOwner();
    else if (m_owner != nullptr)
        m_owner->InvalidateStrip(&m_rect, 1);
    return true;
}

// Remembers the page of the selected tab before dropping the tabs, and leaves m_curTab alone, so
// that a following Create can bring back both.
void CDrawQuoteTabCtrlEx::ClearTabs()
{
    if (m_curTab >= 0 && m_curTab < TabCount())
        m_keptPageIndex = m_tabs[size_t(m_curTab)].curPageIndex;
    m_tabs.clear();
    m_tip.RemoveAll();
}

// Places the strip and answers the room left to the right of the last tab, or the whole rectangle
// when there are no tabs. The caller learns the result from this answer, so the layout runs
// without notifying the owner.
RECT CDrawQuoteTabCtrlEx::SetStripRect(RECT rect)
{
    const bool changed = std::memcmp(&rect, &m_rect, sizeof rect) != 0;
    m_rect = rect;
    if (changed)
        LayoutTabs(false);
    const int right = m_tabs.empty() ? rect.left : m_tabs.back().rect.right;
    return RECT{right, rect.top, rect.right, rect.bottom};
}

// Gives every tab, arrow and tip its rectangle. An empty strip or an empty tab list changes
// nothing and sends no notice.
void CDrawQuoteTabCtrlEx::LayoutTabs(bool notify)
{
    if (empty(m_rect) || m_tabs.empty())
        return;
    const int width = m_rect.right - m_rect.left;
    const int n = TabCount();
    const bool narrow = width < kTabWidth * n;
    // Tabs shrink evenly when they do not fit: 4 tabs in 350 pixels need 400, so each gets 350 / 4
    // = 87.
    const int w = narrow ? width / n : kTabWidth;
    for (int i = 0; i < n; ++i) {
        CDrawQuoteTabEx& tab = m_tabs[size_t(i)];
        // Neighbours share one pixel column so that their borders fall together: at width 100 the
        // tabs start at 0, 99 and 198.
        const int left = m_rect.left + i * (w - 1);
        tab.rect = RECT{left, m_rect.top, left + w, m_rect.bottom};
        tab.arrowRect = RECT{0, 0, 0, 0};
        const int arrowWidth = ArrowWidth();
        // A tab narrower than the arrow gets none; the empty rectangle then tells the drawing and
        // hit code that there is no arrow.
        if (tab.HasArrow() && w >= arrowWidth)
            tab.arrowRect = RECT{tab.rect.right - arrowWidth, tab.rect.top, tab.rect.right, tab.rect.bottom};
        RECT anchor = tab.rect;
        // The tip covers the caption part only, so resting on the arrow does not bring it up.
        anchor.right -= empty(tab.arrowRect) ? 0 : tab.arrowRect.right - tab.arrowRect.left;
        m_tip.ModifyRect(i, anchor);
    }
    // The owner is told the part the tabs really cover, not the whole strip.
    RECT layout = m_rect;
    layout.right = m_tabs.back().rect.right;
    if (notify && m_owner != nullptr)
        m_owner->OnLayoutChanged(&layout);
}

void CDrawQuoteTabCtrlEx::UpdateTabStates()
{
    if (m_hoverTab == -1 && m_curTab == -1)
        return;
    for (int i = 0; i < TabCount(); ++i) {
        // 2 is the selected tab, 1 the hovered one, 0 the rest; selected wins when a tab is both.
        // The arrow gets the same value here, whether or not the pointer is on it, and HitTest
        // refines it.
        const int state = i == m_curTab ? 2 : i == m_hoverTab ? 1 : 0;
        m_tabs[size_t(i)].tabState = state;
        m_tabs[size_t(i)].arrowState = state;
    }
}

// Sets the states from the pointer's position. A point outside the strip changes nothing; taking
// the highlight away is the work of ClearHover.
void CDrawQuoteTabCtrlEx::HitTest(POINT point)
{
    if (!inside(m_rect, point))
        return;
    for (int i = 0; i < TabCount(); ++i) {
        CDrawQuoteTabEx& tab = m_tabs[size_t(i)];
        // The live area is trimmed by 4 pixels on the right and 2 on top. As tabs overlap by one
        // pixel, this also keeps a point from hitting two: a tab from 0 to 100 reacts up to x =
        // 95, and the next starts at 99.
        RECT body = tab.rect;
        body.right -= 4;
        body.top += 2;
        if (inside(body, point)) {
            tab.tabState = i == m_curTab ? 2 : 1;
            RECT arrow = tab.arrowRect;
            arrow.right -= 4;
            arrow.top += 2;
            // The arrow state is non-zero only with the pointer on the arrow, and its value then
            // tells OnMouseDown whether the tab is the selected one (2) or another (1).
            tab.arrowState = inside(arrow, point) ? (i == m_curTab ? 2 : 1) : 0;
            m_hoverTab = i;
        } else if (i != m_curTab) {
            tab.tabState = 0;
            tab.arrowState = 0;
        }
    }
}

// Tells whether a highlight was really removed, so the caller can repaint only then; nothing is
// repainted here.
bool CDrawQuoteTabCtrlEx::ClearHover()
{
    bool hovered = false;
    for (int i = 0; i < TabCount(); ++i) {
        if (i == m_curTab)
            continue;
        hovered = hovered || m_tabs[size_t(i)].tabState != 0;
        m_tabs[size_t(i)].tabState = 0;
        m_tabs[size_t(i)].arrowState = 0;
    }
    return hovered;
}

// The page handed over may be null, and it points into m_tabs, so it is valid only until the tabs
// change.
void CDrawQuoteTabCtrlEx::NotifyOwner()
{
    if (m_owner == nullptr)
        return;
    m_owner->OnPageChanged(CurrentPage());
    m_owner->InvalidateStrip(&m_rect, 1);
}

// Answers whether the point lay in the strip, not whether anything was switched. On the selected
// tab only the arrow acts; on another tab the arrow opens its menu and the rest selects it.
bool CDrawQuoteTabCtrlEx::OnMouseDown(POINT point)
{
    // Must come first: UpdateTabStates may have set the arrow state for the whole tab, and the
    // branches below need it for this very point.
    HitTest(point);
    if (!inside(m_rect, point))
        return false;
    if (m_hoverTab >= 0 && m_hoverTab < TabCount() && m_curTab >= 0 && m_curTab < TabCount()) {
        CDrawQuoteTabEx& tab = m_tabs[size_t(m_hoverTab)];
        int chosen = 0;
        if (m_hoverTab == m_curTab) {
            if (tab.arrowState == 2) {
                chosen = ShowPageMenu(m_hoverTab, point);
                // A cancelled menu gives 0, and choosing the page already shown is no change, so
                // neither reaches the owner as a page change.
                if (chosen > 0 && chosen <= tab.pageCount && chosen - 1 != tab.curPageIndex)
                    Select(m_hoverTab, chosen - 1);
            }
        } else if (tab.arrowState == 1) {
            chosen = ShowPageMenu(m_hoverTab, point);
            // Unlike above, the page the tab already stands on counts too, because choosing it
            // still switches to this tab.
            if (chosen > 0 && chosen <= tab.pageCount)
                Select(m_hoverTab, chosen - 1);
        } else {
            m_curTab = m_hoverTab;
            tab.tabState = 2;
            // Run again after m_curTab has moved: the tab selected before is now an ordinary one
            // and loses its highlight here.
            HitTest(point);
            if (m_owner != nullptr)
                m_owner->OnPageChanged(CurrentPage());
        }
        // Numbers past the pages are the extra items. With 5 pages the first extra item is 6, and
        // 6 - 5 - 1 = 0 is its index.
        if (chosen > tab.pageCount) {
            const unsigned id = tab.extraIds[size_t(chosen - tab.pageCount - 1)] & 0xFFFF;
            if (id == kManageWatchLists)
                if (ISundry* tools = quoteboard::Handles().tools)
                    tools->ManageSelfBlocks(nullptr);
            if (m_owner != nullptr)
                m_owner->OnExtraCommand(int(id));
        }
        if (m_owner != nullptr)
            m_owner->InvalidateStrip(&m_rect, 1);
    }
    return true;
}

// Both indexes must be valid; the caller checks them. It leaves the repaint to the caller as well,
// which invalidates the strip after the menu is done.
void CDrawQuoteTabCtrlEx::Select(int tabIndex, int page)
{
    CDrawQuoteTabEx& tab = m_tabs[size_t(tabIndex)];
    tab.curPageIndex = page;
    // Only a choice made in the menu is recorded here; the selections by block name or code move
    // the page without touching this record.
    if (size_t(tabIndex) < m_tabPageIndex.size())
        m_tabPageIndex[size_t(tabIndex)] = page;
    m_curTab = tabIndex;
    tab.tabState = 2;
    UpdateTabStates();
    ShowTipName(tabIndex);
    if (m_owner != nullptr)
        m_owner->OnPageChanged(tab.GetCurrentPage());
}

// The tip shows the name of the tab's current page, so it has to be refreshed whenever that page
// changes.
void CDrawQuoteTabCtrlEx::ShowTipName(int tabIndex)
{
    if (CDrawQuoteTabEx* tab = Tab(tabIndex))
        m_tip.ModifyData(tabIndex, "", {CDrawTipData(0, tab->GetCurrentPageName())});
}

void CDrawQuoteTabCtrlEx::IDrawTipNotify_Invalidate(RECT rect)
{
    if (m_owner != nullptr)
        m_owner->InvalidateStrip(&rect, 1);
}

HWND CDrawQuoteTabCtrlEx::IDrawTipNotify_GetHandle() { return m_owner != nullptr ? m_owner->GetOwnerWnd() : nullptr; }

// Menu numbers are the page index plus 1, since TrackPopupMenu answers 0 for a cancelled menu. The
// caller owns the menu; null means there is no such tab.
HMENU CDrawQuoteTabCtrlEx::BuildPageMenu(int tabIndex)
{
    CDrawQuoteTabEx* tab = Tab(tabIndex);
    if (tab == nullptr)
        return nullptr;
    HMENU menu = CreatePopupMenu();
    for (int k = 0; k < tab->pageCount; ++k) {
        const PageInfo& page = tab->pages[size_t(k)];
        if (page.subPageCount != 0) {
            HMENU sub = CreatePopupMenu();
            // The sub pages follow their parent in the same list. A parent at 2 with 3 sub pages
            // takes 3 to 5, or fewer when the list ends sooner.
            const int last = std::min(tab->pageCount - 1, k + page.subPageCount);
            for (int s = k + 1, n = 0; s <= last; ++s, ++n) {
                UINT flags = MF_STRING | (s == tab->curPageIndex ? MF_CHECKED : 0);
                // Starts a new column after every 25 entries; n > 0 keeps the first entry from
                // opening with a break.
                if (n > 0 && n % kMenuColumn == 0)
                    flags |= MF_MENUBARBREAK;
                AppendMenu(sub, flags, UINT(s + 1), tab->pageNames[size_t(s)].c_str());
            }
            AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), tab->pageNames[size_t(k)].c_str());
            // The loop's own increment then goes on behind the sub pages, which would otherwise
            // appear a second time in the main menu. The parent only opens the sub menu and cannot
            // be chosen itself.
            k = last;
            continue;
        }
        AppendMenu(menu, MF_STRING | (k == tab->curPageIndex ? MF_CHECKED : 0), UINT(k + 1),
                   tab->pageNames[size_t(k)].c_str());
    }
    if (!tab->extraIds.empty()) {
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        for (size_t i = 0; i < tab->extraIds.size(); ++i)
            AppendMenu(menu, MF_STRING, UINT(tab->pageCount + int(i) + 1), tab->extraNames[i].c_str());
    }
    return menu;
}

int CDrawQuoteTabCtrlEx::ShowPageMenu(int tabIndex, POINT point)
{
    // The skin is switched on just around this menu and off again below, so there must be no
    // return in between.
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(1);
    HMENU menu = BuildPageMenu(tabIndex);
    HWND owner = m_owner != nullptr ? m_owner->GetOwnerWnd() : nullptr;
    POINT screen = point;
    // TrackPopupMenu expects screen coordinates, while the point is relative to the owner's
    // window.
    if (owner != nullptr)
        ClientToScreen(owner, &screen);
    const int chosen = menu != nullptr ? int(TrackPopupMenu(menu, TPM_BOTTOMALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                            screen.x, screen.y, 0, owner, nullptr))
                                       : 0;
    // Destroying the popup also destroys the sub menus attached to it.
    if (menu != nullptr)
        DestroyMenu(menu);
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(0);
    return chosen;
}

// Shows the first page with this block name. When the current page already has it, nothing is
// searched or moved, but the owner is still notified. Without a match the selection stays and the
// answer is false.
bool CDrawQuoteTabCtrlEx::SelectByBlockName(const std::string& name)
{
    if (m_tabs.empty())
        return false;
    const PageInfo* current = CurrentPage();
    // Pages with tag type 0x8100 never count as a match, neither as the current page nor in the
    // search below.
    if (current == nullptr || current->pageTagType == 0x8100 || std::string(current->blockName) != name) {
        bool found = false;
        for (int t = 0; t < TabCount() && !found; ++t)
            for (int p = 0; p < m_tabs[size_t(t)].pageCount && !found; ++p) {
                const PageInfo& page = m_tabs[size_t(t)].pages[size_t(p)];
                if (page.pageTagType != 0x8100 && std::string(page.blockName) == name) {
                    m_tabs[size_t(t)].curPageIndex = p;
                    m_curTab = t;
                    found = true;
                }
            }
        if (!found)
            return false;
        // Without this, UpdateTabStates would leave the formerly hovered tab highlighted after a
        // switch the pointer did not make.
        m_hoverTab = -1;
        UpdateTabStates();
        ShowTipName(m_curTab);
    }
    NotifyOwner();
    return true;
}

// The current page stays if it covers the security; otherwise the first page whose own code equals
// it is shown.
bool CDrawQuoteTabCtrlEx::SelectByCode(const common::CodeID& code, bool exact)
{
    if (m_tabs.empty())
        return false;
    const PageInfo* current = CurrentPage();
    bool stays = false;
    // With exact set, a page covering two or more securities does not count as already showing
    // this one, so the search runs.
    if (current != nullptr && (!exact || current->coveredCodes.size() < 2))
        for (const auto& covered : current->coveredCodes)
            stays = stays || sameCode(covered, code);
    if (!stays) {
        bool found = false;
        for (int t = 0; t < TabCount() && !found; ++t)
            for (int p = 0; p < m_tabs[size_t(t)].pageCount && !found; ++p)
                if (sameCode(m_tabs[size_t(t)].pages[size_t(p)].code, code)) {
                    m_tabs[size_t(t)].curPageIndex = p;
                    m_curTab = t;
                    found = true;
                }
        if (!found)
            return false;
        m_hoverTab = -1;
        UpdateTabStates();
        ShowTipName(m_curTab);
    }
    NotifyOwner();
    return true;
}

// The current page stays only if it covers exactly these securities in this order. Otherwise the
// search goes by the first code alone; the others play no part in it.
bool CDrawQuoteTabCtrlEx::SelectByCodes(const common::CodeID* codes, int count)
{
    if (m_tabs.empty() || codes == nullptr || count <= 0)
        return false;
    const PageInfo* current = CurrentPage();
    bool stays = current != nullptr && int(current->coveredCodes.size()) == count;
    for (int i = 0; stays && i < count; ++i)
        stays = sameCode(current->coveredCodes[size_t(i)], codes[i]);
    if (!stays) {
        bool found = false;
        for (int t = 0; t < TabCount() && !found; ++t)
            for (int p = 0; p < m_tabs[size_t(t)].pageCount && !found; ++p)
                if (sameCode(m_tabs[size_t(t)].pages[size_t(p)].code, codes[0])) {
                    m_tabs[size_t(t)].curPageIndex = p;
                    m_curTab = t;
                    found = true;
                }
        if (!found)
            return false;
        m_hoverTab = -1;
        UpdateTabStates();
        ShowTipName(m_curTab);
    }
    NotifyOwner();
    return true;
}

// Shortens a caption that is too wide, estimating from its average width per byte instead of
// measuring again.
std::string CDrawQuoteTabCtrlEx::FitCaption(HDC dc, const std::string& caption, int width)
{
    SIZE extent{0, 0};
    GetTextExtentPoint32(dc, caption.c_str(), int(caption.size()), &extent);
    if (extent.cx <= width || caption.empty())
        return caption;
    const double average = double(extent.cx) / double(caption.size());
    const int n = average > 0 ? int(width / average) : 0;
    // Two bytes are given up for the dots. A caption of 20 bytes and 160 pixels averages 8; in 100
    // pixels 12 bytes fit, so 10 are kept.
    int keep = std::max(0, n - 2);
    // A cut inside a double-byte character keeps one byte less.
    size_t at = 0;
    while (at < size_t(keep)) {
        const auto byte = static_cast<unsigned char>(caption[at]);
        // A GBK lead byte lies between 0x81 and 0xFE and takes the next byte with it. Stepping
        // from the start is necessary, because a trail byte can have the same values.
        const size_t step = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        if (at + step > size_t(keep))
            break;
        at += step;
    }
    return caption.substr(0, at) + "..";
}

void CDrawQuoteTabCtrlEx::Draw(HDC dc)
{
    if (dc == nullptr || empty(m_rect))
        return;
    if (const platform::CImage* image = stripImage(BAND)) {
        RECT area = m_rect, edges{1, 0, 1, 0};
        CDrawGraph::DrawExtrudeBitmap(dc, image, area, edges);
    } else {
        HBRUSH band = CreateSolidBrush(RGB(24, 24, 32));
        FillRect(dc, &m_rect, band);
        DeleteObject(band);
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    HFONT font = DrawTool::GetFont(5, false);
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    for (const CDrawQuoteTabEx& tab : m_tabs) {
        // A tab is drawn only when laid out, with flag 0x2 set and flag 0x1 clear; Print applies
        // the same test.
        if (empty(tab.rect) || (tab.flags & 0x2) == 0 || (tab.flags & 0x1) != 0)
            continue;
        const int state = tab.tabState == 2 ? 2 : tab.tabState == 1 ? 1 : 0;
        // The three tab images stand in the order of the states, as do the three arrow images, so
        // the state is simply added to the first.
        if (const platform::CImage* image = stripImage(ITEM_NORMAL + state)) {
            RECT area = tab.rect, edges{3, -1, 3, -1};
            CDrawGraph::DrawExtrudeBitmap(dc, image, area, edges);
        } else {
            const COLORREF fill = state == 2 ? RGB(70, 70, 96) : state == 1 ? RGB(50, 50, 64) : RGB(34, 34, 42);
            HBRUSH brush = CreateSolidBrush(fill);
            FillRect(dc, &tab.rect, brush);
            DeleteObject(brush);
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(90, 90, 110));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, tab.rect.right - 1, tab.rect.top, nullptr);
            LineTo(dc, tab.rect.right - 1, tab.rect.bottom);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
        WORD id = tab.tabState == 2 ? 152 : 151;
        COLORREF colour = DrawTool::GetColor(id);
        // A colour of 0 is taken as not set: plain tabs then get grey, hovered and selected ones
        // white.
        if (colour == 0)
            colour = tab.tabState == 0 ? 0x858585 : 0xFFFFFF;
        SetTextColor(dc, colour);
        RECT text = tab.rect;
        const int arrow = empty(tab.arrowRect) ? 0 : tab.arrowRect.right - tab.arrowRect.left;
        // The caption is fitted to and centred in the part left of the arrow, so the two never
        // overlap.
        text.right -= arrow;
        const std::string caption = FitCaption(dc, tab.GetCurrentPageName(), text.right - text.left);
        DrawText(dc, caption.c_str(), int(caption.size()), &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        const platform::CImage* arrowImage = stripImage(ARROW_NORMAL + state);
        if (arrow > 0 && arrowImage != nullptr) {
            arrowImage->Draw(dc, tab.arrowRect.left,
                             tab.arrowRect.top + (tab.arrowRect.bottom - tab.arrowRect.top - arrowImage->Height()) / 2);
        } else if (arrow > 0) {
            // A small downward triangle.
            const int cx = (tab.arrowRect.left + tab.arrowRect.right) / 2;
            const int cy = (tab.arrowRect.top + tab.arrowRect.bottom) / 2;
            HBRUSH mark = CreateSolidBrush(colour);
            for (int row = 0; row < 4; ++row) {
                // Each row is one pixel high and loses a pixel on both sides, giving widths of 7,
                // 5, 3 and 1.
                RECT line{cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row};
                FillRect(dc, &line, mark);
            }
            DeleteObject(mark);
        }
    }
    // The device context belongs to the caller, so font, text colour and background mode go back
    // to what they were.
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

// The paper form of a tab: an outline in black text on white, or on grey for a selected or hovered
// one, without the skin images.
void CDrawQuoteTabCtrlEx::PrintTab(HDC dc, const CDrawQuoteTabEx& tab)
{
    HPEN pen = CreatePen(PS_SOLID, 1, DrawTool::GetColor(28));
    HBRUSH brush = CreateSolidBrush(tab.tabState != 0 ? RGB(0xC8, 0xC8, 0xC8) : RGB(0xFF, 0xFF, 0xFF));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const RECT& r = tab.rect;
    const int arrow = empty(tab.arrowRect) ? ArrowWidth() : tab.arrowRect.right - tab.arrowRect.left;
    // The upper right corner is slanted: the top edge stops an arrow's width before the right side
    // and drops 5 pixels to reach it. The last point repeats the first.
    const POINT outline[] = {{r.left, r.top + 1}, {r.right - arrow, r.top + 1}, {r.right, r.top + 6},
                             {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top + 1}};
    Polygon(dc, outline, 6);
    // Pen and brush must leave the device context before they are deleted, as GDI objects may not
    // be deleted while selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    RECT text = r;
    const std::string caption = tab.GetCurrentPageName();
    DrawText(dc, caption.c_str(), int(caption.size()), &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (!empty(tab.arrowRect))
        CDrawGraph::DrawArrowEx(dc, tab.arrowRect, RGB(0, 0, 0), 65544);
}

void CDrawQuoteTabCtrlEx::Print(HDC dc)
{
    if (dc == nullptr || empty(m_rect))
        return;
    // The printing font: the font section has none of its own, so the tab font.
    HFONT font = DrawTool::GetFont(5, false);
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    for (const CDrawQuoteTabEx& tab : m_tabs)
        if (!empty(tab.rect) && (tab.flags & 0x2) != 0 && (tab.flags & 0x1) == 0)
            PrintTab(dc, tab);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

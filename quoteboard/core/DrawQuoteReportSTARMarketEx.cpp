// The tabbed market report: creation, the strip's pages, the column-page tabs, layout,
// painting, mouse, the header page menu and the layout notifications.
#include "DrawQuoteReportSTARMarketEx.h"

#include <atomic>
#include <cstring>

#include "QuoteColumnSetting.h"
#include "config/IQuoteReportCfg.h"
#include "config/IQuoteSysCfg.h"
#include "host/IToolBar.h"
#include "config/IReportColCfg.h"
#include <strings.h>
#include "holder/IRegionNode.h"
#include "journaler/MxLogger.h"
#include "lang/ILexipack.h"
#include "platform/winuser.h"
#include "util/CodeText.h"

extern "C" {
// The weak attribute lets the program link when no library defines this function. Its address is
// then null, so menuSkin tests it before calling.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace {

// Numbers of the layout notifications that OnLayoutNotify handles here itself; other numbers go on
// to the self-selected report's handler.
constexpr UINT kMsgBlockChange = 1002;
constexpr UINT kMsgMarketArray = 1003;
constexpr UINT kMsgToolCommand = 1013;
constexpr UINT kMsgRefreshLayout = 1027;
// Page entries of the header menu count upward from this id. The setting entry 4803 lies below it,
// so a page entry cannot take the setting's id however many pages there are.
constexpr UINT kFirstPageMenuId = 4819;
constexpr UINT kColumnSettingId = 4803;

// Atomic because SetColumnSettingRunner may replace it while OpenPageSetting reads it. A null
// runner turns the setting off: OpenPageSetting then returns without changing anything.
std::atomic<CDrawQuoteReportSTARMarketEx::ColumnSettingRunner> g_columnSetting{&quoteboard::RunColumnSetting};

// BuildPageTabs writes this caption on the last tab and OnTabChanged recognises that tab by
// comparing captions, so both must take the text from here.
std::string settingCaption()
{
    ILexipack* language = quoteboard::Handles().language;
    std::string text = language != nullptr ? language->GetText(4596) : std::string();
    return text.empty() ? std::string("设置") : text;
}

void menuSkin(BOOL on)
{
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(on);
}

// A rectangle without width or height, or with its sides the wrong way round, counts as empty.
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

} // namespace

void CDrawQuoteReportSTARMarketEx::SetColumnSettingRunner(ColumnSettingRunner runner) { g_columnSetting = runner; }

// The answer is the size of out after the append, not a plain success mark: 1 means one entry only
// when the caller passes an empty vector, as OnDiagramMsg does. On success the flag keeps the
// caller's value.
int CDrawQuoteReportSTARMarketEx::IndexCodeById(int id, int& flag, std::vector<common::CodeID>& out)
{
    // Several ids may lead to one index, as 113 and 135 both give 999006. OnDiagramMsg tells such
    // ids apart through IsRiseRankingCommand.
    static const std::map<int, const char*> codes = {
        {111, "999018"}, {113, "999006"}, {135, "999006"}, {114, "999007"}, {136, "999007"},
        {115, "999008"}, {137, "999008"}, {116, "999009"}, {138, "999009"}, {117, "999029"},
        {139, "999029"}, {118, "999030"}, {140, "999030"}, {119, "999023"}, {141, "999023"},
        {120, "999024"}, {142, "999024"}, {121, "999010"}, {143, "999010"}, {131, "999011"},
        {132, "999011"}, {133, "999001"}, {158, "999012"},
    };
    auto found = codes.find(id);
    if (found == codes.end()) {
        flag = 0;
        return -1;
    }
    out.push_back(common::CodeID(common::KIND_BLOCK, common::MARKET_OTHER, found->second));
    return int(out.size());
}

CDrawQuoteReportSTARMarketEx::CDrawQuoteReportSTARMarketEx()
{
    // Read again, as the self-selected report's constructor does.
    ReadGraphSettings();
}

CDrawQuoteReportSTARMarketEx::~CDrawQuoteReportSTARMarketEx()
{
    // First: a notice running on another thread ends before the parts it reaches go.
    if (m_sectors != nullptr)
        m_sectors->unregisterCallBacker(&m_sectorListener);
    // Widths and column order changed by the user are written while the table still has its
    // columns, before the base destructors run.
    SaveColumnPage();
    {
        std::lock_guard<std::mutex> lock(m_selectionLock);
        m_activeRowKeys.clear();
    }
    // Both parts hold this report as the receiver of their notices, so they go while the report is
    // still a complete object.
    m_strip.reset();
    m_pageTabs.reset();
}

// The self-selected report's Release, which keeps the shared single object alive, is passed over:
// an object of this class belongs to one page holder and is released for good.
BOOL CDrawQuoteReportSTARMarketEx::Release() { return CDrawMiniQuoteReport::Release(); }

// Goes straight to the mini report's Create, past the self-selected report's version, so the
// "Page" parameter is not read here; the strip decides the first page. A null param is replaced by
// an empty record for the base only.
BOOL CDrawQuoteReportSTARMarketEx::Create(IDrawBaseParam* param)
{
    CDrawBaseParam none;
    if (!CDrawMiniQuoteReport::Create(param != nullptr ? param : &none))
        return 0;
    if (param != nullptr)
        m_bNoTabLeft = param->GetInt("noTabLeft", 0);
    CDrawTableBase::SetStyle(577);
    SetTableMargin(RECT{0, 7, 0, 0});
    m_strip = std::make_unique<CDrawQuoteTabCtrlEx>(this, quoteboard::Handles().reportTabs);
    // Listening before the strip reads its groups: lists handed over meanwhile are not missed.
    if (m_sectors == nullptr && (m_sectors = quoteboard::Sectors()) != nullptr)
        m_sectors->registerCallBacker(&m_sectorListener);
    // The strip reports its current page, which switches the report to it.
    m_strip->Create();
    // Normally the page reported by the strip has already built the tabs through ApplyPageInfo.
    // When it reported none they are built here, because SetRect refuses every layout while tabs
    // are wanted but missing.
    if (!m_bNoTabLeft && !m_pageTabs)
        BuildPageTabs(nullptr);
    if (IToolBar* toolBar = quoteboard::Handles().toolBar)
        toolBar->SetButtonState("drawline", 0);
    IMxQuoteSys* system = quoteboard::Handles().system;
    m_bQuickOrderSupport = system != nullptr && system->IsSellBuyQuickly() == 1;
    m_volumeFormat.LoadFromParam(param);
    return 1;
}

BOOL CDrawQuoteReportSTARMarketEx::UpdateParam(IDrawBaseParam* param)
{
    if (param != nullptr)
        m_bNoTabLeft = param->GetInt("noTabLeft", 0);
    {
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        ApplyCodeMarks();
    }
    m_volumeFormat.LoadFromParam(param);
    return CDrawMiniQuoteReport::UpdateParam(param);
}

// Switches the report to another market page. The column page is loaded again only when the column
// group differs or no column page is current; otherwise the columns stay and just the rows change.
// With reset 0 the rows are not reloaded and the vertical scroll position stays.
bool CDrawQuoteReportSTARMarketEx::ApplyPageInfo(const PageInfo* info, std::string pageName, int reset)
{
    if (info == nullptr)
        return false;
    const bool groupChanges = m_strCurPage.empty() || info->GetColGroup() != m_marketInfo.GetColGroup();
    if (groupChanges) {
        if (BuildPageTabs(info)) {
            m_pageTabs->ReCalTabItemSize();
            InValidate(nullptr, 0);
        }
        if (pageName.empty()) {
            const auto names = PageNames(info);
            if (!names.empty())
                pageName = names.front();
        }
    } else {
        // Within the same column group the page on show wins over the name passed in. A caller
        // that wants another column page applied through here has to clear m_strCurPage first, as
        // OpenPageSetting does.
        pageName = m_strCurPage;
    }
    const bool pageChanges = groupChanges || pageName != m_strCurPage;
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    if (reset && GetVerScroll() != nullptr)
        GetVerScroll()->SetPos(0);
    // The selection is kept as row numbers, which mean nothing once the rows are replaced.
    RemoveAllActiveRow();
    if (pageChanges) {
        if (GetHorArrowScroll() != nullptr)
            GetHorArrowScroll()->SetPos(0);
        // Must come before LoadPageColumns and before m_marketInfo is overwritten: the save uses
        // the old group, the old page name and the columns still in the table. After the setting
        // dialog m_strCurPage is empty, so nothing is written over the pages just saved there.
        SaveColumnPage();
        // Tells LoadPageColumns that ReloadRows follows, so it need not reset the rows itself.
        m_bRowsFollow = reset != 0;
        LoadPageColumns(info, pageName);
        m_bRowsFollow = false;
    }
    if (*info != m_marketInfo) {
        // The name is a fixed array that may be filled to its last byte without a terminator,
        // hence the bounded length.
        const std::string block(info->blockName, strnlen(info->blockName, sizeof info->blockName));
        m_marketInfo = *info;
        m_strSelfGroup = block;
        m_strBlockName = block;
        m_codeParam = info->code;
        m_reportCode = info->code;
        // A page type of 0 leaves the previous type in force.
        if (info->pageType != 0)
            m_nPageType = info->pageType;
    }
    if (reset)
        ReloadRows(1);
    return true;
}

// Refills the left tabs for a column group, making the tab control on first use. Answers false
// when the host asked for no left tabs, and then m_pageTabs stays null, which the other methods
// test for.
bool CDrawQuoteReportSTARMarketEx::BuildPageTabs(const PageInfo* info)
{
    if (m_bNoTabLeft)
        return false;
    if (!m_pageTabs) {
        m_pageTabs = std::make_unique<CDiagramTab>();
        m_pageTabs->SetStyle(35);
        m_pageTabs->SetNotify(this);
    }
    m_pageTabs->RemoveAllTabItem();
    int count = 0;
    for (const std::string& name : PageNames(info != nullptr ? info : &m_marketInfo)) {
        if (name == "自选行情")
            continue;
        // Tabs are numbered without gaps although one page name is skipped. With three pages shown
        // they get 0, 1 and 2, and the setting tab after them gets 3.
        m_pageTabs->AddTabItem(name, count++);
    }
    if (count > 0)
        m_pageTabs->SetActiveItem(0);
    m_pageTabs->AddTabItem(settingCaption(), count);
    return true;
}

void CDrawQuoteReportSTARMarketEx::OpenPageSetting()
{
    ColumnSettingRunner runner = g_columnSetting.load();
    if (runner == nullptr)
        return;
    std::string chosen;
    HWND parent = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
    if (!runner(m_marketInfo.GetColGroup(), m_strCurPage, parent, chosen))
        return;
    // An empty page name makes ApplyPageInfo treat the call as a group change, so the columns are
    // read again even when the chosen page is the one that was on show.
    m_strCurPage.clear();
    BuildPageTabs(nullptr);
    if (m_pageTabs)
        m_pageTabs->ReCalTabItemSize();
    const PageInfo own = m_marketInfo;
    ApplyPageInfo(&own, chosen, 1);
}

void CDrawQuoteReportSTARMarketEx::OnPageChanged(const PageInfo* page)
{
    if (page == nullptr)
        return;
    IMxQuoteSys* system = quoteboard::Handles().system;
    // Done before the test for an unchanged page, so choosing the current tab again also ends the
    // zoom of the region.
    if (system != nullptr && system->GetQuoteReportStyle() == 1 && m_pRegionNode != nullptr)
        m_pRegionNode->ZoomRegion(this, 0);
    // The same market page with its columns loaded needs no work. An empty m_strCurPage means that
    // no named column page is loaded, so the page is applied even if the record is equal.
    if (*page == m_marketInfo && !m_strCurPage.empty())
        return;
    const PageInfo copy = *page; // the strip's record may change while the report loads
    ApplyPageInfo(&copy, std::string(), 1);
}

void CDrawQuoteReportSTARMarketEx::OnExtraCommand(int) {}

void CDrawQuoteReportSTARMarketEx::InvalidateStrip(RECT* rect, int erase) { InValidate(rect, erase, 1); }

HWND CDrawQuoteReportSTARMarketEx::GetOwnerWnd()
{
    return m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
}

void CDrawQuoteReportSTARMarketEx::OnLayoutChanged(RECT*) {}

void CDrawQuoteReportSTARMarketEx::OnTabChanged(CDiagramTabItem* now, CDiagramTabItem*)
{
    if (now == nullptr)
        return;
    const std::string caption = now->GetCaption();
    if (caption != settingCaption()) {
        // A click on the current page passes 0 as the last argument: the scroll position and rows
        // stay and only the selection is cleared.
        ApplyPage(&m_marketInfo, caption, caption != m_strCurPage);
    } else {
        OpenPageSetting();
        // The click made the setting tab active. Once the dialog is done, the tab of the column
        // page really on show becomes active again.
        if (m_pageTabs)
            m_pageTabs->SetActiveItem(m_strCurPage);
    }
    if (m_pageTabs) {
        const RECT area = m_pageTabs->GetRect();
        InValidate(&area, 0);
    }
}

void CDrawQuoteReportSTARMarketEx::OnTabMenu(int, int, int) {}

// Divides the rectangle into the strip at the bottom, the tabs at the left and the table in the
// rest. For 800 by 600 with a band of 30 and tabs 25 wide, the strip gets 0,570 to 800,600, the
// tabs 0,0 to 25,570 and the table 25,0 to 800,570.
BOOL CDrawQuoteReportSTARMarketEx::SetRect(RECT rect)
{
    if (empty(rect) || (!m_bNoTabLeft && !m_pageTabs))
        return 0;
    // The whole layout under the table mutex: the table task reads the rectangle the two
    // settings below write.
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    CDrawBase::SetRect(rect);
    const int band = CDrawQuoteTabCtrlEx::BackgroundHeight();
    // Too low for even the band: the strip takes the whole rectangle, while tabs and table get
    // empty ones. Draw and DrawPrint skip tabs with an empty rectangle.
    if (rect.bottom - rect.top < band) {
        if (m_strip)
            m_strip->SetStripRect(rect);
        if (m_pageTabs) {
            m_pageTabs->SetRect(RECT{0, 0, 0, 0});
            m_pageTabs->ReCalTabItemSize();
        }
        CDrawTableBase::SetRect(RECT{0, 0, 0, 0});
        return 1;
    }
    if (m_strip)
        m_strip->SetStripRect(RECT{rect.left, rect.bottom - band, rect.right, rect.bottom});
    RECT area{rect.left, rect.top, rect.right, rect.bottom - band};
    if (m_pageTabs) {
        const int size = m_pageTabs->GetRegionSize();
        if (area.right - area.left >= size) {
            m_pageTabs->SetRect(RECT{area.left, area.top, area.left + size, area.bottom});
            m_pageTabs->ReCalTabItemSize();
            area.left += size;
        }
    }
    CDrawTableBase::SetRect(area);
    return 1;
}

void CDrawQuoteReportSTARMarketEx::SectorListener::onSystemBlockChanged()
{
    // The strip's rectangle is written by the layout under the table mutex.
    RECT area{0, 0, 0, 0};
    IRegionNode* region = nullptr;
    {
        std::lock_guard<std::recursive_timed_mutex> table(m_report.m_tableMutex);
        m_report.m_sectorsChanged = true;
        if (m_report.m_strip)
            area = m_report.m_strip->GetStripRect();
        region = m_report.m_pRegionNode;
    }
    // The repaint is asked for after the table mutex is released, so no lock is held inside the
    // host. With an empty strip rectangle nothing is invalidated, but the flag stays set for the
    // next paint.
    if (region != nullptr && !empty(area))
        region->InvalidateRegion(&area, 1);
}

BOOL CDrawQuoteReportSTARMarketEx::Draw(HDC dc)
{
    // Before anything is painted: a changed current page switches the table too.
    if (m_sectorsChanged.exchange(false) && m_strip)
        m_strip->UpdateGroups();
    if (m_pageTabs && !empty(m_pageTabs->GetRect()))
        m_pageTabs->Draw(dc);
    if (m_strip)
        m_strip->Draw(dc);
    return CDrawMiniQuoteReport::Draw(dc);
}

BOOL CDrawQuoteReportSTARMarketEx::DrawOverlay(HDC dc)
{
    if (m_strip)
        m_strip->Tip().Draw(dc);
    return 1;
}

BOOL CDrawQuoteReportSTARMarketEx::DrawPrint(HDC dc)
{
    if (m_pageTabs && !empty(m_pageTabs->GetRect()))
        m_pageTabs->DrawPrint(dc);
    if (m_strip)
        m_strip->Print(dc);
    return CDrawMiniQuoteReport::DrawPrint(dc);
}

// Tab switches between the finance column page and the page shown before it. From page A the first
// press shows finance and LoadPageColumns remembers A; the second press returns to A. Without a
// remembered page the strip's page name is used. The key counts as handled even when there is no
// finance page.
BOOL CDrawQuoteReportSTARMarketEx::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    if (key != VK_TAB)
        return CDrawQuoteReportSelfBlock::OnKey(key, repeatCount, flags);
    IMxReportColProp* provider = quoteboard::Handles().columns;
    const std::string finance = provider != nullptr ? provider->GetFinanceGroupName() : std::string();
    if (finance.empty() || !PageExists(finance))
        return 1;
    std::string target = finance;
    if (finance == m_strCurPage) {
        target = m_strip && m_strip->CurrentPage() != nullptr ? m_strip->CurrentPage()->name : std::string();
        if (!m_strPrevPage.empty())
            target = m_strPrevPage;
    }
    // The column group does not change: ApplyPage shows the target column page.
    ApplyPage(&m_marketInfo, target, 1);
    return 1;
}

// Message 4114 carries a keyboard command id in data. Id 133 selects the page of 999001 and ranks
// it; id 131 selects the page of 999011 and leaves the order alone. Unknown ids are still reported
// as handled.
BOOL CDrawQuoteReportSTARMarketEx::OnDiagramMsg(UINT message, LPARAM data)
{
    if (message != 4114)
        return 0;
    int flag = 1;
    std::vector<common::CodeID> codes;
    if (IndexCodeById(int(data), flag, codes) != 1 || !m_strip)
        return 1;
    m_strip->SelectByCodes(codes.data(), 1);
    // The rise lists ("Ａ股涨幅" 133, "创业板涨幅" 132, "上Ａ涨幅" 135 to "中小板涨幅" 143) show
    // their market ranked by rise, highest first, as the tool bar's ranking entries do; the
    // quote lists (113 to 125, 131, 158) keep the page's order.
    if (IsRiseRankingCommand(int(data))) {
        // The table can sort only by a column it has, and the chosen page may lack column 25.
        EnsureColumn(25);
        if (SortByColumn(25, 1, true)) {
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            ResetRowTexts();
        }
    }
    return 1;
}

bool CDrawQuoteReportSTARMarketEx::IsRiseRankingCommand(int command)
{
    return command == 132 || command == 133 || (command >= 135 && command <= 143);
}

BOOL CDrawQuoteReportSTARMarketEx::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (m_strip) {
        const RECT strip = m_strip->GetStripRect();
        // Right and bottom edges lie outside the strip. A move inside it ends here, so the table
        // below does not react to it.
        if (point.x >= strip.left && point.x < strip.right && point.y >= strip.top && point.y < strip.bottom) {
            m_strip->HitTest(point);
            RECT area = strip;
            InValidate(&area, 0, 1);
            m_strip->Tip().MouseMove(flags, point);
            return 1;
        }
        if (m_strip->ClearHover()) {
            RECT area = strip;
            InValidate(&area, 0, 1);
        }
        // A tab's tip does not outlive the mouse leaving the strip.
        if (m_strip->Tip().CurrentItem() >= 0)
            m_strip->Tip().MouseMove(flags, point);
    }
    return CDrawQuoteReportSelfBlock::MouseMove(flags, point, message);
}

// The strip is asked first, then the left tabs; the table gets the click only when neither took
// it.
BOOL CDrawQuoteReportSTARMarketEx::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (m_strip && m_strip->OnMouseDown(point))
        return 1;
    if (m_pageTabs && m_pageTabs->OnLButtonDown(flags, point))
        return 1;
    return CDrawMiniQuoteReport::MouseDown(flags, point, message);
}

HMENU CDrawQuoteReportSTARMarketEx::BuildHeaderMenu()
{
    HMENU menu = CreatePopupMenu();
    // The id table is rebuilt with each menu, because the pages may have been changed by the
    // setting. For pages A and B it holds 4819 for A and 4820 for B, which RunHeaderCommand looks
    // up.
    m_pageMenuIds.clear();
    UINT id = kFirstPageMenuId;
    const auto names = PageNames(&m_marketInfo);
    for (const std::string& name : names) {
        AppendMenu(menu, MF_STRING | (name == m_strCurPage ? MF_CHECKED : 0), id, name.c_str());
        m_pageMenuIds[id++] = name;
    }
    if (!names.empty())
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ILexipack* language = quoteboard::Handles().language;
    std::string text = language != nullptr ? language->GetText(4803) : std::string();
    AppendMenu(menu, MF_STRING, kColumnSettingId, text.empty() ? "设置显示列" : text.c_str());
    return menu;
}

// A dismissed menu gives 0, which is neither the setting id nor a page id, so nothing happens.
void CDrawQuoteReportSTARMarketEx::RunHeaderCommand(UINT command)
{
    if (command == kColumnSettingId) {
        OpenPageSetting();
        return;
    }
    auto found = m_pageMenuIds.find(command);
    if (found != m_pageMenuIds.end() && !found->second.empty())
        ApplyPage(&m_marketInfo, found->second, found->second != m_strCurPage);
}

BOOL CDrawQuoteReportSTARMarketEx::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    // The base shows its own menu for data rows and empty space and returns early on the title
    // row. What follows acts only on the title row, and only when left tabs are in use.
    CDrawQuoteReportSelfBlock::RButtonDown(flags, point, host, message);
    const int cell = GetActiveCellID();
    if (cell < 0 || !IsCellRowFixed(cell) || m_bNoTabLeft)
        return 1;
    menuSkin(1);
    HMENU menu = BuildHeaderMenu();
    POINT screen = point;
    if (host != nullptr)
        ClientToScreen(host, &screen);
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_VERPOSANIMATION | TPM_RETURNCMD, screen.x,
                                             screen.y, 0, host, nullptr));
    DestroyMenu(menu);
    RunHeaderCommand(command);
    menuSkin(0);
    return 1;
}

void CDrawQuoteReportSTARMarketEx::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case kMsgBlockChange:
        if (m_strip)
            m_strip->SelectByBlockName(param != nullptr ? param->GetString("block_name", "") : std::string());
        return;
    // Only the first entry of the comma-separated list is used; a list without a comma is taken
    // whole.
    case kMsgMarketArray: {
        if (param == nullptr)
            return;
        const std::string markets = param->GetString("market_array", "");
        const std::string first = markets.substr(0, markets.find(','));
        if (first.empty())
            return;
        const int column = param->GetInt("sort_col_id", 0);
        const int ascending = param->GetInt("ascending", 0);
        if (column != 0) {
            EnsureColumn(column);
            // The direction is turned round for SortByColumn, where 1 puts the highest first:
            // "ascending" 0 or absent gives 1, other values give 0.
            if (SortByColumn(column, ascending == 0 ? 1 : 0, true)) {
                std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
                ResetRowTexts();
            }
        }
        common::CodeID code;
        if (m_strip && CodeIdFromString(first, code))
            m_strip->SelectByCode(code, false);
        return;
    }
    // Finds the tab entry by its id, ignoring case, and lets the strip select it. The sort by
    // column 25 below runs in each case, also after a logged error or when no entry matches.
    case kMsgToolCommand: {
        IQuoteReportConfig* config = quoteboard::Handles().reportConfig;
        if (param == nullptr || quoteboard::Handles().system == nullptr)
            MXLOG_ERROR(quoteboard::Logger(), "执行命令的参数有误  pParam=%p  pSysCfg=%p", (void*)param,
                        (void*)quoteboard::Handles().system);
        else if (config == nullptr)
            MXLOG_ERROR(quoteboard::Logger(), "无法获取报价表配置信息，配置错误");
        else if (m_strip) {
            const std::string id = param->GetString("id", "");
            IChangeTabItemInfo* chosen = nullptr;
            for (int i = 0; i < config->GetCount() && chosen == nullptr; ++i) {
                IChangeTabItemInfo* item = config->GetItem(i);
                if (item != nullptr && item->GetId() != nullptr && strcasecmp(item->GetId(), id.c_str()) == 0)
                    chosen = item;
            }
            if (chosen != nullptr) {
                const std::string value = chosen->GetValue() != nullptr ? chosen->GetValue() : "";
                // Type 1 holds the block name itself. Type 2 holds the name of the parameter that
                // carries it: a value of "block_name" reads param's "block_name". Type 0 holds
                // securities, one or several.
                if (chosen->GetType() == 1) {
                    m_strip->SelectByBlockName(value);
                } else if (chosen->GetType() == 2) {
                    m_strip->SelectByBlockName(param->GetString(value, ""));
                } else if (chosen->GetType() == 0) {
                    const int count = chosen->GetCodeCount();
                    if (count == 1)
                        m_strip->SelectByCode(chosen->GetCode(0), true);
                    else if (count > 1 && chosen->GetCodes() != nullptr)
                        m_strip->SelectByCodes(chosen->GetCodes(), count);
                }
            }
        }
        EnsureColumn(25);
        if (SortByColumn(25, 1, false)) {
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            ResetRowTexts();
        }
        return;
    }
    case kMsgRefreshLayout: {
        // The strip goes first because reading its pages again may switch the report; the rows are
        // then reloaded for the page that results.
        if (m_strip)
            m_strip->Reload();
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        ReloadRows(1);
        return;
    }
    default:
        CDrawQuoteReportSelfBlock::OnLayoutNotify(message, param);
        return;
    }
}

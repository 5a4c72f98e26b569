// The self-selected report: the single object, column pages, multi-selection, local columns,
// keys, the context menu and the watch-list commands.
#include "DrawQuoteReportSelfBlock.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "BlockDialogs.h"
#include "QuoteColumnSetting.h"
#include "chartbase/DrawTool.h"
#include "common/LinkageParam.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IGraphCfg.h"
#include "config/IQuoteSysCfg.h"
#include "config/IReportColCfg.h"
#include "config/IUserDataCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "host/IToolBar.h"
#include "journaler/MxLogger.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "tools/IDataToFileMng.h"
#include "tools/ISundry.h"
#include "util/CodeText.h"
#include "util/ImageListBitmap.h"
#include "util/ValueFormatter.h"

extern "C" {
// Null when no library in the program defines it; menuSkin checks that before the call.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace {

// Layout notifications handled in OnLayoutNotify, except 1020, which NotifyLayerCode sends out.
constexpr UINT kMsgBlockChange = 1002;
constexpr UINT kMsgSortByChange = 1013;
constexpr UINT kMsgSettingsChanged = 1015;
constexpr UINT kMsgChartFollows = 1020;
constexpr UINT kMsgFillCodes = 1021;
constexpr UINT kMsgSelfBlockChanged = 1024;
constexpr UINT kMsgRefreshLayout = 1027;
constexpr UINT kMsgFontScale = 1029;
// A "Page" parameter with this name is no column page: Create and UpdateParam open the column
// setting for it.
constexpr const char* kSettingPage = "设置";
// Used by LoadPageColumns when the provider has no columns for a page. The fixed ids 1, 3 and 4
// stand first, as the fixed count needs them at the left. Ids without a provider record are left
// out by InsertColumnById.
constexpr int kDefaultColumns[] = {1, 3, 4, 9, 25, 10, 17, 5, 6, 7, 8, 14, 15, 23, 11, 24, 10033, 26, 30, 31};

// Guards the creation and removal of the single report in Instance and DestroyInstance.
std::mutex g_instanceLock;
CDrawQuoteReportSelfBlock* g_instance = nullptr;
// Atomic because SetMarkTextEditor may exchange it while EditMarkText reads it; a null editor
// makes that method do nothing.
std::atomic<CDrawQuoteReportSelfBlock::MarkTextEditor> g_markEditor{&quoteboard::EditMarkTextWithDialog};

// Takes the fallback when there is no language pack or when the pack has no text for the id, so a
// menu entry does not end up blank.
std::string language(UINT id, const char* fallback)
{
    ILexipack* lexipack = quoteboard::Handles().language;
    if (lexipack != nullptr) {
        std::string text = lexipack->GetText(id);
        if (!text.empty())
            return text;
    }
    return fallback;
}

void menuSkin(BOOL on)
{
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(on);
}

// Ids of the columns that stay at the left while the others scroll. InsertColumnById raises the
// fixed column count for them.
bool fixedColumn(int id) { return (id >= 1 && id <= 4) || id == 29 || id == 33; }

// The mark key: the security text, at most 64 characters.
std::string markKey(const common::CodeID& code) { return CodeIdToString(code).substr(0, 64); }

IMainWnd* mainWindow()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager != nullptr ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

} // namespace

IDrawQuoteReportSelfBlock* IDrawQuoteReportSelfBlock::instance()
{
    return CDrawQuoteReportSelfBlock::Instance();
}

// The report is made on first use and shared by later callers. After DestroyInstance the next call
// makes a new one, so a pointer kept from before must not be used.
CDrawQuoteReportSelfBlock* CDrawQuoteReportSelfBlock::Instance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == nullptr)
        g_instance = new CDrawQuoteReportSelfBlock();
    return g_instance;
}

void CDrawQuoteReportSelfBlock::DestroyInstance()
{
    CDrawQuoteReportSelfBlock* gone;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        gone = g_instance;
        g_instance = nullptr;
    }
    // Deleted outside the lock: the mutex is not recursive, so a destructor path that reached
    // Instance would block on it. Deleting null is harmless when no report was made.
    delete gone;
}

void CDrawQuoteReportSelfBlock::SetMarkTextEditor(MarkTextEditor editor) { g_markEditor = editor; }

// Packs a security into one number for the selection map and the first-group set: the digits times
// 100, plus the market times 10, plus the kind. Code 600000 with market 1 and kind 2 gives
// 60000012.
int64_t CDrawQuoteReportSelfBlock::SecurityKey(const common::CodeID& code)
{
    return int64_t(std::atoi(code.code.c_str())) * 100 + int64_t(code.market) * 10 + code.kind;
}

CDrawQuoteReportSelfBlock::CDrawQuoteReportSelfBlock() : m_tip(std::make_unique<CMxDrawTip>(this))
{
    m_tip->SetSpecialExplanationTip(1);
    m_tip->AddData(0, RECT{0, 0, 0, 0}, CDrawTipDataArray(), 36, 8, "");
    ReadGraphSettings();
}

void CDrawQuoteReportSelfBlock::ReadGraphSettings()
{
    IMxGraph* graph = quoteboard::Handles().graph;
    if (graph == nullptr)
        return;
    // The current settings go in as start values and are replaced only when GetHighlight succeeds,
    // so a failed read leaves them as they were.
    int times = m_nHighlightTimes, span = m_nHighlightSpan;
    if (graph->GetHighlight(&times, &span)) {
        m_nHighlightTimes = times;
        m_nHighlightSpan = span;
    }
    m_strDblClickLayout = graph->GetDoubleClickLayout();
}

void CDrawQuoteReportSelfBlock::IDrawTipNotify_Invalidate(RECT rect)
{
    if (m_pRegionNode != nullptr)
        m_pRegionNode->InvalidateRegion(&rect, 1);
}

HWND CDrawQuoteReportSelfBlock::IDrawTipNotify_GetHandle()
{
    return m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
}

BOOL CDrawQuoteReportSelfBlock::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The tip gets the move first; the table sees it only when the tip did not take it.
    if (m_tip && m_tip->MouseMove(flags, point))
        return 1;
    return CDrawMiniQuoteReport::MouseMove(flags, point, message);
}

CDrawQuoteReportSelfBlock::~CDrawQuoteReportSelfBlock()
{
    ForgetWatchLists(); // no notice reaches the table while its parts go
    m_tip.reset();
    FreeMarkPictures();
    std::lock_guard<std::mutex> lock(m_selectionLock);
    m_activeRowKeys.clear();
}

BOOL CDrawQuoteReportSelfBlock::Release()
{
    // The holder releases the page's element; the report stays for the next page and for the
    // service's callers, without the page's region and without its subscription.
    if (this == g_instance) {
        // Only the shared report takes this branch, detached but alive. An object that is not the
        // shared one is really released by the call below.
        SetStyle(0);
        SetRegionNode(nullptr);
        return 0;
    }
    return CDrawMiniQuoteReport::Release();
}

BOOL CDrawQuoteReportSelfBlock::Create(IDrawBaseParam* param)
{
    const std::string page = param != nullptr ? param->GetString("Page", "") : std::string();
    // The shared report outlives its pages, so a later page calls Create on an object already
    // built. Only the wanted page is shown then; style, margin and formats are not set up a second
    // time.
    if (m_bCreated) {
        if (page != kSettingPage)
            ShowBlock(page);
        else
            OpenColumnSetting();
        return 1;
    }
    CDrawBaseParam none;
    if (!CDrawMiniQuoteReport::Create(param != nullptr ? param : &none))
        return 0;
    CDrawTableBase::SetStyle(577);
    SetTableMargin(RECT{0, 7, 0, 0});
    if (IToolBar* toolBar = quoteboard::Handles().toolBar)
        toolBar->SetButtonState("drawline", 0);
    if (param != nullptr) {
        if (param->GetInt("defaultSort", -1) >= 0)
            m_nSortDirection = param->GetInt("sortDirection", 0) != 0;
        // When the host passes its own column list in "colInfo", no column page is loaded over it.
        if (param->GetString("colInfo", "").empty())
            ShowBlock(page);
    } else {
        ShowBlock(page);
    }
    IMxQuoteSys* system = quoteboard::Handles().system;
    m_bQuickOrderSupport = system != nullptr && system->IsSellBuyQuickly() == 1;
    m_volumeFormat.LoadFromParam(param);
    m_bCreated = 1;
    return 1;
}

BOOL CDrawQuoteReportSelfBlock::UpdateParam(IDrawBaseParam* param)
{
    if (param != nullptr) {
        const std::string page = param->GetString("Page", "");
        if (page != kSettingPage)
            ShowBlock(page);
        else
            OpenColumnSetting();
    }
    {
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        ApplyCodeMarks();
    }
    m_volumeFormat.LoadFromParam(param);
    return CDrawMiniQuoteReport::UpdateParam(param);
}

// The last argument is true only for a different page, so showing the current page again keeps the
// scroll position and the rows.
int CDrawQuoteReportSelfBlock::ShowBlock(const std::string& pageName)
{
    return ApplyPage(&m_marketInfo, pageName, pageName != m_strCurPage) ? 1 : 0;
}

void CDrawQuoteReportSelfBlock::SetCurBlock(const std::string& groupName)
{
    if (groupName != m_strSelfGroup) {
        // Both names are set before ApplyPage, so the reload it starts already finds the new
        // group.
        m_strSelfGroup = groupName;
        m_marketInfo.SetBlockName(groupName);
        ApplyPage(&m_marketInfo, m_strCurPage, 1);
        InValidate(nullptr, 0);
        return;
    }
    ApplyPage(&m_marketInfo, m_strCurPage, 1);
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    ReloadRows(1);
}

std::vector<std::string> CDrawQuoteReportSelfBlock::PageNames(const PageInfo* info)
{
    // Stays empty without a column provider, so PageExists then answers false and LoadPageColumns
    // leaves the table as it is.
    std::vector<std::string> names;
    IMxReportColProp* provider = quoteboard::Handles().columns;
    if (provider != nullptr)
        provider->GetTableGroups((info != nullptr ? info : &m_marketInfo)->GetColGroup().c_str(), &names);
    return names;
}

bool CDrawQuoteReportSelfBlock::PageExists(const std::string& pageName, const PageInfo* info)
{
    for (const std::string& name : PageNames(info != nullptr ? info : &m_marketInfo))
        if (name == pageName)
            return true;
    return false;
}

// Shows a column page. The true answer means the request was carried through, not that the page
// was found: LoadPageColumns may have kept the old columns. The table mutex is recursive, so the
// methods called from here can lock it again.
bool CDrawQuoteReportSelfBlock::ApplyPage(const PageInfo* info, std::string pageName, int resetScroll)
{
    if (info == nullptr)
        return false;
    const bool ownKey = info->GetColGroup() == m_marketInfo.GetColGroup();
    // An empty name means the page on show when the column group is the same, and otherwise the
    // first page of the group.
    if (pageName.empty()) {
        if (ownKey && !m_strCurPage.empty()) {
            pageName = m_strCurPage;
        } else {
            const auto names = PageNames(info);
            if (!names.empty())
                pageName = names.front();
        }
    }
    const bool changes = !ownKey || pageName != m_strCurPage;
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    if (resetScroll && GetVerScroll() != nullptr)
        GetVerScroll()->SetPos(0);
    // Runs even when neither page nor rows change, so each call that gets this far clears the
    // selection.
    RemoveAllActiveRow();
    if (changes) {
        if (GetHorArrowScroll() != nullptr)
            GetHorArrowScroll()->SetPos(0);
        // Set only around the load: true means ReloadRows below supplies the rows with new cells,
        // so LoadPageColumns can skip its own reset.
        m_bRowsFollow = resetScroll != 0;
        LoadPageColumns(info, pageName);
        m_bRowsFollow = false;
    }
    if (resetScroll)
        ReloadRows(1);
    return true;
}

int CDrawQuoteReportSelfBlock::LoadPageColumns(const PageInfo* info, const std::string& pageName)
{
    // An unknown page is refused before anything is removed, so the table keeps its present
    // columns and m_strCurPage its name.
    if (info == nullptr || !PageExists(pageName, info))
        return 0;
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    if (GetColCount() > 0)
        RemoveCol(0, GetColCount());
    // InsertColumnById counts the fixed columns up again and skips ids already in the map. Both
    // must therefore start from nothing.
    SetFixColCount(0);
    {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        m_columnMap.clear();
    }
    std::vector<unsigned>* pairs = nullptr;
    IMxReportColProp* provider = quoteboard::Handles().columns;
    const int count = provider != nullptr ? provider->GetDispColumns(info->GetColGroup(), pageName, &pairs) : -1;
    if (count > 0 && pairs != nullptr && !pairs->empty()) {
        const std::vector<unsigned> copy = *pairs; // the provider's array may change meanwhile
        // The array holds id and width in turn: 3, 60, 25, 0 means column 3 at width 60 and column
        // 25 at its own default width. A leftover id at the end without a width is ignored.
        for (size_t i = 0; i + 1 < copy.size(); i += 2)
            InsertColumnById(int(copy[i]), int(copy[i + 1]));
        // The remembered page is where the Tab key returns to from the finance page.
        m_strPrevPage = m_strCurPage;
        m_strCurPage = pageName;
    } else {
        // With the default columns no page name is current. SaveColumnPage then has no name to
        // write them under, and the next ApplyPage loads its page whatever its name.
        for (int id : kDefaultColumns)
            InsertColumnById(id, 0);
        m_strPrevPage.clear();
        m_strCurPage.clear();
    }
    // The rows get the cells of the new columns (by the reload that follows, when one does).
    if (!m_bRowsFollow)
        ResetRows();
    CalCulateSize();
    // Cleared last, so columns that merely were loaded do not count as changed by the user.
    m_bColumnsChanged = 0;
    return 1;
}

// Appends one column at the right end. Answers 0 for an id the provider does not know and for one
// already in the table. A width of 0 takes the width of the column's record.
int CDrawQuoteReportSelfBlock::InsertColumnById(int id, int width)
{
    IMxReportColProp* provider = quoteboard::Handles().columns;
    TableColProperty* record = provider != nullptr ? provider->GetColumnProperty(id) : nullptr;
    if (record == nullptr || ColumnPosition(id) >= 0)
        return 0;
    const std::string caption = id == 33 ? std::string() : std::string(record->name, strnlen(record->name, sizeof record->name));
    // The order of the tests matters: 3, 4 and 33 are fixed columns too but get alignment 1. The
    // remaining fixed ids get 2 and the others 4.
    const DWORD alignment = id == 3 || id == 4 || id == 33 ? 1 : fixedColumn(id) ? 2 : 4;
    const int position = GetColCount();
    {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        m_columnMap[id] = position;
    }
    // The title is a cell of the first row, so an empty table needs one row before a column goes
    // in.
    if (GetRowCount() < 1)
        SetRowCount(1);
    InsertCol(position, 1, 1, caption, 2, 10, alignment, DWORD(record->cellMask));
    const double scale = IsEnableFontScale() ? m_dFontScale : 1.0;
    int shown = int((width != 0 ? width : record->width) * scale);
    // Widths grow with the font, less a fixed amount at the two large scales. A width of 80
    // becomes 120 - 15 = 105 at 1.5 and 160 - 40 = 120 at 2.0; at 1.25 it is simply 100.
    if (scale == 1.5)
        shown -= 15;
    else if (scale == 2.0)
        shown -= 40;
    ColInfoStruct info;
    info.nID = id;
    info.nWidth = shown;
    SetColInfo(position, &info);
    // The table knows only how many columns at the left are fixed, not which ones. A page must
    // therefore list its fixed ids before the others.
    if (fixedColumn(id))
        SetFixColCount(GetFixColCount() + 1);
    return 1;
}

void CDrawQuoteReportSelfBlock::SaveColumnPage()
{
    // Without a change by the user, or without a page name, there is nothing to store. ReSize and
    // MoveCol set the mark.
    if (!m_bColumnsChanged || m_strCurPage.empty())
        return;
    IMxReportColProp* provider = quoteboard::Handles().columns;
    if (provider == nullptr)
        return;
    std::vector<unsigned> pairs;
    for (int c = 0; c < GetColCount(); ++c) {
        ColInfoStruct* info = GetColInfo(c);
        if (info == nullptr || ColumnPosition(info->nID) < 0)
            continue;
        // Id and width go out in the order shown, the same layout LoadPageColumns reads back, so
        // one record keeps both the order and the widths.
        pairs.push_back(unsigned(info->nID));
        pairs.push_back(unsigned(info->nWidth));
    }
    provider->SetDispColumns(m_marketInfo.GetColGroup(), m_strCurPage, &pairs);
    m_bColumnsChanged = 0;
}

void CDrawQuoteReportSelfBlock::RefreshGroup()
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // The group name is checked before the rows are built from it.
    ValidateSelfBlockName();
    ReloadRows(1);
}

// Fills one column for the data rows from what the program holds itself: code properties, marks,
// finance data and sample records. Columns outside these sources get a dash or another
// placeholder, except the quick-order columns, whose texts are left alone. A column not in the
// table is ignored.
int CDrawQuoteReportSelfBlock::FillLocalColumn(int id)
{
    const int position = ColumnPosition(id);
    if (position < 0)
        return 0;
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    ISelfBlockManager* lists = quoteboard::WatchLists();
    // Bit 0x40 is set on code and name cells only while the group shown is an existing watch list,
    // and is taken away otherwise.
    const bool draggable = lists->isGroupExist(m_strSelfGroup);
    // Gathered once before the row loop and only for the name column, where members of the first
    // group get colour 7 and other securities colour 6.
    std::set<int64_t> firstGroup;
    if (id == 4) {
        std::vector<std::string> groups;
        lists->getGroupList(groups);
        std::vector<common::CodeID> codes;
        if (!groups.empty() && lists->getGroupStocks(groups.front(), codes).success)
            for (const auto& code : codes)
                firstGroup.insert(SecurityKey(code));
    }
    const bool finance = id >= 40000 && id <= 59999;
    const bool sample = id >= 20009 && id <= 20016;
    // Only these columns read the code property, so the rest save one lookup per row.
    const bool needsProperty = id == 4 || id == 5 || id == 16 || id == 10022 || id == 10023;
    IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
    const int rows = GetRowCount();
    const int64_t scale = 100000;
    for (int row = m_nFirstDataRow; row < rows; ++row) {
        common::CodeID code;
        if (!GetRowCodeID(row, code))
            continue;
        // Cells are numbered down the columns: rows times column plus row. With 50 rows, column 3
        // and row 7 this is 157. A change of the row count therefore moves the numbers, and an
        // index must not be kept across a reload.
        const int index = rows * position + row;
        common::PtrCodeProperty property;
        if (needsProperty)
            quoteboard::Properties()->getCodeProperty(code, property);
        // Without a property, or with a divisor below 1, 1000 is used, so the division in the
        // price helper cannot meet zero.
        const int64_t unit = property && property->priceScale >= 1 ? int64_t(property->priceScale) : 1000;
        const short decimals = short(property ? property->priceDecimals : 2);
        char text[kValueTextSize] = {};
        // A price of the code property: text with its divisor and decimals, value scaled.
        auto price = [&](double stored, WORD colour) {
            FormatValueText(stored, 0, unit, decimals, text, 0);
            SetCellText(index, 0, text, colour, 2, 0, 0, 0);
            // Brings prices with different divisors to one common scale. A stored 12340 with
            // divisor 1000 is 12.34 and gives 1234000, as does a stored 1234 with divisor 100.
            SetItemExtent(index, 0, int64_t(stored * double(scale) / double(unit)));
        };
        switch (id) {
        case 1:
            SetCellText(index, 0, std::to_string(row).c_str(), 2, 2, 0, 0, 0);
            break;
        case 3:
            SetCellText(index, 0, code.code.c_str(), 5, 8, 0, 0, 0);
            SetCellType(index, draggable ? 0x40 : 0, draggable ? 0 : 0x40);
            break;
        case 4: {
            SetCellText(index, 0, property ? property->shortName.c_str() : "-",
                        firstGroup.count(SecurityKey(code)) ? 7 : 6, 9, 0x10000, 0, 0);
            const MxCodeMark* mark = marks != nullptr ? marks->FindMark(markKey(code)) : nullptr;
            // The number kept with the name cell is the mark's type: 1 to 10 for a picture, -1 for
            // a text mark made by EditMarkText, 0 for none. GetTipText relies on it being non-zero
            // for a marked security.
            SetItemExtent(index, 0, mark != nullptr ? mark->type : 0);
            SetCellType(index, mark != nullptr ? 0x100 : 0, mark != nullptr ? 0 : 0x100);
            SetCellType(index, draggable ? 0x40 : 0, draggable ? 0 : 0x40);
            break;
        }
        case 5:
            price(property ? property->preClose : 0, 9);
            break;
        case 10022:
            price(property ? property->limitUpPrice : 0, 8);
            break;
        case 10023:
            price(property ? property->limitDownPrice : 0, 10);
            break;
        case 16: {
            // A missing or non-positive lot size is shown as 100.
            const int lot = property && property->lotSize > 0 ? property->lotSize : 100;
            SetCellText(index, 0, std::to_string(lot).c_str(), 9, 2, 0, 0, 0);
            SetItemExtent(index, 0, lot);
            break;
        }
        case 9:
        case 14:
        case 15:
        case 60008:
            // Clears only the flag bit 0x8, as ClearQuickOrderMarks does for the same four
            // columns; text and value stay.
            SetItemType(index, 0, 0, 0x8);
            break;
        case 26001:
            SetCellText(index, 0, " -", 7, 0, 0, 0, 0);
            break;
        case 26002:
        case 26011:
        case 26012:
        case 26013:
        case 26014:
        case 26015:
            SetCellText(index, 0, " -", 2, 0, 0, 0, 0);
            SetItemExtent(index, 0, 0);
            break;
        case 26003:
            // Zero with three decimals (the formatter would print a zero as a bare " 0").
            SetCellText(index, 0, " 0.000", 2, 2, 0, 0, 0);
            SetItemExtent(index, 0, 0);
            break;
        case 26004:
            SetCellText(index, 0, " -", 5, 0, 0, 0, 0);
            break;
        case 26005:
            SetCellText(index, 0, "", 9, 0, 0, 0, 0);
            SetItemExtent(index, 0, 0);
            break;
        default:
            if (sample) {
                const common::ZSBXItem* item = nullptr;
                // A sample belongs to the row only if kind, market and code all agree, since a
                // code alone can occur in more than one market.
                for (const SampleRecord& record : m_zsbxItems)
                    if (record.code.kind == code.kind && record.code.market == code.market && record.code.code == code.code) {
                        item = &record.item;
                        break;
                    }
                char value[256] = {};
                const double figure = CMxCalculate::GetTextByID(id, item, value);
                SetCellText(index, 0, value, 0, 0, 0, 0, 0);
                SetItemExtent(index, 0, int64_t(figure * double(scale)));
            } else if (finance) {
                common::PtrFinanceData data;
                char value[256] = {};
                double figure = 0;
                // A failed or empty answer leaves the text empty and the figure 0, so the cell
                // shows a dash with value 0.
                if (quoteboard::Properties()->getStockFinanceData(code, data).success && data) {
                    CMxCalculate::GetTextByID(id, data.get(), value);
                    figure = CMxCalculate::GetDataByID(id, data.get());
                }
                SetCellText(index, 0, value[0] != 0 ? value : " -", 15, 0, 0, 0, 0);
                SetItemExtent(index, 0, int64_t(figure * double(scale)));
            } else {
                SetCellText(index, 0, " -", 9, 2, 0, 0, 0);
                SetItemExtent(index, 0, 0);
            }
            break;
        }
    }
    return 0;
}

// Makes sure a column can be sorted by and seen. A missing one goes in directly behind the fixed
// columns, where it is the first that scrolls. An id unknown to the provider changes nothing.
void CDrawQuoteReportSelfBlock::EnsureColumn(int id)
{
    if (ColumnPosition(id) < 0) {
        IMxReportColProp* provider = quoteboard::Handles().columns;
        TableColProperty* record = provider != nullptr ? provider->GetColumnProperty(id) : nullptr;
        if (record == nullptr)
            return;
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        const int at = GetFixColCount();
        InsertCol(at, 1, 1, record->name, 2, 10, 4, DWORD(record->cellMask));
        ColInfoStruct info;
        info.nID = id;
        info.nWidth = record->width;
        SetColInfo(at, &info);
        // Taken after the table mutex, the same order as in LoadPageColumns. The map is built
        // afresh because an insertion in the middle moves each column behind it by one.
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        m_columnMap.clear();
        for (int c = 0; c < GetColCount(); ++c)
            if (ColInfoStruct* column = GetColInfo(c))
                m_columnMap[column->nID] = c;
    }
    FillLocalColumn(id);
    ColEnsureVisible(ColumnPosition(id));
}

int CDrawQuoteReportSelfBlock::GetSelectedCodes(std::vector<common::CodeID>& out)
{
    std::vector<int> rows;
    {
        // Released again before the table mutex is taken. ApplyPage clears the selection with the
        // table mutex held, so taking the two here in the opposite order, nested, could lock two
        // threads against each other.
        std::lock_guard<std::mutex> lock(m_selectionLock);
        for (const auto& [key, row] : m_activeRowKeys)
            rows.push_back(row);
    }
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // A row the table highlighted itself (the page's select-code notice, a moved row) is
    // selected too, though no key was kept for it.
    for (UINT row : m_arActiveRow)
        if (std::find(rows.begin(), rows.end(), int(row)) == rows.end())
            rows.push_back(int(row));
    for (int row : rows) {
        common::CodeID code;
        // Rows that carry no security are left out, so the count can be smaller than the number of
        // highlighted rows. Codes are appended to whatever out already holds.
        if (GetRowCodeID(row, code))
            out.push_back(code);
    }
    return int(out.size());
}

int CDrawQuoteReportSelfBlock::SetActiveRow(int row)
{
    common::CodeID code;
    // A row without a security is still highlighted by the base but gets no key.
    if (GetRowCodeID(row, code)) {
        std::lock_guard<std::mutex> lock(m_selectionLock);
        m_activeRowKeys.emplace(SecurityKey(code), row);
    }
    return CDrawMiniQuoteReport::SetActiveRow(row);
}

void CDrawQuoteReportSelfBlock::ForgetActiveRow(int row)
{
    common::CodeID code;
    if (!GetRowCodeID(row, code))
        return;
    std::lock_guard<std::mutex> lock(m_selectionLock);
    auto found = m_activeRowKeys.find(SecurityKey(code));
    if (found != m_activeRowKeys.end())
        m_activeRowKeys.erase(found);
    // When the current security itself is deselected, another selected one takes its place,
    // searched from the highest key down. If none is left, the current security stays as it was.
    if (code == m_currentCode)
        for (auto it = m_activeRowKeys.rbegin(); it != m_activeRowKeys.rend(); ++it) {
            common::CodeID other;
            if (GetRowCodeID(it->second, other)) {
                m_currentCode = other;
                break;
            }
        }
}

int CDrawQuoteReportSelfBlock::RemoveActiveRow(int row)
{
    const int done = CDrawMiniQuoteReport::RemoveActiveRow(row);
    // The key goes only when the table really dropped the row, so the two records of the selection
    // stay in step.
    if (done)
        ForgetActiveRow(row);
    return done;
}

int CDrawQuoteReportSelfBlock::RemoveAllActiveRow()
{
    const int done = CDrawTableBase::RemoveAllActiveRow();
    std::lock_guard<std::mutex> lock(m_selectionLock);
    m_activeRowKeys.clear();
    return done;
}

void CDrawQuoteReportSelfBlock::ReSize(int screenColumn, int delta)
{
    CDrawMiniQuoteReport::ReSize(screenColumn, delta);
    // Lets SaveColumnPage store the new width.
    m_bColumnsChanged = 1;
}

int CDrawQuoteReportSelfBlock::MoveCol(int from, int to)
{
    const int done = CDrawMiniQuoteReport::MoveCol(from, to);
    if (done) {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        // A move shifts the columns between the two places as well, so the whole map is built
        // again rather than two entries exchanged.
        m_columnMap.clear();
        for (int c = 0; c < GetColCount(); ++c)
            if (ColInfoStruct* column = GetColInfo(c))
                m_columnMap[column->nID] = c;
        m_bColumnsChanged = 1;
    }
    return done;
}

std::string CDrawQuoteReportSelfBlock::GetTipText(int index, int item)
{
    const int column = GetColumn(index);
    ColInfoStruct* info = GetColInfo(column);
    // Only a name cell with a mark can have a tip. The number in the cell is tested first, which
    // spares unmarked cells the search in the marks.
    if (info == nullptr || info->nID != 4 || GetItemExtent(index, item) == 0)
        return {};
    common::CodeID code;
    IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
    if (marks == nullptr || !GetRowCodeID(GetRow(index), code))
        return {};
    const MxCodeMark* mark = marks->FindMark(markKey(code));
    return mark != nullptr ? mark->text : std::string();
}

BOOL CDrawQuoteReportSelfBlock::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    int kind = 0;
    POINT corner{0, 0};
    const int cell = GetCellID(point, kind, corner);
    ColInfoStruct* info = cell >= 0 ? GetColInfo(GetColumn(cell)) : nullptr;
    // Title cells, empty space and the watch-alert column 10039, which holds a button, keep the
    // base's double click and open no layout.
    if (cell < 0 || IsCellRowFixed(cell) || info == nullptr || info->nID == 10039)
        return CDrawMiniQuoteReport::MouseDBDown(flags, point, message);
    common::CodeID code;
    if (GetRowCodeID(GetRow(cell), code))
        m_currentCode = code;
    OpenLayoutOfCode(m_currentCode);
    return 1;
}

// The top bit of the key state tells that the key is down now; the lowest bit is only its toggle
// state.
bool CDrawQuoteReportSelfBlock::IsAltPressed() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

BOOL CDrawQuoteReportSelfBlock::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    std::vector<common::CodeID> selected;
    GetSelectedCodes(selected);
    const bool ctrl = IsCtrlPressed();
    const bool alt = IsAltPressed();
    switch (key) {
    case VK_TAB: {
        IMxReportColProp* provider = quoteboard::Handles().columns;
        const std::string finance = provider != nullptr ? provider->GetFinanceGroupName() : std::string();
        if (finance.empty() || !PageExists(finance))
            return 1;
        // On the finance page with a remembered page, Tab goes back there; otherwise it goes to
        // finance.
        const std::string target = finance == m_strCurPage && !m_strPrevPage.empty() ? m_strPrevPage : finance;
        ApplyPage(&m_marketInfo, target, 1);
        return 1;
    }
    // The scroll bar moves with the rows (as for the page keys): the next layout takes the rows
    // to the bar's position.
    case VK_END: {
        const int range = GetScrollRange(1);
        IScrollNotify_SetPosition(range, 1, 1);
        if (GetVerScroll() != nullptr)
            GetVerScroll()->SetPos(GetMove().y);
        RemoveAllActiveRow();
        // Selects the last row visible after the jump, limited to the last row of the table. With
        // 100 rows, 20 of them shown and a scroll range of 80 this is row 99.
        SetActiveRow(std::min(GetRowCount() - 1, range + GetShowRowCount() - 1));
        InValidate(nullptr, 0);
        return 1;
    }
    case VK_HOME:
        IScrollNotify_SetPosition(0, 1, 1);
        if (GetVerScroll() != nullptr)
            GetVerScroll()->SetPos(0);
        RemoveAllActiveRow();
        SetActiveRow(GetFixRowCount());
        InValidate(nullptr, 0);
        return 1;
    case VK_DELETE:
    case VK_DECIMAL:
        // Ctrl+Delete takes away the marks and leaves the watch list alone. Without Ctrl the
        // selected securities leave the group, provided the group shown is a watch list; otherwise
        // the base gets the key.
        if (ctrl) {
            for (const auto& code : selected)
                RemoveCodeMark(code);
            return 1;
        }
        if (quoteboard::WatchLists()->isGroupExist(m_strSelfGroup)) {
            RemoveFromGroup(selected);
            return 1;
        }
        return CDrawMiniQuoteReport::OnKey(key, repeatCount, flags);
    default:
        break;
    }
    if (ctrl && key >= '0' && key <= '9') {
        // Ctrl+1 to Ctrl+9 set types 1 to 9 and Ctrl+0 sets type 10. Adding 4808 gives the same
        // commands, 4809 to 4818, as the mark menu.
        const int type = key == '0' ? 10 : int(key - '0');
        for (const auto& code : selected)
            SetCodeMark(4808 + type, code);
        return 1;
    }
    if (ctrl && key == 'R') {
        RunMenuCommand(4863);
        return 1;
    }
    if (ctrl && key == 'S') {
        EditMarkText(selected);
        return 1;
    }
    if (alt && key == 'Z') {
        AddToGroup(selected, nullptr);
        return 1;
    }
    if (key == VK_F6) {
        // With flags equal to 1 the key counts as handled but no linkage is sent.
        if (flags == 1)
            return 1;
        if (IMainWnd* main = mainWindow()) {
            CLinkageParam record;
            record.AddParam("diagram_layout_name", "Self");
            // Message 1002 is the block change that OnLayoutNotify handles by taking "block_name"
            // as the new group.
            record.AddParam("diagram_msg_id", "1002");
            record.AddParam("block_name", "自选股");
            record.AddParam("default_sort_flag", "FALSE");
            main->SendLinkage(10003, &record, 0, 1);
        }
        return 1;
    }
    return CDrawMiniQuoteReport::OnKey(key, repeatCount, flags);
}

bool CDrawQuoteReportSelfBlock::RowOfCode(const common::CodeID& code, int& row)
{
    return FindRowOfCode(code, row);
}

void CDrawQuoteReportSelfBlock::SetCodeMark(int command, const common::CodeID& code)
{
    IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
    if (marks == nullptr)
        return;
    MxCodeMark mark;
    // Command 4811, for example, gives type 3.
    mark.type = command - 4808;
    CopyGbkText(mark.code, sizeof mark.code, markKey(code));
    if (!marks->SetMark(mark))
        return;
    const int position = ColumnPosition(4);
    int row = -1;
    // The mark is stored by now. A security or name column not in the table just has no cell to
    // refresh.
    if (position < 0 || !RowOfCode(code, row))
        return;
    const int index = GetRowCount() * position + row;
    SetItemExtent(index, 0, mark.type);
    // Only the one cell is repainted, and only when the table can give its rectangle.
    RECT rect;
    if (GetCellRect(index, rect))
        InValidate(&rect, 0);
}

void CDrawQuoteReportSelfBlock::RemoveCodeMark(const common::CodeID& code)
{
    IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
    if (marks == nullptr || !marks->RemoveMark(markKey(code)))
        return;
    const int position = ColumnPosition(4);
    int row = -1;
    if (position < 0 || !RowOfCode(code, row))
        return;
    const int index = GetRowCount() * position + row;
    // Value and flag bit are both cleared, so the cell matches what FillLocalColumn writes for an
    // unmarked security and GetTipText finds nothing to show.
    SetItemExtent(index, 0, 0);
    SetCellType(index, 0, 0x100);
    RECT rect;
    if (GetCellRect(index, rect))
        InValidate(&rect, 0);
}

// One text is asked for and given to all the codes. The editor starts with the text of the last
// code's mark. An empty answer removes the marks of all the codes instead of storing empty ones.
void CDrawQuoteReportSelfBlock::EditMarkText(const std::vector<common::CodeID>& codes)
{
    IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
    MarkTextEditor editor = g_markEditor.load();
    if (codes.empty() || marks == nullptr || editor == nullptr)
        return;
    const MxCodeMark* last = marks->FindMark(markKey(codes.back()));
    const std::string initial = last != nullptr ? last->text : std::string();
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    const std::string text = editor(initial, cursor);
    const int position = ColumnPosition(4);
    for (const auto& code : codes) {
        int row = -1;
        const bool shown = position >= 0 && RowOfCode(code, row);
        const int index = shown ? GetRowCount() * position + row : -1;
        if (text.empty()) {
            marks->RemoveMark(markKey(code));
            if (shown) {
                SetCellType(index, 0, 0x100);
                SetItemExtent(index, 0, 0);
            }
            continue;
        }
        MxCodeMark mark;
        // A text mark made here has no picture number. The -1 still differs from 0, so the cell
        // counts as marked and its tip appears.
        mark.type = -1;
        CopyGbkText(mark.code, sizeof mark.code, markKey(code));
        mark.text = text;
        if (marks->SetMark(mark) && shown) {
            SetCellType(index, 0x100, 0);
            SetItemExtent(index, 0, -1);
        }
    }
    InValidate(nullptr, 0);
}

void CDrawQuoteReportSelfBlock::AddToGroup(const std::vector<common::CodeID>& codes, HWND parent)
{
    ISundry* tools = quoteboard::Handles().tools;
    if (codes.empty() || tools == nullptr)
        return;
    // Holds the properties while the raw pointers collected beside it are in use by the call
    // below. Securities without a property are left out.
    std::vector<common::PtrCodeProperty> held;
    std::vector<common::CodeProperty*> properties;
    for (const auto& code : codes) {
        common::PtrCodeProperty property;
        if (quoteboard::Properties()->getCodeProperty(code, property).success && property) {
            held.push_back(property);
            properties.push_back(property.get());
        }
    }
    tools->BatchAddSelfBlock(properties, CWnd::FromHandle(parent));
}

void CDrawQuoteReportSelfBlock::RemoveFromGroup(const std::vector<common::CodeID>& codes)
{
    if (codes.empty())
        return;
    quoteboard::WatchLists()->deleteStockFromGroup(m_strSelfGroup, codes);
    // The notice goes to the other parts showing the list; this report reloads its own rows right
    // after.
    NotifySelfBlockReordered();
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    ReloadRows(1);
}

void CDrawQuoteReportSelfBlock::MoveToGroup(const std::string& target, std::list<common::CodeID>& codes)
{
    quoteboard::WatchLists()->switchCodeGroup(m_strSelfGroup, target, codes);
    // The caller's list is emptied after the move, so it must not be expected to hold the codes
    // afterwards.
    codes.clear();
}

void CDrawQuoteReportSelfBlock::OpenBulkOperation()
{
    std::vector<common::CodeID> codes;
    // The dialog works on the whole group, not on the rows selected in the table.
    quoteboard::WatchLists()->getGroupStocks(m_strSelfGroup, codes);
    CBulkOperationDlg dialog(this, m_strSelfGroup, codes);
    dialog.m_markImages = MarkImages();
    dialog.m_bDeleteEnabled = 1;
    dialog.DoModal();
}

void CDrawQuoteReportSelfBlock::OpenColumnSetting()
{
    std::string chosen;
    HWND parent = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
    if (!quoteboard::RunColumnSetting(m_marketInfo.GetColGroup(), m_strCurPage, parent, chosen))
        return;
    // Makes ApplyPage see a change even if the chosen page is the one that was shown, so columns
    // edited in the dialog are read again. When the dialog names no page, the empty name leads to
    // the group's first page.
    m_strCurPage.clear();
    ApplyPage(&m_marketInfo, chosen, 1);
}

void CDrawQuoteReportSelfBlock::OpenNamedLayout(const std::string& layout, const common::CodeID& code)
{
    common::PtrCodeProperty property;
    // A security without a property opens nothing, and the current one stays.
    if (!quoteboard::Properties()->getCodeProperty(code, property).success || !property)
        return;
    SetCodeProperty(*property);
    if (m_pRegionNode == nullptr)
        return;
    // The page receives the security and its code list before the layout change is posted, so both
    // are in place when the other layout is asked for.
    m_pRegionNode->SelectCode(code, 0);
    SetPageCodeList();
    CDrawBaseParam param;
    param.SetString("diagram_layout_name", layout);
    param.SetString("diagram_msg_id", "1004");
    param.SetCode(code);
    param.SetString("diagram_no_req_stocklist", "1");
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 0);
}

void CDrawQuoteReportSelfBlock::OpenLayoutOfCode(const common::CodeID& code)
{
    // The layout comes from the graph settings; when none is set, the built-in choice of chart is
    // used.
    if (!m_strDblClickLayout.empty())
        OpenNamedLayout(m_strDblClickLayout, code);
    else
        GotoKLineOrFenShi(code);
}

void CDrawQuoteReportSelfBlock::FreeMarkPictures()
{
    // A menu does not own the bitmaps set on its entries, so they are kept in this list and
    // deleted here. This must not happen while a menu still shows them.
    for (HBITMAP picture : m_markPictures)
        DeleteObject(picture);
    m_markPictures.clear();
}

// Outside the rows (full false) only the export is offered. The caller destroys the menu; the
// pictures stay in m_markPictures until FreeMarkPictures, which also runs here first to drop those
// of an earlier menu.
HMENU CDrawQuoteReportSelfBlock::BuildContextMenu(bool full)
{
    FreeMarkPictures();
    HMENU menu = CreatePopupMenu();
    if (!full) {
        AppendMenu(menu, MF_STRING, 4850, language(4850, "导出文件").c_str());
        return menu;
    }
    std::vector<common::CodeID> selected;
    GetSelectedCodes(selected);
    // Entries that open a view of a single security are greyed when several are selected.
    const UINT several = selected.size() > 1 ? MF_GRAYED : 0;
    IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
    bool anyMark = false;
    for (const auto& code : selected)
        anyMark = anyMark || (marks != nullptr && marks->FindMark(markKey(code)) != nullptr);
    AppendMenu(menu, MF_STRING | several, 4843, language(4843, "分时走势").c_str());
    AppendMenu(menu, MF_STRING | several, 4844, language(4844, "技术分析").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | several, 4845, language(4845, "基本资料").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    HMENU markMenu = CreatePopupMenu();
    AppendMenu(markMenu, MF_STRING, 4806, (language(4806, "标记文字") + "\tCTRL+S").c_str());
    const std::string kind = language(4808, "标记类型");
    for (int n = 1; n <= 10; ++n) {
        char text[128];
        // The remainder turns type 10 into CTRL+0, as OnKey reads it; the other types show their
        // own digit.
        std::snprintf(text, sizeof text, "%s-%d\tCTRL+%d", kind.c_str(), n, n % 10);
        AppendMenu(markMenu, MF_STRING, UINT(4808 + n), text);
        // Mark type n shows mark n's picture (image n - 1), checked or not.
        if (HBITMAP picture = ImageListToBitmap(MarkImages(), n - 1)) {
            // The text entry has position 0, so type n stands exactly at position n. Another entry
            // put before the types would shift the pictures.
            SetMenuItemBitmaps(markMenu, UINT(n), MF_BYPOSITION, picture, picture);
            m_markPictures.push_back(picture);
        }
    }
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(markMenu), language(4861, "标记当前代码").c_str());
    AppendMenu(menu, MF_STRING | (anyMark ? 0 : MF_GRAYED), 4807,
               (language(4807, "取消标记") + "\tCTRL+DEL").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 4838, language(4838, "批量操作").c_str());
    AppendMenu(menu, MF_STRING | several, 4863, language(4863, "所属板块\tCtrl+R").c_str());
    // Looks at the current security and the default group, not at the group shown or the whole
    // selection, to offer either removal or adding.
    if (quoteboard::WatchLists()->isStockInGroup(m_currentCode, "默认分组"))
        AppendMenu(menu, MF_STRING, 4842, language(4842, "删除自选\tDelete").c_str());
    else
        AppendMenu(menu, MF_STRING, 4860, language(4860, "添加到自选板块\tAtl+Z").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 4850, language(4850, "导出文件").c_str());
    return menu;
}

BOOL CDrawQuoteReportSelfBlock::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    CDrawMiniQuoteReport::RButtonDown(flags, point, host, message);
    const int cell = GetActiveCellID();
    // The title row gets no menu here; the tabbed report, which calls this method first, adds its
    // own for that row.
    if (cell >= 0 && IsCellRowFixed(cell))
        return 1;
    menuSkin(1);
    HMENU menu = BuildContextMenu(cell >= 0);
    POINT screen = point;
    if (host != nullptr)
        ClientToScreen(host, &screen);
    // With TPM_RETURNCMD the chosen id comes back as the result instead of as a message; 0 means
    // that the menu was dismissed.
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                             host, nullptr));
    // The menu goes before its pictures, which it may use until then. The command runs only after
    // both are cleaned up.
    DestroyMenu(menu);
    FreeMarkPictures();
    menuSkin(0);
    if (command != 0)
        RunMenuCommand(command);
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    if (host != nullptr)
        ScreenToClient(host, &cursor);
    // The mouse may have moved while the menu was open. Passing its present place on brings tip
    // and hover up to date.
    MouseMove(0, cursor, nullptr);
    return 1;
}

// Commands for a view work on the current security, while marks, removal and adding work on the
// whole selection. Ids 4809 to 4818 are the mark types 1 to 10; unknown ids, 0 included, do
// nothing.
void CDrawQuoteReportSelfBlock::RunMenuCommand(UINT command)
{
    std::vector<common::CodeID> selected;
    GetSelectedCodes(selected);
    switch (command) {
    case 4843: OpenNamedLayout("FenShiChart", m_currentCode); return;
    case 4844: OpenNamedLayout("TechAnalysis", m_currentCode); return;
    case 4845: OpenNamedLayout("F10Info", m_currentCode); return;
    case 4806: EditMarkText(selected); return;
    case 4807:
        for (const auto& code : selected)
            RemoveCodeMark(code);
        return;
    case 4838: OpenBulkOperation(); return;
    case 4850: ExportShownRows(); return;
    case 4842: RemoveFromGroup(selected); return;
    case 4860: AddToGroup(selected, nullptr); return;
    case 4863: {
        ISundry* tools = quoteboard::Handles().tools;
        common::PtrCodeProperty property;
        if (tools != nullptr && quoteboard::Properties()->getCodeProperty(m_currentCode, property).success &&
            property)
            tools->ShowStockBlocks(m_currentCode);
        return;
    }
    default:
        if (command >= 4809 && command <= 4818)
            for (const auto& code : selected)
                SetCodeMark(int(command), code);
        return;
    }
}

void CDrawQuoteReportSelfBlock::ExportShownRows()
{
    ISundry* tools = quoteboard::Handles().tools;
    IDataToFileMng* exporter = tools != nullptr ? tools->GetDataOutputMng() : nullptr;
    if (exporter == nullptr)
        return;
    HWND host = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
    RECT area = GetRect();
    exporter->SetCaptureWindow(&host);
    exporter->SetCaptureRect(&area);
    std::vector<std::string> head, row;
    {
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        const int rows = GetRowCount(), columns = GetColCount();
        // The watch-alert column (10039) shows a button ("+添加盯盘", "编辑盯盘"), not a value of
        // the security: the file leaves it out.
        std::vector<int> exported;
        for (int c = 0; c < columns; ++c) {
            const ColInfoStruct* info = GetColInfo(c);
            if (info == nullptr || info->nID != 10039)
                exported.push_back(c);
        }
        // The head of a column is its title as shown above it. A column shown without a title
        // (the depositary mark column 33, whose cells hold "R") is headed by its name in the
        // column list, or by a blank when it has none: the exporter ends the head line at the
        // first empty head, which left the file with "序" as its only head.
        IMxReportColProp* provider = quoteboard::Handles().columns;
        std::string text;
        for (int c : exported) {
            // Row 0 of a column is its title cell, so the index is just rows times the column.
            GetCellText(rows * c, 0, text);
            if (text.empty()) {
                const ColInfoStruct* info = GetColInfo(c);
                const TableColProperty* record =
                    info != nullptr && provider != nullptr ? provider->GetColumnProperty(info->nID) : nullptr;
                if (record != nullptr)
                    text.assign(record->name, strnlen(record->name, sizeof record->name));
                if (text.empty())
                    text = " ";
            }
            head.push_back(text);
        }
        exporter->SetHeadRow(head);
        // Only the rows on screen: from the first data row plus the scroll offset.
        const int offset = GetMove().y;
        const int last = std::min(rows, GetShowRowCount() + offset);
        // With first data row 1, offset 10, 20 shown rows and 100 rows in the table, rows 11 to 29
        // are written. The table mutex held here keeps the count and the cell numbers steady
        // meanwhile.
        for (int r = m_nFirstDataRow + offset; r < last; ++r) {
            row.clear();
            for (int c : exported) {
                GetCellText(rows * c + r, 0, text);
                row.push_back(text);
            }
            exporter->AddRow(row);
        }
    }
    // Called after the table mutex is released, so writing the file does not hold up other users
    // of the table.
    exporter->SaveAs(7, "Mx");
}

void CDrawQuoteReportSelfBlock::ClearQuickOrderMarks()
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    const int rows = GetRowCount();
    // The same four columns whose bit 0x8 FillLocalColumn clears; those not on the page are
    // skipped.
    for (int id : {14, 15, 9, 60008}) {
        const int position = ColumnPosition(id);
        if (position < 0)
            continue;
        for (int row = m_nFirstDataRow; row < rows; ++row)
            SetItemType(rows * position + row, 0, 0, 0x8);
    }
}

void CDrawQuoteReportSelfBlock::NotifyLayerCode(const common::CodeID& code)
{
    if (m_pRegionNode == nullptr)
        return;
    IMxQuoteSys* system = quoteboard::Handles().system;
    // With report style 1, charts of the layer follow only while a watch list is shown. With other
    // styles they follow for each group.
    if (!quoteboard::WatchLists()->isGroupExist(m_strSelfGroup) && system != nullptr &&
        system->GetQuoteReportStyle() == 1)
        return;
    CDrawBaseParam param;
    param.SetCode(code);
    param.SetString("from_type", "1");
    m_pRegionNode->NotifyLayer(kMsgChartFollows, &param);
}

void CDrawQuoteReportSelfBlock::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case kMsgBlockChange: {
        if (param == nullptr)
            return;
        std::vector<std::string> groups;
        quoteboard::WatchLists()->getGroupList(groups);
        // With no watch list at all the block change is ignored and the present group stays.
        if (groups.empty())
            return;
        m_strSelfGroup = param->GetString("block_name", "");
        RefreshGroup();
        InValidate(nullptr, 0);
        return;
    }
    case kMsgSortByChange:
        if (param == nullptr)
            MXLOG_ERROR(quoteboard::Logger(), "执行命令的参数有误  pParam=%p  pSysCfg=%p", (void*)param,
                        (void*)quoteboard::Handles().system);
        // The parameter is only checked for the log; the ranking by column 25 does not use it and
        // runs without one as well.
        EnsureColumn(25);
        if (SortByColumn(25, 1, false)) {
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            ResetRowTexts();
        }
        return;
    case kMsgSettingsChanged: {
        quoteboard::ModuleHandles& handles = quoteboard::Handles();
        const int quickOrder = handles.system != nullptr && handles.system->IsSellBuyQuickly() == 1;
        // The tests form a chain, so one notice handles one kind of change: quick order first,
        // then colours, then marks.
        if (quickOrder != m_bQuickOrderSupport) {
            m_bQuickOrderSupport = !m_bQuickOrderSupport;
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            ClearQuickOrderMarks();
            InValidate(nullptr, 0);
        } else if (handles.color != nullptr && handles.color->IsModified()) {
            // The cached drawing tools are dropped before the repaint, so the paint does not go on
            // with the old ones.
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        } else if (handles.codeMarks != nullptr && handles.codeMarks->IsModified()) {
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            ApplyCodeMarks();
            InValidate(nullptr, 0);
        }
        return;
    }
    case kMsgFillCodes:
        FillLocalColumn(3);
        return;
    case kMsgSelfBlockChanged: {
        const std::string from = param != nullptr ? param->GetString("message_from", "") : std::string();
        // The sender writes its address as text. A notice that came from this report is ignored,
        // because the method that sent it reloads the rows itself. The cast must give the same
        // base address as the sender used.
        if (from == std::to_string(reinterpret_cast<intptr_t>(static_cast<CDrawMiniQuoteReport*>(this))))
            return;
        RefreshGroup();
        InValidate(nullptr, 0);
        return;
    }
    case kMsgRefreshLayout: {
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        ReloadRows(1);
        return;
    }
    case kMsgFontScale:
        OnFontScaleChanged();
        return;
    default:
        return;
    }
}

BOOL CDrawQuoteReportSelfBlock::OnDiagramMsg(UINT message, LPARAM)
{
    // Only tells that message 4114 is accepted; the tabbed report overrides this to act on it.
    return message == 4114 ? 1 : 0;
}

void CDrawQuoteReportSelfBlock::OnFontScaleChanged()
{
    LoadPageColumns(&m_marketInfo, m_strCurPage);
    if (!IsEnableFontScale() || quoteboard::Handles().font == nullptr)
        return;
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    m_dFontScale = quoteboard::Handles().font->GetScaleFactor();
    // The row height is 22 at normal size: a scale of 1.5 gives 33, and fractions are cut off.
    SetRowHeight(int(m_dFontScale * 22));
    if (!m_strColumns.empty())
        InitColInfo(m_strColumns);
    // Runs last, so the rows are built for the final height and columns.
    ReloadRows(1);
}

// The capital-flow table: parameters, columns, cells, the sorted two-level header, clicks, the
// watch-list button and the page messages. Its loading is FundFlowLoading.cpp.
#include "FundFlowReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "config/IFontCfg.h"
#include "config/IReportColCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISystemBlockManager.h"
#include "holder/IRegionNode.h"
#include "platform/image.h"
#include "util/AppFolder.h"
#include "util/CodeText.h"
#include "util/ValueFormatter.h"

namespace quoteboard::marketinfo {

namespace {

// Colour ids for above, below and exactly zero. A value that is not a number fails both
// comparisons and gets the colour of zero.
int SignColour(double value)
{
    return value > 0 ? 8 : value < 0 ? 10 : 9;
}

// The text is copied into the returned string, so nothing refers to the local buffer afterwards.
std::string Formatted(double value, short decimals, short flags)
{
    char text[64] = {0};
    FormatValueText(value, 0, 1, decimals, text, flags);
    const char* start = text;
    while (*start == ' ')
        ++start; // the formatter leaves room for a sign
    return start;
}

// A net flow: its absolute value scaled with the unit texts, "-" before it when negative.
std::string FlowText(double value)
{
    const std::string magnitude = Formatted(std::fabs(value), 2, 0x4001);
    return value < 0 ? "-" + magnitude : magnitude;
}

} // namespace

// Turns one field of an entry into text, colour, font and flags without touching the table. An
// unknown column id comes back with found false, and WriteEntry then leaves that cell alone.
FundFlowCellText FundFlowCell(int columnId, int row, const FundFlowItem& item, bool inWatchList,
                              int priceDecimals)
{
    FundFlowCellText cell;
    cell.found = true;
    // Shared by the numeric columns: a missing value, held as not-a-number, is shown as "-" in a
    // neutral colour and never reaches the formatter.
    auto number = [&](double value, auto format, int colour) {
        if (std::isnan(value)) {
            cell.text = "-";
            cell.colour = columnId == 10033 ? 15 : 6;
        } else {
            cell.text = format(value);
            cell.colour = colour;
        }
        cell.font = 2;
        cell.flags = 4;
    };
    auto percent = [](double value) { return Formatted(value, 2, 0x4400); };
    // These two fields hold fractions, so 0.0125 is shown as 1.25, while the rate columns already
    // hold percentages.
    auto hundredfold = [](double value) { return Formatted(value * 100, 2, 0x4400); };
    switch (columnId) {
    case 1: {
        // The table row serves as the rank, because data starts at row 1. It runs on across pages:
        // the first entry of page 2 with size 50 shows 101.
        char text[16];
        std::snprintf(text, sizeof text, "%d", row);
        cell = {true, text, 6, 2, 1};
        break;
    }
    case 3:
        cell = {true, item.code.code, 5, 9, 1};
        break;
    case 4:
        cell = {true, item.name, inWatchList ? 7 : 6, 9, 0x10001};
        break;
    case 9:
        // The price takes its colour from the day's rate, as the sign of a price says nothing
        // about rise or fall.
        number(item.price, [&](double v) { return Formatted(v, short(priceDecimals), 0x2000); },
               SignColour(item.currentRate));
        break;
    case 25:
        number(item.priceChangeRate, percent, SignColour(item.priceChangeRate));
        break;
    case 10033:
        number(item.turnoverRate, percent, 15);
        break;
    case 10084:
        number(item.mainFlow, FlowText, SignColour(item.mainFlow));
        break;
    case 10085:
        number(item.mainPositionChange, hundredfold, SignColour(item.mainPositionChange));
        break;
    case 10086:
        number(item.retailFlow, FlowText, SignColour(item.retailFlow));
        break;
    case 10087:
        number(item.retailPositionChange, hundredfold, SignColour(item.retailPositionChange));
        break;
    case 10088:
        // MouseDBDown compares the cell's text with these two strings to choose between adding and
        // removing, so the texts must stay the same there and in SetButtonCell.
        cell = {true, inWatchList ? "-自选" : "+自选", 14, 9, 2};
        break;
    default:
        cell.found = false;
        break;
    }
    return cell;
}

// The result of the reading is not passed on, so a caller that needs a valid code has to check the
// returned id, as LoadRowCodes does with its empty test.
common::CodeID CodeIdFromText(const std::string& text)
{
    common::CodeID id;
    CodeIdFromString(text, id);
    return id;
}

} // namespace quoteboard::marketinfo

using namespace quoteboard::marketinfo;

namespace {

// Tables of types 0 to 5 send this message when a row is selected, and tables of types 10 to 13
// react to it.
constexpr UINT kMsgBlockChange = 1002;
constexpr UINT kMsgSelectionMade = 1016;
constexpr UINT kMsgChartFollows = 1020;
constexpr UINT kMsgRefreshLayout = 1027;

// Header item and cell flags of a column: the four capital-flow columns form one framed
// group; 0x80 marks a two-level caption.
void ColumnFlags(int id, DWORD& header, DWORD& cell)
{
    switch (id) {
    case 1: case 3: case 4: case 10088: header = 0x81; cell = 0x100C; break;
    case 9: header = 0x84; cell = 0x300E; break;
    case 25: case 10033: header = 0x82; cell = 0x100C; break;
    // The first and last column of the group have cell flags of their own, the two in between
    // share theirs. A new column inside the group belongs with the middle ones.
    case 10084: header = 0x10080; cell = 0x300D; break;
    case 10085: case 10086: header = 0x10080; cell = 0x100C; break;
    case 10087: header = 0x10080; cell = 0x300E; break;
    default: header = 0x84; cell = 0x1000; break;
    }
}

} // namespace

// Reads the settings, then builds title, scroll bars and columns. No data is asked for here; the
// first fetch follows when the table is shown, linked or given a date range.
BOOL CDrawFundFlowReport::Create(IDrawBaseParam* param)
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    m_nPageType = PAGE_DERIVED; // no quote subscription of the base report ever
    std::string columns, title;
    if (param != nullptr) {
        columns = param->GetString("colInfo", "");
        const std::string code = param->GetString("code", "");
        if (!code.empty())
            m_request.sectorCode = CodeIdFromText(code);
        title = param->GetString("title", "");
        m_bHorScroll = param->GetInt("HorScroll", 0);
        m_bFirstSelect = param->GetInt("firstSelect", 0);
        m_bFixSelect = param->GetInt("fixSelect", 0);
        const int defaultSort = param->GetInt("defaultSort", 0);
        // 0 stands for no default sort and keeps the code the request already has. The parameter
        // is a column id and is converted into a sort code.
        if (defaultSort != 0)
            m_request.sortCode = GetSortTypeByColumn(defaultSort);
        const int defaultSortType = param->GetInt("defaultSortType", -1);
        if (defaultSortType != -1)
            m_request.sortDirection = defaultSortType;
        // Without a "Type" the value is -1, which IsReady refuses, so such a table never loads.
        m_request.tableType = param->GetInt("Type", -1);
    }
    // Keeps the report's wanted sorting equal to that of the request; OnFixedRowClick changes both
    // together too.
    m_wanted.sortField = m_request.sortCode;
    m_wanted.sortDirection = m_request.sortDirection;
    if (!title.empty()) {
        CreateTitle(1);
        GetTitle()->AddTextItem(title, 0x40, 0, 1.0);
    }
    StartHandleTask();
    m_nDoubleClickOff = 1;
    // Only tables that list stocks follow the watch list. The flag tells the destructor whether
    // there is something to unregister.
    if (m_request.tableType > 3) {
        quoteboard::WatchLists()->registerCallBacker(this);
        m_bListening = true;
    }
    // Starts with the header row alone; ReloadRows and ApplyPage add the data rows.
    SetRowCount(1);
    SetFixRowCount(1);
    SetRowHeight(22);
    CreateVerScroll(33);
    if (m_bHorScroll)
        CreateHorArrowScroll(34);
    // Comes after m_bHorScroll is read, because InitColumns uses it to decide which columns stay
    // fixed.
    if (!columns.empty())
        InitColumns(columns);
    return 1;
}

// Replaces all columns by those in a comma-separated list of ids. For "1,3" the first pass reads 1
// and goes on at index 2, the second finds no comma, reads 3 and sets start to 4, past the length
// of 3, which ends the loop.
void CDrawFundFlowReport::InitColumns(const std::string& columns)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        m_columnMap.clear();
    }
    if (GetColCount() > 0)
        RemoveCol(0, GetColCount());
    // Without a column provider no id can be resolved and the table ends up with no columns.
    IMxReportColProp* provider = quoteboard::Handles().columns;
    int fixed = 0;
    size_t start = 0;
    while (start <= columns.size()) {
        size_t end = columns.find(',', start);
        if (end == std::string::npos)
            end = columns.size();
        const int id = std::atoi(columns.substr(start, end - start).c_str());
        start = end + 1;
        TableColProperty* record = provider != nullptr ? provider->GetColumnProperty(id) : nullptr;
        if (record == nullptr)
            continue; // a column the column section does not define is left out
        DWORD header = 0, cell = 0;
        ColumnFlags(id, header, cell);
        // Taken from the current count and not from the place in the list, so skipped ids leave no
        // gap and the map holds real positions.
        const int position = GetColCount();
        InsertCol(position, 1, 1, record->name, 2, 10, header, cell);
        // With horizontal scrolling only the listed identifying columns stay in place, which works
        // as long as they come first in the list. Without it all columns are fixed.
        if (m_bHorScroll) {
            if (id == 1 || id == 2 || id == 3 || id == 4 || id == 29 || id == 33)
                ++fixed;
            SetFixColCount(fixed);
        } else {
            SetFixColCount(GetColCount());
        }
        ColInfoStruct info;
        info.nID = id;
        info.nWidth = record->width;
        SetColInfo(position, &info);
        // The apply loop reads this map through WriteEntry on another thread, so each change takes
        // the column lock.
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        m_columnMap[id] = position;
    }
}

// Style 0 hides the table and ends its loop and fetches; the change from 0 to another value loads
// again. A change between two non-zero styles does neither.
void CDrawFundFlowReport::SetStyle(DWORD style)
{
    const DWORD before = CDrawBase::GetStyle();
    CDrawMiniQuoteReport::SetStyle(style);
    // StopTasks is called without the table lock. The loop takes the data lock before the table
    // lock, and stopping it needs the data lock.
    if (style == 0) {
        StopTasks();
    } else if (before == 0) {
        // the page holder shows a page without a link value: a table that comes into view
        // asks for its data as a linked one does
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        // A custom range is loaded only with a valid page index; the other periods load at once.
        if (m_request.period != 5 || m_request.pageIndex >= 0)
            ReloadRows(1);
    }
}

// Reports no securities to request, since the rows come from the capital-flow service.
BOOL CDrawFundFlowReport::GetRequestData(void*, common::CodeID*, int)
{
    return 0;
}

// Sets the base style directly, so the override does not start a second reload. A custom range is
// not loaded from here, but by SetDateRange when its days arrive.
void CDrawFundFlowReport::SetLinkValue(int value)
{
    CDrawBase::SetStyle(DWORD(value));
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    if (value != 0 && m_request.period != 5)
        ReloadRows(1);
}

// An entry without a code counts as listed, and the manager is not asked about it.
bool CDrawFundFlowReport::IsEntryInWatchList(const FundFlowItem& item)
{
    return item.code.code.empty() || quoteboard::WatchLists()->isSelfStock(item.code);
}

// Called by ApplyPage with the table lock held and the grid already large enough. It works on a
// copy of the column map, so the column lock is not held while properties are looked up and cells
// are written.
void CDrawFundFlowReport::WriteEntry(int row, const FundFlowItem& item)
{
    const std::map<int, int> columns = [this] {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        return m_columnMap;
    }();
    // Used when the entry has no code or its property is not available.
    int decimals = 2;
    common::PtrCodeProperty property;
    if (!item.code.code.empty() && quoteboard::Properties()->getCodeProperty(item.code, property).success &&
        property)
        decimals = property->priceDecimals;
    const bool watched = IsEntryInWatchList(item);
    // Cells are numbered column by column: row 101 at position 3 in a grid of 151 rows is cell 101
    // + 151 * 3 = 554. The number depends on the row count, so the grid must be resized before the
    // writing and not during it.
    for (const auto& [id, position] : columns) {
        const FundFlowCellText cell = FundFlowCell(id, row, item, watched, decimals);
        if (cell.found)
            SetCellText(row + GetRowCount() * position, 0, cell.text.c_str(), WORD(cell.colour),
                        WORD(cell.font), cell.flags, 0, 0);
    }
}

// Colour, font and flags repeat those of column 10088 in FundFlowCell, so the button looks the
// same after a click as after a refresh.
void CDrawFundFlowReport::SetButtonCell(int cell, bool inWatchList)
{
    SetCellText(cell, 0, inWatchList ? "-自选" : "+自选", 14, 9, 2, 0, 0);
}

// A double click on the name opens the chart, one on the button column changes the watch list.
// Codes and text are copied under the table lock, and the actions run after it is released because
// they call into other components.
BOOL CDrawFundFlowReport::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    const BOOL base = CDrawMiniQuoteReport::MouseDBDown(flags, point, message);
    const int cell = GetActiveCellID();
    if (cell < 0 || !IsHosted())
        return base;
    common::CodeID code, current;
    int columnId = 0;
    std::string text;
    {
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        // Header rows and rows without a security have no action.
        const int row = GetRow(cell);
        if (row < GetFixRowCount() || !GetRowCodeID(row, code))
            return base;
        current = m_currentCode;
        if (ColInfoStruct* info = GetColInfo(GetColumn(cell)))
            columnId = info->nID;
        GetCellText(cell, 0, text);
    }
    if (columnId == 4) {
        GotoKLineOrFenShi(code);
    } else if (columnId == 10088 && current.kind == common::KIND_STOCK && !current.code.empty()) {
        // the text changes only when the watch-list manager reports the change
        if (text == "+自选") {
            // Stored before the manager is called, so a report that arrives during the call
            // already finds the waiting cell.
            m_nPendingButton = cell;
            quoteboard::WatchLists()->addOneStockToGroup("", current);
        } else if (text == "-自选") {
            m_nPendingButton = cell;
            quoteboard::WatchLists()->deleteOneStockFromGroup("", current);
        }
    }
    return base;
}

// Called by the watch-list manager after a change. It updates only the row whose button was
// pressed; other changes show up when the next page is written.
void CDrawFundFlowReport::onSelfBlockChanged()
{
    {
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        if (m_nPendingButton < 0)
            return;
        // Asks the manager for the state instead of flipping the text, so the button shows what
        // the list really holds.
        SetButtonCell(m_nPendingButton, quoteboard::WatchLists()->isSelfStock(m_currentCode));
        // the name of the stock turns to the watch-list colour too
        const int namePosition = ColumnPosition(4);
        // Row and cell number follow from the same column-by-column numbering as in WriteEntry.
        // Without a name column only the button changes.
        const int row = GetRow(m_nPendingButton);
        if (namePosition >= 0 && row >= GetFixRowCount()) {
            std::string name;
            const int nameCell = row + GetRowCount() * namePosition;
            GetCellText(nameCell, 0, name);
            SetCellText(nameCell, 0, name.c_str(), quoteboard::WatchLists()->isSelfStock(m_currentCode) ? 7 : 6, 9,
                        0x10001, 0, 0);
        }
        // Cleared so that later changes made elsewhere do not touch this cell.
        m_nPendingButton = -1;
    }
    InValidate(nullptr, 0);
}

// Marks the row and tells the other components of the page which security was chosen. The code and
// the request are copied under the lock and the messages go out after it, since receivers may call
// back or take locks of their own.
int CDrawFundFlowReport::SetActiveRow(int row)
{
    const int accepted = CDrawMiniQuoteReport::SetActiveRow(row);
    if (!accepted || row >= GetRowCount() || !IsHosted())
        return accepted;
    common::CodeID code;
    FundFlowRequest request;
    {
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        if (!GetRowCodeID(GetLastActiveRow(), code))
            return accepted;
        request = m_request;
    }
    // A table that is not shown keeps its selection but sends nothing.
    if (CDrawBase::GetStyle() == 0)
        return accepted;
    common::PtrCodeProperty property;
    const bool known = quoteboard::Properties()->getCodeProperty(code, property).success && property;
    char text[64];
    // Sector tables send the name, type, period and days of the chosen sector, so that the member
    // table with type 10 to 13 can load the same range.
    if (request.tableType >= 0 && request.tableType <= 3) {
        if (!known)
            return accepted;
        CDrawBaseParam param;
        param.SetString("block_name", property->shortName);
        std::snprintf(text, sizeof text, "%d", request.tableType);
        param.SetString("blockType", text);
        param.SetCode(code);
        std::snprintf(text, sizeof text, "%d", request.period);
        param.SetString("sel_dateType", text);
        // Both days are joined by "/". Without days the text is just "/", which the receiver takes
        // as no range given.
        param.SetString("sel_dateSep", request.firstDay + "/" + request.lastDay);
        NotifyLayer(kMsgBlockChange, &param);
    } else if (request.tableType == 4 || request.tableType == 5) {
        if (!known)
            return accepted;
        CDrawBaseParam stock;
        stock.SetCode(code);
        NotifyLayer(kMsgChartFollows, &stock);
        common::CodeID sector;
        common::PtrCodeProperty sectorProperty;
        CDrawBaseParam block;
        // A stock without a sector sends an empty name and a placeholder code, so receivers do not
        // keep showing the sector of the previous stock. A sector whose property is not available
        // sends nothing.
        if (quoteboard::Sectors()->getStockBusinessBlockInfo(code, sector).success && !sector.code.empty()) {
            if (quoteboard::Properties()->getCodeProperty(sector, sectorProperty).success && sectorProperty) {
                block.SetString("block_name", sectorProperty->shortName);
                block.SetCode(sector);
                NotifyLayer(kMsgBlockChange, &block);
            }
        } else {
            block.SetString("block_name", "");
            block.SetString("code", "000000.BK.block");
            NotifyLayer(kMsgBlockChange, &block);
        }
    } else if (request.tableType >= 10 && request.tableType <= 13) {
        CDrawBaseParam stock;
        stock.SetCode(code);
        NotifyLayer(kMsgChartFollows, &stock);
    }
    return accepted;
}

// Handles messages of the page. The locks are taken in short sections, and none is held when
// SetDateRange is called.
void CDrawFundFlowReport::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case kMsgSelectionMade:
        CDrawMiniQuoteReport::OnLayoutNotify(message, param); // another table's row: ours goes
        return;
    case kMsgBlockChange: {
        int type;
        std::string name;
        {
            std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
            type = m_request.tableType;
        }
        if (param == nullptr || type < 10 || type > 13)
            return;
        // Pairs the tables by type: block type "2" becomes "12" and is accepted by the table of
        // type 12 only. A message without a block type gives 1, which matches none, so the blocks
        // announced by stock tables are ignored here.
        if (std::atoi(("1" + param->GetString("blockType", "")).c_str()) != type)
            return;
        name = param->GetString("block_name", "");
        int period;
        std::string first, last;
        {
            std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
            // The sending table tells its selection again after each refresh. Without this test
            // the member table would reload and jump to the top every time.
            if (name == m_request.sectorName)
                return;
            m_request.sectorName = name;
            common::CodeID code;
            param->GetCode(code);
            m_request.sectorCode = code;
            const std::string range = param->GetString("sel_dateSep", "");
            // A lone "/" keeps the days already stored. "A/B" gives first day A and last day B; a
            // text without a slash becomes the first day and leaves the last one empty.
            if (range != "/") {
                const size_t slash = range.find('/');
                m_request.firstDay = range.substr(0, slash);
                m_request.lastDay = slash == std::string::npos ? std::string() : range.substr(slash + 1);
            }
            period = std::atoi(param->GetString("sel_dateType", "0").c_str());
            first = m_request.firstDay;
            last = m_request.lastDay;
        }
        // The empty sector code keeps the code stored above. The call also builds the title from
        // the new sector name, so the name has to be set before.
        SetDateRange(period, first, last, "");
        return;
    }
    case kMsgRefreshLayout: {
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        ReloadRows(1);
        return;
    }
    default:
        return;
    }
}

// A click on another column starts with direction 1. Repeated clicks on the same column go 1, 0, 1
// and so on, or 1, 0, 2, 1 in a watch-list report, where 2 means unsorted.
void CDrawFundFlowReport::OnFixedRowClick()
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    const int cell = GetActiveCellID();
    ColInfoStruct* info = cell >= 0 ? GetColInfo(GetColumn(cell)) : nullptr;
    if (info != nullptr) {
        const int code = GetSortTypeByColumn(info->nID);
        int direction = 1;
        if (code == m_request.sortCode) {
            if (IsSelfBlockReport())
                direction = m_request.sortDirection == 1 ? 0 : m_request.sortDirection == 0 ? 2 : 1;
            else
                direction = m_request.sortDirection == 1 ? 0 : 1;
        }
        // Sort code 44 marks a column that cannot be sorted, so a click on it changes nothing.
        if (code != 44 && !(code == m_request.sortCode && direction == m_request.sortDirection)) {
            ClearMovableMark();
            m_request.sortCode = code;
            m_request.sortDirection = direction;
            {
                std::lock_guard<std::mutex> guard(m_subscribeMutex);
                m_wanted.sortField = code;
                m_wanted.sortDirection = direction;
            }
            // A new order makes the old position meaningless, so the view returns to the top while
            // the horizontal position stays.
            SetMove(POINT{GetMove().x, 0});
            if (GetVerScroll() != nullptr)
                GetVerScroll()->SetPos(0);
            std::lock_guard<std::mutex> tasks(m_taskLock);
            // Makes ApplyPage select the first row of the new order instead of searching for the
            // earlier security.
            m_rowMap.clear();
            StartFetch();
        }
    }
    InValidate(nullptr, 0);
}

// Draws header cells that are sorted or have two levels and returns 1. For all others it returns
// 0, which leaves the cell to the normal drawing.
int CDrawFundFlowReport::DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect)
{
    const int index = PointToIndex(screen);
    if (!IsCellRowFixed(index) || item != 0)
        return 0;
    const int column = GetColumn(index);
    ColInfoStruct* info = GetColInfo(column);
    CDrawItem* drawn = GetItem(index, 0);
    if (info == nullptr || drawn == nullptr)
        return 0;
    const std::string caption = drawn->m_szText;
    // Direction 2 and sort code 44 both mean that no column is marked as sorted.
    const bool sorted = GetSortTypeByColumn(info->nID) == m_request.sortCode && m_request.sortDirection != 2 &&
                        m_request.sortCode != 44;
    const size_t slash = caption.find('/');
    // "Group/Lower" opens a group and "@Lower" continues the one to its left.
    const bool twoLevel = slash != std::string::npos || (!caption.empty() && caption[0] == '@');
    if (!sorted && !twoLevel)
        return 0;
    IMxFont* fonts = quoteboard::Handles().font;
    HFONT font = fonts != nullptr ? fonts->GetRightFieldNameFont(IsEnableFontScale())
                                  : DrawTool::GetFont(drawn->m_wFontID, IsEnableFontScale());
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const COLORREF oldColour = SetTextColor(dc, DrawTool::GetColor(sorted ? 1024 : drawn->m_wColorID));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT sub = itemRect;
    std::string lower = caption;
    if (twoLevel) {
        // the group caption is centred over this column and the next; the "@" column paints
        // it again over the previous one and this, so the next cell's background never cuts it
        std::string group;
        RECT over = itemRect;
        // The neighbour is taken to be as wide as this column, so columns that share a group
        // caption should have equal widths for it to be centred over both.
        const int width = itemRect.right - itemRect.left;
        if (slash != std::string::npos) {
            group = caption.substr(0, slash);
            lower = caption.substr(slash + 1);
            over.right += width;
        } else {
            lower = caption.substr(1);
            std::string previous;
            // Subtracting the row count gives the same row one column to the left. The first
            // column has no neighbour, and the group text then stays empty.
            if (column > 0)
                GetCellText(index - GetRowCount(), 0, previous);
            const size_t at = previous.find('/');
            group = at != std::string::npos ? previous.substr(0, at) : std::string();
            over.left -= width;
        }
        const int middle = itemRect.top + (itemRect.bottom - itemRect.top) / 2;
        RECT upper{over.left, itemRect.top, over.right, middle};
        DrawText(dc, group.c_str(), -1, &upper, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
        HPEN pen = CreatePen(PS_DOT, 1, DrawTool::GetColor(1536));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, over.left + 4, middle, nullptr);
        LineTo(dc, over.right - 4, middle);
        // The pen has to be out of the device context before it can be deleted.
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        // The lower caption and the arrow are placed in the lower half only; a one-level caption
        // uses the whole height.
        sub.top = middle;
    }
    // A missing or invalid picture gives width 0, so no room is kept for it and nothing is drawn.
    const platform::CImage* arrow = sorted ? SortArrow(m_request.sortDirection) : nullptr;
    const int arrowWidth = arrow != nullptr && arrow->IsValid() ? arrow->Width() : 0;
    const int arrowHeight = arrow != nullptr && arrow->IsValid() ? arrow->Height() : 0;
    SIZE extent{0, 0};
    GetTextExtentPoint32(dc, lower.c_str(), int(lower.size()), &extent);
    const DWORD alignment = drawn->m_dwType & 0x7;
    RECT text = sub;
    int arrowLeft;
    // Left-aligned: the arrow follows 4 pixels after the text, whose box is cut at the cell's
    // right edge.
    if (alignment & 1) {
        text.right = std::min(sub.right, sub.left + extent.cx);
        arrowLeft = text.right + 4;
    } else if ((alignment & 4) && !(alignment & 2)) {
        // The arrow sits at the right edge and the text ends 4 pixels before it. In a cell from 0
        // to 100 with a text of 40 and an arrow of 8, the text runs from 48 to 88 and the arrow
        // starts at 92.
        text.right = sub.right - (arrowWidth > 0 ? arrowWidth + 4 : 0);
        text.left = std::max(sub.left, text.right - extent.cx);
        arrowLeft = sub.right - arrowWidth;
    } else {
        // Text, gap and arrow are centred as one block. With the same sizes it is 40 + 4 + 8 = 52
        // wide, so the text runs from 24 to 64 and the arrow starts at 68.
        const int whole = extent.cx + (arrowWidth > 0 ? 4 + arrowWidth : 0);
        text.left = sub.left + (sub.right - sub.left - whole) / 2;
        text.right = text.left + extent.cx;
        arrowLeft = text.right + 4;
    }
    DrawText(dc, lower.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    if (arrowWidth > 0)
        arrow->Draw(dc, arrowLeft, sub.top + (sub.bottom - sub.top - arrowHeight) / 2);
    // The device context is shared with the rest of the table's drawing, so mode, colour and font
    // are put back as they were.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    return 1;
}

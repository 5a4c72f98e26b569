// The quote report as a drawn element: creation, columns, rows, painting, keys and mouse, and
// the messages it exchanges with the other diagrams of its page.
#include "DrawMiniQuoteReport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>

#include "DrawQuoteReportSTARMarketEx.h"
#include "HandleQuoteTask.h"
#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "common/LinkageParam.h"
#include "common/PerformanceTesting.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IReportColCfg.h"
#include "config/IUserDataCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "datacenter/ISystemBlockManager.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "journaler/MxLogger.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/commctrl.h"
#include "platform/image.h"
#include "platform/winuser.h"
#include "userkeep/UserLog.h"
#include "util/AppFolder.h"
#include "util/TextUtil.h"

using quoteboard::Logger;

namespace {

// Class-wide data, shared by every report and the derived tables.
std::mutex g_classMutex;
// Counts the live reports. The step from 0 to 1 loads the shared pictures and the step back to 0
// frees them, both under g_classMutex. Painting reads the picture pointers without that lock,
// which works because the painting report is itself counted, so the pictures can't go while it
// lives.
int g_instances = 0;
HIMAGELIST g_markImages = nullptr;
platform::CImage* g_arrowUp = nullptr;
platform::CImage* g_arrowDown = nullptr;

// Messages between the diagrams of a page. OnLayoutNotify handles all of these except
// kMsgChartFollows, which this table just sends; kMsgBlockChange and kMsgSelectionMade go both
// ways, so a handler must be ready for a message this same table sent.
constexpr UINT kMsgBlockChange = 1002;
constexpr UINT kMsgColourChanged = 1015;
constexpr UINT kMsgSelectionMade = 1016;
constexpr UINT kMsgChartFollows = 1020;
constexpr UINT kMsgSectorSwitch = 1022;
constexpr UINT kMsgSelectCode = 1023;
constexpr UINT kMsgSelfBlockChanged = 1024;
constexpr UINT kMsgRefreshLayout = 1027;
constexpr UINT kMsgFontScale = 1029;

// Sector families of the classification and the system sector lists that hold them.
struct SectorFamily {
    int family;
    int listType;
};
// SetSectorFamilies looks a family up here and keeps its list type, e.g. family 42242 becomes
// 101002, which LoadFamilySectors then passes to the sector manager. A family without a row in
// this table is logged and skipped.
constexpr SectorFamily kSectorFamilies[] = {{42241, 101001}, {42242, 101002}, {42244, 101003}};
// Same '|' separated form as the "block_market_type" text of a sector switch, so both go through
// SetSectorFamilies.
constexpr const char* kAllFamilies = "42241|42242|42244";

// The table's address as decimal text, used purely as a sender's mark in messages: a receiver
// compares it with its own to recognise what it sent itself. The text is not turned back into a
// pointer.
std::string thisAddress(const void* table) { return std::to_string(reinterpret_cast<intptr_t>(table)); }

// Cuts a GBK text to at most limit bytes without splitting a double-byte character.
std::string cutGbk(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t i = 0;
    // Walks whole characters, taking a byte from 0x81 up as the first of a pair. With three
    // double-byte characters (6 bytes) and a limit of 5, i goes 0, 2, 4; the next step would reach
    // 6, so 4 bytes are returned. The text is longer than the limit here, so text[i] stays in
    // range.
    while (i < limit) {
        const size_t step = static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
        if (i + step > limit)
            break;
        i += step;
    }
    return text.substr(0, i);
}

std::string afterLastBlank(const std::string& text)
{
    // The fixed last word of a title, e.g. "Banks Members" gives "Members". A text without a blank
    // is returned whole, and a text that ends in a blank gives an empty tail.
    const size_t blank = text.rfind(' ');
    return blank == std::string::npos ? text : text.substr(blank + 1);
}

// Runs under g_classMutex for the first live report. Without a language module, or without its
// picture, g_markImages stays null, and DrawSelf tests for that before it draws a mark.
void loadClassData()
{
    quoteboard::ModuleHandles& handles = quoteboard::Handles();
    if (handles.language != nullptr) {
        HANDLE bitmap = handles.language->GetImage(3156, 0, 0, 0, 0);
        if (bitmap != nullptr) {
            g_markImages = ImageList_Create(16, 16, 33, 11, 3);
            // Magenta pixels become the transparent part of the pictures. The image list keeps its
            // own copy of the pixels, so the source bitmap is deleted right after.
            ImageList_AddMasked(g_markImages, static_cast<HBITMAP>(bitmap), 0xFF00FF);
            DeleteObject(static_cast<HBITMAP>(bitmap));
        }
    }
    const std::string folder = GetSpecialFolder(FOLDER_SKIN) + "Diagram/QuoteReport/";
    g_arrowUp = new platform::CImage();
    g_arrowDown = new platform::CImage();
    g_arrowUp->LoadFile(folder + "arrowUp.png");
    g_arrowDown->LoadFile(folder + "arrowDown.png");
}

void freeClassData()
{
    if (g_markImages != nullptr)
        ImageList_Destroy(g_markImages);
    // Back to null so that a report created later, again the first, starts from a clean state and
    // loads everything anew. Pointers handed out by SortArrow and MarkImages end here too.
    g_markImages = nullptr;
    delete g_arrowUp;
    delete g_arrowDown;
    g_arrowUp = g_arrowDown = nullptr;
}

// The one watch-list listener of the plug-in: it hands each notice of the watch-list manager
// to every live report. It is never freed; it is the manager's listener while reports live, and
// leaves the manager with the last of them (the manager's leave waits for a running notice), so
// no notice reaches it once the plug-in is unloaded. A report leaves in its destructor, which
// waits until a running notice has ended.
// The same relay hands on the system sector manager's notices: a table made before the sector
// lists came (a first start, whose lists are downloaded after the login) shows each row's
// industry once they are there.
class WatchListRelay : public ISelfBlockCallBacker, public ISystemBlockCallBacker {
public:
    void add(CDrawMiniQuoteReport* report)
    {
        // Lock order is m_registration, then m_mutex, as in remove. Holding the first for the
        // whole join keeps a leave of the last report from unregistering the relay halfway through
        // this registration.
        std::lock_guard<std::mutex> joining(m_registration);
        std::lock_guard<std::mutex> guard(m_mutex);
        // With the managers the reports read (each keeps a listener once; tests give their own).
        if (ISelfBlockManager* lists = quoteboard::WatchLists()) {
            lists->registerCallBacker(this);
            // Remembered so that remove unregisters from the manager that was joined, whatever
            // WatchLists() returns by then.
            m_registeredWith = lists;
        }
        if (ISystemBlockManager* sectors = quoteboard::Sectors()) {
            sectors->registerCallBacker(static_cast<ISystemBlockCallBacker*>(this));
            m_sectorsRegisteredWith = sectors;
        }
        // The report enters the set while m_mutex is still held, so a notice that starts during
        // the join waits and then finds it there.
        m_reports.insert(report);
    }
    void remove(CDrawMiniQuoteReport* report)
    {
        std::lock_guard<std::mutex> leaving(m_registration);
        ISelfBlockManager* lists = nullptr;
        ISystemBlockManager* sectors = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Taking m_mutex waits for a running notice, so once the report is erased no notice
            // can reach it. Erasing a report that has left already does nothing, which matters
            // because EndPushes may run twice for one table.
            m_reports.erase(report);
            if (m_reports.empty()) {
                // The swap hands the pointer to this call and leaves null behind. Just one leave
                // therefore unregisters the relay; a second remove on an empty set gets null and
                // skips the managers.
                std::swap(lists, m_registeredWith);
                std::swap(sectors, m_sectorsRegisteredWith);
            }
        }
        // Outside the notice lock: a running notice ends before the manager lets the relay go.
        if (lists)
            lists->unregisterCallBacker(this);
        if (sectors)
            sectors->unregisterCallBacker(static_cast<ISystemBlockCallBacker*>(this));
    }
    // Shown tables whose rows hold quotes; -1 while a notice or a pass holds one of them.
    int filledTables()
    {
        // Tries instead of waiting, so a caller that polls the count is not held up by a notice
        // that reloads tables. While the lock is held no report can leave the set, so the pointers
        // below stay valid. One busy table makes the whole count unknown (-1), since a partial
        // count would look like a real one.
        std::unique_lock<std::mutex> guard(m_mutex, std::try_to_lock);
        if (!guard.owns_lock())
            return -1;
        int filled = 0;
        for (CDrawMiniQuoteReport* report : m_reports) {
            const int rows = report->ShownQuoteRows();
            if (rows < 0)
                return -1;
            filled += rows > 0 ? 1 : 0;
        }
        return filled;
    }
    void onSelfBlockChanged() override
    {
        // Held for the whole round, which is what remove waits on. OnWatchListsChanged takes the
        // table mutex inside it, so the order is relay first, table second: code that holds a
        // table mutex must not join or leave the relay, or the two threads could wait for each
        // other.
        std::lock_guard<std::mutex> guard(m_mutex);
        for (CDrawMiniQuoteReport* report : m_reports)
            report->OnWatchListsChanged();
    }
    void onSystemBlockChanged() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (CDrawMiniQuoteReport* report : m_reports)
            report->OnSectorsChanged();
    }

private:
    std::mutex m_registration; // orders joins and leaves of the managers
    // Guards the set of reports and the two manager pointers, and is held while a notice runs.
    std::mutex m_mutex;
    std::set<CDrawMiniQuoteReport*> m_reports;
    ISelfBlockManager* m_registeredWith = nullptr;
    ISystemBlockManager* m_sectorsRegisteredWith = nullptr;
};

WatchListRelay& watchListRelay()
{
    static WatchListRelay* relay = new WatchListRelay();
    return *relay;
}

} // namespace

void CDrawMiniQuoteReport::ForgetWatchLists() { watchListRelay().remove(this); }

int CDrawMiniQuoteReport::FilledTableCount() { return watchListRelay().filledTables(); }

int CDrawMiniQuoteReport::ShownQuoteRows()
{
    // Called with the relay's lock held, so it must not wait for a table that is being written; -1
    // says that the answer is not known now. A hidden or unplaced table counts as 0 rows.
    std::unique_lock<std::recursive_timed_mutex> table(m_tableMutex, std::try_to_lock);
    if (!table.owns_lock())
        return -1;
    if (!IsHosted() || CDrawBase::GetStyle() == 0)
        return 0;
    // Painted, not only written: the rows' page is written on the table task, and the paint that
    // shows it comes later on the UI thread (or skips a table being written, until the next).
    return m_paintedQuoteRows;
}

int CDrawMiniQuoteReport::LiveInstanceCount()
{
    std::lock_guard<std::mutex> guard(g_classMutex);
    return g_instances;
}

CDrawMiniQuoteReport::CDrawMiniQuoteReport()
{
    CDrawTableBase::SetStyle(WORD(0x4101));
    SetTableMargin(RECT{0, 7, 0, 0});
    {
        // Counting and loading share one lock, so of two reports made at the same time on
        // different threads the second does not go on before the pictures are there.
        std::lock_guard<std::mutex> guard(g_classMutex);
        if (g_instances++ == 0)
            loadClassData();
    }
    m_wrapper = IQuoteWrapper::create(quoteboard::Stores().routers);
}

// Stops what can call into the table from outside: the watch-list and sector notices, the quote
// subscription and the after-hours subscription. Release runs it before destruction and the
// destructor runs it again, so each step has to bear a second call.
void CDrawMiniQuoteReport::EndPushes()
{
    ForgetWatchLists();
    StopSubscription();
    // The exchange takes the id and leaves -1 in one step, so the same subscription is ended once
    // even if two calls meet. Id 0 is a valid subscription; negative means none.
    const int detail = m_nDetailId.exchange(-1);
    if (detail >= 0 && m_wrapper)
        m_wrapper->unsubscribeAfterHoursQuote(detail);
}

BOOL CDrawMiniQuoteReport::Release()
{
    // A push in flight calls this table's virtual functions, which the first destructor (a
    // derived table's) changes: the pushes end before the destruction begins.
    EndPushes();
    return CDrawTableBase::Release();
}

CDrawMiniQuoteReport::~CDrawMiniQuoteReport()
{
    EndPushes(); // a table deleted directly
    m_wrapper.reset();
    std::lock_guard<std::mutex> guard(g_classMutex);
    if (--g_instances == 0)
        freeClassData();
}

BOOL CDrawMiniQuoteReport::Create(IDrawBaseParam* param)
{
    CPerformanceTesting probe("CDrawMiniQuoteReport::Create");
    if (param == nullptr) {
        MXLOG_ERROR(Logger(), "迷你行情报价没有传入构造参数");
        return 0;
    }
    // Told of every watch-list change from now on: a table made before the manager's first
    // sync after the login has no group yet and gets its rows when that sync ends. It joins
    // before it takes its table mutex: a notice holds the relay's lock while it takes the
    // tables' mutexes. The table mutex then keeps a notice out until the rows are set.
    watchListRelay().add(this);
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    const std::string pageType = param->GetString("pageType", "");
    const std::string columns = param->GetString("colInfo", "");
    const std::string title = param->GetString("title", "");
    m_marketInfo = PageInfo();
    m_marketInfo.Parse(param->GetString("marketInfo", ""), pageType);
    m_codeParam = common::CodeID();
    // GetCode is asked just when a "code" text exists. Otherwise m_codeParam stays empty, and on a
    // PAGE_SECTOR_OR_SELF table an empty code is what makes IsSelfBlockReport choose the watch
    // list.
    if (!param->GetString("code", "").empty())
        param->GetCode(m_codeParam);
    m_reportCode = m_codeParam;
    m_bFirstSelect = param->GetInt("firstSelect", 0);
    m_bFixSelect = param->GetInt("fixSelect", 0);
    m_bHorScroll = param->GetInt("HorScroll", 0);
    SetEnableFontScale(param->GetInt("enableFontScale", 0) != 0);

    const int defaultSort = param->GetInt("defaultSort", 0);
    // Column 0 stands for "no default sort", while the direction below uses -1 for that, because 0
    // is a real direction (the up arrow). Values not given leave m_wanted as it was.
    if (defaultSort != 0)
        m_wanted.sortField = GetSortTypeByColumn(defaultSort);
    const int defaultSortType = param->GetInt("defaultSortType", -1);
    if (defaultSortType != -1)
        m_wanted.sortDirection = defaultSortType;
    m_strTitleButton = param->GetString("title_button_text", "");
    m_strToolBarId = param->GetString("tool_bar_id", "");
    return CreateSelf(title, pageType, columns) ? 1 : 0;
}

bool CDrawMiniQuoteReport::CreateSelf(const std::string& title, const std::string& pageType,
                                      const std::string& columns)
{
    CPerformanceTesting probe("CDrawMiniQuoteReport::CreateSelf");
    if (!title.empty()) {
        CreateTitle(0);
        GetTitle()->AddTextItem(title, 0x40, 0, 1.0);
    }
    SetRowCount(1);
    SetFixRowCount(1);
    // The scale has to be known before the row height and InitColInfo, which multiply by it: at a
    // scale of 1.5 a row is int(1.5 * 22) = 33 high.
    if (IsEnableFontScale() && quoteboard::Handles().font != nullptr)
        m_dFontScale = quoteboard::Handles().font->GetScaleFactor();
    SetRowHeight(int(m_dFontScale * 22));
    CreateVerScroll(33);
    if (m_bHorScroll)
        CreateHorArrowScroll(34);
    if (!columns.empty()) {
        // Kept as text because OnFontScaleChanged builds the columns again from it.
        m_strColumns = columns;
        InitColInfo(columns);
    }
    m_reportCode = m_codeParam;
    m_nPageType = pageType.empty() ? int(PAGE_SECTOR_OR_SELF) : std::atoi(pageType.c_str());
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // A sector-type table without a sector type is the sector monitor: all families until a
    // sector switch names some.
    if (m_nPageType == PAGE_SECTOR_TYPE && m_reportCode.code.empty())
        SetSectorFamilies(kAllFamilies);
    // The first group is shown at the start. If there are no groups yet the name stays empty, and
    // ValidateSelfBlockName picks one when a watch-list change arrives.
    if (IsSelfBlockReport()) {
        std::vector<std::string> groups;
        quoteboard::WatchLists()->getGroupList(groups);
        m_strSelfGroup = groups.empty() ? std::string() : groups.front();
    }
    if (!m_strTitleButton.empty()) {
        const bool hadText = GetTitle() != nullptr && GetTitle()->GetTitleItemCount() > 0;
        CreateTitle(0);
        GetTitle()->AddBtnItem(m_strTitleButton, 0x10, hadText ? 1 : 0, 1);
    }
    // Fills the rows without subscribing to quotes; GetRequestData subscribes when it is called.
    ReloadRows(0);
    return true;
}

BOOL CDrawMiniQuoteReport::UpdateParam(IDrawBaseParam* param)
{
    if (param == nullptr)
        return 1;
    // Takes over the flags alone. Columns, code, sort and rows stay as Create set them, and a null
    // parameter counts as nothing to change.
    m_bFirstSelect = param->GetInt("firstSelect", 0);
    m_bFixSelect = param->GetInt("fixSelect", 0);
    m_bHorScroll = param->GetInt("HorScroll", 0);
    (void)param->GetInt("FollowCurStock", 1);
    return 1;
}

// Builds the columns from a comma separated list of ids, replacing those present, and records in
// m_columnMap where each id went. An empty list leaves the table without columns and returns
// false; an unknown id is logged and skipped. The cell texts must be written again afterwards, as
// ReloadRows does.
bool CDrawMiniQuoteReport::InitColInfo(const std::string& columns)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        // Emptied before the columns go, so that ColumnPosition answers -1 in the meantime instead
        // of the place of a removed column.
        m_columnMap.clear();
    }
    if (GetColCount() > 0)
        RemoveCol(0, GetColCount());
    std::vector<std::string> items;
    if (SplitTextToArray(columns, ",", items) == 0) {
        MXLOG_ERROR(Logger(), "迷你报价列信息为空");
        return false;
    }
    IMxReportColProp* provider = quoteboard::Handles().columns;
    if (GetRowCount() < 1)
        SetRowCount(1);
    int fixedColumns = 0;
    for (const std::string& item : items) {
        const int id = std::atoi(item.c_str());
        TableColProperty* record = provider != nullptr ? provider->GetColumnProperty(id) : nullptr;
        if (record == nullptr) {
            MXLOG_ERROR(Logger(), "迷你报价列信息 出错 id为%d", id);
            continue;
        }
        // The bits DrawSelf reads again for the header: 1 left, 2 centred, 4 right. Right is the
        // default, and the listed ids depart from it.
        DWORD alignment = 4;
        if (id == 1 || id == 3 || id == 4 || id == 20017 || id == 20019)
            alignment = 1;
        else if (id == 20023 || id == 20024)
            alignment = 2;
        // The place is the number of columns so far, not the index in the list, because skipped
        // ids leave no gap. For "1,X,3" with X unknown, id 3 lands at position 1. An id listed
        // twice gives two columns, and the map then points to the later one.
        const int position = GetColCount();
        InsertCol(position, 1, 1, record->name, 10, 2, alignment, 16);
        // With horizontal scrolling just the columns with these ids are counted as fixed, e.g. 3
        // for the list "1,3,29,25". Without it all columns are fixed. The count is set again after
        // each insertion, so it fits the columns present at that moment.
        if (m_bHorScroll) {
            if (id == 1 || id == 2 || id == 3 || id == 4 || id == 29 || id == 33)
                ++fixedColumns;
            SetFixColCount(fixedColumns);
        } else {
            SetFixColCount(GetColCount());
        }
        ColInfoStruct info;
        info.nID = id;
        info.nWidth = int(record->width * m_dFontScale);
        SetColInfo(position, &info);
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        m_columnMap[id] = position;
    }
    return true;
}

int CDrawMiniQuoteReport::ColumnPosition(int columnId)
{
    std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
    // -1 means that the table does not show this column; callers test for it before they compute a
    // cell index from the position.
    auto found = m_columnMap.find(columnId);
    return found == m_columnMap.end() ? -1 : found->second;
}

std::map<int, common::CodeID> CDrawMiniQuoteReport::GetRowMap()
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // Returns a copy made under the lock, so the caller can walk it while the table goes on
    // changing.
    return m_rowMap;
}

bool CDrawMiniQuoteReport::IsSelfBlockReport()
{
    // Two cases are a watch list on this page type: no code was given, or the block name is that
    // of an existing group. The second asks the manager each time, so deleting the group changes
    // the answer.
    if (m_nPageType != PAGE_SECTOR_OR_SELF)
        return false;
    if (m_codeParam.code.empty())
        return true;
    return !m_strBlockName.empty() && quoteboard::WatchLists()->isGroupExist(m_strBlockName);
}

bool CDrawMiniQuoteReport::FollowsWatchLists()
{
    return m_nPageType != PAGE_DERIVED && IsSelfBlockReport();
}

void CDrawMiniQuoteReport::SetRegionNode(IRegionNode* node)
{
    // A watch-list change asks whether the table is placed, and reloads it, on the watch-list
    // manager's thread under the table mutex: the page does not go from under it meanwhile.
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    CDrawTableBase::SetRegionNode(node);
}

void CDrawMiniQuoteReport::OnWatchListsChanged()
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // A table without a page (released, or not placed yet) or on a hidden page reloads when it
    // is shown again (SetStyle).
    if (!IsHosted() || CDrawBase::GetStyle() == 0 || !FollowsWatchLists())
        return;
    // The group is checked first because the change may have deleted it; the stocks are then read
    // from the group that is really shown.
    const bool renamed = ValidateSelfBlockName();
    std::vector<common::CodeID> stocks;
    quoteboard::WatchLists()->getGroupStocks(m_strSelfGroup, stocks);
    // The comparison includes the order, so a reordered group reloads as well. An unchanged one is
    // left alone, since a reload scrolls to the top and moves the selection. MoveRow relies on
    // this: it updates m_rowList before it saves, so the notice of its own change finds equal
    // lists.
    if (!renamed && stocks == m_rowList)
        return;
    if (renamed && GetTitle() != nullptr && GetTitle()->GetTitleItemCount() > 0)
        GetTitle()->ModifySItem(m_strSelfGroup, 0);
    CPerformanceTesting probe("SelfBlock_Synced");
    ReloadRows(1);
}

void CDrawMiniQuoteReport::OnSectorsChanged()
{
    RECT area{};
    IRegionNode* region = nullptr;
    {
        // The table mutex comes before the column mutex, as on the other paths that need both. The
        // inner block ends before the repaint request, so neither is held while the page is
        // called.
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        std::lock_guard<std::recursive_mutex> columns(m_columnMutex);
        auto industry = m_columnMap.find(kIndustryColumn);
        if (industry == m_columnMap.end() || m_rowMap.empty())
            return;
        // Only the industry column reads the sectors; the other cells keep the quotes they show.
        for (const auto& [row, code] : m_rowMap) {
            if (row >= GetRowCount())
                continue;
            // A record with nothing but the code is enough for this column. The property may be
            // null when the lookup fails.
            QuoteTableEntry entry;
            entry.quote.code = code;
            common::PtrCodeProperty property;
            quoteboard::Properties()->getCodeProperty(code, property);
            // Cells are numbered column by column: row count times column position plus row. With
            // 50 rows, the cell of row 7 in column 3 is 50 * 3 + 7 = 157.
            FormatCell(kIndustryColumn, row, GetRowCount() * industry->second + row, entry, 2, false,
                       property.get());
        }
        if (!IsHosted() || CDrawBase::GetStyle() == 0)
            return;
        // Area and page pointer are copied while the table mutex is held, because the call that
        // uses them runs after it is released.
        area = WholeArea();
        region = m_pRegionNode;
    }
    // Asked for once the rows are free, as after a page of quotes.
    if (region != nullptr)
        region->InvalidateRegion(&area, 1);
}

// Makes sure that m_strSelfGroup names an existing group and tells whether it had to change. If
// "A" was deleted and "B" and "C" remain, it becomes "B" and the result is true. With no groups at
// all the old name stays and the result is false.
bool CDrawMiniQuoteReport::ValidateSelfBlockName()
{
    ISelfBlockManager* lists = quoteboard::WatchLists();
    if (!m_strSelfGroup.empty() && lists->isGroupExist(m_strSelfGroup))
        return false;
    std::vector<std::string> groups;
    lists->getGroupList(groups);
    if (groups.empty())
        return false;
    const bool changed = groups.front() != m_strSelfGroup;
    m_strSelfGroup = groups.front();
    return changed;
}

void CDrawMiniQuoteReport::SetStyle(DWORD style)
{
    {
        // A watch-list change reads it on the manager's thread under the table mutex.
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        CDrawBase::SetStyle(style);
    }
    // Style 0 hides the table: its quotes stop but the rows stay. Watch-list changes are ignored
    // while it is hidden, and the checks below catch up with them, and with a changed font scale,
    // when it is shown again.
    if (style == 0) {
        StopSubscription();
        return;
    }
    if (IsSelfBlockReport()) {
        // The group, its rows and the reload under the table mutex, as a watch-list change
        // takes them on the manager's thread (the group read under it as well).
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        std::vector<common::CodeID> stocks;
        quoteboard::WatchLists()->getGroupStocks(m_strSelfGroup, stocks);
        if (stocks != m_rowList && IsHosted())
            ReloadRows(1);
    }
    if (IsEnableFontScale() && quoteboard::Handles().font != nullptr &&
        quoteboard::Handles().font->GetScaleFactor() != m_dFontScale)
        OnFontScaleChanged();
}

void CDrawMiniQuoteReport::RetitleKeepingTail(const std::string& text, bool emptyDash)
{
    CMxTitle* title = GetTitle();
    if (title == nullptr || title->GetTitleItemCount() == 0)
        return;
    // The last word of the title is kept and the part before it replaced: "Banks Members" with the
    // text "Coal" becomes "Coal Members". A title without a blank is kept whole as the tail. With
    // emptyDash an empty text shows "- -" in its place.
    const std::string tail = afterLastBlank(title->GetText(0));
    if (emptyDash && text.empty())
        title->ModifySItem("- - " + tail, 0);
    else
        title->ModifySItem(text + " " + tail, 0);
}

common::CodeProperty& CDrawMiniQuoteReport::SetCodeProperty(const common::CodeProperty& property)
{
    // Only these two page types take their rows from the security handed in; the others just pass
    // it to the base. The block name is stored as well, so a later kMsgBlockChange with the same
    // name does not reload the rows again.
    if (m_nPageType == PAGE_STOCK_SECTORS || m_nPageType == PAGE_SECTOR_MEMBERS) {
        RetitleKeepingTail(property.shortName, m_nPageType == PAGE_SECTOR_MEMBERS);
        m_reportCode = property.codeId;
        m_strBlockName = cutGbk(property.shortName, 511);
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        CPerformanceTesting probe("PT_BLOCKDESCRIP");
        ReloadRows(0);
    }
    return CDrawBase::SetCodeProperty(property);
}

BOOL CDrawMiniQuoteReport::GetRequestData(void*, common::CodeID*, int)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // Forgets the codes subscribed before, so that subscribeData starts from an empty list, as it
    // does after ReloadRows(1).
    m_subscribed.codes.clear();
    subscribeData();
    return 1;
}

BOOL CDrawMiniQuoteReport::SetRect(RECT rect)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    return CDrawTableBase::SetRect(rect);
}

BOOL CDrawMiniQuoteReport::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // Input and sizing run under the table mutex because notices and quotes write the rows on
    // other threads. The mutex is recursive, so an override such as SetActiveRow or
    // OnFixedRowClick can lock it again on the same thread.
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    return CDrawTableBase::MouseDown(flags, point, message);
}

BOOL CDrawMiniQuoteReport::MouseUp(UINT flags, POINT point, mxRefMouseMsg* message)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    return CDrawTableBase::MouseUp(flags, point, message);
}

BOOL CDrawMiniQuoteReport::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    return CDrawTableBase::MouseMove(flags, point, message);
}

BOOL CDrawMiniQuoteReport::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    return CDrawTableBase::RButtonDown(flags, point, host, message);
}

BOOL CDrawMiniQuoteReport::OnMouseWheel(UINT flags, short delta, POINT point)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    return CDrawTableBase::OnMouseWheel(flags, delta, point);
}

BOOL CDrawMiniQuoteReport::GetActiveCodeInfo(common::CodeProperty* current,
                                             std::vector<common::CodeProperty>* selection)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    if (selection != nullptr)
        selection->clear();
    common::CodeID code;
    const int last = GetLastActiveRow();
    // No selected row is a valid answer: an empty property and result 1. Result 0 means that the
    // selected code has no property; current is then untouched and the selection empty.
    if (last < 0 || !GetRowCodeID(last, code)) {
        if (current != nullptr)
            *current = common::CodeProperty();
        return 1;
    }
    common::PtrCodeProperty property;
    if (!quoteboard::Properties()->getCodeProperty(code, property).success || !property)
        return 0;
    if (current != nullptr)
        *current = *property;
    // The selection is the whole row list, not just the marked row, in list order and without
    // codes whose property is unknown.
    if (selection != nullptr)
        for (const common::CodeID& row : m_rowList) {
            common::PtrCodeProperty one;
            if (quoteboard::Properties()->getCodeProperty(row, one).success && one)
                selection->push_back(*one);
        }
    return 1;
}

bool CDrawMiniQuoteReport::GetActiveRowCode(common::CodeID& code)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    return GetRowCodeID(GetLastActiveRow(), code);
}

bool CDrawMiniQuoteReport::GetRowCodeID(int row, common::CodeID& code)
{
    // A filled m_rowMap decides alone, and a row missing from it has no code. Until it is filled,
    // rows follow m_rowList behind the header at row 0, so row 3 is m_rowList[2]. On false, code
    // keeps its old value.
    if (!m_rowMap.empty()) {
        auto found = m_rowMap.find(row);
        if (found == m_rowMap.end())
            return false;
        code = found->second;
        return true;
    }
    if (row < 1 || row > int(m_rowList.size()))
        return false;
    code = m_rowList[size_t(row - 1)];
    return true;
}

bool CDrawMiniQuoteReport::FindRowOfCode(const common::CodeID& code, int& row)
{
    // The reverse of GetRowCodeID, with the same choice of source: a code that is in m_rowList but
    // not in a filled map is not found. If a code appears twice, the lowest row wins.
    if (!m_rowMap.empty()) {
        for (const auto& [at, shown] : m_rowMap)
            if (shown == code) {
                row = at;
                return true;
            }
        return false;
    }
    for (size_t i = 0; i < m_rowList.size(); ++i)
        if (m_rowList[i] == code) {
            row = int(i) + 1;
            return true;
        }
    return false;
}

const platform::CImage* CDrawMiniQuoteReport::SortArrow(int direction)
{
    // Direction 0 is the up arrow and 1 the down arrow; any other value, such as 2 for the list's
    // own order, has none. The picture belongs to the class and lasts as long as a report lives.
    return direction == 0 ? g_arrowUp : direction == 1 ? g_arrowDown : nullptr;
}

HIMAGELIST CDrawMiniQuoteReport::MarkImages() { return g_markImages; }

void CDrawMiniQuoteReport::NotifyLayer(UINT message, IDrawBaseParam* param)
{
    if (m_pRegionNode != nullptr)
        m_pRegionNode->NotifyLayer(message, param);
}

void CDrawMiniQuoteReport::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case kMsgSectorSwitch: {
        if (m_nPageType != PAGE_SECTOR_TYPE || param == nullptr)
            return;
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        // When the text names no known family the previous families and rows stay as they are.
        if (!SetSectorFamilies(param->GetString("block_market_type", "")))
            return;
        const std::string name = param->GetString("block_name", "");
        if (!name.empty())
            RetitleKeepingTail(name, false);
        ReloadRows(1);
        return;
    }
    case kMsgBlockChange: {
        if (m_nPageType != PAGE_SECTOR_MEMBERS || param == nullptr)
            return;
        const std::string name = param->GetString("block_name", "");
        // A repeated message for the sector already shown is dropped, which spares a reload that
        // would scroll to the top and move the selection.
        if (name == m_strBlockName)
            return;
        common::CodeID code;
        param->GetCode(code);
        m_reportCode = code;
        m_strBlockName = cutGbk(name, 511);
        RetitleKeepingTail(m_strBlockName, false);
        param->SetInt("block_change_draw_fenshi", 84);
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        CPerformanceTesting probe("DiagramMsg_BlockChange");
        ReloadRows(1);
        return;
    }
    case kMsgColourChanged: {
        quoteboard::ModuleHandles& handles = quoteboard::Handles();
        // Changed colours need the cached drawing objects dropped first, or the repaint would use
        // the old ones. Changed code marks need the mark cells set again before the repaint.
        if (handles.color != nullptr && handles.color->IsModified()) {
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        } else if (handles.codeMarks != nullptr && handles.codeMarks->IsModified()) {
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            ApplyCodeMarks();
            InValidate(nullptr, 0);
        }
        return;
    }
    case kMsgSelectionMade: {
        if (param == nullptr || m_bFixSelect)
            return;
        const std::string from = param->GetString("this_addr", "");
        // SetActiveRow announces a selection to the whole page, and this table may hear its own
        // message. Without the address check it would clear the row just selected.
        if (from.empty() || from == thisAddress(this))
            return;
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        RemoveAllActiveRow();
        m_currentCode = common::CodeID();
        InValidate(nullptr, 0);
        return;
    }
    case kMsgSelectCode: {
        if (param == nullptr)
            return;
        common::CodeID code;
        param->GetCode(code);
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        int row = -1;
        if (FindRowOfCode(code, row)) {
            RowEnsureVisible(row);
            RemoveAllActiveRow();
            // The base version is called on purpose: this class's SetActiveRow would announce the
            // selection to the page that asked for it. A code that is not in the table leaves the
            // selection as it is.
            CDrawTableBase::SetActiveRow(row);
            m_currentCode = code;
            InValidate(nullptr, 0);
        }
        return;
    }
    case kMsgSelfBlockChanged: {
        if (m_nPageType == PAGE_DERIVED || !IsSelfBlockReport())
            return;
        // MoveRow has already put its own rows in order; reloading on its own message would scroll
        // the table back to the top.
        if (param != nullptr && param->GetString("message_from", "") == thisAddress(this))
            return;
        ValidateSelfBlockName();
        if (GetTitle() != nullptr && GetTitle()->GetTitleItemCount() > 0)
            GetTitle()->ModifySItem(m_strSelfGroup, 0);
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        CPerformanceTesting probe("DiagramMsg_SelfBlock_Changed");
        ReloadRows(1);
        return;
    }
    case kMsgRefreshLayout: {
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        CPerformanceTesting probe("DiagramMsg_RefreshLayout");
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

void CDrawMiniQuoteReport::OnTitleBtnClick(int)
{
    // On a watch list the title button reloads the rows; on other tables it asks the page for the
    // toolbar named by "tool_bar_id", and does nothing if none was given.
    if (IsSelfBlockReport()) {
        if (IsHosted()) {
            std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
            ReloadRows(1);
        }
        return;
    }
    if (m_strToolBarId.empty() || m_pRegionNode == nullptr)
        return;
    CDrawBaseParam param;
    param.SetString("toolbar_id", m_strToolBarId);
    m_pRegionNode->PostLinkageMsg(1004, &param, "", 0, "public_owner", 0);
}

void CDrawMiniQuoteReport::OnFontScaleChanged()
{
    if (!IsEnableFontScale() || quoteboard::Handles().font == nullptr)
        return;
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // The order matters: the scale first, then the height and the columns that use it, and last
    // the rows, because InitColInfo removes the columns together with their texts.
    m_dFontScale = quoteboard::Handles().font->GetScaleFactor();
    SetRowHeight(int(m_dFontScale * 22));
    InitColInfo(m_strColumns);
    ReloadRows(1);
}

void CDrawMiniQuoteReport::ClearRowMap() { m_rowMap.clear(); }

void CDrawMiniQuoteReport::LoadBlockMembers(const common::CodeID& sector)
{
    std::vector<common::CodeID> members;
    // Adds to m_rowList, which LoadRowCodes has emptied, so a failed request leaves no rows.
    // Members with an unknown property or another listing status are left out.
    if (!quoteboard::Sectors()->getBlockStock(sector, members).success)
        return;
    ICodePropertyMng* properties = quoteboard::Properties();
    for (const common::CodeID& member : members) {
        common::PtrCodeProperty property;
        if (properties->getCodeProperty(member, property).success && property &&
            property->listingStatus == 213001)
            m_rowList.push_back(member);
    }
}

bool CDrawMiniQuoteReport::SetSectorFamilies(const std::string& families)
{
    std::vector<std::string> items;
    SplitTextToArray(families, "|", items);
    std::vector<int> types;
    for (const std::string& item : items) {
        const int family = std::atoi(item.c_str());
        const auto* found = std::find_if(std::begin(kSectorFamilies), std::end(kSectorFamilies),
                                         [family](const SectorFamily& f) { return f.family == family; });
        if (found == std::end(kSectorFamilies)) {
            MXLOG_ERROR(Logger(), "板块监测: 未知的板块类别 %s", item.c_str());
            continue;
        }
        // Keeps the given order and takes each list once: "42244|42241|42244" gives 101003,
        // 101001.
        if (std::find(types.begin(), types.end(), found->listType) == types.end())
            types.push_back(found->listType);
    }
    // m_sectorFamilies is replaced only when something was recognised, so a bad text can't empty
    // the monitor.
    if (types.empty())
        return false;
    m_sectorFamilies = std::move(types);
    return true;
}

void CDrawMiniQuoteReport::LoadFamilySectors()
{
    for (int type : m_sectorFamilies) {
        std::vector<common::CodeID> sectors;
        // A list that can't be read is passed over, and the sectors of the other families are
        // still shown.
        if (!quoteboard::Sectors()->getBlockList(type, sectors).success)
            continue;
        m_rowList.insert(m_rowList.end(), sectors.begin(), sectors.end());
    }
}

int CDrawMiniQuoteReport::LoadRowCodes()
{
    // Emptied before the source is chosen, so a failed request or a page type without a case here
    // ends with no rows instead of the previous ones. The return value is the number of codes
    // loaded.
    m_rowList.clear();
    switch (m_nPageType) {
    case PAGE_SECTOR_OR_SELF:
        if (IsSelfBlockReport()) {
            std::vector<common::CodeID> stocks;
            if (quoteboard::WatchLists()->getGroupStocks(m_strSelfGroup, stocks).success)
                m_rowList = stocks;
        } else {
            LoadBlockMembers(m_reportCode);
        }
        break;
    case PAGE_SECTOR_MEMBERS:
        LoadBlockMembers(m_reportCode);
        break;
    case PAGE_SECTOR_TYPE:
        if (!m_sectorFamilies.empty())
            LoadFamilySectors();
        else
            LoadBlockMembers(m_reportCode);
        break;
    case PAGE_STOCK_SECTORS: {
        common::PtrCodeProperty property;
        if (quoteboard::Properties()->getCodeProperty(m_reportCode, property).success && property)
            quoteboard::UserLog()->record("个股详情页个股所属板块点击",
                                          {property->shortName, property->codeId.code}, 0, "");
        std::vector<common::CodeID> sectors;
        quoteboard::Sectors()->getStockBlockInfo(m_reportCode, sectors);
        m_rowList = sectors;
        break;
    }
    default:
        break;
    }
    return int(m_rowList.size());
}

// Rebuilds the table from its source; callers hold the table mutex. The map is cleared first so
// that row numbers follow the new m_rowList while the texts are written. The cells must exist
// before the first data row is selected, and this class's SetActiveRow then tells the page. With
// resubscribe 0 the quotes asked for stay unchanged.
void CDrawMiniQuoteReport::ReloadRows(int resubscribe)
{
    ClearRowMap();
    LoadRowCodes();
    ResetRows();
    CalCulateSize();
    SetActiveRow(GetFixRowCount());
    InValidate(nullptr, 0);
    if (resubscribe) {
        m_subscribed.codes.clear();
        subscribeData();
    }
}

void CDrawMiniQuoteReport::ResetRows()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        // One row for each code plus the header. The column mutex keeps users of the column map
        // out while the cells are laid out anew.
        CreateRowCell(int(m_rowList.size()) + GetFixRowCount());
    }
    ResetRowTexts();
    // The scroll offset, the first shown row and the bar's position all go back to the top
    // together; MoveRow computes list indexes from m_nFirstShownRow, so they must not drift apart.
    CDrawTableBase::IScrollNotify_SetPosition(0, 1, 0);
    m_nFirstShownRow = 0;
    if (GetVerScroll() != nullptr)
        GetVerScroll()->SetPos(0);
    if (m_bFirstSelect)
        CDrawTableBase::SetActiveRow(GetFixRowCount());
}

void CDrawMiniQuoteReport::ResetRowTexts()
{
    // Each row gets the texts of an empty record of its security. The cells are written column
    // by column: a column's cells lie together, which keeps a large table's rewrite fast.
    struct Row {
        int row;
        common::CodeID code;
        common::PtrCodeProperty property;
    };
    // Codes and properties are looked up once per row before the column mutex is taken, instead of
    // once per cell inside it. The shared pointers keep the properties alive for the whole
    // rewrite.
    std::vector<Row> rows;
    for (int row = GetFixRowCount(); row < GetRowCount(); ++row) {
        Row each{row, {}, {}};
        if (!GetRowCodeID(row, each.code))
            continue;
        if (!each.code.code.empty())
            quoteboard::Properties()->getCodeProperty(each.code, each.property);
        rows.push_back(std::move(each));
    }
    std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
    const int rowCount = GetRowCount();
    QuoteTableEntry empty;
    for (const auto& [id, position] : m_columnMap)
        for (const Row& each : rows) {
            // One blank record serves all cells and just its code changes, so the previous quotes
            // disappear from the rows.
            empty.quote.code = each.code;
            FormatCell(id, each.row, rowCount * position + each.row, empty, 0, true, each.property.get());
        }
}

void CDrawMiniQuoteReport::ApplyCodeMarks()
{
    IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
    // Does nothing unless the marks were modified, so calling it is cheap. Without column 4 there
    // is no place to show a mark.
    if (marks == nullptr || !marks->IsModified())
        return;
    const int position = ColumnPosition(4);
    if (position < 0)
        return;
    for (int row = GetFixRowCount(); row < GetRowCount(); ++row) {
        common::CodeID code;
        if (!GetRowCodeID(row, code))
            continue;
        const int index = GetRowCount() * position + row;
        const MxCodeMark* mark = marks->FindMark(CodeIdToString(code));
        if (mark != nullptr) {
            // The second argument sets bits and the third clears them. DrawSelf shows a picture
            // when bit 0x100 is set and the extent, which carries the mark type, is not 0; both
            // are therefore set and cleared together.
            SetCellType(index, 0x100, 0);
            SetItemExtent(index, 0, mark->type);
        } else {
            SetCellType(index, 0, 0x100);
            SetItemExtent(index, 0, 0);
        }
    }
}

BOOL CDrawMiniQuoteReport::Draw(HDC dc)
{
    // The UI thread does not wait for a table that is being written; it skips this paint and
    // returns 0.
    std::unique_lock<std::recursive_timed_mutex> table(m_tableMutex, std::try_to_lock);
    if (!table.owns_lock())
        return 0;
    const BOOL drawn = CDrawTableBase::Draw(dc);
    // Read by ShownQuoteRows. It is taken under the same lock as the paint, so it matches the rows
    // that were drawn.
    m_paintedQuoteRows = int(m_rowMap.size());
    table.unlock();
    // The paint comes on the UI thread, where the page's other diagrams may be told.
    if (m_bSelectionMoved)
        TellMovedSelection();
    return drawn;
}

BOOL CDrawMiniQuoteReport::DrawPrint(HDC dc)
{
    // A repaint may skip a table whose page is being written (the next one comes); a print may
    // not, so it waits for the rows, a little while. The wait ends at a system-clock time: a
    // steady-clock wait is a lock call that thread checkers do not see, which then take the
    // unlock for one of a mutex never locked.
    std::unique_lock<std::recursive_timed_mutex> table(m_tableMutex, std::defer_lock);
    if (!table.try_lock_until(std::chrono::system_clock::now() + std::chrono::seconds(2))) {
        MXLOG_ERROR(Logger(), "迷你报价打印: 表格数据忙, 未能打印");
        return 0;
    }
    // DrawSelf then writes the sorted header in black. The flag is set and cleared under the table
    // mutex, so a screen paint doesn't see it.
    m_printing = true;
    const BOOL printed = CDrawTableBase::DrawPrint(dc);
    m_printing = false;
    return printed;
}

// Called for each item of a cell. It returns 1 when the item is completely drawn here, which
// happens for the header of the sorted column, and 0 when the table is to draw it, possibly in a
// narrowed itemRect.
int CDrawMiniQuoteReport::DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect)
{
    const int index = PointToIndex(screen);
    const int column = GetColumn(index);
    ColInfoStruct* info = GetColInfo(column);
    if (info == nullptr)
        return 0;
    CDrawItem* drawn = GetItem(index, item);
    if (drawn == nullptr)
        return 0;
    if (IsCellRowFixed(index)) {
        // No arrow in the list's own order (direction 2), for sort field 44, or over a column that
        // is not the sorted one.
        if (m_wanted.sortDirection == 2 || m_wanted.sortField == 44 ||
            GetSortTypeByColumn(info->nID) != m_wanted.sortField)
            return 0;
        const platform::CImage* arrow = m_wanted.sortDirection == 1 ? g_arrowDown : g_arrowUp;
        // An arrow picture that failed to load counts as 0 wide, so the text is placed without it
        // and nothing is drawn for it below.
        const int arrowWidth = arrow != nullptr && arrow->IsValid() ? arrow->Width() : 0;
        const int arrowHeight = arrow != nullptr && arrow->IsValid() ? arrow->Height() : 0;
        HFONT font = quoteboard::Handles().font != nullptr
                         ? quoteboard::Handles().font->GetRightFieldNameFont(IsEnableFontScale())
                         : DrawTool::GetFont(drawn->m_wFontID, IsEnableFontScale());
        HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
        const COLORREF oldColour = SetTextColor(dc, m_printing ? RGB(0, 0, 0) : DrawTool::GetColor(1024));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        SIZE extent{0, 0};
        GetTextExtentPoint32(dc, drawn->m_szText, int(std::strlen(drawn->m_szText)), &extent);
        RECT text = itemRect;
        int arrowLeft;
        const DWORD alignment = drawn->m_dwType & 0x7;
        if (alignment & 1) {
            text.right = std::min(itemRect.right, itemRect.left + extent.cx);
            arrowLeft = text.right + 4;
        } else if (alignment & 2) {
            // Text, a gap of 4 and the arrow are centred as one block. In a cell from 0 to 100
            // with text 40 and arrow 8 wide, the block is 52: text from 24 to 64, arrow at 68.
            const int whole = extent.cx + 4 + arrowWidth;
            text.left = itemRect.left + (itemRect.right - itemRect.left - whole) / 2;
            text.right = text.left + extent.cx;
            arrowLeft = text.right + 4;
        } else {
            // The arrow sits at the right edge and the text ends 4 before it. In the same cell the
            // text runs from 48 to 88 and the arrow starts at 92. Text too long for the cell is
            // cut at the left edge of the item.
            text.right = itemRect.right - arrowWidth - 4;
            text.left = std::max(itemRect.left, text.right - extent.cx);
            arrowLeft = itemRect.right - arrowWidth;
        }
        DrawText(dc, drawn->m_szText, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                                                     (alignment & 4 ? DT_RIGHT : DT_LEFT));
        if (arrowWidth > 0)
            arrow->Draw(dc, arrowLeft,
                        itemRect.top + (itemRect.bottom - itemRect.top - arrowHeight) / 2);
        // The device context is used for the rest of the table too, so mode, colour and font are
        // put back.
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldColour);
        if (oldFont != nullptr)
            SelectObject(dc, oldFont);
        return 1;
    }
    if (info->nID == 4 && item == 0) {
        CDrawCell* cell = GetCell(index);
        if (cell != nullptr && (cell->m_dwType & 0x100) && drawn->m_llExtent != 0) {
            // Mark type n shows picture n - 1, so type 1 is picture 0; type -1 shows picture 10.
            const int image = drawn->m_llExtent == -1 ? 10 : int(drawn->m_llExtent) - 1;
            if (g_markImages != nullptr)
                ImageList_Draw(g_markImages, image, dc, itemRect.right - 16,
                               itemRect.top + (itemRect.bottom - itemRect.top - 16) / 2,
                               ILD_TRANSPARENT);
            // itemRect belongs to the caller: taking 16 off its right side keeps the text, which
            // is drawn after the return of 0, clear of the picture.
            itemRect.right -= 16;
        }
    }
    return 0;
}

BOOL CDrawMiniQuoteReport::OnDiagramMsg(UINT message, LPARAM data)
{
    if (message != 4114)
        return 0;
    int flag = 1;
    std::vector<common::CodeID> lists;
    // The report of a page (a sector, or the watch list it shows without a code of its own)
    // turns to the list; the tables that show a stock's sectors or a sector's members do not.
    if (m_nPageType != PAGE_SECTOR_OR_SELF ||
        CDrawQuoteReportSTARMarketEx::IndexCodeById(int(data), flag, lists) != 1)
        return 1;
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    m_codeParam = lists.front();
    m_reportCode = m_codeParam;
    // With a code set and both names cleared, IsSelfBlockReport no longer takes the table for a
    // watch list, and LoadRowCodes reads the members of the new code instead.
    m_strBlockName.clear();
    m_strSelfGroup.clear();
    common::PtrCodeProperty property;
    if (quoteboard::Properties()->getCodeProperty(m_reportCode, property).success && property)
        RetitleKeepingTail(property->shortName, false);
    ReloadRows(0);
    SortByColumn(25, 1, true);
    return 1;
}

void CDrawMiniQuoteReport::OnFixedRowClick()
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    const int cell = GetActiveCellID();
    if (cell < 0)
        return;
    ColInfoStruct* info = GetColInfo(GetColumn(cell));
    if (info == nullptr)
        return;
    const int field = GetSortTypeByColumn(info->nID);
    int direction = 1;
    if (field == m_wanted.sortField) {
        // A click on another column starts with direction 1. Further clicks on a watch list go 1,
        // 0, 2 and back to 1, where 2 is the user's own order, the state in which MoveRow saves a
        // moved row. Other tables just alternate between 1 and 0.
        if (IsSelfBlockReport())
            direction = m_wanted.sortDirection == 1 ? 0 : m_wanted.sortDirection == 2 ? 1 : 2;
        else
            direction = m_wanted.sortDirection == 1 ? 0 : 1;
    }
    if (SortByColumn(info->nID, direction, false))
        ResetRowTexts();
    InValidate(nullptr, 0);
}

int CDrawMiniQuoteReport::SetActiveRow(int row)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    const int accepted = CDrawTableBase::SetActiveRow(row);
    bool found = false;
    if (accepted && row < GetRowCount() && IsHosted()) {
        common::CodeID code;
        // The code is read from the row that is active now, not from the argument. m_currentCode
        // keeps the security, so the selection can be checked later even if rows have changed
        // places.
        if (GetRowCodeID(GetLastActiveRow(), code)) {
            m_currentCode = code;
            found = true;
        }
        CDrawBaseParam param;
        param.SetString("this_addr", thisAddress(this));
        NotifyLayer(kMsgSelectionMade, &param);
    }
    if (!IsHosted())
        return accepted;
    if (found) {
        // A selection made here is told at once; one that a page made is not told twice.
        m_bSelectionMoved = false;
        TellFollowers();
    }
    // The table has nothing but its header, so no row could be selected. An empty code tells the
    // charts that there is no security to follow.
    if (GetRowCount() == 1 && !accepted && GetStyle() != 0) {
        CDrawBaseParam param;
        param.SetCode(common::CodeID());
        NotifyLayer(kMsgChartFollows, &param);
    }
    return accepted;
}

void CDrawMiniQuoteReport::TellFollowers()
{
    if (!IsHosted() || GetStyle() == 0)
        return;
    // A table of sectors tells the page which sector was chosen, and a PAGE_SECTOR_MEMBERS table
    // then loads its members. The name comes from the property, so an unknown sector is not
    // announced.
    if (m_nPageType == PAGE_STOCK_SECTORS || m_nPageType == PAGE_SECTOR_TYPE) {
        common::PtrCodeProperty property;
        if (quoteboard::Properties()->getCodeProperty(m_currentCode, property).success &&
            property) {
            CDrawBaseParam param;
            param.SetString("block_name", property->shortName);
            param.SetCode(m_currentCode);
            NotifyLayer(kMsgBlockChange, &param);
        }
    }
    // The page's charts follow a list of securities: a sector's or a market's members and a
    // watch list (the 行情 page's time-sharing chart shows the row chosen in its table).
    if (m_nPageType == PAGE_SECTOR_MEMBERS || m_nPageType == PAGE_SECTOR_OR_SELF) {
        CDrawBaseParam param;
        param.SetCode(m_currentCode);
        NotifyLayer(kMsgChartFollows, &param);
    }
}

void CDrawMiniQuoteReport::TellMovedSelection()
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // The exchange lets one caller through for each move. The selection is told only if the active
    // row still shows m_currentCode, because the rows may have changed between the move and this
    // paint.
    if (!m_bSelectionMoved.exchange(false))
        return;
    common::CodeID shown;
    const int row = GetLastActiveRow();
    if (row >= GetFixRowCount() && GetRowCodeID(row, shown) && shown == m_currentCode)
        TellFollowers();
}

void CDrawMiniQuoteReport::ClearMovableMark()
{
    for (int id : {3, 4}) {
        const int position = ColumnPosition(id);
        if (position < 0)
            continue;
        // Takes bit 64 off the cells of columns 3 and 4 in all data rows; a column the table
        // doesn't have is passed over.
        for (int row = GetFixRowCount(); row < GetRowCount(); ++row)
            SetCellType(GetRowCount() * position + row, 0, 64);
    }
}

void CDrawMiniQuoteReport::NotifySelfBlockReordered()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* main = manager != nullptr
                     ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr))
                     : nullptr;
    if (main == nullptr)
        return;
    CLinkageParam linkage(10011);
    // Lets this table recognise and skip its own message in kMsgSelfBlockChanged, while other
    // watch-list tables reload.
    linkage.AddParam("message_from", thisAddress(this));
    main->SendLinkage(10011, &linkage, 0, 0);
}

int CDrawMiniQuoteReport::MoveRow(int from, int to)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    const int moved = CDrawTableBase::MoveRow(from, to);
    // The new order is stored only when the rows stand in the list's own order. In a sorted table
    // a row's place says nothing about its place in the group.
    if (m_wanted.sortDirection != 2 || !moved || from == to)
        return moved;
    // From row numbers to list indexes: add the first shown row and take off the header. Row 3
    // with 20 rows scrolled away and one header row is index 22.
    const int source = from + m_nFirstShownRow - GetFixRowCount();
    int target = to + m_nFirstShownRow - GetFixRowCount();
    if (source < 0 || source >= int(m_rowList.size()) || target < 0)
        return moved;
    target = std::min(target, int(m_rowList.size()));
    const common::CodeID code = m_rowList[size_t(source)];
    // The code is inserted before the old entry is erased, so an insertion at or before the source
    // shifts the old entry by one. In A B C D, source 0 and target 3 give B C A D with A placed at
    // 2; source 3 and target 1 give A D B C with D placed at 1.
    m_rowList.insert(m_rowList.begin() + target, code);
    m_rowList.erase(m_rowList.begin() + (target <= source ? source + 1 : source));
    const int placed = target <= source ? target : target - 1;
    RemoveAllActiveRow();
    CDrawTableBase::SetActiveRow(placed + GetFixRowCount());
    // m_rowList is already in the new order when it is saved. The manager's notice then finds the
    // same list in OnWatchListsChanged and does not reload this table.
    quoteboard::WatchLists()->coverStockList(m_strSelfGroup, m_rowList, 0);
    NotifySelfBlockReordered();
    subscribeData();
    ResetRowTexts();
    InValidate(nullptr, 0);
    return moved;
}

void CDrawMiniQuoteReport::SetPageCodeList()
{
    std::vector<common::CodeID> codes;
    auto add = [&](const common::CodeID& code) {
        common::PtrCodeProperty property;
        if (quoteboard::Properties()->getCodeProperty(code, property).success && property)
            codes.push_back(code);
    };
    // The page gets the codes in the order shown: by row number once the map is filled, by
    // m_rowList before that. Codes without a property are left out. m_pRegionNode must be set,
    // which the caller has checked.
    if (!m_rowMap.empty())
        for (const auto& [row, code] : m_rowMap)
            add(code);
    else
        for (const common::CodeID& code : m_rowList)
            add(code);
    m_pRegionNode->SetCodeList(codes);
}

void CDrawMiniQuoteReport::GotoKLineOrFenShi(const common::CodeID& code)
{
    if (code.code.empty()) {
        MXLOG_INFO(Logger(), "CDrawMiniQuoteReport::GotoKLineOrFenShi的参数stStock.strCode为空");
        return;
    }
    if (m_pRegionNode == nullptr)
        return;
    // The page has its list and its selected code before the message that opens the chart is
    // posted. A code without a property is not selected, but the message still goes out with it.
    SetPageCodeList();
    common::PtrCodeProperty property;
    if (quoteboard::Properties()->getCodeProperty(code, property).success && property)
        m_pRegionNode->SelectCode(code, 0);
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1005");
    param.SetCode(code);
    param.SetString("diagram_no_req_stocklist", "1");
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 0);
}

BOOL CDrawMiniQuoteReport::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    BOOL base;
    {
        // The lock covers just the base call. Opening the alert page or the chart further down
        // runs without it, so writers of the table are not held up meanwhile.
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        base = CDrawTableBase::MouseDBDown(flags, point, message);
    }
    if (m_nDoubleClickOff)
        return base;
    const int cell = GetActiveCellID();
    if (cell < 0 || !IsHosted())
        return base;
    const int row = GetRow(cell);
    common::CodeID code, current;
    int columnId = 0;
    {
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        if (row < GetFixRowCount() || !GetRowCodeID(row, code))
            return 1;
        // Copied together with the row's code under one lock, since both are used after it is
        // released.
        current = m_currentCode;
        if (ColInfoStruct* info = GetColInfo(GetColumn(cell)))
            columnId = info->nID;
    }
    if (columnId == 10039) {
        if (current.kind != common::KIND_STOCK || current.code.empty())
            return 1;
        quoteboard::ShowWatchAlertPage(current);
        int state = 0;
        // The state is read again after the alert page call, so the clicked cell shows the right
        // label at once and need not wait for the next quotes.
        quoteboard::WatchLists()->refreshStockDingPanState(current, state);
        std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
        SetCellText(cell, 0, state == 1 ? "编辑盯盘" : "+添加盯盘", 14, 9, 2, 0x7, 0);
        InValidate(nullptr, 0);
        return 1;
    }
    GotoKLineOrFenShi(code);
    return 1;
}

BOOL CDrawMiniQuoteReport::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    // Data rows that fit on the screen, which is how far Page Up and Page Down scroll.
    const int shown = GetShowRowCount() - GetFixRowCount();
    auto selectFirstShown = [&] {
        RemoveAllActiveRow();
        // The first visible data row is the header count plus the scroll offset: one header row
        // and an offset of 20 give row 21. This class's SetActiveRow is used, so the page hears of
        // the new selection.
        SetActiveRow(GetFixRowCount() + GetMove().y);
        InValidate(nullptr, 0);
    };
    switch (key) {
    case VK_RETURN: {
        if (!IsHosted())
            return 1;
        common::CodeID code;
        // Without an active row the code stays empty, and GotoKLineOrFenShi logs that and returns.
        GetRowCodeID(GetLastActiveRow(), code);
        GotoKLineOrFenShi(code);
        return 1;
    }
    case VK_PRIOR: {
        if (IScrollNotify_SetPosition(GetMove().y - shown, 1, 1)) {
            if (GetVerScroll() != nullptr)
                GetVerScroll()->SetPos(GetMove().y);
        } else {
            // When the scroll by a page is refused, Page Up goes round to the end of the list, and
            // Page Down below goes round to the top. The scroll bar is set separately in both
            // cases.
            const int end = GetScrollRange(1);
            IScrollNotify_SetPosition(end, 1, 1);
            if (GetVerScroll() != nullptr)
                GetVerScroll()->SetPos(end);
        }
        selectFirstShown();
        return 1;
    }
    case VK_NEXT: {
        if (IScrollNotify_SetPosition(GetMove().y + shown, 1, 1)) {
            if (GetVerScroll() != nullptr)
                GetVerScroll()->SetPos(GetMove().y);
        } else {
            IScrollNotify_SetPosition(0, 1, 1);
            if (GetVerScroll() != nullptr)
                GetVerScroll()->SetPos(0);
        }
        selectFirstShown();
        return 1;
    }
    case VK_UP:
    case VK_DOWN: {
        const int last = GetLastActiveRow();
        // The active row has been scrolled out of view. Instead of jumping back to it, the
        // selection enters from the visible edge: Up takes the last shown row, Down the first.
        // With an offset of 20, one header row and 11 shown rows these are rows 30 and 21, the
        // former limited to the last row of the table.
        if (last >= 0 && !IsRowShow(last)) {
            RemoveAllActiveRow();
            const int first = GetFixRowCount() + GetMove().y;
            const int lastShown = std::min(GetRowCount() - 1, GetMove().y + GetShowRowCount() - 1);
            SetActiveRow(key == VK_UP ? lastShown : first);
            InValidate(nullptr, 0);
            return 1;
        }
        return CDrawTableBase::OnKey(key, repeatCount, flags);
    }
    default:
        return CDrawTableBase::OnKey(key, repeatCount, flags);
    }
}

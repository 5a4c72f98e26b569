// The capital-flow table's loading: the request record, page sizing, the fetch task, the apply
// loop with its wake-up, the selection kept across pages and the trading-hours refresh timer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "FilterSettings.h"
#include "FundFlowReport.h"
#include "QuoteboardModule.h"
#include "common/ThreadPool.h"
#include "common/TradeCalendar.h"
#include "datacenter/ISelfBlockManager.h"
#include "holder/IRegionNode.h"
#include "journaler/MxLogger.h"
#include "util/CodeText.h"

// Types 0 to 5 and 10 to 13 can be loaded. Periods 1 to 4 need nothing more, while period 5 needs
// at least one of its two days and a page index that is not negative. ResetRequest sets period to
// -1 and clears the days, so this returns false until SetDateRange gives a new range.
bool FundFlowRequest::IsReady() const
{
    if (!((tableType >= 0 && tableType <= 5) || (tableType >= 10 && tableType <= 13)))
        return false;
    if (period >= 1 && period <= 4)
        return true;
    const bool daySet = period == 5 ? !(firstDay.empty() && lastDay.empty()) : !lastDay.empty();
    return daySet && pageIndex >= 0;
}

namespace quoteboard::marketinfo {

// Finds one page that holds all the shown rows, because a fetch asks for a single page. The size
// starts at 50, or at the shown row count when that is larger, and grows until the first and last
// shown row fall into the same page. With first row 45 and 30 rows shown, 50 would split rows 45
// to 74, so the size grows to 75 and the result is page 0. With first row 100, size 50 already
// fits and gives page 2.
FundFlowPage FundFlowPageFor(int firstShownRow, int shownRows)
{
    const int n = shownRows < 1 ? 50 : shownRows;
    const int h = std::max(0, firstShownRow);
    // The growth ends at 200, which bounds both the loop and the size it can reach.
    int s = std::max(n, 50);
    while ((h + n - 1) / s != h / s && s < 200)
        ++s;
    return {h / s, s};
}

// Translates the table's own codes into those of the service. Only period 5 sends days, with date
// type 0; the other periods send their own number as the date type.
FundFlowQuery FundFlowQueryOf(const FundFlowRequest& request)
{
    FundFlowQuery query;
    if (request.period == 5) {
        query.dateType = 0;
        query.beginDate = request.firstDay;
        query.endDate = request.lastDay;
    } else {
        query.dateType = request.period;
    }
    // Sort codes of the table and the field numbers the service sorts by. A sort code that is not
    // listed here is sent as field 0.
    static const std::map<int, int> fields{{9, 1}, {20, 2}, {12, 3}, {40, 4}, {41, 5}, {42, 6}, {43, 7}};
    const auto field = fields.find(request.sortCode);
    query.field = field != fields.end() ? field->second : 0;
    // Direction 0 becomes order 1 and direction 1 becomes order 2. Any other value, such as the 2
    // that a header click can set, becomes 0.
    query.order = request.sortDirection == 0 ? 1 : request.sortDirection == 1 ? 2 : 0;
    // Pages count from 0 in the table and from 1 in the query, so page 2 is requested as 3.
    query.pageIndex = request.pageIndex + 1;
    query.pageSize = request.pageSize;
    return query;
}

std::string FundFlowPeriodCaption(int period, const std::string& firstDay, const std::string& lastDay)
{
    switch (period) {
    case 1: return "当日";
    case 2: return "3日";
    case 3: return "5日";
    case 4: return "10日";
    case 5: return firstDay + "至" + lastDay;
    default: return "";
    }
}

} // namespace quoteboard::marketinfo

using namespace quoteboard::marketinfo;

namespace {

// The live tables: a tick due for a destroyed table finds it gone.
std::mutex g_liveLock;
// The key is the table's address, which is also the id of its refresh timer; the selection timer
// uses the address plus 1. StartHandleTask adds the entry and the destructor removes it.
std::map<UINT_PTR, CDrawFundFlowReport*> g_live;

} // namespace


// A task reaches the table only through a link; the destructor clears it under its lock,
// waiting for a body that runs.
struct CDrawFundFlowReport::Link {
    // Held for the whole run of a task body, so whoever takes it afterwards knows that no body is
    // using the table.
    std::mutex lock;
    CDrawFundFlowReport* table = nullptr;
    std::atomic<bool> closing{false}; // set first by the destructor: a waiting task gives up
};

// Owns a share of the link, so the link outlives the table if the pool still holds the task. The
// table pointer is checked under the lock before it is used.
class CDrawFundFlowReport::FetchTask : public IThreadPoolTask {
public:
    explicit FetchTask(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    void doTask() override
    {
        std::lock_guard<std::mutex> guard(m_link->lock);
        if (m_link->table != nullptr && !m_link->closing)
            m_link->table->FetchPage();
    }
    void stop() override
    {
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_link->table = nullptr;
    }

private:
    std::shared_ptr<Link> m_link;
};

// Its body is the loop itself and keeps the link's lock until the loop ends. That is why the fetch
// task has a link of its own: with a shared one no page could be fetched while the loop runs.
class CDrawFundFlowReport::ApplyTask : public IThreadPoolTask {
public:
    explicit ApplyTask(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    void doTask() override
    {
        std::lock_guard<std::mutex> guard(m_link->lock);
        if (m_link->table != nullptr && !m_link->closing)
            m_link->table->HandleQuoteLoop(false);
    }

private:
    std::shared_ptr<Link> m_link;
};

// Both links point back to the table from the start, but no task exists yet. The qualified
// SetStyle call avoids the override, which would run StopTasks.
CDrawFundFlowReport::CDrawFundFlowReport(IFundFlowMgr* service)
    : m_service(service), m_fetchLink(std::make_shared<Link>()), m_applyLink(std::make_shared<Link>())
{
    m_fetchLink->table = this;
    m_applyLink->table = this;
    CDrawBase::SetStyle(0); // inactive until the monitor links it
    CDrawTableBase::SetStyle(WORD(296));
    SetTableMargin(RECT{0, 2, 0, 0});
}

// Sets the flags without taking the link locks, since the apply loop may hold its lock for a long
// time. A task that gets the lock later sees the flag and returns without touching the table.
void CDrawFundFlowReport::BeginClosing()
{
    m_applyLink->closing = true;
    m_fetchLink->closing = true;
}

// The order matters. First the timers lose their way to the table, then the loop is told to end,
// and only then are the link locks taken. Taking the apply link's lock before StopTasks would wait
// for a loop that nobody has stopped.
CDrawFundFlowReport::~CDrawFundFlowReport()
{
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        g_live.erase(UINT_PTR(this)); // a tick still due finds no table
    }
    // A timer belongs to the window it was set on, so that window is remembered and used here.
    if (m_nRefreshTimer != 0 && m_timerWindow != nullptr)
        ::KillTimer(m_timerWindow, m_nRefreshTimer);
    BeginClosing();
    StopTasks();
    // a running body ends before the links are cut; queued tasks then find no table
    for (Link* link : {m_applyLink.get(), m_fetchLink.get()}) {
        std::lock_guard<std::mutex> guard(link->lock);
        link->table = nullptr;
    }
    if (m_selectionWindow != nullptr)
        ::KillTimer(m_selectionWindow, UINT_PTR(this) + 1);
    // Only tables that registered in Create are unregistered.
    if (m_bListening)
        quoteboard::WatchLists()->unregisterCallBacker(this);
    ForgetWatchLists();
}

FundFlowRequest CDrawFundFlowReport::Request()
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    return m_request;
}

// Reads an atomic, so it needs no lock and may be called while a page is being applied.
int CDrawFundFlowReport::Total()
{
    return m_nTotal;
}

// Stores the range, renews the title and reloads. Days are stored only for period 5; for the other
// periods the earlier ones stay and the caption does not show them. An empty sectorCode keeps the
// current sector, which OnLayoutNotify relies on after setting the sector itself.
void CDrawFundFlowReport::SetDateRange(int period, const std::string& firstDay, const std::string& lastDay,
                                       const std::string& sectorCode)
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    m_request.period = period;
    if (period == 5) {
        m_request.firstDay = firstDay;
        m_request.lastDay = lastDay;
    }
    const std::string caption = "(" + FundFlowPeriodCaption(period, m_request.firstDay, m_request.lastDay) + ")";
    RetitleKeepingTail(m_request.tableType >= 5 ? caption + m_request.sectorName : caption, false);
    if (!sectorCode.empty())
        m_request.sectorCode = CodeIdFromText(sectorCode);
    ReloadRows(1);
}

// Leaves table type, sorting and page as they are. Clearing the sector name also lets the next
// block message for the same sector through, because OnLayoutNotify ignores a name that equals the
// stored one.
void CDrawFundFlowReport::ResetRequest()
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    m_request.period = -1;
    m_request.sectorName.clear();
    m_request.firstDay.clear();
    m_request.lastDay.clear();
    m_request.sectorCode = common::CodeID();
}

// The callback runs inside ApplyPage, on the thread of the apply loop and with the table lock
// held, so it should be short and must not wait for another thread that needs this lock.
void CDrawFundFlowReport::SetFinishCallback(std::function<void(int)> callback)
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    m_finish = std::move(callback);
}

// A non-zero flag arms one call of the finish callback; ApplyPage sets it back to 0 after the
// call.
void CDrawFundFlowReport::SetFinishFlag(int flag)
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    m_nFinishFlag = flag;
}

// Rebuilds the empty grid, scrolls to the top and, when ask is not 0, fetches. The callers hold
// the table lock; the cell lock and the task lock are taken inside it, in that order. A request
// that is not ready leaves the table as it is.
void CDrawFundFlowReport::ReloadRows(int ask)
{
    if (!m_request.IsReady())
        return;
    // An empty row map also tells ApplyPage that this is a fresh list, so it selects row 1 instead
    // of following the earlier selection.
    m_rowMap.clear();
    const int rows = LoadRowCodes();
    {
        std::lock_guard<std::mutex> cells(m_rowCellLock);
        CreateRowCell(rows + GetFixRowCount());
        ResetRowTexts();
    }
    SetMove(POINT{GetMove().x, 0});
    if (GetVerScroll() != nullptr)
        GetVerScroll()->SetPos(0);
    CalCulateSize();
    InValidate(nullptr, 0);
    if (ask != 0) {
        std::lock_guard<std::mutex> tasks(m_taskLock);
        StartFetch();
    }
}

// Returns how many data rows the grid needs before the page arrives. Type 4 has no list of codes
// here and uses the total of the last reply, which is 0 or more after the clamp.
int CDrawFundFlowReport::LoadRowCodes()
{
    m_rowList.clear();
    const int type = m_request.tableType;
    if ((type >= 0 && type <= 3) || (type >= 10 && type <= 14)) {
        if (!m_request.sectorCode.code.empty())
            LoadBlockMembers(m_request.sectorCode);
    } else if (type == 4) {
        // no data lock here: the table lock is held, and the apply task takes data then table
        return std::max(0, m_nTotal.load());
    } else if (type == 5) {
        quoteboard::WatchLists()->getGroupStocks("", m_rowList);
    }
    return int(m_rowList.size());
}

// Fetches again when the view leaves the loaded page. With page 1 of size 50, rows 50 to 99 are
// loaded; a scroll to 80 with 31 rows shown, one of them fixed, ends at 80 + 31 - 1 - 1 = 109, so
// a fetch starts. A horizontal move never does.
int CDrawFundFlowReport::IScrollNotify_SetPosition(int position, int vertical, int redraw)
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    // the drawn table's scrolling: the base report's would subscribe quotes
    const int moved = CDrawTableBase::IScrollNotify_SetPosition(position, vertical, redraw);
    if (!vertical || moved == 0)
        return moved;
    // FetchPage picks its page from this value, so it is set before the fetch is queued.
    m_nFirstShownRow = GetMove().y;
    const int first = std::max(0, position);
    const int last = first + GetShowRowCount() - GetFixRowCount() - 1;
    const int pageFirst = m_request.pageIndex * m_request.pageSize;
    if (first < pageFirst || last > pageFirst + m_request.pageSize - 1) {
        std::lock_guard<std::mutex> tasks(m_taskLock);
        StartFetch();
    }
    return moved;
}

// Callers hold m_taskLock, which guards the task ids. A table with style 0 or a request that is
// not ready queues nothing. The last two calls do nothing when the timer or the loop already
// exists, so this also revives the loop after StopTasks.
void CDrawFundFlowReport::StartFetch()
{
    if (CDrawBase::GetStyle() == 0 || !m_request.IsReady())
        return;
    CThreadPool* pool = CThreadPool::instance();
    if (m_nFetchTaskId < 0)
        m_nFetchTaskId = int(pool->generateTaskId());
    // a request still queued is replaced: only the newest page is wanted
    pool->removeTask(uint32_t(m_nFetchTaskId));
    pool->addTask(uint32_t(m_nFetchTaskId), std::make_shared<FetchTask>(m_fetchLink));
    StartRefreshTimer();
    StartHandleTask();
}

// Arms at most one timer. When a tick comes outside trading hours, no new one is set, and
// refreshing resumes only with the next StartFetch during trading hours.
void CDrawFundFlowReport::StartRefreshTimer()
{
    if (m_nRefreshTimer != 0 || m_pRegionNode == nullptr)
        return;
    common::ITradeCalendar* calendar = quoteboard::Stores().calendar;
    std::shared_ptr<common::ITradeCalendar> own;
    if (calendar == nullptr) {
        // The shared pointer keeps the calendar alive while the raw pointer is used below.
        own = common::ITradeCalendar::instance();
        calendar = own.get();
    }
    if (calendar == nullptr || !calendar->isTradingNow())
        return; // outside trading hours the table does not refresh
    HWND host = m_pRegionNode->GetHostWnd();
    if (host == nullptr)
        return;
    m_timerWindow = host;
    m_nRefreshTimer = ::SetTimer(host, UINT_PTR(this), 60000, &CDrawFundFlowReport::FundFlowTimerProc);
}

// A Windows timer repeats, so it is killed first and StartFetch arms the next one. The table is
// looked up by id and not cast from it, because the id may belong to a table that has gone.
void CALLBACK CDrawFundFlowReport::FundFlowTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(window, id);
    CDrawFundFlowReport* table = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        const auto found = g_live.find(id);
        if (found != g_live.end())
            table = found->second;
    }
    if (table == nullptr)
        return;
    std::lock_guard<std::recursive_timed_mutex> lock(table->TableMutex());
    // Must be 0 before StartFetch, or StartRefreshTimer would take the timer as still running and
    // the refresh would end after one tick.
    table->m_nRefreshTimer = 0;
    std::lock_guard<std::mutex> tasks(table->m_taskLock);
    table->StartFetch();
}

// Runs on the task thread. The page is chosen and the request copied under the table lock, but the
// service is asked without it, so drawing and scrolling do not wait for the reply.
void CDrawFundFlowReport::FetchPage()
{
    FundFlowRequest request;
    {
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        if (!m_request.IsReady())
            return;
        const FundFlowPage page = FundFlowPageFor(m_nFirstShownRow, GetShowRowCount() - GetFixRowCount());
        m_request.pageSize = page.size;
        m_request.pageIndex = page.index;
        request = m_request;
    }
    IFundFlowMgr* service = m_service != nullptr ? m_service : IFundFlowMgr::instance();
    const FundFlowQuery query = FundFlowQueryOf(request);
    std::list<FundFlowItem> rows;
    int total = 0;
    // Starts as a failure, so a type that matches no branch below, or a sector table without a
    // code, hands over no page.
    common::Result result = common::Result::fail("");
    if (service != nullptr) {
        const int type = request.tableType;
        if (type >= 0 && type <= 3)
            result = service->queryBlockFlow(type, query, rows, total);
        else if (type == 4)
            result = service->queryStockFlow(BuildFilterMask(), query, rows, total);
        else if (type == 5)
            result = service->queryOptionalStockFlow(query, rows, total);
        else if (type >= 10 && type <= 13 && !request.sectorCode.code.empty())
            result = service->queryBlockComponentFlow(CodeIdToCodeMarket(request.sectorCode), BuildFilterMask(), query,
                                                      rows, total);
    }
    // A failed or empty reply leaves the shown rows and the total as they were.
    if (result.success && !rows.empty()) {
        // a newer page replaces one the loop has not applied yet
        std::lock_guard<std::mutex> data(m_dataLock);
        m_fetched = std::move(rows);
        m_nTotal = total;
        m_wakeUp.notify_one();
    }
    {
        // Failed fetches count as well, so a waiting caller is released whatever the reply was.
        // Only a request that was not ready returns without being counted.
        std::lock_guard<std::mutex> count(m_countLock);
        ++m_nFetchesEnded;
    }
    m_counted.notify_all();
}

// Starts the loop once; further calls return until StopTasks has reset the id.
void CDrawFundFlowReport::StartHandleTask()
{
    if (m_nApplyTaskId >= 0)
        return;
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        g_live[UINT_PTR(this)] = this;
    }
    // Set before the task is queued, because a loop that found it false would end at once.
    m_running = true;
    CThreadPool* pool = CThreadPool::instance();
    m_nApplyTaskId = int(pool->generateTaskId());
    pool->addTask(uint32_t(m_nApplyTaskId), std::make_shared<ApplyTask>(m_applyLink));
}

// With stop set it is a signal from another thread, otherwise it is the loop on the task thread.
// The flag changes under the data lock so that the change cannot fall between the loop's check and
// its wait.
void CDrawFundFlowReport::HandleQuoteLoop(bool stop)
{
    if (stop) {
        std::lock_guard<std::mutex> data(m_dataLock);
        m_running = false;
        m_wakeUp.notify_all();
        return;
    }
    while (m_running) {
        // The data lock is taken first and the table lock inside it. Code that holds the table
        // lock must therefore not wait for the data lock, or the two threads could block each
        // other.
        std::unique_lock<std::mutex> data(m_dataLock);
        // a page handed over while the loop was applying the previous one is taken at once
        m_wakeUp.wait_for(data, std::chrono::milliseconds(500), [this] { return !m_running || !m_fetched.empty(); });
        if (!m_running)
            break;
        // The wait ran out after 500 milliseconds without a page.
        if (m_fetched.empty())
            continue;
        HWND host = nullptr;
        {
            std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
            ApplyPage(m_fetched);
            host = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
            if (host != nullptr)
                m_selectionWindow = host;
            // Under the table mutex: the area to repaint is read from the table's and scroll
            // bar's rectangles, which a reload on the UI thread lays out under it.
            InValidate(nullptr, 0);
        }
        // Released before the page is told, so a fetch can hand over its rows while other
        // components handle the message.
        data.unlock();
        // the page hears of the selection on its own thread (at once when it has no window)
        if (host != nullptr)
            ::SetTimer(host, UINT_PTR(this) + 1, 0, &CDrawFundFlowReport::SelectionTimerProc);
        else
            TellSelection();
        {
            std::lock_guard<std::mutex> count(m_countLock);
            ++m_nApplied;
        }
        m_counted.notify_all();
    }
}

// Writes one page into the grid and restores the selection; the caller holds the data and the
// table lock. With page index 2 and size 50, first is 100 and the rows go to 101 to 150, since row
// 0 is the header.
void CDrawFundFlowReport::ApplyPage(std::list<FundFlowItem>& page)
{
    if (m_request.tableType < 6 && m_request.period == 5 && m_finish && m_nFinishFlag != 0) {
        m_finish(1); // the monitor ends its progress display
        m_nFinishFlag = 0;
    }
    // The selected security is read before the rows are overwritten, so the selection can follow
    // it to its new row after a change in ranking.
    const int lastActive = GetLastActiveRow();
    common::CodeID remembered;
    const bool hadSecurity = GetRowCodeID(lastActive, remembered);
    const bool hadMap = !m_rowMap.empty();
    const int first = m_request.pageIndex * m_request.pageSize;
    const int count = int(page.size());
    const int fixed = GetFixRowCount();
    // The grid must reach the last written row, 151 rows in the example of page 2. Otherwise it is
    // extended to the reported total, so the scroll bar covers rows that are not loaded yet.
    if (GetRowCount() < first + count + fixed) {
        CreateRowCell(first + count + fixed);
        CalCulateSize();
    } else if (GetRowCount() < m_nTotal.load()) {
        CreateRowCell(m_nTotal.load() + fixed);
        CalCulateSize();
    }
    int row = first + 1;
    int found = -1;
    for (const FundFlowItem& item : page) {
        WriteEntry(row, item);
        m_rowMap[row] = item.code;
        if (hadSecurity && item.code == remembered)
            found = row;
        ++row;
    }
    // Also empties m_fetched, which the loop waits on; rows left in it would be applied again at
    // once.
    page.clear();
    RemoveAllActiveRow();
    int selected = -1;
    // After an earlier page the selection goes to the row that now holds the same security. If the
    // selected row had no security before and has one now, that row is selected. In other cases,
    // such as a security that is not on this page, nothing is selected.
    if (hadMap) {
        common::CodeID now;
        if (found >= 0)
            selected = found;
        else if (!hadSecurity && lastActive >= fixed && GetRowCodeID(lastActive, now))
            selected = lastActive;
    } else {
        selected = 1;
    }
    // The base version marks the row without sending page messages, which must not go out from
    // here under the locks. The flag leaves that to TellSelection.
    if (selected >= 0 && CDrawTableBase::SetActiveRow(selected)) {
        common::CodeID now;
        if (GetRowCodeID(selected, now))
            m_currentCode = now;
        m_bTellSelection = true;
    }
}

// Takes the flag under the lock, so several timers or pages lead to one message each at most.
// SetActiveRow runs after the lock is released, because it sends messages to other components.
void CDrawFundFlowReport::TellSelection()
{
    {
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        if (!m_bTellSelection)
            return;
        m_bTellSelection = false;
    }
    SetActiveRow(GetLastActiveRow()); // the page is told the selection again
}

// Ids are the table's address plus 1, hence the subtraction for the lookup. The timer is killed
// first so that it fires once.
void CALLBACK CDrawFundFlowReport::SelectionTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(window, id);
    CDrawFundFlowReport* table = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        const auto found = g_live.find(id - 1);
        if (found != g_live.end())
            table = found->second;
    }
    if (table != nullptr)
        table->TellSelection();
}

// May be called repeatedly, since an id of -1 means nothing to stop. Call it without the table
// lock, because stopping the loop takes the data lock. A later StartFetch creates new tasks.
void CDrawFundFlowReport::StopTasks()
{
    CThreadPool* pool = CThreadPool::instance();
    if (m_nApplyTaskId >= 0) {
        HandleQuoteLoop(true);
        pool->removeTask(uint32_t(m_nApplyTaskId));
        m_nApplyTaskId = -1;
    }
    std::lock_guard<std::mutex> tasks(m_taskLock);
    if (m_nFetchTaskId >= 0) {
        pool->removeTask(uint32_t(m_nFetchTaskId));
        m_nFetchTaskId = -1;
    }
}

int CDrawFundFlowReport::AppliedPages()
{
    std::lock_guard<std::mutex> count(m_countLock);
    return m_nApplied;
}

// The count runs from construction, so to wait for the next page pass AppliedPages() + 1. Returns
// false when the time runs out first.
bool CDrawFundFlowReport::WaitForAppliedPages(int count, int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_countLock);
    return m_counted.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return m_nApplied >= count; });
}

int CDrawFundFlowReport::EndedFetches()
{
    std::lock_guard<std::mutex> count(m_countLock);
    return m_nFetchesEnded;
}

// Like WaitForAppliedPages, but for ended fetches, including those that brought no rows.
bool CDrawFundFlowReport::WaitForEndedFetches(int count, int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_countLock);
    return m_counted.wait_for(guard, std::chrono::milliseconds(milliseconds),
                              [&] { return m_nFetchesEnded >= count; });
}

// The quote report's data road: sort fields, server pages, the subscription through the
// table's quote wrapper, the push callback and the table task.
#include <algorithm>
#include <chrono>
#include <list>

#include "DrawMiniQuoteReport.h"
#include "HandleQuoteTask.h"
#include "QuoteboardModule.h"
#include "common/PerformanceTesting.h"
#include "datacenter/ISelfBlockManager.h"
#include "holder/IRegionNode.h"
#include "journaler/MxLogger.h"

using quoteboard::Logger;

namespace {

struct SortPair {
    int column;
    int field;
};

constexpr SortPair kSortFields[] = {
    {5, 0},      {10022, 1},  {10023, 2},  {17, 3},     {19, 4},     {18, 5},    {6, 6},
    {7, 7},      {8, 8},      {9, 9},      {10, 10},    {11, 11},    {25, 12},   {23, 13},
    {12, 14},    {13, 15},    {26, 16},    {27, 17},    {28, 18},    {22, 19},   {10033, 20},
    {20, 21},    {10034, 22}, {10035, 23}, {24, 24},    {10038, 25}, {10037, 26}, {23001, 27},
    {20018, 28}, {20020, 29}, {20001, 31}, {20002, 32}, {20005, 33}, {20006, 34}, {14, 35},
    {15, 36},    {10084, 40}, {10085, 41}, {10086, 42}, {10087, 43},
};

int tableField(int column)
{
    for (const SortPair& pair : kSortFields)
        if (pair.column == column)
            return pair.field;
    return 44;
}

bool among(const std::string& text, std::initializer_list<const char*> texts)
{
    for (const char* one : texts)
        if (text == one)
            return true;
    return false;
}

bool allows(int column, std::initializer_list<int> columns)
{
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

common::RTableQuoteSubscribe BuildSubscribeRecord(const PageRequest& request)
{
    common::RTableQuoteSubscribe record;
    record.sortOrder = request.sortDirection;
    record.sortField = static_cast<common::FieldType>(request.sortField);
    record.codes = request.codes;
    record.pageSize = request.pageSize;
    record.pageIndex = request.pageIndex;
    return record;
}

bool samePage(const PageRequest& a, const PageRequest& b)
{
    return a.sortDirection == b.sortDirection && a.sortField == b.sortField &&
           a.codes == b.codes && a.pageSize == b.pageSize && a.pageIndex == b.pageIndex;
}

} // namespace

int CDrawMiniQuoteReport::GetSortTypeByColumn(int column) const
{
    const std::string& code = m_reportCode.code;
    if (among(code, {"101001", "101002", "101003", "101004"})) {
        switch (column) {
        case 25: return 12;
        case 20018: return 28;
        case 20020: return 29;
        case 10: return 30;
        case 20001: return 31;
        case 20002: return 32;
        case 20005: return 33;
        case 20006: return 34;
        default: return 44;
        }
    }
    if (among(code, {"999017", "999018", "999019", "999020", "999021"}))
        return allows(column, {5, 19, 18, 6, 7, 8, 9, 10, 11, 25, 23, 12, 13, 26, 27, 28, 10033,
                               10038, 10037})
                   ? tableField(column)
                   : 44;
    if (among(code, {"999022", "999023", "999024", "999025", "999026", "999027", "999032"}))
        return allows(column, {5, 10022, 10023, 17, 19, 18, 6, 7, 8, 9, 10, 11, 25, 23, 12, 13,
                               26, 27, 28, 22, 20, 24, 23001, 14, 15})
                   ? tableField(column)
                   : 44;
    if (among(code, {"999028", "999029", "999030", "999031"}))
        return allows(column, {5, 17, 19, 18, 6, 7, 8, 9, 10, 11, 25, 23, 12, 13, 26, 27, 28, 22,
                               14, 15})
                   ? tableField(column)
                   : 44;
    return tableField(column);
}

PageRequest CDrawMiniQuoteReport::GetWantedRequest()
{
    std::lock_guard<std::mutex> guard(m_subscribeMutex);
    return m_wanted;
}

PageRequest CDrawMiniQuoteReport::GetSubscribedRequest()
{
    std::lock_guard<std::mutex> guard(m_subscribeMutex);
    return m_subscribed;
}

void CDrawMiniQuoteReport::BuildPageRequest()
{
    m_wanted.codes.clear();
    int shown = GetShowRowCount() - GetFixRowCount();
    if (shown <= 0)
        shown = 50;
    const int first = m_nFirstShownRow;
    const int last = first + shown - 1;
    int size = std::max(50, shown);
    while (first / size != last / size && size < 200)
        ++size;
    m_wanted.pageSize = size;
    m_wanted.pageIndex = first / size;
    if ((m_nPageType == PAGE_SECTOR_OR_SELF && (IsSelfBlockReport() || !m_strBlockName.empty())) ||
        (m_nPageType == PAGE_SECTOR_TYPE && !m_sectorFamilies.empty()))
        m_wanted.codes = m_rowList;
    else if (m_nPageType == PAGE_SECTOR_OR_SELF || m_nPageType == PAGE_SECTOR_TYPE)
        m_wanted.codes = {m_reportCode};
    else if (!m_rowList.empty())
        m_wanted.codes = m_rowList;
}

void CDrawMiniQuoteReport::subscribeData()
{
    std::lock_guard<std::mutex> guard(m_subscribeMutex);
    ApplyCodeMarks();
    BuildPageRequest();
    auto forgetAccepted = [this] {
        std::lock_guard<std::mutex> push(m_pushMutex);
        m_wanted.requestId = -1;
        m_acceptedId = -1;
    };
    if (m_wanted.codes.empty()) {
        if (m_subscribed.requestId >= 0)
            m_wrapper->unsubscribeRTableQuoteBatch(m_subscribed.requestId);
        m_subscribed.requestId = -1;
        m_subscribed.pageIndex = -1;
        forgetAccepted();
        return;
    }
    if (m_wanted.sortField == 44)
        return;
    if (!samePage(m_wanted, m_subscribed) || m_subscribed.requestId < 0) {
        if (m_subscribed.requestId >= 0)
            m_wrapper->unsubscribeRTableQuoteBatch(m_subscribed.requestId);
        m_subscribed.requestId = -1;
        m_subscribed.pageIndex = -1;
        const int id = m_wrapper->generateRequestID();
        {
            // Accepted before the request leaves, so that an early first answer is kept.
            std::lock_guard<std::mutex> push(m_pushMutex);
            if (m_wanted.codes != m_acceptedCodes)
                m_nListEnd = -1;
            m_wanted.requestId = id;
            m_acceptedId = id;
            m_acceptedPageIndex = m_wanted.pageIndex;
            m_acceptedPageSize = m_wanted.pageSize;
            m_acceptedCodes = m_wanted.codes;
            m_acceptedSortField = m_wanted.sortField;
            m_acceptedSortDirection = m_wanted.sortDirection;
        }
        if (!m_wrapper->subscribeRTableQuoteBatch(id, BuildSubscribeRecord(m_wanted), this).success)
            forgetAccepted();
        MXLOG_AT(Logger(), journaler::LOG_INFO, "[nReqID=%d,SortType=%d,nPageIndex=%d,nPageSize=%d]\n",
                 m_wanted.requestId, m_wanted.sortDirection, m_wanted.pageIndex,
                 m_wanted.pageSize);
        if (m_nTaskId.load() < 0) {
            m_bRunning = true;
            auto task = std::make_shared<HandleQuoteTask>(this);
            const uint32_t taskId = CThreadPool::instance()->generateTaskId();
            m_task = task;
            m_nTaskId = taskId;
            CThreadPool::instance()->addTask(taskId, task);
        }
    }
    const int id = m_wanted.requestId;
    m_subscribed = m_wanted;
    m_subscribed.requestId = id;
}

void CDrawMiniQuoteReport::StopSubscription()
{
    std::shared_ptr<HandleQuoteTask> task;
    {
        std::lock_guard<std::mutex> guard(m_subscribeMutex);
        if (m_wanted.requestId >= 0 || m_subscribed.requestId >= 0) {
            const int id = m_wanted.requestId >= 0 ? m_wanted.requestId : m_subscribed.requestId;
            if (m_wrapper)
                m_wrapper->unsubscribeRTableQuoteBatch(id);
        }
        {
            std::lock_guard<std::mutex> push(m_pushMutex);
            m_wanted.requestId = -1;
            m_acceptedId = -1;
            m_bRunning = false;
        }
        m_subscribed.requestId = -1;
        m_subscribed.pageIndex = -1;
        m_subscribed.codes.clear();
        m_pushSignal.notify_all();
        const int64_t taskId = m_nTaskId.exchange(-1);
        if (taskId >= 0)
            CThreadPool::instance()->removeTask(uint32_t(taskId));
        task = std::move(m_task);
    }
    // Outside the subscription mutex: a running pass may be waiting for the table mutex
    // of a reload that waits for the subscription mutex.
    if (task)
        task->detach();
}

void CDrawMiniQuoteReport::onQuoteRTableQuoteEx(int requestId, const common::Result&,
                                                const std::vector<QuoteTableEntry>& rows)
{
    // The after-hours detail is changed after the push mutex is let go: the data centre
    // delivers the detail's pushes holding its subscription's lock, and they take the push
    // mutex, while cancelling or subscribing the detail takes that lock.
    int cancelledDetail = -1, newDetail = -1;
    PageRequest afterHours;
    {
        std::lock_guard<std::mutex> push(m_pushMutex);
        const int detail = m_nDetailId.load();
        if ((requestId != m_acceptedId || requestId < 0) && (requestId != detail || detail < 0))
            return;
        // An empty answer to a later page of the list: the page lies past the list's end.
        if (rows.empty() && !(requestId == m_acceptedId && m_acceptedPageIndex > 0))
            return;
        MXLOG_AT(Logger(), journaler::LOG_INFO, "[requestID=%d,size=%d]\n", requestId,
                 int(rows.size()));
        if (requestId != m_acceptedId) {
            for (QuoteTableEntry& pending : m_pending)
                pending = m_wrapper->getCodeTableQuote(pending.quote.code);
            if (!m_pending.empty())
                m_bPagePending = true;
        } else {
            // The buffer the task handed back keeps its capacity: no allocation per push.
            m_pending.assign(rows.begin(), rows.end());
            m_bPagePending = true;
            m_pendingPageIndex = m_acceptedPageIndex;
            m_pendingPageSize = m_acceptedPageSize;
            const bool afterHoursList =
                m_acceptedCodes.size() == 1 &&
                (m_acceptedCodes[0].code == "999011" || m_acceptedCodes[0].code == "999012" ||
                 m_acceptedCodes[0].code == "999013");
            // The page's securities only matter to the after-hours lists' detail subscription.
            if (afterHoursList || !m_detailCodes.empty()) {
                std::set<common::CodeID> codes;
                for (const QuoteTableEntry& row : rows)
                    codes.insert(row.quote.code);
                if (codes != m_detailCodes) {
                    if (afterHoursList) {
                        cancelledDetail = m_nDetailId.exchange(-1);
                        newDetail = m_wrapper->generateRequestID();
                        afterHours.sortDirection = m_acceptedSortDirection;
                        afterHours.sortField = m_acceptedSortField;
                        afterHours.pageSize = m_acceptedPageSize;
                        afterHours.pageIndex = m_acceptedPageIndex;
                        afterHours.codes.assign(codes.begin(), codes.end());
                        m_nDetailId = newDetail;
                    }
                    m_detailCodes = codes;
                }
            }
        }
    }
    if (cancelledDetail >= 0)
        m_wrapper->unsubscribeAfterHoursQuote(cancelledDetail);
    if (newDetail >= 0 &&
        !m_wrapper->subscribeAfterHoursQuote(newDetail, BuildSubscribeRecord(afterHours), this).success) {
        int expected = newDetail;
        m_nDetailId.compare_exchange_strong(expected, -1); // unless a later page has its own
    }
    m_pushSignal.notify_all();
}

void CDrawMiniQuoteReport::handleTableQuote(int stop)
{
    if (stop) {
        {
            std::lock_guard<std::mutex> push(m_pushMutex);
            m_bRunning = false;
        }
        m_pushSignal.notify_all();
        return;
    }
    while (m_bRunning) {
        std::vector<QuoteTableEntry> page;
        int pageIndex = 0, pageSize = 50, listEnd = -1;
        {
            std::unique_lock<std::mutex> push(m_pushMutex);
            m_pushSignal.wait_for(push, std::chrono::milliseconds(500),
                                  [this] { return !m_bRunning || m_bPagePending; });
            if (!m_bRunning)
                break;
            if (!m_bPagePending)
                continue;
            // The page leaves the push mutex at once: the data centre's push thread never
            // waits for rows being written.
            page.swap(m_pending);
            m_bPagePending = false;
            pageIndex = std::max(0, m_pendingPageIndex);
            pageSize = m_pendingPageSize;
            // What the page tells of the list's length: a short page ends it, an empty one
            // lies past its end, a full one beyond the known end means the list has grown.
            const int pageEnd = pageIndex * pageSize + int(page.size());
            if (page.empty())
                m_nListEnd = m_nListEnd < 0 ? pageEnd : std::min(m_nListEnd, pageEnd);
            else if (int(page.size()) < pageSize)
                m_nListEnd = pageEnd;
            else if (m_nListEnd >= 0 && pageEnd > m_nListEnd)
                m_nListEnd = -1;
            listEnd = m_nListEnd;
        }
        if (page.empty() && pageIndex == 0)
            continue;
        CPerformanceTesting probe("CDrawMiniQuoteReport::handleTableQuote");
        std::list<common::TableQuote> quotes;
        for (const QuoteTableEntry& row : page)
            quotes.push_back(row.quote);
        std::list<int> states;
        const bool statesKnown =
            quoteboard::WatchLists()->getCachedDingPanStates(quotes, states).success &&
            states.size() == page.size();

        // Waits for the table in steps, so that a stop made by a thread holding the table mutex
        // (a page notice that hides the table) ends the pass instead of waiting for it. The
        // steps end at system-clock times: a steady-clock wait is a lock call that thread
        // checkers do not see, which then take the unlock for one of a mutex never locked.
        std::unique_lock<std::recursive_timed_mutex> table(m_tableMutex, std::defer_lock);
        while (m_bRunning &&
               !table.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(50))) {
        }
        if (!m_bRunning)
            break;
        const int lastActive = GetLastActiveRow();
        common::CodeID remembered;
        const bool rememberedShown = lastActive >= 0 && GetRowCodeID(lastActive, remembered);
        const bool mapWasEmpty = m_rowMap.empty();
        const int firstRow = pageIndex * pageSize + 1;
        int needed = GetFixRowCount() + pageIndex * pageSize + int(page.size());
        // A list the server pages for the table: the rows reach the list's end once it is
        // known; until then a page more than the last full page, so that keys, the wheel and the
        // scroll bar can go on and ask for it.
        const bool serverList = m_rowList.empty();
        if (serverList)
            needed = listEnd >= 0 ? GetFixRowCount() + listEnd
                                  : std::max(GetRowCount(), needed + pageSize);
        // Only a list the server pages lies past its end; an empty page of rows the table holds
        // itself changes nothing.
        const bool pastEnd = page.empty();
        if (pastEnd && !serverList)
            continue; // the table mutex goes with the lock
        if (GetRowCount() < needed || (serverList && GetRowCount() > needed)) {
            {
                std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
                CreateRowCell(needed);
            }
            for (auto it = m_rowMap.lower_bound(needed); it != m_rowMap.end();)
                it = m_rowMap.erase(it);
            CalCulateSize();
            ResetRowTexts();
        }
        if (pastEnd || GetMove().y > GetScrollRange(1)) {
            // The shown rows lay past the list's end: the last rows are shown (and their page
            // asked for), the selection moved onto them when it was past the end.
            IScrollNotify_SetPosition(std::max(0, GetScrollRange(1)), 1, 1);
            if (GetVerScroll() != nullptr)
                GetVerScroll()->SetPos(GetMove().y);
            const int active = GetLastActiveRow();
            if (active < GetFixRowCount() || active >= GetRowCount()) {
                RemoveAllActiveRow();
                const int row = GetFixRowCount() + GetMove().y;
                CDrawTableBase::SetActiveRow(row);
                common::CodeID shown;
                if (GetRowCodeID(row, shown)) {
                    m_currentCode = shown;
                    m_bSelectionMoved = true;
                }
            }
        }
        auto state = states.begin();
        int written = 0;
        int selectRow = -1;
        for (size_t i = 0; i < page.size(); ++i) {
            const int watch = statesKnown ? *state++ : 2;
            const int row = firstRow + int(i);
            if (GetRowCount() > 1 && row >= GetRowCount())
                continue;
            SetRowData(row, page[i], watch, false);
            m_rowMap[row] = page[i].quote.code;
            if (page[i].quote.code == m_currentCode)
                selectRow = row;
            ++written;
        }
        const int shownData = GetShowRowCount() - GetFixRowCount();
        if (written < shownData) {
            QuoteTableEntry empty;
            for (int row = firstRow + written; row < firstRow + shownData && row < GetRowCount();
                 ++row) {
                SetRowData(row, empty, 2, false);
                m_rowMap.erase(row);
            }
        }
        page.clear();
        {
            // The emptied buffer goes back to the push side for the next page.
            std::lock_guard<std::mutex> push(m_pushMutex);
            if (!m_bPagePending && m_pending.capacity() < page.capacity())
                m_pending.swap(page);
        }
        if (pastEnd) {
            // The selection was placed on the last page above.
        } else if (mapWasEmpty) {
            RemoveAllActiveRow();
            CDrawTableBase::SetActiveRow(1);
            common::CodeID first;
            if (GetRowCodeID(1, first)) {
                m_currentCode = first;
                // Row 1 of the sorted page is another security than the one the unsorted
                // rows had selected: the page is told at the next paint.
                if (!(rememberedShown && remembered == first))
                    m_bSelectionMoved = true;
            }
        } else if (selectRow >= 0) {
            RemoveAllActiveRow();
            CDrawTableBase::SetActiveRow(selectRow);
        } else if (rememberedShown) {
            RemoveAllActiveRow();
        } else {
            // A row chosen before its page came: it is chosen now, with its security (which
            // the next pages keep selected), and the page is told at the next paint.
            common::CodeID now;
            if (lastActive >= 0 && GetRowCodeID(lastActive, now)) {
                CDrawTableBase::SetActiveRow(lastActive);
                m_currentCode = now;
                m_bSelectionMoved = true;
            } else {
                RemoveAllActiveRow();
            }
        }
        // The repaint is asked for once the rows are free: asked for while this pass holds
        // them, the paint could come at once, find the table busy and skip it, and the table
        // would stay blank until the next page. (The table lives on: its task's detach waits
        // for this pass.)
        const RECT area = WholeArea();
        IRegionNode* region = m_pRegionNode;
        table.unlock();
        if (region != nullptr)
            region->InvalidateRegion(&area, 1);
        {
            std::lock_guard<std::mutex> push(m_pushMutex);
            ++m_nWrittenPages;
        }
        m_pushSignal.notify_all();
    }
}

int CDrawMiniQuoteReport::IScrollNotify_SetPosition(int position, int vertical, int redraw)
{
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    const int moved = CDrawTableBase::IScrollNotify_SetPosition(position, vertical, redraw);
    if (!vertical)
        return moved;
    m_nFirstShownRow = GetMove().y;
    const int first = std::max(0, position < 0 ? 0 : GetMove().y);
    const int lastShown = first + GetShowRowCount() - GetFixRowCount() - 1;
    int pageSize, pageIndex;
    {
        std::lock_guard<std::mutex> guard(m_subscribeMutex);
        pageSize = m_wanted.pageSize;
        pageIndex = m_wanted.pageIndex;
    }
    const int pageFirst = pageSize * pageIndex;
    const int pageLast = pageFirst + pageSize - 1;
    if (first < pageFirst || lastShown > pageLast)
        subscribeData();
    return moved;
}

bool CDrawMiniQuoteReport::SortByColumn(int column, int direction, bool forced)
{
    const int field = GetSortTypeByColumn(column);
    if (field == 44)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_subscribeMutex);
        if (!forced && field == m_wanted.sortField && direction == m_wanted.sortDirection)
            return false;
    }
    std::lock_guard<std::recursive_timed_mutex> table(m_tableMutex);
    ClearMovableMark();
    {
        std::lock_guard<std::mutex> guard(m_subscribeMutex);
        m_wanted.sortDirection = direction;
        m_wanted.sortField = field;
    }
    CDrawTableBase::IScrollNotify_SetPosition(0, 1, 0);
    m_nFirstShownRow = 0;
    if (GetVerScroll() != nullptr)
        GetVerScroll()->SetPos(0);
    RemoveAllActiveRow();
    CDrawTableBase::SetActiveRow(GetFixRowCount());
    subscribeData();
    return true;
}

int CDrawMiniQuoteReport::WrittenPages()
{
    std::lock_guard<std::mutex> push(m_pushMutex);
    return m_nWrittenPages;
}

bool CDrawMiniQuoteReport::WaitForWrittenPages(int count, int milliseconds)
{
    std::unique_lock<std::mutex> push(m_pushMutex);
    return m_pushSignal.wait_for(push, std::chrono::milliseconds(milliseconds),
                                 [&] { return m_nWrittenPages >= count; });
}

void HandleQuoteTask::doTask()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_table != nullptr)
        m_table->handleTableQuote(0);
}

void HandleQuoteTask::stop()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_table != nullptr)
        m_table->handleTableQuote(1);
}

void HandleQuoteTask::detach()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_table != nullptr)
        m_table->handleTableQuote(1);
    m_table = nullptr;
}

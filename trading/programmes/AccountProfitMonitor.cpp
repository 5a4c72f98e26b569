/*
 * Turns order rows, quotes and timer events into changes to one account's list of tasks. Order
 * rows are copied and offered to the tasks by applyRows; quote answers go through the feed to
 * ApplyAnswer, where a task may enter an order. Changes to the list are saved whole and then
 * followed by renewSubscription, which compares the codes wanted with those subscribed. The tasks,
 * the last number, the day and the subscribed codes share one recursive lock; save and
 * renewSubscription do not take it themselves, so their callers must hold it. Attach has to be
 * called before the feed has a sink.
 */
#include "programmes/AccountProfitMonitor.h"

#include "engine/TradeLog.h"
#include "programmes/QuotePricing.h"
#include "trading/IDataItem.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

namespace trading {

namespace {

// These are bits of the data kind mask. A trade kind other than 0 or 1 gets the mask 0, with which
// OnDataList and OnDataChange ignore every order row.
constexpr unsigned kStockOrderData = 4;
constexpr unsigned kFuturesOrderData = 128;

} // namespace

CAccountProfitMonitor::CAccountProfitMonitor(IMxDSEngine* engine, int tradeKind,
                                             CProfitMonitorTask::Entruster entruster, Listener listener)
    : m_dataKinds(tradeKind == 0 ? kStockOrderData : tradeKind == 1 ? kFuturesOrderData : 0),
      m_entruster(std::move(entruster)), m_listener(std::move(listener)), m_engine(engine), m_feed(engine, nextOwner())
{
}

CAccountProfitMonitor::~CAccountProfitMonitor()
{
    // This takes and releases the lock before the feed is closed; the window must not keep a timer
    // whose sink is gone.
    removeAlarm(true);
    // Without the lock: a delivery under way takes it before the engine lets the sink go.
    m_feed.Close();
    MXLOG_INFO(tradeLogger(), "销毁账号 %s 关联的止损止盈监控器 %p", accountName(), static_cast<void*>(this));
}

uint32_t CAccountProfitMonitor::nextOwner()
{
    // One counter for the process, so each monitor's feed gets its own owner number; the first one
    // is 0x50000001.
    static std::atomic<uint32_t> serials{0x50000000};
    return ++serials;
}

void CAccountProfitMonitor::Attach()
{
    m_feed.Attach(this);
    MXLOG_INFO(tradeLogger(), "初始化账号关联的止损止盈监控器 %p", static_cast<void*>(this));
}

void CAccountProfitMonitor::UseStore(std::unique_ptr<CProfitMonitorStore> store, int date)
{
    // The store and date are kept even when loading fails; the tasks and the last number then stay
    // as they were, and the next save writes them to the new store. A null store ends saving.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_store = std::move(store);
    m_date = date;
    std::vector<CProfitMonitorTask> loaded;
    int nextNumber = 0;
    if (!m_store || !m_store->Load(date, loaded, nextNumber))
        return;
    // Only the pause bit is added, so a task that was monitoring goes on monitoring once it is
    // started.
    for (CProfitMonitorTask& task : loaded)
        task.state |= kTaskPaused;
    m_tasks = std::move(loaded);
    // The loaded number is taken as the last one given, since AddTask adds one: 3 loaded makes the
    // next task number 4.
    m_lastNumber = nextNumber;
    renewSubscription();
}

void CAccountProfitMonitor::save()
{
    // Writes the whole list with its day and last number, not just the task that changed.
    if (m_store)
        m_store->Save(m_date, m_tasks, m_lastNumber);
}

int CAccountProfitMonitor::AddTask(CProfitMonitorTask task)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int number = m_lastNumber + 1;
    m_lastNumber = number == -1 ? 0 : number;
    task.number = number;
    // The caller's base state is dropped and only its pause bit survives: a task added paused
    // waits for its fill but stays out of the subscription until started.
    task.state = kTaskWaitingForFill | (task.state & kTaskPaused);
    MXLOG_INFO(tradeLogger(), "盈利止损 创建任务单号[%d]的任务单  point=%p", number, static_cast<void*>(this));
    // A failed lookup does not reject the task. While its name is empty, IsAlive tries again when
    // the table of securities arrives.
    if (takeCodeInfo(task)) {
        MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]初始化成功  point=%p", number, static_cast<void*>(this));
    } else {
        MXLOG_ERROR(tradeLogger(), "盈利止损 任务单号[%d]找不到初始哈代码信息，初始化失败  point=%p", number,
                    static_cast<void*>(this));
    }
    m_tasks.push_back(std::move(task));
    save();
    renewSubscription();
    // The listener is called after the task is in the list and saved, so a listener that reads
    // Tasks finds it there.
    if (number >= 0 && m_listener.onTaskListChanged)
        m_listener.onTaskListChanged(number, 1);
    return number;
}

bool CAccountProfitMonitor::RemoveTask(int number)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const auto& task) { return task.number == number; });
    if (found == m_tasks.end())
        return false;
    // Listeners hear of the removal while the task is still in the list, so they can still look it
    // up by its number.
    if (m_listener.onTaskListChanged)
        m_listener.onTaskListChanged(number, -1);
    m_tasks.erase(found);
    MXLOG_INFO(tradeLogger(), "盈利止损 销毁任务单号[%d]的任务单  point=%p", number, static_cast<void*>(this));
    save();
    renewSubscription();
    return true;
}

// A negative number means every task. Tasks that already have the wanted pause bit are reported
// and saved as well; false means that no task matched.
bool CAccountProfitMonitor::setPaused(int number, bool paused)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<std::pair<int, int>> changes;
    for (CProfitMonitorTask& task : m_tasks) {
        if (number >= 0 && task.number != number)
            continue;
        task.state = paused ? task.state | kTaskPaused : task.state & ~kTaskPaused;
        changes.emplace_back(task.number, task.state);
        if (paused)
            MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]暂停运行  point=%p", task.number, static_cast<void*>(this));
        else
            MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]启动运行  point=%p", task.number, static_cast<void*>(this));
        if (number >= 0)
            break;
    }
    if (changes.empty())
        return false;
    reportStates(changes);
    save();
    renewSubscription();
    return true;
}

void CAccountProfitMonitor::ClearDay(int date)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const CProfitMonitorTask& task : m_tasks)
        MXLOG_INFO(tradeLogger(), "盈利止损 销毁任务单号[%d]的任务单  point=%p", task.number, static_cast<void*>(this));
    m_tasks.clear();
    // The next task is number 1 again. The save below then stores an empty list under the new day.
    m_lastNumber = 0;
    m_date = date;
    save();
    renewSubscription();
    if (m_listener.onTaskListChanged)
        m_listener.onTaskListChanged(-1, -1);
}

void CAccountProfitMonitor::InstallAlarm(IMainWnd* mainWindow)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // One alarm at a time: a second call changes nothing while a handle is set. A timer that could
    // not be set leaves 0, so a later call can try again.
    if (m_alarm > 0 || !mainWindow)
        return;
    m_mainWindow = mainWindow;
    const int id = mainWindow->AddTimeOfDayTimer(this, 0, 0, 1);
    m_alarm = id > 0 ? id : 0;
    MXLOG_INFO(tradeLogger(), "盈利止损 账号[%s]安装止损止盈隔夜清空定时器，执行句柄是[%d] point=%p", accountName(),
               m_alarm, static_cast<void*>(this));
}

void CAccountProfitMonitor::removeAlarm(bool ending)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_alarm <= 0 || !m_mainWindow)
        return;
    if (ending)
        MXLOG_INFO(tradeLogger(), "盈利止损 账号[%s]销毁止损止盈隔夜清空定时器，句柄是[%d] point=%p", accountName(),
                   m_alarm, static_cast<void*>(this));
    else
        MXLOG_INFO(tradeLogger(), "盈利止损 账号[%s]卸载止损止盈隔夜清空定时器，执行句柄是[%d] point=%p", accountName(),
                   m_alarm, static_cast<void*>(this));
    m_mainWindow->RemoveTimer(m_alarm);
    m_alarm = 0;
}

void CAccountProfitMonitor::OnTimerTableClosing()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_alarm = 0; // the table goes with its timers
    // With the window forgotten, removeAlarm in the destructor has nothing to call.
    m_mainWindow = nullptr;
}

void CAccountProfitMonitor::OnTimer(int id)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (id != m_alarm)
        return;
    MXLOG_INFO(tradeLogger(), "盈利止损 账号[%s]执行止损止盈隔夜清空定时器，执行句柄是[%d] point=%p", accountName(), id,
               static_cast<void*>(this));
    // This must come before InstallAlarm, which returns at once while a handle is set; the nightly
    // clearing would otherwise happen only once.
    m_alarm = 0; // a one-shot alarm: it is gone once it fired
    ClearDay(LocalDateNumber());
    InstallAlarm(m_mainWindow);
}

std::vector<CProfitMonitorTask> CAccountProfitMonitor::Tasks() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_tasks;
}

std::vector<std::string> CAccountProfitMonitor::SubscribedCodes() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_subscribed;
}

CAccountProfitMonitor::OrderRow CAccountProfitMonitor::orderRowOf(IDataItem& row)
{
    // Only the first character of the status is kept, and '\0' stands for an empty one.
    const std::string status = row.GetValue("entrust_status");
    return {row.GetValue("entrust_no"), status.empty() ? '\0' : status[0], row.GetDouble("business_price", 0),
            row.GetInt("business_amount", 0)};
}

void CAccountProfitMonitor::OnDataList(IDataList* list, unsigned kind, IAccount*)
{
    if (!list || (kind & m_dataKinds) == 0)
        return;
    // The trade data core hands a refreshed list over without its lock, and the engine's thread
    // replaces the list's rows under it when the next refresh is answered: the rows are read
    // under it, and applied once it is let go.
    std::vector<OrderRow> rows;
    list->Lock();
    for (int index = 0; index < list->GetCount(); ++index)
        if (IDataItem* row = list->GetAt(index))
            rows.push_back(orderRowOf(*row));
    list->Unlock();
    // The list is unlocked by now, so the two locks are not nested here. OnDataChange does nest
    // them, list first and then monitor; taking a list's lock while holding the monitor's would
    // reverse that order and could deadlock.
    applyRows(rows);
}

void CAccountProfitMonitor::OnDataChange(IDataItem* row, int, unsigned kind, IAccount*)
{
    // A changed row comes with its list locked.
    if (row && (kind & m_dataKinds) != 0)
        applyRows({orderRowOf(*row)});
}

void CAccountProfitMonitor::applyRows(const std::vector<OrderRow>& rows)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<std::pair<int, int>> changes;
    // Every row is offered to every task. A task changed by two rows is listed twice, and its
    // later entry holds the newer state.
    for (const OrderRow& row : rows)
        for (CProfitMonitorTask& task : m_tasks)
            if (task.OnOrderRow(row.entrustNo, row.status, row.businessPrice, row.businessAmount))
                changes.emplace_back(task.number, task.state);
    if (!changes.empty()) {
        reportStates(changes);
        save();
    }
    // Called even without a change; it costs only a comparison when the codes are the same.
    renewSubscription();
}

void CAccountProfitMonitor::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    // A negative length must stop here, because the cast to size_t would make it huge.
    if (bytes && length > 0)
        ApplyAnswer(bytes, static_cast<size_t>(length));
}

uint16_t CAccountProfitMonitor::ApplyAnswer(const uint8_t* bytes, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<std::pair<int, int>> changes;
    const uint16_t type = m_feed.Receive(bytes, length, [&](const RowQuote& quote, bool) {
        // The prices are worked out once per quote, indexed by price kind, and shared by all
        // tasks.
        QuotePrices prices{};
        for (int kind = 0; kind < static_cast<int>(prices.size()); ++kind)
            prices[static_cast<size_t>(kind)] = QuotePriceOfKind(kind, quote.block.data());
        for (CProfitMonitorTask& task : m_tasks) {
            if (!task.OnQuote(quote.code, prices, m_entruster, static_cast<int64_t>(std::time(nullptr))))
                continue;
            changes.emplace_back(task.number, task.state);
            // The result is told at once for each task, while the states go out together after the
            // whole answer.
            if (m_listener.onTaskEntrust)
                m_listener.onTaskEntrust(task.number, task.resultText);
        }
    });
    if (!changes.empty()) {
        reportStates(changes);
        save();
    }
    return type;
}

void CAccountProfitMonitor::reportStates(const std::vector<std::pair<int, int>>& changes)
{
    if (m_listener.onTaskStates)
        m_listener.onTaskStates(changes);
}

bool CAccountProfitMonitor::takeCodeInfo(CProfitMonitorTask& task)
{
    StockUserInfo info;
    // Only codes of exactly six characters are looked up.
    if (!m_engine || task.code.size() != 6 || !m_engine->LookupStockInfo(task.code.c_str(), 6, task.market, &info, 0))
        return false;
    // The name may fill all 32 bytes without a closing zero, so its length is bounded.
    task.stockName.assign(info.text, strnlen(info.text, 32));
    if (info.priceUnit > 1) {
        task.divisor = info.priceUnit;
        task.decimals = info.decimals;
    }
    return true;
}

int CAccountProfitMonitor::IsAlive(const TickwellStatus* status)
{
    if (!status)
        return 1;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (status->state == TickwellStatus::QuoteConnected) {
        // Forced, because the codes are unchanged while the new connection has yet to be asked for
        // them.
        renewSubscription(true);
    } else if (status->state == TickwellStatus::SecuritiesTaken) {
        const int today = LocalDateNumber();
        // A date of 0 means that no day was set yet, so there is nothing to clear. Clearing comes
        // before the loop so that no lookup is spent on tasks of an earlier day.
        if (m_date != 0 && m_date != today)
            ClearDay(today);
        bool changed = false;
        for (CProfitMonitorTask& task : m_tasks) {
            if (!task.stockName.empty())
                continue;
            // Set even when the lookup fails, since the fallback divisor and decimals are to be
            // saved too.
            changed = true;
            if (takeCodeInfo(task)) {
                MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]更新代码信息成功  point=%p", task.number,
                           static_cast<void*>(this));
            } else {
                task.divisor = 1000;
                task.decimals = 2;
                MXLOG_ERROR(tradeLogger(), "盈利止损 任务单号[%d]更新代码信息出错  point=%p", task.number,
                            static_cast<void*>(this));
            }
        }
        if (changed)
            save();
        renewSubscription(true);
    }
    return 1;
}

void CAccountProfitMonitor::renewSubscription(bool force)
{
    std::vector<std::string> codes;
    std::vector<RowStock> stocks;
    // Codes are listed in task order, each with the market of its first task. Order counts in the
    // comparison: with tasks on A, B and A, removing the first turns A, B into B, A and subscribes
    // again.
    for (const CProfitMonitorTask& task : m_tasks)
        if (task.baseState() == kTaskMonitoring && !task.paused() &&
            std::find(codes.begin(), codes.end(), task.code) == codes.end()) {
            codes.push_back(task.code);
            stocks.push_back({task.code, task.market});
        }
    if (codes == m_subscribed && !force)
        return;
    MXLOG_INFO(tradeLogger(), "盈利止损 账号[%s]清空当前已经订阅的代码列表 point=%p", accountName(),
               static_cast<void*>(this));
    m_feed.Unsubscribe();
    // Remembered before the empty case returns, so that the next call with no codes finds nothing
    // to do.
    m_subscribed = codes;
    if (stocks.empty()) {
        MXLOG_INFO(tradeLogger(), "盈利止损 账号[%s]没有需要订阅的行情代码，不需要重新订阅 point=%p", accountName(),
                   static_cast<void*>(this));
        return;
    }
    m_feed.Subscribe(stocks);
    std::string listed;
    for (const std::string& code : codes)
        listed += code + " ";
    MXLOG_INFO(tradeLogger(), "盈利止损 账号[%s]向行情订阅[%s] point=%p", accountName(), listed.c_str(),
               static_cast<void*>(this));
}

} // namespace trading

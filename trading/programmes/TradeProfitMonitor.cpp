/*
 * Keeps one stop-loss and take-profit monitor per account and routes the task operations to it. A
 * monitor is made in monitorOf, either when a stock account is added or with its first task, and
 * is wired there to order entry, the listeners, the task store, the account's data callbacks and
 * the alarm. The other operations only look it up and give -1 when there is none. What a monitor
 * reports goes through tellListeners to the registered listeners. OnAccountChanged undoes the
 * wiring before a removed account's monitor is destroyed.
 */
#include "programmes/AccountProfitMonitor.h"
#include "programmes/TradeProgrammes.h"

#include "config/IQuoteSysCfg.h"
#include "engine/OrderdeskObj.h"
#include "engine/TradeBizEngine.h"
#include "engine/ServiceLookup.h"
#include "engine/TradeLog.h"
#include "journaler/MxLogger.h"
#include "programmes/BasketStore.h"
#include "programmes/ProfitMonitorStore.h"
#include "trading/ISqlite3DB.h"
#include "trading/OrderdeskIds.h"

#include <filesystem>
#include "trading/IAccount.h"
#include "trading/IInfoCenter.h"
#include "trading/IProfitMonitorListener.h"
#include "trading/ITradeDataCore.h"

namespace trading {

bool CTradeProfitMonitor::enabled() const
{
    // A switch function that was set decides alone; without it the system settings do, and with
    // neither the monitor counts as off.
    if (m_enabled)
        return m_enabled();
    return m_quoteConfigSection && m_quoteConfigSection->IsProfitMonitor() != 0;
}

int CTradeProfitMonitor::AddListener(IProfitMonitorListener* listener)
{
    if (!listener)
        return -1;
    std::lock_guard<std::recursive_mutex> guard(m_listenerLock);
    const int id = m_lastListenerId == -1 ? 0 : m_lastListenerId + 1;
    m_lastListenerId = id;
    m_listeners[id] = listener;
    return id;
}

void CTradeProfitMonitor::RemoveListener(int id)
{
    std::lock_guard<std::recursive_mutex> guard(m_listenerLock);
    m_listeners.erase(id);
}

template <class Call> void CTradeProfitMonitor::tellListeners(Call call)
{
    // The lock stays held through the calls, so RemoveListener from another thread returns only
    // after a running notice has ended. Being recursive, it lets a listener add or remove
    // listeners within its notice; one removed that way is still called if its turn in the copy is
    // yet to come.
    std::lock_guard<std::recursive_mutex> guard(m_listenerLock);
    const auto listeners = m_listeners; // a listener may remove itself from its notice
    for (const auto& [id, listener] : listeners)
        call(listener);
}

// Looks the account up and, with make set, builds its monitor when there is none. The lock is held
// through the whole construction, so two threads cannot make two monitors for one account. The
// engine, entruster, user folder and main window are read here once: they must be set before, as
// later values do not reach an existing monitor.
CAccountProfitMonitor* CTradeProfitMonitor::monitorOf(IAccount* account, bool make)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_monitors.find(account);
    if (found != m_monitors.end())
        return found->second.get();
    if (!make || !account)
        return nullptr;
    CProfitMonitorTask::Entruster entruster;
    if (m_entrusterOf) {
        entruster = m_entrusterOf(account);
    } else {
        CTradeBizEngine* engine = COrderdeskObj::instance() ? COrderdeskObj::instance()->GetTradeBizEngine() : nullptr;
        IStockBiz* stock = engine ? engine->GetStockBiz(account) : nullptr;
        // The stock logic is looked up once; its pointer, perhaps null, stays in the closure for
        // as long as the monitor keeps it.
        entruster = [stock](const CProfitMonitorTask& task, int direction, double price, std::string& message) {
            const bool entered = EnterProtectiveOrder(stock, task, direction, price, message);
            // The outcome goes into the information centre under the task's trade unit.
            if (COrderdeskObj* service = COrderdeskObj::instance())
                if (IInfoCenter* centre = service->GetInfoCenter())
                    centre->AddInfoFor(2, 2, message.c_str(), task.tradeUnit.c_str(), 1);
            return entered;
        };
    }
    CAccountProfitMonitor::Listener listener;
    listener.onTaskStates = [this, account](const std::vector<std::pair<int, int>>& changes) {
        // The pairs are split into two parallel arrays, same index same task, because the listener
        // takes plain pointers. These are valid only during the call.
        std::vector<int> numbers, states;
        for (const auto& [number, state] : changes) {
            numbers.push_back(number);
            states.push_back(state);
        }
        tellListeners([&](IProfitMonitorListener* l) {
            l->OnTaskStates(account, numbers.data(), states.data(), static_cast<int>(numbers.size()));
        });
    };
    listener.onTaskListChanged = [this, account](int number, int change) {
        tellListeners([&](IProfitMonitorListener* l) { l->OnTaskListChanged(account, number, change); });
    };
    listener.onTaskEntrust = [this, account](int number, const std::string& result) {
        tellListeners([&](IProfitMonitorListener* l) { l->OnTaskEntrust(account, number, result.c_str()); });
    };
    auto monitor = std::make_unique<CAccountProfitMonitor>(m_engine, 0, std::move(entruster), std::move(listener));
    monitor->SetAccountName(account->GetFundAccount());
    monitor->Attach();
    const std::string fundAccount = account->GetFundAccount();
    auto* sqlite = static_cast<ISqlite3DB*>(lookUpService(kSqliteServiceId));
    // The account number becomes a folder name, hence the check. Without the SQLite service, or
    // with a number that fails the check, the monitor is still made but gets no store.
    if (sqlite && IsPlainFundAccount(fundAccount)) {
        const std::string folder = m_userFolder.empty() ? journaler::installFolder() + "/User/" : m_userFolder;
        std::error_code error;
        std::filesystem::create_directories(folder + fundAccount, error);
        ISqlite3Connection* connection = OpenProfitMonitorDatabase(sqlite, folder + fundAccount + "/ProfitMonitor.db");
        monitor->UseStore(std::make_unique<CProfitMonitorStore>(connection, fundAccount), LocalDateNumber());
    }
    // The core gets a plain pointer while the map owns the monitor, so OnAccountChanged has to
    // withdraw it before destruction.
    if (ITradeDataCore* core = account->GetTradeDataCore())
        core->AddCallBack(monitor.get());
    monitor->InstallAlarm(m_mainWindow ? m_mainWindow : static_cast<IMainWnd*>(lookUpService("IMainWnd")));
    MXLOG_INFO(tradeLogger(), "创建账号 %s 关联的止损止盈监控器 %p", account->GetFundAccount().c_str(),
               static_cast<void*>(monitor.get()));
    // Taken before the move, which leaves the unique_ptr empty.
    CAccountProfitMonitor* made = monitor.get();
    m_monitors[account] = std::move(monitor);
    return made;
}

namespace {

// The account's order list as it stands, to the monitor: a task on an order filled before the
// task came moves on from its row at once (no change of the row would come for it).
void applyOrderList(IAccount* account, CAccountProfitMonitor& monitor)
{
    ITradeDataCore* core = account ? account->GetTradeDataCore() : nullptr;
    IStockEntrustList* orders = core ? core->GetStockEntrustList() : nullptr;
    if (orders)
        monitor.OnDataList(orders, kDataStockEntrust, account); // read under the list's lock
}

} // namespace

int CTradeProfitMonitor::AddTask(IAccount* account, const CProfitMonitorTask& task)
{
    if (!enabled())
        return 0;
    CAccountProfitMonitor* monitor = monitorOf(account, true);
    if (!monitor)
        return -1;
    // The task has to be in the monitor before the order list is replayed, or the replay would
    // have no such task to move on.
    const int number = monitor->AddTask(task);
    applyOrderList(account, *monitor);
    return number;
}

int CTradeProfitMonitor::RemoveTask(IAccount* account, int number)
{
    if (!enabled())
        return 0;
    // Only a lookup: removing a task never makes a monitor. A found monitor gives 0 whatever its
    // own RemoveTask does with the number.
    CAccountProfitMonitor* monitor = monitorOf(account, false);
    return monitor ? (monitor->RemoveTask(number), 0) : -1;
}

int CTradeProfitMonitor::StartupAll(IAccount* account)
{
    if (!enabled())
        return 0;
    CAccountProfitMonitor* monitor = monitorOf(account, false);
    if (!monitor)
        return -1;
    MXLOG_INFO(tradeLogger(), "启动账号 %s 对应的所有止损止盈策略", account->GetFundAccount().c_str());
    monitor->StartupAll();
    return 0;
}

int CTradeProfitMonitor::StopAll(IAccount* account)
{
    if (!enabled())
        return 0;
    CAccountProfitMonitor* monitor = monitorOf(account, false);
    if (!monitor)
        return -1;
    MXLOG_INFO(tradeLogger(), "停止账号 %s 对应的所有止损止盈策略", account->GetFundAccount().c_str());
    monitor->StopAll();
    return 0;
}

int CTradeProfitMonitor::Startup(IAccount* account, int number)
{
    if (!enabled())
        return 0;
    CAccountProfitMonitor* monitor = monitorOf(account, false);
    if (!monitor)
        return -1;
    MXLOG_INFO(tradeLogger(), "启动账号 %s 对应的 %d 止损止盈策略", account->GetFundAccount().c_str(), number);
    monitor->Startup(number);
    return 0;
}

int CTradeProfitMonitor::Stop(IAccount* account, int number)
{
    if (!enabled())
        return 0;
    CAccountProfitMonitor* monitor = monitorOf(account, false);
    if (!monitor)
        return -1;
    MXLOG_INFO(tradeLogger(), "停止账号 %s 对应的 %d 止损止盈策略", account->GetFundAccount().c_str(), number);
    monitor->Stop(number);
    return 0;
}

std::vector<CProfitMonitorTask> CTradeProfitMonitor::Tasks(IAccount* account)
{
    if (!enabled())
        return {};
    CAccountProfitMonitor* monitor = monitorOf(account, false);
    return monitor ? monitor->Tasks() : std::vector<CProfitMonitorTask>{};
}

int CTradeProfitMonitor::AddTask(IAccount* account, const ProfitMonitorRequest& request)
{
    CProfitMonitorTask task;
    task.tradeUnit = request.tradeUnit;
    task.exchangeType = request.exchangeType;
    task.code = request.code;
    task.market = request.market;
    task.entrustProp = request.entrustProp;
    task.entrustType = request.entrustType;
    task.entrustNo = request.entrustNo;
    task.orderPrice = request.orderPrice;
    task.orderAmount = request.orderAmount;
    task.direction = request.direction;
    // One pass per side with the same field order; the 0 has no counterpart in the request.
    for (auto [side, given] : {std::pair{&task.loss, &request.loss}, std::pair{&task.profit, &request.profit}})
        *side = {given->on, given->mode, given->offset, 0, given->triggerKind, given->entrustKind, given->entrustOffset};
    return AddTask(account, task);
}

// A negative number asks for all tasks, any other for the task with that number. The list is
// emptied first, so it holds no old records after a -1, and a number that matches nothing gives 0
// with an empty list.
int CTradeProfitMonitor::GetRecords(IAccount* account, int number, std::vector<ProfitMonitorRecord>& records)
{
    records.clear();
    if (!enabled())
        return -1;
    CAccountProfitMonitor* monitor = monitorOf(account, false);
    if (!monitor)
        return -1;
    for (const CProfitMonitorTask& task : monitor->Tasks()) {
        if (number >= 0 && task.number != number)
            continue;
        ProfitMonitorRecord record;
        record.number = task.number;
        record.state = task.state;
        record.code = task.code;
        record.stockName = task.stockName;
        record.entrustNo = task.entrustNo;
        record.resultText = task.resultText;
        record.direction = task.direction;
        record.orderAmount = task.orderAmount;
        record.orderPrice = task.orderPrice;
        record.averagePrice = task.averagePrice;
        record.lastEntrustPrice = task.lastEntrustPrice;
        record.lossPrice = task.loss.price;
        record.profitPrice = task.profit.price;
        record.divisor = task.divisor;
        record.fillAmount = task.fillAmount;
        records.push_back(std::move(record));
    }
    return 0;
}

void CTradeProfitMonitor::OnAccountChanged(IAccount* account, int change)
{
    if (!account || account->GetKind() != 0)
        return;
    if (change == 1) {
        // With the switch off nothing is made now; AddTask makes the monitor later if the switch
        // has come on.
        if (enabled())
            monitorOf(account, true);
        return;
    }
    // A removed account's monitor goes whatever the switch says: it holds the account.
    if (change != 2)
        return;
    // Ownership moves out of the map under the lock, while the teardown runs after its release.
    // From the erase on, no lookup finds this monitor.
    std::unique_ptr<CAccountProfitMonitor> monitor;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto found = m_monitors.find(account);
        if (found == m_monitors.end())
            return;
        monitor = std::move(found->second);
        m_monitors.erase(found);
    }
    MXLOG_INFO(tradeLogger(), "账号[%s]被移除，从内存中删除与该账号相关的监控器", account->GetFundAccount().c_str());
    // Alarm and callback are withdrawn while the object still exists; it is destroyed when the
    // local unique_ptr goes out of scope at the end.
    monitor->UninstallAlarm();
    if (ITradeDataCore* core = account->GetTradeDataCore())
        core->RemoveCallBack(monitor.get());
}

} // namespace trading

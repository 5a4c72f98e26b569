// CAccountProfitMonitor: the stop-loss and take-profit tasks of one account. It follows the
// account's order rows to the fills, subscribes the quotes of the tasks that monitor (not
// paused) and lets each quote of their codes decide; a task that fires enters its protective
// order through the entruster. One lock covers a whole batch (order rows, a quote answer, start,
// stop, add, remove) with its listener calls; it is recursive, so a listener may call back.
#pragma once

#include "programmes/ProfitMonitorStore.h"
#include "programmes/ProfitMonitorTask.h"
#include "programmes/RowQuotes.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITradeDataCore.h"

#include "host/IMainWnd.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace trading {

class CAccountProfitMonitor final : public ITickwellSink, public ITradeDataCallBack, public ITimerSink {
public:
    struct Listener {
        std::function<void(const std::vector<std::pair<int, int>>& states)> onTaskStates; // number, state
        std::function<void(int number, int change)> onTaskListChanged;                   // 1 added, -1 removed
        std::function<void(int number, const std::string& result)> onTaskEntrust;
    };

    // tradeKind: the account's trade kind (0 stock orders, data kind 4; 1, kind 128).
    CAccountProfitMonitor(IMxDSEngine* engine, int tradeKind, CProfitMonitorTask::Entruster entruster,
                          Listener listener);
    ~CAccountProfitMonitor();
    CAccountProfitMonitor(const CAccountProfitMonitor&) = delete;
    CAccountProfitMonitor& operator=(const CAccountProfitMonitor&) = delete;

    // The account's fund account, named in the log lines of the account's monitoring.
    void SetAccountName(std::string name) { m_accountName = std::move(name); }
    // Registers the sink with the engine (once).
    void Attach();
    // Keeps the tasks in the store from now on, after loading the day's (local date): loaded
    // tasks come back paused, with their states, until started.
    void UseStore(std::unique_ptr<CProfitMonitorStore> store, int date);
    // Numbers the task (1, 2, 3 ...), keeps it waiting for its order's fill; its number. The
    // engine's code information gives its name and, when it knows the security's price unit,
    // its divisor and decimals (a task without it keeps 1000 and 2).
    int AddTask(CProfitMonitorTask task);
    bool RemoveTask(int number);
    // Clears (start) or sets (stop) the pause bit of every task, or of the first of a number.
    void StartupAll() { setPaused(-1, false); }
    void StopAll() { setPaused(-1, true); }
    bool Startup(int number) { return setPaused(number, false); }
    bool Stop(int number) { return setPaused(number, true); }
    std::vector<CProfitMonitorTask> Tasks() const;
    // The nightly clearing: every task goes, the next number starts again and the tasks are
    // those of the given day (YYYYMMDD, local); listeners hear number -1 with change -1.
    void ClearDay(int date);
    // The one-shot alarm of the main window at 00:00:01 local time that clears the day and is
    // set again; none without a main window. Removed by UninstallAlarm and at destruction.
    void InstallAlarm(IMainWnd* mainWindow);
    void UninstallAlarm() { removeAlarm(false); }
    int AlarmId() const { return m_alarm; }
    // The main window's timers.
    void OnTimerTableClosing() override;
    void OnTimer(int id) override;
    // The codes subscribed now (tasks monitoring and not paused, each code once).
    std::vector<std::string> SubscribedCodes() const;

    // Order rows of the account.
    unsigned GetDataKinds() override { return m_dataKinds; }
    void OnDataList(IDataList* list, unsigned kind, IAccount* account) override;
    void OnDataChange(IDataItem* row, int change, unsigned kind, IAccount* account) override;
    // The engine's reports: a new quote connection (state 1) renews the subscription; the
    // table of securities (state 2) first clears an earlier day (local date), gives the tasks
    // without code information theirs (or 1000 and 2) and then renews it.
    int IsAlive(const TickwellStatus* status) override;
    // Quote answers of the engine.
    void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) override;
    // The answer's quotes applied to the tasks; the answer's type (0 unreadable).
    uint16_t ApplyAnswer(const uint8_t* bytes, size_t length);

private:
    // What the tasks read of an order row, taken while its list is locked.
    struct OrderRow {
        std::string entrustNo;
        char status = '\0';
        double businessPrice = 0;
        int businessAmount = 0;
    };
    static OrderRow orderRowOf(IDataItem& row);
    void applyRows(const std::vector<OrderRow>& rows);
    // Removes a set alarm: the account removed (uninstalled) or the monitor ending (destroyed).
    void removeAlarm(bool ending);
    const char* accountName() const { return m_accountName.c_str(); }
    bool setPaused(int number, bool paused);
    // Sends the subscription again when its codes changed, or always when forced.
    void renewSubscription(bool force = false);
    // The engine's code information for the task (name, divisor, decimals); false without it.
    bool takeCodeInfo(CProfitMonitorTask& task);
    void reportStates(const std::vector<std::pair<int, int>>& changes);
    void save();
    static uint32_t nextOwner();

    mutable std::recursive_mutex m_lock;
    unsigned m_dataKinds;
    CProfitMonitorTask::Entruster m_entruster;
    Listener m_listener;
    IMxDSEngine* m_engine;
    CRowQuoteFeed m_feed;
    int m_lastNumber = 0;
    std::vector<CProfitMonitorTask> m_tasks;
    std::vector<std::string> m_subscribed;
    std::unique_ptr<CProfitMonitorStore> m_store;
    int m_date = 0;
    IMainWnd* m_mainWindow = nullptr;
    int m_alarm = 0; // 0: none set
    std::string m_accountName;
};

} // namespace trading

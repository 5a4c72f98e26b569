// The objects of the trading programmes that the service object creates and hands out: the
// stop-loss and take-profit monitor, the spreadsheet reader and writer, and the arbitrage and
// query data objects (the information centre is programmes/InfoCenter.h).
#pragma once

#include "engine/DataList.h"
#include "engine/Interface.h"
#include "programmes/ArbitrageRecords.h"
#include "programmes/ExcelRWFile.h"
#include "programmes/InfoCenter.h"
#include "trading/ITradeProfitMonitor.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IMxQuoteSys;
class IMainWnd;

namespace trading {

class IAccount;
class IMxDSEngine;
class IProfitMonitorListener;
class CAccountProfitMonitor;
class CProfitMonitorTask;

class CTradeProfitMonitor final : public ITradeProfitMonitor {
public:
    CTradeProfitMonitor();
    ~CTradeProfitMonitor();
    CTradeProfitMonitor(const CTradeProfitMonitor&) = delete;
    CTradeProfitMonitor& operator=(const CTradeProfitMonitor&) = delete;

    void Initialize(IMxDSEngine* engine, IMxQuoteSys* quoteConfigSection);
    IMxDSEngine* engine() const { return m_engine; }
    IMxQuoteSys* quoteConfigSection() const { return m_quoteConfigSection; }

    // Listener ids run 1, 2, 3 ...; -1 for none.
    int AddListener(IProfitMonitorListener* listener) override;
    void RemoveListener(int id) override;
    // The task operations do nothing while the profit monitor switch is off (0 results);
    // -1 for an account without monitor. AddTask makes the account's monitor when needed.
    int AddTask(IAccount* account, const CProfitMonitorTask& task);
    int RemoveTask(IAccount* account, int number) override;
    int StartupAll(IAccount* account) override;
    int StopAll(IAccount* account) override;
    int Startup(IAccount* account, int number) override;
    int Stop(IAccount* account, int number) override;
    // The account's tasks as they stand (empty without monitor or with the switch off).
    std::vector<CProfitMonitorTask> Tasks(IAccount* account);
    int GetRecords(IAccount* account, int number, std::vector<ProfitMonitorRecord>& records) override;
    int AddTask(IAccount* account, const ProfitMonitorRequest& request) override;
    // The account manager's account changes: 1 added, 2 removed (stock accounts of kind 0).
    void OnAccountChanged(IAccount* account, int change);

    // The switch (the system settings' IsProfitMonitor unless set).
    void SetSwitch(std::function<bool()> enabled) { m_enabled = std::move(enabled); }
    // How the protective order is entered (the account's stock logic unless set).
    using EntrusterOf = std::function<std::function<bool(const CProfitMonitorTask&, int, double, std::string&)>(IAccount*)>;
    void SetEntrusterOf(EntrusterOf entrusterOf) { m_entrusterOf = std::move(entrusterOf); }
    // Where the accounts' task stores go (the install folder's User/ unless set).
    void SetUserFolder(std::string folder) { m_userFolder = std::move(folder); }
    // The main window whose alarm clears the tasks at night ("IMainWnd" of the plug-in manager
    // unless set).
    void SetMainWindow(IMainWnd* mainWindow) { m_mainWindow = mainWindow; }

private:
    bool enabled() const;
    CAccountProfitMonitor* monitorOf(IAccount* account, bool make);
    template <class Call> void tellListeners(Call call);

    IMxDSEngine* m_engine = nullptr;
    IMxQuoteSys* m_quoteConfigSection = nullptr;
    std::function<bool()> m_enabled;
    std::string m_userFolder;
    IMainWnd* m_mainWindow = nullptr;
    EntrusterOf m_entrusterOf;
    std::recursive_mutex m_lock; // the monitors
    // The listeners have a lock of their own: an account's monitor tells them under its own
    // lock, which the monitors' lock is held over while a monitor is made.
    std::recursive_mutex m_listenerLock;
    int m_lastListenerId = 0;
    std::map<int, IProfitMonitorListener*> m_listeners;
    std::map<IAccount*, std::unique_ptr<CAccountProfitMonitor>> m_monitors;
};

} // namespace trading

// The stop-loss and take-profit task window of the trading panel (止盈止损): the account's
// watches of the day with their states, limits and outcomes, started and paused one by one or
// all at once, and removed. Tasks come back paused after a restart, so this is where the user
// starts them again. The monitor's notices reach the window posted, and it reads the records
// again.
#pragma once

#include "TradeWindow.h"
#include "platform/afxcmn.h"
#include "trading/IProfitMonitorListener.h"

#include <string>

namespace trading {
class IAccount;
class ITradeProfitMonitor;
} // namespace trading

namespace brokerlink {

class CProfitMonitorWindow final : public CTradeWindow {
public:
    enum : UINT {
        IDD = 6500,
        kTasks = 6501,
        kStartAll,
        kStopAll,
        kStart,
        kStop,
        kRemove,
        kRefresh,
        kStatus,
    };

    CProfitMonitorWindow(trading::ITradeProfitMonitor* monitor, trading::IAccount* account);
    ~CProfitMonitorWindow() override;

    // The window's actions as its buttons run them. The selected task's number, or -1.
    int SelectedTask() const;
    bool StartAll();
    bool StopAll();
    bool StartSelected();
    bool StopSelected();
    bool RemoveSelected();
    // The account's tasks listed again; their number, -1 when the monitor is off or the
    // account has none yet.
    int Refresh();
    // Notices posted to the window so far (each one read the records again).
    int NoticesRead() const { return m_noticesRead; }

    // The text of a task state (low 12 bits, the pause bit 0x1000).
    static std::string StateText(int state);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    int On33768(WPARAM wParam, LPARAM lParam) override;

private:
    // Told by the monitor on the engine's thread or the user's: posts a notice to the window.
    class Poster final : public trading::IProfitMonitorListener {
    public:
        void OnTaskStates(trading::IAccount* account, const int*, const int*, int) override { post(account); }
        void OnTaskListChanged(trading::IAccount* account, int, int) override { post(account); }
        void OnTaskEntrust(trading::IAccount* account, int, const char*) override { post(account); }
        void post(trading::IAccount* account);
        HWND window = nullptr;
        trading::IAccount* account = nullptr;
    };
    // Runs a monitor operation on the selected task; false without one.
    template <class Operation> bool onSelected(const char* done, Operation operation);

    trading::ITradeProfitMonitor* m_monitor;
    trading::IAccount* m_account;
    Poster m_poster;
    int m_listenerId = -1;
    int m_noticesRead = 0;
    CListCtrl m_tasks;
};

void registerProfitMonitorWindowTemplate();

} // namespace brokerlink

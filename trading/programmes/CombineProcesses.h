// The trade processes of an account's combinations. A process turns a combination's rows into
// one row per stock with a quantity (by units of the combination or by a money value) and a
// price kept live from the quotes while windows watch it, sends the rows as one combination
// entrust, reads the counter's progress and withdraws what is still open. The keeper holds the
// processes by trade number: negative local numbers until the counter gives its batch number.
#pragma once

#include "programmes/CombineRecords.h"
#include "programmes/RowQuotes.h"
#include "trading/ICombineTrade.h"
#include "trading/IInfoCenter.h"
#include "trading/IMxDSEngine.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeDataCore.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trading {

// Listeners of message 771 with their cookies, told synchronously with a CombineNotice that
// lives for the call.
class CCombineListeners {
public:
    int Add(INotifyCallback* listener, int cookie);
    void Remove(INotifyCallback* listener);
    int Count();
    void Notify(int code, intptr_t value);

private:
    std::mutex m_lock;
    std::vector<std::pair<INotifyCallback*, int>> m_listeners;
};

// Settings of SetProcessParam.
enum CombineProcessParameter {
    kProcessPriceType = 10,
    kProcessPriceOffsetUnit = 11,
    kProcessPriceOffset = 12,
    kProcessTradeType = 13,
    kProcessEntrustPiece = 14,
    kProcessDirection = 15,
    kProcessUseHold = 16,
};

constexpr uint16_t kCombineSnapshotRequest = 527; // the requests of programmes/RowQuotes.h
constexpr uint16_t kCombinePushRequest = 2575;

class CCombineTradeEntrustData : public ITickwellSink {
public:
    // number: the 32-bit owner its quote requests carry (the keeper's serial, never an address).
    CCombineTradeEntrustData(uint32_t number, std::string fundAccount, IStockBiz* stock, IMxDSEngine* engine);
    ~CCombineTradeEntrustData();
    CCombineTradeEntrustData(const CCombineTradeEntrustData&) = delete;
    CCombineTradeEntrustData& operator=(const CCombineTradeEntrustData&) = delete;

    void AttachServices(); // registers the process as a sink of the data source engine
    int GetTradeID() const { return m_tradeId; }
    void SetTradeID(int tradeId);
    uint32_t Number() const { return m_number; }
    CCombineProcessItem* Record() { return &m_record; }
    CCombineProcessDetailList* Rows() { return &m_rows; }
    CCombineEntrustDetailList* Entrusts() { return &m_entrusts; }
    int EffectiveDirection(ICombineProcessDetailItem* row);

    // The rows of the process's combination among these, added; quotes asked again.
    void AddRows(ICombineDetailList* rows);
    bool AddRow(ICombineDetailItem* row);
    void ClearRows(); // notice 9
    void RecalcRow(ICombineProcessDetailItem* row);
    // Every row takes the account's holding of its stock under the process's trade unit again
    // (held and sellable); a changed row of a local process is sized again (notice 17), one of
    // a sent process is told as refreshed (notice 8). Under the process's lock.
    void ApplyHoldings();
    void SetParameter(int kind, double value);
    // A change the manager made to a row of the process's combination (kinds 3, 4, 17 .. 22).
    void ApplyChange(int kind, ICombineDetailItem* row);

    void Subscribe();
    void Unsubscribe();
    int SubscriptionCount() const { return m_feed.SubscriptionCount(); }
    // The engine's report: states 1 and 2 renew the subscription.
    int IsAlive(const TickwellStatus* status) override;
    void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) override;
    // Applies a quote answer: 0 for a missing or unreadable one, else 1.
    int ApplyAnswer(const uint8_t* bytes, size_t length);
    void ApplyQuote(const std::string& code, int market, const uint8_t* block, int notTradeable, bool notify);
    void RepriceRow(ICombineProcessDetailItem* row);

    int AddListener(INotifyCallback* listener, int cookie);
    void RemoveListener(INotifyCallback* listener);
    void Notify(int code, intptr_t value) { m_listeners.Notify(code, value); }
    // Rows and quotes are touched by the engine's deliveries and the user's thread.
    std::recursive_mutex& Lock() { return m_lock; }

private:
    int64_t quantityOf(ICombineProcessDetailItem* row, double price);
    bool lookUp(const std::string& code, int market, StockUserInfo& info);

    uint32_t m_number;
    std::string m_fundAccount;
    IStockBiz* m_stock;
    IMxDSEngine* m_engine;
    CRowQuoteFeed m_feed; // its quotes; closed first when the process goes
    int m_tradeId = 0;
    CCombineProcessItem m_record;
    CCombineProcessDetailList m_rows;
    CCombineEntrustDetailList m_entrusts;
    CCombineListeners m_listeners;
    std::recursive_mutex m_lock;
};

struct CombineProcessServices {
    std::string fundAccount;
    std::string branchNo;
    IStockBiz* stock = nullptr;
    IMxDSEngine* engine = nullptr;
    IInfoCenter* infoCenter = nullptr;
    ITradeDataCore* core = nullptr; // the account's order rows; the keeper listens while it lives
};

// The keeper listens to the account's order rows (the auto-push's changes and refreshed lists):
// an order of a sent process moves that entrust, its row (traded, hanging) and the process's
// progress, and the keeper's and the process's listeners hear code 8 with the row. Rows may
// come on any thread: they wait in a queue of their own and are applied under the keeper's lock
// and the process's, taken only when free (a request under way on the user's thread holds
// them); what waits is applied when that request ends or a window reads the rows.
class CCombineTradeEntrustMng final : public ITradeDataCallBack {
public:
    explicit CCombineTradeEntrustMng(CombineProcessServices services);
    ~CCombineTradeEntrustMng();
    CCombineTradeEntrustMng(const CCombineTradeEntrustMng&) = delete;
    CCombineTradeEntrustMng& operator=(const CCombineTradeEntrustMng&) = delete;

    CCombineTradeEntrustData* Find(int tradeId);
    bool CreateProcess(ICombineItem* combination, const char* combiNo, const char* tradeUnit, int* tradeId);
    bool ResetProcessDetail(ICombineDetailList* rows, int tradeId);
    bool RemoveProcess(int tradeId);
    void SetProcessName(int tradeId, const char* name);
    void SetProcessParam(int tradeId, int kind, double value);
    void GetProcessEntrustBS(int tradeId, int* direction);
    // The combination entrust's result; 0 for no such process or nothing to entrust.
    int Entrust(const char* tradeUnit, int* tradeId);
    bool Withdraw(int tradeId);
    ICombineProcessList* GetProcessList(const char* combiNo, int flag);
    ICombineProcessDetailList* GetProcessDetailList(int tradeId, bool refresh);
    ICombineProcessItem* GetProcessItem(int tradeId);
    int CopyProcessDetails(int tradeId, ICombineProcessDetailList* into);

    // From the manager: a row changed (to the local processes of its combination), the rows
    // of the unsent processes of a combination emptied (notice 9) and built again.
    void OnRowChange(int kind, ICombineDetailItem* row);
    void EmptyUnsent(int combineId);
    void RebuildUnsent(int combineId, ICombineDetailList* rows);

    int AddListener(INotifyCallback* listener) { return m_listeners.Add(listener, 12); }
    void RemoveListener(INotifyCallback* listener) { m_listeners.Remove(listener); }
    int AddProcessListener(INotifyCallback* listener, int cookie, int tradeId);
    void RemoveProcessListener(INotifyCallback* listener, int tradeId);

    unsigned GetDataKinds() override { return kDataStockHold | kDataStockEntrust; }
    void OnDataList(IDataList* list, unsigned kind, IAccount* account) override;
    void OnDataChange(IDataItem* row, int change, unsigned kind, IAccount* account) override;
    // Applies the order states that wait; the number still waiting (their locks were busy).
    size_t ApplyOrderStates();
    // The processes' rows take the account's holdings again (a process whose lock is busy
    // takes them at the next call).
    void ApplyHoldings();

private:
    struct OrderState {
        std::string entrustNo, status;
        int64_t businessAmount = 0;
        double businessPrice = 0;
    };
    void takeOrderState(IDataItem& row);
    // The state applied to the process's entrust of its number: true when one matched.
    bool applyOrderState(CCombineTradeEntrustData& process, const OrderState& state);

    CCombineTradeEntrustData* make(int tradeId);
    bool refresh(CCombineTradeEntrustData& process);
    bool loadRows(CCombineTradeEntrustData& process);
    void inform(const std::string& text, const std::string& account);

    CombineProcessServices m_services;
    std::map<int, std::unique_ptr<CCombineTradeEntrustData>> m_processes;
    int m_localCounter = 0;
    uint32_t m_nextNumber = 0;
    CCombineListeners m_listeners;
    // The map of processes changes under it (on the user's thread); order states are applied
    // under it.
    std::recursive_mutex m_lock;
    std::mutex m_waitingLock;
    std::vector<OrderState> m_waiting;
    std::atomic<bool> m_holdingsDue{false};
};

} // namespace trading

// One basket run in memory: its record, its rows and its orders. While windows watch it, the
// run subscribes to the quotes of its stocks; every quote prices the stock's row by the run's
// price type and offset and, for a preview run traded by money, sizes it again.
#pragma once

#include "programmes/BasketNotifier.h"
#include "programmes/BasketRecords.h"
#include "programmes/RowQuotes.h"
#include "trading/IDataItem.h"
#include "trading/IMxDSEngine.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace trading {

// The account's holdings as the run reads them: the current amount of a stock on a stock
// account, and what of it can be sold (IStockBiz::GetHoldAmounts).
class IBasketHoldings {
public:
    virtual int64_t HoldAmounts(const char* code, int marketType, const char* tradeUnit, int64_t* enableAmount) = 0;

protected:
    ~IBasketHoldings() = default;
};

// Run settings changed by SetRunParameter.
enum BasketRunParameter {
    kRunPriceType = 10,
    kRunPriceOffsetUnit = 11,
    kRunPriceOffset = 12,
    kRunTradeType = 13,
    kRunEntrustPiece = 14,
    kRunDirection = 15,
    kRunUseHold = 16,
};

constexpr uint16_t kBasketSnapshotRequest = 0x020F;
constexpr uint16_t kBasketPushRequest = 0x0A0F;
constexpr int kTickOffsetUnit = 6;

class CBasketTradeEntrustData : public ITickwellSink {
public:
    CBasketTradeEntrustData(std::string fundAccount, IBasketHoldings* holdings, IMxDSEngine* engine);
    ~CBasketTradeEntrustData();
    CBasketTradeEntrustData(const CBasketTradeEntrustData&) = delete;
    CBasketTradeEntrustData& operator=(const CBasketTradeEntrustData&) = delete;

    // Registers the run as a sink of the data source engine.
    void AttachServices();
    int GetTradeID() const { return m_tradeId; }
    void SetTradeID(int tradeId);

    CBasketProcessItem* GetProcessItem() { return &m_run; }
    CBasketProcessDetailList* GetDetailList() { return &m_rows; }
    CBasketEntrustDetailList* GetEntrustList() { return &m_orders; }
    IBasketProcessDetailItem* FindRowByProcessID(int processId);
    IBasketProcessDetailItem* FindRowByBasketDetailID(int basketDetailId, int* index);
    // The run's direction when set, else the row's own.
    int EffectiveDirection(IBasketProcessDetailItem* row);

    void Subscribe();
    void Unsubscribe();
    int SubscriptionCount() const { return m_feed.SubscriptionCount(); }

    // The engine's report: states 1 and 2 renew the subscription; 0 without a report.
    int IsAlive(const TickwellStatus* status) override;
    void OnReceive(const uint8_t* bytes, int length, intptr_t ignored) override;
    // Applies a quote answer: 0 for a missing or unreadable one, else 1.
    int ApplyAnswer(const uint8_t* bytes, size_t length);

    void ApplyQuote(const std::string& code, int marketType, const uint8_t* block, int state, bool notify);
    void RepriceRow(IBasketProcessDetailItem* row);
    void RecalcRowAmounts(IBasketProcessDetailItem* row);
    void SetRunParameter(int type, double value);
    bool AddPreviewRow(IBasketDetailItem* detail);
    void AddPreviewRows(IBasketDetailList* details);
    void ApplyHolding(IDataItem* holding);
    // Every row destroyed; notice 9 goes to the listeners.
    void ClearRows();

    CBasketNotifier& Listeners() { return m_listeners; }
    // Refreshes the listener count; with none left the quotes are unsubscribed.
    void RefreshListenerCount();
    void NotifyRun(int code, IBasketProcessDetailItem* row);
    std::recursive_mutex& Lock() { return m_lock; }

private:
    int64_t quantityOf(IBasketProcessDetailItem* row);
    int64_t sizedForDirection(int64_t quantity, int direction, const char* code, int marketType,
                              int64_t sellable);
    bool lookUp(const std::string& code, int marketType, StockUserInfo& info);
    static uint32_t nextOwner();

    std::string m_fundAccount;
    IBasketHoldings* m_holdings;
    IMxDSEngine* m_engine;
    CRowQuoteFeed m_feed; // its quotes; closed first when the run goes
    int m_tradeId = 0;
    CBasketProcessItem m_run;
    CBasketProcessDetailList m_rows;
    CBasketEntrustDetailList m_orders;
    int m_listenerCount = 0;
    CBasketNotifier m_listeners;
    std::recursive_mutex m_lock;
};

} // namespace trading

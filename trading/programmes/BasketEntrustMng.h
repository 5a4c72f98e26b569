// The run manager of one account: every basket run in memory, a preview saved when its
// orders are first placed, a run's orders placed as one batch order and cancelled as one
// batch cancel, and the account's order updates applied to the runs until they complete.
#pragma once

#include "programmes/BasketRun.h"
#include "programmes/BasketStore.h"
#include "trading/IInfoCenter.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeDataCore.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace trading {

// The holdings of IStockBiz as a run reads them.
class CStockBizHoldings : public IBasketHoldings {
public:
    explicit CStockBizHoldings(IStockBiz* stock) : m_stock(stock) {}
    int64_t HoldAmounts(const char* code, int marketType, const char* tradeUnit, int64_t* enableAmount) override
    {
        IStockBiz* stock = m_stock.load();
        return stock ? stock->GetHoldAmounts(code, marketType, tradeUnit, enableAmount) : 0;
    }
    // The business goes with its account's close: nothing is asked of it after.
    void Forget() { m_stock = nullptr; }

private:
    std::atomic<IStockBiz*> m_stock;
};

class CBasketTradeEntrustMng : public ITradeDataCallBack {
public:
    CBasketTradeEntrustMng(std::string fundAccount, CBasketStore* store, IStockBiz* stock, IMxDSEngine* engine,
                           IInfoCenter* infoCenter, ITradeDataCore* core);
    ~CBasketTradeEntrustMng();
    CBasketTradeEntrustMng(const CBasketTradeEntrustMng&) = delete;
    CBasketTradeEntrustMng& operator=(const CBasketTradeEntrustMng&) = delete;

    // Rebuilds the runs of every stored order and starts listening to the trade data.
    int Load();
    // The account closes and its stock business is released: the runs hear no more of the
    // trade data (a change already posted to the UI thread is dropped) and ask nothing of it.
    void Detach();
    CBasketTradeEntrustData* FindRun(int tradeId);
    CBasketTradeEntrustData* OpenPreviewRun(IBasketItem* basket, const char* tradeUnit, int* tradeId);
    // The batch order's result; -1 when no batch could be made, 0 for an unknown run, nothing
    // to place, or a preview whose save failed (it stays a preview and nothing is placed).
    int EntrustRun(const char* stockAccount, int* tradeId);
    bool WithdrawRun(int tradeId);
    bool DeleteRun(int tradeId);
    void ClearPreviewRows(int basketId);
    void GetRunEntrustBS(int tradeId, int* direction);
    CBasketNotifier& Listeners() { return m_listeners; }
    const std::map<int, std::shared_ptr<CBasketTradeEntrustData>>& Runs() const { return m_runs; }
    // Copies of a run's rows taken under its lock; the number copied, 0 for no such run.
    int CopyRunDetails(int tradeId, IBasketProcessDetailList* into);

    unsigned GetDataKinds() override { return kDataStockHold | kDataStockEntrust; }
    void OnDataList(IDataList* list, unsigned kind, IAccount* account) override;
    void OnDataChange(IDataItem* row, int change, unsigned kind, IAccount* account) override;

    void OnEntrustItem(IDataItem* order);
    void OnHolding(IDataItem* holding);

private:
    CBasketTradeEntrustData* makeRun(int tradeId);
    void ensureRun(IBasketEntrustDetailItem* record);
    void applyFill(IBasketEntrustDetailItem* record, int64_t amountDelta, int64_t cancelled, double balanceDelta);
    void notify(int code, int id, IBasketProcessItem* run);
    void inform(const std::string& text, const std::string& account);
    bool belongsHere(IAccount* account);

    std::string m_fundAccount;
    CBasketStore* m_store;
    IStockBiz* m_stock;
    IMxDSEngine* m_engine;
    IInfoCenter* m_infoCenter;
    ITradeDataCore* m_core;
    CStockBizHoldings m_holdings;
    std::map<int, std::shared_ptr<CBasketTradeEntrustData>> m_runs; // shared: a placing keeps its run
    int m_previewCounter = 0;
    std::atomic<bool> m_listening{false};
    CBasketNotifier m_listeners;
    // Lock order: m_placeLock, then a trade data list's lock, then m_lock, then a run's lock.
    // A list's lock comes before m_lock because the trade data core tells a row's change with
    // the row's list locked. So neither m_lock nor a run's lock is held while this keeper calls
    // out to what takes list or connection locks: the trade data core (AddCallBack delivers at
    // once), the counter (a batch order or cancel sends and writes the account's order list),
    // a run's quote feed when a run goes. m_placeLock serialises placings and cancels across
    // their sends; nothing called back takes it.
    std::mutex m_placeLock;
    std::recursive_mutex m_lock;
};

} // namespace trading

// The run manager of one account: every basket run in memory, a preview saved when its
// orders are first placed, a run's orders placed as one batch order and cancelled as one
// batch cancel, and the account's order updates applied to the runs until they complete.
#pragma once

#include "programmes/BasketRun.h"
#include "programmes/BasketStore.h"
#include "trading/IInfoCenter.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeDataCore.h"

#include <map>
#include <memory>
#include <string>

namespace trading {

// The holdings of IStockBiz as a run reads them.
class CStockBizHoldings : public IBasketHoldings {
public:
    explicit CStockBizHoldings(IStockBiz* stock) : m_stock(stock) {}
    int64_t HoldAmounts(const char* code, int marketType, const char* tradeUnit, int64_t* enableAmount) override
    {
        return m_stock ? m_stock->GetHoldAmounts(code, marketType, tradeUnit, enableAmount) : 0;
    }

private:
    IStockBiz* m_stock;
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
    const std::map<int, std::unique_ptr<CBasketTradeEntrustData>>& Runs() const { return m_runs; }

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
    std::map<int, std::unique_ptr<CBasketTradeEntrustData>> m_runs;
    int m_previewCounter = 0;
    bool m_listening = false;
    CBasketNotifier m_listeners;
    std::recursive_mutex m_lock;
};

} // namespace trading

// CTradeDataCore: one account's current lists and their listeners. Lists of the stock kinds
// come from trade data managers made on demand (one per kind, engine/TradeDataMng.h); the
// futures and extra lists are handed in by their owners and held. Listeners are told on the UI
// thread: a change or a list delivered on another thread (the engine's answers, the push
// logic's ticks) is posted to the hand-off window and told there, in the order it was made,
// when the core and the row are still there.
#pragma once

#include "engine/TradeDataMng.h"
#include "trading/ITradeDataCore.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace trading {

class CTradeDataCore final : public ITradeDataCore {
public:
    explicit CTradeDataCore(IAccount* account);

    void Release() override;
    int AddCallBack(ITradeDataCallBack* listener) override;
    int RemoveCallBack(ITradeDataCallBack* listener) override;
    IFundList* GetFundList() override;
    IStockHoldList* GetStockHoldList() override;
    IStockEntrustList* GetStockEntrustList() override;
    IStockEntrustMng* GetStockEntrustMng() override;
    IStockDealList* GetStockDealList() override;
    IDataList* GetExtraList1() override { return held(0); }
    void SetExtraList1(IDataList* list) override { replaceHeld(0, list); }
    IDataList* GetExtraList2() override { return held(1); }
    void SetExtraList2(IDataList* list) override { replaceHeld(1, list); }
    IDataList* GetFuturesFundList() override { return held(2); }
    void SetFuturesFundList(IDataList* list) override { replaceHeld(2, list); }
    IDataList* GetFuturesEntrustList() override { return held(3); }
    void SetFuturesEntrustList(IDataList* list) override { replaceHeld(3, list); }
    IDataList* GetFuturesHoldList() override { return held(4); }
    void SetFuturesHoldList(IDataList* list) override { replaceHeld(4, list); }
    IDataList* GetFuturesDealList() override { return held(5); }
    void SetFuturesDealList(IDataList* list) override { replaceHeld(5, list); }
    IFuturesContractInfoList* GetFuturesContractInfoList() override;
    void DeliverAll(unsigned mask) override;
    void NotifyChange(IDataItem* row, int change, unsigned kinds) override;
    int Reserved23() override { return 0; }
    void Reserved24(int) override {}
    IStockEntrustList* GetDirectOrderList() override;
    int Refresh(unsigned kind, int value) override;
    IStockAccountList* GetStockAccountQueryList() override;
    IStockEntrustList* GetStockEntrustList2() override;
    IStockDealList* GetStockDealList2() override;
    IStockAccountList* GetStockAccountList() override { return m_stockAccounts; }
    void SetStockAccountList(IStockAccountList* list) override;
    IDataList* GetFutuAccountList() override { return m_futuresAccounts; }
    void SetFutuAccountList(IDataList* list) override;
    IDataList* GetCreditAccountList() override { return m_creditAccounts; }
    void SetCreditAccountList(IDataList* list) override;
    std::string& LookupAccountValue(std::string& out, const char* listName, const char* valueKey,
                                    const char* matchValue, const char* matchKey) override;
    void Deliver(unsigned mask, ITradeDataCallBack* listener) override;
    IDataList* CopyHeldList(unsigned kind) override;

    // The manager of a kind, made on demand; null for kinds without one.
    CTradeDataMng* manager(unsigned kind);

    // The posted notices' work on the UI thread; nothing when the core has gone.
    static void tellChangeOf(uint64_t handle, IDataItem* row, int change, unsigned kinds);
    static void tellListsOf(uint64_t handle, unsigned mask);

private:
    ~CTradeDataCore() override;
    void replaceHeld(int slot, IDataList* list);
    IDataList* held(int slot);
    IDataList* listOf(unsigned kind);
    // The list of a kind without making a manager for it.
    IDataList* existingListOf(unsigned kind);
    void tellChange(IDataItem* row, int change, unsigned kinds);
    void tellLists(unsigned mask);

    uint64_t m_handle = 0;

    IAccount* m_account;
    // Listeners change on the UI thread while answers on the engine thread tell them.
    std::mutex m_listenerLock;
    std::vector<ITradeDataCallBack*> m_listeners;
    std::vector<ITradeDataCallBack*> listeners();
    // The handed-in lists, replaced by their owners on their threads. A leaf lock: nothing else
    // is taken while it is held.
    std::mutex m_heldLock;
    IDataList* m_held[6] = {};
    // The managers of the kinds asked for, made on the thread that first asks (the UI thread's
    // notices, the engine thread's pushes). A leaf lock.
    std::mutex m_managersLock;
    std::map<unsigned, CTradeDataMng*> m_managers;
    IStockAccountList* m_stockAccounts = nullptr;
    IDataList* m_futuresAccounts = nullptr;
    IDataList* m_creditAccounts = nullptr;
};

// The listener map of the trading programmes: records kept under the key "%ld%d" of the id
// and 0; the map holds one reference of each listener.
struct CTradeDataCallBackInfo {
    IInterface* listener = nullptr;
    long id = 0;
};
using TradeDataCallBackMap = std::map<std::string, CTradeDataCallBackInfo>;
int AddTradeDataCallBack(TradeDataCallBackMap& map, IInterface* listener, long id);
int RemoveTradeDataCallBack(TradeDataCallBackMap& map, long id);

} // namespace trading

// The basket manager of an account: its baskets and their stocks in the basket database and
// in caches, the weight shares kept, runs opened and filled from baskets, run settings and
// orders passed to the run manager, and windows told of changes.
#pragma once

#include "programmes/BasketEntrustMng.h"
#include "trading/IBasketTrade.h"

#include <map>
#include <memory>

namespace trading {

class IAccount;

// What the manager needs of the account and its services; the account gives its own, tests
// may give theirs.
struct BasketServices {
    std::string fundAccount;
    ISqlite3DB* sqlite = nullptr;
    IStockBiz* stock = nullptr;
    IMxDSEngine* engine = nullptr;
    IInfoCenter* infoCenter = nullptr;
    ITradeDataCore* core = nullptr;
    std::string templatePath; // empty: the install folder's
    std::string userFolder;
};

class CBasketTradeMng : public IBasketTradeMng {
public:
    explicit CBasketTradeMng(BasketServices services);
    // The services of a trading account (found through the plug-in manager).
    static BasketServices servicesOf(IAccount* account);
    ~CBasketTradeMng() override;

    int Init() override;
    // The account closes: the runs stop following its trade data and its business.
    void Detach()
    {
        if (m_runs)
            m_runs->Detach();
    }
    void ClearCaches() override;
    int EntrustRun(const char* stockAccount, int* tradeId) override;
    bool WithdrawRun(int tradeId) override;
    int EntrustRunById(const char* stockAccount, int tradeId) override;
    IBasketDetailList* NewBasketDetailList() override { return new CBasketDetailList(); }
    IBasketDetailItem* NewBasketDetailItem() override { return new CBasketDetailItem(); }
    IBasketList* GetBasketList() override;
    IBasketDetailList* GetBasketDetailList(int basketId) override;
    IBasketProcessList* GetRunsOfTradeUnit(const char* tradeUnit) override;
    IBasketProcessDetailList* GetRunDetailList(int tradeId) override;
    IBasketProcessItem* GetRunProcess(int tradeId) override;
    int CopyRunDetails(int tradeId, IBasketProcessDetailList* into) override;
    IBasketProcessDetailList* NewBasketProcessDetailList() override { return new CBasketProcessDetailList(); }
    bool SaveBasketDetails(int basketId, IBasketDetailList* details, int mode) override;
    int AddBasket(const char* name, const char* remark) override;
    bool DeleteBasket(const char* name) override;
    bool UpdateBasket(int basketId, const char* name, const char* remark) override;
    bool IsBasketNameUsed(const char* name) override;
    bool OpenRun(int basketId, const char* tradeUnit, int* tradeId) override;
    bool FillRunDetails(int basketId, int tradeId) override;
    bool DeleteRun(int tradeId) override;
    void SetRunBasketName(int tradeId, int ignored, const char* name) override;
    void SetRunParameter(int tradeId, int type, double value) override;
    void GetRunEntrustBS(int tradeId, int* direction) override;
    void RemoveListener(HWND window, int type) override;
    int AddListener(HWND window, int type) override;
    void RemoveRunListener(HWND window, int ignored, int tradeId) override;
    int AddRunListener(HWND window, int parameter, int tradeId) override;

    CBasketStore* Store() { return m_store.get(); }
    CBasketTradeEntrustMng* Runs() { return m_runs.get(); }
    CBasketNotifier& Listeners() { return m_listeners; }

private:
    void recomputeAbsRatios(int basketId);
    void deleteDetails(int basketId, bool dropCacheEntry);
    void notifyBasket(int code, int id, IBasketItem* basket);

    BasketServices m_services;
    std::unique_ptr<CBasketStore> m_store;
    std::unique_ptr<CBasketTradeEntrustMng> m_runs;
    CBasketList* m_baskets = nullptr;
    std::map<int, CBasketDetailList*> m_details; // an entry may hold no list (a failed read)
    CBasketNotifier m_listeners;
    bool m_opened = false;
};

} // namespace trading

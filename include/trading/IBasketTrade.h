// Basket trading as the trading windows use it: the notices a window receives and the basket
// manager of an account (IAccount::GetBasketTradeMng).
#pragma once

#include "trading/IBasketRecords.h"
#include "trading/IInterface.h"

#include <atomic>
#include <memory>
#include <string>

namespace trading {

// Message of a basket notice posted to a window: wParam the listener's parameter, lParam the
// BasketNotice, which the window releases once it has read it.
constexpr UINT kBasketNoticeMessage = 0x83E8;
constexpr int kBasketNoticeKey = 771;

// A basket notice owns copies of what it names, so a window reading it later never reaches a
// record that may be gone. Codes 1, 5 and 9 carry only an id.
struct BasketNotice {
    int code = 0;
    int id = 0; // BasketID (codes 0, 1, 2) or TradeID (the others)
    std::unique_ptr<IBasketItem> basket;
    std::unique_ptr<IBasketProcessItem> run;
    std::unique_ptr<IBasketProcessDetailItem> row;

    void AddRef() { m_references.fetch_add(1); }
    void Release()
    {
        if (m_references.fetch_sub(1) == 1)
            delete this;
    }

private:
    std::atomic<int> m_references{1};
};

// The basket manager of an account, made by the account on first request and owned by it.
// TradeID below 0 names a preview run. Windows call GetBasketList before the other basket
// operations, one call at a time.
class IBasketTradeMng {
public:
    virtual ~IBasketTradeMng() = default;
    virtual int Init() = 0;
    virtual void ClearCaches() = 0;
    virtual int EntrustRun(const char* stockAccount, int* tradeId) = 0;
    virtual bool WithdrawRun(int tradeId) = 0;
    virtual int EntrustRunById(const char* stockAccount, int tradeId) = 0;
    virtual IBasketDetailList* NewBasketDetailList() = 0;
    virtual IBasketDetailItem* NewBasketDetailItem() = 0;
    virtual IBasketList* GetBasketList() = 0;
    virtual IBasketDetailList* GetBasketDetailList(int basketId) = 0;
    // A new list holding (not owning) the saved runs of the trading unit; the caller releases
    // it after RemoveAll.
    virtual IBasketProcessList* GetRunsOfTradeUnit(const char* tradeUnit) = 0;
    virtual IBasketProcessDetailList* GetRunDetailList(int tradeId) = 0;
    virtual IBasketProcessItem* GetRunProcess(int tradeId) = 0;
    virtual bool SaveBasketDetails(int basketId, IBasketDetailList* details, int mode) = 0;
    virtual int AddBasket(const char* name, const char* remark) = 0;
    virtual bool DeleteBasket(const char* name) = 0;
    virtual bool UpdateBasket(int basketId, const char* name, const char* remark) = 0;
    virtual bool IsBasketNameUsed(const char* name) = 0;
    virtual bool OpenRun(int basketId, const char* tradeUnit, int* tradeId) = 0;
    virtual bool FillRunDetails(int basketId, int tradeId) = 0;
    virtual bool DeleteRun(int tradeId) = 0;
    virtual void SetRunBasketName(int tradeId, int ignored, const char* name) = 0;
    virtual void SetRunParameter(int tradeId, int type, double value) = 0;
    virtual void GetRunEntrustBS(int tradeId, int* direction) = 0;
    virtual void RemoveListener(HWND window, int type) = 0;
    virtual int AddListener(HWND window, int type) = 0;
    virtual void RemoveRunListener(HWND window, int ignored, int tradeId) = 0;
    virtual int AddRunListener(HWND window, int parameter, int tradeId) = 0;
    // Copies of a run's rows taken under its lock (the engine's thread writes the quotes into
    // the run's own rows); the number copied, 0 for no such run.
    virtual int CopyRunDetails(int tradeId, IBasketProcessDetailList* into) = 0;
    // An empty list for CopyRunDetails; the caller releases it.
    virtual IBasketProcessDetailList* NewBasketProcessDetailList() = 0;
};

} // namespace trading

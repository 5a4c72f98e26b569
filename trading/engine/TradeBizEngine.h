// CTradeBizEngine: the registry of per-account business logics, keyed by account id x 10 + the
// business number (1 fund, 2 stock, 3 futures, 4 margin trading, 5 options, 6 conditional
// orders). It holds one reference of every logic in its table.
#pragma once

#include <cstdint>
#include <map>

namespace trading {

class IAccount;
class IBusinessLogic;
class IStockBiz;

// What the registering operations are given.
struct BizRegistration {
    IBusinessLogic* logic = nullptr;
    IAccount* account = nullptr;
};

class CTradeBizEngine {
public:
    CTradeBizEngine() = default;
    CTradeBizEngine(const CTradeBizEngine&) = delete;
    CTradeBizEngine& operator=(const CTradeBizEngine&) = delete;

    virtual void Release();
    virtual void RemoveAccountBiz(IAccount* account);
    virtual IBusinessLogic* GetBusinessLogic(IAccount* account);
    virtual IStockBiz* GetStockBiz(IAccount* account);
    // The fund, futures and conditional-order logics are not built yet: these find what was
    // registered and make nothing.
    virtual IBusinessLogic* GetFuturesBiz(IAccount* account);
    virtual IBusinessLogic* GetFundBiz(IAccount* account);
    virtual IBusinessLogic* GetOptionBiz(IAccount* account);
    virtual IBusinessLogic* GetRZRQBiz(IAccount* account);
    virtual IBusinessLogic* GetPrependOrderBiz(IAccount* account);
    virtual void SetClosing(uint8_t flag);
    virtual int RegisterFuturesBiz(const BizRegistration* record);
    virtual int RegisterStockBiz(const BizRegistration* record);
    virtual int RegisterFundBiz(const BizRegistration* record);
    virtual int RegisterOptionBiz(const BizRegistration* record);
    virtual int RegisterRZRQBiz(const BizRegistration* record);
    virtual void SetStockAutoPush(uint8_t flag);
    virtual void Reserved(int, int) {}

    size_t size() const { return m_table.size(); }

protected:
    virtual ~CTradeBizEngine() = default;

private:
    IBusinessLogic* find(IAccount* account, int business) const;
    void drop(IAccount* account, int business);
    int registerLogic(const BizRegistration* record, int cellTypeA, int cellTypeB, int business);

    std::map<int32_t, IBusinessLogic*> m_table;
    uint8_t m_closing = 0;
};

} // namespace trading

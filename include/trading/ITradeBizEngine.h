// The business engine: per account the business logic of each product (stock, fund, futures,
// options, margin trading, conditional orders). The returned objects are the engine's; callers
// do not release them. Operations in the system's slot order.
#pragma once

#include <cstdint>

namespace trading {

class IAccount;
class IBusinessLogic;
class IStockBiz;

// What the registering operations are given.
struct BizRegistration {
    IBusinessLogic* logic = nullptr;
    IAccount* account = nullptr;
};

class ITradeBizEngine {
public:
    virtual void Release() = 0;
    virtual void RemoveAccountBiz(IAccount* account) = 0;
    virtual IBusinessLogic* GetBusinessLogic(IAccount* account) = 0;
    virtual IStockBiz* GetStockBiz(IAccount* account) = 0;
    virtual IBusinessLogic* GetFuturesBiz(IAccount* account) = 0;
    virtual IBusinessLogic* GetFundBiz(IAccount* account) = 0;
    virtual IBusinessLogic* GetOptionBiz(IAccount* account) = 0;
    virtual IBusinessLogic* GetRZRQBiz(IAccount* account) = 0;
    virtual IBusinessLogic* GetPrependOrderBiz(IAccount* account) = 0;
    virtual void SetClosing(uint8_t flag) = 0;
    virtual int RegisterFuturesBiz(const BizRegistration* record) = 0;
    virtual int RegisterStockBiz(const BizRegistration* record) = 0;
    virtual int RegisterFundBiz(const BizRegistration* record) = 0;
    virtual int RegisterOptionBiz(const BizRegistration* record) = 0;
    virtual int RegisterRZRQBiz(const BizRegistration* record) = 0;
    virtual void SetStockAutoPush(uint8_t flag) = 0;
    virtual void Reserved(int, int) = 0;

protected:
    ~ITradeBizEngine() = default;
};

} // namespace trading

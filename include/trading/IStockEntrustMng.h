// The entrust manager of an account: refreshes the day's entrusts and finds single orders by
// query, merging them into its list. Operations in the system's slot order.
#pragma once

#include <string>

namespace trading {

// The order to find: entrust number, exchange type (by order only) and trade unit; GBK texts.
struct LocateOrderInfo {
    std::string entrustNo;
    std::string exchangeType;
    std::string tradeUnit;
};

class IStockEntrustMng {
public:
    virtual int Refresh(int synchronous) = 0;
    virtual int LocateOrder(const LocateOrderInfo& order) = 0;
    virtual int LocateOrderKind2(const LocateOrderInfo& order) = 0;

protected:
    ~IStockEntrustMng() = default;
};

} // namespace trading

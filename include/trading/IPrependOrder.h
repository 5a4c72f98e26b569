// Conditional orders (prepend orders) of the conditional-order service: the request faces with
// the key each setter writes, the business object of an account (IPrependOrderBiz, from the
// business engine), and the typed rows and lists of the three queries. Operations in the
// system's slot order.
#pragma once

#include "trading/IBaseParam.h"
#include "trading/IBusinessLogic.h"
#include "trading/IDataItem.h"

#include <string>

namespace trading {

// The keys common to the five order kinds.
class IReqPrependOrderEntrust : public virtual IReqParam {
public:
    virtual void SetMxOpenid(const char* value) = 0;      // mx_openid
    virtual void SetFundAccount(const char* value) = 0;   // fund_account
    virtual void SetStockAccount(const char* value) = 0;  // stock_account
    virtual void SetBrokerCode(const char* value) = 0;    // broker_code, then comp_id = value + "1130"
    virtual void SetExchangeType(const char* value) = 0;  // exchange_type
    virtual void SetStockCode(const char* value) = 0;     // stock_code
    virtual void SetStockName(const char* value) = 0;     // stock_name
    virtual void SetMarketType(const char* value) = 0;    // market_type
    virtual void SetEntrustWay(int priceLevel) = 0;       // entrust_way: 0..9 sell 5 .. buy 5, else ""
    virtual void SetEntrustAmount(const char* value) = 0; // entrust_amount
    virtual void SetIsMoni(int flag) = 0;                 // is_moni: "1" or "0"
};

class IReqPrependOrderEntrustSell : public virtual IReqPrependOrderEntrust {
public:
    virtual void SetCostPrice(const char* value) = 0; // cost_price
};
class IReqPrependOrderEntrustBuy : public virtual IReqPrependOrderEntrust {};

// Stop-loss, take-profit and hung-buy orders: the price that triggers and the price now.
class IReqPrependOrderPriced {
public:
    virtual void SetEntrustPrice(const char* value) = 0; // entrust_price
    virtual void SetCurrentPrice(const char* value) = 0; // current_price

protected:
    ~IReqPrependOrderPriced() = default;
};
class IReqPrependOrderStopLoss : public virtual IReqPrependOrderEntrustSell, public IReqPrependOrderPriced {};
class IReqPrependOrderStopProfit : public virtual IReqPrependOrderEntrustSell, public IReqPrependOrderPriced {};
class IReqPrependOrderHungBuy : public virtual IReqPrependOrderEntrustBuy, public IReqPrependOrderPriced {};

class IReqPrependOrderRiseDownSell : public virtual IReqPrependOrderEntrustSell {
public:
    virtual void SetDeclineRate(const char* value) = 0;     // decline_rate
    virtual void SetOriginalPrice(const char* value) = 0;   // original_price
    virtual void SetOriginalPriceEnable(int flag) = 0;      // original_price_enable
};

class IReqPrependOrderReboundBuy : public virtual IReqPrependOrderEntrustBuy {
public:
    virtual void SetReboundRate(const char* value) = 0;     // rebound_rate
    virtual void SetOriginalPrice(const char* value) = 0;   // original_price
    virtual void SetOriginalPriceEnable(int flag) = 0;      // original_price_enable
};

class IReqPrependInsertSuggest : public virtual IReqParam {
public:
    virtual void SetMxOpenid(const char* value) = 0;    // mx_openid
    virtual void SetClientName(const char* value) = 0;  // client_name
    virtual void SetDeviceType(const char* value) = 0;  // device_type
    virtual void SetClientVersion(const char* value) = 0; // client_version
    virtual void SetOsType(const char* value) = 0;      // os_type
    virtual void SetTitle(const char* value) = 0;       // title
    virtual void SetContent(const char* value) = 0;     // content
};

class IReqPrependOrderControlYmd : public virtual IBaseParam {
public:
    virtual void SetYmdId(const char* value) = 0; // ymd_id, the service's order id
    virtual void SetYmdStatus(int status) = 0;    // ymd_status, a number
};

class IReqPrependOrderSaveAccountInfo : public virtual IBaseParam {
public:
    virtual void SetMxOpenid(const char* value) = 0;       // mx_openid
    virtual void SetFundAccount(const char* value) = 0;    // fund_account
    virtual void SetInputContent(const char* value) = 0;   // input_content
    virtual void SetAccountContent(const char* value) = 0; // account_content
    virtual void SetPassword(const char* value) = 0;       // password
    virtual void SetBrokerId(const char* value) = 0;       // broker_id, then comp_id = value + "1130"
    virtual void SetTerminalDevice(const char* value) = 0; // terminal_device
    virtual void SetTerminalOs(const char* value) = 0;     // terminal_os
    virtual void SetVersion(const char* value) = 0;        // version
    virtual void SetInstId(const char* value) = 0;         // instId
    virtual void SetBranchNo(const char* value) = 0;       // branch_no
    virtual void SetLoginLevel(const char* value) = 0;     // login_level
    virtual void SetAuthProductType(const char* value) = 0; // auth_product_type
    virtual void SetSafetyInfo(const char* value) = 0;     // safety_info
    virtual void SetOpStation(const char* value) = 0;      // op_station
};

class IReqPrependOrderSetConfigParam : public virtual IReqParam {
public:
    virtual void SetMxOpenid(const char* value) = 0; // mx_openid
    // Each adds its name to "param_name" and the value to "param_value", comma-separated.
    virtual void AddEntrustPriceOffset(const char* value) = 0; // ENTRUST_PRICE_OFFSET
    virtual void AddExpiryDay(const char* value) = 0;          // EXPIRY_DAY
};

class IReqPrependOrderQueryDetail : public virtual ICommQuery {
public:
    virtual void SetFundAccount(const char* value) = 0; // fund_account
    virtual void SetStatusFilter(int done) = 0;         // ymd_status: "3,4" (done or ended) or "2,6"
    virtual void SetPage(int start, int limit) = 0;     // start, limit
};

class IReqPrependOrderQueryConfig : public virtual ICommQuery {
public:
    virtual void SetMxOpenid(const char* value) = 0; // mx_openid
    // param_name: the names joined by ","; none writes the empty text.
    virtual void SetParamNames(const char* const* names, int count) = 0;
};

class IReqPrependOrderGetHoldings : public virtual ICommQuery {
public:
    virtual void SetMxOpenid(const char* value) = 0;    // mx_openid
    virtual void SetFundAccount(const char* value) = 0; // fund_account
    virtual void SetStockCode(const char* value) = 0;   // stock_code
};

// The conditional-order business of one account. Each operation sends its request (818042,
// 818035, 818043, 818038, 818048, 818049, 818046, 818034, 818033) and answers 1 when it was
// sent, and for one awaited at once, accepted; the refusal's number and text stay in the
// request. The queries go through IBusinessLogic::Send.
class IPrependOrderBiz : public virtual IBusinessLogic {
public:
    virtual int SaveAccountInfo(IReqPrependOrderSaveAccountInfo* request) = 0;
    virtual int ControlYmd(IReqPrependOrderControlYmd* request) = 0;
    virtual int SetConfigParam(IReqPrependOrderSetConfigParam* request) = 0;
    virtual int InsertSuggest(IReqPrependInsertSuggest* request) = 0;
    virtual int HungBuy(IReqPrependOrderHungBuy* request) = 0;
    virtual int ReboundBuy(IReqPrependOrderReboundBuy* request) = 0;
    virtual int RiseDownSell(IReqPrependOrderRiseDownSell* request) = 0;
    virtual int StopProfit(IReqPrependOrderStopProfit* request) = 0;
    virtual int StopLoss(IReqPrependOrderStopLoss* request) = 0;

protected:
    ~IPrependOrderBiz() = default;
};

// One conditional order of the detail query (818036).
class IPrependOrderDetailItem : public virtual IDataItem {
public:
    virtual std::string GetYmdId() = 0;
    virtual void SetYmdId(const char* value) = 0;
    virtual std::string GetStockCode() = 0;
    virtual void SetStockCode(const char* value) = 0;
    virtual void SetStockName(const char* value) = 0;
    virtual std::string GetExchangeType() = 0;
    virtual void SetExchangeType(const char* value) = 0;
    virtual int GetEntrustBs() = 0;
    virtual void SetEntrustBs(int value) = 0;
    virtual std::string GetStrategyId() = 0;
    virtual void SetStrategyId(int value) = 0;
    virtual std::string GetStrategyIdText() = 0; // the same as GetStrategyId
    virtual void SetStrategyName(const char* value) = 0;
    virtual int GetYmdStatus() = 0;
    virtual void SetYmdStatus(int value) = 0;
    virtual std::string GetExpiryDatetime() = 0;
    virtual void SetExpiryDatetime(const char* value) = 0;
    virtual std::string GetCreateDatetime() = 0;
    virtual void SetCreateDatetime(const char* value) = 0;
    virtual std::string GetUpdateDatetime() = 0;
    virtual void SetUpdateDatetime(const char* value) = 0;
    virtual std::string GetRemark() = 0;
    virtual void SetEntrustNoText(const char* value) = 0; // entrust_no
    virtual int GetEntrustAmount() = 0;
    virtual void SetEntrustAmount(int value) = 0;
    virtual int GetAmount() = 0;
    virtual void SetAmount(int value) = 0;
    virtual double GetAmountAsDouble() = 0; // "amount" read whole, returned floating
    virtual void SetEntrustPrice(double value) = 0;
    virtual double GetPrice() = 0;
    virtual void SetPrice(double value) = 0;
    virtual std::string GetFundAccountText() = 0; // fund_account
    virtual void SetFundAccountText(const char* value) = 0;
    virtual int GetOrderStat() = 0;
    virtual void SetOrderStat(int value) = 0;
    virtual int GetCurrentEntrustAmount() = 0;
    virtual void SetCurrentEntrustAmount(int value) = 0;
    virtual void SetErrorInfo(const char* value) = 0;
};
using IPrependOrderDetailList = ITypedList<IPrependOrderDetailItem>;

// A holding the service can act on (818037).
class IPrependOrderHoldingItem : public virtual IDataItem {
public:
    virtual double GetFundAmount() = 0;      // fund_amount
    virtual int GetStockSellAmount() = 0;    // stock_sell_amount
};
using IPrependOrderHoldingList = ITypedList<IPrependOrderHoldingItem>;

// A configuration parameter of the account at the service (818039).
class IPrependOrderConfigParamItem : public virtual IDataItem {
public:
    virtual std::string GetCreateDatetime() = 0; // create_datetime
    virtual std::string GetParamName() = 0;      // param_name
    virtual std::string GetParamValue() = 0;     // param_value
};
class IPrependOrderConfigParamList : public virtual ITypedList<IPrependOrderConfigParamItem> {
public:
    virtual std::string GetEntrustPriceOffset() = 0; // "3" when no row names it
    virtual std::string GetExpiryDay() = 0;          // "365" when no row names it
};

} // namespace trading

// Request classes of the conditional-order service: every setter writes its one key (replaced
// when present, appended otherwise, so the first writes give the order of the message's units).
#pragma once

#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IPrependOrder.h"

#include <string>

namespace trading {

// "entrust_way" of a price level: 0..9 are sell 5 .. sell 1, buy 1 .. buy 5; else "".
std::string PriceLevelText(int level);

// The common keys of the five order kinds (a CReqParam).
template <class Face> class CReqPrependOrderEntrustOf : public CReqParam, public virtual Face {
public:
    void SetMxOpenid(const char* value) override { writeText("mx_openid", value); }
    void SetFundAccount(const char* value) override { writeText("fund_account", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    // Writes two entries from one value: comp_id is the broker code with "1130" appended, so
    // "1001" gives "10011130". Setting the broker code again renews both, which keeps them in
    // step. A null value counts as empty for comp_id and leaves just the suffix.
    void SetBrokerCode(const char* value) override
    {
        writeText("broker_code", value);
        writeText("comp_id", std::string(value ? value : "") + "1130");
    }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetStockName(const char* value) override { writeText("stock_name", value); }
    void SetMarketType(const char* value) override { writeText("market_type", value); }
    // Stores the word from PriceLevelText, not the number: level 5 is written as "BuyPrice1". A
    // level outside 0..9 writes empty text.
    void SetEntrustWay(int priceLevel) override { writeText("entrust_way", PriceLevelText(priceLevel)); }
    void SetEntrustAmount(const char* value) override { writeText("entrust_amount", value); }
    // Any non-zero flag becomes "1", so a value such as 2 or -1 does not reach the message.
    void SetIsMoni(int flag) override { writeText("is_moni", flag ? "1" : "0"); }
};

// Adds the cost price to the common keys for the selling kinds. The base depends on Face, so
// writeText has to be called through this->; without it the compiler would not look for the name
// in the base.
template <class Face> class CReqPrependOrderEntrustSellOf : public CReqPrependOrderEntrustOf<Face> {
public:
    void SetCostPrice(const char* value) override { this->writeText("cost_price", value); }
};

// Layer with the two price keys. Face is here an implementation class such as
// CReqPrependOrderEntrustSellOf<...>, not a bare interface, since writeText comes from it. The
// interface beneath has to declare both price setters as virtual, or the override markers fail to
// compile.
template <class Face> class CReqPrependOrderPricedOf : public Face {
public:
    void SetEntrustPrice(const char* value) override { this->writeText("entrust_price", value); }
    void SetCurrentPrice(const char* value) override { this->writeText("current_price", value); }
};

class CReqPrependOrderEntrust : public CReqPrependOrderEntrustOf<IReqPrependOrderEntrust> {};
class CReqPrependOrderEntrustSell : public CReqPrependOrderEntrustSellOf<IReqPrependOrderEntrustSell> {};
// Built on the common template directly, so unlike the selling class above it has no cost_price
// setter.
class CReqPrependOrderEntrustBuy : public CReqPrependOrderEntrustOf<IReqPrependOrderEntrustBuy> {};

// Three layers: the common keys, then cost_price, then entrust_price and current_price. The
// stop-profit class has the same layers and differs only in its interface, which keeps the two
// apart as types.
class CReqPrependOrderStopLoss
    : public CReqPrependOrderPricedOf<CReqPrependOrderEntrustSellOf<IReqPrependOrderStopLoss>> {};
class CReqPrependOrderStopProfit
    : public CReqPrependOrderPricedOf<CReqPrependOrderEntrustSellOf<IReqPrependOrderStopProfit>> {};
// Has the price layer but skips the selling one, so entrust_price and current_price can be set
// while cost_price cannot.
class CReqPrependOrderHungBuy : public CReqPrependOrderPricedOf<CReqPrependOrderEntrustOf<IReqPrependOrderHungBuy>> {};

// Takes the selling keys without the price layer; its own price entry is original_price, with a
// separate flag.
class CReqPrependOrderRiseDownSell : public CReqPrependOrderEntrustSellOf<IReqPrependOrderRiseDownSell> {
public:
    void SetDeclineRate(const char* value) override { writeText("decline_rate", value); }
    void SetOriginalPrice(const char* value) override { writeText("original_price", value); }
    // Only writes the flag and leaves original_price alone, so the two setters can be called
    // independently.
    void SetOriginalPriceEnable(int flag) override { writeText("original_price_enable", flag ? "1" : "0"); }
};

// The buying counterpart of CReqPrependOrderRiseDownSell: it has rebound_rate where that class has
// decline_rate, and no cost_price.
class CReqPrependOrderReboundBuy : public CReqPrependOrderEntrustOf<IReqPrependOrderReboundBuy> {
public:
    void SetReboundRate(const char* value) override { writeText("rebound_rate", value); }
    void SetOriginalPrice(const char* value) override { writeText("original_price", value); }
    void SetOriginalPriceEnable(int flag) override { writeText("original_price_enable", flag ? "1" : "0"); }
};

// Shares no keys with the order classes except mx_openid, which is why it derives from CReqParam
// directly instead of the common order template.
class CPrependOrderInsertSuggest : public CReqParam, public virtual IReqPrependInsertSuggest {
public:
    void SetMxOpenid(const char* value) override { writeText("mx_openid", value); }
    void SetClientName(const char* value) override { writeText("client_name", value); }
    void SetDeviceType(const char* value) override { writeText("device_type", value); }
    void SetClientVersion(const char* value) override { writeText("client_version", value); }
    void SetOsType(const char* value) override { writeText("os_type", value); }
    void SetTitle(const char* value) override { writeText("title", value); }
    void SetContent(const char* value) override { writeText("content", value); }
};

// Names one order by ymd_id and the status wanted for it. Both entries are needed to say what is
// to change; the setters can be called in either order, though the first writes fix the order of
// the units.
class CReqPrependOrderControlYmd : public CBaseParam, public virtual IReqPrependOrderControlYmd {
public:
    void SetYmdId(const char* value) override { writeText("ymd_id", value); }
    void SetYmdStatus(int status) override { writeText("ymd_status", formatInt32(status)); }
};

// Carries the account data for CPrependOrderBiz::SaveAccountInfo. It derives from CBaseParam, not
// from CReqParam as the order requests do.
class CReqPrependOrderSaveAccountInfo : public CBaseParam, public virtual IReqPrependOrderSaveAccountInfo {
public:
    void SetMxOpenid(const char* value) override { writeText("mx_openid", value); }
    void SetFundAccount(const char* value) override { writeText("fund_account", value); }
    void SetInputContent(const char* value) override { writeText("input_content", value); }
    void SetAccountContent(const char* value) override { writeText("account_content", value); }
    // SaveAccountInfo reads this same "password" key to decide whether the connection must speak
    // TLS. The key name has to stay equal in both places, or that check would no longer see the
    // password.
    void SetPassword(const char* value) override { writeText("password", value); }
    // Same derivation as SetBrokerCode of the order classes, but the source key is broker_id;
    // comp_id has the identical form in both, so a change of the suffix concerns both places.
    void SetBrokerId(const char* value) override
    {
        writeText("broker_id", value);
        writeText("comp_id", std::string(value ? value : "") + "1130");
    }
    void SetTerminalDevice(const char* value) override { writeText("terminal_device", value); }
    void SetTerminalOs(const char* value) override { writeText("terminal_os", value); }
    void SetVersion(const char* value) override { writeText("version", value); }
    // The only key of this class in mixed case; it is written exactly so, not as inst_id.
    void SetInstId(const char* value) override { writeText("instId", value); }
    void SetBranchNo(const char* value) override { writeText("branch_no", value); }
    void SetLoginLevel(const char* value) override { writeText("login_level", value); }
    void SetAuthProductType(const char* value) override { writeText("auth_product_type", value); }
    void SetSafetyInfo(const char* value) override { writeText("safety_info", value); }
    void SetOpStation(const char* value) override { writeText("op_station", value); }
};

// Collects parameters over several calls and sends them as two parallel comma lists. Nothing here
// empties the lists, so a new set of parameters needs a new request object.
class CReqPrependOrderSetConfigParam : public CReqParam, public virtual IReqPrependOrderSetConfigParam {
public:
    void SetMxOpenid(const char* value) override { writeText("mx_openid", value); }
    // Appends a pair instead of replacing one: calling it twice puts the name into the list twice,
    // each with its own value.
    void AddEntrustPriceOffset(const char* value) override { add("ENTRUST_PRICE_OFFSET", value); }
    void AddExpiryDay(const char* value) override { add("EXPIRY_DAY", value); }

private:
    // Appends one pair and rewrites both keys, so the request is complete after each call and
    // needs no closing step. The name must be non-null and non-empty, while a null value becomes
    // an empty position. Values are joined without escaping and must not hold a comma.
    void add(const char* name, const char* value);
    // Names joined so far; empty means that no pair has been added yet.
    std::string m_names;
    // Holds one position for each name in m_names, in the same order, even where the value is
    // empty.
    std::string m_values;
};

class CReqPrependOrderQueryDetail : public CCommQuery, public virtual IReqPrependOrderQueryDetail {
public:
    void SetFundAccount(const char* value) override { writeText("fund_account", value); }
    // Any non-zero argument selects the statuses "3,4", zero selects "2,6". A later call replaces
    // the earlier choice, so one query covers one of the two groups.
    void SetStatusFilter(int done) override { writeText("ymd_status", done ? "3,4" : "2,6"); }
    // Writes both paging entries together, so a new start is never left with the limit of an
    // earlier call. The numbers are passed on unchecked.
    void SetPage(int start, int limit) override
    {
        writeText("start", formatInt32(start));
        writeText("limit", formatInt32(limit));
    }
};

class CReqPrependOrderQueryConfig : public CCommQuery, public virtual IReqPrependOrderQueryConfig {
public:
    void SetMxOpenid(const char* value) override { writeText("mx_openid", value); }
    // Replaces the whole name list on each call, unlike the Add methods of
    // CReqPrependOrderSetConfigParam, which append.
    void SetParamNames(const char* const* names, int count) override;
};

// All three keys are optional as far as this class goes: an entry that was never set is simply not
// written by it.
class CReqPrependOrderGetHoldings : public CCommQuery, public virtual IReqPrependOrderGetHoldings {
public:
    void SetMxOpenid(const char* value) override { writeText("mx_openid", value); }
    void SetFundAccount(const char* value) override { writeText("fund_account", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
};

} // namespace trading

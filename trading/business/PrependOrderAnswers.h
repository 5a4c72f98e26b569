// Rows and lists of the conditional-order service's three queries: orders (818036), holdings
// (818037) and the account's configuration at the service (818039).
#pragma once

#include "business/TypedList.h"
#include "engine/TextRules.h"
#include "trading/IPrependOrder.h"

namespace trading {

// One order row, kept as text entries under fixed keys in the CDataItem base. Integers and prices
// are formatted when written and converted again when read, so the text is the single stored form.
// Several getters can share one key, and a write to that key changes what all of them return.
class CPrependOrderDetailItem : public CDataItem, public virtual IPrependOrderDetailItem {
public:
    std::string GetYmdId() override { return textOf("ymd_id"); }
    void SetYmdId(const char* value) override { writeText("ymd_id", value); }
    std::string GetStockCode() override { return textOf("stock_code"); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetStockName(const char* value) override { writeText("stock_name", value); }
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    // Returns text although SetStrategyId takes an int: after SetStrategyId(7) both this getter
    // and GetStrategyIdText give "7".
    std::string GetStrategyId() override { return textOf("strategy_id"); }
    void SetStrategyId(int value) override { writeText("strategy_id", formatInt32(value)); }
    std::string GetStrategyIdText() override { return textOf("strategy_id"); }
    void SetStrategyName(const char* value) override { writeText("strategy_name", value); }
    int GetYmdStatus() override { return int32Of("ymd_status"); }
    void SetYmdStatus(int value) override { writeText("ymd_status", formatInt32(value)); }
    std::string GetExpiryDatetime() override { return textOf("expiry_datetime"); }
    void SetExpiryDatetime(const char* value) override { writeText("expiry_datetime", value); }
    std::string GetCreateDatetime() override { return textOf("create_datetime"); }
    void SetCreateDatetime(const char* value) override { writeText("create_datetime", value); }
    std::string GetUpdateDatetime() override { return textOf("update_datetime"); }
    void SetUpdateDatetime(const char* value) override { writeText("update_datetime", value); }
    std::string GetRemark() override { return textOf("remark"); }
    void SetEntrustNoText(const char* value) override { writeText("entrust_no", value); }
    int GetEntrustAmount() override { return int32Of("entrust_amount"); }
    void SetEntrustAmount(int value) override { writeText("entrust_amount", formatInt32(value)); }
    int GetAmount() override { return int32Of("amount"); }
    void SetAmount(int value) override { writeText("amount", formatInt32(value)); }
    // Widens the int32Of reading instead of calling doubleOf, so it equals GetAmount and never has
    // a fraction.
    double GetAmountAsDouble() override { return static_cast<double>(int32Of("amount")); }
    // Prices are formatted with formatFixed and the argument 6, here and in SetPrice, so both
    // price keys hold text of the same form.
    void SetEntrustPrice(double value) override { writeText("entrust_price", formatFixed(value, 6)); }
    double GetPrice() override { return doubleOf("price"); }
    void SetPrice(double value) override { writeText("price", formatFixed(value, 6)); }
    std::string GetFundAccountText() override { return textOf("fund_account"); }
    void SetFundAccountText(const char* value) override { writeText("fund_account", value); }
    int GetOrderStat() override { return int32Of("order_stat"); }
    void SetOrderStat(int value) override { writeText("order_stat", formatInt32(value)); }
    int GetCurrentEntrustAmount() override { return int32Of("current_entrust_amount"); }
    void SetCurrentEntrustAmount(int value) override { writeText("current_entrust_amount", formatInt32(value)); }
    void SetErrorInfo(const char* value) override { writeText("error_info", value); }
};

// The template arguments are the list's interface, the concrete row class and the row's interface,
// in that order; the row class has to implement the interface named last.
class CPrependOrderDetailList
    : public CTypedDataList<IPrependOrderDetailList, CPrependOrderDetailItem, IPrependOrderDetailItem> {
public:
    // Gives code that holds only an IDataList a new list of this same concrete type. The pointer
    // comes from a plain new and is not kept here. Each list class needs its own override, or it
    // would create lists with the wrong kind of row.
    IDataList* CreateList() override { return new CPrependOrderDetailList(); }
};

// Read-only as declared here: both getters take their value from entries already in the row.
// fund_amount is read as a double, stock_sell_amount as a 32-bit integer.
class CPrependOrderHoldingItem : public CDataItem, public virtual IPrependOrderHoldingItem {
public:
    double GetFundAmount() override { return doubleOf("fund_amount"); }
    int GetStockSellAmount() override { return int32Of("stock_sell_amount"); }
};

class CPrependOrderHoldingList
    : public CTypedDataList<IPrependOrderHoldingList, CPrependOrderHoldingItem, IPrependOrderHoldingItem> {
public:
    IDataList* CreateList() override { return new CPrependOrderHoldingList(); }
};

// One name and value pair of the configuration. Both are handed out as text, and
// CPrependOrderConfigParamList::valueOf compares GetParamName with the name it looks for.
class CPrependOrderConfigParamItem : public CDataItem, public virtual IPrependOrderConfigParamItem {
public:
    std::string GetCreateDatetime() override { return textOf("create_datetime"); }
    std::string GetParamName() override { return textOf("param_name"); }
    std::string GetParamValue() override { return textOf("param_value"); }
};

// Besides the rows, offers two known parameters by name through valueOf. The names have to match
// those CReqPrependOrderSetConfigParam writes; if one side is renamed alone, the getter here
// quietly returns its default.
class CPrependOrderConfigParamList
    : public CTypedDataList<IPrependOrderConfigParamList, CPrependOrderConfigParamItem, IPrependOrderConfigParamItem> {
public:
    IDataList* CreateList() override { return new CPrependOrderConfigParamList(); }
    // Gives "3" when the answer has no such row, so an empty list also yields a usable value. The
    // result is text, and the caller converts it.
    std::string GetEntrustPriceOffset() override { return valueOf("ENTRUST_PRICE_OFFSET", "3"); }
    // Same lookup with the default "365"; a row named expiry_day in lower case would not count as
    // a match.
    std::string GetExpiryDay() override { return valueOf("EXPIRY_DAY", "365"); }

private:
    // The first row named exactly so (case counts) gives its value; else the default.
    std::string valueOf(const char* name, const char* fallback);
};

} // namespace trading

// Stock and capital answer rows, lists and query request classes.
#pragma once

#include "business/TypedList.h"
#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IStockAnswers.h"

namespace trading {

// The values live as texts under their field names: getters parse on each call and setters format
// back, so there are no typed members to keep in step with the generic GetValue and SetValue. What
// a setter rounds away is gone for the next read.
class CFundItem : public CDataItem, public virtual IFundItem {
public:
    int GetMoneyType() override { return int32Of("money_type"); }
    // This is the field CFundList::FindByMoneyType compares, so changing it changes which row that
    // search finds.
    void SetMoneyType(int value) override { writeText("money_type", formatInt32(value)); }
    double GetCurrentBalance() override { return doubleOf("current_balance"); }
    void SetCurrentBalance(double value) override
    {
        // Kept with four decimals, like the other plain balances of this row; finer digits do not
        // survive a write and a read.
        writeText("current_balance", formatFixed(value, 4));
    }
    double GetEnableBalance() override { return doubleOf("enable_balance"); }
    void SetEnableBalance(double value) override
    {
        writeText("enable_balance", formatFixed(value, 4));
    }
    double GetFundAsset() override { return doubleOf("fund_asset"); }
    void SetFundAsset(double value) override { writeText("fund_asset", formatFixed(value, 4)); }
    double GetAssetBalance() override { return doubleOf("asset_balance"); }
    void SetAssetBalance(double value) override
    {
        writeText("asset_balance", formatFixed(value, 4));
    }
    // Falls back to asset_stock while market_value is empty, so the value returned may come from a
    // field that SetMarketValue does not write.
    double GetMarketValue() override;
    // Once this has written a value, GetMarketValue no longer looks at asset_stock, even when the
    // value written is zero.
    void SetMarketValue(double value) override { writeText("market_value", formatFixed(value, 4)); }
    double GetFinanceDebit() override { return doubleOf("finance_debit"); }
    double GetPreRightsBalance() override { return doubleOf("pre_rights_balance"); }
    double GetFetchBalance() override { return doubleOf("fetch_balance"); }
    // From here on the setters keep six decimals instead of four, so the same number written to
    // fetch_balance and to enable_balance can read back differently.
    void SetFetchBalance(double value) override
    {
        writeText("fetch_balance", formatFixed(value, 6));
    }
    double GetRightsBalance() override { return doubleOf("rights_balance"); }
    void SetRightsBalance(double value) override
    {
        writeText("rights_balance", formatFixed(value, 6));
    }
    // Has no setter in this class: the value stays as it was filled in, unless it is written under
    // its field name.
    double GetBailBalance() override { return doubleOf("bail_balance"); }
    double GetHoldProfitFloat() override { return doubleOf("hold_profit_float"); }
    void SetHoldProfitFloat(double value) override
    {
        writeText("hold_profit_float", formatFixed(value, 6));
    }
    double GetHoldProfit() override { return doubleOf("hold_profit"); }
    void SetHoldProfit(double value) override { writeText("hold_profit", formatFixed(value, 6)); }
    double GetRealDrop() override { return doubleOf("real_drop"); }
    double GetRealDropFloat() override { return doubleOf("real_drop_float"); }
    double GetFrozenFare() override { return doubleOf("frozen_fare"); }
    // Written here without a matching getter; a reader has to ask for client_risk by its field
    // name.
    void SetClientRisk(double value) override { writeText("client_risk", formatFixed(value, 6)); }
    double GetTotalAsset() override { return doubleOf("total_asset"); }
    void SetTotalAsset(double value) override { writeText("total_asset", formatFixed(value, 6)); }
    std::string GetTradeUnit() override { return textOf("trade_unit"); }
};

// Quotes change these rows in place: CStockAutoPushLogic::OnReceive finds the row by stock code
// and rewrites last_price and income_balance, while a one-row query answer replaces the whole row
// object.
class CStockHoldItem : public CDataItem, public virtual IStockHoldItem {
public:
    std::string GetStockCode() override { return textOf("stock_code"); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    std::string GetStockName() override { return textOf("stock_name"); }
    void SetStockName(const char* value) override { writeText("stock_name", value); }
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    std::string GetStockAccount() override { return textOf("stock_account"); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    // The amount is a 32-bit number; the push logic multiplies it by a price difference that is
    // already a double, so the product does not overflow an int.
    int GetCurrentAmount() override { return int32Of("current_amount"); }
    void SetCurrentAmount(int value) override { writeText("current_amount", formatInt32(value)); }
    int GetEnableAmount() override { return int32Of("enable_amount"); }
    void SetEnableAmount(int value) override { writeText("enable_amount", formatInt32(value)); }
    double GetLastPrice() override { return doubleOf("last_price"); }
    // Expects the real price, after the division by the security's price divisor, not the raw
    // integer of a quote.
    void SetLastPrice(double value) override { writeText("last_price", formatFixed(value, 6)); }
    double GetCostPrice() override { return doubleOf("cost_price"); }
    void SetCostPrice(double value) override { writeText("cost_price", formatFixed(value, 6)); }
    double GetMarketBalance() override { return doubleOf("market_balance"); }
    void SetMarketBalance(double value) override
    {
        writeText("market_balance", formatFixed(value, 6));
    }
    double GetIncomeBalance() override { return doubleOf("income_balance"); }
    // For a quote of 10.5 against a cost price of 10 and 200 shares, the push logic stores (10.5 -
    // 10) * 200 = 100 here.
    void SetIncomeBalance(double value) override
    {
        writeText("income_balance", formatFixed(value, 6));
    }
    double GetIncomeRatio() override { return doubleOf("income_ratio"); }
    void SetIncomeRatio(double value) override { writeText("income_ratio", formatFixed(value, 6)); }
    std::string GetSeat() override { return textOf("seat"); }
    // When a holding answer names a trade unit, this must match too before the old row is
    // replaced; the same stock can thus stand in the list once for each unit.
    std::string GetTradeUnit() override { return textOf("trade_unit"); }
};

// Mostly read-only. The three setters cover what a status push may change: the status, the filled
// amount and the filled price. They are called on the row inside the order list, so its readers
// see the change without a new query.
class CStockEntrustItem : public CDataItem, public virtual IStockEntrustItem {
public:
    int GetEntrustDate() override { return int32Of("entrust_date"); }
    std::string GetReportNo() override { return textOf("report_no"); }
    std::string GetStockCode() override { return textOf("stock_code"); }
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    std::string GetStockAccount() override { return textOf("stock_account"); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    std::string GetEntrustStatus() override { return textOf("entrust_status"); }
    // Writes more than the status: a finished code also sets cancel_flag to "0". Writing
    // entrust_status through SetValue instead would leave an old flag in force.
    void SetEntrustStatus(const char* status) override;
    // Returns a character code, not the digit's value: status "2" gives 50. An empty status gives
    // -1.
    int GetStatusChar() override;
    int GetEntrustAmount() override { return int32Of("entrust_amount"); }
    int GetBusinessAmount() override { return int32Of("business_amount"); }
    // Replaces the stored amount. The push logic hands over the amount of the push as it stands
    // and does not add it to the earlier one.
    void SetBusinessAmount(int value) override { writeText("business_amount", formatInt32(value)); }
    double GetEntrustPrice() override { return doubleOf("entrust_price"); }
    // The price is taken as text, so the digits sent by the server stay unrounded.
    void SetBusinessPrice(const char* value) override { writeText("business_price", value); }
    std::string GetBusinessPrice() override { return textOf("business_price"); }
    // Depends on cancel_flag first and on entrust_status second, so the answer may differ from
    // what the status alone suggests.
    bool CanCancel() override;
    bool CanChange() override;
    std::string GetInitDate() override { return textOf("init_date"); }
    std::string GetDirectNo() override { return textOf("direct_no"); }
    std::string GetDirectType() override { return textOf("direct_type"); }
    int GetStrategyNo() override { return int32Of("strategy_no"); }
    // A different field from audit_flag, which IsAudited tests; the one can be filled while the
    // other is empty.
    std::string GetAuditStatus() override { return textOf("audit_status"); }
    // Together with the entrust number this makes up the pair by which
    // CStockEntrustList::FindEntrust tells orders apart.
    std::string GetTradeUnit() override { return textOf("trade_unit"); }
    // Read as 64 bits, unlike the ordered and filled amounts above; storing it in an int may cut
    // it.
    int64_t GetEnableAmount() override { return int64Of("enable_amount"); }
    bool IsAudited() override;
    std::string GetPtEntrustProp() override { return textOf("pt_entrust_prop"); }
};

// Prices, balances and fares are handed on as texts so that their digits stay as received, and a
// caller who wants to calculate must parse them. Amounts, types and the frozen fee are converted
// here.
class CStockDealItem : public CDataItem, public virtual IStockDealItem {
public:
    std::string GetStockCode() override { return textOf("stock_code"); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    // No getter goes with this. The push logic fills the same field by name, with the name the
    // quote engine knows for the code.
    void SetStockName(const char* value) override { writeText("stock_name", value); }
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    std::string GetStockAccount() override { return textOf("stock_account"); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    void SetBusinessPrice(const char* value) override { writeText("business_price", value); }
    std::string GetBusinessPrice() override { return textOf("business_price"); }
    void SetBusinessAmount(int value) override { writeText("business_amount", formatInt32(value)); }
    int GetBusinessAmount() override { return int32Of("business_amount"); }
    void SetBusinessBalance(const char* value) override { writeText("business_balance", value); }
    std::string GetBusinessBalance() override { return textOf("business_balance"); }
    void SetBusinessStatus(int value) override { writeText("business_status", formatInt32(value)); }
    void SetBusinessType(int value) override { writeText("business_type", formatInt32(value)); }
    int GetBusinessType() override { return int32Of("business_type"); }
    void SetBusinessTime(const char* value) override { writeText("business_time", value); }
    // With the exchange type and the stock code this identifies a deal. The push logic compares
    // the three before adding one, so a row without its number cannot be told from another such
    // row of the same stock.
    void SetBusinessNo(const char* value) override { writeText("business_no", value); }
    std::string GetBusinessNo() override { return textOf("business_no"); }
    std::string GetReportNo() override { return textOf("report_no"); }
    void SetReportNo(const char* value) override { writeText("report_no", value); }
    int GetDate() override { return int32Of("date"); }
    std::string GetOccurBalance() override { return textOf("occur_balance"); }
    std::string GetPostAmount() override { return textOf("post_amount"); }
    std::string GetFare0() override { return textOf("fare0"); }
    std::string GetFare1() override { return textOf("fare1"); }
    std::string GetFare2() override { return textOf("fare2"); }
    std::string GetFare3() override { return textOf("fare3"); }
    void SetEntrustNo(const char* value) override { writeText("entrust_no", value); }
    double GetFrozenFee() override { return doubleOf("frozen_fee"); }
    void SetFrozenFee(double value) override { writeText("frozen_fee", formatFixed(value, 6)); }
};

// A pure answer row: the class offers no setters, and its amounts are parsed from the texts the
// answer was filled with.
class CStockMaxBuyItem : public CDataItem, public virtual IStockMaxBuyItem {
public:
    std::string GetTradeUnit() override { return textOf("trade_unit"); }
    int GetEnableAmount() override { return int32Of("enable_amount"); }
    int GetEnableBuyAmount() override { return int32Of("enable_Buy_amount"); }
};

// Read-only as well, with separate amounts for the plain, merge, split and short-sell cases;
// nothing here adds them up.
class CStockMaxSellItem : public CDataItem, public virtual IStockMaxSellItem {
public:
    int GetEnableAmount() override { return int32Of("enable_amount"); }
    int GetMergeAmount() override { return int32Of("merge_amount"); }
    int GetSplitAmount() override { return int32Of("split_amount"); }
    int GetShortsellDebitAmount() override { return int32Of("shortsell_debit_amount"); }
};

// Serves both as an account record and as the work sheet of CBusinessLogic::SplitAmountByAccounts,
// which reads the balance and the ratio as weights and writes its result to the entrust amount.
// Running a split therefore overwrites entrust amounts set before.
class CStockAccountItem : public CDataItem, public virtual IStockAccountItem {
public:
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    std::string GetFutuExchType() override { return textOf("futu_exch_type"); }
    std::string GetStockAccount() override { return textOf("stock_account"); }
    std::string GetFuturesAccount() override { return textOf("futures_account"); }
    // Decides between several matching rows in the searches by exchange type and product name,
    // where a main account wins.
    bool IsMainAccount() override;
    std::string GetSeatNo() override { return textOf("seat_no"); }
    int GetHedgeType() override { return int32Of("hedge_type"); }
    std::string GetPtinvestAccount() override { return textOf("ptinvest_account"); }
    std::string GetTradeUnit() override { return textOf("trade_unit"); }
    double GetTotalAsset() override { return doubleOf("total_asset"); }
    void SetTotalAsset(double value) override { writeText("total_asset", formatFixed(value, 6)); }
    double GetEnableBalance() override { return doubleOf("enable_balance"); }
    void SetEnableBalance(double value) override
    {
        // Six decimals here, against four for the field of the same name in CFundItem.
        writeText("enable_balance", formatFixed(value, 6));
    }
    // A weight relative to the other rows taking part, not a percentage: 3 and 1 share like 75 and
    // 25. If the weights add up to less than 1, the split by ratio stops.
    int GetClientRatio() override { return int32Of("client_ratio"); }
    void SetClientRatio(int value) override { writeText("client_ratio", formatInt32(value)); }
    int64_t GetEntrustAmount() override { return int64Of("entrust_amount"); }
    // The split sets this to 0 and then raises it round by round, so a value read in the middle of
    // a split is a partial sum.
    void SetEntrustAmount(int64_t value) override
    {
        writeText("entrust_amount", formatInt64(value));
    }
    // The split is told its cap by field name and reads it as a 64-bit number, so fields like this
    // one can serve as the cap without passing through the getter.
    int64_t GetEnableBuyAmount() override { return int64Of("enable_buy_amount"); }
    void SetEnableBuyAmount(int64_t value) override
    {
        writeText("enable_buy_amount", formatInt64(value));
    }
    int64_t GetEnableSellAmount() override { return int64Of("enable_sell_amount"); }
    void SetEnableSellAmount(int64_t value) override
    {
        writeText("enable_sell_amount", formatInt64(value));
    }
    int64_t GetEnableAmount() override { return int64Of("enable_amount"); }
    void SetEnableAmount(int64_t value) override { writeText("enable_amount", formatInt64(value)); }
    // True for a missing flag; just the text "0" bars the account.
    bool CanTrade() override;
    void SetCanTrade(bool canTrade) override;
    bool IsAudited() override;
    // Stores the text as given, and IsAudited is true for "1" alone. Audit pushes write the same
    // field through SetValue.
    void SetAuditFlag(const char* value) override { writeText("audit_flag", value); }
    std::string GetClientName() override { return textOf("client_name"); }
    // Returns 1 to 4 for the properties "0", "7", "8" and "9", and 0 for the rest; the result is a
    // kind number, not the property itself.
    int GetAssetPropKind() override;
    // The field by which an audit push finds its accounts; several rows may share one value, and
    // then all of them get the new flag.
    std::string GetProdAccount() override { return textOf("prod_account"); }
};

// A class of its own, where the holdings list is a plain alias, because it adds a search.
class CFundList : public CTypedDataList<IFundList, CFundItem, IFundItem> {
public:
    IFundItem* FindByMoneyType(int moneyType) override;
};

using CStockHoldList = CTypedDataList<IStockHoldList, CStockHoldItem, IStockHoldItem>;

// Both searches use the entrust number and the trade unit together, and both return the row that
// stands in the list, not a copy.
class CStockEntrustList
    : public CTypedDataList<IStockEntrustList, CStockEntrustItem, IStockEntrustItem> {
public:
    IStockEntrustItem* FindEntrust(const char* entrustNo, const char* tradeUnit) override;
    // Takes the two key values from the given order and finds the list's own row for it; a null
    // order gives null.
    IStockEntrustItem* FindSameEntrust(IStockEntrustItem* order) override;
};

using CStockDealList = CTypedDataList<IStockDealList, CStockDealItem, IStockDealItem>;
using CStockMaxBuyList = CTypedDataList<IStockMaxBuyList, CStockMaxBuyItem, IStockMaxBuyItem>;
using CStockMaxSellList = CTypedDataList<IStockMaxSellList, CStockMaxSellItem, IStockMaxSellItem>;

// The three searches ignore case. Trade units return the first match, while exchange types and
// product names go through findPreferringMain, as several accounts may fit there.
class CStockAccountList
    : public CTypedDataList<IStockAccountList, CStockAccountItem, IStockAccountItem> {
public:
    IStockAccountItem* FindByTradeUnit(const char* tradeUnit) override;
    IStockAccountItem* FindByExchangeType(const char* exchangeType) override;
    IStockAccountItem* FindByProductName(const char* productName) override;

private:
    // Takes the field name as a parameter, so both public searches follow the same rule for
    // choosing among several matches.
    IStockAccountItem* findPreferringMain(const char* key, const char* value);
};

// A pushed order or deal event; no row interface.
class CStockAutoPushItem : public CDataItem {
public:
    // entrust_type is "2": the push logic drops such pushes.
    virtual bool IsEntrustTypeTwo();
};

// The rows of one push, with the push header's packet type and message type.
class CStockAutoPushList : public CPlainTypedList<CStockAutoPushItem> {
public:
    // CStockAutoPushLogic compares this with its push packet number to tell pushed rows from the
    // answer to a subscription, as both carry the same request type.
    int packetType() const { return m_packetType; }
    void setPacketType(int type) { m_packetType = type; }
    // Selects the handler for the rows; it belongs to the whole list, so the rows of one push are
    // handled alike.
    int messageType() const { return m_messageType; }
    void setMessageType(int type) { m_messageType = type; }

private:
    // The initial 0 is not the push packet number, so a list whose header was not filled in is
    // taken for a subscription answer and its rows are not applied.
    int m_packetType = 0;
    int m_messageType = 0;
};

// Like the request classes below, this just names the fields: each setter writes one text, and a
// field that is not set stays out of the record.
class CReqQueryFund : public CReqQueryBase, public virtual IReqQueryFund {
public:
    void SetMoneyType(int value) override { writeText("money_type", formatInt32(value)); }
};

// The push logic fills this kind of query by field name instead, because it also sets trade_unit,
// for which there is no setter here.
class CReqQueryStockHold : public CCommQuery, public virtual IReqQueryStockHold {
public:
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetPositionStr(const char* value) override { writeText("position_str", value); }
};

// For a single order the push logic sets the entrust number here and repeats it under
// locate_entrust_no by name.
class CReqQueryStockEntrust : public CReqQueryBase, public virtual IReqQueryStockEntrust {
public:
    void SetEntrustNo(const char* value) override { writeText("entrust_no", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetPositionStr(const char* value) override { writeText("position_str", value); }
};

class CReqQueryStockDeal : public CReqQueryBase, public virtual IReqQueryStockDeal {
public:
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetPositionStr(const char* value) override { writeText("position_str", value); }
};

// Asks with a price, as the amount that can be bought depends on it; the price goes out with four
// decimals.
class CReqQueryStockMaxBuy : public CCommQuery, public virtual IReqQueryStockMaxBuy {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetEntrustPrice(double value) override
    {
        writeText("entrust_price", formatFixed(value, 4));
    }
    void SetEntrustProp(const char* value) override { writeText("entrust_prop", value); }
    void SetEntrustType(const char* value) override { writeText("entrust_type", value); }
};

// Carries the entrust_bs direction and no price, unlike the query for the largest purchase.
class CReqQueryStockMaxSell : public CCommQuery, public virtual IReqQueryStockMaxSell {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetEntrustProp(const char* value) override { writeText("entrust_prop", value); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
};

// Both setters write the same field, so the later call wins.
class CReqQueryStockAccount : public CCommQuery, public virtual IReqQueryStockAccount {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetExchangeType2(const char* value) override { writeText("exchange_type", value); }
};

// The push logic also uses this class as an envelope: takePush sets just the request type and the
// answer list, so that a pushed message can take the same path as an answer.
class CReqQueryStockAutoPush : public CCommQuery, public virtual IReqQueryStockAutoPush {
public:
    void SetPackType(int value) override { writeText("pack_type", formatInt32(value)); }
    void SetSubcribeFlag(int value) override { writeText("subcribe_flag", formatInt32(value)); }
    void SetStockaccount(const char* value) override { writeText("stockaccount", value); }
    void SetExchangetype(const char* value) override { writeText("exchangetype", value); }
};

} // namespace trading

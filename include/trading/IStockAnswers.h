// Stock and capital answer rows, their lists and the stock query requests. Row accessors read
// or write one wire key each; absent or empty values read as the kind's default.
#pragma once

#include "trading/IBaseParam.h"

#include <cstdint>

namespace trading {

class IFundItem : public virtual IDataItem {
public:
    virtual int GetMoneyType() = 0;                   // money_type, int32
    virtual void SetMoneyType(int value) = 0;         // money_type, "%d"
    virtual double GetCurrentBalance() = 0;           // current_balance, double
    virtual void SetCurrentBalance(double value) = 0; // current_balance, "%.4f"
    virtual double GetEnableBalance() = 0;            // enable_balance, double
    virtual void SetEnableBalance(double value) = 0;  // enable_balance, "%.4f"
    virtual double GetFundAsset() = 0;                // fund_asset, double
    virtual void SetFundAsset(double value) = 0;      // fund_asset, "%.4f"
    virtual double GetAssetBalance() = 0;             // asset_balance, double
    virtual void SetAssetBalance(double value) = 0;   // asset_balance, "%.4f"
    virtual double GetMarketValue() = 0;
    virtual void SetMarketValue(double value) = 0;     // market_value, "%.4f"
    virtual double GetFinanceDebit() = 0;              // finance_debit, double
    virtual double GetPreRightsBalance() = 0;          // pre_rights_balance, double
    virtual double GetFetchBalance() = 0;              // fetch_balance, double
    virtual void SetFetchBalance(double value) = 0;    // fetch_balance, "%lf"
    virtual double GetRightsBalance() = 0;             // rights_balance, double
    virtual void SetRightsBalance(double value) = 0;   // rights_balance, "%lf"
    virtual double GetBailBalance() = 0;               // bail_balance, double
    virtual double GetHoldProfitFloat() = 0;           // hold_profit_float, double
    virtual void SetHoldProfitFloat(double value) = 0; // hold_profit_float, "%lf"
    virtual double GetHoldProfit() = 0;                // hold_profit, double
    virtual void SetHoldProfit(double value) = 0;      // hold_profit, "%lf"
    virtual double GetRealDrop() = 0;                  // real_drop, double
    virtual double GetRealDropFloat() = 0;             // real_drop_float, double
    virtual double GetFrozenFare() = 0;                // frozen_fare, double
    virtual void SetClientRisk(double value) = 0;      // client_risk, "%lf"
    virtual double GetTotalAsset() = 0;                // total_asset, double
    virtual void SetTotalAsset(double value) = 0;      // total_asset, "%lf"
    virtual std::string GetTradeUnit() = 0;            // trade_unit
};

class IStockHoldItem : public virtual IDataItem {
public:
    virtual std::string GetStockCode() = 0;              // stock_code
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual std::string GetStockName() = 0;              // stock_name
    virtual void SetStockName(const char* value) = 0;    // stock_name
    virtual std::string GetExchangeType() = 0;           // exchange_type
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual std::string GetStockAccount() = 0;           // stock_account
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual int GetCurrentAmount() = 0;                  // current_amount, int32
    virtual void SetCurrentAmount(int value) = 0;        // current_amount, "%d"
    virtual int GetEnableAmount() = 0;                   // enable_amount, int32
    virtual void SetEnableAmount(int value) = 0;         // enable_amount, "%d"
    virtual double GetLastPrice() = 0;                   // last_price, double
    virtual void SetLastPrice(double value) = 0;         // last_price, "%lf"
    virtual double GetCostPrice() = 0;                   // cost_price, double
    virtual void SetCostPrice(double value) = 0;         // cost_price, "%lf"
    virtual double GetMarketBalance() = 0;               // market_balance, double
    virtual void SetMarketBalance(double value) = 0;     // market_balance, "%lf"
    virtual double GetIncomeBalance() = 0;               // income_balance, double
    virtual void SetIncomeBalance(double value) = 0;     // income_balance, "%lf"
    virtual double GetIncomeRatio() = 0;                 // income_ratio, double
    virtual void SetIncomeRatio(double value) = 0;       // income_ratio, "%lf"
    virtual std::string GetSeat() = 0;                   // seat
    virtual std::string GetTradeUnit() = 0;              // trade_unit
};

class IStockEntrustItem : public virtual IDataItem {
public:
    virtual int GetEntrustDate() = 0;           // entrust_date, int32
    virtual std::string GetReportNo() = 0;      // report_no
    virtual std::string GetStockCode() = 0;     // stock_code
    virtual std::string GetExchangeType() = 0;  // exchange_type
    virtual std::string GetStockAccount() = 0;  // stock_account
    virtual int GetEntrustBs() = 0;             // entrust_bs, int32
    virtual std::string GetEntrustStatus() = 0; // entrust_status
    virtual void SetEntrustStatus(const char* status) = 0;
    virtual int GetStatusChar() = 0;
    virtual int GetEntrustAmount() = 0;                   // entrust_amount, int32
    virtual int GetBusinessAmount() = 0;                  // business_amount, int32
    virtual void SetBusinessAmount(int value) = 0;        // business_amount, "%d"
    virtual double GetEntrustPrice() = 0;                 // entrust_price, double
    virtual void SetBusinessPrice(const char* value) = 0; // business_price
    virtual std::string GetBusinessPrice() = 0;           // business_price
    virtual bool CanCancel() = 0;
    virtual bool CanChange() = 0;
    virtual std::string GetInitDate() = 0;    // init_date
    virtual std::string GetDirectNo() = 0;    // direct_no
    virtual std::string GetDirectType() = 0;  // direct_type
    virtual int GetStrategyNo() = 0;          // strategy_no, int32
    virtual std::string GetAuditStatus() = 0; // audit_status
    virtual std::string GetTradeUnit() = 0;   // trade_unit
    virtual int64_t GetEnableAmount() = 0;    // enable_amount, int64
    virtual bool IsAudited() = 0;
    virtual std::string GetPtEntrustProp() = 0; // pt_entrust_prop
};

class IStockDealItem : public virtual IDataItem {
public:
    virtual std::string GetStockCode() = 0;                 // stock_code
    virtual void SetStockCode(const char* value) = 0;       // stock_code
    virtual void SetStockName(const char* value) = 0;       // stock_name
    virtual std::string GetExchangeType() = 0;              // exchange_type
    virtual void SetExchangeType(const char* value) = 0;    // exchange_type
    virtual std::string GetStockAccount() = 0;              // stock_account
    virtual void SetStockAccount(const char* value) = 0;    // stock_account
    virtual int GetEntrustBs() = 0;                         // entrust_bs, int32
    virtual void SetEntrustBs(int value) = 0;               // entrust_bs, "%d"
    virtual void SetBusinessPrice(const char* value) = 0;   // business_price
    virtual std::string GetBusinessPrice() = 0;             // business_price
    virtual void SetBusinessAmount(int value) = 0;          // business_amount, "%d"
    virtual int GetBusinessAmount() = 0;                    // business_amount, int32
    virtual void SetBusinessBalance(const char* value) = 0; // business_balance
    virtual std::string GetBusinessBalance() = 0;           // business_balance
    virtual void SetBusinessStatus(int value) = 0;          // business_status, "%d"
    virtual void SetBusinessType(int value) = 0;            // business_type, "%d"
    virtual int GetBusinessType() = 0;                      // business_type, int32
    virtual void SetBusinessTime(const char* value) = 0;    // business_time
    virtual void SetBusinessNo(const char* value) = 0;      // business_no
    virtual std::string GetBusinessNo() = 0;                // business_no
    virtual std::string GetReportNo() = 0;                  // report_no
    virtual void SetReportNo(const char* value) = 0;        // report_no
    virtual int GetDate() = 0;                              // date, int32
    virtual std::string GetOccurBalance() = 0;              // occur_balance
    virtual std::string GetPostAmount() = 0;                // post_amount
    virtual std::string GetFare0() = 0;                     // fare0
    virtual std::string GetFare1() = 0;                     // fare1
    virtual std::string GetFare2() = 0;                     // fare2
    virtual std::string GetFare3() = 0;                     // fare3
    virtual void SetEntrustNo(const char* value) = 0;       // entrust_no
    virtual double GetFrozenFee() = 0;                      // frozen_fee, double
    virtual void SetFrozenFee(double value) = 0;            // frozen_fee, "%lf"
};

class IStockMaxBuyItem : public virtual IDataItem {
public:
    virtual std::string GetTradeUnit() = 0; // trade_unit
    virtual int GetEnableAmount() = 0;      // enable_amount, int32
    virtual int GetEnableBuyAmount() = 0;   // enable_Buy_amount, int32
};

class IStockMaxSellItem : public virtual IDataItem {
public:
    virtual int GetEnableAmount() = 0;         // enable_amount, int32
    virtual int GetMergeAmount() = 0;          // merge_amount, int32
    virtual int GetSplitAmount() = 0;          // split_amount, int32
    virtual int GetShortsellDebitAmount() = 0; // shortsell_debit_amount, int32
};

class IStockAccountItem : public virtual IDataItem {
public:
    virtual std::string GetExchangeType() = 0;   // exchange_type
    virtual std::string GetFutuExchType() = 0;   // futu_exch_type
    virtual std::string GetStockAccount() = 0;   // stock_account
    virtual std::string GetFuturesAccount() = 0; // futures_account
    virtual bool IsMainAccount() = 0;
    virtual std::string GetSeatNo() = 0;                 // seat_no
    virtual int GetHedgeType() = 0;                      // hedge_type, int32
    virtual std::string GetPtinvestAccount() = 0;        // ptinvest_account
    virtual std::string GetTradeUnit() = 0;              // trade_unit
    virtual double GetTotalAsset() = 0;                  // total_asset, double
    virtual void SetTotalAsset(double value) = 0;        // total_asset, "%lf"
    virtual double GetEnableBalance() = 0;               // enable_balance, double
    virtual void SetEnableBalance(double value) = 0;     // enable_balance, "%lf"
    virtual int GetClientRatio() = 0;                    // client_ratio, int32
    virtual void SetClientRatio(int value) = 0;          // client_ratio, "%d"
    virtual int64_t GetEntrustAmount() = 0;              // entrust_amount, int64
    virtual void SetEntrustAmount(int64_t value) = 0;    // entrust_amount, "%I64d"
    virtual int64_t GetEnableBuyAmount() = 0;            // enable_buy_amount, int64
    virtual void SetEnableBuyAmount(int64_t value) = 0;  // enable_buy_amount, "%I64d"
    virtual int64_t GetEnableSellAmount() = 0;           // enable_sell_amount, int64
    virtual void SetEnableSellAmount(int64_t value) = 0; // enable_sell_amount, "%I64d"
    virtual int64_t GetEnableAmount() = 0;               // enable_amount, int64
    virtual void SetEnableAmount(int64_t value) = 0;     // enable_amount, "%I64d"
    virtual bool CanTrade() = 0;
    virtual void SetCanTrade(bool canTrade) = 0;
    virtual bool IsAudited() = 0;
    virtual void SetAuditFlag(const char* value) = 0; // audit_flag
    virtual std::string GetClientName() = 0;          // client_name
    virtual int GetAssetPropKind() = 0;
    virtual std::string GetProdAccount() = 0; // prod_account
};

class IFundList : public virtual ITypedList<IFundItem> {
public:
    // The first row of that money type; null when none.
    virtual IFundItem* FindByMoneyType(int moneyType) = 0;
};

using IStockHoldList = ITypedList<IStockHoldItem>;

class IStockEntrustList : public virtual ITypedList<IStockEntrustItem> {
public:
    // The first row whose entrust number and trade unit equal the arguments exactly.
    virtual IStockEntrustItem* FindEntrust(const char* entrustNo, const char* tradeUnit) = 0;
    virtual IStockEntrustItem* FindSameEntrust(IStockEntrustItem* order) = 0;
};

using IStockDealList = ITypedList<IStockDealItem>;
using IStockMaxBuyList = ITypedList<IStockMaxBuyItem>;
using IStockMaxSellList = ITypedList<IStockMaxSellItem>;

class IStockAccountList : public virtual ITypedList<IStockAccountItem> {
public:
    virtual IStockAccountItem* FindByTradeUnit(const char* tradeUnit) = 0;
    // A matching main account wins; otherwise the last matching row.
    virtual IStockAccountItem* FindByExchangeType(const char* exchangeType) = 0;
    virtual IStockAccountItem* FindByProductName(const char* productName) = 0;
};

class IReqQueryFund : public virtual IReqQueryBase {
public:
    virtual void SetMoneyType(int value) = 0; // money_type, "%d"
};

class IReqQueryStockHold : public virtual ICommQuery {
public:
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetPositionStr(const char* value) = 0;  // position_str
};

class IReqQueryStockEntrust : public virtual IReqQueryBase {
public:
    virtual void SetEntrustNo(const char* value) = 0;    // entrust_no
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetPositionStr(const char* value) = 0;  // position_str
};

class IReqQueryStockDeal : public virtual IReqQueryBase {
public:
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetPositionStr(const char* value) = 0;  // position_str
};

class IReqQueryStockMaxBuy : public virtual ICommQuery {
public:
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetEntrustPrice(double value) = 0;      // entrust_price, "%.4f"
    virtual void SetEntrustProp(const char* value) = 0;  // entrust_prop
    virtual void SetEntrustType(const char* value) = 0;  // entrust_type
};

class IReqQueryStockMaxSell : public virtual ICommQuery {
public:
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetEntrustProp(const char* value) = 0;  // entrust_prop
    virtual void SetEntrustBs(int value) = 0;            // entrust_bs, "%d"
};

class IReqQueryStockAccount : public virtual ICommQuery {
public:
    virtual void SetExchangeType(const char* value) = 0;  // exchange_type
    virtual void SetExchangeType2(const char* value) = 0; // exchange_type
};

class IReqQueryStockAutoPush : public virtual ICommQuery {
public:
    virtual void SetPackType(int value) = 0;             // pack_type, "%d"
    virtual void SetSubcribeFlag(int value) = 0;         // subcribe_flag, "%d"
    virtual void SetStockaccount(const char* value) = 0; // stockaccount
    virtual void SetExchangetype(const char* value) = 0; // exchangetype
};

} // namespace trading

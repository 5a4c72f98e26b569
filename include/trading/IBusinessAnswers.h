// Answer rows and lists of the open-end fund, futures and combination businesses. The lists
// have their typed shape (GetItem, NewItem); the rows' typed accessors and the lists' find
// operations come with those businesses.
#pragma once

#include "trading/IDataItem.h"

#include <cstdint>
#include <string>

namespace trading {

class IFuturesContractTable;

// Open-end funds. Every accessor reads the text of its wire key ("" when absent).
class IFundEntrustItem : public virtual IDataItem {
public:
    virtual std::string GetFundCompany() = 0; // fund_company
    virtual std::string GetFundCode() = 0;    // fund_code
    virtual std::string GetEntrustStatus() = 0; // entrust_status
    virtual std::string GetAllotdate() = 0;   // allotdate
    virtual std::string GetAllotno() = 0;     // allotno
};
using IFundEntrustList = ITypedList<IFundEntrustItem>;

class IFundHoldItem : public virtual IDataItem {
public:
    virtual std::string GetFundCompany() = 0; // fund_company
    virtual std::string GetFundCode() = 0;    // fund_code
    virtual std::string GetFundName() = 0;    // fund_name
    virtual std::string GetNav() = 0;         // nav, as the server sends it
    virtual std::string GetStatus() = 0;      // status
    virtual std::string GetChargeType() = 0;  // charge_type
    virtual std::string GetAllotdate() = 0;   // allotdate
    virtual std::string GetAllotno() = 0;     // allotno
    // enable_shares, else (empty or absent) enable_amount.
    virtual std::string GetEnableShares() = 0;
};
class IFundHoldList : public virtual ITypedList<IFundHoldItem> {
public:
    virtual IFundHoldItem* FindByFundCode(const char* code) = 0; // exact, case counts
};

class IFundInfoItem : public virtual IDataItem {
public:
    virtual std::string GetFundCompany() = 0;     // fund_company
    virtual std::string GetFundCode() = 0;        // fund_code
    virtual std::string GetFundName() = 0;        // fund_name
    virtual std::string GetNav() = 0;             // nav
    virtual std::string GetStatus() = 0;          // status
    virtual std::string GetChargeType() = 0;      // charge_type
    virtual std::string GetFundRisklevel() = 0;   // fund_risklevel
    virtual std::string GetFundRisklevelName() = 0; // fund_risklevel_name
};
class IFundInfoList : public virtual ITypedList<IFundInfoItem> {
public:
    virtual IFundInfoItem* FindByFundCode(const char* code) = 0;
};

class IFundStockAccountItem : public virtual IDataItem {
public:
    virtual std::string GetFundCompany() = 0;  // fund_company
    virtual std::string GetStockAccount() = 0; // stock_account
    virtual std::string GetTransAccount() = 0; // trans_account
    virtual std::string GetCompanyName() = 0;  // company_name
    virtual std::string GetHolderStatus() = 0; // holder_status
    virtual std::string GetOpenDate() = 0;     // open_date
};
class IFundStockAccountList : public virtual ITypedList<IFundStockAccountItem> {
public:
    virtual IFundStockAccountItem* FindByFundCompany(const char* company) = 0;
};

class IFundCompanyItem : public virtual IDataItem {
public:
    virtual std::string GetFundCompany() = 0; // fund_company
    virtual std::string GetCompanyName() = 0; // company_name
};
class IFundCompanyList : public virtual ITypedList<IFundCompanyItem> {
public:
    virtual IFundCompanyItem* FindByFundCompany(const char* company) = 0;
};

class IStockFundInfoItem : public virtual IDataItem {
public:
    virtual std::string GetStockCode() = 0;    // stock_code
    virtual std::string GetExchangeType() = 0; // exchange_type
    virtual std::string GetStockAccount() = 0; // stock_account
    virtual std::string GetFundStatus() = 0;   // fund_status
    virtual std::string GetTransStatus() = 0;  // trans_status
};
using IStockFundInfoList = ITypedList<IStockFundInfoItem>;

// Futures.
class IFuturesHoldItem : public virtual IDataItem {
public:
    virtual std::string GetContractCode() = 0;
    virtual std::string GetFutuExchType() = 0;
    virtual std::string GetFuturesAccount() = 0;
    virtual int GetEntrustBs() = 0; // 1 a long position, 2 a short one
    virtual int64_t GetEnableAmount() = 0;
    virtual void SetEnableAmount(int64_t value) = 0;
    virtual int64_t GetRealAmount() = 0;
    virtual int64_t GetTodayOpenAmount() = 0;
    virtual double GetFutuAveragePrice() = 0;
    virtual void SetFutuAveragePrice(double value) = 0;
    virtual double GetFutuLastPrice() = 0;
    virtual void SetFutuLastPrice(double value) = 0;
    virtual double GetFutuPrejisuanPrice() = 0;
    virtual void SetFutuPrejisuanPrice(double value) = 0;
    virtual double GetHoldProfit() = 0;
    virtual void SetHoldProfit(double value) = 0;
    virtual double GetHoldProfitFloat() = 0;
    virtual void SetHoldProfitFloat(double value) = 0;
    virtual int GetHedgeType() = 0;
    virtual std::string GetTradeUnit() = 0;
};
class IFuturesHoldList : public virtual ITypedList<IFuturesHoldItem> {
public:
    // The first position of the code (case ignored), side and hedge type (and trade unit).
    virtual IFuturesHoldItem* FindHoldByUnit(const char* code, int entrustBs, int hedgeType,
                                             const char* tradeUnit) = 0;
    virtual IFuturesHoldItem* FindHold(const char* code, int entrustBs, int hedgeType) = 0;
};

class IFuturesEntrustItem : public virtual IDataItem {
public:
    virtual int GetInitDate() = 0;
    virtual std::string GetFutuExchType() = 0;
    virtual void SetEntrustNo(const char* value) = 0;
    virtual std::string GetContractCode() = 0;
    virtual void SetContractCode(const char* value) = 0;
    virtual int GetEntrustBs() = 0;
    virtual void SetEntrustBs(int value) = 0;
    virtual int GetFuturesDirection() = 0;
    virtual void SetFuturesDirection(int value) = 0;
    virtual int GetEntrustAmount() = 0;
    virtual void SetEntrustAmount(int value) = 0;
    virtual int GetBusinessAmount() = 0;
    virtual void SetBusinessAmount(int value) = 0;
    virtual int GetCancelAmount() = 0;
    virtual void SetCancelAmount(int value) = 0;
    virtual double GetFutuEntrustPrice() = 0;
    virtual void SetFutuEntrustPrice(const char* value) = 0;
    // entrust_status "%d"; the final states 5, 6, 8 and 9 also clear cancel_flag ("0").
    virtual void SetEntrustStatus(int status) = 0;
    virtual int GetEntrustStatus() = 0;
    virtual std::string GetEntrustTime() = 0;
    virtual void SetEntrustTime(const char* value) = 0;
    virtual int GetHedgeType() = 0;
    virtual void SetHedgeType(const char* value) = 0;
    virtual void SetFutuExchType(const char* value) = 0;
    virtual std::string GetFutuExchTypeText() = 0;
    virtual std::string GetBusinessBalance() = 0;
    virtual std::string GetFrozenFare() = 0;
    virtual void SetBusinessPrice(const char* value) = 0;
    // business_balance / business_amount / amount_per_hand (1 when absent), "%.4f".
    virtual std::string GetAveragePrice() = 0;
    virtual bool CanCancel() = 0;
    virtual void SetBusinessBalance(const char* value) = 0;
};
using IFuturesEntrustList = ITypedList<IFuturesEntrustItem>;

class IFuturesDealItem : public virtual IDataItem {
public:
    virtual void SetFuturesAccount(const char* value) = 0;
    virtual std::string GetFutuBusinessNo() = 0; // futu_business_no, else business_id
    virtual void SetFutuBusinessNo(const char* value) = 0;
    virtual void SetContractCode(const char* value) = 0;
    virtual std::string GetContractCode() = 0;
    virtual void SetEntrustBs(int value) = 0;
    virtual void SetFuturesDirection(int value) = 0;
    virtual void SetFutuBusinessPrice(const char* value) = 0;
    virtual std::string GetFutuBusinessPrice() = 0;
    virtual void SetBusinessAmount(int value) = 0;
    virtual int GetBusinessAmount() = 0;
    virtual void SetEntrustNo(const char* value) = 0;
    virtual void SetFrozenFare(const char* value) = 0;
    virtual std::string GetFrozenFare() = 0;
    virtual void SetBusinessTime(int value) = 0;
    virtual int GetInitDate() = 0;
    virtual void SetDealType(int value) = 0;
    virtual int GetDealType() = 0;
};
using IFuturesDealList = ITypedList<IFuturesDealItem>;

class IFuturesContractInfoItem : public virtual IDataItem {
public:
    virtual std::string GetFutuExchType() = 0;
    virtual std::string GetContractCode() = 0;
    virtual int GetHoldUnit() = 0;
    virtual int GetDropUnit() = 0;
    virtual int GetMarketAmount() = 0;
    virtual int GetLimitedAmount() = 0;
    virtual double GetOpenBailRatio() = 0;
    virtual int GetAmountPerHand() = 0;
    virtual std::string GetFutuPriceStepText() = 0;
    virtual double GetFutuPriceStep() = 0;
    // Digits after the point of futu_price_step once trailing zeros go (cached once read).
    virtual int GetPriceDecimals() = 0;
    // The step in units of those decimals, from the step text's digits (cached once read).
    virtual int GetPriceStepUnits() = 0;
};
class IFuturesContractInfoList : public virtual ITypedList<IFuturesContractInfoItem> {
public:
    virtual void SetCodeMatchType(int type) = 0; // 1 at first; 2 matches digits as "-"
    // The list's rows become the table's records (the old rows go); 0 for a null table.
    virtual int LoadFromTable(IFuturesContractTable* table) = 0;
    // The first contract of that code (case ignored); null for an empty code or none.
    virtual IFuturesContractInfoItem* FindByContractCode(const char* code) = 0;
};

class IFuturesBillItem : public virtual IDataItem {};
using IFuturesBillList = ITypedList<IFuturesBillItem>;

class IFuturesPreWithDrawalsItem : public virtual IDataItem {};
using IFuturesWithDrawalsList = ITypedList<IFuturesPreWithDrawalsItem>;

// Combinations (trading programmes).
class ICombineInfoItem : public virtual IDataItem {
public:
    virtual void SetProdAccount(const char* value) = 0;
    virtual void SetCombiNo(const char* value) = 0;
    virtual std::string GetCombiNo() = 0;
    virtual void SetCombiName(const char* value) = 0;
    virtual std::string GetCombiName() = 0;
    virtual void SetEstablishDate(int value) = 0;
    virtual int GetEstablishDate() = 0;
    virtual void SetRemark(const char* value) = 0;
    virtual std::string GetRemark() = 0;
};

class ICombineInfoList : public virtual ITypedList<ICombineInfoItem> {
public:
    virtual ICombineInfoItem* GetInfoAt(int index) = 0; // null out of range
    // The first row whose combi_no is that one character alone, or null.
    virtual ICombineInfoItem* FindByCombiNo(char number) = 0;
};

} // namespace trading

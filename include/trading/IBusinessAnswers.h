// Answer rows and lists of the open-end fund, futures and combination businesses. The lists
// have their typed shape (GetItem, NewItem); the rows' typed accessors and the lists' find
// operations come with those businesses.
#pragma once

#include "trading/IDataItem.h"

#include <string>

namespace trading {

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
class IFuturesHoldItem : public virtual IDataItem {};
using IFuturesHoldList = ITypedList<IFuturesHoldItem>;

class IFuturesEntrustItem : public virtual IDataItem {};
using IFuturesEntrustList = ITypedList<IFuturesEntrustItem>;

class IFuturesDealItem : public virtual IDataItem {};
using IFuturesDealList = ITypedList<IFuturesDealItem>;

class IFuturesContractInfoItem : public virtual IDataItem {};
using IFuturesContractInfoList = ITypedList<IFuturesContractInfoItem>;

class IFuturesBillItem : public virtual IDataItem {};
using IFuturesBillList = ITypedList<IFuturesBillItem>;

class IFuturesPreWithDrawalsItem : public virtual IDataItem {};
using IFuturesWithDrawalsList = ITypedList<IFuturesPreWithDrawalsItem>;

// Combinations (trading programmes).
class ICombineInfoItem : public virtual IDataItem {};
using ICombineInfoList = ITypedList<ICombineInfoItem>;

} // namespace trading

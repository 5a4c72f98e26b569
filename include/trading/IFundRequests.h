// Open-end fund order and query requests: the setters decide each value's wire key and text
// form (amounts "%.4f" of the value plus 0.00001). The request type is stamped by the factory.
#pragma once

#include "trading/IBaseParam.h"

#include <string>

namespace trading {

class IReqFundEntrust : public virtual IBaseParam {
public:
    virtual void SetFundCompany(const char* value) = 0;    // fund_company
    virtual std::string GetFundCompany() = 0;             // fund_company
    virtual void SetFundCode(const char* value) = 0;       // fund_code
    virtual void SetAmount(double value) = 0;              // amount
    virtual void SetBalance(double value) = 0;             // balance
    virtual void SetChargeType(const char* value) = 0;     // charge_type
    virtual void SetExceedflag(const char* value) = 0;     // exceedflag
    virtual void SetAllotdate(const char* value) = 0;      // allotdate
    virtual void SetAllotno(const char* value) = 0;        // allotno
    virtual void SetEntrustNo(const char* value) = 0;      // entrust_no
    virtual void SetDividendmethod(const char* value) = 0; // dividendmethod, then dividend_flag
    virtual void SetStockAccount(const char* value) = 0;   // stock_account
    virtual void SetTransCode(const char* value) = 0;      // trans_code
    virtual void SetTransAccount(const char* value) = 0;   // trans_account
    virtual void SetTransAmount(double value) = 0;         // trans_amount
    virtual void SetClientRisklevel(const char* value) = 0; // client_risklevel
    virtual void SetHopedate(const char* value) = 0;       // hopedate
    virtual void SetBeginDate(const char* value) = 0;      // begin_date, then start_date
    virtual void SetEndDate(const char* value) = 0;        // end_date
    virtual void SetFundDate(const char* value) = 0;       // fund_date
    virtual void SetFundIntl(const char* value) = 0;       // fund_intl
};

class IReqQueryFundCompany : public virtual ICommQuery {
public:
    virtual void SetFundCompany(const char* value) = 0; // fund_company
    virtual void SetPositionStr(const char* value) = 0; // position_str
};

// Fund orders (30100, 30201), holdings (30101) and information (30102) ask alike.
class IReqQueryFundByCode : public virtual ICommQuery {
public:
    virtual void SetFundCompany(const char* value) = 0; // fund_company
    virtual void SetFundCode(const char* value) = 0;    // fund_code
    virtual void SetPositionStr(const char* value) = 0; // position_str
};
class IReqQueryFundEntrust : public virtual IReqQueryFundByCode {};
class IReqQueryFundHold : public virtual IReqQueryFundByCode {};
class IReqQueryFundInfo : public virtual IReqQueryFundByCode {};

class IReqQueryFundStockAccount : public virtual ICommQuery {
public:
    virtual void SetFundCompany(const char* value) = 0; // fund_company
    virtual void SetPositionStr(const char* value) = 0; // position_str
};

class IReqQueryStockFundInfo : public virtual ICommQuery {
public:
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockCode(const char* value) = 0;    // stock_code
};

} // namespace trading

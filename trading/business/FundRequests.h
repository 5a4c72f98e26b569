// Open-end fund order and query request classes.
#pragma once

#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IFundRequests.h"

namespace trading {

// The wire-key setter of entrust_no and the request's entrust number field (IReqParam) are
// two operations of one name; this face keeps them apart.
class CReqFundEntrustFace : public virtual IReqFundEntrust {
public:
    // A call through the fund interface lands here and is passed on under another name, so a
    // derived class can supply the write without touching the SetEntrustNo of CReqParam.
    void SetEntrustNo(const char* value) override { setEntrustNoEntry(value); }

protected:
    virtual void setEntrustNoEntry(const char* value) = 0;
};

// Joins the general request with the fund interface. The using declaration below makes
// SetEntrustNo, called on this class itself, mean the CReqParam one; the entrust_no key is reached
// through the interface.
class CReqFundEntrust : public CReqParam, public CReqFundEntrustFace {
public:
    // CFundBusinessLogic::fundOrder looks up the investor's account by this key, so it has to be
    // set before the order is handed over.
    void SetFundCompany(const char* value) override { writeText("fund_company", value); }
    std::string GetFundCompany() override { return textOf("fund_company"); }
    void SetFundCode(const char* value) override { writeText("fund_code", value); }
    // Numbers are stored as text by the same formatter for amount, balance and trans_amount, so a
    // change to formatOrderPrice reaches all three.
    void SetAmount(double value) override { writeText("amount", formatOrderPrice(value)); }
    void SetBalance(double value) override { writeText("balance", formatOrderPrice(value)); }
    void SetChargeType(const char* value) override { writeText("charge_type", value); }
    void SetExceedflag(const char* value) override { writeText("exceedflag", value); }
    void SetAllotdate(const char* value) override { writeText("allotdate", value); }
    void SetAllotno(const char* value) override { writeText("allotno", value); }
    // One value goes out under two keys: "1" gives dividendmethod=1 and dividend_flag=1. Keep both
    // writes together, or the request carries two different answers.
    void SetDividendmethod(const char* value) override
    {
        writeText("dividendmethod", value);
        writeText("dividend_flag", value);
    }
    // fundOrder writes this key and trans_account itself just before sending, so a value set here
    // does not survive that path.
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetTransCode(const char* value) override { writeText("trans_code", value); }
    void SetTransAccount(const char* value) override { writeText("trans_account", value); }
    void SetTransAmount(double value) override { writeText("trans_amount", formatOrderPrice(value)); }
    void SetClientRisklevel(const char* value) override { writeText("client_risklevel", value); }
    void SetHopedate(const char* value) override { writeText("hopedate", value); }
    // The start of the range is written under two keys with the same value, while the end has one
    // key.
    void SetBeginDate(const char* value) override
    {
        writeText("begin_date", value);
        writeText("start_date", value);
    }
    void SetEndDate(const char* value) override { writeText("end_date", value); }
    void SetFundDate(const char* value) override { writeText("fund_date", value); }
    void SetFundIntl(const char* value) override { writeText("fund_intl", value); }
    using CReqParam::SetEntrustNo;

protected:
    // Completes SetEntrustNo of the fund interface by writing the wire key.
    void setEntrustNoEntry(const char* value) override { writeText("entrust_no", value); }
};

// Queries by company and fund code.
template <class Face> class CReqQueryFundByCode : public CCommQuery, public virtual Face {
public:
    void SetFundCompany(const char* value) override { writeText("fund_company", value); }
    void SetFundCode(const char* value) override { writeText("fund_code", value); }
    void SetPositionStr(const char* value) override { writeText("position_str", value); }
};

// The empty classes differ in their interface alone, which lets a dynamic_cast tell the queries
// apart; their setters come from the template.
class CReqQueryFundEntrust : public CReqQueryFundByCode<IReqQueryFundEntrust> {};
class CReqQueryFundHold : public CReqQueryFundByCode<IReqQueryFundHold> {};
class CReqQueryFundInfo : public CReqQueryFundByCode<IReqQueryFundInfo> {};

// Queries by company alone.
template <class Face> class CReqQueryByFundCompany : public CCommQuery, public virtual Face {
public:
    void SetFundCompany(const char* value) override { writeText("fund_company", value); }
    void SetPositionStr(const char* value) override { writeText("position_str", value); }
};

class CReqQueryFundStockAccount : public CReqQueryByFundCompany<IReqQueryFundStockAccount> {};
class CReqQueryFundCompany : public CReqQueryByFundCompany<IReqQueryFundCompany> {};

// Keyed by exchange and stock code, with no company or position field, so neither template fits.
class CReqQueryStockFundInfo : public CCommQuery, public virtual IReqQueryStockFundInfo {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
};

} // namespace trading

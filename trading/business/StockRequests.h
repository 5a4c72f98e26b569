// Stock order request classes.
#pragma once

#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IStockRequests.h"

namespace trading {

// Order request whose typed setters turn each value into text and store it with writeText under a
// fixed key. The class adds no data members, so everything a setter records lives in the CReqParam
// base; a field added here would have to be copied by Clone as well.
class CReqStockEntrust : public CReqParam, public virtual IReqStockEntrust {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetCompactId(const char* value) override { writeText("compact_id", value); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    // Takes 64 bits, unlike the int setters below: 5000000000 fits here but would not fit
    // SetReportAmount's 32-bit int.
    void SetEntrustAmount(int64_t amount) override;
    void SetEntrustPrice(double value) override
    {
        writeText("entrust_price", formatOrderPrice(value));
    }
    void SetEntrustProp(const char* value) override { writeText("entrust_prop", value); }
    void SetOppoSeatno(const char* value) override { writeText("oppo_seatno", value); }
    void SetConferNo(const char* value) override { writeText("confer_no", value); }
    void SetTransCode(const char* value) override { writeText("trans_code", value); }
    void SetEntrustType(const char* value) override { writeText("entrust_type", value); }
    void SetComponentCode(const char* value) override { writeText("component_code", value); }
    void SetPtinvestAccount(const char* value) override { writeText("ptinvest_account", value); }
    void SetTradeUnit(const char* value) override { writeText("trade_unit", value); }
    void SetStrategyNo(int value) override { writeText("strategy_no", formatInt32(value)); }
    void SetReportAmount(int value) override { writeText("report_amount", formatInt32(value)); }
    // Shares formatOrderPrice with the price setters, so a change to that formatter also alters
    // this balance's text.
    void SetReportBalance(double value) override
    {
        writeText("report_balance", formatOrderPrice(value));
    }
    void SetInsPrice(double value) override { writeText("ins_price", formatOrderPrice(value)); }
    void SetAssignationPrice(double value) override
    {
        writeText("assignation_price", formatOrderPrice(value));
    }
    // Returns a separate object made with new, which the caller has to dispose of.
    IReqStockEntrust* Clone() override;
};

// The wire-key setter of entrust_no and the request's entrust number field (IReqParam) are
// two operations of one name; this face keeps them apart.
class CReqStockWithDrawFace : public virtual IReqStockWithDraw {
public:
    // Forwards under a different name so that the most derived class can supply the write without
    // overriding SetEntrustNo itself, which would also override the CReqParam method of that name.
    void SetEntrustNo(const char* value) override { setEntrustNoEntry(value); }

protected:
    virtual void setEntrustNoEntry(const char* value) = 0;
};

// The static type of the pointer decides what SetEntrustNo does. Through IReqStockWithDraw it
// reaches setEntrustNoEntry and writes the entrust_no key; on this class itself the
// using-declaration selects CReqParam's version. Without that declaration the name would be found
// in both bases and the call would be ambiguous.
class CReqStockWithDraw : public CReqParam, public CReqStockWithDrawFace {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    using CReqParam::SetEntrustNo;

protected:
    void setEntrustNoEntry(const char* value) override { writeText("entrust_no", value); }
};

class CReqStockZJHK : public CReqParam, public virtual IReqStockZJHK {
public:
    void SetMoneyType(const char* value) override { writeText("money_type", value); }
    void SetOccurBalance(double value) override
    {
        // Passes 4 to formatFixed, as entrust_balance does, while cost_price passes 3; the
        // argument belongs to the key, so keep them separate.
        writeText("occur_balance", formatFixed(value, 4));
    }
};

class CReqStockZJHQ : public CReqParam, public virtual IReqStockZJHQ {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    // The quantity is limited to the int range, at most 2147483647 where int has 32 bits.
    void SetOccurAmount(int value) override { writeText("occur_amount", formatInt32(value)); }
};

// Numbers here go through formatFixed with a count chosen per key, not through the
// formatOrderPrice used for order prices.
class CReqSetStockCostPrice : public CReqParam, public virtual IReqSetStockCostPrice {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    void SetCostPrice(double value) override { writeText("cost_price", formatFixed(value, 3)); }
    void SetSeat(const char* value) override { writeText("seat", value); }
    void SetEntrustBalance(double value) override
    {
        writeText("entrust_balance", formatFixed(value, 4));
    }
    void SetRemark(const char* value) override { writeText("remark", value); }
};

} // namespace trading

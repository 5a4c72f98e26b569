// Futures order, withdrawal and query request classes.
#pragma once

#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IFuturesRequests.h"

namespace trading {

// The class has no data members: each setter writes text under one key through the base, and the
// getter of the same name reads that key back. The key literal therefore has to stay identical in
// both halves of a pair. entrust_bs, futures_direction and entrust_amount are set as text but read
// as integers, so the caller supplies text that converts to a number.
class CReqFuturesEntrust : public CReqParam, public virtual IReqFuturesEntrust {
public:
    void SetFutuExchType(const char* value) override { writeText("futu_exch_type", value); }
    std::string GetFutuExchType() override { return textOf("futu_exch_type"); }
    void SetFuturesAccount(const char* value) override { writeText("futures_account", value); }
    std::string GetFuturesAccount() override { return textOf("futures_account"); }
    void SetContractCode(const char* value) override { writeText("contract_code", value); }
    std::string GetContractCode() override { return textOf("contract_code"); }
    void SetEntrustBs(const char* value) override { writeText("entrust_bs", value); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    void SetFuturesDirection(const char* value) override { writeText("futures_direction", value); }
    int GetFuturesDirection() override { return int32Of("futures_direction"); }
    void SetEntrustAmount(const char* value) override { writeText("entrust_amount", value); }
    int64_t GetEntrustAmount() override { return int64Of("entrust_amount"); }
    // Takes a number but is read back as text: the getter returns what formatOrderPrice made of
    // the value, not the original double.
    void SetFutuEntrustPrice(double value) override { writeText("futu_entrust_price", formatOrderPrice(value)); }
    std::string GetFutuEntrustPrice() override { return textOf("futu_entrust_price"); }
    void SetHedgeType(const char* value) override { writeText("hedge_type", value); }
    std::string GetHedgeType() override { return textOf("hedge_type"); }
    void SetPtEntrustProp(const char* value) override { writeText("pt_entrust_prop", value); }
    std::string GetPtEntrustProp() override { return textOf("pt_entrust_prop"); }
    void SetTimeCondition(const char* value) override { writeText("time_condition", value); }
    std::string GetTimeCondition() override { return textOf("time_condition"); }
    void SetVolumeCondition(const char* value) override { writeText("volume_condition", value); }
    std::string GetVolumeCondition() override { return textOf("volume_condition"); }
    // Stored in the same order-price format as futu_entrust_price, yet its getter converts the
    // text back to a double, so the result carries the precision that the format kept.
    void SetSpringPrice(double value) override { writeText("spring_price", formatOrderPrice(value)); }
    double GetSpringPrice() override { return doubleOf("spring_price"); }
    void SetFexMinVolume(int64_t value) override { writeText("fex_min_volume", formatInt64(value)); }
    int64_t GetFexMinVolume() override { return int64Of("fex_min_volume"); }
    // Returns a separate object made with new; the caller receives it as a raw pointer and nothing
    // here keeps track of it.
    IReqFuturesEntrust* Clone() override;
};

// The wire-key setter of entrust_no and the request's entrust number field (IReqParam) are
// two operations of one name; this face keeps them apart.
class CReqFuturesWithDrawFace : public virtual IReqFuturesWithDraw {
public:
    void SetEntrustNo(const char* value) override { setEntrustNoEntry(value); }

protected:
    // Pure virtual because the face has no access to writeText; the concrete class, which also
    // derives from CReqParam, supplies the write.
    virtual void setEntrustNoEntry(const char* value) = 0;
};

// Both bases bring in the name SetEntrustNo, which would make a plain call on this class
// ambiguous. The using-declaration settles it on the CReqParam one. The wire key entrust_no is
// therefore set by calling SetEntrustNo through an IReqFuturesWithDraw or CReqFuturesWithDrawFace
// pointer or reference.
class CReqFuturesWithDraw : public CReqParam, public CReqFuturesWithDrawFace {
public:
    void SetFutuExchType(const char* value) override { writeText("futu_exch_type", value); }
    void SetSeatNo(const char* value) override { writeText("seat_no", value); }
    void SetEntrustSeatNo(const char* value) override { writeText("entrust_seat_no", value); }
    using CReqParam::SetEntrustNo;

protected:
    // Reached by the virtual call from the face's SetEntrustNo. It has a name of its own so that
    // it cannot override or hide the CReqParam operation.
    void setEntrustNoEntry(const char* value) override { writeText("entrust_no", value); }
};

// Declares setters only: the values go straight into the query's text entries, and the class adds
// no typed getters for them.
class CReqQueryFuturesContractInfo : public CCommQuery, public virtual IReqQueryFuturesContractInfo {
public:
    void SetContractCode(const char* value) override { writeText("contract_code", value); }
    void SetFutuExchType(const char* value) override { writeText("futu_exch_type", value); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    void SetPositionStr(const char* value) override { writeText("position_str", value); }
};

// Here entrust_bs arrives as an int and is formatted on the way in, whereas CReqFuturesEntrust
// takes the same key as text. Both end up as text under one key name.
class CReqQueryFuturesHold : public CCommQuery, public virtual IReqQueryFuturesHold {
public:
    void SetContractCode(const char* value) override { writeText("contract_code", value); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    void SetFutuExchType(const char* value) override { writeText("futu_exch_type", value); }
    void SetFuturesAccount(const char* value) override { writeText("futures_account", value); }
    // The key is futu_position_str, not the position_str of CReqQueryFuturesContractInfo; the two
    // are not interchangeable.
    void SetFutuPositionStr(const char* value) override { writeText("futu_position_str", value); }
    void SetQueryMode(int value) override { writeText("query_mode", formatInt32(value)); }
    void SetQueryDirection(int value) override { writeText("query_direction", formatInt32(value)); }
};

} // namespace trading

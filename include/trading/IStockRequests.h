// Stock order requests: the setters decide each value's wire key and text form. The request
// type, and with it the server function number, is stamped by the request factory.
#pragma once

#include "trading/IBaseParam.h"

#include <cstdint>

namespace trading {

class IReqStockEntrust : public virtual IBaseParam {
public:
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetCompactId(const char* value) = 0;    // compact_id
    virtual void SetEntrustBs(int value) = 0;            // entrust_bs, "%d"
    virtual void SetEntrustAmount(int64_t amount) = 0;
    virtual void SetEntrustPrice(double value) = 0;
    virtual void SetEntrustProp(const char* value) = 0;     // entrust_prop
    virtual void SetOppoSeatno(const char* value) = 0;      // oppo_seatno
    virtual void SetConferNo(const char* value) = 0;        // confer_no
    virtual void SetTransCode(const char* value) = 0;       // trans_code
    virtual void SetEntrustType(const char* value) = 0;     // entrust_type
    virtual void SetComponentCode(const char* value) = 0;   // component_code
    virtual void SetPtinvestAccount(const char* value) = 0; // ptinvest_account
    virtual void SetTradeUnit(const char* value) = 0;       // trade_unit
    virtual void SetStrategyNo(int value) = 0;              // strategy_no, "%d"
    virtual void SetReportAmount(int value) = 0;            // report_amount, "%d"
    virtual void SetReportBalance(double value) = 0;
    virtual void SetInsPrice(double value) = 0; // ins_price, price "%.4f" of value + 0.00001
    virtual void SetAssignationPrice(double value) = 0;
    virtual IReqStockEntrust* Clone() = 0;
};

class IReqStockWithDraw : public virtual IBaseParam {
public:
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetEntrustNo(const char* value) = 0;    // entrust_no
    virtual void SetStockCode(const char* value) = 0;    // stock_code
};

class IReqStockZJHK : public virtual IBaseParam {
public:
    virtual void SetMoneyType(const char* value) = 0; // money_type
    virtual void SetOccurBalance(double value) = 0;   // occur_balance, "%.4f"
};

class IReqStockZJHQ : public virtual IBaseParam {
public:
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetOccurAmount(int value) = 0;          // occur_amount, "%d"
};

class IReqSetStockCostPrice : public virtual IBaseParam {
public:
    virtual void SetExchangeType(const char* value) = 0; // exchange_type
    virtual void SetStockAccount(const char* value) = 0; // stock_account
    virtual void SetStockCode(const char* value) = 0;    // stock_code
    virtual void SetCostPrice(double value) = 0;         // cost_price, "%.3f"
    virtual void SetSeat(const char* value) = 0;         // seat
    virtual void SetEntrustBalance(double value) = 0;    // entrust_balance, "%.4f"
    virtual void SetRemark(const char* value) = 0;       // remark
};

} // namespace trading

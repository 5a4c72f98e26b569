// Futures order, withdrawal and query requests. Setters write one key each (amounts and
// directions as the caller's text, prices "%.4f" of the value plus 0.00001); the order request
// also reads its values back.
#pragma once

#include "trading/IBaseParam.h"

#include <cstdint>
#include <string>

namespace trading {

class IReqFuturesEntrust : public virtual IBaseParam {
public:
    virtual void SetFutuExchType(const char* value) = 0;
    virtual std::string GetFutuExchType() = 0;
    virtual void SetFuturesAccount(const char* value) = 0;
    virtual std::string GetFuturesAccount() = 0;
    virtual void SetContractCode(const char* value) = 0;
    virtual std::string GetContractCode() = 0;
    virtual void SetEntrustBs(const char* value) = 0;
    virtual int GetEntrustBs() = 0; // 0 when absent or empty
    virtual void SetFuturesDirection(const char* value) = 0;
    virtual int GetFuturesDirection() = 0;
    virtual void SetEntrustAmount(const char* value) = 0;
    virtual int64_t GetEntrustAmount() = 0;
    virtual void SetFutuEntrustPrice(double value) = 0;
    virtual std::string GetFutuEntrustPrice() = 0;
    virtual void SetHedgeType(const char* value) = 0;
    virtual std::string GetHedgeType() = 0;
    virtual void SetPtEntrustProp(const char* value) = 0;
    virtual std::string GetPtEntrustProp() = 0;
    virtual void SetTimeCondition(const char* value) = 0;
    virtual std::string GetTimeCondition() = 0;
    virtual void SetVolumeCondition(const char* value) = 0;
    virtual std::string GetVolumeCondition() = 0;
    virtual void SetSpringPrice(double value) = 0;
    virtual double GetSpringPrice() = 0;
    virtual void SetFexMinVolume(int64_t value) = 0;
    virtual int64_t GetFexMinVolume() = 0;
    // A new order request holding a copy of this one; the caller owns it.
    virtual IReqFuturesEntrust* Clone() = 0;
};

class IReqFuturesWithDraw : public virtual IBaseParam {
public:
    virtual void SetEntrustNo(const char* value) = 0;    // entrust_no
    virtual void SetFutuExchType(const char* value) = 0; // futu_exch_type
    virtual void SetSeatNo(const char* value) = 0;       // seat_no
    virtual void SetEntrustSeatNo(const char* value) = 0; // entrust_seat_no
};

class IReqQueryFuturesContractInfo : public virtual ICommQuery {
public:
    virtual void SetContractCode(const char* value) = 0;
    virtual void SetFutuExchType(const char* value) = 0;
    virtual void SetStockAccount(const char* value) = 0;
    virtual void SetPositionStr(const char* value) = 0;
};

class IReqQueryFuturesHold : public virtual ICommQuery {
public:
    virtual void SetContractCode(const char* value) = 0;
    virtual void SetEntrustBs(int value) = 0; // "%d"
    virtual void SetFutuExchType(const char* value) = 0;
    virtual void SetFuturesAccount(const char* value) = 0;
    virtual void SetFutuPositionStr(const char* value) = 0;
    virtual void SetQueryMode(int value) = 0;      // "%d"
    virtual void SetQueryDirection(int value) = 0; // "%d"
};

} // namespace trading

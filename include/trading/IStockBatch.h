// Batch orders: a batch entrust request owns a list of order rows placed in one go (or in
// chunks of the 1731 batch); a batch withdraw request packs its rows into one text value.
// Operations in the system's slot order.
#pragma once

#include "trading/IBaseParam.h"
#include "trading/IDataItem.h"

#include <cstdint>
#include <string>

namespace trading {

class IStockBatchEntrustItem : public virtual IDataItem {
public:
    virtual void SetExchangeType(const char* value) = 0;
    virtual std::string GetExchangeType() = 0;
    virtual void SetStockAccount(const char* value) = 0;
    virtual std::string GetStockAccount() = 0;
    virtual void SetStockCode(const char* value) = 0;
    virtual std::string GetStockCode() = 0;
    virtual void SetStockName(const char* value) = 0;
    virtual std::string GetStockName() = 0;
    virtual void SetEntrustPrice(double value) = 0;
    virtual double GetEntrustPrice() = 0;
    virtual void SetEntrustAmount(int64_t value) = 0;
    virtual int64_t GetEntrustAmount() = 0;
    virtual void SetEntrustBs(int value) = 0;
    virtual int GetEntrustBs() = 0;
    virtual void SetEntrustProp(const char* value) = 0;
    virtual std::string GetEntrustProp() = 0;
    virtual void SetEntrustType(const char* value) = 0;
    virtual std::string GetEntrustType() = 0;
    virtual void SetEntrustNo(const char* value) = 0;
    virtual void SetEntrustTime(const char* value) = 0;
    virtual std::string GetEntrustTime() = 0;
    virtual void SetSeatNo(const char* value) = 0;
    virtual std::string GetSeatNo() = 0;
    virtual void SetReportNo(const char* value) = 0;
    virtual std::string GetReportNo() = 0;
    virtual void SetEntrustStatus(const char* value) = 0;
    virtual std::string GetEntrustStatus() = 0;
    virtual void SetBusinessAmount(double value) = 0;
    virtual double GetBusinessAmount() = 0;
    virtual void SetRemark(const char* value) = 0;
    virtual std::string GetRemark() = 0;
    virtual void SetErrorNo(const char* value) = 0;
    virtual void SetErrorInfo(const char* value) = 0;
    virtual void SetBatchNo(const char* value) = 0;
    virtual std::string GetBatchNo() = 0;
};

class IStockBatchEntrustList : public virtual ITypedList<IStockBatchEntrustItem> {
public:
    virtual IStockBatchEntrustItem* FindByCodeAndAmount(const char* code, int amount) = 0;
    virtual IStockBatchEntrustItem* FindByCodeAmountAndEntrustNo(const char* code, int amount,
                                                                 const char* entrustNo) = 0;
    virtual void SortByExchangeType() = 0;
};

class IReqStockBatchEntrust : public virtual IReqParam {
public:
    virtual IStockBatchEntrustList* GetList() = 0;
    virtual void SetSeperate(int value) = 0;
    virtual int GetSeperate() = 0;
    virtual void SetChangeNotify(int value) = 0;
    virtual int GetChangeNotify() = 0;
    virtual void SetSuccessNum(int value) = 0;
    virtual int GetSuccessNum() = 0;
};

class IStockBatchWithDrawItem : public virtual IDataItem {
public:
    virtual std::string GetExchangeType() = 0;
    virtual void SetExchangeType(const char* value) = 0;
    virtual void SetAccount(const char* value) = 0;
    virtual void SetEntrustNo(const char* value) = 0;
    virtual std::string GetWithdrawNo() = 0;
    virtual void SetWithdrawNo(const char* value) = 0;
    virtual std::string GetEntrustResult() = 0;
    virtual void SetEntrustResult(const char* value) = 0;
};

using IStockBatchWithDrawList = ITypedList<IStockBatchWithDrawItem>;

class IReqStockBatchWithDraw : public virtual ICommQuery {
public:
    virtual IStockBatchWithDrawList* GetList() = 0;
    virtual IStockBatchWithDrawItem* AddOrderRow(const char* exchangeType, const char* code,
                                                 const char* price, const char* amount,
                                                 const char* type, const char* entrustNo) = 0;
    virtual IStockBatchWithDrawItem* AddWithdrawRow(const char* exchangeType, const char* account,
                                                    const char* entrustNo) = 0;
    virtual std::string PackRows() = 0;
};

class IReqBatchEntrust1731 : public virtual ICommQuery {
public:
    virtual void SetBatchInfo(const char* packed) = 0; // commbatchentrustinfo
};

} // namespace trading

// Requests of the combination service (kept on the counter) and the key/value items of a
// combination entrust: one securities entrust per row, packed into one text per list. Every
// setter writes its one key (replaced when present, appended otherwise).
#pragma once

#include "trading/IBaseParam.h"
#include "trading/IDataItem.h"

#include <cstdint>
#include <string>

namespace trading {

class IReqCombineWithDraw : public virtual IReqParam {
public:
    virtual void SetBatchNo(int value) = 0; // batch_no
};

class IReqCombineQuery : public virtual ICommQuery {
public:
    virtual void SetOperatorNo(const char* value) = 0; // operator_no
};

class IReqCombineAdd : public virtual ICommQuery {
public:
    virtual void SetEnOperatorNo(const char* value) = 0;
    virtual void SetModelCode(const char* value) = 0;
    virtual std::string GetModelCode() = 0;
    virtual void SetModelName(const char* value) = 0;
    virtual void SetPowerType(int value) = 0;
    virtual void SetRemark(const char* value) = 0;
};

class IReqCombineDelete : public virtual ICommQuery {
public:
    virtual void SetModelCode(const char* value) = 0;
};

class IReqCombineUpdate : public virtual ICommQuery {
public:
    virtual void SetEnOperatorNo(const char* value) = 0;
    virtual void SetModelCode(const char* value) = 0;
    virtual void SetModelName(const char* value) = 0;
    virtual void SetPowerType(int value) = 0;
    virtual void SetRemark(const char* value) = 0;
};

class IReqCombineDetailQuery : public virtual ICommQuery {
public:
    virtual void SetModelCode(const char* value) = 0;
};

// The row requests: add and update carry the amount, delete does not.
class IReqCombineDetailDelete : public virtual ICommQuery {
public:
    virtual void SetModelCode(const char* value) = 0;
    virtual void SetExchangeType(const char* value) = 0;
    virtual void SetStockCode(const char* value) = 0;
};

class IReqCombineDetailAdd : public virtual ICommQuery {
public:
    virtual void SetModelCode(const char* value) = 0;
    virtual void SetExchangeType(const char* value) = 0;
    virtual void SetStockCode(const char* value) = 0;
    virtual void SetAmount(int64_t value) = 0;
};

class IReqCombineDetailUpdate : public virtual ICommQuery {
public:
    virtual void SetModelCode(const char* value) = 0;
    virtual void SetExchangeType(const char* value) = 0;
    virtual void SetStockCode(const char* value) = 0;
    virtual void SetAmount(int64_t value) = 0;
};

class IReqQueryCombineInfo : public virtual ICommQuery {
public:
    virtual void SetProdAccount(const char* value) = 0;
};

class IReqCombineProcessQuery : public virtual ICommQuery {
public:
    virtual void SetCombiNo(const char* value) = 0;
    virtual void SetBatchNo(int value) = 0;
    virtual void SetRequestNum(const char* value) = 0;
    virtual void SetPositionStr(const char* value) = 0;
};

class IReqCombineProcessDetailQuery : public virtual ICommQuery {
public:
    virtual void SetCombiNo(const char* value) = 0;
    virtual void SetBatchNo(int value) = 0;
    virtual void SetRequestNum(const char* value) = 0;
    virtual void SetPositionStr(const char* value) = 0;
    virtual void SetTradeUnit(const char* value) = 0;
};

class IReqCombineDetailBatchOp : public virtual IReqParam {
public:
    virtual void SetRowsText(const char* value) = 0; // combitemplatestock_clob
};

class ISecuClobEntrustItem : public virtual IDataItem {
public:
    virtual void SetTradeUnit(const char* value) = 0;
    virtual std::string GetTradeUnit() = 0;
    virtual void SetStockCode(const char* value) = 0;
    virtual std::string GetStockCode() = 0;
    virtual void SetExchangeType(const char* value) = 0;
    virtual std::string GetExchangeType() = 0;
    virtual void SetEntrustBs(int value) = 0;
    virtual int GetEntrustBs() = 0;
    virtual void SetEntrustPrice(double value) = 0; // "%.3f"
    virtual double GetEntrustPrice() = 0;
    virtual void SetEntrustAmount(int64_t value) = 0;
    virtual int64_t GetEntrustAmount() = 0;
    virtual void SetEntrustType(const char* value) = 0;
    virtual std::string GetEntrustType() = 0;
    virtual void SetPtEntrustProp(const char* value) = 0;
    virtual std::string GetPtEntrustProp() = 0;
    virtual void SetCashgroupProp(const char* value) = 0;
    virtual std::string GetCashgroupProp() = 0;
    virtual void SetPtEntrustReference(const char* value) = 0;
    virtual std::string GetPtEntrustReference() = 0;
    virtual void SetEntrustTime(const char* value) = 0;
    virtual std::string GetEntrustTime() = 0;
    virtual void SetEntrustStatus(const char* value) = 0;
    virtual std::string GetEntrustStatus() = 0;
    virtual void SetBusinessAmount(double value) = 0; // "%.4f"
    virtual double GetBusinessAmount() = 0;
    virtual void SetEntrustNo(const char* value) = 0;
    virtual void SetPtSessionNo(const char* value) = 0;
    virtual std::string GetPtSessionNo() = 0;
    virtual void SetRespErrorNo(const char* value) = 0;
    virtual void SetErrorInfo(const char* value) = 0;
    virtual void SetBranchNo(const char* value) = 0;
    // "branch,unit,exchange,code,bs,amount,price(six decimals),type,prop,cashgroup,reference;"
    virtual std::string GetText() = 0;
};

class ISecuClobEntrustList : public virtual ITypedList<ISecuClobEntrustItem> {
public:
    virtual ISecuClobEntrustItem* GetEntrustAt(int index) = 0; // null out of range
    // The first entrust of that code (ignoring case), trade unit and entrust number, or null.
    virtual ISecuClobEntrustItem* Find(const char* stockCode, const char* tradeUnit,
                                       const char* entrustNo) = 0;
    virtual std::string GetText() = 0; // the entrusts' texts one after the other
};

// The entrust holder of a combination entrust: batch number, combination number and the
// securities list, whose text it keeps in ptcombentrust_secu_clob.
class ICombineEntrustItem : public virtual IDataItem {
public:
    virtual void SetBatchNo(int value) = 0;
    virtual int GetBatchNo() = 0;
    virtual void SetCombiNo(const char* value) = 0;
    virtual std::string GetCombiNo() = 0;
    // Keeps the list (the item owns it from then on) and writes its text.
    virtual void SetSecuList(ISecuClobEntrustList* list) = 0;
    virtual ISecuClobEntrustList* GetSecuList() = 0; // made empty on first use
    virtual void Release() = 0;                      // the lists and the item
};

class IReqCombineEntrust : public virtual IReqParam {
public:
    virtual void SetSeperate(int value) = 0;
    virtual int GetSeperate() = 0;
    virtual void SetChangeNotify(int value) = 0;
    virtual int GetChangeNotify() = 0;
    virtual void SetSuccessNum(int value) = 0;
    virtual int GetSuccessNum() = 0;
    virtual ICombineEntrustItem* GetEntrust() = 0; // made on first use, owned by the request
    virtual void SetBatchNo(int value) = 0;
    virtual void SetCombiNo(const char* value) = 0;
    virtual std::string GetCombiNo() = 0;
    // ptcombentrust_secu_clob: the list's text, empty without a list.
    virtual void SetSecuText(ISecuClobEntrustList* list) = 0;
    // ptcombentrust_futu_clob: this client sends no futures entrusts, so always empty.
    virtual void SetFutuTextEmpty() = 0;
};

} // namespace trading

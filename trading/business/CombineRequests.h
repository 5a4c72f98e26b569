// Request classes of the combination service and the items of a combination entrust.
#pragma once

#include "business/TypedList.h"
#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/ICombineRequests.h"

namespace trading {

// Stands on both bases so that either cast in DoRequest succeeds: sent as a query it receives the
// answer list, sent as an operation it gets the first row's entrust numbers. DoRequest hands the
// stored names and values to the connection, so changing a key name changes what is sent.
class CReqCombineWithDraw : public CReqParam,
                            public CCommQuery,
                            public virtual IReqCombineWithDraw {
public:
    void SetBatchNo(int value) override { writeText("batch_no", formatInt32(value)); }
};

class CReqCombineQuery : public CCommQuery, public virtual IReqCombineQuery {
public:
    void SetOperatorNo(const char* value) override { writeText("operator_no", value); }
};

// The keys a combination's own requests share.
template <class Face> class CReqCombineOf : public CCommQuery, public virtual Face {
public:
    // The setters are marked override, so a Face that does not declare all five fails to compile
    // once the template is instantiated.
    void SetEnOperatorNo(const char* value) override { writeText("en_operator_no", value); }
    void SetModelCode(const char* value) override { writeText("model_code", value); }
    void SetModelName(const char* value) override { writeText("model_name", value); }
    void SetPowerType(int value) override { writeText("power_type", formatInt32(value)); }
    void SetRemark(const char* value) override { writeText("remark", value); }
};

class CReqCombineAdd : public CReqCombineOf<IReqCombineAdd> {
public:
    std::string GetModelCode() override { return textOf("model_code"); }
};
class CReqCombineUpdate : public CReqCombineOf<IReqCombineUpdate> {};

class CReqCombineDelete : public CCommQuery, public virtual IReqCombineDelete {
public:
    void SetModelCode(const char* value) override { writeText("model_code", value); }
};
class CReqCombineDetailQuery : public CCommQuery, public virtual IReqCombineDetailQuery {
public:
    void SetModelCode(const char* value) override { writeText("model_code", value); }
};

// The keys of the row requests: the row's place, and its amount where the request has one.
template <class Face> class CReqCombineRowOf : public CCommQuery, public virtual Face {
public:
    void SetModelCode(const char* value) override { writeText("model_code", value); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
};
template <class Face> class CReqCombineRowAmountOf : public CReqCombineRowOf<Face> {
public:
    // The base depends on Face, so writeText must be reached through this->, or the compiler would
    // not look for it there. CReqCombineRowOf can omit the prefix because its CCommQuery base is
    // fixed.
    void SetAmount(int64_t value) override { this->writeText("amount", formatInt64(value)); }
};

class CReqCombineDetailAdd : public CReqCombineRowAmountOf<IReqCombineDetailAdd> {};
class CReqCombineDetailDelete : public CReqCombineRowOf<IReqCombineDetailDelete> {};
class CReqCombineDetailUpdate : public CReqCombineRowAmountOf<IReqCombineDetailUpdate> {};

class CReqQueryCombineInfo : public CCommQuery, public virtual IReqQueryCombineInfo {
public:
    void SetProdAccount(const char* value) override { writeText("prod_account", value); }
};

template <class Face> class CReqCombineProcessQueryOf : public CCommQuery, public virtual Face {
public:
    void SetCombiNo(const char* value) override { writeText("combi_no", value); }
    void SetBatchNo(int value) override { writeText("batch_no", formatInt32(value)); }
    void SetRequestNum(const char* value) override { writeText("request_num", value); }
    void SetPositionStr(const char* value) override { writeText("position_str", value); }
};

class CReqCombineProcessQuery : public CReqCombineProcessQueryOf<IReqCombineProcessQuery> {};
class CReqCombineProcessDetailQuery
    : public CReqCombineProcessQueryOf<IReqCombineProcessDetailQuery> {
public:
    void SetTradeUnit(const char* value) override { writeText("trade_unit", value); }
};

class CReqCombineDetailBatchOp : public CReqParam,
                                 public CCommQuery,
                                 public virtual IReqCombineDetailBatchOp {
public:
    // Takes the text of all rows ready-made; nothing here joins or checks them.
    void SetRowsText(const char* value) override { writeText("combitemplatestock_clob", value); }
};

// One security's row of a combination entrust. Values are kept as text and converted by the typed
// getters on each call, so a number reads back only as precisely as its setter wrote it.
class CSecuClobEntrustItem : public CDataItem, public virtual ISecuClobEntrustItem {
public:
    void SetTradeUnit(const char* value) override { writeText("trade_unit", value); }
    std::string GetTradeUnit() override { return textOf("trade_unit"); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    std::string GetStockCode() override { return textOf("stock_code"); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    void SetEntrustPrice(double value) override
    {
        // Keeps three decimals: 10.1232 is stored as 10.123, which is what GetEntrustPrice and
        // GetText then see.
        writeText("entrust_price", formatFixed(value, 3));
    }
    double GetEntrustPrice() override { return doubleOf("entrust_price"); }
    void SetEntrustAmount(int64_t value) override
    {
        writeText("entrust_amount", formatInt64(value));
    }
    int64_t GetEntrustAmount() override { return int64Of("entrust_amount"); }
    void SetEntrustType(const char* value) override { writeText("entrust_type", value); }
    std::string GetEntrustType() override { return textOf("entrust_type"); }
    void SetPtEntrustProp(const char* value) override { writeText("pt_entrust_prop", value); }
    std::string GetPtEntrustProp() override { return textOf("pt_entrust_prop"); }
    void SetCashgroupProp(const char* value) override { writeText("cashgroup_prop", value); }
    std::string GetCashgroupProp() override { return textOf("cashgroup_prop"); }
    void SetPtEntrustReference(const char* value) override
    {
        writeText("pt_entrust_reference", value);
    }
    std::string GetPtEntrustReference() override { return textOf("pt_entrust_reference"); }
    // Entrust time, status and number, business amount, session number and the error values are
    // not part of GetText, so setting them leaves the row's record unchanged.
    void SetEntrustTime(const char* value) override { writeText("entrust_time", value); }
    std::string GetEntrustTime() override { return textOf("entrust_time"); }
    void SetEntrustStatus(const char* value) override { writeText("entrust_status", value); }
    std::string GetEntrustStatus() override { return textOf("entrust_status"); }
    void SetBusinessAmount(double value) override
    {
        writeText("business_amount", formatFixed(value, 4));
    }
    double GetBusinessAmount() override { return doubleOf("business_amount"); }
    void SetEntrustNo(const char* value) override { writeText("entrust_no", value); }
    void SetPtSessionNo(const char* value) override { writeText("pt_session_no", value); }
    std::string GetPtSessionNo() override { return textOf("pt_session_no"); }
    void SetRespErrorNo(const char* value) override { writeText("resp_error_no", value); }
    void SetErrorInfo(const char* value) override { writeText("error_info", value); }
    // Has no typed getter; GetText reads the key directly for the record's first field.
    void SetBranchNo(const char* value) override { writeText("branch_no", value); }
    // Eleven comma-separated fields in a fixed order, closed by a semicolon, for example
    // 12,U1,1,ABC,1,100,10.500000,0,R,0,7; with entrust_bs, amount and price in the middle. An
    // empty value keeps its comma, so positions do not shift. Values go in unescaped, so none may
    // contain a comma or semicolon.
    std::string GetText() override;
};

class CSecuClobEntrustList
    : public CTypedDataList<ISecuClobEntrustList, CSecuClobEntrustItem, ISecuClobEntrustItem> {
public:
    ISecuClobEntrustItem* GetEntrustAt(int index) override { return rowAt(index); }
    // Returns the first match in list order, or null. Stock codes compare without regard to case,
    // the trade unit and entrust number exactly.
    ISecuClobEntrustItem* Find(const char* stockCode, const char* tradeUnit,
                               const char* entrustNo) override;
    std::string GetText() override;
};

class CCombineEntrustItem : public CDataItem, public virtual ICombineEntrustItem {
public:
    ~CCombineEntrustItem() override;
    void SetBatchNo(int value) override { writeText("batch_no", formatInt32(value)); }
    int GetBatchNo() override { return int32Of("batch_no"); }
    void SetCombiNo(const char* value) override { writeText("combi_no", value); }
    std::string GetCombiNo() override { return textOf("combi_no"); }
    // Keeps the list and writes its text as it stands at that moment. Rows added or changed later
    // reach the text only when this is called again, if need be with the same list. Null drops the
    // held list and empties the text.
    void SetSecuList(ISecuClobEntrustList* list) override;
    // Makes and keeps an empty list when none is held, without writing the text key. The reference
    // stays the item's, and SetSecuList with another list releases it.
    ISecuClobEntrustList* GetSecuList() override;
    // Deletes at once, with no reference count, so the item can have only one owner. For the item
    // GetEntrust returns that is the request, and its callers must not release it.
    void Release() override { delete this; }

private:
    ISecuClobEntrustList* m_secu = nullptr;
};

class CReqCombineEntrust : public CReqParam, public CCommQuery, public virtual IReqCombineEntrust {
public:
    ~CReqCombineEntrust() override;
    void SetSeperate(int value) override { writeText("seperate", formatInt32(value)); }
    int GetSeperate() override { return int32Of("seperate"); }
    void SetChangeNotify(int value) override { writeText("change_notify", formatInt32(value)); }
    int GetChangeNotify() override { return int32Of("change_notify"); }
    // For a synchronous operation of type 20603, copyAnswerValues also sets success_num from the
    // answer; the asynchronous path passes type -1 and leaves it out.
    void SetSuccessNum(int value) override { writeText("success_num", formatInt32(value)); }
    int GetSuccessNum() override { return int32Of("success_num"); }
    // Returns the same item on every call. Its values are stored apart from the request's own keys
    // and this class copies nothing across, so batch, combination number and rows are set on the
    // request separately.
    ICombineEntrustItem* GetEntrust() override;
    void SetBatchNo(int value) override { writeText("batch_no", formatInt32(value)); }
    void SetCombiNo(const char* value) override { writeText("combi_no", value); }
    std::string GetCombiNo() override { return textOf("combi_no"); }
    // Takes only the current text: unlike SetSecuList it neither keeps nor releases the list,
    // which stays the caller's.
    void SetSecuText(ISecuClobEntrustList* list) override
    {
        writeText("ptcombentrust_secu_clob", list ? list->GetText() : std::string());
    }
    void SetFutuTextEmpty() override { writeText("ptcombentrust_futu_clob", ""); }

private:
    CCombineEntrustItem* m_entrust = nullptr;
};

} // namespace trading

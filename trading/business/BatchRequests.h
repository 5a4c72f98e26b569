// Batch order requests: the batch entrust request and its order rows, the batch withdraw
// request that packs its rows into one text, and the 1731 chunk request.
#pragma once

#include "business/TypedList.h"
#include "engine/BaseParam.h"
#include "engine/TextRules.h"
#include "trading/IStockBatch.h"

namespace trading {

class CStockBatchEntrustItem : public CDataItem, public virtual IStockBatchEntrustItem {
public:
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    void SetStockAccount(const char* value) override { writeText("stock_account", value); }
    std::string GetStockAccount() override { return textOf("stock_account"); }
    void SetStockCode(const char* value) override { writeText("stock_code", value); }
    std::string GetStockCode() override { return textOf("stock_code"); }
    void SetStockName(const char* value) override { writeText("stock_name", value); }
    std::string GetStockName() override { return textOf("stock_name"); }
    void SetEntrustPrice(double value) override { writeText("entrust_price", formatFixed(value, 3)); }
    double GetEntrustPrice() override { return doubleOf("entrust_price"); }
    void SetEntrustAmount(int64_t value) override { writeText("entrust_amount", formatInt64(value)); }
    int64_t GetEntrustAmount() override { return int64Of("entrust_amount"); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    void SetEntrustProp(const char* value) override { writeText("entrust_prop", value); }
    std::string GetEntrustProp() override { return textOf("entrust_prop"); }
    void SetEntrustType(const char* value) override { writeText("entrust_type", value); }
    std::string GetEntrustType() override { return textOf("entrust_type"); }
    void SetEntrustNo(const char* value) override { writeText("entrust_no", value); }
    void SetEntrustTime(const char* value) override { writeText("entrust_time", value); }
    std::string GetEntrustTime() override { return textOf("entrust_time"); }
    void SetSeatNo(const char* value) override { writeText("seat_no", value); }
    std::string GetSeatNo() override { return textOf("seat_no"); }
    void SetReportNo(const char* value) override { writeText("report_no", value); }
    std::string GetReportNo() override { return textOf("report_no"); }
    void SetEntrustStatus(const char* value) override { writeText("entrust_status", value); }
    std::string GetEntrustStatus() override { return textOf("entrust_status"); }
    void SetBusinessAmount(double value) override
    {
        writeText("business_amount", formatFixed(value, 4));
    }
    double GetBusinessAmount() override { return doubleOf("business_amount"); }
    void SetRemark(const char* value) override { writeText("Remark", value); }
    std::string GetRemark() override { return textOf("Remark"); }
    void SetErrorNo(const char* value) override { writeText("error_no", value); }
    void SetErrorInfo(const char* value) override { writeText("error_info", value); }
    void SetBatchNo(const char* value) override { writeText("batch_no", value); }
    std::string GetBatchNo() override { return textOf("batch_no"); }
};

class CStockBatchEntrustList
    : public CTypedDataList<IStockBatchEntrustList, CStockBatchEntrustItem, IStockBatchEntrustItem> {
public:
    IStockBatchEntrustItem* FindByCodeAndAmount(const char* code, int amount) override;
    IStockBatchEntrustItem* FindByCodeAmountAndEntrustNo(const char* code, int amount,
                                                         const char* entrustNo) override;
    void SortByExchangeType() override;
};

class CReqStockBatchEntrust : public CReqParam, public virtual IReqStockBatchEntrust {
public:
    CReqStockBatchEntrust();
    ~CReqStockBatchEntrust() override;
    IStockBatchEntrustList* GetList() override { return m_list; }
    void SetSeperate(int value) override { writeText("seperate", formatInt32(value)); }
    int GetSeperate() override { return int32Of("seperate"); }
    void SetChangeNotify(int value) override { writeText("change_notify", formatInt32(value)); }
    int GetChangeNotify() override { return int32Of("change_notify"); }
    void SetSuccessNum(int value) override { writeText("success_num", formatInt32(value)); }
    int GetSuccessNum() override { return int32Of("success_num"); }

private:
    CStockBatchEntrustList* m_list;
};

class CStockBatchWithDrawItem : public CDataItem, public virtual IStockBatchWithDrawItem {
public:
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    void SetExchangeType(const char* value) override { writeText("exchange_type", value); }
    void SetAccount(const char* value) override { writeText("account", value); }
    std::string GetFundAccount() override { return textOf("account"); }
    void SetEntrustNo(const char* value) override { writeText("entrust_no", value); }
    std::string GetWithdrawNo() override { return textOf("withdraw_no"); }
    void SetWithdrawNo(const char* value) override { writeText("withdraw_no", value); }
    std::string GetEntrustResult() override { return textOf("entrust_result"); }
    void SetEntrustResult(const char* value) override { writeText("entrust_result", value); }
};

using CStockBatchWithDrawList =
    CTypedDataList<IStockBatchWithDrawList, CStockBatchWithDrawItem, IStockBatchWithDrawItem>;

class CReqStockBatchWithDraw : public CCommQuery, public virtual IReqStockBatchWithDraw {
public:
    CReqStockBatchWithDraw();
    ~CReqStockBatchWithDraw() override;
    IStockBatchWithDrawList* GetList() override { return m_list; }
    IStockBatchWithDrawItem* AddOrderRow(const char* exchangeType, const char* code,
                                         const char* price, const char* amount, const char* type,
                                         const char* entrustNo) override;
    IStockBatchWithDrawItem* AddWithdrawRow(const char* exchangeType, const char* account,
                                            const char* entrustNo) override;
    std::string PackRows() override;

private:
    CStockBatchWithDrawList* m_list;
};

class CReqBatchEntrust1731 : public CCommQuery, public virtual IReqBatchEntrust1731 {
public:
    void SetBatchInfo(const char* packed) override { writeText("commbatchentrustinfo", packed); }
};

// A field of a packed batch record may hold neither the field separator nor the record end:
// the record would shift its fields.
bool isPackableField(const std::string& value);

} // namespace trading

// The business logic of one stock account as the trading front end and the trading programmes
// use it: place, withdraw and query stock orders. Operations in the system's slot order, after
// those of IBusinessLogic. Each returns 1 on success and 0 on failure, the failure's text left
// in the request's message text.
#pragma once

#include "trading/IBusinessLogic.h"
#include "trading/IStockRequests.h"

#include <cstdint>

namespace trading {

// A caller-owned order to withdraw and place again: a request record with the keys the logic
// reads ("handle": "0" while the withdrawal waits, "1" once its owner saw it confirmed).
class IWithdrawAndEntrust : public virtual IBaseParam {
public:
    virtual std::string GetExchangeType() = 0;
    virtual std::string GetStockAccount() = 0;
    virtual std::string GetStockCode() = 0;
    virtual int GetEntrustBs() = 0;
    virtual std::string GetEntrustProp() = 0;
    virtual int GetEntrustAmount() = 0;
    virtual std::string GetEntrustPrice() = 0;
    virtual int GetDelayMs() = 0;
};

class IStockBiz : public virtual IBusinessLogic {
public:
    virtual int StartAutoPush() = 0;
    virtual int StopAutoPush() = 0;
    virtual int Entrust(IReqStockEntrust* request) = 0;
    virtual int WithDraw(IReqStockWithDraw* request) = 0;
    virtual int WithDrawAndEntrust(IWithdrawAndEntrust* item) = 0;
    virtual int SetCostPrice(IReqSetStockCostPrice* request) = 0;
    virtual int EntrustType20200(IBaseParam* request) = 0;
    virtual int WithDrawType20202(IBaseParam* request) = 0;
    virtual int EntrustOfType(IBaseParam* request, int type) = 0;
    virtual int WithDrawType30303(IBaseParam* request) = 0;
    virtual int QueryStockFundInfo(ICommQuery* query) = 0;
    virtual int EntrustType20400(IBaseParam* request) = 0;
    virtual int StockZJHK(IReqStockZJHK* request) = 0;
    virtual int StockZJHQ(IReqStockZJHQ* request) = 0;
    virtual int EntrustType20300(IBaseParam* request) = 0;
    virtual int EntrustType20301(IBaseParam* request) = 0;
    virtual int BatchEntrust1731(IBaseParam* request) = 0;
    virtual int BatchWithDraw(ICommQuery* request) = 0;
    virtual int QueryHKPriceStep(ICommQuery* query) = 0;
    virtual int WithDrawType20514(IBaseParam* request) = 0;
    virtual int EntrustType20515(IBaseParam* request) = 0;
    virtual int EntrustType20700(IBaseParam* request) = 0;
    virtual int EntrustType20701(IBaseParam* request) = 0;
    virtual int WithDrawType20702(IBaseParam* request) = 0;
    virtual int EntrustOwnType(IBaseParam* request) = 0;
    virtual int WithDrawType20801(IBaseParam* request) = 0;
    virtual int SchemeEntrust60000(IBaseParam* request) = 0;
    virtual int SchemeWithDraw60001(IBaseParam* request) = 0;
    virtual int Scheme60003(IBaseParam* request) = 0;
    virtual int Scheme60004(IBaseParam* request) = 0;
    virtual int Scheme60005(IBaseParam* request) = 0;
    virtual int Scheme60006(IBaseParam* request) = 0;
    virtual int Scheme60007(IBaseParam* request) = 0;
    virtual int Direct60051(IBaseParam* request) = 0;
    virtual int Direct60052(IBaseParam* request) = 0;
    virtual int Direct60053(IBaseParam* request) = 0;
    virtual int Direct60064(IBaseParam* request) = 0;
    virtual int Direct60065(IBaseParam* request) = 0;
    virtual int Direct60066(IBaseParam* request) = 0;
    virtual int Direct60068(IBaseParam* request) = 0;
    virtual int64_t CalcMaxBuyAmount(int unused, int marketCode, double price, const char* tradeUnit) = 0;
    virtual int64_t GetEnableAmount(const char* stockCode, int marketCode, const char* tradeUnit) = 0;
    virtual int64_t GetCurrentAmount(const char* stockCode, int marketCode, const char* tradeUnit) = 0;
    virtual int64_t GetHoldAmounts(const char* stockCode, int marketCode, const char* tradeUnit,
                                   int64_t* enableAmount) = 0;
    virtual int Direct60074(IBaseParam* request) = 0;
    virtual int Direct60076(IBaseParam* request) = 0;
    virtual int Direct60082(IBaseParam* request) = 0;
    virtual double GetEnableBalance(const char* tradeUnit) = 0;
    // The stock accounts of asset-property class 2 (slot 2 of the base keeps classes 0 and 1).
    virtual int QueryAssetStockAccount(ICommQuery* query) = 0;
    virtual int Order60090(IBaseParam* request) = 0;
    virtual int Return60091(ICommQuery* request) = 0;
    virtual int Return60092(ICommQuery* request) = 0;
    virtual int CombineEntrust(ICommQuery* request, int* batchNo) = 0;
    virtual int CombineWithDraw(ICommQuery* request) = 0;
    virtual int QueryCombineInfo(ICommQuery* query) = 0;
    virtual int CombineQuery(ICommQuery* query) = 0;
    virtual int CombineAdd(ICommQuery* query) = 0;
    virtual int CombineDelete(ICommQuery* query) = 0;
    virtual int CombineUpdate(ICommQuery* query) = 0;
    virtual int CombineDetailQuery(ICommQuery* query) = 0;
    virtual int CombineDetailAdd(ICommQuery* query) = 0;
    virtual int CombineDetailDelete(ICommQuery* query) = 0;
    virtual int CombineDetailUpdate(ICommQuery* query) = 0;
    virtual int CombineDetailBatchOp20620(ICommQuery* query) = 0;
    virtual int CombineDetailBatchOp20621(ICommQuery* query) = 0;
    virtual int CombineProcessQuery(ICommQuery* query) = 0;
    virtual int CombineProcessDetailQuery(ICommQuery* query) = 0;
    virtual int SetAutoPushEnabled(uint8_t flag) = 0;
    // The batch order 20603: the rows in chunks of 250, each answer written back into its row
    // ("entrust_no", "error_no", "error_info"); "success_num" the accepted count; 1 when at
    // least one row was accepted, else 0.
    virtual int SendBatchEntrust(IBaseParam* request) = 0;
    // The batch cancel 20604 with the request's withdraw rows; 0 without rows.
    virtual int SendBatchWithdraw(ICommQuery* request) = 0;

protected:
    ~IStockBiz() = default;
};

} // namespace trading

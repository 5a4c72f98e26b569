// CStockBusinessLogic: the business logic of one stock account (IStockBiz). Each operation
// runs its request through the base's DoRequest and, on success, writes the success text, keeps
// the answer as a cached list or hands it on. Withdraw-and-place-again waits for the owner to
// see the withdrawal confirmed, pumping the UI thread's queue, before it places the new order.
#pragma once

#include "business/BusinessLogic.h"
#include "trading/IBusinessAnswers.h"
#include "trading/IStockBatch.h"
#include "trading/IStockBiz.h"

namespace trading {

class CStockAutoPushLogic;

class ITradeConfigObj;

class CStockBusinessLogic final : public CBusinessLogic, public virtual IStockBiz {
public:
    CStockBusinessLogic();
    ~CStockBusinessLogic() override;

    // The base's operations (one definition for both faces).
    void SetAccount(IAccount* account) override { CBusinessLogic::SetAccount(account); }
    int Send(ICommQuery* query) override { return CBusinessLogic::Send(query); }
    int QueryStockAccount(ICommQuery* query) override { return CBusinessLogic::QueryStockAccount(query); }
    int SendQuery(ICommQuery* query) override { return CBusinessLogic::SendQuery(query); }
    IBaseParam* CreateReqByType(int type) override { return CBusinessLogic::CreateReqByType(type); }
    int SendAgain(ICommQuery* query) override { return CBusinessLogic::SendAgain(query); }
    int QueryBank(IReqQueryBank* query) override { return CBusinessLogic::QueryBank(query); }
    int BankTransfer(IReqBankStockTransfer* request) override { return CBusinessLogic::BankTransfer(request); }
    int ChangePassword(IReqChangePassword* request) override { return CBusinessLogic::ChangePassword(request); }
    int QueryUserInfo(IReqQueryUserInfo* query) override { return CBusinessLogic::QueryUserInfo(query); }
    int ModifyUserInfo(IReqModifyUserInfo* request) override { return CBusinessLogic::ModifyUserInfo(request); }
    void RemoveNotifyWindow(HWND window) override { CBusinessLogic::RemoveNotifyWindow(window); }
    void RemoveNotifyCallback(INotifyCallback* callback) override { CBusinessLogic::RemoveNotifyCallback(callback); }
    // Start after login: the stock accounts of classes 0 and 1 to the trade data core, then
    // the one-shot timer.
    int StartOneShotTimer() override;
    IDataList* CreateList() override { return CBusinessLogic::CreateList(); }
    void SplitAmountByAccounts(IStockAccountList* accounts, int64_t total, int unit, int divisor,
                               int mode, const char* capacityKey, uint8_t fillRemainder) override
    {
        CBusinessLogic::SplitAmountByAccounts(accounts, total, unit, divisor, mode, capacityKey,
                                              fillRemainder);
    }

    int StartAutoPush() override;
    int StopAutoPush() override;
    int Entrust(IReqStockEntrust* request) override;
    int WithDraw(IReqStockWithDraw* request) override;
    int WithDrawAndEntrust(IWithdrawAndEntrust* item) override;
    int SetCostPrice(IReqSetStockCostPrice* request) override;
    int EntrustType20200(IBaseParam* request) override { return entrustWithText(request, 20200); }
    int WithDrawType20202(IBaseParam* request) override { return run(request, 20202, 0); }
    int EntrustOfType(IBaseParam* request, int type) override { return entrustWithText(request, type); }
    int WithDrawType30303(IBaseParam* request) override { return run(request, 30303, 0); }
    int QueryStockFundInfo(ICommQuery* query) override;
    int EntrustType20400(IBaseParam* request) override { return entrustWithText(request, 20400); }
    int StockZJHK(IReqStockZJHK* request) override;
    int StockZJHQ(IReqStockZJHQ* request) override { return entrustWithText(request, 20402); }
    int EntrustType20300(IBaseParam* request) override { return entrustWithText(request, 20300); }
    int EntrustType20301(IBaseParam* request) override { return entrustWithText(request, 20301); }
    int BatchEntrust1731(IBaseParam* request) override;
    int BatchWithDraw(ICommQuery* request) override;
    int QueryHKPriceStep(ICommQuery* query) override;
    int WithDrawType20514(IBaseParam* request) override { return run(request, 20514, 0); }
    int EntrustType20515(IBaseParam* request) override { return run(request, 20515, 0); }
    int EntrustType20700(IBaseParam* request) override { return entrustWithText(request, 20700); }
    int EntrustType20701(IBaseParam* request) override { return entrustWithText(request, 20701); }
    int WithDrawType20702(IBaseParam* request) override { return run(request, 20702, 0); }
    int EntrustOwnType(IBaseParam* request) override;
    int WithDrawType20801(IBaseParam* request) override { return run(request, 20801, 0); }
    int SchemeEntrust60000(IBaseParam* request) override { return numbered(request, 60000, "scheme_no", 12004); }
    int SchemeWithDraw60001(IBaseParam* request) override { return numbered(request, 60001, "scheme_no", 12005); }
    int Scheme60003(IBaseParam* request) override { return numbered(request, 60003, "scheme_no", 12006); }
    int Scheme60004(IBaseParam* request) override { return numbered(request, 60004, "scheme_no", 12007); }
    int Scheme60005(IBaseParam* request) override { return run(request, 60005, 0); }
    int Scheme60006(IBaseParam* request) override { return run(request, 60006, 0); }
    int Scheme60007(IBaseParam* request) override { return run(request, 60007, 0); }
    int Direct60051(IBaseParam* request) override { return numbered(request, 60051, "direct_no", 12001); }
    int Direct60052(IBaseParam* request) override { return numbered(request, 60052, "direct_no", 12002); }
    int Direct60053(IBaseParam* request) override { return numbered(request, 60053, "direct_no", 12003); }
    int Direct60064(IBaseParam* request) override { return numbered(request, 60064, "direct_no", 12001); }
    int Direct60065(IBaseParam* request) override { return numbered(request, 60065, "direct_no", 12002); }
    int Direct60066(IBaseParam* request) override { return numbered(request, 60066, "direct_no", 12003); }
    int Direct60068(IBaseParam* request) override;
    int64_t CalcMaxBuyAmount(int unused, int marketCode, double price, const char* tradeUnit) override;
    int64_t GetEnableAmount(const char* stockCode, int marketCode, const char* tradeUnit) override;
    int64_t GetCurrentAmount(const char* stockCode, int marketCode, const char* tradeUnit) override;
    int64_t GetHoldAmounts(const char* stockCode, int marketCode, const char* tradeUnit,
                           int64_t* enableAmount) override;
    int Direct60074(IBaseParam* request) override { return entrustWithText(request, 60074); }
    int Direct60076(IBaseParam* request) override { return run(request, 60076, 0); }
    int Direct60082(IBaseParam* request) override { return entrustWithText(request, 60082); }
    double GetEnableBalance(const char* tradeUnit) override;
    int QueryAssetStockAccount(ICommQuery* query) override;
    int Order60090(IBaseParam* request) override { return entrustWithText(request, 60090); }
    int Return60091(ICommQuery* request) override { return returnAmount(request, 60091); }
    int Return60092(ICommQuery* request) override { return returnAmount(request, 60092); }
    int CombineEntrust(ICommQuery* request, int* batchNo) override;
    int CombineWithDraw(ICommQuery* request) override { return fundsMoved(run(request, 20607, 1)); }
    int QueryCombineInfo(ICommQuery* query) override;
    int CombineQuery(ICommQuery* query) override { return run(query, 20608, 1); }
    int CombineAdd(ICommQuery* query) override { return run(query, 20609, 1); }
    int CombineDelete(ICommQuery* query) override { return run(query, 20610, 1); }
    int CombineUpdate(ICommQuery* query) override { return run(query, 20611, 1); }
    int CombineDetailQuery(ICommQuery* query) override { return run(query, 20612, 1); }
    int CombineDetailAdd(ICommQuery* query) override { return run(query, 20613, 1); }
    int CombineDetailDelete(ICommQuery* query) override { return run(query, 20614, 1); }
    int CombineDetailUpdate(ICommQuery* query) override { return run(query, 20615, 1); }
    int CombineDetailBatchOp20620(ICommQuery* query) override { return run(query, 20620, 1); }
    int CombineDetailBatchOp20621(ICommQuery* query) override { return run(query, 20621, 1); }
    int CombineProcessQuery(ICommQuery* query) override { return run(query, 20617, 1); }
    int CombineProcessDetailQuery(ICommQuery* query) override { return run(query, 20618, 1); }
    int SetAutoPushEnabled(uint8_t flag) override;
    int SendBatchEntrust(IBaseParam* request) override;
    int SendBatchWithdraw(ICommQuery* request) override;

    // The push-processing flag the business engine sets for every stock logic.
    void SetAutoPush(uint8_t flag) { m_pushProcessing = flag; }
    uint8_t pushProcessing() const { return m_pushProcessing; }
    // The logic that follows the counter's pushes, made by StartAutoPush; null before.
    CStockAutoPushLogic* pushLogic() const { return m_pushLogic; }
    bool OnEntrustAnswer(int kind, IBaseParam* request) override;
    // Splits rows above the per-order limit (entrust property "0"); 1 when nothing was split.
    static int SplitLargeRows(IStockBatchEntrustList* rows);
    // Sends rows [first, end) as one 1731 chunk; the number of rows the counter accepted.
    // One chunk of rows sent as the given batch type (20605 for 1731, 20603).
    int DoBatchEntrust1731(IStockBatchEntrustList* rows, int first, int end, int type = 20605);

    int AddRef() override { return CBusinessLogic::AddRef(); }
    int Release() override { return CBusinessLogic::Release(); }
    int QueryInterface() override { return CBusinessLogic::QueryInterface(); }

private:
    int run(IBaseParam* request, int type, int queryFlag);
    // After orders were placed or cancelled (result non-zero): the account's funds are asked
    // again, as the counter froze or released money for them; answers the result.
    int fundsMoved(int result);
    int entrustWithText(IBaseParam* request, int type);
    int numbered(IBaseParam* request, int type, const char* key, int text);
    int returnAmount(ICommQuery* request, int type);
    // The current and enabled amounts of the holding of that code, market and trade unit, read
    // under the holding list's lock; false when it holds none.
    bool holdingAmounts(const char* stockCode, int marketCode, const char* tradeUnit, int64_t& current,
                        int64_t& enable);
    // The enabled balance of the trade unit's capital row in the base currency, read under the
    // capital list's lock; false when it has none.
    bool fundEnableBalance(const char* tradeUnit, double& balance);

    ITradeConfigObj* m_tradeConfig = nullptr;
    int m_reserved = 0;
    IStockFundInfoList* m_fundInfoList = nullptr;
    IHKPriceStepList* m_priceStepList = nullptr;
    IStockAccountList* m_assetAccountList = nullptr;
    ICombineInfoList* m_combineInfoList = nullptr;
    uint8_t m_pushProcessing = 0;
    CStockAutoPushLogic* m_pushLogic = nullptr;
};

// The trading exchange type of a quote market code (0x1101 "1", 0x1201 "2").
std::string exchangeTypeOfMarket(int marketCode);

} // namespace trading

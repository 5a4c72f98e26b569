// CFuturesBusinessLogic: the futures business of one trading account (IFuturesBiz). It keeps
// the contract table and the account's trading codes (one per exchange and hedge type), builds
// orders on them and sends its requests through the base's DoRequest.
#pragma once

#include "business/BusinessLogic.h"
#include "trading/IBusinessAnswers.h"
#include "trading/IFuturesBiz.h"

namespace trading {

class CFuturesAutoPushLogic;
class IReqFuturesEntrust;
struct FutuQuoteData;

class CFuturesBusinessLogic final : public CBusinessLogic, public virtual IFuturesBiz {
public:
    CFuturesBusinessLogic() = default;
    ~CFuturesBusinessLogic() override;

    IFuturesContractInfoList* GetContractList() override { return m_contracts; }
    int QueryContractInfo(ICommQuery* query) override;
    int Entrust(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                std::string& message, const char* entrustProp, const char* timeCondition,
                const char* volumeCondition, double triggerPrice, int64_t minimumVolume) override;
    int SendEntrust(IBaseParam* request) override;
    int WithdrawEntrust(IFuturesEntrustItem* row, std::string& message) override;
    int SendWithdraw(IBaseParam* request) override;
    // The positions and the orders of the day; a synchronous answer also becomes the trade
    // data core's list (the auto-push logic and the window read it there).
    int QueryHold(ICommQuery* query) override;
    int QueryEntrust(ICommQuery* query) override;
    int QueryDeal(ICommQuery* query) override { return query ? DoRequest(query, 40105, 1, nullptr) : 0; }
    int64_t GetMaxOpenAmount(const char* code, double price) override;
    int OrderWithAutoClose(const char* code, int side, double price, int ticks, int hedge, int closeMode,
                           int64_t amount) override;
    int StartAutoPush() override;
    int StopAutoPush() override;
    int WithdrawAll(std::string& message) override;
    int ModifyEntrust(IWithdrawAndEntrust* item) override;
    int ClosePosition(IFuturesHoldItem* row, int excludeToday) override;
    int ReversePosition(IFuturesHoldItem* row) override;
    int ClearAllPositions() override;
    int64_t GetMaxCloseAmount(const char* code, int side, int hedge, const char* tradeUnit,
                              int excludeToday) override;
    int EntrustWithTradeUnit(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                             const char* tradeUnit, std::string& message, const char* entrustProp,
                             const char* timeCondition, const char* volumeCondition, double triggerPrice,
                             int64_t minimumVolume) override;
    int EntrustWithDirectNo(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                            const char* tradeUnit, const char* directNo, std::string& message,
                            const char* entrustProp, const char* timeCondition, const char* volumeCondition,
                            double triggerPrice, int64_t minimumVolume) override;
    int DirectEntrust(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                      const char* tradeUnit, std::string& message, const char* entrustProp,
                      const char* timeCondition, const char* volumeCondition, double triggerPrice,
                      int64_t minimumVolume) override;
    int SendDirectEntrust(IBaseParam* request) override { return sendDirect(request, 60070, 12001); }
    int SendDirectAudit(IBaseParam* request) override { return sendDirect(request, 60071, 12002); }
    int SendDirectCancel(IBaseParam* request) override { return sendDirect(request, 60072, 12003); }
    int SubmitInvestAdvice(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                           const char* tradeUnit, const char* directNo, std::string& message,
                           const char* entrustProp, const char* timeCondition, const char* volumeCondition,
                           double triggerPrice, int64_t minimumVolume) override;
    int SendPreWithdrawal(IBaseParam* request) override;
    int QueryEntrustHistory(ICommQuery* query) override { return query ? DoRequest(query, 40104, 1, nullptr) : 0; }
    int QueryDealHistory(ICommQuery* query) override { return query ? DoRequest(query, 40106, 1, nullptr) : 0; }
    int QueryBill(ICommQuery* query) override { return query ? DoRequest(query, 40109, 1, nullptr) : 0; }
    int64_t GetMaxOpenAmountForUnit(const char* code, double price, const char* tradeUnit) override;
    int64_t GetMaxOpenAmountAll(const char* code, int unused, double price, const char* tradeUnit) override;
    void SetPushEnabled(int flag) override;

    CFuturesAutoPushLogic* autoPushLogic() const { return m_push; }
    // The copy of an accepted order the hand-off window brings back (kind 2): the auto-push
    // logic asks for the funds and locates the order.
    bool OnEntrustAnswer(int kind, IBaseParam* request) override;
    // After a login: the trading codes are asked again (rows of asset properties 0, 7 and 8
    // go), handed to the trade data core, and the start timer armed; when it fires the
    // auto-push logic starts on the UI thread.
    int StartOneShotTimer() override;
    void OnTimer() override;

    // The contract of a code (case ignored), asking for the table first when none is held.
    IFuturesContractInfoItem* FindContract(const char* code);
    // The account's trading code of an exchange and hedge type, asking for them when needed.
    IDataItem* FindTradeAccount(const std::string& exchangeType, int hedge);

private:
    // The order of a contract of the table (steps common to every order builder); null with a
    // message when the contract is unknown or the request cannot be made.
    IReqFuturesEntrust* makeOrder(int type, const char* code, int side, int direction, double price, int64_t amount,
                                  int hedge, const char* entrustProp, const char* timeCondition,
                                  const char* volumeCondition, double triggerPrice, int64_t minimumVolume,
                                  std::string& message);
    int sendDirect(IBaseParam* request, int type, int text);
    // The contract of a code and trade unit; the code's contract when no row of the code
    // names a trade unit.
    IFuturesContractInfoItem* findContractByUnit(const char* code, const char* tradeUnit);
    int queryIntoCore(ICommQuery* query, int type);
    // The order that closes (direction 2) or opens (1) a position's amount at a price.
    int placeForPosition(const std::string& code, int hedge, int side, int direction, double price, int64_t amount,
                         std::string& message);
    // The quote of a position's contract, the auto-push logic started first when needed.
    bool quoteOf(const std::string& code, FutuQuoteData& quote);

    IFuturesContractInfoList* m_contracts = nullptr;
    CFuturesAutoPushLogic* m_push = nullptr;
};

} // namespace trading

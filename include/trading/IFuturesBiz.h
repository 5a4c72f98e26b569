// The futures business of one trading account, handed out by the business engine: orders,
// withdrawals, the contract table, queries of positions, orders and deals, and the largest
// amount that can be opened. Operations answer 1 on success, 0 otherwise; the reason of a
// failure (the counter's text) is the request's message, copied to the message-out text.
#pragma once

#include "trading/IBusinessLogic.h"

#include <cstdint>
#include <string>

namespace trading {

class IFuturesContractInfoList;
class IFuturesEntrustItem;
class IFuturesHoldItem;
class IWithdrawAndEntrust;

class IFuturesBiz : public virtual IBusinessLogic {
public:
    virtual IFuturesContractInfoList* GetContractList() = 0;
    virtual int QueryContractInfo(ICommQuery* query) = 0; // 40108, cached
    // Builds and sends an order (40000) of a contract of the table on the account's trading
    // code of the contract's exchange and the hedge type.
    virtual int Entrust(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                        std::string& message, const char* entrustProp, const char* timeCondition,
                        const char* volumeCondition, double triggerPrice, int64_t minimumVolume) = 0;
    virtual int SendEntrust(IBaseParam* request) = 0; // 40000
    virtual int WithdrawEntrust(IFuturesEntrustItem* row, std::string& message) = 0;
    virtual int SendWithdraw(IBaseParam* request) = 0; // 40001
    virtual int QueryHold(ICommQuery* query) = 0;      // 40102
    virtual int QueryEntrust(ICommQuery* query) = 0;   // 40103
    virtual int QueryDeal(ICommQuery* query) = 0;      // 40105
    // An order that first closes the opposite position: close mode 0 closes it all, 1 closes up
    // to the amount, 2 closes up to the amount and opens the rest; prices move by ticks of the
    // contract's step. Asks first when the account's settings say so, shows the outcome and
    // plays the success or failure sound of the settings. 1 when every order was accepted.
    virtual int OrderWithAutoClose(const char* code, int side, double price, int ticks, int hedge, int closeMode,
                                   int64_t amount) = 0;
    // enable_balance of the account's first fund row over the margin of one lot at the price.
    virtual int64_t GetMaxOpenAmount(const char* code, double price) = 0;

    // The auto-push logic: the futures lists of the account's trade data core and the
    // real-time quotes of the held contracts. Start makes it when there is none.
    virtual int StartAutoPush() = 0;
    virtual int StopAutoPush() = 0;
    // Withdraws every order of the listed orders that can be cancelled ("撤单请求已提交！", 1);
    // "无可撤单！" and 0 without a list.
    virtual int WithdrawAll(std::string& message) = 0;
    // Withdraw and place again: the item's order (futures keys of the item) is withdrawn and,
    // once its owner saw the withdrawal confirmed ("handle" "1") within 10 s and after the
    // item's delay, placed anew; 0 when the withdrawal is never confirmed.
    virtual int ModifyEntrust(IWithdrawAndEntrust* item) = 0;
    // Closes a position at its contract's quote after the question (today's opens left when
    // the flag is set); 0 without a quote, on Cancel or a refusal.
    virtual int ClosePosition(IFuturesHoldItem* row, int excludeToday) = 0;
    // Closes a position and opens the same amount on the other side once the close is accepted.
    virtual int ReversePosition(IFuturesHoldItem* row) = 0;
    // Closes every quoted position after "是否确认要清仓?"; 1 only when the counter accepted
    // every order, else the refusals are listed with the counter's texts.
    virtual int ClearAllPositions() = 0;
    // The amount that can be closed of a position (side, hedge, trade unit), today's opens
    // left out when the flag is set.
    virtual int64_t GetMaxCloseAmount(const char* code, int side, int hedge, const char* tradeUnit,
                                      int excludeToday) = 0;

    // Orders of a trade unit ("trade_unit"), also with a direct number ("direct_no").
    virtual int EntrustWithTradeUnit(const char* code, int side, int direction, double price, int64_t amount,
                                     int hedge, const char* tradeUnit, std::string& message,
                                     const char* entrustProp, const char* timeCondition,
                                     const char* volumeCondition, double triggerPrice, int64_t minimumVolume) = 0;
    virtual int EntrustWithDirectNo(const char* code, int side, int direction, double price, int64_t amount,
                                    int hedge, const char* tradeUnit, const char* directNo, std::string& message,
                                    const char* entrustProp, const char* timeCondition,
                                    const char* volumeCondition, double triggerPrice, int64_t minimumVolume) = 0;
    // Instructions (60070, audited 60071, cancelled 60072) and investment advice (60079).
    virtual int DirectEntrust(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                              const char* tradeUnit, std::string& message, const char* entrustProp,
                              const char* timeCondition, const char* volumeCondition, double triggerPrice,
                              int64_t minimumVolume) = 0;
    virtual int SendDirectEntrust(IBaseParam* request) = 0;
    virtual int SendDirectAudit(IBaseParam* request) = 0;
    virtual int SendDirectCancel(IBaseParam* request) = 0;
    virtual int SubmitInvestAdvice(const char* code, int side, int direction, double price, int64_t amount,
                                   int hedge, const char* tradeUnit, const char* directNo, std::string& message,
                                   const char* entrustProp, const char* timeCondition,
                                   const char* volumeCondition, double triggerPrice, int64_t minimumVolume) = 0;
    virtual int SendPreWithdrawal(IBaseParam* request) = 0; // 40201, "预约取款成功"
    virtual int QueryEntrustHistory(ICommQuery* query) = 0;  // 40104
    virtual int QueryDealHistory(ICommQuery* query) = 0;     // 40106
    virtual int QueryBill(ICommQuery* query) = 0;            // 40109
    // The largest amount to open on a trade unit's funds, and summed over the marked units.
    virtual int64_t GetMaxOpenAmountForUnit(const char* code, double price, const char* tradeUnit) = 0;
    virtual int64_t GetMaxOpenAmountAll(const char* code, int unused, double price, const char* tradeUnit) = 0;
    // Makes the auto-push logic when there is none and sets whether pushed rows are merged.
    virtual void SetPushEnabled(int flag) = 0;
};

} // namespace trading

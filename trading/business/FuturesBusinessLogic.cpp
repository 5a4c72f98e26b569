/*
 * Turns futures orders, withdrawals and queries into typed requests and sends them to the counter.
 * Entrust resolves the contract through FindContract and the trading code through
 * FindTradeAccount, each queried on first need, before SendEntrust sends the request. The contract
 * table is kept in m_contracts and shared with later queries, while position and order lists go
 * into the account's core. A synchronous order that succeeds also comes back as a copy through
 * OnEntrustAnswer, where the push logic locates it. StartAutoPush must have run before
 * StopAutoPush or WithdrawAll can do anything.
 */
#include "business/FuturesBusinessLogic.h"

#include "business/FuturesAutoPushLogic.h"
#include "engine/OrderdeskObj.h"
#include "platform/winuser.h"
#include "trading/IStockBiz.h"

#include "engine/TextRules.h"
#include "business/BusinessAnswers.h"
#include "trading/IAccount.h"
#include "trading/ITradeConfigObj.h"
#include "trading/IFuturesRequests.h"
#include "trading/IStockAnswers.h"
#include "trading/ITradeDataCore.h"

#include <cstdio>
#include <cstdlib>

namespace trading {
namespace {

constexpr int kOrderType = 40000;
constexpr int kWithdrawType = 40001;
constexpr int kContractType = 40108;
constexpr int kTradingCodeType = 40110;
constexpr int kHoldType = 40102;
constexpr int kEntrustListType = 40103;

std::string formatted(const char* pattern, const std::string& argument)
{
    char text[256];
    // The pattern must hold exactly one %s. Text beyond 255 bytes is cut, not overrun.
    std::snprintf(text, sizeof text, pattern, argument.c_str());
    return text;
}

} // namespace

CFuturesBusinessLogic::~CFuturesBusinessLogic()
{
    // The push logic was given a pointer to this object, so it is deleted while the members here
    // still exist.
    delete m_push;
    if (m_contracts)
        m_contracts->Release();
}

int CFuturesBusinessLogic::QueryContractInfo(ICommQuery* query)
{
    if (!query)
        return 0;
    // Once a table is held, a query without an answer gets that table and no request is sent. A
    // query that already carries an answer goes on to a fresh load.
    if (m_contracts && !query->GetAnswerList()) {
        m_contracts->AddRef(); // the query's own reference
        query->SetAnswerList(m_contracts);
        return 1;
    }
    IAccountConfig* settings = account() ? account()->GetAccountConfig() : nullptr;
    // With no account or settings the text is empty, which leads to the counter's table.
    const char* local = settings ? settings->GetValue("IsUseLocal") : "";
    if (local && std::string(local) == "1") {
        // The contracts the account's settings list stand for the counter's table.
        if (!m_contracts) {
            auto* made = new CFuturesContractInfoList();
            made->LoadFromTable(settings->GetContractTable());
            // No AddRef here: m_contracts takes over the reference the list was created with, and
            // the query gets its own below.
            m_contracts = made;
        }
        if (query->GetAnswerList() != m_contracts) {
            m_contracts->AddRef();
            query->SetAnswerList(m_contracts);
        }
    } else {
        DoRequestThen(query, kContractType, 1, [&] {
            if (auto* list = dynamic_cast<IFuturesContractInfoList*>(query->GetAnswerList())) {
                // The new reference is taken before the old one is released, so the table survives
                // even when the answer is the very list already held.
                list->AddRef();
                if (m_contracts)
                    m_contracts->Release();
                m_contracts = list;
            }
        });
    }
    if (m_contracts && settings)
        m_contracts->SetCodeMatchType(std::atoi(settings->GetValue("CodeMatchType")));
    return 1; // also when the send failed: the table held stays
}

IFuturesContractInfoItem* CFuturesBusinessLogic::FindContract(const char* code)
{
    // The first lookup loads the table. If that load brings nothing, m_contracts stays null and
    // the next call asks again.
    if (!m_contracts)
        if (auto* query = dynamic_cast<ICommQuery*>(CreateReqByType(kContractType))) {
            QueryContractInfo(query);
            query->DestroySelf(1);
        }
    // The row belongs to the table and no reference is added for the caller, so it should be used
    // before the table can be replaced.
    return m_contracts ? m_contracts->FindByContractCode(code) : nullptr;
}

IDataItem* CFuturesBusinessLogic::FindTradeAccount(const std::string& exchangeType, int hedge)
{
    IStockAccountList* codes = GetStockAccountList();
    if (!codes)
        if (auto* query = dynamic_cast<ICommQuery*>(CreateReqByType(kTradingCodeType))) {
            query->SetParam(0);
            QueryStockAccount(query);
            query->DestroySelf(1);
            // The list is read again after the query, since the pointer fetched before was null;
            // it stays null if the query brought no list.
            codes = GetStockAccountList();
        }
    if (!codes)
        return nullptr;
    for (int index = 0; index < codes->GetCount(); ++index)
        if (IDataItem* row = codes->GetAt(index);
            row && row->GetValue("exchange_type") == exchangeType && row->GetInt("hedge_type", 0) == hedge)
            return row;
    return nullptr;
}

// Builds an order request that the caller must end with DestroySelf. Null means an unknown
// contract, which fills the message, or a request that could not be made, which leaves the message
// unchanged.
IReqFuturesEntrust* CFuturesBusinessLogic::makeOrder(int type, const char* code, int side, int direction,
                                                     double price, int64_t amount, int hedge, const char* entrustProp,
                                                     const char* timeCondition, const char* volumeCondition,
                                                     double triggerPrice, int64_t minimumVolume, std::string& message)
{
    IFuturesContractInfoItem* contract = FindContract(code);
    if (!contract) {
        message = std::string("合约代码不存在：") + (code ? code : "");
        return nullptr;
    }
    IBaseParam* made = CreateReqByType(type);
    auto* request = dynamic_cast<IReqFuturesEntrust*>(made);
    if (!request) {
        // The object exists but is of another type, so it is destroyed here because the caller
        // only sees null.
        if (made)
            made->DestroySelf(1);
        return nullptr;
    }
    // The exchange and code are taken from the table's row instead of the caller's text, so the
    // counter gets the table's spelling.
    request->SetFutuExchType(contract->GetFutuExchType().c_str());
    request->SetContractCode(contract->GetContractCode().c_str());
    request->SetEntrustBs(formatInt32(side).c_str());
    request->SetFuturesDirection(formatInt32(direction).c_str());
    request->SetFutuEntrustPrice(price);
    request->SetEntrustAmount(formatInt64(amount).c_str());
    request->SetHedgeType(formatInt32(hedge).c_str());
    // A null option is not written at all, so the request keeps whatever it was created with.
    if (entrustProp)
        request->SetPtEntrustProp(entrustProp);
    if (timeCondition)
        request->SetTimeCondition(timeCondition);
    if (volumeCondition)
        request->SetVolumeCondition(volumeCondition);
    // A zero, negative or vanishingly small trigger price counts as none given, so an ordinary
    // order carries no trigger field.
    if (triggerPrice > 0.00001)
        request->SetSpringPrice(triggerPrice);
    if (minimumVolume > 0)
        request->SetFexMinVolume(minimumVolume);
    return request;
}

int CFuturesBusinessLogic::Entrust(const char* code, int side, int direction, double price, int64_t amount,
                                   int hedge, std::string& message, const char* entrustProp,
                                   const char* timeCondition, const char* volumeCondition, double triggerPrice,
                                   int64_t minimumVolume)
{
    IReqFuturesEntrust* request = makeOrder(kOrderType, code, side, direction, price, amount, hedge, entrustProp,
                                            timeCondition, volumeCondition, triggerPrice, minimumVolume, message);
    if (!request)
        return 0;
    // The exchange is read back from the request, where makeOrder put the contract's own; the
    // caller never supplies it.
    IDataItem* tradingCode = FindTradeAccount(request->GetValue("futu_exch_type"), hedge);
    if (!tradingCode) {
        request->DestroySelf(1);
        message = "无对应的交易编码！";
        return 0;
    }
    request->SetFuturesAccount(tradingCode->GetValue("stock_account").c_str());
    request->SetValue("entrust_price", formatFixed(price, 6).c_str());
    int result = SendEntrust(request);
    // The message is copied out before the request is destroyed on the next step.
    message = request->GetMessageText();
    request->DestroySelf(1);
    return result;
}

int CFuturesBusinessLogic::SendEntrust(IBaseParam* request)
{
    if (!request)
        return 0;
    // An asynchronous request is its receiver's once sent: it is not looked at afterwards.
    const bool synchronous = request->IsSynchronous();
    int result = DoRequest(request, kOrderType, 0, nullptr);
    // Without an entrust number there is nothing to locate, so such an answer keeps its own
    // message and no copy is handed on.
    if (result && synchronous && !request->GetEntrustNo().empty()) {
        request->SetMessageText(formatted("委托成功，委托编号：%s", request->GetEntrustNo()).c_str());
        // The auto-push logic locates the new order on the UI thread: a copy goes to the
        // hand-off window (1027, kind 2), naming this logic by its handle.
        auto* order = dynamic_cast<IReqFuturesEntrust*>(request);
        // The copy is made only when a push logic and the hand-off window both exist. The original
        // stays with the caller, who may destroy it as soon as this returns.
        IReqFuturesEntrust* copy = m_push && order && COrderdeskObj::instance() ? order->Clone() : nullptr;
        if (copy) {
            copy->SetValue("biz_handle", std::to_string(bizHandle()).c_str());
            // A successful post gives the copy away; after a failed one it still belongs here and
            // must be destroyed.
            if (!COrderdeskObj::instance()->postEntrustAnswer(2, copy))
                copy->DestroySelf(1);
        }
    }
    return result;
}

int CFuturesBusinessLogic::SendWithdraw(IBaseParam* request)
{
    if (!request)
        return 0;
    // Read before the send for the same reason as in SendEntrust: an asynchronous request may be
    // gone afterwards.
    const bool synchronous = request->IsSynchronous();
    int result = DoRequest(request, kWithdrawType, 0, nullptr);
    if (result && synchronous)
        request->SetMessageText(formatted("撤单成功，委托编号：%s", request->GetValue("entrust_no")).c_str());
    return result;
}

// Sends the withdrawal without asking whether the order can still be cancelled; WithdrawAll tests
// that beforehand.
int CFuturesBusinessLogic::WithdrawEntrust(IFuturesEntrustItem* row, std::string& message)
{
    if (!row)
        return 0;
    auto* request = dynamic_cast<IReqFuturesWithDraw*>(CreateReqByType(kWithdrawType));
    if (!request)
        return 0;
    request->SetEntrustNo(row->GetEntrustNo().c_str());
    request->SetFutuExchType(row->GetFutuExchType().c_str());
    std::string unit = row->GetValue("trade_unit");
    // A trade unit on the row is enough by itself. Only without one is the seat looked up from the
    // trading code, which may cost a query, and an empty seat is left unset.
    if (!unit.empty()) {
        request->SetValue("trade_unit", unit.c_str());
    } else if (IDataItem* code = FindTradeAccount(row->GetFutuExchType(), row->GetHedgeType())) {
        if (!code->GetValue("seat_no").empty())
            request->SetSeatNo(code->GetValue("seat_no").c_str());
    }
    if (!row->GetValue("entrust_seat_no").empty())
        request->SetEntrustSeatNo(row->GetValue("entrust_seat_no").c_str());
    int result = SendWithdraw(request);
    message = request->GetMessageText();
    request->DestroySelf(1);
    return result;
}

int64_t CFuturesBusinessLogic::GetMaxOpenAmount(const char* code, double price)
{
    if (!code || !*code)
        return 0;
    IFuturesContractInfoItem* contract = FindContract(code);
    ITradeDataCore* core = account() ? account()->GetTradeDataCore() : nullptr;
    IFundList* funds = core ? core->GetFundList() : nullptr;
    IDataItem* fund = funds ? funds->GetAt(0) : nullptr;
    if (!contract || !fund)
        return 0;
    // The deposit for one hand: a price of 3500, 10 units a hand and a ratio of 0.1 make 3500.
    // With 10000 available that is 2.86, cut down to 2 hands; fees are not counted.
    double lot = price * contract->GetAmountPerHand() * contract->GetOpenBailRatio();
    // The threshold avoids dividing by zero when the price, the amount per hand or the ratio is 0,
    // and the result is then 0 hands.
    return lot > 0.00001 ? static_cast<int64_t>(fund->GetDouble("enable_balance", 0) / lot) : 0;
}

} // namespace trading

namespace trading {

// Runs a list query and stores its answer in the core. Any type other than positions is stored as
// the order list, so this serves only the two callers below.
int CFuturesBusinessLogic::queryIntoCore(ICommQuery* query, int type)
{
    if (!query)
        return 0;
    return DoRequestThen(query, type, 1, [&] {
        ITradeDataCore* core = account() ? account()->GetTradeDataCore() : nullptr;
        IDataList* list = query->GetAnswerList();
        // When no list came, the core keeps the one it has.
        if (core && list) {
            list->AddRef(); // the core's reference
            if (type == kHoldType)
                core->SetFuturesHoldList(list);
            else
                core->SetFuturesEntrustList(list);
        }
    });
}

int CFuturesBusinessLogic::QueryHold(ICommQuery* query)
{
    return queryIntoCore(query, kHoldType);
}

int CFuturesBusinessLogic::QueryEntrust(ICommQuery* query)
{
    return queryIntoCore(query, kEntrustListType);
}

int CFuturesBusinessLogic::StartAutoPush()
{
    if (!account())
        return 0;
    // The object is made once and used again after a StopAutoPush, so its lists and quotes survive
    // a restart.
    if (!m_push)
        m_push = new CFuturesAutoPushLogic(account(), this, dataSourceEngine());
    // The profit of a quote's move needs each contract's amount per hand (the table is asked
    // for when none is held; no contract has the empty code).
    FindContract("");
    std::map<std::string, int> perHand;
    for (int index = 0; m_contracts && index < m_contracts->GetCount(); ++index)
        if (IFuturesContractInfoItem* contract = m_contracts->GetItem(index))
            perHand[contract->GetContractCode()] = contract->GetAmountPerHand();
    // Set before Start, which subscribes the quotes: a quote applied without these amounts would
    // move the price but not the profit. With no contract table the map is empty.
    m_push->SetAmountsPerHand(std::move(perHand));
    return m_push->Start();
}

bool CFuturesBusinessLogic::OnEntrustAnswer(int kind, IBaseParam* request)
{
    if (kind != 2 || !request || !m_push)
        return CBusinessLogic::OnEntrustAnswer(kind, request);
    // Reached with the copy that SendEntrust posted. Other kinds, a null request or a logic
    // without auto-push go to the base class.
    m_push->RequestQuery(40107); // the funds the order took
    m_push->LocateEntrust(request->GetEntrustNo(), request->GetValue("futu_exch_type"), "");
    return false; // the copy is the caller's to destroy
}

int CFuturesBusinessLogic::StopAutoPush()
{
    if (!m_push)
        return 0;
    // Only the subscriptions end. The push logic itself remains until the destructor, so
    // WithdrawAll still finds its orders.
    m_push->Stop();
    return 1;
}

int CFuturesBusinessLogic::WithdrawAll(std::string& message)
{
    if (!m_push)
        return 0;
    // Entrusts returns a reference of its own, so the list stays valid through the loop even if a
    // newer one replaces it; it is released after the loop.
    IFuturesEntrustList* orders = m_push->Entrusts();
    if (!orders) {
        message = "无可撤单！";
        return 0;
    }
    for (int index = 0; index < orders->GetCount(); ++index) {
        IFuturesEntrustItem* row = orders->GetItem(index);
        std::string ignored;
        if (row && row->CanCancel())
            WithdrawEntrust(row, ignored); // each outcome is the counter's; the list shows it
    }
    orders->Release();
    // This reports that the round was made, not that orders were cancelled: it is the same when no
    // row could be cancelled or a withdrawal failed.
    message = "撤单请求已提交！";
    return 1;
}

// Changes an order by withdrawing it and placing a new one. The two steps are passed to
// withdrawThenPlace, and each returns -1 when the request it is given has the wrong type, apart
// from the 0 of a failed send.
int CFuturesBusinessLogic::ModifyEntrust(IWithdrawAndEntrust* item)
{
    auto withdraw = [&](IBaseParam* made) {
        auto* withdrawal = dynamic_cast<IReqFuturesWithDraw*>(made);
        if (!withdrawal)
            return -1;
        withdrawal->SetEntrustNo(item->GetEntrustNo().c_str());
        return SendWithdraw(withdrawal);
    };
    auto place = [&](IBaseParam* made) {
        auto* order = dynamic_cast<IReqFuturesEntrust*>(made);
        if (!order)
            return -1;
        // The account and exchange come from the item, so this path needs no contract or trading
        // code lookup as Entrust does.
        order->SetFuturesAccount(item->GetValue("futures_account").c_str());
        order->SetFutuExchType(item->GetValue("futu_exch_type").c_str());
        order->SetContractCode(item->GetValue("contract_code").c_str());
        // strtod gives 0 for empty or unreadable text, so the item must carry a plain decimal
        // price.
        order->SetFutuEntrustPrice(std::strtod(item->GetEntrustPrice().c_str(), nullptr));
        order->SetEntrustAmount(formatInt64(item->GetEntrustAmount()).c_str());
        order->SetEntrustBs(formatInt32(item->GetEntrustBs()).c_str());
        order->SetHedgeType(item->GetValue("hedge_type").c_str());
        // Passing through a number normalises the text: " 2" becomes "2", and an empty value
        // becomes "0".
        order->SetFuturesDirection(formatInt32(std::atoi(item->GetValue("futures_direction").c_str())).c_str());
        return SendEntrust(order);
    };
    return withdrawThenPlace(item, kWithdrawType, kOrderType, withdraw, place);
}

} // namespace trading

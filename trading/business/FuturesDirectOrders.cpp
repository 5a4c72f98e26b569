// The futures logic's orders of a trade unit, its instructions (direct orders, their audit and
// cancellation) and investment advice, the booked withdrawal of funds, the largest amounts to
// open per trade unit, and the push-handling switch.
#include "business/FuturesAutoPushLogic.h"
#include "business/FuturesBusinessLogic.h"

#include "engine/Interface.h"
#include "engine/OrderdeskObj.h"
#include "engine/TextRules.h"
#include "engine/TradeTexts.h"
#include "trading/IAccount.h"
#include "trading/IFuturesRequests.h"
#include "trading/IStockAnswers.h"
#include "trading/ITradeDataCore.h"
#include "trading/IUiThreadCall.h"

#include <cstdio>

namespace trading {
namespace {

// Orders of a trade unit, direct orders and investment advice share one path: makeOrder builds the
// request, fields of its kind are added, it is sent, and its message is copied out before it is
// destroyed. Requests passed in by a caller are sent but not destroyed here. The open-amount
// methods place nothing; they turn a balance from a copied fund list into whole lots of a
// contract. Start-up runs in a chain: StartOneShotTimer refreshes the trading codes and arms the
// timer, OnTimer posts a StartOnUiThread, and that object starts the auto-push logic.
constexpr int kDirectType = 60070;
constexpr int kAdviceType = 60079;
constexpr int kPreWithdrawalType = 40201;

// The pattern serves as a printf format with one string argument, so it may hold at most one %s
// and no other conversion. A result longer than 511 bytes is cut to fit the buffer.
std::string formatted(const std::string& pattern, const std::string& argument)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), argument.c_str());
    return text;
}

} // namespace

int CFuturesBusinessLogic::EntrustWithTradeUnit(const char* code, int side, int direction, double price,
                                                int64_t amount, int hedge, const char* tradeUnit,
                                                std::string& message, const char* entrustProp,
                                                const char* timeCondition, const char* volumeCondition,
                                                double triggerPrice, int64_t minimumVolume)
{
    // The null direct number leaves direct_no unset on the request.
    return EntrustWithDirectNo(code, side, direction, price, amount, hedge, tradeUnit, nullptr, message, entrustProp,
                               timeCondition, volumeCondition, triggerPrice, minimumVolume);
}

int CFuturesBusinessLogic::EntrustWithDirectNo(const char* code, int side, int direction, double price,
                                               int64_t amount, int hedge, const char* tradeUnit, const char* directNo,
                                               std::string& message, const char* entrustProp,
                                               const char* timeCondition, const char* volumeCondition,
                                               double triggerPrice, int64_t minimumVolume)
{
    IReqFuturesEntrust* request = makeOrder(40000, code, side, direction, price, amount, hedge, entrustProp,
                                            timeCondition, volumeCondition, triggerPrice, minimumVolume, message);
    // On null, makeOrder has already put the reason into message, so there is nothing to send or
    // destroy.
    if (!request)
        return 0;
    // The trade unit's own trading code is the counter's to choose.
    request->SetValue("trade_unit", tradeUnit ? tradeUnit : "");
    // Null means no number at all, while an empty string is still written to the request.
    if (directNo)
        request->SetValue("direct_no", directNo);
    int result = SendEntrust(request);
    // The text belongs to the request, so it must be copied before DestroySelf. This also replaces
    // whatever message held earlier, on success and failure alike.
    message = request->GetMessageText();
    request->DestroySelf(1);
    return result;
}

int CFuturesBusinessLogic::DirectEntrust(const char* code, int side, int direction, double price, int64_t amount,
                                         int hedge, const char* tradeUnit, std::string& message,
                                         const char* entrustProp, const char* timeCondition,
                                         const char* volumeCondition, double triggerPrice, int64_t minimumVolume)
{
    IReqFuturesEntrust* request = makeOrder(kDirectType, code, side, direction, price, amount, hedge, entrustProp,
                                            timeCondition, volumeCondition, triggerPrice, minimumVolume, message);
    if (!request)
        return 0;
    request->SetValue("trade_unit", tradeUnit ? tradeUnit : "");
    // Goes through sendDirect, so the message copied next can be the text that names the
    // instruction's number.
    int result = SendDirectEntrust(request);
    message = request->GetMessageText();
    request->DestroySelf(1);
    return result;
}

int CFuturesBusinessLogic::sendDirect(IBaseParam* request, int type, int text)
{
    if (!request)
        return 0;
    // The number is read when the step runs, not when the request is sent, so the text shows what
    // direct_no holds by then. With an empty number the request keeps the message it has. The step
    // captures by reference and is therefore valid only while this call lasts.
    return DoRequestThen(request, type, 0, [&] {
        if (!request->GetValue("direct_no").empty())
            request->SetMessageText(formatted(tradeTextOf(text), request->GetValue("direct_no")).c_str());
    });
}

int CFuturesBusinessLogic::SubmitInvestAdvice(const char* code, int side, int direction, double price,
                                              int64_t amount, int hedge, const char* tradeUnit, const char* directNo,
                                              std::string& message, const char* entrustProp,
                                              const char* timeCondition, const char* volumeCondition,
                                              double triggerPrice, int64_t minimumVolume)
{
    IReqFuturesEntrust* request = makeOrder(kAdviceType, code, side, direction, price, amount, hedge, entrustProp,
                                            timeCondition, volumeCondition, triggerPrice, minimumVolume, message);
    if (!request)
        return 0;
    request->SetValue("trade_unit", tradeUnit ? tradeUnit : "");
    // The exchange and contract are repeated under a second pair of names, copied from the request
    // itself so that both pairs agree. This has to follow makeOrder, which supplies the source
    // values.
    request->SetValue("exchange_type", request->GetValue("futu_exch_type").c_str());
    request->SetValue("futu_code", request->GetValue("contract_code").c_str());
    // Written after makeOrder, so this value stands whatever entrustProp the caller gave.
    request->SetValue("entrust_prop", "0");
    request->SetValue("direct_type", "2");
    if (directNo)
        request->SetValue("direct_no", directNo);
    int result = DoRequest(request, kAdviceType, 0, nullptr);
    // Formatted before the copy into message below. A zero result leaves the request's own text in
    // place, which then reaches the caller.
    if (result)
        request->SetMessageText(formatted(tradeTextOf(12009), request->GetValue("direct_no")).c_str());
    message = request->GetMessageText();
    request->DestroySelf(1);
    return result;
}

int CFuturesBusinessLogic::SendPreWithdrawal(IBaseParam* request)
{
    if (!request)
        return 0;
    return DoRequestThen(request, kPreWithdrawalType, 0, [&] { request->SetMessageText("预约取款成功"); });
}

IFuturesContractInfoItem* CFuturesBusinessLogic::findContractByUnit(const char* code, const char* tradeUnit)
{
    // FindContract comes first because it asks for the contract table when none is held;
    // m_contracts is tested only after that.
    IFuturesContractInfoItem* ofCode = FindContract(code);
    if (!ofCode || !m_contracts)
        return nullptr;
    bool unitsNamed = false;
    for (int index = 0; index < m_contracts->GetCount(); ++index) {
        IFuturesContractInfoItem* row = m_contracts->GetItem(index);
        if (!row || !equalsIgnoreCase(row->GetContractCode(), ofCode->GetContractCode().c_str()))
            continue;
        // A null unit compares as an empty one, so it matches a row of the code that names no
        // unit.
        if (equalsIgnoreCase(row->GetValue("trade_unit"), tradeUnit ? tradeUnit : ""))
            return row;
        unitsNamed = unitsNamed || !row->GetValue("trade_unit").empty();
    }
    // Tells a wrong unit from a table without units. With rows for U1 and U2, asking for U3 gives
    // null; if the code's rows all have an empty unit, asking for U3 gives the contract of the
    // code.
    return unitsNamed ? nullptr : ofCode;
}

int64_t CFuturesBusinessLogic::GetMaxOpenAmountForUnit(const char* code, double price, const char* tradeUnit)
{
    if (!code || !*code)
        return 0;
    IFuturesContractInfoItem* contract = findContractByUnit(code, tradeUnit);
    if (!contract)
        return 0;
    ITradeDataCore* core = account() ? account()->GetTradeDataCore() : nullptr;
    // A copy: the push logic replaces the fund list on the engine's thread.
    IDataList* funds = core ? core->CopyHeldList(kDataFuturesFund) : nullptr;
    if (!funds)
        return 0;
    // A unit without a fund row has nothing to open with.
    double balance = 0;
    // The first row of the unit decides; later rows of the same unit are not added to it.
    for (int index = 0; index < funds->GetCount(); ++index)
        if (IDataItem* fund = funds->GetAt(index);
            fund && equalsIgnoreCase(fund->GetValue("trade_unit"), tradeUnit ? tradeUnit : "")) {
            balance = fund->GetDouble("enable_balance", 0);
            break;
        }
    funds->Release();
    // The margin of one lot: at price 4000, 300 per hand and a ratio of 0.12 it is 144000, so a
    // balance of 500000 opens 3 lots, the fraction being cut. The test below keeps a zero price,
    // size or ratio from becoming a divisor.
    double lot = price * contract->GetAmountPerHand() * contract->GetOpenBailRatio();
    return lot > 0.00001 ? static_cast<int64_t>(balance / lot) : 0;
}

int64_t CFuturesBusinessLogic::GetMaxOpenAmountAll(const char* code, int, double price, const char* tradeUnit)
{
    // Without a usable price no margin can be worked out, so this returns before any list is read.
    if (price <= 0.00001)
        return 0;
    if (tradeUnit && *tradeUnit)
        return GetMaxOpenAmountForUnit(code, price, tradeUnit);
    int64_t total = 0;
    bool marked = false;
    if (IStockAccountList* units = GetStockAccountList())
        for (int index = 0; index < units->GetCount(); ++index)
            if (IDataItem* unit = units->GetAt(index); unit && unit->GetMark()) {
                marked = true;
                // Each unit is rounded down by itself, since lots cannot be shared between units:
                // two units with funds for 1.6 lots each give 2, not 3.
                total += GetMaxOpenAmountForUnit(code, price, unit->GetValue("trade_unit").c_str());
            }
    // An account without marked trade units opens on its first fund row.
    return marked ? total : GetMaxOpenAmount(code, price);
}

namespace {

// The start of the auto-push logic, run on the UI thread for the logic of a handle (gone
// meanwhile: nothing).
class StartOnUiThread final : public CInterface, public IUiThreadCall {
public:
    // Keeps the handle rather than a pointer, because the logic may be destroyed between the post
    // and the run.
    explicit StartOnUiThread(int64_t handle) : m_handle(handle) {}
    // Only sets the flag; Run still has to be called for the object to release itself.
    void Cancel() override { m_cancelled = true; }
    void Run() override
    {
        if (!m_cancelled)
            if (CBusinessLogic* logic = CBusinessLogic::findByHandle(m_handle)) {
                if (auto* futures = dynamic_cast<CFuturesBusinessLogic*>(logic))
                    futures->StartAutoPush();
                // Gives back the reference that came with the lookup, which kept the logic alive
                // during StartAutoPush.
                logic->Release();
            }
        // A posted call ends its own life here, cancelled or not, so nothing may touch the object
        // after Run.
        Release();
    }

private:
    int64_t m_handle;
    bool m_cancelled = false;
};

} // namespace

int CFuturesBusinessLogic::StartOneShotTimer()
{
    if (auto* query = dynamic_cast<ICommQuery*>(CreateReqByType(40110))) {
        query->SetParam(0);
        if (QueryStockAccount(query))
            if (IStockAccountList* codes = GetStockAccountList()) {
                // Runs from the end because DeleteAt shifts the rows behind it: after row 2 is
                // deleted, the old row 3 sits at index 2 and has already been checked. A forward
                // loop would skip it.
                for (int index = codes->GetCount() - 1; index >= 0; --index) {
                    IDataItem* row = codes->GetAt(index);
                    std::string kind = row ? row->GetValue("asset_prop") : "";
                    if (kind == "0" || kind == "7" || kind == "8")
                        codes->DeleteAt(index);
                }
                // Done after the deletions, so the core receives the list already filtered.
                if (ITradeDataCore* core = account() ? account()->GetTradeDataCore() : nullptr)
                    core->SetStockAccountList(codes); // the core takes a reference of its own
            }
        query->DestroySelf(1);
    }
    // Reached even when the codes could not be queried, so a failed query does not keep the
    // auto-push logic from starting.
    return CBusinessLogic::StartOneShotTimer();
}

void CFuturesBusinessLogic::OnTimer()
{
    // The timer's thread is no place for the logic's requests and lists.
    COrderdeskObj* service = COrderdeskObj::instance();
    auto* call = new StartOnUiThread(bizHandle());
    // A call that was not posted will never run and so cannot release itself; it is released here
    // instead. After a successful post it must not be touched, as Run may already have freed it.
    if (!service || !service->postUiThreadCall(call))
        call->Release();
}

void CFuturesBusinessLogic::SetPushEnabled(int flag)
{
    // Creates the auto-push logic on first use so that the switch can be set before StartAutoPush,
    // but does not start it. With neither a push logic nor an account, the flag is not kept.
    if (!m_push && account())
        m_push = new CFuturesAutoPushLogic(account(), this, dataSourceEngine());
    if (m_push)
        m_push->SetPushEnabled(flag != 0);
}

} // namespace trading

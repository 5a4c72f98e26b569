// The closing orders of the futures logic with their question and outcome boxes: the order
// that closes the opposite position first (OrderWithAutoClose, with the order sounds of the
// account's settings), and the close, reverse and clear-all of held positions at their quotes.
#include "business/FuturesBusinessLogic.h"

#include "business/FuturesAutoPushLogic.h"
#include "trading/IStockAnswers.h"

#include "engine/OrderdeskObj.h"
#include "engine/TradeLog.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "trading/IAccount.h"
#include "trading/ITradeConfigObj.h"
#include "util/PlaySoundAsync.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace trading {
namespace {

// The defaults are what an account without settings gets.
struct OrderSwitches {
    bool confirm = true, showSuccess = true, showFailure = true;
    int successKind = 0, failureKind = 0;
    std::string successFile, failureFile;
};

// Without settings of its own the account asks before it orders and shows every outcome.
OrderSwitches switchesOf(IAccount* account)
{
    OrderSwitches switches;
    IAccountConfig* settings = account ? account->GetAccountConfig() : nullptr;
    if (!settings)
        return switches;
    // An empty value takes the fallback and only "0" switches off, so any other text counts as on.
    auto flag = [&](const char* key, bool fallback) {
        std::string value = settings->GetValue(key);
        return value.empty() ? fallback : value != "0";
    };
    switches.confirm = flag("ConfirmOrder", true);
    switches.showSuccess = flag("ShowSuccess", true);
    switches.showFailure = flag("ShowFailure", true);
    switches.successKind = settings->GetIntValue("ShowSuccessSound");
    switches.failureKind = settings->GetIntValue("ShowFailureSound");
    switches.successFile = settings->GetValue("ShowSuccessSoundFile");
    switches.failureFile = settings->GetValue("ShowFailureSoundFile");
    return switches;
}

// 0 is speculation, 1 is hedging and every other value reads as arbitrage. The line break at the
// end lets several order lines be joined as they are.
std::string hedgeText(int hedge)
{
    return hedge == 0 ? "投机\r\n" : hedge == 1 ? "套保\r\n" : "套利\r\n";
}

// Side 1 reads as a buy and anything else as a sell. The decimals are held between 0 and 9 before
// they serve as the printf precision.
std::string orderText(const char* what, int side, const std::string& code, int64_t amount, double price,
                      int decimals, int hedge)
{
    char amountText[64], priceText[64];
    std::snprintf(amountText, sizeof amountText, " %lld手", static_cast<long long>(amount));
    std::snprintf(priceText, sizeof priceText, " 于价格%.*f,", std::clamp(decimals, 0, 9), price);
    return std::string(what) + (side == 1 ? "买 " : "卖 ") + code + amountText + priceText + hedgeText(hedge);
}

// Null when there is no service object; a message box then opens without an owner.
HWND ownerWindow()
{
    COrderdeskObj* service = COrderdeskObj::instance();
    return service ? service->mainWindow() : nullptr;
}

} // namespace

// Works out how much of the order closes the opposite holding and how much opens, asks once for
// both, then places the close before the open. Returns 0 for an unknown contract, a declined
// question or a failed order. Side 1 buys, so it closes a holding of direction 2, and the other
// way round.
int CFuturesBusinessLogic::OrderWithAutoClose(const char* code, int side, double price, int ticks, int hedge,
                                              int closeMode, int64_t amount)
{
    IFuturesContractInfoItem* contract = FindContract(code);
    if (!contract)
        return 0;
    // The contract's own spelling of the code is used from here on, for the search of the holdings
    // and for the orders.
    std::string contractCode = contract->GetContractCode();
    OrderSwitches switches = switchesOf(account());
    int opposite = side == 1 ? 2 : 1;
    int64_t held = 0;
    bool haveHolding = false;
    if (auto* query = dynamic_cast<ICommQuery*>(CreateReqByType(40102))) {
        if (QueryHold(query))
            if (auto* holds = dynamic_cast<IFuturesHoldList*>(query->GetAnswerList()))
                if (IFuturesHoldItem* row = holds->FindHold(contractCode.c_str(), opposite, hedge)) {
                    // Only plain values leave this block, because the row belongs to the answer
                    // list that DestroySelf takes down with the query.
                    held = row->GetRealAmount();
                    haveHolding = true;
                }
        query->DestroySelf(1);
    }
    // With 3 lots held and an order for 5, mode 0 closes 3, mode 1 closes 3 and mode 2 closes 3
    // and opens 2. For an order of 1, mode 0 still closes all 3, as it ignores the amount. Without
    // an opposite holding the whole amount opens, whatever the mode.
    int64_t close = 0, open = 0;
    if (!haveHolding)
        open = amount;
    else if (closeMode == 0)
        close = held;
    else if (closeMode == 1)
        close = std::min(amount, held);
    else if (closeMode == 2) {
        close = std::min(amount, held);
        open = amount > held ? amount - held : 0;
    }
    double step = contract->GetFutuPriceStep();
    // Ticks move the price towards a quicker fill: at 71180 with a step of 10 and 2 ticks, a buy
    // goes at 71200 and a sell at 71160. Zero or negative ticks leave the price alone.
    double orderPrice = ticks <= 0 ? price : side == 1 ? price + ticks * step : price - ticks * step;
    int decimals = contract->GetPriceDecimals();
    std::string closeText = close > 0 ? orderText("下单：平仓 ", side, contractCode, close, orderPrice, decimals, hedge) : "";
    std::string openText = open > 0 ? orderText("下单：开仓 ", side, contractCode, open, orderPrice, decimals, hedge) : "";
    // A part with no lots has an empty text, so the question lists just the orders that will be
    // placed. Declining returns before any order or sound.
    if (switches.confirm && (close > 0 || open > 0) &&
        MessageBox(ownerWindow(), (closeText + openText).c_str(), "提示", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    std::string shown;
    // Direction 2 closes and 1 opens, both on the same side and at the same price. The outcome
    // text is gathered here rather than shown, so that one box at the end covers both orders.
    auto place = [&](int direction, int64_t lots, const std::string& text) {
        std::string message;
        int placed = Entrust(contractCode.c_str(), side, direction, orderPrice, lots, hedge, message, nullptr,
                             nullptr, nullptr, 0, 0);
        if ((placed && switches.showSuccess) || (!placed && switches.showFailure))
            shown += text + message + "\r\n";
        return placed;
    };
    int result = 1;
    if (close > 0 && !place(2, close, closeText))
        result = 0; // a failed close ends it: nothing is opened
    if (result && open > 0 && !place(1, open, openText))
        result = 0;
    // The sound starts before the box, since the box holds this thread until it is dismissed. One
    // sound stands for the whole operation, and a failure of either order picks the failure sound.
    if (result)
        util::PlaySoundAsync(switches.successKind, switches.successFile.c_str());
    else
        util::PlaySoundAsync(switches.failureKind, switches.failureFile.c_str());
    if (!shown.empty())
        MessageBox(ownerWindow(), shown.c_str(), "提示", MB_OK | MB_ICONINFORMATION);
    return result;
}

} // namespace trading

namespace trading {
namespace {

// Quote words of the closing prices.
constexpr int kCloseLongWord = 16, kCloseShortWord = 15;   // close or reverse one position
constexpr int kClearLongWord = 6, kClearShortWord = 8;     // clear every position at once

// "下单：平仓 卖 cu2602 3手 于价格71180,投机"; without a price to close at, "下单：平仓 卖 cu2602 3手,投机".
std::string positionText(const char* what, bool longRow, const std::string& code, int64_t amount,
                         std::optional<double> price, int decimals, int hedge)
{
    // Stays empty without a price, so the pattern's %s for it prints nothing.
    char at[64] = "";
    if (price)
        std::snprintf(at, sizeof at, " 于价格%.*f", std::clamp(decimals, 0, 9), *price);
    char text[256];
    // The side word is that of the order, not of the position: a long row is left by selling. This
    // also suits the opening half of a reversal, which sells again.
    std::snprintf(text, sizeof text, "%s%s%s %lld手%s,%s\r\n", what, longRow ? "卖 " : "买 ", code.c_str(),
                  static_cast<long long>(amount), at, hedge == 0 ? "投机" : hedge == 1 ? "套保" : "套利");
    return text;
}

// Direction 1 is long; any other value is handled as short by the callers.
bool isLong(IFuturesHoldItem* row)
{
    return row->GetEntrustBs() == 1;
}

// What closing a position needs of its row.
struct HeldPosition {
    // A copy, so it stays good after the list has been unlocked and its rows replaced.
    std::string code;
    int hedge = 0;
    int64_t amount = 0;
    // Decides the side of the closing order, 2 for a long row and 1 for a short one, as well as
    // the quote word for its price.
    bool longRow = false;
};

// The positions with something to close, copied under their list's lock (the quotes change the
// rows on the engine's thread).
std::vector<HeldPosition> heldPositions(CFuturesAutoPushLogic& push)
{
    std::vector<HeldPosition> held;
    IFuturesHoldList* holdings = push.Holdings();
    if (!holdings)
        return held;
    holdings->Lock();
    for (int index = 0; index < holdings->GetCount(); ++index)
        if (IFuturesHoldItem* row = holdings->GetItem(index); row && row->GetRealAmount() > 0)
            held.push_back({row->GetContractCode(), row->GetHedgeType(), row->GetRealAmount(), isLong(row)});
    // The lock is given back before the reference, because releasing it may end the list that owns
    // the lock.
    holdings->Unlock();
    holdings->Release();
    return held;
}

} // namespace

// Starts the push logic on first use. False means that it could not be had or that it has no quote
// for the code, and the callers then place nothing.
bool CFuturesBusinessLogic::quoteOf(const std::string& code, FutuQuoteData& quote)
{
    if (!m_push)
        StartAutoPush();
    return m_push && m_push->QuoteOf(code, quote);
}

// Side is 1 to buy and 2 to sell, direction 1 to open and 2 to close. The reply text comes back in
// message for the caller's box.
int CFuturesBusinessLogic::placeForPosition(const std::string& code, int hedge, int side, int direction,
                                            double price, int64_t amount, std::string& message)
{
    // On the account's trading code of the contract's exchange and the position's hedge type.
    return Entrust(code.c_str(), side, direction, price, amount, hedge, message, nullptr, nullptr, nullptr, 0, 0);
}

// Closes one holding at its current quote, after a question. A null row or a missing quote returns
// 0 without a box; an amount that leaves nothing to close is told to the user. Unlike
// OrderWithAutoClose it does not look at the account's switches, so both the question and the
// outcome are always shown.
int CFuturesBusinessLogic::ClosePosition(IFuturesHoldItem* row, int excludeToday)
{
    FutuQuoteData quote;
    if (!row || !quoteOf(row->GetContractCode(), quote))
        return 0;
    // The row is the list's: a requery while a box is up may free it, so what is needed is
    // read before any box.
    const std::string code = row->GetContractCode();
    const int hedge = row->GetHedgeType();
    // With 5 lots held, 2 of them opened today, excluding today leaves 3 to close; if all 5 are
    // from today nothing is left and the box below says so.
    int64_t amount = row->GetRealAmount() - (excludeToday ? row->GetTodayOpenAmount() : 0);
    if (amount <= 0) {
        MessageBox(ownerWindow(), "当前代码不可平仓，请检查持仓！", "提示", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    bool longRow = isLong(row);
    // Price and question are fixed here, so the order goes out at the price the user agreed to
    // even if the quote moves while the box is open.
    double price = quote.price(longRow ? kCloseLongWord : kCloseShortWord);
    std::string text = positionText("下单：平仓 ", longRow, code, amount, price, quote.info.decimals, hedge);
    if (MessageBox(ownerWindow(), text.c_str(), "提示", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    std::string message;
    int result = placeForPosition(code, hedge, longRow ? 2 : 1, 2, price, amount, message);
    MessageBox(ownerWindow(), (text + message).c_str(), "提示", MB_OK | MB_ICONINFORMATION);
    return result;
}

// Turns a holding into an equal one the other way with two orders on the same side: a long of 3 is
// closed by selling 3, then a short of 3 is opened by selling 3 more. Both use one price and one
// question.
int CFuturesBusinessLogic::ReversePosition(IFuturesHoldItem* row)
{
    FutuQuoteData quote;
    if (!row || !quoteOf(row->GetContractCode(), quote))
        return 0;
    // Read before any box, as for a close.
    const std::string code = row->GetContractCode();
    const int hedge = row->GetHedgeType();
    bool longRow = isLong(row);
    int64_t amount = row->GetRealAmount();
    double price = quote.price(longRow ? kCloseLongWord : kCloseShortWord);
    std::string closeText = positionText("下单：平仓 ", longRow, code, amount, price, quote.info.decimals, hedge);
    std::string openText = positionText("下单：开仓 ", longRow, code, amount, price, quote.info.decimals, hedge);
    if (MessageBox(ownerWindow(), (closeText + openText).c_str(), "提示", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    int side = longRow ? 2 : 1;
    std::string closeMessage, openMessage;
    int closed = placeForPosition(code, hedge, side, 2, price, amount, closeMessage);
    std::string shown = closeText + closeMessage;
    if (closed) { // a refused close opens nothing
        placeForPosition(code, hedge, side, 1, price, amount, openMessage);
        shown += "\r\n" + openText + openMessage;
    }
    MessageBox(ownerWindow(), shown.c_str(), "提示", MB_OK | MB_ICONINFORMATION);
    // The result is that of the close; how the opening went is told in the box by its message.
    return closed;
}

// Closes every holding after a single question, first waiting a limited time for missing quotes.
// Returns 1 only when no position was refused or skipped; in that case no outcome box appears.
int CFuturesBusinessLogic::ClearAllPositions()
{
    if (!m_push)
        StartAutoPush();
    if (!m_push)
        return 0;
    IFuturesHoldList* holdings = m_push->Holdings();
    if (!holdings || holdings->GetCount() == 0) {
        if (holdings)
            holdings->Release();
        MessageBox(ownerWindow(), "无持仓记录！", "提示", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // This list served only to see whether there are positions. It is released before the
    // question, and the positions are read again afterwards.
    holdings->Release();
    if (MessageBox(ownerWindow(), "是否确认要清仓?", "提示", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    // A position opened a moment ago may have no quote yet (its quote is asked for as the new
    // list of positions comes): its price is waited for, messages dispatched meanwhile, as long
    // as a withdrawal waits for its confirmation.
    auto allQuoted = [](void* context) {
        // The push logic comes in through the context pointer because the lambda captures nothing.
        // Positions are copied anew at each check, so one that arrives during the wait is waited
        // for too.
        auto* push = static_cast<CFuturesAutoPushLogic*>(context);
        FutuQuoteData quote;
        for (const HeldPosition& held : heldPositions(*push))
            if (!push->QuoteOf(held.code, quote))
                return false;
        return true;
    };
    if (!allQuoted(m_push)) {
        // The thread is registered before the quotes are asked for, so that an answer coming at
        // once already finds it. The zero after the wait takes the registration back.
        m_push->WakeOnQuotes(GetCurrentThreadId());
        m_push->AskQuotes();
        bool quit = false;
        // The wait may end without all quotes. That needs no branch here, since the loop below
        // looks each quote up again and reports the position that has none.
        pumpUntil(static_cast<int64_t>(GetTickCount64()) + confirmWaitMs(), allQuoted, m_push, quit);
        m_push->WakeOnQuotes(0);
    }
    std::string refusals;
    // Runs over copies, so the list is not locked while orders are placed. A refusal is noted and
    // the loop goes on to the next position.
    for (const HeldPosition& held : heldPositions(*m_push)) {
        FutuQuoteData quote;
        if (!m_push->QuoteOf(held.code, quote)) {
            refusals += positionText("下单：平仓 ", held.longRow, held.code, held.amount, std::nullopt, 0, held.hedge) +
                        "无行情，未委托\r\n";
            continue;
        }
        double price = quote.price(held.longRow ? kClearLongWord : kClearShortWord);
        std::string message;
        // A failure with an empty message gets a fixed text saying that the counter did not
        // answer, so each refused line carries a reason.
        if (!placeForPosition(held.code, held.hedge, held.longRow ? 2 : 1, 2, price, held.amount, message))
            refusals += positionText("下单：平仓 ", held.longRow, held.code, held.amount, price, quote.info.decimals,
                                     held.hedge) +
                        (message.empty() ? std::string("柜台未应答") : message) + "\r\n";
    }
    if (!refusals.empty())
        MessageBox(ownerWindow(), refusals.c_str(), "提示", MB_OK | MB_ICONINFORMATION);
    return refusals.empty() ? 1 : 0;
}

// Side is the direction of the holding, not of the closing order: pass 1 for what a long position
// can close. Without a running push logic the answer is 0, and none is started here.
int64_t CFuturesBusinessLogic::GetMaxCloseAmount(const char* code, int side, int hedge, const char* tradeUnit,
                                                 int excludeToday)
{
    IFuturesHoldList* holdings = m_push ? m_push->Holdings() : nullptr;
    if (!holdings || !code)
        return 0;
    // What one trade unit can close; a null unit takes the first matching row of any unit. Of 5
    // lots with 2 from today, 3 remain when today is excluded, and a negative difference becomes
    // 0.
    auto closable = [&](const char* unit) -> int64_t {
        IFuturesHoldItem* row = holdings->FindHoldByUnit(code, side, hedge, unit);
        if (!row)
            return 0;
        int64_t amount = row->GetRealAmount();
        if (excludeToday) {
            if (amount <= 0)
                return 0;
            amount -= row->GetTodayOpenAmount();
        }
        return std::max<int64_t>(amount, 0);
    };
    int64_t result = 0;
    bool marked = false;
    // A named unit is answered alone. Otherwise the marked units are added up: 3 in one and 2 in
    // another give 5.
    if (tradeUnit && *tradeUnit) {
        result = closable(tradeUnit);
    } else if (IStockAccountList* units = GetStockAccountList()) {
        for (int index = 0; index < units->GetCount(); ++index)
            if (IDataItem* unit = units->GetAt(index); unit && unit->GetMark()) {
                // Set even if the unit holds nothing, so an account with marked units but no
                // holding in them gets 0 and not the amount of some other unit.
                marked = true;
                result += closable(unit->GetValue("trade_unit").c_str());
            }
    }
    // An account without marked trade units closes its positions of any unit.
    if ((!tradeUnit || !*tradeUnit) && !marked)
        result = closable(nullptr);
    // Comes last, as closable reads rows that belong to this list.
    holdings->Release();
    return result;
}

} // namespace trading

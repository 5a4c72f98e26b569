// Futures positions against the counter peer and its quote server: closing, reversing and
// clearing at the quoted prices after their questions, withdrawing every open order, the
// withdraw-and-place-again wait, the largest amount to close, and the quotes that keep the
// positions' prices and profit current.
#include "ConfirmingOwner.h"
#include "FuturesFixture.h"
#include "ServerLoginPeer.h"
#include "business/FuturesAutoPushLogic.h"
#include "business/FuturesBusinessLogic.h"
#include "engine/BaseParam.h"
#include "engine/QuoteAnswers.h"
#include "platform/winmessages.h"
#include "trading/IFuturesRequests.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeDataCore.h"

#include <cstring>

namespace trading {
namespace {

// The positions of the counter (copper long 3, one of them opened today; soybean meal short 2)
// queried into the account's core, with the quote server quoting the contracts.
class FuturesPositionsTest : public AutoCloseTest {
protected:
    void SetUp() override
    {
        quotes.setQuoteSource([this] { return counter.quotedContracts(); });
        quotes.install(quotePeer);
        ASSERT_TRUE(quotePeer.start().success);
        quotePort = quotePeer.port();
        AutoCloseTest::SetUp();
        ASSERT_NE(channels->openQuoteConnection(), 0);
        // The quote server's table of securities arrives on the engine's thread; a contract the
        // engine does not know yet is not subscribed.
        for (const char* code : {"cu2602", "m2605"}) {
            TickwellCode found;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!engine.LookupCode(code, static_cast<int>(std::strlen(code)), 0x4000, &found) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        prepare();
        logic = dynamic_cast<CFuturesBusinessLogic*>(futures);
        ASSERT_EQ(futures->StartAutoPush(), 1);
        ASSERT_NE(logic->autoPushLogic(), nullptr);
        queryPositions();
        // The quotes come on the engine's thread.
        FutuQuoteData quote;
        for (const char* code : {"CU2602", "m2605"}) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!logic->autoPushLogic()->QuoteOf(code, quote) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(logic->autoPushLogic()->QuoteOf(code, quote)) << code;
        }
    }
    // Changes the counter's positions before they are queried.
    virtual void prepare() {}
    void queryPositions()
    {
        auto* query = dynamic_cast<ICommQuery*>(futures->CreateReqByType(40102));
        ASSERT_EQ(futures->QueryHold(query), 1);
        query->DestroySelf(1);
    }
    IFuturesHoldItem* position(const char* code, int side)
    {
        IFuturesHoldList* holdings = logic->autoPushLogic()->Holdings();
        if (!holdings)
            return nullptr;
        IFuturesHoldItem* row = holdings->FindHold(code, side, 0);
        holdings->Release(); // the core keeps the list
        return row;
    }
    void setCounterAmount(const char* code, long amount)
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        for (auto& held : counter.futures().positions)
            if (held.code == code)
                held.amount = amount;
    }

    counterpeer::ServerLoginPeer quotes;
    peerkit::TcpPeer quotePeer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
    CFuturesBusinessLogic* logic = nullptr;
};

TEST_F(FuturesPositionsTest, APositionIsClosedAtItsQuoteAfterTheQuestion)
{
    struct Case {
        const char* name;
        const char* code;
        int side, excludeToday, answer, result;
        const char* question; // "" when none is asked
        const char* order;    // the counter's new order, "" for none
    };
    const Case cases[] = {
        {"long, today's open left", "cu2602", 1, 1, IDOK, 1, "下单：平仓 卖 cu2602 2手 于价格71190,投机\r\n",
         "cu2602 22 2"},
        {"cancelled", "cu2602", 1, 0, IDCANCEL, 0, "下单：平仓 卖 cu2602 3手 于价格71190,投机\r\n", ""},
        {"short, one step above the last", "m2605", 2, 0, IDOK, 1, "下单：平仓 买 m2605 2手 于价格3081,投机\r\n",
         "m2605 12 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        informations.clear();
        size_t before = counterOrders().size();
        answer = c.answer;
        if (c.excludeToday)
            goldens = {"futures_close_box"};
        EXPECT_EQ(futures->ClosePosition(position(c.code, c.side), c.excludeToday), c.result);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], c.question);
        std::vector<std::string> placed = counterOrders();
        if (*c.order) {
            ASSERT_EQ(placed.size(), before + 1);
            EXPECT_EQ(placed.back(), c.order);
            ASSERT_EQ(informations.size(), 1u);
            EXPECT_EQ(informations[0], std::string(c.question) + "委托成功，委托编号：" +
                                           counter.futures().orders.back().entrustNo);
        } else {
            EXPECT_EQ(placed.size(), before) << "nothing is sent on Cancel";
            EXPECT_TRUE(informations.empty());
        }
    }
}

class OpenedTodayTest : public FuturesPositionsTest {
    void prepare() override
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        counter.futures().positions[0].todayOpen = counter.futures().positions[0].amount;
    }
};

// A position the counter opened at the contract's last price has gained nothing yet; a short
// one opened above it has (the counter's rows carry the profit and the last price the quotes
// go on from, not the previous settlement).
class OpenedAtTheLastPriceTest : public FuturesPositionsTest {
    void prepare() override
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        for (auto& held : counter.futures().positions)
            if (held.code == "cu2602")
                held.averagePrice = 71200; // the quote server's price of copper
    }
};

TEST_F(OpenedAtTheLastPriceTest, APositionShowsTheProfitSinceItsOpeningPrice)
{
    IFuturesHoldItem* copper = position("cu2602", 1);
    ASSERT_NE(copper, nullptr);
    EXPECT_DOUBLE_EQ(copper->GetFutuLastPrice(), 71200);
    EXPECT_DOUBLE_EQ(copper->GetHoldProfit(), 0);
    EXPECT_DOUBLE_EQ(copper->GetHoldProfitFloat(), 0);
    IFuturesHoldItem* meal = position("m2605", 2);
    ASSERT_NE(meal, nullptr);
    EXPECT_DOUBLE_EQ(meal->GetHoldProfit(), 400) << "short 2 lots of 10 at 3100, the last 3080";
}

TEST_F(OpenedTodayTest, APositionOpenedTodayCannotBeClosedLeavingTodaysOpens)
{
    goldens = {"futures_cannot_close_box"};
    EXPECT_EQ(futures->ClosePosition(position("cu2602", 1), 1), 0);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(informations, std::vector<std::string>{"当前代码不可平仓，请检查持仓！"});
    EXPECT_TRUE(counterOrders().empty());
    EXPECT_EQ(futures->GetMaxCloseAmount("cu2602", 1, 0, "", 1), 0);
}

TEST_F(FuturesPositionsTest, AReversalOpensOnlyAfterAnAcceptedClose)
{
    goldens = {"futures_reverse_box"};
    EXPECT_EQ(futures->ReversePosition(position("m2605", 2)), 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "下单：平仓 买 m2605 2手 于价格3081,投机\r\n下单：开仓 买 m2605 2手 于价格3081,投机\r\n");
    EXPECT_EQ(counterOrders(), (std::vector<std::string>{"m2605 12 2", "m2605 11 2"}));

    setCounterAmount("cu2602", 0); // the counter no longer holds what the list shows
    informations.clear();
    EXPECT_EQ(futures->ReversePosition(position("cu2602", 1)), 0);
    EXPECT_EQ(counterOrders().size(), 2u) << "a refused close opens nothing";
    ASSERT_EQ(informations.size(), 1u);
    EXPECT_EQ(informations[0], "下单：平仓 卖 cu2602 3手 于价格71190,投机\r\n可平仓数量不足");
}

TEST_F(FuturesPositionsTest, ClearingAllAsksOnceAndListsEachRefusal)
{
    answer = IDCANCEL;
    goldens = {"futures_clear_all_box"};
    EXPECT_EQ(futures->ClearAllPositions(), 0);
    EXPECT_EQ(questions, std::vector<std::string>{"是否确认要清仓?"});
    EXPECT_TRUE(counterOrders().empty());

    answer = IDOK;
    setCounterAmount("cu2602", 1);
    EXPECT_EQ(futures->ClearAllPositions(), 0) << "one of the two closes was refused";
    // Long copper at two steps below the last, short meal at two steps above.
    EXPECT_EQ(counterOrders(), std::vector<std::string>{"m2605 12 2"});
    ASSERT_EQ(informations.size(), 1u);
    EXPECT_EQ(informations[0], "下单：平仓 卖 cu2602 3手 于价格71180,投机\r\n可平仓数量不足\r\n");
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        EXPECT_EQ(counter.futures().orders.back().price, "3082.0000");
    }

    setCounterAmount("cu2602", 3);
    informations.clear();
    EXPECT_EQ(futures->ClearAllPositions(), 1) << "every close accepted";
    EXPECT_TRUE(informations.empty()) << "accepted orders are not shown";
}

// A position opened a moment ago may have no quote yet: 清仓 asks for it again and waits for
// it (as long as a withdrawal waits for its confirmation) before placing its close; a position
// still without a price is listed as not placed, and the clear is not reported as done.
TEST_F(FuturesPositionsTest, ClearingWaitsForTheQuoteOfAPositionJustOpened)
{
    struct WaitRestored {
        ~WaitRestored() { CBusinessLogic::setConfirmWaitMs(10000); }
    } restored;
    CFuturesAutoPushLogic* push = logic->autoPushLogic();
    // The counter opened IF2601; the new list of positions comes while the quote server drops
    // every request, so the subscription that comes with the list is never answered.
    counterpeer::ServerLoginFaults silent;
    silent.drop = true;
    quotes.setFaults(silent);
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        counter.futures().positions.push_back({"IF2601", "F4", 1, 1, 1, 3500.0});
    }
    const size_t asked = quotes.requests(kQuoteSnapshotType);
    queryPositions();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (quotes.requests(kQuoteSnapshotType) == asked && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(quotes.requests(kQuoteSnapshotType), asked) << "the new positions' quotes were not asked for";
    ASSERT_NE(position("IF2601", 1), nullptr);
    FutuQuoteData quote;
    ASSERT_FALSE(push->QuoteOf("IF2601", quote));

    CBusinessLogic::setConfirmWaitMs(200);
    EXPECT_EQ(futures->ClearAllPositions(), 0) << "a position was left without a price";
    EXPECT_EQ(counterOrders(), (std::vector<std::string>{"cu2602 22 3", "m2605 12 2"}));
    EXPECT_EQ(informations, std::vector<std::string>{"下单：平仓 卖 IF2601 1手,投机\r\n无行情，未委托\r\n"});
    EXPECT_GT(quotes.requests(kQuoteSnapshotType), asked + 1) << "the clear asks for the quotes again";

    // The server answers again: the quote the clear asks for comes during its wait.
    quotes.setFaults({});
    CBusinessLogic::setConfirmWaitMs(10000);
    informations.clear();
    EXPECT_EQ(futures->ClearAllPositions(), 1);
    EXPECT_TRUE(informations.empty());
    EXPECT_EQ(counterOrders(), (std::vector<std::string>{"cu2602 22 3", "m2605 12 2", "cu2602 22 3", "m2605 12 2",
                                                         "IF2601 22 1"}));
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        EXPECT_EQ(counter.futures().orders.back().price, "3499.6000") << "two steps below the last";
    }
}

class NoPositionsTest : public AutoCloseTest {};

TEST_F(NoPositionsTest, ClearingWithoutPositionsSaysSoAndWithdrawingAllNeedsAList)
{
    std::string message = "untouched";
    EXPECT_EQ(futures->WithdrawAll(message), 0) << "no auto-push logic yet";
    EXPECT_EQ(message, "untouched");
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        counter.futures().positions.clear();
    }
    counterpeer::CounterFaults slow;
    slow.delayMs = 300; // the lists the auto-push logic asks for come later
    counter.setFaults(slow);
    ASSERT_EQ(futures->StartAutoPush(), 1);
    EXPECT_EQ(futures->WithdrawAll(message), 0);
    EXPECT_EQ(message, "无可撤单！");
    counter.setFaults({});
    CFuturesAutoPushLogic* push = dynamic_cast<CFuturesBusinessLogic*>(futures)->autoPushLogic();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    IFuturesHoldList* holdings = nullptr;
    while (!(holdings = push->Holdings()) && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(holdings, nullptr) << "the counter's empty position list";
    EXPECT_EQ(holdings->GetCount(), 0);
    holdings->Release();
    goldens = {"futures_no_position_box"};
    EXPECT_EQ(futures->ClearAllPositions(), 0);
    EXPECT_EQ(informations, std::vector<std::string>{"无持仓记录！"});
    EXPECT_TRUE(questions.empty());
}

TEST_F(FuturesPositionsTest, WithdrawingAllCancelsTheOpenOrdersOnly)
{
    std::string message;
    ASSERT_EQ(futures->Entrust("IF2601", 1, 1, 3500, 1, 0, message, nullptr, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(futures->Entrust("IF2601", 2, 1, 3510, 1, 0, message, nullptr, nullptr, nullptr, 0, 0), 1);
    {
        std::lock_guard<std::mutex> guard(counter.futures().lock);
        counter.futures().orders[0].status = 8; // filled
    }
    auto* query = dynamic_cast<ICommQuery*>(futures->CreateReqByType(40103));
    ASSERT_EQ(futures->QueryEntrust(query), 1);
    query->DestroySelf(1);
    size_t withdrawals = seen(1005);
    EXPECT_EQ(futures->WithdrawAll(message), 1);
    EXPECT_EQ(message, "撤单请求已提交！");
    EXPECT_EQ(seen(1005), withdrawals + 1) << "the filled order is not withdrawn";
    std::lock_guard<std::mutex> guard(counter.futures().lock);
    EXPECT_EQ(counter.futures().orders[1].status, 6);
}

// The caller-owned order to withdraw and place again, with futures keys.
class ModifiedOrder final : public CReqParam, public virtual IWithdrawAndEntrust {
public:
    std::string GetExchangeType() override { return ""; }
    std::string GetStockAccount() override { return ""; }
    std::string GetStockCode() override { return ""; }
    int GetEntrustBs() override { return 1; }
    std::string GetEntrustProp() override { return ""; }
    int GetEntrustAmount() override { return 2; }
    std::string GetEntrustPrice() override { return "3498.2"; }
    int GetDelayMs() override { return 0; }
};

TEST_F(FuturesBusinessLogicTest, AModifiedOrderIsPlacedOnlyOnceItsWithdrawalIsConfirmed)
{
    ConfirmingOwner owner;
    struct Case {
        const char* name;
        bool confirm;
        int result;
    };
    for (const Case& c : {Case{"confirmed", true, 1}, Case{"never confirmed", false, 0}}) {
        SCOPED_TRACE(c.name);
        std::string message;
        ASSERT_EQ(futures->Entrust("IF2601", 1, 1, 3500, 1, 0, message, nullptr, nullptr, nullptr, 0, 0), 1);
        std::string number;
        {
            std::lock_guard<std::mutex> guard(counter.futures().lock);
            number = counter.futures().orders.back().entrustNo;
        }
        ModifiedOrder item;
        item.SetEntrustNo(number.c_str());
        for (auto [key, value] : {std::pair{"futures_account", "0112345678"}, std::pair{"futu_exch_type", "F4"},
                                  std::pair{"contract_code", "IF2601"}, std::pair{"hedge_type", "0"},
                                  std::pair{"futures_direction", "1"}})
            item.SetValue(key, value);
        CBusinessLogic::setConfirmWaitMs(c.confirm ? 10000 : 300);
        if (c.confirm)
            owner.confirmLater(&item);
        size_t orders = seen(1004);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(futures->ModifyEntrust(&item), c.result) << item.GetMessageText();
        EXPECT_EQ(seen(1004), orders + c.result) << "nothing is placed unconfirmed";
        if (!c.confirm)
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "the whole wait";
        else
            EXPECT_EQ(lastSeen(1004).at("futu_entrust_price"), "3498.2000");
        EXPECT_EQ(dynamic_cast<CFuturesBusinessLogic*>(futures)->FindWithdrawAndEntrust(number.c_str()), nullptr);
    }
    CBusinessLogic::setConfirmWaitMs(10000);
}

// A quote answer of one contract: the 96-byte record's words 3 (last) and 10 (settlement).
std::vector<uint8_t> contractQuote(uint16_t type, uint32_t count, const char* code, int32_t last, int32_t settlement)
{
    std::vector<uint8_t> bytes(20 + count * (36 + 96), 0);
    std::memcpy(bytes.data(), &type, 2);
    std::memcpy(bytes.data() + 16, &count, type == kQuoteSnapshotType ? 2 : 4);
    for (uint32_t entry = 0; entry < count; ++entry) {
        uint8_t* at = bytes.data() + 20 + entry * (36 + 96);
        uint16_t market = 0x4301;
        std::memcpy(at + 4, &market, 2);
        std::memcpy(at + 6, code, std::min<size_t>(6, std::strlen(code)));
        std::memcpy(at + 36 + 4 * 3, &last, 4);
        std::memcpy(at + 36 + 4 * 10, &settlement, 4);
    }
    return bytes;
}

TEST_F(FuturesPositionsTest, QuotesMoveTheLastPriceAndTheProfitOfEachPosition)
{
    CFuturesAutoPushLogic* push = logic->autoPushLogic();
    IFuturesHoldItem* meal = position("m2605", 2);
    ASSERT_NE(meal, nullptr);
    EXPECT_DOUBLE_EQ(meal->GetFutuLastPrice(), 3080) << "the quote server's price reached the position";
    std::vector<uint8_t> first = contractQuote(kQuoteSnapshotType, 1, "m2605", 101000, 100000);
    ASSERT_EQ(push->OnQuoteAnswer(first.data(), static_cast<int>(first.size())), 1);
    double profit = meal->GetHoldProfit();
    std::vector<uint8_t> fall = contractQuote(kQuotePushType, 1, "m2605", 100000, 100000);
    ASSERT_EQ(push->OnQuoteAnswer(fall.data(), static_cast<int>(fall.size())), 1);
    EXPECT_DOUBLE_EQ(meal->GetFutuLastPrice(), 100);
    EXPECT_DOUBLE_EQ(meal->GetFutuPrejisuanPrice(), 100);
    // Short 2 lots of 10: a fall of 1 gains 20.
    EXPECT_DOUBLE_EQ(meal->GetHoldProfit() - profit, 20);

    // Answers that carry no quote of the contract leave it alone. (The quote server's own
    // answers may still arrive on the engine's thread meanwhile: the check is that the bad
    // answer's price did not reach the position.)
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int result;
        double price;
    };
    std::vector<uint8_t> cut = contractQuote(kQuoteSnapshotType, 1, "m2605", 90000, 100000);
    cut.resize(cut.size() - 1);
    std::vector<uint8_t> other = contractQuote(kQuoteSnapshotType, 1, "m2605", 90000, 100000);
    other[0] = 0x11;
    const Case cases[] = {
        {"527 with count 0", contractQuote(kQuoteSnapshotType, 0, "m2605", 0, 0), 1, 0},
        {"another packet type", other, 1, 90},
        {"a cut answer", cut, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(push->OnQuoteAnswer(c.bytes.data(), static_cast<int>(c.bytes.size())), c.result);
        EXPECT_NE(meal->GetFutuLastPrice(), c.price) << "the answer reached the position";
    }
}

TEST_F(FuturesPositionsTest, ANewQuoteConnectionHasThePositionsSubscribedAgain)
{
    CFuturesAutoPushLogic* push = logic->autoPushLogic();
    // The counts before: the start's own push request reaches the peer after the snapshots'
    // answers the set-up waits for, so it is waited for first.
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (quotes.requests(kQuotePushType) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const size_t snapshots = quotes.requests(kQuoteSnapshotType);
    const size_t pushes = quotes.requests(kQuotePushType);
    ASSERT_GT(pushes, 0u) << "the start subscribed no pushes";
    TickwellStatus status;
    status.state = TickwellStatus::SecuritiesTaken;
    EXPECT_EQ(push->IsAlive(&status), 1);
    EXPECT_EQ(push->IsAlive(nullptr), 1);
    status.state = TickwellStatus::QuoteConnected;
    EXPECT_EQ(push->IsAlive(&status), 1);
    // One connection keeps the order: once the renewal's push request is there, anything the
    // other two had sent would be there too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (quotes.requests(kQuotePushType) == pushes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(quotes.requests(kQuoteSnapshotType), snapshots + 1) << "state 1 only: the snapshot once";
    EXPECT_EQ(quotes.requests(kQuotePushType), pushes + 1) << "and the pushes";
}

TEST_F(FuturesPositionsTest, TheLargestAmountToCloseLeavesTodaysOpensWhenAsked)
{
    struct Case {
        const char* code;
        int side, excludeToday;
        int64_t amount;
    };
    for (const Case& c : {Case{"cu2602", 1, 0, 3}, Case{"cu2602", 1, 1, 2}, Case{"CU2602", 2, 0, 0},
                          Case{"m2605", 2, 1, 2}, Case{"IF2601", 1, 0, 0}}) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.side) + std::to_string(c.excludeToday));
        EXPECT_EQ(futures->GetMaxCloseAmount(c.code, c.side, 0, "", c.excludeToday), c.amount);
    }
}

} // namespace
} // namespace trading

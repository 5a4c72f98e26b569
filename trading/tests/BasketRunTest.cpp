// A basket run priced and sized by quotes through the data source engine: every price type
// and both offset units, limits, fallbacks, money and piece sizing with holdings, the
// subscription, and which notices the run sends.
#include "CMxDSEngine.h"
#include "engine/LittleEndian.h"
#include "programmes/BasketRun.h"
#include "RowQuoteAnswer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace trading {
namespace {

struct Holdings : IBasketHoldings {
    int64_t HoldAmounts(const char* code, int, const char*, int64_t* enableAmount) override
    {
        auto found = held.find(code);
        if (found == held.end())
            return 0;
        if (enableAmount)
            *enableAmount = found->second.second;
        return found->second.first;
    }
    std::map<std::string, std::pair<int64_t, int64_t>> held; // current, sellable
};

// Keeps a copy of the bytes of each quote request, so the tests can count the requests and read
// their fields. Answering 1 tells the engine that the request was sent.
struct Transport : ITickwellTransport {
    int SendTrading(int, const uint8_t*, int, int) override { return 0; }
    int SendQuoteRequest(const uint8_t* bytes, int length) override
    {
        requests.emplace_back(bytes, bytes + length);
        return 1;
    }
    std::vector<std::vector<uint8_t>> requests;
};

struct Notices : INotifyCallback {
    int OnNotify(int, LPARAM value) override
    {
        // The notice arrives as a pointer inside the LPARAM. Only its code is kept, so nothing
        // refers to the notice after the call.
        codes.push_back(reinterpret_cast<BasketNotice*>(value)->code);
        return 0;
    }
    std::vector<int> codes;
};

class BasketRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.setTransport(&transport);
        // Prices are whole numbers in thousandths, so this stock closed at 10.00 with limits of
        // 11.00 and 9.00. The other two have no close and no limits, which leaves them without any
        // price until a quote arrives.
        addStock("600000", 10000, 11000, 9000);
        addStock("600001", 0, 0, 0);
        addStock("600002", 0, 0, 0);
        run = std::make_unique<CBasketTradeEntrustData>("100001", &holdings, &engine);
        run->AttachServices();
        // A negative number marks the run as a preview, whose amounts are still recalculated.
        run->SetTradeID(-1);
        run->GetProcessItem()->SetBasketID(5);
        run->GetProcessItem()->SetTradeUnit("A000001");
        run->GetProcessItem()->SetEntrustPiece(2);
        run->Listeners().AddCallback(&notices, 12);
        // Adding the callback is not enough: the run subscribes according to the count refreshed
        // here.
        run->RefreshListenerCount();
    }
    void TearDown() override
    {
        // The run goes first because it uses the engine and the holdings. The transport is then
        // taken off the engine, since it is declared after the engine and destroyed before it.
        run.reset();
        engine.setTransport(nullptr);
    }
    void addStock(const char* code, int32_t close, int32_t up, int32_t down)
    {
        TickwellSecurity security;
        security.code.marketType = kShanghai;
        // Copies exactly six characters, so the code must have at least that many.
        std::memcpy(security.code.code, code, 6);
        security.priceDivisor = 1000;
        security.priceDecimals = 2;
        security.previousClose = close;
        security.limitUp = up;
        security.limitDown = down;
        engine.addSecurity(security);
    }
    void addRow(const char* code, int64_t perPiece, int direction, double absRatio = 0)
    {
        CBasketDetailList details;
        IBasketDetailItem* detail = details.NewItem();
        detail->SetBasketID(5);
        detail->SetBasketDetailID(details.GetCount() + 1);
        detail->SetStockCode(code);
        detail->SetExchangeType(kShanghai);
        detail->SetEntrustAmount(perPiece);
        detail->SetEntrustBS(direction);
        detail->SetAbsRatio(absRatio);
        details.Add(detail);
        // The detail list lives only until this function returns. The run has to take over what it
        // needs during the call.
        run->AddPreviewRows(&details);
    }
    IBasketProcessDetailItem* row(int index) { return run->GetDetailList()->GetAt(index); }

    tickwell::CMxDSEngine engine;
    Transport transport;
    Holdings holdings;
    Notices notices;
    std::unique_ptr<CBasketTradeEntrustData> run;
};

TEST_F(BasketRunTest, PricesByEveryPriceTypeAndOffsetUnit)
{
    addRow("600000", 100, 1);
    // Last 10.50, bids 10.49 .. 10.45, asks 10.51 .. 10.55; price unit 1000, two decimals
    // (tick 10), limits 11.00 and 9.00.
    const auto answer = answerOf(kBasketSnapshotRequest, "600000", 10500, 10490, 10510);
    struct Case {
        int priceType, offsetUnit;
        double offset;
        int direction;
        double price;
    };
    // Type 0 buys at the fifth ask and type 10 at the fifth bid, while 12 takes the order's own
    // side and 13 the opposite one. Type 11 goes to the price limit and ignores the offset, and
    // the unknown type 99 uses the last price. Unit 6 counts whole ticks, so 2.7 becomes 2 and
    // 10.50 becomes 10.52 for a buy. Unit 0 is a percentage: 1% gives 10.605 or 10.395, cut to
    // 10.60 and 10.39, and 20% is held at the limits.
    const Case cases[] = {
        {0, 6, 0, 1, 10.55},  {4, 6, 0, 1, 10.51},  {5, 6, 0, 1, 10.50},  {6, 6, 0, 1, 10.49},
        {10, 6, 0, 1, 10.45}, {12, 6, 0, 1, 10.49}, {12, 6, 0, 2, 10.51}, {13, 6, 0, 1, 10.51},
        {13, 6, 0, 2, 10.49}, {11, 6, 3, 1, 11.00}, {11, 6, 3, 2, 9.00},  {5, 6, 2.7, 1, 10.52},
        {5, 6, 2.7, 2, 10.48}, {5, 0, 1.0, 1, 10.60}, {5, 0, 1.0, 2, 10.39}, {5, 0, 20, 1, 11.00},
        {5, 0, 20, 2, 9.00},  {99, 6, 0, 1, 10.50},
    };
    for (const Case& c : cases) {
        run->GetProcessItem()->SetPriceType(c.priceType);
        run->GetProcessItem()->SetPricePYUnit(c.offsetUnit);
        run->GetProcessItem()->SetPricePY(c.offset);
        run->GetProcessItem()->SetEntrustBS(c.direction);
        ASSERT_EQ(run->ApplyAnswer(answer.data(), answer.size()), 1);
        EXPECT_NEAR(row(0)->GetEntrustPrice(), c.price, 1e-9)
            << "type " << c.priceType << " unit " << c.offsetUnit << " offset " << c.offset << " side " << c.direction;
    }
    // The rate is measured from the previous close: (10.50 - 10.00) / 10.00 = 5%.
    EXPECT_EQ(row(0)->GetRiseDownRate(), "5.00%");
    EXPECT_EQ(row(0)->GetStockStatus(), 0);
    // No quote prices: the previous close; suspended by the state value.
    const auto empty = answerOf(kBasketPushRequest, "600000", 0, 0, 0, 1);
    run->GetProcessItem()->SetPriceType(4);
    run->GetProcessItem()->SetPricePY(0);
    ASSERT_EQ(run->ApplyAnswer(empty.data(), empty.size()), 1);
    EXPECT_NEAR(row(0)->GetEntrustPrice(), 10.00, 1e-9);
    EXPECT_EQ(row(0)->GetStockStatus(), 3);
    const auto limitUp = answerOf(kBasketPushRequest, "600000", 11000, 0, 0);
    ASSERT_EQ(run->ApplyAnswer(limitUp.data(), limitUp.size()), 1);
    EXPECT_EQ(row(0)->GetStockStatus(), 1);
}

TEST_F(BasketRunTest, SizesByMoneyAndByPiecesWithHoldings)
{
    // Pieces: 2 pieces of 250 and of 600.
    holdings.held["600001"] = {300, 1030};
    addRow("600000", 250, 1);
    addRow("600001", 125, 2);
    EXPECT_EQ(row(0)->GetWaitEntrustAmount(), 500);
    // The row asks for 2 × 125 = 250 and ends at 230, which is 200 in whole hundreds plus the 30
    // left over from 1030.
    EXPECT_EQ(row(1)->GetWaitEntrustAmount(), 230); // 250 of 1030 sellable
    EXPECT_EQ(row(1)->GetHoldAmount(), 300);
    holdings.held["600000"] = {300, 300};
    // Holdings now count towards the target, so 2 × 250 - 300 = 200 remain to be bought. With 900
    // held the result stops at 0 and does not turn negative.
    run->SetRunParameter(kRunUseHold, 1);
    EXPECT_EQ(row(0)->GetWaitEntrustAmount(), 200);
    holdings.held["600000"] = {900, 900};
    // The value is already 2. Setting it again makes the run recalculate, because a change in the
    // holdings map alone is not noticed.
    run->SetRunParameter(kRunEntrustPiece, 2);
    EXPECT_EQ(row(0)->GetWaitEntrustAmount(), 0);
    run->SetRunParameter(kRunUseHold, 0);

    // Money: 100000 yuan, share 0.3, price 12.34: 2431 shares, bought as 2400.
    addRow("600002", 100, 1, 0.3);
    run->SetRunParameter(kRunPriceType, 5);
    run->SetRunParameter(kRunPriceOffsetUnit, 6);
    // From here the run is sized by money, and the parameter below holds an amount of yuan, not a
    // number of pieces.
    run->SetRunParameter(kRunTradeType, 1);
    run->SetRunParameter(kRunEntrustPiece, 100000);
    EXPECT_EQ(row(2)->GetWaitEntrustAmount(), 0); // no price yet
    const auto answer = answerOf(kBasketSnapshotRequest, "600002", 12340, 12330, 12350);
    ASSERT_EQ(run->ApplyAnswer(answer.data(), answer.size()), 1);
    EXPECT_EQ(row(2)->GetWaitEntrustAmount(), 2400);
    EXPECT_EQ(row(2)->GetTotalNeedEntrustAmount(), 2400);
    // A saved run keeps its quantities: a quote moves only the price.
    run->SetTradeID(7);
    const auto moved = answerOf(kBasketPushRequest, "600002", 6170, 6160, 6180);
    ASSERT_EQ(run->ApplyAnswer(moved.data(), moved.size()), 1);
    EXPECT_NEAR(row(2)->GetEntrustPrice(), 6.17, 1e-9);
    EXPECT_EQ(row(2)->GetWaitEntrustAmount(), 2400);
}

TEST_F(BasketRunTest, SubscribesItsStocksAndTellsTheListeners)
{
    addRow("600000", 100, 1);
    ASSERT_EQ(transport.requests.size(), 2u); // snapshot, then pushes
    EXPECT_EQ(readLittle16(transport.requests[0].data()), kBasketSnapshotRequest);
    EXPECT_EQ(readLittle16(transport.requests[1].data()), kBasketPushRequest);
    // The 16 bits at offset 16 hold the number of stocks, and the six characters of the first code
    // start at offset 22. Offset 4 carries the owner number, which must be the same in both
    // requests.
    EXPECT_EQ(readLittle16(transport.requests[0].data() + 16), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(transport.requests[0].data()) + 22, 6), "600000");
    EXPECT_EQ(run->SubscriptionCount(), 1);
    const uint32_t owner = readLittle32(transport.requests[0].data() + 4);
    EXPECT_NE(owner, 0u);
    EXPECT_NE(owner, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(run.get()))) << "a serial, not the address";
    EXPECT_EQ(readLittle32(transport.requests[1].data() + 4), owner);
    notices.codes.clear();
    const auto snapshot = answerOf(kBasketSnapshotRequest, "600999", 1, 1, 1); // matches no row
    ASSERT_EQ(run->ApplyAnswer(snapshot.data(), snapshot.size()), 1);
    // A snapshot is announced even when no row matches it. The list was cleared just before, so 25
    // must be the only notice.
    EXPECT_EQ(notices.codes, std::vector<int>{25});
    run->SetRunParameter(kRunDirection, 2);
    EXPECT_EQ(notices.codes.back(), 15);
    // A damaged answer is refused and changes nothing.
    auto damaged = answerOf(kBasketPushRequest, "600000", 1, 1, 1);
    // One missing byte is enough for the whole answer to be refused with 0, and the row keeps its
    // old price.
    damaged.resize(damaged.size() - 1);
    const double before = row(0)->GetEntrustPrice();
    EXPECT_EQ(run->ApplyAnswer(damaged.data(), damaged.size()), 0);
    EXPECT_EQ(row(0)->GetEntrustPrice(), before);
    run->Listeners().RemoveCallback(&notices);
    // With the last listener gone, the refreshed count ends the subscription.
    run->RefreshListenerCount();
    EXPECT_EQ(run->SubscriptionCount(), 0);
}

} // namespace
TEST_F(BasketRunTest, EngineReportsOfStatesOneAndTwoRenewTheSubscription)
{
    addRow("600000", 100, 1);
    ASSERT_EQ(transport.requests.size(), 2u);
    struct Case {
        const char* what;
        bool report;
        int32_t state;
        int answer;
        size_t requestsAfter;
    };
    // Each renewal sends two requests, a snapshot and a push subscription, so the total goes from
    // 2 to 4 to 6 and then stays. A null report only asks whether the run is alive and is answered
    // with 0, while any real report is answered with 1. The subscription count stays at 1
    // throughout, so a renewal replaces the old subscription and does not add a second one.
    const Case cases[] = {
        {"the alive test", false, 0, 0, 2},
        {"a new quote connection", true, TickwellStatus::QuoteConnected, 1, 4},
        {"the table of securities", true, TickwellStatus::SecuritiesTaken, 1, 6},
        {"another state", true, 3, 1, 6},
    };
    for (const Case& test : cases) {
        TickwellStatus status;
        status.state = test.state;
        EXPECT_EQ(run->IsAlive(test.report ? &status : nullptr), test.answer) << test.what;
        EXPECT_EQ(transport.requests.size(), test.requestsAfter) << test.what;
        EXPECT_EQ(run->SubscriptionCount(), 1) << test.what;
    }
    // The third snapshot request equals the first byte for byte, so the owner number survives a
    // renewal as well.
    EXPECT_EQ(transport.requests[4], transport.requests[0]) << "the same stocks asked again";
    // Without a listener the run stays unsubscribed.
    run->Listeners().RemoveCallback(&notices);
    run->RefreshListenerCount();
    TickwellStatus status;
    status.state = TickwellStatus::QuoteConnected;
    // The report is still answered with 1, but no request follows it: renewing must not bring back
    // a subscription that nobody listens to.
    EXPECT_EQ(run->IsAlive(&status), 1);
    EXPECT_EQ(transport.requests.size(), 6u);
    EXPECT_EQ(run->SubscriptionCount(), 0);
}

} // namespace trading

// Trade processes of combinations: the quantities by units and by money value with holdings
// and sell rounding, the prices of the quote with their offsets, a quote snapshot of two
// stocks, and against the counter peer a process made from a combination, entrusted with one
// refused row, followed and withdrawn.
#include "AccountFixture.h"
#include <memory>
#include "business/StockAutoPushLogic.h"
#include "business/StockBusinessLogic.h"
#include "platform/headless.h"
#include "CMxDSEngine.h"
#include "engine/LittleEndian.h"
#include "engine/TradeDataCore.h"
#include "engine/TradeDataMng.h"
#include "engine/TradeTexts.h"
#include "programmes/CombineProcesses.h"
#include "programmes/CombineTradeMng.h"
#include "programmes/QuotePricing.h"
#include "trading/IInfoCenter.h"

#include <chrono>
#include <set>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <mutex>
#include <thread>
#include <vector>

namespace trading {
namespace {

// Market numbers as the quote records carry them. The fixture's exchange types "1" and "2" lead to
// the same two markets: a row set up with "1" is later found under kShanghai.
constexpr uint16_t kShanghai = 0x1101;
constexpr uint16_t kShenzhen = 0x1201;

TEST(CombineQuantities, UnitsAndValuesSizedForTheirDirection)
{
    // One sizing case. Direction 1 buys, 2 sells and 0 is neither; the buying rows of the table
    // vary held, the selling rows vary sellable.
    struct Case {
        const char* what;
        int64_t wanted;
        int direction;
        int64_t sellable;
        int64_t held;
        int64_t expected;
    };
    // A buy is reduced by the holding and cut to hundreds: 3000 - 250 = 2750 gives 2700, and a
    // holding of 3050 gives 0, not a negative amount. On a sale the odd part of the holding goes
    // along where it fits: for 350 wanted, 300 + 25 = 325 fits, but 300 + 80 = 380 does not, so
    // 300 stays. For 2000 wanted, 2025 would be too many, and the 1025 sellable are cut to 1000.
    const Case cases[] = {
        {"3 units of 1000 less 250 held", 3 * 1000, 1, 0, 250, 2700},
        {"3 units of 1000 less 3050 held", 3 * 1000, 1, 0, 3050, 0},
        {"sale of 350, 1025 sellable: the odd lot whole", 350, 2, 1025, 0, 325},
        {"sale of 350, 1080 sellable", 350, 2, 1080, 0, 300},
        {"sale of 2000, 1025 sellable", 2000, 2, 1025, 0, 1000},
        {"sale of 1050, 1025 sellable", 1050, 2, 1025, 0, 1025},
        {"buy cut to whole hundreds", 2025, 1, 0, 0, 2000},
        {"no direction keeps the quantity", 2025, 0, 0, 0, 2025},
    };
    for (const Case& each : cases)
        EXPECT_EQ(SizedForDirection(each.wanted, each.direction, each.sellable, each.held), each.expected)
            << each.what;

    // A quarter of 100000 is 25000, and 25000 / 12.34 = 2025.9, cut to 2025. The cut to hundreds
    // is not made here but by SizedForDirection, whose table above turns the same 2025 into 2000.
    EXPECT_EQ(ValueQuantity(100000, 0.25, 12.34, kShanghai), 2025);
    EXPECT_EQ(ValueQuantity(100000, 0.25, 12.34, 0x1103), 2020) << "whole tens on a market of kind 3";
    EXPECT_EQ(ValueQuantity(100000, 0.25, 0, kShanghai), 0) << "no price, no quantity";
}

// A quote block: last price, bids and asks of levels 1 to 5 (ten units apart).
std::vector<uint8_t> blockOf(int32_t last, int32_t bid1, int32_t ask1)
{
    // The last price is at byte 12, the bids start at 24 and the asks at 64, with 8 bytes from one
    // level to the next. The fifth ask ends at byte 100, inside the 112. Bytes not written stay
    // zero.
    std::vector<uint8_t> block(112, 0);
    writeLittle32(block.data() + 12, static_cast<uint32_t>(last));
    for (int level = 0; level < 5; ++level) {
        writeLittle32(block.data() + 24 + 8 * level, static_cast<uint32_t>(bid1 - 10 * level));
        writeLittle32(block.data() + 64 + 8 * level, static_cast<uint32_t>(ask1 + 10 * level));
    }
    return block;
}

TEST(CombinePrices, PriceTypesAndOffsetsWithinTheLimits)
{
    StockUserInfo info;
    // A raw price is divided by 1000, so 10500 means 10.50, and two decimals make a tick ten raw
    // units. The limits are 11.00 and 9.00, ten percent either side of the previous close of
    // 10.00.
    info.priceUnit = 1000;
    info.decimals = 2;
    info.previousClose = 10000;
    info.limitUp = 11000;
    info.limitDown = 9000;
    const std::vector<uint8_t> quote = blockOf(10500, 10490, 10510);
    // The pricing triple holds the price type, the unit of the offset and the offset itself. A
    // unit of 0 makes the offset a percentage.
    struct Case {
        const char* what;
        QuotePricing pricing;
        int direction;
        double expected;
    };
    // Type 5 is the last price, so two ticks move 10.50 to 10.52 for a buy and to 10.48 for a
    // sale. Level 5 lies 40 raw units from level 1: 10510 + 40 gives 10.55 and 10490 - 40 gives
    // 10.45. Twenty percent on 10.50 would be 12.60 and is held at the limit of 11.00. Type 11 is
    // already the limit and ignores its offset of 9.
    const Case cases[] = {
        {"type 13 buying takes ask 1", {13, 0, 0}, 1, 10.51},
        {"type 13 selling takes bid 1", {13, 0, 0}, 2, 10.49},
        {"two ticks up on a buy", {5, kQuoteTickOffsetUnit, 2}, 1, 10.52},
        {"two ticks down on a sale", {5, kQuoteTickOffsetUnit, 2}, 2, 10.48},
        {"ask 5", {0, 0, 0}, 1, 10.55},
        {"bid 5", {10, 0, 0}, 1, 10.45},
        {"limit up for a buy, no offset", {11, kQuoteTickOffsetUnit, 9}, 1, 11.0},
        {"held at the limit up", {5, 0, 20}, 1, 11.0},
        {"type 12 without a direction falls back to the last", {12, 0, 0}, 0, 10.5 - 0.0},
    };
    for (const Case& each : cases)
        EXPECT_NEAR(PriceFromQuote(each.pricing, each.direction, quote.data(), info, 0).price, each.expected, 1e-9)
            << each.what;

    // A percent offset of 1 on 10.005 is 10.105, cut to the tick of ten units: 10.10.
    const std::vector<uint8_t> odd = blockOf(10005, 10005, 10005);
    EXPECT_NEAR(PriceFromQuote({5, 0, 1}, 1, odd.data(), info, 0).price, 10.10, 1e-9);

    // The last price equals the limit up, which sets status 1; the rate is (11000 - 10000) /
    // 10000, shown as 10.00%.
    PricedQuote atLimit = PriceFromQuote({5, 0, 0}, 1, blockOf(11000, 0, 0).data(), info, 0);
    EXPECT_EQ(atLimit.stockStatus, 1);
    EXPECT_EQ(atLimit.riseDownRate, "10.00%");
    // With no last price, bid or ask, the final argument decides what is checked: given 1, the
    // stock has status 3; given 0, as below, the previous close of 10.00 stands in as the price.
    EXPECT_EQ(PriceFromQuote({5, 0, 0}, 1, blockOf(0, 0, 0).data(), info, 1).stockStatus, 3);
    EXPECT_NEAR(PriceFromQuote({5, 0, 0}, 2, blockOf(0, 0, 0).data(), info, 0).price, 10.0, 1e-9)
        << "no price at all: the previous close";
}

// Stands in for the connection of the quote engine and keeps a copy of each quote request, so that
// the bytes can be read and compared after the call. It answers 1 for a quote request and 0 for
// anything on the trading side.
struct Transport : ITickwellTransport {
    int SendTrading(int, const uint8_t*, int, int) override { return 0; }
    int SendQuoteRequest(const uint8_t* bytes, int length) override
    {
        requests.emplace_back(bytes, bytes + length);
        return 1;
    }
    std::vector<std::vector<uint8_t>> requests;
};

// Takes the code out of each notice and does not keep the pointer it came by. It has no lock;
// SharedCodes further down is the variant for notices from another thread.
struct Codes : INotifyCallback {
    int OnNotify(int, LPARAM value) override
    {
        codes.push_back(reinterpret_cast<CombineNotice*>(value)->code);
        return 0;
    }
    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    std::vector<int> codes;
};

// Uses the same scale as the pricing test: divisor 1000, two decimals, previous close 10.00. Six
// bytes of the code are copied without a terminator, so code must have at least six characters.
void addSecurity(tickwell::CMxDSEngine& engine, const char* code, uint16_t market)
{
    TickwellSecurity security;
    security.code.marketType = market;
    std::memcpy(security.code.code, code, 6);
    security.priceDivisor = 1000;
    security.priceDecimals = 2;
    security.previousClose = 10000;
    engine.addSecurity(security);
}

// A quote answer of the given type, one record per (code, market, last price).
std::vector<uint8_t> answerOf(uint16_t type, std::initializer_list<std::tuple<const char*, uint16_t, int32_t>> stocks)
{
    // The head is 20 bytes, with the type at 0 and the number of records at 16. Each record is 172
    // bytes, with the market at 4, the code at 6 and the 112-byte quote block at 40. Bid 1 and ask
    // 1 are set one tick below and above the last price.
    std::vector<uint8_t> bytes(20, 0);
    writeLittle16(bytes.data(), type);
    writeLittle32(bytes.data() + 16, static_cast<uint32_t>(stocks.size()));
    for (const auto& [code, market, last] : stocks) {
        std::vector<uint8_t> entry(36 + 136, 0);
        writeLittle16(entry.data() + 4, market);
        std::memcpy(entry.data() + 6, code, 6);
        const std::vector<uint8_t> block = blockOf(last, last - 10, last + 10);
        std::memcpy(entry.data() + 40, block.data(), block.size());
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

// One combination row of combination 7.
void addDetail(CCombineDetailList& rows, int id, const char* code, uint16_t market, int64_t perUnit, double share)
{
    // Both the amount per unit and the share of the value are filled in; the trade type of the
    // process decides which one counts. The row is left to the list and not deleted here, unlike
    // the rows the fixture hands to AddCombineDetail.
    ICombineDetailItem* row = rows.NewItem();
    row->SetId(id);
    row->SetCombineID(7);
    row->SetStockCode(code);
    row->SetMarket(market);
    row->SetAmount(perUnit);
    row->SetEntrustAmount(perUnit);
    row->SetAbsRatio(share);
    rows.Add(row);
}

TEST(CombineProcessQuotes, ASnapshotOfTwoStocksPricesBothAndNotifiesOnce)
{
    // The engine is declared before the transport and so outlives it, which is why the pointer is
    // taken back with setTransport(nullptr) at the end. The inner block makes the process go away
    // while both still exist.
    tickwell::CMxDSEngine engine;
    Transport transport;
    engine.setTransport(&transport);
    addSecurity(engine, "600000", kShanghai);
    addSecurity(engine, "000001", kShenzhen);
    {
        CCombineTradeEntrustData process(41, "100001", nullptr, &engine);
        process.AttachServices();
        // A negative trade number marks a local process that has not been sent. The combination
        // number is set before AddRows, which leaves out rows of other combinations.
        process.SetTradeID(-1);
        process.Record()->SetCombineID(7);
        // Trade type 2 reads the piece as money: 100000 in all, shared out by the rows' ratios.
        // Direction 1 buys, and price type 5 takes the last price.
        process.SetParameter(kProcessTradeType, 2);
        process.SetParameter(kProcessEntrustPiece, 100000);
        process.SetParameter(kProcessDirection, 1);
        process.SetParameter(kProcessPriceType, 5);
        CCombineDetailList rows;
        addDetail(rows, 1, "600000", kShanghai, 0, 0.25);
        addDetail(rows, 2, "000001", kShenzhen, 0, 0.75);
        ICombineDetailItem* foreign = rows.NewItem();
        foreign->SetCombineID(8); // another combination's row is not the process's
        foreign->SetStockCode("600036");
        rows.Add(foreign);
        Codes codes;
        // The listener comes before the rows because quotes are asked only for a process that has
        // one. Once the rows are in, the subscription sends its two requests.
        process.AddListener(&codes, 3);
        process.AddRows(&rows);
        ASSERT_EQ(process.Rows()->GetCount(), 2);
        EXPECT_EQ(process.SubscriptionCount(), 1);
        ASSERT_EQ(transport.requests.size(), 2u) << "the snapshot and the pushes";
        EXPECT_EQ(readLittle16(transport.requests[0].data()), kCombineSnapshotRequest);
        EXPECT_EQ(readLittle16(transport.requests[1].data()), kCombinePushRequest);
        EXPECT_EQ(readLittle32(transport.requests[0].data() + 4), 41u) << "the process's number, not its address";
        // Both stocks travel in one snapshot request: the count at byte 16 is 2, although just one
        // subscription was made.
        EXPECT_EQ(readLittle16(transport.requests[0].data() + 16), 2);

        // Emptied so that the comparison below sees the notices of the snapshot alone: one notice
        // 25 for the whole answer, not one per stock.
        codes.codes.clear();
        const auto snapshot = answerOf(kCombineSnapshotRequest, {{"600000", kShanghai, 12340}, {"000001", kShenzhen, 8000}});
        EXPECT_EQ(process.ApplyAnswer(snapshot.data(), snapshot.size()), 1);
        EXPECT_EQ(codes.codes, std::vector<int>{25});
        EXPECT_NEAR(process.Rows()->GetAt(0)->GetEntrustPrice(), 12.34, 1e-9);
        // 25000 / 12.34 gives 2025 and, as a buy, 2000. The other row has 75000 / 8.00 = 9375,
        // which is cut to 9300.
        EXPECT_EQ(process.Rows()->GetAt(0)->GetWaitEntrustAmount(), 2000) << "a money value sized by the price";
        EXPECT_EQ(process.Rows()->GetAt(1)->GetWaitEntrustAmount(), 9300);

        // A push may carry a single stock. At 7.50 the second row's 75000 buys exactly 10000, and
        // the listener is told with notice 26 instead of the snapshot's 25.
        const auto pushed = answerOf(kCombinePushRequest, {{"000001", kShenzhen, 7500}});
        process.ApplyAnswer(pushed.data(), pushed.size());
        EXPECT_EQ(codes.count(26), 1);
        EXPECT_EQ(process.Rows()->GetAt(1)->GetWaitEntrustAmount(), 10000);
        EXPECT_EQ(process.ApplyAnswer(nullptr, 0), 0);

        process.RemoveListener(&codes);
        EXPECT_EQ(process.SubscriptionCount(), 0) << "no listener left, no quotes";
    }
    engine.setTransport(nullptr);
}

// A sent process's rows keep the price they were entrusted at: later quotes move their change
// (涨跌) only, so its window shows what the counter was sent, as a 刷新 does.
TEST(CombineProcessQuotes, ASentProcessKeepsItsEntrustPricesAsTheQuotesMove)
{
    tickwell::CMxDSEngine engine;
    Transport transport;
    engine.setTransport(&transport);
    addSecurity(engine, "600000", kShanghai);
    {
        CCombineTradeEntrustData process(42, "100001", nullptr, &engine);
        process.AttachServices();
        process.SetTradeID(-1);
        process.Record()->SetCombineID(7);
        // Trade type 1 counts in units, here one unit of 100 shares, so a changed price has no
        // effect on the quantity.
        process.SetParameter(kProcessTradeType, 1);
        process.SetParameter(kProcessEntrustPiece, 1);
        process.SetParameter(kProcessDirection, 1);
        process.SetParameter(kProcessPriceType, 5);
        CCombineDetailList rows;
        addDetail(rows, 1, "600000", kShanghai, 100, 0);
        Codes codes;
        process.AddListener(&codes, 3);
        process.AddRows(&rows);
        ASSERT_EQ(process.Rows()->GetCount(), 1);
        const auto snapshot = answerOf(kCombineSnapshotRequest, {{"600000", kShanghai, 12340}});
        process.ApplyAnswer(snapshot.data(), snapshot.size());
        EXPECT_NEAR(process.Rows()->GetAt(0)->GetEntrustPrice(), 12.34, 1e-9) << "unsent: the latest price";
        // The change is kept as the text the row shows, at 12.34 against a previous close of
        // 10.00, to be compared once the price has moved to 12.50.
        const std::string changeBefore = process.Rows()->GetAt(0)->GetRiseDownRate();

        // From here on the number is positive, and that alone turns the process into a sent one.
        // The same kind of answer that set the price before must now leave it as it is.
        process.SetTradeID(5001); // the counter's batch number: sent
        const auto pushed = answerOf(kCombinePushRequest, {{"600000", kShanghai, 12500}});
        process.ApplyAnswer(pushed.data(), pushed.size());
        EXPECT_NEAR(process.Rows()->GetAt(0)->GetEntrustPrice(), 12.34, 1e-9) << "sent at 12.34";
        EXPECT_NE(process.Rows()->GetAt(0)->GetRiseDownRate(), changeBefore) << "its change follows the quote";
        process.RemoveListener(&codes);
    }
    engine.setTransport(nullptr);
}

TEST(CombineProcessQuotes, TheEnginesReportsOfStatesOneAndTwoRenewTheSubscription)
{
    tickwell::CMxDSEngine engine;
    Transport transport;
    engine.setTransport(&transport);
    addSecurity(engine, "600000", kShanghai);
    {
        CCombineTradeEntrustData process(42, "100001", nullptr, &engine);
        process.AttachServices();
        process.SetTradeID(-1);
        process.Record()->SetCombineID(7);
        // No trade parameters are set in this test, since it looks at the requests for quotes and
        // not at prices or quantities.
        CCombineDetailList rows;
        addDetail(rows, 1, "600000", kShanghai, 1000, 1);
        Codes codes;
        process.AddListener(&codes, 3);
        process.AddRows(&rows);
        ASSERT_EQ(transport.requests.size(), 2u);
        // Through the engine, as a new quote connection and the table of securities report.
        for (int32_t state : {int32_t{TickwellStatus::QuoteConnected}, int32_t{TickwellStatus::SecuritiesTaken}, 5})
            engine.reportStatus(state);
        // The reports are worked off by the engine, so the requests are counted after the drain.
        // Two were there already and states 1 and 2 add two each, which makes 6; state 5 adds
        // none.
        engine.drain();
        ASSERT_EQ(transport.requests.size(), 6u) << "states 1 and 2 each ask the snapshot and the pushes again";
        // The renewed requests are the same bytes in the same order, snapshot before pushes. The
        // old subscription is replaced, not joined by a second one, so the count stays at 1.
        EXPECT_EQ(transport.requests[2], transport.requests[0]);
        EXPECT_EQ(transport.requests[5], transport.requests[1]);
        EXPECT_EQ(process.SubscriptionCount(), 1);
        process.RemoveListener(&codes);
        engine.reportStatus(TickwellStatus::QuoteConnected);
        engine.drain();
        EXPECT_EQ(transport.requests.size(), 6u) << "no listener, no subscription";
    }
    engine.setTransport(nullptr);
}

// Gives each test a logged-in account and a combination of two stocks, 100 shares of 600000 and
// 5000 of 000001 per unit. The helpers make a local process of it, switch on the counter's pushes
// and read what the account shows, polling with a time limit where a change arrives later.
class CombineProcessTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        addSecurity(engine, "600000", kShanghai);
        addSecurity(engine, "000001", kShenzhen);
        {
            // The counter's account has its own lock, which the tests take whenever they touch it.
            // With 20000 in cash one of the two orders can be paid, and both market prices are
            // above the prices process() buys at, so an accepted order stays open.
            std::lock_guard<std::mutex> guard(counter.account().lock);
            counter.account().cash = 20000;
            counter.account().marketPrices["600000"] = 11.0; // a buy at 10.5 stays open
            counter.account().marketPrices["000001"] = 9.0;
        }
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        // The concrete class is needed for Processes() and CopyProcessDetails, which the tests use
        // to reach a process directly.
        manager = dynamic_cast<CCombineTradeMng*>(account->GetCombineTradeMng());
        ASSERT_NE(manager, nullptr);
        code = manager->AddCombine("\xB7\xC0\xD3\xF9", "", 1); // 防御
        ASSERT_FALSE(code.empty());
        for (auto [stock, exchange, perUnit] : {std::tuple{"600000", "1", 100}, std::tuple{"000001", "2", 5000}}) {
            ICombineDetailItem* row = manager->NewCombineDetailItem();
            row->SetStockCode(stock);
            row->SetExchangeType(exchange);
            row->SetAmount(perUnit);
            // The row still belongs to the fixture after AddCombineDetail, so it is deleted here
            // for each stock.
            ASSERT_TRUE(manager->AddCombineDetail(code.c_str(), row));
            delete row;
        }
        // Changes to the combination's rows go mostly by its code, while processes are created by
        // its number, so both are kept for the tests.
        combineId = manager->GetCombineList()->FindByCode(code.c_str())->GetId();
    }
    // The account's pushes of its orders and fills on and subscribed at the counter, with money
    // enough for both rows; nullptr when they cannot be.
    std::unique_ptr<CStockAutoPushLogic> startAutoPush()
    {
        auto* stock = dynamic_cast<CStockBusinessLogic*>(COrderdeskObj::instance()->GetTradeBizEngine()->GetStockBiz(account));
        if (!stock)
            return nullptr;
        auto push = std::make_unique<CStockAutoPushLogic>(account, stock, &engine);
        // Processing is switched on and the callback registered before Start, so that the first
        // push already finds its receiver. The core gets a raw pointer: whoever takes the result
        // must call Stop and RemoveCallBack before letting it go.
        push->SetPushProcessing(true);
        account->GetTradeDataCore()->AddCallBack(push.get());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A result of 1 from Start does not yet mean that the counter has the subscription. The
        // loop waits up to 20 seconds for it, since a fill made earlier would be pushed to nobody.
        if (push->Start() == 1)
            while (counter.subscribers() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Undoes both steps before giving up, or the core would keep a pointer to an object that
        // is destroyed on return.
        if (counter.subscribers() != 1u) {
            push->Stop();
            account->GetTradeDataCore()->RemoveCallBack(push.get());
            return nullptr;
        }
        // The two orders need 300 × 10.50 + 15000 × 8.00 = 123150, more than the 20000 of SetUp,
        // so the tests of fills start from 1000000.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().cash = 1000000; // both rows are taken
        return push;
    }
    // A local process of the combination, three units bought at the last price.
    int process()
    {
        // CreateProcess writes a negative number here, which holds until Entrust replaces it with
        // the counter's. EXPECT is used because the ASSERT macros cannot stand in a function that
        // returns a value.
        int tradeId = 0;
        EXPECT_TRUE(manager->CreateProcess("C1", combineId, "A1", &tradeId));
        EXPECT_LT(tradeId, 0);
        manager->SetProcessParam(tradeId, kProcessDirection, 1);
        manager->SetProcessParam(tradeId, kProcessPriceType, 5);
        manager->SetProcessParam(tradeId, kProcessTradeType, 1);
        manager->SetProcessParam(tradeId, kProcessEntrustPiece, 3);
        // The rows are built from the combination after the parameters are set: three units give
        // 300 and 15000 shares.
        EXPECT_TRUE(manager->ResetProcessDetail(combineId, tradeId));
        // The quotes are handed straight to the process, without a quote connection, so the prices
        // are fixed at 10.50 and 8.00 by the time this returns.
        const auto quotes = answerOf(kCombineSnapshotRequest, {{"600000", kShanghai, 10500}, {"000001", kShenzhen, 8000}});
        manager->Processes()->Find(tradeId)->ApplyAnswer(quotes.data(), quotes.size());
        return tradeId;
    }
    std::vector<std::string> information()
    {
        // Gathers the texts of the information centre as they are now. Without a centre the result
        // is empty, and an index with no item is passed over.
        std::vector<std::string> texts;
        IInfoCenter* center = COrderdeskObj::instance()->GetInfoCenter();
        for (int index = 0; center && index < center->GetCount(); ++index)
            if (IInfoItem* item = center->GetInfoItem(index))
                texts.push_back(item->GetContent());
        return texts;
    }
    // The account's 可用资金 as the trade data core holds it, once it shows the counter's cash
    // (or the last figure it showed after 20 s); nobody asks the funds here.
    double fundsShownOnceTheyAre(double expected)
    {
        // Gives -1 as long as there is no list or no row, a figure none of the tests expects, so
        // the loop goes on waiting. The list is locked while its row is read.
        auto shown = [&] {
            double value = -1;
            if (IFundList* funds = account->GetTradeDataCore()->GetFundList()) {
                funds->Lock();
                if (IDataItem* row = funds->GetAt(0))
                    value = std::atof(row->GetValue("enable_balance").c_str());
                funds->Unlock();
            }
            return value;
        };
        // The wait ends when the figure is within half a cent of the expected one or the 20
        // seconds are over.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::abs(shown() - expected) > 0.005 && std::chrono::steady_clock::now() < until;) {
            platform::pumpMessages(); // the core's lists are handed to this thread
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Read once more and returned even after a timeout, so that a failed comparison shows the
        // figure the account really had.
        return shown();
    }
    double counterCash()
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        return counter.account().cash;
    }
    bool informed(const std::string& text)
    {
        // Compares whole texts byte by byte. This is why the tests spell out the stock code in
        // front of the counter's message and write the Chinese texts as byte escapes.
        const auto texts = information();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    IAccount* account = nullptr;
    CCombineTradeMng* manager = nullptr;
    std::string code;
    int combineId = 0;
};

TEST_F(CombineProcessTest, EntrustedWithARefusedRowFollowedAndWithdrawn)
{
    Codes keeper;
    EXPECT_EQ(manager->AddListener(&keeper, 12), 0);
    int tradeId = process();
    // Entrust overwrites tradeId with the counter's batch number, so the local one is kept to show
    // that it no longer finds a process.
    const int local = tradeId;
    // With false the rows are those the process holds itself; with true, as further down, the
    // counter is asked for them.
    ICombineProcessDetailList* rows = manager->GetProcessDetailList(tradeId, false);
    ASSERT_EQ(rows->GetCount(), 2);
    EXPECT_EQ(rows->GetAt(0)->GetWaitEntrustAmount(), 300);
    EXPECT_EQ(rows->GetAt(1)->GetWaitEntrustAmount(), 15000);
    EXPECT_FALSE(manager->Withdraw(tradeId)) << "nothing sent yet";

    // 300 at 10.50 fits the cash; 15000 at 8.00 does not.
    EXPECT_EQ(manager->Entrust("A1", &tradeId), 1);
    EXPECT_GE(tradeId, 1) << "the counter's batch number";
    EXPECT_EQ(manager->GetProcessItem(local), nullptr);
    ICombineProcessItem* record = manager->GetProcessItem(tradeId);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetTradeID(), tradeId);
    EXPECT_EQ(record->GetEntrustCount(), 1) << "the counter's count of what it took";
    EXPECT_EQ(record->GetValueProgress(), 0);
    EXPECT_EQ(keeper.count(23), 1);
    EXPECT_EQ(openOrders(), 1);
    // The open order froze 300 × 10.50 of the cash: 可用资金 follows without a refresh asked.
    EXPECT_NEAR(counterCash(), 20000 - 3150, 0.005);
    EXPECT_NEAR(fundsShownOnceTheyAre(20000 - 3150), 20000 - 3150, 0.005);
    {
        // The block limits the lock to these checks. Both rows are in the text that was sent, each
        // closed by a semicolon, so the refusal for lack of money was the counter's decision and
        // not made before sending.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        ASSERT_EQ(counter.account().combineTexts.size(), 1u);
        EXPECT_EQ(counter.account().combineTexts[0],
                  account->GetBranchNo() + ",A1,1,600000,1,300,10.500000,0,0,0,0;" + account->GetBranchNo() +
                      ",A1,2,000001,1,15000,8.000000,0,0,0,0;");
    }
    EXPECT_TRUE(informed("000001\xBF\xC9\xD3\xC3\xD7\xCA\xBD\xF0\xB2\xBB\xD7\xE3")) << "the counter's text"; // 可用资金不足
    // The literals are split before the digits because a hex escape takes in every hex digit that
    // follows: "\xBA2" would be read as one escape and not as a byte and the character 2.
    EXPECT_TRUE(informed(std::string("\xD7\xDC\xCE\xAF\xCD\xD0\xB1\xCA\xCA\xFD\xA3\xBA" "2\xA3\xAC\xB3\xC9\xB9\xA6"
                                     "1\xB1\xCA\xA3\xAC\xCA\xA7\xB0\xDC" "1\xB1\xCA")))
        << "总委托笔数：2，成功1笔，失败1笔";

    // The counter's rows of the batch replace the local ones' progress.
    rows = manager->GetProcessDetailList(tradeId, true);
    ASSERT_GE(rows->GetCount(), 1);
    ICombineProcessDetailItem* row = rows->Find("600000", kShanghai);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetHangAmount(), 300);
    // The entry is the process's own record and not a copy, and the record has to live on after
    // this list. The list is therefore emptied before it is released.
    ICombineProcessList* known = manager->GetProcessList("C1", 0);
    ASSERT_EQ(known->GetCount(), 1);
    EXPECT_EQ(known->GetAt(0), record) << "the process's own record";
    known->RemoveAll();
    known->Release();

    // Local processes take combination changes; a sent one keeps its rows.
    const size_t sent = counter.requestCount(28158);
    EXPECT_TRUE(manager->Withdraw(tradeId));
    EXPECT_EQ(openOrders(), 0);
    EXPECT_NEAR(fundsShownOnceTheyAre(20000), 20000, 0.005) << "the cancel released the money";
    // 当日委托 shows the cancel as the counter has it, nobody asked again.
    auto listedStates = [&] {
        // One character per listed order, "2" for an open one. An empty text means that the list
        // has not arrived yet, so the wait below needs both a text and no "2" in it.
        std::string states;
        if (IStockEntrustList* orders = account->GetTradeDataCore()->GetStockEntrustList()) {
            orders->Lock();
            for (int index = 0; index < orders->GetCount(); ++index)
                if (IDataItem* row = orders->GetAt(index))
                    states += row->GetValue("entrust_status");
            orders->Unlock();
        }
        return states;
    };
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         (listedStates().empty() || listedStates().find('2') != std::string::npos) &&
         std::chrono::steady_clock::now() < until;) {
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A single state is left: the refused row never became an order and is not listed.
    EXPECT_EQ(listedStates().size(), 1u);
    EXPECT_EQ(listedStates().find('2'), std::string::npos) << listedStates();
    EXPECT_TRUE(informed("\xD7\xE9\xBA\xCF\xCD\xB6\xD7\xCA\xB3\xB7\xB5\xA5\xC7\xEB\xC7\xF3\xD2\xD1\xB7\xA2\xCB\xCD\xA3\xA1"))
        << "组合投资撤单请求已发送！ (the centre keeps no leading blank)";
    EXPECT_FALSE(manager->Withdraw(tradeId)) << "nothing of it is open";
    EXPECT_EQ(counter.requestCount(28158), sent);

    EXPECT_TRUE(manager->RemoveProcess(tradeId));
    // The keeper is told once of the removal, with notice 5. It is a local object, so it is taken
    // off the manager before the test ends.
    EXPECT_EQ(keeper.count(5), 1);
    EXPECT_EQ(manager->GetProcessItem(tradeId), nullptr);
    manager->RemoveListener(&keeper, 12);
}

TEST_F(CombineProcessTest, AnEntrustTheCounterRefusesLeavesTheProcessLocalWithTheCountersText)
{
    int tradeId = process();
    const int local = tradeId;
    {
        // The combination side of the counter has a lock of its own, apart from the account's. One
        // refusal is ordered, so the second Entrust below goes through with nothing reset.
        std::lock_guard<std::mutex> guard(counter.combinations().lock);
        counter.combinations().refuseNext = 1;
    }
    // The counter refuses the whole batch here, unlike the single row in the test before: no order
    // exists, tradeId is untouched and the process can still be found under its local number.
    EXPECT_LE(manager->Entrust("A1", &tradeId), 0);
    EXPECT_EQ(tradeId, local) << "no batch number";
    EXPECT_EQ(openOrders(), 0);
    ASSERT_NE(manager->GetProcessItem(local), nullptr);
    EXPECT_FALSE(manager->Withdraw(local));
    // 组合业务暂停受理 with each stock, and the summary of none accepted
    EXPECT_TRUE(informed("600000\xD7\xE9\xBA\xCF\xD2\xB5\xCE\xF1\xD4\xDD\xCD\xA3\xCA\xDC\xC0\xED"))
        << ::testing::PrintToString(information());
    // The one refusal counts for each row, so the summary reads 2 in all, 0 accepted and 2 failed.
    EXPECT_TRUE(informed(std::string("\xD7\xDC\xCE\xAF\xCD\xD0\xB1\xCA\xCA\xFD\xA3\xBA" "2\xA3\xAC\xB3\xC9\xB9\xA6"
                                     "0\xB1\xCA\xA3\xAC\xCA\xA7\xB0\xDC" "2\xB1\xCA")));

    // Sent again, the counter takes it.
    EXPECT_EQ(manager->Entrust("A1", &tradeId), 1);
    EXPECT_GE(tradeId, 1);
}

TEST_F(CombineProcessTest, NothingToEntrustSendsNothingAndChangesReachLocalProcesses)
{
    int tradeId = process();
    // Zero units make both quantities zero. Entrust then answers 0 before anything goes out, which
    // the unchanged request count confirms, and leaves a text for the user.
    manager->SetProcessParam(tradeId, kProcessEntrustPiece, 0);
    const size_t sent = counter.requestCount(28158);
    EXPECT_EQ(manager->Entrust("A1", &tradeId), 0);
    EXPECT_EQ(counter.requestCount(28158), sent);
    EXPECT_TRUE(informed("\xC3\xBB\xD3\xD0\xD0\xE8\xD2\xAA\xCE\xAF\xCD\xD0\xB5\xC4\xCA\xFD\xBE\xDD\xA3\xA1"))
        << "没有需要委托的数据！";

    // The manager's changes of the combination's rows reach the unsent process.
    manager->SetProcessParam(tradeId, kProcessEntrustPiece, 2);
    // This name hides the fixture's process() for the rest of the test, so a further process could
    // not be made below without qualifying the call.
    Codes process;
    EXPECT_GE(manager->AddProcessListener(&process, 4, tradeId), 0);
    ICombineDetailList* details = manager->GetDetailListByCode(code.c_str());
    // Two units of the new 400 per unit must give 800 in the process. The change is made to the
    // combination, and nothing here touches the process itself.
    ASSERT_TRUE(manager->UpdateCombineDetail(code.c_str(), details->GetAt(0)->GetId(), 400));
    ICombineProcessDetailList* rows = manager->GetProcessDetailList(tradeId, false);
    EXPECT_EQ(rows->GetAt(0)->GetWaitEntrustAmount(), 800);
    ASSERT_TRUE(manager->DeleteCombineDetail(combineId, details->GetAt(1)));
    // The list fetched before the deletion already shows one row less, so it is the live list of
    // the process and not a copy.
    EXPECT_EQ(rows->GetCount(), 1);
    EXPECT_EQ(process.count(7), 1);
    manager->RemoveProcessListener(&process, 0, tradeId);
    // A number without a process is refused with -1, whereas a successful registration gives 0 or
    // more.
    EXPECT_EQ(manager->AddProcessListener(&process, 4, 999), -1);
}

// The notices of the keeper's listeners, which the order rows send from the push's thread.
struct SharedCodes : INotifyCallback {
    int OnNotify(int, LPARAM value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        codes.push_back(reinterpret_cast<CombineNotice*>(value)->code);
        return 0;
    }
    // Locked as well, since the tests poll this count while the push's thread may be adding a
    // code.
    int count(int code)
    {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
    std::mutex lock;
    std::vector<int> codes;
};

TEST_F(CombineProcessTest, ASentProcessFollowsItsFillsFromTheCountersPushes)
{
    ITradeDataCore* core = account->GetTradeDataCore();
    std::unique_ptr<CStockAutoPushLogic> started = startAutoPush();
    ASSERT_NE(started, nullptr);
    // startAutoPush has also raised the cash, so both rows are accepted here and the batch has two
    // orders to fill.
    CStockAutoPushLogic& push = *started;
    SharedCodes keeper;
    manager->AddListener(&keeper, 12);
    int tradeId = process();
    ASSERT_EQ(manager->Entrust("A1", &tradeId), 1);
    CCombineTradeEntrustData* sent = manager->Processes()->Find(tradeId);
    ASSERT_NE(sent, nullptr);
    std::string first, second;
    {
        // The entrust numbers are copied out under the lock of the process, because the pushes can
        // change its rows on another thread.
        std::lock_guard<std::recursive_mutex> guard(sent->Lock());
        ASSERT_EQ(sent->Entrusts()->GetCount(), 2);
        first = sent->Entrusts()->GetAt(0)->GetEntrustNo();
        second = sent->Entrusts()->GetAt(1)->GetEntrustNo();
    }
    ASSERT_EQ(core->Refresh(kDataStockEntrust, 1), 1) << "the new orders in the account's list";

    // Each fill the counter pushes moves the row and the progress, with no query of the process.
    auto rowOf = [&](const char* code) {
        // Works on a copy made by CopyProcessDetails, so no live row is read while a push changes
        // it. If the stock is not found, the pair stays at -1 and matches no step.
        CCombineProcessDetailList rows;
        manager->CopyProcessDetails(tradeId, &rows);
        std::pair<int64_t, int64_t> tradedAndHanging{-1, -1};
        for (int index = 0; index < rows.GetCount(); ++index)
            if (rows.GetAt(index)->GetStockCode() == code)
                tradedAndHanging = {rows.GetAt(index)->GetBusinessAmount(), rows.GetAt(index)->GetHangAmount()};
        return tradedAndHanging;
    };
    // One fill and what must be seen after it: the traded and hanging shares of the row, and the
    // progress of the process.
    struct Step {
        const std::string* entrustNo;
        long amount;
        const char* code;
        std::pair<int64_t, int64_t> row;
        int progress;
    };
    // The progress counts rows that are completely traded. 100 of 300 leaves 200 hanging and
    // progress 0, the next 200 finish the first row for 1, and the 15000 of the second row make it
    // 2.
    const Step steps[] = {
        {&first, 100, "600000", {100, 200}, 0},
        {&first, 200, "600000", {300, 0}, 1},
        {&second, 15000, "000001", {15000, 0}, 2},
    };
    // Taken before the fills and compared after them. If it stays the same, the rows and the
    // progress were moved by the pushes alone and not by asking the counter for the process.
    const size_t queriesBefore = counter.requestCount(28169) + counter.requestCount(28170);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code + std::to_string(step.amount));
        // Taken anew for each fill, so that a notice from the step before cannot pass for this
        // one.
        const int noticesBefore = keeper.count(8);
        ASSERT_TRUE(counter.fillOrder(*step.entrustNo, step.amount));
        // The row moves with the fill (a notice may come first for the entrust's reloaded order
        // list): waited for until it shows the fill, each change told.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Both conditions are needed: a notice may arrive before the row has changed, and a
        // changed row without a new notice would leave a window out of date.
        while ((keeper.count(8) == noticesBefore || rowOf(step.code) != step.row) &&
               std::chrono::steady_clock::now() < until) {
            platform::pumpMessages(); // the order rows' changes are handed to this thread
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(keeper.count(8), noticesBefore) << "told of the row";
        EXPECT_EQ(rowOf(step.code), step.row);
        EXPECT_EQ(manager->GetProcessItem(tradeId)->GetValueProgress(), step.progress);
    }
    // 300 × 10.50 = 3150 and 15000 × 8.00 = 120000, so the balance of the process is 123150.
    EXPECT_NEAR(manager->GetProcessItem(tradeId)->GetBusinessBalance(), 300 * 10.5 + 15000 * 8.0, 1e-6);
    EXPECT_EQ(counter.requestCount(28169) + counter.requestCount(28170), queriesBefore) << "no query of the process";
    EXPECT_FALSE(manager->Withdraw(tradeId)) << "all traded";
    // The keeper and the push object are about to go out of scope, so the listener is removed, the
    // push stopped and its callback taken from the core first.
    manager->RemoveListener(&keeper, 12);
    EXPECT_EQ(push.Stop(), 1);
    core->RemoveCallBack(&push);
}

// As a user sees it in the trade window: the entrust's open orders are in the account's order
// list (当日委托) at once, and each pushed fill moves the rows' 成交, 挂单, 待委托 and 成交金额 to what
// a 刷新 then shows, with no 刷新 in between.
TEST_F(CombineProcessTest, TheEntrustsOrdersAreListedAndItsRowsFollowTheFillsWithoutARefresh)
{
    ITradeDataCore* core = account->GetTradeDataCore();
    std::unique_ptr<CStockAutoPushLogic> started = startAutoPush();
    ASSERT_NE(started, nullptr);
    CStockAutoPushLogic& push = *started;
    SharedCodes keeper;
    manager->AddListener(&keeper, 12);
    int tradeId = process();
    ASSERT_EQ(manager->Entrust("A1", &tradeId), 1);
    std::string first, second;
    {
        CCombineTradeEntrustData* sent = manager->Processes()->Find(tradeId);
        ASSERT_NE(sent, nullptr);
        std::lock_guard<std::recursive_mutex> guard(sent->Lock());
        ASSERT_EQ(sent->Entrusts()->GetCount(), 2);
        first = sent->Entrusts()->GetAt(0)->GetEntrustNo();
        second = sent->Entrusts()->GetAt(1)->GetEntrustNo();
    }
    // Both orders are open (under the market) and in the account's list, nobody asked again.
    auto listed = [&] {
        // Collects the numbers of the orders in state "2", the open ones. A set makes the
        // comparison independent of the order in which the core lists them.
        std::set<std::string> numbers;
        if (IStockEntrustList* orders = core->GetStockEntrustList()) {
            orders->Lock();
            for (int index = 0; index < orders->GetCount(); ++index)
                if (IDataItem* row = orders->GetAt(index))
                    if (row->GetValue("entrust_status") == "2")
                        numbers.insert(row->GetValue("entrust_no"));
            orders->Unlock();
        }
        return numbers;
    };
    // The loop waits until exactly these two numbers are open, so a missing order and an order too
    // many are both caught.
    const std::set<std::string> both{first, second};
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         listed() != both && std::chrono::steady_clock::now() < until;) {
        platform::pumpMessages(); // the core's lists are handed to this thread
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(listed(), both) << "the open orders in 当日委托";

    // Rows as "code traded/hanging/waiting/balance".
    auto rowsOf = [&](ICombineProcessDetailList* rows) {
        // The rows are turned into text and sorted, so that the rows of the process and those from
        // the counter can be compared whatever their order. A null list gives no rows.
        std::vector<std::string> out;
        for (int index = 0; rows && index < rows->GetCount(); ++index) {
            ICombineProcessDetailItem* row = rows->GetAt(index);
            char balance[32];
            std::snprintf(balance, sizeof balance, "%.2f", row->GetBusinessBalance());
            out.push_back(row->GetStockCode() + " " + std::to_string(row->GetBusinessAmount()) + "/" +
                          std::to_string(row->GetHangAmount()) + "/" + std::to_string(row->GetWaitEntrustAmount()) +
                          "/" + balance);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto shown = [&] {
        CCombineProcessDetailList rows;
        manager->CopyProcessDetails(tradeId, &rows);
        return rowsOf(&rows);
    };
    // Two fills at 10.50: 200 shares are worth 2100.00 and leave 100 hanging and 100 waiting, and
    // the last 100 bring 3150.00 and leave nothing. The waiting figure falls with the traded
    // shares, not when the order is sent, so 000001 still shows 15000 both hanging and waiting.
    const struct {
        const std::string* entrustNo;
        long amount;
        std::vector<std::string> rows;
    } steps[] = {
        {&first, 200, {"000001 0/15000/15000/0.00", "600000 200/100/100/2100.00"}},
        {&first, 100, {"000001 0/15000/15000/0.00", "600000 300/0/0/3150.00"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.amount));
        ASSERT_TRUE(counter.fillOrder(*step.entrustNo, step.amount));
        // The rows change as the fill's pushed state arrives (notice 8 each time).
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             shown() != step.rows && std::chrono::steady_clock::now() < until;) {
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(shown(), step.rows);
        EXPECT_GT(keeper.count(8), 0);
    }
    // Kept before the counter is asked, so the comparison below sets what the pushes produced
    // against what the counter itself reports.
    const std::vector<std::string> before = shown();
    EXPECT_NEAR(manager->GetProcessItem(tradeId)->GetBusinessBalance(), 3150.0, 1e-6);
    // 刷新: the counter's rows say the same.
    EXPECT_EQ(rowsOf(manager->GetProcessDetailList(tradeId, true)), before);
    EXPECT_NEAR(manager->GetProcessItem(tradeId)->GetBusinessBalance(), 3150.0, 1e-6);
    manager->RemoveListener(&keeper, 12);
    EXPECT_EQ(push.Stop(), 1);
    core->RemoveCallBack(&push);
}

TEST_F(CombineProcessTest, TheCountersCombinationEntrustsOutliveItsRestart)
{
    // The process id in the name keeps test runs going on at the same time apart, and a file left
    // over under the same name is removed before use.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("counter-batches-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    // The file is opened before the entrust, so that the batch made below is written to it.
    ASSERT_TRUE(counter.openCombinationFile(file.string()));
    int tradeId = process();
    ASSERT_EQ(manager->Entrust("A1", &tradeId), 1);
    std::vector<std::string> numbers;
    {
        std::lock_guard<std::mutex> guard(counter.account().lock);
        // The numbers are copied under the lock and serve as the yardstick for what the second
        // counter reads back.
        numbers = counter.account().combineBatches.at(tradeId).entrustNos;
    }
    ASSERT_FALSE(numbers.empty());

    // A second counter with nothing in memory: whatever it knows of the batch can have come from
    // the file alone.
    counterpeer::CounterPeer restarted; // the counter started again over its file
    ASSERT_TRUE(restarted.openCombinationFile(file.string()));
    {
        std::lock_guard<std::mutex> guard(restarted.account().lock);
        ASSERT_EQ(restarted.account().combineBatches.count(tradeId), 1u);
        const counterpeer::CombineBatch& kept = restarted.account().combineBatches.at(tradeId);
        EXPECT_EQ(kept.combiNo, "C1");
        EXPECT_EQ(kept.tradeUnit, "A1");
        EXPECT_EQ(kept.entrustNos, numbers);
        // Numbering goes on after the highest kept batch; starting over would give a new batch a
        // number that is already in the file.
        EXPECT_EQ(restarted.account().nextCombineBatch(), tradeId + 1) << "numbers go on";
        const counterpeer::CounterAnswer listed = restarted.account().combineProcesses({{"combi_no", "C1"}});
        ASSERT_EQ(listed.rows.size(), 1u);
        // In a row of this answer, column 1 is the batch number and column 5 the number of its
        // orders.
        EXPECT_EQ(listed.rows[0][1], std::to_string(tradeId));
        EXPECT_EQ(listed.rows[0][5], std::to_string(numbers.size())) << "sum_count";
    }
    std::filesystem::remove(file);
}

} // namespace
} // namespace trading

namespace trading {
namespace {

// A process's rows show the account's holding of their stock: the one held when the process
// is made (its list asked for then) and every change after, such as a fill.
TEST_F(CombineProcessTest, RowsShowTheHoldingsAndFollowThem)
{
    // Gives the held and the sellable shares of one stock from a copy of the rows. The -1 pair for
    // an unknown stock differs from the 0 pair of a stock that is not held.
    auto heldOf = [&](int tradeId, const char* code) {
        CCombineProcessDetailList rows;
        manager->CopyProcessDetails(tradeId, &rows);
        for (int index = 0; index < rows.GetCount(); ++index)
            if (rows.GetAt(index)->GetStockCode() == code)
                return std::pair<int64_t, int64_t>{rows.GetAt(index)->GetHoldAmount(),
                                                   rows.GetAt(index)->GetEnableSellAmount()};
        return std::pair<int64_t, int64_t>{-1, -1};
    };
    // Each round pumps the messages and lets the processes take over changed states before looking
    // again. The last call to reached() gives the result, so a change arriving in the final round
    // still counts.
    auto waitFor = [&](auto reached) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!reached() && std::chrono::steady_clock::now() < until) {
            platform::pumpMessages(); // the core's lists are handed to this thread
            manager->Processes()->ApplyOrderStates();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return reached();
    };
    ITradeDataCore* core = account->GetTradeDataCore();
    auto* lists = dynamic_cast<CTradeDataCore*>(core);
    ASSERT_NE(lists, nullptr);
    // The steps refresh the holdings twice within a short time, and each refresh has to bring the
    // counter's new figures, so no interval between them is kept.
    lists->manager(kDataStockHold)->setRefreshInterval(0);
    // A step changes something through act and then names the held and sellable shares expected
    // for both stocks, including the one it did not touch.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::pair<int64_t, int64_t> held600000, held000001;
    };
    // Declared outside the steps because the first one fills it in and the later ones look at the
    // same process. The lambdas hold it by reference, so the steps have to run in their order.
    int tradeId = 0;
    // The first step makes the process and nothing more, and no refresh is called: the 5000 shares
    // of 600000 must come from the process asking for the holdings itself. Nothing is held of
    // 000001 yet, hence the zeros.
    const Step steps[] = {
        {"made before the account's holdings were asked for", [&] { tradeId = process(); }, {5000, 5000}, {0, 0}},
        {"a fill bought 000001",
         [&] {
             {
                 std::lock_guard<std::mutex> guard(counter.account().lock);
                 counter.account().holdings["000001"] = counterpeer::Holding{"000001", "", 300, 300, 9.0};
             }
             // The inner block has released the counter's lock by now. The refresh has to be
             // answered from that same account, so holding on to the lock here could block it.
             ASSERT_EQ(core->Refresh(kDataStockHold, 0), 1);
         },
         {5000, 5000},
         {300, 300}},
        {"a sale took 600000 down",
         [&] {
             {
                 std::lock_guard<std::mutex> guard(counter.account().lock);
                 // Held and sellable shares are set to different figures, 4000 and 3500, so a row
                 // that mixed up the two would be noticed.
                 counter.account().holdings["600000"].amount = 4000;
                 counter.account().holdings["600000"].enableAmount = 3500;
             }
             ASSERT_EQ(core->Refresh(kDataStockHold, 0), 1);
         },
         {4000, 3500},
         {300, 300}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The holdings reach the rows some time after the refresh, so the step waits for both
        // stocks together. On a failure the shares held at that moment are printed.
        EXPECT_TRUE(waitFor([&] {
            return heldOf(tradeId, "600000") == step.held600000 && heldOf(tradeId, "000001") == step.held000001;
        })) << heldOf(tradeId, "600000").first << " " << heldOf(tradeId, "000001").first;
    }
}

} // namespace
} // namespace trading

// History requests of QuoteServer answered by the quote server peer: values as the generated
// market has them, cancels, refusals, split and compressed replies.
#include <algorithm>
#include <iterator>

#include "QuotePeerFixture.h"
#include "peerkit/MarketClock.h"

#include <thread>

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace quoteserverhistorypeertests {

using namespace quotetest;

namespace {

// Prices travel as floats and are turned into thousandths as doubles. The detour through float
// repeats that rounding: 12.34 becomes about 12.34000015 and then 12340.00015, where 12340 would
// fail EXPECT_DOUBLE_EQ.
double scaled(double price)
{
    return static_cast<double>(static_cast<float>(price)) * 1000.0;
}

} // namespace

TEST_F(QuotePeerFixture, DailyKlinesAreAnsweredWithTheMarketsBars)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    ASSERT_TRUE(server->requestKlineData(3, klineRequest(recorder, 11, 300)).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    // The client's period 11 is the market's level 6, so the expected bars are asked for with 6.
    const auto expected = market().klineBars(security("600000.SH"), 6, kSessionMinutes, 300, 0, 0);
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& delivery = recorder->historyKlines[0];
    EXPECT_EQ(delivery.id, 3);
    EXPECT_TRUE(delivery.result.success);
    EXPECT_EQ(delivery.result.message, "成功");
    // An ASSERT, because the loop below indexes the delivery by the positions of the expected
    // bars.
    ASSERT_EQ(delivery.data.size(), 300u);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Bar times are written as date, hour, minute, second and millisecond in one number. A day
        // bar has a zero time part: 20240605 becomes 20240605000000000.
        EXPECT_EQ(delivery.data[i].time, expected[i].date * 1000000000ull);
        EXPECT_DOUBLE_EQ(delivery.data[i].close, scaled(expected[i].close));
        EXPECT_EQ(static_cast<uint64_t>(delivery.data[i].volume), expected[i].volume);
    }
    // The last bar is today so far.
    EXPECT_EQ(delivery.data.back().time / 1000000000ull, kTradingDate);
    // The answered request has been taken off the list of those still waiting.
    EXPECT_EQ(server->pendingRequestCount(), 0u);

    // The request went out as KlineIndexReq: level 6 (day), Count 300, no start date.
    const auto sent = peer->received(2010);
    ASSERT_EQ(sent.size(), 1u);
    // A protobuf message holds a string as its plain bytes, so the code can be found without
    // parsing the body.
    EXPECT_NE(sent[0].message.body.find("600000.SH"), std::string::npos);
}

TEST_F(QuotePeerFixture, KlinesOfEveryPeriodAreAnswered)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    // Minute periods answer the 50 bars asked, reaching back before today's first hour; the
    // others cover the years of history.
    const int periods[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The period doubles as the request id, so a delivery tells by itself which period it answers.
    for (int period : periods)
        ASSERT_TRUE(server->requestKlineData(period, klineRequest(recorder, period, 50)).success);
    ASSERT_TRUE(
        recorder->waitFor([&] { return recorder->historyKlines.size() == std::size(periods); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    for (const auto& delivery : recorder->historyKlines) {
        // The level is the period less 5: 6 gives level 1, 11 gives 6 and 16 gives 11. The bars
        // are looked up by id, so the order of the answers does not matter.
        const auto expected =
            market().klineBars(security("600000.SH"), delivery.id - 5, kSessionMinutes, 50, 0, 0);
        ASSERT_EQ(delivery.data.size(), expected.size()) << "period " << delivery.id;
        EXPECT_DOUBLE_EQ(delivery.data.back().close, scaled(expected.back().close)) << delivery.id;
    }
    for (const auto& delivery : recorder->historyKlines)
        if (delivery.id <= 10) {
            EXPECT_EQ(delivery.data.size(), 50u) << "period " << delivery.id;
        }
}

TEST_F(QuotePeerFixture, TimeShareDealTicksAuctionAndShortTermAreAnswered)
{
    connectReady();
    // Deal ticks are served for the current day alone, as a test further down shows, so the
    // server's date should be known before the requests for it go out.
    waitForServerDate();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareRequest day;
    day.code = stock("600000");
    day.date = kTradingDate;
    day.callBacker = recorder;
    // One request object serves three calls. The answers end in three different lists of the
    // recorder, so they cannot be mixed up.
    ASSERT_TRUE(server->requestTimeShareData(1, day).success);
    ASSERT_TRUE(server->requestDealTickData(2, day).success);
    ASSERT_TRUE(server->requestCallactionData(3, day).success);
    common::ShortTermRequest shortTerm;
    shortTerm.callBacker = recorder;
    ASSERT_TRUE(server->requestShortTermData(4, shortTerm).success);
    // The four kinds of answer have no order to rely on, so the wait ends when each list has
    // something in it.
    ASSERT_TRUE(recorder->waitFor([&] {
        return !recorder->historyTimeShares.empty() && !recorder->historyTicks.empty() &&
               !recorder->historyAuctions.empty() && !recorder->historyShortTerms.empty();
    }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto minutes = market().minuteBars(security("600000.SH"), kSessionMinutes);
    const auto& points = recorder->historyTimeShares[0].data;
    ASSERT_EQ(points.size(), minutes.size());
    // The first point of the day carries 09:31, not 09:30.
    EXPECT_EQ(points[0].time, 20240605093100000ull);
    EXPECT_DOUBLE_EQ(points.back().price, scaled(minutes.back().close));
    EXPECT_DOUBLE_EQ(points[0].previousClose, scaled(security("600000.SH").previousClose));

    const auto& ticks = recorder->historyTicks[0].data;
    const auto marketTicks = market().ticks(security("600000.SH"), kSessionMinutes);
    // The market makes four ticks for each minute of the session.
    ASSERT_EQ(ticks.size(), static_cast<size_t>(kSessionMinutes * 4));
    // The first and the last tick stand for the rest: with the size already checked, a list
    // shifted by one would most likely show at its ends.
    for (size_t i : {size_t(0), ticks.size() - 1}) {
        EXPECT_EQ(ticks[i].dealCount, static_cast<int>(marketTicks[i].dealCount));
        // The client's side is not the market's direction: 0 becomes 1, 1 becomes 0, and other
        // values become 2.
        EXPECT_EQ(ticks[i].side, marketTicks[i].direction == 0   ? 1
                                 : marketTicks[i].direction == 1 ? 0
                                                                 : 2);
    }
    EXPECT_EQ(recorder->historyAuctions[0].data.size(), 21u);
    // The short-term alerts of the session, found in the stocks' minutes: kinds the wizard
    // names, each with its value, named as the market names the stock.
    const auto& events = recorder->historyShortTerms[0].data;
    ASSERT_FALSE(events.empty());
    const auto alerts = service->shortTermAlerts(service->sessionMinutes());
    // One answer holds at most 60 events: 75 alerts would give 60, 12 would give 12.
    ASSERT_EQ(events.size(), std::min<size_t>(alerts.size(), 60));
    for (const auto& event : events) {
        EXPECT_GE(event.eventType, 1);
        EXPECT_LE(event.eventType, 8);
        EXPECT_TRUE(event.hasValue);
        // Types 1 and 2 carry whole numbers, types 3 to 8 do not.
        EXPECT_EQ(event.valueIsInteger, event.eventType <= 2);
        // The market knows a stock by code and suffix, so the key is put together again from the
        // market number: 0 is .SH, 1 is .SZ and the rest .BJ, which makes 600000 of market 0
        // "600000.SH".
        const std::string key = event.code.code + (event.code.market == 0 ? ".SH" : event.code.market == 1 ? ".SZ" : ".BJ");
        ASSERT_NE(market().find(key), nullptr) << key;
        EXPECT_EQ(event.name, market().find(key)->name);
    }
}

// At night the demo market shows its last session: a client on the server's date (the calendar's
// today, before the call auction) is answered that session's minutes whole; a day to come has none.
class NightQuotePeerFixture : public QuotePeerFixture {
protected:
    // The base SetUp() is not called, since it would start a peer with the usual options. The
    // clock is opened first, and the peer's own clock option is cleared so that it goes by that
    // time.
    void SetUp() override
    {
        peerkit::openMarketAt(20261230, 2 * 3600 + 30 * 60); // a Wednesday, 02:30 Beijing time
        startPeer([](peerquote::QuotePeerOptions& options) { options.clock = nullptr; });
    }
    // The reverse of SetUp(): the peer is taken down first, so that it is not left running while
    // its clock is closed.
    void TearDown() override
    {
        QuotePeerFixture::TearDown();
        peerkit::closeMarketClock();
    }
};

TEST_F(NightQuotePeerFixture, TheCalendarsTodayBeforeTheCallAuctionIsTheLastSession)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    // The calendar's today, the last session's own date, and a day that has not come. The ids
    // count up from 200, so an id less 200 is the index in this list.
    const uint32_t dates[] = {20261230, 20261229, 20261231};
    int id = 200;
    for (uint32_t date : dates) {
        common::TimeShareRequest request;
        request.code = stock("600000");
        request.date = date;
        request.callBacker = recorder;
        ASSERT_TRUE(server->requestTimeShareData(id++, request).success) << date;
    }
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->historyTimeShares.size() == std::size(dates); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    // The market compared with is the one inside the running service, which has settled on the
    // 29th although its clock says the 30th.
    ASSERT_EQ(service->market().tradingDate(), 20261229u);
    // The session shown is over, so the expected minutes run over its full length, up to 15:00.
    const auto minutes = service->market().minuteBars(*service->market().find("600000.SH"), peermarket::kSessionMinutes);
    for (const auto& delivery : recorder->historyTimeShares) {
        const uint32_t date = dates[delivery.id - 200];
        SCOPED_TRACE(date);
        // A day to come is still answered, but with no points. The loop must go on to the next
        // delivery here, because front() and back() are undefined on an empty list.
        if (date == 20261231) {
            EXPECT_TRUE(delivery.data.empty());
            continue;
        }
        ASSERT_EQ(delivery.data.size(), minutes.size());
        // This holds for the request dated the 30th as well: the points keep the session's real
        // date and do not take on the requested one.
        EXPECT_EQ(delivery.data.front().time, 20261229093100000ull);
        EXPECT_EQ(delivery.data.back().time, 20261229150000000ull);
        EXPECT_DOUBLE_EQ(delivery.data.back().price, scaled(minutes.back().close));
    }
}

// The multi-day time-sharing chart asks for each earlier day on its own: a day of the history
// comes whole (240 minutes of that date) against the close of the day before it, in the binary
// reply and in the indicator reply (which carries prices in thousandths); a day without
// trading comes empty.
TEST_F(QuotePeerFixture, TimeSharesOfEarlierDaysAreThatDaysMinutes)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    // The first two rows differ in attachIndex alone, so the same day is fetched through both
    // kinds of reply.
    const struct {
        common::CodeKind kind;
        const char* code;
        uint32_t date;
        bool attachIndex;
        bool traded;
    } cases[] = {
        {common::KIND_STOCK, "600000", 20240604, false, true},
        {common::KIND_STOCK, "600000", 20240604, true, true},
        {common::KIND_STOCK, "600000", 20240531, false, true}, // back past a weekend
        {common::KIND_INDEX, "000001", 20240603, true, true},  // 上证指数
        {common::KIND_STOCK, "600000", 20240601, false, false}, // a Saturday
        {common::KIND_STOCK, "600000", 20240606, true, false},  // a day to come
    };
    int id = 100;
    for (const auto& c : cases) {
        common::TimeShareRequest request;
        request.code = common::CodeID(c.kind, common::MARKET_SH, c.code);
        request.date = c.date;
        // Naming an indicator is what moves the request to the indicator reply; without it the
        // binary one is used.
        if (c.attachIndex)
            request.attachIndex = {"BS"};
        request.callBacker = recorder;
        ASSERT_TRUE(server->requestTimeShareData(id++, request).success) << c.date;
    }
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->historyTimeShares.size() == std::size(cases); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    for (const auto& delivery : recorder->historyTimeShares) {
        const auto& c = cases[delivery.id - 100];
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.date) + (c.attachIndex ? " 2041" : " 1023"));
        ASSERT_TRUE(delivery.result.success);
        // A day without trading is a success with no points, not a failure.
        if (!c.traded) {
            EXPECT_TRUE(delivery.data.empty());
            continue;
        }
        const auto& held = security((std::string(c.code) + ".SH").c_str());
        const auto& days = market().dailyBars(held);
        const auto day = std::find_if(days.begin(), days.end(), [&](const auto& bar) { return bar.date == c.date; });
        ASSERT_NE(day, days.end());
        // The day before is read through std::prev(day), which is undefined at the beginning of
        // the list.
        ASSERT_NE(day, days.begin());
        const auto minutes = market().historyMinuteBars(held, c.date);
        ASSERT_EQ(delivery.data.size(), 240u);
        uint64_t volume = 0;
        for (size_t i = 0; i < minutes.size(); ++i) {
            const auto& point = delivery.data[i];
            // A minute is kept as hour and minute: 931 times 100000 is 93100000, that is
            // 09:31:00.000, and with the date in front 20240604093100000. The ull suffix makes the
            // date's product 64 bits wide; in 32 bits it would overflow.
            ASSERT_EQ(point.time, c.date * 1000000000ull + minutes[i].time * 100000ull) << i;
            // Both sides are in thousandths, so 0.5 leaves room for rounding to a whole thousandth
            // and no more.
            EXPECT_NEAR(point.price, minutes[i].close * 1000.0, 0.5) << i;
            EXPECT_NEAR(point.previousClose, std::prev(day)->close * 1000.0, 0.5) << i;
            volume += static_cast<uint64_t>(point.volume);
        }
        // The remainder drops the date, so one pair of numbers fits the rows of all dates.
        EXPECT_EQ(delivery.data.front().time % 1000000000ull, 93100000ull);
        EXPECT_EQ(delivery.data.back().time % 1000000000ull, 150000000ull);
        EXPECT_NEAR(delivery.data.back().price, day->close * 1000.0, 0.5);
        // The minutes have to add up to the day's bar, which would uncover a missing or doubled
        // minute that the checks on single points let through.
        EXPECT_EQ(volume, day->volume);
        if (held.kind == peermarket::Index) {
            // The lead stands by the day's level, a quarter further from the day's previous close.
            const double base = std::prev(day)->close;
            // Every sixtieth minute is tried, four in a day. With a previous close of 3000 and a
            // minute at 3040, the lead must be at 3050: 40 times 1.25 is 50 above the base.
            for (size_t i = 0; i < minutes.size(); i += 60)
                EXPECT_NEAR(delivery.data[i].averagePrice / 1000.0 - base, (minutes[i].close - base) * 1.25, 0.006) << i;
        }
    }
}

TEST_F(QuotePeerFixture, DealTicksOfAnotherDayAreRefusedAtOnce)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareRequest yesterday;
    yesterday.code = stock("600000");
    yesterday.date = 20240604;
    yesterday.callBacker = recorder;
    // The refusal is the return value of the call itself; the recorder is not involved.
    const common::Result refused = server->requestDealTickData(1, yesterday);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "当前服务器只支持当日分笔成交数据！");
    // The auction request for the same past day is accepted, so the limit is one of deal ticks and
    // not of the date.
    EXPECT_TRUE(server->requestCallactionData(2, yesterday).success);
    EXPECT_TRUE(peer->waitForReceived(1130, 1, 2000));
    // The auction request was made after the refused one and has reached the peer by now, so a
    // deal tick request would have been counted already.
    EXPECT_EQ(peer->receivedCount(1010), 0u);
}

TEST_F(QuotePeerFixture, CancelledRequestDeliversNothing)
{
    connectReady();
    // The answers come a little later, so that the cancel is surely first.
    peerkit::TcpFaults faults;
    faults.replyDelayMs = 100;
    peer->setFaults(faults);
    auto recorder = std::make_shared<DataRecorder>();
    // The two requests differ only in their id, so the answer to 9 marks the point at which the
    // answer to 8 is due to have passed.
    ASSERT_TRUE(server->requestKlineData(8, klineRequest(recorder, 11, 20)).success);
    ASSERT_TRUE(server->cancelKlineDataRequest(8).success);
    ASSERT_TRUE(server->requestKlineData(9, klineRequest(recorder, 11, 20)).success);
    ASSERT_TRUE(
        recorder->waitFor([&] { return recorder->countFor(recorder->historyKlines, 9) == 1; }));
    // The replies come in order: the cancelled one has come and gone by now.
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_EQ(recorder->countFor(recorder->historyKlines, 8), 0u);
    // Neither the cancelled request nor the answered one is left waiting.
    EXPECT_EQ(server->pendingRequestCount(), 0u);
}

TEST_F(QuotePeerFixture, UnknownCodeIsRefusedWithoutSending)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::KlineRequest request = klineRequest(recorder, 11, 20);
    request.code = common::CodeID(common::KIND_STOCK, common::MARKET_EX, "AAPL");
    const common::Result refused = server->requestKlineData(5, request);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "无效的证券代码");
    // The same code is refused for one type of data and accepted for another, so a caller has to
    // ask for the type it means to use. The last line shows the other side: a stock that has
    // history here is still not supported for each type.
    EXPECT_FALSE(server->isSupportCode(request.code, common::QuoteDataType_History));
    EXPECT_TRUE(server->isSupportCode(request.code, common::QuoteDataType_ShortTerm));
    EXPECT_FALSE(server->isSupportCode(stock("600000"), common::QuoteDataType_HttpOnly));
}

// The fixture with a number added: 0 runs the test with replies cut into single bytes, 1 with
// compressed replies.
class SplitReplies : public QuotePeerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SplitReplies, ByteWiseAndCompressedRepliesGiveTheSameBars)
{
    // SetUp() has already started a peer with the usual options. Compression is chosen when a peer
    // starts, so that one is taken down and another started in its place.
    TearDown();
    const bool compressed = GetParam() == 1;
    startPeer([compressed](peerquote::QuotePeerOptions& options) {
        options.compressReplies = compressed;
    });
    peerkit::TcpFaults faults;
    // One thing is tried at a time: chunks of one byte in the plain run, no chunk size set in the
    // compressed one.
    faults.chunkSize = compressed ? 0 : 1;
    faults.randomChunks = false;
    peer->setFaults(faults);
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    ASSERT_TRUE(server->requestKlineData(1, klineRequest(recorder, 6, 60)).success);
    // Ten seconds in place of the default wait, since a reply sent byte by byte can take far
    // longer to arrive.
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }, 10000));
    // Period 6 is the market's level 1, the one-minute bars.
    const auto expected = market().klineBars(security("600000.SH"), 1, kSessionMinutes, 60, 0, 0);
    std::lock_guard<std::mutex> lock(recorder->mutex);
    const auto& bars = recorder->historyKlines[0].data;
    ASSERT_EQ(bars.size(), expected.size());
    EXPECT_EQ(bars[0].time, 20240605093100000ull);
    EXPECT_DOUBLE_EQ(bars.back().high, scaled(expected.back().high));
    // The bars alone would not show whether the client had to find its place in the stream again
    // on the way, so the counter is checked as well.
    EXPECT_EQ(server->outOfStepCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(QuotePeer, SplitReplies, ::testing::Values(0, 1));

} // namespace quoteserverhistorypeertests

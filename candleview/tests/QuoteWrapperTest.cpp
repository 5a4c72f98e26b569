/*
 * Plays the data centre against QuoteWrapper and checks what reaches the caller. A request for
 * today is split into a history request and a subscription, each recorded by the scripted routers
 * under an id of its own; a test looks that id up, delivers an answer or a push under it, and
 * reads from the recording target what the wrapper passed on under the caller's id. Pushes that
 * come before the history are held and merged into it, later ones are filtered by time.
 * Cancelling, or destroying the wrapper, has to end each of these parts exactly once. The server
 * time must be set before a request is made, since it decides which day counts as today.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "LogCapture.h"
#include "QuoteWrapper.h"
#include "RecordingTarget.h"
#include "ScriptedDataCentre.h"
#include "common/TimeHelper.h"

using candletest::RecordingTarget;
using candletest::ScriptedRouters;

namespace {

// Must be the day SetUp gives the server; requests for it get a subscription, those for kYesterday
// do not.
constexpr uint32_t kToday = 20240605;
constexpr uint32_t kYesterday = 20240604;

// Builds a time as yyyymmddHHMMSSmmm: at(20240605, 1030) is 20240605103000000. The ULL factors
// make the arithmetic 64 bits wide; a 32-bit product of the date would overflow.
uint64_t at(uint32_t date, int hhmm, int seconds = 0)
{
    return date * 1000000000ULL + (hhmm * 100ULL + seconds) * 1000ULL;
}

// The four prices are equal, since the tests tell bars apart by their time.
common::KlineBar bar(uint64_t time, double close = 10)
{
    common::KlineBar b;
    b.time = time;
    b.open = b.high = b.low = b.close = close;
    b.volume = 100;
    return b;
}

// The amount follows from price and volume. The repair test passes the minute number as the price,
// so that a copied point shows which one it was copied from.
common::TimeShareData point(uint64_t time, double price = 10, int64_t volume = 100)
{
    common::TimeShareData p;
    p.time = time;
    p.price = price;
    p.volume = volume;
    p.amount = price * volume;
    return p;
}

// Both faces share one ScriptedRouters, so history and live calls land in the same record and one
// endCounts() covers both.
class QuoteWrapperTest : public ::testing::Test {
protected:
    // The clock stands at 10:30 of kToday, and is set before the wrapper exists.
    void SetUp() override
    {
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(kToday, 103000000));
        routers = std::make_shared<ScriptedRouters>();
        QuoteRouters faces;
        faces.history = std::make_shared<candletest::HistoryFace>(routers);
        faces.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        wrapper = std::make_shared<QuoteWrapper>(faces);
        target = std::make_shared<RecordingTarget>();
    }
    // Both settings are static and outlive the fixture. The timeout test shortens the wait to 50
    // ms, which would otherwise carry over into later tests.
    void TearDown() override
    {
        QuoteWrapper::setSyncWaitMilliseconds(10000);
        TimeHelper::resetServerTime();
    }

    // Ending at 15:00 of today is what makes the wrapper subscribe as well; a test that wants
    // history alone moves endTime to an earlier day.
    common::KlineRequest klineToday(int unit = 11)
    {
        common::KlineRequest r;
        r.code = common::CodeID(0, 0, "600000");
        r.period = unit;
        r.maxCount = 100;
        r.endTime = at(kToday, 1500);
        r.callBacker = target;
        return r;
    }

    std::shared_ptr<ScriptedRouters> routers;
    std::shared_ptr<QuoteWrapper> wrapper;
    std::shared_ptr<RecordingTarget> target;
};

} // namespace

// Two wrappers draw from the same counter, so their ids interleave: first, first + 1, first + 2.
// An id chosen by the caller, such as 5 below, is accepted as long as it is not in use.
TEST_F(QuoteWrapperTest, RequestIdsComeFromOneCounterAndARepeatedIdIsRefused)
{
    auto other = IQuoteWrapper::create({std::make_shared<candletest::HistoryFace>(routers),
                                        std::make_shared<candletest::RealTimeFace>(routers)});
    const int first = wrapper->generateRequestID();
    EXPECT_EQ(other->generateRequestID(), first + 1);
    EXPECT_EQ(wrapper->generateRequestID(), first + 2);

    ASSERT_TRUE(wrapper->requestKlineData(5, klineToday()).success);
    const size_t calls = routers->callCount();
    // Id 5 belongs to a kline request, yet the other kinds are refused too: one id space serves
    // them all. Those four pass empty requests, so the refusal has to rest on the id alone.
    struct Case {
        const char* name;
        std::function<common::Result()> call;
    } cases[] = {
        {"kline", [&] { return wrapper->requestKlineData(5, klineToday()); }},
        {"time share", [&] { return wrapper->requestTimeShareData(5, {}); }},
        {"ticks", [&] { return wrapper->requestDealTickData(5, {}); }},
        {"table", [&] { return wrapper->subscribeRTableQuoteBatch(5, {}, nullptr); }},
        {"cost", [&] { return wrapper->requestCostDistributionData(5, {}); }},
    };
    for (const Case& c : cases) {
        const common::Result result = c.call();
        EXPECT_FALSE(result.success) << c.name;
        EXPECT_EQ(result.message, "duplicate request id") << c.name;
    }
    EXPECT_EQ(routers->callCount(), calls) << "a refused request reached the data centre";

    // Id 6 is unused, which leaves the empty list of dates as the reason for the refusal.
    TimeShareDatesRequest none;
    const common::Result noDays = wrapper->requestMultiDayTimeShareData(6, none);
    EXPECT_FALSE(noDays.success);
    EXPECT_EQ(noDays.message, "invalid dates");
}

TEST_F(QuoteWrapperTest, TodaysKlinesMergeEarlyPushesOnceBehindTheHistoryAnswer)
{
    ASSERT_TRUE(wrapper->requestKlineData(7, klineToday(6)).success);
    ASSERT_EQ(routers->idsOf("requestKlineData").size(), 1u);
    ASSERT_EQ(routers->idsOf("subscribeKline").size(), 1u);
    // These are the data centre's ids. Answers are played under them, and the target must see them
    // under the caller's id 7.
    const int hid = routers->idsOf("requestKlineData")[0];
    const int sid = routers->idsOf("subscribeKline")[0];

    // Pushes before the history: 10:30 (replaced by the history's 10:30), 10:31, 10:32 twice,
    // then an older 10:29 that is dropped.
    auto push = [&](std::vector<common::KlineBar> bars) {
        routers->deliver(sid, [&](common::QuoteDataCallBacker& cb) {
            cb.onRealTimeKline(sid, common::Result::ok(), bars, {});
        });
    };
    push({bar(at(kToday, 1030), 1)});
    push({bar(at(kToday, 1031), 2)});
    push({bar(at(kToday, 1032), 3)});
    push({bar(at(kToday, 1032), 4)});
    push({bar(at(kToday, 1029), 5)});
    EXPECT_TRUE(target->deliveries().empty()) << "a push went out before the history answer";

    // The history brings three bars up to 10:30. Of the held pushes only 10:31 and one 10:32 are
    // newer, so a single delivery of five bars goes out.
    routers->deliver(hid, [&](common::QuoteDataCallBacker& cb) {
        cb.onHistoryKline(hid, common::Result::ok(),
                          {bar(at(kToday, 1028)), bar(at(kToday, 1029)), bar(at(kToday, 1030), 9)}, {});
    });
    auto history = target->of("historyKline");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].requestId, 7);
    EXPECT_EQ(history[0].times, (std::vector<uint64_t>{at(kToday, 1028), at(kToday, 1029),
                                                       at(kToday, 1030), at(kToday, 1031),
                                                       at(kToday, 1032)}));
    // The target is called on a thread other than the requesting one; a callback on the requesting
    // thread is dropped, as a later test shows.
    EXPECT_NE(history[0].thread, std::this_thread::get_id());

    // After the answer: older pushes never arrive, an equal time does, newer ones do.
    push({bar(at(kToday, 1031))});
    // The last bar delivered is 10:32. A push of the same time must pass, because it updates the
    // bar still being formed.
    push({bar(at(kToday, 1032))});
    push({bar(at(kToday, 1033))});
    auto live = target->of("realTimeKline");
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].times, std::vector<uint64_t>{at(kToday, 1032)});
    EXPECT_EQ(live[1].times, std::vector<uint64_t>{at(kToday, 1033)});
    EXPECT_EQ(live[1].requestId, 7);

    // Cancelling ends both parts once; later answers for the ids are dropped.
    wrapper->cancelKlineDataRequest(7);
    auto ends = routers->endCounts();
    EXPECT_EQ(ends[hid], 1);
    EXPECT_EQ(ends[sid], 1);
    // The cancelled subscription's push must leave the count at the two deliveries made before.
    push({bar(at(kToday, 1034))});
    EXPECT_EQ(target->of("realTimeKline").size(), 2u);
}

TEST_F(QuoteWrapperTest, AnOlderDayMakesNoSubscriptionAndEmptyOrFailedAnswersDeliverNothing)
{
    // Only the end day differs from the usual request. There is then a single part to end, so
    // cancelling makes one cancel call and no unsubscribe call.
    common::KlineRequest old = klineToday();
    old.endTime = at(kYesterday, 1500);
    ASSERT_TRUE(wrapper->requestKlineData(1, old).success);
    EXPECT_TRUE(routers->idsOf("subscribeKline").empty());
    wrapper->cancelKlineDataRequest(1);
    EXPECT_EQ(routers->idsOf("cancelKlineDataRequest").size(), 1u);
    EXPECT_TRUE(routers->idsOf("unsubscribeKline").empty());

    // A failed answer and an empty one both end the holding of pushes. Nothing is delivered as
    // history, but the 10:40 push that follows goes straight out, once in each pass, which gives
    // the two counted at the end.
    for (bool fail : {true, false}) {
        const int requestId = fail ? 2 : 3;
        ASSERT_TRUE(wrapper->requestKlineData(requestId, klineToday()).success);
        // The record still holds the ids of earlier requests, so the newest one is taken.
        const int hid = routers->idsOf("requestKlineData").back();
        const int sid = routers->idsOf("subscribeKline").back();
        routers->deliver(hid, [&](common::QuoteDataCallBacker& cb) {
            cb.onHistoryKline(hid, fail ? common::Result::fail("down") : common::Result::ok(), {}, {});
        });
        EXPECT_TRUE(target->of("historyKline").empty());
        routers->deliver(sid, [&](common::QuoteDataCallBacker& cb) {
            cb.onRealTimeKline(sid, common::Result::ok(), {bar(at(kToday, 1040))}, {});
        });
    }
    EXPECT_EQ(target->of("realTimeKline").size(), 2u) << "pushes after an empty answer are lost";
}

// A 45-minute bar is made of three 15-minute bars, so ten bars need 10 x 3 = 30 base bars. In the
// answer 09:45, 10:00 and 10:15 form one bar stamped 10:15; 10:30 opens the next group and is
// delivered although that group is not complete.
TEST_F(QuoteWrapperTest, ConvertedPeriodsGoOutAsTheirBaseAndComeBackAggregated)
{
    common::KlineRequest r = klineToday(6);
    r.periodCount = 45;
    r.maxCount = 10;
    ASSERT_TRUE(wrapper->requestKlineData(4, r).success);
    EXPECT_EQ(routers->lastKline.period, 8);
    EXPECT_EQ(routers->lastKline.maxCount, 30u);
    const int hid = routers->idsOf("requestKlineData")[0];
    routers->deliver(hid, [&](common::QuoteDataCallBacker& cb) {
        cb.onHistoryKline(hid, common::Result::ok(),
                          {bar(at(kToday, 945)), bar(at(kToday, 1000)), bar(at(kToday, 1015)),
                           bar(at(kToday, 1030))}, {});
    });
    auto history = target->of("historyKline");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].times, (std::vector<uint64_t>{at(kToday, 1015), at(kToday, 1030)}));
}

// The wrapper sends one history request for each date and subscribes only for today, so three
// dates make four parts. It keeps the answers until the last is in and then delivers them one day
// at a time, oldest first.
TEST_F(QuoteWrapperTest, ThreeDaysAnswerInAscendingDateOrderOnceAllAreIn)
{
    TimeShareDatesRequest r;
    r.code = common::CodeID(0, 0, "600000");
    r.dates = {kToday, kYesterday, 20240603};
    r.callBacker = target;
    ASSERT_TRUE(wrapper->requestMultiDayTimeShareData(9, r).success);
    auto hids = routers->idsOf("requestTimeShareData");
    ASSERT_EQ(hids.size(), 3u);
    ASSERT_EQ(routers->idsOf("subscribeTimeShare").size(), 1u);

    // Answers arrive newest first; nothing goes out until the third.
    for (size_t i = 0; i < hids.size(); ++i) {
        // The date is looked up by id, so the answer fits its request whatever order the wrapper
        // sent them in.
        const uint32_t date = routers->timeShareDates[hids[i]];
        routers->deliver(hids[i], [&](common::QuoteDataCallBacker& cb) {
            cb.onHistoryTimeShare(hids[i], common::Result::ok(),
                                  {point(at(date, 930)), point(at(date, 931))}, {});
        });
        if (i < 2) {
            EXPECT_TRUE(target->deliveries().empty());
        }
    }
    auto days = target->of("historyTimeShare");
    ASSERT_EQ(days.size(), 3u);
    // Dividing by 1000000000 strips the nine digits of the time of day and leaves the date.
    EXPECT_EQ(days[0].times.front() / 1000000000ULL, 20240603u);
    EXPECT_EQ(days[1].times.front() / 1000000000ULL, kYesterday);
    EXPECT_EQ(days[2].times.front() / 1000000000ULL, kToday);

    // A second request, cancelled before any answer, ends its four parts once each.
    r.dates = {kToday, kYesterday, 20240603};
    ASSERT_TRUE(wrapper->requestMultiDayTimeShareData(10, r).success);
    auto later = routers->idsOf("requestTimeShareData");
    const int sid = routers->idsOf("subscribeTimeShare").back();
    wrapper->cancelTimeShareDataRequest(10);
    auto ends = routers->endCounts();
    // The first three ids belong to request 9, so the second request's start at index 3.
    for (size_t i = 3; i < later.size(); ++i)
        EXPECT_EQ(ends[later[i]], 1);
    EXPECT_EQ(ends[sid], 1);
}

// The held 09:32 and 09:33 meet a history that ends at 09:32. The minute both have appears once
// and 09:33 is appended, so the day goes out as four points.
TEST_F(QuoteWrapperTest, TimeSharePushesBeforeTheHistoryAreMergedIntoTheirDay)
{
    common::TimeShareRequest r;
    r.code = common::CodeID(0, 0, "600000");
    r.date = kToday;
    r.callBacker = target;
    ASSERT_TRUE(wrapper->requestTimeShareData(11, r).success);
    const int hid = routers->idsOf("requestTimeShareData")[0];
    const int sid = routers->idsOf("subscribeTimeShare")[0];
    auto push = [&](common::TimeShareData p) {
        routers->deliver(sid, [&](common::QuoteDataCallBacker& cb) {
            cb.onRealTimeTimeShare(sid, common::Result::ok(), {p}, {});
        });
    };
    push(point(at(kToday, 932), 11));
    push(point(at(kToday, 933), 12));
    routers->deliver(hid, [&](common::QuoteDataCallBacker& cb) {
        cb.onHistoryTimeShare(hid, common::Result::ok(),
                              {point(at(kToday, 930)), point(at(kToday, 931)), point(at(kToday, 932))},
                              {});
    });
    auto day = target->of("historyTimeShare");
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].times, (std::vector<uint64_t>{at(kToday, 930), at(kToday, 931),
                                                   at(kToday, 932), at(kToday, 933)}));
    // The day already reaches 09:33, so this 09:32 is late and is dropped; 09:34 passes.
    push(point(at(kToday, 932)));
    push(point(at(kToday, 934)));
    auto live = target->of("realTimeTimeShare");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].times, std::vector<uint64_t>{at(kToday, 934)});
}

// The pushed ticks span 10:01 to 10:02. The history's ticks inside that span, 10:01 and 10:01:30,
// give way to them, while 10:00 before it and 10:03 after it stay. The missing 10:01:30 shows that
// the whole span is replaced and not just ticks of equal time.
TEST_F(QuoteWrapperTest, TicksPushedBeforeTheHistoryReplaceTheHistoryTicksOfTheirRange)
{
    common::TimeShareRequest r;
    r.date = kToday;
    r.callBacker = target;
    ASSERT_TRUE(wrapper->requestDealTickData(12, r).success);
    const int hid = routers->idsOf("requestDealTickData")[0];
    const int sid = routers->idsOf("subscribeDealTick")[0];
    auto tick = [](uint64_t time, int64_t volume) {
        common::DealTick t;
        t.time = time;
        t.volume = volume;
        return t;
    };
    routers->deliver(sid, [&](common::QuoteDataCallBacker& cb) {
        cb.onRealTimeDealTick(sid, common::Result::ok(),
                              {tick(at(kToday, 1001), 1), tick(at(kToday, 1002), 2)});
    });
    routers->deliver(hid, [&](common::QuoteDataCallBacker& cb) {
        cb.onHistoryDealTick(hid, common::Result::ok(),
                             {tick(at(kToday, 1000), 9), tick(at(kToday, 1001), 9),
                              tick(at(kToday, 1001, 30), 9), tick(at(kToday, 1003), 9)});
    });
    auto history = target->of("historyDealTick");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].times, (std::vector<uint64_t>{at(kToday, 1000), at(kToday, 1001),
                                                       at(kToday, 1002), at(kToday, 1003)}));
}

TEST_F(QuoteWrapperTest, AfterHoursGoOutInBatchesOfAHundredAndKeepTheirFieldsInTheCache)
{
    // The wrapper is handed a plain pointer, so the receiver has to live until the last delivery
    // is played.
    class Receiver : public IQuoteWrapperCallBacker {
    public:
        void onQuoteRTableQuoteEx(int id, const common::Result&,
                                  const std::vector<QuoteTableEntry>& rows) override
        {
            lastId = id;
            lastRows = rows;
        }
        int lastId = -1;
        std::vector<QuoteTableEntry> lastRows;
    } receiver;
    // 250 codes go out as 100, 100 and 50, each batch under its own data-centre id, while the
    // caller knows only id 20.
    common::RTableQuoteSubscribe codes;
    for (int i = 0; i < 250; ++i)
        codes.codes.emplace_back(0, 0, std::to_string(600000 + i));
    ASSERT_TRUE(wrapper->subscribeAfterHoursQuote(20, codes, &receiver).success);
    EXPECT_EQ(routers->afterHoursBatches, (std::vector<size_t>{100, 100, 50}));
    const auto batches = routers->idsOf("subscribeAfterHoursQuote");

    common::RTableQuoteSubscribe table;
    table.codes = {common::CodeID(0, 0, "600001")};
    ASSERT_TRUE(wrapper->subscribeRTableQuoteBatch(21, table, &receiver).success);
    const int tableId = routers->idsOf("subscribeRTableQuoteBatch")[0];

    // 600001 is the second code of the list and so belongs to the first batch, under whose id it
    // is delivered.
    common::AfterHoursQuote after;
    after.code = common::CodeID(0, 0, "600001");
    after.price = 10500;
    after.volume = 7;
    after.secondCount = 3;
    routers->deliver(batches[0], [&](common::QuoteDataCallBacker& cb) {
        cb.onRealTimeAfterHours(batches[0], common::Result::ok(), {after});
    });
    ASSERT_EQ(receiver.lastId, 20);
    ASSERT_EQ(receiver.lastRows.size(), 1u);
    EXPECT_DOUBLE_EQ(receiver.lastRows[0].afterHoursPrice, 10500);

    // This row carries no after-hours fields. The price 10500 and the counts 7 and 3 expected with
    // it can only come from what the wrapper kept for the code from the earlier push.
    common::TableQuote row;
    row.code = after.code;
    row.latest = 10400;
    routers->deliver(tableId, [&](common::QuoteDataCallBacker& cb) {
        cb.onRealTimeQuoteTable(tableId, common::Result::ok(), {row});
    });
    ASSERT_EQ(receiver.lastId, 21);
    ASSERT_EQ(receiver.lastRows.size(), 1u);
    EXPECT_DOUBLE_EQ(receiver.lastRows[0].quote.latest, 10400);
    EXPECT_DOUBLE_EQ(receiver.lastRows[0].afterHoursPrice, 10500);
    EXPECT_EQ(receiver.lastRows[0].afterHoursFirst, 7);
    EXPECT_EQ(receiver.lastRows[0].afterHoursSecond, 3u);
    EXPECT_DOUBLE_EQ(wrapper->getCodeTableQuote(after.code).quote.latest, 10400);

    // One call with the caller's id has to end the three batches behind it.
    wrapper->unsubscribeAfterHoursQuote(20);
    auto ends = routers->endCounts();
    for (int id : batches)
        EXPECT_EQ(ends[id], 1);
}

// Success with a message means that only part of the codes was placed: the message names those
// left out, and rows for the others arrive as usual under the caller's id.
TEST_F(QuoteWrapperTest, APartlySubscribedTableGetsTheRowsOfItsServedCodes)
{
    class Receiver : public IQuoteWrapperCallBacker {
    public:
        void onQuoteRTableQuoteEx(int id, const common::Result&,
                                  const std::vector<QuoteTableEntry>& rows) override
        {
            lastId = id;
            lastRows = rows;
        }
        int lastId = -1;
        std::vector<QuoteTableEntry> lastRows;
    } receiver;
    routers->unservedTableCodes = {"830799", "430047"}; // Beijing stocks: no server here
    common::RTableQuoteSubscribe table;
    table.codes = {common::CodeID(0, 0, "600000"), common::CodeID(2, 0, "830799")};
    // Stands before the subscription so that the lines logged during the call are caught.
    LogCapture log;
    const common::Result partly = wrapper->subscribeRTableQuoteBatch(30, table, &receiver);
    EXPECT_TRUE(partly.success);
    EXPECT_NE(partly.message.find("830799"), std::string::npos) << partly.message;
    // The codes left are a refusal of the servers, not a fault of the chart: a warning (an info
    // line), not an error.
    EXPECT_EQ(log.count("codes not subscribed"), 1u) << log.text();
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    const int tableId = routers->idsOf("subscribeRTableQuoteBatch").at(0);

    common::TableQuote row;
    row.code = table.codes[0];
    row.latest = 10400;
    routers->deliver(tableId, [&](common::QuoteDataCallBacker& cb) {
        cb.onRealTimeQuoteTable(tableId, common::Result::ok(), {row});
    });
    ASSERT_EQ(receiver.lastId, 30);
    ASSERT_EQ(receiver.lastRows.size(), 1u);
    EXPECT_DOUBLE_EQ(receiver.lastRows[0].quote.latest, 10400);
    EXPECT_TRUE(wrapper->unsubscribeRTableQuoteBatch(30).success);
    EXPECT_EQ(routers->endCounts()[tableId], 1);

    // A batch of which no code was placed stays a failure and registers nothing.
    common::RTableQuoteSubscribe none;
    none.codes = {common::CodeID(2, 0, "830799"), common::CodeID(2, 0, "430047")};
    EXPECT_FALSE(wrapper->subscribeRTableQuoteBatch(31, none, &receiver).success);
    // The routers record the call even though it failed, so its id can be looked up and shown
    // never to have been ended.
    const int noneId = routers->idsOf("subscribeRTableQuoteBatch").at(1);
    wrapper->unsubscribeRTableQuoteBatch(31);
    EXPECT_EQ(routers->endCounts().count(noneId), 0u); // nothing registered to end
}

// The first four requests open a history request and a subscription each, the table a subscription
// only: 4 x 2 + 1 = 9 parts.
TEST_F(QuoteWrapperTest, DestroyingTheWrapperEndsEveryDataCentrePartOnce)
{
    ASSERT_TRUE(wrapper->requestKlineData(1, klineToday()).success);
    common::TimeShareRequest ts;
    ts.date = kToday;
    ts.callBacker = target;
    ASSERT_TRUE(wrapper->requestTimeShareData(2, ts).success);
    ASSERT_TRUE(wrapper->requestCallactionData(3, ts).success);
    ASSERT_TRUE(wrapper->requestShortTermData(4, {}).success);
    ASSERT_TRUE(wrapper->subscribeRTableQuoteBatch(5, {}, nullptr).success);
    // Releases the only reference, so the destructor runs here, and the parts must have ended by
    // the time it returns.
    wrapper.reset();
    auto ends = routers->endCounts();
    EXPECT_EQ(ends.size(), 9u); // 4 history requests and 5 subscriptions
    for (const auto& [id, count] : ends)
        EXPECT_EQ(count, 1) << "id " << id;
}

TEST_F(QuoteWrapperTest, ACallbackOnTheRequestingThreadIsDroppedNotDeadlocked)
{
    // The hook answers from inside the router call, while requestKlineData has not yet returned on
    // the same thread. Waiting there for a lock that thread already holds would never end, so the
    // wrapper drops the answer and the request itself still succeeds.
    routers->duringCall = [&](int id, const std::shared_ptr<common::QuoteDataCallBacker>& cb) {
        cb->onHistoryKline(id, common::Result::ok(), {bar(at(kToday, 1000))}, {});
    };
    ASSERT_TRUE(wrapper->requestKlineData(1, klineToday()).success);
    routers->duringCall = nullptr;
    EXPECT_TRUE(target->deliveries().empty());
}

TEST_F(QuoteWrapperTest, CancellingWhileAPushWaitsAtTheRouterDoesNotDeadlock)
{
    // The data centre ends a route by waiting for a push in flight to leave the route's gate;
    // the push in flight waits for the wrapper's main lock.
    ASSERT_TRUE(wrapper->requestKlineData(1, klineToday()).success);
    const int hid = routers->idsOf("requestKlineData")[0];
    const int sid = routers->idsOf("subscribeKline")[0];
    // With the history answered, the push below is one to be passed on and not one to be held.
    routers->deliver(hid, [&](common::QuoteDataCallBacker& cb) {
        cb.onHistoryKline(hid, common::Result::ok(), {bar(at(kToday, 1000))}, {});
    });
    std::recursive_mutex gate;
    std::atomic<bool> ending{false}, pushing{false};
    // Plays the ending of a route: it first tells the pusher that the cancel has got this far,
    // then waits for the gate the pusher holds. If the wrapper kept its main lock during this
    // call, the push could not finish and the gate would never open.
    routers->beforeEnd = [&](int) {
        ending = true;
        std::lock_guard<std::recursive_mutex> wait(gate);
    };
    // Fetched before the cancel, as a push already under way would have it.
    auto callback = routers->callbackOf(sid);
    std::thread push([&] {
        std::lock_guard<std::recursive_mutex> inside(gate);
        pushing = true;
        // Staying inside the gate until the cancel has reached the router makes the two overlap in
        // each run, not just by chance.
        while (!ending)
            std::this_thread::yield();
        callback->onRealTimeKline(sid, common::Result::ok(), {bar(at(kToday, 1001))}, {});
    });
    while (!pushing)
        std::this_thread::yield();
    // The outcome is awaited with a limit before the threads are joined, since joining deadlocked
    // threads would block for good.
    std::promise<void> cancelled;
    auto done = cancelled.get_future();
    std::thread cancel([&] {
        wrapper->cancelKlineDataRequest(1);
        cancelled.set_value();
    });
    const bool finished = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    ASSERT_TRUE(finished) << "cancel and push deadlocked";
    push.join();
    cancel.join();
    // The hook refers to gate and ending, which are gone once this function returns.
    routers->beforeEnd = nullptr;
    EXPECT_EQ(routers->endCounts()[sid], 1);
}

TEST_F(QuoteWrapperTest, CostDistributionIsDeliveredOutsideTheLockSoTheTargetMayCancel)
{
    // The target cancels the very request that is being delivered, on the delivering thread. That
    // works only if the wrapper has released its lock by then; afterwards one delivery has been
    // made and no request is left.
    target->duringCost = [&](int id) { wrapper->cancelCostDistributionDataRequest(id); };
    common::CostDistributionRequest r;
    r.callBacker = target;
    ASSERT_TRUE(wrapper->requestCostDistributionData(30, r).success);
    const int hid = routers->idsOf("requestCostDistributionData")[0];
    routers->deliver(hid, [&](common::QuoteDataCallBacker& cb) {
        cb.onCostDistribution(hid, common::Result::ok(), {});
    });
    EXPECT_EQ(target->of("costDistribution").size(), 1u);
    EXPECT_EQ(wrapper->requestCount(), 0u);
}

TEST_F(QuoteWrapperTest, BlockingKlinesWaitForTheAnswerAndTellATimeout)
{
    // The answer arrives on another thread while the caller waits.
    std::thread answer([&] {
        // The test thread blocks inside the request, so this thread polls until the request shows
        // up; -1 means not seen yet. It calls the callback directly, being already a thread other
        // than the requesting one.
        int hid = -1;
        while (hid < 0) {
            auto ids = routers->idsOf("requestKlineData");
            if (!ids.empty())
                hid = ids[0];
            else
                std::this_thread::yield();
        }
        routers->callbackOf(hid)->onHistoryKline(hid, common::Result::ok(),
                                                 {bar(at(kToday, 1000)), bar(at(kToday, 1001))}, {});
    });
    common::Result outcome;
    auto bars = wrapper->requestKlineDataSync(40, klineToday(), &outcome);
    answer.join();
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(bars.size(), 2u);
    EXPECT_TRUE(target->deliveries().empty()) << "a blocking request delivers nothing";
    // The same id answers the record at once.
    EXPECT_EQ(wrapper->requestKlineDataSync(40, klineToday(), &outcome).size(), 2u);

    // No answer: the caller is told of the timeout beside an empty list.
    QuoteWrapper::setSyncWaitMilliseconds(50);
    // The wait is now 50 ms and id 41 gets no answer. The outcome still holds the success of the
    // call before, so the wrapper has to overwrite it; it is also what tells a timeout from an
    // answer without bars.
    bars = wrapper->requestKlineDataSync(41, klineToday(), &outcome);
    EXPECT_TRUE(bars.empty());
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "timeout");
}

TEST(CheckTimeShareDataTest, RepairsADayAgainstTheTradingMinutes)
{
    // Ranges are minutes since midnight with both ends included: 570 becomes 9 x 100 + 30 = 930.
    // The price of each point is its minute number.
    auto day = [](std::initializer_list<std::pair<int, int>> ranges) {
        std::vector<common::TimeShareData> points;
        for (auto [from, to] : ranges)
            for (int m = from; m <= to; ++m)
                points.push_back(point(at(kToday, (m / 60) * 100 + m % 60), m));
        return points;
    };
    // Reduces a time to HHMM: the last nine digits of 11:30 are 113000000, and dividing by 100000
    // gives 1130.
    auto minutes = [](const std::vector<common::TimeShareData>& points) {
        std::vector<int> out;
        for (const auto& p : points)
            out.push_back(static_cast<int>((p.time % 1000000000ULL) / 100000ULL));
        return out;
    };
    // 09:30, 11:30, 13:01 and 15:00. A full day has 121 points from 09:30 to 11:30 and 120 from
    // 13:01 to 15:00, together 241.
    const int open = 570, noon = 690, afternoon = 781, close = 900;
    {
        // 09:30-11:29 and 13:01-15:00: an 11:30 copy of 11:29 with no volume is added.
        auto points = day({{open, noon - 1}, {afternoon, close}});
        QuoteWrapper::checkTimeShareData(1, points);
        ASSERT_EQ(points.size(), 241u);
        EXPECT_EQ(minutes(points)[120], 1130);
        // 689 is the price given to 11:29, which shows where the added point was copied from.
        EXPECT_DOUBLE_EQ(points[120].price, noon - 1);
        EXPECT_EQ(points[120].volume, 0);
        EXPECT_DOUBLE_EQ(points[120].amount, 0);
    }
    {
        // 13:00, 09:25 and points after 15:00 are deleted; the order is restored first.
        auto points = day({{afternoon - 1, close + 3}, {open, noon}});
        // The input is now 124 + 121 + 1 = 246 points, with the afternoon in front. Five go,
        // 09:25, 13:00 and 15:01 to 15:03, and 241 remain.
        points.push_back(point(at(kToday, 925)));
        QuoteWrapper::checkTimeShareData(2, points);
        ASSERT_EQ(points.size(), 241u);
        EXPECT_EQ(minutes(points).front(), 930);
        EXPECT_EQ(minutes(points)[121], 1301);
        EXPECT_EQ(minutes(points).back(), 1500);
    }
    {
        // A morning series 09:30-10:15 is complete as it is; a gap inside is filled.
        auto points = day({{open, open + 45}});
        // Minutes missing after the last point, 10:15, are not filled in, because the day may
        // still be running.
        QuoteWrapper::checkTimeShareData(3, points);
        EXPECT_EQ(points.size(), 46u);
        // 09:33 and 09:34 are missing between two points and are therefore added, making seven.
        auto gap = day({{open, open + 2}, {open + 5, open + 6}});
        QuoteWrapper::checkTimeShareData(4, gap);
        EXPECT_EQ(minutes(gap), (std::vector<int>{930, 931, 932, 933, 934, 935, 936}));
    }
    {
        // Repeated minutes keep their first point; nothing is appended after the last point.
        auto points = day({{open, open + 2}});
        // 09:32:30 falls into the same minute as 09:32, so the seconds do not save it and three
        // points remain.
        points.push_back(point(at(kToday, 932, 30), 99));
        QuoteWrapper::checkTimeShareData(5, points);
        EXPECT_EQ(points.size(), 3u);
        // A point beyond the day (its hour field reads 99) is deleted once the day is filled
        // up to 15:00; the repair ends.
        std::vector<common::TimeShareData> odd = {point(at(kToday, 930)), point(at(kToday, 9959))};
        // The late point makes everything after 09:30 count as a gap: 240 minutes are added up to
        // 15:00, and with the first point that is 241.
        QuoteWrapper::checkTimeShareData(7, odd);
        ASSERT_EQ(odd.size(), 241u);
        EXPECT_EQ(minutes(odd).back(), 1500);
        std::vector<common::TimeShareData> empty;
        // With no point to copy from, an empty day stays empty.
        QuoteWrapper::checkTimeShareData(6, empty);
        EXPECT_TRUE(empty.empty());
    }
}

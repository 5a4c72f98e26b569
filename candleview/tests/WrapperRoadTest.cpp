// The wrapper on the whole road (K-line and time-share subscriptions travel as the indicator
// subscriptions 2020 and 2050, ended with 2030 and 2060): the real directory, routers and quote server client, a
// loopback socket and the quote server peer (2024-06-05 10:30 Beijing).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "QuoteRoadFixture.h"
#include "QuoteWrapper.h"
#include "RecordingTarget.h"

using candletest::RecordingTarget;

namespace {

class WrapperRoad : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        if (HasFatalFailure())
            return;
        // Today is the server's date, which its time push sets a moment after the login.
        ASSERT_TRUE(serverDateArrived()) << "the server's date did not arrive";
        QuoteRouters routers;
        routers.history = history;
        routers.realTime = realTime;
        wrapper = std::make_shared<QuoteWrapper>(routers);
        target = std::make_shared<RecordingTarget>();
    }
    void TearDown() override
    {
        wrapper.reset();
        QuoteRoad::TearDown();
    }
    // The clock has no notice of its own: polled, bounded.
    static bool serverDateArrived()
    {
        for (int i = 0; i < 500; ++i) {
            uint32_t date = 0, time = 0;
            if (TimeHelper::getServerTime(date, time) && date == quotetest::kTradingDate)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    common::KlineRequest minutes(uint32_t endDate)
    {
        common::KlineRequest r;
        r.code = quotetest::stock("600000");
        r.period = 6;
        r.maxCount = 240;
        r.endTime = endDate * 1000000000ULL + 150000000ULL;
        r.callBacker = target;
        return r;
    }

    std::shared_ptr<QuoteWrapper> wrapper;
    std::shared_ptr<RecordingTarget> target;
};

} // namespace

TEST_F(WrapperRoad, TodaysKlinesComeAsOneSeriesFollowedByNewerPushesOnly)
{
    ASSERT_TRUE(wrapper->requestKlineData(1, minutes(quotetest::kTradingDate)).success);
    ASSERT_TRUE(peer->waitForReceived(2010, 1, 5000)) << "no history request";
    ASSERT_TRUE(peer->waitForReceived(2020, 1, 5000)) << "no subscription";
    ASSERT_TRUE(target->waitUntil([](const auto& all) {
        size_t pushes = 0;
        for (const auto& d : all)
            pushes += d.kind == "realTimeKline";
        return pushes >= 3;
    })) << "no pushes after the history answer";

    const auto all = target->deliveries();
    ASSERT_EQ(all.front().kind, "historyKline") << "a push came before the history answer";
    size_t histories = 0;
    uint64_t newest = 0;
    for (const auto& d : all) {
        EXPECT_EQ(d.requestId, 1);
        EXPECT_TRUE(d.success);
        EXPECT_NE(d.thread, std::this_thread::get_id());
        histories += d.kind == "historyKline";
        for (uint64_t time : d.times) {
            EXPECT_GE(time, newest) << "an older bar reached the diagram";
            newest = std::max(newest, time);
        }
    }
    EXPECT_EQ(histories, 1u);
    // As many minutes as asked: today's first hour and the end of the days before it.
    EXPECT_EQ(all.front().times.size(), 240u);
    EXPECT_LT(all.front().times.front() / 1000000000ull, quotetest::kTradingDate);

    wrapper->cancelKlineDataRequest(1);
    ASSERT_TRUE(peer->waitForReceived(2030, 1, 5000)) << "the subscription was not ended";
    EXPECT_EQ(wrapper->requestCount(), 0u);
}

TEST_F(WrapperRoad, AnEarlierDayMakesOnlyAHistoryRequest)
{
    common::KlineRequest daily = minutes(20240604);
    daily.period = 11;
    daily.maxCount = 30;
    ASSERT_TRUE(wrapper->requestKlineData(2, daily).success);
    ASSERT_TRUE(target->waitFor(1));
    EXPECT_EQ(target->of("historyKline").size(), 1u);
    EXPECT_EQ(peer->receivedCount(2020), 0u);
    EXPECT_EQ(service->subscriptionCount(), 0u);
}

TEST_F(WrapperRoad, ThreeDaysOfTimeSharesArriveInAscendingDateOrderEachFilled)
{
    // Newest first, as the chart's Down key asks: today so far and two whole days before it.
    TimeShareDatesRequest r;
    r.code = quotetest::stock("600000");
    r.dates = {quotetest::kTradingDate, 20240604, 20240603};
    r.callBacker = target;
    ASSERT_TRUE(wrapper->requestMultiDayTimeShareData(3, r).success);
    ASSERT_TRUE(target->waitUntil([](const auto& all) {
        size_t days = 0;
        for (const auto& d : all)
            days += d.kind == "historyTimeShare";
        return days >= 3;
    }));
    EXPECT_EQ(peer->receivedCount(2040), 3u);
    EXPECT_EQ(peer->receivedCount(2050), 1u);
    const auto days = target->of("historyTimeShare");
    ASSERT_EQ(days.size(), 3u);
    const auto& stock = security("600000.SH");
    const auto& bars = market().dailyBars(stock);
    const uint32_t expected[] = {20240603, 20240604, quotetest::kTradingDate};
    for (size_t k = 0; k < days.size(); ++k) {
        const auto& d = days[k];
        SCOPED_TRACE(expected[k]);
        EXPECT_TRUE(d.success);
        ASSERT_FALSE(d.points.empty()) << "a day came without minutes";
        // Every point is of its own day, in the trading minutes from the open.
        for (const auto& point : d.points)
            ASSERT_EQ(point.time / 1000000000ULL, expected[k]);
        for (size_t i = 1; i < d.points.size(); ++i)
            EXPECT_LT(d.points[i - 1].time, d.points[i].time);
        EXPECT_EQ(d.points.front().time % 1000000000ULL, 93000000ULL);
        if (expected[k] == quotetest::kTradingDate) {
            // Today up to 10:30, against the security's previous close.
            EXPECT_EQ(d.points.back().time % 1000000000ULL, 103000000ULL);
            EXPECT_NEAR(d.points.front().previousClose, stock.previousClose * 1000.0, 0.5);
            continue;
        }
        // A whole day of the history: its open at 09:30, its close at 15:00, against the close
        // of the day before it.
        const auto day = std::find_if(bars.begin(), bars.end(), [&](const auto& b) { return b.date == expected[k]; });
        ASSERT_NE(day, bars.end());
        ASSERT_NE(day, bars.begin());
        EXPECT_EQ(d.points.size(), 241u);
        EXPECT_EQ(d.points.back().time % 1000000000ULL, 150000000ULL);
        EXPECT_NEAR(d.points.back().price, day->close * 1000.0, 0.5);
        for (const auto& point : d.points)
            ASSERT_NEAR(point.previousClose, std::prev(day)->close * 1000.0, 0.5);
    }
    // Destroying the wrapper ends the subscription with the request.
    wrapper.reset();
    ASSERT_TRUE(peer->waitForReceived(2060, 1, 5000));
}

TEST_F(WrapperRoad, AfterHoursRowsOfTwoHundredAndFiftyCodesComeBack)
{
    class Receiver : public IQuoteWrapperCallBacker, public quotetest::Waiter {
    public:
        void onQuoteRTableQuoteEx(int, const common::Result& result,
                                  const std::vector<QuoteTableEntry>& rows) override
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (result.success)
                    for (const QuoteTableEntry& row : rows)
                        codes.insert(row.quote.code.code);
            }
            notify();
        }
        std::set<std::string> codes;
    };
    auto receiver = std::make_shared<Receiver>();
    common::RTableQuoteSubscribe subscribe;
    for (int i = 0; i < 250; ++i)
        subscribe.codes.push_back(quotetest::stock(std::to_string(600000 + i).c_str()));
    ASSERT_TRUE(wrapper->subscribeAfterHoursQuote(4, subscribe, receiver.get()).success);
    EXPECT_TRUE(receiver->waitFor([&] { return receiver->codes.size() >= 250; }, 10000))
        << receiver->codes.size() << " of 250 codes came back";
    wrapper->unsubscribeAfterHoursQuote(4);
    EXPECT_EQ(wrapper->requestCount(), 0u);
}

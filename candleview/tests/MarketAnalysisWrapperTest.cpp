// The market-analysis request wrapper against a scripted service: which requests a date makes,
// ids, the routing of answers, held pushes merged into the history, cancels and the relay.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "MarketAnalysisWrapper.h"
#include "common/MarketAnalysisDataRelay.h"

using namespace candleview::analysis;

namespace {

constexpr uint32_t kToday = 20240605; // a Wednesday
// Midnight of the date as a date-time number: 20240605 gives 20240605000000000. The cast comes
// before the multiplication because the product does not fit in 32 bits.
constexpr uint64_t Day(uint32_t date)
{
    return uint64_t(date) * 1000000000ULL;
}
// The argument is the clock reading written as digits, not a count of minutes: 1001 is 10:01 and
// gives 20240605100100000, the last five digits being seconds and milliseconds.
constexpr int64_t Minute(int hhmm)
{
    return int64_t(kToday) * 1000000000LL + int64_t(hhmm) * 100000LL;
}

// Records every call; the test delivers answers as the service would.
class ScriptedService : public IMarketAnalysis {
public:
    // Service ids start at 100, well away from the small ids the tests use as callers, so an
    // answer passed on under the wrong id shows up.
    int generateRequestID() override { return next++; }
    common::Result requestDistributionOfFluctuation(int id, int64_t,
                                                    PtrMarketAnalysisCallBacker c) override
    {
        // The date is not recorded: these tests check which calls a request leads to, not the
        // times handed along.
        return record("history distribution", id, c);
    }
    common::Result cancelDistributionOfFluctuationsRequest(int id) override
    {
        return stop("cancel", id);
    }
    common::Result requestTrendOfFluctuations(int id, int64_t,
                                              PtrMarketAnalysisCallBacker c) override
    {
        return record("history trend", id, c);
    }
    common::Result cancelTrendOfFluctuationsRequest(int id) override { return stop("cancel", id); }
    common::Result requestStrengthAnalysis(int id, int64_t, int64_t,
                                           PtrMarketAnalysisCallBacker c) override
    {
        return record("history strength", id, c);
    }
    common::Result cancelStrengthAnalysisRequest(int id) override { return stop("cancel", id); }
    common::Result subscribeDistributionOfFluctuations(int id,
                                                       PtrMarketAnalysisCallBacker c) override
    {
        // Only the three subscribe calls can be refused through this flag; history requests
        // succeed whatever it says.
        return record("subscribe distribution", id, c, failSubscribe);
    }
    common::Result unsubscribeDistributionOfFluctuations(int id) override
    {
        return stop("unsubscribe", id);
    }
    common::Result subscribeTrendOfFluctuations(int id, PtrMarketAnalysisCallBacker c) override
    {
        return record("subscribe trend", id, c, failSubscribe);
    }
    common::Result unsubscribeTrendOfFluctuations(int id) override
    {
        return stop("unsubscribe", id);
    }
    common::Result subscribeStrengthAnalysis(int id, PtrMarketAnalysisCallBacker c) override
    {
        return record("subscribe strength", id, c, failSubscribe);
    }
    common::Result unsubscribeStrengthAnalysis(int id) override { return stop("unsubscribe", id); }

    std::vector<std::string> calls;
    // Keyed by the service's id and not erased by a cancel, so a test can still deliver an answer
    // that arrives too late.
    std::map<int, PtrMarketAnalysisCallBacker> callbacks;
    // Holds only the latest id of each kind of call. A test with two requests of one kind must
    // read the first one's ids before it makes the second.
    std::map<std::string, int> idOf;
    bool failSubscribe = false;
    std::function<void(int)> duringStop;
    std::function<void(const std::string&, int, PtrMarketAnalysisCallBacker)> duringStart;
    int next = 100;

private:
    common::Result record(const std::string& what, int id, PtrMarketAnalysisCallBacker c,
                          bool fail = false)
    {
        // The call is entered in all three tables before the hook runs, and even when it will be
        // refused. The hook runs before the return, so it can deliver an answer while the wrapper
        // is still inside its request.
        calls.push_back(what);
        callbacks[id] = c;
        idOf[what] = id;
        if (duringStart)
            duringStart(what, id, c);
        return fail ? common::Result::fail("refused") : common::Result::ok();
    }
    common::Result stop(const std::string& what, int id)
    {
        // The hook comes first, so whatever it does happens while the wrapper is still waiting for
        // its cancel to return.
        if (duringStop)
            duringStop(id);
        calls.push_back(what + " " + std::to_string(id));
        return common::Result::ok();
    }
};

class Calendar : public common::ITradeCalendar {
public:
    void setHolidays(const std::set<uint32_t>&) override {}
    void setTradingDays(const std::set<uint32_t>&) override {}
    // A single closed day is enough here: 8 June 2024, a Saturday.
    bool isTradingDay(uint32_t date) const override { return date != 20240608; }
    std::vector<uint32_t> getTradingDays(uint32_t date, int32_t) const override
    {
        // The count asked for is ignored and one date comes back: the date itself, or Friday 7
        // June when the Saturday is asked.
        return {isTradingDay(date) ? date : 20240607};
    }
    uint32_t getNextTradingDay(uint32_t) const override { return 0; }
    uint32_t getPrevTradingDay(uint32_t) const override { return 0; }
    uint32_t getDate(int32_t) const override { return 0; }
    bool isBeforeOpen(uint32_t) const override { return false; }
    bool isInTradingTime(uint32_t) const override { return false; }
    bool isTradingNow() const override { return false; }
    bool isNoonBreak(uint32_t) const override { return false; }
    bool isCallAuction(uint32_t) const override { return false; }
    bool isAfterClose(uint32_t) const override { return false; }
    bool isTradingToday() const override { return true; }
    int32_t countTradingDays(uint32_t, uint32_t) const override { return 0; }
    std::set<uint32_t> getHolidays() const override { return {}; }
    std::set<uint32_t> getTradingDaySet() const override { return {}; }
    bool isAfterHoursTime(uint32_t) const override { return false; }
    bool isBeforeAfterHours() const override { return false; }
};

// Each answer adds its id to one common list and its data to the list of its kind, so the ids give
// the order and total across kinds. The result is not kept, so a failed answer would be recorded
// like a good one.
struct Receiver : common::MarketAnalysisCallBacker {
    void onDistributionOfFluctuations(int id, const common::Result&,
                                      const DistributionOfFluctuations& d) override
    {
        ids.push_back(id);
        distributions.push_back(d);
    }
    void onHistoryTrendOfFluctuations(int id, const common::Result&,
                                      const std::vector<TrendOfFluctuations>& d) override
    {
        ids.push_back(id);
        histories.push_back(d);
    }
    void onHistoryStrengthAnalysis(int id, const common::Result&,
                                   const std::vector<StrengthAnalysis>& d) override
    {
        ids.push_back(id);
        strengths.push_back(d);
    }
    void onRealTimeTrendOfFluctuations(int id, const common::Result&,
                                       const TrendOfFluctuations& d) override
    {
        ids.push_back(id);
        pushes.push_back(d);
    }
    void onRealTimeStrengthAnalysis(int id, const common::Result&,
                                    const StrengthAnalysis& d) override
    {
        ids.push_back(id);
        strengthPushes.push_back(d);
    }
    std::vector<int> ids;
    std::vector<DistributionOfFluctuations> distributions;
    std::vector<std::vector<TrendOfFluctuations>> histories;
    std::vector<std::vector<StrengthAnalysis>> strengths;
    std::vector<TrendOfFluctuations> pushes;
    std::vector<StrengthAnalysis> strengthPushes;
};

// The count serves as a label: two records of the same minute can be told apart by it after a
// merge.
TrendOfFluctuations Trend(int hhmm, int up)
{
    TrendOfFluctuations t;
    t.time = Minute(hhmm);
    t.limitUpCount = up;
    return t;
}

class MarketAnalysisWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MarketAnalysisWrapperServices services;
        services.service = [this] { return &service; };
        // The date is read from the fixture at each call, so a test can move to another day
        // between requests without building a new wrapper.
        services.serverDate = [this] { return today; };
        services.calendar = std::make_shared<Calendar>();
        wrapper = std::make_shared<MarketAnalysisWrapper>(services);
        receiver = std::make_shared<Receiver>();
    }
    // Finds the callback the wrapper passed with the latest call of this kind. If no such call was
    // made, at() throws and the test fails there instead of going on with a null callback.
    common::MarketAnalysisCallBacker& To(const std::string& what)
    {
        return *service.callbacks.at(service.idOf.at(what));
    }
    int IdOf(const std::string& what) { return service.idOf.at(what); }

    // Declared before the wrapper and so destroyed after it, since the wrapper reaches the service
    // and the date through this fixture.
    ScriptedService service;
    uint32_t today = kToday;
    std::shared_ptr<MarketAnalysisWrapper> wrapper;
    std::shared_ptr<Receiver> receiver;
};

} // namespace

// For today the subscription is expected ahead of the history: a push that arrives between the two
// is then held and merged, where the other order would leave a gap.
TEST_F(MarketAnalysisWrapperTest, TheDateDecidesHistorySubscriptionOrBoth)
{
    struct Case {
        uint32_t serverDate;
        uint32_t date;
        std::vector<std::string> calls;
    } cases[] = {
        {kToday, 20240604, {"history trend"}},                  // a past date
        {kToday, kToday, {"subscribe trend", "history trend"}}, // today, a trading day
        {20240608, 20240608, {"subscribe trend"}},              // today, a Saturday
    };
    for (const Case& c : cases) {
        service.calls.clear();
        today = c.serverDate;
        // A new id each round, because the earlier requests are still open in the wrapper and a
        // repeated id would be refused.
        const int id = wrapper->generateRequestID();
        EXPECT_TRUE(wrapper->requestTrendOfFluctuations(id, Day(c.date), receiver).success);
        EXPECT_EQ(service.calls, c.calls) << c.date;
    }
    // The strength analysis: today by its end, history by its begin.
    service.calls.clear();
    // The last case above left the date on the Saturday, so it is put back to a trading day.
    today = kToday;
    EXPECT_TRUE(wrapper
                    ->requestStrengthAnalysis(wrapper->generateRequestID(), Day(20240520),
                                              Day(kToday), receiver)
                    .success);
    // The range 20 May to 5 June ends today, which brings the subscription, and begins on an
    // earlier day, which brings the history.
    EXPECT_EQ(service.calls, (std::vector<std::string>{"subscribe strength", "history strength"}));
    // A failed subscription makes no history request.
    service.calls.clear();
    service.failSubscribe = true;
    EXPECT_FALSE(
        wrapper
            ->requestDistributionOfFluctuation(wrapper->generateRequestID(), Day(kToday), receiver)
            .success);
    EXPECT_EQ(service.calls, std::vector<std::string>{"subscribe distribution"});
}

TEST_F(MarketAnalysisWrapperTest, IdsCountUpAndARepeatedIdIsRefused)
{
    EXPECT_EQ(wrapper->generateRequestID(), 0);
    EXPECT_EQ(wrapper->generateRequestID(), 1);
    EXPECT_EQ(wrapper->generateRequestID(), 2);
    ASSERT_TRUE(wrapper->requestDistributionOfFluctuation(2, Day(20240604), receiver).success);
    // The date differs from the first request's, yet it is refused: the id alone decides. The
    // single call counted below shows that the refusal comes before the service is asked.
    const common::Result again =
        wrapper->requestDistributionOfFluctuation(2, Day(20240603), receiver);
    EXPECT_FALSE(again.success);
    EXPECT_EQ(again.message, "duplicate request id");
    EXPECT_EQ(service.calls.size(), 1u);
    // The first request still answers under its caller id.
    DistributionOfFluctuations d;
    d.riseCount = 7;
    // The answer is delivered under the service's own id, and the receiver must see the 2 it asked
    // with.
    To("history distribution")
        .onDistributionOfFluctuations(IdOf("history distribution"), common::Result::ok(), d);
    ASSERT_EQ(receiver->ids, std::vector<int>{2});
    EXPECT_EQ(receiver->distributions[0].riseCount, 7);
}

TEST_F(MarketAnalysisWrapperTest, EarlyTrendPushesAreMergedAfterTheHistory)
{
    ASSERT_TRUE(wrapper->requestTrendOfFluctuations(5, Day(kToday), receiver).success);
    common::MarketAnalysisCallBacker& live = To("subscribe trend");
    const int liveId = IdOf("subscribe trend");
    // The order matters: 10:03 comes twice, and 10:02 arrives after it. Of the five, only 10:03
    // with count 4 and 10:04 with count 5 should end up behind a history that closes at 10:01.
    for (auto push :
         {Trend(1001, 1), Trend(1003, 3), Trend(1003, 4), Trend(1002, 9), Trend(1004, 5)})
        live.onRealTimeTrendOfFluctuations(liveId, common::Result::ok(), push);
    EXPECT_TRUE(receiver->ids.empty()) << "no push before the history";
    // A push with a failed result is neither handed on nor held, so 10:05 is missing from the
    // merged list below.
    live.onRealTimeTrendOfFluctuations(liveId, common::Result::fail("bad"), Trend(1005, 1));
    To("history trend")
        .onHistoryTrendOfFluctuations(IdOf("history trend"), common::Result::ok(),
                                      {Trend(930, 0), Trend(1001, 2)});
    ASSERT_EQ(receiver->histories.size(), 1u);
    std::vector<std::pair<int64_t, int>> merged;
    for (const auto& t : receiver->histories[0])
        merged.push_back({t.time, t.limitUpCount});
    // 10:01 is the history's own; 10:03 replaced by its later push; 10:02 came late and is dropped.
    EXPECT_EQ(merged,
              (std::vector<std::pair<int64_t, int>>{
                  {Minute(930), 0}, {Minute(1001), 2}, {Minute(1003), 4}, {Minute(1004), 5}}));
    // After the history, pushes pass at once.
    live.onRealTimeTrendOfFluctuations(liveId, common::Result::ok(), Trend(1006, 6));
    ASSERT_EQ(receiver->pushes.size(), 1u);
    EXPECT_EQ(receiver->pushes[0].limitUpCount, 6);
    // Two deliveries in all, the merged history and the one later push, both under the caller's id
    // 5 although they came in under two service ids.
    EXPECT_EQ(receiver->ids, (std::vector<int>{5, 5}));
}

TEST_F(MarketAnalysisWrapperTest, AStrengthPushHeldBeforeTheHistoryIsAppendedWhenLater)
{
    ASSERT_TRUE(wrapper->requestStrengthAnalysis(3, Day(20240520), Day(kToday), receiver).success);
    StrengthAnalysis first, second;
    first.time = Minute(1000);
    first.limitUpCount3Days = 10;
    second.time = Minute(1001);
    second.limitUpCount3Days = 11;
    To("subscribe strength")
        .onRealTimeStrengthAnalysis(IdOf("subscribe strength"), common::Result::ok(), first);
    To("subscribe strength")
        .onRealTimeStrengthAnalysis(IdOf("subscribe strength"), common::Result::ok(), second);
    StrengthAnalysis yesterday;
    // Midnight of the day before, earlier than both held pushes, so the time comparison lets a
    // push follow it.
    yesterday.time = int64_t(Day(20240604));
    To("history strength")
        .onHistoryStrengthAnalysis(IdOf("history strength"), common::Result::ok(), {yesterday});
    ASSERT_EQ(receiver->strengths.size(), 1u);
    // Two records, not three: unlike the trend, where each held minute is kept, only the latest
    // strength push is appended. The one of 10:00 gives way to the one of 10:01.
    ASSERT_EQ(receiver->strengths[0].size(), 2u);
    EXPECT_EQ(receiver->strengths[0][1].limitUpCount3Days, 11);
    // A push merged into the history must not be delivered a second time as a live one.
    EXPECT_TRUE(receiver->strengthPushes.empty());
}

TEST_F(MarketAnalysisWrapperTest, CancelledRequestsReachNobodyAndOthersGoOn)
{
    auto other = std::make_shared<Receiver>();
    ASSERT_TRUE(wrapper->requestTrendOfFluctuations(1, Day(kToday), receiver).success);
    // Read now, because the second request below overwrites the ids kept for these two kinds of
    // call.
    const int firstHistory = IdOf("history trend"), firstLive = IdOf("subscribe trend");
    auto firstSink = service.callbacks.at(firstHistory);
    ASSERT_TRUE(wrapper->requestTrendOfFluctuations(2, Day(kToday), other).success);
    const int secondHistory = IdOf("history trend");
    service.calls.clear();
    EXPECT_TRUE(wrapper->cancelTrendOfFluctuationsRequest(1).success);
    // A request for today has two halves at the service, and cancelling it must stop both, the
    // history first and then the subscription.
    EXPECT_EQ(service.calls,
              (std::vector<std::string>{"cancel " + std::to_string(firstHistory),
                                        "unsubscribe " + std::to_string(firstLive)}));
    EXPECT_TRUE(wrapper->cancelTrendOfFluctuationsRequest(42).success); // unknown: nothing
    // The old callback still exists and can be called, as by an answer already under way when the
    // cancel came. With its request gone from the wrapper, the answer must end there.
    firstSink->onHistoryTrendOfFluctuations(firstHistory, common::Result::ok(), {Trend(930, 1)});
    EXPECT_TRUE(receiver->ids.empty());
    service.callbacks.at(secondHistory)
        ->onHistoryTrendOfFluctuations(secondHistory, common::Result::ok(), {Trend(930, 1)});
    EXPECT_EQ(other->ids, std::vector<int>{2});
    EXPECT_EQ(wrapper->RequestCount(), 1u);
    wrapper->clearRequests();
    EXPECT_EQ(wrapper->RequestCount(), 0u);
    EXPECT_EQ(wrapper->SinkCount(), 0u);
}

TEST_F(MarketAnalysisWrapperTest, CancelWaitingForADeliveryDoesNotHoldTheTables)
{
    // The service's cancel waits for a delivery in progress on its own thread; that delivery
    // needs the wrapper's tables. The cancel must not hold them meanwhile.
    ASSERT_TRUE(wrapper->requestTrendOfFluctuations(1, Day(kToday), receiver).success);
    const int live = IdOf("subscribe trend");
    auto sink = service.callbacks.at(live);
    std::atomic<bool> delivered{false};
    service.duringStop = [&](int) {
        // The cancel stops two service requests and so enters this hook twice; only the first
        // entry delivers.
        if (delivered)
            return;
        // The delivery has to come from a second thread, as a service's own thread would make it,
        // for a mutex held by the cancelling thread to block it.
        std::thread socket([&] {
            sink->onRealTimeTrendOfFluctuations(live, common::Result::ok(), Trend(1001, 1));
            delivered = true;
        });
        socket.join(); // would never return if the cancel held the wrapper's mutex
    };
    EXPECT_TRUE(wrapper->cancelTrendOfFluctuationsRequest(1).success);
    EXPECT_TRUE(delivered);
}

TEST_F(MarketAnalysisWrapperTest, AnswersDuringTheServiceCallsAreHandedOn)
{
    // The service's servers deliver on their own threads under their own locks, even while the
    // wrapper is still asking; the wrapper must not hold its tables across the asking.
    int live = -1;
    // The hook runs once for the subscription and once for the history. The first run notes the
    // live id and pushes 9:31 before there is a history; the second answers with 9:30 and then
    // pushes 9:32 on the live id. Each join ends before the next run starts, so the plain int can
    // be shared.
    service.duringStart = [&](const std::string& what, int id, PtrMarketAnalysisCallBacker sink) {
        std::thread socket([&] {
            if (what == "subscribe trend") {
                live = id;
                sink->onRealTimeTrendOfFluctuations(id, common::Result::ok(), Trend(931, 2));
            } else {
                sink->onHistoryTrendOfFluctuations(id, common::Result::ok(), {Trend(930, 1)});
                sink->onRealTimeTrendOfFluctuations(live, common::Result::ok(), Trend(932, 3));
            }
        });
        socket.join(); // would never return if the request held the wrapper's mutex
    };
    ASSERT_TRUE(wrapper->requestTrendOfFluctuations(7, Day(kToday), receiver).success);
    // The push that came before the history waited for it and follows it; the later one went on.
    ASSERT_EQ(receiver->histories.size(), 1u);
    // The history of 9:30 came with the held push of 9:31 behind it, while 9:32 arrived after the
    // history and is counted as a push of its own.
    ASSERT_EQ(receiver->histories[0].size(), 2u);
    EXPECT_EQ(receiver->histories[0][1].limitUpCount, 2);
    ASSERT_EQ(receiver->pushes.size(), 1u);
    EXPECT_EQ(receiver->pushes[0].limitUpCount, 3);
    EXPECT_EQ(receiver->ids, (std::vector<int>{7, 7}));
    // A refused subscription leaves nothing behind.
    service.duringStart = nullptr;
    service.failSubscribe = true;
    EXPECT_FALSE(wrapper->requestTrendOfFluctuations(8, Day(kToday), receiver).success);
    EXPECT_EQ(wrapper->RequestCount(), 1u);
    // Both belong to request 7, which is still open: one sink for its subscription and one for its
    // history. The refused request 8 must add neither a request nor a sink.
    EXPECT_EQ(wrapper->SinkCount(), 2u);
}

TEST(MarketAnalysisRelayTest, ClearedRelayForwardsNothing)
{
    Receiver target;
    // The relay is given the address of a target it does not own, so the target's owner has to
    // clear it before the target goes away.
    auto relay = std::make_shared<common::MarketAnalysisDataRelay>(&target);
    relay->onRealTimeTrendOfFluctuations(4, common::Result::ok(), Trend(1001, 1));
    EXPECT_EQ(target.ids, std::vector<int>{4});
    // After this the relay can still be called by whoever holds it, and the call simply ends
    // there.
    relay->clearTarget();
    relay->onRealTimeTrendOfFluctuations(4, common::Result::ok(), Trend(1002, 1));
    EXPECT_EQ(target.ids.size(), 1u);
    EXPECT_FALSE(relay->hasTarget());
}

TEST(DateTimeNumberTest, LocalTimeGivesSeventeenDigits)
{
    // The year counts from 1900 and the month from 0, so month 5 is June. The structure has no
    // milliseconds, so the last three digits of the number are zero.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 5;
    local.tm_hour = 13;
    local.tm_min = 1;
    local.tm_sec = 9;
    EXPECT_EQ(TimeToDateTimeNumber(local), 20240605130109000ULL);
    // The date is what remains without the nine time digits: 130109000 falls away and leaves
    // 20240605.
    EXPECT_EQ(DateOf(20240605130109000ULL), 20240605u);
}

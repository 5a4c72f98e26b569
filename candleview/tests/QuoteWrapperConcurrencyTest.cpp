// Four data-centre threads push while the diagram cancels and requests again from inside its
// callbacks; once the relay's target is cleared nothing reaches the diagram. Meant to run
// under ThreadSanitizer as well (a build with -fsanitize=thread).
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "QuoteWrapper.h"
#include "ScriptedDataCentre.h"
#include "common/QuoteDataRelay.h"
#include "common/TimeHelper.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace quotewrapperconcurrencytest {

namespace {

// This date is also the server's day set in the test, and the requests end on it, which is what
// gives each of them a live subscription beside its history request.
constexpr uint32_t kToday = 20240605;

// Callbacks run on the four pusher threads at once. The counters and the flag are therefore
// atomic, while wrapper and request are filled in before the threads start and only read
// afterwards.
class Diagram : public common::QuoteDataCallBacker {
public:
    void onHistoryKline(int id, const common::Result&, const std::vector<common::KlineBar>&,
                        const feedstore::IndicatorSeriesMap&) override
    {
        arrived(id);
    }
    void onRealTimeKline(int id, const common::Result&, const std::vector<common::KlineBar>&,
                         const feedstore::IndicatorPointMap&) override
    {
        arrived(id);
    }

    // Counts a delivery, and on each seventh replaces the request that made it: 400 deliveries
    // give about 57 replacements while other threads may be pushing to the same id.
    void arrived(int id)
    {
        if (cleared.load())
            ++afterClear;
        const int count = ++deliveries;
        if (count % 7 != 0)
            return;
        // Cancel this request and ask again under a new id, from inside the callback.
        wrapper->cancelKlineDataRequest(id);
        // Each thread passes a copy of its own, so the shared request is only ever read here.
        common::KlineRequest again = request;
        wrapper->requestKlineData(wrapper->generateRequestID(), again);
    }

    std::shared_ptr<IQuoteWrapper> wrapper;
    common::KlineRequest request;
    std::atomic<bool> cleared{false};
    std::atomic<int> afterClear{0};
    std::atomic<int> deliveries{0};
};

} // namespace

TEST(QuoteWrapperConcurrencyTest, PushersCancellersAndAClearedRelayNeverMeet)
{
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(kToday, 103000000));
    auto routers = std::make_shared<candletest::ScriptedRouters>();
    auto wrapper = IQuoteWrapper::create({std::make_shared<candletest::HistoryFace>(routers),
                                          std::make_shared<candletest::RealTimeFace>(routers)});
    Diagram diagram;
    // The requests hold the relay and not the diagram, which lives on this stack frame. Clearing
    // the relay is what cuts the diagram off.
    auto relay = std::make_shared<common::QuoteDataRelay>(&diagram);
    diagram.wrapper = wrapper;
    diagram.request.code = common::CodeID(0, 0, "600000");
    diagram.request.period = 6;
    diagram.request.endTime = kToday * 1000000000ULL + 150000000ULL;
    diagram.request.callBacker = relay;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(wrapper->requestKlineData(wrapper->generateRequestID(), diagram.request).success);

    // Times are written as yyyymmddHHMMSSmmm, so this starts at 09:30 and a step of 100000 adds
    // one to the minute digits. The shared counter gives each bar its own, greater time, because
    // the wrapper drops pushes older than the last bar.
    std::atomic<uint64_t> clock{kToday * 1000000000ULL + 93000000ULL};
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    auto pusher = [&](unsigned seed) {
        std::mt19937 random(seed);
        while (!stop.load()) {
            const auto histories = routers->idsOf("requestKlineData");
            const auto subscriptions = routers->idsOf("subscribeKline");
            if (histories.empty() || subscriptions.empty())
                continue;
            // Another thread may cancel the picked id before its callback is looked up, hence the
            // test for null below.
            const int hid = histories[random() % histories.size()];
            const int sid = subscriptions[random() % subscriptions.size()];
            common::KlineBar bar;
            bar.time = clock.fetch_add(100000);
            if (auto cb = routers->callbackOf(hid))
                cb->onHistoryKline(hid, common::Result::ok(), {bar}, {});
            bar.time = clock.fetch_add(100000);
            if (auto cb = routers->callbackOf(sid))
                cb->onRealTimeKline(sid, common::Result::ok(), {bar}, {});
            ++rounds;
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 4; ++i)
        threads.emplace_back(pusher, i + 1);
    while (diagram.deliveries.load() < 400)
        std::this_thread::yield();
    // The flag is set only after clearTarget returns. Set earlier, it would count deliveries that
    // were still allowed; set here, it also catches a call that clearTarget did not wait for.
    relay->clearTarget();
    diagram.cleared = true;
    const int roundsAtClear = rounds.load();
    // Pushing goes on for 200 more rounds, so the zero expected below is measured against real
    // traffic.
    while (rounds.load() < roundsAtClear + 200)
        std::this_thread::yield();
    stop = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(diagram.afterClear.load(), 0) << "a callback reached the diagram after the clear";
    EXPECT_GE(diagram.deliveries.load(), 400);
    // Every cancelled request ended its two data-centre parts once.
    for (const auto& [id, count] : routers->endCounts())
        EXPECT_EQ(count, 1) << "id " << id;
    wrapper.reset();
    for (const auto& [id, count] : routers->endCounts())
        EXPECT_EQ(count, 1) << "id " << id;
    TimeHelper::resetServerTime();
}

} // namespace quotewrapperconcurrencytest

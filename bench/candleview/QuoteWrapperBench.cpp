// The quote wrapper's road: a routed push (lookup, stale test, hand-over to the diagram) with
// 50 subscriptions and 1 or 4 pushing threads, against a baseline of one mutex and one copy
// per push measured in the same run; and the merge of a 10,000-bar history answer with 500
// buffered pushes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>

#include "QuoteWrapper.h"
#include "ScriptedDataCentre.h"
#include "common/TimeHelper.h"
#include "../support/BaselineRatio.h"

namespace {

// The date as the digits yyyymmdd. Times put nine digits hhmmssmmm below it, so kToday *
// 1000000000 + 93000000 is 09:30:00.000 of that day, one second is 1000 and one minute 100000.
constexpr uint32_t kToday = 20240605;

// Adds up bars, not calls. Relaxed order is enough, because the pushing threads share nothing
// through the counters but their sum.
class CountingDiagram : public common::QuoteDataCallBacker {
public:
    void onRealTimeKline(int, const common::Result&, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap&) override
    {
        pushes.fetch_add(bars.size(), std::memory_order_relaxed);
    }
    void onHistoryKline(int, const common::Result&, const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap&) override
    {
        histories.fetch_add(bars.size(), std::memory_order_relaxed);
    }
    std::atomic<uint64_t> pushes{0}, histories{0};
};

// The routers are scripted: a request only gets an id, and the bench plays the server by fetching
// the callback of that id and calling it.
struct Road {
    std::shared_ptr<candletest::ScriptedRouters> routers = std::make_shared<candletest::ScriptedRouters>();
    std::shared_ptr<QuoteWrapper> wrapper;
    std::shared_ptr<CountingDiagram> diagram = std::make_shared<CountingDiagram>();
    std::vector<int> subscriptions;
    std::vector<std::shared_ptr<common::QuoteDataCallBacker>> callbacks;
    std::atomic<uint64_t> clock{kToday * 1000000000ULL + 93000000ULL};

    Road()
    {
        // The server time is set to 10:30 of kToday before the wrapper is made, so the pushed
        // times and the wrapper's clock belong to the same day.
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(kToday, 103000000));
        QuoteRouters faces{std::make_shared<candletest::HistoryFace>(routers),
                           std::make_shared<candletest::RealTimeFace>(routers)};
        wrapper = std::make_shared<QuoteWrapper>(faces);
    }
    // Every request names the same code, period and diagram, so subscriptions differ only by
    // request id and all deliveries land in one pair of counters.
    common::KlineRequest request()
    {
        common::KlineRequest r;
        r.code = common::CodeID(0, 0, "600000");
        r.period = 6;
        r.endTime = kToday * 1000000000ULL + 150000000ULL;
        r.callBacker = diagram;
        return r;
    }
    void openSubscriptions(int count)
    {
        for (int i = 0; i < count; ++i) {
            wrapper->requestKlineData(i, request());
            // The answer must carry the router's newest id, not the caller's i. An empty history
            // completes the request, so later pushes are handed over rather than buffered as in
            // the merge case.
            const int hid = routers->idsOf("requestKlineData").back();
            routers->callbackOf(hid)->onHistoryKline(hid, common::Result::ok(), {}, {});
        }
        // Index k of both vectors belongs to the same subscription; a push needs the id and its
        // callback together.
        subscriptions = routers->idsOf("subscribeKline");
        for (int id : subscriptions)
            callbacks.push_back(routers->callbackOf(id));
    }
};

Road* g_road = nullptr;

void BM_RoutedPush(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        g_road = new Road();
        g_road->openSubscriptions(50);
    }
    // The benchmark library starts every thread's loop together, after thread 0's set-up.
    std::vector<common::KlineBar> bar(1);
    // Threads start 13 subscriptions apart (0, 13, 26 and 39 of 50), then each walks round all of
    // them.
    size_t next = static_cast<size_t>(state.thread_index()) * 13;
    for (auto _ : state) {
        Road& road = *g_road;
        const size_t which = next++ % road.subscriptions.size();
        bar[0].time = road.clock.fetch_add(1000, std::memory_order_relaxed);
        road.callbacks[which]->onRealTimeKline(road.subscriptions[which], common::Result::ok(), bar, {});
    }
    state.SetItemsProcessed(state.iterations());
    // The loop's end is a barrier for all threads and no other thread uses g_road after it, so
    // thread 0 can read the count and delete the road.
    if (state.thread_index() == 0) {
        state.counters["delivered"] = static_cast<double>(g_road->diagram->pushes.load());
        delete g_road;
        g_road = nullptr;
    }
}
BENCHMARK(BM_RoutedPush)->Threads(1)->Threads(4)->UseRealTime();

// Baseline: what any hand-over costs at least, one lock and one copy of the bar per push.
std::mutex g_baselineLock;
std::vector<common::KlineBar> g_baselineSink;
void BM_BaselineLockAndCopy(benchmark::State& state)
{
    common::KlineBar bar;
    for (auto _ : state) {
        std::lock_guard<std::mutex> guard(g_baselineLock);
        // clear() keeps the capacity, so once the sink has grown to 4097 bars a push costs the
        // lock and the copy, without reallocation.
        if (g_baselineSink.size() > 4096)
            g_baselineSink.clear();
        g_baselineSink.push_back(bar);
        ++bar.time;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineLockAndCopy)->Threads(1)->Threads(4)->UseRealTime();

void BM_MergeHistoryWithBufferedPushes(benchmark::State& state)
{
    std::vector<common::KlineBar> history(10000);
    // The times rise to kToday * 1000000000 - 100000, so the whole history lies before the first
    // buffered push and no bar shares a time with one.
    for (size_t i = 0; i < history.size(); ++i)
        history[i].time = kToday * 1000000000ULL - (10000 - i) * 100000ULL;
    int requestId = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new road for each iteration, since the history answer uses up the buffered pushes.
        Road road;
        road.wrapper->requestKlineData(requestId, road.request());
        const int hid = road.routers->idsOf("requestKlineData").back();
        const int sid = road.routers->idsOf("subscribeKline").back();
        auto push = road.routers->callbackOf(sid);
        std::vector<common::KlineBar> bar(1);
        // These pushes must come before the answer: with the history still open, the wrapper has
        // to hold them, and the timed call below then merges them.
        for (int i = 0; i < 500; ++i) {
            bar[0].time = kToday * 1000000000ULL + static_cast<uint64_t>(i) * 100000ULL;
            push->onRealTimeKline(sid, common::Result::ok(), bar, {});
        }
        auto answer = road.routers->callbackOf(hid);
        state.ResumeTiming();
        answer->onHistoryKline(hid, common::Result::ok(), history, {});
        benchmark::DoNotOptimize(road.diagram->histories.load());
        state.PauseTiming();
        road.wrapper.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeHistoryWithBufferedPushes)->Unit(benchmark::kMicrosecond);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_RoutedPush", "BM_BaselineLockAndCopy"},
    });
}

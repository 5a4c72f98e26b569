// One posted linkage record dispatched to 100 listeners (a copy each, queued on their windows),
// against the baseline of 100 plain posts of the same message in the same run. The queues are
// emptied outside the timing. The target: a dispatch within 50 microseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "HostObjects.h"
#include "HostTestSupport.h"
#include "platform/headless.h"

namespace {

constexpr int kListeners = 100;

struct Listeners {
    std::vector<std::unique_ptr<TestBizWindow>> windows;
    CLinkageMsgManager router;
    Listeners()
    {
        for (int i = 0; i < kListeners; ++i) {
            windows.push_back(std::make_unique<TestBizWindow>());
            router.AddListener(10003, windows.back().get());
        }
    }
    void drain()
    {
        platform::pumpMessages();
        for (auto& w : windows)
            w->linkages.clear();
    }
};

void BM_PlainPosts(benchmark::State& state)
{
    Listeners listeners;
    for (auto _ : state) {
        for (auto& w : listeners.windows)
            PostMessage(w->GetHwnd(), WM_USER + 1001, 0, 0);
        state.PauseTiming();
        listeners.drain();
        state.ResumeTiming();
    }
}

void BM_PostedLinkageTo100(benchmark::State& state)
{
    Listeners listeners;
    CLinkageParam record(10003);
    record.AddParam("diagram_msg_id", "1005");
    record.AddParam("active_quote", "1");
    record.addParamCodeID(common::CodeID(2, 6, "600000"));
    record.SetOwner("");
    double dispatchNs = 0, baselineNs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        listeners.router.Dispatch(10003, &record, 0, TRUE);
        auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        dispatchNs += std::chrono::duration<double, std::nano>(end - start).count();
        listeners.drain();
        // The baseline in the same run: 100 plain posts.
        start = std::chrono::steady_clock::now();
        for (auto& w : listeners.windows)
            PostMessage(w->GetHwnd(), WM_USER + 1001, 0, 0);
        end = std::chrono::steady_clock::now();
        baselineNs += std::chrono::duration<double, std::nano>(end - start).count();
        listeners.drain();
        state.ResumeTiming();
    }
    state.counters["us_per_dispatch"] = dispatchNs / 1000.0 / double(state.iterations());
    state.counters["ratio_to_plain_posts"] = baselineNs > 0 ? dispatchNs / baselineNs : 0;
}

BENCHMARK(BM_PlainPosts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostedLinkageTo100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

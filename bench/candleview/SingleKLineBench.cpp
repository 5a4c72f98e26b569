// The single K-line chart: the time from a pushed bar to the chart's repaint request after its
// lines were recomputed on the chart's task thread (MA over the candles, MACD below), at 2,000,
// 10,000 and 20,000 bars. The baseline, measured in the same run, computes the same two lines
// over the same bars directly; the counter "ratio" is the chart's time over it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "ChartColors.h"
#include "DrawTechKLine.h"
#include "IQuoteWrapper.h"
#include "ScriptedDataCentre.h"
#include "SingleKLineFixture.h"
#include "../../tests/support/RegionNodeBase.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"

namespace {

// Counts the chart's repaint requests and lets the bench wait for one.
class CountingRegion : public quorvin_test::CRegionNodeBase {
public:
    std::string GetLayerName() override { return "bench"; }
    int InvalidateRegion(const RECT*, int) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        ++count;
        changed.notify_all();
        return 1;
    }
    void waitFor(int target)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return count >= target; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

common::Result ok()
{
    common::Result r;
    r.success = true;
    return r;
}

void BM_PushToInvalidation(benchmark::State& state)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    const int n = int(state.range(0));
    singletest::LineService service;
    auto routers = std::make_shared<candletest::ScriptedRouters>();
    auto chart = std::make_unique<CDrawTechKLine>(1, 1, &service);
    QuoteRouters faces{std::make_shared<candletest::HistoryFace>(routers),
                       std::make_shared<candletest::RealTimeFace>(routers)};
    chart->SetWrapper(IQuoteWrapper::create(faces));
    CDrawBaseParam param;
    param.SetString("sub_index", "MACD");
    chart->Create(&param);
    chart->SetRect(RECT{0, 0, 800, 400});
    CDrawBaseParam link;
    link.SetCode(common::CodeID(0, 0, "600000"));
    chart->OnLayoutNotify(1020, &link);
    const int id = chart->HistoryRequestId();
    std::vector<common::KlineBar> bars = singletest::DayBars(n);
    chart->onHistoryKline(id, ok(), bars, {});
    chart->WaitForTasks();
    CountingRegion region;
    chart->SetRegionNode(&region);
    common::KlineBar last = bars.back();
    double chartSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        last.close += 1;
        last.high = std::max(last.high, last.close);
        int target;
        {
            std::lock_guard<std::mutex> guard(region.mutex);
            target = region.count + 2; // the bar, then the lines
        }
        const auto start = std::chrono::steady_clock::now();
        chart->onRealTimeKline(id, ok(), {last}, {});
        region.waitFor(target);
        const auto middle = std::chrono::steady_clock::now();
        bars.back() = last;
        benchmark::DoNotOptimize(singletest::ComputeLine("MA", bars));
        benchmark::DoNotOptimize(singletest::ComputeLine("MACD", bars));
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(middle - start).count();
        chartSeconds += seconds;
        baseSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(seconds);
    }
    chart->WaitForTasks();
    chart->SetRegionNode(nullptr);
    state.counters["ratio"] = baseSeconds > 0 ? chartSeconds / baseSeconds : 0;
    state.counters["ms"] = state.iterations() ? 1000 * chartSeconds / double(state.iterations()) : 0;
}
BENCHMARK(BM_PushToInvalidation)->Arg(2000)->Arg(10000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

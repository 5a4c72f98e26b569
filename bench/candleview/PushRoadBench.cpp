// A pushed forming bar on the K-line chart's own road: the push task on the chart's task thread
// (the bar into the chart's data, the calculator told what changed), then the formula update
// of its indicator panes (each pane's calculation, its lines refilled in place and swapped in
// under the result lock), up to the chart's invalidation. The chart shows the usual set: MA 5,
// 10, 20, 60 over the candles, VOL with two averages and MACD (ten lines). Two cases: the
// forming bar moves by a tick, and a new bar opens (every push appends one, so the lines grow
// by a cell at each). The baseline, measured in the same run on the same calculators, is the
// engine's passes alone (the three formulas computed, nothing handed in or read out). Printed
// at 10,000 and 100,000 bars: microseconds per push, the passes' and their ratio (bound 1.1
// for each case); at 10,000 bars ten charts
// are pushed at once, so that the task thread's wake-up is shared as it is among the charts
// of a screen. The bench and the task thread are pinned to one core. Timings are the fastest
// of interleaved rounds; the exit status is 1 when a ratio is over its bound.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "ChartColors.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "../../candleview/tests/ManagerTestSupport.h"
#include "common/ThreadPool.h"
#include "formula/FormulaLine.h"
#include "language/CalcItem.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"

using namespace candleview;

namespace {

constexpr int kLongest = 100000;
constexpr double kBound = 1.1;

// Counts the chart's invalidations; the bench is woken once every chart it waits for has
// reached its target count (not at every invalidation, which would take the task thread's
// time for the bench's own wake-ups).
class RoadChart : public CTechKLineMgr {
public:
    RoadChart() : CTechKLineMgr(0, 1, 0) {}
    void Invalidate(const RECT&) override
    {
        std::lock_guard<std::mutex> guard(*mutex);
        if (++count == target && --*pending == 0)
            wake->notify_all();
    }
    std::shared_ptr<std::mutex> mutex;
    std::shared_ptr<std::condition_variable> wake;
    std::shared_ptr<int> pending;
    int count = 0;
    int target = -1;
};

// The time of the walk's i-th bar: 28 days a month, 12 months a year.
uint64_t barTime(int i)
{
    const int day = i % 28, month = (i / 28) % 12, year = 1700 + i / 336;
    return (uint64_t(year) * 10000 + uint64_t(month + 1) * 100 + uint64_t(day + 1)) * 1000000000ull;
}

std::vector<common::KlineBar> walkBars(int count)
{
    std::mt19937_64 random(20261229);
    std::normal_distribution<double> step(0.0, 12.0);
    std::uniform_int_distribution<int> spread(0, 25), volume(2000, 9000);
    std::vector<common::KlineBar> bars;
    double close = 20000;
    for (int i = 0; i < count; ++i) {
        common::KlineBar bar;
        bar.time = barTime(i);
        bar.open = close;
        close = std::max(1000.0, std::round(close + step(random)));
        bar.close = close;
        bar.high = std::max(bar.open, close) + spread(random);
        bar.low = std::min(bar.open, close) - spread(random);
        bar.volume = 100LL * volume(random);
        bar.amount = double(bar.volume) * close / 1000;
        bars.push_back(bar);
    }
    return bars;
}

double secondsOf(const std::function<void()>& work, int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        work();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// The fastest time of one call of each, over interleaved rounds. Each round calls its work
// twice before timing it: the push that follows the passes alone finds results the chart has
// not read, and so does the push after it for the set of lines it refills, while a chart
// pushes after pushes.
std::vector<double> timeAll(const std::vector<std::function<void()>>& works)
{
    for (auto& work : works)
        work();
    const double probe = std::max(secondsOf(works.front(), 1), 1e-7);
    const int repeats = std::max(1, int(0.02 / probe));
    std::vector<double> best(works.size(), 1e30);
    for (int round = 0; round < 25; ++round)
        for (size_t i = 0; i < works.size(); ++i) {
            works[i]();
            works[i]();
            best[i] = std::min(best[i], secondsOf(works[i], repeats));
        }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // One core for the bench and the chart's task thread (made after this, it inherits it):
    // the push and the passes run on the same core, whatever else the machine runs.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);
    auto thread = std::make_shared<CTaskThread>("KLINE-road");
    auto wrapper = std::make_shared<managertest::RecordingWrapper>();
    InitChartColorTable(nullptr, nullptr, nullptr);
    CTechKLineMgr::UseInstalledServices(false);
    CTechKLineMgr::SetTaskThread(thread);
    CTechKLineMgr::SetQuoteRoutersFactory([w = wrapper] { return w; });
    SetIndicatorPaneMaker(nullptr); // the chart's own indicator panes
    formula::CFormulaCore core;
    const formula::FormulaDefinition formulas[] = {
        {"MA", "", 1, 0, 0, "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3);MA4:MA(C,N4)",
         {{"N1", 5}, {"N2", 10}, {"N3", 20}, {"N4", 60}}},
        {"VOL", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1);MAVOL2:MA(VOLUME,M2)",
         {{"M1", 5}, {"M2", 10}}},
        {"MACD", "", 1, 0, 0, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
         {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    };
    for (const auto& f : formulas)
        core.GetStorage()->AddFormula(f);
    const std::vector<common::KlineBar> walk = walkBars(kLongest);
    auto mutex = std::make_shared<std::mutex>();
    auto wake = std::make_shared<std::condition_variable>();
    auto pending = std::make_shared<int>(0);
    bool over = false;

    std::printf("A pushed forming bar through the K-line chart to its panes' lines (MA 5/10/20/60,\n"
                "VOL with two averages, MACD), us per push\n");
    std::printf("%8s %7s %-9s %10s %10s %7s\n", "bars", "charts", "push", "passes", "push",
                "ratio");
    for (int size : {10000, kLongest}) {
        const int chartCount = size == kLongest ? 1 : 10;
        std::vector<RoadChart*> charts;
        std::vector<std::vector<common::KlineBar>> forming;
        std::vector<int> next; // the walk's index of each chart's next new bar
        for (int c = 0; c < chartCount; ++c) {
            auto* chart = new RoadChart();
            chart->mutex = mutex;
            chart->wake = wake;
            chart->pending = pending;
            chart->formulaMng = &core;
            chart->formulaCalc = core.CreateFormulaCalc(nullptr);
            chart->Create(nullptr);
            chart->SetRect(RECT{0, 0, 1920, 1080});
            common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
            code.priceScale = 1000;
            chart->SetCodeProperty(code);
            common::CodeID id = code.codeId;
            chart->GetRequestData(nullptr, &id, 1);
            const int from = (c * size) % (kLongest - size + 1);
            std::vector<common::KlineBar> bars(walk.begin() + from, walk.begin() + from + size);
            {
                std::lock_guard<std::mutex> guard(*mutex);
                chart->target = chart->count + 2;
                *pending = 1;
            }
            chart->onHistoryKline(*chart->KlineRequestIds().begin(), managertest::RecordingWrapper::ok(), bars, {});
            std::unique_lock<std::mutex> guard(*mutex);
            wake->wait(guard, [&] { return *pending == 0; });
            forming.push_back({bars.back()});
            next.push_back(from + size);
            charts.push_back(chart);
        }
        int pushes = 0;
        // Every chart's forming bar moves by a tick, or a new bar opens at the last close;
        // then the wait for each chart's two invalidations (the push's and the formula
        // update's).
        auto pushBar = [&](bool opens) {
            {
                std::lock_guard<std::mutex> guard(*mutex);
                for (RoadChart* chart : charts)
                    chart->target = chart->count + 2;
                *pending = int(charts.size());
            }
            const double tick = (pushes++ % 2) ? -10 : 10;
            for (size_t c = 0; c < charts.size(); ++c) {
                common::KlineBar& bar = forming[c].front();
                if (opens) {
                    bar.time = barTime(next[c]++);
                    bar.open = bar.high = bar.low = bar.close;
                    bar.volume = 100LL * (2000 + next[c] % 7000);
                }
                bar.close += tick;
                bar.high = std::max(bar.high, bar.close);
                bar.low = std::min(bar.low, bar.close);
                charts[c]->onRealTimeKline(*charts[c]->KlineRequestIds().begin(),
                                           managertest::RecordingWrapper::ok(), forming[c], {});
            }
            std::unique_lock<std::mutex> guard(*mutex);
            wake->wait(guard, [&] { return *pending == 0; });
        };
        auto push = [&] { pushBar(false); };
        auto opening = [&] { pushBar(true); };
        // The engine's passes of the chart's three formulas on the chart's own calculator,
        // on the task thread's quiet moments (nothing else queued).
        auto passes = [&] {
            for (RoadChart* chart : charts) {
                auto* calc = static_cast<formula::CFormulaCalc*>(chart->formulaCalc);
                for (const char* name : {"MA", "VOL", "MACD"})
                    if (formula::CFormulaCalcItem* item = calc->FindItem(name, 1))
                        item->Calculate();
            }
        };
        const double perPush = 1e6 / double(charts.size());
        // The new bars last: the charts do not go back to the bars they started with.
        for (const bool opens : {false, true}) {
            std::vector<double> t = timeAll({passes, opens ? std::function<void()>(opening)
                                                           : std::function<void()>(push)});
            const double ratio = t[1] / t[0];
            over = over || ratio > kBound;
            std::printf("%8d %7d %-9s %10.1f %10.1f %7.2f%s\n", size, chartCount,
                        opens ? "new bar" : "forming", t[0] * perPush, t[1] * perPush, ratio,
                        ratio > kBound ? "  OVER" : "");
        }
        for (RoadChart* chart : charts) {
            formula::IFormulaCalc* calc = chart->formulaCalc;
            chart->Release();
            core.ReleaseFormulaCalc(calc);
        }
    }
    thread->shutdown();
    CTechKLineMgr::SetTaskThread(nullptr);
    return over ? 1 : 0;
}

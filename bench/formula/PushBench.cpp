// A chart's push through its calculator: the usual set of a K-line chart (MA 5, 10, 20, 60; VOL
// with two averages; MACD: ten result lines) over day bars of a seeded random walk. A push
// replaces the forming bar, hands the bars to the calculator and reads every result line
// (IFormulaCalc::GetResult: a full pass of each formula and its result records). The baseline,
// measured in the same run, is the engine's passes alone (the three formulas computed, nothing
// handed in or read out). Printed at 10,000 and 100,000 bars: microseconds per push, the
// passes' and their ratio (bound 1.25), for the push that tells what changed (PushBars) and for
// the one that hands all bars (SetCode, which compares the history). The 10,000-bar size runs
// ten calculators over pieces of the 100,000 bars in turn. Timings are the fastest of
// interleaved rounds; the exit status is 1 when the told push is over its bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/CodeProperty.h"
#include "datacenter/QuoteRecords.h"
#include "language/CalcItem.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"

using namespace formula;

namespace {

constexpr int kLongest = 100000;

std::vector<common::KlineBar> walkBars(int count)
{
    std::mt19937_64 random(20261217);
    std::normal_distribution<double> step(0.0, 12.0);
    std::uniform_int_distribution<int> spread(0, 25), volume(2000, 9000);
    std::vector<common::KlineBar> bars;
    double close = 20000;
    for (int i = 0; i < count; ++i) {
        common::KlineBar bar;
        bar.time = (19900101ULL + static_cast<uint64_t>(i)) * 1000000000ULL;
        bar.open = close;
        close = std::max(1000.0, std::round(close + step(random)));
        bar.close = close;
        bar.high = std::max(bar.open, close) + spread(random);
        bar.low = std::min(bar.open, close) - spread(random);
        bar.volume = 100LL * volume(random);
        bar.amount = static_cast<double>(bar.volume) * close / 1000;
        bars.push_back(bar);
    }
    return bars;
}

struct Indicator {
    const char* name;
    const char* text;
    std::vector<std::pair<std::string, double>> parameters;
    int lines;
};

const Indicator kChartSet[] = {
    {"MA", "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3);MA4:MA(C,N4)",
     {{"N1", 5}, {"N2", 10}, {"N3", 20}, {"N4", 60}}, 4},
    {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1);MAVOL2:MA(VOLUME,M2)",
     {{"M1", 5}, {"M2", 10}}, 3},
    {"MACD", "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
     {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}, 3},
};

// One chart: its calculator, its bars and the result records it keeps.
struct Chart {
    CFormulaCalc* calc = nullptr;
    std::vector<common::KlineBar> bars;
    std::vector<std::unique_ptr<FormulaLine>> owned;
    std::vector<std::vector<FormulaLine*>> lines; // per indicator
    int pushes = 0;
};

double secondsOf(const std::function<void()>& work, int repeats)
{
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        work();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

// The fastest time of one call of each, over interleaved rounds. Each round calls its work
// once before timing it: the push that follows the passes alone finds results the chart has
// not read, and a chart pushes after a push.
std::vector<double> timeAll(const std::vector<std::function<void()>>& works)
{
    for (auto& work : works)
        work();
    double probe = std::max(secondsOf(works.front(), 1), 1e-7);
    int repeats = std::max(1, static_cast<int>(0.01 / probe));
    std::vector<double> best(works.size(), 1e30);
    for (int round = 0; round < 15; ++round)
        for (size_t i = 0; i < works.size(); ++i) {
            works[i]();
            best[i] = std::min(best[i], secondsOf(works[i], repeats));
        }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CFormulaCore core;
    for (const Indicator& indicator : kChartSet) {
        FormulaDefinition d;
        d.name = indicator.name;
        d.kind = 1;
        d.source = indicator.text;
        d.parameters = indicator.parameters;
        if (!core.GetStorage()->AddFormula(d)) {
            std::printf("%s does not compile\n", indicator.name);
            return 1;
        }
    }
    const std::vector<common::KlineBar> walk = walkBars(kLongest);
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    code.priceScale = 1000;
    code.lotSize = 100;
    bool over = false;

    std::printf("The chart set's push (MA 5/10/20/60, VOL with two averages, MACD), us per push\n");
    std::printf("%8s %10s %10s %10s %7s %12s %7s\n", "bars", "passes", "push", "", "ratio",
                "SetCode push", "ratio");
    for (int size : {10000, kLongest}) {
        std::vector<std::unique_ptr<Chart>> charts;
        for (int from = 0; from + size <= kLongest; from += size) {
            auto chart = std::make_unique<Chart>();
            chart->calc = static_cast<CFormulaCalc*>(core.CreateFormulaCalc(nullptr));
            chart->bars.assign(walk.begin() + from, walk.begin() + from + size);
            chart->calc->SetCode(code, 16, chart->bars, 0);
            for (const Indicator& indicator : kChartSet) {
                if (chart->calc->AddFormula(indicator.name, 1, {}) != 1) {
                    std::printf("%s not added\n", indicator.name);
                    return 1;
                }
                std::vector<FormulaLine*> lines;
                for (int i = 0; i < indicator.lines; ++i) {
                    chart->owned.push_back(std::make_unique<FormulaLine>());
                    chart->owned.back()->Resize(size);
                    lines.push_back(chart->owned.back().get());
                }
                chart->lines.push_back(lines);
            }
            charts.push_back(std::move(chart));
        }
        // The forming bar moves by a tick each push.
        auto formBar = [](Chart& chart) {
            common::KlineBar& last = chart.bars.back();
            last.close += (chart.pushes++ % 2) ? -10 : 10;
            last.high = std::max(last.high, last.close);
            last.low = std::min(last.low, last.close);
        };
        auto readResults = [](Chart& chart) {
            for (size_t k = 0; k < std::size(kChartSet); ++k)
                chart.calc->GetResult(kChartSet[k].name, 1, &chart.lines[k]);
        };
        auto passes = [&] {
            for (auto& chart : charts)
                for (const Indicator& indicator : kChartSet)
                    chart->calc->FindItem(indicator.name, 1)->Calculate();
        };
        auto told = [&] {
            for (auto& chart : charts) {
                formBar(*chart);
                chart->calc->PushBars(code, 16, chart->bars, 0, 0);
                readResults(*chart);
            }
        };
        auto compared = [&] {
            for (auto& chart : charts) {
                formBar(*chart);
                chart->calc->SetCode(code, 16, chart->bars, 0);
                readResults(*chart);
            }
        };
        std::vector<double> t = timeAll({passes, told, compared});
        const double perPush = 1e6 / static_cast<double>(charts.size());
        double ratio = t[1] / t[0];
        over = over || ratio > 1.25;
        std::printf("%8d %10.1f %10.1f %10s %7.2f %12.1f %7.2f%s\n", size, t[0] * perPush,
                    t[1] * perPush, "", ratio, t[2] * perPush, t[2] / t[0],
                    ratio > 1.25 ? "  OVER" : "");
        for (auto& chart : charts)
            core.ReleaseFormulaCalc(chart->calc);
    }
    return over ? 1 : 0;
}

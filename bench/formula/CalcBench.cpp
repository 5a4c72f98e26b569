// Ten typical indicators through a chart's calculator (IFormulaCalc::GetResult: a full pass
// and the result records) over 10,000 day bars of the data centre. Each is timed as the fastest
// of its rounds (as many as fill about a fifth of a second, at least 30) and printed per pass
// and per bar, and as a ratio to a baseline measured in the same run: a plain loop computing a
// 20-bar moving average into one result line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteRecords.h"
#include "language/CalcDataSource.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"

using namespace formula;

namespace {

constexpr int kBars = 10000;

std::vector<common::KlineBar> dayBars()
{
    std::vector<common::KlineBar> bars;
    uint32_t seed = 12345;
    double close = 10000;
    for (int i = 0; i < kBars; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double open = close;
        close = std::max(1000.0, close + ((static_cast<int>(seed >> 16 & 0xFF) - 127) * 2.0));
        common::KlineBar bar;
        bar.time = (19900101ULL + static_cast<uint64_t>(i)) * 1000000000ULL;
        bar.open = open;
        bar.close = close;
        bar.high = std::max(open, close) + (seed >> 8 & 0x3F);
        bar.low = std::min(open, close) - (seed >> 14 & 0x3F);
        bar.volume = 100 * (5000 + static_cast<int64_t>(seed >> 20 & 0xFFF));
        bar.amount = static_cast<double>(bar.volume) * close / 1000;
        bars.push_back(bar);
    }
    return bars;
}

struct Indicator {
    const char* name;
    const char* text;
    std::vector<std::pair<std::string, double>> parameters;
};

const Indicator kIndicators[] = {
    {"MA", "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3);MA4:MA(C,N4)",
     {{"N1", 5}, {"N2", 10}, {"N3", 20}, {"N4", 60}}},
    {"EMA", "EMA1:EMA(C,N1);EMA2:EMA(C,N2)", {{"N1", 12}, {"N2", 50}}},
    {"MACD", "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
     {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    {"KDJ",
     "RSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100;K:SMA(RSV,M1,1);D:SMA(K,M2,1);J:3*K-2*D",
     {{"N", 9}, {"M1", 3}, {"M2", 3}}},
    {"BOLL", "BOLL:MA(C,M);UB:BOLL+2*STD(C,M);LB:BOLL-2*STD(C,M)", {{"M", 20}}},
    {"RSI",
     "LC:=REF(C,1);RSI1:SMA(MAX(C-LC,0),N1,1)/SMA(ABS(C-LC),N1,1)*100;"
     "RSI2:SMA(MAX(C-LC,0),N2,1)/SMA(ABS(C-LC),N2,1)*100",
     {{"N1", 6}, {"N2", 12}}},
    {"WR", "WR1:100*(HHV(H,N)-C)/(HHV(H,N)-LLV(L,N));WR2:100*(HHV(H,N1)-C)/(HHV(H,N1)-LLV(L,N1))",
     {{"N", 10}, {"N1", 6}}},
    {"ZIG", "ZZ:ZIG(3,N)", {{"N", 10}}},
    {"WINNER", "WIN:WINNER(C)*100", {}},
    {"COST", "CST:COST(N)", {{"N", 50}}},
};

// The fastest pass of at least `rounds`, and of as many more as fill about a fifth of a
// second, after one pass that is not timed. A pass of 10,000 bars takes tens of microseconds:
// thirty of them are over within two milliseconds, too short a sample on a busy machine for
// their fastest to be the pass's own time (EMA's pass read 0.050-0.056 ms over 30 passes and
// 0.038-0.040 ms over 2,000, for the same build).
double fastest(const std::function<void()>& pass, int rounds)
{
    const auto first = std::chrono::steady_clock::now();
    pass();
    const double once =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    rounds = std::max(rounds, std::min(20000, static_cast<int>(0.2 / std::max(once, 1e-9))));
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        benchmark::ClobberMemory();
        best = std::min(best,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    CFormulaCore core;
    for (const Indicator& indicator : kIndicators) {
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
    auto* calc = static_cast<CFormulaCalc*>(core.CreateFormulaCalc(nullptr));
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    const std::vector<common::KlineBar> bars = dayBars();
    calc->SetCode(code, 16, bars, 0);
    calc->GetDataSource()->SetMarketData(std::make_shared<formulabench::FloatShares>());

    std::vector<std::unique_ptr<FormulaLine>> owned;
    std::vector<FormulaLine*> lines;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<FormulaLine>());
        owned.back()->Resize(kBars);
        lines.push_back(owned.back().get());
    }
    auto release = [&] {
        for (FormulaLine* line : lines)
            for (int j = 0; j < line->count; ++j)
                line->values[j].FreeOther();
    };

    // The baseline: a 20-bar moving average of the closes into one result line.
    const CCalcValueArray& closes = *calc->GetKeyedData(KEY_CLOSE);
    const double baseline = fastest(
        [&] {
            double sum = 0;
            for (int j = 0; j < kBars; ++j) {
                sum += closes[static_cast<size_t>(j)].GetValue();
                if (j >= 20)
                    sum -= closes[static_cast<size_t>(j - 20)].GetValue();
                lines[0]->values[j].value = j >= 19 ? sum / 20 : kChartEmptyValue;
            }
        },
        50);

    std::printf("Full pass and result records over %d day bars (fastest of the passes of about "
                "0.2 s, at least 30)\n",
                kBars);
    std::printf("baseline (plain MA(C,20) into one line): %.3f ms\n\n", baseline * 1e3);
    std::printf("%-8s %10s %10s %10s\n", "formula", "ms/pass", "ns/bar", "x baseline");
    for (const Indicator& indicator : kIndicators) {
        if (std::string(indicator.name).find(only) == std::string::npos)
            continue;
        if (calc->AddFormula(indicator.name, 1, {}) != 1) {
            std::printf("%-8s not added\n", indicator.name);
            return 1;
        }
        const double seconds = fastest(
            [&] {
                release();
                calc->GetResult(indicator.name, 1, &lines);
            },
            30);
        std::printf("%-8s %10.3f %10.1f %10.1f\n", indicator.name, seconds * 1e3,
                    seconds / kBars * 1e9, seconds / baseline);
    }
    release();
    core.ReleaseFormulaCalc(calc);
    return 0;
}

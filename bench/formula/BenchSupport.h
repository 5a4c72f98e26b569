// What the formula benchmarks share: the function table, the tradable capital the chip
// functions need, and a calculation item of one compiled formula over given bar series.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "language/CalcDataSource.h"
#include "language/CalcItem.h"
#include "language/FormulaParser.h"
#include "language/FunctionTable.h"
#include "store/IndexFormula.h"

namespace formulabench {

// The fastest of the rounds of the work, in milliseconds.
inline double FastestMs(int rounds, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

inline const formula::CFunctionTable& Functions()
{
    static const formula::CFunctionTable table;
    return table;
}

// Every share traded in the day: the chip functions need the float.
class FloatShares : public formula::ICalcMarketData {
public:
    double GetFinanceValue(int id) override { return id == 40003 ? 5e8 : formula::kInvalidValue; }
    double GetDynaValue(int) override { return formula::kInvalidValue; }
    formula::CCalcValueArray GetIndexSeries(uint16_t) override { return {}; }
    formula::CCalcValueArray GetServiceSeries(int, int) override { return {}; }
};

// The formula compiled over its own data source of the series; null when it does not compile.
inline std::unique_ptr<formula::CFormulaCalcItem>
MakeItem(const char* text, formula::KeyedSeries series,
         std::shared_ptr<formula::ICalcMarketData> market = {})
{
    formula::CFormulaParser parser(&Functions());
    parser.SetSource(text);
    if (!parser.Compile())
        return nullptr;
    auto* compiled = new formula::CIndexFormula();
    compiled->m_name = "BENCH";
    compiled->SetTable(parser.DetachResult());
    auto source = std::make_shared<formula::CCalcDataSource>();
    source->SetSeries(std::move(series));
    if (market)
        source->SetMarketData(std::move(market));
    auto item = std::make_unique<formula::CFormulaCalcItem>(&Functions(), std::move(source));
    item->SetFormula(compiled);
    return item;
}

} // namespace formulabench

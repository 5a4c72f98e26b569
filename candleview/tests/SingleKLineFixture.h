// A small formula service for the single K-line chart's tests: three indicators computed from
// the bars the chart hands its calculator ("MA" a 5-bar average drawn over the candles, "MACD"
// the difference of the 12- and 26-bar exponential averages, "成交量(VOL)" the volumes), every
// output from the first bar; and the scripted data centre behind the chart's own wrapper.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "IQuoteWrapper.h"
#include "ScriptedDataCentre.h"
#include "TestChart.h"
#include "formula/FormulaLine.h"
#include "formula/IIndicalcMng.h"

namespace singletest {

// Recomputes the whole line from the bars alone, so the tests can hold a chart's incrementally
// updated lines against it. The result has one entry per bar; entries a branch does not write, and
// all of them for an unknown name, keep the fill value.
inline std::vector<double> ComputeLine(const std::string& name, const std::vector<common::KlineBar>& bars)
{
    std::vector<double> out(bars.size(), 2147483647.0);
    if (name == "MA") {
        double sum = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            sum += bars[i].close;
            // At bar 5 the sum holds bars 0 to 5; taking off bar 0 leaves the five bars 1 to 5.
            if (i >= 5)
                sum -= bars[i - 5].close;
            // The first four entries keep the fill value. Five closes of 10000 give 50000 / 5 /
            // 1000 = 10.
            if (i >= 4)
                out[i] = sum / 5 / 1000.0;
        }
    } else if (name == "MACD") {
        // Both averages start at the first close, so the first output is 0. Closes of 10000 and
        // 11000 then give 10.154 - 10.074, about 0.080.
        double fast = 0, slow = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            const double c = bars[i].close / 1000.0;
            fast = i == 0 ? c : fast + (c - fast) * 2 / 13;
            slow = i == 0 ? c : slow + (c - slow) * 2 / 27;
            out[i] = fast - slow;
        }
    } else if (name == "成交量(VOL)") {
        for (size_t i = 0; i < bars.size(); ++i)
            out[i] = double(bars[i].volume);
    }
    return out;
}

class LineCalc : public candletest::CountingCalc {
public:
    void SetCode(const common::CodeProperty&, short, const std::vector<common::KlineBar>& bars, int) override
    {
        // Guards the bars and counters shared with GetResult, which may run on a chart's task
        // thread.
        std::lock_guard<std::mutex> guard(mutex);
        this->bars = bars;
        ++setCodes;
    }
    // A push hands the same bar store: the lines follow its bars as after SetCode.
    void PushBars(const common::CodeProperty& code, short period,
                  const std::vector<common::KlineBar>& bars, int rightsMode, int) override
    {
        // SetCode takes the mutex itself; locking it here as well would lock a non-recursive mutex
        // twice. Pushes therefore count in setCodes too.
        SetCode(code, period, bars, rightsMode);
    }
    void ClearData() override { ++clears; }
    int GetLineCount(const std::string& name, int) override { return known(name) ? 1 : 0; }
    int GetResult(const std::string& name, int, std::vector<formula::FormulaLine*>* lines) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Counted before the checks, so a request that yields no line still shows up.
        ++computations[name];
        if (!lines || lines->empty() || !known(name))
            return 0;
        const std::vector<double> values = ComputeLine(name, bars);
        formula::FormulaLine* line = (*lines)[0];
        std::strncpy(line->name, name == "MA" ? "MA5" : name == "MACD" ? "DIF" : "VOL", sizeof line->name - 1);
        line->style = name == "成交量(VOL)" ? 0x200000 | 2 : 0x200000;
        line->pen.colour = int32_t(name == "MA" ? RGB(255, 160, 0) : RGB(0, 96, 255));
        line->pen.penWidth = 1;
        // The values are sized before the loop writes one per bar.
        line->Resize(int(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            line->values[i].value = values[i];
        return 1;
    }
    static bool known(const std::string& name) { return name == "MA" || name == "MACD" || name == "成交量(VOL)"; }

    std::mutex mutex;
    std::vector<common::KlineBar> bars;
    std::map<std::string, int> computations;
    int setCodes = 0, clears = 0;
};

class LineService : public formula::IIndicalcMng {
public:
    void Init() override {}
    formula::ExpPropery SelectFormula(int, int, HWND) override { return {}; }
    void ShowFormulaDialog(const std::string&, int, int, HWND) override {}
    formula::ExpPropery GetFormula(const std::string& name, int kind) override
    {
        formula::ExpPropery record;
        // Names in extra are found as formulas, but the calculator has no line for them: "KDJ" can
        // be selected yet GetResult returns 0.
        if (LineCalc::known(name) || extra.count(name)) {
            record.name = name;
            record.kind = uint8_t(kind);
            // Style 8 sends a formula to the main pane; others go to the sub pane.
            record.style = name == "MA" ? 8 : 0;
        }
        return record;
    }
    int GetFormulaList(std::vector<formula::ExpPropery>*, int) override { return 0; }
    std::string GetFormulaTitle(const std::string& name, int) override { return name; }
    formula::IFormulaCalc* CreateFormulaCalc(formula::IIndexNotify*) override
    {
        // The service keeps ownership, so the raw pointer stays valid as the vector grows and
        // until the service is destroyed.
        calcs.push_back(std::make_unique<LineCalc>());
        return calcs.back().get();
    }
    void ReleaseFormulaCalc(formula::IFormulaCalc* calc) override
    {
        // A release is only counted; the calculator stays alive for tests to read.
        for (auto& owned : calcs)
            if (owned.get() == calc)
                ++released;
    }
    std::vector<std::string> GetFormulaNamesIn(const std::set<std::string>&, int, bool) override { return {}; }

    std::vector<std::unique_ptr<LineCalc>> calcs;
    std::set<std::string> extra;
    int released = 0;
};

// Every month has 28 days: index 0 is 20240101 and index 28 is 20240201. Past index 335 the month
// exceeds 12, but the keys still ascend.
inline common::KlineBar DayBar(int index, double close, int64_t volume = 1000)
{
    common::KlineBar bar;
    const int month = 1 + index / 28, day = 1 + index % 28;
    // The date is followed by nine zero digits, the time part.
    bar.time = uint64_t(2024 * 10000 + month * 100 + day) * 1000000000ull;
    bar.open = close - 50;
    bar.high = close + 120;
    bar.low = close - 140;
    bar.close = close;
    bar.volume = volume;
    bar.amount = close * double(volume);
    return bar;
}

// Each bar depends only on its index, so DayBars(62) begins with exactly the bars of DayBars(60).
// Index 1 closes at 10000 + 420 + 15 = 10435 with volume 837.
inline std::vector<common::KlineBar> DayBars(int n, int from = 0)
{
    std::vector<common::KlineBar> out;
    for (int i = from; i < from + n; ++i)
        out.push_back(DayBar(i, 10000 + 600 * ((i * 7) % 11) / 10.0 + i * 15, 800 + (i * 37) % 500));
    return out;
}

} // namespace singletest

// Fixture bars and a small evaluator over them for the formula tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "language/CalcItem.h"
#include "language/FormulaParser.h"
#include "language/FunctionTable.h"
#include "store/IndexFormula.h"

namespace formula::test {

// Turns plain columns of numbers into a bar series, compiles a formula text over it and hands the
// result lines back as doubles. Bars holds the columns, and Evaluator loads them into a data
// source, compiles, and calculates once in its constructor if the compile succeeded. A failed
// compile is kept as state, so a test checks Compiled() before it reads a line. ExpectLine chains
// these steps with ExpectSeries for the usual one-line check.
inline constexpr double X = kInvalidValue; // an empty cell in expected series

// Built on the first call and then shared by every evaluator that names no table of its own.
inline const CFunctionTable& Functions()
{
    static const CFunctionTable table;
    return table;
}

// Bars given column by column; dates default to consecutive days from 2024-01-01.
struct Bars {
    // The closes decide how many bars there are. Another column may be shorter, and its cells past
    // that count are ignored.
    std::vector<double> open, high, low, close, volume, amount, date, time;

    static Bars FromCloses(const std::vector<double>& closes)
    {
        // The columns left empty here read as 0 in Series(), except the dates.
        Bars bars;
        bars.close = closes;
        return bars;
    }
    int Count() const { return static_cast<int>(close.size()); }
    KeyedSeries Series() const
    {
        KeyedSeries series;
        // Pads a short column with the fallback: three closes with open {5} give opens 5, 0, 0.
        auto column = [&](uint16_t key, const std::vector<double>& values, double fallback) {
            CCalcValueArray& cells = series[key];
            for (int i = 0; i < Count(); ++i)
                cells.emplace_back(i < static_cast<int>(values.size())
                                       ? values[static_cast<size_t>(i)]
                                       : fallback);
        };
        column(KEY_OPEN, open, 0.0);
        column(KEY_HIGH, high, 0.0);
        column(KEY_LOW, low, 0.0);
        column(KEY_CLOSE, close, 0.0);
        column(KEY_VOLUME, volume, 0.0);
        column(KEY_AMOUNT, amount, 0.0);
        column(KEY_TIME, time, 0.0);
        CCalcValueArray& dates = series[KEY_DATE];
        // Four closes without dates get 20240101 to 20240104; a date given for a bar replaces its
        // default.
        for (int i = 0; i < Count(); ++i)
            dates.emplace_back(i < static_cast<int>(date.size()) ? date[static_cast<size_t>(i)]
                                                                 : 20240101.0 + i);
        // These columns hold default cells, sized to the bar count so that they are as long as the
        // others.
        for (uint16_t key = KEY_DDX; key <= KEY_DDZ; ++key)
            series[key].resize(static_cast<size_t>(Count()));
        return series;
    }
};

// Compiles a formula and evaluates it over bars.
class Evaluator {
public:
    // The parser and the item take the table by address, so a custom table should outlive the
    // evaluator.
    explicit Evaluator(const std::string& text, const Bars& bars, short period = 16,
                       std::vector<std::pair<std::string, double>> parameters = {},
                       const CFunctionTable& table = Functions())
        : m_source(std::make_shared<CCalcDataSource>())
    {
        m_source->SetPeriod(period);
        m_source->SetSeries(bars.Series());
        auto* formula = new CIndexFormula();
        formula->m_name = "TEST";
        // Parameters go in before the compile, because the parser reads them through the pointer
        // given to SetParams.
        for (auto& [name, value] : parameters)
            formula->AddParameter(name, value);
        CFormulaParser parser(&table);
        parser.SetParams(&formula->m_params);
        parser.SetSource(text);
        m_compiled = parser.Compile();
        // Error() stays 0 when a failed compile records no error, so success is read from
        // Compiled().
        if (!m_compiled && parser.GetFirstError())
            m_error = parser.GetFirstError()->GetCode();
        formula->SetTable(parser.DetachResult());
        m_item = std::make_unique<CFormulaCalcItem>(&table, m_source);
        m_item->SetFormula(formula);
        if (m_compiled)
            m_item->Calculate();
    }
    bool Compiled() const { return m_compiled; }
    int Error() const { return m_error; }
    CCalcDataSource& Source() { return *m_source; }
    CFormulaCalcItem& Item() const { return *m_item; }
    // Replaces the bars and recomputes (every pass is a full pass).
    void Update(const Bars& bars)
    {
        // Period, parameters and compiled formula stay as constructed. Call this after a
        // successful compile, since m_compiled is not looked at here.
        m_source->SetSeries(bars.Series());
        m_item->Calculate();
    }
    // An unknown name and a line without a series both give an empty vector.
    std::vector<double> Line(const std::string& name) const
    {
        std::vector<double> values;
        CFormulaOutputEntry* line = m_item->FindOutput(name);
        if (!line || !line->GetSeries())
            return values;
        for (const CCalcValue& cell : line->GetSeries()->Values())
            values.push_back(cell.GetValue());
        return values;
    }
    const CCalcDataInfo* Series(const std::string& name) const
    {
        CFormulaOutputEntry* line = m_item->FindOutput(name);
        return line ? line->GetSeries() : nullptr;
    }

private:
    std::shared_ptr<CCalcDataSource> m_source;
    std::unique_ptr<CFormulaCalcItem> m_item;
    bool m_compiled = false;
    int m_error = 0;
};

// Compares series cell by cell; empty cells must match exactly.
inline void ExpectSeries(const std::vector<double>& actual, const std::vector<double>& expected,
                         const std::string& what, double tolerance = 1e-9)
{
    // A size mismatch returns from this function, so the loop cannot index past the end of actual.
    // The calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Infinities are compared exactly because their difference is not a number, which a
        // tolerance check would fail.
        if (IsInvalid(expected[i]))
            EXPECT_TRUE(IsInvalid(actual[i])) << what << " bar " << i << " is " << actual[i];
        else if (!std::isfinite(expected[i]))
            EXPECT_EQ(actual[i], expected[i]) << what << " bar " << i;
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " bar " << i;
    }
}

} // namespace formula::test

namespace formula::test {

// Compiles and evaluates the text over the bars and compares line A (or the named line).
inline void ExpectLine(const std::string& text, const Bars& bars,
                       const std::vector<double>& expected, const std::string& line = "A",
                       double tolerance = 1e-6)
{
    Evaluator evaluator(text, bars);
    ASSERT_TRUE(evaluator.Compiled()) << text << " error " << evaluator.Error();
    ExpectSeries(evaluator.Line(line), expected, text, tolerance);
}

// The highs, lows and volumes stay 0, so this suits formulas that read only opens and closes.
inline Bars WithOpens(const std::vector<double>& closes, const std::vector<double>& opens)
{
    Bars bars = Bars::FromCloses(closes);
    bars.open = opens;
    return bars;
}

} // namespace formula::test

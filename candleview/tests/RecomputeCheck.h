// An indicator pane that keeps the lines its chart's calculator hands it, and the check that a
// chart's panes hold what a fresh calculator computes over the same bars, cell for cell.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "config/IKLineTabCfg.h"
#include "formula/FormulaLine.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"

namespace recomputetest {

// MA over the candles, VOL and MACD.
inline const std::vector<formula::FormulaDefinition>& Formulas()
{
    static const std::vector<formula::FormulaDefinition> formulas = {
        {"MA", "", 1, 0, 0, "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3)", {{"N1", 5}, {"N2", 10}, {"N3", 20}}},
        {"VOL", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1)", {{"M1", 5}}},
        {"MACD", "", 1, 0, 0, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
         {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    };
    return formulas;
}

inline void AddFormulas(formula::CFormulaCore& core)
{
    for (const auto& f : Formulas())
        ASSERT_TRUE(core.GetStorage()->AddFormula(f)) << f.name;
}

// The lower panes VOL and MACD (MA stays over the candles).
inline void ShowVolAndMacd(candleview::CTechKLineMgr& chart)
{
    TechTemplete templ{};
    std::strcpy(templ.name, "MA VOL MACD");
    std::strcpy(templ.Default_Index, "VOL,1:MACD,1");
    templ.raito = 0.6;
    chart.ApplyTemplate(&templ, 0);
}

// A K-line chart (special 1) over core's formulas in width x height, MA over the candles, VOL
// and MACD below.
inline candleview::CTechKLineMgr* NewMaVolMacdChart(formula::CFormulaCore& core, LONG width, LONG height)
{
    auto* chart = new candleview::CTechKLineMgr(0, 1, 0);
    chart->formulaMng = &core;
    chart->formulaCalc = core.CreateFormulaCalc(nullptr);
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, width, height});
    ShowVolAndMacd(*chart);
    return chart;
}

// Computes its indicator with its owner's calculator and keeps the lines it is handed.
class LinesPane : public CTechKLineImp {
public:
    LinesPane(CManagerBase* owner, IRegionNode* node, float width) : CTechKLineImp(owner, node, width) {}
    ~LinesPane() override { free(m_lines); }
    void SetIndicatorName(const std::string& name) override { m_name = name; }
    std::string GetIndicatorName() override { return m_name; }
    int CalcSignalFormulas(std::vector<formula::FormulaLine*>& out, std::vector<formula::FormulaLine*>&) override
    {
        return Compute(GetOwner()->formulaCalc, m_name, int(GetOwner()->klineData.Bars().size()), out);
    }
    void SetSignalResults(std::vector<formula::FormulaLine*>& lines, std::vector<formula::FormulaLine*>&) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.swap(lines);
    }
    std::vector<formula::FormulaLine*> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    static int Compute(formula::IFormulaCalc* calc, const std::string& name, int bars,
                       std::vector<formula::FormulaLine*>& out)
    {
        if (!calc)
            return 0;
        const int n = calc->GetLineCount(name, 1);
        for (int i = 0; i < n; ++i) {
            out.push_back(new formula::FormulaLine());
            out.back()->Resize(bars);
        }
        return calc->GetResult(name, 1, &out);
    }
    static void free(std::vector<formula::FormulaLine*>& lines)
    {
        for (auto* line : lines)
            delete line;
        lines.clear();
    }

private:
    std::string m_name;
    std::mutex m_lock;
    std::vector<formula::FormulaLine*> m_lines;
};

// Compares every LinesPane of the chart's K-line view whose indicator is one of Formulas() with
// a fresh calculator over bars; returns the number of panes compared.
inline int ExpectLinesOfAFullRecompute(candleview::CTechKLineMgr& chart, const common::CodeProperty& code,
                                       short period, const std::vector<common::KlineBar>& bars)
{
    formula::CFormulaCore fresh;
    AddFormulas(fresh);
    formula::IFormulaCalc* reference = fresh.CreateFormulaCalc(nullptr);
    reference->SetCode(code, period, bars, 0);
    int checked = 0;
    for (auto& entry : chart.klinePanes) {
        auto* pane = dynamic_cast<LinesPane*>(entry->pane.get());
        if (!pane)
            continue;
        const std::string name = pane->GetIndicatorName();
        bool known = false;
        for (const auto& f : Formulas())
            known |= f.name == name;
        if (!known)
            continue; // a featured indicator of the template, not in this formula set
        EXPECT_EQ(reference->AddFormula(name, 1, {}), 1) << name;
        std::vector<formula::FormulaLine*> expected;
        EXPECT_GT(LinesPane::Compute(reference, name, int(bars.size()), expected), 0) << name;
        auto got = pane->Lines();
        EXPECT_EQ(got.size(), expected.size()) << name;
        for (size_t l = 0; l < got.size() && l < expected.size(); ++l) {
            EXPECT_EQ(got[l]->count, expected[l]->count) << name;
            int differing = 0;
            for (int j = 0; j < std::min(got[l]->count, expected[l]->count); ++j)
                differing += std::memcmp(&got[l]->values[j].value, &expected[l]->values[j].value, sizeof(double)) != 0;
            EXPECT_EQ(differing, 0) << name << " line " << l;
        }
        LinesPane::free(expected);
        ++checked;
    }
    fresh.ReleaseFormulaCalc(reference);
    return checked;
}

} // namespace recomputetest

// A chart owner for the pane and painter tests: bars in its K-line store, a visible range the
// test sets, the main range computed by its pane, and counts of what the pane asked of it.
#pragma once

#include <memory>
#include <vector>

#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "ManagerBase.h"
#include "MxLinear.h"
#include "TechKLineImp.h"
#include "TestChart.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"

namespace panetest {

class PaneOwner : public CManagerBase {
public:
    const common::CodeProperty* GetCodeRecord() override { return hasCode ? &code : nullptr; }
    int GetMainValueRange(double& maximum, double& minimum, double& reference) override
    {
        formula::MxDrawData maxCell, minCell, refCell;
        if (!pane || !pane->CalcValueRange(&maxCell, &minCell, &refCell))
            return 0;
        maximum = maxCell.value;
        minimum = minCell.value;
        reference = refCell.value;
        return 1;
    }
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return techType; }
    int CalcValueRange(int, int, double&, double&) override { return 0; }
    int GetMainPaneState() override { return 0; }
    int IsPanMode() override { return panMode; }
    int GetYAxisSide() override { return axisSide; }
    void Invalidate(const RECT&) override { ++invalidations; }
    void DrawTopLayer(CGraphics*) override { ++topLayers; }

    // Bars (oldest first) with prices in stored units; all visible.
    void SetBars(const std::vector<common::KlineBar>& bars)
    {
        klineData.Bars() = bars;
        m_nStartPos = 0;
        m_nEndPos = int(bars.size());
    }

    common::CodeProperty code;
    bool hasCode = true;
    CTechKLineImp* pane = nullptr;
    int techType = 2;
    int panMode = 0;
    int axisSide = 0;
    int invalidations = 0;
    int topLayers = 0;
};

inline common::KlineBar Bar(int day, double open, double high, double low, double close,
                            int64_t volume = 1000)
{
    common::KlineBar bar;
    bar.time = uint64_t(20240100 + day) * 1000000000ull;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    bar.amount = close * double(volume);
    return bar;
}

inline void InitColours()
{
    InitChartColorTable(nullptr, nullptr, nullptr);
}

} // namespace panetest

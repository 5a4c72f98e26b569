// What the two compositions of the composed diagram share: the charts they are made of (the
// single K-line chart CDrawTechKLine and the time-sharing chart), the request to open the
// single chart of a security, and the chart arrays that delete their charts.
//
// The time-sharing chart of the side diagrams is not part of this build: the compositions reach
// it through CTimeShareCell (what they use of it) and a maker that its library installs. Without
// a maker the first cell of the multi-period composition shows its day K-line chart and the
// multi-code grid offers K-line charts only.
#pragma once

#include <functional>
#include <vector>

#include "DrawTechKLine.h"
#include "chartbase/DrawBase.h"

class IRegionNode;

namespace candleview {

// What a composition uses of a time-sharing chart.
class CTimeShareCell : public CDrawBase {
public:
    // The selected chart's mark: set directly; cleared with the chart's own setter, which also
    // clears its cursor text and repaints it.
    virtual void SetActive(int flag) = 0;
    virtual int IsActive() = 0;
    // A cleared standalone flag adds "diagram_no_req_stocklist" = "1" to the chart's requests.
    virtual void SetStandalone(int flag) = 0;
    // Asks for the time-sharing data of the chart's security through its host region.
    virtual int RequestTimeShare() = 0;
    // Inside a visible pane, right of its axis strip.
    virtual int IsOnPaneTitle(POINT point) = 0;
    virtual int GetPeriodCode() = 0;
    // Repaints the chart's rectangle through its host region.
    virtual void Repaint() = 0;
};

using KLineChartMaker = std::function<CDrawTechKLine*()>;
using TimeShareCellMaker = std::function<CTimeShareCell*()>;

// The charts every composition makes (both constructor flags 0, as the compositions ask);
// tests give charts with their own formula service and wrapper. Null restores the default.
void SetKLineChartMaker(KLineChartMaker maker);
CDrawTechKLine* MakeKLineChart();
// Installed by the library of the time-sharing chart; null: no time-sharing charts.
void SetTimeShareCellMaker(TimeShareCellMaker maker);
bool HasTimeShareCells();
CTimeShareCell* MakeTimeShareCell();

// The tech type of a K-line chart (MapChartPeriodCode of its period OR 2); a chart of the
// user-defined period takes its period bar's user period first.
int KLineTechType(CDrawTechKLine* chart);

// The linkage request that opens the single chart of a security (message 10003, "diagram_msg_id"
// 1005, owner "public_owner"). Nothing without a host region.
void PostOpenSingleChart(IRegionNode* node, const common::CodeProperty& security, int techType);

// Repaints an element's rectangle through its host region.
void RepaintElement(IRegionNode* node, const RECT& rect);

// The time-sharing charts of a composition; deletes every chart it holds.
class CDrawFenShiArray : public std::vector<CTimeShareCell*> {
public:
    CDrawFenShiArray() = default;
    CDrawFenShiArray(const CDrawFenShiArray&) = delete;
    CDrawFenShiArray& operator=(const CDrawFenShiArray&) = delete;
    ~CDrawFenShiArray();
};

// The separator lines of a grid: vertical ones in colour 109, horizontal ones in colour 108.
void DrawGridSeparators(HDC dc, const RECT& rect, int columns, int rows);
// The background of a composition (white when printing).
void FillCompositionBackground(HDC dc, const RECT& rect, bool printing);

} // namespace candleview

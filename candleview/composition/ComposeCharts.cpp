/*
 * Makes and configures the charts for the compositions and supplies their shared drawing and
 * messaging helpers. The two installed makers are global state behind one mutex; the Make
 * functions copy a maker under the lock and call the copy after releasing it. The charts come back
 * as raw pointers that the caller owns.
 */
#include "ComposeCharts.h"

#include <mutex>
#include <string>

#include "ChartColors.h"
#include "DrawBottom.h"
#include "ManagerBase.h"
#include "holder/IRegionNode.h"

namespace candleview {

namespace {
std::mutex g_makerLock;
KLineChartMaker g_klineMaker;
TimeShareCellMaker g_shareMaker;
} // namespace

void SetKLineChartMaker(KLineChartMaker maker)
{
    std::lock_guard<std::mutex> guard(g_makerLock);
    g_klineMaker = std::move(maker);
}

CDrawTechKLine* MakeKLineChart()
{
    KLineChartMaker maker;
    {
        std::lock_guard<std::mutex> guard(g_makerLock);
        maker = g_klineMaker;
    }
    // The maker runs outside the lock because std::mutex is not recursive: a maker that called one
    // of the setters would otherwise deadlock. It may return null, hence the test below.
    CDrawTechKLine* chart = maker ? maker() : new CDrawTechKLine(0, 0);
    if (chart)
        chart->SetStockListFlag(0);
    return chart;
}

void SetTimeShareCellMaker(TimeShareCellMaker maker)
{
    std::lock_guard<std::mutex> guard(g_makerLock);
    g_shareMaker = std::move(maker);
}

bool HasTimeShareCells()
{
    std::lock_guard<std::mutex> guard(g_makerLock);
    // The answer can be outdated once the lock is released, so callers still test the result of
    // MakeTimeShareCell for null.
    return bool(g_shareMaker);
}

CTimeShareCell* MakeTimeShareCell()
{
    TimeShareCellMaker maker;
    {
        std::lock_guard<std::mutex> guard(g_makerLock);
        maker = g_shareMaker;
    }
    CTimeShareCell* cell = maker ? maker() : nullptr;
    if (cell)
        cell->SetStandalone(0);
    return cell;
}

int KLineTechType(CDrawTechKLine* chart)
{
    if (!chart)
        return MapChartPeriodCode(16) | 2;
    if (chart->GetPeriodCode() == 0xFFFF)
        chart->SyncUserPeriod(1);
    // The period is read again here because SyncUserPeriod may have replaced 0xFFFF.
    return MapChartPeriodCode(chart->GetPeriodCode()) | 2;
}

void PostOpenSingleChart(IRegionNode* node, const common::CodeProperty& security, int techType)
{
    if (!node)
        return;
    CDrawBaseParam param;
    param.SetString("diagram_no_req_stocklist", "1");
    param.SetString("diagram_msg_id", "1005");
    param.SetCode(security.codeId);
    param.SetString("tech_type", std::to_string(techType));
    node->PostLinkageMsg(10003, &param, std::string(), 0, "public_owner", 1);
}

void RepaintElement(IRegionNode* node, const RECT& rect)
{
    if (node)
        node->InvalidateRegion(&rect, 0);
}

CDrawFenShiArray::~CDrawFenShiArray()
{
    // The vector itself frees only the pointers. A chart erased from the array earlier is not
    // reached here and must be deleted by whoever erased it.
    for (CTimeShareCell* chart : *this)
        delete chart;
    clear();
}

namespace {
void line(HDC dc, int colourId, int x1, int y1, int x2, int y2)
{
    HPEN pen = CreatePen(PS_SOLID, 1, ChartColour(colourId));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // The pen has to leave the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}
} // namespace

void DrawGridSeparators(HDC dc, const RECT& rect, int columns, int rows)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    for (int k = 1; k < columns; ++k) {
        // Dividing first puts lines on whole cell widths: 1003 pixels in 4 columns give offsets
        // 250, 500 and 750, and the last column takes the 3 spare pixels. Counts below 2 never
        // reach the division.
        const int x = rect.left + k * (width / columns);
        line(dc, 109, x, rect.top, x, rect.bottom);
    }
    for (int k = 1; k < rows; ++k) {
        const int y = rect.top + k * (height / rows);
        line(dc, 108, rect.left, y, rect.right, y);
    }
}

void FillCompositionBackground(HDC dc, const RECT& rect, bool printing)
{
    HBRUSH brush = CreateSolidBrush(printing ? RGB(255, 255, 255) : ChartColour(1));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace candleview

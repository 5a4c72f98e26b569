/*
 * Shows one security in a grid of four columns and two rows, with a chart of a different period in
 * each cell after the first. The first cell holds two charts on the same rectangle, a time-sharing
 * chart and a K-line chart, and firstShowsShare picks the visible one. The value of selected is 0
 * for the first cell and k + 1 for periodCharts[k]; mouse and key input is routed by it. Create
 * has to run before the region node, style, rectangle and security are set, because those setters
 * reach only charts that already exist.
 */
#include "MultiPeriodComposeMgr.h"

#include "ManagerBase.h"
#include "formula/IIndicalcMng.h"
#include "ChartColors.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"

namespace candleview {

CMultiPeriodComposeMgr::CMultiPeriodComposeMgr() { m_rect = RECT{}; }

CMultiPeriodComposeMgr::~CMultiPeriodComposeMgr()
{
    delete shareChart;
    shareChart = nullptr;
    delete firstKLine;
    firstKLine = nullptr;
}

// The flag alone is not enough: without a time-sharing chart the K-line chart is the answer. The
// result is null before Create, so callers test it.
CDrawBase* CMultiPeriodComposeMgr::firstCellChart() const
{
    if (firstShowsShare && shareChart)
        return shareChart;
    return firstKLine;
}

// A repeated call makes no second set of charts; it only passes param to the existing ones again.
BOOL CMultiPeriodComposeMgr::Create(IDrawBaseParam* param)
{
    if (!shareChart) {
        shareChart = MakeTimeShareCell();
        if (shareChart)
            shareChart->SetActive(1);
    }
    // Without a time-sharing chart the first cell shows its day chart.
    if (!shareChart)
        firstShowsShare = 0;
    if (!firstKLine) {
        firstKLine = MakeKLineChart();
        // Both first-cell charts get the selection mark, so whichever is shown agrees with
        // selected being 0.
        firstKLine->SetPeriod(16);
        firstKLine->SetCursorLinked(1);
    }
    if (periodCharts.empty())
        for (int period : kPeriods) {
            CDrawTechKLine* chart = MakeKLineChart();
            chart->SetPeriod(period);
            periodCharts.push_back(chart);
        }
    if (shareChart)
        shareChart->Create(param);
    firstKLine->Create(param);
    for (CDrawTechKLine* chart : periodCharts)
        chart->Create(param);
    return 1;
}

void CMultiPeriodComposeMgr::SetRegionNode(IRegionNode* node)
{
    m_pRegionNode = node;
    auto give = [&](CDrawBase* chart) {
        if (!chart)
            return;
        // The charts get this object's own parent, not this object, as their parent; RequestAll
        // later registers subscriptions under that parent.
        chart->SetParentDraw(GetParentDraw());
        chart->SetRegionNode(node);
    };
    give(shareChart);
    give(firstKLine);
    for (CDrawTechKLine* chart : periodCharts)
        give(chart);
}

void CMultiPeriodComposeMgr::SetStyle(DWORD style)
{
    m_dwStyle = style;
    if (shareChart)
        shareChart->SetStyle(style);
    if (firstKLine)
        firstKLine->SetStyle(style);
    for (CDrawTechKLine* chart : periodCharts)
        chart->SetStyle(style);
}

BOOL CMultiPeriodComposeMgr::SetRect(RECT rect)
{
    m_rect = rect;
    // An empty rectangle is stored, which makes Draw paint nothing, while the charts keep their
    // previous cells.
    if (IsRectEmpty(&rect))
        return 1;
    // Whole-number cells leave a rest: 1003 by 601 gives cells of 250 by 300, with 3 columns of
    // pixels free at the right and 1 row at the bottom, which Draw fills.
    const int w = (rect.right - rect.left) / 4, h = (rect.bottom - rect.top) / 2;
    const RECT first{rect.left, rect.top, rect.left + w, rect.top + h};
    // The hidden chart is placed as well, so SetFirstCell can swap the two without a new layout.
    if (shareChart)
        shareChart->SetRect(first);
    if (firstKLine)
        firstKLine->SetRect(first);
    for (size_t k = 0; k < periodCharts.size(); ++k) {
        // Cell 0 belongs to the first-cell charts, so the period charts start at 1: k = 0 lands in
        // column 1 of row 0, and k = 3 gives c = 4, column 0 of row 1.
        const int c = int(k) + 1, column = c % 4, row = c / 4;
        periodCharts[k]->SetRect(
            RECT{rect.left + column * w, rect.top + row * h, rect.left + (column + 1) * w, rect.top + (row + 1) * h});
    }
    return 1;
}

BOOL CMultiPeriodComposeMgr::Draw(HDC dc)
{
    if (IsRectEmpty(&m_rect) || !dc)
        return 0;
    const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    // The K-line charts fill their own cells (20 pixels high or more); only the strips the cells
    // leave free at the right and the bottom need the background then.
    const bool covered = !printing && !(firstShowsShare && shareChart) && height / 2 >= 20 && periodCharts.size() == 7;
    if (covered) {
        const int w = width / 4, h = height / 2;
        FillCompositionBackground(dc, RECT{m_rect.left + 4 * w, m_rect.top, m_rect.right, m_rect.bottom}, false);
        FillCompositionBackground(dc, RECT{m_rect.left, m_rect.top + 2 * h, m_rect.right, m_rect.bottom}, false);
    } else {
        FillCompositionBackground(dc, m_rect, printing);
    }
    // A selection outside the array gives null here, and then no period chart gets the overlay.
    CDrawTechKLine* selectedChart =
        selected > 0 && selected <= int(periodCharts.size()) ? periodCharts[size_t(selected - 1)] : nullptr;
    if (selectedChart) {
        selectedChart->Draw(dc);
        selectedChart->DrawOverlay(dc);
    }
    if (CDrawBase* first = firstCellChart()) {
        first->Draw(dc);
        if (selected == 0)
            first->DrawOverlay(dc);
    }
    // The selected chart has been drawn above; drawing it again would paint over its overlay.
    for (CDrawTechKLine* chart : periodCharts)
        if (chart != selectedChart)
            chart->Draw(dc);
    auto line = [&](int colourId, int x1, int y1, int x2, int y2) {
        HPEN pen = CreatePen(PS_SOLID, 1, ChartColour(colourId));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    // The separators come last, since charts that fill their cells would cover them.
    for (int i = 1; i <= 3; ++i) {
        const int x = m_rect.left + i * width / 4;
        line(109, x, m_rect.top, x, m_rect.bottom);
    }
    line(108, m_rect.left, m_rect.top + height / 2, m_rect.right, m_rect.top + height / 2);
    return 0;
}

BOOL CMultiPeriodComposeMgr::DrawPrint(HDC dc)
{
    // The flag lasts for this one Draw call. It turns covered off, so the whole rectangle is
    // filled, and in white.
    printing = true;
    const BOOL done = Draw(dc);
    printing = false;
    return done;
}

// Both charts lose the mark, the hidden one too; otherwise a later SetFirstCell could bring up a
// chart that still looks selected.
void CMultiPeriodComposeMgr::deactivateFirstCell()
{
    if (shareChart) {
        shareChart->SetActive(0);
        if (firstShowsShare)
            shareChart->Repaint();
    }
    if (firstKLine) {
        // The setter repaints the chart; it is only seen when it is the shown one.
        firstKLine->SetCursorLinked(0);
    }
}

// Offers the click to the unselected period charts, then to the first cell, and to a selected
// period chart last. Whichever unselected cell takes it becomes the selection, so exactly one cell
// carries the mark afterwards.
BOOL CMultiPeriodComposeMgr::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    for (size_t k = 0; k < periodCharts.size(); ++k) {
        if (int(k) + 1 == selected)
            continue;
        CDrawTechKLine* chart = periodCharts[k];
        const BOOL taken = chart->MouseDown(flags, point, message);
        if (!taken)
            continue;
        // The old mark is cleared while selected still holds the old number. With selected 2 and a
        // click taken by periodCharts[4], periodCharts[1] is unmarked and selected becomes 5.
        if (selected > 0)
            periodCharts[size_t(selected - 1)]->SetCursorLinked(0);
        else
            deactivateFirstCell();
        selected = int(k) + 1;
        chart->SetCursorLinked(1);
        RepaintElement(m_pRegionNode, chart->GetRect());
        return taken;
    }
    if (CDrawBase* first = firstCellChart()) {
        if (first->MouseDown(flags, point, message)) {
            // The first cell was already selected, so no mark has to move.
            if (selected == 0)
                return 1;
            periodCharts[size_t(selected - 1)]->SetCursorLinked(0);
            selected = 0;
            if (first == shareChart) {
                shareChart->SetActive(1);
                // The hidden K-line chart is marked along with the time-sharing chart, undoing
                // what deactivateFirstCell did to both.
                firstKLine->SetCursorLinked(1);
            } else {
                firstKLine->SetCursorLinked(1);
            }
            RepaintElement(m_pRegionNode, first->GetRect());
            return 1;
        }
    }
    if (selected > 0)
        return periodCharts[size_t(selected - 1)]->MouseDown(flags, point, message);
    return 0;
}

BOOL CMultiPeriodComposeMgr::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // A move the selected period chart does not take goes on to the first cell; the other period
    // charts are not asked.
    if (selected > 0 && periodCharts[size_t(selected - 1)]->MouseMove(flags, point, message))
        return 1;
    if (CDrawBase* first = firstCellChart())
        return first->MouseMove(flags, point, message);
    return 0;
}

// Opens the single chart for the selected cell only, and only when the point passes that chart's
// own title test; a double click over another cell's title is not looked up here.
BOOL CMultiPeriodComposeMgr::MouseDBDown(UINT, POINT point, mxRefMouseMsg*)
{
    if (!m_pRegionNode)
        return 0;
    int techType = 0, inside = 0;
    if (selected > 0) {
        CDrawTechKLine* chart = periodCharts[size_t(selected - 1)];
        techType = KLineTechType(chart);
        inside = chart->HitTestPaneTitles(point.x, point.y);
    } else if (!(firstShowsShare && shareChart)) {
        techType = KLineTechType(firstKLine);
        inside = firstKLine ? firstKLine->HitTestPaneTitles(point.x, point.y) : 0;
    } else {
        // Type 1 stands for the time-sharing chart here and in OnKey; K-line types come from
        // KLineTechType.
        techType = 1;
        inside = shareChart->IsOnPaneTitle(point);
    }
    if (!inside)
        return 0;
    PostOpenSingleChart(m_pRegionNode, m_codeProperty, techType);
    return 1;
}

BOOL CMultiPeriodComposeMgr::OnKey(UINT key, UINT repeat, UINT flags)
{
    if (key == 116) {
        // Key 116 asks for the other kind of chart: a selected, visible time-sharing chart opens
        // as a K-line type of its period, and everything else opens as type 1. The key counts as
        // handled even without a region node.
        const bool share = selected == 0 && firstShowsShare && shareChart;
        const int techType = share ? (MapChartPeriodCode(shareChart->GetPeriodCode()) | 2) : 1;
        PostOpenSingleChart(m_pRegionNode, m_codeProperty, techType);
        return 1;
    }
    CDrawBase* chart = selected > 0 ? periodCharts[size_t(selected - 1)] : firstCellChart();
    return chart ? chart->OnKey(key, repeat, flags) : 0;
}

common::CodeProperty& CMultiPeriodComposeMgr::SetCodeProperty(const common::CodeProperty& code)
{
    // A security without a code is ignored and the previous one stays in force, so the returned
    // reference may not match the argument.
    if (code.codeId.code.empty())
        return m_codeProperty;
    m_codeProperty = code;
    if (shareChart)
        shareChart->SetCodeProperty(code);
    if (firstKLine)
        firstKLine->SetCodeProperty(code);
    for (CDrawTechKLine* chart : periodCharts)
        chart->SetCodeProperty(code);
    return m_codeProperty;
}

// Only the visible chart asks for data; the hidden one asks when SetFirstCell shows it. The
// time-sharing request goes through the host region and is skipped without one.
void CMultiPeriodComposeMgr::requestFirstCell()
{
    if (firstShowsShare && shareChart) {
        if (m_pRegionNode)
            shareChart->RequestTimeShare();
    } else if (firstKLine) {
        firstKLine->ApplyOwnerObject(0);
    }
}

BOOL CMultiPeriodComposeMgr::OnDiagramMsg(UINT message, LPARAM data)
{
    // The data value is used as a pointer whose type depends on the message: a CodeProperty for
    // 4096, an ExpPropery for 4098. A sender that mixes them up would have memory read as the
    // wrong type.
    if (message == 4096 && data) {
        const auto* code = reinterpret_cast<const common::CodeProperty*>(data);
        if (code->codeId.code.empty())
            return 0;
        m_codeProperty = *code;
        if (CDrawBase* first = firstCellChart())
            first->SetCodeProperty(*code);
        // Each chart receives the security before its request goes out, so the request is for the
        // new one.
        requestFirstCell();
        for (CDrawTechKLine* chart : periodCharts) {
            chart->SetCodeProperty(*code);
            chart->ApplyOwnerObject(0);
        }
        return 1;
    }
    if (message == 4098 && data) {
        // The indicator change reaches the period charts only; the first cell keeps its own.
        const auto* record = reinterpret_cast<const formula::ExpPropery*>(data);
        for (CDrawTechKLine* chart : periodCharts)
            chart->ChangeMainIndicator(*record);
        return 1;
    }
    return 0;
}

BOOL CMultiPeriodComposeMgr::GetRequestData(void* collector, common::CodeID* security, int flag)
{
    // The hidden first-cell chart adds nothing to the collector, whereas OnRefresh reaches both.
    if (CDrawBase* first = firstCellChart())
        first->GetRequestData(collector, security, flag);
    for (CDrawTechKLine* chart : periodCharts)
        chart->GetRequestData(collector, security, flag);
    return 0;
}

BOOL CMultiPeriodComposeMgr::OnRefresh()
{
    if (shareChart)
        shareChart->OnRefresh();
    if (firstKLine)
        firstKLine->OnRefresh();
    for (CDrawTechKLine* chart : periodCharts)
        chart->OnRefresh();
    return 0;
}

void CMultiPeriodComposeMgr::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message != 1015)
        return;
    // In the first cell only a visible time-sharing chart is notified.
    if (firstShowsShare && shareChart)
        shareChart->OnLayoutNotify(message, param);
    for (CDrawTechKLine* chart : periodCharts)
        chart->OnLayoutNotify(message, param);
}

void CMultiPeriodComposeMgr::RequestAll()
{
    requestFirstCell();
    if (!m_pRegionNode)
        return;
    for (CDrawTechKLine* chart : periodCharts) {
        // Each period chart gets a collector of its own, released at the end of its pass. A null
        // collector skips just that chart.
        IRequestCollector* collector = m_pRegionNode->CreateRequestCollector();
        if (!collector)
            continue;
        // GetRequestData takes a non-const pointer, so each chart works on a fresh copy and
        // m_codeProperty cannot be altered through it.
        common::CodeID code = m_codeProperty.codeId;
        chart->GetRequestData(collector, &code, 0);
        m_pRegionNode->RegisterSubscriptionUnion(std::string(), chart->GetParentDraw());
        collector->Release();
    }
}

// Kind 1 shows the time-sharing chart and ignores period; kind 2 shows the K-line chart with that
// period. Kind 1 returns 1 even when there is no time-sharing chart to show, so the result does
// not prove a switch.
int CMultiPeriodComposeMgr::SetFirstCell(int kind, int period)
{
    if (kind == 1) {
        if (!shareChart || firstShowsShare)
            return 1;
        firstShowsShare = 1;
        if (m_pRegionNode)
            shareChart->RequestTimeShare();
        return 1;
    }
    if (kind != 2 || !firstKLine)
        return 0;
    // Coming from the time-sharing chart, the period is set before ApplyOwnerObject so that the
    // chart is brought up with it, even if it equals the period the chart had before.
    if (firstShowsShare && shareChart) {
        firstShowsShare = 0;
        firstKLine->SetPeriod(period);
        firstKLine->UpdateBottomPeriod();
        firstKLine->ApplyOwnerObject(0);
        return 0;
    }
    // The K-line chart is already visible here, so asking for its current period does nothing and
    // returns 0.
    if (firstKLine->GetPeriodCode() != period)
        return firstKLine->SetPeriodCode(period, 0);
    return 0;
}

} // namespace candleview

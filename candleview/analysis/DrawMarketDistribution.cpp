/*
 * Shows how many stocks fall into each price-change interval as columns, with the rise and fall
 * totals in the legend. RequestData asks the wrapper; the answer arrives in
 * onDistributionOfFluctuations, which stores the counts in the column series, rescales the value
 * axis and invalidates the window. The next paint reads that series, the totals and the hover
 * index in DrawSeries, DrawLegend and DrawTip. The callback changes this shared state under the
 * draw mutex.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CandleviewLog.h"
#include "MarketDiagrams.h"

namespace candleview::analysis {

// The end labels become words, 涨 for 10 and 跌 for -10. Rounding comes first, so 9.6 also counts as
// 10.
std::string DistributionLabelText(double value)
{
    const long long n = std::llround(value);
    if (n == 10)
        return "涨";
    if (n == -10)
        return "跌";
    return std::to_string(n);
}

// A COLORREF keeps red in its low byte, so 0x0000FF is red for the ten rising columns and 0x00FF00
// is green for the falling ones.
COLORREF ColumnColorByIndex(int index)
{
    return index < 10 ? 0x0000FF : 0x00FF00;
}

CDrawMarketDistribution::CDrawMarketDistribution(std::shared_ptr<IMarketAnalysisWrapper> wrapper)
    : CDrawMarketAnalysisBase(std::move(wrapper)),
      m_columns(std::make_shared<plotware::CColumnSeries>())
{
    std::vector<plotware::AxisLabel> labels;
    // Counting down puts the strongest rise at the left. The 21 labels bound 20 columns: column 0
    // lies between 10 and 9, column 19 between -9 and -10.
    for (int n = 10; n >= -10; --n) {
        plotware::AxisLabel label;
        label.value = n;
        label.text = DistributionLabelText(n);
        labels.push_back(label);
    }
    m_axis->SetXAsixByLabels(labels, nullptr);
    m_columns->SetAxis(m_axis);
    m_columns->SetName("区间股票数量");
    m_columns->SetColor(0x0000FF);
    plotware::ColumnOptions options;
    options.offset = 0.1;
    options.width = 0.8;
    options.showValue = true;
    options.valueText = RoundedNumberText;
    options.color = ColumnColorByIndex;
    m_columns->SetOptions(options);
    m_axis->SetYAsixByLimitValue(0, 100, 5, DistributionLabelText);
    m_axis->Readapt();
}

CDrawMarketDistribution::~CDrawMarketDistribution()
{
    // The column series belongs to this class and dies after this body, so answers must be cut off
    // before that.
    StopAnswers();
}

void CDrawMarketDistribution::RequestData()
{
    CancelRequest();
    AskWith([this](int id, uint64_t dateTime) {
        return m_wrapper->requestDistributionOfFluctuation(id, dateTime, m_relay);
    });
}

void CDrawMarketDistribution::CancelRequest()
{
    CancelWith([this](int id) { return m_wrapper->cancelDistributionOfFluctuationsRequest(id); });
}

BOOL CDrawMarketDistribution::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    CDrawMarketAnalysisBase::MouseMove(flags, point, message);
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    // With 21 labels the last column is 21 - 2 = 19. An index of -1, no hover, passes unchanged.
    m_hoverIndex = std::min(m_hoverIndex, m_axis->GetXLabelCount() - 2);
    return 0;
}

void CDrawMarketDistribution::onDistributionOfFluctuations(int id, const common::Result&,
                                                           const DistributionOfFluctuations& data)
{
    CV_LOG(10000, "CDrawMarketDistribution::onDistributionOfFluctuations",
           "onDistributionOfFluctuations:id[%d],time[%lld]", id, static_cast<long long>(data.time));
    ShowDate(DateOf(uint64_t(data.time)));
    {
        std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
        // An equal answer returns before the repaint. m_hasLast keeps a first answer of all zeros
        // from being taken for a repeat of the empty m_last.
        if (m_hasLast && data.time == m_last.time && data.riseCount == m_last.riseCount &&
            data.fallCount == m_last.fallCount && data.rangeCounts == m_last.rangeCounts)
            return;
        m_last = data;
        m_hasLast = true;
        m_riseText = std::to_string(data.riseCount);
        m_fallText = std::to_string(data.fallCount);
        std::vector<double> values;
        for (int32_t count : data.rangeCounts)
            values.push_back(std::max(0, count)); // a negative count is no count
        m_columns->SetValues(values);
        const double largest = m_columns->GetMinAndMaxValue().second;
        // ceil(M / 100 + 1) x 100 in whole hundreds: 0 -> 100, 250 -> 400, 300 -> 400.
        m_axis->SetYAsixByLimitValue(0, std::ceil(largest / 100.0 + 1.0) * 100.0, 5,
                                     DistributionLabelText);
        m_axis->Readapt();
    }
    InvalidateAll();
}

void CDrawMarketDistribution::DrawSeries(CDC* dc)
{
    m_columns->Draw(dc);
}

void CDrawMarketDistribution::DrawLegend(CDC* dc)
{
    HGDIOBJ oldFont = dc->SelectObject(HGDIOBJ(DiagramFont()));
    const COLORREF oldColour = dc->SetTextColor(0xFFFFFF);
    RECT row = m_legendRect;
    row.top += 3;
    row.bottom -= 3;
    int x = m_axis->GetSeriesRect().left;
    dc->FillSolidRect(x, row.top, 20, row.bottom - row.top, 0x0000FF);
    const std::string rise = "上涨总数 " + m_riseText;
    const CSize size = dc->GetTextExtent(rise);
    RECT box{x + 20 + kMargin, row.top, x + 20 + kMargin + size.cx, row.bottom};
    dc->DrawText(rise, &box, DT_SINGLELINE | DT_VCENTER);
    x = box.right + 40;
    dc->FillSolidRect(x, row.top, 20, row.bottom - row.top, 0x00FF00);
    RECT fall{x + 20 + kMargin, row.top, row.right, row.bottom};
    dc->DrawText("下跌总数 " + m_fallText, &fall, DT_SINGLELINE | DT_VCENTER);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

void CDrawMarketDistribution::DrawTip(CDC* dc)
{
    m_tipLeft = -1;
    if (m_hoverIndex < 0 || m_hoverY <= 0)
        return;
    char text[128];
    std::snprintf(text, sizeof text, "%s:%s", m_columns->GetName().c_str(),
                  RoundedNumberText(m_columns->GetValue(m_hoverIndex)).c_str());
    const RECT series = m_axis->GetSeriesRect();
    // Centre of the hovered column. With left 50, label width 30, index 2, offset 3 and column
    // width 24, the line stands at 50 + 60 + 3 + 12 = 125.
    const int x = int(series.left + m_axis->GetXLabelWidth() * m_hoverIndex +
                      m_columns->GetOffset() + int(m_columns->GetColumnWidth() / 2));
    CPen pen(PS_SOLID, 1, m_axis->GetOptions().secondColor);
    HGDIOBJ oldPen = dc->SelectObject(HGDIOBJ(HPEN(pen)));
    dc->MoveTo(x, series.top);
    dc->LineTo(x, series.bottom);
    // GDI can't delete a pen that is still selected, so the old one goes back before pen is
    // destroyed.
    dc->SelectObject(oldPen);
    int width = 0, height = 0;
    // The first call only measures, because the side the box goes to depends on its width. With x
    // = 500, width 120 and a right edge of 600, the box doesn't fit and flips to 380.
    BlendBox(dc, {text}, 0, 0, width, height, true);
    int left = x + 2 * kMargin;
    if (x + kMargin + width > m_rect.right)
        left = x - width;
    m_tipLeft = left;
    BlendBox(dc, {text}, left, m_hoverY, width, height, false);
}

} // namespace candleview::analysis

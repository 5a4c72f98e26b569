/*
 * Draws three limit counts per minute as lines over one trading day. A history answer replaces all
 * three lines; a real-time answer then corrects the last minute, adds the next one or starts a new
 * day, judged against m_last, the last item taken in. Both callbacks change lines, axis and m_last
 * under the draw mutex and release it before they store the date under the request mutex, so the
 * two are never held together.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CandleviewLog.h"
#include "MarketDiagrams.h"

namespace candleview::analysis {

// Rounds the largest value up to a multiple of step: with step 10, 37 gives 40 and 40 stays 40.
// NaN, infinity and negative input count as 0.
double AxisTop(double largest, double step)
{
    if (!std::isfinite(largest) || largest < 0)
        largest = 0;
    return std::ceil(largest / step) * step;
}

// Each pass steps to the next minute before using it, so starting at 929 gives 09:30 first. 959
// turns into 1000 by the hour rule, and 1130 jumps over the midday break to 1301.
std::vector<plotware::AxisLabel> TradingMinuteLabels()
{
    std::vector<plotware::AxisLabel> labels;
    int time = 929;
    for (int i = 0; i < CDrawMarketTrend::kMinutes; ++i) {
        if (time == 1130)
            time = 1301;
        else if ((time % 100) + 1 == 60)
            time = (time / 100 + 1) * 100;
        else
            time += 1;
        plotware::AxisLabel label;
        label.value = time;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", time / 100, time % 100);
        label.text = text;
        // Indexes 0, 120 and 240 are 09:30, 11:30 and 15:00.
        label.flag = i == 0 || i == 120 || i == 240 ? 0 : 1;
        labels.push_back(label);
    }
    return labels;
}

CDrawMarketTrend::CDrawMarketTrend(std::shared_ptr<IMarketAnalysisWrapper> wrapper)
    : CDrawMarketAnalysisBase(std::move(wrapper))
{
    m_axis->SetXAsixByLabels(TradingMinuteLabels(), nullptr);
    // The callbacks fill the lines by position, so this order must match theirs: limit up, limit
    // down, non-one-word limit up.
    AddLine("涨停", 0x0000FF);
    AddLine("跌停", 0x00FF00);
    AddLine("非一字涨停", 0xC8C8C8);
    SetValueAxis(0);
}

CDrawMarketTrend::~CDrawMarketTrend()
{
    StopAnswers();
}

int CDrawMarketTrend::ValueCount(int line)
{
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    return m_lines[size_t(line)]->GetValuesCount();
}

double CDrawMarketTrend::AxisTopValue()
{
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    return m_axis->GetYAxisLabel(m_axis->GetYLabelCount() - 1).value;
}

// The top is at least 10, so all-zero data still gets an axis with some height.
void CDrawMarketTrend::SetValueAxis(double largest)
{
    m_axis->SetYAsixByLimitValue(0, std::max(10.0, AxisTop(largest, 10)), 4, RoundedNumberText);
    m_axis->Readapt();
}

void CDrawMarketTrend::RequestData()
{
    CancelRequest();
    AskWith([this](int id, uint64_t dateTime) {
        return m_wrapper->requestTrendOfFluctuations(id, dateTime, m_relay);
    });
}

void CDrawMarketTrend::CancelRequest()
{
    CancelWith([this](int id) { return m_wrapper->cancelTrendOfFluctuationsRequest(id); });
}

BOOL CDrawMarketTrend::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    CDrawMarketAnalysisBase::MouseMove(flags, point, message);
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    // The callbacks keep the three lines equally long, so the first one stands for all. With no
    // values the index becomes -1, no hover.
    m_hoverIndex = std::min(m_hoverIndex, m_lines[0]->GetValuesCount() - 1);
    return 0;
}

void CDrawMarketTrend::onHistoryTrendOfFluctuations(int id, const common::Result&,
                                                    const std::vector<TrendOfFluctuations>& data)
{
    CV_LOG(10000, "CDrawMarketTrend::onHistoryTrendOfFluctuations",
           "onHistoryTrendOfFluctuations：RequestID[%d],data count[time:%lld]", id,
           static_cast<long long>(data.size()));
    // More points than the axis has minutes can't be placed, so the answer is dropped whole and
    // the old lines and date stay.
    if (data.size() > size_t(kMinutes))
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
        std::vector<double> up, down, notOneWord;
        for (const TrendOfFluctuations& t : data) {
            up.push_back(t.limitUpCount);
            down.push_back(t.limitDownCount);
            notOneWord.push_back(t.nonOneWordLimitUpCount);
        }
        m_lines[0]->SetValues(up);
        m_lines[1]->SetValues(down);
        m_lines[2]->SetValues(notOneWord);
        double largest = 0;
        for (auto& line : m_lines)
            largest = std::max(largest, line->GetMinAndMaxValue().second);
        SetValueAxis(largest);
        m_last = data.empty() ? TrendOfFluctuations{} : data.back();
    }
    if (!data.empty()) {
        const uint64_t date = DateOf(uint64_t(data.back().time));
        {
            std::lock_guard<std::mutex> guard(m_requestMutex);
            m_date = date;
        }
        ShowDate(date);
    }
    InvalidateAll();
}

void CDrawMarketTrend::onRealTimeTrendOfFluctuations(int id, const common::Result&,
                                                     const TrendOfFluctuations& data)
{
    CV_LOG(10000, "CDrawMarketTrend::onRealTimeTrendOfFluctuations",
           "onRealTimeTrendOfFluctuations：RequestID[%d],实时数据[time:%lld]", id,
           static_cast<long long>(data.time));
    bool newDay = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
        if (data.time == m_last.time && data.limitUpCount == m_last.limitUpCount &&
            data.limitDownCount == m_last.limitDownCount &&
            data.nonOneWordLimitUpCount == m_last.nonOneWordLimitUpCount) {
            CV_LOG(10000, "CDrawMarketTrend::onRealTimeTrendOfFluctuations",
                   "onRealTimeTrendOfFluctuations：same data");
            return;
        }
        if (data.time < m_last.time) {
            CV_LOG(40000, "CDrawMarketTrend::onRealTimeTrendOfFluctuations",
                   "onRealTimeTrendOfFluctuations:last time[%lld],new time:%lld",
                   static_cast<long long>(m_last.time), static_cast<long long>(data.time));
            return;
        }
        const double values[3] = {double(data.limitUpCount), double(data.limitDownCount),
                                  double(data.nonOneWordLimitUpCount)};
        // Repeated and older items have returned by now. An equal time means new counts for the
        // current minute, so the last point is changed and none is added.
        if (data.time == m_last.time) {
            for (int i = 0; i < 3; ++i)
                m_lines[size_t(i)]->UpdateValue(values[i], -1);
        } else if (DateOf(uint64_t(data.time)) <= DateOf(uint64_t(m_last.time))) {
            // A full day takes no further point, and returning here also leaves m_last as it was.
            if (m_lines[0]->GetValuesCount() > kMinutes - 1) {
                CV_LOG(40000, "CDrawMarketTrend::onRealTimeTrendOfFluctuations",
                       "onRealTimeTrendOfFluctuations:full of data");
                return;
            }
            for (int i = 0; i < 3; ++i)
                m_lines[size_t(i)]->PushValue(values[i]);
        } else {
            newDay = true;
            for (int i = 0; i < 3; ++i)
                m_lines[size_t(i)]->SetValues({values[i]});
        }
        m_last = data;
        const double top = m_axis->GetYAxisLabel(m_axis->GetYLabelCount() - 1).value;
        const double largest = std::max({values[0], values[1], values[2]});
        // Within a day a push can only raise the axis: with a top of 80, a count of 45 leaves it
        // and 85 makes it 90. Older points already fit, so the three new values are enough. A new
        // day may lower it.
        if (newDay || top < largest)
            SetValueAxis(largest);
    }
    const uint64_t date = DateOf(uint64_t(data.time));
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        m_date = date;
    }
    ShowDate(date);
    InvalidateAll();
}

} // namespace candleview::analysis

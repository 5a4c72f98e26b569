/*
 * Lays out and paints an intraday price pane and the volume pane derived from it. Layout turns the
 * pane's rectangle into x positions, one table for the trend points and one for the auction
 * points, and painting and hit lookups read those tables. The price range is centred on the
 * previous close and depends on a fraction carried over between calls, while the volume range runs
 * from zero to the largest volume. A rectangle has to be laid out before drawing, since Draw gives
 * up on an empty table. Prices stay in the owner's raw units until they reach the axis or a y
 * position, where they are divided by the security's scale.
 */
#include "TStockTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartColors.h"
#include "ManagerBase.h"
#include "MxBaseDC.h"
#include "formula/FormulaLine.h"
#include "platform/winuser.h"

namespace {

// Start values at the int limits. A bound that still holds one after the scan means no usable
// price was seen.
constexpr double kUnsetLow = 2147483647.0;
constexpr double kUnsetHigh = -2147483648.0;

int clampInt(double v)
{
    // NaN is the one value unequal to itself. Converting NaN or an out-of-range double to int is
    // undefined, so both cases are handled before the cast.
    if (!(v == v))
        return 0;
    return int(std::max(-2147483648.0, std::min(2147483647.0, v)));
}

} // namespace

// Example with left 0, innerWidth 93, 2 days of 4 points, 9 slots, extra 2, gap 3: the divisor is
// 2 + 9 - 2 = 9 and the width (93 - 3) / 9 = 10. Slots 0 to 3 lie at 0, 10, 20, 30. The gap leads
// to 33, where the auction block starts with 33, 43, 53; the second day runs 53, 63, 73, 83, 93,
// ending on the right edge.
float LayoutTrendPoints(const TrendPointLayout& layout, std::vector<SlotEntry>& slots,
                        std::vector<SlotEntry>& auctionSlots)
{
    slots.clear();
    auctionSlots.clear();
    const int days = std::max(1, layout.days);
    const int P = std::max(1, layout.pointsPerDay);
    const int slotCount = layout.slotCount;
    const int extra = std::max(0, layout.extra);
    // Nine slots have eight steps between them; each day change uses the gap instead of a step,
    // which leaves slotCount - days steps, plus those of the auction block.
    const int divisor = extra + slotCount - days;
    if (layout.innerWidth <= 0 || slotCount <= 0 || divisor <= 0)
        return 0;
    const float width = float(layout.innerWidth - (days - 1) * layout.gap) / float(divisor);
    // Gaps wider than the pane make the width negative; both tables are still empty at this
    // return.
    if (!(width > 0))
        return 0;
    // One entry more than there are slots: the last one lies a step past the right edge and closes
    // the last slot.
    slots.resize(size_t(slotCount) + 1);
    float auctionStart = float(layout.left);
    slots[0] = SlotEntry{float(layout.left), 0};
    // With one day the auction block stands at the left edge and pushes the first slot right; with
    // several days it goes before the newest day only, in the loop below.
    if (days < 2)
        slots[0].x += float(extra) * width;
    for (int p = 1; p <= slotCount; ++p) {
        float x = slots[size_t(p) - 1].x;
        // The second test keeps the newest day's closing point a normal step away: with 2 days of
        // 4 points, p = 4 gets the gap and p = 8 the width.
        x += (p % P == 0 && p / P < days) ? float(layout.gap) : width;
        // True only at the step into the newest day's first point.
        if ((p - 1) / P + 1 < days && p / P + 1 == days) {
            auctionStart = x;
            x += float(extra) * width;
        }
        slots[size_t(p)] = SlotEntry{x, p};
    }
    if (extra > 0) {
        // The extra entry makes the block's end coincide with the first trend slot after it.
        auctionSlots.resize(size_t(extra) + 1);
        for (int i = 0; i <= extra; ++i)
            auctionSlots[size_t(i)] = SlotEntry{auctionStart + float(i) * width, i};
    }
    return width;
}

void CalcTrendPriceRange(const TrendRangeInput& in, TrendFraction& fraction, double& maximum,
                         double& minimum, double& reference)
{
    const double w = in.reference;
    double high = kUnsetHigh, low = kUnsetLow;
    // A preset range is only a starting point; prices beyond it still widen it.
    if (in.presetHigh != 0 || in.presetLow != 0) {
        high = in.presetHigh;
        low = in.presetLow;
    }
    for (double p : in.prices) {
        // A zero price means no trade here; taking it in would pull the low down to 0.
        if (!(p > 0) || !std::isfinite(p))
            continue;
        high = std::max(high, p);
        low = std::min(low, p);
    }
    const bool unset = high == kUnsetHigh || low == kUnsetLow;
    double top = w, bottom = w;
    if (in.hasCode && in.kind == 2 && w > 0) {
        // This kind is scaled in percent of the reference, with at least 1 % each way. Reference
        // 1000 with prices from 995 to 1004 gives 0.5 %, raised to 1, so 990 to 1010; a low of 970
        // gives 3 %, so 970 to 1030.
        double h = unset ? 1 : std::max(w - low, high - w) / w * 100;
        if (h < 1)
            h = 1;
        top = (1 + h / 100) * w;
        bottom = (1 - h / 100) * w;
    } else {
        // Without a code the default unit (1000, 2 decimals) gives the tick.
        const int unit = in.hasCode ? in.unit : 1000;
        const int decimals = in.hasCode ? in.decimals : 2;
        // The decimals are held to 0..9 and the tick above zero because it is a divisor below.
        // Unit 1000 with 2 decimals gives a tick of 10.
        const double tick = std::max(1e-9, unit / std::pow(10.0, std::max(0, std::min(9, decimals))));
        const double distance = unset ? 0 : std::max(w - std::trunc(low), std::trunc(high) - w);
        // Small moves still get seven ticks each way: reference 10000, tick 10 and a distance of
        // 50 give 9930 to 10070. A distance of 120 is twelve ticks, so the prices themselves set
        // the range.
        if (distance / tick <= 7) {
            top = w + 7 * tick;
            bottom = w - 7 * tick;
        } else {
            top = high;
            bottom = low;
        }
    }
    // Without prices the minimum band around the reference becomes the range, so no start value
    // reaches the result.
    if (unset) {
        high = top;
        low = bottom;
    }
    high = std::max(high, top);
    low = std::min(low, bottom);
    if (high == kUnsetHigh)
        high = w;
    if (low == kUnsetLow)
        low = w;
    reference = w;
    if (fraction.ownerFraction) {
        maximum = (1 + fraction.stored) * w;
        minimum = (1 - fraction.stored) * w;
        fraction.stored = fraction.ownerValue;
        return;
    }
    // The larger distance is used on both sides so that the reference stays in the middle:
    // reference 1000, high 1030, low 990 gives 970 to 1030.
    const double d = std::max(std::fabs(high - w), std::fabs(w - low));
    maximum = w + d;
    minimum = w - d;
    // The fraction needs a positive reference as divisor. The last fraction is noted even while
    // locked, but the stored one stays, and the locked range is rebuilt from it: a stored 0.05
    // keeps 950 to 1050 around 1000 whatever the prices do.
    if (w > 0) {
        fraction.last = float(d / w);
        if (fraction.locked) {
            maximum = (1 + fraction.stored) * w;
            minimum = (1 - fraction.stored) * w;
        } else {
            fraction.stored = float(d / w);
        }
    }
}

// ---- the price pane ----

CDrawTStockTrend::CDrawTStockTrend(CManagerBase* owner, IRegionNode* regionNode, float barWidth)
    : CTechKLineImp(owner, regionNode, barWidth)
{
    setStyleFlags(0x1807C750);
    m_settings[0] = 1;
    // One slot beyond the day's count, for the closing point.
    m_slotCount = owner ? owner->GetOneDayPointCount() + 1 : 241;
    m_secondSlots.clear();
}

// Shared by both panes' SetRect and by SetSlotCount, so it leaves the value grid alone. The time
// settings follow the slot count and are set even when no points could be laid out.
BOOL CDrawTStockTrend::layoutRect(RECT rect)
{
    m_rect = rect;
    m_graphRect = rect;
    const BOOL laid = LayoutPoints(rect);
    if (m_scale) {
        m_scale->timeLow = m_scale->timeHigh = m_scale->timeStart = 0;
        m_scale->timeMultiplier = 30;
        m_scale->timeDecimals = 0;
        // Integer division: 241 slots give 8 divisions.
        m_scale->multiDayDivisions = m_slotCount / 30;
        m_scale->timeSteps = m_scale->multiDayDivisions * m_scale->timeInterval;
    }
    return laid;
}

BOOL CDrawTStockTrend::SetRect(RECT rect)
{
    // An empty rectangle is refused before anything changes, so the former layout stays in force.
    if (IsRectEmpty(&rect))
        return 0;
    layoutRect(rect);
    if (m_scale) {
        // The count is always even, which puts a division in the middle, where the range has its
        // reference. A height of 300 gives 10; 50 gives 0, raised to 2; anything above 12 becomes
        // 14.
        int divisions = 2 * ((rect.bottom - rect.top) / 60);
        if (divisions > 12)
            divisions = 14;
        if (divisions < 1)
            divisions = 2;
        m_scale->SetGridDivisions(divisions);
        m_scale->SetValueSteps(divisions * m_scale->valueInterval);
    }
    return 1;
}

int CDrawTStockTrend::LayoutPoints(RECT rect)
{
    // Cleared before the first exit, so a failed layout leaves no positions of an older rectangle
    // behind.
    m_slots.clear();
    m_secondSlots.clear();
    m_secondRect = RECT{};
    m_pointWidth = 0;
    if (!m_scale || !m_owner)
        return 0;
    HWND host = m_owner->GetHostWnd();
    HDC dc = GetDC(host);
    // The margins are measured with a device context of the host window and must be known before
    // the inner rectangle is computed from them.
    m_scale->CalcMargins(nullptr, 0, dc);
    ReleaseDC(host, dc);
    const RECT inner{rect.left + m_scale->MarginLeft(), rect.top + m_scale->MarginTop(),
                     rect.right - m_scale->MarginRight(), rect.bottom - m_scale->MarginBottom()};
    TrendPointLayout layout;
    layout.left = inner.left;
    layout.innerWidth = inner.right - inner.left;
    layout.slotCount = m_slotCount;
    // Days lie one per-day count apart, as the model holds them: the gap stands before each
    // day's first point (only the newest day holds its closing point too).
    layout.pointsPerDay = m_owner->GetOneDayPointCount();
    layout.days = std::max(1, m_owner->GetDayCount());
    layout.extra = m_owner->GetAuctionPointCount();
    // Leaves room for the dividing line between days plus one pixel.
    layout.gap = GetChartColor(CLR_TREND_MID_HLINE)->penWidth + 1;
    m_pointWidth = inner.bottom > inner.top ? LayoutTrendPoints(layout, m_slots, m_secondSlots) : 0;
    if (m_pointWidth <= 0) {
        m_slots.clear();
        m_secondSlots.clear();
        m_graphRect = RECT{};
        return 0;
    }
    if (!m_secondSlots.empty())
        m_secondRect = RECT{int(m_secondSlots.front().x), inner.top, int(m_secondSlots.back().x), inner.bottom};
    m_scale->SetValueWindow(0, 0, inner.right - inner.left, inner.bottom - inner.top);
    m_scale->SetDrawRect(m_graphRect);
    return 1;
}

void CDrawTStockTrend::SetSlotCount(int n)
{
    m_slotCount = n;
    // Before the first rectangle there is nothing to lay out; the new count is then used by the
    // next SetRect.
    if (!IsRectEmpty(&m_rect))
        layoutRect(m_rect);
}
int CDrawTStockTrend::GetSlotCount() { return m_slotCount; }
int CDrawTStockTrend::GetMaxBars() { return m_slotCount; }

int CDrawTStockTrend::GetBarX(int index, int secondIndex)
{
    // A non-negative second index takes precedence once auction positions exist, and index is then
    // ignored; past the table's end the answer is -1.
    if (!m_secondSlots.empty() && secondIndex >= 0)
        return size_t(secondIndex) < m_secondSlots.size() ? int(m_secondSlots[size_t(secondIndex)].x) : -1;
    // A negative index asks for an edge of the plot, the right one or the left one depending on
    // the style flag.
    if (index < 0) {
        if (!m_scale)
            return -1;
        return (m_styleFlags & 0x2000000) ? m_scale->PlotRect().right : m_scale->PlotRect().left;
    }
    // The index may equal the slot count, because the table holds one closing entry more.
    if (index <= m_slotCount && size_t(index) < m_slots.size())
        return int(m_slots[size_t(index)].x);
    return -1;
}

double CDrawTStockTrend::priceUnit()
{
    const common::CodeProperty* code = security();
    // Serves as a divisor, so a missing security or a zero scale gives 1. With scale 1000 a raw
    // price of 12340 becomes 12.34.
    return code && !code->codeId.code.empty() && code->priceScale != 0 ? code->priceScale : 1;
}

int CDrawTStockTrend::GetCloseY(int index)
{
    if (!m_owner || index < 0 || index >= m_slotCount)
        return m_rect.top;
    const TrendPoint* points = nullptr;
    const int count = m_owner->GetTrendPoints(&points);
    int first = 0, last = 0;
    m_owner->GetViewRange(first, last);
    // The index counts from the first visible point: with a view starting at 240, index 5 reads
    // point 245. An index without a point answers the pane's top.
    const int at = index + first;
    if (!points || at < 0 || at >= count)
        return m_rect.top;
    return ValueToY(points[at].price / priceUnit());
}

int CDrawTStockTrend::GetAuctionCloseY(int auctionIndex)
{
    if (!m_owner || m_secondSlots.empty() || auctionIndex < 0)
        return m_rect.top;
    const void* raw = nullptr;
    const int count = m_owner->GetSecondSetCount(&raw);
    if (!raw || auctionIndex >= count)
        return m_rect.top;
    // Auction points do not scroll, so the index is used without the view's offset.
    return ValueToY(static_cast<const TrendPricePoint*>(raw)[auctionIndex].price / priceUnit());
}

// Joins the owner's separate price and volume arrays into records for the scale. The result may be
// shorter than count, since it ends with the prices; points beyond the volumes get volume 0. The
// owner must not be null.
void CDrawTStockTrend::trendPrices(std::vector<TrendPricePoint>& out, int first, int count)
{
    out.clear();
    const TrendPoint* points = nullptr;
    const uint64_t* volumes = nullptr;
    const int n = m_owner->GetTrendPoints(&points);
    const int v = m_owner->GetTrendVolumes(&volumes);
    if (!points || first < 0)
        return;
    for (int i = first; i < std::min(n, first + count); ++i) {
        TrendPricePoint p;
        p.price = points[i].price;
        p.volume = volumes && i < v ? int64_t(volumes[i]) : 0;
        out.push_back(p);
    }
}

int CDrawTStockTrend::CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                     formula::MxDrawData* refCell)
{
    if (!m_owner)
        return 0;
    TrendRangeInput in;
    in.reference = m_owner->GetPreClosePrice();
    m_owner->GetPresetRange(in.presetHigh, in.presetLow);
    const TrendPoint* points = nullptr;
    const int n = m_owner->GetTrendPoints(&points);
    // All points are taken, not just the visible ones, so scrolling does not change the range.
    for (int i = 0; points && i < n; ++i)
        in.prices.push_back(points[i].price);
    if (m_owner->GetAuctionPointCount() > 0) {
        const void* raw = nullptr;
        const int count = m_owner->GetSecondSetCount(&raw);
        for (int i = 0; raw && i < count; ++i)
            in.prices.push_back(static_cast<const TrendPricePoint*>(raw)[i].price);
    }
    // Averages count only while their line is shown; a hidden line does not stretch the range.
    if (m_owner->GetShowAveragePrice()) {
        const int* averages = nullptr;
        const int count = m_owner->GetTrendValues(&averages);
        for (int i = 0; averages && i < count; ++i)
            in.prices.push_back(averages[i]);
    }
    if (m_owner->HasMiddleHistogram()) {
        const int* values = nullptr;
        const int count = m_owner->GetMiddleHistogram(&values);
        for (int i = 0; values && i < count; ++i)
            in.prices.push_back(values[i]);
    }
    const common::CodeProperty* code = security();
    in.hasCode = code && !code->codeId.code.empty();
    if (in.hasCode) {
        in.kind = code->codeId.kind;
        in.unit = code->priceScale;
        in.decimals = code->priceDecimals;
    }
    // The fraction's state lives in members and is written back after the calculation, so
    // successive calls build on each other.
    TrendFraction fraction{m_upperMargin, m_upperOn, m_riseRatio, m_ownerFraction,
                           m_ownerFraction ? m_owner->GetScaleFraction() : 0.0f};
    double maximum = 0, minimum = 0, reference = 0;
    CalcTrendPriceRange(in, fraction, maximum, minimum, reference);
    m_upperMargin = fraction.stored;
    m_riseRatio = fraction.last;
    if (maxCell)
        maxCell->value = maximum;
    if (minCell)
        minCell->value = minimum;
    if (refCell)
        refCell->value = reference;
    return 1;
}

BOOL CDrawTStockTrend::Draw(HDC dc)
{
    if (!m_owner || !dc || m_slots.empty() || !m_scale)
        return -1;
    const RECT margins = GetScaleMargins();
    // Too little height for the margins leaves no plot, so just the bottom line is drawn.
    if (IsRectEmpty(&m_graphRect) || (m_rect.bottom - m_rect.top) <= 2 * margins.top) {
        DrawBottomLine(dc);
        return 0;
    }
    if (IsHidden())
        ModifyStyle(0, 0x8000000);
    const TrendPoint* points = nullptr;
    const int pointCount = m_owner->GetTrendPoints(&points);
    const int* averages = nullptr;
    const int averageCount = m_owner->GetTrendValues(&averages);
    int a = 0, e = 0;
    m_owner->GetViewRange(a, e);
    // The first visible index is used as an array offset below and must not be negative.
    a = std::max(0, a);
    const int d = std::min({averageCount, e - a, pointCount - a});
    const int extra = m_owner->GetAuctionPointCount();
    const void* auctionRaw = nullptr;
    const int auctionCount = m_owner->GetSecondSetCount(&auctionRaw);

    CMxBaseDC wrapper(dc);
    // The background mode is put back at the end, so the caller's device context keeps its own.
    const int savedMode = GetBkMode(dc);
    m_scale->BeginDraw(&wrapper);
    double maximum = 0, minimum = 0, reference = 0;
    // The range comes from the owner rather than from a new calculation, which would also change
    // the stored fraction.
    m_owner->GetMainValueRange(maximum, minimum, reference);
    if (!std::isfinite(maximum) || !std::isfinite(minimum))
        maximum = minimum = 0;
    const common::CodeProperty* code = security();
    double unit = 1000;
    int decimals = 2;
    if (code && !code->codeId.code.empty()) {
        unit = code->priceScale != 0 ? code->priceScale : 1;
        decimals = code->priceDecimals;
    }
    if (m_decimalsUse)
        decimals = m_decimalsOverride;
    // A reference of -1 or the int maximum counts as none and gives base 0.
    const double base = (reference != -1 && reference != 2147483647.0) ? reference / unit : 0;
    // The axis works in displayed prices, while the curves below get raw prices with raw bounds;
    // both describe the same range.
    m_scale->SetValueRange(minimum / unit, maximum / unit, base, 1, decimals);
    m_scale->DrawGrid(1, m_owner->GetAuctionOff() ? 0 : 1);
    m_scale->DrawAxes();
    const int top = clampInt(maximum), bottom = clampInt(minimum);
    // The auction part is drawn with its own table of positions but the same bounds, so its
    // heights match the trend's.
    if (extra > 0 && auctionCount > 0 && auctionRaw && !m_secondSlots.empty())
        m_scale->DrawTrendArea(0, SlotRange{m_secondSlots.data(), 0, int(m_secondSlots.size())},
                               static_cast<const TrendPricePoint*>(auctionRaw), auctionCount, top, bottom,
                               GetChartColor(10), 0, 0, nullptr);
    if (d > 0 && points && averages) {
        std::vector<TrendPricePoint> prices;
        trendPrices(prices, a, d);
        m_scale->DrawTrendArea(0x10000000, SlotRange{m_slots.data(), 0, m_slotCount}, prices.data(),
                               int(prices.size()), top, bottom, GetChartColor(10), 0, 0, nullptr);
        if (m_owner->HasMiddleHistogram()) {
            const int* values = nullptr;
            const int count = m_owner->GetMiddleHistogram(&values);
            const int D = std::max(1, m_owner->GetOneDayPointCount());
            // With several days the bars begin at the newest day: 481 slots and 240 points a day
            // give 481 - 240 - 1 = 240, that day's first slot.
            const int start = m_slotCount / D >= 2 ? std::max(0, m_slotCount - D - 1) : 0;
            if (values && count > a)
                m_scale->DrawCenterBars(0, SlotRange{m_slots.data(), start, m_slotCount - start}, values + a, 0,
                                        std::min(d, count - a), 200000, 0, GetChartColor(12), GetChartColor(11), 0, 0, 0);
        }
        if (m_owner->GetShowAveragePrice())
            m_scale->DrawTrendLine(0x10000000, SlotRange{m_slots.data(), 0, m_slotCount}, averages + a, d, top,
                                   bottom, GetChartColor(9), 0, 0, nullptr);
    }
    // Has to come before EndDraw, while the scale is still bound to the device context wrapper.
    m_owner->DrawTopLayer(m_scale);
    m_scale->EndDraw();
    SetBkMode(dc, savedMode);
    return 0;
}

// ---- the volume pane ----

CDrawTStockTrendVolume::CDrawTStockTrendVolume(CManagerBase* owner, IRegionNode* regionNode, float barWidth)
    : CDrawTStockTrend(owner, regionNode, barWidth)
{
    setStyleFlags(0x28054010);
}

BOOL CDrawTStockTrendVolume::SetRect(RECT rect)
{
    layoutRect(rect);
    if (m_scale) {
        // One division per 30 pixels, from 1 to 14: a height of 100 gives 3, 500 gives 14. The
        // count may be odd, as this range starts at zero and has no reference in the middle.
        const int divisions = std::max(1, std::min(14, (rect.bottom - rect.top) / 30));
        m_scale->SetGridDivisions(divisions);
        m_scale->SetValueSteps(divisions * m_scale->valueInterval);
    }
    return 1;
}

int CDrawTStockTrendVolume::IsMainPane() { return 0; }
int CDrawTStockTrendVolume::GetPaneKind() { return 2; }
int CDrawTStockTrendVolume::GetTitleItems(std::vector<TitleItem*>&, int) { return 0; }

int CDrawTStockTrendVolume::CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                           formula::MxDrawData* refCell)
{
    if (!m_owner)
        return 0;
    // Trend and auction volumes share one maximum, so bars of both parts can be compared by
    // height. Without volumes the range is 0 to 0.
    uint64_t largest = 0;
    const uint64_t* volumes = nullptr;
    const int n = m_owner->GetTrendVolumes(&volumes);
    for (int i = 0; volumes && i < n; ++i)
        largest = std::max(largest, volumes[i]);
    const uint64_t* auction = nullptr;
    const int m = m_owner->GetAuctionVolumes(&auction);
    for (int i = 0; auction && i < m; ++i)
        largest = std::max(largest, auction[i]);
    if (maxCell)
        maxCell->value = double(largest);
    if (minCell)
        minCell->value = 0;
    if (refCell)
        refCell->value = 0;
    return 1;
}

BOOL CDrawTStockTrendVolume::Draw(HDC dc)
{
    if (!m_owner || !dc || m_slots.empty() || !m_scale)
        return -1;
    const RECT margins = GetScaleMargins();
    if (IsRectEmpty(&m_graphRect) || (m_rect.bottom - m_rect.top) <= 2 * margins.top) {
        DrawBottomLine(dc);
        return 0;
    }
    if (IsHidden())
        ModifyStyle(0, 0x8000000);
    const common::CodeProperty* code = security();
    // Without a security or with a lot size of zero, 100 is used.
    const int lot = code && !code->codeId.code.empty() && code->lotSize > 0 ? int(code->lotSize) : 100;
    const int w = m_owner->GetPreClosePrice();
    formula::MxDrawData maxCell, minCell, refCell;
    // The range is worked out afresh on each draw from the volumes alone; it keeps no state, so
    // repeating it changes nothing.
    CalcValueRange(&maxCell, &minCell, &refCell);
    const double maximum = maxCell.value, minimum = minCell.value;
    int a = 0, e = 0;
    m_owner->GetViewRange(a, e);
    a = std::max(0, a);

    CMxBaseDC wrapper(dc);
    const int savedMode = GetBkMode(dc);
    m_scale->BeginDraw(&wrapper);
    m_scale->SetValueRange(minimum, maximum, 0, lot, 0);
    m_scale->DrawGrid(1, m_owner->GetAuctionOff() ? 0 : 1);
    m_scale->DrawAxes();
    const ColorProperty* up = GetChartColor(12);
    const ColorProperty* down = GetChartColor(11);
    const int64_t top = int64_t(maximum);
    const int extra = m_owner->GetAuctionPointCount();
    const void* auctionRaw = nullptr;
    const int auctionCount = m_owner->GetSecondSetCount(&auctionRaw);
    const uint64_t* auctionVolumes = nullptr;
    const int auctionVolumeCount = m_owner->GetAuctionVolumes(&auctionVolumes);
    uint64_t cursorVolume = 0;
    bool auctionCursor = false;
    if (extra >= 1 && auctionCount >= 1 && auctionRaw && auctionVolumes && !m_secondSlots.empty()) {
        // Each bar needs a price and a volume, so the shorter of the two arrays sets the count.
        const int n = std::min(auctionCount, auctionVolumeCount);
        m_scale->DrawVolumeLines(0, SlotRange{m_secondSlots.data(), 0, int(m_secondSlots.size())},
                                 static_cast<const TrendPricePoint*>(auctionRaw), auctionVolumes, n, top, 0, w, up,
                                 down, 0, 0, 0);
        const int at = m_owner->GetAuctionCursorIndex();
        if (at >= 0 && at < n) {
            cursorVolume = auctionVolumes[at];
            auctionCursor = true;
        }
    }
    const uint64_t* volumes = nullptr;
    const int volumeCount = m_owner->GetTrendVolumes(&volumes);
    // Can be negative when the view starts beyond the last volume; the test below then skips the
    // trend part.
    const int visible = std::min(e, volumeCount) - a;
    if (visible > 0 && volumes) {
        std::vector<TrendPricePoint> prices;
        trendPrices(prices, a, visible);
        // trendPrices stops at the last price, which can come before the last volume.
        const int n = std::min(visible, int(prices.size()));
        m_scale->DrawVolumeLines(0, SlotRange{m_slots.data(), 0, m_slotCount}, prices.data(), volumes + a, n, top, 0,
                                 w, up, down, 0, 0, 0);
        const int at = m_owner->GetCursorPointIndex();
        // The cursor index counts from the first visible point, hence the offset. A cursor on an
        // auction point has already supplied its volume and wins.
        if (!auctionCursor && at >= 0 && at < n)
            cursorVolume = volumes[a + at];
    }
    // The mark's positions depend on the value range set above. With no cursor or a volume of zero
    // the owner's mark is not touched.
    if (cursorVolume > 0)
        m_owner->SetCursorVolumeMark(ValueToY(double(cursorVolume)), ValueToY(0));
    m_scale->EndDraw();
    SetBkMode(dc, savedMode);
    return 0;
}

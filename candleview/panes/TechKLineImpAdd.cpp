/*
 * Fetches the bars of a second security, lines them up by date with the main chart's bars and
 * paints them over the same view range. GetRequestData sends the request; the answers arrive in
 * onHistoryKline and onRealTimeKline, which put bars into m_raw and set m_realign. The next Draw
 * sees that flag and calls SetKlineBars, which builds m_aligned so that entry i belongs to main
 * bar i; range, direction and painting read that array. m_requestLock covers the request id and
 * m_dataLock the writes to both bar arrays; where both are held, the request lock is taken first.
 */
#include "TechKLineImpAdd.h"

#include <algorithm>
#include <cmath>

#include "ChartColors.h"
#include "ManagerBase.h"
#include "MxBaseDC.h"
#include "CandleviewLog.h"
#include "common/TimeHelper.h"
#include "formula/FormulaLine.h"
#include "util/CodeText.h"

namespace {
constexpr double kEmpty = 2147483647.0;
constexpr double kLowest = -2147483648.0;
uint64_t dateOf(const common::KlineBar& bar) { return bar.time / 1000000000ull; }
} // namespace

// The high is the lowest limit and the low the highest, so a missing day can't widen a plain
// maximum and minimum search. The date is kept in the time.
common::KlineBar OverlaySentinelBar(uint64_t date)
{
    common::KlineBar bar;
    bar.time = date * 1000000000ull;
    bar.open = bar.high = kLowest;
    bar.low = bar.close = kEmpty;
    return bar;
}

bool IsOverlaySentinel(const common::KlineBar& bar)
{
    return bar.high == kLowest || bar.close == kEmpty || bar.time < 1000000000ull;
}

CTechKLineImpAdd::CTechKLineImpAdd(CManagerBase* manager, IRegionNode* regionNode, float barWidth,
                                   std::shared_ptr<IQuoteWrapper> wrapper)
    : CTechKLineImp(manager, regionNode, barWidth), m_wrapper(std::move(wrapper))
{
    m_colour = GetExtraColorCount() > 0 ? GetColorPropertyAt(0) : nullptr;
    if (!m_wrapper)
        m_wrapper = IQuoteWrapper::create();
    // The request holds a shared pointer to the relay, not to the pane, so the relay may outlive
    // the pane; the destructor cuts it off with clearTarget.
    m_relay = std::make_shared<common::QuoteDataRelay>(this);
}

CTechKLineImpAdd::~CTechKLineImpAdd()
{
    // Cutting the relay comes first: an answer that got through later in this teardown would find
    // members already released.
    if (m_relay)
        m_relay->clearTarget();
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        if (m_requestId != -1 && m_wrapper)
            m_wrapper->cancelKlineDataRequest(m_requestId);
        m_requestId = -1;
    }
    m_wrapper.reset();
    m_relay.reset();
}

void CTechKLineImpAdd::SetColour(ColorProperty* entry)
{
    m_colour = entry ? entry : (GetExtraColorCount() > 0 ? GetColorPropertyAt(0) : nullptr);
}

// An empty code repeats the request for the security already held. False means period 0, no
// security, no wrapper or a refused request; the bars held so far stay until a new answer replaces
// them.
bool CTechKLineImpAdd::GetRequestData(const common::CodeProperty& code, int barCount, int period)
{
    if (period == 0)
        return false;
    if (!code.codeId.code.empty()) {
        if (code.codeId.code != m_stock.codeId.code || code.codeId.market != m_stock.codeId.market)
            m_stock = code;
    } else if (m_stock.codeId.code.empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_requestLock);
    if (!m_wrapper)
        return false;
    if (m_requestId != -1) {
        m_wrapper->cancelKlineDataRequest(m_requestId);
        m_requestId = -1;
    }
    common::KlineRequest request;
    request.callBacker = m_relay;
    int count = 1, unit = 0;
    ToKlinePeriod(period, count, unit);
    request.period = unit;
    request.periodCount = count;
    request.code = m_stock.codeId;
    // Without the clamp a count of -1 would turn into 4294967295 in the unsigned field.
    request.maxCount = uint32_t(std::max(0, barCount));
    uint32_t date = 0, time = 0;
    TimeHelper::getServerTime(date, time);
    // Same layout as a bar's time: date 20240105 and time 93000000 give 20240105093000000.
    request.endTime = uint64_t(date) * 1000000000ull + time;
    const int id = m_wrapper->generateRequestID();
    CV_LOG(10000, "GetRequestData", "reqID[%d],stockcode[%s]", id, CodeIdToCodeMarket(m_stock.codeId).c_str());
    // The id is stored before the call and the lock held across it, so an answer on another thread
    // waits and then finds its id; a refusal clears it again.
    m_requestId = id;
    const common::Result result = m_wrapper->requestKlineData(id, request);
    if (!result.success) {
        m_requestId = -1;
        return false;
    }
    return true;
}

void CTechKLineImpAdd::onHistoryKline(int requestId, const common::Result& result,
                                      const std::vector<common::KlineBar>& bars, const feedstore::IndicatorSeriesMap&)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    // Only the pending request's successful answer counts: a late answer for a replaced
    // security, or a failed one, never replaces the bars.
    if (!m_wrapper || m_requestId == -1 || requestId != m_requestId || !result.success)
        return;
    {
        std::lock_guard<std::mutex> data(m_dataLock);
        if (int(bars.size()) != m_rawCount) {
            m_rawCount = int(bars.size());
            m_raw.Bars().clear();
        }
        CKLineData received;
        received.Bars() = bars;
        // A history answer replaces the whole set, and the id stays pending so that real-time
        // answers with the same id are still accepted.
        m_raw.Swap(received);
        m_realign = true;
    }
    // The chart's own bars are read on the UI thread under the chart's lock: the next paint
    // aligns the new bars.
    if (m_owner)
        m_owner->Invalidate(RECT{});
}

void CTechKLineImpAdd::onRealTimeKline(int requestId, const common::Result& result,
                                       const std::vector<common::KlineBar>& bars, const feedstore::IndicatorPointMap&)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    if (m_requestId == -1 || requestId != m_requestId || !result.success)
        return;
    std::lock_guard<std::mutex> data(m_dataLock);
    for (const common::KlineBar& bar : bars)
        m_raw.AddBar(bar);
    m_realign = true;
}

// One pass over two lists that must both ascend by date. With main days 3, 4, 5 and overlay days
// 2, 3, 5, day 2 is skipped, entry 0 gets day 3, entry 1 a sentinel for day 4 and entry 2 day 5.
// Several bars of one date pair up in order, since a matched bar is used once.
void CTechKLineImpAdd::SetKlineBars(const std::vector<common::KlineBar>& mainBars)
{
    std::lock_guard<std::mutex> data(m_dataLock);
    m_realign = false;
    const std::vector<common::KlineBar>& raw = m_raw.Bars();
    if (mainBars.empty() || raw.empty()) {
        m_alignedCount = 0;
        return;
    }
    const int mainCount = int(mainBars.size());
    if (m_alignedCount < mainCount) {
        m_aligned.assign(size_t(mainCount) + 1, common::KlineBar{});
        m_alignedCount = mainCount;
    } else {
        // A large enough array is reused; blanking it keeps bars of the previous alignment out of
        // entries the loop doesn't reach.
        std::fill(m_aligned.begin(), m_aligned.end(), common::KlineBar{});
    }
    size_t j = 0, w = 0;
    bool matched = false;
    for (const common::KlineBar& main : mainBars) {
        const uint64_t d = dateOf(main);
        while (j < raw.size() && dateOf(raw[j]) < d)
            ++j;
        if (j >= raw.size())
            break;
        if (w >= m_aligned.size())
            break;
        if (dateOf(raw[j]) == d) {
            m_aligned[w] = raw[j];
            ++j;
            matched = true;
        } else {
            m_aligned[w] = OverlaySentinelBar(d);
        }
        ++w;
    }
    // Without one common date the array would hold no real bar; a count of 0 makes Draw and
    // CalcValueRange leave early.
    if (!matched) {
        m_aligned.clear();
        m_alignedCount = 0;
    }
}

void CTechKLineImpAdd::SetStock(const common::CodeProperty& code)
{
    if (code.codeId.code.empty())
        return;
    if (code.codeId.code == m_stock.codeId.code && code.codeId.market == m_stock.codeId.market)
        return;
    m_stock = code;
    ResetData();
}

int CTechKLineImpAdd::ResetData()
{
    // The mutex isn't recursive, so this must not be called with m_dataLock already held.
    std::lock_guard<std::mutex> data(m_dataLock);
    m_raw.Bars().clear();
    m_aligned.clear();
    m_alignedCount = 0;
    m_rawCount = 0;
    return 1;
}

// Also true while the chart has no security, which keeps the title and the painting off until
// there is one to compare with.
bool CTechKLineImpAdd::sameAsChart()
{
    const common::CodeProperty* chart = m_owner ? m_owner->GetCodeRecord() : nullptr;
    return !chart || chart->codeId.code.empty() ||
           (chart->codeId.code == m_stock.codeId.code && chart->codeId.market == m_stock.codeId.market);
}

BOOL CTechKLineImpAdd::OnRefresh() { return 0; }
int CTechKLineImpAdd::GetPaneKind() { return 4; }
int CTechKLineImpAdd::IsMainPane() { return 0; }

int CTechKLineImpAdd::CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                     formula::MxDrawData* refCell)
{
    if (m_aligned.empty() || m_alignedCount == 0 || !m_owner)
        return 0;
    int first = 0, last = 0;
    m_owner->GetViewRange(first, last);
    const CKLineData* owned = m_owner->GetKLineData();
    const int mainCount = owned ? int(owned->Bars().size()) : 0;
    // The view's end is exclusive and may lie past the data: with 100 main bars, an end of 120 and
    // 101 entries, count is 100.
    const int count = std::min({mainCount, last, int(m_aligned.size())});
    first = std::max(0, std::min(first, count));
    m_block.totalVolume = 0;
    if (m_slotCount != 0)
        m_block.visibleFraction = float(count - first) / float(m_slotCount);
    double high = kLowest, low = kEmpty;
    for (int i = first; i < count; ++i) {
        const common::KlineBar& bar = m_aligned[size_t(i)];
        if (IsOverlaySentinel(bar))
            continue;
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
        if (bar.volume != 0)
            m_block.totalVolume += double(bar.volume);
    }
    // Still at its start value, the high shows that the view holds no real overlay bar; the cells
    // are then left untouched.
    if (high == kLowest)
        return 0;
    // The first close of the range; a day the overlay lacks hands on to the next one.
    double reference = first < count ? m_aligned[size_t(first)].close : 0;
    for (int i = first + 1; i < count && (reference == kEmpty || reference == kLowest); ++i)
        reference = m_aligned[size_t(i)].close;
    if (reference == kEmpty || reference == kLowest)
        reference = 0;
    if (reference > 0) {
        m_riseRatio = float(std::fabs(high - reference) / reference);
        m_fallRatio = float(std::fabs(reference - low) / reference);
    }
    const double maximum = m_upperOn ? (1 + m_upperMargin) * reference : high;
    const double minimum = m_lowerOn ? (1 - m_lowerMargin) * reference : low;
    if (maxCell)
        maxCell->value = maximum;
    if (minCell)
        minCell->value = minimum;
    if (refCell)
        refCell->value = reference;
    if (m_offsetSwitch && maxCell && minCell) {
        formula::MxDrawData offset;
        if (CalcRangeOffset(maxCell, minCell, m_graphRect, &offset) == 1) {
            maxCell->value += offset.value;
            minCell->value += offset.value;
        }
    }
    return 1;
}

// A flat bar counts as rising unless it closed below the bar before; bar 0 is compared with
// itself, so a flat first bar rises.
int CTechKLineImpAdd::IsRisingBar(int index)
{
    if (m_aligned.empty() || m_alignedCount == 0 || index < 0 || index >= m_alignedCount ||
        size_t(index) >= m_aligned.size())
        return 0;
    const common::KlineBar& bar = m_aligned[size_t(index)];
    const common::KlineBar& previous = m_aligned[size_t(std::max(0, index - 1))];
    return bar.close > bar.open || (bar.close == bar.open && bar.close >= previous.close) ? 1 : 0;
}

int CTechKLineImpAdd::GetTitleItems(std::vector<TitleItem*>& items, int)
{
    if (!m_colour || !m_owner || m_owner->GetPeriodCode() == 0 || sameAsChart())
        return 0;
    // The item is made with new and no pointer to it is kept here, so the list's holder has to
    // free it.
    items.push_back(new TitleItem(m_stock.shortName, m_colour->colour, this, 0, 1, -1));
    return 1;
}

BOOL CTechKLineImpAdd::Draw(HDC dc)
{
    if (m_realign && m_owner) {
        if (const CKLineData* owned = m_owner->GetKLineData())
            SetKlineBars(owned->Bars());
    }
    if (!m_owner || !m_scale || IsRectEmpty(&m_graphRect) || !dc || m_slots.empty() ||
        m_owner->GetPeriodCode() == 0 || sameAsChart() || m_alignedCount == 0 || m_aligned.empty())
        return -1;
    CMxBaseDC wrapper(dc);
    m_scale->BeginDraw(&wrapper);
    double maximum = kEmpty, minimum = kEmpty, reference = kEmpty;
    m_owner->GetMainValueRange(maximum, minimum, reference);
    // Converting NaN or infinity to int is undefined, so such limits become 0 here; the clamps
    // below bring large finite ones into int range.
    if (!std::isfinite(maximum) || !std::isfinite(minimum))
        maximum = minimum = 0;
    int rows = 0;
    int64_t step = 0;
    if (m_owner->GetAxisMode() == 6) {
        // Percentage axis: the main range's grid, and the same fractions above and below the
        // overlay's own first close as the main range spans around the main reference.
        int high = int(std::clamp(maximum, -2147483000.0, 2147483000.0));
        int low = int(std::clamp(minimum, -2147483000.0, 2147483000.0));
        float perPixel = 0;
        CalcAxisScale(m_graphRect.bottom - m_graphRect.top, rows, high, low, perPixel, step);
        maximum = high;
        minimum = low;
        if (reference > 0 && reference != kEmpty) {
            // With a main range of 9 to 12 around 10 the margins are 0.2 and 0.1; an overlay that
            // starts at 50 then spans 45 to 60.
            SetUpperMargin(float(std::fabs(maximum - reference) / reference));
            SetLowerMargin(float(std::fabs(reference - minimum) / reference));
        }
        formula::MxDrawData maxCell, minCell, refCell;
        if (CalcValueRange(&maxCell, &minCell, &refCell)) {
            maximum = maxCell.value;
            minimum = minCell.value;
        }
    }
    m_scale->SetGridDivisions(rows);
    m_scale->SetValueSteps(rows * m_scale->valueInterval);
    m_scale->SetLabelStep(step);
    const double unit = m_stock.priceScale > 0 ? m_stock.priceScale : 1000;
    m_scale->SetValueRange(minimum, maximum, 0, int(unit), 2);
    int first = 0, last = 0;
    m_owner->GetViewRange(first, last);
    const int count = std::min(int(m_aligned.size()), last);
    first = std::max(0, std::min(count, first));
    // Slots start at 0 and bars at first, so with a view from bar 40 the third bar handed over,
    // number 42, goes with slot 2.
    const SlotRange slots{m_slots.data(), 0, m_slotCount};
    const BarRange range{m_aligned.data(), first, count - first};
    const ColorProperty* entry = m_colour ? m_colour : GetChartColor(CLR_KLINE_UP);
    if (m_owner->GetTechType() == 2 && m_owner->IsPanMode())
        m_scale->DrawKLinePanned(&m_block, slots, range, int(m_bodyWidth), entry, entry, GetChartColor(29), entry, 0, 0, 0);
    else
        m_scale->DrawKLine(&m_block, slots, range, int(m_bodyWidth), entry, entry, GetChartColor(29), entry, 0, 0, 0);
    // The early return above comes before BeginDraw; a return added between the two calls would
    // have to end the drawing first, as wrapper is a local object.
    m_scale->EndDraw();
    return 0;
}

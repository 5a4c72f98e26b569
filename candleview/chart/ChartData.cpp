// CFenshiData and CKLineData: see ChartData.h.
#include "ChartData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "CandleviewLog.h"
#include "ManagerBase.h"
#include "common/KLineSlice.h"
#include "common/TimeHelper.h"
#include "datacenter/ICodePropertyMng.h"
#include "util/ValueFormatter.h"

namespace {

using journaler::LOG_ENTRY;
using journaler::LOG_ERROR;

// The slots of one trading day, one a minute: 0 to 120 for 09:30 to 11:30 and 121 to 240 for 13:01
// to 15:00.
constexpr int kMaxDayPoints = 241;
// Indexed by the zoom index. The last entry is under the 0.001 limit in Zoom, so a wider step
// stops at 80, index 18.
constexpr float kWidths[CKLineData::kWidthCount] = {0.15f, 0.5f, 2,  3,  4,  5,  6,  7,  8,  9,
                                                     10,    11,   12, 20, 40, 50, 60, 70, 80, 1e-6f};

// Times are yyyyMMddHHmmss plus three digits of milliseconds: 20240105093015000 gives hour 9,
// minute 30 and time of day 93015000.
int hhOf(uint64_t time) { return static_cast<int>(time / 10000000ULL % 100); }
int mmOf(uint64_t time) { return static_cast<int>(time / 100000ULL % 100); }
uint32_t timeOfDay(uint64_t time) { return static_cast<uint32_t>(time % 1000000000ULL); }
// Prices from the server are doubles of any size: the int slots take them clamped.
int toInt(double value)
{
    // Only NaN differs from itself; it becomes 0. NaN and the range limits go first because
    // casting a double that does not fit an int is undefined.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}
int roundPrice(double price) { return toInt(std::round(price)); }

} // namespace

// The slot of a time within its trading day. The afternoon subtracts 90 minutes more for the
// midday break: 11:30 gives 690 - 570 = 120, 13:01 gives 781 - 660 = 121, 15:00 gives 240. Before
// 09:30 the result is negative, which UpdateRealTimePoint relies on to drop such pushes.
int MinuteIndexOfTime(uint64_t time)
{
    const int hh = hhOf(time), mm = mmOf(time);
    return hh <= 11 ? hh * 60 + mm - 570 : hh * 60 + mm - 660;
}

// ---- CKLineData ----

CKLineData::CKLineData() { std::copy(std::begin(kWidths), std::end(kWidths), m_widths); }

// Back to no bars and the initial view. The zoom index and the owner stay, so the chart keeps its
// bar width; the largest request is forgotten, so CoversRequest measures afresh.
int CKLineData::Reset()
{
    m_bars.clear();
    m_viewFirst = m_viewSecond = m_viewThird = 0;
    m_viewFourth = 1;
    m_largestRequest = 0;
    m_extra.clear();
    m_extra.shrink_to_fit();
    return 1;
}

// A takeover rather than an exchange: the own bars are cleared first, so the other model ends up
// with none.
int CKLineData::Swap(CKLineData& other)
{
    m_bars.clear();
    m_bars.swap(other.m_bars);
    m_viewFirst = m_viewSecond = m_viewThird = m_viewFourth = 0;
    return 1;
}

// Milliseconds of the minute and week codes, for example 48 is 5 minutes and 176 is 120. The other
// codes come back as themselves, sign-extended, and are no length; SamePeriod compares calendar
// fields for those instead.
uint64_t CKLineData::PeriodLength(int periodCode)
{
    switch (periodCode) {
    case 48: return 300000;
    case 64: return 900000;
    case 80: return 1800000;
    case 96: return 3600000;
    case 176: return 7200000;
    case 192: return 60000;
    case 128: return 604800000;
    default: return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(periodCode)));
    }
}

// Whether the next bar still belongs to the period of the last one, which decides in AddBar
// between replacing and appending. Unknown codes answer false.
bool CKLineData::SamePeriod(const common::KlineBar& last, const common::KlineBar& next, int code)
{
    code = static_cast<int16_t>(code);
    if (code < -1 || code > 224)
        return false;
    const uint64_t lastDate = last.time / 1000000000ULL, nextDate = next.time / 1000000000ULL;
    switch (code) {
    case 16:
    case 32:
        return lastDate == nextDate;
    case 48:
    case 64:
    case 80:
    case 96:
    case 176:
    case -1: {
        if (lastDate != nextDate)
            return false;
        if (code == -1)
            return true;
        const uint64_t a = TimeHelper::getMillisecondTime(last.time);
        const uint64_t b = TimeHelper::getMillisecondTime(next.time);
        // The distance is counted from the last bar's own time: with code 48, 09:35 to 09:39 is
        // 240000 / 300000 = 0, the same bar, and 09:40 gives 1, a new one. The order test comes
        // first because the unsigned difference would wrap.
        return b >= a && (b - a) / PeriodLength(code) == 0;
    }
    case 128: {
        // 5 January 1970 was a Monday, so whole weeks counted from it run Monday to Sunday: Friday
        // 5 and Sunday 7 January 2024 share a week, Monday 8 January starts the next.
        const uint64_t reference = TimeHelper::getMillisecondTime(19700105000000000ULL);
        const uint64_t a = TimeHelper::getMillisecondTime(last.time);
        const uint64_t b = TimeHelper::getMillisecondTime(next.time);
        const uint64_t week = PeriodLength(128);
        return (b - reference) / week == (a - reference) / week;
    }
    case 144:
        return lastDate / 100 == nextDate / 100;
    case 192:
        // One-minute bars match only on the identical time, seconds and milliseconds included.
        return lastDate == nextDate && timeOfDay(last.time) == timeOfDay(next.time);
    // Months are counted from 0 before dividing: March gives 2 / 3 = 0, April 3 / 3 = 1.
    case 208:
        // Bars of one calendar quarter; the first bar of the next quarter starts a new bar.
        return lastDate / 10000 == nextDate / 10000 &&
               (lastDate / 100 % 100 - 1) / 3 == (nextDate / 100 % 100 - 1) / 3;
    case 224:
        return lastDate / 10000 == nextDate / 10000;
    default:
        return false;
    }
}

// Takes a pushed or loaded bar: one of the running period replaces the last bar whole, a later one
// is appended, an older one is dropped. The answer is 1 in each case, so it does not tell whether
// the bar was used.
int CKLineData::AddBar(const common::KlineBar& bar)
{
    if (!m_bars.empty()) {
        // Tested before the time check below, which would otherwise drop an update carrying the
        // same time as the running bar.
        if (m_owner && SamePeriod(m_bars.back(), bar, m_owner->GetPeriodCode())) {
            m_bars.back() = bar;
            return 1;
        }
        // Without an owner the period is unknown, so nothing can be added after the first bar.
        if (!m_owner)
            return 1;
        if (bar.time <= m_bars.back().time)
            return 1;
    }
    m_bars.push_back(bar);
    return 1;
}

// Moves one step through the width table and returns the new width; at either end the index stays
// where it is.
float CKLineData::Zoom(bool wider)
{
    int index = wider ? m_zoomIndex + 1 : m_zoomIndex - 1;
    if (index < 0)
        index = 0;
    if (wider && index < kWidthCount && m_widths[index] < 0.001f)
        index = m_zoomIndex;
    if (index >= kWidthCount)
        index = m_zoomIndex;
    // In this pane state the bars do not get narrower than width 3, the entry at index 3.
    if (m_owner && m_owner->GetTechType() == 2 && m_owner->GetMainPaneState() == 1016 && index < 3)
        index = 3;
    m_zoomIndex = index;
    return index >= 0 && index < kWidthCount ? m_widths[index] : 0.0f;
}

// Whether the held bars answer a request without asking for more: either there are enough of them,
// or they reach back to the requested start.
bool CKLineData::CoversRequest(const KlineCoverRequest& request)
{
    // The largest count asked since the last Reset is the measure, and it is kept even when the
    // answer is false. After a request for 800, one for 200 with 500 bars held fails the count
    // test and is decided by the start time.
    m_largestRequest = std::max(m_largestRequest, request.barCount);
    if (m_bars.empty())
        return false;
    if (static_cast<int>(m_bars.size()) >= m_largestRequest)
        return true;
    const uint64_t first = CKLineSlice::convert2KlineTime(m_bars.front().time, request.periodUnit);
    const uint64_t start = CKLineSlice::convert2KlineTime(request.startTime, request.periodUnit);
    return start >= first;
}

// ---- CFenshiData ----

CFenshiData::CFenshiData() = default;

// These tables are indexed by day number: 1 is the newest day, higher numbers are older, and entry
// 0 belongs to no day.
void CFenshiData::ClearCaptions()
{
    std::fill(std::begin(m_dayDates), std::end(m_dayDates), 0);
    std::fill(std::begin(m_dayPrevCloses), std::end(m_dayPrevCloses), 0);
    std::fill(std::begin(m_dayLoaded), std::end(m_dayLoaded), 0);
    std::fill(std::begin(m_dayCounts), std::end(m_dayCounts), 0);
}

// Days are laid out from the end of the arrays, with one extra slot for the newest day's last
// minute. With 240 points a day and a capacity of 1201, day 1 starts at 960 and day 5 at 0. Adding
// or removing slots at the front therefore leaves the day numbers valid.
int CFenshiData::DayStart(int day) const { return std::max(0, m_capacity - day * PointsPerDay() - 1); }

void CFenshiData::CountLoadedDays()
{
    m_loadedDays = static_cast<int>(std::count(std::begin(m_dayLoaded) + 1, std::end(m_dayLoaded), 1));
}

// The filled count of a multi-day model: the slot after the newest point of any loaded day.
void CFenshiData::RefreshFilled()
{
    int end = 0;
    // Recomputed from the day table instead of added up, so neither the order of the answers nor a
    // repeated one matters. If only day 3 of the five is loaded with 240 points, the end is 480 +
    // 240 = 720.
    for (int d = 1; d <= std::min(m_days, kMaxDays); ++d)
        if (m_dayCounts[d] > 0)
            end = std::max(end, std::min(m_capacity, DayStart(d) + m_dayCounts[d]));
    m_filled = end;
}

// Prepares empty arrays for a security. Answers 1 when the same security is already set up and
// nothing was touched, even if another point count is asked; force rebuilds. Answers 0 after a
// rebuild.
int CFenshiData::SetStock(const common::CodeProperty& security, int points, int force)
{
    if (security.codeId == m_security.codeId && !force && HasArrays())
        return 1;
    m_security = security;
    m_perDayCount = 0;
    if (points < m_minuteCount + 1)
        points = m_minuteCount + 1;
    m_prices.assign(points, TrendPoint());
    m_values.assign(points, 0.0);
    m_volumes.assign(points, 0);
    m_averages.assign(points, 0);
    if (m_oneDayPoints.empty())
        m_oneDayPoints.assign(m_minuteCount + 1, TrendPoint());
    m_capacity = points;
    ClearCaptions();
    m_lastMinuteVolume = 0;
    m_lastMinuteAmount = 0;
    m_filled = m_offset = 0;
    // -1 means no day is being built: UpdateRealTimePoint drops pushes until UpdataTreadEx or
    // ExpandToDays sets a base.
    m_dayBase = -1;
    m_selection = -1;
    // The extra last slot disappears in the division: 1201 / 240 is 5 days, 241 / 240 is 1.
    m_days = points / m_minuteCount;
    m_loadedDays = 0;
    return 0;
}

// Gives up the arrays along with the points; the security stays set. SetStock has to build the
// arrays again before points can be stored.
void CFenshiData::Clear()
{
    m_prices.clear();
    m_values.clear();
    m_volumes.clear();
    m_averages.clear();
    m_extraMinutes.clear();
    m_callAuctionPoints.clear();
    m_callAuctionVolumes.clear();
    m_oneDayPoints.clear();
    m_oneDayCount = 0;
    m_bars.Reset();
    m_callAuctionItems.clear();
    m_capacity = m_minuteCount;
    m_days = m_loadedDays = m_filled = m_offset = m_callAuctionCount = 0;
    m_dayBase = -1;
    ClearCaptions();
    m_selection = -1;
}

// Blanks the points but keeps the arrays at their size, and derives the day count again from the
// capacity.
void CFenshiData::ResetPoints()
{
    std::fill(m_prices.begin(), m_prices.end(), TrendPoint());
    std::fill(m_volumes.begin(), m_volumes.end(), 0);
    std::fill(m_averages.begin(), m_averages.end(), 0);
    std::fill(m_extraMinutes.begin(), m_extraMinutes.end(), 0);
    m_totalVolume = 0;
    m_totalAmount = 0;
    m_counterA = m_counterB = m_counterC = 0;
    m_days = PointsPerDay() > 0 ? m_capacity / PointsPerDay() : 0;
    m_loadedDays = 0;
    m_filled = m_offset = 0;
    m_dayBase = -1;
    m_selection = -1;
    ClearCaptions();
}

// Stores the full answer for the newest day and returns the number of points kept, 0 if there is
// no room for them. It sets the base, totals and last-minute figures that UpdateRealTimePoint
// continues from.
int CFenshiData::UpdataTreadEx(const std::vector<common::TimeShareData>& points, int daySlot)
{
    MXLOG_ENTRY(sharedunit::logger(), "CFenshiData::UpdataTreadEx");
    const int c = PointsPerDay();
    // Several days: the newest day is replaced and the older ones stay, whatever order the
    // days' answers come in. One day: every point goes.
    const bool severalDays = m_days > 1 && daySlot > 0 && c > 0;
    if (severalDays) {
        const size_t from = static_cast<size_t>(DayStart(1));
        std::fill(m_prices.begin() + std::min(from, m_prices.size()), m_prices.end(), TrendPoint());
        std::fill(m_volumes.begin() + std::min(from, m_volumes.size()), m_volumes.end(), 0);
        std::fill(m_averages.begin() + std::min(from, m_averages.size()), m_averages.end(), 0);
        m_counterA = m_counterB = m_counterC = 0;
        m_dayBase = -1;
        m_dayDates[1] = m_dayPrevCloses[1] = m_dayLoaded[1] = m_dayCounts[1] = 0;
    } else {
        ResetPoints();
    }
    m_selection = 0;
    size_t kept = points.size();
    if (static_cast<int>(points.size()) > c) {
        // One point more than a day's count is accepted for the closing minute: with 240 points a
        // day, 241 are kept, and of 300 the last 59 are cut and logged.
        kept = static_cast<size_t>(std::min(c + 1, kMaxDayPoints));
        if (kept < points.size())
            CV_LOG(LOG_ERROR, "CFenshiData::UpdataTreadEx", "分时数据越界！Code[%s],Len[%d]",
                   m_security.codeId.code.c_str(), static_cast<int>(kept));
    }
    if (!HasArrays())
        return 0;
    // Never write past the arrays, whatever the day slot asks for; the newest of several days
    // ends the arrays.
    const int base = severalDays ? DayStart(1) : std::max(0, daySlot) * c;
    if (base >= m_capacity)
        return 0;
    kept = std::min(kept, static_cast<size_t>(m_capacity - base));
    // The previous close comes from the answer itself if it has one, otherwise from the code
    // property store. It is kept on the security, where captions and the call auction read it.
    if (!points.empty() && points.front().previousClose > 0) {
        m_security.preClose = points.front().previousClose;
    } else if (ICodePropertyMng* store = ICodePropertyMng::instance()) {
        common::PtrCodeProperty property;
        if (store->getCodeProperty(m_security.codeId, property).success && property)
            m_security.preClose = property->preClose;
    }
    m_totalVolume = 0;
    m_totalAmount = 0;
    m_dayBase = base;
    const bool sector = m_security.codeId.market == common::MARKET_BK;
    for (size_t i = 0; i < kept; ++i) {
        const common::TimeShareData& point = points[i];
        const size_t slot = static_cast<size_t>(base) + i;
        m_prices[slot] = TrendPoint{point.price, 0, static_cast<int>(i)};
        // A negative volume counts as 0; converted directly to unsigned it would become huge and
        // spoil the totals.
        m_volumes[slot] = static_cast<uint64_t>(std::max<int64_t>(0, point.volume));
        if (i < m_values.size())
            m_values[i] = point.reserved;
        m_totalVolume += m_volumes[slot];
        // Remembered so that a later push for this same minute can replace its share of the totals
        // instead of adding to it.
        m_lastMinuteVolume = m_volumes[slot];
        const double amount = static_cast<double>(m_volumes[slot]) * point.price;
        m_lastMinuteAmount = amount;
        m_totalAmount += amount;
        // A sector's average is computed here from the running totals: 100 at 10 and then 300 at
        // 12 gives 4600 / 400 = 11.5, cut to 11. Other securities use the average in the answer.
        m_averages[slot] = sector ? (m_totalVolume ? toInt(m_totalAmount / m_totalVolume) : 0)
                                  : toInt(point.averagePrice);
    }
    m_dayLoaded[1] = 1;
    m_dayCounts[1] = static_cast<int>(kept);
    if (!points.empty()) {
        m_dayDates[1] = static_cast<int>(points.front().time / 1000000000ULL);
        m_dayPrevCloses[1] = roundPrice(m_security.preClose);
    }
    if (severalDays) {
        CountLoadedDays();
        RefreshFilled();
    } else {
        m_loadedDays = 1;
        m_filled = static_cast<int>(kept);
        m_offset = 0;
    }
    if (kept > 1)
        RefreshCallAuction();
    return static_cast<int>(kept);
}

// Writes one live minute into the day being built and moves the filled count, the day table and
// the running totals along with it.
void CFenshiData::UpdateRealTimePoint(const common::TimeShareData& point)
{
    const int i = MinuteIndexOfTime(point.time);
    if (point.previousClose > 0)
        m_security.preClose = point.previousClose;
    const int c = PointsPerDay();
    // A push outside the day being built (before 09:30, after 15:00, or beyond the arrays) is
    // not written and does not count as a minute.
    if (!HasArrays() || m_dayBase < 0 || i < 0 || i > c || m_dayBase + i >= m_capacity)
        return;
    // The points of the day being built: the filled count counts the older days' slots too.
    int held = std::max(0, m_filled - m_dayBase);
    const int newestSlot = m_dayBase + held - 1;
    const int newest = held > 0 && newestSlot < m_capacity
                           ? m_prices[static_cast<size_t>(newestSlot)].index
                           : -1;
    // A minute later than the newest one: the former minute is finished, so its figures are zeroed
    // and stay in the totals. With 10 minutes held, a push for index 12 makes held 13; slots 10
    // and 11 are counted but not written.
    if (held == 0 || newest < i) {
        m_lastMinuteVolume = 0;
        m_lastMinuteAmount = 0;
        // The new minute fills every slot up to it.
        held = std::max(held + 1, i + 1);
    }
    held = std::min(held, std::min(c + 1, m_capacity - m_dayBase));
    m_filled = m_dayBase + held;
    if (m_days > 1) {
        m_dayCounts[1] = held;
        // After ExpandToDays a push can come before the newest day's full answer, and then marks
        // the day as loaded itself.
        if (!m_dayLoaded[1]) {
            m_dayLoaded[1] = 1;
            CountLoadedDays();
        }
    }
    // For the newest minute the earlier share is taken out before the new one goes in: 500
    // followed by 800 leaves 800 in the total. A minute just begun has a share of 0. The minimum
    // keeps the unsigned total from wrapping.
    if (held == i + 1) {
        m_totalVolume -= std::min(m_totalVolume, m_lastMinuteVolume);
        m_totalAmount -= m_lastMinuteAmount;
    }
    const size_t slot = static_cast<size_t>(m_dayBase + i);
    const int price = roundPrice(point.price);
    m_prices[slot] = TrendPoint{static_cast<double>(price), 0, i};
    const uint64_t volume = static_cast<uint64_t>(std::max<int64_t>(0, point.volume));
    m_volumes[slot] = volume;
    const double amount = static_cast<double>(volume) * price;
    m_totalVolume += volume;
    m_totalAmount += amount;
    m_lastMinuteVolume = volume;
    m_lastMinuteAmount = amount;
    m_averages[slot] = m_security.codeId.market == common::MARKET_BK
                           ? (m_totalVolume ? toInt(m_totalAmount / m_totalVolume) : 0)
                           : roundPrice(point.averagePrice);
}

// Stores one day of a multi-day chart; position 0 is the newest day, number 1. An empty answer
// returns 0 and leaves the filled argument alone, and a day outside the arrays or the day table
// changes nothing in the model.
int CFenshiData::UpdateHisTrend(int dayPosition, int date,
                                const std::vector<common::TimeShareData>& points, int& filled)
{
    if (points.empty())
        return 0;
    const int c = PointsPerDay();
    const int d = dayPosition + 1;
    if (d < 1 || c <= 0 || m_capacity / c < d || d > kMaxDays) {
        filled = m_filled - m_offset;
        return m_capacity - m_offset;
    }
    m_dayDates[d] = date;
    m_dayPrevCloses[d] = roundPrice(points.front().previousClose);
    m_dayLoaded[d] = 1;
    CountLoadedDays();
    const int base = DayStart(d);
    // A day owns exactly c slots here: one point more would land on the first slot of the
    // following day.
    const size_t kept = std::min(points.size(), static_cast<size_t>(c));
    for (size_t i = 0; i < kept && base + static_cast<int>(i) < m_capacity; ++i) {
        const common::TimeShareData& point = points[i];
        TrendPoint& slot = m_prices[static_cast<size_t>(base) + i];
        slot.flag = 0;
        // A price of zero or less is logged and the slot keeps the price it had, while its volume
        // and average are still taken.
        if (point.price > 0)
            slot.price = roundPrice(point.price);
        else
            CV_LOG(LOG_ERROR, "CFenshiData::UpdateHisTrend",
                   "分时数据错误，最新价小于等于0，最新价：%lf", point.price);
        slot.index = static_cast<int>(i);
        m_volumes[static_cast<size_t>(base) + i] = static_cast<uint64_t>(std::max<int64_t>(0, point.volume));
        m_averages[static_cast<size_t>(base) + i] = roundPrice(point.averagePrice);
    }
    // A day answered again replaces its points: the filled count is not added to twice.
    m_dayCounts[d] = static_cast<int>(std::min<size_t>(kept, static_cast<size_t>(m_capacity - base)));
    RefreshFilled();
    // Slots in front of the days in view: a capacity of 1201 showing 3 days of 240 gives 1201 -
    // 720 - 1 = 480.
    m_offset = std::max(0, m_capacity - c * m_days - 1);
    filled = m_filled - m_offset;
    return m_capacity;
}

// Shrinks the chart by its oldest day, cutting at the front: five days of 240 go from 1201 slots
// to 961 and the newest day's base becomes 720. The remaining days keep their numbers, so their
// captions need no move.
void CFenshiData::RemoveOldestDay()
{
    if (m_days < 2)
        return;
    const int c = PointsPerDay();
    const int newCapacity = (m_days - 1) * c + 1;
    if (newCapacity >= m_capacity)
        return;
    // The oldest day is day number `days`, whether it was loaded or not.
    if (m_days <= kMaxDays)
        m_dayDates[m_days] = m_dayPrevCloses[m_days] = m_dayLoaded[m_days] = m_dayCounts[m_days] = 0;
    --m_days;
    CountLoadedDays();
    if (m_loadedDays < 1)
        m_loadedDays = 1;
    if (m_filled > newCapacity)
        m_filled -= m_capacity - newCapacity;
    const size_t drop = static_cast<size_t>(m_capacity - newCapacity);
    m_prices.erase(m_prices.begin(), m_prices.begin() + drop);
    m_volumes.erase(m_volumes.begin(), m_volumes.begin() + drop);
    m_averages.erase(m_averages.begin(), m_averages.begin() + drop);
    m_values.resize(newCapacity);
    m_capacity = newCapacity;
    m_dayBase = std::max(0, newCapacity - c - 1);
    m_offset = 0;
}

// Makes room for the current day count, which has to be set beforehand. Returns the slots in view,
// with the filled count measured from the start of that view.
int CFenshiData::ExpandToDays(int& filled)
{
    if (m_days <= 1) {
        filled = m_filled;
        return m_capacity;
    }
    const int c = PointsPerDay();
    const int n = m_days * c + 1;
    // New slots go in at the front because older days lie there: from one day to two, 241 slots
    // become 481 and the held day now starts at 240.
    if (m_capacity < n) {
        const size_t grow = static_cast<size_t>(n - m_capacity);
        m_prices.insert(m_prices.begin(), grow, TrendPoint());
        m_volumes.insert(m_volumes.begin(), grow, 0);
        m_averages.insert(m_averages.begin(), grow, 0);
        m_values.resize(n);
        m_capacity = n;
        m_dayBase = n - c - 1;
        m_offset = 0;
        if (m_filled > 0)
            m_filled += static_cast<int>(grow); // the points moved to the end with their days
    } else {
        // The arrays are already long enough; the surplus older slots are hidden by the offset,
        // not erased.
        m_offset = m_capacity - n;
    }
    filled = m_filled - m_offset;
    return m_capacity - m_offset;
}

bool CFenshiData::IsLastPage(int slotOffset) const
{
    const int c = PointsPerDay();
    return c > 0 && (slotOffset + std::max(0, m_dayBase)) / c + 1 >= m_loadedDays;
}

// The caption goes out through the text, which stays untouched when there is none; the return
// value is 0 on each path.
int CFenshiData::FormatDayTitle(int slotOffset, std::string& text) const
{
    const int c = PointsPerDay();
    if (m_days <= 1 || c >= m_capacity - m_offset || c <= 0)
        return 0;
    // Slot offsets count from the oldest day in view; the newest day's extra last minute is
    // still the newest day. A day not loaded yet has no date and so no caption.
    if (slotOffset >= 0 && c * m_days >= slotOffset) {
        // With five days of 240, offset 250 is 5 - 1 = day 4. Offset 1200, the extra last minute,
        // would give day 0 and is raised to 1.
        const int day = std::max(1, m_days - slotOffset / c);
        if (day >= 1 && day <= kMaxDays && m_dayDates[day] > 0) {
            char buffer[24];
            const int date = m_dayDates[day];
            std::snprintf(buffer, sizeof buffer, "%04d %02d-%02d", date / 10000, date / 100 % 100,
                          date % 100);
            text = buffer;
        }
    }
    return 0;
}

// The previous close of the day under a slot, the base for that day's changes. The security's own
// close serves when asked for, for a single day, and where the day has none stored; a negative
// offset means the oldest day.
int CFenshiData::GetDayPrevClose(int slotOffset, bool own) const
{
    const int fallback = toInt(m_security.preClose);
    if (own)
        return fallback;
    const int c = PointsPerDay();
    if (slotOffset >= 0 && m_days > 1 && c > 0) {
        const int day = m_days - slotOffset / c;
        if (day >= 1 && day <= kMaxDays && m_dayPrevCloses[day] > 0)
            return m_dayPrevCloses[day];
    } else if (slotOffset < 0 && m_days >= 1 && m_days <= kMaxDays && m_dayPrevCloses[m_days] > 0) {
        return m_dayPrevCloses[m_days];
    }
    return fallback;
}

void CFenshiData::FormatPointText(std::string& text) const
{
    text.clear();
    if (m_filled <= 0 || m_dayBase < 0)
        return;
    const int slot = std::min(m_capacity - 1, m_dayBase + m_filled - 1);
    char buffer[128] = {};
    FormatPriceText(toInt(m_prices[slot].price), 0,
                    static_cast<int64_t>(m_security.priceScale),
                    static_cast<short>(m_security.priceDecimals), buffer, 0);
    text = buffer;
}

// ---- call auction ----

int CFenshiData::AuctionDiff() const
{
    // The auction arrays hold one slot more than this difference, both ends included: 10 gives
    // slots 0 to 10.
    return m_owner ? m_owner->auctionEnd - m_owner->auctionStart : 10;
}

// Builds the arrays only while they are empty, starting from the previous close in slot 0.
// LoadCallAuction clears the points first to force a rebuild, which also resets the count and
// volumes.
void CFenshiData::EnsureCallAuctionArrays(int diff)
{
    if (!m_callAuctionPoints.empty() || diff < 0)
        return;
    m_callAuctionPoints.assign(diff + 1, TrendPoint());
    m_callAuctionPoints[0] = TrendPoint{m_security.preClose, 0, 0};
    m_callAuctionCount = 1;
    m_callAuctionVolumes.assign(diff + 1, 0);
}

// Carries the last price among the first count slots forward to their end. With prices in slots 0
// and 2 and a count of 5, slots 3 and 4 take the price of slot 2, while slot 1 is left as it is.
// With no price at all, the previous close fills the range.
void CFenshiData::FillCallAuctionGaps(int count)
{
    count = std::min(count, static_cast<int>(m_callAuctionPoints.size()));
    if (count <= 0)
        return;
    int last = -1;
    for (int i = count - 1; i >= 0; --i) {
        if (m_callAuctionPoints[i].price > 0) {
            last = i;
            break;
        }
    }
    if (last < 0) {
        m_callAuctionPoints[0] = TrendPoint{m_security.preClose, 0, 0};
        last = 0;
    }
    for (int i = last + 1; i < count; ++i)
        m_callAuctionPoints[i] = TrendPoint{m_callAuctionPoints[i - 1].price, 0, i};
}

// Extends the auction line to the current moment, repeating the last price where no item came.
// Nothing is done once the last slot is counted.
void CFenshiData::RefreshCallAuction()
{
    const int diff = AuctionDiff();
    if (diff < 1 || m_callAuctionCount == diff + 1)
        return;
    uint32_t today = 0, time = 0;
    TimeHelper::getLocalTime(today, time);
    int value;
    const bool pastDay = m_owner && m_owner->GetSessionDate(0, 0) != static_cast<int>(today);
    // The auction is complete for a past day, or once the newest day has more than one point: with
    // a capacity of 1201 and 240 minutes the filled count must pass 961, and that day starts at
    // 960. Otherwise the owner tells how far it has run.
    if (pastDay || (m_filled > m_capacity - m_minuteCount && m_selection == 0))
        value = diff;
    else
        value = m_owner ? m_owner->GetAuctionElapsed() : diff;
    EnsureCallAuctionArrays(diff);
    if (value < 1)
        return;
    m_callAuctionCount = std::min(value + 1, diff + 1);
    FillCallAuctionGaps(m_callAuctionCount);
}

// Puts an item in the slot of its time; one outside the auction is dropped. The count only grows
// here, so a late item does not shorten the line.
void CFenshiData::PlaceCallAuctionItem(const common::CallAuctionItem& item, int diff)
{
    const int slot = m_owner ? m_owner->AuctionIndexOfTime(static_cast<int>(timeOfDay(item.time)))
                             : 0;
    if (slot < 0 || slot > diff || slot >= static_cast<int>(m_callAuctionPoints.size()))
        return;
    m_callAuctionPoints[slot] = TrendPoint{item.price, 0, slot};
    m_callAuctionVolumes[slot] = static_cast<uint64_t>(std::max<int64_t>(0, item.volume));
    m_callAuctionCount = std::max(m_callAuctionCount, slot + 1);
    // Fills up to the slot before this one, so a jump from slot 2 to slot 4 gives slot 3 the price
    // of slot 2.
    FillCallAuctionGaps(slot);
}

// Replaces the whole auction with the answer's items and returns the number of slots to draw.
int CFenshiData::LoadCallAuction(const std::vector<common::CallAuctionItem>& items)
{
    const int diff = AuctionDiff();
    if (diff <= 0)
        return 0;
    m_callAuctionPoints.clear();
    EnsureCallAuctionArrays(diff);
    m_callAuctionItems.clear();
    for (const common::CallAuctionItem& item : items) {
        // The first item after 11:30 ends the loop, so the items are expected in time order.
        if (timeOfDay(item.time) > 113000000u)
            break;
        // Dividing by 100000 drops seconds and milliseconds, so one item a minute remains: of
        // 09:15:10 and 09:15:50 the second is kept.
        if (!m_callAuctionItems.empty() &&
            item.time / 100000ULL <= m_callAuctionItems.back().time / 100000ULL)
            m_callAuctionItems.back() = item;
        else
            m_callAuctionItems.push_back(item);
    }
    for (const common::CallAuctionItem& item : m_callAuctionItems)
        PlaceCallAuctionItem(item, diff);
    // The line is extended to diff slots, one short of the full array; the last slot counts only
    // when an item has fallen on it.
    if (m_callAuctionCount < diff) {
        m_callAuctionCount = diff;
        FillCallAuctionGaps(diff);
        return diff;
    }
    return m_callAuctionCount;
}

// Adds one live auction item. A push after 11:30 or later than the server clock is ignored and
// answered with diff; an accepted one returns the count after the line has been extended to the
// present.
int CFenshiData::UpdateCallAuctionPoint(const common::CallAuctionItem& item)
{
    const int diff = AuctionDiff();
    if (diff < 1)
        return 0;
    EnsureCallAuctionArrays(diff);
    const uint64_t serverNow = TimeHelper::getDateTime(TimeHelper::getServerMilliseconds());
    if (timeOfDay(item.time) > 113000000u || item.time > serverNow ||
        item.time <= 20210101092959999ULL)
        return diff;
    if (!m_callAuctionItems.empty() &&
        item.time / 100000ULL <= m_callAuctionItems.back().time / 100000ULL)
        m_callAuctionItems.back() = item;
    else
        m_callAuctionItems.push_back(item);
    PlaceCallAuctionItem(m_callAuctionItems.back(), diff);
    RefreshCallAuction();
    return m_callAuctionCount;
}

// CMxCalculate: times of quote records, ex-rights adjustment, interval statistics and the
// legacy index codes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chartbase/MxCalculate.h"
#include "util/ValueFormatter.h"

namespace {

// Every text buffer passed to the functions that write times must hold at least 64 bytes, because
// clearText zeroes all of them whatever the text needs.
constexpr int kTextSize = 64;

void clearText(char* text)
{
    if (text)
        std::memset(text, 0, kTextSize);
}

// A null text skips the formatting, so callers can ask for the number alone. A zero divisor is
// replaced by 1, which leaves the value unscaled.
void format(double value, int64_t divisor, int decimals, char* text, int flags)
{
    if (text)
        FormatValueText(value, 0, divisor == 0 ? 1 : divisor, static_cast<short>(decimals), text,
                        static_cast<short>(flags));
}

int currentYear() { return CTime::GetCurrentTime().GetYear(); }

bool intraday(common::TermType period) { return period >= 12 && period <= 15; }

} // namespace

// Out-of-range date fields are replaced rather than rejected: a bad day or month becomes 1 and a
// bad year becomes the current one. Hour, minute and second go to CTime as they come, so callers
// must bound them, as tickTime does with seconds % 60.
CTime CMxCalculate::ConstructTime(int year, int month, int day, int hour, int minute, int second,
                                  int, bool* ok)
{
    if (day < 1 || day > 31)
        day = 1;
    if (month < 1 || month > 12)
        month = 1;
    if (year < 1970 || year > 2038)
        year = currentYear();
    // 2037 is the last full year that a signed 32-bit time_t can hold. 2038 passes the check above
    // and is pulled back here instead of turning into the current year.
    if (year > 2037)
        year = 2037;
    CTime time(year, month, day, hour, minute, second);
    if (ok)
        *ok = time.IsValid();
    return time;
}

// Accepts two layouts and tells them apart by the upper four of eight digits. 20240315 gives 2024,
// a year, so it is read as a date at midnight. 3151430 gives 315, below 1970, so it is 15 March
// 14:30 of the current year. The two cannot clash, as a month and day reach at most 1231.
CTime CMxCalculate::LongToDate(unsigned long n)
{
    // Digits above the eighth are dropped, so 120240315 is read as 20240315. A remainder of zero
    // means no date and gives a default CTime.
    n %= 100000000UL;
    if (n == 0)
        return CTime();
    unsigned long y = n / 10000;
    int year, month, day, hour = 0, minute = 0;
    if (y < 1970) {
        month = static_cast<int>(y / 100);
        day = static_cast<int>(y % 100);
        hour = static_cast<int>(n % 10000 / 100);
        minute = static_cast<int>(n % 100);
        year = currentYear();
    } else {
        year = static_cast<int>(std::min<unsigned long>(y, 2037));
        month = static_cast<int>(n % 10000 / 100);
        day = static_cast<int>(n % 100);
    }
    if (day < 1 || day > 31)
        day = 1;
    if (month < 1 || month > 12)
        month = 1;
    // In a zone ahead of UTC, local midnight on 1 January 1970 lies before the epoch. Moving the
    // hour to 8 keeps the time at or after zero for zones up to UTC+8.
    if (year == 1970 && month == 1 && day <= 7 && hour == 0)
        hour = 8;
    bool ok = false;
    CTime time = ConstructTime(year, month, day, hour, minute, 0, -1, &ok);
    return ok ? time : CTime();
}

// Rewrites a text that starts with 09:29 to the minute the auction ended: an end of 565 gives
// 09:25 with the given seconds. Only the text changes; the CTime that tickTime returns is left
// alone. An auction whose begin equals its end counts as none.
void CMxCalculate::correctTime(const MxTypeTime* auction, const common::CodeProperty&, char* text,
                               int seconds)
{
    if (!auction || !text || auction->begin == auction->end)
        return;
    if (strncasecmp(text, "09:29", 5) != 0)
        return;
    std::snprintf(text, kTextSize, "%02d:%02d:%02d", auction->end / 60, auction->end % 60,
                  seconds);
}

// Turns a tick's time into a CTime and, if asked, a display text. With isClock set the time is
// hour and minute digits, 1435 being 14:35. Otherwise it is a running count of trading minutes
// that has to be laid over the sessions in type. The date is YYYYMMDD in both cases.
template <class Time>
CTime CMxCalculate::tickTime(const common::CodeProperty& code, Time tickTime, int seconds,
                             const StockTypeRecord* type, const MxTypeTime* auction, int full,
                             long date, long previousTime, int isClock, char* text)
{
    const int year = static_cast<int>(date / 10000), month = static_cast<int>(date % 10000 / 100);
    const int day = static_cast<int>(date % 100);
    CTime result;
    if (isClock) {
        const int hour = tickTime / 100, minute = tickTime % 100;
        result = ConstructTime(year, month, day, hour, minute, seconds % 60);
        if (text) {
            // A tick in the same minute as the previous one shows only its seconds, after nine
            // blanks that keep the column aligned. The full flag turns this shortening off.
            if (full || tickTime != previousTime)
                std::snprintf(text, kTextSize, "%02d:%02d:%02d", hour, minute, seconds);
            else
                std::snprintf(text, kTextSize, "%-9s:%02d", "", seconds);
        }
        return result;
    }
    // Walks the sessions, with earlier holding the minutes of those already passed. With sessions
    // 570-690 and 780-900, count 121 exceeds the first length of 120, so it becomes 780 + 121 -
    // 120 = 781, or 13:01. Count 120 still belongs to the first session and gives 11:30. The first
    // session without a positive length ends the list.
    int earlier = 0;
    for (int i = 0; i < 11; ++i) {
        const int open = type->segments[i][0], close = type->segments[i][1];
        const int length = close - open;
        if (length <= 0)
            break;
        if (tickTime <= earlier + length) {
            // A session may start at a negative minute, which wraps into the evening: -180 becomes
            // 1260, or 21:00. The calendar day stays the one given in date.
            int minute = open + tickTime - earlier;
            if (minute < 0)
                minute += 1440;
            result = ConstructTime(year, month, day, minute / 60, minute % 60, seconds % 60);
            break;
        }
        earlier += length;
    }
    // The tick's minute counts the minute that has begun; the time shown and returned is the
    // minute before, except at a market-1 stock's close, which keeps 15:00.
    const bool closingStock = code.codeId.kind == 0 && code.codeId.market == 1 &&
                              result.IsValid() && result.GetHour() == 15;
    // A repeated tick is moved back a minute even at the close. Its text is not affected, since it
    // shows only the seconds and these do not change when 60 is subtracted.
    const bool repeated = !full && tickTime == previousTime;
    if (result.IsValid() && (repeated || !closingStock))
        result = result - 60;
    if (!text)
        return result;
    // The time is invalid here when the count lies beyond the last session; the fields are then
    // written as -1.
    if (repeated)
        std::snprintf(text, kTextSize, "%-9s:%02d", "", result.IsValid() ? result.GetSecond() : -1);
    else if (!result.IsValid())
        std::snprintf(text, kTextSize, "%02d:%02d:%02d", -1, -1, -1);
    else if (closingStock)
        std::snprintf(text, kTextSize, "%02d:%02d:00", result.GetHour(), result.GetMinute());
    else
        std::snprintf(text, kTextSize, "%02d:%02d:%02d", result.GetHour(), result.GetMinute(),
                      result.GetSecond());
    correctTime(auction, code, text, seconds);
    return result;
}

CTime CMxCalculate::GetTimer(const common::CodeProperty& code, const StockTick* tick,
                             const StockTypeRecord* type, const MxTypeTime* auction, int full,
                             long date, long previousTime, int isClock, char* text)
{
    // Both the tick and the session record are required, even for clock times that do not use the
    // sessions. Without them the text is zeroed, so the caller does not show an old time.
    if (!tick || !type) {
        clearText(text);
        return CTime();
    }
    return tickTime(code, static_cast<int>(tick->time), tick->second, type, auction, full, date,
                    previousTime, isClock, text);
}

CTime CMxCalculate::GetTimer(const common::CodeProperty& code, const StockOtherData* tick,
                             const StockTypeRecord* type, const MxTypeTime* auction, int full,
                             long date, long previousTime, int isClock, char* text)
{
    if (!tick || !type) {
        clearText(text);
        return CTime();
    }
    return tickTime(code, static_cast<int>(tick->time), tick->second, type, auction, full, date,
                    previousTime, isClock, text);
}

// The time is packed as hours, minutes, seconds and three more digits that are dropped: 93015250
// gives 09:30:15.
CTime CMxCalculate::GetTimer(unsigned int time, int, long date, char* text)
{
    const int hours = static_cast<int>(time / 10000000 % 100);
    const int minutes = static_cast<int>(time / 100000 % 100);
    const int seconds = static_cast<int>(time / 1000 % 100);
    if (text)
        std::snprintf(text, kTextSize, "%02d:%02d:%02d", hours, minutes, seconds);
    return ConstructTime(static_cast<int>(date / 10000), static_cast<int>(date % 10000 / 100),
                         static_cast<int>(date % 100), hours, minutes, seconds % 60);
}

int CMxCalculate::GetBourseMinute(unsigned short market, const BourseInfo* info, short offset,
                                  char* text)
{
    if (!info) {
        clearText(text);
        return 0;
    }
    // The low four bits of the market select the session table. A type the exchange does not list
    // falls back to entry 0, and the count is capped at 16 entries.
    int type = market & 0xF;
    const int count = std::min<int>(info->typeCount, 16);
    if (type >= count)
        type = 0;
    const int16_t(*segments)[2] = info->types[type].segments;
    // The offset counts minutes from the first opening, and what runs past the first close is
    // carried over the break. With sessions 570-690 and 780-900, offset 130 gives 700, then 700 +
    // 90 = 790, or 13:10. Offset 120 stays at 11:30, and larger offsets stop at the second close.
    int m = segments[0][0] + offset;
    if (m > segments[0][1]) {
        m += segments[1][0] - segments[0][1];
        if (m > segments[1][1])
            m = segments[1][1];
    }
    if (text)
        std::snprintf(text, kTextSize, "%02d:%02d", m / 60, m % 60);
    return m;
}

// ---- ex-rights ----

int CMxCalculate::CalcChuQuan(unsigned long date, common::TermType period, common::KlineBar& bar,
                              const std::vector<common::ExcludeRightInfo>& events, long flags,
                              long scale)
{
    // The prices are brought to real units for the event arithmetic and multiplied back at the
    // end, so offsets and dividends must be in real price units. A scale of 0 means the bar is not
    // scaled.
    const double s = scale == 0 ? 1.0 : static_cast<double>(scale);
    double* prices[4] = {&bar.open, &bar.high, &bar.low, &bar.close};
    for (double* p : prices)
        *p /= s;
    // The bar time holds YYYYMMDD followed by nine digits for the time of day, so
    // 20240315093015000 yields 20240315.
    const uint32_t barDate = static_cast<uint32_t>(bar.time / 1000000000ULL);
    bool threeDays = false;
    // For period 12, notes an event exactly three days after date, as from a Friday to the Monday.
    // Once set, the flag holds for the rest of the events and switches off the half-bar treatment
    // below. It runs before the effective test, so an event that is not effective can set it too.
    auto markThreeDays = [&](const common::ExcludeRightInfo& event) {
        if (period != 12)
            return;
        const CTime a = LongToDate(date), b = LongToDate(static_cast<unsigned long>(event.exDate));
        if (a.IsValid() && b.IsValid() && (b.GetTime() - a.GetTime()) / 86400 == 3)
            threeDays = true;
    };
    // Forward adjustment restates bars from before an event at the level after it. With offset
    // -0.5 and factor 1.25, a price of 10 becomes 9.5 / 1.25 = 7.6. This flag wins if both are
    // set; with neither, the prices come out as they went in, apart from rounding.
    if (flags & 0x20000) {
        for (const common::ExcludeRightInfo& event : events) {
            markThreeDays(event);
            if (!event.effective || event.adjustFactor == 0)
                continue;
            const uint32_t exDate = static_cast<uint32_t>(event.exDate);
            auto forward = [&](double& p) { p = (p + event.adjustOffset) / event.adjustFactor; };
            if (barDate < exDate) {
                // The bar is dated on or after the event although date lies before it, so only
                // open and high are restated. CalcChuQuanS passes the bar's own date and therefore
                // never gets here.
                for (double* p : prices)
                    forward(*p);
            } else if (intraday(period) && !threeDays && date < exDate) {
                forward(bar.open);
                forward(bar.high);
            }
        }
    } else if (flags & 0x40000) {
        // Runs through the events from the back, because these steps do not commute and the last
        // forward step has to be undone first. With factor 1.25, a dividend of 0.5 and no
        // allotment, 7.6 becomes 9.5 + 0.5 = 10 again.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            const common::ExcludeRightInfo& event = *it;
            markThreeDays(event);
            if (!event.effective || static_cast<uint32_t>(event.exDate) > barDate)
                continue;
            auto backward = [&](double& p) {
                p = p * event.adjustFactor - event.allotPerShare * event.allotPrice +
                    event.dividendPerShare;
            };
            // The counterpart of the forward half-bar case: here low and close are restated, while
            // open and high keep their level.
            if (intraday(period) && !threeDays && date < static_cast<uint32_t>(event.exDate)) {
                backward(bar.low);
                backward(bar.close);
            } else {
                for (double* p : prices)
                    backward(*p);
            }
        }
    }
    for (double* p : prices)
        *p *= s;
    return 1;
}

// Adjusts the bars in place, so a second call on the same bars would apply the events twice. A
// return of 0 means nothing was touched.
int CMxCalculate::CalcChuQuanS(std::vector<common::KlineBar>& bars, int count,
                               const std::vector<common::ExcludeRightInfo>& events, long flags,
                               long scale, int period)
{
    if (bars.empty() || count <= 0 || events.empty())
        return 0;
    count = std::min<int>(count, static_cast<int>(bars.size()));
    for (int i = 0; i < count; ++i)
        CalcChuQuan(static_cast<unsigned long>(bars[i].time / 1000000000ULL), period, bars[i],
                    events, flags, scale);
    return 1;
}

int CMxCalculate::CalcLeftFuQuan(unsigned long, common::TermType, StockDay& day,
                                 const std::vector<ChuQuanData*>& events, long scale,
                                 unsigned long endDate)
{
    const double s = scale == 0 ? 1.0 : static_cast<double>(scale);
    uint32_t dayDate = day.date;
    // Dates above eight digits carry the year as an offset from 1990 and end in hour and minute:
    // 3403151430 / 10000 = 340315, plus 19900000 gives 20240315.
    if (dayDate > 99999999u)
        dayDate = dayDate / 10000 + 19900000;
    for (const ChuQuanData* event : events) {
        if (!event)
            continue;
        // The events must be in ascending order of date, since the first one past endDate ends the
        // loop.
        if (event->exDate > endDate)
            break;
        if (event->kind != 1 || event->exDate <= dayDate || event->ratio == 0)
            continue;
        int32_t* prices[4] = {&day.open, &day.high, &day.low, &day.close};
        // The result is cut to an integer after each event, so the cuts add up over several
        // events. With scale 100, addend -0.5 and ratio 2, a stored 1000 becomes (10 - 0.5) / 2 *
        // 100 = 475.
        for (int32_t* p : prices)
            *p = static_cast<int32_t>(((*p / s + event->addend) / event->ratio) * s);
        day.volume *= event->ratio;
        day.amount *= event->ratio;
    }
    return 1;
}

// ---- intervals ----

double CMxCalculate::BetweenBaseData(const std::vector<common::KlineBar>& bars, int start, int end,
                                     const common::CodeProperty& code, unsigned what, char* text)
{
    // The range is half open: start is included and end is not. It is first clipped to the bars,
    // and an empty range returns 0 without writing the text.
    const int size = static_cast<int>(bars.size());
    start = std::max(0, start);
    end = std::min(end, size);
    if (start >= end)
        return 0;
    // The returned prices stay in the stored unit; only the text is divided by the price scale.
    // The sums of volume and amount use divisor 1 and leave before the common formatting.
    const int64_t unit = static_cast<int64_t>(code.priceScale);
    double value = 0;
    switch (what) {
    case 4: value = bars[start].open; break;
    case 5: value = bars[end - 1].close; break;
    case 6:
        value = bars[start].low;
        for (int i = start; i < end; ++i)
            value = std::min(value, bars[i].low);
        break;
    case 7:
        value = bars[start].high;
        for (int i = start; i < end; ++i)
            value = std::max(value, bars[i].high);
        break;
    case 8:
        for (int i = start; i < end; ++i)
            value += static_cast<double>(bars[i].volume);
        format(value, 1, 0, text, 0x2000);
        return value;
    case 9:
        for (int i = start; i < end; ++i)
            value += bars[i].amount / 10;
        format(value, 1, 0, text, 0x2000);
        return value;
    default:
        return 0;
    }
    format(value, unit, code.priceDecimals, text, 0x2000);
    return value;
}

double CMxCalculate::ZHANGDIEFUDU(const std::vector<common::KlineBar>& bars, int start, int end,
                                  const common::CodeProperty& code, char* text)
{
    // The percentage from the first open to the last close: 1000 to 1050 gives 5. The price scale
    // cancels out, so the raw values will do. An open of 0, which an empty range also yields,
    // gives 0 and still writes the text.
    const double open = BetweenBaseData(bars, start, end, code, 4, nullptr);
    const double close = BetweenBaseData(bars, start, end, code, 5, nullptr);
    const double value = open == 0 ? 0 : (close - open) / open * 100;
    format(value, 1, 2, text, 0x2400);
    return value;
}

double CMxCalculate::ZHENGDANGFUDU(const std::vector<common::KlineBar>& bars, int start, int end,
                                   const common::CodeProperty& code, char* text)
{
    // The span from the lowest low to the highest high, as a percentage of the low: 1000 and 1100
    // give 10.
    const double low = BetweenBaseData(bars, start, end, code, 6, nullptr);
    const double high = BetweenBaseData(bars, start, end, code, 7, nullptr);
    const double value = low == 0 ? 0 : (high - low) / low * 100;
    format(value, 1, 2, text, 0x2400);
    return value;
}

// Compares each bar's volume with the mean of up to five bars before it and averages the ratios. A
// volume of 150 after five of 100 gives 150 * 5 / 500 = 1.5. The bars compared against may lie
// before start.
double CMxCalculate::BETWEENLIANGBI(const std::vector<common::KlineBar>& bars, int start, int end,
                                    char* text)
{
    start = std::max(0, start);
    end = std::min(end, static_cast<int>(bars.size()));
    if (start >= end) {
        format(0, 1, 2, text, 0x2000);
        return 0;
    }
    double sum = 0;
    for (int j = start; j < end; ++j) {
        double total = 0;
        int n = 0;
        for (int k = std::max(0, j - 5); k < j; ++k) {
            total += static_cast<double>(bars[k].volume);
            ++n;
        }
        // A bar without earlier volume adds nothing but still counts in the final division, so
        // volumes 100 and 150 from bar 0 give 1.5 / 2 = 0.75.
        if (total != 0)
            sum += static_cast<double>(bars[j].volume) * n / total;
    }
    const double value = sum / (end - start);
    format(value, 1, 2, text, 0x2000);
    return value;
}

// Starts from a full copy, so a return of 0 leaves out equal to in. Only types from 0x1000 to
// 0x1FFF with a nonzero third hex digit from the right and a last digit of 0 or E are mapped:
// 0x1100 passes, 0x1000 and 0x1101 do not.
int CMxCalculate::CodeLocalToExchange(const CodeInfo& in, CodeInfo& out)
{
    out = in;
    const unsigned market = in.m_cCodeType;
    if (market < 0x1000 || market > 0x1FFF || (market & 0x0F00) == 0 ||
        ((market & 0xF) != 0 && (market & 0xF) != 0xE))
        return 0;
    char code[7] = {};
    for (int i = 0; i < 6; ++i)
        code[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(in.m_cCode[i])));
    struct Row {
        const char* local;
        const char* exchange;
    } rows[] = {{"1A0001", "000001"}, {"1A0002", "000002"}, {"1A0003", "000003"},
                {"2A01", "399001"},   {"2A02", "399002"},   {"2A03", "399003"},
                {"2C01", "399106"},   {"2C02", "399107"},   {"2C03", "399108"}};
    // strnlen trims the code to its real length, so the four-character entries can match as well
    // as the six-character ones.
    const std::string text(code, strnlen(code, 6));
    for (const Row& row : rows) {
        if (text == row.local) {
            std::memcpy(out.m_cCode, row.exchange, 6);
            return 1;
        }
    }
    // The remaining 1B0 codes keep their last three characters behind 000, so 1B0300 becomes
    // 000300.
    if (text.size() == 6 && text.compare(0, 3, "1B0") == 0) {
        char mapped[6] = {'0', '0', '0', in.m_cCode[3], in.m_cCode[4], in.m_cCode[5]};
        std::memcpy(out.m_cCode, mapped, 6);
        return 1;
    }
    return 0;
}

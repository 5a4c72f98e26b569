/*
 * Converts between local calendar numbers and 64-bit times in seconds. Numbers come in two
 * layouts: a date as yyyymmdd, and a packed minute as (year - 1990) followed by mmddhhmm. The
 * conversions go through localOf and toTime64, so results depend on the process's time zone.
 * Functions with an out pointer return that same pointer and do nothing when it is null.
 */
#include "util/DateUtil.h"

#include "util/StringTableCfg.h"

namespace {

std::tm localOf(int64_t t)
{
    std::tm tm{};
    const std::time_t value = static_cast<std::time_t>(t);
    localtime_r(&value, &tm);
    return tm;
}

// Local broken-down time to a 64-bit time; false when it cannot be represented.
bool toTime64(std::tm tm, int64_t& out)
{
    // Lets mktime find out whether daylight saving applies; a fixed 0 could shift summer times by
    // an hour.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return false;
    out = static_cast<int64_t>(t);
    return true;
}

bool stepBackOneDay(int64_t& t)
{
    std::tm tm = localOf(t);
    // mktime normalises day 0 to the last day of the previous month. Going through the calendar
    // keeps the local clock time across a daylight saving change, which subtracting 86400 seconds
    // would not.
    tm.tm_mday -= 1;
    return toTime64(tm, t);
}

bool isWeekend(int64_t t)
{
    const int day = localOf(t).tm_wday;
    return day == 0 || day == 6;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    // Needs a month from 1 to 12, which callers must ensure first.
    return days[month - 1];
}

} // namespace

// With weekdaysBack 0 the date is kept, or moved back to Friday from a weekend. Otherwise it goes
// back that many weekdays, and the sign does not matter.
int64_t* DateToTime64(int64_t* out, int weekdaysBack, int date)
{
    if (!out)
        return out;
    int64_t t = 0;
    // Date 0 means now, with the current clock time; another date starts at local midnight.
    if (date == 0) {
        t = static_cast<int64_t>(std::time(nullptr));
    } else {
        std::tm tm{};
        tm.tm_year = date / 10000 - 1900;
        tm.tm_mon = (date / 100) % 100 - 1;
        tm.tm_mday = date % 100;
        if (!toTime64(tm, t)) {
            *out = 0;
            return out;
        }
    }
    if (weekdaysBack == 0) {
        while (isWeekend(t))
            if (!stepBackOneDay(t))
                break;
    } else {
        int remaining = weekdaysBack < 0 ? -weekdaysBack : weekdaysBack;
        while (remaining > 0) {
            if (!stepBackOneDay(t))
                break;
            // Weekend days are stepped over without counting: one weekday back from Monday
            // 20240318 is Friday 20240315.
            if (!isWeekend(t))
                --remaining;
        }
    }
    *out = t;
    return out;
}

int64_t* MakeTime64(int64_t* out, unsigned value, unsigned fallbackDate)
{
    if (!out)
        return out;
    // Keeps the low eight digits, which cuts the year digits off a packed minute.
    const unsigned a = value % 100000000u;
    // The fallback goes through DateToTime64, so a weekend date moves back to Friday, and a
    // fallback of 0 means now.
    if (a == 0)
        return DateToTime64(out, 0, static_cast<int>(fallbackDate % 100000000u));
    const unsigned y = a / 10000;
    std::tm tm{};
    int year, month, day, hour = 0, minute = 0;
    // Too small for a year, so the digits are mmddhhmm in the current year: 3151430 has y = 315
    // and means 15 March, 14:30.
    if (y < 1970) {
        year = localOf(static_cast<int64_t>(std::time(nullptr))).tm_year + 1900;
        month = static_cast<int>(a / 1000000);
        day = static_cast<int>((a / 10000) % 100);
        hour = static_cast<int>((a % 10000) / 100);
        minute = static_cast<int>(a % 100);
    } else {
        // Dates after 2037 are kept inside 2037, on the same month and day.
        year = y > 2037 ? 2037 : static_cast<int>(y);
        month = static_cast<int>((a / 100) % 100);
        day = static_cast<int>(a % 100);
    }
    // Parts out of range are replaced, not refused.
    if (month < 1 || month > 12)
        month = 1;
    if (day < 1 || day > 31)
        day = 1;
    // Runs after the month is corrected, since daysInMonth indexes by it; 20230229 becomes 28
    // February.
    if (day > daysInMonth(year, month))
        day = daysInMonth(year, month);
    if (hour < 0 || hour > 23)
        hour = 0;
    if (minute < 0 || minute > 59)
        minute = 0;
    // At UTC+8, local midnight on 1 January 1970 would be -28800; eight o'clock gives 0.
    if (year == 1970 && month == 1 && day <= 7 && hour == 0)
        hour = 8;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    int64_t t = 0;
    *out = toTime64(tm, t) ? t : 0;
    return out;
}

unsigned Time64ToDateNumber(const int64_t* time, bool dateOnly)
{
    if (!time)
        return 0;
    const std::tm tm = localOf(*time);
    const unsigned year = static_cast<unsigned>(tm.tm_year + 1900);
    const unsigned month = static_cast<unsigned>(tm.tm_mon + 1);
    const unsigned day = static_cast<unsigned>(tm.tm_mday);
    if (dateOnly)
        return year * 10000 + month * 100 + day;
    // 15 March 2024, 14:30 gives 3403151430. Years 1990 to 2032 fit a 32-bit unsigned in this
    // layout.
    return (year - 1990) * 100000000u + month * 1000000u + day * 10000u +
           static_cast<unsigned>(tm.tm_hour) * 100u + static_cast<unsigned>(tm.tm_min);
}

std::tm* PackedTimeToDateTime(std::tm* out, unsigned value, bool fromDate, const int64_t* time)
{
    if (!out)
        return out;
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!fromDate) {
        year = 1990 + static_cast<int>(value / 100000000u);
        month = static_cast<int>((value / 1000000u) % 100);
        day = static_cast<int>((value / 10000u) % 100);
        hour = static_cast<int>((value / 100u) % 100);
        minute = static_cast<int>(value % 100);
    } else {
        year = static_cast<int>(value / 10000);
        month = static_cast<int>((value / 100) % 100);
        day = static_cast<int>(value % 100);
        // The date layout has no clock, so it is taken from *time; without that, it is midnight.
        if (time) {
            const std::tm clock = localOf(*time);
            hour = clock.tm_hour;
            minute = clock.tm_min;
            second = clock.tm_sec;
        }
    }
    // The month range is tested before daysInMonth runs, which keeps its table index in bounds.
    const bool valid = year >= 1970 && year <= 3000 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= daysInMonth(year, month) && hour <= 23 && minute <= 59;
    int64_t t = 0;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // An impossible date turns into the current time, and the caller gets no sign of it.
    if (!valid || !toTime64(tm, t))
        t = static_cast<int64_t>(std::time(nullptr));
    *out = localOf(t);
    return out;
}

std::string GetWeekdayText(unsigned date)
{
    // More than eight digits means a packed minute: 3403151430 / 10000 + 19900000 = 20240315.
    if (date > 99999999u)
        date = date / 10000 + 19900000u;
    int64_t t = 0;
    MakeTime64(&t, date, 0);
    if (t == 0)
        return {};
    const int weekday = localOf(t).tm_wday;
    // tm_wday counts from Sunday as 0: Monday to Saturday use 10001 to 10006, and Sunday has its
    // own id, 10023.
    const int id = weekday == 0 ? 10023 : 10000 + weekday;
    return GetStringTableCfg().GetString(id, "system", "");
}

#include "common/TimeHelper.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "CommonInternal.h"
#include "platform/sys/Profile.h"

namespace {

constexpr int64_t kBeijingOffsetMs = 8LL * 3600 * 1000;
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

std::mutex g_mutex;
TimeHelper::ClockSource g_clock; // empty: the system clock
bool g_serverSet = false;
int64_t g_serverOffsetMs = 0; // server time - local clock

uint64_t systemMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
}

unsigned daysInMonth(int64_t year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

int64_t daysOfDate(uint32_t date)
{
    return daysFromCivil(date / 10000, (date / 100) % 100, date % 100);
}

uint32_t dateOfDays(int64_t days)
{
    int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    if (year < 0 || year > 9999)
        return 0;
    return static_cast<uint32_t>(year * 10000 + month * 100 + day);
}

} // namespace

void TimeHelper::setClockSource(ClockSource source)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clock = std::move(source);
}

uint64_t TimeHelper::nowMilliseconds()
{
    ClockSource clock;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        clock = g_clock;
    }
    return clock ? clock() : systemMilliseconds();
}

void TimeHelper::initServerTime(uint64_t ms)
{
    uint64_t now = nowMilliseconds();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_serverOffsetMs = static_cast<int64_t>(ms) - static_cast<int64_t>(now);
    g_serverSet = true;
}

void TimeHelper::resetServerTime()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_serverSet = false;
    g_serverOffsetMs = 0;
}

bool TimeHelper::hasServerTime()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_serverSet;
}

uint64_t TimeHelper::getServerMilliseconds()
{
    uint64_t now = nowMilliseconds();
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<uint64_t>(static_cast<int64_t>(now) + g_serverOffsetMs);
}

bool TimeHelper::getServerTime(uint32_t& date, uint32_t& time)
{
    if (!hasServerTime()) {
        date = 0;
        time = 0;
        return false;
    }
    splitBeijing(getServerMilliseconds(), date, time);
    return true;
}

std::string TimeHelper::getFormatServerDate()
{
    uint32_t date, time;
    splitBeijing(getServerMilliseconds(), date, time);
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date / 10000, (date / 100) % 100,
                  date % 100);
    return text;
}

std::string TimeHelper::getFormatServerTime()
{
    uint32_t date, time;
    splitBeijing(getServerMilliseconds(), date, time);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", time / 10000000, (time / 100000) % 100,
                  (time / 1000) % 100);
    return text;
}

std::string TimeHelper::getFormatServerDateTime()
{
    uint32_t date, time;
    splitBeijing(getServerMilliseconds(), date, time);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", date / 10000,
                  (date / 100) % 100, date % 100, time / 10000000, (time / 100000) % 100,
                  (time / 1000) % 100);
    return text;
}

int64_t TimeHelper::getLocalSecondTime()
{
    return static_cast<int64_t>(nowMilliseconds() / 1000);
}

void TimeHelper::getLocalTime(uint32_t& date, uint32_t& time)
{
    splitBeijing(nowMilliseconds(), date, time);
}

uint64_t TimeHelper::getDateTime(uint64_t ms)
{
    uint32_t date, time;
    splitBeijing(ms, date, time);
    return static_cast<uint64_t>(date) * 1000000000ull + time;
}

uint64_t TimeHelper::getMillisecondTime(uint64_t dateTime)
{
    uint64_t date = dateTime / 1000000000ull;
    if (date > 99991231)
        return 0;
    return beijingToMilliseconds(static_cast<uint32_t>(date),
                                 static_cast<uint32_t>(dateTime % 1000000000ull));
}

uint32_t TimeHelper::getDayBefore(uint32_t date, int32_t days)
{
    if (!isValidDate(date))
        return 0;
    return dateOfDays(daysOfDate(date) - days);
}

uint32_t TimeHelper::getDayBeforeServerTime(int32_t days)
{
    uint32_t date, time;
    splitBeijing(getServerMilliseconds(), date, time);
    return getDayBefore(date, days);
}

uint64_t TimeHelper::convertDateToUint64(const std::string& text)
{
    // Up to three groups of digits: year, month, day; or one group of eight digits.
    unsigned groups[3] = {0, 0, 0};
    size_t groupDigits[3] = {0, 0, 0};
    int group = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    for (; i < text.size() && group < 3; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (groupDigits[group] >= 8)
                return 0;
            groups[group] = groups[group] * 10 + static_cast<unsigned>(c - '0');
            ++groupDigits[group];
        } else if ((c == '-' || c == '/' || c == '.') && groupDigits[group] > 0 && group < 2) {
            ++group;
        } else {
            break; // a time or anything else after the date
        }
    }
    uint32_t date = 0;
    if (group == 0 && groupDigits[0] == 8)
        date = groups[0];
    else if (group == 2 && groupDigits[0] == 4 && groupDigits[1] <= 2 && groupDigits[2] >= 1 &&
             groupDigits[2] <= 2)
        date = groups[0] * 10000 + groups[1] * 100 + groups[2];
    return isValidDate(date) ? date : 0;
}

int32_t TimeHelper::getOpenMinute(uint32_t time)
{
    uint32_t minuteOfDay = (time / 10000000) * 60 + (time / 100000) % 100;
    const uint32_t morningOpen = 9 * 60 + 30, morningClose = 11 * 60 + 30;
    const uint32_t afternoonOpen = 13 * 60, afternoonClose = 15 * 60;
    if (minuteOfDay <= morningOpen)
        return 0;
    if (minuteOfDay <= morningClose)
        return static_cast<int32_t>(minuteOfDay - morningOpen);
    if (minuteOfDay <= afternoonOpen)
        return 120;
    if (minuteOfDay <= afternoonClose)
        return static_cast<int32_t>(120 + minuteOfDay - afternoonOpen);
    return 240;
}

void TimeHelper::splitBeijing(uint64_t ms, uint32_t& date, uint32_t& time)
{
    int64_t local = static_cast<int64_t>(ms) + kBeijingOffsetMs;
    int64_t days = local / kDayMs;
    int64_t rest = local % kDayMs;
    if (rest < 0) {
        rest += kDayMs;
        --days;
    }
    date = dateOfDays(days);
    uint32_t msOfDay = static_cast<uint32_t>(rest);
    uint32_t hours = msOfDay / 3600000, minutes = (msOfDay / 60000) % 60;
    uint32_t seconds = (msOfDay / 1000) % 60, millis = msOfDay % 1000;
    time = hours * 10000000 + minutes * 100000 + seconds * 1000 + millis;
}

uint64_t TimeHelper::beijingToMilliseconds(uint32_t date, uint32_t time)
{
    uint32_t hours = time / 10000000, minutes = (time / 100000) % 100;
    uint32_t seconds = (time / 1000) % 100, millis = time % 1000;
    if (!isValidDate(date) || hours > 23 || minutes > 59 || seconds > 59)
        return 0;
    int64_t ms = daysOfDate(date) * kDayMs + hours * 3600000LL + minutes * 60000LL +
                 seconds * 1000LL + millis - kBeijingOffsetMs;
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

int32_t TimeHelper::weekday(uint32_t date)
{
    if (!isValidDate(date))
        return -1;
    int64_t days = daysOfDate(date);
    // 1970-01-01 was a Thursday.
    return static_cast<int32_t>(((days % 7) + 11) % 7);
}

bool TimeHelper::isValidDate(uint32_t date)
{
    uint32_t year = date / 10000, month = (date / 100) % 100, day = date % 100;
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

namespace {

// Minutes of the day of "HH:MM"; -1 when unreadable.
int minutesOf(const std::string& text)
{
    int hour = -1;
    int minute = -1;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d:%d%c", &hour, &minute, &tail) != 2 || hour < 0 || hour > 24 ||
        minute < 0 || minute > 59)
        return -1;
    return hour * 60 + minute;
}

} // namespace

bool TimeHelper::isInServiceTime(const std::string& hours, uint32_t time)
{
    const std::size_t dash = hours.find('-');
    int from = dash == std::string::npos ? -1 : minutesOf(hours.substr(0, dash));
    int to = dash == std::string::npos ? -1 : minutesOf(hours.substr(dash + 1));
    if (from < 0 || to < 0 || from > to) {
        from = 9 * 60;
        to = 17 * 60 + 30;
    }
    const int now = static_cast<int>(time / 10000000) * 60 + static_cast<int>(time / 100000 % 100);
    return now >= from && now <= to;
}

bool TimeHelper::isNowInServiceTime()
{
    const std::string file = common_detail::installFolder() + "/system/kwosetting/version.ini";
    const std::string hours = platform::sys::profileString(file, "Version", "ServiceHours", "09:00-17:30");
    uint32_t date = 0;
    uint32_t time = 0;
    splitBeijing(getServerMilliseconds(), date, time);
    return isInServiceTime(hours, time);
}

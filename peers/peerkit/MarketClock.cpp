#include "peerkit/MarketClock.h"

#include "common/TimeHelper.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace peerkit {
namespace {

constexpr int64_t kBeijingOffsetMs = 8 * 3600 * 1000LL;
constexpr int64_t kDayMs = 86400 * 1000LL;

// Market time minus system time; read by every peer thread.
std::atomic<int64_t> g_offsetMs{0};
std::atomic<bool> g_opened{false};
// openMarket(): the date it opened on is traded whatever the weekday (0: none).
std::atomic<uint32_t> g_openedDate{0};

int64_t systemNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The Beijing date yyyymmdd of a moment.
uint32_t beijingDate(uint64_t ms)
{
    uint32_t date = 0, time = 0;
    TimeHelper::splitBeijing(ms, date, time);
    return date;
}

bool weekend(uint32_t date)
{
    const int32_t weekday = TimeHelper::weekday(date);
    return weekday == 0 || weekday == 6;
}

void setOffsetTo(int64_t targetMs, bool tradesItsDate)
{
    g_offsetMs = targetMs - systemNowMs();
    g_openedDate = tradesItsDate ? beijingDate(static_cast<uint64_t>(targetMs)) : 0;
    g_opened = true;
}

} // namespace

uint64_t marketNowMs()
{
    const int64_t now = systemNowMs();
    return static_cast<uint64_t>(g_opened.load() ? now + g_offsetMs.load() : now);
}

void openMarket(int beijingSecondsOfDay)
{
    const int64_t beijing = systemNowMs() + kBeijingOffsetMs;
    const int64_t dayStart = beijing - beijing % kDayMs;
    setOffsetTo(dayStart + int64_t(beijingSecondsOfDay) * 1000 - kBeijingOffsetMs, true);
}

void openMarketAt(uint32_t date, int beijingSecondsOfDay)
{
    const uint64_t dayStart = TimeHelper::beijingToMilliseconds(date, 0);
    setOffsetTo(static_cast<int64_t>(dayStart) + int64_t(beijingSecondsOfDay) * 1000, false);
}

void stepMarketClock(int64_t milliseconds)
{
    g_offsetMs += milliseconds;
}

void closeMarketClock()
{
    g_opened = false;
    g_openedDate = 0;
    g_offsetMs = 0;
}

bool marketClockOpened()
{
    return g_opened.load();
}

uint32_t beijingDateOf(uint64_t ms)
{
    return beijingDate(ms);
}

int beijingSecondsOf(uint64_t ms)
{
    return static_cast<int>((static_cast<int64_t>(ms) + kBeijingOffsetMs) % kDayMs / 1000);
}

uint32_t tradingDateAt(uint64_t ms)
{
    uint32_t date = beijingDate(ms);
    if (!weekend(date) && beijingSecondsOf(ms) < kCallAuctionSeconds)
        date = TimeHelper::getDayBefore(date, 1);
    while (weekend(date))
        date = TimeHelper::getDayBefore(date, 1);
    return date;
}

uint32_t marketTradingDateAt(uint64_t ms)
{
    const uint32_t calendar = tradingDateAt(ms);
    const uint32_t opened = g_opened.load() ? g_openedDate.load() : 0;
    return std::max(calendar, opened);
}

uint32_t marketTradingDate()
{
    return marketTradingDateAt(marketNowMs());
}

bool parseBeijingMoment(const char* text, uint32_t& date, int& secondsOfDay)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    // A time of day alone: today's date.
    int fields = std::sscanf(text, "%2d:%2d%n:%2d%n", &hour, &minute, &used, &second, &used);
    if (fields >= 2 && text[used] == '\0' && std::strchr(text, '-') == nullptr) {
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            return false;
        date = 0;
        secondsOfDay = hour * 3600 + minute * 60 + second;
        return true;
    }
    hour = minute = second = used = 0;
    fields = std::sscanf(text, "%4d-%2d-%2d %2d:%2d%n:%2d%n", &year, &month, &day, &hour, &minute, &used,
                         &second, &used);
    if (fields < 5 || text[used] != '\0')
        return false;
    if (year < 1990 || year > 2200 || month < 1 || month > 12 || day < 1 || hour > 23 ||
        hour < 0 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const uint32_t asked = static_cast<uint32_t>(year * 10000 + month * 100 + day);
    if (!TimeHelper::isValidDate(asked))
        return false;
    date = asked;
    secondsOfDay = hour * 3600 + minute * 60 + second;
    return true;
}

} // namespace peerkit

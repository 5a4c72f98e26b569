#include "peerkit/MarketClock.h"

#include <atomic>
#include <chrono>

namespace peerkit {
namespace {

constexpr int64_t kBeijingOffsetMs = 8 * 3600 * 1000LL;
constexpr int64_t kDayMs = 86400 * 1000LL;

// Market time minus system time; read by every peer thread.
std::atomic<int64_t> g_offsetMs{0};
std::atomic<bool> g_opened{false};

int64_t systemNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

uint64_t marketNowMs()
{
    const int64_t now = systemNowMs();
    return static_cast<uint64_t>(g_opened.load() ? now + g_offsetMs.load() : now);
}

void openMarket(int beijingSecondsOfDay)
{
    const int64_t now = systemNowMs();
    const int64_t beijing = now + kBeijingOffsetMs;
    const int64_t dayStart = beijing - beijing % kDayMs;
    const int64_t target = dayStart + int64_t(beijingSecondsOfDay) * 1000 - kBeijingOffsetMs;
    g_offsetMs = target - now;
    g_opened = true;
}

void stepMarketClock(int64_t milliseconds)
{
    g_offsetMs += milliseconds;
}

void closeMarketClock()
{
    g_opened = false;
    g_offsetMs = 0;
}

bool marketClockOpened()
{
    return g_opened.load();
}

} // namespace peerkit

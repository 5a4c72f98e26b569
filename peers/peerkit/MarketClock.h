// The demo market's clock: the system clock, or, once the market is opened, a clock that reads
// as if the Beijing time were the opening moment on today's Beijing date and runs on from there.
// Every peer without a clock of its own reads this one, so a demo outside trading hours still
// trades.
#pragma once

#include <cstdint>

namespace peerkit {

// 10:30 Beijing time, seconds of the day.
constexpr int kMarketOpenSeconds = 10 * 3600 + 30 * 60;

// Milliseconds since 1970 UTC of the market.
uint64_t marketNowMs();

// From now on the market clock reads the Beijing date of the system clock at that second of
// the day and runs at the system clock's pace.
void openMarket(int beijingSecondsOfDay = kMarketOpenSeconds);
// Moves an opened market clock by that many milliseconds (tests).
void stepMarketClock(int64_t milliseconds);
// The system clock again.
void closeMarketClock();
bool marketClockOpened();

} // namespace peerkit

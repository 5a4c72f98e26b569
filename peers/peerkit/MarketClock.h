// The demo market's clock: the system clock, or, once the market is opened, a clock that reads
// as if the Beijing time were the opening moment (of today's Beijing date, or of a date the
// caller names) and runs on from there. Every peer without a clock of its own reads this one, so
// a demo outside trading hours still trades, and tests choose the market's hour.
//
// The trading day follows the clock as a terminal's market does: from the call auction (09:15)
// of a weekday that day is traded; before it, and on a weekend, the last weekday is the market's
// day, as it closed.
#pragma once

#include <cstdint>

namespace peerkit {

// 10:30 Beijing time, seconds of the day.
constexpr int kMarketOpenSeconds = 10 * 3600 + 30 * 60;
// 09:15 Beijing time: the call auction, where a new trading day begins.
constexpr int kCallAuctionSeconds = 9 * 3600 + 15 * 60;

// Milliseconds since 1970 UTC of the market.
uint64_t marketNowMs();

// From now on the market clock reads the Beijing date of the system clock at that second of
// the day and runs at the system clock's pace. That date is traded, a weekend day too.
void openMarket(int beijingSecondsOfDay = kMarketOpenSeconds);
// From now on the market clock reads the Beijing date yyyymmdd at that second of the day and
// runs on; its trading day follows the calendar (a Saturday shows Friday's session).
void openMarketAt(uint32_t date, int beijingSecondsOfDay);
// Moves an opened market clock by that many milliseconds (tests).
void stepMarketClock(int64_t milliseconds);
// The system clock again.
void closeMarketClock();
bool marketClockOpened();

// The Beijing date yyyymmdd and time of day in seconds of a moment.
uint32_t beijingDateOf(uint64_t ms);
int beijingSecondsOf(uint64_t ms);
// The trading day a moment belongs to: its Beijing date on a weekday from 09:15, else the last
// weekday before.
uint32_t tradingDateAt(uint64_t ms);
// The demo market's trading day now: tradingDateAt(marketNowMs()), or, from openMarket() until
// the calendar's next trading day begins, the Beijing date it opened on.
uint32_t marketTradingDate();
// The same rule at a moment of the market clock.
uint32_t marketTradingDateAt(uint64_t ms);

// Reads a Beijing moment "YYYY-MM-DD HH:MM" (or "YYYY-MM-DD HH:MM:SS") into a date yyyymmdd and
// seconds of the day, or a time of day alone "HH:MM[:SS]" with the date 0 (today); false for
// anything else (a month 13, a 31st of a 30-day month, 24:00).
bool parseBeijingMoment(const char* text, uint32_t& date, int& secondsOfDay);

} // namespace peerkit

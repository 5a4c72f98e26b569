// common::ITradeCalendar: trading days of the Chinese exchanges and the sessions of a day.
//
// The data centre hands it the holiday set and the trading-day set (yyyymmdd). A date is a
// trading day when the trading-day set holds it; for dates outside the range that set covers
// (or while it is empty) a weekday that is not a holiday counts. Times of day are HHMMSSmmm
// (Beijing time), taken from TimeHelper's server clock when not given.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace common {

class ITradeCalendar {
public:
    static std::shared_ptr<ITradeCalendar> instance();

    virtual ~ITradeCalendar() = default;

    // slot 0: the set of non-trading days.
    virtual void setHolidays(const std::set<uint32_t>& holidays) = 0;
    // slot 1: the set of trading days.
    virtual void setTradingDays(const std::set<uint32_t>& tradingDays) = 0;
    // slot 2
    virtual bool isTradingDay(uint32_t date) const = 0;
    // slot 3: up to count trading days up to and including date, the latest last.
    virtual std::vector<uint32_t> getTradingDays(uint32_t date, int32_t count) const = 0;
    // slot 4: the first trading day after date (0 when none is known within a year).
    virtual uint32_t getNextTradingDay(uint32_t date) const = 0;
    // slot 5: the last trading day before date (0 when none is known within a year).
    virtual uint32_t getPrevTradingDay(uint32_t date) const = 0;
    // slot 6: a date of the server clock by kind: 1 the server date, 2 the latest trading day
    // up to it, 3 the date of the current live data: today from the pre-open auction (09:15)
    // of a trading day on, else the latest trading day before; 0 for other kinds.
    virtual uint32_t getDate(int32_t kind) const = 0;
    // slot 7: the time lies before the morning session (below 09:30:00.000).
    virtual bool isBeforeOpen(uint32_t time) const = 0;
    // slot 8: the time lies within the continuous sessions 09:30-11:30 or 13:00-15:00.
    virtual bool isInTradingTime(uint32_t time) const = 0;
    // slot 9: the server clock says the market is open (trading day and trading time).
    virtual bool isTradingNow() const = 0;
    // slot 10: the time lies in the noon break (11:30-13:00, ends excluded).
    virtual bool isNoonBreak(uint32_t time) const = 0;
    // slot 11: the time lies within the opening call auction 09:15-09:25.
    virtual bool isCallAuction(uint32_t time) const = 0;
    // slot 12: the time lies after the close (from 15:00:00.001 on).
    virtual bool isAfterClose(uint32_t time) const = 0;
    // slot 13: the server date is a trading day.
    virtual bool isTradingToday() const = 0;
    // slot 14: the count of trading days in [from, to].
    virtual int32_t countTradingDays(uint32_t from, uint32_t to) const = 0;
    // slot 15: the holiday set.
    virtual std::set<uint32_t> getHolidays() const = 0;
    // slot 16: the trading-day set.
    virtual std::set<uint32_t> getTradingDaySet() const = 0;
    // slot 17: the time lies within the after-hours fixed-price session 15:05-15:30.
    virtual bool isAfterHoursTime(uint32_t time) const = 0;
    // slot 18: today's after-hours session has not begun: the server date is a trading day and
    // the server time lies from 09:15 up to 15:05. After-hours values shown then are the
    // previous day's, which is why tables show zero while it answers true.
    virtual bool isBeforeAfterHours() const = 0;
};

using PtrTradeCalendar = std::shared_ptr<ITradeCalendar>;

} // namespace common

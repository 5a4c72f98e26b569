// IMxCalculateDaysMgr: slot 27, the trading-day counter. Dates are yyyymmdd; trading 0 counts
// calendar days, any other value trading days. Every count includes both ends; -1 when no
// trading-day file is found, the range ends before it starts, or a month or day is invalid.
#pragma once

class IMxCalculateDaysMgr {
public:
    virtual int CountDaysThisYear(int trading) = 0;                          // 0
    virtual int CountDaysFromToday(int date, int trading) = 0;               // 1
    virtual int CountDaysBetween(int startDate, int endDate, int trading) = 0; // 2

protected:
    ~IMxCalculateDaysMgr() = default;
};

// TimeHelper: the server clock and date helpers.
//
// The server clock is set once from the server's time (milliseconds since 1970-01-01 UTC) and
// then runs on with the local clock. Dates and times of the server are always Beijing time
// (UTC+8, no daylight saving), whatever the machine's time zone is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TimeHelper {
public:
    // Milliseconds since 1970-01-01 UTC of the machine's clock. Tests replace it; an empty
    // function restores the system clock.
    using ClockSource = std::function<uint64_t()>;
    static void setClockSource(ClockSource source);
    static uint64_t nowMilliseconds();

    // Sets the server clock: the server's time is ms at this moment.
    static void initServerTime(uint64_t ms);
    // Forgets the server time (tests).
    static void resetServerTime();
    static bool hasServerTime();
    // Server time in milliseconds since 1970-01-01 UTC; the local clock until it is set.
    static uint64_t getServerMilliseconds();

    // Server date yyyymmdd and time HHMMSSmmm; false (and both 0) until the server time is set.
    static bool getServerTime(uint32_t& date, uint32_t& time);
    // Server date as "yyyy-mm-dd", time "HH:MM:SS" and both "yyyy-mm-dd HH:MM:SS"; before the
    // server time is set the local clock stands in (Beijing time as well).
    static std::string getFormatServerDate();
    static std::string getFormatServerTime();
    static std::string getFormatServerDateTime();

    // The machine's clock in seconds since 1970-01-01 UTC.
    static int64_t getLocalSecondTime();
    // The machine's clock as a Beijing date yyyymmdd and time HHMMSSmmm.
    static void getLocalTime(uint32_t& date, uint32_t& time);

    // Date-time numbers yyyymmddHHMMSSmmm (the K-line time form: a date followed by nine digits
    // of time of day) and milliseconds since 1970 UTC, both in Beijing time. getMillisecondTime
    // gives 0 for an invalid date-time number.
    static uint64_t getDateTime(uint64_t ms);
    static uint64_t getMillisecondTime(uint64_t dateTime);

    // The date days calendar days before date yyyymmdd (negative: after); 0 for a bad date.
    static uint32_t getDayBefore(uint32_t date, int32_t days);
    // The date days calendar days before the server date.
    static uint32_t getDayBeforeServerTime(int32_t days);

    // A date text ("2024-01-05", "2024/1/5", "20240105", with or without a time after it) as
    // the number 20240105; 0 for an empty or unreadable text.
    static uint64_t convertDateToUint64(const std::string& text);

    // Minutes of continuous trading from 09:30 up to a time HHMMSSmmm of the A-share day:
    // 0 before 09:30, 120 through the noon break, 240 from 15:00 on.
    static int32_t getOpenMinute(uint32_t time);

    // Conversions between milliseconds since 1970 UTC and Beijing date yyyymmdd / time
    // HHMMSSmmm.
    static void splitBeijing(uint64_t ms, uint32_t& date, uint32_t& time);
    // Milliseconds since 1970 UTC of a Beijing date and time; 0 for an invalid date or time.
    static uint64_t beijingToMilliseconds(uint32_t date, uint32_t time);
    // Weekday of a date yyyymmdd: 0 Sunday .. 6 Saturday; -1 for an invalid date.
    static int32_t weekday(uint32_t date);
    static bool isValidDate(uint32_t date);

    // Whether the Beijing time of day HHMMSSmmm lies within hours "HH:MM-HH:MM" (both ends
    // included); an unreadable text counts as "09:00-17:30".
    static bool isInServiceTime(const std::string& hours, uint32_t time);
    // The same for now and the key ServiceHours of "system/kwosetting/version.ini"
    // (default "09:00-17:30").
    static bool isNowInServiceTime();
};

// The system's integer date forms: dates yyyymmdd and packed minute times YYMMDDhhmm with YY
// the years since 1990, converted to and from 64-bit times (seconds since 1970, local time).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// 64-bit time of a date or minute value; 0 when the date cannot be represented.
int64_t* MakeTime64(int64_t* out, unsigned value, unsigned fallbackDate);
// The date at 00:00 (the current time for 0), moved back over weekdays.
int64_t* DateToTime64(int64_t* out, int weekdaysBack, int date);
// yyyymmdd when dateOnly, else the packed minute time.
unsigned Time64ToDateNumber(const int64_t* time, bool dateOnly);
// A packed minute time (fromDate false) or a date with the time of day of time (fromDate true,
// 00:00:00 when time is null); the current time when the value makes no valid time.
std::tm* PackedTimeToDateTime(std::tm* out, unsigned value, bool fromDate, const int64_t* time);
// Weekday text of a date from the string table (group "system": Sunday 10023, Monday to
// Saturday 10001 to 10006); a packed minute time is taken as its date. Empty when invalid.
std::string GetWeekdayText(unsigned date);

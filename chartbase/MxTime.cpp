/*
 * Turns Beijing calendar fields into a count of whole seconds and back again. Both directions go
 * through TimeHelper's packed date and time numbers, and each getter unpacks m_time afresh through
 * split, so no calendar field is stored.
 */
#include "chartbase/MxTime.h"

#include "common/TimeHelper.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second)
{
    // A field out of range returns before m_time is assigned. The day is held to 31 whatever the
    // month.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return;
    // 2024-03-05 09:30:15 packs to date 20240305 and time 93015000, whose last three digits are
    // milliseconds.
    const uint32_t date = static_cast<uint32_t>(year * 10000 + month * 100 + day);
    const uint32_t time = static_cast<uint32_t>(hour * 10000000 + minute * 100000 + second * 1000);
    const uint64_t ms = TimeHelper::beijingToMilliseconds(date, time);
    m_time = static_cast<int64_t>(ms / 1000);
}

void CTime::split(uint32_t& date, uint32_t& time) const
{
    TimeHelper::splitBeijing(static_cast<uint64_t>(m_time) * 1000, date, time);
}

int CTime::GetYear() const { uint32_t d, t; split(d, t); return static_cast<int>(d / 10000); }
int CTime::GetMonth() const { uint32_t d, t; split(d, t); return static_cast<int>(d / 100 % 100); }
int CTime::GetDay() const { uint32_t d, t; split(d, t); return static_cast<int>(d % 100); }
int CTime::GetHour() const { uint32_t d, t; split(d, t); return static_cast<int>(t / 10000000); }
int CTime::GetMinute() const { uint32_t d, t; split(d, t); return static_cast<int>(t / 100000 % 100); }
int CTime::GetSecond() const { uint32_t d, t; split(d, t); return static_cast<int>(t / 1000 % 100); }

CTime CTime::GetCurrentTime() { return CTime(TimeHelper::getLocalSecondTime()); }

// CTime: a point in time as seconds since 1970-01-01 UTC whose calendar parts are read in
// Beijing time (the system's local time); 0 means no time.
#pragma once

#include <cstdint>

class CTime {
public:
    CTime() = default;
    explicit CTime(int64_t seconds) : m_time(seconds) {}
    // Beijing parts; an invalid combination gives time 0.
    CTime(int year, int month, int day, int hour, int minute, int second);

    int64_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    bool IsValid() const { return m_time != 0; }

    static CTime GetCurrentTime();

    friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
    friend bool operator!=(CTime a, CTime b) { return a.m_time != b.m_time; }
    CTime operator-(int64_t seconds) const { return CTime(m_time - seconds); }

private:
    void split(uint32_t& date, uint32_t& time) const;
    int64_t m_time = 0;
};

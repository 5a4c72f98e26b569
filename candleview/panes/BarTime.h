// Bar times. A bar's time is its key times 10^9. Day and longer bars carry the date yyyymmdd
// as key. Minute bars come in two forms: the packed minute YYMMDDHHMM (YY the year - 1990,
// also for the 1990s) as key, or the data centre's full time yyyymmddhhmmssmmm, whose key is
// only the date.
#pragma once

#include <cstdint>

// The packed minute key YYMMDDHHMM of a minute bar's time in either form.
inline uint64_t MinuteKeyOf(uint64_t time)
{
    const uint64_t key = time / 1000000000ull;
    if (key > 99999999ull || key < 19900101ull)
        return key;
    const uint64_t hhmm = time % 1000000000ull / 100000ull;
    return (key / 10000 - 1990) * 100000000ull + key % 10000 * 10000ull + hhmm;
}

// The date yyyymmdd of a packed minute key.
inline int MinuteKeyDate(uint64_t key) { return int(19900000 + key / 10000); }

// The date yyyymmdd of a bar's time: a day key as it stands, a packed minute key dated (the two
// never overlap: packed keys lie below 19900101 or above 99999999).
inline int BarDateOf(uint64_t time)
{
    const uint64_t key = time / 1000000000ull;
    if (key >= 19900101ull && key <= 99999999ull)
        return int(key);
    return MinuteKeyDate(key);
}

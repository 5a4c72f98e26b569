// Time as the data centre's schedules see it. Production reads the system and server clocks;
// tests drive a clock of their own.
#pragma once

#include <cstdint>

namespace feedstore {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since 1970.
    virtual int64_t nowSeconds() = 0;
    // Server date yyyymmdd and time HHMMSSmmm; false while the server time is not known.
    virtual bool serverTime(int& date, int& time) = 0;
};

IClock& systemClock();

} // namespace feedstore

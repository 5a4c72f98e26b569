// The trading sessions of a kind of security (the charts' day layout; the tick lists keep one
// as the standard day).
#pragma once

#include <cstdint>
#include <string>

// Trading sessions of a kind of security: minutes of the day (negative: the evening before).
struct StockType {
    static constexpr int kMaxSessions = 11;
    int totalMinutes = 240;
    int16_t sessions[kMaxSessions + 1][2] = {{570, 690}, {780, 900}};
    int splitFirstDate = 0;
    int splitSecondDate = 0;
    int16_t splitSessionCount = 0;
    // The kind's name and type code (the market type pickers show and compare them).
    std::string name;
    int16_t typeCode = 0;
};

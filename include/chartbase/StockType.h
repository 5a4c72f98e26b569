// The trading sessions of a kind of security (the charts' day layout; the tick lists keep one
// as the standard day). Copied whole between modules; every module starts from the default
// record: the header words 0, 240 minutes, 9:30 to 11:30 and 13:00 to 15:00, every other
// session bound and the split fields -1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// Trading sessions of a kind of security: minutes of the day (negative: the evening before).
struct StockType {
    static constexpr int kMaxSessions = 11;
    // Header words of the kind; not interpreted here, only copied.
    int32_t header[7] = {};
    int totalMinutes = 240;
    int16_t sessions[kMaxSessions + 1][2] = {{570, 690}, {780, 900}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                             {-1, -1},   {-1, -1},   {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    // A night session's split of the day: the calendar date of the first sessions and the
    // trading date (yyyymmdd), and how many sessions belong to the first date; -1 (none) by
    // default. Named fields rather than values laid over the session table.
    int splitFirstDate = -1;
    int splitSecondDate = -1;
    int16_t splitSessionCount = -1;
    // The kind's name (a terminated text) and type code: the market type pickers show and
    // compare them. Held in place so that the record owns no memory and copies as bytes.
    char name[32] = {};
    int16_t typeCode = 0;
};

static_assert(std::is_trivially_copyable_v<StockType>, "copied whole between modules");

// The name set, cut to the room the record has (and always terminated).
inline void SetStockTypeName(StockType& type, std::string_view name)
{
    const size_t n = std::min(name.size(), sizeof type.name - 1);
    std::memcpy(type.name, name.data(), n);
    type.name[n] = '\0';
}

// The sessions a reader walks: from the first pair, at most kMaxSessions, up to the first pair
// whose end minus start (in 16 bits) is below 1.
inline int SessionCount(const StockType& type)
{
    int count = 0;
    while (count < StockType::kMaxSessions &&
           int16_t(type.sessions[count][1] - type.sessions[count][0]) >= 1)
        ++count;
    return count;
}

// The quotes of the rows of a basket run or a combination process through the data source
// engine: the snapshot (527) and then the push (2575) request of the rows' stocks, and the
// stock quotes an answer of either carries.
#pragma once

#include "trading/IMxDSEngine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trading {

constexpr uint16_t kRowsSnapshotRequest = 527;
constexpr uint16_t kRowsPushRequest = 2575;

struct RowStock {
    std::string code;
    int market = 0;
};

// Sends the snapshot request of the stocks, then, when taken, the push request (the owner is
// the request's 32-bit owner field); true when both were taken.
bool SubscribeRowQuotes(IMxDSEngine* engine, intptr_t sink, uint32_t owner, const std::vector<RowStock>& stocks);

struct RowQuote {
    std::string code;
    int market = 0;
    std::array<uint8_t, 112> block{};
    int notTradeable = 0;
};

// The answer's type with its stock quotes; 0 for a missing or unreadable answer. An answer of
// another request gives its type and no quotes.
uint16_t ReadRowQuotes(const uint8_t* bytes, size_t length, std::vector<RowQuote>& quotes);

} // namespace trading

// The reader of the quote engine's real-time answers (types 527 and 2575): entries from byte
// 20, each with its 8-byte code record at entry + 4 and its market's record from entry + 36;
// the next entry follows 36 bytes plus that record's length further. A stock's record holds
// the 112-byte quote block at entry + 40 (last price at block byte 12); a futures record is
// 96 bytes. Every length is checked: a short or damaged answer reads as no answer.
#pragma once

#include "trading/IMxDSEngine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trading {

constexpr uint16_t kQuoteSnapshotType = 527;
constexpr uint16_t kQuotePushType = 2575;
constexpr size_t kQuoteEntryHead = 36;
constexpr size_t kStockQuoteRecord = 124; // 4 bytes, the 112-byte block, 8 bytes of state
constexpr size_t kFuturesQuoteRecord = 96;
constexpr size_t kStockQuoteBlock = 112;

struct QuoteEntry {
    TickwellCode code;
    bool futures = false;
    const uint8_t* record = nullptr; // the market's record, inside the answer
    size_t recordLength = 0;
    int32_t lastPrice = 0; // stocks: block byte 12, in the security's price unit
};

// The entries of a 527 or 2575 answer; false (and no entries) for another type or a damaged
// answer.
bool readQuoteAnswer(const uint8_t* bytes, size_t length, uint16_t& type, std::vector<QuoteEntry>& entries);

} // namespace trading

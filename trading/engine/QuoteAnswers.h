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
// Record lengths after the 36-byte head, by market class (GetQuoteExtByMarket).
constexpr size_t kStockQuoteRecord = 136; // 4 bytes, the 112-byte block, state at byte 120
constexpr size_t kFuturesQuoteRecord = 96;
constexpr size_t kStockQuoteBlock = 112;

struct QuoteEntry {
    TickwellCode code;
    bool futures = false;
    const uint8_t* record = nullptr; // the market's record, inside the answer
    size_t recordLength = 0;
    int32_t lastPrice = 0; // stocks: block byte 12, in the security's price unit
    const uint8_t* block = nullptr; // stocks: the 112-byte quote block (entry + 40)
    int32_t state = 0;              // stocks: entry + 156 (1: suspended)
};

// The length of the record after a quote entry's 36-byte head, by the market class (high four
// bits of the market type); 0 for classes without one.
size_t QuoteExtLengthOf(uint16_t marketType);
// The next quote entry after the one at record: record + 36 + the extension length, written
// to size; for length 0 (or a null type) the record itself (no step).
const uint8_t* GetQuoteExtByMarket(const uint8_t* record, const uint16_t* marketType, size_t* size);

// The entries of a 527 or 2575 answer; false (and no entries) for another type or a damaged
// answer.
bool readQuoteAnswer(const uint8_t* bytes, size_t length, uint16_t& type, std::vector<QuoteEntry>& entries);

} // namespace trading

// The deal ticks of a marked time-sharing range split by a big-order threshold: active buying
// and selling, big and small orders, the outer and inner volume.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "datacenter/QuoteRecords.h"

namespace candleview {

struct DealTickEntry {
    int time = 0;          // HHMMSS
    int price = 0;         // price units (price times the security's price scale)
    unsigned volume = 0;   // shares
    int direction = 2;     // 0 active buy, 1 active sell, other unknown
};

// A tick of the data centre as an entry; none for a time that is not a 17-digit date-time or
// a price or volume that is no number, negative or beyond the entry's fields.
std::optional<DealTickEntry> DealTickEntryOf(const common::DealTick& tick);

struct DealTickSplit {
    int ticks = 0;
    uint64_t total = 0, inner = 0, outer = 0;
    uint64_t bigBuy = 0, smallBuy = 0, bigSell = 0, smallSell = 0;
    int bigBuyCount = 0, bigSellCount = 0;
    std::vector<size_t> bigOrders;  // indexes of the big ticks, in order
    std::vector<size_t> classified; // indexes of the buy and sell ticks, in order
};

// Ticks in time order: those before startBound are skipped (0 takes every tick before the
// opening too), the first after endBound ends the walk. A tick of bigShares or more is big.
DealTickSplit SplitDealTicks(const std::vector<DealTickEntry>& ticks, int startBound, int endBound,
                             uint64_t bigShares);

} // namespace candleview

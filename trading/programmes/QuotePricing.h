// Pricing and sizing of the rows of a basket run and of a combination trade process from a
// 112-byte quote block: the price of a price type (ask 5 .. ask 1, last, bid 1 .. bid 5, limit,
// counter side, own side) moved by a tick or percent offset and held within the limits, the
// row's limit state and change text, and the quantity of a direction.
#pragma once

#include "trading/IMxDSEngine.h"

#include <cstdint>
#include <string>

namespace trading {

constexpr int kQuoteTickOffsetUnit = 6;

struct QuotePricing {
    int priceType = 0;
    int offsetUnit = 0; // kQuoteTickOffsetUnit: ticks; any other value: percent
    double offset = 0;
};

struct PricedQuote {
    double price = 0;     // in money (the quote's integer price over the price unit)
    int stockStatus = 0;  // 0 normal, 1 at limit up, 2 at limit down, 3 not tradeable
    std::string riseDownRate; // "%.2f%%" of the change against the previous close
};

// The price of a row of that direction (1 buy, 2 sell) from the block; notTradeable is the
// quote's state flag (1: not tradeable).
PricedQuote PriceFromQuote(const QuotePricing& pricing, int direction, const uint8_t* block,
                           const StockUserInfo& info, int notTradeable);

// The quantity a money value buys of a row at a price with its share of the value: whole
// tens for a market whose low four bits are 3, whole ones otherwise; 0 without a price.
int64_t ValueQuantity(int64_t value, double share, double price, int market);

// A quantity sized for its direction: a sale rounded against what can be sold; a buy less
// what is held (heldToSubtract, 0 when holdings are not used), in whole hundreds; never below 0.
int64_t SizedForDirection(int64_t quantity, int direction, int64_t sellable, int64_t heldToSubtract);

} // namespace trading

#include "programmes/QuotePricing.h"

#include "engine/LittleEndian.h"
#include "programmes/TradeCodes.h"

#include <cstdio>

namespace trading {
namespace {

constexpr int kLastPrice = 12;
constexpr int kBid1 = 24;
constexpr int kAsk1 = 64;

int32_t valueAt(const uint8_t* block, int offset)
{
    return static_cast<int32_t>(readLittle32(block + offset));
}

// The base price of the price type, before the offset.
int64_t basePrice(int priceType, int direction, const uint8_t* block, const StockUserInfo& info)
{
    if (priceType >= 0 && priceType <= 4)
        return valueAt(block, kAsk1 + 8 * (4 - priceType)); // ask 5 .. ask 1
    if (priceType == 5)
        return valueAt(block, kLastPrice);
    if (priceType >= 6 && priceType <= 10)
        return valueAt(block, kBid1 + 8 * (priceType - 6)); // bid 1 .. bid 5
    if (direction != 1 && direction != 2)
        return 0;
    switch (priceType) {
    case 11: return direction == 1 ? info.limitUp : info.limitDown;
    case 12: return valueAt(block, direction == 1 ? kBid1 : kAsk1);
    case 13: return valueAt(block, direction == 1 ? kAsk1 : kBid1);
    default: return 0;
    }
}

} // namespace

PricedQuote PriceFromQuote(const QuotePricing& pricing, int direction, const uint8_t* block,
                           const StockUserInfo& info, int notTradeable)
{
    PricedQuote priced;
    const int64_t unit = info.priceUnit > 0 ? info.priceUnit : 1;
    const int64_t last = valueAt(block, kLastPrice);
    int64_t price = basePrice(pricing.priceType, direction, block, info);

    if (notTradeable == 1)
        priced.stockStatus = 3;
    else if (last > 0) {
        if (info.limitUp > 0 && last >= info.limitUp)
            priced.stockStatus = 1;
        if (info.limitDown > 0 && last <= info.limitDown)
            priced.stockStatus = 2;
    }

    if (price <= 0)
        price = last > 0 ? last : info.previousClose;
    if (pricing.priceType != 11) {
        const int sign = direction == 1 ? 1 : -1;
        int64_t tick = unit;
        for (int place = 0; place < info.decimals; ++place)
            tick /= 10;
        if (pricing.offsetUnit == kQuoteTickOffsetUnit) {
            price += static_cast<int64_t>(pricing.offset) * tick * sign;
        } else {
            price = static_cast<int64_t>((pricing.offset / 100.0 * sign + 1.0) * static_cast<double>(price));
            if (info.decimals >= 1 && tick > 1)
                price = price / tick * tick;
        }
    }
    if (info.limitUp > 0 && price > info.limitUp)
        price = info.limitUp;
    if (info.limitDown > 0 && price < info.limitDown)
        price = info.limitDown;
    priced.price = static_cast<double>(price) / static_cast<double>(unit);

    char rate[32];
    const double change = last > 0 && info.previousClose > 0
                              ? static_cast<double>(last - info.previousClose) / info.previousClose * 100.0
                              : 0.0;
    std::snprintf(rate, sizeof rate, "%.2f%%", change);
    priced.riseDownRate = rate;
    return priced;
}

int64_t ValueQuantity(int64_t value, double share, double price, int market)
{
    if (price <= 0)
        return 0;
    const int64_t step = (market & 0xF) == 3 ? 10 : 1;
    return static_cast<int64_t>(static_cast<double>(value) * share / price / static_cast<double>(step)) * step;
}

int64_t SizedForDirection(int64_t quantity, int direction, int64_t sellable, int64_t heldToSubtract)
{
    if (direction == 2) {
        quantity = SellRoundAmount(quantity, sellable);
    } else if (direction == 1) {
        quantity -= heldToSubtract;
        if (quantity <= 0)
            quantity = 0;
        quantity = quantity / 100 * 100;
    }
    return quantity < 0 ? 0 : quantity;
}

} // namespace trading

/*
 * Turns the data centre's raw ticks into small integer entries, then walks such entries once and
 * sums a time range's volume by side and size. Neither function keeps state between calls. The
 * split names ticks by index, so its lists hold good only for the vector that was passed in.
 */
#include "DealTickSplit.h"

#include <climits>
#include <cmath>

namespace candleview {

std::optional<DealTickEntry> DealTickEntryOf(const common::DealTick& tick)
{
    if (tick.time < 10000000000000000ull || tick.time > 99999999999999999ull)
        return std::nullopt;
    if (!std::isfinite(tick.price) || !std::isfinite(tick.volume) || tick.price < 0 || tick.volume < 0 ||
        tick.price > double(INT_MAX) || tick.volume > double(UINT_MAX))
        return std::nullopt;
    DealTickEntry entry;
    // The last three digits are milliseconds: 20240105093015123 / 1000 % 1000000 leaves 93015,
    // which is 09:30:15.
    entry.time = int(tick.time / 1000 % 1000000);
    entry.price = int(std::llround(tick.price));
    entry.volume = unsigned(std::llround(tick.volume));
    entry.direction = tick.side == 0 || tick.side == 1 ? tick.side : 2;
    return entry;
}

DealTickSplit SplitDealTicks(const std::vector<DealTickEntry>& ticks, int startBound, int endBound,
                             uint64_t bigShares)
{
    DealTickSplit split;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const DealTickEntry& tick = ticks[i];
        if (tick.time > endBound)
            break;
        if (tick.time < startBound)
            continue;
        ++split.ticks;
        split.total += tick.volume;
        const bool big = tick.volume >= bigShares;
        if (tick.direction == 0) {
            split.outer += tick.volume;
            if (big) {
                split.bigBuy += tick.volume;
                ++split.bigBuyCount;
                split.bigOrders.push_back(i);
            } else {
                split.smallBuy += tick.volume;
            }
            split.classified.push_back(i);
        } else if (tick.direction == 1) {
            split.inner += tick.volume;
            if (big) {
                split.bigSell += tick.volume;
                ++split.bigSellCount;
                split.bigOrders.push_back(i);
            } else {
                split.smallSell += tick.volume;
            }
            split.classified.push_back(i);
        } else {
            // Volume of unknown side counts as outer but enters neither index list nor any big or
            // small sum, so those four sums can add up to less than total.
            split.outer += tick.volume;
        }
    }
    return split;
}

} // namespace candleview

#include "CostLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace candleview::cost {

namespace {

constexpr double kInt64Limit = 9223372036854775807.0;

// A weight as the spreading's 64-bit integer: truncated toward zero; NaN and negatives give 0,
// values beyond the range the largest integer (so no conversion is undefined).
int64_t TruncatedWeight(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= kInt64Limit)
        return std::numeric_limits<int64_t>::max();
    return int64_t(value);
}

// The bar's weight: volume (negative volumes count as 0) times the history coefficient.
double BarWeight(const common::KlineBar& bar, double coefficient)
{
    const double volume = bar.volume > 0 ? double(bar.volume) : 0.0;
    const double weight = volume * coefficient;
    return std::isfinite(weight) && weight > 0 ? weight : 0.0;
}

double RowOf(const PriceScale& scale, double price)
{
    return double(scale.bottom) - (price - double(scale.lowest)) / double(scale.perPixel);
}

// A row as an int, truncated; rows beyond the int range (a zero or tiny value per pixel) are
// held at its ends.
int TruncatedRow(double row)
{
    if (std::isnan(row))
        return 0;
    return int(std::clamp(row, -1.0e9, 1.0e9));
}

bool Ready(const SpreadInput& input)
{
    return input.scale.bottom != -1 && input.bars && !input.bars->empty();
}

// (t x C x 2) / divisor in 64-bit arithmetic widened so that the product never overflows; the
// quotient truncates toward zero as the 64-bit one would.
double Share(int64_t t, int64_t c, int64_t divisor)
{
    if (divisor == 0)
        return 0;
    int64_t product = 0;
    if (!__builtin_mul_overflow(t, c, &product) &&
        !__builtin_mul_overflow(product, int64_t(2), &product))
        return double(product / divisor); // the common case: 64-bit division is far cheaper
    const __int128 wide = __int128(t) * __int128(c) * 2;
    return double(wide / divisor);
}

} // namespace

void CostLayer::Empty()
{
    clear();
    shrink_to_fit();
    topRow = 0;
    dayCount = 0;
    valid = 0;
}

void GetBarPriceRange(const std::vector<common::KlineBar>& bars, int a, int b, double& highest,
                      double& lowest)
{
    highest = std::trunc(bars[size_t(a)].high);
    lowest = std::trunc(bars[size_t(a)].low);
    for (int i = a; i <= b; ++i) {
        const common::KlineBar& bar = bars[size_t(i)];
        if (bar.high > highest && bar.high != kEmptyHigh)
            highest = std::trunc(bar.high);
        if (bar.low < lowest && bar.low != kEmptyLow)
            lowest = std::trunc(bar.low);
    }
}

int PriceRow(const PriceScale& scale, double price)
{
    return TruncatedRow(RowOf(scale, price));
}

void PixelToBin(int top, int count, double y1, double y2, int& bin1, int& bin2)
{
    // The first i with top + 2i >= y is ceil((y - top) / 2), at least 0.
    auto bin = [top, count](double y) {
        if (count <= 0)
            return count - 1;
        const double first = std::ceil((y - double(top)) / 2.0);
        if (!(first < double(count))) // NaN included
            return count - 1;
        return first < 0 ? 0 : int(first);
    };
    bin1 = bin(y1);
    bin2 = bin(y2);
}

void BuildGrid(CostLayer& layer, const SpreadInput& input, int a, int b)
{
    double highest = 0, lowest = 0;
    GetBarPriceRange(*input.bars, a, b, highest, lowest);
    layer.topRow = PriceRow(input.scale, highest);
    const int64_t span = int64_t(PriceRow(input.scale, lowest)) - layer.topRow + 1;
    // A scale too fine for the bars' range would ask for millions of bins; the grid is held to
    // what a screen can show.
    const int64_t count = std::clamp<int64_t>(span % 2 ? span / 2 + 1 : span / 2, 0, 1 << 16);
    layer.assign(size_t(count), 0.0);
}

void SpreadBar(CostLayer& layer, const SpreadInput& input, const common::KlineBar& bar)
{
    const int count = int(layer.size());
    const double weight = BarWeight(bar, input.coefficient);
    int h = 0, l = 0;
    PixelToBin(layer.topRow, count, RowOf(input.scale, bar.high), RowOf(input.scale, bar.low), h,
               l);
    auto add = [&layer, count](int64_t k, double value) {
        if (k >= 0 && k < count)
            layer[size_t(k)] += value;
    };
    if (input.kind == 0) {
        const int64_t n = std::max<int64_t>(int64_t(l) - h + 1, 1);
        const double share = double(TruncatedWeight(weight / double(n)));
        for (int64_t k = h; k <= l; ++k)
            add(k, share);
    } else if (input.kind == 1) {
        const int64_t c = TruncatedWeight(weight);
        const int64_t hh = h, ll = l, m = (hh + ll) / 2;
        for (int64_t k = hh; k <= m - 1; ++k)
            add(k, ll == hh || m == hh ? double(c) : Share(k - hh, c, (m - hh) * (ll - hh)));
        for (int64_t k = m; k <= ll; ++k)
            add(k, ll == hh || ll == m ? double(c) : Share(ll - k, c, (ll - hh) * (ll - m)));
    }
}

void ComputeCumulativeLayer(CostLayer& layer, const SpreadInput& input, int cursor)
{
    layer.valid = 0;
    if (!Ready(input))
        return;
    const auto& bars = *input.bars;
    const int c = std::clamp(cursor, 0, int(bars.size()) - 1);
    double total = 0;
    for (int i = c; i >= 0; --i)
        total += BarWeight(bars[size_t(i)], input.coefficient);
    BuildGrid(layer, input, 0, c);
    if (total == 0)
        return;
    for (int i = c; i >= 0; --i)
        SpreadBar(layer, input, bars[size_t(i)]);
    layer.valid = 1;
}

void ComputeDaysAgoLayer(CostLayer& layer, const SpreadInput& input, int cursor, int days)
{
    layer.valid = 0;
    if (!Ready(input))
        return;
    const auto& bars = *input.bars;
    const int c = std::clamp(cursor, 0, int(bars.size()) - 1);
    if (days < 0 || c < days)
        return;
    BuildGrid(layer, input, 0, c - days);
    for (int i = c - days; i >= 0; --i)
        SpreadBar(layer, input, bars[size_t(i)]);
    layer.valid = 1;
}

void ComputeRecentDaysLayer(CostLayer& layer, const SpreadInput& input, int cursor, int days)
{
    layer.valid = 0;
    if (!Ready(input))
        return;
    const auto& bars = *input.bars;
    const int c = std::clamp(cursor, 0, int(bars.size()) - 1);
    if (days < 0 || c + 1 < days)
        return;
    const int first = std::max(c - days, 0) + 1;
    if (first > c)
        return; // N = 0 takes no bar
    BuildGrid(layer, input, first, c);
    for (int i = c; i >= first; --i)
        SpreadBar(layer, input, bars[size_t(i)]);
    layer.valid = 1;
}

int FindBarIndex(const std::vector<common::KlineBar>& bars, uint64_t time)
{
    if (bars.empty())
        return -1;
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].time == time)
            return int(i);
    return int(bars.size()) - 1;
}

void CCostConfigArray::ResizeLayers(int count)
{
    count = std::max(count, 0);
    while (int(m_layers.size()) > count)
        m_layers.pop_back();
    while (int(m_layers.size()) < count)
        m_layers.push_back(std::make_unique<CostLayer>());
    for (auto& layer : m_layers)
        layer->Empty();
}

COLORREF GetLayerColor(int mode, COLORREF base, int j, int count, COLORREF layerZeroColour)
{
    if (mode == 0 || j == -1)
        return layerZeroColour;
    const unsigned red = base & 0xFF;
    if (j == count - 1)
        return red | 0xFF00;
    if (mode == 1) {
        const unsigned blue = (base >> 16) & 0xFF;
        return red | ((unsigned(28 * j) & 0xFF) << 8) | (blue << 16);
    }
    return red | ((unsigned(28 * (j + 1)) & 0xFF) << 8) | ((unsigned(227 - 28 * j) & 0xFF) << 16);
}

void ApplyModeLayers(CCostConfigArray& layers, int mode, const std::vector<int>& daysAgo,
                     const std::vector<int>& recentDays, const LayerColours& colours)
{
    const std::vector<int>* days = mode == 1 ? &daysAgo : mode == 2 ? &recentDays : nullptr;
    layers.ResizeLayers(1 + (days ? int(days->size()) : 0));
    layers.style = colours.above;
    layers[0].colour = colours.below;
    if (!days)
        return;
    const COLORREF base = mode == 1 ? colours.daysAgo : colours.recent;
    for (int i = 1; i < layers.GetSize(); ++i) {
        layers[i].dayCount = (*days)[size_t(i - 1)];
        layers[i].colour = GetLayerColor(mode, base, i - 1, int(days->size()), colours.below);
    }
}

namespace {

// Layer 0 and the days-ago layers all take bars 0..K for their own K. A bar adds the same
// values to every layer whose grid has the same top row and bin count, so the layers of one
// grid share one pass over the bars in ascending order, each taking a copy of the sums when
// the pass reaches its K. Every added value is a whole number, so the sums are those of the
// descending per-layer spreading (exact below 2^53 per bin).
void RecalculatePrefixLayers(CCostConfigArray& layers, const SpreadInput& input, int cursor)
{
    for (int i = 0; i < layers.GetSize(); ++i)
        layers[i].valid = 0;
    if (!Ready(input))
        return;
    const auto& bars = *input.bars;
    const int c = std::clamp(cursor, 0, int(bars.size()) - 1);
    struct Target {
        int layer, last;
        int top;
        size_t count;
    };
    std::vector<Target> targets;
    for (int i = 0; i < layers.GetSize(); ++i) {
        const int days = i == 0 ? 0 : layers[i].dayCount;
        if (days < 0 || c < days)
            continue;
        BuildGrid(layers[i], input, 0, c - days);
        targets.push_back({i, c - days, layers[i].topRow, layers[i].size()});
    }
    // Layer 0 is valid only with a weighted total above 0.
    double total = 0;
    for (int i = c; i >= 0; --i)
        total += BarWeight(bars[size_t(i)], input.coefficient);
    std::vector<bool> done(targets.size(), false);
    for (size_t t = 0; t < targets.size(); ++t) {
        if (done[t])
            continue;
        std::vector<size_t> group;
        for (size_t u = t; u < targets.size(); ++u)
            if (!done[u] && targets[u].top == targets[t].top &&
                targets[u].count == targets[t].count)
                group.push_back(u);
        std::sort(group.begin(), group.end(),
                  [&](size_t a, size_t b) { return targets[a].last < targets[b].last; });
        CostLayer sums;
        sums.topRow = targets[t].top;
        sums.assign(targets[t].count, 0.0);
        int next = 0;
        for (size_t g : group) {
            for (; next <= targets[g].last; ++next)
                SpreadBar(sums, input, bars[size_t(next)]);
            CostLayer& layer = layers[targets[g].layer];
            std::copy(sums.begin(), sums.end(), layer.begin());
            layer.valid = targets[g].layer != 0 || total != 0 ? 1 : 0;
            if (targets[g].layer == 0 && total == 0)
                std::fill(layer.begin(), layer.end(), 0.0);
            done[g] = true;
        }
    }
}

} // namespace

void RecalculateLayers(CCostConfigArray& layers, int mode, const SpreadInput& input, int cursor)
{
    if (layers.GetSize() == 0)
        return;
    if (mode == 1) {
        RecalculatePrefixLayers(layers, input, cursor);
        return;
    }
    ComputeCumulativeLayer(layers[0], input, cursor);
    for (int i = 1; i < layers.GetSize(); ++i)
        if (mode == 2)
            ComputeRecentDaysLayer(layers[i], input, cursor, layers[i].dayCount);
}

} // namespace candleview::cost

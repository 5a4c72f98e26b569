// The cost (chip) layers of the cost distribution diagram: the price bins of a range of K-line
// bars on the chart's pixel grid, the even and triangular spreading of a bar's volume over the
// bins it covers, layer 0 (every bar up to the cursor bar) and the two kinds of day layer
// (the chips as they stood N bars ago, the chips bought within the last N bars), and the
// sizing and colouring of the layers for a display mode.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "datacenter/QuoteRecords.h"
#include "platform/wintypes.h"

namespace candleview::cost {

// The K-line main pane's price scale as the chart sends it. Bottom -1: not sent yet.
struct PriceScale {
    int bottom = -1;
    float lowest = 0, highest = 0, perPixel = 0;
};

// The empty markers of a bar's high and low.
inline constexpr double kEmptyHigh = -2147483648.0;
inline constexpr double kEmptyLow = 2147483647.0;

// One layer: its bins (index 0 the highest price row, each bin two pixel rows high).
class CostLayer : public std::vector<double> {
public:
    int dayCount = 0; // N of a day layer, 0 for layer 0
    int valid = 0;    // 1 when the bins hold a computed distribution
    COLORREF colour = 0;
    int topRow = 0; // pixel row of the highest price of the layer's bars

    // Bins freed, top row, day count and valid set to 0 (the colour stays).
    void Empty();
};

// The drawing style of the layer array (chart colour entry 154).
struct CostStyle {
    COLORREF colour = 0;
    int penStyle = 0;
    int penWidth = 1;
};

// What a computation reads: the scale, the bars and the spreading settings.
struct SpreadInput {
    PriceScale scale;
    const std::vector<common::KlineBar>* bars = nullptr;
    int kind = 0;             // 0 even, 1 triangular; any other adds nothing
    double coefficient = 1.0; // history coefficient, weights every bar
};

// Highest and lowest price of bars a..b (both included), each truncated to a whole number;
// empty markers are skipped.
void GetBarPriceRange(const std::vector<common::KlineBar>& bars, int a, int b, double& highest,
                      double& lowest);

// Pixel row of a price on the scale, truncated.
int PriceRow(const PriceScale& scale, double price);

// The bins of two pixel rows in a grid of `count` bins starting at `top`: the first bin i with
// top + 2i >= y; count - 1 when none (and for both rows when count <= 0).
void PixelToBin(int top, int count, double y1, double y2, int& bin1, int& bin2);

// Builds the layer's grid over bars a..b: top row, bin count, every bin 0.
void BuildGrid(CostLayer& layer, const SpreadInput& input, int a, int b);

// Adds one bar's weighted volume to the layer's bins.
void SpreadBar(CostLayer& layer, const SpreadInput& input, const common::KlineBar& bar);

// Layer 0 at cursor bar c (clamped to the last bar); invalid when the scale is unknown, there
// are no bars or the weighted total is 0.
void ComputeCumulativeLayer(CostLayer& layer, const SpreadInput& input, int cursor);
// The chips as they stood N bars before the cursor bar: bars 0..c-N; invalid when c < N.
void ComputeDaysAgoLayer(CostLayer& layer, const SpreadInput& input, int cursor, int days);
// The chips of the last N bars: bars max(c-N, 0)+1..c; invalid when c + 1 < N.
void ComputeRecentDaysLayer(CostLayer& layer, const SpreadInput& input, int cursor, int days);

// Index of the first bar with the time, else the last bar; -1 without bars.
int FindBarIndex(const std::vector<common::KlineBar>& bars, uint64_t time);

// The diagram's layers and their style.
class CCostConfigArray {
public:
    int GetSize() const { return int(m_layers.size()); }
    CostLayer& operator[](int i) { return *m_layers[size_t(i)]; }
    const CostLayer& operator[](int i) const { return *m_layers[size_t(i)]; }
    // Deletes surplus layers or appends empty ones, then empties every layer.
    void ResizeLayers(int count);

    CostStyle style;

private:
    std::vector<std::unique_ptr<CostLayer>> m_layers;
};

// The chart colours the layers take (entries 154, 155, 158 and 159 of the chart's table).
struct LayerColours {
    CostStyle above;      // 154: style block
    COLORREF below = 0;   // 155: layer 0
    COLORREF daysAgo = 0; // 158: base of the days-ago layers
    COLORREF recent = 0;  // 159: base of the recent-days layers
};

// Colour of day layer j (0-based) of a mode whose list holds `count` day counts.
COLORREF GetLayerColor(int mode, COLORREF base, int j, int count, COLORREF layerZeroColour);

// Sizes and colours the layers for the display mode (0 distribution, 1 days-ago, 2 recent).
void ApplyModeLayers(CCostConfigArray& layers, int mode, const std::vector<int>& daysAgo,
                     const std::vector<int>& recentDays, const LayerColours& colours);

// Layer 0, then in mode 1 every further layer as a days-ago layer and in mode 2 as a
// recent-days layer with the layer's day count.
void RecalculateLayers(CCostConfigArray& layers, int mode, const SpreadInput& input, int cursor);

} // namespace candleview::cost

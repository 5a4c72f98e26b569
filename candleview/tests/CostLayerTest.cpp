// The cost layers: price grid, even and triangular spreading, layer 0 and the day layers,
// their sizing and colours, and the settings' day lists and request texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "CostLayer.h"
#include "CostSettings.h"
#include "StoredCostData.h"

using namespace candleview::cost;

namespace {

// Makes a bar from the values that spreading uses. The close equals the low and the open is left
// at its default, so tests here must not rely on either.
common::KlineBar Bar(double high, double low, int64_t volume, uint64_t time = 0)
{
    common::KlineBar bar;
    bar.time = time;
    bar.high = high;
    bar.low = low;
    bar.close = low;
    bar.volume = volume;
    return bar;
}

// Row of a price = 100 - price: one pixel per price unit.
SpreadInput Input(const std::vector<common::KlineBar>& bars, int kind = 0, double coefficient = 1.0)
{
    SpreadInput input;
    // Row 100 is price 0 and each row is one price unit, so price 10 lies on row 90. The expected
    // rows in these tests follow from that.
    input.scale = PriceScale{100, 0.f, 100.f, 1.f};
    // Keeps a pointer, not a copy: the vector must outlive the SpreadInput, which is why the tests
    // hold their bars in named variables.
    input.bars = &bars;
    input.kind = kind;
    input.coefficient = coefficient;
    return input;
}

// Adds up the bins, so a test can tell how much weight a layer holds without looking at where it
// lies.
double Total(const CostLayer& layer)
{
    return std::accumulate(layer.begin(), layer.end(), 0.0);
}

} // namespace

// The span counts both end rows. High 10 and low 4 give rows 90..96, seven rows and four bins;
// high 10.9 and low 3.7 are cut to 10 and 3, eight rows and again four bins.
TEST(CostLayerTest, GridHasHalfTheSpanRoundedUp)
{
    struct Case {
        double high, low;
        int top;
        size_t bins;
    } cases[] = {
        {10, 4, 90, 4},     // span 7
        {10, 3, 90, 4},     // span 8
        {10, 10, 90, 1},    // span 1
        {10.9, 3.7, 90, 4}, // prices truncated to whole numbers first
    };
    for (const Case& c : cases) {
        const std::vector<common::KlineBar> bars{Bar(c.high, c.low, 1)};
        CostLayer layer;
        BuildGrid(layer, Input(bars), 0, 0);
        EXPECT_EQ(layer.topRow, c.top) << c.high << ".." << c.low;
        EXPECT_EQ(layer.size(), c.bins) << c.high << ".." << c.low;
    }
    // The empty markers never widen the range.
    const std::vector<common::KlineBar> marked{Bar(10, 4, 1), Bar(kEmptyHigh, kEmptyLow, 1)};
    double highest = 0, lowest = 0;
    // The second bar holds the empty markers, so 10 and 4 must come from the first bar alone.
    GetBarPriceRange(marked, 0, 1, highest, lowest);
    EXPECT_EQ(highest, 10);
    EXPECT_EQ(lowest, 4);
}

TEST(CostLayerTest, PixelToBinTakesTheFirstBinReachingTheRow)
{
    int a = 0, b = 0;
    // Each bin stands for two rows, so four bins from row 90 lie at 90, 92, 94 and 96. Row 90 is
    // reached by bin 0 and row 96 by bin 3.
    PixelToBin(90, 4, 90, 96, a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
    PixelToBin(90, 4, 91, 200, a, b); // 91 -> bin 1; beyond the grid -> the last bin
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    PixelToBin(90, 4, 50, 89.5, a, b); // above the top -> bin 0
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // With no bins there is no index to give, and both results are -1. A caller has to check for
    // this before indexing.
    PixelToBin(90, 0, 90, 90, a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

TEST(CostLayerTest, SpreadingPutsTheWeightWhereTheBarCovers)
{
    // One bin: even and triangular both put the whole weight there.
    for (int kind : {0, 1}) {
        // High equals low, so the triangle has no width. This case shows that it is not divided by
        // zero: the 700 stays whole for both kinds.
        const std::vector<common::KlineBar> bars{Bar(10, 10, 700)};
        CostLayer layer;
        ComputeCumulativeLayer(layer, Input(bars, kind), 0);
        ASSERT_EQ(layer.size(), 1u);
        EXPECT_EQ(layer[0], 700) << kind;
    }
    // Two bins, triangular: 2C in bin h, nothing in bin h + 1.
    {
        const std::vector<common::KlineBar> bars{Bar(10, 8, 300)};
        CostLayer layer;
        ComputeCumulativeLayer(layer, Input(bars, 1), 0);
        ASSERT_EQ(layer.size(), 2u);
        EXPECT_EQ(layer[0], 600);
        EXPECT_EQ(layer[1], 0);
    }
    // Even spreading truncates the share; the coefficient weights it.
    {
        const std::vector<common::KlineBar> bars{Bar(10, 5, 100)}; // rows 90..95: 3 bins
        CostLayer layer;
        // The weight is 100 * 0.5 = 50 and the share 50 / 3 = 16.67, cut to 16. The three bins
        // hold 48, so a total can fall short of the weight.
        ComputeCumulativeLayer(layer, Input(bars, 0, 0.5), 0);
        ASSERT_EQ(layer.size(), 3u);
        EXPECT_EQ(layer[0], 16);
        EXPECT_EQ(layer[2], 16);
    }
    // A wide triangle rises to its middle bin and falls after it.
    {
        const std::vector<common::KlineBar> bars{Bar(20, 4, 1000)}; // rows 80..96: 9 bins
        CostLayer layer;
        ComputeCumulativeLayer(layer, Input(bars, 1), 0);
        ASSERT_EQ(layer.size(), 9u);
        // h 0, l 8, m 4: rising t*2000/32, falling (8-k)*2000/32.
        const double expected[9] = {0, 62, 125, 187, 250, 187, 125, 62, 0};
        // The step is 62.5 and each bin is cut to a whole number: 62.5 becomes 62 and 187.5
        // becomes 187. The bins add up to 998 of the 1000.
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(layer[size_t(k)], expected[k]) << k;
    }
    // Another kind adds nothing.
    {
        const std::vector<common::KlineBar> bars{Bar(10, 10, 700)};
        CostLayer layer;
        // The grid is still built from the bar, but with kind 7 its bins stay at zero.
        ComputeCumulativeLayer(layer, Input(bars, 7), 0);
        EXPECT_EQ(Total(layer), 0);
    }
}

TEST(CostLayerTest, HugeAndBadVolumesNeverOverflow)
{
    const int64_t most = std::numeric_limits<int64_t>::max();
    // The largest 64-bit volume, on a wide and on a narrow bar, times coefficient 10 would not fit
    // in 64 bits. The negative volume between them must not pull a bin below zero.
    const std::vector<common::KlineBar> bars{Bar(30, 4, most), Bar(30, 4, -5), Bar(12, 11, most)};
    for (int kind : {0, 1}) {
        CostLayer layer;
        ComputeCumulativeLayer(layer, Input(bars, kind, 10.0), 2);
        ASSERT_TRUE(layer.valid);
        for (double bin : layer) {
            EXPECT_TRUE(std::isfinite(bin));
            EXPECT_GE(bin, 0);
        }
        EXPECT_GT(Total(layer), 0);
    }
    // A NaN coefficient weighs nothing: layer 0 stays invalid.
    CostLayer layer;
    // Comparisons with NaN are false, so a bad coefficient could slip past a plain range test. The
    // layer must end up invalid rather than hold NaN bins.
    ComputeCumulativeLayer(layer, Input(bars, 0, std::nan("")), 2);
    EXPECT_FALSE(layer.valid);
}

TEST(CostLayerTest, NoScaleOrNoBarsLeavesEveryLayerInvalid)
{
    const std::vector<common::KlineBar> none;
    const std::vector<common::KlineBar> bars{Bar(10, 8, 5)};
    SpreadInput noScale = Input(bars);
    // A bottom of -1 means that no price scale has been set; the bars themselves are fine in this
    // case.
    noScale.scale.bottom = -1;
    for (const SpreadInput& input : {Input(none), noScale}) {
        CostLayer zero, ago, recent;
        // Set to valid beforehand, so the test fails if a function returns early and leaves the
        // old flag standing.
        zero.valid = ago.valid = recent.valid = 1;
        ComputeCumulativeLayer(zero, input, 0);
        ComputeDaysAgoLayer(ago, input, 0, 0);
        ComputeRecentDaysLayer(recent, input, 0, 1);
        EXPECT_FALSE(zero.valid);
        EXPECT_FALSE(ago.valid);
        EXPECT_FALSE(recent.valid);
    }
    // All volumes 0: layer 0 has its grid of zeros and stays invalid; day layers are valid.
    const std::vector<common::KlineBar> quiet{Bar(10, 4, 0), Bar(12, 5, 0), Bar(11, 5, 0)};
    // The highest price 12 is row 88 and the lowest 4 is row 96: nine rows, five bins. Layer 0 is
    // valid only with some weight in it, while a day layer is valid once it has enough bars.
    CostLayer zero, ago, recent;
    ComputeCumulativeLayer(zero, Input(quiet), 2);
    EXPECT_FALSE(zero.valid);
    EXPECT_EQ(zero.size(), 5u); // rows 88..96
    EXPECT_EQ(Total(zero), 0);
    ComputeDaysAgoLayer(ago, Input(quiet), 2, 1);
    ComputeRecentDaysLayer(recent, Input(quiet), 2, 2);
    EXPECT_TRUE(ago.valid);
    EXPECT_TRUE(recent.valid);
}

TEST(CostLayerTest, DayLayersTakeTheirBarsOfTheCursorBar)
{
    // Bar i weighs 2^i and covers one bin, so a layer's total names the bars it took.
    std::vector<common::KlineBar> bars;
    // Each bar has a price of its own and a power of two as volume. No two sets of bars share a
    // sum: a total of 56 can only be 8 + 16 + 32, bars 3, 4 and 5.
    for (int i = 0; i < 8; ++i)
        bars.push_back(Bar(10 + 2 * i, 10 + 2 * i, int64_t(1) << i));
    struct Case {
        bool recent;
        int days;
        int valid;
        double total;
    } cases[] = {
        {false, 5, 1, 1},                  // bar 0 only
        {false, 4, 1, 1 + 2},              // bars 0, 1
        {false, 6, 0, 0},                  // not enough bars
        {true, 3, 1, 8 + 16 + 32},         // bars 3, 4, 5
        {true, 6, 1, 2 + 4 + 8 + 16 + 32}, // bars 1..5
        {true, 8, 0, 0},
    };
    // The cursor is bar 5. N days ago takes bars 0 to 5 - N, so 6 leaves none. N recent days takes
    // the last N bars, but for N = 6 it starts at bar 1, and 8 is more than the bars up to the
    // cursor.
    for (const Case& c : cases) {
        CostLayer layer;
        if (c.recent)
            ComputeRecentDaysLayer(layer, Input(bars), 5, c.days);
        else
            ComputeDaysAgoLayer(layer, Input(bars), 5, c.days);
        EXPECT_EQ(layer.valid, c.valid) << c.recent << " " << c.days;
        if (c.valid) {
            EXPECT_EQ(Total(layer), c.total) << c.recent << " " << c.days;
        }
    }
    // Layer 0 takes bars 0..5; a cursor beyond the last bar is the last bar.
    CostLayer zero;
    ComputeCumulativeLayer(zero, Input(bars), 5);
    EXPECT_EQ(Total(zero), 63);
    // Index 99 is brought back to the last bar, 7, so all eight bars count: 2^8 - 1 = 255.
    ComputeCumulativeLayer(zero, Input(bars), 99);
    EXPECT_EQ(Total(zero), 255);
}

TEST(CostLayerTest, ModeSizesAndColoursTheLayers)
{
    LayerColours colours;
    colours.above = CostStyle{RGB(255, 255, 255), 0, 1};
    colours.below = RGB(255, 255, 0);
    colours.daysAgo = RGB(255, 128, 0);
    colours.recent = RGB(0, 0, 255);
    const std::vector<int> ago{10, 20, 30}, recent{5, 15};
    CCostConfigArray layers;
    // The mode picks which list sizes the array. Mode 1 uses the days-ago list and ignores recent,
    // so three counts give layer 0 plus three.
    ApplyModeLayers(layers, 1, ago, recent, colours);
    ASSERT_EQ(layers.GetSize(), 4);
    EXPECT_EQ(layers[0].colour, RGB(255, 255, 0));
    EXPECT_EQ(layers[0].dayCount, 0);
    EXPECT_EQ(layers[1].dayCount, 10);
    EXPECT_EQ(layers[3].dayCount, 30);
    EXPECT_EQ(layers[1].colour, RGB(255, 0, 0)); // green 28*0, blue of the base
    EXPECT_EQ(layers[2].colour, RGB(255, 28, 0));
    EXPECT_EQ(layers[3].colour, RGB(255, 255, 0)); // the last layer: red | 0xFF00
    // The same array is used again on purpose: going from four layers to three must leave no old
    // layer or colour behind.
    ApplyModeLayers(layers, 2, ago, recent, colours);
    ASSERT_EQ(layers.GetSize(), 3);
    // In mode 2 the first day layer already has green 28 and blue 255 - 28 = 227, where mode 1
    // starts with green 0. The last layer is again the base red with full green.
    EXPECT_EQ(layers[1].colour, RGB(0, 28, 227));
    EXPECT_EQ(layers[2].colour, RGB(0, 255, 0));
    ApplyModeLayers(layers, 0, ago, recent, colours);
    ASSERT_EQ(layers.GetSize(), 1);
    // Sizing prepares the layers but computes no bins; those come with RecalculateLayers.
    EXPECT_EQ(layers[0].size(), 0u);
    EXPECT_EQ(layers.style.colour, RGB(255, 255, 255));
    // Index -1 stands for layer 0, which takes the colour passed as the last argument instead of a
    // computed one.
    EXPECT_EQ(GetLayerColor(1, RGB(1, 2, 3), -1, 3, 77u), 77u);
    // Index 10 gives green 28 * 11 = 308 and blue 255 - 308 = -53. Cut to eight bits they are 0x34
    // and 0xCB, so they cannot spill into the neighbouring colour bytes.
    EXPECT_EQ(GetLayerColor(2, RGB(1, 2, 3), 10, 12, 0),
              RGB(1, 0x34, 0xCB)); // low 8 bits of 308 and -53
}

TEST(CostLayerTest, RecalculationFindsTheCursorBar)
{
    std::vector<common::KlineBar> bars{Bar(10, 10, 1, 100), Bar(12, 12, 2, 200),
                                       Bar(14, 14, 4, 300)};
    // An exact time gives its bar. A time that is not found gives the last bar, and an empty list
    // gives -1.
    EXPECT_EQ(FindBarIndex(bars, 200), 1);
    EXPECT_EQ(FindBarIndex(bars, 999), 2);
    EXPECT_EQ(FindBarIndex({}, 200), -1);
    CCostConfigArray layers;
    ApplyModeLayers(layers, 2, {}, {1, 2}, LayerColours{});
    // The cursor is bar 1. Layer 0 adds bars 0 and 1, 1 + 2 = 3. The layers for 1 and 2 recent
    // days both come down to bar 1 alone, whose volume is 2.
    RecalculateLayers(layers, 2, Input(bars), FindBarIndex(bars, 200));
    EXPECT_EQ(Total(layers[0]), 3);
    EXPECT_EQ(Total(layers[1]), 2);
    EXPECT_EQ(Total(layers[2]), 2); // bars max(c - N, 0) + 1 .. c: bar 0 is never a recent bar
}

// ---- settings ----

TEST(CostSettingsTest, DayListsStayAscendingWithoutDuplicates)
{
    std::vector<int> list{10, 20, 30};
    // Returns the index where the count was put, or -1 if it was there already and the list is
    // unchanged. New counts can go to either end: 40 lands at index 4 and 1 at index 0.
    EXPECT_EQ(InsertSortedUnique(list, 25), 2);
    EXPECT_EQ(list, (std::vector<int>{10, 20, 25, 30}));
    EXPECT_EQ(InsertSortedUnique(list, 20), -1);
    EXPECT_EQ(InsertSortedUnique(list, 40), 4);
    EXPECT_EQ(InsertSortedUnique(list, 1), 0);
    std::vector<int> merged;
    // The source may be unordered and hold repeats; both are put right while merging.
    MergeDayLists(merged, {30, 10, 30, 20});
    EXPECT_EQ(merged, (std::vector<int>{10, 20, 30}));
    // The bounds 0.1 and 10 themselves are inside the range, as in the dialog.
    for (double ok : {0.1, 1.0, 10.0})
        EXPECT_TRUE(CoefficientInRange(ok)) << ok;
    for (double bad : {0.09, 10.01, -1.0})
        EXPECT_FALSE(CoefficientInRange(bad)) << bad;
}

TEST(CostSettingsTest, SectionRoundTripAndShortParameterLists)
{
    StoredCostData section;
    // Stored out of order, to show that loading sorts the list.
    section.ago = {30, 10};
    section.recent = {5};
    section.params = {"1", "2.5"}; // fewer than three: the defaults stay
    CostSettings settings;
    // Loading succeeds although the parameter list is short. The "1" and "2.5" in it are not taken
    // one by one: kind stays 0 and the coefficient 1.0.
    ASSERT_TRUE(LoadCostSettings(&section, settings));
    EXPECT_EQ(settings.kind, 0);
    EXPECT_EQ(settings.coefficient, 1.0);
    EXPECT_EQ(settings.daysAgo, (std::vector<int>{10, 30}));
    EXPECT_EQ(settings.recentDays, (std::vector<int>{5}));
    settings.kind = 1;
    settings.coefficient = 2.25;
    settings.threshold = 12;
    ASSERT_TRUE(SaveCostSettings(&section, settings));
    // Numbers are written with one decimal, and 2.25 becomes "2.2". Finer digits do not survive
    // saving, so the reloaded coefficient is 2.2 and not 2.25.
    EXPECT_EQ(section.params, (std::vector<std::string>{"1", "2.2", "12.0"}));
    CostSettings again;
    LoadCostSettings(&section, again);
    EXPECT_EQ(again.kind, 1);
    EXPECT_DOUBLE_EQ(again.coefficient, 2.2);
    // A null section is refused with false instead of being read.
    EXPECT_FALSE(LoadCostSettings(nullptr, again));
}

TEST(CostSettingsTest, RequestTextsOfABar)
{
    // Pairs of chart period code and server code. The server codes do not follow the order of the
    // chart codes, so they cannot be computed from them; 208 and 0 both give 255.
    const std::pair<int, int> periods[] = {{16, 5},  {48, 1},  {64, 2},    {80, 3},
                                           {96, 4},  {128, 6}, {144, 7},   {176, 9},
                                           {192, 0}, {224, 8}, {208, 255}, {0, 255}};
    for (auto [chart, server] : periods)
        EXPECT_EQ(ServerPeriodCode(chart), server) << chart;
    EXPECT_EQ(AdjustLetter(0), "b");
    EXPECT_EQ(AdjustLetter(1), "q");
    EXPECT_EQ(AdjustLetter(2), "h");
    // A value outside 0..2 gives an empty text.
    EXPECT_EQ(AdjustLetter(3), "");
    // Seventeen digits: 2026-12-17, 14:30:00 and three for milliseconds. The value is far beyond
    // 32 bits and needs the 64-bit type.
    const uint64_t time = 20261217143000000ULL;
    EXPECT_EQ(BarDateText(time), "2026-12-17");
    // The same time gives "1430" for period 48 and "-1" for 128 and 16, so whether a time is sent
    // depends on the period and not on the bar.
    EXPECT_EQ(BarTimeText(time, 48), "1430");
    EXPECT_EQ(BarTimeText(time, 128), "-1"); // a week
    EXPECT_EQ(BarTimeText(time, 16), "-1");
    EXPECT_TRUE(PeriodHidesTime(208));
    EXPECT_FALSE(PeriodHidesTime(48));
}

TEST(CostLayerTest, DaysAgoRecalculationEqualsEachLayerOnItsOwn)
{
    // Bars whose highs and lows reach new extremes near the end, so the layers' grids differ,
    // spread both ways; the shared passes must give each layer exactly its own spreading.
    std::vector<common::KlineBar> bars;
    // A fixed seed and unsigned 32-bit arithmetic, which wraps in a defined way, give a repeatable
    // series without a random library.
    uint32_t seed = 12345;
    // The comma first moves the seed on, then returns a number in 0..999 taken from above the low
    // eight bits.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
    double price = 50;
    for (int i = 0; i < 300; ++i) {
        // Each step lies between -5.00 and +4.99. From bar 281 on 3.0 is added, which pushes the
        // price towards new highs near the end.
        price += (double(next()) - 500) / 100.0 + (i > 280 ? 3.0 : 0.0);
        // C++ leaves the order of these argument calls open, so another compiler may build other
        // bars. The test still holds, since both ways of computing get the same bars.
        bars.push_back(
            Bar(price + double(next() % 7), price - double(next() % 5), int64_t(next()) * 1000));
    }
    // Chosen around the cursors 299, 250 and 3. At 299, the count 299 leaves bar 0 alone; 400
    // never has enough bars; at cursor 3 only the count 1 is valid.
    const std::vector<int> days{1, 5, 10, 20, 30, 299, 400};
    for (int kind : {0, 1})
        for (int cursor : {299, 250, 3}) {
            SpreadInput input = Input(bars, kind, 0.7);
            // Half a price unit per row, so there are two rows to a unit and the grids are finer
            // than in the other tests.
            input.scale = PriceScale{600, 0.f, 200.f, 0.5f};
            CCostConfigArray layers;
            ApplyModeLayers(layers, 1, days, {}, LayerColours{});
            RecalculateLayers(layers, 1, input, cursor);
            CostLayer alone;
            ComputeCumulativeLayer(alone, input, cursor);
            // The cast compares the bins as plain vectors, exactly and without a tolerance. The
            // shared passes may save work but must not change a single bin.
            EXPECT_EQ(static_cast<std::vector<double>&>(layers[0]),
                      static_cast<std::vector<double>&>(alone));
            EXPECT_EQ(layers[0].topRow, alone.topRow);
            for (int i = 1; i < layers.GetSize(); ++i) {
                CostLayer own;
                // Layer 0 is the cumulative one, so layer i belongs to days[i - 1].
                ComputeDaysAgoLayer(own, input, cursor, days[size_t(i - 1)]);
                // Validity has to agree before anything else. For a layer that is invalid both
                // ways, the bins and the top row are not compared.
                ASSERT_EQ(layers[i].valid, own.valid) << kind << " " << cursor << " " << i;
                if (own.valid) {
                    EXPECT_EQ(layers[i].topRow, own.topRow);
                    EXPECT_EQ(static_cast<std::vector<double>&>(layers[i]),
                              static_cast<std::vector<double>&>(own))
                        << kind << " " << cursor << " " << i;
                }
            }
        }
}

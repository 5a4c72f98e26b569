// The time-sharing price and volume panes with a test owner: the symmetric price scale, the
// point geometry of one and several days with the call-auction strip, the grid divisions and
// the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PaneTestOwner.h"
#include "TStockTrend.h"
#include "platform/headless.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// An owner holding minute points, averages and call-auction points of its own.
class TrendOwner : public PaneOwner {
public:
    // Hands out a pointer into the vector itself, so it goes stale once the vector grows; the
    // tests fill the owner before they draw. A null pointer asks for the count alone.
    int GetTrendPoints(const TrendPoint** p) override
    {
        if (p)
            *p = points.data();
        return int(points.size());
    }
    int GetTrendVolumes(const uint64_t** v) override
    {
        if (v)
            *v = volumes.data();
        return int(volumes.size());
    }
    int GetTrendValues(const int** v) override
    {
        if (v)
            *v = averages.data();
        return int(averages.size());
    }
    int GetPreClosePrice() override { return reference; }
    int GetDayCount() override { return days; }
    int GetSecondSetCount(const void** p) override
    {
        if (p)
            *p = auction.data();
        return int(auction.size());
    }
    int GetAuctionVolumes(const uint64_t** v) override
    {
        if (v)
            *v = auctionVolumes.data();
        return int(auctionVolumes.size());
    }
    int GetCursorPointIndex() override { return cursor; }
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number.
    int IsPointShown(int index) override { return index >= 0 && size_t(index) < points.size(); }
    int IsPointPastData(int index) override { return index >= int(points.size()) ? 1 : 0; }
    void SetCursorVolumeMark(int y, int zeroY) override
    {
        markY = y;
        markZero = zeroY;
    }

    // A day of n points around the reference, a gentle wave.
    void Day(int n, double low, double high)
    {
        for (int i = 0; i < n; ++i) {
            // Runs from 0 to 1 over the day. The max keeps a one-point day from dividing zero by
            // zero, which would give a NaN price.
            const double t = double(i) / std::max(1, n - 1);
            TrendPoint p;
            // The sine is moved into 0 to 1, so prices stay between low and high. The points
            // already held shift the phase, so a second day does not repeat the first one's curve.
            p.price = std::round(low + (high - low) * (0.5 + 0.5 * std::sin(t * 9.0 + points.size() * 0.01)));
            p.index = i;
            points.push_back(p);
            // Varied but repeatable volumes between 2000 and 6999, since the golden pictures need
            // the same bars on every run. Minute 1 gives 2000 + 7919 % 5000 = 4919.
            volumes.push_back(uint64_t(2000 + (i * 7919) % 5000));
            averages.push_back(int(std::round((low + high) / 2 + (high - low) * 0.1 * std::sin(t * 3.0))));
        }
        // The range covers everything appended so far, the end being one past the last point.
        m_nStartPos = 0;
        m_nEndPos = int(points.size());
    }

    std::vector<TrendPoint> points;
    std::vector<uint64_t> volumes;
    std::vector<int> averages;
    std::vector<TrendPricePoint> auction;
    std::vector<uint64_t> auctionVolumes;
    // Prices are held in thousandths: 10000 is 10.00 with the price scale 1000 set by the fixture.
    int reference = 10000;
    int days = 1;
    int cursor = -1;
    // They start at -1 so that a test can tell a reported mark from one that never came.
    int markY = -1, markZero = -1;
};

class TrendPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitColours();
        owner.code.codeId.code = "600000";
        owner.code.priceScale = 1000;
        owner.code.priceDecimals = 2;
        owner.code.shortName = "TEST";
        owner.techType = 1; // a time-sharing chart
    }
    // googletest builds a new fixture for each test, so no points carry over. As a member the
    // owner also outlives the panes, which are locals of the test bodies.
    TrendOwner owner;
};

} // namespace

// The expected range reaches equally far above and below 10000, by the distance of the farthest
// price but at least by 70, the 7 ticks. In the second case 9500 is 500 away and 10300 only 300,
// so the range is 9500 to 10500. Kind 2 has a floor of 1 %: 9960 and 10040 are 40 away, and the
// range still reaches 100 to each side.
TEST(TrendPriceRange, SymmetricAroundTheReference)
{
    struct Case {
        const char* what;
        int kind;
        std::vector<double> prices;
        double maximum, minimum;
    } cases[] = {
        {"within 7 ticks", 0, {9980, 10030}, 10070, 9930},
        {"wider: the larger distance", 0, {9500, 10300}, 10500, 9500},
        {"one side only", 0, {10200}, 10200, 9800},
        {"no prices: 7 ticks", 0, {}, 10070, 9930},
        {"zero and negative prices are skipped", 0, {0, -5, 10010}, 10070, 9930},
        {"an index within 0.5 %: +-1 %", 2, {9960, 10040}, 10100, 9900},
        {"an index beyond 1 %", 2, {9700, 10100}, 10300, 9700},
    };
    for (const Case& c : cases) {
        TrendRangeInput in;
        in.reference = 10000;
        in.kind = c.kind;
        in.prices = c.prices;
        TrendFraction fraction;
        double maximum = 0, minimum = 0, reference = 0;
        CalcTrendPriceRange(in, fraction, maximum, minimum, reference);
        EXPECT_NEAR(maximum, c.maximum, 1e-6) << c.what;
        EXPECT_NEAR(minimum, c.minimum, 1e-6) << c.what;
        EXPECT_EQ(reference, 10000) << c.what;
        EXPECT_NEAR(fraction.last, (c.maximum - 10000) / 10000, 1e-6) << c.what;
    }
}

// The parts share one input and fraction, so their order matters. Preset bounds are made symmetric
// too: 10500 is 500 away and 9900 only 100, so the lower end becomes 9500 and the stored fraction
// 500 / 10000 = 0.05.
TEST(TrendPriceRange, PresetRangeAndFractionLock)
{
    TrendRangeInput in;
    in.reference = 10000;
    in.presetHigh = 10500;
    in.presetLow = 9900;
    in.prices = {10000};
    TrendFraction fraction;
    double maximum = 0, minimum = 0, reference = 0;
    CalcTrendPriceRange(in, fraction, maximum, minimum, reference);
    EXPECT_EQ(maximum, 10500);
    EXPECT_EQ(minimum, 9500);
    EXPECT_FLOAT_EQ(fraction.stored, 0.05f);
    // Locked, the stored fraction holds whatever the prices say.
    fraction.locked = true;
    fraction.stored = 0.02f;
    // With the presets cleared the price alone asks for 400 / 10000 = 0.04. The lock keeps the
    // range at 0.02, which is 200 to each side, and the 0.04 shows up in last.
    in.presetHigh = in.presetLow = 0;
    in.prices = {10400};
    CalcTrendPriceRange(in, fraction, maximum, minimum, reference);
    EXPECT_NEAR(maximum, 10200, 1e-3);
    EXPECT_NEAR(minimum, 9800, 1e-3);
    EXPECT_FLOAT_EQ(fraction.last, 0.04f);
    // The owner's fraction: this calculation uses the stored one and then takes the owner's.
    fraction = TrendFraction{};
    // The input still holds the price 10400, so a top of 10300 shows that neither the price's 0.04
    // nor the owner's 0.06 was used yet.
    fraction.ownerFraction = true;
    fraction.stored = 0.03f;
    fraction.ownerValue = 0.06f;
    CalcTrendPriceRange(in, fraction, maximum, minimum, reference);
    EXPECT_NEAR(maximum, 10300, 1e-3);
    EXPECT_FLOAT_EQ(fraction.stored, 0.06f);
}

// 241 points have 240 steps between them, so 480 pixels give steps of 2. The vector holds one slot
// more than asked for. With two days, one of the 481 steps is the gap of 3 pixels, and the other
// 480 share 477 pixels.
TEST(TrendPointLayout, OneDayHasNoGapSeveralDaysHaveOneAtEachBoundary)
{
    std::vector<SlotEntry> slots, auction;
    TrendPointLayout one;
    one.left = 50;
    one.innerWidth = 480;
    one.slotCount = 241;
    const float w = LayoutTrendPoints(one, slots, auction);
    EXPECT_FLOAT_EQ(w, 2.0f);
    ASSERT_EQ(slots.size(), 242u);
    for (int p = 1; p < 241; ++p)
        EXPECT_FLOAT_EQ(slots[size_t(p)].x - slots[size_t(p) - 1].x, w) << p;
    EXPECT_TRUE(auction.empty());
    EXPECT_FLOAT_EQ(slots[240].x, 530.0f); // the last point at the inner right edge

    TrendPointLayout two = one;
    two.slotCount = 482;
    two.days = 2;
    const float w2 = LayoutTrendPoints(two, slots, auction);
    EXPECT_FLOAT_EQ(w2, (480.0f - 3) / 480);
    // 482 slots over two days make 241 a day, so slot 241 is the second day's first point and the
    // wide step lies right before it.
    for (int p = 1; p < 482; ++p)
        EXPECT_NEAR(slots[size_t(p)].x - slots[size_t(p) - 1].x, p == 241 ? 3.0f : w2, 1e-3) << p;
    EXPECT_EQ(slots[481].index, 481);

    // The call-auction strip lies before the day's first point.
    TrendPointLayout auctioned = one;
    // Ten extra steps share the width with the 240 minute steps: 480 / 250 = 1.92 pixels each. The
    // strip has 11 entries, the last one lying on the first minute at 50 + 19.2 = 69.2.
    auctioned.extra = 10;
    const float w3 = LayoutTrendPoints(auctioned, slots, auction);
    EXPECT_FLOAT_EQ(w3, 2.0f * 240 / 250);
    ASSERT_EQ(auction.size(), 11u);
    EXPECT_FLOAT_EQ(auction[0].x, 50.0f);
    EXPECT_FLOAT_EQ(slots[0].x, 50.0f + 10 * w3);
    EXPECT_NEAR(auction[10].x, slots[0].x, 1e-3);

    // Several days: the strip comes before the last day.
    TrendPointLayout multi = two;
    multi.extra = 4;
    const float w4 = LayoutTrendPoints(multi, slots, auction);
    ASSERT_EQ(auction.size(), 5u);
    EXPECT_NEAR(auction[0].x, slots[240].x + 3, 1e-3);
    EXPECT_NEAR(slots[241].x, auction[0].x + 4 * w4, 1e-3);

    TrendPointLayout none = one;
    // The vector still holds the previous layout here, so the empty result proves that a layout
    // without width clears old positions.
    none.innerWidth = 0;
    EXPECT_EQ(LayoutTrendPoints(none, slots, auction), 0.0f);
    EXPECT_TRUE(slots.empty());
}

TEST_F(TrendPaneTest, GridDivisionsAndSlots)
{
    CDrawTStockTrend price(&owner, nullptr, 2);
    CDrawTStockTrendVolume volume(&owner, nullptr, 2);
    EXPECT_EQ(price.GetSlotCount(), 241);
    EXPECT_EQ(price.GetMaxBars(), 241);
    EXPECT_EQ(price.SetRect(RECT{}), 0);
    EXPECT_EQ(price.SetRect(RECT{0, 0, 400, 100}), 1);
    EXPECT_EQ(volume.SetRect(RECT{0, 0, 400, 100}), 1);
    EXPECT_EQ(price.Scale()->multiDayDivisions, 8); // 241 / 30
    EXPECT_EQ(price.IsMainPane(), 1);
    EXPECT_EQ(volume.IsMainPane(), 0);
    EXPECT_EQ(volume.GetPaneKind(), 2);
    EXPECT_EQ(int(price.Slots().size()), 242);
    // A negative second argument asks for a minute slot. Index 242 is one past the 242 slots and
    // gives -1.
    EXPECT_EQ(price.GetBarX(0, -1), int(price.Slots()[0].x));
    EXPECT_EQ(price.GetBarX(242, -1), -1);
    // Owner-set slot count for two days lays out again.
    owner.days = 2;
    // The owner already has the new day count at this point. No second SetRect is needed: the
    // slots grow from 242 to 483, again one more than the count.
    price.SetSlotCount(482);
    EXPECT_EQ(int(price.Slots().size()), 483);
    std::vector<TitleItem*> items;
    EXPECT_EQ(volume.GetTitleItems(items, 0), 0);
}

// Without volumes both ends are 0. The call-auction volumes count as well: 120 beats the largest
// minute volume of 90.
TEST_F(TrendPaneTest, VolumeRangeIsZeroToTheLargestVolume)
{
    CDrawTStockTrendVolume volume(&owner, nullptr, 2);
    formula::MxDrawData maxCell, minCell, refCell;
    volume.CalcValueRange(&maxCell, &minCell, &refCell);
    EXPECT_EQ(maxCell.value, 0);
    EXPECT_EQ(minCell.value, 0);
    owner.volumes = {5, 90, 7};
    owner.auctionVolumes = {120};
    volume.CalcValueRange(&maxCell, &minCell, &refCell);
    EXPECT_EQ(maxCell.value, 120);
}

// The prices lie at most 60 from the reference, less than the 7-tick floor of 70, so the scale
// runs from 9930 to 10070. The auction prices, 9990 to 10008, do not widen it.
TEST_F(TrendPaneTest, PriceAndVolumePanesOfADayWithTheCallAuction)
{
    owner.callAuctionOn = 1;
    owner.Day(150, 9950, 10060);
    for (int i = 0; i < 10; ++i) {
        owner.auction.push_back(TrendPricePoint{double(9990 + i * 2), 0});
        owner.auctionVolumes.push_back(uint64_t(800 + i * 300));
    }
    owner.cursor = 20;
    CDrawTStockTrend price(&owner, nullptr, 2);
    CDrawTStockTrendVolume volume(&owner, nullptr, 2);
    owner.pane = &price;
    price.SetRect(RECT{0, 0, 480, 220});
    volume.SetRect(RECT{0, 220, 480, 320});
    ASSERT_EQ(price.AuctionSlots().size(), 11u);
    formula::MxDrawData maxCell, minCell, refCell;
    price.CalcValueRange(&maxCell, &minCell, &refCell);
    EXPECT_EQ(maxCell.value, 10070);
    EXPECT_EQ(minCell.value, 9930);
    HBITMAP picture = paintCase(480, 320, [&](HDC dc) {
        EXPECT_EQ(price.Draw(dc), 0);
        EXPECT_EQ(volume.Draw(dc), 0);
        // The auction strip's price line is drawn left of the first minute (light grey,
        // smoothed), and so is the minute line.
        auto lineIn = [&](int x) {
            for (int y = 0; y < 220; ++y) {
                const COLORREF c = GetPixel(dc, x, y);
                if (GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) > 150)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(lineIn(int(price.AuctionSlots()[5].x)));
        EXPECT_TRUE(lineIn(int(price.Slots()[100].x)));
    });
    EXPECT_TRUE(matchesGolden(picture, "trend_day_auction"));
    DeleteObject(picture);
    // Pixel rows grow downwards, hence the greater number for the lower line. Both members start
    // at -1, so this also fails if the pane never reported a mark.
    EXPECT_GT(owner.markZero, owner.markY); // the cursor's volume mark above the zero line
    EXPECT_GE(owner.markY, 220);
}

// The half-hour lines stand on the minutes they mark, right of the call-auction strip (they were
// spread over the whole width, the strip's minutes counted as trading minutes: the 14:30 line
// stood a few minutes early, the 10:00 one most of the strip's width early).
TEST_F(TrendPaneTest, TheHalfHourGridStandsOnItsMinutesAfterTheCallAuction)
{
    owner.callAuctionOn = 1;
    // Sixty points fill slots 0 to 59, which leaves the columns right of slot 61 free of the price
    // line. The 10:30 line, minute 60, lies just left of the scan.
    owner.Day(60, 9950, 10060);
    for (int i = 0; i < 10; ++i) {
        owner.auction.push_back(TrendPricePoint{double(9990 + i * 2), 0});
        owner.auctionVolumes.push_back(uint64_t(800 + i * 300));
    }
    CDrawTStockTrend price(&owner, nullptr, 2);
    owner.pane = &price;
    price.SetRect(RECT{0, 0, 480, 220});
    ASSERT_EQ(price.AuctionSlots().size(), 11u);
    std::vector<int> gridX;
    HBITMAP picture = paintCase(480, 220, [&](HDC dc) {
        EXPECT_EQ(price.Draw(dc), 0);
        // Right of the day's 60 minutes a column holds the ground, the horizontal lines and,
        // where one stands, a vertical line (solid or dotted).
        const int left = int(price.Slots()[61].x) + 2, right = int(price.Slots()[240].x) - 2;
        std::vector<int> marked;
        for (int x = left; x < right; ++x) {
            int n = 0;
            for (int y = 20; y < 200; ++y)
                n += GetPixel(dc, x, y) != GetPixel(dc, right + 1, 110) ? 1 : 0;
            marked.push_back(n);
        }
        // The emptiest column gives what the horizontal lines alone add. A column needs 40 more
        // differing pixels out of 180 to count as a vertical line, few enough to catch a dotted
        // one. Hits within 4 pixels of the last one belong to the same line.
        const int plain = *std::min_element(marked.begin(), marked.end());
        for (int x = left; x < right; ++x)
            if (marked[size_t(x - left)] >= plain + 40 && (gridX.empty() || x > gridX.back() + 4))
                gridX.push_back(x);
    });
    DeleteObject(picture);
    // 11:00, 11:30 (13:00), 13:30, 14:00, 14:30: minutes 90, 120, 150, 180, 210 of the day.
    ASSERT_EQ(gridX.size(), 5u);
    for (size_t k = 0; k < gridX.size(); ++k)
        EXPECT_NEAR(gridX[k], price.Slots()[90 + 30 * k].x, 1.5) << "line " << k;
}

TEST_F(TrendPaneTest, MultiDayTrendWithItsDayGaps)
{
    // The days lie 240 points apart as the model holds them (an older day ends at 14:59): the
    // gap stands before each day's first point.
    owner.days = 3;
    owner.Day(240, 9900, 10080);
    owner.Day(240, 9950, 10150);
    owner.Day(120, 10020, 10210);
    CDrawTStockTrend price(&owner, nullptr, 1);
    CDrawTStockTrendVolume volume(&owner, nullptr, 1);
    owner.pane = &price;
    // 721 slots over 3 days make 240 a day in whole numbers, so the gaps fall before slots 240 and
    // 480. The last day has 120 points and fills half of its slots.
    price.SetSlotCount(3 * 240 + 1);
    volume.SetSlotCount(3 * 240 + 1);
    price.SetRect(RECT{0, 0, 600, 240});
    volume.SetRect(RECT{0, 240, 600, 340});
    // An ordinary step is below 1 pixel here, since 720 steps share at most 600 pixels, so a step
    // of 3 must be the gap.
    EXPECT_NEAR(price.Slots()[240].x - price.Slots()[239].x, 3, 1e-3);
    EXPECT_NEAR(price.Slots()[480].x - price.Slots()[479].x, 3, 1e-3);
    EXPECT_NEAR(volume.Slots()[480].x, price.Slots()[480].x, 1e-3);
    HBITMAP picture = paintCase(600, 340, [&](HDC dc) {
        EXPECT_EQ(price.Draw(dc), 0);
        EXPECT_EQ(volume.Draw(dc), 0);
    });
    EXPECT_TRUE(matchesGolden(picture, "trend_multiday"));
    DeleteObject(picture);
}

TEST_F(TrendPaneTest, WithoutOwnerOrRoomNothingBreaks)
{
    CDrawTStockTrend orphan(nullptr, nullptr, 2);
    EXPECT_EQ(orphan.GetSlotCount(), 241);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(orphan.Draw(dc), -1);
    CDrawTStockTrend tiny(&owner, nullptr, 2);
    // The rectangle is not empty, so SetRect accepts it; the lack of room shows later, as -1 from
    // Draw and 0 from GetCloseY.
    EXPECT_EQ(tiny.SetRect(RECT{0, 0, 10, 10}), 1);
    EXPECT_EQ(tiny.Draw(dc), -1); // no slots fit
    EXPECT_EQ(tiny.GetCloseY(5), 0);
    DeleteDC(dc);
}

TEST_F(TrendPaneTest, CloseYOfMinutesAndAuctionPoints)
{
    owner.callAuctionOn = 1;
    owner.Day(100, 9950, 10060);
    owner.auction = {{9990, 0}, {10010, 0}};
    CDrawTStockTrend price(&owner, nullptr, 2);
    owner.pane = &price;
    price.SetRect(RECT{0, 0, 480, 220});
    HBITMAP picture = paintCase(480, 220, [&](HDC dc) { price.Draw(dc); });
    DeleteObject(picture);
    const int y = price.GetCloseY(10);
    EXPECT_EQ(y, price.ValueToY(owner.points[10].price / 1000));
    // 0 is also the answer for an index without a point, so the equality above would prove little
    // if both sides were 0.
    EXPECT_GT(y, 0);
    EXPECT_EQ(price.GetCloseY(150), 0);  // beyond the points: the pane top
    EXPECT_EQ(price.GetCloseY(-1), 0);
    EXPECT_EQ(price.GetAuctionCloseY(1), price.ValueToY(10010.0 / 1000));
    EXPECT_EQ(price.GetAuctionCloseY(5), 0);
    // A second argument of 0 or more picks a slot of the call-auction strip, and one beyond the
    // strip gives -1.
    EXPECT_EQ(price.GetBarX(0, 1), int(price.AuctionSlots()[1].x));
    EXPECT_EQ(price.GetBarX(0, 40), -1);
}

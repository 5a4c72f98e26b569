/*
 * Checks how a chart's bar store merges and appends bars, and how its intraday store places minute
 * points, older days and call auction items into numbered slots. Small builders make times, bars,
 * points and whole trading days whose prices encode their slot, so a value read back shows which
 * point landed where. The fixture freezes the server clock at 10:30 on the trade date, and the
 * auction test depends on that moment. Within a test the calls are cumulative: the stock and slot
 * count are set first, then a day is loaded, then pushes and history days change the same model.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestChart.h"
#include "common/TimeHelper.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace chartdatatest {

using candletest::TestChart;

namespace {

constexpr uint32_t kToday = 20240605;

// Packs a date and clock time into one decimal number, YYYYMMDDHHMMSSmmm, so later times compare
// greater. For example 20240605, 917 and 30 seconds give 20240605091730000. The ULL factors keep
// the multiplication in 64 bits; the date alone times 1000000000 would overflow 32.
uint64_t at(uint32_t date, int hhmm, int seconds = 0)
{
    return date * 1000000000ULL + (hhmm * 100ULL + seconds) * 1000ULL;
}

// The close is the same for every bar, so tests tell bars apart by their volume.
common::KlineBar bar(uint64_t time, int64_t volume = 100)
{
    common::KlineBar b;
    b.time = time;
    b.close = 10;
    b.volume = volume;
    return b;
}

// The average is set one below the price, a value that no calculation from price and amount would
// give here, so a test can see whether the model took the point's average or worked out its own.
common::TimeShareData point(uint64_t time, double price, int64_t volume, double previousClose = 9800)
{
    common::TimeShareData p;
    p.time = time;
    p.price = price;
    p.volume = volume;
    p.averagePrice = price - 1;
    p.amount = price * volume;
    p.previousClose = previousClose;
    return p;
}

// Builds the first count minutes of a trading day, with price 10000 + i at index i. Index 120 is
// 11:30 and index 121 jumps to 13:01, because 13:00 shares the slot of 11:30. A full day is
// therefore 241 points, and index 240 is minute 900, 15:00.
std::vector<common::TimeShareData> day(uint32_t date, int count)
{
    std::vector<common::TimeShareData> points;
    for (int i = 0; i < count; ++i) {
        const int minute = i <= 120 ? 570 + i : 780 + (i - 120);
        points.push_back(point(at(date, (minute / 60) * 100 + minute % 60), 10000 + i, 10));
    }
    return points;
}

// The previous close equals the default in point(); the auction test expects it in the slots
// before the first item.
common::CodeProperty stock(int market = common::MARKET_SH)
{
    common::CodeProperty code;
    code.codeId = common::CodeID(0, market, "600000");
    code.preClose = 9800;
    return code;
}

class ChartDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is held outside the fixture, so it must be set before each test and reset
        // after it, or the frozen time would carry over into later tests.
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(kToday, 103000000));
        chart.tradeDate = kToday;
    }
    void TearDown() override { TimeHelper::resetServerTime(); }
    TestChart chart;
};

} // namespace

TEST_F(ChartDataTest, AddBarReplacesWithinAPeriodAndAppendsTheNext)
{
    struct Case {
        int period;
        uint64_t last, next;
        size_t bars; // after the add
    } cases[] = {
        {48, at(kToday, 1005), at(kToday, 1009), 1},  // same five minutes: replaced
        {48, at(kToday, 1005), at(kToday, 1010), 2},  // the next five minutes
        {48, at(kToday, 1005), at(kToday, 1004), 1},  // older: ignored
        {128, at(20240603, 0), at(20240609, 0), 1},   // Monday and Sunday of one week
        {128, at(20240607, 0), at(20240610, 0), 2},   // Friday and the next Monday
        {144, at(20240603, 0), at(20240628, 0), 1},
        {16, at(20240604, 0), at(20240605, 0), 2},
        {208, at(20240628, 0), at(20240731, 0), 2},   // a new quarter starts a new bar
        {208, at(20240430, 0), at(20240628, 0), 1},
    };
    for (const Case& c : cases) {
        chart.period = c.period;
        CKLineData& data = chart.klineData;
        data.Reset();
        data.AddBar(bar(c.last, 1));
        data.AddBar(bar(c.next, 2));
        ASSERT_EQ(data.Bars().size(), c.bars) << c.period << " " << c.next;
        // The older bar is left out here: it also leaves one bar, but the kept volume is then 1,
        // not 2.
        if (c.bars == 1 && c.next > c.last) {
            EXPECT_EQ(data.Bars().back().volume, 2);
        }
    }
    // The two bars are an hour apart, so period merging alone would not explain why only one
    // remains.
    CKLineData orphan;
    orphan.AddBar(bar(at(kToday, 1000)));
    orphan.AddBar(bar(at(kToday, 1100)));
    EXPECT_EQ(orphan.Bars().size(), 1u) << "a store without an owner appends nothing after its first bar";
}

TEST_F(ChartDataTest, ZoomStepsThroughTheWidthTable)
{
    CKLineData& data = chart.klineData;
    EXPECT_FLOAT_EQ(data.Zoom(true), 8);
    // Index 18 is the widest step and 0 the narrowest; zooming past either end returns the same
    // width and leaves the index where it was.
    data.SetZoomIndex(18);
    EXPECT_FLOAT_EQ(data.Zoom(true), 80);
    EXPECT_EQ(data.ZoomIndex(), 18);
    data.SetZoomIndex(0);
    EXPECT_FLOAT_EQ(data.Zoom(false), 0.15f);
    EXPECT_EQ(data.ZoomIndex(), 0);
}

TEST_F(ChartDataTest, ADayLoadsWholeAndAnOverlongListIsCut)
{
    CFenshiData& model = chart.fenshiData;
    model.SetStock(stock(), 241, 0);
    EXPECT_EQ(model.UpdataTreadEx(day(kToday, 241), 0), 241);
    EXPECT_EQ(model.Filled(), 241);
    EXPECT_DOUBLE_EQ(model.PreviousClose(), 9800);
    // The 59 extra points all fall within the minute of 15:00, making 300 in the list, of which
    // 241 are taken.
    auto overlong = day(kToday, 241);
    for (int i = 0; i < 59; ++i)
        overlong.push_back(point(at(kToday, 1500, i), 1, 1));
    EXPECT_EQ(model.UpdataTreadEx(overlong, 0), 241);
    EXPECT_EQ(model.UpdataTreadEx({}, 0), 0);
}

TEST_F(ChartDataTest, TheRepeatedNewestMinuteReplacesItsContribution)
{
    CFenshiData& model = chart.fenshiData;
    model.SetStock(stock(), 241, 0);
    model.UpdataTreadEx(day(kToday, 3), 0); // 09:30 .. 09:32
    // Three points of volume 10 give 30 here. The second push for 09:33 must take back the first
    // one's 100 before adding 150, so the total ends at 180, not 280.
    const uint64_t before = model.TotalVolume();
    model.UpdateRealTimePoint(point(at(kToday, 933), 10100, 100));
    model.UpdateRealTimePoint(point(at(kToday, 933), 10110, 150));
    EXPECT_EQ(model.TotalVolume(), before + 150);
    EXPECT_EQ(model.Filled(), 4);
    EXPECT_DOUBLE_EQ(model.Prices()[3].price, 10110);
    // 11:30 and 13:00 are one slot.
    model.UpdateRealTimePoint(point(at(kToday, 1130), 10200, 5));
    model.UpdateRealTimePoint(point(at(kToday, 1300), 10300, 7));
    // The push jumps from slot 3 to slot 120, and the filled count follows the newest slot, so it
    // becomes 121 although the minutes between were never sent.
    EXPECT_EQ(model.Filled(), 121);
    EXPECT_DOUBLE_EQ(model.Prices()[120].price, 10300);
    EXPECT_EQ(model.Volumes()[120], 7u);
    // Outside the day nothing is written.
    model.UpdateRealTimePoint(point(at(kToday, 1505), 1, 1));
    model.UpdateRealTimePoint(point(at(kToday, 900), 1, 1));
    // A time after the close must not be clamped into the last slot, which is still empty at this
    // point.
    EXPECT_EQ(model.Volumes()[240], 0u);
}

TEST_F(ChartDataTest, SectorsAverageTheirOwnAmountOthersTakeThePointsAverage)
{
    for (int market : {common::MARKET_BK, common::MARKET_SH}) {
        CFenshiData& model = chart.fenshiData;
        model.SetStock(stock(market), 241, 1);
        std::vector<common::TimeShareData> points = {point(at(kToday, 930), 100, 10),
                                                     point(at(kToday, 931), 200, 30)};
        model.UpdataTreadEx(points, 0);
        // For the sector the result is total amount over total volume, (1000 + 6000) / 40 = 175;
        // for the other market it is the point's own average, 200 - 1 = 199.
        if (market == common::MARKET_BK)
            EXPECT_EQ(model.Averages()[1], (100 * 10 + 200 * 30) / 40);
        else
            EXPECT_EQ(model.Averages()[1], 199);
    }
}

// Three days, answered in every order: each answer fills its own day and keeps the others, the
// oldest day at the left; today's pushes then extend today's part.
TEST_F(ChartDataTest, ThreeDaysAnsweredInAnyOrderEachFillTheirOwnDay)
{
    const uint32_t dates[3] = {kToday, 20240604, 20240603}; // newest first, as the chart lists them
    auto dayOf = [&](int position, int count) {
        std::vector<common::TimeShareData> points = day(dates[position], count);
        for (auto& p : points)
            p.price += 1000 * position; // each day its own price level
        return points;
    };
    // Must start sorted: next_permutation stops after the last ordering, so only an ascending
    // start visits all six.
    int order[3] = {0, 1, 2};
    do {
        SCOPED_TRACE(testing::Message() << "answered " << order[0] << order[1] << order[2]);
        CFenshiData model;
        // Each day takes 240 slots and one more closes the last day, 721 in all. Neighbouring days
        // share a slot: the 15:00 of one day and the 09:30 of the next both map to it, and the
        // later day's opening price is the one expected there, 11000 in slot 240 rather than
        // 12240.
        model.SetStock(stock(), 3 * 240 + 1, 0);
        ASSERT_EQ(model.Days(), 3);
        for (int position : order) {
            int filled = 0;
            if (position == 0)
                model.UpdataTreadEx(dayOf(0, 120), 2);
            else
                model.UpdateHisTrend(position, int(dates[position]), dayOf(position, 241), filled);
        }
        EXPECT_EQ(model.LoadedDays(), 3);
        EXPECT_EQ(model.Filled(), 2 * 240 + 120); // the view ends at today's last minute
        // Slot 0 is the oldest day's 09:30, slot 240 the day before today's, slot 480 today's.
        EXPECT_DOUBLE_EQ(model.Prices()[0].price, 12000);
        EXPECT_DOUBLE_EQ(model.Prices()[239].price, 12239);
        EXPECT_DOUBLE_EQ(model.Prices()[240].price, 11000);
        EXPECT_DOUBLE_EQ(model.Prices()[480].price, 10000);
        EXPECT_DOUBLE_EQ(model.Prices()[599].price, 10119);
        for (auto [slot, caption] : {std::pair{0, "2024 06-03"}, {250, "2024 06-04"}, {480, "2024 06-05"}}) {
            std::string text;
            model.FormatDayTitle(slot, text);
            EXPECT_EQ(text, caption) << slot;
        }
        // A push builds today's next minute; a push repeating today's newest minute replaces it.
        model.UpdateRealTimePoint(point(at(kToday, 1305), 10500, 40));
        // 13:05 is index 125 of its day, so slot 605 and a filled count of 606. The jump over the
        // minutes from 11:30 is allowed.
        EXPECT_EQ(model.Filled(), 480 + 126);
        EXPECT_DOUBLE_EQ(model.Prices()[480 + 125].price, 10500);
        model.UpdateRealTimePoint(point(at(kToday, 1305), 10510, 45));
        EXPECT_EQ(model.Filled(), 480 + 126);
        EXPECT_DOUBLE_EQ(model.Prices()[480 + 125].price, 10510);
        EXPECT_DOUBLE_EQ(model.Prices()[0].price, 12000) << "the older days stay";
        EXPECT_DOUBLE_EQ(model.Prices()[240].price, 11000);
        // An older day answered again is not counted twice.
        int filled = 0;
        model.UpdateHisTrend(2, int(dates[2]), dayOf(2, 241), filled);
        // The count handed back still ends at today's pushed minute; reloading an older day must
        // not pull it back.
        EXPECT_EQ(filled, 480 + 126);
        EXPECT_EQ(model.LoadedDays(), 3);
    } while (std::next_permutation(order, order + 3));

    // With a single day there is no caption to show, so the string stays empty.
    CFenshiData single;
    single.SetStock(stock(), 241, 0);
    single.UpdataTreadEx(day(kToday, 10), 0);
    std::string none;
    single.FormatDayTitle(0, none);
    EXPECT_TRUE(none.empty());

    // A history day with a non-positive price keeps the slot's price.
    CFenshiData model;
    model.SetStock(stock(), 3 * 240 + 1, 0);
    int filled = 0;
    model.UpdateHisTrend(1, 20240604, day(20240604, 2), filled);
    std::vector<common::TimeShareData> bad = day(20240604, 2);
    // Only the second point is spoiled; slot 241 must keep the 10001 from the first answer.
    bad[1].price = 0;
    model.UpdateHisTrend(1, 20240604, bad, filled);
    EXPECT_DOUBLE_EQ(model.Prices()[240 + 1].price, 10001);
}

// One day more keeps the loaded days at the end; one day less drops the oldest.
TEST_F(ChartDataTest, DaysAddedAndDroppedKeepTheLoadedDaysInPlace)
{
    CFenshiData model;
    model.SetStock(stock(), 241, 0);
    model.UpdataTreadEx(day(kToday, 100), 0);
    model.SetDays(3);
    int filled = 0;
    // Growing from one day to three moves today's 100 points from slot 0 to slot 480, so the
    // filled count goes from 100 to 580 though no new data arrived.
    EXPECT_EQ(model.ExpandToDays(filled), 3 * 240 + 1);
    EXPECT_EQ(filled, 480 + 100);
    EXPECT_DOUBLE_EQ(model.Prices()[480].price, 10000);
    // Position 2 is answered while position 1 stays empty, so the loaded count must track days
    // individually and not assume they arrive without gaps.
    model.UpdateHisTrend(2, 20240603, day(20240603, 241), filled);
    EXPECT_EQ(model.LoadedDays(), 2);
    model.UpdataTreadEx(day(kToday, 110), 2); // today asked again with the days
    EXPECT_EQ(model.Filled(), 480 + 110);
    EXPECT_DOUBLE_EQ(model.Prices()[0].price, 10000) << "the oldest day stays";
    EXPECT_EQ(model.LoadedDays(), 2);
    // Dropping the oldest day shifts everything left by 240 slots: today's opening moves from 480
    // to 240 and the filled count from 590 to 350. The loaded count falls too, as the dropped day
    // was a loaded one.
    model.RemoveOldestDay();
    EXPECT_EQ(model.Days(), 2);
    EXPECT_EQ(model.LoadedDays(), 1);
    EXPECT_EQ(model.Filled(), 240 + 110);
    EXPECT_DOUBLE_EQ(model.Prices()[240].price, 10000);
    std::string caption;
    model.FormatDayTitle(0, caption);
    EXPECT_TRUE(caption.empty()) << "the day before today was never loaded: " << caption;
}

TEST_F(ChartDataTest, ACallAuctionItemFillsTheGapsBeforeIt)
{
    CFenshiData& model = chart.fenshiData;
    model.SetStock(stock(), 241, 0);
    common::CallAuctionItem item;
    item.time = at(kToday, 917);
    item.price = 9900;
    item.volume = 30;
    // Slots are minutes from 09:15, so 09:17 is slot 2. Slots 0 and 1 take the previous close, and
    // later slots carry the item's price forward, as slot 9 shows. The call returns 10 while the
    // list holds 11 points.
    EXPECT_EQ(model.LoadCallAuction({item}), 10);
    const auto& points = model.CallAuctionPoints();
    ASSERT_EQ(points.size(), 11u);
    EXPECT_DOUBLE_EQ(points[0].price, 9800);
    EXPECT_DOUBLE_EQ(points[1].price, 9800);
    EXPECT_DOUBLE_EQ(points[2].price, 9900);
    EXPECT_EQ(points[2].index, 2);
    EXPECT_EQ(model.CallAuctionVolumes()[2], 30u);
    EXPECT_DOUBLE_EQ(points[9].price, 9900);

    // A later item of the same minute replaces the kept one; a future item is ignored.
    item.time = at(kToday, 917, 30);
    item.price = 9950;
    model.UpdateCallAuctionPoint(item);
    EXPECT_EQ(model.CallAuctionItems().size(), 1u);
    EXPECT_DOUBLE_EQ(model.CallAuctionPoints()[3].price, 9950); // 09:17:30 counts into the next slot
    // The item is rejected, so the kept list still has one entry and the return value stays 10.
    item.time = at(kToday, 1100); // later than the server time, 10:30
    EXPECT_EQ(model.UpdateCallAuctionPoint(item), 10);
    EXPECT_EQ(model.CallAuctionItems().size(), 1u);
}

} // namespace chartdatatest

// The overlaid-security trend pane: its own request through the pane's wrapper, answers
// checked against the held requests and the asked days, and the line over the price pane.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PaneTestOwner.h"
#include "ScriptedDataCentre.h"
#include "TStockTrendAdd.h"
#include "common/TimeHelper.h"
#include "platform/headless.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// One point a minute from 09:31, with no midday break: i = 29 is 10:00 and i = 119 is 11:30. The
// time is packed as date, hour, minute, second and millisecond digits, so the first point of
// 20240105 is 20240105093100000.
std::vector<common::TimeShareData> Minutes(uint32_t date, int n, double base, double previousClose)
{
    std::vector<common::TimeShareData> points;
    for (int i = 0; i < n; ++i) {
        common::TimeShareData p;
        const int minute = 9 * 60 + 31 + i;
        p.time = uint64_t(date) * 1000000000ull + uint64_t(minute / 60) * 10000000ull + uint64_t(minute % 60) * 100000ull;
        // A fixed zigzag of at most 44 either way on a climb of 2 a minute. From base 3000 the
        // first prices are 2956, 3026, 3004 and 2982; the range test below counts on them.
        p.price = base + ((i * 17) % 23 - 11) * 4 + i * 2;
        p.volume = 1000;
        p.previousClose = previousClose;
        points.push_back(p);
    }
    return points;
}

// An owner with a day of its own minute points.
class DayOwner : public PaneOwner {
public:
    // Hands out a pointer into the vector, so points must not grow while a pane still uses it. A
    // caller that wants just the count may pass null.
    int GetTrendPoints(const TrendPoint** p) override
    {
        if (p)
            *p = points.data();
        return int(points.size());
    }
    int GetTrendValues(const int** v) override
    {
        if (v)
            *v = averages.data();
        return int(averages.size());
    }
    int GetPreClosePrice() override { return 10000; }
    // Any index from 0 up counts as shown, also one past the end of points.
    int IsPointShown(int index) override { return index >= 0 ? 1 : 0; }
    std::vector<TrendPoint> points;
    std::vector<int> averages;
};

class OverlayTrendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitColours();
        // Fixes the server clock at 10:30 on the day that most of the points carry. Without it the
        // result would depend on the day the tests run.
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240105, 103000000));
        owner.code.codeId = common::CodeID(0, 0, "600000");
        owner.code.priceScale = 1000;
        owner.code.priceDecimals = 2;
        other.codeId = common::CodeID(0, 1, "000001");
        other.priceScale = 1000;
        other.priceDecimals = 2;
        other.shortName = "OTHER";
        routers = std::make_shared<candletest::ScriptedRouters>();
        QuoteRouters faces;
        faces.history = std::make_shared<candletest::HistoryFace>(routers);
        faces.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        wrapper = IQuoteWrapper::create(faces);
    }
    // The clock is set through static calls and outlives the fixture, so it is put back for the
    // tests that follow.
    void TearDown() override { TimeHelper::resetServerTime(); }
    void Deliver(const std::vector<common::TimeShareData>& points)
    {
        // Answers the newest request, so a call is valid once RequestTrendData has sent one; with
        // no id in the list, back() has nothing to return.
        const int id = routers->idsOf("requestTimeShareData").back();
        routers->deliver(id, [&](common::QuoteDataCallBacker& cb) {
            cb.onHistoryTimeShare(id, common::Result::ok(), points, {});
        });
    }
    DayOwner owner;
    common::CodeProperty other;
    std::shared_ptr<candletest::ScriptedRouters> routers;
    std::shared_ptr<IQuoteWrapper> wrapper;
};

} // namespace

TEST_F(OverlayTrendTest, ASwitchCancelsTheOldRequestsFirst)
{
    CDrawTStockTrendAdd pane(&owner, nullptr, 2, wrapper);
    EXPECT_EQ(pane.RequestTrendData(other, {}, 0), 1);
    ASSERT_EQ(pane.Requests().size(), 1u);
    const int first = routers->idsOf("requestTimeShareData").back();
    common::CodeProperty third = other;
    third.codeId.code = "000002";
    EXPECT_EQ(pane.RequestTrendData(third, {}, 0), 1);
    // The first request was ended once, and the set below holds one id again: a switch replaces
    // the old request and does not add to it.
    EXPECT_EQ(routers->endCounts()[first], 1);
    EXPECT_EQ(pane.Requests().size(), 1u);
    EXPECT_EQ(pane.Stock().codeId.code, "000002");
    EXPECT_EQ(pane.GetPaneKind(), 4);
    common::CodeProperty none;
    CDrawTStockTrendAdd empty(&owner, nullptr, 2, wrapper);
    // A security without a code is refused with 0.
    EXPECT_EQ(empty.RequestTrendData(none, {}, 0), 0);
}

TEST_F(OverlayTrendTest, AnswersOfOtherDaysOrUnknownRequestsAreIgnored)
{
    CDrawTStockTrendAdd pane(&owner, nullptr, 2, wrapper);
    pane.RequestTrendData(other, {20240105, 20240104}, 0);
    const int id = *pane.Requests().begin();
    // Three answers that each fail one check: an id the pane does not hold, a failed result, and a
    // day that was not asked for. Each brings 50 points, so any that got through would show in the
    // count.
    pane.onHistoryTimeShare(id + 100, common::Result::ok(), Minutes(20240105, 50, 3000, 3000), {});
    pane.onHistoryTimeShare(id, common::Result(false, "x"), Minutes(20240105, 50, 3000, 3000), {});
    pane.onHistoryTimeShare(id, common::Result::ok(), Minutes(20240103, 50, 3000, 3000), {});
    EXPECT_EQ(pane.ModelPointCount(), 0);
    pane.onHistoryTimeShare(id, common::Result::ok(), Minutes(20240105, 50, 3000, 3000), {});
    const int loaded = pane.ModelPointCount();
    EXPECT_GT(loaded, 0);
    // Pushes build the newest day only: a late point of the older day is not put on today.
    pane.onRealTimeTimeShare(id, common::Result::ok(), {Minutes(20240104, 80, 3000, 3000).back()}, {});
    EXPECT_EQ(pane.ModelPointCount(), loaded);
    // The loaded points end at 10:20 and this one is from 10:50, so the model must grow. The point
    // refused above has the same clock time and differs in its day.
    pane.onRealTimeTimeShare(id, common::Result::ok(), {Minutes(20240105, 80, 3000, 3000).back()}, {});
    EXPECT_GT(pane.ModelPointCount(), loaded);
}

TEST_F(OverlayTrendTest, LineOverThePricePane)
{
    for (int i = 0; i < 120; ++i) {
        TrendPoint p;
        p.price = 10000 + ((i * 7) % 19 - 9) * 6 + i;
        p.index = i;
        owner.points.push_back(p);
        owner.averages.push_back(10000 + i / 2);
    }
    CDrawTStockTrend price(&owner, nullptr, 2);
    owner.pane = &price;
    price.SetRect(RECT{0, 0, 480, 220});
    CDrawTStockTrendAdd pane(&owner, nullptr, 2, wrapper);
    pane.SetRect(RECT{0, 0, 480, 220});
    pane.RequestTrendData(other, {}, 0);
    // Has to follow RequestTrendData, whose id it looks up.
    Deliver(Minutes(20240105, 120, 3000, 3000));
    owner.m_nStartPos = 0;
    owner.m_nEndPos = 241;
    std::vector<TitleItem*> items;
    EXPECT_EQ(pane.GetTitleItems(items, 0), 1);
    // GetTitleItems returned 1 but added two items: the return value tells that there is a title,
    // not how many items it has.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text, "OTHER");
    for (TitleItem* item : items)
        delete item;
    HBITMAP picture = paintCase(480, 220, [&](HDC dc) {
        // The price pane goes first, because the overlaid line lies on top of it.
        price.Draw(dc);
        EXPECT_EQ(pane.Draw(dc), 0);
    });
    EXPECT_TRUE(matchesGolden(picture, "overlay_trend"));
    DeleteObject(picture);
    // The chart's own security paints nothing and has no title.
    CDrawTStockTrendAdd own(&owner, nullptr, 2, wrapper);
    own.SetRect(RECT{0, 0, 480, 220});
    own.RequestTrendData(owner.code, {}, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(own.Draw(dc), -1);
    DeleteDC(dc);
    // The vector still holds the two pointers deleted above, so the return value alone is looked
    // at.
    EXPECT_EQ(own.GetTitleItems(items, 0), 0);
}

TEST_F(OverlayTrendTest, MultiDayRequestBeforeNineEndsWithThePreviousTradingDay)
{
    struct Case {
        uint32_t time;
        std::vector<uint32_t> dates;
    } cases[] = {
        {83000000, {20240104, 20240103, 20240102}}, // the server clock runs on: well before nine
        {90000000, {20240105, 20240104, 20240103}},
    };
    for (const Case& c : cases) {
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240105, c.time)); // a Friday
        CDrawTStockTrendAdd pane(&owner, nullptr, 2, wrapper);
        pane.SetRect(RECT{0, 0, 480, 220});
        // The three zeros give the number of days wanted, and the pane puts in the dates itself,
        // newest first. At 08:30 the list starts with the 4th, at 09:00 with the 5th.
        EXPECT_EQ(pane.RequestTrendData(other, {0, 0, 0}, 1), 1);
        EXPECT_EQ(pane.TradingDates(), c.dates) << c.time;
        // One request covers all three days.
        EXPECT_EQ(pane.Requests().size(), 1u) << c.time;
        EXPECT_GT(pane.GetSlotCount(), 241) << c.time;
    }
}

// The overlaid line's range: a preset range of the model is the range; without one the points'
// prices give it, a price of 0 or below counting only on a chart whose own security (not an
// index) has equal known limit prices; either way symmetric around the reference price.
TEST_F(OverlayTrendTest, RangeFromThePresetElseFromThePrices)
{
    // The range is the reference plus and minus d, the largest distance found. Prices 2956, 3026
    // and 3004 lie 44, 26 and 4 from 3000, which gives 3044 and 2956. When the 0 counts as a
    // price, d is 3000 and the range runs from 0 to 6000.
    struct Case {
        const char* name;
        double presetHigh, presetLow;
        int ownerKind;
        double limitUp, limitDown;
        double maximum, minimum;
    } cases[] = {
        // prices 2956, 3026, 0, 3004 around 3000; the 0 is no trade: d = 44
        {"prices, limits unknown", 0, 0, 0, 0, 0, 3044, 2956},
        {"preset high and low", 3300, 2900, 0, 0, 0, 3300, 2700}, // d = max(300, 100)
        {"preset low only", 0, 2990, 0, 0, 0, 6000, 0},           // the preset high is 0: d = 3000
        {"every point a price, equal limits", 0, 0, 0, 11000, 11000, 6000, 0},
        {"an index chart skips it", 0, 0, 2, 11000, 11000, 3044, 2956},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.code.codeId.kind = c.ownerKind;
        owner.code.limitUpPrice = c.limitUp;
        owner.code.limitDownPrice = c.limitDown;
        other.preClose = 3000;
        CDrawTStockTrendAdd pane(&owner, nullptr, 2, wrapper);
        pane.SetRect(RECT{0, 0, 480, 220});
        pane.RequestTrendData(other, {}, 0);
        std::vector<common::TimeShareData> points = Minutes(20240105, 4, 3000, 3000);
        // The order matters: 3004 is copied to the last place before its own place is set to 0.
        // The other way round both would be 0.
        points[3].price = points[2].price; // 3004 last
        points[2].price = 0;               // a minute without a trade
        Deliver(points);
        // A pair of zeros stands for no preset. One value other than 0 is enough to make a preset,
        // as the case with the low alone shows.
        pane.SetPresetRange(c.presetHigh, c.presetLow);
        formula::MxDrawData maximum, minimum, reference;
        ASSERT_EQ(pane.CalcValueRange(&maximum, &minimum, &reference), 1);
        EXPECT_EQ(reference.value, 3000);
        EXPECT_EQ(maximum.value, c.maximum);
        EXPECT_EQ(minimum.value, c.minimum);
    }
}

// The overlaid-security K-line pane: bars aligned by date to the chart's bars, the request and
// its answers through the pane's own wrapper, and the picture over the main pane.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PaneTestOwner.h"
#include "ScriptedDataCentre.h"
#include "TechKLineImpAdd.h"
#include "platform/headless.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// Serves the axis mode from a plain field, so a test can change it after SetUp. The tests here use
// 0, the value it starts with, and 6 for the percentage axis.
class AxisOwner : public PaneOwner {
public:
    int GetAxisMode() override { return axisMode; }
    int axisMode = 0;
};

class OverlayPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitColours();
        owner.code.codeId = common::CodeID(0, 0, "600000");
        owner.code.priceScale = 1000;
        owner.code.priceDecimals = 2;
        owner.code.shortName = "MAIN";
        overlayCode.codeId = common::CodeID(0, 2, "000001");
        overlayCode.priceScale = 1000;
        overlayCode.shortName = "INDEX";
        // Both faces share this one recorder, so a test can look up the id of a request here,
        // answer it, make history requests fail or count the cancelled ones.
        routers = std::make_shared<candletest::ScriptedRouters>();
        QuoteRouters faces;
        faces.history = std::make_shared<candletest::HistoryFace>(routers);
        faces.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        wrapper = IQuoteWrapper::create(faces);
    }
    std::unique_ptr<CTechKLineImpAdd> MakeOverlay()
    {
        auto pane = std::make_unique<CTechKLineImpAdd>(&owner, nullptr, 10.0f, wrapper);
        pane->SetRect(RECT{0, 0, 400, 240});
        return pane;
    }
    // Requests the overlay's bars and answers them through the scripted data centre.
    void Answer(CTechKLineImpAdd& pane, const std::vector<common::KlineBar>& bars)
    {
        // A failed ASSERT in a void helper leaves the helper, not the test, so the lines after a
        // call to Answer still run. The request takes overlayCode as it stands now: a test that
        // wants another security must change the field first.
        ASSERT_TRUE(pane.GetRequestData(overlayCode, 100, 16));
        const std::vector<int> ids = routers->idsOf("requestKlineData");
        ASSERT_FALSE(ids.empty());
        // The last id belongs to the request just made. The answer has to carry it, because the
        // pane drops answers whose id it does not hold.
        const int id = ids.back();
        routers->deliver(id, [&](common::QuoteDataCallBacker& cb) {
            cb.onHistoryKline(id, common::Result::ok(), bars, {});
        });
    }
    AxisOwner owner;
    common::CodeProperty overlayCode;
    std::shared_ptr<candletest::ScriptedRouters> routers;
    std::shared_ptr<IQuoteWrapper> wrapper;
};

// Rising bars that climb 10 a day: for day 3 and base 3000 the open is 3030, the high 3090, the
// low 2980 and the close 3050. Days left out of the list leave gaps in the dates, and the other
// bars keep their prices.
std::vector<common::KlineBar> Days(std::vector<int> days, double base)
{
    std::vector<common::KlineBar> bars;
    for (int d : days)
        bars.push_back(Bar(d, base + d * 10, base + d * 10 + 60, base + d * 10 - 50, base + d * 10 + 20));
    return bars;
}

} // namespace

TEST_F(OverlayPaneTest, MissingDaysStayEmptySlotsNeverShifted)
{
    owner.SetBars(Days({1, 2, 3, 4}, 10000));
    auto pane = MakeOverlay();
    auto overlay = Days({1, 3, 4}, 3000);
    // The bar would otherwise end at 3100. With 9000 it is the highest by far, so the maximum
    // below can come from nowhere but the last slot.
    overlay[2].high = 9000; // day 4's high
    Answer(*pane, overlay);
    EXPECT_EQ(pane->AlignedCount(), 0); // aligned at the next paint, on the UI thread
    pane->SetKlineBars(owner.GetKLineData()->Bars());
    // The count follows the chart's bars, not the received ones: three overlay bars give four
    // slots.
    ASSERT_EQ(pane->AlignedCount(), 4);
    const auto& aligned = pane->AlignedBars();
    EXPECT_EQ(aligned[0].close, overlay[0].close);
    EXPECT_TRUE(IsOverlaySentinel(aligned[1]));
    // A bar's time holds the date above nine digits of clock time, so the division leaves the
    // date. The empty slot carries the chart's day 2 although the overlay has no bar for it.
    EXPECT_EQ(aligned[1].time / 1000000000ull, 20240102u);
    EXPECT_EQ(aligned[2].close, overlay[1].close);
    EXPECT_EQ(aligned[3].high, 9000);
    formula::MxDrawData maxCell, minCell, refCell;
    ASSERT_EQ(pane->CalcValueRange(&maxCell, &minCell, &refCell), 1);
    EXPECT_EQ(maxCell.value, 9000);
    EXPECT_EQ(minCell.value, overlay[0].low); // the sentinel does not widen the range
    EXPECT_EQ(refCell.value, overlay[0].close);
    // Day 1 opens at 3010 and closes at 3030, so it rises. Index 7 lies past the four slots and
    // must answer 0 instead of reading beyond them.
    EXPECT_EQ(pane->IsRisingBar(0), 1);
    EXPECT_EQ(pane->IsRisingBar(7), 0);
    EXPECT_EQ(pane->GetPaneKind(), 4);
    std::vector<TitleItem*> items;
    EXPECT_EQ(pane->GetTitleItems(items, 0), 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->text, "INDEX");
    for (TitleItem* item : items)
        delete item;
}

TEST_F(OverlayPaneTest, OlderOverlayBarsOrTheChartsOwnSecurityPaintNothing)
{
    owner.SetBars(Days({10, 11, 12}, 10000));
    auto pane = MakeOverlay();
    // Each of these days comes before the chart's first day, 10. No slots at all are built then,
    // not three empty ones.
    Answer(*pane, Days({1, 2, 3}, 3000));
    pane->SetKlineBars(owner.GetKLineData()->Bars());
    EXPECT_EQ(pane->AlignedCount(), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(pane->Draw(dc), -1);
    // The chart's own security: no paint, no title.
    auto own = MakeOverlay();
    // Answer reads this field, so the change has to come after the first pane has had its answer.
    overlayCode = owner.code;
    Answer(*own, Days({10, 11, 12}, 3000));
    own->SetKlineBars(owner.GetKLineData()->Bars());
    // The bars are still aligned here. It is Draw and GetTitleItems that turn the chart's own
    // security away.
    EXPECT_EQ(own->AlignedCount(), 3);
    EXPECT_EQ(own->Draw(dc), -1);
    std::vector<TitleItem*> items;
    EXPECT_EQ(own->GetTitleItems(items, 0), 0);
    DeleteDC(dc);
}

TEST_F(OverlayPaneTest, AFailedRequestOrALateAnswerIsIgnored)
{
    owner.SetBars(Days({1, 2}, 10000));
    auto pane = MakeOverlay();
    routers->failHistory = true;
    EXPECT_FALSE(pane->GetRequestData(overlayCode, 100, 16));
    EXPECT_EQ(pane->RequestId(), -1);
    // After a failure the held id is -1. An answer that also carries -1 must not pass as a match,
    // although its result is ok and its days fit the chart.
    pane->onHistoryKline(-1, common::Result::ok(), Days({1, 2}, 3000), {});
    pane->SetKlineBars(owner.GetKLineData()->Bars());
    EXPECT_EQ(pane->AlignedCount(), 0);
    routers->failHistory = false;
    // A second request replaces the first: the first's answer is dropped.
    ASSERT_TRUE(pane->GetRequestData(overlayCode, 100, 16));
    // Taken before the second request, since that one becomes the last id in the list.
    const int first = routers->idsOf("requestKlineData").back();
    ASSERT_TRUE(pane->GetRequestData(overlayCode, 100, 16));
    EXPECT_EQ(routers->endCounts()[first], 1); // cancelled before the new request
    EXPECT_FALSE(pane->GetRequestData(overlayCode, 100, 0)); // no overlay on a time-sharing chart
}

TEST_F(OverlayPaneTest, OverlayOverTheMainPane)
{
    std::vector<common::KlineBar> main;
    std::vector<common::KlineBar> other;
    double a = 10000, b = 3000;
    for (int d = 1; d <= 30; ++d) {
        // Both series walk by a fixed pattern, so the picture is the same on every run. On day 1
        // the main close moves by (37 % 11 - 5) * 40 = -40 to 9960, and the overlay's by (53 % 13
        // - 6) * 5 = -25 to 2975.
        const double ca = a + ((d * 37) % 11 - 5) * 40, cb = b + ((d * 53) % 13 - 6) * 5;
        main.push_back(Bar(d, a, std::max(a, ca) + 50, std::min(a, ca) - 40, ca));
        // Days 3, 10, 17 and 24 are left out. The price b still moves on over them, so the next
        // bar opens away from the last one shown.
        if (d % 7 != 3) // the overlay misses some days
            other.push_back(Bar(d, b, std::max(b, cb) + 6, std::min(b, cb) - 5, cb));
        a = ca;
        b = cb;
    }
    owner.SetBars(main);
    owner.axisMode = 6; // percentage axis: the overlay spans the main range's fractions
    CTechKLineImp mainPane(&owner, nullptr, 10.0f);
    owner.pane = &mainPane;
    mainPane.SetRect(RECT{0, 0, 400, 240});
    auto pane = MakeOverlay();
    Answer(*pane, other);
    HBITMAP picture = paintCase(400, 240, [&](HDC dc) {
        EXPECT_EQ(mainPane.Draw(dc), 0);
        EXPECT_EQ(pane->Draw(dc), 0);
    });
    // No SetKlineBars call was made: the paint did the aligning. The four days without a bar count
    // as slots too.
    EXPECT_EQ(pane->AlignedCount(), 30);
    EXPECT_TRUE(matchesGolden(picture, "overlay_kline"));
    DeleteObject(picture);
}

TEST_F(OverlayPaneTest, RangeCountsVolumeAndTakesTheReferencePastAMissingFirstDay)
{
    owner.SetBars(Days({1, 2, 3, 4}, 10000));
    auto pane = MakeOverlay();
    auto overlay = Days({2, 3, 4}, 3000);
    overlay[0].volume = 0; // counted as nothing
    overlay[1].volume = 700;
    overlay[2].volume = 500;
    Answer(*pane, overlay);
    pane->SetKlineBars(owner.GetKLineData()->Bars());
    ASSERT_TRUE(IsOverlaySentinel(pane->AlignedBars()[0]));
    formula::MxDrawData maxCell, minCell, refCell;
    ASSERT_EQ(pane->CalcValueRange(&maxCell, &minCell, &refCell), 1);
    EXPECT_EQ(refCell.value, overlay[0].close); // the day-1 slot hands on to day 2
    EXPECT_EQ(pane->ResultBlock().totalVolume, 1200);
    ASSERT_GT(pane->GetSlotCount(), 0);
    // The slots in use include the empty one of day 1, hence 4 and not 3.
    EXPECT_FLOAT_EQ(pane->ResultBlock().visibleFraction, 4.0f / float(pane->GetSlotCount()));
    // Measured from the reference to the highest high: (3100 - 3040) / 3040, about 0.0197.
    EXPECT_FLOAT_EQ(pane->GetRiseRatio(), float((overlay[2].high - overlay[0].close) / overlay[0].close));
    // With the margins switched on the range is the reference's fractions.
    pane->SetUpperMargin(0.1f);
    pane->SetLowerMargin(0.05f);
    ASSERT_EQ(pane->CalcValueRange(&maxCell, &minCell, &refCell), 1);
    // The reference is 3040, so the range becomes 3344 to 2888 and no longer depends on the highs
    // and lows.
    EXPECT_NEAR(maxCell.value, overlay[0].close * 1.1, 1e-3);
    EXPECT_NEAR(minCell.value, overlay[0].close * 0.95, 1e-3);
}

TEST_F(OverlayPaneTest, PercentageAxisSpansTheMainFractionsAroundItsOwnFirstClose)
{
    std::vector<common::KlineBar> main;
    for (int d = 1; d <= 10; ++d)
        main.push_back(Bar(d, 10000 + d * 50, 10000 + d * 50 + 80, 10000 + d * 50 - 70, 10000 + d * 50 + 20));
    owner.SetBars(main);
    owner.axisMode = 6;
    CTechKLineImp mainPane(&owner, nullptr, 10.0f);
    owner.pane = &mainPane;
    mainPane.SetRect(RECT{0, 0, 400, 240});
    auto pane = MakeOverlay();
    Answer(*pane, Days({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3000));
    double maximum = 0, minimum = 0, reference = 0;
    owner.GetMainValueRange(maximum, minimum, reference);
    ASSERT_GT(reference, 0);
    // This paint has to come before the checks below: it aligns the overlay's bars, which
    // CalcValueRange and AlignedBars then read.
    HBITMAP picture = paintCase(400, 240, [&](HDC dc) { EXPECT_EQ(pane->Draw(dc), 0); });
    DeleteObject(picture);
    // The main range rounded to its grid, as the main pane draws it.
    int rows = 0, high = int(maximum), low = int(minimum);
    float perPixel = 0;
    int64_t step = 0;
    RECT graph = mainPane.GetGraphRect();
    // Changes high and low in place to the rounded grid, so the fractions expected below are taken
    // from them after this call and not from maximum and minimum.
    CalcAxisScale(graph.bottom - graph.top, rows, high, low, perPixel, step);
    formula::MxDrawData maxCell, minCell, refCell;
    ASSERT_EQ(pane->CalcValueRange(&maxCell, &minCell, &refCell), 1);
    const double ownFirst = pane->AlignedBars()[0].close;
    EXPECT_EQ(refCell.value, ownFirst);
    // The two securities share fractions, not prices: a main top 5% above its reference would put
    // the overlay's top at 3030 * 1.05 = 3181.5.
    EXPECT_NEAR((maxCell.value - ownFirst) / ownFirst, (high - reference) / reference, 1e-6);
    EXPECT_NEAR((ownFirst - minCell.value) / ownFirst, (reference - low) / reference, 1e-6);
}

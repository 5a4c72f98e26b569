// The fund analysis panel headless: its reply read into the flows (bad replies keep the last
// good flows), the pie's slices and labels, the bar lengths, and golden pictures.
#include <cmath>

#include "FundAnalyse.h"
#include "PanelTestSupport.h"
#include "TestQuoteSys.h"

namespace {

using namespace paneltest;
using namespace quoteboard::marketinfo;

// The first element is a decoy: its sp_in of 1 or share of 99 would show up if the reader took
// anything but the last element. The second mixes in a text where a number belongs (little_out), a
// number where a text belongs (the fifth share) and a ninth share.
const char* const kGoodReply =
    R"({"code":0,"msg":"ok","datas":[{"sp_in":1,"percent":["99"]},)"
    R"({"sp_in":2000,"sp_out":1200.5,"large_in":1000,"large_out":900,"medium_in":10,"medium_out":300,)"
    R"("little_in":0,"little_out":"12","main_in":3000,"main_out":2100.5,"main_sub":899.5,)"
    R"("percent":["20","10.9","5","5",25,"15","10","10","7"]}]})";

TEST(FundAnalysisReplyTest, LastElementIsReadAndOddValuesCountAsZero)
{
    FundFlows flows;
    ASSERT_TRUE(ParseFundFlows(kGoodReply, flows).success);
    EXPECT_EQ(flows.sp_in, 2000);
    EXPECT_EQ(flows.sp_out, 1200.5);
    EXPECT_EQ(flows.medium_out, 300);
    EXPECT_EQ(flows.little_out, 0); // a text is not a number
    EXPECT_EQ(flows.main_sub, 899.5);
    // texts truncated; a number is not a share; the ninth entry is ignored
    const std::array<int, 8> shares{20, 10, 5, 5, 0, 15, 10, 10};
    EXPECT_EQ(flows.percent, shares);
}

TEST(FundAnalysisReplyTest, BadRepliesKeepTheFlowsAndEmptyDatasClearsThem)
{
    FundFlows shown;
    ASSERT_TRUE(ParseFundFlows(kGoodReply, shown).success);
    // Two refusals by code, one reply with unpaired braces, one with a bare word as a value and
    // one that is no JSON at all.
    const char* const bad[] = {
        R"({"code":300,"msg":"refused","datas":[]})",
        R"({"code":1,"datas":[]})",
        R"({"code":0,"datas":[{"sp_in":5})",
        R"({"code":0,"datas":[{"sp_in":nope}]})",
        "<html>busy</html>",
    };
    for (const char* reply : bad) {
        // A fresh copy for each reply, so flows changed by one bad reply can't hide or cause a
        // failure in the next.
        FundFlows flows = shown;
        EXPECT_FALSE(ParseFundFlows(reply, flows).success) << reply;
        EXPECT_EQ(flows.sp_in, shown.sp_in) << reply;
        EXPECT_EQ(flows.percent, shown.percent) << reply;
    }
    // Empty datas under code 0 counts as success, so unlike the replies above it overwrites the
    // flows, with zeros.
    FundFlows flows = shown;
    ASSERT_TRUE(ParseFundFlows(R"({"code":0,"datas":[]})", flows).success);
    EXPECT_EQ(flows.sp_in, 0);
    EXPECT_EQ(flows.percent, (std::array<int, 8>{}));
}

TEST(FundAnalysisGeometryTest, SlicesTurnCounterClockwiseFromEastAndLabelTheWideOnes)
{
    // These shares add up to 100, so no scaling applies and one share is 3.6 degrees.
    const auto slices = PieSlices({20, 10, 5, 5, 25, 15, 10, 10});
    ASSERT_EQ(slices.size(), 8u);
    double start = 0;
    const int shares[8] = {20, 10, 5, 5, 25, 15, 10, 10};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(slices[i].share, int(i));
        EXPECT_NEAR(slices[i].start, start, 1e-9);
        EXPECT_NEAR(slices[i].sweep, shares[i] * 3.6, 1e-9);
        EXPECT_TRUE(slices[i].labelled) << i; // 5 % is 18 degrees: labelled
        start += slices[i].sweep;
    }
    // a share of 1 is never labelled, a share of 0 draws no slice, a sum of 50 is scaled
    const auto half = PieSlices({1, 0, 24, 25, 0, 0, 0, 0});
    // With a sum of 50 one share is 7.2 degrees: the slices sweep 7.2, 172.8 and 180. The zero
    // share is skipped, yet slice 1 still carries its original index 2, not its place in the
    // result.
    ASSERT_EQ(half.size(), 3u);
    EXPECT_NEAR(half[0].sweep, 7.2, 1e-9);
    EXPECT_FALSE(half[0].labelled);
    EXPECT_EQ(half[1].share, 2);
    EXPECT_NEAR(half[2].start + half[2].sweep, 360, 1e-9);
    // All shares zero: there is no sum to scale by, so no slices come back.
    EXPECT_TRUE(PieSlices({}).empty());
}

TEST(FundAnalysisGeometryTest, BarLengthsAndTheirUnit)
{
    FundFlows flows;
    flows.sp_in = 2000;
    flows.large_in = 1000;
    flows.medium_in = 10;
    EXPECT_EQ(FlowBarUnit(flows), 50);
    // Fractions are taken against the largest inflow: 2000 gives 1 and 1000 gives 0.5. 10 would
    // give 0.005 but is raised to 0.075, while a zero flow stays at 0.
    const auto fractions = FlowFractions(flows.inflows());
    const int unit = FlowBarUnit(flows);
    const int lengths[4] = {int(fractions[0] * unit), int(fractions[1] * unit), int(fractions[2] * unit),
                            int(fractions[3] * unit)};
    EXPECT_EQ(lengths[0], 50);
    EXPECT_EQ(lengths[1], 25);
    EXPECT_EQ(lengths[2], 3); // 0.075 of 50, truncated
    EXPECT_EQ(lengths[3], 0);
    // An outflow alone changes the unit, so it depends on both directions and not just on the
    // inflows measured above.
    flows.little_out = 100000;
    EXPECT_EQ(FlowBarUnit(flows), 40);
    // A negative flow gets no bar, and without a positive one all fractions are 0.
    EXPECT_EQ(FlowFractions({0, -5, 0, 0}), (std::array<double, 4>{}));

    const auto nets = std::array<double, 4>{-300.5, 0, 150.25, 0};
    // Lengths are scaled by the largest absolute net, 300.5, and drop the sign: 150.25 gives 50.
    const auto bars = NetBarLengths(nets);
    EXPECT_DOUBLE_EQ(bars[0], 100);
    EXPECT_DOUBLE_EQ(bars[1], 0);
    EXPECT_DOUBLE_EQ(bars[2], 50);
    EXPECT_EQ(NetBarLengths({}), (std::array<double, 4>{}));
}

class FundAnalysisPanelTest : public PanelFixture {
protected:
    TestQuoteSys system;
};

TEST_F(FundAnalysisPanelTest, NarrowPanelPaintsNothing)
{
    // The width limit is inclusive: 99 pixels paint nothing and Draw returns 0, 100 pixels paint
    // and it returns 1.
    CFundAnalyse panel(&colours, &fonts, &system);
    panel.SetRect(RECT{0, 0, 99, 400});
    paintOnce(99, 400, [&](HDC dc) { EXPECT_EQ(panel.Draw(dc), 0); });
    panel.SetRect(RECT{0, 0, 100, 400});
    paintOnce(100, 400, [&](HDC dc) { EXPECT_EQ(panel.Draw(dc), 1); });
}

TEST_F(FundAnalysisPanelTest, GoldenFlowsAndPlaceholder)
{
    CFundAnalyse panel(&colours, &fonts, &system);
    panel.SetRect(RECT{0, 0, 270, 400});
    expectGolden("fund_analysis_empty", 270, 400, [&](HDC dc) { panel.Draw(dc); });
    FundFlows flows;
    ASSERT_TRUE(ParseFundFlows(kGoodReply, flows).success);
    // The parsed shares hold a 0 for the fifth entry and add up to 75; these add up to 100, so the
    // picture shows all eight slices unscaled.
    flows.percent = {20, 10, 5, 5, 25, 15, 10, 10};
    flows.little_out = 12;
    panel.ShowFlows(flows);
    expectGolden("fund_analysis_flows", 270, 400, [&](HDC dc) { panel.Draw(dc); });
}

} // namespace

// The main-force tracking panel headless: the reply of three periods, the amounts in
// ten-thousands, the tabs under the mouse, and golden pictures.
#include "MainForceTracke.h"
#include "PanelTestSupport.h"
#include "TestQuoteSys.h"

namespace {

using namespace paneltest;
using namespace quoteboard::marketinfo;

// The suffixes _3, _5 and _10 of the member names select blocks 0, 1 and 2. Negative amounts keep
// their sign, and a member of the wrong type reads as 0 without spoiling the rest of the reply.
TEST(MainForceReplyTest, ThreePeriodsFromOneReply)
{
    const auto blocks = ParseMainForce(
        R"({"code":0,"data":{"capital_inflow_3":100,"capital_inflow_5":2500000,"capital_inflow_10":7,)"
        R"("small_sell_amt_10":-50000,"big_buy_amt_5":"12","capital_net_inflow_3":-1}})");
    ASSERT_TRUE(blocks.has_value());
    EXPECT_EQ((*blocks)[0].values[ForceBlock::capital_inflow], 100);
    EXPECT_EQ((*blocks)[1].values[ForceBlock::capital_inflow], 2500000);
    EXPECT_EQ((*blocks)[2].values[ForceBlock::capital_inflow], 7);
    EXPECT_EQ((*blocks)[2].values[ForceBlock::small_sell_amt], -50000);
    EXPECT_EQ((*blocks)[1].values[ForceBlock::big_buy_amt], 0); // a text is not a number
    EXPECT_EQ((*blocks)[0].values[ForceBlock::capital_net_inflow], -1);
}

// An empty result, not blocks of zeros, lets the caller tell a failure from a day of zero amounts.
// A code given as text fails the whole reply, though a text amount only reads as 0.
TEST(MainForceReplyTest, BadRepliesGiveNothing)
{
    for (const char* reply : {R"({"code":1,"data":{}})", R"({"code":"0","data":{}})", R"({"code":0})",
                              R"({"data":{}})", R"({"code":0,"data":{})", "[0]", ""})
        EXPECT_FALSE(ParseMainForce(reply).has_value()) << reply;
}

TEST(MainForceReplyTest, AmountsInTenThousands)
{
    // 123456789 / 10000 is 12345.6789, rounded to two decimals. Only an exact zero loses its
    // decimals: 0.001 still gives "0.00".
    const std::pair<double, const char*> cases[] = {
        {2500000, "250.00"}, {0, "0"}, {0.001, "0.00"}, {-50000, "-5.00"}, {123456789, "12345.68"}};
    for (const auto& [yuan, text] : cases)
        EXPECT_EQ(TenThousands(yuan), text) << yuan;
}

class MainForcePanelTest : public PanelFixture {
protected:
    std::unique_ptr<CMainForceTracke> makePanel()
    {
        auto panel = std::make_unique<CMainForceTracke>(&colours, &system);
        panel->SetRegionNode(&region);
        panel->SetRect(RECT{0, 0, 270, 270});
        return panel;
    }
    TestQuoteSys system;
    TestRegion region;
};

TEST_F(MainForcePanelTest, TabsChooseThePeriodAndOtherClicksDoNot)
{
    auto panel = makePanel();
    paintOnce(270, 270, [&](HDC dc) { panel->Draw(dc); }); // lays out the tabs
    EXPECT_EQ(panel->Period(), 3);
    // The clicks build on each other: the third lies below the tabs and keeps the 10 set by the
    // second, and the last keeps the 3 set by the fourth. A click at y 24 is still handled, one at
    // 25 or lower down is not.
    const std::pair<POINT, int> clicks[] = {
        {{100, 12}, 5}, {{260, 3}, 10}, {{10, 40}, 10}, {{1, 24}, 3}, {{135, 200}, 3}};
    for (const auto& [point, period] : clicks) {
        const BOOL handled = panel->MouseDown(MK_LBUTTON, point, nullptr);
        EXPECT_EQ(handled, point.y < 25 ? 1 : 0) << point.x << "," << point.y;
        EXPECT_EQ(panel->Period(), period) << point.x << "," << point.y;
    }
}

TEST_F(MainForcePanelTest, GoldenPeriodsShowTheirOwnValues)
{
    auto panel = makePanel();
    ForceBlocks blocks{};
    // Every period gets its own numbers, so a picture drawn from the wrong block differs. Period
    // 1, field 2 is 2000000 + 246912 = 2246912.
    for (size_t period = 0; period < 3; ++period)
        for (size_t field = 0; field < ForceBlock::kFieldCount; ++field)
            blocks[period].values[field] = double((period + 1) * 1000000 + field * 123456);
    // Puts a positive, a negative and an exact zero amount into the second picture; TenThousands
    // writes them as "250.00", "-5.00" and "0".
    blocks[1].values[ForceBlock::capital_inflow] = 2500000;
    blocks[1].values[ForceBlock::capital_net_inflow] = -50000;
    blocks[1].values[ForceBlock::small_sell_amt] = 0;
    panel->ShowBlocks(blocks);
    // This painting also lays out the tabs, so it must come before the click that chooses period
    // 5.
    expectGolden("main_force_3", 270, 270, [&](HDC dc) { panel->Draw(dc); });
    ASSERT_EQ(panel->MouseDown(MK_LBUTTON, POINT{135, 12}, nullptr), 1);
    expectGolden("main_force_5", 270, 270, [&](HDC dc) { panel->Draw(dc); });
}

} // namespace

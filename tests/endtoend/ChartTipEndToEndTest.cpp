// The chart tool bar's tips as a user meets them on a stock's chart opened from the quote table:
// a tip shows while the pointer rests on its button and goes when the pointer leaves it, also
// when the pointer leaves the chart's window from the button, when the button goes with F5
// (time-sharing to K-line) and at the place of a button the bar built anew no longer has; a
// button's tip at the chart's right edge shows whole, and a lit button goes dark once the
// pointer leaves it, also for the panel beside the chart or another window.
#include "ClientSession.h"

using namespace endtoend;

namespace {

// Where the tips show: right of and below the pointer, under the bar (which ends at y 114),
// up to the chart's right edge.
struct Area {
    int left, top, right, bottom;
};
// The time-sharing chart's 10% (按涨跌停幅度显示标尺) near the chart's right edge; the K-line
// chart's bar has no button there (its 线 and 移 stand further right, up to x 1332).
constexpr int kTenPercentX = 1015, kBarY = 103, kMoveX = 1308;
constexpr Area kTenPercentTip{1020, 117, 1037, 155}, kEmptyBarTip{1020, 117, 1180, 160},
               kMoveTip{1312, 117, 1331, 155};
// Where a tip of the bar's right end may show (left of the pointer, within the chart), and the
// face of 移 (its lit look differs from the plain one in every pixel around the caption).
constexpr Area kRightEndTips{1100, 117, 1340, 160}, kMoveFace{1292, 95, 1300, 112};
constexpr int kChartRight = 1332;

int changedIn(const User::Picture& now, const User::Picture& before, Area area)
{
    return changedPixels(now, before, area.left, area.top, area.right, area.bottom);
}

// The first and the last column in which the pictures differ within the area (-1, -1: none).
std::pair<int, int> changedColumns(const User::Picture& now, const User::Picture& before, Area area)
{
    std::pair<int, int> columns{-1, -1};
    for (int x = area.left; x < area.right; ++x)
        if (changedPixels(now, before, x, area.top, x + 1, area.bottom) > 0) {
            if (columns.first < 0)
                columns.first = x;
            columns.second = x;
        }
    return columns;
}

} // namespace

TEST(ChartTip, ToolBarTipsGoWhenThePointerOrTheirButtonGoes)
{
    ClientRun run("/endtoend/charttip");
    run.clientEnvironment = {{"QUORVIN_LOG_LEVEL", "10000"}}; // the K-line request is a debug line
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    const fs::path& probe = run.probe;
    // A row of the quote table and Enter: the stock's time-sharing chart.
    const User::Picture table = run.shot("quote-table");
    user.click(300, 120);
    user.key("Return");
    ASSERT_TRUE(waitUntil(15, [&] { return differing(user.screenshot(probe), table) > kScreenWidth * kScreenHeight / 5; }));
    user.move(605, 305);
    ASSERT_TRUE(waitUntil(10, [&] { // the chart drawn and still with the pointer off the bar
        const User::Picture one = user.screenshot(probe);
        return changedIn(user.screenshot(probe), one, kTenPercentTip) == 0;
    }));
    const User::Picture sharing = run.shot("time-sharing");

    // The pointer rests on 10%: its tip shows.
    user.move(kTenPercentX, kBarY);
    user.move(kTenPercentX + 1, kBarY);
    ASSERT_TRUE(waitUntil(10, [&] { return changedIn(user.screenshot(probe), sharing, kTenPercentTip) > 20; }))
        << "no tip on 10%";
    run.shot("ten-percent-tip");

    // F5 with the pointer still there: the K-line chart, whose bar has no 10%; its tip goes too.
    const std::string kline = "requestKlineData";
    const size_t klines = countOf(run.logText("Feedstore.log"), kline);
    user.key("F5");
    ASSERT_TRUE(waitUntil(15, [&] { return countOf(run.logText("Feedstore.log"), kline) > klines; }));
    ASSERT_TRUE(waitUntil(10, [&] { return countPixels(user.screenshot(probe), 110, 110, 1320, 340, cyan) > 300; }))
        << "no candles";
    const User::Picture afterF5 = run.shot("kline-pointer-on-bar");
    user.move(605, 305);
    User::Picture away;
    ASSERT_TRUE(waitUntil(10, [&] { // the K-line chart with the pointer off the bar
        away = user.screenshot(probe);
        return changedIn(user.screenshot(probe), away, kEmptyBarTip) == 0;
    }));
    run.shot("kline");
    EXPECT_LT(changedIn(afterF5, away, kEmptyBarTip), 20) << "the 10% tip stayed over the K-line chart";

    // The pointer on the bar where 10% stood: no button there, no tip (within a few seconds; the
    // tips show half a second after the pointer stops).
    user.move(kTenPercentX, kBarY);
    user.move(kTenPercentX + 1, kBarY);
    EXPECT_FALSE(waitUntil(3, [&] { return changedIn(user.screenshot(probe), away, kEmptyBarTip) > 20; }))
        << "a tip where the K-line chart's bar has no button";
    run.shot("kline-empty-bar");

    // The pointer on 移 lights it and shows its tip, whole within the chart: at the chart's right
    // edge the tip opens left of the pointer.
    user.move(kMoveX, kBarY);
    user.move(kMoveX + 1, kBarY);
    ASSERT_TRUE(waitUntil(10, [&] { return changedIn(user.screenshot(probe), away, kMoveTip) > 20; })) << "no tip on 移";
    const User::Picture moveTip = run.shot("move-tip");
    EXPECT_GT(changedIn(moveTip, away, kMoveFace), 60) << "移 not lit";
    const auto [tipLeft, tipRight] = changedColumns(moveTip, away, kRightEndTips);
    EXPECT_LT(tipRight, kChartRight) << "the tip of 移 runs past the chart's edge";
    EXPECT_GT(tipRight - tipLeft, 50) << "the tip of 移 is cut";
    // The pointer going right, onto the quote panel beside the chart: 移 goes dark again.
    user.move(1450, kBarY);
    EXPECT_TRUE(waitUntil(10, [&] { return changedIn(user.screenshot(probe), away, kMoveFace) < 5; }))
        << "移 stays lit with the pointer on the quote panel";
    run.shot("pointer-on-the-quote-panel");
    // Back on 移, then off the chart's window from the button (for an empty stretch of the main
    // window's tool bar): the tip and the lit look go.
    user.move(kMoveX, kBarY);
    user.move(kMoveX + 1, kBarY);
    ASSERT_TRUE(waitUntil(10, [&] { return changedIn(user.screenshot(probe), away, kMoveTip) > 20; })) << "no tip on 移";
    user.move(880, 55);
    EXPECT_TRUE(waitUntil(10, [&] { return changedIn(user.screenshot(probe), away, kMoveTip) < 5; }))
        << "the tip of 移 stays with the pointer off the chart";
    EXPECT_TRUE(waitUntil(10, [&] { return changedIn(user.screenshot(probe), away, kMoveFace) < 5; }))
        << "移 stays lit with the pointer off the chart";
    run.shot("pointer-off-the-chart");
    run.closeClient();
}

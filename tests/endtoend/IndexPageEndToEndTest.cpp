// The index page as a user reaches it: a click on an index of the status bar opens that index's
// page, whose right column is headed by the index's value. The screenshot is kept in
// <build>/endtoend/indexpage/.
#include "ClientSession.h"

using namespace endtoend;

// A click on 上证指数 in the status bar opens the index's page: its right column is headed by the
// index's value, change and rate (the large value under the code and name), not by the bare code
// and name over an empty row.
TEST(EndToEnd, TheIndexPageFromTheStatusBarHeadsItsRightColumnWithTheIndexValue)
{
    ClientRun run("/endtoend/indexpage");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    user.click(60, 862);
    user.click(60, 862);
    // The value's large digits, below the line of the code and name, in the colour of its change
    // (the index has moved by 10:30; the placeholder before the quote comes, "- 0.00 0.00%", is
    // drawn light).
    auto moved = [](int r, int g, int b) { return red(r, g, b) || (g > 150 && r < 100 && b < 100); };
    const bool headed = waitUntil(15, [&] {
        return countPixels(user.screenshot(run.probe), 1345, 125, 1480, 170, moved) > 200;
    });
    run.shot("index-page");
    EXPECT_TRUE(headed) << "no value heads the index page's right column";
}

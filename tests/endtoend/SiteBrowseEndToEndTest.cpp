// The site browser as a user meets it from the 资讯 menu: an exchange's site in its tab, closed
// by its close button, brings back the page it put away; 直播 then shows its page in that page's
// layout, not over the frame's status view. Screenshots in <build>/endtoend/sitebrowse/.
#include "ClientSession.h"

using namespace endtoend;

namespace {
constexpr int kInfoMenuX = 242, kInfoMenuY = 11, kShanghaiSiteX = 280, kShanghaiSiteY = 40;
constexpr int kSiteCloseX = 1583, kSiteCloseY = 99, kLiveButtonX = 722, kLiveButtonY = 50;
constexpr int kFirstRowX = 300, kFirstRowY = 119, kF10ButtonX = 1390, kF10ButtonY = 50;
constexpr int kTimeSharingTabX = 9, kTimeSharingTabY = 192, kF10TabX = 9, kF10TabY = 558;
bool headingBlue(int r, int g, int b) { return b > 120 && r < 80 && g > 50 && g < 120; }
} // namespace

TEST(EndToEnd, ClosingTheSiteBrowseBringsThePageBackForTheLivePage)
{
    ClientRun run("/endtoend/sitebrowse");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    auto whiteBelowTheBars = [&] {
        return countPixels(user.screenshot(run.probe), 300, 400, 1500, 700, light) > 1200 * 300 * 9 / 10;
    };
    // 资讯, then 上海证券交易所: the site in a tab of the site browser.
    user.click(kInfoMenuX, kInfoMenuY);
    ASSERT_TRUE(run.windowShown(menuOver(utf8(u8"the 资讯 menu"), kShanghaiSiteX, kShanghaiSiteY)));
    user.click(kShanghaiSiteX, kShanghaiSiteY);
    ASSERT_TRUE(waitUntil(15, whiteBelowTheBars)) << "no site page";
    run.shot("site");
    // Its close button: the quote table's page again (dark, not the status view's text).
    user.click(kSiteCloseX, kSiteCloseY);
    ASSERT_TRUE(waitUntil(15, [&] {
        return countPixels(user.screenshot(run.probe), 1450, 110, 1550, 700, [](int r, int g, int b) {
                   return r > 150 && g < 100 && b < 100; // the table's red figures
               }) > 50;
    })) << "the page did not come back";
    run.shot("site-closed");
    // 直播: its page in the page's layout.
    user.click(kLiveButtonX, kLiveButtonY);
    EXPECT_TRUE(waitUntil(15, [&] {
        const User::Picture picture = user.screenshot(run.probe);
        return countPixels(picture, 300, 400, 1500, 700, light) > 1200 * 300 * 9 / 10 &&
               countPixels(picture, 300, 90, 1500, 135, headingBlue) > 1200 * 30 / 2;
    })) << "no live page";
    run.shot("live");
    run.closeClient();
}

// From a security's 基本资料 tab (its F10 page) to an exchange's site and back by the close
// button: the F10 page shows again in its page, and no second F10 window is made over it.
TEST(EndToEnd, ClosingTheSiteBrowseFromTheF10TabShowsOneF10Page)
{
    ClientRun run("/endtoend/sitebrowse-f10");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    // The F10 page's heading band starts right under the tool bar; the site browser's page,
    // light too with a blue heading, has its tab strip there (its heading starts lower).
    auto f10Shown = [&] {
        const User::Picture picture = user.screenshot(run.probe);
        return countPixels(picture, 300, 300, 1500, 700, light) > 1200 * 400 * 9 / 10 &&
               countPixels(picture, 30, 92, 1500, 112, headingBlue) > 1400 * 20 / 2;
    };
    user.click(kFirstRowX, kFirstRowY);
    user.click(kF10ButtonX, kF10ButtonY);
    ASSERT_TRUE(waitUntil(15, f10Shown)) << "no F10 page";
    user.click(kTimeSharingTabX, kTimeSharingTabY);
    ASSERT_TRUE(waitUntil(15, [&] { return !f10Shown(); })) << "the time-sharing tab did not open";
    user.click(kF10TabX, kF10TabY);
    ASSERT_TRUE(waitUntil(15, f10Shown)) << "the 基本资料 tab did not open";
    run.shot("f10-tab");
    user.click(kInfoMenuX, kInfoMenuY);
    ASSERT_TRUE(run.windowShown(menuOver(utf8(u8"the 资讯 menu"), kShanghaiSiteX, kShanghaiSiteY)));
    user.click(kShanghaiSiteX, kShanghaiSiteY);
    ASSERT_TRUE(waitUntil(15, [&] { return !f10Shown(); })) << "no site page";
    run.shot("site");
    user.click(kSiteCloseX, kSiteCloseY);
    EXPECT_TRUE(waitUntil(15, f10Shown)) << "the F10 page did not come back";
    run.shot("site-closed");
    EXPECT_TRUE(waitUntil(10, [&] { return countOf(run.logText("Quorvin.log"), "no F10 window over it") == 1; }))
        << "the F10 window was made over the page's own F10 page";
    EXPECT_EQ(countOf(run.logText("Quorvin.log"), "OpenPanel F10: http"), 0u) << "a second F10 window was made";
    run.closeClient();
}

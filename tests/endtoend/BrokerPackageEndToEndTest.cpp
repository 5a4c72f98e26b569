// The tools windows of the 工具 menu as a user works them: 数据浏览器 through its kinds keeps
// the caption's close box; 委托设置 files 长江证券 under its usual reading and, for a broker
// whose installer package the demo web server does not have, says which package is missing
// (the box, not a network time-out); the status bar's state icon opens 系统状态. Each step's
// screenshot is kept in <build>/endtoend/brokerpackage/.
#include "ClientSession.h"

using namespace endtoend;

namespace {

struct Offset {
    int x, y;
};
// The 工具 menu (the main window maximised on the 1600 x 900 screen) and its items.
constexpr Offset kToolMenu{311, 12}, kDataBrowserItem{338, 201}, kTradeSettingsItem{332, 443};
// In 数据浏览器: the kind list; in 委托设置: the first card of A-L (长江证券) and 开始下载.
constexpr Offset kBrowserKinds{138, 48}, kFirstCard{101, 139}, kDownloadButton{528, 463};
// The status bar's connection state icon.
constexpr Offset kStateIcon{1500, 888};

bool whiteish(int r, int g, int b) { return r > 225 && g > 225 && b > 225; }

} // namespace

TEST(EndToEnd, ToolWindowsKeepTheirCloseBoxAndAMissingBrokerPackageIsNamed)
{
    ClientRun run("/endtoend/brokerpackage");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    const pid_t client = run.client;
    auto openFromToolMenu = [&](Offset item) {
        user.click(kToolMenu.x, kToolMenu.y);
        Window menu = 0;
        if (!waitUntil(10, [&] { return (menu = user.windowOf(client, "", run.main)) != 0; }))
            return false;
        int x = 0, y = 0, width = 0, height = 0;
        user.place(menu, x, y, width, height);
        // The menu painted (its light face) before its item is clicked.
        if (!waitUntil(10, [&] {
                return countPixels(user.screenshot(run.probe), x, y, x + width, y + height, light) > width * height / 2;
            }))
            return false;
        user.click(item.x, item.y);
        return true;
    };
    auto shownWindow = [&](const std::string& title, Window& found, int& x, int& y, int& width, int& height) {
        if (!waitUntil(15, [&] { return (found = user.windowOf(client, title)) != 0; }))
            return false;
        user.place(found, x, y, width, height);
        return waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), x, y + 30, x + width, y + height, light) >
                   width * (height - 30) / 3;
        });
    };
    // The caption's close box, a light cross at the right end of the caption, and the minimise
    // box left of it (a lone minimise box drawn at the close box's place leaves its own empty).
    auto closeBoxShown = [&](int x, int y, int width) {
        const User::Picture now = user.screenshot(run.probe);
        return countPixels(now, x + width - 26, y + 4, x + width - 4, y + 24, whiteish) > 12 &&
               countPixels(now, x + width - 50, y + 4, x + width - 30, y + 24, whiteish) > 4;
    };

    // 1. 工具 > 数据浏览器: opened for the main window's security, with its close box.
    ASSERT_TRUE(openFromToolMenu(kDataBrowserItem)) << "no tool menu";
    Window browser = 0;
    int bx = 0, by = 0, bwidth = 0, bheight = 0;
    ASSERT_TRUE(shownWindow(utf8(u8"数据浏览器 - 华夏科技"), browser, bx, by, bwidth, bheight))
        << "the data browser did not open for the shown security";
    run.shot("data-browser");
    EXPECT_TRUE(closeBoxShown(bx, by, bwidth)) << "no close box at the first show";

    // 2. Through its kinds by the keyboard in the kind list: 一分钟数据, then 财务数据 (the
    //    finance table's header differs from the K-line one).
    const auto kind = [&](const char* step, int moves) {
        const User::Picture before = user.screenshot(run.probe);
        user.click(bx + kBrowserKinds.x, by + kBrowserKinds.y);
        ASSERT_TRUE(waitUntil(10, [&] { // the list dropped below the box
            return changedPixels(user.screenshot(run.probe), before, bx + 70, by + 58, bx + 200, by + 100) > 200;
        })) << step;
        const User::Picture dropped = user.screenshot(run.probe);
        for (int i = 0; i < (moves < 0 ? -moves : moves); ++i)
            user.key(moves < 0 ? "Up" : "Down");
        user.key("Return");
        ASSERT_TRUE(waitUntil(10, [&] {
            return changedPixels(user.screenshot(run.probe), dropped, bx + 70, by + 58, bx + 200, by + 100) > 200;
        })) << step << ": the list stayed";
        run.shot(step);
    };
    kind("one-minute", -2);
    EXPECT_TRUE(closeBoxShown(bx, by, bwidth)) << "the close box went with 一分钟数据";
    const User::Picture minuteTable = user.screenshot(run.probe);
    kind("finance", 4);
    EXPECT_TRUE(waitUntil(10, [&] {
        return changedPixels(user.screenshot(run.probe), minuteTable, bx + 14, by + 60, bx + bwidth - 30, by + 80) > 300;
    })) << "the finance columns did not come";
    run.shot("finance-columns");
    EXPECT_TRUE(closeBoxShown(bx, by, bwidth)) << "the close box went with 财务数据";
    user.focus(browser);
    user.key("Escape"); // hides the browser
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"数据浏览器 - 华夏科技")) == 0; }));

    // 3. 工具 > 委托设置: 长江证券 filed under A-L, picked, 开始下载: the demo server has no
    //    package for it, and the box says so.
    ASSERT_TRUE(openFromToolMenu(kTradeSettingsItem)) << "no tool menu";
    Window settings = 0;
    int sx = 0, sy = 0, swidth = 0, sheight = 0;
    ASSERT_TRUE(shownWindow(utf8(u8"委托设置"), settings, sx, sy, swidth, sheight)) << "no 委托设置";
    run.shot("trade-settings");
    const User::Picture unpicked = user.screenshot(run.probe);
    user.click(sx + kFirstCard.x, sy + kFirstCard.y);
    ASSERT_TRUE(waitUntil(10, [&] { // the card's radio mark is drawn checked
        return changedPixels(user.screenshot(run.probe), unpicked, sx + kFirstCard.x - 41, sy + kFirstCard.y - 8,
                             sx + kFirstCard.x - 25, sy + kFirstCard.y + 8) > 10;
    })) << "the card was not picked";
    user.click(sx + kDownloadButton.x, sy + kDownloadButton.y);
    Window refusal = 0;
    ASSERT_TRUE(waitUntil(20, [&] { return (refusal = user.windowOf(client, utf8(u8"提示"))) != 0; }))
        << "no refusal box";
    int rx = 0, ry = 0, rwidth = 0, rheight = 0;
    user.place(refusal, rx, ry, rwidth, rheight);
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), rx, ry + 30, rx + rwidth, ry + rheight, light) > rwidth * 20;
    }));
    run.shot("missing-package");
    // The missing package's box names the programme and its address: far wider than the
    // one-line time-out text's box (201 pixels).
    EXPECT_GT(rwidth, 300) << "the box looks like the time-out box";
    user.focus(refusal);
    user.key("Return");
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"提示")) == 0; }));
    user.close(settings);
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"委托设置")) == 0; }));

    // 4. The state icon of the status bar: 系统状态 with its rows (the version row filled).
    user.click(kStateIcon.x, kStateIcon.y);
    Window status = 0;
    int tx = 0, ty = 0, twidth = 0, theight = 0;
    ASSERT_TRUE(shownWindow(utf8(u8"系统状态"), status, tx, ty, twidth, theight)) << "no 系统状态";
    run.shot("system-status");
    user.focus(status);
    user.key("Escape");
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"系统状态")) == 0; }));
    run.closeClient();
}

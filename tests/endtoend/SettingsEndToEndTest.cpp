// What the user confirms in 系统设置 outlives a client that is killed: 工具 → 系统设置, the
// 外观 page's "背景" made red from the palette and the 参数设置 page's "关闭系统时显示提示"
// unticked, 确定, then SIGKILL; started again, the client paints its background red and closes
// without its exit question. Each step's screenshot is kept in <build>/endtoend/settings/.
#include "ClientSession.h"

using namespace endtoend;

namespace {

// 工具 → 系统设置 (the menu's 20th entry) from the main window; the sheet once it has the keyboard.
Window openSettings(ClientRun& run)
{
    const std::string title = utf8(u8"系统设置");
    const size_t before = run.user.windowsOf(run.client).size();
    run.user.focus(run.main);
    run.user.click(311, 12); // 工具
    if (!waitUntil(10, [&] { return run.user.windowsOf(run.client).size() > before; }))
        return 0;
    for (int down = 0; down < 20; ++down)
        run.user.key("Down");
    run.user.key("Return");
    Window sheet = 0;
    waitUntil(15, [&] { return (sheet = run.user.windowOf(run.client, title)) != 0 && run.user.focused() == sheet; });
    return sheet;
}

} // namespace

TEST(Settings, WhatOkConfirmedInTheSystemSettingsOutlivesAKill)
{
    ClientRun run("/endtoend/settings");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    run.user.place(run.main, frameX, frameY, frameWidth, frameHeight);
    // The chart background red: pixels of a pure red (the quotes' rising red is darker or thin).
    const auto redPixels = [&](const User::Picture& picture) {
        return countPixels(picture, frameX, frameY, frameX + frameWidth, frameY + frameHeight,
                           [](int r, int g, int b) { return r > 240 && g < 20 && b < 20; });
    };
    const int redAtStart = redPixels(run.user.screenshot(run.probe));
    const Window sheet = openSettings(run);
    ASSERT_NE(sheet, 0u) << "系统设置 did not open";
    int x = 0, y = 0, width = 0, height = 0;
    run.user.place(sheet, x, y, width, height);
    // 外观, the first page: "背景" is the colour selected; the palette's red swatch (third of its
    // first row) makes it red.
    ASSERT_TRUE(waitUntil(10, [&] {
        const uint32_t swatch = run.user.screenshot(run.probe).at(x + 360, y + 304);
        return (swatch >> 16) > 240 && ((swatch >> 8) & 0xFF) < 20;
    })) << "the 外观 page's palette did not show";
    run.user.click(x + 360, y + 304);
    run.shot("background-red");
    // 参数设置, the third page (Ctrl+Tab from the first, twice).
    run.user.chord("Control_L", "Tab");
    run.user.chord("Control_L", "Tab");
    // "关闭系统时显示提示", ticked as shipped: its box 47, 259 into the sheet (its tick blue on
    // the light box), unticked by a click.
    const int boxX = x + 47, boxY = y + 259;
    const auto tickPixels = [&](const User::Picture& picture) {
        return countPixels(picture, boxX - 4, boxY - 4, boxX + 5, boxY + 5,
                           [](int r, int, int b) { return r < 90 && b > 140; });
    };
    ASSERT_TRUE(waitUntil(10, [&] { return tickPixels(run.user.screenshot(run.probe)) > 5; }))
        << "the 参数设置 page with the ticked exit prompt did not show";
    run.shot("settings-page");
    run.user.click(boxX, boxY);
    ASSERT_TRUE(waitUntil(10, [&] { return tickPixels(run.user.screenshot(run.probe)) == 0; }))
        << "the exit prompt's box is still ticked";
    run.shot("exit-prompt-unticked");
    run.user.click(x + 404, y + 467); // 确定
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"系统设置")), 10))
        << "确定 did not close the sheet";
    run.shot("confirmed");

    // Killed as a crash or a power cut would end it, then started again.
    ASSERT_EQ(kill(run.client, SIGKILL), 0);
    ASSERT_EQ(waitpid(run.client, nullptr, 0), run.client);
    run.client = -1;
    run.startClient();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.logIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.shot("started-again");
    EXPECT_TRUE(waitUntil(15, [&] { return redPixels(run.user.screenshot(run.probe)) > redAtStart + 20000; }))
        << "the red background was lost with the kill (" << redAtStart << " red pixels before)";
    run.shot("red-after-the-kill");

    // Closed by the user: no exit question, the client ends.
    run.user.close(run.main);
    bool asked = false;
    int status = -1;
    const bool ended = waitUntil(30, [&] {
        asked = asked || run.user.windowOf(run.client, utf8(u8"确认")) != 0;
        return asked || waitpid(run.client, &status, WNOHANG) == run.client;
    });
    if (asked) {
        run.shot("asked");
        FAIL() << "the exit question came: the unticked prompt was lost with the kill";
    }
    ASSERT_TRUE(ended) << "the client did not end";
    run.client = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

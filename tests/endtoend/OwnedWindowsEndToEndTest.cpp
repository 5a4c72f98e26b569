// Windows a main window owns, as a user meets them on the X server: a tool window (排名's 综合排名)
// stays above the main window when the user clicks the main window, and a modal dialog keeps the
// main window from taking clicks while it is open.
#include "ClientSession.h"

#include <algorithm>

using namespace endtoend;

TEST(OwnedWindows, TheRankingWindowStaysAboveTheMainWindowWhenTheMainWindowIsClicked)
{
    ClientRun run("/endtoend/owned");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.user.click(525, 41); // 排名
    Window ranking = 0;
    ASSERT_TRUE(run.windowShown(titled(utf8(u8"综合排名")), ranking, 15));
    ASSERT_TRUE(waitUntil(10, [&] { return run.user.focused() == ranking; })) << "the ranking window is active";
    run.shot("ranking");
    // A click on the main window where the ranking window does not cover it: the menu band's
    // empty right part, then the page below it.
    int x = 0, y = 0, width = 0, height = 0;
    run.user.place(ranking, x, y, width, height);
    for (const auto& [cx, cy] : {std::pair{1000, 12}, std::pair{x > 200 ? 100 : 1500, 700}}) {
        run.user.click(cx, cy);
        ASSERT_TRUE(waitUntil(10, [&] { return run.user.focused() == run.main; }))
            << "the click at " << cx << "," << cy << " activates the main window";
        run.shot("main-clicked");
        EXPECT_GT(run.user.stackingPlace(run.client, ranking), run.user.stackingPlace(run.client, run.main))
            << "the ranking window went under the main window after the click at " << cx << "," << cy;
        run.user.click(x + width / 2, y + 10); // back to the ranking window (its caption)
        ASSERT_TRUE(waitUntil(10, [&] { return run.user.focused() == ranking; }));
    }
    run.closeClient();
}

// 工具 → 系统设置 opens the modal settings sheet; while it is open, a click on the main window's
// 工具 title opens no menu (the main window is disabled), so no second 系统设置 can be chosen
// over the first: the sheet comes forward instead, even from under the main window, and keeps
// the keyboard.
TEST(OwnedWindows, AModalDialogKeepsTheMainWindowFromTakingClicks)
{
    ClientRun run("/endtoend/owned-modal");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string settingsTitle = utf8(u8"系统设置");
    auto settingsSheets = [&] {
        int count = 0;
        for (Window window : run.user.windowsOf(run.client))
            count += run.user.title(window) == settingsTitle;
        return count;
    };
    // Opens 工具 and, when its menu comes, chooses its 20th entry; false when no menu came.
    auto chooseSettings = [&] {
        const std::vector<Window> before = run.user.windowsOf(run.client);
        run.user.click(311, 12); // 工具
        if (!waitUntil(5, [&] { return run.user.windowsOf(run.client).size() > before.size() ||
                                        (settingsSheets() == 1 && run.user.focused() != run.main); }))
            return false;
        if (run.user.windowsOf(run.client).size() <= before.size())
            return false; // no menu: the click went to the sheet
        for (int down = 0; down < 20; ++down)
            run.user.key("Down");
        run.user.key("Return");
        return true;
    };
    run.user.focus(run.main);
    ASSERT_TRUE(chooseSettings()) << "the 工具 menu did not open";
    Window sheet = 0;
    ASSERT_TRUE(waitUntil(15, [&] {
        return (sheet = run.user.windowOf(run.client, settingsTitle)) != 0 && run.user.focused() == sheet;
    })) << "系统设置 did not open active";
    run.shot("settings");
    // The desktop raises the main window over the sheet and gives it the keyboard (as a window
    // manager may); then the user clicks 工具 again.
    run.user.focus(run.main);
    if (chooseSettings())
        waitUntil(10, [&] { return settingsSheets() > 1; }); // what the fault did: a second sheet
    ASSERT_TRUE(waitUntil(10, [&] {
        return run.user.focused() == sheet &&
               run.user.stackingPlace(run.client, sheet) > run.user.stackingPlace(run.client, run.main);
    })) << "the sheet did not come forward over the main window";
    run.shot("settings-again");
    EXPECT_EQ(settingsSheets(), 1) << "a second 系统设置 opened over the first";
    run.user.key("Escape");
    ASSERT_TRUE(waitUntil(10, [&] { return settingsSheets() == 0; })) << "Escape closes the sheet";
    run.closeClient();
}

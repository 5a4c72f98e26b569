// The tools windows of the 工具 menu as a user works them: 下载数据 downloads every security's
// day and minute data and keeps its close box; 数据浏览器 shows the 1-minute rows and keeps the
// caption's close box through all its kinds; in 委托设置 长江证券 (filed under its usual reading) is picked and
// 开始下载 fetches its signed package from the demo web server, installs it and lists it, and
// 开始委托 starts its demo trading client (the stock panel on the demo counter, named after the
// broker), in which the user logs in; a broker whose package the server lacks is named in the
// refusal (not a network time-out); the status bar's state icon opens 系统状态. Each step's
// screenshot is kept in <build>/endtoend/brokerpackage/.
#include "ClientSession.h"

#include <algorithm>

#include <dirent.h>

using namespace endtoend;

namespace {

struct Offset {
    int x, y;
};
// The 工具 menu (the main window maximised on the 1600 x 900 screen) and its items.
constexpr Offset kToolMenu{311, 12}, kDownloadDataItem{338, 178}, kDataBrowserItem{338, 201}, kTradeSettingsItem{332, 443};
// In 数据浏览器: the kind list; in 委托设置: the first and second cards of A-L (长江证券,
// 蓝海证券), 开始下载, the first row of the chosen list and 开始委托.
constexpr Offset kBrowserKinds{138, 48}, kFirstCard{101, 139}, kSecondCard{186, 139}, kDownloadButton{528, 463};
constexpr Offset kFirstRow{248, 540}, kStartButton{528, 597};
// In 下载数据: 开始.
constexpr Offset kDownloadStart{421, 349};
// In the demo trading client: the password field and 登录.
constexpr Offset kDemoPassword{270, 46}, kDemoLogin{354, 46};
// The status bar's connection state icon.
constexpr Offset kStateIcon{1500, 888};

bool whiteish(int r, int g, int b) { return r > 225 && g > 225 && b > 225; }
bool dark(int r, int g, int b) { return r < 90 && g < 90 && b < 90; }
bool barFill(int r, int g, int b) { return g > r + 40 && g > b + 40; } // the filled bar's green
// Dark text on the skin's light fields (the caret, a typed password's marks).
bool ink(int r, int g, int b) { return r < 100 && g < 100 && b < 100; }

// The process whose command line is the demo trading client's with settings below the folder
// (the package's launcher replaced itself with it); 0 while there is none.
pid_t demoClientUnder(const fs::path& folder)
{
    pid_t found = 0;
    DIR* processes = opendir("/proc");
    while (dirent* entry = processes ? readdir(processes) : nullptr) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string line = readFile(fs::path("/proc") / name / "cmdline");
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find("/bin/BrokerDemo --settings=" + folder.string()) != std::string::npos)
            found = pid_t(std::stol(name));
    }
    if (processes)
        closedir(processes);
    return found;
}

} // namespace

TEST(EndToEnd, ToolWindowsKeepTheirCloseBoxAndABrokerPackageInstallsItsClient)
{
    ClientRun run("/endtoend/brokerpackage");
    // The user's own folders of the run: the installed programme and its menu entry go there.
    const fs::path userHome = run.folder.path() / "user";
    fs::create_directories(userHome);
    run.clientEnvironment = {{"HOME", userHome.string()}, {"XDG_DATA_HOME", (userHome / "data").string()}};
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    const pid_t client = run.client;
    // A click on the menu title that a window closed just before still took is lost: the user
    // presses Escape and clicks once more. The menu is the new window of the client hanging below
    // the title (not a tip or another untitled window of the client).
    auto openFromToolMenu = [&](Offset item) {
        const std::vector<Window> before = user.windowsOf(client);
        const auto menuShown = [&](Window& menu) {
            for (Window window : user.windowsOf(client)) {
                if (window == run.main || std::find(before.begin(), before.end(), window) != before.end())
                    continue;
                int x = 0, y = 0, width = 0, height = 0;
                user.place(window, x, y, width, height);
                if (y < 40 && x <= kToolMenu.x && x + width > kToolMenu.x && height > 100) {
                    menu = window;
                    return true;
                }
            }
            return false;
        };
        user.click(kToolMenu.x, kToolMenu.y);
        Window menu = 0;
        if (!waitUntil(5, [&] { return menuShown(menu); })) {
            user.key("Escape");
            user.focus(run.main);
            user.click(kToolMenu.x, kToolMenu.y);
            if (!waitUntil(10, [&] { return menuShown(menu); })) {
                run.shot("no-tool-menu"); // what the screen showed instead
                return false;
            }
        }
        int x = 0, y = 0, width = 0, height = 0;
        user.place(menu, x, y, width, height);
        // The menu painted (its light face) before its item is clicked.
        if (!waitUntil(10, [&] {
                return countPixels(user.screenshot(run.probe), x, y, x + width, y + height, light) > width * height / 2;
            })) {
            run.shot("tool-menu-unpainted");
            return false;
        }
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

    // 0. 工具 > 下载数据: idle, the status line naming each market's connection, with its close
    //    box; 开始 downloads every security's day, 5- and 1-minute data (the progress bar full);
    //    the close box is still there.
    ASSERT_TRUE(openFromToolMenu(kDownloadDataItem)) << "no tool menu";
    Window download = 0;
    int dx = 0, dy = 0, dwidth = 0, dheight = 0;
    ASSERT_TRUE(shownWindow(utf8(u8"下载数据"), download, dx, dy, dwidth, dheight)) << "no 下载数据";
    ASSERT_TRUE(waitUntil(10, [&] { // "行情已连接" under the progress bar
        return countPixels(user.screenshot(run.probe), dx + 14, dy + 318, dx + 120, dy + 332, dark) > 30;
    })) << "no connection status";
    run.shot("download-idle");
    EXPECT_TRUE(closeBoxShown(dx, dy, dwidth)) << "no close box in 下载数据";
    user.click(dx + kDownloadStart.x, dy + kDownloadStart.y);
    EXPECT_TRUE(waitUntil(120, [&] { // the bar filled to its right end
        return countPixels(user.screenshot(run.probe), dx + 536, dy + 302, dx + 542, dy + 312, barFill) > 40;
    })) << "the download did not complete";
    run.shot("download-done");
    EXPECT_TRUE(closeBoxShown(dx, dy, dwidth)) << "the close box went with the completed download";
    user.close(download);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"下载数据")), 10));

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
    // The 1-minute rows the download stored.
    const auto rowsShown = [&] { // dark text in the first rows of the table
        return countPixels(user.screenshot(run.probe), bx + 20, by + 90, bx + 200, by + 140, dark) > 200;
    };
    kind("one-minute", -2);
    EXPECT_TRUE(waitUntil(10, rowsShown)) << "no 1-minute rows after the download";
    run.shot("one-minute-rows");
    EXPECT_TRUE(closeBoxShown(bx, by, bwidth)) << "the close box went with 一分钟数据";
    const User::Picture minuteTable = user.screenshot(run.probe);
    kind("finance", 4);
    EXPECT_TRUE(waitUntil(10, [&] {
        return changedPixels(user.screenshot(run.probe), minuteTable, bx + 14, by + 60, bx + bwidth - 30, by + 80) > 300;
    })) << "the finance columns did not come";
    run.shot("finance-columns");
    EXPECT_TRUE(closeBoxShown(bx, by, bwidth)) << "the close box went with 财务数据";
    // The other kinds in turn: 五分钟数据, 日线数据, 除权数据, each with its close box.
    const struct {
        const char* step;
        int moves;
        const char* what;
    } others[] = {{"five-minute", -3, "五分钟数据"}, {"daily", 1, "日线数据"}, {"ex-rights", 1, "除权数据"}};
    for (const auto& other : others) {
        kind(other.step, other.moves);
        EXPECT_TRUE(closeBoxShown(bx, by, bwidth)) << "the close box went with " << other.what;
    }
    user.focus(browser);
    user.key("Escape"); // hides the browser
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"数据浏览器 - 华夏科技")), 10));

    // 3. 工具 > 委托设置: 长江证券 filed under A-L, picked, 开始下载: its package comes from the
    //    demo server, installs (the tip "正在安装 长江证券") and is listed as the default.
    ASSERT_TRUE(openFromToolMenu(kTradeSettingsItem)) << "no tool menu";
    Window settings = 0;
    int sx = 0, sy = 0, swidth = 0, sheight = 0;
    ASSERT_TRUE(shownWindow(utf8(u8"委托设置"), settings, sx, sy, swidth, sheight)) << "no 委托设置";
    run.shot("trade-settings");
    const auto pick = [&](Offset card) {
        const User::Picture unpicked = user.screenshot(run.probe);
        user.click(sx + card.x, sy + card.y);
        return waitUntil(10, [&] { // the card's radio mark is drawn checked
            return changedPixels(user.screenshot(run.probe), unpicked, sx + card.x - 41, sy + card.y - 8,
                                 sx + card.x - 25, sy + card.y + 8) > 10;
        });
    };
    ASSERT_TRUE(pick(kFirstCard)) << "长江证券 was not picked";
    const User::Picture emptyList = user.screenshot(run.probe);
    user.click(sx + kDownloadButton.x, sy + kDownloadButton.y);
    // The chosen list's first row: "默认启动", "1", "长江证券" (dark text on the list's white).
    const auto rowShown = [&] {
        return changedPixels(user.screenshot(run.probe), emptyList, sx + 14, sy + kFirstRow.y - 8,
                             sx + 460, sy + kFirstRow.y + 8) > 60;
    };
    ASSERT_TRUE(waitUntil(30, rowShown)) << "长江证券 was not installed and listed";
    EXPECT_EQ(user.windowOf(run.client, utf8(u8"提示")), Window(0)) << "a box instead of the installed programme";
    run.shot("package-installed");
    const fs::path installed = userHome / "data" / "QuorvinTrade" / "cjzq";
    EXPECT_TRUE(fs::exists(installed / "cjzq") && fs::exists(installed / "broker.conf"));
    EXPECT_TRUE(fs::exists(userHome / "data" / "applications" / "QuorvinTrade" / utf8(u8"长江证券") / "cjzq.desktop"));
    EXPECT_FALSE(fs::exists(run.home / "system" / "kwosetting" / "temp.exe")) << "the download was left behind";

    // 蓝海证券's package the server lacks: the box says which, not a network time-out.
    ASSERT_TRUE(pick(kSecondCard)) << "蓝海证券 was not picked";
    user.click(sx + kDownloadButton.x, sy + kDownloadButton.y);
    Window refusal = 0;
    ASSERT_TRUE(run.windowShown(titled(utf8(u8"提示")), refusal, 20))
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
    EXPECT_TRUE(user.keyTo(refusal, "Return"));
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"提示")), 10));

    // 开始委托 on the listed 长江证券: the dialog closes and the broker's client starts.
    user.click(sx + kFirstRow.x, sy + kFirstRow.y);
    user.click(sx + kStartButton.x, sy + kStartButton.y);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"委托设置")), 10))
        << "委托设置 stayed";
    pid_t demo = 0;
    ASSERT_TRUE(waitUntil(20, [&] { return (demo = demoClientUnder(installed)) != 0; }))
        << "the installed client did not start";
    Window trading = 0;
    const std::string caption = utf8(u8"长江证券 网上交易 - 演示 (营业部 9)");
    ASSERT_TRUE(waitUntil(20, [&] { return (trading = user.windowOf(demo, caption)) != 0; }))
        << "no window of the broker's client";
    int tx = 0, ty = 0, twidth = 0, theight = 0;
    user.place(trading, tx, ty, twidth, theight);
    const bool painted = waitUntil(10, [&] { // a window of its own: the skin's light dialog face
        return countPixels(user.screenshot(run.probe), tx, ty, tx + twidth, ty + theight, light) >
               twidth * theight / 3;
    });
    run.shot("broker-client");
    ASSERT_TRUE(painted) << "the broker's client is not painted in the skin";
    // The broker's account is offered; the password typed, 登录 logs it in to the demo counter:
    // the holdings of the account come into the list.
    user.focus(trading);
    const User::Picture loggedOut = user.screenshot(run.probe);
    const int fieldLeft = tx + kDemoPassword.x - 40, fieldTop = ty + kDemoPassword.y - 7;
    user.click(tx + kDemoPassword.x, ty + kDemoPassword.y);
    ASSERT_TRUE(waitUntil(10, [&] { // the caret in the white field (it blinks: looked at until it shows)
        return countPixels(user.screenshot(run.probe), fieldLeft - 6, fieldTop, fieldLeft + 80, fieldTop + 14, ink) >= 5;
    })) << "the password field shows no focus";
    user.type("123456");
    ASSERT_TRUE(waitUntil(10, [&] { // the six marks of the typed password
        return countPixels(user.screenshot(run.probe), fieldLeft, fieldTop, fieldLeft + 80, fieldTop + 14, ink) > 24;
    })) << "the password is not shown typed";
    user.click(tx + kDemoLogin.x, ty + kDemoLogin.y);
    EXPECT_TRUE(waitUntil(20, [&] {
        return changedPixels(user.screenshot(run.probe), loggedOut, tx + 470, ty + 120, tx + twidth - 10, ty + 160) > 100;
    })) << "no holdings after the login";
    run.shot("broker-client-logged-in");
    user.close(trading);
    EXPECT_TRUE(waitUntil(10, [&] { return kill(demo, 0) != 0 || demoClientUnder(installed) == 0; }))
        << "the broker's client did not end with its window";

    // 4. The state icon of the status bar: 系统状态 with its rows (the version row filled). A
    // pushed notice's pop-up over the bar's corner is closed first, as a user closes it to reach
    // the icon.
    WindowSought noticeOverIcon = pushedNotice();
    noticeOverIcon.covering = std::pair{kStateIcon.x, kStateIcon.y};
    if (const Window notice = noticeOverIcon.find(user, client)) {
        ASSERT_TRUE(run.closeNotice(notice));
    }
    user.click(kStateIcon.x, kStateIcon.y);
    Window status = 0;
    int ux = 0, uy = 0, uwidth = 0, uheight = 0;
    ASSERT_TRUE(shownWindow(utf8(u8"系统状态"), status, ux, uy, uwidth, uheight)) << "no 系统状态";
    run.shot("system-status");
    user.focus(status);
    user.key("Escape");
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"系统状态")), 10));
    run.closeClient();
}

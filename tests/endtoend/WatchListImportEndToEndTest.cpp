// The watch-list import in the installed client, as a user reaches it from the main window: the
// home page's watch-list tab, its title button "分组" and the group menu. The menu is worked
// with keys ("自选股导入"), the import dialog lists the program found in the run's Wine prefix;
// Tab and Space on the link "高级选项" open the advanced form and Esc closes it; a checked row
// is imported into the first group. The same menu by the mouse opens "自选股管理". Each step's
// screenshot is kept in <build>/endtoend/watchlist/.
#include "ClientSession.h"
#include "ShortcutBytes.h"

using namespace endtoend;

namespace {

// Places on the screen (1600 x 900, the main window maximised) and inside the import dialog
// from its top-left corner, as the home page and the template lay them out.
struct Offset {
    int x, y;
};
constexpr Offset kHomeButton{90, 53}, kWatchListTab{1481, 480}, kGroupButton{901, 502};
constexpr Offset kFirstRowCheck{22, 70};
struct Area {
    int left, top, right, bottom;
};
constexpr Area kLink{8, 315, 75, 342}, kImport{345, 318, 410, 337};
// The group menu opens at the click: its last item "自选股管理".
constexpr Offset kManageItem{62, 109};

void write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A Wine prefix with one other program in the user's Start menu: its shortcut, its program
// file and its watch list of three codes (the line form, market digit first).
void makeWinePrefix(const fs::path& prefix)
{
    const fs::path driveC = prefix / "drive_c";
    fs::create_directories(prefix / "dosdevices");
    tools_test::ShortcutParts link;
    link.localBasePath = "C:\\new_tdx\\TdxW.exe";
    write(driveC / "users" / "demo" / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" /
              "Programs" / utf8(u8"通达信金融终端") / utf8(u8"通达信.lnk"),
          tools_test::shortcutBytes(link));
    write(driveC / "new_tdx" / "TdxW.exe", "MZ");
    write(driveC / "new_tdx" / "T0002" / "blocknew" / "zxg.blk", "1600000\r\n1600036\r\n0000001\r\n");
}

bool dark(int r, int g, int b) { return r < 100 && g < 100 && b < 100; }

} // namespace

TEST(EndToEnd, AUserImportsWatchListsOfAnotherProgramFromTheHomePage)
{
    ClientRun run("/endtoend/watchlist");
    const fs::path prefix = run.folder.path() / "wine";
    makeWinePrefix(prefix);
    run.clientEnvironment = {{"WINEPREFIX", prefix.string()}};
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    const pid_t client = run.client;
    auto changedSince = [&](const User::Picture& before, int left, int top, int right, int bottom) {
        return changedPixels(user.screenshot(run.probe), before, left, top, right, bottom);
    };
    // A dialog of the client with this title (other than `besides`), painted.
    auto dialog = [&](const char8_t* title, Window besides, Window& found, int& x, int& y) {
        int width = 0, height = 0;
        if (!waitUntil(10, [&] { return (found = user.windowOf(client, utf8(title), besides)) != 0; }))
            return false;
        user.place(found, x, y, width, height);
        return waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), x, y, x + width, y + height, light) > width * height / 3;
        });
    };
    // Esc on the dialog in front closes it.
    auto escapeCloses = [&](const char8_t* title) {
        user.key("Escape");
        return waitUntil(10, [&] { return user.windowOf(client, utf8(title)) == 0; });
    };
    // The group menu drawn at the title button: a light box where the table is dark.
    auto openGroupMenu = [&] {
        user.click(kGroupButton.x, kGroupButton.y);
        return waitUntil(5, [&] {
            return countPixels(user.screenshot(run.probe), kGroupButton.x + 5, kGroupButton.y + 5,
                               kGroupButton.x + 100, kGroupButton.y + 100, light) > 3000;
        });
    };

    // 1. 首页, then its tab 自选股: the watch-list table with the title button.
    User::Picture before = user.screenshot(run.probe);
    user.click(kHomeButton.x, kHomeButton.y);
    const bool home = waitUntil(15, [&] { return changedSince(before, 0, 80, kScreenWidth, 800) > kScreenWidth * 100; });
    run.shot("home");
    ASSERT_TRUE(home) << "no home page";
    before = user.screenshot(run.probe);
    user.click(kWatchListTab.x, kWatchListTab.y);
    ASSERT_TRUE(waitUntil(10, [&] { return changedSince(before, 880, 490, 1600, 800) > 2000; }))
        << "the tab 自选股 shows no table";
    run.shot("home-watch-list");

    // 2. The group menu by its button, its item 自选股导入 by keys (the last but one).
    ASSERT_TRUE(openGroupMenu()) << "no group menu";
    run.shot("group-menu");
    user.key("Up");
    user.key("Up");
    user.key("Return");
    Window import = 0;
    int ix = 0, iy = 0;
    ASSERT_TRUE(dialog(u8"自选导入", 0, import, ix, iy)) << "自选导入 did not open from the menu";
    // The search found the program: its row (name, user, count) in the list.
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), ix + 30, iy + 62, ix + 400, iy + 78, dark) > 40;
    })) << "no row found";
    run.shot("import-dialog");

    // 3. Tab to the link 高级选项 (the first stop) and Space: the advanced form; Esc closes it.
    user.focus(import);
    before = user.screenshot(run.probe);
    user.key("Tab");
    ASSERT_TRUE(waitUntil(5, [&] { // the focus frame drawn round the link
        return changedSince(before, ix + kLink.left, iy + kLink.top, ix + kLink.right, iy + kLink.bottom) > 20;
    })) << "Tab did not reach the link";
    user.key("space");
    Window advanced = 0;
    int ax = 0, ay = 0;
    ASSERT_TRUE(dialog(u8"自选导入（高级选项）", 0, advanced, ax, ay)) << "高级选项 opened nothing";
    run.shot("advanced-import");
    ASSERT_TRUE(escapeCloses(u8"自选导入（高级选项）"));

    // 4. The row checked and 导入: into the first group, "导入完成！"; Esc closes the dialog.
    before = user.screenshot(run.probe);
    user.click(ix + kFirstRowCheck.x, iy + kFirstRowCheck.y);
    ASSERT_TRUE(waitUntil(5, [&] { // 导入 enabled by the check
        return changedSince(before, ix + kImport.left, iy + kImport.top, ix + kImport.right, iy + kImport.bottom) > 20;
    })) << "the check did not enable 导入";
    user.click(ix + (kImport.left + kImport.right) / 2, iy + (kImport.top + kImport.bottom) / 2);
    Window done = 0;
    int dx = 0, dy = 0;
    ASSERT_TRUE(dialog(u8"自选导入", import, done, dx, dy)) << "no message after 导入";
    run.shot("imported");
    EXPECT_TRUE(user.keyTo(done, "Return"));
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"自选导入"), import) == 0; }));
    user.focus(import);
    ASSERT_TRUE(escapeCloses(u8"自选导入"));

    // 5. The same menu by the mouse: 自选股管理.
    ASSERT_TRUE(openGroupMenu()) << "no group menu";
    user.click(kGroupButton.x + kManageItem.x, kGroupButton.y + kManageItem.y);
    Window manage = 0;
    int mx = 0, my = 0;
    ASSERT_TRUE(dialog(u8"自选股管理", 0, manage, mx, my)) << "自选股管理 did not open from the menu";
    run.shot("manage");
    ASSERT_TRUE(escapeCloses(u8"自选股管理"));

    run.closeClient();
}

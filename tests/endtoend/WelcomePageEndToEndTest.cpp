// The welcome page after the login, as an update leaves it (system/kwosetting/welcome.htm):
// "公告" shows it over the main window, the user ticks "今日不再显示" and confirms, and it is
// gone. Screenshots in <build>/endtoend/welcome/.
#include "ClientSession.h"

using namespace endtoend;

TEST(EndToEnd, TheWelcomePageShowsItsAnnouncementAfterTheLogin)
{
    ClientRun run("/endtoend/welcome");
    run.prepare = [&](const PortMap&) {
        std::ofstream(run.home / "system" / "kwosetting" / "welcome.htm", std::ios::binary)
            << utf8(u8"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>公告</title></head>"
                    u8"<body style=\"margin:0;font-family:sans-serif\"><h1 style=\"margin:0;padding:12px 18px;"
                    u8"background:#1e5aa8;color:#fff;font-size:18px\">Quorvin 更新公告</h1>"
                    u8"<p style=\"margin:8px 18px\">本次升级的内容：行情表格刷新更快。</p></body></html>");
    };
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    Window welcome = 0;
    ASSERT_TRUE(run.windowShown(titled(utf8(u8"公告")), welcome, 20))
        << "no welcome page";
    int x = 0, y = 0, width = 0, height = 0;
    user.place(welcome, x, y, width, height);
    // Its page painted: the heading's blue band.
    EXPECT_TRUE(waitUntil(15, [&] {
        return countPixels(user.screenshot(run.probe), x, y, x + width, y + height, [](int r, int g, int b) {
                   return r < 0x30 && g > 0x50 && g < 0x68 && b > 0xA0 && b < 0xB0;
               }) > width * 20;
    })) << "the page is not shown";
    run.shot("welcome");
    // "今日不再显示" at the bottom left, "确认" at the bottom right.
    user.click(x + 12, y + height - 14);
    user.click(x + width - 40, y + height - 17);
    const bool gone = waitUntil(10, [&] { return user.windowOf(run.client, utf8(u8"公告")) == 0; });
    if (!gone)
        run.shot("welcome-stays");
    EXPECT_TRUE(gone) << "it stays";
    run.closeClient();
}

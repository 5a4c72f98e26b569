// The embedded browser window as a user reaches it: the menu band's top button "页面功能"
// shows the demo page of the page functions in the document area; its button "在对话框中打开
// 课程" (OpenMyself) opens the course page in a dialog of its own, which the user closes; its
// button "下载研报 PDF" fetches the research report from the demo's FTP file server.
// Screenshots in <build>/endtoend/embedded/.
#include "ClientSession.h"

using namespace endtoend;

namespace {
// The top button "页面功能" on the 1600 pixel wide menu band, and the page's button
// "在对话框中打开课程" (the page fills the document area below the bars).
constexpr int kPageButtonX = 1340, kPageButtonY = 15;
constexpr int kOpenMyselfX = 95, kOpenMyselfY = 301, kPdfX = 432, kPdfY = 301;

bool headingBlue(int r, int g, int b) { return b > 120 && r < 80 && g > 50 && g < 120; }
} // namespace

TEST(EndToEnd, TheEmbeddedBrowserShowsThePageFunctionsPageAndItsDialog)
{
    ClientRun run("/endtoend/embedded");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    user.click(kPageButtonX, kPageButtonY);
    // The page over the document area: mostly white, its heading band blue.
    ASSERT_TRUE(waitUntil(15, [&] {
        const User::Picture picture = user.screenshot(run.probe);
        return countPixels(picture, 300, 450, 1500, 750, light) > 1200 * 300 * 9 / 10 &&
               countPixels(picture, 30, 90, 1500, 135, headingBlue) > 1400 * 30 / 2;
    })) << "no page-functions page";
    run.shot("page-functions");
    // "下载研报 PDF": the demo's file server hands the report over FTP into the program's pdf/
    // folder, whole.
    const fs::path report = run.home / "bin" / "pdf" / "report-600000.pdf";
    user.click(kPdfX, kPdfY);
    EXPECT_TRUE(waitUntil(15, [&] {
        const std::string text = readFile(report);
        return text.rfind("%PDF-", 0) == 0 && text.find("%%EOF") != std::string::npos;
    })) << "no report downloaded:\n" << run.logText("Infopop.log");
    // A failed download is told in a message box: none came.
    if (dialogOfClient("a message box").find(user, run.client))
        ADD_FAILURE() << "the download told of a failure; " << run.windowsNow("download message");
    user.click(kOpenMyselfX, kOpenMyselfY);
    Window dialog = 0;
    ASSERT_TRUE(run.windowShown(titled(utf8(u8"课程详情")), dialog, 15))
        << "no OpenMyself dialog";
    int x = 0, y = 0, width = 0, height = 0;
    user.place(dialog, x, y, width, height);
    // The course page in it: its heading band blue across the dialog with the heading's white
    // text on it.
    EXPECT_TRUE(waitUntil(15, [&] {
        const User::Picture picture = user.screenshot(run.probe);
        int bandTop = -1;
        for (int row = y; row < y + 120 && bandTop < 0; ++row)
            if (countPixels(picture, x + 300, row, x + width - 10, row + 1, headingBlue) > (width - 310) * 9 / 10)
                bandTop = row;
        return bandTop >= 0 && countPixels(picture, x + 5, bandTop, x + 300, bandTop + 40, light) > 60;
    })) << "the dialog shows no page";
    run.shot("open-myself");
    user.close(dialog);
    EXPECT_TRUE(run.windowGone(titled(utf8(u8"课程详情")), 10));
    run.closeClient();
}

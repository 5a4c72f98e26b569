// F10 as a user opens it: a security selected in a quote table, then its company page by the
// tool bar's button, by the 基本资料 tab of the security's pages and by the F10 key; each shows
// the page of the security selected, and another security selected next shows its own page.
// The run's peers stand on ports of its own, so the page comes from the configured server of
// the install folder, not from an address fixed in the client. Each step's screenshot is kept
// in <build>/endtoend/f10/.
#include "ClientSession.h"

using namespace endtoend;

namespace {

// Places on the screen (1600 x 900, the main window maximised), as the shipped pages lay out.
struct Offset {
    int x, y;
};
constexpr Offset kBackButton{18, 50}, kF10Button{1390, 50};
constexpr Offset kTimeSharingTab{9, 192}, kF10Tab{9, 558};
constexpr int kFirstRow = 119, kRowHeight = 22, kRowX = 300;

// The top of the quote table's highlighted row (its blue band at the row's left edge) among its
// first twenty rows, -1 none (a security's page has blue tabs further down the same column).
int selectedRowTop(const User::Picture& picture)
{
    for (int y = 85; y < kFirstRow + 20 * kRowHeight; ++y) {
        uint32_t p = picture.at(30, y);
        int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        if (b > 70 && b > r + 20 && b > g + 10)
            return y;
    }
    return -1;
}

bool headingBlue(int r, int g, int b) { return b > 120 && r < 80 && g > 50 && g < 120; }

} // namespace

TEST(EndToEnd, F10ShowsThePageOfTheSelectedSecurityByEveryRoad)
{
    ClientRun run("/endtoend/f10");
    std::string webPort;
    run.prepare = [&](const PortMap& ports) {
        for (const auto& [shipped, chosen] : ports)
            if (shipped == "28180")
                webPort = chosen;
    };
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_FALSE(webPort.empty());
    User& user = run.user;
    const std::string pageOf = "F10 page of ";
    auto f10Pages = [&](const std::string& code) {
        return countOf(run.logText("Infopop.log"),
                       pageOf + code + ": http://127.0.0.1:" + webPort + "/f10/" + code + "/");
    };
    // The F10 page over the page area: most of it the page's white, its heading band blue.
    auto pageShown = [&] {
        const User::Picture picture = user.screenshot(run.probe);
        return countPixels(picture, 300, 300, 1500, 700, light) > 1200 * 400 * 9 / 10 &&
               countPixels(picture, 30, 90, 1500, 135, headingBlue) > 1400 * 30 / 2;
    };
    // A click on a row of the default page's quote table, and the row highlighted.
    auto selectRow = [&](int row) {
        const int y = kFirstRow + row * kRowHeight;
        user.click(kRowX, y);
        int top = -1;
        ASSERT_TRUE(waitUntil(10, [&] {
            top = selectedRowTop(user.screenshot(run.probe));
            return top > y - kRowHeight && top <= y;
        })) << "row " << row << " not selected: " << top;
    };
    // Each road loads the page once; the time from the user's action to the page on the
    // screen is printed (the figure the F10 key from a table row is held to: within 0.5 s).
    auto opensTheF10Page = [&](const std::string& code, const std::function<void()>& action, const char* shot) {
        const size_t before = f10Pages(code);
        const auto asked = std::chrono::steady_clock::now();
        action();
        EXPECT_TRUE(waitUntil(15, [&] { return f10Pages(code) > before; }))
            << "no F10 page of " << code << ":\n" << run.logText("Infopop.log");
        const double loading = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_TRUE(waitUntil(15, pageShown)) << "the F10 page is not shown";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        std::printf("F10 (%s): the page of %s asked for %.2f s and shown %.2f s after the action\n", shot,
                    code.c_str(), loading, seconds);
        ::testing::Test::RecordProperty(shot, std::to_string(seconds));
        EXPECT_EQ(f10Pages(code), before + 1) << "the F10 page was loaded more than once:\n" << run.logText("Infopop.log");
        run.shot(shot);
    };
    // 后退 goes back page by page (the security's pages, then the default page's table with
    // its row still selected).
    auto backToTheTable = [&] {
        auto tableShown = [&] { return !pageShown() && selectedRowTop(user.screenshot(run.probe)) >= 0; };
        for (int step = 0; step < 3 && !tableShown(); ++step) {
            const User::Picture before = user.screenshot(run.probe);
            user.click(kBackButton.x, kBackButton.y);
            waitUntil(10, [&] { return changedPixels(user.screenshot(run.probe), before, 0, 80, kScreenWidth, 800) >
                                       kScreenWidth * 720 / 4; });
            run.shot("back");
        }
        ASSERT_TRUE(tableShown()) << "the quote table did not come back";
    };

    // 1. 600000 selected in the table, F10 by the tool bar's button. The first page of the
    // session starts no web process of its own: the one the client started ahead takes it (a
    // process started then took most of a second before the page showed).
    selectRow(0);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.shot("600000-selected");
    auto webProcesses = [&] {
        return std::atoi(outputOf("ps -o comm= --ppid " + std::to_string(run.client) + " | grep -c '^WebKitWebProces'")
                             .c_str());
    };
    const int processesBefore = webProcesses();
    opensTheF10Page("600000", [&] { user.click(kF10Button.x, kF10Button.y); }, "f10-by-tool-bar");
    EXPECT_GE(processesBefore, 1) << "no web process started ahead";
    EXPECT_EQ(webProcesses(), processesBefore) << "the first F10 page started a web process";

    // 2. The security's time-sharing page by its tab, then its 基本资料 tab.
    user.click(kTimeSharingTab.x, kTimeSharingTab.y);
    ASSERT_TRUE(waitUntil(15, [&] { return !pageShown(); })) << "the time-sharing tab did not open";
    run.shot("time-sharing");
    opensTheF10Page("600000", [&] { user.click(kF10Tab.x, kF10Tab.y); }, "f10-by-tab");

    // 3. Back to the table, 600000 selected again, the F10 key.
    backToTheTable();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    selectRow(0);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    opensTheF10Page("600000", [&] { user.key("F10"); }, "f10-by-key");
    // Escape leaves the F10 page (the page itself never sees it).
    user.key("Escape");
    EXPECT_TRUE(waitUntil(15, [&] { return !pageShown(); })) << "Escape did not leave the F10 page";
    run.shot("f10-left-by-escape");

    // 4. Another security: 600001, the second row, and F10 shows its page.
    backToTheTable();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    selectRow(1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    opensTheF10Page("600001", [&] { user.key("F10"); }, "f10-second-security");
    run.closeClient();
}

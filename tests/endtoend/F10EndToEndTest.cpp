// F10 as a user opens it: a security selected in a quote table, then its company page by the
// tool bar's button, by the 基本资料 tab of the security's pages and by the F10 key; each shows
// the page of the security selected, and another security selected next shows its own page.
// The first F10 of a session by each road (the tool bar, the F10 key on a table's row and on a
// chart) prints how soon its page is on the screen. The run's peers stand on ports of its own,
// so the page comes from the configured server of the install folder, not from an address
// fixed in the client. Each step's screenshot is kept in <build>/endtoend/f10*/.
#include <fstream>
#include <sstream>
#include <thread>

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
// The left tab strip's tab of the page shown (分时走势 on a security's chart).
bool activeTab(int r, int /*g*/, int b) { return b > 150 && b > r + 40; }

// The F10 page over the page area: most of it the page's white, its heading band blue.
bool f10PageIn(const User::Picture& picture)
{
    return countPixels(picture, 300, 300, 1500, 700, light) > 1200 * 400 * 9 / 10 &&
           countPixels(picture, 30, 90, 1500, 135, headingBlue) > 1400 * 30 / 2;
}

// A run logged in, and what its F10 cases do in it.
struct F10Run {
    explicit F10Run(const std::string& shots) : run(shots)
    {
        run.prepare = [&](const PortMap& ports) {
            for (const auto& [shipped, chosen] : ports)
                if (shipped == "28180")
                    webPort = chosen;
        };
        // The graphics library's shader cache of a user who has run no page yet (the machine's
        // own cache, warmed by the runs before, made the first page show sooner).
        run.clientEnvironment.push_back({"MESA_SHADER_CACHE_DIR", (run.folder.path() / "shader-cache").string()});
        run.launchAndLogIn();
    }
    // The loads of the F10 page of the code the log tells of.
    size_t f10Pages(const std::string& code) const
    {
        return countOf(run.logText("Infopop.log"),
                       "F10 page of " + code + ": http://127.0.0.1:" + webPort + "/f10/" + code + "/");
    }
    bool pageShown() { return f10PageIn(run.user.screenshot(run.probe)); }
    // A click on a row of the default page's quote table, and the row highlighted.
    void selectRow(int row)
    {
        const int y = kFirstRow + row * kRowHeight;
        run.user.click(kRowX, y);
        int top = -1;
        ASSERT_TRUE(waitUntil(10, [&] {
            top = selectedRowTop(run.user.screenshot(run.probe));
            return top > y - kRowHeight && top <= y;
        })) << "row " << row << " not selected: " << top;
    }
    // The action loads the F10 page of the code once; the time from the action to the page on
    // the screen is printed (the figure every road is held to: within 0.5 s). The first page
    // picture on the screen is the asked one: no picture of the page before it (another
    // security's) and no other page's heading (the browser's page made ahead, in a corner) shows
    // on the way.
    void opensTheF10Page(const std::string& code, const std::function<void()>& action, const char* shot)
    {
        const size_t before = f10Pages(code);
        const auto asked = std::chrono::steady_clock::now();
        action();
        // The screen looked at every 5 ms, only the part the page is told by; of each look before
        // the page shows, how much of it is a page's heading blue.
        User::Picture look;
        std::vector<int> headings;
        double loading = -1;
        auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(); };
        const bool shown = waitUntilOften(15, 5, [&] {
            if (loading < 0 && f10Pages(code) > before)
                loading = since();
            look = run.user.screen(30, 90, 1500, 700);
            if (f10PageIn(look))
                return true;
            headings.push_back(countPixels(look, 30, 90, 1500, 700, headingBlue));
            return false;
        });
        const double seconds = since();
        EXPECT_TRUE(shown) << "the F10 page is not shown";
        EXPECT_TRUE(waitUntil(15, [&] { return f10Pages(code) > before; }))
            << "no F10 page of " << code << ":\n" << run.logText("Infopop.log");
        if (loading < 0)
            loading = since();
        if (shown) {
            // The page as it stays; its heading (code and name) against the first picture of a
            // page that showed.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const User::Picture settled = run.user.screen(30, 90, 1500, 700);
            EXPECT_LT(changedPixels(look, settled, 30, 90, 1500, 135), 40)
                << "the first page shown was not the page of " << code << " (the page before it?)";
            for (size_t i = 0; i < headings.size(); ++i)
                EXPECT_LT(headings[i], 2000) << "look " << i << " of " << headings.size()
                                             << ": another page's heading before the page of " << code;
        }
        std::printf("F10 (%s): the page of %s asked for %.2f s and shown %.2f s after the action\n", shot,
                    code.c_str(), loading, seconds);
        ::testing::Test::RecordProperty(shot, std::to_string(seconds));
        EXPECT_EQ(f10Pages(code), before + 1) << "the F10 page was loaded more than once:\n"
                                              << run.logText("Infopop.log");
        run.shot(shot);
    }

    ClientRun run;
    std::string webPort;
};

} // namespace

TEST(EndToEnd, F10ShowsThePageOfTheSelectedSecurityByEveryRoad)
{
    F10Run f10("/endtoend/f10");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_FALSE(f10.webPort.empty());
    ClientRun& run = f10.run;
    User& user = run.user;
    auto pageShown = [&] { return f10.pageShown(); };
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
    f10.selectRow(0);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.shot("600000-selected");
    // The client's children named as the web engine's page process, read from /proc (no
    // program run for it: under the thread checker's preloaded runtime ps could hang).
    auto webProcesses = [&] {
        int count = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!stat || !std::getline(stat, line))
                continue;
            // pid (comm) state ppid ...: comm may hold spaces, so it is read up to the last ')'.
            const size_t open = line.find('('), close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close < open)
                continue;
            const std::string comm = line.substr(open + 1, close - open - 1);
            std::istringstream rest(line.substr(close + 1));
            std::string state;
            long parent = 0;
            rest >> state >> parent;
            if (parent == long(run.client) && comm.rfind("WebKitWebProces", 0) == 0)
                ++count;
        }
        return count;
    };
    const int processesBefore = webProcesses();
    f10.opensTheF10Page("600000", [&] { user.click(kF10Button.x, kF10Button.y); }, "f10-by-tool-bar");
    EXPECT_GE(processesBefore, 1) << "no web process started ahead";
    EXPECT_EQ(webProcesses(), processesBefore) << "the first F10 page started a web process";

    // 2. The security's time-sharing page by its tab, then its 基本资料 tab.
    user.click(kTimeSharingTab.x, kTimeSharingTab.y);
    ASSERT_TRUE(waitUntil(15, [&] { return !pageShown(); })) << "the time-sharing tab did not open";
    run.shot("time-sharing");
    f10.opensTheF10Page("600000", [&] { user.click(kF10Tab.x, kF10Tab.y); }, "f10-by-tab");

    // 3. Back to the table, 600000 selected again, the F10 key.
    backToTheTable();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    f10.selectRow(0);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    f10.opensTheF10Page("600000", [&] { user.key("F10"); }, "f10-by-key");
    // Escape leaves the F10 page (the page itself never sees it).
    user.key("Escape");
    EXPECT_TRUE(waitUntil(15, [&] { return !pageShown(); })) << "Escape did not leave the F10 page";
    run.shot("f10-left-by-escape");

    // 4. Another security: 600001, the second row, and F10 shows its page.
    backToTheTable();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    f10.selectRow(1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    f10.opensTheF10Page("600001", [&] { user.key("F10"); }, "f10-second-security");
    run.closeClient();
}

// The first F10 of a session by the F10 key, with a row of the quote table selected and on the
// security's chart (Enter on the row), each in a session of its own: the first page of a
// session waited for the engine's first picture of a page (the tool bar's road is the first of
// the case above).
TEST(EndToEnd, TheFirstF10OfASessionByTheKeyOnARowAndOnAChart)
{
    for (const bool onChart : {false, true}) {
        const char* road = onChart ? "first-f10-by-key-on-a-chart" : "first-f10-by-key-on-a-row";
        SCOPED_TRACE(road);
        F10Run f10(std::string("/endtoend/") + road);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_FALSE(f10.webPort.empty());
        User& user = f10.run.user;
        f10.selectRow(0);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (onChart) {
            user.key("Return");
            ASSERT_TRUE(waitUntil(15, [&] {
                return countPixels(user.screenshot(f10.run.probe), 2, 120, 18, 280, activeTab) > 16 * 160 / 2;
            })) << "Enter on the row opened no chart";
            f10.run.shot("chart");
        }
        f10.opensTheF10Page("600000", [&] { user.key("F10"); }, road);
        f10.run.closeClient();
    }
}

// The installed client as a user runs it: the programs of the install folder with the loopback
// peers (as scripts/run starts them, on free ports of the test's own) under an Xvfb of its own,
// driven with XTest: the login dialog with the demo account, the default page's quote table
// filled, a column title clicked to sort, Down and PageDown moving the selection, "600000" and Enter for the
// time-sharing chart, F5 to the K-line chart with candles and indicator panes, a period change,
// arrows on the chart, F5 back, wizard "06" for the watch-list page, and the main window
// closed. Each step waits (with a deadline) for what the client reports: its log lines, its
// windows and what it shows on the screen; each step's screenshot is kept in <build>/endtoend/.
#include "ClientSession.h"

using namespace endtoend;

namespace {

// The top of the quote table's highlighted row (its blue band at the row's left edge), -1 none.
int selectedRowTop(const User::Picture& picture)
{
    // Inside the first column of the table, right of the page's side tabs (whose active tab is
    // blue as well).
    for (int y = 85; y < 600; ++y) {
        uint32_t p = picture.at(30, y);
        int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        if (b > 70 && b > r + 20 && b > g + 10)
            return y;
    }
    return -1;
}


} // namespace

TEST(EndToEnd, AUserLogsInBrowsesQuotesAndChartsAndClosesTheClient)
{
    ClientRun run("/endtoend");
    // Steps below wait on the data centre's debug lines (a subscription taken, a K-line asked
    // for), which the default threshold leaves out.
    run.clientEnvironment = {{"QUORVIN_LOG_LEVEL", "10000"}};
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    TestFolder& folder = run.folder;
    const fs::path& probe = run.probe;
    auto shot = [&](const std::string& name) { return run.shot(name); };
    auto logText = [&](const char* file) { return run.logText(file); };
    // The keyboard wizard: typed into the page, its pop-up window lists what it found; Enter
    // once the list is drawn (the search runs on a thread of its own).
    auto wizard = [&](const std::string& text, const std::string& name) {
        user.type(text);
        Window list = 0;
        ASSERT_TRUE(run.windowShown(keyboardWizard(), list)) << text;
        int lx = 0, ly = 0, width = 0, height = 0;
        user.place(list, lx, ly, width, height);
        ASSERT_TRUE(waitUntil(10, [&] { // the first line found is highlighted
            return countPixels(user.screenshot(folder.path() / "probe.png"), lx, ly, lx + width, ly + height,
                               [](int r, int, int b) { return b > 90 && b > r + 30; }) > 200;
        })) << text;
        shot(name);
        user.key("Return");
    };

    int firstRowTop = -1;
    ASSERT_TRUE(waitUntil(5, [&] { return (firstRowTop = selectedRowTop(user.screenshot(probe))) > 0; }));
    shot("quote-table");
    // What lies under the menu band moves with the band's height (with or without its tool bar):
    // the places below are given for a first row at y 87 and moved as the band is.
    const int dy = firstRowTop - 87;

    // 3. A click on the title of the price column sorts: a new subscription with another order.
    const std::string subscribe = "subscribeData [nReqID=";
    size_t subscriptions = countOf(logText("Quoteboard.log"), subscribe);
    user.click(368, 76 + dy); // the title of 现价
    ASSERT_TRUE(waitUntil(10, [&] { return countOf(logText("Quoteboard.log"), subscribe) > subscriptions; }));
    {
        std::string text = logText("Quoteboard.log");
        size_t first = text.find("SortType="), last = text.rfind("SortType=");
        EXPECT_NE(text.substr(first, 10), text.substr(last, 10)) << text;
        // The sorted rows arrive before the next click: rows that come after it lay the table
        // out anew, and the click's selection goes with the old rows.
        const size_t id = text.rfind("[nReqID=") + 8;
        const std::string answered = "[requestID=" + text.substr(id, text.find(',', id) - id) + ",";
        ASSERT_TRUE(waitUntil(15, [&] { return logText("Quoteboard.log").find(answered) != std::string::npos; }))
            << answered;
    }
    shot("sorted");

    // 4. A click on a row, then Down: the selection goes one row down (the keys reach the table);
    //    PageDown moves it a page on.
    user.click(300, 120 + dy);
    int clicked = -1;
    ASSERT_TRUE(waitUntil(5, [&] {
        clicked = selectedRowTop(user.screenshot(folder.path() / "probe.png"));
        return clicked >= 100 + dy && clicked < 125 + dy; // the second row
    })) << clicked;
    user.key("Down");
    int moved = -1;
    EXPECT_TRUE(waitUntil(5, [&] {
        moved = selectedRowTop(user.screenshot(folder.path() / "probe.png"));
        return moved > clicked + 10;
    })) << clicked << " -> " << moved;
    shot("down");
    // PageDown: a page on (the eight rows fit one page, so the selection goes round to the top).
    user.key("Next");
    int paged = -1;
    EXPECT_TRUE(waitUntil(5, [&] {
        paged = selectedRowTop(user.screenshot(folder.path() / "probe.png"));
        return paged > 0 && paged != moved;
    })) << moved << " -> " << paged;
    const User::Picture table = shot("page-down");

    // 5. "600000" and Enter: the keyboard wizard opens the stock's time-sharing chart.
    const std::string subscribed = utf8(u8"订阅成功");
    size_t subscribedBefore = countOf(logText("Feedstore.log"), subscribed);
    wizard("600000", "wizard-600000");
    ASSERT_TRUE(waitUntil(15, [&] { return countOf(logText("Feedstore.log"), subscribed) > subscribedBefore; }))
        << logText("Feedstore.log");
    ASSERT_TRUE(waitUntil(10, [&] { // the chart page in the table's place
        return differing(user.screenshot(folder.path() / "probe.png"), table) > kScreenWidth * kScreenHeight / 5;
    }));
    const User::Picture sharing = shot("time-sharing");

    // 6. F5 at once (the keys are the chart's after the wizard, no click needed): the K-line
    //    chart, candles in the price pane and bars in the two indicator panes below it.
    const std::string kline = "requestKlineData";
    size_t klines = countOf(logText("Feedstore.log"), kline);
    user.key("F5");
    ASSERT_TRUE(waitUntil(15, [&] { return countOf(logText("Feedstore.log"), kline) > klines; }));
    User::Picture candles;
    EXPECT_TRUE(waitUntil(10, [&] {
        candles = user.screenshot(folder.path() / "probe.png");
        // The default template's panes: candles, then 资金监控's cyan bars, then 黄金买点's white
        // line (more than its dotted zero line alone).
        return countPixels(candles, 110, 110 + dy, 1320, 340 + dy, cyan) > 300 &&
               countPixels(candles, 110, 110 + dy, 1320, 340 + dy, red) > 300 &&
               countPixels(candles, 110, 358 + dy, 1320, 425 + dy, cyan) > 300 &&
               countPixels(candles, 110, 440 + dy, 1320, 508 + dy, light) > 1000;
    }));
    shot("kline");

    // 7. F8: the next period, asked for anew.
    klines = countOf(logText("Feedstore.log"), kline);
    user.key("F8");
    ASSERT_TRUE(waitUntil(15, [&] { return countOf(logText("Feedstore.log"), kline) > klines; }));
    shot("kline-next-period");

    // 8. Up on the chart zooms out: the price pane is drawn anew with more candles; Left moves
    //    the cursor.
    User::Picture before = user.screenshot(folder.path() / "probe.png");
    user.key("Up");
    EXPECT_TRUE(waitUntil(5, [&] {
        User::Picture now = user.screenshot(folder.path() / "probe.png");
        int changed = 0;
        for (int y = 110 + dy; y < 370 + dy; ++y)
            for (int x = 110; x < 1320; ++x)
                changed += now.at(x, y) != before.at(x, y);
        return changed > 2000;
    }));
    shot("kline-zoomed-out");

    // Left puts the cursor on the bar before the last: the readout line over the price pane
    // (MA values) shows that bar.
    auto readoutChanges = [&](const char* key, const char* name) {
        User::Picture was = user.screenshot(folder.path() / "probe.png");
        user.key(key);
        EXPECT_TRUE(waitUntil(5, [&] {
            User::Picture now = user.screenshot(folder.path() / "probe.png");
            int changed = 0;
            for (int y = 86 + dy; y < 102 + dy; ++y)
                for (int x = 110; x < 1320; ++x)
                    changed += now.at(x, y) != was.at(x, y);
            return changed > 30;
        })) << key;
        shot(name);
    };
    const User::Picture beforeLeft = user.screenshot(probe);
    readoutChanges("Left", "kline-cursor-left");
    // The keys show the cross cursor: a vertical line through the price pane at the bar (a
    // column of one colour, new since the picture before, unlike its neighbours), which Right
    // moves one bar on.
    auto crossColumn = [&](const User::Picture& was, const User::Picture& now) {
        int best = -1, bestRows = 0;
        for (int x = 113; x < 1330; ++x) {
            int rows = 0;
            for (int y = 110 + dy; y < 370 + dy; ++y) {
                const uint32_t pixel = now.at(x, y);
                rows += pixel != was.at(x, y) && pixel == now.at(x, 240) && pixel != now.at(x - 3, y) &&
                        pixel != now.at(x + 3, y);
            }
            if (rows > bestRows)
                bestRows = rows, best = x;
        }
        return bestRows > 150 ? best : -1;
    };
    int crossAt = -1;
    EXPECT_TRUE(waitUntil(5, [&] { return (crossAt = crossColumn(beforeLeft, user.screenshot(probe))) >= 0; }))
        << "no cross cursor after Left";
    const User::Picture onLeft = user.screenshot(probe);
    user.key("Right");
    int movedTo = -1;
    EXPECT_TRUE(waitUntil(5, [&] { return (movedTo = crossColumn(onLeft, user.screenshot(probe))) > crossAt; }))
        << "the cross cursor at " << crossAt << " did not move right (" << movedTo << ")";
    shot("kline-cursor-right");
    user.key("Escape"); // the cross cursor goes; the next Esc is the page's

    // 9. F5 again: back to the time-sharing chart (no candles any more).
    user.key("F5");
    EXPECT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(folder.path() / "probe.png"), 110, 110 + dy, 1320, 370 + dy, cyan) < 100;
    }));
    shot("time-sharing-again");

    // Esc on a chart whose cross cursor is off is the page's: back to the page before, the
    // quote table.
    user.key("Escape");
    // The table's prices move meanwhile (its rows too, sorted by price): the screen counts as
    // the table when it is nearer the table's picture than the chart's.
    EXPECT_TRUE(waitUntil(10, [&] {
        const User::Picture now = user.screenshot(probe);
        return differing(now, table) < differing(now, sharing);
    }))
        << "Esc on the chart did not go back to the quote table";
    shot("back-to-table");

    // 10. Wizard "06": the watch-list page with its quote table.
    subscriptions = countOf(logText("Quoteboard.log"), subscribe);
    wizard("06", "wizard-06");
    ASSERT_TRUE(waitUntil(15, [&] { return countOf(logText("Quoteboard.log"), subscribe) > subscriptions; }));
    EXPECT_TRUE(waitUntil(10, [&] { // the watch-list page in the chart's place
        return differing(user.screenshot(folder.path() / "probe.png"), sharing) > kScreenWidth * kScreenHeight / 5;
    }));
    shot("watch-list");

    // 11. The main window closed as a user does, the exit question answered yes.
    run.closeClient();
}

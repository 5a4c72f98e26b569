// The trade panel's own windows following the counter's pushes in the installed client, with no
// 刷新 pressed: a combination's orders listed in 当日委托 as soon as they are sent (also those
// that stay open) and its trade window's rows (待委托, 成交, 挂单) moving with the fills to what
// a 刷新 shows; a 止盈止损 task on an order that has already filled monitoring at once, its
// prices shown, while one on an open order waits. Each step's screenshot is kept in
// <build>/endtoend/trade-pushes/.
#include "ClientSession.h"
#include "TradePanelPlaces.h"

using namespace endtoend;
using namespace endtoend::tradepanel;

namespace {

// Places inside the docked stock panel beyond those every trading case reads.
constexpr Offset kCombine{534, 19}, kProfitMonitor{600, 19};

// The client with the stock panel open (工具 → 委托交易) and logged in to the demo counter, its
// price field showing 600000's quote.
class TradePanelRun {
public:
    explicit TradePanelRun(const char* shots) : run(shots), user(run.user) {}

    void open()
    {
        run.launchAndLogIn();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        user.click(311, 12);
        ASSERT_TRUE(run.windowShown(menuOver("the tool menu", 332, 355)));
        user.click(332, 355);
        ASSERT_TRUE(run.windowGone(anyMenu("the tool menu")));
        ASSERT_TRUE(waitUntil(10, [&] { return (top = panelTop(user.screenshot(run.probe))) > 0; })) << "no panel";
        run.shot("trade-panel");
        logInPanel(user, run, top, "123456");
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(waitUntil(20, [&] { return inPanel(kHoldingRows) > 50; })) << "no holdings after the login";
        ASSERT_TRUE(waitUntil(20, [&] { return inPanel(kPriceField) > 20; })) << "no price from the quote";
        // The information push's alert that the login brings (资讯推送) stands in the screen's
        // bottom-right corner, over nothing the case clicks: the case goes on past it.
        run.shot("trade-logged-in");
    }

    Offset at(Offset where) const { return Offset{where.x, top + where.y}; }
    int inPanel(Area area) { return inArea(user.screenshot(run.probe), area); }
    int inArea(const User::Picture& picture, Area area) const
    {
        return countPixels(picture, area.left, top + area.top, area.right, top + area.bottom, text);
    }
    // The light text of a line of 当日委托 (1 the first).
    Area orderLine(int number) const
    {
        const int lineTop = kOrderRows.top + kRowHeight * (number - 1);
        return Area{kOrderRows.left, lineTop + 1, kOrderRows.right, lineTop + kRowHeight - 2};
    }
    void press(Offset where)
    {
        const Offset point = at(where);
        user.click(point.x, point.y);
    }
    // 买入 asked in 委托确认 and confirmed; listed on that line of 当日委托.
    void buy(int line)
    {
        press(kBuy);
        confirmOrder(user, run);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil(10, [&] { return inPanel(orderLine(line)) > 20; })) << "order " << line << " is not listed";
    }
    // A shown window of the client with that title, and its place.
    Window awaitWindow(const char8_t* title, Area& place)
    {
        Window window = 0;
        EXPECT_TRUE(run.windowShown(titled(utf8(title)), window, 10))
            << "no window " << utf8(title);
        if (!window) {
            run.shot("no-window");
            return 0;
        }
        int x = 0, y = 0, w = 0, h = 0;
        user.place(window, x, y, w, h);
        EXPECT_TRUE(waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), x, y + 30, x + w, y + h, light) > w * h / 3;
        })) << utf8(title) << " is not painted";
        place = Area{x, y, x + w, y + h};
        return window;
    }
    // A field of a skinned dialog (its light edit) clicked and, once it shows the click, emptied
    // and typed.
    void typeInto(int x, int y, const std::string& keys)
    {
        user.click(x, y);
        ASSERT_TRUE(waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), x - 20, y - 5, x + 20, y + 5, light) > 100;
        })) << "the field shows no focus";
        retype(keys);
    }
    void retype(const std::string& keys)
    {
        user.key("End");
        for (int key = 0; key < 8; ++key)
            user.key("BackSpace");
        user.typeText(keys);
    }

    ClientRun run;
    User& user;
    int top = -1;
};

// Ink in an area of the screen.
int inkIn(const User::Picture& picture, Area area)
{
    return countPixels(picture, area.left, area.top, area.right, area.bottom, ink);
}

} // namespace

TEST(EndToEnd, ACombinationsOrdersAndRowsFollowTheCountersPushesWithoutRefresh)
{
    TradePanelRun panel("/endtoend/trade-pushes/combination");
    panel.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ClientRun& run = panel.run;
    User& user = panel.user;

    // 组合: a quantities combination ZH of 100 600000.
    panel.press(kCombine);
    Area window{};
    ASSERT_NE(panel.awaitWindow(u8"组合", window), Window(0));
    // Places in the window's client area (25 pixels under its top), as its template lays it out.
    auto in = [&](const Area& of, int x, int y) { return Offset{of.left + x, of.top + 25 + y}; };
    auto click = [&](Offset point) { user.click(point.x, point.y); };
    const Offset name = in(window, 118, 19);
    panel.typeInto(name.x, name.y, "ZH");
    click(in(window, 51, 47)); // 新建数量组合
    const Area combinations{window.left + 12, window.top + 25 + 98, window.left + 330, window.top + 25 + 112};
    ASSERT_TRUE(waitUntil(10, [&] { return inkIn(user.screenshot(run.probe), combinations) > 20; }))
        << "the new combination is not listed";
    click(in(window, 60, 105)); // selected
    click(in(window, 370, 47)); // 添加: 600000, 100
    const Area members{window.left + 352, window.top + 25 + 98, window.left + 690, window.top + 25 + 112};
    ASSERT_TRUE(waitUntil(10, [&] { return inkIn(user.screenshot(run.probe), members) > 20; }))
        << "600000 is not listed in the combination";
    run.shot("combination");

    // 交易 at 5 % under the latest price: an order the market does not come to, listed in
    // 当日委托 all the same (open) as soon as the counter took it.
    Window combine = user.windowOf(run.client, utf8(u8"组合"));
    auto openTrade = [&](Area& trade) {
        user.focus(combine);
        click(in(window, 523, 47));
        return panel.awaitWindow(u8"组合交易", trade);
    };
    Area trade{};
    Window tradeWindow = openTrade(trade);
    ASSERT_NE(tradeWindow, Window(0));
    const Offset offset = in(trade, 424, 19), entrust = in(trade, 525, 47);
    panel.typeInto(offset.x, offset.y, "-5");
    const Area rows{trade.left + 9, trade.top + 25 + 92, trade.right - 12, trade.top + 25 + 116};
    ASSERT_TRUE(waitUntil(10, [&] { return inkIn(user.screenshot(run.probe), rows) > 20; })) << "no rows to trade";
    click(entrust);
    ASSERT_TRUE(waitUntil(20, [&] { return panel.inPanel(panel.orderLine(1)) > 20; }))
        << "the combination's open order is not listed in 当日委托";
    run.shot("open-order-listed");
    user.close(tradeWindow);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"组合交易")), 10));

    // 交易 again at 1 % over the latest price: listed, and filled in two pushed halves; its row
    // moves with each without 刷新, to what a 刷新 shows then.
    tradeWindow = openTrade(trade);
    ASSERT_NE(tradeWindow, Window(0));
    panel.typeInto(offset.x, offset.y, "1");
    ASSERT_TRUE(waitUntil(10, [&] { return inkIn(user.screenshot(run.probe), rows) > 20; })) << "no rows to trade";
    const User::Picture before = user.screenshot(run.probe);
    click(entrust);
    ASSERT_TRUE(waitUntil(20, [&] { return panel.inPanel(panel.orderLine(2)) > 20; }))
        << "the combination's second order is not listed in 当日委托";
    // Listed after the first, as the counter lists them: not only once its fill's push found it
    // (which puts an order the list lacks on top). Its entrust came moments after the first's.
    const Area firstLine = panel.orderLine(1);
    EXPECT_LT(changedPixels(user.screenshot(run.probe), before, firstLine.left, panel.top + firstLine.top,
                            firstLine.right, panel.top + firstLine.bottom),
              10)
        << "the first order's line changed: the second order was not listed at its entrust";
    run.shot("second-order-listed");
    // The status line tells the process's progress: sent, then each half of the fill (the
    // sent text and the first half may come as one change). Two changes: a fill has been
    // pushed, and the next one, if any, comes seconds after.
    const Area status{trade.left + 9, trade.top + 25 + 362, trade.right - 12, trade.top + 25 + 388};
    User::Picture shown = before;
    for (const char* step : {"sent", "filled"}) {
        const User::Picture last = shown;
        ASSERT_TRUE(waitUntil(60, [&] {
            shown = user.screenshot(run.probe);
            return changedPixels(shown, last, status.left, status.top, status.right, status.bottom) > 20;
        })) << "the combination's progress did not move (" << step << ")";
        run.shot(std::string("combination-") + step);
    }
    // When the sent text came alone, the change above was the first half of the fill: the other
    // half comes about ten seconds after it, and the row is compared once it has (no change
    // within 20 s: both halves had come).
    {
        const User::Picture last = shown;
        waitUntil(20, [&] {
            return changedPixels(user.screenshot(run.probe), last, status.left, status.top, status.right,
                                 status.bottom) > 20;
        });
    }
    // Its row as the pushes left it, but for its last column (涨跌, which moves with the quotes):
    // 委托价 as sent, 待委托 (what is short of the target, 0 once any of it filled), 成交, 挂单
    // and 持仓 as filled. A 刷新 shows the same: 刷新, then
    // 按金额, which a quantities combination answers in the status line (once the answer shows,
    // the 刷新 before it has been shown too).
    const User::Picture filled = user.screenshot(run.probe);
    int right = rows.left;
    for (int x = rows.left; x < rows.right; ++x)
        if (countPixels(filled, x, rows.top, x + 1, rows.bottom, ink) > 0)
            right = x;
    const Area leftOfChange{rows.left, rows.top, right - 60, rows.bottom};
    user.focus(tradeWindow);
    click(in(trade, 657, 47)); // 刷新
    click(in(trade, 204, 47)); // 按金额
    ASSERT_TRUE(waitUntil(10, [&] {
        return changedPixels(user.screenshot(run.probe), filled, status.left, status.top, status.right,
                             status.bottom) > 20;
    })) << "no answer to 按金额";
    run.shot("combination-refreshed");
    EXPECT_LT(changedPixels(user.screenshot(run.probe), filled, leftOfChange.left, leftOfChange.top,
                            leftOfChange.right, leftOfChange.bottom),
              10)
        << "刷新 changed the row: it had not followed the pushes";
    user.close(tradeWindow);
    run.closeClient();
}

TEST(EndToEnd, AStopLossTaskOnAFilledOrderMonitorsAtOnceWithoutRefresh)
{
    TradePanelRun panel("/endtoend/trade-pushes/stop-loss");
    panel.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ClientRun& run = panel.run;
    User& user = panel.user;

    // 100 600000 bought at its quote; filled in two pushed halves (the order's line moves twice).
    const User::Picture before = user.screenshot(run.probe);
    panel.buy(1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User::Picture shown = user.screenshot(run.probe);
    for (const char* step : {"half-filled", "filled"}) {
        const User::Picture last = shown;
        ASSERT_TRUE(waitUntil(60, [&] {
            shown = user.screenshot(run.probe);
            return changedPixels(shown, last, kOrderRows.left, panel.top + kOrderRows.top, kOrderRows.right,
                                 panel.top + kOrderRows.top + kRowHeight) > 10;
        })) << "the order's line did not move (" << step << ")";
        run.shot(std::string("order-") + step);
    }
    (void)before;
    // And 100 at 1.00, which the market does not come to: it stays open.
    // The price typed over the quote's (a shorter text in the field once the keys are read).
    const Offset price = panel.at(kPrice);
    const int quoted = panel.inPanel(kPriceField);
    user.click(price.x, price.y);
    panel.retype("1");
    ASSERT_TRUE(waitUntil(10, [&] { return panel.inPanel(kPriceField) < quoted / 2; })) << "the price is not typed";
    panel.buy(2);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.shot("open-order");

    // 止盈止损 on each (its line selected first): the window lists the tasks; the filled order's
    // monitors at once with its fill price and both limits, the open one's waits with none.
    auto watch = [&](int line, Area& window) {
        const Area order = panel.orderLine(line);
        user.click(order.left + 40, panel.top + (order.top + order.bottom) / 2);
        panel.press(kProfitMonitor);
        return panel.awaitWindow(u8"止盈止损", window);
    };
    Area window{};
    Window tasks = watch(1, window);
    ASSERT_NE(tasks, Window(0));
    run.shot("first-task");
    user.close(tasks);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"止盈止损")), 10));
    tasks = watch(2, window);
    ASSERT_NE(tasks, Window(0));
    // The task list's lines under its header.
    const int listTop = window.top + 25 + 67, line = 22;
    const Area first{window.left + 12, listTop + 1, window.right - 12, listTop + line - 1},
               second{window.left + 12, listTop + line + 1, window.right - 12, listTop + 2 * line - 1};
    ASSERT_TRUE(waitUntil(10, [&] { return inkIn(user.screenshot(run.probe), second) > 20; }))
        << "the second task is not listed";
    // Three prices more on the first line (the fill's, 止损价 and 止盈价), with no 刷新.
    int filledInk = 0, openInk = 0;
    EXPECT_TRUE(waitUntil(20, [&] {
        const User::Picture picture = user.screenshot(run.probe);
        filledInk = inkIn(picture, first);
        openInk = inkIn(picture, second);
        return filledInk > openInk + openInk / 8; // (the same but for a digit when it waits too)
    })) << "the task on the filled order does not monitor: " << filledInk << " against " << openInk
        << " dark pixels on the open order's";
    run.shot("tasks");
    user.close(tasks);
    run.closeClient();
}

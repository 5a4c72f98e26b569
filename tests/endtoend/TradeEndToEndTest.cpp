// Trading in the installed client as a trader does it, from the main window's tool menu
// (工具 → 委托交易, 期货交易): the stock panel logged in to the demo counter, 600000 bought at
// the price the panel takes from its quote through the confirmation box 委托确认, the fill moving
// 持仓 and the order's row without 刷新; a basket of two stocks made, previewed and placed from
// 篮子, each of its orders listed once, also after their pushed fills; a futures position opened
// at the price the panel takes from IF2601's quote and closed by 清仓, 持仓 following; the market
// clock at the lunch break of a trading day, where prices hold. Each step's screenshot is kept in <build>/endtoend/trade/.
#include "ClientSession.h"
#include "TradePanelPlaces.h"

using namespace endtoend;
using namespace endtoend::tradepanel;

namespace {

// Places of the futures panel beyond the stock panel's.
constexpr Offset kFuturesBuyOpen{348, 52}, kFuturesClearAll{705, 79};
constexpr Area kFuturesPositionRows{499, kRowsTop, 829, 200},
               kFuturesThirdPosition{499, kRowsTop + 2 * kRowHeight + 1, 829, kRowsTop + 3 * kRowHeight - 1};

} // namespace

TEST(EndToEnd, ATraderBuysPlacesABasketAndTradesFuturesFromTheTradePanels)
{
    ClientRun run("/endtoend/trade");
    // The lunch break of a trading day: the market holds its prices, so the orders at the
    // quotes' prices fill as they are placed (the counter fills only where the market reaches
    // an order), whatever the day of the run.
    run.marketClock = {"--market-time", "2026-12-14 11:45"};
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    const pid_t client = run.client;
    auto openFromToolMenu = [&](int itemY, const char* shotName) {
        user.click(311, 12);
        ASSERT_TRUE(run.windowShown(menuOver("the tool menu", 332, itemY)));
        run.shot("tool-menu");
        user.click(332, itemY);
        ASSERT_TRUE(run.windowGone(anyMenu("the tool menu")));
        ASSERT_TRUE(waitUntil(10, [&] { return panelTop(user.screenshot(run.probe)) > 0; })) << "no panel";
        run.shot(shotName);
    };
    auto at = [](int top, Offset where) { return Offset{where.x, top + where.y}; };
    auto inPanel = [&](const User::Picture& picture, int top, Area area, auto test) {
        return countPixels(picture, area.left, top + area.top, area.right, top + area.bottom, test);
    };
    auto logIn = [&](int top, const char* password) { logInPanel(user, run, top, password); };

    // 1. 工具 → 委托交易: the stock panel, docked under the quotes in the skin.
    openFromToolMenu(355, "trade-panel");
    int top = panelTop(user.screenshot(run.probe));
    logIn(top, "123456");
    // The account's holding (600000) is listed, and the price field takes 600000's quote.
    if (!waitUntil(20, [&] { return inPanel(user.screenshot(run.probe), top, kHoldingRows, text) > 50; })) {
        run.shot("no-holdings");
        FAIL() << "no holdings after the login (panel at " << top << ")";
    }
    if (!waitUntil(20, [&] { return inPanel(user.screenshot(run.probe), top, kPriceField, text) > 20; })) {
        run.shot("no-price");
        FAIL() << "no price from the quote";
    }
    run.shot("trade-logged-in");
    // The counter login brings the information push's alert (资讯推送): painted with its text, no
    // blank window; its close box ends it, as a user ends it.
    Window notice = 0;
    ASSERT_TRUE(run.windowShown(pushedNotice(), notice));
    {
        int ox = 0, oy = 0, ow = 0, oh = 0;
        user.place(notice, ox, oy, ow, oh);
        EXPECT_TRUE(waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), ox, oy, ox + ow, oy + oh, light) < ow * oh * 9 / 10;
        })) << "a blank notice of " << ow << " x " << oh << " at " << ox << ", " << oy;
        run.shot("after-login-notice");
        ASSERT_TRUE(run.closeNotice(notice));
    }

    // 2. 买入: the confirmation names the order; OK places it.
    const Offset buy = at(top, kBuy);
    user.click(buy.x, buy.y);
    Window confirm = 0;
    if (!waitUntil(10, [&] { return (confirm = user.windowOf(client, utf8(u8"委托确认"))) != 0; })) {
        for (const auto& entry : fs::directory_iterator(run.log))
            if (entry.path().filename().string().find("rad") != std::string::npos ||
                entry.path().filename().string().find("Broker") != std::string::npos ||
                entry.path().filename().string().find("rder") != std::string::npos)
                std::fprintf(stderr, "== %s\n%s\n", entry.path().c_str(), readFile(entry.path()).c_str());
        std::fprintf(stderr, "peers: %s\n", readFile(run.folder.path() / "peers.err").substr(0, 3000).c_str());
        FAIL() << "no confirmation";
    }
    int cx = 0, cy = 0, cw = 0, ch = 0;
    user.place(confirm, cx, cy, cw, ch);
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), cx, cy, cx + cw, cy + ch, light) > cw * ch / 3;
    }));
    run.shot("order-confirmation");
    EXPECT_TRUE(user.keyTo(confirm, "Return"));
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"委托确认")), 10));
    ASSERT_TRUE(waitUntil(10, [&] { return inPanel(user.screenshot(run.probe), top, kOrderRows, text) > 50; }))
        << "the order is not listed";
    const User::Picture placed = user.screenshot(run.probe);
    run.shot("order-placed");
    // The counter fills it (in two pushed halves): 持仓 moves without 刷新.
    ASSERT_TRUE(waitUntil(60, [&] {
        return changedPixels(user.screenshot(run.probe), placed, kHoldingRows.left, top + kHoldingRows.top,
                             kHoldingRows.right, top + kHoldingRows.bottom) > 20;
    })) << "持仓 did not move";
    // The order's row follows the counter's pushed state too (部成, then 已成).
    EXPECT_TRUE(waitUntil(40, [&] {
        return changedPixels(user.screenshot(run.probe), placed, kOrderRows.left, top + kOrderRows.top,
                             kOrderRows.right, top + kOrderRows.bottom) > 20;
    })) << "the order's row did not follow its fill";
    run.shot("order-filled");

    // 3. 篮子: a basket of two stocks (600000 and 000001) placed as one batch; the day's orders
    //    list each of its orders once, also after their pushed fills.
    user.click(414, top + 19);
    Window basket = 0;
    ASSERT_TRUE(run.windowShown(titled(utf8(u8"篮子交易")), basket, 10))
        << "no basket window";
    int bx = 0, by = 0, bw = 0, bh = 0;
    user.place(basket, bx, by, bw, bh);
    // A skinned dialog: the skin's light face.
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), bx, by + 30, bx + bw, by + bh, light) > bw * bh / 3;
    }));
    run.shot("basket-window");
    // Places in the window's client area (25 pixels under its top), as its template lays it out.
    auto inBasket = [&](int x, int y) { return Offset{bx + x, by + 25 + y}; };
    // The first row of its lists, under their skinned headers.
    constexpr int kListTop = 89;
    auto typeInto = [&](Offset field, const char* keys, bool clear) {
        user.click(field.x, field.y);
        ASSERT_TRUE(waitUntil(10, [&] {
            // The basket window is a skinned dialog: its fields are the skin's light edits.
            const User::Picture picture = user.screenshot(run.probe);
            return countPixels(picture, field.x - 20, field.y - 5, field.x + 20, field.y + 5, light) > 100;
        })) << "the field shows no focus";
        if (clear) {
            user.key("End");
            for (int key = 0; key < 8; ++key)
                user.key("BackSpace");
        }
        user.type(keys);
    };
    auto press = [&](Offset button) { user.click(button.x, button.y); };
    typeInto(inBasket(118, 19), "B1", false);
    press(inBasket(210, 19)); // 新建篮子
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), bx + 12, by + 25 + kListTop, bx + 190, by + 25 + kListTop + 14, ink) > 20;
    })) << "the new basket is not listed";
    press(inBasket(69, kListTop + 7)); // the basket, selected
    press(inBasket(615, 19)); // 加入股票: 600000, 100 a piece
    typeInto(inBasket(348, 19), "000001", true);
    press(inBasket(615, 19)); // and 000001
    press(inBasket(330, 46)); // 预览, one piece
    const Area rows{bx + 220, by + 25 + kListTop, bx + 690, by + 25 + kListTop + 34};
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), rows.left, rows.top, rows.right, rows.bottom, ink) > 60;
    })) << "the preview shows no rows";
    run.shot("basket-preview");
    press(inBasket(396, 46)); // 篮子委托
    // Two orders more in the day's orders (lines 2 and 3), each once, also after their fills.
    auto line = [&](int number) {
        const int lineTop = top + kOrderRows.top + kRowHeight * (number - 1);
        return inPanel(user.screenshot(run.probe), 0,
                       Area{kOrderRows.left, lineTop + 1, kOrderRows.right, lineTop + kRowHeight - 2}, text);
    };
    ASSERT_TRUE(waitUntil(20, [&] { return line(2) > 20 && line(3) > 20; })) << "the basket's orders are not listed";
    run.shot("basket-placed");
    const User::Picture listed = user.screenshot(run.probe);
    EXPECT_TRUE(waitUntil(40, [&] {
        return changedPixels(user.screenshot(run.probe), listed, kOrderRows.left, top + kOrderRows.top + kRowHeight,
                             kOrderRows.right, top + kOrderRows.top + 3 * kRowHeight) > 20;
    })) << "the basket's orders did not follow their fills";
    EXPECT_LT(line(4), 5) << "an order of the basket is listed twice";
    run.shot("basket-filled");
    user.click(bx + bw - 12, by + 11); // the window's close box
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"篮子交易")), 10)) << "the basket window stays";
    // 3. 工具 → 期货交易: a position opened by 买开 (confirmed) is listed once filled; 清仓 closes it.
    openFromToolMenu(399, "futures-panel");
    top = panelTop(user.screenshot(run.probe));
    logIn(top, "123456");
    run.shot("futures-logged-in");
    // The demo account holds two positions; 买开 of IF2601 at its price adds a third once filled.
    ASSERT_TRUE(waitUntil(10, [&] { return inPanel(user.screenshot(run.probe), top, kFuturesPositionRows, text) > 30; }))
        << "the account's positions are not listed";
    ASSERT_LT(inPanel(user.screenshot(run.probe), top, kFuturesThirdPosition, text), 5);
    // The price field takes IF2601's quote, the price a buy takes at once.
    if (!futuresPriceQuoted(user, run, top)) {
        run.shot("no-futures-price");
        FAIL() << "no price from IF2601's quote";
    }
    const Offset open = at(top, kFuturesBuyOpen);
    user.click(open.x, open.y);
    // Asked in 委托确认 first, as a stock order is; OK places it.
    Window futuresConfirm = 0;
    ASSERT_TRUE(run.windowShown(titled(utf8(u8"委托确认")), futuresConfirm, 10))
        << "no confirmation of 买开";
    EXPECT_TRUE(user.keyTo(futuresConfirm, "Return"));
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"委托确认")), 10));
    ASSERT_TRUE(waitUntil(30, [&] {
        return inPanel(user.screenshot(run.probe), top, kFuturesThirdPosition, text) > 30;
    })) << "no position after 买开";
    run.shot("futures-opened");
    const Offset clear = at(top, kFuturesClearAll);
    user.click(clear.x, clear.y);
    Window question = 0;
    ASSERT_TRUE(run.windowShown({.what = utf8(u8"the question before 清仓"), .windowClass = kDialogClass}, question));
    run.shot("futures-clear-question");
    EXPECT_TRUE(user.keyTo(question, "Return"));
    // The outcome is shown in a box of its own (OK ends it); 持仓 empties as the closes fill.
    ASSERT_TRUE(waitUntil(30, [&] {
        if (Window box = WindowSought{.what = utf8(u8"the outcome of 清仓"), .windowClass = kDialogClass}.find(user, client);
            box && box != question) {
            run.shot("futures-clear-outcome");
            EXPECT_TRUE(user.keyTo(box, "Return"));
            question = box;
        }
        return inPanel(user.screenshot(run.probe), top, kFuturesPositionRows, text) < 5;
    })) << "the positions stay after 清仓 (panel at " << top << ", "
         << inPanel(user.screenshot(run.probe), top, kFuturesPositionRows, text) << " text pixels)";
    run.shot("futures-cleared");
    run.closeClient();
}

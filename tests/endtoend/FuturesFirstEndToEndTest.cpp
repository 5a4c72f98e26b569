// 工具 → 期货交易 as the first trading window of the installed client, before any trading login:
// the futures panel logged in to the demo counter takes IF2601's quote into its price field
// once the quotes come (after the panel and its login), and 买开 places the order at it through
// 委托确认, listed in the panel's orders; with 0 typed as the price, 买开 is refused in the
// panel's status line and nothing is asked. Each step's screenshot is kept in
// <build>/endtoend/futures-first/.
#include "ClientSession.h"
#include "TradePanelPlaces.h"

using namespace endtoend;
using namespace endtoend::tradepanel;

namespace {

// The tool menu (工具 at 311, 12) and its item 期货交易; the futures panel's 买开 and its order
// list's first row.
constexpr int kToolMenuX = 311, kToolMenuY = 12, kItemX = 332, kFuturesItemY = 399;
constexpr Offset kBuyOpen{348, 52};
constexpr Area kFirstOrderRow{11, kRowsTop + 1, 487, kRowsTop + kRowHeight - 1},
               kSecondOrderRow{11, kRowsTop + kRowHeight + 1, 487, kRowsTop + 2 * kRowHeight - 1};
// The status line right of the login row's 登录.
constexpr Area kStatusLine{393, 11, 830, 27};

} // namespace

TEST(EndToEnd, TheFuturesPanelOpenedFirstTakesItsContractsQuoteAndBuysAtIt)
{
    ClientRun run("/endtoend/futures-first");
    // A trading morning (the market clock's, not the machine's): IF2601 is quoted and moves.
    run.marketClock = {"--market-time", "2026-12-14 10:30"};
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;

    // 工具 → 期货交易: the menu is the one dropped under 工具 over the item.
    user.click(kToolMenuX, kToolMenuY);
    ASSERT_TRUE(run.windowShown(menuOver("the tool menu", kItemX, kFuturesItemY)));
    run.shot("tool-menu");
    const User::Picture before = user.screenshot(run.probe);
    user.click(kItemX, kFuturesItemY);
    ASSERT_TRUE(run.windowGone(anyMenu("the tool menu")));
    int top = -1;
    ASSERT_TRUE(waitUntil(10, [&] {
        const User::Picture now = user.screenshot(run.probe);
        top = panelTop(now);
        return top > 0 && changedPixels(now, before, 0, top, 830, top + 80) > 200;
    })) << "no futures panel";
    run.shot("futures-panel");
    const Area price{kFuturesPriceField.left, top + kFuturesPriceField.top, kFuturesPriceField.right,
                     top + kFuturesPriceField.bottom};
    EXPECT_LT(countPixels(user.screenshot(run.probe), price.left, price.top, price.right, price.bottom, text), 5)
        << "a price before any quote";

    logInPanel(user, run, top, "123456");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    if (!futuresPriceQuoted(user, run, top)) {
        run.shot("no-futures-price");
        FAIL() << "the price field took no quote";
    }
    run.shot("futures-quoted");

    // 买开 at the quoted price: asked in 委托确认, then listed.
    user.click(kBuyOpen.x, top + kBuyOpen.y);
    confirmOrder(user, run);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), kFirstOrderRow.left, top + kFirstOrderRow.top,
                           kFirstOrderRow.right, top + kFirstOrderRow.bottom, text) > 20;
    })) << "the order is not listed";
    run.shot("futures-ordered");

    // A price of 0 typed: 买开 is refused in the status line, nothing is asked or listed.
    typeFuturesPrice(user, run, top, "0.00");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const User::Picture typed = user.screenshot(run.probe);
    user.click(kBuyOpen.x, top + kBuyOpen.y);
    EXPECT_TRUE(waitUntil(10, [&] {
        return changedPixels(user.screenshot(run.probe), typed, kStatusLine.left, top + kStatusLine.top,
                             kStatusLine.right, top + kStatusLine.bottom) > 20;
    })) << "the status line tells nothing";
    run.shot("futures-no-price");
    EXPECT_EQ(user.windowOf(run.client, utf8(u8"委托确认")), 0u) << "an order without a price is asked";
    EXPECT_LT(countPixels(user.screenshot(run.probe), kSecondOrderRow.left, top + kSecondOrderRow.top,
                          kSecondOrderRow.right, top + kSecondOrderRow.bottom, text),
              5)
        << "a second order is listed";
}

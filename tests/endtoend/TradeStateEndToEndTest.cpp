// The demo counter's fund and futures desks keep the trading day a user made in the installed
// client, across a restart of the client and of the peers on the same state folder: a fund
// purchase and a redemption of all of a fund's shares (工具 → 基金交易) and a futures position
// opened by 买开 (工具 → 期货交易), each confirmed in 委托确认, are shown again after the restart
// and a new login, as they were; started on the next trading day, the peers have settled them:
// the day's orders are gone, the fund shares and the positions stay (none of them opened today).
// Each step's screenshot is kept in <build>/endtoend/trade-state/.
#include "ClientSession.h"
#include "TradePanelPlaces.h"

using namespace endtoend;
using namespace endtoend::tradepanel;

namespace {

// The tool menu's items (工具 at 311, 12): 基金交易 and 期货交易.
constexpr int kFundItem = 377, kFuturesItem = 399;
// The fund panel's 申购 and 赎回 (its company 01, fund 000001 and 1000 as the template fills
// them in), the futures panel's 买开 (1 lot of IF2601).
constexpr Offset kPurchase{471, 52}, kRedeem{531, 52}, kBuyOpen{348, 52};
// Both panels' lists: the orders (320 dialog units wide) and the holdings or positions.
constexpr Area kDeskOrderRows{11, kRowsTop, 487, 264}, kDeskHoldingRows{500, kRowsTop, 829, 264};
// The futures positions' three lines up to 均价 (最新价 and 浮动盈亏 move with the quotes), their
// column 今仓 (today's opens), the columns left of it and 均价.
constexpr Area kPositionsHeld{500, kRowsTop, 733, kRowsTop + 3 * kRowHeight},
               kTodayOpens{632, kRowsTop, 670, kRowsTop + 3 * kRowHeight},
               kLeftOfTodayOpens{500, kRowsTop, 632, kRowsTop + 3 * kRowHeight},
               kAveragePrices{670, kRowsTop, 733, kRowsTop + 3 * kRowHeight};

// What the fund and futures panels showed of the desks.
struct Desks {
    User::Picture fund, futures;
    int fundTop = -1, futuresTop = -1;
};

class DeskRun {
public:
    explicit DeskRun(const char* shots) : run(shots), user(run.user)
    {
        // A trading morning of a Monday (the dates are the market clock's, not the machine's).
        run.marketClock = {"--market-time", "2026-12-14 10:30"};
    }

    // 工具 → the item: the panel docked under the quotes, logged in with the demo password; its
    // top.
    int openAndLogIn(int item, const char* name)
    {
        // The panel docked there before (the fund desk when the futures desk opens), and its top.
        const User::Picture before = user.screenshot(run.probe);
        const int beforeTop = panelTop(before);
        user.click(311, 12);
        EXPECT_TRUE(run.windowShown(menuOver("the tool menu", 332, item)));
        user.click(332, item);
        EXPECT_TRUE(run.windowGone(anyMenu("the tool menu")));
        int top = -1;
        // The panel shown in its place, and its own. A dock that held a panel before takes a
        // caption and tabs once it holds two: the new panel stands below the caption, under the
        // old top (it may be drawn a moment at the old top first, the caption not yet there,
        // which would put every later click of the case in the wrong row), and its fields and
        // buttons differ from those of the panel before, read from the new top and from the old
        // one (the caption may come over the panel before, or move it down).
        auto ownFace = [&](const User::Picture& now) {
            if (beforeTop >= 0 && top <= beforeTop)
                return false;
            if (changedPixels(now, before, 0, top, 830, top + 80) <= 200)
                return false;
            if (beforeTop < 0)
                return true;
            int changed = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 830; ++x)
                    changed += now.at(x, top + y) != before.at(x, beforeTop + y);
            return changed > 200;
        };
        EXPECT_TRUE(waitUntil(10, [&] {
            const User::Picture now = user.screenshot(run.probe);
            top = panelTop(now);
            return top > 0 && ownFace(now);
        })) << "no " << name << " panel";
        if (top < 0)
            return top;
        run.shot(std::string(name) + "-panel");
        logInPanel(user, run, top, "123456");
        // The login fills the holdings (each desk holds something from the start).
        EXPECT_TRUE(waitUntil(20, [&] { return lines(user.screenshot(run.probe), top, kDeskHoldingRows) > 0; }))
            << "no holdings after the " << name << " login";
        // The information push's alert that a counter login brings (资讯推送) stands in the
        // screen's bottom-right corner, over nothing of the panel: the case goes on past it.
        run.shot(std::string(name) + "-logged-in");
        return top;
    }

    // The lines of a list that show text, counted from its first.
    static int lines(const User::Picture& picture, int top, Area rows)
    {
        int count = 0;
        while (count < 6 && countPixels(picture, rows.left, top + rows.top + kRowHeight * count + 1, rows.right,
                                        top + rows.top + kRowHeight * (count + 1) - 1, text) > 20)
            ++count;
        return count;
    }

    // The button pressed and the order confirmed in 委托确认.
    void placeConfirmed(int top, Offset button)
    {
        user.click(button.x, top + button.y);
        confirmOrder(user, run);
    }

    // The day a user makes: logged in, 申购 of fund 000001 for 1000 yuan (810.37 shares at its
    // net value 1.2340) and 赎回 of 1000 of its shares, 买开 of IF2601 filled; what the panels
    // showed then.
    Desks trade()
    {
        Desks shown;
        run.launchAndLogIn();
        if (::testing::Test::HasFatalFailure())
            return shown;
        const int fund = openAndLogIn(kFundItem, "fund");
        if (fund < 0)
            return shown;
        // The demo account holds two funds and has no fund order yet.
        EXPECT_EQ(lines(user.screenshot(run.probe), fund, kDeskHoldingRows), 2);
        EXPECT_EQ(lines(user.screenshot(run.probe), fund, kDeskOrderRows), 0);
        placeConfirmed(fund, kPurchase);
        EXPECT_TRUE(waitUntil(10, [&] { return lines(user.screenshot(run.probe), fund, kDeskOrderRows) == 1; }))
            << "the purchase is not listed";
        placeConfirmed(fund, kRedeem);
        EXPECT_TRUE(waitUntil(10, [&] {
            const User::Picture now = user.screenshot(run.probe);
            return lines(now, fund, kDeskOrderRows) == 2 && lines(now, fund, kDeskHoldingRows) == 2;
        })) << "the redemption is not listed";
        shown.fund = run.shot("fund-traded");
        shown.fundTop = fund;

        const int futures = openAndLogIn(kFuturesItem, "futures");
        if (futures < 0)
            return shown;
        // The demo's two positions (the list may show the first before the second).
        EXPECT_TRUE(waitUntil(10, [&] { return lines(user.screenshot(run.probe), futures, kDeskHoldingRows) == 2; }))
            << "not the demo's two positions";
        // The price field takes IF2601's quote; a price above any the market reaches in a day (its
        // previous settlement 3480.0) fills at the market's price whatever it does meanwhile.
        typeFuturesPrice(user, run, futures, "4000");
        placeConfirmed(futures, kBuyOpen);
        // Filled in one push (a lot), which asks for the positions again: a third one.
        EXPECT_TRUE(waitUntil(30, [&] {
            const User::Picture now = user.screenshot(run.probe);
            return lines(now, futures, kDeskOrderRows) == 1 && lines(now, futures, kDeskHoldingRows) == 3;
        })) << "no order or no position after 买开";
        shown.futures = run.shot("futures-traded");
        shown.futuresTop = futures;
        return shown;
    }

    // The client closed and the peers stopped, then both started again on the same install
    // folder (the peers' state folder in its bin/) at that market moment, and the demo account
    // logged in.
    void restart(const std::string& moment)
    {
        run.closeClient();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        run.stopPeers();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        run.marketClock = {"--market-time", moment};
        run.startPeers();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        run.startClient();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        run.logIn();
    }

    ClientRun run;
    User& user;
};

// How many pixels of a panel's area differ between two pictures of it (at its top in each).
int changedInPanel(const User::Picture& now, int nowTop, const User::Picture& before, int beforeTop, Area area)
{
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            changed += now.at(x, nowTop + y) != before.at(x, beforeTop + y);
    return changed;
}

} // namespace

TEST(EndToEnd, TheFundAndFuturesDesksKeepTheDayAcrossARestartOfClientAndPeers)
{
    DeskRun desk("/endtoend/trade-state/same-day");
    const Desks before = desk.trade();
    ASSERT_FALSE(::testing::Test::HasFailure());
    desk.restart("2026-12-14 10:50");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // The fund panel as it was: both orders of the day, the purchase's shares of 000001 held.
    const int fund = desk.openAndLogIn(kFundItem, "fund");
    ASSERT_GT(fund, 0);
    const User::Picture fundNow = desk.run.shot("fund-after-restart");
    EXPECT_EQ(DeskRun::lines(fundNow, fund, kDeskOrderRows), 2) << "the day's fund orders";
    EXPECT_EQ(DeskRun::lines(fundNow, fund, kDeskHoldingRows), 2) << "the funds held";
    // Row for row the same numbers, funds, businesses, sums and states.
    EXPECT_LT(changedInPanel(fundNow, fund, before.fund, before.fundTop, kDeskOrderRows), 10);
    EXPECT_LT(changedInPanel(fundNow, fund, before.fund, before.fundTop, kDeskHoldingRows), 10);

    // The futures panel: the filled order of the day and the position it opened.
    const int futures = desk.openAndLogIn(kFuturesItem, "futures");
    ASSERT_GT(futures, 0);
    const User::Picture futuresNow = desk.run.shot("futures-after-restart");
    EXPECT_EQ(DeskRun::lines(futuresNow, futures, kDeskOrderRows), 1) << "the day's futures orders";
    EXPECT_EQ(DeskRun::lines(futuresNow, futures, kDeskHoldingRows), 3) << "the positions";
    EXPECT_LT(changedInPanel(futuresNow, futures, before.futures, before.futuresTop, kDeskOrderRows), 10);
    EXPECT_LT(changedInPanel(futuresNow, futures, before.futures, before.futuresTop, kPositionsHeld), 10);
    desk.run.closeClient();
}

TEST(EndToEnd, TheNextTradingDayFindsTheFundAndFuturesDesksSettled)
{
    DeskRun desk("/endtoend/trade-state/next-day");
    const Desks before = desk.trade();
    ASSERT_FALSE(::testing::Test::HasFailure());
    desk.restart("2026-12-15 10:30"); // the Tuesday
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // No fund order of the new day; the shares stay as the last day's orders left them.
    const int fund = desk.openAndLogIn(kFundItem, "fund");
    ASSERT_GT(fund, 0);
    const User::Picture fundNow = desk.run.shot("fund-next-day");
    EXPECT_EQ(DeskRun::lines(fundNow, fund, kDeskOrderRows), 0) << "the last day's fund orders stay";
    EXPECT_EQ(DeskRun::lines(fundNow, fund, kDeskHoldingRows), 2) << "the funds held";
    EXPECT_LT(changedInPanel(fundNow, fund, before.fund, before.fundTop, kDeskHoldingRows), 10);

    // No futures order of the new day; the position opened yesterday is held.
    const int futures = desk.openAndLogIn(kFuturesItem, "futures");
    ASSERT_GT(futures, 0);
    const User::Picture futuresNow = desk.run.shot("futures-next-day");
    EXPECT_EQ(DeskRun::lines(futuresNow, futures, kDeskOrderRows), 0) << "the last day's futures orders stay";
    EXPECT_EQ(DeskRun::lines(futuresNow, futures, kDeskHoldingRows), 3) << "the positions";
    // As they were but for 今仓: none of them opened today (the demo's first position had a lot
    // opened on the last day, the third was opened then).
    EXPECT_GT(changedInPanel(futuresNow, futures, before.futures, before.futuresTop, kTodayOpens), 20)
        << "今仓 of the last day";
    EXPECT_LT(changedInPanel(futuresNow, futures, before.futures, before.futuresTop, kLeftOfTodayOpens) +
                  changedInPanel(futuresNow, futures, before.futures, before.futuresTop, kAveragePrices),
              10);
    desk.run.closeClient();
}

// The time-sharing range statistics: deal ticks split by the big-order threshold, the pie's
// parts, the price-volume rows and bars, the dialog's "修改" and tabs driven by injected
// messages, the ticks arriving from the data thread, and the pages' pictures.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <thread>

#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "FenShiStatisticDlg.h"
#include "common/TimeHelper.h"
#include "platform/headless.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace trendstatisticstest {

using namespace candleview;

namespace {

// Time is one number read as hours, minutes and seconds, so 100200 is 10:02:00. Volume counts
// shares; direction 0 is a buy, 1 a sell and 2 unknown.
DealTickEntry Tick(int time, int price, unsigned volume, int direction)
{
    return DealTickEntry{time, price, volume, direction};
}

int64_t SecondsAt(uint64_t dateTime) { return int64_t(TimeHelper::getMillisecondTime(dateTime) / 1000); }

// Scale 1000 makes the raw price 10020 read 10.02, and lots of 100 turn 50000 shares into 500
// hands.
common::CodeProperty Security()
{
    common::CodeProperty s;
    s.codeId.code = "600000";
    s.shortName = "华夏科技";
    s.priceScale = 1000;
    s.lotSize = 100;
    return s;
}

} // namespace

// Both time bounds are inclusive, and a volume equal to the threshold is big: 50000 shares go to
// bigBuy, 49999 to smallBuy. Ticks 1 to 6 fall in the range. The unknown 700 joins outer, which
// makes 100899, and with inner at 60300 the total is 161199. The ticks have to be in time order,
// since the walk stops at the first one after the end.
TEST(DealTickSplitTest, ThresholdBoundsAndDirections)
{
    const std::vector<DealTickEntry> ticks = {
        Tick(92500, 10010, 1000, 0),   // before the opening
        Tick(100000, 10020, 50000, 0), // big buy (500 hands of 100)
        Tick(100100, 10030, 49999, 0), // small buy
        Tick(100200, 10010, 60000, 1), // big sell
        Tick(100300, 10020, 300, 1),   // small sell
        Tick(100400, 10020, 700, 2),   // unknown: total and outer only
        Tick(103000, 10030, 200, 0),   // exactly at the end: counted
        Tick(103001, 10040, 900, 1),   // after the end: the walk ends
        Tick(103500, 10040, 900, 1),
    };
    const DealTickSplit split = SplitDealTicks(ticks, 100000, 103000, 500 * 100);
    EXPECT_EQ(split.ticks, 6);
    EXPECT_EQ(split.bigBuy, 50000u);
    EXPECT_EQ(split.smallBuy, 49999u + 200u);
    EXPECT_EQ(split.bigSell, 60000u);
    EXPECT_EQ(split.smallSell, 300u);
    EXPECT_EQ(split.bigBuyCount, 1);
    EXPECT_EQ(split.bigSellCount, 1);
    EXPECT_EQ(split.outer, 50000u + 49999u + 700u + 200u);
    EXPECT_EQ(split.inner, 60300u);
    EXPECT_EQ(split.total, split.outer + split.inner);
    EXPECT_EQ(split.bigOrders, (std::vector<size_t>{1, 3}));
    EXPECT_EQ(split.classified, (std::vector<size_t>{1, 2, 3, 4, 6})); // not the unknown one
    // From the opening on (bound 0) the tick before it counts too.
    EXPECT_EQ(SplitDealTicks(ticks, 0, 103000, 50000).ticks, 7);
    const DealTickSplit none = SplitDealTicks({}, 0, 150000, 50000);
    EXPECT_EQ(none.ticks, 0);
    EXPECT_EQ(none.total, 0u);
}

// The long time loses its date and milliseconds: 20261218103000123 becomes 103000. An unfamiliar
// side such as 7 is kept as direction 2 and does not drop the tick.
TEST(DealTickSplitTest, TicksThatDoNotParseAreDropped)
{
    common::DealTick good;
    good.time = 20261218103000123ull;
    good.price = 10020;
    good.volume = 300;
    good.side = 1;
    const auto entry = DealTickEntryOf(good);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->time, 103000);
    EXPECT_EQ(entry->price, 10020);
    EXPECT_EQ(entry->volume, 300u);
    EXPECT_EQ(entry->direction, 1);
    good.side = 7;
    EXPECT_EQ(DealTickEntryOf(good)->direction, 2);
    // Refused are a time without a date, a NaN price, a negative volume, a price too large for a
    // 32-bit int and an infinite volume. Such values must be caught before the conversion, because
    // turning an out-of-range double into an integer is undefined in C++.
    const struct {
        uint64_t time;
        double price, volume;
    } bad[] = {{103000, 10020, 300},           {20261218103000123ull, std::nan(""), 300},
               {20261218103000123ull, 10020, -1}, {20261218103000123ull, 1e12, 300},
               {20261218103000123ull, 10020, HUGE_VAL}};
    for (const auto& b : bad) {
        common::DealTick t;
        t.time = b.time;
        t.price = b.price;
        t.volume = b.volume;
        EXPECT_FALSE(DealTickEntryOf(t)) << b.time << " " << b.price << " " << b.volume;
    }
}

TEST(StatisticPagesTest, PieParts)
{
    const struct {
        double shares[4];
        std::array<int, 5> parts;
    } cases[] = {
        {{0.2, 0.3, 0.1, 0.1}, {20, 30, 10, 10, 30}},
        {{0, 0, 0, 0}, {0, 0, 0, 0, 100}},
        {{0.255, 0.255, 0.255, 0.235}, {25, 25, 25, 23, 2}},
        {{std::nan(""), 1.5, -1, 0}, {0, 100, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PieParts(c.shares), c.parts);
}

// Deals at one price meet in one row, and the rows run from the highest price down. So 10030 comes
// first with 300 sold and 50 bought, although it was added second and last.
TEST(StatisticPagesTest, PriceRowsAndBars)
{
    CPriceVolDistributeDlg page;
    page.AddDeal(10010, 100, true);
    page.AddDeal(10030, 300, false);
    page.AddDeal(10020, 200, true);
    page.AddDeal(10030, 50, true);
    ASSERT_EQ(page.Rows().size(), 3u);
    EXPECT_EQ(page.Rows()[0].price, 10030);
    EXPECT_EQ(page.Rows()[1].price, 10020);
    EXPECT_EQ(page.Rows()[2].price, 10010);
    EXPECT_EQ(page.Rows()[0].buy, 50);
    EXPECT_EQ(page.Rows()[0].sell, 300);
    EXPECT_EQ(page.LargestBuy(), 200);
    EXPECT_EQ(page.LargestSell(), 300);
    // 400 pixels and 10 rows: 40-pixel rows, bars 20 pixels high in their middle.
    page.Clear();
    for (int i = 0; i < 10; ++i)
        page.AddDeal(10000 + i, 100, i % 2 == 0);
    // Clear has to reset the largest volumes too: with the 200 and 300 from above still in force,
    // bars of 100 would not fill half the width.
    const RECT frame{0, 0, 200, 400};
    const auto bars = page.Bars(frame);
    ASSERT_EQ(bars.size(), 10u);
    for (size_t i = 0; i < bars.size(); ++i) {
        // A price was added on one side here, so its row has one bar with a length. Row 0 is
        // 10009, a sale, and its empty buy bar still ends at the centre line.
        const RECT& bar = page.Rows()[i].buy ? bars[i].first : bars[i].second;
        EXPECT_EQ(bar.top, int(i) * 40 + 10) << i;
        EXPECT_EQ(bar.bottom - bar.top, 20) << i;
        EXPECT_EQ(bar.right - bar.left, 100) << i; // half the width: largest buy and sell are equal
    }
    EXPECT_EQ(bars[0].first.right, 100); // the centre line
    page.Clear();
    EXPECT_TRUE(page.Bars(frame).empty());
}

// Red is the low byte of a COLORREF, so red falls from 0xFF to 0xD4 down the bar, and the first
// and last rows must hit the two colours exactly.
TEST(StatisticPagesTest, GradientRunsFromTheFirstColourToTheSecond)
{
    HBITMAP picture = quorvin_test::paintCase(10, 202, [](HDC dc) {
        FillGradientBar(dc, RECT{0, 0, 10, 202}, 0x2828FF, 0x0202D4);
        FillGradientBar(dc, RECT{5, 5, 5, 50}, 0, 0); // empty: nothing
    });
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    EXPECT_EQ(GetPixel(dc, 2, 0), COLORREF(0x2828FF));
    EXPECT_EQ(GetPixel(dc, 2, 201), COLORREF(0x0202D4));
    const COLORREF middle = GetPixel(dc, 7, 101);
    EXPECT_LT(GetRValue(middle), 0xFF);
    EXPECT_GT(GetRValue(middle), 0xD4);
    // The bitmap is taken out of the device context first, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
}

namespace {

// Opens the dialog on 10:00 to 10:30 and drives it with the messages that a user's clicks would
// cause. The constructor loads no ticks, so a test can check the state before they come.
struct Dialog {
    Dialog()
    {
        InitChartColorTable(nullptr, nullptr, nullptr);
        dialog.SetTimeRange(SecondsAt(20261218100000000ull), SecondsAt(20261218103000000ull), 20261218);
        dialog.SetStock(Security(), StockType());
        dialog.SetCount(31);
        // 161199 is a volume in shares. 0.00512 is a fraction and shows as 0.51%, while 0.3 is
        // already in percent and shows as 0.30%.
        const double values[12] = {10.02, 10.04, 10.01, 10.03, 161199, 1.6e6, 0.00512, 0.3, 0.05, 10.025, 10.02, 0};
        dialog.SetPrices(values);
        EXPECT_TRUE(dialog.CreateModeless());
        dialog.ShowWindow(SW_SHOW);
        platform::pumpMessages();
    }
    ~Dialog()
    {
        // One test destroys the window itself, and a second DestroyWindow must not follow.
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
    // The threshold is typed in hands, so "500" splits this security's ticks at 50000 shares.
    void Apply(const char* threshold)
    {
        dialog.SetDlgItemText(CFenShiStatisticDlg::kThresholdId, threshold);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CFenShiStatisticDlg::kApplyId, BN_CLICKED), 0);
        platform::pumpMessages();
    }
    void ChooseTab(int tab)
    {
        HWND tabs = ::GetDlgItem(dialog.m_hWnd, CFenShiStatisticDlg::kTabId);
        ::SendMessage(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
        // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the notification is
        // sent by hand. SendMessage returns after the handling, so the header may live on the
        // stack.
        NMHDR header{tabs, UINT_PTR(CFenShiStatisticDlg::kTabId), TCN_SELCHANGE};
        dialog.SendMessage(WM_NOTIFY, CFenShiStatisticDlg::kTabId, LPARAM(&header));
        platform::pumpMessages();
    }
    static std::vector<DealTickEntry> Ticks()
    {
        // 99999 shares bought, 90000 sold and 10000 unknown, 199999 in all. The first two ticks
        // sit on either side of 500 hands.
        return {Tick(100000, 10020, 50000, 0), Tick(100100, 10030, 49999, 0), Tick(100200, 10010, 60000, 1),
                Tick(100300, 10020, 30000, 1), Tick(100400, 10020, 10000, 2)};
    }
    CFenShiStatisticDlg dialog;
};

} // namespace

TEST(TrendStatisticsDialogTest, ThresholdChangeSplitsTheTicksIntoThePagesAndTheList)
{
    Dialog d;
    EXPECT_EQ(d.dialog.StartText(), "10:00");
    EXPECT_EQ(d.dialog.EndText(), "10:30");
    std::string title;
    d.dialog.GetWindowText(title);
    EXPECT_EQ(title, "华夏科技 区间统计");
    // Points into the page's own texts, so the later checks see what the last Apply wrote.
    const std::string* t = d.dialog.StatisticsPage().texts;
    EXPECT_EQ(t[0], "31");
    EXPECT_EQ(t[1], "10.02");
    EXPECT_EQ(t[7], "0.51%"); // +0.51 truncates to 0: no sign
    EXPECT_EQ(t[8], "0.30%");
    EXPECT_EQ(t[12], "1,611.99"); // 161 199 shares in hands
    // Before the ticks: nothing split, no pie.
    d.Apply("500");
    EXPECT_EQ(t[11], "0个");
    EXPECT_EQ(PieParts(d.dialog.StatisticsPage().shares)[4], 100);

    d.dialog.SetTicks(Dialog::Ticks());
    d.Apply("500");
    EXPECT_EQ(d.dialog.threshold, 500u);
    EXPECT_EQ(t[11], "5个");
    EXPECT_EQ(t[13], "1,100[2个]"); // 500 + 600 hands
    EXPECT_EQ(t[14], "500[1个]");
    EXPECT_EQ(t[15], "600[1个]");
    EXPECT_EQ(t[9], "900");   // inner: 600 + 300 hands
    EXPECT_EQ(t[10], "1,099.99"); // outer: 500 + 499.99 + 100 hands
    EXPECT_EQ(t[6], "400"); // 199 999 shares over 5 ticks: 399.998 hands
    CListCtrl& list = d.dialog.BigOrderList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "主买");
    EXPECT_EQ(list.GetItemText(0, 1), "10.02");
    EXPECT_EQ(list.GetItemText(0, 3), "12/18");
    EXPECT_EQ(list.GetItemText(1, 0), "主卖");
    EXPECT_EQ(list.GetItemText(1, 4), "10:02:00");
    EXPECT_EQ(d.dialog.PriceVolumePage().Rows().size(), 3u); // the unknown tick is not there
    // Out of 199999 shares the big buy is 25.0001 %, the small buy 24.9996 %, the big sale 30.0002
    // % and the small sale 15.0001 %. Cut to whole percent they add up to 94, so the rest is 6,
    // although the unknown tick makes up just 5 %.
    EXPECT_EQ(PieParts(d.dialog.StatisticsPage().shares), (std::array<int, 5>{25, 24, 30, 15, 6}));

    // A lower threshold makes the 499.99-hand tick big as well.
    d.Apply("400");
    // 400 hands are 40000 shares: the buy of 49999 now passes, the sale of 30000 still does not.
    EXPECT_EQ(t[14], "999.99[2个]");
    EXPECT_EQ(list.GetItemCount(), 3);

    // Tabs: statistics, big orders, price-volume.
    const auto shown = [&](HWND w) { return (::GetWindowLong(w, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown(d.dialog.StatisticsPage().m_hWnd));
    EXPECT_FALSE(shown(list.m_hWnd));
    d.ChooseTab(1);
    EXPECT_TRUE(shown(list.m_hWnd));
    EXPECT_FALSE(shown(d.dialog.StatisticsPage().m_hWnd));
    d.ChooseTab(2);
    EXPECT_TRUE(shown(d.dialog.PriceVolumePage().m_hWnd));
    EXPECT_FALSE(shown(list.m_hWnd));
}

TEST(TrendStatisticsDialogTest, TicksFromTheDataThreadFillTheOpenDialog)
{
    Dialog d;
    // The thread is given the box and not the dialog, and fills it under the lock before it posts.
    // PostMessage just queues the message; a SendMessage would wait for the main thread, which is
    // itself waiting in join.
    std::thread data([box = d.dialog.tickBox] {
        std::lock_guard<std::mutex> guard(box->lock);
        box->ticks = Dialog::Ticks();
        box->arrived = true;
        if (box->window)
            ::PostMessage(box->window, CFenShiStatisticDlg::kTicksArrived, 0, 0);
    });
    data.join();
    platform::pumpMessages();
    // No button was pressed: the posted message alone led to the split. Two big orders out of
    // these ticks fit a threshold of 500 hands.
    EXPECT_EQ(d.dialog.StatisticsPage().texts[11], "5个");
    EXPECT_EQ(d.dialog.BigOrderList().GetItemCount(), 2);
    d.dialog.DestroyWindow();
    std::lock_guard<std::mutex> guard(d.dialog.tickBox->lock);
    EXPECT_EQ(d.dialog.tickBox->window, nullptr); // a late answer posts to nobody
}

TEST(TrendStatisticsDialogTest, Pictures)
{
    Dialog d;
    d.dialog.SetTicks(Dialog::Ticks());
    d.Apply("500");
    HBITMAP statistics = platform::renderWindow(d.dialog.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(statistics, "trend_statistics"));
    DeleteObject(statistics);
    d.ChooseTab(2);
    HBITMAP priceVolume = platform::renderWindow(d.dialog.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(priceVolume, "trend_statistics_price_volume"));
    DeleteObject(priceVolume);
}

// The trading-time record every module starts from, and a reader's walk over its sessions.
TEST(TradingTimeRecordTest, DefaultsWalkAndCopy)
{
    // Session times are minutes from midnight: 570 is 9:30 and 900 is 15:00. Unused pairs hold -1.
    const StockType standard;
    EXPECT_EQ(standard.totalMinutes, 240);
    for (int32_t word : standard.header)
        EXPECT_EQ(word, 0);
    EXPECT_EQ(SessionCount(standard), 2);
    EXPECT_EQ(standard.sessions[0][0], 570);
    EXPECT_EQ(standard.sessions[1][1], 900);
    for (int i = 2; i <= StockType::kMaxSessions; ++i) {
        EXPECT_EQ(standard.sessions[i][0], -1) << i;
        EXPECT_EQ(standard.sessions[i][1], -1) << i;
    }
    EXPECT_EQ(standard.splitFirstDate, -1);
    EXPECT_EQ(standard.splitSecondDate, -1);
    EXPECT_EQ(standard.splitSessionCount, -1);

    StockType none;
    // The default second session is still in the record, but counting ends at the first pair of
    // -1.
    none.sessions[0][0] = none.sessions[0][1] = -1;
    EXPECT_EQ(SessionCount(none), 0);
    // A night session (21:00 the evening before to 02:30) and eleven pairs at most.
    StockType night;
    // Times before midnight are negative, so an end mark is exactly -1 and not any negative start.
    // The default second session remains, hence the count of 2.
    night.sessions[0][0] = -180;
    night.sessions[0][1] = 150;
    EXPECT_EQ(SessionCount(night), 2);
    StockType full;
    // The array has one pair more than kMaxSessions. Filling that one too leaves no -1 to stop at,
    // so the count has to keep its own limit.
    for (int i = 0; i <= StockType::kMaxSessions; ++i) {
        full.sessions[i][0] = int16_t(i * 60);
        full.sessions[i][1] = int16_t(i * 60 + 30);
    }
    EXPECT_EQ(SessionCount(full), StockType::kMaxSessions);

    StockType copied = night;
    copied.header[3] = 7;
    StockType again = copied;
    EXPECT_EQ(again.header[3], 7);
    EXPECT_EQ(again.sessions[0][0], -180);
    EXPECT_EQ(again.sessions[5][1], -1);

    // The name is held in the record: a long one is cut and terminated; a copy as bytes
    // (as between modules) carries it.
    StockType named;
    SetStockTypeName(named, "上证A股");
    EXPECT_STREQ(named.name, "上证A股");
    SetStockTypeName(named, std::string(40, 'x'));
    EXPECT_EQ(std::strlen(named.name), sizeof named.name - 1);
    SetStockTypeName(named, "创业板");
    named.typeCode = 0x1206;
    StockType bytes;
    // A byte copy works because the name's characters lie inside the record; with a pointer both
    // records would share one buffer.
    std::memcpy(&bytes, &named, sizeof bytes);
    EXPECT_STREQ(bytes.name, "创业板");
    EXPECT_EQ(bytes.typeCode, 0x1206);
}

} // namespace trendstatisticstest

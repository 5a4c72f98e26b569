// The "历史回忆" window of the K-line chart: opened on the selected day, its requests, the table
// filled by whichever answer comes second, Page Up and Page Down stepping the chart's selection,
// and its life bound to the window and to the chart.
#include <gtest/gtest.h>

#include <mutex>

#include <cmath>
#include <set>

#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "ChartTaskFixture.h"
#include "DialogHisTrend.h"
#include "DrawFenShi.h"
#include "common/TradeCalendar.h"
#include "platform/headless.h"

using candleview::CTechKLineMgr;
using managertest::RecordingWrapper;
using quorvin_test::matchesGolden;

namespace {

// Addresses of the windows that reported their deletion. They are compared and never followed,
// since the objects are gone.
std::set<CDialogHisTrend*> g_deleted;

// Sets up a chart with twenty day bars, 20240101 to 20240120, and bar index 10 selected, which is
// 20240111. Index i stands for day i + 1 throughout the tests.
struct HistoryTrend : managertest::ChartTaskFixture {
    void SetUp() override
    {
        ChartTaskFixture::SetUp();
        InitChartColorTable(nullptr, nullptr, nullptr);
        candleview::InstallHistoryTrendHook();
        // Windows opened in a test share this one recorder, so its request maps go on growing when
        // a test opens a second window.
        CDialogHisTrend::SetWrapperMaker([w = dialogWrapper] { return w; });
        CDialogHisTrend::s_deleted = [](CDialogHisTrend* dialog) { g_deleted.insert(dialog); };
        g_deleted.clear();
        // The calendar lists 1 to 28 January 2024, weekends included. A date outside this range,
        // such as 20240204, counts as no trading day.
        std::set<uint32_t> days;
        for (int d = 1; d <= 28; ++d)
            days.insert(uint32_t(20240100 + d));
        if (auto calendar = common::ITradeCalendar::instance())
            calendar->setTradingDays(days);
        chart = new CTechKLineMgr(0, 1, 0); // the K-line view
        chart->Create(nullptr);
        chart->SetRect(RECT{0, 0, 800, 500});
        common::CodeProperty security;
        security.codeId.code = "600000";
        security.codeId.market = 0;
        security.shortName = "浦发银行";
        chart->SetCodeProperty(security);
        // The indicator task the chart queued would read the bars below on its own thread while
        // they are written: these cases need no indicators, so the chart's tasks end here.
        chart->CloseTaskGate();
        // A unique_lock and not a lock_guard, because the lock has to be released before the end
        // of SetUp: std::mutex is not recursive, so a lock taken again while painting would never
        // return.
        std::unique_lock<std::mutex> data(chart->DataLock());
        auto& bars = chart->klineData.Bars();
        for (int d = 1; d <= 20; ++d) {
            common::KlineBar bar;
            // The time is written as digits, yyyymmddhhmmssmmm: the factor leaves nine places for
            // the time of day, all zero for a day bar.
            bar.time = uint64_t(20240100 + d) * 1000000000ull;
            // Prices are in thousandths. For index 10 (d = 11) the open is 10110, the high 10410,
            // the low 9910 and the close 10210, shown in the table as 10.11, 10.41, 9.91 and
            // 10.21.
            bar.open = 10000 + d * 10;
            bar.high = bar.open + 300;
            bar.low = bar.open - 200;
            bar.close = bar.open + 100;
            bar.volume = 500000;
            bar.amount = 5.1e6;
            bar.turnoverRate = 1.25;
            bars.push_back(bar);
        }
        chart->dataCount = 20;
        chart->m_nStartPos = 0;
        // The end position is one past the last bar, so all twenty are in view.
        chart->m_nEndPos = 20;
        chart->selectedIndex = 10;
        data.unlock();
        // Painted once, as on screen; the user's cross cursor on the selected bar.
        DeleteObject(quorvin_test::paintCase(800, 500, [&](HDC dc) { chart->Draw(dc); }));
        chart->cursorX = 300;
        chart->cursorY = 200;
    }
    // The chart goes first, while s_deleted is still set, as it takes an open window with it. The
    // hooks are static or process-wide and would otherwise reach into the next test. A test that
    // deleted the chart itself must have set the pointer to null.
    void TearDown() override
    {
        delete chart;
        CDialogHisTrend::SetWrapperMaker(nullptr);
        CDialogHisTrend::s_deleted = nullptr;
        candleview::SetDefaultCommandHooks({});
        ChartTaskFixture::TearDown();
    }
    // Returns the window even if the check failed, since ASSERT cannot be used in a function that
    // returns a value. Callers must test the result for null.
    CDialogHisTrend* Open()
    {
        EXPECT_EQ(chart->ShowHisTrendDialog(), 1);
        return candleview::HistoryTrendOf(chart);
    }
    int LastShare()
    {
        std::lock_guard<std::mutex> guard(dialogWrapper->mutex);
        return dialogWrapper->shareRequests.empty() ? -1 : dialogWrapper->shareRequests.rbegin()->first;
    }
    // One trading day of 241 minutes, built from fixed formulas so that the picture test gets the
    // same curve on each run.
    std::vector<common::TimeShareData> Minutes(int day, double previousClose)
    {
        std::vector<common::TimeShareData> out;
        for (int i = 0; i < 241; ++i) {
            common::TimeShareData point;
            // Indexes 0 to 120 run from 9:30 to 11:30, and 121 to 240 from 13:01 to 15:00; the
            // lunch break has no points.
            const int m = i <= 120 ? 9 * 60 + 30 + i : 13 * 60 + i - 120;
            // Minute 570 gives 9 * 10000 + 30 * 100 = 93000, and the factor 1000 adds the
            // milliseconds: 20240111093000000 for day 11.
            point.time = uint64_t(20240100 + day) * 1000000000ull + uint64_t(m / 60 * 10000 + m % 60 * 100) * 1000ull;
            point.price = previousClose + 100 * std::sin(i / 25.0) + i * 0.5;
            point.averagePrice = previousClose + 40 * std::sin(i / 40.0);
            point.volume = 2000 + (i * 7919) % 3000;
            point.previousClose = previousClose;
            out.push_back(point);
        }
        return out;
    }

    CTechKLineMgr* chart = nullptr;
    std::shared_ptr<RecordingWrapper> dialogWrapper = std::make_shared<RecordingWrapper>();
};

} // namespace

TEST_F(HistoryTrend, OpensOnTheSelectedDayAndSendsOnePairOfRequests)
{
    CDialogHisTrend* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ShownDate(), 20240111);
    ASSERT_EQ(dialogWrapper->shareRequests.size(), 1u);
    EXPECT_EQ(dialogWrapper->shareRequests.begin()->second.date, 20240111u);
    EXPECT_EQ(dialogWrapper->shareRequests.begin()->second.code.code, "600000");
    ASSERT_EQ(dialogWrapper->klineRequests.size(), 1u);
    // Dividing by 10^9 drops the time of day and leaves the date.
    EXPECT_EQ(dialogWrapper->klineRequests.begin()->second.beginTime / 1000000000ull, 20240111u);
    char title[200] = {};
    ::GetWindowText(dialog->m_hWnd, title, sizeof title);
    // rfind with position 0 tests for a prefix: the result is 0 only if the title begins with this
    // text.
    EXPECT_EQ(std::string(title).rfind("20240111 / ", 0), 0u) << title;
    // The same day again sends nothing.
    chart->ShowHisTrendDialog();
    EXPECT_EQ(candleview::HistoryTrendOf(chart), dialog);
    EXPECT_EQ(dialogWrapper->shareRequests.size(), 1u);
    EXPECT_EQ(dialogWrapper->klineRequests.size(), 1u);
    // A day the calendar does not list still asks for its minutes, not for a day bar.
    dialog->SetDate(20240204); // a Sunday
    EXPECT_EQ(dialogWrapper->shareRequests.size(), 2u);
    EXPECT_EQ(dialogWrapper->klineRequests.size(), 1u);
}

TEST_F(HistoryTrend, TheTableIsFilledByWhicheverAnswerComesSecond)
{
    // The previous close comes with the minutes and the day's figures with the day bar, so one
    // answer alone must leave the table empty. Both orders of arrival have to end in the same
    // table.
    for (bool klineFirst : {true, false}) {
        CDialogHisTrend* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        const auto [share, kline] = dialog->PendingRequests();
        const common::KlineBar bar = chart->klineData.Bars()[10];
        if (klineFirst) {
            dialog->onHistoryKline(kline, RecordingWrapper::ok(), {bar}, {});
            EXPECT_TRUE(dialog->Table().Value(3).empty()) << "no previous close yet";
            // An answer with a foreign request number must be dropped; if it were taken, the
            // previous close would be known and the table would fill here.
            dialog->onHistoryTimeShare(share + 50, RecordingWrapper::ok(), Minutes(11, 10000), {}); // not ours
            EXPECT_TRUE(dialog->Table().Value(3).empty());
            dialog->onHistoryTimeShare(share, RecordingWrapper::ok(), Minutes(11, 10000), {});
        } else {
            dialog->onHistoryTimeShare(share, RecordingWrapper::ok(), Minutes(11, 10000), {});
            EXPECT_TRUE(dialog->Table().Value(3).empty()) << "no day bar yet";
            dialog->onHistoryKline(kline, RecordingWrapper::ok(), {bar}, {});
        }
        EXPECT_EQ(dialog->dataCount, 241);
        const CDrawHisTrendRTable& table = dialog->Table();
        EXPECT_EQ(table.Caption(3), "收盘价");
        EXPECT_EQ(table.Value(0).substr(0, 7), "240111/");
        EXPECT_EQ(table.Value(1), "10.11");
        EXPECT_EQ(table.Value(2), "10.41");
        EXPECT_EQ(table.Value(3), "10.21");
        EXPECT_EQ(table.Value(4), "9.91");
        // The volume is shown in hundreds: 500000 / 100 = 5000.
        EXPECT_EQ(table.Value(5), "5000");
        EXPECT_EQ(table.Value(6), "510.00\xcd\xf2"); // 万
        // The average price is amount by volume, 5.1e6 / 500000 = 10.20. The next rows measure
        // against the previous close of 10000: 10210 - 10000 = 210, shown as 0.21 and 2.10%, and
        // the range (10410 - 9910) / 10000 = 5.00%.
        EXPECT_EQ(table.Value(7), "10.20");
        EXPECT_EQ(table.Value(8), "0.21");
        EXPECT_EQ(table.Value(9), "2.10%");
        EXPECT_EQ(table.Value(10), "5.00%");
        EXPECT_EQ(table.Value(11), "1.25%");
        // The next day starts empty: the figures above are not its own.
        ::SendMessage(dialog->m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
        EXPECT_EQ(dialog->ShownDate(), 20240112);
        EXPECT_TRUE(table.Value(0).empty());
        EXPECT_TRUE(table.Value(3).empty());
        // Page Down moved the selection to 11. It goes back to 10 so that the second pass opens on
        // 20240111 again.
        chart->selectedIndex = 10;
        // This deletes the window object together with its table, so afterwards the pointer serves
        // as a key only.
        dialog->DestroyWindow();
        EXPECT_TRUE(g_deleted.count(dialog));
        EXPECT_EQ(candleview::HistoryTrendOf(chart), nullptr);
    }
}

TEST_F(HistoryTrend, AFallingDayShowsOneMinusSign)
{
    CDrawHisTrendRTable table;
    common::KlineBar bar = chart->klineData.Bars()[10];
    common::CodeProperty security;
    security.codeId.code = "600000";
    // The previous close is 10210 + 160 = 10370, so the change is -160, shown as -0.16, and -160 /
    // 10370 is about -1.54%. The search from position 1 finds a second minus sign, if there is
    // one.
    table.FillDay(security, bar, bar.close + 160, 20240111);
    EXPECT_EQ(table.Value(8), "-0.16");
    EXPECT_EQ(table.Value(9).rfind("-1.", 0), 0u) << table.Value(9);
    EXPECT_EQ(table.Value(9).find('-', 1), std::string::npos) << table.Value(9);
}

TEST_F(HistoryTrend, PageUpAndPageDownStepTheChartsSelection)
{
    CDialogHisTrend* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ::SendMessage(dialog->m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
    // The step goes through the chart's selection and the window follows it: index 11 here, then
    // twice back to 9, which is 20240110, and one forward by the command to 10.
    EXPECT_EQ(chart->selectedIndex, 11);
    EXPECT_EQ(dialog->ShownDate(), 20240112);
    ::SendMessage(dialog->m_hWnd, WM_KEYDOWN, VK_PRIOR, 0);
    ::SendMessage(dialog->m_hWnd, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(dialog->ShownDate(), 20240110);
    ::SendMessage(dialog->m_hWnd, WM_COMMAND, CDialogHisTrend::kNextDay, 0);
    EXPECT_EQ(dialog->ShownDate(), 20240111);
    // On the last bar Page Down keeps the day.
    chart->selectedIndex = 19;
    // With the window already open, this moves it to the chart's current selection instead of
    // opening another.
    chart->ShowHisTrendDialog();
    ASSERT_EQ(dialog->ShownDate(), 20240120);
    ::SendMessage(dialog->m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(chart->selectedIndex, 19);
    EXPECT_EQ(dialog->ShownDate(), 20240120);
}

// The window comes with a double-click on a day bar: that bar's day. A double-click beside the
// candles turns the chart to its other view.
TEST_F(HistoryTrend, ADoubleClickOnADayBarOpensItsDay)
{
    CTechKLineImp* main = chart->GetMainPane();
    ASSERT_NE(main, nullptr);
    const int x = main->GetBarX(14, -1);
    const RECT plot = main->GetGraphRect();
    // Looks from the top of the pane for the first row where a double-click on bar 14 is taken.
    // The search asks the pane directly; the clicks under test go through the chart.
    int y = -1;
    for (int row = plot.top; row < plot.bottom && y < 0; ++row)
        if (main->MouseDBDown(0, POINT{x, row}, nullptr))
            y = row;
    ASSERT_GE(y, 0) << "bar 14 stands in the price pane";
    // As the window delivers a double-click: press, release, double-click, release.
    auto doubleClick = [&](POINT p) {
        chart->MouseDown(MK_LBUTTON, p, nullptr);
        chart->MouseUp(0, p, nullptr);
        const BOOL taken = chart->MouseDBDown(MK_LBUTTON, p, nullptr);
        chart->MouseUp(0, p, nullptr);
        return taken;
    };
    EXPECT_EQ(doubleClick(POINT{x, y}), TRUE);
    CDialogHisTrend* dialog = candleview::HistoryTrendOf(chart);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ShownDate(), 20240115);
    EXPECT_EQ(chart->techType, 2);
    // The same height works as a miss because the prices rise: bar 14 reaches up to 10450 and bar
    // 0 to 10310 only, so its candle lies below y. The refused click leaves the shown day alone
    // but switches techType from 2 to 1.
    EXPECT_EQ(doubleClick(POINT{main->GetBarX(0, -1), y}), FALSE) << "above the first candle";
    EXPECT_EQ(dialog->ShownDate(), 20240115);
    EXPECT_EQ(chart->techType, 1);
}

TEST_F(HistoryTrend, TheActivatedWindowTakesTheKeys)
{
    CDialogHisTrend* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // A second window has to hold the focus first, or the checks below would pass without the
    // dialog doing anything.
    HWND other = ::CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ::SetActiveWindow(other);
    ::SetFocus(other);
    ASSERT_EQ(::GetFocus(), other);
    ::SetActiveWindow(dialog->m_hWnd);
    EXPECT_EQ(::GetFocus(), dialog->m_hWnd);
    // A click on the already active window takes them back too.
    ::SetFocus(other);
    ::SendMessage(dialog->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
    EXPECT_EQ(::GetFocus(), dialog->m_hWnd);
    ::DestroyWindow(other);
}

TEST_F(HistoryTrend, AChartDestroyedWhileTheWindowIsOpenTakesTheWindowWithIt)
{
    CDialogHisTrend* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Read before the chart is deleted, because the dialog must not be touched after that.
    const int share = dialog->PendingRequests().first;
    delete chart;
    // TearDown deletes the chart again, which does nothing on a null pointer.
    chart = nullptr;
    EXPECT_TRUE(g_deleted.count(dialog));
    // The requests ended with the window.
    EXPECT_EQ(std::count(dialogWrapper->cancelled.begin(), dialogWrapper->cancelled.end(), share), 1);
}

TEST_F(HistoryTrend, PictureOfTheWindow)
{
    CDialogHisTrend* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ::SetWindowPos(dialog->m_hWnd, nullptr, 0, 0, 760, 420, SWP_NOZORDER | SWP_NOMOVE);
    // Both answers are delivered so that the curve and the table are filled. The fixed window size
    // and data keep the picture comparable with the stored one.
    const auto [share, kline] = dialog->PendingRequests();
    dialog->onHistoryTimeShare(share, RecordingWrapper::ok(), Minutes(11, 10000), {});
    dialog->onHistoryKline(kline, RecordingWrapper::ok(), {chart->klineData.Bars()[10]}, {});
    // Handles the messages still queued by the resize and the answers before the window is
    // rendered.
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(dialog->m_hWnd, true);
    EXPECT_TRUE(matchesGolden(picture, "history_trend"));
    DeleteObject(picture);
}

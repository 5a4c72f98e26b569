// The capital-flow monitor and its filter tool bar: the layout under the 40-pixel bar, the
// period radios and the custom range with "计算" as the user clicks them, the period reaching
// the tables, the shared stock filter menu, and the monitor, the bar and the open date field as
// they paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <thread>

#include "CalendarClicks.h"
#include "FilterSettings.h"
#include "FilterToolBar.h"
#include "FundMonitorMng.h"
#include "GoldenSupport.h"
#include "HostWindow.h"
#include "PageView.h"
#include "PanelTestSupport.h"
#include "common/TimeHelper.h"
#include "platform/headless.h"

namespace {

using namespace qbtest;


// Answers every query with one row and records the date types asked.
class OneRowFundFlow : public IFundFlowMgr {
public:
    std::vector<std::string> asked()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_asked;
    }
    // Waits until a query of that text was asked; false when the time ran out.
    bool waitAsked(const std::string& text, int milliseconds)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_change.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                 [&] { return std::find(m_asked.begin(), m_asked.end(), text) != m_asked.end(); });
    }
    common::Result queryBlockFlow(int type, const FundFlowQuery& q, std::list<FundFlowItem>& rows, int& total) override
    {
        return answer("block" + std::to_string(type), q, rows, total);
    }
    common::Result queryStockFlow(std::string, const FundFlowQuery& q, std::list<FundFlowItem>& rows, int& total) override
    {
        return answer("stock", q, rows, total);
    }
    common::Result queryBlockComponentFlow(std::string, std::string, const FundFlowQuery& q, std::list<FundFlowItem>& rows,
                                           int& total) override
    {
        return answer("component", q, rows, total);
    }
    common::Result queryOptionalStockFlow(const FundFlowQuery& q, std::list<FundFlowItem>& rows, int& total) override
    {
        return answer("optional", q, rows, total);
    }

private:
    common::Result answer(const std::string& kind, const FundFlowQuery& q, std::list<FundFlowItem>& rows, int& total)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_asked.push_back(kind + ":" + std::to_string(q.dateType) + ":" + q.beginDate + ":" + q.endDate);
        m_change.notify_all();
        FundFlowItem item;
        item.code = sector("101000");
        item.name = "银行";
        rows.push_back(item);
        total = 1;
        return common::Result::ok();
    }
    std::mutex m_lock;
    std::condition_variable m_change;
    std::vector<std::string> m_asked;
};

// Three sectors and the four stocks of any sector, with inflows and outflows.
class PictureFundFlow : public IFundFlowMgr {
public:
    common::Result queryBlockFlow(int, const FundFlowQuery&, std::list<FundFlowItem>& rows, int& total) override
    {
        const char* names[] = {"银行", "证券", "保险"};
        for (int i = 0; i < 3; ++i)
            rows.push_back(item(sector(std::to_string(101000 + i)), names[i], i));
        total = 3;
        return common::Result::ok();
    }
    common::Result queryStockFlow(std::string, const FundFlowQuery&, std::list<FundFlowItem>& rows, int& total) override
    {
        return stocks(rows, total);
    }
    common::Result queryBlockComponentFlow(std::string, std::string, const FundFlowQuery&, std::list<FundFlowItem>& rows,
                                           int& total) override
    {
        return stocks(rows, total);
    }
    common::Result queryOptionalStockFlow(const FundFlowQuery&, std::list<FundFlowItem>& rows, int& total) override
    {
        return stocks(rows, total);
    }

private:
    static FundFlowItem item(const common::CodeID& code, const char* name, int i)
    {
        FundFlowItem row;
        row.code = code;
        row.name = name;
        row.mainFlow = (i % 2 == 0 ? 1 : -1) * (1.0e8 + i * 0.37e8);
        row.mainPositionChange = (i % 2 == 0 ? 1.25 : -0.75) / (i + 1);
        return row;
    }
    static common::Result stocks(std::list<FundFlowItem>& rows, int& total)
    {
        const char* names[] = {"浦发银行", "平安银行", "招商银行", "工商银行"};
        const char* codes[] = {"600000", "000001", "600036", "601398"};
        for (int i = 0; i < 4; ++i)
            rows.push_back(item(stock(codes[i], codes[i][0] == '6' ? 0 : 1), names[i], i + 1));
        total = 4;
        return common::Result::ok();
    }
};

class FundMonitorTest : public paneltest::PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        columns.add(1, "序");
        columns.add(4, "名称");
        columns.add(10084, "主力资金/资金流向");
        columns.add(10085, "@增减仓");
    }
    // The layout of the sector table above and the stocks of its sector below.
    static void TwoTables(CDrawBaseParam& param)
    {
        param.SetString("codeBlock", "101003.BK.block");
        param.SetString("TypeBlock", "1");
        param.SetString("colInfoBlock", "1,4,10084,10085");
        param.SetString("titleBlock", "行业 资金流向");
        param.SetString("TypeCode", "11");
        param.SetString("colInfoCode", "1,4,10084,10085");
        param.SetString("titleCode", "成分股");
    }
    static void click(CMxFilterToolBar& bar, int id) { ::SendMessage(::GetDlgItem(bar.m_hWnd, id), BM_CLICK, 0, 0); }
    static bool shown(CMxFilterToolBar& bar, int id) { return ::IsWindowVisible(::GetDlgItem(bar.m_hWnd, id)); }
    // Runs the thread's queue until done holds; false when five seconds passed.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // A bar of a fixed server day (after the close) with the custom range shown.
    static void openCustomRange(CMxFilterToolBar& bar, HWND host)
    {
        bar.serverTime = [](uint32_t& date, uint32_t& time) {
            date = 20240510;
            time = 160000000;
            return true;
        };
        ASSERT_TRUE(bar.CreateChild(host));
        bar.ShowWindow(SW_SHOW);
        click(bar, CMxFilterToolBar::kCustom);
        ASSERT_TRUE(bar.CustomShown());
        platform::pumpMessages(); // the fields move their calendars below themselves
    }
    // The monitor of the two tables in the fixture's region, shown at 1000x600 and asked for its
    // data.
    void showTwoTables(CDrawFundMonitorMng& monitor)
    {
        monitor.SetRegionNode(&region);
        ASSERT_NE(monitor.ToolBar(), nullptr);
        CDrawBaseParam param;
        TwoTables(param);
        monitor.Create(&param);
        monitor.SetRect(RECT{0, 0, 1000, 600});
        monitor.SetStyle(1);
        monitor.SetLinkValue(1);
    }
    // The sectors of PictureFundFlow in the security table.
    void addThreeSectors()
    {
        for (auto [code, name] : {std::pair{"101000", "银行"}, {"101001", "证券"}, {"101002", "保险"}})
            stores.add(sector(code), name);
    }
    // The page chooses the first sector of the upper table itself (told from the UI thread's
    // timer): its notice 1002, or null when none came in five seconds.
    const TestRegion::Notice* firstSectorChosen()
    {
        const TestRegion::Notice* told = nullptr;
        pumpUntil([&] {
            for (const auto& notice : region.layer)
                if (notice.message == 1002)
                    told = &notice;
            return told != nullptr;
        });
        return told;
    }
    OneRowFundFlow service;
    TestRegion region;
};

TEST_F(FundMonitorTest, TablesShareTheRegionBelowTheToolBar)
{
    CDrawFundMonitorMng two(&service);
    CDrawBaseParam param;
    TwoTables(param);
    EXPECT_TRUE(two.Create(&param));
    EXPECT_TRUE(two.TwoTables());
    EXPECT_TRUE(two.SetRect(RECT{0, 0, 800, 540}));
    EXPECT_EQ(two.UpperRect().top, 40);
    EXPECT_EQ(two.UpperRect().bottom - two.UpperRect().top, 265);
    EXPECT_EQ(two.LowerRect().bottom - two.LowerRect().top, 235);
    EXPECT_FALSE(two.SetRect(RECT{0, 0, 800, 540})) << "the same rectangle changes nothing";

    CDrawFundMonitorMng one(&service);
    CDrawBaseParam alone;
    alone.SetString("TypeCode", "4");
    alone.SetString("colInfoCode", "1,4");
    one.Create(&alone);
    one.SetRect(RECT{10, 20, 810, 560});
    EXPECT_FALSE(one.TwoTables());
    const RECT upper = one.UpperRect();
    EXPECT_EQ(upper.right - upper.left, 0);
    EXPECT_EQ(one.LowerRect().top, 60);
    EXPECT_EQ(one.LowerRect().bottom, 560);
}

TEST_F(FundMonitorTest, RadiosApplyAtOnceAndTheCustomRangeWaitsForCompute)
{
    HostWindow host(1200, 700);
    ASSERT_TRUE(host.m_hWnd);
    calendar.trading = true;
    CMxFilterToolBar bar(&host);
    bar.serverTime = [](uint32_t& date, uint32_t& time) {
        date = 20240510;
        time = 103000000; // in the session: the day's flows are not complete
        return true;
    };
    std::vector<std::string> informed;
    bar.inform = [&](HWND, const std::string& text, const std::string& caption) { informed.push_back(text + "|" + caption); };
    ASSERT_TRUE(bar.CreateChild(host.m_hWnd));
    bar.ShowWindow(SW_SHOW);
    EXPECT_EQ(bar.LastDay(), 20240509);
    EXPECT_EQ(bar.FirstDay(), 20240410);
    EXPECT_EQ(bar.Period(), 1);
    struct Counter : IEventCallBacker {
        std::vector<int> periods;
        CMxFilterToolBar* bar = nullptr;
        void OnEvent() override { periods.push_back(bar->Period()); }
    };
    auto counter = std::make_shared<Counter>();
    counter->bar = &bar;
    bar.AddListener(counter);

    click(bar, CMxFilterToolBar::kThreeDays);
    EXPECT_EQ(counter->periods, std::vector<int>{2});
    click(bar, CMxFilterToolBar::kCustom);
    EXPECT_EQ(bar.Period(), 5);
    EXPECT_EQ(counter->periods.size(), 1u) << "a custom range applies only with 计算";
    EXPECT_TRUE(shown(bar, CMxFilterToolBar::kCompute));
    EXPECT_TRUE(::IsWindowVisible(bar.StartPicker()->m_hWnd));
    EXPECT_EQ(bar.Progress().GetPos(), 0);

    // the end field cannot pass the latest day; the start field not 250 days before the end
    bar.EndPicker()->ChooseDay(20240510);
    EXPECT_EQ(bar.LastDay(), 20240509);
    bar.StartPicker()->ChooseDay(20230801);
    EXPECT_EQ(bar.FirstDay(), 20240410);
    EXPECT_EQ(bar.StartPicker()->GetDate(), 20240410);
    // a first day after the last is taken by the field, refused by 计算
    bar.StartPicker()->ChooseDay(20240508);
    bar.EndPicker()->ChooseDay(20240503);
    EXPECT_EQ(bar.FirstDay(), 20240508);
    click(bar, CMxFilterToolBar::kCompute);
    EXPECT_EQ(informed, std::vector<std::string>{"开始时间不能大于结束时间|错误提示"});
    EXPECT_EQ(counter->periods.size(), 1u);
    bar.StartPicker()->ChooseDay(20240502);
    click(bar, CMxFilterToolBar::kCompute);
    EXPECT_EQ(counter->periods, (std::vector<int>{2, 5}));
    bar.LoadFinished();
    EXPECT_EQ(bar.Progress().GetPos(), 100);

    click(bar, CMxFilterToolBar::kTenDays);
    EXPECT_EQ(counter->periods.back(), 4);
    for (int id : {CMxFilterToolBar::kCompute, CMxFilterToolBar::kTo, CMxFilterToolBar::kTipPicture})
        EXPECT_FALSE(shown(bar, id)) << id;
    EXPECT_FALSE(::IsWindowVisible(bar.StartPicker()->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(bar.Progress().GetSafeHwnd()));
}

// The tip over the picture of the custom range says that the range counts natural days.
TEST_F(FundMonitorTest, TheCustomRangesPictureTellsThatItCountsNaturalDays)
{
    HostWindow host(1200, 700);
    ASSERT_TRUE(host.m_hWnd);
    CMxFilterToolBar bar(&host);
    bar.serverTime = [](uint32_t& date, uint32_t& time) {
        date = 20240510;
        time = 160000000;
        return true;
    };
    ASSERT_TRUE(bar.CreateChild(host.m_hWnd));
    bar.ShowWindow(SW_SHOW);
    const auto pumpUntil = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    const auto toScreen = [&](POINT at) {
        ::ClientToScreen(bar.m_hWnd, &at);
        return at;
    };
    HWND picture = ::GetDlgItem(bar.m_hWnd, CMxFilterToolBar::kTipPicture);
    RECT onBar{};
    click(bar, CMxFilterToolBar::kCustom);
    ASSERT_TRUE(shown(bar, CMxFilterToolBar::kTipPicture));
    ::GetWindowRect(picture, &onBar);
    ASSERT_GT(onBar.right - onBar.left, 0) << "the tip picture ships in the skin folder";
    const POINT over{(onBar.left + onBar.right) / 2, (onBar.top + onBar.bottom) / 2};
    platform::injectMouseMove(over.x, over.y);
    ASSERT_TRUE(pumpUntil([&] { return bar.Tip().Shown(); }));
    EXPECT_EQ(bar.Tip().Text(), "取自然日进行计算");
    RECT placed{};
    ::GetWindowRect(bar.Tip().m_hWnd, &placed);
    EXPECT_EQ(placed.left, over.x + 14) << "its corner stands right of and below the cursor";
    EXPECT_EQ(placed.top, over.y + 14);

    // Off the picture onto the bar: hidden.
    const POINT beside = toScreen(POINT{5, 5});
    platform::injectMouseMove(beside.x, beside.y);
    EXPECT_TRUE(pumpUntil([&] { return !bar.Tip().Shown(); }));
}

// The bar with the custom range: the radios, the picture with its tip, both date fields, "至",
// "计算" and the empty progress bar.
TEST_F(FundMonitorTest, TheBarWithTheCustomRangeAsItPaints)
{
    HostWindow host(900, 300);
    ASSERT_TRUE(host.m_hWnd);
    CMxFilterToolBar bar(&host);
    openCustomRange(bar, host.m_hWnd);
    ::MoveWindow(bar.m_hWnd, 0, 0, 900, 40, TRUE);
    expectWindowGolden("filter_tool_bar_custom", bar.m_hWnd);

    // "计算" reads as a button that acts: its caption is dark on its light face (light grey on
    // that face looked disabled).
    HWND compute = ::GetDlgItem(bar.m_hWnd, CMxFilterToolBar::kCompute);
    ASSERT_TRUE(::IsWindowEnabled(compute));
    HBITMAP shown = platform::renderWindow(compute, false);
    ASSERT_NE(shown, nullptr);
    BITMAP info{};
    GetObject(shown, sizeof info, &info);
    int dark = 0;
    for (int y = 3; y < info.bmHeight - 3; ++y) // inside the button's edges
        for (int x = 3; x < info.bmWidth - 3; ++x) {
            const uint32_t pixel = static_cast<const uint32_t*>(info.bmBits)[size_t(y) * size_t(info.bmWidth) + size_t(x)];
            dark += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100;
        }
    DeleteObject(shown);
    EXPECT_GT(dark, 15) << "the caption of 计算 is dark";
}

// A click on the start field opens its month calendar below the bar, the field's day chosen.
TEST_F(FundMonitorTest, TheOpenStartFieldAsItPaints)
{
    HostWindow host(900, 300);
    ASSERT_TRUE(host.m_hWnd);
    CMxFilterToolBar bar(&host);
    openCustomRange(bar, host.m_hWnd);
    ::MoveWindow(bar.m_hWnd, 0, 0, 900, 40, TRUE);
    platform::pumpMessages();
    RECT field{};
    ::GetWindowRect(bar.StartPicker()->m_hWnd, &field);
    platform::injectMouseClick(platform::MouseButton::Left, (field.left + field.right) / 2,
                               (field.top + field.bottom) / 2);
    ASSERT_TRUE(pumpUntil([&] { return bar.StartPicker()->CalendarShown(); }));
    EXPECT_FALSE(bar.EndPicker()->CalendarShown());
    // the calendar marks "today": a fixed day keeps the picture the same on every day
    for (HWND child = ::GetWindow(host.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == CMxFilterToolBar::CDatePickerCtrl::kCalendarId && ::IsWindowVisible(child)) {
            SYSTEMTIME today{};
            today.wYear = 2024, today.wMonth = 5, today.wDay = 10;
            ::SendMessage(child, MCM_SETTODAY, 0, LPARAM(&today));
        }
    expectWindowGolden("date_picker_open", host.m_hWnd);
}

namespace {
using quorvin_test::CalendarPoint;
using quorvin_test::ClickAt;

// The server's and the machine's clock at a fixed moment for a case, set back after it.
struct FixedClock {
    explicit FixedClock(uint64_t ms)
    {
        TimeHelper::setClockSource([ms] { return ms; });
        TimeHelper::initServerTime(ms);
    }
    ~FixedClock()
    {
        TimeHelper::resetServerTime();
        TimeHelper::setClockSource({});
    }
};
} // namespace

// The start field of 自定义时间 in the page's view, which takes the focus on every press: the
// month arrows step the calendar and keep it open, a day chosen closes it, a day over a table
// row goes to the calendar only, and a click on a table row closes it (the row is chosen).
TEST_F(FundMonitorTest, TheStartFieldsCalendarInThePageAsTheUserClicksIt)
{
    FixedClock clock(1715328000000ULL); // 2024-05-10 16:00 in Beijing, after the close
    quorvin_test::PageView view(1000, 600);
    ASSERT_TRUE(view.m_hWnd);
    region.host = view.m_hWnd;
    PictureFundFlow flows; // three sector rows
    addThreeSectors();
    CDrawFundMonitorMng monitor(&flows);
    showTwoTables(monitor);
    view.diagram = &monitor;
    ASSERT_TRUE(monitor.UpperTable().WaitForAppliedPages(1, 20000));
    ASSERT_NE(firstSectorChosen(), nullptr) << "before the user clicks";
    CMxFilterToolBar& bar = *monitor.ToolBar();
    RECT radio{};
    ::GetClientRect(::GetDlgItem(bar.m_hWnd, CMxFilterToolBar::kCustom), &radio);
    ClickAt(::GetDlgItem(bar.m_hWnd, CMxFilterToolBar::kCustom), POINT{8, radio.bottom / 2});
    ASSERT_TRUE(bar.CustomShown());
    platform::pumpMessages(); // the fields place their calendars below the bar
    CMxFilterToolBar::CDatePickerCtrl* start = bar.StartPicker();
    ASSERT_EQ(start->GetDate(), 20240410);
    RECT field{};
    ::GetClientRect(start->m_hWnd, &field);
    const POINT fieldCentre{field.right / 2, field.bottom / 2};
    const auto openCalendar = [&] {
        ClickAt(start->m_hWnd, fieldCentre);
        for (HWND child = ::GetWindow(view.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (::GetDlgCtrlID(child) == CMxFilterToolBar::CDatePickerCtrl::kCalendarId && ::IsWindowVisible(child))
                return child;
        return HWND(nullptr);
    };
    HWND calendar = openCalendar();
    ASSERT_TRUE(calendar) << "the calendar opens in the page's view";
    ASSERT_TRUE(start->CalendarShown());
    POINT next{}, previous{}, day{};
    ASSERT_TRUE(CalendarPoint(calendar, MCHT_TITLEBTNNEXT, 0, next));
    ASSERT_TRUE(CalendarPoint(calendar, MCHT_TITLEBTNPREV, 0, previous));
    ClickAt(calendar, next);
    EXPECT_TRUE(start->CalendarShown()) << "\">\" keeps the calendar open";
    EXPECT_TRUE(CalendarPoint(calendar, MCHT_CALENDARDATE, 20240515, day)) << "and shows May";
    ClickAt(calendar, previous);
    ClickAt(calendar, previous);
    EXPECT_TRUE(start->CalendarShown()) << "\"<\" keeps the calendar open";
    EXPECT_TRUE(CalendarPoint(calendar, MCHT_CALENDARDATE, 20240315, day)) << "and shows March";
    ClickAt(calendar, next);

    // A day that lies over a sector row is the calendar's: the table is not told. The row is
    // one not chosen, so that a click it took would choose it. (What the table tells the page
    // does not show it: a page of the table's second ask, applied late on a busy machine, tells
    // the page its chosen row once more.)
    const auto chosenRow = [&] {
        std::lock_guard<std::recursive_timed_mutex> table(monitor.UpperTable().TableMutex());
        return monitor.UpperTable().GetLastActiveRow();
    };
    const int chosenBefore = chosenRow();
    const RECT table = monitor.UpperTable().GetRect();
    RECT row{};
    int over = 0, overRow = -1;
    for (int rowIndex = 1; rowIndex <= 3 && over == 0; ++rowIndex) {
        if (rowIndex == chosenBefore)
            continue;
        overRow = rowIndex;
        ASSERT_TRUE(monitor.UpperTable().GetCellRect(POINT{monitor.UpperTable().ColumnPosition(1), rowIndex}, row));
        for (int date = 20240401; date <= 20240430 && over == 0; ++date)
            if (CalendarPoint(calendar, MCHT_CALENDARDATE, date, day)) {
                POINT inView = day;
                ::MapWindowPoints(calendar, view.m_hWnd, &inView, 1);
                if (inView.y >= row.top && inView.y < row.bottom && inView.x >= table.left && inView.x < table.right)
                    over = date;
            }
    }
    ASSERT_NE(over, 0) << "the open calendar lies over a sector row not chosen";
    ASSERT_TRUE(CalendarPoint(calendar, MCHT_CALENDARDATE, over, day));
    ClickAt(calendar, day);
    EXPECT_FALSE(start->CalendarShown()) << "a day chosen closes it";
    EXPECT_EQ(start->GetDate(), over);
    EXPECT_EQ(chosenRow(), chosenBefore) << "the table under the day took no click";
    const auto selections = [&] {
        return std::count_if(region.layer.begin(), region.layer.end(),
                             [](const TestRegion::Notice& notice) { return notice.message == 1016; });
    };
    const auto selectedBefore = selections();

    // A click on a table row beside the open calendar closes it, and the row is chosen.
    ASSERT_TRUE(openCalendar());
    RECT placed{};
    ::GetWindowRect(calendar, &placed);
    ::MapWindowPoints(nullptr, view.m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    const POINT onRow{row.left + 4, (row.top + row.bottom) / 2};
    ASSERT_FALSE(::PtInRect(&placed, onRow)) << "the row's first cell is beside the calendar";
    ClickAt(view.m_hWnd, onRow);
    EXPECT_FALSE(start->CalendarShown()) << "a click on a table row";
    EXPECT_EQ(chosenRow(), overRow) << "the row took the click";
    EXPECT_GT(selections(), selectedBefore) << "and the page was told";
    EXPECT_EQ(start->GetDate(), over);
    view.diagram = nullptr;
}

// The monitor of a sector table above and a stock table below under its bar, as the user sees it.
TEST_F(FundMonitorTest, TheMonitorAsItPaints)
{
    HostWindow host(1000, 600);
    region.host = host.m_hWnd;
    // the widths of the shipped column file
    columns.add(1, "序", 42);
    columns.add(4, "名称", 120);
    columns.add(10084, "主力资金/资金流向", 100);
    columns.add(10085, "@增减仓", 100);
    PictureFundFlow flows;
    addThreeSectors();
    CDrawFundMonitorMng monitor(&flows);
    showTwoTables(monitor);
    ASSERT_TRUE(monitor.UpperTable().WaitForAppliedPages(1, 20000));
    // the page hands the sector chosen above to the monitor, which passes it on below
    const TestRegion::Notice* told = firstSectorChosen();
    ASSERT_NE(told, nullptr) << "the first sector of the page is chosen";
    CDrawBaseParam chosen;
    for (const auto& [key, value] : told->values)
        chosen.SetString(key, value);
    monitor.OnLayoutNotify(1002, &chosen);
    ASSERT_TRUE(monitor.LowerTable().WaitForAppliedPages(1, 20000));
    platform::pumpMessages();
    expectGolden("fund_monitor", 1000, 600, [&](HDC dc) {
        monitor.Draw(dc);
        RECT placed{};
        ::GetWindowRect(monitor.ToolBar()->m_hWnd, &placed);
        POINT corner{placed.left, placed.top};
        ::ScreenToClient(host.m_hWnd, &corner);
        HBITMAP bar = platform::renderWindow(monitor.ToolBar()->m_hWnd, false);
        ASSERT_NE(bar, nullptr);
        HDC from = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(from, bar);
        BitBlt(dc, corner.x, corner.y, placed.right - placed.left, placed.bottom - placed.top, from, 0, 0, SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
        DeleteObject(bar);
    });
}

TEST_F(FundMonitorTest, ThePeriodOfTheToolBarReachesTheSectorTable)
{
    HostWindow host(1200, 700);
    region.host = host.m_hWnd;
    CDrawFundMonitorMng monitor(&service);
    showTwoTables(monitor);
    ASSERT_TRUE(service.waitAsked("block1:1::", 20000));
    EXPECT_EQ(monitor.LowerTable().Request().period, -1) << "the stocks wait for a sector above";
    click(*monitor.ToolBar(), CMxFilterToolBar::kFiveDays);
    ASSERT_TRUE(service.waitAsked("block1:3::", 20000));
    EXPECT_EQ(monitor.UpperTable().GetTitle()->GetText(0), "(5日) 资金流向");
}

TEST_F(FundMonitorTest, FilterMenuChecksAndTogglesTheKinds)
{
    HostWindow host(1200, 700);
    region.host = host.m_hWnd;
    auto first = std::make_unique<CDrawFundMonitorMng>(&service);
    first->SetRegionNode(&region);
    CDrawBaseParam param;
    param.SetString("TypeCode", "4");
    first->Create(&param);
    HMENU menu = CDrawFundMonitorMng::SharedMenu();
    ASSERT_NE(menu, nullptr);
    const bool before = first->IsFilterOn("ST股");
    std::vector<POINT> opened;
    std::vector<bool> checked;
    first->trackMenu = [&](HMENU shown, int x, int y, HWND) {
        opened.push_back(POINT{x, y});
        checked.push_back((::GetMenuState(shown, 1, MF_BYCOMMAND) & MF_CHECKED) != 0);
        return 1; // 去除ST股
    };
    first->OnUserCommand(300, 20);
    EXPECT_EQ(first->IsFilterOn("ST股"), !before);
    first->OnUserCommand(300, 20);
    EXPECT_EQ(first->IsFilterOn("ST股"), before);
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[0], before);
    EXPECT_EQ(checked[1], !before) << "the menu shows the choice made before";
    POINT client{300, 20};
    ::ClientToScreen(host.m_hWnd, &client);
    EXPECT_EQ(opened[0].x, client.x - 80) << "the menu opens 80 pixels left of the point";
    EXPECT_EQ(opened[0].y, client.y);
    // another monitor shares the menu; the last one destroys it
    auto second = std::make_unique<CDrawFundMonitorMng>(&service);
    second->Create(&param);
    first.reset();
    EXPECT_EQ(CDrawFundMonitorMng::SharedMenu(), menu);
    second.reset();
    EXPECT_EQ(CDrawFundMonitorMng::SharedMenu(), nullptr);
    // a hidden host opens nothing
    CDrawFundMonitorMng hidden(&service);
    hidden.SetRegionNode(&region);
    hidden.Create(&param);
    bool tracked = false;
    hidden.trackMenu = [&](HMENU, int, int, HWND) {
        tracked = true;
        return 0;
    };
    host.ShowWindow(SW_HIDE);
    hidden.OnUserCommand(300, 20);
    EXPECT_FALSE(tracked);
}

} // namespace

// The market-analysis diagrams with a recording wrapper: value axes, labels, pushes, dates,
// hover tips, the help page, the layer notice, the date picker and their pictures.
#include <gtest/gtest.h>

#include "HostWindow.h"

#include <filesystem>
#include <fstream>

#include "../../platform/draw/tests/GoldenImage.h"
#include "CalendarClicks.h"
#include "MarketDiagrams.h"
#include "PageView.h"
#include "RegionNodeBase.h"
#include "TestPaths.h"
#include "common/FilePath.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace marketdiagramstest {

using namespace candleview::analysis;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

constexpr uint32_t kToday = 20240605;
int64_t At(uint32_t date, int hhmm)
{
    return int64_t(date) * 1000000000LL + int64_t(hhmm) * 100000LL;
}

class RecordingWrapper : public IMarketAnalysisWrapper {
public:
    void clearRequests() override { ++clears; }
    int generateRequestID() override { return next++; }
    common::Result
    requestDistributionOfFluctuation(int id, uint64_t t,
                                     std::shared_ptr<common::MarketAnalysisCallBacker>) override
    {
        return record("distribution", id, t, 0);
    }
    common::Result cancelDistributionOfFluctuationsRequest(int id) override { return cancel(id); }
    common::Result
    requestTrendOfFluctuations(int id, uint64_t t,
                               std::shared_ptr<common::MarketAnalysisCallBacker>) override
    {
        return record("trend", id, t, 0);
    }
    common::Result cancelTrendOfFluctuationsRequest(int id) override { return cancel(id); }
    common::Result
    requestStrengthAnalysis(int id, uint64_t b, uint64_t e,
                            std::shared_ptr<common::MarketAnalysisCallBacker>) override
    {
        return record("strength", id, b, e);
    }
    common::Result cancelStrengthAnalysisRequest(int id) override { return cancel(id); }

    struct Request {
        std::string kind;
        int id;
        uint64_t first, second;
    };
    std::vector<Request> requests;
    std::vector<int> cancels;
    int clears = 0;
    int next = 0;

private:
    common::Result record(const char* kind, int id, uint64_t a, uint64_t b)
    {
        requests.push_back({kind, id, a, b});
        return common::Result::ok();
    }
    common::Result cancel(int id)
    {
        cancels.push_back(id);
        return common::Result::ok();
    }
};

// A layer of diagrams: a notice reaches every element of it.
class LayerNode : public quorvin_test::CRegionNodeBase {
public:
    void NotifyLayer(UINT message, IDrawBaseParam* param) override
    {
        for (IDrawBase* element : elements)
            element->OnLayoutNotify(message, param);
    }
    std::vector<IDrawBase*> elements;
};

TrendOfFluctuations Trend(int hhmm, int up, int down = 0, int other = 0, uint32_t date = kToday)
{
    TrendOfFluctuations t;
    t.time = At(date, hhmm);
    t.limitUpCount = up;
    t.limitDownCount = down;
    t.nonOneWordLimitUpCount = other;
    return t;
}

StrengthAnalysis Strength(uint32_t date, int up, int down)
{
    StrengthAnalysis s;
    s.time = At(date, 0);
    s.limitUpCount3Days = up;
    s.limitDownCount3Days = down;
    return s;
}

template <class Diagram>
std::unique_ptr<Diagram> Make(RecordingWrapper& wrapper, const char* title, RECT rect)
{
    auto diagram = std::make_unique<Diagram>(
        std::shared_ptr<IMarketAnalysisWrapper>(&wrapper, [](IMarketAnalysisWrapper*) {}));
    CDrawBaseParam param;
    param.SetString("title", title);
    diagram->Create(&param);
    diagram->SetRect(rect);
    return diagram;
}

double Top(CDrawMarketAnalysisBase& d)
{
    return d.Axis().GetYAxisLabel(d.Axis().GetYLabelCount() - 1).value;
}
const common::Result kOk = common::Result::ok();

} // namespace

TEST(MarketTrendTest, MinutesValueAxisAndPushes)
{
    RecordingWrapper wrapper;
    auto trend = Make<CDrawMarketTrend>(wrapper, "涨跌趋势", RECT{0, 0, 600, 300});
    plotware::CAxis& axis = trend->Axis();
    ASSERT_EQ(axis.GetXLabelCount(), 241);
    EXPECT_EQ(axis.GetXAxisLabel(0).text, "09:30");
    EXPECT_EQ(axis.GetXAxisLabel(120).text, "11:30");
    EXPECT_EQ(axis.GetXAxisLabel(121).text, "13:01");
    EXPECT_EQ(axis.GetXAxisLabel(240).text, "15:00");
    int written = 0;
    for (int i = 0; i < 241; ++i)
        written += axis.GetXAxisLabel(i).flag == 0;
    EXPECT_EQ(written, 3);

    // Without history the first push starts the lines.
    trend->onRealTimeTrendOfFluctuations(0, kOk, Trend(930, 5));
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 1);
    EXPECT_EQ(trend->Date(), kToday);

    trend->onHistoryTrendOfFluctuations(0, kOk, {Trend(930, 30, 2, 1), Trend(931, 37, 3, 2)});
    EXPECT_EQ(Top(*trend), 40);
    trend->onRealTimeTrendOfFluctuations(0, kOk, Trend(931, 36, 4, 2)); // the same minute: replaced
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 2);
    EXPECT_EQ(trend->Line(1).GetValue(-1), 4);
    trend->onRealTimeTrendOfFluctuations(0, kOk, Trend(930, 99)); // earlier: ignored
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 2);
    trend->onRealTimeTrendOfFluctuations(0, kOk, Trend(932, 41));
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 3);
    EXPECT_EQ(Top(*trend), 50);

    // A whole day: the 242nd value is refused, a 242-minute history ignored.
    std::vector<TrendOfFluctuations> day;
    for (int i = 0; i < 241; ++i)
        day.push_back(Trend(900 + i, 1)); // times only need to rise
    trend->onHistoryTrendOfFluctuations(0, kOk, day);
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 241);
    trend->onRealTimeTrendOfFluctuations(0, kOk, Trend(1200, 2));
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 241);
    day.push_back(Trend(1201, 1));
    trend->onHistoryTrendOfFluctuations(0, kOk, day);
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 241);
    EXPECT_EQ(trend->Line(0).GetValue(-1), 1);
    // The next day restarts the lines.
    trend->onRealTimeTrendOfFluctuations(0, kOk, Trend(930, 3, 0, 0, 20240606));
    EXPECT_EQ(trend->Line(0).GetValuesCount(), 1);
    EXPECT_EQ(trend->Date(), 20240606u);
}

TEST(MarketDistributionTest, ValueAxisAndUnchangedRecords)
{
    RecordingWrapper wrapper;
    auto distribution = Make<CDrawMarketDistribution>(wrapper, "涨跌分布", RECT{0, 0, 600, 300});
    EXPECT_EQ(distribution->Axis().GetXAxisLabel(0).text, "涨");
    EXPECT_EQ(distribution->Axis().GetXAxisLabel(10).text, "0");
    EXPECT_EQ(distribution->Axis().GetXAxisLabel(20).text, "跌");
    EXPECT_EQ(ColumnColorByIndex(9), 0x0000FFu);
    EXPECT_EQ(ColumnColorByIndex(10), 0x00FF00u);
    const std::pair<int, double> tops[] = {{0, 100}, {250, 400}, {300, 400}};
    for (auto [largest, top] : tops) {
        DistributionOfFluctuations record;
        record.time = At(kToday, 1000) + largest; // another record each time
        record.riseCount = 7;
        record.rangeCounts = std::vector<int32_t>(20, 0);
        record.rangeCounts[3] = largest;
        distribution->onDistributionOfFluctuations(0, kOk, record);
        EXPECT_EQ(Top(*distribution), top) << largest;
    }
    EXPECT_EQ(distribution->RiseText(), "7");
    // The same record again changes nothing but still shows its date.
    distribution->Picker()->SetDate(20240101);
    DistributionOfFluctuations same;
    same.time = At(kToday, 1000) + 300;
    same.riseCount = 7;
    same.rangeCounts = std::vector<int32_t>(20, 0);
    same.rangeCounts[3] = 300;
    distribution->onDistributionOfFluctuations(0, kOk, same);
    EXPECT_EQ(distribution->Picker()->GetDate(), int(kToday));
}

TEST(MarketAnalysisDiagramTest, StrengthLabelsAxisAndCrossedDates)
{
    RecordingWrapper wrapper;
    auto strength = Make<CDrawMarketAnalysis>(wrapper, "市场分析", RECT{0, 0, 700, 300});
    std::vector<StrengthAnalysis> days;
    for (uint32_t d = 20240520; d < 20240530; ++d)
        days.push_back(Strength(d, int(d % 100), 3));
    days.back().limitUpCount3Days = 250;
    strength->onHistoryStrengthAnalysis(0, kOk, days);
    std::vector<int> written;
    for (int i = 0; i < strength->Axis().GetXLabelCount(); ++i)
        if (strength->Axis().GetXAxisLabel(i).flag == 0)
            written.push_back(i);
    EXPECT_EQ(written, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(strength->Axis().GetXAxisLabel(3).text, "2024-05-23");
    EXPECT_EQ(Top(*strength), 300);
    EXPECT_EQ(strength->BeginDate(), 20240520u);
    EXPECT_EQ(strength->Date(), 20240529u);

    strength->onRealTimeStrengthAnalysis(0, kOk, Strength(20240530, 310, 1)); // a new day
    EXPECT_EQ(strength->Line(0).GetValuesCount(), 11);
    EXPECT_EQ(Top(*strength), 400);
    strength->onRealTimeStrengthAnalysis(0, kOk, Strength(20240530, 311, 2)); // the same day
    EXPECT_EQ(strength->Line(0).GetValuesCount(), 11);
    EXPECT_EQ(strength->Line(1).GetValue(-1), 2);
    strength->onRealTimeStrengthAnalysis(0, kOk, Strength(20240528, 5, 5)); // older: ignored
    EXPECT_EQ(strength->Line(0).GetValue(-1), 311);

    // An end date before the begin date, and a begin date after the end, are refused.
    wrapper.requests.clear();
    strength->OnDateChange(strength->Picker(), 20240510);
    EXPECT_EQ(strength->Picker()->GetDate(), 20240530);
    strength->OnDateChange(strength->BeginPicker(), 20240601);
    EXPECT_EQ(strength->BeginPicker()->GetDate(), 20240520);
    EXPECT_TRUE(wrapper.requests.empty());
    strength->OnDateChange(strength->BeginPicker(), 20240522);
    ASSERT_EQ(wrapper.requests.size(), 1u);
    EXPECT_EQ(wrapper.requests[0].first, 20240522ULL * 1000000000ULL);
    EXPECT_EQ(wrapper.requests[0].second, 20240530ULL * 1000000000ULL);

    // Two days: labels 0 and 1 are written.
    strength->onHistoryStrengthAnalysis(0, kOk,
                                        {Strength(20240603, 1, 1), Strength(20240604, 2, 2)});
    EXPECT_EQ(strength->Axis().GetXAxisLabel(0).flag, 0);
    EXPECT_EQ(strength->Axis().GetXAxisLabel(1).flag, 0);
}

TEST(MarketDiagramBaseTest, LayoutRequestsAndOwnCancelOnly)
{
    RecordingWrapper wrapper;
    auto trend = Make<CDrawMarketTrend>(wrapper, "涨跌趋势", RECT{0, 0, 200, 300});
    EXPECT_EQ(trend->SetRect(RECT{0, 0, 200, 300}), 0);
    const RECT picker = trend->PickerRect();
    EXPECT_EQ(picker.right, 195);
    EXPECT_EQ(picker.left, 115);
    EXPECT_EQ(picker.bottom - picker.top, 22);
    EXPECT_EQ(trend->ChartRect().top, 49);

    trend->OnDateChange(trend->Picker(), int(kToday));
    ASSERT_EQ(wrapper.requests.size(), 1u);
    EXPECT_EQ(wrapper.requests[0].kind, "trend");
    EXPECT_EQ(wrapper.requests[0].first, uint64_t(kToday) * 1000000000ULL);
    trend->SetStyle(0); // hidden: its request ends
    EXPECT_EQ(wrapper.cancels, std::vector<int>{0});
    trend->SetStyle(1);
    ASSERT_EQ(wrapper.requests.size(), 2u);
    trend.reset();
    EXPECT_EQ(wrapper.cancels, (std::vector<int>{0, 1}));
    EXPECT_EQ(wrapper.clears, 0) << "destruction ends only the diagram's own request";
}

TEST(MarketDiagramBaseTest, HoverTipSidesAndLayerNotice)
{
    RecordingWrapper wrapper;
    LayerNode layer;
    auto trend = Make<CDrawMarketTrend>(wrapper, "涨跌趋势", RECT{0, 0, 600, 300});
    auto other = Make<CDrawMarketTrend>(wrapper, "涨跌趋势", RECT{600, 0, 1200, 300});
    trend->SetRegionNode(&layer);
    other->SetRegionNode(&layer);
    layer.elements = {trend.get(), other.get()};
    std::vector<TrendOfFluctuations> day;
    for (int i = 0; i < 241; ++i)
        day.push_back(Trend(900 + i, i % 17));
    trend->onHistoryTrendOfFluctuations(0, kOk, day);
    const RECT series = trend->Axis().GetSeriesRect();
    const int y = (series.top + series.bottom) / 2;

    trend->MouseMove(0, POINT{series.left + 20, y}, nullptr);
    HBITMAP left = paintCase(600, 300, [&](HDC dc) { trend->Draw(dc); });
    EXPECT_TRUE(matchesGolden(left, "market_trend_tip"));
    DeleteObject(left);
    const int cursor = int(series.left + trend->Axis().GetXLabelWidth() * trend->HoverIndex());
    EXPECT_EQ(trend->TipLeft(), cursor + 5) << "right of the line";
    trend->MouseMove(0, POINT{series.right + 3, y},
                     nullptr); // the hover band reaches 5 pixels past the plot
    HBITMAP right = paintCase(600, 300, [&](HDC dc) { trend->Draw(dc); });
    DeleteObject(right);
    EXPECT_LT(trend->TipLeft(),
              int(series.left + trend->Axis().GetXLabelWidth() * trend->HoverIndex()))
        << "flipped left";
    EXPECT_EQ(trend->HoverIndex(), 240);

    // A click in the other diagram drops this one's hover.
    other->MouseDown(0, POINT{700, 200}, nullptr);
    EXPECT_EQ(trend->HoverIndex(), -1);
    other->MouseMove(0, POINT{900, y}, nullptr);
    trend->MouseDown(0, POINT{100, 200}, nullptr);
    EXPECT_EQ(other->HoverIndex(), -1);
}

TEST(MarketDiagramBaseTest, HelpIconOpensThePageOfTheTitle)
{
    // The install folder (this run's copy) ships the three pages.
    const std::string folder = IFilePath::instance()->GetProgramFolder(1) + "/public/html";
    for (const char* page : {"/trend.html", "/distribution.html", "/analysis.html"})
        EXPECT_TRUE(std::filesystem::exists(folder + page)) << page;
    // Taken away for the case and put back after it, so that a repeated run finds it again.
    struct PageAside {
        std::string page, aside;
        ~PageAside() { std::error_code ignored; std::filesystem::rename(aside, page, ignored); }
    } away{folder + "/analysis.html", folder + "/analysis.html.away"};
    std::filesystem::rename(away.page, away.aside);
    std::string opened;
    SetHelpPageOpener([&](HWND, const std::string& title, const std::string& path) {
        opened = title + "|" + path;
    });
    RecordingWrapper wrapper;
    auto trend = Make<CDrawMarketTrend>(wrapper, "涨跌趋势", RECT{0, 0, 600, 300});
    HBITMAP picture = paintCase(600, 300, [&](HDC dc) { trend->Draw(dc); }); // places the icon
    DeleteObject(picture);
    const RECT help = trend->HelpRect();
    trend->MouseDown(0, POINT{(help.left + help.right) / 2, (help.top + help.bottom) / 2}, nullptr);
    EXPECT_EQ(opened, "涨跌趋势|" + folder + "/trend.html");
    // "analysis.html" is not there: nothing opens.
    opened.clear();
    auto strength = Make<CDrawMarketAnalysis>(wrapper, "市场分析", RECT{0, 0, 700, 300});
    picture = paintCase(700, 300, [&](HDC dc) { strength->Draw(dc); });
    DeleteObject(picture);
    const RECT other = strength->HelpRect();
    strength->MouseDown(0, POINT{(other.left + other.right) / 2, (other.top + other.bottom) / 2},
                        nullptr);
    EXPECT_TRUE(opened.empty());
    SetHelpPageOpener(nullptr);
}

namespace {
struct Owner : IDateChangeNotify {
    void OnDateChange(CDatePickerCtrl*, int date) override { changes.push_back(date); }
    void OnPickerClick(CDatePickerCtrl*) override { ++clicks; }
    std::vector<int> changes;
    int clicks = 0;
};
} // namespace

TEST(DatePickerTest, OnlyPastTradingDaysAreTaken)
{
    Owner owner;
    CDatePickerCtrl picker(20240604, &owner, "涨跌趋势", 0x121212);
    picker.today = [] { return int(kToday); };
    picker.isTradingDay = [](int date) {
        return date != 20240601 && date != 20240602;
    }; // a weekend
    std::vector<std::string> informed;
    picker.inform = [&](HWND, const std::string& text, const std::string& caption) {
        informed.push_back(text + "|" + caption);
    };
    picker.ChooseDay(20240601); // a Saturday
    EXPECT_EQ(informed, std::vector<std::string>{"非交易日期|涨跌趋势"});
    EXPECT_EQ(picker.GetDate(), 20240604);
    picker.ChooseDay(20240606); // tomorrow
    picker.ChooseDay(20240604); // the day shown
    EXPECT_TRUE(owner.changes.empty());
    picker.ChooseDay(int(kToday));
    EXPECT_EQ(owner.changes, std::vector<int>{int(kToday)});
    EXPECT_EQ(picker.GetDate(), int(kToday));
    // Out of range, and months or days no calendar has (month 0 or 13, day 0 or 32), are refused
    // rather than rolled over.
    for (int bad : {0, 100000000, 19691231, 20240004, 20241304, 20240600, 20240532, 20241399})
        picker.SetDate(bad);
    EXPECT_EQ(picker.GetDate(), int(kToday));
    EXPECT_EQ(owner.changes, std::vector<int>{int(kToday)}) << "nothing reported";
    picker.SetDate(20240631); // one past the month's end rolls over as a calendar day would
    EXPECT_EQ(picker.GetDate(), 20240701);
}


// The point of the calendar that hits the day.
bool DayPoint(HWND calendar, int day, POINT& point)
{
    return quorvin_test::CalendarPoint(calendar, MCHT_CALENDARDATE, day, point);
}

TEST(DatePickerTest, ClickedDayInTheCalendarReachesTheOwner)
{
    HostWindow host;
    ASSERT_TRUE(host.m_hWnd);
    Owner owner;
    CDatePickerCtrl picker(20240604, &owner, "涨跌趋势", 0x121212);
    picker.today = [] { return int(kToday); };
    picker.isTradingDay = [](int date) { return date != 20240601 && date != 20240602; };
    std::vector<std::string> informed;
    picker.inform = [&](HWND, const std::string& text, const std::string&) {
        informed.push_back(text);
    };
    ASSERT_TRUE(picker.CreateChild(host.m_hWnd));
    ::MoveWindow(picker.m_hWnd, 400, 10, 80, 22, TRUE);
    ::SendMessage(picker.m_hWnd, CDatePickerCtrl::kMoveCalendar, 480, 32);
    ::SendMessage(picker.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(picker.CalendarShown());
    EXPECT_EQ(owner.clicks, 1);
    HWND calendar = ::GetDlgItem(host.m_hWnd, CDatePickerCtrl::kCalendarId);
    ASSERT_TRUE(calendar);
    const auto click = [&](int day) {
        POINT point;
        if (!DayPoint(calendar, day, point))
            return false;
        ::SendMessage(calendar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        ::SendMessage(calendar, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        return true;
    };
    ASSERT_TRUE(click(
        20240630)); // the last row of the month is reachable; a future day closes the calendar
    EXPECT_FALSE(picker.CalendarShown());
    EXPECT_TRUE(informed.empty());
    ::SendMessage(picker.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(click(20240601)); // a Saturday
    EXPECT_EQ(informed, std::vector<std::string>{"非交易日期"});
    EXPECT_TRUE(picker.CalendarShown());
    EXPECT_TRUE(owner.changes.empty());
    ASSERT_TRUE(click(20240603));
    EXPECT_EQ(owner.changes, std::vector<int>{20240603});
    EXPECT_EQ(picker.GetDate(), 20240603);
    EXPECT_FALSE(picker.CalendarShown());
    picker.DestroyWindow();
}

// Opened by a click on the field, the calendar closes when the user clicks elsewhere: in
// another control of the page, or in another window; a day clicked in it is still taken.
TEST(DatePickerTest, TheCalendarClosesWhenTheUserClicksElsewhere)
{
    HostWindow host;
    ASSERT_TRUE(host.m_hWnd);
    HWND table = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 250, 200, 100,
                                  host.m_hWnd, HMENU(intptr_t(77)), nullptr, nullptr);
    ASSERT_TRUE(table);
    Owner owner;
    CDatePickerCtrl picker(20240604, &owner, "涨跌趋势", 0x121212);
    picker.today = [] { return int(kToday); };
    picker.isTradingDay = [](int) { return true; };
    ASSERT_TRUE(picker.CreateChild(host.m_hWnd));
    ::MoveWindow(picker.m_hWnd, 400, 10, 80, 22, TRUE);
    ::ShowWindow(picker.m_hWnd, SW_SHOW);
    ::SendMessage(picker.m_hWnd, CDatePickerCtrl::kMoveCalendar, 480, 32);
    const auto clickAt = quorvin_test::ClickAt;
    clickAt(picker.m_hWnd, POINT{5, 5});
    ASSERT_TRUE(picker.CalendarShown());
    clickAt(table, POINT{20, 20});
    EXPECT_FALSE(picker.CalendarShown()) << "a click in another control of the page";

    clickAt(picker.m_hWnd, POINT{5, 5});
    ASSERT_TRUE(picker.CalendarShown());
    HWND other = ::CreateWindowEx(0, "Edit", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 700, 100, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    clickAt(other, POINT{20, 20});
    EXPECT_FALSE(picker.CalendarShown()) << "a click in another window";
    ::DestroyWindow(other);

    clickAt(picker.m_hWnd, POINT{5, 5});
    ASSERT_TRUE(picker.CalendarShown());
    HWND calendar = ::GetDlgItem(host.m_hWnd, CDatePickerCtrl::kCalendarId);
    POINT day;
    ASSERT_TRUE(DayPoint(calendar, 20240603, day));
    clickAt(calendar, day);
    EXPECT_EQ(owner.changes, std::vector<int>{20240603});
    EXPECT_FALSE(picker.CalendarShown());
    picker.DestroyWindow();
    ::DestroyWindow(table);
}

namespace {
// Saturdays and Sundays are no trading days.
bool Weekday(int date)
{
    std::tm t{};
    t.tm_year = date / 10000 - 1900;
    t.tm_mon = date % 10000 / 100 - 1;
    t.tm_mday = date % 100;
    t.tm_hour = 12;
    timegm(&t);
    return t.tm_wday != 0 && t.tm_wday != 6;
}

using quorvin_test::ClickAt;
} // namespace

// The rise-and-fall distribution in the page's view, which takes the focus on every press:
// the month arrows step the calendar and keep it open, a day is chosen and closes it, a
// Saturday is refused with its box and the calendar stays open after the box is closed, and a
// click elsewhere in the page closes it.
TEST(DatePickerInThePageTest, TheCalendarOfTheDistributionAsTheUserClicksIt)
{
    quorvin_test::PageView view(900, 500);
    ASSERT_TRUE(view.m_hWnd);
    quorvin_test::ViewRegion region(view.m_hWnd);
    RecordingWrapper wrapper;
    auto diagram = std::make_unique<CDrawMarketDistribution>(
        std::shared_ptr<IMarketAnalysisWrapper>(&wrapper, [](IMarketAnalysisWrapper*) {}));
    diagram->SetRegionNode(&region);
    CDrawBaseParam param;
    param.SetString("title", "涨跌分布");
    diagram->Create(&param);
    diagram->SetRect(RECT{0, 0, 900, 500});
    view.diagram = diagram.get();
    CDatePickerCtrl* picker = diagram->Picker();
    ASSERT_TRUE(picker && picker->m_hWnd);
    picker->today = [] { return int(kToday); };
    picker->isTradingDay = Weekday;
    picker->SetDate(20240604);
    DeleteObject(paintCase(900, 500, [&](HDC dc) { diagram->Draw(dc); })); // shows the field
    platform::pumpMessages();                                               // and places the calendar
    HWND calendar = ::GetDlgItem(view.m_hWnd, CDatePickerCtrl::kCalendarId);
    ASSERT_TRUE(calendar) << "the calendar lives in the page's view";
    const RECT field = diagram->PickerRect();
    const POINT fieldCentre{(field.left + field.right) / 2, (field.top + field.bottom) / 2};

    ClickAt(view.m_hWnd, fieldCentre);
    ASSERT_TRUE(picker->CalendarShown());
    POINT next{}, previous{}, day{};
    ASSERT_TRUE(quorvin_test::CalendarPoint(calendar, MCHT_TITLEBTNNEXT, 0, next));
    ASSERT_TRUE(quorvin_test::CalendarPoint(calendar, MCHT_TITLEBTNPREV, 0, previous));
    ClickAt(calendar, next);
    EXPECT_TRUE(picker->CalendarShown()) << "\">\" keeps the calendar open";
    EXPECT_TRUE(DayPoint(calendar, 20240715, day)) << "and shows July";
    ClickAt(calendar, previous);
    ClickAt(calendar, previous);
    EXPECT_TRUE(picker->CalendarShown()) << "\"<\" keeps the calendar open";
    EXPECT_TRUE(DayPoint(calendar, 20240515, day)) << "and shows May";
    ASSERT_TRUE(DayPoint(calendar, 20240521, day));
    ClickAt(calendar, day);
    EXPECT_FALSE(picker->CalendarShown()) << "a day chosen closes it";
    EXPECT_EQ(picker->GetDate(), 20240521);
    ASSERT_FALSE(wrapper.requests.empty());
    EXPECT_EQ(wrapper.requests.back().kind, "distribution");
    EXPECT_EQ(wrapper.requests.back().first, 20240521ULL * 1000000000ULL) << "the diagram asks for that day";

    // A Saturday: the box is answered by a click on its button, and the calendar stays open.
    std::vector<std::string> boxes;
    auto before = platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.text + "|" + box.caption);
        HWND ok = ::GetDlgItem(box.box, IDOK);
        RECT button{};
        ::GetWindowRect(ok, &button);
        platform::injectMouseClick(platform::MouseButton::Left, (button.left + button.right) / 2,
                                   (button.top + button.bottom) / 2);
        return 0; // the box's own loop takes the click
    });
    ClickAt(view.m_hWnd, fieldCentre);
    ASSERT_TRUE(picker->CalendarShown());
    ASSERT_TRUE(DayPoint(calendar, 20240518, day));
    ClickAt(calendar, day);
    platform::setMessageBoxResponder(before);
    EXPECT_EQ(boxes, std::vector<std::string>{"非交易日期|涨跌分布"});
    EXPECT_TRUE(picker->CalendarShown()) << "open for another day after the box";
    EXPECT_EQ(picker->GetDate(), 20240521);
    ClickAt(calendar, next);
    EXPECT_TRUE(picker->CalendarShown()) << "its arrows still work";
    EXPECT_TRUE(DayPoint(calendar, 20240615, day));

    // A click elsewhere in the page closes it.
    ClickAt(view.m_hWnd, POINT{200, 300});
    EXPECT_FALSE(picker->CalendarShown()) << "a click on the chart";
    EXPECT_EQ(picker->GetDate(), 20240521);
    view.diagram = nullptr;
}

TEST(MarketDiagramPictures, EachDiagram)
{
    RecordingWrapper wrapper;
    auto trend = Make<CDrawMarketTrend>(wrapper, "涨跌趋势", RECT{0, 0, 600, 300});
    std::vector<TrendOfFluctuations> day;
    for (int i = 0; i < 150; ++i)
        day.push_back(Trend(900 + i, i / 5, i / 9, i / 12));
    trend->onHistoryTrendOfFluctuations(0, kOk, day);
    HBITMAP picture = paintCase(600, 300, [&](HDC dc) { trend->Draw(dc); });
    EXPECT_TRUE(matchesGolden(picture, "market_trend"));
    DeleteObject(picture);

    auto distribution = Make<CDrawMarketDistribution>(wrapper, "涨跌分布", RECT{0, 0, 600, 300});
    DistributionOfFluctuations record;
    record.time = At(kToday, 1000);
    record.riseCount = 2301;
    record.fallCount = 1780;
    record.rangeCounts = {12, 5,   20,  60,  150, 310, 520, 640, 380, 104,
                          80, 420, 560, 390, 210, 70,  30,  10,  4,   6};
    distribution->onDistributionOfFluctuations(0, kOk, record);
    picture = paintCase(600, 300, [&](HDC dc) { distribution->Draw(dc); });
    EXPECT_TRUE(matchesGolden(picture, "market_distribution"));
    DeleteObject(picture);

    auto strength = Make<CDrawMarketAnalysis>(wrapper, "市场分析", RECT{0, 0, 700, 300});
    std::vector<StrengthAnalysis> days;
    for (uint32_t d = 20240501; d <= 20240530; ++d)
        days.push_back(Strength(d, int(40 + (d * 7) % 60), int(10 + (d * 3) % 25)));
    strength->onHistoryStrengthAnalysis(0, kOk, days);
    picture = paintCase(700, 300, [&](HDC dc) { strength->Draw(dc); });
    EXPECT_TRUE(matchesGolden(picture, "market_analysis"));
    DeleteObject(picture);
}

} // namespace marketdiagramstest

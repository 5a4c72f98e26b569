// The interval statistics window over a scripted chart: large-number texts, the twelve figures
// and their colour, the index case, picker changes that recompute and move the marked range,
// crossed ends, closing, and its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "ChartDialogBase.h"
#include "DialogTimeStatistics.h"
#include "LargeNumber.h"
#include "common/TimeHelper.h"
#include "platform/headless.h"

using namespace candleview;

namespace {

// Takes a packed yyyymmddhhmmssmmm number and returns whole seconds: 20240305093000000 stands for
// 5 March 2024, 09:30:00.000. The division drops the millisecond digits.
int64_t SecondsAt(uint64_t dateTime) { return int64_t(TimeHelper::getMillisecondTime(dateTime) / 1000); }

// Ten day bars, 2024-03-04 to 2024-03-15 (weekdays), at 00:00.
class DayChart : public StatisticsChart {
public:
    DayChart()
    {
        // The days skip the weekend of the 9th and 10th, so index 4 is Friday the 8th and index 5
        // is Monday the 11th. The cases below count on these positions.
        for (int day : {4, 5, 6, 7, 8, 11, 12, 13, 14, 15})
            bars.push_back(SecondsAt(20240300000000000ull + uint64_t(day) * 1000000000ull));
    }
    bool IsTimeShare() override { return timeShare; }
    bool IsIndex() override { return index; }
    int Count() override { return int(bars.size()); }
    // Finds the first bar whose day has not ended before the given time; 86399 seconds after 00:00
    // is the last second of that day. 14:30 on the 5th gives 1, while Sunday the 10th gives 5, the
    // Monday after it. A time past the last day gives the last index.
    int IndexOfTime(int64_t time) override
    {
        for (size_t i = 0; i < bars.size(); ++i)
            if (bars[i] + 86399 >= time)
                return int(i);
        return int(bars.size()) - 1;
    }
    int64_t TimeOfIndex(int i) override { return i >= 0 && i < Count() ? bars[size_t(i)] : 0; }
    bool DayBars() override { return true; }
    // Hands out the same figures for whatever range is asked, so a case that checks the range has
    // to look at the marked pairs or the count text, not at the figures.
    void Statistics(int first, int last, double values[12]) override
    {
        asked.push_back({first, last});
        for (int i = 0; i < 12; ++i)
            values[i] = figures[i];
    }
    void MarkRange(int first, int last) override { marked.push_back({first, last}); }
    void EndRange() override { ++ended; }

    std::vector<int64_t> bars;
    bool timeShare = false, index = false;
    // In the order open, high, low, close, volume, amount, change ratio, amplitude, change,
    // average, weighted average, turnover. The change ratio and the turnover are fractions (0.0512
    // is shown as 5.12%), but the amplitude is already in percent (13.84).
    double figures[12] = {10.5, 11.25, 9.8, 11, 987654.32, 98765432100.0, 0.0512, 13.84, 0.5, 10.6, 10.61, 0.0123};
    std::vector<std::pair<int, int>> asked, marked;
    int ended = 0;
};

// Owns the dialog, which in turn owns the chart. The caller's chart pointer only observes, and is
// valid no longer than this object.
struct Window {
    explicit Window(DayChart*& chart)
    {
        auto owned = std::make_unique<DayChart>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        chart = owned.get();
        dialog = std::make_unique<CDialogTimeStatistics>(std::move(owned));
        EXPECT_TRUE(dialog->CreateModeless());
        dialog->ShowWindow(SW_SHOW);
        platform::pumpMessages();
    }
    ~Window()
    {
        // Closing by Cancel only hides the window, so it normally still exists here and is
        // destroyed before the dialog object is freed.
        if (::IsWindow(dialog->m_hWnd))
            dialog->DestroyWindow();
    }
    std::string Item(int id)
    {
        std::string text;
        dialog->GetDlgItemText(id, text);
        return text;
    }
    // Bars 2..6 (five days) with the chart's figures.
    void ShowFiveDays(DayChart* chart)
    {
        dialog->SetRangeMode(2);
        dialog->SetTimeRange(chart->bars[2], chart->bars[6]);
        // The count is given by hand and has to agree with the range above: 6 - 2 + 1 = 5.
        dialog->SetPeriodCount(5);
        dialog->SetStatistics(chart->figures);
    }
    // Acts as a user changing a picker: sets the control to the Beijing date and time, then sends
    // the dialog the change notification itself.
    void Pick(int id, uint64_t dateTime)
    {
        HWND picker = ::GetDlgItem(dialog->m_hWnd, id);
        SYSTEMTIME t = BeijingTimeOf(SecondsAt(dateTime));
        ::SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&t));
        // Just the common header is passed, not a full NMDATETIMECHANGE, so the new time is to be
        // found in the picker and not in the notification.
        NMHDR header{picker, UINT_PTR(id), DTN_DATETIMECHANGE};
        dialog->SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&header));
        platform::pumpMessages();
    }
    std::unique_ptr<CDialogTimeStatistics> dialog;
};

class IntervalStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { InitChartColorTable(nullptr, nullptr, nullptr); }
};

} // namespace

TEST(LargeNumberTest, UnitsDecimalsAndGroups)
{
    // The unit changes at 10,000: 9999 stays a grouped number and 10000 becomes 1万. Two decimals
    // appear only when the scaled value is not whole: 1234567 / 10000 = 123.4567 gives 123.46万,
    // but 4321 has none.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {987654.32, "98.77万"}, {4321.00, "4,321"},   {98765432100.0, "987.65亿"}, {1.2e11, "1.20千亿"},
        {10000, "1万"},         {9999, "9,999"},      {12.5, "12.50"},         {1234567.0, "123.46万"},
        {-4321.5, "-4,321.50"}, {0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLargeNumber(c.value), c.text) << c.value;
    EXPECT_EQ(FormatLargeNumber(std::nan("")), "-");
    EXPECT_EQ(FormatLargeNumber(HUGE_VAL), "-");
}

TEST_F(IntervalStatisticsTest, FiguresTheirColourAndTheIndexCase)
{
    DayChart* chart = nullptr;
    Window w(chart);
    w.ShowFiveDays(chart);
    EXPECT_EQ(w.Item(CDialogTimeStatistics::kCountId), "共5组数据");
    const std::vector<std::string> expected = {"10.50", "11.25", "9.80",  "11.00", "98.77万", "987.65亿",
                                               "5.12%", "13.84%", "0.50", "10.60", "10.61",  "1.23%"};
    // The value fields have consecutive ids in the order of the figures, so the offset serves as
    // the index.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(w.Item(CDialogTimeStatistics::kFirstValueId + i), expected[size_t(i)]) << i;
    EXPECT_EQ(w.dialog->ChangeColour(), ChartColour(CLR_UP));

    // A change of 0.004 % truncates to 0: the flat colour; a turnover from no shares is "-".
    double flat[12] = {1, 1, 1, 1, 0, 0, 0.00004, 0, 0, 1, 1, HUGE_VAL};
    w.dialog->SetStatistics(flat);
    EXPECT_EQ(w.Item(CDialogTimeStatistics::kChangeRatioId), "0.00%");
    EXPECT_EQ(w.dialog->ChangeColour(), ChartColour(CLR_FLAT));
    EXPECT_EQ(w.Item(CDialogTimeStatistics::kTurnoverId), "-");
    // The array still holds infinity as turnover; only the change ratio decides the colour.
    flat[6] = -0.02;
    w.dialog->SetStatistics(flat);
    EXPECT_EQ(w.dialog->ChangeColour(), ChartColour(CLR_DOWN));

    // An index's time-sharing chart: no averages, amount and turnover hidden until closing.
    chart->timeShare = chart->index = true;
    // The flags are set on the chart first, and giving the figures again makes the window apply
    // them.
    w.dialog->SetStatistics(chart->figures);
    // Offsets 9 and 10 are the two averages. The chart still supplies 10.6 and 10.61, so the dash
    // comes from the index case and not from a missing number.
    EXPECT_EQ(w.Item(CDialogTimeStatistics::kFirstValueId + 9), "-");
    EXPECT_EQ(w.Item(CDialogTimeStatistics::kFirstValueId + 10), "-");
    for (int id : {CDialogTimeStatistics::kAmountLabelId, CDialogTimeStatistics::kAmountId,
                   CDialogTimeStatistics::kTurnoverLabelId, CDialogTimeStatistics::kTurnoverId})
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(w.dialog->m_hWnd, id))) << id;
    w.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    platform::pumpMessages();
    EXPECT_EQ(chart->ended, 1);
    EXPECT_TRUE(::IsWindow(w.dialog->m_hWnd)); // kept for the next range
    EXPECT_FALSE(::IsWindowVisible(w.dialog->m_hWnd));
    // The window is hidden: the field's own flag says it is shown again.
    EXPECT_NE(::GetWindowLong(::GetDlgItem(w.dialog->m_hWnd, CDialogTimeStatistics::kAmountId), GWL_STYLE) &
                  WS_VISIBLE,
              0);
}

TEST_F(IntervalStatisticsTest, PickersRecomputeAndCrossedEndsShowNoData)
{
    DayChart* chart = nullptr;
    Window w(chart);
    w.dialog->SetRangeMode(2);
    w.dialog->SetTimeRange(chart->bars[2], chart->bars[6]);
    // The end on Sunday the 10th snaps back to Friday's bar: bars 2..4.
    w.Pick(CDialogTimeStatistics::kEndId, 20240310000000000ull);
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(chart->marked.empty());
    EXPECT_EQ(chart->marked.back(), (std::pair<int, int>{2, 4}));
    EXPECT_EQ(w.Item(CDialogTimeStatistics::kCountId), "共3组数据");
    // The end itself moves to the bar found, the 8th, instead of staying on the picked Sunday.
    EXPECT_EQ(w.dialog->EndTime(), chart->bars[4]);
    // The end keeps its snapped place from the first pick, so only the first index changes, from 2
    // to 1.
    w.Pick(CDialogTimeStatistics::kStartId, 20240305000000000ull);
    EXPECT_EQ(chart->marked.back(), (std::pair<int, int>{1, 4}));
    // Start after end: every figure empty and "没有数据"; the chart's range stays.
    const size_t marks = chart->marked.size();
    // Bar 5 is the 11th and bar 3 the 7th. The number of marks was taken before this call, so a
    // mark made by either of the next two calls would show.
    w.dialog->SetTimeRange(chart->bars[5], chart->bars[3]);
    w.dialog->RefreshStatistics();
    EXPECT_EQ(w.Item(CDialogTimeStatistics::kCountId), "没有数据");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(w.Item(CDialogTimeStatistics::kFirstValueId + i), "") << i;
    EXPECT_EQ(chart->marked.size(), marks);
}

TEST_F(IntervalStatisticsTest, OneDayRangeShowsTimesOfDay)
{
    DayChart* chart = nullptr;
    Window w(chart);
    w.dialog->SetRangeMode(2);
    // Both ends lie on the 5th, so a date would not tell them apart and the picker shows the time.
    // The range set next runs from the 4th to the 7th, and the same picker goes back to dates.
    w.dialog->SetTimeRange(SecondsAt(20240305093000000ull), SecondsAt(20240305143000000ull));
    std::string start;
    w.dialog->GetDlgItem(CDialogTimeStatistics::kStartId)->GetWindowText(start);
    EXPECT_EQ(start, "09:30:00");
    w.dialog->SetTimeRange(chart->bars[0], chart->bars[3]);
    w.dialog->GetDlgItem(CDialogTimeStatistics::kStartId)->GetWindowText(start);
    EXPECT_EQ(start, "2024年03月04日");
}

TEST_F(IntervalStatisticsTest, Picture)
{
    DayChart* chart = nullptr;
    Window w(chart);
    w.ShowFiveDays(chart);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(w.dialog->m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "interval_statistics"));
    // The rendered bitmap belongs to the test, which has to free it after the comparison.
    DeleteObject(picture);
}

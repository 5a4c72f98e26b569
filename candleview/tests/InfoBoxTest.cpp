// The information box with a test owner: rows of a bar and of a time-sharing point, their
// colours, the after-hours rows, the size, dragging inside the limit, and the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BarTime.h"
#include "DrawBox.h"
#include "PaneTestOwner.h"
#include "platform/headless.h"
#include "platform/winuser.h"
#include "util/DateUtil.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

class BoxOwner : public PaneOwner {
public:
    HWND GetHostWnd() override { return host; }
    int GetPeriodCode() override { return period; }
    void Invalidate(const RECT& r) override { repaints.push_back(r); }
    HWND host = nullptr;
    int period = 16;
    std::vector<RECT> repaints;
};

LRESULT CALLBACK BoxHostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProc(window, message, w, l);
}

class InfoBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitColours();
        code.codeId = common::CodeID(0, 0, "600000");
        code.priceScale = 1000;
        code.priceDecimals = 2;
        code.lotSize = 100;
    }
    void TearDown() override
    {
        if (owner.host)
            DestroyWindow(owner.host);
    }
    BoxOwner owner;
    common::CodeProperty code;
};

} // namespace

TEST_F(InfoBoxTest, BarRowsAgainstThePreviousClose)
{
    CDrawBox box(&owner);
    common::KlineBar previous = Bar(4, 10000, 10100, 9900, 10000);
    common::KlineBar bar = Bar(5, 10050, 10300, 9950, 10200, 123400);
    box.SetBarValues(&bar, code, &previous, 0);
    EXPECT_EQ(box.Kind(), 2);
    EXPECT_EQ(box.Rows(), (std::vector<unsigned>{4479, 4260, 4261, 4262, 4483, 4839, 4272, 4484, 4264, 4274}));
    EXPECT_EQ(box.Value(4479).substr(0, 11), "2024\r01-05\r");
    EXPECT_NE(box.Value(4483).find("10.20"), std::string::npos);
    EXPECT_EQ(box.Colour(4483), ChartColour(CLR_UP));
    EXPECT_EQ(box.Colour(4262), ChartColour(CLR_DOWN)); // 9.95 below 10.00
    EXPECT_EQ(box.Value(4274), "3.50%");
    // The first bar: no previous close, every price flat, and the after-hours rows last.
    box.SetBarValues(&bar, code, nullptr, 1);
    EXPECT_EQ(box.Colour(4260), ChartColour(CLR_FLAT));
    EXPECT_EQ(box.Colour(4483), ChartColour(CLR_FLAT));
    EXPECT_EQ(box.Rows().back(), 4872u);
    EXPECT_EQ(box.Rows()[box.Rows().size() - 2], 4871u);
    // Minute periods show date and time.
    owner.period = 48;
    common::KlineBar minute = bar;
    minute.time = 2401051035ull * 1000000000ull + 103500000;
    box.SetBarValues(&minute, code, &previous, 0);
    EXPECT_EQ(box.Value(4479).substr(0, 12), "01-05\r10:35\r");
    // Without a code or a bar the box keeps what it shows.
    common::CodeProperty none;
    box.SetBarValues(&bar, none, &previous, 0);
    EXPECT_EQ(box.Value(4479).substr(0, 12), "01-05\r10:35\r");
    box.SetBarValues(nullptr, code, &previous, 0);
    EXPECT_EQ(box.Value(4479).substr(0, 12), "01-05\r10:35\r");
}

// Bar times in both forms: the packed minute key and the date of a bar.
TEST(BarTime, MinuteKeyAndDateOfBothForms)
{
    struct Case {
        uint64_t time;
        uint64_t minuteKey;
        int date;
    };
    const Case cases[] = {
        {3406051030ull * 1000000000ull + 103000000ull, 3406051030ull, 20240605},  // packed
        {20240605ull * 1000000000ull + 103000000ull, 3406051030ull, 20240605},    // full form
        {20240605ull * 1000000000ull + 145959999ull, 3406051459ull, 20240605},
        {19900102ull * 1000000000ull + 93000000ull, 1020930ull, 19900102},        // the year 0
        {1020930ull * 1000000000ull, 1020930ull, 19900102},
        {19991231ull * 1000000000ull + 150000000ull, 912311500ull, 19991231},
        {912311500ull * 1000000000ull, 912311500ull, 19991231},
        {20240605ull * 1000000000ull, 3406050000ull, 20240605},                   // a day bar
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MinuteKeyOf(c.time), c.minuteKey) << c.time;
        EXPECT_EQ(BarDateOf(c.time), c.date) << c.time;
    }
}

// The date row of a bar in either time form: minute bars packed (YYMMDDHHMM, YY the year
// - 1990) or in the data centre's full time yyyymmddhhmmssmmm, and day bars.
TEST_F(InfoBoxTest, TheDateRowReadsBothTimeForms)
{
    struct Case {
        int period;
        uint64_t time;
        const char* expected; // the row before the weekday's name
        unsigned date;        // the date whose weekday follows
    };
    const Case cases[] = {
        {48, 3406051030ull * 1000000000ull, "06-05\r10:30\r周", 20240605},                 // packed
        {48, 20240605ull * 1000000000ull + 103000000ull, "06-05\r10:30\r周", 20240605},    // full form
        {80, 20240605ull * 1000000000ull + 145959000ull, "06-05\r14:59\r周", 20240605},
        {48, 612310931ull * 1000000000ull, "12-31\r09:31\r周", 19961231},                  // packed, 1996
        {48, 19961231ull * 1000000000ull + 93100000ull, "12-31\r09:31\r周", 19961231},
        {16, 20240605ull * 1000000000ull, "2024\r06-05\r周", 20240605},
        {16, 20240605ull * 1000000000ull + 150000000ull, "2024\r06-05\r周", 20240605},
        {0, 20240605ull * 1000000000ull + 93015250ull, "09:30\r15\r周", 20240605},          // a tick
    };
    ASSERT_FALSE(GetWeekdayText(20240605).empty());
    CDrawBox box(&owner);
    const common::KlineBar previous = Bar(4, 10000, 10100, 9900, 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + " " + std::to_string(c.time));
        owner.period = c.period;
        common::KlineBar bar = Bar(5, 10050, 10300, 9950, 10200, 123400);
        bar.time = c.time;
        box.SetBarValues(&bar, code, &previous, 0);
        EXPECT_EQ(box.Value(4479), std::string(c.expected) + GetWeekdayText(c.date));
    }
}

TEST_F(InfoBoxTest, TimeSharingPointRows)
{
    CDrawBox box(&owner);
    box.SetTitleTexts("2024-01-05", "10:35");
    const double price = 10150;
    const int average = 10080;
    const uint64_t volume = 56700;
    box.SetTrendValues(code, &price, &average, &volume, 10000, 0, 0);
    EXPECT_EQ(box.Rows(), (std::vector<unsigned>{4479, 4403, 4245, 4246, 4247, 4259, 4284}));
    EXPECT_EQ(box.Value(4479), "2024-01-05");
    EXPECT_EQ(box.Value(4403), "10:35");
    EXPECT_EQ(box.Value(4247), "+1.50%");
    EXPECT_EQ(box.Colour(4245), ChartColour(CLR_UP));
    EXPECT_NE(box.Value(4259).find("10.08"), std::string::npos);
    // Lead and declared volume take the other rows; a zero reference shows " - ".
    box.SetTrendValues(code, &price, &average, &volume, 0, 1, 1);
    EXPECT_EQ(box.Rows(), (std::vector<unsigned>{4479, 4403, 4245, 4246, 4247, 4481, 4670}));
    EXPECT_EQ(box.Value(4247), " - ");
    const uint32_t small = 5;
    box.SetTrendPoint(code, &price, &average, &small, 10200, 0);
    EXPECT_EQ(box.Value(4247), "-0.49%");
    EXPECT_EQ(box.Colour(4245), ChartColour(CLR_DOWN));
    COLORREF c = 0;
    EXPECT_EQ(CDrawBox::PickChangeColour(5, 0, c), 1);
    EXPECT_EQ(c, ChartColour(CLR_FLAT)); // above a zero reference: flat
}

TEST_F(InfoBoxTest, DragStaysInsideTheLimit)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = BoxHostProc;
    wc.lpszClassName = "InfoBoxHost";
    RegisterClass(&wc);
    owner.host = CreateWindowEx(0, "InfoBoxHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    CDrawBox box(&owner);
    box.CalcSize(10, 10, 0, 0);
    box.SetBoxType(2, 0);
    const RECT start = box.Rect();
    ASSERT_GT(start.bottom - start.top, 100);
    EXPECT_EQ(start.right - start.left, 80);
    const RECT limit{0, 0, 300, 300};
    PostMessage(owner.host, WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
    PostMessage(owner.host, WM_MOUSEMOVE, 0, MAKELPARAM(350, 30)); // outside the limit: ignored
    PostMessage(owner.host, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(box.DragMove(0, POINT{20, 20}, limit), 1);
    EXPECT_EQ(box.Rect().left, 30);
    EXPECT_EQ(box.Rect().top, 20);
    ASSERT_EQ(owner.repaints.size(), 1u);
    EXPECT_EQ(owner.repaints[0].left, 9);
    EXPECT_EQ(box.DragMove(0, POINT{390, 290}, limit), 0); // not in the box
}

TEST_F(InfoBoxTest, BoxPicture)
{
    CDrawBox box(&owner);
    common::KlineBar previous = Bar(4, 10000, 10100, 9900, 10000);
    common::KlineBar bar = Bar(5, 10050, 10300, 9950, 10200, 123400);
    bar.turnoverRate = 1.25;
    box.SetBarValues(&bar, code, &previous, 0);
    box.CalcSize(10, 10, 0, 0);
    HBITMAP picture = paintCase(100, 480, [&](HDC dc) { EXPECT_EQ(box.Draw(dc), 0); });
    EXPECT_TRUE(matchesGolden(picture, "info_box"));
    DeleteObject(picture);
    CDrawBox empty(nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(empty.Draw(dc), -1);
    DeleteDC(dc);
}

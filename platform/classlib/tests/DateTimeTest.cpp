// The date-time picker (formats, keys, range, drop-down calendar) and the month calendar
// (selection, day states, range).
#include <gtest/gtest.h>

#include "Scripted.h"
#include "platform/commctrl.h"

using namespace quorvin_test;

namespace {

// Sets up date-time pickers and month calendars through their messages, works them with keys and
// clicks, and checks their text, dates and notices. DateFixture's parent records the code of each
// WM_NOTIFY in codes and the time from each DTN_DATETIMECHANGE in changes, and it fills in day
// states when a calendar asks. Keys need the focus on the picker and must be pumped before its
// text is read. TearDown demands that window and GDI counts return to their starting values.
SYSTEMTIME date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    SYSTEMTIME t;
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    return t;
}

struct DateFixture : ::testing::Test {
    void SetUp() override
    {
        // Registers the classes before the count, so what that creates is part of the baseline.
        InitCommonControls();
        start = platform::liveObjectCounts();
        parent = std::make_unique<ScriptOwner>();
        // Uses the answering hook, since a day-state request needs a reply and not just a record.
        parent->answer = [this](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
            if (message != WM_NOTIFY)
                return 0;
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            codes.push_back(header->code);
            if (header->code == DTN_DATETIMECHANGE)
                changes.push_back(reinterpret_cast<NMDATETIMECHANGE*>(lParam)->st);
            // Bit d - 1 stands for day d, so 1 << 4 marks the 5th. The array has one entry per
            // month asked for, and the first is filled.
            if (header->code == MCN_GETDAYSTATE) {
                auto* request = reinterpret_cast<NMDAYSTATE*>(lParam);
                request->prgDayState[0] = (1u << 4) | (1u << 9); // the 5th and the 10th
                handled = true;
            }
            return 0;
        };
    }
    void TearDown() override
    {
        // The parent takes its child controls with it; the pump settles what is still queued
        // before the count.
        parent.reset();
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    // The zeroed buffer makes a failed read come back as an empty string.
    static std::string text(HWND window)
    {
        char buffer[64] = {};
        GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> parent;
    std::vector<UINT> codes;
    // Times as reported by notices, so changes the picker does not announce are absent.
    std::vector<SYSTEMTIME> changes;
};

TEST_F(DateFixture, PickerFormatsLongShortTimeAndCustom)
{
    struct Case {
        DWORD style;
        const char* format;
        const char* expected;
    };
    // The custom row reads 14:05 on 9 March 2024 through its codes: a two-digit year, month and
    // day without leading zeros, the weekday's name, the half of the day and a 12-hour clock, so
    // 14 becomes 2. Quoted slashes are copied as they stand.
    const Case cases[] = {
        {DTS_LONGDATEFORMAT, nullptr, "2024年3月9日"},
        {DTS_SHORTDATEFORMAT, nullptr, "2024-03-09"},
        {DTS_TIMEFORMAT, nullptr, "14:05:07"},
        {0, "yy'/'M'/'d dddd tt h:mm", "24/3/9 星期六 下午 2:05"},
    };
    for (const Case& c : cases) {
        HWND picker = CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | c.style, 10,
                                     10, 200, 22, parent->handle, nullptr, nullptr, nullptr);
        SYSTEMTIME t = date(2024, 3, 9, 14, 5, 7);
        ASSERT_TRUE(SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&t)));
        // A null format leaves the one that comes with the style. A custom one is set after the
        // time, so the picker must make its text anew.
        if (c.format)
            SendMessage(picker, DTM_SETFORMAT, 0, LPARAM(c.format));
        EXPECT_EQ(text(picker), c.expected);
        DestroyWindow(picker);
    }
}

TEST_F(DateFixture, PickerKeysStayInsideTheRange)
{
    HWND picker =
        CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT, 10,
                       10, 200, 22, parent->handle, nullptr, nullptr, nullptr);
    SYSTEMTIME range[2] = {date(2024, 1, 1), date(2024, 12, 31)};
    SendMessage(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, LPARAM(range));
    SYSTEMTIME t = date(2024, 1, 31);
    SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&t));
    // One day past the maximum; the call is refused and 31 January stays, which the key steps
    // below start from.
    SYSTEMTIME outside = date(2025, 1, 1);
    EXPECT_FALSE(SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&outside)));
    SetFocus(picker);
    platform::injectKeyPress(VK_RIGHT); // to the month
    platform::injectKeyPress(VK_UP);    // February: the 31st becomes the 29th
    platform::pumpMessages();
    EXPECT_EQ(text(picker), "2024-02-29");
    platform::injectKeyPress(VK_LEFT); // to the year
    platform::injectKeyPress(VK_UP);   // 2025 is past the range: the end of the range
    platform::pumpMessages();
    EXPECT_EQ(text(picker), "2024-12-31");
    // Two steps, from the year over the month to the day.
    platform::injectKeyPress(VK_RIGHT);
    platform::injectKeyPress(VK_RIGHT);
    platform::injectText("05"); // typed day
    platform::pumpMessages();
    EXPECT_EQ(text(picker), "2024-12-05");
    // The two Up presses and the typed day: the two digits count as one change, and the dates set
    // by message were not announced.
    EXPECT_EQ(changes.size(), 3u);
    SYSTEMTIME got;
    EXPECT_EQ(SendMessage(picker, DTM_GETSYSTEMTIME, 0, LPARAM(&got)), LRESULT(GDT_VALID));
    // The weekday counts from Sunday as 0.
    EXPECT_EQ(got.wDayOfWeek, 4) << "a Thursday";
}

TEST_F(DateFixture, CalendarDropsDownAndChoosesADay)
{
    HWND picker =
        CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT, 10,
                       10, 200, 22, parent->handle, nullptr, nullptr, nullptr);
    SYSTEMTIME t = date(2024, 3, 9);
    SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&t));
    SetFocus(picker);
    platform::injectKeyPress(VK_F4);
    platform::pumpMessages();
    // The calendar exists just while it is dropped down; after the choice the same message returns
    // 0.
    HWND calendar = HWND(SendMessage(picker, DTM_GETMONTHCAL, 0, 0));
    ASSERT_TRUE(calendar);
    // Click the 20th: find it by hit tests over the grid.
    POINT at{};
    // An x of 0 means that nothing has been found yet. The break leaves just the inner loop, and
    // this condition then ends the outer one.
    for (int y = 0; y < 250 && !at.x; y += 4)
        for (int x = 0; x < 200; x += 4) {
            MCHITTESTINFO hit;
            hit.pt = POINT{x, y};
            // The day number counts only when the hit is on a date of the calendar, not on another
            // part of it.
            if (SendMessage(calendar, MCM_HITTEST, 0, LPARAM(&hit)) == LRESULT(MCHT_CALENDARDATE) &&
                hit.st.wDay == 20) {
                at = hit.pt;
                break;
            }
        }
    ASSERT_TRUE(at.x);
    ClientToScreen(calendar, &at);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(text(picker), "2024-03-20");
    EXPECT_EQ(SendMessage(picker, DTM_GETMONTHCAL, 0, 0), 0);
    // The calendar's own notices go to the picker, which turns the choice into its own.
    std::vector<UINT> expected{DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE};
    // How often custom drawing is announced depends on how often the controls paint, so those
    // notices are taken out before the order of the others is compared.
    codes.erase(std::remove(codes.begin(), codes.end(), UINT(NM_CUSTOMDRAW)), codes.end());
    EXPECT_EQ(codes, expected);
}

TEST_F(DateFixture, MonthCalendarSelectionRangeAndDayStates)
{
    HWND calendar = CreateWindowEx(0, MONTHCAL_CLASS, "",
                                   WS_CHILD | WS_VISIBLE | MCS_DAYSTATE | MCS_MULTISELECT, 10, 10,
                                   200, 220, parent->handle, nullptr, nullptr, nullptr);
    SYSTEMTIME range[2] = {date(2024, 5, 3), date(2024, 5, 12)};
    ASSERT_TRUE(SendMessage(calendar, MCM_SETSELRANGE, 0, LPARAM(range)));
    // Selecting days in May 2024 brings a new month into view, which makes the calendar ask its
    // parent for that month's day states.
    EXPECT_NE(std::find(codes.begin(), codes.end(), MCN_GETDAYSTATE), codes.end())
        << "a new month asks its day states";
    SYSTEMTIME back[2];
    SendMessage(calendar, MCM_GETSELRANGE, 0, LPARAM(back));
    EXPECT_EQ(back[0].wDay, 3);
    EXPECT_EQ(back[1].wDay, 12);
    EXPECT_EQ(back[0].wDayOfWeek, 5) << "a Friday";
    EXPECT_FALSE(SendMessage(calendar, MCM_SETCURSEL, 0, LPARAM(&range[0])))
        << "no single selection with MCS_MULTISELECT";
    SYSTEMTIME limits[2] = {date(2024, 5, 1), date(2024, 5, 31)};
    SendMessage(calendar, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, LPARAM(limits));
    // The result says which limits are set. The buffer that held the selection now receives the
    // limits.
    EXPECT_EQ(SendMessage(calendar, MCM_GETRANGE, 0, LPARAM(back)), LRESULT(GDTR_MIN | GDTR_MAX));
    // Renders the calendar with its selection and marked days. The bitmap is the caller's to
    // delete, or the GDI count in TearDown would be off.
    HBITMAP picture = platform::renderWindow(calendar, false);
    EXPECT_TRUE(picture);
    DeleteObject(picture);
}

// A quick second press on a month arrow (delivered as a double click: the class takes them)
// steps the month again, as a second press does.
TEST_F(DateFixture, MonthCalendarArrowsStepOnEveryPress)
{
    HWND calendar = CreateWindowEx(0, MONTHCAL_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 220,
                                   parent->handle, nullptr, nullptr, nullptr);
    SYSTEMTIME day = date(2024, 5, 15);
    ASSERT_TRUE(SendMessage(calendar, MCM_SETCURSEL, 0, LPARAM(&day)));
    // Scans the client area for a point on the wanted part. A month of 0 accepts the first such
    // point; otherwise it must be the 15th of that month, a day that cannot be one of the
    // neighbouring months' days at the edges of the grid, so finding it proves which month is
    // shown.
    const auto find = [&](UINT part, int shownMonth, POINT& at) {
        for (int y = 0; y < 220; y += 2)
            for (int x = 0; x < 200; x += 2) {
                MCHITTESTINFO hit{};
                hit.pt = POINT{x, y};
                const UINT found = UINT(SendMessage(calendar, MCM_HITTEST, 0, LPARAM(&hit)));
                if (found == part && (shownMonth == 0 || (hit.st.wMonth == shownMonth && hit.st.wDay == 15))) {
                    at = hit.pt;
                    return true;
                }
            }
        return false;
    };
    POINT next{}, shown{};
    ASSERT_TRUE(find(MCHT_TITLEBTNNEXT, 0, next));
    const LPARAM at = MAKELPARAM(next.x, next.y);
    // Sent directly as press, release, double click, release, so the outcome does not depend on
    // double-click timing. From May the first press gives June and the double click July.
    SendMessage(calendar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(calendar, WM_LBUTTONUP, 0, at);
    SendMessage(calendar, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessage(calendar, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(find(MCHT_CALENDARDATE, 7, shown)) << "two months on: July";
    DestroyWindow(calendar);
}

} // namespace

// "SysMonthCal32": a month of days with the week starting on Sunday, arrows to the next and
// previous month, a selection (a day or, with MCS_MULTISELECT, a range), a range of allowed
// dates and bold day states (MCS_DAYSTATE asks them through MCN_GETDAYSTATE).
// "SysDateTimePick32": a date or time in the long, short, time or a custom format ("yyyy", "MM",
// "d", "HH", "mm", "ss", "tt", quoted text...), edited field by field with the keys, kept
// inside its range, with a drop-down month calendar; DTN_DATETIMECHANGE on every change.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

using namespace std::chrono;

// The month must be 1 to 12. Leap years come from the calendar library: February 2024 gives 29,
// February 2023 gives 28.
int daysInMonth(int year, int month)
{
    return int(unsigned(year_month_day_last(std::chrono::year(year),
                                            month_day_last(std::chrono::month(unsigned(month))))
                            .day()));
}

// Counts from Sunday = 0, the same numbering as wDayOfWeek and the calendar's columns: 1 March
// 2024, a Friday, gives 5.
int dayOfWeek(int year, int month, int day)
{
    return int(weekday(sys_days(std::chrono::year(year) / std::chrono::month(unsigned(month)) /
                                std::chrono::day(unsigned(day))))
                   .c_encoding());
}

// The month is tested before the day because daysInMonth needs a valid month. Milliseconds and
// wDayOfWeek are not looked at, so callers recompute the weekday with fixDayOfWeek.
bool validDate(const SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= daysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 &&
           t.wSecond < 60;
}

// Packs the fields into one number that sorts like the time itself. Each factor is larger than the
// highest value of the field it makes room for (13 over month 12, 32 over day 31), so no field
// spills into the next. Milliseconds are left out, so two times within the same second compare
// equal.
int64_t key(const SYSTEMTIME& t)
{
    return ((((int64_t(t.wYear) * 13 + t.wMonth) * 32 + t.wDay) * 24 + t.wHour) * 60 + t.wMinute) *
               60 +
           t.wSecond;
}

// Good for comparing and not for counting days: 31 January 2024 gives 842047 and 1 February gives
// 842049, although they are one day apart.
int64_t dateKey(const SYSTEMTIME& t)
{
    return (int64_t(t.wYear) * 13 + t.wMonth) * 32 + t.wDay;
}

// An invalid date keeps the weekday it came with, as there is no day to compute it from.
void fixDayOfWeek(SYSTEMTIME& t)
{
    if (validDate(t))
        t.wDayOfWeek = WORD(dayOfWeek(t.wYear, t.wMonth, t.wDay));
}

SYSTEMTIME today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    now.wHour = now.wMinute = now.wSecond = now.wMilliseconds = 0;
    return now;
}

// Goes through a day count, so month and year ends carry over by themselves: 28 February 2024 plus
// 2 gives 1 March. The time of day is kept and the weekday is recomputed.
SYSTEMTIME addDays(SYSTEMTIME t, int days)
{
    sys_days point = sys_days(std::chrono::year(t.wYear) / std::chrono::month(t.wMonth) /
                              std::chrono::day(t.wDay)) +
                     std::chrono::days(days);
    year_month_day date(point);
    t.wYear = WORD(int(date.year()));
    t.wMonth = WORD(unsigned(date.month()));
    t.wDay = WORD(unsigned(date.day()));
    fixDayOfWeek(t);
    return t;
}

// Holds two independent things: the selection and the month on view. The arrows move the view
// alone, while choosing a day moves both. Mouse and keys end in choose, which updates the state,
// redraws and then tells the parent; the MCM_ setters change the state without a selection
// notification.
class MonthCalendar : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            // The control starts with today selected and its month on view, with the time at
            // midnight like the other stored dates.
            m_selStart = m_selEnd = m_today = today();
            m_shownYear = m_today.wYear;
            m_shownMonth = m_today.wMonth;
            return TRUE;
        // Asks the dialog manager for the arrow keys, which it would otherwise use to move the
        // focus between controls.
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case MCM_GETCURSEL:
            // The single-date messages fail on a multi-select calendar and the range messages fail
            // on a single-select one, so a caller cannot mistake one end of a range for the whole
            // selection.
            if (!lParam || (style() & MCS_MULTISELECT))
                return FALSE;
            *reinterpret_cast<SYSTEMTIME*>(lParam) = m_selStart;
            return TRUE;
        case MCM_SETCURSEL: {
            auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (!t || !validDate(*t) || (style() & MCS_MULTISELECT) || !inRange(*t))
                return FALSE;
            // No MCN_SELCHANGE is sent from here. DateTimePicker::dropDown relies on that when it
            // presets the date of its popup, which would otherwise report a choice nobody made.
            m_selStart = m_selEnd = dateOnly(*t);
            show(m_selStart);
            return TRUE;
        }
        case MCM_GETSELRANGE: {
            auto* t = reinterpret_cast<SYSTEMTIME*>(lParam);
            if (!t || !(style() & MCS_MULTISELECT))
                return FALSE;
            t[0] = m_selStart;
            t[1] = m_selEnd;
            return TRUE;
        }
        case MCM_SETSELRANGE: {
            auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (!t || !(style() & MCS_MULTISELECT) || !validDate(t[0]) || !validDate(t[1]))
                return FALSE;
            m_selStart = dateOnly(t[0]);
            m_selEnd = dateOnly(t[1]);
            // The two dates may come in either order; painting needs the earlier one in
            // m_selStart.
            if (dateKey(m_selEnd) < dateKey(m_selStart))
                std::swap(m_selStart, m_selEnd);
            show(m_selStart);
            return TRUE;
        }
        case MCM_SETMAXSELCOUNT:
            if (int(wParam) < 1)
                return FALSE;
            m_maxSelection = int(wParam);
            return TRUE;
        case MCM_GETMAXSELCOUNT:
            return m_maxSelection;
        case MCM_SETRANGE: {
            auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (!t)
                return FALSE;
            // The flags replace the earlier ones as a whole, so an end whose flag is missing stops
            // limiting even though its old date stays stored. The current selection is not moved.
            m_rangeFlags = DWORD(wParam);
            if (wParam & GDTR_MIN)
                m_min = dateOnly(t[0]);
            if (wParam & GDTR_MAX)
                m_max = dateOnly(t[1]);
            redraw();
            return TRUE;
        }
        case MCM_GETRANGE: {
            auto* t = reinterpret_cast<SYSTEMTIME*>(lParam);
            if (t) {
                t[0] = m_min;
                t[1] = m_max;
            }
            return m_rangeFlags;
        }
        case MCM_SETTODAY:
            // A null pointer returns the marked day to the system clock's date, read once at this
            // moment.
            m_today = lParam ? dateOnly(*reinterpret_cast<const SYSTEMTIME*>(lParam)) : today();
            redraw();
            return 0;
        case MCM_GETTODAY:
            if (lParam)
                *reinterpret_cast<SYSTEMTIME*>(lParam) = m_today;
            return TRUE;
        case MCM_SETDAYSTATE: {
            auto* states = reinterpret_cast<const MONTHDAYSTATE*>(lParam);
            if (!states || wParam < 1)
                return FALSE;
            // An array of three or more months is taken to begin with the month before the one on
            // view, so entry 1 is used; a shorter array begins with the month on view at entry 0.
            m_dayState = states[wParam >= 3 ? 1 : 0];
            redraw();
            return TRUE;
        }
        case MCM_GETMINREQRECT:
            // Seven columns with a 4 pixel margin on either side, and eight rows: title, weekday
            // names and six weeks. With cells of 24 that is 176 by 200.
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, 7 * kCell + 8, 8 * kCell + 8};
            return TRUE;
        case MCM_HITTEST: {
            auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
            if (!info)
                return 0;
            // hitTest writes the date only for a hit on a day; for other places info->st keeps
            // what the caller had in it.
            info->uHit = hitTest(info->pt, info->st);
            return info->uHit;
        }
        // A quick second press (a double click) on an arrow steps once more, as a press does.
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONDOWN: {
            // Filled in only when a day was hit, so the test for MCHT_CALENDARDATE has to come
            // before inRange reads it.
            SYSTEMTIME hit;
            UINT where = hitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, hit);
            if (where == MCHT_TITLEBTNPREV)
                shiftMonth(-1);
            else if (where == MCHT_TITLEBTNNEXT)
                shiftMonth(1);
            else if (where == MCHT_CALENDARDATE && inRange(hit))
                choose(hit, (wParam & MK_SHIFT) != 0, true);
            return 0;
        }
        case WM_KEYDOWN: {
            // Left and right move one day, up and down one week. The step starts at the end of the
            // selection, and a target outside the allowed range is ignored.
            int step = wParam == VK_LEFT    ? -1
                       : wParam == VK_RIGHT ? 1
                       : wParam == VK_UP    ? -7
                       : wParam == VK_DOWN  ? 7
                                            : 0;
            if (step) {
                SYSTEMTIME next = addDays(m_selEnd, step);
                if (inRange(next))
                    choose(next, GetKeyState(VK_SHIFT) & 0x8000, false);
            } else if (wParam == VK_PRIOR || wParam == VK_NEXT) {
                shiftMonth(wParam == VK_PRIOR ? -1 : 1);
            } else if (wParam == VK_RETURN) {
                tellSelection(MCN_SELECT);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background as done, because paint fills the whole client area and a
            // separate erase would flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

    int shownYear() const { return m_shownYear; }
    int shownMonth() const { return m_shownMonth; }

private:
    // Side of one cell in pixels, shared by painting, hit testing and the minimum size.
    // DateTimePicker::dropDown sizes its popup with a literal 24, so a change here has to be
    // repeated there.
    static constexpr int kCell = 24;
    // Clears the time and refreshes the weekday, so that the dates kept by the calendar differ by
    // day alone.
    static SYSTEMTIME dateOnly(SYSTEMTIME t)
    {
        t.wHour = t.wMinute = t.wSecond = t.wMilliseconds = 0;
        fixDayOfWeek(t);
        return t;
    }
    // Both ends belong to the range, and an end counts only while its flag is set.
    bool inRange(const SYSTEMTIME& t) const
    {
        if ((m_rangeFlags & GDTR_MIN) && dateKey(t) < dateKey(m_min))
            return false;
        if ((m_rangeFlags & GDTR_MAX) && dateKey(t) > dateKey(m_max))
            return false;
        return true;
    }
    void show(const SYSTEMTIME& t)
    {
        // The parent is asked for bold days only when the month really changes; a new selection
        // within the same month just repaints.
        if (t.wYear != m_shownYear || t.wMonth != m_shownMonth) {
            m_shownYear = t.wYear;
            m_shownMonth = t.wMonth;
            askDayState();
        }
        redraw();
    }
    void shiftMonth(int delta)
    {
        // The step is expected to be -1 or 1, so one correction is enough: December 2024 plus 1
        // gives month 13, which becomes January 2025.
        int month = m_shownMonth + delta, year = m_shownYear;
        if (month < 1)
            month = 12, --year;
        if (month > 12)
            month = 1, ++year;
        // Tested before anything is stored, so at either end of the supported years the month on
        // view stays as it was.
        if (year < 1601 || year > 9999)
            return;
        m_shownYear = year;
        m_shownMonth = month;
        askDayState();
        redraw();
    }
    void askDayState()
    {
        if (!(style() & MCS_DAYSTATE))
            return;
        // The parent fills this array through prgDayState during the notification. It starts at
        // zero, so a parent that does not answer leaves the month without bold days.
        MONTHDAYSTATE states[3] = {};
        NMDAYSTATE request;
        request.stStart.wYear = WORD(m_shownYear);
        request.stStart.wMonth = WORD(m_shownMonth);
        request.stStart.wDay = 1;
        request.cDayState = 1;
        request.prgDayState = states;
        notify(MCN_GETDAYSTATE, &request.nmhdr);
        m_dayState = states[0];
    }
    void tellSelection(UINT code)
    {
        NMSELCHANGE change;
        change.stSelStart = m_selStart;
        change.stSelEnd = m_selEnd;
        notify(code, &change.nmhdr);
    }
    // Extending needs both the shift key and MCS_MULTISELECT; in other cases the day replaces the
    // selection. The state is complete and the view updated before the parent hears of it, so a
    // handler that queries the control gets the new values.
    void choose(SYSTEMTIME day, bool extend, bool click)
    {
        day = dateOnly(day);
        if (extend && (style() & MCS_MULTISELECT)) {
            m_selEnd = day;
            // Choosing a day before the start turns the range round, and the limit then cuts its
            // later end. With 10 to 12 March selected and a limit of 7, extending to 1 March first
            // gives 1 to 10 March and then 1 to 7 March.
            if (dateKey(m_selEnd) < dateKey(m_selStart))
                std::swap(m_selStart, m_selEnd);
            // The range never grows past the selection limit.
            SYSTEMTIME limit = addDays(m_selStart, m_maxSelection - 1);
            if (dateKey(m_selEnd) > dateKey(limit))
                m_selEnd = limit;
        } else {
            m_selStart = m_selEnd = day;
        }
        show(day);
        tellSelection(MCN_SELCHANGE);
        // The parent may destroy the calendar while handling MCN_SELCHANGE; the second
        // notification is then dropped.
        if (click && alive())
            tellSelection(MCN_SELECT);
    }
    // Undoes the layout of paint: title row, weekday row, then six rows of seven cells. Any change
    // to the positions there must be made here too.
    UINT hitTest(POINT p, SYSTEMTIME& out) const
    {
        RECT client;
        GetClientRect(m_window, &client);
        if (p.y < kCell) {
            if (p.x < kCell)
                return MCHT_TITLEBTNPREV;
            if (p.x >= client.right - kCell)
                return MCHT_TITLEBTNNEXT;
            return MCHT_NOWHERE;
        }
        int row = (p.y - 2 * kCell) / kCell, column = (p.x - 4) / kCell;
        // The test on p.y itself is needed because division rounds towards zero: a point at y = 30
        // in the weekday row gives (30 - 48) / 24 = 0 and would pass as the first week.
        if (p.y < 2 * kCell || row < 0 || row > 5 || column < 0 || column > 6)
            return MCHT_NOWHERE;
        int first = dayOfWeek(m_shownYear, m_shownMonth, 1);
        // March 2024 starts on a Friday, so first is 5. A click at (130, 60) gives column 126 / 24
        // = 5 and row 12 / 24 = 0, hence day 0 + 5 - 5 + 1 = 1. Cells before the 1st or after the
        // last day come out of range and count as nowhere.
        int day = row * 7 + column - first + 1;
        if (day < 1 || day > daysInMonth(m_shownYear, m_shownMonth))
            return MCHT_NOWHERE;
        out = SYSTEMTIME{};
        out.wYear = WORD(m_shownYear);
        out.wMonth = WORD(m_shownMonth);
        out.wDay = WORD(day);
        fixDayOfWeek(out);
        return MCHT_CALENDARDATE;
    }
    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ oldFont = SelectObject(dc, font());
        SetBkMode(dc, TRANSPARENT);
        RECT title{0, 0, client.right, kCell};
        FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        std::string heading =
            std::to_string(m_shownYear) + "年" + std::to_string(m_shownMonth) + "月";
        DrawText(dc, heading.c_str(), -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RECT previous{0, 0, kCell, kCell}, next{client.right - kCell, 0, client.right, kCell};
        DrawText(dc, "<", 1, &previous, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DrawText(dc, ">", 1, &next, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        const char* weekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        for (int c = 0; c < 7; ++c) {
            RECT r{4 + c * kCell, kCell, 4 + (c + 1) * kCell, 2 * kCell};
            DrawText(dc, weekdays[c], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        int first = dayOfWeek(m_shownYear, m_shownMonth, 1);
        int days = daysInMonth(m_shownYear, m_shownMonth);
        for (int day = 1; day <= days; ++day) {
            // Cells are numbered row by row from the top left. In March 2024, which starts in
            // column 5, the 31st gets cell 5 + 30 = 35, the first column of the sixth row; this is
            // why six rows are needed.
            int cell = first + day - 1;
            RECT r{4 + (cell % 7) * kCell, 2 * kCell + (cell / 7) * kCell,
                   4 + (cell % 7 + 1) * kCell, 2 * kCell + (cell / 7 + 1) * kCell};
            SYSTEMTIME date{};
            date.wYear = WORD(m_shownYear);
            date.wMonth = WORD(m_shownMonth);
            date.wDay = WORD(day);
            bool selected =
                dateKey(date) >= dateKey(m_selStart) && dateKey(date) <= dateKey(m_selEnd);
            if (selected)
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            // Grey for a day outside the range takes precedence over the selection colour.
            SetTextColor(dc, GetSysColor(!inRange(date) ? COLOR_GRAYTEXT
                                         : selected     ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT));
            HFONT bold = nullptr;
            // Bit 0 stands for the 1st of the month and bit 30 for the 31st.
            if (m_dayState & (1u << (day - 1))) {
                LOGFONT logFont;
                GetObject(font(), sizeof logFont, &logFont);
                logFont.lfWeight = 700;
                bold = CreateFontIndirect(&logFont);
                SelectObject(dc, bold);
            }
            std::string number = std::to_string(day);
            DrawText(dc, number.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            if (bold) {
                // The normal font goes back first, since a font must not be deleted while it is
                // selected into a DC.
                SelectObject(dc, font());
                DeleteObject(bold);
            }
            // Drawn after the fill and the number so that the frame stays visible on a selected
            // day.
            if (!(style() & MCS_NOTODAYCIRCLE) && dateKey(date) == dateKey(m_today))
                FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
        }
        SelectObject(dc, oldFont);
    }

    // The selection ends are dates at midnight with m_selStart not after m_selEnd, and equal for a
    // single day. m_min and m_max mean something only together with their bit in m_rangeFlags.
    SYSTEMTIME m_selStart{}, m_selEnd{}, m_today{}, m_min{}, m_max{};
    DWORD m_rangeFlags = 0;
    int m_shownYear = 2000, m_shownMonth = 1;
    // At least 1, as MCM_SETMAXSELCOUNT refuses less.
    int m_maxSelection = 7;
    // Bold days of the month on view, one bit per day.
    MONTHDAYSTATE m_dayState = 0;
};

// One piece of a date-time format: a field (the token) or literal text.
struct Piece {
    std::string token; // "yyyy", "M", "dd", "HH", ... or empty for a literal
    std::string literal;
};

// Splits the format into runs of one field letter and the literal text between them. "yyyy'-'M"
// becomes the field yyyy, the literal "-" and the field M. Positions in the result serve as field
// numbers in the picker, which is why m_field has to be set again after each parse.
std::vector<Piece> parseFormat(const std::string& format)
{
    std::vector<Piece> pieces;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '\'') {
            // A quote without a partner takes the rest of the format as literal text, and two
            // quotes in a row stand for one quote character. Searching byte by byte is fine here
            // because GBK trail bytes start at 0x40, above the quote.
            size_t end = format.find('\'', i + 1);
            std::string text =
                format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            pieces.push_back({"", text.empty() && end == i + 1 ? "'" : text});
            i = end == std::string::npos ? format.size() : end + 1;
        } else if (std::string("yMdhHmst").find(c) != std::string::npos) {
            size_t end = i;
            while (end < format.size() && format[end] == c)
                ++end;
            pieces.push_back({format.substr(i, end - i), ""});
            i = end;
        } else {
            // Steps by whole characters: the second byte of a GBK character may have the value of
            // a letter such as d or y and must not start a field. Neighbouring literal characters
            // are gathered into one piece.
            size_t length = characterLength(format, i);
            if (!pieces.empty() && pieces.back().token.empty())
                pieces.back().literal += format.substr(i, length);
            else
                pieces.push_back({"", format.substr(i, length)});
            i += length;
        }
    }
    return pieces;
}

std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// The length of the run picks the form. For 5 March 2024, a Tuesday, "yy" gives 24, "MM" 03, "MMM"
// 3月, "d" 5, "ddd" 周二 and "dddd" 星期二. The weekday is read from wDayOfWeek and not computed, so
// code that changes the date must call fixDayOfWeek.
std::string formatPiece(const Piece& piece, const SYSTEMTIME& t)
{
    if (piece.token.empty())
        return piece.literal;
    const std::string& k = piece.token;
    static const char* weekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                     "星期四", "星期五", "星期六"};
    static const char* shortWeekdays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    switch (k[0]) {
    case 'y':
        return k.size() <= 2 ? twoDigits(t.wYear % 100) : std::to_string(t.wYear);
    case 'M':
        if (k.size() >= 3)
            return std::to_string(t.wMonth) + "月";
        return k.size() == 2 ? twoDigits(t.wMonth) : std::to_string(t.wMonth);
    case 'd':
        if (k.size() == 3)
            return shortWeekdays[t.wDayOfWeek % 7];
        if (k.size() >= 4)
            return weekdays[t.wDayOfWeek % 7];
        return k.size() == 2 ? twoDigits(t.wDay) : std::to_string(t.wDay);
    case 'h': {
        // On the twelve-hour clock both midnight and noon show as 12, and 13 shows as 1.
        int hour = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        return k.size() >= 2 ? twoDigits(hour) : std::to_string(hour);
    }
    case 'H':
        return k.size() >= 2 ? twoDigits(t.wHour) : std::to_string(t.wHour);
    case 'm':
        return k.size() >= 2 ? twoDigits(t.wMinute) : std::to_string(t.wMinute);
    case 's':
        return k.size() >= 2 ? twoDigits(t.wSecond) : std::to_string(t.wSecond);
    case 't':
        return t.wHour < 12 ? "上午" : "下午";
    default:
        return {};
    }
}

// Keeps one date-time value and shows it through the parsed pieces of the format. Arrow keys,
// digits and the drop-down calendar build a changed copy and pass it to change_, the single place
// that corrects the value, stores it and notifies the parent. The DTM_ setters store directly and
// send no DTN_DATETIMECHANGE.
class DateTimePicker : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE: {
            DefWindowProc(m_window, message, wParam, lParam);
            GetLocalTime(&m_time);
            m_time.wMilliseconds = 0;
            // The style comes from the creation record, and the default format is chosen before
            // the first paint or text query needs it.
            DWORD s = DWORD(reinterpret_cast<CREATESTRUCT*>(lParam)->style);
            setDefaultFormat(s);
            return TRUE;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case DTM_GETSYSTEMTIME:
            if (!lParam)
                return GDT_ERROR;
            // In the "no date" state the caller's record is left untouched and the result alone
            // tells it.
            if (m_none)
                return GDT_NONE;
            *reinterpret_cast<SYSTEMTIME*>(lParam) = m_time;
            return GDT_VALID;
        case DTM_SETSYSTEMTIME: {
            if (wParam == GDT_NONE) {
                if (!(style() & DTS_SHOWNONE))
                    return FALSE;
                m_none = true;
                redraw();
                return TRUE;
            }
            auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (!t || !validDate(*t))
                return FALSE;
            SYSTEMTIME wanted = *t;
            fixDayOfWeek(wanted);
            // A value from the program is refused when it lies outside the range, whereas one from
            // the user is moved to the nearest end in change_.
            if (!inRange(wanted))
                return FALSE;
            m_time = wanted;
            m_none = false;
            redraw();
            return TRUE;
        }
        case DTM_SETRANGE: {
            auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
            m_rangeFlags = DWORD(wParam);
            if (t && (wParam & GDTR_MIN))
                m_min = t[0];
            if (t && (wParam & GDTR_MAX))
                m_max = t[1];
            // The stored value may lie outside the new limits, so it is pulled inside at once,
            // without a notification.
            clampToRange();
            redraw();
            return TRUE;
        }
        case DTM_GETRANGE: {
            auto* t = reinterpret_cast<SYSTEMTIME*>(lParam);
            if (t) {
                t[0] = m_min;
                t[1] = m_max;
            }
            return m_rangeFlags;
        }
        case DTM_SETFORMAT:
            if (lParam)
                m_pieces = parseFormat(reinterpret_cast<const char*>(lParam));
            else
                setDefaultFormat(style());
            // m_field indexes m_pieces, and the old number may point at a literal or past the end
            // of the new list.
            m_field = firstField();
            redraw();
            return TRUE;
        case DTM_GETMONTHCAL:
            return LRESULT(m_calendar);
        case WM_GETTEXT:
            // The text is built from the current value and format each time, so it cannot fall
            // behind what the control holds.
            return copyText(text(), reinterpret_cast<char*>(lParam), int(wParam));
        case WM_GETTEXTLENGTH:
            return LRESULT(text().size());
        case WM_LBUTTONDOWN: {
            if (GetFocus() != m_window)
                SetFocus(m_window);
            RECT client;
            GetClientRect(m_window, &client);
            // DTS_TIMEFORMAT consists of two bits, one of them DTS_UPDOWN, so it has to be
            // compared with the full mask; a simple bit test would take a date picker with up-down
            // arrows for a time picker. The button strip is the 17 pixels on the right, the same
            // width as in paint.
            if (!(style() & DTS_UPDOWN) && GET_X_LPARAM(lParam) >= client.right - 17 &&
                (style() & DTS_TIMEFORMAT) != DTS_TIMEFORMAT) {
                m_calendar ? closeUp() : dropDown();
                return 0;
            }
            int field = fieldAt(GET_X_LPARAM(lParam));
            if (field >= 0)
                m_field = field, m_typed.clear(), redraw();
            return 0;
        }
        case WM_KEYDOWN:
            onKey(int(wParam));
            return 0;
        case WM_CHAR:
            if (wParam >= '0' && wParam <= '9')
                onDigit(int(wParam - '0'));
            return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (m_calendar && header && header->hwndFrom == m_calendar &&
                header->code == MCN_SELECT) {
                auto* change = reinterpret_cast<NMSELCHANGE*>(lParam);
                // Starts from the present value so that the time of day survives; the calendar
                // supplies just year, month and day.
                SYSTEMTIME chosen = m_time;
                chosen.wYear = change->stSelStart.wYear;
                chosen.wMonth = change->stSelStart.wMonth;
                chosen.wDay = change->stSelStart.wDay;
                fixDayOfWeek(chosen);
                // The date has been copied by now, as closing destroys the calendar that sent the
                // record. The parent thus gets DTN_CLOSEUP before DTN_DATETIMECHANGE, and may
                // destroy the picker in between, hence the check.
                closeUp();
                if (alive())
                    change_(chosen);
            }
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Digits typed before a focus change must not join with digits typed after it.
            m_typed.clear();
            // Focus moving into the popup calendar is part of using it, so that case leaves it
            // open.
            if (message == WM_KILLFOCUS && m_calendar && HWND(wParam) != m_calendar)
                closeUp();
            if (alive())
                redraw();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        case WM_DESTROY:
            // The popup goes with the picker, here without a DTN_CLOSEUP.
            if (m_calendar)
                DestroyWindow(m_calendar), m_calendar = nullptr;
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    void setDefaultFormat(DWORD s)
    {
        if ((s & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
            m_pieces = parseFormat("H:mm:ss");
        else if (s & DTS_LONGDATEFORMAT)
            m_pieces = parseFormat("yyyy'年'M'月'd'日'");
        else
            m_pieces = parseFormat("yyyy-MM-dd");
        m_field = firstField();
    }
    // The morning/afternoon mark and weekday names are passed over as a starting point. The result
    // is -1 when the format has no other field, and stepField and onDigit then do nothing.
    int firstField() const
    {
        for (size_t i = 0; i < m_pieces.size(); ++i)
            if (!m_pieces[i].token.empty() && m_pieces[i].token[0] != 't' &&
                !(m_pieces[i].token[0] == 'd' && m_pieces[i].token.size() >= 3))
                return int(i);
        return -1;
    }
    // Accepts the morning/afternoon mark, unlike firstField, so it can be reached with the arrow
    // keys or a click. Weekday names follow from the date and cannot be edited. The index must be
    // valid for m_pieces.
    bool editable(int i) const
    {
        const std::string& k = m_pieces[size_t(i)].token;
        return !k.empty() && !(k[0] == 'd' && k.size() >= 3);
    }
    std::string text() const
    {
        std::string out;
        for (const Piece& piece : m_pieces)
            out += formatPiece(piece, m_time);
        return out;
    }
    // Compares with the time of day included, while the calendar's check of the same name compares
    // dates alone.
    bool inRange(const SYSTEMTIME& t) const
    {
        if ((m_rangeFlags & GDTR_MIN) && key(t) < key(m_min))
            return false;
        if ((m_rangeFlags & GDTR_MAX) && key(t) > key(m_max))
            return false;
        return true;
    }
    void clampToRange()
    {
        if ((m_rangeFlags & GDTR_MIN) && key(m_time) < key(m_min))
            m_time = m_min;
        if ((m_rangeFlags & GDTR_MAX) && key(m_time) > key(m_max))
            m_time = m_max;
        fixDayOfWeek(m_time);
    }
    // Takes the new value when it is a date inside the range, and tells the parent.
    void change_(SYSTEMTIME wanted)
    {
        // Changing the month can leave a day that does not exist there: 31 January 2024 stepped to
        // February becomes 29 February instead of being rejected as invalid.
        int days = daysInMonth(wanted.wYear, wanted.wMonth);
        wanted.wDay = WORD(std::min<int>(wanted.wDay, days));
        fixDayOfWeek(wanted);
        if (!validDate(wanted))
            return;
        if (!inRange(wanted)) {
            // The nearest end of the range.
            if ((m_rangeFlags & GDTR_MIN) && key(wanted) < key(m_min))
                wanted = m_min;
            else
                wanted = m_max;
            fixDayOfWeek(wanted);
        }
        // An unchanged value is not reported. After "no date", though, picking the old value again
        // is a change and goes through.
        if (key(wanted) == key(m_time) && !m_none)
            return;
        // The new value is in place before the parent is told, and nothing is touched after the
        // notification, because the handler may destroy the control.
        m_time = wanted;
        m_none = false;
        redraw();
        NMDATETIMECHANGE change;
        change.dwFlags = GDT_VALID;
        change.st = m_time;
        notify(DTN_DATETIMECHANGE, &change.nmhdr);
    }
    // A field wraps round within itself without carrying into its neighbour: 59 minutes plus 1
    // gives 0 in the same hour. The year stops at its limits instead of wrapping.
    void stepField(int delta)
    {
        if (m_field < 0)
            return;
        SYSTEMTIME t = m_time;
        switch (m_pieces[size_t(m_field)].token[0]) {
        case 'y':
            t.wYear = WORD(std::clamp(int(t.wYear) + delta, 1601, 9999));
            break;
        case 'M':
            // The added multiple of 12 keeps the left side of % from going negative: January minus
            // 1 is (0 - 1 + 1200) % 12 + 1 = 12. The other fields use multiples of their own
            // length in the same way.
            t.wMonth = WORD((t.wMonth - 1 + delta + 1200) % 12 + 1);
            break;
        case 'd':
            t.wDay = WORD((t.wDay - 1 + delta + daysInMonth(t.wYear, t.wMonth) * 100) %
                              daysInMonth(t.wYear, t.wMonth) +
                          1);
            break;
        case 'h':
        case 'H':
            t.wHour = WORD((t.wHour + delta + 2400) % 24);
            break;
        case 'm':
            t.wMinute = WORD((t.wMinute + delta + 6000) % 60);
            break;
        case 's':
            t.wSecond = WORD((t.wSecond + delta + 6000) % 60);
            break;
        case 't':
            // Up and down do the same here, as there are just two halves of the day to switch
            // between.
            t.wHour = WORD((t.wHour + 12) % 24);
            break;
        default:
            break;
        }
        change_(t);
    }
    // Applies each digit at once and keeps the digits typed so far: in the month field, 1 gives
    // January and a following 2 gives 12, December. The year waits for its fourth digit, as
    // shorter numbers would pass through unusable years.
    void onDigit(int digit)
    {
        if (m_field < 0)
            return;
        char token = m_pieces[size_t(m_field)].token[0];
        m_typed += char('0' + digit);
        // Holds four digits at most, since the buffer is cleared at the field's width, so the
        // conversion cannot overflow.
        int value = std::stoi(m_typed);
        SYSTEMTIME t = m_time;
        size_t width = token == 'y' ? 4 : 2;
        switch (token) {
        case 'y':
            if (m_typed.size() == 4)
                t.wYear = WORD(value);
            break;
        case 'M':
            if (value >= 1 && value <= 12)
                t.wMonth = WORD(value);
            break;
        // A number that does not fit is skipped while its digits stay in the buffer: in a 30 day
        // month, 3 selects the 3rd and a following 1 leaves it there.
        case 'd':
            if (value >= 1 && value <= daysInMonth(t.wYear, t.wMonth))
                t.wDay = WORD(value);
            break;
        case 'h':
        case 'H':
            if (value < 24)
                t.wHour = WORD(value);
            break;
        case 'm':
            if (value < 60)
                t.wMinute = WORD(value);
            break;
        case 's':
            if (value < 60)
                t.wSecond = WORD(value);
            break;
        default:
            break;
        }
        change_(t);
        // A full field passes the input on to the next one, even if the number was not accepted,
        // so a whole date can be typed without arrow keys.
        if (m_typed.size() >= width) {
            m_typed.clear();
            moveField(1);
        }
        redraw();
    }
    void moveField(int direction)
    {
        int count = int(m_pieces.size());
        // Literals and weekday names are stepped over. Past the first or last editable piece the
        // field stays where it is.
        for (int i = m_field + direction; i >= 0 && i < count; i += direction)
            if (editable(i)) {
                m_field = i;
                m_typed.clear();
                redraw();
                return;
            }
    }
    void onKey(int key)
    {
        switch (key) {
        case VK_LEFT:
            moveField(-1);
            break;
        case VK_RIGHT:
            moveField(1);
            break;
        case VK_UP:
            // Stepping starts a fresh entry, so digits typed earlier do not combine with later
            // ones.
            m_typed.clear();
            stepField(1);
            break;
        case VK_DOWN:
            m_typed.clear();
            stepField(-1);
            break;
        case VK_F4:
            m_calendar ? closeUp() : dropDown();
            break;
        case VK_ESCAPE:
            closeUp();
            break;
        default:
            break;
        }
    }
    // Measures the pieces exactly as paint places them, from x = 3 and with the same font; the two
    // must stay alike or clicks would select a neighbouring field. Answers -1 for literals,
    // weekday names and empty space.
    int fieldAt(int x)
    {
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        int left = 3, found = -1;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            std::string part = formatPiece(m_pieces[i], m_time);
            SIZE extent{};
            GetTextExtentPoint32(dc, part.c_str(), int(part.size()), &extent);
            if (x >= left && x < left + extent.cx && editable(int(i)))
                found = int(i);
            left += extent.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        return found;
    }
    void dropDown()
    {
        if (m_calendar)
            return;
        // Sent before the popup exists, so the parent can still adjust the picker's value or
        // range; it may also destroy the picker, which ends the operation.
        NMHDR header;
        notify(DTN_DROPDOWN, &header);
        if (!alive())
            return;
        RECT window;
        GetWindowRect(m_window, &window);
        m_calendar =
            CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MONTHCAL_CLASS, "",
                           WS_POPUP | WS_BORDER, window.left, window.bottom, 7 * 24 + 10,
                           8 * 24 + 10, m_window, nullptr, nullptr, nullptr);
        SendMessage(m_calendar, WM_SETFONT, WPARAM(font()), FALSE);
        // The calendar reports to us: the popup's parent is the top-level window otherwise.
        SetWindowLongPtr(m_calendar, GWLP_HWNDPARENT, LONG_PTR(m_window));
        // The range goes in before the date, because the calendar checks the date against the
        // range it has at that moment.
        SYSTEMTIME range[2] = {m_min, m_max};
        SendMessage(m_calendar, MCM_SETRANGE, m_rangeFlags, LPARAM(range));
        SendMessage(m_calendar, MCM_SETCURSEL, 0, LPARAM(&m_time));
        // Shown without activation, so the keyboard focus stays with the picker and no focus loss
        // closes the popup straight away.
        ShowWindow(m_calendar, SW_SHOWNA);
    }
    void closeUp()
    {
        if (!m_calendar)
            return;
        // The member is cleared before the window is destroyed, so a focus message arriving
        // meanwhile finds no calendar and does not close it a second time. The parent may destroy
        // the picker during DTN_CLOSEUP, so callers check alive() before going on.
        HWND calendar = m_calendar;
        m_calendar = nullptr;
        DestroyWindow(calendar);
        NMHDR header;
        notify(DTN_CLOSEUP, &header);
    }
    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        bool enabled = IsWindowEnabled(m_window);
        // A disabled picker asks for the static colour, as a disabled edit does.
        HBRUSH background = controlColour(dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
        FillRect(dc, &client, background);
        HGDIOBJ old = SelectObject(dc, font());
        SetBkMode(dc, TRANSPARENT);
        bool focused = GetFocus() == m_window;
        int x = 3;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            // Without a date the pieces are empty and take no width, which leaves the field area
            // blank.
            std::string part = m_none ? std::string() : formatPiece(m_pieces[i], m_time);
            SIZE extent{};
            GetTextExtentPoint32(dc, part.c_str(), int(part.size()), &extent);
            RECT r{x, client.top, x + extent.cx, client.bottom};
            if (focused && int(i) == m_field) {
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            }
            DrawText(dc, part.c_str(), int(part.size()), &r,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            x += extent.cx;
        }
        if ((style() & DTS_TIMEFORMAT) != DTS_TIMEFORMAT || (style() & DTS_UPDOWN)) {
            RECT button{client.right - 17, 0, client.right, client.bottom};
            FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
            int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
            // Draws the down arrow as four centred lines of 7, 5, 3 and 1 pixels.
            for (int row = 0; row < 4; ++row) {
                RECT line{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
                FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
            }
        }
        SelectObject(dc, old);
    }

    // The value keeps both date and time whatever the format shows, so fields that are not
    // displayed survive an edit.
    SYSTEMTIME m_time{}, m_min{}, m_max{};
    DWORD m_rangeFlags = 0;
    // Set while the control holds "no date"; m_time then still keeps the last value.
    bool m_none = false;
    std::vector<Piece> m_pieces;
    // Index into m_pieces of the field being edited, or -1 if there is none.
    int m_field = -1;
    std::string m_typed;
    // The popup calendar while it is open, otherwise null; F4 and the button use this to choose
    // between opening and closing.
    HWND m_calendar = nullptr;
};

} // namespace

// Both classes are registered without a background brush, since their paint methods fill the
// client area themselves.
void registerDateTimeClasses()
{
    registerControlClass(MONTHCAL_CLASS, controlProcedure<MonthCalendar>, CS_DBLCLKS, nullptr, -1);
    registerControlClass(DATETIMEPICK_CLASS, controlProcedure<DateTimePicker>, CS_DBLCLKS, nullptr,
                         -1);
}

} // namespace platform::controls

// Stands outside the namespace as the global system call, here on top of the C library. The clock
// is read in whole seconds, so milliseconds are 0. The C fields count years from 1900 and months
// from 0, hence the additions; the weekday already counts from Sunday = 0.
void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    time->wYear = WORD(local.tm_year + 1900);
    time->wMonth = WORD(local.tm_mon + 1);
    time->wDayOfWeek = WORD(local.tm_wday);
    time->wDay = WORD(local.tm_mday);
    time->wHour = WORD(local.tm_hour);
    time->wMinute = WORD(local.tm_min);
    time->wSecond = WORD(local.tm_sec);
    time->wMilliseconds = 0;
}

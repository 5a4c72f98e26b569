#include "DatePickerCtrl.h"

#include <algorithm>
#include <cstdio>

#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"

namespace candleview::analysis {

namespace {

int LocalToday()
{
    uint32_t date = 0, time = 0;
    TimeHelper::getLocalTime(date, time);
    return int(date);
}

// yyyymmdd of a day given as year, month and day, rolled over as a local calendar time would.
int Normalised(int date)
{
    std::tm t{};
    t.tm_year = date / 10000 - 1900;
    t.tm_mon = date % 10000 / 100 - 1;
    t.tm_mday = date % 100;
    t.tm_hour = 12;
    if (timegm(&t) == -1)
        return 0;
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

SYSTEMTIME DayOf(int date)
{
    SYSTEMTIME day{};
    day.wYear = WORD(date / 10000);
    day.wMonth = WORD(date % 10000 / 100);
    day.wDay = WORD(date % 100);
    return day;
}

} // namespace

CDatePickerCtrl::CDatePickerCtrl(int date, IDateChangeNotify* owner, std::string title,
                                 COLORREF background, CWnd* parent)
    : CDialog(kTemplateId, parent), m_owner(owner), m_title(std::move(title)),
      m_background(background)
{
    today = LocalToday;
    isTradingDay = [](int day) {
        const auto calendar = common::ITradeCalendar::instance();
        if (!calendar)
            return true;
        const auto days = calendar->getTradingDays(uint32_t(day), 1);
        return days.size() == 1 && days[0] == uint32_t(day);
    };
    inform = [](HWND owner, const std::string& text, const std::string& caption) {
        ::MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    };
    m_date = date >= 1 ? Normalised(date) : LocalToday();
}

const platform::DialogTemplate& CDatePickerCtrl::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_CHILD | DS_SETFONT;
        d.cx = 325;
        d.cy = 228;
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        d.items = {{kCalendarId, "SysMonthCal32", "", 167, 118, 136, 101,
                    MCS_NOTODAYCIRCLE | WS_TABSTOP, 0}};
        return d;
    }();
    return t;
}

bool CDatePickerCtrl::CreateChild(HWND host)
{
    if (!host)
        return false;
    return CreateIndirect(Template(), CWnd::FromHandle(host)) != FALSE;
}

BOOL CDatePickerCtrl::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_calendar.SubclassDlgItem(kCalendarId, this);
    m_calendar.picker = this;
    const SYSTEMTIME day = DayOf(GetDate());
    m_calendar.SetCurSel(&day);
    m_calendar.ShowWindow(SW_HIDE);
    // The calendar lives in the picker's parent so that it can reach beyond the small field;
    // the parent reflects its notices to it and it hands them here.
    if (HWND parent = calendarHost ? calendarHost : ::GetParent(m_hWnd))
        ::SetParent(m_calendar.GetSafeHwnd(), parent);
    return TRUE;
}

void CDatePickerCtrl::SetDate(int date)
{
    if (unsigned(date - 19700101) > 80291130u)
        return;
    // A month or day number that no calendar has is refused; a day past the month's end rolls
    // over into the next month.
    const int monthNumber = date % 10000 / 100, dayNumber = date % 100;
    if (monthNumber < 1 || monthNumber > 12 || dayNumber < 1 || dayNumber > 31)
        return;
    const int day = Normalised(date);
    if (day == 0)
        return;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_date = day;
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE); // only a repaint request: safe from any thread
}

int CDatePickerCtrl::GetDate()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_date;
}

void CDatePickerCtrl::PaintField(HDC dc, const RECT& rect)
{
    HPEN pen = CreatePen(PS_SOLID, 2, 0xC8C8C8);
    HBRUSH brush = CreateSolidBrush(m_background);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    const int date = GetDate();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date % 10000 / 100,
                  date % 100);
    const COLORREF oldColour = SetTextColor(dc, 0xC8C8C8);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The field is written in the template's small shell face at 8 points.
    HFONT own = CreateFont(-(8 * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0,
                           0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    HFONT font = own;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT box = rect;
    box.left += 4;
    DrawText(dc, text, -1, &box, DT_SINGLELINE | DT_VCENTER);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (own)
        DeleteObject(own);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

bool CDatePickerCtrl::CalendarShown() const
{
    return m_calendar.GetSafeHwnd() && ::IsWindowVisible(m_calendar.GetSafeHwnd());
}

void CDatePickerCtrl::Click()
{
    if (HWND calendar = m_calendar.GetSafeHwnd()) {
        if (::IsWindowVisible(calendar)) {
            ::ShowWindow(calendar, SW_HIDE);
        } else {
            const SYSTEMTIME day = DayOf(GetDate());
            m_calendar.SetCurSel(&day);
            ::ShowWindow(calendar, SW_SHOW);
            ::SetWindowPos(calendar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // The field holds the focus while its calendar is open, so that a click elsewhere,
            // which takes the focus, closes the calendar.
            ::SetFocus(m_hWnd);
        }
    }
    if (m_owner)
        m_owner->OnPickerClick(this);
}

void CDatePickerCtrl::ChooseDay(int date)
{
    HWND calendar = m_calendar.GetSafeHwnd();
    if (date > today()) {
        if (calendar)
            ::ShowWindow(calendar, SW_HIDE);
        return;
    }
    if (isTradingDay(date)) {
        int previous = 0;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            previous = m_date;
            m_date = date;
        }
        if (calendar)
            ::ShowWindow(calendar, SW_HIDE);
        // Told outside the mutex: an owner that refuses the date sets its own back.
        if (m_owner && previous != date)
            m_owner->OnDateChange(this, date);
    } else {
        // The box takes the focus while it is up; the calendar stays open for another day and
        // holds the focus again once the box is closed.
        ++m_keepOpen;
        inform(m_hWnd, "非交易日期", m_title);
        --m_keepOpen;
        if (calendar && ::IsWindowVisible(calendar))
            ::SetFocus(calendar);
    }
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

LRESULT CDatePickerCtrl::Calendar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEACTIVATE && picker) {
        // A press in the calendar (a day, a month arrow) is asked upward first: the page's view
        // takes the focus on every press. That focus change is the calendar's own click, not a
        // click elsewhere, so it keeps the calendar open, and the calendar then takes the focus
        // back so that the next click elsewhere still closes it.
        ++picker->m_keepOpen;
        const LRESULT answer = CMonthCalCtrl::WindowProc(message, wParam, lParam);
        --picker->m_keepOpen;
        if (m_hWnd && ::IsWindowVisible(m_hWnd))
            ::SetFocus(m_hWnd);
        return answer;
    }
    // The calendar itself may hold the focus; leaving it for anything but the field closes it.
    if (message == WM_KILLFOCUS && picker && picker->m_hWnd && picker->m_keepOpen == 0 &&
        HWND(wParam) != picker->m_hWnd)
        ::PostMessage(picker->m_hWnd, kHideCalendar, 0, 0);
    return CMonthCalCtrl::WindowProc(message, wParam, lParam);
}

BOOL CDatePickerCtrl::Calendar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result)
{
    // Only the selection is handed on, and only when the notice went to another window:
    // the picker's own handling would reflect anything else straight back here.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && picker && header && header->code == MCN_SELECT &&
        ::GetParent(m_hWnd) != picker->m_hWnd) {
        picker->Selected(*reinterpret_cast<const NMSELCHANGE*>(lParam));
        if (result)
            *result = 0;
        return TRUE;
    }
    return CMonthCalCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CDatePickerCtrl::Selected(const NMSELCHANGE& change)
{
    const SYSTEMTIME& day = change.stSelStart;
    ChooseDay(int(day.wYear) * 10000 + int(day.wMonth) * 100 + int(day.wDay));
}

BOOL CDatePickerCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kCalendarId) && header->code == MCN_SELECT) {
        Selected(*reinterpret_cast<const NMSELCHANGE*>(lParam));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CDatePickerCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        PaintField(dc, client);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        Click();
        break;
    case WM_KILLFOCUS:
        // The focus went elsewhere (to anything but the calendar itself): the calendar closes.
        if (m_keepOpen == 0 && HWND(wParam) != m_calendar.GetSafeHwnd())
            ::PostMessage(m_hWnd, kHideCalendar, 0, 0);
        break;
    case kHideCalendar:
        if (HWND calendar = m_calendar.GetSafeHwnd())
            ::ShowWindow(calendar, SW_HIDE);
        return 0;
    case kMoveCalendar:
        if (HWND calendar = m_calendar.GetSafeHwnd()) {
            RECT r;
            ::GetWindowRect(calendar, &r);
            // never smaller than the calendar says it needs for six weeks of a month
            RECT need{0, 0, 0, 0};
            ::SendMessage(calendar, MCM_GETMINREQRECT, 0, LPARAM(&need));
            const int width = std::max(r.right - r.left, need.right - need.left);
            const int height = std::max(r.bottom - r.top, need.bottom - need.top);
            ::SetWindowPos(calendar, nullptr, int(wParam) - width, int(lParam) + calendarDrop, width, height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace candleview::analysis

// CDatePickerCtrl: the date field of a market-analysis diagram's title row and of the capital-flow
// filter tool bar, a child dialog on template 8 that paints the date itself and carries a month
// calendar (4121). A day chosen in the calendar is taken only when it is a trading day (the
// market-analysis diagrams; the tool bar takes every day) and not in the future; the owner is
// then told. SetDate may come from the data centre's thread: it stores the date under the
// picker's mutex and only asks for a repaint.
#pragma once

#include <ctime>
#include <functional>
#include <mutex>
#include <string>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

namespace candleview::analysis {

class CDatePickerCtrl;

class IDateChangeNotify {
public:
    virtual ~IDateChangeNotify() = default;
    virtual void OnDateChange(CDatePickerCtrl* picker, int date) = 0;
    virtual void OnPickerClick(CDatePickerCtrl* picker) = 0;
};

class CDatePickerCtrl : public CDialog {
public:
    static constexpr UINT kTemplateId = 8;
    static constexpr int kCalendarId = 4121;
    static constexpr UINT kHideCalendar = 1025; // WM_USER + 1
    static constexpr UINT kMoveCalendar = 1026; // wParam x, lParam y: the calendar's top-right
                                                // (lowered by calendarDrop)

    // A date of 0 or less shows today.
    CDatePickerCtrl(int date, IDateChangeNotify* owner, std::string title, COLORREF background,
                    CWnd* parent = nullptr);
    static const platform::DialogTemplate& Template();
    // Made as a child of the host window; false without one.
    bool CreateChild(HWND host);

    // 19700101 to 99991231 with a month of 1 to 12 and a day of 1 to 31 (one past the month's end
    // rolls over); anything else changes nothing.
    void SetDate(int date);
    int GetDate();
    // The field as it paints: a 2-pixel frame and the date "%04d-%02d-%02d".
    void PaintField(HDC dc, const RECT& rect);

    // A day chosen in the calendar (the selection's handling).
    void ChooseDay(int date);
    bool CalendarShown() const;

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // What the picker asks: today (yyyymmdd, local), whether a day is a trading day, and the
    // message box of a refused day; tests script them.
    std::function<int()> today;
    std::function<bool(int)> isTradingDay;
    std::function<void(HWND, const std::string&, const std::string&)> inform;
    // Where the calendar lives (null: the picker's parent), set before the picker is made, and
    // how far below the point of 1026 its top goes.
    HWND calendarHost = nullptr;
    int calendarDrop = 0;

private:
    void Click();
    void Selected(const NMSELCHANGE& change);

    IDateChangeNotify* m_owner;
    std::string m_title;
    COLORREF m_background;
    std::mutex m_mutex;
    int m_date = 0;
    // Non-zero while a focus change is the picker's own (a press in its calendar, the box of a
    // refused day): the calendar is not closed by it. UI thread only.
    int m_keepOpen = 0;
    // The calendar lives in the picker's parent; the parent reflects its notices back to it,
    // and it hands them on to the picker.
    class Calendar : public CMonthCalCtrl {
    public:
        CDatePickerCtrl* picker = nullptr;
        BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };
    Calendar m_calendar;
};

} // namespace candleview::analysis

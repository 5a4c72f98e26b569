/*
 * Drives a replay clock from a tool bar and sends its time to the history diagram. Buttons,
 * pickers, the speed edit and the timer arrive through OnCommand, OnNotify and OnTimer, change the
 * one ReplayClock and then broadcast if its time moved. The clock's timerId tells whether it is
 * playing, and the window timer has to be started and killed in step with it, which PressPlay,
 * PressStop and SpeedEdited do. OnInitDialog sets the starting time and speed before the user can
 * press anything.
 */
#include "HisToolBar.h"

#include "common/TimeHelper.h"

#include <cstdio>
#include <cstdlib>

#include "HolderServices.h"
#include "PanehostLog.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, int flag);
__attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* name);
}

namespace holder {

// ---- the clock ----

bool ReplayClock::Play()
{
    // Clearing the old run first means that a speed of 0 leaves the clock stopped, even if it was
    // playing.
    Stop();
    if (speed == 0)
        return false;
    // A non-zero id marks the clock as playing. It is the same number that the bar passes to
    // SetTimer and checks in OnTimer.
    timerId = 1000;
    // Speed counts replay seconds per real second, and a tick lasts 100 ms. Speed 10 gives 1.0
    // second per tick, speed 20 gives 2.0 and speed 3 gives 0.3.
    accumulator = speed * 100 / 1000.0;
    return true;
}

void ReplayClock::Stop()
{
    timerId = 0;
    accumulator = 0;
}

void ReplayClock::SetSpeed(int value)
{
    speed = value;
    // A stopped clock only remembers the speed, and the next Play works out the step from it.
    if (timerId == 0)
        return;
    if (speed == 0) {
        Stop();
    } else {
        accumulator = speed * 100 / 1000.0;
    }
}

bool ReplayClock::Tick()
{
    const double step = speed * 100 / 1000.0;
    // Below one whole second the tick only saves up and reports no move. At speed 3 the
    // accumulator starts at 0.3 and grows to 0.6, 0.9 and 1.2 over three ticks, and the fourth
    // tick moves the clock.
    if (accumulator < 1) {
        accumulator += step;
        return false;
    }
    replay += std::time_t(accumulator);
    // Small steps use up the whole seconds just added and keep the fraction, so 1.2 becomes 0.2.
    // At speed 20 the accumulator stays at 2.0 and serves as the amount for every tick.
    if (step < 1 && accumulator >= 1)
        accumulator -= double(long(accumulator));
    return true;
}

std::string ReplayClock::DateText() const
{
    // The fields are packed into one decimal number: 5 March 2024 becomes 20240000 + 300 + 5,
    // which is "20240305".
    std::tm local{};
    localtime_r(&replay, &local);
    return std::to_string((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

std::string ReplayClock::TimeText() const
{
    // Packed the same way, so 09:05:07 gives "90507" and midnight gives plain "0". A reader has to
    // pad the text on the left before cutting it into fields.
    std::tm local{};
    localtime_r(&replay, &local);
    return std::to_string(local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec);
}

// ---- the bar ----

namespace {

// Built once, on the first call, and then shared. The play and stop buttons have the same
// rectangle, so ShowPlaying must keep one of them hidden.
const platform::DialogTemplate& barTemplate()
{
    static const platform::DialogTemplate t = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate made;
        made.id = 4012;
        made.style = WS_CHILD;
        made.cx = 458;
        made.cy = 26;
        made.faceName = "MS Shell Dlg";
        made.pointSize = 8;
        made.items = {
            Item{CDialogHisToolBar::IDC_DATE, DATETIMEPICK_CLASS, "", 4, 6, 90, 14, DTS_LONGDATEFORMAT | DTS_RIGHTALIGN | WS_TABSTOP, 0},
            Item{CDialogHisToolBar::IDC_TIME, DATETIMEPICK_CLASS, "", 98, 6, 60, 14, DTS_TIMEFORMAT | DTS_RIGHTALIGN | WS_TABSTOP, 0},
            Item{-1, "Static", "速度", 164, 8, 18, 10, 0, 0},
            Item{CDialogHisToolBar::IDC_SPEED, "Edit", "", 184, 6, 36, 14, ES_NUMBER | WS_BORDER | WS_TABSTOP, 0},
            Item{CDialogHisToolBar::IDC_SPIN, UPDOWN_CLASS, "", 220, 6, 10, 14, UDS_SETBUDDYINT | UDS_ARROWKEYS, 0},
            Item{-1, "Static", "次/秒", 234, 8, 24, 10, 0, 0},
            Item{CDialogHisToolBar::IDC_BACK60, "Button", "<<", 266, 5, 22, 16, BS_PUSHBUTTON, 0},
            Item{CDialogHisToolBar::IDC_BACK1, "Button", "<", 292, 5, 22, 16, BS_PUSHBUTTON, 0},
            Item{CDialogHisToolBar::IDC_FORWARD1, "Button", ">", 318, 5, 22, 16, BS_PUSHBUTTON, 0},
            Item{CDialogHisToolBar::IDC_FORWARD60, "Button", ">>", 344, 5, 22, 16, BS_PUSHBUTTON, 0},
            Item{CDialogHisToolBar::IDC_PLAY, "Button", "播放", 372, 5, 30, 16, BS_PUSHBUTTON, 0},
            Item{CDialogHisToolBar::IDC_STOP, "Button", "停止", 372, 5, 30, 16, BS_PUSHBUTTON, 0},
        };
        return made;
    }();
    return t;
}

// The pickers work with local calendar fields, while the clock counts seconds. The offsets are
// needed because tm counts years from 1900 and months from 0.
SYSTEMTIME systemTime(std::time_t value)
{
    std::tm local{};
    localtime_r(&value, &local);
    SYSTEMTIME out;
    out.wYear = WORD(local.tm_year + 1900);
    out.wMonth = WORD(local.tm_mon + 1);
    out.wDay = WORD(local.tm_mday);
    out.wDayOfWeek = WORD(local.tm_wday);
    out.wHour = WORD(local.tm_hour);
    out.wMinute = WORD(local.tm_min);
    out.wSecond = WORD(local.tm_sec);
    return out;
}

} // namespace

// The replay starts at the market's present: the server's clock (Beijing time) once the quote
// server has told it, read as this machine's local date and time of day as the pickers show
// them; before that the machine's clock.
std::time_t CDialogHisToolBar::MarketNow()
{
    uint32_t date = 0, time = 0;
    if (!TimeHelper::getServerTime(date, time))
        return std::time(nullptr);
    // Dropping the milliseconds turns 93005123 into 93005, which the divisions below split into 9,
    // 30 and 5.
    time /= 1000; // HHMMSSmmm
    std::tm local{};
    local.tm_year = int(date / 10000) - 1900;
    local.tm_mon = int(date / 100 % 100) - 1;
    local.tm_mday = int(date % 100);
    local.tm_hour = int(time / 10000);
    local.tm_min = int(time / 100 % 100);
    local.tm_sec = int(time % 100);
    // A negative flag lets mktime find out itself whether daylight saving applies on that date.
    local.tm_isdst = -1;
    const std::time_t made = std::mktime(&local);
    return made == std::time_t(-1) ? std::time(nullptr) : made;
}

// The machine's time is only a first value, so that the clock is usable without a window.
// OnInitDialog replaces it.
CDialogHisToolBar::CDialogHisToolBar() : CMxBizDialog(4012, nullptr, 1) { m_clock.replay = std::time(nullptr); }

BOOL CDialogHisToolBar::CreateBar(CWnd* parent)
{
    if (!CreateIndirect(barTemplate(), parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDialogHisToolBar::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    // A weak function has a null address when no library provides it, so it is tested before the
    // call. Without the skin library the bar keeps its plain controls.
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    // The step, play and stop buttons take their own skin records.
    static const std::pair<int, const char*> skins[] = {
        {IDC_BACK60, "leftbig.btn.toolbar"}, {IDC_BACK1, "left.btn.toolbar"},
        {IDC_FORWARD1, "right.btn.toolbar"}, {IDC_FORWARD60, "rightbig.btn.toolbar"},
        {IDC_PLAY, "play.btn.toolbar"},      {IDC_STOP, "stop.btn.toolbar"}};
    if (Veneer_SubclassWindow != nullptr)
        for (const auto& [id, name] : skins)
            if (HWND button = ::GetDlgItem(m_hWnd, id))
                Veneer_SubclassWindow(button, name);
    m_clock.replay = MarketNow();
    ShowTime();
    ::SetDlgItemText(m_hWnd, IDC_SPEED, "10");
    m_clock.accumulator = 1.0;
    // The range is the same 0 to 10000 that SpeedEdited enforces, and the single acceleration
    // entry keeps the arrows at steps of one.
    if (HWND spin = ::GetDlgItem(m_hWnd, IDC_SPIN)) {
        ::SendMessage(spin, UDM_SETBUDDY, WPARAM(::GetDlgItem(m_hWnd, IDC_SPEED)), 0);
        ::SendMessage(spin, UDM_SETRANGE32, 0, 10000);
        UDACCEL accel{1, 1};
        ::SendMessage(spin, UDM_SETACCEL, 1, LPARAM(&accel));
        // The up-down writes its position into the edit it is bound to: it starts at the
        // speed shown, so the edit keeps "10" and the arrows step from there.
        ::SendMessage(spin, UDM_SETPOS32, 0, 10);
    }
    ShowPlaying(false);
    return TRUE;
}

// Exactly one of the two overlapping buttons is shown, so the user sees a single button that
// changes its role.
void CDialogHisToolBar::ShowPlaying(bool playing)
{
    if (HWND play = ::GetDlgItem(m_hWnd, IDC_PLAY))
        ::ShowWindow(play, playing ? SW_HIDE : SW_SHOW);
    if (HWND stop = ::GetDlgItem(m_hWnd, IDC_STOP))
        ::ShowWindow(stop, playing ? SW_SHOW : SW_HIDE);
}

void CDialogHisToolBar::ShowTime()
{
    // Both pickers receive the full date and time, though each displays just its own half. A step
    // across midnight therefore updates the date as well.
    SYSTEMTIME now = systemTime(m_clock.replay);
    if (HWND date = ::GetDlgItem(m_hWnd, IDC_DATE))
        ::SendMessage(date, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&now));
    if (HWND time = ::GetDlgItem(m_hWnd, IDC_TIME))
        ::SendMessage(time, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&now));
}

void CDialogHisToolBar::Broadcast()
{
    IMainWnd* main = MainWnd();
    // With no main window there is nobody to send to, and the clock keeps its new time.
    if (!main)
        return;
    CLinkageParam record(10003);
    record.AddParam("diagram_layout_name", "DiagramReactOfHistory");
    record.AddParam("diagram_msg_id", "1014");
    record.AddParam("Date", m_clock.DateText());
    record.AddParam("Time", m_clock.TimeText());
    main->SendLinkage(10003, &record, 0, 0);
}

void CDialogHisToolBar::OnActivateHook(int active)
{
    // On activation the time is sent again even though it has not changed, so the diagram shows
    // the bar's current moment.
    if (active)
        Broadcast();
}

void CDialogHisToolBar::StepBy(int seconds)
{
    // Stepping does not touch the play state. A running replay carries on from the moved time, and
    // a negative count goes back.
    m_clock.replay += seconds;
    ShowTime();
    Broadcast();
}

void CDialogHisToolBar::PickDate(int year, int month, int day)
{
    std::tm local{};
    localtime_r(&m_clock.replay, &local);
    // Picking the day already set causes no broadcast. Otherwise just the date fields change and
    // the time of day is kept.
    if (local.tm_year + 1900 == year && local.tm_mon + 1 == month && local.tm_mday == day)
        return;
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1;
    const std::time_t picked = std::mktime(&local);
    // mktime reports failure as -1. This test also refuses moments before 1970, and the clock then
    // stays where it was.
    if (picked < 0)
        return;
    m_clock.replay = picked;
    Broadcast();
}

void CDialogHisToolBar::PickTime(int hour, int minute, int second)
{
    std::tm local{};
    localtime_r(&m_clock.replay, &local);
    // The counterpart of PickDate: the date is kept, and an unchanged time ends here without a
    // broadcast.
    if (local.tm_hour == hour && local.tm_min == minute && local.tm_sec == second)
        return;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t picked = std::mktime(&local);
    if (picked < 0)
        return;
    m_clock.replay = picked;
    Broadcast();
}

void CDialogHisToolBar::PressPlay()
{
    ShowPlaying(true);
    // An earlier timer is removed before Play resets the clock's state. The handle is tested
    // because the clock can also be driven without a window.
    if (m_clock.timerId && m_hWnd)
        ::KillTimer(m_hWnd, 1000);
    // Play refuses a speed of 0. No timer is started then, and the play button comes back.
    if (m_clock.Play()) {
        if (m_hWnd)
            ::SetTimer(m_hWnd, 1000, 100, nullptr);
    } else {
        ShowPlaying(false);
    }
}

void CDialogHisToolBar::PressStop()
{
    ShowPlaying(false);
    if (m_hWnd)
        ::KillTimer(m_hWnd, 1000);
    m_clock.Stop();
}

void CDialogHisToolBar::SpeedEdited(const std::string& text)
{
    // The digits-only edit stands in for the common controls' number edit (0 to 10000).
    int value = std::atoi(text.c_str());
    // An empty edit reads as 0 and 12000 becomes 10000.
    value = value < 0 ? 0 : value > 10000 ? 10000 : value;
    // This has to be read before SetSpeed, which clears timerId when the speed is 0. Emptying the
    // edit during a replay thus ends in PressStop, which also kills the window timer.
    const bool playing = m_clock.timerId != 0;
    m_clock.SetSpeed(value);
    if (playing && m_clock.timerId == 0) {
        PressStop();
    } else if (playing && m_hWnd) {
        ::KillTimer(m_hWnd, 1000);
        ::SetTimer(m_hWnd, 1000, 100, nullptr);
    }
}

void CDialogHisToolBar::OnTimer(UINT_PTR id)
{
    if (id != 1000) {
        CMxBizDialog::OnTimer(id);
        return;
    }
    IMainWnd* main = MainWnd();
    // The replay stops by itself once its panel is hidden or the main window is gone. It does not
    // resume when the panel returns; the user has to press play again.
    if (!main || !main->IsPanelVisible("react_of_history", "public_owner")) {
        PressStop();
        return;
    }
    // Ticks that merely save up a fraction redraw and send nothing, so a slow replay does not
    // repeat the same second.
    if (m_clock.Tick()) {
        ShowTime();
        Broadcast();
    }
}

BOOL CDialogHisToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_BACK60: StepBy(-60); return TRUE;
    case IDC_BACK1: StepBy(-1); return TRUE;
    case IDC_FORWARD1: StepBy(1); return TRUE;
    case IDC_FORWARD60: StepBy(60); return TRUE;
    case IDC_PLAY: PressPlay(); return TRUE;
    case IDC_STOP: PressStop(); return TRUE;
    case IDC_SPEED:
        // Typing and the up-down's writes both arrive as a text change. Other notifications of the
        // edit go on to the base class.
        if (code == EN_CHANGE) {
            char text[32] = {};
            ::GetDlgItemText(m_hWnd, IDC_SPEED, text, sizeof text);
            SpeedEdited(text);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CMxBizDialog::OnCommand(wParam, lParam);
}

BOOL CDialogHisToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The code is checked before the wider cast, because only a date-time change carries the
    // larger record that starts with this header.
    if (header && header->code == DTN_DATETIMECHANGE) {
        auto* change = reinterpret_cast<NMDATETIMECHANGE*>(lParam);
        if (header->idFrom == UINT_PTR(IDC_DATE))
            PickDate(change->st.wYear, change->st.wMonth, change->st.wDay);
        else if (header->idFrom == UINT_PTR(IDC_TIME))
            PickTime(change->st.wHour, change->st.wMinute, change->st.wSecond);
        return TRUE;
    }
    return CMxBizDialog::OnNotify(wParam, lParam, result);
}

} // namespace holder

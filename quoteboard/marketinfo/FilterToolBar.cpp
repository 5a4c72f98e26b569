// The capital-flow filter tool bar: period radios, the custom range with its two date fields
// and "计算", the progress bar and the tip picture.
#include "FilterToolBar.h"

#include "QuoteboardModule.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "util/AppFolder.h"

// Lets the user choose a ranking period and announces the choice to the registered listeners.
// Creation goes from CreateChild to OnInitDialog, which skins the controls, derives the day limits
// from the server clock and makes the two date fields. After that window messages drive the bar: a
// fixed-period radio leads to TellListeners at once, while the custom radio lays out the range and
// waits for Compute. Listeners get no arguments, so the period and the days have to be stored
// before they are called. The end of a load arrives as a posted message and fills the progress
// bar.
extern "C" __attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* name);

namespace {

// The calendar day days before a day yyyymmdd.
int64_t DayBefore(int64_t date, int days)
{
    // A day such as 20240315 fits in 32 bits, so narrowing the argument loses nothing.
    return int64_t(TimeHelper::getDayBefore(uint32_t(date), days));
}

void Skin(HWND window, const char* name)
{
    // The symbol is weak: its address is null when nothing linked defines it, and calling it then
    // would crash. The controls keep their plain look in that case.
    if (Veneer_SubclassWindow != nullptr && window != nullptr)
        Veneer_SubclassWindow(window, name);
}

// Hands out a calendar through the reference and, when it had to be fetched here, its ownership
// through the return value. A null return therefore means that the store's calendar is used, not
// that there is none. The caller has to hold the returned pointer for as long as it uses the raw
// one.
std::shared_ptr<common::ITradeCalendar> Calendar(common::ITradeCalendar*& calendar)
{
    calendar = quoteboard::Stores().calendar;
    if (calendar != nullptr)
        return nullptr;
    std::shared_ptr<common::ITradeCalendar> own = common::ITradeCalendar::instance();
    calendar = own.get();
    return own;
}

} // namespace

// No window exists yet after construction; CreateChild makes it. A replacement for serverTime has
// to be set before that call, because OnInitDialog asks for the time just once.
CMxFilterToolBar::CMxFilterToolBar(CWnd* host)
    : CDialog(kTemplateId, host), m_host(host != nullptr ? host->GetSafeHwnd() : nullptr)
{
    serverTime = [](uint32_t& date, uint32_t& time) { return TimeHelper::getServerTime(date, time); };
    inform = [](HWND owner, const std::string& text, const std::string& caption) {
        ::MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    };
    // A picture that does not load is no error: ShowCustomRange asks IsValid and gives it zero
    // size.
    m_tipImage.LoadFile(GetSpecialFolder(FOLDER_SKIN) + "ToolBar/tip.png");
}

CMxFilterToolBar::~CMxFilterToolBar()
{
    // The windows go while the object is still a complete tool bar, since messages sent during
    // their destruction still reach its virtual WindowProc.
    for (auto* picker : {m_startPicker.get(), m_endPicker.get()})
        if (picker != nullptr && picker->m_hWnd != nullptr)
            picker->DestroyWindow();
    if (m_hWnd != nullptr)
        DestroyWindow();
    // Deleted after the window, because the picture control was handed this bitmap to show.
    if (m_tipBitmap != nullptr)
        ::DeleteObject(m_tipBitmap);
}

const platform::DialogTemplate& CMxFilterToolBar::Template()
{
    // Built at the first call and shared by all bars. Places are in dialog units, not pixels. The
    // custom radio and the compute button keep the places given here and ShowCustomRange measures
    // from them; kTo and kTipPicture are moved each time the range is shown.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_CHILD | DS_SETFONT;
        d.cx = 504;
        d.cy = 38;
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        d.items = {
            {kToday, WC_BUTTON, "当日", 17, 8, 32, 10, BS_AUTORADIOBUTTON | WS_GROUP, WS_EX_TRANSPARENT},
            {kThreeDays, WC_BUTTON, "3日", 59, 8, 28, 10, BS_AUTORADIOBUTTON, WS_EX_TRANSPARENT},
            {kFiveDays, WC_BUTTON, "5日", 96, 8, 28, 10, BS_AUTORADIOBUTTON, WS_EX_TRANSPARENT},
            {kTenDays, WC_BUTTON, "10日", 138, 8, 32, 10, BS_AUTORADIOBUTTON, WS_EX_TRANSPARENT},
            {kCustom, WC_BUTTON, "自定义时间", 180, 8, 56, 10, BS_AUTORADIOBUTTON, WS_EX_TRANSPARENT},
            {kCompute, WC_BUTTON, "计算", 373, 4, 33, 15, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kTo, WC_STATIC, "", 321, 10, 17, 8, 0, 0},
            {kTipPicture, WC_STATIC, "", 237, 10, 12, 17, SS_BITMAP, WS_EX_TRANSPARENT},
        };
        return d;
    }();
    return t;
}

bool CMxFilterToolBar::CreateChild(HWND host)
{
    if (host == nullptr)
        return false;
    // Has to precede CreateIndirect: OnInitDialog runs as part of the creation and hands m_host to
    // the date fields.
    m_host = host;
    return CreateIndirect(Template(), CWnd::FromHandle(host)) != FALSE;
}

void CMxFilterToolBar::AddListener(std::shared_ptr<IEventCallBacker> listener)
{
    std::lock_guard<std::mutex> guard(m_listenerLock);
    m_listeners.push_back(std::move(listener));
}

BOOL CMxFilterToolBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    // the bar paints its own black ground; its skin record gives the children that ground
    Skin(m_hWnd, "BlockMain");
    Skin(::GetDlgItem(m_hWnd, kTo), "whitestatic");
    Skin(::GetDlgItem(m_hWnd, kTipPicture), "static");
    for (int radio : {kToday, kThreeDays, kFiveDays, kTenDays, kCustom})
        Skin(::GetDlgItem(m_hWnd, radio), "radio.custom"); // light text on the black bar
    ::SetWindowText(::GetDlgItem(m_hWnd, kTo), "至");

    // Created without a size, as ShowCustomRange places it beside the button. With the range 0 to
    // 100 and step 1, each timer tick adds one percent.
    m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, RECT{0, 0, 0, 0}, this, kProgress);
    m_progress.ShowWindow(SW_HIDE);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_progress.SetStep(1);
    m_progress.SetBkColor(0);
    m_progress.SetBarColor(0xFFFFFF);
    m_tip.Create(this, 2, 14, 14);

    // the last day is the day before while the server day's flows are not complete yet
    uint32_t date = 0, time = 0;
    serverTime(date, time);
    common::ITradeCalendar* calendar = nullptr;
    // Not used by name again, but it keeps a calendar fetched by Calendar alive while the raw
    // pointer is in use.
    const auto held = Calendar(calendar);
    const bool dayOpen = calendar != nullptr && calendar->isTradingDay(date) &&
                         (calendar->isBeforeOpen(time) || calendar->isInTradingTime(time));
    // These are natural days. During the session of 20240315 the last day is 20240314; once
    // neither time test holds it is 20240315. The first day is 30 days before the server date in
    // both cases, here 20240214. Without a calendar the server date itself is the last day.
    m_nLastDay = dayOpen ? DayBefore(date, 1) : int64_t(date);
    // Stays fixed from here on as the upper limit of both fields, while m_nLastDay follows the
    // user's choice.
    m_nLatestDay = m_nLastDay;
    m_nFirstDay = DayBefore(date, 30);

    m_startPicker = std::make_unique<CDatePickerCtrl>(int(m_nFirstDay), this, "", 0, this);
    m_endPicker = std::make_unique<CDatePickerCtrl>(int(m_nLastDay), this, "", 0, this);
    for (CDatePickerCtrl* picker : {m_startPicker.get(), m_endPicker.get()}) {
        picker->isTradingDay = [](int) { return true; }; // natural days count here
        picker->calendarHost = m_host;                      // the calendar opens below the bar
        picker->calendarDrop = 30;
        picker->CreateChild(m_hWnd);
    }
    ::CheckRadioButton(m_hWnd, kToday, kCustom, kToday);
    ShowCustomRange(false);
    return TRUE;
}

// The tip tells that a custom range counts natural days; it answers only over the picture
// while the picture is on the bar.
void CMxFilterToolBar::FollowCursor(POINT at)
{
    if (m_tip.m_hWnd == nullptr)
        return;
    // The rectangle is in client coordinates, like the point from WM_MOUSEMOVE. It is empty until
    // the range is first shown, and an empty rectangle contains no point.
    if (m_bCustomShown && ::PtInRect(&m_tipRect, at))
        m_tip.Show("", "取自然日进行计算");
    else
        m_tip.Hide();
}

RECT CMxFilterToolBar::ClientRectOf(HWND window) const
{
    // GetWindowRect answers in screen coordinates. Both corners are mapped to the bar, so the
    // result can be compared with the stored rectangles and used to place child windows.
    RECT r{};
    ::GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(m_hWnd, &corners[0]);
    ::ScreenToClient(m_hWnd, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Lays out and shows the custom range, or hides it. It may be called again while the range is
// shown, as WM_SHOWWINDOW does, and then recomputes the places. The period, the days and the
// progress position are left alone, and no listener is told.
void CMxFilterToolBar::ShowCustomRange(bool show)
{
    m_bCustomShown = show;
    HWND compute = ::GetDlgItem(m_hWnd, kCompute);
    HWND to = ::GetDlgItem(m_hWnd, kTo);
    HWND picture = ::GetDlgItem(m_hWnd, kTipPicture);
    if (!show) {
        // An open calendar belongs to the host window, not to the bar, so hiding the field alone
        // would leave it standing; the posted message closes it.
        for (CDatePickerCtrl* picker : {m_startPicker.get(), m_endPicker.get()})
            if (picker != nullptr && picker->m_hWnd != nullptr) {
                ::ShowWindow(picker->m_hWnd, SW_HIDE);
                ::PostMessage(picker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
            }
        m_progress.ShowWindow(SW_HIDE);
        for (HWND control : {compute, to, picture})
            ::ShowWindow(control, SW_HIDE);
        return;
    }
    for (CDatePickerCtrl* picker : {m_startPicker.get(), m_endPicker.get()})
        if (picker != nullptr && picker->m_hWnd != nullptr && !::IsWindowVisible(picker->m_hWnd)) {
            ::ShowWindow(picker->m_hWnd, SW_SHOW);
            ::UpdateWindow(picker->m_hWnd);
        }
    ::ShowWindow(compute, SW_SHOW);
    // The progress bar is centred on the button's height and 10 pixels lower than it: a button
    // from y 6 to 30 gives a bar from 11 to 25.
    const RECT button = ClientRectOf(compute);
    ::MoveWindow(m_progress.GetSafeHwnd(), button.right + 10, button.top + 5, 160,
                 button.bottom - button.top - 10, TRUE);
    m_progress.ShowWindow(SW_SHOW);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Everything is placed from the right edge R of the custom radio: picture at R, start field
    // R+20 to R+100, "至" R+102 to R+118, end field R+120 to R+200. With a client height of 40 the
    // fields run from y 5 to 35, and a picture 14 pixels high starts at (40 - 14) / 2 + 2 = 15.
    const int right = ClientRectOf(::GetDlgItem(m_hWnd, kCustom)).right;
    const int pictureWidth = m_tipImage.IsValid() ? m_tipImage.Width() : 0;
    const int pictureHeight = m_tipImage.IsValid() ? m_tipImage.Height() : 0;
    const int pictureTop = client.top + (client.bottom - client.top - pictureHeight) / 2 + 2;
    m_tipRect = RECT{right, pictureTop, right + pictureWidth, pictureTop + pictureHeight};
    // OnPickerClick recognises the clicked field by these two rectangles, so they have to agree
    // with where the fields are moved.
    m_startRect = RECT{right + 20, client.top + 5, right + 100, client.bottom - 5};
    m_endRect = RECT{right + 120, client.top + 5, right + 200, client.bottom - 5};
    for (auto [picker, rect] : {std::pair{m_startPicker.get(), m_startRect}, std::pair{m_endPicker.get(), m_endRect}}) {
        if (picker == nullptr || picker->m_hWnd == nullptr)
            continue;
        ::MoveWindow(picker->m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        ::PostMessage(picker->m_hWnd, CDatePickerCtrl::kMoveCalendar, WPARAM(rect.right), LPARAM(rect.bottom));
    }
    ::MoveWindow(to, m_startRect.right + 2, m_startRect.top + 8, m_endRect.left - 2 - (m_startRect.right + 2),
                 m_startRect.bottom - (m_startRect.top + 8), TRUE);
    ::ShowWindow(to, SW_SHOW);
    // Made at the first showing and kept until the destructor, so later calls do not create
    // another bitmap.
    if (m_tipBitmap == nullptr && m_tipImage.IsValid()) {
        // premultiplied on the bar's black, the copy the picture makes is the blended image
        m_tipBitmap = m_tipImage.CreateBitmap();
        ::SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(m_tipBitmap));
    }
    ::MoveWindow(picture, m_tipRect.left, m_tipRect.top, pictureWidth, pictureHeight, TRUE);
    ::ShowWindow(picture, SW_SHOW);
}

void CMxFilterToolBar::OnDateChange(CDatePickerCtrl* picker, int date)
{
    if (picker == m_startPicker.get()) {
        // The limit counts back from the chosen last day: with 20240314 the earliest start
        // accepted is 20230708. Numbers of the form yyyymmdd sort like the days they name, so
        // plain comparison is enough. A refused date puts the stored one back into the field. A
        // start later than the chosen last day is accepted here and left to Compute.
        const int64_t earliest = DayBefore(m_nLastDay, 250);
        if (date > m_nLatestDay || date < earliest)
            picker->SetDate(int(m_nFirstDay));
        else
            m_nFirstDay = date;
    } else if (picker == m_endPicker.get()) {
        // The end has just an upper limit, and moving it does not check the start again.
        if (date <= m_nLatestDay)
            m_nLastDay = date;
        else
            picker->SetDate(int(m_nLastDay));
    }
    // nothing applies before "计算"
}

void CMxFilterToolBar::OnPickerClick(CDatePickerCtrl* picker)
{
    if (picker == nullptr || picker->m_hWnd == nullptr)
        return;
    // The clicked field's corner lies in its own rectangle, so that calendar stays and the other
    // field's calendar is closed. Clicking the start field thus hides the end calendar.
    const RECT clicked = ClientRectOf(picker->m_hWnd);
    const POINT corner{clicked.left, clicked.top};
    if (!::PtInRect(&m_startRect, corner) && m_startPicker && m_startPicker->m_hWnd)
        ::PostMessage(m_startPicker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
    if (!::PtInRect(&m_endRect, corner) && m_endPicker && m_endPicker->m_hWnd)
        ::PostMessage(m_endPicker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
}

void CMxFilterToolBar::TellListeners()
{
    // The copied shared pointers keep the listeners alive during the round. One registered
    // meanwhile is first told at the next round.
    std::vector<std::shared_ptr<IEventCallBacker>> listeners;
    {
        std::lock_guard<std::mutex> guard(m_listenerLock);
        listeners = m_listeners;
    }
    for (const auto& listener : listeners)
        listener->OnEvent();
}

void CMxFilterToolBar::ApplyPeriod(int period)
{
    // Stored before TellListeners, because listeners read the period back from the bar.
    m_nPeriod = period;
    ShowCustomRange(false);
    m_progress.SetPos(0);
    TellListeners();
}

void CMxFilterToolBar::Compute()
{
    m_progress.SetPos(0);
    // A range is refused only when it is custom and runs backwards: 20240310 to 20240305 is
    // refused, while equal days pass as a range of one day.
    if (m_nPeriod != 5 || !(m_nFirstDay > m_nLastDay)) {
        TellListeners();
        if (m_nPeriod == 5)
            ::SetTimer(m_hWnd, kProgressTimer, 40, nullptr);
        return;
    }
    // On refusal no listener is told and the chosen days stay for correction. Without a plugin
    // manager or main window service the message has no owner.
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* main = manager != nullptr ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
    inform(main != nullptr ? main->GetHwnd() : nullptr, "开始时间不能大于结束时间", "错误提示");
}

void CMxFilterToolBar::LoadFinished()
{
    // The timer may have stopped itself at half already; killing it again does no harm.
    if (m_hWnd == nullptr)
        return;
    ::KillTimer(m_hWnd, kProgressTimer);
    m_progress.SetPos(100);
}

BOOL CMxFilterToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The control ids do not follow the order of the periods: kTenDays is 7187 and kFiveDays 7188,
    // yet they are periods 4 and 3. A period cannot be computed from its id.
    switch (LOWORD(wParam)) {
    case kToday: ApplyPeriod(1); return TRUE;
    case kThreeDays: ApplyPeriod(2); return TRUE;
    case kFiveDays: ApplyPeriod(3); return TRUE;
    case kTenDays: ApplyPeriod(4); return TRUE;
    case kCustom:
        // Period() answers 5 from this moment, although listeners hear of the range only through
        // Compute.
        m_nPeriod = 5;
        ShowCustomRange(true);
        return TRUE;
    case kCompute: Compute(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CMxFilterToolBar::Paint()
{
    PAINTSTRUCT paint;
    // BeginPaint also validates the window; without it WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HBRUSH black = ::CreateSolidBrush(0);
    ::FillRect(dc, &client, black);
    ::DeleteObject(black);
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CMxFilterToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would just flicker.
        return 1;
    case WM_CTLCOLORBTN:
        // "计算" is a push button on its own face, drawn in the system's colours: the bar's light
        // grey text on that face looked disabled.
        if (HWND(lParam) == ::GetDlgItem(m_hWnd, kCompute))
            return CDialog::WindowProc(message, wParam, lParam);
        // The radios are buttons too and take the same colours as the static controls.
        [[fallthrough]];
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        // the controls stand on the bar's black without a skin too
        static HBRUSH black = ::CreateSolidBrush(0);
        ::SetTextColor(HDC(wParam), 0xC8C8C8);
        ::SetBkColor(HDC(wParam), 0);
        ::SetBkMode(HDC(wParam), TRANSPARENT);
        // The brush is static because Windows uses it after the return and does not delete it; a
        // new one per message would leak.
        return LRESULT(black);
    }
    case WM_TIMER:
        if (wParam == kProgressTimer) {
            // Fifty ticks of 40 milliseconds bring the bar to half in about two seconds.
            m_progress.StepIt();
            if (m_progress.GetPos() >= 50)
                ::KillTimer(m_hWnd, kProgressTimer); // waits at half until the load reports
            return 0;
        }
        break;
    case kLoadFinished:
        LoadFinished();
        return 0;
    case WM_MOUSEMOVE:
        // The casts to short keep the sign: a coordinate word of 0xFFFF means -1, not 65535.
        FollowCursor(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        break;
    case WM_KILLFOCUS:
        m_tip.Hide();
        break;
    case WM_SHOWWINDOW:
        // A nonzero lParam means that a parent's change caused the message. A direct ShowWindow on
        // the bar passes 0 and takes the other branch, which closes calendars and tip even when
        // the bar is being shown.
        if (wParam != 0 && lParam != 0) {
            ShowCustomRange(m_bCustomShown);
        } else {
            for (CDatePickerCtrl* picker : {m_startPicker.get(), m_endPicker.get()})
                if (picker != nullptr && picker->m_hWnd != nullptr)
                    ::PostMessage(picker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
            if (m_tip.m_hWnd != nullptr)
                m_tip.Hide();
        }
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

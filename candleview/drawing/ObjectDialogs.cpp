/*
 * Runs the two modal dialogs of a drawn object, building their templates in memory, and converts
 * between bar times and the calendar times of the date pickers. The property dialog works on
 * m_values: the caller fills it before Run, OnInitDialog copies it into the controls, and OnOK
 * copies the controls back once the name is accepted. The width dialog keeps the chosen list text
 * in m_width, which Run turns into a number after OK. In both, the results count only when the
 * dialog ends with IDOK.
 */
#include "ObjectDialogs.h"

#include "GraphController.h"
#include "lang/ILexipack.h"
#include "platform/afxcmn.h"
#include "platform/winctrl.h"

// The skin engine may be absent from the process: then the dialog keeps the platform's look.
extern "C" {
// A weak symbol that nothing defines has a null address, so it must be tested before each call.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
}

namespace drawing {

// Splits the decimal digits: 20240315093000000 gives day 20240315 and clock 93000, that is
// 2024-03-15 09:30:00. Zero or a negative time gives an all-zero SYSTEMTIME, which is no calendar
// date.
SYSTEMTIME SystemTimeOfBarTime(int64_t time)
{
    SYSTEMTIME t{};
    if (time <= 0)
        return t;
    const int64_t day = time / 1000000000LL, clock = time % 1000000000LL / 1000;
    t.wYear = WORD(day / 10000);
    t.wMonth = WORD(day / 100 % 100);
    t.wDay = WORD(day % 100);
    t.wHour = WORD(clock / 10000);
    t.wMinute = WORD(clock / 100 % 100);
    t.wSecond = WORD(clock % 100);
    return t;
}

// Takes the date from one value and the time of day from the other, as the dialog has a picker for
// each; the remaining fields are ignored. March 15, 2024 with 09:30:00 gives 20240315093000000.
int64_t BarTimeOf(const SYSTEMTIME& date, const SYSTEMTIME& clock)
{
    const int64_t day = int64_t(date.wYear) * 10000 + date.wMonth * 100 + date.wDay;
    const int64_t time = int64_t(clock.wHour) * 10000 + clock.wMinute * 100 + clock.wSecond;
    return day * 1000000000LL + time * 1000;
}

// ---- properties ----

CDrawToolPropertyDlg::CDrawToolPropertyDlg(CGraphController* controller, CGraphBase* object, ILexipack* language,
                                           CWnd* parent)
    : CDialog(kTemplateId, parent), m_controller(controller), m_object(object)
{
    // The texts are fetched now because the language object is not kept. Without one the warning
    // appears with empty text and caption.
    if (language) {
        m_warning = language->GetText(4544);
        m_caption = language->GetText(4545);
    }
    warn = [](HWND owner, const std::string& text, const std::string& caption) {
        ::MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    };
}

const platform::DialogTemplate& CDrawToolPropertyDlg::Template()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER | DS_MODALFRAME;
        d.caption = "属性";
        d.cx = 230;
        d.cy = 158;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        const DWORD date = DTS_LONGDATEFORMAT | WS_TABSTOP, clock = DTS_TIMEFORMAT | WS_TABSTOP;
        const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        // Controls with id -1 are labels and frames that the code never looks up; the others need
        // the ids OnInitDialog and OnOK use.
        d.items = {
            {-1, "Static", "类型：", 10, 10, 30, 10, SS_LEFT, 0},
            {kTypeId, "Static", "", 42, 10, 70, 10, SS_LEFT, 0},
            {-1, "Static", "编号：", 120, 10, 30, 10, SS_LEFT, 0},
            {kNumberId, "Static", "", 152, 10, 60, 10, SS_LEFT, 0},
            {-1, "Static", "名称：", 10, 27, 30, 10, SS_LEFT, 0},
            {kNameId, "Edit", "", 42, 25, 178, 13, edit, 0},
            {-1, "Button", "端点1", 7, 44, 216, 40, BS_GROUPBOX, 0},
            {kDate1Id, DATETIMEPICK_CLASS, "", 14, 58, 92, 14, date, 0},
            {kTime1Id, DATETIMEPICK_CLASS, "", 110, 58, 50, 14, clock, 0},
            {kPrice1Id, "Edit", "", 166, 58, 50, 14, edit, 0},
            {-1, "Button", "端点2", 7, 90, 216, 40, BS_GROUPBOX, 0},
            {kDate2Id, DATETIMEPICK_CLASS, "", 14, 104, 92, 14, date, 0},
            {kTime2Id, DATETIMEPICK_CLASS, "", 110, 104, 50, 14, clock, 0},
            {kPrice2Id, "Edit", "", 166, 104, 50, 14, edit, 0},
            {IDOK, "Button", "确定", 118, 138, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 173, 138, 50, 14, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

BOOL CDrawToolPropertyDlg::CreateModeless()
{
    return CreateIndirect(Template(), m_pParentWnd);
}

// -1 means the dialog could not be set up, which differs from both IDOK and IDCANCEL.
INT_PTR CDrawToolPropertyDlg::Run()
{
    if (!InitModalIndirect(Template(), m_pParentWnd))
        return -1;
    return DoModal();
}

BOOL CDrawToolPropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto picker = [this](int id) { return static_cast<CDateTimeCtrl*>(CWnd::FromHandle(::GetDlgItem(m_hWnd, id))); };
    const SYSTEMTIME first = SystemTimeOfBarTime(m_values.time1);
    // Both pickers get the full time; their styles make one show the date and the other the clock.
    picker(kDate1Id)->SetTime(&first);
    picker(kTime1Id)->SetTime(&first);
    if (m_values.twoAnchors) {
        const SYSTEMTIME second = SystemTimeOfBarTime(m_values.time2);
        picker(kDate2Id)->SetTime(&second);
        picker(kTime2Id)->SetTime(&second);
    } else {
        // An object with one anchor leaves the second group's fields disabled, and OnOK does not
        // read them, so time2 and price2 keep their values.
        for (int id : {kDate2Id, kTime2Id, kPrice2Id})
            ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    }
    SetDlgItemText(kTypeId, m_values.typeName.c_str());
    SetDlgItemText(kNumberId, std::to_string(m_values.number).c_str());
    SetDlgItemText(kNameId, m_values.name.c_str());
    SetDlgItemText(kPrice1Id, m_values.price1.c_str());
    if (m_values.twoAnchors)
        SetDlgItemText(kPrice2Id, m_values.price2.c_str());
    return TRUE;
}

void CDrawToolPropertyDlg::OnOK()
{
    std::string name;
    GetDlgItemText(kNameId, name);
    // An empty name is not checked, so several objects may have none. The object itself is passed
    // along with the name to the controller's check.
    if (!name.empty() && m_controller && m_controller->IsNameTaken(m_object, name)) {
        if (warn)
            warn(m_hWnd, m_warning, m_caption);
        // The dialog stays open for another name. Nothing has been written to m_values yet, so a
        // later cancel leaves it as the caller filled it.
        return;
    }
    m_values.name = name;
    GetDlgItemText(kPrice1Id, m_values.price1);
    // Puts one anchor's time together from its two pickers. Milliseconds come back as zero, even
    // if the original bar time had some.
    auto timeOf = [this](int dateId, int clockId) {
        SYSTEMTIME date{}, clock{};
        ::SendMessage(::GetDlgItem(m_hWnd, dateId), DTM_GETSYSTEMTIME, 0, LPARAM(&date));
        ::SendMessage(::GetDlgItem(m_hWnd, clockId), DTM_GETSYSTEMTIME, 0, LPARAM(&clock));
        return BarTimeOf(date, clock);
    };
    m_values.time1 = timeOf(kDate1Id, kTime1Id);
    if (m_values.twoAnchors) {
        GetDlgItemText(kPrice2Id, m_values.price2);
        m_values.time2 = timeOf(kDate2Id, kTime2Id);
    }
    EndDialog(IDOK);
}

// ---- line width ----

CCHANGELINEPROPERTY::CCHANGELINEPROPERTY(CWnd* parent) : CDialog(kTemplateId, parent) {}

const platform::DialogTemplate& CCHANGELINEPROPERTY::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER | DS_MODALFRAME;
        d.caption = "线宽设置";
        d.cx = 150;
        d.cy = 62;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        d.items = {
            {-1, "Static", "线宽调整：", 10, 12, 44, 10, SS_LEFT, 0},
            {kWidthListId, "ComboBox", "", 56, 10, 84, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 36, 40, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 90, 40, 50, 14, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

BOOL CCHANGELINEPROPERTY::CreateModeless()
{
    return CreateIndirect(Template(), m_pParentWnd);
}

// The width is written only when the answer is true, so the caller's value survives a cancel, a
// failed setup or an OK without a selection. In that last case m_width is empty, atoi gives 0 and
// the test below refuses it.
bool CCHANGELINEPROPERTY::Run(int& width)
{
    if (!InitModalIndirect(Template(), m_pParentWnd) || DoModal() != IDOK)
        return false;
    const int chosen = std::atoi(m_width.c_str());
    if (chosen <= 0)
        return false;
    width = chosen;
    return true;
}

BOOL CCHANGELINEPROPERTY::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Called once the base class has run and the window exists; TRUE asks for the child controls
    // too.
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    HWND list = ::GetDlgItem(m_hWnd, kWidthListId);
    // The list sorts its items as text, which matches number order only while they have one digit:
    // "10" would come before "2". OnOK reads the text and not the position, so the order does not
    // affect the result.
    for (const char* item : {"1", "2", "3", "4", "5"})
        ::SendMessage(list, CB_ADDSTRING, 0, LPARAM(item));
    // Whatever the object's width, the list opens at "4".
    ::SendMessage(list, CB_SELECTSTRING, WPARAM(-1), LPARAM("4"));
    return TRUE;
}

void CCHANGELINEPROPERTY::OnOK()
{
    HWND list = ::GetDlgItem(m_hWnd, kWidthListId);
    // CB_GETCURSEL answers a negative value when nothing is selected, which leaves m_width empty.
    const int selected = int(::SendMessage(list, CB_GETCURSEL, 0, 0));
    m_width.clear();
    if (selected >= 0) {
        // CB_GETLBTEXT is given no buffer size, so each list item must fit in 16 bytes with its
        // terminator; the present ones need two.
        char text[16] = {};
        ::SendMessage(list, CB_GETLBTEXT, WPARAM(selected), LPARAM(text));
        m_width = text;
    }
    EndDialog(IDOK);
}

} // namespace drawing

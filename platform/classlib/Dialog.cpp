// CDialog on the dialog manager, and data exchange between members and controls.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/afxwin.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    // The dialog's own handlers run in CDialog::WindowProc; the dialog manager keeps the
    // default behaviour for everything else.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent)
{
    m_nIDHelp = templateId;
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_pParentWnd(parent)
{
    if (IS_INTRESOURCE(templateName))
        m_nIDTemplate = UINT(reinterpret_cast<uintptr_t>(templateName));
    else if (templateName)
        m_lpszTemplateName = templateName;
}

CDialog::~CDialog()
{
    if (m_hWnd && IsWindow(m_hWnd)) {
        HWND handle = m_hWnd;
        UnsubclassWindow();
        ::DestroyWindow(handle);
    }
}

const platform::DialogTemplate* CDialog::templateToUse() const
{
    if (m_hasIndirect)
        return &m_indirectTemplate;
    if (!m_lpszTemplateName.empty())
        return platform::findDialogTemplate(m_lpszTemplateName.c_str());
    return platform::findDialogTemplate(m_nIDTemplate);
}

BOOL CDialog::InitModalIndirect(const platform::DialogTemplate& dialogTemplate, CWnd* parent)
{
    m_indirectTemplate = dialogTemplate;
    m_hasIndirect = true;
    if (parent)
        m_pParentWnd = parent;
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    const platform::DialogTemplate* found = templateToUse();
    if (!found || m_hWnd)
        return -1;
    platform::DialogTemplate hidden = *found;
    hidden.style &= ~WS_VISIBLE;
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!parent) {
        parent = ::GetActiveWindow();
        if (!parent && AfxGetMainWnd())
            parent = AfxGetMainWnd()->m_hWnd;
    }
    HWND opener = platform::disableOpenerForModal(parent);
    HWND owner = platform::disableOwnerForModal(parent);
    m_nModalResult = -1;
    HookWindowCreate(this);
    HWND dialog = platform::createDialogFromTemplate(hidden, parent, AfxDlgProc, 0);
    UnhookWindowCreate();
    INT_PTR result = -1;
    if (dialog) {
        m_ownsWindow = true;
        result = platform::runModalDialogLoop(dialog, owner ? owner : parent, [](MSG& message) {
            return AfxPreTranslateMessage(&message) != FALSE;
        });
        m_nModalResult = int(result);
        if (IsWindow(dialog)) {
            ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE |
                               SWP_NOZORDER);
            ::DestroyWindow(dialog);
        }
    } else if (m_hWnd) {
        Detach();
    }
    if (opener)
        ::EnableWindow(opener, TRUE);
    if (owner) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    if (opener)
        ::SetActiveWindow(opener);
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_lpszTemplateName.clear();
    m_hasIndirect = false;
    const platform::DialogTemplate* found = templateToUse();
    return found ? CreateIndirect(*found, parent) : FALSE;
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    if (IS_INTRESOURCE(templateName))
        return Create(UINT(reinterpret_cast<uintptr_t>(templateName)), parent);
    const platform::DialogTemplate* found = platform::findDialogTemplate(templateName);
    return found ? CreateIndirect(*found, parent) : FALSE;
}

BOOL CDialog::CreateIndirect(const platform::DialogTemplate& dialogTemplate, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    if (parent)
        m_pParentWnd = parent;
    // Without a parent a pop-up dialog is owned by the main window, as MFC makes it: it stays
    // above the main window when the user clicks that (an unowned one went under it).
    HWND parentHandle = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!parentHandle && !(dialogTemplate.style & WS_CHILD))
        if (CWnd* main = AfxGetMainWnd(); main && main != this && ::IsWindow(main->m_hWnd))
            parentHandle = main->m_hWnd;
    HookWindowCreate(this);
    HWND dialog = platform::createDialogFromTemplate(dialogTemplate, parentHandle, AfxDlgProc, 0);
    UnhookWindowCreate();
    if (!dialog) {
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    m_ownsWindow = true;
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, WPARAM(control->m_hWnd), 1);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST && m_hWnd &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd)))
        return ::IsDialogMessage(m_hWnd, message);
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (!extra && code == BN_CLICKED) {
        if (id == IDOK) {
            OnOK();
            return TRUE;
        }
        if (id == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

// Data exchange.
CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_idLastControl = control;
    m_bEditLastControl = false;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail()
{
    m_failed = true;
    if (m_bSaveAndValidate && m_idLastControl && ::IsWindow(m_idLastControl)) {
        ::SetFocus(m_idLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
    }
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.m_failed;
}

void CWnd::DoDataExchange(CDataExchange*) {}

namespace {

std::string controlText(HWND control)
{
    std::string text(size_t(std::max(::GetWindowTextLength(control), 0)), '\0');
    int copied = int(::SendMessage(control, WM_GETTEXT, text.size() + 1, LPARAM(text.data())));
    text.resize(size_t(std::max(copied, 0)));
    return text;
}

std::string trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

template <class Integer>
void exchangeInteger(CDataExchange* dx, int id, Integer& value, bool isSigned)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    if (!dx->m_bSaveAndValidate) {
        std::string text =
            isSigned ? std::to_string((long long)value) : std::to_string((unsigned long long)value);
        ::SetWindowText(control, text.c_str());
        return;
    }
    std::string text = trimmed(controlText(control));
    char* end = nullptr;
    errno = 0;
    long long parsed = isSigned ? std::strtoll(text.c_str(), &end, 10)
                                : (long long)std::strtoull(text.c_str(), &end, 10);
    bool good = !text.empty() && end && !*end && errno != ERANGE && (isSigned || text[0] != '-') &&
                parsed >= (long long)std::numeric_limits<Integer>::min() &&
                (isSigned ? parsed <= (long long)std::numeric_limits<Integer>::max()
                          : (unsigned long long)parsed <=
                                (unsigned long long)std::numeric_limits<Integer>::max());
    if (!good) {
        AfxMessageBox("请输入一个整数。", MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = Integer(parsed);
}

template <class Real> void exchangeReal(CDataExchange* dx, int id, Real& value)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    if (!dx->m_bSaveAndValidate) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", sizeof(Real) == sizeof(float) ? 6 : 15,
                      double(value));
        ::SetWindowText(control, text);
        return;
    }
    std::string text = trimmed(controlText(control));
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (text.empty() || !end || *end || errno == ERANGE) {
        AfxMessageBox("请输入一个数字。", MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = Real(parsed);
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = controlText(control);
    else
        ::SetWindowText(control, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    exchangeInteger(dx, id, value, true);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    exchangeInteger(dx, id, value, false);
}
void DDX_Text(CDataExchange* dx, int id, long& value)
{
    exchangeInteger(dx, id, value, true);
}
void DDX_Text(CDataExchange* dx, int id, double& value)
{
    exchangeReal(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, float& value)
{
    exchangeReal(dx, id, value);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, WPARAM(value < 0 || value > 2 ? 0 : value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    HWND walk = control;
    do {
        LRESULT code = ::SendMessage(walk, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_RADIOBUTTON) {
            if (dx->m_bSaveAndValidate) {
                if (::SendMessage(walk, BM_GETCHECK, 0, 0))
                    value = index;
            } else {
                ::SendMessage(walk, BM_SETCHECK, index == value, 0);
            }
            ++index;
        }
        walk = ::GetWindow(walk, GW_HWNDNEXT);
    } while (walk && !(::GetWindowLongPtr(walk, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        index = int(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate) {
        value = controlText(control);
    } else if (::SendMessage(control, CB_SELECTSTRING, WPARAM(-1), LPARAM(value.c_str())) ==
               CB_ERR) {
        ::SetWindowText(control, value.c_str());
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        index = int(::SendMessage(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, LB_SETCURSEL, WPARAM(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, std::string& value)
{
    if (dx->m_failed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate) {
        int selected = int(::SendMessage(control, LB_GETCURSEL, 0, 0));
        value.clear();
        if (selected != LB_ERR) {
            int length = int(::SendMessage(control, LB_GETTEXTLEN, WPARAM(selected), 0));
            if (length > 0) {
                value.assign(size_t(length), '\0');
                ::SendMessage(control, LB_GETTEXT, WPARAM(selected), LPARAM(value.data()));
            }
        }
    } else {
        ::SendMessage(control, LB_SELECTSTRING, WPARAM(-1), LPARAM(value.c_str()));
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND handle = dx->PrepareCtrl(id);
    if (handle)
        control.SubclassWindow(handle);
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxBytes)
{
    if (dx->m_failed || !dx->m_idLastControl)
        return;
    if (!dx->m_bSaveAndValidate) {
        ::SendMessage(dx->m_idLastControl, EM_LIMITTEXT, WPARAM(std::max(maxBytes, 0)), 0);
        return;
    }
    if (int(value.size()) > maxBytes) {
        std::string text = "输入的内容不能超过 " + std::to_string(maxBytes) + " 个字节。";
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

namespace {
template <class Number>
void checkRange(CDataExchange* dx, Number value, Number minimum, Number maximum,
                const std::string& text)
{
    if (dx->m_failed || !dx->m_bSaveAndValidate)
        return;
    if (value < minimum || value > maximum) {
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
        dx->Fail();
    }
}
} // namespace

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    checkRange(dx, value, minimum, maximum,
               "请输入一个介于 " + std::to_string(minimum) + " 和 " + std::to_string(maximum) +
                   " 之间的整数。");
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum)
{
    checkRange(dx, value, minimum, maximum,
               "请输入一个介于 " + std::to_string(minimum) + " 和 " + std::to_string(maximum) +
                   " 之间的整数。");
}
void DDV_MinMaxLong(CDataExchange* dx, long value, long minimum, long maximum)
{
    checkRange(dx, value, minimum, maximum,
               "请输入一个介于 " + std::to_string(minimum) + " 和 " + std::to_string(maximum) +
                   " 之间的整数。");
}
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minimum, double maximum)
{
    char text[160];
    std::snprintf(text, sizeof text, "请输入一个介于 %g 和 %g 之间的数字。", minimum, maximum);
    checkRange(dx, value, minimum, maximum, text);
}

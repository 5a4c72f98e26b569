/*
 * Builds a small modal dialog from an in-memory template and returns the text of its one edit.
 * OnInitDialog fills and selects the initial text, OnCommand checks the length on each edit, and
 * OnOK applies the full name check before closing. The three share m_name, which during typing
 * holds the last text that passed the length check and serves as the text to fall back to.
 * askGroupName wraps the whole run for callers.
 */
#include "InputSelfBlockDlg.h"

#include <cstdio>

#include "SundryServices.h"
#include "WindowHost.h"
#include "platform/dialogtemplate.h"
#include "platform/winctrl.h"
#include "util/GroupName.h"

// A weak symbol: its address is null when nothing linked defines it, so it must be tested before
// the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

// The edit's limit counts bytes, not characters: nine Latin letters stay under 16 yet are over
// eight characters, so OnCommand checks the length as well.
constexpr int kEditBytes = 16;

const platform::DialogTemplate& inputTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kInputSelfBlockTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 199;
        d.cy = 52;
        d.caption = "请输入自选板块名称";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kInputSelfBlockEditId, WC_EDIT, "", 13, 7, 173, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
            {IDOK, "Button", "确  定", 67, 29, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取  消", 134, 29, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CInputSelfBlockDlg::CInputSelfBlockDlg(CWnd* parent)
{
    InitModalIndirect(inputTemplate(), parent);
}

std::string CInputSelfBlockDlg::editText() const
{
    char text[64] = {};
    ::GetDlgItemText(m_hWnd, kInputSelfBlockEditId, text, sizeof text);
    return text;
}

void CInputSelfBlockDlg::focusEdit()
{
    HWND edit = ::GetDlgItem(m_hWnd, kInputSelfBlockEditId);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
}

BOOL CInputSelfBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::ShowWindow(m_hWnd, SW_SHOW);
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    HWND edit = ::GetDlgItem(m_hWnd, kInputSelfBlockEditId);
    ::SendMessage(edit, EM_LIMITTEXT, kEditBytes, 0);
    // EM_LIMITTEXT restrains typing, not SetWindowText, so the initial text is cut here.
    m_name = m_initialText.substr(0, kEditBytes);
    ::SetWindowText(edit, m_name.c_str());
    focusEdit();
    return FALSE; // the focus is set
}

BOOL CInputSelfBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kInputSelfBlockEditId) {
        const std::string text = editText();
        // EN_UPDATE arrives before the changed text is drawn and before EN_CHANGE, so m_name still
        // holds the previous text here.
        if (HIWORD(wParam) == EN_UPDATE && !groupname::fitsLength(text)) {
            // The change that made a ninth character is taken back whole (a paste as well).
            HWND edit = ::GetDlgItem(m_hWnd, kInputSelfBlockEditId);
            ::SetWindowText(edit, m_name.c_str());
            ::SendMessage(edit, EM_SETSEL, WPARAM(m_name.size()), LPARAM(m_name.size()));
            return TRUE;
        }
        if (HIWORD(wParam) == EN_CHANGE && groupname::fitsLength(text))
            m_name = text;
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CInputSelfBlockDlg::OnOK()
{
    // On a refusal the dialog stays open with the whole text selected, ready to be typed over.
    m_name = editText();
    const groupname::Fault fault = groupname::check(m_name);
    if (fault == groupname::Fault::None) {
        CDialog::OnOK();
        return;
    }
    const std::string caption = stringText(10065, "system", "错误");
    if (fault == groupname::Fault::Empty) {
        windowHost().messageBox(stringText(10526, "quote", "自选板块名称不能为空，请输入。"), caption,
                                MB_OK | MB_ICONERROR);
    } else {
        char text[256];
        std::snprintf(text, sizeof text,
                      stringText(10527, "quote", "自选股分组名称中不能包含以下非法字符：%s").c_str(),
                      groupname::kForbidden);
        windowHost().messageBox(text, caption, MB_OK | MB_ICONERROR);
    }
    focusEdit();
}

bool askGroupName(CWnd* parent, const std::string& initial, std::string& name)
{
    CInputSelfBlockDlg dialog(parent);
    dialog.m_initialText = initial;
    // On cancel the caller's name is left untouched.
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_name;
    return true;
}

} // namespace tools

/*
 * Asks for one name and closes with OK only when Refusal finds nothing against it. The caller sets
 * m_inUse and m_mode before DoModal and reads m_name after IDOK; storing anything under that name
 * is left to the caller. OnInitDialog loads the message texts that Refusal answers with, and OnOK
 * shows them.
 */
#include "TechUnionSaveAsDlg.h"

#include "SchemeBook.h"
#include "platform/dialogtemplate.h"
#include "watchlist/WatchListUi.h"

// Null when no definition is linked in, hence the test before the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

const platform::DialogTemplate& nameTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kNameDialogTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 186;
        d.cy = 62;
        d.caption = "指标组合另存为...";
        d.faceName = "宋体";
        d.pointSize = 9;
        d.items = {
            {-1, "Static", "名称：", 10, 12, 30, 10, SS_LEFT, 0},
            {kNameEditId, "Edit", "", 42, 10, 134, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 70, 38, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 126, 38, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CTechUnionSaveAsDlg::CTechUnionSaveAsDlg(CWnd* parent) { InitModalIndirect(nameTemplate(), parent); }

// An empty answer means the name is accepted. The reasons are the texts loaded by OnInitDialog, so
// the answer has meaning only once the dialog is initialised.
std::string CTechUnionSaveAsDlg::Refusal(const std::string& name) const
{
    if (name.empty())
        return m_emptyText;
    for (const std::string& used : m_inUse)
        if (sameNameIgnoringCase(used, name))
            return m_takenText;
    return {};
}

BOOL CTechUnionSaveAsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_errorCaption = languageText(4058, "错误");
    m_emptyText = languageText(4651, "不允许空字符串");
    m_takenText = languageText(4544, "名称已存在，请重新输入！");
    // The installed string table's 10349 is a quote column's label ("买价"), not a caption:
    // the scheme mode names itself.
    if (m_mode == 1)
        ::SetWindowText(m_hWnd, "配色方案另存为");
    ::SendMessage(::GetDlgItem(m_hWnd, kNameEditId), EM_LIMITTEXT, 20, 0);
    return TRUE;
}

void CTechUnionSaveAsDlg::OnOK()
{
    char text[64] = {};
    ::GetDlgItemText(m_hWnd, kNameEditId, text, sizeof text);
    // Stored before the check, so after a refusal m_name holds the refused text; it counts as a
    // result only when DoModal gave IDOK.
    m_name = text;
    const std::string refusal = Refusal(m_name);
    if (!refusal.empty()) {
        ::MessageBoxA(m_hWnd, refusal.c_str(), m_errorCaption.c_str(), MB_OK | MB_ICONINFORMATION);
        // A taken name is selected for retyping; with an empty edit there is nothing to select.
        if (!m_name.empty()) {
            HWND edit = ::GetDlgItem(m_hWnd, kNameEditId);
            ::SetFocus(edit);
            ::SendMessage(edit, EM_SETSEL, 0, -1);
            ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
        }
        // Leaving without the base OnOK keeps the dialog open for another try.
        return;
    }
    CDialog::OnOK();
}

} // namespace tools

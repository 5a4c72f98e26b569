// The filter-condition dialog over template 105.
#include "controls/FilterConditionDlg.h"

#include "controls/WidgetryApp.h"

namespace {
constexpr int kFirstOperator = 1001, kSecondOperator = 1002, kFirstText = 1003, kSecondText = 1004,
              kAndButton = 1005;
}

CFilterConditionDlg::CFilterConditionDlg(CWnd* parent) : CDialog(UINT(IDD), parent) {}

INT_PTR CFilterConditionDlg::DoModal()
{
    platform::DialogTemplate form;
    if (!widgetry::LoadDialogTemplate(IDD, form) || !InitModalIndirect(form, m_pParentWnd))
        return -1;
    return CDialog::DoModal();
}

BOOL CFilterConditionDlg::Create(UINT templateId, CWnd* parent)
{
    platform::DialogTemplate form;
    if (!widgetry::LoadDialogTemplate(templateId, form))
        return FALSE;
    return CreateIndirect(form, parent);
}

void CFilterConditionDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kFirstText, m_text1);
    DDX_Text(dx, kSecondText, m_text2);
    DDX_Radio(dx, kAndButton, m_or);
}

BOOL CFilterConditionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* first = GetDlgItem(kFirstOperator)) {
        for (const char* text : {"<", "=", ">"})
            ::SendMessage(first->m_hWnd, CB_ADDSTRING, 0, LPARAM(text));
        ::SendMessage(first->m_hWnd, CB_SETCURSEL, 0, 0);
    }
    if (auto* second = GetDlgItem(kSecondOperator)) {
        for (const char* text : {"<不使用附加条件>", "<", "=", ">"})
            ::SendMessage(second->m_hWnd, CB_ADDSTRING, 0, LPARAM(text));
        ::SendMessage(second->m_hWnd, CB_SETCURSEL, 0, 0);
    }
    return TRUE;
}

void CFilterConditionDlg::OnOK()
{
    UpdateData(TRUE); // the two texts and the or flag
    const HWND first = ::GetDlgItem(m_hWnd, kFirstOperator), second = ::GetDlgItem(m_hWnd, kSecondOperator);
    m_op1 = int(::SendMessage(first, CB_GETCURSEL, 0, 0));
    m_op2 = int(::SendMessage(second, CB_GETCURSEL, 0, 0)) - 1;
    EndDialog(IDOK);
}

// The standard control classes of the class library: creation, text helpers and the owner-draw
// calls that reach a control through reflection. A control class whose owner-draw call is not
// overridden leaves the message to its parent.
#include "platform/afxwin.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

thread_local bool baseOwnerDrawCalled = false;

// Reflected owner-draw messages go to the control's own calls; answers TRUE when the control's
// class overrides them.
template <class Control>
BOOL reflectOwnerDraw(Control* control, UINT message, LPARAM lParam, LRESULT* result)
{
    baseOwnerDrawCalled = false;
    switch (message) {
    case WM_DRAWITEM:
        control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM: {
        int order = control->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        if (result)
            *result = order;
        break;
    }
    case WM_DELETEITEM:
        control->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return FALSE;
    }
    return !baseOwnerDrawCalled;
}

} // namespace

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_STATIC, text, style | WS_CHILD, rect, parent, id);
}
void CStatic::DrawItem(LPDRAWITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
BOOL CStatic::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    baseOwnerDrawCalled = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    (void)result;
    return !baseOwnerDrawCalled;
}

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_BUTTON, text, style | WS_CHILD, rect, parent, id);
}
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    baseOwnerDrawCalled = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    (void)result;
    return !baseOwnerDrawCalled;
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_EDIT, "", style | WS_CHILD, rect, parent, id);
}
void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}
void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, WPARAM(&s), LPARAM(&e));
    start = int(s);
    end = int(e);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_LISTBOX, "", style | WS_CHILD, rect, parent, id);
}
int CListBox::GetText(int index, std::string& text) const
{
    int length = GetTextLen(index);
    if (length < 0) {
        text.clear();
        return LB_ERR;
    }
    text.assign(size_t(length), '\0');
    SendMessage(LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    return length;
}
UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const
{
    LRESULT answer = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(WORD(point.x), WORD(point.y)));
    outside = HIWORD(answer);
    return LOWORD(answer);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    return reflectOwnerDraw(this, message, lParam, result);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_COMBOBOX, "", style | WS_CHILD, rect, parent, id);
}
int CComboBox::GetLBText(int index, std::string& text) const
{
    int length = GetLBTextLen(index);
    if (length < 0) {
        text.clear();
        return CB_ERR;
    }
    text.assign(size_t(length), '\0');
    SendMessage(CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    return length;
}
void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT)
{
    baseOwnerDrawCalled = true;
}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    return reflectOwnerDraw(this, message, lParam, result);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_SCROLLBAR, "", style | WS_CHILD, rect, parent, id);
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask)
{
    if (!info)
        return FALSE;
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

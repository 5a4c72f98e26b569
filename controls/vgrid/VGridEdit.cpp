// In-place editing of virtual grid cells: the grid's side (when the editor shows, commits and
// hides), the editor laid over the focused cell, its button and its pick list.
#include "controls/vgrid/VirtualGrid.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVGridEdit, CEdit)

namespace {

constexpr UINT kEditorExit = WM_USER;

} // namespace

// The grid's side.

BOOL CVirtualGridCtrl::IsActiveControl()
{
    if (!m_hWnd)
        return FALSE;
    const HWND focus = ::GetFocus();
    if (focus == m_hWnd)
        return TRUE;
    if (m_pEdit && m_pEdit->m_hWnd && focus == m_pEdit->m_hWnd)
        return TRUE;
    return GetParent() && ::GetActiveWindow() == m_hWnd;
}

BOOL CVirtualGridCtrl::EditCanShow(const CVirtualGridCell&)
{
    return GetColumnCount() != GetFixedCount() && GetRowCount() > 0 && m_bAllowEdit &&
           (m_bAlwaysEdit || IsActiveControl());
}

void CVirtualGridCtrl::SetEditText(const CVirtualGridCell& cell, std::string& text)
{
    SetCell(cell.col, cell.row, text);
}

int CVirtualGridCtrl::GetEditStyle(const CVirtualGridCell& cell)
{
    CVGridColumn* column =
        cell.col >= 0 && cell.col < GetColumnCount() ? GetColumn(cell.col) : nullptr;
    if (!column)
        return 0;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.editStyle = column->GetEditStyle();
    Notify(VGN_GETEDITSTYLE);
    return m_dispInfo.item.editStyle;
}

void CVirtualGridCtrl::GetEditList(const CVirtualGridCell& cell, std::vector<std::string>& list)
{
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.list.clear();
    if (CVGridColumn* column =
            cell.col >= 0 && cell.col < GetColumnCount() ? GetColumn(cell.col) : nullptr)
        column->GetPickList(m_dispInfo.item.list);
    Notify(VGN_GETEDITLIST);
    list = m_dispInfo.item.list;
}

void CVirtualGridCtrl::EditButtonPress(const CVirtualGridCell& cell)
{
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    Notify(VGN_EDITBUTTONPRESS);
}

BOOL CVirtualGridCtrl::EditCanAcceptKey(const CVirtualGridCell& cell, UINT)
{
    CVGridColumn* column =
        cell.col >= 0 && cell.col < GetColumnCount() ? GetColumn(cell.col) : nullptr;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.acceptKey = column && column->GetVisible() && column->GetWidth() > 0;
    Notify(VGN_EDITACCEPTKEY);
    return m_dispInfo.item.acceptKey;
}

void CVirtualGridCtrl::EditCanceled(const CVirtualGridCell& cell)
{
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    Notify(VGN_EDITCANCELED);
}

CVGridEdit* CVirtualGridCtrl::CreateEdit(const CRuntimeClass* kind)
{
    if (!kind)
        kind = RUNTIME_CLASS(CVGridEdit);
    return dynamic_cast<CVGridEdit*>(kind->CreateObject());
}

void CVirtualGridCtrl::ValidateEdit()
{
    const CRuntimeClass* wanted = GetEditClass(m_cellFocused);
    if (m_pEdit && m_pEdit->GetRuntimeClass() != wanted) {
        delete m_pEdit;
        m_pEdit = nullptr;
    }
    if (!m_pEdit) {
        m_pEdit = CreateEdit(wanted);
        if (m_pEdit)
            m_pEdit->m_pGrid = this;
    }
}

void CVirtualGridCtrl::DoUpdateEdit()
{
    if (!m_pEdit)
        return;
    if (!m_pEdit->m_hWnd) {
        m_pEdit->Create(WS_CHILD | ES_NOHIDESEL | ES_AUTOHSCROLL, GetCellRect(m_cellFocused), this,
                        0);
        m_pEdit->SendMessage(WM_SETFONT, WPARAM(m_hFont));
    }
    m_editCell = m_cellFocused;
    m_pEdit->UpdateContents();
    m_pEdit->UpdateStyle();
}

void CVirtualGridCtrl::UpdateEdit(BOOL activate)
{
    if (!EditCanShow(m_cellFocused)) {
        HideEdit();
        return;
    }
    if (!m_pEdit) {
        ValidateEdit();
        DoUpdateEdit();
    } else if (m_editCell != m_cellFocused || !m_bEditing) {
        activate = activate || m_bEditing || m_bAlwaysEdit;
        HideEdit();
        ValidateEdit();
        DoUpdateEdit();
    }
    if (!activate || !m_pEdit || !m_pEdit->m_hWnd)
        return;
    const BOOL wasEditing = m_bEditing;
    m_bEditing = TRUE;
    m_bCellSelected = TRUE;
    m_pEdit->UpdateBounds(!wasEditing);
    if (::GetFocus() == m_hWnd)
        m_pEdit->SetFocus();
    m_pEdit->UpdateButton();
}

void CVirtualGridCtrl::HideEdit()
{
    if (!m_pEdit || !m_pEdit->m_hWnd)
        return;
    m_editCell = {-1, -1};
    if (!m_pEdit->IsWindowVisible())
        return;
    m_pEdit->DestroyButton();
    m_bEditing = FALSE;
    m_pEdit->Invalidate();
    const bool hadFocus = ::GetFocus() == m_pEdit->m_hWnd;
    m_pEdit->SetWindowPos(nullptr, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (hadFocus)
        SetFocus();
}

void CVirtualGridCtrl::UpdateEditText()
{
    if (m_bReadOnly || !m_pEdit || !m_pEdit->m_hWnd || IsCellReadOnly(m_editCell))
        return;
    try {
        std::string text = m_pEdit->GetWindowText();
        SetEditText(m_editCell, text);
        m_pEdit->SetWindowText(text);
    } catch (...) {
        // The owner refused the text: the cell stays in view and the editor keeps the focus.
        MakeCellVisible(m_cellFocused, FALSE);
        if (m_bEditing)
            m_pEdit->SetFocus();
    }
}

void CVirtualGridCtrl::SetEditing(BOOL on)
{
    HideTitleTip();
    if (on) {
        if (m_bAllowEdit && AcquireFocus())
            ShowEdit();
    } else {
        CommitAndClose();
    }
    ChangeEditing();
}

// While editing: the editor's text goes to the owner and, unless it is always open, it closes.
void CVirtualGridCtrl::CommitAndClose()
{
    if (!m_bEditing)
        return;
    UpdateEditText();
    if (!m_bAlwaysEdit)
        HideEdit();
}

void CVirtualGridCtrl::CancelEdit()
{
    if (!m_bEditing)
        return;
    if (m_bAlwaysEdit)
        UpdateEditContents(FALSE);
    else
        HideEdit();
}

void CVirtualGridCtrl::UpdateEditContents(BOOL keepText)
{
    if (!m_bEditing || !m_pEdit || !m_pEdit->m_hWnd)
        return;
    const std::string text = m_pEdit->GetWindowText();
    m_pEdit->ShowWindow(SW_HIDE);
    m_bEditing = FALSE;
    UpdateEdit(TRUE);
    if (keepText && m_pEdit && m_pEdit->m_hWnd)
        m_pEdit->SetWindowText(text);
}

void CVirtualGridCtrl::ShowEditChar(UINT character)
{
    HideTitleTip();
    if (m_bAllowEdit && AcquireFocus())
        ShowEdit();
    ChangeEditing();
    if (m_pEdit && m_pEdit->m_hWnd && m_bEditing)
        m_pEdit->PostMessage(WM_CHAR, character, 0);
}

void CVirtualGridCtrl::SetEditDropDown(BOOL)
{
    HideTitleTip();
    if (m_bAllowEdit && AcquireFocus())
        ShowEdit();
    ChangeEditing();
    if (m_pEdit && m_pEdit->m_hWnd && m_bEditing)
        m_pEdit->DropDown();
}

void CVirtualGridCtrl::SetAllowEdit(BOOL on)
{
    m_bAllowEdit = on;
    if (on) {
        m_bRowSelect = FALSE;
    } else {
        m_bAlwaysEdit = FALSE;
        HideEdit();
    }
    ChangeEditMode();
}

void CVirtualGridCtrl::SetAlwaysEdit(BOOL on)
{
    m_bAlwaysEdit = on;
    if (on) {
        if (!m_bAllowEdit) {
            m_bAllowEdit = TRUE;
            m_bRowSelect = FALSE;
            ChangeEditMode();
        }
        SetEditing(TRUE);
    } else {
        HideEdit();
    }
}

void CVirtualGridCtrl::SetReadOnly(BOOL on)
{
    m_bReadOnly = on;
    UpdateEditContents(TRUE);
}

LRESULT CVirtualGridCtrl::OnExit()
{
    ResetClickPos();
    if (!m_bCancelOnExit)
        return 0;
    // An exit posted before the editor was shown again is stale: the editor has the focus now.
    if (m_pEdit && m_pEdit->m_hWnd && ::GetFocus() == m_pEdit->m_hWnd)
        return 0;
    HideTitleTip();
    CommitAndClose();
    ChangeEditing();
    if (m_bEditing && m_pEdit && m_pEdit->m_hWnd)
        m_pEdit->Invalidate();
    CRect area = GetGridRect();
    InvalidateRect(&area, FALSE);
    return 0;
}

LRESULT CVirtualGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEditorExit)
        return OnExit();
    return CWnd::WindowProc(message, wParam, lParam);
}

void CVirtualGridCtrl::OnChar(UINT character, UINT repeat, UINT flags)
{
    if (character >= 32 && character <= 255 && m_bAllowEdit)
        ShowEditChar(character);
    else
        CWnd::OnChar(character, repeat, flags);
}

void CVirtualGridCtrl::OnSysKeyDown(UINT key, UINT repeat, UINT flags)
{
    HideTitleTip();
    CWnd::OnSysKeyDown(key, repeat, flags);
}

// The editor.

CVGridEdit::CVGridEdit() : m_nButtonWidth(::GetSystemMetrics(SM_CXVSCROLL))
{
    m_button.m_pEdit = this;
}

CVGridEdit::~CVGridEdit()
{
    if (m_pPickListBox) {
        if (m_pPickListBox->m_hWnd)
            m_pPickListBox->DestroyWindow();
        delete m_pPickListBox;
    }
    if (m_button.m_hWnd)
        m_button.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CVGridEdit::CanModify()
{
    return m_pGrid && m_pGrid->EditCanModify(m_pGrid->GetEditCell());
}

void CVGridEdit::UpdateContents()
{
    if (!m_pGrid)
        return;
    const CVirtualGridCell cell = m_pGrid->GetEditCell();
    if (!m_pGrid->IsCellValid(cell, TRUE, TRUE))
        return;
    CVGridColumn* column = m_pGrid->GetColumn(cell.col);
    m_nMaxLength = column->GetMaxLength();
    m_bReadOnly = column->GetReadOnly();
    m_bWantReturns = column->GetWantReturns();
    m_bWordWrap = column->GetWordWrap();
    m_nAlignment = column->GetAlignment();
    SetWindowText(m_pGrid->GetEditText(cell));
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

void CVGridEdit::UpdateStyle()
{
    if (!m_pGrid)
        return;
    const int style = m_pGrid->GetReadOnly() ? 0 : m_pGrid->GetEditStyle(m_pGrid->GetEditCell());
    if (style != m_nEditStyle) {
        m_nEditStyle = style;
        Invalidate();
    }
}

void CVGridEdit::UpdateBounds(BOOL scrollCaret)
{
    if (!m_pGrid)
        return;
    const CVirtualGridCell cell = m_pGrid->GetEditCell();
    const CRect unclipped = m_pGrid->GetEditRect(cell);
    CRect rect = unclipped;
    const CRect fixed = m_pGrid->GetFixedRect();
    const CRect header = m_pGrid->GetHeaderRect();
    rect.left = std::max(rect.left, fixed.right);
    rect.right = std::max(rect.right, fixed.right);
    rect.top = std::max(rect.top, header.bottom);
    rect.bottom = std::max(rect.bottom, header.bottom);
    ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_SHOWWINDOW | SWP_NOREDRAW);
    const CPoint indent = m_pGrid->GetCellTextIndent(cell);
    const int x = indent.x - (rect.left - unclipped.left);
    const int right = m_nEditStyle != 0 ? m_nButtonWidth + 1 : m_pGrid->GetTextRightIndent();
    const int formatRight = unclipped.Width() - right - indent.x + (m_nAlignment == 1 ? 1 : 0);
    // The platform's edit has no formatting rectangle; its margins carry the same text area.
    SetMargins(UINT(std::max(x, 0)), UINT(std::max(rect.Width() - formatRight, 0)));
    if (scrollCaret)
        SendMessage(EM_SCROLLCARET);
}

void CVGridEdit::UpdateButton()
{
    if (m_nEditStyle == 0 || m_button.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const CRect place(client.right - m_nButtonWidth, 0, client.right, client.Height());
    m_button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place, this, 0);
    SetMargins(0, UINT(m_nButtonWidth + 2));
}

void CVGridEdit::DestroyButton()
{
    if (!m_button.m_hWnd)
        return;
    m_button.DestroyWindow();
    SetMargins(0, 0);
}

CVGridListBox* CVGridEdit::GetListBox()
{
    if (!m_pPickListBox) {
        m_pPickListBox = new CVGridListBox;
        m_pPickListBox->m_pGrid = m_pGrid;
        m_pPickListBox->m_pEdit = this;
        m_pPickListBox->Create(WS_CHILD | WS_BORDER | LBS_WANTKEYBOARDINPUT, CRect(0, 0, 100, 100),
                               m_pGrid, 0);
    }
    return m_pPickListBox;
}

void CVGridEdit::FillList()
{
    if (!m_pActiveList || !m_pGrid)
        return;
    std::vector<std::string> items;
    m_pGrid->GetEditList(m_pGrid->GetEditCell(), items);
    m_pActiveList->ResetContent();
    for (const std::string& item : items)
        m_pActiveList->AddString(item.c_str());
    const std::string text = GetWindowText();
    m_pActiveList->SendMessage(LB_SELECTSTRING, WPARAM(-1), LPARAM(text.c_str()));
}

void CVGridEdit::SizeList()
{
    CVGridListBox* list = m_pActiveList;
    if (!list || !m_pGrid)
        return;
    list->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT));
    const int count = list->GetCount();
    int width = 0;
    {
        CClientDC dc(list);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), HGDIOBJ(SendMessage(WM_GETFONT)));
        for (int i = 0; i < count; ++i) {
            std::string item;
            list->GetText(i, item);
            width = std::max(width, int(dc.GetTextExtent(item).cx));
        }
        ::SelectObject(dc.GetSafeHdc(), old);
    }
    if (count == 0)
        width = 100;
    const CRect cell = m_pGrid->GetCellRect(m_pGrid->GetEditCell());
    width = std::max(width, cell.Width());
    const int itemHeight = int(list->SendMessage(LB_GETITEMHEIGHT, 0));
    int height;
    if (count == 0 || m_nDropDownCount <= 0)
        height = itemHeight + 6;
    else if (count < m_nDropDownCount)
        height = count * itemHeight + 6;
    else
        height = m_nDropDownCount * itemHeight;
    list->m_cx = width;
    list->m_cy = height;
    list->m_x = cell.right - width - 1;
    list->m_y = cell.bottom - 1;
}

void CVGridEdit::DropDown()
{
    if (!(m_nEditStyle & 1) && !(m_nEditStyle & 2))
        return;
    if (m_bDroppedDown && !m_pGrid)
        return;
    m_pActiveList = GetListBox();
    FillList();
    SizeList();
    ::SetWindowPos(m_pActiveList->m_hWnd, HWND_TOP, m_pActiveList->m_x, m_pActiveList->m_y,
                   m_pActiveList->m_cx, m_pActiveList->m_cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_bDroppedDown = TRUE;
    Invalidate();
    SetFocus();
    m_pActiveList->SetCurSel(0);
}

void CVGridEdit::CloseUp(BOOL accept)
{
    if (!m_bDroppedDown)
        return;
    if (HWND capture = ::GetCapture())
        ::SendMessage(capture, WM_CANCELMODE, 0, 0);
    const bool listHadFocus =
        m_pActiveList && m_pActiveList->m_hWnd && ::GetFocus() == m_pActiveList->m_hWnd;
    if (m_pActiveList && m_pActiveList->m_hWnd)
        m_pActiveList->ShowWindow(SW_HIDE);
    m_bDroppedDown = FALSE;
    // A click in the list gave it the focus; the hidden list must not keep the keys.
    if (listHadFocus && IsWindowVisible())
        SetFocus();
    Invalidate();
    ApplyList(accept);
}

void CVGridEdit::ApplyList(BOOL accept)
{
    if (!m_pActiveList || !m_pGrid)
        return;
    const int index = m_pActiveList->GetCurSel();
    m_pGrid->EditCloseUp(m_pGrid->GetEditCell(), index, accept);
    if (!accept || index < 0)
        return;
    std::string item;
    m_pActiveList->GetText(index, item);
    SetWindowText(item);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

void CVGridEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (m_pGrid) {
        if (key == VK_RETURN) {
            m_pGrid->SetEditing(FALSE);
            return;
        }
        if (key == VK_ESCAPE) {
            // The typed text is dropped: the owner is not told, an always-open editor shows the
            // cell's text again.
            m_pGrid->CancelEdit();
            return;
        }
        if (key == VK_UP || key == VK_DOWN) {
            const bool control = ::GetKeyState(VK_CONTROL) < 0;
            if (control || (!m_bWantReturns && !m_bWordWrap))
                m_pGrid->CancelEdit();
        }
    }
    CEdit::OnKeyDown(key, repeat, flags);
}

void CVGridEdit::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (m_pGrid && m_pGrid->m_hWnd)
        m_pGrid->SendMessage(WM_KEYUP, key, MAKELPARAM(repeat, flags));
    else
        CEdit::OnKeyUp(key, repeat, flags);
}

void CVGridEdit::OnChar(UINT character, UINT repeat, UINT flags)
{
    if (character == '\r' || character == 0x1B)
        return;
    if (CanModify())
        CEdit::OnChar(character, repeat, flags);
}

void CVGridEdit::OnKillFocus(CWnd* newWnd)
{
    CEdit::OnKillFocus(newWnd);
    const HWND to = newWnd ? newWnd->m_hWnd : nullptr;
    if (to && ((m_button.m_hWnd && to == m_button.m_hWnd) ||
               (m_pPickListBox && to == m_pPickListBox->m_hWnd)))
        return;
    CloseUp(FALSE);
    if (m_pGrid && m_pGrid->m_hWnd)
        m_pGrid->PostMessage(kEditorExit, 0, 0);
}

void CVGridEdit::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_bDroppedDown)
        CloseUp(FALSE);
    CEdit::OnLButtonDown(flags, point);
}

void CVGridEdit::OnWindowPosChanged(WINDOWPOS* position)
{
    CEdit::OnWindowPosChanged(position);
    Invalidate();
}

// The button.

void CVGridButton::OnLButtonDown(UINT flags, CPoint point)
{
    m_bPressed = TRUE;
    Invalidate();
    if (m_pEdit && m_pEdit->m_nEditStyle != geEllipsis) {
        if (m_pEdit->m_bDroppedDown)
            m_pEdit->CloseUp(FALSE);
        else
            m_pEdit->DropDown();
    }
    CButton::OnLButtonDown(flags, point);
}

void CVGridButton::OnLButtonUp(UINT flags, CPoint point)
{
    m_bPressed = FALSE;
    Invalidate();
    CVirtualGridCtrl* grid = m_pEdit ? m_pEdit->m_pGrid : nullptr;
    if (grid && m_pEdit->m_nEditStyle == geEllipsis && grid->IsCellValid(grid->GetCellFocused())) {
        // Sent from a record of its own straight to the grid's parent.
        VG_DISPINFO info{};
        info.hdr.hwndFrom = grid->m_hWnd;
        info.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(grid->m_hWnd));
        info.hdr.code = VGN_EDITBUTTONPRESS;
        info.item.col = grid->GetCellFocused().col;
        info.item.row = grid->GetCellFocused().row;
        if (HWND parent = ::GetParent(grid->m_hWnd))
            ::SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, LPARAM(&info));
    }
    CButton::OnLButtonUp(flags, point);
}

void CVGridButton::OnKillFocus(CWnd* newWnd)
{
    CButton::OnKillFocus(newWnd);
    if (!m_pEdit)
        return;
    const HWND to = newWnd ? newWnd->m_hWnd : nullptr;
    const HWND list = m_pEdit->m_pPickListBox ? m_pEdit->m_pPickListBox->m_hWnd : nullptr;
    if (to != m_pEdit->m_hWnd && (!list || to != list) && m_pEdit->m_pPickListBox)
        m_pEdit->CloseUp(FALSE);
}

void CVGridButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    const HDC dc = drawItem->hDC;
    CRect rect = drawItem->rcItem;
    ::DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_MIDDLE | (m_bPressed ? BF_FLAT : 0));
    const int style = m_pEdit ? m_pEdit->m_nEditStyle : 0;
    const int width = rect.Width();
    if (style == geEllipsis) {
        const int b = (m_bPressed ? 1 : 0) + width / 2 - 1;
        for (int dx : {-3, 0, 3})
            ::PatBlt(dc, rect.left + b + dx, rect.top + b, 2, 2, BLACKNESS);
    } else if (style == gePickList || style == geDataList) {
        const int b = (m_bPressed ? 1 : 0) + width / 2;
        for (int k = 0; k < 4; ++k)
            ::PatBlt(dc, rect.left + b + width % 2 - 4 + k, rect.top + b - 2 + k, 7 - 2 * k, 1,
                     BLACKNESS);
    }
}

// The pick list.

void CVGridListBox::OnLButtonUp(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (m_pEdit)
        m_pEdit->CloseUp(client.PtInRect(point));
    CListBox::OnLButtonUp(flags, point);
}

// The grid's mouse, keyboard and in-place editing: cell, row and column selection, header
// clicks that sort, column sizing by the header dividers, editors over a cell.
#include "controls/grid/GridCtrl.h"

#include "platform/winctrl.h"

#include <algorithm>

namespace {
constexpr UINT kRetireEditors = WM_APP + 0x3A1;
}

void CGridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    SetFocus();
    EndEditing();
    m_leftButtonDown = true;
    m_leftClickDown = point;
    SetCapture();
    if (m_columnResize && point.y < FixedRowsHeight()) {
        const int divider = ColumnDividerAt(point.x);
        if (divider >= 0) {
            m_mouseMode = MOUSE_SIZING_COL;
            m_sizingColumn = divider;
            return;
        }
    }
    const CCellID cell = GetCellFromPt(point);
    if (!cell.IsValid()) {
        m_mouseMode = MOUSE_NOTHING;
        return;
    }
    const int lastRow = GetRowCount() - 1, lastCol = GetColumnCount() - 1;
    if (cell.row < m_fixedRows && cell.col >= m_fixedCols) {
        m_mouseMode = MOUSE_SELECT_COL;
        if (m_fixedRowSelection && !m_listMode)
            SetSelectedRange(m_fixedRows, cell.col, lastRow, cell.col);
        m_focus = CCellID(-1, cell.col);
        return;
    }
    if (cell.col < m_fixedCols && cell.row >= m_fixedRows) {
        m_mouseMode = MOUSE_SELECT_ROW;
        if (m_fixedColSelection)
            SetSelectedRange(cell.row, m_fixedCols, cell.row, lastCol);
        m_focus = CCellID(cell.row, -1);
        SendNotify(GVN_SELCHANGED, cell.row, cell.col);
        return;
    }
    if (cell.row < m_fixedRows || cell.col < m_fixedCols) {
        m_mouseMode = MOUSE_SELECT_ALL;
        return;
    }
    CRect rect;
    GetCellRect(cell.row, cell.col, rect);
    CGridCellBase* base = GetCell(cell.row, cell.col);
    if (base && base->OnClick(*this, cell.row, cell.col, rect, point)) {
        m_mouseMode = MOUSE_NOTHING;
        return;
    }
    const bool wasFocused = m_focus == cell;
    // A drop-down cell opens its list at the first click.
    if (m_editable && (base && (base->GetState() & GVIS_DROPDOWN)) &&
        !(base->GetState() & GVIS_READONLY)) {
        m_focus = cell;
        m_mouseMode = MOUSE_NOTHING;
        EditCell(cell.row, cell.col);
        return;
    }
    if (m_dragAndDrop && IsCellSelected(cell.row, cell.col)) {
        m_mouseMode = MOUSE_PREPARE_DRAG;
        return;
    }
    if (wasFocused && m_editable && !(GetItemState(cell.row, cell.col) & GVIS_READONLY)) {
        m_mouseMode = MOUSE_PREPARE_EDIT;
        return;
    }
    m_mouseMode = MOUSE_SELECT_CELLS;
    m_focus = cell;
    if (m_listMode)
        SetSelectedRange(cell.row, m_fixedCols, cell.row, lastCol);
    else
        SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    SendNotify(GVN_SELCHANGED, cell.row, cell.col);
}

void CGridCtrl::OnMouseMove(UINT flags, CPoint point)
{
    (void)flags;
    if (!m_leftButtonDown) {
        const bool overDivider =
            m_columnResize && point.y < FixedRowsHeight() && ColumnDividerAt(point.x) >= 0;
        m_mouseMode = overDivider ? MOUSE_OVER_COL_DIVIDE : MOUSE_NOTHING;
        ::SetCursor(::LoadCursor(nullptr, overDivider ? IDC_SIZEWE : IDC_ARROW));
        return;
    }
    if (m_mouseMode == MOUSE_SIZING_COL) {
        CRect rect;
        int left = 0;
        for (int col = 0; col < m_sizingColumn; ++col)
            left += m_colWidths[size_t(col)];
        if (m_sizingColumn >= m_fixedCols)
            left -= m_scrollX;
        m_colWidths[size_t(m_sizingColumn)] = std::max(1, int(point.x) - left);
        ResetScrollBars();
        Refresh();
        return;
    }
    const CCellID cell = GetCellFromPt(point);
    if (!cell.IsValid())
        return;
    // A drag extends the selection from where the button went down.
    const CCellID start = GetCellFromPt(m_leftClickDown);
    const int lastRow = GetRowCount() - 1, lastCol = GetColumnCount() - 1;
    if (m_mouseMode == MOUSE_SELECT_CELLS && start.IsValid() && !m_singleRow) {
        if (m_listMode)
            SetSelectedRange(std::max(start.row, m_fixedRows), m_fixedCols,
                             std::max(cell.row, m_fixedRows), lastCol);
        else
            SetSelectedRange(std::max(start.row, m_fixedRows), std::max(start.col, m_fixedCols),
                             std::max(cell.row, m_fixedRows), std::max(cell.col, m_fixedCols));
    } else if (m_mouseMode == MOUSE_SELECT_ROW && start.IsValid()) {
        SetSelectedRange(std::max(start.row, m_fixedRows), m_fixedCols,
                         std::max(cell.row, m_fixedRows), lastCol);
    } else if (m_mouseMode == MOUSE_SELECT_COL && start.IsValid() && !m_listMode) {
        SetSelectedRange(m_fixedRows, std::max(start.col, m_fixedCols), lastRow,
                         std::max(cell.col, m_fixedCols));
    }
}

void CGridCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    const bool wasDown = m_leftButtonDown;
    m_leftButtonDown = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!wasDown)
        return;
    const CCellID cell = GetCellFromPt(point);
    const CCellID start = GetCellFromPt(m_leftClickDown);
    const int mode = m_mouseMode;
    m_mouseMode = MOUSE_NOTHING;
    if (mode == MOUSE_SIZING_COL) {
        m_sizingColumn = -1;
        return;
    }
    if (mode == MOUSE_SELECT_COL && cell == start && cell.IsValid())
        OnFixedRowClick(cell);
    else if (mode == MOUSE_SELECT_ROW && cell == start && cell.IsValid())
        OnFixedColumnClick(cell);
    else if (mode == MOUSE_PREPARE_EDIT && cell == start && cell.IsValid())
        EditCell(cell.row, cell.col);
    if (cell.IsValid())
        SendNotify(NM_CLICK, cell.row, cell.col);
}

void CGridCtrl::OnFixedRowClick(CCellID cell)
{
    SendNotify(GVN_COLUMNCLICK, cell.row, cell.col);
    if (!m_headerSort)
        return;
    const bool ascending = cell.col == m_sortColumn ? !m_sortAscending : true;
    SortItems(cell.col, ascending);
}

void CGridCtrl::OnFixedColumnClick(CCellID)
{
}

void CGridCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    const CCellID cell = GetCellFromPt(point);
    if (!cell.IsValid())
        return;
    if (cell.row < m_fixedRows || cell.col < m_fixedCols) {
        // Quick clicks on a header are clicks each (a second sort turns the order).
        OnLButtonDown(flags, point);
        return;
    }
    SendNotify(NM_DBLCLK, cell.row, cell.col);
    if (cell.row >= m_fixedRows && cell.col >= m_fixedCols)
        EditCell(cell.row, cell.col);
}

void CGridCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    m_rightButtonDown = true;
    const CCellID cell = GetCellFromPt(point);
    if (cell.IsValid() && cell.row >= m_fixedRows && cell.col >= m_fixedCols &&
        !IsCellSelected(cell.row, cell.col)) {
        m_focus = cell;
        if (m_listMode)
            SetSelectedRange(cell.row, m_fixedCols, cell.row, GetColumnCount() - 1);
        else
            SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    }
}

void CGridCtrl::OnRButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    m_rightButtonDown = false;
    const CCellID cell = GetCellFromPt(point);
    SendNotify(NM_RCLICK, cell.row, cell.col);
}

void CGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CCellID next = m_focus;
    if (!next.IsValid()) {
        CWnd::OnKeyDown(key, repeat, flags);
        return;
    }
    auto shownRow = [&](int row, int step) {
        while (row >= m_fixedRows && row < GetRowCount() && m_rowHeights[size_t(row)] == 0)
            row += step;
        return std::clamp(row, m_fixedRows, GetRowCount() - 1);
    };
    switch (key) {
    case VK_UP: next.row = shownRow(next.row - 1, -1); break;
    case VK_DOWN: next.row = shownRow(next.row + 1, 1); break;
    case VK_LEFT: next.col = std::max(m_fixedCols, next.col - 1); break;
    case VK_RIGHT: next.col = std::min(GetColumnCount() - 1, next.col + 1); break;
    case VK_F2:
    case VK_RETURN: EditCell(next.row, next.col); return;
    default: CWnd::OnKeyDown(key, repeat, flags); return;
    }
    if (next == m_focus)
        return;
    m_focus = next;
    if (m_listMode)
        SetSelectedRange(next.row, m_fixedCols, next.row, GetColumnCount() - 1);
    else
        SetSelectedRange(next.row, next.col, next.row, next.col);
    SendNotify(GVN_SELCHANGED, next.row, next.col);
}

UINT CGridCtrl::OnGetDlgCode()
{
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// Editing.

BOOL CGridCtrl::EditCell(int row, int col, UINT firstChar)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || !m_editable || row < m_fixedRows || col < m_fixedCols ||
        (cell->GetState() & GVIS_READONLY) || !IsCellVisible(row, col))
        return FALSE;
    EndEditing();
    CRect rect;
    GetCellRect(row, col, rect);
    if (SendNotify(GVN_BEGINLABELEDIT, row, col) != 0)
        return FALSE;
    return cell->Edit(*this, row, col, rect, firstChar) ? TRUE : FALSE;
}

void CGridCtrl::AdoptEditor(std::unique_ptr<CWnd> editor, int row, int col)
{
    m_editor = std::move(editor);
    m_editing = CCellID(row, col);
}

void CGridCtrl::OnEditEnded(int row, int col, const std::string& text, bool keep)
{
    if (!m_editor || m_editing != CCellID(row, col))
        return;
    m_retired.push_back(std::move(m_editor));
    m_editing = CCellID();
    m_retired.back()->ShowWindow(SW_HIDE);
    if (m_hWnd)
        PostMessage(kRetireEditors);
    if (keep && GetCell(row, col) && text != GetItemText(row, col)) {
        SetItemText(row, col, text.c_str());
        SendNotify(GVN_ENDLABELEDIT, row, col);
    }
    RedrawCell(row, col);
}

void CGridCtrl::EndEditing()
{
    if (m_editor)
        OnEditEnded(m_editing.row, m_editing.col, m_editor->GetWindowText(), true);
}

LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRetireEditors) {
        auto retired = std::move(m_retired);
        retired.clear();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGridCtrl::OnDestroy()
{
    m_editor.reset();
    m_retired.clear();
    CWnd::OnDestroy();
}

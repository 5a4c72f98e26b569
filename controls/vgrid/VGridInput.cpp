// The virtual grid under the user's hands: the cell cursor and its moves, keys, clicks, column
// resizing and auto-sizing from the header, header and check-box clicks.
#include "controls/vgrid/VirtualGrid.h"

#include <algorithm>

// Cursor.

BOOL CVirtualGridCtrl::IsCellFocused(const CVirtualGridCell& cell) const
{
    // With row select on, every non-fixed cell in the cursor's row counts as focused. Cells in
    // fixed columns never do, even in that row.
    return cell.row == m_cellFocused.row && (cell.col == m_cellFocused.col || m_bRowSelect) &&
           cell.col >= GetFixedCount();
}

// Tells whether the cursor is shown as a painted focus instead of through the in-place editor.
// HideCursor and ShowCursor branch on it. Row select outranks both editing flags, and
// m_bAllowSelect off makes the answer FALSE in every case.
BOOL CVirtualGridCtrl::IsFocusAllowed() const
{
    return (m_bRowSelect || !(m_bEditing || m_bAlwaysEdit)) && m_bAllowSelect;
}

BOOL CVirtualGridCtrl::IsCellValid(const CVirtualGridCell& cell, BOOL checkPosition,
                                   BOOL checkVisible) const
{
    // With checkPosition off the answer is TRUE at once, and checkVisible is not looked at.
    if (!checkPosition)
        return TRUE;
    const bool inside =
        cell.col >= 0 && cell.col < GetColumnCount() && cell.row >= 0 && cell.row < GetRowCount();
    if (!inside)
        return FALSE;
    if (!checkVisible)
        return TRUE;
    // The column is fetched only after the range test, so the index is known to be in range here.
    CVGridColumn* column = GetColumn(cell.col);
    return column->GetVisible() && column->GetWidth() > 0;
}

// Turns a requested cell and selected state into ones the grid can take, changing both in place.
// With 5 columns of which 1 is fixed, column 9 becomes 4 and column 0 becomes 1. In a grid without
// columns the column ends as -1, and selected is FALSE. The row is capped only from above.
// goSelect then looks for a cell that accepts the cursor.
void CVirtualGridCtrl::UpdateSelection(CVirtualGridCell& cell, BOOL& selected)
{
    selected = (selected || m_bAlwaysSelected) && GetRowCount() > 0 && GetColumnCount() > 0;
    cell.col = std::min(std::max({cell.col, GetFixedCount(), 0}), GetColumnCount() - 1);
    cell.row = std::min(cell.row, GetRowCount() - 1);
    cell = GetCursorCell(cell, goSelect);
}

// The central way to move the cursor or change its selected state: the request is adjusted,
// offered to Changing, applied, and reported through Change. A request that changes nothing only
// scrolls the cell into view when visible is set, without calling either hook.
void CVirtualGridCtrl::SetCursor(CVirtualGridCell cell, BOOL selected, BOOL visible)
{
    UpdateSelection(cell, selected);
    if (cell == m_cellFocused && selected == m_bCellSelected) {
        if (visible)
            MakeCellVisible(cell, FALSE);
        return;
    }
    // Changing may alter the cell and the state, so both are compared with the current ones again
    // below.
    Changing(cell, selected);
    if (cell == m_cellFocused) {
        if (selected == m_bCellSelected) {
            Change(m_cellFocused, m_bCellSelected); // the hook took the move back
            return;
        }
        // Same cell, new selected state. The flag is tested again after ShowEdit: if editing is
        // still on, the function reports and leaves with m_bCellSelected as it was. Otherwise the
        // new state is stored.
        if (m_bEditing)
            ShowEdit();
        if (m_bEditing) {
            Change(m_cellFocused, m_bCellSelected);
            return;
        }
        HideCursor();
        m_bCellSelected = selected;
    } else {
        HideTitleTip();
        // The editor is committed and closed and the old focus hidden while m_cellFocused still
        // names the old cell. Assigning the new cell first would tie those steps to the wrong
        // cell.
        CommitAndClose();
        ChangeEditing();
        HideCursor();
        m_cellFocused = cell;
        m_bCellSelected = selected;
    }
    // Scrolling comes before ShowCursor, so the focus or the editor is shown where the cell ends
    // up.
    if (visible)
        MakeCellVisible(cell, FALSE);
    ShowCursor();
    Change(m_cellFocused, m_bCellSelected);
}

void CVirtualGridCtrl::HideCursor()
{
    if (IsFocusAllowed())
        InvalidateFocus();
    else
        HideEdit();
}

void CVirtualGridCtrl::ShowCursor()
{
    if (IsFocusAllowed())
        InvalidateFocus();
    else
        ShowEdit();
}

// Puts the cursor back on a usable cell when the current one may no longer be. A cell that is
// still good is kept without scrolling. If the cursor was on row 9 and only 5 rows remain,
// UpdateSelection brings it to row 4 when that cell accepts it.
void CVirtualGridCtrl::UpdateCursor()
{
    CVirtualGridCell cell = m_cellFocused;
    if (IsCellValid(cell) && IsCellAcceptCursor(cell)) {
        SetCursor(cell, m_bCellSelected, FALSE);
        return;
    }
    BOOL selected = m_bCellSelected;
    const CVirtualGridCell before = cell;
    UpdateSelection(cell, selected);
    // The adjustment gave back the same unusable cell, so the whole grid is searched from the top
    // for the first cell that accepts the cursor.
    if (cell == before)
        cell = GetCursorCell(cell, goFirst);
    SetCursor(cell, m_bCellSelected, TRUE);
}

// Finds the target of a cursor move without moving anything; callers pass the result to SetCursor.
// Cells refused by IsCellAcceptCursor are skipped, and when a search finds nothing the result is
// the starting cell or the focused cell.
CVirtualGridCell CVirtualGridCtrl::GetCursorCell(const CVirtualGridCell& from,
                                                 GridCursorOffset offset)
{
    const int fixed = GetFixedCount(), lastCol = GetColumnCount() - 1, lastRow = GetRowCount() - 1;
    auto accepts = [&](int col, int row) { return IsCellAcceptCursor({col, row}); };
    // The four helpers jump n cells, clamp to the grid edge, and then go on in the same direction
    // until a cell accepts. A step of 0 tests the start cell itself, which goHome and goEnd rely
    // on.
    auto left = [&](const CVirtualGridCell& start, int n) {
        for (int c = std::max(start.col - n, fixed); c >= fixed; --c)
            if (accepts(c, start.row))
                return CVirtualGridCell{c, start.row};
        return from;
    };
    auto right = [&](const CVirtualGridCell& start, int n) {
        for (int c = std::min(start.col + n, lastCol); c <= lastCol; ++c)
            if (c >= fixed && accepts(c, start.row))
                return CVirtualGridCell{c, start.row};
        return from;
    };
    auto up = [&](int n) {
        for (int r = std::max(from.row - n, 0); r >= 0; --r)
            if (accepts(from.col, r))
                return CVirtualGridCell{from.col, r};
        return from;
    };
    auto down = [&](int n) {
        // In a grid without rows lastRow is -1 and the loop would start there; the test r >= 0
        // stops it before a negative row is tried.
        for (int r = std::min(from.row + n, lastRow); r <= lastRow && r >= 0; ++r)
            if (accepts(from.col, r))
                return CVirtualGridCell{from.col, r};
        return from;
    };
    switch (offset) {
    case goLeft:
        return left(from, 1);
    case goRight:
        return right(from, 1);
    case goUp:
        return up(1);
    case goDown:
        return down(1);
    case goPageUp:
        // A page is one row less than the visible count, so one row stays in view as context. With
        // 10 visible rows, page up from row 20 tries row 11 first, then 10 and so on. The minimum
        // of 1 keeps the key working in a very low window.
        return up(std::max(1, m_visSize.row - 1));
    case goPageDown:
        return down(std::max(1, m_visSize.row - 1));
    case goHome:
        return right({fixed, from.row}, 0);
    case goEnd:
        return left({lastCol, from.row}, 0);
    case goGridHome:
        // Columns are the outer loop, so the leftmost column with an accepting cell wins over the
        // topmost row. From column 3, row 7 with one fixed column, rows 0 to 7 of column 1 are
        // tried before column 2. The search stays within the starting column and row; goGridEnd
        // mirrors it.
        for (int c = fixed; c <= from.col; ++c)
            for (int r = 0; r <= from.row; ++r)
                if (accepts(c, r))
                    return CVirtualGridCell{c, r};
        return from;
    case goGridEnd:
        for (int c = lastCol; c >= from.col; --c)
            for (int r = lastRow; r >= from.row; --r)
                if (accepts(c, r))
                    return CVirtualGridCell{c, r};
        return from;
    case goSelect: {
        // A cell that accepts the cursor is taken as it is. Otherwise the search runs from the
        // requested cell back towards the focused one, first along the requested row, then along
        // the requested column. With focus in column 2 and a request for column 5, refusals at 5
        // and 4 lead to column 3.
        if (accepts(from.col, from.row))
            return from;
        if (from.col < m_cellFocused.col) {
            for (int c = std::max(from.col, fixed); c <= m_cellFocused.col; ++c)
                if (accepts(c, from.row))
                    return CVirtualGridCell{c, from.row};
        } else if (from.col > m_cellFocused.col) {
            for (int c = std::min(from.col, lastCol); c >= m_cellFocused.col; --c)
                if (accepts(c, from.row))
                    return CVirtualGridCell{c, from.row};
        }
        if (from.row < m_cellFocused.row) {
            for (int r = std::max(from.row, 0); r <= m_cellFocused.row; ++r)
                if (accepts(from.col, r))
                    return CVirtualGridCell{from.col, r};
        } else if (from.row > m_cellFocused.row) {
            for (int r = std::min(from.row, lastRow); r >= m_cellFocused.row; --r)
                if (accepts(from.col, r))
                    return CVirtualGridCell{from.col, r};
        }
        return m_cellFocused;
    }
    case goFirst:
        for (int r = 0; r <= lastRow; ++r)
            for (int c = fixed; c <= lastCol; ++c)
                if (accepts(c, r))
                    return CVirtualGridCell{c, r};
        return m_cellFocused;
    case goNext:
        for (int r = from.row; r <= lastRow; ++r) {
            // In row select a step to another cell of the same row would show no change, so goNext
            // and goPrev skip the current row and Tab moves by whole rows.
            if (m_bRowSelect && r == from.row)
                continue;
            for (int c = r == from.row ? from.col + 1 : fixed; c <= lastCol; ++c)
                if (accepts(c, r))
                    return CVirtualGridCell{c, r};
        }
        return m_cellFocused;
    case goPrev:
        for (int r = from.row; r >= 0; --r) {
            if (m_bRowSelect && r == from.row)
                continue;
            for (int c = r == from.row ? from.col - 1 : lastCol; c >= fixed; --c)
                if (accepts(c, r))
                    return CVirtualGridCell{c, r};
        }
        return from;
    }
    return from;
}

// Scrolls just far enough to show the cell, and does nothing without a window or when the cell is
// already visible in the sense asked for by partial.
void CVirtualGridCtrl::MakeCellVisible(const CVirtualGridCell& cell, BOOL partial)
{
    if (!m_hWnd || IsCellVisible(cell, partial))
        return;
    const CRect rect = GetCellRect(cell), grid = GetGridRect();
    // In row select the whole row is the cursor, and fixed columns do not scroll, so neither
    // causes a horizontal move.
    if (!m_bRowSelect && cell.col >= GetFixedCount()) {
        const int vl = grid.left + GetFixedWidth(), vr = grid.right;
        int dx = 0;
        if (rect.right > vr)
            dx = rect.right - vr;
        // The left edge is tested last and wins, so a cell wider than the scrolling area is
        // aligned to its start. With an area from 100 to 400, a cell at 380 to 450 gives 50, and
        // one at 150 to 500 gives 50 from its left edge instead of 100 from its right.
        if (rect.left < vl || rect.Width() > vr - vl)
            dx = rect.left - vl;
        if (dx != 0)
            ScrollHorizontally(::GetScrollPos(m_hWnd, SB_HORZ) + dx);
    }
    const int height = GetRowHeight();
    // Guards the divisions below against a row height of zero.
    if (height >= 1) {
        int dy = 0;
        if (rect.bottom > grid.bottom)
            dy = rect.bottom - grid.bottom;
        if (rect.top < grid.top)
            dy = rect.top - grid.top;
        int rows = dy / height;
        // Division drops the partly hidden row, so one more is added in the direction of travel:
        // at height 20, a dy of 30 gives 2 rows and -30 gives -2. With only one visible row the
        // extra step is left out.
        if (dy % height != 0 && m_visSize.row > 1)
            rows += dy > 0 ? 1 : -1;
        for (int i = 0; i < std::abs(rows); ++i)
            OnVScroll(rows > 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    }
}

// Switching selection off forces row select on. Switching it on again leaves row select as it is.
void CVirtualGridCtrl::SetAllowSelect(BOOL on)
{
    m_bAllowSelect = on;
    m_bRowSelect = m_bRowSelect || !on;
    InvalidateFocus();
}

void CVirtualGridCtrl::SetAlwaysSelected(BOOL on)
{
    m_bAlwaysSelected = on;
    // The state is written directly, so Changing and Change are not called for it.
    m_bCellSelected = on;
    InvalidateFocus();
}

void CVirtualGridCtrl::SetRowSelect(BOOL on)
{
    m_bRowSelect = on;
    SetAllowEdit(!on);
    // Set again so that the requested value stands whatever SetAllowEdit did to the flag.
    m_bRowSelect = on;
    // Selection off goes together with row select on, so leaving row select has to allow selection
    // again.
    if (!m_bAllowSelect && !on) {
        m_bAllowSelect = TRUE;
        InvalidateFocus();
    }
    InvalidateGrid();
}

void CVirtualGridCtrl::SetCursorKeys(int bits)
{
    // Bit 0x10 brings bit 8 with it: a value of 0x10 is stored as 0x18. Bit 8 is what PressInGrid
    // requires before it handles a press.
    if (bits & 0x10)
        bits |= 8;
    if (!(bits & 8))
        bits &= ~0x10;
    m_nCursorKeys = bits;
}

// Keyboard.

UINT CVirtualGridCtrl::OnGetDlgCode()
{
    // Characters are claimed only when a cell could be edited; otherwise a dialog may go on
    // treating them as mnemonics.
    return DLGC_WANTARROWS | (m_bAllowEdit && !m_bRowSelect ? DLGC_WANTCHARS : 0);
}

void CVirtualGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Bit 1 switches on the cursor keys as a whole, and bit 2 below adds Tab.
    if (!(m_nCursorKeys & 1)) {
        CWnd::OnKeyDown(key, repeat, flags);
        return;
    }
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    CVirtualGridCell target = m_cellFocused;
    bool move = true;
    switch (key) {
    case VK_TAB:
        move = (m_nCursorKeys & 2) != 0;
        if (move)
            target = GetCursorCell(m_cellFocused, ::GetKeyState(VK_SHIFT) < 0 ? goPrev : goNext);
        break;
    case VK_PRIOR:
        target = GetCursorCell(m_cellFocused, goPageUp);
        break;
    case VK_NEXT:
        target = GetCursorCell(m_cellFocused, goPageDown);
        break;
    case VK_HOME:
        target = GetCursorCell(m_cellFocused, control || m_bRowSelect ? goGridHome : goHome);
        break;
    case VK_END:
        target = GetCursorCell(m_cellFocused, control || m_bRowSelect ? goGridEnd : goEnd);
        break;
    case VK_LEFT:
        target = GetCursorCell(m_cellFocused, goLeft);
        // In row select the sideways arrows also scroll the view, since MakeCellVisible makes no
        // horizontal move in that mode.
        if (m_bRowSelect)
            ScrollHorizontally(::GetScrollPos(m_hWnd, SB_HORZ) - m_nHorzLineStep);
        break;
    case VK_RIGHT:
        target = GetCursorCell(m_cellFocused, goRight);
        if (m_bRowSelect)
            ScrollHorizontally(::GetScrollPos(m_hWnd, SB_HORZ) + m_nHorzLineStep);
        break;
    case VK_UP:
        // Without selection the cursor is not the reference point, so the arrows start from the
        // edge of the visible rows and make the view scroll.
        target = GetCursorCell(m_bAllowSelect ? m_cellFocused
                                              : CVirtualGridCell{m_visOrigin.col, m_visOrigin.row},
                               goUp);
        break;
    case VK_DOWN: {
        CVirtualGridCell from = m_cellFocused;
        if (!m_bAllowSelect) {
            // Starts at the last row counted as visible, or one higher if that row is cut off.
            // With the origin at row 10 and 8 visible rows that is row 17, or 16 when 17 does not
            // fit.
            from = {m_visOrigin.col, m_visOrigin.row + m_visSize.row - 1};
            if (!IsCellVisible(from, FALSE))
                --from.row;
        }
        target = GetCursorCell(from, goDown);
        break;
    }
    default:
        move = false;
        break;
    }
    if (move)
        SetCursor(target, TRUE, TRUE);
    CWnd::OnKeyDown(key, repeat, flags);
}

// Mouse.

BOOL CVirtualGridCtrl::AcquireFocus()
{
    // The result is read back after SetFocus, because a hidden window does not ask for focus and
    // another control may take it back. The mouse handlers drop the press when it is FALSE.
    if (IsActiveControl()) {
        if (::GetFocus() != m_hWnd)
            SetFocus();
    } else if (IsWindowVisible()) {
        SetFocus();
        if (m_bAlwaysEdit && m_pEdit)
            UpdateEdit(TRUE);
    }
    return IsActiveControl();
}

CVGridHeaderSection* CVirtualGridCtrl::GetSectionAt(CPoint point)
{
    CVGridHeaderSection* section = nullptr;
    return m_header.GetSections().FindSection(point, section) ? section : nullptr;
}

CVGridHeaderSection* CVirtualGridCtrl::GetResizeSectionAt(CPoint point)
{
    CVGridHeaderSection* section = nullptr;
    return m_header.GetSections().FindResizeSection(point, section) ? section : nullptr;
}

void CVirtualGridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    HideTitleTip();
    if (!AcquireFocus()) {
        ::ReleaseCapture();
        return;
    }
    if (m_bShowHeader && GetHeaderRect().PtInRect(point)) {
        // The resize edge is tested before the section, because a point near a border can lie in
        // both and a drag must not become a header click.
        if (CVGridHeaderSection* section = GetResizeSectionAt(point)) {
            StartColResize(section, point.x, point.y);
        } else if (CVGridHeaderSection* clicked = GetSectionAt(point)) {
            // A flat header has no pressed look to track, so the click is settled on the press.
            // Otherwise StartHeaderClick captures the mouse and the click waits for the release.
            if (m_header.GetFlat()) {
                BOOL allow = TRUE;
                HeaderClicking(clicked, allow);
                if (allow)
                    HeaderClick(clicked);
            } else {
                StartHeaderClick(clicked, point);
            }
        }
        return;
    }
    CVirtualGridCell cell;
    // Remembered only for a press on a cell outside its check box; in the other grid results the
    // position stays reset by PressInGrid.
    if (PressInGrid(flags, point, cell) == GridPress::Cell)
        m_clickPos = cell;
}

// A press in the grid area, the same for single and double clicks: no cell under the point ends
// editing and unselects; a cell is focused, and a press in its check box is a check click.
CVirtualGridCtrl::GridPress CVirtualGridCtrl::PressInGrid(UINT flags, CPoint point,
                                                          CVirtualGridCell& cell)
{
    if (!(m_nCursorKeys & 8) || !GetGridRect().PtInRect(point))
        return GridPress::Outside;
    ResetClickPos();
    cell = GetCellAt(point.x, point.y);
    if (cell.IsEmpty()) {
        SetEditing(FALSE);
        SetCursor(m_cellFocused, FALSE, FALSE);
        return GridPress::NoCell;
    }
    // SetCursor may settle on another cell or be refused, yet CellClick and the check test still
    // use the cell under the pointer.
    SetCursor(cell, TRUE, TRUE);
    CellClick(cell, flags, point.x, point.y);
    if (!GetCheckRect(cell).PtInRect(point))
        return GridPress::Cell;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    Notify(VGN_CHECKCLICK);
    return GridPress::Check;
}

void CVirtualGridCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!AcquireFocus()) {
        ::ReleaseCapture();
        return;
    }
    if (m_bShowHeader && GetHeaderRect().PtInRect(point)) {
        CVGridHeaderSection* section = GetResizeSectionAt(point);
        CVGridColumn* column = section ? GetColumn(section->GetResizeColumnIndex()) : nullptr;
        if (column) {
            const int index = section->GetResizeColumnIndex();
            // The measured width is limited by the column's maximum, then offered to both hooks
            // before it is applied.
            int width = std::min(column->GetMaxWidth(), GetColumnMaxWidth(index));
            ColumnAutoSize(index, width);
            ColumnResize(index, width);
            // The flag is up during SetWidth, so code reached from there sees the change as a
            // resize, as it does at the end of a drag.
            m_bResizing = TRUE;
            column->SetWidth(width);
            m_bResizing = FALSE;
        }
        return;
    }
    CVirtualGridCell cell;
    const GridPress press = PressInGrid(flags, point, cell);
    // A double click in a check box has already been sent as a check click and must not start
    // editing or send VGN_DBLCLICK as well.
    if (press == GridPress::Outside || press == GridPress::Check)
        return;
    if (press == GridPress::Cell) {
        // Editing starts only if the cursor really landed on the clicked cell. If the editor
        // opens, no double click is reported; if it does not, the notification below goes out. A
        // press on no cell also gets there, with the empty cell's coordinates.
        if (cell == m_cellFocused && m_bAllowEdit) {
            SetEditing(TRUE);
            if (GetEditing())
                return;
        }
        m_clickPos = cell;
    }
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    Notify(VGN_DBLCLICK);
}

void CVirtualGridCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bResizing)
        StopColResize(FALSE);
    else if (m_bHeaderClicking)
        StopHeaderClick(FALSE);
    else
        CWnd::OnLButtonUp(flags, point);
}

void CVirtualGridCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bResizing) {
        StepColResize(point.x);
    } else if (m_bHeaderClicking) {
        const BOOL pressed = m_rcClickSection.PtInRect(point);
        // The pressed look follows the pointer in and out of the section and is repainted only
        // when it changes.
        if (pressed != m_bClickPressed) {
            m_bClickPressed = pressed;
            InvalidateRect(&m_rcClickSection, TRUE);
        }
    } else if (m_bTitleTips) {
        OfferTitleTip(point);
    }
    CWnd::OnMouseMove(flags, point);
}

void CVirtualGridCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    HideTitleTip();
    if (!AcquireFocus())
        ::ReleaseCapture();
    else
        Notify(VGN_RBUTTONDOWN);
    CWnd::OnRButtonDown(flags, point);
}

BOOL CVirtualGridCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // During a resize the sizing cursor stays wherever the pointer goes. Returning TRUE keeps the
    // default handling from replacing it.
    if (m_bResizing || (hitTest == HTCLIENT && m_bShowHeader && GetHeaderRect().PtInRect(point) &&
                        GetResizeSectionAt(point))) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CVirtualGridCtrl::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    if (GetRowCount() > 0) {
        InvalidateFocus();
        if (!m_pEdit)
            ShowCursor();
    }
}

void CVirtualGridCtrl::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    if (GetRowCount() > 0) {
        InvalidateFocus();
        // Focus going to the grid's own editor is not a loss: hiding the cursor then could close
        // the editor just as the user enters it.
        if (m_pEdit && (!newWnd || newWnd->m_hWnd != m_pEdit->m_hWnd))
            HideCursor();
    }
}

// Header clicks.

void CVirtualGridCtrl::HeaderClicking(CVGridHeaderSection* section, BOOL& allow)
{
    // The default answer needs clicks enabled for the grid and the section, and a section without
    // subsections. The incoming value of allow is ignored, and the VGN_HEADERCLICKING handler may
    // change the answer either way.
    allow = m_bHeaderClicks && section && section->GetAllowClick() &&
            section->GetSections().GetSize() == 0;
    m_dispInfo.item.section = section;
    m_dispInfo.item.allow = allow;
    Notify(VGN_HEADERCLICKING);
    allow = m_dispInfo.item.allow;
}

void CVirtualGridCtrl::HeaderClick(CVGridHeaderSection* section)
{
    m_dispInfo.item.section = section;
    Notify(VGN_HEADERCLICK);
}

void CVirtualGridCtrl::StartHeaderClick(CVGridHeaderSection* section, CPoint point)
{
    BOOL allow = TRUE;
    HeaderClicking(section, allow);
    if (!allow)
        return;
    m_pClickSection = section;
    m_rcClickSection = section->GetBoundsRect();
    m_bClickPressed = FALSE;
    m_bHeaderClicking = TRUE;
    // Capture brings the release to the grid even when the pointer has left the section or the
    // window.
    SetCapture();
    m_bClickPressed = m_rcClickSection.PtInRect(point);
    if (m_bClickPressed)
        InvalidateRect(&m_rcClickSection, TRUE);
}

void CVirtualGridCtrl::StopHeaderClick(BOOL cancel)
{
    // Kept because the flag is cleared before the click is sent. Releasing outside the section
    // leaves it FALSE, so the user can back out of a click.
    const BOOL pressed = m_bClickPressed;
    if (m_bClickPressed) {
        m_bClickPressed = FALSE;
        InvalidateRect(&m_rcClickSection, TRUE);
    }
    // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED at once
    // and its handling should not find a click still in progress.
    m_bHeaderClicking = FALSE;
    ::ReleaseCapture();
    if (!cancel && pressed)
        HeaderClick(m_pClickSection);
}

// Column resizing.

void CVirtualGridCtrl::StartColResize(CVGridHeaderSection* section, int x, int)
{
    m_pResizeSection = section;
    m_nResizeColumn = section->GetResizeColumnIndex();
    // Without a matching column the section's own bounds are dragged, within a range of 0 to
    // 10000.
    if (CVGridColumn* column = GetColumn(m_nResizeColumn)) {
        const CRect columns = GetColumnLeftRight(m_nResizeColumn);
        m_rcResize = CRect(columns.left, 0, columns.right, 0);
        m_nResizeMin = column->GetMinWidth();
        m_nResizeMax = column->GetMaxWidth();
    } else {
        m_rcResize = section->GetBoundsRect();
        m_nResizeMin = 0;
        m_nResizeMax = 10000;
    }
    CRect client;
    GetClientRect(&client);
    // The line starts at the top of the section's own header level and runs to the bottom of the
    // window: level 1 with sections 20 high starts at 20.
    m_rcResize.top = section->GetLevel() * m_header.GetSectionHeight();
    m_rcResize.bottom = client.bottom;
    m_nResizeLine = m_rcResize.right;
    // The distance between the pointer and the edge is kept through the drag so the edge does not
    // jump. An edge at 200 grabbed at 197 gives 3.
    m_nResizeOffset = m_rcResize.right - x;
    // Zero means that no line has been painted yet; StepColResize and StopColResize both depend on
    // this.
    m_nResizeSteps = 0;
    m_bResizing = TRUE;
    SetCapture();
}

void CVirtualGridCtrl::StepColResize(int x)
{
    // With the left edge at 100, the pointer at 240 and an offset of 3, the width is 143. It is
    // clamped again after ColumnResizing, which may have changed it.
    int width = std::clamp(x + m_nResizeOffset - int(m_rcResize.left), m_nResizeMin, m_nResizeMax);
    ColumnResizing(m_nResizeColumn, width);
    width = std::clamp(width, m_nResizeMin, m_nResizeMax);
    if (m_rcResize.left + width == m_nResizeLine) {
        if (m_nResizeSteps == 0)
            PaintResizeLine();
        ++m_nResizeSteps;
        return;
    }
    // Painting again at the old position takes the line away, so this must happen before
    // m_nResizeLine changes. On the first step there is nothing to remove.
    if (m_nResizeSteps > 0)
        PaintResizeLine();
    m_nResizeLine = m_rcResize.left + width;
    ++m_nResizeSteps;
    PaintResizeLine();
}

void CVirtualGridCtrl::StopColResize(BOOL cancel)
{
    ::ReleaseCapture();
    const int steps = m_nResizeSteps;
    // With no steps the mouse never moved, so a plain click on the edge leaves the width alone.
    // Otherwise the line is removed first, and the width is read back from its last position.
    if (steps > 0) {
        PaintResizeLine();
        if (!cancel) {
            int width =
                std::clamp(m_nResizeLine - int(m_rcResize.left), m_nResizeMin, m_nResizeMax);
            ColumnResize(m_nResizeColumn, width);
            width = std::clamp(width, m_nResizeMin, m_nResizeMax);
            if (CVGridColumn* column = GetColumn(m_nResizeColumn))
                column->SetWidth(width);
            if (m_pResizeSection)
                m_pResizeSection->SetWidth(width);
        }
    }
    m_bResizing = FALSE;
    // A cancelled drag only painted and removed the line, so the layout needs no update. Otherwise
    // scroll bars and visible range are refreshed before the editor is moved to its cell.
    if (!(cancel && steps > 0)) {
        UpdateScrollBars();
        UpdateVisOriginSize();
        FollowEdit();
        if (m_hWnd)
            Invalidate(TRUE);
    }
}

// Measures the width the column needs for the rows now in view; longer text further down is not
// counted. With no visible rows the column's own width is returned. The result is not limited by
// the column's maximum, which is left to the caller.
int CVirtualGridCtrl::GetColumnMaxWidth(int i)
{
    CVGridColumn* column = GetColumn(i);
    if (!column)
        return 0;
    if (m_visSize.row <= 0)
        return column->GetOwnWidth();
    HDC handle = ::GetDC(m_hWnd);
    CDC dc;
    dc.Attach(handle);
    int widest = 0;
    for (int r = 0; r < m_visSize.row; ++r) {
        const CVirtualGridCell cell{i, m_visOrigin.row + r};
        // Called for what it sets up in the device context, so it has to come before the text is
        // measured.
        GetCellColors(cell, dc);
        const CPoint indent = GetCellTextIndent(cell);
        CRect rect = GetEditRect(cell);
        rect.OffsetRect(-rect.left, -rect.top);
        // A right edge of 0 drops the present width as a limit for unwrapped text. Wrapped text
        // keeps it, so it is measured at the current width.
        if (!column->GetWordWrap())
            rect.right = 0;
        const CRect bounds =
            GetTextRect(dc, rect, indent.x, indent.y, column->GetAlignment(),
                        column->GetWantReturns(), column->GetWordWrap(), GetCellText(cell));
        int width = bounds.Width();
        // Check box, image with its indent, and grid line are added to the text. A text of 60 with
        // a check of 16, an image of 16 indented by 2 and a line of 1 needs 95.
        if (IsCellHasCheck(cell))
            width += m_nCheckWidth;
        if (IsCellHasImage(cell)) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy);
            width += cx + GetCellImageIndent(cell).x;
        }
        if (m_bGridLines && (m_nGridStyle & gsVertLine))
            width += m_nGridLineWidth;
        widest = std::max(widest, width);
    }
    // The handle came from GetDC and must go back through ReleaseDC. Without Detach the CDC
    // destructor would try to delete it.
    dc.Detach();
    ::ReleaseDC(m_hWnd, handle);
    return widest;
}

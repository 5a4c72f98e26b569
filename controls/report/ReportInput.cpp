// The report window's input: scrolling, header hover and column drags, caption sorting,
// selection, the copy menu and the clipboard.
#include "controls/report/ZuvedEverov.h"

#include "controls/WidgetryApp.h"
#include "journaler/MxLogger.h"
#include "platform/winctrl.h"

#include <algorithm>

// Scrolling.

void CZuvedEverov::ScrollTo(int& offset, int target, int content, int view)
{
    // The inner max matters when the content is smaller than the view: the upper limit would be
    // negative, and std::clamp requires it not to be below the lower one. With content 500 and
    // view 300, a target of 250 ends at 200.
    offset = std::clamp(target, 0, std::max(0, content - view));
}

void CZuvedEverov::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    // Reacts only to the report's own vertical bar.
    if (!bar || bar->m_hWnd != m_vBar.m_hWnd)
        return;
    int target = m_nVOffset;
    switch (code) {
    case SB_LINEUP: target -= 16; break;
    case SB_LINEDOWN: target += 16; break;
    case SB_PAGEUP: target -= m_nViewHeight; break;
    case SB_PAGEDOWN: target += m_nViewHeight; break;
    // The bar counts in steps of 16 pixels, so thumb position 5 means offset 80.
    case SB_THUMBTRACK: target = 16 * int(position); break;
    default: return;
    }
    ScrollTo(m_nVOffset, target, m_nContentHeight, m_nViewHeight);
    // Rounds up so that the last partial step counts. Offset 200 gives position 13 instead of 12,
    // and tracking back to 13 gives 208, which ScrollTo limits to the 200 it came from.
    m_vBar.SetScrollPos((m_nVOffset + 15) / 16, TRUE);
    InvalidateHeader();
    m_view.Invalidate(TRUE);
    m_view.SetFocus();
}

void CZuvedEverov::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (!bar || bar->m_hWnd != m_hBar.m_hWnd)
        return;
    int target = m_nHOffset;
    switch (code) {
    case SB_LINELEFT: target -= 16; break;
    case SB_LINERIGHT: target += 16; break;
    case SB_PAGELEFT: target -= m_nViewWidth; break;
    case SB_PAGERIGHT: target += m_nViewWidth; break;
    case SB_THUMBTRACK: target = 16 * int(position); break;
    default: return;
    }
    ScrollTo(m_nHOffset, target, m_nContentWidth, m_nViewWidth);
    m_hBar.SetScrollPos(m_nHOffset / 16, TRUE);
    InvalidateHeader();
    m_view.Invalidate(TRUE);
    m_view.SetFocus();
}

BOOL CZuvedEverov::OnWheelView(short delta)
{
    // One wheel notch is 120, which moves the content by 60 pixels. A positive delta, the wheel
    // turned away from the user, scrolls up.
    ScrollTo(m_nVOffset, m_nVOffset - delta / 2, m_nContentHeight, m_nViewHeight);
    if (m_vBar.m_hWnd)
        m_vBar.SetScrollPos((m_nVOffset + 15) / 16, TRUE);
    m_view.Invalidate(TRUE);
    return TRUE;
}

// Scrolls just far enough to bring the whole selected row into view. It reads the row's rectangle,
// so the layout must be up to date when it runs.
void CZuvedEverov::AdjustSelectedRow()
{
    m_bScrollToSelection = 0;
    if (!m_bVBarShown)
        return;
    CDataGrid* grid = GetSubGridByIndex(m_nSelBlock);
    CDataGridRow* row = grid ? grid->GetRow(m_nSelRow) : nullptr;
    if (!row)
        return;
    const RECT& rect = row->Rect();
    // A row above the view is aligned with its top, one below with its bottom: with a view 300
    // high at offset 0, a row from 310 to 334 gives offset 34. A row already in view causes no
    // repaint.
    if (rect.top < m_nVOffset)
        m_nVOffset = rect.top;
    else if (rect.bottom > m_nVOffset + m_nViewHeight)
        m_nVOffset = rect.bottom - m_nViewHeight;
    else
        return;
    m_vBar.SetScrollPos((m_nVOffset + 15) / 16, TRUE);
    m_view.Invalidate(TRUE);
}

// Header mouse.

BOOL CZuvedEverov::OnSetCursor(CWnd*, UINT, UINT)
{
    LPCSTR shape = IDC_ARROW;
    if (m_bDragging || m_nHoverEdge >= 0)
        shape = IDC_SIZEWE;
    else if (m_nHoverCaption >= 0)
        shape = IDC_HAND;
    ::SetCursor(::LoadCursor(nullptr, shape));
    // TRUE ends the handling of the message, so the default does not replace the cursor just set.
    return TRUE;
}

void CZuvedEverov::OnMouseMove(UINT, CPoint point)
{
    // Windows ends the tracking once it has sent the leave message, so it is requested again on
    // the first move after OnMouseLeave.
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        m_bTrackingLeave = 1;
    }
    if (m_bDragging && m_nHoverEdge >= 0 && m_nHoverEdge < int(m_columns.size())) {
        GRID_COLUMN& column = m_columns[size_t(m_nHoverEdge)];
        // Finds the left edge of the dragged column in window coordinates. With columns 100 and 80
        // wide and offset 20, the second starts at 80; dragging its edge to x = 200 makes it 120
        // wide.
        int c = -m_nHOffset;
        for (int k = 0; k < m_nHoverEdge; ++k)
            c += m_columns[size_t(k)].nWidth;
        const int width = std::max(int(point.x) - c, column.nMinWidth);
        m_view.ShowDragLine(c + width);
        if (width != column.nWidth) {
            column.nWidth = width;
            column.nLayoutType = 0;
            // Only the header follows the drag; the rows are measured again once, in
            // EndColumnDrag.
            CRect header(0, 0, m_nViewWidth, m_nHeaderHeight);
            InvalidateRect(&header, TRUE);
        }
        return;
    }
    m_nHoverEdge = m_nHoverCaption = -1;
    if (point.y < 0 || point.y >= m_nHeaderHeight || point.x < 0 || point.x >= m_nViewWidth)
        return;
    int right = -m_nHOffset;
    // Edges are tested before captions because the grip zone, two pixels to either side, lies over
    // the captions and would otherwise not be reachable.
    if (m_info.bEnableDragColumnWidth)
        for (size_t k = 0; k < m_columns.size(); ++k) {
            right += m_columns[k].nWidth;
            if (std::abs(right - int(point.x)) <= 2) {
                m_nHoverEdge = int(k);
                return;
            }
        }
    if (!m_info.bEnableSort)
        return;
    int left = -m_nHOffset;
    for (size_t k = 0; k < m_columns.size(); ++k) {
        if (point.x >= left && point.x < left + m_columns[k].nWidth) {
            m_nHoverCaption = int(k);
            return;
        }
        left += m_columns[k].nWidth;
    }
}

// Ends a drag on button release or mouse leave; with no drag running it does nothing.
void CZuvedEverov::EndColumnDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = 0;
    // Wrapping depends on the column width, so a changed width invalidates the remembered text
    // heights and each row's size. A press without movement skips this work.
    if (m_nHoverEdge >= 0 && m_nHoverEdge < int(m_columns.size()) &&
        m_columns[size_t(m_nHoverEdge)].nWidth != m_nDragStartWidth) {
        m_textHeights.Reset();
        SetRecalcForEveryGrid();
        ReLayoutGrid();
    }
    m_view.HideDragLine();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CZuvedEverov::OnMouseLeave()
{
    // Must come before the hover fields are reset, since it needs the dragged column's number to
    // see whether the width has changed.
    EndColumnDrag();
    m_bTrackingLeave = 0;
    m_nHoverEdge = m_nHoverCaption = -1;
    m_bDragging = 0;
}

void CZuvedEverov::OnLButtonDown(UINT, CPoint point)
{
    if (m_view.m_hWnd)
        m_view.SetFocus();
    // A press without a move before it (a click straight after another window's) still hits.
    if (!m_bDragging && m_nHoverEdge < 0 && m_nHoverCaption < 0)
        OnMouseMove(0, point);
    if (m_nHoverEdge >= 0 && m_info.bEnableDragColumnWidth) {
        const GRID_COLUMN& column = m_columns[size_t(m_nHoverEdge)];
        m_nDragStartWidth = column.nWidth;
        m_bDragging = 1;
        // With the mouse captured, moves outside the window still arrive and the drag goes on.
        SetCapture();
        int edge = -m_nHOffset;
        for (int k = 0; k <= m_nHoverEdge; ++k)
            edge += m_columns[size_t(k)].nWidth;
        m_view.ShowDragLine(edge);
    } else if (m_nHoverCaption >= 0 && m_info.bEnableSort) {
        // The first click on an unsorted column sorts it descending; further clicks switch between
        // the two directions.
        const eSortState old = m_columns[size_t(m_nHoverCaption)].sortState;
        Sort(m_nHoverCaption, old == SortDescending ? SortAscending : SortDescending);
    }
}

// Windows reports the second of two quick presses as a double click. Handling it as a press lets
// fast clicks on a caption switch the direction each time.
void CZuvedEverov::OnLButtonDblClk(UINT flags, CPoint point)
{
    OnLButtonDown(flags, point);
}

void CZuvedEverov::OnLButtonUp(UINT, CPoint)
{
    EndColumnDrag();
}

void CZuvedEverov::OnSetFocus(CWnd*)
{
    if (m_view.m_hWnd)
        m_view.SetFocus();
}

// Sorting and selection.

void CZuvedEverov::Sort(int column, eSortState state)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    for (size_t k = 0; k < m_columns.size(); ++k)
        m_columns[k].sortState = int(k) == column ? state : SortNone;
    // Saved first because ClearSelected resets all three fields.
    const int block = m_nSelBlock, row = m_nSelRow, selectedColumn = m_nSelColumn;
    ClearSelected();
    const ReportRowLess less = m_columns[size_t(column)].pfnLess;
    m_mainGrid.Sort(column, state, less);
    for (auto& form : m_subForms)
        if (form->GetSubType() == 0)
            static_cast<CDataGrid*>(form.get())->Sort(column, state, less);
    // The selection goes back to the same row number, which after sorting may hold different data.
    SelectRow(row, block);
    // SelectRow resets the column to -1, so it is put back afterwards, and only if a row was
    // selected.
    if (m_nSelRow >= 0)
        m_nSelColumn = selectedColumn;
    m_bScrollToSelection = 1;
    if (m_info.bAutoClearSelected)
        ClearSelected();
    ReLayoutGrid();
}

void CZuvedEverov::SetRowRecalc(int block, int row)
{
    if (CDataGrid* grid = GetSubGridByIndex(block)) {
        grid->SetRecalc(1);
        if (CDataGridRow* r = grid->GetRow(row))
            r->SetRecalc(1);
    }
}

// Returns 1 only if the selection moved to an existing row. Choosing the current row again changes
// nothing; a row that does not exist returns 0, but the old selection is already gone by then. The
// parent is not notified from here.
int CZuvedEverov::SelectRow(int row, int block)
{
    if (row == m_nSelRow && block == m_nSelBlock)
        return 0;
    ClearSelected();
    CDataGrid* grid = GetSubGridByIndex(block);
    if (!grid || !grid->GetRow(row))
        return 0;
    m_nSelBlock = block;
    m_nSelRow = row;
    m_nSelColumn = -1;
    m_bScrollToSelection = 1;
    SetRowRecalc(block, row);
    ReLayoutGrid();
    return 1;
}

void CZuvedEverov::ClearSelected()
{
    CDataGrid* grid = GetSubGridByIndex(m_nSelBlock);
    if (m_nSelRow < 0 || !grid || !grid->GetRow(m_nSelRow))
        return;
    // The old row is marked while the fields still name it, so that it is measured again without
    // the selected look.
    SetRowRecalc(m_nSelBlock, m_nSelRow);
    m_nSelBlock = m_nSelRow = m_nSelColumn = -1;
    ReLayoutGrid();
}

// Callers test pRow to see whether anything is selected, because block -1 also stands for the main
// grid.
SELECTED_INFO CZuvedEverov::GetSelectedInfo()
{
    CDataGrid* grid = GetSubGridByIndex(m_nSelBlock);
    CDataGridRow* row = grid ? grid->GetRow(m_nSelRow) : nullptr;
    if (!row)
        return {-1, -1, nullptr, nullptr};
    return {m_nSelBlock, m_nSelRow, grid, row};
}

// Sets block to -1 for the main grid, to the sub-form's index, or to -2 for no hit. Sub-forms are
// tested by height alone, so a point to the side of one still finds it.
CSubForm* CZuvedEverov::GetPointSubForm(POINT point, int& block)
{
    block = -1;
    if (::PtInRect(&m_mainGrid.m_rcForm, point))
        return &m_mainGrid;
    for (size_t i = 0; i < m_subForms.size(); ++i)
        if (m_subForms[i]->m_rcForm.top <= point.y && point.y < m_subForms[i]->m_rcForm.bottom) {
            block = int(i);
            return m_subForms[i].get();
        }
    block = -2;
    return nullptr;
}

// Body mouse.

void CZuvedEverov::OnLButtonDownView(CPoint point)
{
    if (!m_info.bEnableSelectRow)
        return;
    // Turns view coordinates into content coordinates: y = 40 at offset 200 is 240. An offset
    // counts only while its bar is shown.
    POINT content{point.x + (m_bHBarShown ? m_nHOffset : 0), point.y + (m_bVBarShown ? m_nVOffset : 0)};
    int block = -2, row = -1, column = -1;
    CSubForm* form = GetPointSubForm(content, block);
    if (form && form->GetSubType() == 0)
        static_cast<CDataGrid*>(form)->CheckSelect(content, row, column);
    if (row >= 0) {
        if (block == m_nSelBlock && row == m_nSelRow) {
            if (column != m_nSelColumn) {
                m_nSelColumn = column;
                // The row remains selected, so the layout would see no difference; the mark makes
                // it record the new selected cell.
                SetRowRecalc(block, row);
                ReLayoutGrid();
            }
            return;
        }
        SelectRow(row, block);
        // Set after SelectRow, which leaves the column at -1.
        m_nSelColumn = column;
        m_bScrollToSelection = 1;
        SELECTED_INFO info = GetSelectedInfo();
        if (info.nSubForm == -1)
            info.pGrid = nullptr; // a row of the main grid
        if (CWnd* parent = GetParent())
            parent->SendMessage(REPORT_NOTIFY_SELECTED, m_nId, LPARAM(&info));
        return;
    }
    // A click that hits no row sends the parent 0 instead of a record, whether or not the
    // selection itself is cleared.
    if (GetSelectedInfo().pRow) {
        if (m_info.bAutoClearSelected)
            ClearSelected();
        if (CWnd* parent = GetParent())
            parent->SendMessage(REPORT_NOTIFY_SELECTED, m_nId, 0);
    }
}

void CZuvedEverov::OnRButtonDownView(CPoint point)
{
    // Runs the left-button handling first, so the row under the pointer is selected and the parent
    // notified before the menu opens.
    OnLButtonDownView(point);
    if (!m_info.bEnableCopy || !GetSelectedInfo().pRow || !m_menu.GetSafeHmenu())
        return;
    // The menu command arrives as a later message, so the target is remembered here instead of
    // being read from the selection then.
    m_nCopyBlock = m_nSelBlock;
    m_nCopyRow = m_nSelRow;
    m_nCopyColumn = m_nSelColumn;
    m_menu.EnableMenuItem(2, MF_BYCOMMAND | (m_nSelColumn < 0 ? MF_DISABLED : MF_ENABLED));
    // The point is relative to the body view, which starts below the header.
    CPoint screen(point.x, point.y + m_nHeaderHeight);
    ClientToScreen(&screen);
    m_menu.TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
}

void CZuvedEverov::OnLButtonDbClkView(CPoint)
{
    if (!GetSelectedInfo().pRow)
        return;
    SELECTED_INFO info = GetSelectedInfo();
    if (CWnd* parent = GetParent())
        parent->SendMessage(REPORT_NOTIFY_DBLCLK, m_nId, LPARAM(&info));
}

// Copying.

BOOL CZuvedEverov::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case 1: OnCopyRow(); return TRUE;
    case 2: OnCopyCell(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}

// Looks the row up again by number, and returns null if the grid or the row is gone by the time
// the command arrives.
CDataGridRow* CZuvedEverov::GetCopyRow()
{
    CDataGrid* grid = GetSubGridByIndex(m_nCopyBlock);
    return grid ? grid->GetRow(m_nCopyRow) : nullptr;
}

void CZuvedEverov::OnCopyRow()
{
    CDataGridRow* row = GetCopyRow();
    if (!row)
        return;
    std::string text;
    // A missing cell still leaves its place between separators: "a", no cell and "c" give "a |  |
    // c".
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (c > 0)
            text += " | ";
        if (const CDataGridCell* cell = row->GetCell(c))
            text += cell->m_strText;
    }
    ClipString(text);
}

void CZuvedEverov::OnCopyCell()
{
    CDataGridRow* row = GetCopyRow();
    if (!row)
        return;
    const CDataGridCell* cell = row->GetCell(m_nCopyColumn);
    ClipString(cell ? cell->m_strText : std::string());
}

void CZuvedEverov::ClipString(const std::string& text)
{
    // Only one window at a time can hold the clipboard open, so this can fail. The old content
    // then remains, and there is nothing to close on this way out.
    if (!::OpenClipboard(m_hWnd)) {
        MXLOG_ERROR(widgetry::Logger(), "report: the clipboard could not be opened; nothing copied");
        return;
    }
    ::EmptyClipboard();
    platform::setClipboardText(text);
    ::CloseClipboard();
}

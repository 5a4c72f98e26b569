// The drawn table under the mouse and keys: hit test, selection, scrolling, the drag loop for
// resizing and moving, tips, and sorting rows by a column.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "TableShared.h"
#include "chartbase/RectUtil.h"
#include "holder/IRegionNode.h"
#include "platform/winuser.h"

using namespace chartbase;

namespace {

// Compares without regard to case, keeping the two bytes of a GBK character together so that
// a trail byte is never case-folded.
int CompareNoCase(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *y != 0) {
        // A byte from 0x81 up leads a pair only if another byte follows; the check for zero keeps
        // the walk from stepping over the end of a text cut in the middle of a character.
        const bool wideX = *x >= 0x81 && x[1] != 0, wideY = *y >= 0x81 && y[1] != 0;
        if (wideX || wideY) {
            // A pair is compared as one 16-bit number, so it ranks after any single byte: the
            // smallest pair is above 0x8100, while a single byte is at most 0xFF.
            const int first = wideX ? (*x << 8 | x[1]) : *x, second = wideY ? (*y << 8 | y[1]) : *y;
            if (first != second)
                return first < second ? -1 : 1;
            x += wideX ? 2 : 1;
            y += wideY ? 2 : 1;
            continue;
        }
        const int first = std::tolower(*x), second = std::tolower(*y);
        if (first != second)
            return first < second ? -1 : 1;
        ++x;
        ++y;
    }
    // At least one text has ended here. If only one has, the shorter ranks first, because its
    // terminating zero is the smaller value.
    return *x == *y ? 0 : (*x < *y ? -1 : 1);
}

// Both null and -1 stand for no window, the same rule the scroll bar applies to its timer window.
bool ValidWindow(HWND window)
{
    return window != nullptr && window != reinterpret_cast<HWND>(intptr_t(-1));
}

} // namespace

bool CDrawTableBase::IsShiftPressed()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}
bool CDrawTableBase::IsCtrlPressed()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// The kinds come from GetCellID: 1 over a border that can be dragged, 4 over an item that acts as
// a link, and 2 elsewhere, which falls to the default cursor.
void CDrawTableBase::SetMouseCursor(int cursorKind)
{
    if (m_pRegionNode == nullptr)
        return;
    m_pRegionNode->SetRegionCursor(cursorKind == 1 ? 32644 : cursorKind == 4 ? 32649 : 32512);
}

// Finds the cell under the point and records what a press there would start. It is not a plain
// query: it resets m_dwDrawOper and m_wSignal, stops the tip timer, clears the marks of the cell
// hit before, and then sets the hit part, active item and signal of the new one. On a return of -1
// the output arguments are untouched, so callers set the cursor kind to 2 beforehand.
int CDrawTableBase::GetCellID(POINT point, int* cursorKind, POINT* cellCorner, int* signal)
{
    if (!Contains(m_rcTable, point))
        return -1;
    m_dwDrawOper = 0;
    m_wSignal = 1;
    KillTipTimer();
    // Uses the cell of the previous hit, so this must run before the caller stores the new result
    // in m_nNowCellID.
    ResetCell(m_nNowCellID);
    int left = m_rcTable.left, screenColumn = -1;
    for (int x = 0; x < m_nShowColCount && x < m_nColCount; ++x) {
        const int column = ColNumToIndex(x);
        if (column < 0 || column >= int(m_arColInfo.size()))
            break;
        // Columns differ in width, so the edges are summed from the left. With widths 80, 60 and
        // 100 in a table starting at 0, a point at 90 passes the first column and lands in the
        // second, with left at 80.
        const int right = left + m_arColInfo[size_t(column)].nWidth;
        if (point.x < right) {
            screenColumn = x;
            break;
        }
        left = right;
    }
    if (screenColumn < 0)
        return -1;
    int screenRow = -1, top = m_rcTable.top;
    for (int y = 0; y < m_nShowRowCount && y < m_nRowCount; ++y) {
        // With TS_DOUBLE_FIRST_ROW the first screen row is twice as high, so a row cannot be found
        // by one division here.
        const int height =
            (y == 0 && (m_wStyle & TS_DOUBLE_FIRST_ROW)) ? 2 * m_nRowHeight : m_nRowHeight;
        if (point.y < top + height) {
            screenRow = y;
            break;
        }
        top += height;
    }
    if (screenRow < 0)
        return -1;
    const POINT screen{screenColumn, screenRow};
    const int index = PointToIndex(screen);
    CDrawCell* cell = GetCell(index);
    int kind = 2;
    if (cell != nullptr) {
        // The grip of a border reaches 3 pixels beyond the pen's width: with a pen of 1, offsets
        // below 4 from the cell's left edge count as the border.
        const int tolerance = cell->m_ptPenWidth.x + 3;
        // The border at a cell's left edge resizes the column before it. The first column after
        // the fixed ones is therefore left out, since its neighbour is fixed.
        if (point.x - left < tolerance && (cell->m_dwType & 0x10) &&
            screenColumn > m_nFixColCount) {
            kind = 1;
            m_wSignal = 2;
        } else {
            cell->m_nHitPart = 1;
            RECT cellRect;
            GetCellRect(screen, cellRect);
            std::vector<RECT> spans;
            ItemSpans(cell, cellRect, spans);
            for (size_t i = 0; i < spans.size(); ++i) {
                if (point.x < spans[i].left || point.x >= spans[i].right)
                    continue;
                CDrawItem* item = (*cell)[i];
                cell->m_nActiveItem = int(i);
                // Item 0 has no item to its left, so its left edge cannot serve as a divider
                // between two items.
                if (point.x - spans[i].left < tolerance && i > 0) {
                    if (item->m_dwType & 0x400) {
                        cell->m_nHitPart = 2;
                        kind = 1;
                    }
                } else if (item->m_dwType & 0x800) {
                    cell->m_nHitPart = 4;
                } else if (item->m_dwType & 0x8) {
                    const RECT& text = item->m_rcItem;
                    const bool onText = point.x >= text.left + 2 && point.x < text.right - 2 &&
                                        point.y >= text.top + 2 && point.y < text.bottom - 2;
                    // A link reacts over its text, less a rim of 2 pixels. For texts longer than
                    // 10 bytes the whole item reacts.
                    if (onText || std::strlen(item->m_szText) > 10) {
                        cell->m_nHitPart = 16;
                        // Marks the item as hot. CopyCellContents strips this bit, so the look
                        // does not travel when rows are shifted.
                        item->m_dwType |= 0x100;
                        kind = 4;
                    } else {
                        item->m_dwType &= ~DWORD(0x100);
                    }
                }
                break;
            }
        }
        if (kind != 1) {
            if (kind == 4) {
                m_wSignal = 16;
                SetRedrawTimes(2);
            } else {
                // Bit 0x20 lets the cell start a column drag and bit 0x40 a row drag. When a cell
                // outside the fixed rows carries both, the row wins because it is set last.
                if (cell->m_dwType & 0x20)
                    m_wSignal = screenColumn >= m_nFixColCount ? 4 : 0;
                if (cell->m_dwType & 0x40)
                    if (screenRow >= m_nFixRowCount)
                        m_wSignal = 8;
            }
        }
        // Each hit stops the tip timer above and starts it again here, so a tip appears only after
        // the mouse has rested for the full delay.
        if (cell->m_dwType & 0x100)
            StartTipTimer();
    }
    if (cursorKind != nullptr)
        *cursorKind = kind;
    if (cellCorner != nullptr)
        *cellCorner = POINT{left, top};
    if (signal != nullptr)
        *signal = m_wSignal;
    return index;
}

// Looks a cell up without changing any member. DropDrag depends on that: it searches for the
// target while m_dwDrawOper and m_wSignal still describe the drag, which the other overload would
// wipe out.
int CDrawTableBase::GetCellID(POINT point, int& cursorKind, POINT& cellCorner)
{
    cursorKind = 2;
    if (!Contains(m_rcTable, point))
        return -1;
    int left = m_rcTable.left, screenColumn = -1;
    for (int x = 0; x < m_nShowColCount && x < m_nColCount; ++x) {
        const int column = ColNumToIndex(x);
        if (column < 0 || column >= int(m_arColInfo.size()))
            break;
        const int right = left + m_arColInfo[size_t(column)].nWidth;
        if (point.x < right) {
            screenColumn = x;
            break;
        }
        left = right;
    }
    if (screenColumn < 0 || m_nRowHeight <= 0)
        return -1;
    const int screenRow = (point.y - m_rcTable.top) / m_nRowHeight;
    if (screenRow >= m_nShowRowCount || screenRow >= m_nRowCount)
        return -1;
    const int index = PointToIndex(POINT{screenColumn, screenRow});
    CDrawCell* cell = GetCell(index);
    if (cell != nullptr && point.x - left < cell->m_ptPenWidth.x + 3 && (cell->m_dwType & 0x10))
        cursorKind = 1;
    cellCorner = POINT{left, m_rcTable.top + screenRow * m_nRowHeight};
    return index;
}

BOOL CDrawTableBase::MouseMove(UINT flags, POINT point, mxRefMouseMsg*)
{
    // The bars and the title are asked before the cells, and the first to return nonzero takes the
    // move. A bar whose thumb is held goes on taking moves outside its own area.
    if (m_pHorScroll != nullptr && m_pHorScroll->GetVisible() &&
        m_pHorScroll->MouseMove(flags, point))
        return 1;
    if (m_pHorArrowScroll != nullptr && m_pHorArrowScroll->MouseMove(flags, point))
        return 1;
    if (m_pVerScroll != nullptr && m_pVerScroll->GetVisible() &&
        m_pVerScroll->MouseMove(flags, point))
        return 1;
    if (m_pTitle != nullptr && m_pTitle->MouseMove(flags, point))
        return 1;
    if (!Contains(m_rcTable, point))
        return 0;
    m_ptMouse = point;
    int kind = 2;
    m_nNowCellID = GetCellID(point, &kind, nullptr, nullptr);
    SetMouseCursor(kind);
    // A nonzero count means the look under the mouse has changed, so that many further moves each
    // cause one repaint, which also removes a highlight just left.
    if (m_nRedrawTimes > 0) {
        InValidate(nullptr, 0);
        --m_nRedrawTimes;
    }
    return 1;
}

BOOL CDrawTableBase::MouseDown(UINT flags, POINT point, mxRefMouseMsg*)
{
    m_ptMouse = point;
    int kind = 2;
    m_nNowCellID = GetCellID(point, &kind, nullptr, nullptr);
    SetMouseCursor(kind);
    if (m_pVerScroll != nullptr && m_pVerScroll->GetVisible() &&
        m_pVerScroll->MouseDown(flags, point))
        return 1;
    if (m_pHorScroll != nullptr && m_pHorScroll->GetVisible() &&
        m_pHorScroll->MouseDown(flags, point))
        return 1;
    if (m_pHorArrowScroll != nullptr && m_pHorArrowScroll->MouseDown(flags, point))
        return 1;
    if (m_pTitle != nullptr && m_pTitle->MouseDown(flags, point))
        return 1;
    const int index = m_nNowCellID;
    CDrawCell* cell = GetCell(index);
    // Without a cell there is nothing to select or drag, and the press is reported as not handled.
    if (cell == nullptr)
        return 0;
    const int row = GetRow(index);
    if (row >= m_nFixRowCount && row >= 0) {
        if (m_wStyle & TS_SINGLE_SELECT) {
            // Only one row can be active in this style, so the last active row is the one to
            // clear.
            const int last = GetLastActiveRow();
            if (last >= 0)
                RemoveActiveRow(last);
            SetActiveRow(row);
        } else if (m_wStyle & TS_MULTI_SELECT) {
            if (IsShiftPressed()) {
                // The first active row is the anchor of a range. Rows are added from the anchor
                // towards the clicked row, so the anchor stays at the front for the next shift
                // click and the clicked row ends at the back. With anchor 3 and a click on 6 the
                // list becomes 3, 4, 5, 6.
                const int begin = GetBeginActiveRow();
                if (begin >= 0) {
                    RemoveAllActiveRow();
                    const int step = row >= begin ? 1 : -1;
                    for (int r = begin; r != row; r += step)
                        SetActiveRow(r);
                }
                SetActiveRow(row);
            } else if (IsCtrlPressed()) {
                if (std::find(m_arActiveRow.begin(), m_arActiveRow.end(), UINT(row)) !=
                    m_arActiveRow.end())
                    RemoveActiveRow(row);
                else
                    SetActiveRow(row);
            } else {
                RemoveAllActiveRow();
                SetActiveRow(row);
            }
        }
        if (m_wStyle & (TS_SINGLE_SELECT | TS_MULTI_SELECT)) {
            SetRedrawTimes(1);
            RedrawTable(nullptr);
        }
    }
    // Joins the part of the cell that was hit with the signal for the whole cell. This must come
    // before RunDragLoop, which tests the result to choose what to repaint and what a drop does.
    m_dwDrawOper = cell->m_nHitPart | m_wSignal;
    RunDragLoop(point, index);
    // A plain click has already been dealt with inside the loop, which sets OPER_IDLE. Another
    // value means a drag was dropped or cancelled, and its overlay must be painted away.
    if (m_dwDrawOper == OPER_IDLE)
        return 1;
    m_dwDrawOper = OPER_IDLE;
    InValidate(nullptr, 0);
    return 1;
}

// Runs a nested message loop from the press until the drag ends, so MouseDown does not return
// before then. A release applies the drag if the point has changed and counts as a click if it has
// not; a key or a change of buttons cancels. Other messages are dispatched, so timers and painting
// go on meanwhile.
void CDrawTableBase::RunDragLoop(POINT pressPoint, int pressedIndex)
{
    HWND window = HostWindow();
    m_ptPress = pressPoint;
    m_nPressedCell = pressedIndex;
    POINT dropPoint = pressPoint;
    bool apply = false;
    if (ValidWindow(window)) {
        SetCapture(window);
        int previousX = pressPoint.x;
        MSG message;
        while (GetMessage(&message, nullptr, 0, 0)) {
            // A key ends the drag with apply still false, so nothing is moved. The key message
            // itself is not dispatched.
            if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)
                break;
            if (message.message == WM_MOUSEMOVE) {
                POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
                // A message may belong to another window, so its point is carried over screen
                // coordinates into the host window's space before use.
                if (message.hwnd != window) {
                    ClientToScreen(message.hwnd, &at);
                    ScreenToClient(window, &at);
                }
                // The drag lives only while the left button alone is down. Another button, Shift
                // or Ctrl cancels it, as does a release that was seen elsewhere.
                if ((message.wParam &
                     (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) != MK_LBUTTON)
                    break;
                // Must be taken before m_ptMouse changes, because the label's old place has to be
                // repainted as well as the new one.
                const RECT previousLabel = GetDrawRect(m_ptMouse);
                m_ptMouse = at;
                dropPoint = at;
                if (m_dwDrawOper & OPER_RESIZE) {
                    // Repaints the strip between the old and the new guide line with a small
                    // margin: a move from 100 to 110 invalidates 97 to 115 over the table's full
                    // height.
                    const int from = std::min(previousX, int(at.x)) - 3;
                    const int to = std::max(previousX, int(at.x)) + 5;
                    RECT band = MakeRect(from, m_rcTable.top, to, m_rcTable.bottom);
                    InValidate(&band, 0);
                    previousX = at.x;
                } else if (m_dwDrawOper & (OPER_DRAG_COLUMN | OPER_DRAG_ROW)) {
                    RECT band = OverlayBand(previousLabel);
                    InValidate(&band, 0);
                }
                continue;
            }
            if (message.message == WM_LBUTTONUP || message.message == WM_RBUTTONDOWN) {
                POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
                if (message.hwnd != window) {
                    ClientToScreen(message.hwnd, &at);
                    ScreenToClient(window, &at);
                }
                dropPoint = at;
                apply = true;
                break;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        // Released only if the host still holds it, so a capture taken by another window during
        // the loop is left alone.
        if (GetCapture() == window)
            ReleaseCapture();
    }
    // A release where the press was is a click, wherever the mouse went in between.
    const bool moved = dropPoint.x != pressPoint.x || dropPoint.y != pressPoint.y;
    // Here the click handlers run, and only when the loop ended by a button message and not by a
    // cancel. The operation is cleared first, which tells MouseDown that no overlay remains.
    // Without a valid window the loop is skipped and this branch is taken with apply false.
    if (!moved) {
        m_dwDrawOper = OPER_IDLE;
        if (apply) {
            if (IsCellColFixed(pressedIndex))
                OnFixedColumnClick();
            if (IsCellRowFixed(pressedIndex))
                OnFixedRowClick();
        }
        return;
    }
    if (apply)
        DropDrag(pressPoint, dropPoint, pressedIndex);
}

RECT CDrawTableBase::OverlayBand(const RECT& previousLabel)
{
    // Covers the label's old and new place as well as the pressed cell. It relies on m_ptMouse
    // already holding the new point.
    RECT band = Union(previousLabel, GetDrawRect(m_ptMouse));
    band.right += 20; // the label grows with its text beyond the box
    band.bottom += 12;
    RECT pressed;
    if (GetCellRect(m_nPressedCell, pressed))
        band = Union(band, pressed);
    // The overlay of a column drag runs through the whole height of the table, and that of a row
    // drag through its whole width, so the band is widened to match.
    if (m_dwDrawOper & OPER_DRAG_COLUMN) {
        band.top = m_rcTable.top;
        band.bottom = m_rcTable.bottom;
    }
    if (m_dwDrawOper & OPER_DRAG_ROW) {
        band.left = m_rcTable.left;
        band.right = m_rcTable.right;
    }
    return band;
}

// Carries out a finished drag. OPER_RESIZE changes a column width or the split between two items
// in a cell, OPER_DRAG_COLUMN moves a column or an item, and OPER_DRAG_ROW moves a row. m_wSignal
// tells the whole column or row apart from the item inside a cell.
void CDrawTableBase::DropDrag(POINT pressPoint, POINT dropPoint, int pressedIndex)
{
    const int dx = dropPoint.x - pressPoint.x;
    const POINT pressedScreen = IndexToPoint(pressedIndex);
    CDrawCell* pressedCell = GetCell(pressedIndex);
    if (m_dwDrawOper & OPER_RESIZE) {
        if (m_wSignal & 0x2) {
            // The grip is at the left edge of the pressed column, so the one that changes width is
            // its left neighbour.
            ReSize(pressedScreen.x - 1, dx);
        } else if (pressedCell != nullptr && pressedCell->m_nActiveItem > 0) {
            const int item = pressedCell->m_nActiveItem;
            const int column = GetColumn(pressedIndex);
            // The split is applied to the other cells of the column too, so that their items stay
            // aligned. Cells lie column by column, so the index divided by the row count gives the
            // column: with 10 rows, cell 23 is row 3 of column 2.
            for (int i = 0; i < int(m_arCell.size()); ++i) {
                if (IsScreenStyle() && i / std::max(1, m_nRowCount) != column)
                    continue;
                CDrawCell* cell = m_arCell[size_t(i)];
                RECT rect;
                if (cell == nullptr || item >= int(cell->size()))
                    continue;
                // A row scrolled out of view has no rectangle on screen, so the column's stored
                // width stands in for it and hidden rows get the same split.
                if (!GetCellRect(i, rect) && IsScreenStyle()) {
                    rect = MakeRect(
                        0, 0,
                        column < int(m_arColInfo.size()) ? m_arColInfo[size_t(column)].nWidth : 0,
                        0);
                }
                const int width = Width(rect);
                if (width <= 40)
                    continue;
                CDrawItem* leftItem = (*cell)[size_t(item) - 1];
                CDrawItem* rightItem = (*cell)[size_t(item)];
                // Moves width from one item to its neighbour while the sum stays the same. In a
                // cell 100 wide split evenly, a drag by 10 gives 60 and 40, stored as ratios 0.6
                // and 0.4. A drag by 25 would leave 25, below the minimum of 30, and the cell is
                // skipped.
                const double leftWidth = leftItem->m_dRatio * width + dx;
                const double rightWidth = rightItem->m_dRatio * width - dx;
                if (leftWidth < 30 || rightWidth < 30)
                    continue;
                leftItem->m_dRatio = leftWidth / width;
                rightItem->m_dRatio = rightWidth / width;
            }
        }
    } else if (m_dwDrawOper & OPER_DRAG_COLUMN) {
        int kind;
        POINT corner;
        const int target = GetCellID(dropPoint, kind, corner);
        if (m_wSignal & 0x4) {
            if (target >= 0 && !IsCellColFixed(target)) {
                const POINT targetScreen = IndexToPoint(target);
                RECT rect;
                GetCellRect(target, rect);
                // A drop on the right half of a column means behind it, so the value passed to
                // MoveCol is a gap between columns and not a column.
                const int right = dropPoint.x >= (rect.left + rect.right) / 2 ? 1 : 0;
                MoveCol(pressedScreen.x, targetScreen.x + right);
            }
        } else if (target == pressedIndex && pressedCell != nullptr) {
            RECT rect;
            GetCellRect(target, rect);
            std::vector<RECT> spans;
            ItemSpans(pressedCell, rect, spans);
            int to = -1;
            for (size_t i = 0; i < spans.size(); ++i)
                if (dropPoint.x >= spans[i].left && dropPoint.x < spans[i].right) {
                    // The target is a gap between items: the left half of item i gives i, the
                    // right half i + 1.
                    to = int(i) + (dropPoint.x >= (spans[i].left + spans[i].right) / 2 ? 1 : 0);
                    break;
                }
            const int from = pressedCell->m_nActiveItem;
            const int column = GetColumn(pressedIndex);
            // The gaps on either side of the item itself would leave it where it is.
            if (to >= 0 && from >= 0 && to != from && to != from + 1) {
                for (int i = 0; i < int(m_arCell.size()); ++i) {
                    if (IsScreenStyle() && i / std::max(1, m_nRowCount) != column)
                        continue;
                    CDrawCell* cell = m_arCell[size_t(i)];
                    if (cell == nullptr || from >= int(cell->size()) || to > int(cell->size()))
                        continue;
                    CDrawItem* moving = (*cell)[size_t(from)];
                    cell->erase(cell->begin() + from);
                    // The erase has shifted later items down by one, so a gap behind the old place
                    // shrinks by one too. Moving item 0 to gap 2 inserts it at 1, between the two
                    // items that followed it.
                    cell->insert(cell->begin() + (to > from ? to - 1 : to), moving);
                }
            }
        }
    } else if ((m_dwDrawOper & OPER_DRAG_ROW) && (m_wSignal & 0x8)) {
        int kind;
        POINT corner;
        const int target = GetCellID(dropPoint, kind, corner);
        if (target >= 0 && !IsCellRowFixed(target)) {
            const POINT targetScreen = IndexToPoint(target);
            RECT rect;
            GetCellRect(target, rect);
            // As with columns, the lower half of a row means the gap below it.
            const int lower = dropPoint.y >= (rect.top + rect.bottom) / 2 ? 1 : 0;
            MoveRow(pressedScreen.y, targetScreen.y + lower);
        }
    }
}

BOOL CDrawTableBase::MouseUp(UINT flags, POINT point, mxRefMouseMsg*)
{
    // The scroll bars return 0 for a release outside their area, even if they were pressed, so the
    // event goes on to the next candidate.
    if (m_pVerScroll != nullptr && m_pVerScroll->MouseUp(flags, point))
        return 1;
    if (m_pHorScroll != nullptr && m_pHorScroll->MouseUp(flags, point))
        return 1;
    if (m_pTitle != nullptr && m_pTitle->MouseUp(flags, point))
        return 1;
    if (m_pHorArrowScroll != nullptr && m_pHorArrowScroll->MouseUp(flags, point))
        return 1;
    return 0;
}

BOOL CDrawTableBase::MouseDBDown(UINT, POINT point, mxRefMouseMsg*)
{
    int kind = 2;
    m_nNowCellID = GetCellID(point, &kind, nullptr, nullptr);
    SetMouseCursor(kind);
    return m_nNowCellID >= 0 ? 1 : 0;
}

BOOL CDrawTableBase::RButtonDown(UINT, POINT point, HWND, mxRefMouseMsg*)
{
    int kind = 2;
    m_nNowCellID = GetCellID(point, &kind, nullptr, nullptr);
    SetMouseCursor(kind);
    if (m_nNowCellID < 0)
        return 0;
    const int row = GetRow(m_nNowCellID);
    if (row >= m_nFixRowCount) {
        if (m_wStyle & TS_SINGLE_SELECT) {
            const int last = GetLastActiveRow();
            if (last >= 0)
                RemoveActiveRow(last);
            SetActiveRow(row);
        } else if (m_wStyle & TS_MULTI_SELECT) {
            const bool active = std::find(m_arActiveRow.begin(), m_arActiveRow.end(), UINT(row)) !=
                                m_arActiveRow.end();
            // A right click on a row already active, or with Ctrl held, keeps the selection as it
            // is; a click on another row replaces it.
            if (active || IsCtrlPressed())
                return 1;
            RemoveAllActiveRow();
            SetActiveRow(row);
        }
    }
    if (m_nRedrawTimes != 0)
        InValidate(nullptr, 0);
    return 1;
}

BOOL CDrawTableBase::OnMouseWheel(UINT flags, short delta, POINT point)
{
    if (m_pVerScroll == nullptr)
        return 0;
    return m_pVerScroll->MouseWheel(flags, delta, point);
}

BOOL CDrawTableBase::OnKey(UINT key, UINT, UINT)
{
    if (!(m_wStyle & (TS_SINGLE_SELECT | TS_MULTI_SELECT)))
        return 0;
    if (key == VK_UP || key == VK_DOWN) {
        const int last = GetLastActiveRow();
        int target;
        if (last < 0)
            target = m_nFixRowCount;
        else
            target = last + (key == VK_UP ? -1 : 1);
        // With no rows below the fixed ones the upper bound becomes m_nFixRowCount, so clamp still
        // gets a valid interval; the test that follows then finds the target beyond the last row
        // and leaves.
        target = std::clamp(target, m_nFixRowCount, std::max(m_nFixRowCount, m_nRowCount - 1));
        if (target == last || target >= m_nRowCount)
            return 0;
        // Below the fixed rows, rows m_nFixRowCount + m_ptMove.y to m_ptMove.y + m_nShowRowCount -
        // 1 are visible. With 10 shown and an offset of 5 the last is 14, so target 15 scrolls by
        // 1. Scrolling comes before the selection, because Scroll may itself shift the active row,
        // and the lines below replace whatever it chose.
        if (target < m_nFixRowCount + m_ptMove.y)
            Scroll(target - m_nFixRowCount - m_ptMove.y, 1, 0);
        else if (target > m_ptMove.y + m_nShowRowCount - 1)
            Scroll(target - m_nShowRowCount - m_ptMove.y + 1, 1, 0);
        RemoveAllActiveRow();
        SetActiveRow(target);
        InValidate(nullptr, 0);
        return 1;
    }
    if (key == VK_LEFT || key == VK_RIGHT)
        Scroll(key == VK_LEFT ? -1 : 1, 0, 1);
    return 0;
}

// The largest offset, never negative. With 50 rows and 20 shown it is 30, which puts the last row
// at the bottom.
int CDrawTableBase::GetScrollRange(int vertical)
{
    if (vertical) {
        if (IsScreenStyle())
            return std::max(0, m_nRowCount - m_nShowRowCount);
        if (IsSnakeStyle())
            return SnakeRange(int(m_arCell.size()));
        return 0;
    }
    // In this style scrolling may go on until just one column that is not fixed is left beside the
    // fixed ones.
    if (m_wStyle & TS_HORIZONTAL_RANGE_BY_FIXED)
        return std::max(0, m_nColCount - m_nFixColCount - 1);
    return std::max(0, m_nColCount - m_nShowColCount);
}

// Moves the table by delta and brings the scroll bars into line. It returns 0 if the clamped
// offset is the old one, so callers at either end trigger no work.
int CDrawTableBase::Scroll(int delta, int vertical, int redraw)
{
    int& offset = vertical ? m_ptMove.y : m_ptMove.x;
    const int old = offset;
    const int moved = std::clamp(old + delta, 0, GetScrollRange(vertical));
    if (moved == old)
        return 0;
    offset = moved;
    const int change = moved - old;
    if (vertical) {
        if (m_pVerScroll != nullptr)
            m_pVerScroll->SetPos(m_pVerScroll->getWheelPos() + change);
        const int last = GetLastActiveRow();
        // Keeps an active row in view: if the last one has scrolled out, the selection becomes
        // that row shifted by the same distance. With several rows active only this one remains.
        if (last >= 0 && !IsRowShow(last)) {
            RemoveAllActiveRow();
            SetActiveRow(last + change);
        }
    } else {
        if (m_pHorScroll != nullptr)
            m_pHorScroll->SetPos(m_pHorScroll->getWheelPos() + change);
        if (m_pHorArrowScroll != nullptr)
            m_pHorArrowScroll->SetPos(m_pHorArrowScroll->GetPos() + change);
        UpdateShowColNum();
    }
    int kind = 2;
    // The mouse has not moved but another cell may now be under it, so the hit test is repeated
    // for the last known point.
    m_nNowCellID = GetCellID(m_ptMouse, &kind, nullptr, nullptr);
    SetMouseCursor(kind);
    if (redraw)
        InValidate(&m_rcTable, 0);
    return 1;
}

// The entry for a scroll bar that has moved itself. Unlike Scroll it leaves the bars and the
// active row alone, since the bar already shows the new position, and it takes an absolute offset
// and not a distance.
int CDrawTableBase::IScrollNotify_SetPosition(int position, int vertical, int redraw)
{
    int& offset = vertical ? m_ptMove.y : m_ptMove.x;
    const int moved = std::clamp(position, 0, GetScrollRange(vertical));
    if (moved == offset)
        return 0;
    offset = moved;
    if (!vertical)
        UpdateShowColNum();
    if (redraw) {
        int kind = 2;
        m_nNowCellID = GetCellID(m_ptMouse, &kind, nullptr, nullptr);
        SetMouseCursor(kind);
        InValidate(&m_rcTable, 0);
    }
    return 1;
}

int CDrawTableBase::IArrowScrollNotify_SetPosition(int position, int vertical, int redraw)
{
    return IScrollNotify_SetPosition(position, vertical, redraw);
}

// Scrolls by the least distance that shows the row. Fixed rows count towards the shown ones, so
// the top visible row that can scroll is m_nFixRowCount + m_ptMove.y. A return of 1 means a
// vertical bar exists, not that anything moved.
int CDrawTableBase::RowEnsureVisible(int row)
{
    if (m_pVerScroll == nullptr)
        return 0;
    if (row < m_nFixRowCount + m_ptMove.y)
        Scroll(row - m_nFixRowCount - m_ptMove.y, 1, 1);
    else if (row > m_ptMove.y + m_nShowRowCount - 1)
        Scroll(row - (m_ptMove.y + m_nShowRowCount - 1), 1, 1);
    return 1;
}

int CDrawTableBase::ColEnsureVisible(int col)
{
    if (m_pHorScroll == nullptr && m_pHorArrowScroll == nullptr)
        return 0;
    if (col < m_nFixColCount + m_ptMove.x)
        Scroll(col - m_nFixColCount - m_ptMove.x, 0, 1);
    else if (col > m_ptMove.x + m_nShowColCount - 1)
        Scroll(col - (m_ptMove.x + m_nShowColCount - 1), 0, 1);
    return 1;
}

void CDrawTableBase::ReSize(int screenColumn, int delta)
{
    if (screenColumn < 0 || screenColumn > m_nColCount)
        return;
    const int column = ColNumToIndex(screenColumn);
    if (column < 0 || column >= int(m_arColInfo.size()))
        return;
    int& width = m_arColInfo[size_t(column)].nWidth;
    // A column cannot become narrower than 40, so dragging its border past the left edge stops
    // there. CalCulateSize must follow, since the width has changed.
    width = std::max(40, width + delta);
    CalCulateSize();
}

// Moves a column to a gap, both given as screen numbers. The fixed columns can neither be moved
// nor passed, and the gaps right before and after the column are refused because they change
// nothing.
int CDrawTableBase::MoveCol(int from, int to)
{
    if (m_wStyle == 0 || from < m_nFixColCount || from >= m_nColCount || to < m_nFixColCount ||
        to > m_nColCount || to == from || to == from + 1)
        return 0;
    const int source = ColNumToIndex(from);
    int target = ColNumToIndex(to);
    if (source < 0)
        return 0;
    // A gap with no column behind it stands for the end of the array.
    if (target < 0)
        target = m_nColCount;
    const int rows = m_nRowCount;
    if (int(m_arCell.size()) < m_nColCount * rows)
        return 0;
    // Cells are stored column by column, so a column is one run of m_nRowCount pointers. With 10
    // rows, column 2 is entries 20 to 29.
    std::vector<CDrawCell*> moving(m_arCell.begin() + source * rows,
                                   m_arCell.begin() + (source + 1) * rows);
    m_arCell.erase(m_arCell.begin() + source * rows, m_arCell.begin() + (source + 1) * rows);
    // Once the column is taken out, those after it move down by one. Moving column 1 to gap 4
    // therefore places it at 3.
    const int place = target > source ? target - 1 : target;
    m_arCell.insert(m_arCell.begin() + place * rows, moving.begin(), moving.end());
    // The width record moves with the cells, so that both arrays keep the same column order.
    const ColInfoStruct record = m_arColInfo[size_t(source)];
    m_arColInfo.erase(m_arColInfo.begin() + source);
    m_arColInfo.insert(m_arColInfo.begin() + place, record);
    return 1;
}

int CDrawTableBase::MoveRow(int from, int to)
{
    if (m_wStyle == 0 || from < m_nFixRowCount || from >= m_nRowCount || to < m_nFixRowCount ||
        to > m_nRowCount || to == from || to == from + 1)
        return 0;
    // Active rows are held as row numbers and also as a bit in the cells. Moving cells would part
    // the two, so the selection is dropped first.
    RemoveAllActiveRow();
    const int source = RowNumToIndex(from);
    int target = RowNumToIndex(to);
    if (source < 0)
        return 0;
    if (target < 0)
        target = m_nRowCount;
    const int rows = m_nRowCount;
    const int place = target > source ? target - 1 : target;
    for (int column = 0; column < m_nColCount; ++column) {
        const int base = column * rows;
        if (base + rows > int(m_arCell.size()))
            break;
        // Taking out and putting back one pointer within each column leaves the block length as it
        // was, so the base of the next column stays valid.
        CDrawCell* moving = m_arCell[size_t(base + source)];
        m_arCell.erase(m_arCell.begin() + base + source);
        m_arCell.insert(m_arCell.begin() + base + place, moving);
    }
    return 1;
}

void CDrawTableBase::CopyCellContents(CDrawCell* target, const CDrawCell* source)
{
    target->m_dwType = source->m_dwType;
    if (target->size() != source->size())
        return;
    for (size_t i = 0; i < source->size(); ++i) {
        CDrawItem* to = (*target)[i];
        const CDrawItem* from = (*source)[i];
        std::memcpy(to->m_szText, from->m_szText, sizeof to->m_szText);
        to->m_wColorID = from->m_wColorID;
        to->m_wFontID = from->m_wFontID;
        to->m_rcItem = from->m_rcItem;
        to->m_dwType = from->m_dwType & ~DWORD(0x100);
        to->m_llExtent = from->m_llExtent;
    }
}

// Shifts the contents of the rows below the fixed ones while the cell objects stay in place.
// Positive rows shift upwards: by 2, row 1 takes what row 3 held, and the last two rows are
// emptied. In the snake style the whole cell array is treated as one long column.
void CDrawTableBase::RowMove(int rows)
{
    const bool snake = IsSnakeStyle();
    const int total = snake ? int(m_arCell.size()) : m_nRowCount;
    const int span = total - m_nFixRowCount;
    if (span <= 0 || rows == 0)
        return;
    // A shift by more than the span would empty the same rows as one by the span, so it is limited
    // to that.
    rows = std::clamp(rows, -span, span);
    const int columns = snake ? 1 : m_nColCount;
    for (int column = 0; column < columns; ++column) {
        const int base = column * total;
        auto cellAt = [&](int row) { return GetCell(base + row); };
        if (rows > 0) {
            for (int row = m_nFixRowCount; row < total; ++row) {
                CDrawCell* to = cellAt(row);
                if (to == nullptr)
                    continue;
                if (row + rows < total && cellAt(row + rows) != nullptr)
                    CopyCellContents(to, cellAt(row + rows));
                else
                    SetCellEmpty(base + row);
            }
        } else {
            // Runs from the bottom up, the reverse of the loop above, so that each source row is
            // read before it is overwritten.
            for (int row = total - 1; row >= m_nFixRowCount; --row) {
                CDrawCell* to = cellAt(row);
                if (to == nullptr)
                    continue;
                if (row + rows >= m_nFixRowCount && cellAt(row + rows) != nullptr)
                    CopyCellContents(to, cellAt(row + rows));
                else
                    SetCellEmpty(base + row);
            }
        }
    }
    std::vector<UINT> moved;
    // The row numbers follow the contents: after a shift by 2, active row 7 becomes 5. Rows
    // shifted into the fixed part or past the end lose their place in the list.
    for (UINT row : m_arActiveRow) {
        const int now = int(row) - rows;
        if (now >= m_nFixRowCount && now < m_nRowCount)
            moved.push_back(UINT(now));
    }
    m_arActiveRow = moved;
}

int CDrawTableBase::SetActiveRow(int row)
{
    if (!(m_wStyle & (TS_SINGLE_SELECT | TS_MULTI_SELECT)) || row < m_nFixRowCount ||
        row >= m_nRowCount)
        return 0;
    // The bit is set in the row's cell in each column; cells lie column by column, so they are
    // m_nRowCount entries apart.
    for (int column = 0; column < m_nColCount; ++column)
        if (CDrawCell* cell = GetCell(column * m_nRowCount + row))
            cell->m_dwType |= 0x80;
    // Removed before it is added, so a row is listed once and the one chosen last is at the back,
    // where GetLastActiveRow looks.
    m_arActiveRow.erase(std::remove(m_arActiveRow.begin(), m_arActiveRow.end(), UINT(row)),
                        m_arActiveRow.end());
    m_arActiveRow.push_back(UINT(row));
    return 1;
}

int CDrawTableBase::RemoveActiveRow(int row)
{
    if (row < 0 || row >= m_nRowCount)
        return 0;
    // Rows and columns share the same bit, so the cell where the row crosses the active column
    // keeps it. The column must be found before the bits are cleared, since GetActiveCol reads
    // them.
    const int activeColumn = GetActiveCol();
    for (int column = 0; column < m_nColCount; ++column)
        if (column != activeColumn)
            if (CDrawCell* cell = GetCell(column * m_nRowCount + row))
                cell->m_dwType &= ~DWORD(0x80);
    m_arActiveRow.erase(std::remove(m_arActiveRow.begin(), m_arActiveRow.end(), UINT(row)),
                        m_arActiveRow.end());
    return 1;
}

int CDrawTableBase::RemoveAllActiveRow()
{
    // Works on a copy because RemoveActiveRow erases from m_arActiveRow, which would invalidate
    // the loop's iterators.
    const std::vector<UINT> rows = m_arActiveRow;
    for (UINT row : rows)
        RemoveActiveRow(int(row));
    m_arActiveRow.clear();
    return 1;
}

int CDrawTableBase::GetBeginActiveRow()
{
    return m_arActiveRow.empty() ? -1 : int(m_arActiveRow.front());
}
int CDrawTableBase::GetLastActiveRow()
{
    return m_arActiveRow.empty() ? -1 : int(m_arActiveRow.back());
}
int CDrawTableBase::GetActiveRows(std::vector<UINT>& rows)
{
    rows = m_arActiveRow;
    return int(rows.size());
}
int CDrawTableBase::GetActiveRowsCount()
{
    return int(m_arActiveRow.size());
}

int CDrawTableBase::SetActiveCol(int col)
{
    if (col < 0 || col >= m_nColCount)
        return 0;
    // No column number is stored; the bits are the only record, and GetActiveCol finds the column
    // by searching for one with the bit in all its rows.
    for (int row = 0; row < m_nRowCount; ++row)
        if (CDrawCell* cell = GetCell(col * m_nRowCount + row))
            cell->m_dwType |= 0x80;
    return 1;
}

int CDrawTableBase::RemoveActiveCol(int col)
{
    if (col < 0 || col >= m_nColCount)
        return 0;
    const int keep = GetLastActiveRow();
    for (int row = 0; row < m_nRowCount; ++row)
        if (row != keep)
            if (CDrawCell* cell = GetCell(col * m_nRowCount + row))
                cell->m_dwType &= ~DWORD(0x80);
    return 1;
}

int CDrawTableBase::GetActiveCol()
{
    if (!IsScreenStyle() || m_nRowCount <= 0)
        return -1;
    for (int column = 0; column < m_nColCount; ++column) {
        bool all = true;
        for (int row = 0; row < m_nRowCount && all; ++row) {
            CDrawCell* cell = GetCell(column * m_nRowCount + row);
            all = cell != nullptr && (cell->m_dwType & 0x80);
        }
        if (all)
            return column;
    }
    return -1;
}

void CDrawTableBase::StartTipTimer()
{
    HWND window = HostWindow();
    if (!ValidWindow(window))
        return;
    // The id is the table's address plus kTipTimer, so ShowTipProc can get the table back by
    // subtraction.
    SetTimer(window, reinterpret_cast<UINT_PTR>(this) + kTipTimer, 500, ShowTipProc);
    m_nTipTimer = 1;
}

void CDrawTableBase::KillTipTimer()
{
    if (m_nTipTimer == 0)
        return;
    m_nTipTimer = 0;
    HWND window = HostWindow();
    if (ValidWindow(window))
        KillTimer(window, reinterpret_cast<UINT_PTR>(this) + kTipTimer);
}

void CDrawTableBase::RestoreOper()
{
    m_dwDrawOper &= ~DWORD(OPER_TIP_SHOWN);
    KillTipTimer();
}

void CALLBACK CDrawTableBase::ShowTipProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    auto* table = reinterpret_cast<CDrawTableBase*>(id - kTipTimer);
    // Stopped on the first tick, since the timer would otherwise fire every 500 ms.
    table->KillTipTimer();
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    // The mouse may have left the table without another hit test to stop the timer, so the place
    // is checked again.
    if (!Contains(table->m_rcTable, cursor))
        return;
    table->SetDrawOper(OPER_TIP_SHOWN);
    // Allows one more repaint on a later move, which takes the tip away once GetCellID has cleared
    // the operation bits.
    table->SetRedrawTimes(1);
    table->InValidate(nullptr, 0);
}

void CDrawTableBase::SetDrawOper(DWORD oper)
{
    m_dwDrawOper |= oper;
}
void CDrawTableBase::DelDrawOper(DWORD oper)
{
    m_dwDrawOper &= ~oper;
}
WORD CDrawTableBase::GetSignal()
{
    return m_wSignal;
}
std::string CDrawTableBase::GetTipText(int, int)
{
    return std::string();
}
// RunDragLoop calls this for a click on a fixed column, and OnFixedRowClick for a fixed row. A
// cell in the corner where both are fixed gets both calls, this one first.
void CDrawTableBase::OnFixedColumnClick() {}
void CDrawTableBase::OnFixedRowClick() {}
void CDrawTableBase::OnTitleBtnClick(int) {}
void CDrawTableBase::GetSortParam(int, unsigned int&, long&) {}
void CDrawTableBase::SetSortParam(int, unsigned int, long) {}

void CDrawTableBase::SetWindowCapture(ICaptureSink* sink)
{
    // The sink is remembered here and also passed to the region node, if there is one;
    // ReleaseWindowCapture undoes both.
    m_pCaptureSink = sink;
    if (m_pRegionNode != nullptr)
        m_pRegionNode->CaptureMouse(sink);
}

void CDrawTableBase::ReleaseWindowCapture()
{
    m_pCaptureSink = nullptr;
    if (m_pRegionNode != nullptr)
        m_pRegionNode->ReleaseMouse();
}

bool CDrawTableBase::CompareRowValueLess(CDrawCell* first, CDrawCell* second)
{
    // Only the text of the first item takes part, and a null cell or one without items is not
    // dereferenced. Both comparisons are strict, as the sort algorithms require: equal texts yield
    // false in either direction.
    const char* a = first != nullptr && !first->empty() ? first->front()->m_szText : "";
    const char* b = second != nullptr && !second->empty() ? second->front()->m_szText : "";
    return CompareNoCase(a, b) < 0;
}

bool CDrawTableBase::CompareRowValueGreat(CDrawCell* first, CDrawCell* second)
{
    const char* a = first != nullptr && !first->empty() ? first->front()->m_szText : "";
    const char* b = second != nullptr && !second->empty() ? second->front()->m_szText : "";
    return CompareNoCase(a, b) > 0;
}

bool CDrawTableBase::compare_sort_less(const SortUnitStruct& first, const SortUnitStruct& second)
{
    return first.pTable->CompareRowValueLess(first.pCell, second.pCell);
}

bool CDrawTableBase::compare_sort_great(const SortUnitStruct& first, const SortUnitStruct& second)
{
    return first.pTable->CompareRowValueGreat(first.pCell, second.pCell);
}

// Sorts count rows from firstRow by the text in one column, moving whole rows. The units are
// sorted first and the resulting order is then applied to each column. It returns 0 and changes
// nothing if the range touches the fixed rows or passes the end, or if the cell array is too
// small.
int CDrawTableBase::SortOfCol(int col, int firstRow, int count, int ascending, int keepActive)
{
    if (firstRow < m_nFixRowCount || count <= 0 || firstRow + count > m_nRowCount || col < 0 ||
        col >= m_nColCount || !(m_wStyle & TS_SCREEN) ||
        int(m_arCell.size()) < m_nColCount * m_nRowCount)
        return 0;
    const std::vector<UINT> saved = m_arActiveRow;
    // The active bit sits in the cells and would travel with them, so it is cleared before
    // anything moves. Unless keepActive is set, the selection stays cleared.
    RemoveAllActiveRow();
    const int rows = m_nRowCount;
    std::vector<SortUnitStruct> units(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        SortUnitStruct& unit = units[size_t(k)];
        unit.pTable = this;
        unit.nIndex = col * rows + firstRow + k;
        unit.pCell = m_arCell[size_t(unit.nIndex)];
        // The parameters are read under the old row number and written back below under the new
        // one, so they follow their row.
        GetSortParam(firstRow + k, unit.uParam, unit.lParam);
    }
    // Stable, so rows with equal text keep their order, in both directions.
    std::stable_sort(units.begin(), units.end(),
                     ascending ? compare_sort_less : compare_sort_great);
    std::vector<CDrawCell*> column(static_cast<size_t>(count));
    for (int c = 0; c < m_nColCount; ++c) {
        // nIndex less the start of the sorted column is the unit's old row. With 10 rows, sorting
        // by column 2, index 23 is row 3, so column 1 takes its cell from 13. The pointers are
        // gathered in a buffer first, because writing straight back would overwrite cells still to
        // be read.
        for (int k = 0; k < count; ++k)
            column[size_t(k)] = m_arCell[size_t(c * rows + units[size_t(k)].nIndex - col * rows)];
        for (int k = 0; k < count; ++k)
            m_arCell[size_t(c * rows + firstRow + k)] = column[size_t(k)];
    }
    for (int k = 0; k < count; ++k)
        SetSortParam(firstRow + k, units[size_t(k)].uParam, units[size_t(k)].lParam);
    if (keepActive)
        ReapplyActiveRows(saved);
    return 1;
}

// Puts only the first top rows in order; the other rows end up behind them in no defined order,
// and rows with equal text may change places. With count 100 and top 10, the ten leading rows are
// sorted.
int CDrawTableBase::PartSortOfCol(int col, int firstRow, int count, int top, int ascending)
{
    if (firstRow < m_nFixRowCount || count <= 0 || firstRow + count > m_nRowCount || col < 0 ||
        col >= m_nColCount || top > count || top < 0 ||
        int(m_arCell.size()) < m_nColCount * m_nRowCount)
        return 0;
    const int rows = m_nRowCount;
    std::vector<SortUnitStruct> units(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        SortUnitStruct& unit = units[size_t(k)];
        unit.pTable = this;
        unit.nIndex = col * rows + firstRow + k;
        unit.pCell = m_arCell[size_t(unit.nIndex)];
        GetSortParam(firstRow + k, unit.uParam, unit.lParam);
    }
    std::partial_sort(units.begin(), units.begin() + top, units.end(),
                      ascending ? compare_sort_less : compare_sort_great);
    // The rows behind top have been rearranged as well, so cells and parameters are rewritten for
    // all count rows and not just the leading ones.
    std::vector<CDrawCell*> column(static_cast<size_t>(count));
    for (int c = 0; c < m_nColCount; ++c) {
        for (int k = 0; k < count; ++k)
            column[size_t(k)] = m_arCell[size_t(c * rows + units[size_t(k)].nIndex - col * rows)];
        for (int k = 0; k < count; ++k)
            m_arCell[size_t(c * rows + firstRow + k)] = column[size_t(k)];
    }
    for (int k = 0; k < count; ++k)
        SetSortParam(firstRow + k, units[size_t(k)].uParam, units[size_t(k)].lParam);
    return 1;
}

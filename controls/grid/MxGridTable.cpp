// The grid table: filter, total row, header drag, row marks, hidden lines.
#include "controls/grid/MxGridTable.h"

#include "../WindowClasses.h"
#include "controls/FilterConditionDlg.h"
#include "platform/winmonitor.h"

#include <algorithm>
#include <strings.h>
#include <vector>

// Extends the quote grid with a total row, a filter on one column, row marks and lines dragged by
// their headers. GetClientRect keeps the total band out of the grid area and OnDraw paints it from
// m_totalCells, which the column overrides keep in step while the total mode is on. A button press
// records a cell in m_dragCell, m_filterCandidate or m_markRow, and a later move, release or menu
// command reads it. During a drag CalcDraggingPoint keeps m_dragTarget and the marker line
// current, and EndDrag then moves the line or treats the press as a click. The filter hides rows
// by giving them height 0 and lists them in m_hiddenRows, so that the next run can show them
// again.
IMPLEMENT_DYNAMIC(CMxGridTable, CMxGridCtrl)

namespace {
// MarkRow looks for this exact text in row 0, so a heading spelled differently gets no marks.
constexpr const char* kMarkHeading = "标记";
constexpr int kMarkByStringImage = 20;

// Without the class the drag window is not made (the drag still moves the line).
const char* dragWindowClass()
{
    // Windows wants 1 added to a system colour index used as a class brush. CS_SAVEBITS lets the
    // system keep the pixels under the window, which spares the grid repaints while it moves.
    return widgetry::WindowClass("CGridDragWnd", CS_SAVEBITS, HBRUSH(COLOR_BTNFACE + 1));
}
} // namespace

CMxGridTable::CMxGridTable(int rows, int cols, int fixedRows, int fixedCols)
    : CMxGridCtrl(rows, cols, fixedRows, fixedCols)
{
    EnableDragAndDrop(false);
    SetSingleRowSelection(true);
    m_totalHeight = m_defaultHeight;
    // During construction the calls made from here resolve to this class's CalcTotalData, never to
    // an override in a derived class.
    SetTotalMode(1);
}

CMxGridTable::~CMxGridTable() = default;

// Hidden lines.

int CMxGridTable::HideRow(int row, int redraw)
{
    // Hidden means height 0: the row keeps its cells and its index. With redraw 0 a caller can
    // change many rows and refresh once, as FilterCol does.
    const BOOL done = SetRowHeight(row, 0);
    if (redraw && m_hWnd)
        Refresh();
    return done;
}

int CMxGridTable::ShowRow(int row, int redraw)
{
    // The row comes back with the default height, not the one it had before it was hidden.
    const BOOL done = SetRowHeight(row, 1) && SetRowHeight(row, m_defaultHeight);
    if (redraw && m_hWnd)
        Refresh();
    return done;
}

int CMxGridTable::HideCol(int column, int redraw)
{
    const BOOL done = SetColumnWidth(column, 0);
    if (redraw && m_hWnd)
        Refresh();
    return done;
}

int CMxGridTable::ShowCol(int column, int redraw)
{
    if (!SetColumnWidth(column, 1))
        return FALSE;
    // Auto-size: as wide as the widest text of the column, margins included.
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    // Starting at 1 keeps the column visible even when it has no cells.
    int width = 1;
    for (int row = 0; row < GetRowCount(); ++row)
        if (const CGridCellBase* cell = GetCell(row, column)) {
            // Each cell is measured in its own font. A text 50 wide with a margin of 3 asks for 50
            // + 6 + 1 = 57.
            HGDIOBJ old = screen.SelectObject(GetCellFont(row, column));
            width = std::max<int>(width, int(cell->GetTextExtent(screen, cell->GetText()).cx +
                                             2 * cell->GetMargin() + 1));
            screen.SelectObject(old);
        }
    ::ReleaseDC(nullptr, screen.Detach());
    SetColumnWidth(column, width);
    if (redraw && m_hWnd)
        Refresh();
    return TRUE;
}

// Moving lines.

int CMxGridTable::MoveRowTo(int row, int beforeRow)
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    // Positions are counted before the move, so the row count itself is valid and means behind the
    // last row.
    const int before = beforeRow < 0 ? GetRowCount() : std::min(beforeRow, GetRowCount());
    auto cells = std::move(m_cells[size_t(row)]);
    m_cells.insert(m_cells.begin() + before, std::move(cells));
    // The insertion comes first and may push the emptied entry down by one. With five rows, moving
    // 3 before 1 leaves that entry at 4; moving 1 before 4 leaves it at 1, and the row ends up at
    // 3.
    const int old = before <= row ? row + 1 : row;
    m_cells.erase(m_cells.begin() + old);
    // The selection moves with its row; heights stay with their places.
    const int landed = before <= row ? before : before - 1;
    // Renumbers one index for the move. When row 1 lands at 3, rows 2 and 3 become 1 and 2; when
    // row 3 lands at 1, rows 1 and 2 become 2 and 3.
    auto follow = [&](int& at) {
        if (at == row)
            at = landed;
        else if (row < at && at <= landed)
            --at;
        else if (landed <= at && at < row)
            ++at;
    };
    // Only a selection within one row follows. A range over several rows keeps its numbers.
    if (m_selectionStart.row >= 0 && m_selectionStart.row == m_selectionEnd.row) {
        follow(m_selectionStart.row);
        m_selectionEnd.row = m_selectionStart.row;
    }
    if (m_focus.row >= 0)
        follow(m_focus.row);
    if (m_hWnd)
        Invalidate(FALSE);
    return 1;
}

int CMxGridTable::MoveColTo(int column, int beforeColumn)
{
    const int count = GetColumnCount();
    if (column < m_fixedCols || column >= count)
        return 0;
    // A negative target means the end. Otherwise it must be an existing column outside the fixed
    // ones.
    if (beforeColumn >= 0 && (beforeColumn < m_fixedCols || beforeColumn >= count))
        return 0;
    // These three targets would leave the column where it is: before itself, before its right
    // neighbour, or at the end when it is last already.
    if (beforeColumn == column || beforeColumn == column + 1 || (beforeColumn < 0 && column == count - 1))
        return 0;
    // A move is a copy plus the deletion of the original. Both calls reach this class's versions,
    // so the total cells follow. The unsigned cast selects the copying overload.
    if (InsertColumn(unsigned(column), beforeColumn, 0) < 0)
        return 0;
    // A copy placed in front pushes the original up by one. Moving 3 before 1 puts the copy at 1
    // and deletes 4; moving 1 before 3 deletes 1.
    DeleteColumn(beforeColumn >= 0 && beforeColumn <= column ? column + 1 : column);
    if (m_hWnd)
        Invalidate(FALSE);
    return 1;
}

// Total row.

void CMxGridTable::GetClientRect(LPRECT rect) const
{
    // Callers get the area above the total band. Code that needs the band as well, such as OnDraw,
    // has to call CWnd::GetClientRect. The max keeps a window lower than the band from giving a
    // negative height.
    CWnd::GetClientRect(rect);
    if (m_totalMode)
        rect->bottom = std::max<LONG>(rect->top, rect->bottom - m_totalHeight);
}

// Adds nothing up: column 0 gets a label and each later column the same fixed text.
std::string CMxGridTable::CalcTotalData(int column)
{
    return column <= 0 ? "统计:" : "#Total";
}

// A negative column renews all total texts, one call per column. An index past the end or an empty
// slot is passed over silently.
void CMxGridTable::ResetTotalData(int column)
{
    if (column < 0) {
        for (int each = 0; each < int(m_totalCells.size()); ++each)
            ResetTotalData(each);
        return;
    }
    if (column < int(m_totalCells.size()) && m_totalCells[size_t(column)])
        m_totalCells[size_t(column)]->SetText(CalcTotalData(column));
}

const CGridCellBase* CMxGridTable::GetTotalCell(int column) const
{
    return column >= 0 && column < int(m_totalCells.size()) ? m_totalCells[size_t(column)].get() : nullptr;
}

// The format follows the heading in row 0, or the default body cell when there is no heading. The
// grid column must therefore exist before this is called.
std::unique_ptr<CGridCellBase> CMxGridTable::MakeTotalCell(int column, UINT extraFormat)
{
    auto cell = CGridCell::GetThisClass();
    const CGridCellBase* heading = m_fixedRows > 0 ? GetCell(0, column) : nullptr;
    const UINT format = heading ? heading->GetFormat() : GetDefaultCell(false, false)->GetFormat();
    cell->SetFormat((format & ~0x60u) | extraFormat);
    return cell;
}

// Turning the mode on creates the missing cells, and calling it again while on just renews the
// texts. Turning it off clears the flag but keeps the cells.
void CMxGridTable::SetTotalMode(int mode)
{
    if (mode && !m_totalMode) {
        m_totalMode = 1;
        // The overrides do not track columns while the mode is off, so the list is fitted to the
        // present count first.
        m_totalCells.resize(size_t(GetColumnCount()));
        for (int column = 0; column < GetColumnCount(); ++column)
            if (!m_totalCells[size_t(column)])
                m_totalCells[size_t(column)] = MakeTotalCell(column, 0);
    }
    if (mode)
        ResetTotalData(-1);
    else
        m_totalMode = 0;
}

int CMxGridTable::InsertColumn(const char* heading, UINT format, int column)
{
    const int at = CMxGridCtrl::InsertColumn(heading, format, column);
    if (at >= 0 && m_totalMode) {
        // The base insertion comes first because MakeTotalCell reads the new heading. The min
        // keeps the position within the list; inserting past its end would be undefined behaviour.
        m_totalCells.insert(m_totalCells.begin() + std::min<int>(at, int(m_totalCells.size())),
                            MakeTotalCell(at, format));
        ResetTotalData(at);
    }
    return at;
}

int CMxGridTable::InsertColumn(unsigned sourceColumn, int position, int redraw)
{
    const int at = CMxGridCtrl::InsertColumn(sourceColumn, position, redraw);
    if (at >= 0 && m_totalMode) {
        m_totalCells.insert(m_totalCells.begin() + std::min<int>(at, int(m_totalCells.size())),
                            MakeTotalCell(at, 0));
        ResetTotalData(-1);
    }
    return at;
}

BOOL CMxGridTable::DeleteColumn(int column)
{
    // If the base refuses, the total cells stay untouched and still fit the columns.
    if (!CMxGridCtrl::DeleteColumn(column))
        return FALSE;
    if (m_totalMode && column >= 0 && column < int(m_totalCells.size()))
        m_totalCells.erase(m_totalCells.begin() + column);
    return TRUE;
}

BOOL CMxGridTable::SetColumnCount(int cols)
{
    const BOOL done = CMxGridCtrl::SetColumnCount(cols);
    if (done && m_totalMode) {
        // Only added columns need new cells: going from 4 to 6 creates 4 and 5. When the count
        // shrinks, resize drops the tail and the loop does not run.
        const int had = int(m_totalCells.size());
        m_totalCells.resize(size_t(GetColumnCount()));
        for (int column = had; column < GetColumnCount(); ++column) {
            m_totalCells[size_t(column)] = MakeTotalCell(column, 0);
            ResetTotalData(column);
        }
    }
    return done;
}

BOOL CMxGridTable::SetRowCount(int rows)
{
    const BOOL done = CMxGridCtrl::SetRowCount(rows);
    // Totals depend on the rows, so a new row count renews all texts.
    if (done && m_totalMode)
        ResetTotalData(-1);
    return done;
}

void CMxGridTable::OnDraw(CDC& dc)
{
    // The grid goes first and the band is painted over the bottom of the window after it.
    CMxGridCtrl::OnDraw(dc);
    if (!m_totalMode)
        return;
    CRect whole;
    CWnd::GetClientRect(&whole);
    const CRect band(whole.left, std::max<LONG>(whole.top, whole.bottom - m_totalHeight), whole.right,
                     whole.bottom);
    const CGridCellBase* header = GetDefaultCell(true, false);
    // CLR_DEFAULT is a marker and not a colour to paint with, so system colours stand in for it
    // here and for the text.
    const COLORREF back = header->GetBackClr() == CLR_DEFAULT ? ::GetSysColor(COLOR_BTNFACE)
                                                                : header->GetBackClr();
    const COLORREF text = header->GetTextClr() == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOWTEXT)
                                                                : header->GetTextClr();
    CBrush brush(back);
    dc.FillRect(&band, &brush);
    HFONT font = header->GetFont() ? FontFor(*header->GetFont()) : GetCellFont(0, 0);
    // Pairs each column with its place on screen, so that a total stays under its column while the
    // grid scrolls. With one fixed column and column 5 scrolled to the left edge, the list is 0,
    // 5, 6 and so on.
    std::vector<std::pair<int, int>> slots; // column, left edge
    int x = band.left;
    for (int column = 0; column < m_fixedCols && column < GetColumnCount(); ++column) {
        slots.emplace_back(column, x);
        x += GetColumnWidth(column);
    }
    // The max keeps the scan out of the fixed columns, which already have their slots.
    const int first = std::max(m_fixedCols, GetTopleftNonFixedCell().col);
    for (int column = first; column < GetColumnCount() && x < band.right; ++column) {
        slots.emplace_back(column, x);
        x += GetColumnWidth(column);
    }
    // Width 0 gives a pen one pixel wide under any mapping mode.
    CPen pen(PS_SOLID, 0, m_gridLineColour);
    CPen* oldPen = dc.SelectObject(&pen);
    for (const auto& [column, left] : slots) {
        // Hidden columns have width 0 and get neither text nor a line.
        const int width = GetColumnWidth(column);
        if (width <= 0)
            continue;
        if (CGridCellBase* cell = m_totalCells.size() > size_t(column) ? m_totalCells[size_t(column)].get()
                                                                        : nullptr)
            cell->DrawText(dc, *this, 0, column, CRect(left, band.top + 1, left + width, band.bottom),
                           text, 0, font);
        if (m_gridLines & GVL_VERT) {
            dc.MoveTo(left + width - 1, band.top + 1);
            dc.LineTo(left + width - 1, band.bottom);
        }
    }
    dc.MoveTo(band.left, band.top);
    dc.LineTo(band.right, band.top);
    // The pen must leave the context before its destructor runs, because GDI does not delete a
    // selected object properly.
    dc.SelectObject(oldPen);
}

// Cell kinds, column state and colours.

void CMxGridTable::SetCellCheckBox(int row, int column)
{
    SetCellType(row, column, &CGridCellCheck::GetThisClass);
}

void CMxGridTable::SetColCheckBox(int column)
{
    // Starts below the fixed rows, so the heading keeps its cell kind.
    for (int row = m_fixedRows; row < GetRowCount(); ++row)
        SetCellCheckBox(row, column);
}

// Includes the fixed rows. Setting GVIS_NUMERICSORT this way therefore marks the heading too,
// where CompareFor and OnFixedRowClick look for it.
int CMxGridTable::AddColumnState(int column, unsigned bits)
{
    for (int row = 0; row < GetRowCount(); ++row)
        SetItemState(row, column, GetItemState(row, column) | bits);
    return 1;
}

int CMxGridTable::DelColumnState(int column, unsigned bits)
{
    // The cast comes before the complement: inverted as a 32-bit value and widened afterwards, the
    // mask would clear the upper half wherever unsigned long has 64 bits.
    for (int row = 0; row < GetRowCount(); ++row)
        SetItemState(row, column, GetItemState(row, column) & ~static_cast<unsigned long>(bits));
    return 1;
}

int CMxGridTable::SetColumnBKColor(int column, COLORREF colour)
{
    // Body rows only; headings keep their background.
    for (int row = m_fixedRows; row < GetRowCount(); ++row)
        SetItemBkColour(row, column, colour);
    return 1;
}

int CMxGridTable::SetColumnFgColor(int column, COLORREF colour)
{
    // Like the background setter: the column's background takes the colour.
    return SetColumnBKColor(column, colour);
}

// Filter.

std::string CMxGridTable::GetMenuName(int, int)
{
    return "设置过滤信息";
}

namespace {

// A GBK text as its characters: a lead byte 0x81-0xFE with the byte after it is one
// character, any other byte stands alone.
std::vector<unsigned> GbkCharacters(const std::string& text)
{
    std::vector<unsigned> out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the range test
        // without this cast.
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0x81 && lead <= 0xFE && at + 1 < text.size()) {
            // The bytes 0xD6 0xD0 become the single value 0xD6D0. A lead byte at the very end of
            // the text has no partner and is taken alone.
            out.push_back(unsigned(lead) << 8 | static_cast<unsigned char>(text[at + 1]));
            ++at;
        } else {
            out.push_back(lead);
        }
    }
    return out;
}

// Pairs are 0x8100 or larger, so only single bytes can fall in the range from A to Z.
unsigned FoldLatin(unsigned c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

} // namespace

int CMxGridTable::IsStringMatch(const std::string& rawText, const std::string& rawPattern)
{
    // Both sides step whole characters: "?" stands for one Chinese character, and the second
    // byte of a Chinese character is never taken for a Latin letter.
    const std::vector<unsigned> text = GbkCharacters(rawText), pattern = GbkCharacters(rawPattern);
    const bool wild = std::any_of(pattern.begin(), pattern.end(),
                                  [](unsigned c) { return c == '?' || c == '*'; });
    // Without wildcards the whole text has to equal the pattern, Latin case aside. FoldLatin is
    // used in this branch only.
    if (!wild)
        return text.size() == pattern.size() &&
               std::equal(text.begin(), text.end(), pattern.begin(),
                          [](unsigned a, unsigned b) { return FoldLatin(a) == FoldLatin(b); });
    const size_t n = text.size(), m = pattern.size();
    // i walks the pattern, j the text, and start is where the current attempt began. An attempt
    // may begin anywhere in the text and succeeds once the pattern is used up, so "a?c" is found
    // in "xxabcyy".
    size_t i = 0, j = 0, start = 0;
    while (j < n) {
        if (i >= m)
            return 1;
        if (pattern[i] == '*') {
            while (i < m && pattern[i] == '*')
                ++i;
            if (i >= m)
                return 1;
            // After a star the search jumps to the next place where the following pattern
            // character occurs. For "a*c" in "abbc" it goes from index 1 straight to 3.
            if (text[j] != pattern[i]) {
                const auto next = std::find(text.begin() + std::ptrdiff_t(j), text.end(), pattern[i]);
                j = size_t(next - text.begin());
                if (j >= n)
                    break;
            }
        }
        if (text[j] == pattern[i] || pattern[i] == '?') {
            ++i;
            ++j;
        } else {
            // A mismatch gives up the attempt: the pattern starts over, one character further
            // along in the text.
            ++start;
            j = start;
            i = 0;
        }
    }
    return i >= m;
}

// Returns the number of rows hidden, 0 when the filter is only lifted, or -1 for a column past the
// end or a grid without columns.
int CMxGridTable::FilterCol(int column, int op1, const std::string& text1, int op2,
                            const std::string& text2, int either)
{
    if (column >= GetColumnCount() || GetColumnCount() == 0)
        return -1;
    // Rows hidden by the last run come back first, so filters do not add up. This also runs when
    // the call only cancels.
    for (int row : m_hiddenRows)
        ShowRow(row, 0);
    m_hiddenRows.clear();
    if (op1 < 0 || column < 0) {
        Refresh();
        return 0;
    }
    // Operator 0 keeps smaller texts, 1 matching ones, 2 greater ones, and other values accept
    // everything. The order is that of text, not of numbers: "10" comes before "9".
    auto meets = [](const std::string& text, int op, const std::string& condition) {
        switch (op) {
        case 0:
            return ::strcasecmp(text.c_str(), condition.c_str()) < 0;
        case 1:
            return IsStringMatch(text, condition) != 0;
        case 2:
            return ::strcasecmp(text.c_str(), condition.c_str()) > 0;
        default:
            return true;
        }
    };
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        const std::string text = GetItemText(row, column);
        // Rows with no text in this column stay visible whatever the condition.
        if (text.empty())
            continue;
        const bool first = meets(text, op1, text1);
        // A negative op2 leaves only the first condition; otherwise either chooses between or and
        // and. Greater than "3" and less than "7" keeps "5" and hides "8".
        const bool stays = op2 < 0 ? first : either ? first || meets(text, op2, text2)
                                                    : first && meets(text, op2, text2);
        if (!stays) {
            m_hiddenRows.push_back(row);
            // Hides without a redraw; the one Refresh after the loop covers all rows.
            HideRow(row, 0);
        }
    }
    Refresh();
    return int(m_hiddenRows.size());
}

void CMxGridTable::OnColFilter()
{
    CFilterConditionDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // The column is the one whose heading was right-clicked, stored by OnRButtonDown before the
    // menu opened.
    FilterCol(m_filterCandidate, dialog.GetOperator1(), dialog.GetText1(), dialog.GetOperator2(),
              dialog.GetText2(), dialog.GetOr());
    m_filteredColumn = m_filterCandidate;
}

void CMxGridTable::OnCancelColFilter()
{
    // Operator -1 makes FilterCol stop after showing the hidden rows.
    FilterCol(m_filteredColumn, -1, std::string(), -1, std::string(), 0);
    m_filteredColumn = -1;
}

void CMxGridTable::TrackFilterMenu(CPoint point)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_GRID_COL_FILTER, GetMenuName(-1, -1).c_str());
    menu.AppendMenu(MF_STRING, ID_GRID_CANCEL_FILTER, "取消过滤");
    // The point arrives in client coordinates, but the menu is placed in screen coordinates.
    ClientToScreen(&point);
    // The chosen entry comes back to this window as a command message and is handled in OnCommand.
    menu.TrackPopupMenu(TPM_VERPOSANIMATION | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Marks.

void CMxGridTable::MarkRow(int image)
{
    // m_markRow dates from an earlier button press, so it is checked against the present rows. A
    // fixed row is needed because the mark column is found by its heading.
    if (m_fixedRows == 0 || m_markRow < m_fixedRows || m_markRow >= GetRowCount())
        return;
    // The scan does not stop at the first hit: each column with that heading gets the image.
    for (int column = 0; column < GetColumnCount(); ++column)
        if (GetItemText(0, column) == kMarkHeading) {
            SetItemExtraImage(m_markRow, column, image);
            RedrawCell(m_markRow, column);
        }
}

void CMxGridTable::OnMarkCodeByString() { MarkRow(kMarkByStringImage); }
// The icon commands are numbered in a row, so the first gives image 0 and the fourth image 3.
void CMxGridTable::OnMarkCodeByIcon(UINT command) { MarkRow(int(command - ID_GRID_MARK_ICON_FIRST)); }
void CMxGridTable::OnCancelMarkCode() { MarkRow(-1); }

BOOL CMxGridTable::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the command id; the high word can carry a notification code.
    const UINT id = LOWORD(wParam);
    switch (id) {
    case ID_GRID_COL_FILTER:
        OnColFilter();
        return TRUE;
    case ID_GRID_CANCEL_FILTER:
        OnCancelColFilter();
        return TRUE;
    case ID_GRID_MARK_BY_STRING:
        OnMarkCodeByString();
        return TRUE;
    case ID_GRID_CANCEL_MARK:
        OnCancelMarkCode();
        return TRUE;
    default:
        if (id >= ID_GRID_MARK_ICON_FIRST && id <= ID_GRID_MARK_ICON_LAST) {
            OnMarkCodeByIcon(id);
            return TRUE;
        }
        return CMxGridCtrl::OnCommand(wParam, lParam);
    }
}

// Mouse: sorting, the filter menu, header drags.

void CMxGridTable::OnFixedRowClick(CCellID cell)
{
    // Set before the base class handles the click, so that the comparison is already in place
    // there.
    if (cell.IsValid() && (GetItemState(cell.row, cell.col) & GVIS_NUMERICSORT))
        SetCompareFunction(&pfnCellNumericCompare);
    CMxGridCtrl::OnFixedRowClick(cell);
}

void CMxGridTable::OnRButtonDown(UINT flags, CPoint point)
{
    // A right press during a drag ends it as a drop at this point, just like releasing the left
    // button.
    if (m_mouseMode == MOUSE_DRAGGING_ROW || m_mouseMode == MOUSE_DRAGGING_COL) {
        EndDrag(point, true);
        return;
    }
    const CCellID cell = GetCellFromPt(point);
    // With the filter mode on, a heading opens the filter menu instead of the base handling.
    if (m_filterMode && cell.IsValid() && cell.row < m_fixedRows) {
        m_filterCandidate = cell.col;
        TrackFilterMenu(point);
        return;
    }
    if (cell.IsValid() && cell.row < m_fixedRows) {
        CMxGridCtrl::OnRButtonDown(flags, point);
        return;
    }
    // Elsewhere the right press acts like a left one first.
    SetFocus();
    m_leftClickDown = point;
    if (!cell.IsValid())
        return;
    // Remembered for the mark commands, which may arrive later from a menu.
    m_markRow = cell.row;
    if (cell.col < m_fixedCols)
        OnFixedColumnClick(cell);
    CMxGridCtrl::OnRButtonDown(flags, point);
}

void CMxGridTable::OnLButtonDown(UINT flags, CPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    if (cell.IsValid())
        m_markRow = cell.row;
    // The corner, fixed in both directions, is no header here: it belongs to neither a movable row
    // nor a movable column.
    const bool header = cell.IsValid() && ((cell.row < m_fixedRows && cell.col >= m_fixedCols) ||
                                           (cell.col < m_fixedCols && cell.row >= m_fixedRows));
    // A press on a divider between columns is left to the base class, even though it also hits a
    // heading.
    const bool divider = point.y < FixedRowsHeight() && ColumnDividerAt(point.x) >= 0;
    if ((flags & (MK_SHIFT | MK_CONTROL)) || divider || !m_lineDragMode || !m_dragAndDrop || !header) {
        CMxGridCtrl::OnLButtonDown(flags, point);
        return;
    }
    SetFocus();
    EndEditing();
    m_leftClickDown = point;
    m_leftButtonDown = true;
    m_mouseMode = MOUSE_PREPARE_DRAG;
    m_dragCell = cell;
    // Nothing is shown until the mouse moves. A release before that counts as a click in EndDrag.
    m_dragMoved = false;
    m_dragTarget = -1;
    m_mouseMode = cell.col < m_fixedCols ? MOUSE_DRAGGING_ROW : MOUSE_DRAGGING_COL;
    // Keeps mouse messages coming when the pointer leaves the window. EndDrag releases the
    // capture.
    SetCapture();
}

void CMxGridTable::OnMouseMove(UINT flags, CPoint point)
{
    if (m_mouseMode != MOUSE_DRAGGING_ROW && m_mouseMode != MOUSE_DRAGGING_COL) {
        CMxGridCtrl::OnMouseMove(flags, point);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    // The first move creates the drag window at the header's place on screen and draws the marker.
    // Pass -1 is used because there is no old marker to erase yet.
    if (!m_dragMoved) {
        CRect rect;
        GetCellRect(m_dragCell.row, m_dragCell.col, rect);
        ClientToScreen(&rect);
        m_dragWindow = std::make_unique<CGridDragWnd>();
        m_dragWindow->Create(rect, this, m_dragCell.row, m_dragCell.col, m_mouseMode == MOUSE_DRAGGING_ROW);
        m_dragWindow->Follow(screen);
        m_dragTarget = CalcDraggingPoint(-1, point, -1);
        m_dragMoved = true;
        return;
    }
    m_dragWindow->Follow(screen);
    // The previous target goes in so that its marker can be erased, and the new one is kept for
    // the next move.
    m_dragTarget = CalcDraggingPoint(m_dragTarget, point, 0);
}

void CMxGridTable::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_mouseMode == MOUSE_DRAGGING_ROW || m_mouseMode == MOUSE_DRAGGING_COL)
        EndDrag(point, true);
    else
        CMxGridCtrl::OnLButtonUp(flags, point);
}

void CMxGridTable::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (m_mouseMode == MOUSE_DRAGGING_ROW || m_mouseMode == MOUSE_DRAGGING_COL) {
        // Escape cancels the drag; other keys are dropped meanwhile.
        if (key == VK_ESCAPE)
            EndDrag(m_leftClickDown, false);
        return;
    }
    CMxGridCtrl::OnKeyDown(key, repeat, flags);
}

// Common end of all drags. With drop false everything is cleaned up, but no line moves and no
// click is handled.
void CMxGridTable::EndDrag(CPoint point, bool drop)
{
    const bool rowDrag = m_mouseMode == MOUSE_DRAGGING_ROW;
    const int dragged = rowDrag ? m_dragCell.row : m_dragCell.col;
    const CCellID cell = m_dragCell;
    // Cleared before ReleaseCapture, which sends a message at once; its handler then finds no drag
    // running.
    m_mouseMode = MOUSE_NOTHING;
    m_leftButtonDown = false;
    if (GetCapture() == this)
        ReleaseCapture();
    int target = m_dragTarget;
    // CalcDraggingPoint tells rows from columns by the mouse mode, so the mode is put back for
    // this one call.
    if (m_dragMoved) {
        // The last pass only erases the marker.
        m_mouseMode = rowDrag ? MOUSE_DRAGGING_ROW : MOUSE_DRAGGING_COL;
        target = CalcDraggingPoint(m_dragTarget, drop ? point : m_leftClickDown, 1);
        m_mouseMode = MOUSE_NOTHING;
    }
    // Destroying the window also frees the cursor, which Create had confined.
    m_dragWindow.reset();
    if (!drop)
        return;
    // A press without movement, or a drop back on the same line, acts as a click on the header.
    if (!m_dragMoved || target == dragged) {
        if (rowDrag)
            OnFixedColumnClick(cell);
        else
            OnFixedRowClick(cell);
        return;
    }
    // The target names the line to insert before, with -1 for the end, which is how both move
    // functions read it.
    if (rowDrag)
        MoveRowTo(dragged, target);
    else
        MoveColTo(dragged, target);
}

// Finds the drop target under the point and updates the marker line. Pass -1 only draws, 0 erases
// the old marker and draws the new one, and 1 only erases.
int CMxGridTable::CalcDraggingPoint(int previousTarget, CPoint point, int pass)
{
    const bool rowDrag = m_mouseMode == MOUSE_DRAGGING_ROW;
    const int count = rowDrag ? GetRowCount() : GetColumnCount();
    const int fixed = rowDrag ? m_fixedRows : m_fixedCols;
    // The line under the point, the next one in its second half; -1 past the last.
    int target = -1;
    const int at = rowDrag ? point.y : point.x;
    // Lines for which GetCellRect fails, such as those out of view, are passed over.
    for (int line = fixed; line < count; ++line) {
        CRect rect;
        if (!(rowDrag ? GetCellRect(line, 0, rect) : GetCellRect(0, line, rect)))
            continue;
        const int from = rowDrag ? rect.top : rect.left, to = (rowDrag ? rect.bottom : rect.right) + 1;
        if (at < from) {
            target = line;
            break;
        }
        if (at < to) {
            // For a line covering 20 to 39 the middle is 30: a point at 29 targets this line, a
            // point at 30 the next.
            target = at >= (from + to) / 2 ? line + 1 : line;
            break;
        }
    }
    if (target >= count)
        target = -1;
    if (target >= 0 && target < fixed)
        target = fixed;
    // The marker already stands there, so leaving it alone avoids flicker.
    if (pass == 0 && target == previousTarget)
        return target;
    CRect area;
    GetClientRect(&area);
    // Gives the edge where the marker for a target belongs. For -1 it is the first pixel behind
    // the last line that has a rectangle.
    auto markerAt = [&](int line) {
        CRect rect;
        if (line >= 0) {
            rowDrag ? GetCellRect(line, 0, rect) : GetCellRect(0, line, rect);
            return rowDrag ? int(rect.top) : int(rect.left);
        }
        for (int last = count - 1; last >= fixed; --last)
            if (rowDrag ? GetCellRect(last, 0, rect) : GetCellRect(0, last, rect))
                return (rowDrag ? int(rect.bottom) : int(rect.right)) + 1;
        return 0;
    };
    CDC* dc = GetDC();
    if (!dc)
        return target;
    // The same call draws and erases, so each draw needs exactly one matching erase with the same
    // target.
    auto invert = [&](int line) {
        const int position = markerAt(line);
        if (rowDrag)
            dc->PatBlt(area.left, position, area.Width(), 1, DSTINVERT);
        else
            dc->PatBlt(position, area.top, 1, area.Height(), DSTINVERT);
    };
    if (pass != -1)
        invert(previousTarget); // inverting again restores what lay under the marker
    if (pass != 1)
        invert(target);
    ReleaseDC(dc);
    return target;
}

// The drag window.

CGridDragWnd::~CGridDragWnd()
{
    // The cursor is released below even if no window was made, because Create confines it before
    // trying to make one.
    if (m_hWnd)
        DestroyWindow();
    ::ClipCursor(nullptr);
}

BOOL CGridDragWnd::Create(const CRect& screenRect, CMxGridCtrl* grid, int row, int col, bool rowDrag)
{
    m_grid = grid;
    m_row = row;
    m_col = col;
    m_rowDrag = rowDrag;
    CRect confine;
    // The cursor is kept half a drag window away from the grid's edges, so the window centred on
    // it stays inside. With a row header 20 high, 10 pixels go at the top and 10 at the bottom.
    grid->GetWindowRect(&confine);
    if (rowDrag)
        confine.DeflateRect(0, screenRect.Height() / 2);
    else
        confine.DeflateRect(screenRect.Width() / 2, 0);
    ::ClipCursor(&confine);
    // Being disabled, the window takes no mouse input, and it is shown without activation. The
    // grid keeps the focus and can still receive Escape.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, dragWindowClass(), "", WS_POPUP | WS_DISABLED,
                  screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height(), nullptr,
                  nullptr))
        return FALSE;
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CGridDragWnd::Follow(CPoint screenPoint)
{
    // If the window could not be made, the drag goes on with the marker alone.
    if (!m_hWnd)
        return;
    CRect rect;
    GetWindowRect(&rect);
    ::SetWindowPos(m_hWnd, nullptr, screenPoint.x - rect.Width() / 2, screenPoint.y - rect.Height() / 2, 0,
                   0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGridDragWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    CWnd::GetClientRect(&client);
    // The picture is composed in memory and copied in one step, which avoids flicker.
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap surface;
    // At least 1 by 1, since a size of zero would not give a bitmap compatible with the screen.
    surface.CreateCompatibleBitmap(&paint, std::max<int>(1, client.Width()), std::max<int>(1, client.Height()));
    CBitmap* old = memory.SelectObject(&surface);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    memory.FillRect(&client, &face);
    // The cell is looked up by position at each paint; if there is none, the plain face colour
    // remains.
    if (m_grid)
        if (CGridCellBase* cell = m_grid->GetCell(m_row, m_col))
            cell->Draw(memory, *m_grid, m_row, m_col, client);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it has to be deselected first.
    memory.SelectObject(old);
}

// The report's table block: rows, cells, their layout, drawing, hit test and sorting.
#include "controls/report/DataGrid.h"
#include "controls/report/ZuvedEverov.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Cells.

CDataGridCell::CDataGridCell(const CDataGridCell& other)
{
    *this = other;
}

// Copies the looks, text, rectangle and saved colours field by field; the copy constructor comes
// through here too, so a field left out of this list is lost in both kinds of copy.
CDataGridCell& CDataGridCell::operator=(const CDataGridCell& other)
{
    if (this == &other)
        return *this;
    m_strText = other.m_strText;
    m_nAlign = other.m_nAlign;
    m_bEnableFontColor = other.m_bEnableFontColor;
    m_clrFont = other.m_clrFont;
    m_bEnableBgColor = other.m_bEnableBgColor;
    m_clrBg = other.m_clrBg;
    m_pData = other.m_pData;
    m_rcCell = other.m_rcCell;
    m_bSelected = other.m_bSelected;
    m_clrSavedFont = other.m_clrSavedFont;
    m_clrSavedBg = other.m_clrSavedBg;
    return *this; // the owner row stays this cell's own
}

// Passes the request up from cell to row to grid. A cell that is in no row, such as one being
// built by a caller, does nothing here.
void CDataGridCell::RowLayout()
{
    if (m_pOwnerRow)
        m_pOwnerRow->ReLayout();
}

// Null counts as empty text. The new text may belong to the column the rows were ordered by, so
// the sort state is cleared before the layout is requested.
void CDataGridCell::SetText(const char* text)
{
    m_strText = text ? text : "";
    if (m_pOwnerRow)
        m_pOwnerRow->ClearSortState();
    RowLayout();
}

void CDataGridCell::SetAlign(eAlignStyle align)
{
    m_nAlign = align;
    RowLayout();
}

void CDataGridCell::SetFontColor(COLORREF colour)
{
    m_clrFont = colour;
    m_bEnableFontColor = 1;
    RowLayout();
}

void CDataGridCell::ClearFontColor()
{
    m_bEnableFontColor = 0;
    RowLayout();
}

void CDataGridCell::SetBgColor(COLORREF colour)
{
    m_clrBg = colour;
    m_bEnableBgColor = 1;
    RowLayout();
}

void CDataGridCell::ClearBgColor()
{
    m_bEnableBgColor = 0;
    RowLayout();
}

CZuvedEverov* CDataGridCell::GetHostReport() const
{
    return m_pOwnerRow ? m_pOwnerRow->GetHostReport() : nullptr;
}

// Report, column and cell alignment are applied in that order, each to the flags the step before
// returned. The text mode goes in with the first step only; the later two pass 0. Measuring and
// drawing both use this function so that their flags agree.
static UINT CellFormat(const REPORT_GLOBALINFO& info, const GRID_COLUMN& column, eAlignStyle align, int mode)
{
    UINT format = MakeDrawTextFormat(0, info.nCellAlign, mode);
    format = MakeDrawTextFormat(format, column.nCellAlign, 0);
    return MakeDrawTextFormat(format, align, 0);
}

// Measures the text at the column's width and sets the cell's rectangle. The bottom set here is
// provisional: CalcRowSize stretches it to the tallest cell of the row.
void CDataGridCell::CalcCellSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns,
                                 SIZE, POINT origin, int column, int rowSelected, int cellSelected)
{
    if (column < 0 || column >= int(columns.size()))
        return;
    const GRID_COLUMN& header = columns[size_t(column)];
    // The width left for text must match the rectangle that Draw uses: 5 pixels on the left and 6
    // on the right, plus one more in the first column. A column 100 wide leaves 88 in column 0 and
    // 89 elsewhere. If the two differ, text wraps in other places than were measured.
    RECT measure{0, 0, header.nWidth - (column == 0 ? 12 : 11), 0};
    // The row has selected the stock GUI font for all its cells.
    UINT format = CellFormat(info, header, m_nAlign, info.nCellTextMode);
    // Draw switches to mode 2 under the same condition; without this the row would keep the height
    // of its unexpanded text.
    if (rowSelected && info.bExpandSelectedRow)
        format = MakeDrawTextFormat(format, 0, 2);
    // The host does the measuring when there is one. A cell with no host asks DrawText directly,
    // where DT_CALCRECT changes the rectangle and paints nothing.
    CZuvedEverov* host = GetHostReport();
    int height = 0;
    if (host) {
        height = host->CalcTextHeight(dc, m_strText.c_str(), &measure, format | DT_CALCRECT);
    } else {
        ::DrawText(dc, m_strText.c_str(), int(m_strText.size()), &measure, format | DT_CALCRECT);
        height = measure.bottom - measure.top;
    }
    // The 11 is the vertical padding, 5 above and 6 below the text, so text 13 high gives a cell
    // of 24.
    m_rcCell = {origin.x, origin.y, origin.x + header.nWidth, origin.y + height + 11};
    m_bSelected = cellSelected;
}

// Paints the cell over the band and grid lines that the grid has already drawn, and puts back each
// GDI object and text setting it changes. It relies on the rectangle from the last CalcCellSize.
void CDataGridCell::Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, int column,
                         int rowSelected)
{
    if (column < 0 || column >= int(columns.size()))
        return;
    const GRID_COLUMN& header = columns[size_t(column)];
    // Moves the first column's content one pixel to the right. Other columns have the previous
    // column's grid line just left of them; the first has none.
    const int d0 = column == 0 ? 1 : 0;
    const int rowBottom = m_pOwnerRow ? m_pOwnerRow->Rect().bottom : m_rcCell.bottom;
    // The cell's own background gives way to the selection colour, which the grid has already
    // painted as the row's band. The fill stops one pixel short on the right and at the bottom,
    // where the grid lines run: a second column at 100 to 200 is filled from 100 to 198, and its
    // line is at 199.
    if (m_bEnableBgColor && !(rowSelected && info.bEnableSelectedBgColor)) {
        RECT fill{m_rcCell.left + d0, m_rcCell.top, m_rcCell.right - 1, rowBottom - 1};
        ::FillRect(dc, &fill, theGdiObjCache.GetBrush(m_clrBg));
    } else if (rowSelected && m_bSelected) {
        // Rectangle fills its inside with the current brush, so a null brush is needed to leave
        // the band visible within the frame.
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        // This is the pen to restore at the end. The value returned by the second pen selection is
        // dropped on purpose, as it is only the first frame's pen.
        HGDIOBJ oldPen = ::SelectObject(dc, theGdiObjCache.GetPen(info.clrSelectedFontColor, PS_SOLID, 1));
        ::Rectangle(dc, m_rcCell.left - (1 - d0), m_rcCell.top - 1, m_rcCell.right, rowBottom);
        ::SelectObject(dc, theGdiObjCache.GetPen(info.clrSelectedBgColor, PS_SOLID, 1));
        ::Rectangle(dc, m_rcCell.left + d0 - 2, m_rcCell.top - 2, m_rcCell.right + 1, rowBottom + 1);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
    }
    // The font colour is chosen from weakest to strongest: report, column, cell, and last the
    // selection colour if the report enables it.
    COLORREF colour = header.bEnableCellFontColor ? header.clrCellFont : info.clrCellFont;
    if (m_bEnableFontColor)
        colour = m_clrFont;
    if (rowSelected && info.bEnableSelectedFontColor)
        colour = info.clrSelectedFontColor;
    // Without transparent mode DrawText would paint a box in the background colour behind the
    // letters, over the band.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, colour);
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const int mode = rowSelected && info.bExpandSelectedRow ? 2 : info.nCellTextMode;
    const UINT format = CellFormat(info, header, m_nAlign, mode);
    // These insets are the counterpart of the width and height padding in CalcCellSize; change
    // them together.
    RECT text{m_rcCell.left + d0 + 5, m_rcCell.top + 5, m_rcCell.right - 6, m_rcCell.bottom - 6};
    ::DrawText(dc, m_strText.c_str(), int(m_strText.size()), &text, format);
    ::SelectObject(dc, oldFont);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

// There is one slot for the saved colours, so each call needs a Leave2ColorMode before the next; a
// second call in a row would save the two-colour values as the originals. The enable flags stay as
// they are, so a cell without its own colour still takes the column's or the report's.
void CDataGridCell::Enter2ColorMode(DWORD front, DWORD back)
{
    m_clrSavedFont = m_clrFont;
    m_clrSavedBg = m_clrBg;
    m_clrFont = front;
    m_clrBg = back;
}

void CDataGridCell::Leave2ColorMode()
{
    m_clrFont = m_clrSavedFont;
    m_clrBg = m_clrSavedBg;
}

// Rows.

CDataGridRow::CDataGridRow(const CDataGridRow& other) : CRecalculatable(other)
{
    // Copied cells do not take over an owner, so the loop below points them at this row. The
    // owning grid is not copied either; CopyRowsFrom and InsertRow set it on the rows they make.
    m_cells = other.m_cells;
    m_pData = other.m_pData;
    m_rcRow = other.m_rcRow;
    m_bSelected = other.m_bSelected;
    for (auto& [column, cell] : m_cells)
        cell.m_pOwnerRow = this;
}

// Takes over the other row's content but stays in its own grid. No layout is requested here; that
// is left to the caller.
CDataGridRow& CDataGridRow::operator=(const CDataGridRow& other)
{
    if (this == &other)
        return *this;
    CRecalculatable::operator=(other);
    m_cells = other.m_cells;
    m_pData = other.m_pData;
    m_rcRow = other.m_rcRow;
    m_bSelected = other.m_bSelected;
    for (auto& [column, cell] : m_cells)
        cell.m_pOwnerRow = this;
    return *this;
}

// Cells are kept sparsely by column number, so null means that the column has no cell in this row.
// The lookup uses find because operator[] would create an empty cell.
CDataGridCell* CDataGridRow::GetCell(int column)
{
    auto found = m_cells.find(column);
    return found == m_cells.end() ? nullptr : &found->second;
}

const CDataGridCell* CDataGridRow::GetCell(int column) const
{
    auto found = m_cells.find(column);
    return found == m_cells.end() ? nullptr : &found->second;
}

// Column captions are known to the host report only, so a row outside a report finds nothing, as
// does a null or unknown caption.
CDataGridCell* CDataGridRow::GetCell(const char* caption)
{
    CZuvedEverov* host = GetHostReport();
    if (!host || !caption)
        return nullptr;
    const int column = host->GetColumnIndexByName(caption);
    return column < 0 ? nullptr : GetCell(column);
}

CZuvedEverov* CDataGridRow::GetHostReport() const
{
    return m_pOwnerGrid ? m_pOwnerGrid->GetHostReport() : nullptr;
}

// Runs after each change to the row's set of cells. A row without a grid only marks itself, to be
// measured once it is placed; a row in a grid also drops the sort state and has owner pointers and
// layout renewed.
void CDataGridRow::RowChain()
{
    if (!m_pOwnerGrid) {
        SetRecalc(1);
        return;
    }
    m_pOwnerGrid->ClearSortState();
    m_pOwnerGrid->ReHost();
    SetRecalc(1);
    m_pOwnerGrid->ReLayout();
}

// Adds the cell or overwrites the one already in that column. Tabs become spaces in the stored
// copy, the caller's cell staying as it was: "a", tab, "b" is kept as "a b".
void CDataGridRow::InsertCell(int column, const CDataGridCell& cell)
{
    CDataGridCell& stored = m_cells[column];
    stored = cell;
    // Cell assignment leaves the owner alone, and a cell just created by the lookup above has not
    // been given this row yet. Without this line its setters would not reach the grid.
    stored.m_pOwnerRow = this;
    std::replace(stored.m_strText.begin(), stored.m_strText.end(), '\t', ' ');
    RowChain();
}

void CDataGridRow::InsertCell(int column, const char* text)
{
    CDataGridCell cell;
    cell.m_strText = text ? text : "";
    InsertCell(column, cell);
}

// Returns 1 if a cell was removed. An absent column returns 0 and leaves sort state and layout
// untouched.
int CDataGridRow::RemoveCell(int column)
{
    if (!m_cells.erase(column))
        return 0;
    RowChain();
    return 1;
}

int CDataGridRow::ClearCells()
{
    const int removed = int(m_cells.size());
    m_cells.clear();
    RowChain();
    return removed;
}

// Moves the row and its cells vertically by the same amount without measuring, which is enough
// when only rows above have changed height.
void CDataGridRow::OffsetObject(int dy)
{
    m_rcRow.top += dy;
    m_rcRow.bottom += dy;
    for (auto& [column, cell] : m_cells) {
        cell.m_rcCell.top += dy;
        cell.m_rcCell.bottom += dy;
    }
}

// Lays the cells out from left to right, then gives them all the height of the tallest. The column
// widths must be final by now, as both positions and wrapping follow from them.
void CDataGridRow::CalcRowSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns,
                               SIZE view, POINT origin, int selected, int selectedColumn)
{
    // Starting at 11, the bare padding, keeps a row with no cells from collapsing to zero height.
    int x = 0, height = 11;
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    // The map is ordered by column, so one iterator can walk along with the column loop. Starting
    // at 0 passes over cells stored under negative numbers.
    auto next = m_cells.lower_bound(0);
    for (int c = 0; c < int(columns.size()); ++c) {
        // A missing cell still takes up its column's width. With widths 50, 60 and 70 and cells in
        // columns 0 and 2, the second cell starts at 110.
        if (next == m_cells.end() || next->first != c) {
            x += columns[size_t(c)].nWidth;
            continue;
        }
        CDataGridCell* cell = &(next++)->second;
        cell->CalcCellSize(dc, info, columns, view, {origin.x + x, origin.y}, c, selected,
                           selected && c == selectedColumn);
        x += cell->m_rcCell.right - cell->m_rcCell.left;
        height = std::max(height, int(cell->m_rcCell.bottom - cell->m_rcCell.top));
    }
    ::SelectObject(dc, oldFont);
    // A second pass is needed because the tallest cell is known only after all have been measured.
    // With heights 24 and 37, both cells end up 37 high.
    for (auto it = m_cells.lower_bound(0); it != m_cells.end() && it->first < int(columns.size()); ++it)
        it->second.m_rcCell.bottom = it->second.m_rcCell.top + height;
    // The row is at least as wide as the view, even if the columns are narrower.
    m_rcRow = {origin.x, origin.y, origin.x + std::max(x, int(view.cx)), origin.y + height};
    // The selection state is recorded with the size: CalcFormSize compares it later and measures
    // again if it has changed.
    m_bSelected = selected;
    SetRecalc(0);
}

// Goes by column number instead of over the map, so cells stored beyond the last column stay
// undrawn.
void CDataGridRow::Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns)
{
    for (int c = 0; c < int(columns.size()); ++c)
        if (CDataGridCell* cell = GetCell(c))
            cell->Draw(dc, info, columns, c, m_bSelected);
}

// Renews both levels of back pointers, row to grid and cell to row.
void CDataGridRow::ReHostImpl(CDataGrid* grid)
{
    m_pOwnerGrid = grid;
    for (auto& [column, cell] : m_cells)
        cell.m_pOwnerRow = this;
}

void CDataGridRow::ReLayout()
{
    if (m_pOwnerGrid)
        m_pOwnerGrid->ReLayout();
}

void CDataGridRow::ClearSortState()
{
    if (m_pOwnerGrid)
        m_pOwnerGrid->ClearSortState();
}

void CDataGridRow::Enter2ColorMode(DWORD front, DWORD back)
{
    for (auto& [column, cell] : m_cells)
        cell.Enter2ColorMode(front, back);
}

void CDataGridRow::Leave2ColorMode()
{
    for (auto& [column, cell] : m_cells)
        cell.Leave2ColorMode();
}

// Grids.

void CDataGrid::CopyRowsFrom(const CDataGrid& other)
{
    // The rows are deep copies, each owned by this grid. Clearing first means that a grid must not
    // be passed to itself; the assignment operator returns early in that case.
    m_rows.clear();
    m_rows.reserve(other.m_rows.size());
    for (const auto& row : other.m_rows) {
        m_rows.push_back(std::make_unique<CDataGridRow>(*row));
        m_rows.back()->m_pOwnerGrid = this;
    }
}

CDataGrid::CDataGrid(const CDataGrid& other) : CSubForm(other)
{
    m_bEnableBgColor = other.m_bEnableBgColor;
    m_clrBg = other.m_clrBg;
    m_clrBgEx = other.m_clrBgEx;
    m_clrSavedBg = other.m_clrSavedBg;
    m_clrSavedBgEx = other.m_clrSavedBgEx;
    m_nSortColumn = other.m_nSortColumn;
    m_eSortState = other.m_eSortState;
    CopyRowsFrom(other);
}

CDataGrid& CDataGrid::operator=(const CDataGrid& other)
{
    if (this == &other)
        return *this;
    CSubForm::operator=(other);
    m_bEnableBgColor = other.m_bEnableBgColor;
    m_clrBg = other.m_clrBg;
    m_clrBgEx = other.m_clrBgEx;
    m_clrSavedBg = other.m_clrSavedBg;
    m_clrSavedBgEx = other.m_clrSavedBgEx;
    m_nSortColumn = other.m_nSortColumn;
    m_eSortState = other.m_eSortState;
    CopyRowsFrom(other);
    // Leaves the renewal of owner pointers to the next ReHostImpl.
    m_bReHost = 1;
    return *this;
}

// Marking the grid alone would not get its rows measured, since CalcFormSize looks at each row's
// own mark.
void CDataGrid::SetAllRecalc(int recalc)
{
    SetRecalc(recalc);
    for (auto& row : m_rows)
        row->SetRecalc(recalc);
}

void CDataGrid::OffsetObject(int dy)
{
    if (dy == 0)
        return;
    m_rcForm.top += dy;
    m_rcForm.bottom += dy;
    for (auto& row : m_rows)
        row->OffsetObject(dy);
}

// Only raises the flag and asks for layout; the pointers themselves are set by ReHostImpl, which
// returns at once while the flag is down.
void CDataGrid::ReHost()
{
    m_bReHost = 1;
    ReLayout();
}

void CDataGrid::ReHostImpl()
{
    if (!m_bReHost)
        return;
    for (auto& row : m_rows)
        row->ReHostImpl(this);
    m_bReHost = 0;
}

void CDataGrid::ClearSortState()
{
    if (m_pHostReport)
        m_pHostReport->ClearSortState();
}

void CDataGrid::ClearSelectState()
{
    if (m_pHostReport)
        m_pHostReport->ClearSelectState();
}

// Common end of each change to the list of rows. The report keeps its selection as a row number,
// which after an insertion or removal could mean another row, so it is cleared along with the sort
// state.
void CDataGrid::ChangeChain()
{
    if (m_pHostReport) {
        m_pHostReport->ClearSortState();
        m_pHostReport->ClearSelectState();
    }
    m_bReHost = 1; // the layout request below re-hosts
    SetRecalc(1);
    ReLayout();
}

CDataGridRow* CDataGrid::GetRow(int i)
{
    return i < 0 || i >= int(m_rows.size()) ? nullptr : m_rows[size_t(i)].get();
}

// Goes through InsertRow, so each call requests a layout of its own; PushRows requests one for a
// whole batch.
void CDataGrid::PushRow(const CDataGridRow& row)
{
    InsertRow(int(m_rows.size()), row);
}

// Expects rows * cols text pointers, stored row after row; null entries become empty cells. A null
// array or a count of zero or less changes nothing.
void CDataGrid::PushRows(const char** texts, int rows, int cols)
{
    if (!texts || rows <= 0 || cols <= 0)
        return;
    m_rows.reserve(m_rows.size() + size_t(rows));
    for (int r = 0; r < rows; ++r) {
        auto row = std::make_unique<CDataGridRow>();
        for (int c = 0; c < cols; ++c) {
            CDataGridCell& cell = row->m_cells[c];
            // With 3 columns, row 1 and column 2 read entry 5. The product is formed in size_t so
            // that large tables do not overflow int.
            const char* text = texts[size_t(r) * size_t(cols) + size_t(c)];
            cell.m_strText = text ? text : "";
            std::replace(cell.m_strText.begin(), cell.m_strText.end(), '\t', ' ');
            // The row's address stays valid after the move below, because moving a unique_ptr
            // hands over the pointer and leaves the row where it is.
            cell.m_pOwnerRow = row.get();
        }
        row->m_pOwnerGrid = this;
        m_rows.push_back(std::move(row));
    }
    ChangeChain();
}

// Positions out of range are pulled to the nearest end: in a grid of 3 rows, -5 inserts at the
// front and 99 at the back.
void CDataGrid::InsertRow(int i, const CDataGridRow& row)
{
    i = std::clamp(i, 0, int(m_rows.size()));
    auto copy = std::make_unique<CDataGridRow>(row);
    copy->m_pOwnerGrid = this;
    // The source row may have been measured already with other columns, so the copy is marked to
    // be measured here.
    copy->SetRecalc(1);
    m_rows.insert(m_rows.begin() + i, std::move(copy));
    ChangeChain();
}

int CDataGrid::PopRow(CDataGridRow* out)
{
    return m_rows.empty() ? 0 : RemoveRow(int(m_rows.size()) - 1, out);
}

// Returns 1 if the row existed. Otherwise it returns 0 and leaves out as it was.
int CDataGrid::RemoveRow(int i, CDataGridRow* out)
{
    if (i < 0 || i >= int(m_rows.size()))
        return 0;
    if (out) {
        *out = *m_rows[size_t(i)];
        // The copy handed out belongs to no grid, so later changes to it do not disturb this one.
        out->m_pOwnerGrid = nullptr;
    }
    m_rows.erase(m_rows.begin() + i);
    ChangeChain();
    return 1;
}

int CDataGrid::ClearRows()
{
    const int removed = int(m_rows.size());
    m_rows.clear();
    ChangeChain();
    return removed;
}

// Rows count from 0, so the first row takes the even colour. The odd colour shows only while the
// report has alternating rows switched on; otherwise all unselected rows take the even one.
void CDataGrid::SetBgColor(COLORREF even, COLORREF odd)
{
    m_clrBg = even;
    m_clrBgEx = odd;
    m_bEnableBgColor = 1;
    ReLayout();
}

void CDataGrid::ClearBgColor()
{
    m_bEnableBgColor = 0;
    ReLayout();
}

// Stacks the rows below the title and measures only those that need it. The others are just moved,
// which keeps a change in one row cheap in a long table.
void CDataGrid::CalcFormSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns,
                             SIZE view, POINT origin, int index, CZuvedEverov* host)
{
    CSubForm::CalcFormSize(dc, info, columns, view, origin, index, host);
    int width = 0;
    for (const auto& column : columns)
        width += column.nWidth;
    m_rcForm.left = origin.x;
    m_rcForm.right = origin.x + std::max(width, int(view.cx));
    const bool selectedBlock = host && host->SelectedBlock() == index && host->SelectedRow() >= 0;
    // Rows may have gone since the selection was made. With 3 rows left and row 5 selected, the
    // selection moves to row 2; with none left it is asked to move to -1, hence the check before
    // indexing.
    if (selectedBlock && host->SelectedRow() >= int(m_rows.size())) {
        host->MoveSelectedRow(int(m_rows.size()) - 1);
        if (host->SelectedRow() >= 0)
            m_rows[size_t(host->SelectedRow())]->SetRecalc(1);
    }
    int y = origin.y + m_nTitleHeight;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        CDataGridRow& row = *m_rows[size_t(i)];
        const int selected = selectedBlock && host->SelectedRow() == i ? 1 : 0;
        // Each row is first moved to the running position, since a row above may have grown or
        // shrunk.
        row.OffsetObject(y - row.m_rcRow.top);
        // A change of selection can change the height, as the selected row may be expanded. A move
        // between two cells of the same row shows in neither test, so the caller has to mark the
        // row, as OnLButtonDownView does.
        if (row.ShouldRecalc() || row.m_bSelected != selected)
            row.CalcRowSize(dc, info, columns, view, {origin.x, y}, selected, selected ? host->SelectedColumn() : -1);
        y += row.m_rcRow.bottom - row.m_rcRow.top;
    }
    m_rcForm.top = origin.y;
    m_rcForm.bottom = y;
}

// Paints in layers: row bands, grid lines, cells, and last the selected cell. Returns 0 without
// painting rows if the base class reports nothing to draw.
int CDataGrid::Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, RECT* clip,
                    int index)
{
    if (!CSubForm::Draw(dc, info, columns, clip, index))
        return 0;
    const int width = m_pHostReport ? m_pHostReport->ContentWidth() : m_rcForm.right - m_rcForm.left;
    size_t first = 0, end = m_rows.size();
    // Rows lie in order from top to bottom, so the visible ones form a single run. With rows 24
    // high and a clip from 30 to 60, row 0 is passed over and rows 1 and 2 are drawn. A null clip
    // draws all rows.
    if (clip) {
        while (first < m_rows.size() && m_rows[first]->m_rcRow.bottom <= clip->top)
            ++first;
        end = first;
        while (end < m_rows.size() && m_rows[end]->m_rcRow.top < clip->bottom)
            ++end;
    }
    for (size_t i = first; i < end; ++i) {
        const CDataGridRow& row = *m_rows[i];
        COLORREF fill;
        // The selection colour comes first, then the odd and even colours. The row's number in the
        // grid decides, not its place in the clip, so the stripes stay with their rows while
        // scrolling.
        if (row.m_bSelected && info.bEnableSelectedBgColor)
            fill = info.clrSelectedBgColor;
        else if (i % 2 == 1 && info.bEnableVaderStyle)
            fill = m_bEnableBgColor ? m_clrBgEx : info.clrCellBgEx;
        else
            fill = m_bEnableBgColor ? m_clrBg : info.clrCellBg;
        RECT band{m_rcForm.left, row.m_rcRow.top, m_rcForm.left + width, row.m_rcRow.bottom};
        ::FillRect(dc, &band, theGdiObjCache.GetBrush(fill));
    }
    HGDIOBJ oldPen = ::SelectObject(dc, theGdiObjCache.GetPen(info.clrGridLine, PS_SOLID, 1));
    // Mode 0 draws both kinds of line, 1 only the horizontal and 2 only the vertical; other values
    // draw none.
    if (info.nGridLineMode == 0 || info.nGridLineMode == 1)
        for (size_t i = first; i < end; ++i) {
            const int y = m_rows[i]->m_rcRow.bottom - 1;
            ::MoveToEx(dc, m_rcForm.left, y, nullptr);
            ::LineTo(dc, m_rcForm.left + width, y);
        }
    if (info.nGridLineMode == 0 || info.nGridLineMode == 2) {
        // Starting one pixel to the left puts each line on the last pixel of its column: a first
        // column 100 wide has its line at 99.
        int x = m_rcForm.left - 1;
        for (const auto& column : columns) {
            x += column.nWidth;
            ::MoveToEx(dc, x, m_rcForm.top + m_nTitleHeight, nullptr);
            ::LineTo(dc, x, m_rcForm.bottom);
        }
    }
    ::SelectObject(dc, oldPen);
    for (size_t i = first; i < end; ++i)
        m_rows[i]->Draw(dc, info, columns);
    // The selection frame reaches up to two pixels beyond the cell, where a neighbour drawn later
    // could paint over it. Drawing the selected cell again at the end keeps the frame whole.
    if (m_pHostReport && m_pHostReport->SelectedBlock() == index && m_pHostReport->SelectedColumn() >= 0)
        if (CDataGridRow* row = GetRow(m_pHostReport->SelectedRow()))
            if (CDataGridCell* cell = row->GetCell(m_pHostReport->SelectedColumn()))
                cell->Draw(dc, info, columns, m_pHostReport->SelectedColumn(), 1);
    return 1;
}

// Expects content coordinates, with the scroll offset already added. Both results are -1 when no
// row is hit; a hit on a column without a cell gives the row and column -1.
void CDataGrid::CheckSelect(POINT point, int& row, int& column) const
{
    row = column = -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RECT& r = m_rows[i]->m_rcRow;
        // The bottom edge is excluded, so a point on the border of two rows belongs to the lower
        // one.
        if (point.y < r.top || point.y >= r.bottom)
            continue;
        row = int(i);
        for (const auto& [index, cell] : m_rows[i]->m_cells)
            if (::PtInRect(&cell.m_rcCell, point)) {
                column = index;
                break;
            }
        return;
    }
}

void CDataGrid::Sort(int column, eSortState state, ReportRowLess less)
{
    if (!less)
        return;
    // Column and direction must be stored before sorting, because the predicates receive only two
    // rows and read both values from the grid.
    m_nSortColumn = column;
    m_eSortState = state;
    // Forces the owner pointers to be renewed right now: a row without its grid would be compared
    // by the predicates' fallback column and direction.
    m_bReHost = 1;
    ReHostImpl();
    // Sorting the row handles keeps every row at its address, so the predicates reach the
    // owner grid through rows that never move.
    std::sort(m_rows.begin(), m_rows.end(),
              [less](const std::unique_ptr<CDataGridRow>& a, const std::unique_ptr<CDataGridRow>& b) {
                  return less(*a, *b);
              });
    AdjustRows();
    ReHost();
}

// Restacks the rows in their new order using the heights they already have; no text is measured.
void CDataGrid::AdjustRows()
{
    int y = m_rcForm.top + m_nTitleHeight;
    for (auto& row : m_rows) {
        row->OffsetObject(y - row->m_rcRow.top);
        y += row->m_rcRow.bottom - row->m_rcRow.top;
    }
}

// Both row colours become the same, so the stripes disappear. As with the cells, there is one
// saved set, so entering and leaving must alternate.
void CDataGrid::Enter2ColorModeImp(DWORD front, DWORD back)
{
    m_clrSavedBg = m_clrBg;
    m_clrSavedBgEx = m_clrBgEx;
    m_clrBg = m_clrBgEx = back;
    for (auto& row : m_rows)
        row->Enter2ColorMode(front, back);
}

void CDataGrid::Leave2ColorModeImp()
{
    m_clrBg = m_clrSavedBg;
    m_clrBgEx = m_clrSavedBgEx;
    for (auto& row : m_rows)
        row->Leave2ColorMode();
}

// Sort predicates: the sort column and direction come from the first row's grid.

static const std::string& SortText(const CDataGridRow& row, int column)
{
    // The function returns a reference, so the text for a missing cell has to outlive the call.
    static const std::string empty;
    const CDataGridCell* cell = row.GetCell(column);
    return cell ? cell->m_strText : empty;
}

// A text that is no number, and one that reads as not-a-number, sorts as 0 (a NaN would break
// the ordering the sort relies on).
static double SortNumber(const CDataGridRow& row, int column)
{
    // atof reads the leading number and ignores the rest, so "12 kg" counts as 12.
    const double value = std::atof(SortText(row, column).c_str());
    return std::isnan(value) ? 0.0 : value;
}

bool _NumberLessThan(const CDataGridRow& a, const CDataGridRow& b)
{
    const CDataGrid* grid = a.GetDataGrid();
    const int column = grid ? grid->__GetSortColumn() : -1;
    const eSortState state = grid ? grid->__GetSortState() : SortAscending;
    const double x = SortNumber(a, column), y = SortNumber(b, column);
    // The operands are swapped for descending order. Negating x < y would call two equal rows less
    // than each other, which std::sort does not allow.
    return state == SortAscending ? x < y : y < x;
}

bool _StringLessThan(const CDataGridRow& a, const CDataGridRow& b)
{
    const CDataGrid* grid = a.GetDataGrid();
    const int column = grid ? grid->__GetSortColumn() : -1;
    const eSortState state = grid ? grid->__GetSortState() : SortAscending;
    // The comparison goes byte by byte, so "10" comes before "9" and "B" before "a" in ascending
    // order.
    const int compare = std::strcmp(SortText(a, column).c_str(), SortText(b, column).c_str());
    return state == SortAscending ? compare < 0 : compare > 0;
}

// The grid window: storage of rows and columns, geometry, scrolling, painting and sorting.
// Mouse handling and editing are in GridMouse.cpp.
#include "controls/grid/GridCtrl.h"

#include "../WindowClasses.h"

#include "platform/winctrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {

// Keeps the cells row by row beside vectors of row heights and column widths and derives the
// geometry from them: fixed rows and columns stay put, the others shift by two pixel offsets.
// Operations that change the counts end editing, adjust the vectors together, clear the selection
// and, when a window exists, reset the scroll bars and repaint. Painting takes its rectangles from
// GetCellRect, in four clipped passes. Colours and fonts come from the cell or else from one of
// four default cells. In virtual mode no cells are created on resizing, so GetCell may answer
// null.
std::unique_ptr<CGridCellBase> makePlainCell()
{
    return std::make_unique<CGridCell>();
}

const char* gridClass()
{
    // Without CS_DBLCLKS the window would receive no double-click messages.
    return widgetry::WindowClass("MFCGridCtrl", CS_DBLCLKS);
}

LOGFONT defaultFont()
{
    // Zeroed first because FontFor compares whole structures byte by byte, including the unused
    // tail of the face name.
    LOGFONT font{};
    // A negative height asks for a character height of 12 pixels, not a cell height.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "宋体");
    return font;
}

} // namespace

// A missing cell sorts before an existing one, and two missing ones are equal. Texts compare byte
// by byte, so "10" comes before "9" and "B" before "a".
int CGridCtrl::pfnCellTextCompare(const CGridCellBase* a, const CGridCellBase* b)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return std::strcmp(a->GetText().c_str(), b->GetText().c_str());
}

int CGridCtrl::pfnCellNumericCompare(const CGridCellBase* a, const CGridCellBase* b)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    // Reads the leading number only: "12.5%" counts as 12.5, and a text that starts with no number
    // counts as 0.
    const double x = std::atof(a->GetText().c_str()), y = std::atof(b->GetText().c_str());
    return x < y ? -1 : x > y ? 1 : 0;
}

IMPLEMENT_DYNAMIC(CGridCtrl, CWnd)

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols)
    : m_defaultFactory(&makePlainCell)
{
    const LOGFONT font = defaultFont();
    // The defaults have to exist before the counts are set below, since CreateCell reads their
    // format.
    for (auto& cell : m_defaults) {
        cell = std::make_unique<CGridCell>();
        cell->SetFont(&font);
        cell->SetTextClr(RGB(0, 0, 0));
        cell->SetBackClr(RGB(255, 255, 255));
    }
    // Index 0 is the ordinary cell; the three others serve the fixed parts.
    for (int i = 1; i < 4; ++i) {
        m_defaults[i]->SetBackClr(RGB(236, 236, 236));
        m_defaults[i]->SetFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The counts come before the fixed counts, which are refused when they exceed them.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl()
{
    // The editor is a child window that refers back to this grid, so it goes while both still
    // exist.
    m_editor.reset();
    if (m_hWnd)
        DestroyWindow();
    // FontFor made these fonts and the grid owns them; they go last, when no window is left to
    // paint with them.
    for (const auto& font : m_fonts)
        ::DeleteObject(font.second);
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    // WS_CLIPCHILDREN keeps the grid's painting from covering an open in-place editor. For a child
    // window the menu argument carries the control id.
    return CreateEx(0, gridClass(), "", style | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN,
                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr, HMENU(uintptr_t(id)));
}

// Counts.

BOOL CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return FALSE;
    // The editor belongs to a cell by row and column, which may be gone after the resize, so it is
    // ended first.
    EndEditing();
    const int old = GetRowCount();
    m_rowHeights.resize(size_t(rows), m_defaultHeight);
    m_cells.resize(size_t(rows));
    // Only rows added at the end need cells; when the grid shrinks, the resize has already freed
    // the dropped rows with their cells, and pointers to those cells are invalid from then on.
    for (int row = old; row < rows; ++row) {
        m_cells[size_t(row)].resize(size_t(GetColumnCount()));
        if (!m_virtualMode)
            for (int col = 0; col < GetColumnCount(); ++col)
                CreateCell(row, col, 0);
    }
    m_fixedRows = std::min(m_fixedRows, rows);
    m_idTopLeft = CCellID(-1, -1);
    // A focus beyond the last row is dropped, not moved to another one.
    if (m_focus.row >= rows)
        m_focus = CCellID();
    ClearSelection();
    if (m_hWnd)
        ResetScrollBars(), Refresh();
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int cols)
{
    if (cols < 0)
        return FALSE;
    EndEditing();
    const int old = GetColumnCount();
    m_colWidths.resize(size_t(cols), m_defaultWidth);
    // Without rows only the widths are resized; SetRowCount later makes cells for that many
    // columns.
    for (int row = 0; row < GetRowCount(); ++row) {
        m_cells[size_t(row)].resize(size_t(cols));
        if (!m_virtualMode)
            for (int col = old; col < cols; ++col)
                CreateCell(row, col, 0);
    }
    m_fixedCols = std::min(m_fixedCols, cols);
    // The column that the rows were sorted by is gone, so no sort column is recorded.
    if (m_sortColumn >= cols)
        m_sortColumn = -1;
    m_idTopLeft = CCellID(-1, -1);
    ClearSelection();
    if (m_hWnd)
        ResetScrollBars(), Refresh();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0 || rows > GetRowCount())
        return FALSE;
    // Only the boundary moves. Existing cells keep the format they got when created, while default
    // colours and fonts follow the new boundary, as they are looked up at drawing.
    m_fixedRows = rows;
    if (m_hWnd)
        Refresh();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int cols)
{
    if (cols < 0 || cols > GetColumnCount())
        return FALSE;
    m_fixedCols = cols;
    if (m_hWnd)
        Refresh();
    return TRUE;
}

BOOL CGridCtrl::SetRowHeight(int row, int height)
{
    // A height of 0 is allowed and hides the row: GetCellRect answers FALSE for its cells.
    if (row < 0 || row >= GetRowCount() || height < 0)
        return FALSE;
    // Neither the scroll bars nor the display are updated here, so several sizes can be set in a
    // row; SetRedraw with both arguments true then does both.
    m_rowHeights[size_t(row)] = height;
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rowHeights[size_t(row)] : -1;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0)
        return FALSE;
    m_colWidths[size_t(col)] = width;
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int col) const
{
    return col >= 0 && col < GetColumnCount() ? m_colWidths[size_t(col)] : -1;
}

// Cells.

CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return nullptr;
    // Can be null inside the range too, where virtual mode has left the cell uncreated.
    return m_cells[size_t(row)][size_t(col)].get();
}

CGridCellBase* CGridCtrl::CreateCell(int row, int col, unsigned flags)
{
    (void)flags;
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return nullptr;
    auto cell = m_defaultFactory ? m_defaultFactory() : makePlainCell();
    // The default cell of the region gives only the format, by the fixed counts of this moment; a
    // cell without colours or a font of its own has them looked up at drawing.
    cell->SetFormat(GetDefaultCell(row < m_fixedRows, col < m_fixedCols)->GetFormat());
    m_cells[size_t(row)][size_t(col)] = std::move(cell);
    return m_cells[size_t(row)][size_t(col)].get();
}

BOOL CGridCtrl::SetCellType(int row, int col, CellFactory factory)
{
    CGridCellBase* old = GetCell(row, col);
    if (!old || !factory)
        return FALSE;
    auto cell = factory();
    // Copied before the next line, which destroys the old cell; pointers obtained earlier from
    // GetCell dangle after that.
    cell->CopyFrom(*old);
    m_cells[size_t(row)][size_t(col)] = std::move(cell);
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int row, int col, const char* text)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetText(text ? text : "");
    return TRUE;
}

std::string CGridCtrl::GetItemText(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : std::string();
}

// The signature passed in has to name its first two parameters row and col, because the body uses
// them; its commas are harmless since they stand within parentheses. The setters change the cell
// without redrawing it, so RedrawCell or Refresh has to follow.
#define GRID_CELL_SETTER(name, call)                                                               \
    BOOL CGridCtrl::name                                                                           \
    {                                                                                              \
        CGridCellBase* cell = GetCell(row, col);                                                   \
        if (!cell)                                                                                 \
            return FALSE;                                                                          \
        cell->call;                                                                                \
        return TRUE;                                                                               \
    }
GRID_CELL_SETTER(SetItemState(int row, int col, unsigned long state), SetState(state))
GRID_CELL_SETTER(SetItemFormat(int row, int col, UINT format), SetFormat(format))
GRID_CELL_SETTER(SetItemImage(int row, int col, int image), SetImage(image))
GRID_CELL_SETTER(SetItemExtraImage(int row, int col, int image), SetExtraImage(image))
GRID_CELL_SETTER(SetItemBkColour(int row, int col, COLORREF colour), SetBackClr(colour))
GRID_CELL_SETTER(SetItemFgColour(int row, int col, COLORREF colour), SetTextClr(colour))
GRID_CELL_SETTER(SetItemFont(int row, int col, const LOGFONT* font), SetFont(font))
GRID_CELL_SETTER(SetItemData(int row, int col, LPARAM data), SetData(data))
#undef GRID_CELL_SETTER

unsigned long CGridCtrl::GetItemState(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetData() : 0;
}

// Defaults and colours.

CGridCellBase* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol)
{
    // 0 is an ordinary cell, 1 a fixed row, 2 a fixed column and 3 the corner where both meet.
    return m_defaults[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)].get();
}

const CGridCellBase* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    return m_defaults[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)].get();
}

void CGridCtrl::SetFixedTextColor(COLORREF colour)
{
    for (int i = 1; i < 4; ++i)
        m_defaults[i]->SetTextClr(colour);
}

void CGridCtrl::SetFixedBkColor(COLORREF colour)
{
    for (int i = 1; i < 4; ++i)
        m_defaults[i]->SetBackClr(colour);
}

COLORREF CGridCtrl::CellBackColour(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    // CLR_DEFAULT in a cell means that it has no colour of its own.
    if (cell && cell->GetBackClr() != CLR_DEFAULT)
        return cell->GetBackClr();
    return GetDefaultCell(row < m_fixedRows, col < m_fixedCols)->GetBackClr();
}

COLORREF CGridCtrl::CellTextColour(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    if (cell && cell->GetTextClr() != CLR_DEFAULT)
        return cell->GetTextClr();
    return GetDefaultCell(row < m_fixedRows, col < m_fixedCols)->GetTextClr();
}

HFONT CGridCtrl::FontFor(const LOGFONT& font) const
{
    // Fonts are shared by description and live until the grid is destroyed, so callers must not
    // delete them. Bytes that differ after the end of the face name only cost an additional font.
    for (const auto& [description, handle] : m_fonts)
        if (std::memcmp(&description, &font, sizeof font) == 0)
            return handle;
    HFONT made = ::CreateFontIndirect(&font);
    // A failed creation is not remembered, so the next request tries again.
    if (made)
        m_fonts.emplace_back(font, made);
    return made;
}

HFONT CGridCtrl::GetCellFont(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    const LOGFONT* font = cell ? cell->GetFont() : nullptr;
    // A cell without its own font, or a missing cell, takes the font of its region's default.
    if (!font)
        font = GetDefaultCell(row < m_fixedRows, col < m_fixedCols)->GetFont();
    return font ? FontFor(*font) : nullptr;
}

// Sorting.

CGridCtrl::CompareFunction CGridCtrl::CompareFor(int) const
{
    // One comparison serves all columns, so the column is not looked at; text order applies when
    // none is set.
    return m_compare ? m_compare : &pfnCellTextCompare;
}

BOOL CGridCtrl::SortItems(int col, bool ascending)
{
    // Virtual mode has no stored cells to compare or move.
    if (col < 0 || col >= GetColumnCount() || m_virtualMode)
        return FALSE;
    EndEditing();
    const CompareFunction compare = CompareFor(col);
    const size_t first = size_t(m_fixedRows);
    // Row indexes are sorted first and the rows moved afterwards, so the comparison finds each
    // cell in its place. Fixed rows take no part: with one fixed row of four, the order starts as
    // 1, 2, 3.
    std::vector<size_t> order(m_cells.size() - first);
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int result = compare(m_cells[a][size_t(col)].get(), m_cells[b][size_t(col)].get());
        // Descending order tests for greater instead of reversing the result, so equal rows keep
        // their former order in both directions. The test has to stay strict, as stable_sort
        // requires it.
        return ascending ? result < 0 : result > 0;
    });
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> rows;
    std::vector<int> heights;
    rows.reserve(order.size());
    // Rows pass through a second vector, because storing them directly would overwrite rows not
    // yet moved. For the order 3, 1, 2 the old row 3 becomes row 1. Heights travel with their
    // rows.
    for (size_t index : order) {
        rows.push_back(std::move(m_cells[index]));
        heights.push_back(m_rowHeights[index]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        m_cells[first + i] = std::move(rows[i]);
        m_rowHeights[first + i] = heights[i];
    }
    m_sortColumn = col;
    m_sortAscending = ascending;
    if (m_hWnd)
        Refresh();
    return TRUE;
}

BOOL CGridCtrl::MoveRowTo(int from, int to)
{
    if (from < 0 || to < 0 || from >= GetRowCount() || to >= GetRowCount())
        return FALSE;
    auto row = std::move(m_cells[size_t(from)]);
    const int height = m_rowHeights[size_t(from)];
    m_cells.erase(m_cells.begin() + from);
    m_rowHeights.erase(m_rowHeights.begin() + from);
    // The target is the index the row has in the end, counted after its removal: moving 1 to 3 in
    // A B C D E gives A C D B E. The last index is valid too, as it is then the vector's end.
    m_cells.insert(m_cells.begin() + to, std::move(row));
    m_rowHeights.insert(m_rowHeights.begin() + to, height);
    if (m_hWnd)
        Refresh();
    return TRUE;
}

// Selection.

void CGridCtrl::SetFocusCell(int row, int col)
{
    m_focus = CCellID(row, col);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool redraw)
{
    // The corners are stored as given, in any order; IsCellSelected sorts them out.
    m_selectionStart = CCellID(minRow, minCol);
    m_selectionEnd = CCellID(maxRow, maxCol);
    if (redraw && m_hWnd)
        Refresh();
}

void CGridCtrl::ClearSelection()
{
    m_selectionStart = m_selectionEnd = CCellID();
}

bool CGridCtrl::IsCellSelected(int row, int col) const
{
    if (!m_selectionStart.IsValid())
        return false;
    // From start (5, 2) to end (3, 4) the selection covers rows 3 to 5 and columns 2 to 4.
    return row >= std::min(m_selectionStart.row, m_selectionEnd.row) &&
           row <= std::max(m_selectionStart.row, m_selectionEnd.row) &&
           col >= std::min(m_selectionStart.col, m_selectionEnd.col) &&
           col <= std::max(m_selectionStart.col, m_selectionEnd.col);
}

// Inserting and deleting.

int CGridCtrl::InsertColumn(const char* heading, UINT format, int column)
{
    // A negative column appends, the column count itself does the same, and anything greater is
    // refused.
    if (column >= 0 && column > GetColumnCount())
        return -1;
    EndEditing();
    // An empty grid gets one row, so that the new column has at least one cell.
    if (GetRowCount() == 0)
        SetRowCount(1);
    const int at = column < 0 ? GetColumnCount() : column;
    // The width goes in before the cells: when appending, CreateCell's range check accepts the new
    // index only once the column count has grown.
    m_colWidths.insert(m_colWidths.begin() + at, m_defaultWidth);
    for (int row = 0; row < GetRowCount(); ++row) {
        auto& cells = m_cells[size_t(row)];
        cells.insert(cells.begin() + at, nullptr);
        if (!m_virtualMode) {
            CreateCell(row, at, 0);
            // The caller's format applies to the fixed rows; the cells below keep the format of
            // their default. m_fixedCols does not change, so with one fixed column a column
            // inserted at 0 becomes the fixed one.
            if (row < m_fixedRows)
                cells[size_t(at)]->SetFormat(format);
        }
    }
    if (m_fixedRows > 0 && heading)
        SetItemText(0, at, heading);
    // Keeps pointing at the same column: sorted by 2, an insertion at 1 makes it 3. The value -1
    // for none stays, as at is never negative.
    if (m_sortColumn >= at)
        ++m_sortColumn;
    m_idTopLeft = CCellID(-1, -1);
    ClearSelection();
    if (m_hWnd)
        ResetScrollBars(), Refresh();
    return at;
}

int CGridCtrl::InsertRow(const char* heading, int row)
{
    if (row >= 0 && row > GetRowCount())
        return -1;
    EndEditing();
    if (GetColumnCount() == 0)
        SetColumnCount(1);
    const int at = row < 0 ? GetRowCount() : row;
    // Height and cell vector are added together, before CreateCell checks the row against the
    // count; until then the new row holds null cells, and in virtual mode it keeps them.
    m_rowHeights.insert(m_rowHeights.begin() + at, m_defaultHeight);
    m_cells.insert(m_cells.begin() + at, std::vector<std::unique_ptr<CGridCellBase>>(
                                             size_t(GetColumnCount())));
    if (!m_virtualMode)
        for (int col = 0; col < GetColumnCount(); ++col)
            CreateCell(at, col, 0);
    if (m_fixedCols > 0 && heading)
        SetItemText(at, 0, heading);
    m_idTopLeft = CCellID(-1, -1);
    ClearSelection();
    if (m_hWnd)
        ResetScrollBars(), Refresh();
    return at;
}

BOOL CGridCtrl::DeleteColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    EndEditing();
    m_colWidths.erase(m_colWidths.begin() + column);
    for (auto& cells : m_cells)
        cells.erase(cells.begin() + column);
    // One fixed column fewer, or the next scrollable column would slide into the fixed part.
    if (column < m_fixedCols)
        --m_fixedCols;
    // The focus is lost with its own column and moves along when a column before it goes.
    if (m_focus.col == column)
        m_focus = CCellID();
    else if (m_focus.col > column)
        --m_focus.col;
    m_idTopLeft = CCellID(-1, -1);
    ClearSelection();
    if (m_hWnd)
        ResetScrollBars(), Refresh();
    return TRUE;
}

BOOL CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return FALSE;
    EndEditing();
    m_rowHeights.erase(m_rowHeights.begin() + row);
    m_cells.erase(m_cells.begin() + row);
    // As with columns, so that no ordinary row turns into a fixed one.
    if (row < m_fixedRows)
        --m_fixedRows;
    if (m_focus.row == row)
        m_focus = CCellID();
    else if (m_focus.row > row)
        --m_focus.row;
    m_idTopLeft = CCellID(-1, -1);
    ClearSelection();
    if (m_hWnd)
        ResetScrollBars(), Refresh();
    return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows()
{
    return SetRowCount(m_fixedRows);
}

BOOL CGridCtrl::DeleteAllItems()
{
    m_fixedRows = m_fixedCols = 0;
    // Rows go first, which leaves only the widths for SetColumnCount to clear.
    SetRowCount(0);
    return SetColumnCount(0);
}

// Geometry.

int CGridCtrl::FixedRowsHeight() const
{
    // Relies on m_fixedRows not exceeding the number of rows, which the setters and deletions
    // maintain.
    return std::accumulate(m_rowHeights.begin(), m_rowHeights.begin() + m_fixedRows, 0);
}

int CGridCtrl::FixedColumnsWidth() const
{
    return std::accumulate(m_colWidths.begin(), m_colWidths.begin() + m_fixedCols, 0);
}

int CGridCtrl::TotalHeight() const
{
    return std::accumulate(m_rowHeights.begin(), m_rowHeights.end(), 0);
}

int CGridCtrl::TotalWidth() const
{
    return std::accumulate(m_colWidths.begin(), m_colWidths.end(), 0);
}

BOOL CGridCtrl::GetCellRect(int row, int col, CRect& rect) const
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return FALSE;
    // Rows and columns of size 0 are hidden and have no rectangle.
    if (m_rowHeights[size_t(row)] == 0 || m_colWidths[size_t(col)] == 0)
        return FALSE;
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += m_rowHeights[size_t(r)];
    // Only rows below the fixed ones move with the scroll offset; the result is in client
    // coordinates.
    if (row >= m_fixedRows)
        y -= m_scrollY;
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += m_colWidths[size_t(c)];
    if (col >= m_fixedCols)
        x -= m_scrollX;
    // The last pixel column and row are left to the grid lines: a first column 80 wide gives 0 to
    // 79, so the cell fills pixels 0 to 78, the line stands at 79 and the next cell starts at 80.
    rect = CRect(x, y, x + m_colWidths[size_t(col)] - 1, y + m_rowHeights[size_t(row)] - 1);
    // A cell scrolled wholly behind the fixed part counts as not shown; one covered in part is
    // still answered in full, and drawing clips it.
    if (row >= m_fixedRows && rect.bottom <= FixedRowsHeight())
        return FALSE;
    if (col >= m_fixedCols && rect.right <= FixedColumnsWidth())
        return FALSE;
    return TRUE;
}

bool CGridCtrl::IsCellVisible(int row, int col) const
{
    CRect rect, client;
    if (!GetCellRect(row, col, rect))
        return false;
    // Without a window there is no client area to test against, so the cell counts as visible.
    if (!m_hWnd)
        return true;
    GetClientRect(&client);
    return rect.right > client.left && rect.left < client.right && rect.bottom > client.top &&
           rect.top < client.bottom;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point) const
{
    CCellID found;
    const int fixedHeight = FixedRowsHeight(), fixedWidth = FixedColumnsWidth();
    int y = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        const int top = row < m_fixedRows ? y : y - m_scrollY;
        y += m_rowHeights[size_t(row)];
        // The fixed rows have been tested by now; going on would find a scrolled row that lies
        // hidden behind them.
        if (row >= m_fixedRows && point.y < fixedHeight)
            break;
        if (point.y >= top && point.y < top + m_rowHeights[size_t(row)]) {
            found.row = row;
            break;
        }
    }
    int x = 0;
    for (int col = 0; col < GetColumnCount(); ++col) {
        const int left = col < m_fixedCols ? x : x - m_scrollX;
        x += m_colWidths[size_t(col)];
        if (col >= m_fixedCols && point.x < fixedWidth)
            break;
        if (point.x >= left && point.x < left + m_colWidths[size_t(col)]) {
            found.col = col;
            break;
        }
    }
    // A point beside the last column or below the last row hits no cell, even if the other
    // direction matched.
    return found.row >= 0 && found.col >= 0 ? found : CCellID();
}

CCellID CGridCtrl::GetTopleftNonFixedCell() const
{
    CCellID cell(m_fixedRows, m_fixedCols);
    int y = 0;
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        // Takes the first row that ends below the offset, even if its top is cut off: with rows of
        // 20 and an offset of 30, 20 is not enough and 40 is, so the second scrollable row is the
        // answer. Rows of height 0 are passed over.
        if (y + m_rowHeights[size_t(row)] > m_scrollY) {
            cell.row = row;
            break;
        }
        y += m_rowHeights[size_t(row)];
    }
    int x = 0;
    for (int col = m_fixedCols; col < GetColumnCount(); ++col) {
        if (x + m_colWidths[size_t(col)] > m_scrollX) {
            cell.col = col;
            break;
        }
        x += m_colWidths[size_t(col)];
    }
    return cell;
}

int CGridCtrl::ColumnDividerAt(int x) const
{
    int edge = 0;
    for (int col = 0; col < GetColumnCount(); ++col) {
        edge += m_colWidths[size_t(col)];
        const int shown = col < m_fixedCols ? edge : edge - m_scrollX;
        // Two pixels either side of the right edge count: after a first column of 80 these are 78
        // to 82. Hidden columns are skipped, so the visible one before them is found.
        if (std::abs(x - shown) <= 2 && m_colWidths[size_t(col)] > 0)
            return col;
    }
    return -1;
}

// Drawing.

void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars)
{
    // Set before Refresh, which does nothing while drawing is off; switching it on repaints the
    // whole window and so covers changes made in between.
    m_allowDraw = allow;
    if (allow && m_hWnd) {
        if (resetScrollBars)
            ResetScrollBars();
        Refresh();
    }
}

void CGridCtrl::Refresh()
{
    if (m_hWnd && m_allowDraw)
        Invalidate(TRUE);
}

void CGridCtrl::ResetScrollBars()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // The fixed part does not scroll, so it is taken off both the page and the range.
    const int pageY = std::max(0, client.Height() - FixedRowsHeight());
    const int pageX = std::max(0, client.Width() - FixedColumnsWidth());
    const int rangeY = TotalHeight() - FixedRowsHeight();
    const int rangeX = TotalWidth() - FixedColumnsWidth();
    // Brings any offset back into range, which lets the scroll handlers store values that lie
    // outside it. With 500 pixels of rows and a page of 200 the greatest offset is 300.
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, rangeY - pageY));
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, rangeX - pageX));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // nMax is inclusive, hence the 1 less: for a range of 500 and a page of 200, Windows lets the
    // position reach 499 - 200 + 1 = 300, the same limit as the clamp above.
    info.nMax = std::max(0, rangeY - 1);
    info.nPage = UINT(pageY);
    info.nPos = m_scrollY;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    ::ShowScrollBar(m_hWnd, SB_VERT, rangeY > pageY);
    info.nMax = std::max(0, rangeX - 1);
    info.nPage = UINT(pageX);
    info.nPos = m_scrollX;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    ::ShowScrollBar(m_hWnd, SB_HORZ, rangeX > pageX);
}

void CGridCtrl::DrawGridLines(CDC& dc, const CRect& rect) const
{
    if (m_gridLines == GVL_NONE)
        return;
    CPen pen(PS_SOLID, 0, m_gridLineColour);
    CPen* old = dc.SelectObject(&pen);
    if (m_gridLines & GVL_HORZ) {
        // Drawn on the edge that GetCellRect leaves free. LineTo omits its end point, so the extra
        // 1 fills the corner pixel.
        dc.MoveTo(rect.left, rect.bottom);
        dc.LineTo(rect.right + 1, rect.bottom);
    }
    if (m_gridLines & GVL_VERT) {
        dc.MoveTo(rect.right, rect.top);
        dc.LineTo(rect.right, rect.bottom + 1);
    }
    dc.SelectObject(old);
}

void CGridCtrl::DrawGrid(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    CBrush background(m_background);
    dc.FillRect(&client, &background);
    const int fixedHeight = FixedRowsHeight(), fixedWidth = FixedColumnsWidth();
    // Scrollable cells first, then the fixed rows and columns over them, the corner last.
    for (int pass = 0; pass < 4; ++pass) {
        // Bit 0 stands for the fixed rows and bit 1 for the fixed columns, so the passes are 0 for
        // the scrollable cells, 1 and 2 for the two fixed strips and 3 for the corner.
        const bool fixedRow = pass & 1, fixedCol = pass & 2;
        const int rowFrom = fixedRow ? 0 : m_fixedRows, rowTo = fixedRow ? m_fixedRows : GetRowCount();
        const int colFrom = fixedCol ? 0 : m_fixedCols, colTo = fixedCol ? m_fixedCols : GetColumnCount();
        CRgn clip;
        // Keeps partly scrolled cells out of the fixed area, and in passes 1 and 2 the scrolled
        // cells of a strip out of the corner.
        clip.CreateRectRgn(fixedCol ? 0 : fixedWidth, fixedRow ? 0 : fixedHeight, client.right,
                           client.bottom);
        dc.SelectClipRgn(&clip);
        for (int row = rowFrom; row < rowTo; ++row)
            for (int col = colFrom; col < colTo; ++col) {
                CRect rect;
                if (!GetCellRect(row, col, rect) || rect.top >= client.bottom ||
                    rect.left >= client.right)
                    continue;
                if (CGridCellBase* cell = GetCell(row, col))
                    cell->Draw(dc, *this, row, col, rect);
                DrawGridLines(dc, rect);
            }
        dc.SelectClipRgn(nullptr);
    }
}

void CGridCtrl::OnPaint()
{
    // Made even when drawing is off: it validates the window, and without that WM_PAINT would be
    // sent again and again.
    CPaintDC paint(this);
    if (!m_allowDraw)
        return;
    CRect client;
    CWnd::GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap surface;
    // Compatible with the window's dc, as a new memory dc would give a monochrome bitmap; an empty
    // client area still gets a bitmap of 1 x 1.
    surface.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* old = memory.SelectObject(&surface);
    OnDraw(memory);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the memory dc before it is destroyed, which happens before the
    // dc goes.
    memory.SelectObject(old);
}

BOOL CGridCtrl::RedrawCell(int row, int col, CDC* dc)
{
    if (!m_allowDraw || !m_hWnd)
        return FALSE;
    CRect rect;
    if (!GetCellRect(row, col, rect) || !IsCellVisible(row, col))
        return FALSE;
    CGridCellBase* cell = GetCell(row, col);
    CDC* target = dc ? dc : GetDC();
    // Without a cell to draw, the area is left to the next WM_PAINT; only a dc obtained here is
    // released.
    if (!target || !cell) {
        InvalidateRect(&rect, TRUE);
        if (target && !dc)
            ReleaseDC(target);
        return TRUE;
    }
    const int saved = target->SaveDC();
    CRgn clip;
    // The same limits as in DrawGrid, so a partly scrolled cell does not paint over the fixed
    // part; 1 << 20 leaves the right and bottom practically open. SaveDC and RestoreDC give the
    // caller back its own clipping.
    clip.CreateRectRgn(col < m_fixedCols ? 0 : FixedColumnsWidth(),
                       row < m_fixedRows ? 0 : FixedRowsHeight(), 1 << 20, 1 << 20);
    target->SelectClipRgn(&clip);
    cell->Draw(*target, *this, row, col, rect);
    DrawGridLines(*target, rect);
    target->RestoreDC(saved);
    if (!dc)
        ReleaseDC(target);
    return TRUE;
}

void CGridCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The cells may shift under an open editor when the scroll offsets are clamped to the new
    // size.
    EndEditing();
    ResetScrollBars();
}

void CGridCtrl::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    // A page is at least one line, even when the fixed rows fill the window.
    const int line = m_defaultHeight, page = std::max(line, client.Height() - FixedRowsHeight());
    int y = m_scrollY;
    switch (code) {
    case SB_LINEUP: y -= line; break;
    case SB_LINEDOWN: y += line; break;
    case SB_PAGEUP: y -= page; break;
    case SB_PAGEDOWN: y += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: y = int(position); break;
    case SB_TOP: y = 0; break;
    // Goes past the end on purpose; ResetScrollBars brings it back to the last full page.
    case SB_BOTTOM: y = TotalHeight(); break;
    // Other codes, such as the end of scrolling, change nothing and leave an open editor alone.
    default: return;
    }
    EndEditing();
    // May be out of range until ResetScrollBars clamps it, so that call has to come before the
    // repaint.
    m_scrollY = y;
    ResetScrollBars();
    Refresh();
}

void CGridCtrl::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    const int line = m_defaultWidth / 2, page = std::max(line, client.Width() - FixedColumnsWidth());
    int x = m_scrollX;
    switch (code) {
    case SB_LINELEFT: x -= line; break;
    case SB_LINERIGHT: x += line; break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = int(position); break;
    default: return;
    }
    // Ended before the columns move, as the editor would not follow its cell.
    EndEditing();
    m_scrollX = x;
    ResetScrollBars();
    Refresh();
}

BOOL CGridCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // Three line steps for each full notch: a delta of 240 gives 2 notches and 6 steps, upwards
    // when positive.
    const int notches = delta / WHEEL_DELTA;
    for (int i = 0; i < std::abs(notches) * 3; ++i)
        OnVScroll(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
    return TRUE;
}

LRESULT CGridCtrl::SendNotify(UINT code, int row, int col)
{
    CWnd* owner = GetParent();
    if (!owner)
        return 0;
    NM_GRIDVIEW notice{};
    notice.hdr.hwndFrom = m_hWnd;
    notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    notice.hdr.code = code;
    notice.iRow = row;
    notice.iColumn = col;
    // Sent and not posted, because the notice lives on this stack frame and the parent's answer is
    // the return value; without a parent the answer is 0.
    return owner->SendMessage(WM_NOTIFY, WPARAM(notice.hdr.idFrom), LPARAM(&notice));
}

// Screen and snake cell orders of the drawn table.
#include "chartbase/PointChangeBehavior.h"

#include "chartbase/DrawTableBase.h"

namespace {

POINT At(int x, int y)
{
    POINT point;
    point.x = x;
    point.y = y;
    return point;
}

} // namespace

// Cells are numbered down each column, so the column is index / rows and the row is index % rows.
// With 10 rows, index 23 is column 2, row 3; scrolled sideways by 1, it shows at column 1 unless
// its column is fixed.
POINT CScreenPointChangeBehavior::IndexToPoint(int index)
{
    const int rows = m_pTable->GetRowCount();
    if (index < 0 || index >= m_pTable->GetCellCount() || rows <= 0)
        return At(-1, -1);
    const POINT move = m_pTable->GetMove();
    int column = index / rows;
    if (!IsCellColFixed(index)) {
        column -= move.x;
        // A scrolling column that has slid under the fixed ones is not visible, so y becomes -1;
        // the row test further down marks a hidden row with -1 in x instead.
        if (column < m_pTable->GetFixColCount())
            return At(column, -1);
    }
    int row = index % rows;
    if (!IsCellRowFixed(index)) {
        row -= move.y;
        if (row < m_pTable->GetFixRowCount())
            return At(-1, row);
    }
    return At(column, row);
}

int CScreenPointChangeBehavior::PointToIndex(POINT point)
{
    const int rows = m_pTable->GetRowCount(), columns = m_pTable->GetColCount();
    if (point.x < 0 || point.y < 0 || point.x >= columns || point.y >= rows)
        return -1;
    const POINT move = m_pTable->GetMove();
    int x = point.x, y = point.y;
    if (!IsCellColFixed(point))
        x += move.x;
    if (!IsCellRowFixed(point))
        y += move.y;
    // The range is checked a second time because the scroll offset can carry a valid screen cell
    // past the last row or column.
    if (x >= columns || y >= rows || x < 0 || y < 0)
        return -1;
    const int index = x * rows + y;
    // Covers a cell count below rows times columns: a grid position after the last cell has no
    // index.
    return index < m_pTable->GetCellCount() ? index : -1;
}

int CScreenPointChangeBehavior::IsCellRowFixed(int index)
{
    const int rows = m_pTable->GetRowCount();
    // rows > 0 has to stand before the remainder, which would otherwise divide by zero on an empty
    // table.
    return index >= 0 && index < m_pTable->GetCellCount() && rows > 0 &&
                   index % rows < m_pTable->GetFixRowCount()
               ? 1
               : 0;
}

int CScreenPointChangeBehavior::IsCellRowFixed(POINT point)
{
    return point.x >= 0 && point.x < m_pTable->GetColCount() && point.y >= 0 &&
                   point.y < m_pTable->GetRowCount() && point.y < m_pTable->GetFixRowCount()
               ? 1
               : 0;
}

int CScreenPointChangeBehavior::IsCellColFixed(int index)
{
    // Numbering runs down the columns, so the fixed ones own the first indexes: 2 fixed columns of
    // 10 rows are 0 to 19.
    return index >= 0 && index < m_pTable->GetCellCount() &&
                   index < m_pTable->GetFixColCount() * m_pTable->GetRowCount()
               ? 1
               : 0;
}

int CScreenPointChangeBehavior::IsCellColFixed(POINT point)
{
    return point.x >= 0 && point.x < m_pTable->GetColCount() && point.y >= 0 &&
                   point.y < m_pTable->GetRowCount() && point.x < m_pTable->GetFixColCount()
               ? 1
               : 0;
}

// Each column continues where the previous one ended, below fixed rows that are the same cells in
// every column. With 11 shown rows, 1 of them fixed, and no scroll, (2, 3) is 2 * 10 + 3 = 23.
int CSnakePointChangeBehavior::PointToIndex(POINT point)
{
    const int shownRows = m_pTable->GetShowRowCount(), fixedRows = m_pTable->GetFixRowCount();
    if (point.x < 0 || point.x >= m_pTable->GetColCount() || point.y < 0 || point.y >= shownRows ||
        fixedRows >= shownRows)
        return -1;
    if (point.y < fixedRows)
        return point.y;
    const int perColumn = shownRows - fixedRows;
    const int index = point.x * perColumn + m_pTable->GetMove().y + point.y;
    return index >= 0 && index < m_pTable->GetCellCount() ? index : -1;
}

POINT CSnakePointChangeBehavior::IndexToPoint(int index)
{
    const int shownRows = m_pTable->GetShowRowCount(), fixedRows = m_pTable->GetFixRowCount();
    if (index < 0 || index >= m_pTable->GetCellCount() || shownRows <= fixedRows)
        return At(-1, -1);
    if (index < fixedRows)
        return At(0, index);
    const int perColumn = shownRows - fixedRows;
    // Undoes PointToIndex: with the same figures index 23 gives k = 22, hence column 22 / 10 = 2
    // and row 1 + 2 = 3. A negative k is a cell scrolled off above the first column.
    const int k = index - m_pTable->GetMove().y - fixedRows;
    if (k < 0)
        return At(-1, fixedRows + k);
    return At(k / perColumn, fixedRows + k % perColumn);
}

int CSnakePointChangeBehavior::IsCellRowFixed(int index)
{
    return index >= 0 && index < m_pTable->GetCellCount() && index < m_pTable->GetFixRowCount() ? 1
                                                                                                : 0;
}

int CSnakePointChangeBehavior::IsCellRowFixed(POINT point)
{
    return point.x >= 0 && point.x < m_pTable->GetColCount() && point.y >= 0 &&
                   point.y < m_pTable->GetRowCount() && point.y < m_pTable->GetFixRowCount()
               ? 1
               : 0;
}

int CSnakePointChangeBehavior::IsCellColFixed(int)
{
    return 0;
}
int CSnakePointChangeBehavior::IsCellColFixed(POINT)
{
    return 0;
}

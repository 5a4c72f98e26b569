// The drawn table's layout: cell area, shown rows and columns, column widths, the places of
// the title, scroll bars and arrow scroller, cell rectangles, and the cell-order conversions.
#include <algorithm>

#include "TableShared.h"
#include "chartbase/RectUtil.h"

using namespace chartbase;

// Returns 1 after a layout and 0 when none was needed. An unchanged rectangle is laid out again as
// long as no rows or no columns are shown, so a table that was empty gets its layout once it has
// data.
BOOL CDrawTableBase::SetRect(RECT rect)
{
    if (!Equal(rect, m_rect)) {
        m_rect = rect;
    } else if (m_nShowRowCount != 0 && m_nShowColCount != 0) {
        return 0;
    }
    // CalCulateSize returns early for an empty rectangle without setting the cell area, so the
    // area has to follow the new rectangle here.
    m_rcTable = rect;
    CalCulateSize();
    return 1;
}

// Space is cut from the outside inwards: title, then scroll bars, then cells. The shown counts
// give the scroll ranges, and a range can change the room a bar takes, so counting and placing
// repeat until the bars leave the same rectangle, for two passes at most.
void CDrawTableBase::CalCulateSize()
{
    if (IsEmpty(m_rect)) {
        m_nShowRowCount = m_nShowColCount = 0;
        return;
    }
    RECT outer = m_rect;
    if (m_pTitle != nullptr)
        outer = m_pTitle->SetRect(outer);
    auto inset = [this](const RECT& rect) {
        return Deflated(rect, m_rcMargin.left, m_rcMargin.top, m_rcMargin.right, m_rcMargin.bottom);
    };
    m_rcTable = inset(outer);
    const int cells = int(m_arCell.size());
    // A screen table needs rows and columns. A snake table can start from cells alone, because its
    // row and column counts are worked out further down.
    const bool hasData = (IsScreenStyle() && m_nRowCount > 0 && m_nColCount > 0) ||
                         (IsSnakeStyle() && (m_nRowCount > 0 || cells > 0));
    if (!hasData) {
        m_nShowRowCount = m_nShowColCount = 0;
        if (m_pVerScroll != nullptr && m_pVerScroll->GetVisible())
            m_pVerScroll->SetRect(outer, 0);
        if (m_pHorScroll != nullptr && m_pHorScroll->GetVisible())
            m_pHorScroll->SetRect(outer, 0);
        if (m_pHorArrowScroll != nullptr) {
            int left = 0, right = 0;
            m_pHorArrowScroll->SetRect(m_rcTable, 0, left, right);
        }
        return;
    }
    const bool autoVer =
        m_pVerScroll != nullptr && m_pVerScroll->GetAutoSize() && m_pVerScroll->GetVisible();
    const bool autoHor =
        m_pHorScroll != nullptr && m_pHorScroll->GetAutoSize() && m_pHorScroll->GetVisible();
    RECT verticalRest = outer, horizontalRest = outer;
    if (autoVer) {
        verticalRest = m_pVerScroll->SetRect(outer);
        m_rcTable = verticalRest;
    }
    if (autoHor) {
        horizontalRest = m_pHorScroll->SetRect(m_rcTable);
        m_rcTable = horizontalRest;
    }

    for (int pass = 0; pass < 2; ++pass) {
        const int width = Width(m_rcTable), height = Height(m_rcTable);
        int verticalRange = 0, horizontalRange = 0;
        bool stop = false;
        // Counts the columns of a screen table and sets both ranges. It reads m_nShowRowCount, so
        // the rows must be counted before it is called.
        auto screenColumns = [&]() {
            const int columnCount = m_nColCount;
            // Stretching keeps the fixed widths and overwrites the others; the last column takes
            // what the division leaves. With width 410, one fixed column of 100 and five columns
            // in all, share is 310 / 4 = 77: three columns get 77 and the last gets 410 - 331 =
            // 79.
            if (m_wStyle & TS_STRETCH) {
                int sum = 0, passedAt = -1;
                for (int c = 0; c < m_nFixColCount && c < columnCount; ++c) {
                    sum += m_arColInfo[size_t(c)].nWidth;
                    if (sum > width) {
                        passedAt = c;
                        break;
                    }
                }
                if (passedAt >= 0) {
                    m_nShowColCount = passedAt;
                } else if (columnCount > m_nFixColCount) {
                    const int share = (width - sum) / (columnCount - m_nFixColCount);
                    int used = sum;
                    for (int c = m_nFixColCount; c < columnCount - 1; ++c) {
                        m_arColInfo[size_t(c)].nWidth = share;
                        used += share;
                    }
                    m_arColInfo[size_t(columnCount - 1)].nWidth = width - used;
                    m_nShowColCount = columnCount;
                } else {
                    m_nShowColCount = columnCount;
                }
            } else {
                int sum = 0;
                m_nShowColCount = columnCount;
                for (int c = 0; c < columnCount; ++c) {
                    sum += m_arColInfo[size_t(c)].nWidth;
                    if (sum > width) {
                        m_nShowColCount = c;
                        break;
                    }
                }
            }
            if (m_nShowRowCount != 0 && m_nShowColCount != 0) {
                verticalRange = m_nRowCount - m_nShowRowCount;
                // With the flag set, the last position leaves one moving column beside the fixed
                // ones: 10 columns with 2 fixed give 7, and 2 + 7 = 9 is the last column.
                // Otherwise 6 shown of 10 give 4.
                horizontalRange = (m_wStyle & TS_HORIZONTAL_RANGE_BY_FIXED)
                                      ? m_nColCount - m_nFixColCount - 1
                                      : m_nColCount - m_nShowColCount;
            }
        };
        if (m_wStyle & TS_SCREEN) {
            if ((m_wStyle & TS_FIT_ROWS) && m_pVerScroll == nullptr) {
                int candidate = m_nRowCount, rowHeight = 0;
                // Drops m_nChangeRow rows at a time until the rounded row height reaches the
                // minimum. For height 300, a step of 5 and a minimum of 14, 25 rows give 312 / 25
                // = 12, then 20 rows give 310 / 20 = 15 and are taken. Rounding up can make the
                // rows together taller than the area, so GetCellRect cuts the bottom edge.
                while (true) {
                    rowHeight = (candidate / 2 + height) / candidate;
                    if (rowHeight >= m_nRowMinHeight || candidate - m_nChangeRow <= 0)
                        break;
                    candidate -= m_nChangeRow;
                }
                m_nShowRowCount = candidate;
                m_nRowHeight = rowHeight < m_nRowMinHeight ? height : rowHeight;
            } else {
                m_nShowRowCount =
                    m_nRowHeight > 0 ? std::min(m_nRowCount, height / m_nRowHeight) : 0;
            }
            screenColumns();
        } else if (m_wStyle & (TS_SNAKE | TS_SNAKE_TWO)) {
            if (m_arColInfo.empty() || m_nRowHeight <= 0)
                return;
            // The cells are one long list folded into columns, so the row count follows the cells
            // and no column stays fixed.
            m_nRowCount = cells;
            m_nFixColCount = 0;
            m_nShowRowCount = height / m_nRowHeight;
            int columnWidth;
            if (m_wStyle & TS_SNAKE) {
                // The first layout keeps the width of column 0, because the records are
                // overwritten below. A width of 100 in an area of 350 gives 3 columns of 116, 116
                // and 118; reading column 0 next time would start from 116.
                columnWidth = m_nSnakeColWidth != 0 ? m_nSnakeColWidth : m_arColInfo[0].nWidth;
                m_nSnakeColWidth = columnWidth;
                m_nColCount = m_nShowColCount = columnWidth > 0 ? width / columnWidth : 0;
                if (m_nColCount == 0 || m_nShowRowCount == 0)
                    return;
            } else {
                m_nColCount = m_nShowColCount = 2;
                m_nSnakeColWidth = width / 2;
                if (m_nShowRowCount == 0)
                    return;
            }
            m_arColInfo.resize(size_t(m_nColCount));
            for (int c = 0; c < m_nColCount - 1; ++c)
                m_arColInfo[size_t(c)].nWidth = width / m_nColCount;
            m_arColInfo[size_t(m_nColCount - 1)].nWidth =
                width - (m_nColCount - 1) * (width / m_nColCount);
            verticalRange = SnakeRange(cells);
        } else if (m_wStyle & TS_DOUBLE_FIRST_ROW) {
            if (m_arColInfo.empty())
                return;
            // The first row is two rows high, so one height is taken off: height 200 and row
            // height 20 give at most 9 rows, which fill 2 + 8 = 10 heights.
            m_nShowRowCount =
                m_nRowHeight > 0 ? std::min(m_nRowCount, height / m_nRowHeight - 1) : 0;
            screenColumns();
        } else {
            stop = true;
        }
        if (stop)
            break;

        bool changed = false;
        RECT base = outer;
        if (m_pVerScroll != nullptr) {
            if (autoVer) {
                const RECT rest = m_pVerScroll->SetRect(outer, verticalRange);
                // With its range known, the bar may take different room than before. Then the cell
                // area is cut again and the counts just made no longer hold, so another pass is
                // due.
                if (!Equal(rest, verticalRest)) {
                    verticalRest = rest;
                    m_rcTable = inset(rest);
                    changed = true;
                }
                base = verticalRest;
            } else {
                m_pVerScroll->SetRange(verticalRange);
            }
        }
        if (m_pHorScroll != nullptr) {
            if (autoHor) {
                const RECT rest = m_pHorScroll->SetRect(base, horizontalRange);
                if (!Equal(rest, horizontalRest)) {
                    horizontalRest = rest;
                    m_rcTable = inset(rest);
                    changed = true;
                }
            } else {
                m_pHorScroll->SetRange(horizontalRange);
            }
        }
        if (!changed)
            break;
    }

    // The arrow scroller needs the final column count and cell area, so it is placed after the
    // loop.
    CalcArrowScroll();
    if (m_pHorScroll != nullptr)
        m_pHorScroll->SetBlockToDefaultPosition();
    if (m_pHorArrowScroll != nullptr)
        m_pHorArrowScroll->SetBlockToDefaultPosition();
    if (m_pVerScroll != nullptr)
        m_pVerScroll->SetBlockToDefaultPosition();
}

void CDrawTableBase::CalcArrowScroll()
{
    if (m_pHorArrowScroll == nullptr || !IsScreenStyle())
        return;
    const int maximum = (m_wStyle & TS_HORIZONTAL_RANGE_BY_FIXED) ? m_nColCount - m_nFixColCount - 1
                                                                  : m_nColCount - m_nShowColCount;
    int leftShown = 0, rightShown = 0;
    if (maximum <= 0) {
        m_pHorArrowScroll->SetRect(m_rcTable, 0, leftShown, rightShown);
        return;
    }
    int fixedWidth = 0;
    for (int c = 0; c < m_nFixColCount && c < int(m_arColInfo.size()); ++c)
        fixedWidth += m_arColInfo[size_t(c)].nWidth;
    // The area begins right of the fixed columns, takes the top and bottom margins back in and
    // runs to the right edge of m_rect.
    const RECT area = MakeRect(m_rcTable.left + fixedWidth, m_rcTable.top - m_rcMargin.top,
                               m_rect.right, m_rcTable.bottom + m_rcMargin.bottom);
    m_pHorArrowScroll->SetRect(area, maximum, leftShown, rightShown);
    if (m_pVerScroll != nullptr && !IsEmpty(m_pVerScroll->GetRect())) {
        // When the right arrow is shown, the vertical bar starts below it so that the two don't
        // overlap.
        const int top = rightShown ? m_pHorArrowScroll->GetRightRect().bottom : area.top;
        m_pVerScroll->SetRect(MakeRect(m_rect.left, top, m_rect.right, area.bottom));
    }
}

// CalCulateSize counts from column 0, so the count is made again here for a moved table: fixed
// columns first, then those from m_nFixColCount + m_ptMove.x on. With 1 fixed column and a move of
// 3, counting goes on at column 4.
void CDrawTableBase::UpdateShowColNum()
{
    if (m_wStyle & TS_STRETCH)
        return;
    const int width = Width(m_rcTable);
    int count = 0, sum = 0;
    bool full = false;
    for (int c = 0; c < m_nFixColCount && c < int(m_arColInfo.size()); ++c) {
        sum += m_arColInfo[size_t(c)].nWidth;
        if (sum > width) {
            full = true;
            break;
        }
        ++count;
    }
    if (!full)
        for (int c = m_nFixColCount + m_ptMove.x; c < m_nColCount && c < int(m_arColInfo.size());
             ++c) {
            sum += m_arColInfo[size_t(c)].nWidth;
            if (sum > width)
                break;
            ++count;
        }
    m_nShowColCount = count;
}

// Takes a screen position, not a data position: the left edge is the sum of the widths of the
// columns now standing to the left, each found through ColNumToIndex. On failure the result is 0
// and rect is empty.
int CDrawTableBase::GetCellRect(POINT screen, RECT& rect)
{
    rect = RECT();
    if (screen.x < 0 || screen.y < 0 || screen.x >= m_nColCount || screen.y >= m_nRowCount)
        return 0;
    int left = m_rcTable.left;
    for (int x = 0; x < screen.x; ++x) {
        const int column = ColNumToIndex(x);
        if (column < 0 || column >= int(m_arColInfo.size()))
            return 0;
        left += m_arColInfo[size_t(column)].nWidth;
    }
    const int own = ColNumToIndex(screen.x);
    if (own < 0 || own >= int(m_arColInfo.size()))
        return 0;
    rect.left = left;
    rect.right = std::min(left + m_arColInfo[size_t(own)].nWidth, m_rcTable.right);
    int top = 0, bottom = 0;
    RowTop(screen.y, top, bottom);
    rect.top = top;
    rect.bottom = std::min(bottom, m_rcTable.bottom);
    return 1;
}

// A first row of double height pushes the later rows down by one height. For top 100 and row
// height 20, row 0 covers 100 to 140 and row 1 starts at 100 + 2 * 20 = 140.
bool CDrawTableBase::RowTop(int screenRow, int& top, int& bottom)
{
    const int rowHeight = m_nRowHeight;
    if (m_wStyle & TS_DOUBLE_FIRST_ROW) {
        if (screenRow == 0) {
            top = m_rcTable.top;
            bottom = top + 2 * rowHeight;
        } else {
            top = m_rcTable.top + (screenRow + 1) * rowHeight;
            bottom = top + rowHeight;
        }
    } else {
        top = m_rcTable.top + screenRow * rowHeight;
        bottom = top + rowHeight;
    }
    return true;
}

int CDrawTableBase::GetCellRect(int index, RECT& rect)
{
    const POINT screen = IndexToPoint(index);
    if (screen.x < 0 || screen.y < 0) {
        rect = RECT();
        return 0;
    }
    return GetCellRect(screen, rect);
}

int CDrawTableBase::GetRowRect(int row, RECT& rect)
{
    if (row < 0 || row >= m_nShowRowCount || IsEmpty(m_rcTable) || m_nRowHeight <= 0)
        return 0;
    rect = MakeRect(m_rcTable.left, m_rcTable.top + row * m_nRowHeight, m_rcTable.right,
                    m_rcTable.top + (row + 1) * m_nRowHeight);
    return 1;
}

// Takes a data column, unlike GetCellRect. Columns moved out of sight add no width: with 1 fixed
// column and a move of 2, column 4 starts after the widths of columns 0 and 3.
int CDrawTableBase::GetColRect(int col, RECT& rect)
{
    if (col < 0 || col >= m_nColCount || col >= int(m_arColInfo.size()))
        return 0;
    int left = m_rcTable.left;
    for (int c = 0; c < col; ++c)
        if (c < m_nFixColCount || c >= m_nFixColCount + m_ptMove.x)
            left += m_arColInfo[size_t(c)].nWidth;
    rect = MakeRect(left, m_rcTable.top, left + m_arColInfo[size_t(col)].nWidth, m_rcTable.bottom);
    return 1;
}

POINT CDrawTableBase::IndexToPoint(int index)
{
    // SetStyle makes the converter; until then an index maps to (-1, -1), which GetCellRect and
    // GetRow turn into a failure.
    if (m_pPointChange == nullptr)
        return POINT{-1, -1};
    return m_pPointChange->IndexToPoint(index);
}

int CDrawTableBase::PointToIndex(POINT point)
{
    return m_pPointChange != nullptr ? m_pPointChange->PointToIndex(point) : -1;
}

int CDrawTableBase::IsCellRowFixed(int index)
{
    return m_pPointChange != nullptr ? m_pPointChange->IsCellRowFixed(index) : 0;
}
int CDrawTableBase::IsCellRowFixed(POINT point)
{
    return m_pPointChange != nullptr ? m_pPointChange->IsCellRowFixed(point) : 0;
}
int CDrawTableBase::IsCellColFixed(int index)
{
    return m_pPointChange != nullptr ? m_pPointChange->IsCellColFixed(index) : 0;
}
int CDrawTableBase::IsCellColFixed(POINT point)
{
    return m_pPointChange != nullptr ? m_pPointChange->IsCellColFixed(point) : 0;
}

// Gives how many cells the flow can still move, or 0 when everything fits. With 95 cells, 1 fixed
// row, 10 shown rows and 3 columns, 94 - 3 * 9 = 67. With m_bSnakeWholeColumns the 94 is first
// rounded up to 11 full columns of 9, so the range is 99 - 27 = 72.
int CDrawTableBase::SnakeRange(int cells) const
{
    const int perColumn = m_nShowRowCount - m_nFixRowCount;
    int flowing = cells - m_nFixRowCount;
    if (m_bSnakeWholeColumns && perColumn > 0)
        flowing = (flowing + perColumn - 1) / perColumn * perColumn;
    return std::max(0, flowing - m_nShowColCount * perColumn);
}

// Fixed columns map to themselves and the others shift by m_ptMove.x: with 2 fixed columns and a
// move of 3, screen column 4 is data column 7. Past the last column the result is -1.
int CDrawTableBase::ColNumToIndex(int screenColumn)
{
    if (IsSnakeStyle())
        return screenColumn >= 0 && screenColumn < m_nColCount ? screenColumn : -1;
    if (IsScreenStyle()) {
        if (screenColumn < 0)
            return -1;
        if (screenColumn < m_nFixColCount)
            return screenColumn;
        const int column = screenColumn + m_ptMove.x;
        return column < m_nColCount ? column : -1;
    }
    return -1;
}

int CDrawTableBase::RowNumToIndex(int screenRow)
{
    if (!(m_wStyle & 0xF) || screenRow < 0)
        return -1;
    // Fixed rows ignore the vertical move; below them, a move of 5 makes screen row 3 data row 8.
    if (screenRow < m_nFixRowCount)
        return screenRow;
    if (screenRow > m_nRowCount)
        return -1;
    const int row = screenRow + m_ptMove.y;
    return row < m_nRowCount ? row : -1;
}

int CDrawTableBase::GetColumn(POINT point)
{
    if (IsSnakeStyle())
        return point.x >= 0 && point.x < m_nColCount ? point.x : -1;
    if (IsScreenStyle()) {
        if (point.x >= 0 && point.x < m_nFixColCount)
            return point.x;
        if (point.x >= m_nFixColCount && point.x < m_nColCount)
            return point.x + m_ptMove.x;
    }
    return -1;
}

int CDrawTableBase::GetColumn(int index)
{
    return GetColumn(IndexToPoint(index));
}

int CDrawTableBase::GetRow(POINT point)
{
    if (point.y >= 0 && point.y < m_nFixRowCount)
        return point.x >= 0 ? point.y : -1;
    if (point.y >= m_nFixRowCount && point.y < m_nRowCount)
        return point.y + m_ptMove.y;
    return -1;
}

int CDrawTableBase::GetRow(int index)
{
    return GetRow(IndexToPoint(index));
}

int CDrawTableBase::IsRowShow(int row)
{
    if (row < 0 || row >= m_nRowCount)
        return 0;
    // m_nShowRowCount includes the fixed rows. With 1 fixed row, 10 shown rows and a move of 5,
    // row 0 and rows 6 to 14 are shown, ten in all.
    return row < m_nFixRowCount ||
                   (row >= m_nFixRowCount + m_ptMove.y && row < m_nShowRowCount + m_ptMove.y)
               ? 1
               : 0;
}

int CDrawTableBase::IsColShow(int col)
{
    if (col < 0 || col >= m_nColCount)
        return 0;
    // After a horizontal move this depends on UpdateShowColNum having recounted, because columns
    // can differ in width.
    return col < m_nFixColCount ||
                   (col >= m_nFixColCount + m_ptMove.x && col < m_nShowColCount + m_ptMove.x)
               ? 1
               : 0;
}

// Converts in place and leaves a point outside the cell area unchanged, so the result must be
// checked before the point is used.
int CDrawTableBase::ClientToTable(POINT* point)
{
    if (point == nullptr || !Contains(m_rcTable, *point))
        return 0;
    point->x -= m_rcTable.left;
    point->y -= m_rcTable.top;
    return 1;
}

int CDrawTableBase::TableToClient(POINT* point)
{
    if (point == nullptr || point->x < 0 || point->y < 0 || point->x >= Width(m_rcTable) ||
        point->y >= Height(m_rcTable))
        return 0;
    point->x += m_rcTable.left;
    point->y += m_rcTable.top;
    return 1;
}

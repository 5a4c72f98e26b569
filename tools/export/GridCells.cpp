/*
 * Copies a grid control's texts into plain rows, so later steps need no window.
 */
#include "GridCells.h"

#include "controls/grid/MxGridTable.h"

namespace tools {

bool readGridCells(CMxGridTable* grid, TableRows& cells)
{
    if (!grid || !grid->m_hWnd || !::IsWindow(grid->m_hWnd) || !grid->IsKindOf(RUNTIME_CLASS(CMxGridTable)))
        return false;
    // Earlier contents are replaced only here, after the checks; a refused grid leaves cells
    // unchanged.
    cells.assign(std::size_t(std::max(0, grid->GetRowCount())), {});
    for (int row = 0; row < grid->GetRowCount(); ++row)
        for (int column = 0; column < grid->GetColumnCount(); ++column)
            cells[std::size_t(row)].push_back(grid->GetItemText(row, column));
    return true;
}

} // namespace tools

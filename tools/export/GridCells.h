// The cells of a grid table for the export dialog. Kept out of the tools library (it needs the
// grid control's library, which brings the skin engine) and linked into the plug-in itself.
#pragma once

#include "TableText.h"

class CMxGridTable;

namespace tools {

// Every cell of a live grid table, fixed rows and columns included, row by row; false for a
// null grid, one without a window or of another class.
bool readGridCells(CMxGridTable* grid, TableRows& cells);

} // namespace tools

// The texts of an exported table: tab- or comma-separated lines, the grid's spreadsheet and plain
// text, and the HTML table. Cells are GBK; so is the written text.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace tools {

enum class Separator {
    DoubleTab = 1, // ".txt": two tabs after every cell
    Tab = 2,       // ".xls": one tab after every cell
    Comma = 8,     // ".csv": commas between cells
};

using TableRows = std::vector<std::vector<std::string>>;

// A cell a spreadsheet would run as a formula ("=", "@", or "+"/"-" not starting a plain number)
// gets a leading apostrophe, so opening the file never evaluates what a cell says.
std::string guardFormula(const std::string& cell);
// A CSV cell: the formula guard, then quotes around a cell holding a comma, a quote or a line
// break, with its quotes doubled.
std::string csvCell(const std::string& cell);

// Title line, head line (up to the first empty head) and rows, lines ending in CR LF.
std::string delimitedText(const std::vector<std::string>& titles, const std::vector<std::string>& heads,
                          const TableRows& rows, Separator separator);

// The grid's cells as spreadsheet text (a tab after every cell, CR LF between rows, none at the
// end) or plain text (a tab after every cell, CR LF after every row and once more at the end).
std::string gridSpreadsheetText(const TableRows& cells);
std::string gridPlainText(const TableRows& cells);
// The grid's cells as an HTML table with a GBK charset declaration and the footer
// "制作完成于<time>" of the given local time.
std::string gridHtml(const TableRows& cells, const std::tm& madeAt);

} // namespace tools

// Workbook files of the spreadsheet reader and writer: sheets written as an Office Open XML
// workbook (text cells), and the first sheet of a workbook read back, an Office Open XML one or
// an old binary one, told apart by their first bytes. Texts are GBK in the sheets and UTF-8 in
// the files. What a damaged file holds is never trusted: sizes, rows and columns are capped.
#pragma once

#include "programmes/ExcelSheets.h"
#include "programmes/WorkbookLimits.h"

#include <string>
#include <vector>

namespace trading {

// What a read of a workbook's first sheet left out, and why it gave no sheet. Rows are the
// sheet's own numbers (1 is the column names' row).
struct WorkbookReadNotes {
    enum Failure { None, Unopened, NotAWorkbook, Damaged } failure = None;
    int firstRowCut = 0;               // the first row not read: past the row limit, or out of order
    std::vector<int> rowsWithCellsCut; // rows of which cells were left out: past the last column read, or out of order
};

// Writes the sheets (names made valid) to the path; false with a log line when it cannot.
bool WriteWorkbook(const std::string& path, const std::vector<CExcelSheet>& sheets);
// The first sheet of the workbook at the path: its first row the column names, the others the
// rows. False (and nothing read) when the file is no workbook this reads.
bool ReadWorkbook(const std::string& path, CExcelSheet& sheet, WorkbookReadNotes* notes = nullptr);
// The parts of an Office Open XML workbook, as read from its archive: the shared strings and the
// first sheet's XML (UTF-8).
bool SheetOfWorkbookXml(const std::string& sharedStrings, const std::string& sheetXml, CExcelSheet& sheet,
                        WorkbookReadNotes* notes = nullptr);
// The cells an old binary workbook's reader program wrote (its rows, UTF-8); false when the
// output is cut or malformed.
bool CellsOfReaderOutput(const std::string& output, std::vector<std::vector<std::string>>& grid);

} // namespace trading

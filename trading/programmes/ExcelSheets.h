// The sheets of the spreadsheet reader and writer: tables of text cells made from answer
// records, basket rows or combination rows, written as comma-separated text, and rows of the
// lists made again from a sheet read back.
#pragma once

#include "trading/ILoadExcel.h"

#include <string>
#include <vector>

namespace trading {

class CExcelSheet {
public:
    std::vector<std::string> columns;
    int columnCount = 0;
    int rowCount = 0;
    std::string name;
    std::vector<std::vector<std::string>> rows;

    // A cell outside the sheet is the empty text.
    std::string Cell(int row, int column) const;
    // Replaces the cell, appends it to a shorter row, and appends empty rows up to the row.
    void SetCell(int row, int column, const std::string& text);
};

// The kinds of table a sheet is made from or read into.
enum class ExcelTable { Answers = 0, BasketRows = 1, CombineRows = 2 };

// A sheet of the records: captions as column names ("None_<index>" without one), each cell the
// record's text for the column's key, through the column's format.
CExcelSheet SheetOfAnswers(IExcelColumns* columns, IDataList* rows, const std::string& name);
CExcelSheet SheetOfBasketRows(IExcelColumns* columns, IBasketDetailList* rows, const std::string& name);
CExcelSheet SheetOfCombineRows(IExcelColumns* columns, ICombineDetailList* rows, const std::string& name);

// The sheet's rows added to the list; column names that are captions of the columns stand for
// their keys. The number of rows added.
// With a report given, the sheet row of each record added goes into it, and a row the list
// refuses (a second one of a stock code) is named in its left-out texts.
int AddBasketRows(const CExcelSheet& sheet, IExcelColumns* columns, IBasketDetailList* rows,
                  ExcelReadReport* report = nullptr);
int AddCombineRows(const CExcelSheet& sheet, IExcelColumns* columns, ICombineDetailList* rows,
                   ExcelReadReport* report = nullptr);

// A sheet name a workbook takes: at most 31 characters, none of []:*?/\ and no apostrophe at
// either end, "Table" when nothing is left; made unique among the names by appending "1" for
// each that equals it at that moment.
std::string ValidSheetName(const std::string& name);
std::string UniqueSheetName(const std::string& name, const std::vector<CExcelSheet>& sheets);

// The sheet as comma-separated text: the column names, then one line per row, every cell
// followed by ",". A cell holding a comma, a quote or a line break is quoted (quotes doubled);
// one starting with "=", "+", "@" or "-" not followed by a digit gets a leading apostrophe, so
// that no spreadsheet takes a pushed text for a formula.
std::string CsvTextOf(const CExcelSheet& sheet);
std::string CsvCell(const std::string& text);

} // namespace trading

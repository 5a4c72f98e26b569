// ILoadExcel: the trading core's spreadsheet reader and writer. The trading windows save tables
// (query answers, basket rows, combination rows) as workbooks or comma-separated text files and
// read basket and combination rows back from a workbook; the user picks the file in the file
// dialog. Every operation answers 1; a cancelled dialog writes or reads nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace trading {

class IDataList;
class IBasketDetailList;
class ICombineDetailList;

// One column of a table: the key the cells are taken by, the caption the column is named by,
// and optionally the display text of a cell.
struct ExcelColumn {
    std::string key, caption;
    std::function<std::string(const std::string& cell)> format;
};

// The caller's description of the columns.
class IExcelColumns {
public:
    virtual int GetColumnCount() = 0;
    // The column at the index; null when there is none.
    virtual const ExcelColumn* GetColumn(int index) = 0;

protected:
    ~IExcelColumns() = default;
};

// Columns given as a list.
class CExcelColumns final : public IExcelColumns {
public:
    CExcelColumns() = default;
    explicit CExcelColumns(std::vector<ExcelColumn> columns) : m_columns(std::move(columns)) {}
    int GetColumnCount() override { return static_cast<int>(m_columns.size()); }
    const ExcelColumn* GetColumn(int index) override
    {
        return index >= 0 && index < GetColumnCount() ? &m_columns[static_cast<size_t>(index)] : nullptr;
    }

private:
    std::vector<ExcelColumn> m_columns;
};

// What the last import read of its file (texts GBK, for the user).
struct ExcelReadReport {
    std::string failure;              // why no sheet was read; empty when one was, or the dialog was cancelled
    std::vector<std::string> leftOut; // what of the file was not read, one text each
    int dataRows = 0;                 // the sheet's rows below the column names
    std::vector<int> rowOfRecord;     // the sheet row (1 is the column names') of each record added, in order
};

// The rows for a message: "第2、5、9行", the first five and then "等12行".
inline std::string ExcelRowsText(const std::vector<int>& rows)
{
    constexpr size_t kNamed = 5;
    std::string text = "第";
    for (size_t i = 0; i < rows.size() && i < kNamed; ++i)
        text += (i ? "、" : "") + std::to_string(rows[i]);
    text += "行";
    if (rows.size() > kNamed)
        text += "等" + std::to_string(rows.size()) + "行";
    return text;
}

class ILoadExcel {
public:
    // A table of answer records (any key) as one sheet ("Table" when unnamed), saved as a
    // workbook or a text file.
    virtual int ExportDataList(IExcelColumns* columns, IDataList* rows, const char* sheetName) = 0;
    // One more sheet among those collected (its name made unique); with write set, or without
    // columns or rows, the collected sheets are saved.
    virtual int AddSheet(IExcelColumns* columns, IDataList* rows, const char* sheetName, int write) = 0;
    virtual int ExportCombineRows(IExcelColumns* columns, ICombineDetailList* rows, const char* sheetName) = 0;
    // The first sheet of a workbook the user picks, one row added to the list per data row.
    virtual int ImportCombineRows(IExcelColumns* columns, ICombineDetailList* rows) = 0;
    virtual int ExportBasketRows(IExcelColumns* columns, IBasketDetailList* rows, const char* sheetName) = 0;
    virtual int ImportBasketRows(IExcelColumns* columns, IBasketDetailList* rows) = 0;
    // The file (GBK) the last operation wrote or read; empty when its dialog was cancelled.
    virtual std::string GetLastPath() = 0;
    // What the last import (operation 3 or 5) read, and why it read nothing or what it left out.
    virtual const ExcelReadReport& GetLastRead() = 0;

protected:
    ~ILoadExcel() = default;
};

} // namespace trading

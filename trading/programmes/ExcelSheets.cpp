/*
 * Turns lists of trading records into tables of text cells, and cells read back into list rows.
 * Going out, captions become column names, then each cell is fetched by its column's key and
 * passed through that column's format; coming back, captions are mapped to keys again and each
 * cell is set on a new row that the list accepts or refuses. Basket and combination rows share
 * templates, which branch at compile time where their getters and setters differ. The rest makes
 * sheet names fit for a workbook and writes a sheet as comma-separated text. Nothing is kept
 * between calls.
 */
#include "programmes/ExcelSheets.h"

#include "programmes/TradeCodes.h"
#include "trading/IBasketRecords.h"
#include "trading/ICombineRecords.h"
#include "trading/IDataItem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace trading {
namespace {

// Formats one value; snprintf cuts the result at 63 characters, so this suits numbers and short
// labels, not free text.
std::string printed(const char* format, auto value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The columns' names: captions, or "None_<index>".
void nameColumns(CExcelSheet& sheet, IExcelColumns* columns)
{
    // Without columns the count is 0, and the sheet keeps its name but has no cells.
    const int count = columns ? columns->GetColumnCount() : 0;
    for (int index = 0; index < count; ++index) {
        const ExcelColumn* column = columns->GetColumn(index);
        sheet.columns.push_back(column && !column->caption.empty() ? column->caption : printed("None_%d", index));
    }
    sheet.columnCount = count;
}

// Fills the sheet column by column, record by record, from the cell text of a record and key.
template <class CellOf> void fillCells(CExcelSheet& sheet, IExcelColumns* columns, int records, CellOf cellOf)
{
    // Columns must go in rising order: SetCell appends to a shorter row, so filling column 1
    // before column 0 would put the text in the wrong place.
    for (int column = 0; column < sheet.columnCount; ++column) {
        const ExcelColumn* described = columns->GetColumn(column);
        const std::string key = described ? described->key : std::string();
        for (int record = 0; record < records; ++record) {
            std::string text = cellOf(record, key);
            // The format is called for empty text too, so it has to cope with "".
            if (described && described->format)
                text = described->format(text);
            sheet.SetCell(record, column, text);
        }
    }
    // SetCell has already counted the rows it made; the maximum matters when there are no columns,
    // where 5 records still give a rowCount of 5 with no stored cells.
    sheet.rowCount = std::max(sheet.rowCount, records);
}

// The text of one record for a column key. A null record or an unknown key gives an empty cell, so
// the row keeps its width.
template <class Row> std::string rowCell(Row* row, const std::string& key)
{
    if (!row)
        return "";
    if (key == "StockCode")
        return row->GetStockCode();
    if (key == "StockName")
        return row->GetStockName();
    // The ratio is held as a fraction: 0.125 is written as "12.50%".
    if (key == "AbsRatio")
        return printed("%.2f%%", row->GetAbsRatio() * 100);
    if (key == "Ratio")
        return printed("%d", row->GetRatio());
    if (key == "EntrustBS")
        return printed("%d", row->GetEntrustBS());
    // The two row interfaces name their amount and market getters differently, so the branch is
    // chosen at compile time and the other one is never instantiated. Only basket rows answer to
    // "Amount".
    if constexpr (std::is_same_v<Row, IBasketDetailItem>) {
        if (key == "amount" || key == "Amount" || key == "EntrustAmount")
            return printed("%lld", static_cast<long long>(row->GetEntrustAmount()));
        if (key == "ExchangeType")
            return MarketToExchangeType(row->GetExchangeType());
    } else {
        if (key == "amount" || key == "EntrustAmount")
            return printed("%lld", static_cast<long long>(row->GetAmount()));
        if (key == "ExchangeType")
            return MarketToExchangeType(row->GetMarket());
    }
    return "";
}

// The key of each column name: a caption of the columns stands for its key.
std::vector<std::string> keysOf(const CExcelSheet& sheet, IExcelColumns* columns)
{
    // emplace keeps the first entry, so when two columns share a caption the earlier column's key
    // wins.
    std::map<std::string, std::string> byCaption;
    const int count = columns ? columns->GetColumnCount() : 0;
    for (int index = 0; index < count; ++index)
        if (const ExcelColumn* column = columns->GetColumn(index); column && !column->caption.empty())
            byCaption.emplace(column->caption, column->key);
    std::vector<std::string> keys;
    for (const std::string& name : sheet.columns) {
        auto found = byCaption.find(name);
        // A name that is no caption is taken as a key itself, so a sheet headed "StockCode" is
        // understood as well as one with the caption.
        keys.push_back(found == byCaption.end() ? name : found->second);
    }
    return keys;
}

// Accepts the direction as a word or as a number; text that doesn't start with a number gives 0.
int directionOf(const std::string& text)
{
    if (text == "买入")
        return 1;
    if (text == "卖出")
        return 2;
    return std::atoi(text.c_str());
}

// Sets one cell on a row by key. Unknown keys are skipped, so extra columns in a sheet do no harm
// to the row.
template <class Row> void setRow(Row* row, const std::string& key, const std::string& text)
{
    if (key == "StockCode")
        row->SetStockCode(text.c_str());
    else if (key == "StockName")
        row->SetStockName(text.c_str());
    else if (key == "AbsRatio")
        row->SetAbsRatio(std::atof(text.c_str()));
    else if (key == "Ratio")
        row->SetRatio(std::atoi(text.c_str()));
    else if (key == "EntrustBS")
        row->SetEntrustBS(directionOf(text));
    else if (key == "amount" || key == "EntrustAmount" || key == "Amount") {
        const int64_t amount = std::atoi(text.c_str());
        if constexpr (std::is_same_v<Row, IBasketDetailItem>) {
            row->SetEntrustAmount(amount);
        } else if (key != "Amount") {
            // A combination row takes the same figure for both of its amounts; under the key
            // "Amount" it is left unchanged.
            row->SetAmount(amount);
            row->SetEntrustAmount(amount);
        }
    } else if (key == "ExchangeType") {
        if constexpr (!std::is_same_v<Row, IBasketDetailItem>)
            row->SetMarket(std::atoi(text.c_str()));
    }
}

// Makes one list row per sheet row and returns how many the list accepted. The report is optional;
// its row numbers are those the user sees in the sheet.
template <class List>
int addRows(const CExcelSheet& sheet, IExcelColumns* columns, List* list, ExcelReadReport* report)
{
    if (!list)
        return 0;
    const std::vector<std::string> keys = keysOf(sheet, columns);
    int added = 0;
    std::vector<int> refused;
    for (size_t index = 0; index < sheet.rows.size(); ++index) {
        const std::vector<std::string>& cells = sheet.rows[index];
        auto* row = list->NewItem();
        if (!row)
            continue;
        // Bounded by both lengths: a short sheet row leaves the remaining fields as NewItem made
        // them, and cells beyond the named columns are ignored.
        for (size_t column = 0; column < keys.size() && column < cells.size(); ++column)
            setRow(row, keys[column], cells[column]);
        // Sheet rows count from 1 and the names take row 1, so index 0 is row 2 and index 3 is row
        // 5.
        const int sheetRow = static_cast<int>(index) + 2; // below the column names' row
        // Once accepted, the row belongs to the list; a refused one is still owned here and has to
        // be deleted.
        if (list->Add(row)) {
            ++added;
            if (report)
                report->rowOfRecord.push_back(sheetRow);
        } else {
            delete row; // a list refuses a second row of a stock code
            // A row with no cells at all counts as blank too, since all_of is true for an empty
            // range.
            const bool blank = std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
            if (!blank) // a second blank row of the sheet is nothing left out
                refused.push_back(sheetRow);
        }
    }
    if (report && !refused.empty())
        report->leftOut.push_back(ExcelRowsText(refused) + "的股票代码与前面的行重复,未读入");
    return added;
}

// The length of the GBK character starting at the byte.
size_t characterLength(const std::string& text, size_t at)
{
    // A lead byte at the very end of the text counts as one byte, so a caller stepping by this
    // length never passes the end.
    const auto lead = static_cast<unsigned char>(text[at]);
    return lead >= 0x81 && lead <= 0xFE && at + 1 < text.size() ? 2 : 1;
}

} // namespace

std::string CExcelSheet::Cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= static_cast<int>(rows.size()))
        return "";
    const std::vector<std::string>& cells = rows[static_cast<size_t>(row)];
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : "";
}

// A column beyond the row's end lands in the next free place, not at its own index, so callers
// fill each row from left to right.
void CExcelSheet::SetCell(int row, int column, const std::string& text)
{
    if (row < 0 || column < 0)
        return;
    while (static_cast<int>(rows.size()) <= row) {
        rows.emplace_back();
        ++rowCount;
    }
    std::vector<std::string>& cells = rows[static_cast<size_t>(row)];
    if (column < static_cast<int>(cells.size()))
        cells[static_cast<size_t>(column)] = text;
    else
        cells.push_back(text);
}

CExcelSheet SheetOfAnswers(IExcelColumns* columns, IDataList* rows, const std::string& name)
{
    CExcelSheet sheet;
    sheet.name = name;
    nameColumns(sheet, columns);
    if (!rows || !columns)
        return sheet;
    // The lock spans both the count and the reading, so the indexes stay valid while the cells are
    // filled.
    rows->Lock();
    fillCells(sheet, columns, rows->GetCount(), [&](int record, const std::string& key) {
        IDataItem* item = rows->GetAt(record);
        std::string text = item && !key.empty() ? item->GetValue(key.c_str()) : std::string();
        // Commas go before the column's format sees the text: "1,234.50" becomes "1234.50".
        std::erase(text, ',');
        return text;
    });
    rows->Unlock();
    return sheet;
}

namespace {
// Takes no lock, unlike SheetOfAnswers, so the caller must keep the list unchanged during the
// call.
template <class List> CExcelSheet sheetOfDetailRows(IExcelColumns* columns, List* rows, const std::string& name)
{
    CExcelSheet sheet;
    sheet.name = name;
    nameColumns(sheet, columns);
    if (rows && columns)
        fillCells(sheet, columns, rows->GetCount(),
                  [&](int record, const std::string& key) { return rowCell(rows->GetAt(record), key); });
    return sheet;
}
} // namespace

CExcelSheet SheetOfBasketRows(IExcelColumns* columns, IBasketDetailList* rows, const std::string& name)
{
    return sheetOfDetailRows(columns, rows, name);
}

CExcelSheet SheetOfCombineRows(IExcelColumns* columns, ICombineDetailList* rows, const std::string& name)
{
    return sheetOfDetailRows(columns, rows, name);
}

int AddBasketRows(const CExcelSheet& sheet, IExcelColumns* columns, IBasketDetailList* rows, ExcelReadReport* report)
{
    return addRows(sheet, columns, rows, report);
}

int AddCombineRows(const CExcelSheet& sheet, IExcelColumns* columns, ICombineDetailList* rows,
                   ExcelReadReport* report)
{
    return addRows(sheet, columns, rows, report);
}

// Counts GBK characters, not bytes, so a two-byte character uses one of the 31 places; dropped
// characters use none. "A/B" becomes "AB".
std::string ValidSheetName(const std::string& name)
{
    std::string valid;
    size_t characters = 0;
    for (size_t at = 0; at < name.size() && characters < 31;) {
        const size_t length = characterLength(name, at);
        const char first = name[at];
        // Only single-byte characters are tested, because the second byte of a GBK character can
        // equal "[", "\" or "]" and must not be mistaken for one.
        if (length == 1 && (std::string("[]:*?/\\").find(first) != std::string::npos ||
                            static_cast<unsigned char>(first) < 0x20)) {
            ++at;
            continue;
        }
        valid.append(name, at, length);
        at += length;
        ++characters;
    }
    // Done after the cut, as shortening may leave an apostrophe at the end.
    while (!valid.empty() && valid.front() == '\'')
        valid.erase(0, 1);
    while (!valid.empty() && valid.back() == '\'')
        valid.pop_back();
    return valid.empty() ? "Table" : valid;
}

// Compares the growing name with each sheet in turn: with "A" and then "A1" present, "A" becomes
// "A1" and then "A11".
std::string UniqueSheetName(const std::string& name, const std::vector<CExcelSheet>& sheets)
{
    std::string unique = name;
    for (const CExcelSheet& sheet : sheets)
        if (sheet.name == unique)
            unique += "1";
    return unique;
}

std::string CsvCell(const std::string& text)
{
    // "-5" stays a number, while "-A" and "+5" get the apostrophe.
    const bool formula = !text.empty() && std::string("=+@-").find(text[0]) != std::string::npos &&
                         !(text[0] == '-' && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1])));
    const std::string cell = formula ? "'" + text : text;
    // The apostrophe is already in place here, so it ends up inside the quotes: =A,B is written as
    // "'=A,B".
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char each : cell) {
        quoted += each;
        if (each == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string CsvTextOf(const CExcelSheet& sheet)
{
    std::string text;
    for (const std::string& name : sheet.columns)
        text += CsvCell(name) + ",";
    text += "\n";
    // Runs over the counts rather than the stored cells; Cell returns "" for missing ones, so each
    // line has the same number of commas.
    for (int row = 0; row < sheet.rowCount; ++row) {
        for (int column = 0; column < sheet.columnCount; ++column)
            text += CsvCell(sheet.Cell(row, column)) + ",";
        text += "\n";
    }
    return text;
}

} // namespace trading

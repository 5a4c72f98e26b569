// The spreadsheet reader and writer: sheets made from answer records, basket rows and
// combination rows; comma-separated text (quoted cells, no formulas); workbooks written and
// read back (captions or keys as column names, GBK and quotes unchanged); an old binary
// workbook read; unique and valid sheet names; the reading limits; a cancelled dialog.
#include "TestPaths.h"
#include "engine/DataItem.h"
#include "engine/DataList.h"
#include "programmes/BasketRecords.h"
#include "programmes/CombineRecords.h"
#include "programmes/ExcelRWFile.h"
#include "programmes/StoreText.h"
#include "programmes/WorkbookFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace trading {
namespace {

namespace fs = std::filesystem;

// Gives each test its own column set: a key, the caption written in the heading row and an
// optional cell format, left empty here. The same set serves both directions, so a caption changed
// here changes what is written and what the import looks for.
CExcelColumns rowColumns()
{
    return CExcelColumns({{"StockCode", "证券代码", {}},
                          {"StockName", "证券名称", {}},
                          {"amount", "数量", {}},
                          {"AbsRatio", "权重占比", {}},
                          {"EntrustBS", "买卖方向", {}}});
}

// Gives each test an empty folder and a path callback in place of the file dialog. A test sets the
// answer before it calls an import or export, then looks in the recorded questions to see whether
// and how a path was asked for. An empty answer plays the cancelled dialog.
class SpreadsheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Process ids come round again, so a folder left by an interrupted run is removed before
        // the new one is made.
        folder = fs::temp_directory_path() / ("spreadsheets-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The callback reads the answer when it is called, not when it is installed, so a test can
        // change the path between two calls on the same object.
        sheets.SetAskPath([this](bool open, const std::string& proposed, const char* filter) {
            asked.push_back({open, proposed, filter});
            return answer;
        });
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string fileText(const fs::path& path)
    {
        // Binary mode keeps the bytes as written, so the comparisons also cover the line ends.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Two rows that differ in every field, so a swapped column or row shows up. The shares 0.125
    // and 0.875 are exact in binary, and the second name holds a single quote for the tests that
    // follow it through a workbook.
    CCombineDetailList combineRows()
    {
        CCombineDetailList rows;
        // Both tuples must deduce to the same type to share one braced list: a share written as 1
        // in place of 1.0 would make an int of it and no longer compile.
        for (auto [code, name, amount, share, side] : {std::tuple{"600000", "浦发银行", 300, 0.125, 1},
                                                       std::tuple{"000001", "平安'银行", 1200, 0.875, 2}}) {
            ICombineDetailItem* row = rows.NewItem();
            row->SetStockCode(code);
            row->SetStockName(name);
            row->SetAmount(amount);
            row->SetAbsRatio(share);
            row->SetEntrustBS(side);
            row->SetMarket(code[0] == '6' ? 0x1101 : 0x1201);
            rows.Add(row);
        }
        return rows;
    }
    struct Asked {
        bool open;
        std::string proposed, filter;
    };

    fs::path folder;
    ExcelRWFile sheets;
    std::string answer;
    std::vector<Asked> asked;
};

TEST_F(SpreadsheetTest, AnswerTablesAreSavedAsTextWithTheirColumns)
{
    CDataList records;
    auto* record = new CDataItem();
    // The comma inside this value would start a new cell in comma-separated text. It is expected
    // back as 1001, without the comma and without quotes.
    record->SetValue("entrust_no", "1,001");
    record->SetValue("stock_code", "600000");
    records.Add(record);
    // The second column has no caption, which the heading row must show as None_1, and it has a
    // format, which must turn 600000 into [600000].
    CExcelColumns columns({{"entrust_no", "合同号", {}},
                           {"stock_code", "", [](const std::string& cell) { return "[" + cell + "]"; }}});
    answer = (folder / "orders.csv").string();
    EXPECT_EQ(sheets.ExportDataList(&columns, &records, ""), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].open);
    EXPECT_EQ(asked[0].filter, ExcelRWFile::kTableFilter);
    EXPECT_EQ(asked[0].proposed.size(), 8u) << "today as YYYYMMDD";
    EXPECT_EQ(fileText(answer), "合同号,None_1,\n1001,[600000],\n") << "commas of answers removed, the format applied";

    // Cancelled: nothing written.
    answer.clear();
    // The file of the first export has to go, or the check for an empty folder could not tell
    // whether the cancelled export wrote anything. The result cannot tell either: it is 1 in both
    // cases.
    fs::remove(folder / "orders.csv");
    EXPECT_EQ(sheets.ExportDataList(&columns, &records, "X"), 1);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SpreadsheetTest, TextCellsAreQuotedAndNeverFormulas)
{
    // Two rules meet in this table. A comma, a double quote or a line break puts the cell in
    // double quotes, with inner quotes doubled. A leading =, +, @ or - gets a single quote in
    // front, so that a spreadsheet takes the cell as text; -12.5 is a plain number and stays as it
    // is.
    const std::pair<const char*, const char*> cells[] = {
        {"plain", "plain"},        {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"=SUM(A1)", "'=SUM(A1)"}, {"+cmd", "'+cmd"},
        {"@x", "'@x"},             {"-x", "'-x"},            {"-12.5", "-12.5"},
        {"'quoted'", "'quoted'"},  {"", ""},
    };
    for (const auto& [cell, written] : cells)
        EXPECT_EQ(CsvCell(cell), written) << cell;
    CExcelSheet sheet;
    sheet.columns = {"A", "B"};
    sheet.columnCount = 2;
    sheet.SetCell(0, 0, "1");
    sheet.SetCell(0, 1, "x,y");
    EXPECT_EQ(CsvTextOf(sheet), "A,B,\n1,\"x,y\",\n") << "two lines, each ending with a comma";
}

TEST_F(SpreadsheetTest, CombinationRowsGoToAWorkbookAndComeBackByCaptionsOrKeys)
{
    CCombineDetailList rows = combineRows();
    CExcelColumns columns = rowColumns();
    answer = (folder / "成分.xlsx").string();
    EXPECT_EQ(sheets.ExportCombineRows(&columns, &rows, "组合[1]"), 1);
    EXPECT_EQ(asked.back().filter, ExcelRWFile::kRowsFilter);
    // The answer is a GBK path, while the file on disk must carry the UTF-8 form of the name.
    // Looking for it under the unconverted bytes would miss it.
    const fs::path written = folder / utf8Of("成分.xlsx");
    ASSERT_TRUE(fs::exists(written)) << "the GBK path as a UTF-8 file name";
    CExcelSheet read;
    ASSERT_TRUE(ReadWorkbook(written.string(), read));
    ASSERT_EQ(read.columns, (std::vector<std::string>{"证券代码", "证券名称", "数量", "权重占比", "买卖方向"}));
    ASSERT_EQ(read.rowCount, 2);
    // The share 0.125 is written as a percentage with two decimals. Reading takes the number in
    // front of the sign, so it comes back as 12.5 and not as 0.125: a round trip multiplies the
    // share by 100.
    EXPECT_EQ(read.Cell(0, 3), "12.50%");
    EXPECT_EQ(read.Cell(1, 1), "平安'银行") << "a single quote unchanged";

    // Read back by the captions, and by the keys as column names.
    for (bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "keys" : "captions");
        // Each pass works on a copy, so that renaming the columns leaves the sheet that was read
        // as it is.
        CExcelSheet sheet = read;
        if (byKeys)
            sheet.columns = {"StockCode", "StockName", "EntrustAmount", "AbsRatio", "EntrustBS"};
        // The amount column is called EntrustAmount in the second pass, though the column set
        // lists its key as amount. The reader has to accept that name too, and in both passes one
        // cell fills both amounts of the row.
        CCombineDetailList back;
        ASSERT_EQ(AddCombineRows(sheet, &columns, &back), 2);
        EXPECT_EQ(back.GetAt(0)->GetStockCode(), "600000");
        EXPECT_EQ(back.GetAt(1)->GetStockName(), "平安'银行");
        EXPECT_EQ(back.GetAt(1)->GetAmount(), 1200);
        EXPECT_EQ(back.GetAt(1)->GetEntrustAmount(), 1200);
        EXPECT_DOUBLE_EQ(back.GetAt(0)->GetAbsRatio(), 12.5) << "the floating value of 12.50%";
        EXPECT_EQ(back.GetAt(1)->GetEntrustBS(), 2);
    }

    // The import asks for a workbook and adds its rows; a second row of a stock is refused.
    CCombineDetailList imported;
    EXPECT_EQ(sheets.ImportCombineRows(&columns, &imported), 1);
    EXPECT_TRUE(asked.back().open);
    EXPECT_EQ(asked.back().filter, ExcelRWFile::kOpenFilter);
    EXPECT_EQ(imported.GetCount(), 2);
    // The same workbook again: both stocks are already in the list, so the count stays at 2. The
    // result is still 1, as it is for a cancelled dialog, so only the count tells whether rows
    // were added.
    EXPECT_EQ(sheets.ImportCombineRows(&columns, &imported), 1);
    EXPECT_EQ(imported.GetCount(), 2);
    answer.clear();
    EXPECT_EQ(sheets.ImportCombineRows(&columns, &imported), 1) << "cancelled";
    EXPECT_EQ(imported.GetCount(), 2);
}

TEST_F(SpreadsheetTest, BasketRowsFromAnOldBinaryWorkbook)
{
    // The import asks for its path like the other calls, so the stored workbook is handed over as
    // the dialog's answer.
    answer = testpaths::sourceFolder("/trading/tests/data/old-workbook.xls");
    CExcelColumns columns = rowColumns();
    CBasketDetailList rows;
    EXPECT_EQ(sheets.ImportBasketRows(&columns, &rows), 1);
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(rows.GetAt(0)->GetStockCode(), "600000");
    EXPECT_EQ(rows.GetAt(0)->GetStockName(), "浦发银行");
    EXPECT_EQ(rows.GetAt(0)->GetEntrustAmount(), 300);
    EXPECT_DOUBLE_EQ(rows.GetAt(1)->GetAbsRatio(), 87.5);
    // The cell holds a word, not a number: the import turns 买入 into 1 and 卖出 into 2.
    EXPECT_EQ(rows.GetAt(0)->GetEntrustBS(), 1) << "买入";
    EXPECT_EQ(rows.GetAt(1)->GetEntrustBS(), 2) << "卖出";

    // And a basket's rows written as a workbook read the same way.
    answer = (folder / "basket.xlsx").string();
    // The rows just read from the old workbook are the input here, so this half relies on the
    // checks above. A fresh list takes the import, since one already holding these stocks could
    // hide rows that failed to come back.
    EXPECT_EQ(sheets.ExportBasketRows(&columns, &rows, "篮子"), 1);
    CBasketDetailList again;
    EXPECT_EQ(sheets.ImportBasketRows(&columns, &again), 1);
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.GetAt(1)->GetStockName(), "平安银行");
    EXPECT_EQ(again.GetAt(1)->GetEntrustAmount(), 1200);
}

TEST_F(SpreadsheetTest, SheetsAreCollectedUnderUniqueValidNames)
{
    CDataList records;
    auto* record = new CDataItem();
    record->SetValue("a", "1");
    records.Add(record);
    CExcelColumns columns(std::vector<ExcelColumn>{{"a", "A", {}}});
    answer = (folder / "two.xlsx").string();
    // With a column set and records, the call only collects a sheet. The path is asked for once,
    // by the later call with null for both, and a name already taken gets a number: the second X
    // becomes X1.
    sheets.AddSheet(&columns, &records, "X", 0);
    sheets.AddSheet(&columns, &records, "X", 0);
    ASSERT_EQ(sheets.Sheets().size(), 2u);
    EXPECT_EQ(sheets.Sheets()[0].name, "X");
    EXPECT_EQ(sheets.Sheets()[1].name, "X1");
    EXPECT_TRUE(asked.empty()) << "nothing written yet";
    sheets.AddSheet(nullptr, nullptr, "", 0); // writes what was collected
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(fs::exists(folder / "two.xlsx"));
    EXPECT_TRUE(sheets.Sheets().empty()) << "dropped once written";

    // The limit is 31 characters, not bytes. Twenty Chinese characters take 40 bytes in GBK and
    // still pass whole, while 20 letters and 12 Chinese characters make 32 and lose just the last
    // one, with no character cut in half.
    const std::pair<std::string, std::string> names[] = {
        {"", "Table"},
        {"a[b]:c*d?e/f\\g", "abcdefg"},
        {"'quoted'", "quoted"},
        {std::string(40, 'n'), std::string(31, 'n')},
        {"成分成分成分成分成分成分成分成分成分成分", "成分成分成分成分成分成分成分成分成分成分"},
        {std::string(20, 'x') + "成分成分成分成分成分成分", std::string(20, 'x') + "成分成分成分成分成分成"},
    };
    for (const auto& [name, valid] : names)
        EXPECT_EQ(ValidSheetName(name), valid) << name;
}

TEST_F(SpreadsheetTest, ReadingStopsAtTheSheetLimits)
{
    // The second shared string comes in two runs, na and me, which must be joined into one cell.
    const std::string strings =
        "<sst xmlns=\"x\"><si><t>code</t></si><si><r><t>na</t></r><r><t>me</t></r></si></sst>";
    // Cells just inside and just outside the limits. IW is column 9 * 26 + 23 = 257, one past the
    // 256 allowed, and row 65537 is one past the last row read. Cell B2 asks for shared string 99
    // where there are only two.
    const std::string sheetXml =
        "<worksheet><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"IW1\" t=\"inlineStr\"><is><t>past the columns</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>600000</v></c><c r=\"B2\" t=\"s\"><v>99</v></c></row>"
        "<row r=\"65536\"><c r=\"A65536\" t=\"inlineStr\"><is><t>last</t></is></c></row>"
        "<row r=\"65537\"><c r=\"A65537\"><v>1</v></c></row>"
        "</sheetData></worksheet>";
    CExcelSheet sheet;
    WorkbookReadNotes notes;
    ASSERT_TRUE(SheetOfWorkbookXml(strings, sheetXml, sheet, &notes));
    EXPECT_EQ(notes.rowsWithCellsCut, std::vector<int>{1}) << "the row of the cell past the columns is named";
    EXPECT_EQ(notes.firstRowCut, 65537) << "and the first row past the limit";
    EXPECT_EQ(sheet.columns, (std::vector<std::string>{"code", "name"})) << "rich text joined; column 257 dropped";
    // Rows are placed by their number, not by their order in the XML: only rows 1, 2 and 65536 are
    // there within the limit, yet the gap between them counts. Row 1 gives the names, so sheet row
    // n is data row n - 2, and row 65536 is read at 65534.
    ASSERT_EQ(sheet.rowCount, 65535) << "rows up to 65536, the names' row included";
    EXPECT_EQ(sheet.Cell(0, 0), "600000");
    EXPECT_EQ(sheet.Cell(0, 1), "") << "a shared string out of range";
    EXPECT_EQ(sheet.Cell(65534, 0), "last");
    EXPECT_FALSE(SheetOfWorkbookXml("", "<worksheet><sheetData>", sheet)) << "broken XML";

    // A file that is no workbook reads nothing.
    std::ofstream(folder / "not.xlsx") << "hello";
    // The two failures must stay apart in the notes: a file that is there but holds no workbook,
    // and a path that cannot be opened.
    EXPECT_FALSE(ReadWorkbook((folder / "not.xlsx").string(), sheet, &notes));
    EXPECT_EQ(notes.failure, WorkbookReadNotes::NotAWorkbook);
    EXPECT_FALSE(ReadWorkbook((folder / "missing.xlsx").string(), sheet, &notes));
    EXPECT_EQ(notes.failure, WorkbookReadNotes::Unopened);
}

TEST(WorkbookReaderOutput, OnlyAWholeWellFormedOutputGivesCells)
{
    // Builds one cell as the reader program sends it: the mark C, the length in four bytes with
    // the lowest first, then the text. For code that is C, the bytes 4, 0, 0, 0 and the four
    // letters. An R opens a row and an E ends the output.
    auto cell = [](const std::string& text) {
        std::string out = "C";
        for (int shift = 0; shift < 32; shift += 8)
            out += char((text.size() >> shift) & 0xFF);
        return out + text;
    };
    const struct {
        std::string output;
        bool read;
        std::vector<std::vector<std::string>> grid;
    } cases[] = {
        {"R" + cell("code") + cell("名称") + "R" + cell("600000") + cell("") + "E", true,
         {{"code", "名称"}, {"600000", ""}}},
        {"E", true, {}},
        {"R" + cell("code"), false, {}},                                  // cut: no end mark
        {"R" + cell("code") + "E" + "R", false, {}},                      // bytes after the end
        {cell("code") + "E", false, {}},                                  // a cell before any row
        {"R" + cell("code").substr(0, 3), false, {}},                     // a cut length
        {"R" + std::string("C\xff\xff\xff\x7f") + "ab" + "E", false, {}}, // a length past the end
        {"RX" + std::string("E"), false, {}},                             // an unknown mark
    };
    for (const auto& c : cases) {
        // The grid starts with a leftover cell, so the case of a lone E also shows that a
        // successful read replaces the old content and does not add to it.
        std::vector<std::vector<std::string>> grid{{"stale"}};
        EXPECT_EQ(CellsOfReaderOutput(c.output, grid), c.read) << testing::PrintToString(c.output);
        if (c.read) {
            EXPECT_EQ(grid, c.grid);
        }
    }
}

TEST(WorkbookReaderProgram, ADamagedBinaryWorkbookIsRefusedAndTheCallerGoesOn)
{
    // An old binary workbook's reader runs apart: a file that upsets it (this one made it write
    // before its buffer) gives no sheet, and a whole one still reads after it.
    CExcelSheet sheet;
    EXPECT_FALSE(ReadWorkbook(testpaths::sourceFolder("/trading/tests/data/damaged-old-workbook.xls"), sheet));
    EXPECT_EQ(sheet.rowCount, 0);
    // The same sheet object is used again on purpose: a refused workbook must leave nothing in it
    // that disturbs the next read.
    ASSERT_TRUE(ReadWorkbook(testpaths::sourceFolder("/trading/tests/data/old-workbook.xls"), sheet));
    EXPECT_EQ(sheet.rowCount, 2);
}

} // namespace
} // namespace trading

namespace {

// The file dialogs of the trading windows: a title each, and they start in the user's own
// folders (the documents folder, else the home folder), never in the program's folder.
TEST(SpreadsheetDialogTest, TheDialogsHaveTitlesAndStartInTheUsersFolders)
{
    EXPECT_EQ(trading::ExcelRWFile::DialogTitle(false), "导出表格");
    EXPECT_EQ(trading::ExcelRWFile::DialogTitle(true), "导入表格");
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("quorvin-dialog-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "Documents");
    // Papers plays two parts: a documents folder named through the environment, and, since it has
    // no Documents inside, a home without one.
    std::filesystem::create_directories(home / "Papers");
    const char* hadHome = std::getenv("HOME");
    const char* hadDocuments = std::getenv("XDG_DOCUMENTS_DIR");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. After
    // this the two pointers serve only to tell whether a variable was set.
    const std::string savedHome = hadHome ? hadHome : "", savedDocuments = hadDocuments ? hadDocuments : "";
    struct Case {
        const char* what;
        std::string home, documents, folder;
    };
    // The order of choice, case by case: the folder named by the environment if it exists, then
    // Documents in the home, then the home itself, and an empty string when there is no home.
    const Case cases[] = {
        {"the documents folder of the home", home.string(), "", (home / "Documents").string()},
        {"the documents folder the desktop names", home.string(), (home / "Papers").string(), (home / "Papers").string()},
        {"a named documents folder that is gone", home.string(), (home / "gone").string(), (home / "Documents").string()},
        {"no documents folder: the home", (home / "Papers").string(), "", (home / "Papers").string()},
        {"no home", "", "", ""},
    };
    for (const Case& test : cases) {
        ::setenv("HOME", test.home.c_str(), 1);
        // An empty entry means that the variable is absent, not that it is set to an empty string.
        // It has to be removed, or the value of the case before would still apply.
        if (test.documents.empty())
            ::unsetenv("XDG_DOCUMENTS_DIR");
        else
            ::setenv("XDG_DOCUMENTS_DIR", test.documents.c_str(), 1);
        EXPECT_EQ(trading::ExcelRWFile::StartFolder(), test.folder) << test.what;
    }
    // The environment belongs to the whole process, so later tests would see the last case, which
    // has an empty home. A variable that was not set before is removed again, not left empty.
    if (hadHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    if (hadDocuments)
        ::setenv("XDG_DOCUMENTS_DIR", savedDocuments.c_str(), 1);
    else
        ::unsetenv("XDG_DOCUMENTS_DIR");
    std::filesystem::remove_all(home);
}

} // namespace

/*
 * Moves tables between the trading lists and files the user picks. Exports turn rows into sheets,
 * collect them in m_sheets and pass them to writeCollected, which asks for a path and writes a
 * workbook or a text table. Imports go through readChosen, which loads one sheet and starts the
 * report in m_read, and the row readers then complete that report. Paths are held in GBK as the
 * dialog gives them and turned into UTF-8 for file access. The object registers itself with the
 * order desk service while it lives.
 */
#include "programmes/ExcelRWFile.h"

#include "engine/ServiceLookup.h"
#include "engine/TradeLog.h"
#include "journaler/MxLogger.h"
#include "platform/afxdlgs.h"
#include "programmes/StoreText.h"
#include "programmes/WorkbookFiles.h"
#include "trading/IOrderdeskObj.h"
#include "trading/OrderdeskIds.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

namespace trading {
namespace {

// Today as the proposed file name, YYYYMMDD (local date).
std::string todayName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// Matches ".xlsx" as well as ".xls"; other paths are written as a text table.
bool isWorkbookPath(const std::string& path)
{
    return path.find(".xls") != std::string::npos;
}

} // namespace

// m_registered records whether the service was there, so the destructor only withdraws a
// registration that was made.
ExcelRWFile::ExcelRWFile() : m_askPath(&ExcelRWFile::AskWithFileDialog)
{
    auto* service = static_cast<IOrderdeskObj*>(lookUpService(kOrderdeskServiceId));
    if (service) {
        service->SetExcelRW(this);
        m_registered = true;
    }
}

ExcelRWFile::~ExcelRWFile()
{
    if (!m_registered)
        return;
    // Without asking the service first: asking makes a new one while none is registered.
    // Another one registered later is forgotten too and made again on request; none dangles.
    if (auto* service = static_cast<IOrderdeskObj*>(lookUpService(kOrderdeskServiceId)))
        service->SetExcelRW(nullptr);
}

std::string ExcelRWFile::DialogTitle(bool open)
{
    return open ? "导入表格" : "导出表格";
}

// Tries the XDG documents folder, then Documents under HOME, then HOME itself, and takes the first
// that exists. Without HOME the result is empty and the dialog gets no start folder. The
// error_code form keeps is_directory from throwing on an unreadable path.
std::string ExcelRWFile::StartFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return std::string();
    std::error_code error;
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    for (const std::string& folder :
         {std::string(documents ? documents : ""), std::string(home) + "/Documents", std::string(home)})
        if (!folder.empty() && std::filesystem::is_directory(folder, error))
            return gbkOf(folder);
    return std::string();
}

std::string ExcelRWFile::AskWithFileDialog(bool open, const std::string& proposed, const char* filter)
{
    CFileDialog dialog(open ? TRUE : FALSE, kDefaultExtension, proposed.empty() ? nullptr : proposed.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    // The dialog structure keeps bare pointers into these two strings, so they must live until
    // DoModal returns.
    const std::string title = DialogTitle(open), folder = StartFolder();
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (!folder.empty())
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

std::string ExcelRWFile::nameOr(const char* sheetName)
{
    return sheetName && *sheetName ? sheetName : "Table";
}

// Asks for the path even when no sheet is collected. An unset m_askPath counts as a cancelled
// dialog, and cancelling leaves the collected sheets in place.
void ExcelRWFile::writeCollected(const char* filter)
{
    m_path = m_askPath ? m_askPath(false, todayName(), filter) : std::string();
    if (m_path.empty() || m_sheets.empty())
        return; // cancelled, or nothing to write
    const std::string file = utf8Of(m_path);
    if (isWorkbookPath(m_path)) {
        // A workbook takes all collected sheets, and the list is emptied for the next export.
        WriteWorkbook(file, m_sheets);
        m_sheets.clear();
        return;
    }
    std::error_code error;
    std::filesystem::remove(file, error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A text table has room for one sheet only, so the first is written.
    const std::string text = CsvTextOf(m_sheets.front());
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())))
        MXLOG_ERROR(tradeLogger(), "text table %s not written", file.c_str());
}

// Sheets gathered earlier through AddSheet are dropped, so the file holds just this one.
void ExcelRWFile::writeOne(CExcelSheet sheet, const char* filter)
{
    m_sheets.clear();
    m_sheets.push_back(std::move(sheet));
    writeCollected(filter);
}

// False means there is nothing to import. After a cancel the report stays blank, while a failed
// read puts its reason in m_read.failure, so the two can be told apart.
bool ExcelRWFile::readChosen(CExcelSheet& sheet)
{
    m_sheets.clear();
    m_read = ExcelReadReport();
    m_path = m_askPath ? m_askPath(true, std::string(), kOpenFilter) : std::string();
    if (m_path.empty())
        return false;
    WorkbookReadNotes notes;
    if (!ReadWorkbook(utf8Of(m_path), sheet, &notes)) {
        MXLOG_ERROR(tradeLogger(), "workbook %s not read", utf8Of(m_path).c_str());
        switch (notes.failure) {
        case WorkbookReadNotes::Unopened: m_read.failure = "文件无法打开"; break;
        case WorkbookReadNotes::NotAWorkbook: m_read.failure = "文件不是Excel表格"; break;
        default: m_read.failure = "表格已损坏,无法读取"; break;
        }
        return false;
    }
    m_read.dataRows = sheet.rowCount;
    // Cut cells or rows don't fail the import: what was read is kept, and each omission adds a
    // line to the report.
    if (!notes.rowsWithCellsCut.empty())
        m_read.leftOut.push_back(ExcelRowsText(notes.rowsWithCellsCut) + "有单元格超出第" +
                                 std::to_string(kWorkbookColumnLimit) + "列或次序错乱,未读入");
    // Zero means no row was cut; otherwise it is the first row left unread.
    if (notes.firstRowCut > 0)
        m_read.leftOut.push_back("第" + std::to_string(notes.firstRowCut) + "行起的行未读入(最多读" +
                                 std::to_string(kWorkbookRowLimit) + "行)");
    return true;
}

// The result is 1 even when the user cancels or the file can't be written.
int ExcelRWFile::ExportDataList(IExcelColumns* columns, IDataList* rows, const char* sheetName)
{
    writeOne(SheetOfAnswers(columns, rows, ValidSheetName(nameOr(sheetName))), kTableFilter);
    return 1;
}

// Collects several tables for one file. Two calls with write 0 followed by one with null columns
// or rows ask for a path once and write both sheets.
int ExcelRWFile::AddSheet(IExcelColumns* columns, IDataList* rows, const char* sheetName, int write)
{
    if (!columns || !rows) {
        writeCollected(kTableFilter);
        return 1;
    }
    // The name is made valid first, then unique among the sheets already collected.
    m_sheets.push_back(SheetOfAnswers(columns, rows, UniqueSheetName(ValidSheetName(nameOr(sheetName)), m_sheets)));
    if (write)
        writeCollected(kTableFilter);
    return 1;
}

int ExcelRWFile::ExportCombineRows(IExcelColumns* columns, ICombineDetailList* rows, const char* sheetName)
{
    writeOne(SheetOfCombineRows(columns, rows, ValidSheetName(nameOr(sheetName))), kRowsFilter);
    return 1;
}

int ExcelRWFile::ExportBasketRows(IExcelColumns* columns, IBasketDetailList* rows, const char* sheetName)
{
    writeOne(SheetOfBasketRows(columns, rows, ValidSheetName(nameOr(sheetName))), kRowsFilter);
    return 1;
}

// Rows are added only after a successful read, so a cancel or failure leaves the caller's list
// untouched. The result is 1 either way, and the outcome is in m_read.
int ExcelRWFile::ImportCombineRows(IExcelColumns* columns, ICombineDetailList* rows)
{
    CExcelSheet sheet;
    if (readChosen(sheet))
        AddCombineRows(sheet, columns, rows, &m_read);
    return 1;
}

int ExcelRWFile::ImportBasketRows(IExcelColumns* columns, IBasketDetailList* rows)
{
    CExcelSheet sheet;
    // The same report is passed on, so the row reader adds to the notes readChosen made.
    if (readChosen(sheet))
        AddBasketRows(sheet, columns, rows, &m_read);
    return 1;
}

} // namespace trading

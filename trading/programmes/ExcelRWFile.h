// ExcelRWFile: the trading core's spreadsheet reader and writer (ILoadExcel), made once by the
// trading service object. It collects tables as named sheets, asks the user for a file in the
// file dialog and writes a workbook (a path holding ".xls") or comma-separated text (the first
// sheet), or reads the first sheet of a workbook back into basket or combination rows.
#pragma once

#include "programmes/ExcelSheets.h"
#include "trading/ILoadExcel.h"

#include <functional>
#include <string>
#include <vector>

namespace trading {

class ExcelRWFile final : public ILoadExcel {
public:
    // The dialogs' filters: saving tables, saving rows, opening a workbook.
    static constexpr const char* kTableFilter = "Excel Table(*.xlsx)|*.xlsx|Text Table (*.csv)|*.csv||";
    static constexpr const char* kRowsFilter = "Excel Table(*.xlsx)|*.xlsx|";
    static constexpr const char* kOpenFilter = "Excel Files(*.xlsx;*.xls)|*.xlsx;*.xls||";
    static constexpr const char* kDefaultExtension = "xlsx";

    // Registers itself with the trading service object found through the plug-in manager.
    ExcelRWFile();
    // Unregisters itself, so that the service never hands out a reader-writer that is gone.
    ~ExcelRWFile();
    ExcelRWFile(const ExcelRWFile&) = delete;
    ExcelRWFile& operator=(const ExcelRWFile&) = delete;

    bool registered() const { return m_registered; }

    // The path the user chose (GBK), empty when cancelled: open or save, the proposed name and
    // the filter. The file dialog unless set.
    using AskPath = std::function<std::string(bool open, const std::string& proposed, const char* filter)>;
    void SetAskPath(AskPath ask) { m_askPath = std::move(ask); }
    // The file dialog of the save or open kind with the default extension and the flags
    // OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, its title and starting folder (DialogTitle,
    // StartFolder).
    static std::string AskWithFileDialog(bool open, const std::string& proposed, const char* filter);
    // The dialog's title: "导入表格" to open, "导出表格" to save.
    static std::string DialogTitle(bool open);
    // Where the dialogs start: the user's documents folder (XDG_DOCUMENTS_DIR, else
    // ~/Documents) when it exists, else the home folder (HOME), never the program's folder;
    // "" when there is no home folder. GBK.
    static std::string StartFolder();

    int ExportDataList(IExcelColumns* columns, IDataList* rows, const char* sheetName) override;
    int AddSheet(IExcelColumns* columns, IDataList* rows, const char* sheetName, int write) override;
    int ExportCombineRows(IExcelColumns* columns, ICombineDetailList* rows, const char* sheetName) override;
    int ImportCombineRows(IExcelColumns* columns, ICombineDetailList* rows) override;
    int ExportBasketRows(IExcelColumns* columns, IBasketDetailList* rows, const char* sheetName) override;
    int ImportBasketRows(IExcelColumns* columns, IBasketDetailList* rows) override;

    std::string GetLastPath() override { return m_path; }
    const ExcelReadReport& GetLastRead() override { return m_read; }

    const std::vector<CExcelSheet>& Sheets() const { return m_sheets; }

private:
    // Asks for the file and writes the collected sheets (a workbook, or text of the first).
    void writeCollected(const char* filter);
    void writeOne(CExcelSheet sheet, const char* filter); // the one sheet, alone
    // Asks for a workbook and reads its first sheet; false when cancelled or unreadable.
    bool readChosen(CExcelSheet& sheet);
    static std::string nameOr(const char* sheetName);

    AskPath m_askPath;
    std::vector<CExcelSheet> m_sheets;
    std::string m_path;
    ExcelReadReport m_read;
    bool m_registered = false;
};

} // namespace trading

// CExpotDlg: the modal export dialog of a grid table (the tools service's grid export): file or
// printer, spreadsheet, text or HTML file, or the grid printed as a ruled table. The service runs
// ExportGrid after the dialog closed with OK.
#pragma once

#include <functional>
#include <string>

#include "TableText.h"
#include "platform/afxwin.h"
#include "tools/IPrintFrameNotify.h"

namespace tools {

inline constexpr UINT kExportTemplateId = 3005;
inline constexpr int kExportToFileId = 3016;
inline constexpr int kExportToPrinterId = 3022;
inline constexpr int kExportXlsId = 3017;
inline constexpr int kExportTxtId = 3018;
inline constexpr int kExportHtmlId = 3019;
inline constexpr int kExportPrintTableId = 3023;
inline constexpr int kExportPrintAllId = 3024;
inline constexpr int kExportPathId = 3020;
inline constexpr int kExportBrowseId = 3021;
inline constexpr int kExportStartId = 3025;
inline constexpr int kExportCancelId = 3026;

// The cells drawn as a ruled table into a print page (the print kinds of the export dialog).
class GridPrintSource : public IPrintFrameNotify {
public:
    explicit GridPrintSource(TableRows cells) : m_cells(std::move(cells)) {}
    void PrintFrame(HDC dc) override;

private:
    TableRows m_cells;
};

class CExpotDlg : public CDialog {
public:
    explicit CExpotDlg(CWnd* parent = nullptr);

    int m_destination = 1; // 1 file, 2 printer
    int m_kind = 1;        // 1 XLS, 2 TXT, 3 HTML, 4 and 5 print
    std::string m_path;
    std::string m_basePath; // the path without its four-character ending; set by the caller

    // Writes (or prints) the grid's cells by the kind; false on a failed write or a missing path.
    bool ExportCells(const TableRows& cells);

    // The browse dialog (default ending, initial name, filter → chosen path, empty on cancel),
    // the in-dialog message, the direct print; the client's unless a test replaces them.
    std::function<std::string(const std::string& ending, const std::string& name, const std::string& filter)>
        m_choosePath;
    std::function<void(HWND dialog, const std::string& text)> m_message;
    std::function<void(IPrintFrameNotify* source)> m_print;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void option(int id);
    void browse();
    void exportPressed();
    void showPath();
};

} // namespace tools

/*
 * Carries an export from the dialog's in-memory template to the written file or printed table. The
 * caller sets m_basePath before the dialog opens; OnInitDialog derives the first path from it, and
 * OnCommand routes button presses to option, browse and exportPressed, which keep the public
 * members in step with the controls. Those members outlast the window, so ExportCells can read
 * m_kind and m_path after it has closed and pick the writer or the printer.
 */
#include "ExpotDlg.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

// Weak, so the program links without a definition; the address is then null and must be tested
// before the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

const platform::DialogTemplate& exportTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kExportTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 250;
        d.cy = 150;
        d.caption = "导出";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        // WS_GROUP opens a new radio group: the first holds the two destinations, the second runs
        // from the XLS button through both print buttons, so automatic unchecking stays within
        // each.
        d.items = {
            {-1, "Button", "输出到", 7, 5, 236, 28, BS_GROUPBOX, 0},
            {kExportToFileId, "Button", "文件", 16, 16, 60, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {kExportToPrinterId, "Button", "打印机", 90, 16, 60, 12, BS_AUTORADIOBUTTON, 0},
            {-1, "Button", "输出格式", 7, 37, 236, 46, BS_GROUPBOX, 0},
            {kExportXlsId, "Button", "XLS文件", 16, 48, 60, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {kExportTxtId, "Button", "TXT文件", 90, 48, 60, 12, BS_AUTORADIOBUTTON, 0},
            {kExportHtmlId, "Button", "HTML文件", 164, 48, 60, 12, BS_AUTORADIOBUTTON, 0},
            {kExportPrintTableId, "Button", "打印表格", 16, 65, 60, 12, BS_AUTORADIOBUTTON, 0},
            {kExportPrintAllId, "Button", "打印全部", 90, 65, 60, 12, BS_AUTORADIOBUTTON, 0},
            {-1, "Static", "文件名:", 7, 92, 30, 10, SS_LEFT, 0},
            {kExportPathId, "Edit", "", 40, 90, 150, 13, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0},
            {kExportBrowseId, "Button", "浏览...", 195, 89, 48, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kExportStartId, "Button", "导出", 136, 127, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {kExportCancelId, "Button", "取消", 193, 127, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

// Kinds above 2 all give htm. Each ending has three letters, which browse relies on when it cuts
// four characters off a path.
const char* endingOfKind(int kind) { return kind == 1 ? "xls" : kind == 2 ? "txt" : "htm"; }

} // namespace

// Measures all cells first and draws in a second pass, since a column's position depends on the
// widest cell of those before it. Rows may differ in length; a short row leaves its remaining
// columns blank inside the full ruling.
void GridPrintSource::PrintFrame(HDC dc)
{
    // Column widths from the widest cell, one text line per row, ruled all round.
    constexpr int kPadding = 6;
    std::vector<int> widths;
    int lineHeight = 0;
    for (const auto& row : m_cells)
        for (std::size_t column = 0; column < row.size(); ++column) {
            SIZE size{0, 0};
            ::GetTextExtentPoint32(dc, row[column].c_str(), int(row[column].size()), &size);
            if (widths.size() <= column)
                widths.resize(column + 1, 0);
            // A widest text of 40 units gives a column of 52, six units free on either side.
            widths[column] = std::max(widths[column], int(size.cx) + 2 * kPadding);
            lineHeight = std::max(lineHeight, int(size.cy));
        }
    if (widths.empty())
        return;
    // At least 12 before padding, so rows keep a height of 18 even when measuring yields 0; a
    // measured 16 gives 22.
    const int rowHeight = std::max(lineHeight, 12) + kPadding;
    int tableWidth = 0;
    for (int width : widths)
        tableWidth += width;
    const int tableHeight = rowHeight * int(m_cells.size());
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    for (std::size_t row = 0; row < m_cells.size(); ++row) {
        int x = 0;
        const int y = int(row) * rowHeight;
        for (std::size_t column = 0; column < m_cells[row].size(); ++column) {
            const std::string& text = m_cells[row][column];
            ::TextOut(dc, x + kPadding, y + kPadding / 2, text.c_str(), int(text.size()));
            x += widths[column];
        }
    }
    for (std::size_t row = 0; row <= m_cells.size(); ++row) {
        ::MoveToEx(dc, 0, int(row) * rowHeight, nullptr);
        ::LineTo(dc, tableWidth, int(row) * rowHeight);
    }
    int x = 0;
    for (std::size_t column = 0; column <= widths.size(); ++column) {
        ::MoveToEx(dc, x, 0, nullptr);
        ::LineTo(dc, x, tableHeight);
        // The last pass draws the right edge and has no width to add; widths[column] would be out
        // of range there.
        if (column < widths.size())
            x += widths[column];
    }
    ::SetBkMode(dc, oldMode);
}

CExpotDlg::CExpotDlg(CWnd* parent)
{
    InitModalIndirect(exportTemplate(), parent);
    m_choosePath = [this](const std::string& ending, const std::string& name, const std::string& filter) {
        CFileDialog dialog(FALSE, ending.c_str(), name.c_str(), OFN_OVERWRITEPROMPT, filter.c_str(), this);
        return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
    };
    m_message = [](HWND dialog, const std::string& text) { ::MessageBox(dialog, text.c_str(), "提示", MB_ICONINFORMATION); };
}

BOOL CExpotDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_destination = 1;
    m_kind = 1;
    ::CheckRadioButton(m_hWnd, kExportToFileId, kExportToPrinterId, kExportToFileId);
    ::CheckDlgButton(m_hWnd, kExportXlsId, BST_CHECKED);
    m_path = m_basePath + ".xls";
    showPath();
    // Enables and disables the controls to match; a destination id leaves the path just set
    // untouched.
    option(kExportToFileId);
    return TRUE;
}

void CExpotDlg::showPath() { ::SetDlgItemText(m_hWnd, kExportPathId, m_path.c_str()); }

// Applies one pressed button, then rebuilds the kind checks and enabled states from m_kind and
// m_destination alone. Callers pass just the seven radio ids; an id not tested here would end up
// as kind 5.
void CExpotDlg::option(int id)
{
    if (id == kExportToFileId || id == kExportToPrinterId) {
        m_destination = id == kExportToFileId ? 1 : 2;
    } else if (id == kExportXlsId || id == kExportTxtId || id == kExportHtmlId) {
        m_kind = id == kExportXlsId ? 1 : id == kExportTxtId ? 2 : 3;
        // With the base "report" the TXT button makes the path "report.txt"; without a base the
        // current path stays.
        if (!m_basePath.empty()) {
            m_path = m_basePath + "." + endingOfKind(m_kind);
            showPath();
        }
    } else {
        m_kind = id == kExportPrintTableId ? 4 : 5;
    }
    // The kind buttons form one group: the one pressed last is the only one checked.
    for (int kind : {kExportXlsId, kExportTxtId, kExportHtmlId, kExportPrintTableId, kExportPrintAllId}) {
        const int current = m_kind == 1 ? kExportXlsId : m_kind == 2 ? kExportTxtId : m_kind == 3 ? kExportHtmlId
                          : m_kind == 4 ? kExportPrintTableId : kExportPrintAllId;
        ::CheckDlgButton(m_hWnd, kind, kind == current ? BST_CHECKED : BST_UNCHECKED);
    }
    const bool printer = m_destination == 2;
    for (int printKind : {kExportPrintTableId, kExportPrintAllId})
        ::EnableWindow(::GetDlgItem(m_hWnd, printKind), printer);
    for (int fileControl : {kExportXlsId, kExportTxtId, kExportHtmlId, kExportPathId, kExportBrowseId})
        ::EnableWindow(::GetDlgItem(m_hWnd, fileControl), !printer);
}

void CExpotDlg::browse()
{
    const std::string ending = endingOfKind(m_kind);
    std::string filter = "*.";
    filter += ending;
    filter += "|*.";
    filter += ending;
    filter += "|All Files (*.*)|*.*||";
    const std::string chosen = m_choosePath ? m_choosePath(ending, m_basePath + "." + ending, filter) : std::string();
    if (chosen.empty())
        return;
    m_path = chosen;
    // Drops the dot and three letters, so "report.txt" leaves "report" and a later change of kind
    // can append its own ending. Four characters or fewer leave no base, and option then keeps the
    // chosen path.
    m_basePath = chosen.size() > 4 ? chosen.substr(0, chosen.size() - 4) : std::string();
    showPath();
    std::error_code error;
    // A new file is created empty right away, before any export; an existing one is not touched
    // here.
    if (!std::filesystem::exists(platform::sys::toFsPath(chosen), error))
        platform::sys::writeFileAtomic(chosen, std::string());
}

void CExpotDlg::exportPressed()
{
    // The edit box may hold a typed path that m_path does not know yet, so it is read back before
    // the check.
    char text[1024] = {};
    ::GetDlgItemText(m_hWnd, kExportPathId, text, sizeof text);
    m_path = text;
    // Only a file export needs a path; after the message the dialog stays open for another try.
    if (m_destination == 1 && m_path.empty()) {
        if (m_message)
            m_message(m_hWnd, "文件名不能为空!");
        return;
    }
    EndDialog(IDOK);
}

BOOL CExpotDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == kExportToFileId || id == kExportToPrinterId || id == kExportXlsId || id == kExportTxtId ||
            id == kExportHtmlId || id == kExportPrintTableId || id == kExportPrintAllId) {
            option(id);
            return TRUE;
        }
        if (id == kExportBrowseId) {
            browse();
            return TRUE;
        }
        if (id == kExportStartId) {
            exportPressed();
            return TRUE;
        }
        if (id == kExportCancelId) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

bool CExpotDlg::ExportCells(const TableRows& cells)
{
    if (m_kind >= 4) {
        // The kind, not the destination, decides: both print kinds print the grid at once.
        GridPrintSource source(cells);
        // The source lives only for this call, so m_print must be done with the pointer when it
        // returns.
        if (m_print)
            m_print(&source);
        return true;
    }
    if (m_kind == 3) {
        if (m_path.empty())
            return true;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return platform::sys::writeFileAtomic(m_path, gridHtml(cells, local));
    }
    if (m_path.empty())
        return false;
    // Kind 1 is tab-separated text under an .xls name, not a binary workbook.
    return platform::sys::writeFileAtomic(m_path, m_kind == 1 ? gridSpreadsheetText(cells) : gridPlainText(cells));
}

} // namespace tools

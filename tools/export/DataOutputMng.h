// CDataOutputMng: the tools service's one table exporter (IDataToFileMng). Rows are kept whole,
// one vector per row padded to the column count, so a short row never shifts cells into the
// next one and adding a column costs one append per row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TableText.h"
#include "tools/IDataToFileMng.h"

namespace tools {

// A packed 32-bit bottom-up BMP file of the rectangle of the window's client picture: the
// 14-byte file header, the 40-byte info header, one zero colour slot and the pixel rows. Empty
// without a window or with an empty rectangle.
std::string windowAreaBitmapFile(HWND window, const RECT& area);

class CDataOutputMng : public IDataToFileMng {
public:
    CDataOutputMng();

    void SetTitleRow(const std::vector<std::string>& texts) override;
    void SetHeadRow(const std::vector<std::string>& texts) override;
    void AddRow(const std::vector<std::string>& texts) override;
    void AddColumn(const std::string& head, const std::vector<std::string>& values) override;
    void SetCaptureWindow(HWND* window) override;
    void SetCaptureRect(RECT* rect) override;
    bool SaveAs(int formats, const std::string& defaultName) override;

    // Back to the state of a new exporter (the service does this on every request).
    void Clear();
    // Writes the table to the path by its ending ("txt", "xls", "csv", "bmp" in any case);
    // false for another ending, a picture without a rectangle, or a failed write.
    bool WriteFile(const std::string& path) const;
    // The delimited text of the table.
    std::string Text(Separator separator) const;

    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return m_columns; }

    // The save dialog (filter, default name → chosen path, empty on cancel), the yes/no question,
    // the failure message; the client's windows unless a test replaces them.
    std::function<std::string(const std::string& filter, const std::string& defaultName)> m_choosePath;
    std::function<bool(const std::string& text)> m_confirm;
    std::function<void(const std::string& text)> m_failure;

private:
    std::vector<std::string> m_titles;
    std::vector<std::string> m_heads;
    TableRows m_rows;
    int m_columns = 0;
    HWND m_captureWindow = nullptr;
    RECT m_captureRect{0, 0, 0, 0};
};

// The filter of the save dialog for the format bits: 1 text, 2 spreadsheet, 4 picture, 8 CSV.
std::string saveFilter(int formats);

} // namespace tools

/*
 * Collects a table of titles, heads and rows, or a window area, and writes it as a text,
 * spreadsheet, CSV or bitmap file. The caller fills the object first, with the head line before
 * the rows because it fixes their width, and then saves. Saving asks for a path, asks for
 * confirmation, and lets the path's last three letters choose the format. Text formats differ only
 * in their separator, while a bitmap is rendered from the window at the moment of writing.
 * Choosing, confirming and reporting failure go through replaceable callbacks.
 */
#include "DataOutputMng.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "SundryServices.h"
#include "host/IMainWnd.h"
#include "platform/afxdlgs.h"
#include "platform/headless.h"
#include "platform/sys/FileSystem.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace tools {

namespace {

// Low byte first, as the bitmap format requires, whatever the byte order of the machine.
void put16(std::string& out, uint16_t value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void put32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xFF);
}

std::string ending(const std::string& path)
{
    return path.size() < 3 ? std::string() : path.substr(path.size() - 3);
}

HWND ownerWindow()
{
    IMainWnd* main = mainWindow();
    return main ? main->GetHwnd() : nullptr;
}

} // namespace

// Returns the bytes of a complete bitmap file, or an empty string when the window is gone, the
// area is empty or the drawing cannot be read back. The whole window is rendered first and the
// area, in that rendering's coordinates, is cut out of it.
std::string windowAreaBitmapFile(HWND window, const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (!window || !::IsWindow(window) || width <= 0 || height <= 0)
        return {};
    HBITMAP whole = platform::renderWindow(window, false);
    if (!whole)
        return {};
    HDC screen = ::GetDC(nullptr);
    HDC source = ::CreateCompatibleDC(screen);
    HDC target = ::CreateCompatibleDC(screen);
    HBITMAP part = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldSource = ::SelectObject(source, whole);
    HGDIOBJ oldTarget = ::SelectObject(target, part);
    // The white ground gives every target pixel a defined value before the copy.
    RECT all{0, 0, width, height};
    ::FillRect(target, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    ::BitBlt(target, 0, 0, width, height, source, area.left, area.top, SRCCOPY);
    ::SelectObject(target, oldTarget);
    ::SelectObject(source, oldSource);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to whole 32-bit units, which at 32 bits per pixel is just width * 4: an area
    // of 100 x 50 takes 400 * 50 = 20000 bytes.
    const uint32_t imageSize = uint32_t(((32 * width + 31) / 32) * 4) * uint32_t(height);
    std::string pixels(imageSize, '\0');
    // GetDIBits needs a bitmap that is not selected into a device context, so the old objects are
    // put back before this call.
    const int rows = ::GetDIBits(target, part, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteDC(target);
    ::DeleteDC(source);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(part);
    ::DeleteObject(whole);
    if (rows != height)
        return {};

    std::string file;
    // Info header, one colour-table slot and pixels. For 20000 pixel bytes this is 20044, and the
    // 14-byte file header makes the file 20058 bytes long.
    const uint32_t block = 40 + 4 + imageSize;
    put16(file, 0x4D42);
    put32(file, 14 + block);
    put16(file, 0);
    put16(file, 0);
    // Offset of the pixels: 14 + 40 + 4. It must change together with the headers or the colour
    // slot written below.
    put32(file, 58);
    put32(file, 40);
    put32(file, uint32_t(width));
    put32(file, uint32_t(height));
    put16(file, 1);
    put16(file, 32);
    put32(file, 0); // no compression
    put32(file, imageSize);
    put32(file, 0);
    put32(file, 0);
    put32(file, 0);
    put32(file, 0);
    put32(file, 0); // the one colour-table slot
    file += pixels;
    return file;
}

// Each bit adds one format, so 5 offers text and bitmap. Every entry ends with a bar, and the file
// dialog's caller adds the final one that closes the list.
std::string saveFilter(int formats)
{
    std::string filter;
    if (formats & 1)
        filter += "Text Files(*.txt)|*.txt|";
    if (formats & 2)
        filter += "Excel Files(*.xls)|*.xls|";
    if (formats & 4)
        filter += "Bitmap Files(*.bmp)|*.bmp|";
    if (formats & 8)
        filter += "CSV Files(*.csv)|*.csv|";
    return filter;
}

// Installs the default dialogs. The overwrite prompt flag is not passed to the file dialog because
// SaveAs asks that question itself.
CDataOutputMng::CDataOutputMng()
{
    m_choosePath = [](const std::string& filter, const std::string& defaultName) -> std::string {
        CFileDialog dialog(FALSE, "", defaultName.c_str(), OFN_HIDEREADONLY, (filter + "|").c_str(), nullptr);
        return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
    };
    m_confirm = [](const std::string& text) {
        return ::MessageBox(ownerWindow(), text.c_str(), stringText(10064, "system", "提示").c_str(),
                            MB_ICONQUESTION | MB_YESNO) == IDYES;
    };
    m_failure = [](const std::string& text) {
        ::MessageBox(ownerWindow(), text.c_str(), stringText(10065, "system", "错误").c_str(), MB_ICONERROR);
    };
}

// Empties the table and the capture area but leaves the callbacks in place, so the object can be
// filled again.
void CDataOutputMng::Clear()
{
    m_titles.clear();
    m_heads.clear();
    m_rows.clear();
    m_columns = 0;
    m_captureWindow = nullptr;
    m_captureRect = RECT{0, 0, 0, 0};
}

void CDataOutputMng::SetTitleRow(const std::vector<std::string>& texts) { m_titles = texts; }

// The head line sets the column count; rows already present are cut or padded to it.
void CDataOutputMng::SetHeadRow(const std::vector<std::string>& texts)
{
    m_heads = texts;
    m_columns = int(texts.size());
    for (std::vector<std::string>& row : m_rows)
        row.resize(std::size_t(m_columns));
}

void CDataOutputMng::AddRow(const std::vector<std::string>& texts)
{
    // Extra cells are dropped and missing ones left empty: every row is the head line's width.
    std::vector<std::string> row(static_cast<std::size_t>(m_columns));
    // Copies the smaller of the two sizes: with three columns, five cells lose the last two and
    // two cells leave the third empty. Before any head line the width is 0 and the row keeps no
    // cell.
    std::copy_n(texts.begin(), std::min(texts.size(), row.size()), row.begin());
    m_rows.push_back(std::move(row));
}

// Widens the heads and every row by one cell, keeping them equally long. Rows past the end of the
// values get an empty cell, and values past the last row are dropped, so the rows have to be added
// first.
void CDataOutputMng::AddColumn(const std::string& head, const std::vector<std::string>& values)
{
    m_heads.resize(std::size_t(m_columns));
    m_heads.push_back(head);
    ++m_columns;
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row].push_back(row < values.size() ? values[row] : std::string());
}

// Takes the handle's value now; later changes to the caller's variable are not seen.
void CDataOutputMng::SetCaptureWindow(HWND* window) { m_captureWindow = window ? *window : nullptr; }

void CDataOutputMng::SetCaptureRect(RECT* rect) { m_captureRect = rect ? *rect : RECT{0, 0, 0, 0}; }

std::string CDataOutputMng::Text(Separator separator) const
{
    return delimitedText(m_titles, m_heads, m_rows, separator);
}

// The ending is compared without regard to case, and an unknown one writes nothing.
bool CDataOutputMng::WriteFile(const std::string& path) const
{
    const std::string kind = ending(path);
    std::string bytes;
    if (::strcasecmp(kind.c_str(), "txt") == 0)
        bytes = Text(Separator::DoubleTab);
    else if (::strcasecmp(kind.c_str(), "xls") == 0)
        bytes = Text(Separator::Tab);
    else if (::strcasecmp(kind.c_str(), "csv") == 0)
        bytes = Text(Separator::Comma);
    else if (::strcasecmp(kind.c_str(), "bmp") == 0) {
        bytes = windowAreaBitmapFile(m_captureWindow, m_captureRect);
        // Leaving before the write keeps a file already at that path as it was.
        if (bytes.empty())
            return false;
    } else
        return false;
    return platform::sys::writeFileAtomic(path, bytes);
}

bool CDataOutputMng::SaveAs(int formats, const std::string& defaultName)
{
    // An empty path means the choice was cancelled, or that no chooser is set.
    const std::string path = m_choosePath ? m_choosePath(saveFilter(formats), defaultName) : std::string();
    if (path.empty())
        return false;
    // With the error code argument a failed lookup does not throw; it counts as not existing and
    // leads to the plain output question.
    std::error_code error;
    const bool exists = std::filesystem::exists(platform::sys::toFsPath(path), error);
    // The shipped string table holds a quote column's name under 10358 and 10360 of "quote", so
    // those two texts are the exporter's own.
    std::string question = exists ? std::string("文件：%s已存在，确定要覆盖吗？")
                                  : stringText(10359, "quote", "确定输出文件到：%s吗？");
    // Only the first placeholder is replaced, and a text from the string table without one is
    // shown unchanged.
    const std::size_t slot = question.find("%s");
    if (slot != std::string::npos)
        question.replace(slot, 2, path);
    // Without a confirm callback the answer counts as no, so nothing is written.
    if (!m_confirm || !m_confirm(question))
        return false;
    const std::string kind = ending(path);
    const bool picture = ::strcasecmp(kind.c_str(), "bmp") == 0;
    const bool known = picture || ::strcasecmp(kind.c_str(), "txt") == 0 || ::strcasecmp(kind.c_str(), "xls") == 0 ||
                       ::strcasecmp(kind.c_str(), "csv") == 0;
    // An unknown ending, or a picture without an area, is nothing to write: no message.
    if (!known || (picture && (m_captureRect.right <= m_captureRect.left || m_captureRect.bottom <= m_captureRect.top)))
        return false;
    if (!WriteFile(path)) {
        if (m_failure)
            m_failure("数据导出失败，可能是文件已经打开，请关闭文件后再导出数据！");
        return false;
    }
    return true;
}

} // namespace tools

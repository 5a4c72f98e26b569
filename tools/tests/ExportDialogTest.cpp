// The grid export dialog: the options' paths and enabled controls, the empty-name refusal, the
// browse step, and the grid's cells written as spreadsheet text, plain text and HTML, or handed
// to the direct print as a ruled table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "export/ExpotDlg.h"
#include "platform/headless.h"

using namespace tools;
namespace fs = std::filesystem;

namespace {

struct WarmExportDialog : CExpotDlg {
    explicit WarmExportDialog(CWnd* parent) : CExpotDlg(parent) {}
};

struct ExportDialog : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<WarmExportDialog>();
        OwnerFixture::SetUp();
        folder = fs::temp_directory_path() / ("export-dialog-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        OwnerFixture::TearDown();
    }
    static void press(HWND window, int id) { ::SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static std::string text(HWND window, int id)
    {
        char buffer[512] = {};
        ::GetDlgItemText(window, id, buffer, sizeof buffer);
        return buffer;
    }
    static bool enabled(HWND window, int id) { return ::IsWindowEnabled(::GetDlgItem(window, id)) != FALSE; }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    fs::path folder;
};

TEST_F(ExportDialog, OptionsSetThePathAndControlsAndAnEmptyNameIsRefused)
{
    CExpotDlg dialog(ownerWnd());
    const std::string base = (folder / "20261218自选股").string();
    dialog.m_basePath = base;
    std::vector<std::string> messages;
    dialog.m_message = [&](HWND, const std::string& message) { messages.push_back(message); };
    const std::string chosen = (folder / "chosen.txt").string();
    dialog.m_choosePath = [&](const std::string& ending, const std::string& name, const std::string& filter) {
        EXPECT_EQ(ending, "txt");
        EXPECT_EQ(name, base + ".txt");
        EXPECT_EQ(filter, "*.txt|*.txt|All Files (*.*)|*.*||");
        return chosen;
    };
    owner->play({[&](HWND window) {
        EXPECT_EQ(text(window, kExportPathId), base + ".xls");
        EXPECT_EQ(::IsDlgButtonChecked(window, kExportToFileId), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(window, kExportXlsId), BST_CHECKED);
        EXPECT_FALSE(enabled(window, kExportPrintTableId));
        // The picture with a base name that does not depend on the test's folder.
        ::SetDlgItemText(window, kExportPathId, "20261218自选股.xls");
        HBITMAP bitmap = platform::renderWindow(window, true);
        EXPECT_TRUE(quorvin_test::matchesGolden(bitmap, "export-dialog"));
        ::DeleteObject(bitmap);
        press(window, kExportHtmlId);
        EXPECT_EQ(text(window, kExportPathId), base + ".htm");
        press(window, kExportToPrinterId);
        EXPECT_TRUE(enabled(window, kExportPrintAllId));
        EXPECT_FALSE(enabled(window, kExportPathId));
        EXPECT_FALSE(enabled(window, kExportTxtId));
        press(window, kExportToFileId);
        press(window, kExportTxtId);
        EXPECT_EQ(dialog.m_kind, 2);
        // An empty name with the file destination: the dialog says so and stays.
        ::SetDlgItemText(window, kExportPathId, "");
        press(window, kExportStartId);
        EXPECT_EQ(messages, std::vector<std::string>{"文件名不能为空!"});
        press(window, kExportBrowseId); // the chosen file is made empty at once
        EXPECT_EQ(text(window, kExportPathId), chosen);
        EXPECT_TRUE(fs::exists(chosen));
        press(window, kExportStartId);
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_path, chosen);
    EXPECT_EQ(dialog.m_basePath, (folder / "chosen").string());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ExportDialog, GridCellsAsSpreadsheetTextHtmlOrARuledPrint)
{
    const TableRows grid = {{"代码", "名称"}, {"600000", "A&B<C>"}};

    CExpotDlg dialog;
    const struct {
        int kind;
        const char* name;
        std::string expected;
    } files[] = {
        {1, "grid.xls", "代码\t名称\t\r\n600000\tA&B<C>\t"},
        {2, "grid.txt", "代码\t名称\t\r\n600000\tA&B<C>\t\r\n\r\n"},
    };
    for (const auto& file : files) {
        dialog.m_kind = file.kind;
        dialog.m_path = (folder / file.name).string();
        EXPECT_TRUE(dialog.ExportCells(grid)) << file.name;
        EXPECT_EQ(read(folder / file.name), file.expected) << file.name;
    }
    dialog.m_kind = 3;
    dialog.m_path = (folder / "grid.htm").string();
    EXPECT_TRUE(dialog.ExportCells(grid));
    const std::string html = read(folder / "grid.htm");
    EXPECT_NE(html.find("<td>A&amp;B&lt;C&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<td nowrap>制作完成于"), std::string::npos);

    // No path: HTML writes nothing and succeeds, the text kinds fail; so does a failed write.
    dialog.m_path.clear();
    EXPECT_TRUE(dialog.ExportCells(grid));
    dialog.m_kind = 1;
    EXPECT_FALSE(dialog.ExportCells(grid));
    fs::create_directories(folder / "taken.xls");
    dialog.m_path = (folder / "taken.xls").string(); // a folder holds the name
    EXPECT_FALSE(dialog.ExportCells(grid));

    // The print kinds hand the direct print a source that draws the ruled table.
    int printed = 0;
    dialog.m_print = [&](IPrintFrameNotify* source) {
        ++printed;
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 80);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        RECT all{0, 0, 200, 80};
        ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        source->PrintFrame(memory);
        EXPECT_EQ(::GetPixel(memory, 0, 10), RGB(0, 0, 0));   // the left rule
        EXPECT_EQ(::GetPixel(memory, 199, 79), RGB(255, 255, 255)); // beyond the table
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
    };
    for (int kind : {4, 5}) {
        dialog.m_kind = kind;
        EXPECT_TRUE(dialog.ExportCells(grid));
    }
    EXPECT_EQ(printed, 2);
}

} // namespace

// The import dialog as the running client shows it, with the skin and the host's hook that skins
// every captioned dialog as it first shows: the notice over a formula whose name is taken is
// written in red (under the hook's plain static painter it came out dark).
#include <gtest/gtest.h>

#include <filesystem>

#include "ClientLook.h"
#include "dialogs/InOutPutIndexDlg.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"


using namespace formula;

namespace {

constexpr int kNoticeId = 1046;

HTREEITEM itemStarting(CFormulaTreeCtrl& tree, const std::string& prefix)
{
    HTREEITEM found = nullptr;
    tree.Walk([&](HTREEITEM item) {
        if (!found && tree.GetItemText(item).rfind(prefix, 0) == 0)
            found = item;
    });
    return found;
}

TEST(FormulaDialogSkin, TheImportNoticeOverATakenNameIsRedInTheSkinnedDialog)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("formula-skin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "exported.xml").string();
    CFormulaCore core;
    ASSERT_GT(core.LoadSystemFormulas(), 100);
    {
        // A file that holds MACD, a name the stored formulas have.
        CInOutPutIndexDlg exporting(&core, nullptr);
        exporting.SetMode(CInOutPutIndexDlg::Export);
        exporting.SetPath(file);
        exporting.message = [](const std::string&, UINT) {};
        ASSERT_TRUE(exporting.CreateModeless());
        HTREEITEM macd = itemStarting(exporting.Tree(), "MACD  ");
        ASSERT_NE(macd, nullptr);
        exporting.Tree().SetCheck(macd, TRUE);
        ASSERT_TRUE(exporting.Accept());
        exporting.DestroyWindow();
    }

    quorvin_test::ClientLook look;
    ASSERT_TRUE(look.on());
    CCfgHelperBase helper;
    ASSERT_TRUE(helper.Init(0, file, "", 1));
    CInOutPutIndexDlg dialog(&core, nullptr);
    dialog.SetMode(CInOutPutIndexDlg::Import);
    dialog.SetHelper(&helper);
    dialog.message = [](const std::string&, UINT) {};
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    HTREEITEM macd = itemStarting(dialog.Tree(), "MACD");
    ASSERT_NE(macd, nullptr);
    dialog.Tree().EnsureVisible(macd);
    dialog.Tree().SelectItem(macd);
    platform::pumpMessages();
    HWND notice = ::GetDlgItem(dialog.m_hWnd, kNoticeId);
    ASSERT_TRUE(::IsWindowVisible(notice)) << "the name is taken";

    // The notice's pixels on screen: its text is red.
    RECT place{};
    ::GetWindowRect(notice, &place);
    RECT client{};
    ::GetClientRect(dialog.m_hWnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(dialog.m_hWnd, &origin);
    HBITMAP shown = platform::renderWindow(dialog.m_hWnd, false);
    ASSERT_NE(shown, nullptr);
    BITMAP info{};
    GetObject(shown, sizeof info, &info);
    int red = 0;
    for (int y = std::max(0, int(place.top - origin.y)); y < std::min<int>(info.bmHeight, place.bottom - origin.y); ++y)
        for (int x = std::max(0, int(place.left - origin.x)); x < std::min<int>(info.bmWidth, place.right - origin.x);
             ++x) {
            const uint32_t pixel = static_cast<const uint32_t*>(info.bmBits)[size_t(y) * size_t(info.bmWidth) + size_t(x)];
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            red += r > 180 && g < 80 && b < 80;
        }
    DeleteObject(shown);
    EXPECT_GT(red, 20) << "the notice's text is red";
    dialog.DestroyWindow();
    std::filesystem::remove_all(folder);
}

} // namespace

// The watch-list import on a display (Xvfb): the import dialog's "高级选项" link takes a real
// click once loading has ended, and the advanced form takes real clicks on its button lists and
// "导入". QUORVIN_SCREENSHOTS=<folder> keeps the screen pictures.
#include "DisplayClick.h"
#include "DisplayTestSupport.h"
#include "ImportFixture.h"
#include "Scripted.h"
#include "watchlist/AdvancedSelfStockImportDlg.h"
#include "watchlist/SelfStockInputDlg.h"

using namespace tools;
using namespace quorvin_test;
using tools_test::installation;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// "退出" by a real click; the dialog ends once the click has arrived.
void closeByClick(HWND dialog)
{
    xClick(::GetDlgItem(dialog, IDCANCEL));
    EXPECT_TRUE(runUntil([&] { return !::IsWindowVisible(dialog); }));
}

} // namespace

TEST(ImportDisplay, TheAdvancedFormOpensFromTheLinkAndImportsByRealClicks)
{
    tools_test::RecordingHost host(false);
    tools_test::MemoryWatchLists lists;
    lists.groups = {{"默认分组", {}}, {"沪深精选", {}}};
    ScriptOwner owner;
    CSelfStockInputDlg importer(CWnd::FromHandle(owner.handle));
    importer.m_watchLists = &lists;
    importer.m_find = [](const std::function<void(int, int)>&) {
        CSelfStockInputDlg::Found found;
        found.push_back(installation("东方财富终端", "alice", {{"长线持有", {{"600000", ""}}}, {"银行股", {{"601398", ""}}}, {"白酒", {{"600519", ""}}}}));
        found.push_back(installation("通达信", "通用", {{"ZXG", {{"000001", ""}}}}));
        return found;
    };
    std::vector<std::string> boxes;
    importer.m_box = [&](HWND, const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(caption + ":" + text);
        return IDOK;
    };
    CAdvancedSelfStockImportDlg* advanced = nullptr;
    int runs = 0;
    importer.m_advanced = [&](CSelfStockInputDlg& from) {
        ++runs;
        CAdvancedSelfStockImportDlg dialog(from, CWnd::FromHandle(owner.handle));
        advanced = &dialog;
        dialog.DoModal();
        advanced = nullptr;
    };
    owner.play({
        [&](HWND window) {
            ASSERT_TRUE(runUntil([&] { return importer.Loaded(); }));
            expectScreenIsTheRender(window, "selfstock_import");
            xClick(::GetDlgItem(window, kInputAdvancedId)); // the form runs inside the wait
            EXPECT_TRUE(runUntil([&] { return runs == 1; }));
        },
        [&](HWND) {
            xClick(advanced->Sources().GetItemControl(0)->m_hWnd);
            EXPECT_TRUE(runUntil([&] { return advanced->Chosen() != nullptr; }));
            xClick(advanced->Targets().GetItemControl(1)->m_hWnd);
            EXPECT_TRUE(runUntil([&] { return advanced->Target() == 1; }));
            advanced->Lists().SetCheck(0, TRUE);
            advanced->Lists().SetCheck(2, TRUE);
        },
        [&](HWND window) {
            EXPECT_TRUE(runUntil([&] { return ::IsWindowEnabled(::GetDlgItem(window, IDOK)) != FALSE; }));
            expectScreenIsTheRender(window, "selfstock_advanced");
            xClick(::GetDlgItem(window, IDOK));
            EXPECT_TRUE(runUntil([&] { return !boxes.empty(); }));
        },
        [&](HWND window) { closeByClick(window); }, // the advanced form
        [&](HWND window) { closeByClick(window); }, // the import dialog
    });
    importer.DoModal();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"stocks+:沪深精选 600000 600519"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"自选导入:导入完成！"}));
    EXPECT_EQ(host.linkages.size(), 1u);
}

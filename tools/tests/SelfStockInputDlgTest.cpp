// "自选导入": nothing can close it while the worker reads; the rows of the installations found,
// the import of the checked ones into the first group in one call (the dialog staying open, one
// notice), and "自选详情" beside it showing the chosen installation.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "GoldenImage.h"
#include "ImportFixture.h"
#include "Scripted.h"
#include "SundryObj.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"
#include "watchlist/SelfStockInputDlg.h"

using namespace tools;
using tools_test::installation;
using tools_test::waitLoaded;

namespace {

// The first dialog runs on a ScriptOwner of its own, because it has to finish before
// ImportFixture::SetUp prepares what the tests use. The static initialiser makes this happen once
// per process, however many tests use the fixture.
struct SelfStockInputFixture : tools_test::ImportFixture {
    void SetUp() override
    {
        // The first dialog of the kind makes the objects the platform keeps for later ones.
        static const bool warmed = [] {
            quorvin_test::ScriptOwner first;
            CSelfStockInputDlg dialog(CWnd::FromHandle(first.handle));
            // An empty result ends the search at once, so this run needs no installation data.
            dialog.m_find = [](const std::function<void(int, int)>&) { return CSelfStockInputDlg::Found(); };
            first.play({[&](HWND window) {
                waitLoaded(dialog);
                dialog.ShowDetail(0);
                ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
            }});
            dialog.DoModal();
            return true;
        }();
        (void)warmed;
        ImportFixture::SetUp();
    }
};

} // namespace

TEST_F(SelfStockInputFixture, ChecksImportIntoTheFirstGroupAndDetailsShowBeside)
{
    // The promise holds the worker inside m_find until the first step has tried to close the
    // dialog. Without it the search could finish first, and the close attempts would no longer
    // test the loading state.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::pair<int, int>> progress;
    CSelfStockInputDlg dialog(ownerWnd());
    dialog.m_watchLists = &lists;
    // The shared_future is captured by value, so the callback owns a handle of its own to the
    // state it waits on.
    dialog.m_find = [released](const std::function<void(int, int)>& report) {
        released.wait(); // the test decides when reading ends
        report(0, 2);
        report(2, 2);
        CSelfStockInputDlg::Found found;
        found.push_back(installation("通达信", "通用", {{"自选", {{"600000", "浦发银行"}, {"000001", "平安银行"}}}}));
        found.push_back(installation("东方财富终端", "alice", {{"自选", {{"600036", "招商银行"}}}}));
        return found;
    };
    std::vector<std::string> boxes;
    // Replaces the message box, so no modal window interrupts the step that imports. Each notice
    // is kept as "caption:text", and IDOK is the answer the dialog gets.
    dialog.m_box = [&](HWND, const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(caption + ":" + text);
        return IDOK;
    };
    bool openWhileLoading = false, importOffAfterUncheck = false, openAfterImport = false;
    bool loaded = false, matched = false;
    std::vector<std::string> rows, firstDetail, secondDetail;
    std::string detailCount;
    bool detailBeside = false;
    owner->play({[&](HWND window) {
                     ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                     ::SendMessage(window, WM_CLOSE, 0, 0);
                     // Both the cancel command and WM_CLOSE have been handled by now, as
                     // SendMessage returns only afterwards. The Loaded() check proves that they
                     // arrived while the worker was still waiting.
                     openWhileLoading = ::IsWindowVisible(window) && !dialog.Loaded();
                     // Must come before waitLoaded: the worker is blocked on this promise, so the
                     // wait could not succeed otherwise.
                     release.set_value();
                     loaded = waitLoaded(dialog);
                 },
                 [&](HWND window) {
                     // Joins the four columns of each row. The first installation has one group
                     // with two stocks, which gives "通达信|通用|2|查看".
                     for (int row = 0; row < dialog.List().GetItemCount(); ++row)
                         rows.push_back(dialog.List().GetItemText(row, 0) + "|" + dialog.List().GetItemText(row, 1) +
                                        "|" + dialog.List().GetItemText(row, 2) + "|" +
                                        dialog.List().GetItemText(row, 3));
                     for (int row : {0, 1})
                         dialog.List().SetCheck(row, TRUE);
                     // Checking and then unchecking both rows leaves none checked, and the import
                     // button must follow that back to disabled, not just start out that way.
                     for (int row : {0, 1})
                         dialog.List().SetCheck(row, FALSE);
                     importOffAfterUncheck = !::IsWindowEnabled(::GetDlgItem(window, IDOK));
                     // Both rows are checked again before OK, so a single click has three stocks
                     // from two installations to import.
                     for (int row : {0, 1})
                         dialog.List().SetCheck(row, TRUE);
                     ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                     // Read straight after the click has been handled: importing must not end the
                     // dialog, and the remaining checks need its window.
                     openAfterImport = ::IsWindowVisible(window) != FALSE;
                     dialog.ShowDetail(0);
                     CListCtrl& list = dialog.Detail()->List();
                     for (int row = 0; row < list.GetItemCount(); ++row)
                         firstDetail.push_back(list.GetItemText(row, 0) + " " + list.GetItemText(row, 1));
                     // The list reference taken for row 0 is used again here, so the second call
                     // has to replace the contents of the same list: two stocks go and one comes.
                     dialog.ShowDetail(1);
                     for (int row = 0; row < list.GetItemCount(); ++row)
                         secondDetail.push_back(list.GetItemText(row, 0) + " " + list.GetItemText(row, 1));
                     detailCount = quorvin_test::itemText(dialog.Detail()->m_hWnd, kDetailCountId);
                     RECT main{}, side{};
                     ::GetWindowRect(window, &main);
                     ::GetWindowRect(dialog.Detail()->m_hWnd, &side);
                     // Both rectangles are in screen coordinates. Beside means that the left edge
                     // of the detail window touches the right edge of the dialog and their tops
                     // are level.
                     detailBeside = side.left == main.right && side.top == main.top &&
                                    ::IsWindowVisible(dialog.Detail()->m_hWnd);
                     HBITMAP bitmap = platform::renderWindow(window, true);
                     matched = quorvin_test::matchesGolden(bitmap, "selfstock-import");
                     ::DeleteObject(bitmap);
                     bitmap = platform::renderWindow(dialog.Detail()->m_hWnd, true);
                     // The comparison stands to the left of &&, so the second picture is compared
                     // even when the first one did not match.
                     matched = quorvin_test::matchesGolden(bitmap, "selfstock-detail") && matched;
                     ::DeleteObject(bitmap);
                     ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                 }});
    // The result is IDCANCEL although an import took place, because the last step closes the
    // dialog with Cancel.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openWhileLoading);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(rows, (std::vector<std::string>{"通达信|通用|2|查看", "东方财富终端|alice|1|查看"}));
    EXPECT_TRUE(importOffAfterUncheck);
    EXPECT_TRUE(openAfterImport);
    // One entry means one call. The codes follow the order of the rows, and within a row the order
    // of its group.
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"stocks+:默认分组 600000 000001 600036"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"自选导入:导入完成！"}));
    // An assertion, because the next lines index the first linkage.
    ASSERT_EQ(host->linkages.size(), 1u);
    EXPECT_EQ(host->linkages[0].message, 10011);
    EXPECT_EQ(host->param(0, "message_from"), "0");
    EXPECT_EQ(firstDetail, (std::vector<std::string>{"600000 浦发银行", "000001 平安银行"}));
    EXPECT_EQ(secondDetail, (std::vector<std::string>{"600036 招商银行"}));
    EXPECT_EQ(detailCount, "个数: 1");
    EXPECT_TRUE(detailBeside);
    EXPECT_TRUE(matched);
    // Three stocks were imported from two checked rows, so the expected 2 is not a count of
    // stocks.
    EXPECT_EQ(dialog.Imported(), 2);
}

// "自选导入（高级选项）", opened by the import dialog's "高级选项" link once loading has ended:
// one installation's lists, some checked, go into the chosen group; "导入" waits for both a
// target and a checked list; the first group can be neither deleted nor renamed; switching the
// installation or deleting the target disables the import again; every change sends one notice.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>

#include "GoldenImage.h"
#include "ImportFixture.h"
#include "Scripted.h"
#include "platform/headless.h"
#include "watchlist/AdvancedSelfStockImportDlg.h"
#include "watchlist/SelfStockInputDlg.h"

using namespace tools;
using tools_test::installation;
using tools_test::waitLoaded;

namespace {

bool enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

void click(HWND dialog, int id) { quorvin_test::clickCentre(::GetDlgItem(dialog, id)); }

// Every entry is a window of its own, so the click goes to that window and not to the list. The
// index must exist, because the pointer from GetItemControl is used unchecked.
void clickEntry(CControlListWnd& list, int index) { quorvin_test::clickCentre(list.GetItemControl(index)->m_hWnd); }

// Reads the entries' window texts from top to bottom, so a comparison with the result checks the
// order as well as the names.
std::vector<std::string> entries(CControlListWnd& list)
{
    std::vector<std::string> texts;
    for (int index = 0; index < list.GetItemCount(); ++index) {
        // GetWindowText cuts at 127 characters plus the terminator. The zeroed buffer yields an
        // empty string if the call writes nothing.
        char text[128] = {};
        ::GetWindowText(list.GetItemControl(index)->m_hWnd, text, int(sizeof text));
        texts.push_back(text);
    }
    return texts;
}

struct AdvancedImportFixture : tools_test::ImportFixture {
    void SetUp() override
    {
        // The first dialogs of the kinds make the objects the platform and the skin keep for
        // later ones (a row with its check box among them).
        static const bool warmed = [] {
            // The static initializer runs once per process, before ImportFixture::SetUp below, so
            // the warm-up brings a script owner of its own.
            quorvin_test::ScriptOwner first;
            CSelfStockInputDlg importer(CWnd::FromHandle(first.handle));
            importer.m_find = [](const std::function<void(int, int)>&) {
                CSelfStockInputDlg::Found found;
                found.push_back(tools_test::installation("通达信", "通用", {{"自选", {{"600000", ""}}}}));
                return found;
            };
            // Points at a dialog on the opener's stack, so it may be used just while that dialog's
            // DoModal runs. The steps that use it run inside that loop.
            CAdvancedSelfStockImportDlg* advanced = nullptr;
            importer.m_advanced = [&](CSelfStockInputDlg& from) {
                CAdvancedSelfStockImportDlg dialog(from, CWnd::FromHandle(first.handle));
                advanced = &dialog;
                dialog.DoModal();
            };
            // Entries chosen and a list checked: their looks are pictures the skin keeps too.
            first.play({[&](HWND window) {
                            // The link opens nothing while the lists are still being read, so the
                            // command has to wait for loading to end.
                            waitLoaded(importer);
                            ::SendMessage(window, WM_COMMAND, MAKEWPARAM(kInputAdvancedId, BN_CLICKED), 0);
                        },
                        [&](HWND) { clickEntry(advanced->Sources(), 0); },
                        [&](HWND) { advanced->Lists().SetCheck(0, TRUE); },
                        [&](HWND window) {
                            ::DeleteObject(platform::renderWindow(window, true));
                            ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
                        },
                        [](HWND window) { ::SendMessage(window, WM_COMMAND, IDCANCEL, 0); }});
            importer.DoModal();
            return true;
        }();
        (void)warmed;
        ImportFixture::SetUp();
    }
};

} // namespace

TEST_F(AdvancedImportFixture, CheckedListsGoIntoTheChosenGroupAndTargetsChangeOnTheWay)
{
    // Holds the finder back until the first step calls set_value, so "still loading" is a certain
    // state in that step and not a matter of timing.
    std::promise<void> release;
    // The finder is stored in a std::function, which needs a copyable callable. A shared_future
    // can be captured by value, a plain future can't.
    std::shared_future<void> released = release.get_future().share();
    CSelfStockInputDlg importer(ownerWnd());
    importer.m_watchLists = &lists;
    importer.m_find = [released](const std::function<void(int, int)>&) {
        released.wait();
        CSelfStockInputDlg::Found found;
        found.push_back(installation("通达信", "通用",
                                     {{"自选", {{"600000", ""}, {"000001", ""}}}, {"板块A", {{"600036", ""}}}, {"板块B", {{"000002", ""}}}}));
        found.push_back(installation("同花顺", "alice", {{"我的", {{"600519", ""}}}}));
        return found;
    };
    std::vector<std::string> boxes;
    // Notes caption and text in the order shown. Questions get Yes, so the deletion goes through;
    // plain notices get OK.
    importer.m_box = [&](HWND, const std::string& text, const std::string& caption, UINT type) {
        boxes.push_back(caption + ":" + text);
        return (type & MB_YESNO) ? IDYES : IDOK;
    };
    // Used up in order: the new group takes the first name, the rename the second. A script that
    // asks once more needs another entry here, as front() must not be called on an empty deque.
    std::deque<std::string> names{"导入组", "改名组"};
    CAdvancedSelfStockImportDlg* advanced = nullptr;
    int runs = 0;
    // The link's real opener runs the form over the import dialog; here it runs over the test's
    // owner so that the script reaches its modal loop.
    importer.m_advanced = [&](CSelfStockInputDlg& from) {
        ++runs;
        CAdvancedSelfStockImportDlg dialog(from, ownerWnd());
        dialog.m_askName = [&](CWnd*, const std::string&, std::string& name) {
            name = names.front();
            names.pop_front();
            return true;
        };
        // Valid from here until DoModal returns; it is set back to null below because the dialog
        // dies with this callback.
        advanced = &dialog;
        dialog.DoModal();
        advanced = nullptr;
    };

    // Starts at -1 so that the expected 0 proves the first step really ran.
    int runsWhileLoading = -1;
    std::vector<std::string> sources, targets, rows, targetsAfterNew;
    // These flags start with the value the test does not expect, so a step that is never reached
    // fails its check instead of passing unnoticed.
    bool listsHiddenAtFirst = false, importOffAtFirst = false, listsShown = false;
    bool importOffWithoutTarget = false, importOnWithBoth = false, firstGroupKept = false;
    bool otherGroupEditable = false, targetKeptAfterNew = false, checksClearedOnSwitch = false;
    bool importOffAfterSwitch = false, importOffAfterDelete = false, deleteOffAfterDelete = false;
    bool matched = false;
    // The steps run one after another inside the modal loops. Most end with an action whose effect
    // the following step reads, so moving one changes what the next one sees.
    owner->play({
        [&](HWND window) { // the import dialog, still reading
            ::SendMessage(window, WM_COMMAND, MAKEWPARAM(kInputAdvancedId, BN_CLICKED), 0);
            // SendMessage returns after the command was handled, so the count already tells
            // whether the form opened. It must be read before the finder is released.
            runsWhileLoading = runs;
            // Must come before waitLoaded: the finder is blocked on this promise, and loading
            // can't end without it.
            release.set_value();
            waitLoaded(importer);
            click(window, kInputAdvancedId);
        },
        [&](HWND window) { // the advanced form
            sources = entries(advanced->Sources());
            targets = entries(advanced->Targets());
            listsHiddenAtFirst = !::IsWindowVisible(advanced->Lists().m_hWnd);
            importOffAtFirst = !enabled(window, IDOK);
            clickEntry(advanced->Sources(), 0);
        },
        [&](HWND window) {
            listsShown = ::IsWindowVisible(advanced->Lists().m_hWnd) != FALSE;
            for (int row = 0; row < advanced->Lists().GetItemCount(); ++row)
                rows.push_back(advanced->Lists().GetItemText(row, 0));
            // Rows 1 and 2 are 板块A and 板块B. The import must therefore carry 600036 and 000002 and
            // leave out the two codes of 自选.
            advanced->Lists().SetCheck(1, TRUE);
            advanced->Lists().SetCheck(2, TRUE);
            (void)window;
        },
        [&](HWND window) {
            // Two lists are checked but no target is chosen yet, so the missing target alone keeps
            // the button off.
            importOffWithoutTarget = !enabled(window, IDOK);
            clickEntry(advanced->Targets(), 0);
        },
        [&](HWND window) {
            importOnWithBoth = enabled(window, IDOK);
            // Target 0 is the first group, 默认分组: it can receive an import but can't be deleted or
            // renamed.
            firstGroupKept = !enabled(window, kAdvancedDeleteGroupId) && !enabled(window, kAdvancedRenameGroupId);
            clickEntry(advanced->Targets(), 1);
        },
        [&](HWND window) {
            otherGroupEditable = enabled(window, kAdvancedDeleteGroupId) && enabled(window, kAdvancedRenameGroupId);
            // Asks for a name through m_askName, which hands over 导入组.
            click(window, kAdvancedNewGroupId);
        },
        [&](HWND window) {
            targetsAfterNew = entries(advanced->Targets());
            // The new group is appended as entry 2, while the choice stays on entry 1; making a
            // group does not select it.
            targetKeptAfterNew = advanced->Target() == 1 &&
                                 advanced->Targets().GetItemControl(1)->GetCheck() == BST_CHECKED;
            // Moves the target to the group just made, which the import, the rename and the
            // deletion below all act on.
            clickEntry(advanced->Targets(), 2);
            (void)window;
        },
        [&](HWND window) {
            // The picture is taken before the import, with lists checked and a target chosen. The
            // bitmap belongs to the caller and is deleted after the comparison.
            HBITMAP bitmap = platform::renderWindow(window, true);
            matched = quorvin_test::matchesGolden(bitmap, "selfstock-advanced");
            ::DeleteObject(bitmap);
            click(window, IDOK);
        },
        [&](HWND window) {
            // The second installation has the single list 我的, so a row count of 1 in the next step
            // shows that the rows were replaced.
            clickEntry(advanced->Sources(), 1);
            (void)window;
        },
        [&](HWND window) {
            checksClearedOnSwitch = advanced->Lists().GetItemCount() == 1 && !advanced->Lists().GetCheck(0);
            importOffAfterSwitch = !enabled(window, IDOK);
            // Checks a list again so that, after the deletion, the missing target is the one
            // reason left for a disabled import.
            advanced->Lists().SetCheck(0, TRUE);
            // The target survived both the import and the switch of installation, so this renames
            // 导入组 to 改名组, the second name in the queue.
            click(window, kAdvancedRenameGroupId);
        },
        [&](HWND window) { click(window, kAdvancedDeleteGroupId); },
        [&](HWND window) {
            importOffAfterDelete = !enabled(window, IDOK);
            deleteOffAfterDelete = !enabled(window, kAdvancedDeleteGroupId);
            // Closes the advanced form alone; the last step then cancels the import dialog
            // underneath.
            click(window, IDCANCEL);
        },
        [&](HWND window) { click(window, IDCANCEL); }, // the import dialog
    });
    // The whole script runs inside this call. The import dialog ends with IDCANCEL although an
    // import was made from the advanced form.
    EXPECT_EQ(importer.DoModal(), IDCANCEL);
    EXPECT_EQ(runsWhileLoading, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sources, (std::vector<std::string>{"通达信(通用)", "同花顺(alice)"}));
    EXPECT_EQ(targets, (std::vector<std::string>{"默认分组", "沪深精选"}));
    EXPECT_TRUE(listsHiddenAtFirst);
    EXPECT_TRUE(importOffAtFirst);
    EXPECT_TRUE(listsShown);
    EXPECT_EQ(rows, (std::vector<std::string>{"自选", "板块A", "板块B"}));
    EXPECT_TRUE(importOffWithoutTarget);
    EXPECT_TRUE(importOnWithBoth);
    EXPECT_TRUE(firstGroupKept);
    EXPECT_TRUE(otherGroupEditable);
    EXPECT_EQ(targetsAfterNew, (std::vector<std::string>{"默认分组", "沪深精选", "导入组"}));
    EXPECT_TRUE(targetKeptAfterNew);
    EXPECT_TRUE(checksClearedOnSwitch);
    EXPECT_TRUE(importOffAfterSwitch);
    EXPECT_TRUE(importOffAfterDelete);
    EXPECT_TRUE(deleteOffAfterDelete);
    // Both checked lists go over in one call, their codes in list order. The rename and the
    // deletion name the group as it was called at that moment.
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"add:导入组", "stocks+:导入组 600036 000002",
                                                     "rename:导入组>改名组", "delete:改名组"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"自选导入:导入完成！", "注意:\"改名组\" 确认要删除?"}));
    // Stops the test on a wrong count. Choosing entries, checking lists and switching the
    // installation add no notice of their own.
    ASSERT_EQ(host->linkages.size(), 4u); // made, imported, renamed, deleted
    for (size_t at = 0; at < host->linkages.size(); ++at) {
        EXPECT_EQ(host->linkages[at].message, 10011);
        EXPECT_EQ(host->param(at, "message_from"), "0");
    }
    // One import of two lists with one code each gives 1, so neither lists nor codes are counted.
    EXPECT_EQ(importer.Imported(), 1);
    EXPECT_TRUE(matched);
}

// Drives the same path with a service that refuses: its text must reach the message box, and
// nothing may count as imported.
TEST_F(AdvancedImportFixture, AFailedImportShowsTheServiceText)
{
    CSelfStockInputDlg importer(ownerWnd());
    importer.m_watchLists = &lists;
    importer.m_find = [](const std::function<void(int, int)>&) {
        CSelfStockInputDlg::Found found;
        found.push_back(installation("通达信", "通用", {{"自选", {{"600000", ""}}}}));
        return found;
    };
    std::vector<std::string> boxes;
    importer.m_box = [&](HWND, const std::string& text, const std::string& caption, UINT type) {
        // The suffix records the information icon, so the expected string fixes the icon along
        // with the text.
        boxes.push_back(caption + ":" + text + ((type & MB_ICONINFORMATION) ? " (i)" : ""));
        return IDOK;
    };
    CAdvancedSelfStockImportDlg* advanced = nullptr;
    importer.m_advanced = [&](CSelfStockInputDlg& from) {
        CAdvancedSelfStockImportDlg dialog(from, ownerWnd());
        advanced = &dialog;
        dialog.DoModal();
    };
    // Set before the dialogs run, so the first attempt to add stocks is already refused.
    lists.refusal = "分组已满";
    owner->play({
        [&](HWND window) {
            waitLoaded(importer);
            click(window, kInputAdvancedId);
        },
        [&](HWND) {
            clickEntry(advanced->Sources(), 0);
            // Entry 1 is 沪深精选, the group named in the expected call.
            clickEntry(advanced->Targets(), 1);
        },
        [&](HWND) { advanced->Lists().SetCheck(0, TRUE); },
        [&](HWND window) { click(window, IDOK); },
        [&](HWND window) { click(window, IDCANCEL); },
        [&](HWND window) { click(window, IDCANCEL); },
    });
    importer.DoModal();
    // The refused call is recorded too: the request did reach the service, and the failure comes
    // from its answer.
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"stocks+:沪深精选 600000"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"错误:分组已满 (i)"}));
    EXPECT_EQ(importer.Imported(), 0);
}

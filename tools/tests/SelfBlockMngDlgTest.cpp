// "自选股管理": the groups and the names of their codes, the two modes, group changes with the
// first group kept, the codes removed being those the rows show, import and export, the
// keyboard wizard's code, and one notice 10011 when the dialog closes after changes.
#include <gtest/gtest.h>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "MemoryWatchLists.h"
#include "OwnerFixture.h"
#include "RecordingKeyboard.h"
#include "Scripted.h"
#include "SecurityTable.h"
#include "SundryObj.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"
#include "watchlist/SelfBlockMngDlg.h"

using namespace tools;
using tools_test::enabled;
using tools_test::press;
using tools_test::rows;
using tools_test::visible;

namespace {

// Passes the same bits as state and mask, so the row gains selection and focus while its other
// state bits stay as they are. The dialog reacts before the call returns: tests read the codes
// list right after choosing a group.
void choose(CListCtrl& list, int row)
{
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Holds everything the dialogs of one test share. A second dialog made in the same test sees the
// groups, boxes and notices left by the first, so tests clear what they want to count afresh.
// GoogleTest builds a new fixture for each test, so nothing passes from one test to another.
struct SelfBlockMngFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<CSelfBlockMngDlg>();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        table.add(0, 0, "600000", "浦发银行");
        table.add(0, 1, "000001", "平安银行");
        table.add(0, 0, "600036", "招商银行");
        // A code is identified by its numbers and digits together. {2, 0, "000001"} in the first
        // group and {0, 1, "000001"} in the second share their digits but are shown as 上证指数 and
        // 平安银行. The third group starts empty, so additions to it are easy to see.
        lists.groups = {{"默认分组", {{0, 0, "600000"}, {2, 0, "000001"}, {2, 1, "399006"}, {0, 1, "000004"}}},
                        {"沪深精选", {{0, 1, "000001"}, {0, 0, "600036"}, {0, 0, "600000"}}},
                        {"科技", {}}};
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the recording host goes before the owner it was created
        // after.
        host.reset();
        OwnerFixture::TearDown();
    }
    // Makes a dialog connected to the fixture's doubles. It receives plain pointers to lists and
    // noKeyboard and a box callback that captures the fixture, so it must not outlive the fixture;
    // the tests keep it in a local variable.
    std::unique_ptr<CSelfBlockMngDlg> dialog(uint16_t mode)
    {
        auto made = std::make_unique<CSelfBlockMngDlg>(mode, ownerWnd());
        made->m_watchLists = &lists;
        made->m_source = table.source();
        made->m_keyboard = &noKeyboard;
        made->m_box = [this](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ":" + text);
            // Answers are used up in the order the boxes appear, and a box beyond the list gets
            // IDOK. With {IDYES, IDNO} the first box gets IDYES, the second IDNO and a third IDOK.
            const int answer = answers.empty() ? IDOK : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
        return made;
    }
    // Counts only messages that match in full: number, post flag and the single parameter. The
    // size test comes before params[0], so a message without parameters is rejected before its
    // first one is read. Each comparison adds 0 or 1 to the count.
    int notices() const
    {
        int count = 0;
        for (const auto& sent : host->linkages)
            count += sent.message == 10011 && sent.post == 1 && sent.params.size() == 1 &&
                     sent.params[0] == std::pair<std::string, std::string>{"message_from", "0"};
        return count;
    }

    tools_test::RecordingKeyboard noKeyboard; // takes nothing
    std::unique_ptr<tools_test::RecordingHost> host;
    tools_test::MemoryWatchLists lists;
    tools_test::SecurityTable table;
    // Entries read "caption:text". One test also logs its name prompts here, which lets a single
    // comparison check the order of prompts and boxes together.
    std::vector<std::string> boxes;
    std::vector<int> answers;
};

} // namespace

TEST_F(SelfBlockMngFixture, ManagementShowsTheGroupsAndTheNamesOfTheirCodes)
{
    auto manager = dialog(kManageMode);
    std::vector<std::string> groups, codes, second;
    std::string status, title, close;
    std::vector<int> images;
    // Each flag starts at the opposite of the value expected later, so a script that never ran
    // would fail the checks instead of passing them.
    bool deleteOnDefault = true, deleteOnSecond = false, matched = false;
    std::vector<bool> shown;
    owner->play({[&](HWND window) {
        groups = rows(manager->Groups());
        codes = rows(manager->Codes());
        // The image index has to be asked for with LVIF_IMAGE, as rows() gives only texts. The
        // first three codes have a name and show image 1; 000004, shown as 已退市, has image 2.
        for (int row = 0; row < manager->Codes().GetItemCount(); ++row) {
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            manager->Codes().GetItem(&item);
            images.push_back(item.iImage);
        }
        status = quorvin_test::itemText(window, kMngStatusId);
        char text[64] = {};
        ::GetWindowText(window, text, sizeof text);
        title = text;
        close = quorvin_test::itemText(window, IDCANCEL);
        // The order of these ids is the order of the expected flags: the seven management controls
        // first, then kMngManageId and IDOK, which this mode hides.
        for (int id : {kMngNewGroupId, kMngDeleteGroupId, kMngAddCodesId, kMngRemoveId, kMngImportId,
                       kMngExportId, kMngHintId, kMngManageId, IDOK})
            shown.push_back(visible(window, id));
        deleteOnDefault = enabled(window, kMngDeleteGroupId);
        HBITMAP bitmap = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(bitmap, "selfblock-manage");
        ::DeleteObject(bitmap);
        // Done after the status, codes and picture were taken, because choosing another group
        // refills the codes list and changes which buttons are enabled.
        choose(manager->Groups(), 1);
        second = rows(manager->Codes());
        deleteOnSecond = enabled(window, kMngDeleteGroupId);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(manager->DoModal(), IDCANCEL);
    EXPECT_TRUE(matched);
    EXPECT_EQ(lists.calls.front(), "sync:"); // the groups are fetched again first
    EXPECT_EQ(groups, (std::vector<std::string>{"默认分组", "沪深精选", "科技"}));
    // The Shanghai index 000001 and the ChiNext index have no record here but their names.
    EXPECT_EQ(codes, (std::vector<std::string>{"浦发银行", "上证指数", "创业板指数", "000004已退市"}));
    EXPECT_EQ(images, (std::vector<int>{1, 1, 1, 2}));
    // The count covers every entry of the group, including the two indexes and the code shown as
    // 已退市.
    EXPECT_EQ(status, "默认分组(代码数4)");
    EXPECT_EQ(title, "自选股管理");
    EXPECT_EQ(close, "退出");
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
    EXPECT_FALSE(deleteOnDefault);
    EXPECT_TRUE(deleteOnSecond);
    EXPECT_EQ(second, (std::vector<std::string>{"平安银行", "招商银行", "浦发银行"}));
    EXPECT_EQ(notices(), 0); // nothing changed
}

TEST_F(SelfBlockMngFixture, AddModeAddsThePendingCodesToTheConfirmedGroup)
{
    common::CodeProperty added;
    added.codeId = {0, 0, "601398"};
    // Runs the same addition with and without the immediate notice. Only the recorded messages and
    // calls are cleared between the passes; the groups themselves carry over into the second.
    for (bool notifyNow : {false, true}) {
        SCOPED_TRACE(notifyNow);
        host->linkages.clear();
        lists.calls.clear();
        auto adder = dialog(kAddMode);
        adder->m_pending = {added};
        adder->m_notifyNow = notifyNow;
        std::vector<bool> shown;
        std::string title, close;
        // Starts true because only the first pass compares a picture; the second has nothing to
        // compare and must not fail for it.
        bool matched = true;
        owner->play({[&](HWND window) {
            for (int id : {kMngNewGroupId, kMngDeleteGroupId, kMngAddCodesId, kMngRemoveId, kMngImportId,
                           kMngExportId, kMngManageId, IDOK})
                shown.push_back(visible(window, id));
            char text[64] = {};
            ::GetWindowText(window, text, sizeof text);
            title = text;
            close = quorvin_test::itemText(window, IDCANCEL);
            if (!notifyNow) {
                HBITMAP bitmap = platform::renderWindow(window, true);
                matched = quorvin_test::matchesGolden(bitmap, "selfblock-add");
                ::DeleteObject(bitmap);
            }
            // The target is whatever group is selected when OK is pressed. Row 2 is 科技, which is
            // the group named in the recorded call.
            choose(adder->Groups(), 2);
            press(window, IDOK);
        }});
        EXPECT_EQ(adder->DoModal(), IDOK);
        EXPECT_TRUE(matched);
        EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false, false, true, true}));
        EXPECT_EQ(title, "添加自选股");
        EXPECT_EQ(close, "取消");
        EXPECT_EQ(lists.calls.back(), "stocks+:科技 601398");
        // The addition gives one notice by itself, and m_notifyNow gives one more: 1 in the first
        // pass, 2 in the second.
        EXPECT_EQ(notices(), notifyNow ? 2 : 1);
    }

    // Nothing pending: "确定" adds nothing and sends nothing; the service answers 1.
    host->linkages.clear();
    lists.calls.clear();
    CSundryObj::Environment environment;
    // Plays the part of the program's own slot: it copies the codes behind the pointers into the
    // dialog, turns the int flag into a bool and maps IDOK to 1. The pointers are dereferenced
    // unchecked, so a caller must pass no null among them.
    environment.addToGroup = [&](const std::vector<common::CodeProperty*>& codes, int notifyNow, int) {
        auto empty = dialog(kAddMode);
        for (auto* code : codes)
            empty->m_pending.push_back(*code);
        empty->m_notifyNow = notifyNow != 0;
        owner->play({[&](HWND window) { press(window, IDOK); }});
        return empty->DoModal() == IDOK ? 1 : 0;
    };
    CSundryObj service(environment);
    // The notice flag is 1 here, yet no notice follows, since there was no code to add. The only
    // list call is the fetch at opening, and the answer is still 1 because it reports the button
    // and not the number of codes added.
    EXPECT_EQ(service.AddToSelfBlock({}, 1, 1), 1);
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"sync:"}));
    EXPECT_EQ(notices(), 0);
}

TEST_F(SelfBlockMngFixture, GroupsAreMadeRenamedAndDeletedButNeverTheFirst)
{
    auto manager = dialog(kManageMode);
    // Handed out one per prompt: the first names the new group, the second is the new name for 科技.
    std::vector<std::string> names = {"新组", "改名"};
    // The initial text is what the prompt would open with. The expected log shows it empty for a
    // new group and 科技 for the rename.
    manager->m_askName = [&](CWnd*, const std::string& initial, std::string& name) {
        boxes.push_back("ask:" + initial);
        name = names.front();
        names.erase(names.begin());
        return true;
    };
    std::vector<UINT> menuCommands;
    int menus = 0;
    // The tracker stands in for the user at a popup menu: it notes the commands on offer and
    // returns the rename as the choice. The earlier tracker is kept and put back after DoModal,
    // because this one refers to locals of the test and must not be called once they are gone.
    auto previous = platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) -> UINT {
        ++menus;
        for (int at = 0; at < ::GetMenuItemCount(request.menu); ++at)
            menuCommands.push_back(::GetMenuItemID(request.menu, at));
        return kMngRenameCommand;
    });
    // Works out the middle of the row's label in client coordinates and converts it to screen
    // coordinates, which the injected clicks take. The left click comes first so that the row is
    // the current one when the right click asks for the menu.
    auto rightClick = [&](int row) {
        RECT rect{};
        manager->Groups().GetItemRect(row, &rect, LVIR_LABEL);
        POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(manager->Groups().m_hWnd, &at);
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
        platform::injectMouseClick(platform::MouseButton::Right, at.x, at.y);
    };
    std::vector<std::string> afterNew, afterRename, afterDelete, afterLast;
    owner->play({[&](HWND window) {
                     press(window, kMngNewGroupId);
                     afterNew = rows(manager->Groups());
                     rightClick(0); // the first group offers no menu
                 },
                 [&](HWND) { rightClick(2); },
                 [&](HWND window) {
                     // The rename is read in a step of its own, after the one that injected the
                     // clicks, whereas the effect of press() is read on the very next line.
                     afterRename = rows(manager->Groups());
                     choose(manager->Groups(), 1);
                     // Confirms the deletion question for row 1, 沪深精选. The log below holds that
                     // name, so it also shows which group the question was about.
                     answers = {IDOK};
                     press(window, kMngDeleteGroupId);
                     afterDelete = rows(manager->Groups());
                     press(window, IDCANCEL);
                 }});
    EXPECT_EQ(manager->DoModal(), IDCANCEL);
    platform::setPopupMenuTracker(previous);
    EXPECT_EQ(notices(), 1); // one notice for all the changes, at the close

    // With one group left, deleting is refused and the group stays.
    lists.groups.resize(1);
    // A second dialog over the same lists, now cut down to 默认分组. The refused deletion changes
    // nothing, so the total of notices, which was not cleared, is still 1 at the end.
    auto last = dialog(kManageMode);
    owner->play({[&](HWND window) {
        afterLast = rows(last->Groups());
        press(window, kMngDeleteGroupId);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(last->DoModal(), IDCANCEL);
    EXPECT_EQ(afterNew, (std::vector<std::string>{"默认分组", "沪深精选", "科技", "新组"}));
    // Two rows were right-clicked but the tracker ran once: row 0 brought up no menu, and row 2
    // gave the one with both commands.
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(menuCommands, (std::vector<UINT>{kMngRenameCommand, kMngDeleteCommand}));
    EXPECT_EQ(afterRename, (std::vector<std::string>{"默认分组", "沪深精选", "改名", "新组"}));
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"默认分组", "改名", "新组"}));
    EXPECT_EQ(afterLast, (std::vector<std::string>{"默认分组"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"ask:", "ask:科技", "注意:\"沪深精选\" 确认要删除?",
                                               "提示:当前自选股只剩最后一个，无法再删除！"}));
    EXPECT_EQ(lists.groups.size(), 1u);
    EXPECT_EQ(notices(), 1);
}

TEST_F(SelfBlockMngFixture, FailuresShowTheServicesText)
{
    auto manager = dialog(kManageMode);
    manager->m_askName = [](CWnd*, const std::string&, std::string& name) {
        name = "新组";
        return true;
    };
    manager->m_openFile = [](CWnd*, std::string& path) {
        path = "/tmp/x.BLK";
        return true;
    };
    owner->play({[&](HWND window) {
        // Set from within the script, so the fetch at opening still succeeds and the dialog shows
        // its groups; the new group and the import after it are then refused.
        lists.refusal = "服务器返回失败，错误代码[5]，错误信息[拒绝]。";
        press(window, kMngNewGroupId);
        // Meant for the question whether to overwrite. The error box after it finds the list empty
        // and gets IDOK, as did the box for the refused group before it.
        answers = {IDYES};
        press(window, kMngImportId);
        press(window, kMngRemoveId); // nothing selected
        press(window, kMngRemoveId);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(manager->DoModal(), IDCANCEL);
    const std::string refusal = "服务器返回失败，错误代码[5]，错误信息[拒绝]。";
    EXPECT_EQ(boxes, (std::vector<std::string>{"创建分组失败:" + refusal, "提示:是否覆盖板块？", "错误:" + refusal,
                                               "错误:当前没有选中！", "错误:当前没有选中！"}));
    // Neither the refused requests nor the removals without a selection count as changes, so
    // closing sends nothing.
    EXPECT_EQ(notices(), 0);
}

TEST_F(SelfBlockMngFixture, RemovalTakesTheCodesTheRowsShow)
{
    auto manager = dialog(kManageMode);
    std::vector<std::string> after;
    owner->play({[&](HWND window) {
        choose(manager->Groups(), 1); // 平安银行, 招商银行, 浦发银行
        manager->Codes().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        manager->Codes().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        // A sync brings a code in at the front after the rows were shown.
        lists.groups[1].second.insert(lists.groups[1].second.begin(), common::CodeID(0, 0, "601398"));
        // The stored order is now 601398, 000001, 600036, 600000, while the rows still show the
        // old one. Removing by position would take 601398 and 600036; the selected rows 0 and 2
        // show 000001 and 600000, and those must go.
        press(window, kMngRemoveId);
        after = rows(manager->Codes());
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(manager->DoModal(), IDCANCEL);
    EXPECT_EQ(lists.calls.back(), "stocks-:沪深精选 000001 600000");
    // The refreshed list now includes the code the sync brought in. It has no record in the table,
    // so it is shown by its digits with 已退市.
    EXPECT_EQ(after, (std::vector<std::string>{"601398已退市", "招商银行"}));
    EXPECT_EQ(notices(), 1);
}

TEST_F(SelfBlockMngFixture, ImportAsksWhetherToReplaceAndExportAddsTheExtensionOnce)
{
    // Filter 1 stands for .BLK and filter 2 for .txt. An extension already present counts in
    // either case and is kept as typed, but only if it belongs to the chosen filter: a.txt under
    // filter 1 becomes a.txt.BLK.
    const struct {
        std::string chosen;
        int filter;
        std::string written;
    } exports[] = {
        {"/tmp/a", 1, "/tmp/a.BLK"}, {"/tmp/a.BLK", 1, "/tmp/a.BLK"}, {"/tmp/a.blk", 1, "/tmp/a.blk"},
        {"/tmp/a", 2, "/tmp/a.txt"}, {"/tmp/a.TXT", 2, "/tmp/a.TXT"}, {"/tmp/a.txt", 1, "/tmp/a.txt.BLK"},
    };
    for (const auto& e : exports)
        EXPECT_EQ(exportPath(e.chosen, e.filter), e.written) << e.chosen << " " << e.filter;

    auto manager = dialog(kManageMode);
    manager->m_openFile = [](CWnd*, std::string& path) {
        path = "/tmp/list.txt";
        return true;
    };
    std::string defaultName;
    manager->m_saveFile = [&](CWnd*, const std::string& name, std::string& path, int& filter) {
        defaultName = name;
        path = "/tmp/a.BLK";
        filter = 1;
        return true;
    };
    owner->play({[&](HWND window) {
        // One answer for each import. The recorded calls end in 0 after yes and in 1 after no, so
        // the two answers must reach the lists as different modes.
        answers = {IDYES, IDNO};
        press(window, kMngImportId);
        press(window, kMngImportId);
        answers.clear();
        press(window, kMngExportId);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(manager->DoModal(), IDCANCEL);
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"sync:", "import:/tmp/list.txt>默认分组:0",
                                                     "import:/tmp/list.txt>默认分组:1", "export:默认分组>/tmp/a.BLK"}));
    EXPECT_EQ(defaultName, "默认分组");
    EXPECT_EQ(boxes.back(), "提示:导出板块文件成功。");
    // Both imports changed the group, yet a single notice covers them, sent at the close.
    EXPECT_EQ(notices(), 1);
}

TEST_F(SelfBlockMngFixture, PickedAndTypedCodesGoToTheCurrentGroup)
{
    auto manager = dialog(kManageMode);
    common::CodeProperty picked, typed;
    picked.codeId = {0, 0, "600036"};
    typed.codeId = {0, 1, "000001"};
    manager->m_pickStocks = [&](CWnd*) { return std::vector<common::CodeProperty>{picked}; };
    std::vector<std::string> afterPick, afterTyped;
    int selectedAfterCtrlA = 0;
    // The value -1 is neither of the expected answers, 0 and 1, so a message that was never sent
    // cannot pass.
    LRESULT ctrlAnswer = -1, typedAnswer = -1;
    owner->play({[&](HWND window) {
                     choose(manager->Groups(), 2);
                     press(window, kMngAddCodesId);
                     afterPick = rows(manager->Codes());
                     // The message carries only the address of a local record. That works because
                     // SendMessage does not return before the dialog has finished with it.
                     ctrlAnswer = ::SendMessage(window, 2026, 4115, LPARAM(&typed)); // with Ctrl: ignored
                     // Taken here: the answer tells the wizard to send it nowhere else.
                     typedAnswer = ::SendMessage(window, 2026, 4096, LPARAM(&typed));
                     // The typed code appears above the one picked earlier, so the order here is
                     // the newest first. The ignored message left no row behind.
                     afterTyped = rows(manager->Codes());
                     // Injected keys go to the focused window, so the codes list needs the focus
                     // first. Ctrl stays down around the A and is released afterwards, or it would
                     // still count as held for later input.
                     manager->Codes().SetFocus();
                     platform::injectKey(VK_CONTROL, true);
                     platform::injectKeyPress('A');
                     platform::injectKey(VK_CONTROL, false);
                 },
                 [&](HWND window) {
                     // Both rows are selected, the picked and the typed one. The count is taken in
                     // a separate step, after the one that injected the keys.
                     selectedAfterCtrlA = int(manager->Codes().GetSelectedCount());
                     press(window, IDCANCEL);
                 }});
    EXPECT_EQ(manager->DoModal(), IDCANCEL);
    EXPECT_EQ(afterPick, (std::vector<std::string>{"招商银行"}));
    EXPECT_EQ(afterTyped, (std::vector<std::string>{"平安银行", "招商银行"}));
    EXPECT_EQ(ctrlAnswer, 0);
    EXPECT_EQ(typedAnswer, 1);
    EXPECT_EQ(selectedAfterCtrlA, 2);
    EXPECT_EQ(notices(), 1);
}

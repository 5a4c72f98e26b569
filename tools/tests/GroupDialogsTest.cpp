// The group name dialog (typed names against the length rule, refusals of an empty name and of
// each forbidden character) and "加入到自选板块" (its groups, new, delete and rename past the
// first group, "确定" adding the securities), each change announced once with 10011.
#include <gtest/gtest.h>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "MemoryWatchLists.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "SundryObj.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"
#include "watchlist/BatchAddSelfBlockDlg.h"
#include "watchlist/InputSelfBlockDlg.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace groupdialogstest {

using namespace tools;
using tools_test::press;
using tools_test::rows;
using quorvin_test::utf8;

namespace {

// Plays scripted steps against two modal dialogs. owner->play hands over the steps, DoModal then
// runs them, and one of them has to close the dialog or DoModal would not return. Findings go
// mostly into locals that are compared after DoModal. The fixture's MemoryWatchLists logs the
// changes asked of the groups and its RecordingHost logs boxes and linkages, so both can be
// compared as plain lists.
std::string editText(HWND dialog)
{
    return quorvin_test::itemText(dialog, kInputSelfBlockEditId);
}

struct GroupDialogsFixture : tools_test::OwnerFixture {
    // The warm-up runs before the recording host exists, so nothing it causes can turn up in
    // host->boxes or host->linkages. The three groups are set here in row order: a row index in
    // the batch dialog is an index into this list until a step changes it.
    void SetUp() override
    {
        warmUpOnce<CInputSelfBlockDlg>();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        lists.groups = {{"默认分组", {}}, {"沪深精选", {}}, {"科技", {}}};
    }
    // Undoes SetUp in reverse: the recording host goes before the owner window.
    void TearDown() override
    {
        host.reset();
        OwnerFixture::TearDown();
    }
    // Counts the 10011 linkages since SetUp and checks the form of each one on the way. A wrongly
    // formed notice fails the test but is still counted. The list is not cleared between calls, so
    // a second call gives the running total.
    int notices() const
    {
        int count = 0;
        for (const auto& sent : host->linkages)
            if (sent.message == 10011) {
                EXPECT_EQ(sent.post, 1);
                EXPECT_EQ(sent.params, (std::vector<std::pair<std::string, std::string>>{{"message_from", "0"}}));
                ++count;
            }
        return count;
    }

    std::unique_ptr<tools_test::RecordingHost> host;
    tools_test::MemoryWatchLists lists;
};

} // namespace

TEST_F(GroupDialogsFixture, NameDialogTakesEightCharactersAndRefusesBadNames)
{
    // The limit counts characters: nine Chinese characters come back as the first eight, while the
    // six of "Ab自选12" pass untouched. The typed and shown columns differ in encoding, so they
    // cannot share one literal.
    const struct {
        const char* name;
        std::string typed; // UTF-8, through the input method
        std::string shown; // GBK, what the edit holds afterwards
        bool accepted;
        std::string box;
    } cases[] = {
        {"eight Chinese", utf8(u8"自选股分组一二三"), "自选股分组一二三", true, ""},
        {"a ninth is undone", utf8(u8"自选股分组一二三四"), "自选股分组一二三", true, ""},
        {"mixed letters", utf8(u8"Ab自选12"), "Ab自选12", true, ""},
        {"empty", "", "", false, "错误:自选板块名称不能为空，请输入。"},
        {"slash", "a/b", "a/b", false, "错误:自选股分组名称中不能包含以下非法字符：<>/|\\:\"*?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->boxes.clear();
        CInputSelfBlockDlg dialog(ownerWnd());
        std::string shown;
        owner->play({[&](HWND) { platform::injectText(c.typed); },
                     [&](HWND window) {
                         shown = editText(window);
                         // On an accepted name this press ends the dialog. On a refused one the
                         // dialog stays, and only the following step, pressing IDCANCEL, closes
                         // it.
                         press(window, IDOK);
                     },
                     [&](HWND window) { press(window, IDCANCEL); }});
        // The result tells the two endings apart: IDOK can only come from the second step,
        // IDCANCEL from the third.
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(shown, c.shown);
        if (c.accepted) {
            EXPECT_EQ(dialog.m_name, c.shown);
        }
        EXPECT_EQ(host->boxes, c.box.empty() ? std::vector<std::string>() : std::vector<std::string>{c.box});
        // An accepted name leaves the IDCANCEL step unplayed. Dropping it here keeps it from
        // running in the dialog of the next case.
        owner->steps.clear();
    }

    // Each forbidden character is refused, the dialog stays open; an empty name every time.
    for (char forbidden : std::string("<>/|\\:\"*?")) {
        SCOPED_TRACE(std::string(1, forbidden));
        host->boxes.clear();
        CInputSelfBlockDlg dialog(ownerWnd());
        // The forbidden character comes in as initial text, not by typing, so this loop tests the
        // check made on OK.
        dialog.m_initialText = std::string("组") + forbidden;
        bool open = false;
        owner->play({[&](HWND window) {
            press(window, IDOK);
            // Visibility has to be read between the two presses: after the refusal of OK and
            // before IDCANCEL closes the dialog for good.
            open = ::IsWindowVisible(window) != FALSE;
            press(window, IDCANCEL);
        }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(open);
        EXPECT_EQ(host->boxes.size(), 1u);
    }
    host->boxes.clear();
    CInputSelfBlockDlg empty(ownerWnd());
    owner->play({[&](HWND window) {
        press(window, IDOK);
        press(window, IDOK);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    // Two presses of OK on the empty edit give two boxes, so the refusal is not a one-time
    // warning.
    EXPECT_EQ(host->boxes.size(), 2u);
}

TEST_F(GroupDialogsFixture, NameDialogUndoesAPasteThatIsTooLong)
{
    CInputSelfBlockDlg dialog(ownerWnd());
    dialog.m_initialText = "自选";
    std::string shown, picture;
    bool matched = false;
    owner->play({[&](HWND window) {
                     // The initial text is selected: the paste of ten letters (within the 16 bytes of the
                     // edit) replaces it and is taken back whole.
                     HWND edit = ::GetDlgItem(window, kInputSelfBlockEditId);
                     ::SendMessage(edit, EM_REPLACESEL, TRUE, LPARAM("abcdefghij"));
                 },
                 [&](HWND window) {
                     // Cutting the paste to eight letters would leave "abcdefgh" here; undoing it
                     // as a whole brings back "自选".
                     shown = editText(window);
                     HBITMAP bitmap = platform::renderWindow(window, true);
                     // The picture needs the open dialog, so it is compared inside the step and
                     // only the outcome is kept for after DoModal.
                     matched = quorvin_test::matchesGolden(bitmap, "group-name");
                     ::DeleteObject(bitmap);
                     press(window, IDOK);
                 }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "自选");
    EXPECT_EQ(dialog.m_name, "自选");
    EXPECT_TRUE(matched);
}

TEST_F(GroupDialogsFixture, BatchDialogManagesGroupsPastTheFirstAndAddsOnOk)
{
    common::CodeProperty a, b;
    a.codeId = {0, 0, "600000"};
    b.codeId = {0, 1, "000001"};
    CBatchAddSelfBlockDlg dialog({a, b}, ownerWnd());
    // The dialog gets its groups from this pointer, so it is set before DoModal. The fixture owns
    // the lists.
    dialog.m_watchLists = &lists;
    // One answer for each time a name is asked: "新组" for the new group, then "改名" for the rename.
    // front() needs an answer left, so a step that asks a third time needs a third entry.
    std::vector<std::string> answers = {"新组", "改名"};
    dialog.m_askName = [&](CWnd*, const std::string& initial, std::string& name) {
        // Logs the name offered as initial text: empty for a new group, the present name for a
        // rename.
        host->boxes.push_back("ask:" + initial);
        name = answers.front();
        answers.erase(answers.begin());
        return true;
    };
    quorvin_test::BoxResponder boxes({IDOK});
    std::vector<std::string> before, after;
    // Each flag starts at the opposite of what is expected, so a step that never ran fails the
    // test.
    bool deleteOnFirst = true, renameOnFirst = true, deleteOnSecond = false;
    bool matched = false;
    owner->play({[&](HWND window) {
                     before = rows(dialog.Groups());
                     deleteOnFirst = ::IsWindowEnabled(::GetDlgItem(window, kBatchAddDeleteId));
                     renameOnFirst = ::IsWindowEnabled(::GetDlgItem(window, kBatchAddRenameId));
                     HBITMAP bitmap = platform::renderWindow(window, true);
                     matched = quorvin_test::matchesGolden(bitmap, "batch-add");
                     ::DeleteObject(bitmap);
                     press(window, kBatchAddNewId); // "新组" appended
                     // The rows are now 默认分组, 沪深精选, 科技, 新组, so row 1 is 沪深精选, the first one that
                     // may be deleted.
                     dialog.Groups().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                     deleteOnSecond = ::IsWindowEnabled(::GetDlgItem(window, kBatchAddDeleteId));
                     press(window, kBatchAddDeleteId); // "沪深精选" asked and deleted
                     // The deletion moved 科技 up from row 2 to row 1. The same index is selected
                     // again and now names another group.
                     dialog.Groups().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                     press(window, kBatchAddRenameId); // "科技" becomes "改名"
                     after = rows(dialog.Groups());
                     // Row 1, by now "改名", is still selected, so both securities go into that
                     // group.
                     press(window, IDOK);
                 }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(matched);
    EXPECT_EQ(before, (std::vector<std::string>{"默认分组", "沪深精选", "科技"}));
    EXPECT_FALSE(deleteOnFirst);
    EXPECT_FALSE(renameOnFirst);
    EXPECT_TRUE(deleteOnSecond);
    EXPECT_EQ(after, (std::vector<std::string>{"默认分组", "改名", "新组"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "\"沪深精选\" 确认要删除?");
    EXPECT_EQ(boxes.boxes[0].caption, "注意");
    EXPECT_EQ(host->boxes, (std::vector<std::string>{"ask:", "ask:科技"}));
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"add:新组", "delete:沪深精选", "rename:科技>改名",
                                                     "stocks+:改名 600000 000001"}));
    // One notice each for the add, the delete, the rename and the adding of securities.
    EXPECT_EQ(notices(), 4);
}

TEST_F(GroupDialogsFixture, BatchDialogFailuresChangeNoRowAndSendNothing)
{
    // With a refusal set, the watch lists turn down the changes the dialog asks for.
    lists.refusal = "服务器返回失败";
    common::CodeProperty a;
    a.codeId = {0, 0, "600000"};
    CBatchAddSelfBlockDlg dialog({a}, ownerWnd());
    dialog.m_watchLists = &lists;
    // The name is always given, so an unchanged list comes from the refusal and not from a
    // cancelled question.
    dialog.m_askName = [](CWnd*, const std::string&, std::string& name) {
        name = "新组";
        return true;
    };
    quorvin_test::BoxResponder boxes({IDOK, IDOK});
    std::vector<std::string> after;
    owner->play({[&](HWND window) {
        press(window, kBatchAddNewId);
        // Row 2 lies past the first group, so delete and rename are enabled and do reach the watch
        // lists.
        dialog.Groups().SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        press(window, kBatchAddDeleteId);
        press(window, kBatchAddRenameId);
        after = rows(dialog.Groups());
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A row may change only after the watch lists have agreed; a dialog that edited its rows first
    // would show "新组" here.
    EXPECT_EQ(after, (std::vector<std::string>{"默认分组", "沪深精选", "科技"}));
    EXPECT_EQ(notices(), 0);

    // "确定" without a selected row closes without adding; the service answers 1.
    lists.refusal.clear();
    // Clears what the refused attempts may have logged, so the list checked at the end holds only
    // calls from the second dialog.
    lists.calls.clear();
    CSundryObj::Environment environment;
    environment.batchAdd = [&](const std::vector<common::CodeProperty*>& codes, CWnd* parent) {
        // The service hands over pointers while the dialog takes values, so the securities are
        // copied before it is built.
        std::vector<common::CodeProperty> copies;
        for (auto* code : codes)
            copies.push_back(*code);
        CBatchAddSelfBlockDlg real(copies, parent);
        real.m_watchLists = &lists;
        owner->play({[&](HWND window) {
            // Clears the selection on each row, because the dialog may open with one selected and
            // OK would then add to it.
            for (int row = 0; row < real.Groups().GetItemCount(); ++row)
                real.Groups().SetItemState(row, 0, LVIS_SELECTED);
            press(window, IDOK);
        }});
        return real.DoModal() == IDOK;
    };
    CSundryObj service(environment);
    // True means the dialog was closed with OK, not that anything was added.
    EXPECT_TRUE(service.BatchAddSelfBlock({&a}, ownerWnd()));
    EXPECT_TRUE(lists.calls.empty());
    // Covers both halves of the test, as the linkages were not cleared in between.
    EXPECT_EQ(notices(), 0);
}

} // namespace groupdialogstest

// The warning windows headless: the condition dialogs' checks and rows, the warning window's
// rows, start and stop, split warnings, alerts (row, pop-up lines, sound), the chart linkage,
// and the storage after each change.
#include <gtest/gtest.h>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "WarningFixture.h"
#include "datacenter/MessageRecords.h"
#include "WindowHostRecorder.h"
#include "util/AppFolder.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winmonitor.h"
#include "warning/WarningConditionDlgs.h"
#include "warning/WarningDlg.h"

using namespace tools;
using tools_test::conditionOf;
using tools_test::press;
using tools_test::quoteOf;
using tools_test::rows;

namespace {

std::string cell(CListCtrl& list, int row, int column) { return list.GetItemText(row, column); }

// Makes the selection exactly the given rows. Earlier selections are cleared first because setting
// a state on one row of a multiple-selection list leaves the others selected. With several rows,
// the last one named ends up with the focus.
void select(CListCtrl& list, std::initializer_list<int> chosen)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, 0, LVIS_SELECTED);
    for (int row : chosen)
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The picker with the set's kinds, as the warm-up of the fixture makes it.
struct PickerOverOwner : CWarnConditionSelDlg {
    explicit PickerOverOwner(CWnd* owner) : CWarnConditionSelDlg(table().Kinds(), owner) {}
    // A static function, because the base class is constructed before any member of this struct
    // would exist. The table is built on first use and lives until the program ends, so a dialog
    // may keep referring to it.
    static const CWarnConditionMng& table()
    {
        static const CWarnConditionMng kinds(nullptr, nullptr);
        return kinds;
    }
};

struct SetOverOwner : CWarningConditionSetDlg {
    explicit SetOverOwner(CWnd* owner) : CWarningConditionSetDlg(set(), owner) {}
    // Unlike the picker's table this one is not const, since the set dialog takes a
    // CWarnConditionMng it can change.
    static CWarnConditionMng& set()
    {
        static CWarnConditionMng kinds(nullptr, nullptr);
        return kinds;
    }
};

// The rendered bitmap belongs to the caller, so the result is kept in a variable and the bitmap
// deleted before returning.
bool matchesWindow(HWND window, const char* golden)
{
    HBITMAP bitmap = platform::renderWindow(window, true);
    const bool same = quorvin_test::matchesGolden(bitmap, golden);
    ::DeleteObject(bitmap);
    return same;
}

} // namespace

struct WarningDialogsFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<PickerOverOwner>();
        warmUpOnce<SetOverOwner>();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        bank = table.add(0, 1, "000001", "平安银行");
        pufa = table.add(0, 0, "600000", "浦发银行");
        // The index has the same code text as the bank, "000001", and differs in the other values.
        // A lookup or duplicate check by text alone would mix the two.
        index = table.add(2, 0, "000001", "上证指数");
    }
    void TearDown() override
    {
        window.reset();
        popupStandIn.reset();
        host.reset();
        OwnerFixture::TearDown();
    }
    // The set dialog with the pickers of the test: securities from picks, conditions from
    // conditions (a kind id, operator, threshold each).
    void prepare(CWarningConditionSetDlg& dialog)
    {
        // Returns whatever picks holds at the time of the press, so a test can change it between
        // two dialogs.
        dialog.m_pickSecurities = [this](CWnd*) { return picks; };
        dialog.m_box = [this](HWND, const std::string& text, const std::string& caption) {
            // Joined as caption, colon, text, for example "提示:请输入预警名称！"; the tests compare these
            // strings.
            boxes.push_back(caption + ":" + text);
        };
        dialog.m_pickCondition = [this](CWnd*, const std::vector<CWarnConditionItem>&, CWarnConditionItem* edited,
                                        std::unique_ptr<CWarnConditionItem>& added) {
            // A condition passed in means editing: it is changed in place and added stays empty.
            // Otherwise the next prepared condition is handed over.
            if (edited) {
                edited->threshold = 99;
                return true;
            }
            // An empty queue acts like a cancelled picker, so a press without a prepared condition
            // adds nothing.
            if (nextConditions.empty())
                return false;
            added = std::move(nextConditions.front());
            // The move leaves a null pointer at the front; erasing it makes the following press
            // take the next condition.
            nextConditions.erase(nextConditions.begin());
            return true;
        };
    }
    // The warning window over the owner, its condition dialog run over the owner by script.
    CWarningDlg& open()
    {
        // Calling open() again builds a new window on the same system, which is how a test
        // imitates a restart. References to the earlier window are invalid from then on.
        window = std::make_unique<CWarningDlg>();
        window->m_useServices = false;
        window->m_system = &system;
        window->m_quotes = &router;
        window->m_lookup = table.lookup();
        // A fixed time keeps the result rows and the golden image of the window the same in each
        // run.
        window->m_now = [] { return std::string("2026-12-18 10:30:05"); };
        window->m_showPopup = [this](CWnd*, const std::vector<std::string>& lines) {
            popups.push_back(lines);
            popupStandIn = std::make_unique<quorvin_test::ScriptOwner>(); // an open pop-up
            return popupStandIn->handle;
        };
        window->m_editConditions = [this](CWarnConditionMng& set, CWnd*, CWarnConditionData* edited,
                                          std::vector<std::unique_ptr<CWarnConditionData>>& output) {
            // Runs the real set dialog, but over the fixture's owner, whose script can then
            // operate it. Anything other than OK returns false and leaves output untouched.
            CWarningConditionSetDlg dialog(set, ownerWnd(), edited);
            prepare(dialog);
            if (dialog.DoModal() != IDOK)
                return false;
            output = dialog.TakeOutput();
            return true;
        };
        // A non-fatal check, because gtest's ASSERT macros need a function returning void and this
        // one returns the window.
        EXPECT_TRUE(window->CreateOver(ownerWnd()));
        window->ShowWindow(SW_SHOWNA);
        return *window;
    }
    // Fills and confirms the set dialog: name, securities, conditions.
    std::function<void(HWND)> confirm(const std::string& name)
    {
        // Copies the name, since the step runs later, inside the dialog's modal loop, when the
        // argument may be gone.
        return [name](HWND dialog) {
            ::SetDlgItemText(dialog, kWarnSetNameId, name.c_str());
            press(dialog, kWarnSetAddSecurityId);
            // Takes one condition from nextConditions, whereas the press before it adds the
            // securities in picks. Both must be filled before the dialog is opened.
            press(dialog, kWarnSetAddConditionId);
            press(dialog, IDOK);
        };
    }

    tools_test::CodeTable table;
    common::CodeProperty bank, pufa, index;
    tools_test::StoredSystem system;
    tools_test::KeptRouter router;
    std::unique_ptr<tools_test::RecordingHost> host;
    std::unique_ptr<CWarningDlg> window;
    std::unique_ptr<quorvin_test::ScriptOwner> popupStandIn;
    std::vector<common::CodeProperty> picks;
    std::vector<std::unique_ptr<CWarnConditionItem>> nextConditions;
    std::vector<std::string> boxes;
    std::vector<std::vector<std::string>> popups;
    CWarnConditionMng kinds{nullptr, nullptr}; // the kinds table for conditions made by the test
};

TEST_F(WarningDialogsFixture, ConditionPickerTakesTheChosenKindOperatorAndThreshold)
{
    std::unique_ptr<CWarnConditionItem> untouched, change;
    std::string unitLabel;
    bool matched = false;
    {
        // The dialog lives only in this block; TakeCondition hands the finished condition to the
        // test before the dialog is destroyed.
        CWarnConditionSelDlg dialog(kinds.Kinds(), ownerWnd());
        owner->play({[&](HWND window) {
            // The picture is taken before any field is changed, so the golden image shows the
            // picker as it opens.
            matched = matchesWindow(window, "warning-condition-pick");
            ::SetDlgItemText(window, kWarnSelThresholdId, "10.5");
            ::SendDlgItemMessage(window, kWarnSelOperatorId, CB_SETCURSEL, 1, 0);
            press(window, IDOK);
        }});
        ASSERT_EQ(dialog.DoModal(), IDOK);
        untouched = dialog.TakeCondition();
    }
    {
        CWarnConditionSelDlg dialog(kinds.Kinds(), ownerWnd());
        owner->play({[&](HWND window) {
            CTreeCtrl& tree = dialog.Tree();
            HTREEITEM item = tree.GetChildItem(tree.GetRootItem());
            item = tree.GetNextSiblingItem(item); // 涨跌幅
            // Selecting the item makes the dialog refresh its unit label, which the next line
            // reads as "%".
            tree.SelectItem(item);
            unitLabel = quorvin_test::itemText(window, kWarnSelUnitLabelId);
            ::SetDlgItemText(window, kWarnSelThresholdId, "-2");
            press(window, IDOK);
        }});
        ASSERT_EQ(dialog.DoModal(), IDOK);
        change = dialog.TakeCondition();
    }
    EXPECT_TRUE(matched);
    EXPECT_EQ(untouched->name, "最新价"); // the first kind without touching the tree
    EXPECT_EQ(untouched->kind, 9);
    EXPECT_EQ(untouched->op, kOperatorAtMost);
    EXPECT_DOUBLE_EQ(untouched->threshold, 10.5);
    EXPECT_EQ(untouched->unit, "元");
    EXPECT_EQ(unitLabel, "%");
    EXPECT_EQ(change->kind, 25);
    EXPECT_EQ(change->factor, 100);
    // The factor of 100 is stored beside the threshold and not multiplied into it: the typed "-2"
    // stays -2.0.
    EXPECT_DOUBLE_EQ(change->threshold, -2.0);

    // Editing changes the condition in place and starts on its kind.
    CWarnConditionItem edited = *kinds.KindTemplate(10033);
    // edited is a copy of the template, so neither this value nor the edit below reaches the kinds
    // table.
    edited.threshold = 3;
    std::string label, threshold;
    // Given a condition, the picker writes its result into that object, so TakeCondition is not
    // needed. The 3 is shown as "3.000", and after OK edited holds 4.0 with its kind unchanged.
    CWarnConditionSelDlg dialog(kinds.Kinds(), ownerWnd(), &edited);
    owner->play({[&](HWND window) {
        label = quorvin_test::itemText(window, kWarnSelKindLabelId);
        threshold = quorvin_test::itemText(window, kWarnSelThresholdId);
        ::SetDlgItemText(window, kWarnSelThresholdId, "4");
        press(window, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(label, "换手率");
    EXPECT_EQ(threshold, "3.000");
    EXPECT_DOUBLE_EQ(edited.threshold, 4.0);
    EXPECT_EQ(edited.kind, 10033);
}

TEST_F(WarningDialogsFixture, SetDialogChecksInOrderAndDeletesExactlyTheChosenSecurities)
{
    CWarnConditionMng set(nullptr, nullptr);
    auto taken = std::make_unique<CWarnConditionData>();
    taken->name = "已有";
    taken->AddSecurity(pufa);
    // Has to come before AddWarning, because the move on the next line leaves taken null.
    set.RegisterSplitWarning(*taken);
    set.AddWarning(std::move(taken));
    picks = {bank, pufa, index, bank, table.add(0, 0, "", "")}; // a repeat and an empty code are skipped
    std::vector<std::string> securityRows, afterDelete;
    std::string opText, thresholdText, soundText;
    bool matched = false;
    CWarningConditionSetDlg dialog(set, ownerWnd());
    prepare(dialog);
    owner->play({[&](HWND window) {
        press(window, IDOK); // no name
        ::SetDlgItemText(window, kWarnSetNameId, "已有");
        press(window, IDOK); // no security
        press(window, kWarnSetAddSecurityId);
        securityRows = rows(dialog.SecurityList());
        // The rows are deliberately not adjacent. If row 0 were deleted first and index 2 then
        // used unchanged, only two rows would remain, 上证指数 would be missed, and the list would not
        // match the single row expected.
        select(dialog.SecurityList(), {0, 2});
        press(window, kWarnSetDeleteSecurityId);
        afterDelete = rows(dialog.SecurityList());
        press(window, IDOK); // no condition
        nextConditions.push_back(conditionOf(set, 9, kOperatorAtLeast, 10.5));
        nextConditions.push_back(conditionOf(set, 9, kOperatorAtMost, 1.0 / 3));
        press(window, kWarnSetAddConditionId);
        press(window, kWarnSetAddConditionId);
        // Reads the default path before the next line overwrites it with a fixed one for the
        // picture.
        soundText = quorvin_test::itemText(window, kWarnSetSoundFileId);
        ::SetDlgItemText(window, kWarnSetSoundFileId, "system/kwosetting/bell.wav"); // the run's folder varies
        matched = matchesWindow(window, "warning-condition-set");
        opText = cell(dialog.ConditionList(), 1, 1);
        thresholdText = cell(dialog.ConditionList(), 1, 2);
        // A single security keeps the typed name as it is, so it meets the existing "已有" directly;
        // with several securities a number would be appended.
        press(window, IDOK); // one security under a name in use
        press(window, IDCANCEL);
    }});
    // None of the four presses of OK closed the dialog, so the cancel at the end decides the
    // result.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(securityRows, (std::vector<std::string>{"平安银行", "浦发银行", "上证指数"}));
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"浦发银行"}));
    // Every refused OK gives exactly one message, that of the first check that fails: name,
    // securities, conditions, then the name in use.
    EXPECT_EQ(boxes, (std::vector<std::string>{"提示:请输入预警名称！", "提示:请选择至少一只代码！",
                                               "提示:请添加至少一种条件！", "提示:预警名称名称已存在,请重新输入！"}));
    EXPECT_EQ(soundText, GetSpecialFolder(FOLDER_KWOSETTING) + "bell.wav");
    EXPECT_EQ(opText, "小于等于");
    EXPECT_EQ(thresholdText, "0.333");
    EXPECT_TRUE(matched);
}

TEST_F(WarningDialogsFixture, NewWarningForTwoSecuritiesGivesTwoRunningRowsStoredAtOnce)
{
    CWarningDlg& dlg = open();
    picks = {bank, pufa};
    nextConditions.push_back(conditionOf(kinds, 9, kOperatorAtLeast, 10.5));
    // The script has to be set before the button is pressed: the press opens a modal dialog and
    // returns only after the script has closed it.
    owner->play({confirm("A")});
    press(dlg.m_hWnd, kWarningNewId);
    // Two securities under "A" become two separate warnings, "A-1" and "A-2". The cell texts begin
    // with a space, which the comparisons include.
    EXPECT_EQ(rows(dlg.WarningList()), (std::vector<std::string>{" A-1", " A-2"}));
    EXPECT_EQ(cell(dlg.WarningList(), 1, 1), " 浦发银行");
    EXPECT_EQ(cell(dlg.WarningList(), 0, 2), " 最新价");
    EXPECT_EQ(cell(dlg.WarningList(), 1, 3), " 运行中");
    ASSERT_EQ(system.savedItems.size(), 2u); // written through before the window goes
    EXPECT_EQ(system.savedItems[1].name, "A-2");
    EXPECT_EQ(router.subscription.codes.size(), 2u);

    // Stop and start the selected one: the buttons take turns, the state is stored.
    select(dlg.WarningList(), {0});
    // The selected row decides which button is visible: stop for a running warning, start for a
    // stopped one.
    EXPECT_TRUE(tools_test::visible(dlg.m_hWnd, kWarningStopId));
    press(dlg.m_hWnd, kWarningStopId);
    EXPECT_EQ(cell(dlg.WarningList(), 0, 3), " 未启动");
    EXPECT_TRUE(tools_test::visible(dlg.m_hWnd, kWarningStartId));
    EXPECT_FALSE(tools_test::visible(dlg.m_hWnd, kWarningStopId));
    EXPECT_EQ(system.savedItems[0].status, kWarningStopped);

    // Editing the second with a second condition and keeping its own name.
    nextConditions.push_back(conditionOf(kinds, 25, kOperatorAtLeast, 3));
    select(dlg.WarningList(), {1});
    owner->play({[](HWND dialog) {
        press(dialog, kWarnSetAddConditionId);
        press(dialog, IDOK);
    }});
    press(dlg.m_hWnd, kWarningEditId);
    // The name check must leave out the warning being edited; otherwise keeping "A-2" would bring
    // up the message about a name in use.
    EXPECT_TRUE(boxes.empty());
    // With more than one condition the cell shows the first one's name followed by "...".
    EXPECT_EQ(cell(dlg.WarningList(), 1, 2), " 最新价...");
    EXPECT_EQ(system.savedItems[1].conditions.size(), 2u);

    // Deleting the first leaves the second, stored at once.
    select(dlg.WarningList(), {0});
    press(dlg.m_hWnd, kWarningDeleteId);
    // The remaining warning keeps its number; "A-2" is not renamed when "A-1" goes.
    EXPECT_EQ(rows(dlg.WarningList()), (std::vector<std::string>{" A-2"}));
    ASSERT_EQ(system.savedItems.size(), 1u);
    EXPECT_EQ(system.savedItems[0].name, "A-2");
}

TEST_F(WarningDialogsFixture, AFileThatCannotBeWrittenIsToldOnceAndTheChangeIsWrittenLater)
{
    CWarningDlg& dlg = open();
    picks = {bank};
    nextConditions.push_back(conditionOf(kinds, 9, kOperatorAtLeast, 10.5));
    owner->play({confirm("A")});
    press(dlg.m_hWnd, kWarningNewId);
    // Stored as running before the refusal begins; this is the state the file must still hold
    // afterwards.
    ASSERT_EQ(system.savedItems.size(), 1u);
    std::vector<quorvin_test::RecordedBox> told;
    {
        // Two answers are ready although one message is expected. The list is copied before the
        // responder goes out of scope.
        quorvin_test::BoxResponder responder({IDOK, IDOK});
        system.refuse = true;
        select(dlg.WarningList(), {0});
        // Three changes in a row fail to be written, stop, start and stop, and together they give
        // one message. The row ends stopped while the stored state remains running.
        press(dlg.m_hWnd, kWarningStopId);
        press(dlg.m_hWnd, kWarningStartId);
        press(dlg.m_hWnd, kWarningStopId);
        told = responder.boxes;
    }
    ASSERT_EQ(told.size(), 1u) << "told once while the file cannot be written";
    EXPECT_NE(told[0].text.find("预警"), std::string::npos) << told[0].text;
    EXPECT_NE(told[0].text.find("未能保存"), std::string::npos) << told[0].text;
    EXPECT_EQ(system.savedItems[0].status, kWarningRunning) << "the earlier file is kept";
    EXPECT_EQ(cell(dlg.WarningList(), 0, 3), " 未启动") << "the window keeps the user's change";
    system.refuse = false;
    press(dlg.m_hWnd, kWarningStartId);
    // Running is also the value kept from before the refusal, so it is the stop after it that
    // shows the file following the window again.
    EXPECT_EQ(system.savedItems[0].status, kWarningRunning);
    press(dlg.m_hWnd, kWarningStopId);
    EXPECT_EQ(system.savedItems[0].status, kWarningStopped);
}

// 确定 in the condition dialog while the warnings' file cannot be written: the dialog stays open
// with the user's values and says why, nothing is added; once the file can be written the same
// 确定 adds the warning and stores it.
TEST_F(WarningDialogsFixture, AFileThatCannotBeWrittenKeepsTheConditionDialogOpenWithTheUsersValues)
{
    CWarningDlg& dlg = open();
    picks = {bank};
    nextConditions.push_back(conditionOf(kinds, 9, kOperatorAtLeast, 10.5));
    bool stillOpen = false;
    std::string nameKept;
    std::vector<std::string> boxesMeanwhile;
    LRESULT conditionsKept = 0;
    // The expected values are 0, so starting at 99 makes the test fail if the second step is not
    // run.
    size_t rowsMeanwhile = 99, storedMeanwhile = 99;
    system.refuse = true;
    // The first step fills the dialog and presses OK, which is refused; the second then looks at
    // the dialog, lifts the refusal and presses OK again.
    owner->play({confirm("满盘"), [&](HWND dialog) {
                     stillOpen = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
                     nameKept = quorvin_test::itemText(dialog, kWarnSetNameId);
                     // Asks the list by message because the dialog object is local to
                     // m_editConditions and the script gets only its window handle.
                     conditionsKept = ::SendMessage(::GetDlgItem(dialog, kWarnSetConditionListId), LVM_GETITEMCOUNT, 0, 0);
                     // A copy, so that a message after the second OK cannot change what is checked
                     // for the first.
                     boxesMeanwhile = boxes;
                     rowsMeanwhile = rows(dlg.WarningList()).size();
                     storedMeanwhile = system.savedItems.size();
                     system.refuse = false; // room again
                     // nextConditions is empty by now, so this OK can succeed only with the
                     // security and the condition the dialog kept.
                     press(dialog, IDOK);
                 }});
    press(dlg.m_hWnd, kWarningNewId);
    EXPECT_TRUE(stillOpen) << "the dialog closed on a file that cannot be written";
    EXPECT_EQ(nameKept, "满盘");
    EXPECT_EQ(conditionsKept, 1);
    ASSERT_EQ(boxesMeanwhile.size(), 1u);
    EXPECT_NE(boxesMeanwhile[0].find("满盘"), std::string::npos) << boxesMeanwhile[0];
    EXPECT_NE(boxesMeanwhile[0].find("未能保存"), std::string::npos) << boxesMeanwhile[0];
    EXPECT_EQ(rowsMeanwhile, 0u) << "a warning was added while the dialog was refused";
    EXPECT_EQ(storedMeanwhile, 0u);
    EXPECT_EQ(rows(dlg.WarningList()), (std::vector<std::string>{" 满盘"}));
    ASSERT_EQ(system.savedItems.size(), 1u);
    EXPECT_EQ(system.savedItems[0].name, "满盘");
    // Still the one message from the refusal; the successful OK shows none.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(WarningDialogsFixture, AlertsListThemselvesPopUpOnceSoundAndOpenTheChart)
{
    CWarningDlg& dlg = open();
    picks = {bank};
    nextConditions.push_back(conditionOf(kinds, 9, kOperatorAtLeast, 10.5));
    // A second condition for the same warning; because of it the pop-up's condition line names the
    // first and ends in "等".
    nextConditions.push_back(conditionOf(kinds, 25, kOperatorAtLeast, 1));
    owner->play({[](HWND dialog) {
        ::SetDlgItemText(dialog, kWarnSetNameId, "突破");
        press(dialog, kWarnSetAddSecurityId);
        press(dialog, kWarnSetAddConditionId);
        press(dialog, kWarnSetAddConditionId);
        ::CheckDlgButton(dialog, kWarnSetSoundCheckId, BST_CHECKED);
        ::SetDlgItemText(dialog, kWarnSetSoundFileId, "/no/such/file.wav");
        press(dialog, IDOK);
    }});
    press(dlg.m_hWnd, kWarningNewId);
    picks = {pufa};
    // A price of at least 1 is met by the quote used below, so this warning fires together with
    // the first and differs by having its pop-up switched off.
    nextConditions.push_back(conditionOf(kinds, 9, kOperatorAtLeast, 1));
    owner->play({[](HWND dialog) {
        ::SetDlgItemText(dialog, kWarnSetNameId, "安静");
        press(dialog, kWarnSetAddSecurityId);
        press(dialog, kWarnSetAddConditionId);
        ::CheckDlgButton(dialog, kWarnSetPopupCheckId, BST_UNCHECKED);
        press(dialog, IDOK);
    }});
    press(dlg.m_hWnd, kWarningNewId);
    select(dlg.WarningList(), {0});

    // A push from the data centre's side reaches the window through its message queue.
    common::TableQuote up = quoteOf(bank.codeId, 10600);
    up.changeRatio = 6;
    router.push({up, quoteOf(pufa.codeId, 10600)});
    // The push only queues work for the window. The list is still empty here and fills when the
    // messages are pumped.
    EXPECT_TRUE(rows(dlg.ResultList()).empty());
    platform::pumpMessages();
    EXPECT_EQ(rows(dlg.ResultList()), (std::vector<std::string>{" 000001 平安银行", " 600000 浦发银行"}));
    EXPECT_EQ(cell(dlg.ResultList(), 0, 2), " 2026-12-18 10:30:05");
    EXPECT_EQ(cell(dlg.ResultList(), 0, 3), " 10.60");
    // A warning that fires stops itself. Row 0 is still selected, so the start button takes the
    // stop button's place.
    EXPECT_EQ(cell(dlg.WarningList(), 0, 3), " 未启动");
    EXPECT_TRUE(tools_test::visible(dlg.m_hWnd, kWarningStartId));
    ASSERT_EQ(popups.size(), 1u); // the quiet one has no pop-up
    EXPECT_EQ(popups[0], (std::vector<std::string>{"预警名称:突破", "预警代码:平安银行", "预警条件:最新价大于等于10.500元等"}));
    // The chosen sound file does not exist, so bell.wav from the settings folder is played
    // instead. There is one entry although two warnings fired, as the second was made without
    // ticking the sound.
    EXPECT_EQ(host->sounds, (std::vector<std::string>{GetSpecialFolder(FOLDER_KWOSETTING) + "bell.wav nowait"}));
    EXPECT_EQ(system.savedResults.size(), 2u);
    EXPECT_TRUE(matchesWindow(dlg.m_hWnd, "warning-window"));

    // Started again, it fires again; the pop-up still open shows no second one.
    select(dlg.WarningList(), {0});
    press(dlg.m_hWnd, kWarningStartId);
    router.push({up});
    platform::pumpMessages();
    // The two earlier rows plus one: only the first warning was started again, and only its quote
    // is pushed.
    EXPECT_EQ(dlg.ResultList().GetItemCount(), 3);
    EXPECT_EQ(popups.size(), 1u);

    // A double click on a result opens its time-sharing chart.
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = dlg.ResultList().m_hWnd;
    activate.hdr.idFrom = kWarningResultListId;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = 1;
    ::SendMessage(dlg.m_hWnd, WM_NOTIFY, kWarningResultListId, LPARAM(&activate));
    ASSERT_EQ(host->linkages.size(), 1u);
    EXPECT_EQ(host->linkages[0].message, 10001);
    EXPECT_EQ(host->param(0, "diagram_layout_name"), "FenShiChart");
    EXPECT_EQ(host->linkages[0].codes, std::vector<common::CodeID>{pufa.codeId});

    // Deleting two results; a restart brings back the warnings and the one left.
    select(dlg.ResultList(), {0, 2});
    press(dlg.m_hWnd, kWarningDeleteResultsId);
    // The rows were bank, pufa, bank; removing the first and the last leaves the middle one.
    EXPECT_EQ(rows(dlg.ResultList()), (std::vector<std::string>{" 600000 浦发银行"}));
    // The old window is destroyed before the new one is opened, so the rows below can come only
    // from what was stored. dlg must not be used after this line.
    window.reset();
    CWarningDlg& again = open();
    EXPECT_EQ(rows(again.WarningList()), (std::vector<std::string>{" 突破", " 安静"}));
    EXPECT_EQ(rows(again.ResultList()), (std::vector<std::string>{" 600000 浦发银行"}));
    // This warning fired before the restart and stopped itself, and that state came back with it.
    EXPECT_EQ(cell(again.WarningList(), 1, 3), " 未启动");
}

TEST_F(WarningDialogsFixture, AlertPopUpShowsTheThreeLinesAtTheFramesCorner)
{
    HWND alert = ShowWarningAlert(ownerWnd(), {"预警名称:突破", "预警代码:平安银行", "预警条件:最新价大于等于10.500元等"});
    ASSERT_TRUE(::IsWindow(alert));
    RECT own{}, work{};
    ::GetWindowRect(alert, &own);
    MONITORINFO monitor{};
    // GetMonitorInfo fails unless the size is set beforehand.
    monitor.cbSize = sizeof monitor;
    // The corner belongs to the monitor that shows the host's frame. The work area leaves out the
    // taskbar, so the pop-up is expected directly above or beside it.
    ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(host->frame, MONITOR_DEFAULTTONEAREST), &monitor));
    work = monitor.rcWork;
    EXPECT_EQ(own.right, work.right);
    EXPECT_EQ(own.bottom, work.bottom);
    char caption[64] = {};
    ::GetWindowText(alert, caption, sizeof caption);
    EXPECT_STREQ(caption, "预警提示");
    EXPECT_TRUE(matchesWindow(alert, "warning-alert"));
    ::DestroyWindow(alert);
    // Lets messages still queued after the pop-up's destruction be handled before the fixture
    // takes the owner down.
    platform::pumpMessages();
}

// The formula tree (kind roots, groups, the system/user choice, moves on a type change, the
// search cycle) and the formula manager's commands and announcements, headless.
#include <gtest/gtest.h>

#include "FormulaDialogChecks.h"
#include "dialogs/FormulaManagerDlg.h"
#include "dialogs/FormulaTreeCtrl.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"

using namespace formula;

namespace {

// Allocates the record and hands it to the set, which keeps it. The returned pointer is borrowed,
// and the tests use it to edit the stored record in place. Kind and type decide where the trees
// hang the item, and the flags decide whether it counts as a system or a user formula.
CIndexFormula* Add(CIndexFormulaSet& set, const char* name, const char* description, int kind, uint16_t type,
                   int flags)
{
    auto* formula = new CIndexFormula();
    formula->m_name = name;
    formula->m_description = description;
    formula->m_kind = kind;
    formula->m_formulaType = type;
    formula->m_flags = flags;
    // A non-fatal check, because the fatal ASSERT macros return without a value and so can't be
    // used in a function that returns a pointer. The set refuses a second record with the same
    // name and kind.
    EXPECT_TRUE(set.AddFormula(formula));
    return formula;
}

// A popup window to hold trees.
struct TreeHost : CWnd {
    // The window is a popup, so it needs no parent of its own. The trees are created as its
    // children.
    TreeHost()
    {
        CreateEx(0, "Static", "trees", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr);
    }
    // A test's trees are locals of the test body, while the host is a member of the fixture. The
    // tree objects are therefore destroyed before this window is.
    ~TreeHost() override { DestroyWindow(); }
    // The order matters: the control must exist before it is set up, and Fill comes last because
    // it builds the items from the catalogue, the set and the options given just before. The
    // catalogue and the set must hold their data by then, which the fixture's SetUp sees to.
    void Make(CFormulaTreeCtrl& tree, int options, int id)
    {
        tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 400}, this, UINT(id));
        tree.Init(&catalogue, &set);
        tree.SetOptions(options, 0);
        tree.Fill();
    }
    CFormulaCatalogue catalogue;
    CIndexFormulaSet set;
};

// The tree's items as indented texts, depth first.
std::vector<std::string> Outline(const CFormulaTreeCtrl& tree)
{
    std::vector<std::string> lines;
    tree.Walk([&](HTREEITEM item) {
        int depth = 0;
        // Counts the steps up to the root. A kind root has no parent and gets no indent; a formula
        // in a group has two ancestors and gets four spaces, as in "    MA".
        for (HTREEITEM up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
            ++depth;
        lines.push_back(std::string(size_t(depth) * 2, ' ') + tree.GetItemText(item));
    });
    return lines;
}

// A small world for the trees: kind 1 has two groups, numbered 0 and 1, and kind 2 has none. The
// four formulas cover a system and a user record in the same group, a type without a group, and a
// kind without groups.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CIndexTypeData indicators;
        indicators.kind = 1;
        indicators.name = "技术指标";
        indicators.formulaTypes = {{0, "大势型"}, {1, "趋势型"}};
        host.catalogue[1] = indicators;
        CIndexTypeData selection;
        selection.kind = 2;
        selection.name = "条件选股";
        host.catalogue[2] = selection;
        // The one record with the system flag. The other three have flags 0 and are shown as user
        // formulas, so a system tree must leave them out.
        ma = Add(host.set, "MA", "均线", 1, 1, FORMULA_FLAG_SYSTEM);
        myma = Add(host.set, "MYMA", "我的均线", 1, 1, 0);
        // Type 9 matches neither group of kind 1, so this record tests the fallback to the kind
        // root.
        odd = Add(host.set, "ODD", "无组", 1, 9, 0);
        Add(host.set, "UP", "上涨", 2, 0, 0);
    }
    TreeHost host;
    CIndexFormula *ma = nullptr, *myma = nullptr, *odd = nullptr;
};

} // namespace

// Fills three trees from the same set with different option masks, then changes records and tells
// the trees one by one. A tree follows a change through UpdateFormulaItem or InsertFormula, so
// each call is checked by the outline it leaves.
TEST_F(TreeTest, KindsGroupsAndTheSystemUserChoiceShapeTheTree)
{
    CFormulaTreeCtrl grouped, system, plain;
    // 127 sets the seven lowest bits. The outline below shows the result: groups, descriptions and
    // the system or user suffix.
    host.Make(grouped, 127, 1);
    // The sum is 177. With this mask the tree shows kind 1 with its groups and system formulas by
    // bare name, and no root for kind 2.
    host.Make(system, 1 | 16 | 32 | 128, 2);
    // This mask gives no groups, so formulas sit directly under their kind, and it adds two
    // further roots without children at the end.
    host.Make(plain, 1 | 2 | 32 | 64 | 256 | 512 | 1024, 3);
    EXPECT_EQ(Outline(grouped), (std::vector<std::string>{
                                    "技术指标", "  大势型", "  趋势型", "    MA  均线(系统)", "    MYMA  我的均线(用户)",
                                    "  ODD  无组(用户)", // no group of its type: under the kind root
                                    "条件选股", "  UP  上涨(用户)"}));
    // The first group stays in the outline although no system formula belongs to it.
    EXPECT_EQ(Outline(system), (std::vector<std::string>{"技术指标", "  大势型", "  趋势型", "    MA"}));
    EXPECT_EQ(Outline(plain), (std::vector<std::string>{"技术指标", "  MA  均线", "  MYMA  我的均线", "  ODD  无组",
                                                        "条件选股", "  UP  上涨", "基本面条件", "动态行情"}));
    ASSERT_NE(grouped.GetSelectedData(), nullptr);
    EXPECT_EQ(grouped.GetSelectedData()->type, CRootInfo::KindRoot) << "the only kind root so far is selected";
    // A leaf here is an item without children, not necessarily a formula: the empty first group
    // comes before MA in the walk.
    EXPECT_EQ(grouped.GetItemText(grouped.GetFirstLeaf()), "大势型");

    // A new formula type: the grouped tree moves the item, the plain one re-texts it.
    myma->m_formulaType = 0;
    // The record is edited before the trees are told, since they take the new name and type from
    // the record itself.
    myma->m_name = "MYMA2";
    grouped.UpdateFormulaItem(myma, false, 1);
    plain.UpdateFormulaItem(myma, false, 1);
    system.UpdateFormulaItem(myma, false, 1); // a user formula: not in the system tree
    EXPECT_EQ(Outline(grouped)[2], "    MYMA2  我的均线(用户)");
    EXPECT_EQ(Outline(grouped)[3], "  趋势型");
    EXPECT_EQ(Outline(plain)[2], "  MYMA2  我的均线");
    // With true as the second argument the item is taken out of the tree. The record itself stays
    // in the set, as nothing here removes it.
    grouped.UpdateFormulaItem(odd, true, 0);
    const std::vector<std::string> afterDelete = Outline(grouped);
    EXPECT_EQ(std::count(afterDelete.begin(), afterDelete.end(), "  ODD  无组(用户)"), 0);
    // The record enters the set first; the trees don't learn of it until InsertFormula is called
    // on them.
    auto* fresh = Add(host.set, "NEW", "新", 1, 0, 0);
    grouped.InsertFormula(fresh);
    system.InsertFormula(fresh);
    EXPECT_EQ(Outline(grouped)[3], "    NEW  新(用户)");
    // Still four lines, the two kind and group levels plus MA: neither the renamed user formula
    // nor the new one may enter the system tree.
    EXPECT_EQ(Outline(system).size(), 4u);
}

// Walks one full search cycle. Two of the four descriptions contain the text, so the calls give
// MA, MYMA, the not-found notice, and then MA again. FindNext(true) asks for the text first, and
// FindNext(false) reuses the last one.
TEST_F(TreeTest, TheSearchCyclesThroughTheMatchesAndStartsAgainAfterNotFound)
{
    CFormulaTreeCtrl tree;
    host.Make(tree, 127, 1);
    int notFound = 0;
    tree.notFound = [&](const std::string& text) {
        EXPECT_EQ(text, "均线");
        ++notFound;
    };
    // The prompt hook fills in the text and returns true to confirm it; false, used further down,
    // means cancelled.
    tree.askSearchText = [](std::string& text) {
        text = "均线"; // in the descriptions of MA and MYMA
        return true;
    };
    // Reads the selection afresh at each call and gives null when nothing is selected, so a
    // missing selection fails the comparison instead of crashing the test.
    auto selected = [&] { return tree.GetSelectedData() ? tree.GetSelectedData()->formula : nullptr; };
    EXPECT_EQ(tree.FindNext(true), "均线");
    EXPECT_EQ(selected(), ma);
    tree.FindNext(false);
    EXPECT_EQ(selected(), myma);
    tree.FindNext(false);
    // No match follows MYMA, so the third search reports once through the hook instead of wrapping
    // round silently.
    EXPECT_EQ(notFound, 1);
    tree.FindNext(false);
    EXPECT_EQ(selected(), ma) << "after the message the search starts from the top";
    tree.askSearchText = [](std::string&) { return false; };
    EXPECT_EQ(tree.FindNext(true), "均线") << "a cancelled prompt keeps the text";
    EXPECT_EQ(notFound, 1);

    CFindIndexDlg find("均线", nullptr);
    ASSERT_TRUE(find.CreateModeless());
    find.ShowWindow(SW_SHOW);
    // Pending messages are handled before the window is rendered, so the picture shows its settled
    // state.
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(find.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_find_dialog"));
    // The rendered bitmap belongs to the caller and has to be deleted here.
    DeleteObject(picture);
    find.DestroyWindow();
}

namespace {

// The manager on the shipped formulas and two user formulas; the announcements are recorded
// and do what the change window does to the set.
class ManagerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The baseline is taken after the members are constructed and before the test opens a
        // dialog, so whatever the core's constructor created is already counted.
        start = platform::liveObjectCounts();
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on the
        // shipped formulas being loaded.
        ASSERT_GT(core.LoadSystemFormulas(), 100);
        FormulaDefinition mine;
        mine.name = "MINE";
        mine.description = "我的指标";
        mine.kind = 1;
        mine.formulaType = 2;
        mine.flags = FORMULA_FLAG_OWN_PANE;
        mine.source = "A:MA(C,5);";
        ASSERT_TRUE(core.GetStorage()->AddFormula(mine));
        // The same definition is stored a second time under another name. LOCKED therefore has
        // MINE's description, kind, type and source, and differs in name and in the added password
        // flag.
        mine.name = "LOCKED";
        mine.flags |= FORMULA_FLAG_PASSWORD;
        ASSERT_TRUE(core.GetStorage()->AddFormula(mine));
        // The code decides what data points to: a formula for 0 and 1, a change record for 2. A
        // cast that doesn't match the code would read the wrong type. Codes are recorded before
        // they are acted on, so the list keeps the order of the announcements.
        core.SetChangeWindow([this](int code, void* data) {
            announced.push_back(code);
            if (code == 0) {
                auto* formula = static_cast<CIndexFormula*>(data);
                core.GetFormulaSet()->AddFormula(formula);
            } else if (code == 1) {
                auto* formula = static_cast<CIndexFormula*>(data);
                // The final true asks for the record to be deleted as well, so the pointer must
                // not be used after this call.
                core.GetFormulaSet()->RemoveFormula(formula->m_name, formula->m_kind, true);
            } else if (code == 2) {
                // Stored as a copy, so the test can look at it after the announcement has
                // returned.
                changes.push_back(*static_cast<IndexChangeInfo*>(data));
            }
            return 1;
        });
    }
    void TearDown() override
    {
        // The callback captures the fixture, so it is removed before the fixture goes away. Queued
        // messages are then handled, and only after that are windows and drawing objects counted
        // against the baseline.
        core.SetChangeWindow(nullptr);
        platform::pumpMessages();
        const platform::LiveObjectCounts end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    bool Select(CFormulaTreeCtrl& tree, const std::string& prefix) { return test::SelectTreeItem(tree, prefix); }
    int Count(CFormulaTreeCtrl& tree, const std::string& prefix) { return test::CountTreeItems(tree, prefix); }
    void Picture(CDialog& dialog, const char* name) { test::ExpectPicture(dialog, name); }
    platform::LiveObjectCounts start;
    CFormulaCore core;
    std::vector<int> announced;
    std::vector<IndexChangeInfo> changes;
};

} // namespace

// Opens the manager and checks what its three trees hold: 0 the system formulas, 1 all of them, 2
// the user's. It also checks that switching tabs shows the right tree, and that the buttons follow
// the selection.
TEST_F(ManagerDialogTest, ThreeTreesShowSystemAllAndUserFormulas)
{
    CVavevevOveagerDlg manager(&core, nullptr);
    ASSERT_TRUE(manager.CreateModeless());
    manager.ShowWindow(SW_SHOW);
    EXPECT_EQ(manager.CurrentTab(), 1);
    EXPECT_EQ(Count(manager.Tree(0), "MINE"), 0);
    EXPECT_EQ(Count(manager.Tree(1), "MINE  我的指标(用户)"), 1);
    EXPECT_EQ(Count(manager.Tree(2), "MINE  我的指标(用户)"), 1);
    // The item text is the name, two spaces, then the description. The trailing spaces in the
    // prefix end the name, so longer names that begin the same way are not counted.
    EXPECT_EQ(Count(manager.Tree(0), "MACD  "), 2) << "the indicator and the trading system";
    EXPECT_EQ(Count(manager.Tree(2), "MACD  "), 0);
    // 1020 is the modify button and 1021 the delete button; the next test drives both. A root is
    // not a formula, so there is nothing to modify.
    EXPECT_FALSE(manager.GetDlgItem(1020)->IsWindowEnabled()) << "a kind root is selected";
    Picture(manager, "formula_manager_all");
    // Tab 1 was open at the start and has its picture already, so the loop covers the other two
    // and checks that the first tree is hidden. It ends on tab 2, whose tree is used next.
    for (int tab : {0, 2}) {
        manager.SelectTab(tab);
        EXPECT_TRUE(manager.Tree(tab).IsWindowVisible());
        EXPECT_FALSE(manager.Tree(1).IsWindowVisible());
        Picture(manager, tab == 0 ? "formula_manager_system" : "formula_manager_user");
    }
    ASSERT_TRUE(Select(manager.Tree(2), "MINE"));
    platform::pumpMessages();
    EXPECT_TRUE(manager.GetDlgItem(1020)->IsWindowEnabled());
    EXPECT_TRUE(manager.GetDlgItem(1021)->IsWindowEnabled());
    manager.DestroyWindow();
}

// Runs the commands in sequence on one dialog, with hooks in place of the editor, the messages and
// the password prompt. Later steps depend on earlier ones: the formula created first is renamed,
// then deleted, and the list of announcements grows along the way.
TEST_F(ManagerDialogTest, NewModifyAndDeleteAnnounceAndKeepEveryTreeInStep)
{
    CVavevevOveagerDlg manager(&core, nullptr);
    // The type starts at -1 because 0 is a valid formula type; a hook that never ran can't be
    // mistaken for one that was given type 0.
    int kindSeen = 0, typeSeen = -1, edits = 0;
    CIndexFormula* toCreate = nullptr;
    std::function<int(CIndexFormula&)> change;
    // The hook serves two commands. With an existing record it edits that record and returns the
    // change bits by reference; without one it hands back a new record, and a null record counts
    // as cancelled.
    manager.runEditor = [&](CIndexFormula* existing, int kind, uint16_t type, CIndexFormula*& created, int& bits) {
        ++edits;
        kindSeen = kind;
        typeSeen = type;
        if (existing) {
            bits = change(*existing);
            return true;
        }
        created = toCreate;
        return created != nullptr;
    };
    std::vector<std::string> messages;
    manager.message = [&](const std::string& text, UINT) { messages.push_back(text); };
    int passwordAsked = 0;
    manager.checkPassword = [&](CIndexFormula*) {
        ++passwordAsked;
        return false;
    };
    ASSERT_TRUE(manager.CreateModeless());

    // New from a group: the group's number; the record appears in the user and all trees.
    manager.SelectTab(2);
    ASSERT_TRUE(Select(manager.Tree(2), "趋势型"));
    // The record is not added to the set here. The manager announces it with code 0, and the
    // fixture's callback puts it into the core's set, which holds it from then on.
    toCreate = new CIndexFormula();
    toCreate->m_name = "FRESH";
    toCreate->m_description = "新的";
    toCreate->m_kind = 1;
    toCreate->m_formulaType = 2;
    // SendMessage returns after the command has been handled, so the results can be checked on the
    // next line.
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(1019, BN_CLICKED), 0);
    EXPECT_EQ(kindSeen, 1);
    // The shipped catalogue gives this group the number 2; the small catalogue in TreeTest uses 1
    // for the same title.
    EXPECT_EQ(typeSeen, 2);
    EXPECT_EQ(announced, std::vector<int>{0});
    EXPECT_EQ(Count(manager.Tree(1), "FRESH  新的(用户)"), 1);
    EXPECT_EQ(Count(manager.Tree(2), "FRESH  新的(用户)"), 1);
    EXPECT_EQ(Count(manager.Tree(0), "FRESH"), 0);

    // Modify: a rename re-texts every tree and is announced with the old name.
    ASSERT_TRUE(Select(manager.Tree(2), "FRESH"));
    change = [](CIndexFormula& f) {
        f.m_name = "FRESH2";
        return FORMULA_CHANGED_NAME;
    };
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(1020, BN_CLICKED), 0);
    ASSERT_EQ(changes.size(), 1u);
    // The editor hook has already renamed the record in place by the time of the announcement, so
    // the old name must have been kept from before the edit.
    EXPECT_EQ(changes[0].oldName, "FRESH");
    EXPECT_EQ(changes[0].oldFormulaType, 2);
    EXPECT_EQ(changes[0].changeFlags, FORMULA_CHANGED_NAME);
    EXPECT_EQ(Count(manager.Tree(1), "FRESH2  新的(用户)"), 1);
    EXPECT_EQ(Count(manager.Tree(2), "FRESH2  新的(用户)"), 1);

    // A protected formula asks its password; a cancel stops before the editor.
    ASSERT_TRUE(Select(manager.Tree(2), "LOCKED"));
    // The change hook would still rename a record if the editor ran, so the count of edits is what
    // shows that the password check came first.
    const int editsBefore = edits;
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(1020, BN_CLICKED), 0);
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_EQ(edits, editsBefore);

    // Delete: a system formula is refused; a user formula leaves every tree, then is announced.
    manager.SelectTab(0);
    ASSERT_TRUE(Select(manager.Tree(0), "MACD  "));
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(1021, BN_CLICKED), 0);
    // Comparing the whole list also shows that the steps before this one gave no message.
    EXPECT_EQ(messages, std::vector<std::string>{"系统公式不允许删除"});
    manager.SelectTab(2);
    ASSERT_TRUE(Select(manager.Tree(2), "FRESH2"));
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(1021, BN_CLICKED), 0);
    // New gave 0, the rename 2 and the deletion 1. The cancelled password and the refused deletion
    // left no entry.
    EXPECT_EQ(announced, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(Count(manager.Tree(1), "FRESH2"), 0);
    EXPECT_EQ(Count(manager.Tree(2), "FRESH2"), 0);
    CIndexFormula* gone = nullptr;
    EXPECT_FALSE(core.GetFormulaSet()->FindFormula("FRESH2", 1, gone));

    // New with a kind root: the kind's last formula type.
    toCreate = nullptr;
    manager.SelectTab(1);
    ASSERT_TRUE(Select(manager.Tree(1), "技术指标"));
    // toCreate is null here, so the hook reports a cancel and no record is made. It notes the type
    // before that, which is all this step needs. The earlier pointer could not be reused, as its
    // record was deleted with FRESH2.
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(1019, BN_CLICKED), 0);
    const CIndexTypeData* indicators = core.GetTypeCatalogue(1);
    ASSERT_NE(indicators, nullptr);
    EXPECT_EQ(typeSeen, indicators->formulaTypes.back().number) << "a kind root: its last formula type";

    // F3 in the dialog searches again without asking.
    manager.Tree(1).SetSearchText("MINE");
    // The key message is built by hand and given straight to PreTranslateMessage, which returns
    // true when it has handled the key and the message needs no further dispatch.
    MSG f3{};
    f3.hwnd = manager.Tree(1).m_hWnd;
    f3.message = WM_KEYDOWN;
    f3.wParam = VK_F3;
    EXPECT_TRUE(manager.PreTranslateMessage(&f3));
    ASSERT_NE(manager.Tree(1).GetSelectedData(), nullptr);
    EXPECT_EQ(manager.Tree(1).GetSelectedData()->formula->m_name, "MINE");
    manager.DestroyWindow();
}

#include "dialogs/InterfaceSetDlg.h"
#include "store/FormulaEditCfg.h"

// Opens the settings dialog twice on the same configuration. The first run picks a colour and
// cancels, the second confirms. The stored fore and back must change on OK alone, while the edited
// copies change at once.
TEST(InterfaceSetDlg, ColoursAreEditedOnCopiesAndWrittenOnlyOnOk)
{
    const platform::LiveObjectCounts start = platform::liveObjectCounts();
    CFormulaCore core; // no settings folder: the defaults, nothing written to disk
    CFormulaEditCfg* config = core.GetEditConfig();
    ASSERT_NE(config, nullptr);
    ASSERT_GE(config->GetColorCount(), 9);
    const uint32_t firstFore = config->GetColorAt(0)->fore;
    {
        CInterfaceSetDlg dialog(&core, nullptr);
        dialog.pickColour = [](COLORREF& colour) {
            colour = RGB(1, 2, 3);
            return true;
        };
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.ShowWindow(SW_SHOW);
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(dialog.m_hWnd, false);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_settings_dialog"));
        DeleteObject(picture);
        // 1053 picks the text colour and 1054 the background colour. Nothing has been selected
        // yet, so the choice goes to item 0: its editedFore becomes RGB(1, 2, 3) while fore keeps
        // its value.
        dialog.ChooseColour(1053);
        EXPECT_EQ(config->GetColorAt(0)->editedFore, RGB(1, 2, 3));
        EXPECT_EQ(config->GetColorAt(0)->fore, firstFore) << "nothing stored before OK";
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), 0); // cancel
        EXPECT_EQ(config->GetColorAt(0)->fore, firstFore);
        // The cancel may already have destroyed the window, so it is destroyed here only if it
        // still exists.
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
    {
        CInterfaceSetDlg dialog(&core, nullptr);
        dialog.pickColour = [](COLORREF& colour) {
            colour = RGB(9, 9, 9);
            return true;
        };
        ASSERT_TRUE(dialog.CreateModeless());
        // The configuration outlives the first dialog, whose cancelled colour was written to this
        // same field. Opening a dialog has to reset the copy, or the next OK would store a colour
        // the user gave up.
        EXPECT_EQ(config->GetColorAt(0)->editedFore, firstFore) << "the copies start afresh";
        int background = -1;
        // The item is looked up by its id, not by a fixed position; -1 remains if no item has id
        // 9.
        for (int i = 0; i < config->GetColorCount(); ++i)
            if (config->GetColorAt(i)->id == 9)
                background = i;
        ASSERT_GE(background, 0);
        dialog.SelectItem(background);
        EXPECT_FALSE(dialog.GetDlgItem(1053)->IsWindowEnabled()) << "the background has no text colour";
        const uint32_t backgroundFore = config->GetColorAt(background)->fore;
        // Called directly, this bypasses the disabled button. The check on fore below shows that
        // the background item still takes no text colour, while 1054 does set its back.
        dialog.ChooseColour(1053);
        dialog.ChooseColour(1054);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(config->GetColorAt(background)->back, RGB(9, 9, 9));
        EXPECT_EQ(config->GetColorAt(background)->fore, backgroundFore);
        EXPECT_EQ(config->GetColorAt(0)->fore, firstFore) << "an unchanged item is not written";
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
    platform::pumpMessages();
    EXPECT_EQ(platform::liveObjectCounts().windows, start.windows);
}

#include "TestFolder.h"
#include "platform/sys/FileSystem.h"

// What OK confirmed is in the user's options file when OK returns; a write that fails says so
// and keeps the dialog open with the change pending, and the next OK writes it.
TEST(InterfaceSetDlg, OkWritesTheOptionsAtOnceAndAFailedWriteSaysSoAndKeepsTheDialog)
{
    TestFolder folder;
    // The core is declared after the folder, so it is destroyed first and its folder still exists
    // while it shuts down.
    CFormulaCore core(folder.path().string() + "/");
    CFormulaEditCfg* config = core.GetEditConfig();
    ASSERT_NE(config, nullptr);
    std::vector<std::string> boxes;
    // Message boxes are answered with OK and their texts collected. The responder refers to a
    // local vector, so the previous one is put back at the end of the test.
    auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    const std::string file = (folder.path() / "FormulaCfgUser.xml").string();
    // A file that can't be read gives an empty string. Before the first save there is no options
    // file, so any written content differs from it.
    const auto onDisk = [&file] {
        std::string bytes;
        return platform::sys::readWholeFile(file, bytes) ? bytes : std::string();
    };
    // The working write comes first, so the failing pass has an earlier file that must survive
    // unchanged, and the list of boxes is still empty when the first pass checks it.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the write fails" : "the write works");
        const std::string before = onDisk();
        CInterfaceSetDlg dialog(&core, nullptr);
        dialog.pickColour = [fails](COLORREF& colour) {
            // The two passes need different colours. An unchanged item is not written, so
            // repeating the first colour would leave nothing to save in the second pass.
            colour = fails ? RGB(7, 7, 7) : RGB(9, 9, 9);
            return true;
        };
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.ChooseColour(1054);
        // ENOSPC is the system's error for a full disk. The failure is in force for this one click
        // and switched off right after, so the second OK of the failing pass can write.
        platform::sys::failWritesForTests(fails ? ENOSPC : 0);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        platform::sys::failWritesForTests(0);
        if (fails) {
            EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "closed as if saved";
            EXPECT_EQ(onDisk(), before) << "the earlier file is not whole";
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("磁盘空间已满"), std::string::npos) << boxes[0];
            // The colour is not picked again: this OK has to write the change still pending from
            // the failed attempt.
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Holds for both passes, after the first OK in one and after the second in the other.
        EXPECT_NE(onDisk(), before) << "confirmed but only in memory";
        EXPECT_FALSE(config->Pending());
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
    platform::setMessageBoxResponder(previous);
}

// The formula editor: its name and parameter rules, the save's change bits, and the dialog
// compiling, marking an error, confirming a password and saving (kept open when the user's file
// cannot be written), headless.
#include <gtest/gtest.h>

#include <cerrno>

#include "FormulaDialogChecks.h"
#include "TestFolder.h"
#include "dialogs/FormulaEditorDlg.h"
#include "dialogs/FormulaEditorRules.h"
#include "editor/MxRichEdit.h"
#include "platform/headless.h"
#include "platform/sys/FileSystem.h"
#include "service/FormulaCore.h"
#include "store/FormulaPassword.h"

using namespace formula;

namespace {

// Tests the formula editor in two layers. The rule tests call the name, parameter, message and
// save functions directly on records, with no window. The dialog tests create the editor modeless,
// fill its controls by injected input or by setting their text, send button commands and then read
// the message pane, the record and the change flags. Most share a fixture that loads the shipped
// formulas and compares live window and drawing object counts before and after; the test with
// failing writes opens its own store in a temporary folder.
CIndexFormula* AddFormula(CIndexFormulaSet& set, const char* name, int kind, int flags = 0)
{
    auto* formula = new CIndexFormula();
    formula->m_name = name;
    formula->m_kind = kind;
    formula->m_flags = flags;
    EXPECT_TRUE(set.AddFormula(formula));
    return formula;
}

} // namespace

// The third column is the expected text id, with 0 for an accepted name. The editing column names
// the record being edited, so that a formula may keep its own name but not take that of another
// formula of the same kind.
TEST(FormulaEditorRules, NamesAreCheckedByteByByteAndAgainstTheKind)
{
    CIndexFormulaSet set;
    CIndexFormula* ma = AddFormula(set, "MA", 1);
    AddFormula(set, "KDJ", 1);
    AddFormula(set, "UP", 2);
    struct Case {
        const char* name;
        const CIndexFormula* editing;
        int refusal;
    } cases[] = {
        {"MA_2", nullptr, 0},
        {"", nullptr, kTextNoName},
        {"2MA", nullptr, kTextBadNameStart},
        {"_X1", nullptr, 0},
        {"均线2", nullptr, 0},          // GBK bytes of 128 and above are name bytes
        {"MA-2", nullptr, kTextBadNameChar},
        {"MA 2", nullptr, kTextBadNameChar},
        {"KDJ", nullptr, kTextNameTaken},
        {"KDJ", ma, kTextNameTaken},     // another formula's name while MA is edited
        {"MA", ma, 0},                   // its own name
        {"ma", ma, 0},                   // the set is searched case-sensitively
        {"UP", nullptr, 0},              // taken only in another kind
    };
    // Each name is checked for kind 1, so UP, which was added under kind 2, does not clash.
    for (const Case& c : cases)
        EXPECT_EQ(CheckFormulaName(c.name, &set, 1, c.editing), c.refusal) << c.name;
    EXPECT_EQ(FormulaEditorText(kTextBadNameStart), "公式名称开头不正确;应该以字母下划线或汉字开头");
}

// The cells of a row are name, minimum, maximum, default and step. An accepted row needs its
// default within minimum and maximum: 0 fails against a minimum of 1, and 120 against a maximum of
// 100.
TEST(FormulaEditorRules, ParameterRowsAreReadInOrderAndRefusedWhenOutOfOrderOrTwice)
{
    struct Case {
        const char* what;
        std::vector<ParameterRow> rows;
        bool accepted;
        std::vector<std::string> names;
    } cases[] = {
        {"two rows, one empty between", {{"n", "1", "100", "5", "1"}, {}, {"m2", "2", "50", "10", "2"}}, true,
         {"N", "M2"}},
        {"min above default", {{"N", "1", "100", "0", "1"}}, false, {}},
        {"max below default", {{"N", "1", "100", "120", "1"}}, false, {}},
        {"min above max", {{"N", "10", "5", "7", "1"}}, false, {}},
        {"n and N both become N", {{"n", "1", "9", "2", "1"}, {"N", "1", "9", "2", "1"}}, false, {}},
        {"a name with empty numbers reads zeros", {{"X", "", "", "", ""}}, true, {"X"}},
        {"cells not starting with a number read 0", {{"X", "abc", "7x", "3", ""}}, true, {"X"}},
    };
    for (const Case& c : cases) {
        CFormulaParameterList list;
        EXPECT_EQ(ReadParameterRows(c.rows, list), c.accepted) << c.what;
        std::vector<std::string> names;
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(list.GetAt(i)->name);
        // Refused cases expect no names at all, so a list that fails on its second row must not
        // keep the first.
        EXPECT_EQ(names, c.names) << c.what;
    }
    CFormulaParameterList list;
    ASSERT_TRUE(ReadParameterRows({{"X", "abc", "7x", "3", ""}}, list));
    const CIndexParam& x = *list.GetAt(0);
    // The cell "abc" has no leading number and gives 0, while "7x" gives its leading 7. The
    // default 3 therefore lies between 0 and 7 and the row is accepted.
    EXPECT_EQ(x.minimum, 0);
    EXPECT_EQ(x.maximum, 7);
    EXPECT_EQ(x.defaultValue, 3);
    EXPECT_EQ(x.value, 3) << "the value starts at the default";
}

TEST(FormulaEditorRules, ThePaneShowsTheErrorOrThePass)
{
    EXPECT_EQ(FormatPaneMessage("MA(C,,5)", "缺少参数", 10, 15),
              "错误句 : MA(C,,5)\r\n详细信息 : 缺少参数\r\n错误起始位置 : 10 ; 长度 : 15");
    EXPECT_EQ(FormatPaneMessage("", "", 0, 0), "公式测试通过");
    EXPECT_EQ(FormatPaneMessage("%s%n", "%d", 0, 0), "错误句 : %s%n\r\n详细信息 : %d\r\n错误起始位置 : 0 ; 长度 : 0")
        << "the texts are values, never formats";
}

// Each case starts from a new record, changes one aspect of an otherwise equal edit and compares
// the returned bits exactly, so an extra bit fails as much as a missing one.
TEST(FormulaEditorRules, SavingSetsTheBitsOfWhatDiffers)
{
    auto fresh = [] {
        auto record = std::make_unique<CIndexFormula>();
        record->m_name = "MYMA";
        record->m_description = "均线";
        record->m_formulaType = 3;
        record->m_flags = FORMULA_FLAG_MAIN_CHART | FORMULA_FLAG_PASSWORD;
        record->m_password = HashFormulaPassword("secret");
        record->m_source = "A:MA(C,N);";
        // The current value 7 differs from the default 5 on purpose. Saving resets it to 5, which
        // is why each expected result contains 0x200.
        record->m_params.Add("N", new CIndexParam{"N", 7, 1, 100, 1, 5});
        return record;
    };
    // Builds an edit that repeats the record. The password field stays empty, which a save reads
    // as "keep the stored one" while protection is ticked.
    auto same = [](const CIndexFormula& r) {
        EditedFormula e;
        e.kind = 1;
        e.name = r.m_name;
        e.description = r.m_description;
        e.protect = true;
        e.formulaType = r.m_formulaType;
        e.drawMethod = FORMULA_FLAG_MAIN_CHART;
        e.content = r.m_source;
        return e;
    };
    struct Case {
        const char* what;
        std::function<void(EditedFormula&)> edit;
        int bits;
    } cases[] = {
        {"untouched (the value goes back to the default)", [](EditedFormula&) {}, 0x200},
        {"a case-only rename", [](EditedFormula& e) { e.name = "myma"; }, 0x200},
        {"renamed", [](EditedFormula& e) { e.name = "MYMA2"; }, 0x001 | 0x200},
        {"description", [](EditedFormula& e) { e.description = "均线二"; }, 0x002 | 0x200},
        {"formula type", [](EditedFormula& e) { e.formulaType = 4; }, 0x010 | 0x200},
        {"a new password", [](EditedFormula& e) { e.password = "other"; }, 0x004 | 0x200},
        {"the same password typed", [](EditedFormula& e) { e.password = "secret"; }, 0x200},
        {"protection unticked", [](EditedFormula& e) { e.protect = false; }, 0x008 | 0x200},
        {"drawn in a pane instead", [](EditedFormula& e) { e.drawMethod = FORMULA_FLAG_OWN_PANE; }, 0x008 | 0x200},
        {"tip, usage, content", [](EditedFormula& e) {
             // Three fields change together, so the result is 0x040, 0x080, 0x100 and 0x200
             // combined, or 0x3C0.
             e.paramTip = "N:Param#1";
             e.usage = "用法";
             e.content = "A:MA(C,N)*2;";
         }, 0x040 | 0x080 | 0x100 | 0x200},
    };
    for (const Case& c : cases) {
        auto record = fresh();
        EditedFormula edited = same(*record);
        c.edit(edited);
        // The list is read again for each case because a save empties it into the record.
        CFormulaParameterList params;
        ASSERT_TRUE(ReadParameterRows({{"N", "1", "100", "5", "1"}}, params));
        EXPECT_EQ(SaveEditedFormula(*record, edited, params, nullptr), c.bits) << c.what;
        EXPECT_EQ(record->m_params.GetAt(0)->value, 5) << c.what;
        EXPECT_EQ(params.GetCount(), 0) << c.what << ": the record took the parameters";
        EXPECT_NE(record->m_flags & FORMULA_FLAG_MAIN_CHART && record->m_flags & FORMULA_FLAG_OWN_PANE, true)
            << c.what << ": never both draw methods";
    }
    auto record = fresh();
    EditedFormula unticked = same(*record);
    // Unticking protection clears both the flag and the stored password. The next save on the same
    // record then shows that ticking it again without typing anything does not bring protection
    // back.
    unticked.protect = false;
    CFormulaParameterList params;
    SaveEditedFormula(*record, unticked, params, nullptr);
    EXPECT_FALSE(record->HasPassword());
    EXPECT_TRUE(record->m_password.empty());
    EditedFormula emptyPassword = same(*record); // ticked again, nothing typed: unprotected
    SaveEditedFormula(*record, emptyPassword, params, nullptr);
    EXPECT_FALSE(record->HasPassword());
    // A new record is needed here, since the one above has lost its password.
    record = fresh();
    EditedFormula typed = same(*record);
    typed.password = "new-one";
    SaveEditedFormula(*record, typed, params, nullptr);
    EXPECT_TRUE(IsHashedFormulaPassword(record->m_password)) << "a typed password is stored hashed";
    EXPECT_TRUE(FormulaPasswordMatches(record->m_password, "new-one"));
}

namespace {

// A formula service with the shipped formulas and a recorder of the announcements.
class EditorFixture : public ::testing::Test {
protected:
    // The counts are taken before a test opens any window, as the baseline for TearDown. A failed
    // assertion here also keeps the test body from running.
    void SetUp() override
    {
        start = platform::liveObjectCounts();
        ASSERT_GT(core.LoadSystemFormulas(), 100);
        ASSERT_TRUE(RegisterFormulaEditorClass());
    }
    // Queued messages are handled before counting, so that work still pending from closing a
    // window is not taken for a leak. A test in this fixture must therefore close the windows it
    // opens.
    void TearDown() override
    {
        platform::pumpMessages();
        const platform::LiveObjectCounts end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    // Injected text goes to the window with the focus, so the control gets the focus first. The
    // pump then delivers the characters before the caller reads anything back.
    void Type(CWnd* control, const std::string& text)
    {
        control->SetFocus();
        platform::injectText(text);
        platform::pumpMessages();
    }
    // Opens the cell's editor, types into it and ends the edit with false, which keeps the typed
    // text. The pump has to come before EndEdit, or the characters would still be queued when the
    // editor closes.
    void TypeCell(CFormulaEditerDlg& dialog, int row, int column, const std::string& text)
    {
        ASSERT_TRUE(dialog.Grid().BeginEdit(row, column));
        platform::injectText(text);
        platform::pumpMessages();
        dialog.Grid().EndEdit(false);
    }
    std::string Window(CDialog& dialog, int id)
    {
        std::string text;
        dialog.GetDlgItemText(id, text);
        return text;
    }
    void Picture(CDialog& dialog, const char* name) { test::ExpectPicture(dialog, name); }
    platform::LiveObjectCounts start;
    CFormulaCore core;
};

} // namespace

TEST_F(EditorFixture, ANewFormulaIsTestedMendedAndSaved)
{
    CFormulaEditerDlg dialog(&core, nullptr);
    // Kind and type are set before the window is created, because the caption checked below
    // depends on the kind.
    dialog.SetKindAndType(1, 0);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(dialog.GetWindowText(), "指标公式编辑器");
    EXPECT_EQ(dialog.Grid().GetItemCount(), 16);
    EXPECT_EQ(dialog.Grid().GetItemText(15, 0), "16");
    // Control 1007 holds the name, 1008 the description and 1012 the password; 1004 is the button
    // that tests the formula.
    Type(dialog.GetDlgItem(1007), "MYAVG");
    dialog.SetDlgItemText(1008, "我的均线"); // GBK in memory: set, not typed
    // A click on a cell opens its editor; Enter writes the cell.
    RECT cell{};
    ASSERT_TRUE(dialog.Grid().GetSubItemRect(0, 1, LVIR_LABEL, cell));
    // The cell rectangle is in the grid's client coordinates, while the injected click takes
    // screen coordinates, so the centre is converted first.
    POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ::ClientToScreen(dialog.Grid().m_hWnd, &centre);
    platform::injectMouseClick(platform::MouseButton::Left, centre.x, centre.y);
    platform::pumpMessages();
    ASSERT_TRUE(dialog.Grid().Editing());
    platform::injectText("n");
    platform::injectKeyPress(VK_RETURN);
    platform::pumpMessages();
    EXPECT_FALSE(dialog.Grid().Editing());
    EXPECT_EQ(dialog.Grid().GetItemText(0, 1), "n");
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "Enter in a cell is no OK";
    TypeCell(dialog, 0, 2, "1");
    TypeCell(dialog, 0, 3, "1x00"); // the filter lets no letter into a number cell
    TypeCell(dialog, 0, 4, "5");
    TypeCell(dialog, 0, 5, "1");
    EXPECT_EQ(dialog.Grid().GetItemText(0, 3), "100");
    // Line B has an empty second argument, so the test must report an error sentence and its
    // position.
    const std::string broken = "{我的均线}\r\nA:MA(C,N);\r\nB:MA(C,,N);";
    dialog.Editor().SetText(broken.c_str());
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED), 0);
    platform::pumpMessages();
    const std::string pane = dialog.PaneText(0);
    EXPECT_NE(pane.find("错误句 : "), std::string::npos) << pane;
    EXPECT_NE(pane.find("错误起始位置 : "), std::string::npos) << pane;
    // The text kept for tab 0 and the text of the visible pane must agree while that tab is
    // selected.
    EXPECT_EQ(dialog.Pane().GetWindowText(), pane);
    Picture(dialog, "formula_editor_error");

    // OK refuses while the text does not compile, and stays open.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    // No formula is handed out until an OK succeeds.
    EXPECT_EQ(dialog.GetFormula(), nullptr);

    // The same dialog goes on with the mended text, so a failed test and a refused OK must leave
    // it usable, with its name and parameter cells intact.
    dialog.Editor().SetText("{我的均线}\r\nA:MA(C,N);\r\nB:MA(C,N*2);");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED), 0);
    EXPECT_EQ(dialog.PaneText(0), "公式测试通过");
    dialog.SelectPaneTab(1);
    // Tab 1 is selected first because the tabs share one pane control; text typed now belongs to
    // the tip and not to the test messages.
    Type(&dialog.Pane(), "N:Param#1");
    EXPECT_EQ(dialog.PaneText(1), "N:Param#1") << "the tip is edited in the pane";
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    platform::pumpMessages();
    // The caller owns the new formula, and the unique_ptr frees it at the end of the test.
    std::unique_ptr<CIndexFormula> saved(dialog.GetFormula());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_name, "MYAVG");
    EXPECT_EQ(saved->m_description, "我的均线");
    EXPECT_EQ(saved->m_paramTip, "N:Param#1");
    ASSERT_EQ(saved->m_params.GetCount(), 1);
    // The cell was typed as a small n; reading the rows turned it into a capital N.
    EXPECT_EQ(saved->m_params.GetAt(0)->name, "N");
    EXPECT_EQ(saved->m_params.GetAt(0)->maximum, 100);
    EXPECT_NE(saved->GetTable(), nullptr) << "saved compiled";
    EXPECT_EQ(saved->m_flags & (FORMULA_FLAG_MAIN_CHART | FORMULA_FLAG_OWN_PANE), FORMULA_FLAG_OWN_PANE)
        << "the catalogue's first draw method, a sub-chart";
    dialog.DestroyWindow();
}

// A parameter row is typed as a user types it: Tab writes the cell and opens the next one, on
// to the next row after the step, Shift+Tab back, round from the last cell to the first.
TEST_F(EditorFixture, TabWalksThroughTheParameterCells)
{
    CFormulaEditerDlg dialog(&core, nullptr);
    dialog.SetKindAndType(1, 0);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    CParamGrid& grid = dialog.Grid();
    ASSERT_TRUE(grid.BeginEdit(0, 1));
    // Typed as fast as a user types: every key is queued before the first is handled.
    for (const char* text : {"N", "1", "100", "5", "2"}) {
        // Text and Tab alternate in the queue, so each Tab must have opened the next cell's editor
        // before the following text is handled. Otherwise characters would land in the wrong cell
        // or be lost.
        platform::injectText(text);
        platform::injectKeyPress(VK_TAB);
    }
    platform::pumpMessages();
    EXPECT_TRUE(grid.Editing()) << "the step's Tab opens the next row's name";
    const ParameterRow first = grid.Rows()[0];
    EXPECT_EQ(first.name + "|" + first.minimum + "|" + first.maximum + "|" + first.defaultValue + "|" + first.step,
              "N|1|100|5|2");
    platform::injectText("M");
    // Shift is pressed and released around the Tab, so that it is held for this key and not for
    // the later ones.
    platform::injectKey(VK_SHIFT, true);
    platform::injectKeyPress(VK_TAB);
    platform::injectKey(VK_SHIFT, false);
    platform::pumpMessages();
    // Going back must write the cell as well: M is in the second row's name although its edit
    // ended with Shift+Tab.
    EXPECT_EQ(grid.GetItemText(1, 1), "M");
    ASSERT_NE(grid.CellEditor(), nullptr);
    EXPECT_EQ(grid.CellEditor()->GetWindowText(), "2") << "back on the first row's step";
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "Tab in a cell moves no focus out of the grid";

    // The bottom right cell has no following cell, so Tab wraps to the first row's name, which
    // holds the N typed above.
    ASSERT_TRUE(grid.BeginEdit(CParamGrid::kRows - 1, CParamGrid::kColumns - 1));
    platform::injectKeyPress(VK_TAB);
    platform::pumpMessages();
    ASSERT_NE(grid.CellEditor(), nullptr);
    EXPECT_EQ(grid.CellEditor()->GetWindowText(), "N") << "past the last cell, the first";
    platform::injectKeyPress(VK_ESCAPE);
    platform::pumpMessages();
    EXPECT_FALSE(grid.Editing());
    dialog.DestroyWindow();
}

TEST_F(EditorFixture, NameAndParameterRefusalsGoToThePane)
{
    CFormulaEditerDlg dialog(&core, nullptr);
    dialog.SetKindAndType(1, 0);
    ASSERT_TRUE(dialog.CreateModeless());
    // The source compiles, so a refusal below can only come from the name or the parameters.
    dialog.Editor().SetText("A:C;");
    struct Case {
        const char* name;
        const char* description;
    } cases[] = {
        {"", "公式没有名称"},
        {"9A", "公式名称开头不正确;应该以字母下划线或汉字开头"},
        {"MACD", "公式名称与已有的公式名称重名,请重新命名"},
    };
    for (const Case& c : cases) {
        // The dialog stays open through all the cases, and each OK must replace the previous
        // message in the pane. MACD is refused because a shipped formula of kind 1 has that name.
        dialog.SetDlgItemText(1007, c.name);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // These refusals concern no part of the source, so the sentence reads as empty and both
        // start and length are 0.
        EXPECT_EQ(dialog.PaneText(0), std::string("错误句 : 空\r\n详细信息 : ") + c.description +
                                          "\r\n错误起始位置 : 0 ; 长度 : 0")
            << c.name;
    }
    // A free, well-formed name gets past the name check, so the parameter check is reached.
    dialog.SetDlgItemText(1007, "FINE");
    TypeCell(dialog, 0, 1, "N");
    TypeCell(dialog, 0, 2, "1");
    TypeCell(dialog, 0, 3, "100");
    // The default 0 lies below the minimum 1 typed in column 2, which makes the row invalid.
    TypeCell(dialog, 0, 4, "0");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_NE(dialog.PaneText(0).find("公式参数设定错误,请检查参数"), std::string::npos);
    EXPECT_EQ(dialog.GetFormula(), nullptr);
    dialog.DestroyWindow();
}

TEST_F(EditorFixture, ASystemFormulaOpensReadOnlyAndEachTabShowsItsText)
{
    // The pointer comes from the core's formula set, and this test does not delete it.
    CIndexFormula* macd = nullptr;
    ASSERT_TRUE(core.GetFormulaSet()->FindFormula("MACD", 1, macd));
    CFormulaEditerDlg dialog(&core, nullptr);
    dialog.SetFormula(macd);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dialog.GetDlgItem(1007)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(Window(dialog, 1007), "MACD");
    EXPECT_EQ(dialog.Grid().GetItemText(0, 1), macd->m_params.GetAt(0)->name);
    // Testing stays available although the name field and OK are disabled.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED), 0);
    EXPECT_EQ(dialog.PaneText(0), "公式测试通过") << "a system formula still tests";
    Picture(dialog, "formula_editor_result");
    // Tab 1 shows the parameter tip and tab 2 the usage text, both in the same pane window.
    dialog.SelectPaneTab(1);
    EXPECT_EQ(dialog.Pane().GetWindowText(), macd->m_paramTip);
    Picture(dialog, "formula_editor_tip");
    dialog.SelectPaneTab(2);
    EXPECT_EQ(dialog.Pane().GetWindowText(), macd->m_usage);
    Picture(dialog, "formula_editor_usage");
    dialog.DestroyWindow();
}

// The confirmation is asked for only when the typed text is neither empty nor the stored password.
// A refusal must leave the record's password and description as they were.
TEST_F(EditorFixture, ANewPasswordIsConfirmedBeforeTheSave)
{
    CIndexFormula user;
    user.m_name = "MINE";
    user.m_kind = 1;
    user.m_source = "A:C;";
    user.m_flags = FORMULA_FLAG_PASSWORD | FORMULA_FLAG_OWN_PANE;
    user.m_password = HashFormulaPassword("old");
    struct Case {
        const char* typed;
        bool confirmAnswer;
        int asked;
        bool saved;
    } cases[] = {
        {"", false, 0, true},      // untouched: the stored protection stays
        {"old", false, 0, true},   // the stored password: no question
        {"new", false, 1, false},  // refused: the dialog stays open
        {"new", true, 1, true},
    };
    for (const Case& c : cases) {
        CFormulaEditerDlg dialog(&core, nullptr);
        dialog.SetFormula(&user);
        // The callback replaces the real question, counts its calls and checks that it receives
        // the plain typed text.
        int asked = 0;
        dialog.confirmPassword = [&](HWND, const std::string& typed) {
            ++asked;
            EXPECT_EQ(typed, c.typed);
            return c.confirmAnswer;
        };
        ASSERT_TRUE(dialog.CreateModeless());
        EXPECT_EQ(Window(dialog, 1012), "") << "the stored hash is never shown";
        EXPECT_TRUE(dialog.GetDlgItem(1012)->IsWindowEnabled());
        dialog.SetDlgItemText(1012, c.typed);
        dialog.SetDlgItemText(1008, "changed"); // a save shows as a description change
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(asked, c.asked) << c.typed;
        // Each case edits the description, so its change bit tells whether the save took place,
        // even when the password stays the same.
        EXPECT_EQ((dialog.GetChangeFlags() & FORMULA_CHANGED_DESCRIPTION) != 0, c.saved) << c.typed;
        EXPECT_TRUE(user.HasPassword()) << c.typed;
        // The typed password is expected only after a save with some text typed. For "new" with a
        // refused confirmation, and for the empty text, "old" must still match.
        EXPECT_TRUE(FormulaPasswordMatches(user.m_password, c.saved && *c.typed ? c.typed : "old")) << c.typed;
        // A successful OK may have closed the window already; a refused one leaves it open for the
        // test to close.
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
        // The cases share one record. Without this reset the description would already be
        // "changed", and the next save would show no description change.
        user.m_description.clear();
        user.m_password = HashFormulaPassword("old");
    }
}

// OK on a user's formula file that cannot be written (a full disk, a folder that cannot be
// written): the editor stays open with what the user typed and says why, the record and the file
// keep what they had; once the file can be written the same OK goes through.
TEST(EditorUserFile, AFileThatCannotBeWrittenKeepsTheEditorOpenWithTheUsersText)
{
    TestFolder folder;
    CFormulaCore core;
    ASSERT_GT(core.OpenFormulaStore(folder.path().string() + "/"), 100);
    ASSERT_TRUE(RegisterFormulaEditorClass());
    CIndexFormula mine;
    mine.m_name = "MINE";
    mine.m_kind = 1;
    mine.m_formulaType = 1;
    mine.m_source = "A:MA(C,5);";
    mine.m_description = "before";
    CIndexFormulaStore* store = core.GetFormulaStore();
    ASSERT_NE(store, nullptr);
    // The formula is stored and written once before any failure is set up, so that there is a file
    // whose bytes can be compared later.
    store->AddItem(nullptr, mine, false);
    ASSERT_TRUE(store->Save());
    const std::string file = folder.file("FormulaIndexUser.xml");
    std::string before;
    ASSERT_TRUE(platform::sys::readWholeFile(file, before));

    const struct {
        int error;
        const char* reason;
    } roads[] = {{ENOSPC, "磁盘空间已满"}, {EACCES, "文件夹不可写"}};
    // Each round goes through a refused OK and then a successful one in the same dialog, once for
    // a full disk and once for a folder without write access.
    for (const auto& road : roads) {
        SCOPED_TRACE(road.reason);
        CFormulaEditerDlg dialog(&core, nullptr);
        dialog.SetFormula(&mine);
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.ShowWindow(SW_SHOW);
        dialog.SetDlgItemText(1008, "after");
        const std::string typed = "A:MA(C,10);";
        dialog.Editor().SetText(typed.c_str());
        std::vector<std::string> boxes;
        // The responder answers the message box without a user and records its text. The previous
        // responder is kept so that it can be put back.
        auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
        // Writes fail only during this one command. Passing 0 right afterwards ends the failure
        // before the checks and the second OK.
        platform::sys::failWritesForTests(road.error);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        platform::sys::failWritesForTests(0);
        platform::pumpMessages();
        EXPECT_TRUE(::IsWindow(dialog.m_hWnd) && dialog.IsWindowVisible()) << "the editor closed";
        // The failure must be reported in exactly one box, which names the formula, says that it
        // was not saved and gives the reason for this error code.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("MINE"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("未能保存"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(road.reason), std::string::npos) << boxes[0];
        std::string kept;
        dialog.Editor().GetText(kept);
        EXPECT_EQ(kept, typed);
        std::string description;
        dialog.GetDlgItemText(1008, description);
        EXPECT_EQ(description, "after");
        EXPECT_EQ(mine.m_description, "before") << "the record took the values of a refused OK";
        // A refused OK reports no changes, so a caller that reads the flags sees nothing to apply.
        EXPECT_EQ(dialog.GetChangeFlags(), 0);
        std::string onDisk;
        ASSERT_TRUE(platform::sys::readWholeFile(file, onDisk));
        EXPECT_EQ(onDisk, before);

        // Room again: the same OK goes through.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        platform::pumpMessages();
        // The responder holds a reference to this round's boxes, so it has to be replaced before
        // that vector goes out of scope.
        platform::setMessageBoxResponder(previous);
        // The count is still 1 from the refusal, so the successful OK showed no box.
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_NE(dialog.GetChangeFlags() & FORMULA_CHANGED_DESCRIPTION, 0);
        EXPECT_EQ(mine.m_description, "after");
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
        // The record took "after" in this round; the next one needs "before" again to tell a
        // refused OK from a successful one.
        mine.m_description = "before";
    }
    platform::sys::forgetUnwrittenFilesForTests();
}

TEST_F(EditorFixture, AnErrorRangeShowsItsStartAndLength)
{
    // Error text at bytes 10 to 25 of the source.
    CFormulaEditerDlg dialog(&core, nullptr);
    dialog.SetKindAndType(1, 0);
    ASSERT_TRUE(dialog.CreateModeless());
    // The last two arguments are a start and a length, not a start and an end: the 15 matches the
    // fifteen characters of the sentence.
    dialog.ShowMessage("0123456789ABCDE", "详细", 10, 15);
    EXPECT_EQ(dialog.PaneText(0), "错误句 : 0123456789ABCDE\r\n详细信息 : 详细\r\n错误起始位置 : 10 ; 长度 : 15");
    dialog.DestroyWindow();
}

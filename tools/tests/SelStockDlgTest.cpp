// The security picker: both tabs filled from the data centre's tables, the members of the
// chosen category or sector, OK, a double click, Ctrl+A and Ctrl+Shift+A, the keyboard
// wizard's choice (4096 taken, 4115 ignored), cancel emptying the result.
#include <gtest/gtest.h>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "SecurityTable.h"
#include "SundryObj.h"
#include "RecordingKeyboard.h"
#include "platform/headless.h"
#include "watchlist/DlgSelStock.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace selstockdlgtest {

using namespace tools;
using tools_test::press;
using tools_test::rows;
using tools_test::SecurityTable;

namespace {

// Builds one small market for all tests: two categories for the first tab, three kinds of sectors
// for the second, with a few ids that have no record and two sectors sharing a name. Dialogs made
// by picker() point at this table and keyboard, so they must end before the fixture does.
struct SelStockFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<CDlgSelStock>();
        OwnerFixture::SetUp();
        const auto a = table.add(4, 4, "990001", "沪深A股");
        const auto b = table.add(4, 4, "990002", "上证B股");
        table.allBlocks = {a, table.block("990009"), b}; // the middle one has no record
        // "600999" is listed as a member but never added as a record, so the category has four
        // members and shows three rows.
        table.members[a] = {table.add(0, 0, "600000", "浦发银行"), table.add(0, 1, "000001", "平安银行"),
                            table.stock("600999"), table.add(0, 0, "600036", "招商银行")};
        table.members[b] = {table.add(0, 0, "900901", "云赛B股")};
        const auto bank = table.add(4, 4, "880301", "银行");
        // The same name as the sector above under another code, and with different members, to
        // show which of the two a selection by name reaches.
        const auto bankRegion = table.add(4, 4, "880001", "银行");
        const auto chip = table.add(4, 4, "880501", "芯片");
        // The three list blocks stand for the tree's roots in order: 101001 for "地域板块", 101002 for
        // "概念板块", 101003 for "行业板块". They need only members, no records of their own.
        table.members[table.block("101001")] = {bankRegion};
        table.members[table.block("101002")] = {chip, table.block("889999")};
        table.members[table.block("101003")] = {bank};
        table.members[bank] = {table.stock("600000"), table.stock("600036")};
        table.members[bankRegion] = {table.stock("000001")};
        // An empty list behaves like a missing entry, as the table returns no members for either.
        table.members[chip] = {};
    }
    std::unique_ptr<CDlgSelStock> picker()
    {
        auto dialog = std::make_unique<CDlgSelStock>(ownerWnd());
        dialog->m_source = table.source();
        dialog->m_keyboard = &keyboard;
        // The wizard claims the character '6' and leaves other keys to the dialog.
        keyboard.takenChar = '6';
        return dialog;
    }

    SecurityTable table;
    tools_test::RecordingKeyboard keyboard;
};

// Keeps the order of the records, so the expected lists also check the order of the result.
std::vector<std::string> names(const std::vector<common::CodeProperty>& records)
{
    std::vector<std::string> texts;
    for (const auto& record : records)
        texts.push_back(record.shortName);
    return texts;
}

std::vector<std::string> children(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::string> texts;
    // A null parent stands for the top level and lists the roots.
    for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item))
        texts.push_back(tree.GetItemText(item));
    return texts;
}

void select(CListCtrl& list, std::initializer_list<int> chosen)
{
    // Clears every row first; otherwise rows that were already selected would be added to the
    // chosen ones.
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, 0, LVIS_SELECTED);
    for (int row : chosen)
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

void chord(std::initializer_list<int> held, int key)
{
    // The held keys go down before the main key and come up after it, so the dialog sees them
    // pressed when the main key arrives, and none stays down for the next chord.
    for (int k : held)
        platform::injectKey(k, true);
    platform::injectKeyPress(key);
    for (int k : held)
        platform::injectKey(k, false);
}

} // namespace

TEST_F(SelStockFixture, BothTabsShowTheDataCentresBlocksAndTheirMembers)
{
    auto dialog = picker();
    std::vector<std::string> tabs, categories, firstMembers, secondMembers, roots, kinds[3],
        sameNameMembers, afterRoot;
    std::string caption;
    // Two steps: the first reads the category tab and switches tabs, the second reads the tree.
    // All results go into locals, since the controls are gone once DoModal returns.
    owner->play({[&](HWND window) {
                     char text[64] = {};
                     ::GetWindowText(window, text, sizeof text);
                     caption = text;
                     for (int tab = 0; tab < dialog->Tabs().GetItemCount(); ++tab) {
                         char name[64] = {};
                         TCITEM item{};
                         item.mask = TCIF_TEXT;
                         item.pszText = name;
                         // The tab control writes the text into name, so the item has to carry the
                         // buffer and its size.
                         item.cchTextMax = sizeof name;
                         dialog->Tabs().GetItem(tab, &item);
                         tabs.push_back(name);
                     }
                     categories = rows(dialog->Categories());
                     firstMembers = rows(dialog->Members());
                     // A click on the second category shows its members.
                     dialog->Categories().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED,
                                                       LVIS_SELECTED | LVIS_FOCUSED);
                     secondMembers = rows(dialog->Members());
                     dialog->SwitchTab(1);
                 },
                 [&](HWND window) {
                     CTreeCtrl& tree = dialog->Tree();
                     roots = children(tree, nullptr);
                     HTREEITEM root = tree.GetRootItem();
                     // Walks the roots and the array together: kinds[0] is the first root's
                     // children, kinds[2] the third's.
                     for (auto& kind : kinds) {
                         kind = children(tree, root);
                         root = tree.GetNextSiblingItem(root);
                     }
                     // The region's "银行" is listed first, the industry's last: both pick the
                     // industry's members.
                     tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
                     // The selected item is the region's sector 880001, whose own member is
                     // "平安银行". The rows expected are those of 880301, "浦发银行" and "招商银行", so the
                     // name decides and not the item's code.
                     sameNameMembers = rows(dialog->Members());
                     // A root is a kind and not a sector; selecting it has to empty the rows left
                     // from the sector before.
                     tree.SelectItem(tree.GetRootItem());
                     afterRoot = rows(dialog->Members());
                     press(window, IDCANCEL);
                 }});
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "选择代码");
    EXPECT_EQ(tabs, (std::vector<std::string>{"系统分类", "系统板块"}));
    EXPECT_EQ(categories, (std::vector<std::string>{"沪深A股", "上证B股"}));
    // Three rows for four members: "600999" has no record.
    EXPECT_EQ(firstMembers, (std::vector<std::string>{"浦发银行", "平安银行", "招商银行"}));
    EXPECT_EQ(secondMembers, (std::vector<std::string>{"云赛B股"}));
    EXPECT_EQ(roots, (std::vector<std::string>{"地域板块", "概念板块", "行业板块"}));
    EXPECT_EQ(kinds[0], (std::vector<std::string>{"银行"}));
    EXPECT_EQ(kinds[1], (std::vector<std::string>{"芯片"})); // an unknown sector is left out
    EXPECT_EQ(kinds[2], (std::vector<std::string>{"银行"}));
    EXPECT_EQ(sameNameMembers, (std::vector<std::string>{"浦发银行", "招商银行"}));
    EXPECT_TRUE(afterRoot.empty());
    EXPECT_TRUE(dialog->m_result.empty());
}

TEST_F(SelStockFixture, OkTakesTheSelectedRowsAndCtrlAChoosesAll)
{
    // One run of the dialog per case: the keys are injected in the first step, OK is pressed in
    // the second, and expected holds the names of the result.
    struct Case {
        const char* name;
        std::function<void()> keys;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"none selected", [] {}, {}},
        {"Ctrl+A", [] { chord({VK_CONTROL}, 'A'); }, {"浦发银行", "平安银行", "招商银行"}},
        {"Ctrl+A then Ctrl+Shift+A", [] { chord({VK_CONTROL}, 'A'); chord({VK_CONTROL, VK_SHIFT}, 'A'); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new picker, so no selection is carried over.
        auto dialog = picker();
        owner->play({[&](HWND) { c.keys(); }, [&](HWND window) { press(window, kSelStockOkId); }});
        // OK with nothing selected still closes with IDOK; the result is then empty.
        EXPECT_EQ(dialog->DoModal(), IDOK);
        EXPECT_EQ(names(dialog->m_result), c.expected);
    }

    // Two rows chosen by hand, in row order; cancel after choosing gives nothing.
    auto chosen = picker();
    owner->play({[&](HWND window) {
        // Given as 2 then 0, but the result comes in row order: "浦发银行" before "招商银行".
        select(chosen->Members(), {2, 0});
        press(window, kSelStockOkId);
    }});
    EXPECT_EQ(chosen->DoModal(), IDOK);
    EXPECT_EQ(names(chosen->m_result), (std::vector<std::string>{"浦发银行", "招商银行"}));

    auto cancelled = picker();
    owner->play({[&](HWND window) {
        select(cancelled->Members(), {1});
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(cancelled->DoModal(), IDCANCEL);
    // The selected row does not reach the result when the dialog is cancelled.
    EXPECT_TRUE(cancelled->m_result.empty());
}

TEST_F(SelStockFixture, DoubleClickTakesTheRowUnderThePointer)
{
    auto dialog = picker();
    // The script presses no button: the double click alone has to close the dialog with IDOK.
    owner->play({[&](HWND) {
        RECT row{};
        dialog->Members().GetItemRect(1, &row, LVIR_LABEL);
        // The middle of the second row's label, in list coordinates; the click is injected in
        // screen coordinates, hence the conversion.
        POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        ::ClientToScreen(dialog->Members().m_hWnd, &at);
        // Two clicks at the same point in quick succession make the double click.
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
        platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    }});
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_EQ(names(dialog->m_result), (std::vector<std::string>{"平安银行"}));
}

TEST_F(SelStockFixture, KeyboardWizardChoiceClosesOnlyWithoutCtrl)
{
    // The messages below carry this record's address, so it has to live until DoModal has
    // returned. Its code is not in the table, so the result can only come from the message.
    common::CodeProperty typed;
    typed.codeId = {0, 0, "601398"};
    typed.shortName = "工商银行";
    auto dialog = picker();
    bool openAfterCtrlChoice = false;
    std::vector<std::string> membersAfterTakenKey;
    HWND shown = nullptr;
    owner->play({[&](HWND window) {
                     shown = window;
                     // A key the wizard takes goes no further; one it leaves reaches the dialog.
                     platform::injectText("6");
                     // Not a WM_CHAR of '6', so the wizard leaves it and the category list moves
                     // down.
                     platform::injectKeyPress(VK_DOWN);
                 },
                 [&](HWND window) {
                     // Read one step after the keys were injected, and before either choice is
                     // sent.
                     membersAfterTakenKey = rows(dialog->Members());
                     ::SendMessage(window, kKeyboardResultMessage, 4115, LPARAM(&typed));
                 },
                 [&](HWND window) {
                     // Looked at after 4115 and before the next message: the first choice must not
                     // have closed the dialog.
                     openAfterCtrlChoice = ::IsWindowVisible(window) != FALSE;
                     ::SendMessage(window, kKeyboardResultMessage, kKeyboardChoice, LPARAM(&typed));
                 }});
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_TRUE(openAfterCtrlChoice);
    // Stops here on an empty result, since the next lines read its first record.
    ASSERT_EQ(dialog->m_result.size(), 1u);
    EXPECT_EQ(dialog->m_result[0].codeId, typed.codeId);
    EXPECT_EQ(dialog->m_result[0].shortName, "工商银行");
    // The wizard is anchored on the dialog for securities before each key.
    EXPECT_GE(keyboard.shows, 2);
    // Owner and focus are both the dialog's own window, whose handle the first step kept.
    EXPECT_EQ(keyboard.shown.hwndOwner, shown);
    EXPECT_EQ(keyboard.shown.hwndFocus, shown);
    EXPECT_EQ(keyboard.shown.sources, 8);
    EXPECT_EQ(keyboard.shown.commandFilter, 3);
    EXPECT_EQ(keyboard.shown.placement, 0);
    // Each key the wizard was offered came with mode 0.
    for (int mode : keyboard.modes)
        EXPECT_EQ(mode, 0);
    // Down moved the category list to its second row; the taken "6" changed nothing.
    EXPECT_EQ(membersAfterTakenKey, (std::vector<std::string>{"云赛B股"}));
}

TEST_F(SelStockFixture, ServiceCopiesTheResultAndCountsIt)
{
    CSundryObj::Environment environment;
    CWnd* seenOwner = nullptr;
    // Takes the place of the dialog, remembers the owner it was given and returns the same record
    // twice.
    environment.selectStocks = [&](CWnd* owner) {
        seenOwner = owner;
        common::CodeProperty one;
        one.shortName = "浦发银行";
        return std::vector<common::CodeProperty>{one, one};
    };
    CSundryObj service(environment);
    // Begins with five entries, so a size of 2 afterwards shows that the old content was replaced
    // and not added to. Equal records are not merged: the count is 2.
    std::vector<common::CodeProperty> chosen(5);
    EXPECT_EQ(service.SelectStocks(chosen, ownerWnd()), 2);
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(seenOwner, ownerWnd());
}

TEST_F(SelStockFixture, Pictures)
{
    auto dialog = picker();
    // One flag per tab, both false until the matching step has compared its picture.
    bool firstTab = false, secondTab = false;
    owner->play({[&](HWND window) {
                     // Rows 0 and 2 are selected so that the picture shows chosen and plain rows
                     // together.
                     select(dialog->Members(), {0, 2});
                     HBITMAP picture = platform::renderWindow(window, true);
                     firstTab = quorvin_test::matchesGolden(picture, "selstock-markets");
                     DeleteObject(picture);
                     // Comes after the first picture is taken, as it changes what the window
                     // shows.
                     dialog->SwitchTab(1);
                 },
                 [&](HWND) {
                     CTreeCtrl& tree = dialog->Tree();
                     // Two siblings after the first root is "行业板块"; its first child "银行" fills the
                     // member list for the second picture.
                     tree.SelectItem(tree.GetChildItem(tree.GetNextSiblingItem(
                         tree.GetNextSiblingItem(tree.GetRootItem()))));
                 },
                 [&](HWND window) {
                     HBITMAP picture = platform::renderWindow(window, true);
                     secondTab = quorvin_test::matchesGolden(picture, "selstock-sectors");
                     DeleteObject(picture);
                     // Ends the dialog; the pictures are judged after DoModal, when both flags are
                     // final.
                     press(window, IDCANCEL);
                 }});
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(firstTab);
    EXPECT_TRUE(secondTab);
}

} // namespace selstockdlgtest

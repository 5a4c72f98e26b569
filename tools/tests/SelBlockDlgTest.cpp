// The sector picker: the three kinds with their sectors, OK on a kind refused with the box and
// the picker kept open, OK on a sector handing its name back, cancel emptying the name.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "SelBlockDlg.h"
#include "SundryObj.h"
#include "platform/headless.h"

using namespace tools;
using quorvin_test::ScriptOwner;

namespace {

// "地域板块" is left out on purpose of the tests below: the callback then returns an empty list and
// that kind shows as a root without children.
const std::map<std::string, std::vector<std::string>> kSectors = {
    {"行业板块", {"银行", "证券", "白酒"}},
    {"概念板块", {"人工智能", "芯片"}},
};

// Supplies each test with a picker whose sectors come from kSectors and whose refusals are
// collected as text, so the expected strings depend on nothing outside the test.
struct SelBlockFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<CSelBlockDlg>();
        OwnerFixture::SetUp();
    }
    std::unique_ptr<CSelBlockDlg> picker()
    {
        auto dialog = std::make_unique<CSelBlockDlg>(CWnd::FromHandle(owner->handle));
        dialog->m_sectors = [](const std::string& kind) {
            auto found = kSectors.find(kind);
            return found == kSectors.end() ? std::vector<std::string>() : found->second;
        };
        // Recording the refusal in place of a message box lets the script go on to its next line
        // without having to answer a box. The callback refers to the fixture, so the picker must
        // not outlive it.
        dialog->m_refuse = [this](HWND, const std::string& text, const std::string& caption) {
            refusals.push_back(caption + ":" + text);
        };
        return dialog;
    }

    std::vector<std::string> refusals;
};

// Collects one level only, in sibling order; an item without children gives an empty list.
std::vector<std::string> children(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::string> names;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        names.push_back(tree.GetItemText(item));
    return names;
}

// SendMessage returns after the dialog has handled the command, so a script can look at the
// outcome on its next line.
void press(HWND dialog, int id)
{
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

} // namespace

TEST_F(SelBlockFixture, TreeHoldsTheThreeKindsWithTheirSectors)
{
    auto dialog = picker();
    std::vector<std::string> roots, firstChildren, secondChildren, thirdChildren;
    std::string caption, selected;
    bool firstExpanded = false;
    // The tree exists only while the dialog is open. The script therefore copies what it sees into
    // locals, and the checks follow after DoModal has returned.
    owner->play({[&](HWND window) {
        CTreeCtrl& tree = dialog->Tree();
        for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
            roots.push_back(tree.GetItemText(root));
        HTREEITEM first = tree.GetRootItem();
        firstChildren = children(tree, first);
        secondChildren = children(tree, tree.GetNextSiblingItem(first));
        thirdChildren = children(tree, tree.GetNextSiblingItem(tree.GetNextSiblingItem(first)));
        // The item shown right after an expanded root is its first child; after a collapsed one it
        // would be the next root.
        firstExpanded = tree.GetNextItem(first, TVGN_NEXTVISIBLE) == tree.GetChildItem(first);
        selected = tree.GetItemText(tree.GetSelectedItem());
        char buffer[64] = {};
        ::GetWindowText(window, buffer, sizeof buffer);
        caption = buffer;
        // Without this the dialog would stay open and DoModal would not return.
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "选择板块");
    EXPECT_EQ(roots, (std::vector<std::string>{"行业板块", "概念板块", "地域板块"}));
    EXPECT_EQ(firstChildren, (std::vector<std::string>{"银行", "证券", "白酒"}));
    EXPECT_EQ(secondChildren, (std::vector<std::string>{"人工智能", "芯片"}));
    EXPECT_TRUE(thirdChildren.empty()); // a kind without sectors stays a bare root
    EXPECT_TRUE(firstExpanded);
    EXPECT_EQ(selected, "行业板块");
}

TEST_F(SelBlockFixture, OkOnAKindIsRefusedAndOnASectorChoosesIt)
{
    auto dialog = picker();
    bool openAfterRefusal = false;
    owner->play({[&](HWND window) {
        press(window, IDOK); // the first kind is selected
        // A dialog that had accepted OK would be closing; still visible means the refusal kept it
        // open.
        openAfterRefusal = ::IsWindowVisible(window) != FALSE;
        CTreeCtrl& tree = dialog->Tree();
        // Two siblings after the first root is the third kind, the one without sectors.
        HTREEITEM bare = tree.GetNextSiblingItem(tree.GetNextSiblingItem(tree.GetRootItem()));
        tree.SelectItem(bare);
        press(window, IDOK); // a kind without sectors is still a kind
        // First root, first child, next sibling: "证券", the name expected at the end.
        HTREEITEM second = tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem()));
        tree.SelectItem(second);
        press(window, IDOK);
    }});
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_TRUE(openAfterRefusal);
    // Two equal entries, one for each OK on a kind; the OK on "证券" adds none.
    EXPECT_EQ(refusals, (std::vector<std::string>(2, "提示:板块选择，请选择一个子节点！")));
    EXPECT_EQ(dialog->m_chosenName, "证券");
}

TEST_F(SelBlockFixture, ServiceHandsTheNameBackAndCancelEmptiesIt)
{
    CSundryObj::Environment environment;
    int opened = 0;
    // Takes the place of the dialog: the first call chooses "白酒", the second reports a cancel and
    // leaves name alone. The empty name after the second call is therefore the work of SelectBlock
    // itself.
    environment.selectBlock = [&](CWnd*, std::string& name) {
        ++opened;
        if (opened == 1) {
            name = "白酒";
            return true;
        }
        return false;
    };
    CSundryObj service(environment);
    std::string name = "旧";
    EXPECT_TRUE(service.SelectBlock(name, nullptr));
    EXPECT_EQ(name, "白酒");
    EXPECT_FALSE(service.SelectBlock(name, nullptr));
    EXPECT_EQ(name, "");

    // The real picker: cancelled with Escape, the caller's text emptied.
    name = "旧";
    // Escape goes in as a key press, so the cancel takes the keyboard's path and not that of a
    // button command.
    owner->play({[](HWND) { platform::injectKeyPress(VK_ESCAPE); }});
    EXPECT_FALSE(runSelBlockDialog(CWnd::FromHandle(owner->handle), name));
    EXPECT_EQ(name, "");
}

TEST_F(SelBlockFixture, Picture)
{
    auto dialog = picker();
    // Stays false if the script never runs, so a picture that was not taken fails the test.
    bool matched = false;
    owner->play({[&](HWND window) {
        HBITMAP picture = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(picture, "selblock");
        // The test owns the rendered bitmap and frees it once it has been compared.
        DeleteObject(picture);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(matched);
}

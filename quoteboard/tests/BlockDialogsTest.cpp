// The watch-list group dialogs driven headless: the list of groups with their fill levels,
// confirm and exit, a new group through the name dialog (refusals of empty names and of
// forbidden characters, the 8-character limit), deletion with its question and the refusal of
// the last group.
#include <deque>
#include <functional>

#include "BlockDialogs.h"
#include "GoldenSupport.h"
#include "QuoteboardTestSupport.h"
#include "platform/headless.h"

namespace {

using namespace qbtest;

// Steps run on each shown dialog, in order.
std::deque<std::function<void(HWND, UINT)>> g_steps;
void runStep(HWND dialog, UINT id)
{
    if (g_steps.empty()) {
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step(dialog, id);
}

void post(HWND dialog, UINT command) { PostMessage(dialog, WM_COMMAND, command, 0); }

struct Box {
    std::string text, caption;
    UINT type;
};

class BlockDialogsTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        g_steps.clear();
        quoteboard::SetDialogShownHook(&runStep);
        previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
            boxes.push_back({r.text, r.caption, r.type});
            return answer;
        });
        watchLists.upperLimit = 50;
        watchLists.groups = {{"A", {stock("600000"), stock("600001"), stock("600002")}}, {"B", {}}};
    }
    void TearDown() override
    {
        platform::setMessageBoxResponder(previous);
        quoteboard::SetDialogShownHook(nullptr);
        g_steps.clear();
        QuoteboardFixture::TearDown();
    }
    static std::vector<std::string> rows(HWND dialog)
    {
        std::vector<std::string> out;
        HWND list = GetDlgItem(dialog, CSwitchBlockDlg::kList);
        const int count = int(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char name[64] = {}, fill[64] = {};
            LVITEM item{};
            item.iSubItem = 0;
            item.pszText = name;
            item.cchTextMax = sizeof name;
            SendMessage(list, LVM_GETITEMTEXT, WPARAM(i), LPARAM(&item));
            item.iSubItem = 1;
            item.pszText = fill;
            item.cchTextMax = sizeof fill;
            SendMessage(list, LVM_GETITEMTEXT, WPARAM(i), LPARAM(&item));
            out.push_back(std::string(name) + " " + fill);
        }
        return out;
    }
    static int selected(HWND dialog)
    {
        return int(SendMessage(GetDlgItem(dialog, CSwitchBlockDlg::kList), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    }
    static void select(HWND dialog, int row)
    {
        HWND list = GetDlgItem(dialog, CSwitchBlockDlg::kList);
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
    }

    platform::MessageBoxResponder previous;
    std::vector<Box> boxes;
    int answer = IDOK;
};

TEST_F(BlockDialogsTest, GroupsWithTheirFillAndThePreselectedGroup)
{
    std::vector<std::string> shown;
    int preselected = -1;
    g_steps.push_back([&](HWND dialog, UINT id) {
        EXPECT_EQ(id, CSwitchBlockDlg::IDD);
        shown = rows(dialog);
        preselected = selected(dialog);
        ShowWindow(dialog, SW_SHOW); // the modal loop shows it after its initialisation
        expectWindowGolden("switch_block_dialog", dialog);
        select(dialog, 0);
        post(dialog, CSwitchBlockDlg::kConfirm);
    });
    CSwitchBlockDlg dialog;
    dialog.m_strGroupName = "B";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"A (3/50)", "B (0/50)"}));
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(dialog.m_strGroupName, "A");
    // Exit ends with Cancel and keeps the name given on entry.
    g_steps.push_back([](HWND dialog, UINT) { post(dialog, CSwitchBlockDlg::kExit); });
    CSwitchBlockDlg second;
    second.m_strGroupName = "B";
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.m_strGroupName, "B");
}

TEST_F(BlockDialogsTest, ANewGroupThroughTheNameDialogWithItsRefusals)
{
    HWND groups = nullptr;
    std::vector<std::string> after;
    g_steps.push_back([&](HWND dialog, UINT) {
        groups = dialog;
        post(dialog, CSwitchBlockDlg::kNew);
    });
    // The name dialog: an empty name, a forbidden character, then a good name.
    g_steps.push_back([&](HWND dialog, UINT id) {
        EXPECT_EQ(id, CInputNewBlockNameDlg::IDD);
        HWND edit = GetDlgItem(dialog, CInputNewBlockNameDlg::kEdit);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        SetWindowText(edit, "a/b");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        SetWindowText(edit, "新组");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        post(groups, CSwitchBlockDlg::kConfirm);
    });
    CSwitchBlockDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "自选板块名称不能为空，请输入。");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[1].text, "自选股分组名称中不能包含以下非法字符：<>/|\\:\"*?");
    EXPECT_EQ(boxes[1].type & MB_ICONERROR, UINT(MB_ICONERROR));
    ASSERT_EQ(watchLists.groups.size(), 3u);
    EXPECT_EQ(watchLists.groups[2].first, "新组");
    // The new group is selected after the list is filled again, and confirmed.
    EXPECT_EQ(dialog.m_strGroupName, "新组");
}

TEST_F(BlockDialogsTest, AFailedCreationShowsTheManagersMessageAndPicksNothing)
{
    watchLists.refuseAdd = "分组已满";
    HWND groups = nullptr;
    g_steps.push_back([&](HWND dialog, UINT) {
        groups = dialog;
        post(dialog, CSwitchBlockDlg::kNew);
    });
    g_steps.push_back([&](HWND dialog, UINT) {
        SetWindowText(GetDlgItem(dialog, CInputNewBlockNameDlg::kEdit), "C");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        post(groups, CSwitchBlockDlg::kExit);
    });
    CSwitchBlockDlg dialog;
    dialog.m_strGroupName = "A";
    dialog.DoModal();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "分组已满");
    EXPECT_EQ(boxes[0].caption, "创建分组失败");
    EXPECT_EQ(dialog.m_strGroupName, "");
    EXPECT_EQ(watchLists.groups.size(), 2u);
}

TEST_F(BlockDialogsTest, DeletionAsksAndTheLastGroupIsNeverDeleted)
{
    answer = IDYES;
    std::vector<std::string> after;
    g_steps.push_back([&](HWND dialog, UINT) {
        select(dialog, 1);
        SendMessage(dialog, WM_COMMAND, CSwitchBlockDlg::kDelete, 0);
        after = rows(dialog);
        // One group left: deleting it is refused.
        select(dialog, 0);
        SendMessage(dialog, WM_COMMAND, CSwitchBlockDlg::kDelete, 0);
        post(dialog, CSwitchBlockDlg::kExit);
    });
    CSwitchBlockDlg dialog;
    dialog.DoModal();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "\"B\" 确认要删除?");
    EXPECT_EQ(boxes[0].caption, "注意");
    EXPECT_EQ(after, (std::vector<std::string>{"A (3/50)"}));
    EXPECT_EQ(boxes[1].text, "当前自选股只剩最后一个，无法再删除！");
    EXPECT_EQ(boxes[1].caption, "提示");
    ASSERT_EQ(watchLists.groups.size(), 1u);
}

TEST_F(BlockDialogsTest, TheNameKeepsEightCharacters)
{
    EXPECT_EQ(quoteboard::WideCharacterCount("自选股分组一二三"), 8);
    EXPECT_EQ(quoteboard::WideCharacterCount("ab自选"), 4);
    std::string text;
    g_steps.push_back([&](HWND dialog, UINT) {
        HWND edit = GetDlgItem(dialog, CInputNewBlockNameDlg::kEdit);
        SetWindowText(edit, "一二三四五六七八");
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CInputNewBlockNameDlg::kEdit, EN_CHANGE), LPARAM(edit));
        SetWindowText(edit, "一二三四五六七八九");
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CInputNewBlockNameDlg::kEdit, EN_UPDATE), LPARAM(edit));
        char shown[64] = {};
        GetWindowText(edit, shown, sizeof shown);
        text = shown;
        expectWindowGolden("block_name_dialog", dialog);
        post(dialog, IDOK);
    });
    CInputNewBlockNameDlg dialog;
    dialog.m_nWarnGuard = 1;
    dialog.m_strForbidden = "<>/|\\:\"*?";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(text, "一二三四五六七八");
    EXPECT_EQ(dialog.m_strLastText, "一二三四五六七八");
}

} // namespace

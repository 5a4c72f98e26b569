// The watch-list group dialogs driven headless: the list of groups with their fill levels,
// confirm and exit, a new group through the name dialog (refusals of empty names and of
// forbidden characters, the 8-character limit), deletion with its question and the refusal of
// the last group.
#include <algorithm>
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
// Installed as the dialog-shown hook, so it runs once for each dialog shown and takes the next
// step from the front of the queue. A test must therefore queue its steps in the order the dialogs
// open, nested ones included.
void runStep(HWND dialog, UINT id)
{
    // A dialog for which no step is queued gets a Cancel, so a surprise dialog ends its modal loop
    // instead of hanging the test run.
    if (g_steps.empty()) {
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The step leaves the queue before it runs. A step may send a command that opens another
    // dialog, which enters runStep again from inside this call; that inner call must find the
    // following step in front, and the running function must not be destroyed under itself.
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step(dialog, id);
}

// Queues the command, so the dialog handles it after the running step has returned. Steps use
// SendMessage instead where they need the result of the command before going on.
void post(HWND dialog, UINT command) { PostMessage(dialog, WM_COMMAND, command, 0); }

// One message box as the code under test asked for it; the tests compare the recorded boxes by
// position, so their order matters.
struct Box {
    std::string text, caption;
    UINT type;
};

// Runs the dialogs without a user: the queued steps act on each dialog and the responder answers
// each message box at once while recording it. Both hooks are global to the process, so they are
// set in SetUp and taken back in TearDown.
class BlockDialogsTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        g_steps.clear();
        quoteboard::SetDialogShownHook(&runStep);
        // The lambda holds this fixture, and it reads the answer at the moment a box is asked for,
        // so a step can change the reply between two boxes.
        previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
            boxes.push_back({r.text, r.caption, r.type});
            return answer;
        });
        // The limit is the second number of the fill level: group A with three codes shows as
        // (3/50), the empty B as (0/50).
        watchLists.upperLimit = 50;
        watchLists.groups = {{"A", {stock("600000"), stock("600001"), stock("600002")}}, {"B", {}}};
    }
    void TearDown() override
    {
        // The responder captured this fixture, so the earlier one goes back before the fixture is
        // destroyed. Steps left over by a failed test are dropped too, since they refer to locals
        // of that test.
        platform::setMessageBoxResponder(previous);
        quoteboard::SetDialogShownHook(nullptr);
        g_steps.clear();
        QuoteboardFixture::TearDown();
    }
    // Reads the list as the control holds it, not the data behind it: the texts of columns 0 and 1
    // are joined by a space, giving for example "A (3/50)".
    static std::vector<std::string> rows(HWND dialog)
    {
        std::vector<std::string> out;
        HWND list = GetDlgItem(dialog, CSwitchBlockDlg::kList);
        const int count = int(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char name[64] = {}, fill[64] = {};
            LVITEM item{};
            item.iSubItem = 0;
            // On input pszText and cchTextMax describe the caller's buffer, so both are set again
            // before the second column is read.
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
        // Starting at -1 makes the search include row 0. The result is also -1 when no row is
        // selected, which differs from any row number.
        return int(SendMessage(GetDlgItem(dialog, CSwitchBlockDlg::kList), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    }
    static void select(HWND dialog, int row)
    {
        HWND list = GetDlgItem(dialog, CSwitchBlockDlg::kList);
        LVITEM state{};
        // The mask names the bits to change and the state gives their new values; without the mask
        // the message would change nothing.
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
    // The lambdas capture locals by reference. This works because DoModal runs the step before it
    // returns, while those locals are still alive.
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
    // The name given on entry, B, is looked up in the list and its row 1 is selected before the
    // step runs.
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
    // The group dialog's window is kept here for the next step, which runs in the nested name
    // dialog but must also send a command to the dialog below it.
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
        // Sending OK runs the check and its message box, answered at once by the responder, before
        // the call returns. So three attempts fit in one step: the first two add a box each and
        // leave the dialog open, the third is accepted without one.
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        SetWindowText(edit, "a/b");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        SetWindowText(edit, "新组");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        // Queued for the group dialog after the name dialog has already handled its accepted OK,
        // so the confirm meets a list that holds the new group.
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
    // The text set here is the reason the refused creation reports; the test expects it unchanged
    // as the message of the box.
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
    // The name was A on entry, and after the failed creation it is empty although the dialog was
    // left through Exit. A plain Exit, without such a failure, keeps the name.
    EXPECT_EQ(dialog.m_strGroupName, "");
    EXPECT_EQ(watchLists.groups.size(), 2u);
}

TEST_F(BlockDialogsTest, DeletionAsksAndTheLastGroupIsNeverDeleted)
{
    // The deletion question needs Yes; the default answer of the fixture, OK, is a different
    // value.
    answer = IDYES;
    std::vector<std::string> after;
    g_steps.push_back([&](HWND dialog, UINT) {
        select(dialog, 1);
        // Sent rather than posted, so the question is answered and the list filled again before
        // the rows are read on the next line.
        SendMessage(dialog, WM_COMMAND, CSwitchBlockDlg::kDelete, 0);
        after = rows(dialog);
        // One group left: deleting it is refused.
        select(dialog, 0);
        // Yes is still the answer here, but the second box is the refusal and not a question, and
        // group A stays in the store.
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
    std::string text;
    g_steps.push_back([&](HWND dialog, UINT) {
        HWND edit = GetDlgItem(dialog, CInputNewBlockNameDlg::kEdit);
        // Eight characters reported with EN_CHANGE become the remembered text; the ninth, reported
        // with EN_UPDATE, is taken back to it. The limit counts characters and not bytes, since
        // each of these takes more than one byte.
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
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(text, "一二三四五六七八");
    EXPECT_EQ(dialog.m_strLastText, "一二三四五六七八");
}

} // namespace

// ---- the bulk operation dialog ----

#include "DrawQuoteReportSelfBlock.h"

namespace {

// Adds an owner report, four codes and a scripted popup menu to the step queue and message boxes
// it inherits. The codes at indexes 0, 2 and 3 get a property, so rows 0, 1 and 2 of the dialog
// stand for codes[0], codes[2] and codes[3].
class BulkDialogTest : public BlockDialogsTest {
protected:
    void SetUp() override
    {
        BlockDialogsTest::SetUp();
        // The bulk dialog is checked with the skinned frame the library gives it.
        ASSERT_TRUE(loadSkin());
        quoteboard::Handles().tools = &tools;
        for (const char* code : {"600100", "600101", "600102", "600103"})
            codes.push_back(stock(code));
        for (size_t i = 0; i < codes.size(); ++i)
            if (i != 1) // 600101 has no code property: no row
                stores.add(codes[i], "股" + std::to_string(i));
        watchLists.groups = {{"A", codes}, {"B", {}}};
        owner.SetRegionNode(&region);
        CDrawBaseParam param;
        param.SetString("colInfo", "1,3,4");
        owner.Create(&param);
        owner.SetRect(RECT{0, 0, 400, 300});
        // Stands in for the user's pick in a popup menu: the tracker returns menuChoice as it is
        // at that moment. It starts at 0, the value that means nothing was chosen.
        trackerBefore = platform::setPopupMenuTracker([this](const platform::PopupMenuRequest&) { return menuChoice; });
    }
    void TearDown() override
    {
        platform::setPopupMenuTracker(trackerBefore);
        BlockDialogsTest::TearDown();
    }
    // A click on the check box of a row, as the mouse gives it.
    static void clickCheck(HWND dialog, int row)
    {
        HWND list = GetDlgItem(dialog, CBulkOperationDlg::kList);
        // LVM_GETITEMRECT reads from the left member which rectangle is wanted, then overwrites
        // the structure with the answer.
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&bounds));
        const int y = (bounds.top + bounds.bottom) / 2;
        for (int x = bounds.left; x < bounds.left + 40; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = POINT{x, y};
            SendMessage(list, LVM_HITTEST, 0, LPARAM(&hit));
            if (hit.iItem == row && (hit.flags & LVHT_ONITEMSTATEICON)) {
                // Button down and up are both sent, at the same point, to make one complete click.
                SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
                SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
                return;
            }
        }
        ADD_FAILURE() << "no check box in row " << row;
    }
    static bool checked(HWND dialog, int row)
    {
        const UINT state = UINT(SendMessage(GetDlgItem(dialog, CBulkOperationDlg::kList), LVM_GETITEMSTATE,
                                            WPARAM(row), LVIS_STATEIMAGEMASK));
        // The state image index is kept in bits 12 to 15 and counts from 1: index 1 is the empty
        // box and index 2 the ticked one, so a ticked row gives 0x2000 >> 12 = 2.
        return (state >> 12) == 2;
    }

    TestSundry tools;
    TestRegion region;
    CDrawQuoteReportSelfBlock owner;
    std::vector<common::CodeID> codes;
    platform::PopupMenuTracker trackerBefore;
    UINT menuChoice = 0;
};

TEST_F(BulkDialogTest, RowsKeepTheirSecuritiesAndTicksKeepTheirOrder)
{
    CBulkOperationDlg dialog(&owner, "A", codes);
    std::string caption;
    int rows = -1;
    std::vector<common::CodeID> afterClicks, afterAll, afterInvert;
    g_steps.push_back([&](HWND window, UINT id) {
        EXPECT_EQ(id, CBulkOperationDlg::IDD);
        char text[64] = {};
        GetWindowText(window, text, sizeof text);
        caption = text;
        rows = int(SendMessage(GetDlgItem(window, CBulkOperationDlg::kList), LVM_GETITEMCOUNT, 0, 0));
        ShowWindow(window, SW_SHOW);
        expectWindowGolden("bulk_operation_dialog", window);
        // Rows are clicked in the order 2, 0, 1, and the ticks must come out in that order as
        // codes[3], codes[0], codes[2], not in the order of the list.
        clickCheck(window, 2);
        clickCheck(window, 0);
        clickCheck(window, 1);
        afterClicks = dialog.m_ticked;
        clickCheck(window, 0); // untick
        // At this point codes[3] and codes[2] are ticked, in click order. Ticking all gives the
        // order of the list again: codes[0], codes[2], codes[3].
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kAll, 0);
        afterAll = dialog.m_ticked;
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kNone, 0);
        clickCheck(window, 0);
        clickCheck(window, 2);
        // Rows 0 and 2 are ticked before the inversion, so row 1 alone remains, which is codes[2].
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kInvert, 0);
        afterInvert = dialog.m_ticked;
        EXPECT_FALSE(checked(window, 0));
        EXPECT_TRUE(checked(window, 1));
        post(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The caption counts the four codes passed in, while the list has three rows because one code
    // has no property.
    EXPECT_EQ(caption, "批量操作代码[4只]");
    EXPECT_EQ(rows, 3);
    // Row 1 shows 600102 (600101 has no row), so the ticks name the securities shown.
    EXPECT_EQ(afterClicks, (std::vector<common::CodeID>{codes[3], codes[0], codes[2]}));
    EXPECT_EQ(afterAll, (std::vector<common::CodeID>{codes[0], codes[2], codes[3]}));
    EXPECT_EQ(afterInvert, (std::vector<common::CodeID>{codes[2]}));
}

// Each mark type of the mark menu shows its picture (mark type n: image n - 1 of the reports'
// mark images); 取消标记 and 标记文本 have none.
TEST_F(BulkDialogTest, TheMarkMenuShowsEachTypesPicture)
{
    // Ten images, each filled with a colour worked out from its index, so that a picture found in
    // the menu can be traced to the image it came from.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 10, 0);
    for (int n = 0; n < 10; ++n) {
        HDC screen = GetDC(nullptr);
        // Made from the screen's device context: a fresh memory context holds a monochrome bitmap,
        // and a bitmap compatible with it would lose the colours.
        HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
        ReleaseDC(nullptr, screen);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        const RECT all{0, 0, 16, 16};
        HBRUSH colour = CreateSolidBrush(RGB(20 * n, 200 - 10 * n, 40));
        FillRect(dc, &all, colour);
        DeleteObject(colour);
        // The bitmap must be out of the device context before ImageList_Add reads it. The list
        // makes its own copy, so the bitmap can be deleted afterwards.
        SelectObject(dc, old);
        DeleteDC(dc);
        ImageList_Add(images, picture, nullptr);
        DeleteObject(picture);
    }
    CBulkOperationDlg dialog(&owner, "A", codes);
    dialog.m_markImages = images;
    HMENU menu = dialog.BuildMarkMenu();
    // Twelve entries: the first and the last have no picture, and positions 1 to 10 are the ten
    // mark types.
    ASSERT_EQ(GetMenuItemCount(menu), 12);
    for (int position = 0; position < 12; ++position) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_CHECKMARKS | MIIM_ID;
        ASSERT_TRUE(GetMenuItemInfo(menu, UINT(position), TRUE, &info));
        if (position == 0 || position == 11) {
            EXPECT_EQ(info.hbmpUnchecked, nullptr) << position;
            continue;
        }
        // Position 3, for example, has command 4811 and shows image 2, whose colour is RGB(40,
        // 180, 40).
        EXPECT_EQ(info.wID, UINT(4808 + position));
        ASSERT_NE(info.hbmpUnchecked, nullptr) << position;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, info.hbmpUnchecked);
        const int n = position - 1;
        EXPECT_EQ(GetPixel(dc, 8, 8), RGB(20 * n, 200 - 10 * n, 40)) << position;
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Destroying a menu does not delete the bitmaps set on its items, so they are freed
    // separately, once no menu item refers to them. The image list belongs to this test, which
    // destroys it last.
    DestroyMenu(menu);
    dialog.FreeMarkPictures();
    ImageList_Destroy(images);
}

// Opened from the watch list's menu (批量操作), every button shows its caption whole in the skin:
// the caption's pixels (the button drawn with and without it) stay inside the button's face.
TEST_F(BulkDialogTest, EveryButtonShowsItsCaptionWhole)
{
    std::vector<std::string> clipped;
    int buttons = 0;
    g_steps.push_back([&](HWND window, UINT id) {
        EXPECT_EQ(id, CBulkOperationDlg::IDD);
        ShowWindow(window, SW_SHOW);
        platform::pumpMessages();
        const UINT ids[] = {CBulkOperationDlg::kDelete, CBulkOperationDlg::kMarks, CBulkOperationDlg::kMove,
                            CBulkOperationDlg::kAll,    CBulkOperationDlg::kNone,  CBulkOperationDlg::kInvert,
                            IDOK};
        for (UINT button : ids) {
            HWND control = GetDlgItem(window, int(button));
            ASSERT_NE(control, nullptr) << button;
            ++buttons;
            char caption[64] = {};
            GetWindowText(control, caption, sizeof caption);
            // The button is drawn twice, with and without its text, so the pixels that differ are
            // those of the caption whatever the skin paints behind it. The text is put back
            // afterwards.
            HBITMAP with = platform::renderWindow(control, false);
            SetWindowText(control, "");
            HBITMAP without = platform::renderWindow(control, false);
            SetWindowText(control, caption);
            RECT face{};
            GetClientRect(control, &face);
            HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
            HGDIOBJ oldA = SelectObject(a, with), oldB = SelectObject(b, without);
            // The range starts empty, and right stays -1 if no pixel differs, which counts as a
            // failure because the caption is then invisible. In a face 80 pixels wide the caption
            // must lie within columns 3 to 76.
            int left = face.right, right = -1;
            for (int y = 0; y < face.bottom; ++y)
                for (int x = 0; x < face.right; ++x)
                    if (GetPixel(a, x, y) != GetPixel(b, x, y)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            // A bitmap cannot be deleted while it is selected in a device context, so the old ones
            // go back first.
            SelectObject(a, oldA);
            SelectObject(b, oldB);
            DeleteDC(a);
            DeleteDC(b);
            DeleteObject(with);
            DeleteObject(without);
            // The caption is drawn 2 pixels inside the face; a clipped one reaches that edge.
            if (right < 0 || left <= 2 || right >= face.right - 3)
                clipped.push_back(std::string(caption) + " " + std::to_string(left) + ".." +
                                  std::to_string(right) + " of " + std::to_string(face.right));
        }
        post(window, IDOK);
    });
    owner.RunMenuCommand(4838); // 批量操作
    // Shows that the step ran and reached all seven buttons; if the dialog had not opened, the
    // empty list of clipped captions would pass by itself.
    EXPECT_EQ(buttons, 7);
    EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

TEST_F(BulkDialogTest, EmptyTicksAreToldAndMarksDeleteAndMoveGoToTheOwner)
{
    CBulkOperationDlg first(&owner, "A", codes);
    g_steps.push_back([&](HWND window, UINT) {
        // Nothing is ticked yet, so each of the three commands answers with its own box and leaves
        // the dialog open. That gives the three boxes checked below.
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kDelete, 0);
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kMarks, 0);
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kMove, 0);
        clickCheck(window, 0);
        clickCheck(window, 2);
        // Set before the command is sent, because the menu tracker reads it while the marks
        // command is running. Command 4811 must end as mark type 3 on both ticked codes.
        menuChoice = 4811; // 标记类型-3
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kMarks, 0);
        // The ticks survive the marking, so the same two codes, codes[0] and codes[3], are now
        // deleted from group A.
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kDelete, 0); // closes the dialog
    });
    first.DoModal();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "请在左边勾选需要删除自选的证券");
    EXPECT_EQ(boxes[0].caption, "温馨提示");
    EXPECT_EQ(boxes[1].text, "请在左边勾选需要标记的证券");
    EXPECT_EQ(boxes[2].text, "请在左边勾选需要更改分组的股票");
    EXPECT_EQ(marks.marks[CodeIdToString(codes[0])].type, 3);
    EXPECT_EQ(marks.marks[CodeIdToString(codes[3])].type, 3);
    // codes[1] has no row and could not be ticked, yet it stays in the group: the deletion takes
    // out the ticked codes and does not rebuild the group from the rows.
    EXPECT_EQ(*watchLists.find("A"), (std::vector<common::CodeID>{codes[1], codes[2]}));

    // Move: the change-group dialog picks B; the owner switches the ticked codes and it closes.
    CBulkOperationDlg second(&owner, "A", *watchLists.find("A"));
    g_steps.push_back([&](HWND window, UINT) {
        // Group A now holds codes[1] and codes[2]. The first has no row, so row 0 is codes[2], and
        // one code is moved: "A>B:1".
        clickCheck(window, 0);
        SendMessage(window, WM_COMMAND, CBulkOperationDlg::kMove, 0);
    });
    // Runs while the move command of the step before is still being handled, since that command
    // opens the group dialog and waits for its result.
    g_steps.push_back([&](HWND groups, UINT id) {
        EXPECT_EQ(id, CSwitchBlockDlg::IDD);
        select(groups, 1);
        post(groups, CSwitchBlockDlg::kConfirm);
    });
    second.DoModal();
    EXPECT_EQ(watchLists.switched, (std::vector<std::string>{"A>B:1"}));
}

} // namespace

namespace {

TEST_F(BlockDialogsTest, TheMarkTextDialogEditsTheTextAtItsPoint)
{
    RECT where{0, 0, 0, 0};
    g_steps.push_back([&](HWND dialog, UINT id) {
        EXPECT_EQ(id, CMarkContentDlg::IDD);
        // The position is stored inside the step because the window no longer exists once the
        // function has returned.
        GetWindowRect(dialog, &where);
        HWND edit = GetDlgItem(dialog, CMarkContentDlg::kEdit);
        char text[64] = {};
        GetWindowText(edit, text, sizeof text);
        EXPECT_STREQ(text, "旧文本");
        DWORD begin = 0, end = 0;
        SendMessage(edit, EM_GETSEL, WPARAM(&begin), LPARAM(&end));
        // The text has three characters and the position is 6, as each of them counts for two
        // bytes here.
        EXPECT_EQ(begin, 6u); // the caret at the end of the text
        ShowWindow(dialog, SW_SHOW);
        expectWindowGolden("mark_text_dialog", dialog);
        SetWindowText(edit, "关注\r\n第二行");
        post(dialog, IDOK);
    });
    EXPECT_EQ(quoteboard::EditMarkTextWithDialog("旧文本", POINT{120, 80}), "关注\r\n第二行");
    EXPECT_EQ(where.left, 120);
    EXPECT_EQ(where.top, 80);
    // Cancel keeps the initial text.
    g_steps.push_back([](HWND dialog, UINT) { post(dialog, IDCANCEL); });
    EXPECT_EQ(quoteboard::EditMarkTextWithDialog("旧文本", POINT{0, 0}), "旧文本");
}

TEST_F(BlockDialogsTest, TheNewPageNameRefusesEmptyAndTheSettingName)
{
    g_steps.push_back([](HWND dialog, UINT id) {
        EXPECT_EQ(id, CQuoteNewTabGroupDlg::IDD);
        HWND edit = GetDlgItem(dialog, CQuoteNewTabGroupDlg::kEdit);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        // The spaces around the name are removed before it is checked, so this is refused as the
        // setting name itself. In the same way the last name is accepted and kept without its
        // spaces.
        SetWindowText(edit, " 设置 ");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        SetWindowText(edit, "  我的页 ");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    CQuoteNewTabGroupDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strName, "我的页");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "新建行组名不能为空");
    EXPECT_EQ(boxes[1].text, "抱歉! \"设置\"无法作为新列的名称，请更改一个名字");
}

} // namespace

#include "QuoteColumnSetting.h"

namespace {

// Pages stored by key and name (the column setting's provider).
class StoredPages : public TestColumns {
public:
    // The values alternate between column id and width: {1, 60, 3, 60} is column 1 and column 3,
    // both 60 wide.
    std::map<std::string, std::vector<unsigned>> pages; // "key/name" -> pairs
    std::vector<std::string> order{"行情", "财务"};
    std::vector<std::string> deleted;
    TableColProperty exchange{"交易所", 0, 29, 60};
    int saves = 0;
    bool savesFail = false; // a failed save keeps the changes pending, as the storage does
    // Success is 1 and failure 0, and a failed call is not counted, so saves holds the number of
    // writes that succeeded.
    int Save() override
    {
        if (savesFail)
            return 0;
        ++saves;
        return 1;
    }
    TableColProperty* GetColumnProperty(int id) override
    {
        // Column 29 is answered here, with a width of 60; other ids go to the base class.
        return id == 29 ? &exchange : TestColumns::GetColumnProperty(id);
    }
    int GetTableGroups(const char*, std::vector<std::string>* out) override
    {
        *out = order;
        return int(out->size());
    }
    int GetDefaultTableGroups(const char*, std::vector<std::string>* out) override
    {
        // Appends to the caller's vector, unlike GetTableGroups, which replaces what it holds.
        out->push_back("行情");
        return 1;
    }
    int GetDispColumns(const std::string& key, const std::string& name, std::vector<unsigned>** out) override
    {
        auto found = pages.find(key + "/" + name);
        // For a page that is not stored the result is -1 and the caller's pointer is left as it
        // was.
        if (found == pages.end())
            return -1;
        *out = &found->second;
        // The count is of values, not of columns: a page of four columns returns 8. The pointer
        // handed out leads into the map itself and stays valid until that page is deleted; storing
        // the page again changes the vector behind it.
        return int(found->second.size());
    }
    void SetDispColumns(const std::string& key, const std::string& name, const std::vector<unsigned>* pairs) override
    {
        // Creates the page or replaces its whole content. The pointer is followed without a check,
        // so it must not be null.
        pages[key + "/" + name] = *pairs;
    }
    int DeleteDispGroup(const char* key, const std::string& name) override
    {
        // The page leaves both the stored columns and the list of names; otherwise GetTableGroups
        // would go on naming a page that has no columns.
        deleted.push_back(name);
        pages.erase(std::string(key) + "/" + name);
        order.erase(std::remove(order.begin(), order.end(), name), order.end());
        return 1;
    }
};

class ColumnSettingTest : public BlockDialogsTest {
protected:
    void SetUp() override
    {
        BlockDialogsTest::SetUp();
        // The dialogs get their columns through this global handle, so it must be set before a
        // column setting dialog is made.
        quoteboard::Handles().columns = &stored;
        stored.pages["default/行情"] = {1, 60, 3, 60, 4, 80, 9, 60};
        stored.pages["default/财务"] = {1, 60, 4, 80, 40001, 70};
    }
    // Keeps the ids and drops the widths, so the tests can compare the order of the columns alone.
    static std::vector<int> ids(CQuoteColumnSetting& dialog)
    {
        std::vector<int> out;
        for (const auto& [id, width] : dialog.Entries())
            out.push_back(id);
        return out;
    }
    StoredPages stored;
};

TEST_F(ColumnSettingTest, AddingKeepsTheFixedColumnsInFrontAndStoringOrdersThem)
{
    // The empty key opens the page stored under "default", as the columns 1, 4 and 40001 show.
    CQuoteColumnSetting dialog("", "财务", nullptr);
    std::vector<int> opened, afterAdds, afterRemoveAll;
    bool deleteEnabled = true;
    g_steps.push_back([&](HWND window, UINT id) {
        EXPECT_EQ(id, CQuoteColumnSetting::IDD);
        opened = ids(dialog);
        // Starting from 1, 4, 40001, the three additions end in different places: 33 in front of
        // column 1, 2 right behind column 4 and 25 at the end.
        dialog.AddColumn("", 33);
        dialog.AddColumn("", 2);
        dialog.AddColumn("", 25);
        dialog.AddColumn("", 4);  // already there by caption: selected, not added
        afterAdds = ids(dialog);
        dialog.m_bModified = 1;
        // Removing all leaves columns 1 and 4 and takes 33 away, although it stood in front of
        // them.
        SendMessage(window, WM_COMMAND, CQuoteColumnSetting::kRemoveAll, 0);
        afterRemoveAll = ids(dialog);
        ShowWindow(window, SW_SHOW);
        expectWindowGolden("column_setting_dialog", window);
        // Back to the protected page: it cannot be deleted.
        SendMessage(GetDlgItem(window, CQuoteColumnSetting::kPages), CB_SETCURSEL, 0, 0);
        answer = IDCANCEL; // drop the changes of the finance page
        // CB_SETCURSEL does not notify the parent window, so the selection change is sent by hand;
        // without it the dialog would not learn of the other page.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(CQuoteColumnSetting::kPages, CBN_SELCHANGE), 0);
        deleteEnabled = IsWindowEnabled(GetDlgItem(window, CQuoteColumnSetting::kDeletePage));
        post(window, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(opened, (std::vector<int>{1, 4, 40001}));
    EXPECT_EQ(afterAdds, (std::vector<int>{33, 1, 4, 2, 40001, 25}));
    EXPECT_EQ(afterRemoveAll, (std::vector<int>{1, 4}));
    EXPECT_FALSE(deleteEnabled);
    EXPECT_EQ(dialog.m_bSaved, 0);
}

TEST_F(ColumnSettingTest, ANewPageStartsWithCodeAndNameAndIsStoredOnOk)
{
    CQuoteColumnSetting dialog("default", "行情", nullptr);
    std::vector<int> fresh;
    int modified = 0;
    std::string page;
    g_steps.push_back([&](HWND window, UINT) {
        // Returns after the nested name dialog has closed, so the three lines that follow read the
        // state of the new page.
        SendMessage(window, WM_COMMAND, CQuoteColumnSetting::kNew, 0); // runs the name dialog
        fresh = ids(dialog);
        modified = dialog.m_bModified;
        page = dialog.m_strPageName;
        post(window, IDOK); // asks whether to leave saving (answered OK), stores, closes
    });
    g_steps.push_back([](HWND name, UINT id) {
        EXPECT_EQ(id, CQuoteNewTabGroupDlg::IDD);
        SetWindowText(GetDlgItem(name, CQuoteNewTabGroupDlg::kEdit), "新页");
        SendMessage(name, WM_COMMAND, IDOK, 0);
    });
    answer = IDOK;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(fresh, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(page, "新页");
    // The new page is stored under the key of the dialog with columns 1, 3 and 4 and their widths,
    // as id and width pairs.
    EXPECT_EQ(stored.pages["default/新页"], (std::vector<unsigned>{1, 60, 3, 60, 4, 80}));
    EXPECT_EQ(dialog.m_bSaved, 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "当前已经做出修改,并没有保存,请问是否要退出(同时保存)?");
}

TEST_F(ColumnSettingTest, StoringOnlyColumn29AndAnEmptyPageIsRefused)
{
    CQuoteColumnSetting dialog("default", "行情", nullptr);
    bool storedOnly29 = false, refused = false;
    g_steps.push_back([&](HWND window, UINT) {
        SendMessage(window, WM_COMMAND, CQuoteColumnSetting::kRemoveAll, 0); // keeps 1, 3, 4
        dialog.m_bModified = 1;
        // Make the list hold column 29 only.
        while (!dialog.Entries().empty())
            SendMessage(GetDlgItem(window, CQuoteColumnSetting::kPage), LVM_DELETEITEM, 0, 0);
        // Store is called directly on the emptied list: it returns false and shows the box. With
        // column 29 added it succeeds, so a page needs neither of the columns that removing all
        // keeps.
        refused = !dialog.Store("行情");
        dialog.AddColumn("", 29);
        dialog.m_bModified = 1;
        storedOnly29 = dialog.Store("行情");
        // Cancelling after a successful Store does not undo it: the page remains stored and
        // m_bSaved remains 1.
        post(window, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(refused);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "字段分组不允许为空");
    EXPECT_TRUE(storedOnly29);
    EXPECT_EQ(stored.pages["default/行情"], (std::vector<unsigned>{29, 60}));
    EXPECT_EQ(dialog.m_bSaved, 1);
}

// What OK stored is written before the dialog returns (a client killed then keeps it); a write
// that fails says so and keeps the dialog open, and the next OK writes it.
TEST_F(ColumnSettingTest, OkWritesThePageBeforeItReturnsAndAFailedWriteKeepsTheDialogOpen)
{
    CQuoteColumnSetting dialog("default", "行情", nullptr);
    bool openAfterFailure = false;
    int savesMeanwhile = -1;
    stored.savesFail = true;
    g_steps.push_back([&](HWND window, UINT) {
        // The step runs before the modal loop shows the window, so it is shown here; otherwise the
        // visibility check after the failed OK would fail even for a dialog that stayed open.
        ShowWindow(window, SW_SHOW);
        dialog.AddColumn("", 25);
        dialog.m_bModified = 1;
        SendMessage(window, WM_COMMAND, IDOK, 0); // the write fails: a box, the dialog stays
        openAfterFailure = IsWindowVisible(window) != FALSE;
        // Taken between the two attempts: it must be 0 after the failed one, and the total must be
        // 1 after the second, so the page is written exactly once.
        savesMeanwhile = stored.saves;
        stored.savesFail = false;
        SendMessage(window, WM_COMMAND, IDOK, 0);
    });
    answer = IDOK;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterFailure) << "closed as if saved";
    EXPECT_EQ(savesMeanwhile, 0);
    EXPECT_EQ(stored.saves, 1) << "confirmed but only in memory";
    // Searched by its text and not by position, because other boxes, such as the question about
    // unsaved changes, may be recorded as well.
    const auto failure = std::find_if(boxes.begin(), boxes.end(),
                                      [](const auto& box) { return box.text.find("未能保存") != std::string::npos; });
    ASSERT_NE(failure, boxes.end());
    EXPECT_NE(failure->text.find("栏目设置“行情”"), std::string::npos) << failure->text;
}

} // namespace

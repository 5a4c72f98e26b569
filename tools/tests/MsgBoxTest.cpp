// The tools plug-in's message box: button sets placed from the right, the answers, Enter and
// Escape, the box held over the tool it was asked from, the layout by the text, and its pictures per icon.
#include <gtest/gtest.h>

#include <memory>

#include "GoldenImage.h"
#include "MsgBox.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "SundryObj.h"
#include "SystemIcons.h"
#include "platform/headless.h"

using namespace tools;
using quorvin_test::ScriptOwner;

namespace {

using MsgBoxFixture = tools_test::OwnerFixture;

// The buffer starts zeroed, so a window without text gives an empty string; a text over 255 bytes
// comes back cut.
std::string text(HWND window)
{
    char buffer[256] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// A client rectangle starts at 0,0, so its Width() is the usable width without border or caption.
CRect clientOf(HWND window)
{
    CRect r;
    GetClientRect(window, &r);
    return r;
}

// Screen centre of a child window.
POINT centre(HWND child)
{
    RECT r;
    // Screen coordinates are needed here because the injected mouse clicks take these values as
    // they are.
    GetWindowRect(child, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

// Each round hands the script to the owner first, since DoModal returns only after the script's
// Escape has closed the box. The script fills the locals, and they are compared afterwards.
TEST_F(MsgBoxFixture, ButtonSetsShowTheirButtonsFromTheRight)
{
    // Sets 0 to 6 each have their own list; 7 and 15 lie outside that range and are expected to
    // show the single 确定 of set 0.
    const struct {
        int set;
        std::vector<std::string> rightToLeft;
    } cases[] = {
        {0, {"确定"}},
        {1, {"取消", "确定"}},
        {2, {"忽略(&I)", "重试(&R)", "中止(&A)"}},
        {3, {"取消", "否(&N)", "是(&Y)"}},
        {4, {"否(&N)", "是(&Y)"}},
        {5, {"取消", "重试(&R)"}},
        {6, {"继续(&C)", "重试(&T)", "取消"}},
        {7, {"确定"}},
        {15, {"确定"}},
    };
    for (const auto& c : cases) {
        CMsgBox box(ownerWnd());
        box.m_buttonSet = c.set;
        box.m_text = "短";
        box.m_caption = "标题";
        std::vector<std::string> shown;
        // Starts far right of any real button, so the first one passes the order check.
        int lastX = 1 << 30;
        bool orderRight = true;
        int visible = 0;
        owner->play({[&](HWND dialog) {
            // Counts visible controls by id, independently of VisibleButtons(). A button left
            // showing but absent from that list makes the count differ: set 4 must give exactly 2.
            for (int id = 1009; id <= 1017; ++id)
                visible += IsWindowVisible(GetDlgItem(dialog, id)) ? 1 : 0;
            for (CWnd* button : box.VisibleButtons()) {
                shown.push_back(text(button->GetSafeHwnd()));
                CRect r;
                button->GetWindowRect(&r);
                // Once false it stays false, so a single button out of place fails the whole set.
                orderRight = orderRight && r.left < lastX;
                lastX = r.left;
            }
            EXPECT_EQ(text(dialog), "标题");
            platform::injectKeyPress(VK_ESCAPE);
        }});
        // Escape answers IDCANCEL even for sets without a 取消 button, such as 0 and 4.
        EXPECT_EQ(box.DoModal(), IDCANCEL) << c.set;
        EXPECT_EQ(shown, c.rightToLeft) << c.set;
        EXPECT_EQ(visible, static_cast<int>(c.rightToLeft.size())) << c.set;
        EXPECT_TRUE(orderRight) << c.set;
    }
}

TEST_F(MsgBoxFixture, ButtonsAnswerTheirIdsAndEnterPressesTheFocusedOne)
{
    // The index counts from the right: set 3 is 取消, 否, 是, so index 2 clicks 是 and gives IDYES. For
    // set 6 the answers 10 and 11 are IDTRYAGAIN and IDCONTINUE.
    const struct {
        int set;
        int index; // in the right-to-left list
        int result;
    } cases[] = {{1, 1, IDOK}, {1, 0, IDCANCEL}, {2, 2, IDABORT}, {2, 0, IDIGNORE}, {3, 2, IDYES},
                 {4, 0, IDNO}, {5, 1, IDRETRY},  {6, 1, 10},      {6, 0, 11}};
    for (const auto& c : cases) {
        CMsgBox box(ownerWnd());
        box.m_buttonSet = c.set;
        box.m_text = "按钮";
        owner->play({[&](HWND) {
            const POINT p =
                centre(box.VisibleButtons()[static_cast<std::size_t>(c.index)]->GetSafeHwnd());
            platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
        }});
        EXPECT_EQ(box.DoModal(), c.result) << c.set << "/" << c.index;
    }
    // Enter presses the button with the focus, the leftmost one at first (确定 of 确定/取消),
    // and another one after Tab; the Enter command of no button does nothing.
    const struct {
        // Tab moves the focus one button to the right: in set 1 it starts on 确定, and one Tab
        // reaches 取消, hence IDCANCEL. Set 6 has 取消 leftmost, so Enter alone cancels.
        int set;
        int tabs;
        int result;
    } enters[] = {{0, 0, IDOK}, {1, 0, IDOK}, {1, 1, IDCANCEL}, {3, 0, IDYES}, {4, 1, IDNO}, {6, 0, IDCANCEL}};
    for (const auto& c : enters) {
        CMsgBox box(ownerWnd());
        box.m_buttonSet = c.set;
        box.m_text = "确认要删除?";
        bool openAfterCommand = false;
        std::string focused, leftmost;
        // The first step sends IDOK with no control handle, and the second would find the box gone
        // if that had ended it. Set 6 has no 确定 at all, yet must stay open too.
        owner->play({
            [](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, IDOK, 0); },
            [&](HWND dialog) {
                openAfterCommand = IsWindowVisible(dialog);
                // Read before the Tab keys go in, so this is the initial focus.
                focused = text(::GetFocus());
                // The list runs right to left, so its last entry is the leftmost button.
                leftmost = text(box.VisibleButtons().back()->GetSafeHwnd());
                for (int i = 0; i < c.tabs; ++i)
                    platform::injectKeyPress(VK_TAB);
            },
            [](HWND) { platform::injectKeyPress(VK_RETURN); },
        });
        EXPECT_EQ(box.DoModal(), c.result) << c.set << "/" << c.tabs;
        EXPECT_TRUE(openAfterCommand) << c.set;
        if (c.tabs == 0)
            EXPECT_EQ(focused, leftmost) << c.set;
    }
}

// The box a modeless tool asks for over the main window (the calculator's message) holds the
// tool still: its close button takes no click under the box.
TEST_F(MsgBoxFixture, ABoxOverTheMainWindowHoldsTheToolItWasAskedFrom)
{
    platform::DialogTemplate shape;
    shape.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    shape.cx = 160;
    shape.cy = 80;
    shape.caption = "股市计算器";
    shape.items = {{IDCANCEL, "Button", "关闭", 100, 60, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0}};
    CDialog tool;
    // Created modeless, so the call returns at once and the tool stays up while the box runs its
    // own loop.
    ASSERT_TRUE(tool.CreateIndirect(shape, ownerWnd()));
    ::SetActiveWindow(tool.m_hWnd);
    platform::pumpMessages();
    // The box gets the main window as parent, not the tool. Disabling the parent alone would leave
    // the tool open to clicks, as both are owned by the same window.
    CMsgBox box(ownerWnd());
    box.m_text = "没有找到可用的桌面计算器。";
    bool held = false;
    owner->play({
        [&](HWND) {
            held = !::IsWindowEnabled(tool.m_hWnd);
            // The click lands on the tool's own close button; had it got through, the visibility
            // check after the box would fail.
            quorvin_test::clickCentre(::GetDlgItem(tool.m_hWnd, IDCANCEL));
        },
        [](HWND) { platform::injectKeyPress(VK_RETURN); },
    });
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_TRUE(held);
    EXPECT_TRUE(::IsWindowVisible(tool.m_hWnd)) << "the tool closed under the box";
    // The activation must return to the tool, not to the main window that owns the box.
    EXPECT_EQ(::GetActiveWindow(), tool.m_hWnd);
    tool.DestroyWindow();
}

TEST_F(MsgBoxFixture, LayoutFollowsTheText)
{
    // A short text keeps the minimum width; a long line wraps within 500 less the left part;
    // two line feeds give an empty line between the texts.
    struct Seen {
        // Holds copies, because the box and its window are gone by the time run returns.
        CRect client;
        std::vector<CMsgBox::Line> lines;
        int textTop = 0;
    };
    auto run = [&](const std::string& body, bool withIcon) {
        CMsgBox box(ownerWnd());
        box.m_text = body;
        HICON icon = withIcon ? createMessageIcon(0x40) : nullptr;
        if (icon) {
            box.m_icon = icon;
            box.m_iconWidth = 32;
            box.m_iconHeight = 32;
        }
        Seen seen;
        owner->play({[&](HWND dialog) {
            seen.client = clientOf(dialog);
            seen.lines = box.Lines();
            seen.textTop = box.TextTop();
            platform::injectKeyPress(VK_ESCAPE);
        }});
        box.DoModal();
        // The icon is freed only after DoModal, since the box uses it while open.
        if (icon)
            DestroyIcon(icon);
        return seen;
    };
    const Seen shortText = run("好", false);
    EXPECT_EQ(shortText.client.Width(), CMsgBox::kMinWidth);
    ASSERT_EQ(shortText.lines.size(), 1u);
    EXPECT_EQ(shortText.textTop, CMsgBox::kMargin);

    // Two hundred letters without a space force breaks inside a word, and the icon narrows the
    // room for text.
    const Seen longText = run(std::string(200, 'W'), true);
    EXPECT_GT(longText.lines.size(), 1u);
    EXPECT_LE(longText.client.Width(), CMsgBox::kMaxWidth);
    EXPECT_GT(longText.client.Width(), CMsgBox::kMinWidth);
    std::size_t total = 0;
    for (const auto& line : longText.lines)
        total += line.text.size();
    EXPECT_EQ(total, 200u) << "no character lost at the breaks";

    // The empty middle line must still take height, so the y values rise strictly across all
    // three.
    const Seen gap = run("上\n\n下", false);
    ASSERT_EQ(gap.lines.size(), 3u);
    EXPECT_EQ(gap.lines[0].text, "上");
    EXPECT_EQ(gap.lines[1].text, "");
    EXPECT_EQ(gap.lines[2].text, "下");
    EXPECT_LT(gap.lines[0].y, gap.lines[1].y);
    EXPECT_LT(gap.lines[1].y, gap.lines[2].y);

    // Even an empty text is laid out as one line, not none.
    const Seen empty = run("", false);
    EXPECT_EQ(empty.lines.size(), 1u);

    // One line beside a 32-pixel icon is centred on it.
    const Seen beside = run("好", true);
    EXPECT_GT(beside.textTop, CMsgBox::kMargin);
}

TEST_F(MsgBoxFixture, PicturePerIcon)
{
    const struct {
        // The button set sits in the low digit and the icon in the next: 0x30 | 1 is the warning
        // icon with 确定 and 取消.
        UINT type;
        const char* name;
    } cases[] = {{0x10 | 0, "msgbox_error"},
                 {0x20 | 4, "msgbox_question"},
                 {0x30 | 1, "msgbox_warning"},
                 {0x40 | 0, "msgbox_information"},
                 {0x00 | 3, "msgbox_no_icon"}};
    for (const auto& c : cases) {
        const MessageBoxRequest request = makeMessageBoxRequest(
            "行情数据下载完成。\r\n是否立即刷新当前页面？", nullptr, c.type, "Quorvin");
        // Starts false, so a script that never ran counts as a mismatch.
        bool matched = false;
        owner->play({[&](HWND dialog) {
            // The picture has to be taken before Escape closes the box, and the bitmap is the
            // test's to delete.
            HBITMAP picture = platform::renderWindow(dialog, true);
            matched = quorvin_test::matchesGolden(picture, c.name);
            DeleteObject(picture);
            platform::injectKeyPress(VK_ESCAPE);
        }});
        EXPECT_EQ(runMsgBox(owner->handle, request), IDCANCEL);
        EXPECT_TRUE(matched) << c.name;
    }
}

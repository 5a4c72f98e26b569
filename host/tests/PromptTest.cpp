// The prompt box: caption by kind, the one-line message, the picture from the skin folder.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "MessagePrompt.h"
#include "platform/headless.h"

namespace {

TEST(MessagePrompt, CaptionsByKind)
{
    // Kinds 7 and -1 have no caption of their own: both must fall back to the same third one, so a
    // kind out of range, even a negative one, still gets a caption.
    struct Case {
        int kind;
        const char* caption;
    } cases[] = {{0, "错误"}, {1, "警告"}, {7, "提示"}, {-1, "提示"}};
    for (const Case& c : cases) {
        CMessagePromptDialog box(nullptr);
        ASSERT_TRUE(box.CreateShown(c.kind, "x"));
        char text[64] = {};
        ::GetWindowText(box.m_hWnd, text, sizeof text);
        EXPECT_STREQ(text, c.caption);
        box.DestroyWindow();
    }
}

TEST(MessagePrompt, OneLineWithThePicture)
{
    CMessagePromptDialog box(nullptr);
    ASSERT_TRUE(box.CreateShown(0, "命令执行失败.\n错误:找不到面板描述信息(unknown)."));
    // Without word wrap a long line is not folded at the control's width.
    EXPECT_NE(::GetWindowLong(::GetDlgItem(box.m_hWnd, 1003), GWL_STYLE) & SS_LEFTNOWORDWRAP, 0);
    // The bitmap is the test's own: it is compared first, then deleted before the box goes.
    HBITMAP picture = platform::renderWindow(box.m_hWnd);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "message_prompt"));
    DeleteObject(picture);
    box.DestroyWindow();
}

} // namespace

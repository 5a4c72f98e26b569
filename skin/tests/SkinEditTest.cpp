// Edits with our skin's "edit" record: the frame from the two pictures (normal, mouse over) or two
// lines without them, the colours the parent frame answers for the edit, hover by real mouse
// input, paste refused in a number field, and the frames as a golden picture.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

// Both have C linkage, which carries no parameter types: a signature that differs from the
// definition would not be noticed by the linker.
extern "C" int Veneer_SubclassWindow(HWND window, const char* name);
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct EditFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({40, 40, 460, 300}, WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                         "编辑");
        ASSERT_NE(host, nullptr);
        // Registered before a test attaches a painter through edit().
        RegisterEditPainters();
        ASSERT_EQ(Veneer_SubclassWindow(host, "dialog"), 1);
    }
    void TearDown() override { skintest::closeControlHost(host); }
    // Creates an edit as a child of the host and attaches the edit painter with the named record.
    // Since it is a child, it goes when the host window is destroyed.
    HWND edit(const char* text, DWORD style, DWORD exStyle, int x, int y, int w = 150, int h = 24,
              const char* record = "edit")
    {
        HWND window = CreateWindowExA(exStyle, "Edit", text, WS_CHILD | WS_VISIBLE | style, x, y, w,
                                      h, host, HMENU(intptr_t(11)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinEdit, record), 1);
        return window;
    }
    // Null when the window has no painter or one of another type, so the tests check it before
    // they use it.
    static CSkinEditSB* painter(HWND window)
    {
        return dynamic_cast<CSkinEditSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(EditFixture, TheParentFrameAnswersTheEditsColoursUnlessTheEditShowsSkinnedBars)
{
    HWND plain = edit("600000", 0, WS_EX_CLIENTEDGE, 10, 10);
    HWND barred = edit("一\r\n二\r\n三\r\n四\r\n五\r\n六", ES_MULTILINE | WS_VSCROLL,
                       WS_EX_CLIENTEDGE, 10, 50, 150, 60);
    CSkinEditSB* p = painter(plain);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_record, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // Sends what an edit sends to its parent before it draws. The answer has two parts: the brush
    // is returned, while the text colour and background mode are set in the DC.
    EXPECT_EQ(HBRUSH(SendMessageA(host, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(plain))),
              p->m_normalBrush);
    EXPECT_EQ(GetTextColor(dc), p->m_record->textColour);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    // Changing the style bit is enough, without EM_SETREADONLY: the next answer already uses the
    // other brush.
    SetWindowLongA(plain, GWL_STYLE, GetWindowLongA(plain, GWL_STYLE) | ES_READONLY);
    EXPECT_EQ(HBRUSH(SendMessageA(host, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(plain))),
              p->m_disabledBrush);

    // The edit with a skinned bar keeps the frame's own answer.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 99, 20, 0, 0};
    SetScrollInfo(barred, SB_VERT, &info, TRUE);
    SendMessageA(barred, WM_NCPAINT, 1, 0);
    CSkinEditSB* b = painter(barred);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->HasScrollBar());
    const HBRUSH answer = HBRUSH(SendMessageA(host, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(barred)));
    EXPECT_NE(answer, b->m_normalBrush);
    EXPECT_NE(answer, b->m_disabledBrush);
    DeleteDC(dc);
}

TEST_F(EditFixture, ANormalBackgroundOfZeroPaintsWhiteNotBlack)
{
    HWND window = edit("", 0, WS_EX_CLIENTEDGE, 10, 10);
    CSkinEditSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    for (COLORREF colour : {COLORREF(0), COLORREF(RGB(250, 240, 200))}) {
        p->m_record->backgroundNormalColour = colour;
        // The brush does not follow the record by itself; it has to be made again after the colour
        // changes. Zero counts as no colour and gives white, any other value is used as it is.
        p->UpdateBrushes();
        LOGBRUSH brush{};
        GetObject(p->m_normalBrush, sizeof brush, &brush);
        EXPECT_EQ(brush.lbColor, colour ? colour : RGB(255, 255, 255)) << colour;
    }
}

TEST_F(EditFixture, TheMouseOverPictureFollowsTheCursor)
{
    HWND window = edit("hover", 0, WS_EX_CLIENTEDGE, 10, 10);
    CSkinEditSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    RECT box;
    GetWindowRect(window, &box);
    // Mouse positions are in screen coordinates, hence the window rectangle.
    platform::injectMouseMove(box.left + 20, box.top + 10);
    // The hover arrives from the platform's hover timer (1 ms): wait for it, at most 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!p->m_mouseOver && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    EXPECT_EQ(p->m_mouseOver, 1);
    // Leaving needs no waiting loop: a single pump brings the state back.
    platform::injectMouseMove(box.right + 60, box.bottom + 60);
    platform::pumpMessages();
    EXPECT_EQ(p->m_mouseOver, 0);
}

TEST_F(EditFixture, PasteIsRefusedInANumberFieldOnly)
{
    platform::setClipboardText("42");
    // The plain edit takes the same text, which shows that the clipboard and WM_PASTE work. The
    // clipboard holds only digits, so the number field refuses the paste itself and not its
    // content.
    for (DWORD style : {DWORD(ES_NUMBER), DWORD(0)}) {
        HWND window = edit("", style, WS_EX_CLIENTEDGE, 10, 10);
        SendMessageA(window, WM_PASTE, 0, 0);
        char got[16] = {};
        GetWindowTextA(window, got, sizeof got);
        EXPECT_STREQ(got, style ? "" : "42") << "style " << style;
        DestroyWindow(window);
    }
}

TEST_F(EditFixture, FramesAsGolden)
{
    // Normal, mouse over, the two-line frame of a record without pictures, and a multi-line
    // edit with its skinned bar.
    SkinEditRecord lines = *GetSkinResourceManager()->GetEditSkin("edit");
    lines.frameNormalImage.clear();
    lines.frameOverImage.clear();
    lines.borderColour = RGB(40, 90, 160);
    lines.borderColour2 = RGB(200, 220, 240);
    HWND windows[] = {
        edit("600000", 0, WS_EX_CLIENTEDGE, 10, 10),
        edit("浦发银行", 0, WS_EX_CLIENTEDGE, 10, 44),
        edit("无图片", 0, WS_EX_CLIENTEDGE, 10, 78),
        edit("一\r\n二\r\n三\r\n四\r\n五", ES_MULTILINE | WS_VSCROLL, WS_EX_CLIENTEDGE, 200, 10,
             150, 92),
    };
    // Set by hand, so the picture does not depend on a real cursor or the hover timer.
    painter(windows[1])->m_mouseOver = 1;
    painter(windows[2])->SetSkinRecord(lines, 0);
    painter(windows[2])->ApplyColourAdjust(0, 0, 0);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 99, 30, 20, 0};
    SetScrollInfo(windows[3], SB_VERT, &info, TRUE);
    for (HWND window : windows)
        SendMessageA(window, WM_NCPAINT, 1, 0);
    HBITMAP picture =
        skintest::composeControls(host, 360, 112, windows, [&](HWND window, HDC face) {
            RECT inside;
            GetWindowRect(window, &inside);
            // The picture is drawn in the window's own coordinates, so the rectangle moves to (0,
            // 0). The background goes first, because the frame and the bar are painted over it.
            OffsetRect(&inside, -inside.left, -inside.top);
            FillRect(face, &inside, painter(window)->BackgroundBrush());
            painter(window)->PaintNonClientInto(face);
        });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_edits"));
    // The composed picture belongs to the test.
    DeleteObject(picture);
}

} // namespace

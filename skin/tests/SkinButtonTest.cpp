// The push-button painter with our skin's "button" record: the state precedence, presses and
// hovers with injected input, and the faces of every state as a golden picture.
#include <gtest/gtest.h>

#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace skinbuttontest {

// Tests the button painter from two sides: by setting its hover and pressed members and calling
// DrawButton directly, and by injected mouse input that travels through the button's own window.
// The host is the parent of the buttons and writes what it is told into g_commands and
// g_dropPresses, both emptied in SetUp. It sits at 50,50, so an injected point is 50 plus the
// button's position plus an offset inside the button. m_drawState is read after a paint, which is
// what brings it up to date.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

// The wParam of each WM_COMMAND: the control's id in the low word, the notification code in the
// high word.
std::vector<WPARAM> g_commands;
std::vector<WPARAM> g_dropPresses; // 0x18B7 posted by a button's drop part: the button's window

LRESULT CALLBACK buttonHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(wParam);
    if (message == 0x18B7)
        g_dropPresses.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

struct ButtonFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("ButtonHost", buttonHostProcedure, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        g_commands.clear();
        g_dropPresses.clear();
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterButtonPainters();
        host = CreateWindowExA(0, "ButtonHost", "", WS_POPUP | WS_VISIBLE, 50, 50, 400, 200, nullptr, nullptr, nullptr,
                               nullptr);
    }
    // Destroying the host takes the child buttons with it before the skin is taken down; the pump
    // then clears what is still queued.
    void TearDown() override
    {
        DestroyWindow(host);
        UnstallVeneer();
        platform::pumpMessages();
    }
    // For a child window the menu argument carries the control id, 7 unless given, which the click
    // test looks for. The 80 x 28 size is repeated in the drawing calls and in the expected drop
    // strip, so they have to change together.
    HWND button(const char* text, int x, int y, DWORD style = BS_PUSHBUTTON, int id = 7)
    {
        HWND window = CreateWindowExA(0, "Button", text, WS_CHILD | WS_VISIBLE | style, x, y, 80, 28, host,
                                      HMENU(intptr_t(id)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinButton, "button"), 1);
        return window;
    }
    static CSkinButtonSB* painter(HWND window) { return dynamic_cast<CSkinButtonSB*>(CSkinBase::FromWindow(window)); }
    HWND host = nullptr;
};

TEST_F(ButtonFixture, StatesFollowHoverPressFocusAndEnabling)
{
    HWND ok = button("确定", 10, 10);
    CSkinButtonSB* p = painter(ok);
    ASSERT_NE(p, nullptr);
    struct Case {
        const char* what;
        bool enabled, hover, pressed, focus;
        // Index of the drawn face: 0 normal, 1 hover, 2 pressed, 3 disabled, 4 focused. The table
        // puts disabled first, then pressed over hover, and hover over focus.
        int state;
    };
    const Case cases[] = {
        {"normal", true, false, false, false, 0},   {"hover", true, true, false, false, 1},
        {"pressed", true, true, true, false, 2},     {"focused", true, false, false, true, 4},
        {"hover beats focus", true, true, false, true, 1}, {"disabled beats all", false, true, true, true, 3},
    };
    for (const Case& c : cases) {
        EnableWindow(ok, c.enabled);
        SetFocus(c.focus ? ok : host);
        // Set after EnableWindow and SetFocus, so that nothing those calls trigger in the painter
        // can overwrite the values under test.
        p->m_hover = c.hover;
        p->m_pressed = c.pressed;
        // The bitmap is thrown away; it merely provides a device context for DrawButton, whose
        // choice of state is what counts.
        HBITMAP scratch = quorvin_test::paintCase(80, 28, [&](HDC dc) {
            RECT all{0, 0, 80, 28};
            p->DrawButton(dc, all, 1);
        });
        DeleteObject(scratch);
        EXPECT_EQ(p->m_drawState, c.state) << c.what;
    }
}

TEST_F(ButtonFixture, AClickPressesAndReleasesAndTheButtonStillCommands)
{
    HWND ok = button("确定", 10, 10);
    CSkinButtonSB* p = painter(ok);
    // Screen point 80,70, which is 20,10 inside the button at 10,10. Each input is pumped
    // separately because the flags are checked between the steps.
    platform::injectMouseMove(50 + 30, 50 + 20);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hover, 1);
    platform::injectMouseButton(platform::MouseButton::Left, true, 50 + 30, 50 + 20);
    platform::pumpMessages();
    EXPECT_EQ(p->m_pressed, 1);
    platform::injectMouseButton(platform::MouseButton::Left, false, 50 + 30, 50 + 20);
    platform::pumpMessages();
    EXPECT_EQ(p->m_pressed, 0);
    // The WM_COMMAND comes from the button's own procedure, so a single entry shows that the
    // painter let both press and release through to it.
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(LOWORD(g_commands[0]), 7);
}

// A record that names a drop part gives the button a right strip of the record's width: a press
// there shows the part pressed and tells the parent once per press; a press on the main part
// leaves the main part in its hover look.
TEST_F(ButtonFixture, TheDropPartShowsItsPressAndTellsTheParentOncePerPress)
{
    HWND split = button("买入", 10, 10);
    CSkinButtonSB* p = painter(split);
    ASSERT_NE(p, nullptr);
    // A changed copy, so the record that came with the loaded skin keeps its values for other
    // buttons.
    SkinButtonRecord record = *p->m_record;
    record.spinLabel = "button";
    record.spinWidth = 20;
    p->SetSkinRecord(record, 0);
    ASSERT_NE(p->m_dropPart, nullptr);
    InvalidateRect(split, nullptr, FALSE);
    platform::pumpMessages(); // the first paint places the two parts
    // The strip takes the record's width off the right side: 80 - 20 = 60, up to the button's edge
    // at 80.
    EXPECT_EQ(p->m_dropRect.left, 60);
    EXPECT_EQ(p->m_dropRect.right, 80);
    // Takes x in button coordinates and presses at half the height, 14 of 28: x = 30 lands on
    // screen x 90.
    auto press = [&](int x, bool down) {
        platform::injectMouseButton(platform::MouseButton::Left, down, 50 + 10 + x, 50 + 10 + 14);
        platform::pumpMessages();
    };
    platform::injectMouseMove(50 + 10 + 30, 50 + 10 + 14);
    platform::pumpMessages();
    press(30, true);
    // With a drop part the main part does not count as pressed while the mouse is down on it,
    // unlike the plain button in the click test, where m_pressed becomes 1.
    EXPECT_EQ(p->m_pressed, 0);
    EXPECT_EQ(p->m_drawState, 1) << "the main part shows its hover look";
    EXPECT_EQ(p->m_dropPart->m_drawState, 1);
    EXPECT_TRUE(g_dropPresses.empty());
    press(30, false);
    // Two presses far enough apart not to make a double click (which the button's own
    // procedure takes).
    for (int n = 1; n <= 2; ++n) {
        // Both positions lie inside the strip from 60 to 80.
        const int x = n == 1 ? 63 : 77;
        press(x, true);
        EXPECT_EQ(p->m_dropPart->m_pressed, 1);
        EXPECT_EQ(p->m_dropPart->m_drawState, 2);
        EXPECT_EQ(p->m_drawState, 1);
        // The list is not cleared between the rounds, so a size of n after press n also rules out
        // a second message on the release before it.
        ASSERT_EQ(g_dropPresses.size(), size_t(n));
        EXPECT_EQ(g_dropPresses.back(), WPARAM(split));
        press(x, false);
        EXPECT_EQ(p->m_dropPart->m_pressed, 0);
    }
}

TEST_F(ButtonFixture, ButtonsInEveryStateAsGolden)
{
    HWND buttons[5] = {button("确定", 0, 0), button("取消", 84, 0), button("应用", 168, 0), button("禁用", 252, 0),
                       button("焦点", 0, 32, BS_DEFPUSHBUTTON)};
    EnableWindow(buttons[3], FALSE);
    // The looks are set by hand instead of by the mouse, because a single pointer could not hover
    // over two buttons at once.
    painter(buttons[1])->m_hover = 1;
    painter(buttons[2])->m_hover = 1;
    painter(buttons[2])->m_pressed = 1;
    SetFocus(buttons[4]);
    HBITMAP picture = quorvin_test::paintCase(336, 60, [&](HDC dc) {
        RECT all{0, 0, 336, 60};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        for (HWND b : buttons) {
            RECT box;
            GetWindowRect(b, &box);
            // Two points convert the whole rectangle from screen to host coordinates, which serve
            // directly as the place in the picture. The last column ends at 252 + 80 = 332 and the
            // second row at 32 + 28 = 60.
            MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&box), 2);
            // Drawn into a bitmap of its own, so each face starts at 0,0 just as in its window,
            // and is then copied to its place.
            HBITMAP one = quorvin_test::paintCase(80, 28, [&](HDC face) {
                RECT place{0, 0, 80, 28};
                painter(b)->DrawButton(face, place, 1);
            });
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, one);
            BitBlt(dc, box.left, box.top, 80, 28, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(one);
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_buttons"));
    DeleteObject(picture);
}

} // namespace

} // namespace skinbuttontest

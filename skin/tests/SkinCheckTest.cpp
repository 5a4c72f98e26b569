// Check boxes, radio buttons and group boxes with our skin's records: glyph choice by check
// state, the element state masks, clicks that still toggle, a group box that leaves the
// controls it holds alone, and all of them as a golden picture.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

// Exercises the check, radio and group painters by asking ChooseGlyph directly, by forcing a paint
// and reading the state it leaves behind, and by injected clicks. All the controls are windows of
// the one "Button" class, so the button style, the painter kind and the record name passed to
// control() have to agree. The host sits at 60,60, which is the base of the injected points. The
// golden test combines the painters, drawing the group box first and the buttons over it.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct CheckFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterCheckPainters();
        host = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 60, 60, 320, 200, nullptr, nullptr, nullptr,
                               nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(host);
        UnstallVeneer();
        platform::pumpMessages();
    }
    // The EXPECT fails on a kind that does not suit the style, since the subclass call then
    // returns 0. Position and size are in host coordinates; the default 120 x 22 is also the
    // bitmap size used in the golden test.
    HWND control(const char* text, DWORD style, int kind, const char* record, int x, int y, int w = 120, int h = 22)
    {
        HWND window = CreateWindowExA(0, "Button", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                                      HMENU(intptr_t(9)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kind, record), 1);
        return window;
    }
    // Serves radio buttons as well: their painter is of the same class and differs by m_radio.
    static CSkinCheckBtnSB* check(HWND window) { return dynamic_cast<CSkinCheckBtnSB*>(CSkinBase::FromWindow(window)); }
    HWND host = nullptr;
};

TEST_F(CheckFixture, GlyphFollowsTheCheckStateAndTheMaskTheHover)
{
    HWND box = control("记住密码", BS_AUTO3STATE, kSkinCheckButton, "checkbutton", 10, 10);
    CSkinCheckBtnSB* p = check(box);
    ASSERT_NE(p, nullptr);
    // Both pictures must exist, or the comparisons below could pass by matching null with null.
    ASSERT_NE(p->m_images[0], nullptr);
    ASSERT_NE(p->m_images[5], nullptr);
    // With neither hover nor press, the check state picks the start of a block of five: 0 for
    // unchecked, 5 for checked, 10 for indeterminate.
    EXPECT_EQ(p->ChooseGlyph(0), p->m_images[0]);
    EXPECT_EQ(p->ChooseGlyph(BST_CHECKED), p->m_images[5]);
    EXPECT_EQ(p->ChooseGlyph(BST_INDETERMINATE), p->m_images[10]);
    // Without an indeterminate image the third state shows no glyph.
    p->m_images[10] = nullptr;
    EXPECT_EQ(p->ChooseGlyph(BST_INDETERMINATE), nullptr);

    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    p->m_hover = 1;
    // m_stateMask is a result of painting, so each change is followed by an invalidation and
    // UpdateWindow, which paints at once without waiting for the queue.
    InvalidateRect(box, nullptr, FALSE);
    UpdateWindow(box);
    EXPECT_EQ(p->m_stateMask, 64);
    p->m_hover = 0;
    SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
    InvalidateRect(box, nullptr, FALSE);
    UpdateWindow(box);
    EXPECT_EQ(p->m_stateMask, 128);
    EnableWindow(box, FALSE);
    InvalidateRect(box, nullptr, FALSE);
    UpdateWindow(box);
    // The box is unchecked and not hovered, as in the step before, so the change from 128 to 8
    // comes from disabling alone.
    EXPECT_EQ(p->m_stateMask, 8);
}

TEST_F(CheckFixture, AClickStillTogglesAndRadiosHaveNoThirdState)
{
    HWND box = control("自动登录", BS_AUTOCHECKBOX, kSkinCheckButton, "checkbutton", 10, 10);
    // Screen point 75,80, which is 5,10 inside the box at 10,10.
    platform::injectMouseMove(60 + 15, 60 + 20);
    platform::pumpMessages();
    EXPECT_EQ(check(box)->m_hover, 1);
    platform::injectMouseButton(platform::MouseButton::Left, true, 60 + 15, 60 + 20);
    platform::pumpMessages();
    EXPECT_EQ(check(box)->m_pressed, 1);
    platform::injectMouseButton(platform::MouseButton::Left, false, 60 + 15, 60 + 20);
    platform::pumpMessages();
    EXPECT_EQ(check(box)->m_pressed, 0);
    // The toggle is done by the control itself, as BS_AUTOCHECKBOX asks, so the checked state
    // shows that the painter passed the click on.
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);

    HWND radio = control("行情", BS_AUTORADIOBUTTON, kSkinRadioButton, "radiobutton", 10, 40);
    CSkinCheckBtnSB* r = check(radio);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_radio, 1);
    EXPECT_EQ(r->m_images[10], nullptr);
    // A radio button falls back to its unchecked picture for the third state, where a check box
    // without that picture shows nothing.
    EXPECT_EQ(r->ChooseGlyph(BST_INDETERMINATE), r->m_images[0]);
}

TEST_F(CheckFixture, TheClassDispatchPicksThePainterByButtonType)
{
    HWND push = CreateWindowExA(0, "Button", "push", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10, host, nullptr,
                                nullptr, nullptr);
    // The kind is compared with the button style: a push button is refused as a check box, and a
    // group box as a radio button. A refusal leaves the window free, as the same group box is then
    // accepted under its proper kind.
    EXPECT_EQ(Veneer_SubclassWindowEx(push, kSkinCheckButton, "checkbutton"), 0);
    HWND group = CreateWindowExA(0, "Button", "g", WS_CHILD | BS_GROUPBOX, 0, 0, 10, 10, host, nullptr, nullptr,
                                 nullptr);
    EXPECT_EQ(Veneer_SubclassWindowEx(group, kSkinRadioButton, "radiobutton"), 0);
    EXPECT_EQ(Veneer_SubclassWindowEx(group, kSkinGroupBox, "groupbutton"), 1);
}

TEST_F(CheckFixture, AGroupBoxWithAnEmptyTitleStillDrawsItsFrame)
{
    HWND group = control("", BS_GROUPBOX, kSkinGroupBox, "groupbutton", 0, 0, 100, 60);
    auto* g = dynamic_cast<CSkinGroupBtnSB*>(CSkinBase::FromWindow(group));
    ASSERT_NE(g, nullptr);
    // Starts at a value DrawGroupBox is not expected to return, so the check for 0 also proves
    // that the lambda ran.
    int drawn = -1;
    HBITMAP picture = quorvin_test::paintCase(100, 60, [&](HDC dc) { drawn = g->DrawGroupBox(dc); });
    EXPECT_EQ(drawn, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // The bottom edge of the frame is the border colour, the inside is not.
    EXPECT_EQ(GetPixel(dc, 50, 58), g->m_borderColour);
    EXPECT_NE(GetPixel(dc, 50, 30), g->m_borderColour);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
}

TEST_F(CheckFixture, ChecksRadiosAndAGroupAsGolden)
{
    // The group box and the buttons are siblings on the host, so the positions of the buttons
    // count from the host and not from the box around them.
    HWND group = control("登录选项", BS_GROUPBOX, kSkinGroupBox, "groupbutton", 4, 4, 300, 120);
    HWND boxes[] = {
        control("记住密码", BS_AUTOCHECKBOX, kSkinCheckButton, "checkbutton", 16, 30),
        control("自动登录", BS_AUTOCHECKBOX, kSkinCheckButton, "checkbutton", 16, 56),
        control("禁用项", BS_AUTOCHECKBOX, kSkinCheckButton, "checkbutton", 16, 82),
        control("行情主站", BS_AUTORADIOBUTTON | WS_GROUP, kSkinRadioButton, "radiobutton", 160, 30),
        control("资讯主站", BS_AUTORADIOBUTTON, kSkinRadioButton, "radiobutton", 160, 56),
        control("文字在左", BS_AUTORADIOBUTTON | BS_LEFTTEXT, kSkinRadioButton, "radiobutton", 160, 82),
    };
    SendMessageA(boxes[0], BM_SETCHECK, BST_CHECKED, 0);
    EnableWindow(boxes[2], FALSE);
    SendMessageA(boxes[3], BM_SETCHECK, BST_CHECKED, 0);
    auto* g = dynamic_cast<CSkinGroupBtnSB*>(CSkinBase::FromWindow(group));
    ASSERT_NE(g, nullptr);
    for (HWND b : boxes)
        UpdateWindow(b); // each painted once, so its state index is current
    EXPECT_EQ(check(boxes[2])->m_drawState, 3);
    HBITMAP picture = quorvin_test::paintCase(310, 130, [&](HDC dc) {
        RECT all{0, 0, 310, 130};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // DrawGroupBox draws from 0,0, so the origin is shifted to the group's place on the host.
        // It has to be set back before the loop, or the buttons would be copied 4 pixels too far
        // right and down.
        SetViewportOrgEx(dc, 4, 4, nullptr);
        g->DrawGroupBox(dc);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        for (HWND b : boxes) {
            RECT box;
            GetWindowRect(b, &box);
            MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&box), 2);
            // DrawCheck paints into a bitmap of the control's own size; the copy comes after the
            // group box, so the buttons cover its inside.
            HBITMAP one = quorvin_test::paintCase(120, 22, [&](HDC face) { check(b)->DrawCheck(face); });
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, one);
            BitBlt(dc, box.left, box.top, 120, 22, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(one);
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_checks"));
    DeleteObject(picture);
}

} // namespace

// The tool-bar painter over a small tool bar of the test's own (the platform has none): state
// backgrounds, images (greyed or from the disabled list), texts, drop arrows, separators, and the
// hot button the painter tracks itself.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinBarPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

// ---- a small tool bar: buttons in a row (or a column when standing), 8-pixel separators ----
struct Button {
    TBBUTTON button{};
    std::string text;
};
struct Bar {
    std::vector<Button> buttons;
    DWORD extendedStyle = 0;
    HIMAGELIST normal = nullptr, disabled = nullptr;
    int buttonSize = 44;
};
std::map<HWND, Bar> g_bars;
std::vector<HWND> g_gripped; // these give up 10 pixels before the client for a gripper

RECT itemRect(HWND window, const Bar& bar, size_t index)
{
    RECT client;
    GetClientRect(window, &client);
    const bool standing = client.bottom >= client.right;
    int at = 0;
    for (size_t i = 0; i < index; ++i)
        if (!(bar.buttons[i].button.fsState & TBSTATE_HIDDEN))
            at += bar.buttons[i].button.fsStyle & BTNS_SEP ? 8 : bar.buttonSize;
    const int length = bar.buttons[index].button.fsStyle & BTNS_SEP ? 8 : bar.buttonSize;
    return standing ? RECT{0, at, client.right, at + length} : RECT{at, 0, at + length, client.bottom};
}

LRESULT CALLBACK toolBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Bar& bar = g_bars[window];
    switch (message) {
    case TB_BUTTONCOUNT:
        return LRESULT(bar.buttons.size());
    case TB_GETBUTTON:
        if (wParam >= bar.buttons.size())
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = bar.buttons[wParam].button;
        return TRUE;
    case TB_GETITEMRECT:
        if (wParam >= bar.buttons.size() || (bar.buttons[wParam].button.fsState & TBSTATE_HIDDEN))
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = itemRect(window, bar, wParam);
        return TRUE;
    case TB_HITTEST: {
        const POINT at = *reinterpret_cast<const POINT*>(lParam);
        for (size_t i = 0; i < bar.buttons.size(); ++i) {
            const RECT r = itemRect(window, bar, i);
            if (!(bar.buttons[i].button.fsState & TBSTATE_HIDDEN) && PtInRect(&r, at))
                return bar.buttons[i].button.fsStyle & BTNS_SEP ? -LRESULT(i) - 1 : LRESULT(i);
        }
        return -1;
    }
    case TB_GETBUTTONTEXTA:
        for (const Button& b : bar.buttons)
            if (b.button.idCommand == int(wParam) && !b.text.empty()) {
                if (lParam) // without a buffer: the length alone
                    strcpy(reinterpret_cast<char*>(lParam), b.text.c_str());
                return LRESULT(b.text.size());
            }
        return -1;
    case TB_GETSTRINGA:
        return -1;
    case TB_GETEXTENDEDSTYLE:
        return LRESULT(bar.extendedStyle);
    case TB_GETIMAGELIST:
        return LRESULT(bar.normal);
    case TB_GETDISABLEDIMAGELIST:
        return LRESULT(bar.disabled);
    case TB_GETHOTIMAGELIST:
        return 0;
    case WM_NCCALCSIZE:
        if (std::find(g_gripped.begin(), g_gripped.end(), window) != g_gripped.end()) {
            RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
            RECT outer = *r;
            if (outer.bottom - outer.top > outer.right - outer.left)
                r->top += 10;
            else
                r->left += 10;
            return 0;
        }
        break;
    case WM_PAINT:
        skintest::paintClientIn(window, RGB(255, 0, 255));
        return 0;
    case WM_NCDESTROY:
        g_bars.erase(window);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Three 16 x 16 images on magenta (the key): a red, a green and a blue disc-like square.
HIMAGELIST makeImages(COLORREF a, COLORREF b, COLORREF c)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
    HDC screen = GetDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(screen, 48, 16);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all{0, 0, 48, 16};
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, key);
    DeleteObject(key);
    const COLORREF colours[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        RECT inner{i * 16 + 3, 3, i * 16 + 13, 13};
        HBRUSH brush = CreateSolidBrush(colours[i]);
        FillRect(dc, &inner, brush);
        DeleteObject(brush);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return list;
}

Button button(int image, int command, BYTE state, BYTE style, const char* text = "")
{
    Button b;
    b.button.iBitmap = image;
    b.button.idCommand = command;
    b.button.fsState = state;
    b.button.fsStyle = style;
    b.button.iString = -1;
    b.text = text;
    return b;
}

constexpr BYTE kOn = TBSTATE_ENABLED;

struct ToolBarFixture : ::testing::Test {
    void SetUp() override
    {
        skintest::registerHostClass(TOOLBARCLASSNAME, toolBarProcedure);
        skintest::registerHostClass("ToolBarHost", DefWindowProcA, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterBarPainters();
        host = CreateWindowExA(0, "ToolBarHost", "", WS_POPUP | WS_VISIBLE, 20, 20, 460, 300, nullptr, nullptr,
                               nullptr, nullptr);
        normal = makeImages(RGB(220, 40, 40), RGB(40, 160, 60), RGB(40, 80, 220));
        disabled = makeImages(RGB(200, 200, 120), RGB(200, 200, 120), RGB(200, 200, 120));
    }
    void TearDown() override
    {
        DestroyWindow(host);
        UnstallVeneer();
        platform::pumpMessages();
        g_gripped.clear();
        ImageList_Destroy(normal);
        ImageList_Destroy(disabled);
    }
    HWND toolBar(DWORD style, const RECT& place, std::vector<Button> buttons, bool gripped = false)
    {
        HWND window = CreateWindowExA(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                      place.right - place.left, place.bottom - place.top, host, nullptr, nullptr,
                                      nullptr);
        g_bars[window].buttons = std::move(buttons);
        g_bars[window].normal = normal;
        if (gripped) {
            g_gripped.push_back(window);
            SetWindowPos(window, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinToolBar, "toolbar"), 1);
        return window;
    }
    static CSkinToolBarCtrlSB* painter(HWND window)
    {
        return dynamic_cast<CSkinToolBarCtrlSB*>(CSkinBase::FromWindow(window));
    }
    // The cursor over the client point of the window.
    static void cursorAt(HWND window, int x, int y)
    {
        POINT at{x, y};
        ClientToScreen(window, &at);
        SetCursorPos(at.x, at.y);
    }
    static bool repaintPending(HWND window)
    {
        RECT update;
        return GetUpdateRect(window, &update, FALSE) != 0;
    }
    HWND host = nullptr;
    HIMAGELIST normal = nullptr, disabled = nullptr;
};

TEST_F(ToolBarFixture, TheHotButtonFollowsTheCursorAndClearsOnceItLeaves)
{
    HWND window = toolBar(TBSTYLE_FLAT, {0, 0, 300, 36},
                          {button(0, 1, kOn, BTNS_BUTTON), button(1, 2, kOn, BTNS_BUTTON), button(2, 3, kOn, 0)});
    EXPECT_NE(GetPropA(window, "VENEER_D"), nullptr) << "the control's own painting goes through the redirect";
    CSkinToolBarCtrlSB* skin = painter(window);
    ASSERT_NE(skin, nullptr);
    // The first paint takes the hot button from the cursor: keep it off the bar, wherever an
    // earlier case left it.
    cursorAt(host, 400, 250);
    UpdateWindow(window);

    cursorAt(window, 10, 10);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(skin->m_mouseState, 1);
    EXPECT_EQ(skin->m_timerRunning, 1);
    EXPECT_TRUE(repaintPending(window)) << "the hot button changed from none to the first";
    UpdateWindow(window);
    EXPECT_EQ(skin->m_hotIndex, 0);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 12));
    EXPECT_FALSE(repaintPending(window)) << "a move within the hot button repaints nothing";
    cursorAt(window, 50, 10);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(50, 10));
    EXPECT_TRUE(repaintPending(window)) << "the next button is hot";
    UpdateWindow(window);
    EXPECT_EQ(skin->m_hotIndex, 1);

    // Pressed, the hot look stays even with the cursor gone; released outside any button the
    // press still ends, and the timer then clears the hover.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10));
    EXPECT_EQ(skin->m_mouseState, 2);
    cursorAt(host, 400, 250);
    SendMessageA(window, WM_TIMER, 30496, 0);
    EXPECT_EQ(skin->m_mouseState, 2);
    EXPECT_EQ(skin->m_timerRunning, 1);
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(250, 10));
    EXPECT_EQ(skin->m_mouseState, 1);
    // The painter's own timer, not a message of the test's, clears the hover.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (skin->m_mouseState != 0 && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    EXPECT_EQ(skin->m_mouseState, 0);
    EXPECT_EQ(skin->m_timerRunning, 0);
    UpdateWindow(window);
    EXPECT_EQ(skin->m_hotIndex, -1);
}

TEST_F(ToolBarFixture, DisabledImagesAreGreyedWithoutADisabledList)
{
    HWND greyed = toolBar(TBSTYLE_FLAT, {0, 0, 100, 36}, {button(0, 1, kOn, 0), button(0, 2, 0, 0)});
    HWND listed = toolBar(TBSTYLE_FLAT, {0, 40, 100, 76}, {button(0, 1, kOn, 0), button(0, 2, 0, 0)});
    g_bars[listed].disabled = disabled;
    auto pixel = [](HWND window, int x, int y) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        HBITMAP shot = platform::renderWindow(window, true);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, shot);
        const COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(shot);
        return colour;
    };
    // The image's middle: (44 - 16) / 2 + 8 across, (3 + 33 - 16) / 2 + 8 down.
    EXPECT_EQ(pixel(greyed, 22, 18), RGB(220, 40, 40));
    const COLORREF grey = pixel(greyed, 66, 18);
    const int expected = (11 * 40 + 59 * 40 + 30 * 220) / 100;
    EXPECT_EQ(grey, RGB(expected, expected, expected));
    EXPECT_EQ(pixel(listed, 66, 18), RGB(200, 200, 120)) << "a disabled list draws as it is";
    EXPECT_NE(pixel(greyed, 66, 4), RGB(255, 0, 255)) << "the control's own painting is covered";
}

TEST_F(ToolBarFixture, ToolBarsAsGolden)
{
    // A raised bar with a gripper: image and text, disabled and greyed, checked, a separator, a
    // drop-down with its arrow, a hidden button leaving nothing; a flat list-style bar with a hot
    // button and a text too wide to stand beside its image; a standing bar with a separator.
    HWND raised = toolBar(0, {0, 0, 420, 44},
                          {button(0, 1, kOn, 0, "买入"), button(1, 2, 0, 0, "卖出"), button(2, 3, kOn | TBSTATE_CHECKED, 0),
                           button(0, 0, 0, BTNS_SEP), button(1, 4, kOn, BTNS_DROPDOWN), button(2, 5, kOn | TBSTATE_HIDDEN, 0),
                           button(I_IMAGENONE, 6, kOn, BTNS_WHOLEDROPDOWN, "撤单")},
                          true);
    g_bars[raised].extendedStyle = TBSTYLE_EX_DRAWDDARROWS;
    HWND flat = toolBar(TBSTYLE_FLAT | TBSTYLE_LIST, {0, 60, 420, 86},
                        {button(0, 1, kOn, 0, "刷新"), button(1, 2, kOn, 0, "很长很长的一段文字"), button(2, 3, kOn, 0)});
    g_bars[flat].buttonSize = 90;
    HWND standing = toolBar(0, {0, 100, 36, 240},
                            {button(0, 1, kOn, 0), button(0, 0, 0, BTNS_SEP), button(1, 2, kOn, 0)}, true);
    cursorAt(flat, 200, 10);
    SendMessageA(flat, WM_MOUSEMOVE, 0, MAKELPARAM(200, 10));
    const HWND windows[] = {raised, flat, standing};
    const POINT at[] = {{0, 0}, {0, 50}, {0, 84}};
    HBITMAP picture = quorvin_test::paintCase(430, 230, [&](HDC dc) {
        RECT all{0, 0, 430, 230};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        for (int i = 0; i < 3; ++i) {
            RedrawWindow(windows[i], nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            const SIZE size = SkinWindowSize(windows[i]);
            skintest::drawRendered(windows[i], dc, at[i].x, at[i].y, size.cx, size.cy);
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_toolbar"));
    DeleteObject(picture);
}

TEST_F(ToolBarFixture, AButtonTextLongerThanTheFirstBufferIsDrawnWhole)
{
    // 300 narrow letters on a text-only list-style button: drawn whole they reach further out
    // from the centre than their first 255.
    const std::string whole(300, 'l');
    auto drawn = [&](const std::string& text) {
        HWND window = toolBar(TBSTYLE_FLAT | TBSTYLE_LIST, {0, 0, 4000, 30},
                              {button(I_IMAGENONE, 1, kOn, 0, text.c_str())});
        g_bars[window].buttonSize = 4000;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        HBITMAP shot = quorvin_test::paintCase(4000, 30, [&](HDC dc) {
            painter(window)->DrawToolBar(dc);
        });
        DestroyWindow(window);
        return shot;
    };
    HBITMAP long_ = drawn(whole), cut = drawn(whole.substr(0, 255));
    EXPECT_FALSE(quorvin_test::samePixels(long_, cut));
    DeleteObject(long_);
    DeleteObject(cut);
}

} // namespace

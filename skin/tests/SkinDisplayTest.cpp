// The skinned paint window with skin elements of our shipped skin, on screen under Xvfb: the
// screen shows exactly what the headless render gives, and the animation's frames reach it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "DisplayTestSupport.h"
#include "platform/winansi.h"
#include "skin/DirectUI.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

// Shows one skin element in a real window and compares its screen pixels with a headless render,
// then lets an animation run. The window procedure and the test share the element and a paint
// counter: the procedure draws whatever element is set and counts finished paints, and the test
// waits on that count. The window must be subclassed before the element is created, since the
// element is built with the window's painter.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::unique_ptr<DirectUI_Base> g_cell;
int g_paints = 0;

// Without an element, before creation and after the reset, the window is plain white. The counter
// rises only after EndPaint, so a waiting test sees completed paints.
LRESULT CALLBACK cellWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (g_cell)
            g_cell->Draw(dc, CSkinBase::FromWindow(window), 0, 10, client.right, 32);
        EndPaint(window, &paint);
        ++g_paints;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(SkinDisplayTest, SkinnedPaintWindowOnScreenEqualsTheRender)
{
    ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
    WNDCLASS description;
    description.lpfnWndProc = cellWindow;
    description.lpszClassName = "SkinDisplayCell";
    RegisterClassA(&description);
    HWND window = CreateWindowExA(0, "SkinDisplayCell", "", WS_POPUP | WS_BORDER, 100, 100, 220, 44, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinPaintWindow, nullptr), 1);
    SkinRecordHead* record = LookupSkinRecord("listview", "listview");
    ASSERT_NE(record, nullptr);
    g_cell = CreateSkinElement(*record->elements[0], CSkinBase::FromWindow(window), DUI_DRAWITEM);
    static_cast<DirectUI_DrawItem*>(g_cell.get())->SetSubItemValue("caption", "平安银行 000001");
    // The window was created hidden, so its first paint already has the element and its caption.
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(runUntil([] { return g_paints > 0; }));
    platform::pumpMessages();

    HBITMAP headless = platform::renderWindow(window);
    HBITMAP screen = platform::captureScreenshot(window);
    ASSERT_NE(headless, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(differingPixels(headless, screen), 0);
    if (const char* keep = std::getenv("QUORVIN_DISPLAY_SHOTS"))
        platform::saveBitmapPng(screen, std::string(keep) + "/skin_cell_on_screen.png");
    DeleteObject(headless);
    DeleteObject(screen);

    // The animation element plays the GIF's frames on its timer; each tick repaints.
    auto* drawItem = static_cast<DirectUI_DrawItem*>(g_cell.get());
    drawItem->SetSubItemVisible("wait", 1, 0);
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(drawItem->PlaySubItemAnimate("wait", 1), 1);
    int before = g_paints;
    // One repaint may come from the InvalidateRect above, so two are awaited: at least the second
    // must come from the animation.
    EXPECT_TRUE(runUntil([&] { return g_paints >= before + 2; }));
    drawItem->PlaySubItemAnimate("wait", 0);

    // The element was made with this window's painter, so it is released while the window still
    // exists.
    g_cell.reset();
    DestroyWindow(window);
    UnstallVeneer();
}

} // namespace

// Invalidation and painting: WM_PAINT comes when the queue is otherwise empty and stops once
// validated, BeginPaint gives the update rectangle and erases with the class brush, children
// paint over their parent, a window renders to an image, and a destroyed window tree leaves no
// window or drawing object behind.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include <string>

#include "../../draw/tests/GoldenImage.h"
#include "SolidPaint.h"
#include "TestPaths.h"
#include "TestWindow.h"

using namespace quorvin_test;

namespace {

// GetPixel reads from a device context, so the bitmap is selected into a temporary one. The old
// bitmap goes back before the context is deleted, which leaves the caller's bitmap free to be
// selected elsewhere or deleted. The caller still owns it.
COLORREF pixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}


// Checks the order of delivery, the rectangle handed to the painter, and that one paint is enough
// to end the requests.
TEST(PaintTest, PaintArrivesAfterPostedMessagesAndStopsOnceValidated)
{
    TestWindow state;
    RECT painted{};
    state.handler = [&](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message != WM_PAINT)
            return LRESULT(0);
        handled = true;
        return paintSolid(window, RGB(0, 0, 255), &painted);
    };
    HWND window = createTestWindow(state, WS_POPUP | WS_VISIBLE, 0, 0, 50, 40);
    // Takes the paint caused by creating the window, so that the log and the painted rectangle
    // below come from the small invalidation alone.
    platform::pumpMessages();
    state.log.clear();
    RECT dirty{5, 6, 15, 16};
    InvalidateRect(window, &dirty, FALSE);
    // Posted after the invalidation but expected first in the log: WM_PAINT is not queued like a
    // posted message, it is made up when no posted message is waiting.
    PostMessage(window, WM_APP, 0, 0);
    platform::pumpMessages();
    EXPECT_EQ(state.messages(WM_PAINT, WM_APP), (std::vector<UINT>{WM_APP, WM_PAINT}));
    EXPECT_TRUE(EqualRect(&painted, &dirty));
    RECT update;
    // Painting has validated the window, so the update region is empty. If it were not, WM_PAINT
    // would be offered again on each look at the queue, and the PeekMessage below would find it.
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    DestroyWindow(window);
}

// The child covers x 10 to 29 and y 10 to 19 of the parent. The samples take its first pixel (10,
// 10), its last (29, 19), and (30, 20) just past the corner, where the parent's brush must show.
// Picture coordinates start at the parent's corner, not at its screen position (100, 100).
TEST(PaintTest, EraseUsesTheClassBrushAndChildrenPaintOverTheParent)
{
    TestWindow parent, child;
    child.handler = [](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message != WM_PAINT)
            return LRESULT(0);
        handled = true;
        return paintSolid(window, RGB(255, 0, 0));
    };
    HWND p = createTestWindow(parent, WS_POPUP | WS_VISIBLE, 100, 100, 60, 40);
    HWND c = createTestWindow(child, WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, p, 1);
    // The picture belongs to the caller and is deleted below.
    HBITMAP picture = platform::renderWindow(p);
    ASSERT_TRUE(picture);
    EXPECT_EQ(pixelOf(picture, 0, 0), GetSysColor(COLOR_WINDOW)); // erased by the class brush
    EXPECT_EQ(pixelOf(picture, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(pixelOf(picture, 29, 19), RGB(255, 0, 0));
    EXPECT_EQ(pixelOf(picture, 30, 20), GetSysColor(COLOR_WINDOW));
    std::vector<UINT> parentPaint = parent.messages(WM_PAINT, WM_PAINT);
    EXPECT_FALSE(parentPaint.empty());
    DeleteObject(picture);
    DestroyWindow(p);
    (void)c;
}

// A window that moves away from a sibling, or hides, gives back what it covered: the sibling
// paints its part there again, also under a parent that clips its children.
TEST(PaintTest, ASiblingUncoveredByAMoveOrAHidePaintsAgain)
{
    TestWindow parent, bar, panel;
    // Builds a handler for one colour. The inner lambda captures the colour by value, because it
    // is stored in the window state and runs long after this call has returned.
    auto solid = [](COLORREF colour) {
        return [colour](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
            if (message != WM_PAINT)
                return LRESULT(0);
            handled = true;
            return paintSolid(window, colour);
        };
    };
    bar.handler = solid(RGB(255, 0, 0));
    panel.handler = solid(RGB(0, 255, 0));
    HWND p = createTestWindow(parent, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 200, 100);
    HWND b = createTestWindow(bar, WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, p, 1);
    HWND g = createTestWindow(panel, WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, p, 2);
    // Puts the panel above the bar explicitly, so the overlap does not rest on creation order. The
    // zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(g, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HBITMAP picture = platform::renderWindow(p);
    ASSERT_TRUE(picture);
    EXPECT_EQ(pixelOf(picture, 100, 10), RGB(0, 255, 0)) << "the panel covers the bar";
    DeleteObject(picture);
    // The panel's new top, 20, is the bar's height, so the bar is uncovered completely. The
    // sampled point (100, 10) now lies in the bar and no longer in the panel.
    MoveWindow(g, 0, 20, 200, 80, TRUE);
    RECT update{};
    // Asked before rendering, because the move itself has to leave the bar with something to
    // repaint. The check after the hide below works the same way.
    EXPECT_TRUE(GetUpdateRect(b, &update, FALSE));
    picture = platform::renderWindow(p);
    EXPECT_EQ(pixelOf(picture, 100, 10), RGB(255, 0, 0)) << "the bar shows again after the move";
    DeleteObject(picture);
    // Covers the bar again and raises the panel, so that the hide starts from the same state as
    // the move did.
    MoveWindow(g, 0, 0, 200, 100, TRUE);
    SetWindowPos(g, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    picture = platform::renderWindow(p);
    EXPECT_EQ(pixelOf(picture, 100, 10), RGB(0, 255, 0));
    DeleteObject(picture);
    ShowWindow(g, SW_HIDE);
    EXPECT_TRUE(GetUpdateRect(b, &update, FALSE));
    picture = platform::renderWindow(p);
    EXPECT_EQ(pixelOf(picture, 100, 10), RGB(255, 0, 0)) << "the bar shows again after the hide";
    DeleteObject(picture);
    DestroyWindow(p);
}

// Ties the frame's sizes to the client rectangle, the painted pixels and the hit test. The window
// sits at the screen's origin, so window, screen and picture coordinates are the same numbers
// throughout.
TEST(PaintTest, FrameIsPaintedOutsideTheClientArea)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 120, 80);
    SetWindowText(window, "行情 Quotes");
    TestWindow child;
    child.handler = [](HWND handle, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message != WM_PAINT)
            return LRESULT(0);
        handled = true;
        return paintSolid(handle, RGB(255, 0, 0));
    };
    createTestWindow(child, WS_CHILD | WS_VISIBLE | WS_BORDER, 60, 30, 40, 20, window, 1);
    RECT client;
    GetClientRect(window, &client);
    // The frame takes 3 pixels on each side and the caption 23 more at the top. A 120 x 80 window
    // therefore has a client area of 114 x 51 that starts at (3, 3 + 23) = (3, 26).
    EXPECT_EQ(client.right, 120 - 6);
    EXPECT_EQ(client.bottom, 80 - 6 - 23);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 3);
    EXPECT_EQ(origin.y, 26);
    // With true the picture includes the frame, so (0, 0) is the outer border and not the first
    // client pixel.
    HBITMAP picture = platform::renderWindow(window, true);
    EXPECT_EQ(pixelOf(picture, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    // Whether the window is active depends on what ran before, so the expected caption colour is
    // chosen at run time. The point's y = 12 lies between the border's 3 and the client's 26.
    EXPECT_EQ(pixelOf(picture, 60, 12), GetActiveWindow() == window
                                            ? GetSysColor(COLOR_ACTIVECAPTION)
                                            : GetSysColor(COLOR_INACTIVECAPTION));
    // This is client point (57, 24), left of and above the child at (60, 30), so the parent's
    // background must show.
    EXPECT_EQ(pixelOf(picture, 60, 50), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "framed_window_with_child"));
    std::string path = (std::filesystem::temp_directory_path() / "framed_window.png").string();
    EXPECT_TRUE(platform::saveWindowPng(window, path));
    // Reading the file back shows that the saved picture has the full window size, 120 x 80,
    // rather than the client's 114 x 51.
    cairo_surface_t* saved = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(saved), 120);
    EXPECT_EQ(cairo_image_surface_get_height(saved), 80);
    cairo_surface_destroy(saved);
    HDC clientDc = GetDC(window);
    EXPECT_TRUE(platform::saveDCPng(clientDc, (std::filesystem::temp_directory_path() / "client_dc.png").string()));
    ReleaseDC(window, clientDc);
    // WM_NCHITTEST takes screen coordinates. The same two points sampled above must be classified
    // the way they were painted.
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(60, 12)), HTCAPTION);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(60, 50)), HTCLIENT);
    DeleteObject(picture);
    DestroyWindow(window);
}

TEST(PaintTest, ActivationRepaintsTheFrameAndLeavesTheClientAndItsChildren)
{
    // A dialog losing the activation: its caption is painted again, its client is not (the
    // dialog's background would cover children that are not painted after it).
    TestWindow state, child;
    HWND window = createTestWindow(state, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 120, 80);
    child.handler = [](HWND handle, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message != WM_PAINT)
            return LRESULT(0);
        handled = true;
        return paintSolid(handle, RGB(255, 0, 0));
    };
    createTestWindow(child, WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, window, 1);
    // Finishes the first painting, so the log below holds just what the activation message causes.
    platform::pumpMessages();
    state.log.clear();
    // Sent directly, which gives the inactive caption without needing a second window to take the
    // activation.
    SendMessage(window, WM_NCACTIVATE, FALSE, 0);
    RECT update;
    // The client must gain no update region. One would lead to an erase, which the empty
    // WM_ERASEBKGND list below rules out as well.
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    platform::pumpMessages();
    EXPECT_EQ(state.messages(WM_NCPAINT, WM_NCPAINT).size(), 1u);
    EXPECT_TRUE(state.messages(WM_ERASEBKGND, WM_ERASEBKGND).empty());
    HBITMAP picture = platform::renderWindow(window, true);
    // Client point (20, 20) is inside the child, which covers x 10 to 49 and y 10 to 29.
    // ClientToScreen adds the frame's offset, and as the window is at the screen's origin the
    // result indexes the framed picture directly.
    POINT inside{20, 20};
    ClientToScreen(window, &inside);
    EXPECT_EQ(pixelOf(picture, inside.x, inside.y), RGB(255, 0, 0));
    DeleteObject(picture);
    DestroyWindow(window);
}

// Compares the live object counts before and after a window tree is built, painted and destroyed.
// The counts cover the whole process, so anything unrelated has to be settled before the first one
// is taken.
TEST(LeakTest, DestroyingAWindowTreeFreesEveryWindowAndDrawingObject)
{
    platform::pumpMessages();
    HDC screen = GetDC(nullptr); // the screen picture lives on; make it before the count
    ReleaseDC(nullptr, screen);
    platform::LiveObjectCounts before = platform::liveObjectCounts();
    {
        TestWindow root;
        // Held by pointer so that the states keep their addresses when the vector grows, since the
        // windows go on using them. They are also declared outside the loop because messages still
        // reach them while DestroyWindow takes the tree down.
        std::vector<std::unique_ptr<TestWindow>> children;
        // Creates one object of several kinds per paint and releases them all. It captures
        // nothing, so the root and the children can share it.
        auto paintWithObjects = [](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
            if (message != WM_PAINT)
                return LRESULT(0);
            handled = true;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
            HFONT font =
                CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldFont = SelectObject(dc, font);
            MoveToEx(dc, 0, 0, nullptr);
            LineTo(dc, 10, 10);
            TextOut(dc, 0, 0, "abc", 3);
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
            HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
            BitBlt(dc, 0, 0, 8, 8, memory, 0, 0, SRCCOPY);
            // The bitmap has to leave the context before it is deleted: an object that is still
            // selected is in use and may not be freed, which would show up in the counts. The pen
            // and the font below follow the same order.
            SelectObject(memory, oldBitmap);
            DeleteObject(bitmap);
            DeleteDC(memory);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldFont);
            DeleteObject(pen);
            DeleteObject(font);
            EndPaint(window, &paint);
            return LRESULT(0);
        };
        root.handler = paintWithObjects;
        HWND top = createTestWindow(root, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
        // Five children side by side at x = 0, 20, 40, 60 and 80, with ids 100 to 104, each with
        // its own region and timer.
        for (int i = 0; i < 5; ++i) {
            children.push_back(std::make_unique<TestWindow>());
            children.back()->handler = paintWithObjects;
            HWND child = createTestWindow(*children.back(), WS_CHILD | WS_VISIBLE, i * 20, 0, 20,
                                          20, top, 100 + i);
            HRGN shape = CreateEllipticRgn(0, 0, 20, 20);
            SetWindowRgn(child, shape, TRUE); // owned by the window from here on
            // The timer is never killed here; it has to end with its window.
            SetTimer(child, 1, 1000, nullptr);
        }
        // Runs the paint handlers, so the drawing objects really are created and released within
        // the measured span.
        HBITMAP picture = platform::renderWindow(top);
        DeleteObject(picture);
        HDC windowDc = GetDC(top);
        ReleaseDC(top, windowDc);
        // Shows that the counter rises while the tree exists. Otherwise the equal counts at the
        // end would prove nothing.
        EXPECT_GT(platform::liveObjectCounts().windows, before.windows);
        // Destroys the children along with the top window, and with them the regions that they
        // own.
        DestroyWindow(top);
    }
    // Handles whatever the destruction left in the queue before the second count.
    platform::pumpMessages();
    platform::LiveObjectCounts after = platform::liveObjectCounts();
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.deviceContexts, before.deviceContexts);
    EXPECT_EQ(after.pens, before.pens);
    EXPECT_EQ(after.fonts, before.fonts);
    EXPECT_EQ(after.bitmaps, before.bitmaps);
    EXPECT_EQ(after.regions, before.regions);
    EXPECT_EQ(after.gdiTotal(), before.gdiTotal());
}

} // namespace

namespace {

TEST(LayeredWindowTest, PerPixelAlphaOfTheSourceDibIsKept)
{
    TestWindow state;
    HWND window = CreateWindowEx(WS_EX_LAYERED, testClassName(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 4, 3, nullptr, nullptr, nullptr, &state);
    ASSERT_TRUE(window);
    // Both row orders describe the same picture, so the window must give identical results for
    // them. One window serves both passes.
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up DIB" : "top-down DIB");
        // A 6 x 3 premultiplied picture; the window takes 4 x 3 of it from (1, 0). Pixel
        // (x, y) of the DIB has alpha 40 * y + x, and colour alpha / 2 in red.
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = 6;
        // A negative height means that the first row in memory is the top one; a positive height
        // puts the bottom row first.
        format.bmiHeader.biHeight = bottomUp ? 3 : -3;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP picture = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bits, nullptr);
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                uint32_t alpha = uint32_t(40 * y + x);
                // For a bottom-up DIB, row y is stored at 2 - y, so the top row starts at index
                // 12. Pixels of 32 bits need no row padding, which makes 6 the exact stride. Red
                // is half of alpha and so never exceeds it, as premultiplied colour requires.
                pixels[(bottomUp ? 2 - y : y) * 6 + x] = (alpha << 24) | ((alpha / 2) << 16);
            }
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, picture);
        // Starting at x = 1 skips the first source column, so ignoring the source point would give
        // wrong alpha values.
        POINT position{0, 0}, from{1, 0};
        SIZE size{4, 3};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, &position, &size, memory, &from, 0,
                                        &blend, ULW_ALPHA));
        int width = 0, height = 0;
        std::vector<unsigned char> alpha;
        // Fills in the size and one alpha byte per pixel, top row first whatever the row order of
        // the DIB.
        ASSERT_TRUE(platform::layeredWindowAlpha(window, width, height, alpha));
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 3);
        // Window pixel (x, y) comes from DIB pixel (x + 1, y), which gives 1 to 4, then 41 to 44,
        // then 81 to 84.
        std::vector<unsigned char> expected;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                expected.push_back((unsigned char)(40 * y + x + 1));
        EXPECT_EQ(alpha, expected);
        HBITMAP shown = platform::renderWindow(window);
        // Window pixel (3, 2) is DIB pixel (4, 2), with alpha 84 and red 42. Red must still be 42
        // here: multiplying by alpha a second time would darken it.
        EXPECT_EQ(pixelOf(shown, 3, 2), RGB((40 * 2 + 4) / 2, 0, 0)); // premultiplied colour
        DeleteObject(shown);
        // Without AC_SRC_ALPHA, or after SetLayeredWindowAttributes, there is no alpha plane.
        blend.AlphaFormat = 0;
        ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, &position, &size, memory, &from, 0,
                                        &blend, ULW_ALPHA));
        EXPECT_FALSE(platform::layeredWindowAlpha(window, width, height, alpha));
        // Brings the alpha plane back first, so that the next failing query is due to
        // SetLayeredWindowAttributes and not left over from the update above.
        blend.AlphaFormat = AC_SRC_ALPHA;
        ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, &position, &size, memory, &from, 0,
                                        &blend, ULW_ALPHA));
        // The second pass starts from this state, so its first UpdateLayeredWindow also has to
        // replace these attributes with per-pixel alpha.
        ASSERT_TRUE(SetLayeredWindowAttributes(window, 0, 200, LWA_ALPHA));
        EXPECT_FALSE(platform::layeredWindowAlpha(window, width, height, alpha));
        // The picture leaves the context before either is deleted. Its pixel memory goes with it,
        // so bits may not be used after this.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
    }
    DestroyWindow(window);
}

// A layered window gets its position, size and content from one call, and afterwards shows that
// picture without being asked to paint.
TEST(LayeredWindowTest, UpdateLayeredWindowSetsThePictureAndStopsPainting)
{
    TestWindow state;
    HWND window = CreateWindowEx(WS_EX_LAYERED, testClassName(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 10, 10, nullptr, nullptr, nullptr, &state);
    ASSERT_TRUE(window);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(memory, 20, 8);
    HGDIOBJ old = SelectObject(memory, picture);
    RECT all{0, 0, 20, 8};
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(memory, &all, green);
    POINT position{50, 60}, from{0, 0};
    SIZE size{20, 8};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(UpdateLayeredWindow(window, nullptr, &position, &size, memory, &from, 0, &blend,
                                    ULW_ALPHA));
    RECT rect;
    // The window was created as 10 x 10 at (0, 0). The call moved it to x = 50 and gave it the
    // picture's width, so its right edge is 50 + 20 = 70.
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.right, 70);
    platform::pumpMessages();
    // Drops earlier messages, so a WM_PAINT found below could come from the rendering alone.
    state.log.clear();
    HBITMAP shown = platform::renderWindow(window);
    // The last pixel of the 20 x 8 picture. Its x = 19 lies beyond the original width of 10, so it
    // also shows that the new size is in use.
    EXPECT_EQ(pixelOf(shown, 19, 7), RGB(0, 200, 0));
    EXPECT_TRUE(state.messages(WM_PAINT, WM_PAINT).empty());
    // AW_HIDE makes the animation end with the window hidden, which the visibility check below
    // relies on.
    EXPECT_TRUE(AnimateWindow(window, 200, AW_HIDE | AW_BLEND));
    EXPECT_FALSE(IsWindowVisible(window));
    TestWindow plain;
    // Created without WS_EX_LAYERED, so the same call with the same valid arguments must be
    // refused.
    HWND notLayered = createTestWindow(plain, WS_POPUP, 0, 0, 5, 5);
    EXPECT_FALSE(UpdateLayeredWindow(notLayered, nullptr, &position, &size, memory, &from, 0,
                                     &blend, ULW_ALPHA));
    // Takes the picture out of the context first, so that it can be deleted.
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteObject(green);
    DeleteObject(shown);
    DeleteDC(memory);
    DestroyWindow(window);
    DestroyWindow(notLayered);
}

} // namespace

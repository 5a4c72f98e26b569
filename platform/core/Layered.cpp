// Layered windows and window animation. Headless, a layered window's picture is copied into
// its surface (so renders and screenshots show it) and such a window gets no WM_PAINT, as on
// the window system; animation ends in its final state at once.
#include "WindowState.h"
#include "platform/detail/displayhooks.h"
#include "platform/headless.h"
#include "platform/reroutes.h"

using namespace platform::core;

namespace {

// The alpha bytes of a 32-bit DIB section selected into `source`, for the area copied from
// `from`; empty when the DC holds no such bitmap.
std::vector<unsigned char> sourceAlpha(HDC source, POINT from, int width, int height)
{
    std::vector<unsigned char> alpha;
    HGDIOBJ bitmap = GetCurrentObject(source, OBJ_BITMAP);
    DIBSECTION section{};
    // GetObject reports the full DIBSECTION size only for a DIB section; a plain bitmap gives a
    // smaller count and yields the empty result. The 32-bit test is needed because the copy loop
    // steps four bytes per pixel.
    if (!bitmap || GetObject(bitmap, sizeof section, &section) != int(sizeof section) ||
        section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits || width <= 0 || height <= 0)
        return alpha;
    const auto* bits = static_cast<const unsigned char*>(section.dsBm.bmBits);
    int sourceWidth = section.dsBm.bmWidth, sourceHeight = section.dsBm.bmHeight;
    bool bottomUp = section.dsBmih.biHeight > 0;
    // Pixels that lie outside the source bitmap keep this 0, which reads as fully transparent.
    // With from.x at -2, columns 0 and 1 of each row stay 0.
    alpha.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        int sy = from.y + y;
        if (sy < 0 || sy >= sourceHeight)
            continue;
        // A positive biHeight means the lowest row is stored first: in a bitmap of 10 rows, sy 0
        // is read from stored row 9.
        const unsigned char* row =
            bits + size_t(bottomUp ? sourceHeight - 1 - sy : sy) * size_t(section.dsBm.bmWidthBytes);
        for (int x = 0; x < width; ++x) {
            int sx = from.x + x;
            if (sx >= 0 && sx < sourceWidth)
                alpha[size_t(y) * size_t(width) + size_t(x)] = row[size_t(sx) * 4 + 3];
        }
    }
    return alpha;
}

} // namespace

BOOL UpdateLayeredWindow(HWND handle, HDC, POINT* position, SIZE* size, HDC source,
                         POINT* sourcePosition, COLORREF key, BLENDFUNCTION* blend, DWORD flags)
{
    auto window = findWindow(handle);
    // Only top-level layered windows take a picture; a window with a parent is refused before
    // anything changes.
    if (!window || !(window->exStyle & WS_EX_LAYERED) || window->parent)
        return FALSE;
    // Placement comes first, since the picture's size is taken from the window rectangle read
    // again further down. Whichever of position and size is null keeps its present value.
    if (position || size) {
        RECT rect;
        GetWindowRect(handle, &rect);
        int x = position ? position->x : rect.left, y = position ? position->y : rect.top;
        int width = size ? size->cx : rect.right - rect.left;
        int height = size ? size->cy : rect.bottom - rect.top;
        SetWindowPos(handle, nullptr, x, y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    {
        std::lock_guard guard(treeLock());
        window->layeredKey = key;
        window->layeredAlpha = blend ? blend->SourceConstantAlpha : 255;
        window->layeredFlags = flags;
    }
    // Without a source the call changes only placement, key, constant alpha and flags; a picture
    // given earlier stays.
    if (!source)
        return TRUE;
    HBITMAP surface = ensureSurface(handle);
    RECT rect;
    GetWindowRect(handle, &rect);
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(target, surface);
    POINT from = sourcePosition ? *sourcePosition : POINT{0, 0};
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    BOOL copied = BitBlt(target, 0, 0, width, height, source, from.x, from.y, SRCCOPY);
    SelectObject(target, old);
    DeleteDC(target);
    std::vector<unsigned char> alpha;
    // The alpha plane is read only when the caller asks for ULW_ALPHA and the blend declares
    // per-pixel alpha. Otherwise the plane stays empty, which layeredWindowAlpha reports as having
    // none.
    if (copied && (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA))
        alpha = sourceAlpha(source, from, width, height);
    if (copied) {
        // The lock covers just the handover, after the drawing is done. When BitBlt failed, the
        // former picture and plane stay as they were.
        std::lock_guard guard(treeLock());
        window->layeredAlphaPlane = std::move(alpha);
        window->layeredAlphaWidth = window->layeredAlphaPlane.empty() ? 0 : width;
        window->layeredPicture = true;
        // The window owns its update region, so the old one is freed before an empty one takes its
        // place. With the three flags cleared as well, no paint request from before the picture
        // stays pending.
        cairo_region_destroy(window->update);
        window->update = cairo_region_create();
        window->eraseNeeded = window->frameNeeded = window->internalPaint = false;
    }
    platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Shaped);
    platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Painted);
    return copied;
}

BOOL SetLayeredWindowAttributes(HWND handle, COLORREF key, BYTE alpha, DWORD flags)
{
    auto window = findWindow(handle);
    // Child windows are accepted here, unlike in UpdateLayeredWindow.
    if (!window || !(window->exStyle & WS_EX_LAYERED))
        return FALSE;
    {
        std::lock_guard guard(treeLock());
        window->layeredKey = key;
        window->layeredAlpha = alpha;
        window->layeredFlags = flags;
        window->layeredPicture = false; // the window paints itself again
        // Plane and width are reset together, because layeredWindowAlpha divides the plane's size
        // by the width.
        window->layeredAlphaPlane.clear();
        window->layeredAlphaWidth = 0;
    }
    platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Shaped);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND handle, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    auto window = findWindow(handle);
    // While a picture from UpdateLayeredWindow is in force there are no attributes to report;
    // SetLayeredWindowAttributes clears that state and makes this call succeed again.
    if (!window || !(window->exStyle & WS_EX_LAYERED) || window->layeredPicture)
        return FALSE;
    std::lock_guard guard(treeLock());
    if (key)
        *key = window->layeredKey;
    if (alpha)
        *alpha = window->layeredAlpha;
    if (flags)
        *flags = window->layeredFlags;
    return TRUE;
}

BOOL AnimateWindow(HWND handle, DWORD time, DWORD flags)
{
    // An installed replacement gets the call first; without one, the built-in version in
    // platform::real runs.
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->AnimateWindow)
        return reroutes->AnimateWindow(handle, time, flags);
    return platform::real::AnimateWindow(handle, time, flags);
}

BOOL platform::real::AnimateWindow(HWND handle, DWORD, DWORD flags)
{
    if (!IsWindow(handle))
        return FALSE;
    bool visible = IsWindowVisible(handle);
    // A window already in the requested state makes the call fail: hiding needs a visible window
    // and showing a hidden one.
    if (flags & AW_HIDE) {
        if (!visible)
            return FALSE;
        ShowWindow(handle, SW_HIDE);
        return TRUE;
    }
    if (visible)
        return FALSE;
    // SW_SHOWNA shows the window without activating it, so activation happens only with
    // AW_ACTIVATE.
    ShowWindow(handle, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    return TRUE;
}

bool platform::layeredWindowAlpha(HWND handle, int& width, int& height,
                                  std::vector<unsigned char>& alpha)
{
    auto window = findWindow(handle);
    if (!window)
        return false;
    std::lock_guard guard(treeLock());
    if (!window->layeredPicture || window->layeredAlphaPlane.empty() || !window->layeredAlphaWidth)
        return false;
    // The outputs are written only on success. Height is not stored but derived: a plane of 6000
    // bytes with width 100 gives 60 rows.
    width = window->layeredAlphaWidth;
    height = int(window->layeredAlphaPlane.size() / size_t(width));
    alpha = window->layeredAlphaPlane;
    return true;
}

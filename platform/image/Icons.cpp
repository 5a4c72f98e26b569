// Icons as handles of the drawing-object table, holding a picture with its hot spot; drawn
// through the image class (AlphaBlend of premultiplied pixels), so icon edges blend as the
// window system draws 32-bit icons.
#include <cstring>

#include "../draw/GdiObjects.h"
#include "platform/image.h"
#include "platform/winicon.h"
#include "platform/winuser.h" // FillRect

namespace {

constexpr DWORD iconKind = 0x100; // not a GDI kind: never selected into a DC

struct IconObject : platform::draw::GdiObject {
    IconObject() : GdiObject(iconKind) {}
    platform::CImage picture;
    DWORD hotX = 0, hotY = 0;
    bool icon = true;
};

// The shared pointer keeps the icon alive while a caller works on it. Callers must test it for
// null.
std::shared_ptr<IconObject> findIcon(HICON handle)
{
    return platform::draw::findAs<IconObject>(handle, iconKind);
}

HICON registerIcon(std::shared_ptr<IconObject> icon)
{
    return static_cast<HICON>(platform::draw::registerObject(std::move(icon)));
}

} // namespace

// Reads the pixels of the given bitmaps into a picture of its own, so the caller still owns both
// bitmaps and may delete them afterwards.
HICON CreateIconIndirect(PICONINFO info)
{
    if (!info || (!info->hbmColor && !info->hbmMask))
        return nullptr;
    auto icon = std::make_shared<IconObject>();
    icon->icon = info->fIcon != FALSE;
    BITMAP colourInfo;
    // colourInfo is filled only when a colour bitmap is given, so hasColour has to be tested
    // before any of its fields is read.
    bool hasColour = info->hbmColor && GetObject(info->hbmColor, sizeof colourInfo, &colourInfo);
    bool withAlpha = hasColour && colourInfo.bmBitsPixel == 32;
    if (hasColour && !icon->picture.FromBitmap(info->hbmColor, withAlpha))
        return nullptr;
    // With a mask only, the mask serves as the picture too: its white pixels turn transparent
    // below and its black ones stay as opaque black.
    if (!hasColour && !icon->picture.FromBitmap(info->hbmMask, false))
        return nullptr;
    uint32_t* pixels = icon->picture.MutablePixels();
    int width = icon->picture.Width(), height = icon->picture.Height();
    // A 32-bit colour bitmap whose alpha is all zero carries none: the mask decides.
    bool anyAlpha = false;
    // A single pixel with non-zero alpha is enough to keep the bitmap's own alpha everywhere and
    // leave the mask unused.
    for (int i = 0; withAlpha && i < width * height; ++i)
        anyAlpha = anyAlpha || (pixels[i] >> 24) != 0;
    if (!anyAlpha) {
        platform::CImage mask;
        bool hasMask = info->hbmMask && mask.FromBitmap(info->hbmMask, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF maskColour = 0;
                BYTE ignored;
                // GetPixel fails outside the mask, so pixels beyond a smaller mask stay opaque, as
                // do all pixels when there is no mask.
                bool transparent = hasMask && mask.GetPixel(x, y, maskColour, ignored) &&
                                   maskColour == RGB(255, 255, 255);
                uint32_t& pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
                // A transparent pixel must lose its colour as well: in premultiplied form, colour
                // left under alpha 0 would be added to the background. An opaque 0x00123456
                // becomes 0xFF123456.
                pixel = transparent ? 0u : (pixel | 0xFF000000u);
            }
    }
    // Icons get their centre, so a 32x32 icon has its hot spot at 16,16 whatever the caller
    // passed; only cursors use the given position.
    icon->hotX = info->fIcon ? DWORD(width / 2) : info->xHotspot;
    icon->hotY = info->fIcon ? DWORD(height / 2) : info->yHotspot;
    return registerIcon(icon);
}

// Creates both bitmaps anew on each call. They belong to the caller, who has to delete them, and
// changing them does not touch the icon.
BOOL GetIconInfo(HICON handle, PICONINFO info)
{
    auto icon = findIcon(handle);
    if (!icon || !info)
        return FALSE;
    info->fIcon = icon->icon;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    info->hbmColor = icon->picture.CreateBitmap();
    // The mask is rebuilt from alpha on a copy, so the icon's own pixels stay as they are. Any
    // non-zero alpha, even 1, counts as icon and turns black; white marks the transparent rest,
    // the same convention CreateIconIndirect reads.
    platform::CImage mask = icon->picture;
    int width = mask.Width(), height = mask.Height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF colour;
            BYTE alpha;
            mask.GetPixel(x, y, colour, alpha);
            mask.SetPixel(x, y, alpha ? RGB(0, 0, 0) : RGB(255, 255, 255), 255);
        }
    info->hbmMask = mask.CreateBitmap();
    return info->hbmColor && info->hbmMask;
}

BOOL DestroyIcon(HICON handle)
{
    // The lookup by icon kind comes first so that the handle of some other drawing object is
    // turned down instead of being unregistered.
    if (!findIcon(handle))
        return FALSE;
    return platform::draw::unregisterObject(handle) ? TRUE : FALSE;
}

// The copy has its own pixels and its own handle, so each of the two needs its own DestroyIcon.
HICON CopyIcon(HICON handle)
{
    auto icon = findIcon(handle);
    if (!icon)
        return nullptr;
    auto copy = std::make_shared<IconObject>();
    copy->picture = icon->picture;
    copy->hotX = icon->hotX;
    copy->hotY = icon->hotY;
    copy->icon = icon->icon;
    return registerIcon(copy);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT step,
                HBRUSH background, UINT flags)
{
    auto icon = findIcon(handle);
    if (!icon || !dc)
        return FALSE;
    const platform::CImage* picture = &icon->picture;
    platform::CImage frame;
    // The frame is selected on a copy because SelectFrame changes the picture, and the icon is
    // shared by everyone who holds its handle.
    if (step > 0 && int(step) < picture->FrameCount()) {
        frame = *picture;
        frame.SelectFrame(int(step));
        picture = &frame;
    }
    // A width or height of zero or less means the picture's own size, and DI_DEFAULTSIZE forces
    // that for both. Any other size makes Draw stretch the picture.
    if (width <= 0 || (flags & DI_DEFAULTSIZE))
        width = picture->Width();
    if (height <= 0 || (flags & DI_DEFAULTSIZE))
        height = picture->Height();
    RECT target{x, y, x + width, y + height};
    // The background has to be filled before the picture, since transparent and half-transparent
    // pixels blend with what is already there.
    if (background)
        FillRect(dc, &target, background);
    // DI_NORMAL is the image and mask bits together, so this branch runs only when the mask bit is
    // set without the image bit. With neither bit set, the picture is drawn normally.
    if ((flags & DI_NORMAL) == DI_MASK) {
        // The mask alone: black where the icon is, white around it.
        platform::CImage mask = *picture;
        for (int py = 0; py < mask.Height(); ++py)
            for (int px = 0; px < mask.Width(); ++px) {
                COLORREF colour;
                BYTE alpha;
                mask.GetPixel(px, py, colour, alpha);
                mask.SetPixel(px, py, alpha ? RGB(0, 0, 0) : RGB(255, 255, 255), 255);
            }
        return mask.Draw(dc, target);
    }
    return picture->Draw(dc, target);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

HANDLE LoadImage(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    // Only files are loaded: a resource identifier or a call without LR_LOADFROMFILE gives null.
    if (!(flags & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name))
        return nullptr;
    platform::CImage picture;
    if (!picture.LoadFile(name))
        return nullptr;
    // Bitmaps return before any size handling, so the asked width and height have no effect on
    // them.
    if (type == IMAGE_BITMAP)
        return picture.CreateBitmap();
    if (type != IMAGE_ICON && type != IMAGE_CURSOR)
        return nullptr;
    constexpr int systemIconSide = 32; // SM_CXICON of the headless desktop
    if (width <= 0 && (flags & LR_DEFAULTSIZE))
        width = systemIconSide;
    if (height <= 0 && (flags & LR_DEFAULTSIZE))
        height = systemIconSide;
    // The stored size nearest to the asked one (the largest when none is asked).
    if (width > 0 || height > 0) {
        int best = picture.CurrentFrame();
        long bestDistance = -1;
        for (int i = 0; i < picture.FrameCount(); ++i) {
            const platform::ImageFrame* frame = picture.Frame(i);
            // Both sides are compared with the larger asked side, as if a square were wanted. For
            // 32, stored sizes 16x16 and 48x48 both have distance 16 + 16 = 32, and the strict
            // comparison keeps the earlier one.
            long distance = std::labs(frame->width - std::max(width, height)) +
                            std::labs(frame->height - std::max(width, height));
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        picture.SelectFrame(best);
    }
    auto icon = std::make_shared<IconObject>();
    // Cropping to the full area copies just the selected frame, so the icon does not carry the
    // other stored sizes. The picture is not scaled to the asked size here.
    icon->picture = picture.Crop(RECT{0, 0, picture.Width(), picture.Height()});
    icon->icon = type == IMAGE_ICON;
    icon->hotX = DWORD(icon->picture.Width() / 2);
    icon->hotY = DWORD(icon->picture.Height() / 2);
    return registerIcon(icon);
}

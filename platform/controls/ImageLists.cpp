// Image lists: equal-sized images kept as 32-bit pixels with a transparency mask, added from
// bitmap strips (with a mask bitmap, a key colour, or their own alpha) or icons, drawn opaque,
// transparent, or blended 25 % / 50 % with the highlight colour, through AlphaBlend.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

// Keeps every image as its own vector of straight ARGB pixels, so a list is a plain heap object
// whose handle is its pointer. Creation enters that pointer in a global set and destruction
// removes it; the exported functions look a list up there, directly or through the function they
// forward to, before touching it. Bitmaps come in through readPixels as 32-bit rows, and addStrip
// cuts them into images and folds a mask or key colour into the alpha byte. Drawing and icon
// creation premultiply the stored pixels into a DIB section for GDI.
struct _IMAGELIST {
    int cx = 16, cy = 16;
    // ILC_ bits from creation; addStrip and ImageList_DrawEx consult them to decide whether a
    // mask, a key colour or source alpha counts.
    UINT flags = 0;
    // Kept so that ImageList_Duplicate can pass it on; storage growth is left to the vector.
    int grow = 4;
    // Used when a draw passes CLR_DEFAULT; CLR_NONE asks for drawing with the image's own
    // transparency.
    COLORREF background = CLR_NONE;
    // Per image cx * cy pixels 0xAARRGGBB, not premultiplied; alpha 0 is transparent.
    std::vector<std::vector<uint32_t>> images;
};

namespace {

// A function-local static is built on first use, so lists can be created even while other globals
// are still being initialised.
std::mutex& listLock()
{
    static std::mutex lock;
    return lock;
}
// Touch the set only while listLock() is held.
std::set<HIMAGELIST>& liveLists()
{
    static std::set<HIMAGELIST> lists;
    return lists;
}

// Compares the pointer value without dereferencing it, so a null or already destroyed handle gives
// false instead of a read from freed memory.
bool alive(HIMAGELIST list)
{
    std::lock_guard guard(listLock());
    return list && liveLists().count(list);
}

// The bitmap's pixels as 0x00RRGGBB rows, top-down; false for a bad handle.
bool readPixels(HBITMAP bitmap, int& width, int& height, std::vector<uint32_t>& pixels,
                bool& hasAlpha)
{
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, sizeof info, &info))
        return false;
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = width;
    // A negative height asks GDI for top-down rows, which the y * width indexing in addStrip and
    // ImageList_ReplaceIcon relies on.
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    // GetDIBits writes straight into this buffer, so it must have its full size first. Rows of
    // 32-bit pixels need no padding: 3 pixels take exactly 12 bytes.
    pixels.assign(size_t(width) * size_t(height), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &request, 0);
    DeleteDC(dc);
    // A 32-bit bitmap whose top bytes are all zero counts as having no alpha; otherwise such a
    // picture would come out wholly invisible instead of opaque.
    hasAlpha = info.bmBitsPixel == 32 &&
               std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
    return rows == height;
}

// Clears the pixel's own top byte first, so leftover source alpha cannot mix with the value passed
// in.
uint32_t toArgb(uint32_t pixel, uint8_t alpha)
{
    return (uint32_t(alpha) << 24) | (pixel & 0x00FFFFFF);
}

// A COLORREF has red in its lowest byte while the pixels have blue there, so a key can be compared
// only after this swap: pixel 0x00FF8000 becomes 0x000080FF.
COLORREF rgbOf(uint32_t pixel)
{
    return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
}

// Cuts the strip into as many whole images as fit side by side and returns the index of the first,
// or -1 if not even one fits. A strip 50 wide with cx 16 gives 3 images and drops the last 2
// columns; rows below cy are ignored. A mask must have the same dimensions as the pixels, because
// one offset indexes both; the callers check that.
int addStrip(HIMAGELIST list, const std::vector<uint32_t>& pixels, int width, int height,
             const std::vector<uint32_t>* mask, bool hasAlpha, const COLORREF* key)
{
    if (height < list->cy || width < list->cx)
        return -1;
    int count = width / list->cx;
    int first = int(list->images.size());
    for (int n = 0; n < count; ++n) {
        std::vector<uint32_t> image(size_t(list->cx) * size_t(list->cy));
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x) {
                // With cx 16 and a strip 48 wide, pixel (3, 1) of image 2 lies at 1 * 48 + 2 * 16
                // + 3 = 83.
                size_t at = size_t(y) * size_t(width) + size_t(n * list->cx + x);
                uint32_t pixel = pixels[at];
                uint8_t alpha = 255;
                // Source alpha is taken over only if the flag bits kept by 0xFE equal ILC_COLOR32
                // exactly; in other lists a pixel starts opaque.
                if (hasAlpha && (list->flags & 0xFE) == ILC_COLOR32)
                    alpha = uint8_t(pixel >> 24);
                if (mask && (list->flags & ILC_MASK) && ((*mask)[at] & 0x00FFFFFF) != 0)
                    alpha = 0; // white in the mask is transparent
                // Like the mask test, this can only set alpha to 0, so the order of the two does
                // not matter.
                if (key && (list->flags & ILC_MASK) && rgbOf(pixel) == *key)
                    alpha = 0;
                image[size_t(y) * size_t(list->cx) + size_t(x)] = toArgb(pixel, alpha);
            }
        list->images.push_back(std::move(image));
    }
    return first;
}

} // namespace

// Gives null for a side outside 1 to 4096. The unnamed fourth parameter is ignored, so a new list
// starts empty. The caller owns the list until ImageList_Destroy.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int grow)
{
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return nullptr;
    auto* list = new _IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = std::max(1, grow);
    // Registered only once the fields are set, so a handle that passes alive() belongs to a
    // complete list.
    std::lock_guard guard(listLock());
    liveLists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    {
        // The erase decides who deletes: if the same handle is destroyed twice, the second call
        // finds nothing to erase and returns FALSE.
        std::lock_guard guard(listLock());
        if (!list || !liveLists().erase(list))
            return FALSE;
    }
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    return alive(list) ? int(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count)
{
    if (!alive(list) || count > 100000)
        return FALSE;
    // Growing appends fully transparent images, since pixel 0 has alpha 0; shrinking drops images
    // from the end.
    list->images.resize(count, std::vector<uint32_t>(size_t(list->cx) * size_t(list->cy), 0));
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    if (!alive(list))
        return -1;
    int width, height;
    bool hasAlpha;
    std::vector<uint32_t> pixels;
    if (!readPixels(image, width, height, pixels, hasAlpha))
        return -1;
    std::vector<uint32_t> maskPixels;
    int mw, mh;
    bool ignored;
    // The order of the tests matters: mw and mh have values only after readPixels succeeded. A
    // mask that is unreadable or of another size is ignored, and the image is added without it.
    bool useMask =
        mask && readPixels(mask, mw, mh, maskPixels, ignored) && mw == width && mh == height;
    return addStrip(list, pixels, width, height, useMask ? &maskPixels : nullptr, hasAlpha,
                    nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF key)
{
    if (!alive(list))
        return -1;
    int width, height;
    bool hasAlpha;
    std::vector<uint32_t> pixels;
    if (!readPixels(image, width, height, pixels, hasAlpha))
        return -1;
    UINT saved = list->flags;
    // addStrip honours a key only in a masked list, so the flag is raised for this one call and
    // then put back. The transparency survives in the stored alpha.
    list->flags |= ILC_MASK;
    int first = addStrip(list, pixels, width, height, nullptr, hasAlpha, &key);
    list->flags = saved;
    return first;
}

// Index -1 appends and an existing index is overwritten. The list changes only at the end, so a
// failure leaves it as it was.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    if (!alive(list) || index < -1 || index >= int(list->images.size()))
        return -1;
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return -1;
    // Icons keep premultiplied pixels: read the colour and mask the icon gives.
    int w, h;
    bool hasAlpha;
    std::vector<uint32_t> colour, mask;
    bool ok = readPixels(info.hbmColor, w, h, colour, hasAlpha);
    int mw = 0, mh = 0;
    bool maskAlpha;
    bool haveMask =
        info.hbmMask && readPixels(info.hbmMask, mw, mh, mask, maskAlpha) && mw == w && mh == h;
    // GetIconInfo hands over bitmaps that the caller must delete; doing it before the failure
    // return covers both paths.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (!ok)
        return -1;
    std::vector<uint32_t> image(size_t(list->cx) * size_t(list->cy), 0);
    for (int y = 0; y < list->cy; ++y)
        for (int x = 0; x < list->cx; ++x) {
            // Scales by picking the nearest source pixel instead of cropping: a 32-pixel icon in a
            // 16-pixel list takes source column 10 for x = 5.
            int sx = x * w / list->cx, sy = y * h / list->cy;
            uint32_t pixel = colour[size_t(sy) * size_t(w) + size_t(sx)];
            uint8_t alpha = hasAlpha ? uint8_t(pixel >> 24) : 255;
            // The icon's mask decides only when its colour bitmap carries no alpha.
            if (!hasAlpha && haveMask && (mask[size_t(sy) * size_t(w) + size_t(sx)] & 0xFFFFFF))
                alpha = 0;
            // Stored pixels are straight, so 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0
            // is left out to avoid dividing by zero, and min holds a channel larger than its alpha
            // at 255.
            if (hasAlpha && alpha) {
                // Undo premultiplication.
                auto channel = [&](int shift) {
                    return std::min(255u, ((pixel >> shift) & 0xFF) * 255u / alpha);
                };
                pixel = (channel(16) << 16) | (channel(8) << 8) | channel(0);
            }
            image[size_t(y) * size_t(list->cx) + size_t(x)] = toArgb(pixel, alpha);
        }
    if (index == -1) {
        list->images.push_back(std::move(image));
        return int(list->images.size()) - 1;
    }
    list->images[size_t(index)] = std::move(image);
    return index;
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon)
{
    return ImageList_ReplaceIcon(list, -1, icon);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    if (!alive(list) || index < 0 || index >= int(list->images.size()))
        return FALSE;
    // addStrip can only append, so it works on a scratch list with the same size and flags. The
    // real list is touched only after success, and only the strip's first image is used.
    _IMAGELIST scratch = *list;
    scratch.images.clear();
    int width, height;
    bool hasAlpha;
    std::vector<uint32_t> pixels, maskPixels;
    if (!readPixels(image, width, height, pixels, hasAlpha))
        return FALSE;
    int mw, mh;
    bool ignored;
    bool useMask =
        mask && readPixels(mask, mw, mh, maskPixels, ignored) && mw == width && mh == height;
    if (addStrip(&scratch, pixels, width, height, useMask ? &maskPixels : nullptr, hasAlpha,
                 nullptr) < 0)
        return FALSE;
    list->images[size_t(index)] = scratch.images[0];
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    if (!alive(list))
        return FALSE;
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= int(list->images.size()))
        return FALSE;
    // Later images move down by one, so indexes the caller holds beyond this one change.
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

// Composes the image in a temporary DIB section and puts it on the target with a single
// AlphaBlend.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style)
{
    if (!alive(list) || index < 0 || index >= int(list->images.size()) || !dc)
        return FALSE;
    // Zero or negative means full size; a larger value is cut to the image, which is not
    // stretched.
    int w = dx > 0 ? std::min(dx, list->cx) : list->cx;
    int h = dy > 0 ? std::min(dy, list->cy) : list->cy;
    if (background == CLR_DEFAULT)
        background = list->background;
    // When true, the stored alpha goes on to AlphaBlend; when false, pixels below 255 are mixed
    // with the background here and leave opaque.
    bool transparent =
        (style & ILD_TRANSPARENT) || background == CLR_NONE || !(list->flags & ILC_MASK);
    if (!(list->flags & ILC_MASK) && (list->flags & 0xFE) != ILC_COLOR32)
        transparent = false;
    // ILD_BLEND50 wins if both blend bits are set.
    int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    COLORREF tint = foreground == CLR_DEFAULT || foreground == CLR_NONE
                        ? GetSysColor(COLOR_HIGHLIGHT)
                        : foreground;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = w;
    request.bmiHeader.biHeight = -h;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(nullptr, &request, 0, &bits, nullptr, 0);
    if (!surface)
        return FALSE;
    auto* out = static_cast<uint32_t*>(bits);
    const std::vector<uint32_t>& image = list->images[size_t(index)];
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            uint32_t pixel = image[size_t(row) * size_t(list->cx) + size_t(column)];
            uint32_t alpha = pixel >> 24;
            uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (style & ILD_MASK) {
                // The mask itself: black where the image is, white where it is transparent.
                r = g = b = alpha ? 0 : 255;
                alpha = 255;
            } else if (!transparent && alpha < 255) {
                uint32_t br = GetRValue(background), bg = GetGValue(background),
                         bb = GetBValue(background);
                // Straight alpha mix: 200 at alpha 128 over 0 gives 200 * 128 / 255 = 100.
                r = (r * alpha + br * (255 - alpha)) / 255;
                g = (g * alpha + bg * (255 - alpha)) / 255;
                b = (b * alpha + bb * (255 - alpha)) / 255;
                alpha = 255;
            }
            // Fully transparent pixels stay untinted, so the highlight keeps the image's shape. At
            // 25 %, channel 100 with tint 200 becomes (100 * 75 + 200 * 25) / 100 = 125.
            if (blend && alpha && !(style & ILD_MASK)) {
                uint32_t keep = uint32_t(100 - blend);
                r = (r * keep + GetRValue(tint) * uint32_t(blend)) / 100;
                g = (g * keep + GetGValue(tint) * uint32_t(blend)) / 100;
                b = (b * keep + GetBValue(tint) * uint32_t(blend)) / 100;
            }
            // Premultiplied for AlphaBlend.
            out[size_t(row) * size_t(w) + size_t(column)] =
                (alpha << 24) | ((r * alpha / 255) << 16) | ((g * alpha / 255) << 8) |
                (b * alpha / 255);
        }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, surface);
    BLENDFUNCTION function;
    function.BlendOp = AC_SRC_OVER;
    function.SourceConstantAlpha = 255;
    function.AlphaFormat = AC_SRC_ALPHA;
    BOOL done = AlphaBlend(dc, x, y, w, h, source, 0, 0, w, h, function);
    // The surface must leave the DC before it is deleted, because GDI does not delete a bitmap
    // that is still selected.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(surface);
    return done;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    // Size 0 selects the full image; CLR_DEFAULT selects the list's background and the system
    // highlight as tint.
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    if (!alive(list) || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy)
{
    if (!alive(list) || cx <= 0 || cy <= 0)
        return FALSE;
    list->cx = cx;
    list->cy = cy;
    // The stored vectors have the old cx * cy length, while drawing indexes them with the new cx,
    // so they cannot stay.
    list->images.clear();
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour)
{
    if (!alive(list))
        return CLR_NONE;
    COLORREF old = list->background;
    list->background = colour;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    return alive(list) ? list->background : CLR_NONE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT)
{
    if (!alive(list) || index < 0 || index >= int(list->images.size()))
        return nullptr;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = list->cx;
    request.bmiHeader.biHeight = -list->cy;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &request, 0, &bits, nullptr, 0);
    auto* out = static_cast<uint32_t*>(bits);
    const auto& image = list->images[size_t(index)];
    for (size_t i = 0; i < image.size(); ++i) {
        uint32_t a = image[i] >> 24;
        // Icons hold premultiplied colour, the reverse of the step in ImageList_ReplaceIcon: 127
        // at alpha 128 becomes 63.
        uint32_t r = ((image[i] >> 16) & 0xFF) * a / 255, g = ((image[i] >> 8) & 0xFF) * a / 255,
                 b = (image[i] & 0xFF) * a / 255;
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    ICONINFO info;
    info.hbmColor = colour;
    info.hbmMask = nullptr;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmap, so this one can go; the caller destroys the icon.
    DeleteObject(colour);
    return icon;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list)
{
    if (!alive(list))
        return nullptr;
    // Going through ImageList_Create registers the copy as a handle of its own, with its own
    // ImageList_Destroy. The pixel vectors are copied, so later changes to one list do not show in
    // the other.
    HIMAGELIST copy = ImageList_Create(list->cx, list->cy, list->flags, 0, list->grow);
    copy->images = list->images;
    copy->background = list->background;
    return copy;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    if (!alive(list) || !info || index < 0 || index >= int(list->images.size()))
        return FALSE;
    // There is no shared bitmap to hand out, as pixels live in separate vectors; the rectangle
    // therefore starts at 0, 0 for each index.
    info->hbmImage = nullptr;
    info->hbmMask = nullptr;
    info->rcImage = RECT{0, 0, list->cx, list->cy};
    return TRUE;
}

void InitCommonControls()
{
    RegisterStandardControlClasses();
}

// The request is ignored: the same registration runs whichever classes are asked for.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*)
{
    RegisterStandardControlClasses();
    return TRUE;
}

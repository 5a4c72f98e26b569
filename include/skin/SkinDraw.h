// Drawing primitives of the painters that GDI does not offer directly: an addressable 32- or
// 24-bit bitmap (CHBitmap) and the helpers of CHDraw (stretching transparent copy, nine-grid,
// frame ring, small glyphs, clip regions of frames and update areas).
#pragma once

#include "platform/wingdi.h"
#include "platform/winuser.h"

class CHBitmap {
public:
    CHBitmap() = default;
    virtual ~CHBitmap();
    CHBitmap(const CHBitmap&) = delete;
    CHBitmap& operator=(const CHBitmap&) = delete;

    // A bottom-up DIB section of 24 or 32 bits per pixel; 0 for other depths or empty sizes.
    int Create(int width, int height, int bitsPerPixel);
    void Reset();
    // Pixel (x, y), y counted from the top (blue, green, red[, alpha]).
    BYTE* PixelPtr(int x, int y) const;
    // The pixels in reading order from (0, 0); null after the last one (and the walk restarts).
    BYTE* NextPixel();

    // 32-bit copy of the source part into the destination part, repeated across or down when
    // the widths (or heights) differ; 0 when refused.
    static int TileCopy(CHBitmap& dest, int x, int y, int width, int height, const CHBitmap& source, int sx,
                        int sy, int sw, int sh);
    // 32-bit copy with a constant alpha of the pixels whose colour differs; 0 when refused.
    static int BlendConstantAlpha(CHBitmap& dest, int x, int y, int width, int height, const CHBitmap& source,
                                  int sx, int sy, int sw, int sh, int alpha);

    HBITMAP Handle() const { return m_bitmap; }
    int BitsPerPixel() const { return m_info.bmiHeader.biBitCount; }

    int m_width = 0;
    int m_height = 0;
    int m_imageSize = 0;
    HBITMAP m_bitmap = nullptr;
    BITMAPINFO m_info{};
    BYTE* m_bits = nullptr;
    int m_stride = 0;
    int m_iterX = 0;
    int m_iterY = 0;
    BYTE* m_pixel = nullptr;
};

// The part of a painter's record a nine-grid is drawn from.
struct SkinNineGrid {
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    COLORREF keyColour = 0;
    int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
};

class CHDraw {
public:
    // Copies with the key colour left out, stretching through a scratch bitmap when the sizes
    // differ. Sets *result to 0 first when given; 0 for empty sizes or no source.
    static BOOL TransparentStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                                      int sw, int sh, COLORREF key, int* result = nullptr);
    static void DrawNineGrid(HDC dc, const RECT& dest, const SkinNineGrid& grid, HBITMAP bitmap);
    // The source piece (tileWidth x tileHeight) repeated down (vertical) or across the box, the
    // last piece cut: the first copied from the source, then what is there doubled, so a box of
    // one-pixel pieces costs a few copies, not one a pixel. Nothing for empty sizes.
    static void TileBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int tileWidth,
                        int tileHeight, bool vertical);
    // The ring between the two rectangles: a one-pixel frame of the colour, white inside.
    static void DrawFrameBorder(HDC dc, const RECT& outer, const RECT& inner, COLORREF colour);
    // The non-client ring of the window on the DC, or on its window DC when dc is null.
    static void PaintNonClientBorder(HWND window, COLORREF colour, HDC dc);
    // An 8 x 8 glyph centred in the rectangle: 1 arrow right, 2 arrow down, 3 check mark,
    // 4 bullet, 5 restore, 6 minimise, 7 close, 8 maximise, 9 chevron; 0 for other kinds.
    static int DrawSkinGlyph(HDC dc, int left, int top, int right, int bottom, int kind, COLORREF colour);
    static int ExcludeClientClip(HWND window, HDC windowDC);
    static int ClipToUpdateRegion(HWND window, HDC windowDC, int excludeChildren);
    static void ClipToRectInclusive(HDC dc, const RECT& rect);
    // The window's rectangle (at 0, 0, one pixel wider and higher) without its visible,
    // non-transparent children; the caller deletes the region.
    static HRGN WindowRegionWithoutChildren(HWND window);
};

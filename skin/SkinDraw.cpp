// The painters' drawing primitives: the addressable bitmap and the CHDraw helpers.
#include "skin/SkinDraw.h"

#include <algorithm>
#include <cstring>

#include "skin/SkinEngine.h"

// ---- CHBitmap ----------------------------------------------------------------------------------

CHBitmap::~CHBitmap()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

void CHBitmap::Reset()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_width = m_height = m_imageSize = m_stride = m_iterX = m_iterY = 0;
    m_bitmap = nullptr;
    m_info = BITMAPINFO{};
    m_bits = nullptr;
    m_pixel = nullptr;
}

int CHBitmap::Create(int width, int height, int bitsPerPixel)
{
    Reset();
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || height <= 0)
        return 0;
    m_info.bmiHeader.biSize = 40;
    m_info.bmiHeader.biWidth = width;
    m_info.bmiHeader.biHeight = height; // bottom-up
    m_info.bmiHeader.biPlanes = 1;
    m_info.bmiHeader.biBitCount = WORD(bitsPerPixel);
    m_info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &m_info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap || !bits) {
        Reset();
        return 0;
    }
    m_bits = static_cast<BYTE*>(bits);
    m_width = width;
    m_height = height;
    m_stride = ((width * bitsPerPixel + 31) / 32) * 4;
    m_imageSize = m_stride * height;
    return 1;
}

BYTE* CHBitmap::PixelPtr(int x, int y) const
{
    return m_bits + m_imageSize - (y + 1) * m_stride + x * (m_info.bmiHeader.biBitCount / 8);
}

BYTE* CHBitmap::NextPixel()
{
    if (!m_bits || m_iterY >= m_height) {
        m_iterX = m_iterY = 0;
        m_pixel = nullptr;
        return nullptr;
    }
    m_pixel = PixelPtr(m_iterX, m_iterY);
    if (++m_iterX >= m_width) {
        m_iterX = 0;
        ++m_iterY;
    }
    return m_pixel;
}

namespace {

bool usable32(const CHBitmap& bitmap)
{
    return bitmap.m_bits && bitmap.BitsPerPixel() == 32;
}

void copyRow(CHBitmap& dest, int x, int y, const CHBitmap& source, int sx, int sy, int count)
{
    std::memcpy(dest.PixelPtr(x, y), source.PixelPtr(sx, sy), size_t(count) * 4);
}

} // namespace

int CHBitmap::TileCopy(CHBitmap& dest, int x, int y, int width, int height, const CHBitmap& source, int sx, int sy,
                       int sw, int sh)
{
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || x < 0 || y < 0 || sx < 0 || sy < 0)
        return 0;
    if (!usable32(dest) || !usable32(source) || &dest == &source)
        return 0;
    width = std::min(width, dest.m_width - x);
    height = std::min(height, dest.m_height - y);
    sw = std::min(sw, source.m_width - sx);
    sh = std::min(sh, source.m_height - sy);
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return 0; // wholly outside one of the pictures
    if (width == sw && height == sh) {
        for (int row = 0; row < height; ++row)
            copyRow(dest, x, y + row, source, sx, sy + row, width);
        return 1;
    }
    if (width != sw) {
        if (height != sh)
            return 0;
        int whole = width / sw, rest = width % sw;
        for (int row = 0; row < height; ++row) {
            for (int copy = 0; copy < whole; ++copy)
                copyRow(dest, x + copy * sw, y + row, source, sx, sy + row, sw);
            if (rest)
                copyRow(dest, x + whole * sw, y + row, source, sx, sy + row, rest);
        }
        return 1;
    }
    int whole = height / sh, rest = height % sh;
    for (int copy = 0; copy < whole; ++copy)
        for (int row = 0; row < sh; ++row)
            copyRow(dest, x, y + copy * sh + row, source, sx, sy + row, width);
    for (int row = 0; row < rest; ++row)
        copyRow(dest, x, y + whole * sh + row, source, sx, sy + row, width);
    return 1;
}

int CHBitmap::BlendConstantAlpha(CHBitmap& dest, int x, int y, int width, int height, const CHBitmap& source, int sx,
                                 int sy, int sw, int sh, int alpha)
{
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || width != sw || height != sh)
        return 0;
    if (!usable32(dest) || !usable32(source))
        return 0;
    // Both parts must lie inside their pictures: nothing is read or written outside them.
    if (x < 0 || y < 0 || sx < 0 || sy < 0 || x + width > dest.m_width || y + height > dest.m_height ||
        sx + sw > source.m_width || sy + sh > source.m_height)
        return 0;
    alpha = std::clamp(alpha, 0, 255);
    for (int i = 0; i < height; ++i)
        for (int k = 0; k < width; ++k) {
            const BYTE* s = source.PixelPtr(sx + k, sy + i);
            BYTE* d = dest.PixelPtr(x + k, y + i);
            if (s[0] == d[0] && s[1] == d[1] && s[2] == d[2])
                continue;
            d[0] = BYTE(s[0] * alpha / 255);
            d[1] = BYTE(s[1] * alpha / 255);
            d[2] = BYTE(s[2] * alpha / 255);
            d[3] = BYTE(alpha);
        }
    return 1;
}

// ---- CHDraw ------------------------------------------------------------------------------------

BOOL CHDraw::TransparentStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                                   int sw, int sh, COLORREF key, int* result)
{
    if (result)
        *result = 0;
    return ::TransparentStretchBlt(dest, x, y, width, height, source, sx, sy, sw, sh, key);
}

void CHDraw::TileBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int tileWidth,
                     int tileHeight, bool vertical)
{
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0)
        return;
    if (vertical) {
        BitBlt(dest, x, y, width, std::min(tileHeight, height), source, sx, sy, SRCCOPY);
        for (int done = tileHeight; done < height; done += std::min(done, height - done))
            BitBlt(dest, x, y + done, width, std::min(done, height - done), dest, x, y, SRCCOPY);
    } else {
        BitBlt(dest, x, y, std::min(tileWidth, width), height, source, sx, sy, SRCCOPY);
        for (int done = tileWidth; done < width; done += std::min(done, width - done))
            BitBlt(dest, x + done, y, std::min(done, width - done), height, dest, x, y, SRCCOPY);
    }
}

void CHDraw::DrawNineGrid(HDC dc, const RECT& dest, const SkinNineGrid& g, HBITMAP bitmap)
{
    int l = dest.left, t = dest.top, r = dest.right, b = dest.bottom;
    if (g.sourceWidth <= 0 || g.sourceHeight <= 0 || r - l <= 0 || b - t <= 0 || !bitmap)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    int sx = g.sourceX, sy = g.sourceY, sw = g.sourceWidth, sh = g.sourceHeight;
    int L = g.borderLeft, T = g.borderTop, R = g.borderRight, B = g.borderBottom;
    struct Part {
        int x, y, w, h, px, py, pw, ph;
    };
    const Part parts[] = {
        {l, t, L, T, sx, sy, L, T},
        {l + L, t, r - l - L - R, T, sx + L, sy, sw - L - R, T},
        {r - R, t, R, T, sx + sw - R, sy, R, T},
        {l, t + T, L, b - t - T - B, sx, sy + T, L, sh - T - B},
        {l + L, t + T, r - l - L - R, b - t - T - B, sx + L, sy + T, sw - L - R, sh - T - B},
        {r - R, t + T, R, b - t - T - B, sx + sw - R, sy + T, R, sh - T - B},
        {l, b - B, L, B, sx, sy + sh - B, L, B},
        {l + L, b - B, r - l - L - R, B, sx + L, sy + sh - B, sw - L - R, B},
        {r - R, b - B, R, B, sx + sw - R, sy + sh - B, R, B},
    };
    for (const Part& p : parts)
        TransparentStretchBlt(dc, p.x, p.y, p.w, p.h, memory, p.px, p.py, p.pw, p.ph, g.keyColour);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void CHDraw::DrawFrameBorder(HDC dc, const RECT& outer, const RECT& inner, COLORREF colour)
{
    if (EqualRect(&outer, &inner))
        return;
    if (!IsRectEmpty(&inner)) {
        HRGN ring = CreateRectRgnIndirect(&outer);
        HRGN hole = CreateRectRgnIndirect(&inner);
        CombineRgn(ring, ring, hole, RGN_DIFF);
        SelectClipRgn(dc, ring);
        DeleteObject(hole);
        DeleteObject(ring);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, outer.left, outer.top, outer.right, outer.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectClipRgn(dc, nullptr);
}

namespace {

// The client rectangle of the window in window coordinates, and the window rectangle at 0, 0.
void frameRects(HWND window, RECT& outer, RECT& inner)
{
    RECT screen;
    GetWindowRect(window, &screen);
    outer = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
    GetClientRect(window, &inner);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&inner, origin.x - screen.left, origin.y - screen.top);
}

} // namespace

void CHDraw::PaintNonClientBorder(HWND window, COLORREF colour, HDC dc)
{
    RECT outer, inner;
    frameRects(window, outer, inner);
    if (EqualRect(&outer, &inner))
        return;
    if (dc) {
        DrawFrameBorder(dc, outer, inner, colour);
        return;
    }
    HDC windowDC = Real_GetWindowDC(window);
    if (!windowDC)
        return;
    DrawFrameBorder(windowDC, outer, inner, colour);
    Real_ReleaseDC(window, windowDC);
}

int CHDraw::DrawSkinGlyph(HDC dc, int left, int top, int right, int bottom, int kind, COLORREF colour)
{
    static const char* const glyphs[9][8] = {
        {"........", "..#.....", "..##....", "..###...", "..####..", "..###...", "..##....", "..#....."},
        {"........", "........", "#######.", ".#####..", "..###...", "...#....", "........", "........"},
        {"........", "......#.", ".....##.", "#...###.", "##.###..", "#####...", ".###....", "..#....."},
        {"........", "..####..", ".######.", ".######.", ".######.", ".######.", "..####..", "........"},
        {"..######", ".......#", "######.#", "######.#", "##..##.#", "##..##.#", "######..", "######.."},
        {"........", "........", "........", "########", "########", "........", "........", "........"},
        {".##...##", ".###.###", "..#####.", "...###..", "...###..", "..#####.", ".###.###", ".##...##"},
        {"........", "########", "########", "##....##", "##....##", "##....##", "########", "########"},
        {"##..##..", ".##..##.", "..##..##", ".##..##.", "##..##..", "........", "........", "........"},
    };
    if (kind < 1 || kind > 9)
        return 0;
    int x = (left + right) / 2 - 4;
    int y = (top + bottom) / 2 - 4;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (glyphs[kind - 1][row][column] == '#')
                SetPixel(dc, x + column, y + row, colour);
    return 1;
}

int CHDraw::ExcludeClientClip(HWND window, HDC windowDC)
{
    RECT outer, inner;
    frameRects(window, outer, inner);
    HRGN ring = CreateRectRgnIndirect(&outer);
    HRGN client = CreateRectRgnIndirect(&inner);
    CombineRgn(ring, ring, client, RGN_DIFF);
    SelectClipRgn(windowDC, ring);
    DeleteObject(client);
    DeleteObject(ring);
    return 1;
}

int CHDraw::ClipToUpdateRegion(HWND window, HDC windowDC, int excludeChildren)
{
    RECT update{};
    if (!GetUpdateRect(window, &update, FALSE) || IsRectEmpty(&update))
        return 0;
    RECT outer, inner;
    frameRects(window, outer, inner);
    OffsetRect(&update, inner.left, inner.top);
    HRGN clip = CreateRectRgnIndirect(&update);
    if (excludeChildren) {
        HRGN allowed = WindowRegionWithoutChildren(window);
        CombineRgn(clip, clip, allowed, RGN_AND);
        DeleteObject(allowed);
    }
    SelectClipRgn(windowDC, clip);
    DeleteObject(clip);
    return 1;
}

void CHDraw::ClipToRectInclusive(HDC dc, const RECT& rect)
{
    ::ClipToRectInclusive(dc, rect);
}

HRGN CHDraw::WindowRegionWithoutChildren(HWND window)
{
    RECT screen;
    GetWindowRect(window, &screen);
    HRGN region = CreateRectRgn(0, 0, screen.right - screen.left + 1, screen.bottom - screen.top + 1);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || (GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT))
            continue;
        RECT area;
        GetWindowRect(child, &area);
        OffsetRect(&area, -screen.left, -screen.top);
        HRGN hole = CreateRectRgnIndirect(&area);
        CombineRgn(region, region, hole, RGN_DIFF);
        DeleteObject(hole);
    }
    return region;
}

// The small GDI building blocks of skin painting: a DC wrapper, an off-screen memory DC that
// copies itself back once, a scratch memory DC and the GDI bitmap wrapper that image items draw
// from (strip frames, nine-grids, transparent parts and regions cut by a key colour).
#pragma once

#include <string>

#include "platform/winansi.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

// A 24-bit top-down DIB section of width x height (null for an empty size).
HBITMAP CreateSkinDib24(HDC dc, int width, int height);

class CSkinDC {
public:
    CSkinDC() = default;
    explicit CSkinDC(HDC dc) : m_hDC(dc) {}
    virtual ~CSkinDC() = default; // whoever made the DC deletes it
    CSkinDC(const CSkinDC&) = delete;
    CSkinDC& operator=(const CSkinDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    static HDC CreateCompatibleDC(HDC dc) { return ::CreateCompatibleDC(dc); }

    BOOL BitBlt(int x, int y, int width, int height, const CSkinDC& source, int sourceX,
                int sourceY, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, width, height, source.m_hDC, sourceX, sourceY, rop);
    }
    BOOL StretchBlt(int x, int y, int width, int height, const CSkinDC& source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, width, height, source.m_hDC, sourceX, sourceY,
                            sourceWidth, sourceHeight, rop);
    }
    BOOL DPtoLP(RECT& rect) { return ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(&rect), 2); }
    BOOL LPtoDP(RECT& rect) { return ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(&rect), 2); }
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
    {
        Draw3dRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, topLeft,
                   bottomRight);
    }
    BOOL DrawFocusRect(const RECT& rect) { return ::DrawFocusRect(m_hDC, &rect); }
    int DrawText(const std::string& text, RECT& rect, UINT format)
    {
        return ::DrawTextA(m_hDC, text.data(), int(text.size()), &rect, format);
    }
    int FillRect(const RECT& rect, HBRUSH brush) { return ::FillRect(m_hDC, &rect, brush); }
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FillSolidRect(const RECT& rect, COLORREF colour)
    {
        FillSolidRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, colour);
    }
    SIZE GetTextExtent(const char* text, int length)
    {
        SIZE size{};
        ::GetTextExtentPoint32A(m_hDC, text, length, &size);
        return size;
    }
    POINT SetWindowOrg(int x, int y)
    {
        POINT old{};
        ::SetWindowOrgEx(m_hDC, x, y, &old);
        return old;
    }
    POINT MoveTo(int x, int y)
    {
        POINT old{};
        ::MoveToEx(m_hDC, x, y, &old);
        return old;
    }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL RoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight)
    {
        return ::RoundRect(m_hDC, rect.left, rect.top, rect.right, rect.bottom, ellipseWidth,
                           ellipseHeight);
    }
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }

protected:
    HDC m_hDC = nullptr;
};

// An off-screen image of a rectangle of a target DC; pixel (0, 0) is the rectangle's top-left
// corner. The destructor copies the image to the target once.
class CSkinMemDC : public CSkinDC {
public:
    CSkinMemDC(HDC target, int left, int top, int right, int bottom);
    ~CSkinMemDC() override;

    HBITMAP GetBitmap() const { return m_dib; }

private:
    HDC m_target = nullptr;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    HBITMAP m_dib = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    int m_copyBack = 1;
};

// A plain temporary memory DC for intermediate images.
struct SkinScratchDC {
    HDC dc = nullptr;
    int width = 0;
    int height = 0;
    HBITMAP dib = nullptr;
    HGDIOBJ oldBitmap = nullptr;

    static SkinScratchDC Create(HDC source, int width, int height, int copyClip);
    void Release();
    void ResetMapping();
};

// A memory DC like the given one with the bitmap selected, both given back on scope exit.
struct SkinSelectedBitmap {
    SkinSelectedBitmap(HDC like, HBITMAP bitmap) : dc(CreateCompatibleDC(like)), previous(SelectObject(dc, bitmap)) {}
    ~SkinSelectedBitmap()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    SkinSelectedBitmap(const SkinSelectedBitmap&) = delete;
    SkinSelectedBitmap& operator=(const SkinSelectedBitmap&) = delete;
    HDC dc;
    HGDIOBJ previous;
};

// The GDI bitmap of a skin image; owns its bitmap.
class CSkinBitmap {
public:
    CSkinBitmap() = default;
    explicit CSkinBitmap(HBITMAP bitmap);
    virtual ~CSkinBitmap();
    CSkinBitmap(const CSkinBitmap&) = delete;
    CSkinBitmap& operator=(const CSkinBitmap&) = delete;

    bool Attach(HBITMAP bitmap);
    bool LoadFromFile(const std::string& path);
    // Builds the bitmap from a complete BMP file image in memory; a damaged image gives none.
    void LoadPackedDib(const void* image, size_t size);
    void DeleteBitmap();
    void ReadInfo();

    HBITMAP GetHandle() const { return m_bitmap; }
    int GetWidth() const { return m_info.bmWidth; }
    int GetHeight() const { return m_info.bmHeight; }
    COLORREF GetKeyColor() const { return m_keyColour; }
    void SetKeyColor(COLORREF colour) { m_keyColour = colour; }

    BOOL BitBlt(int x, int y, int width, int height, HDC target, int sourceX, int sourceY,
                DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, HDC target, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rop);
    BOOL TransparentPart(HDC target, int x, int y, int sourceX, int sourceY, int width,
                         int height);
    void DrawFrame(HDC target, int x, int y, int index, int count);
    int DrawNineGrid(HDC target, int left, int top, int right, int bottom, int marginLeft,
                     int marginTop, int marginRight, int marginBottom);
    int DrawNineGridPart(HDC target, int left, int top, int right, int bottom, int marginLeft,
                         int marginTop, int marginRight, int marginBottom, int sourceLeft,
                         int sourceTop, int sourceRight, int sourceBottom);
    HRGN CreateRegion(COLORREF key);

private:
    HBITMAP m_bitmap = nullptr;
    unsigned char* m_pixels = nullptr;
    BITMAP m_info{};
    COLORREF m_keyColour = RGB(255, 0, 255);
    std::string m_sourceName;
    std::string m_sourcePath;
};

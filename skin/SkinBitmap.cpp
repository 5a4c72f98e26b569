// Device-context wrappers and the GDI bitmap wrapper.
#include "skin/SkinBitmap.h"

#include <cstring>
#include <vector>

#include "platform/image.h"
#include "platform/winicon.h"

// Draws skin graphics through GDI: filled rectangles, off-screen 24-bit surfaces, and an owned
// bitmap that can be blitted, cut into frames, stretched as a nine-part grid or turned into a
// region. Both off-screen types get their surface from this helper, select it into a memory DC and
// put the old bitmap back before freeing it. The bitmap wrapper refreshes its cached dimensions
// whenever it takes a new handle, and the frame and grid code computes from that cache.
HBITMAP CreateSkinDib24(HDC dc, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so the first row in memory is the top one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The top and left strips stop one pixel short, so the top-right and bottom-left corners take
// bottomRight. The -1 sizes make FillSolidRect work back from the outer edge: with x 10 and width
// 50, the right strip covers column 59.
void CSkinDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft,
                         COLORREF bottomRight)
{
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}

// Fills by drawing an empty text with ETO_OPAQUE, which paints the rectangle in the background
// colour and needs no brush. The DC keeps that background colour afterwards.
void CSkinDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour)
{
    ::SetBkColor(m_hDC, colour);
    RECT rect{x, y, x + width, y + height};
    // A negative width or height still names the rectangle between the two edges.
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

CSkinMemDC::CSkinMemDC(HDC target, int left, int top, int right, int bottom)
    : m_target(target), m_left(left), m_top(top), m_right(right), m_bottom(bottom)
{
    m_hDC = ::CreateCompatibleDC(target);
    m_dib = CreateSkinDib24(target, right - left, bottom - top);
    if (m_dib != nullptr)
        m_oldBitmap = ::SelectObject(m_hDC, m_dib);
}

CSkinMemDC::~CSkinMemDC()
{
    // The copy must come first, while the DIB is still selected into m_hDC.
    if (m_copyBack == 1)
        ::BitBlt(m_target, m_left, m_top, m_right - m_left, m_bottom - m_top, m_hDC, 0, 0,
                 SRCCOPY);
    m_copyBack = 0;
    // GDI does not delete a bitmap that is selected into a DC, so the old one goes back in first.
    if (m_oldBitmap != nullptr)
        ::SelectObject(m_hDC, m_oldBitmap);
    ::DeleteDC(m_hDC);
    if (m_dib != nullptr)
        ::DeleteObject(m_dib);
    m_hDC = nullptr;
}

SkinScratchDC SkinScratchDC::Create(HDC source, int width, int height, int copyClip)
{
    SkinScratchDC scratch;
    scratch.dc = ::CreateCompatibleDC(source);
    scratch.width = width;
    scratch.height = height;
    scratch.dib = CreateSkinDib24(source, width, height);
    if (scratch.dib != nullptr)
        scratch.oldBitmap = ::SelectObject(scratch.dc, scratch.dib);
    if (copyClip != 0 && source != nullptr) {
        // GetClipRgn fills an existing region, hence the empty one made first. It returns 1 only
        // if the source has a clip region; otherwise the scratch DC stays unclipped.
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        if (GetClipRgn(source, clip) == 1)
            SelectClipRgn(scratch.dc, clip);
        DeleteObject(clip);
    }
    return scratch;
}

void SkinScratchDC::Release()
{
    if (oldBitmap != nullptr)
        ::SelectObject(dc, oldBitmap);
    if (dc != nullptr)
        ::DeleteDC(dc);
    if (dib != nullptr)
        ::DeleteObject(dib);
    // With the handles cleared, a second call does nothing.
    dc = nullptr;
    dib = nullptr;
    oldBitmap = nullptr;
}

void SkinScratchDC::ResetMapping()
{
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
}

CSkinBitmap::CSkinBitmap(HBITMAP bitmap) : m_bitmap(bitmap)
{
    ReadInfo();
}

CSkinBitmap::~CSkinBitmap()
{
    DeleteBitmap();
    delete[] m_pixels;
}

// A null handle is refused and the current bitmap stays. Otherwise the old bitmap is deleted
// before the new one is stored, so the handle passed in must differ from the one held.
bool CSkinBitmap::Attach(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return false;
    DeleteBitmap();
    m_bitmap = bitmap;
    ReadInfo();
    return true;
}

bool CSkinBitmap::LoadFromFile(const std::string& path)
{
    // The old bitmap goes before the load is tried, so a failed load leaves the wrapper empty.
    DeleteBitmap();
    HANDLE loaded = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                              LR_CREATEDIBSECTION | LR_LOADFROMFILE);
    if (loaded == nullptr)
        return false;
    m_bitmap = HBITMAP(loaded);
    ReadInfo();
    return true;
}

void CSkinBitmap::LoadPackedDib(const void* image, size_t size)
{
    if (image == nullptr || size == 0)
        return;
    // The bytes are a BMP file image; the platform's decoder checks every header field and
    // refuses what does not fit, so a damaged image leaves the wrapper empty.
    platform::CImage decoded;
    if (!decoded.LoadMemory(image, size, platform::ImageFormat::Bmp) ||
        decoded.Format() != platform::ImageFormat::Bmp)
        return;
    HBITMAP bitmap = decoded.CreateBitmap();
    if (bitmap == nullptr)
        return;
    // Reached only once a new bitmap exists; the earlier returns keep the one held before.
    DeleteBitmap();
    m_bitmap = bitmap;
    ReadInfo();
}

void CSkinBitmap::DeleteBitmap()
{
    if (m_bitmap != nullptr)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_info = BITMAP{};
}

void CSkinBitmap::ReadInfo()
{
    m_info = BITMAP{};
    if (m_bitmap != nullptr)
        GetObject(m_bitmap, sizeof m_info, &m_info);
    if (m_info.bmHeight < 0)
        m_info.bmHeight = -m_info.bmHeight;
}

namespace {

// Selects the bitmap into a memory DC compatible with the target for the length of one call.
class BitmapSource {
public:
    // A bitmap can be selected into only one DC at a time, so it must not be in another when this
    // runs.
    BitmapSource(HDC target, HBITMAP bitmap)
    {
        m_dc = CreateCompatibleDC(target);
        m_old = SelectObject(m_dc, bitmap);
    }
    ~BitmapSource()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace

BOOL CSkinBitmap::BitBlt(int x, int y, int width, int height, HDC target, int sourceX,
                         int sourceY, DWORD rop)
{
    BitmapSource source(target, m_bitmap);
    return ::BitBlt(target, x, y, width, height, source.dc(), sourceX, sourceY, rop);
}

BOOL CSkinBitmap::StretchBlt(int x, int y, int width, int height, HDC target, int sourceX,
                             int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    BitmapSource source(target, m_bitmap);
    // HALFTONE averages source pixels when shrinking instead of dropping them. The mode belongs to
    // the target DC, so the caller's setting is restored after the blit.
    int oldMode = SetStretchBltMode(target, HALFTONE);
    BOOL done = ::StretchBlt(target, x, y, width, height, source.dc(), sourceX, sourceY,
                             sourceWidth, sourceHeight, rop);
    SetStretchBltMode(target, oldMode);
    return done;
}

BOOL CSkinBitmap::TransparentPart(HDC target, int x, int y, int sourceX, int sourceY, int width,
                                  int height)
{
    if (m_bitmap == nullptr)
        return FALSE;
    BitmapSource source(target, m_bitmap);
    return ::TransparentBlt(target, x, y, width, height, source.dc(), sourceX, sourceY, width,
                            height, m_keyColour);
}

void CSkinBitmap::DrawFrame(HDC target, int x, int y, int index, int count)
{
    if (m_bitmap == nullptr || index < 0 || count <= 0)
        return;
    int frameWidth = m_info.bmWidth / count;
    // Multiplying before dividing keeps rounding from piling up: a 10-pixel strip of 4 frames
    // gives frames 2 wide starting at 0, 2, 5 and 7, where index * frameWidth would start the last
    // at 6.
    int sourceX = m_info.bmWidth * index / count;
    BitmapSource source(target, m_bitmap);
    ::TransparentBlt(target, x, y, frameWidth, m_info.bmHeight, source.dc(), sourceX, 0,
                     frameWidth, m_info.bmHeight, m_keyColour);
}

// The margins ml, mt, mr and mb cut the bitmap into nine parts. Corners keep their size and leave
// out m_keyColour; edges stretch along one axis and the centre along both, as plain copies. The
// result 1 means a bitmap was present, not that the blits succeeded.
int CSkinBitmap::DrawNineGrid(HDC target, int l, int t, int r, int b, int ml, int mt, int mr,
                              int mb)
{
    if (m_bitmap == nullptr)
        return 0;
    int W = m_info.bmWidth, H = m_info.bmHeight;
    int cw = r - l - ml - mr, ch = b - t - mt - mb, sw = W - mr - ml, sh = H - mb - mt;
    BitmapSource source(target, m_bitmap);
    HDC s = source.dc();
    ::StretchBlt(target, l + ml, t + mt, cw, ch, s, ml, mt, sw, sh, SRCCOPY);
    ::StretchBlt(target, l, t + mt, ml, ch, s, 0, mt, ml, sh, SRCCOPY);
    ::StretchBlt(target, l + ml, t, cw, mt, s, ml, 0, sw, mt, SRCCOPY);
    ::StretchBlt(target, r - mr, t + mt, mr, ch, s, W - mr, mt, mr, sh, SRCCOPY);
    ::StretchBlt(target, l + ml, b - mb, cw, mb, s, ml, H - mb, sw, mb, SRCCOPY);
    ::TransparentBlt(target, l, t, ml, mt, s, 0, 0, ml, mt, m_keyColour);
    ::TransparentBlt(target, r - mr, t, mr, mt, s, W - mr, 0, mr, mt, m_keyColour);
    ::TransparentBlt(target, r - mr, b - mb, mr, mb, s, W - mr, H - mb, mr, mb, m_keyColour);
    ::TransparentBlt(target, l, b - mb, ml, mb, s, 0, H - mb, ml, mb, m_keyColour);
    return 1;
}

// Uses the same layout, but cuts the parts from the source rectangle sl, st, sr, sb. Corners are
// plain copies here, so key-coloured pixels are drawn too.
int CSkinBitmap::DrawNineGridPart(HDC target, int l, int t, int r, int b, int ml, int mt,
                                  int mr, int mb, int sl, int st, int sr, int sb)
{
    if (m_bitmap == nullptr)
        return 0;
    int cw = r - l - mr - ml, sw = sr - sl - mr - ml, ch = b - mb - t - mt, sh = sb - mb - st - mt;
    BitmapSource source(target, m_bitmap);
    HDC s = source.dc();
    ::StretchBlt(target, l + ml, t, cw, mt, s, sl + ml, st, sw, mt, SRCCOPY);
    ::StretchBlt(target, r - mr, t + mt, mr, ch, s, sr - mr, st + mt, mr, sh, SRCCOPY);
    ::StretchBlt(target, l + ml, b - mb, cw, mb, s, sl + ml, sb - mb, sw, mb, SRCCOPY);
    ::StretchBlt(target, l, t + mt, ml, ch, s, sl, st + mt, ml, sh, SRCCOPY);
    ::BitBlt(target, l, t, ml, mt, s, sl, st, SRCCOPY);
    ::BitBlt(target, r - mr, t, mr, mt, s, sr - mr, st, SRCCOPY);
    ::BitBlt(target, r - mr, b - mb, mr, mb, s, sr - mr, sb - mb, SRCCOPY);
    ::BitBlt(target, l, b - mb, ml, mb, s, sl, sb - mb, SRCCOPY);
    ::StretchBlt(target, l + ml, t + mt, cw, ch, s, sl + ml, st + mt, sw, sh, SRCCOPY);
    return 1;
}

// Covers the pixels that differ from key, with one rectangle per horizontal run. The caller owns
// the returned region; without a bitmap it is an empty region, not null.
HRGN CSkinBitmap::CreateRegion(COLORREF key)
{
    if (m_bitmap == nullptr)
        return CreateRectRgn(0, 0, 0, 0);
    ReadInfo();
    int width = m_info.bmWidth, height = m_info.bmHeight;
    // The pixels as a 32-bit bottom-up DIB: every depth the platform keeps reads this way.
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height) + 1);
    HDC screen = CreateCompatibleDC(nullptr);
    GetDIBits(screen, m_bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(screen);
    // COLORREF keeps red in the low byte, where a 32-bit DIB pixel keeps blue. RGB(255, 0, 128) is
    // 0x8000FF as a COLORREF and becomes 0xFF0080 here.
    uint32_t dibKey = (uint32_t(GetRValue(key)) << 16) | (uint32_t(GetGValue(key)) << 8) |
                      GetBValue(key);
    std::vector<RECT> rects;
    rects.reserve(size_t(height));
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up: with height 10, y 0 reads stored row 9.
        const uint32_t* row = pixels.data() + size_t(height - 1 - y) * size_t(width);
        int runStart = -1;
        for (int x = 0; x < width; ++x) {
            bool opaque = (row[x] & 0xFFFFFFu) != dibKey;
            if (opaque && runStart < 0) {
                runStart = x;
            } else if (!opaque && runStart >= 0) {
                // The right edge is exclusive: if pixels 2 to 4 are opaque, the run closes at x 5
                // as {2, y, 5, y + 1}.
                rects.push_back(RECT{runStart, y, x, y + 1});
                runStart = -1;
            }
        }
        // A run that reaches the right edge meets no key pixel to close it.
        if (runStart >= 0)
            rects.push_back(RECT{runStart, y, width, y + 1});
    }
    std::vector<unsigned char> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER header;
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = DWORD(rects.size());
    header.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    header.rcBound = RECT{0, 0, width, height};
    std::memcpy(buffer.data(), &header, sizeof header);
    if (!rects.empty())
        std::memcpy(buffer.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, DWORD(buffer.size()),
                           reinterpret_cast<const RGNDATA*>(buffer.data()));
}

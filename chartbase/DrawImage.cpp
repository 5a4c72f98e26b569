// Skin images: PNG decoding through cairo into a premultiplied DIB section kept selected into
// its own memory DC, so painting blends without creating GDI objects per draw.
#include "chartbase/DrawImage.h"

#include <cairo.h>

#include <cstring>

#include "chartbase/ChartbaseApp.h"
#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"

CDrawImage::~CDrawImage() { Destroy(); }

// Puts the image back to empty, and can be called again at no harm because every handle is
// cleared. The old bitmap is selected back first: GDI will not delete a bitmap that is still
// selected into a DC.
void CDrawImage::Destroy()
{
    if (m_hMemoryDC != nullptr) {
        SelectObject(m_hMemoryDC, m_hOldBitmap);
        DeleteDC(m_hMemoryDC);
    }
    if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
    m_hMemoryDC = nullptr;
    m_hOldBitmap = nullptr;
    m_hBitmap = nullptr;
    m_nWidth = m_nHeight = 0;
}

// Replaces the current picture. The old one is dropped before the file is read, so a failed load
// leaves an empty image whose Draw returns false.
bool CDrawImage::Load(const std::string& path)
{
    Destroy();
    const std::string fsPath = platform::sys::toFsPath(path).string();
    cairo_surface_t* surface = cairo_image_surface_create_from_png(fsPath.c_str());
    // cairo reports a failure through the state of the surface, not through a null pointer.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        MXLOG_DEBUG(ChartbaseLogger(), "skin image %s not loaded; the widget draws without it",
                    path.c_str());
        return false;
    }
    // cairo's ARGB32 is premultiplied 0xAARRGGBB, the layout of a 32-bit top-down DIB.
    cairo_surface_t* argb = surface;
    // A PNG without alpha arrives in a format whose top byte is undefined. Painting it onto an
    // ARGB32 surface gives those pixels a real, opaque alpha, which the blend needs.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                          cairo_image_surface_get_height(surface));
        cairo_t* context = cairo_create(argb);
        cairo_set_source_surface(context, surface, 0, 0);
        cairo_paint(context);
        cairo_destroy(context);
    }
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(argb);
    const int width = cairo_image_surface_get_width(argb);
    const int height = cairo_image_surface_get_height(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* pixels = cairo_image_surface_get_data(argb);

    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // The negative height makes the DIB top-down like cairo's rows; a positive one would turn the
    // picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_hBitmap != nullptr && bits != nullptr && width > 0 && height > 0) {
        // Copied row by row because cairo's stride may be wider than the pixels, while rows of a
        // 32-bit DIB are exactly width * 4 bytes.
        for (int row = 0; row < height; ++row)
            std::memcpy(static_cast<unsigned char*>(bits) + size_t(row) * size_t(width) * 4,
                        pixels + size_t(row) * size_t(stride), size_t(width) * 4);
        m_nWidth = width;
        m_nHeight = height;
        m_hMemoryDC = CreateCompatibleDC(nullptr);
        m_hOldBitmap = SelectObject(m_hMemoryDC, m_hBitmap);
    } else {
        if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
    // argb may be the same surface under another name, and then it must be released only once.
    if (argb != surface) cairo_surface_destroy(argb);
    cairo_surface_destroy(surface);
    return m_hBitmap != nullptr;
}

bool CDrawImage::Draw(HDC dc, const RECT& destination) const
{
    RECT source{0, 0, m_nWidth, m_nHeight};
    return DrawPart(dc, destination, source);
}

// The source is clipped to the image but the destination is not reduced to match: from an image 16
// wide, source columns 10 to 20 become 10 to 16 and are stretched over the full destination. An
// empty rectangle on either side returns false.
bool CDrawImage::DrawPart(HDC dc, const RECT& destination, const RECT& source) const
{
    if (dc == nullptr || m_hMemoryDC == nullptr) return false;
    RECT part = source;
    if (part.left < 0) part.left = 0;
    if (part.top < 0) part.top = 0;
    if (part.right > m_nWidth) part.right = m_nWidth;
    if (part.bottom > m_nHeight) part.bottom = m_nHeight;
    const int width = destination.right - destination.left;
    const int height = destination.bottom - destination.top;
    if (width <= 0 || height <= 0 || part.right <= part.left || part.bottom <= part.top)
        return false;
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    // 255 adds no extra fading, so only the alpha of each pixel counts.
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return AlphaBlend(dc, destination.left, destination.top, width, height, m_hMemoryDC,
                      part.left, part.top, part.right - part.left, part.bottom - part.top,
                      blend) != 0;
}

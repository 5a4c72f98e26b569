// CImage: loading through the decoders, the current frame, pixel access, drawing through
// AlphaBlend, crop and alpha mixing on the premultiplied pixels.
#include <algorithm>
#include <cstring>

#include "Decoders.h"
#include "platform/headless.h"
#include "platform/sys/FileSystem.h"

namespace platform::image {

// The 64-bit parameters let a decoder pass unsigned header values without their turning negative.
// The sides are tested before the product, so the multiplication cannot overflow.
bool sizeAcceptable(int64_t width, int64_t height, std::string& error)
{
    if (width <= 0 || height <= 0 || width > maximumSide || height > maximumSide ||
        width * height > maximumPixels) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                " is not accepted (each side 1.." + std::to_string(maximumSide) + ")";
        return false;
    }
    return true;
}

// Tests the length before touching any bytes, so short input simply matches fewer formats. Unknown
// is not an error here: LoadMemory then falls back on the caller's hint.
ImageFormat sniffFormat(const uint8_t* data, size_t size)
{
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) == 0)
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageFormat::Bmp;
    // Types 1 (icon) and 2 (cursor) share one decoder, which tells the entries apart itself.
    if (size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0)
        return ImageFormat::Ico;
    return ImageFormat::Unknown;
}

} // namespace platform::image

namespace platform {

using namespace platform::image;

// The cached bitmap is left out on purpose: its handle is deleted by the object that holds it, so
// two pictures sharing it would delete it twice. The copy builds its own when first drawn.
CImage::CImage(const CImage& other)
    : m_frames(other.m_frames), m_current(other.m_current), m_format(other.m_format),
      m_error(other.m_error)
{
}

CImage& CImage::operator=(const CImage& other)
{
    if (this != &other) {
        // The cached bitmap shows the old pixels and must go before they are replaced.
        releaseCache();
        m_frames = other.m_frames;
        m_current = other.m_current;
        m_format = other.m_format;
        m_error = other.m_error;
    }
    return *this;
}

CImage::CImage(CImage&& other) noexcept
    : m_frames(std::move(other.m_frames)), m_current(other.m_current), m_format(other.m_format),
      m_error(std::move(other.m_error)), m_cache(other.m_cache), m_cacheFrame(other.m_cacheFrame)
{
    // The handle now belongs to this object; clearing it in the source keeps the source's
    // destructor from deleting it.
    other.m_cache = nullptr;
    other.m_cacheFrame = -1;
}

CImage& CImage::operator=(CImage&& other) noexcept
{
    if (this != &other) {
        releaseCache();
        m_frames = std::move(other.m_frames);
        m_current = other.m_current;
        m_format = other.m_format;
        m_error = std::move(other.m_error);
        m_cache = other.m_cache;
        m_cacheFrame = other.m_cacheFrame;
        other.m_cache = nullptr;
        other.m_cacheFrame = -1;
    }
    return *this;
}

CImage::~CImage()
{
    releaseCache();
}

// Anything that changes or replaces pixels has to call this, or Draw goes on showing the old
// bitmap. It is const because the const Draw rebuilds the cache. The frame number -1 matches no
// frame.
void CImage::releaseCache() const
{
    if (m_cache)
        DeleteObject(m_cache);
    m_cache = nullptr;
    m_cacheFrame = -1;
}

// The old picture is lost even when the new file cannot be read. Messages from decoding get the
// path put in front.
bool CImage::LoadFile(const std::string& path, ImageFormat hint)
{
    std::string bytes;
    if (!sys::readWholeFile(path, bytes)) {
        releaseCache();
        m_frames.clear();
        m_error = "cannot read picture file " + path;
        return false;
    }
    if (!LoadMemory(bytes.data(), bytes.size(), hint)) {
        m_error = path + ": " + m_error;
        return false;
    }
    return true;
}

// Drops the old picture first, so a failed load leaves no frames and the reason in m_error.
bool CImage::LoadMemory(const void* data, size_t size, ImageFormat hint)
{
    releaseCache();
    m_frames.clear();
    m_current = 0;
    m_error.clear();
    auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size == 0) {
        m_error = "no picture data";
        return false;
    }
    // The data's own signature wins over the hint: PNG bytes passed with a BMP hint are still
    // decoded as PNG.
    ImageFormat format = sniffFormat(bytes, size);
    if (format == ImageFormat::Unknown)
        format = hint;
    // Decoding goes into a local list, so frames from a decoder that fails halfway never reach the
    // picture.
    std::vector<ImageFrame> frames;
    bool decoded = false;
    switch (format) {
    case ImageFormat::Png:
        decoded = decodePng(bytes, size, frames, m_error);
        break;
    case ImageFormat::Jpeg:
        decoded = decodeJpeg(bytes, size, frames, m_error);
        break;
    case ImageFormat::Gif:
        decoded = decodeGif(bytes, size, frames, m_error);
        break;
    case ImageFormat::Bmp:
        decoded = decodeBmp(bytes, size, frames, m_error);
        break;
    case ImageFormat::Ico:
        decoded = decodeIco(bytes, size, frames, m_error);
        break;
    default:
        m_error = "data is not a PNG, JPEG, GIF, BMP or ICO picture";
        break;
    }
    // Success without a frame counts as failure too, because a picture with no frames has nothing
    // to show.
    if (!decoded || frames.empty()) {
        if (m_error.empty())
            m_error = "picture could not be decoded";
        return false;
    }
    m_frames = std::move(frames);
    m_format = format;
    // m_current starts at 0 and follows the largest area so far. Sizes 16x16, 48x48 and 32x32 give
    // 256, 2304 and 1024, so frame 1 is chosen; among equal areas the first stays.
    if (format == ImageFormat::Ico) {
        // The largest size is the one shown by default.
        for (int i = 1; i < int(m_frames.size()); ++i)
            if (int64_t(m_frames[size_t(i)].width) * m_frames[size_t(i)].height >
                int64_t(m_frames[size_t(m_current)].width) * m_frames[size_t(m_current)].height)
                m_current = i;
    }
    return true;
}

// Makes one fully transparent frame (all pixels zero). A refused size leaves the picture empty
// with the reason in m_error.
bool CImage::Create(int width, int height)
{
    releaseCache();
    m_frames.clear();
    m_current = 0;
    if (!sizeAcceptable(width, height, m_error))
        return false;
    ImageFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(size_t(width) * size_t(height), 0);
    m_frames.push_back(std::move(frame));
    m_format = ImageFormat::Unknown;
    return true;
}

// An empty picture reports 0 for both sides, so loops over its pixels do not run.
int CImage::Width() const
{
    return IsValid() ? m_frames[size_t(m_current)].width : 0;
}
int CImage::Height() const
{
    return IsValid() ? m_frames[size_t(m_current)].height : 0;
}

bool CImage::SelectFrame(int index)
{
    if (index < 0 || index >= FrameCount())
        return false;
    // The cache need not be released here: Draw compares its frame number with the current one and
    // rebuilds it when they differ.
    m_current = index;
    return true;
}

int CImage::FrameDelay(int index) const
{
    const ImageFrame* frame = Frame(index);
    return frame ? frame->delayMilliseconds : 0;
}

// The pointer refers into the frame list, so it must not be used after the picture is loaded,
// created or assigned anew.
const ImageFrame* CImage::Frame(int index) const
{
    if (index < 0 || index >= FrameCount())
        return nullptr;
    return &m_frames[size_t(index)];
}

const uint32_t* CImage::PremultipliedPixels() const
{
    return IsValid() ? m_frames[size_t(m_current)].pixels.data() : nullptr;
}

// The cache is released when the pointer is handed out, not when pixels are written. Finish
// writing before the next Draw, or ask for the pointer again; otherwise the bitmap cached by that
// Draw misses the later changes.
uint32_t* CImage::MutablePixels()
{
    if (!IsValid())
        return nullptr;
    releaseCache();
    return m_frames[size_t(m_current)].pixels.data();
}

// Gives back straight colour, undoing the premultiplication. On false, colour and alpha are left
// untouched.
bool CImage::GetPixel(int x, int y, COLORREF& colour, BYTE& alpha) const
{
    if (!IsValid() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return false;
    uint32_t pixel = m_frames[size_t(m_current)].pixels[size_t(y) * size_t(Width()) + size_t(x)];
    alpha = BYTE(pixel >> 24);
    // Adding alpha / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // Alpha 0 yields black instead of a division by zero, and the limit of 255 catches a channel
    // larger than its alpha.
    auto straight = [&](uint32_t channel) {
        return alpha ? BYTE(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha)) : BYTE(0);
    };
    colour =
        RGB(straight((pixel >> 16) & 0xFF), straight((pixel >> 8) & 0xFF), straight(pixel & 0xFF));
    return true;
}

// Takes straight colour and stores it premultiplied, so a pixel read back at low alpha may differ
// slightly through rounding.
bool CImage::SetPixel(int x, int y, COLORREF colour, BYTE alpha)
{
    if (!IsValid() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return false;
    m_frames[size_t(m_current)].pixels[size_t(y) * size_t(Width()) + size_t(x)] =
        premultiply(GetRValue(colour), GetGValue(colour), GetBValue(colour), alpha);
    // A cached bitmap of another frame is still correct and is kept.
    if (m_cacheFrame == m_current)
        releaseCache();
    return true;
}

// Returns a new bitmap that the receiver must delete; Draw keeps one as its cache and releaseCache
// deletes it.
HBITMAP CImage::CreateBitmap() const
{
    if (!IsValid())
        return nullptr;
    BITMAPINFO info;
    info.bmiHeader.biWidth = Width();
    // The negative height asks for rows from top to bottom, the order of the frame's pixels. With
    // 32 bits per pixel the rows have no padding, so one memcpy moves them all.
    info.bmiHeader.biHeight = -Height();
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    std::memcpy(bits, PremultipliedPixels(), size_t(Width()) * size_t(Height()) * 4);
    return bitmap;
}

bool CImage::FromBitmap(HBITMAP bitmap, bool withAlpha)
{
    BITMAP description;
    if (!GetObject(bitmap, sizeof description, &description) ||
        !Create(description.bmWidth, description.bmHeight))
        return false;
    BITMAPINFO info;
    info.bmiHeader.biWidth = description.bmWidth;
    info.bmiHeader.biHeight = -description.bmHeight;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t>& pixels = m_frames[0].pixels;
    // GetDIBits returns the number of rows it copied; anything but the full height is treated as
    // failure and empties the picture.
    if (GetDIBits(nullptr, bitmap, 0, UINT(description.bmHeight), pixels.data(), &info,
                  DIB_RGB_COLORS) != description.bmHeight) {
        m_error = "bitmap pixels could not be read";
        m_frames.clear();
        return false;
    }
    // Without usable alpha every pixel is made opaque. At alpha 255 straight and premultiplied
    // colour are the same, so the channels need no change; with withAlpha the pixels are kept as
    // they come.
    if (!withAlpha)
        for (uint32_t& pixel : pixels)
            pixel |= 0xFF000000u;
    return true;
}

bool CImage::Draw(HDC dc, int x, int y, BYTE opacity) const
{
    RECT target{x, y, x + Width(), y + Height()};
    return Draw(dc, target, opacity);
}

bool CImage::Draw(HDC dc, const RECT& target, BYTE opacity) const
{
    RECT source{0, 0, Width(), Height()};
    return Draw(dc, target, source, opacity);
}

// The other two overloads end here, filling in the target size or the whole frame as source.
bool CImage::Draw(HDC dc, const RECT& target, const RECT& source, BYTE opacity) const
{
    if (!IsValid() || !dc)
        return false;
    // AlphaBlend fails when the source rectangle reaches outside the bitmap, so it is cut to the
    // frame first.
    RECT clipped{std::max(source.left, LONG(0)), std::max(source.top, LONG(0)),
                 std::min(source.right, LONG(Width())), std::min(source.bottom, LONG(Height()))};
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top ||
        target.right <= target.left || target.bottom <= target.top)
        return false;
    // The bitmap is built on the first Draw and reused until the pixels or the current frame
    // change. If building fails, m_cache stays null and the next Draw tries again.
    if (!m_cache || m_cacheFrame != m_current) {
        releaseCache();
        m_cache = CreateBitmap();
        m_cacheFrame = m_current;
    }
    if (!m_cache)
        return false;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, m_cache);
    // AC_SRC_ALPHA expects premultiplied pixels, which is how the frames are stored; opacity
    // scales the whole picture on top of that.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    BOOL drawn = AlphaBlend(dc, target.left, target.top, target.right - target.left,
                            target.bottom - target.top, memory, clipped.left, clipped.top,
                            clipped.right - clipped.left, clipped.bottom - clipped.top, blend);
    // The cached bitmap must leave the memory DC before the DC goes, so that it can be selected
    // again or deleted later.
    SelectObject(memory, old);
    DeleteDC(memory);
    return drawn != FALSE;
}

// Copies the part of the current frame that lies inside the area; the result has just that one
// frame. On a picture 16 wide, an area from -5 to 20 is cut to 0..16.
CImage CImage::Crop(const RECT& area) const
{
    CImage result;
    if (!IsValid()) {
        result.m_error = "no picture to crop";
        return result;
    }
    int left = std::max(0, int(area.left)), top = std::max(0, int(area.top));
    int right = std::min(Width(), int(area.right)), bottom = std::min(Height(), int(area.bottom));
    if (right <= left || bottom <= top || !result.Create(right - left, bottom - top)) {
        result.m_error = "crop rectangle lies outside the picture";
        result.m_frames.clear();
        return result;
    }
    const uint32_t* source = PremultipliedPixels();
    uint32_t* target = result.m_frames[0].pixels.data();
    // Rows are copied whole: with width 16 and left 4, row 2 starts at source pixel 2 * 16 + 4 =
    // 36.
    for (int y = top; y < bottom; ++y)
        std::memcpy(target + size_t(y - top) * size_t(right - left),
                    source + size_t(y) * size_t(Width()) + size_t(left), size_t(right - left) * 4);
    result.m_format = m_format;
    return result;
}

// Applies to every frame, not just the current one, and lasts: calling it twice with 128 leaves
// about a quarter of the opacity.
void CImage::MixAlpha(BYTE alpha)
{
    releaseCache();
    for (ImageFrame& frame : m_frames)
        for (uint32_t& pixel : frame.pixels) {
            uint32_t mixed = 0;
            // Colour and alpha are scaled alike, which keeps the pixel premultiplied. Adding 127
            // rounds the result: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            for (int shift = 0; shift < 32; shift += 8)
                mixed |= ((((pixel >> shift) & 0xFF) * alpha + 127) / 255) << shift;
            pixel = mixed;
        }
}

// Blends the current frame of `other` over the current frame here. x and y may be negative; source
// pixels that fall outside the target are skipped.
bool CImage::AlphaPaste(const CImage& other, int x, int y, BYTE alpha)
{
    if (!IsValid() || !other.IsValid())
        return false;
    releaseCache();
    uint32_t* target = m_frames[size_t(m_current)].pixels.data();
    const uint32_t* source = other.PremultipliedPixels();
    for (int sy = 0; sy < other.Height(); ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= Height())
            continue;
        for (int sx = 0; sx < other.Width(); ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= Width())
                continue;
            uint32_t s = source[size_t(sy) * size_t(other.Width()) + size_t(sx)];
            uint32_t& d = target[size_t(ty) * size_t(Width()) + size_t(tx)];
            uint32_t sourceAlpha = (((s >> 24) * alpha) + 127) / 255;
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sc = ((((s >> shift) & 0xFF) * alpha) + 127) / 255;
                uint32_t dc = (d >> shift) & 0xFF;
                // Source over target in premultiplied form: source channel 100 with alpha 128,
                // over 200 at full opacity, gives 100 + (200 * 127 + 127) / 255 = 200. The alpha
                // byte takes the same path. The limit of 255 keeps a sum from spilling into the
                // next channel.
                result |= std::min<uint32_t>(255, sc + (dc * (255 - sourceAlpha) + 127) / 255)
                          << shift;
            }
            d = result;
        }
    }
    return true;
}

// Writes the current frame only; encodePng turns the pixels back to straight alpha.
bool CImage::SavePng(const std::string& path) const
{
    if (!IsValid())
        return false;
    std::string error;
    return encodePng(m_frames[size_t(m_current)], sys::toFsPath(path).string(), error);
}

} // namespace platform

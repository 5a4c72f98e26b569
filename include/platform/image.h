// One image class for every picture the system shows: PNG, JPEG, GIF (every frame), BMP and
// ICO from files or memory, kept as premultiplied 32-bit pixels (the form AlphaBlend takes),
// with drawing, stretched drawing, crop, copy and alpha mixing. Corrupt input is refused with
// a message; it never crashes the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wingdi.h"

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg, Gif, Bmp, Ico };

// One picture: rows top first, each pixel 0xAARRGGBB with colour premultiplied by alpha.
struct ImageFrame {
    int width = 0;
    int height = 0;
    int delayMilliseconds = 0; // GIF frame delay
    std::vector<uint32_t> pixels;
};

class CImage {
public:
    CImage() = default;
    CImage(const CImage& other);
    CImage& operator=(const CImage& other);
    CImage(CImage&& other) noexcept;
    CImage& operator=(CImage&& other) noexcept;
    ~CImage();

    // Loads from a file (GBK path) or memory; the format comes from the content, the hint only
    // breaks ties. False with LastError() set when the data is not a readable picture.
    bool LoadFile(const std::string& path, ImageFormat hint = ImageFormat::Unknown);
    bool LoadMemory(const void* data, size_t size, ImageFormat hint = ImageFormat::Unknown);
    // A blank transparent picture of the given size.
    bool Create(int width, int height);

    bool IsValid() const { return !m_frames.empty(); }
    const std::string& LastError() const { return m_error; }
    ImageFormat Format() const { return m_format; }
    int Width() const;
    int Height() const;
    int FrameCount() const { return int(m_frames.size()); }
    int CurrentFrame() const { return m_current; }
    bool SelectFrame(int index);
    int FrameDelay(int index) const;
    const ImageFrame* Frame(int index) const;

    // The current frame in premultiplied form (rows top first, Width() pixels each).
    const uint32_t* PremultipliedPixels() const;
    // The same pixels for writing (drawing into the image); the drawing cache is dropped.
    uint32_t* MutablePixels();
    // Straight (not premultiplied) colour and alpha of a pixel; false outside the picture.
    bool GetPixel(int x, int y, COLORREF& colour, BYTE& alpha) const;
    bool SetPixel(int x, int y, COLORREF colour, BYTE alpha);

    // Draws the current frame with its alpha at (x, y), stretched into a rectangle, or a part
    // of it stretched into a rectangle; `opacity` scales the whole picture.
    bool Draw(HDC dc, int x, int y, BYTE opacity = 255) const;
    bool Draw(HDC dc, const RECT& target, BYTE opacity = 255) const;
    bool Draw(HDC dc, const RECT& target, const RECT& source, BYTE opacity = 255) const;

    // A new image of a part of the current frame (clipped to the picture).
    CImage Crop(const RECT& area) const;
    CImage Copy() const { return *this; }
    // Scales the alpha of every pixel of every frame by alpha / 255.
    void MixAlpha(BYTE alpha);
    // Lays `other`'s current frame over this one's at (x, y), with its alpha times `alpha`.
    bool AlphaPaste(const CImage& other, int x, int y, BYTE alpha = 255);

    // A 32-bit top-down DIB section with the premultiplied pixels (the caller deletes it).
    HBITMAP CreateBitmap() const;
    // Reads a bitmap (its alpha bytes taken as premultiplied when `withAlpha`, else opaque).
    bool FromBitmap(HBITMAP bitmap, bool withAlpha);
    bool SavePng(const std::string& path) const;

private:
    void releaseCache() const;
    std::vector<ImageFrame> m_frames;
    int m_current = 0;
    ImageFormat m_format = ImageFormat::Unknown;
    std::string m_error;
    mutable HBITMAP m_cache = nullptr; // DIB of the current frame for drawing
    mutable int m_cacheFrame = -1;
};

} // namespace platform

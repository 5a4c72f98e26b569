// The decoders behind CImage. Each answers frames of premultiplied pixels or false with a
// message for the person who reads the log (what was expected, what came).
#pragma once

#include <string>
#include <vector>

#include "platform/image.h"

namespace platform::image {

// Largest picture accepted: a hostile header cannot make us allocate gigabytes.
constexpr int maximumSide = 16384;
constexpr int64_t maximumPixels = 64 * 1024 * 1024;
bool sizeAcceptable(int64_t width, int64_t height, std::string& error);

ImageFormat sniffFormat(const uint8_t* data, size_t size);
bool decodePng(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error);
bool decodeJpeg(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
                std::string& error);
bool decodeGif(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error);
bool decodeBmp(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error);
// A DIB as stored in icons and BMP files after their file header: `iconMask` means the
// height covers the colour rows and the 1-bit AND mask after them.
bool decodeDib(const uint8_t* data, size_t size, const uint8_t* pixelsStart, bool iconMask,
               ImageFrame& frame, std::string& error);
bool decodeIco(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error);

bool encodePng(const ImageFrame& frame, const std::string& utf8Path, std::string& error);

inline uint32_t premultiply(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    if (alpha == 255)
        return 0xFF000000u | (red << 16) | (green << 8) | blue;
    auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale(red) << 16) | (scale(green) << 8) | scale(blue);
}

} // namespace platform::image

// PNG through libpng's simplified reader (its errors come back as messages, no longjmp).
#include <png.h>

#include <algorithm>

#include "Decoders.h"

namespace platform::image {

// Reads in two steps so that the size from the header is checked before memory for the pixels is
// taken. A frame is added only when all of it was read.
bool decodePng(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("PNG header unreadable: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (!sizeAcceptable(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    // On a little-endian machine the bytes B, G, R, A read as one 0xAARRGGBB word, the layout of
    // ImageFrame.
    image.format = PNG_FORMAT_BGRA;
    ImageFrame frame;
    frame.width = int(image.width);
    frame.height = int(image.height);
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    // A row stride of 0 means tightly packed rows. After a successful read libpng has released its
    // own state, so only the failure paths call png_image_free.
    if (!png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr)) {
        error = std::string("PNG data unreadable: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // PNG stores straight alpha, while drawing and blending expect premultiplied pixels.
    for (uint32_t& pixel : frame.pixels)
        pixel = premultiply((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, pixel >> 24);
    frames.push_back(std::move(frame));
    return true;
}

bool encodePng(const ImageFrame& frame, const std::string& utf8Path, std::string& error)
{
    // The file keeps straight alpha, as PNG defines it.
    std::vector<uint32_t> straight(frame.pixels.size());
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        uint32_t pixel = frame.pixels[i];
        uint32_t alpha = pixel >> 24;
        // Reverses the premultiplication with rounding: channel 20 at alpha 51 gives (5100 + 25) /
        // 51 = 100. Colour under alpha 0 cannot be recovered and is written as black.
        auto undo = [alpha](uint32_t channel) {
            return alpha ? std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha) : 0u;
        };
        straight[i] = (alpha << 24) | (undo((pixel >> 16) & 0xFF) << 16) |
                      (undo((pixel >> 8) & 0xFF) << 8) | undo(pixel & 0xFF);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(frame.width);
    image.height = png_uint_32(frame.height);
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_write_to_file(&image, utf8Path.c_str(), 0, straight.data(), 0, nullptr)) {
        error = std::string("PNG not written to ") + utf8Path + ": " + image.message;
        return false;
    }
    return true;
}

} // namespace platform::image

// PNG through libpng's simplified reader (its errors come back as messages, no longjmp).
#include <png.h>

#include "Decoders.h"

namespace platform::image {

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
    image.format = PNG_FORMAT_BGRA;
    ImageFrame frame;
    frame.width = int(image.width);
    frame.height = int(image.height);
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    if (!png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr)) {
        error = std::string("PNG data unreadable: ") + image.message;
        png_image_free(&image);
        return false;
    }
    for (uint32_t& pixel : frame.pixels)
        pixel = premultiply((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, pixel >> 24);
    frames.push_back(std::move(frame));
    return true;
}

} // namespace platform::image

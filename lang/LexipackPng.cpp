// PNG resources decoded with libpng into bottom-up-free (top-down) BGR or BGRA rows.
#include "lang/LexipackResources.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace lexipack {
namespace {

struct ReadState {
    const unsigned char* bytes;
    size_t length;
    size_t position;
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->position + count > state->length)
        png_error(png, "truncated PNG resource");
    std::memcpy(out, state->bytes + state->position, count);
    state->position += count;
}

// A broken resource is a failed decode (null bitmap), not a line on the console.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

} // namespace

bool decodePng(const unsigned char* bytes, size_t length, DecodedImage& out)
{
    if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ReadState state{bytes, length, 0};
    DecodedImage image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state, readBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    // A picture of a resource is small; a header that claims gigabytes is refused before any
    // memory is taken for it.
    if (width == 0 || height == 0 || width > 32767 || height > 32767 ||
        size_t(width) * size_t(height) > (size_t(1) << 24))
        png_error(png, "size");
    // Palette and grey images become true colour; 16-bit channels become 8-bit; a
    // transparency chunk becomes an alpha channel. Blue comes first, as in a DIB.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4)
        png_error(png, "channels");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.bitsPerPixel = channels * 8;
    const size_t stride = png_get_rowbytes(png, info);
    image.pixels.assign(stride * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.pixels.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out = std::move(image);
    return true;
}

void premultiplyAlpha(DecodedImage& image)
{
    if (image.bitsPerPixel != 32)
        return;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned alpha = image.pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            image.pixels[i + c] = static_cast<unsigned char>(image.pixels[i + c] * alpha / 255);
    }
}

} // namespace lexipack

// JPEG through libjpeg-turbo, decoding straight to BGRA. Its fatal errors jump back here;
// the decoder state is plain C data so the jump skips no destructor.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "Decoders.h"

namespace platform::image {
namespace {

// `manager` must stay the first member: libjpeg hands back a pointer to it, and onFatalError casts
// that pointer to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, hence the jump. The message is formatted
// first, while the decoder still exists.
void onFatalError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    longjmp(error->jump, 1);
}

// Swallows warnings and trace output, so damage that libjpeg can work around does not stop the
// decoding.
void onWarning(j_common_ptr, int) {}

// Decodes into a malloc'ed BGRA buffer; 0 on success, else the message is in `error`.
int decodeToBuffer(const uint8_t* data, size_t size, JpegError& error, uint8_t** pixels, int* width,
                   int* height)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onFatalError;
    error.manager.emit_message = onWarning;
    *pixels = nullptr;
    // A fatal error in the calls below lands here. The buffer pointer is kept in the caller's
    // variable, so its value survives the jump and the buffer can be freed.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(*pixels);
        *pixels = nullptr;
        return 1;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Checked before the pixel buffer is allocated. The message goes into the plain char array
    // because this function holds no C++ strings.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > maximumSide ||
        info.image_height > maximumSide ||
        int64_t(info.image_width) * info.image_height > maximumPixels) {
        std::snprintf(error.message, sizeof error.message, "picture size %ux%u is not accepted",
                      info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return 1;
    }
    // The output format has to be set after the header is read and before decompression starts.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    *width = int(info.output_width);
    *height = int(info.output_height);
    *pixels = static_cast<uint8_t*>(std::malloc(size_t(*width) * size_t(*height) * 4));
    if (!*pixels) {
        std::snprintf(error.message, sizeof error.message, "out of memory");
        jpeg_destroy_decompress(&info);
        return 1;
    }
    // jpeg_read_scanlines advances output_scanline itself. In a picture 100 wide, row 3 goes to
    // byte 3 * 100 * 4 = 1200.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = *pixels + size_t(info.output_scanline) * size_t(*width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

} // namespace

// C++ objects for the frame are created only once decodeToBuffer has returned, beyond the reach of
// its jump.
bool decodeJpeg(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
                std::string& error)
{
    JpegError state{};
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    if (decodeToBuffer(data, size, state, &pixels, &width, &height) != 0) {
        error = std::string("JPEG unreadable: ") + state.message;
        return false;
    }
    ImageFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size_t(width) * size_t(height));
    const uint8_t* source = pixels;
    for (uint32_t& pixel : frame.pixels) {
        // JPEG has no transparency, so alpha is set to 255 and the colour is already valid as
        // premultiplied. Bytes 10, 20, 30 become 0xFF1E140A.
        pixel = 0xFF000000u | (uint32_t(source[2]) << 16) | (uint32_t(source[1]) << 8) | source[0];
        source += 4;
    }
    std::free(pixels);
    frames.push_back(std::move(frame));
    return true;
}

} // namespace platform::image

// GIF through giflib: every frame composed on the logical screen as the frame's disposal
// method says, so each frame is a complete picture with its delay.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Decoders.h"

namespace platform::image {
namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

int readFromMemory(GifFileType* file, GifByteType* buffer, int length)
{
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    size_t available = reader->size - reader->offset;
    size_t count = std::min(available, size_t(std::max(0, length)));
    std::memcpy(buffer, reader->data + reader->offset, count);
    reader->offset += count;
    return int(count);
}

// giflib has no text for some of its codes (it answers null for them).
std::string gifErrorText(int code)
{
    const char* text = GifErrorString(code);
    return text ? std::string(text) : "giflib error " + std::to_string(code);
}

} // namespace

bool decodeGif(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error)
{
    MemoryReader reader{data, size, 0};
    int code = 0;
    GifFileType* file = DGifOpen(&reader, readFromMemory, &code);
    if (!file) {
        error = std::string("GIF header unreadable: ") + gifErrorText(code);
        return false;
    }
    if (DGifSlurp(file) != GIF_OK && file->ImageCount == 0) {
        error = std::string("GIF data unreadable: ") + gifErrorText(file->Error);
        DGifCloseFile(file, &code);
        return false;
    }
    int width = file->SWidth, height = file->SHeight;
    if (!sizeAcceptable(width, height, error) || file->ImageCount < 1) {
        if (error.empty())
            error = "GIF holds no frame";
        DGifCloseFile(file, &code);
        return false;
    }
    std::vector<uint32_t> canvas(size_t(width) * size_t(height), 0);
    std::vector<uint32_t> previous;
    // Every frame is a whole picture: an animation holds at most the pixels of one largest
    // picture in all its frames together.
    if (int64_t(width) * height * file->ImageCount > maximumPixels) {
        error = "GIF of " + std::to_string(file->ImageCount) + " frames of " +
                std::to_string(width) + "x" + std::to_string(height) + " is too large";
        DGifCloseFile(file, &code);
        return false;
    }
    for (int index = 0; index < file->ImageCount; ++index) {
        const SavedImage& image = file->SavedImages[index];
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(file, index, &control);
        const ColorMapObject* colours =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
        if (!image.RasterBits || !colours)
            continue; // a frame without pixels or colours adds nothing
        if (control.DisposalMode == DISPOSE_PREVIOUS)
            previous = canvas;
        const GifImageDesc& desc = image.ImageDesc;
        // Only the part of the frame that lies on the screen is visited: a frame may claim
        // far more rows and columns than the screen has.
        const int firstY = std::max(0, -desc.Top), lastY = std::min(desc.Height, height - desc.Top);
        const int firstX = std::max(0, -desc.Left), lastX = std::min(desc.Width, width - desc.Left);
        for (int y = firstY; y < lastY; ++y) {
            int canvasY = desc.Top + y;
            for (int x = firstX; x < lastX; ++x) {
                int canvasX = desc.Left + x;
                int colourIndex = image.RasterBits[size_t(y) * size_t(desc.Width) + size_t(x)];
                if (colourIndex == control.TransparentColor || colourIndex >= colours->ColorCount)
                    continue;
                const GifColorType& colour = colours->Colors[colourIndex];
                canvas[size_t(canvasY) * size_t(width) + size_t(canvasX)] =
                    0xFF000000u | (uint32_t(colour.Red) << 16) | (uint32_t(colour.Green) << 8) |
                    colour.Blue;
            }
        }
        ImageFrame frame;
        frame.width = width;
        frame.height = height;
        frame.delayMilliseconds = control.DelayTime * 10;
        frame.pixels = canvas;
        frames.push_back(std::move(frame));
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, desc.Top); y < std::min(height, desc.Top + desc.Height); ++y)
                for (int x = std::max(0, desc.Left); x < std::min(width, desc.Left + desc.Width);
                     ++x)
                    canvas[size_t(y) * size_t(width) + size_t(x)] = 0;
        } else if (control.DisposalMode == DISPOSE_PREVIOUS && !previous.empty()) {
            canvas = previous;
        }
    }
    DGifCloseFile(file, &code);
    if (frames.empty()) {
        error = "GIF frames have no pixels";
        return false;
    }
    return true;
}

} // namespace platform::image

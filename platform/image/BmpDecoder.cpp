// BMP files and the DIBs inside icons, by our own decoder: 1, 4, 8, 16, 24 and 32 bits per
// pixel, palettes, bit-field masks, top-down and bottom-up rows, the AND mask of icons. Every
// offset and size is checked against the data before it is read.
#include <algorithm>
#include <cstring>

#include "Decoders.h"

namespace platform::image {
namespace {

// Bytes are joined one at a time, low byte first, so the result does not depend on the host's byte
// order and the pointer needs no alignment. The caller must have checked that both bytes exist.
uint32_t read16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Extracts a channel given by a bit mask and scales it to 0..255.
uint32_t channelOf(uint32_t value, uint32_t mask)
{
    // A channel without a mask reads as 0. The early return also keeps the loop below finite,
    // since it stops only at a set bit.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t bits = mask >> shift;
    uint32_t maximum = bits;
    uint32_t channel = (value & mask) >> shift;
    // Adding half the maximum rounds to nearest: a 5-bit channel of 16 gives (16 * 255 + 15) / 31
    // = 132, and 31 gives exactly 255.
    return maximum ? (channel * 255 + maximum / 2) / maximum : 0;
}

constexpr uint32_t BI_ALPHABITFIELDS = 6;

} // namespace

// When pixelsStart is given it must point into the same buffer as data, because it is compared
// with and subtracted from that buffer's ends. Every failure returns before frame is written, so a
// rejected picture leaves it as it was.
bool decodeDib(const uint8_t* data, size_t size, const uint8_t* pixelsStart, bool iconMask,
               ImageFrame& frame, std::string& error)
{
    if (size < 12) {
        error = "bitmap header is cut short (" + std::to_string(size) + " bytes)";
        return false;
    }
    uint32_t headerSize = read32(data);
    int64_t width, height;
    uint32_t bitCount, compression = BI_RGB, coloursUsed = 0;
    bool coreHeader = headerSize == 12;
    if (coreHeader) {
        width = int16_t(read16(data + 4));
        height = int16_t(read16(data + 6));
        bitCount = read16(data + 10);
    } else {
        // From here on at least 40 bytes are known to exist, which covers all the fixed fields
        // read below.
        if (headerSize < 40 || headerSize > size) {
            error = "bitmap header size " + std::to_string(headerSize) + " is not one we know";
            return false;
        }
        width = int32_t(read32(data + 4));
        height = int32_t(read32(data + 8));
        bitCount = read16(data + 14);
        compression = read32(data + 16);
        coloursUsed = read32(data + 32);
    }
    // The sign of the height holds the row order, so it is noted before the sign is dropped. The
    // 64-bit type lets even the lowest 32-bit value be negated.
    bool bottomUp = height > 0;
    if (height < 0)
        height = -height;
    // An icon of 32 rows states a height of 64, colour rows plus mask rows. Halving comes before
    // the size check so that the real picture is measured.
    if (iconMask)
        height /= 2;
    if (!sizeAcceptable(width, height, error))
        return false;
    if (compression == BI_RLE8 || compression == BI_RLE4) {
        error = "run-length compressed bitmaps are not supported";
        return false;
    }
    if (compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS) {
        error = "bitmap compression " + std::to_string(compression) + " is not supported";
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        error = "bitmap depth of " + std::to_string(bitCount) + " bits is not supported";
        return false;
    }
    // Masks: inside the longer headers, or right after the 40-byte header.
    uint32_t red = 0x00FF0000, green = 0x0000FF00, blue = 0x000000FF, alphaMask = 0;
    if (bitCount == 16) {
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    }
    size_t afterHeader = headerSize;
    if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
        size_t maskCount = compression == BI_ALPHABITFIELDS ? 4 : 3;
        const uint8_t* masks = data + 40;
        // After a 40-byte header the masks are extra data: three of them move the next part from
        // byte 40 to byte 52. Longer headers already count them in their own size, so afterHeader
        // stays put.
        if (headerSize == 40) {
            if (size < 40 + maskCount * 4) {
                error = "bitmap masks are cut short";
                return false;
            }
            afterHeader += maskCount * 4;
        } else if (headerSize < 52) {
            error = "bitmap header too short for its masks";
            return false;
        }
        red = read32(masks);
        green = read32(masks + 4);
        blue = read32(masks + 8);
        if (maskCount == 4 || headerSize >= 56)
            alphaMask = read32(masks + 12);
    }
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        // A count of zero means the full palette for the depth, for example 16 colours at 4 bits.
        // The cap at 256 keeps a huge stated count out of the size sum and the loop.
        size_t entries = coloursUsed ? coloursUsed : (size_t(1) << bitCount);
        entries = std::min<size_t>(entries, 256);
        size_t entrySize = coreHeader ? 3 : 4;
        if (afterHeader + entries * entrySize > size) {
            error = "bitmap palette of " + std::to_string(entries) + " colours is cut short";
            return false;
        }
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* entry = data + afterHeader + i * entrySize;
            // Entries are stored blue, green, red. The fourth byte of the longer form is ignored
            // and each colour is made opaque.
            palette.push_back(0xFF000000u | (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) |
                              entry[0]);
        }
        afterHeader += entries * entrySize;
    }
    const uint8_t* pixels = pixelsStart ? pixelsStart : data + afterHeader;
    const uint8_t* end = data + size;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits take 120 bits, so (120 + 31) / 32
    // * 4 = 16 bytes, the last one padding.
    size_t stride = ((size_t(width) * bitCount + 31) / 32) * 4;
    size_t maskStride = ((size_t(width) + 31) / 32) * 4;
    // The pointer is tested against both ends first, because a negative difference would turn into
    // a huge size_t.
    if (pixels < data || pixels > end || size_t(end - pixels) < stride * size_t(height)) {
        error = "bitmap pixels are cut short: " + std::to_string(stride * size_t(height)) +
                " bytes expected";
        return false;
    }
    const uint8_t* mask = pixels + stride * size_t(height);
    // A missing or short mask is not an error; the icon is then decoded without it.
    bool hasMask = iconMask && size_t(end - mask) >= maskStride * size_t(height);

    frame.width = int(width);
    frame.height = int(height);
    frame.pixels.assign(size_t(width) * size_t(height), 0);
    // Whether the alpha bytes count is known only after all pixels have been seen. The first pass
    // therefore stores plain colours, and the second settles alpha and premultiplies.
    bool anyAlpha = false;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* source = pixels + size_t(row) * stride;
        int64_t pictureRow = bottomUp ? height - 1 - row : row;
        uint32_t* target = frame.pixels.data() + size_t(pictureRow) * size_t(width);
        for (int64_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bitCount <= 8) {
                int perByte = 8 / int(bitCount);
                uint32_t byte = source[x / perByte];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                int shift = 8 - int(bitCount) * (int(x % perByte) + 1);
                uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
                // A palette may be shorter than the depth allows, so an index past its end becomes
                // opaque black.
                pixel = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (bitCount == 24) {
                const uint8_t* p = source + x * 3;
                pixel = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            } else {
                uint32_t value = bitCount == 16 ? read16(source + x * 2) : read32(source + x * 4);
                uint32_t alpha = 255;
                // These pixels already have the target layout, so they skip the masks, and one
                // nonzero alpha byte marks the whole picture as having alpha.
                if (bitCount == 32 && compression == BI_RGB) {
                    alpha = value >> 24;
                    anyAlpha = anyAlpha || alpha != 0;
                    pixel = (alpha << 24) | (value & 0x00FFFFFF);
                    target[x] = pixel;
                    continue;
                }
                if (alphaMask) {
                    alpha = channelOf(value, alphaMask);
                    anyAlpha = true;
                }
                pixel = (alpha << 24) | (channelOf(value, red) << 16) |
                        (channelOf(value, green) << 8) | channelOf(value, blue);
            }
            target[x] = pixel;
        }
    }
    // 32-bit pixels whose alpha bytes are all zero carry no alpha: they are opaque.
    bool straightAlpha = bitCount == 32 && anyAlpha;
    for (int64_t row = 0; row < height; ++row) {
        int64_t pictureRow = bottomUp ? height - 1 - row : row;
        uint32_t* target = frame.pixels.data() + size_t(pictureRow) * size_t(width);
        const uint8_t* maskRow = hasMask ? mask + size_t(row) * maskStride : nullptr;
        for (int64_t x = 0; x < width; ++x) {
            uint32_t pixel = target[x];
            uint32_t alpha = straightAlpha ? pixel >> 24 : 255;
            // A set mask bit makes the pixel transparent, highest bit first: x = 9 is bit 6 of
            // byte 1. The mask is ignored when the pixels bring their own alpha.
            if (!straightAlpha && maskRow && ((maskRow[x / 8] >> (7 - x % 8)) & 1))
                alpha = 0;
            target[x] = premultiply((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, alpha);
        }
    }
    return true;
}

bool decodeBmp(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error)
{
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP file (no \"BM\" header)";
        return false;
    }
    uint32_t offset = read32(data + 10);
    if (offset < 14 + 12 || offset > size) {
        error = "BMP pixel offset " + std::to_string(offset) + " lies outside the file of " +
                std::to_string(size) + " bytes";
        return false;
    }
    ImageFrame frame;
    // The offset counts from the start of the file, while the DIB begins 14 bytes in, so the pixel
    // pointer is built from data and not from data + 14.
    if (!decodeDib(data + 14, size - 14, data + offset, false, frame, error))
        return false;
    // The frame is added only after a full decode, so a failure leaves the caller's list
    // unchanged.
    frames.push_back(std::move(frame));
    return true;
}

} // namespace platform::image

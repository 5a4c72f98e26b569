// ICO (and CUR) files: each stored size becomes a frame; entries are PNG or DIB with an AND
// mask. Entries pointing outside the file are refused one by one.
#include "Decoders.h"

namespace platform::image {

// Walks the directory in order and appends one frame for each entry that decodes, so a skipped
// entry shifts the later ones: with entry 1 of three unreadable, frame 1 holds entry 2.
bool decodeIco(const uint8_t* data, size_t size, std::vector<ImageFrame>& frames,
               std::string& error)
{
    // Neither reader checks bounds. Each call must come after a test that the bytes exist, as the
    // size < 6 test does for the header.
    auto read16 = [&](size_t at) { return uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8); };
    auto read32 = [&](size_t at) { return read16(at) | (read16(at + 2) << 16); };
    if (size < 6 || read16(0) != 0 || (read16(2) != 1 && read16(2) != 2)) {
        error = "not an icon file (bad directory header)";
        return false;
    }
    uint32_t count = read16(4);
    if (count == 0 || 6 + size_t(count) * 16 > size) {
        error = "icon directory of " + std::to_string(count) + " entries does not fit the file";
        return false;
    }
    std::string lastError;
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = 6 + size_t(i) * 16;
        uint32_t bytes = read32(entry + 8);
        uint32_t offset = read32(entry + 12);
        // The offset is tested first so that size - offset cannot wrap. In a 100-byte file, offset
        // 90 with 20 bytes is refused because only 10 remain.
        if (offset > size || bytes > size - offset || bytes < 8) {
            lastError = "icon entry " + std::to_string(i) + " lies outside the file";
            continue;
        }
        const uint8_t* image = data + offset;
        std::vector<ImageFrame> decoded;
        std::string entryError;
        // Both branches leave exactly one frame in `decoded` on success, which is what makes
        // front() valid below.
        bool ok = sniffFormat(image, bytes) == ImageFormat::Png
                      ? decodePng(image, bytes, decoded, entryError)
                      : [&] {
                            ImageFrame frame;
                            if (!decodeDib(image, bytes, nullptr, true, frame, entryError))
                                return false;
                            decoded.push_back(std::move(frame));
                            return true;
                        }();
        if (ok)
            frames.push_back(std::move(decoded.front()));
        else
            lastError = "icon entry " + std::to_string(i) + ": " + entryError;
    }
    // One readable entry is enough for success; otherwise the message of the last failed entry is
    // reported.
    if (frames.empty()) {
        error = lastError.empty() ? "icon has no readable picture" : lastError;
        return false;
    }
    return true;
}

} // namespace platform::image

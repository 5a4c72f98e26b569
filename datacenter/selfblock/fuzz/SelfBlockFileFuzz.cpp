// One reader of the watch-list files per target (SELFBLOCK_FORMAT 0 block file, 1 ".sel",
// 2 text): none may crash, and what they read must keep the layouts' own rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "selfblock/SelfBlockManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
#if SELFBLOCK_FORMAT == 0
    std::vector<common::CodeID> codes;
    if (feedstore::readBlockFileCodes(bytes, codes, error)) {
        const size_t record = bytes[0] == static_cast<char>(0x78) ? 8 : 12; // 888 or 911
        if (codes.size() != (size - 4) / record)
            std::abort();
        for (const common::CodeID& code : codes)
            if (code.code.size() > 6)
                std::abort();
        // What was read writes back as a block file of whole records.
        if (feedstore::writeBlockFile(codes).size() != 4 + 8 * codes.size())
            std::abort();
    }
#elif SELFBLOCK_FORMAT == 1
    std::vector<std::string> texts;
    feedstore::readSelFileTexts(bytes, texts, error);
    if (texts.size() > (size < 2 ? 0 : (size - 2) / 8))
        std::abort();
    for (const std::string& text : texts)
        if (text.size() < 3 || text.size() > 9 ||
            (text.compare(text.size() - 3, 3, ".SH") != 0 &&
             text.compare(text.size() - 3, 3, ".SZ") != 0))
            std::abort();
#else
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = 0; at <= bytes.size(); ++at)
        if (at == bytes.size() || bytes[at] == '\n') {
            lines.push_back(bytes.substr(start, at - start));
            start = at + 1;
        }
    for (const std::string& cell : feedstore::textFileCodeCells(lines))
        if (cell.empty())
            std::abort();
#endif
    return 0;
}

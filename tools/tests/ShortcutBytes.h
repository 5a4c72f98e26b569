// Shortcut files made for the tests and the fuzz seeds: the header, optionally the link
// information with a local base path, and the counted strings (ANSI or UTF-16).
#pragma once

#include <cstdint>
#include <string>

namespace tools_test {

struct ShortcutParts {
    std::string localBasePath;  // in the link information when not empty
    std::string commonSuffix;
    std::string relativePath;   // in the string data when not empty
    std::string workingDir;
    bool unicode = false;       // the string data in UTF-16 (ASCII texts only)
    bool idList = true;         // an item id list before the link information
};

inline void put16(std::string& out, uint16_t v) { out += char(v & 0xFF), out += char(v >> 8); }
inline void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

inline std::string shortcutBytes(const ShortcutParts& parts)
{
    uint32_t flags = 0;
    if (parts.idList)
        flags |= 0x01;
    if (!parts.localBasePath.empty())
        flags |= 0x02;
    if (!parts.relativePath.empty())
        flags |= 0x08;
    if (!parts.workingDir.empty())
        flags |= 0x10;
    if (parts.unicode)
        flags |= 0x80;
    std::string out;
    put32(out, 0x4C);
    const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    out.append(reinterpret_cast<const char*>(clsid), 16);
    put32(out, flags);
    out.append(0x4C - out.size(), '\0');
    if (parts.idList) {
        put16(out, 4);
        out.append("\x02\x00\x00\x00", 4);
    }
    if (!parts.localBasePath.empty()) {
        const uint32_t header = 0x1C;
        const uint32_t baseOffset = header + 4; // a 4-byte volume id stand-in first
        const uint32_t suffixOffset = baseOffset + uint32_t(parts.localBasePath.size()) + 1;
        const uint32_t size = suffixOffset + uint32_t(parts.commonSuffix.size()) + 1;
        put32(out, size);
        put32(out, header);
        put32(out, 1); // volume id and local base path
        put32(out, header);
        put32(out, baseOffset);
        put32(out, 0);
        put32(out, suffixOffset);
        put32(out, 0);
        out += parts.localBasePath;
        out += '\0';
        out += parts.commonSuffix;
        out += '\0';
    }
    auto counted = [&](const std::string& text) {
        put16(out, uint16_t(text.size()));
        for (char c : text) {
            out += c;
            if (parts.unicode)
                out += '\0';
        }
    };
    if (!parts.relativePath.empty())
        counted(parts.relativePath);
    if (!parts.workingDir.empty())
        counted(parts.workingDir);
    return out;
}

// A shortcut whose target is the local base path and its suffix.
inline std::string localShortcut(const std::string& base, const std::string& suffix)
{
    ShortcutParts parts;
    parts.localBasePath = base;
    parts.commonSuffix = suffix;
    return shortcutBytes(parts);
}

} // namespace tools_test

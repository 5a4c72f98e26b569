/*
 * Finds the target path in the bytes of a Windows shortcut. Reader does the bounds-checked
 * little-endian reads, and readShortcutTarget walks the format front to back with one offset: the
 * fixed header, the optional id list, the optional link information, then the strings. Each
 * optional block must be stepped over exactly, because the next one starts where it ends. A local
 * path from the link information wins over the relative path, which joinWindowsPath attaches to
 * the working folder.
 */
#include "ShellLink.h"

#include <cstdint>
#include <cstring>

#include "platform/sys/Codepage.h"

namespace tools {

namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr uint32_t kHasTargetIdList = 0x01;
constexpr uint32_t kHasLinkInfo = 0x02;
constexpr uint32_t kHasName = 0x04;
constexpr uint32_t kHasRelativePath = 0x08;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kIsUnicode = 0x80;
constexpr uint32_t kVolumeAndLocalBasePath = 0x01;
// The shell link class id {00021401-0000-0000-C000-000000000046}, as stored.
constexpr unsigned char kLinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool u16(size_t at, uint16_t& value) const
    {
        // Testing the offset first keeps the subtraction from wrapping: with 10 bytes and an
        // offset of 12, 10 - 12 in size_t would be huge and pass the second test.
        if (at > m_bytes.size() || m_bytes.size() - at < 2)
            return false;
        value = uint16_t(byte(at) | byte(at + 1) << 8);
        return true;
    }
    bool u32(size_t at, uint32_t& value) const
    {
        if (at > m_bytes.size() || m_bytes.size() - at < 4)
            return false;
        value = uint32_t(byte(at)) | uint32_t(byte(at + 1)) << 8 | uint32_t(byte(at + 2)) << 16 |
                uint32_t(byte(at + 3)) << 24;
        return true;
    }
    // A NUL-terminated single-byte text starting at `at` and ending before `end`.
    bool text(size_t at, size_t end, std::string& value) const
    {
        if (at >= end || end > m_bytes.size())
            return false;
        const void* nul = std::memchr(m_bytes.data() + at, 0, end - at);
        if (!nul)
            return false;
        value.assign(m_bytes.data() + at, static_cast<const char*>(nul));
        return true;
    }
    // A counted string of the string data; `at` moves past it.
    bool counted(size_t& at, bool unicode, std::string& value) const
    {
        uint16_t count = 0;
        if (!u16(at, count))
            return false;
        at += 2;
        // The count is in characters, so a count of 5 takes 10 bytes as Unicode and 5 otherwise.
        const size_t length = size_t(count) * (unicode ? 2 : 1);
        if (at > m_bytes.size() || m_bytes.size() - at < length)
            return false;
        if (unicode) {
            // A text that does not convert counts as missing.
            if (!platform::sys::convertCodepage("UTF-16LE", "GB18030", m_bytes.substr(at, length), value))
                value.clear();
        } else {
            value.assign(m_bytes.data() + at, length);
        }
        // The offset moves on even when the text did not convert, so the next string is still
        // found.
        at += length;
        return true;
    }
    size_t size() const { return m_bytes.size(); }

private:
    unsigned byte(size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }
    const std::string& m_bytes;
};

std::string joinWindowsPath(const std::string& folder, const std::string& relative)
{
    if (folder.empty())
        return relative;
    std::string rest = relative;
    while (rest.rfind(".\\", 0) == 0)
        rest.erase(0, 2);
    return folder.back() == '\\' ? folder + rest : folder + "\\" + rest;
}

} // namespace

bool readShortcutTarget(const std::string& bytes, std::string& target)
{
    const Reader reader(bytes);
    uint32_t headerSize = 0, flags = 0;
    // The size test stands before memcmp, which would otherwise read class bytes beyond a short
    // input.
    if (!reader.u32(0, headerSize) || headerSize != kHeaderSize || bytes.size() < kHeaderSize ||
        std::memcmp(bytes.data() + 4, kLinkClass, sizeof kLinkClass) != 0 || !reader.u32(20, flags))
        return false;
    size_t at = kHeaderSize;
    if (flags & kHasTargetIdList) {
        uint16_t listSize = 0;
        if (!reader.u16(at, listSize))
            return false;
        // The list's size leaves out its own two bytes: a size of 20 moves the offset from 76 to
        // 98.
        at += 2 + listSize;
        if (at > reader.size())
            return false;
    }
    std::string localPath;
    if (flags & kHasLinkInfo) {
        uint32_t infoSize = 0, infoHeader = 0, infoFlags = 0, baseOffset = 0, suffixOffset = 0;
        // The first read proves that four bytes follow the offset, so the subtraction cannot wrap.
        // The minimum of 0x1C, 28 bytes, covers the last field read here, at 24 to 27.
        if (!reader.u32(at, infoSize) || infoSize < 0x1C || infoSize > reader.size() - at ||
            !reader.u32(at + 4, infoHeader) || !reader.u32(at + 8, infoFlags) ||
            !reader.u32(at + 16, baseOffset) || !reader.u32(at + 24, suffixOffset))
            return false;
        const size_t infoEnd = at + infoSize;
        if ((infoFlags & kVolumeAndLocalBasePath) && baseOffset != 0) {
            std::string base, suffix;
            // Offsets count from the start of the link information, and a text must end inside
            // that block.
            if (baseOffset < infoSize && reader.text(at + baseOffset, infoEnd, base)) {
                if (suffixOffset != 0 && suffixOffset < infoSize)
                    reader.text(at + suffixOffset, infoEnd, suffix);
                localPath = suffix.empty() ? base : joinWindowsPath(base, suffix);
            }
        }
        at = infoEnd;
    }
    const bool unicode = (flags & kIsUnicode) != 0;
    // The string data: a cut one leaves only what the link information gave.
    std::string name, relative, workingDir;
    bool whole = true;
    // The strings lie back to back without an index, so the name must be read to reach the
    // relative path.
    if (whole && (flags & kHasName))
        whole = reader.counted(at, unicode, name);
    if (whole && (flags & kHasRelativePath))
        whole = reader.counted(at, unicode, relative);
    if (whole && (flags & kHasWorkingDir))
        whole = reader.counted(at, unicode, workingDir);
    if (!whole)
        relative.clear(), workingDir.clear();
    if (!localPath.empty()) {
        target = localPath;
        return true;
    }
    if (relative.empty())
        return false;
    target = joinWindowsPath(workingDir, relative);
    return true;
}

} // namespace tools

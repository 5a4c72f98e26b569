/*
 * Reads the version information out of a Windows executable's bytes without calling the Windows
 * version functions. findVersionResource follows the PE headers and the resource directories to
 * the raw version block, parseBlock turns that block into a tree, and CreateFromBytes picks the
 * fixed numbers and the texts of one language from the tree. Offsets come from the file itself, so
 * reads go through the bounds-checked Reader and a bad structure ends the load with false. Both
 * loading routes clear the earlier values first, so a failed load leaves the object empty.
 */
#include "FileVersionInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/Convert.h"

namespace tools {

namespace {

constexpr uint32_t kVersionType = 16; // the resource type of version information

// Little-endian reads that refuse to go past the end.
class Reader {
public:
    // Keeps a reference only, so the string has to outlive the reader.
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool u16(std::size_t at, uint16_t& out) const
    {
        // Comparing before subtracting keeps the unsigned difference from wrapping for an offset
        // beyond the end. On failure the output is left as it was.
        if (at > m_bytes.size() || m_bytes.size() - at < 2)
            return false;
        // The low byte comes first: bytes 34 12 give 0x1234.
        out = static_cast<uint16_t>(byte(at) | byte(at + 1) << 8);
        return true;
    }
    bool u32(std::size_t at, uint32_t& out) const
    {
        if (at > m_bytes.size() || m_bytes.size() - at < 4)
            return false;
        out = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | static_cast<uint32_t>(byte(at + 3)) << 24;
        return true;
    }
    std::size_t size() const { return m_bytes.size(); }

private:
    // The cast to unsigned char stops bytes from 0x80 up from being sign-extended and spoiling the
    // upper bits of the result.
    uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }
    const std::string& m_bytes;
};

// One section's place in memory (address, size) and in the file (rawOffset, rawSize).
struct Section {
    uint32_t address = 0;
    uint32_t size = 0;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
};

// Turns an address in the loaded image into a file offset. For a section at 0x5000 stored at
// 0x2000 with 0x600 raw bytes, 0x5120 becomes 0x2120.
bool rvaToOffset(const std::vector<Section>& sections, uint32_t rva, uint32_t& offset)
{
    for (const Section& s : sections) {
        const uint32_t span = std::max(s.size, s.rawSize);
        // The raw size has the last word: the part of a section that exists only in memory has no
        // bytes in the file to point to.
        if (rva >= s.address && rva - s.address < span && rva - s.address < s.rawSize) {
            offset = s.rawOffset + (rva - s.address);
            return true;
        }
    }
    return false;
}

// The first entry of a resource directory (with the id when wanted): its data offset field.
bool directoryEntry(const Reader& r, std::size_t directory, bool matchId, uint32_t id, uint32_t& field)
{
    uint16_t named = 0;
    uint16_t ids = 0;
    // The two counts sit at 12 and 14 of the 16-byte directory header; entries of 8 bytes follow,
    // named ones first, then those with ids.
    if (!r.u16(directory + 12, named) || !r.u16(directory + 14, ids))
        return false;
    const std::size_t count = std::size_t(named) + ids;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t name = 0;
        if (!r.u32(directory + 16 + 8 * i, name) || !r.u32(directory + 20 + 8 * i, field))
            return false;
        // A set high bit means the entry is named by a string, so it can never match a number. The
        // output field is overwritten for entries passed over too and counts only when true is
        // returned.
        if (!matchId || (!(name & 0x80000000u) && name == id))
            return true;
    }
    return false;
}

} // namespace

bool findVersionResource(const std::string& file, std::string& resource)
{
    const Reader r(file);
    // 64 bytes is the size of the DOS header, whose last field, at 0x3C, holds the offset of the
    // PE header.
    if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z')
        return false;
    uint32_t header = 0;
    uint32_t signature = 0;
    if (!r.u32(0x3C, header) || !r.u32(header, signature) || signature != 0x00004550u)
        return false;
    uint16_t sectionCount = 0;
    uint16_t optionalSize = 0;
    uint16_t magic = 0;
    // The optional header follows the 4-byte signature and the 20-byte file header.
    const std::size_t optional = std::size_t(header) + 24;
    if (!r.u16(header + 6, sectionCount) || !r.u16(header + 20, optionalSize) || !r.u16(optional, magic))
        return false;
    // The data directories start at 112 in a 64-bit image and at 96 in a 32-bit one. Any other
    // magic adds 0, which the next test takes as unsupported.
    const std::size_t directories = optional + (magic == 0x20b ? 112 : magic == 0x10b ? 96 : 0);
    if (directories == optional)
        return false;
    uint32_t directoryCount = 0;
    uint32_t resourceRva = 0;
    // The directory count is stored just before the directories. The resource directory is the
    // third, at 2 * 8 = 16 bytes, so fewer than three means there is none.
    if (!r.u32(directories - 4, directoryCount) || directoryCount < 3 || !r.u32(directories + 16, resourceRva) ||
        resourceRva == 0)
        return false;
    std::vector<Section> sections;
    // The section table starts after the optional header's stated size, not after a fixed one.
    // Each entry takes 40 bytes.
    const std::size_t table = optional + optionalSize;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        Section s;
        const std::size_t at = table + 40 * i;
        if (!r.u32(at + 8, s.size) || !r.u32(at + 12, s.address) || !r.u32(at + 16, s.rawSize) ||
            !r.u32(at + 20, s.rawOffset))
            return false;
        sections.push_back(s);
    }
    uint32_t root = 0;
    if (!rvaToOffset(sections, resourceRva, root))
        return false;
    // Type → name → language; each level's field is a directory offset (high bit) from the root.
    uint32_t field = 0;
    std::size_t directory = root;
    for (int level = 0; level < 3; ++level) {
        // Only the type level looks for an id; name and language take their first entry. The
        // caller's language therefore does not choose among several version resources, only among
        // the string tables inside the one found.
        if (!directoryEntry(r, directory, level == 0, kVersionType, field))
            return false;
        const bool isDirectory = (field & 0x80000000u) != 0;
        // Levels 0 and 1 must lead to another directory and level 2 to a data entry; anything else
        // is refused.
        if (isDirectory != (level < 2))
            return false;
        directory = std::size_t(root) + (field & 0x7FFFFFFFu);
        if (directory >= file.size())
            return false;
    }
    uint32_t dataRva = 0;
    uint32_t dataSize = 0;
    uint32_t dataOffset = 0;
    // The data entry gives an image address, unlike the directory offsets before it, so it goes
    // through the sections once more.
    if (!r.u32(directory, dataRva) || !r.u32(directory + 4, dataSize) || !rvaToOffset(sections, dataRva, dataOffset))
        return false;
    // Without this check substr would silently return a shorter text when the stated size runs
    // past the end of the file.
    if (dataOffset > file.size() || file.size() - dataOffset < dataSize)
        return false;
    resource = file.substr(dataOffset, dataSize);
    return true;
}

namespace {

// One node of the version tree: key, value bytes, children.
struct Block {
    std::u16string key;
    std::string value;
    uint16_t type = 0;
    std::vector<Block> children;
};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t(3); }

// Reads the block at the given offset and, by recursion, its children. Offsets count from the
// start of the resource, which the 4-byte alignment is based on as well. The given block must be
// fresh, since the key and children are appended to.
bool parseBlock(const Reader& r, const std::string& bytes, std::size_t at, std::size_t end, Block& block, int depth)
{
    uint16_t length = 0;
    uint16_t valueLength = 0;
    // The depth bound stops a crafted or damaged nesting from exhausting the call stack; a normal
    // tree goes no deeper than 3 (root, StringFileInfo, table, text).
    if (depth > 8 || !r.u16(at, length) || !r.u16(at + 2, valueLength) || !r.u16(at + 4, block.type))
        return false;
    // The length covers the 6-byte header, key, value and children. The minimum of 6 also
    // guarantees that the child loop moves forward, and the end test keeps a child inside its
    // parent.
    if (length < 6 || at + length > end)
        return false;
    const std::size_t blockEnd = at + length;
    std::size_t cursor = at + 6;
    for (;;) {
        uint16_t c = 0;
        if (cursor + 2 > blockEnd || !r.u16(cursor, c))
            return false;
        cursor += 2;
        if (c == 0)
            break;
        block.key += static_cast<char16_t>(c);
    }
    cursor = align4(cursor);
    // Texts count their value in 16-bit units, binary values in bytes.
    const std::size_t valueBytes = block.type == 1 ? std::size_t(valueLength) * 2 : valueLength;
    // Rounding up can carry the cursor past the block's end, so that is tested before the
    // subtraction, which would otherwise wrap.
    if (cursor > blockEnd || blockEnd - cursor < valueBytes)
        return false;
    block.value = bytes.substr(cursor, valueBytes);
    cursor = align4(cursor + valueBytes);
    // Fewer than 6 bytes cannot hold a block header, so such a remainder is taken as padding.
    while (cursor + 6 <= blockEnd) {
        Block child;
        if (!parseBlock(r, bytes, cursor, blockEnd, child, depth + 1))
            return false;
        uint16_t childLength = 0;
        // Cannot fail here, as parseBlock has just read the same field.
        r.u16(cursor, childLength);
        block.children.push_back(std::move(child));
        cursor = align4(cursor + childLength);
    }
    return true;
}

// Returns the first match or null. The pointer leads into the parent's own vector, so it is valid
// only while the tree is unchanged.
const Block* child(const Block& parent, const std::u16string& key)
{
    for (const Block& c : parent.children)
        if (c.key == key)
            return &c;
    return nullptr;
}

// Widens one char at a time, which is right for ASCII, the only text passed to it here.
std::u16string u16(const char* text)
{
    std::u16string out;
    while (*text)
        out += static_cast<char16_t>(*text++);
    return out;
}

std::string textOf(const Block& block)
{
    std::u16string text;
    // Stops at the first zero and ignores an odd last byte.
    for (std::size_t i = 0; i + 1 < block.value.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(block.value[i]) |
                                                 static_cast<unsigned char>(block.value[i + 1]) << 8);
        if (c == 0)
            break;
        text += c;
    }
    return Convert::utf16_2_gbk(text);
}

} // namespace

uint16_t CFileVersionInfo::versionWord(uint32_t high, uint32_t low, int index)
{
    switch (index) {
    case 3: return static_cast<uint16_t>(high >> 16);
    case 2: return static_cast<uint16_t>(high & 0xFFFF);
    case 1: return static_cast<uint16_t>(low >> 16);
    case 0: return static_cast<uint16_t>(low & 0xFFFF);
    default: return 0;
    }
}

void CFileVersionInfo::Reset()
{
    m_fixed.fill(0);
    for (std::string& text : m_texts)
        text.clear();
}

uint16_t CFileVersionInfo::userLanguage()
{
    const char* lang = std::getenv("LANG");
    const std::string text = lang ? lang : "";
    if (text.rfind("zh_TW", 0) == 0 || text.rfind("zh_HK", 0) == 0)
        return 0x0404;
    // Has to precede the plain "en" test, which would also match "en_US". Whatever matches none of
    // the prefixes, an unset LANG included, falls to 0x0804.
    if (text.rfind("en_US", 0) == 0)
        return 0x0409;
    if (text.rfind("en", 0) == 0)
        return 0x0809;
    return 0x0804;
}

bool CFileVersionInfo::GetTranslationId(const uint32_t* table, std::size_t count, uint16_t language,
                                        uint32_t& result, bool primaryEnough)
{
    // An entry holds the language in its low word and the code page in its high word: 0x04B00409
    // is language 0x0409 with code page 0x04B0.
    for (std::size_t i = 0; i < count; ++i)
        if ((table[i] & 0xFFFF) == language) {
            result = table[i];
            return true;
        }
    if (!primaryEnough)
        return false;
    // A second pass, so an exact match later in the table beats an earlier one that shares only
    // the low byte. A wish for 0x0809 accepts 0x0409 here, as both end in 09.
    for (std::size_t i = 0; i < count; ++i)
        if ((table[i] & 0xFF) == (language & 0xFF)) {
            result = table[i];
            return true;
        }
    return false;
}

bool CFileVersionInfo::Create(const std::string& path) { return Create(path, userLanguage()); }

bool CFileVersionInfo::Create(const std::string& path, uint16_t language)
{
    Reset();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return CreateFromBytes(file, language);
}

// Returns false only when the resource is not found, cannot be parsed or has another root key.
// Missing fixed numbers, translations or texts are left zero or empty and the result is still
// true.
bool CFileVersionInfo::CreateFromBytes(const std::string& file, uint16_t language)
{
    Reset();
    std::string resource;
    if (!findVersionResource(file, resource))
        return false;
    const Reader r(resource);
    Block root;
    if (!parseBlock(r, resource, 0, resource.size(), root, 0) || root.key != u16("VS_VERSION_INFO"))
        return false;
    // The fixed part is thirteen 32-bit words, 52 bytes. With any other size the numbers stay
    // zero.
    if (root.value.size() == 52) {
        const Reader fixed(root.value);
        for (std::size_t i = 0; i < m_fixed.size(); ++i)
            fixed.u32(4 * i, m_fixed[i]);
    }
    std::vector<uint32_t> translations;
    if (const Block* var = child(root, u16("VarFileInfo")))
        if (const Block* table = child(*var, u16("Translation"))) {
            const Reader t(table->value);
            for (std::size_t at = 0; at + 4 <= table->value.size(); at += 4) {
                uint32_t entry = 0;
                t.u32(at, entry);
                translations.push_back(entry);
            }
        }
    // With no translation table the first string table serves (nothing else names a language).
    const Block* strings = child(root, u16("StringFileInfo"));
    const Block* chosenTable = strings && !strings->children.empty() ? &strings->children.front() : nullptr;
    if (!translations.empty() && strings) {
        uint32_t chosen = 0;
        const uint32_t* t = translations.data();
        const std::size_t n = translations.size();
        // Tries in turn the exact language, the same low byte, the neutral language 0 and English
        // 9; if all fail, the first entry is taken.
        if (!GetTranslationId(t, n, language, chosen, false) && !GetTranslationId(t, n, language, chosen, true) &&
            !GetTranslationId(t, n, 0, chosen, true) && !GetTranslationId(t, n, 9, chosen, true))
            chosen = t[0];
        char name[9];
        // Table names are eight hex digits, language first, so 0x04B00804 becomes "080404B0". The
        // ninth char is for the terminator.
        std::snprintf(name, sizeof name, "%04X%04X", chosen & 0xFFFF, chosen >> 16);
        // Replaces the first-table default even when no table has this name; the pointer is then
        // null and the texts stay empty.
        chosenTable = child(*strings, u16(name));
    }
    if (chosenTable) {
        // The position of a key is the index of its text in m_texts, so the order here must match
        // the text indexes.
        static const char* const keys[TextCount] = {
            "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright", "OriginalFileName",
            "ProductName", "ProductVersion", "Comments", "LegalTrademarks", "PrivateBuild", "SpecialBuild"};
        for (int i = 0; i < TextCount; ++i)
            if (const Block* entry = child(*chosenTable, u16(keys[i])))
                m_texts[i] = textOf(*entry);
    }
    for (char& c : m_texts[FileVersion])
        if (c == ',')
            c = '.';
    return true;
}

} // namespace tools

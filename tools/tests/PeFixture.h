// Builds small PE files with a version resource, so the version reader is tested on bytes
// whose every field the test chose.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// Byte strings serve as growing buffers here, with the numbers written low byte first. A resource
// is put together from the inside out: stringEntry makes the entries, versionResource wraps them
// into tables and adds the bytes of fixedBlock, and peFile puts the result behind headers.
// Children must be finished before their parent, whose length field covers them.
inline void put16(std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); }
inline void put32(std::string& s, uint32_t v) { put16(s, uint16_t(v & 0xFFFF)); put16(s, uint16_t(v >> 16)); }
// Overwrites four bytes in place and does not grow the string, so at + 4 must not exceed its size.
inline void set32(std::string& s, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Counts from the start of this string. That is enough for nested blocks, since block adds each
// child at a multiple of 4.
inline void pad4(std::string& s) { while (s.size() % 4) s += '\0'; }

// One version block: key, type (1 text, 0 binary), value bytes, children.
inline std::string block(const std::u16string& key, uint16_t type, const std::string& value,
                         const std::vector<std::string>& children = {}, uint16_t valueLength = 0xFFFF)
{
    // Room for total length, value length and type, filled in once the size is known. Key "A" with
    // text "1": 6 + 4 bytes, padded to 12, plus 4 of value gives length 16 and value length 2.
    std::string s(6, '\0');
    for (char16_t c : key)
        put16(s, uint16_t(c));
    put16(s, 0);
    pad4(s);
    s += value;
    pad4(s);
    for (const std::string& c : children) {
        s += c;
        pad4(s);
    }
    s[0] = char(s.size() & 0xFF);
    s[1] = char(s.size() >> 8);
    // Text is counted in 16-bit units with its terminator, binary data in bytes. Any valueLength
    // but 0xFFFF is stored as given, even if it contradicts the value.
    const uint16_t length = valueLength != 0xFFFF ? valueLength : uint16_t(type == 1 ? value.size() / 2 : value.size());
    s[2] = char(length & 0xFF);
    s[3] = char(length >> 8);
    s[4] = char(type);
    return s;
}

inline std::string text16(const std::u16string& text)
{
    std::string s;
    for (char16_t c : text)
        put16(s, uint16_t(c));
    put16(s, 0);
    return s;
}

inline std::string stringEntry(const std::u16string& key, const std::u16string& value)
{
    return block(key, 1, text16(value));
}

// The fixed block of version a.b.c.d.
inline std::string fixedBlock(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    std::string s;
    put32(s, 0xFEEF04BD);
    put32(s, 0x00010000);
    put32(s, uint32_t(a) << 16 | b);
    put32(s, uint32_t(c) << 16 | d);
    put32(s, uint32_t(a) << 16 | b);
    put32(s, uint32_t(c) << 16 | d);
    // Seven more fields bring the block to 13 x 4 = 52 bytes.
    for (int i = 0; i < 7; ++i)
        put32(s, i == 2 ? 0x40004 : 0);
    return s;
}

// A version resource: the fixed block, one string table per (name, entries) and the
// translation table (empty: none).
inline std::string versionResource(const std::string& fixed,
                                   const std::vector<std::pair<std::u16string, std::vector<std::string>>>& tables,
                                   const std::vector<uint32_t>& translations)
{
    std::vector<std::string> children;
    if (!tables.empty()) {
        std::vector<std::string> stringTables;
        for (const auto& [name, entries] : tables)
            stringTables.push_back(block(name, 1, "", entries));
        children.push_back(block(u"StringFileInfo", 1, "", stringTables));
    }
    if (!translations.empty()) {
        std::string value;
        // The low word comes first: 0x04B00409 is stored as 09 04 B0 04.
        for (uint32_t t : translations)
            put32(value, t);
        children.push_back(block(u"VarFileInfo", 1, "", {block(u"Translation", 0, value)}));
    }
    return block(u"VS_VERSION_INFO", 0, fixed, children);
}

// A PE32 file of one ".rsrc" section that holds the version resource.
inline std::string peFile(const std::string& version)
{
    std::string f(0x40, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    set32(f, 0x3C, 0x40);
    // The explicit length keeps the two zero bytes, which would otherwise end the literal.
    f += std::string("PE\0\0", 4);
    put16(f, 0x14c);
    put16(f, 1);
    put32(f, 0);
    put32(f, 0);
    put32(f, 0);
    put16(f, 224);
    put16(f, 0x2102);
    const std::size_t optional = f.size();
    f += std::string(224, '\0');
    f[optional] = 0x0b;
    f[optional + 1] = 0x01;
    set32(f, optional + 92, 16);
    std::string rsrc;
    // root → type 16 → name 1 → language 0x0409 → data entry → data
    auto directory = [&](uint32_t id, uint32_t field) {
        rsrc += std::string(12, '\0');
        put16(rsrc, 0);
        put16(rsrc, 1);
        put32(rsrc, id);
        put32(rsrc, field);
    };
    // Each directory with its one entry takes 24 bytes, so they lie at 0, 24 and 48, the data
    // entry at 72 and the data at 88. The high bit marks an offset to another directory.
    directory(16, 0x80000000u | 24);
    directory(1, 0x80000000u | 48);
    directory(0x0409, 72);
    // Unlike the offsets above, this is an address in the loaded image: section start 0x1000 plus
    // 88, found in the file at 0x200 + 88.
    put32(rsrc, 0x1000 + 88);
    put32(rsrc, uint32_t(version.size()));
    put32(rsrc, 0);
    put32(rsrc, 0);
    rsrc += version;
    // The directories start at 96 with 8 bytes each; the resource one is the third, hence + 16.
    set32(f, optional + 96 + 16, 0x1000);
    set32(f, optional + 96 + 20, uint32_t(rsrc.size()));
    std::string section(".rsrc\0\0\0", 8);
    put32(section, uint32_t(rsrc.size()));
    put32(section, 0x1000);
    put32(section, uint32_t(rsrc.size()));
    put32(section, 0x200);
    section += std::string(16, '\0');
    f += section;
    // The headers end at 0x160; zeros fill up to 0x200, where the section header says the data
    // begins.
    f.resize(0x200, '\0');
    return f + rsrc;
}

} // namespace fixture

// The language library's own resource table and the lookups over any module's table.
#include "LexipackEmbedded.h"

#include "common/Convert.h"
#include "util/ChineseText.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace lexipack {

namespace {

// A document the catalogue stores packed: 8-byte little-endian length, then a zlib stream
// at the best compression.
std::string packDocument(const char* bytes, size_t length)
{
    // An upper bound for the stream; compress2 replaces it with the real size, to which the buffer
    // is then cut.
    uLongf packedLength = compressBound(static_cast<uLong>(length));
    std::string packed(8 + packedLength, '\0');
    // Written byte by byte, so the header is little-endian on any host: 221 becomes DD 00 00 00 00
    // 00 00 00.
    uint64_t plain = length;
    for (int i = 0; i < 8; ++i)
        packed[i] = static_cast<char>((plain >> (8 * i)) & 0xFF);
    if (compress2(reinterpret_cast<Bytef*>(&packed[8]), &packedLength,
                  reinterpret_cast<const Bytef*>(bytes), static_cast<uLong>(length),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(8 + packedLength);
    return packed;
}

} // namespace

struct OwnTable {
    std::vector<Resource> entries;
    // A deque, because push_back leaves earlier strings where they are; entries keep raw pointers
    // into them, which a growing vector would break.
    std::deque<std::string> storage; // bytes made at start-up (packed documents)
    ResourceTable table{};
};
const OwnTable& ownTable();

const OwnTable& ownTable()
{
    // Allocated once and not freed, so resource pointers handed out stay valid while static
    // objects are being destroyed at exit.
    static const OwnTable* table = [] {
        auto* t = new OwnTable;
        for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
            Resource r = kEmbeddedResources[i];
            if (std::strcmp(r.type, "XML.packed") == 0) {
                t->storage.push_back(packDocument(r.bytes, r.length));
                // From here on the packed document is found as ordinary "XML"; its readers have to
                // unpack the bytes themselves.
                r.type = "XML";
                r.bytes = t->storage.back().data();
                r.length = t->storage.back().size();
            }
            t->entries.push_back(r);
        }
        // Taken only after the last push_back, since growth of the vector moves its data.
        t->table = ResourceTable{t->entries.data(), t->entries.size()};
        return t;
    }();
    return *table;
}

namespace {

// Null for a null handle and for a module that doesn't export the table function; the lookups then
// report nothing found.
const ResourceTable* tableOf(HINSTANCE module)
{
    if (!module)
        return nullptr;
    if (module == ownModule())
        return &ownTable().table;
    auto function = reinterpret_cast<ResourceTableFunction>(
        dlsym(reinterpret_cast<void*>(module), kResourceTableSymbol));
    return function ? function() : nullptr;
}

// Preference among the entries of one type and id: the interface language at once, then the first
// Simplified one, then the first of any language. A Traditional variant therefore wins on a
// Traditional system wherever it stands in the table.
const Resource* pick(const ResourceTable& table, const char* type, unsigned id, bool anyId)
{
    const unsigned number = id & 0xFFFF;
    const Resource* fallback = nullptr;
    const Resource* simplified = nullptr;
    const unsigned wanted = interfaceLanguage();
    for (size_t i = 0; i < table.count; ++i) {
        const Resource& r = table.entries[i];
        if (std::strcmp(r.type, type) != 0 || (!anyId && (r.id & 0xFFFF) != number))
            continue;
        if (r.language == wanted)
            return &r;
        if (r.language == kLanguageSimplified && !simplified)
            simplified = &r;
        if (!fallback)
            fallback = &r;
    }
    return simplified ? simplified : fallback;
}

struct ParsedStrings {
    std::map<unsigned, std::string> texts;
    std::map<unsigned, bool> simplifiedOnly;
};

// Turns \r, \n, \t and a doubled backslash into the characters they name. A backslash before
// anything else, or at the end, stays in the text.
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'r' || next == 'n' || next == 't' || next == '\\') {
                out += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Parses a table once and keeps the result by the address of its bytes; the length isn't part of
// the key. The bytes must therefore stay in place and unchanged. The reference stays valid after
// the lock is gone, because map nodes don't move and entries aren't erased.
const ParsedStrings& parsedStrings(const Resource& blob)
{
    static std::mutex mutex;
    static std::map<const char*, ParsedStrings> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(blob.bytes);
    if (found != cache.end())
        return found->second;
    ParsedStrings& parsed = cache[blob.bytes];
    const std::string all(blob.bytes, blob.length);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        // A leading "s" marks a text that is not mapped to Traditional: "s4889", a tab and the
        // text gives id 4889 with the flag set. A repeated id overwrites the earlier text and flag
        // together.
        const bool simplifiedOnly = line[0] == 's';
        const unsigned id = static_cast<unsigned>(
            std::strtoul(line.c_str() + (simplifiedOnly ? 1 : 0), nullptr, 10));
        parsed.texts[id] = unescape(line.substr(tab + 1));
        parsed.simplifiedOnly[id] = simplifiedOnly;
    }
    return parsed;
}

// Cuts a GBK text to at most limit bytes without splitting a character.
std::string cutToBytes(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        size_t n = 1;
        // Lead byte of a GBK character. A second byte in 0x30-0x39 means a four-byte GB18030
        // character, otherwise it takes two bytes. A lead byte at the very end counts as one.
        if (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) {
            const unsigned char second = static_cast<unsigned char>(text[i + 1]);
            n = (second >= 0x30 && second <= 0x39 && i + 3 < text.size()) ? 4 : 2;
        }
        // With 2 ASCII bytes and then two-byte characters, i reaches 258; the next would end at
        // 260, so a limit of 259 yields 258 bytes.
        if (i + n > limit)
            break;
        i += n;
    }
    return text.substr(0, i);
}

} // namespace

HINSTANCE ownModule()
{
    static HINSTANCE handle = [] {
        Dl_info info{};
        void* self = nullptr;
        // RTLD_NOLOAD asks for the handle of the library already in memory and loads nothing. The
        // address of a function compiled here tells dladdr which file that is.
        if (dladdr(reinterpret_cast<void*>(&ownModule), &info) && info.dli_fname)
            self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        return reinterpret_cast<HINSTANCE>(self);
    }();
    return handle;
}

unsigned interfaceLanguage()
{
    return IsTraditionalChineseSystem() ? kLanguageTraditional : kLanguageSimplified;
}

const Resource* findResource(HINSTANCE module, const char* type, unsigned id)
{
    const ResourceTable* table = tableOf(module);
    return table && type ? pick(*table, type, id, false) : nullptr;
}

// Looks in the interface language's table, then in the Simplified one; the result is empty when
// neither has the id. If several tables share a language, the last one counts.
std::string loadString(HINSTANCE module, unsigned id)
{
    const ResourceTable* table = tableOf(module);
    if (!table)
        return {};
    const unsigned wanted = interfaceLanguage();
    // A table in the interface language first; Traditional texts otherwise come from the
    // Simplified table by character mapping, except for the texts that have no Traditional form.
    const Resource* own = nullptr;
    const Resource* simplified = nullptr;
    for (size_t i = 0; i < table->count; ++i) {
        const Resource& r = table->entries[i];
        if (std::strcmp(r.type, "STRINGTABLE") != 0)
            continue;
        if (r.language == wanted)
            own = &r;
        if (r.language == kLanguageSimplified)
            simplified = &r;
    }
    const unsigned number = id & 0xFFFF;
    if (own) {
        const ParsedStrings& strings = parsedStrings(*own);
        auto it = strings.texts.find(number);
        if (it != strings.texts.end())
            return cutToBytes(it->second, 259);
    }
    if (!simplified)
        return {};
    const ParsedStrings& strings = parsedStrings(*simplified);
    auto it = strings.texts.find(number);
    if (it == strings.texts.end())
        return {};
    std::string text = it->second;
    // Mapping comes before the cut, so the limit of 259 bytes holds for the text actually
    // returned.
    if (wanted == kLanguageTraditional && !strings.simplifiedOnly.at(number))
        text = Convert::simplified_2_traditional(text);
    return cutToBytes(text, 259);
}

} // namespace lexipack

// The table other modules (and the explicit operations) read through a module handle.
extern "C" __attribute__((visibility("default"))) const lexipack::ResourceTable*
QuorvinResourceTable()
{
    return &lexipack::ownTable().table;
}

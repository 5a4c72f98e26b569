/*
 * Converts text between GBK, UTF-8, UTF-16 and Big5, and swaps simplified and traditional
 * characters inside GBK text. Encoding changes go through convert(), which wraps the platform's
 * code page conversion, while variant swaps go through mapVariants(), which walks the bytes and
 * looks up a sorted table. Both record their outcome in a per-thread error text, so lastError()
 * speaks of the calling thread's latest conversion and has to be read before the next one. Big5
 * conversions chain the two steps. The overloads that return a string drop the success flag of the
 * bool ones they call.
 */
#include "common/Convert.h"

#include "ChineseVariantTable.h"
#include "platform/sys/Codepage.h"

#include <algorithm>
#include <cstring>

using platform::sys::convertCodepage;

namespace {

// GB18030 extends GBK with four-byte characters, so text called GBK here may hold those too.
constexpr const char* kGbk = "GB18030";
constexpr const char* kUtf8 = "UTF-8";
// The byte order is fixed as little-endian, which toBytes() and fromBytes() must match.
constexpr const char* kUtf16 = "UTF-16LE";
constexpr const char* kBig5 = "CP950";

thread_local std::string t_lastError;

bool convert(const char* from, const char* to, const std::string& in, std::string& out)
{
    std::string error;
    bool ok = convertCodepage(from, to, in, out, &error);
    // Success clears the text, so an old failure doesn't outlive a later good conversion.
    t_lastError = ok ? std::string() : error;
    return ok;
}

// Writes the low byte first by shifting, whatever the host's byte order: U+4E2D becomes 2D 4E.
std::string toBytes(const std::u16string& text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::u16string fromBytes(const std::string& bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Stopping at i + 1 keeps the read of the pair in bounds; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
}

// Length of the GB18030 character at text[i], or 0 when the bytes there are not one.
size_t gbkCharLength(const std::string& text, size_t i)
{
    // Plain char may be signed, and the range checks below need values from 0 to 255.
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    if (lead < 0x81 || lead > 0xFE || i + 1 >= text.size())
        return 0;
    unsigned char second = at(i + 1);
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
        return 2;
    // A digit as second byte marks the four-byte form: 81 30 81 30 gives 4, but 81 30 at the end
    // of the text gives 0.
    if (second >= 0x30 && second <= 0x39 && i + 3 < text.size()) {
        unsigned char third = at(i + 2), fourth = at(i + 3);
        if (third >= 0x81 && third <= 0xFE && fourth >= 0x30 && fourth <= 0x39)
            return 4;
    }
    return 0;
}

// The table must be sorted ascending by its from code, or the binary search misses entries. text
// and out must be different strings, because out is cleared before text is read.
bool mapVariants(const common_detail::VariantPair* table, size_t count, const std::string& text,
                 std::string& out)
{
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t length = gbkCharLength(text, i);
        if (length == 0) {
            t_lastError = "invalid GBK sequence at byte " + std::to_string(i) + " of " +
                          std::to_string(text.size());
            out.clear();
            return false;
        }
        if (length == 2) {
            // Lead byte high, as in the table: bytes D6 D0 give 0xD6D0.
            uint16_t code = static_cast<uint16_t>((static_cast<unsigned char>(text[i]) << 8) |
                                                  static_cast<unsigned char>(text[i + 1]));
            const common_detail::VariantPair* end = table + count;
            const common_detail::VariantPair* found = std::lower_bound(
                table, end, code, [](const common_detail::VariantPair& pair, uint16_t key) {
                    return pair.from < key;
                });
            if (found != end && found->from == code) {
                out += static_cast<char>(found->to >> 8);
                out += static_cast<char>(found->to & 0xFF);
                i += 2;
                continue;
            }
        }
        // ASCII, four-byte characters and pairs without a table entry pass through unchanged.
        out.append(text, i, length);
        i += length;
    }
    t_lastError.clear();
    return true;
}

} // namespace

std::string Convert::gbk_2_utf8(const std::string& text, int)
{
    std::string out;
    gbk_2_utf8(text, out);
    return out;
}

std::string Convert::utf8_2_gbk(const std::string& text, int)
{
    std::string out;
    utf8_2_gbk(text, out);
    return out;
}

bool Convert::gbk_2_utf8(const std::string& text, std::string& out)
{
    return convert(kGbk, kUtf8, text, out);
}

bool Convert::utf8_2_gbk(const std::string& text, std::string& out)
{
    return convert(kUtf8, kGbk, text, out);
}

bool Convert::gbk_2_utf16(const std::string& text, std::u16string& out)
{
    std::string bytes;
    out.clear();
    if (!convert(kGbk, kUtf16, text, bytes))
        return false;
    out = fromBytes(bytes);
    return true;
}

bool Convert::utf16_2_gbk(const std::u16string& text, std::string& out)
{
    return convert(kUtf16, kGbk, toBytes(text), out);
}

std::u16string Convert::gbk_2_utf16(const std::string& text)
{
    std::u16string out;
    gbk_2_utf16(text, out);
    return out;
}

std::string Convert::utf16_2_gbk(const std::u16string& text)
{
    std::string out;
    utf16_2_gbk(text, out);
    return out;
}

std::u16string Convert::utf8_2_utf16(const std::string& text)
{
    std::string bytes;
    if (!convert(kUtf8, kUtf16, text, bytes))
        return std::u16string();
    return fromBytes(bytes);
}

std::string Convert::utf16_2_utf8(const std::u16string& text)
{
    std::string out;
    convert(kUtf16, kUtf8, toBytes(text), out);
    return out;
}

bool Convert::gbk_2_big5(const std::string& text, std::string& out)
{
    std::string traditional;
    out.clear();
    // Code page 950 is a traditional Chinese set, so simplified forms are swapped first; many
    // would have no code there.
    if (!simplified_2_traditional(text, traditional))
        return false;
    return convert(kGbk, kBig5, traditional, out);
}

std::string Convert::gbk_2_big5(const std::string& text)
{
    std::string out;
    gbk_2_big5(text, out);
    return out;
}

bool Convert::big5_2_gbk(const std::string& text, std::string& out, bool toSimplified)
{
    std::string gbk;
    out.clear();
    if (!convert(kBig5, kGbk, text, gbk))
        return false;
    if (!toSimplified) {
        out = std::move(gbk);
        return true;
    }
    // The variant table is keyed by GBK codes, so this can only follow the Big5 decoding.
    return traditional_2_simplified(gbk, out);
}

std::string Convert::big5_2_gbk(const std::string& text, bool toSimplified)
{
    std::string out;
    big5_2_gbk(text, out, toSimplified);
    return out;
}

bool Convert::simplified_2_traditional(const std::string& text, std::string& out)
{
    return mapVariants(common_detail::kSimplifiedToTraditional,
                       common_detail::kSimplifiedToTraditionalCount, text, out);
}

bool Convert::traditional_2_simplified(const std::string& text, std::string& out)
{
    return mapVariants(common_detail::kTraditionalToSimplified,
                       common_detail::kTraditionalToSimplifiedCount, text, out);
}

std::string Convert::simplified_2_traditional(const std::string& text)
{
    std::string out;
    simplified_2_traditional(text, out);
    return out;
}

std::string Convert::traditional_2_simplified(const std::string& text)
{
    std::string out;
    traditional_2_simplified(text, out);
    return out;
}

// Checks only the byte structure, not whether a code is assigned. Empty text passes, and
// lastError() is left as it was.
bool Convert::isGbk(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        size_t length = gbkCharLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool Convert::isUtf8(const std::string& text)
{
    std::string ignored;
    // A local error text keeps this test from overwriting what lastError() reports.
    std::string error;
    return convertCodepage(kUtf8, kUtf16, text, ignored, &error);
}

std::string Convert::lastError()
{
    return t_lastError;
}

/*
 * Turns a report's creation parameters into a PageInfo record and compares such records. Parse
 * splits the market text at its commas, sends the numbers through parseNumber and the texts
 * through CopyGbkText into fixed char arrays. Those arrays are compared byte by byte, so they must
 * be written through CopyGbkText, which clears the unused rest.
 */
#include "ReportPageInfo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Order counts: the same securities in another order are a different list.
bool sameCodes(const std::vector<common::CodeID>& a, const std::vector<common::CodeID>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].market != b[i].market || a[i].code != b[i].code)
            return false;
    return true;
}

// A whole decimal or "0x" hexadecimal number that fits an int; false otherwise.
bool parseNumber(const std::string& text, int& out)
{
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return false;
    const size_t end = text.find_last_not_of(' ') + 1;
    const std::string digits = text.substr(begin, end - begin);
    int base = 10;
    size_t skip = 0;
    // A bare "0x" is too short for this branch and then fails as a decimal at the 'x'. "0x10"
    // gives 16, while "010" is read in base 10 and gives 10.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        skip = 2;
    }
    const char* start = digits.c_str() + skip;
    char* stop = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long value = std::strtol(start, &stop, base);
    if (stop == start || *stop != '\0' || errno == ERANGE || value < -2147483647L - 1 || value > 2147483647L)
        return false;
    out = int(value);
    return true;
}

} // namespace

void CopyGbkText(char* buffer, size_t size, const std::string& text)
{
    // With size 0 the size - 1 below would wrap to a huge length.
    if (size == 0)
        return;
    // Clears the whole field, not just one terminator: operator== compares it with memcmp, and
    // remains of a longer text would make equal texts differ.
    std::memset(buffer, 0, size);
    // The field is a C text: what follows a NUL is not part of it.
    size_t length = std::min(std::min(text.size(), text.find('\0')), size - 1);
    // Walk the characters: a lead byte (0x81..0xFE) takes its trail byte with it; a lead byte
    // that ends the text has none and is left out.
    size_t at = 0;
    // With size 4 and "ab" followed by a two-byte character, length is 3; at 2 the character would
    // end at 4, so only "ab" is copied.
    while (at < length) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const size_t width = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        if (at + width > length)
            break;
        at += width;
    }
    std::memcpy(buffer, text.data(), at);
}

bool PageInfo::operator==(const PageInfo& other) const
{
    return pageType == other.pageType && pageTagType == other.pageTagType &&
           subPageCount == other.subPageCount && code.kind == other.code.kind &&
           code.market == other.code.market && code.code == other.code.code &&
           sameCodes(coveredCodes, other.coveredCodes) &&
           std::memcmp(colGroup, other.colGroup, sizeof colGroup) == 0 &&
           std::memcmp(blockName, other.blockName, sizeof blockName) == 0 &&
           std::memcmp(url, other.url, sizeof url) == 0 && fixedRowCount == other.fixedRowCount &&
           sameCodes(childMarkets, other.childMarkets);
}

std::string PageInfo::GetColGroup() const
{
    const std::string group(colGroup, strnlen(colGroup, sizeof colGroup));
    return group.empty() ? std::string("default") : group;
}

void PageInfo::SetColGroup(const std::string& group) { CopyGbkText(colGroup, sizeof colGroup, group); }

void PageInfo::SetBlockName(const std::string& text) { CopyGbkText(blockName, sizeof blockName, text); }

bool PageInfo::Parse(const std::string& marketInfo, const std::string& pageTypeText)
{
    std::vector<std::string> parts;
    size_t at = 0;
    // The <= lets a trailing comma yield a last empty part: "1," gives "1" and "". Empty input
    // gives no parts.
    while (at <= marketInfo.size() && !marketInfo.empty()) {
        const size_t comma = marketInfo.find(',', at);
        parts.push_back(marketInfo.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    // parseNumber writes only on success, so a bad number leaves the field's earlier value. Parts
    // after the fourth are ignored, which ends a block name at its first comma.
    if (parts.size() > 0)
        parseNumber(parts[0], pageType);
    if (parts.size() > 1)
        parseNumber(parts[1], pageTagType);
    if (parts.size() > 2)
        SetColGroup(parts[2]);
    if (parts.size() > 3)
        SetBlockName(parts[3]);
    int type = 0;
    if (!pageTypeText.empty() && parseNumber(pageTypeText, type))
        pageType = type;
    // A page type given alone is stored, yet the answer is still false.
    return !parts.empty();
}

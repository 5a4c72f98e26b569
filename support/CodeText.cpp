/*
 * Writes a CodeID as dotted text such as "600000.SH.stock" and reads it back. The numeric market
 * and kind are positions in two text tables: formatting indexes a table, and parsing searches it
 * and returns the position found.
 */
#include "util/CodeText.h"

#include <array>
#include <cctype>
#include <vector>

namespace util {
namespace {

const std::array<const char*, 7>& marketTexts()
{
    // The order is part of the contract, because the index is the market number; moving an entry
    // changes what existing numbers mean.
    static const std::array<const char*, 7> texts = {"SH", "SZ", "CSI", "BJ", "BK", "EX", "OTHER"};
    return texts;
}

const std::array<const char*, 5>& kindTexts()
{
    static const std::array<const char*, 5> texts = {"stock", "fund", "index", "bond", "block"};
    return texts;
}

std::string withCase(std::string text, bool upper)
{
    for (char& c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Bytes from 0x80 up stay as they are, so multi-byte characters are not damaged.
        if (b < 0x80)
            c = static_cast<char>(upper ? std::toupper(b) : std::tolower(b));
    }
    return text;
}

} // namespace

std::string marketTypeToString(int market)
{
    // A number outside the table gives an empty text, so the joined form then ends in a bare dot.
    if (market < 0 || market >= static_cast<int>(marketTexts().size()))
        return {};
    return marketTexts()[market];
}

int marketTypeFromString(const std::string& text)
{
    const std::string upper = withCase(text, true);
    for (size_t i = 0; i < marketTexts().size(); ++i)
        if (upper == marketTexts()[i])
            return static_cast<int>(i);
    // Unknown and empty texts both end up here.
    return common::MARKET_OTHER;
}

std::string codeTypeToString(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(kindTexts().size()))
        return {};
    return kindTexts()[kind];
}

int codeTypeFromString(const std::string& text)
{
    const std::string lower = withCase(text, false);
    for (size_t i = 0; i < kindTexts().size(); ++i)
        if (lower == kindTexts()[i])
            return static_cast<int>(i);
    // An unknown kind cannot be told from a real "stock" by the result.
    return common::KIND_STOCK;
}

} // namespace util

std::string CodeIdToCodeMarket(const common::CodeID& id)
{
    return id.code + "." + util::marketTypeToString(id.market);
}

std::string CodeIdToString(const common::CodeID& id)
{
    return CodeIdToCodeMarket(id) + "." + util::codeTypeToString(id.kind);
}

bool CodeIdFromString(const std::string& text, common::CodeID& out)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // Unlike SplitText, this keeps empty pieces: "600000." gives "600000" and "", and the empty
    // market becomes MARKET_OTHER.
    for (;;) {
        const size_t dot = text.find('.', start);
        pieces.push_back(text.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // Tested before the first write, so out is unchanged when the text is refused.
    if (pieces.size() != 2 && pieces.size() != 3)
        return false;
    out.code = pieces[0];
    out.market = util::marketTypeFromString(pieces[1]);
    // The two-piece form made by CodeIdToCodeMarket carries no kind and is read as a stock.
    out.kind = pieces.size() == 3 ? util::codeTypeFromString(pieces[2]) : common::KIND_STOCK;
    return true;
}

bool CodeIdFromString(common::CodeID& out, const std::string& text)
{
    return CodeIdFromString(text, out);
}

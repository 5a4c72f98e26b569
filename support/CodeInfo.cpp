/*
 * Translates a security code between text, the CodeInfo form (a 16-bit type and a fixed-size code
 * buffer) and common::CodeID. SetCode and SetFromText fill a CodeInfo from text; the CodeID
 * functions read it back through CodeInfoCodeText and decode the type's bits into market and kind.
 * For the type groups 0x7100 to 0x7600, SetCode stores packed binary numbers in the buffer instead
 * of plain characters.
 */
#include "util/CodeInfo.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

void writeInt32(char* at, uint32_t value)
{
    // Lowest byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// Letters, year and month, call or put, strike; a text that breaks the pattern keeps only the
// letters it had so far.
void setOptionCode(char* area, const std::string& text)
{
    std::size_t at = 0;
    int letters = 0;
    while (at < text.size() && !isDigit(text[at])) {
        if (letters == 3)
            return; // a fourth letter: the letters stay, no packed value
        area[letters++] = text[at++];
    }
    if (at == text.size())
        at = 0; // no digit at all: the year and month scan starts again at the beginning
    const std::size_t digitsStart = at;
    uint32_t yearMonth = 0;
    int digits = 0;
    while (at < text.size() && isDigit(text[at])) {
        // A sixth digit ends the parse with no packed value.
        if (++digits == 6)
            return;
        yearMonth = yearMonth * 10 + static_cast<uint32_t>(text[at] - '0');
        ++at;
    }
    if (at == text.size())
        at = digitsStart; // the flag scan then meets a digit first and ends
    uint32_t put = 0;
    std::size_t strikeFrom = at;
    bool flagFound = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        // A digit ahead of the call or put letter breaks the pattern; other characters, such as a
        // dash, are skipped.
        if (isDigit(c))
            return;
        if (c == 'C' || c == 'c' || c == 'P' || c == 'p') {
            put = (c == 'P' || c == 'p') ? 1u : 0u;
            strikeFrom = i;
            flagFound = true;
            break;
        }
    }
    if (!flagFound)
        strikeFrom = at;
    uint32_t strike = 0;
    // Only digits count here, so the flag letter and a dash after it are passed over: "C-3500"
    // gives 3500.
    for (std::size_t i = strikeFrom; i < text.size(); ++i)
        if (isDigit(text[i]))
            strike = strike * 10 + static_cast<uint32_t>(text[i] - '0');
    // Strike in bits 0 to 19, put flag in bit 20, month in bits 21 to 24, year from bit 25.
    // "AB2406-C-3500" gives 3500 + (6 << 21) + (24 << 25) = 0x30C00DAC.
    const uint32_t packed = (strike & 0xFFFFFu) | (put << 20) | ((yearMonth % 100) << 21) |
                            ((yearMonth / 100) << 25);
    writeInt32(area + 2, packed);
}

} // namespace

void CodeInfo::SetCode(uint16_t marketType, const std::string& text)
{
    m_cCodeType = marketType;
    // The zero fill ends a short code, and CodeInfoCodeText relies on it to find the length.
    std::memset(m_cCode, 0, sizeof m_cCode);
    // Masks off the low four bits, so all sixteen subtypes of a group are treated alike.
    const unsigned group = marketType & 0xFFF0u;
    if (group == 0x7100u || group == 0x7200u) {
        // atoi gives 0 for a text that does not start with a number.
        writeInt32(m_cCode, static_cast<uint32_t>(std::atoi(text.c_str())));
    } else if (group == 0x7300u || group == 0x7400u || group == 0x7500u || group == 0x7600u) {
        setOptionCode(m_cCode, text);
    } else {
        // A longer text is cut to the buffer, which then holds no terminating zero.
        std::memcpy(m_cCode, text.data(), std::min<std::size_t>(text.size(), sizeof m_cCode));
    }
}

bool CodeInfo::SetFromText(const std::string& text, uint16_t defaultMarketType)
{
    const std::vector<std::string> parts = SplitText(text, '.');
    // SplitText drops empty pieces, so "" and "." both end here with the object unchanged.
    if (parts.empty())
        return false;
    if (parts.size() == 2) {
        const std::string& code = parts[0];
        const std::string head = code.substr(0, 3);
        if (parts[1] == "SH") {
            m_cCodeType = 0x1100;
            // Codes starting with 000 keep the plain 0x1100, which mainlandKind reads as an index;
            // 688 gives 0x1106 and the rest 0x1101.
            if (head != "000")
                m_cCodeType |= head == "688" ? 6 : 1;
        } else if (parts[1] == "SZ") {
            m_cCodeType = 0x1200;
            // "000001" gives 0x1201 and "300001" gives 0x120D, while 399 codes stay 0x1200, an
            // index.
            if (code.rfind("00", 0) == 0)
                m_cCodeType |= 1;
            else if (head == "300")
                m_cCodeType |= 13;
            else if (head != "399")
                m_cCodeType |= defaultMarketType;
        }
    } else {
        m_cCodeType = defaultMarketType;
    }
    std::memset(m_cCode, 0, sizeof m_cCode);
    std::memcpy(m_cCode, parts[0].data(), std::min<std::size_t>(parts[0].size(), sizeof m_cCode));
    return true;
}

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        // Leading, trailing and repeated separators add no empty parts: ".a..b." gives "a" and
        // "b".
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        // After the last piece this passes text.size(), which ends the loop.
        start = end + 1;
    }
    return parts;
}

std::string CodeInfoCodeText(const CodeInfo& info)
{
    std::size_t length = 0;
    // The size test comes first because a full buffer has no terminator.
    while (length < sizeof info.m_cCode && info.m_cCode[length] != '\0')
        ++length;
    return std::string(info.m_cCode, length);
}

namespace {

// Kind of a mainland type's low byte, or -1 when the low byte does not decide one.
int mainlandKind(unsigned lowByte, bool stockForTheRest)
{
    switch (lowByte) {
    case 0:
    case 14:
        return common::KIND_INDEX;
    case 3:
        return common::KIND_BOND;
    case 4:
    case 8:
    case 9:
    case 10:
    case 11:
        return common::KIND_FUND;
    case 1:
    case 2:
    case 6:
    case 7:
    case 13:
        return common::KIND_STOCK;
    default:
        return stockForTheRest ? common::KIND_STOCK : -1;
    }
}

// With fresh set, a low byte that mainlandKind does not know becomes a stock; otherwise id keeps
// the kind it had. The code text is replaced in both cases.
void assignFrom(common::CodeID& id, const CodeInfo& info, bool fresh)
{
    id.code = CodeInfoCodeText(info);
    const unsigned type = info.m_cCodeType;
    const unsigned lowByte = type & 0xFFu;
    // The top four bits select the family; for a family not listed, market and kind stay as the
    // caller set them.
    switch (type & 0xF000u) {
    case 0x1000u: {
        const unsigned exchange = type & 0x0F00u;
        id.market = exchange == 0x100u   ? common::MARKET_SH
                    : exchange == 0x200u ? common::MARKET_SZ
                                         : common::MARKET_OTHER;
        const int kind = mainlandKind(lowByte, fresh);
        if (kind >= 0)
            id.kind = kind;
        break;
    }
    case 0xA000u:
        id.market = common::MARKET_OTHER;
        id.kind = lowByte == 5 ? common::KIND_INDEX : common::KIND_BLOCK;
        break;
    default:
        break;
    }
}

} // namespace

common::CodeID CodeIDFromCodeInfo(const CodeInfo& info)
{
    // These defaults survive when the type's family is not listed in assignFrom.
    common::CodeID id(common::KIND_STOCK, common::MARKET_SH, {});
    assignFrom(id, info, true);
    return id;
}

void AssignCodeIDFromCodeInfo(common::CodeID& id, const CodeInfo& info)
{
    assignFrom(id, info, false);
}

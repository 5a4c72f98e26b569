// The legacy 8-byte security record: a 16-bit market type and a 6-byte code area, packed and
// little-endian as block files and the older code tables store it. The code area has three
// layouts by the type's group (type AND 0xFFF0): 0x7100 and 0x7200 hold the code's decimal
// value as a 32-bit number; the option groups 0x7300-0x7600 hold up to two letters and a packed
// strike, put flag, month and year; every other type holds the first six code characters
// (no terminator when all six are used).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/CodeID.h"

#pragma pack(push, 1)
struct CodeInfo {
    uint16_t m_cCodeType = 0;
    char m_cCode[6] = {};

    // Stores the type and fills the code area from the text by the type's layout.
    void SetCode(uint16_t marketType, const std::string& text);
    // "600000.SH"-style text: the suffix chooses the Shanghai or Shenzhen type by the code's
    // leading digits; a text without exactly two parts takes the default type; another
    // suffix keeps the type as it was. False (record unchanged) when the text has no parts.
    bool SetFromText(const std::string& text, uint16_t defaultMarketType);
};
#pragma pack(pop)
static_assert(sizeof(CodeInfo) == 8, "the record's packed layout");

// The non-empty parts of text between separators, in order.
std::vector<std::string> SplitText(const std::string& text, char separator);
// The code area's first six bytes as a text, up to the first NUL.
std::string CodeInfoCodeText(const CodeInfo& info);
// A new identity from the record: kind and market from the type's group and low byte.
common::CodeID CodeIDFromCodeInfo(const CodeInfo& info);
// Overwrites an identity from the record, leaving what the record does not decide unchanged.
void AssignCodeIDFromCodeInfo(common::CodeID& id, const CodeInfo& info);

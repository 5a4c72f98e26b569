// Names under which the information (news and announcement) files of a security are requested
// and stored, market display names, and a few small helpers of the diagram foundation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wintypes.h"
#include "util/CodeInfo.h"

// Legacy code record (util/CodeInfo.h): market type, then the 6 code characters (not
// necessarily terminated). Market type: bits 12-15 the group (0x1000 mainland exchanges, 0x2000
// Hong Kong, 0x3000 cultural-property exchange, 0x4000 futures, 0x5000 foreign, 0x6000
// commodities, 0x8000 exchange quotes); within 0x1000, 0x110x Shanghai, 0x120x Shenzhen, 0x130x
// sectors; the low nibble of Shanghai and Shenzhen types 3 bond, 4 fund, 0xA warrant.
#pragma pack(push, 1)
// Information index record: publication date at byte 3, time at 7, title from 11, the record's
// file text (NUL-terminated) from byte 75.
struct InfoIndex {
    char m_cReserved[3] = {};
    uint32_t m_lDate = 0;
    uint32_t m_lTime = 0;
    char m_cTitle[64] = {};
    char m_cFileName[256] = {};
};
#pragma pack(pop)

class CAnalysisTextData {
public:
    // The display name of a security's market from the configuration string table (group
    // "quote"); the section that is the configuration text 10301 has its own names for bonds,
    // warrants and funds. Empty without a string table.
    static std::string GetNameByMarketMain(const std::string& section, int marketType);
    // "$jys" becomes the exchange text, "$code" the trimmed code; a null code changes nothing.
    static std::string ReplaceCfgString(std::string text, const CodeInfo* code);
    // a;b;c;d with each empty part a blank.
    static std::string GetUnionString(std::string a, std::string b, std::string c, std::string d);
    // The file name (field 1 of the settings value), the third field and the data folder of a
    // request; 0 with the outputs untouched when anything is missing.
    static BOOL GetZXFileReqName(const CodeInfo* code, const std::string& keyPattern,
                                 std::string* fileName, std::string* folder, std::string section,
                                 std::string key, std::string settingsFile, std::string* third);
    // The same with the file name from field 2, filled with the index's file text.
    static BOOL GetZXFileReqName(const CodeInfo* code, const InfoIndex* index,
                                 const std::string& keyPattern, std::string* fileName,
                                 std::string* folder, std::string section, std::string key,
                                 std::string settingsFile, std::string* third);
    // The exchange text of "$jys": "shase", "sznse", "future", "exchange" or "".
    static std::string GetExchangeText(int marketType);
};

// The 6 code characters as a text, shorter when a NUL comes first.
std::string GetCodeInfoCode(const CodeInfo* code);
// 0 without touching value when the path is empty or the file missing; else reads the value
// whole, however long, and answers whether it is non-empty.
BOOL ReadIniText(const std::string& section, const std::string& key, std::string* value,
                 const std::string& path);
// IsTraditionalChineseSystem is the shared utility unit's (util/ChineseText.h).
// a / b, plus one when there is a remainder.
unsigned DivideRoundUp(unsigned a, unsigned b);
// The value formatter with the traditional units 萬, 億, 千億, 萬億; writes a blank and the
// text into buffer (64 bytes are enough).
void FormatTraditionalValueText(double value, int divisor, short decimals, char* buffer,
                                UINT flags);

// The reference tables the main quote server sends after the login: the code-property table
// (1181), the holiday list (1191) and the code map (1151).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "basedata/CodePropertyMng.h"

namespace feedstore {

// What the store takes of the code-property table, section by section.
struct CodePropertyLists {
    std::vector<CodePropertyRecord> indexes, stocks, funds, bonds, blocks;
};

// Record sizes of the five sections, in their order.
constexpr int kIndexPropertySize = 412;
constexpr int kStockPropertySize = 1279;
constexpr int kFundPropertySize = 575;
constexpr int kBondPropertySize = 726;
constexpr int kBlockPropertySize = 464;

// Reads the five sections while whole records remain; false when a count claims more records
// than the body holds (the records read up to there are kept in out).
bool readCodePropertyTable(const char* body, int length, CodePropertyLists& out);
// The dates of the holiday list (duplicates collapse); false when the count overruns the body.
bool readHolidays(const char* body, int length, std::set<uint32_t>& out);
// The number of whole 76-byte entries of the code map (their names are checked as UTF-8).
int readCodeMapEntries(const char* body, int length);

} // namespace feedstore

// PageInfo: one market page of a quote report: page type and tag, its own security, the
// securities it covers, its column group (the key of its column pages) and block name. The
// report keeps its current one as its page record; the tab strip keeps one per tab item.
#pragma once

#include <string>
#include <vector>

#include "common/CodeID.h"

struct PageInfo {
    int pageType = 0;
    int pageTagType = 0;
    int subPageCount = 0;
    common::CodeID code;
    std::vector<common::CodeID> coveredCodes;
    char colGroup[32] = {};
    char blockName[512] = {};
    char url[128] = {};
    int fixedRowCount = 0;
    std::string name;
    std::vector<common::CodeID> childMarkets;

    // Every field but the name.
    bool operator==(const PageInfo& other) const;
    bool operator!=(const PageInfo& other) const { return !(*this == other); }
    // The column group, "default" when empty.
    std::string GetColGroup() const;
    void SetColGroup(const std::string& group);
    // At most 511 characters, cut on a GBK character boundary.
    void SetBlockName(const std::string& name);

    // The page record of a report's creation parameters: "marketInfo" is a comma list of page
    // type and page tag type (decimal, or hexadecimal with "0x"), then the column group and
    // the block name; "pageType" (decimal), when given, is the page type. Numbers that do not
    // parse leave their field 0; texts are cut to their fields. Answers whether the market
    // information held anything.
    bool Parse(const std::string& marketInfo, const std::string& pageType);
};

// Copies at most size - 1 bytes of text into buffer without splitting a GBK character.
void CopyGbkText(char* buffer, size_t size, const std::string& text);

// IMxReportTab: slot 7, the tab groups below the quote report tables, from the report-tab
// document (3026) and, for the groups "系统板块" and "自选板块", the data centre's sectors and
// the user's watch-list groups. Groups and tabs handed out belong to the section and stay
// valid until it ends.
#pragma once

#include <string>
#include <vector>

#include "common/CodeID.h"
#include "config/ICfgBase.h"

struct TabItem {
    char name[512] = {};
    int id = 0;
    int pageType = 0;
    int pageTagType = 0;
    int reserved = 0;
    int childCount = 0; // a sector category heading: the number of its sectors
    std::vector<common::CodeID> secondCodes;
    char blockName[512] = {};
    char colGroup[512] = {};
    int fixedRowCount = 0;
    char url[128] = {};
    std::vector<common::CodeID> markets;
    common::CodeID code;
};

using TabGroup = std::vector<TabItem*>;
using TabGroupTable = std::vector<TabGroup*>;

class IMxReportTab : public INotify {
public:
    // 2: the groups of the default layers, built again on every call; appended to out, their
    // "defaultItem" to selections; the size of out.
    virtual int GetDefaultTabGroups(TabGroupTable& out, std::vector<unsigned>& selections) = 0;
    // 3: the groups of the user overlay, built once.
    virtual int GetUserTabGroups(TabGroupTable& out, std::vector<unsigned>& selections) = 0;

protected:
    ~IMxReportTab() = default;
};

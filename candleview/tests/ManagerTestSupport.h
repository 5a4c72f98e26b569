// Small stand-ins for the K-line chart manager tests: an arrangement store in memory, a quote
// wrapper that records the chart's requests, and the pane maker of indicator panes.
#pragma once

#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "IQuoteWrapper.h"
#include "RecordingQuoteWrapper.h"
#include "PaneLayout.h"
#include "config/IKLinePositionCfg.h"
#include "../../tests/support/KLineTabBase.h"
#include "config/IKLineTabCfg.h"
#include "config/IMiscellanyCfg.h"

namespace managertest {

// The arrangement section kept in memory: groups of names with a ratio after each.
class MemoryPosition : public IMxKLinePosition {
public:
    // Groups and ratios are parallel lists, each with its own read cursor, so a group gets its
    // ratio only if the reader asks for names and ratio in turn.
    struct View {
        std::vector<std::vector<std::string>> groups;
        std::vector<float> ratios;
        size_t nextGroup = 0, nextRatio = 0;
    };
    int GetNextNames(int t, std::vector<std::string>* out, int restart) override
    {
        // Indexing the map creates an empty view on first use, so reading a type nobody wrote
        // gives no names and a zero ratio instead of an error.
        View& v = views[t];
        // Both cursors go back together. If the ratio cursor stayed behind, a second read would
        // pair its first group with a ratio from further down the list.
        if (restart) {
            v.nextGroup = 0;
            v.nextRatio = 0;
        }
        // Zero marks the end of the view and leaves the caller's list as it was. AddNames stores
        // no empty group, so a group added through it cannot be mistaken for the end.
        if (v.nextGroup >= v.groups.size())
            return 0;
        *out = v.groups[v.nextGroup++];
        return int(out->size());
    }
    float GetNextRatio(int t) override
    {
        View& v = views[t];
        // Once the ratios are used up each call gives 0 and the cursor stays put, so a view with
        // more groups than ratios still reads through.
        return v.nextRatio < v.ratios.size() ? v.ratios[v.nextRatio++] : 0.0f;
    }
    int AddNames(int t, std::vector<std::string>* names, int clear, int save) override
    {
        View& v = views[t];
        // Only this type's view is emptied, and its cursors are not moved: a reader begins again
        // by passing restart to GetNextNames.
        if (clear) {
            v.groups.clear();
            v.ratios.clear();
        }
        // An empty list adds no group, so a call with clear set and no names just wipes the view.
        if (!names->empty())
            v.groups.push_back(*names);
        // The flag itself is added, so a call with save 1 counts once and a call with save 0 not
        // at all. Save() does not touch this count.
        saves += save;
        return 1;
    }
    int AddRatio(int t, float ratio) override
    {
        views[t].ratios.push_back(ratio);
        return 1;
    }
    void SetExchangeName(const char*) override {}
    std::string GetExchangeName() override { return {}; }
    void SetMoreKLineName(const char*) override {}
    std::string GetMoreKLineName() override { return {}; }
    void SetKLineShape(const char*) override {}
    std::string GetKLineShape() override { return "1"; }
    void SetExrightType(int) override {}
    int GetExrightType() override { return 1; }
    int Save() override { return 1; }
    int IsModified() override { return 0; }

    std::map<int, View> views;
    int saves = 0;
};

// Pane entries without a pane object: the layout alone is under test.
inline candleview::PaneMaker EntryMaker()
{
    // Only the name decides the entry. "MAIN" gives a price pane and "VOLUMN" an indicator pane,
    // both without a name set; another name, say "MACD", gives an indicator pane that carries it.
    return [](int, const std::string& name, float) {
        auto entry = std::make_shared<candleview::PaneEntry>();
        entry->kind = name == "MAIN" ? candleview::kPanePrice : candleview::kPaneIndicator;
        if (name != "MAIN" && name != "VOLUMN")
            entry->name = name;
        return entry;
    };
}

using quotetest::RecordingWrapper;

// The miscellany section in memory: lead codes and the display-lead switch.
class MemoryMiscellany : public IMxMiscellany {
public:
    int GetLeadCodes(std::vector<common::CodeID>& out) override
    {
        // The codes are appended to what the caller already holds, and the count returned covers
        // both: a list of one with two leads here comes back as three.
        out.insert(out.end(), leads.begin(), leads.end());
        return int(out.size());
    }
    int GetDisplayLead() override { return displayLead; }
    void SetDisplayLead(int value) override { displayLead = value; }
    int GetServerDate(const std::string&, const std::string&, std::string&) override { return 0; }
    int SetServerDate(const std::string&, const std::string&, const std::string&) override { return 0; }
    int RemoveServerDate(const std::string&, const std::string&) override { return 0; }
    int GetDefaultIndependentTrade(int, std::string&, std::string&, int&) override { return 0; }
    int SetDefaultIndependentTrade(int, const std::string&) override { return 0; }
    int GetIndependentTradeList(int, std::vector<std::string>&, std::vector<std::string>&,
                                std::vector<unsigned>&) override
    {
        return 0;
    }
    int SetIndependentTradeList(int, std::vector<std::string>, std::vector<std::string>,
                                std::vector<unsigned>) override
    {
        return 0;
    }
    int SetIndependentTradePath(int, const std::string&, const std::string&) override { return 0; }
    std::string GetClickHideButtonStatus(const std::string&) override { return {}; }
    void SetClickHideButtonStatus(const std::string&, const std::string&) override {}
    int Save() override { return 1; }
    // No setter here raises this flag; a test that needs a modified section sets the field itself.
    int IsModified() override { return modified; }

    std::vector<common::CodeID> leads;
    int displayLead = 1;
    int modified = 0;
};

// The K-line tab section's switches and multi-day line in memory; INT_MAX is a value nobody
// wrote.
class MemoryKLineTab : public quorvin_test::CKLineTabBase {
public:
    void GetMultiDayLine(int* type, int* value) override
    {
        *type = multiDayType;
        *value = multiDayValue;
    }
    // Both pointers are read without a check, so the caller must pass two valid ones. The write
    // does not count as a save; Save() alone raises that count.
    void SetMultiDayLine(const int* type, const int* value) override
    {
        multiDayType = *type;
        multiDayValue = *value;
    }
    int GetMultiDayParam(const uint16_t* type, int* value, int* maxValue) override
    {
        // A type other than 1 or 2 returns 0 with both outputs untouched, so a caller must look at
        // the result before using them.
        if (*type != 1 && *type != 2)
            return 0;
        *value = *type == 1 ? 10 : 45;
        *maxValue = *type == 1 ? 1000 : 240;
        return 1;
    }
    int GetMultiSetFirst() override { return setFirst; }
    void SetMultiSetFirst(int value) override { setFirst = value; }
    int GetFenShiAveragePrice() override { return averagePrice; }
    int GetCursorFollow() override { return cursorFollow; }
    int GetInfoCursorDisplay() override { return infoCursor; }
    int IsKLineYAxisLeft() override { return axisLeft; }
    int GetFenShiCallauction() override { return callAuction; }
    void SetFenShiCallauction(int value) override
    {
        callAuction = value;
        // Counts a write of the same value too, which lets a test tell a repeated write from none
        // when the value alone would look the same.
        ++auctionWrites;
    }
    int Save() override
    {
        ++saves;
        return 1;
    }

    int saves = 0, setFirst = 0;
    int multiDayType = 0, multiDayValue = 1; // the user-defined period: 1 days, 2 minutes
    int averagePrice = INT_MAX, cursorFollow = INT_MAX, infoCursor = INT_MAX, axisLeft = 0,
        callAuction = INT_MAX;
    int auctionWrites = 0;
};

} // namespace managertest

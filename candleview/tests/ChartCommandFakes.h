// Small implementations of the services the chart's commands call: the K-line tab section with
// its indicator and template lists, the watch lists, the formula service's lookup and selection,
// the URL section and the data exporter. Each records what the chart asked of it.
#pragma once

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../tests/support/KLineTabBase.h"
#include "config/IKLineTabCfg.h"
#include "config/IUrlMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "formula/IIndicalcMng.h"
#include "tools/IDataToFileMng.h"

namespace commandtest {

// Copies a text into a fixed field (a full field keeps no terminator, as the section's records).
template <size_t N>
void Put(char (&field)[N], const char* text)
{
    // At most N bytes are copied, and the rest of the field is left as it was. The makers below
    // start from zeroed records, so a text shorter than the field ends in a zero there.
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

// Builds one indicator entry. The description goes to index_name and the caption to show_name, so
// a test that looks for the visible text has to compare show_name.
inline TechIndex Index(const char* name, const char* caption, const char* description = "d", int kind = 1,
                       int colour = 0)
{
    TechIndex entry{};
    Put(entry.name, name);
    Put(entry.index_name, description);
    Put(entry.show_name, caption);
    entry.index_type = kind;
    entry.color = colour;
    return entry;
}

// Builds one template entry, with the layout text in Default_Index and the ratio copied as given.
inline TechTemplete Template(const char* name, const char* layout, double ratio)
{
    TechTemplete entry{};
    Put(entry.name, name);
    Put(entry.Default_Index, layout);
    entry.raito = ratio;
    return entry;
}

// The K-line tab section: one indicator group and one template list per view.
class TabSection : public quorvin_test::CKLineTabBase {
public:
    // A view without entries reports no group at all rather than an empty one.
    int GetIndexGroupCount(int t) override { return indicators[t].empty() ? 0 : 1; }
    std::string GetIndexGroupName(int, int) override { return "\xd6\xb8\xb1\xea"; }
    int GetIndexList(int group, int t, std::vector<TechIndex*>* out) override
    {
        if (group != 0)
            return 0;
        // The pointers lead into the section's own vector, so they hold until that view's list is
        // changed. They are appended, and whatever the caller's vector held before stays.
        for (auto& e : indicators[t])
            out->push_back(&e);
        return int(indicators[t].size());
    }
    int GetTempleteGroupCount(int t) override { return templates[t].empty() ? 0 : 1; }
    std::string GetTempleteGroupName(int) override { return "\xc4\xa3\xb0\xe5"; }
    int GetTempleteList(int group, int t, std::vector<TechTemplete*>* out) override
    {
        if (group != 0)
            return 0;
        for (auto& e : templates[t])
            out->push_back(&e);
        // Returns the number of templates of the view, which differs from the size of the output
        // when that was not empty before.
        return int(templates[t].size());
    }
    int GetFenShiAveragePrice() override { return 1; }

    // Both maps are keyed by the view number that the calls above receive; tests fill them
    // directly before the chart asks.
    std::map<int, std::vector<TechIndex>> indicators;
    std::map<int, std::vector<TechTemplete>> templates;
};

// The formula service: known formulas by name, and the selection dialog's scripted answer.
class Formulas : public formula::IIndicalcMng {
public:
    void Init() override {}
    formula::ExpPropery SelectFormula(int flags, int mode, HWND) override
    {
        // The flags and the mode are packed into one number, so flags 2 with mode 1 are recorded
        // as 21. The two can be told apart as long as the mode is a single digit from 0 to 9.
        selections.push_back(flags * 10 + mode);
        return chosen;
    }
    void ShowFormulaDialog(const std::string&, int, int, HWND) override {}
    // Compares names without regard to case and takes the first added formula that shares a bit
    // with the asked kind: a formula of kind 1 answers to 3 but not to 2. Without a match a
    // default record is returned.
    formula::ExpPropery GetFormula(const std::string& name, int kind) override
    {
        // Counted before the search, so lookups that find nothing are included.
        ++lookups;
        for (auto& f : known)
            if (strcasecmp(f.name.c_str(), name.c_str()) == 0 && (f.kind & kind))
                return f;
        return {};
    }
    int GetFormulaList(std::vector<formula::ExpPropery>*, int) override { return 0; }
    std::string GetFormulaTitle(const std::string& name, int) override { return name; }
    // No calculator is made here; a test that needs one sets its own on the chart.
    formula::IFormulaCalc* CreateFormulaCalc(formula::IIndexNotify*) override { return nullptr; }
    void ReleaseFormulaCalc(formula::IFormulaCalc*) override {}
    std::vector<std::string> GetFormulaNamesIn(const std::set<std::string>&, int, bool) override { return {}; }

    void Add(const char* name, int kind = 1, int style = 0)
    {
        formula::ExpPropery f;
        f.name = name;
        // The kind is kept in 8 bits, so a mask above 255 would lose its upper part.
        f.kind = uint8_t(kind);
        f.style = style;
        known.push_back(f);
    }
    std::vector<formula::ExpPropery> known;
    // What the selection dialog answers; left alone it is a default record, as if nothing had been
    // named.
    formula::ExpPropery chosen;
    std::vector<int> selections;
    int lookups = 0;
};

// The watch lists: groups of codes, the alert records, and what the chart changed.
class WatchLists : public ISelfBlockManager {
public:
    // Listeners are kept as plain pointers in a set: a second registration of the same one changes
    // nothing, and each has to unregister before it is destroyed.
    void registerCallBacker(ISelfBlockCallBacker* c) override { listeners.insert(c); }
    void unregisterCallBacker(ISelfBlockCallBacker* c) override { listeners.erase(c); }
    common::Result syncFromServer(const std::string&) override { return common::Result::ok(); }
    common::Result getGroupList(std::vector<std::string>& names) override
    {
        // Names are appended in the map's sorted order, not in the order in which the groups were
        // made.
        for (auto& g : groups)
            names.push_back(g.first);
        return common::Result::ok();
    }
    int getGroupStockCount(const std::string&) override { return 0; }
    common::Result getGroupStocks(const std::string&, std::vector<common::CodeID>&) override { return {}; }
    common::Result getAllSelfStocks(std::vector<common::CodeID>&) override { return {}; }
    common::Result addGroup(const std::string&) override { return {}; }
    common::Result delGroup(const std::string&) override { return {}; }
    common::Result renameGroup(const std::string&, const std::string&) override { return {}; }
    common::Result addStockToGroup(const std::string&, const std::vector<common::CodeID>&) override { return {}; }
    // An empty group name stands for the default self group, and the log shows the resolved name.
    // The group is created if it is not there yet, and a code is stored by its text alone, so the
    // market plays no part in later questions.
    common::Result addOneStockToGroup(const std::string& group, const common::CodeID& code) override
    {
        const std::string name = group.empty() ? defaultSelfGroupName() : group;
        groups[name].insert(code.code);
        calls.push_back("add:" + name + ":" + code.code);
        return common::Result::ok();
    }
    // Records the call and gives the scripted result; the groups stay as they are, so a test can
    // let the command fail by setting focusResult.
    common::Result delFocusPlate(const std::string& group, const common::CodeID& code) override
    {
        calls.push_back("unwatch:" + group + ":" + code.code);
        return focusResult;
    }
    common::Result addFocusPlate(const std::string&, const common::CodeID&, int&) override { return {}; }
    common::Result deleteStockFromGroup(const std::string&, const std::vector<common::CodeID>&) override { return {}; }
    // The group name is taken as it is, without the default for an empty one. Erasing a code that
    // is not in the group is still logged and succeeds.
    common::Result deleteOneStockFromGroup(const std::string& group, const common::CodeID& code) override
    {
        groups[group].erase(code.code);
        calls.push_back("delete:" + group + ":" + code.code);
        return common::Result::ok();
    }
    common::Result coverStockList(const std::string&, const std::vector<common::CodeID>&, bool) override { return {}; }
    common::Result importSelfBlock(const std::string&, const std::string&, int) override { return {}; }
    common::Result reservedA(const std::string&, const std::string&) override { return {}; }
    common::Result exportSelfBlock(const std::string&, const std::string&) override { return {}; }
    common::Result reservedB(const std::string&) override { return {}; }
    // True if any group holds the code's text, whichever group that is.
    bool isSelfStock(const common::CodeID& code) override
    {
        for (auto& g : groups)
            if (g.second.count(code.code))
                return true;
        return false;
    }
    bool isGroupExist(const std::string& name) override { return groups.count(name) != 0; }
    common::Result getCachedDingPanState(const common::CodeID&, int&) override { return {}; }
    common::Result getCachedDingPanStates(const std::list<common::TableQuote>&, std::list<int>&) override { return {}; }
    common::Result getCodesDingPanStates(const std::vector<common::CodeID>&, std::list<int>&) override { return {}; }
    common::Result queryCachedDingPanState(const common::TableQuote&, int&) override { return {}; }
    common::Result getStockDingPanState(const std::string&, const common::CodeID&, int&, int&) override { return {}; }
    void refreshStockDingPanState(const common::CodeID&, int&) override {}
    bool isStockInGroup(const common::CodeID& code, const std::string& group) override
    {
        // Looks the group up without the index operator, so that the question itself does not
        // create a group that isGroupExist would then find.
        auto found = groups.find(group);
        return found != groups.end() && found->second.count(code.code) != 0;
    }
    bool isStockInAnyGroup(const common::CodeID& code) override { return isSelfStock(code); }
    int getGroupUpperLimit() override { return -1; }
    void switchCodeGroup(const std::string&, const std::string&, const std::list<common::CodeID>&) override {}
    std::vector<SelfGroupInfo> getGroupListWithNumber() override { return {}; }
    void deleteStockFromAllGroups(const common::CodeID&) override {}
    common::Result getStockDingPanData(const common::CodeID& code, StockDingPanData& data) override
    {
        auto found = alerts.find(code.code);
        // A code without an alert record fails and leaves the caller's data untouched.
        if (found == alerts.end())
            return common::Result::fail("");
        data = found->second;
        return common::Result::ok();
    }
    void updateStockDingPanData(const common::CodeID&) override {}

    // Tells every listener, as the manager's worker does after a change.
    void Changed()
    {
        // The loop walks the live set, so a listener must not unregister from within this call.
        for (auto* c : listeners)
            c->onSelfBlockChanged();
    }

    // Group name to code texts; a test may fill it directly, which leaves no trace in the call
    // log.
    std::map<std::string, std::set<std::string>> groups;
    std::map<std::string, StockDingPanData> alerts;
    std::set<ISelfBlockCallBacker*> listeners;
    // Changes in the order in which they came, each as action, group and code joined by colons,
    // such as "add:" followed by the group and the code.
    std::vector<std::string> calls;
    common::Result focusResult = common::Result::ok("\xb3\xc9\xb9\xa6");
};

// Answers addresses from two maps that the test fills, and expands a text to itself so that it can
// be compared unchanged.
class Urls : public IUrlMng {
public:
    std::string ExpandApiUrl(const std::string& text) override { return text; }
    const char* GetApiUrl(const std::string& key) override
    {
        auto found = api.find(key);
        // An unknown key gives an empty text and not null. A found one points into the map's
        // string, so it holds until that entry is changed or removed.
        return found == api.end() ? "" : found->second.c_str();
    }
    std::string ExpandWebUrl(const std::string& text) override { return text; }
    const char* GetWebUrl(const std::string& key) override
    {
        auto found = web.find(key);
        return found == web.end() ? "" : found->second.c_str();
    }
    void UseBackupBase() override {}
    std::vector<std::string> GetAllUrls() override { return {}; }
    // The two kinds are kept apart: a key set in api is not found through GetWebUrl.
    std::map<std::string, std::string> api, web;
};

// The exporter: the table as the chart filled it.
class Exporter : public IDataToFileMng {
public:
    void SetTitleRow(const std::vector<std::string>& lines) override { header = lines; }
    void SetHeadRow(const std::vector<std::string>& t) override { titles = t; }
    void AddRow(const std::vector<std::string>& cells) override { rows.push_back(cells); }
    // Each column is kept with its title in the order of the calls, apart from the rows, so a test
    // can see which way the chart filled the table.
    void AddColumn(const std::string& title, const std::vector<std::string>& cells) override
    {
        columns.push_back({title, cells});
    }
    // The handle is read through the pointer at once, so the caller's variable need not outlive
    // the call; a null pointer clears the owner.
    void SetCaptureWindow(HWND* w) override { owner = w ? *w : nullptr; }
    void SetCaptureRect(RECT* r) override { rect = r ? *r : RECT{}; }
    // Writes no file and reports success. The request is kept as mask and name, so mask 1 with the
    // name "a" becomes "1:a".
    bool SaveAs(int mask, const std::string& name) override
    {
        saves.push_back(std::to_string(mask) + ":" + name);
        return true;
    }
    // SetTitleRow fills header and SetHeadRow fills titles, so the two are easily taken for each
    // other in a test.
    std::vector<std::string> header, titles, saves;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::pair<std::string, std::vector<std::string>>> columns;
    HWND owner = nullptr;
    RECT rect{};
};

} // namespace commandtest

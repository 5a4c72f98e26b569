// For tests: a watch-list manager whose every slot does nothing and answers empty, ok or false;
// each test overrides the slots it checks.
#pragma once

#include "datacenter/ISelfBlockManager.h"

// Replaces the watch-list store with one that holds nothing: changes are accepted and forgotten,
// and queries do not see them. Most results are a default-constructed Result, while a few slots
// answer differently and matter to callers that branch on them. Output arguments are never
// written, so whatever the caller put in them is what it reads afterwards. Since no state is kept,
// slots can be overridden one at a time, but a test that adds and then looks up must override both
// sides.
class CSelfBlockBase : public ISelfBlockManager {
public:
    // The pointer is not stored, so no change made through this object notifies anyone; a test
    // that expects a notice has to call its callback itself.
    void registerCallBacker(ISelfBlockCallBacker*) override {}
    void unregisterCallBacker(ISelfBlockCallBacker*) override {}
    common::Result syncFromServer(const std::string&) override { return {}; }
    // The vector is not cleared, so a caller that reuses one still sees the names from its earlier
    // use.
    common::Result getGroupList(std::vector<std::string>&) override { return {}; }
    // Gives -1 and not 0, even for a group just passed to addGroup; code that sums or sizes by
    // this count must cope with a negative number.
    int getGroupStockCount(const std::string&) override { return -1; }
    common::Result getGroupStocks(const std::string&, std::vector<common::CodeID>&) override { return {}; }
    common::Result getAllSelfStocks(std::vector<common::CodeID>&) override { return {}; }
    common::Result addGroup(const std::string&) override { return {}; }
    common::Result delGroup(const std::string&) override { return {}; }
    common::Result renameGroup(const std::string&, const std::string&) override { return {}; }
    common::Result addStockToGroup(const std::string&, const std::vector<common::CodeID>&) override { return {}; }
    common::Result addOneStockToGroup(const std::string&, const common::CodeID&) override { return {}; }
    common::Result delFocusPlate(const std::string&, const common::CodeID&) override { return {}; }
    // The int is left as it came in, so it needs a value before the call.
    common::Result addFocusPlate(const std::string&, const common::CodeID&, int&) override { return {}; }
    common::Result deleteStockFromGroup(const std::string&, const std::vector<common::CodeID>&) override { return {}; }
    common::Result deleteOneStockFromGroup(const std::string&, const common::CodeID&) override { return {}; }
    common::Result coverStockList(const std::string&, const std::vector<common::CodeID>&, bool) override { return {}; }
    common::Result importSelfBlock(const std::string&, const std::string&, int) override { return {}; }
    common::Result reservedA(const std::string&, const std::string&) override { return {}; }
    common::Result exportSelfBlock(const std::string&, const std::string&) override { return {}; }
    common::Result reservedB(const std::string&) override { return {}; }
    bool isSelfStock(const common::CodeID&) override { return false; }
    bool isGroupExist(const std::string&) override { return false; }
    common::Result getCachedDingPanState(const common::CodeID&, int&) override { return {}; }
    // Adds no entry per quote: three quotes with an empty list leave the list empty, so a caller
    // must not index the states by quote position.
    common::Result getCachedDingPanStates(const std::list<common::TableQuote>&, std::list<int>&) override { return {}; }
    common::Result getCodesDingPanStates(const std::vector<common::CodeID>&, std::list<int>&) override { return {}; }
    common::Result queryCachedDingPanState(const common::TableQuote&, int&) override { return {}; }
    common::Result getStockDingPanState(const std::string&, const common::CodeID&, int&, int&) override { return {}; }
    void refreshStockDingPanState(const common::CodeID&, int&) override {}
    bool isStockInGroup(const common::CodeID&, const std::string&) override { return false; }
    bool isStockInAnyGroup(const common::CodeID&) override { return false; }
    // Also -1, so a plain check such as count < limit is false for any count from 0 upwards; a
    // test of adding stocks may need a positive limit here.
    int getGroupUpperLimit() override { return -1; }
    void switchCodeGroup(const std::string&, const std::string&, const std::list<common::CodeID>&) override {}
    std::vector<SelfGroupInfo> getGroupListWithNumber() override { return {}; }
    void deleteStockFromAllGroups(const common::CodeID&) override {}
    // The one slot that reports failure outright, with the data argument unwritten; a double that
    // supplies data must fill it and return ok.
    common::Result getStockDingPanData(const common::CodeID&, StockDingPanData&) override { return common::Result::fail(""); }
    void updateStockDingPanData(const common::CodeID&) override {}
};

// ISelfBlockManager: the user's watch lists ("自选股"): named groups of securities, one of them
// the default group "默认分组" (an empty group name stands for it where an operation says
// "default"). The lists live on the watch-list HTTP service; the manager keeps them in memory,
// refreshes them on its worker thread, applies changes and tells its listeners. Every plug-in
// reaches the lists only through this interface.
//
// The 37 operations keep their slot order (comment "slot N"); callers elsewhere name some of
// them differently, and the non-virtual aliases at the end map those names onto the slots.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "common/Result.h"
#include "datacenter/QuoteRecords.h"

// The group name that an empty name stands for.
inline const char* defaultSelfGroupName() { return "默认分组"; }

// Told whenever the watch lists changed; read them again. Called on the manager's worker or on
// a pool thread, never under one of the manager's locks: listeners that draw hand the notice to
// their own user-interface thread.
class ISelfBlockCallBacker {
public:
    virtual ~ISelfBlockCallBacker() = default;
    virtual void onSelfBlockChanged() = 0;
};

// One group as the server lists it: its name and how many codes it holds.
struct SelfGroupInfo {
    std::string groupName;
    int stockNumber = 0;
};

// One code held by at least one group.
struct SelfStockInfo {
    int focusPlateState = 0; // watched ("盯盘"): 1 yes, 0 no, others as the server sent them
    int groupCount = 0;      // entries of the code in the groups' lists
    common::CodeID code;
};

// The price-alert settings of one code, four texts exactly as the server sent them.
struct StockDingPanData {
    std::string upPrice;
    std::string downPrice;
    std::string upRange;
    std::string downRange;
};

class ISelfBlockManager {
public:
    // The process-wide manager, built and started on the first call; never deleted.
    static ISelfBlockManager* instance();

    // slot 0, 1: listeners in registration order, no duplicates; not owned.
    virtual void registerCallBacker(ISelfBlockCallBacker* callBacker) = 0;
    virtual void unregisterCallBacker(ISelfBlockCallBacker* callBacker) = 0;
    // slot 2: empty name: the next pass fetches every group; else the group becomes the one
    // that every pass refreshes. Wakes the worker.
    virtual common::Result syncFromServer(const std::string& groupName) = 0;
    // slot 3: appends the group names in the server's order.
    virtual common::Result getGroupList(std::vector<std::string>& names) = 0;
    // slot 4: the smaller of the codes held and the server's count; -1 unless both are known.
    virtual int getGroupStockCount(const std::string& groupName) = 0;
    // slot 5: default; makes the group the current one and copies its codes.
    virtual common::Result getGroupStocks(const std::string& groupName,
                                          std::vector<common::CodeID>& codes) = 0;
    // slot 6: appends every code of every group (each once).
    virtual common::Result getAllSelfStocks(std::vector<common::CodeID>& codes) = 0;
    // slot 7, 8, 9: the server first, then the model.
    virtual common::Result addGroup(const std::string& groupName) = 0;
    virtual common::Result delGroup(const std::string& groupName) = 0;
    virtual common::Result renameGroup(const std::string& oldName, const std::string& newName) = 0;
    // slot 10, 11: default; the model at once (new codes at the front), the server after.
    virtual common::Result addStockToGroup(const std::string& groupName,
                                           const std::vector<common::CodeID>& codes) = 0;
    virtual common::Result addOneStockToGroup(const std::string& groupName,
                                              const common::CodeID& code) = 0;
    // slot 12, 13: the watched list.
    virtual common::Result delFocusPlate(const std::string& groupName,
                                         const common::CodeID& code) = 0;
    virtual common::Result addFocusPlate(const std::string& groupName, const common::CodeID& code,
                                         int& serverCode) = 0;
    // slot 14, 15: default; the model at once, the server after.
    virtual common::Result deleteStockFromGroup(const std::string& groupName,
                                                const std::vector<common::CodeID>& codes) = 0;
    virtual common::Result deleteOneStockFromGroup(const std::string& groupName,
                                                   const common::CodeID& code) = 0;
    // slot 16: default; replaces (cover) or edits the group's list on the server, then locally.
    virtual common::Result coverStockList(const std::string& groupName,
                                          const std::vector<common::CodeID>& codes,
                                          bool cover) = 0;
    // slot 17: mode 0 replace the group's list, 1 add to it, 2 create the group and add.
    virtual common::Result importSelfBlock(const std::string& filePath,
                                           const std::string& groupName, int mode) = 0;
    // slot 18
    virtual common::Result reservedA(const std::string& first, const std::string& second) = 0;
    // slot 19: default; ".txt" (any case) writes security texts, anything else a block file.
    virtual common::Result exportSelfBlock(const std::string& groupName,
                                           const std::string& filePath) = 0;
    // slot 20
    virtual common::Result reservedB(const std::string& argument) = 0;
    // slot 21: held by any group.
    virtual bool isSelfStock(const common::CodeID& code) = 0;
    // slot 22: no default substitution.
    virtual bool isGroupExist(const std::string& groupName) = 0;
    // slot 23..26: watched states from memory.
    virtual common::Result getCachedDingPanState(const common::CodeID& code, int& state) = 0;
    virtual common::Result getCachedDingPanStates(const std::list<common::TableQuote>& rows,
                                                  std::list<int>& states) = 0;
    virtual common::Result getCodesDingPanStates(const std::vector<common::CodeID>& codes,
                                                 std::list<int>& states) = 0;
    virtual common::Result queryCachedDingPanState(const common::TableQuote& row, int& state) = 0;
    // slot 27: asks the server; memory is not changed.
    virtual common::Result getStockDingPanState(const std::string& groupName,
                                                const common::CodeID& code, int& watched,
                                                int& selfSelected) = 0;
    // slot 28: asks the server and keeps the answer.
    virtual void refreshStockDingPanState(const common::CodeID& code, int& state) = 0;
    // slot 29: no default substitution.
    virtual bool isStockInGroup(const common::CodeID& code, const std::string& groupName) = 0;
    // slot 30
    virtual bool isStockInAnyGroup(const common::CodeID& code) = 0;
    // slot 31: most codes one group may hold; -1 until the server said.
    virtual int getGroupUpperLimit() = 0;
    // slot 32: moves the codes on the server (queued), then a full pass.
    virtual void switchCodeGroup(const std::string& oldGroup, const std::string& newGroup,
                                 const std::list<common::CodeID>& codes) = 0;
    // slot 33
    virtual std::vector<SelfGroupInfo> getGroupListWithNumber() = 0;
    // slot 34: one removal per group.
    virtual void deleteStockFromAllGroups(const common::CodeID& code) = 0;
    // slot 35: the cached price alerts; failure with an empty message when none.
    virtual common::Result getStockDingPanData(const common::CodeID& code,
                                               StockDingPanData& data) = 0;
    // slot 36: fetches the price alerts of the code in the background (editions with alerts).
    virtual void updateStockDingPanData(const common::CodeID& code) = 0;

    // The names other modules use for these slots.
    common::Result syncGroups(const std::string& groupName) { return syncFromServer(groupName); }
    bool containsCode(const common::CodeID& code) { return isSelfStock(code); }
    void batchSwitchCodeGroup(const std::string& oldGroup, const std::string& newGroup,
                              const std::list<common::CodeID>& codes)
    {
        switchCodeGroup(oldGroup, newGroup, codes);
    }
    std::vector<SelfGroupInfo> getGroupInfoList() { return getGroupListWithNumber(); }
    void removeCodeFromGroups(const common::CodeID& code) { deleteStockFromAllGroups(code); }
    common::Result getAlert(const common::CodeID& code, StockDingPanData& data)
    {
        return getStockDingPanData(code, data);
    }

protected:
    ~ISelfBlockManager() = default;
};

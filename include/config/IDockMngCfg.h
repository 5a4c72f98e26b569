// IMxDockMng: slot 11, the dockable windows and the user's dock groups (document 3061,
// DockManager.xml, overlay DockManagerUser.xml). No save operation: the overlay is written when
// the library shuts down. Records handed out belong to the section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DockWndInfo {
    char name[32] = {};       // at most 31 bytes, cut at a character edge
    char panelName[32] = {};
    int32_t id = -1;
    int32_t activeGroup = 0;
    char accountKey[32] = {};
};

class IMxDockMng {
public:
    virtual int GetQuoteDockWnds(std::vector<std::string>* names,
                                 std::vector<std::string>* panelNames) = 0;               // 0
    virtual int GetTradeDockWnds(std::vector<std::string>* names,
                                 std::vector<std::string>* panelNames) = 0;               // 1
    virtual int GetDockGroupNames(std::vector<std::string>* out) = 0;                      // 2
    virtual std::string GetDefaultGroup() = 0;                                              // 3
    virtual int SetDefaultGroup(const std::string& name) = 0;                              // 4
    // 5: out's contents are replaced by the group's records.
    virtual int GetDockGroup(const std::string& group, std::vector<DockWndInfo*>* out) = 0;
    virtual int SetDockGroup(const std::string& group, const std::vector<DockWndInfo*>* list) = 0; // 6
    virtual int GetActiveGroup(const int& id, std::string group) = 0;                      // 7
    virtual int SetActiveGroup(const int& id, const int& activeGroup, std::string group) = 0; // 8
    virtual std::string GetAccountKey(const int& id, std::string group) = 0;                // 9
    virtual int SetAccountKey(const int& id, std::string accountKey, std::string group) = 0; // 10

protected:
    ~IMxDockMng() = default;
};

// A watch-list service in memory for the group dialogs: ordered groups of codes, calls
// recorded, every change refusable with a message.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SelfBlockBase.h"

namespace tools_test {

class MemoryWatchLists : public CSelfBlockBase {
public:
    std::vector<std::pair<std::string, std::vector<common::CodeID>>> groups;
    std::vector<std::string> calls;
    std::string refusal; // when set, every change fails with this text

    common::Result syncFromServer(const std::string& name) override
    {
        calls.push_back("sync:" + name);
        return common::Result::ok();
    }
    common::Result getGroupList(std::vector<std::string>& names) override
    {
        names.clear();
        for (const auto& group : groups)
            names.push_back(group.first);
        return common::Result::ok();
    }
    common::Result getGroupStocks(const std::string& name, std::vector<common::CodeID>& codes) override
    {
        auto* group = find(name);
        if (!group)
            return common::Result::fail("分组不存在");
        codes = group->second;
        return common::Result::ok();
    }
    common::Result addGroup(const std::string& name) override
    {
        calls.push_back("add:" + name);
        if (!refusal.empty())
            return common::Result::fail(refusal);
        groups.push_back({name, {}});
        return common::Result::ok();
    }
    common::Result delGroup(const std::string& name) override
    {
        calls.push_back("delete:" + name);
        if (!refusal.empty())
            return common::Result::fail(refusal);
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [&](const auto& group) { return group.first == name; }),
                     groups.end());
        return common::Result::ok();
    }
    common::Result renameGroup(const std::string& from, const std::string& to) override
    {
        calls.push_back("rename:" + from + ">" + to);
        auto* group = find(from);
        if (!refusal.empty() || !group)
            return common::Result::fail(refusal);
        group->first = to;
        return common::Result::ok();
    }
    common::Result addStockToGroup(const std::string& name, const std::vector<common::CodeID>& codes) override
    {
        auto* group = record("stocks+:", name, codes);
        if (!refusal.empty() || !group)
            return common::Result::fail(refusal);
        group->second.insert(group->second.begin(), codes.begin(), codes.end());
        return common::Result::ok();
    }
    common::Result deleteStockFromGroup(const std::string& name, const std::vector<common::CodeID>& codes) override
    {
        auto* group = record("stocks-:", name, codes);
        if (!refusal.empty() || !group)
            return common::Result::fail(refusal);
        auto& list = group->second;
        for (const auto& code : codes)
            list.erase(std::remove(list.begin(), list.end(), code), list.end());
        return common::Result::ok();
    }
    common::Result importSelfBlock(const std::string& path, const std::string& name, int mode) override
    {
        calls.push_back("import:" + path + ">" + name + ":" + std::to_string(mode));
        return refusal.empty() ? common::Result::ok() : common::Result::fail(refusal);
    }
    common::Result exportSelfBlock(const std::string& name, const std::string& path) override
    {
        calls.push_back("export:" + name + ">" + path);
        return refusal.empty() ? common::Result::ok() : common::Result::fail(refusal);
    }
    bool isGroupExist(const std::string& name) override { return find(name) != nullptr; }
    common::Result coverStockList(const std::string& name, const std::vector<common::CodeID>& codes, bool) override
    {
        auto* group = record("cover:", name, codes);
        if (!group || !refusal.empty())
            return common::Result::fail(group ? refusal : std::string("分组不存在"));
        group->second = codes;
        return common::Result::ok();
    }

private:
    std::pair<std::string, std::vector<common::CodeID>>* find(const std::string& name)
    {
        for (auto& group : groups)
            if (group.first == name)
                return &group;
        return nullptr;
    }
    // Records a call on the codes of a group and answers the group.
    std::pair<std::string, std::vector<common::CodeID>>* record(const char* what, const std::string& name,
                                                                const std::vector<common::CodeID>& codes)
    {
        std::string call = what + name;
        for (const auto& code : codes)
            call += " " + code.code;
        calls.push_back(call);
        return find(name);
    }
};

} // namespace tools_test

// A small data centre for the watch-list dialogs: named records, block members, sectors of a
// security, kind lists; what a table does not hold the source does not know.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "watchlist/SecuritySource.h"

namespace tools_test {

// Tests fill the maps and hand source() to the code under test. The callbacks hold a pointer to
// this table and read it at each call, so later additions are seen, and the table must neither
// move nor die while a source is in use.
struct SecurityTable {
    std::map<common::CodeID, common::PtrCodeProperty> records;
    // A member may be listed without having a record; property then gives null for it.
    std::map<common::CodeID, std::vector<common::CodeID>> members;
    std::map<common::CodeID, std::vector<common::CodeID>> sectorsOf;
    std::vector<common::CodeID> allBlocks;

    // Adding the same id again replaces its record. Neither the members nor allBlocks are touched.
    common::CodeID add(int kind, int market, const std::string& code, const std::string& name)
    {
        common::CodeID id(kind, market, code);
        auto record = std::make_shared<common::CodeProperty>();
        record->codeId = id;
        record->shortName = name;
        records[id] = record;
        return id;
    }
    // A leading '6' means market 0, anything else market 1: "600036" gives 0, "000001" gives 1.
    // The id equals an added one only if kind and market match too.
    static common::CodeID stock(const std::string& code) { return {0, code[0] == '6' ? 0 : 1, code}; }
    static common::CodeID block(const std::string& code) { return {4, 4, code}; }

    tools::SecuritySource source()
    {
        tools::SecuritySource s;
        s.allBlocks = [this] { return allBlocks; };
        s.members = [this](const common::CodeID& block) { return find(members, block); };
        s.sectorsOf = [this](const common::CodeID& code) { return find(sectorsOf, code); };
        s.kindSectors = [this](const std::string& kind) {
            std::vector<common::CodeID> codes;
            // add() leaves groupName unset, so a record is found here only after a test has filled
            // that field.
            for (const auto& [id, record] : records)
                if (record->groupName == kind)
                    codes.push_back(id);
            return codes;
        };
        s.systemSectors = [this] {
            std::vector<common::PtrCodeProperty> sectors;
            for (const auto& [id, record] : records)
                if (id.kind == 4)
                    sectors.push_back(record);
            return sectors;
        };
        s.property = [this](const common::CodeID& code) -> common::PtrCodeProperty {
            auto found = records.find(code);
            return found == records.end() ? nullptr : found->second;
        };
        return s;
    }

private:
    static std::vector<common::CodeID> find(const std::map<common::CodeID, std::vector<common::CodeID>>& map,
                                            const common::CodeID& key)
    {
        // Looks up without inserting; an unknown key gives an empty list.
        auto found = map.find(key);
        return found == map.end() ? std::vector<common::CodeID>() : found->second;
    }
};

} // namespace tools_test

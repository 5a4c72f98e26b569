// What the watch-list tools read of the data centre: the system sectors and their members, the
// sectors of a security, the property records. Each reader answers a copy (empty on failure);
// tests give the dialogs a small table of their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "common/CodeProperty.h"

namespace tools {

struct SecuritySource {
    // All market blocks (the market categories), in the data centre's order.
    std::function<std::vector<common::CodeID>()> allBlocks;
    // The members of a block; for a sector-kind root the sectors of that kind.
    std::function<std::vector<common::CodeID>(const common::CodeID& block)> members;
    // The system sectors a security belongs to.
    std::function<std::vector<common::CodeID>(const common::CodeID& security)> sectorsOf;
    // The sectors filed under a kind name ("行业板块", "概念板块", "地域板块").
    std::function<std::vector<common::CodeID>(const std::string& kind)> kindSectors;
    // The property records of every system sector.
    std::function<std::vector<common::PtrCodeProperty>()> systemSectors;
    // The record of a code; null when the data centre does not know it.
    std::function<common::PtrCodeProperty(const common::CodeID& code)> property;

    // The process-wide managers of the data centre.
    static SecuritySource dataCentre();
};

// The roots of the sector tree: the three sector kinds, in the order the picker shows them.
struct SectorKind {
    const char* name;
    const char* code; // the kind's block code, whose members are its sectors
};
const std::vector<SectorKind>& pickerSectorKinds();

} // namespace tools

// The combination of two sectors' member lists by union, intersection or difference, in one
// pass over each list (a hash set of the other side; no pairwise search). A code listed twice
// in a side is carried as often as it is listed.
#pragma once

#include <vector>

#include "common/CodeID.h"

namespace tools {

enum class SectorOperation { Union = 0, Intersection = 1, Difference = 2 };

// Union: A's members not in B, then all of B. Intersection: A's members in B. Difference: A's
// members not in B, then B's members not in A. Orders are the sides' own.
std::vector<common::CodeID> combineSectors(const std::vector<common::CodeID>& a,
                                           const std::vector<common::CodeID>& b, SectorOperation operation);

} // namespace tools

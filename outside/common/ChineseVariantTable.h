// Simplified/traditional character pairs of GBK (see ChineseVariantTable.cpp for the origin).
#pragma once

#include <cstddef>
#include <cstdint>

namespace common_detail {

struct VariantPair {
    uint16_t from; // GBK code, lead byte high
    uint16_t to;
};

extern const VariantPair kSimplifiedToTraditional[];
extern const size_t kSimplifiedToTraditionalCount;
extern const VariantPair kTraditionalToSimplified[];
extern const size_t kTraditionalToSimplifiedCount;

} // namespace common_detail

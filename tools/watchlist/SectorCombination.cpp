/*
 * Combines two code lists by filtering one against a hash set of the other. combineSectors builds
 * the set over b, and appendWhere copies the codes whose membership matches a flag, keeping list
 * order and repeats. The difference needs a second set, over a.
 */
#include "SectorCombination.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace tools {

namespace {

// Kind and market are mixed in with the text, so equal code texts of different markets usually
// start at different slots.
size_t codeHash(const common::CodeID& code)
{
    size_t hash = std::hash<std::string_view>()(code.code);
    hash ^= size_t(uint32_t(code.kind)) * 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash ^= size_t(uint32_t(code.market)) * 0xC2B2AE3D27D4EB4Full + (hash << 6) + (hash >> 2);
    return hash;
}

// The codes of one side in a flat open-addressing table of positions (no node per code), at
// most half full, so a look-up is a few probes in one array.
class CodeSet {
public:
    explicit CodeSet(const std::vector<common::CodeID>& codes) : m_codes(codes)
    {
        size_t size = 16;
        // The size is a power of two, so the mask can replace a modulo: 20 codes need 40 slots and
        // get 64. At least half the slots stay empty, which is what ends the probe loops here and
        // in contains.
        while (size < codes.size() * 2)
            size <<= 1;
        m_mask = size - 1;
        m_slots.assign(size, 0);
        for (size_t at = 0; at < codes.size(); ++at) {
            size_t slot = codeHash(codes[at]) & m_mask;
            while (m_slots[slot] != 0) {
                if (codes[m_slots[slot] - 1] == codes[at])
                    break; // already held
                slot = (slot + 1) & m_mask;
            }
            if (m_slots[slot] == 0)
                m_slots[slot] = uint32_t(at + 1);
        }
    }
    bool contains(const common::CodeID& code) const
    {
        for (size_t slot = codeHash(code) & m_mask; m_slots[slot] != 0; slot = (slot + 1) & m_mask)
            if (m_codes[m_slots[slot] - 1] == code)
                return true;
        return false;
    }

private:
    // A reference, not a copy: the list must outlive the set and stay unchanged, since the slots
    // hold positions in it.
    const std::vector<common::CodeID>& m_codes;
    std::vector<uint32_t> m_slots; // position + 1 in m_codes; 0 is empty
    size_t m_mask = 0;
};

void appendWhere(std::vector<common::CodeID>& out, const std::vector<common::CodeID>& from, const CodeSet& other,
                 bool inOther)
{
    for (const common::CodeID& code : from)
        if (other.contains(code) == inOther)
            out.push_back(code);
}

} // namespace

std::vector<common::CodeID> combineSectors(const std::vector<common::CodeID>& a,
                                           const std::vector<common::CodeID>& b, SectorOperation operation)
{
    std::vector<common::CodeID> out;
    out.reserve(a.size() + b.size());
    const CodeSet inB(b);
    switch (operation) {
    case SectorOperation::Union:
        appendWhere(out, a, inB, false);
        out.insert(out.end(), b.begin(), b.end());
        break;
    case SectorOperation::Intersection:
        appendWhere(out, a, inB, true);
        break;
    case SectorOperation::Difference:
        appendWhere(out, a, inB, false);
        // The temporary set lives until this call returns.
        appendWhere(out, b, CodeSet(a), false);
        break;
    }
    return out;
}

} // namespace tools

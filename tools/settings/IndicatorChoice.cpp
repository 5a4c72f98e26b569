/*
 * Keeps a sorted table of formulas and, beside it, an ordered list of indices into that table for
 * the picked ones. setFormulas must run before setStored, because it empties both and the stored
 * names are looked up in the new table. Bit 0 of an entry's flags mirrors membership in m_chosen,
 * so adding and removing change both together. buildList turns the choice back into records and
 * appends the tail remembered by setStored; differsFromStored then compares the result with what
 * was stored.
 */
#include "IndicatorChoice.h"

#include <algorithm>
#include <cstring>

#include "SchemeBook.h"

namespace tools {

std::string IndicatorEntry::displayText() const
{
    return description.empty() ? name : name + "-" + description;
}

TechIndex makeTechIndex(const std::string& name, const std::string& description, int kind, int lineType)
{
    TechIndex record;
    // Zeroing first and copying at most size - 1 bytes leaves both text fields terminated.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
    std::memcpy(record.index_name, description.data(), std::min(description.size(), sizeof record.index_name - 1));
    record.index_type = kind;
    record.line_type = lineType;
    return record;
}

namespace {

// strnlen stops at the field's width, so a field filled to its last byte without a terminator is
// not read past its end.
std::string fieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

} // namespace

void IndicatorChoice::setFormulas(const std::vector<formula::ExpPropery>& formulas)
{
    m_entries.clear();
    m_chosen.clear();
    m_entries.reserve(formulas.size());
    for (const formula::ExpPropery& f : formulas)
        m_entries.push_back(IndicatorEntry{f.name, f.description, int(f.kind), f.style & ~1});
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const IndicatorEntry& a, const IndicatorEntry& b) {
        // std::string compares as unsigned bytes.
        return a.name < b.name;
    });
}

// The last record belongs to the tail whatever its type. With types 1, 1, 0, 5 the scan starts at
// 3, steps back over the 0 to 2 and stops at the 1, giving 2. A single record gives 0, so it is
// all tail.
size_t fixedTailStart(const std::vector<TechIndex>& stored)
{
    if (stored.empty())
        return 0;
    size_t at = stored.size() - 1;
    while (at > 0 && stored[at - 1].index_type == 0)
        --at;
    return at;
}

void IndicatorChoice::setStored(const std::vector<TechIndex>& stored)
{
    m_stored = stored;
    for (int& position : m_chosen)
        m_entries[size_t(position)].flags &= ~1;
    m_chosen.clear();
    for (size_t i = 0; i < fixedTailStart(stored); ++i) {
        const int at = find(fieldText(stored[i].name, sizeof stored[i].name), stored[i].index_type);
        // Unknown formulas and repeats are dropped here, so the built list comes out shorter and
        // counts as different from the stored one.
        if (at < 0 || m_entries[size_t(at)].chosen())
            continue;
        m_entries[size_t(at)].flags |= 1;
        m_chosen.push_back(at);
    }
}

// A linear search, because the table is sorted with regard to case while this match ignores it.
int IndicatorChoice::find(const std::string& name, int kind) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind == kind && sameNameIgnoringCase(m_entries[i].name, name))
            return int(i);
    return -1;
}

int IndicatorChoice::chosenPositionOf(const std::string& name, int kind) const
{
    for (size_t i = 0; i < m_chosen.size(); ++i) {
        const IndicatorEntry& entry = m_entries[size_t(m_chosen[i])];
        if (entry.kind == kind && sameNameIgnoringCase(entry.name, name))
            return int(i);
    }
    return -1;
}

int IndicatorChoice::add(int entry)
{
    if (entry < 0 || entry >= int(m_entries.size()))
        return -1;
    IndicatorEntry& wanted = m_entries[size_t(entry)];
    // Compares name and kind, not the flag: two table entries may share both, and adding the
    // second then answers the first one's position.
    const int already = chosenPositionOf(wanted.name, wanted.kind);
    if (already >= 0)
        return already;
    m_chosen.push_back(entry);
    wanted.flags |= 1;
    return int(m_chosen.size()) - 1;
}

int IndicatorChoice::remove(int position)
{
    if (position < 0 || position >= int(m_chosen.size()))
        return -1;
    m_entries[size_t(m_chosen[size_t(position)])].flags &= ~1;
    m_chosen.erase(m_chosen.begin() + position);
    if (m_chosen.empty())
        return -1;
    // Selects the item above: removing position 2 gives 1, while removing 0 gives the item that
    // slid into 0.
    return position > 0 ? position - 1 : 0;
}

void IndicatorChoice::removeAll()
{
    for (int position : m_chosen)
        m_entries[size_t(position)].flags &= ~1;
    m_chosen.clear();
}

int IndicatorChoice::moveUp(int position)
{
    if (position <= 0 || position >= int(m_chosen.size()))
        return position;
    std::swap(m_chosen[size_t(position - 1)], m_chosen[size_t(position)]);
    return position - 1;
}

int IndicatorChoice::moveDown(int position)
{
    if (position < 0 || position + 1 >= int(m_chosen.size()))
        return position;
    std::swap(m_chosen[size_t(position)], m_chosen[size_t(position + 1)]);
    return position + 1;
}

std::vector<TechIndex> IndicatorChoice::buildList() const
{
    std::vector<TechIndex> list;
    for (int position : m_chosen) {
        const IndicatorEntry& entry = m_entries[size_t(position)];
        // The mask keeps the chosen mark out of line_type.
        list.push_back(makeTechIndex(entry.name, entry.description, entry.kind, entry.flags & ~1));
    }
    // The fixed tail, once.
    for (size_t i = fixedTailStart(m_stored); i < m_stored.size(); ++i) {
        const TechIndex& tail = m_stored[i];
        list.push_back(makeTechIndex(fieldText(tail.name, sizeof tail.name),
                                     fieldText(tail.index_name, sizeof tail.index_name), tail.index_type,
                                     tail.line_type));
    }
    return list;
}

// Order and letter case count, description and line type do not; swapping two different indicators
// is enough to answer true.
bool IndicatorChoice::differsFromStored(const std::vector<TechIndex>& list) const
{
    if (list.size() != m_stored.size())
        return true;
    for (size_t i = 0; i < list.size(); ++i)
        if (std::strncmp(list[i].name, m_stored[i].name, sizeof list[i].name) != 0 ||
            list[i].index_type != m_stored[i].index_type)
            return true;
    return false;
}

} // namespace tools

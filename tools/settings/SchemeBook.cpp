/*
 * Works on copies of the colour schemes, so that edits, copies and removals reach the colour store
 * only in apply; restore is the exception and asks the store for a reset at once. load must come
 * first: it fills the records and notes the store's names and the scheme in use, which apply later
 * compares against. Names tie a record to its stored scheme and are matched without regard to
 * ASCII case. changedIds limits what apply writes for a scheme that already exists.
 */
#include "SchemeBook.h"

#include <algorithm>
#include <cstring>

namespace tools {

bool sameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Hex bytes 81 41 and 81 61 therefore differ, though 41 and 61 alone are A and a. A lead
        // byte that ends the string has no trail byte and goes to the plain comparison below.
        if (x >= 0x81 && i + 1 < a.size()) {
            // A double-byte character: its trail byte may look like a letter, compare it as is.
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

ColorProperty* SchemeRecord::entryOf(WORD id)
{
    for (ColorProperty& entry : entries)
        if (WORD(entry.id) == id)
            return &entry;
    return nullptr;
}

const ColorProperty* SchemeRecord::entryOf(WORD id) const
{
    return const_cast<SchemeRecord*>(this)->entryOf(id);
}

bool SchemeRecord::setColourAt(int position, COLORREF colour)
{
    if (position < 0 || position >= kEditableColourCount)
        return false;
    const WORD id = kEditableColourIds[position];
    ColorProperty* entry = entryOf(id);
    if (!entry)
        return false;
    if (entry->colour == colour)
        return true;
    entry->colour = colour;
    // An id is listed once however often its colour is edited. Setting the original colour back
    // leaves it listed; apply compares with the store and then writes nothing.
    if (std::find(changedIds.begin(), changedIds.end(), id) == changedIds.end())
        changedIds.push_back(id);
    return true;
}

void SchemeBook::load(IMxColor* colours)
{
    m_records.clear();
    m_storeNames.clear();
    if (!colours)
        return;
    colours->Save();
    m_inUseAtStart = colours->GetCurrentScheme();
    m_builtInCount = colours->GetDefaultSchemeCount();
    std::vector<std::string> names;
    colours->GetSchemeNames(names);
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        SchemeRecord record;
        record.name = name;
        // A colour the store does not have gets no entry, and setColourAt later answers false for
        // it.
        for (WORD id : kEditableColourIds)
            if (const ColorProperty* stored = colours->GetColorProperty(id, name))
                record.entries.push_back(*stored);
        m_records.push_back(std::move(record));
        // Stays as loaded while m_records changes; apply tells added and removed schemes by
        // comparing the two.
        m_storeNames.push_back(name);
    }
}

int SchemeBook::indexOf(const std::string& name) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (sameNameIgnoringCase(m_records[i].name, name))
            return int(i);
    return -1;
}

std::vector<std::string> SchemeBook::names() const
{
    std::vector<std::string> out;
    for (const SchemeRecord& record : m_records)
        out.push_back(record.name);
    return out;
}

SchemeRecord* SchemeBook::saveAs(int from, const std::string& name)
{
    if (from < 0 || from >= int(m_records.size()))
        return nullptr;
    const SchemeRecord& source = m_records[size_t(from)];
    SchemeRecord made;
    made.name = name;
    // A copy of an unsaved copy points back to the first source: loaded A saved as B, then B as C,
    // gives C the base A, a name that came from the store.
    made.baseName = source.baseName.empty() ? source.name : source.baseName;
    made.entries = source.entries;
    m_records.push_back(std::move(made));
    // The pointer holds only until m_records changes again, which may move its elements.
    return &m_records.back();
}

void SchemeBook::remove(int index)
{
    if (index >= 0 && index < int(m_records.size()))
        m_records.erase(m_records.begin() + index);
}

SchemeBook::Restore SchemeBook::restore(IMxColor* colours, int index)
{
    if (!colours || index < 0 || index >= int(m_records.size()))
        return Restore::Declined;
    SchemeRecord& record = m_records[size_t(index)];
    const std::vector<UINT> ids(std::begin(kEditableColourIds), std::end(kEditableColourIds));
    if (!colours->ResetScheme(record.name, ids)) {
        // The store keeps what it had: the record drops its unsaved edits.
        for (WORD id : record.changedIds)
            if (ColorProperty* entry = record.entryOf(id))
                if (const ColorProperty* stored = colours->GetColorProperty(id, record.name))
                    entry->colour = stored->colour;
        record.changedIds.clear();
        return Restore::Declined;
    }
    for (int position = 0; position < kEditableColourCount; ++position)
        if (const ColorProperty* stored = colours->GetColorProperty(kEditableColourIds[position], record.name))
            record.setColourAt(position, stored->colour);
    // changedIds now holds the unsaved edits plus whatever the loop above found different, so it
    // must be read before it is cleared. An unedited scheme that the reset left as it was answers
    // Restored even when in use.
    const bool inUse = sameNameIgnoringCase(record.name, m_inUseAtStart) && !record.changedIds.empty();
    record.changedIds.clear();
    return inUse ? Restore::RestoredInUse : Restore::Restored;
}

int SchemeBook::apply(IMxColor* colours, int selected) const
{
    if (!colours)
        return 0;
    // Without a valid selection the name is empty: that counts as a switch if a scheme was in use,
    // but no current scheme is set below.
    const std::string chosen =
        selected >= 0 && selected < int(m_records.size()) ? m_records[size_t(selected)].name : std::string();
    const bool switched = !sameNameIgnoringCase(chosen, m_inUseAtStart);
    int changed = switched ? 1 : 0;
    std::vector<std::string> left = m_storeNames;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const SchemeRecord& record = m_records[i];
        auto stored = std::find_if(left.begin(), left.end(),
                                   [&](const std::string& n) { return sameNameIgnoringCase(n, record.name); });
        if (stored != left.end()) {
            left.erase(stored);
            bool wrote = false;
            for (WORD id : record.changedIds) {
                const ColorProperty* entry = record.entryOf(id);
                const ColorProperty* now = colours->GetColorProperty(id, record.name);
                if (entry && (!now || now->colour != entry->colour)) {
                    colours->SetSchemeColor(record.name, id, entry->colour);
                    wrote = true;
                }
            }
            // Edits to a scheme that is not selected are written but do not by themselves call for
            // the notice.
            if (wrote && int(i) == selected)
                changed = 1;
            continue;
        }
        colours->AddScheme(record.name, record.baseName);
        for (const ColorProperty& entry : record.entries)
            colours->SetSchemeColor(record.name, WORD(entry.id), entry.colour);
    }
    // Deleting comes after the loop, so a new scheme can still be added from a base that is being
    // removed.
    for (const std::string& gone : left)
        colours->DeleteScheme(gone);
    if (switched && !chosen.empty())
        colours->SetCurrentScheme(chosen);
    // A change the notice announces stays unsaved, so its receivers see the section modified.
    if (!changed)
        colours->Save();
    return changed;
}

} // namespace tools

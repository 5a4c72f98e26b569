// The colour page's own copy of every colour scheme while the settings sheet is open: edits by
// colour id, save-as, delete and restore, and the write-back on OK.
#pragma once

#include <string>
#include <vector>

#include "config/IColorCfg.h"

namespace tools {

// The thirteen colours the page lets the user edit, in list order.
inline constexpr WORD kEditableColourIds[] = {3, 118, 120, 119, 121, 10, 12, 7, 13, 17, 104, 103, 114};
inline constexpr int kEditableColourCount = int(sizeof kEditableColourIds / sizeof kEditableColourIds[0]);

struct SchemeRecord {
    std::string name;
    int selectedItem = 0;
    // One copy per editable id the scheme has, in list order; a scheme may lack some ids.
    std::vector<ColorProperty> entries;
    // For a scheme made by save-as: the stored scheme it descends from.
    std::string baseName;
    // Ids whose colour the user changed, each once, in order of first change.
    std::vector<WORD> changedIds;

    ColorProperty* entryOf(WORD id);
    const ColorProperty* entryOf(WORD id) const;
    // Sets the colour of the list position's id. The entry is found by its id, so a scheme
    // lacking an earlier id never shifts an edit onto another colour. False when the position
    // is outside the list or the scheme lacks that id.
    bool setColourAt(int position, COLORREF colour);
};

class SchemeBook {
public:
    // Reads every scheme of the section (it saves the section's pending changes first).
    void load(IMxColor* colours);

    std::vector<SchemeRecord>& records() { return m_records; }
    const std::vector<SchemeRecord>& records() const { return m_records; }
    const std::string& inUseAtStart() const { return m_inUseAtStart; }
    int builtInCount() const { return m_builtInCount; }
    // Position of the record by name without regard to case; -1 when none.
    int indexOf(const std::string& name) const;
    std::vector<std::string> names() const;

    // Appends a copy of the record at `from` under the name; its base is the source's base, or
    // the source's name when it came from the store. Null when `from` is out of range.
    SchemeRecord* saveAs(int from, const std::string& name);
    void remove(int index);

    enum class Restore { Declined, Restored, RestoredInUse };
    // Asks the section to restore the record's editable ids and takes the restored colours.
    // RestoredInUse: the scheme in use changed, the caller sends the settings-changed notice
    // before Save() is called. Declined: the record's unsaved edits are discarded.
    Restore restore(IMxColor* colours, int index);

    // OK: writes the differences into the section; answers the page's changed flag.
    int apply(IMxColor* colours, int selected) const;

private:
    std::vector<SchemeRecord> m_records;
    std::vector<std::string> m_storeNames;
    std::string m_inUseAtStart;
    int m_builtInCount = 0;
};

bool sameNameIgnoringCase(const std::string& a, const std::string& b);

} // namespace tools

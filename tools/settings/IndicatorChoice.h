// What the "定义常用指标" page edits: every indicator formula in name order, the chosen ones
// in the order of the chart's indicator tab bar, and the list written back on OK. The stored
// list's fixed tail (the bar's "更多指标" and "保存模板" items: its last record and the records of
// index type 0 right before it, which name no formula) is not offered and is written back once,
// after the user's list.
#pragma once

#include <string>
#include <vector>

#include "config/IKLineTabCfg.h"
#include "formula/IIndicalcMng.h"

namespace tools {

struct IndicatorEntry {
    std::string name;
    std::string description;
    int kind = 0;
    int flags = 0; // the formula's style without bit 0; bit 0 marks the entry chosen

    bool chosen() const { return (flags & 1) != 0; }
    std::string displayText() const;
};

class IndicatorChoice {
public:
    // Every formula of the list, sorted by name byte by byte (a stable sort).
    void setFormulas(const std::vector<formula::ExpPropery>& formulas);
    // The stored tab bar; every record before the fixed tail whose formula exists is chosen.
    void setStored(const std::vector<TechIndex>& stored);

    const std::vector<IndicatorEntry>& entries() const { return m_entries; }
    // Positions into entries(), in the chosen list's order.
    const std::vector<int>& chosen() const { return m_chosen; }
    // The first entry of the name (without regard to case) and kind; -1 when none.
    int find(const std::string& name, int kind) const;
    int chosenPositionOf(const std::string& name, int kind) const;

    // Adds the entry; when one of its name and kind is chosen already, answers that position
    // and adds nothing. Answers the chosen position to select, -1 for an entry out of range.
    int add(int entry);
    // Removes the chosen item; answers the position to select next (-1: none left or out of range).
    int remove(int position);
    void removeAll();
    // Moves the chosen item up or down by one; answers its new position (unchanged at an end).
    int moveUp(int position);
    int moveDown(int position);

    // The list OK writes: the chosen entries, then the stored fixed tail.
    std::vector<TechIndex> buildList() const;
    bool differsFromStored(const std::vector<TechIndex>& list) const;

private:
    std::vector<IndicatorEntry> m_entries;
    std::vector<int> m_chosen;
    std::vector<TechIndex> m_stored;
};

// The record of a name and description, each cut to 31 bytes.
TechIndex makeTechIndex(const std::string& name, const std::string& description, int kind, int lineType);
// Where the stored list's fixed tail starts (its size when the list is empty).
size_t fixedTailStart(const std::vector<TechIndex>& stored);

} // namespace tools

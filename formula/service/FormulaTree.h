// CFormulaTree: the formula manager's tree of formulas, kept by the formula service while the
// manager is open. Kinds hold formula types, types hold formulas by name; the change window
// keeps it in step with the formula set (added, deleted, changed or renamed formulas).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FormulaCore.h"

namespace formula {

class CIndexFormula;
class CIndexFormulaSet;

class CFormulaTree final : public IFormulaTree {
public:
    struct Item {
        int kind = 1;
        uint16_t formulaType = 0;
        std::string name;
        CIndexFormula* formula = nullptr; // the set's record, not owned
    };

    // Every formula of the set, of every kind (under the set's critical section).
    void Fill(const CIndexFormulaSet& set);

    // IFormulaTree
    void AddItem(CIndexFormula* formula) override;
    void RemoveItem(CIndexFormula* formula) override;
    void UpdateItem(int kind, const std::string& oldName, CIndexFormula* formula) override;

    size_t GetCount() const { return m_items.size(); }
    const Item* Find(const std::string& name, int kind) const;
    // The formulas of one type of one kind, ordered by name.
    std::vector<const Item*> ItemsOf(int kind, uint16_t formulaType) const;
    // The types of one kind that hold formulas, ascending.
    std::vector<uint16_t> TypesOf(int kind) const;

private:
    void insert(const Item& item);
    // Items ordered by kind, type and name.
    std::vector<Item> m_items;
};

} // namespace formula

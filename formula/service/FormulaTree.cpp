/*
 * Presents a tree of kinds, types and names over one flat vector that insert keeps sorted, so the
 * levels exist only as runs of neighbouring items. Fill rebuilds it from the formula set, and the
 * change methods adjust single items. Pointers returned by Find and ItemsOf point into the vector
 * and may be invalid after any such change.
 */
#include "FormulaTree.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#include "../store/IndexFormula.h"

namespace formula {

namespace {

// Compares kind, then type, then name: (1, 5, "B") sorts before (1, 6, "A").
bool before(const CFormulaTree::Item& a, const CFormulaTree::Item& b)
{
    return std::tie(a.kind, a.formulaType, a.name) < std::tie(b.kind, b.formulaType, b.name);
}

// Copies kind, type and name, so a renamed formula keeps its old name and place here until
// UpdateItem.
CFormulaTree::Item itemOf(CIndexFormula* formula)
{
    return CFormulaTree::Item{formula->GetType(), formula->GetFormulaType(), formula->GetName(), formula};
}

} // namespace

void CFormulaTree::Fill(const CIndexFormulaSet& set)
{
    std::lock_guard<std::recursive_mutex> lock(set.CriticalSection());
    m_items.clear();
    for (int kind : {1, 2, 4, 8})
        for (int i = 0; i < set.GetCount(kind); ++i)
            if (CIndexFormula* formula = set.GetAt(kind, i))
                insert(itemOf(formula));
}

void CFormulaTree::insert(const Item& item)
{
    m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), item, before), item);
}

void CFormulaTree::AddItem(CIndexFormula* formula)
{
    if (!formula)
        return;
    // One item per formula record and per name of a kind.
    for (const Item& item : m_items)
        if (item.formula == formula || (item.kind == formula->GetType() && item.name == formula->GetName()))
            return;
    insert(itemOf(formula));
}

void CFormulaTree::RemoveItem(CIndexFormula* formula)
{
    // Only the address is compared; the record itself is not read.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [formula](const Item& item) { return item.formula == formula; }),
                  m_items.end());
}

void CFormulaTree::UpdateItem(int kind, const std::string& oldName, CIndexFormula* formula)
{
    if (!formula)
        return;
    // The item under the old name (or of the record) takes the formula's name and type now;
    // a formula the tree did not hold is added.
    auto found = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) {
        return item.formula == formula || (item.kind == kind && item.name == oldName);
    });
    // Erased and inserted again because a new name or type changes the sorted place; AddItem still
    // refuses a name that another item of that kind holds.
    if (found != m_items.end())
        m_items.erase(found);
    AddItem(formula);
}

const CFormulaTree::Item* CFormulaTree::Find(const std::string& name, int kind) const
{
    for (const Item& item : m_items)
        if (item.kind == kind && item.name == name)
            return &item;
    return nullptr;
}

std::vector<const CFormulaTree::Item*> CFormulaTree::ItemsOf(int kind, uint16_t formulaType) const
{
    std::vector<const Item*> out;
    for (const Item& item : m_items)
        if (item.kind == kind && item.formulaType == formulaType)
            out.push_back(&item);
    return out;
}

std::vector<uint16_t> CFormulaTree::TypesOf(int kind) const
{
    std::vector<uint16_t> out;
    // Relies on the sort order: equal types of a kind are adjacent, so types 2, 2, 5 yield 2, 5.
    for (const Item& item : m_items)
        if (item.kind == kind && (out.empty() || out.back() != item.formulaType))
            out.push_back(item.formulaType);
    return out;
}

} // namespace formula

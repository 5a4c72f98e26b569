// A name-indexed list in insertion order; owns its items unless told otherwise.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace formula {

template <typename Item> class CMapFormulaData {
public:
    CMapFormulaData() = default;
    explicit CMapFormulaData(bool owning) : m_owning(owning) {}
    ~CMapFormulaData() { Clear(); }
    CMapFormulaData(const CMapFormulaData&) = delete;
    CMapFormulaData& operator=(const CMapFormulaData&) = delete;

    // Refuses an empty name, a null item or a name already present.
    bool Add(const std::string& name, Item* item)
    {
        if (name.empty() || !item || m_names.count(name))
            return false;
        m_names.emplace(name, item);
        m_order.push_back(item);
        return true;
    }
    bool Lookup(const std::string& name, Item*& item) const
    {
        auto it = m_names.find(name);
        if (it == m_names.end())
            return false;
        item = it->second;
        return true;
    }
    Item* Find(const std::string& name) const
    {
        auto it = m_names.find(name);
        return it == m_names.end() ? nullptr : it->second;
    }
    // Takes the item out without deleting it; null when absent.
    Item* Detach(const std::string& name)
    {
        auto it = m_names.find(name);
        if (it == m_names.end())
            return nullptr;
        Item* item = it->second;
        m_names.erase(it);
        for (auto pos = m_order.begin(); pos != m_order.end(); ++pos)
            if (*pos == item) {
                m_order.erase(pos);
                break;
            }
        return item;
    }
    Item* GetAt(int i) const
    {
        return i >= 0 && i < GetCount() ? m_order[static_cast<size_t>(i)] : nullptr;
    }
    int GetCount() const { return static_cast<int>(m_order.size()); }
    // Takes the item out; deletes it when asked and the list owns its items.
    void Remove(const std::string& name, bool deleteIt)
    {
        Item* item = Detach(name);
        if (deleteIt && m_owning)
            delete item;
    }
    void RemoveAll() { Clear(); }
    void SetOwnsItems(bool owning) { m_owning = owning; }
    bool OwnsItems() const { return m_owning; }
    // Exchanges the items (not the owning flags) with another list.
    void Swap(CMapFormulaData& other)
    {
        m_names.swap(other.m_names);
        m_order.swap(other.m_order);
    }
    void Clear()
    {
        if (m_owning)
            for (Item* item : m_order)
                delete item;
        m_order.clear();
        m_names.clear();
    }

private:
    std::map<std::string, Item*> m_names;
    std::vector<Item*> m_order;
    bool m_owning = true;
};

} // namespace formula

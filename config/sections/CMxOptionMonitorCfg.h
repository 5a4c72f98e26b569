// CMxOptionMonitorCfg: slot 26. The document is read once into memory; the columns and the
// pricing parameters are written into the user overlay at Save and at destruction.
#pragma once

#include "config/IOptionMonitorCfg.h"

#include <map>
#include <memory>
#include <vector>

// Serves the option monitor's tables and settings from memory, with one set of lists for the
// object table and one for the T table. Indicators are owned by the lists and found by id through
// maps that point into them. The getters are bounds-checked, and the column edits share add() and
// remove(). Changes reach the document at Save() or on destruction.
class CConfigBase;

namespace prefstore {

class CMxOptionMonitorCfg final : public IMxOptionMonitorCfg {
public:
    CMxOptionMonitorCfg(); // its own storage on 3159 and the program's files
    // Takes ownership of the storage, which may be null; the lists are then empty and Save()
    // returns 0.
    explicit CMxOptionMonitorCfg(std::unique_ptr<CConfigBase> storage);
    ~CMxOptionMonitorCfg() override;

    int Save() override;
    int IsModified() override;
    unsigned GetObjectIndicatorCount() override { return unsigned(m_objectList.size()); }
    // The returned indicator belongs to this object and must not be deleted; an index past the end
    // gives null.
    OptionIndicator* GetObjectIndicator(unsigned index) override
    {
        return index < m_objectList.size() ? m_objectList[index].get() : nullptr;
    }
    OptionIndicator* FindObjectIndicator(unsigned id) override { return find(m_objectMap, id); }
    unsigned GetObjectColumnCount() override { return unsigned(m_objectColumns.size()); }
    int GetObjectColumn(unsigned index) override
    {
        // -1 marks an index past the end.
        return index < m_objectColumns.size() ? m_objectColumns[index] : -1;
    }
    int AddObjectColumn(int id) override { return add(m_objectColumns, id); }
    int RemoveObjectColumn(int id) override { return remove(m_objectColumns, id); }
    unsigned GetTIndicatorCount() override { return unsigned(m_tList.size()); }
    OptionIndicator* GetTIndicator(unsigned index) override
    {
        return index < m_tList.size() ? m_tList[index].get() : nullptr;
    }
    OptionIndicator* FindTIndicator(unsigned id) override { return find(m_tMap, id); }
    unsigned GetTColumnCount() override { return unsigned(m_tColumns.size()); }
    int GetTColumn(unsigned index) override
    {
        return index < m_tColumns.size() ? m_tColumns[index] : -1;
    }
    unsigned GetClassifyCount() override { return unsigned(m_classifies.size()); }
    OptionClassify* GetClassify(unsigned index) override
    {
        return index < m_classifies.size() ? m_classifies[index].get() : nullptr;
    }
    int AddTColumn(int id) override { return add(m_tColumns, id); }
    int RemoveTColumn(int id) override { return remove(m_tColumns, id); }
    int ClearTColumns() override
    {
        m_tColumns.clear();
        return 1;
    }
    // Any non-zero argument selects the left set. The pointer leads to the member itself, so edits
    // through it are what the next Save() writes.
    OptionPricingParams* GetPricingParams(int left) override { return left ? &m_left : &m_right; }

private:
    void load();
    static OptionIndicator* find(std::map<unsigned, OptionIndicator*>& map, unsigned id)
    {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }
    static int add(std::vector<int>& columns, int id);
    static int remove(std::vector<int>& columns, int id);

    int m_loaded = 0;
    std::unique_ptr<CConfigBase> m_storage;
    std::vector<std::unique_ptr<OptionIndicator>> m_objectList;
    // Does not own its indicators: it must never outlive or be filled apart from m_objectList.
    // m_tMap depends on m_tList in the same way.
    std::map<unsigned, OptionIndicator*> m_objectMap;
    std::vector<int> m_objectColumns;
    std::vector<std::unique_ptr<OptionIndicator>> m_tList;
    std::map<unsigned, OptionIndicator*> m_tMap;
    std::vector<std::unique_ptr<OptionClassify>> m_classifies;
    // Shown order of the T columns; add() appends at the end.
    std::vector<int> m_tColumns;
    OptionPricingParams m_left;
    OptionPricingParams m_right;
};

} // namespace prefstore

// A list of record pointers that owns its records: Interface is the list's interface, Made the
// record class that NewItem makes. Index operations out of range answer null or false and
// change nothing. No lock: the owners decide which thread touches a list.
#pragma once

#include <algorithm>
#include <vector>

namespace trading {

template <class Interface, class Record, class Made> class COwningList : public Interface {
public:
    using InterfaceType = Interface;
    ~COwningList() override { DeleteAll(); }

    int GetCount() override { return static_cast<int>(m_records.size()); }
    bool Add(Record* record) override
    {
        if (!record)
            return false;
        m_records.push_back(record);
        return true;
    }
    bool AddAll(Interface* other) override
    {
        if (!other || other->GetCount() == 0 || other == this)
            return false;
        for (int index = 0; index < other->GetCount(); ++index)
            Add(other->GetAt(index));
        return true;
    }
    // Overrides the interface's DeleteItem where it has one.
    virtual bool DeleteItem(Record* record)
    {
        auto found = std::find(m_records.begin(), m_records.end(), record);
        if (!record || found == m_records.end())
            return false;
        delete *found;
        m_records.erase(found);
        return true;
    }
    bool DeleteAt(int index) override
    {
        if (!inRange(index))
            return false;
        delete m_records[index];
        m_records.erase(m_records.begin() + index);
        return true;
    }
    Record* GetAt(int index) override { return inRange(index) ? m_records[index] : nullptr; }
    Record* NewItem() override { return new Made(); }
    void DeleteAll() override
    {
        for (Record* record : m_records)
            delete record;
        m_records.clear();
    }
    void Release() override { delete this; }

protected:
    bool inRange(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_records.size());
    }
    // Stable sort by a value the caller reads from each record.
    template <class Value> void sortBy(Value (*read)(Record*), int descending)
    {
        std::stable_sort(m_records.begin(), m_records.end(), [&](Record* left, Record* right) {
            return descending ? read(right) < read(left) : read(left) < read(right);
        });
    }
    std::vector<Record*> m_records;
};

} // namespace trading

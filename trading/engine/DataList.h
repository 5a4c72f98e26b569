// The reference-counted list of records. It owns its items; Release at 0 (or below) deletes
// it and every item it still holds, exactly once.
#pragma once

#include "trading/IDataItem.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace trading {

class CDataList : public virtual IDataList {
public:
    CDataList();
    CDataList(const CDataList&) = delete;
    CDataList& operator=(const CDataList&) = delete;

    int Release() override;
    int AddRef() override;
    int GetCount() override;
    IDataItem* FindItem(const char* key, const char* value) override;
    IDataItem* GetAt(int index) override;
    void Add(IDataItem* item) override;
    void InsertAt(int index, IDataItem* item) override;
    void DeleteAt(int index) override;
    void DeleteAll() override;
    void RemoveAll() override;
    void RemoveAt(int index) override;
    IDataItem* CreateItem() override;
    void Lock() override;
    bool TryLock() override;
    void Unlock() override;
    IDataList* Clone() override;
    int GetSerial() override;
    void SetAt(int index, IDataItem* item) override;
    void KeepOnlyValues(const char* key, const char* values) override;
    void Append(IDataList* other, int copyFlag) override;

    virtual ~CDataList();
    // A new, empty list of the class the clone of this list is made of.
    virtual IDataList* CreateList();

    // Whether the row is one this list holds now (compared by address, never read).
    bool holds(const IDataItem* row);

    // The process-wide serial the next list will take (for tests and diagnostics).
    static int peekNextSerial();

protected:
    // The stored item without class checks, for typed lists.
    IDataItem* rawAt(int index) const;

private:
    bool inRange(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

    std::vector<IDataItem*> m_items;
    std::recursive_mutex m_lock;
    int m_serial;
    std::atomic<int> m_references{1};
};

} // namespace trading

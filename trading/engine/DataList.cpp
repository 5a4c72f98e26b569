#include "engine/DataList.h"

#include <algorithm>

#include "engine/DataItem.h"
#include "engine/TextRules.h"

#include <cstring>
#include <string>

namespace trading {
namespace {

std::atomic<int> g_nextSerial{1};

} // namespace

CDataList::CDataList() : m_serial(g_nextSerial.fetch_add(1)) {}

CDataList::~CDataList()
{
    for (IDataItem* item : m_items)
        delete item;
}

int CDataList::peekNextSerial()
{
    return g_nextSerial.load();
}

int CDataList::Release()
{
    int count = m_references.fetch_sub(1) - 1;
    // Only the release that crosses from 1 to 0 deletes, so a surplus Release (count already
    // at 0 or below) can never delete a second time.
    if (count == 0)
        delete this;
    return count;
}

int CDataList::AddRef()
{
    return m_references.fetch_add(1) + 1;
}

int CDataList::GetCount()
{
    return static_cast<int>(m_items.size());
}

IDataItem* CDataList::FindItem(const char* key, const char* value)
{
    for (IDataItem* item : m_items)
        if (item && equalsIgnoreCase(item->GetValue(key), value))
            return item;
    return nullptr;
}

IDataItem* CDataList::GetAt(int index)
{
    return inRange(index) ? m_items[index] : nullptr;
}

IDataItem* CDataList::rawAt(int index) const
{
    return inRange(index) ? m_items[index] : nullptr;
}

void CDataList::Add(IDataItem* item)
{
    m_items.push_back(item);
}

void CDataList::InsertAt(int index, IDataItem* item)
{
    if (index < 0)
        return;
    if (index > static_cast<int>(m_items.size()))
        index = static_cast<int>(m_items.size());
    m_items.insert(m_items.begin() + index, item);
}

void CDataList::DeleteAt(int index)
{
    if (!inRange(index))
        return;
    IDataItem* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    delete item;
}

void CDataList::DeleteAll()
{
    int count = static_cast<IDataList*>(this)->GetCount();
    for (int i = 0; i < count && i < static_cast<int>(m_items.size()); ++i)
        delete m_items[i];
    m_items.clear();
}

void CDataList::RemoveAll()
{
    m_items.clear();
}

void CDataList::RemoveAt(int index)
{
    if (inRange(index))
        m_items.erase(m_items.begin() + index);
}

IDataItem* CDataList::CreateItem()
{
    return new CDataItem();
}

bool CDataList::holds(const IDataItem* row)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return row && std::find(m_items.begin(), m_items.end(), row) != m_items.end();
}

void CDataList::Lock()
{
    m_lock.lock();
}

bool CDataList::TryLock()
{
    return m_lock.try_lock();
}

void CDataList::Unlock()
{
    m_lock.unlock();
}

IDataList* CDataList::CreateList()
{
    return new CDataList();
}

IDataList* CDataList::Clone()
{
    IDataList* copy = CreateList();
    for (IDataItem* source : m_items) {
        IDataItem* row = static_cast<IDataList*>(this)->CreateItem();
        copyEntriesByAppend(source, row);
        copy->Add(row);
    }
    return copy;
}

int CDataList::GetSerial()
{
    return m_serial;
}

void CDataList::SetAt(int index, IDataItem* item)
{
    if (!inRange(index))
        return;
    if (m_items[index] != item)
        delete m_items[index];
    m_items[index] = item;
}

void CDataList::KeepOnlyValues(const char* key, const char* values)
{
    std::string wrapped = std::string(",") + orEmpty(values) + ",";
    for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
        std::string value = m_items[i] ? m_items[i]->GetValue(key) : std::string();
        std::string needle = "," + value + ",";
        if (wrapped.find(needle) == std::string::npos)
            static_cast<IDataList*>(this)->DeleteAt(i);
    }
}

void CDataList::Append(IDataList* other, int copyFlag)
{
    if (!other || other == static_cast<IDataList*>(this) || other->GetCount() <= 0)
        return;
    // Rows are taken as stored: a typed list's GetAt hides rows of another class.
    auto* otherList = dynamic_cast<CDataList*>(other);
    int count = other->GetCount();
    for (int i = 0; i < count; ++i) {
        IDataItem* source = otherList ? otherList->rawAt(i) : other->GetAt(i);
        if (copyFlag == 0) {
            m_items.push_back(source);
            continue;
        }
        IDataItem* row = static_cast<IDataList*>(this)->CreateItem();
        copyEntriesByAppend(source, row);
        m_items.push_back(row);
    }
}

} // namespace trading

#include "engine/DataItem.h"

#include "engine/TextRules.h"

namespace trading {

void CDataItem::RemoveAt(int index)
{
    if (inRange(index))
        m_entries.erase(m_entries.begin() + index);
}

void CDataItem::RemoveFirst(int selector)
{
    if (selector == 0 && !m_entries.empty())
        m_entries.erase(m_entries.begin());
}

std::string CDataItem::GetValueAt(int index)
{
    return inRange(index) ? m_entries[index].value : std::string();
}

std::string CDataItem::GetNameAt(int index)
{
    return inRange(index) ? m_entries[index].name : std::string();
}

char CDataItem::GetCharAt(int index)
{
    if (!inRange(index) || m_entries[index].value.empty())
        return 0;
    return m_entries[index].value[0];
}

int CDataItem::GetIntAt(int index, int defaultValue)
{
    if (!inRange(index) || m_entries[index].value.empty())
        return defaultValue;
    return readInt32(m_entries[index].value);
}

int64_t CDataItem::GetInt64At(int index, int64_t defaultValue)
{
    if (!inRange(index) || m_entries[index].value.empty())
        return defaultValue;
    return readInt64(m_entries[index].value);
}

long CDataItem::GetLongAt(int index, long defaultValue)
{
    if (!inRange(index) || m_entries[index].value.empty())
        return defaultValue;
    return readLong(m_entries[index].value);
}

double CDataItem::GetDoubleAt(int index, double defaultValue)
{
    if (!inRange(index) || m_entries[index].value.empty())
        return defaultValue;
    return readDouble(m_entries[index].value);
}

int CDataItem::FindKey(const char* key) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (equalsIgnoreCase(m_entries[i].name, key))
            return static_cast<int>(i);
    return -1;
}

std::string CDataItem::GetValue(const char* key)
{
    int index = FindKey(key);
    return index < 0 ? std::string() : m_entries[index].value;
}

char CDataItem::GetChar(const char* key)
{
    int index = FindKey(key);
    if (index < 0)
        return 0;
    return static_cast<IDataItem*>(this)->GetCharAt(index);
}

int CDataItem::GetInt(const char* key, int defaultValue)
{
    int index = FindKey(key);
    if (index < 0 || m_entries[index].value.empty())
        return defaultValue;
    return readInt32(m_entries[index].value);
}

int64_t CDataItem::GetInt64(const char* key, int64_t defaultValue)
{
    int index = FindKey(key);
    if (index < 0 || m_entries[index].value.empty())
        return defaultValue;
    return readInt64(m_entries[index].value);
}

long CDataItem::GetLong(const char* key, long defaultValue)
{
    int index = FindKey(key);
    if (index < 0 || m_entries[index].value.empty())
        return defaultValue;
    return readLong(m_entries[index].value);
}

double CDataItem::GetDouble(const char* key, double defaultValue)
{
    int index = FindKey(key);
    if (index < 0 || m_entries[index].value.empty())
        return defaultValue;
    return readDouble(m_entries[index].value);
}

int CDataItem::GetErrorNo()
{
    return static_cast<IDataItem*>(this)->GetInt("error_no", 0);
}

std::string CDataItem::GetErrorInfo()
{
    return static_cast<IDataItem*>(this)->GetValue("error_info");
}

std::string CDataItem::GetEntrustNo()
{
    return static_cast<IDataItem*>(this)->GetValue("entrust_no");
}

std::string CDataItem::GetPositionStr()
{
    return static_cast<IDataItem*>(this)->GetValue("position_str");
}

void CDataItem::SetValue(const char* key, const char* value)
{
    int index = FindKey(key);
    if (index < 0) {
        static_cast<IDataItem*>(this)->AddValue(key, value);
        return;
    }
    m_entries[index].value = orEmpty(value);
}

void CDataItem::SetDouble(const char* key, double value)
{
    static_cast<IDataItem*>(this)->SetValue(key, formatFixed(value, 6).c_str());
}

void CDataItem::SetInt64(const char* key, int64_t value)
{
    static_cast<IDataItem*>(this)->SetValue(key, formatInt64(value).c_str());
}

void CDataItem::SetInt(const char* key, int value)
{
    static_cast<IDataItem*>(this)->SetValue(key, formatInt32(value).c_str());
}

std::string CDataItem::GetSerialNo()
{
    return static_cast<IDataItem*>(this)->GetValue("serial_no");
}

void CDataItem::AddValue(const char* name, const char* value)
{
    m_entries.emplace_back(orEmpty(name), orEmpty(value));
}

int CDataItem::GetCount()
{
    return static_cast<int>(m_entries.size());
}

void CDataItem::GetAt(int index, std::string& name, std::string& value)
{
    if (!inRange(index))
        return;
    name = m_entries[index].name;
    value = m_entries[index].value;
}

std::string CDataItem::GetFundAccount()
{
    return static_cast<IDataItem*>(this)->GetValue("fund_account");
}

std::string CDataItem::GetBranchNo()
{
    return static_cast<IDataItem*>(this)->GetValue("branch_no");
}

uint8_t CDataItem::GetMark()
{
    return m_mark;
}

uint8_t CDataItem::SetMark(uint8_t mark)
{
    return m_mark = mark;
}

void CDataItem::CopyFrom(IDataItem* other)
{
    if (!other || other == static_cast<IDataItem*>(this) || other->GetCount() <= 0)
        return;
    m_entries.clear();
    std::string name;
    std::string value;
    int count = other->GetCount();
    for (int i = 0; i < count; ++i) {
        other->GetAt(i, name, value);
        static_cast<IDataItem*>(this)->SetValue(name.c_str(), value.c_str());
    }
}

int16_t CDataItem::GetTag()
{
    return m_tag;
}

int16_t CDataItem::SetTag(int16_t tag)
{
    return m_tag = tag;
}

void CDataItem::CopyTo(IDataItem* other)
{
    if (!other || other == static_cast<IDataItem*>(this))
        return;
    for (const CNVData& entry : m_entries)
        other->SetValue(entry.name.c_str(), entry.value.c_str());
}

std::string CDataItem::textOf(const char* key) const
{
    int index = FindKey(key);
    return index < 0 ? std::string() : m_entries[index].value;
}

int CDataItem::int32Of(const char* key) const
{
    int index = FindKey(key);
    return index < 0 ? 0 : readInt32(m_entries[index].value);
}

int64_t CDataItem::int64Of(const char* key) const
{
    int index = FindKey(key);
    return index < 0 ? 0 : readInt64(m_entries[index].value);
}

double CDataItem::doubleOf(const char* key) const
{
    int index = FindKey(key);
    return index < 0 ? 0.0 : readDouble(m_entries[index].value);
}

void CDataItem::writeText(const char* key, const std::string& value)
{
    writeText(key, value.c_str());
}

void CDataItem::writeText(const char* key, const char* value)
{
    int index = FindKey(key);
    if (index < 0)
        m_entries.emplace_back(orEmpty(key), orEmpty(value));
    else
        m_entries[index].value = orEmpty(value);
}

void copyEntriesByAppend(IDataItem* source, IDataItem* target)
{
    if (!source || !target)
        return;
    std::string name;
    std::string value;
    int count = source->GetCount();
    for (int i = 0; i < count; ++i) {
        source->GetAt(i, name, value);
        target->AddValue(name.c_str(), value.c_str());
    }
}

} // namespace trading

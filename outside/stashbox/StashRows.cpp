/*
 * Keeps records as ordered name and value texts, and lists that own such records. Numeric getters
 * fetch the text by position or key and parse it with integerOf or doubleOf; numeric setters
 * format to text and end in SetValue. An absent entry reads as empty text, which is what brings in
 * the caller's default. In the list, the Delete methods free records while the Remove methods only
 * let go of them.
 */
#include "StashRows.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace stashbox {
namespace {

long long integerOf(const std::string& text, long long defaultValue)
{
    // The default replaces empty text only: "abc" gives 0 and "12x" gives 12, whatever the default
    // is.
    return text.empty() ? defaultValue : std::strtoll(text.c_str(), nullptr, 10);
}

double doubleOf(const std::string& text, double defaultValue)
{
    return text.empty() ? defaultValue : std::strtod(text.c_str(), nullptr);
}

} // namespace

int StashRow::find(const char* key) const
{
    if (!key)
        return -1;
    // Names match without regard to case and the first match wins, so of two columns with one name
    // the second is reachable only by position.
    for (size_t index = 0; index < m_entries.size(); ++index)
        if (strcasecmp(m_entries[index].first.c_str(), key) == 0)
            return static_cast<int>(index);
    return -1;
}

void StashRow::RemoveAt(int index)
{
    if (inRange(index))
        m_entries.erase(m_entries.begin() + index);
}

void StashRow::RemoveFirst(int selector)
{
    // Any selector other than 0 leaves the record as it is.
    if (selector == 0 && !m_entries.empty())
        m_entries.erase(m_entries.begin());
}

std::string StashRow::GetValueAt(int index) { return inRange(index) ? m_entries[index].second : std::string(); }
std::string StashRow::GetNameAt(int index) { return inRange(index) ? m_entries[index].first : std::string(); }
char StashRow::GetCharAt(int index)
{
    std::string value = GetValueAt(index);
    return value.empty() ? '\0' : value[0];
}
int StashRow::GetIntAt(int index, int defaultValue)
{
    return static_cast<int>(integerOf(GetValueAt(index), defaultValue));
}
int64_t StashRow::GetInt64At(int index, int64_t defaultValue) { return integerOf(GetValueAt(index), defaultValue); }
long StashRow::GetLongAt(int index, long defaultValue) { return static_cast<long>(integerOf(GetValueAt(index), defaultValue)); }
double StashRow::GetDoubleAt(int index, double defaultValue) { return doubleOf(GetValueAt(index), defaultValue); }

std::string StashRow::GetValue(const char* key)
{
    int index = find(key);
    return index < 0 ? std::string() : m_entries[index].second;
}
char StashRow::GetChar(const char* key)
{
    std::string value = GetValue(key);
    return value.empty() ? '\0' : value[0];
}
int StashRow::GetInt(const char* key, int defaultValue) { return static_cast<int>(integerOf(GetValue(key), defaultValue)); }
int64_t StashRow::GetInt64(const char* key, int64_t defaultValue) { return integerOf(GetValue(key), defaultValue); }
long StashRow::GetLong(const char* key, long defaultValue) { return static_cast<long>(integerOf(GetValue(key), defaultValue)); }
double StashRow::GetDouble(const char* key, double defaultValue) { return doubleOf(GetValue(key), defaultValue); }

void StashRow::SetValue(const char* key, const char* value)
{
    if (!key)
        return;
    int index = find(key);
    // An existing entry keeps its position and its stored spelling of the name; a new name goes to
    // the end. A null value is stored as empty text.
    if (index < 0)
        m_entries.emplace_back(key, value ? value : "");
    else
        m_entries[index].second = value ? value : "";
}
void StashRow::SetDouble(const char* key, double value)
{
    char text[64];
    // "%f" keeps six decimals: 0.1 becomes "0.100000" and 0.0000001 becomes "0.000000".
    std::snprintf(text, sizeof text, "%f", value);
    SetValue(key, text);
}
void StashRow::SetInt64(const char* key, int64_t value) { SetValue(key, std::to_string(value).c_str()); }
void StashRow::SetInt(const char* key, int value) { SetValue(key, std::to_string(value).c_str()); }
void StashRow::AddValue(const char* name, const char* value)
{
    // Unlike SetValue, this does not look for the name first, so duplicate column names stay
    // separate and positions follow the query's columns.
    m_entries.emplace_back(name ? name : "", value ? value : "");
}
void StashRow::GetAt(int index, std::string& name, std::string& value)
{
    // Out of range, both output strings keep what the caller had in them.
    if (!inRange(index))
        return;
    name = m_entries[index].first;
    value = m_entries[index].second;
}
void StashRow::CopyFrom(trading::IDataItem* other)
{
    // Copying from itself would clear the entries before they were read.
    if (!other || other == this)
        return;
    m_entries.clear();
    for (int index = 0; index < other->GetCount(); ++index) {
        std::string name, value;
        other->GetAt(index, name, value);
        m_entries.emplace_back(name, value);
    }
}
void StashRow::CopyTo(trading::IDataItem* other)
{
    if (!other || other == this)
        return;
    // This merges rather than replaces. In a StashRow target, entries under other names stay, and
    // duplicates collapse to the last value: a=1, a=2 arrives as a=2.
    for (const auto& [name, value] : m_entries)
        other->SetValue(name.c_str(), value.c_str());
}

trading::IDataItem* StashRows::FindItem(const char* key, const char* value)
{
    // Values are compared exactly, case included. A StashRow without the key reads as empty, so a
    // null or empty value finds it too.
    for (auto& row : m_rows)
        if (row->GetValue(key) == (value ? value : ""))
            return row.get();
    return nullptr;
}
trading::IDataItem* StashRows::GetAt(int index) { return inRange(index) ? m_rows[index].get() : nullptr; }
void StashRows::Add(trading::IDataItem* item)
{
    // The list takes ownership and will delete the item, so it must come from new, as CreateItem's
    // does, and sit in no other list.
    if (item)
        m_rows.emplace_back(item);
}
void StashRows::InsertAt(int index, trading::IDataItem* item)
{
    // An index equal to the size appends. When the index is refused, the item still belongs to the
    // caller.
    if (item && index >= 0 && index <= static_cast<int>(m_rows.size()))
        m_rows.emplace(m_rows.begin() + index, item);
}
void StashRows::DeleteAt(int index)
{
    if (inRange(index))
        m_rows.erase(m_rows.begin() + index);
}
void StashRows::RemoveAll()
{
    // Each record is released first, since clearing the vector alone would delete them. Whoever
    // holds the pointers must then free them.
    for (auto& row : m_rows)
        (void)row.release();
    m_rows.clear();
}
void StashRows::RemoveAt(int index)
{
    if (!inRange(index))
        return;
    (void)m_rows[index].release();
    m_rows.erase(m_rows.begin() + index);
}
void StashRows::SetAt(int index, trading::IDataItem* item)
{
    // The record replaced is deleted, so pointers to it become invalid.
    if (item && inRange(index))
        m_rows[index].reset(item);
}
StashRow* StashRows::addRow()
{
    auto* row = new StashRow();
    m_rows.emplace_back(row);
    // The list remains the owner. The pointer survives later additions, because growing the vector
    // moves only the unique_ptrs, not the records.
    return row;
}

} // namespace stashbox

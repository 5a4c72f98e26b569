// The key/value record: entries in insertion order, looked up by the first name that matches
// ignoring case. Operations told in terms of others call them through the record's own
// interface, so a derived class that replaces one changes those built on it.
#pragma once

#include "trading/IDataItem.h"

#include <string>
#include <vector>

namespace trading {

class CNVData {
public:
    CNVData() = default;
    CNVData(std::string entryName, std::string entryValue)
        : name(std::move(entryName)), value(std::move(entryValue))
    {
    }
    virtual ~CNVData() = default;
    CNVData(const CNVData&) = default;
    CNVData(CNVData&&) = default;
    CNVData& operator=(const CNVData&) = default;
    CNVData& operator=(CNVData&&) = default;

    std::string name;
    std::string value;
};

class CDataItem : public virtual IDataItem {
public:
    CDataItem() = default;
    ~CDataItem() override = default;
    CDataItem(const CDataItem&) = delete;
    CDataItem& operator=(const CDataItem&) = delete;

    void RemoveAt(int index) override;
    void RemoveFirst(int selector) override;
    std::string GetValueAt(int index) override;
    std::string GetNameAt(int index) override;
    char GetCharAt(int index) override;
    int GetIntAt(int index, int defaultValue) override;
    int64_t GetInt64At(int index, int64_t defaultValue) override;
    long GetLongAt(int index, long defaultValue) override;
    double GetDoubleAt(int index, double defaultValue) override;
    std::string GetValue(const char* key) override;
    char GetChar(const char* key) override;
    int GetInt(const char* key, int defaultValue) override;
    int64_t GetInt64(const char* key, int64_t defaultValue) override;
    long GetLong(const char* key, long defaultValue) override;
    double GetDouble(const char* key, double defaultValue) override;
    int GetErrorNo() override;
    std::string GetErrorInfo() override;
    std::string GetEntrustNo() override;
    std::string GetPositionStr() override;
    void SetValue(const char* key, const char* value) override;
    void SetDouble(const char* key, double value) override;
    void SetInt64(const char* key, int64_t value) override;
    void SetInt(const char* key, int value) override;
    std::string GetSerialNo() override;
    void AddValue(const char* name, const char* value) override;
    int GetCount() override;
    void GetAt(int index, std::string& name, std::string& value) override;
    std::string GetFundAccount() override;
    std::string GetBranchNo() override;
    uint8_t GetMark() override;
    uint8_t SetMark(uint8_t mark) override;
    void CopyFrom(IDataItem* other) override;
    int16_t GetTag() override;
    int16_t SetTag(int16_t tag) override;
    void CopyTo(IDataItem* other) override;

    // Index of the first entry whose name equals the key ignoring case; -1 when none.
    int FindKey(const char* key) const;

protected:
    // Typed accessors of rows and requests: one wire key each, read or written by the kinds
    // of the answer rows (absent or empty reads as the kind's default).
    std::string textOf(const char* key) const;
    int int32Of(const char* key) const;
    int64_t int64Of(const char* key) const;
    double doubleOf(const char* key) const;
    // Replaces the value of the key's first entry, else appends an entry at the end.
    void writeText(const char* key, const std::string& value);
    void writeText(const char* key, const char* value);

private:
    bool inRange(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_entries.size());
    }

    std::vector<CNVData> m_entries;
    uint8_t m_mark = 0;
    int16_t m_tag = 0;
};

// Copies every entry of the source (names, values, order and duplicates) by appending.
void copyEntriesByAppend(IDataItem* source, IDataItem* target);

} // namespace trading

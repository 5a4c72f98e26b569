// The result rows of a query: a list of records whose entries are the columns (name, value as
// text), answering the trading engine's record and list interfaces.
#pragma once

#include "trading/IDataItem.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stashbox {

// One record, readable by position or by name. Positions are those of the entries at that moment,
// so a removal shifts the later ones down by one; names are searched from the front on each call.
class StashRow : public trading::IDataItem {
public:
    void RemoveAt(int index) override;
    void RemoveFirst(int selector) override;
    std::string GetValueAt(int index) override;
    std::string GetNameAt(int index) override;
    // Gives the first byte of the text, or '\0' when the entry is empty or the index is out of
    // range.
    char GetCharAt(int index) override;
    // The default comes back for an index out of range and for empty text, so the two cannot be
    // told apart here.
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
    // A row without an error_no column reports 0.
    int GetErrorNo() override { return GetInt("error_no", 0); }
    std::string GetErrorInfo() override { return GetValue("error_info"); }
    std::string GetEntrustNo() override { return GetValue("entrust_no"); }
    std::string GetPositionStr() override { return GetValue("position_str"); }
    void SetValue(const char* key, const char* value) override;
    void SetDouble(const char* key, double value) override;
    void SetInt64(const char* key, int64_t value) override;
    void SetInt(const char* key, int value) override;
    std::string GetSerialNo() override { return GetValue("serial_no"); }
    // Appends without a check for duplicates; use SetValue to replace an entry.
    void AddValue(const char* name, const char* value) override;
    int GetCount() override { return static_cast<int>(m_entries.size()); }
    void GetAt(int index, std::string& name, std::string& value) override;
    std::string GetFundAccount() override { return GetValue("fund_account"); }
    std::string GetBranchNo() override { return GetValue("branch_no"); }
    uint8_t GetMark() override { return m_mark; }
    // Returns the mark that was set before, so a caller can restore it; SetTag does likewise.
    uint8_t SetMark(uint8_t mark) override { return std::exchange(m_mark, mark); }
    // Replaces all entries but leaves this record's mark and tag alone.
    void CopyFrom(trading::IDataItem* other) override;
    int16_t GetTag() override { return m_tag; }
    int16_t SetTag(int16_t tag) override { return std::exchange(m_tag, tag); }
    void CopyTo(trading::IDataItem* other) override;

private:
    // Returns -1 for a null key or a name that is not there; callers test for it before indexing.
    int find(const char* key) const;
    bool inRange(int index) const { return index >= 0 && index < GetCountConst(); }
    // GetCount is not const in the interface, so the const inRange needs this twin.
    int GetCountConst() const { return static_cast<int>(m_entries.size()); }

    // A vector of pairs rather than a map, as column order and repeated names must both survive.
    std::vector<std::pair<std::string, std::string>> m_entries;
    uint8_t m_mark = 0;
    int16_t m_tag = 0;
};

// Owned by its connection: Release and AddRef only count (the connection frees it).
class StashRows : public trading::IDataList {
public:
    // A constant, with no count behind it: releasing never frees the rows, which last until the
    // connection's next run or its end.
    int Release() override { return 1; }
    int AddRef() override { return 1; }
    int GetCount() override { return static_cast<int>(m_rows.size()); }
    trading::IDataItem* FindItem(const char* key, const char* value) override;
    trading::IDataItem* GetAt(int index) override;
    // Add, InsertAt and SetAt take ownership of the item they accept.
    void Add(trading::IDataItem* item) override;
    void InsertAt(int index, trading::IDataItem* item) override;
    // DeleteAt and DeleteAll destroy records; RemoveAt and RemoveAll hand them back undestroyed,
    // so the caller needs its own pointer beforehand.
    void DeleteAt(int index) override;
    void DeleteAll() override { m_rows.clear(); }
    void RemoveAll() override;
    void RemoveAt(int index) override;
    // The new record belongs to the caller until a list accepts it.
    trading::IDataItem* CreateItem() override { return new StashRow(); }
    // No mutex stands behind Lock, Unlock and TryLock, so they do not keep threads apart.
    void Lock() override {}
    void Unlock() override {}
    bool TryLock() override { return true; }
    trading::IDataList* Clone() override { return nullptr; }
    int GetSerial() override { return 0; }
    void SetAt(int index, trading::IDataItem* item) override;
    void KeepOnlyValues(const char*, const char*) override {}
    void Append(trading::IDataList*, int) override {}

    // Used by the connection to fill rows; returns the concrete type, still owned by the list.
    StashRow* addRow();
    virtual ~StashRows() = default;

private:
    bool inRange(int index) const { return index >= 0 && index < static_cast<int>(m_rows.size()); }

    // Held through the interface type, so records other than StashRow can be added as well.
    std::vector<std::unique_ptr<trading::IDataItem>> m_rows;
};

} // namespace stashbox

// Key/value record of every trading request and answer row, and the reference-counted list
// of records. Names are the counter's wire field names; values are GBK texts.
#pragma once

#include <cstdint>
#include <string>

namespace trading {

class IDataItem {
public:
    virtual ~IDataItem() = default;
    virtual void RemoveAt(int index) = 0;
    virtual void RemoveFirst(int selector) = 0;
    virtual std::string GetValueAt(int index) = 0;
    virtual std::string GetNameAt(int index) = 0;
    virtual char GetCharAt(int index) = 0;
    virtual int GetIntAt(int index, int defaultValue) = 0;
    virtual int64_t GetInt64At(int index, int64_t defaultValue) = 0;
    virtual long GetLongAt(int index, long defaultValue) = 0;
    virtual double GetDoubleAt(int index, double defaultValue) = 0;
    virtual std::string GetValue(const char* key) = 0;
    virtual char GetChar(const char* key) = 0;
    virtual int GetInt(const char* key, int defaultValue) = 0;
    virtual int64_t GetInt64(const char* key, int64_t defaultValue) = 0;
    virtual long GetLong(const char* key, long defaultValue) = 0;
    virtual double GetDouble(const char* key, double defaultValue) = 0;
    virtual int GetErrorNo() = 0;
    virtual std::string GetErrorInfo() = 0;
    virtual std::string GetEntrustNo() = 0;
    virtual std::string GetPositionStr() = 0;
    virtual void SetValue(const char* key, const char* value) = 0;
    virtual void SetDouble(const char* key, double value) = 0;
    virtual void SetInt64(const char* key, int64_t value) = 0;
    virtual void SetInt(const char* key, int value) = 0;
    virtual std::string GetSerialNo() = 0;
    virtual void AddValue(const char* name, const char* value) = 0;
    virtual int GetCount() = 0;
    virtual void GetAt(int index, std::string& name, std::string& value) = 0;
    virtual std::string GetFundAccount() = 0;
    virtual std::string GetBranchNo() = 0;
    virtual uint8_t GetMark() = 0;
    virtual uint8_t SetMark(uint8_t mark) = 0;
    virtual void CopyFrom(IDataItem* other) = 0;
    virtual int16_t GetTag() = 0;
    virtual int16_t SetTag(int16_t tag) = 0;
    virtual void CopyTo(IDataItem* other) = 0;
};

// A list owns its items. Its lifetime is its reference count: Release deletes it, never a
// delete through this interface.
class IDataList {
public:
    virtual int Release() = 0;
    virtual int AddRef() = 0;
    virtual int GetCount() = 0;
    virtual IDataItem* FindItem(const char* key, const char* value) = 0;
    virtual IDataItem* GetAt(int index) = 0;
    virtual void Add(IDataItem* item) = 0;
    virtual void InsertAt(int index, IDataItem* item) = 0;
    virtual void DeleteAt(int index) = 0;
    virtual void DeleteAll() = 0;
    virtual void RemoveAll() = 0;
    virtual void RemoveAt(int index) = 0;
    virtual IDataItem* CreateItem() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Lock() if it is free (or held by this thread already): false otherwise, at once.
    virtual bool TryLock() = 0;
    virtual IDataList* Clone() = 0;
    virtual int GetSerial() = 0;
    virtual void SetAt(int index, IDataItem* item) = 0;
    virtual void KeepOnlyValues(const char* key, const char* values) = 0;
    virtual void Append(IDataList* other, int copyFlag) = 0;

protected:
    ~IDataList() = default;
};

// The typed face of an answer list: slot 19 the row at an index (null out of range or when
// the row is of another class), slot 20 a new empty row owned by the caller.
template <class Row> class ITypedList : public virtual IDataList {
public:
    virtual Row* GetItem(int index) = 0;
    virtual Row* NewItem() = 0;

protected:
    ~ITypedList() = default;
};

} // namespace trading

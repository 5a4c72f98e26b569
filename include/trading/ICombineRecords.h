// Combination records and their lists: a combination (a named list of stocks kept on the
// counter for one account) and a row of a combination. Records carry no lock; a list owns its
// records. The operations keep their order (the layout other modules rely on); a list answers
// null or false for an index out of range and is then left as it was.
#pragma once

#include <cstdint>
#include <string>

namespace trading {

class ICombineItem {
public:
    virtual void SetEnOperatorNo(const char* value) = 0;
    virtual std::string GetEnOperatorNo() = 0;
    virtual void SetModelCode(const char* value) = 0;
    virtual std::string GetModelCode() = 0;
    virtual void SetModelName(const char* value) = 0;
    virtual std::string GetModelName() = 0;
    virtual void SetPowerType(int value) = 0; // 1: rows hold quantities, 2: weights
    virtual int GetPowerType() = 0;
    virtual void SetRemark(const char* value) = 0;
    virtual std::string GetRemark() = 0;
    virtual int GetId() = 0; // local serial number
    virtual void SetId(int value) = 0;
    virtual ~ICombineItem() = default;
};

class ICombineDetailItem {
public:
    virtual void SetModelCode(const char* value) = 0;
    virtual std::string GetModelCode() = 0;
    virtual void SetExchangeType(const char* value) = 0;
    virtual std::string GetExchangeType() = 0;
    virtual void SetStockCode(const char* value) = 0;
    virtual std::string GetStockCode() = 0;
    virtual void SetAmount(int64_t value) = 0; // the stored value: a quantity or a weight
    virtual int64_t GetAmount() = 0;
    virtual int GetCombineID() = 0;
    virtual void SetCombineID(int value) = 0;
    virtual int GetId() = 0;
    virtual void SetId(int value) = 0;
    virtual std::string GetStockName() = 0;
    virtual void SetStockName(const char* value) = 0;
    virtual void SetMarket(int value) = 0; // the 16-bit quote market code
    virtual int GetMarket() = 0;
    virtual int64_t GetEntrustAmount() = 0;
    virtual void SetEntrustAmount(int64_t value) = 0;
    virtual int GetEntrustBS() = 0;
    virtual void SetEntrustBS(int value) = 0;
    virtual int GetRatio() = 0;
    virtual void SetRatio(int value) = 0;
    virtual double GetAbsRatio() = 0; // the weight's share of the combination's total
    virtual void SetAbsRatio(double value) = 0;
    virtual void CopyTo(ICombineDetailItem* target) = 0;
    // "model_code,exchange_type,stock_code,amount;"
    virtual std::string GetText() = 0;
    virtual ~ICombineDetailItem() = default;
};

class ICombineList {
public:
    virtual int GetCount() = 0;
    virtual bool Add(ICombineItem* item) = 0;
    virtual bool AddAll(ICombineList* other) = 0;
    virtual bool DeleteItem(ICombineItem* item) = 0;
    virtual bool DeleteAt(int index) = 0;
    virtual ICombineItem* GetAt(int index) = 0;
    virtual ICombineItem* FindById(int id) = 0;
    virtual ICombineItem* FindByCode(const char* modelCode) = 0;
    virtual ICombineItem* FindByName(const char* modelName) = 0;
    virtual ICombineItem* NewItem() = 0;
    virtual void DeleteAll() = 0;
    virtual void Release() = 0;
    virtual bool NameExists(const char* modelName) = 0;
    virtual bool IdExists(int id) = 0;
    virtual bool CodeExists(const char* modelCode) = 0;

protected:
    virtual ~ICombineList() = default;
};

class ICombineDetailList {
public:
    virtual int GetCount() = 0;
    // Refuses a null row and a row whose stock code a row of the list has already.
    virtual bool Add(ICombineDetailItem* item) = 0;
    virtual bool AddAll(ICombineDetailList* other) = 0;
    virtual bool DeleteItem(ICombineDetailItem* item) = 0;
    virtual bool DeleteAt(int index) = 0;
    virtual ICombineDetailItem* GetAt(int index) = 0;
    virtual ICombineDetailItem* NewItem() = 0;
    virtual void RemoveAll() = 0; // drops the pointers only
    virtual void DeleteAll() = 0;
    virtual void Release() = 0;
    virtual ICombineDetailList* Clone() = 0;
    // Appends a copy of every row to the target; this list's count.
    virtual int CopyTo(ICombineDetailList* target) = 0;
    // By a column key ("ModelCode", "StockCode", "ExchangeType", "Amount" or "amount",
    // "StockName", "AbsRatio", "EntrustAmount", "Ratio", "EntrustBS"); 0 ascending.
    virtual void Sort(const char* key, int descending) = 0;
    // The rows' text forms one after the other.
    virtual std::string GetText() = 0;

protected:
    virtual ~ICombineDetailList() = default;
};

} // namespace trading

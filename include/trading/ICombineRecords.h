// Combination records and their lists: a combination (a named list of stocks kept on the
// counter for one account) and a row of a combination. Records carry no lock; a list owns its
// records. The operations keep their order (the layout other modules rely on); a list answers
// null or false for an index out of range and is then left as it was.
#pragma once

#include "trading/IBasketRecords.h"

#include <cstdint>
#include <string>

// Field tables of a trade process, a row of a process and an entrust of a process in the order
// of their operations (kinds as for the basket records). Copied: fields a row's CopyTo copies;
// Kept: fields a target row keeps.
#define QV_COMBINE_RUN_FIELDS(X)                                                                   \
    X(Int, TradeID)                                                                                \
    X(Int, CombineID) X(Text, CombineName) X(Int, TradeDate) X(Int, TradeTime)                     \
        X(Int, TradeEndTime) X(Text, FundAccount) X(Int, ValueProgress) X(Int, EntrustPercent)     \
            X(Text, TradeUnit) X(Int, PriceType) X(Int, PricePYUnit) X(Decimal, PricePY)           \
                X(Int, TradeType) X(Int64, EntrustPiece) X(Int, UseHold) X(Int, EntrustBS)         \
                    X(Int, EntrustCount) X(Decimal, BusinessBalance) X(Decimal, SellBalance)       \
                        X(Text, CombiNo) X(Text, ModelCode)
#define QV_COMBINE_RUN_ROW_FIELDS(Copied, Kept)                                                    \
    Copied(Int, ProcessID) Copied(Int, TradeID) Copied(Int, TradeDate) Kept(Text, TradeUnit)       \
        Copied(Int, CombineDetailID) Copied(Text, StockCode) Copied(Text, StockName)               \
            Copied(Int, Market) Copied(Int, Ratio) Kept(Int64, PieceAmount)                        \
                Kept(Decimal, AbsRatio) Copied(Int64, NeedEntrustAmount)                           \
                    Copied(Int64, BusinessAmount) Copied(Decimal, BusinessBalance)                 \
                        Copied(Int64, WaitEntrustAmount) Copied(Int, UseHold)                      \
                            Copied(Int, SelectFlag) Copied(Int64, TotalNeedEntrustAmount)          \
                                Copied(Int, EntrustBS) Copied(Decimal, EntrustPrice)               \
                                    Copied(Text, RiseDownRate) Copied(Int64, EnableSellAmount)     \
                                        Copied(Int64, HoldAmount) Copied(Int64, HangAmount)        \
                                            Copied(Int, StockStatus) Copied(Chars, DealRate)       \
                                                Copied(Chars, FundRatio)
#define QV_COMBINE_ENTRUST_FIELDS(X) QV_BASKET_ENTRUST_FIELDS(X)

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

class ICombineProcessItem {
public:
    QV_COMBINE_RUN_FIELDS(QV_DECLARE_FIELD)
    virtual void CopyTo(ICombineProcessItem* target) = 0;
    virtual ~ICombineProcessItem() = default;
};

class ICombineProcessDetailItem {
public:
    QV_COMBINE_RUN_ROW_FIELDS(QV_DECLARE_FIELD, QV_DECLARE_FIELD)
    virtual void SetExchangeType(const char* value) = 0;
    virtual std::string GetExchangeType() = 0;
    // Copies every field but the trade unit, the quantity per unit, the share and the
    // exchange type, which the target keeps.
    virtual void CopyTo(ICombineProcessDetailItem* target) = 0;
    virtual ~ICombineProcessDetailItem() = default;
};

class ICombineEntrustDetailItem {
public:
    QV_COMBINE_ENTRUST_FIELDS(QV_DECLARE_FIELD)
    // Finished: the status number is 5, 6, 8 or 9. Not withdrawable: it is 3, 5, 6, 8 or 9.
    virtual bool IsFinished() = 0;
    virtual bool IsNotWithdrawable() = 0;
    virtual void CopyTo(ICombineEntrustDetailItem* target) = 0;
    virtual ~ICombineEntrustDetailItem() = default;
};

class ICombineProcessList {
public:
    virtual int GetCount() = 0;
    virtual int IndexOf(int tradeId) = 0; // -1 when absent
    virtual bool Add(ICombineProcessItem* item) = 0;
    virtual bool AddAll(ICombineProcessList* other) = 0;
    // Deletes the process of that trade number; position gets its index (the count when absent).
    virtual bool DeleteById(int tradeId, int* position) = 0;
    virtual bool DeleteAt(int index) = 0;
    // Takes the process out without deleting it (the caller owns it), or null.
    virtual ICombineProcessItem* TakeById(int tradeId) = 0;
    virtual ICombineProcessItem* GetAt(int index) = 0;
    virtual ICombineProcessItem* NewItem() = 0;
    virtual void RemoveAll() = 0;
    virtual void DeleteAll() = 0;
    virtual void Release() = 0;
    virtual ICombineProcessList* Clone() = 0;
    virtual int CopyTo(ICombineProcessList* target) = 0;
    // "TradeID", "CombineName", "TradeType", "EntrustPiece", "ValueProgress",
    // "BusinessBalance", "SellBalance", "TradeTime" (time of day only), "TradeEndTime",
    // "EntrustBS".
    virtual void Sort(const char* key, int descending) = 0;

protected:
    virtual ~ICombineProcessList() = default;
};

class ICombineProcessDetailList {
public:
    virtual int GetCount() = 0;
    virtual int IndexOf(int combineDetailId) = 0; // -1 when absent
    virtual bool Add(ICombineProcessDetailItem* item) = 0;
    virtual bool AddAll(ICombineProcessDetailList* other) = 0;
    virtual bool DeleteItem(ICombineProcessDetailItem* item) = 0;
    virtual bool DeleteAt(int index) = 0;
    virtual ICombineProcessDetailItem* TakeAt(int index) = 0; // the caller owns it, or null
    virtual ICombineProcessDetailItem* Find(const char* stockCode, int market) = 0;
    virtual ICombineProcessDetailItem* GetAt(int index) = 0;
    virtual ICombineProcessDetailItem* NewItem() = 0;
    virtual void RemoveAll() = 0;
    virtual void DeleteAll() = 0;
    virtual void Release() = 0;
    virtual ICombineProcessDetailList* Clone() = 0;
    virtual int CopyTo(ICombineProcessDetailList* target) = 0;
    // "StockCode", "StockName", "EntrustBS", "EntrustPrice", "WaitEntrustAmount",
    // "BusinessAmount", "HangAmount", "RiseDownRate" (number), "DealRate" (number),
    // "StockStatus", "HoldAmount", "EnableSellAmount", "Ratio", "FundRatio" (number).
    virtual void Sort(const char* key, int descending) = 0;

protected:
    virtual ~ICombineProcessDetailList() = default;
};

class ICombineEntrustDetailList {
public:
    virtual int GetCount() = 0;
    virtual bool Add(ICombineEntrustDetailItem* item) = 0;
    virtual bool AddAll(ICombineEntrustDetailList* other) = 0;
    virtual bool DeleteItem(ICombineEntrustDetailItem* item) = 0;
    virtual bool DeleteAt(int index) = 0;
    virtual ICombineEntrustDetailItem* GetAt(int index) = 0;
    virtual ICombineEntrustDetailItem* NewItem() = 0;
    virtual void DeleteAll() = 0;
    virtual void Release() = 0;
    virtual ICombineEntrustDetailList* Clone() = 0;
    virtual int CopyTo(ICombineEntrustDetailList* target) = 0;

protected:
    virtual ~ICombineEntrustDetailList() = default;
};

} // namespace trading

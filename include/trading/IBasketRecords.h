// Basket records and their lists: a basket, a stock of a basket (detail), a run (one trading
// of a basket), a stock of a run (run row) and an order sent for a run row (entrust record).
// Every record has a getter and a setter per field in field order; lists own their records.
// Lists answer null or false for an index out of range and are then left as they were.
#pragma once

#include <cstdint>
#include <string>

// Field tables: X(kind, Name), kinds Int (32-bit), Int64, Decimal (double), Text and Chars (a
// text whose getter hands out the record's own characters).
#define QV_BASKET_FIELDS(X)                                                                        \
    X(Int, BasketID) X(Text, BasketName) X(Text, FundAccount) X(Int, CreateDate) X(Text, Remark)
#define QV_BASKET_DETAIL_FIELDS(X)                                                                 \
    X(Int, BasketDetailID) X(Int, BasketID) X(Text, StockCode) X(Text, StockName)                 \
    X(Int, ExchangeType) X(Int64, EntrustAmount) X(Int, Ratio) X(Int, EntrustBS) X(Decimal, AbsRatio)
#define QV_BASKET_RUN_FIELDS(X)                                                                    \
    X(Int, TradeID) X(Int, BasketID) X(Text, BasketName) X(Int, TradeDate) X(Int, TradeTime)      \
    X(Int, TradeEndTime) X(Text, FundAccount) X(Int, ValueProgress) X(Int, EntrustPercent)        \
    X(Text, TradeUnit) X(Int, PriceType) X(Int, PricePYUnit) X(Decimal, PricePY) X(Int, TradeType) \
    X(Int64, EntrustPiece) X(Int, UseHold) X(Int, EntrustBS) X(Int, EntrustCount)                 \
    X(Decimal, BusinessBalance) X(Decimal, SellBalance)
#define QV_BASKET_RUN_ROW_FIELDS(X)                                                                \
    X(Int, ProcessID) X(Int, TradeID) X(Int, TradeDate) X(Int, BasketDetailID) X(Text, StockCode) \
    X(Text, StockName) X(Int, ExchangeType) X(Int, Ratio) X(Int64, PieceAmount) X(Decimal, AbsRatio) \
    X(Int64, NeedEntrustAmount) X(Int64, BusinessAmount) X(Decimal, BusinessBalance)              \
    X(Int64, WaitEntrustAmount) X(Int, UseHold) X(Int, SelectFlag) X(Int64, TotalNeedEntrustAmount) \
    X(Int, EntrustBS) X(Decimal, EntrustPrice) X(Text, RiseDownRate) X(Int64, EnableSellAmount)   \
    X(Int64, HoldAmount) X(Int64, HangAmount) X(Int, StockStatus) X(Chars, DealRate) X(Chars, FundRatio)
#define QV_BASKET_ENTRUST_FIELDS(X)                                                                \
    X(Int, EntrustID) X(Int, TradeID) X(Int, TradeDate) X(Int, ProcessID) X(Text, TradeUnit)      \
    X(Text, EntrustNo) X(Text, StockCode) X(Text, StockName) X(Text, ExchangeType) X(Int, EntrustBS) \
    X(Decimal, EntrustPrice) X(Int64, EntrustAmount) X(Int64, CancelAmount) X(Decimal, BusinessPrice) \
    X(Int64, BusinessAmount) X(Decimal, BusinessBalance) X(Text, EntrustStatus) X(Text, EntrustProp)

namespace trading::basketfield {
using IntGet = int;
using IntSet = int;
using Int64Get = int64_t;
using Int64Set = int64_t;
using DecimalGet = double;
using DecimalSet = double;
using TextGet = std::string;
using TextSet = const char*;
using CharsGet = const char*;
using CharsSet = const char*;
} // namespace trading::basketfield

#define QV_DECLARE_FIELD(kind, name)                                                               \
    virtual ::trading::basketfield::kind##Get Get##name() = 0;                                     \
    virtual void Set##name(::trading::basketfield::kind##Set value) = 0;

namespace trading {

// The kinds of the records, which are also the id counters of the basket database.
enum BasketKind : int {
    kBasketKind = 1001,
    kBasketDetailKind = 1002,
    kBasketRunKind = 1003,
    kBasketRunRowKind = 1004,
    kBasketEntrustKind = 1005,
};

class IBasketItem {
public:
    QV_BASKET_FIELDS(QV_DECLARE_FIELD)
    virtual ~IBasketItem() = default;
};

class IBasketDetailItem {
public:
    QV_BASKET_DETAIL_FIELDS(QV_DECLARE_FIELD)
    virtual void CopyTo(IBasketDetailItem* target) = 0;
    virtual ~IBasketDetailItem() = default;
};

class IBasketProcessItem {
public:
    QV_BASKET_RUN_FIELDS(QV_DECLARE_FIELD)
    virtual void CopyTo(IBasketProcessItem* target) = 0;
    virtual ~IBasketProcessItem() = default;
};

class IBasketProcessDetailItem {
public:
    QV_BASKET_RUN_ROW_FIELDS(QV_DECLARE_FIELD)
    virtual void CopyTo(IBasketProcessDetailItem* target) = 0;
    virtual ~IBasketProcessDetailItem() = default;
};

class IBasketEntrustDetailItem {
public:
    QV_BASKET_ENTRUST_FIELDS(QV_DECLARE_FIELD)
    // Finished: the status number is 5, 6, 8 or 9. Cancellable: it is none of 3, 5, 6, 8, 9.
    virtual bool IsFinished() = 0;
    virtual bool IsCancellable() = 0;
    virtual void CopyTo(IBasketEntrustDetailItem* target) = 0;
    virtual ~IBasketEntrustDetailItem() = default;
};

// The operations every list shares; Release destroys the records and the list.
template <class Record, class List> class IBasketListOf {
public:
    virtual int GetKind() = 0;
    virtual int GetCount() = 0;
    virtual bool Add(Record* record) = 0;
    // Appends the same records (not copies); false for a null or empty list.
    virtual bool AddAll(List* other) = 0;
    virtual bool DeleteItem(Record* record) = 0;
    virtual bool DeleteAt(int index) = 0;
    virtual Record* GetAt(int index) = 0;
    virtual Record* NewItem() = 0;
    virtual void RemoveAll() = 0;
    virtual void DeleteAll() = 0;
    virtual void Release() = 0;

protected:
    virtual ~IBasketListOf() = default;
};

template <class Record, class List> class IBasketCopyableListOf : public IBasketListOf<Record, List> {
public:
    virtual List* Clone() = 0;
    virtual int CopyTo(List* target) = 0;

protected:
    ~IBasketCopyableListOf() override = default;
};

class IBasketList : public IBasketListOf<IBasketItem, IBasketList> {
public:
    virtual IBasketItem* FindByName(const char* name) = 0;
    virtual IBasketItem* FindById(int basketId) = 0;
    virtual bool NameExists(const char* name) = 0;
    virtual bool IdExists(int basketId) = 0;

protected:
    ~IBasketList() override = default;
};

class IBasketDetailList : public IBasketCopyableListOf<IBasketDetailItem, IBasketDetailList> {
public:
    // Stable sort by the field named by the key; an unknown key leaves the list as it is.
    virtual void Sort(const char* key, int descending) = 0;

protected:
    ~IBasketDetailList() override = default;
};

class IBasketProcessList : public IBasketCopyableListOf<IBasketProcessItem, IBasketProcessList> {
public:
    virtual int IndexOf(int tradeId) = 0;
    virtual bool DeleteById(int tradeId, int* index) = 0;
    virtual bool RemoveById(int tradeId, int* index) = 0;
    virtual void Sort(const char* key, int descending) = 0;

protected:
    ~IBasketProcessList() override = default;
};

class IBasketProcessDetailList
    : public IBasketCopyableListOf<IBasketProcessDetailItem, IBasketProcessDetailList> {
public:
    virtual int IndexOf(int basketDetailId) = 0;
    virtual bool RemoveAt(int index) = 0;
    virtual IBasketProcessDetailItem* Find(const char* stockCode, int exchangeType) = 0;
    virtual void Sort(const char* key, int descending) = 0;

protected:
    ~IBasketProcessDetailList() override = default;
};

class IBasketEntrustDetailList
    : public IBasketCopyableListOf<IBasketEntrustDetailItem, IBasketEntrustDetailList> {
protected:
    ~IBasketEntrustDetailList() override = default;
};

} // namespace trading

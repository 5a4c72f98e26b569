// The basket records and their owning lists. Records are plain value holders; the lists keep
// record pointers in order and destroy the records they delete or release.
#pragma once

#include "programmes/OwningList.h"
#include "trading/IBasketRecords.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trading {

namespace basketfield {
// How each kind is held in a record.
using IntHeld = int;
using Int64Held = int64_t;
using DecimalHeld = double;
using TextHeld = std::string;
using CharsHeld = std::string;
// The overloads let one setter macro serve the different field kinds: the argument's type picks
// the conversion into the held type.
inline int heldOf(int value) { return value; }
inline int64_t heldOf(int64_t value) { return value; }
inline double heldOf(double value) { return value; }
// A null text is held as an empty one, because building a std::string from a null pointer is
// undefined.
inline std::string heldOf(const char* value) { return value ? value : ""; }
} // namespace basketfield

// Makes the getter, the setter and the member of one field. The member's empty braces start
// numbers at 0 and texts empty. Each expansion ends in a private section, so anything declared
// after a field list in a class is private unless it says otherwise. A field of kind Chars hands
// out a pointer into the held string, which is good only until that field is set again or the
// record is destroyed.
#define QV_HOLD_FIELD(kind, name)                                                                  \
public:                                                                                            \
    ::trading::basketfield::kind##Get Get##name() override { return handOut##kind(m_##name); }     \
    void Set##name(::trading::basketfield::kind##Set value) override                               \
    {                                                                                              \
        m_##name = ::trading::basketfield::heldOf(value);                                          \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    ::trading::basketfield::kind##Held m_##name{};

// Copies through the target's public setter, so the target may be any implementation of the
// interface. Texts travel as C strings and are copied again by the setters of these records, so
// source and copy share no storage.
#define QV_COPY_FIELD(kind, name) target->Set##name(copyArgument##kind(m_##name));

// The helpers the field macros use inside a record class.
#define QV_RECORD_HELPERS                                                                          \
    static int handOutInt(int value) { return value; }                                             \
    static int64_t handOutInt64(int64_t value) { return value; }                                   \
    static double handOutDecimal(double value) { return value; }                                   \
    static std::string handOutText(const std::string& value) { return value; }                     \
    const char* handOutChars(const std::string& value) { return value.c_str(); }                  \
    static int copyArgumentInt(int value) { return value; }                                        \
    static int64_t copyArgumentInt64(int64_t value) { return value; }                              \
    static double copyArgumentDecimal(double value) { return value; }                              \
    static const char* copyArgumentText(const std::string& value) { return value.c_str(); }        \
    static const char* copyArgumentChars(const std::string& value) { return value.c_str(); }

// Has no CopyTo, unlike the other records here, which is why its list is built on the plain list
// base and cannot be cloned.
class CBasketItem : public IBasketItem {
    QV_RECORD_HELPERS
    QV_BASKET_FIELDS(QV_HOLD_FIELD)
};

class CBasketDetailItem : public IBasketDetailItem {
public:
    // A new basket row starts with direction 1, while its other fields start at zero or empty. The
    // setter or CopyTo can still replace it.
    CBasketDetailItem() { m_EntrustBS = 1; }
    void CopyTo(IBasketDetailItem* target) override
    {
        // A null target or the record itself is left alone. The field list that declares the
        // members also drives the copy, so a field added to that list is copied without further
        // work here.
        if (target && target != this) {
            QV_BASKET_DETAIL_FIELDS(QV_COPY_FIELD)
        }
    }
    QV_RECORD_HELPERS
    QV_BASKET_DETAIL_FIELDS(QV_HOLD_FIELD)
};

class CBasketProcessItem : public IBasketProcessItem {
public:
    void CopyTo(IBasketProcessItem* target) override
    {
        if (target && target != this) {
            QV_BASKET_RUN_FIELDS(QV_COPY_FIELD)
        }
    }
    QV_RECORD_HELPERS
    QV_BASKET_RUN_FIELDS(QV_HOLD_FIELD)
};

class CBasketProcessDetailItem : public IBasketProcessDetailItem {
public:
    void CopyTo(IBasketProcessDetailItem* target) override
    {
        if (target && target != this) {
            QV_BASKET_RUN_ROW_FIELDS(QV_COPY_FIELD)
        }
    }
    QV_RECORD_HELPERS
    QV_BASKET_RUN_ROW_FIELDS(QV_HOLD_FIELD)
};

// Both state questions are answered from the status text at each call. Nothing is cached, so a
// newly set status counts at once.
class CBasketEntrustDetailItem : public IBasketEntrustDetailItem {
public:
    bool IsFinished() override;
    bool IsCancellable() override;
    void CopyTo(IBasketEntrustDetailItem* target) override
    {
        if (target && target != this) {
            QV_BASKET_ENTRUST_FIELDS(QV_COPY_FIELD)
        }
    }
    QV_RECORD_HELPERS
    QV_BASKET_ENTRUST_FIELDS(QV_HOLD_FIELD)
};

// The status text read as a number: its leading digits, 0 without any.
int entrustStatusNumber(const std::string& status);

// The shared part of the five lists: Interface is the list's interface, Made the record class
// that NewItem makes.
template <class Interface, class Record, class Made, int Kind>
class CBasketListBase : public COwningList<Interface, Record, Made> {
public:
    int GetKind() override { return Kind; }
    // Forgets the records without destroying them, so they must already belong to someone else.
    // The this-> is required because m_records sits in a base class that depends on the template
    // parameters.
    void RemoveAll() override { this->m_records.clear(); }
};

// Adds the deep copy for lists whose records have a CopyTo. Record is the interface type, so the
// copying goes through virtual calls.
template <class Interface, class Record, class Made, int Kind>
class CBasketCopyableList : public CBasketListBase<Interface, Record, Made, Kind> {
public:
    // Appends to what the target already holds and returns the source's count, not the target's:
    // copying 3 records into a list of 2 leaves 5 there and returns 3. A null target or the list
    // itself gets nothing, yet the count still comes back.
    int CopyTo(Interface* target) override
    {
        if (!target || target == this)
            return this->GetCount();
        for (Record* record : this->m_records) {
            // The target makes the new record, so its type fits the list that will own it.
            Record* copy = target->NewItem();
            record->CopyTo(copy);
            target->Add(copy);
        }
        return this->GetCount();
    }
};

class CBasketList : public CBasketListBase<IBasketList, IBasketItem, CBasketItem, kBasketKind> {
public:
    IBasketItem* FindByName(const char* name) override;
    IBasketItem* FindById(int basketId) override;
    bool NameExists(const char* name) override { return FindByName(name) != nullptr; }
    bool IdExists(int basketId) override { return FindById(basketId) != nullptr; }
};

class CBasketDetailList
    : public CBasketCopyableList<IBasketDetailList, IBasketDetailItem, CBasketDetailItem, kBasketDetailKind> {
public:
    IBasketDetailList* Clone() override;
    void Sort(const char* key, int descending) override;
};

// Offers two ways out for a run's record: DeleteById destroys it, RemoveById only lets go of it.
class CBasketProcessList
    : public CBasketCopyableList<IBasketProcessList, IBasketProcessItem, CBasketProcessItem, kBasketRunKind> {
public:
    IBasketProcessList* Clone() override;
    int IndexOf(int tradeId) override;
    bool DeleteById(int tradeId, int* index) override;
    bool RemoveById(int tradeId, int* index) override;
    void Sort(const char* key, int descending) override;
};

class CBasketProcessDetailList
    : public CBasketCopyableList<IBasketProcessDetailList, IBasketProcessDetailItem,
                                 CBasketProcessDetailItem, kBasketRunRowKind> {
public:
    IBasketProcessDetailList* Clone() override;
    int IndexOf(int basketDetailId) override;
    bool RemoveAt(int index) override;
    // The pointer returned still belongs to the list and dies with the record, so it should not be
    // kept across a deletion.
    IBasketProcessDetailItem* Find(const char* stockCode, int exchangeType) override;
    void Sort(const char* key, int descending) override;
};

// Needs no lookup of its own; callers walk it by index.
class CBasketEntrustDetailList
    : public CBasketCopyableList<IBasketEntrustDetailList, IBasketEntrustDetailItem,
                                 CBasketEntrustDetailItem, kBasketEntrustKind> {
public:
    IBasketEntrustDetailList* Clone() override;
};

} // namespace trading

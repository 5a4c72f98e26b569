/*
 * Implements the searches, removals, sorts and clones of the record lists, and reads an order's
 * state from its status text. Lookups scan from the front, so the first match wins when a key
 * repeats. A sort compares its key with field names, and a key that matches none leaves the order
 * as it was. A clone is filled by copying into a fresh list, so the two lists share no record.
 */
#include "programmes/BasketRecords.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace trading {
namespace {

// The leading number of a text (a sign, digits and a fraction; the rest ignored), 0 without.
double numberOf(const char* text)
{
    return text ? std::strtod(text, nullptr) : 0.0;
}

// The new list passes to the caller, who must destroy it. CopyTo appends, so the list handed in as
// made has to be empty for a true clone.
template <class List, class Record> List* cloneInto(List* source, List* made)
{
    source->CopyTo(made);
    return made;
}

} // namespace

int entrustStatusNumber(const std::string& status)
{
    int value = 0;
    for (char letter : status) {
        if (!std::isdigit(static_cast<unsigned char>(letter)))
            break;
        // The text 82x gives 8, then 8 * 10 + 2 = 82, and stops at the x.
        value = value * 10 + (letter - '0');
        // Stopping here keeps a long row of digits from overflowing: the largest value reached is
        // 100000 * 10 + 9 = 1000009.
        if (value > 100000)
            break;
    }
    return value;
}

bool CBasketEntrustDetailItem::IsFinished()
{
    // The whole number is compared, not the first digit: 8 is finished, 80 is not.
    int status = entrustStatusNumber(m_EntrustStatus);
    return status == 5 || status == 6 || status == 8 || status == 9;
}

bool CBasketEntrustDetailItem::IsCancellable()
{
    int status = entrustStatusNumber(m_EntrustStatus);
    // Status 3 is neither finished nor cancellable. A text without leading digits reads as 0 and
    // therefore counts as cancellable.
    return !(status == 3 || IsFinished());
}

IBasketItem* CBasketList::FindByName(const char* name)
{
    if (!name)
        return nullptr;
    for (IBasketItem* record : m_records)
        if (record->GetBasketName() == name)
            return record;
    return nullptr;
}

IBasketItem* CBasketList::FindById(int basketId)
{
    for (IBasketItem* record : m_records)
        if (record->GetBasketID() == basketId)
            return record;
    return nullptr;
}

IBasketDetailList* CBasketDetailList::Clone()
{
    return cloneInto<IBasketDetailList, IBasketDetailItem>(this, new CBasketDetailList());
}

// Each use becomes an if that returns once its field is sorted, so a Sort is a chain of such
// tests. The macro needs key, descending and an alias named Record in the method around it, and
// the key must match the field name exactly, case included.
#define QV_SORT_KEY(field, Value)                                                                  \
    if (std::strcmp(key, #field) == 0)                                                             \
        return sortBy<Value>([](Record* record) -> Value { return record->Get##field(); }, descending);
// For numbers kept as text. Compared as text, 10.2 would come before 9.5; read as numbers they
// sort by size.
#define QV_SORT_NUMBER_TEXT(field)                                                                 \
    if (std::strcmp(key, #field) == 0)                                                             \
        return sortBy<double>([](Record* record) -> double { return numberOf(std::string(record->Get##field()).c_str()); }, descending);

void CBasketDetailList::Sort(const char* key, int descending)
{
    using Record = IBasketDetailItem;
    if (!key)
        return;
    QV_SORT_KEY(StockCode, std::string)
    QV_SORT_KEY(StockName, std::string)
    QV_SORT_KEY(AbsRatio, double)
    QV_SORT_KEY(EntrustAmount, int64_t)
    QV_SORT_KEY(ExchangeType, int)
    QV_SORT_KEY(Ratio, int)
    QV_SORT_KEY(EntrustBS, int)
}

IBasketProcessList* CBasketProcessList::Clone()
{
    return cloneInto<IBasketProcessList, IBasketProcessItem>(this, new CBasketProcessList());
}

int CBasketProcessList::IndexOf(int tradeId)
{
    for (size_t index = 0; index < m_records.size(); ++index)
        if (m_records[index]->GetTradeID() == tradeId)
            return static_cast<int>(index);
    return -1;
}

bool CBasketProcessList::DeleteById(int tradeId, int* index)
{
    int found = IndexOf(tradeId);
    // The position is worked out before the deletion, while the count still includes the record.
    // With ids 7, 9 and 12, asking for 9 gives 1, and asking for the absent 5 gives 3, the end of
    // the list.
    if (index)
        *index = found < 0 ? GetCount() : found;
    return found >= 0 && DeleteAt(found);
}

bool CBasketProcessList::RemoveById(int tradeId, int* index)
{
    int found = IndexOf(tradeId);
    if (index)
        *index = found < 0 ? GetCount() : found;
    if (found < 0)
        return false;
    // Only the pointer leaves the list and the record lives on, unlike in DeleteById. The caller
    // needs its own pointer to the record beforehand, since none is returned.
    m_records.erase(m_records.begin() + found);
    return true;
}

void CBasketProcessList::Sort(const char* key, int descending)
{
    using Record = IBasketProcessItem;
    if (!key)
        return;
    QV_SORT_KEY(TradeID, int)
    QV_SORT_KEY(TradeType, int)
    QV_SORT_KEY(ValueProgress, int)
    QV_SORT_KEY(TradeTime, int)
    QV_SORT_KEY(TradeEndTime, int)
    QV_SORT_KEY(EntrustBS, int)
    QV_SORT_KEY(BasketName, std::string)
    QV_SORT_KEY(EntrustPiece, int64_t)
    QV_SORT_KEY(BusinessBalance, double)
    QV_SORT_KEY(SellBalance, double)
}

IBasketProcessDetailList* CBasketProcessDetailList::Clone()
{
    return cloneInto<IBasketProcessDetailList, IBasketProcessDetailItem>(this, new CBasketProcessDetailList());
}

int CBasketProcessDetailList::IndexOf(int basketDetailId)
{
    for (size_t index = 0; index < m_records.size(); ++index)
        if (m_records[index]->GetBasketDetailID() == basketDetailId)
            return static_cast<int>(index);
    return -1;
}

bool CBasketProcessDetailList::RemoveAt(int index)
{
    if (!inRange(index))
        return false;
    // Takes the pointer out without destroying the record, which from then on is no longer this
    // list's to free.
    m_records.erase(m_records.begin() + index);
    return true;
}

IBasketProcessDetailItem* CBasketProcessDetailList::Find(const char* stockCode, int exchangeType)
{
    if (!stockCode)
        return nullptr;
    // Both parts of the key are needed, as the same code can stand for different stocks on two
    // markets.
    for (IBasketProcessDetailItem* record : m_records)
        if (record->GetExchangeType() == exchangeType && record->GetStockCode() == stockCode)
            return record;
    return nullptr;
}

void CBasketProcessDetailList::Sort(const char* key, int descending)
{
    using Record = IBasketProcessDetailItem;
    if (!key)
        return;
    QV_SORT_KEY(StockCode, std::string)
    QV_SORT_KEY(StockName, std::string)
    QV_SORT_KEY(EntrustBS, int)
    QV_SORT_KEY(StockStatus, int)
    QV_SORT_KEY(Ratio, int)
    QV_SORT_KEY(EntrustPrice, double)
    QV_SORT_KEY(WaitEntrustAmount, int64_t)
    QV_SORT_KEY(BusinessAmount, int64_t)
    QV_SORT_KEY(HangAmount, int64_t)
    QV_SORT_KEY(HoldAmount, int64_t)
    QV_SORT_KEY(EnableSellAmount, int64_t)
    QV_SORT_NUMBER_TEXT(RiseDownRate)
    QV_SORT_NUMBER_TEXT(DealRate)
    QV_SORT_NUMBER_TEXT(FundRatio)
}

IBasketEntrustDetailList* CBasketEntrustDetailList::Clone()
{
    return cloneInto<IBasketEntrustDetailList, IBasketEntrustDetailItem>(this, new CBasketEntrustDetailList());
}

} // namespace trading

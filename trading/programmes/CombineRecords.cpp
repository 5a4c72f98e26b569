/*
 * Searches, sorts, copies and prints the records behind combinations and their trade processes.
 * Every lookup is a walk over m_records in list order that yields the first match, and either null
 * or -1 when there is none. The Sort methods pick a column by its text key and hand a reader for
 * it to sortBy. Records are raw pointers, so each method that takes one in or out also settles who
 * owns it: Add refuses without taking, the Take methods give the record back, DeleteById removes
 * it.
 */
#include "programmes/CombineRecords.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trading {

// Copies through the target's setters, so the target may be another implementation of the
// interface. The id goes along with the data, which lets a copy be matched to its kept row by
// FindById later. Null and the row itself are left alone.
void CCombineDetailItem::CopyTo(ICombineDetailItem* target)
{
    if (!target || target == this)
        return;
    target->SetModelCode(m_code.c_str());
    target->SetExchangeType(m_exchange.c_str());
    target->SetStockCode(m_stock.c_str());
    target->SetAmount(m_amount);
    target->SetCombineID(m_combineId);
    target->SetId(m_id);
    target->SetStockName(m_name.c_str());
    target->SetMarket(m_market);
    target->SetEntrustAmount(m_entrustAmount);
    target->SetEntrustBS(m_direction);
    target->SetRatio(m_ratio);
    target->SetAbsRatio(m_share);
}

std::string CCombineDetailItem::GetText()
{
    // An int64_t needs at most 20 characters with its sign, plus the terminator, so 32 bytes
    // cannot cut the number short.
    char amount[32];
    std::snprintf(amount, sizeof amount, "%" PRId64, m_amount);
    // With model code M1, exchange 1, stock 600000 and amount 200 this gives "M1,1,600000,200;".
    // The closing semicolon separates the rows when CCombineDetailList::GetText joins them without
    // adding anything.
    return m_code + "," + m_exchange + "," + m_stock + "," + amount + ";";
}

namespace {

// Shared by the lookups that return a record. The records are read through virtual getters, so a
// null pointer in the list would be dereferenced here; the lists must not hold one.
template <class Record, class Read> Record* firstWith(std::vector<Record*>& records, Read read)
{
    for (Record* record : records)
        if (read(record))
            return record;
    return nullptr;
}

} // namespace

ICombineItem* CCombineList::FindById(int id)
{
    return firstWith(m_records, [&](ICombineItem* item) { return item->GetId() == id; });
}

ICombineItem* CCombineList::FindByCode(const char* modelCode)
{
    // Null is searched for as empty text, so it matches a combination whose code is empty instead
    // of failing.
    const std::string wanted = modelCode ? modelCode : "";
    return firstWith(m_records, [&](ICombineItem* item) { return item->GetModelCode() == wanted; });
}

ICombineItem* CCombineList::FindByName(const char* modelName)
{
    const std::string wanted = modelName ? modelName : "";
    return firstWith(m_records, [&](ICombineItem* item) { return item->GetModelName() == wanted; });
}

// The stock code alone is the key: a second row with the same code is refused whatever its market.
// On false the list has not taken the row, and the caller still has to delete it.
bool CCombineDetailList::Add(ICombineDetailItem* item)
{
    if (!item)
        return false;
    const std::string code = item->GetStockCode();
    if (firstWith(m_records, [&](ICombineDetailItem* row) { return row->GetStockCode() == code; }))
        return false;
    m_records.push_back(item);
    return true;
}

// A null or unknown key matches no branch and leaves the order as it was. "ExchangeType" orders by
// the market number, not by the exchange text.
void CCombineDetailList::Sort(const char* key, int descending)
{
    const std::string column = key ? key : "";
    using Row = ICombineDetailItem*;
    if (column == "ModelCode")
        sortBy<std::string>([](Row row) { return row->GetModelCode(); }, descending);
    else if (column == "StockCode")
        sortBy<std::string>([](Row row) { return row->GetStockCode(); }, descending);
    else if (column == "ExchangeType")
        sortBy<int>([](Row row) { return row->GetMarket(); }, descending);
    else if (column == "Amount" || column == "amount")
        sortBy<int64_t>([](Row row) { return row->GetAmount(); }, descending);
    else if (column == "StockName")
        sortBy<std::string>([](Row row) { return row->GetStockName(); }, descending);
    else if (column == "AbsRatio")
        sortBy<double>([](Row row) { return row->GetAbsRatio(); }, descending);
    else if (column == "EntrustAmount")
        sortBy<int64_t>([](Row row) { return row->GetEntrustAmount(); }, descending);
    else if (column == "Ratio")
        sortBy<int>([](Row row) { return row->GetRatio(); }, descending);
    else if (column == "EntrustBS")
        sortBy<int>([](Row row) { return row->GetEntrustBS(); }, descending);
}

std::string CCombineDetailList::GetText()
{
    std::string text;
    for (ICombineDetailItem* row : m_records)
        text += row->GetText();
    return text;
}

// Stricter than Add, as the market has to agree too. A row whose market was never filled in holds
// 0 and is found only with market 0.
ICombineDetailItem* CCombineDetailList::Find(const std::string& stockCode, int market)
{
    return firstWith(m_records, [&](ICombineDetailItem* row) {
        return row->GetStockCode() == stockCode && row->GetMarket() == market;
    });
}

ICombineDetailItem* CCombineDetailList::FindById(int id)
{
    return firstWith(m_records, [&](ICombineDetailItem* row) { return row->GetId() == id; });
}

// Statuses 5, 6, 8 and 9 count as finished; 7 does not, so the test cannot be shortened to a
// range.
bool CCombineEntrustDetailItem::IsFinished()
{
    const int status = entrustStatusNumber(m_EntrustStatus);
    return status == 5 || status == 6 || status == 8 || status == 9;
}

// Status 3 is not finished, yet it is barred from withdrawal as well.
bool CCombineEntrustDetailItem::IsNotWithdrawable()
{
    return IsFinished() || entrustStatusNumber(m_EntrustStatus) == 3;
}

int CCombineProcessList::IndexOf(int tradeId)
{
    for (size_t index = 0; index < m_records.size(); ++index)
        if (m_records[index]->GetTradeID() == tradeId)
            return static_cast<int>(index);
    return -1;
}

// The position is written before the deletion and also when nothing is found. With three records
// and the id at index 1 it is 1; for an unknown id it is 3, the count, and the result is false. A
// null position is allowed.
bool CCombineProcessList::DeleteById(int tradeId, int* position)
{
    const int found = IndexOf(tradeId);
    if (position)
        *position = found < 0 ? GetCount() : found;
    return found >= 0 && DeleteAt(found);
}

// The record leaves the list without being deleted, so the caller owns it from here on.
ICombineProcessItem* CCombineProcessList::TakeById(int tradeId)
{
    const int found = IndexOf(tradeId);
    if (found < 0)
        return nullptr;
    ICombineProcessItem* taken = m_records[found];
    m_records.erase(m_records.begin() + found);
    return taken;
}

// Each use returns from the enclosing Sort on a match, so a key runs one sort at most. The macro
// relies on the names column, Row and descending being in scope there. The explicit return type
// converts the getter's result to the type that is compared.
#define QV_SORT_BY(key, Value, read)                                                               \
    if (column == key)                                                                             \
        return sortBy<Value>([](Row row) -> Value { return read; }, descending);

void CCombineProcessList::Sort(const char* key, int descending)
{
    const std::string column = key ? key : "";
    using Row = ICombineProcessItem*;
    QV_SORT_BY("TradeID", int, row->GetTradeID())
    QV_SORT_BY("CombineName", std::string, row->GetCombineName())
    QV_SORT_BY("TradeType", int, row->GetTradeType())
    QV_SORT_BY("EntrustPiece", int64_t, row->GetEntrustPiece())
    QV_SORT_BY("ValueProgress", int, row->GetValueProgress())
    QV_SORT_BY("BusinessBalance", double, row->GetBusinessBalance())
    QV_SORT_BY("SellBalance", double, row->GetSellBalance())
    QV_SORT_BY("TradeTime", int, row->GetTradeTime())
    QV_SORT_BY("TradeEndTime", int, row->GetTradeEndTime())
    QV_SORT_BY("EntrustBS", int, row->GetEntrustBS())
}

int CCombineProcessDetailList::IndexOf(int combineDetailId)
{
    for (size_t index = 0; index < m_records.size(); ++index)
        if (m_records[index]->GetCombineDetailID() == combineDetailId)
            return static_cast<int>(index);
    return -1;
}

// An index outside the list gives null; otherwise ownership passes to the caller, as with
// TakeById.
ICombineProcessDetailItem* CCombineProcessDetailList::TakeAt(int index)
{
    if (!inRange(index))
        return nullptr;
    ICombineProcessDetailItem* taken = m_records[index];
    m_records.erase(m_records.begin() + index);
    return taken;
}

ICombineProcessDetailItem* CCombineProcessDetailList::Find(const char* stockCode, int market)
{
    const std::string wanted = stockCode ? stockCode : "";
    return firstWith(m_records, [&](ICombineProcessDetailItem* row) {
        return row->GetStockCode() == wanted && row->GetMarket() == market;
    });
}

namespace {

// Lets rates kept as text sort by value: as text "10.5" would come before "9.2". Reading stops at
// the first character that is not part of a number, so "3.5%" gives 3.5, and text without a number
// gives 0.
double numberIn(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

// The rate columns go through numberIn, the others compare the stored value directly. As above, an
// unknown key changes nothing.
void CCombineProcessDetailList::Sort(const char* key, int descending)
{
    const std::string column = key ? key : "";
    using Row = ICombineProcessDetailItem*;
    QV_SORT_BY("StockCode", std::string, row->GetStockCode())
    QV_SORT_BY("StockName", std::string, row->GetStockName())
    QV_SORT_BY("EntrustBS", int, row->GetEntrustBS())
    QV_SORT_BY("EntrustPrice", double, row->GetEntrustPrice())
    QV_SORT_BY("WaitEntrustAmount", int64_t, row->GetWaitEntrustAmount())
    QV_SORT_BY("BusinessAmount", int64_t, row->GetBusinessAmount())
    QV_SORT_BY("HangAmount", int64_t, row->GetHangAmount())
    QV_SORT_BY("RiseDownRate", double, numberIn(row->GetRiseDownRate()))
    QV_SORT_BY("DealRate", double, numberIn(row->GetDealRate()))
    QV_SORT_BY("StockStatus", int, row->GetStockStatus())
    QV_SORT_BY("HoldAmount", int64_t, row->GetHoldAmount())
    QV_SORT_BY("EnableSellAmount", int64_t, row->GetEnableSellAmount())
    QV_SORT_BY("Ratio", int, row->GetRatio())
    QV_SORT_BY("FundRatio", double, numberIn(row->GetFundRatio()))
}

#undef QV_SORT_BY

} // namespace trading

#include "programmes/CombineRecords.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace trading {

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
    char amount[32];
    std::snprintf(amount, sizeof amount, "%" PRId64, m_amount);
    return m_code + "," + m_exchange + "," + m_stock + "," + amount + ";";
}

namespace {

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
    const std::string wanted = modelCode ? modelCode : "";
    return firstWith(m_records, [&](ICombineItem* item) { return item->GetModelCode() == wanted; });
}

ICombineItem* CCombineList::FindByName(const char* modelName)
{
    const std::string wanted = modelName ? modelName : "";
    return firstWith(m_records, [&](ICombineItem* item) { return item->GetModelName() == wanted; });
}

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

ICombineDetailList* CCombineDetailList::Clone()
{
    auto* copy = new CCombineDetailList();
    CopyTo(copy);
    return copy;
}

int CCombineDetailList::CopyTo(ICombineDetailList* target)
{
    if (target && target != this)
        for (ICombineDetailItem* row : m_records) {
            ICombineDetailItem* copy = target->NewItem();
            row->CopyTo(copy);
            if (!target->Add(copy))
                delete copy;
        }
    return GetCount();
}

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

} // namespace trading

#include "business/BatchRequests.h"

#include <cstdio>
#include <utility>

namespace trading {
namespace {

// The rows of [low, high] in ascending exchange type (ignoring case): a quicksort over the
// index range around the middle row's value, rows exchanged by object.
void sortRange(std::vector<IDataItem*>& rows, int low, int high)
{
    auto exchangeOf = [](IDataItem* row) {
        std::string value = row->GetValue("exchange_type");
        for (char& c : value)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return value;
    };
    while (low < high) {
        std::string pivot = exchangeOf(rows[(low + high) / 2]);
        int left = low, right = high;
        while (left <= right) {
            while (exchangeOf(rows[left]) < pivot)
                ++left;
            while (exchangeOf(rows[right]) > pivot)
                --right;
            if (left <= right) {
                std::swap(rows[left], rows[right]);
                ++left;
                --right;
            }
        }
        if (low < right)
            sortRange(rows, low, right);
        low = left;
    }
}

} // namespace

bool isPackableField(const std::string& value)
{
    return value.find_first_of(",;") == std::string::npos;
}

IStockBatchEntrustItem* CStockBatchEntrustList::FindByCodeAndAmount(const char* code, int amount)
{
    for (int index = 0; index < GetCount(); ++index) {
        IStockBatchEntrustItem* row = GetItem(index);
        if (row && equalsIgnoreCase(row->GetStockCode(), code) && row->GetEntrustAmount() == amount)
            return row;
    }
    return nullptr;
}

IStockBatchEntrustItem* CStockBatchEntrustList::FindByCodeAmountAndEntrustNo(const char* code,
                                                                             int amount,
                                                                             const char* entrustNo)
{
    for (int index = 0; index < GetCount(); ++index) {
        IStockBatchEntrustItem* row = GetItem(index);
        if (row && equalsIgnoreCase(row->GetStockCode(), code) && row->GetEntrustAmount() == amount &&
            equalsIgnoreCase(row->GetEntrustNo(), entrustNo))
            return row;
    }
    return nullptr;
}

void CStockBatchEntrustList::SortByExchangeType()
{
    for (int index = GetCount() - 1; index >= 0; --index)
        if (!GetItem(index))
            DeleteAt(index); // foreign entries go
    int count = GetCount();
    if (count <= 1)
        return;
    std::vector<IDataItem*> rows;
    for (int index = 0; index < count; ++index)
        rows.push_back(rawAt(index));
    sortRange(rows, 0, count - 1);
    RemoveAll();
    for (IDataItem* row : rows)
        Add(row);
}

CReqStockBatchEntrust::CReqStockBatchEntrust() : m_list(new CStockBatchEntrustList()) {}

CReqStockBatchEntrust::~CReqStockBatchEntrust()
{
    m_list->Release();
}

CReqStockBatchWithDraw::CReqStockBatchWithDraw() : m_list(new CStockBatchWithDrawList()) {}

CReqStockBatchWithDraw::~CReqStockBatchWithDraw()
{
    m_list->Release();
}

IStockBatchWithDrawItem* CReqStockBatchWithDraw::AddOrderRow(const char* exchangeType,
                                                             const char* code, const char* price,
                                                             const char* amount, const char* type,
                                                             const char* entrustNo)
{
    auto* row = new CStockBatchWithDrawItem();
    row->SetExchangeType(exchangeType);
    row->SetValue("code", orEmpty(code));
    row->SetValue("price", orEmpty(price));
    row->SetValue("amount", orEmpty(amount));
    row->SetValue("type", orEmpty(type));
    row->SetEntrustNo(entrustNo);
    std::string piece;
    bool first = true;
    for (const char* field : {exchangeType, code, price, amount, type, entrustNo}) {
        if (!first)
            piece += ",";
        first = false;
        piece += orEmpty(field);
    }
    row->SetValue("_inner_batch_info_", (piece + ";").c_str());
    m_list->Add(row);
    return row;
}

IStockBatchWithDrawItem* CReqStockBatchWithDraw::AddWithdrawRow(const char* exchangeType,
                                                                const char* account,
                                                                const char* entrustNo)
{
    auto* row = new CStockBatchWithDrawItem();
    row->SetExchangeType(exchangeType);
    row->SetAccount(account);
    row->SetEntrustNo(entrustNo);
    std::string piece = std::string(orEmpty(exchangeType)) + "," + orEmpty(account) + "," +
                        orEmpty(entrustNo) + ";";
    row->SetValue("_inner_batch_info_", piece.c_str());
    m_list->Add(row);
    return row;
}

std::string CReqStockBatchWithDraw::PackRows()
{
    std::string packed;
    for (int index = 0; index < m_list->GetCount(); ++index)
        if (IDataItem* row = m_list->GetAt(index))
            packed += row->GetValue("_inner_batch_info_");
    writeText("commbatchentrustinfo", packed);
    return packed;
}

} // namespace trading

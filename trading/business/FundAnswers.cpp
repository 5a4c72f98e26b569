#include "business/BusinessAnswers.h"

#include <string>

namespace trading {
namespace {

// The first row whose field equals the text exactly (case counts); the count is read again at
// every step, as rows may go while the walk runs.
template <class List, class Row>
Row* firstWith(List& list, const char* text, std::string (Row::*field)())
{
    if (!text)
        return nullptr;
    for (int index = 0; index < list.GetCount(); ++index)
        if (Row* row = list.GetItem(index); row && (row->*field)() == text)
            return row;
    return nullptr;
}

} // namespace

std::string CFundHoldItem::GetEnableShares()
{
    std::string shares = textOf("enable_shares");
    return shares.empty() ? textOf("enable_amount") : shares;
}

IFundHoldItem* CFundHoldList::FindByFundCode(const char* code)
{
    return firstWith(*this, code, &IFundHoldItem::GetFundCode);
}

IFundInfoItem* CFundInfoList::FindByFundCode(const char* code)
{
    return firstWith(*this, code, &IFundInfoItem::GetFundCode);
}

IFundStockAccountItem* CFundStockAccountList::FindByFundCompany(const char* company)
{
    return firstWith(*this, company, &IFundStockAccountItem::GetFundCompany);
}

IFundCompanyItem* CFundCompanyList::FindByFundCompany(const char* company)
{
    return firstWith(*this, company, &IFundCompanyItem::GetFundCompany);
}

} // namespace trading

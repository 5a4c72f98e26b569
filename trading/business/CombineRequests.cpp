/*
 * Turns the rows of a combination entrust into one text and looks after the objects that hold
 * them. Each row writes itself as a record, the list joins the records, and the entrust item
 * stores the result under a key. The list and the entrust item are made when first asked for and
 * released by their holder's destructor.
 */
#include "business/CombineRequests.h"

#include <cinttypes>
#include <cstdio>

namespace trading {

std::string CSecuClobEntrustItem::GetText()
{
    // The stored price has three decimals but %f prints six, so 10.5 goes out as 10.500000.
    char middle[96];
    std::snprintf(middle, sizeof middle, "%d,%" PRId64 ",%f", GetEntrustBs(), GetEntrustAmount(),
                  GetEntrustPrice());
    return textOf("branch_no") + "," + GetTradeUnit() + "," + GetExchangeType() + "," +
           GetStockCode() + "," + middle + "," + GetEntrustType() + "," + GetPtEntrustProp() + "," +
           GetCashgroupProp() + "," + GetPtEntrustReference() + ";";
}

ISecuClobEntrustItem* CSecuClobEntrustList::Find(const char* stockCode, const char* tradeUnit,
                                                 const char* entrustNo)
{
    // A null unit or number matches only rows where that value is empty.
    const std::string unit = tradeUnit ? tradeUnit : "";
    const std::string number = entrustNo ? entrustNo : "";
    for (int index = 0; index < GetCount(); ++index) {
        CSecuClobEntrustItem* row = rowAt(index);
        if (row && equalsIgnoreCase(row->GetStockCode(), stockCode) &&
            row->GetTradeUnit() == unit && row->GetEntrustNo() == number)
            return row;
    }
    return nullptr;
}

std::string CSecuClobEntrustList::GetText()
{
    std::string text;
    for (int index = 0; index < GetCount(); ++index)
        if (CSecuClobEntrustItem* row = rowAt(index))
            text += row->GetText();
    return text;
}

CCombineEntrustItem::~CCombineEntrustItem()
{
    if (m_secu)
        m_secu->Release();
}

// There is no AddRef: the caller's reference passes to the item. Passing the list already held
// must not release it; such a call just rewrites the text.
void CCombineEntrustItem::SetSecuList(ISecuClobEntrustList* list)
{
    if (m_secu && m_secu != list)
        m_secu->Release();
    m_secu = list;
    writeText("ptcombentrust_secu_clob", list ? list->GetText() : std::string());
}

ISecuClobEntrustList* CCombineEntrustItem::GetSecuList()
{
    if (!m_secu)
        m_secu = new CSecuClobEntrustList();
    return m_secu;
}

CReqCombineEntrust::~CReqCombineEntrust()
{
    if (m_entrust)
        m_entrust->Release();
}

ICombineEntrustItem* CReqCombineEntrust::GetEntrust()
{
    if (!m_entrust)
        m_entrust = new CCombineEntrustItem();
    return m_entrust;
}

} // namespace trading

/*
 * Holds the parts of the arbitrage records that need more than a line: number formatting,
 * ownership of nested lists, condition numbering and the factories. A nested list belongs to its
 * record, which releases it at destruction; a portfolio makes its list on first request, while
 * templates and strategies make theirs in the constructor. Lists are allocated without throwing,
 * so a list pointer handed out can be null.
 */
#include "programmes/ArbitrageRecords.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace trading {

namespace {

// The numbers of the condition records: one counter of the process, never reset.
std::atomic<int> conditionNumbers{0};

// Gives null when memory runs out, which is why the users of nested lists test the pointer first.
template <class List> List* newList()
{
    return new (std::nothrow) List();
}

// Deletes the first record of the list that matches; nothing without a list or a match.
template <class List, class Match> void deleteFirst(List* list, Match matches)
{
    if (!list)
        return;
    for (int index = 0; index < list->GetCount(); ++index) {
        auto* row = list->GetItem(index);
        if (row && matches(row)) {
            // The loop ends here, so neither index nor count is used after the list has changed.
            list->DeleteAt(index);
            return;
        }
    }
}

} // namespace

void CArbitrageRecord::writeNumber(const char* key, int value)
{
    // The longest 32-bit value, -2147483648, needs 11 characters and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    writeText(key, text);
}

void CArbitrageRecord::writeDouble(const char* key, double value)
{
    // The largest double needs 318 characters: sign, 309 digits, point, six decimals and closing
    // zero.
    char text[512];
    std::snprintf(text, sizeof text, "%lf", value);
    writeText(key, text);
}

CPortfolioItem::~CPortfolioItem()
{
    if (m_codes)
        m_codes->Release();
}

IPortfolioCodeList* CPortfolioItem::GetCodeList()
{
    if (!m_codes)
        m_codes = newList<CPortfolioCodeList>();
    return m_codes;
}

IPortfolioCodeList* CPortfolioItem::GetExistingCodeList()
{
    return m_codes;
}

void CPortfolioItem::RemoveCode(std::string code)
{
    deleteFirst(m_codes, [&](IPortfolioCodeItem* row) { return row->GetCode() == code; });
}

CTemplateInfoItem::CTemplateInfoItem() : m_lines(newList<CTemplateList>()) {}

CTemplateInfoItem::~CTemplateInfoItem()
{
    if (m_lines)
        m_lines->Release();
}

ITemplateList* CTemplateInfoItem::GetTemplateList()
{
    return m_lines;
}

CConditionItem::CConditionItem()
{
    // Incremented before use, so the first record is number 1; the atomic counter keeps records
    // made on two threads apart.
    SetId(++conditionNumbers);
}

IDataList* CConditionList::CreateList()
{
    return newList<CConditionList>();
}

CStrategyItem::CStrategyItem() : m_conditions(newList<CConditionList>()) {}

CStrategyItem::~CStrategyItem()
{
    if (m_conditions)
        m_conditions->Release();
}

IConditionList* CStrategyItem::GetConditionList()
{
    return m_conditions;
}

void CStrategyItem::RemoveCondition(int number)
{
    deleteFirst(m_conditions, [&](IConditionItem* row) { return row->GetId() == number; });
}

IPortfolioList* CTradeArbitrageData::CreatePortfolioList()
{
    return newList<CPortfolioList>();
}
IBasisInfoList* CTradeArbitrageData::CreateBasisInfoList()
{
    return newList<CBasisInfoList>();
}
IFutuHoldList* CTradeArbitrageData::CreateFutuHoldList()
{
    return newList<CFutuHoldList>();
}
IPortfolioInfoList* CTradeArbitrageData::CreatePortfolioInfoList()
{
    return newList<CPortfolioInfoList>();
}
IStockHoldInfoList* CTradeArbitrageData::CreateStockHoldInfoList()
{
    return newList<CStockHoldInfoList>();
}
ITradeInfoList* CTradeArbitrageData::CreateTradeInfoList()
{
    return newList<CTradeInfoList>();
}
ITemplateInfolist* CTradeArbitrageData::CreateTemplateInfoList()
{
    return newList<CTemplateInfolist>();
}
IStrategyList* CTradeArbitrageData::CreateStrategyList()
{
    return newList<CStrategyList>();
}
IFutuEntrustInfoList* CTradeArbitrageData::CreateFutuEntrustInfoList()
{
    return newList<CFutuEntrustInfoList>();
}

IDataList* CSqlite3QueryData::CreateList()
{
    return newList<CDataList>();
}

} // namespace trading

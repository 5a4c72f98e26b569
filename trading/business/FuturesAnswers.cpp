/*
 * Derives values from the text fields of futures rows and searches the lists that hold them. An
 * order row works out its average price and whether it can still be cancelled, a contract row
 * computes its price step once and keeps it, and the contract list is refilled from a table and
 * searched by code. Searches run from the front and return the list's own row, or null.
 */
#include "business/BusinessAnswers.h"
#include "trading/ITradeConfigObj.h"
#include "engine/DecimalUnits.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace trading {

// The four statuses that CanCancel treats as final also write the flag "0", since CanCancel trusts
// a flag before the status. Other statuses leave the flag as it is.
void CFuturesEntrustItem::SetEntrustStatus(int status)
{
    writeText("entrust_status", formatInt32(status));
    if (status == 5 || status == 6 || status == 8 || status == 9)
        writeText("cancel_flag", "0");
}

// Balance divided by lots and by units per lot: 711800 over 2 lots of 5 gives 71180. With nothing
// traded the guard avoids a division by zero and the value is 0.
std::string CFuturesEntrustItem::GetAveragePrice()
{
    int amount = GetBusinessAmount();
    double perHand = GetDouble("amount_per_hand", 1.0);
    double value = 0;
    if (amount > 0 && perHand > 0)
        value = std::strtod(GetBusinessBalance().c_str(), nullptr) / amount / perHand;
    return formatFixed(value, 4);
}

// A non-empty flag decides alone, and only "1" allows the cancel; the status counts when the flag
// is empty.
bool CFuturesEntrustItem::CanCancel()
{
    std::string flag = textOf("cancel_flag");
    if (!flag.empty())
        return flag == "1";
    int status = GetEntrustStatus();
    return !(status == 5 || status == 6 || status == 8 || status == 9);
}

std::string CFuturesDealItem::GetFutuBusinessNo()
{
    std::string number = textOf("futu_business_no");
    return number.empty() ? textOf("business_id") : number;
}

// Counts the digits after the point once trailing zeros are gone: "0.20" gives 1, "5.0" gives 0.
// "10" shrinks to "1", which has no point and still gives 0. A negative member means not computed
// yet.
int CFuturesContractInfoItem::GetPriceDecimals()
{
    if (m_priceDecimals < 0) {
        std::string step = GetFutuPriceStepText();
        while (!step.empty() && step.back() == '0')
            step.pop_back();
        size_t point = step.find('.');
        m_priceDecimals = point == std::string::npos ? 0 : static_cast<int>(step.size() - point - 1);
    }
    return m_priceDecimals;
}

int CFuturesContractInfoItem::GetPriceStepUnits()
{
    // From the step text's digits, never a truncated double: "0.29" is 29 units, not 28.
    if (m_priceStepUnits < 0) {
        // The step is scaled by its own decimals, at most 9: "0.2" has one decimal and gives 2
        // units. Text that cannot be converted gives 0.
        int decimals = GetPriceDecimals();
        auto units = decimalTextToUnits(GetFutuPriceStepText(), decimals > 9 ? 9 : decimals);
        m_priceStepUnits = units ? static_cast<int>(*units) : 0;
    }
    return m_priceStepUnits;
}

// A null table returns 0 and leaves the old rows; an empty one returns 1 and leaves no rows.
int CFuturesContractInfoList::LoadFromTable(IFuturesContractTable* table)
{
    if (!table)
        return 0;
    // Each pair is the table's field name, then the row's key.
    static constexpr std::pair<const char*, const char*> kFields[] = {
        {"ExchangeType", "futu_exch_type"}, {"Code", "contract_code"},        {"HoldUnit", "hold_unit"},
        {"DropUnit", "drop_unit"},          {"MarketAmount", "market_amount"}, {"LimitAmount", "limited_amount"},
        {"OpenBailBalanceRatio", "open_bail_ratio"}, {"AmountPerHand", "amount_per_hand"},
        {"Price_step", "futu_price_step"},  {"MoneyType", "money_type"},       {"Name", "contract_name"},
    };
    Lock();
    DeleteAll(); // nothing else holds the old rows
    for (int record = 0; record < table->GetCount(); ++record) {
        IFuturesContractInfoItem* row = NewItem();
        for (const auto& [field, key] : kFields) {
            const char* text = table->GetField(record, field);
            row->SetValue(key, text ? text : "");
        }
        Add(row);
    }
    Unlock();
    return 1;
}

// With match type 2 each digit of the wanted code becomes a dash, so "cu2602" finds a row whose
// code is "cu----". The caller's text is untouched, as the change is made on a copy.
IFuturesContractInfoItem* CFuturesContractInfoList::FindByContractCode(const char* code)
{
    if (!code || !*code)
        return nullptr;
    std::string wanted = code;
    if (m_matchType == 2)
        for (char& letter : wanted)
            if (letter >= '0' && letter <= '9')
                letter = '-';
    int count = GetCount();
    for (int index = 0; index < count; ++index)
        if (IFuturesContractInfoItem* row = GetItem(index); row && equalsIgnoreCase(row->GetContractCode(), wanted.c_str()))
            return row;
    return nullptr;
}

// A null trade unit matches any unit, which is how FindHold uses it; a null code is compared as an
// empty one.
IFuturesHoldItem* CFuturesHoldList::FindHoldByUnit(const char* code, int entrustBs, int hedgeType,
                                                   const char* tradeUnit)
{
    int count = GetCount();
    for (int index = 0; index < count; ++index) {
        IFuturesHoldItem* row = GetItem(index);
        if (row && equalsIgnoreCase(row->GetContractCode(), code ? code : "") && row->GetEntrustBs() == entrustBs &&
            row->GetHedgeType() == hedgeType &&
            (!tradeUnit || equalsIgnoreCase(row->GetValue("trade_unit"), tradeUnit)))
            return row;
    }
    return nullptr;
}

IFuturesHoldItem* CFuturesHoldList::FindHold(const char* code, int entrustBs, int hedgeType)
{
    return FindHoldByUnit(code, entrustBs, hedgeType, nullptr);
}

} // namespace trading

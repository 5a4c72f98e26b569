/*
 * Holds the flag tests, fallbacks and searches of the stock and capital rows and lists. The rows
 * work from their stored texts on each call, so a change made through SetEntrustStatus or
 * SetCanTrade shows at once in CanCancel or CanTrade. The list searches walk the rows from the
 * front and return null when nothing matches.
 */
#include "business/StockAnswers.h"

#include <cstring>

namespace trading {

// An empty market_value falls back to asset_stock; a stored "0" counts as present and stops the
// fallback.
double CFundItem::GetMarketValue()
{
    std::string marketValue = textOf("market_value");
    if (!marketValue.empty())
        return readDouble(marketValue);
    return doubleOf("asset_stock");
}

// A finished order also gets cancel_flag "0", because CanCancel reads that flag before the status
// and an earlier "1" would win. Other codes leave the flag as it is.
void CStockEntrustItem::SetEntrustStatus(const char* status)
{
    writeText("entrust_status", status);
    static const char* const finished[] = {"3", "5", "6", "8", "9"};
    for (const char* code : finished)
        if (std::strcmp(orEmpty(status), code) == 0) {
            writeText("cancel_flag", "0");
            break;
        }
}

// Gives the first byte as a number: status "8" gives 56, an empty status -1.
int CStockEntrustItem::GetStatusChar()
{
    std::string status = textOf("entrust_status");
    return status.empty() ? -1 : static_cast<int>(static_cast<signed char>(status[0]));
}

// A filled cancel_flag decides alone. The status counts just when the flag is empty, with the same
// five codes that SetEntrustStatus treats as finished.
bool CStockEntrustItem::CanCancel()
{
    std::string cancelFlag = textOf("cancel_flag");
    if (!cancelFlag.empty())
        return cancelFlag == "1";
    switch (int32Of("entrust_status")) {
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
        return false;
    default:
        return true;
    }
}

bool CStockEntrustItem::CanChange()
{
    return textOf("change_flag") == "1";
}

bool CStockEntrustItem::IsAudited()
{
    return textOf("audit_flag") == "1";
}

bool CStockAccountItem::IsMainAccount()
{
    return static_cast<IDataItem*>(this)->GetValue("main_flag") == "1";
}

// A missing flag permits trading; the main and audit flags, by contrast, need an explicit "1".
bool CStockAccountItem::CanTrade()
{
    return textOf("trade_flag") != "0";
}

void CStockAccountItem::SetCanTrade(bool canTrade)
{
    static_cast<IDataItem*>(this)->SetValue("trade_flag", canTrade ? "1" : "0");
}

bool CStockAccountItem::IsAudited()
{
    return textOf("audit_flag") == "1";
}

// The comparison is by text, so "07" or an empty property gives 0 like an unknown one.
int CStockAccountItem::GetAssetPropKind()
{
    std::string prop = textOf("asset_prop");
    if (prop == "0")
        return 1;
    if (prop == "7")
        return 2;
    if (prop == "8")
        return 3;
    if (prop == "9")
        return 4;
    return 0;
}

bool CStockAutoPushItem::IsEntrustTypeTwo()
{
    return textOf("entrust_type") == "2";
}

IFundItem* CFundList::FindByMoneyType(int moneyType)
{
    for (int i = 0; i < GetCount(); ++i) {
        IFundItem* row = GetItem(i);
        if (row && row->GetMoneyType() == moneyType)
            return row;
    }
    return nullptr;
}

// Both parts must match exactly. An empty trade unit finds just an order without one; it does not
// stand for any unit.
IStockEntrustItem* CStockEntrustList::FindEntrust(const char* entrustNo, const char* tradeUnit)
{
    for (int i = 0; i < GetCount(); ++i) {
        IStockEntrustItem* row = GetItem(i);
        if (row && row->GetEntrustNo() == orEmpty(entrustNo) &&
            row->GetTradeUnit() == orEmpty(tradeUnit))
            return row;
    }
    return nullptr;
}

IStockEntrustItem* CStockEntrustList::FindSameEntrust(IStockEntrustItem* order)
{
    if (!order)
        return nullptr;
    return FindEntrust(order->GetEntrustNo().c_str(), order->GetTradeUnit().c_str());
}

IStockAccountItem* CStockAccountList::FindByTradeUnit(const char* tradeUnit)
{
    int count = GetCount();
    for (int i = 0; i < count; ++i) {
        IStockAccountItem* row = GetItem(i);
        if (row && equalsIgnoreCase(row->GetTradeUnit(), tradeUnit))
            return row;
    }
    return nullptr;
}

// A matching main account ends the search. Without one the last match is returned, so of two
// matching side accounts the second wins.
IStockAccountItem* CStockAccountList::findPreferringMain(const char* key, const char* value)
{
    int count = GetCount();
    if (count < 1)
        return nullptr;
    IStockAccountItem* lastMatch = nullptr;
    for (int i = 0; i < count; ++i) {
        IStockAccountItem* row = GetItem(i);
        if (!row || !equalsIgnoreCase(static_cast<IDataItem*>(row)->GetValue(key), value))
            continue;
        if (row->IsMainAccount())
            return row;
        lastMatch = row;
    }
    return lastMatch;
}

IStockAccountItem* CStockAccountList::FindByExchangeType(const char* exchangeType)
{
    return findPreferringMain("exchange_type", exchangeType);
}

IStockAccountItem* CStockAccountList::FindByProductName(const char* productName)
{
    return findPreferringMain("product_name", productName);
}

} // namespace trading

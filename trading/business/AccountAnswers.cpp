#include "business/AccountAnswers.h"

#include "engine/DecimalUnits.h"

namespace trading {
namespace {

// Band limits are compared in millionths: exact for the counter's decimal texts, and a price
// handed over as a double is rounded to its nearest millionth first.
constexpr int kBandDecimals = 6;

} // namespace

double CHKPriceStepList::GetPriceStep(double price, uint8_t boundaryFlag)
{
    const int64_t priceUnits = doubleToUnits(price, kBandDecimals);
    int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CHKPriceStepItem* band = rowAt(i);
        if (!band)
            continue;
        auto begin = decimalTextToUnits(band->GetValue("begin_price"), kBandDecimals).value_or(0);
        auto end = decimalTextToUnits(band->GetValue("end_price"), kBandDecimals).value_or(0);
        bool holds = boundaryFlag == 0 ? (begin < priceUnits && priceUnits <= end)
                                       : (begin <= priceUnits && priceUnits < end);
        if (holds)
            return band->GetStepPrice();
    }
    return 0.001;
}

IAnalogAccountItem* CAnalogAccountList::FindByAppType(int kind)
{
    int appType = kind == 0 ? 113 : kind == 1 ? 115 : kind == 2 ? 114 : 116;
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = dynamic_cast<IAnalogAccountItem*>(CDataList::GetAt(i));
        if (row && row->GetAppType() == appType)
            return row;
    }
    return nullptr;
}

} // namespace trading

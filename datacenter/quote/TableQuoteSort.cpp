#include "quote/TableQuoteSort.h"

#include <algorithm>
#include <cstring>

namespace feedstore {
namespace {

double numericValue(const common::TableQuote& quote, common::FieldType field)
{
    using namespace common;
    switch (field) {
    case FieldType_PreClose:
        return quote.previousClose;
    case FieldType_Open:
        return quote.open;
    case FieldType_High:
        return quote.high;
    case FieldType_Low:
        return quote.low;
    case FieldType_Latest:
        return quote.latest;
    case FieldType_Volume:
        return static_cast<double>(quote.volume);
    case FieldType_Amount:
        return quote.amount;
    case FieldType_ChangeRatio:
        return quote.changeRatio;
    case FieldType_Change:
        return quote.change;
    case FieldType_OrderRatio:
        return quote.orderRatio;
    case FieldType_TurnoverRatio:
        return quote.turnoverRatio;
    case FieldType_PeRatio:
        return quote.peRatio;
    case FieldType_PbRatio:
        return quote.pbRatio;
    case FieldType_Amplitude:
        return quote.amplitude;
    case FieldType_TotalMarketValue:
        return quote.totalMarketValue;
    case FieldType_CirculatingMarketValue:
        return quote.circulatingMarketValue;
    case FieldType_LeadingRiserChangeRatio:
        return quote.leadingRiserChangeRatio;
    case FieldType_LeadingFallerChangeRatio:
        return quote.leadingFallerChangeRatio;
    case FieldType_RisingCount:
        return quote.risingCount;
    case FieldType_FallingCount:
        return quote.fallingCount;
    case FieldType_UpperLimitCount:
        return quote.upperLimitCount;
    case FieldType_LowerLimitCount:
        return quote.lowerLimitCount;
    default:
        return 0;
    }
}

const char* textValue(const common::TableQuote& quote, common::FieldType field)
{
    if (field == common::FieldType_LeadingFallerName)
        return quote.leadingFallerName;
    if (field == common::FieldType_LeadingRiserName)
        return quote.leadingRiserName;
    return nullptr;
}

// -1, 0 or 1 as a sorts before, with or after b ascending.
int compareQuotes(const common::TableQuote& a, const common::TableQuote& b, common::FieldType field)
{
    if (const char* left = textValue(a, field)) {
        int order = std::strncmp(left, textValue(b, field), 32);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const double left = numericValue(a, field), right = numericValue(b, field);
    return left < right ? -1 : (left > right ? 1 : 0);
}

} // namespace

void sortTableQuotePointers(common::FieldType field, int order,
                            std::vector<const common::TableQuote*>& quotes)
{
    if (isUnsortedTable(field, order))
        return;
    const bool descending = order == 1;
    std::stable_sort(quotes.begin(), quotes.end(),
                     [&](const common::TableQuote* a, const common::TableQuote* b) {
                         int compared = compareQuotes(*a, *b, field);
                         return descending ? compared > 0 : compared < 0;
                     });
}

void sortTableQuote(common::FieldType field, int order, std::vector<common::TableQuote>& quotes)
{
    if (isUnsortedTable(field, order))
        return;
    std::vector<const common::TableQuote*> pointers;
    pointers.reserve(quotes.size());
    for (const auto& quote : quotes)
        pointers.push_back(&quote);
    sortTableQuotePointers(field, order, pointers);
    std::vector<common::TableQuote> sorted;
    sorted.reserve(quotes.size());
    for (const auto* quote : pointers)
        sorted.push_back(*quote);
    quotes.swap(sorted);
}

} // namespace feedstore

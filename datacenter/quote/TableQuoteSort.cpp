/*
 * Sorts quote-table rows by one chosen field, either in place or through a vector of pointers to
 * them. Both sorts rest on a single three-way comparison: the chosen member first, then the
 * security's code, market and kind. The two boolean comparators turn that result into the strict
 * orderings std::stable_sort needs. Sorting rows in place goes through the pointer sort, so both
 * forms give the same order. There is no shared state.
 */
#include "quote/TableQuoteSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace feedstore {
namespace {

// Compares instead of subtracting, so extreme values can't overflow and unsigned ones can't wrap.
// Both arguments must have the same type, or T can't be deduced.
template <typename T> int threeWay(T left, T right)
{
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Doubles with a value that is not a number below every number.
int compareDoubles(double left, double right)
{
    // With plain < and >, a NaN would tie with every number while those numbers differ among
    // themselves, which breaks the ordering std::stable_sort requires. Here NaN against 5.0 gives
    // threeWay(0, 1) = -1, and two NaNs give 0. NaN rows therefore come first in an ascending
    // table and last in a descending one.
    const bool leftNan = std::isnan(left), rightNan = std::isnan(right);
    if (leftNan || rightNan)
        return threeWay(int(rightNan), int(leftNan));
    return threeWay(left, right);
}

int compareTexts(const char (&left)[32], const char (&right)[32])
{
    // The size bound keeps the read inside the array even when a name fills all 32 bytes with no
    // terminator. strncmp promises only a sign, hence the reduction to -1, 0 or 1.
    return threeWay(std::strncmp(left, right, sizeof left), 0);
}

int compareCounts(uint32_t left, uint32_t right)
{
    return threeWay(left, right);
}

// -1, 0 or 1 as the member of the field in a is smaller than, equal to or greater than b's;
// 0 for the numbers that name no member.
int compareMember(const common::TableQuote& a, const common::TableQuote& b, common::FieldType field)
{
    using namespace common;
    switch (field) {
    case FieldType_PreClose:
        return compareDoubles(a.previousClose, b.previousClose);
    case FieldType_LimitUpPrice:
        return compareDoubles(a.limitUpPrice, b.limitUpPrice);
    case FieldType_LimitDownPrice:
        return compareDoubles(a.limitDownPrice, b.limitDownPrice);
    case FieldType_CurrentVolume:
        return threeWay(a.currentVolume, b.currentVolume);
    case FieldType_OuterVolume:
        return threeWay(a.outerVolume, b.outerVolume);
    case FieldType_InnerVolume:
        return threeWay(a.innerVolume, b.innerVolume);
    case FieldType_Open:
        return compareDoubles(a.open, b.open);
    case FieldType_High:
        return compareDoubles(a.high, b.high);
    case FieldType_Low:
        return compareDoubles(a.low, b.low);
    case FieldType_Latest:
        return compareDoubles(a.latest, b.latest);
    case FieldType_Volume:
        return threeWay(a.volume, b.volume);
    case FieldType_Amount:
        return compareDoubles(a.amount, b.amount);
    case FieldType_ChangeRatio:
        return compareDoubles(a.changeRatio, b.changeRatio);
    case FieldType_Change:
        return compareDoubles(a.change, b.change);
    // For fields numbered 1, the member is element 0 of the array; the same holds for the prices
    // below.
    case FieldType_BidVolume1:
        return threeWay(a.bidVolumes[0], b.bidVolumes[0]);
    case FieldType_OfferVolume1:
        return threeWay(a.offerVolumes[0], b.offerVolumes[0]);
    case FieldType_OrderRatio:
        return compareDoubles(a.orderRatio, b.orderRatio);
    case FieldType_OrderDifference:
        return threeWay(a.orderDifference, b.orderDifference);
    case FieldType_VolumeRatio:
        return compareDoubles(a.volumeRatio, b.volumeRatio);
    case FieldType_AveragePrice:
        return compareDoubles(a.averagePrice, b.averagePrice);
    case FieldType_TurnoverRatio:
        return compareDoubles(a.turnoverRatio, b.turnoverRatio);
    case FieldType_FiveMinuteChange:
        return compareDoubles(a.fiveMinuteChange, b.fiveMinuteChange);
    case FieldType_PeRatio:
        return compareDoubles(a.peRatio, b.peRatio);
    case FieldType_PbRatio:
        return compareDoubles(a.pbRatio, b.pbRatio);
    case FieldType_Amplitude:
        return compareDoubles(a.amplitude, b.amplitude);
    case FieldType_TotalMarketValue:
        return compareDoubles(a.totalMarketValue, b.totalMarketValue);
    case FieldType_CirculatingMarketValue:
        return compareDoubles(a.circulatingMarketValue, b.circulatingMarketValue);
    case FieldType_PreviousNetAssetValue:
        return compareDoubles(a.previousNetAssetValue, b.previousNetAssetValue);
    case FieldType_LeadingRiserChangeRatio:
        return compareDoubles(a.leadingRiserChangeRatio, b.leadingRiserChangeRatio);
    case FieldType_LeadingFallerChangeRatio:
        return compareDoubles(a.leadingFallerChangeRatio, b.leadingFallerChangeRatio);
    case FieldType_RisingCount:
        return compareCounts(a.risingCount, b.risingCount);
    case FieldType_FallingCount:
        return compareCounts(a.fallingCount, b.fallingCount);
    case FieldType_UpperLimitCount:
        return compareCounts(a.upperLimitCount, b.upperLimitCount);
    case FieldType_LowerLimitCount:
        return compareCounts(a.lowerLimitCount, b.lowerLimitCount);
    case FieldType_BidPrice1:
        return compareDoubles(a.bidPrices[0], b.bidPrices[0]);
    case FieldType_OfferPrice1:
        return compareDoubles(a.offerPrices[0], b.offerPrices[0]);
    case FieldType_LeadingFallerName:
        return compareTexts(a.leadingFallerName, b.leadingFallerName);
    case FieldType_LeadingRiserName:
        return compareTexts(a.leadingRiserName, b.leadingRiserName);
    // A zero here makes compareQuotes go on to the security code, so sorting by such a field
    // orders the rows by code.
    default:
        return 0;
    }
}

// The member, then the code text byte by byte (a prefix before the longer text), then market
// and kind, so that no two distinct securities tie.
int compareQuotes(const common::TableQuote& a, const common::TableQuote& b, common::FieldType field)
{
    if (int order = compareMember(a, b, field))
        return order;
    // Reached only when the members tie, two NaNs included.
    if (int order = a.code.code.compare(b.code.code))
        return threeWay(order, 0);
    if (a.code.market != b.code.market)
        return threeWay(a.code.market, b.code.market);
    return threeWay(a.code.kind, b.code.kind);
}

} // namespace

bool compareTableQuoteGreater(const common::TableQuote& a, const common::TableQuote& b,
                              common::FieldType field)
{
    // Strictly greater, so a row never precedes its equal. The tie-breaks are reversed too: with
    // equal members, code 600000 comes before 000001 here and after it in the ascending order.
    return compareQuotes(a, b, field) > 0;
}

bool compareTableQuoteLess(const common::TableQuote& a, const common::TableQuote& b,
                           common::FieldType field)
{
    return compareQuotes(a, b, field) < 0;
}

// Reorders only the pointers; the rows stay where they are and must outlive the call. No pointer
// may be null, since the comparators dereference them.
void sortTableQuotePointers(common::FieldType field, int order,
                            std::vector<const common::TableQuote*>& quotes)
{
    if (isUnsortedTable(field, order))
        return;
    // 1 means descending; any other order that passes the check above sorts ascending. Stability
    // matters only for rows of the same security whose members tie: they keep their incoming
    // order.
    if (order == 1)
        std::stable_sort(quotes.begin(), quotes.end(),
                         [field](const common::TableQuote* a, const common::TableQuote* b) {
                             return compareTableQuoteGreater(*a, *b, field);
                         });
    else
        std::stable_sort(quotes.begin(), quotes.end(),
                         [field](const common::TableQuote* a, const common::TableQuote* b) {
                             return compareTableQuoteLess(*a, *b, field);
                         });
}

void sortTableQuote(common::FieldType field, int order, std::vector<common::TableQuote>& quotes)
{
    // Tested here as well as in the pointer sort, to spare an unsorted table the copying below.
    if (isUnsortedTable(field, order))
        return;
    // Sorting pointers means each row is copied just once, however many moves the sort makes.
    std::vector<const common::TableQuote*> pointers;
    pointers.reserve(quotes.size());
    for (const auto& quote : quotes)
        pointers.push_back(&quote);
    // The pointers refer to elements of quotes, so that vector must stay unchanged until the copy
    // loop ends.
    sortTableQuotePointers(field, order, pointers);
    std::vector<common::TableQuote> sorted;
    sorted.reserve(quotes.size());
    for (const auto* quote : pointers)
        sorted.push_back(*quote);
    // The old rows leave with the local vector, so pointers or references a caller took into
    // quotes earlier dangle after the return.
    quotes.swap(sorted);
}

} // namespace feedstore

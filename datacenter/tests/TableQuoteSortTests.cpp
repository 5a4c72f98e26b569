#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "quote/TableQuoteSort.h"

namespace {

std::vector<common::TableQuote> rows()
{
    std::vector<common::TableQuote> quotes(4);
    const char* codes[] = {"A", "B", "C", "D"};
    const double changes[] = {1.5, -2.0, 1.5, 3.0};
    const char* riserNames[] = {"beta", "alpha", "delta", "gamma"};
    const char* fallerNames[] = {"zeta", "eta", "", "eta"};
    const int32_t differences[] = {-5, 3, -100, 0};
    const uint64_t outer[] = {1ull << 40, 7, 1ull << 40, 1ull << 33};
    const double bids[] = {10.0, std::nan(""), 9.0, 11.0};
    for (int i = 0; i < 4; ++i) {
        quotes[i].code = common::CodeID(0, 0, codes[i]);
        quotes[i].changeRatio = changes[i];
        std::snprintf(quotes[i].leadingRiserName, sizeof quotes[i].leadingRiserName, "%s",
                      riserNames[i]);
        std::snprintf(quotes[i].leadingFallerName, sizeof quotes[i].leadingFallerName, "%s",
                      fallerNames[i]);
        quotes[i].orderDifference = differences[i];
        quotes[i].outerVolume = outer[i];
        quotes[i].bidPrices[0] = bids[i];
    }
    return quotes;
}

std::string order(const std::vector<common::TableQuote>& quotes)
{
    std::string text;
    for (const auto& q : quotes)
        text += q.code.code;
    return text;
}

} // namespace

TEST(TableQuoteSortTest, SortsByTheFieldInTheAskedDirection)
{
    struct Case {
        common::FieldType field;
        int order;
        const char* expected;
    };
    const Case cases[] = {
        // Largest first; equal values fall back to the code, in the same direction.
        {common::FieldType_ChangeRatio, 1, "DCAB"},
        {common::FieldType_ChangeRatio, 0, "BACD"},
        {common::FieldType_ChangeRatio, 3, "BACD"},
        {common::FieldType_ChangeRatio, 2, "ABCD"}, // unsorted
        {common::FieldType_None, 1, "ABCD"},
        {common::FieldType_LeadingRiserName, 0, "BACD"},
        // Text: the empty text first, equal texts by code.
        {common::FieldType_LeadingFallerName, 0, "CBDA"},
        {common::FieldType_LeadingFallerName, 1, "ADBC"},
        // The order difference is signed.
        {common::FieldType_OrderDifference, 0, "CADB"},
        // 64-bit volumes beyond 32 bits, ties by code.
        {common::FieldType_OuterVolume, 1, "CADB"},
        {common::FieldType_OuterVolume, 0, "BDAC"},
        // A price that is not a number ranks below every number.
        {common::FieldType_BidPrice1, 0, "BCAD"},
        {common::FieldType_BidPrice1, 1, "DACB"},
        // No member: the code alone, for 30, 38 and above 39.
        {common::FieldType_SectorVolume, 1, "DCBA"},
        {common::FieldType_MainInflow, 0, "ABCD"},
        {static_cast<common::FieldType>(42), 1, "DCBA"},
    };
    for (const Case& c : cases) {
        auto quotes = rows();
        feedstore::sortTableQuote(c.field, c.order, quotes);
        EXPECT_EQ(order(quotes), c.expected) << "field " << c.field << " order " << c.order;

        auto again = rows();
        std::vector<const common::TableQuote*> pointers;
        for (const auto& quote : again)
            pointers.push_back(&quote);
        feedstore::sortTableQuotePointers(c.field, c.order, pointers);
        std::string pointed;
        for (const auto* quote : pointers)
            pointed += quote->code.code;
        EXPECT_EQ(pointed, c.expected) << "pointers, field " << c.field;
    }
}

TEST(TableQuoteSortTest, CodeTextComparesByteWiseWithAPrefixFirst)
{
    common::TableQuote shorter, longer, other;
    shorter.code = common::CodeID(0, 0, "60000");
    longer.code = common::CodeID(0, 0, "600001");
    other.code = common::CodeID(0, 0, "60001");
    using feedstore::compareTableQuoteGreater;
    using feedstore::compareTableQuoteLess;
    EXPECT_TRUE(compareTableQuoteGreater(longer, shorter, common::FieldType_SectorVolume));
    EXPECT_TRUE(compareTableQuoteLess(shorter, longer, common::FieldType_SectorVolume));
    EXPECT_TRUE(compareTableQuoteGreater(other, longer, common::FieldType_SectorVolume));
    EXPECT_FALSE(compareTableQuoteGreater(shorter, shorter, common::FieldType_SectorVolume));
    EXPECT_FALSE(compareTableQuoteLess(shorter, shorter, common::FieldType_Latest));

    // The same code text in two markets still has one order.
    common::TableQuote sh = shorter, sz = shorter;
    sz.code.market = 1;
    EXPECT_TRUE(compareTableQuoteLess(sh, sz, common::FieldType_Latest));
    EXPECT_TRUE(compareTableQuoteGreater(sz, sh, common::FieldType_Latest));
}

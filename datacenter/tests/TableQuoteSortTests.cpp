#include <gtest/gtest.h>

#include "quote/TableQuoteSort.h"

namespace {

std::vector<common::TableQuote> rows()
{
    std::vector<common::TableQuote> quotes(4);
    const char* codes[] = {"A", "B", "C", "D"};
    const double changes[] = {1.5, -2.0, 1.5, 3.0};
    const char* names[] = {"beta", "alpha", "delta", "gamma"};
    for (int i = 0; i < 4; ++i) {
        quotes[i].code = common::CodeID(0, 0, codes[i]);
        quotes[i].changeRatio = changes[i];
        std::snprintf(quotes[i].leadingRiserName, sizeof quotes[i].leadingRiserName, "%s",
                      names[i]);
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
        {common::FieldType_ChangeRatio, 1, "DACB"}, // largest first; equal values keep their order
        {common::FieldType_ChangeRatio, 0, "BACD"}, {common::FieldType_ChangeRatio, 3, "BACD"},
        {common::FieldType_ChangeRatio, 2, "ABCD"}, // unsorted
        {common::FieldType_None, 1, "ABCD"},        {common::FieldType_LeadingRiserName, 0, "BACD"},
    };
    for (const Case& c : cases) {
        auto quotes = rows();
        feedstore::sortTableQuote(c.field, c.order, quotes);
        EXPECT_EQ(order(quotes), c.expected) << "field " << c.field << " order " << c.order;
    }
}

// Sorting of quote tables by a column.
#pragma once

#include <vector>

#include "datacenter/QuoteRecords.h"

namespace feedstore {

// True when a table with this field and order is joined by code order, not sorted.
inline bool isUnsortedTable(common::FieldType field, int order)
{
    return field == common::FieldType_None || order == 2;
}

// The two orderings of a field: the member the field names (numbers as numbers, the order
// difference signed, the other integers unsigned; 37 and 39 as zero-terminated texts), then
// the code text as the fallback key, which alone decides for 30, 38 and the numbers above 39.
// A value that is not a number ranks below every number, so both stay strict orderings.
bool compareTableQuoteGreater(const common::TableQuote& a, const common::TableQuote& b,
                              common::FieldType field);
bool compareTableQuoteLess(const common::TableQuote& a, const common::TableQuote& b,
                           common::FieldType field);

// Sorts by the field: order 1 with compareTableQuoteGreater (largest first), any other order
// but 2 with compareTableQuoteLess; field 44 or order 2 leave the list as it is.
void sortTableQuote(common::FieldType field, int order, std::vector<common::TableQuote>& quotes);

// The same on a list of pointers, so that large tables are ordered without moving records.
void sortTableQuotePointers(common::FieldType field, int order,
                            std::vector<const common::TableQuote*>& quotes);

} // namespace feedstore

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

// Sorts by the field: order 1 from the largest value down, any other order but 2 from the
// smallest up; field 44 or order 2 leave the list as it is. Equal values keep their order.
void sortTableQuote(common::FieldType field, int order, std::vector<common::TableQuote>& quotes);

// The same on a list of pointers, so that large tables are ordered without moving records.
void sortTableQuotePointers(common::FieldType field, int order,
                            std::vector<const common::TableQuote*>& quotes);

} // namespace feedstore

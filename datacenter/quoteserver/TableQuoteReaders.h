// Table-quote records of the main quote server (index, stock, fund and bond kinds), read into
// common::TableQuote, and the bodies of the table-quote replies (1001, 1041, 1051).
#pragma once

#include <string>
#include <vector>

#include "datacenter/QuoteRecords.h"

namespace feedstore {

class IQuoteCodeLookup;

enum TableQuoteKind : int {
    TableKind_Index = 0,
    TableKind_Stock = 1,
    TableKind_Fund = 2,
    TableKind_Bond = 3
};

// Record size of a kind, 0 for an unknown kind.
int tableQuoteRecordSize(int kind);

// Each reads one record when the bytes available hold it: the size consumed, else -1.
int readIndexQuote(const char* bytes, int available, common::TableQuote& quote);
int readStockQuote(const char* bytes, int available, common::TableQuote& quote);
int readFundQuote(const char* bytes, int available, common::TableQuote& quote);
int readBondQuote(const char* bytes, int available, common::TableQuote& quote);
int readTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote);
// readTableQuote into a quote as it is constructed (the fields the record does not carry are
// left as they are, not emptied first).
int readFreshTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote);
// The same with the code lookup a reply's loop took once for all its records.
int readFreshTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote,
                        IQuoteCodeLookup& lookup);

// 1001: u16 count, then items of a u16 kind and its record. False (with what was decoded kept)
// when an unknown kind or a record cut by the body's end stops the walk; problem says which.
bool decodeTableQuote(const char* body, int length, std::vector<common::TableQuote>& quotes,
                      std::string& problem);
// 1041 and 1051: u16 kind, u16 count, then count records of that kind.
bool decodeTableQuoteSort(const char* body, int length, std::vector<common::TableQuote>& quotes,
                          std::string& problem);

} // namespace feedstore

// Table-quote records of the main quote server (index, stock, fund and bond kinds), read into
// common::TableQuote, and the bodies of the table-quote replies (1001, 1041, 1051).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/QuoteRecords.h"

namespace feedstore {

class IQuoteCodeLookup;
struct SecurityMemo;

// The securities of the records of one body: the code lookup, held for the whole body (a
// reader that asks for it again may be handed a newer one), and the answers this thread kept
// from the bodies before, while the lookup is the same and says its answers have not changed.
// A table reply or push names the same securities again and again, and the lookup (a key text
// built, the store searched under its lock) was most of a record's cost.
class TableQuoteCodes {
public:
    TableQuoteCodes();
    ~TableQuoteCodes();
    TableQuoteCodes(const TableQuoteCodes&) = delete;
    TableQuoteCodes& operator=(const TableQuoteCodes&) = delete;

    IQuoteCodeLookup& lookup() { return *m_lookup; }
    // The security of the record's 9-byte key field; a key the lookup does not know becomes
    // the security the key text names with the record's kind word.
    void read(const char* key, int kind, const char* kindWord, common::CodeID& code);

private:
    std::shared_ptr<IQuoteCodeLookup> m_lookup;
    SecurityMemo& m_memo;
    uint64_t m_version = 0;
};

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
// The same with the securities of the body the record is part of.
int readFreshTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote,
                        TableQuoteCodes& codes);

// 1001: u16 count, then items of a u16 kind and its record. False (with what was decoded kept)
// when an unknown kind or a record cut by the body's end stops the walk; problem says which.
bool decodeTableQuote(const char* body, int length, std::vector<common::TableQuote>& quotes,
                      std::string& problem);
// 1041 and 1051: u16 kind, u16 count, then count records of that kind.
bool decodeTableQuoteSort(const char* body, int length, std::vector<common::TableQuote>& quotes,
                          std::string& problem);

} // namespace feedstore

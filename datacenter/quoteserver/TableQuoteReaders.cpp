#include "quoteserver/TableQuoteReaders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "quoteserver/QuoteCodeLookup.h"
#include "quoteserver/QuoteRecordReaders.h"
#include "quoteserver/WireBytes.h"
#include "util/CodeText.h"

namespace feedstore {

using namespace wire;

namespace {

constexpr int kIndexSize = 185;
constexpr int kStockSize = 237;
constexpr int kFundSize = 213;
constexpr int kBondSize = 197;

double price(const char* p)
{
    return readFloat(p) * 1000.0;
}

} // namespace

// Direct-mapped by the raw key and the kind: an entry answers while its key bytes, kind, lookup
// and version are the reader's. An entry is half a cache line, the security kept as its two
// numbers and its code text, so that the securities of a whole market fit in the second-level
// cache; a security that does not fit an entry is asked each time.
struct SecurityMemo {
    struct Entry {
        char key[kCodeKeySize] = {};
        uint8_t kind = 0; // the record's kind plus one, 0 for an empty entry
        uint8_t codeKind = 0;
        uint8_t market = 0;
        uint8_t codeLength = 0;
        char code[11] = {};
        uint64_t version = 0;
    };
    static_assert(sizeof(Entry) == 32);
    static constexpr size_t kEntries = 4096;
    std::shared_ptr<IQuoteCodeLookup> lookup; // the one the entries came from
    Entry entries[kEntries];

    static size_t slotOf(const char* key, int kind)
    {
        uint64_t head = 0;
        std::memcpy(&head, key, 8);
        head ^= (uint64_t(static_cast<unsigned char>(key[8])) << 8) ^ uint64_t(kind);
        return static_cast<size_t>((head * 0x9E3779B97F4A7C15ull) >> 40) % kEntries;
    }
};

namespace {
SecurityMemo& threadMemo()
{
    // Made for the threads that read tables only.
    thread_local std::unique_ptr<SecurityMemo> memo;
    if (!memo)
        memo = std::make_unique<SecurityMemo>();
    return *memo;
}
} // namespace

TableQuoteCodes::TableQuoteCodes() : m_lookup(quoteCodeLookup()), m_memo(threadMemo())
{
    if (m_memo.lookup != m_lookup) {
        for (auto& entry : m_memo.entries)
            entry.kind = 0;
        m_memo.lookup = m_lookup;
    }
    m_version = m_lookup->answersVersion();
}

TableQuoteCodes::~TableQuoteCodes() = default;

void TableQuoteCodes::read(const char* key, int kind, const char* kindWord, common::CodeID& code)
{
    SecurityMemo::Entry& entry = m_memo.entries[SecurityMemo::slotOf(key, kind)];
    if (entry.kind == kind + 1 && entry.version == m_version &&
        std::memcmp(entry.key, key, kCodeKeySize) == 0) {
        code.kind = entry.codeKind;
        code.market = entry.market;
        code.code.assign(entry.code, entry.codeLength);
        return;
    }
    const std::string text = codeKeyText(key);
    if (!m_lookup->findCodeID(text, code)) {
        common::CodeID named;
        if (CodeIdFromString(text + "." + kindWord, named))
            code = named;
        else
            code = common::CodeID(util::codeTypeFromString(kindWord), common::MARKET_OTHER, text);
    }
    const auto fits = [](int32_t value) { return value >= 0 && value <= 255; };
    if (kind < 0 || kind >= 255 || !fits(code.kind) || !fits(code.market) ||
        code.code.size() > sizeof entry.code) {
        entry.kind = 0;
        return;
    }
    std::memcpy(entry.key, key, kCodeKeySize);
    entry.kind = static_cast<uint8_t>(kind + 1);
    entry.codeKind = static_cast<uint8_t>(code.kind);
    entry.market = static_cast<uint8_t>(code.market);
    entry.codeLength = static_cast<uint8_t>(code.code.size());
    std::memcpy(entry.code, code.code.data(), code.code.size());
    entry.version = m_version;
}

namespace {

void notePrices(const common::TableQuote& quote, double limitUp, double limitDown,
                IQuoteCodeLookup& lookup)
{
    lookup.notePrices(quote.code, quote.previousClose, limitUp, limitDown);
}

// The head that stock and fund records share: previous close, limits, current, outer and inner
// volume, open, high, low, latest, total volume and amount (bytes 9..72).
void readTradedHead(const char* p, common::TableQuote& q)
{
    q.previousClose = price(p + 9);
    q.limitUpPrice = price(p + 13);
    q.limitDownPrice = price(p + 17);
    q.currentVolume = readU32(p + 21);
    q.outerVolume = readU64(p + 25);
    q.innerVolume = readU64(p + 33);
    q.open = price(p + 41);
    q.high = price(p + 45);
    q.low = price(p + 49);
    q.latest = price(p + 53);
    q.volume = readU64(p + 57);
    q.amount = readDouble(p + 65);
}

// Five bid prices, five bid volumes, five offer prices, five offer volumes (80 bytes), then the
// first two extra values, order ratio, order difference, volume ratio and average price.
void readLevelsAndOrders(const char* p, common::TableQuote& q)
{
    for (int level = 0; level < 5; ++level) {
        q.bidPrices[level] = price(p + 4 * level);
        q.bidVolumes[level] = readU32(p + 20 + 4 * level);
        q.offerPrices[level] = price(p + 40 + 4 * level);
        q.offerVolumes[level] = readU32(p + 60 + 4 * level);
    }
    q.totalBidVolume = readU64(p + 80);
    q.totalAskVolume = readU64(p + 88);
    q.orderRatio = readFloat(p + 96);
    q.orderDifference = readI32(p + 100);
    q.volumeRatio = readFloat(p + 104);
    q.averagePrice = price(p + 108);
}

} // namespace

int tableQuoteRecordSize(int kind)
{
    switch (kind) {
    case TableKind_Index:
        return kIndexSize;
    case TableKind_Stock:
        return kStockSize;
    case TableKind_Fund:
        return kFundSize;
    case TableKind_Bond:
        return kBondSize;
    default:
        return 0;
    }
}

namespace {
int fillIndexQuote(const char* p, int available, common::TableQuote& q, TableQuoteCodes& codes)
{
    if (available < kIndexSize)
        return -1;
    codes.read(p, TableKind_Index, "index", q.code);
    q.previousClose = price(p + 9);
    q.open = price(p + 13);
    q.high = price(p + 17);
    q.low = price(p + 21);
    q.latest = price(p + 25);
    q.volume = readU64(p + 29);
    q.amount = readDouble(p + 37);
    q.change = price(p + 45);
    q.changeRatio = readFloat(p + 49);
    q.extraShort = readU16(p + 53);
    q.risingCount = readU32(p + 55);
    q.fallingCount = readU32(p + 59);
    q.unchangedCount = readU32(p + 63);
    // 67..112 are not read.
    q.outerVolume = readU64(p + 113);
    q.innerVolume = readU64(p + 121);
    q.totalBidVolume = readU64(p + 129);
    q.totalAskVolume = readU64(p + 137);
    q.orderRatio = readFloat(p + 145);
    q.orderDifference = readI32(p + 149);
    q.turnoverRatio = readFloat(p + 153);
    q.volumeRatio = readFloat(p + 157);
    q.totalMarketValue = readDouble(p + 161);
    q.circulatingMarketValue = readDouble(p + 169);
    q.thirdExtra = readU64(p + 177);
    q.amplitude = q.previousClose == 0 ? 0 : (q.high - q.low) / q.previousClose * 100.0;
    notePrices(q, 0, 0, codes.lookup());
    return kIndexSize;
}
} // namespace

int readIndexQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kIndexSize)
        return -1;
    q = common::TableQuote{};
    TableQuoteCodes codes;
    return fillIndexQuote(p, available, q, codes);
}

namespace {
int fillStockQuote(const char* p, int available, common::TableQuote& q, TableQuoteCodes& codes)
{
    if (available < kStockSize)
        return -1;
    codes.read(p, TableKind_Stock, "stock", q.code);
    readTradedHead(p, q);
    q.change = price(p + 73);
    q.changeRatio = readFloat(p + 77);
    readLevelsAndOrders(p + 81, q);
    q.turnoverRatio = readFloat(p + 193);
    q.fiveMinuteChange = readFloat(p + 197);
    q.pbRatio = readFloat(p + 201);
    q.peRatio = readFloat(p + 205);
    q.amplitude = readFloat(p + 209);
    q.totalMarketValue = readDouble(p + 213);
    q.circulatingMarketValue = readDouble(p + 221);
    q.thirdExtra = readU64(p + 229);
    notePrices(q, q.limitUpPrice, q.limitDownPrice, codes.lookup());
    return kStockSize;
}
} // namespace

int readStockQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kStockSize)
        return -1;
    q = common::TableQuote{};
    TableQuoteCodes codes;
    return fillStockQuote(p, available, q, codes);
}

namespace {
int fillFundQuote(const char* p, int available, common::TableQuote& q, TableQuoteCodes& codes)
{
    if (available < kFundSize)
        return -1;
    codes.read(p, TableKind_Fund, "fund", q.code);
    readTradedHead(p, q);
    q.previousNetAssetValue = readFloat(p + 73);
    q.change = price(p + 77);
    q.changeRatio = readFloat(p + 81);
    readLevelsAndOrders(p + 85, q);
    q.fiveMinuteChange = readFloat(p + 197);
    q.amplitude = readFloat(p + 201);
    q.thirdExtra = readU64(p + 205);
    notePrices(q, q.limitUpPrice, q.limitDownPrice, codes.lookup());
    return kFundSize;
}
} // namespace

int readFundQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kFundSize)
        return -1;
    q = common::TableQuote{};
    TableQuoteCodes codes;
    return fillFundQuote(p, available, q, codes);
}

namespace {
int fillBondQuote(const char* p, int available, common::TableQuote& q, TableQuoteCodes& codes)
{
    if (available < kBondSize)
        return -1;
    codes.read(p, TableKind_Bond, "bond", q.code);
    q.previousClose = price(p + 9);
    q.currentVolume = readU32(p + 13);
    q.outerVolume = readU64(p + 17);
    q.innerVolume = readU64(p + 25);
    q.open = price(p + 33);
    q.high = price(p + 37);
    q.low = price(p + 41);
    q.latest = price(p + 45);
    q.volume = readU64(p + 49);
    q.amount = readDouble(p + 57);
    q.change = price(p + 65);
    q.changeRatio = readFloat(p + 69);
    readLevelsAndOrders(p + 73, q);
    q.amplitude = readFloat(p + 185);
    q.thirdExtra = readU64(p + 189);
    notePrices(q, 0, 0, codes.lookup());
    return kBondSize;
}
} // namespace

int readBondQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kBondSize)
        return -1;
    q = common::TableQuote{};
    TableQuoteCodes codes;
    return fillBondQuote(p, available, q, codes);
}

int readFreshTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote,
                        TableQuoteCodes& codes)
{
    switch (kind) {
    case TableKind_Index:
        return fillIndexQuote(bytes, available, quote, codes);
    case TableKind_Stock:
        return fillStockQuote(bytes, available, quote, codes);
    case TableKind_Fund:
        return fillFundQuote(bytes, available, quote, codes);
    case TableKind_Bond:
        return fillBondQuote(bytes, available, quote, codes);
    default:
        return -1;
    }
}

int readFreshTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote)
{
    TableQuoteCodes codes;
    return readFreshTableQuote(kind, bytes, available, quote, codes);
}

int readTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote)
{
    switch (kind) {
    case TableKind_Index:
        return readIndexQuote(bytes, available, quote);
    case TableKind_Stock:
        return readStockQuote(bytes, available, quote);
    case TableKind_Fund:
        return readFundQuote(bytes, available, quote);
    case TableKind_Bond:
        return readBondQuote(bytes, available, quote);
    default:
        return -1;
    }
}

namespace {

// Room for the records a body of `left` bytes can hold (an index record is the smallest),
// never for more than the count announces.
void reserveRecords(std::vector<common::TableQuote>& quotes, int count, int left)
{
    quotes.reserve(quotes.size() +
                   static_cast<size_t>(std::max(0, std::min(count, left / kIndexSize))));
}

} // namespace

bool decodeTableQuote(const char* body, int length, std::vector<common::TableQuote>& quotes,
                      std::string& problem)
{
    char text[160];
    if (length < 2) {
        std::snprintf(text, sizeof text, "body of %d bytes has no item count", length);
        problem = text;
        return false;
    }
    const int count = readU16(body);
    int offset = 2;
    reserveRecords(quotes, count, length - offset);
    TableQuoteCodes codes;
    for (int item = 0; item < count; ++item) {
        if (length - offset < 2) {
            std::snprintf(text, sizeof text, "count %d but the body ends after %d items", count,
                          item);
            problem = text;
            return false;
        }
        const int kind = readU16(body + offset);
        offset += 2;
        if (tableQuoteRecordSize(kind) == 0) {
            std::snprintf(text, sizeof text, "unknown kind %d at item %d", kind, item);
            problem = text;
            return false;
        }
        const int used =
            readFreshTableQuote(kind, body + offset, length - offset, quotes.emplace_back(), codes);
        if (used < 0) {
            quotes.pop_back();
            std::snprintf(text, sizeof text, "item %d of kind %d cut by the body's end", item,
                          kind);
            problem = text;
            return false;
        }
        offset += used;
    }
    return true;
}

bool decodeTableQuoteSort(const char* body, int length, std::vector<common::TableQuote>& quotes,
                          std::string& problem)
{
    char text[160];
    if (length < 4) {
        std::snprintf(text, sizeof text, "body of %d bytes has no kind and count", length);
        problem = text;
        return false;
    }
    const int kind = readU16(body);
    const int count = readU16(body + 2);
    if (tableQuoteRecordSize(kind) == 0) {
        std::snprintf(text, sizeof text, "unknown kind %d", kind);
        problem = text;
        return false;
    }
    int offset = 4;
    reserveRecords(quotes, count, length - offset);
    TableQuoteCodes codes;
    for (int item = 0; item < count; ++item) {
        const int used =
            readFreshTableQuote(kind, body + offset, length - offset, quotes.emplace_back(), codes);
        if (used < 0) {
            quotes.pop_back();
            std::snprintf(text, sizeof text, "count %d but the body ends after %d records", count,
                          item);
            problem = text;
            return false;
        }
        offset += used;
    }
    return true;
}

} // namespace feedstore

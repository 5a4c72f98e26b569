#include "quoteserver/TableQuoteReaders.h"

#include <algorithm>
#include <cstdio>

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

// The security of the record's code text; a text the store does not know becomes the security
// the text names with the reader's kind word.
void readSecurity(const char* p, const char* kindWord, common::TableQuote& quote,
                  IQuoteCodeLookup& lookup)
{
    const std::string key = codeKeyText(p);
    if (lookup.findCodeID(key, quote.code))
        return;
    common::CodeID code;
    if (CodeIdFromString(key + "." + kindWord, code))
        quote.code = code;
    else
        quote.code = common::CodeID(util::codeTypeFromString(kindWord), common::MARKET_OTHER, key);
}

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
    q.firstExtra = readU64(p + 80);
    q.secondExtra = readU64(p + 88);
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
int fillIndexQuote(const char* p, int available, common::TableQuote& q,
                IQuoteCodeLookup& lookup)
{
    if (available < kIndexSize)
        return -1;
    readSecurity(p, "index", q, lookup);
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
    q.firstExtra = readU64(p + 129);
    q.secondExtra = readU64(p + 137);
    q.orderRatio = readFloat(p + 145);
    q.orderDifference = readI32(p + 149);
    q.turnoverRatio = readFloat(p + 153);
    q.volumeRatio = readFloat(p + 157);
    q.totalMarketValue = readDouble(p + 161);
    q.circulatingMarketValue = readDouble(p + 169);
    q.thirdExtra = readU64(p + 177);
    q.amplitude = q.previousClose == 0 ? 0 : (q.high - q.low) / q.previousClose * 100.0;
    notePrices(q, 0, 0, lookup);
    return kIndexSize;
}
} // namespace

int readIndexQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kIndexSize)
        return -1;
    q = common::TableQuote{};
    return fillIndexQuote(p, available, q, *quoteCodeLookup());
}

namespace {
int fillStockQuote(const char* p, int available, common::TableQuote& q,
                IQuoteCodeLookup& lookup)
{
    if (available < kStockSize)
        return -1;
    readSecurity(p, "stock", q, lookup);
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
    notePrices(q, q.limitUpPrice, q.limitDownPrice, lookup);
    return kStockSize;
}
} // namespace

int readStockQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kStockSize)
        return -1;
    q = common::TableQuote{};
    return fillStockQuote(p, available, q, *quoteCodeLookup());
}

namespace {
int fillFundQuote(const char* p, int available, common::TableQuote& q,
                IQuoteCodeLookup& lookup)
{
    if (available < kFundSize)
        return -1;
    readSecurity(p, "fund", q, lookup);
    readTradedHead(p, q);
    q.previousNetAssetValue = readFloat(p + 73);
    q.change = price(p + 77);
    q.changeRatio = readFloat(p + 81);
    readLevelsAndOrders(p + 85, q);
    q.fiveMinuteChange = readFloat(p + 197);
    q.amplitude = readFloat(p + 201);
    q.thirdExtra = readU64(p + 205);
    notePrices(q, q.limitUpPrice, q.limitDownPrice, lookup);
    return kFundSize;
}
} // namespace

int readFundQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kFundSize)
        return -1;
    q = common::TableQuote{};
    return fillFundQuote(p, available, q, *quoteCodeLookup());
}

namespace {
int fillBondQuote(const char* p, int available, common::TableQuote& q,
                IQuoteCodeLookup& lookup)
{
    if (available < kBondSize)
        return -1;
    readSecurity(p, "bond", q, lookup);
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
    notePrices(q, 0, 0, lookup);
    return kBondSize;
}
} // namespace

int readBondQuote(const char* p, int available, common::TableQuote& q)
{
    if (available < kBondSize)
        return -1;
    q = common::TableQuote{};
    return fillBondQuote(p, available, q, *quoteCodeLookup());
}

int readFreshTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote,
                        IQuoteCodeLookup& lookup)
{
    switch (kind) {
    case TableKind_Index:
        return fillIndexQuote(bytes, available, quote, lookup);
    case TableKind_Stock:
        return fillStockQuote(bytes, available, quote, lookup);
    case TableKind_Fund:
        return fillFundQuote(bytes, available, quote, lookup);
    case TableKind_Bond:
        return fillBondQuote(bytes, available, quote, lookup);
    default:
        return -1;
    }
}

int readFreshTableQuote(int kind, const char* bytes, int available, common::TableQuote& quote)
{
    return readFreshTableQuote(kind, bytes, available, quote, *quoteCodeLookup());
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
    // Held for the whole body: a reader that asks for the lookup again may be handed a newer one.
    const std::shared_ptr<IQuoteCodeLookup> held = quoteCodeLookup();
    IQuoteCodeLookup& lookup = *held;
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
        const int used = readFreshTableQuote(kind, body + offset, length - offset,
                                             quotes.emplace_back(), lookup);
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
    // Held for the whole body: a reader that asks for the lookup again may be handed a newer one.
    const std::shared_ptr<IQuoteCodeLookup> held = quoteCodeLookup();
    IQuoteCodeLookup& lookup = *held;
    for (int item = 0; item < count; ++item) {
        const int used = readFreshTableQuote(kind, body + offset, length - offset,
                                             quotes.emplace_back(), lookup);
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

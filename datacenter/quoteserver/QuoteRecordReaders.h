// Fixed-layout records of the main quote server's binary bodies, their readers (bytes to host
// values) and their conversion into the records handed to subscribers. Every reader takes the
// bytes still available and returns what it consumed, or -1 when the record does not fit, so a
// lying count never makes it read past the body.
#pragma once

#include <cstdint>
#include <string>

#include "datacenter/QuoteRecords.h"
#include "quoteserver/WireBytes.h"

namespace feedstore {

constexpr int kKlineRecordSize = 48;
constexpr int kTimeShareRecordSize = 28;
constexpr int kCallAuctionRecordSize = 40;
constexpr int kDealTickRecordSize = 24;
constexpr int kShortTermShortSize = 35;
constexpr int kShortTermLongSize = 39;
constexpr int kCodeKeySize = 9;

struct CallAuctionRecord {
    float price = 0;
    uint64_t volume = 0;
    uint64_t secondQuantity = 0;
    double amount = 0; // units of 10 000
    uint32_t side = 0;
    uint64_t time = 0;
};

struct ShortTermRecord {
    char time[9] = {};  // "HH:MM:SS"
    char code[10] = {}; // code key
    char name[17] = {}; // UTF-8
    uint16_t eventType = 0;
    uint32_t integerValue = 0; // types 1 and 2
    float floatValue = 0;      // types 3 to 8
};

// Host form of the sorted-table request body (message 1050).
struct StockListQuery {
    uint16_t sortField = 0;
    uint32_t sortType = 0;
    uint32_t count = 0;
    std::string keys; // the code keys one after the other
    uint16_t pageIndex = 0;
    uint16_t pageSize = 0;
};

int readCallAuctionRecord(CallAuctionRecord& record, const char* bytes, int available);
// 39 bytes for event types 1 to 8, else 35.
int readShortTermRecord(ShortTermRecord& record, const char* bytes, int available);
// 65-byte after-hours record: key, first value, two counts, price, a count, amount, three counts.
int readAfterHoursRecord(common::AfterHoursQuote& quote, const char* bytes, int available);
constexpr int kAfterHoursRecordSize = 65;
// 14 + key length bytes, or -1 when the buffer is shorter.
int writeStockListQuery(const StockListQuery& query, char* buffer, int bufferLength);

// yyyymmdd and HHMM to the yyyyMMddHHmmssSSS key.
inline uint64_t timeKey(uint64_t date, uint64_t hhmm)
{
    return date * 1000000000ull + hhmm * 100000ull;
}

common::CallAuctionItem toCallAuction(const CallAuctionRecord& record);
common::ShortTermEvent toShortTermEvent(const ShortTermRecord& record);

// "600000.SH" of a security as the server's 10-byte key field holds it (at most 9 characters).
std::string codeKeyText(const char* bytes);

// The records that come many to a reply (K-line bars, time-share points, deal ticks) are read
// straight from the wire into the item of the reply's list, inline. Each takes the bytes still
// available and returns the 48, 28 or 24 it consumed, or -1 when the record does not fit.
// (Built apart and copied in, an item is written field by field and read back in wider moves,
// which stalls the processor on every record.)

// yyyymmdd u64, HHMM u32, open, high, low, close (floats, × 1000), volume u64, amount (double,
// units of 10 000), turnover rate (float).
inline int readKlineBar(const char* p, int available, common::KlineBar& bar)
{
    if (available < kKlineRecordSize)
        return -1;
    bar.time = timeKey(wire::readU64(p), wire::readU32(p + 8));
    bar.open = wire::readFloat(p + 12) * 1000.0;
    bar.high = wire::readFloat(p + 16) * 1000.0;
    bar.low = wire::readFloat(p + 20) * 1000.0;
    bar.close = wire::readFloat(p + 24) * 1000.0;
    bar.volume = static_cast<int64_t>(wire::readU64(p + 28));
    bar.amount = wire::readDouble(p + 36) * 10000.0;
    bar.turnoverRate = wire::readFloat(p + 44);
    return kKlineRecordSize;
}

// HHMM u32, volume u64, amount (double, units of 1000), average price, price (floats, × 1000).
// Date and previous close (a currency value) come from the reply head, or the server date and
// 0 for a pushed point.
inline int readTimeSharePoint(const char* p, int available, uint64_t date, float previousClose,
                              common::TimeShareData& point)
{
    if (available < kTimeShareRecordSize)
        return -1;
    point.time = timeKey(date, wire::readU32(p));
    point.price = static_cast<double>(wire::readFloat(p + 24)) * 1000.0;
    point.volume = static_cast<int64_t>(wire::readU64(p + 4));
    point.averagePrice = static_cast<double>(wire::readFloat(p + 20)) * 1000.0;
    point.amount = wire::readDouble(p + 12) * 1000.0;
    point.reserved = 0;
    point.previousClose = static_cast<double>(previousClose) * 1000.0;
    return kTimeShareRecordSize;
}

// Time u64, price (float, × 1000), volume, deal count and direction u32.
inline int readDealTick(const char* p, int available, common::DealTick& tick)
{
    if (available < kDealTickRecordSize)
        return -1;
    tick.time = wire::readU64(p);
    tick.price = wire::readFloat(p + 8) * 1000.0;
    tick.volume = wire::readU32(p + 12);
    tick.dealCount = static_cast<int>(wire::readU32(p + 16));
    // The server numbers the two sides the other way round from the records.
    const uint32_t direction = wire::readU32(p + 20);
    tick.side = direction == 0 ? 1 : direction == 1 ? 0 : 2;
    return kDealTickRecordSize;
}

} // namespace feedstore

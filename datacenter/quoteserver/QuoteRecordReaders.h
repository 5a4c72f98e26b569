// Fixed-layout records of the main quote server's binary bodies, their readers (bytes to host
// values) and their conversion into the records handed to subscribers. Every reader takes the
// bytes still available and returns what it consumed, or -1 when the record does not fit, so a
// lying count never makes it read past the body.
#pragma once

#include <cstdint>
#include <string>

#include "datacenter/QuoteRecords.h"

namespace feedstore {

constexpr int kKlineRecordSize = 48;
constexpr int kTimeShareRecordSize = 28;
constexpr int kCallAuctionRecordSize = 40;
constexpr int kDealTickRecordSize = 24;
constexpr int kShortTermShortSize = 35;
constexpr int kShortTermLongSize = 39;
constexpr int kCodeKeySize = 9;

struct KlineRecord {
    uint64_t date = 0; // yyyymmdd
    uint32_t time = 0; // HHMM
    float open = 0, high = 0, low = 0, close = 0;
    uint64_t volume = 0;
    double amount = 0; // units of 10 000
    float turnoverRate = 0;
};

struct TimeShareRecord {
    uint32_t time = 0; // HHMM
    uint64_t volume = 0;
    double amount = 0; // units of 1000
    float averagePrice = 0;
    float price = 0;
};

struct CallAuctionRecord {
    float price = 0;
    uint64_t volume = 0;
    uint64_t secondQuantity = 0;
    double amount = 0; // units of 10 000
    uint32_t side = 0;
    uint64_t time = 0;
};

struct DealTickWireRecord {
    uint64_t time = 0;
    float price = 0;
    uint32_t volume = 0;
    uint32_t dealCount = 0;
    uint32_t direction = 0;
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

int readKlineRecord(KlineRecord& record, const char* bytes, int available);
int readTimeShareRecord(TimeShareRecord& record, const char* bytes, int available);
int readCallAuctionRecord(CallAuctionRecord& record, const char* bytes, int available);
int readDealTickRecord(DealTickWireRecord& record, const char* bytes, int available);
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

common::KlineBar toKlineBar(const KlineRecord& record);
// Date and previous close (a currency value) come from the reply head, or the server date and
// 0 for a pushed point.
common::TimeShareData toTimeShare(const TimeShareRecord& record, uint64_t date,
                                  float previousClose);
common::CallAuctionItem toCallAuction(const CallAuctionRecord& record);
common::DealTick toDealTick(const DealTickWireRecord& record);
common::ShortTermEvent toShortTermEvent(const ShortTermRecord& record);

// "600000.SH" of a security as the server's 10-byte key field holds it (at most 9 characters).
std::string codeKeyText(const char* bytes);

} // namespace feedstore

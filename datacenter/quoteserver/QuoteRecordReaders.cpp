#include "quoteserver/QuoteRecordReaders.h"

#include <cstdio>
#include <cstring>

#include "common/Convert.h"
#include "quoteserver/QuoteCodeLookup.h"
#include "quoteserver/WireBytes.h"

namespace feedstore {

using namespace wire;

int readCallAuctionRecord(CallAuctionRecord& record, const char* p, int available)
{
    if (available < kCallAuctionRecordSize)
        return -1;
    record.price = readFloat(p);
    record.volume = readU64(p + 4);
    record.secondQuantity = readU64(p + 12);
    record.amount = readDouble(p + 20);
    record.side = readU32(p + 28);
    record.time = readU64(p + 32);
    return kCallAuctionRecordSize;
}

int readShortTermRecord(ShortTermRecord& record, const char* p, int available)
{
    if (available < kShortTermShortSize)
        return -1;
    record = ShortTermRecord{};
    std::memcpy(record.time, p, 8);
    std::memcpy(record.code, p + 8, 9);
    std::memcpy(record.name, p + 17, 16);
    record.eventType = readU16(p + 33);
    if (record.eventType < 1 || record.eventType > 8)
        return kShortTermShortSize;
    if (available < kShortTermLongSize)
        return -1;
    if (record.eventType <= 2)
        record.integerValue = readU32(p + 35);
    else
        record.floatValue = readFloat(p + 35);
    return kShortTermLongSize;
}

int readAfterHoursRecord(common::AfterHoursQuote& quote, const char* p, int available)
{
    if (available < kAfterHoursRecordSize)
        return -1;
    quote = common::AfterHoursQuote{};
    quoteCodeLookup()->findCodeID(codeKeyText(p), quote.code);
    quote.time = readU32(p + 9);
    quote.volume = static_cast<int64_t>(readU64(p + 13));
    quote.secondCount = readU64(p + 21);
    quote.price = static_cast<double>(readFloat(p + 29) * 1000.0f);
    quote.thirdCount = readU64(p + 33);
    quote.amount = readDouble(p + 41);
    quote.buyVolume = readU32(p + 49);
    quote.sellVolume = readU32(p + 53);
    quote.sixthCount = readU64(p + 57);
    return kAfterHoursRecordSize;
}

int writeStockListQuery(const StockListQuery& query, char* buffer, int bufferLength)
{
    const int n = static_cast<int>(query.keys.size());
    if (!buffer || bufferLength < n + 14)
        return -1;
    writeU16(buffer, query.sortField);
    writeU32(buffer + 2, query.sortType);
    writeU32(buffer + 6, query.count);
    if (n > 0)
        std::memcpy(buffer + 10, query.keys.data(), n);
    writeU16(buffer + 10 + n, query.pageIndex);
    writeU16(buffer + 12 + n, query.pageSize);
    return n + 14;
}

common::CallAuctionItem toCallAuction(const CallAuctionRecord& record)
{
    common::CallAuctionItem item;
    item.time = record.time;
    item.price = record.price * 1000.0;
    item.volume = static_cast<int64_t>(record.volume);
    item.secondQuantity = static_cast<int64_t>(record.secondQuantity);
    item.amount = record.amount * 10000.0;
    item.side = record.side == 1 ? 0 : record.side == 2 ? 1 : 2;
    return item;
}

common::ShortTermEvent toShortTermEvent(const ShortTermRecord& record)
{
    common::ShortTermEvent event;
    unsigned long long hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(record.time, "%llu:%llu:%llu", &hours, &minutes, &seconds) == 3)
        event.time = static_cast<int>(hours * 10000 + minutes * 100 + seconds);
    quoteCodeLookup()->findCodeID(codeKeyText(record.code), event.code);
    event.name = Convert::utf8_2_gbk(std::string(record.name));
    event.eventType = record.eventType;
    if (record.eventType >= 1 && record.eventType <= 2) {
        event.hasValue = true;
        event.valueIsInteger = true;
        event.integerValue = record.integerValue;
    } else if (record.eventType >= 3 && record.eventType <= 8) {
        event.hasValue = true;
        event.doubleValue = record.floatValue;
    }
    return event;
}

std::string codeKeyText(const char* bytes)
{
    // Up to the first zero byte, without the spaces that pad it.
    size_t length = 0;
    while (length < static_cast<size_t>(kCodeKeySize) && bytes[length] != '\0')
        ++length;
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    return std::string(bytes, length);
}

} // namespace feedstore

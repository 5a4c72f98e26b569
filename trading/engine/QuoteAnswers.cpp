#include "engine/QuoteAnswers.h"

#include "engine/LittleEndian.h"

#include <cstring>

namespace trading {
namespace {

constexpr uint16_t kFuturesMarkets = 0x4000;
constexpr size_t kFirstEntry = 20;

} // namespace

bool readQuoteAnswer(const uint8_t* bytes, size_t length, uint16_t& type, std::vector<QuoteEntry>& entries)
{
    entries.clear();
    type = 0;
    if (!bytes || length < kFirstEntry)
        return false;
    type = readLittle16(bytes);
    if (type != kQuoteSnapshotType && type != kQuotePushType)
        return false;
    uint32_t count = type == kQuoteSnapshotType ? readLittle16(bytes + 16) : readLittle32(bytes + 16);
    size_t at = kFirstEntry;
    std::vector<QuoteEntry> read;
    for (uint32_t index = 0; index < count; ++index) {
        if (length - at < kQuoteEntryHead)
            return false;
        QuoteEntry entry;
        std::memcpy(&entry.code.marketType, bytes + at + 4, 2);
        std::memcpy(entry.code.code, bytes + at + 6, 6);
        entry.futures = (entry.code.marketType & kFuturesMarkets) != 0;
        entry.recordLength = entry.futures ? kFuturesQuoteRecord : kStockQuoteRecord;
        if (length - at - kQuoteEntryHead < entry.recordLength)
            return false;
        entry.record = bytes + at + kQuoteEntryHead;
        if (!entry.futures)
            entry.lastPrice = static_cast<int32_t>(readLittle32(bytes + at + 40 + 12));
        read.push_back(entry);
        at += kQuoteEntryHead + entry.recordLength;
    }
    entries = std::move(read);
    return true;
}

} // namespace trading

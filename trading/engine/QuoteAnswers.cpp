#include "engine/QuoteAnswers.h"

#include "engine/LittleEndian.h"

#include <cstring>

namespace trading {
namespace {

constexpr size_t kFirstEntry = 20;

} // namespace

size_t QuoteExtLengthOf(uint16_t marketType)
{
    switch (marketType & 0xF000) {
    case 0x1000:
    case 0x3000:
    case 0x6000:
    case 0xA000: return 136;
    case 0x2000: return 128;
    case 0x4000:
    case 0x5000: return 96;
    case 0x7000: return 132;
    case 0x9000: return 88;
    default: return 0;
    }
}

const uint8_t* GetQuoteExtByMarket(const uint8_t* record, const uint16_t* marketType, size_t* size)
{
    if (!marketType)
        return record;
    size_t length = QuoteExtLengthOf(*marketType);
    if (size)
        *size = length;
    return length == 0 ? record : record + kQuoteEntryHead + length;
}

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
        const uint16_t marketClass = entry.code.marketType & 0xF000;
        entry.futures = marketClass == 0x4000 || marketClass == 0x5000;
        entry.recordLength = QuoteExtLengthOf(entry.code.marketType);
        // A market without a record length cannot be stepped over: the answer is unreadable.
        if (entry.recordLength == 0 || length - at - kQuoteEntryHead < entry.recordLength)
            return false;
        entry.record = bytes + at + kQuoteEntryHead;
        if (entry.recordLength >= kStockQuoteRecord) {
            entry.block = bytes + at + 40;
            entry.lastPrice = static_cast<int32_t>(readLittle32(entry.block + 12));
            entry.state = static_cast<int32_t>(readLittle32(bytes + at + 156));
        }
        read.push_back(entry);
        at += kQuoteEntryHead + entry.recordLength;
    }
    entries = std::move(read);
    return true;
}

} // namespace trading

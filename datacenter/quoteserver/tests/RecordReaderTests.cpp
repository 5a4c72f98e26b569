// Binary records of the quote server: byte order, sizes, conversions into the common records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quoteserver/QuoteCodeLookup.h"
#include "quoteserver/QuoteRecordReaders.h"
#include "quoteserver/WireBytes.h"

using namespace feedstore;
using namespace feedstore::wire;

namespace {
// Builds one 48-byte bar record: date at 0, time at 8, four floats from 12 to 27, volume at 28,
// amount at 36 and turnover rate at 44. The parameters are the fields whose conversion is checked.
std::string klineBytes(uint64_t date, uint32_t time, float open, double amount)
{
    std::string bytes(48, '\0');
    writeU64(bytes.data(), date);
    writeU32(bytes.data() + 8, time);
    writeFloat(bytes.data() + 12, open);
    writeFloat(bytes.data() + 16, 11.0f);
    writeFloat(bytes.data() + 20, 10.0f);
    writeFloat(bytes.data() + 24, 10.75f);
    // Larger than 32 bits can hold, so a reader that takes only half of the field is noticed.
    writeU64(bytes.data() + 28, 123456789012ull);
    writeDouble(bytes.data() + 36, amount);
    writeFloat(bytes.data() + 44, 0.5f);
    return bytes;
}
} // namespace

TEST(WireBytesTest, IntegersBigEndianFloatsLittleEndian)
{
    // Lowest byte first this is 0x41200000, the float 10.0. Integers go the other way round: 00 00
    // 01 02 below is 0x0102, or 258.
    const char price[] = {0x00, 0x00, 0x20, 0x41};
    EXPECT_EQ(readFloat(price), 10.0f);
    const char integer[] = {0x00, 0x00, 0x01, 0x02};
    EXPECT_EQ(readU32(integer), 258u);
    // A different value in each 32-bit half, so swapped or dropped halves change the result.
    const char wide[] = {0, 0, 0, 0x01, 0, 0, 0, 0x02};
    EXPECT_EQ(readU64(wide), (1ull << 32) + 2);
    char out[8];
    writeDouble(out, 1.0); // 00 00 00 00 00 00 F0 3F
    EXPECT_EQ(static_cast<unsigned char>(out[7]), 0x3F);
    EXPECT_EQ(static_cast<unsigned char>(out[6]), 0xF0);
}

TEST(RecordReaderTest, KlineBarConversion)
{
    const std::string bytes = klineBytes(20240105, 935, 10.5f, 1.25);
    common::KlineBar bar;
    // Success returns the number of bytes used, which tells a caller where the next record begins.
    ASSERT_EQ(readKlineBar(bytes.data(), 48, bar), 48);
    // The date and the HHMM time join into one number down to milliseconds: 20240105 and 935 give
    // 20240105 093500000.
    EXPECT_EQ(bar.time, 20240105093500000ull);
    // Prices are stored in thousandths, so 10.5 becomes 10500. The amount is scaled by 10000
    // instead (1.25 becomes 12500), while volume and turnover rate stay as sent.
    EXPECT_DOUBLE_EQ(bar.open, 10500.0);
    EXPECT_DOUBLE_EQ(bar.close, 10750.0);
    EXPECT_EQ(bar.volume, 123456789012);
    EXPECT_DOUBLE_EQ(bar.amount, 12500.0);
    EXPECT_DOUBLE_EQ(bar.turnoverRate, 0.5);
    // One byte short of a whole record is refused with -1.
    EXPECT_EQ(readKlineBar(bytes.data(), 47, bar), -1);
}

TEST(RecordReaderTest, TimeSharePointTakesDateAndPreviousCloseFromItsReply)
{
    // The 28 bytes hold time, volume, amount, average price and then price. Date and previous
    // close are not among them, so the caller passes both in.
    std::string bytes(28, '\0');
    writeU32(bytes.data(), 1030);
    writeU64(bytes.data() + 4, 5000);
    writeDouble(bytes.data() + 12, 2.5);
    writeFloat(bytes.data() + 20, 9.9f);
    writeFloat(bytes.data() + 24, 10.0f);
    common::TimeShareData reply;
    ASSERT_EQ(readTimeSharePoint(bytes.data(), 28, 20240105, 9.8f, reply), 28);
    EXPECT_EQ(reply.time, 20240105103000000ull);
    EXPECT_DOUBLE_EQ(reply.price, 10000.0);
    EXPECT_NEAR(reply.previousClose, 9800.0, 0.001);
    // The factor is 1000 here, not the 10000 of the K-line amount: 2.5 becomes 2500.
    EXPECT_DOUBLE_EQ(reply.amount, 2500.0);
    // 9.9 has no exact float, so the expected value starts from the same float and widens it
    // before scaling. Starting from the double 9.9 would differ in the last digits.
    EXPECT_DOUBLE_EQ(reply.averagePrice, static_cast<double>(9.9f) * 1000.0);
    EXPECT_EQ(reply.volume, 5000);
    common::TimeShareData pushed;
    // A previous close of zero passes through as zero, with no value put in its place.
    ASSERT_EQ(readTimeSharePoint(bytes.data(), 28, 20240105, 0.0f, pushed), 28);
    EXPECT_EQ(pushed.previousClose, 0.0);
    EXPECT_EQ(readTimeSharePoint(bytes.data(), 27, 20240105, 9.8f, pushed), -1);
}

TEST(RecordReaderTest, CallAuctionSides)
{
    // Wire 1 becomes side 0 and wire 2 becomes side 1; both 0 and 3 become side 2.
    const struct {
        uint32_t wire;
        int side;
    } cases[] = {{0, 2}, {1, 0}, {2, 1}, {3, 2}};
    for (const auto& c : cases) {
        std::string bytes(40, '\0');
        writeFloat(bytes.data(), 8.0f);
        writeU64(bytes.data() + 4, 100);
        writeDouble(bytes.data() + 20, 0.08);
        writeU32(bytes.data() + 28, c.wire);
        // This record carries its full date and time, so nothing has to be joined on.
        writeU64(bytes.data() + 32, 20240105092500000ull);
        CallAuctionRecord record;
        ASSERT_EQ(readCallAuctionRecord(record, bytes.data(), 40), 40);
        // Reading and converting are separate steps here: the record keeps the wire values, and
        // toCallAuction maps the side and scales price (8.0 to 8000) and amount (0.08 to 800).
        const common::CallAuctionItem item = toCallAuction(record);
        EXPECT_EQ(item.side, c.side) << c.wire;
        EXPECT_DOUBLE_EQ(item.price, 8000.0);
        EXPECT_DOUBLE_EQ(item.amount, 800.0);
        EXPECT_EQ(item.time, 20240105092500000ull);
    }
}

TEST(RecordReaderTest, DealTickDirections)
{
    // Not the mapping of the call auction: wire 2 is side 2 here but side 1 there, and wire 0 is
    // side 1 here but side 2 there. The two must not share a table.
    const struct {
        uint32_t wire;
        int side;
    } cases[] = {{0, 1}, {1, 0}, {2, 2}};
    for (const auto& c : cases) {
        std::string bytes(24, '\0');
        // A time of day without a date, 09:30:00.000, which is passed on unchanged.
        writeU64(bytes.data(), 93000000);
        writeFloat(bytes.data() + 8, 10.0f);
        writeU32(bytes.data() + 12, 300);
        writeU32(bytes.data() + 16, 17);
        writeU32(bytes.data() + 20, c.wire);
        common::DealTick tick;
        ASSERT_EQ(readDealTick(bytes.data(), 24, tick), 24);
        // Reads into the tick that is checked next, so the refused read must also leave those
        // values intact.
        EXPECT_EQ(readDealTick(bytes.data(), 23, tick), -1);
        EXPECT_EQ(tick.side, c.side);
        EXPECT_EQ(tick.time, 93000000u);
        EXPECT_DOUBLE_EQ(tick.price, 10000.0);
        EXPECT_DOUBLE_EQ(tick.volume, 300);
        EXPECT_EQ(tick.dealCount, 17);
        EXPECT_EQ(tick.sequence, 0); // this record does not number its ticks
        EXPECT_EQ(tick.reserved, 0);
    }
}

TEST(RecordReaderTest, AfterHoursRecordFillsEveryMember)
{
    // A value of its own at every offset; the integers use their whole width.
    std::string bytes(65, '\0');
    // The key fills its nine bytes exactly, with no terminator; the next field starts right behind
    // it at 9.
    std::memcpy(bytes.data(), "688001.SH", 9);
    writeU32(bytes.data() + 9, 153000);
    // Each 64-bit field has its own high bit plus its offset, so a wrong offset or a 32-bit read
    // shows up as a wrong number.
    writeU64(bytes.data() + 13, (1ull << 40) + 13);
    writeU64(bytes.data() + 21, (1ull << 41) + 21);
    writeFloat(bytes.data() + 29, 52.25f);
    writeU64(bytes.data() + 33, (1ull << 42) + 33);
    writeDouble(bytes.data() + 41, 4100000.5);
    // The top bit is set: taken as a signed 32-bit number this would turn negative, while the
    // quote must hold the positive value.
    writeU32(bytes.data() + 49, 0xF0000049u);
    writeU32(bytes.data() + 53, 0xF0000053u);
    writeU64(bytes.data() + 57, (1ull << 43) + 57);
    common::AfterHoursQuote quote;
    ASSERT_EQ(readAfterHoursRecord(quote, bytes.data(), 65), 65);
    EXPECT_EQ(quote.code, common::CodeID(common::KIND_STOCK, common::MARKET_SH, "688001"));
    EXPECT_EQ(quote.time, 153000u);
    EXPECT_EQ(quote.volume, static_cast<int64_t>((1ull << 40) + 13));
    EXPECT_EQ(quote.secondCount, (1ull << 41) + 21);
    EXPECT_DOUBLE_EQ(quote.price, 52250.0);
    EXPECT_EQ(quote.thirdCount, (1ull << 42) + 33);
    // Only the price is scaled in this record (52.25 to 52250); the amount stays as sent.
    EXPECT_DOUBLE_EQ(quote.amount, 4100000.5);
    EXPECT_EQ(quote.buyVolume, 0xF0000049ll);
    EXPECT_EQ(quote.sellVolume, 0xF0000053ll);
    EXPECT_EQ(quote.sixthCount, (1ull << 43) + 57);
    EXPECT_EQ(readAfterHoursRecord(quote, bytes.data(), 64), -1);
}

TEST(RecordReaderTest, ShortTermEventLengthAndValueFollowTheType)
{
    // The fixed part is 35 bytes: time text at 0, code at 8, a 16-byte name at 17 and the type at
    // 33. A value of four bytes follows at 35 for some types only.
    auto event = [](uint16_t type, int extra) {
        std::string bytes(35 + extra, '\0');
        std::memcpy(bytes.data(), "09:35:07", 8);
        std::memcpy(bytes.data() + 8, "600000.SH", 9);
        std::memcpy(bytes.data() + 17, u8"大笔买入", 12);
        writeU16(bytes.data() + 33, type);
        return bytes;
    };
    ShortTermRecord record;
    std::string nine = event(9, 4);
    // Type 9 has no value, so 35 bytes are used although 39 are there. Taking 39 would swallow the
    // start of the next record.
    ASSERT_EQ(readShortTermRecord(record, nine.data(), 39), 35);
    common::ShortTermEvent converted = toShortTermEvent(record);
    EXPECT_FALSE(converted.hasValue);
    // The text 09:35:07 becomes the number 93507; the leading zero is lost.
    EXPECT_EQ(converted.time, 93507);
    EXPECT_EQ(converted.name, "大笔买入"); // GBK after the conversion
    EXPECT_EQ(converted.code.code, "600000");

    std::string one = event(1, 4);
    writeU32(one.data() + 35, 4200);
    ASSERT_EQ(readShortTermRecord(record, one.data(), 39), 39);
    converted = toShortTermEvent(record);
    EXPECT_TRUE(converted.valueIsInteger);
    EXPECT_EQ(converted.integerValue, 4200);

    // Same length as type 1, but the four bytes are a float. The type alone decides how they are
    // read.
    std::string three = event(3, 4);
    writeFloat(three.data() + 35, 2.5f);
    ASSERT_EQ(readShortTermRecord(record, three.data(), 39), 39);
    converted = toShortTermEvent(record);
    EXPECT_FALSE(converted.valueIsInteger);
    EXPECT_DOUBLE_EQ(converted.doubleValue, 2.5);
    // A type with a value that the body cuts off is refused, not read past its end.
    EXPECT_EQ(readShortTermRecord(record, three.data(), 37), -1);
    // Here the fixed part itself is cut short by one byte.
    EXPECT_EQ(readShortTermRecord(record, nine.data(), 34), -1);
}

TEST(RecordReaderTest, StockListQueryLayout)
{
    // The keys are written end to end with no separator or length, so count must match them: 2 + 4
    // + 4 + 2 keys of 9 + 2 + 2 makes 32 bytes.
    StockListQuery query;
    query.sortField = 12;
    query.sortType = 1;
    query.count = 2;
    query.keys = "600000.SH000001.SZ";
    query.pageIndex = 1;
    query.pageSize = 20;
    char buffer[64];
    // A buffer one byte too small is refused with -1.
    EXPECT_EQ(writeStockListQuery(query, buffer, 31), -1);
    ASSERT_EQ(writeStockListQuery(query, buffer, 32), 32);
    EXPECT_EQ(readU16(buffer), 12);
    EXPECT_EQ(readU32(buffer + 2), 1u);
    EXPECT_EQ(readU32(buffer + 6), 2u);
    EXPECT_EQ(std::string(buffer + 10, 18), "600000.SH000001.SZ");
    EXPECT_EQ(readU16(buffer + 28), 1);
    EXPECT_EQ(readU16(buffer + 30), 20);
}

TEST(RuleCodeLookupTest, KnowsTheKeysItWouldWrite)
{
    // A key is found exactly when codeKey writes it back: a code, a dot, SH, SZ, BJ or OTHER
    // as written (not lower case, not another market), 9 bytes at most. A key not found
    // leaves the security as it was.
    struct Case {
        const char* key;
        bool found;
        int market;
        int kind;
    };
    // 0003.CSI has only 8 bytes, so its market alone rules it out; 000300.CSI breaks the length
    // limit as well. The numbers in the rows not found are not compared.
    const Case cases[] = {
        {"600000.SH", true, common::MARKET_SH, common::KIND_STOCK},
        {"000001.SH", true, common::MARKET_SH, common::KIND_INDEX},
        {"510050.SH", true, common::MARKET_SH, common::KIND_FUND},
        {"019547.SH", true, common::MARKET_SH, common::KIND_STOCK},
        {"110030.SH", true, common::MARKET_SH, common::KIND_BOND},
        {"399001.SZ", true, common::MARKET_SZ, common::KIND_INDEX},
        {"159915.SZ", true, common::MARKET_SZ, common::KIND_FUND},
        {"830799.BJ", true, common::MARKET_BJ, common::KIND_STOCK},
        {"899050.BJ", true, common::MARKET_BJ, common::KIND_INDEX},
        {"1.OTHER", true, common::MARKET_OTHER, common::KIND_BLOCK},
        {"600000.sh", false, 0, 0},
        {"0003.CSI", false, 0, 0},
        {"000300.CSI", false, 0, 0},
        {"600000.SHX", false, 0, 0},
        {"6000000.SH", false, 0, 0},
        {"600000", false, 0, 0},
        {".SH", false, 0, 0},
        {"600000.", false, 0, 0},
        {"", false, 0, 0},
    };
    RuleCodeLookup lookup;
    for (const Case& c : cases) {
        // Starts from values that no row expects, so both a missed write and an unwanted one can
        // be seen.
        common::CodeID code(7, 5, "kept");
        const std::string key = c.key;
        ASSERT_EQ(lookup.findCodeID(key, code), c.found) << c.key;
        if (!c.found) {
            EXPECT_EQ(code, common::CodeID(7, 5, "kept")) << c.key;
            continue;
        }
        EXPECT_EQ(code.market, c.market) << c.key;
        EXPECT_EQ(code.kind, c.kind) << c.key;
        EXPECT_EQ(code.code, key.substr(0, key.find('.'))) << c.key;
        std::string back;
        // The way back must give the same key, which ties findCodeID and codeKey to one rule.
        ASSERT_TRUE(lookup.codeKey(code, back)) << c.key;
        EXPECT_EQ(back, key);
    }
}

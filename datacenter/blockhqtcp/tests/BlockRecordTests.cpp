// Sector server records into quote records, and the cloud indicators into indicator maps.
#include <gtest/gtest.h>

#include <cmath>

#include "blockhqtcp/BlockRecords.h"
#include "blockhqtcp/SystemBlockServer.h"

namespace {

using feedstore::block::SignalGroupList;

// Nearly all checks compare for exact equality, so a conversion that changes its scale, its
// rounding or the order of widening and multiplying fails here.
TEST(BlockRecords, PeriodsStampsAndScales)
{
    // The system's period number stands left, the wire value right. 5 and 17 lie just outside the
    // listed numbers and show that such a period becomes PERIOD_UNDEFINED.
    const std::pair<int, blockhqtcp::PERIOD> periods[] = {
        {6, blockhqtcp::MINIUTE1}, {10, blockhqtcp::MINIUTE60}, {11, blockhqtcp::DAY},
        {14, blockhqtcp::QUARTER}, {15, blockhqtcp::YEAR},      {16, blockhqtcp::MINIUTE120},
        {5, blockhqtcp::PERIOD_UNDEFINED}, {17, blockhqtcp::PERIOD_UNDEFINED},
    };
    for (const auto& [system, wire] : periods)
        EXPECT_EQ(feedstore::blockPeriodOf(system), wire) << system;

    blockhqtcp::KlineRecord record;
    record.set_date(20240102);
    record.set_time(930);
    record.set_close(12.345f);
    record.set_amt(1.5);
    record.set_vol(777);
    const common::KlineBar plain = feedstore::block::toPlainKlineBar(record);
    const common::KlineBar indicator = feedstore::block::toIndicatorKlineBar(record);
    // Date and HHMM time are joined into one stamp that runs down to milliseconds: 20240102 * 10^9
    // + 930 * 10^5 = 20240102093000000.
    EXPECT_EQ(plain.time, 20240102093000000ULL);
    EXPECT_EQ(plain.close, static_cast<double>(12.345f * 1000.0f));
    // The plain bar multiplies as a float, which rounds the product to 12345. The indicator bar
    // widens first, so the float error of 12.345f survives as about 12345.00027. Sharing one
    // conversion between the two would break one of these checks.
    EXPECT_EQ(indicator.close, static_cast<double>(12.345f) * 1000.0);
    EXPECT_EQ(plain.amount, 1.5);
    // Only the indicator bar scales the amount, by 10000; the plain bar takes 1.5 as it came.
    EXPECT_EQ(indicator.amount, 15000.0);
    EXPECT_EQ(plain.volume, 777);

    blockhqtcp::TickRecord tick;
    // The record can carry a count wider than 32 bits, but the deal keeps only the low 32: 2^32 +
    // 5 arrives as 5.
    tick.set_count((int64_t{1} << 32) + 5);
    tick.set_time(20240102093001000ULL);
    tick.set_buyorsell(1);
    const common::DealTick deal = feedstore::block::toDealTick(tick);
    EXPECT_EQ(deal.dealCount, 5);
    EXPECT_EQ(deal.time, 20240102093001000ULL);
    EXPECT_EQ(deal.side, 1);
    EXPECT_EQ(deal.sequence, 0);
}

TEST(BlockRecords, SectorRecordTakesItsFieldsAndLooksUpItsCodes)
{
    blockhqtcp::PKRecord record;
    record.set_code("880001.BK");
    record.set_preclose(10.0f);
    record.set_high(11.0f);
    record.set_low(9.5f);
    record.set_pxchangerate(2.5f);
    record.set_flatecount(3);
    record.set_topstockcode("600000.SH");
    record.set_topstockname("\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c"); // 浦发银行
    record.set_lowstockcode("unknown");
    // Stands in for the code table: it refuses "unknown", gives 880001.BK the numbers 4 and 4 and
    // other texts 0 and 0, and drops the suffix by keeping six characters.
    const auto lookup = [](const std::string& text, common::CodeID& code) {
        if (text == "unknown")
            return false;
        code = common::CodeID(text == "880001.BK" ? 4 : 0, text == "880001.BK" ? 4 : 0,
                              text.substr(0, 6));
        return true;
    };
    const common::TableQuote quote = feedstore::block::toTableQuote(record, lookup);
    EXPECT_EQ(quote.code, common::CodeID(4, 4, "880001"));
    EXPECT_EQ(quote.previousClose, 10000.0);
    EXPECT_EQ(quote.changeRatio, 2.5);
    EXPECT_EQ(quote.unchangedCount, 3);
    // (high - low) / previous close * 100, here (11 - 9.5) / 10 * 100 = 15; the tolerance leaves
    // room for float rounding.
    EXPECT_NEAR(quote.amplitude, 15.0, 1e-4);
    EXPECT_EQ(quote.leadingRiser, common::CodeID(0, 0, "600000"));
    // The name arrives as UTF-8 with three bytes per character and leaves as GBK with two, so 12
    // bytes become 8.
    EXPECT_STREQ(quote.leadingRiserName, "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0"); // GBK
    // A failed lookup leaves just this code empty; the rest of the record is still filled.
    EXPECT_TRUE(quote.leadingFaller.code.empty());

    // A previous close of 0 gives an amplitude that is no number; the record still comes.
    record.set_preclose(0.0f);
    EXPECT_FALSE(std::isfinite(feedstore::block::toTableQuote(record, lookup).amplitude));
}

// Builds one indicator message as the server would send it. Values are not checked against a bar
// count, so a test can pass a line that is too short.
blockhqtcp::SignalGroupMap group(int name, std::vector<std::pair<const char*, std::vector<double>>> lines,
                                 std::vector<uint64_t> signalKeys)
{
    blockhqtcp::SignalGroupMap out;
    out.set_indexname(static_cast<blockhqtcp::IndexName>(name));
    for (const auto& [lineName, values] : lines) {
        blockhqtcp::Line* line = out.mutable_signalgroup()->add_lines();
        line->set_name(lineName);
        for (double value : values)
            line->add_data(value);
    }
    // Indexing the protobuf map creates the entry, so a key given twice would yield one signal
    // with two texts.
    for (uint64_t key : signalKeys)
        (*out.mutable_signalgroup()->mutable_signals())[key].add_texts()->set_content("B");
    return out;
}

TEST(BlockRecords, HistoryIndicatorsFillOnePointPerBar)
{
    std::vector<common::KlineBar> bars(3);
    bars[0].time = 20240102093000000ULL;
    bars[1].time = 20240102103000000ULL;
    bars[2].time = 20240102110000000ULL;
    SignalGroupList groups;
    *groups.Add() = group(2, {{"MA5", {1, 2, 3}}, {"short", {1, 2}}}, {202401021030ULL, 202401021200ULL});
    *groups.Add() = group(6, {{"GS", {7, 8, 9}}}, {});
    // A second group of indicator 2 adds its lines to the same series.
    *groups.Add() = group(2, {{"MA10", {4, 5, 6}}}, {});

    // Serial and parallel parsing must give the same result, line order included. Each pass starts
    // with an empty map, as lines are appended to a series that already exists.
    for (bool parallel : {false, true}) {
        feedstore::IndicatorSeriesMap out;
        feedstore::block::parseIndicatorsData(groups, bars, out, parallel);
        ASSERT_EQ(out.size(), 2u);
        const auto& bs = out.at(2);
        ASSERT_EQ(bs.points.size(), 3u);
        ASSERT_EQ(bs.lineStyles.size(), 2u); // "short" has 2 values for 3 bars: skipped
        EXPECT_EQ(bs.lineStyles[0].name, "MA5");
        EXPECT_EQ(bs.lineStyles[1].name, "MA10");
        // Values stand in the order of lineStyles, so index 1 is MA10 and its third value is 6.
        ASSERT_EQ(bs.points[2].values.size(), 2u);
        EXPECT_EQ(bs.points[2].values[1].value, 6);
        // The signal of 10:30 sits on the 10:30 bar; the one of 12:00 has no bar.
        EXPECT_EQ(bs.points[0].time, 0u);
        // The key 202401021030 stops at the minute; times 10^5 it equals this bar's stamp. Points
        // without a signal keep time 0, so they are matched to bars by index, not by time.
        EXPECT_EQ(bs.points[1].time, bars[1].time);
        EXPECT_EQ(bs.points[1].signal.texts.size(), 1u);
        EXPECT_EQ(bs.points[2].time, 0u);
        EXPECT_EQ(out.at(6).points[0].values[0].value, 7);
    }

    feedstore::IndicatorPointMap push;
    // No bar count applies to a push, so "short" takes part here: the values are 3, 2 and 6, and
    // the point carries the time passed in.
    feedstore::block::parseRealTimeIndicatorsData(groups, push, bars[1].time);
    ASSERT_EQ(push.at(2).values.size(), 3u); // the last value of every line of both groups
    EXPECT_EQ(push.at(2).values[0].value, 3);
    EXPECT_EQ(push.at(2).time, bars[1].time);
}

} // namespace

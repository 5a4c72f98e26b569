// Indicator groups into indicator series (history replies) and points (pushes).
#include <gtest/gtest.h>

#include "hqtcp/IndicatorParse.h"

namespace {

using feedstore::IndicatorPointMap;
using feedstore::IndicatorSeriesMap;
using feedstore::SignalGroupList;

// Texts on the wire are UTF-8; plain literals of this build are GBK.
std::string utf8(const char8_t* text)
{
    // A u8 literal consists of char8_t, which does not convert to std::string, so its bytes are
    // read as plain char up to the terminator.
    return reinterpret_cast<const char*>(text);
}

// Gives bars that have only their time set. The parser tests need no more, as they rely on the
// number of records and their times.
std::vector<common::KlineBar> bars(std::initializer_list<uint64_t> times)
{
    std::vector<common::KlineBar> out;
    for (uint64_t time : times) {
        common::KlineBar bar;
        bar.time = time;
        out.push_back(bar);
    }
    return out;
}

// Adds a line with fixed style values, so that tests can check the copied style, and one data
// value per list entry. The returned pointer belongs to the group and lasts no longer than it.
hqtcp::Line* addLine(hqtcp::SignalGroupMap& group, const std::string& name,
                     std::initializer_list<double> values)
{
    hqtcp::Line* line = group.mutable_signalgroup()->add_lines();
    line->set_name(name);
    line->set_color("#ff0000");
    line->set_type(2);
    line->set_width(1);
    line->set_draw(true);
    line->set_isshowtitle(true);
    for (double value : values)
        line->add_data(value);
    return line;
}

// The map creates an empty Signal when the key is new and returns the present one otherwise. Keys
// are date, hour and minute run together, such as 202406040000 for midnight on 2024-06-04.
hqtcp::Signal& addSignal(hqtcp::SignalGroupMap& group, uint64_t key)
{
    return (*group.mutable_signalgroup()->mutable_signals())[key];
}

// Daily records have no time of day, so the second argument is 0. These keys are in the record
// form, while signals carry 202406030000 and the like; the parser has to bring both to one form
// before comparing.
constexpr uint64_t kFirst = feedstore::recordTimeKey(20240603, 0);
constexpr uint64_t kSecond = feedstore::recordTimeKey(20240604, 0);
constexpr uint64_t kThird = feedstore::recordTimeKey(20240605, 0);

TEST(IndicatorParseTest, LinesFillEveryPointAndAMismatchedLineIsLeftOut)
{
    SignalGroupList groups;
    hqtcp::SignalGroupMap& group = *groups.Add();
    group.set_indexname(hqtcp::IndexName_BS);
    addLine(group, utf8(u8"买线"), {1, 2, 3});
    // Two values for three records cannot be assigned to records with certainty, so the line goes,
    // style and values alike, while its neighbours stay.
    addLine(group, "short", {1, 2});
    addLine(group, utf8(u8"卖线"), {4, 5, 6});
    IndicatorSeriesMap out;
    util::parseIndicatorsData(groups, out, bars({kFirst, kSecond, kThird}));

    ASSERT_EQ(out.size(), 1U);
    const feedstore::IndicatorSeries& series = out.at(hqtcp::IndexName_BS);
    EXPECT_EQ(series.indexName, hqtcp::IndexName_BS);
    ASSERT_EQ(series.points.size(), 3U);
    // The style list closes up after the dropped line: the third line sent is now at index 1, in
    // the styles as in the values of each point. Readers may therefore pair the two lists by
    // index.
    ASSERT_EQ(series.lineStyles.size(), 2U);
    EXPECT_EQ(series.lineStyles[0].name, "买线"); // GBK, converted from the UTF-8 name
    EXPECT_EQ(series.lineStyles[1].name, "卖线");
    EXPECT_EQ(series.lineStyles[1].color, "#ff0000");
    EXPECT_TRUE(series.lineStyles[1].showTitle);
    EXPECT_TRUE(series.lineStyles[1].draw);
    EXPECT_EQ(series.lineStyles[1].type, 2U);
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(series.points[k].values.size(), 2U);
        // Lines arrive as columns and are stored as rows: point k holds the k-th value of each
        // kept line, so point 1 has 2 and 5.
        EXPECT_EQ(series.points[k].values[0].value, 1.0 + static_cast<double>(k));
        EXPECT_EQ(series.points[k].values[1].name, "卖线");
        EXPECT_EQ(series.points[k].values[1].value, 4.0 + static_cast<double>(k));
        // A point's time is set when a signal is placed on it, not from the record. Here there are
        // no signals, so it stays 0.
        EXPECT_EQ(series.points[k].time, 0U);
    }
}

TEST(IndicatorParseTest, SignalsLandOnTheRecordOfTheirTime)
{
    SignalGroupList groups;
    hqtcp::SignalGroupMap& group = *groups.Add();
    group.set_indexname(hqtcp::IndexName_GS);
    // Midnight of the second day matches kSecond, so all marks below should end up on the point at
    // index 1.
    hqtcp::Signal& signal = addSignal(group, 202406040000ULL);
    hqtcp::SignalText* text = signal.add_texts();
    text->set_pos(10.25F);
    text->set_content(utf8(u8"买"));
    text->set_color("red");
    signal.add_icons()->set_type(4);
    hqtcp::SignalLine* line = signal.add_lines();
    line->set_pos(1);
    line->set_endpos(2);
    // The end time uses the signal form and is expected back unchanged, unlike the signal's own
    // key, which is matched against the records.
    line->set_endtime(202406050000ULL);
    line->set_expand(static_cast<hqtcp::ExpandType>(5));
    hqtcp::SignalStick* stick = signal.add_sticks();
    stick->set_ishollow(true);
    stick->set_width(3);
    signal.add_bgs()->set_color("blue");
    // Only this second background has a gradient. The first one checks that an absent gradient
    // reads as an empty stop colour.
    hqtcp::SignalBG* graded = signal.add_bgs();
    graded->mutable_gradient()->set_stopcolor("white");
    graded->mutable_gradient()->set_direction(1);
    signal.add_kcolors()->set_endtime(7);
    addSignal(group, 202406010000ULL).add_icons(); // no such record: dropped

    IndicatorSeriesMap out;
    util::parseIndicatorsData(groups, out, bars({kFirst, kSecond, kThird}));
    const feedstore::IndicatorSeries& series = out.at(hqtcp::IndexName_GS);
    ASSERT_EQ(series.points.size(), 3U);
    EXPECT_EQ(series.points[0].time, 0U);
    EXPECT_EQ(series.points[2].time, 0U);
    const feedstore::IndicatorPoint& placed = series.points[1];
    // The point carries the time in the record form, so it can be compared directly with the time
    // of the bar at the same index.
    EXPECT_EQ(placed.time, kSecond);
    ASSERT_EQ(placed.signal.texts.size(), 1U);
    EXPECT_EQ(placed.signal.texts[0].position, 10.25);
    EXPECT_EQ(placed.signal.texts[0].content, "买");
    EXPECT_EQ(placed.signal.texts[0].color, "red");
    ASSERT_EQ(placed.signal.icons.size(), 1U);
    EXPECT_EQ(placed.signal.icons[0].type, 4U);
    ASSERT_EQ(placed.signal.lines.size(), 1U);
    EXPECT_EQ(placed.signal.lines[0].endTime, 202406050000ULL);
    EXPECT_EQ(placed.signal.lines[0].expand, 5);
    ASSERT_EQ(placed.signal.sticks.size(), 1U);
    EXPECT_TRUE(placed.signal.sticks[0].hollow);
    ASSERT_EQ(placed.signal.backgrounds.size(), 2U);
    EXPECT_EQ(placed.signal.backgrounds[0].gradientStopColor, "");
    EXPECT_EQ(placed.signal.backgrounds[1].gradientStopColor, "white");
    EXPECT_EQ(placed.signal.backgrounds[1].gradientDirection, 1U);
    ASSERT_EQ(placed.signal.candleColors.size(), 1U);
    EXPECT_EQ(placed.signal.candleColors[0].endTime, 7U);
}

TEST(IndicatorParseTest, SignalsFindTheirRecordWhateverTheRecordOrder)
{
    // Records out of order, one time twice: the signal goes to the first record of its time.
    const std::vector<common::KlineBar> records = bars({kThird, kFirst, kSecond, kFirst});
    SignalGroupList groups;
    hqtcp::SignalGroupMap& group = *groups.Add();
    group.set_indexname(hqtcp::IndexName_TL);
    addSignal(group, 202406030000ULL).add_icons()->set_type(1);
    addSignal(group, 202406050000ULL).add_icons()->set_type(2);
    IndicatorSeriesMap out;
    util::parseIndicatorsData(groups, out, records);
    const auto& points = out.at(hqtcp::IndexName_TL).points;
    ASSERT_EQ(points.size(), 4U);
    // Points keep the order of the records: the June 5 signal is at index 0 and the June 3 signal
    // at index 1. The second June 3 record, at index 3, gets neither signal nor time.
    EXPECT_EQ(points[0].time, kThird);
    EXPECT_EQ(points[1].time, kFirst);
    EXPECT_EQ(points[2].time, 0U);
    EXPECT_EQ(points[3].time, 0U);

    // With ascending times a repeated one must give its first position, so 2 is found at 1. The
    // misses cover a gap between times (3) and a value past the end (9).
    const feedstore::RecordTimeIndex sorted({1, 2, 2, 5});
    EXPECT_EQ(sorted.find(2), 1U);
    EXPECT_EQ(sorted.find(5), 3U);
    EXPECT_FALSE(sorted.find(3).has_value());
    EXPECT_FALSE(sorted.find(9).has_value());
    // For unordered times the answer must be the position in the original list. Sorted, the list
    // would be 2, 2, 5, 9 with 9 at index 3, but the expected answer is 2, where the record really
    // is.
    const feedstore::RecordTimeIndex unsorted({5, 2, 9, 2});
    EXPECT_EQ(unsorted.find(2), 1U);
    EXPECT_EQ(unsorted.find(9), 2U);
    EXPECT_FALSE(unsorted.find(0).has_value());
}

TEST(IndicatorParseTest, EmptyGroupsRepliesAndRepeats)
{
    SignalGroupList groups;
    groups.Add()->set_indexname(hqtcp::IndexName_AI); // no SignalGroup at all
    hqtcp::SignalGroupMap& empty = *groups.Add();
    empty.set_indexname(hqtcp::IndexName_DDE);
    addLine(empty, utf8(u8"空"), {});
    addSignal(empty, 202406030000ULL);

    // With records: the absent group gives empty points; the empty line does not fit.
    IndicatorSeriesMap withRecords;
    util::parseIndicatorsData(groups, withRecords, bars({kFirst, kSecond}));
    ASSERT_EQ(withRecords.size(), 2U);
    // The series gets one point per record even when its group is absent, so callers can index
    // points by record without checking for an empty list.
    EXPECT_EQ(withRecords.at(hqtcp::IndexName_AI).points.size(), 2U);
    EXPECT_TRUE(withRecords.at(hqtcp::IndexName_AI).lineStyles.empty());
    EXPECT_TRUE(withRecords.at(hqtcp::IndexName_DDE).lineStyles.empty());
    // A line with 0 values against 2 records is a mismatch like any other and leaves no value
    // behind.
    EXPECT_TRUE(withRecords.at(hqtcp::IndexName_DDE).points[0].values.empty());

    // Without records: no points, the empty line is accepted, no signal is placed.
    IndicatorSeriesMap noRecords;
    util::parseIndicatorsData(groups, noRecords, std::vector<common::KlineBar>{});
    EXPECT_TRUE(noRecords.at(hqtcp::IndexName_DDE).points.empty());
    // The rule is equal counts, not a non-empty line: 0 values match 0 records, so the style is
    // kept although there is no point to hold a value.
    ASSERT_EQ(noRecords.at(hqtcp::IndexName_DDE).lineStyles.size(), 1U);

    // An indicator listed twice is filled from its later listing alone.
    SignalGroupList repeated;
    hqtcp::SignalGroupMap& earlier = *repeated.Add();
    earlier.set_indexname(hqtcp::IndexName_HYD);
    addLine(earlier, "a", {1});
    hqtcp::SignalGroupMap& later = *repeated.Add();
    later.set_indexname(hqtcp::IndexName_HYD);
    addLine(later, "b", {2});
    IndicatorSeriesMap out;
    util::parseIndicatorsData(repeated, out, bars({kFirst}));
    // A size of 2 here would mean that the second listing was added to the first. Only "b" may
    // remain.
    ASSERT_EQ(out.at(hqtcp::IndexName_HYD).points[0].values.size(), 1U);
    EXPECT_EQ(out.at(hqtcp::IndexName_HYD).points[0].values[0].name, "b");
}

TEST(IndicatorParseTest, ManyIndicatorsInParallelEachGetTheirOwnSeries)
{
    std::vector<common::TimeShareData> points(240);
    // The minutes repeat every 60 records, so each time occurs four times and the list is out of
    // order as a whole. Values such as 990 are no clock times, but they serve as keys.
    for (size_t k = 0; k < points.size(); ++k)
        points[k].time = feedstore::recordTimeKey(20240605, 931 + static_cast<uint32_t>(k % 60));
    SignalGroupList groups;
    for (int name = 1; name <= 17; ++name) {
        hqtcp::SignalGroupMap& group = *groups.Add();
        group.set_indexname(static_cast<hqtcp::IndexName>(name));
        hqtcp::Line* line = group.mutable_signalgroup()->add_lines();
        // The thousands tell the indicator and the rest tells the record: indicator 3 at record
        // 239 holds 3239. With 240 records the ranges cannot overlap, so a value written into the
        // wrong series would show.
        for (size_t k = 0; k < points.size(); ++k)
            line->add_data(name * 1000.0 + static_cast<double>(k));
        addSignal(group, 202406050931ULL + static_cast<uint64_t>(name));
    }
    IndicatorSeriesMap out;
    util::parseIndicatorsData(groups, out, points);
    ASSERT_EQ(out.size(), 17U);
    for (const auto& [name, series] : out) {
        ASSERT_EQ(series.points.size(), 240U);
        EXPECT_EQ(series.points[239].values.at(0).value, name * 1000.0 + 239);
        // The signal of indicator n has minute 931 + n, which first occurs at record n, so it
        // belongs on point n and not on the later repeats at n + 60 and so on.
        EXPECT_EQ(series.points[static_cast<size_t>(name)].time,
                  feedstore::signalTimeKey(202406050931ULL + static_cast<uint64_t>(name)));
    }
}

TEST(IndicatorParseTest, PushesKeepTheLastValueAndTheSignalOfTheGivenTime)
{
    SignalGroupList groups;
    hqtcp::SignalGroupMap& group = *groups.Add();
    group.set_indexname(hqtcp::IndexName_ZJJK);
    // Three values come with a push for a single time. The count is not compared with any record
    // count here; the last value, 7.5, is the one that counts.
    addLine(group, utf8(u8"主力"), {1, 2, 7.5});
    // An empty line has no last value, so it must give no entry at all instead of a zero.
    addLine(group, utf8(u8"空"), {});
    addSignal(group, 202406050935ULL).add_icons()->set_type(9);
    // This signal is one minute earlier than the time asked for. It must neither replace the 9:35
    // icon nor be added to it.
    addSignal(group, 202406050934ULL).add_icons()->set_type(8);
    groups.Add()->set_indexname(hqtcp::IndexName_FSMM);

    IndicatorPointMap out;
    util::parseRealTimeIndicatorsData(groups, out, feedstore::recordTimeKey(20240605, 935));
    ASSERT_EQ(out.size(), 2U);
    const feedstore::IndicatorPoint& point = out.at(hqtcp::IndexName_ZJJK);
    ASSERT_EQ(point.values.size(), 1U);
    EXPECT_EQ(point.values[0].name, "主力");
    EXPECT_EQ(point.values[0].value, 7.5);
    EXPECT_EQ(point.time, feedstore::recordTimeKey(20240605, 935));
    ASSERT_EQ(point.signal.icons.size(), 1U);
    EXPECT_EQ(point.signal.icons[0].type, 9U);
    EXPECT_TRUE(out.at(hqtcp::IndexName_FSMM).values.empty());

    IndicatorPointMap other;
    util::parseRealTimeIndicatorsData(groups, other, feedstore::recordTimeKey(20240605, 936));
    // No signal has the time 9:36, so the point keeps time 0. A caller can tell from this that the
    // push brought no signal for its record.
    EXPECT_EQ(other.at(hqtcp::IndexName_ZJJK).time, 0U);
    EXPECT_TRUE(other.at(hqtcp::IndexName_ZJJK).signal.icons.empty());
}

} // namespace

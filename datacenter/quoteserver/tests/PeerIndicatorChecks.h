// What the quote peer's indicator (two moving averages of the closes and a text signal where
// they cross) must look like once the client has unpacked it: the series of a history reply
// and the point map of a push. The expected values come from the same bars the peer used.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "IndicatorReplies.h"
#include "datacenter/IndicatorRecords.h"

namespace quotetest {

struct PeerLine {
    const char* name;
    const char* color;
};
inline const PeerLine kPeerLines[] = {{"MA5", "#ffff00"}, {"MA10", "#ff00ff"}};

// The signal set of bar k: one text item at a crossing, nothing elsewhere.
inline void expectPeerSignal(const feedstore::SignalSet& signal, int cross, float close)
{
    if (cross == 0) {
        EXPECT_TRUE(signal.texts.empty());
    } else {
        ASSERT_EQ(signal.texts.size(), 1u);
        EXPECT_EQ(signal.texts[0].content, cross > 0 ? "金叉" : "死叉");
        EXPECT_EQ(signal.texts[0].color, cross > 0 ? "#ff0000" : "#00ff00");
        EXPECT_EQ(signal.texts[0].position, static_cast<double>(close));
    }
    EXPECT_TRUE(signal.icons.empty() && signal.lines.empty() && signal.sticks.empty() &&
                signal.backgrounds.empty() && signal.candleColors.empty());
}

// A history reply: one point per bar with both values, the two line styles, and a signal on
// every crossing bar under that bar's time key. Returns the number of signals seen.
inline size_t expectPeerSeries(const feedstore::IndicatorSeriesMap& indicators,
                               const std::vector<peermarket::Bar>& bars,
                               const std::vector<uint64_t>& times)
{
    EXPECT_EQ(indicators.size(), 1u);
    auto found = indicators.find(peerquote::kPeerIndicatorIndexName);
    if (found == indicators.end()) {
        ADD_FAILURE() << "no series of the peer's indicator";
        return 0;
    }
    const feedstore::IndicatorSeries& series = found->second;
    EXPECT_EQ(series.indexName, peerquote::kPeerIndicatorIndexName);
    EXPECT_EQ(series.lineStyles.size(), 2u);
    for (size_t line = 0; line < 2 && line < series.lineStyles.size(); ++line) {
        const feedstore::LineStyle& style = series.lineStyles[line];
        EXPECT_EQ(style.name, kPeerLines[line].name);
        EXPECT_EQ(style.color, kPeerLines[line].color);
        EXPECT_TRUE(style.showTitle);
        EXPECT_TRUE(style.draw);
        EXPECT_EQ(style.type, 1u);
        EXPECT_EQ(style.width, 1u);
    }
    const std::vector<double> averages[] = {peerquote::movingAverage(bars, 5),
                                            peerquote::movingAverage(bars, 10)};
    const std::vector<int> crosses = peerquote::crossings(bars);
    if (series.points.size() != bars.size() || times.size() != bars.size()) {
        ADD_FAILURE() << series.points.size() << " points, " << times.size() << " records for "
                      << bars.size() << " bars";
        return 0;
    }
    size_t signals = 0;
    for (size_t k = 0; k < bars.size(); ++k) {
        SCOPED_TRACE("bar " + std::to_string(k));
        const feedstore::IndicatorPoint& point = series.points[k];
        EXPECT_EQ(point.values.size(), 2u);
        for (size_t line = 0; line < 2 && line < point.values.size(); ++line) {
            EXPECT_EQ(point.values[line].name, kPeerLines[line].name);
            EXPECT_EQ(point.values[line].value, averages[line][k]);
        }
        EXPECT_EQ(point.time, crosses[k] != 0 ? times[k] : 0u);
        expectPeerSignal(point.signal, crosses[k], bars[k].close);
        signals += crosses[k] != 0;
    }
    return signals;
}

// A push: the last value of each line and the signal of the pushed (last) bar, if any.
inline void expectPeerPoint(const feedstore::IndicatorPointMap& indicators,
                            const std::vector<peermarket::Bar>& bars, uint64_t lastTime)
{
    EXPECT_EQ(indicators.size(), 1u);
    auto found = indicators.find(peerquote::kPeerIndicatorIndexName);
    if (found == indicators.end() || bars.empty()) {
        ADD_FAILURE() << "no point of the peer's indicator";
        return;
    }
    const feedstore::IndicatorPoint& point = found->second;
    const double last[] = {peerquote::movingAverage(bars, 5).back(),
                           peerquote::movingAverage(bars, 10).back()};
    EXPECT_EQ(point.values.size(), 2u);
    for (size_t line = 0; line < 2 && line < point.values.size(); ++line) {
        EXPECT_EQ(point.values[line].name, kPeerLines[line].name);
        EXPECT_EQ(point.values[line].value, last[line]);
    }
    const int cross = peerquote::crossings(bars).back();
    EXPECT_EQ(point.time, cross != 0 ? lastTime : 0u);
    expectPeerSignal(point.signal, cross, bars.back().close);
}

template <typename Record> std::vector<uint64_t> timesOf(const std::vector<Record>& records)
{
    std::vector<uint64_t> times;
    for (const auto& record : records)
        times.push_back(record.time);
    return times;
}

} // namespace quotetest

// The peer's hqtcp replies, written by hand on the protobuf wire (the client library registers
// the generated classes in the process; the peer must not register them a second time).
// Indicators are computed from the very bars the reply carries, so they agree with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PeerMarket.h"

namespace peerquote {

// Index name number of the peer's one indicator: two moving averages ("MA5", "MA10") and a
// text signal where the short one crosses the long one ("金叉" up, "死叉" down).
constexpr int kPeerIndicatorIndexName = 2; // IndexName_BS

// Moving average of the closes over window bars, one value per bar (fewer bars at the start).
std::vector<double> movingAverage(const std::vector<peermarket::Bar>& bars, size_t window);
// Bars at which MA5 crosses MA10: +1 upwards, -1 downwards, 0 none.
std::vector<int> crossings(const std::vector<peermarket::Bar>& bars);

// KlineIndexRsp / PushKlineIndexRsp (the same fields): code, message, bars, indicator groups.
std::string writeKlineIndexReply(int code, const std::string& message,
                                 const std::vector<peermarket::Bar>& bars, bool withIndicators);
// TrendIndexRsp / PushTrendIndexRsp from one-minute bars, their second line (the average
// price field, one value a minute) and the previous close.
std::string writeTrendIndexReply(int code, const std::string& message,
                                 const std::vector<peermarket::Bar>& minutes,
                                 const std::vector<double>& secondLine, float previousClose,
                                 bool withIndicators);
// The status replies (SubscribeKlineIndexRsp and the like).
std::string writeStatusReply(int code, const std::string& message);
// The chip distribution of the daily bars up to a day: each day's volume laid over its range
// (most near its average price) while the day's turnover leaves the older holdings. Prices in
// currency at levels of whole cents from low to high; ratios and concentrations in percent.
struct ChipDistribution {
    struct Entry {
        double price = 0, volume = 0;
        double profitPercent = 0; // share of the volume held at or below the price
    };
    std::vector<Entry> entries;
    double close = 0, profitPercent = 0, averageCost = 0;
    double low90 = 0, high90 = 0, low70 = 0, high70 = 0; // bands of 90 % and 70 % of the volume
    double concentration90 = 0, concentration70 = 0;       // (high - low) / (high + low), percent
};
ChipDistribution chipDistribution(const std::vector<peermarket::Bar>& days);
// CmfbByDateRsp of that distribution.
std::string writeCostDistributionReply(int code, const std::string& message,
                                       const std::vector<peermarket::Bar>& days, uint32_t date,
                                       uint32_t time);

} // namespace peerquote

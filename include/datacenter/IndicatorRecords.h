// Indicator records unpacked from the main quote server's indicator groups: value lines, their
// drawing styles and the signals tied to single records. Subscribers receive them beside K-lines
// and time-shares (common::QuoteDataCallBacker). Texts marked GBK were converted from UTF-8;
// colours and numbers are passed on as the server sent them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace feedstore {

struct IndicatorValue {
    std::string name; // GBK
    double value = 0;
};

struct SignalTextItem {
    double position = 0;
    std::string content; // GBK
    std::string color;
};

struct SignalIconItem {
    double position = 0;
    uint32_t type = 0;
};

struct SignalLineItem {
    double position = 0;
    double endPosition = 0;
    uint64_t endTime = 0;
    std::string color;
    int32_t expand = 0;
};

struct SignalStickItem {
    double position = 0;
    double endPosition = 0;
    std::string color;
    bool hollow = false;
    uint32_t width = 0;
};

struct SignalBgItem {
    std::string color;
    uint64_t endTime = 0;
    std::string gradientStopColor;
    uint32_t gradientDirection = 0;
};

struct SignalKColorItem {
    std::string color;
    uint64_t endTime = 0;
};

struct SignalSet {
    std::vector<SignalTextItem> texts;
    std::vector<SignalIconItem> icons;
    std::vector<SignalLineItem> lines;
    std::vector<SignalStickItem> sticks;
    std::vector<SignalBgItem> backgrounds;
    std::vector<SignalKColorItem> candleColors;
};

struct IndicatorPoint {
    std::vector<IndicatorValue> values; // one per accepted line, in line order
    SignalSet signal;
    uint64_t time = 0; // time key of the signal placed here; 0 when none
};

struct LineStyle {
    std::string name; // GBK
    std::string color;
    bool showTitle = false;
    uint32_t type = 0;
    bool draw = false;
    uint32_t width = 0;
};

struct IndicatorSeries {
    int32_t indexName = 0;
    std::vector<IndicatorPoint> points; // exactly one per record of the reply
    std::vector<LineStyle> lineStyles;  // one per accepted line
};

// Keyed by the server's indicator number (hqtcp::IndexName): a history reply's series, one point
// per record, and a push's point at its last record (values only, no line styles).
using IndicatorSeriesMap = std::map<int32_t, IndicatorSeries>;
using IndicatorPointMap = std::map<int32_t, IndicatorPoint>;

} // namespace feedstore

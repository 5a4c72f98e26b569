// The peer's hqtcp replies on the protobuf wire.
#include "IndicatorReplies.h"

#include <algorithm>
#include <cmath>

#include <cmath>
#include <cstring>
#include <map>

namespace peerquote {

namespace {

// A protobuf writer of the few wire forms the replies need.
class ProtoWriter {
public:
    // Zero is left out, as a protobuf reader takes a missing scalar field as its default of zero.
    // The other scalar writers do the same.
    void varint(int field, uint64_t value)
    {
        if (value == 0)
            return;
        tag(field, 0);
        raw(value);
    }
    void signedVarint(int field, int32_t value)
    {
        // int32 negatives are written as ten-byte varints.
        varint(field, static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    void fixed32(int field, float value)
    {
        if (value == 0)
            return;
        tag(field, 5);
        // The value's own memory is copied, which matches protobuf's little-endian order on a
        // little-endian machine.
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        m_out.append(bytes, 4);
    }
    void fixed64(int field, double value)
    {
        if (value == 0)
            return;
        tag(field, 1);
        char bytes[8];
        std::memcpy(bytes, &value, 8);
        m_out.append(bytes, 8);
    }
    // An empty value is normally left out. always keeps it, which nested messages need: a record
    // whose fields are all zero encodes to nothing, yet must still count as one entry of a
    // repeated field.
    void bytes(int field, const std::string& value, bool always = false)
    {
        if (value.empty() && !always)
            return;
        tag(field, 2);
        raw(value.size());
        m_out += value;
    }
    void packedDoubles(int field, const std::vector<double>& values)
    {
        if (values.empty())
            return;
        // Elements carry no tags of their own, so zeros inside the list are written and every
        // value keeps its position. Three doubles make one field of 24 bytes.
        std::string data(values.size() * 8, '\0');
        std::memcpy(data.data(), values.data(), data.size());
        bytes(field, data);
    }
    const std::string& text() const { return m_out; }

private:
    // The low three bits hold the wire type and the rest the field number: field 3 with type 2
    // gives 26, the byte 0x1A.
    void tag(int field, int wireType) { raw(static_cast<uint64_t>(field) << 3 | wireType); }
    // Writes seven bits at a time, lowest first, with the high bit set while more follow: 300
    // becomes AC 02.
    void raw(uint64_t value)
    {
        while (value >= 0x80) {
            m_out += static_cast<char>((value & 0x7F) | 0x80);
            value >>= 7;
        }
        m_out += static_cast<char>(value);
    }
    std::string m_out;
};

// Line names and signal texts travel as UTF-8.
const char* const kShortName = reinterpret_cast<const char*>(u8"MA5");
const char* const kLongName = reinterpret_cast<const char*>(u8"MA10");
// The usual Chinese terms for a golden cross (the fast average rises above the slow one) and a
// death cross (it falls below).
const char* const kCrossUp = reinterpret_cast<const char*>(u8"金叉");
const char* const kCrossDown = reinterpret_cast<const char*>(u8"死叉");

std::string writeLine(const char* name, const char* color, const std::vector<double>& values)
{
    ProtoWriter line;
    line.bytes(1, color);
    line.varint(2, 1);
    line.packedDoubles(3, values);
    line.varint(4, 1);
    line.varint(5, 1);
    line.varint(6, 1);
    line.bytes(7, name);
    return line.text();
}

// SignalGroupMap of the peer's indicator over records with these keys and closes.
std::string writeIndicatorGroup(const std::vector<peermarket::Bar>& bars)
{
    ProtoWriter group;
    group.bytes(1, writeLine(kShortName, "#ffff00", movingAverage(bars, 5)));
    group.bytes(1, writeLine(kLongName, "#ff00ff", movingAverage(bars, 10)));
    // Has one entry per bar, so k addresses the same bar in both lists; only bars with a crossing
    // get a signal entry.
    const std::vector<int> crosses = crossings(bars);
    for (size_t k = 0; k < bars.size(); ++k) {
        if (crosses[k] == 0)
            continue;
        ProtoWriter text;
        text.fixed32(1, bars[k].close);
        text.bytes(2, crosses[k] > 0 ? kCrossUp : kCrossDown);
        text.bytes(3, crosses[k] > 0 ? "#ff0000" : "#00ff00");
        ProtoWriter signal;
        signal.bytes(1, text.text(), true);
        ProtoWriter entry;
        // Widened to 64 bits before multiplying, since a date like 20240105 times 10000 no longer
        // fits in 32. With time 935 the key is 202401050935.
        entry.varint(1, uint64_t{bars[k].date} * 10000 + bars[k].time);
        entry.bytes(2, signal.text(), true);
        group.bytes(2, entry.text(), true);
    }
    ProtoWriter map;
    map.varint(1, kPeerIndicatorIndexName);
    map.bytes(2, group.text(), true);
    return map.text();
}

} // namespace

// Keeps a running sum, so each bar costs the same whatever the window. The first bars are averaged
// over what there is: closes 10, 11 and 13 with window 5 give 10, 10.5 and 11.333. The window must
// be at least 1, because the count is a divisor.
std::vector<double> movingAverage(const std::vector<peermarket::Bar>& bars, size_t window)
{
    std::vector<double> out;
    out.reserve(bars.size());
    double sum = 0;
    for (size_t k = 0; k < bars.size(); ++k) {
        sum += bars[k].close;
        // From the bar at index window on, the oldest close leaves the sum: with window 5, bar 5
        // removes bar 0.
        if (k >= window)
            sum -= bars[k - window].close;
        const size_t count = k + 1 < window ? k + 1 : window;
        out.push_back(std::round(sum / static_cast<double>(count) * 1000.0) / 1000.0);
    }
    return out;
}

std::vector<int> crossings(const std::vector<peermarket::Bar>& bars)
{
    const std::vector<double> fast = movingAverage(bars, 5);
    const std::vector<double> slow = movingAverage(bars, 10);
    std::vector<int> out(bars.size(), 0);
    // Starts at 10 because the bar before, index 9, is the first whose slow average covers ten
    // full closes. Ten bars or fewer therefore give no signal.
    for (size_t k = 10; k < bars.size(); ++k) {
        // Equality counts on the earlier bar only: averages of 10.00 and 10.00 followed by 10.02
        // over 10.01 give 1, while a bar on which the two merely meet gives 0.
        if (fast[k - 1] <= slow[k - 1] && fast[k] > slow[k])
            out[k] = 1;
        else if (fast[k - 1] >= slow[k - 1] && fast[k] < slow[k])
            out[k] = -1;
    }
    return out;
}

std::string writeKlineIndexReply(int code, const std::string& message,
                                 const std::vector<peermarket::Bar>& bars, bool withIndicators)
{
    ProtoWriter reply;
    reply.signedVarint(1, code);
    reply.bytes(2, message);
    for (const auto& bar : bars) {
        ProtoWriter record;
        record.varint(1, bar.date);
        record.varint(2, bar.time);
        record.fixed32(3, bar.open);
        record.fixed32(4, bar.high);
        record.fixed32(5, bar.low);
        record.fixed32(6, bar.close);
        record.varint(7, bar.volume);
        record.fixed64(8, bar.amount / 10000.0); // in ten thousands, as the client reads it
        record.fixed32(9, bar.turnoverRate);
        // Forced out even when empty, so the reply holds exactly one record per bar.
        reply.bytes(3, record.text(), true);
    }
    if (withIndicators)
        reply.bytes(4, writeIndicatorGroup(bars), true);
    return reply.text();
}

std::string writeTrendIndexReply(int code, const std::string& message,
                                 const std::vector<peermarket::Bar>& minutes,
                                 const std::vector<double>& secondLine, float previousClose,
                                 bool withIndicators)
{
    ProtoWriter reply;
    reply.signedVarint(1, code);
    reply.bytes(2, message);
    for (size_t i = 0; i < minutes.size(); ++i) {
        const auto& minute = minutes[i];
        ProtoWriter record;
        record.varint(1, minute.volume);
        // Sent undivided here, unlike the amount in the kline reply.
        record.fixed64(2, minute.amount);
        record.fixed32(3, minute.close);
        // secondLine may be shorter than minutes; the minutes beyond its end repeat their own
        // close.
        record.fixed32(4, static_cast<float>(i < secondLine.size() ? secondLine[i] : minute.close));
        record.varint(5, minute.date);
        record.varint(6, minute.time);
        record.fixed32(7, previousClose);
        reply.bytes(3, record.text(), true);
    }
    if (withIndicators)
        reply.bytes(4, writeIndicatorGroup(minutes), true);
    return reply.text();
}

// Code 0 with an empty message encodes to an empty string, which is a valid protobuf message with
// default values.
std::string writeStatusReply(int code, const std::string& message)
{
    ProtoWriter reply;
    reply.signedVarint(1, code);
    reply.bytes(2, message);
    return reply.text();
}

ChipDistribution chipDistribution(const std::vector<peermarket::Bar>& days)
{
    ChipDistribution chips;
    if (days.empty())
        return chips;
    // Price levels: about 120 of them over the days' range, each a whole number of cents.
    float low = days.front().low, high = days.front().high;
    for (const auto& day : days) {
        low = std::min(low, day.low);
        high = std::max(high, day.high);
    }
    const int64_t lowCents = std::llround(low * 100.0), highCents = std::llround(high * 100.0);
    // Whole cents, at least 1. A range of 10.00 to 22.00 gives step 10 and 121 levels, and 10.00
    // to 10.50 gives step 1 and 51 levels. As the division rounds down, 239 cents still have step
    // 1 and make 240 levels.
    const int64_t step = std::max<int64_t>(1, (highCents - lowCents) / 120);
    const size_t levels = static_cast<size_t>((highCents - lowCents) / step) + 1;
    std::vector<double> volume(levels, 0.0);
    for (const auto& day : days) {
        // What changed hands leaves the old holdings in proportion (the day's turnover) and
        // lies anew over the day's range, most of it near the day's average price.
        const double turnover = std::clamp(day.turnoverRate / 100.0, 0.0, 1.0);
        // A turnover of 5 percent leaves 95 percent at each level. The clamp above keeps a rate
        // over 100 from turning holdings negative.
        for (double& v : volume)
            v *= 1.0 - turnover;
        // A day without volume has no average price, so its close stands in and the division by
        // zero is avoided.
        const double average = day.volume ? day.amount / static_cast<double>(day.volume) : day.close;
        // low is the minimum over all days, so the index cannot be negative. Each day's low must
        // not exceed its high, as the size to - from + 1 is unsigned.
        const size_t from = static_cast<size_t>((std::llround(day.low * 100.0) - lowCents) / step);
        const size_t to = std::min(levels - 1, static_cast<size_t>((std::llround(day.high * 100.0) - lowCents) / step));
        // At least half a cent, so a day whose high equals its low does not divide by zero below.
        const double halfRange = std::max(0.005, (day.high - day.low) / 2.0);
        double weights = 0;
        std::vector<double> weight(to - from + 1);
        for (size_t level = from; level <= to; ++level) {
            const double price = static_cast<double>(lowCents + static_cast<int64_t>(level) * step) / 100.0;
            // The weight falls in a straight line from 1 at the average price. For a day from 10
            // to 12 averaging 11, both ends get 0.5. The floor of 0.05 gives every level of the
            // range a share and keeps the sum above zero.
            weights += weight[level - from] = std::max(0.05, 1.0 - std::fabs(price - average) / (2 * halfRange));
        }
        // Dividing by the sum of weights hands out exactly the day's volume: weights 0.5, 1 and
        // 0.5 split 200 into 50, 100 and 50.
        for (size_t level = from; level <= to; ++level)
            volume[level] += static_cast<double>(day.volume) * weight[level - from] / weights;
    }
    double total = 0, weighted = 0;
    for (size_t level = 0; level < levels; ++level) {
        // Only whole shares count, and levels holding less than one are skipped. The totals use
        // the rounded numbers too, so the percentages below end at 100.
        const double shares = std::floor(volume[level]);
        if (shares < 1)
            continue;
        const double price = static_cast<double>(lowCents + static_cast<int64_t>(level) * step) / 100.0;
        chips.entries.push_back({price, shares, 0});
        total += shares;
        weighted += shares * price;
    }
    chips.close = days.back().close;
    // With no entries the band search below would read front() of an empty list, so only close is
    // filled in here.
    if (total <= 0)
        return chips;
    // Held at or below a price: what is in profit there.
    double below = 0;
    // Relies on the entries rising in price: volumes of 100, 200 and 100 give 25, 75 and 100
    // percent.
    for (auto& entry : chips.entries) {
        below += entry.volume;
        entry.profitPercent = below * 100.0 / total;
    }
    double inProfit = 0;
    for (const auto& entry : chips.entries)
        if (entry.price <= chips.close + 1e-9)
            inProfit += entry.volume;
    chips.profitPercent = inProfit * 100.0 / total;
    chips.averageCost = weighted / total;
    // A band holding that share of the volume, the rest cut evenly off both ends.
    auto band = [&](double share, double& bandLow, double& bandHigh) {
        // For a share of 0.9 this is 5 percent at each end. With volumes 40, 20, 900 and 40 the
        // cut is 50, so the running sums 40, 60 and 960 put the low edge at the second entry and
        // the high edge at the third.
        const double cut = total * (1.0 - share) / 2.0;
        double seen = 0;
        bandLow = chips.entries.front().price;
        bandHigh = chips.entries.back().price;
        bool lowFound = false;
        for (const auto& entry : chips.entries) {
            seen += entry.volume;
            // Checked before the high edge, so one large level can be both edges; the band then
            // has no width and its concentration is 0.
            if (!lowFound && seen > cut) {
                bandLow = entry.price;
                lowFound = true;
            }
            if (seen >= total - cut) {
                bandHigh = entry.price;
                break;
            }
        }
    };
    band(0.9, chips.low90, chips.high90);
    band(0.7, chips.low70, chips.high70);
    // Concentration: the band's width against its middle, in percent (small: concentrated).
    auto concentration = [](double bandLow, double bandHigh) {
        // A band from 9 to 11 gives 2 / 20, or 10 percent; two zero prices give 0 instead of a
        // division by zero.
        return bandLow + bandHigh > 0 ? (bandHigh - bandLow) / (bandHigh + bandLow) * 100.0 : 0.0;
    };
    chips.concentration90 = concentration(chips.low90, chips.high90);
    chips.concentration70 = concentration(chips.low70, chips.high70);
    return chips;
}

std::string writeCostDistributionReply(int code, const std::string& message,
                                       const std::vector<peermarket::Bar>& days, uint32_t date,
                                       uint32_t time)
{
    ProtoWriter reply;
    reply.signedVarint(1, code);
    reply.bytes(2, message);
    // Without days the reply carries only the code and message, and the result field is absent
    // rather than empty.
    if (days.empty())
        return reply.text();
    const ChipDistribution chips = chipDistribution(days);
    ProtoWriter result;
    result.varint(1, date);
    for (const auto& chip : chips.entries) {
        ProtoWriter entry;
        entry.fixed64(1, chip.price);
        entry.fixed64(2, chip.volume);
        entry.fixed64(3, chip.profitPercent);
        result.bytes(2, entry.text(), true);
    }
    result.fixed64(3, chips.close);
    result.fixed64(4, chips.profitPercent);
    // In each pair the high edge goes before the low one; swapping them would exchange the band's
    // ends for the reader.
    result.fixed64(5, chips.high90);
    result.fixed64(6, chips.low90);
    result.fixed64(7, chips.high70);
    result.fixed64(8, chips.low70);
    result.fixed64(9, chips.concentration90);
    result.fixed64(10, chips.concentration70);
    result.fixed64(11, chips.averageCost);
    result.varint(12, time);
    reply.bytes(3, result.text(), true);
    return reply.text();
}

} // namespace peerquote

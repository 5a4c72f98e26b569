// Arbitrary time-sharing points and bars through the day repair, the time-sharing model and
// the bar store: nothing may crash or write outside the arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ManagerBase.h"
#include "QuoteWrapper.h"

namespace {

// Gives the abstract chart fixed answers, so that its inherited stores can be driven without a
// real pane. The entry point varies period between inputs.
class FuzzChart : public CManagerBase {
public:
    const common::CodeProperty* GetCodeRecord() override { return &code; }
    int GetMainValueRange(double&, double&, double&) override { return 0; }
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return 2; }
    int CalcValueRange(int, int, double&, double&) override { return 0; }
    int GetMainPaneState() override { return 0; }
    int GetPeriodCode() override { return period; }
    common::CodeProperty code;
    int period = 16;
};

// Reads values in the host's byte order and fills whatever the input lacks with zeros, so a read
// cannot fail. m_at stops at m_size, which keeps the subtraction in take from wrapping; T must be
// trivially copyable.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    template <class T> T take()
    {
        T value{};
        const size_t n = std::min(sizeof(T), m_size - m_at);
        std::memcpy(&value, m_data + m_at, n);
        m_at += n;
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A time near a trading day most of the time, anything at all otherwise.
uint64_t timeFrom(Reader& in)
{
    // An odd first byte selects eight raw bytes as the time.
    const uint8_t kind = in.take<uint8_t>();
    if (kind & 1)
        return in.take<uint64_t>();
    // The time is packed as date, hour, minute, second and milliseconds: minute 570 becomes 930,
    // and with 15 seconds the result is 20240605093015000.
    const int minute = in.take<uint16_t>() % 1440;
    return 20240605ULL * 1000000000ULL + ((minute / 60) * 100ULL + minute % 60) * 100000ULL +
           in.take<uint8_t>() % 60 * 1000ULL;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The chart outlives each call, so both stores are emptied and the stock is set again before
    // the operations start; otherwise a result would depend on earlier inputs.
    static FuzzChart* chart = new FuzzChart();
    Reader in(data, size);
    common::CodeProperty stock;
    stock.codeId = common::CodeID(0, in.take<uint8_t>() % 7, "600000");
    stock.preClose = 9800;
    const int days = 1 + in.take<uint8_t>() % 4;
    chart->fenshiData.Clear();
    // One slot per minute plus one: two days give 481.
    chart->fenshiData.SetStock(stock, days * 240 + 1, 1);
    chart->klineData.Reset();
    const int16_t periods[] = {16, 48, 64, 80, 96, 128, 144, 176, 192, 208, 224, -1, 0, 7};
    chart->period = periods[in.take<uint8_t>() % (sizeof periods / sizeof periods[0])];
    std::vector<common::TimeShareData> points;
    // Each round consumes at least the operation byte, so the loop ends with the input; a round
    // cut short works on zeros.
    while (in.more()) {
        const uint8_t op = in.take<uint8_t>() % 6;
        common::TimeShareData point;
        point.time = timeFrom(in);
        point.price = in.take<int16_t>();
        point.volume = in.take<int32_t>();
        point.averagePrice = in.take<int16_t>();
        point.previousClose = in.take<int8_t>();
        switch (op) {
        case 0:
            points.push_back(point);
            break;
        case 1: {
            // The repair works on a copy, so the raw points keep piling up for later rounds and
            // for the final check.
            std::vector<common::TimeShareData> day = points;
            QuoteWrapper::checkTimeShareData(1, day);
            chart->fenshiData.UpdataTreadEx(day, in.take<uint8_t>() % 8);
            break;
        }
        case 2:
            chart->fenshiData.UpdateRealTimePoint(point);
            break;
        case 3: {
            int filled = 0;
            // The day index is signed and may be negative or far too large, and the points go in
            // unrepaired.
            chart->fenshiData.UpdateHisTrend(in.take<int8_t>(), 20240604, points, filled);
            break;
        }
        case 4: {
            common::KlineBar bar;
            bar.time = point.time;
            bar.close = point.price;
            bar.volume = point.volume;
            chart->klineData.AddBar(bar);
            break;
        }
        case 5: {
            common::CallAuctionItem item;
            item.time = point.time;
            item.price = point.price;
            item.volume = point.volume;
            if (in.take<uint8_t>() & 1)
                chart->fenshiData.LoadCallAuction({item});
            else
                chart->fenshiData.UpdateCallAuctionPoint(item);
            // Days are expanded after either auction path, and the oldest may then be dropped, so
            // later rounds meet a store whose day count has changed.
            int filled = 0;
            chart->fenshiData.ExpandToDays(filled);
            if (in.take<uint8_t>() & 1)
                chart->fenshiData.RemoveOldestDay();
            break;
        }
        }
    }
    QuoteWrapper::checkTimeShareData(2, points);
    if (points.size() > 241)
        __builtin_trap(); // the repair never leaves more than a day's minutes
    return 0;
}

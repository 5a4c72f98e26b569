// The time-sharing chart at 1,920 x 1,080: a pushed minute applied and the chart repainted
// (counter "ms"), against repainting the same chart unchanged in the same run (counter "ratio";
// the budget is 2 ms and 1.5 times the unchanged repaint). BM_FourTilesPage: a page of four index
// tiles (960 x 540 each, a full day of minutes each) painted (counter "ms", the budget 16 ms),
// against one time-sharing chart of the whole page (counter "ratio"). BM_FiveDayChart1920x1080:
// the K-line chart's time-sharing view of five whole days (today and the four days before, added
// with the Down key) painted at 1,920 x 1,080 (counter "ms", the budget 16 ms), against the same
// chart of one whole day in the same run (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

#include "../support/MemoryPicture.h"
#include "../../tests/support/RealTimeQuoteBase.h"
#include "../../tests/support/RegionNodeBase.h"
#include "ChartColors.h"
#include "DrawFenShi.h"
#include "FenshiMgr.h"
#include "RecordingQuoteWrapper.h"
#include "TechKLineMgr.h"
#include "common/ThreadPool.h"
#include "common/TimeHelper.h"
#include "platform/wingdi.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr uint64_t kDay = 20261218;

class Region : public quorvin_test::CRegionNodeBase {
public:
    int InvalidateRegion(const RECT*, int) override { return 1; }
};

common::CodeProperty Security(const char* code, int kind = 1)
{
    common::CodeProperty record;
    record.codeId.code = code;
    record.codeId.market = 1;
    record.codeId.kind = kind;
    record.shortName = code;
    record.preClose = 10000;
    record.priceScale = 1000;
    record.priceDecimals = 2;
    return record;
}

// Minute i of the day (the morning session, then the afternoon's), a price around 10.00.
common::TimeShareData Minute(int i, double price)
{
    const int minutes = i < 120 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
    common::TimeShareData point;
    point.time = kDay * 1000000000ull + uint64_t(minutes / 60 * 10000 + minutes % 60 * 100) * 1000ull;
    point.price = price;
    point.volume = 800 + (i * 37) % 900;
    point.averagePrice = price - 10;
    point.amount = price * double(point.volume);
    point.previousClose = 10000;
    return point;
}

std::vector<common::TimeShareData> Day(int n)
{
    std::vector<common::TimeShareData> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Minute(i, std::round(10000 + 80 * std::sin(i / 9.0) + i * 0.6)));
    return out;
}

int LastRequest(quotetest::RecordingWrapper& wrapper)
{
    std::lock_guard<std::mutex> guard(wrapper.mutex);
    return wrapper.shareRequests.empty() ? -1 : wrapper.shareRequests.rbegin()->first;
}

// A chart made as the page makes it, answered with a day of n minutes.
template <typename Chart>
void Prepare(Chart& chart, quotetest::RecordingWrapper& wrapper, Region& region, RECT rect, const char* code,
             int minutes)
{
    CDrawBaseParam none;
    chart.Create(&none);
    chart.SetRegionNode(&region);
    chart.SetRect(rect);
    chart.SetCodeProperty(Security(code));
    chart.GetRequestData(nullptr, &chart.GetCodeProperty().codeId, 0);
    chart.onHistoryTimeShare(LastRequest(wrapper), common::Result::ok(), Day(minutes), {});
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration total, benchmark::State& state)
{
    return state.iterations() ? std::chrono::duration<double, std::milli>(total).count() / double(state.iterations())
                              : 0;
}

void BM_PushedMinuteRepaint1920x1080(benchmark::State& state)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    auto wrapper = std::make_shared<quotetest::RecordingWrapper>();
    Region region;
    CDrawFenShi chart(0);
    chart.SetWrapper(wrapper);
    Prepare(chart, *wrapper, region, RECT{0, 0, kWidth, kHeight}, "600000", 200);
    const int id = LastRequest(*wrapper);
    MemoryPicture picture(kWidth, kHeight);
    chart.Draw(picture.dc);
    Clock::duration pushed{}, unchanged{};
    int i = 0;
    for (auto _ : state) {
        // The open minute changes its price, as the quote server pushes it.
        const auto start = Clock::now();
        chart.onRealTimeTimeShare(id, common::Result::ok(), {Minute(200, 10100 + (i++ % 7) * 3)}, {});
        chart.Draw(picture.dc);
        const auto middle = Clock::now();
        chart.Draw(picture.dc);
        const auto end = Clock::now();
        pushed += middle - start;
        unchanged += end - middle;
    }
    state.counters["minutes"] = chart.dataCount; // what the chart shows
    state.counters["ms"] = Milliseconds(pushed, state);
    state.counters["ratio"] = unchanged.count() ? double(pushed.count()) / double(unchanged.count()) : 0;
}
BENCHMARK(BM_PushedMinuteRepaint1920x1080)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FourTilesPage(benchmark::State& state)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    auto wrapper = std::make_shared<quotetest::RecordingWrapper>();
    auto quotes = std::make_shared<CRealTimeQuoteBase>();
    Region region;
    std::vector<std::unique_ptr<CFenshiMgr>> tiles;
    const char* codes[] = {"000001", "399001", "399006", "000688"};
    for (int t = 0; t < 4; ++t) {
        tiles.push_back(std::make_unique<CFenshiMgr>(quotes));
        tiles.back()->SetWrapper(wrapper);
        const RECT rect{(t % 2) * kWidth / 2, (t / 2) * kHeight / 2, (t % 2 + 1) * kWidth / 2, (t / 2 + 1) * kHeight / 2};
        Prepare(*tiles.back(), *wrapper, region, rect, codes[t], 240);
    }
    CDrawFenShi whole(0);
    whole.SetWrapper(wrapper);
    Prepare(whole, *wrapper, region, RECT{0, 0, kWidth, kHeight}, "600000", 240);
    MemoryPicture picture(kWidth, kHeight);
    Clock::duration page{}, one{};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (auto& tile : tiles)
            tile->Draw(picture.dc);
        const auto middle = Clock::now();
        whole.Draw(picture.dc);
        const auto end = Clock::now();
        page += middle - start;
        one += end - middle;
    }
    int shown = 0;
    for (auto& tile : tiles) {
        shown += tile->dataCount;
        tile->UnsubscribeAll();
    }
    state.counters["minutes"] = shown; // what the four tiles show
    state.counters["ms"] = Milliseconds(page, state);
    state.counters["ratio"] = one.count() ? double(page.count()) / double(one.count()) : 0;
}
BENCHMARK(BM_FourTilesPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A whole trading day of minutes (09:30 to 11:30, 13:01 to 15:00) on `date`, its own price wave.
std::vector<common::TimeShareData> FullDay(uint64_t date, int wave)
{
    std::vector<common::TimeShareData> out;
    for (int i = 0; i < 241; ++i) {
        const int minutes = i <= 120 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
        common::TimeShareData point;
        point.time = date * 1000000000ull + uint64_t(minutes / 60 * 10000 + minutes % 60 * 100) * 1000ull;
        point.price = std::round(10000 + 60 * wave + 80 * std::sin((i + 37 * wave) / 9.0) + i * 0.6);
        point.volume = 800 + ((i + wave) * 37) % 900;
        point.averagePrice = point.price - 10;
        point.amount = point.price * double(point.volume);
        point.previousClose = 10000 + 60 * wave;
        out.push_back(point);
    }
    return out;
}

// The K-line chart in its time-sharing view at 1,920 x 1,080 with today's whole day, then as many
// days more as the user adds with the Down key, answered with whole days.
candleview::CTechKLineMgr* TrendChart(quotetest::RecordingWrapper& wrapper, Region& region, int days)
{
    auto* chart = new candleview::CTechKLineMgr(0, 0, 0);
    chart->SetRegionNode(&region);
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, kWidth, kHeight});
    const common::CodeProperty security = Security("600000");
    chart->SetCodeProperty(security);
    common::CodeID id = security.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    chart->onHistoryTimeShare(LastRequest(wrapper), common::Result::ok(), FullDay(kDay, 0), {});
    if (days < 2)
        return chart;
    for (int d = 1; d < days; ++d)
        chart->OnKey(VK_DOWN, 1, 0);
    int request = -1;
    std::vector<uint32_t> dates;
    {
        std::lock_guard<std::mutex> guard(wrapper.mutex);
        if (!wrapper.multiDayRequests.empty()) {
            request = wrapper.multiDayRequests.rbegin()->first;
            dates = wrapper.multiDayRequests.rbegin()->second.dates;
        }
    }
    for (size_t d = 0; d < dates.size(); ++d)
        chart->onHistoryTimeShare(request, common::Result::ok(), FullDay(dates[d], int(d)), {});
    return chart;
}

void BM_FiveDayChart1920x1080(benchmark::State& state)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    candleview::CTechKLineMgr::UseInstalledServices(false);
    auto thread = std::make_shared<CTaskThread>("KLINE-bench");
    candleview::CTechKLineMgr::SetTaskThread(thread);
    auto wrapper = std::make_shared<quotetest::RecordingWrapper>();
    candleview::CTechKLineMgr::SetQuoteRoutersFactory([w = wrapper] { return w; });
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(uint32_t(kDay), 153000000)); // after the close
    Region region;
    auto* five = TrendChart(*wrapper, region, 5);
    auto* one = TrendChart(*wrapper, region, 1);
    for (int round = 0; round < 4; ++round) { // the work the answers queued, and what it queued
        std::promise<void> done;
        thread->addTask([&] { done.set_value(); });
        done.get_future().wait();
    }
    if (five->fenshiData.LoadedDays() != 5 || one->fenshiData.LoadedDays() != 1)
        state.SkipWithError("the charts did not load their days");
    MemoryPicture picture(kWidth, kHeight);
    five->Draw(picture.dc);
    one->Draw(picture.dc);
    Clock::duration fiveDays{}, oneDay{};
    for (auto _ : state) {
        const auto start = Clock::now();
        five->Draw(picture.dc);
        const auto middle = Clock::now();
        one->Draw(picture.dc);
        const auto end = Clock::now();
        fiveDays += middle - start;
        oneDay += end - middle;
    }
    state.counters["days"] = five->fenshiData.LoadedDays();
    state.counters["minutes"] = five->dataCount; // what the five-day chart shows
    state.counters["ms"] = Milliseconds(fiveDays, state);
    state.counters["ratio"] = oneDay.count() ? double(fiveDays.count()) / double(oneDay.count()) : 0;
    five->Release();
    one->Release();
    thread->shutdown();
    candleview::CTechKLineMgr::SetTaskThread(nullptr);
    candleview::CTechKLineMgr::SetQuoteRoutersFactory(nullptr);
    TimeHelper::resetServerTime();
}
BENCHMARK(BM_FiveDayChart1920x1080)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();

// After history and pushes (new bars and updates of the forming bar) every indicator pane of the
// chart holds the lines a fresh calculator computes over the same bars, cell for cell.
#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include "ManagerTestSupport.h"
#include "RecomputeCheck.h"
#include "common/ThreadPool.h"

using namespace candleview;
using formula::CFormulaCore;
using managertest::RecordingWrapper;
using recomputetest::LinesPane;

namespace {

common::KlineBar Bar(int i, double close, uint64_t volume)
{
    common::KlineBar bar;
    bar.time = (uint64_t(20230000) + uint64_t(101 + (i / 28) * 100 + i % 28)) * 1000000000ull;
    bar.open = close - 30;
    bar.high = close + 50;
    bar.low = close - 60;
    bar.close = close;
    bar.volume = volume;
    bar.amount = close * double(volume);
    return bar;
}

} // namespace

TEST(ChartRecompute, LinesAfterPushesEqualAFullRecompute)
{
    CTechKLineMgr::UseInstalledServices(false);
    auto thread = std::make_shared<CTaskThread>("KLINE-recompute");
    CTechKLineMgr::SetTaskThread(thread);
    auto wrapper = std::make_shared<RecordingWrapper>();
    CTechKLineMgr::SetQuoteRoutersFactory([wrapper] { return wrapper; });
    SetIndicatorPaneMaker([](CManagerBase* owner, IRegionNode* node, float width) {
        return std::make_shared<LinesPane>(owner, node, width);
    });
    auto drain = [&] {
        for (int round = 0; round < 4; ++round) {
            std::promise<void> done;
            thread->addTask([&] { done.set_value(); });
            done.get_future().wait();
        }
    };

    CFormulaCore core;
    recomputetest::AddFormulas(core);

    auto* chart = new CTechKLineMgr(0, 1, 0);
    chart->formulaMng = &core;
    chart->formulaCalc = core.CreateFormulaCalc(nullptr);
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 800, 600});
    // The built-in template names indicators this set does not hold: VOL and MACD stand in.
    ASSERT_EQ(chart->klinePanes.size(), 4u);
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    code.priceScale = 1000;
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    const int request = *chart->KlineRequestIds().begin();

    std::vector<common::KlineBar> bars;
    for (int i = 0; i < 200; ++i)
        bars.push_back(Bar(i, 10000 + (i * 37 % 23) * 20, 1000 + i * 7));
    chart->onHistoryKline(request, RecordingWrapper::ok(), bars, {});
    // New bars and updates of the forming one.
    for (int i = 200; i < 215; ++i) {
        chart->onRealTimeKline(request, RecordingWrapper::ok(), {Bar(i, 10500 - i, 900)}, {});
        chart->onRealTimeKline(request, RecordingWrapper::ok(), {Bar(i, 10600 - i, 1900)}, {});
    }
    drain();
    const std::vector<common::KlineBar> finalBars = chart->klineData.Bars();
    ASSERT_EQ(finalBars.size(), 215u);
    EXPECT_EQ(finalBars.back().volume, 1900u);

    EXPECT_EQ(recomputetest::ExpectLinesOfAFullRecompute(*chart, code, 16, finalBars), 3); // MA over the candles, VOL and MACD

    chart->Release();
    thread->shutdown();
    CTechKLineMgr::SetTaskThread(nullptr);
    CTechKLineMgr::SetQuoteRoutersFactory(nullptr);
    SetIndicatorPaneMaker(nullptr);
}

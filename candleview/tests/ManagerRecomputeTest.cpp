// After history and pushes (new bars and updates of the forming bar) every indicator pane of the
// chart holds the lines a fresh calculator computes over the same bars, cell for cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>

#include "DrawTechLine.h"
#include "ManagerTestSupport.h"
#include "PaneTestOwner.h"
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

// A pane that changes its indicator hands the calculator records of the formula it shows: the
// lines of the indicator before (MACD's line and its coloured sticks) do not lend their styles
// and pens to the new one's (KDJ's RSV, a variable only, showed as a line, D as sticks).
TEST(ChartRecompute, AnIndicatorChangedInAPaneKeepsNoStyleOfTheOneBefore)
{
    CTechKLineMgr::UseInstalledServices(false);
    CFormulaCore core;
    recomputetest::AddFormulas(core);
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        {"KDJ", "", 1, 0, 0,
         "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);D:SMA(K,M2,1);J:3*K-2*D",
         {{"N", 9}, {"M1", 3}, {"M2", 3}}}));
    panetest::PaneOwner owner;
    owner.code.codeId.code = "600000";
    owner.code.priceScale = 1000;
    owner.formulaCalc = core.CreateFormulaCalc(nullptr);
    std::vector<common::KlineBar> bars;
    for (int i = 0; i < 80; ++i)
        bars.push_back(Bar(i, 10000 + 300 * std::sin(i / 6.0), 1000 + 10 * uint64_t(i)));
    owner.SetBars(bars);
    owner.formulaCalc->SetCode(owner.code, 16, bars, 0);
    for (const char* name : {"MACD", "KDJ"})
        ASSERT_EQ(owner.formulaCalc->AddFormula(name, 1, {}), 1) << name;
    CDrawTechLine pane(&owner, nullptr, 0, 8.0f);
    pane.SetRect(RECT{0, 0, 600, 200});
    auto pass = [&] {
        std::vector<formula::FormulaLine*> lines, second;
        pane.CalcSignalFormulas(lines, second);
        pane.SetSignalResults(lines, second);
    };
    pane.SetIndicatorName("MACD");
    pass();
    pass(); // both sets of records now hold MACD's lines
    for (int step = 0; step < 2; ++step) {
        pane.SetIndicatorName(step == 0 ? "KDJ" : "MACD");
        pass();
        pass();
        const std::string name = pane.GetIndicatorName();
        std::vector<formula::FormulaLine*> fresh;
        ASSERT_GT(LinesPane::Compute(owner.formulaCalc, name, int(bars.size()), fresh), 0);
        std::vector<formula::FormulaLine*> shown, second;
        pane.CalcSignalFormulas(shown, second);
        ASSERT_EQ(shown.size(), fresh.size()) << name;
        for (size_t l = 0; l < shown.size(); ++l) {
            EXPECT_EQ(shown[l]->style, fresh[l]->style) << name << " line " << l << " " << fresh[l]->name;
            EXPECT_EQ(shown[l]->pen.colour, fresh[l]->pen.colour) << name << " line " << l;
            EXPECT_STREQ(shown[l]->name, fresh[l]->name) << name << " line " << l;
        }
        pane.SetSignalResults(shown, second);
        LinesPane::free(fresh);
    }
    pane.ClearSignalResults();
    core.ReleaseFormulaCalc(owner.formulaCalc);
    owner.formulaCalc = nullptr;
}

// After history and pushes (new bars and updates of the forming bar) every indicator pane of the
// chart holds the lines a fresh calculator computes over the same bars, cell for cell.
#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include "ManagerTestSupport.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "common/ThreadPool.h"
#include "formula/FormulaLine.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"

using namespace candleview;
using formula::CFormulaCore;
using formula::FormulaDefinition;
using managertest::RecordingWrapper;

namespace {

// An indicator pane for the test: it computes its indicator with its owner's calculator and
// keeps the lines it is handed.
class LinesPane : public CTechKLineImp {
public:
    LinesPane(CManagerBase* owner, IRegionNode* node, float width) : CTechKLineImp(owner, node, width) {}
    ~LinesPane() override { free(m_lines); }
    void SetIndicatorName(const std::string& name) override { m_name = name; }
    std::string GetIndicatorName() override { return m_name; }
    int CalcSignalFormulas(std::vector<formula::FormulaLine*>& out, std::vector<formula::FormulaLine*>&) override
    {
        return Compute(GetOwner()->formulaCalc, m_name, int(GetOwner()->klineData.Bars().size()), out);
    }
    void SetSignalResults(std::vector<formula::FormulaLine*>& lines, std::vector<formula::FormulaLine*>&) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.swap(lines);
    }
    std::vector<formula::FormulaLine*> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    static int Compute(formula::IFormulaCalc* calc, const std::string& name, int bars,
                       std::vector<formula::FormulaLine*>& out)
    {
        if (!calc)
            return 0;
        const int n = calc->GetLineCount(name, 1);
        for (int i = 0; i < n; ++i) {
            out.push_back(new formula::FormulaLine());
            out.back()->Resize(bars);
        }
        return calc->GetResult(name, 1, &out);
    }
    static void free(std::vector<formula::FormulaLine*>& lines)
    {
        for (auto* line : lines)
            delete line;
        lines.clear();
    }

private:
    std::string m_name;
    std::mutex m_lock;
    std::vector<formula::FormulaLine*> m_lines;
};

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
    const FormulaDefinition formulas[] = {
        {"MA", "", 1, 0, 0, "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3)", {{"N1", 5}, {"N2", 10}, {"N3", 20}}},
        {"VOL", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1)", {{"M1", 5}}},
        {"MACD", "", 1, 0, 0, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
         {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    };
    for (const auto& f : formulas)
        ASSERT_TRUE(core.GetStorage()->AddFormula(f)) << f.name;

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

    CFormulaCore fresh;
    for (const auto& f : formulas)
        ASSERT_TRUE(fresh.GetStorage()->AddFormula(f));
    formula::IFormulaCalc* reference = fresh.CreateFormulaCalc(nullptr);
    reference->SetCode(code, 16, finalBars, 0);
    int checked = 0;
    for (auto& entry : chart->klinePanes) {
        auto* pane = dynamic_cast<LinesPane*>(entry->pane.get());
        if (!pane || pane->GetIndicatorName().size() > 4)
            continue; // the template's featured indicators are not in this formula set
        const std::string name = pane->GetIndicatorName();
        ASSERT_EQ(reference->AddFormula(name, 1, {}), 1) << name;
        std::vector<formula::FormulaLine*> expected;
        ASSERT_GT(LinesPane::Compute(reference, name, int(finalBars.size()), expected), 0) << name;
        auto got = pane->Lines();
        ASSERT_EQ(got.size(), expected.size()) << name;
        for (size_t l = 0; l < got.size(); ++l) {
            ASSERT_EQ(got[l]->count, expected[l]->count) << name;
            for (int j = 0; j < got[l]->count; ++j)
                ASSERT_EQ(std::memcmp(&got[l]->values[j].value, &expected[l]->values[j].value, sizeof(double)), 0)
                    << name << " line " << l << " bar " << j;
        }
        LinesPane::free(expected);
        ++checked;
    }
    EXPECT_EQ(checked, 3); // MA over the candles, VOL and MACD
    fresh.ReleaseFormulaCalc(reference);

    chart->Release();
    thread->shutdown();
    CTechKLineMgr::SetTaskThread(nullptr);
    CTechKLineMgr::SetQuoteRoutersFactory(nullptr);
    SetIndicatorPaneMaker(nullptr);
}

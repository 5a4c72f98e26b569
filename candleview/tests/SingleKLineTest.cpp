// The single K-line chart: creation parameters, its own requests and task thread, answers of a
// replaced request, pushes against a full recompute, cursor keys and zoom, indicator changes,
// painting, and destruction with work in flight.
#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <cmath>
#include <thread>

#include "../../tests/support/RegionNodeBase.h"
#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "ChartHelpers.h"
#include "DiagramFactory.h"
#include "DrawBottom.h"
#include "DrawTechKLine.h"
#include "DrawTechLine.h"
#include "SingleKLineFixture.h"
#include "SpecialIndicators.h"
#include "chartbase/ToolBarButton.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"

using namespace singletest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

class Collector final : public IRequestCollector {
public:
    void AddRequest(const void*, int) override {}
    void Release() override { delete this; }
    void Reserved(int, int) override {}
};

class TestRegion : public quorvin_test::CRegionNodeBase {
public:
    std::string GetLayerName() override { return "test"; }
    int InvalidateRegion(const RECT*, int) override { return ++invalidations, 1; }
    IRequestCollector* CreateRequestCollector() override
    {
        ++collectors;
        return new Collector();
    }
    int RegisterSubscriptionUnion(const std::string& key, void* object) override
    {
        unionKey = key;
        unionObject = object;
        return ++unions, 1;
    }
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string&, int, const std::string& owner,
                        int) override
    {
        posted.push_back({message, param ? param->GetString("tech_type", "") : "", owner});
    }

    struct Post {
        UINT message;
        std::string techType, owner;
    };
    std::atomic<int> invalidations{0};
    int collectors = 0, unions = 0;
    std::string unionKey;
    void* unionObject = nullptr;
    std::vector<Post> posted;
};

common::Result Ok()
{
    common::Result r;
    r.success = true;
    return r;
}

class SingleKLineTest : public ::testing::Test {
protected:
    void SetUp() override { InitChartColorTable(nullptr, nullptr, nullptr); }

    std::unique_ptr<CDrawTechKLine> MakeChart(int single, const std::map<std::string, std::string>& values = {},
                                              RECT rect = RECT{0, 0, 400, 260})
    {
        auto chart = std::make_unique<CDrawTechKLine>(single, 1, &service);
        QuoteRouters faces;
        faces.history = std::make_shared<candletest::HistoryFace>(routers);
        faces.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        chart->SetWrapper(IQuoteWrapper::create(faces));
        CDrawBaseParam param;
        for (const auto& [key, value] : values)
            param.SetString(key, value);
        chart->Create(&param);
        chart->SetRect(rect);
        return chart;
    }
    LineCalc* CalcOf(CDrawTechKLine& chart) { return static_cast<LineCalc*>(chart.formulaCalc); }

    // The security by linkage, as a page's single chart receives it.
    void Link(CDrawTechKLine& chart, const common::CodeID& code)
    {
        CDrawBaseParam param;
        param.SetCode(code);
        chart.OnLayoutNotify(1020, &param);
    }
    int LastHistoryId() { return routers->idsOf("requestKlineData").back(); }
    void AnswerHistory(int dataCentreId, const std::vector<common::KlineBar>& bars)
    {
        routers->deliver(dataCentreId, [&](common::QuoteDataCallBacker& cb) {
            cb.onHistoryKline(dataCentreId, Ok(), bars, {});
        });
    }
    void Push(const common::KlineBar& bar)
    {
        const int id = routers->idsOf("subscribeKline").back();
        routers->deliver(id, [&](common::QuoteDataCallBacker& cb) { cb.onRealTimeKline(id, Ok(), {bar}, {}); });
    }
    static std::vector<double> Values(CTechKLineImp* pane)
    {
        std::vector<double> out;
        const auto& lines = pane->TradeResults();
        if (lines.empty() || !lines[0])
            return out;
        for (int i = 0; i < lines[0]->count; ++i)
            out.push_back(lines[0]->values[i].value);
        return out;
    }
    void Paint(CDrawTechKLine& chart)
    {
        HBITMAP picture = paintCase(400, 260, [&](HDC dc) { chart.Draw(dc); });
        DeleteObject(picture);
    }

    LineService service;
    std::shared_ptr<candletest::ScriptedRouters> routers = std::make_shared<candletest::ScriptedRouters>();
    const common::CodeID code{0, 0, "600000"};
};

TEST_F(SingleKLineTest, HelpersAndTheSpecialIndicatorTables)
{
    EXPECT_EQ(special::IdToName().size(), 19u);
    EXPECT_EQ(special::NameToId().size(), 15u);
    EXPECT_EQ(special::NameToId().count("未定义") + special::NameToId().count("百万导弹"), 0u);
    const std::vector<std::pair<std::string, int>> ids = {
        {"ZOvi", 6}, {"百万导弹", 0}, {"MA", 0}, {"资金监控", 9}, {"波段买卖升级版", 8}, {"zovi", 0}, {"活跃度", 17}};
    for (const auto& [name, id] : ids)
        EXPECT_EQ(GetSpecialIndicatorId(name), id) << name;
    EXPECT_EQ(GetStrategyIndicatorName(), "ZOvi");
    EXPECT_EQ(CodeIdToCodeMarket(common::CodeID(0, 1, "000001")), "000001.SZ");
    EXPECT_EQ(CodeIdToCodeMarket(common::CodeID(0, 2, "")), ".CSI");
    EXPECT_EQ(CodeIdToCodeMarket(common::CodeID(0, 9, "1")), "1.");
    EXPECT_EQ(GetMarketText(6), "OTHER");
    EXPECT_EQ(GetMarketText(7), "");
    EXPECT_TRUE(IsEqualToInt(0.0, 0));
    EXPECT_FALSE(IsEqualToInt(1e-12, 0));
    EXPECT_FALSE(IsEqualToInt(std::nan(""), 0));
}

TEST_F(SingleKLineTest, TheFactoryBuildsBothSingleRows)
{
    for (const char* name : {"DiagramSingleKLine", "DiagramNormalKLine"}) {
        const int row = candleview::ChooseDiagramRow(name);
        ASSERT_GE(row, 0);
        void* built = candleview::BuildDiagram(candleview::DiagramRows()[row]);
        ASSERT_NE(built, nullptr) << name;
        auto* chart = dynamic_cast<CDrawTechKLine*>(static_cast<IDrawBase*>(built));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->Linked(), std::string(name) == "DiagramSingleKLine" ? 1 : 0);
        EXPECT_EQ(chart->RequestFlag(), 1);
        delete chart;
    }
}

TEST_F(SingleKLineTest, CreationParameters)
{
    struct Case {
        int single;
        std::map<std::string, std::string> values;
        std::vector<std::string> mainNames;
        std::string sub;
        int displayPeriod, cursorDisabled, hasBox, block;
    };
    const std::vector<Case> cases = {
        {1, {{"main_index", "MA,NOSUCH"}}, {"MA"}, "成交量(VOL)", -1, 1, 0, 0},
        {1, {{"main_index", "NOSUCH"}, {"sub_index", "MACD,MA"}}, {"MA"}, "MACD", -1, 1, 0, 0},
        {1, {{"display_period", "1"}, {"display_drawbox", "1"}, {"IsBlock", "1"}}, {"MA"}, "成交量(VOL)", 1, 0, 1, 1},
        {1, {{"display_drawbox", "1"}, {"DrawBoxVisible", "1"}}, {"MA"}, "成交量(VOL)", -1, 0, 0, 0},
        {0, {{"display_period", "0"}, {"display_drawbox", "0"}}, {"MA"}, "成交量(VOL)", 1, 0, 1, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto chart = MakeChart(c.single, c.values);
        ASSERT_EQ(chart->Panes().size(), 3u);
        EXPECT_EQ(chart->MainNames(), c.mainNames) << i;
        EXPECT_EQ(chart->MainIndicatorPane()->GetIndicatorName(), c.mainNames.front()) << i;
        EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), c.sub) << i;
        EXPECT_TRUE(chart->MainIndicatorPane()->IsHidden());
        EXPECT_TRUE(chart->SubIndicatorPane()->IsCompanionPane());
        EXPECT_EQ(chart->DisplayPeriod(), c.displayPeriod) << i;
        EXPECT_EQ(chart->CursorDisabled(), c.cursorDisabled) << i;
        EXPECT_EQ(chart->Box() != nullptr, c.hasBox != 0) << i;
        EXPECT_EQ(chart->BlockFlag(), c.block) << i;
        // Layout: the bottom 20 pixels for the period bar, two thirds of the rest above.
        EXPECT_EQ(chart->Bottom()->GetRect().top, 240);
        EXPECT_EQ(chart->Panes().front()->GetRect().bottom, 160);
        EXPECT_EQ(chart->SubIndicatorPane()->GetRect().top, 160);
    }
    // A second drop-down name that is known goes into the list.
    service.extra.insert("KDJ");
    auto chart = MakeChart(1, {{"main_index", "MA,KDJ"}});
    EXPECT_EQ(chart->MainNames(), (std::vector<std::string>{"MA", "KDJ"}));
    EXPECT_NE(chart->MainIndicatorPane()->MoreButton(), nullptr);
}

TEST_F(SingleKLineTest, EveryChartHasItsOwnNumberedTaskThread)
{
    auto first = MakeChart(1);
    auto second = MakeChart(1);
    const std::string a = first->TaskThreadName(), b = second->TaskThreadName();
    ASSERT_EQ(a.rfind("SINGLEKLINE", 0), 0u);
    const int n = std::stoi(a.substr(11));
    EXPECT_EQ(b, "SINGLEKLINE" + std::to_string(n + 1));
}

TEST_F(SingleKLineTest, ARectangleUnderTwentyPixelsPaintsNothing)
{
    auto chart = MakeChart(1, {}, RECT{0, 0, 400, 19});
    HBITMAP picture = paintCase(400, 30, [&](HDC dc) {
        EXPECT_EQ(chart->Draw(dc), 0);
        EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
    });
    DeleteObject(picture);
    EXPECT_EQ(chart->DrawCount(), 0);
    chart->SetRect(RECT{0, 0, 400, 20});
    picture = paintCase(400, 30, [&](HDC dc) { chart->Draw(dc); });
    DeleteObject(picture);
    EXPECT_EQ(chart->DrawCount(), 1);
}

TEST_F(SingleKLineTest, HistoryAndPushesGiveTheLinesOfAFullRecompute)
{
    TestRegion region;
    auto chart = MakeChart(1, {{"sub_index", "MACD"}});
    Link(*chart, code);
    ASSERT_NE(chart->HistoryRequestId(), -1);
    EXPECT_EQ(routers->lastKline.maxCount, 364u);
    chart->SetRegionNode(&region);
    AnswerHistory(LastHistoryId(), DayBars(60));
    chart->WaitForTasks();
    EXPECT_EQ(chart->klineData.Bars().size(), 60u);
    EXPECT_EQ(chart->m_nEndPos, 60);
    EXPECT_GT(region.invalidations.load(), 0);
    EXPECT_EQ(Values(chart->MainIndicatorPane()), ComputeLine("MA", DayBars(60)));
    // A changed last bar and two new ones.
    std::vector<common::KlineBar> all = DayBars(62);
    all[59].close += 333;
    all[59].high += 333;
    for (int i = 59; i < 62; ++i)
        Push(all[size_t(i)]);
    chart->WaitForTasks();
    ASSERT_EQ(chart->klineData.Bars().size(), 62u);
    EXPECT_EQ(Values(chart->MainIndicatorPane()), ComputeLine("MA", all));
    EXPECT_EQ(Values(chart->SubIndicatorPane()), ComputeLine("MACD", all));
    // The same bars as one history answer give the same lines.
    auto fresh = MakeChart(1, {{"sub_index", "MACD"}});
    Link(*fresh, code);
    AnswerHistory(LastHistoryId(), all);
    fresh->WaitForTasks();
    EXPECT_EQ(Values(fresh->SubIndicatorPane()), Values(chart->SubIndicatorPane()));
    EXPECT_EQ(Values(fresh->MainIndicatorPane()), Values(chart->MainIndicatorPane()));
    chart->SetRegionNode(nullptr);
}

TEST_F(SingleKLineTest, AnswersOfAReplacedOrFailedRequestAreDropped)
{
    auto chart = MakeChart(1);
    Link(*chart, code);
    const int oldChartId = chart->HistoryRequestId();
    const int oldCentreId = LastHistoryId();
    // A new security while the first answer is on its way.
    Link(*chart, common::CodeID(0, 1, "000001"));
    EXPECT_NE(chart->HistoryRequestId(), oldChartId);
    EXPECT_EQ(chart->GetCodeRecord()->codeId.code, "000001");
    chart->onHistoryKline(oldChartId, Ok(), DayBars(30), {});
    common::Result failed;
    chart->onHistoryKline(chart->HistoryRequestId(), failed, DayBars(30), {});
    chart->onRealTimeKline(oldChartId, Ok(), {DayBar(40, 10000)}, {});
    chart->WaitForTasks();
    EXPECT_TRUE(chart->klineData.Bars().empty());
    // A period change: the day answer no longer counts.
    const int dayId = chart->HistoryRequestId();
    EXPECT_EQ(chart->SetPeriodCode(16, 0), -1);
    EXPECT_EQ(chart->SetPeriodCode(128, 0), 0);
    EXPECT_NE(chart->HistoryRequestId(), dayId);
    chart->onHistoryKline(dayId, Ok(), DayBars(30), {});
    chart->WaitForTasks();
    EXPECT_TRUE(chart->klineData.Bars().empty());
    EXPECT_EQ(routers->endCounts()[oldCentreId], 1);
    // The current answer is taken.
    AnswerHistory(LastHistoryId(), DayBars(30));
    chart->WaitForTasks();
    EXPECT_EQ(chart->klineData.Bars().size(), 30u);
    // "000000" of kind 4 in market 4 empties the chart.
    Link(*chart, common::CodeID(4, 4, "000000"));
    EXPECT_TRUE(chart->klineData.Bars().empty());
    EXPECT_EQ(chart->HistoryRequestId(), -1);
    EXPECT_TRUE(chart->GetCodeRecord()->codeId.code.empty());
}

TEST_F(SingleKLineTest, SectorChartsFollowTheBlockLinkage)
{
    auto chart = MakeChart(1, {{"IsBlock", "1"}});
    CDrawBaseParam param;
    param.SetCode(code);
    chart->OnLayoutNotify(1020, &param);
    EXPECT_TRUE(chart->GetCodeRecord()->codeId.code.empty());
    chart->OnLayoutNotify(1002, &param);
    EXPECT_EQ(chart->GetCodeRecord()->codeId.code, "600000");
}

TEST_F(SingleKLineTest, CursorKeysAndZoom)
{
    TestRegion region;
    auto chart = MakeChart(1, {{"display_drawbox", "1"}});
    chart->SetStrAttr("个股K线:1,0,DiagramSingleKLine");
    chart->SetRegionNode(&region);
    Link(*chart, code);
    AnswerHistory(LastHistoryId(), DayBars(1000));
    chart->WaitForTasks();
    Paint(*chart);
    const int n = chart->Panes().front()->GetSlotCount();
    ASSERT_GT(n, 10);
    ASSERT_LT(n, 1000);
    const int first = 1000 - n;
    EXPECT_EQ(chart->m_nStartPos, first);
    EXPECT_EQ(chart->m_nEndPos, 1000);

    struct Step {
        UINT key;
        int answer, cursorBar, start, end;
    };
    // Left without a cursor lands on the last visible bar; Home and End; Left at the left
    // edge scrolls one bar towards the older ones; Right at the newest bar stays there.
    const std::vector<Step> steps = {
        {37, 1, 999, first, 1000},
        {39, 1, 999, first, 1000},
        {36, 1, first, first, 1000},
        {37, 1, first - 1, first - 1, 999},
        {39, 1, first, first - 1, 999},
        {35, 1, 998, first - 1, 999},
        {39, 1, 999, first, 1000},
        {39, 1, 999, first, 1000},
        {65, 0, 999, first, 1000},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(chart->OnKey(s.key, 1, 0), s.answer) << i;
        Paint(*chart);
        EXPECT_EQ(chart->CursorBarIndex(), s.cursorBar) << i;
        EXPECT_EQ(chart->m_nStartPos, s.start) << i;
        EXPECT_EQ(chart->m_nEndPos, s.end) << i;
    }
    EXPECT_EQ(chart->OnKey(27, 1, 0), 1);
    EXPECT_EQ(chart->OnKey(27, 1, 0), 0);

    // Wider bars: fewer visible, refitted to the newest.
    region.collectors = region.unions = 0;
    EXPECT_EQ(chart->OnKey(38, 1, 0), 1);
    EXPECT_LT(chart->Panes().front()->GetSlotCount(), n);
    EXPECT_EQ(chart->m_nEndPos, 1000);
    EXPECT_EQ(region.collectors, 0);
    // Narrower until the held 1000 bars no longer cover the bars the pane can show: one
    // request through the host instead of a refit.
    int presses = 0;
    while (region.collectors == 0 && presses < 30) {
        chart->OnKey(40, 1, 0);
        ++presses;
    }
    EXPECT_EQ(region.collectors, 1);
    EXPECT_EQ(region.unions, 1);
    // Registered under the chart's own name: it is its own parent element.
    EXPECT_EQ(region.unionKey, "个股K线:1,0,DiagramSingleKLine");
    EXPECT_EQ(region.unionObject, static_cast<CDrawBase*>(chart.get()));
    chart->SetRegionNode(nullptr);
}

TEST_F(SingleKLineTest, IndicatorChanges)
{
    auto chart = MakeChart(1);
    Link(*chart, code);
    AnswerHistory(LastHistoryId(), DayBars(40));
    chart->WaitForTasks();
    LineCalc* calc = CalcOf(*chart);
    // A formula drawn on the K-line goes to the main pane; it is shown already: no new lines.
    formula::ExpPropery ma{"MA", "", 1, 8, 0};
    const int maBefore = calc->computations["MA"];
    EXPECT_EQ(chart->ChangeMainIndicator(ma), 1);
    chart->WaitForTasks();
    EXPECT_EQ(calc->computations["MA"], maBefore);
    // Any other goes to the sub pane and is computed on the chart's thread.
    formula::ExpPropery macd{"MACD", "", 1, 0, 0};
    EXPECT_EQ(chart->ChangeMainIndicator(macd), 1);
    chart->WaitForTasks();
    EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), "MACD");
    EXPECT_EQ(chart->MainIndicatorPane()->GetIndicatorName(), "MA");
    EXPECT_EQ(Values(chart->SubIndicatorPane()), ComputeLine("MACD", DayBars(40)));
    // A rename only renames; a style change recomputes on the task thread.
    const int macdBefore = calc->computations["MACD"];
    service.extra.insert("MACD2");
    chart->OnIndexNotify("MACD", 1, "MACD2", 1);
    chart->WaitForTasks();
    EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), "MACD2");
    EXPECT_EQ(calc->computations["MACD"], macdBefore);
    EXPECT_EQ(calc->computations["MACD2"], 0);
    chart->OnIndexNotify("MACD2", 1, "MACD", 8);
    EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), "MACD");
    chart->WaitForTasks();
    EXPECT_EQ(calc->computations["MACD"], macdBefore + 1);
    // Another kind or an unknown name changes nothing.
    chart->OnIndexNotify("MACD", 2, "X", 1);
    chart->OnIndexNotify("NOPE", 1, "X", 1);
    EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), "MACD");
}

TEST_F(SingleKLineTest, TheDropDownsChangeTheirPanes)
{
    service.extra.insert("KDJ");
    auto chart = MakeChart(1, {{"main_index", "MA,KDJ"}, {"sub_index", "MACD,成交量(VOL)"}});
    Link(*chart, code);
    AnswerHistory(LastHistoryId(), DayBars(40));
    chart->WaitForTasks();
    ButtonInfo* sub = chart->SubIndicatorPane()->MoreButton();
    ButtonInfo* main = chart->MainIndicatorPane()->MoreButton();
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(sub->getID(), "kline_sub_index");
    chart->OnButtonEvent(sub, 1);
    chart->WaitForTasks();
    EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), "成交量(VOL)");
    EXPECT_EQ(Values(chart->SubIndicatorPane()), ComputeLine("成交量(VOL)", DayBars(40)));
    chart->OnButtonEvent(sub, 5); // past the list: nothing
    EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), "成交量(VOL)");
    // "KDJ" is not drawn on the K-line: chosen in the main drop-down it goes to the sub pane.
    chart->OnButtonEvent(main, 1);
    chart->WaitForTasks();
    EXPECT_EQ(chart->MainIndicatorPane()->GetIndicatorName(), "MA");
    EXPECT_EQ(chart->SubIndicatorPane()->GetIndicatorName(), "KDJ");
}

TEST_F(SingleKLineTest, ManagerOperations)
{
    TestRegion region;
    auto chart = MakeChart(1);
    chart->SetRegionNode(&region);
    Link(*chart, code);
    AnswerHistory(LastHistoryId(), DayBars(60));
    chart->WaitForTasks();
    std::string label;
    // Day charts label a change of month; bar 0 is labelled itself.
    EXPECT_EQ(chart->NextAxisLabel(0, label, 16), 0);
    EXPECT_EQ(label, "2024/01");
    EXPECT_EQ(chart->NextAxisLabel(1, label, 16), 28);
    EXPECT_EQ(label, "2024/02");
    EXPECT_EQ(chart->NextAxisLabel(1, label, 0), -1);
    EXPECT_EQ(chart->GetCursorTimeText(0, 16).substr(0, 11), "2024/01/01,");
    EXPECT_EQ(chart->GetCursorTimeText(60, 16), "");
    // Minute keys count the years from 1990, also in the 1990s.
    chart->klineData.Bars()[0].time = uint64_t(501021030ull) * 1000000000ull; // 1995-01-02 10:30
    EXPECT_EQ(chart->GetCursorTimeText(0, 48).substr(0, 17), "1995/01/02/10:30,");
    chart->klineData.Bars()[0].time = uint64_t(3401021030ull) * 1000000000ull; // 2024-01-02 10:30
    EXPECT_EQ(chart->GetCursorTimeText(0, 48).substr(0, 17), "2024/01/02/10:30,");
    // The data centre's minute bars carry the full time yyyymmddhhmmssmmm: the same texts.
    chart->klineData.Bars()[0].time = 20240102103000000ull;
    chart->klineData.Bars()[1].time = 20240102103500000ull;
    EXPECT_EQ(chart->GetCursorTimeText(0, 48).substr(0, 17), "2024/01/02/10:30,");
    EXPECT_EQ(chart->NextAxisLabel(1, label, 48), 1);
    EXPECT_EQ(label, "10:35");
    // The first bar of the next day is labelled with the day, the bars after it with their time.
    chart->klineData.Bars()[2].time = 20240103093500000ull;
    chart->klineData.Bars()[3].time = 20240103094000000ull;
    EXPECT_EQ(chart->NextAxisLabel(2, label, 48), 2);
    EXPECT_EQ(label, "01-03");
    EXPECT_EQ(chart->NextAxisLabel(3, label, 48), 3);
    EXPECT_EQ(label, "09:40");
    // Open the full chart: Enter and a double click post the same message.
    chart->OnKey(13, 1, 0);
    ASSERT_EQ(region.posted.size(), 1u);
    EXPECT_EQ(region.posted[0].message, 10003u);
    EXPECT_EQ(region.posted[0].techType, std::to_string(MapChartPeriodCode(16) | 2));
    EXPECT_EQ(region.posted[0].owner, "public_owner");
    // Dragging the period bar by less than a bar scrolls nothing.
    Paint(*chart);
    const int start = chart->m_nStartPos;
    EXPECT_EQ(chart->ScrollByPixels(1, nullptr), 0);
    EXPECT_EQ(chart->m_nStartPos, start);
    chart->SetRegionNode(nullptr);
}

TEST_F(SingleKLineTest, TheChartPaintsCandlesTheMainIndicatorAndTheSubPane)
{
    auto chart = MakeChart(1, {{"sub_index", "MACD"}, {"display_period", "1"}, {"display_drawbox", "1"}});
    Link(*chart, code);
    AnswerHistory(LastHistoryId(), DayBars(80));
    chart->WaitForTasks();
    HBITMAP picture = paintCase(400, 260, [&](HDC dc) {
        chart->Draw(dc);
        chart->DrawOverlay(dc);
    });
    EXPECT_TRUE(matchesGolden(picture, "single_kline"));
    DeleteObject(picture);
    // The cursor two bars from the newest: cross lines, the value label and the box.
    chart->OnKey(37, 1, 0);
    chart->OnKey(37, 1, 0);
    picture = paintCase(400, 260, [&](HDC dc) {
        chart->Draw(dc);
        chart->DrawOverlay(dc);
    });
    EXPECT_TRUE(matchesGolden(picture, "single_kline_cursor"));
    DeleteObject(picture);
}

// The title strip of the first pane is highlighted only on a chart with the highlight flag (not
// a "DiagramSingleKLine" one) while it is the linked one; the rectangle is kept for repaints.
TEST_F(SingleKLineTest, TheTitleStripOfTheLinkedChart)
{
    for (int single : {0, 1})
        for (int linked : {0, 1}) {
            SCOPED_TRACE(std::to_string(single) + " " + std::to_string(linked));
            auto chart = MakeChart(single);
            if (single)
                Link(*chart, code);
            else {
                common::CodeProperty property;
                property.codeId = code;
                chart->SetCodeProperty(property);
                chart->SetStyle(1); // the owner shows it: it asks for its bars
            }
            AnswerHistory(LastHistoryId(), DayBars(60));
            chart->WaitForTasks();
            chart->SetCursorLinked(linked);
            HBITMAP picture = paintCase(400, 260, [&](HDC dc) { chart->Draw(dc); });
            const RECT strip = chart->TitleStripRect();
            const bool lit = !single && linked;
            EXPECT_EQ(!IsRectEmpty(&strip), lit);
            if (lit) {
                const RECT pane = chart->Panes().front()->GetRect();
                const RECT insets = chart->Panes().front()->GetScaleRect(0);
                EXPECT_EQ(strip.left, pane.left + 1);
                EXPECT_EQ(strip.top, pane.top + 1);
                EXPECT_EQ(strip.right, pane.right - 1);
                EXPECT_EQ(strip.bottom, pane.top + insets.top - 1);
            }
            // The strip's right end, past the title texts.
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, picture);
            const COLORREF atEnd = GetPixel(dc, 390, 3);
            SelectObject(dc, old);
            DeleteDC(dc);
            EXPECT_EQ(atEnd == ChartColour(CLR_QUOTE_HIGHLIGHT), lit);
            DeleteObject(picture);
        }
}

// The indicator lines show wherever the view starts: a year of day bars scrolled to the newest
// and a narrow chart both put the first visible bar far past the number of bar slots.
TEST_F(SingleKLineTest, IndicatorLinesShowWhenTheViewStartsPastTheSlotCount)
{
    const RECT sizes[] = {{0, 0, 400, 260}, {0, 0, 320, 220}, {0, 0, 240, 200}};
    const int barCounts[] = {80, 300};
    for (const RECT& rect : sizes)
        for (int bars : barCounts) {
            SCOPED_TRACE(std::to_string(rect.right) + " pixels, " + std::to_string(bars) + " bars");
            auto chart = MakeChart(1, {{"sub_index", "MACD"}}, rect);
            Link(*chart, code);
            AnswerHistory(LastHistoryId(), DayBars(bars));
            chart->WaitForTasks();
            int first = 0, last = 0;
            chart->GetViewRange(first, last);
            ASSERT_EQ(last, bars);
            // The pixels of a line's colour inside its pane's plot (the titles above it left out).
            auto countIn = [](HBITMAP picture, RECT r, COLORREF colour) {
                HDC dc = CreateCompatibleDC(nullptr);
                HGDIOBJ old = SelectObject(dc, picture);
                int n = 0;
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        n += GetPixel(dc, x, y) == colour;
                SelectObject(dc, old);
                DeleteDC(dc);
                return n;
            };
            HBITMAP picture = paintCase(rect.right, rect.bottom, [&](HDC dc) { chart->Draw(dc); });
            ASSERT_NE(chart->MainIndicatorPane(), nullptr);
            ASSERT_NE(chart->SubIndicatorPane(), nullptr);
            EXPECT_GT(countIn(picture, chart->MainIndicatorPane()->GetGraphRect(), RGB(255, 160, 0)), 10);
            EXPECT_GT(countIn(picture, chart->SubIndicatorPane()->GetGraphRect(), RGB(0, 96, 255)), 10);
            DeleteObject(picture);
        }
}

TEST_F(SingleKLineTest, DestroyingChartsWithWorkInFlight)
{
    for (int round = 0; round < 6; ++round) {
        auto chart = MakeChart(1);
        Link(*chart, code);
        const int id = LastHistoryId();
        // The data centre keeps answering on its own thread while the chart goes away: the
        // answers meet a dying wrapper or a cleared relay, never a deleted chart.
        auto callback = routers->callbackOf(id);
        ASSERT_NE(callback, nullptr);
        std::atomic<int> sent{0};
        std::thread answers([&] {
            const auto bars = DayBars(200);
            for (int i = 0; i < 40; ++i) {
                callback->onHistoryKline(id, Ok(), bars, {});
                ++sent;
            }
        });
        while (sent < 3 + round)
            std::this_thread::yield();
        if (round % 2)
            chart->WaitForTasks();
        chart.reset();
        answers.join();
    }
}

} // namespace

TEST_F(SingleKLineTest, TheCrossCursorFollowsTheMouseWithCursorFollowOrAPressedButton)
{
    TestRegion region;
    auto chart = MakeChart(1);
    chart->SetRegionNode(&region);
    Link(*chart, code);
    AnswerHistory(LastHistoryId(), DayBars(200));
    chart->WaitForTasks();
    Paint(*chart);
    CTechKLineImp* price = chart->Panes().front().get();
    const RECT body = price->GetRect();
    const int y = (body.top + body.bottom) / 2;
    auto xOf = [&](int bar) { return price->GetBarX(bar - chart->m_nStartPos, -1); };
    const int last = chart->m_nEndPos - 1;
    // The security came longer ago than the guard after a change.
    chart->SetLastCodeChangeTick(chart->LastCodeChangeTick() - 1000);
    // follow switch, button flags, the bar the mouse is over, the bar the cursor is on after it
    const struct {
        int follow;
        UINT flags;
        int over, cursorBar;
    } steps[] = {
        {1, 0, last - 5, last - 5}, // followed without a button
        {1, 0, last - 9, last - 9},
        {0, 0, last - 2, last - 9}, // without the switch a plain move leaves the cursor
        {0, MK_LBUTTON, last - 3, last - 3}, // a pressed button drags it
        {1, 0, last - 3, last - 3}, // the same point again: nothing to follow
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "follow " << s.follow << " over " << s.over);
        chart->cursorFollow = s.follow;
        chart->MouseMove(s.flags, POINT{xOf(s.over), y}, nullptr);
        EXPECT_EQ(chart->CursorBarIndex(), s.cursorBar);
    }
    // Right after a security change the cursor stays where it was.
    using namespace std::chrono;
    chart->SetLastCodeChangeTick(uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
    chart->cursorFollow = 1;
    chart->MouseMove(0, POINT{xOf(last - 7), y}, nullptr);
    EXPECT_EQ(chart->CursorBarIndex(), last - 3);
    chart->SetRegionNode(nullptr);
}

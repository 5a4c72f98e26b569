// The composed diagram "DiagramComposition": its tool bar, the multi-code grid paging through
// the page's code list with the wheel (data asked for once the wheel is still), the layout
// notifications, the multi-period cells, the single-chart requests of the selection, pictures,
// and destruction with work outstanding.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "CompositionFixture.h"
#include "DiagramFactory.h"
#include "ManagerBase.h"
#include "MultiPeriodComposeMgr.h"
#include "MultiStockComposeMgr.h"
#include "TextMeasure.h"
#include "PropertyStoreStandIn.h"

using namespace candleview;
using namespace composetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

class CompositionTest : public ::testing::Test {
protected:
    void SetUp() override { InitChartColorTable(nullptr, nullptr, nullptr); }

    // The codes the multi-code charts show, by position in the list (-1: not in use).
    static std::vector<int> Shown(CMultiStockComposeMgr& grid)
    {
        std::vector<int> out;
        for (int i = 0; i < grid.ChartCount(); ++i)
            out.push_back(grid.InUse(i) ? std::stoi(grid.ChartAt(i)->GetCodeProperty().codeId.code) - 600000 : -1);
        return out;
    }
    static std::vector<int> Linked(CMultiStockComposeMgr& grid)
    {
        std::vector<int> out;
        for (CDrawTechKLine* chart : grid.KLineCharts())
            out.push_back(chart->Linked());
        return out;
    }
    static int SelectedItem(CMultiStockPeriodMgr& diagram, int group)
    {
        MenuListStruct item;
        diagram.ToolBar()->GetToolBarItem(group, TRUE)->GetMenuItem(item);
        return item.commandId;
    }
    static void Notify(CMultiStockPeriodMgr& diagram, UINT message, const std::string& key, const std::string& value)
    {
        CDrawBaseParam param;
        param.SetString(key, value);
        diagram.OnLayoutNotify(message, &param);
    }
    static POINT CentreOf(CDrawBase* chart)
    {
        const RECT r = chart->GetRect();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    ComposedPage page;
};

TEST_F(CompositionTest, TheFactoryBuildsTheComposedDiagram)
{
    InstallCompositionBuilder();
    const int row = ChooseDiagramRow("DiagramComposition");
    ASSERT_GE(row, 0);
    auto* built = static_cast<IDrawBase*>(BuildDiagram(DiagramRows()[row]));
    ASSERT_NE(built, nullptr);
    EXPECT_NE(dynamic_cast<CMultiStockPeriodMgr*>(built), nullptr);
    built->Release();
    SetDiagramBuilder(DiagramClass::MultiStockPeriodMgr, nullptr);
}

TEST_F(CompositionTest, ToolBarOffersTheConfiguredPeriodsAndTheGridButtonsOnlyForTheMultiCodeGrid)
{
    auto diagram = page.Make(10, 0);
    // Every period of the menu is offered: 7 and the twelve period items.
    for (int period : {0, 192, 48, 64, 80, 96, 176, 16, 128, 144, 208, 224})
        EXPECT_TRUE(diagram->OffersPeriod(period)) << period;
    CMxToolBar* bar = diagram->ToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetLeftToolBarItemNum(), 5);
    EXPECT_EQ(SelectedItem(*diagram, 0), 7);
    EXPECT_EQ(SelectedItem(*diagram, 1), 24);
    EXPECT_EQ(SelectedItem(*diagram, 2), 26);
    EXPECT_EQ(SelectedItem(*diagram, 4), 28);
    for (int group = 0; group < 5; ++group)
        EXPECT_TRUE(bar->GetToolBarItem(group, TRUE)->GetVisible()) << group;

    diagram->RunItemCommand(25);
    EXPECT_EQ(diagram->ComposeMode(), CMultiStockPeriodMgr::kMultiPeriod);
    EXPECT_EQ(SelectedItem(*diagram, 1), 25);
    for (int group : {0, 2, 3, 4})
        EXPECT_FALSE(bar->GetToolBarItem(group, TRUE)->GetVisible()) << group;
    EXPECT_TRUE(bar->GetToolBarItem(1, TRUE)->GetVisible());
    diagram->RunItemCommand(24);
    for (int group = 0; group < 5; ++group)
        EXPECT_TRUE(bar->GetToolBarItem(group, TRUE)->GetVisible()) << group;

    // Hiding the bar gives its strip to the composition, showing it takes the strip back.
    const int height = diagram->ToolBarHeight();
    ASSERT_GT(height, 0);
    const int repaints = page.region.invalidations;
    diagram->OnHideChanged(1);
    EXPECT_EQ(diagram->ToolBarHeight(), 0);
    EXPECT_EQ(diagram->StockCompose()->GetRect().top, 0);
    diagram->OnHideChanged(0);
    EXPECT_EQ(diagram->ToolBarHeight(), height);
    EXPECT_EQ(diagram->StockCompose()->GetRect().top, height);
    EXPECT_EQ(page.region.invalidations, repaints + 2);

    // Without the configuration only the time-sharing item is offered.
    CMultiStockPeriodMgr bare(nullptr);
    CDrawBaseParam param;
    bare.Create(&param);
    EXPECT_FALSE(bare.OffersPeriod(16));
    EXPECT_EQ(bare.StockCompose()->Rows(), 2);
}

TEST_F(CompositionTest, MultiCodeChartsFollowTheCodeListAndTheWheelPages)
{
    struct Case {
        const char* what;
        int codes, current;
        short delta; // 0: no wheel step
        std::vector<int> shown;
        int first;
    };
    const Case cases[] = {
        {"ten codes at 8", 10, 8, 0, {8, 9, 0, 1}, 8},
        {"towards the user", 10, 8, -120, {2, 3, 4, 5}, 2},
        {"away from the user", 10, 8, 120, {4, 5, 6, 7}, 4},
        {"away from the start wraps", 10, 1, 120, {7, 8, 9, 0}, 7},
        {"three codes in four charts", 3, 1, 0, {1, 2, 0, -1}, 1},
        {"a short list does not page", 3, 1, -120, {1, 2, 0, -1}, 1},
    };
    for (const Case& c : cases) {
        page.region.codes.clear();
        auto diagram = page.Make(c.codes, c.current);
        CMultiStockComposeMgr& grid = *diagram->StockCompose();
        if (c.delta)
            diagram->OnMouseWheel(0, c.delta, POINT{});
        EXPECT_EQ(Shown(grid), c.shown) << c.what;
        EXPECT_EQ(grid.FirstCodeIndex(), c.first) << c.what;
        EXPECT_EQ(grid.GetCodeProperty().codeId.code, Security(c.first).code) << c.what;
    }
    // A security that is not in the list leaves the charts as they are.
    page.region.codes.clear();
    auto diagram = page.Make(10, 8);
    diagram->SetCodeProperty(Property(77));
    EXPECT_EQ(Shown(*diagram->StockCompose()), (std::vector<int>{8, 9, 0, 1}));
}

namespace {
// The code-property store's records by code (every other query fails).
class NamingStore : public candleviewtest::PropertyStoreStandIn {
public:
    common::Result getCodeProperty(const common::CodeID& code, common::PtrCodeProperty& out) override
    {
        auto found = names.find(code.code);
        if (found == names.end())
            return common::Result::fail("none");
        auto record = std::make_shared<common::CodeProperty>();
        record->codeId = code;
        record->shortName = found->second;
        record->priceScale = 1000;
        out = record;
        return common::Result::ok();
    }

    std::map<std::string, std::string> names;
};
} // namespace

// The page's code list names its securities only: each chart of the grid gets the store's
// record of its security (its title shows the name), and one the store does not know keeps the
// bare security.
TEST_F(CompositionTest, TheGridsChartsTakeTheStoresRecordsOfTheListsSecurities)
{
    NamingStore store;
    store.names = {{Security(2).code, "浦东科技"}, {Security(3).code, "华南材料"}, {Security(5).code, "中原电力"}};
    page.region.codes.clear();
    auto diagram = page.Make(10, 8);
    CMultiStockComposeMgr& grid = *diagram->StockCompose();
    grid.codeProperties = &store;
    diagram->SetCodeProperty(Property(2));
    ASSERT_EQ(Shown(grid), (std::vector<int>{2, 3, 4, 5}));
    std::vector<std::string> names;
    for (int i = 0; i < grid.ChartCount(); ++i)
        names.push_back(grid.ChartAt(i)->GetCodeProperty().shortName);
    EXPECT_EQ(names, (std::vector<std::string>{"浦东科技", "华南材料", "", "中原电力"}));
    EXPECT_EQ(grid.Codes()[2].priceScale, 1000);
    EXPECT_EQ(grid.Codes()[4].codeId, Security(4));
}

TEST_F(CompositionTest, FiveWheelStepsMoveFivePagesAndReloadOnceTheWheelIsStill)
{
    auto diagram = page.Make(40, 0);
    CMultiStockComposeMgr& grid = *diagram->StockCompose();
    const size_t before = page.KlineRequests();
    const int unions = page.region.unions;
    for (int step = 0; step < 5; ++step)
        diagram->OnMouseWheel(0, -120, POINT{});
    EXPECT_EQ(Shown(grid), (std::vector<int>{20, 21, 22, 23}));
    // One timer of 200 ms pending, re-armed at every step, named by the diagram; no data yet.
    ASSERT_EQ(page.clock.pending.size(), 1u);
    EXPECT_EQ(page.clock.pending[0].elapse, 200u);
    EXPECT_EQ(page.clock.pending[0].window, page.region.host);
    EXPECT_EQ(page.clock.pending[0].id, diagram->WheelTimer());
    EXPECT_EQ(page.clock.sets, 5);
    EXPECT_EQ(page.KlineRequests(), before);
    EXPECT_EQ(page.region.unions, unions);

    page.clock.elapse();
    EXPECT_TRUE(page.clock.pending.empty());
    EXPECT_EQ(diagram->WheelTimer(), 0u);
    // Each of the four charts asks once, for its new security.
    EXPECT_EQ(page.region.unions, unions + 4);
    ASSERT_EQ(page.KlineRequests(), before + 4);
    EXPECT_EQ(page.routers->lastKline.code.code, Security(23).code);
    page.clock.elapse();
    EXPECT_EQ(page.region.unions, unions + 4);

    // Page down and page up are one wheel step each.
    diagram->OnKey(0x22, 1, 0);
    EXPECT_EQ(Shown(grid), (std::vector<int>{24, 25, 26, 27}));
    diagram->OnKey(0x21, 1, 0);
    EXPECT_EQ(Shown(grid), (std::vector<int>{20, 21, 22, 23}));
    EXPECT_EQ(page.clock.pending.size(), 1u);

    // The multi-period cells take the wheel without a timer.
    page.clock.elapse();
    diagram->RunItemCommand(25);
    const int sets = page.clock.sets;
    diagram->OnMouseWheel(0, -120, POINT{});
    EXPECT_EQ(page.clock.sets, sets);
}

TEST_F(CompositionTest, LayoutNotification1004SelectsTheCompositionAndThePeriod)
{
    auto diagram = page.Make(10, 0, "multiperiod");
    ASSERT_EQ(diagram->ComposeMode(), CMultiStockPeriodMgr::kMultiPeriod);
    EXPECT_EQ(diagram->StockCompose(), nullptr);

    Notify(*diagram, 1004, "int", std::to_string(0x132));
    EXPECT_EQ(diagram->ComposeMode(), CMultiStockPeriodMgr::kMultiStock);
    ASSERT_NE(diagram->StockCompose(), nullptr);
    EXPECT_EQ(SelectedItem(*diagram, 0), 10);
    for (CDrawTechKLine* chart : diagram->StockCompose()->KLineCharts())
        EXPECT_EQ(chart->GetPeriodCode(), 48);
    EXPECT_EQ(Shown(*diagram->StockCompose()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(diagram->ToolBar()->GetToolBarItem(2, TRUE)->GetVisible());

    // Period nibble 112 selects no item; the charts take 120 minutes.
    Notify(*diagram, 1004, "int", std::to_string(0x172));
    EXPECT_EQ(SelectedItem(*diagram, 0), 10);
    for (CDrawTechKLine* chart : diagram->StockCompose()->KLineCharts())
        EXPECT_EQ(chart->GetPeriodCode(), 176);

    // Nibble 208 is the user-defined period, loaded from the section into each period bar.
    Notify(*diagram, 1004, "int", std::to_string(0x1D2));
    for (CDrawTechKLine* chart : diagram->StockCompose()->KLineCharts())
        EXPECT_EQ(chart->GetPeriodCode(), 0xFFFF);

    // The configured grid size rebuilds the grid.
    page.section.grid = 3;
    Notify(*diagram, 1004, "int", std::to_string(0x132));
    EXPECT_EQ(diagram->StockCompose()->ChartCount(), 9);
    EXPECT_EQ(SelectedItem(*diagram, 3), 27);
    EXPECT_TRUE(diagram->ToolBar()->GetToolBarItem(3, TRUE)->IsSelected());
    EXPECT_FALSE(diagram->ToolBar()->GetToolBarItem(2, TRUE)->IsSelected());

    Notify(*diagram, 1004, "int", std::to_string(0x200));
    EXPECT_EQ(diagram->ComposeMode(), CMultiStockPeriodMgr::kMultiPeriod);
    EXPECT_FALSE(diagram->ToolBar()->GetToolBarItem(4, TRUE)->GetVisible());

    // Without a parameter object nothing happens.
    diagram->OnLayoutNotify(1004, nullptr);
    diagram->OnLayoutNotify(1013, nullptr);
    EXPECT_EQ(diagram->ComposeMode(), CMultiStockPeriodMgr::kMultiPeriod);
    EXPECT_TRUE(page.region.posts.empty());
}

TEST_F(CompositionTest, LayoutRequestsOfTheItemsAndOfNotification1013)
{
    auto diagram = page.Make(10, 4);
    // The selected chart's security goes with the request.
    diagram->MouseDown(1, CentreOf(diagram->StockCompose()->ChartAt(2)), nullptr);
    struct Case {
        int item;
        const char* id;
        const char* layout;
    };
    const Case cases[] = {{1, nullptr, "FenShiChart"}, {2, nullptr, "TechAnalysis"}, {3, nullptr, "F10Info"},
                          {4, nullptr, "DealDetail"},  {5, nullptr, "PriceBook"},    {0, "fenshi", "FenShiChart"},
                          {0, "tech", "TechAnalysis"}, {0, "f10", "F10Info"},       {0, "buy", nullptr},
                          {0, "sell", nullptr}};
    for (const Case& c : cases) {
        page.region.posts.clear();
        if (c.item)
            diagram->RunItemCommand(c.item);
        else
            Notify(*diagram, 1013, "id", c.id);
        if (!c.layout) {
            EXPECT_TRUE(page.region.posts.empty()) << c.id;
            continue;
        }
        ASSERT_EQ(page.region.posts.size(), 1u) << c.layout;
        const PageRegion::Post& post = page.region.posts[0];
        EXPECT_EQ(post.message, 10003u);
        EXPECT_EQ(post.owner, "public_owner");
        EXPECT_EQ(post.values.at("diagram_msg_id"), "1004");
        EXPECT_EQ(post.values.at("diagram_layout_name"), c.layout);
        EXPECT_EQ(post.values.at("int"), "0");
        common::CodeID code;
        CodeIdFromString(post.values.at("code"), code);
        EXPECT_EQ(code.code, Security(6).code) << c.layout;
    }
    // Item 23 keeps the composition item and asks the page for its composition menu.
    page.region.posts.clear();
    diagram->RunItemCommand(23);
    EXPECT_EQ(SelectedItem(*diagram, 1), 24);
    ASSERT_EQ(page.region.posts.size(), 1u);
    EXPECT_EQ(page.region.posts[0].message, 10005u);
}

TEST_F(CompositionTest, OnlyTheSelectedChartCarriesTheLinkedCursorAndRequestsSayNoStockList)
{
    auto diagram = page.Make(10, 0);
    CMultiStockComposeMgr& grid = *diagram->StockCompose();
    EXPECT_EQ(Linked(grid), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(diagram->MouseDown(1, CentreOf(grid.ChartAt(3)), nullptr), 1);
    EXPECT_EQ(grid.Selected(), 3);
    EXPECT_EQ(Linked(grid), (std::vector<int>{0, 0, 0, 1}));

    // Enter opens the selected chart's security as a single chart of its period.
    page.region.posts.clear();
    EXPECT_EQ(diagram->OnKey(13, 1, 0), 1);
    ASSERT_EQ(page.region.posts.size(), 1u);
    auto expectOpen = [&](const PageRegion::Post& post, const std::string& code, int techType) {
        EXPECT_EQ(post.message, 10003u);
        EXPECT_EQ(post.owner, "public_owner");
        EXPECT_EQ(post.values.at("diagram_msg_id"), "1005");
        EXPECT_EQ(post.values.at("diagram_no_req_stocklist"), "1");
        EXPECT_EQ(post.values.at("tech_type"), std::to_string(techType));
        common::CodeID id;
        CodeIdFromString(post.values.at("code"), id);
        EXPECT_EQ(id.code, code);
    };
    expectOpen(page.region.posts[0], Security(3).code, MapChartPeriodCode(16) | 2);
    // The charts' own requests say the same (standalone 0).
    page.region.posts.clear();
    grid.KLineCharts()[1]->OnKey(13, 1, 0);
    ASSERT_EQ(page.region.posts.size(), 1u);
    expectOpen(page.region.posts[0], Security(1).code, MapChartPeriodCode(16) | 2);

    // A double click on the selected chart's axis strip opens nothing, inside a pane it does.
    page.region.posts.clear();
    const RECT r = grid.ChartAt(3)->GetRect();
    EXPECT_EQ(diagram->MouseDBDown(1, POINT{r.left + 2, r.top + 30}, nullptr), 0);
    EXPECT_TRUE(page.region.posts.empty());
    EXPECT_EQ(diagram->MouseDBDown(1, CentreOf(grid.ChartAt(3)), nullptr), 1);
    EXPECT_EQ(page.region.posts.size(), 1u);

    // A chart not in use opens nothing.
    page.region.codes.clear();
    auto shortList = page.Make(3, 0);
    CMultiStockComposeMgr& small = *shortList->StockCompose();
    shortList->MouseDown(1, CentreOf(small.ChartAt(3)), nullptr);
    page.region.posts.clear();
    EXPECT_EQ(shortList->OnKey(13, 1, 0), 0);
    EXPECT_TRUE(page.region.posts.empty());
}

TEST_F(CompositionTest, GridButtonsRebuildTheGridAndKeepTheSecurities)
{
    auto diagram = page.Make(20, 5);
    CMultiStockComposeMgr& grid = *diagram->StockCompose();
    diagram->MouseDown(1, CentreOf(grid.ChartAt(3)), nullptr);
    diagram->RunItemCommand(28);
    ASSERT_EQ(grid.ChartCount(), 16);
    EXPECT_EQ(grid.Selected(), 3);
    EXPECT_TRUE(diagram->ToolBar()->GetToolBarItem(4, TRUE)->IsSelected());
    EXPECT_FALSE(diagram->ToolBar()->GetToolBarItem(2, TRUE)->IsSelected());
    std::vector<int> expected;
    for (int i = 0; i < 16; ++i)
        expected.push_back((5 + i) % 20);
    EXPECT_EQ(Shown(grid), expected);
    // Cells of 800 / 4 by 480 / 4, the last column and row to the edge; the tool bar above.
    const int top = diagram->ToolBarHeight();
    const int h = (506 - top) / 4;
    const RECT last = grid.ChartAt(15)->GetRect();
    EXPECT_EQ(last.left, 600);
    EXPECT_EQ(last.right, 800);
    EXPECT_EQ(last.top, top + 3 * h);
    EXPECT_EQ(last.bottom, 506);
    const std::vector<int> linked = Linked(grid);
    EXPECT_EQ(std::count(linked.begin(), linked.end(), 1), 1);
    EXPECT_EQ(linked[3], 1);

    diagram->RunItemCommand(26);
    EXPECT_EQ(grid.ChartCount(), 4);
    EXPECT_EQ(grid.Selected(), 3);
    diagram->RunItemCommand(28);
    diagram->MouseDown(1, CentreOf(grid.ChartAt(12)), nullptr);
    diagram->RunItemCommand(27);
    EXPECT_EQ(grid.Selected(), 0);
    EXPECT_EQ(Linked(grid), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CompositionTest, MultiPeriodOpensOnTheSelectedSecurityWithItsEightCells)
{
    auto diagram = page.Make(10, 2);
    CMultiStockComposeMgr& grid = *diagram->StockCompose();
    diagram->MouseDown(1, CentreOf(grid.ChartAt(2)), nullptr);
    diagram->RunItemCommand(25);
    CMultiPeriodComposeMgr* cells = diagram->PeriodCompose();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->GetCodeProperty().codeId.code, Security(4).code);
    common::CodeProperty active;
    EXPECT_EQ(diagram->GetActiveCodeInfo(&active, nullptr), 1);
    EXPECT_EQ(active.codeId.code, Security(4).code);

    // Without the time-sharing chart the first cell is the day chart, selected and linked.
    EXPECT_EQ(cells->TimeShareChart(), nullptr);
    EXPECT_EQ(cells->FirstKLineChart()->GetPeriodCode(), 16);
    EXPECT_EQ(cells->FirstKLineChart()->Linked(), 1);
    std::vector<int> periods;
    for (CDrawTechKLine* chart : cells->PeriodCharts()) {
        periods.push_back(chart->GetPeriodCode());
        EXPECT_EQ(chart->GetCodeProperty().codeId.code, Security(4).code);
        EXPECT_EQ(chart->Linked(), 0);
    }
    EXPECT_EQ(periods, (std::vector<int>{48, 64, 80, 96, 16, 128, 144}));
    // Cells of a 4 x 2 grid below the tool bar.
    const int top = diagram->ToolBarHeight(), h = (506 - top) / 2;
    EXPECT_EQ(cells->PeriodCharts()[2]->GetRect().left, 600);
    EXPECT_EQ(cells->PeriodCharts()[3]->GetRect().top, top + h);
    EXPECT_EQ(cells->PeriodCharts()[3]->GetRect().left, 0);

    // A click on the week chart selects it; the day chart loses the mark.
    diagram->MouseDown(1, CentreOf(cells->PeriodCharts()[5]), nullptr);
    EXPECT_EQ(cells->Selected(), 6);
    EXPECT_EQ(cells->FirstKLineChart()->Linked(), 0);
    EXPECT_EQ(cells->PeriodCharts()[5]->Linked(), 1);
    // F5 asks for the time-sharing single chart.
    page.region.posts.clear();
    diagram->OnKey(116, 1, 0);
    ASSERT_EQ(page.region.posts.size(), 1u);
    EXPECT_EQ(page.region.posts[0].values.at("tech_type"), "1");
    EXPECT_EQ(page.region.posts[0].values.at("diagram_no_req_stocklist"), "1");
    // The period items switch the first cell's period.
    diagram->RunItemCommand(15);
    EXPECT_EQ(cells->FirstKLineChart()->GetPeriodCode(), 128);

    // A new security of the page reaches every cell and each asks for its data.
    const int unions = page.region.unions;
    common::CodeProperty next = Property(9);
    diagram->OnDiagramMsg(4096, reinterpret_cast<LPARAM>(&next));
    EXPECT_EQ(page.region.unions, unions + 8);
    for (CDrawTechKLine* chart : cells->PeriodCharts())
        EXPECT_EQ(chart->GetCodeProperty().codeId.code, Security(9).code);
    // Back to the multi-code grid: the one made earlier, with its grid buttons.
    diagram->RunItemCommand(24);
    EXPECT_EQ(diagram->StockCompose(), &grid);
    EXPECT_TRUE(diagram->ToolBar()->GetToolBarItem(3, TRUE)->GetVisible());
}

TEST_F(CompositionTest, TimeSharingChartsOnceTheirLibraryOffersThem)
{
    SetTimeShareCellMaker([] { return new StandInTimeShare(); });
    auto diagram = page.Make(10, 1);
    CMultiStockComposeMgr& grid = *diagram->StockCompose();
    ASSERT_EQ(grid.Kind(), 1);
    ASSERT_EQ(grid.TimeShareCharts().size(), 4u);
    std::vector<int> active;
    for (CTimeShareCell* chart : grid.TimeShareCharts()) {
        active.push_back(chart->IsActive());
        EXPECT_EQ(static_cast<StandInTimeShare*>(chart)->standalone, 0);
    }
    EXPECT_EQ(active, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(Shown(grid), (std::vector<int>{1, 2, 3, 4}));

    // The day item turns the grid into K-line charts of the same securities, each asking once.
    const int unions = page.region.unions;
    diagram->RunItemCommand(14);
    EXPECT_EQ(grid.Kind(), 2);
    EXPECT_EQ(Shown(grid), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(page.region.unions, unions + 4);
    // F5 back to time-sharing reuses the charts made first.
    CTimeShareCell* first = grid.TimeShareCharts()[0];
    const int requests = static_cast<StandInTimeShare*>(first)->requests;
    EXPECT_EQ(diagram->OnKey(116, 1, 0), 1);
    EXPECT_EQ(grid.Kind(), 1);
    EXPECT_EQ(grid.TimeShareCharts()[0], first);
    EXPECT_EQ(static_cast<StandInTimeShare*>(first)->requests, requests + 1);

    // The multi-period first cell shows time-sharing; F5 there asks for the day K-line chart.
    diagram->RunItemCommand(25);
    CMultiPeriodComposeMgr* cells = diagram->PeriodCompose();
    ASSERT_NE(cells->TimeShareChart(), nullptr);
    EXPECT_EQ(cells->FirstShowsTimeShare(), 1);
    EXPECT_EQ(cells->TimeShareChart()->IsActive(), 1);
    page.region.posts.clear();
    diagram->OnKey(116, 1, 0);
    ASSERT_EQ(page.region.posts.size(), 1u);
    EXPECT_EQ(page.region.posts[0].values.at("tech_type"), std::to_string(MapChartPeriodCode(16) | 2));
    // The 60-minute item shows the first cell's K-line chart; F5 then asks for time-sharing.
    diagram->RunItemCommand(13);
    EXPECT_EQ(cells->FirstShowsTimeShare(), 0);
    EXPECT_EQ(cells->FirstKLineChart()->GetPeriodCode(), 96);
    page.region.posts.clear();
    diagram->OnKey(116, 1, 0);
    EXPECT_EQ(page.region.posts.at(0).values.at("tech_type"), "1");
    diagram->RunItemCommand(7);
    EXPECT_EQ(cells->FirstShowsTimeShare(), 1);
    // A double click on the time-sharing chart's axis strip opens nothing.
    page.region.posts.clear();
    const RECT r = cells->TimeShareChart()->GetRect();
    EXPECT_EQ(diagram->MouseDBDown(1, POINT{r.left + 5, r.top + 40}, nullptr), 0);
    EXPECT_EQ(diagram->MouseDBDown(1, POINT{r.left + 100, r.top + 40}, nullptr), 1);
    EXPECT_EQ(page.region.posts.at(0).values.at("tech_type"), "1");
}

TEST_F(CompositionTest, TheCompositionsPaintTheirCellsAndSeparators)
{
    auto diagram = page.Make(10, 0);
    std::vector<CDrawTechKLine*> charts(diagram->StockCompose()->KLineCharts().begin(),
                                        diagram->StockCompose()->KLineCharts().end());
    page.AnswerAll(charts);
    HBITMAP picture = paintCase(800, 506, [&](HDC dc) {
        diagram->Draw(dc);
        diagram->DrawOverlay(dc);
    });
    EXPECT_TRUE(matchesGolden(picture, "composition_multicode"));
    DeleteObject(picture);

    // Cells of 400 pixels: the single chart draws no indicator lines when it is 320 or less wide.
    diagram->SetRect(RECT{0, 0, 1600, 560});
    diagram->RunItemCommand(25);
    CMultiPeriodComposeMgr* cells = diagram->PeriodCompose();
    charts.assign(cells->PeriodCharts().begin(), cells->PeriodCharts().end());
    charts.push_back(cells->FirstKLineChart());
    page.AnswerAll(charts);
    picture = paintCase(1600, 560, [&](HDC dc) {
        diagram->Draw(dc);
        diagram->DrawOverlay(dc);
    });
    EXPECT_TRUE(matchesGolden(picture, "composition_multiperiod"));
    DeleteObject(picture);
}

// Three securities in a grid of four: the fourth cell holds no chart of a security and shows
// nothing of one (no value scale of made-up prices), only the background.
TEST_F(CompositionTest, AnEmptyCellOfTheGridDrawsNoChart)
{
    auto diagram = page.Make(3, 0);
    CMultiStockComposeMgr& grid = *diagram->StockCompose();
    ASSERT_EQ(grid.ChartCount(), 4);
    ASSERT_EQ(grid.InUse(3), 0);
    std::vector<CDrawTechKLine*> charts(grid.KLineCharts().begin(), grid.KLineCharts().end());
    page.AnswerAll(std::vector<CDrawTechKLine*>(charts.begin(), charts.begin() + 3));
    const RECT cell = grid.ChartAt(3)->GetRect();
    const RECT used = grid.ChartAt(0)->GetRect();
    int emptyColours = 0, usedColours = 0;
    HBITMAP picture = paintCase(800, 506, [&](HDC dc) {
        diagram->Draw(dc);
        diagram->DrawOverlay(dc);
        auto colours = [&](const RECT& r) {
            std::set<COLORREF> seen;
            for (int y = r.top + 3; y < r.bottom - 3; ++y)
                for (int x = r.left + 3; x < r.right - 3; ++x)
                    seen.insert(GetPixel(dc, x, y));
            return int(seen.size());
        };
        emptyColours = colours(cell);
        usedColours = colours(used);
    });
    DeleteObject(picture);
    EXPECT_GT(usedColours, 3) << "the cells with securities draw their charts";
    EXPECT_EQ(emptyColours, 1) << "the empty cell drew a chart";
}

// The painters' remembered text widths follow the font, also when a deleted font's handle comes
// back for another size.
TEST(ChartTextWidths, FollowTheFontAndNotItsHandle)
{
    HDC dc = CreateCompatibleDC(nullptr);
    auto direct = [&](const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        return size.cx;
    };
    for (int height : {12, 20, 12, 28}) {
        LOGFONT description{};
        description.lfHeight = -height;
        std::strcpy(description.lfFaceName, "宋体");
        HFONT font = CreateFontIndirect(&description);
        HGDIOBJ old = SelectObject(dc, font);
        for (const std::string text : {"12.30", "2024/03", "MA5:11.545"})
            EXPECT_EQ(MeasureChartText(dc, text).cx, direct(text)) << height << " " << text;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST_F(CompositionTest, DestroyingAGridOfSixteenWithRequestsOutstandingAndTheWheelTimerPending)
{
    page.section.grid = 4;
    auto diagram = page.Make(40, 0);
    ASSERT_EQ(diagram->StockCompose()->ChartCount(), 16);
    diagram->RunItemCommand(25);
    diagram->RunItemCommand(24);
    diagram->OnMouseWheel(0, -120, POINT{});
    page.clock.elapse();
    diagram->OnMouseWheel(0, -120, POINT{});
    ASSERT_EQ(page.clock.pending.size(), 1u);
    const WheelClock::Pending stale = page.clock.pending[0];
    const std::vector<int> outstanding = page.routers->idsOf("requestKlineData");
    ASSERT_GE(outstanding.size(), 16u);

    // Answers keep arriving on the data centre's thread while the diagram goes away.
    std::atomic<bool> stop{false};
    std::thread answers([&] {
        const auto bars = singletest::DayBars(120);
        common::Result ok;
        ok.success = true;
        while (!stop)
            for (int id : outstanding)
                if (auto callback = page.routers->callbackOf(id))
                    callback->onHistoryKline(id, ok, bars, {});
    });
    diagram.reset();
    stop = true;
    answers.join();
    // The pending timer went with the diagram; a late tick of it finds no diagram.
    EXPECT_TRUE(page.clock.pending.empty());
    stale.procedure(stale.window, WM_TIMER, stale.id, 0);
}

} // namespace

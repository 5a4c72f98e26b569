// The cost distribution diagram: its link to the K-line chart, one request per cursor bar, the
// answer it shows, the click cells and settings dialog, and its pictures.
#include <gtest/gtest.h>

#include "platform/headless.h"

#include <memory>

#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "DiagramCostDistribution.h"
#include "IQuoteWrapper.h"
#include "RegionNodeBase.h"
#include "ScriptedDataCentre.h"
#include "StoredCostData.h"

using namespace candleview::cost;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// Stands in for the chart region that hosts the diagram. It does no work of its own and just
// records what the diagram sends, so a test can assert on the messages, the listener id and the
// repaints.
class RecordingNode : public quorvin_test::CRegionNodeBase {
public:
    void NotifyLayer(UINT message, IDrawBaseParam* param) override
    {
        // The message is recorded even when it comes without a param. In that case lastListener
        // keeps its earlier value, so check messages before trusting it.
        messages.push_back(message);
        if (param)
            lastListener = param->GetInt("mouse_time", 0);
    }
    // The rectangle is ignored and the running count is returned. Tests compare the count before
    // and after a step, since the exact number of repaints is not part of the contract.
    int InvalidateRegion(const RECT*, int) override { return ++invalidations; }
    std::vector<UINT> messages;
    int lastListener = 0;
    int invalidations = 0;
};

// Twenty daily bars rising from 10.00 to 19.50 (the chart's prices are thousandths).
std::shared_ptr<const std::vector<common::KlineBar>> DailyBars()
{
    auto bars = std::make_shared<std::vector<common::KlineBar>>();
    for (int i = 0; i < 20; ++i) {
        common::KlineBar bar;
        // Times are decimal digits, YYYYMMDD followed by nine digits for the time of day, here
        // zero. Bar 5 is 20261106000000000. Twenty bars end on 20261120, so plain addition never
        // leaves November.
        bar.time = (20261101ULL + uint64_t(i)) * 1000000000ULL;
        // Bar 0 spans 10000..10800 and bar 19 spans 19500..20300, so the whole series lies inside
        // the 9000..30000 scale that MoveTo sets.
        bar.low = 10000 + 500 * i;
        bar.high = bar.low + 800;
        bar.open = bar.close = bar.low + 400;
        bar.volume = 1000 + 100 * i;
        bars->push_back(bar);
    }
    return bars;
}

// Builds a diagram over scripted data routers, an in-memory settings section and a recording node.
// A test moves the cursor with MoveTo, reads the request ids from Sent and replies with Answer, so
// the order and timing of answers are in the test's hands.
class CostDiagramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitChartColorTable(nullptr, nullptr, nullptr);
        // The dialog hook is a free function's state, not part of the diagram, so it is cleared
        // before the diagram is built and does not depend on an earlier test.
        SetCostSettingsDialog(nullptr);
        routers = std::make_shared<candletest::ScriptedRouters>();
        // Both faces share one routers object, so whichever face the diagram uses, its request
        // ends up in the log that Sent reads and deliver answers.
        QuoteRouters faces{std::make_shared<candletest::HistoryFace>(routers),
                           std::make_shared<candletest::RealTimeFace>(routers)};
        diagram = std::make_unique<CDiagramCostDistribution>(IQuoteWrapper::create(faces), &section,
                                                             false);
        diagram->SetRegionNode(&node);
        // The same 260 by 400 size is passed to paintCase; changing one without the other would
        // alter the pictures and the cells' places.
        diagram->SetRect(RECT{0, 0, 260, 400});
        // Style 1 makes the diagram count as shown. With style 0 it sends no request, and the
        // tests that wait for one would fail.
        diagram->SetStyle(1);
        common::CodeID code;
        code.kind = 2;
        code.market = 1;
        code.code = "600000";
        diagram->GetRequestData(nullptr, &code, 1);
        bars = DailyBars();
    }
    // ClickCellsSwitchModesAndOpenTheSettings installs a lambda that captures a local by
    // reference. Clearing it here keeps it from being called after that local is gone.
    void TearDown() override { SetCostSettingsDialog(nullptr); }

    // What the K-line chart hands its listener on a cursor move: prices 9.00..30.00 over 380 rows.
    void MoveTo(int bar, int period = 16)
    {
        // Period, bars, scale and cursor are set first and Refresh comes last, so that one refresh
        // sees a consistent state. The default 16 is the day chart.
        diagram->SetPeriod(period);
        diagram->SetBarData(bars, 1);
        // The last argument is the price step of one pixel row: 21000 thousandths over 360 rows,
        // about 58.3.
        diagram->SetPriceScale(380.f, 9000.f, 30000.f, 21000.f / 360.f);
        // The cursor is given by the bar's time, not by its index. The index is unchecked here, so
        // it must lie in 0..19.
        diagram->SetCursorPosition((*bars)[size_t(bar)].time, 12000.f);
        diagram->Refresh();
    }
    // Replies to one particular request. Passing an older id from Sent plays the part of a late
    // answer.
    void Answer(int dataCentreId, int64_t volume = 500)
    {
        common::CostDistributionData data;
        const double figures[9] = {62.5, 14.2, 19.9, 12.3, 8.4, 11.0, 18.6, 12.5, 17.1};
        std::copy(figures, figures + 9, data.figures);
        data.date = "20261120";
        // Filled on purpose, so a test can see that a day chart drops the time.
        data.time = "15:00";
        // Gives 41 prices from 10.00 to 20.00, in whole currency units where the bars use
        // thousandths. The remainder makes the volumes uneven: 1000 gives 500 + 100 = 600, 1025
        // gives 625.
        for (int cents = 1000; cents <= 2000; cents += 25)
            data.priceVolumes.push_back({cents / 100.0, volume + (cents % 300)});
        // The lambda holds data by reference, so it has to run before Answer returns. The tests
        // rely on that too and read the result on the next line.
        routers->deliver(dataCentreId, [&](common::QuoteDataCallBacker& callback) {
            callback.onCostDistribution(dataCentreId, common::Result::ok(), data);
        });
    }
    // The ids come in sending order and accumulate over the test, so back() is the latest request.
    std::vector<int> Sent() { return routers->idsOf("requestCostDistributionData"); }

    std::shared_ptr<candletest::ScriptedRouters> routers;
    // Days ago, recent days, then the parameter texts for kind, coefficient and threshold. The
    // layer counts expected in the click test come from these lists.
    StoredCostData section{{10, 20, 30}, {5, 10}, {"0", "1.0", "10.0"}};
    RecordingNode node;
    // Declared after section and node and therefore destroyed before them, while the addresses it
    // was given still point to live objects.
    std::unique_ptr<CDiagramCostDistribution> diagram;
    std::shared_ptr<const std::vector<common::KlineBar>> bars;
};

} // namespace

TEST_F(CostDiagramTest, LinksToTheChartByListenerIdAndLeavesOnDestruction)
{
    // Copied out because the id is looked up once more after the diagram is gone.
    const int id = diagram->ListenerId();
    EXPECT_EQ(candleview::FindCursorListener(id), diagram.get());
    diagram->SetLinkValue(1);
    // Linking sends message 1009 with the diagram's own id under "mouse_time"; FindCursorListener
    // turns that id back into the object.
    ASSERT_EQ(node.messages, std::vector<UINT>{1009});
    EXPECT_EQ(node.lastListener, id);
    diagram->SetLinkValue(0); // unlinked: nothing sent
    EXPECT_EQ(node.messages.size(), 1u);
    diagram.reset();
    EXPECT_EQ(candleview::FindCursorListener(id), nullptr);
}

TEST_F(CostDiagramTest, OneRequestPerCursorBar)
{
    MoveTo(5);
    ASSERT_EQ(Sent().size(), 1u);
    const common::CostDistributionRequest& first = diagram->LastRequest();
    EXPECT_EQ(first.code.code, "600000");
    // Chart period 16 becomes server code 5, and a day bar is asked for with "-1" in place of a
    // time.
    EXPECT_EQ(first.period, 5);
    EXPECT_EQ(first.adjust, "q");
    EXPECT_EQ(first.date, "2026-11-06");
    EXPECT_EQ(first.time, "-1");
    MoveTo(5); // the same bar
    diagram->SetPriceScale(390.f, 9000.f, 30000.f, 21000.f / 370.f);
    diagram->Refresh(); // another scale, the same bar: the layers move, the request stays
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(diagram->Layers()[0].valid);
    MoveTo(6);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(diagram->LastRequest().date, "2026-11-07");
    // A minute chart asks for the bar's time of day.
    MoveTo(6, 48);
    // The bar is still number 6, but the new period makes it a third request. The time is "0000"
    // because the generated bars have zeros after the date.
    EXPECT_EQ(diagram->LastRequest().period, 1);
    EXPECT_EQ(diagram->LastRequest().time, "0000");
    // Not shown (style 0): no request at all.
    diagram->SetStyle(0);
    MoveTo(9);
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(CostDiagramTest, OnlyTheAnswerOfTheCurrentRequestIsShown)
{
    MoveTo(5);
    MoveTo(6);
    const std::vector<int> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    Answer(sent[0]); // to the request given up
    // An answer is matched by its request id. Without that check a slow reply for bar 5 would be
    // shown while the cursor stands on bar 6.
    EXPECT_TRUE(diagram->AnswerCopy().priceVolumes.empty());
    const int before = node.invalidations;
    Answer(sent[1]);
    const common::CostDistributionData shown = diagram->AnswerCopy();
    EXPECT_EQ(shown.figures[0], 62.5);
    EXPECT_EQ(shown.time, ""); // a day chart shows no time
    // The date is the one in the answer, not that of bar 6, which was asked for as 2026-11-07.
    EXPECT_EQ(diagram->TitleRow(), "成本分布, 日期 : 20261120 ");
    EXPECT_GT(node.invalidations, before);
}

TEST_F(CostDiagramTest, ClickCellsSwitchModesAndOpenTheSettings)
{
    MoveTo(15);
    HBITMAP picture = paintCase(260, 400, [&](HDC dc) { diagram->Draw(dc); }); // lays out the cells
    DeleteObject(picture);
    const RECT strip = diagram->StripRect();
    // Cells repeat every 18 pixels and the point lies 8 pixels into its cell. Cell 1 is hit at
    // strip.left + 26.
    auto cell = [&](int k) { return POINT{strip.left + 18 * k + 8, strip.top + 10}; };
    EXPECT_EQ(diagram->MouseDown(0, cell(1), nullptr), 0); // not linked yet
    diagram->SetLinkValue(1);
    EXPECT_EQ(diagram->MouseDown(0, cell(0), nullptr), 0); // already mode 0
    EXPECT_EQ(diagram->MouseDown(0, cell(1), nullptr), 1);
    EXPECT_EQ(diagram->Mode(), 1);
    // Layer 0 plus one layer for each of the three days-ago counts 10, 20 and 30. Mode 2 below has
    // layer 0 plus the two recent counts.
    ASSERT_EQ(diagram->Layers().GetSize(), 4);
    EXPECT_EQ(diagram->Layers()[3].dayCount, 30);
    EXPECT_TRUE(diagram->Layers()[1].valid); // bar 15 has ten bars before it
    // Twenty days before bar 15 would be bar -5, so this layer has no bars to take.
    EXPECT_FALSE(diagram->Layers()[2].valid);
    EXPECT_EQ(diagram->MouseDown(0, cell(2), nullptr), 1);
    EXPECT_EQ(diagram->Layers().GetSize(), 3);
    EXPECT_EQ(diagram->MouseDown(0, POINT{strip.left + 18 + 17, strip.top + 10}, nullptr),
              0); // the gap

    // The settings cell: cancelled changes nothing; confirmed settings are kept and saved.
    int opened = 0;
    SetCostSettingsDialog([&](HWND, CostSettings& edited) {
        ++opened;
        if (opened == 1)
            return false;
        edited.kind = 1;
        edited.coefficient = 2.5;
        // Unsorted and with a duplicate, to show that the diagram brings a confirmed list into
        // ascending order without repeats before using and saving it.
        edited.recentDays = {3, 1, 3};
        return true;
    });
    EXPECT_EQ(diagram->MouseDown(0, cell(3), nullptr), 0);
    EXPECT_EQ(section.saves, 0);
    EXPECT_EQ(diagram->MouseDown(0, cell(3), nullptr), 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(diagram->Settings().recentDays, (std::vector<int>{1, 3}));
    EXPECT_EQ(section.params, (std::vector<std::string>{"1", "2.5", "10.0"}));
    EXPECT_EQ(section.recent, (std::vector<int>{1, 3}));
    EXPECT_EQ(section.writes, 1) << "confirmed but only in memory: a kill now loses it";
    EXPECT_EQ(diagram->Layers().GetSize(), 3); // mode 2 with two counts

    // A write that fails is said at once; the change stays pending for the next save.
    std::vector<std::string> boxes;
    // Answers the message box in place of a user, so the test does not wait on it. The former
    // responder is returned and must be put back.
    auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    section.writeFails = true;
    // Returns 1 although the write fails: the confirmed settings are in use, and only storing them
    // went wrong.
    EXPECT_EQ(diagram->MouseDown(0, cell(3), nullptr), 1);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and the
    // responder refers to the local boxes.
    platform::setMessageBoxResponder(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("成本分布设置"), std::string::npos) << boxes[0];
}

TEST_F(CostDiagramTest, PicturesBeforeAndAfterTheAnswer)
{
    // Before the first recalculation only the background (and the cells' pictures) is painted.
    HBITMAP empty = paintCase(260, 400, [&](HDC dc) { diagram->Draw(dc); });
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, empty);
    // Read after Draw, which lays out the strip. Its area is left out of the count because the
    // cells are painted there in other colours.
    const RECT strip = diagram->StripRect();
    int other = 0;
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 260; x += 3)
            if (!PtInRect(&strip, POINT{x, y}))
                other += GetPixel(probe, x, y) != ChartColour(1);
    // A bitmap cannot be deleted while it is selected into a device context, so the old object
    // goes back first.
    SelectObject(probe, old);
    DeleteDC(probe);
    DeleteObject(empty);
    EXPECT_EQ(other, 0);

    MoveTo(15);
    // The last id is the one the diagram is waiting for; an earlier one would be dropped and the
    // picture would lack the answer.
    Answer(Sent().back());
    HBITMAP drawn = paintCase(260, 400, [&](HDC dc) { diagram->Draw(dc); });
    EXPECT_TRUE(matchesGolden(drawn, "cost_distribution"));
    DeleteObject(drawn);

    diagram->SetLinkValue(1);
    // Clicks cell 1 for mode 1. At bar 15 just the 10-day layer is valid among the day layers, so
    // the picture also covers invalid ones.
    diagram->MouseDown(0, POINT{strip.left + 18 + 8, strip.top + 10}, nullptr);
    HBITMAP layers = paintCase(260, 400, [&](HDC dc) { diagram->Draw(dc); });
    EXPECT_TRUE(matchesGolden(layers, "cost_days_ago_layers"));
    DeleteObject(layers);
}

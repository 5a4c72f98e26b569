// The K-line chart manager: its pane layout, the default and saved arrangements, the factory
// rows, the requests and the answers on the task thread, and the chart's end with tasks queued.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <limits>
#include <map>
#include <thread>
#include <utility>

#include "DiagramFactory.h"
#include "DrawBottom.h"
#include "ChartTaskFixture.h"
#include "DrawBox.h"
#include "ManagerTestSupport.h"
#include "PaneLayout.h"
#include "PropertyStoreStandIn.h"
#include "TStockTrendAdd.h"
#include "TechKLineImp.h"
#include "TechKLineImpAdd.h"
#include "TechKLineMgr.h"
#include "datacenter/ISTLSQuote.h"
#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "common/ThreadPool.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"
#include "config/IKLineTabCfg.h"
#include "config/IUserDataCfg.h"
#include "formula/IIndicalcMng.h"
#include "platform/headless.h"
#include <cstring>

using namespace candleview;
using managertest::MemoryPosition;
using managertest::RecordingWrapper;

namespace {

// Builds a pane layout that needs no configuration: its panes come from the test entry maker and
// its default arrangement from the two arguments. The tests keep the returned owner in a local and
// work through a reference to it. The pane list is declared after that owner, so at the end of a
// test the list goes first and the layout after it.
std::unique_ptr<CKLinePaneLayout> MakeLayout(std::vector<std::string> defaults, double ratio)
{
    auto owned = std::make_unique<CKLinePaneLayout>();
    CKLinePaneLayout& layout = *owned;
    layout.maker = managertest::EntryMaker();
    // The list and the share are captured by value, because the layout calls this function from
    // Create, long after the arguments of MakeLayout are gone.
    layout.defaultList = [defaults, ratio](std::vector<std::string>& list, double& m) {
        list = defaults;
        m = ratio;
    };
    return owned;
}

// Turns a pane list into names that can be compared in one line. The kind decides before the name:
// the price pane is reported as "MAIN" whatever its name field holds, and the other panes by their
// own name. The order is that of the list, so a comparison checks the order of the panes as well.
std::vector<std::string> Names(const PaneList& list)
{
    std::vector<std::string> out;
    for (auto& e : list)
        out.push_back(e->kind == kPanePrice ? "MAIN" : e->name);
    return out;
}

} // namespace

TEST(PaneLayoutText, SplitsTheTemplateAtColons)
{
    // Empty pieces between colons are kept: "A,1::B" gives three entries and "A:" gives two, the
    // last one empty. The empty text is the exception, as it gives an empty list and not one empty
    // entry. Parsing does not look into the entries; judging whether one names a usable pane is
    // left to the layout.
    struct Case {
        const char* text;
        std::vector<std::string> list;
    } cases[] = {
        {"A,1:B,1", {"A,1", "B,1"}},
        {"A,1", {"A,1"}},
        {"", {}},
        {"A,1::B", {"A,1", "", "B"}},
        {"A:", {"A", ""}},
    };
    for (const auto& c : cases) {
        // The ratio starts at 0, so that the 0.6 found afterwards can only have been written by
        // the call, also for the empty text.
        std::vector<std::string> list;
        double ratio = 0;
        EXPECT_TRUE(ParsePaneLayoutText(c.text, 0.6, list, ratio)) << c.text;
        EXPECT_EQ(list, c.list) << c.text;
        EXPECT_DOUBLE_EQ(ratio, 0.6);
    }
    // A null text is told apart from an empty one: the call returns false and leaves both outputs
    // as they were. The list with one entry and the ratio 7 are there to show that nothing was
    // written.
    std::vector<std::string> untouched{"x"};
    double ratio = 7;
    EXPECT_FALSE(ParsePaneLayoutText(nullptr, 0.6, untouched, ratio));
    EXPECT_EQ(untouched.size(), 1u);
    EXPECT_EQ(ratio, 7);
}

// The price pane takes the given share and the indicators divide what is left. With 0.5 and three
// indicators each gets 0.5 / 3 = 0.1667 of the height. Create returns the number of entries, five
// here, because the MA overlay is put in beside the price pane without being named in the
// defaults.
TEST(PaneLayout, DefaultKLinePanesSplitTheRestEvenly)
{
    auto layoutOwner = MakeLayout({"VOL,1", "MACD,1", "KDJ,1"}, 0.5);
    auto& layout = *layoutOwner;
    PaneList list;
    EXPECT_EQ(layout.Create(2, list, true, 8), 5);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"MAIN", "MA", "VOL", "MACD", "KDJ"}));
    // The ratios are positions of the dividing lines measured from the top, not heights of panes:
    // 0.5, then 0.5 + 0.1667 = 0.6667, then 0.8333. Four stacked panes have three lines between
    // them, and the MA overlay adds none because it has no strip of its own.
    auto ratios = layout.Ratios();
    ASSERT_EQ(ratios.size(), 3u);
    EXPECT_NEAR(ratios[0], 0.5, 1e-4);
    EXPECT_NEAR(ratios[1], 0.6667, 1e-4);
    EXPECT_NEAR(ratios[2], 0.8333, 1e-4);
    EXPECT_TRUE(list[1]->overlay);
    EXPECT_TRUE(list[4]->bottom);

    // The height comes before the width in this call: 600 is the vertical extent. The lines land
    // at 600 x 0.5 = 300, 600 x 0.6667 = 400 and 600 x 0.8333 = 500, and the last pane ends at the
    // full 600. The result says whether something had to be laid out, which is why the second,
    // identical call gives 0.
    EXPECT_EQ(layout.Layout(2, list, 0, 0, 600, 800), 1);
    EXPECT_EQ(layout.Layout(2, list, 0, 0, 600, 800), 0); // the same area: nothing moves
    EXPECT_EQ(list[0]->rect.top, 0);
    EXPECT_EQ(list[0]->rect.bottom, 300);
    EXPECT_EQ(list[1]->rect.bottom, 300); // the MA overlay shares the price pane
    EXPECT_EQ(list[2]->rect.top, 300);
    EXPECT_EQ(list[2]->rect.bottom, 400);
    EXPECT_EQ(list[3]->rect.top, 400);
    EXPECT_EQ(list[3]->rect.bottom, 500);
    EXPECT_EQ(list[4]->rect.top, 500);
    EXPECT_EQ(list[4]->rect.bottom, 600);
}

// An entry of the defaults must have a comma to become a pane, so "junk" is dropped. "MA,1" is
// dropped as well, since MA already lies over the price pane and would otherwise appear twice.
// What is skipped must not leave a gap, so VOL becomes the bottom pane.
TEST(PaneLayout, EntriesWithoutCommaOrNamedMAAreSkipped)
{
    auto layoutOwner = MakeLayout({"VOL,1", "MA,1", "junk"}, 0.6);
    auto& layout = *layoutOwner;
    PaneList list;
    layout.Create(2, list, true, 8);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"MAIN", "MA", "VOL"}));
    EXPECT_TRUE(list.back()->bottom);
    layout.Layout(2, list, 0, 0, 500, 400);
    // No pane lies below an empty splitter: the indicator reaches the bottom.
    EXPECT_EQ(list.back()->rect.bottom, 500);
}

// The time-sharing view (1) makes two panes even from an empty default list, and its dividing line
// stands at 0.667. The 0.6 handed to MakeLayout does not show up in the result, so this view's
// split does not come from the default callback here.
TEST(PaneLayout, TimeSharingDefaultIsTrendAndVolume)
{
    auto layoutOwner = MakeLayout({}, 0.6);
    auto& layout = *layoutOwner;
    PaneList list;
    EXPECT_EQ(layout.Create(1, list, false, 8), 2);
    ASSERT_EQ(layout.Ratios().size(), 1u);
    EXPECT_NEAR(layout.Ratios()[0], 0.667, 1e-5);
    EXPECT_TRUE(list[1]->bottom);
}

// A splitter keeps its place as a share of the height. Dragging it changes that share, and later
// layouts compute the pixels from the new share, which is how a dragged arrangement keeps its
// proportions when the window changes size.
TEST(PaneLayout, SplitterDragMovesPanesAndSurvivesResize)
{
    auto layoutOwner = MakeLayout({"VOL,1", "MACD,1"}, 0.6);
    auto& layout = *layoutOwner;
    PaneList list;
    layout.Create(2, list, true, 8);
    layout.Layout(2, list, 0, 0, 1000, 800);
    // With a price share of 0.6 and a height of 1000 the first line stands at 600, and the lookup
    // takes a point on that line. The x of the point, 10, just has to lie within the width.
    KLinePaneSplitter* s = layout.SplitterAt(POINT{10, 600});
    ASSERT_NE(s, nullptr);
    // MoveTo returns 1 when the line moved and 0 when it already stood there. A move takes the
    // pane above and the pane below along at once: list[0] ends at 500 and list[2] begins there.
    // Index 1 is skipped in the checks because it is the MA overlay and not the lower neighbour.
    EXPECT_EQ(s->MoveTo(600), 0); // no move without a change
    EXPECT_EQ(s->MoveTo(500), 1);
    EXPECT_EQ(list[0]->rect.bottom, 500);
    EXPECT_EQ(list[2]->rect.top, 500);
    EXPECT_NEAR(s->ratio, 0.5, 1e-6);
    layout.Layout(2, list, 0, 0, 2000, 800);
    EXPECT_EQ(list[0]->rect.bottom, 1000);

    // The limits keep some height for the panes on both sides of the line. With 16 as the last
    // argument the distance is 2 x 16 + 5 = 37 pixels, counted down from the top of the price pane
    // and up from the bottom of the pane under the line.
    int lowest = 0, highest = 0;
    layout.DragRange(*s, lowest, highest, 20, 16);
    EXPECT_EQ(lowest, 0 + 2 * 16 + 5);
    EXPECT_EQ(highest, list[2]->rect.bottom - 2 * 16 - 5);
}

// The pane above inherits the space of a removed pane. The lines stand at 600 and 800, so VOL is
// 200 high, and without it the price pane reaches 800. Rebuild then makes the splitters anew from
// the shorter list and is left with one, at 800.
TEST(PaneLayout, RemovingAPaneHandsItsSpaceUp)
{
    auto layoutOwner = MakeLayout({"VOL,1", "MACD,1"}, 0.6);
    auto& layout = *layoutOwner;
    PaneList list;
    layout.Create(2, list, true, 8);
    layout.Layout(2, list, 0, 0, 1000, 800);
    // This is a raw pointer to an entry owned by the list. Its height is read before RemovePane,
    // since the entry leaves the list there and the pointer may dangle afterwards.
    PaneEntry* vol = list[2].get();
    const int h = vol->rect.bottom - vol->rect.top;
    layout.RemovePane(vol, list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"MAIN", "MA", "MACD"}));
    EXPECT_EQ(list[0]->rect.bottom, 600 + h);
    layout.Rebuild(2, list);
    EXPECT_EQ(layout.Splitters().size(), 1u);
    EXPECT_EQ(layout.Splitters()[0]->Boundary(), 800);
}

// Saves a dragged arrangement from one layout and restores it in another. An overlay is stored in
// the group of the pane it lies on, so price and MA form one group, and VOL and MACD follow with a
// group each. The order inside a group tells the restoring layout which entry is the overlay.
TEST(PaneLayout, SavedArrangementRoundTrips)
{
    MemoryPosition store;
    auto layoutOwner = MakeLayout({"VOL,1", "MACD,1"}, 0.6);
    auto& layout = *layoutOwner;
    layout.positionCfg = &store;
    PaneList list;
    layout.Create(2, list, true, 8);
    layout.Layout(2, list, 0, 0, 1000, 800);
    // The line goes from 600 to 550 before saving, so the stored first ratio is 550 / 1000 = 0.55.
    // A ratio left at its default could not show that the drag itself was saved.
    layout.SplitterAt(POINT{5, 600})->MoveTo(550);
    layout.SaveLayout(2);
    EXPECT_EQ(store.saves, 1);
    ASSERT_EQ(store.views[2].groups.size(), 3u);
    EXPECT_EQ(store.views[2].groups[0], (std::vector<std::string>{"MAIN", "MA"}));

    // The second layout gets other defaults on purpose, KDJ and 0.3. VOL, MACD and 0.55 can then
    // come from the store alone.
    auto againOwner = MakeLayout({"KDJ,1"}, 0.3);
    auto& again = *againOwner;
    again.positionCfg = &store;
    PaneList restored;
    again.Create(2, restored, false, 8);
    EXPECT_EQ(Names(restored), (std::vector<std::string>{"MAIN", "MA", "VOL", "MACD"}));
    EXPECT_TRUE(restored[1]->overlay);
    EXPECT_TRUE(restored.back()->bottom);
    ASSERT_EQ(again.Ratios().size(), 2u);
    EXPECT_NEAR(again.Ratios()[0], 0.55, 1e-6);
}

// A saved arrangement is taken as a whole or not at all. In each case the panes are those of the
// defaults, MAIN, MA and KDJ, and none of the saved names such as VOL gets through.
TEST(PaneLayout, BrokenSavedArrangementsFallBackToDefaults)
{
    // Usable ratios are numbers, rise from the top to the bottom, stay inside the area and have a
    // group below them. The NaN case needs a thought of its own: comparisons with NaN are false,
    // so a check written as "too small or too large" would let it pass, while one written as
    // "inside the range" refuses it.
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> groups;
        std::vector<float> ratios;
    } cases[] = {
        {"empty", {}, {}},
        {"first ratio too small", {{"MAIN"}, {"VOL"}}, {0.005f}},
        {"ratio with nothing below", {{"MAIN"}, {}}, {0.5f}},
        {"ratio beyond the area", {{"MAIN"}, {"VOL"}}, {1.5f}},
        {"ratios going up the area", {{"MAIN"}, {"VOL"}, {"MACD"}}, {0.7f, 0.6f}},
        {"nan", {{"MAIN"}, {"VOL"}}, {std::numeric_limits<float>::quiet_NaN()}},
    };
    for (const auto& c : cases) {
        // Each case has a store and a layout of its own, so a layout that wrote back its defaults
        // could not help the next case.
        MemoryPosition store;
        store.views[2].groups = c.groups;
        store.views[2].ratios = c.ratios;
        auto layoutOwner = MakeLayout({"KDJ,1"}, 0.7);
    auto& layout = *layoutOwner;
        layout.positionCfg = &store;
        PaneList list;
        layout.Create(2, list, false, 8);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"MAIN", "MA", "KDJ"})) << c.what;
    }
}

// ---- the chart ----

namespace {

// A task thread of the test's own; its queue is the chart's "KLINE".
common::CodeID Code600000()
{
    // Fills in code and market but leaves the kind at its default. A test that depends on the
    // kind, such as one that tells a stock from an index, sets it itself.
    common::CodeID code;
    code.code = "600000";
    code.market = 1;
    return code;
}

// The base fixture provides the task thread, the recording wrapper that stands for the data
// centre, and Drain, which waits until the queued work is done. Answers given to a chart are
// worked off on that thread, so a test calls Drain before it looks at what a task produced. The
// helpers return raw pointers, and the test that gets one has to end it with Release.
struct ChartFixture : managertest::ChartTaskFixture {
    void TearDown() override
    {
        // The base is torn down first and the pane maker is taken away after that. The maker is
        // global to the program, and tests here install one without removing it, so without this
        // line it would go on making the panes of later tests.
        ChartTaskFixture::TearDown();
        SetIndicatorPaneMaker(nullptr);
    }
    // A time-sharing chart of 600000 on 2024-03-05 that has asked for its day.
    static CTechKLineMgr* DayChartOf600000()
    {
        auto* chart = new CTechKLineMgr(0, 0, 0); // starts in the time-sharing view
        // The date has to be there before the request at the end of this helper, because the day
        // asked for is taken from it. TimeSharingDayOf241PointsAndTheCallAuction finds 20240305 in
        // the recorded request.
        chart->tradeDate = 20240305;
        chart->Create(nullptr);
        common::CodeProperty code;
        code.codeId = Code600000();
        chart->SetCodeProperty(code);
        common::CodeID id600000 = code.codeId;
        EXPECT_TRUE(chart->GetRequestData(nullptr, &id600000, 1));
        return chart;
    }
    // A created chart (special 1: the K-line view) laid out in width x height.
    static CTechKLineMgr* NewChart(int special, LONG width, LONG height)
    {
        auto* chart = new CTechKLineMgr(0, special, 0);
        chart->Create(nullptr);
        chart->SetRect(RECT{0, 0, width, height});
        return chart;
    }
    // A user's chart (special 0) created in its K-line view, laid out in width x height.
    static CTechKLineMgr* NewKLineChart(LONG width, LONG height)
    {
        auto* chart = new CTechKLineMgr(0, 0, 0);
        CDrawBaseParam params;
        // A chart with special 0 starts in the time-sharing view, so the K-line view has to be
        // asked for in the creation parameters. With 2 in "tech_type" the chart comes up in it
        // without a later switch, which would bring requests and layouts of its own into the test.
        params.SetInt("tech_type", 2);
        chart->Create(&params);
        chart->SetRect(RECT{0, 0, width, height});
        return chart;
    }
    // Makes a bar whose fields all follow from the day and the close, so a test can compute what
    // it expects. For day 5 and close 15 the open is 14, the high 17, the low 13 and the volume
    // 1005.
    static common::KlineBar Bar(int day, double close)
    {
        common::KlineBar bar;
        // The time is a decimal key, the date followed by nine digits for the time of day, here
        // zeros: day 5 gives 20240105000000000. The day is simply added, so day 60 gives 20240160.
        // That is no calendar day, but it still sorts after the ones before it, and the order is
        // what the tests with many bars need.
        bar.time = uint64_t(20240100 + day) * 1000000000ull;
        bar.open = close - 1;
        bar.high = close + 2;
        bar.low = close - 2;
        bar.close = close;
        bar.volume = 1000 + day;
        return bar;
    }
};

} // namespace

// Goes through the factory the way a caller does: name to row, row to object. Four names lead to
// the same class, and the differences between them are flags and the starting view set by the row,
// which the table spells out.
TEST(ChartFactory, TheFourTechnicalChartRowsBuildTheManager)
{
    CTechKLineMgr::UseInstalledServices(false);
    InstallTechKLineBuilder();
    struct Case {
        const char* name;
        int special, techType;
    } cases[] = {{"Candleview", 0, 1}, {"DiagramQSZZTechKLine", 0, 1}, {"DiagramSpecialKLine", 1, 2},
                 {"DiagramHisMemory", 0, 1}};
    for (const auto& c : cases) {
        const int row = ChooseDiagramRow(c.name);
        ASSERT_GE(row, 0) << c.name;
        // The object is taken as the common base first, and the dynamic cast then proves its real
        // class. Both pointers mean one object, so it is released once, through the base.
        auto* diagram = static_cast<IDrawBase*>(BuildDiagram(DiagramRows()[row]));
        ASSERT_NE(diagram, nullptr) << c.name;
        auto* chart = dynamic_cast<CTechKLineMgr*>(diagram);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->special, c.special) << c.name;
        EXPECT_EQ(chart->techType, c.techType) << c.name;
        EXPECT_EQ(chart->qszz, std::string(c.name) == "DiagramQSZZTechKLine") << c.name;
        EXPECT_EQ(chart->historyMemory, std::string(c.name) == "DiagramHisMemory") << c.name;
        diagram->Release();
    }
    // With the builder installed, this further row still yields null: installing it does not give
    // an object to every row. Callers of BuildDiagram have to expect null for a row that exists.
    EXPECT_EQ(BuildDiagram(DiagramRows()[ChooseDiagramRow("DiagramFenshi")]), nullptr);
    // The builder is registered for the whole program, so it is taken out again to leave the later
    // tests the state this one found.
    SetDiagramBuilder(DiagramClass::TechKLineMgr, nullptr);
}

// Follows one request through its life. An answer counts if its id is one the chart has out;
// history sets the bars, a push extends them, and changing the security ends the id so that its
// late answers fall away. Without that check a slow answer would put the old security's bars under
// the new one's name.
TEST_F(ChartFixture, HistoryThenPushesReachTheBarsAndLateAnswersAreRefused)
{
    auto* chart = NewKLineChart(800, 600);
    ASSERT_EQ(chart->techType, 2);
    common::CodeID code = Code600000();
    ASSERT_TRUE(chart->GetRequestData(nullptr, &code, 1));
    ASSERT_EQ(wrapper->klineRequests.size(), 1u);
    // The id is read from the wrapper's record of requests, since the test has to answer under the
    // id the chart was given.
    const int id = wrapper->klineRequests.begin()->first;
    EXPECT_EQ(wrapper->klineRequests[id].code.code, "600000");
    EXPECT_EQ(wrapper->klineRequests[id].period, 11); // day bars: the data centre's day period

    std::vector<common::KlineBar> bars;
    for (int d = 1; d <= 20; ++d)
        bars.push_back(Bar(d, 10 + d));
    // Drain follows before the count is checked, because the refusal may take place on the task
    // thread. Looking at once would find 0 in either case and prove nothing.
    chart->onHistoryKline(id + 999, RecordingWrapper::ok(), bars, {}); // nobody asked for it
    Drain();
    EXPECT_EQ(chart->dataCount, 0);
    chart->onHistoryKline(id, RecordingWrapper::ok(), bars, {});
    Drain();
    EXPECT_EQ(chart->dataCount, 20);
    EXPECT_EQ(chart->m_nEndPos, 20);

    // Day 21 is later than the last bar, so the push adds a bar and does not replace one.
    // m_nEndPos lies one past the last visible bar: it equals the count of 20 before the push and
    // moves to 21 with it, so a view at the newest bar stays there.
    chart->onRealTimeKline(id, RecordingWrapper::ok(), {Bar(21, 40)}, {});
    Drain();
    EXPECT_EQ(chart->dataCount, 21);
    EXPECT_EQ(chart->klineData.Bars().back().close, 40);
    EXPECT_EQ(chart->m_nEndPos, 21);

    // Another security: the old request ends and its late answers no longer count.
    common::CodeProperty other;
    other.codeId.code = "000001";
    other.codeId.market = 2;
    // One id is out afterwards, the new security's, and the old one is found among the cancelled.
    // The bars are gone at once and stay gone although both kinds of answer still arrive under the
    // old id.
    chart->ChangeSecurity(other);
    EXPECT_NE(std::find(wrapper->cancelled.begin(), wrapper->cancelled.end(), id), wrapper->cancelled.end());
    chart->onHistoryKline(id, RecordingWrapper::ok(), bars, {});
    chart->onRealTimeKline(id, RecordingWrapper::ok(), {Bar(22, 41)}, {});
    Drain();
    EXPECT_EQ(chart->dataCount, 0);
    EXPECT_EQ(chart->KlineRequestIds().size(), 1u);
    chart->Release();
}

// A change of period cancels the request that is out and sends a new one, so one id is out at a
// time. The table pairs the chart's own period code with the period and count found in the
// request, for instance 48 with period 7 and count 1.
TEST_F(ChartFixture, PeriodSwitchAsksTheNewPeriod)
{
    auto* chart = new CTechKLineMgr(0, 1, 0); // the special chart starts in the K-line view
    chart->Create(nullptr);
    common::CodeID code = Code600000();
    chart->GetRequestData(nullptr, &code, 1);
    // The order of the rows matters: each code differs from the one before, since asking for the
    // current period again is refused. The user-defined period without its setting falls back to
    // 11, the same as day bars. The day row after it still gets a request of its own, because the
    // chart compares its own codes and not what they are translated to.
    struct Case {
        const char* what;
        int period, unit, count;
    } cases[] = {
        {"5 minutes", 48, 7, 1},   {"120 minutes", 176, 16, 1}, {"week", 128, 12, 1},
        {"1 minute", 192, 6, 1},   {"user-defined without its setting", 0xFFFF, 11, 1},
        {"day", 16, 11, 1},        {"tick", 0, 17, 1},
    };
    for (const auto& c : cases) {
        const int oldId = *chart->KlineRequestIds().begin();
        ASSERT_EQ(chart->SetPeriodCode(c.period, 0), 0) << c.what;
        ASSERT_EQ(chart->KlineRequestIds().size(), 1u) << c.what;
        const int id = *chart->KlineRequestIds().begin();
        EXPECT_NE(id, oldId) << c.what;
        EXPECT_NE(std::find(wrapper->cancelled.begin(), wrapper->cancelled.end(), oldId), wrapper->cancelled.end());
        EXPECT_EQ(wrapper->klineRequests[id].period, c.unit) << c.what;
        EXPECT_EQ(wrapper->klineRequests[id].periodCount, c.count) << c.what;
    }
    // The last row left the chart at code 0. The second argument is what would force a reload, and
    // with 0 there the call returns -1 and sends nothing.
    EXPECT_EQ(chart->SetPeriodCode(0, 0), -1); // the same period again, not forced
    chart->Release();
}

// The stock test looks at the market and the code together with the kind. The two refused stocks
// are B shares, 200011 in Shenzhen and 900901 in Shanghai. The index is refused for its kind. The
// name test compares the whole text, so an empty code passes as "not that one".
TEST(ChartPredicates, SecurityTests)
{
    EXPECT_FALSE(IsNotKTW002Code("KTW002"));
    EXPECT_TRUE(IsNotKTW002Code(""));
    EXPECT_FALSE(IsContestEligibleStock(common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "200011")));
    EXPECT_FALSE(IsContestEligibleStock(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "900901")));
    EXPECT_TRUE(IsContestEligibleStock(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000")));
    EXPECT_FALSE(IsContestEligibleStock(common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001")));
}

// The time-sharing view's time axis: the session's clock times of the points (several days:
// FiveDaysAnsweredInAnyOrderKeepEveryDayInItsPlace).
TEST_F(ChartFixture, TrendAxisTextsAreTheSessionTimesOfThePoints)
{
    auto* chart = new CTechKLineMgr(0, 0, 0);
    chart->Create(nullptr);
    // Points count minutes of trading and leave out the noon break: 0 is 09:30, 120 is 11:30 and
    // 121 is already 13:01, so no point stands for 13:00. From there the time is 13:00 plus the
    // point less 120; point 150 gives 13:30 and point 240 gives 15:00.
    const std::pair<int, const char*> cases[] = {
        {0, "09:30"}, {30, "10:00"}, {120, "11:30"}, {121, "13:01"}, {150, "13:30"}, {240, "15:00"}};
    for (const auto& [point, expected] : cases) {
        std::string text;
        EXPECT_EQ(chart->GetTrendTimeText(text, point, 3), 1) << point;
        EXPECT_EQ(text, expected) << point;
    }
    // The axis's last label (mode 4) is the close, also where a view of several 240-minute days
    // ends on a point the day count gives (it read 14:59 at the end of two days).
    for (int point : {240, 2 * 240, 5 * 240}) {
        std::string last;
        EXPECT_EQ(chart->GetTrendTimeText(last, point, 4), 1) << point;
        EXPECT_EQ(last, "15:00") << point;
    }
    // A point before the first one returns 0 and clears the text. The "x" is there to show the
    // clearing, so a caller that ignores the result does not paint the previous label again.
    std::string text = "x";
    EXPECT_EQ(chart->GetTrendTimeText(text, -1, 3), 0);
    EXPECT_TRUE(text.empty());
    chart->Release();
}

TEST_F(ChartFixture, DestroyingAChartWithTasksQueuedRunsNoneOfThem)
{
    // The task thread is held up while answers queue work for a chart that then goes away.
    std::promise<void> release;
    // A shared future is used because a task has to be copyable to be stored in the usual function
    // object, and a plain future can only be moved. The waiting task keeps the thread busy, so
    // what is queued behind it stays queued until the promise is fulfilled.
    std::shared_future<void> gate = release.get_future().share();
    thread->addTask([gate] { gate.wait(); });
    auto* chart = new CTechKLineMgr(0, 0, 0);
    CDrawBaseParam params;
    params.SetInt("tech_type", 2);
    chart->Create(&params);
    common::CodeID code = Code600000();
    chart->GetRequestData(nullptr, &code, 1);
    const int id = *chart->KlineRequestIds().begin();
    std::vector<common::KlineBar> bars{Bar(1, 10), Bar(2, 11)};
    // Twenty answers are given while the thread is held up. The check asks for more than ten
    // queued tasks, which leaves the chart free to do part of the work without the queue.
    for (int i = 0; i < 10; ++i) {
        chart->onHistoryKline(id, RecordingWrapper::ok(), bars, {});
        chart->onRealTimeKline(id, RecordingWrapper::ok(), {Bar(3, 12)}, {});
    }
    EXPECT_GT(thread->queuedCount(), 10u);
    // The relay is copied before the release, so it lives on after the chart. It stands for a data
    // centre that still holds its callback when the chart is gone.
    std::shared_ptr<common::QuoteDataCallBacker> relay = wrapper->klineRequests[id].callBacker;
    // The chart has to go before the gate opens. In the other order the tasks would run on a
    // living chart and the test would show nothing. After the gate opens the thread still takes
    // each task from the queue, and each must see that its chart has ended and do nothing.
    chart->Release();
    release.set_value();
    Drain();
    EXPECT_EQ(thread->queuedCount(), 0u);
    // The request was cancelled before the wrapper was let go; an answer that still arrives
    // reaches a relay that forwards to nobody.
    EXPECT_NE(std::find(wrapper->cancelled.begin(), wrapper->cancelled.end(), id), wrapper->cancelled.end());
    relay->onHistoryKline(id, RecordingWrapper::ok(), bars, {});
    relay->onRealTimeKline(id, RecordingWrapper::ok(), bars, {});
}

// Charts with indicator panes go while the data centre's thread keeps answering and their
// tasks wait on "KLINE" or run: no task outlives its chart, and a pane a task held is let go
// while its chart still lives (its destructor tells the chart). Run under AddressSanitizer
// and ThreadSanitizer too (docs/candleview.md).
TEST_F(ChartFixture, ChartsGoWhileAnswersArriveAndTheirTasksWaitOrRun)
{
    // The formula core is declared outside the rounds and so outlives the charts that point to it
    // and the calculators made from it.
    formula::CFormulaCore core;
    const formula::FormulaDefinition formulas[] = {
        {"MA", "", 1, 0, 0, "MA1:MA(C,N1);MA2:MA(C,N2)", {{"N1", 5}, {"N2", 10}}},
        {"VOL", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1)", {{"M1", 5}}},
        {"MACD", "", 1, 0, 0, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
         {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    };
    for (const auto& f : formulas)
        ASSERT_TRUE(core.GetStorage()->AddFormula(f));
    std::vector<common::KlineBar> bars;
    for (int d = 1; d <= 60; ++d)
        bars.push_back(Bar(d, 10 + d % 7));
    // Even rounds keep the task thread held until the chart is gone, so the tasks find no chart.
    // Odd rounds open the gate just before the release, so tasks run while the chart is being
    // taken down. Repeating both gives the threads a chance to meet at different moments.
    for (int round = 0; round < 24; ++round) {
        std::promise<void> release;
        std::shared_future<void> held = release.get_future().share();
        thread->addTask([held] { held.wait(); });
        auto* chart = new CTechKLineMgr(0, 0, 0);
        // The formula services are set before Create, because Create makes the panes that work
        // with them. The four panes checked after SetRect show that the indicators are really
        // there; with a bare price pane the test would not touch the case it is about.
        chart->formulaMng = &core;
        chart->formulaCalc = core.CreateFormulaCalc(nullptr);
        CDrawBaseParam params;
        params.SetInt("tech_type", 2);
        chart->Create(&params);
        chart->SetRect(RECT{0, 0, 640, 400});
        ASSERT_GE(chart->klinePanes.size(), 4u); // price, MA, VOL, MACD: panes that tell their chart
        common::CodeID code = Code600000();
        chart->GetRequestData(nullptr, &code, 1);
        const int id = *chart->KlineRequestIds().begin();
        std::shared_ptr<common::QuoteDataCallBacker> relay = wrapper->klineRequests[id].callBacker;
        ASSERT_TRUE(relay);
        // The data centre's thread: a first batch of answers, then more until it is told to stop.
        std::atomic<bool> stop{false};
        std::promise<void> firstBatch;
        // The lambda uses the locals of this round by reference, so the thread must be joined
        // before the round ends. The loop counts up to i == 4 once, and the promise is fulfilled
        // there after five pairs of answers; fulfilling it a second time would throw.
        std::thread centre([&] {
            for (int i = 0; !stop.load(); ++i) {
                relay->onHistoryKline(id, RecordingWrapper::ok(), bars, {});
                relay->onRealTimeKline(id, RecordingWrapper::ok(), {Bar(61, 12 + i % 3)}, {});
                if (i == 4)
                    firstBatch.set_value();
            }
        });
        // Waiting for the first batch makes sure that work is queued before the chart goes. The
        // gate is still closed here in both kinds of round, so the count cannot shrink while it is
        // checked.
        firstBatch.get_future().wait();
        EXPECT_GT(thread->queuedCount(), 4u);
        if (round % 2)
            release.set_value(); // the tasks run while the chart goes
        // The release runs while the other thread is calling the relay. Stopping and joining come
        // afterwards on purpose; stopped earlier, no answer could arrive during the release.
        chart->Release();
        stop.store(true);
        centre.join();
        if (round % 2 == 0)
            release.set_value(); // the tasks were all still queued
        Drain();
        EXPECT_EQ(thread->queuedCount(), 0u);
    }
}

// ---- stock marks and the linked cursor ----

namespace {
// Keeps the marks in a map. FindMark hands out a pointer into it, and map nodes stay where they
// are until they are erased, so the pointer is good until that mark is removed. The counter goes
// up with each set and each remove, also for a code without a mark, so an unchanged counter proves
// that neither was called.
struct MemoryMarks : IMxUserDataCfg {
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    MxCodeMark* FindMark(const std::string& code) override
    {
        auto found = marks.find(code);
        return found == marks.end() ? nullptr : &found->second;
    }
    int RemoveMark(const std::string& code) override
    {
        ++changes;
        marks.erase(code);
        return 1;
    }
    int SetMark(const MxCodeMark& mark) override
    {
        ++changes;
        marks[mark.code] = mark;
        return 1;
    }
    void Reload() override {}
    std::map<std::string, MxCodeMark> marks;
    int changes = 0;
};
// Records the last values it was given and counts the refreshes. The cursor time on its own is
// ignored, since the test reads the time that comes together with the value in SetCursorPosition.
struct ScaleListener : ICursorListener {
    void SetPeriod(int code) override { period = code; }
    void SetCursorTime(uint64_t) override {}
    void SetPriceScale(float b, float l, float h, float p) override
    {
        bottom = b, low = l, high = h, perPixel = p;
    }
    void SetCursorPosition(uint64_t t, float v) override { time = t, value = v; }
    void Refresh() override { ++refreshes; }
    int period = -1, refreshes = 0;
    float bottom = 0, low = 0, high = 0, perPixel = 0, value = 0;
    uint64_t time = 0;
};
} // namespace

// Drives the marks through a dialog replaced by a function. The replacement writes the typed text
// if the user accepts and reports the choice as its result. It refers to locals of this test, so
// it is taken away at the end.
TEST_F(ChartFixture, StockMarksSetEditAndRemove)
{
    MemoryMarks marks;
    std::string typed;
    bool accept = true;
    SetTextMarkDialog([&](HWND, std::string& text) {
        if (accept)
            text = typed;
        return accept;
    });
    auto* chart = new CTechKLineMgr(0, 0, 0);
    // The marks section is still null here, and the call has to cope with that by returning 0.
    EXPECT_EQ(chart->MarkStock(3, "600000", nullptr), 0); // no marks section: nothing
    chart->userDataCfg = &marks;
    // The rows share one store, so each starts from the mark the row before left. Type 3 is stored
    // as given, -1 removes, and 0 asks for a text that is stored as a mark of type -1. The
    // cancelled edit returns 1 although nothing changed, so the result alone does not tell whether
    // a mark was altered. 99 serves as "no mark" because no row stores that type.
    struct Case {
        const char* what;
        int type;
        const char* current; // null: no current text
        const char* typed;
        bool accept;
        int result;
        int markType; // of 600000 afterwards; 99 none
        const char* text;
    } cases[] = {
        {"a symbol mark", 3, nullptr, "", true, 1, 3, ""},
        {"removed", -1, nullptr, "", true, 1, 99, ""},
        {"empty text on no mark", 0, nullptr, "", true, 0, 99, ""},
        {"a text mark", 0, nullptr, "note", true, 1, -1, "note"},
        {"cancelled edit keeps it", 0, "note", "other", false, 1, -1, "note"},
        {"edited", 0, "note", "new", true, 1, -1, "new"},
        {"edited to empty removes it", 0, "new", "", true, 1, 99, ""},
    };
    for (const auto& c : cases) {
        typed = c.typed;
        accept = c.accept;
        // A null pointer and an empty text are different things to MarkStock, so the pointer is
        // passed only if the row gives a current text. The string lives until the end of the row,
        // longer than the call needs it.
        std::string current = c.current ? c.current : "";
        EXPECT_EQ(chart->MarkStock(c.type, "600000", c.current ? &current : nullptr), c.result) << c.what;
        MxCodeMark* mark = marks.FindMark("600000");
        EXPECT_EQ(mark ? mark->type : 99, c.markType) << c.what;
        if (mark) {
            EXPECT_EQ(mark->text, c.text) << c.what;
        }
    }
    // The result 0 could also come from a mark stored and taken away again. The unchanged counter
    // rules that out.
    const int before = marks.changes;
    typed.clear();
    EXPECT_EQ(chart->MarkStock(0, "600000", nullptr), 0); // no mark, empty text: nothing stored
    EXPECT_EQ(marks.changes, before);
    chart->userDataCfg = nullptr;
    chart->Release();
    SetTextMarkDialog(nullptr);
}

TEST_F(ChartFixture, LinkedCursorGetsTheScaleAndTheBarUnderTheMouse)
{
    ScaleListener listener;
    const int id = RegisterCursorListener(&listener);
    auto* chart = NewChart(1, 640, 400);
    common::CodeID code = Code600000();
    chart->GetRequestData(nullptr, &code, 1);
    std::vector<common::KlineBar> bars;
    // The 300 bars are more than the view has room for, so the view starts after bar 0. The first
    // case needs a selected bar that lies before the view. The closes run from 10000 to 10800,
    // which gives the price scale a real span.
    for (int d = 1; d <= 300; ++d)
        bars.push_back(Bar(d % 28 + 1, 10000 + (d % 9) * 100));
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), bars, {});
    Drain();
    ASSERT_GT(chart->m_nStartPos, 0);
    CDrawBaseParam link;
    link.SetInt("mouse_time", id);
    // Linking happens through notification 1009 with the listener's id. The chart tells its period
    // at once, 16 for day bars, without waiting for a move of the mouse.
    chart->OnLayoutNotify(1009, &link);
    EXPECT_EQ(listener.period, 16);
    const RECT main = chart->GetMainPane()->GetRect();
    const RECT margins = chart->GetMainPane()->GetScaleMargins();
    // The drawing area is the pane less its margins. The cases take points five pixels below and
    // above that area, where the value has to be held at the lowest and highest price, and one in
    // the middle, where it has to lie strictly between them.
    const int top = main.top + margins.top, bottom = main.bottom - margins.bottom;
    struct Case {
        const char* what;
        int selected, y;
        int bar;        // expected bar of the time key
        int valueIs;    // 0 low, 1 high, 2 inside
    } cases[] = {
        {"selected before the view: the last visible bar", 0, bottom + 5, -1, 0},
        {"above the area", 0, top - 5, -1, 1},
        {"inside", chart->m_nStartPos + 3, (top + bottom) / 2, chart->m_nStartPos + 3, 2},
    };
    for (const auto& c : cases) {
        chart->selectedIndex = c.selected;
        const int refreshes = listener.refreshes;
        {
            // NotifyCursorListener reads the bars and the scale and expects its caller to hold the
            // data lock. The block ends the lock before the checks start.
            std::lock_guard<std::mutex> hold(chart->DataLock());
            chart->NotifyCursorListener(100, c.y);
        }
        EXPECT_EQ(listener.refreshes, refreshes + 1) << c.what;
        // A case with -1 expects the last visible bar. The end of the view is one past that bar,
        // so it is m_nEndPos - 1.
        const int bar = c.bar < 0 ? chart->m_nEndPos - 1 : c.bar;
        EXPECT_EQ(listener.time, bars[size_t(bar)].time) << c.what;
        EXPECT_EQ(listener.bottom, float(bottom)) << c.what;
        EXPECT_GT(listener.high, listener.low) << c.what;
        if (c.valueIs == 0)
            EXPECT_EQ(listener.value, listener.low) << c.what;
        else if (c.valueIs == 1)
            EXPECT_EQ(listener.value, listener.high) << c.what;
        else
            EXPECT_TRUE(listener.value > listener.low && listener.value < listener.high) << c.what;
    }
    // The listener is a local object, so it is unregistered before it goes out of scope; the
    // registry would be left with a dangling pointer.
    UnregisterCursorListener(id);
    chart->Release();
}

// ---- painting ----

namespace {
// Makes a price walk without random numbers, so the golden pictures stay the same from run to run.
// Each bar opens at the close before it, and its high and low go 80 above and 70 below the larger
// and smaller of the two.
std::vector<common::KlineBar> Walk(int n)
{
    std::vector<common::KlineBar> bars;
    double previous = 10000;
    for (int i = 0; i < n; ++i) {
        // The step lies between -300 and +300. For i = 0 it is (0 - 5) x 60 = -300, so the first
        // close is 9700; for i = 1 it is (4 - 5) x 60 = -60, which gives 9640. Over eleven bars
        // the remainders 0 to 10 each come up once and the steps add up to 0, so the walk is back
        // at 10000 and cannot drift away.
        const double c = previous + ((i * 37) % 11 - 5) * 60;
        common::KlineBar bar;
        // Months of 28 days keep the dates valid: bar 0 is 20240101, bar 27 is 20240128 and bar 28
        // is 20240201. The dates stay inside the year for up to 12 x 28 = 336 bars, more than the
        // tests here ask for.
        bar.time = (uint64_t(20240000) + uint64_t(101 + (i / 28) * 100 + i % 28)) * 1000000000ull;
        bar.open = previous;
        bar.high = std::max(previous, c) + 80;
        bar.low = std::min(previous, c) - 70;
        bar.close = c;
        bar.volume = 5000 + i * 10;
        bar.amount = c * bar.volume;
        bars.push_back(bar);
        previous = c;
    }
    return bars;
}
} // namespace

TEST_F(ChartFixture, KLineViewPaintsTheHistoryItGot)
{
    // The colour table is filled before painting, since the golden picture compares the colours
    // too. The tests that draw or read pixels do the same at their start.
    InitChartColorTable(nullptr, nullptr, nullptr);
    formula::CFormulaCore core;
    const formula::FormulaDefinition formulas[] = {
        {"MA", "", 1, 0, 0, "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3)", {{"N1", 5}, {"N2", 10}, {"N3", 20}}},
        {"VOL", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1)", {{"M1", 5}}},
        {"MACD", "", 1, 0, 0, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
         {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    };
    for (const auto& f : formulas)
        ASSERT_TRUE(core.GetStorage()->AddFormula(f));
    auto* chart = new CTechKLineMgr(0, 1, 0);
    chart->formulaMng = &core;
    chart->formulaCalc = core.CreateFormulaCalc(nullptr);
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 640, 360});
    // The template's text has the form that ParsePaneLayoutText splits: entries with a comma,
    // separated by colons. Its 0.6 is the price pane's share. Applying it fixes the panes in the
    // picture, whatever the chart's built-in arrangement is.
    TechTemplete templ{};
    std::strcpy(templ.name, "MA VOL MACD");
    std::strcpy(templ.Default_Index, "VOL,1:MACD,1");
    templ.raito = 0.6;
    chart->ApplyTemplate(&templ, 0);
    common::CodeProperty code;
    code.codeId = Code600000();
    code.priceScale = 1000;
    code.priceDecimals = 2;
    code.lotSize = 100;
    code.shortName = "TEST";
    chart->SetCodeProperty(code);
    common::CodeID id600000 = code.codeId;
    chart->GetRequestData(nullptr, &id600000, 1);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), Walk(120), {});
    Drain();
    ASSERT_EQ(chart->dataCount, 120);
    EXPECT_EQ(chart->m_nEndPos, 120);
    EXPECT_GT(chart->m_nStartPos, 0); // the price pane shows the newest bars it has room for
    ASSERT_EQ(chart->klinePanes.size(), 4u); // price, MA over it, VOL, MACD
    // The ground is filled first, so an area the chart leaves unpainted would show up as a
    // difference from the golden picture.
    HBITMAP picture = quorvin_test::paintCase(640, 360, [&](HDC dc) {
        RECT all{0, 0, 640, 360};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_TRUE(chart->Draw(dc));
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "manager_kline"));
    DeleteObject(picture);
    // Painting while a task holds the data lock shows the last complete frame again.
    {
        // The lock is held by this same thread. A std::mutex cannot be locked twice by one thread,
        // so Draw has to try the lock and go on without it if it is taken; waiting would hang
        // here. The ground is white this time and the picture still has to match the one on black,
        // which proves that the kept frame covers the whole area.
        std::lock_guard<std::mutex> hold(chart->DataLock());
        HBITMAP again = quorvin_test::paintCase(640, 360, [&](HDC dc) {
            RECT all{0, 0, 640, 360};
            FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
            EXPECT_TRUE(chart->Draw(dc));
        });
        EXPECT_TRUE(quorvin_test::matchesGolden(again, "manager_kline"));
        DeleteObject(again);
    }
    chart->Release();
}

// One click switches the cross-hair on, a move carries it along and a second click switches it
// off. The selected bar is counted over the whole store, while GetBarX wants the position inside
// the view, so m_nStartPos has to be subtracted between the two.
TEST_F(ChartFixture, AClickShowsTheCrossHairAndTheBoxOfTheBarUnderIt)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    auto* chart = NewChart(1, 640, 360);
    common::CodeProperty code;
    code.codeId = Code600000();
    code.priceScale = 1000;
    code.priceDecimals = 2;
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    const std::vector<common::KlineBar> bars = Walk(200);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), bars, {});
    Drain();
    ASSERT_GT(chart->m_nStartPos, 0);
    const RECT main = chart->GetMainPane()->GetRect();
    const POINT at{(main.left + main.right) / 2, (main.top + main.bottom) / 2};
    chart->MouseDown(0, at, nullptr);
    ASSERT_TRUE(chart->crossCursorOn);
    // The selected bar is an absolute index of the store, inside the view.
    EXPECT_GE(chart->GetSelectedIndex(), chart->m_nStartPos);
    EXPECT_LT(chart->GetSelectedIndex(), chart->m_nEndPos);
    const int bar = chart->GetSelectedIndex();
    // The cursor stands at the x of the bar and not at that of the mouse, so line and box belong
    // to the same bar.
    EXPECT_EQ(chart->cursorX, chart->GetBarX(bar - chart->m_nStartPos));
    char close[32];
    // Prices are held multiplied by the price scale of 1000, so a close of 9700 has to read
    // "9.70". The box shows two decimals because the security says so.
    std::snprintf(close, sizeof close, "%.2f", bars[size_t(bar)].close / 1000);
    EXPECT_EQ(chart->scratchText, close);
    HBITMAP picture = quorvin_test::paintCase(640, 360, [&](HDC dc) {
        RECT all{0, 0, 640, 360};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_TRUE(chart->DrawOverlay(dc));
        // The vertical line of the cross-hair runs through the panes at the cursor.
        int lit = 0;
        // Only the overlay is drawn, on black, so what is lit in this column comes from the cursor
        // and not from candles. The rows run from 30 below the top of the price pane to 329.
        // Asking for more than 250 lit pixels allows for a few interruptions but not for a line
        // that ends with the price pane.
        for (int y = main.top + 30; y < 330; ++y)
            lit += GetPixel(dc, chart->cursorX, y) != RGB(0, 0, 0);
        EXPECT_GT(lit, 250);
    });
    DeleteObject(picture);
    // Moving the mouse moves the selection to the bar under it.
    const POINT left{main.left + 100, at.y};
    chart->MouseMove(0, left, nullptr);
    EXPECT_LT(chart->GetSelectedIndex(), bar);
    // A second click takes the cross-hair away.
    chart->MouseDown(0, left, nullptr);
    EXPECT_FALSE(chart->crossCursorOn);
    chart->Release();
}

// Replaces the clock, so the limit of 500 ms can be tested to the millisecond without waiting.
// lastCodeTick holds the time of the last change of security, and 0 means that no guard runs.
TEST_F(ChartFixture, ClicksWithin500msOfASecurityChangeAreIgnored)
{
    uint64_t now = 10000;
    // The clock function refers to the local variable, so assigning to that variable moves the
    // time. It has to be taken away before the test returns.
    CTechKLineMgr::SetTickSource([&now] { return now; });
    InitChartColorTable(nullptr, nullptr, nullptr);
    auto* chart = NewChart(1, 640, 360);
    common::CodeProperty first;
    first.codeId = Code600000();
    chart->SetCodeProperty(first);
    common::CodeID id = first.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), Walk(200), {});
    Drain();
    const RECT main = chart->GetMainPane()->GetRect();
    const POINT at{(main.left + main.right) / 2, (main.top + main.bottom) / 2};
    // The first security of a chart starts no guard.
    EXPECT_EQ(chart->lastCodeTick, 0u);
    // The page hands the same security again: still no guard.
    chart->SetCodeProperty(first);
    EXPECT_EQ(chart->lastCodeTick, 0u);

    common::CodeProperty other;
    other.codeId.code = "000001";
    other.codeId.market = 2;
    chart->SetCodeProperty(other);
    EXPECT_EQ(chart->lastCodeTick, 10000u);
    // The limit itself counts as over: 499 ms after the change a click is ignored, 500 ms after it
    // is taken. Accepted clicks switch the cross-hair to and fro, on at 500 and off again at 501,
    // so the check compares with the state before the click.
    struct Case {
        uint64_t after;
        bool toggles;
    } cases[] = {{0, false}, {499, false}, {500, true}, {501, true}};
    for (const auto& c : cases) {
        now = 10000 + c.after;
        const int before = chart->crossCursorOn;
        chart->MouseDown(0, at, nullptr);
        EXPECT_EQ(chart->crossCursorOn != before, c.toggles) << c.after << " ms";
    }
    // ChangeSecurity is a security change too; a move inside the guard moves no tip.
    now = 20000;
    chart->ChangeSecurity(first);
    EXPECT_EQ(chart->lastCodeTick, 20000u);
    // The cross-hair is switched on by hand and the selection set to -1. Without the guard a move
    // of three pixels would select a bar, so the unchanged -1 shows that the move was ignored.
    chart->crossCursorOn = 1;
    chart->selectedIndex = -1;
    chart->MouseMove(0, POINT{at.x + 3, at.y}, nullptr);
    EXPECT_EQ(chart->selectedIndex, -1);
    chart->Release();
    CTechKLineMgr::SetTickSource(nullptr);
}

namespace {
// The Stallis date service: records what the pane asks.
struct RecordingSTLS : ISTLSQuote {
    void release() override {}
    int generateRequestID() override { return ++nextId; }
    common::Result subscribe(int, const STLSQuoteSubscribe& s) override
    {
        subscribed.push_back(s.code.code);
        return common::Result::ok();
    }
    common::Result unsubscribe(int) override
    {
        ++unsubscribed;
        return common::Result::ok();
    }
    int nextId = 0, unsubscribed = 0;
    std::vector<std::string> subscribed;
};
} // namespace

// The marks form an extra entry in the pane list that shares the price pane's area. The test
// follows them through showing, resizing, a change of period, saving and hiding, and compares with
// the number of panes counted before they were shown.
TEST_F(ChartFixture, StallisMarksLieOnThePricePaneAndGoAgain)
{
    RecordingSTLS dates;
    CTechKLineMgr::SetStallisQuoteFactory([&dates] { return &dates; });
    auto* chart = NewChart(1, 800, 600);
    common::CodeProperty code;
    code.codeId = Code600000();
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), Walk(120), {});
    Drain();
    const size_t panes = chart->klinePanes.size();

    chart->ShowStallisPane(true);
    ASSERT_TRUE(chart->stallisPane);
    chart->ShowStallisPane(true); // a second one is never made
    EXPECT_EQ(chart->klinePanes.size(), panes + 1);
    EXPECT_TRUE(chart->stallisPane->overlay);
    EXPECT_EQ(chart->stallisPane->name, "Stallis");
    // A RECT is four numbers of the same type without gaps between them, so comparing the bytes
    // compares the values.
    auto same = [](RECT a, RECT b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(chart->stallisPane->pane->GetRect(), chart->GetMainPane()->GetRect()));
    Drain();
    // One code in the list also proves that the second call of ShowStallisPane did not subscribe
    // again.
    EXPECT_EQ(dates.subscribed, std::vector<std::string>{"600000"}) << "the marks ask the dates of the security";

    // A new size: the marks follow the price pane.
    chart->SetRect(RECT{0, 0, 640, 400});
    EXPECT_TRUE(same(chart->stallisPane->pane->GetRect(), chart->GetMainPane()->GetRect()));
    // Marks belong to day bars: five-minute bars let the dates go, day bars ask again.
    const int before = dates.unsubscribed;
    chart->SetPeriodCode(48, 0);
    EXPECT_EQ(chart->stallisPane->pane->GetStyle(), 0u);
    EXPECT_EQ(dates.unsubscribed, before + 1);
    chart->SetPeriodCode(16, 0);
    EXPECT_EQ(chart->stallisPane->pane->GetStyle(), 1u);
    Drain();
    // A saved arrangement never names the marks as a pane of their own.
    MemoryPosition store;
    chart->Layout()->positionCfg = &store;
    // Rebuild takes over the chart's present list, marks included, before it is saved. The layout
    // has to leave the entry out by itself, or a restored chart would get a pane without its
    // service.
    chart->Layout()->Rebuild(2, chart->klinePanes);
    chart->Layout()->SaveLayout(2);
    ASSERT_FALSE(store.views[2].groups.empty());
    for (const auto& group : store.views[2].groups)
        EXPECT_EQ(std::count(group.begin(), group.end(), "Stallis"), 0);
    chart->Layout()->positionCfg = nullptr;
    // A reference of its own keeps the entry alive after the chart has dropped it, so it can be
    // looked for in the list. It is given up before the chart is released, because the pane
    // belongs to that chart and must not outlive it.
    std::shared_ptr<PaneEntry> stallis = chart->stallisPane;
    chart->ShowStallisPane(false);
    EXPECT_FALSE(chart->stallisPane);
    EXPECT_EQ(chart->klinePanes.size(), panes);
    EXPECT_EQ(std::count(chart->klinePanes.begin(), chart->klinePanes.end(), stallis), 0);
    EXPECT_GE(dates.unsubscribed, 1);
    stallis.reset();
    chart->ShowStallisPane(false); // nothing to drop
    chart->Release();
    CTechKLineMgr::SetStallisQuoteFactory(nullptr);
}

namespace {
LRESULT CALLBACK ChartHostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProc(window, message, w, l);
}
} // namespace

// RButtonDown runs a message loop of its own until the drag ends. The messages are therefore
// posted beforehand and the loop finds them in the queue; sent after the call they would come too
// late. The number of range menus goes on counting through the rows.
TEST_F(ChartFixture, ARightDragSelectsARangeAndAShortOneIsAClick)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ChartHostProc;
    wc.lpszClassName = "ChartDragHost";
    RegisterClass(&wc);
    HWND host = CreateWindowEx(0, "ChartDragHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 360, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    auto* chart = NewChart(1, 640, 360);
    std::vector<RECT> ranges;
    chart->rangeMenu = [&](const RECT& range, POINT) { ranges.push_back(range); };
    const RECT main = chart->GetMainPane()->GetRect();
    const int y = (main.top + main.bottom) / 2;
    struct Case {
        const char* what;
        std::vector<std::pair<UINT, int>> messages; // message and x
        // A drag starts at x = 200. Ending at 205 is five pixels away and counts as a click, so no
        // range menu opens. Escape with the mouse at 330 still opens one, while a left click at
        // the same place ends the drag without it.
        size_t ranges;                               // range menus opened so far
    } cases[] = {
        {"a wide drag opens the range menu", {{WM_MOUSEMOVE, 260}, {WM_MOUSEMOVE, 320}, {WM_RBUTTONUP, 320}}, 1},
        {"ten pixels or less is a click", {{WM_MOUSEMOVE, 205}, {WM_RBUTTONUP, 205}}, 1},
        {"Escape ends it like a release", {{WM_MOUSEMOVE, 330}, {WM_KEYDOWN, VK_ESCAPE}}, 2},
        {"a left click ends it without a menu", {{WM_MOUSEMOVE, 330}, {WM_LBUTTONDOWN, 330}}, 2},
        {"a move past the pane is held inside it", {{WM_MOUSEMOVE, 5000}, {WM_RBUTTONUP, 5000}}, 3},
    };
    for (const auto& c : cases) {
        // A key message carries the key in its first parameter, the mouse messages carry the
        // position in the second. The number in the table is thus a key code for WM_KEYDOWN and an
        // x for the others.
        for (auto [message, x] : c.messages)
            PostMessage(host, message, message == WM_KEYDOWN ? WPARAM(x) : 0,
                        message == WM_KEYDOWN ? 0 : MAKELPARAM(x, y + 10));
        EXPECT_TRUE(chart->RButtonDown(0, POINT{200, y}, host, nullptr)) << c.what;
        EXPECT_EQ(ranges.size(), c.ranges) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        EXPECT_TRUE(IsRectEmpty(&chart->statRect)) << c.what; // no statistics window keeps it
    }
    // The range ends at 321 after a drag to 320, as the right edge of a rectangle lies one past
    // its last pixel. The entry at index 2 comes from the last row, where the mouse went to 5000.
    EXPECT_EQ(ranges[0].left, 200);
    EXPECT_EQ(ranges[0].right, 321);
    EXPECT_LE(ranges[2].right, main.right); // held inside the pane's drawing area
    EXPECT_FALSE(chart->RButtonDown(0, POINT{200, y}, nullptr, nullptr)); // no window: nothing
    chart->Release();
    DestroyWindow(host);
}

namespace {
// The host of a chart that the client releases while the chart's right-button loop or one of its
// dialogs runs, as a client closing under an open menu or dialog does: a dialog active over it
// goes with its owner.
constexpr UINT kReleaseChart = WM_APP + 7;
// A window procedure gets no context from the test, so the chart to release and the caption of the
// dialog it closed are passed through these two globals. A null pointer after the loop tells the
// test that the release took place.
CTechKLineMgr* g_chartToRelease = nullptr;
std::string g_dialogClosed;
LRESULT CALLBACK ReleasingHostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == kReleaseChart && g_chartToRelease) {
        // The pointer is cleared before Release runs. Should the release bring another such
        // message, it would find null and not release the chart a second time.
        std::exchange(g_chartToRelease, nullptr)->Release();
        if (HWND dialog = GetActiveWindow(); dialog && dialog != window) {
            // The caption is read before the window is destroyed, since it is gone afterwards. The
            // buffer's size is passed along, so a longer caption is cut short and stays
            // terminated.
            char caption[64] = {};
            GetWindowText(dialog, caption, sizeof caption);
            g_dialogClosed = caption;
            DestroyWindow(dialog);
        }
        return 0;
    }
    return DefWindowProc(window, message, w, l);
}
HWND ReleasingHost(DWORD style)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ReleasingHostProc;
    wc.lpszClassName = "ChartReleasingHost";
    RegisterClass(&wc); // once per program; later calls find it registered
    return CreateWindowEx(0, "ChartReleasingHost", "", WS_POPUP | style, 0, 0, 640, 360, nullptr, nullptr,
                          nullptr, nullptr);
}
} // namespace

// The loop in RButtonDown has to notice after each message and after the menu's command that its
// chart is gone, and leave without reading a member. It must still give back the mouse capture and
// return TRUE. The three rows release the chart at different places of the loop.
TEST_F(ChartFixture, AChartReleasedDuringItsRightButtonLoopIsNotTouchedAfterwards)
{
    HWND host = ReleasingHost(WS_VISIBLE);
    ASSERT_NE(host, nullptr);
    struct Case {
        const char* what;
        bool byRangeMenu;                            // released inside the range menu's command
        std::vector<std::pair<UINT, int>> messages; // message and x
    } cases[] = {
        {"the range menu's dialog outlives the chart", true,
         {{WM_MOUSEMOVE, 260}, {WM_MOUSEMOVE, 320}, {WM_RBUTTONUP, 320}}},
        {"a message of the drag releases it, a right click follows", false,
         {{WM_MOUSEMOVE, 205}, {kReleaseChart, 0}, {WM_RBUTTONUP, 205}}},
        {"released while the drag goes on", false,
         {{WM_MOUSEMOVE, 260}, {kReleaseChart, 0}, {WM_MOUSEMOVE, 320}, {WM_RBUTTONUP, 320}}},
    };
    for (const auto& c : cases) {
        auto* chart = NewChart(1, 640, 360);
        const RECT main = chart->GetMainPane()->GetRect();
        const int y = (main.top + main.bottom) / 2;
        int menus = 0;
        // The counter goes up before the release. This function is stored in the chart's rangeMenu
        // and may be destroyed together with it, so nothing it captured is used after Release.
        chart->rangeMenu = [&menus, chart](const RECT&, POINT) {
            ++menus;
            chart->Release();
        };
        // The first row releases the chart through the menu and leaves the global null. For the
        // other two rows the null found after the call proves that the message was handled.
        g_chartToRelease = c.byRangeMenu ? nullptr : chart;
        for (auto [message, x] : c.messages)
            PostMessage(host, message, 0, MAKELPARAM(x, y + 10));
        EXPECT_TRUE(chart->RButtonDown(0, POINT{200, y}, host, nullptr)) << c.what;
        EXPECT_EQ(menus, c.byRangeMenu ? 1 : 0) << c.what;
        EXPECT_EQ(g_chartToRelease, nullptr) << c.what << ": the chart was released";
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        MSG left; // the input the loop left when it ended early
        // A loop that ended early leaves mouse messages in the queue. They are removed here, or
        // the next row's loop would take them for its own drag and end too soon.
        while (PeekMessage(&left, host, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    DestroyWindow(host);
}

// The browser runs a loop of its own inside ShowMemoBrowser, and the message posted before the
// call reaches the closer there. The closer releases the chart and destroys the browser's window,
// after which the call has to return without touching the chart. The test therefore has no Release
// at its end.
TEST_F(ChartFixture, AChartReleasedWhileItsMemoBrowserRunsIsNotTouchedAfterwards)
{
    HWND closer = ReleasingHost(0);
    ASSERT_NE(closer, nullptr);
    auto* chart = NewKLineChart(640, 360);
    ASSERT_EQ(chart->techType, 2);
    // The gate is shared, so this copy can be read after the chart is gone. Its open flag turning
    // false is how later code learns that the chart has ended.
    const std::shared_ptr<ChartTaskGate> gate = chart->TaskGate();
    g_chartToRelease = chart;
    g_dialogClosed.clear();
    PostMessage(closer, kReleaseChart, 0, 0);
    EXPECT_EQ(ShowMemoBrowser(*chart), 1);
    EXPECT_EQ(g_chartToRelease, nullptr) << "the chart was released while the browser ran";
    EXPECT_EQ(g_dialogClosed, "浏览备忘录");
    EXPECT_FALSE(gate->open.load());
    DestroyWindow(closer);
}

namespace {
// Minute i of a trading day (09:30 to 11:30, 13:01 to 15:00) on `date`, each day its own level.
std::vector<common::TimeShareData> TrendDay(int date, int n, double level)
{
    std::vector<common::TimeShareData> points;
    for (int i = 0; i < n; ++i) {
        // Minute 120 gives 690, which is 11:30, and minute 121 gives 780 + 1 = 781, which is
        // 13:01. The noon break is jumped over here, as in the chart's own time axis.
        const int minutes = i <= 120 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
        common::TimeShareData p;
        // The time is again a decimal key, the date, then hours, minutes and seconds, then three
        // digits for milliseconds. Minute 30 of 20240105 is 600 minutes, 100000 as clock digits,
        // so the key reads 20240105100000000.
        p.time = (uint64_t(date) * 1000000ull + uint64_t(minutes / 60 * 10000 + minutes % 60 * 100)) * 1000ull;
        // A slow wave with a small rise gives the picture a shape. At minute 0 both parts are zero
        // and the price is the level itself.
        p.price = std::round(level + 60 * std::sin(i / 11.0) + i * 0.2);
        p.averagePrice = level;
        p.volume = 100 + (i * 37) % 300;
        p.amount = p.price * double(p.volume);
        p.previousClose = level - 20;
        points.push_back(p);
    }
    return points;
}

// The call auction's minutes 09:15 to 09:25 of `date` at one price.
std::vector<common::CallAuctionItem> AuctionMinutes(int date, double price, uint64_t volume)
{
    std::vector<common::CallAuctionItem> auction;
    // The eleven minutes lie within one hour, so 900 + m can be read as clock digits directly: 15
    // gives 915, which is 09:15.
    for (int m = 15; m <= 25; ++m) {
        common::CallAuctionItem item;
        item.time = (uint64_t(date) * 1000000ull + uint64_t(900 + m) * 100ull) * 1000ull;
        item.price = price;
        item.volume = volume;
        auction.push_back(item);
    }
    return auction;
}

// One pushed minute, given by its clock digits: 1130 becomes 11:30:00. Its average lies 50 under
// the price, so the two lines stay apart.
common::TimeShareData TrendPush(int date, int hhmm, double price)
{
    common::TimeShareData p;
    p.time = (uint64_t(date) * 1000000ull + uint64_t(hhmm) * 100ull) * 1000ull;
    p.price = price;
    p.averagePrice = price - 50;
    p.volume = 50;
    return p;
}
} // namespace

// Five days asked at once and answered in no order: each answer fills its own day, the oldest
// at the left and today at the right; today's pushes extend today's part.
TEST_F(ChartFixture, FiveDaysAnsweredInAnyOrderKeepEveryDayInItsPlace)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    auto* chart = NewChart(0, 800, 400);
    ASSERT_EQ(chart->techType, 1);
    common::CodeProperty code;
    code.codeId = Code600000();
    code.priceScale = 1000;
    code.priceDecimals = 2;
    code.preClose = 10000;
    code.shortName = "TEST";
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    EXPECT_EQ(wrapper->auctionRequests, 1); // one day of a stock: its call auction too
    // The test counts days from the oldest, k = 0, as they stand on the chart from left to right.
    // The chart holds them the other way round, newest first, and sorts what it is given, so a
    // caller may pass any order.
    const int days[5] = {20240102, 20240103, 20240104, 20240105, 20240108}; // oldest first
    chart->SetTimeShareDays({days, days + 5});
    EXPECT_EQ(chart->timeShareDates, (std::vector<int>{20240108, 20240105, 20240104, 20240103, 20240102}));
    ASSERT_EQ(wrapper->multiDayRequests.size(), 1u);
    const auto& [requestId, request] = *wrapper->multiDayRequests.begin();
    EXPECT_EQ(request.dates, (std::vector<uint32_t>{20240108, 20240105, 20240104, 20240103, 20240102}))
        << "newest first: the first day is the one subscribed to";
    EXPECT_EQ(request.code.code, "600000");
    EXPECT_EQ(wrapper->auctionRequests, 1); // no call auction for several days
    // With several days each one takes 240 points, and the axis has 5 x 240 + 1 = 1201 slots, the
    // last of them for today's close. Point m of day k therefore stands at k x 240 + m, which the
    // checks below rely on.
    const int perDay = chart->fenshiData.PointsPerDay();
    ASSERT_EQ(perDay, 240);
    EXPECT_EQ(chart->GetMainPane()->GetSlotCount(), 5 * perDay + 1) << "the panes are laid out for five days";

    // Day k (0 the oldest) trades around 10.00 + k x 0.30; today has 120 minutes so far.
    auto level = [](int k) { return 10000.0 + 300 * k; };
    // The date of this answer is not among the five. It carries the right request id, so the id
    // alone is not enough for an answer to be placed; the date of its points is checked too. The
    // count can be read at once, as time-sharing answers are stored during the call.
    chart->onHistoryTimeShare(requestId, RecordingWrapper::ok(), TrendDay(20240110, 241, 9000), {}); // not asked
    EXPECT_EQ(chart->dataCount, 0);
    for (int k : {2, 4, 0, 3, 1})
        chart->onHistoryTimeShare(requestId, RecordingWrapper::ok(), TrendDay(days[k], k == 4 ? 120 : 241, level(k)),
                                  {});
    EXPECT_EQ(chart->fenshiData.LoadedDays(), 5);
    // Four full days and the 120 minutes of today make 4 x 240 + 120 = 1080. The older answers
    // bring 241 points each, and the last one is left out so that the next day starts at its own
    // place.
    EXPECT_EQ(chart->dataCount, 4 * perDay + 120);
    // The indicators' minute series holds every day answered, in time order.
    // An older day holds 240 points (its 15:00 is not kept), as its prices do: bar i is point i.
    const auto& series = chart->fenshiData.Bars().Bars();
    EXPECT_EQ(series.size(), size_t(4 * perDay + 120));
    EXPECT_TRUE(std::is_sorted(series.begin(), series.end(),
                               [](const common::KlineBar& a, const common::KlineBar& b) { return a.time < b.time; }));
    EXPECT_EQ(series.front().time / 1000000000ull, uint64_t(days[0]));
    EXPECT_EQ(series.back().time / 1000000000ull, uint64_t(days[4]));
    EXPECT_EQ(chart->m_nEndPos, chart->dataCount);
    // This is a reference to the chart's own prices, so the checks after the later answers and
    // pushes see the current values without asking again.
    const std::vector<TrendPoint>& prices = chart->fenshiData.Prices();
    // The first point of each day is compared in both series, the bars for the indicators and the
    // prices for the line. If one of them kept a 15:00 point the other dropped, they would drift
    // apart by one more point with each day.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(series[size_t(k * perDay)].time, TrendDay(days[k], 1, level(k))[0].time) << "day " << k;
        EXPECT_DOUBLE_EQ(prices[size_t(k * perDay)].price, TrendDay(days[k], 1, level(k))[0].price) << "day " << k;
        std::string caption;
        chart->fenshiData.FormatDayTitle(k * perDay + 10, caption);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%04d %02d-%02d", days[k] / 10000, days[k] / 100 % 100, days[k] % 100);
        EXPECT_EQ(caption, expected) << "the axis names day " << k << " at its place";
    }
    // Every pane leaves its day gap right before each day's first point, where the time axis
    // names 09:30 (the panes put the gaps 241 points apart: a day's first point stood left of
    // the gap and the axis read 15:00 there).
    int panes = 0;
    for (auto& entry : chart->fenshiPanes) {
        // Panes that are hidden or have another number of slots are not laid out over the five
        // days and are passed over. The count after the loop makes sure that at least the price
        // and volume panes were really examined.
        if (!entry->shown || !entry->pane || entry->pane->GetSlotCount() != 5 * perDay + 1)
            continue;
        ++panes;
        CTechKLineImp* pane = entry->pane.get();
        for (int k = 1; k < 5; ++k) {
            const int first = k * perDay;
            // At a width of 800 for 1201 slots neighbouring points are at most one pixel apart. A
            // step of three or more is therefore the gap, and it must lie before the day's first
            // point and not after it.
            EXPECT_GE(pane->GetBarX(first, -1) - pane->GetBarX(first - 1, -1), 3) << entry->name << " day " << k;
            EXPECT_LE(pane->GetBarX(first + 1, -1) - pane->GetBarX(first, -1), 1) << entry->name << " day " << k;
        }
    }
    EXPECT_GE(panes, 2);
    for (int k = 1; k < 5; ++k) {
        // Minute 239 of an older day is 14:59, since its 15:00 is not kept, and the next point is
        // already 09:30 of the following day.
        const std::pair<int, const char*> texts[] = {{k * perDay - 1, "14:59"}, {k * perDay, "09:30"}, {k * perDay + 30, "10:00"}};
        for (const auto& [point, expected] : texts) {
            std::string text;
            EXPECT_EQ(chart->GetTrendTimeText(text, point, 3), 1);
            EXPECT_EQ(text, expected) << point;
        }
    }

    // An answer mixing two days cannot be placed: the day shown stays.
    std::vector<common::TimeShareData> mixed = TrendDay(days[2], 241, 5000);
    mixed[7].time = TrendDay(days[3], 8, 5000)[7].time;
    chart->onHistoryTimeShare(requestId, RecordingWrapper::ok(), mixed, {});
    EXPECT_DOUBLE_EQ(prices[size_t(2 * perDay)].price, TrendDay(days[2], 1, level(2))[0].price);
    EXPECT_EQ(chart->dataCount, 4 * perDay + 120);

    // Today's next minute (11:30, minute 120) reaches today's part and moves the chart; a late
    // point of an older day is not written over today's same minute.
    chart->onRealTimeTimeShare(requestId, RecordingWrapper::ok(), {TrendPush(days[3], 1130, 20000)}, {});
    EXPECT_EQ(chart->dataCount, 4 * perDay + 120);
    // The same minute for today is taken: the count goes to 1081 and the price stands at index
    // 1080. The fourth day's own 11:30, at 3 x 240 + 120 = 840, keeps the value its answer
    // brought.
    chart->onRealTimeTimeShare(requestId, RecordingWrapper::ok(), {TrendPush(days[4], 1130, 11300)}, {});
    EXPECT_EQ(chart->dataCount, 4 * perDay + 121);
    EXPECT_EQ(chart->m_nEndPos, chart->dataCount);
    EXPECT_DOUBLE_EQ(prices[size_t(4 * perDay + 120)].price, 11300);
    EXPECT_DOUBLE_EQ(prices[size_t(3 * perDay + 120)].price, TrendDay(days[3], 121, level(3))[120].price);
    Drain();

    HBITMAP picture = quorvin_test::paintCase(800, 400, [&](HDC dc) {
        RECT all{0, 0, 800, 400};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_TRUE(chart->Draw(dc));
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "manager_five_days"));
    DeleteObject(picture);
    chart->Release();
}

// ---- layout notifications ----

namespace {
struct Listener : ICursorListener {
    void SetPeriod(int code) override { period = code; }
    void SetCursorTime(uint64_t t) override { time = t; }
    int period = -1;
    uint64_t time = 0;
};
} // namespace

// Runs each notification against a fresh chart in the K-line view with one request out, and
// compares what changed: requests sent, requests still out, view and period. Many rows expect no
// change, which matters as much as the others, because these messages also reach charts they do
// not concern.
TEST_F(ChartFixture, LayoutNotificationsTable)
{
    Listener listener;
    const int listenerId = RegisterCursorListener(&listener);
    struct Case {
        const char* what;
        UINT message;
        std::map<std::string, std::string> params;
        int historyMemory;
        int requestsAfter;   // K-line and time-sharing requests sent by the message
        bool cancelsAll;     // no request stays out afterwards
        int techTypeAfter;
        int periodAfter;
        int special = 0;
    };
    // Notification parameters travel as text, so numbers are written as strings. The row with week
    // bits joins view and period in one number: the mapped code of period 128 with the view 2 in
    // its low bits.
    auto id = [&](int v) { return std::to_string(v); };
    const Case cases[] = {
        {"1005 keeps the K-line view", 1005, {{"tech_type", "2"}}, 0, 0, false, 2, 16},
        {"1005 to time-sharing", 1005, {{"tech_type", "1"}}, 0, 0, false, 1, 16},
        {"1005 with week bits", 1005, {{"tech_type", id(MapChartPeriodCode(128) | 2)}}, 0, 1, false, 2, 128},
        {"1005 without parameter", 1005, {}, 0, 0, false, 2, 16},
        {"1007 leaves the page", 1007, {}, 0, 0, true, 2, 16},
        {"1007 of history memory", 1007, {}, 1, 0, false, 2, 16},
        {"1009 registered listener", 1009, {{"mouse_time", id(listenerId)}}, 0, 0, false, 2, 16},
        {"1009 unknown id", 1009, {{"mouse_time", "12345678"}}, 0, 0, false, 2, 16},
        {"1014 new date", 1014, {{"Date", "20240105"}, {"Time", "100000"}}, 1, 1, false, 2, 16},
        {"1014 without history memory", 1014, {{"Date", "20240105"}}, 0, 0, false, 2, 16},
        {"1024 from another chart", 1024, {{"message_from", "999999"}}, 0, 0, false, 2, 16},
        {"10009 opens a formula", 10009, {{"express_name", "VOL"}, {"IsOpenExpress", "0"}}, 0, 0, false, 2, 16},
        {"1015 configuration changed", 1015, {}, 0, 0, false, 2, 16},
        {"1018 in the K-line view", 1018, {}, 0, 0, false, 2, 16},
        {"40004 empty code of the special chart", 40004, {{"code", ""}}, 0, 0, true, 2, 16, 1},
        {"40004 of another chart", 40004, {{"code", ""}}, 0, 0, false, 2, 16, 0},
        {"40010 period of the special chart", 40010, {{"period", "48"}}, 0, 1, false, 2, 48, 1},
        {"40010 of another chart", 40010, {{"period", "48"}}, 0, 0, false, 2, 16, 0},
    };
    for (const auto& c : cases) {
        // The records are emptied before each chart is made, so the counts before and after belong
        // to this chart alone. Its first request is part of the earlier count and does not show in
        // the difference.
        wrapper->klineRequests.clear();
        wrapper->shareRequests.clear();
        auto* chart = new CTechKLineMgr(c.historyMemory, c.special, 0);
        CDrawBaseParam create;
        create.SetInt("tech_type", 2);
        chart->Create(&create);
        common::CodeID code = Code600000();
        chart->GetRequestData(nullptr, &code, 1);
        const size_t before = wrapper->klineRequests.size() + wrapper->shareRequests.size();
        CDrawBaseParam params;
        for (auto& [k, v] : c.params)
            params.SetString(k, v);
        // A row without parameters passes null, to check that the handler copes with it. Only 1007
        // gets an empty parameter object; the call with null for that message is made in the
        // splitter test.
        chart->OnLayoutNotify(c.message, c.params.empty() && c.message != 1007 ? nullptr : &params);
        Drain();
        const size_t after = wrapper->klineRequests.size() + wrapper->shareRequests.size();
        EXPECT_EQ(int(after - before), c.requestsAfter) << c.what;
        EXPECT_EQ(chart->KlineRequestIds().empty(), c.cancelsAll) << c.what;
        EXPECT_EQ(chart->techType, c.techTypeAfter) << c.what;
        EXPECT_EQ(chart->periodCode, c.periodAfter) << c.what;
        // The expected id is taken from the row's text: the registered listener is remembered and
        // the unknown id leaves 0. Changing the words of those two rows would change what is
        // checked.
        if (c.message == 1009) {
            EXPECT_EQ(chart->cursorListenerId, std::string(c.what).find("registered") != std::string::npos ? listenerId : 0)
                << c.what;
        }
        if (c.message == 1024) {
            EXPECT_EQ(chart->watchListUpdates, 1) << c.what;
        }
        if (c.message == 40004) {
            // Emptying the code affects just the special chart. The other chart keeps its security
            // and its request, so both checks can use the same flag of the row.
            EXPECT_EQ(chart->GetCodeRecord()->codeId.code.empty(), c.cancelsAll) << c.what;
        }
        chart->Release();
    }
    EXPECT_EQ(listener.period, 16);
    UnregisterCursorListener(listenerId);

    // A watch-list change sent by the chart itself changes nothing.
    auto* chart = new CTechKLineMgr(0, 0, 0);
    CDrawBaseParam self;
    self.SetInt("message_from", chart->chartId);
    chart->OnLayoutNotify(1024, &self);
    EXPECT_EQ(chart->watchListUpdates, 0);
    chart->Release();
}

// ---- indicator switching ----

TEST_F(ChartFixture, SwitchIndicatorResultCodes)
{
    SetIndicatorPaneMaker([](CManagerBase* owner, IRegionNode* node, float width) {
        return std::make_shared<CTechKLineImp>(owner, node, width);
    });
    std::vector<std::string> usage;
    SetUsageLogger([&](const std::string& event, const std::string& name, const std::string&, const std::string&) {
        usage.push_back(event + ":" + name);
    });
    // The height of 620 leaves 600 for the panes and 20 for the strip with the time axis. The
    // pixel checks further down count on these 600.
    auto* chart = NewChart(1, 800, 620);
    common::CodeProperty code;
    code.codeId = Code600000();
    chart->SetCodeProperty(code);
    usage.clear(); // the new security's record of the indicators it is shown with
    // Writes the panes as names and marks an overlay with an asterisk, so one comparison covers
    // order, names and which of them lie over the price pane.
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& e : chart->klinePanes)
            out.push_back(e->kind == kPanePrice ? "MAIN" : e->name + (e->overlay ? "*" : ""));
        return out;
    };
    // The two names are given as bytes, so they are compared exactly as the chart holds them,
    // independent of the encoding this source file is stored in.
    const std::string gold = "\xbb\xc6\xbd\xf0\xc2\xf2\xb5\xe3", money = "\xd7\xca\xbd\xf0\xbc\xe0\xbf\xd8";
    ASSERT_EQ(names(), (std::vector<std::string>{"MAIN", "MA*", money, gold}));

    auto formulaOf = [](const char* name, int kind, int style) {
        formula::ExpPropery e;
        e.name = name;
        e.kind = uint8_t(kind);
        e.style = style;
        return e;
    };
    struct Case {
        const char* what;
        formula::ExpPropery request;
        int allowRemove;
        int result;
        std::vector<std::string> panes;
    };
    // The rows build on each other, so their order is part of the test. Style 8 marks a formula
    // that goes over the price pane. An overlay that replaces another stays at its index, while a
    // new one is put at the end of the list: SAR* comes after the two indicator panes. The trading
    // system changes no pane; it shows up as a property of the price pane.
    const Case cases[] = {
        {"overlay gets another formula", formulaOf("BOLL", 1, 8), 1, 0x100, {"MAIN", "BOLL*", money, gold}},
        {"the same overlay again is removed", formulaOf("BOLL", 1, 8), 1, 1, {"MAIN", money, gold}},
        {"an overlay where none is", formulaOf("SAR", 1, 8), 1, 0x10, {"MAIN", money, gold, "SAR*"}},
        {"the same without removal stays", formulaOf("SAR", 1, 8), 0, 0, {"MAIN", money, gold, "SAR*"}},
        {"the bottom pane gets the formula", formulaOf("KDJ", 1, 0), 0, 0x200, {"MAIN", money, "KDJ", "SAR*"}},
        {"a trading system", formulaOf("TRADE", 4, 0), 0, 0, {"MAIN", money, "KDJ", "SAR*"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chart->SwitchIndicator(c.request, c.allowRemove), c.result) << c.what;
        EXPECT_EQ(names(), c.panes) << c.what;
        Drain();
    }
    EXPECT_EQ(chart->GetMainPane()->GetTradeSystem(), "TRADE");
    // The name is written in small letters here and still counts as the same trading system, so
    // the comparison ignores case and the second request switches it off.
    EXPECT_EQ(chart->SwitchIndicator(formulaOf("trade", 4, 0), 0), 0);
    Drain();
    EXPECT_EQ(chart->GetMainPane()->GetTradeSystem(), ""); // the same name again switches it off
    EXPECT_EQ(usage.size(), 3u); // BOLL, SAR and KDJ switched in; removals and trading systems are no switch
    EXPECT_EQ(usage.front(), "\xd6\xb8\xb1\xea\xc7\xd0\xbb\xbb:BOLL");

    // With the price pane alone the secondary panes are built around the new indicator.
    for (PaneEntry* pane : {chart->klinePanes[1].get()})
        chart->RemoveIndicatorPane(pane);
    chart->RemoveIndicatorPane(chart->klinePanes[1].get());
    ASSERT_EQ(names(), (std::vector<std::string>{"MAIN", "SAR*"}));
    // No pane is left below the price pane, so there is nothing to replace. The new pane gets the
    // lower part: the line goes to 600 x 0.6 = 360, the pane reaches down to 600, and one splitter
    // lies between them.
    EXPECT_EQ(chart->SwitchIndicator(formulaOf("MACD", 1, 0), 0), 0x20);
    EXPECT_EQ(names(), (std::vector<std::string>{"MAIN", "SAR*", "MACD"}));
    EXPECT_EQ(chart->klinePanes[0]->rect.bottom, int((600 - 0) * 0.6f));
    EXPECT_EQ(chart->klinePanes[2]->rect.bottom, 600);
    EXPECT_TRUE(chart->klinePanes[2]->bottom);
    EXPECT_EQ(chart->Layout()->Splitters().size(), 1u);

    // A template replaces the secondary panes; its share goes to the price pane.
    TechTemplete templ{};
    std::strcpy(templ.name, "T");
    std::strcpy(templ.Default_Index, "VOL,1:MACD,1:KDJ,1");
    templ.raito = 0.5;
    chart->ApplyTemplate(&templ, 0);
    // The overlay SAR* survives the template, as the template replaces just the panes below the
    // price.
    EXPECT_EQ(names(), (std::vector<std::string>{"MAIN", "SAR*", "VOL", "MACD", "KDJ"}));
    auto ratios = chart->Layout()->Ratios();
    ASSERT_EQ(ratios.size(), 3u);
    // The lines stand on whole pixels, and one pixel of 600 is about 0.0017 of the height. The
    // tolerance of 0.002 allows for that rounding.
    EXPECT_NEAR(ratios[0], 0.5, 2e-3);
    EXPECT_NEAR(ratios[1], 0.6667, 2e-3);
    EXPECT_NEAR(ratios[2], 0.8333, 2e-3);
    EXPECT_EQ(chart->klineTemplateName, "T");
    Drain();
    chart->Release();
    SetUsageLogger(nullptr);
}

// ---- overlaid securities ----

namespace {
// An overlaid security's pane for the test: it records what it was asked to fetch.
class OverlayPane : public CTechKLineImp {
public:
    OverlayPane(CManagerBase* owner, IRegionNode* node, float width) : CTechKLineImp(owner, node, width) {}
    BOOL GetRequestData(void*, common::CodeID* security, int) override
    {
        if (security)
            asked.push_back(security->code);
        return TRUE;
    }
    std::vector<std::string> asked;
};
} // namespace

// Fills the eight places, tries a ninth and takes overlays away again. The results differ by case:
// 0 for a security without a code, -1 for a refusal, 16 for a single one accepted, and the number
// added when several are passed at once.
TEST_F(ChartFixture, EightOverlaidSecuritiesAndTheNinthRefused)
{
    SetOverlayPaneMaker([](CManagerBase* owner, IRegionNode* node, float width, const common::CodeProperty&, int) {
        return std::make_shared<OverlayPane>(owner, node, width);
    });
    std::vector<std::string> usage;
    SetUsageLogger([&](const std::string& event, const std::string& a, const std::string&, const std::string&) {
        usage.push_back(event + ":" + a);
    });
    auto* chart = NewChart(1, 800, 600);
    common::CodeProperty own;
    own.codeId = Code600000();
    chart->SetCodeProperty(own);
    usage.clear(); // the new security's record of the indicators it is shown with
    // The digit is appended to five zeros, so this gives a six-digit code just for numbers of one
    // digit, which 1 to 9 are.
    auto security = [](int i) {
        common::CodeProperty p;
        p.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "00000" + std::to_string(i));
        return p;
    };
    EXPECT_EQ(chart->AddOverlayStock(common::CodeProperty{}), 0);  // no code: ignored
    EXPECT_EQ(chart->AddOverlayStock(own), -1);                     // the chart's own security
    std::vector<common::CodeProperty> chosen;
    for (int i = 1; i <= 6; ++i)
        chosen.push_back(security(i));
    EXPECT_EQ(chart->AddOverlayStocks(chosen), 6);
    EXPECT_EQ(chart->AddOverlayStock(security(7)), 16);
    EXPECT_EQ(chart->AddOverlayStock(security(8)), 16);
    EXPECT_EQ(chart->OverlayCount(), 8);
    EXPECT_EQ(chart->AddOverlayStock(security(9)), -1);
    EXPECT_EQ(chart->OverlayCount(), 8);
    // With overlays the price axis changes to mode 6, in which the securities are compared in
    // percent. Prices of different size could not share an axis otherwise.
    EXPECT_EQ(chart->rangeMode, 6);
    // Each overlay fetched its own security and lies over the price pane.
    int checked = 0;
    for (auto& e : chart->klinePanes)
        if (e->kind == kPaneOverlayStock) {
            auto* pane = static_cast<OverlayPane*>(e->pane.get());
            ASSERT_EQ(pane->asked.size(), 1u);
            EXPECT_EQ(pane->asked[0], e->security.codeId.code);
            EXPECT_EQ(std::memcmp(&e->rect, &chart->klinePanes[0]->rect, sizeof(RECT)), 0);
            ++checked;
        }
    EXPECT_EQ(checked, 8);
    // Eight records for eight accepted securities: the refused ones, the chart's own, the one
    // without a code and the ninth, left none.
    EXPECT_EQ(usage.size(), 8u);
    // Adding one again takes it away (a free overlay in no slot).
    EXPECT_EQ(chart->AddOverlayStock(security(3)), 16);
    EXPECT_EQ(chart->OverlayCount(), 7);
    chart->RemoveOverlaySecurities();
    EXPECT_EQ(chart->OverlayCount(), 0);
    chart->Release();
    SetOverlayPaneMaker(nullptr);
    SetUsageLogger(nullptr);
}

// The overlaid securities stay with another security or period while the user keeps them
// (command 30, the default) and go with the old one once he does not (command 31).
TEST_F(ChartFixture, OverlaysGoWithTheSecurityOrPeriodOnlyWhenNotKept)
{
    SetOverlayPaneMaker([](CManagerBase* owner, IRegionNode* node, float width, const common::CodeProperty&, int) {
        return std::make_shared<OverlayPane>(owner, node, width);
    });
    auto* chart = NewChart(1, 800, 600);
    auto security = [](const char* code) {
        common::CodeProperty p;
        p.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SZ, code);
        return p;
    };
    common::CodeProperty own;
    own.codeId = Code600000();
    chart->SetCodeProperty(own);
    ASSERT_EQ(chart->AddOverlayStock(security("000001")), 16);
    ASSERT_EQ(chart->OverlayCount(), 1);
    chart->SetCodeProperty(security("000002"));
    EXPECT_EQ(chart->OverlayCount(), 1) << "kept by default";
    chart->SetPeriodCode(128, 0);
    EXPECT_EQ(chart->OverlayCount(), 1);

    chart->OnToolBarCommand(MenuListStruct(0, 31, ""));
    // Setting the same security again is no change, so the overlay stays although it is no longer
    // to be kept. A page may hand over its security repeatedly without losing the overlays.
    chart->SetCodeProperty(security("000002")); // the same security: nothing goes
    EXPECT_EQ(chart->OverlayCount(), 1);
    chart->SetCodeProperty(security("000063"));
    EXPECT_EQ(chart->OverlayCount(), 0);
    // The change of security removed the overlay, so a new one is added to test the change of
    // period by itself.
    ASSERT_EQ(chart->AddOverlayStock(security("000001")), 16);
    chart->SetPeriodCode(16, 0);
    EXPECT_EQ(chart->OverlayCount(), 0);
    chart->Release();
    SetOverlayPaneMaker(nullptr);
}

// The tick chart overlays nothing and says so: "分笔图中不支持代码或指数代码的叠加！" in an
// information box.
TEST_F(ChartFixture, TheTickChartRefusesAnOverlayAndSaysWhy)
{
    SetOverlayPaneMaker([](CManagerBase* owner, IRegionNode* node, float width, const common::CodeProperty&, int) {
        return std::make_shared<OverlayPane>(owner, node, width);
    });
    auto* chart = NewChart(1, 800, 600);
    common::CodeProperty own;
    own.codeId = Code600000();
    chart->SetCodeProperty(own);
    // Code 0 is the tick chart. It is set before the overlay is tried, since the refusal depends
    // on the period shown.
    chart->SetPeriodCode(0, 0);
    std::vector<platform::MessageBoxRequest> boxes;
    // The message box is answered by this function, which notes it and returns IDOK. Without it
    // the test would wait for somebody to press the button. The earlier responder is kept and put
    // back right after the call, because this one refers to a local list.
    auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    common::CodeProperty other;
    other.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "000001");
    EXPECT_EQ(chart->AddOverlayStock(other), -1);
    platform::setMessageBoxResponder(previous);
    EXPECT_EQ(chart->OverlayCount(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "分笔图中不支持代码或指数代码的叠加！");
    EXPECT_NE(boxes[0].type & MB_ICONINFORMATION, 0u);
    chart->Release();
    SetOverlayPaneMaker(nullptr);
}

// With both configured overlays on (叠加大盘指数, 叠加行业指数) a stock shows its exchange's
// benchmark index and its industry index; another stock takes its own in the same panes, and an
// index shows neither.
TEST_F(ChartFixture, TheConfiguredOverlaysFollowTheSecurityShown)
{
    SetOverlayPaneMaker([](CManagerBase* owner, IRegionNode* node, float width, const common::CodeProperty&, int) {
        return std::make_shared<OverlayPane>(owner, node, width);
    });
    struct Options : managertest::MemoryKLineTab {
        bool IsMarketIndustryDisplay(int which) override { return which == 0 || which == 1; }
    } options;
    // Knows four securities and refuses others. The market is part of the key because codes repeat
    // between markets: 000001 is an index in Shanghai and a stock in Shenzhen.
    struct Store : candleviewtest::PropertyStoreStandIn {
        std::map<std::string, common::CodeProperty> known;
        common::Result getCodeProperty(const common::CodeID& code, common::PtrCodeProperty& out) override
        {
            auto found = known.find(code.code + "." + std::to_string(code.market));
            if (found == known.end())
                return common::Result::fail("none");
            out = std::make_shared<common::CodeProperty>(found->second);
            return common::Result::ok();
        }
        void add(const common::CodeID& code) { known[code.code + "." + std::to_string(code.market)] = common::CodeProperty(code); }
    } store;
    const common::CodeID shIndex(common::KIND_INDEX, common::MARKET_SH, "000001"),
        szIndex(common::KIND_INDEX, common::MARKET_SZ, "399001"),
        banks(common::KIND_BLOCK, 6, "881155"), estate(common::KIND_BLOCK, 6, "881153");
    for (const auto& code : {shIndex, szIndex, banks, estate})
        store.add(code);
    auto* chart = NewChart(1, 800, 600);
    // Options and store are set before the first security, since that is when the configured
    // overlays are looked up. Both objects are declared before the chart and so are still there
    // when it is released.
    chart->klineTabCfg = &options;
    chart->codePropertyMng = &store;
    auto shown = [&] {
        std::vector<std::string> codes;
        for (auto& e : chart->klinePanes)
            if (e->kind == kPaneOverlayStock)
                codes.push_back(e->security.codeId.code);
        // The codes are sorted, so the comparison does not depend on which of the two overlays was
        // made first.
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    common::CodeProperty pudong(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    pudong.bizBlockId = banks;
    chart->SetCodeProperty(pudong);
    EXPECT_EQ(shown(), (std::vector<std::string>{"000001", "881155"}));
    common::CodeProperty vanke(common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "000002"));
    vanke.bizBlockId = estate;
    chart->SetCodeProperty(vanke);
    // The count of two afterwards shows that the old indexes were replaced and not added to.
    EXPECT_EQ(shown(), (std::vector<std::string>{"399001", "881153"})) << "the same two panes, now Shenzhen's";
    EXPECT_EQ(chart->OverlayCount(), 2);
    chart->SetCodeProperty(common::CodeProperty(szIndex));
    EXPECT_TRUE(shown().empty()) << "an index has no configured overlays";
    chart->Release();
    SetOverlayPaneMaker(nullptr);
}

// No pane maker is installed here, so the chart makes its own overlay panes and their real
// requests can be checked. Overlaid bars are matched to the chart's by date: one entry per bar of
// the chart, with a sentinel where the overlay has no bar.
TEST_F(ChartFixture, TheChartsOwnOverlayPanesFetchTheirSecurityAndLineUpWithTheChart)
{
    // K-line view: the overlaid security's candles come in the chart's period and are lined up
    // by date with the chart's bars when the chart's bars arrive.
    auto* chart = NewChart(1, 800, 600);
    common::CodeProperty own;
    own.codeId = Code600000();
    chart->SetCodeProperty(own);
    common::CodeID ownId = own.codeId;
    chart->GetRequestData(nullptr, &ownId, 1);
    const int chartRequest = *chart->KlineRequestIds().begin();
    std::vector<common::KlineBar> bars;
    for (int day = 1; day <= 10; ++day)
        bars.push_back(Bar(day, 100 + day));
    chart->onHistoryKline(chartRequest, RecordingWrapper::ok(), bars, {});
    Drain();
    common::CodeProperty other;
    other.codeId = common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "000001");
    other.shortName = "平安银行";
    ASSERT_EQ(chart->AddOverlayStock(other), 16);
    CTechKLineImpAdd* candles = nullptr;
    for (auto& e : chart->klinePanes)
        if (e->kind == kPaneOverlayStock)
            candles = dynamic_cast<CTechKLineImpAdd*>(e->pane.get());
    ASSERT_NE(candles, nullptr);
    ASSERT_TRUE(wrapper->klineRequests.count(candles->RequestId()));
    // The requests are copied from the wrapper, so later entries in its map do not matter. Period
    // and count have to equal the chart's, or the dates would not match, and at least as many bars
    // have to be asked for to cover the chart.
    const common::KlineRequest asked = wrapper->klineRequests[candles->RequestId()];
    const common::KlineRequest chartAsked = wrapper->klineRequests[chartRequest];
    EXPECT_EQ(asked.code.code, "000001");
    EXPECT_EQ(asked.period, chartAsked.period);
    EXPECT_EQ(asked.periodCount, chartAsked.periodCount);
    EXPECT_GE(asked.maxCount, chartAsked.maxCount);
    // The overlay lacks day 5 and has a day the chart has not.
    std::vector<common::KlineBar> theirs;
    // Day 1 is not in the list either, so positions 0 and 4 become sentinels. Day 11 has no bar in
    // the chart and gets no position, which leaves ten entries. Day 2 closes at 52 and stands at
    // index 1; day 10 closes at 60 and stands at index 9.
    for (int day : {2, 3, 4, 6, 7, 8, 9, 10, 11})
        theirs.push_back(Bar(day, 50 + day));
    candles->onHistoryKline(candles->RequestId(), RecordingWrapper::ok(), theirs, {});
    // The chart's history is given once more under the same id. Its arrival starts the alignment,
    // so the overlay's answer has to be there before it.
    chart->onHistoryKline(chartRequest, RecordingWrapper::ok(), bars, {});
    Drain();
    ASSERT_EQ(candles->AlignedCount(), 10);
    const auto& aligned = candles->AlignedBars();
    EXPECT_TRUE(IsOverlaySentinel(aligned[0]));
    EXPECT_TRUE(IsOverlaySentinel(aligned[4]));
    EXPECT_DOUBLE_EQ(aligned[1].close, 52);
    EXPECT_DOUBLE_EQ(aligned[9].close, 60);
    // The percentage axis: the price range spans the overlay's rise and fall from its first
    // close (52, high 62, low 50) as percentages of the chart's first close (101).
    EXPECT_EQ(chart->GetAxisMode(), 6);
    double maximum = 0, minimum = 0, reference = 0;
    // From 52 the overlay rises to 62, by 10 / 52 = 19.2 percent, and falls to 50, by 3.8 percent.
    // Around the chart's 101 that is about 120.4 and 97.1. The chart's own range, 99 to 112, lies
    // inside, so the overlay decides both ends. Day 11 with its high of 63 is left out because it
    // is not aligned.
    ASSERT_TRUE(chart->GetMainValueRange(maximum, minimum, reference));
    EXPECT_DOUBLE_EQ(reference, 101);
    EXPECT_NEAR(maximum, 101 * (1 + 10.0 / 52), 1e-3);
    EXPECT_NEAR(minimum, 101 * (1 - 2.0 / 52), 1e-3);
    chart->RemoveOverlaySecurities();
    // Without overlays the axis returns to plain prices, and the maximum is the chart's own high,
    // 110 + 2 on day 10.
    EXPECT_EQ(chart->GetAxisMode(), 0);
    ASSERT_TRUE(chart->GetMainValueRange(maximum, minimum, reference));
    EXPECT_DOUBLE_EQ(maximum, 112);
    chart->Release();

    // Time-sharing view: the overlaid security's minutes for the chart's days.
    auto* trendChart = NewChart(0, 640, 360);
    ASSERT_EQ(trendChart->techType, 1);
    trendChart->SetCodeProperty(own);
    trendChart->GetRequestData(nullptr, &ownId, 1);
    trendChart->SetTimeShareDays({20240105, 20240104});
    // The chart's own request for the two days is removed from the record, so the one found after
    // adding the overlay is the overlay's.
    wrapper->multiDayRequests.clear();
    ASSERT_EQ(trendChart->AddOverlayStock(other), 16);
    CDrawTStockTrendAdd* trend = nullptr;
    for (auto& e : trendChart->fenshiPanes)
        if (e->kind == kPaneOverlayStock)
            trend = dynamic_cast<CDrawTStockTrendAdd*>(e->pane.get());
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(wrapper->multiDayRequests.size(), 1u);
    EXPECT_EQ(wrapper->multiDayRequests.begin()->second.code.code, "000001");
    EXPECT_EQ(wrapper->multiDayRequests.begin()->second.dates, (std::vector<uint32_t>{20240105, 20240104}));
    EXPECT_EQ(trend->Requests().count(wrapper->multiDayRequests.begin()->first), 1u);
    Drain();
    trendChart->Release();
}

// The title's parts are made from the chart's state each time they are asked for, so the test
// changes one thing at a time and reads them again. The average line's name disappears for a
// sector, and with three days the name of the price line states the number.
TEST_F(ChartFixture, TheTimeSharingPriceTitleNamesTheSecurityAndItsLines)
{
    auto* chart = NewChart(0, 640, 360);
    ASSERT_EQ(chart->techType, 1);
    common::CodeProperty code;
    code.codeId = Code600000();
    code.shortName = "浦发银行";
    chart->SetCodeProperty(code);
    auto texts = [&] { return managertest::TrendTitleTexts(chart); };
    EXPECT_EQ(texts(), (std::vector<std::string>{"浦发银行", "分时", "均线", "成交量"}));
    chart->isBlock = 1; // a sector has no average line
    EXPECT_EQ(texts(), (std::vector<std::string>{"浦发银行", "分时", "成交量"}));
    chart->isBlock = 0;
    common::CodeID id = code.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    chart->SetTimeShareDays({20240105, 20240104, 20240103});
    ASSERT_EQ(chart->GetDayCount(), 3);
    EXPECT_EQ(texts()[1], "最近3日分时");
    chart->Release();
}

TEST_F(ChartFixture, TheTimeSharingHoverTipFillsTheInformationBoxWithTheMinute)
{
    auto* chart = NewChart(0, 640, 360);
    ASSERT_EQ(chart->techType, 1);
    common::CodeProperty code;
    code.codeId = Code600000();
    code.priceScale = 1000;
    code.priceDecimals = 2;
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    chart->GetRequestData(nullptr, &id, 1);
    ASSERT_EQ(wrapper->shareRequests.size(), 1u);
    const int requestId = wrapper->shareRequests.begin()->first;
    std::vector<common::TimeShareData> points;
    // The points run from 09:31 to 10:30. Prices rise by 10 and averages by 5 per minute, so
    // neighbouring minutes give different texts and a wrong minute would be seen.
    for (int i = 0; i < 60; ++i) {
        common::TimeShareData p;
        const int minute = 9 * 60 + 31 + i;
        // Hours are shifted by seven digits and minutes by five, which leaves room for seconds and
        // milliseconds: 09:31 adds 93100000 to the date's part.
        p.time = 20240105ull * 1000000000ull + uint64_t(minute / 60) * 10000000ull + uint64_t(minute % 60) * 100000ull;
        p.price = 10000 + i * 10;
        p.averagePrice = 10000 + i * 5;
        p.volume = 100 + i;
        p.previousClose = 10000;
        points.push_back(p);
    }
    chart->onHistoryTimeShare(requestId, RecordingWrapper::ok(), points, {});
    Drain();
    ASSERT_NE(chart->infoBox, nullptr);
    CTechKLineImp* main = chart->GetMainPane();
    ASSERT_NE(main, nullptr);
    const RECT pane = main->GetRect();
    {
        // UpdateHoverTip reads the day's data and expects its caller to hold the data lock, like
        // NotifyCursorListener.
        std::lock_guard<std::mutex> guard(chart->DataLock());
        ASSERT_EQ(chart->UpdateHoverTip(main->GetBarX(20, -1), (pane.top + pane.bottom) / 2, -1), 1);
    }
    const int point = chart->selectedIndex;
    // The x of point 20 may lead to a neighbour, as points stand only a few pixels apart. The
    // price is therefore taken from the point that was really selected and not from number 20.
    ASSERT_GE(point, 19);
    ASSERT_LE(point, 21);
    char price[16];
    std::snprintf(price, sizeof price, "%.2f", chart->fenshiData.Prices()[size_t(point)].price / 1000.0);
    EXPECT_EQ(chart->scratchText, price);
    EXPECT_NE(chart->infoBox->Value(4245).find(price), std::string::npos) << chart->infoBox->Value(4245);
    EXPECT_FALSE(chart->infoBox->Value(4247).empty()); // the change in percent
    EXPECT_EQ(chart->infoBox->Value(4479).size(), 10u) << chart->infoBox->Value(4479); // "yyyy mm-dd"
    chart->Release();
}

// ---- axis and cursor texts ----

TEST(ChartTexts, AxisLabelsAndBarTimes)
{
    CTechKLineMgr::UseInstalledServices(false);
    auto* chart = new CTechKLineMgr(0, 1, 0);
    // The period bar is made directly because Create is not called here. The user-defined period
    // keeps its unit there, and the time texts read it.
    chart->periodBar = std::make_unique<CDrawBottom>(chart, nullptr); // no panes, no calculation
    auto at = [](int64_t date, int hhmm) {
        common::KlineBar bar;
        bar.time = uint64_t(date) * 1000000000ull + uint64_t(hhmm) * 100000ull;
        return bar;
    };
    chart->klineData.Bars() = {at(20240328, 0), at(20240329, 0), at(20240401, 0), at(20240402, 0), at(20250102, 0)};
    chart->dataCount = 5;
    std::string label;
    // The call starts at a given bar and returns the index of the next one to label. With day bars
    // a new month is labelled: from bar 1, still in March, it goes on to bar 2 in April. With code
    // 128 a new year counts, so from bar 3 the result is bar 4 of 2025. A start behind the last
    // bar gives -1, which ends the caller's loop.
    EXPECT_EQ(chart->NextAxisLabel(0, label, 16), 0); // the first bar always labels
    EXPECT_EQ(label, "2024/03");
    EXPECT_EQ(chart->NextAxisLabel(1, label, 16), 2);
    EXPECT_EQ(label, "2024/04");
    EXPECT_EQ(chart->NextAxisLabel(3, label, 128), 4);
    EXPECT_EQ(label, "2025");
    EXPECT_EQ(chart->NextAxisLabel(5, label, 16), -1);
    // Minute bars: a bar of another clock time is labelled with its time, the first bar of a
    // day with the day (month and day; not "12:27" for December 27). Bars carry the full time
    // or a key YYMMDDhhmm.
    chart->klineData.Bars() = {at(20241227, 1455), at(20241227, 1500), at(20241230, 935), at(20241230, 940)};
    chart->dataCount = 4;
    const struct {
        int from, at;
        const char* label;
    } minutes[] = {{0, 0, "12-27"}, {1, 1, "15:00"}, {2, 2, "12-30"}, {3, 3, "09:40"}};
    for (const auto& m : minutes) {
        EXPECT_EQ(chart->NextAxisLabel(m.from, label, 48), m.at) << m.from;
        EXPECT_EQ(label, m.label) << m.from;
    }
    // These are keys of the form YYMMDDhhmm with the year counted from 1990: 0503011455 is March
    // 1, 1995, 14:55. The key takes the place of the date in the time, so the clock has to be read
    // from the key's last four digits.
    chart->klineData.Bars() = {at(503011455, 0), at(503011500, 0), at(503021500, 0)};
    chart->dataCount = 3;
    EXPECT_EQ(chart->NextAxisLabel(1, label, 48), 1);
    EXPECT_EQ(label, "15:00");
    EXPECT_EQ(chart->NextAxisLabel(2, label, 48), 2);
    EXPECT_EQ(label, "03-02") << "the same time of the next day";

    chart->klineData.Bars() = {at(20240305, 1035)};
    chart->dataCount = 1;
    // The text goes on after a comma, and the tests here are about the part before it.
    auto head = [](const std::string& text) { return text.substr(0, text.find(',')); };
    struct Case {
        int period, unit;
        // The bar is the same in the four rows and the period decides the form: minute bars add
        // the clock time, day and week bars show the date, and the user-defined period with unit 0
        // shows the date without slashes.
        const char* text;
    } cases[] = {{48, 0, "2024/03/05/10:35"}, {16, 0, "2024/03/05"}, {128, 0, "2024/03/05"}, {0xFFFF, 0, "20240305"}};
    // The user-defined period's unit is the period bar's.
    ASSERT_NE(chart->periodBar, nullptr);
    for (const auto& c : cases) {
        chart->periodBar->SetUserPeriod(c.unit, 10);
        EXPECT_EQ(head(chart->GetBarTimeText(0, c.period)), c.text) << c.period;
    }
    // A user-defined minute bar keyed YYMMDDhhmm from 1990: 1995 stays in the 1990s.
    chart->periodBar->SetUserPeriod(2, 10);
    chart->klineData.Bars() = {at(503011035, 0)};
    EXPECT_EQ(head(chart->GetBarTimeText(0, 0xFFFF)).substr(0, 10), "1995/03/01");
    // The first two digits are the years since 1990, so 34 gives 2024 where 05 gave 1995. The
    // number is larger than a 32-bit int can hold, which is why the helper takes 64 bits.
    chart->klineData.Bars() = {at(3403011035, 0)};
    EXPECT_EQ(head(chart->GetBarTimeText(0, 0xFFFF)).substr(0, 10), "2024/03/01");
    // There is one bar, so index 3 lies outside. The answer is an empty text and no access beyond
    // the bars.
    EXPECT_EQ(chart->GetBarTimeText(3, 16), "");
    chart->Release();
}

// ---- splitters and scrolling ----

TEST_F(ChartFixture, SplitterDraggedSavedAndRestored)
{
    SetIndicatorPaneMaker([](CManagerBase* owner, IRegionNode* node, float width) {
        return std::make_shared<CTechKLineImp>(owner, node, width);
    });
    MemoryPosition store;
    auto* chart = new CTechKLineMgr(0, 1, 0);
    chart->Create(nullptr);
    chart->Layout()->positionCfg = &store;
    chart->SetRect(RECT{0, 0, 800, 620}); // pane area 0..600
    // A move only tries the data lock: the calculation the layout queued must be done first.
    Drain();
    ASSERT_EQ(chart->Layout()->Splitters().size(), 2u); // the built-in template: price 0.6, two indicators
    const int y = chart->Layout()->Splitters()[0]->Boundary();
    EXPECT_EQ(y, 360);
    // The press has to hit the line itself, at 600 x 0.6 = 360, to start a drag. The two moves
    // outside the range leave the line at its last valid place, and the end of the drag takes that
    // place, 300. As a share this is 300 / 600 = 0.5.
    chart->MouseDown(0, POINT{100, y}, nullptr);
    chart->MouseMove(0, POINT{100, 5}, nullptr);   // beyond the range: the line stays
    chart->MouseMove(0, POINT{100, 300}, nullptr);
    chart->MouseMove(0, POINT{100, 590}, nullptr); // beyond the lower pane: ignored
    chart->CancelMouseCapture();                   // ends at the last drawn position
    EXPECT_EQ(chart->Layout()->Splitters()[0]->Boundary(), 300);
    EXPECT_EQ(chart->klinePanes[0]->rect.bottom, 300);
    EXPECT_NEAR(chart->Layout()->Splitters()[0]->ratio, 0.5, 1e-6);
    // A click without a move changes nothing.
    chart->MouseDown(0, POINT{100, 300}, nullptr);
    chart->MouseUp(0, POINT{100, 300}, nullptr);
    EXPECT_EQ(chart->Layout()->Splitters()[0]->Boundary(), 300);
    chart->OnLayoutNotify(1007, nullptr); // leaving the page keeps the arrangement
    EXPECT_EQ(store.saves, 1);
    chart->Release();

    auto* again = new CTechKLineMgr(0, 1, 0);
    again->Create(nullptr);
    // Create has already made the default panes. They are cleared and the store is attached before
    // ReCreate, so the panes are made again, this time from the saved arrangement. With the same
    // size as before the line comes back at 300.
    again->klinePanes.clear();
    again->Layout()->positionCfg = &store;
    again->ReCreate(nullptr);
    again->SetRect(RECT{0, 0, 800, 620});
    ASSERT_EQ(again->Layout()->Splitters().size(), 2u);
    EXPECT_EQ(again->Layout()->Splitters()[0]->Boundary(), 300);
    EXPECT_EQ(again->klinePanes.size(), 4u);
    Drain();
    again->Release();
}

// The chart asks for more history when the view is already at the oldest bar and the user scrolls
// on. An answer with fewer bars than asked tells it that no older ones exist, and it stops asking.
TEST_F(ChartFixture, ScrollingPastTheOldestBarLoadsMore)
{
    auto* chart = NewChart(1, 640, 400);
    common::CodeID code = Code600000();
    chart->GetRequestData(nullptr, &code, 1);
    const int id = *chart->KlineRequestIds().begin();
    const uint32_t asked = wrapper->klineRequests[id].maxCount;
    std::vector<common::KlineBar> bars;
    // The answer has exactly as many bars as were asked for, which leaves open that there are
    // older ones. A shorter answer would end the loading before the test begins.
    for (int i = 0; i < int(asked); ++i)
        bars.push_back(Bar(i % 28 + 1 + (i / 28) * 100, 10 + i % 7));
    chart->onHistoryKline(id, RecordingWrapper::ok(), bars, {});
    Drain();
    ASSERT_GT(chart->m_nStartPos, 0);
    // A wheel value of 120 is one notch, here towards older bars. The limit of 200 keeps the test
    // from running on if the view did not move.
    for (int i = 0; i < 200 && chart->m_nStartPos > 0; ++i)
        chart->OnMouseWheel(0, 120, POINT{});
    EXPECT_EQ(chart->m_nStartPos, 0);
    EXPECT_EQ(chart->KlineRequestIds().size(), 1u);
    EXPECT_EQ(*chart->KlineRequestIds().begin(), id); // at the oldest bar: no request yet
    chart->OnMouseWheel(0, 120, POINT{});             // past it
    ASSERT_EQ(chart->KlineRequestIds().size(), 1u);
    const int more = *chart->KlineRequestIds().begin();
    EXPECT_NE(more, id);
    // The larger request covers the bars already there as well as older ones, so its answer can
    // replace the store as a whole.
    EXPECT_GT(wrapper->klineRequests[more].maxCount, asked);
    // An answer that came short (fewer bars than asked beyond a screen): no further request.
    bars.pop_back();
    chart->onHistoryKline(more, RecordingWrapper::ok(), bars, {});
    Drain();
    // The answer may have moved the view, so the start is set back to the oldest bar. The next
    // notch would then ask again if the short answer had not been remembered. The unchanged id
    // shows that it was.
    chart->m_nStartPos = 0;
    chart->OnMouseWheel(0, 120, POINT{});
    EXPECT_EQ(*chart->KlineRequestIds().begin(), more);
    chart->Release();
}

// ---- the time-sharing view ----

namespace {
// An indicator pane that counts its calculations.
struct CountingPane : CTechKLineImp {
    CountingPane(CManagerBase* owner, IRegionNode* node, float width) : CTechKLineImp(owner, node, width) {}
    int CalcSignalFormulas(std::vector<formula::FormulaLine*>&, std::vector<formula::FormulaLine*>&) override
    {
        ++calculations;
        return 0;
    }
    static inline std::atomic<int> calculations{0};
};

// A minute of 2024-03-05 at hhmm, of 100 shares, the previous close 10.000.
common::TimeShareData point(int hhmm, double price)
{
    common::TimeShareData p;
    p.time = (uint64_t(20240305) * 1000000 + uint64_t(hhmm) * 100) * 1000;
    p.price = price;
    p.volume = 100;
    p.previousClose = 10000;
    return p;
}
} // namespace

// A push has to do two things, extend the day and have the indicators computed again. The counting
// pane shows the second. A push under an id nobody asked for must do neither.
TEST_F(ChartFixture, PushedTimeSharingPointsComputeTheIndicatorsAgain)
{
    CountingPane::calculations = 0;
    auto* chart = new CTechKLineMgr(0, 0, 0); // the time-sharing view
    chart->tradeDate = 20240305;
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 800, 600});
    ASSERT_EQ(chart->techType, 1);
    {
        // An indicator pane of the time-sharing view.
        std::lock_guard<std::mutex> guard(chart->DataLock());
        // The pane is added by hand, without a formula service behind it. The data lock is held
        // because the task thread goes through the same list when it calculates.
        auto entry = std::make_shared<PaneEntry>();
        entry->pane = std::make_shared<CountingPane>(chart, nullptr, 1.0f);
        entry->name = "KDJ";
        chart->fenshiPanes.push_back(entry);
    }
    common::CodeProperty code;
    code.codeId = Code600000();
    chart->SetCodeProperty(code);
    common::CodeID id600000 = code.codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id600000, 1));
    const int id = *chart->timeShareRequestIds.begin();
    chart->onHistoryTimeShare(id, RecordingWrapper::ok(), {point(930, 10000), point(931, 10010)}, {});
    Drain();
    // The number after the history answer is the base for the comparisons, since the number of
    // calculations the history takes is not fixed by this test.
    const int afterHistory = CountingPane::calculations;
    chart->onRealTimeTimeShare(id + 77, RecordingWrapper::ok(), {point(932, 10020)}, {}); // nobody asked
    Drain();
    EXPECT_EQ(CountingPane::calculations, afterHistory);
    EXPECT_EQ(chart->dataCount, 2);
    chart->onRealTimeTimeShare(id, RecordingWrapper::ok(), {point(932, 10020)}, {});
    Drain();
    EXPECT_EQ(chart->dataCount, 3);
    EXPECT_GT(CountingPane::calculations, afterHistory) << "the pushed minute reaches the indicator";
    chart->Release();
}

// An indicator picked in the time-sharing view goes below the minute volumes: "VOL" of the new
// pane list is the time-sharing volume pane (it was an indicator pane of the VOL formula, empty
// in this view, in place of the volume columns), and it is saved as that pane.
TEST_F(ChartFixture, AnIndicatorPickedInTheTimeSharingViewKeepsTheMinuteVolumes)
{
    MemoryPosition store;
    auto* chart = new CTechKLineMgr(0, 0, 0); // the time-sharing view
    chart->Create(nullptr);
    chart->Layout()->positionCfg = &store;
    chart->SetRect(RECT{0, 0, 800, 600});
    ASSERT_EQ(chart->techType, 1);
    common::CodeProperty code;
    code.codeId = Code600000();
    chart->SetCodeProperty(code);
    // The class of the pane is written before its name. The name alone would not do: a formula
    // pane could be called VOL as well, and the test is about having the real volume pane.
    auto kinds = [&] {
        std::vector<std::string> out;
        for (auto& e : chart->fenshiPanes) {
            const bool volume = dynamic_cast<CDrawTStockTrendVolume*>(e->pane.get()) != nullptr;
            out.push_back(e->kind == kPanePrice ? "MAIN" : (volume ? "volume:" : "formula:") + e->name);
        }
        return out;
    };
    ASSERT_EQ(kinds(), (std::vector<std::string>{"MAIN", "volume:"}));
    formula::ExpPropery macd;
    macd.name = "MACD";
    macd.kind = 1;
    // Before the switch there is just the volume pane, without a name, and the result 0x20 says
    // that the lower panes are built anew. The second indicator finds a bottom pane of its own
    // kind to replace, hence 0x200.
    EXPECT_EQ(chart->SwitchIndicator(macd, 0), 0x20);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"MAIN", "volume:VOL", "formula:MACD"}));
    Drain();
    auto* volume = chart->fenshiPanes[1]->pane.get();
    ASSERT_NE(volume, nullptr);
    // Equal numbers of slots mean that price and volume are laid out over the same minutes, so the
    // columns stand under their prices.
    EXPECT_EQ(volume->GetSlotCount(), chart->fenshiPanes[0]->pane->GetSlotCount());
    // Another indicator replaces the bottom one; the volumes stay.
    macd.name = "KDJ";
    EXPECT_EQ(chart->SwitchIndicator(macd, 0), 0x200);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"MAIN", "volume:VOL", "formula:KDJ"}));
    Drain();
    chart->OnLayoutNotify(1007, nullptr); // leaving the page keeps the arrangement
    std::vector<std::string> saved;
    // The groups are joined into one list, because the names and their order count here. The
    // volume pane is saved as "VOLUMN" and not as the "VOL" it is called in the list, which lets a
    // restore tell it from the formula. Index 1 is the time-sharing view; the K-line view uses 2.
    for (const auto& group : store.views[1].groups)
        saved.insert(saved.end(), group.begin(), group.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"MAIN", "VOLUMN", "KDJ"}));
    chart->Release();
}

// The time-sharing view's indicators are computed over the day's minutes: the calculator gets
// one bar per minute (period 192) from the history answer, a pushed new minute adds a bar and a
// pushed update of the last minute replaces it (the calculator had no series in this view: a
// MACD pane under the time-sharing chart stayed empty).
TEST_F(ChartFixture, TheTimeSharingIndicatorsAreComputedOverTheDaysMinutes)
{
    formula::CFormulaCore core;
    const formula::FormulaDefinition macd{"MACD", "", 1, 0, 0,
                                          "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
                                          {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}};
    ASSERT_TRUE(core.GetStorage()->AddFormula(macd));
    auto* chart = new CTechKLineMgr(0, 0, 0); // the time-sharing view
    chart->formulaMng = &core;
    chart->formulaCalc = core.CreateFormulaCalc(nullptr);
    chart->tradeDate = 20240305;
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 800, 600});
    ASSERT_EQ(chart->techType, 1);
    // The formula is added to the calculator directly, before there is a pane for it, so the
    // numbers can be checked without the pane taking part.
    ASSERT_EQ(chart->formulaCalc->AddFormula("MACD", 1, {}), 1);
    common::CodeProperty code;
    code.codeId = Code600000();
    code.priceScale = 1000;
    chart->SetCodeProperty(code);
    common::CodeID id600000 = code.codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id600000, 1));
    const int id = *chart->timeShareRequestIds.begin();
    std::vector<common::TimeShareData> day;
    for (int m = 0; m < 40; ++m)
        day.push_back(point(930 + m, 10000 + 20 * m));
    chart->onHistoryTimeShare(id, RecordingWrapper::ok(), day, {});
    Drain();
    // DIF of the last minute: the calculator's result has a cell per minute, the last one set.
    auto lastDif = [&](int& cells) {
        std::vector<formula::FormulaLine*> lines;
        const int n = chart->formulaCalc->GetLineCount("MACD", 1);
        for (int i = 0; i < n; ++i) {
            // The lines are made here with room for 64 cells, more than the 41 minutes the test
            // reaches. The calculator fills them and this function deletes them.
            lines.push_back(new formula::FormulaLine());
            lines.back()->Resize(64);
        }
        chart->formulaCalc->GetResult("MACD", 1, &lines);
        double value = 2147483647.0;
        cells = 0;
        if (!lines.empty()) {
            cells = lines[0]->count;
            for (int j = 0; j < lines[0]->count; ++j)
                if (lines[0]->values[j].value != 2147483647.0)
                    value = lines[0]->values[j].value, cells = j + 1;
        }
        for (auto* line : lines)
            delete line;
        return value;
    };
    int cells = 0;
    const double afterHistory = lastDif(cells);
    EXPECT_EQ(cells, 40);
    EXPECT_NE(afterHistory, 2147483647.0);
    {
        // Without the cross-hair the MACD pane's title reads the last minute (it read the
        // first, where DIF is 0.000 by its definition).
        formula::ExpPropery request;
        request.name = "MACD";
        request.kind = 1;
        EXPECT_EQ(chart->SwitchIndicator(request, 0), 0x20);
        Drain();
        std::shared_ptr<PaneEntry> pane;
        for (auto& e : chart->fenshiPanes)
            if (e->name == "MACD")
                pane = e;
        ASSERT_NE(pane, nullptr);
        std::vector<CToptextType<double>*> items;
        chart->CollectTitleItems(pane, items);
        char expected[64];
        // The pane's title has to show the value read above with three decimals, and the blank at
        // the end belongs to the text. Putting each item in brackets makes the search match a
        // whole item and not part of a longer one.
        std::snprintf(expected, sizeof expected, "DIF:%.3f ", afterHistory);
        std::string texts;
        for (auto* item : items) {
            texts += "[" + item->text + "]";
            // CollectTitleItems hands over items that the caller has to delete.
            delete item;
        }
        EXPECT_NE(texts.find(std::string("[") + expected + "]"), std::string::npos) << texts;
        EXPECT_GT(afterHistory, 0.01);
    }
    // The last minute before stood at 10000 + 39 x 20 = 10780. A jump to 12000 pulls the short
    // average up faster than the long one, so DIF grows. The second push has the same minute and
    // 8000, so the count stays at 41 and DIF falls below its value after the history.
    chart->onRealTimeTimeShare(id, RecordingWrapper::ok(), {point(1010, 12000)}, {});
    Drain();
    const double afterNewMinute = lastDif(cells);
    EXPECT_EQ(cells, 41);
    EXPECT_GT(afterNewMinute, afterHistory) << "a minute far above the others lifts DIF";
    chart->onRealTimeTimeShare(id, RecordingWrapper::ok(), {point(1010, 8000)}, {});
    Drain();
    const double afterUpdate = lastDif(cells);
    EXPECT_EQ(cells, 41) << "the same minute again replaces its bar";
    EXPECT_LT(afterUpdate, afterHistory);
    // Asked again (another day count, say), the series is that answer's minutes only.
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id600000, 1));
    // The newest request has the highest id, at the end of the ordered set. Its 30 minutes replace
    // the 41 before, so a new answer starts the series afresh and does not extend the old one.
    const int again = *chart->timeShareRequestIds.rbegin();
    chart->onHistoryTimeShare(again, RecordingWrapper::ok(), {day.begin(), day.begin() + 30}, {});
    Drain();
    lastDif(cells);
    EXPECT_EQ(cells, 30);
    chart->Release();
}

// At 10:30 the day holds 61 minutes, yet the time axis names its grid lines to the close: the
// chart paints 11:30, 14:00 and 15:00 under the panes as it does at the end of the day.
TEST_F(ChartFixture, TheTimeSharingAxisIsLabelledToTheCloseWhileTheDayIsStillOpen)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    auto* chart = new CTechKLineMgr(0, 0, 0); // the time-sharing view
    chart->tradeDate = 20240305;
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 640, 360});
    common::CodeProperty code;
    code.codeId = Code600000();
    code.priceScale = 1000;
    chart->SetCodeProperty(code);
    common::CodeID id600000 = code.codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id600000, 1));
    const int id = wrapper->shareRequests.begin()->first;
    std::vector<common::TimeShareData> points;
    for (int m = 9 * 60 + 30; m <= 10 * 60 + 30; ++m) {
        common::TimeShareData p;
        // Minute 630 of the day becomes 10 x 100 + 30 = 1030 and then 103000 with its seconds.
        // From 09:30 to 10:30 inclusive this makes the 61 points counted below.
        p.time = (uint64_t(20240305) * 1000000 + uint64_t(m / 60 * 100 + m % 60) * 100) * 1000;
        p.price = 10000 + m % 17;
        p.volume = 100;
        p.amount = p.price * 100;
        p.previousClose = 10000;
        points.push_back(p);
    }
    chart->onHistoryTimeShare(id, RecordingWrapper::ok(), points, {});
    ASSERT_EQ(chart->dataCount, 61);
    Drain();
    const RECT strip = chart->periodBar->GetRect();
    ASSERT_FALSE(IsRectEmpty(&strip));
    // Lit pixels of the axis strip in the columns around point p's grid line.
    std::map<int, int> lit;
    HBITMAP picture = quorvin_test::paintCase(640, 360, [&](HDC dc) {
        RECT all{0, 0, 640, 360};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_TRUE(chart->Draw(dc));
        // One pixel from the lower left of the strip serves as the background, so the test does
        // not depend on the strip's colour.
        const COLORREF background = GetPixel(dc, strip.left + 1, strip.bottom - 2);
        for (int p : {30, 120, 180, 240}) {
            const int x = chart->GetBarX(p);
            // The columns reach 12 pixels to either side of the grid line and are cut off at the
            // strip's edges, as the label of point 240 stands at the right end. Points 120, 180
            // and 240 lie behind the 61 minutes received, and GetBarX has to give their place all
            // the same.
            for (int column = std::max(int(strip.left), x - 12); column <= std::min(int(strip.right) - 1, x + 12); ++column)
                for (int y = strip.top + 2; y < strip.bottom - 1; ++y)
                    lit[p] += GetPixel(dc, column, y) != background;
        }
    });
    DeleteObject(picture);
    for (const auto& [p, count] : lit)
        EXPECT_GT(count, 10) << "no label under point " << p;
    chart->Release();
}

// A memo of the shown day sits on the time-sharing chart at its minute and price, as on the
// K-line chart; a memo of another day or another security shows nothing.
TEST_F(ChartFixture, MemoMarksShowOnTheTimeSharingChartAtTheirMinute)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    // The memos are shared by the whole program, so they are emptied before the test, to start
    // from none, and again at its end.
    drawing::SharedMemos::Instance().Reset();
    auto* chart = new CTechKLineMgr(0, 0, 0); // the time-sharing view
    chart->tradeDate = 20240305;
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 640, 360});
    common::CodeProperty code;
    code.codeId = Code600000();
    code.priceScale = 1000;
    chart->SetCodeProperty(code);
    common::CodeID id600000 = code.codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id600000, 1));
    std::vector<common::TimeShareData> points;
    for (int m = 9 * 60 + 30; m <= 10 * 60 + 30; ++m) {
        common::TimeShareData p;
        p.time = (uint64_t(20240305) * 1000000 + uint64_t(m / 60 * 100 + m % 60) * 100) * 1000;
        // The prices run from 10.000 to 10.016, and the memo at 10.008 lies in the middle of them.
        // Its mark therefore has to be inside the plot area, away from both edges.
        p.price = 10000 + m % 17;
        p.volume = 100;
        p.amount = p.price * 100;
        p.previousClose = 10000;
        points.push_back(p);
    }
    chart->onHistoryTimeShare(wrapper->shareRequests.begin()->first, RecordingWrapper::ok(), points, {});
    ASSERT_EQ(chart->dataCount, 61);
    Drain();
    auto memo = [&](int64_t time, const common::CodeID& security, const char* text) {
        drawing::MEMO_RECORD record;
        record.time = time;
        record.code = security;
        record.priceScale = 1000;
        record.price = 10.008;
        record.text = text;
        drawing::SharedMemos::Instance().AddMemo(record);
    };
    const int64_t tenOClock = chart->GetTimeByIndex(30); // 10:00, the 31st minute
    ASSERT_GT(tenOClock, 0);
    memo(tenOClock, Code600000(), "十点");
    // Memo times count seconds, so 86400 less is the same minute of the day before. This memo and
    // the one of another security differ from the first in one respect each, so either filter is
    // tested by itself.
    memo(tenOClock - 86400, Code600000(), "前一天");
    memo(tenOClock, common::CodeID(common::KIND_STOCK, common::MARKET_SZ, "000001"), "别的股票");
    // The marks are collected while the chart is painted. The picture itself is not needed and is
    // thrown away.
    HBITMAP picture = quorvin_test::paintCase(640, 360, [&](HDC dc) { EXPECT_TRUE(chart->Draw(dc)); });
    DeleteObject(picture);
    ASSERT_EQ(chart->memoMarks.size(), 1u);
    EXPECT_EQ(chart->memoMarks[0].text, "十点");
    // 新增备忘录 with the mouse on the 10:00 point dates the new memo 10:00 of the shown day.
    chart->lastMouseX = chart->GetBarX(30);
    EXPECT_EQ(chart->TrendTimeAtMouse(), tenOClock);
    // The mark's left edge stands eight pixels left of the minute's x, not on it.
    EXPECT_EQ(chart->memoMarks[0].x, chart->GetBarX(30) - 8);
    const RECT plot = chart->GetMainPane()->Scale()->PlotRect();
    EXPECT_GT(chart->memoMarks[0].y, plot.top);
    EXPECT_LT(chart->memoMarks[0].y, plot.bottom);
    chart->Release();
    drawing::SharedMemos::Instance().Reset();
}

// A single day keeps its 241 points, 15:00 included, unlike the older days of a view of several.
// The call auction is asked for separately and answered under an id of its own, and an answer with
// another id changes nothing.
TEST_F(ChartFixture, TimeSharingDayOf241PointsAndTheCallAuction)
{
    auto* chart = DayChartOf600000();
    ASSERT_EQ(wrapper->shareRequests.size(), 1u);
    const int id = wrapper->shareRequests.begin()->first;
    EXPECT_EQ(wrapper->shareRequests[id].date, 20240305u);
    EXPECT_EQ(chart->callAuctionRequestIds.size(), 1u); // a stock's day asks its call auction too

    const std::vector<common::TimeShareData> points = TrendDay(20240305, 241, 10000);
    // Dividing by 1000 drops the milliseconds and the remainder leaves the clock digits, 150000
    // for 15:00:00. It makes sure that the answer really holds the close before the count is
    // checked.
    ASSERT_EQ(points.back().time / 1000 % 1000000, 150000u);
    chart->onHistoryTimeShare(id, RecordingWrapper::ok(), points, {});
    EXPECT_EQ(chart->dataCount, 241);
    EXPECT_EQ(chart->m_nEndPos, 241);

    const std::vector<common::CallAuctionItem> auction = AuctionMinutes(20240305, 10010, 50);
    const int auctionId = *chart->callAuctionRequestIds.begin();
    chart->onHistoryCallaction(auctionId + 1, RecordingWrapper::ok(), auction); // not asked for
    EXPECT_TRUE(chart->fenshiData.CallAuctionItems().empty());
    chart->onHistoryCallaction(auctionId, RecordingWrapper::ok(), auction);
    EXPECT_EQ(chart->fenshiData.CallAuctionItems().size(), auction.size());
    chart->Release();
}

// A security change clears the time-sharing model: nothing of the last security stays for one
// whose requests bring nothing (the stock page of a Beijing stock, which no quote server
// serves, drew the last stock's call auction and its volumes at 09:30 over its own
// previous close).
TEST_F(ChartFixture, ASecurityChangeLeavesNothingOfTheLastSecuritysTimeSharingDay)
{
    auto* chart = DayChartOf600000();
    // The requests are ordered by id, so the last entry is the one sent last and the one the chart
    // waits for.
    const int id = wrapper->shareRequests.rbegin()->first;
    const int auctionId = *chart->callAuctionRequestIds.begin();
    chart->onHistoryTimeShare(id, RecordingWrapper::ok(), TrendDay(20240305, 61, 84650), {});
    chart->onHistoryCallaction(auctionId, RecordingWrapper::ok(), AuctionMinutes(20240305, 84700, 290));
    ASSERT_FALSE(chart->fenshiData.CallAuctionItems().empty());

    common::CodeProperty beijing;
    beijing.codeId = common::CodeID(common::KIND_STOCK, 3, "830006");
    beijing.preClose = 22970;
    chart->SetCodeProperty(beijing); // its answers never come
    EXPECT_EQ(chart->dataCount, 0);
    EXPECT_TRUE(chart->fenshiData.CallAuctionItems().empty());
    EXPECT_EQ(chart->fenshiData.CallAuctionCount(), 0);
    // Unused points are stored with the price 0, so counting the others tells what could still be
    // drawn. The lists need not be empty, as they keep their places for the day.
    const auto lit = [](const std::vector<TrendPoint>& shown) {
        return std::count_if(shown.begin(), shown.end(), [](const TrendPoint& p) { return p.price != 0; });
    };
    EXPECT_EQ(lit(chart->fenshiData.CallAuctionPoints()), 0) << "call-auction prices of 600000";
    EXPECT_EQ(lit(chart->fenshiData.Prices()), 0) << "minute prices of 600000";
    const auto& volumes = chart->fenshiData.CallAuctionVolumes();
    EXPECT_EQ(std::count_if(volumes.begin(), volumes.end(), [](uint64_t v) { return v != 0; }), 0)
        << "call-auction volumes of 600000";
    common::CodeID idBeijing = beijing.codeId;
    chart->GetRequestData(nullptr, &idBeijing, 1); // the holder's request after the change
    // The previous close comes with the security and not with an answer, so it is known although
    // nothing arrives for this one.
    EXPECT_EQ(chart->fenshiData.PreviousClose(), 22970) << "the axis centres on its own close";
    chart->Release();
}

// The time-sharing view laid out for a stock has the call auction's minutes at its left; an
// index has none. A security changed while the K-line view is shown is laid out anew when the
// time-sharing view comes back: the price pane and the volume pane under it start their day at
// the same x (the volume bars of an index stood a call auction's width left of its prices).
TEST_F(ChartFixture, TheTimeSharingPanesLineUpForASecurityChosenInTheKLineView)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    auto* chart = new CTechKLineMgr(0, 0, 0); // the time-sharing view
    chart->tradeDate = 20240305;
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 800, 600});
    ASSERT_EQ(chart->techType, 1);
    // Gives the x of a pane's first point, or -1 if there is no such pane. The volume pane is
    // found by its class, the price pane by its kind. The data lock is held because the task
    // thread works with the same panes.
    auto firstX = [&](bool volume) {
        std::lock_guard<std::mutex> guard(chart->DataLock());
        for (auto& entry : chart->fenshiPanes)
            if (entry->pane && entry->shown &&
                (dynamic_cast<CDrawTStockTrendVolume*>(entry->pane.get()) != nullptr) == volume &&
                (volume || entry->kind == kPanePrice))
                return entry->pane->GetBarX(0, -1);
        return -1;
    };
    // Sets the security with the given kind, asks for its data and waits for the tasks, so the
    // layout is settled before an x is read.
    auto show = [&](common::CodeID id, int kind) {
        common::CodeProperty code;
        code.codeId = id;
        code.codeId.kind = kind;
        code.priceScale = 1000;
        chart->SetCodeProperty(code);
        chart->GetRequestData(nullptr, &code.codeId, 1);
        Drain();
    };
    show(Code600000(), common::KIND_STOCK);
    // Switches the call auction on, so the stock's day starts to the right of its minutes. This x
    // is the measure for the index further down.
    chart->SetCallAuction(1);
    const int stockStart = firstX(false);
    ASSERT_GT(stockStart, 0);
    ASSERT_EQ(firstX(true), stockStart);

    // The index is chosen while the other view is shown, so the time-sharing panes still have the
    // stock's layout at that moment. Switching back has to lay out both of them, and not the price
    // pane alone.
    chart->SwitchTechType(2);
    common::CodeID index;
    index.code = "000300";
    index.market = 1;
    show(index, common::KIND_INDEX);
    chart->SwitchTechType(1);
    Drain();
    const int indexStart = firstX(false);
    EXPECT_EQ(firstX(true), indexStart);
    EXPECT_LT(indexStart, stockStart) << "the index's day starts where the stock's auction did";
    chart->Release();
}

/*
 * Checks the chart base layer from its small conversion functions up to the built plug-in. The
 * fixture tests run a TestChart on a server clock set to 10:30 of one day and compare indexes,
 * times, sessions and counts with written-out values. Table tests pin the diagram rows, the period
 * codes and the special indicator names. The last two tests load Candleview.so, call its entry,
 * build charts through its factory and destroy them before the entry is closed and the library
 * unloaded; the second of them also paints a chart into a bitmap and counts pixels.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <limits>
#include <set>

#include "chartbase/DrawBase.h"

#include "DiagramFactory.h"
#include "SpecialIndicators.h"
#include "TestChart.h"
#include "TestPaths.h"
#include "common/TimeHelper.h"
#include "formula/IIndicalcMng.h"
#include "platform/wingdi.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace chartbasetest {

using candletest::TestChart;

namespace {

// The date as yyyymmdd in Beijing time. Expected texts such as "20240605 09:30" and "06/05-09:31"
// are written out below and have to change with it.
constexpr uint32_t kToday = 20240605;

class ChartBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock part is hhmmssmmm, so 103000000 is 10:30:00.000. The server time is static
        // state shared by the whole program, which is why TearDown resets it after each test.
        TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(kToday, 103000000));
        chart.tradeDate = kToday;
    }
    void TearDown() override { TimeHelper::resetServerTime(); }

    // Turns seconds into "yyyymmdd hh:mm" in Beijing time. A clock of 130100000 gives hour 13 by
    // dividing by 10000000, and minute 1 as 1301 modulo 100. The text takes 14 characters and a
    // terminator, which fits the 16 bytes.
    std::string hhmm(int64_t time)
    {
        uint32_t date = 0, clock = 0;
        TimeHelper::splitBeijing(static_cast<uint64_t>(time) * 1000, date, clock);
        char text[16];
        std::snprintf(text, sizeof text, "%08u %02u:%02u", date, clock / 10000000, clock / 100000 % 100);
        return text;
    }

    TestChart chart;
};

} // namespace

TEST(ServerClockTest, TheServerTimeDropsItsMillisecondsAndTheLocalClockStandsInWithoutIt)
{
    const uint64_t local = TimeHelper::beijingToMilliseconds(20240605, 103000250);
    // The lambda copies the time, so the clock source holds no reference into this test's frame.
    TimeHelper::setClockSource([local] { return local; });
    TimeHelper::resetServerTime();
    EXPECT_EQ(CManagerBase::GetServerCTime(), int64_t(local / 1000)) << "no server time: the local clock";
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240229, 93001500));
    EXPECT_EQ(CManagerBase::GetServerCTime(), int64_t(TimeHelper::beijingToMilliseconds(20240229, 93001000) / 1000))
        << "2024-02-29 09:30:01.500 gives 09:30:01";
    // Both the server time and the clock source are shared by the program, so they are put back
    // for the tests that follow.
    TimeHelper::resetServerTime();
    TimeHelper::setClockSource(nullptr);
}

// The comparison runs over the length of the requested name, so a prefix is enough: "DiagramS"
// takes row 2 although rows 9 and 10 begin with it too, and an empty name compares nothing and
// takes row 0. "Candleviewx" is longer than the row's name and matches none.
TEST(DiagramFactoryTest, NamesMatchWithoutCaseOverTheRequestedLengthFirstRowWinning)
{
    struct Case {
        const char* name;
        int row; // 0-based, -1 none
    } cases[] = {
        {"Candleview", 0},          {"CANDLEVIEW", 0},      {"candleView", 0},
        {"", 0},                    {"DiagramQ", 1},        {"DiagramS", 2},
        {"DiagramN", 4},            {"Market", 11},         {"DiagramHisMemory", 8},
        {"DiagramComposition", 7},  {"DiagramSingleFenShi", 10}, {"MarketAnalysis", 13},
        {"Candleviewx", -1},        {"DiagramStockOptionsMgr", -1}, {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(candleview::ChooseDiagramRow(c.name), c.row) << (c.name ? c.name : "(null)");

    const candleview::DiagramRow& memory = candleview::DiagramRows()[8];
    EXPECT_EQ(memory.kind, candleview::DiagramClass::TechKLineMgr);
    EXPECT_EQ(memory.first, 1);
    EXPECT_EQ(memory.second, 0);
    EXPECT_EQ(memory.third, 0);
    const char* names[] = {"Candleview", "DiagramQSZZTechKLine", "DiagramSpecialKLine",
                           "DiagramFenshi", "DiagramNormalFenshi", "DiagramNormalKLine",
                           "DiagramCostDistribution", "DiagramComposition", "DiagramHisMemory",
                           "DiagramSingleKLine", "DiagramSingleFenShi", "MarketDistribution",
                           "MarketTrend", "MarketAnalysis"};
    // The bound comes from the table, so the list above needs a name for each row, in the table's
    // order.
    for (size_t i = 0; i < candleview::kDiagramRowCount; ++i)
        EXPECT_STREQ(candleview::DiagramRows()[i].name, names[i]);
}

TEST(ChartFunctionsTest, AxisScaleAndPeriodTables)
{
    int rows = 0, high = 1050, low = 950;
    float perPixel = 0;
    int64_t step = 0;
    // The span of 100 is widened by a margin to 940..1060. At a step of 20 that makes 6 intervals
    // and so 7 lines, and 120 price units over 300 pixels give 0.4 a pixel.
    CalcAxisScale(300, rows, high, low, perPixel, step);
    EXPECT_EQ(high, 1060);
    EXPECT_EQ(low, 940);
    EXPECT_EQ(step, 20);
    EXPECT_EQ(rows, 7);
    EXPECT_FLOAT_EQ(perPixel, 0.4f);
    // A corrupt bar's extreme prices: the margin stays inside int and the scale is still drawn.
    high = std::numeric_limits<int>::max() - 10;
    // Both limits lie 10 short of the int range, so a margin added without a bound would overflow;
    // the expected result stops exactly at the limits.
    low = std::numeric_limits<int>::min() + 10;
    CalcAxisScale(300, rows, high, low, perPixel, step);
    EXPECT_EQ(high, std::numeric_limits<int>::max());
    EXPECT_EQ(low, std::numeric_limits<int>::min());
    EXPECT_GT(perPixel, 0.f);
    EXPECT_GE(rows, 2);

    struct Period {
        int chart, second, count, unit;
    } periods[] = {{16, 128, 1, 11}, {192, 32, 1, 6}, {48, 48, 1, 7},   {64, 64, 1, 8},
                   {80, 80, 1, 9},   {96, 96, 1, 10}, {176, 112, 2, 10}, {128, 144, 1, 12},
                   {144, 160, 1, 13}, {208, 176, 1, 14}, {224, 192, 1, 15}, {-1, 208, 1, 11}};
    // Each row is checked in both directions, so no two rows may share a chart code or a second
    // code. The count and unit need not be unique: 176 is 2 of unit 10 where 96 is 1 of it.
    for (const Period& p : periods) {
        EXPECT_EQ(MapChartPeriodCode(p.chart), p.second) << p.chart;
        EXPECT_EQ(ToChartPeriodCode(p.second), p.chart) << p.second;
        int count = 0, unit = 0;
        ToKlinePeriod(p.chart, count, unit);
        EXPECT_EQ(count, p.count) << p.chart;
        EXPECT_EQ(unit, p.unit) << p.chart;
    }
    // Codes outside the table still get an answer: 0xFFFF maps like -1, 99 maps like 16, and an
    // unknown second code goes back to 16. Unit 17 for code 99 is one that no row above uses.
    EXPECT_EQ(MapChartPeriodCode(0xFFFF), 208);
    EXPECT_EQ(MapChartPeriodCode(99), 128);
    EXPECT_EQ(ToChartPeriodCode(7), 16);
    int count = 0, unit = 0;
    ToKlinePeriod(99, count, unit);
    EXPECT_EQ(unit, 17);

    struct Base {
        int code, n, barUnit, barLength, wantCode, wantCount;
    } bases[] = {{-1, 10, 2, 45, 64, 30}, {-1, 10, 2, 7, 192, 70}, {-1, 10, 2, 120, 96, 20},
                 {-1, 10, 2, 90, 80, 30},  {-1, 10, 2, 10, 48, 20}, {-1, 5, 1, 3, 16, 15},
                 {176, 10, 0, 0, 96, 20},  {208, 10, 0, 0, 144, 30}, {224, 10, 0, 0, 144, 120},
                 {16, 100000, 0, 0, 16, 65535}};
    // A period is rebuilt from bars of a base period and the count grows to match: 10 bars of
    // length 45 need 30 of code 64, three for each. Code 176 needs two of code 96 a bar, so 10
    // become 20. A count of 100000 is capped at 65535.
    for (const Base& b : bases) {
        int out = 0;
        EXPECT_EQ(ToBasePeriod(out, b.code, b.n, PeriodBar{b.barUnit, b.barLength}), b.wantCode)
            << b.code << "/" << b.barLength;
        EXPECT_EQ(out, b.wantCount) << b.code << "/" << b.barLength;
    }
    // For view 2 the expected code is the mapped period code plus 2: 16 maps to 128 and gives 130,
    // -1 maps to 208 and gives 210. View 1 with the same period 16 gives plain 1.
    EXPECT_EQ(ChartViewCode(2, 16), 130);
    EXPECT_EQ(ChartViewCode(1, 16), 1);
    EXPECT_EQ(ChartViewCode(2, -1), 210);
    EXPECT_TRUE(IsMinutePeriod(176));
    EXPECT_FALSE(IsMinutePeriod(16));
    // For code 224 the second argument decides whether it counts as a day or longer.
    EXPECT_TRUE(IsDayOrLongerPeriod(224, true));
    EXPECT_FALSE(IsDayOrLongerPeriod(224, false));
    EXPECT_TRUE(IsWeekOrLongerPeriod(208));
}

// The default day has 241 points, 0 to 240. The afternoon opens without a point of its own: 120 is
// 11:30 and the next index, 121, is already 13:01.
TEST_F(ChartBaseTest, SessionIndexesOfTheDefaultDay)
{
    struct Case {
        int index;
        const char* time;
    } cases[] = {{0, "20240605 09:30"}, {120, "20240605 11:30"}, {121, "20240605 13:01"},
                 {240, "20240605 15:00"}};
    for (const Case& c : cases) {
        int64_t time = 0;
        chart.IndexToSessionTime(time, c.index, 0);
        EXPECT_EQ(hhmm(time), c.time) << c.index;
        std::string text;
        chart.IndexToTime(time, c.index, text, 3, nullptr);
        // Cutting the first 9 characters removes the date and the space and leaves "hh:mm", the
        // form that format 3 gives.
        EXPECT_EQ(text, std::string(c.time).substr(9)) << c.index;
    }
    struct Back {
        int hhmmss, index;
    } backs[] = {{93000, 0}, {113000, 120}, {120000, 120}, {130000, 120}, {130100, 121},
                 {150000, 240}, {92500, -1}, {160000, 240}};
    // Times without a point fall back to the last one passed: 12:00 and 13:00 give 120, and 16:00
    // gives the final 240. A time before the opening has no earlier point and gives -1.
    for (const Back& b : backs)
        EXPECT_EQ(chart.TimeToPointIndex(b.hhmmss, 1), b.index) << b.hhmmss;

    std::string text;
    int64_t time = 0;
    // By the minute count index 235 is 14:55, yet format 4 labels it 15:00. Format 1 puts the
    // month and day before the minute.
    chart.IndexToTime(time, 235, text, 4, nullptr);
    EXPECT_EQ(text, "15:00");
    chart.IndexToTime(time, 1, text, 1, nullptr);
    EXPECT_EQ(text, "06/05-09:31");
    const int64_t at1301 = TimeHelper::beijingToMilliseconds(kToday, 130100000) / 1000;
    EXPECT_EQ(chart.TimeToIndex(at1301), 121);
    // Unlike TimeToPointIndex, this lookup does not fall back: noon lies in the break and gives
    // -1.
    EXPECT_EQ(chart.TimeToIndex(TimeHelper::beijingToMilliseconds(kToday, 120000000) / 1000), -1);
    int date = 0, hhmmss = 0;
    chart.IndexToDateTime(121, date, hhmmss);
    EXPECT_EQ(date, static_cast<int>(kToday));
    EXPECT_EQ(hhmmss, 130100);
    chart.BuildSessionOffsets();
    // Each offset is the index of a session's last point, summed over the sessions: 120 minutes,
    // then 120 more.
    EXPECT_EQ(chart.sessionOffsets, (std::vector<int>{120, 240}));
}

TEST_F(ChartBaseTest, ANightSessionIsDatedTheDayBefore)
{
    chart.stockType.totalMinutes = 390;
    // Sessions are minutes from midnight of the trading day, and negative ones lie on the day
    // before: -180 is 21:00 and -30 is 23:30. The lengths 150, 150 and 90 add up to the 390 set
    // above.
    const int16_t sessions[3][2] = {{-180, -30}, {540, 690}, {810, 900}};
    for (int i = 0; i < 3; ++i) {
        chart.stockType.sessions[i][0] = sessions[i][0];
        chart.stockType.sessions[i][1] = sessions[i][1];
    }
    EXPECT_EQ(chart.GetSessionDate(-180, 0), 20240604);
    EXPECT_EQ(chart.GetSessionDate(600, 1), static_cast<int>(kToday));
    int64_t time = 0;
    std::string text;
    chart.IndexToTime(time, 0, text, 3, nullptr);
    EXPECT_EQ(text, "21:00");
    EXPECT_EQ(hhmm(time), "20240604 21:00");
    chart.IndexToTime(time, 150, text, 3, nullptr);
    EXPECT_EQ(text, "23:30");
    // Index 150 closes the night session, so 151 is the first minute after the 09:00 opening and
    // carries the trading day's own date.
    chart.IndexToTime(time, 151, text, 3, nullptr);
    EXPECT_EQ(hhmm(time), "20240605 09:01");
    // The table ends at the first pair whose length, taken in 16 bits, is below one minute:
    // (-32768, 32767) is no session, whatever follows it.
    chart.stockType.sessions[2][0] = -32768;
    // The difference is 65535, which is -1 in 16 bits and so ends the table. The valid pair
    // 900..960 after it must not be counted, which leaves the offsets 150 and 300.
    chart.stockType.sessions[2][1] = 32767;
    chart.stockType.sessions[3][0] = 900;
    chart.stockType.sessions[3][1] = 960;
    chart.BuildSessionOffsets();
    EXPECT_EQ(chart.sessionOffsets, (std::vector<int>{150, 300}));
    // 15:30 is minute 930, inside the pair behind the broken one. It still gives 300, because that
    // pair is not part of the day.
    EXPECT_EQ(chart.TimeToPointIndex(153000, 1), 300) << "the end of the last session";
}

TEST_F(ChartBaseTest, OneIndicatorFromTwoPanesReachesTheCalculatorOnce)
{
    candletest::CountingCalc calc;
    chart.formulaCalc = &calc;
    // Uses are counted by name. Only the step from none to one adds the indicator to the
    // calculator, and only the step back to none removes it, so the first release below must leave
    // it in place.
    chart.UpdateIndicatorUse("MACD", true);
    chart.UpdateIndicatorUse("MACD", true);
    EXPECT_EQ(calc.added["MACD"], 1);
    chart.UpdateIndicatorUse("MACD", false);
    EXPECT_EQ(calc.removed.count("MACD"), 0u);
    chart.UpdateIndicatorUse("MACD", false);
    EXPECT_EQ(calc.removed["MACD"], 1);
    chart.UpdateIndicatorUse("KDJ", false); // not counted: nothing happens
    EXPECT_EQ(calc.removed.count("KDJ"), 0u);
    // The calculator is a local of this test and goes before the fixture's chart does, so the
    // chart must not keep its address.
    chart.formulaCalc = nullptr;
}

TEST_F(ChartBaseTest, PointCountsAuctionAndCursor)
{
    // The point count has an order of sources: the stock's total minutes if set, otherwise the
    // model's count per day, which is 241 while the model is empty.
    chart.stockType.totalMinutes = 0;
    EXPECT_EQ(chart.GetOneDayPointCount(), 241); // an empty model
    chart.fenshiData.SetPerDayCount(200);
    EXPECT_EQ(chart.GetOneDayPointCount(), 200);
    chart.stockType.totalMinutes = 240;
    EXPECT_EQ(chart.GetOneDayPointCount(), 240);

    chart.callAuctionOn = 1;
    // The ten points are the minutes 09:15 to 09:24, so index 10 is the first without a text.
    EXPECT_EQ(chart.GetAuctionPointCount(), 10);
    EXPECT_EQ(chart.FormatAuctionTime(0), "09:15");
    EXPECT_EQ(chart.FormatAuctionTime(9), "09:24");
    EXPECT_EQ(chart.FormatAuctionTime(10), "");
    // A time is rounded up to the next minute: 09:17:00.000 is exactly point 2, and one
    // millisecond more gives 3. Times before 09:15 give 0.
    EXPECT_EQ(chart.AuctionIndexOfTime(91700000), 2);
    EXPECT_EQ(chart.AuctionIndexOfTime(91700001), 3);
    EXPECT_EQ(chart.AuctionIndexOfTime(91000000), 0);
    EXPECT_EQ(chart.GetAuctionElapsed(), 10); // 10:30 is after the auction

    chart.cursorY = 5;
    chart.SetCrossCursorOn(1);
    EXPECT_EQ(chart.cursorY, 4);
    // With the lock set, the request to switch the cross cursor off is ignored, so the cursor
    // stays on.
    chart.SetCrossCursorLock(1);
    chart.SetCrossCursorOn(0);
    EXPECT_EQ(chart.crossCursorOn, 1);
    EXPECT_EQ(chart.GetYAxisSide(), 1);
    // The installed formula service's system MACD, drawn in a pane of its own.
    EXPECT_EQ(chart.GetFormulaStyle("MACD", 1), formula::EXP_STYLE_SYSTEM | formula::EXP_STYLE_OWN_PANE);
    EXPECT_EQ(chart.GetFormulaStyle("NOSUCH", 1), 0);
}

// A time of a several-day view finds its day's part: the oldest day at the left, today last.
TEST_F(ChartBaseTest, TimesOfSeveralDaysFallInTheirOwnDay)
{
    CFenshiData& model = chart.fenshiData;
    common::CodeProperty code;
    code.codeId = common::CodeID(0, common::MARKET_SH, "600000");
    // Three days of 240 steps and one closing point make 721 points.
    model.SetStock(code, 3 * 240 + 1, 0);
    std::vector<common::TimeShareData> one(1);
    // Position 1 is the previous day and 2 the one before it. A single tick at 09:30 is all each
    // past day receives, and today gets none, so the indexes come from the dates and sessions
    // rather than from the number of ticks.
    for (int position : {1, 2}) {
        const int date = position == 1 ? 20240604 : 20240603;
        one[0].time = uint64_t(date) * 1000000000ULL + 93000000ULL;
        one[0].price = 10000;
        int filled = 0;
        model.UpdateHisTrend(position, date, one, filled);
    }
    auto at = [](uint32_t date, uint32_t clock) { return TimeHelper::beijingToMilliseconds(date, clock) / 1000; };
    struct Case {
        uint32_t date, clock;
        int index;
    } cases[] = {
        {20240603, 93000000, 0}, {20240603, 150000000, 240}, {20240604, 93100000, 241},
        {kToday, 93000000, 480}, {kToday, 130100000, 480 + 121}, {20240531, 93000000, -1},
    };
    // The parts begin at 0, 240 and 480. The close of 20240603 is therefore 240 and the first
    // minute of 20240604 is 241, while a date that is not loaded gives -1.
    for (const Case& c : cases)
        EXPECT_EQ(chart.TimeToTrendIndex(at(c.date, c.clock)), c.index) << c.date << " " << c.clock;
}

TEST(SpecialIndicatorTest, TablesAnswerTheirKeysAndNothingElse)
{
    EXPECT_EQ(special::NameToId().size(), 15u);
    EXPECT_EQ(special::IdToName().size(), 19u);
    EXPECT_EQ(special::SpecialIndicatorId("ZOvi"), 6);
    EXPECT_EQ(special::SpecialIndicatorId("波段买卖基础版"), 18);
    // Zero means that the name is no special indicator; the system MACD is the example.
    EXPECT_EQ(special::SpecialIndicatorId("MACD"), 0);
    EXPECT_EQ(special::SpecialIndicatorName(14), "资金监控");
    EXPECT_EQ(special::StrategySignalName(), "ZOvi");
    EXPECT_EQ(special::ExplanationPageKeys().at("波段买卖基础版"), "explainBdmm?upgrade=0");
    EXPECT_EQ(special::ExplanationPageKeys().at("DAzezo"), "explainBs2?upgrade=1");
    EXPECT_EQ(special::ExplanationPageKeys().at("dde决策系统"), "ddeIndex");
    EXPECT_EQ(special::ExplanationPageKeys().count("MACD"), 0u);
    // A name may stand in more than one group, so the groups cannot be treated as a partition. An
    // unknown group number gives an empty set.
    EXPECT_TRUE(special::IndicatorGroup(2).count("AI估值") && special::IndicatorGroup(3).count("AI估值"));
    EXPECT_TRUE(special::IndicatorGroup(2).count("分时动力") && special::IndicatorGroup(4).count("分时动力"));
    EXPECT_EQ(special::IndicatorGroup(1).size(), 6u);
    EXPECT_TRUE(special::IndicatorGroup(9).empty());
    EXPECT_EQ(special::ExtraLines().at("活跃度"), (std::vector<std::string>{"短", "长"}));
    EXPECT_EQ(special::ExtraLinesByStyle().at("分时动力").at(3).size(), 3u);
    EXPECT_EQ(special::ExtraLines().count("MACD"), 0u);
    EXPECT_EQ(special::BaseEditionName(), "波段买卖基础版");
    EXPECT_EQ(special::HomePageCaptions().at("Self"), "自选首页");
}

TEST(CandleviewEntryTest, ThePluginExportsItsEntryAndFactory)
{
    const std::string path = testpaths::installFolder("/bin/Candleview.so");
    // RTLD_NOW resolves the functions at load time, so an unresolved one fails here with a message
    // from dlerror and not later in the middle of a call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto init = reinterpret_cast<int (*)()>(dlsym(module, "InitEntity"));
    auto uninit = reinterpret_cast<int (*)()>(dlsym(module, "UninitEntity"));
    auto factory = reinterpret_cast<void* (*)(const char*)>(dlsym(module, "GetDiagramInstance"));
    ASSERT_TRUE(init && uninit && factory);
    EXPECT_EQ(init(), 1);
    // A second call of the entry must succeed as well, and the single exit call below still
    // answers 0.
    EXPECT_EQ(init(), 1);
    EXPECT_EQ(factory("NoSuchDiagram"), nullptr);
    EXPECT_EQ(factory(nullptr), nullptr);
    // Every row builds its own class inside the plug-in; a row whose class is not there yet
    // builds nothing rather than a chart of another kind.
    const struct {
        const char* name;
        bool built;
    } rows[] = {{"Candleview", true},           {"DiagramQSZZTechKLine", true},
                {"DiagramSpecialKLine", true},  {"DiagramFenshi", true},
                {"DiagramNormalFenshi", true}, {"DiagramNormalKLine", true},
                {"DiagramCostDistribution", true}, {"DiagramComposition", true},
                {"DiagramHisMemory", true},     {"DiagramSingleKLine", true},
                {"DiagramSingleFenShi", true}, {"MarketDistribution", true},
                {"MarketTrend", true},         {"MarketAnalysis", true}};
    for (const auto& row : rows) {
        // The factory hands out an untyped pointer, so this cast relies on its having started as
        // an IDrawBase pointer.
        auto* chart = static_cast<IDrawBase*>(factory(row.name));
        EXPECT_EQ(chart != nullptr, row.built) << row.name;
        // The destructor's code lies in the plug-in, so each chart has to go before the library is
        // unloaded. Deleting a null pointer does nothing.
        delete chart;
    }
    EXPECT_EQ(uninit(), 0);
    // Nothing but the entry family is exported.
    EXPECT_EQ(dlsym(module, "_ZN12CManagerBaseC2Ev"), nullptr);
    dlclose(module);
}

// The chart as the running client gets it: built by the plug-in's factory after the plug-in's
// entry ran, in the time-sharing view first and switched to the K-line view by the page. Its
// panes paint with the plug-in's own colour table: axes, grid lines and the period caption
// stand out of the black face even before any data arrives.
TEST(CandleviewEntryTest, TheFactoryChartPaintsItsAxesInTheConfiguredColours)
{
    const std::string path = testpaths::installFolder("/bin/Candleview.so");
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto init = reinterpret_cast<int (*)()>(dlsym(module, "InitEntity"));
    auto uninit = reinterpret_cast<int (*)()>(dlsym(module, "UninitEntity"));
    auto factory = reinterpret_cast<void* (*)(const char*)>(dlsym(module, "GetDiagramInstance"));
    ASSERT_TRUE(init && uninit && factory);
    ASSERT_EQ(init(), 1);
    auto* chart = static_cast<IDrawBase*>(factory("Candleview"));
    ASSERT_NE(chart, nullptr);
    CDrawBaseParam create;
    // The chart is created, then sized, then switched to the K-line view by the layout notice, and
    // only after that drawn.
    chart->Create(&create);
    chart->SetRect(RECT{0, 0, 640, 360});
    CDrawBaseParam show;
    show.SetInt("tech_type", 2);
    chart->OnLayoutNotify(1005, &show);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 640, 360);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 640, 360};
    // The bitmap is made black first, so a pixel of another colour can only come from the chart's
    // own drawing.
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    chart->Draw(dc);
    int lit = 0;
    std::set<COLORREF> colours;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (c != RGB(0, 0, 0)) {
                ++lit;
                colours.insert(c);
            }
        }
    // The pane frames and grid lines alone light well over a thousand pixels; the period
    // caption adds its text colour.
    EXPECT_GT(lit, 1000);
    EXPECT_GE(colours.size(), 3u);
    // The left value axis of the price pane is drawn (a vertical line over most of its height).
    int axis = 0;
    // Counts the coloured pixels of each column over 180 rows and keeps the best one. Horizontal
    // grid lines add just a few pixels to a column, so more than 150 needs a nearly unbroken
    // vertical line.
    for (int x = 40; x < 120; ++x) {
        int run = 0;
        for (int y = 10; y < 190; ++y)
            run += GetPixel(dc, x, y) != RGB(0, 0, 0);
        axis = std::max(axis, run);
    }
    EXPECT_GT(axis, 150);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The chart runs code of the plug-in, so it is released before the exit call and the
    // unloading.
    chart->Release();
    EXPECT_EQ(uninit(), 0);
    dlclose(module);
}

} // namespace chartbasetest

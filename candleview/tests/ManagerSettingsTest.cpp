// What the chart takes from the configuration: the lead codes and their display switch, the
// average price, cursor follow, information cursor and call-auction switches, the value axis
// side; the call-auction choice the tool bar writes and the next chart reads; the settings by
// kind of security; and an information box that never shows the bars of a period or security
// left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "ChartTaskFixture.h"
#include "DrawBox.h"
#include "TechKLineImp.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"

using namespace candleview;
using managertest::MemoryKLineTab;
using managertest::MemoryMiscellany;
using managertest::RecordingWrapper;

namespace {

common::CodeID Index000001() { return common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001"); }
common::CodeID Stock600000() { return common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"); }

// The setting sections are static on CTechKLineMgr, so every chart made in a test reads these two
// in-memory sections. A test writes a field before it makes the chart, or triggers a new read
// afterwards.
struct SettingsFixture : managertest::ChartTaskFixture {
    void SetUp() override
    {
        ChartTaskFixture::SetUp();
        // Raw pointers to the fixture's own members are handed over here, so they must be taken
        // back before the members are destroyed.
        CTechKLineMgr::SetSettingSections(&miscellany, &klineTab);
    }
    void TearDown() override
    {
        // Detached before the base fixture is torn down, in the reverse order of SetUp.
        CTechKLineMgr::SetSettingSections(nullptr, nullptr);
        ChartTaskFixture::TearDown();
    }
    // A chart in the time-sharing view (special 0) or the K-line view (1) showing code.
    CTechKLineMgr* NewChart(int special, const common::CodeID& id, const char* name)
    {
        // The caller ends the chart with Release(), not delete. No bars are requested here; a test
        // that needs them asks for them and feeds the answer itself.
        auto* chart = new CTechKLineMgr(0, special, 0);
        chart->Create(nullptr);
        chart->SetRect(RECT{0, 0, 800, 480});
        common::CodeProperty code(id);
        code.priceScale = 1000;
        code.priceDecimals = 2;
        code.shortName = name;
        chart->SetCodeProperty(code);
        return chart;
    }
    // Static, so the check lambdas of the case table can call it without capturing the fixture.
    static std::vector<std::string> TrendTitles(CTechKLineMgr* chart) { return managertest::TrendTitleTexts(chart); }
    MemoryMiscellany miscellany;
    MemoryKLineTab klineTab;
};

} // namespace

TEST_F(SettingsFixture, EachSwitchOnAndOffAsTheChartShowsIt)
{
    // The index the cases show must be among the lead codes, or the forced IsLeadCode check below
    // could not answer 1.
    miscellany.leads = {Index000001(), common::CodeID(common::KIND_INDEX, common::MARKET_SZ, "399001")};
    // switch, value written (INT_MAX: none), what the chart reads and shows
    struct Case {
        const char* name;
        int* value;
        int written;
        std::function<void(CTechKLineMgr*)> check;
    };
    // Each row points at a live field of the fixture, so the table is built inside the test body.
    // The axis rows are inverted: axisLeft 1 gives side 0, and axisLeft 0 gives side 1.
    const Case cases[] = {
        {"display lead on", &miscellany.displayLead, 1,
         [](CTechKLineMgr* chart) {
             EXPECT_EQ(chart->IsLeadCode(0, nullptr, 0), 1);
             EXPECT_EQ(TrendTitles(chart), (std::vector<std::string>{"上证指数", "分时", "领先", "成交量"}));
         }},
        {"display lead off", &miscellany.displayLead, 0,
         [](CTechKLineMgr* chart) {
             EXPECT_EQ(chart->IsLeadCode(0, nullptr, 0), 0);
             EXPECT_EQ(chart->IsLeadCode(0, nullptr, 1), 1); // still a lead code when forced
             EXPECT_EQ(TrendTitles(chart), (std::vector<std::string>{"上证指数", "分时", "均线", "成交量"}));
         }},
        {"average price on", &klineTab.averagePrice, 1,
         [](CTechKLineMgr* chart) {
             EXPECT_EQ(chart->GetShowAveragePrice(), 1);
             chart->infoBox->SetBoxType(1, 0);
             EXPECT_EQ(chart->infoBox->Rows().size(), 7u); // with the lead (or average) row
         }},
        {"average price off", &klineTab.averagePrice, 0,
         [](CTechKLineMgr* chart) {
             EXPECT_EQ(chart->GetShowAveragePrice(), 0);
             chart->infoBox->SetBoxType(1, 0);
             EXPECT_EQ(chart->infoBox->Rows().size(), 6u);
         }},
        {"average price unwritten", &klineTab.averagePrice, INT_MAX,
         [](CTechKLineMgr* chart) { EXPECT_EQ(chart->GetShowAveragePrice(), 1); }},
        {"cursor follow on", &klineTab.cursorFollow, 1, [](CTechKLineMgr* chart) { EXPECT_EQ(chart->cursorFollow, 1); }},
        {"cursor follow off", &klineTab.cursorFollow, 0, [](CTechKLineMgr* chart) { EXPECT_EQ(chart->cursorFollow, 0); }},
        {"information cursor on", &klineTab.infoCursor, 1,
         [](CTechKLineMgr* chart) { EXPECT_EQ(chart->infoCursorDisplay, 1); }},
        {"information cursor off", &klineTab.infoCursor, 0,
         [](CTechKLineMgr* chart) { EXPECT_EQ(chart->infoCursorDisplay, 0); }},
        {"value axis left", &klineTab.axisLeft, 1, [](CTechKLineMgr* chart) { EXPECT_EQ(chart->GetYAxisSide(), 0); }},
        {"value axis right", &klineTab.axisLeft, 0, [](CTechKLineMgr* chart) { EXPECT_EQ(chart->GetYAxisSide(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int kept = *c.value;
        *c.value = c.written;
        auto* chart = NewChart(0, Index000001(), "上证指数");
        // Two of the checks use the box without testing it, so a missing one has to stop the test
        // here.
        ASSERT_NE(chart->infoBox, nullptr);
        c.check(chart);
        chart->Release();
        *c.value = kept;
    }
}

TEST_F(SettingsFixture, TheCallAuctionChoiceOfTheToolBarIsWhatTheNextChartShows)
{
    // INT_MAX stands for a setting nobody has written, and it counts as on: INT_MAX and 1 both
    // expect 10 auction points, and only 0 expects none.
    for (int configured : {INT_MAX, 1, 0}) {
        SCOPED_TRACE(configured);
        klineTab.callAuction = configured;
        auto* chart = NewChart(0, Stock600000(), "浦发银行");
        const int expected = configured == 0 ? 0 : 1;
        EXPECT_EQ(chart->showCallAuction, expected);
        EXPECT_EQ(chart->callAuctionOn, expected);
        EXPECT_EQ(chart->GetAuctionPointCount(), expected ? 10 : 0); // the strip before 09:30
        chart->Release();
    }
    // The tool bar switches it off in one chart; the chart made next starts without it, and a
    // chart already open takes it with its next security.
    klineTab.callAuction = INT_MAX;
    // Made while the setting is still unwritten, so it starts with the auction on and shows later
    // whether another chart's choice reaches it.
    auto* open = NewChart(0, Stock600000(), "浦发银行");
    auto* first = NewChart(0, Stock600000(), "浦发银行");
    // Not only a change of this chart: the choice goes through to the section, with one write and
    // one save, and that is how the next chart learns of it.
    first->SetCallAuction(0);
    EXPECT_EQ(klineTab.callAuction, 0);
    EXPECT_EQ(klineTab.auctionWrites, 1);
    EXPECT_EQ(klineTab.saves, 1); // into the user's file, for the next start
    auto* next = NewChart(0, Stock600000(), "浦发银行");
    EXPECT_EQ(next->callAuctionOn, 0);
    EXPECT_EQ(next->GetAuctionPointCount(), 0);
    // Charts already open are not told of the change. This one keeps its strip until
    // SetCodeProperty reads the setting again.
    EXPECT_EQ(open->callAuctionOn, 1);
    common::CodeProperty other(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600004"));
    open->SetCodeProperty(other);
    EXPECT_EQ(open->callAuctionOn, 0);
    EXPECT_EQ(klineTab.auctionWrites, 1); // reading it back wrote nothing
    for (auto* chart : {open, first, next})
        chart->Release();
}

// RefreshLeadSetting goes by the section's modified mark and does not compare values, so a changed
// displayLead without the mark is not picked up.
TEST_F(SettingsFixture, TheLeadSwitchIsReadAgainWhenTheMiscellanyChanged)
{
    miscellany.leads = {Index000001()};
    auto* chart = NewChart(0, Index000001(), "上证指数");
    miscellany.displayLead = 0;
    EXPECT_EQ(chart->RefreshLeadSetting(), 0); // the section reports no change
    EXPECT_EQ(chart->displayLead, 1);
    miscellany.modified = 1;
    EXPECT_EQ(chart->RefreshLeadSetting(), 1);
    EXPECT_EQ(chart->displayLead, 0);
    // The test never clears modified itself, so a 0 here means the refresh before it used the mark
    // up.
    EXPECT_EQ(chart->RefreshLeadSetting(), 0); // nothing changed since
    chart->Release();
}

TEST_F(SettingsFixture, AnOptionSecurityShowsItsOwnPanesAndNoCallAuction)
{
    // The chart keeps a plain pointer to this core, so the core is declared first and the chart is
    // released before the test ends.
    formula::CFormulaCore core;
    const formula::FormulaDefinition formulas[] = {
        {"生命线", "", 1, 0, 0x2, "LIFE:MA(C,N)", {{"N", 30}}}, // drawn over the candles
        {"成交量(VOL)", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK", {}},
    };
    for (const auto& f : formulas)
        ASSERT_TRUE(core.GetStorage()->AddFormula(f)) << f.name;
    // The kind is KIND_STOCK, the same as for 600000, so the kind alone cannot tell the chart that
    // this is an option.
    const common::CodeID option(common::KIND_STOCK, 5, "10006001");

    auto* kline = new CTechKLineMgr(0, 1, 0);
    // Set before Create, which is why NewChart does not serve here: it calls Create before the
    // caller could hand over the formulas.
    kline->formulaMng = &core;
    kline->Create(nullptr);
    kline->SetRect(RECT{0, 0, 800, 480});
    kline->SetCodeProperty(common::CodeProperty(option));
    // A static answer, not one of this chart: it follows the security set last, and turns false
    // below once a stock is set.
    EXPECT_TRUE(CTechKLineMgr::OptionSecurityShown());
    std::vector<std::string> overlays, lower;
    // Only indicator panes are sorted, so the price pane falls out. No template was applied; the
    // two formulas have to appear through the choice made for the option.
    for (auto& entry : kline->klinePanes)
        if (entry->kind == kPaneIndicator)
            (entry->overlay ? overlays : lower).push_back(entry->name);
    EXPECT_EQ(overlays, (std::vector<std::string>{"生命线"}));
    EXPECT_EQ(lower, (std::vector<std::string>{"成交量(VOL)"}));
    kline->Release();

    auto* trend = NewChart(0, Stock600000(), "浦发银行");
    ASSERT_EQ(trend->callAuctionOn, 1);
    trend->SetCodeProperty(common::CodeProperty(option));
    // The option forces the strip off for this chart only. With no write to the section, going
    // back to the stock finds the user's setting unchanged and turns the strip on again.
    EXPECT_EQ(trend->callAuctionOn, 0);
    EXPECT_EQ(klineTab.auctionWrites, 0); // the option's "off" is not the user's choice
    trend->SetCodeProperty(common::CodeProperty(Stock600000()));
    EXPECT_FALSE(CTechKLineMgr::OptionSecurityShown());
    EXPECT_EQ(trend->callAuctionOn, 1);
    trend->Release();
}

namespace {
// Prices are in thousandths, as priceScale 1000 has it. The date sits above nine digits of time:
// day 25 gives 20240125000000000. The days used here run from 1 to 28, which keeps every date
// real.
common::KlineBar DayBar(int day, double close)
{
    common::KlineBar bar;
    bar.time = uint64_t(20240100 + day) * 1000000000ull;
    bar.open = close - 100;
    bar.high = close + 200;
    bar.low = close - 200;
    bar.close = close;
    bar.volume = 1000 + uint64_t(day);
    return bar;
}
// Minute 0 is 09:31. DayBar(0) only lends the prices and volume, since its time is replaced.
common::KlineBar MinuteBar(int minute, double close)
{
    common::KlineBar bar = DayBar(0, close);
    // Minutes since midnight become clock digits: minute 0 is 571, giving 900 + 31 = 931, and
    // minute 27 is 598, giving 958. The five digits below the minute stay zero, so the first bar's
    // time is 20240605093100000.
    const int hhmm = (9 * 60 + 31 + minute) / 60 * 100 + (9 * 60 + 31 + minute) % 60;
    bar.time = 20240605ull * 1000000000ull + uint64_t(hhmm) * 100000ull;
    return bar;
}
} // namespace

TEST_F(SettingsFixture, TheInformationBoxNeverShowsTheBarsOfAnotherPeriodOrSecurity)
{
    auto* chart = NewChart(1, Stock600000(), "浦发银行");
    ASSERT_EQ(chart->techType, 2);
    ASSERT_NE(chart->infoBox, nullptr);
    common::CodeID id = Stock600000();
    chart->GetRequestData(nullptr, &id, 1);
    // Plays the server's part: answers the first pending request, then drains the task thread so
    // the bars are in place on return. A request must be pending. The ASSERT leaves only this
    // lambda, not the test.
    auto answer = [&](const std::vector<common::KlineBar>& bars) {
        ASSERT_FALSE(chart->KlineRequestIds().empty());
        chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), bars, {});
        Drain();
    };
    // Closes run from 10010 to 10280, a different one for each day, so the text 10.26 names one
    // bar only.
    std::vector<common::KlineBar> days;
    for (int day = 1; day <= 28; ++day)
        days.push_back(DayBar(day, 10000 + day * 10));
    answer(days);
    CTechKLineImp* main = chart->GetMainPane();
    ASSERT_NE(main, nullptr);
    const RECT pane = main->GetRect();
    // GetBarX takes a position on the screen, not an index into the data, hence the subtraction of
    // m_nStartPos. With 28 bars this aims at index 25, the third from the end.
    const int x = main->GetBarX(chart->dataCount - 3 - chart->m_nStartPos, -1), y = (pane.top + pane.bottom) / 2;
    {
        // Held because the hover reads the bars, which the task thread may be writing.
        std::lock_guard<std::mutex> guard(chart->DataLock());
        chart->SetCrossCursorOn(1);
        ASSERT_EQ(chart->UpdateHoverTip(x, y, -1), 1);
        // The hover was called directly, so the cursor's place is stored by hand. The box that
        // returns with the minute bars below depends on it.
        chart->cursorX = x;
        chart->cursorY = y;
    }
    ASSERT_EQ(chart->infoBox->shown, 1);
    // Reads the chart's bars at the moment of the call, so the same lambda serves the day bars now
    // and the minute bars later. A close of 10260 gives "10.26".
    auto closeText = [&](int bar) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", chart->klineData.Bars()[size_t(bar)].close / 1000.0);
        return std::string(text);
    };
    const int day = chart->selectedIndex;
    ASSERT_GE(day, 20);
    EXPECT_NE(chart->infoBox->Value(4479).find("2024"), std::string::npos) << chart->infoBox->Value(4479);
    EXPECT_NE(chart->infoBox->Value(4483).find(closeText(day)), std::string::npos) << chart->infoBox->Value(4483);

    // Another period: the day's values go at once, the minute under the cursor comes with them.
    chart->SetPeriodCode(192, 0);
    // Checked before any minute bar has arrived: the old values must go with the switch itself,
    // not with the answer.
    EXPECT_EQ(chart->infoBox->shown, 0);
    // Closes from 20.00 to 20.27 cannot be mistaken for the days' 10.01 to 10.28, so a value left
    // behind would fail the check.
    std::vector<common::KlineBar> minutes;
    for (int minute = 0; minute < 28; ++minute)
        minutes.push_back(MinuteBar(minute, 20000 + minute * 10));
    // No GetRequestData comes before this one; SetPeriodCode has already sent the request being
    // answered.
    answer(minutes);
    {
        std::lock_guard<std::mutex> guard(chart->DataLock());
        ASSERT_EQ(chart->infoBox->shown, 1);
        const int bar = chart->selectedIndex;
        ASSERT_GE(bar, 20);
        // The index must have been worked out anew for the 28 minute bars, and closeText uses it
        // without a bounds check.
        ASSERT_LT(bar, 28);
        EXPECT_NE(chart->infoBox->Value(4483).find(closeText(bar)), std::string::npos) << chart->infoBox->Value(4483);
        EXPECT_NE(chart->infoBox->Value(4479).find("06-05"), std::string::npos) << chart->infoBox->Value(4479);
    }

    // Another security: no box and no cursor until the cursor is placed on its bars.
    chart->SetCodeProperty(common::CodeProperty(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600004")));
    EXPECT_EQ(chart->infoBox->shown, 0);
    // This is the difference from a change of period: the cursor's place is dropped too, so the
    // answer below brings new bars but no box.
    EXPECT_EQ(chart->cursorX, -1);
    chart->GetRequestData(nullptr, nullptr, 1);
    answer(minutes);
    EXPECT_EQ(chart->infoBox->shown, 0);
    chart->Release();
}

TEST_F(SettingsFixture, TheMultiDayLineIsTheSectionsAndNothingWithoutIt)
{
    auto* chart = NewChart(1, Stock600000(), "浦发银行");
    // The -1 values show later whether a getter wrote to its arguments or left them alone.
    int type = -1, value = -1, a = -1, b = -1;
    chart->SetMultiDayLine(2, 30);
    chart->GetMultiDayLine(type, value);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(klineTab.multiDayValue, 30);
    EXPECT_EQ(chart->GetMultiDayLineParam(1, a, b), 1);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 1000);
    EXPECT_EQ(chart->GetMultiDayLineParam(3, a, b), 0);
    chart->SetMultiSetFirst(1);
    EXPECT_EQ(chart->GetMultiSetFirst(), 1);
    chart->Release();

    // From here on charts run without any section. The first chart is already released, so none is
    // left that was made with them.
    CTechKLineMgr::SetSettingSections(nullptr, nullptr);
    auto* bare = NewChart(1, Stock600000(), "浦发银行");
    type = value = -1;
    bare->SetMultiDayLine(1, 5);
    bare->GetMultiDayLine(type, value);
    EXPECT_EQ(type, -1); // untouched
    EXPECT_EQ(bare->GetMultiDayLineParam(1, a, b), 0);
    EXPECT_EQ(bare->GetMultiSetFirst(), 0);
    // Without a section the chart falls back to its own defaults: axis on the right and the call
    // auction on.
    EXPECT_EQ(bare->GetYAxisSide(), 1);
    EXPECT_EQ(bare->showCallAuction, 1);
    bare->Release();
}

TEST_F(SettingsFixture, TheInformationCursorSwitchShowsExRightsUnderTheCrossCursor)
{
    auto* chart = NewChart(1, Stock600000(), "浦发银行");
    common::CodeID id = Stock600000();
    chart->GetRequestData(nullptr, &id, 1);
    std::vector<common::KlineBar> days;
    for (int day = 1; day <= 28; ++day)
        days.push_back(DayBar(day, 10000 + day * 10));
    ASSERT_FALSE(chart->KlineRequestIds().empty());
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), days, {});
    Drain();
    common::ExcludeRightInfo rights;
    // The date of DayBar(25), so of the days fed above only that one has ex-rights figures.
    rights.exDate = 20240125;
    rights.dividendPerShare = 0.5;
    rights.bonusPerShare = 0.3;
    chart->exRightInfo = {rights};
    CTechKLineImp* main = chart->GetMainPane();
    ASSERT_NE(main, nullptr);
    // The tip rows of the mouse over a day's bar.
    auto rowsOver = [&](int day) {
        const int position = day - 1 - chart->m_nStartPos;
        main->MouseMove(0, POINT{main->GetBarX(position, -1), main->GetCloseY(position)}, nullptr);
        std::vector<std::string> rows;
        for (const CDrawTipData& row : main->TipRows())
            rows.push_back(row.GetText());
        return rows;
    };
    auto hasRights = [](const std::vector<std::string>& rows) {
        return std::find(rows.begin(), rows.end(), "每股派息:0.5") != rows.end() &&
               std::find(rows.begin(), rows.end(), "每股送转:0.3") != rows.end();
    };
    // cross cursor, switch, ex-rights day or not, the figures in the tip
    const struct {
        int cross, infoCursor, day;
        bool shown;
    } cases[] = {{0, 0, 25, true}, {1, 0, 25, false}, {1, 1, 25, true}, {0, 1, 24, false}};
    // The figures need an ex-rights day, and then either no cross cursor or the switch on. Day 24
    // has no rights, so the switch alone brings nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cross " << c.cross << " switch " << c.infoCursor << " day " << c.day);
        chart->SetCrossCursorOn(c.cross);
        // Set on the chart itself, not in the section, so one chart with its bars loaded serves
        // all the cases.
        chart->infoCursorDisplay = c.infoCursor;
        const std::vector<std::string> rows = rowsOver(c.day);
        // Makes sure the tip is there at all; otherwise an empty tip would pass the cases that
        // expect no figures.
        ASSERT_GE(rows.size(), 8u) << "the bar's own rows";
        EXPECT_EQ(hasRights(rows), c.shown);
    }
    chart->Release();
}

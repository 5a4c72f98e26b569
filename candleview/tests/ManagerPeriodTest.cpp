// The K-line chart in each kind of period: what it asks the data centre for, and how it paints
// the bars it got (candles, MA, VOL and MACD, the period bar's caption and the dates or times
// under the panes) against golden pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "../../chartbase/tests/ChartbaseTestSupport.h"
#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "ChartTaskFixture.h"
#include "DrawBottom.h"
#include "RecomputeCheck.h"
#include "platform/headless.h"

using namespace candleview;
using managertest::RecordingWrapper;

namespace {

struct PeriodFixture : managertest::ChartTaskFixture {
    void SetUp() override
    {
        ChartTaskFixture::SetUp();
        CTechKLineMgr::SetSettingSections(nullptr, &klineTab);
        InitChartColorTable(nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        CTechKLineMgr::SetSettingSections(nullptr, nullptr);
        ChartTaskFixture::TearDown();
    }
    managertest::MemoryKLineTab klineTab;
};

// n bars of a walk at the times a period's bars end: step(i) gives bar i's yyyymmdd and HHMM.
std::vector<common::KlineBar> Walk(int n, const std::function<std::pair<int, int>(int)>& at)
{
    std::vector<common::KlineBar> bars;
    double previous = 10000;
    for (int i = 0; i < n; ++i) {
        const double close = previous + ((i * 37) % 11 - 5) * 60;
        const auto [date, hhmm] = at(i);
        common::KlineBar bar;
        bar.time = uint64_t(date) * 1000000000ull + uint64_t(hhmm) * 100000ull;
        bar.open = previous;
        bar.high = std::max(previous, close) + 80;
        bar.low = std::min(previous, close) - 70;
        bar.close = close;
        bar.volume = 5000 + uint64_t(i) * 10;
        bar.amount = close * double(bar.volume);
        bars.push_back(bar);
        previous = close;
    }
    return bars;
}

// The weekdays from 2024-01-01 on (every one of them, no holidays).
int Weekday(int index)
{
    int year = 2024, month = 1, day = 1, weekday = 1; // 2024-01-01 is a Monday
    for (int found = 0;;) {
        if (weekday >= 1 && weekday <= 5 && found++ == index)
            return year * 10000 + month * 100 + day;
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const int length = month == 2 && year % 4 == 0 ? 29 : days[month - 1];
        weekday = (weekday + 1) % 7;
        if (++day > length) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
}

// HHMM of the end of bar b of a session day cut into bars of size minutes.
int SessionEnd(int b, int size)
{
    const int minute = (b + 1) * size;
    const int clock = minute <= 120 ? 9 * 60 + 30 + minute : 13 * 60 + minute - 120;
    return clock / 60 * 100 + clock % 60;
}

} // namespace

TEST_F(PeriodFixture, EachPeriodAsksItsBarsAndPaintsThem)
{
    formula::CFormulaCore core;
    recomputetest::AddFormulas(core);
    struct Case {
        const char* golden;
        int period;       // chart period code (-1 user-defined)
        int multiDayType; // of the user-defined period: 1 days
        int multiDayValue;
        int unit, count; // what the request asks: unit of the data centre, units a bar
        std::function<std::pair<int, int>(int)> at;
    } cases[] = {
        {"manager_period_day", 16, 0, 1, 11, 1, [](int i) { return std::pair{Weekday(i), 0}; }},
        {"manager_period_5min", 48, 0, 1, 7, 1, [](int i) { return std::pair{Weekday(100 + i / 48), SessionEnd(i % 48, 5)}; }},
        {"manager_period_120min", 176, 0, 1, 16, 1, [](int i) { return std::pair{Weekday(i / 2), SessionEnd(i % 2, 120)}; }},
        {"manager_period_week", 128, 0, 1, 12, 1, [](int i) { return std::pair{Weekday(i * 5 + 4), 0}; }},
        {"manager_period_3days", -1, 1, 3, 11, 3, [](int i) { return std::pair{Weekday(i * 3 + 2), 0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        klineTab.multiDayType = c.multiDayType;
        klineTab.multiDayValue = c.multiDayValue;
        auto* chart = recomputetest::NewMaVolMacdChart(core, 640, 360);
        common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
        code.priceScale = 1000;
        code.priceDecimals = 2;
        code.lotSize = 100;
        code.shortName = "TEST";
        chart->SetCodeProperty(code);
        ASSERT_EQ(chart->SetPeriodCode(c.period, 1), 0);
        ASSERT_EQ(chart->KlineRequestIds().size(), 1u);
        const int id = *chart->KlineRequestIds().begin();
        {
            std::lock_guard<std::mutex> guard(wrapper->mutex);
            const common::KlineRequest& request = wrapper->klineRequests.at(id);
            EXPECT_EQ(request.period, c.unit);
            EXPECT_EQ(request.periodCount, c.count);
            EXPECT_GE(request.maxCount, 280u);
            EXPECT_GT(request.endTime, 0u); // it ends now, so the wrapper subscribes
        }
        chart->onHistoryKline(id, RecordingWrapper::ok(), Walk(120, c.at), {});
        Drain();
        ASSERT_EQ(chart->dataCount, 120);
        HBITMAP picture = quorvin_test::paintCase(640, 360, [&](HDC dc) {
            RECT all{0, 0, 640, 360};
            FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
            EXPECT_TRUE(chart->Draw(dc));
        });
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, c.golden));
        DeleteObject(picture);
        chart->Release();
    }
}

// The user-defined period as a user reaches it: the period bar's menu of the shipped
// configuration ends with it; choosing it asks for bars of the configured length and paints them.
TEST_F(PeriodFixture, TheShippedPeriodMenuLeadsToTheUserDefinedPeriod)
{
    formula::CFormulaCore core;
    recomputetest::AddFormulas(core);
    klineTab.multiDayType = 1;
    klineTab.multiDayValue = 3;
    auto* chart = recomputetest::NewMaVolMacdChart(core, 640, 360);
    chartbase_test::TestRegionNode host(640, 360); // the menu's owner window
    chart->SetRegionNode(&host);
    common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
    code.priceScale = 1000;
    code.priceDecimals = 2;
    code.lotSize = 100;
    code.shortName = "TEST";
    chart->SetCodeProperty(code);
    ASSERT_EQ(chart->SetPeriodCode(16, 1), 0);
    chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(),
                          Walk(120, [](int i) { return std::pair{Weekday(i), 0}; }), {});
    Drain();
    auto paint = [&] {
        return quorvin_test::paintCase(640, 360, [&](HDC dc) {
            RECT all{0, 0, 640, 360};
            FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
            EXPECT_TRUE(chart->Draw(dc));
        });
    };
    DeleteObject(paint());
    ASSERT_NE(chart->periodBar, nullptr);
    const RECT box = chart->periodBar->CaptionRect();
    ASSERT_FALSE(IsRectEmpty(&box));
    UINT last = 0;
    platform::PopupMenuTracker previous = platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        last = GetMenuItemID(request.menu, GetMenuItemCount(request.menu) - 1);
        return last; // the last entry
    });
    EXPECT_EQ(chart->periodBar->MouseDown(0, POINT{box.left + 3, box.top + 3}, nullptr), 0);
    platform::setPopupMenuTracker(previous);
    EXPECT_EQ(last, 32868u);
    EXPECT_EQ(chart->periodBar->Caption(), "3日线(多)");
    ASSERT_EQ(chart->KlineRequestIds().size(), 1u);
    const int id = *chart->KlineRequestIds().begin();
    {
        std::lock_guard<std::mutex> guard(wrapper->mutex);
        const common::KlineRequest& request = wrapper->klineRequests.at(id);
        EXPECT_EQ(request.period, 11);
        EXPECT_EQ(request.periodCount, 3);
    }
    chart->onHistoryKline(id, RecordingWrapper::ok(), Walk(120, [](int i) { return std::pair{Weekday(i * 3 + 2), 0}; }), {});
    Drain();
    ASSERT_EQ(chart->dataCount, 120);
    HBITMAP picture = paint();
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "manager_period_user_menu"));
    DeleteObject(picture);
    chart->SetRegionNode(nullptr);
    chart->Release();
}

namespace {

// The title texts of each pane that owns a title line (with the overlays on it).
std::vector<std::string> TitleTexts(CTechKLineMgr* chart)
{
    std::vector<std::string> texts;
    std::lock_guard<std::mutex> data(chart->DataLock());
    for (const auto& entry : chart->klinePanes) {
        if (entry->overlay || !entry->shown)
            continue;
        std::vector<TitleItem*> items;
        chart->CollectTitleItems(entry, items);
        for (TitleItem* item : items) {
            texts.push_back(item->text);
            delete item;
        }
    }
    return texts;
}

std::string TitleOf(const std::vector<std::string>& texts, const std::string& line)
{
    for (const std::string& text : texts)
        if (text.rfind(line + ":", 0) == 0)
            return text;
    return "(no " + line + ")";
}

} // namespace

// Every period's titles read the last bar while no cursor is shown, whether the bars fill the
// pane (days) or leave it half empty (months, years). Left puts the cursor on earlier bars and
// the titles follow it with the axis's date label; Esc hides it and leaves neither behind.
TEST_F(PeriodFixture, TitlesReadTheLastBarAtEveryPeriodAndNothingOfAHiddenCursorStays)
{
    formula::CFormulaCore core;
    recomputetest::AddFormulas(core);
    const struct {
        int period;
        int bars;
        std::function<std::pair<int, int>(int)> at;
    } cases[] = {
        {16, 160, [](int i) { return std::pair{Weekday(i), 0}; }},
        {128, 90, [](int i) { return std::pair{Weekday(i * 5 + 4), 0}; }},
        {144, 30, [](int i) { return std::pair{Weekday(i * 21 + 20), 0}; }},
        {224, 9, [](int i) { return std::pair{Weekday(i * 250 + 249), 0}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("period " + std::to_string(c.period));
        auto* chart = recomputetest::NewMaVolMacdChart(core, 640, 360);
        common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
        code.priceScale = 1000;
        code.priceDecimals = 2;
        code.shortName = "TEST";
        chart->SetCodeProperty(code);
        ASSERT_EQ(chart->SetPeriodCode(c.period, 1), 0);
        ASSERT_EQ(chart->KlineRequestIds().size(), 1u);
        chart->onHistoryKline(*chart->KlineRequestIds().begin(), RecordingWrapper::ok(), Walk(c.bars, c.at), {});
        Drain();
        ASSERT_EQ(chart->dataCount, c.bars);
        // Painted once, as the user sees it: the view and its title lines are laid out.
        HBITMAP picture = quorvin_test::paintCase(640, 360, [&](HDC dc) { chart->Draw(dc); });
        DeleteObject(picture);

        const std::vector<std::string> last = TitleTexts(chart);
        for (const char* line : {"MA1", "VOLUME", "MAVOL1", "DIF"})
            EXPECT_EQ(TitleOf(last, line).find(" - "), std::string::npos) << TitleOf(last, line);

        for (int press = 0; press < 3; ++press)
            chart->OnKey(VK_LEFT, 1, 0);
        ASSERT_TRUE(chart->crossCursorOn);
        const std::vector<std::string> earlier = TitleTexts(chart);
        EXPECT_NE(earlier, last) << "the titles follow the cursor";
        EXPECT_FALSE(chart->periodBar->CursorText().empty()) << "the cursor's date on the axis";

        chart->OnKey(VK_ESCAPE, 1, 0);
        EXPECT_FALSE(chart->crossCursorOn);
        EXPECT_EQ(TitleTexts(chart), last) << "the hidden cursor's bar stayed in the titles";
        EXPECT_EQ(chart->periodBar->CursorText(), "") << "its date label stayed on the axis";

        // A cursor shown when the security changes: its date label goes with the old bars.
        chart->OnKey(VK_LEFT, 1, 0);
        ASSERT_FALSE(chart->periodBar->CursorText().empty());
        common::CodeProperty other(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600004"));
        other.priceScale = 1000;
        other.shortName = "OTHER";
        chart->SetCodeProperty(other);
        EXPECT_EQ(chart->periodBar->CursorText(), "") << "a date of the former security stayed";
        chart->Release();
    }
}

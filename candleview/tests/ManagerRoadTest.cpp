// The K-line chart on the whole road: the chart's own quote wrapper over the real directory,
// routers, quote server client and the quote peer on loopback. 600000's day bars arrive, MA,
// VOL and MACD are computed on the task thread, and the chart paints them.
#include <gtest/gtest.h>

#include <condition_variable>

#include "../../platform/draw/tests/GoldenImage.h"
#include "../../tests/support/RegionNodeBase.h"
#include "ChartColors.h"
#include "QuoteRoadFixture.h"
#include "QuoteWrapper.h"
#include "RecomputeCheck.h"
#include "TStockTrend.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "TestPaths.h"
#include "common/ThreadPool.h"
#include "config/IKLineTabCfg.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"
#include <cstring>
#include <future>

using namespace candleview;

namespace {

class RoadChart : public CTechKLineMgr {
public:
    explicit RoadChart(int special = 1) : CTechKLineMgr(0, special, 0) {}
    void Invalidate(const RECT&) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        ++count;
        wake.notify_all();
    }
    bool waitUntil(const std::function<bool()>& done)
    {
        std::unique_lock<std::mutex> guard(mutex);
        return wake.wait_for(guard, std::chrono::seconds(10), [&] { return done(); });
    }
    // Until the chart holds data and no thread is writing it.
    bool waitForData()
    {
        return waitUntil([&] {
            std::unique_lock<std::mutex> data(DataLock(), std::try_to_lock);
            return data.owns_lock() && dataCount > 0;
        });
    }
    std::mutex mutex;
    std::condition_variable wake;
    int count = 0;
};

// Charts of the test ask over the road through quote wrappers of their own, and compute on a
// task thread of the test's.
class ManagerRoad : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        InitChartColorTable(nullptr, nullptr, nullptr);
        CTechKLineMgr::UseInstalledServices(false);
        thread = std::make_shared<CTaskThread>("KLINE-road");
        CTechKLineMgr::SetTaskThread(thread);
        QuoteRouters routers;
        routers.history = history;
        routers.realTime = realTime;
        CTechKLineMgr::SetQuoteRoutersFactory([routers] { return std::make_shared<QuoteWrapper>(routers); });
    }
    void TearDown() override
    {
        if (thread)
            thread->shutdown();
        CTechKLineMgr::SetTaskThread(nullptr);
        CTechKLineMgr::SetQuoteRoutersFactory(nullptr);
        QuoteRoad::TearDown();
    }
    std::shared_ptr<CTaskThread> thread;
};

} // namespace

TEST_F(ManagerRoad, DayBarsOf600000ArriveAndPaint)
{

    formula::CFormulaCore core;
    const formula::FormulaDefinition formulas[] = {
        {"MA", "", 1, 0, 0, "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3)", {{"N1", 5}, {"N2", 10}, {"N3", 20}}},
        {"VOL", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1)", {{"M1", 5}}},
        {"MACD", "", 1, 0, 0, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
         {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
    };
    for (const auto& f : formulas)
        ASSERT_TRUE(core.GetStorage()->AddFormula(f));
    auto* chart = new RoadChart();
    chart->formulaMng = &core;
    chart->formulaCalc = core.CreateFormulaCalc(nullptr);
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 800, 480});
    TechTemplete templ{};
    std::strcpy(templ.name, "MA VOL MACD");
    std::strcpy(templ.Default_Index, "VOL,1:MACD,1");
    templ.raito = 0.6;
    chart->ApplyTemplate(&templ, 0);
    chart->SetRect(RECT{0, 0, 800, 480});
    common::CodeProperty code;
    code.codeId = quotetest::stock("600000");
    code.priceScale = 1000;
    code.shortName = "600000";
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id, 1));
    ASSERT_TRUE(chart->waitForData()) << "no day bars of 600000";
    // Drain what the answer queued.
    for (int round = 0; round < 3; ++round) {
        std::promise<void> done;
        thread->addTask([&] { done.set_value(); });
        done.get_future().wait();
    }
    // The checks and the painting run as a task of the chart's thread: the peer's pushes, queued
    // on the same thread, change no bar meanwhile.
    HBITMAP picture = nullptr;
    std::promise<void> painted;
    thread->addTask([&] {
        EXPECT_GT(chart->dataCount, 20);
        EXPECT_EQ(chart->klinePanes.size(), 4u); // price, MA over it, VOL, MACD
        EXPECT_EQ(chart->m_nEndPos, chart->dataCount);
        picture = quorvin_test::paintCase(800, 480, [&](HDC dc) {
            RECT all{0, 0, 800, 480};
            FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
            EXPECT_TRUE(chart->Draw(dc));
        });
        painted.set_value();
    });
    painted.get_future().wait();
    // A look at it for people (not compared: the peer's bars end at its clock's day).
    platform::saveBitmapPng(picture, testpaths::installFolder("/../manager_road.png"));
    DeleteObject(picture);
    chart->Release();
}

TEST_F(ManagerRoad, TheTimeSharingDayOf600000ArrivesWithItsCallAuction)
{
    auto* chart = new RoadChart(0); // the time-sharing view
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 800, 480});
    ASSERT_EQ(chart->techType, 1);
    common::CodeProperty code;
    code.codeId = quotetest::stock("600000");
    code.priceScale = 1000;
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id, 1));
    EXPECT_TRUE(chart->waitUntil([&] {
        std::unique_lock<std::mutex> data(chart->DataLock(), std::try_to_lock);
        return data.owns_lock() && chart->dataCount > 0 && chart->fenshiData.CallAuctionCount() > 0;
    })) << "minutes " << chart->dataCount << ", call-auction points " << chart->fenshiData.CallAuctionCount();
    auto* price = dynamic_cast<CDrawTStockTrend*>(chart->GetMainPane());
    ASSERT_NE(price, nullptr);
    ASSERT_GT(price->AuctionSlots().size(), 5u) << "no call-auction strip";
    // Painted as the host paints it: a paint that finds the data taken by a push is skipped and
    // the push's own repaint follows, so a skipped paint waits for the chart's next repaint.
    HBITMAP picture = nullptr;
    bool drawn = false;
    for (int paint = 0; paint < 20 && !drawn; ++paint) {
        int repaints = 0;
        {
            std::lock_guard<std::mutex> guard(chart->mutex);
            repaints = chart->count;
        }
        if (picture)
            DeleteObject(picture);
        picture = quorvin_test::paintCase(800, 480, [&](HDC dc) {
            RECT all{0, 0, 800, 480};
            FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
            drawn = chart->Draw(dc);
            if (!drawn)
                return;
            // The auction's price line runs through the strip left of the first minute.
            const int x = int(price->AuctionSlots()[5].x);
            const RECT plot = price->Scale()->PlotRect(); // below the title line
            bool line = false;
            for (int y = plot.top + 1; y < plot.bottom && !line; ++y) {
                const COLORREF c = GetPixel(dc, x, y);
                line = GetRValue(c) > 120 && GetGValue(c) > 120 && GetBValue(c) > 120;
            }
            EXPECT_TRUE(line) << "no auction line at x " << x;
        });
        if (!drawn) {
            ASSERT_TRUE(chart->waitUntil([&] { return chart->count > repaints; })) << "no repaint after a skipped one";
        }
    }
    EXPECT_TRUE(drawn) << "every paint found the data taken";
    platform::saveBitmapPng(picture, testpaths::installFolder("/../manager_road_trend.png"));
    DeleteObject(picture);
    chart->Release();
}

// The market moves on: the peer's clock steps a minute at a time and pushes the new minute's
// bars. A one-minute chart takes each as a new bar, a day chart its forming bar; after each
// minute MA, VOL and MACD are those of a full recompute of the chart's bars. The minute chart
// holds the bars it asked for, reaching back into the days before today.
TEST_F(ManagerRoad, MinuteAndDayChartsFollowThreePushedMinutes)
{
    TimeHelper::initServerTime(quotetest::kClockMs); // as the peer's time answer sets it
    SetIndicatorPaneMaker([](CManagerBase* owner, IRegionNode* node, float width) {
        return std::make_shared<recomputetest::LinesPane>(owner, node, width);
    });
    formula::CFormulaCore core;
    recomputetest::AddFormulas(core);
    common::CodeProperty code;
    code.codeId = quotetest::stock("600000");
    code.priceScale = 1000;
    code.priceDecimals = 2;
    code.shortName = "600000";
    const peermarket::Security& security = this->security("600000.SH");
    auto drain = [&] {
        for (int round = 0; round < 4; ++round) {
            std::promise<void> done;
            thread->addTask([&] { done.set_value(); });
            done.get_future().wait();
        }
    };
    struct Chart {
        int period, level; // the chart's period code, the market's K-line level
        RoadChart* chart;
    };
    std::vector<Chart> charts = {{192, 1, nullptr}, {16, 6, nullptr}};
    for (auto& c : charts) {
        c.chart = new RoadChart();
        c.chart->formulaMng = &core;
        c.chart->formulaCalc = core.CreateFormulaCalc(nullptr);
        c.chart->Create(nullptr);
        c.chart->SetRect(RECT{0, 0, 800, 480});
        recomputetest::ShowVolAndMacd(*c.chart);
        c.chart->SetCodeProperty(code);
        if (c.period == 16) {
            common::CodeID id = code.codeId;
            ASSERT_TRUE(c.chart->GetRequestData(nullptr, &id, 1));
        } else {
            ASSERT_EQ(c.chart->SetPeriodCode(c.period, 0), 0);
        }
    }
    // The newest bar of a chart as the market has it after elapsed minutes of the session.
    auto newest = [&](const Chart& c, int elapsed) {
        return market().klineBars(security, c.level, elapsed, 1, 0, 0).back();
    };
    auto holds = [&](const Chart& c, int elapsed, size_t count) {
        const peermarket::Bar want = newest(c, elapsed);
        return c.chart->waitUntil([&] {
            std::unique_lock<std::mutex> data(c.chart->DataLock(), std::try_to_lock);
            if (!data.owns_lock() || c.chart->klineData.Bars().size() != count)
                return false;
            const common::KlineBar& last = c.chart->klineData.Bars().back();
            return uint32_t(last.time / 1000000000ull) == want.date &&
                   std::abs(last.close - want.close * 1000.0) < 0.5 &&
                   last.volume == static_cast<int64_t>(want.volume);
        });
    };
    const int asked = std::max(charts[0].chart->pointCount, 280);
    const size_t days = market().klineBars(security, 6, 60, 0, 0, 0).size();
    ASSERT_TRUE(holds(charts[0], 60, size_t(asked))) << "minute bars: " << charts[0].chart->klineData.Bars().size();
    EXPECT_LT(charts[0].chart->klineData.Bars().front().time / 1000000000ull, quotetest::kTradingDate)
        << "only today's minutes";
    ASSERT_TRUE(holds(charts[1], 60, std::min(days, size_t(std::max(charts[1].chart->pointCount, 280)))));
    const size_t dayBars = charts[1].chart->klineData.Bars().size();
    for (int step = 1; step <= 3; ++step) {
        peerClockMs += 60000;
        EXPECT_TRUE(holds(charts[0], 60 + step, size_t(asked + step))) << "minute " << step;
        EXPECT_TRUE(holds(charts[1], 60 + step, dayBars)) << "minute " << step;
        drain();
        for (auto& c : charts) {
            // Under the data lock: a later push's calculation swaps the lines only after it.
            std::lock_guard<std::mutex> data(c.chart->DataLock());
            const std::vector<common::KlineBar> bars = c.chart->klineData.Bars();
            EXPECT_EQ(recomputetest::ExpectLinesOfAFullRecompute(*c.chart, code, short(c.period), bars), 3)
                << "period " << c.period << " minute " << step;
        }
    }
    for (auto& c : charts)
        c.chart->Release();
    SetIndicatorPaneMaker(nullptr);
    TimeHelper::resetServerTime();
}

// The Down key's five-day view on the whole road: four presses ask the calendar's five days,
// newest first, and every day fills with its own minutes from the peer, today's so far and the
// four before it whole (before, the peer answered every earlier day empty).
TEST_F(ManagerRoad, FourDownKeysFillFiveDaysOf600000EachWithItsOwnMinutes)
{
    TimeHelper::initServerTime(quotetest::kClockMs); // as the peer's time answer sets it
    quorvin_test::CRegionNodeBase region; // the completion needs a host region
    auto* chart = new RoadChart(0);       // the time-sharing view
    chart->SetRegionNode(&region);
    chart->Create(nullptr);
    chart->SetRect(RECT{0, 0, 800, 480});
    common::CodeProperty code;
    code.codeId = quotetest::stock("600000");
    code.priceScale = 1000;
    code.priceDecimals = 2;
    chart->SetCodeProperty(code);
    common::CodeID id = code.codeId;
    ASSERT_TRUE(chart->GetRequestData(nullptr, &id, 1));
    ASSERT_TRUE(chart->waitForData()) << "no minutes of today";
    for (int press = 0; press < 4; ++press)
        chart->OnKey(VK_DOWN, 1, 0);
    const std::vector<int> dates = {20240605, 20240604, 20240603, 20240531, 20240530};
    {
        std::lock_guard<std::mutex> data(chart->DataLock());
        ASSERT_EQ(chart->timeShareDates, dates);
        ASSERT_EQ(chart->fenshiData.Days(), 5);
    }
    // Day 1 is the newest (today to 10:30 from 09:30); an older day fills all its slots.
    auto counts = [&] {
        std::string text;
        for (int day = 1; day <= 5; ++day)
            text += std::to_string(chart->fenshiData.DayPointCount(day)) + " ";
        return text;
    };
    ASSERT_TRUE(chart->waitUntil([&] {
        std::unique_lock<std::mutex> data(chart->DataLock(), std::try_to_lock);
        if (!data.owns_lock() || chart->fenshiData.DayPointCount(1) < 61)
            return false;
        for (int day = 2; day <= 5; ++day)
            if (chart->fenshiData.DayPointCount(day) != chart->fenshiData.PointsPerDay())
                return false;
        return true;
    })) << "points of the days, newest first: " << counts();
    // The checks hold the data; it is let go before the chart goes (its task thread may be
    // finishing a push's task that waits for it).
    {
        std::lock_guard<std::mutex> data(chart->DataLock());
        const auto& stock = security("600000.SH");
        const auto& prices = chart->fenshiData.Prices();
        const int per = chart->fenshiData.PointsPerDay();
        for (int day = 2; day <= 5; ++day) {
            const uint32_t date = uint32_t(dates[size_t(day - 1)]);
            SCOPED_TRACE(date);
            EXPECT_EQ(chart->fenshiData.DayDate(day), int(date));
            // The day's slots hold the market's minutes of that day: 09:30 (the first minute's
            // price, as the wrapper completes the day), then 09:31 on.
            const std::vector<peermarket::Bar> minutes = market().historyMinuteBars(stock, date);
            ASSERT_EQ(minutes.size(), 240u);
            const int base = chart->fenshiData.Capacity() - day * per - 1;
            ASSERT_GE(base, 0);
            ASSERT_LE(size_t(base + per), prices.size());
            for (int slot = 0; slot < per; ++slot)
                ASSERT_NEAR(prices[size_t(base + slot)].price, minutes[size_t(std::max(0, slot - 1))].close * 1000.0, 0.5)
                    << "slot " << slot;
        }
    }
    chart->Release();
    TimeHelper::resetServerTime();
}

// The single K-line chart on the whole road: built by the plug-in's factory for
// "DiagramSingleKLine", asking through its own wrapper over the real directory, routers and
// quote server client to the quote peer on a loopback socket (2024-06-05 10:30 Beijing).
#include <gtest/gtest.h>

#include <condition_variable>

#include "../../tests/support/RegionNodeBase.h"
#include "../../platform/draw/tests/GoldenImage.h"
#include "ChartColors.h"
#include "DiagramFactory.h"
#include "DrawBottom.h"
#include "DrawTechKLine.h"
#include "DrawTechLine.h"
#include "QuoteRoadFixture.h"
#include "QuoteWrapper.h"
#include "SingleKLineFixture.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"
#include "platform/headless.h"
#include "platform/winuser.h"

namespace {

class Collector final : public IRequestCollector {
public:
    void AddRequest(const void*, int) override {}
    void Release() override { delete this; }
    void Reserved(int, int) override {}
};

// A host region that tells when the chart asked to be repainted.
class SignalRegion : public quorvin_test::CRegionNodeBase {
public:
    std::string GetLayerName() override { return "road"; }
    HWND GetHostWnd() override { return host; }
    HWND host = nullptr; // the window the period menu is tracked for
    int InvalidateRegion(const RECT*, int) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        ++invalidations;
        changed.notify_all();
        return 1;
    }
    IRequestCollector* CreateRequestCollector() override { return new Collector(); }

    // The predicate runs outside the region's lock: it may take the chart's lock, under which
    // the chart asks for repaints.
    template <class Predicate>
    bool waitFor(Predicate predicate, int milliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            int seen = 0;
            {
                std::lock_guard<std::mutex> guard(mutex);
                seen = invalidations;
            }
            if (predicate())
                return true;
            std::unique_lock<std::mutex> lock(mutex);
            if (!changed.wait_until(lock, deadline, [&] { return invalidations != seen; })) {
                lock.unlock();
                return predicate();
            }
        }
    }
    std::mutex mutex;
    std::condition_variable changed;
    int invalidations = 0;
};

class SingleKLineRoad : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        if (HasFatalFailure())
            return;
        InitChartColorTable(nullptr, nullptr, nullptr);
        for (int i = 0; i < 500 && !TimeHelper::hasServerTime(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the clock has no notice
        ASSERT_TRUE(TimeHelper::hasServerTime());
    }
    singletest::LineService service;
};

std::string routersPeriod(CDrawTechKLine* chart)
{
    int count = 0, unit = 0;
    ToKlinePeriod(chart->GetPeriodCode(), count, unit);
    return std::to_string(count) + "x" + std::to_string(unit);
}

} // namespace

TEST_F(SingleKLineRoad, AFactoryChartShowsTheBarsAndFollowsThePushes)
{
    const int row = candleview::ChooseDiagramRow("DiagramSingleKLine");
    ASSERT_GE(row, 0);
    std::unique_ptr<IDrawBase> built(static_cast<IDrawBase*>(candleview::BuildDiagram(candleview::DiagramRows()[row])));
    ASSERT_NE(built, nullptr);
    // The factory's chart asks the plug-in manager for its formula service; this one computes
    // with the test service so the lines can be checked.
    auto chart = std::make_unique<CDrawTechKLine>(1, 1, &service);
    QuoteRouters routers;
    routers.history = history;
    routers.realTime = realTime;
    chart->SetWrapper(IQuoteWrapper::create(routers));
    SignalRegion region;
    CDrawBaseParam param;
    param.SetString("sub_index", "MACD");
    param.SetString("display_period", "1");
    chart->Create(&param);
    chart->SetRegionNode(&region);
    chart->SetRect(RECT{0, 0, 400, 260});
    chart->SetPeriod(192); // one-minute bars: today's, so pushes follow
    CDrawBaseParam link;
    link.SetCode(quotetest::stock("600000"));
    chart->OnLayoutNotify(1020, &link);
    ASSERT_NE(chart->HistoryRequestId(), -1);
    ASSERT_TRUE(peer->waitForReceived(2010, 1, 5000)) << "no history request";
    size_t first = 0;
    ASSERT_TRUE(region.waitFor([&] {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        first = chart->klineData.Bars().size();
        return first > 0;
    }, 5000)) << "no bars";
    chart->WaitForTasks();
    // Pushes come on and each one is taken into the bar store.
    ASSERT_TRUE(region.waitFor([&] { return chart->PushCount() >= 2; }, 10000))
        << "no pushes; subscriptions " << peer->receivedCount(2020) << " period " << routersPeriod(chart.get());
    EXPECT_GE(chart->klineData.Bars().size(), first);
    std::vector<common::KlineBar> bars;
    // After the pushes both panes hold the lines of a full recompute of the same bars.
    auto values = [](CTechKLineImp* pane) {
        std::vector<double> out;
        if (!pane->TradeResults().empty())
            for (int i = 0; i < pane->TradeResults()[0]->count; ++i)
                out.push_back(pane->TradeResults()[0]->values[i].value);
        return out;
    };
    chart->CancelKLineRequest(); // the bars stand still from here
    chart->WaitForTasks();
    {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        bars = chart->klineData.Bars();
        EXPECT_EQ(values(chart->MainIndicatorPane()), singletest::ComputeLine("MA", bars));
        EXPECT_EQ(values(chart->SubIndicatorPane()), singletest::ComputeLine("MACD", bars));
    }
    // The period from the period bar's menu (a click on its caption box, the day entry chosen):
    // day bars replace the minutes.
    {
        HBITMAP shown = quorvin_test::paintCase(400, 260, [&](HDC dc) { chart->Draw(dc); });
        DeleteObject(shown);
    }
    const RECT captionBox = chart->Bottom()->CaptionRect();
    ASSERT_FALSE(IsRectEmpty(&captionBox));
    ASSERT_NE(chart->Bottom()->Menu(), nullptr);
    WNDCLASS hostClass{};
    hostClass.lpfnWndProc = DefWindowProc;
    hostClass.lpszClassName = "SingleKLineRoadHost";
    RegisterClass(&hostClass);
    region.host = CreateWindowEx(0, "SingleKLineRoadHost", "", WS_POPUP, 0, 0, 400, 260, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(region.host, nullptr);
    platform::PopupMenuTracker previousTracker =
        platform::setPopupMenuTracker([](const platform::PopupMenuRequest&) { return UINT(32780); });
    const POINT inCaption{(captionBox.left + captionBox.right) / 2, (captionBox.top + captionBox.bottom) / 2};
    EXPECT_EQ(chart->Bottom()->MouseDown(0, inCaption, nullptr), 0);
    platform::setPopupMenuTracker(previousTracker);
    DestroyWindow(region.host);
    region.host = nullptr;
    EXPECT_EQ(chart->GetPeriodCode(), 16);
    ASSERT_TRUE(region.waitFor([&] {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        return !chart->klineData.Bars().empty() && chart->klineData.Bars().back().time % 1000000000ull == 0 &&
               chart->klineData.Bars().size() > 100;
    }, 5000)) << "no day bars";
    chart->WaitForTasks();
    // Zoom: wider bars show fewer of them.
    HBITMAP picture = quorvin_test::paintCase(400, 260, [&](HDC dc) { chart->Draw(dc); });
    DeleteObject(picture);
    const int slots = chart->Panes().front()->GetSlotCount();
    chart->OnKey(38, 1, 0);
    EXPECT_LT(chart->Panes().front()->GetSlotCount(), slots);
    chart->CancelKLineRequest();
    chart->WaitForTasks();
    const int drawn = chart->DrawCount();
    picture = quorvin_test::paintCase(400, 260, [&](HDC dc) { chart->Draw(dc); });
    DeleteObject(picture);
    EXPECT_EQ(chart->DrawCount(), drawn + 1);
    chart->SetRegionNode(nullptr);
    chart.reset();
}

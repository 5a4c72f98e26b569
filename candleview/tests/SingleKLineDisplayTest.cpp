// The single K-line chart on screen under Xvfb, on the whole road to the quote peer over
// loopback: a window hosts "DiagramSingleKLine" as a page region would, real (XTest) clicks
// and keys reach the chart through the window's messages, and after every step the screen
// shows exactly what the headless render of the window gives.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../tests/support/RegionNodeBase.h"
#include "ChartColors.h"
#include "DisplayTestSupport.h"
#include "DrawTechKLine.h"
#include "DrawTechLine.h"
#include "QuoteRoadFixture.h"
#include "QuoteWrapper.h"
#include "SingleKLineFixture.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"
#include "platform/wingdi.h"

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

constexpr UINT kRepaint = WM_USER + 41;

class Collector final : public IRequestCollector {
public:
    void AddRequest(const void*, int) override {}
    void Release() override { delete this; }
    void Reserved(int, int) override {}
};

// A page region of its own: one window showing the chart. Repaint requests come from the
// chart's task thread, so they are posted to the window and repainted on the UI thread.
class WindowRegion : public quorvin_test::CRegionNodeBase {
public:
    WindowRegion(int x, int y, int width, int height) : m_width(width), m_height(height)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS description;
            description.lpfnWndProc = &WindowRegion::Procedure;
            description.lpszClassName = "SingleKLineDisplayRegion";
            RegisterClass(&description);
            registered = true;
        }
        window = CreateWindowEx(0, "SingleKLineDisplayRegion", "单图", WS_POPUP, x, y, width, height,
                                nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~WindowRegion() { DestroyWindow(window); }

    std::string GetLayerName() override { return "display"; }
    HWND GetHostWnd() override { return window; }
    int InvalidateRegion(const RECT*, int) override
    {
        PostMessage(window, kRepaint, 0, 0);
        return 1;
    }
    IRequestCollector* CreateRequestCollector() override
    {
        ++collectors;
        return new Collector();
    }

    HWND window = nullptr;
    CDrawTechKLine* chart = nullptr;
    int paints = 0;
    int clicks = 0;
    std::vector<UINT> keys;
    int collectors = 0;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<WindowRegion*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (!self || !self->chart)
            return DefWindowProc(hwnd, message, wParam, lParam);
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            self->chart->Draw(dc);
            self->chart->DrawOverlay(dc);
            EndPaint(hwnd, &paint);
            ++self->paints;
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case kRepaint:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            ++self->clicks;
            self->chart->MouseDown(UINT(wParam), point, nullptr);
            return 0;
        case WM_KEYDOWN:
            self->keys.push_back(UINT(wParam));
            self->chart->OnKey(UINT(wParam), 1, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
    }
    int m_width, m_height;
};

class SingleKLineDisplay : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        if (HasFatalFailure())
            return;
        InitChartColorTable(nullptr, nullptr, nullptr);
        ASSERT_TRUE(runUntil([] { return TimeHelper::hasServerTime(); }));
    }
    singletest::LineService service;
};

// Bars held (under the chart mutex), for waiting on the road.
size_t heldBars(CDrawTechKLine& chart)
{
    std::lock_guard<std::mutex> guard(chart.ChartMutex());
    return chart.klineData.Bars().size();
}

} // namespace

TEST_F(SingleKLineDisplay, TheChartOnScreenFollowsThePeerAndTheRealMouseAndKeys)
{
    const int left = 40, top = 40, width = 480, height = 300;
    WindowRegion region(left, top, width, height);
    auto chart = std::make_unique<CDrawTechKLine>(1, 1, &service);
    QuoteRouters routers;
    routers.history = history;
    routers.realTime = realTime;
    chart->SetWrapper(IQuoteWrapper::create(routers));
    CDrawBaseParam param;
    param.SetString("sub_index", "MACD");
    param.SetString("display_period", "1");
    param.SetString("display_drawbox", "1");
    chart->Create(&param);
    chart->SetRegionNode(&region);
    chart->SetRect(RECT{0, 0, width, height});
    chart->SetPeriod(192); // one-minute bars, as a composed diagram sets its member's period
    chart->UpdateBottomPeriod();
    region.chart = chart.get();
    ShowWindow(region.window, SW_SHOW);

    // The page's linkage chooses the security: minute bars arrive and pushes follow.
    CDrawBaseParam link;
    link.SetCode(quotetest::stock("600000"));
    chart->OnLayoutNotify(1020, &link);
    ASSERT_TRUE(runUntil([&] { return heldBars(*chart) > 0; })) << "no bars";
    ASSERT_TRUE(runUntil([&] { return chart->PushCount() >= 1; })) << "no push";
    chart->CancelKLineRequest(); // the picture stands still from here
    chart->WaitForTasks();
    const int painted = region.paints;
    ASSERT_TRUE(runUntil([&] { return region.paints > painted; }));
    expectScreenIsTheRender(region.window, "single_kline_minutes");

    // A real click on the chart puts the cross cursor on the bar under the pointer.
    CTechKLineImp* pane = chart->Panes().front().get();
    const int target = 10;
    const int x = pane->GetBarX(target, -1);
    const int y = pane->GetRect().top + (pane->GetRect().bottom - pane->GetRect().top) / 2;
    xMove(left + x, top + y);
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return region.clicks == 1 && chart->CursorBarIndex() >= 0; }));
    EXPECT_EQ(chart->crossCursorOn, 1);
    {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        EXPECT_EQ(chart->CursorBarIndex() - chart->m_nStartPos, target);
    }
    expectScreenIsTheRender(region.window, "single_kline_cursor");

    // End and Left from the keyboard (the click gave the window the focus).
    xKey("End", true);
    xKey("End", false);
    ASSERT_TRUE(runUntil([&] { return !region.keys.empty(); }));
    EXPECT_EQ(region.keys.front(), UINT(VK_END));
    int visible = 0;
    {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        visible = chart->m_nEndPos - chart->m_nStartPos;
        EXPECT_EQ(chart->CursorBarIndex(), chart->m_nEndPos - 1);
    }
    xKey("Left", true);
    xKey("Left", false);
    ASSERT_TRUE(runUntil([&] { return region.keys.size() == 2; }));
    {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        EXPECT_EQ(chart->CursorBarIndex(), chart->m_nEndPos - 2);
    }
    expectScreenIsTheRender(region.window, "single_kline_keys");

    // Up zooms in: wider bars, fewer of them in view.
    const int slots = pane->GetSlotCount();
    xKey("Up", true);
    xKey("Up", false);
    ASSERT_TRUE(runUntil([&] { return region.keys.size() == 3; }));
    EXPECT_LT(pane->GetSlotCount(), slots);
    {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        EXPECT_LE(chart->m_nEndPos - chart->m_nStartPos, visible);
    }
    expectScreenIsTheRender(region.window, "single_kline_zoomed");

    // The period bar's day entry: day bars replace the minutes on screen.
    EXPECT_EQ(chart->SetPeriodCode(16, 0), 0);
    EXPECT_GE(region.collectors, 1) << "the period change asks through the host region";
    chart->RequestKLineData(chart->GetCodeRecord()->codeId); // what the host's collector does
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        const auto& bars = chart->klineData.Bars();
        return bars.size() > 100 && bars.back().time % 1000000000ull == 0;
    })) << "no day bars";
    chart->CancelKLineRequest();
    chart->WaitForTasks();
    {
        // Both panes hold the lines of the day bars.
        auto values = [](CTechKLineImp* pane) {
            std::vector<double> out;
            if (!pane->TradeResults().empty())
                for (int i = 0; i < pane->TradeResults()[0]->count; ++i)
                    out.push_back(pane->TradeResults()[0]->values[i].value);
            return out;
        };
        std::lock_guard<std::mutex> guard(chart->ChartMutex());
        const auto bars = chart->klineData.Bars();
        EXPECT_EQ(values(chart->MainIndicatorPane()), singletest::ComputeLine("MA", bars));
        EXPECT_EQ(values(chart->SubIndicatorPane()), singletest::ComputeLine("MACD", bars));
    }
    const int beforeDays = region.paints;
    ASSERT_TRUE(runUntil([&] { return region.paints > beforeDays; }));
    expectScreenIsTheRender(region.window, "single_kline_days");

    region.chart = nullptr;
    chart->SetRegionNode(nullptr);
    chart.reset();
}

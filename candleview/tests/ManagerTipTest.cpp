// The K-line chart's own tip (made with the chart, its margin the chart's rectangle, taking
// clicks first and moves of the time-sharing view, painted over that view only) and the
// ex-rights records the chart keeps of its security.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <map>

#include "../../platform/draw/tests/GoldenImage.h"
#include "../../tests/support/RegionNodeBase.h"
#include "ChartTaskFixture.h"
#include "ManagerTestSupport.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "common/ThreadPool.h"
#include "PropertyStoreStandIn.h"
#include "datacenter/ICodePropertyMng.h"

using namespace candleview;
using managertest::RecordingWrapper;

namespace {

bool SameRect(const RECT& a, const RECT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A region node on a headless window, so that the tip's show timer has a window to run on.
class HostNode : public quorvin_test::CRegionNodeBase {
public:
    HostNode()
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = &DefWindowProc;
            windowClass.lpszClassName = "ManagerTipTestHost";
            RegisterClass(&windowClass);
            registered = true;
        }
        window = CreateWindowEx(0, "ManagerTipTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 360, nullptr,
                                nullptr, nullptr, nullptr);
    }
    ~HostNode() override { DestroyWindow(window); }
    HWND GetHostWnd() override { return window; }
    int InvalidateRegion(const RECT*, int) override
    {
        ++repaints;
        return 1;
    }
    HWND window = nullptr;
    std::atomic<int> repaints{0}; // the task thread repaints too
};

// The code-property store's ex-rights query: the records of each security, or a failure.
class ExRightsStore : public candleviewtest::PropertyStoreStandIn {
public:
    common::Result getExitRightInfo(const common::CodeID& code, std::vector<common::ExcludeRightInfo>& infos) override
    {
        asked.push_back(code.code);
        auto found = records.find(code.code);
        if (found == records.end())
            return common::Result::fail("查询除权失败");
        infos = found->second;
        return common::Result::ok();
    }

    std::map<std::string, std::vector<common::ExcludeRightInfo>> records;
    std::vector<std::string> asked;
};

struct TipFixture : managertest::ChartTaskFixture {
    // A chart of the view on the host node, laid out in 640 x 360.
    CTechKLineMgr* MakeChart(int techType)
    {
        auto* chart = new CTechKLineMgr(0, 0, 0);
        chart->SetRegionNode(&node);
        CDrawBaseParam params;
        params.SetInt("tech_type", techType);
        chart->Create(&params);
        chart->SetRect(RECT{0, 0, 640, 360});
        return chart;
    }
    static common::CodeProperty Security(const char* code, int market)
    {
        common::CodeProperty property;
        property.codeId.code = code;
        property.codeId.market = market;
        return property;
    }
    HostNode node;
};

} // namespace

TEST_F(TipFixture, TheTipIsMadeWithTheChartAndKeepsInsideItsRectangle)
{
    auto* chart = MakeChart(1);
    ASSERT_TRUE(chart->tip);
    EXPECT_EQ(chart->tip->ShowDelay(), 1000);
    EXPECT_TRUE(SameRect(chart->tip->MarginRect(), RECT{0, 0, 640, 360}));
    chart->SetRect(RECT{10, 20, 500, 300});
    EXPECT_TRUE(SameRect(chart->tip->MarginRect(), RECT{10, 20, 500, 300}));
    chart->Release();
}

// Over a tip item's anchor the time-sharing view's tip takes the move and starts its show
// timer, and the move ends there; the K-line view hands the move on to its panes.
TEST_F(TipFixture, TheTipTakesMovesOverItsItemsOnlyInTheTimeSharingView)
{
    for (int techType : {1, 2}) {
        auto* chart = MakeChart(techType);
        ASSERT_EQ(chart->techType, techType);
        CTechKLineImp* main = chart->GetMainPane();
        ASSERT_NE(main, nullptr);
        const RECT pane = main->GetRect();
        const RECT anchor{pane.left + 40, pane.top + 30, pane.left + 140, pane.top + 80};
        chart->tip->AddData(7, anchor, {CDrawTipData(1, "送10股")}, 0, 0, "除权");
        const POINT over{anchor.left + 10, anchor.top + 10};
        Drain(); // no task holds the data lock, which the move only tries
        const BOOL taken = chart->MouseMove(0, over, nullptr);
        if (techType == 1) {
            EXPECT_TRUE(taken);
            EXPECT_EQ(chart->tip->CurrentItem(), 0);
            EXPECT_TRUE(chart->tip->ShowTimerRunning());
            EXPECT_EQ(chart->lastMouseX, 0) << "the move ends with the tip";
            // Leaving the anchor stops the timer and the move goes on to the chart.
            const POINT away{anchor.right + 20, anchor.bottom + 20};
            Drain();
            chart->MouseMove(0, away, nullptr);
            EXPECT_FALSE(chart->tip->ShowTimerRunning());
            EXPECT_EQ(chart->lastMouseX, away.x);
        } else {
            EXPECT_EQ(chart->tip->CurrentItem(), -1);
            EXPECT_FALSE(chart->tip->ShowTimerRunning());
            EXPECT_EQ(chart->lastMouseX, over.x) << "the move goes on to the panes";
            EXPECT_EQ(chart->cursorX, over.x);
        }
        chart->Release();
    }
}

// A shown tip is painted over the time-sharing view and takes the clicks inside it; the K-line
// view paints no chart tip.
TEST_F(TipFixture, AShownTipIsPaintedOverTheTimeSharingViewAndTakesClicksInsideIt)
{
    for (int techType : {1, 2}) {
        auto* chart = MakeChart(techType);
        const RECT pane = chart->GetMainPane()->GetRect();
        const RECT anchor{pane.left + 40, pane.top + 30, pane.left + 140, pane.top + 80};
        chart->tip->AddData(7, anchor, {CDrawTipData(1, "10送3股"), CDrawTipData(2, "每股派0.5元")},
                            CMxDrawTip::STYLE_SCROLL, 0, "除权");
        const POINT over{anchor.left + 10, anchor.top + 10};
        // What the chart's move does in the time-sharing view, then the show timer's work.
        chart->tip->MouseMove(0, over);
        ASSERT_TRUE(chart->tip->UpdateTip(over));
        // The chart's own tasks (its first data) hold its data lock while they run, and a paint
        // meanwhile draws nothing: they end first.
        Drain();
        HBITMAP picture = quorvin_test::paintCase(640, 360, [&](HDC dc) { EXPECT_TRUE(chart->DrawOverlay(dc)); });
        DeleteObject(picture);
        const RECT box = chart->tip->OuterRect();
        if (techType == 2) {
            EXPECT_TRUE(IsRectEmpty(&box)) << "no chart tip over the K-line view";
            chart->Release();
            continue;
        }
        ASSERT_FALSE(IsRectEmpty(&box));
        const POINT inside{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ASSERT_TRUE(Inside(pane, inside));
        EXPECT_TRUE(chart->MouseDown(0, inside, nullptr));
        EXPECT_FALSE(chart->crossCursorOn) << "the tip took the click";
        // Outside the tip the click reaches the chart: the cross-hair comes on.
        const POINT outside{pane.right - 20, pane.bottom - 20};
        ASSERT_FALSE(Inside(box, outside));
        chart->MouseDown(0, outside, nullptr);
        EXPECT_TRUE(chart->crossCursorOn);
        chart->Release();
    }
}

TEST_F(TipFixture, ExRightsRecordsFollowTheSecurity)
{
    ExRightsStore store;
    common::ExcludeRightInfo bonus;
    bonus.exDate = 20240615;
    bonus.bonusPerShare = 0.3;
    common::ExcludeRightInfo dividend;
    dividend.exDate = 20230720;
    dividend.dividendPerShare = 0.5;
    store.records["600000"] = {bonus, dividend};
    store.records["000001"] = {dividend};
    auto dates = [](const std::vector<common::ExcludeRightInfo>& list) {
        std::vector<int> out;
        for (const auto& info : list)
            out.push_back(info.exDate);
        return out;
    };
    auto* chart = MakeChart(1);
    EXPECT_TRUE(chart->exRightInfo.empty());
    chart->codePropertyMng = &store;
    const common::CodeProperty a = Security("600000", common::MARKET_SH);
    const common::CodeProperty b = Security("000001", common::MARKET_SZ);
    const common::CodeProperty c = Security("000002", common::MARKET_SZ); // the store fails it

    chart->SetCodeProperty(a);
    EXPECT_EQ(dates(chart->exRightInfo), (std::vector<int>{20240615, 20230720}));
    chart->SetCodeProperty(a); // the same security: the records are kept, nothing is asked
    EXPECT_EQ(store.asked.size(), 1u);
    chart->SetCodeProperty(b);
    EXPECT_EQ(dates(chart->exRightInfo), (std::vector<int>{20230720}));
    // A failed query leaves no record of the security shown before; the next change asks again.
    chart->SetCodeProperty(c);
    EXPECT_TRUE(chart->exRightInfo.empty());
    chart->SetCodeProperty(c);
    EXPECT_TRUE(chart->exRightInfo.empty());
    // A security change through the chart's own path clears the chart data, the records too.
    chart->ChangeSecurity(a);
    EXPECT_EQ(dates(chart->exRightInfo), (std::vector<int>{20240615, 20230720}));
    EXPECT_EQ(store.asked, (std::vector<std::string>{"600000", "000001", "000002", "000002", "600000"}));
    chart->ClearChartData();
    EXPECT_TRUE(chart->exRightInfo.empty());
    // Without the store the list stays empty.
    chart->codePropertyMng = nullptr;
    chart->SetCodeProperty(b);
    EXPECT_TRUE(chart->exRightInfo.empty());
    EXPECT_EQ(store.asked.size(), 5u);
    chart->Release();
}

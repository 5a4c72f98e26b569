// The key figures: the number formats, refreshes on the "DepthData" task thread driven by the
// timer's procedure, a failed refresh, answers for another security, hiding, panels destroyed
// with tasks queued and running, and a golden grid.
#include <atomic>
#include <chrono>
#include <condition_variable>

#include "DrawStockDepthData.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;

// Depth answers by code; a query can be held until the test lets it go.
class DepthStores : public TestStores {
public:
    common::Result getDepthData(const common::CodeID& code, DepthData& data) override
    {
        std::unique_lock<std::mutex> guard(m_depthLock);
        ++asked;
        m_wake.notify_all();
        m_wake.wait(guard, [&] { return !hold; });
        auto found = depth.find(code.code);
        if (found == depth.end() || failing)
            return common::Result::fail("no depth");
        data = found->second;
        return common::Result::ok();
    }
    void setHold(bool on)
    {
        std::lock_guard<std::mutex> guard(m_depthLock);
        hold = on;
        m_wake.notify_all();
    }
    bool waitAsked(int count)
    {
        std::unique_lock<std::mutex> guard(m_depthLock);
        return m_wake.wait_for(guard, std::chrono::seconds(10), [&] { return asked >= count; });
    }
    std::map<std::string, DepthData> depth;
    bool failing = false;
    bool hold = false;
    int asked = 0;

private:
    std::mutex m_depthLock;
    std::condition_variable m_wake;
};

DepthData figuresOf600000()
{
    DepthData d;
    d.report_num = "三季报";
    d.f001n = 1.26;
    d.np_per_share = 22.15;
    d.total_revenue = 129600000000;
    d.net_profit = 98700000000;
    d.gross_selling_rate = 0.2534;
    d.roe = 0.0648;
    d.total_shares = 29352000000;
    d.float_shares = 29352000000;
    d.pe = -3.2;
    d.pb = 0.43;
    d.operating_income_yoy = -0.021;
    d.np_growth = 0.118;
    d.net_selling_rate = 0.29;
    d.asset_liab_ratio = 0.92;
    d.total_shares_z = 2.8e11;
    d.float_shares_z = 43210;
    return d;
}

class KeyFiguresTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        depthStores.add(stock("600000"), "浦发银行");
        depthStores.add(stock("000001", 1), "平安银行");
        depthStores.depth["600000"] = figuresOf600000();
        quoteboard::Stores().properties = &depthStores;
    }
    void TearDown() override
    {
        depthStores.setHold(false);
        PanelFixture::TearDown();
    }
    std::unique_ptr<CStockDepthData> makePanel()
    {
        auto panel = std::make_unique<CStockDepthData>(&colours);
        panel->SetRegionNode(&region);
        panel->SetRect(RECT{0, 0, 280, 270});
        return panel;
    }
    DepthStores depthStores;
    TestRegion region;
};

TEST(KeyFigures, NumberFormats)
{
    struct Case {
        double value;
        int format;
        std::string text;
    };
    const Case cases[] = {
        {98700000000, 3, "987.00亿"}, {43210, 3, "4万"},      {8000, 3, "8000"},   {2.5e12, 3, "2.50万亿"},
        {-98700000000, 3, "-987.00亿"}, {0.2534, 2, "25.34%"}, {1.26, 1, "1.26"},   {0, 1, "- -"},
        {0, 2, "- -"},                 {0, 3, "- -"},         {-3.2, 1, "-3.20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStockDepthData::Figure(c.value, c.format), c.text) << c.value;
}

TEST_F(KeyFiguresTest, RefreshesOnTheTimerKeepFiguresAndStopWhenHidden)
{
    auto panel = makePanel();
    choose(*panel, stock("600000"));
    ASSERT_TRUE(panel->WaitRefreshes(1, 10000));
    EXPECT_EQ(panel->Figures().net_profit, 98700000000);
    ASSERT_NE(panel->TimerId(), 0u);
    // The timer's tick queues another refresh; a failed one keeps the figures shown.
    depthStores.failing = true;
    CStockDepthData::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
    ASSERT_TRUE(panel->WaitRefreshes(2, 10000));
    EXPECT_EQ(panel->Figures().net_profit, 98700000000);
    // A new security whose first refresh fails shows the empty record.
    choose(*panel, stock("000001", 1));
    ASSERT_TRUE(panel->WaitRefreshes(3, 10000));
    EXPECT_EQ(panel->Figures().net_profit, 0);
    depthStores.failing = false;
    // An unknown timer id is ignored; hiding ends the timer.
    CStockDepthData::OnTimer(nullptr, WM_TIMER, panel->TimerId() + 12345, 0);
    panel->SetStyle(0);
    EXPECT_EQ(panel->TimerId(), 0u);
}

TEST_F(KeyFiguresTest, AnAnswerForASecurityNoLongerShownIsDropped)
{
    auto panel = makePanel();
    depthStores.setHold(true);
    choose(*panel, stock("600000"));
    ASSERT_TRUE(depthStores.waitAsked(1));
    panel->SetCodeProperty(property(stock("000001", 1))); // changed while the query runs
    depthStores.setHold(false);
    choose(*panel, stock("000001", 1));
    ASSERT_TRUE(panel->WaitRefreshes(1, 10000));
    EXPECT_EQ(panel->Figures().net_profit, 0); // 600000's figures never shown for 000001
}

TEST_F(KeyFiguresTest, PanelsDestroyedWithTasksQueuedAndRunning)
{
    depthStores.setHold(true);
    for (int round = 0; round < 3; ++round) {
        auto panel = makePanel();
        choose(*panel, stock("600000"));
        CStockDepthData::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
        CStockDepthData::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
        if (round == 0) {
            ASSERT_TRUE(depthStores.waitAsked(1)); // one running, the others queued behind it
        }
        const UINT_PTR timer = panel->TimerId();
        panel.reset();
        CStockDepthData::OnTimer(nullptr, WM_TIMER, timer, 0); // a tick due for a freed panel
    }
    depthStores.setHold(false);
    // The queued tasks of the freed panels run into nothing; a new panel's refresh comes through.
    auto panel = makePanel();
    choose(*panel, stock("600000"));
    EXPECT_TRUE(panel->WaitRefreshes(1, 10000));
    EXPECT_EQ(panel->Figures().net_profit, 98700000000);
}

// 收益's caption with its report period takes the room its value leaves: "收益(2024Q1)", as the
// service names a period, shows whole (it was cut to "收益(202"). A caption still too long for
// that room gets a tip over its box with the whole caption; a caption that fits has none.
TEST_F(KeyFiguresTest, ACutCaptionHasATipWithTheWholeCaption)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 280, 270);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const struct {
        const char* period;
        bool cut;
    } cases[] = {{"2024Q1", false}, {"三季报", false}, {"2024年第三季度报告", true}, {"", false}};
    for (const auto& c : cases) {
        DepthData figures = figuresOf600000();
        figures.report_num = c.period;
        depthStores.depth["600000"] = figures;
        auto panel = makePanel();
        choose(*panel, stock("600000"));
        ASSERT_TRUE(panel->WaitRefreshes(1, 10000));
        SelectObject(dc, DrawTool::GetFont(2, false));
        panel->Draw(dc);
        const std::string caption = std::string("收益(") + c.period + ")";
        EXPECT_EQ(panel->CutCaption(), c.cut ? caption : std::string()) << c.period;
        if (!c.cut)
            continue;
        const RECT box = panel->CutCaptionBox();
        EXPECT_LT(box.left, box.right);
        panel->MouseMove(0, POINT{box.left + 5, (box.top + box.bottom) / 2}, nullptr);
        EXPECT_EQ(panel->CaptionTip().CurrentItem(), 0) << "the mouse on the caption brings its tip";
        panel->MouseMove(0, POINT{box.right + 150, box.bottom + 100}, nullptr);
        EXPECT_EQ(panel->CaptionTip().CurrentItem(), -1);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A value wider than its 70-pixel box (6812.71亿 in the system font, what a host that selects no
// font leaves in its DC) is drawn whole, running left into the room its caption leaves; the
// stock page showed its first digit cut in half.
TEST_F(KeyFiguresTest, AWideValueIsDrawnWhole)
{
    DepthData figures = figuresOf600000();
    figures.total_shares_z = 6.81271e11;
    depthStores.depth["600000"] = figures;
    auto panel = makePanel();
    choose(*panel, stock("600000"));
    ASSERT_TRUE(panel->WaitRefreshes(1, 10000));
    const std::string value = "6812.71亿";
    const RECT row{0, 182, 270, 207}; // the seventh row, up to the right value's box edge
    HDC screen = GetDC(nullptr);
    HDC drawn = CreateCompatibleDC(screen), whole = CreateCompatibleDC(screen);
    HBITMAP drawnBitmap = CreateCompatibleBitmap(screen, 280, 270), wholeBitmap = CreateCompatibleBitmap(screen, 280, 270);
    HGDIOBJ oldDrawn = SelectObject(drawn, drawnBitmap), oldWhole = SelectObject(whole, wholeBitmap);
    SelectObject(drawn, GetStockObject(SYSTEM_FONT));
    SelectObject(whole, GetStockObject(SYSTEM_FONT));
    SIZE extent{0, 0};
    ASSERT_TRUE(GetTextExtentPoint32(whole, value.c_str(), int(value.size()), &extent));
    ASSERT_GT(extent.cx, 70) << "the case needs a value wider than its box";
    panel->Draw(drawn);
    // The same text unclipped, right-aligned at the box's right edge, on the panel's background.
    const RECT all{0, 0, 280, 270};
    HBRUSH back = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(whole, &all, back);
    DeleteObject(back);
    SetBkMode(whole, TRANSPARENT);
    SetTextColor(whole, RGB(192, 192, 192));
    RECT box = row;
    DrawText(whole, value.c_str(), int(value.size()), &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    int differing = 0;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = 270 - extent.cx - 2; x < 270; ++x)
            differing += GetPixel(drawn, x, y) != GetPixel(whole, x, y);
    EXPECT_EQ(differing, 0) << "pixels of 总值's value that differ from the whole text";
    SelectObject(drawn, oldDrawn);
    SelectObject(whole, oldWhole);
    DeleteObject(drawnBitmap);
    DeleteObject(wholeBitmap);
    DeleteDC(drawn);
    DeleteDC(whole);
    ReleaseDC(nullptr, screen);
}

TEST_F(KeyFiguresTest, GoldenGrid)
{
    auto panel = makePanel();
    choose(*panel, stock("600000"));
    ASSERT_TRUE(panel->WaitRefreshes(1, 10000));
    expectGolden("key_figures", 280, 270, [&](HDC dc) {
        SelectObject(dc, DrawTool::GetFont(2, false));
        panel->Draw(dc);
    });
}

} // namespace

// The controls on an X server of their own, driven by XTest: keys typed into a numeric edit are
// refused or let through and the text is normalised when the focus leaves; the plain tip shows
// after the cursor rests and goes when it leaves, the screen showing what the headless render
// gives; a header click sorts the quote grid on screen.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "TestPaths.h"
#include "controls/InfoTip.h"
#include "controls/MxNumEdit.h"
#include "controls/grid/MxGridCtrl.h"
#include "platform/winctrl.h"

using namespace quorvin_test;

namespace {

const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// A top-level window with a numeric edit, a plain edit and an area that shows a tip while the
// cursor is over it.
struct Host : CWnd {
    Host()
    {
        static const char* name = [] {
            WNDCLASS description{};
            description.lpfnWndProc = ::DefWindowProc;
            description.lpszClassName = "WidgetryDisplayHost";
            RegisterClass(&description);
            return "WidgetryDisplayHost";
        }();
        CreateEx(0, name, "Widgetry Display", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300, nullptr,
                 nullptr);
        HWND field = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 120,
                                      24, m_hWnd, HMENU(2001), nullptr, nullptr);
        number.SubclassWindow(field);
        plain.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{150, 10, 270, 34}, this, 2002);
        grid.Create(CRect(10, 120, 330, 260), this, 2003, WS_CHILD | WS_VISIBLE | WS_BORDER);
        tip.Create(this, 2, 8, 8);
    }
    ~Host() override
    {
        tip.DestroyWindow();
        grid.DestroyWindow();
        number.DestroyWindow();
        DestroyWindow();
    }
    POINT Screen(int x, int y) const
    {
        POINT at{x, y};
        ::ClientToScreen(m_hWnd, &at);
        return at;
    }

    CMxNumEdit number;
    CEdit plain;
    CMxGridCtrl grid{4, 2, 1, 0};
    CInfoTip tip;
    const RECT tipArea{300, 10, 480, 100};

protected:
    void OnMouseMove(UINT, CPoint point) override
    {
        if (::PtInRect(&tipArea, point))
            tip.Show("沪深 A 股", "上证指数 3062.96\n深证成指 9685.31");
        else
            tip.Hide();
    }
};

void clickAt(POINT at)
{
    xMove(at.x, at.y);
    xButton(1, true);
    xButton(1, false);
}

} // namespace

TEST(ControlsOnScreen, NumericEditTakesOnlyANumberAndTidiesItOnLeaving)
{
    Host host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Display"); }));
    host.number.SetDecimal(2);
    host.number.SetMax(100);
    clickAt(host.Screen(60, 22));
    ASSERT_TRUE(runUntil([&] { return ::GetFocus() == host.number.m_hWnd; }));
    xType("0a-12.345");
    ASSERT_TRUE(runUntil([&] { return host.number.GetWindowText().size() >= 5; }));
    platform::pumpMessages();
    EXPECT_EQ(host.number.GetWindowText(), "012.34") << "letters, minus and a third decimal refused";
    xType("9");
    platform::pumpMessages();
    EXPECT_EQ(host.number.GetWindowText(), "012.34");
    clickAt(host.Screen(200, 22));
    ASSERT_TRUE(runUntil([&] { return ::GetFocus() == host.plain.m_hWnd; }));
    EXPECT_EQ(host.number.GetWindowText(), "12.34") << "leading zero dropped on leaving";
    EXPECT_EQ(host.number.GetKeyFlag(), 1);
}

TEST(ControlsOnScreen, PlainTipShowsAfterTheRestAndGoesOnLeaving)
{
    Host host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Display"); }));
    const POINT over = host.Screen(350, 40);
    xMove(over.x - 4, over.y);
    xMove(over.x, over.y);
    ASSERT_TRUE(runUntil([&] { return host.tip.IsWindowVisible(); }));
    RECT placed{};
    ::GetWindowRect(host.tip.m_hWnd, &placed);
    EXPECT_EQ(placed.left, over.x + 8) << "mode 2: the corner at the cursor moved by the offsets";
    EXPECT_EQ(placed.top, over.y + 8);
    expectScreenIsTheRender(host.tip.m_hWnd, "info_tip");
    xMove(over.x - 200, over.y + 40); // still over the host, away from the area
    EXPECT_TRUE(runUntil([&] { return !host.tip.IsWindowVisible(); }));
}

TEST(ControlsOnScreen, HeaderClickSortsTheQuoteGrid)
{
    Host host;
    ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Widgetry Display"); }));
    host.grid.SetItemText(0, 1, "最新");
    host.grid.SetItemState(0, 1, GVIS_NUMERICSORT);
    const char* prices[] = {"10.5", "9.25", "100"};
    for (int row = 1; row < 4; ++row)
        host.grid.SetItemText(row, 1, prices[row - 1]);
    host.grid.Refresh();
    CRect header;
    ASSERT_TRUE(host.grid.GetCellRect(0, 1, header));
    POINT at = header.CenterPoint();
    ::ClientToScreen(host.grid.m_hWnd, &at);
    clickAt(at);
    ASSERT_TRUE(runUntil([&] { return host.grid.GetSortColumn() == 1; }));
    EXPECT_EQ(host.grid.GetItemText(1, 1), "9.25");
    EXPECT_EQ(host.grid.GetItemText(3, 1), "100");
    expectScreenIsTheRender(host.grid.m_hWnd, "sorted_grid");
}

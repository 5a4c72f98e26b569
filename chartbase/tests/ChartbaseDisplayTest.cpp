// Drawn widgets on the display backend under Xvfb: a window painting the same frame as a
// headless golden shows on screen exactly what the headless render gives, and that render is
// the golden's picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "ChartbaseTestSupport.h"
#include "DisplayTestSupport.h"
#include "TestPaths.h"
#include "chartbase/DiagramChart.h"
#include "chartbase/DiagramTab.h"
#include "chartbase/DrawMultiPolygon.h"
#include "chartbase/MF3DHelper.h"
#include "chartbase/MxDrawTip.h"
#include "chartbase/MxToolBar.h"
#include "chartbase/MxViewInfo.h"
#include "platform/image.h"

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// The window procedure is a plain function and can capture nothing, so checkOnScreen hands it the
// frame through this global. The callables given to it capture locals of a test by reference, so
// it must be emptied before that test returns.
std::function<void(HDC)> g_paint;
int g_paints = 0;

// Draws the current frame on WM_PAINT. The counter goes up after EndPaint, so a wait for g_paints
// > 0 ends with a finished frame, not one half drawn.
LRESULT CALLBACK paintWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (g_paint)
            g_paint(dc);
        EndPaint(window, &paint);
        ++g_paints;
        return 0;
    }
    // A nonzero answer says the background is already dealt with, so nothing is erased ahead of
    // the paint. The frame's callable must therefore cover the whole client area itself, which is
    // why the callables start with fillBackground.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProc(window, message, wParam, lParam);
}

// Returns the number of differing pixels, or a negative code: -2 when the golden can't be loaded,
// -1 when the sizes differ. Callers must compare with exactly 0, since "not positive" would let
// both failures through.
int differingFromGolden(HBITMAP render, const std::string& name)
{
    platform::CImage golden;
    if (!golden.LoadFile(testpaths::testData("/golden/") + name))
        return -2;
    BITMAP info{};
    GetObject(render, sizeof info, &info);
    if (info.bmWidth != golden.Width() || info.bmHeight != golden.Height())
        return -1;
    // Both pictures are walked as one run of width times height 32-bit pixels with no row stride,
    // so rows have to be packed without padding and in the same order.
    const auto* pr = static_cast<const uint32_t*>(info.bmBits);
    const uint32_t* pg = golden.PremultipliedPixels();
    int differing = 0;
    // The mask drops the top byte, so 0xFF102030 and 0x00102030 count as equal and only the three
    // colour channels are compared. The width is widened to long before the multiplication.
    for (long i = 0; i < long(info.bmWidth) * info.bmHeight; ++i)
        differing += (pr[i] & 0xFFFFFF) != (pg[i] & 0xFFFFFF);
    return differing;
}

// Shows a window of that size painting the frame; the screen must equal the headless render,
// and the render the golden.
void checkOnScreen(int width, int height, const std::function<void(HDC)>& paint,
                   const std::string& golden)
{
    // The class name can be registered just once in a process, and several tests come through
    // here, so the flag outlives the call.
    static bool registered = false;
    if (!registered) {
        WNDCLASS description;
        description.lpfnWndProc = paintWindow;
        description.lpszClassName = "ChartbaseDisplayFrame";
        RegisterClass(&description);
        registered = true;
    }
    // Both globals are set before the window exists, because showing it can bring a WM_PAINT.
    // Without the reset, a count left by an earlier test would end the wait below before this
    // window had painted.
    g_paint = paint;
    g_paints = 0;
    HWND window = CreateWindowEx(0, "ChartbaseDisplayFrame", "", WS_POPUP, 60, 60, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(runUntil([] { return g_paints > 0; }));
    platform::pumpMessages();
    platform::flushDisplay();
    HBITMAP headless = platform::renderWindow(window, false);
    ASSERT_NE(headless, nullptr);
    // An EXPECT, not an ASSERT: when the golden doesn't match, the screen is still compared with
    // the render, which tells a drawing change from a display problem.
    EXPECT_EQ(differingFromGolden(headless, golden), 0) << golden;
    // Stays -1 until a screenshot has been compared, so "-1 pixels differ" in the failure text
    // means that no comparison took place.
    int differing = -1;
    // The display may show the frame later than the window painted it, so screenshots are taken
    // until one matches or the wait gives up. A null screenshot counts as "not yet", and each
    // bitmap is freed before the next try.
    EXPECT_TRUE(runUntil([&] {
        HBITMAP screen = platform::captureScreenshot(window, false);
        if (!screen)
            return false;
        differing = differingPixels(headless, screen);
        DeleteObject(screen);
        return differing == 0;
    })) << golden << ": " << differing << " pixels differ on screen";
    DeleteObject(headless);
    // The window goes first and the callable after it, so no paint of this window can find the
    // callable already emptied.
    DestroyWindow(window);
    g_paint = nullptr;
}

// The right and bottom edges of a RECT are exclusive, so 0, 0, width, height covers the canvas
// exactly. COLORREF keeps red in the low byte: 0x604020 is red 0x20, green 0x40, blue 0x60.
void fillBackground(HDC dc, int width, int height, COLORREF colour)
{
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

// The smallest concrete polygon chart: it outlines the polygons in index order, so where two
// overlap the higher index lies on top.
class Web : public CDrawMultiPolygonBase {
public:
    BOOL Draw(HDC dc) override
    {
        for (int i = 0; i < PolygonCount(); ++i)
            DrawPolygonLine(dc, i);
        return 1;
    }
};

} // namespace

TEST(ChartbaseDisplayTest, TabStripsOnScreenAreTheGolden)
{
    chartbase_test::InstallTestSections();
    checkOnScreen(420, 260, [](HDC dc) {
        fillBackground(dc, 420, 260, 0x202020);
        // One strip for each edge of the 420 by 260 canvas, all 24 pixels thick: the bottom one
        // spans y 236 to 260, the right one x 396 to 420. The side strips run from y 30 to 230, so
        // they stay clear of the other two.
        struct Strip {
            DWORD style;
            RECT rect;
            bool settings;
        } strips[] = {
            {CDiagramTab::POS_TOP | CDiagramTab::SIZE_COMPACT, RECT{30, 0, 390, 24}, true},
            {CDiagramTab::POS_BOTTOM | CDiagramTab::SIZE_EVEN, RECT{30, 236, 390, 260}, false},
            {CDiagramTab::POS_LEFT | CDiagramTab::SIZE_ADAPTIVE, RECT{0, 30, 24, 230}, false},
            {CDiagramTab::POS_RIGHT | CDiagramTab::SIZE_EVEN, RECT{396, 30, 420, 230}, false},
        };
        const char* captions[] = {"分时", "日线", "周线"};
        // A new tab object is built for each strip on each paint, so no state passes between
        // strips and repeated paints give the same picture.
        for (const Strip& s : strips) {
            CDiagramTab tabs;
            tabs.SetStyle(s.style);
            tabs.SetRect(s.rect);
            for (int i = 0; i < 3; ++i)
                tabs.AddTabItem(captions[i], i);
            // Item ids equal their positions here, so 1 is the middle caption, 日线.
            tabs.SetActiveItem(1);
            tabs.SetIsSetting(s.settings, 5);
            // Sizes are recalculated after the style, rectangle, captions and settings flag are in
            // place, and before drawing.
            tabs.ReCalTabItemSize();
            tabs.Draw(dc);
        }
    }, "tab_strips.png");
}

TEST(ChartbaseDisplayTest, MultiPolygonOnScreenIsTheGolden)
{
    chartbase_test::InstallTestSections();
    checkOnScreen(300, 260, [](HDC dc) {
        fillBackground(dc, 300, 260, 0xFFFFFF);
        Web web;
        // The order matters: first the number of polygons, then the number of lines of each, then
        // the parameters of polygons that now exist.
        web.SetPolygonArray(2);
        web.SetPolygonLine(0, 5);
        web.SetPolygonLine(1, 5);
        int highlighted = 3;
        // Both polygons get the middle of the 300 by 260 canvas, POINT{150, 130}. The flags given
        // here are for the whole polygon. The change to a single point further down follows both
        // calls, so BOX_SECOND is the last value written for entry 2 of polygon 0.
        web.SetParam(0, PointParamStruct::SHOW_INDEX | PointParamStruct::LABEL_OUTSIDE |
                            PointParamStruct::BOX_FIRST,
                     POINT{150, 130}, 100, 1, 1, highlighted, 90);
        web.SetParam(1, PointParamStruct::SHOW_INDEX | PointParamStruct::LABEL_INSIDE |
                            PointParamStruct::NO_BOX,
                     POINT{150, 130}, 50, 1, 6, highlighted, 90);
        (*web.Polygon(0))[2].points[0].flags = PointParamStruct::SHOW_INDEX |
                                               PointParamStruct::LABEL_OUTSIDE |
                                               PointParamStruct::BOX_SECOND;
        web.Draw(dc);
    }, "multi_polygon.png");
}

TEST(ChartbaseDisplayTest, LineChartWithItsActivePointOnScreenIsTheGolden)
{
    chartbase_test::InstallTestSections();
    // The chart lives outside the paint callable because its active point has to last from one
    // paint to the next.
    CDiagramChart chart;
    auto line = [](const char* name, COLORREF colour, std::vector<LineParam> points) {
        auto series = std::make_unique<CDiagramChartLine>(name, colour);
        series->SetLineParam(points);
        return series;
    };
    auto price = line("价格", 0x2020E0,
                      {LineParam(0, 10), LineParam(1, 12), LineParam(2, 11), LineParam(3, 15),
                       LineParam(4, 14)});
    auto average = line("均线", 0x20A020,
                        {LineParam(0, 11), LineParam(1, 11.5), LineParam(2, 12),
                         LineParam(3, 12.5), LineParam(4, 13)});
    chart.AddChartLine(price.get());
    chart.AddChartLine(average.get());
    chart.SetRect(RECT{0, 0, 480, 260});
    chart.SetVisible(1);
    // Captured by reference, so the copy of the callable held in g_paint shares this flag and the
    // click happens once, however often the window paints.
    bool activated = false;
    checkOnScreen(480, 260, [&](HDC dc) {
        fillBackground(dc, 480, 260, 0x101010);
        chart.Draw(dc);
        if (!activated) {
            // As the headless test: the third price point clicked once it is laid out.
            activated = true;
            POINT third{};
            // The point can be hit only after a Draw has laid it out, hence the click in the
            // middle of the first paint. If the conversion failed, no click would be made and the
            // frame would lack the active point the golden shows.
            if (chart.ValueToPixel(LineParam(2, 11), third) == 1)
                chart.MouseDown(0, third);
            // The first drawing, without the active point, is covered before the chart is drawn
            // again. The first paint thus ends with the same picture as later ones, which draw
            // once.
            fillBackground(dc, 480, 260, 0x101010);
            chart.Draw(dc);
        }
    }, "line_chart.png");
}

TEST(ChartbaseDisplayTest, ThreeDimensionalViewOnScreenIsTheGolden)
{
    chartbase_test::InstallTestSections();
    CMF3DHelper view;
    ASSERT_EQ(view.Initialize(RECT{0, 0, 320, 240}, Vector{-1, -1, -1, 0}, Vector{1, 1, 1, 0},
                              Vector{0.1f, 0.1f, 0.1f, 0}), 1);
    view.Rotate(25, 35, 0, 1);
    std::vector<_DATAVALUE3D_> points;
    const int columns = 6, rows = 5;
    // Points are stored row by row, so point (row i, column j) is at i * 6 + j. Row 2, column 3 is
    // entry 15: x = 3, z = 2 and y = sin(2.9) * 10, about 2.39.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            points.push_back({static_cast<double>(j), std::sin(i * 0.7 + j * 0.5) * 10,
                              static_cast<double>(i)});
    DataValueVector grid;
    // The grid holds a bare pointer into the vector, so points must not grow or be destroyed while
    // the grid is in use. Both stay in scope until checkOnScreen has returned.
    grid.points = points.data();
    grid.columns = columns;
    grid.rows = rows;
    grid.xMin = 0;
    grid.xMax = columns - 1;
    // The y range is the full swing of the sine times 10, not the extremes the 30 samples happen
    // to reach. x runs from 0 to 5 and z from 0 to 4, the last column and row index.
    grid.yMin = -10;
    grid.yMax = 10;
    grid.zMin = 0;
    grid.zMax = rows - 1;
    view.SetDataValueVector(&grid, 0x803000, 0x0030C0);
    checkOnScreen(320, 240, [&](HDC dc) {
        fillBackground(dc, 320, 240, 0x000000);
        view.DrawVisibilityCube(dc, 1, 1);
        view.DrawDataValue(dc);
        // Drawn last, so it lies over the cube and the data. The mark is off the sampled surface:
        // at column 2, row 2 the grid holds sin(2.4) * 10, about 6.75, while the mark is at 5.
        _DATAVALUE3D_ mark{2, 5, 2};
        view.DrawPointPos(dc, &mark, 0x00FFFF);
    }, "point_view_3d.png");
}

namespace {
// Supplies the view with a window handle and ignores its requests to repaint or capture, since
// checkOnScreen decides when the view is drawn.
class ViewOwner : public IViewInfoNotify {
public:
    explicit ViewOwner(HWND window) : m_window(window) {}
    void ViewInvalidate(RECT*, int) override {}
    HWND ViewGetHandle() override { return m_window; }
    void ViewSetCapture(ICaptureSink*) override {}
    void ViewReleaseCapture() override {}

private:
    HWND m_window;
};
} // namespace

TEST(ChartbaseDisplayTest, TextViewWithBothBarsOnScreenIsTheGolden)
{
    chartbase_test::InstallTestSections();
    // This window serves as the view's handle only. The picture is painted in the separate 240 by
    // 160 window that checkOnScreen creates.
    chartbase_test::TestRegionNode node{400, 300};
    ViewOwner owner{node.Window()};
    CMxViewInfo view;
    view.SetViewNotify(&owner);
    view.SetRect(RECT{0, 0, 240, 160});
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += std::string(60, static_cast<char>('a' + i % 26));
        if (i + 1 < 30)
            text += "\r\n";
    }
    view.SetText(text);
    // The keys go straight to the view before the first paint, so the golden shows the state after
    // two presses.
    view.OnKey(VK_DOWN, 1, 0);
    view.OnKey(VK_DOWN, 1, 0);
    checkOnScreen(240, 160, [&](HDC dc) {
        fillBackground(dc, 240, 160, 0x303030);
        view.Draw(dc);
    }, "text_view.png");
}

TEST(ChartbaseDisplayTest, ToolBarOnScreenIsTheGolden)
{
    chartbase_test::InstallTestSections();
    chartbase_test::TestRegionNode node{500, 100};
    // Wraps one caption and its command in the list that Add expects; the dropdown below passes a
    // list of two.
    auto one = [](const std::string& caption, int command) {
        return std::vector<MenuListStruct>{MenuListStruct(0, command, caption)};
    };
    CMxToolBar bar;
    bar.SetParentWnd(node.Window());
    bar.SetStyle(CMxToolBar::HIDE_AREA, 0);
    bar.SetRect(RECT{0, 0, 420, 28});
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("分时", 1), TRUE, "", TRUE);
    CDrawToolBarItem* day =
        bar.Add(CDrawToolBarItem::TEXT_ITEM | CDrawToolBarItem::TOGGLE, 0, one("日线", 2), TRUE, "", TRUE);
    // Add returns the new item, which lets the test mark the toggle as selected before the first
    // paint.
    day->SetSelected(TRUE);
    bar.Add(CDrawToolBarItem::TEXT_ITEM | CDrawToolBarItem::DROPDOWN, 0,
            {MenuListStruct(0, 3, "分钟"), MenuListStruct(0, 4, "5分钟")}, TRUE, "", TRUE);
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("复权", 5), FALSE, "", TRUE);
    checkOnScreen(420, 28, [&](HDC dc) {
        fillBackground(dc, 420, 28, 0x000000); // a new memory bitmap's black
        bar.Draw(dc);
    }, "tool_bar.png");
}

namespace {
// A window hosting one drawn tip: real pointer moves and clicks reach the tip as they reach a
// diagram, and its invalidations repaint the window.
class TipWindow : public IDrawTipNotify {
public:
    TipWindow(int x, int y, int width, int height) : m_width(width), m_height(height)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS description;
            description.lpfnWndProc = &TipWindow::Procedure;
            description.lpszClassName = "ChartbaseTipWindow";
            RegisterClass(&description);
            registered = true;
        }
        window = CreateWindowEx(0, "ChartbaseTipWindow", "", WS_POPUP, x, y, width, height,
                                nullptr, nullptr, nullptr, nullptr);
        // Messages sent while CreateWindowEx runs arrive before this pointer is set; Procedure
        // finds null and leaves them to DefWindowProc.
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Created last: the tip gets this object as its notify target, and the handle it can ask
        // for must already exist.
        tip = std::make_unique<CMxDrawTip>(this);
    }
    ~TipWindow()
    {
        // The tip goes before the window, so a handle it asks for while being destroyed is still
        // valid.
        tip.reset();
        DestroyWindow(window);
    }
    // Invalidates the whole window whatever rectangle the tip names, because WM_PAINT redraws the
    // full frame.
    void IDrawTipNotify_Invalidate(RECT) override { InvalidateRect(window, nullptr, FALSE); }
    void IDrawTipNotify_MouseDown(int rowId, int) override { clicked.push_back(rowId); }
    HWND IDrawTipNotify_GetHandle() override { return window; }

    HWND window = nullptr;
    std::unique_ptr<CMxDrawTip> tip;
    std::vector<int> clicked;
    int paints = 0;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TipWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (!self)
            return DefWindowProc(hwnd, message, wParam, lParam);
        // The casts to short keep the sign: a low word of 0xFFF6 is -10, not 65526, for positions
        // left of or above the client area.
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            fillBackground(dc, self->m_width, self->m_height, 0x604020);
            self->tip->Draw(dc);
            EndPaint(hwnd, &paint);
            ++self->paints;
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEMOVE:
            self->tip->MouseMove(UINT(wParam), point);
            return 0;
        case WM_LBUTTONDOWN:
            self->tip->MouseDown(UINT(wParam), point);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
    }
    int m_width, m_height;
};
} // namespace

TEST(ChartbaseDisplayTest, TheDrawnTipFollowsTheRealPointerAndReportsTheClickedRow)
{
    chartbase_test::InstallTestSections();
    // xMove takes screen positions while OuterRect is in client coordinates. The popup has no
    // border, so adding left and top converts one to the other.
    const int left = 60, top = 60;
    TipWindow host(left, top, 420, 260);
    CDrawTipDataArray rows;
    // Row ids start at 100, so a reported id can't be mistaken for a row index.
    for (int i = 0; i < 4; ++i)
        rows.emplace_back(100 + i, "指标说明" + std::to_string(i + 1));
    host.tip->AddData(1, RECT{0, 0, 420, 260}, rows, CMxDrawTip::STYLE_SELECT | CMxDrawTip::STYLE_TITLE,
                      0, "标题");
    host.tip->SetDelayShowTime(50);
    ShowWindow(host.window, SW_SHOW);
    ASSERT_TRUE(runUntil([&] { return host.paints > 0; }));
    expectScreenIsTheRender(host.window, "chartbase_tip_before");

    // The pointer enters the anchor: the show delay runs out and the tip appears at the pointer.
    xMove(left + 20, top + 20);
    // The tip can become visible before the window has been repainted, so the wait also asks for a
    // paint beyond this count and a rectangle that isn't empty.
    const int painted = host.paints;
    ASSERT_TRUE(runUntil([&] {
        return host.tip->Visible() == 1 && host.paints > painted && host.tip->OuterRect().right > host.tip->OuterRect().left;
    })) << "visible " << host.tip->Visible() << " item " << host.tip->CurrentItem() << " timer "
        << host.tip->ShowTimerRunning() << " paints " << host.paints - painted;
    const RECT outer = host.tip->OuterRect();
    // Placed below and to the right of the pointer, inside the window.
    EXPECT_TRUE(outer.left > 20 && outer.top > 20 && outer.right <= 420 && outer.bottom <= 260)
        << outer.left << "," << outer.top << " " << outer.right << "," << outer.bottom;
    expectScreenIsTheRender(host.window, "chartbase_tip_shown");

    // Over a lower row: that row is hot and drawn so on screen; a real click reports its id.
    xMove(left + (outer.left + outer.right) / 2, top + outer.top + (outer.bottom - outer.top) * 3 / 4);
    ASSERT_TRUE(runUntil([&] { return host.tip->HotRow() >= 0; }));
    const int hot = host.tip->HotRow();
    // Three quarters of the way down falls in the lower rows. With a title as high as one row
    // there are five bands, and 0.75 * 5 = 3.75 lies in band 3, which is row 2.
    EXPECT_GE(hot, 2);
    expectScreenIsTheRender(host.window, "chartbase_tip_hot_row");
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return !host.clicked.empty(); }));
    // Comparing the whole vector checks that there was one report and that it carries the id: hot
    // row 2 gives {102}.
    EXPECT_EQ(host.clicked, std::vector<int>{100 + hot});
}

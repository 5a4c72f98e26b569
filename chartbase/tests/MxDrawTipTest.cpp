/*
 * Takes CMxDrawTip through its life without waiting for a timer: AddData registers an anchor,
 * MouseMove arms the delay, UpdateTip makes the tip due and Draw lays it out. Rectangles, arrows
 * and visible rows are therefore read after a Draw into a memory bitmap. Clicks come back through
 * TipOwner, and the last test compares a painted picture with a stored one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/MxDrawTip.h"
#include "platform/headless.h"

namespace {

class TipOwner : public IDrawTipNotify {
public:
    explicit TipOwner(HWND window) : m_window(window) {}
    void IDrawTipNotify_Invalidate(RECT) override { ++invalidations; }
    void IDrawTipNotify_MouseDown(int rowId, int last) override { clicks.push_back({rowId, last}); }
    HWND IDrawTipNotify_GetHandle() override { return m_window; }
    int invalidations = 0;
    std::vector<std::pair<int, int>> clicks;

private:
    HWND m_window;
};

// Ids count from 100 and texts from 1, so the third row has id 102 and ends in 3.
CDrawTipDataArray rows(int count, const std::string& prefix = "行")
{
    CDrawTipDataArray out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(100 + i, prefix + std::to_string(i + 1));
    return out;
}

// Members are initialised in the order of their declaration, and each one needs those before it:
// the screen for the device context, both for the bitmap and the selection.
struct Canvas {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas(int w, int h) : bitmap(CreateCompatibleBitmap(screen, w, h)), old(SelectObject(dc, bitmap))
    {
        RECT all{0, 0, w, h};
        HBRUSH background = CreateSolidBrush(0x604020);
        FillRect(dc, &all, background);
        DeleteObject(background);
    }
    ~Canvas()
    {
        // The bitmap must be out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
};

class MxDrawTipTest : public ::testing::Test {
protected:
    void SetUp() override { chartbase_test::InstallTestSections(); }
    // Stands before owner, which takes its window while being built.
    chartbase_test::TestRegionNode node{400, 300};
    TipOwner owner{node.Window()};
};

} // namespace

TEST_F(MxDrawTipTest, AMoveIntoAnAnchorArmsTheDelayAndAOnePixelMoveRestartsIt)
{
    CMxDrawTip tip(&owner);
    tip.AddData(1, RECT{10, 10, 110, 40});
    EXPECT_EQ(tip.MouseMove(0, POINT{20, 20}), 1);
    EXPECT_TRUE(tip.ShowTimerRunning());
    EXPECT_EQ(tip.CurrentItem(), 0);
    EXPECT_EQ(tip.UpdateTip(POINT{20, 20}), 1);
    Canvas canvas(200, 200);
    tip.Draw(canvas.dc);
    EXPECT_EQ(tip.OuterRect().right, 0) << "an item without rows shows no box";
    EXPECT_EQ(tip.MouseMove(0, POINT{21, 20}), 1);
    EXPECT_TRUE(tip.ShowTimerRunning());
    EXPECT_EQ(tip.MouseMove(0, POINT{300, 300}), 0);
    EXPECT_FALSE(tip.ShowTimerRunning());
    EXPECT_EQ(tip.CurrentItem(), -1);
}

TEST_F(MxDrawTipTest, LongRowsAreCutAtTwoHundredFiftyPixelsAndTheMarginFlipsTheBox)
{
    CMxDrawTip tip(&owner);
    tip.AddData(1, RECT{0, 0, 400, 300}, rows(1, std::string(120, 'W')), 0, 0, "");
    tip.MouseMove(0, POINT{20, 20});
    tip.UpdateTip(POINT{20, 20});
    Canvas canvas(400, 300);
    tip.Draw(canvas.dc);
    const RECT outer = tip.OuterRect();
    EXPECT_EQ(outer.right - outer.left, 252) << "250 plus the one-pixel outer ring";
    // The box starts 10 right of the pointer, and the outer ring reaches one pixel further left:
    // 29.
    EXPECT_EQ(outer.left, 20 + 10 - 1);

    // From 29 a width of 252 would end at 281, past the margin at 200, so the box turns to the
    // other side.
    tip.SetMarginRect(RECT{0, 0, 200, 300});
    tip.Draw(canvas.dc);
    EXPECT_EQ(tip.OuterRect().right, 20 + 10 + 1) << "opens to the left of its starting point";

    CMxDrawTip overlap(&owner);
    overlap.AddData(1, RECT{0, 0, 400, 300}, rows(1, std::string(120, 'W')), 0x40, 0x08, "");
    overlap.SetMarginRect(RECT{0, 0, 200, 300});
    overlap.MouseMove(0, POINT{20, 20});
    overlap.UpdateTip(POINT{20, 20});
    overlap.Draw(canvas.dc);
    // The starting point is 3 left of the pointer here; with the overlap of 6 and the ring the
    // right edge is 24.
    EXPECT_EQ(overlap.OuterRect().right, 20 - 3 + 6 + 1) << "style 0x40 overlaps the point by 6";
}

TEST_F(MxDrawTipTest, NineScrollingRowsShowSixBetweenArrows)
{
    CMxDrawTip tip(&owner);
    tip.AddData(1, RECT{0, 0, 400, 300}, rows(9), 0x80, 0, "");
    tip.MouseMove(0, POINT{20, 20});
    tip.UpdateTip(POINT{20, 20});
    Canvas canvas(400, 300);
    tip.Draw(canvas.dc);
    EXPECT_FALSE(tip.UpArrowEnabled());
    EXPECT_TRUE(tip.DownArrowEnabled());
    // Three steps on the down arrow reach the end.
    for (int i = 0; i < 3; ++i) {
        // The arrow is located anew after each step, since Draw lays it out. Nine rows less six
        // visible ones make 3 the last possible first row.
        tip.Draw(canvas.dc);
        const RECT down = tip.DownArrowRect();
        tip.ScrollStep(POINT{(down.left + down.right) / 2, (down.top + down.bottom) / 2});
    }
    tip.Draw(canvas.dc);
    EXPECT_EQ(tip.FirstVisibleRow(), 3);
    EXPECT_FALSE(tip.DownArrowEnabled());
    EXPECT_TRUE(tip.UpArrowEnabled());
}

TEST_F(MxDrawTipTest, SelectableRowsMoveWithKeysAndReportClicks)
{
    CMxDrawTip tip(&owner);
    tip.AddData(1, RECT{0, 0, 400, 300}, rows(3), 0x01, 0, "");
    tip.MouseMove(0, POINT{20, 20});
    tip.UpdateTip(POINT{20, 20});
    Canvas canvas(400, 300);
    tip.Draw(canvas.dc);
    EXPECT_EQ(tip.HotRow(), -1) << "the last move was outside the rows";
    // With no hot row the key selects the first one but returns 0. Later keys return 1 while the
    // row moves and 0 at the end, where row 2 stays hot.
    EXPECT_EQ(tip.OnKey(VK_UP, 1, 0), 0);
    EXPECT_EQ(tip.HotRow(), 0);
    EXPECT_EQ(tip.OnKey(VK_DOWN, 1, 0), 1);
    EXPECT_EQ(tip.OnKey(VK_DOWN, 1, 0), 1);
    EXPECT_EQ(tip.OnKey(VK_DOWN, 1, 0), 0);
    EXPECT_EQ(tip.HotRow(), 2);
    // The point lies on the third row. The click reports its id with -1 and closes the tip.
    EXPECT_EQ(tip.MouseDown(0, POINT{40, 60}), 0);
    ASSERT_EQ(owner.clicks.size(), 1u);
    EXPECT_EQ(owner.clicks[0], std::make_pair(102, -1));
    EXPECT_EQ(tip.CurrentItem(), -1);
}

TEST_F(MxDrawTipTest, PaintsATitledSelectableTipAndAScrollingOne)
{
    // Both tips go onto one canvas, starting at x 10 and 230, and are compared as a single
    // picture.
    Canvas canvas(420, 260);
    CMxDrawTip titled(&owner);
    titled.AddData(1, RECT{0, 0, 420, 260}, rows(4, "指标说明"), 0x03, 0, "标题");
    titled.MouseMove(0, POINT{10, 10});
    titled.UpdateTip(POINT{10, 10});
    titled.Draw(canvas.dc);
    titled.OnKey(VK_DOWN, 1, 0);
    titled.Draw(canvas.dc);

    CMxDrawTip scroll(&owner);
    scroll.AddData(2, RECT{0, 0, 420, 260}, rows(9), 0x80, 0, "");
    scroll.SetSpecialExplanationTip(1);
    scroll.MouseMove(0, POINT{230, 10});
    scroll.UpdateTip(POINT{230, 10});
    scroll.Draw(canvas.dc);

    const std::string actual = (std::filesystem::temp_directory_path() / "chartbase_draw_tip.png").string();
    ASSERT_TRUE(platform::saveDCPng(canvas.dc, actual));
    const std::string golden = testpaths::testData("/golden/draw_tip.png");
    // With the variable set, the fresh picture replaces the stored one before the comparison,
    // which then passes by itself.
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    // A file that cannot be opened reads as empty, so a missing picture is reported apart from a
    // differing one.
    const std::string expected = read(golden);
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    // Whole files are compared, so a change in the PNG encoding counts as a difference too.
    // EXPECT_TRUE keeps the bytes out of the failure message.
    EXPECT_TRUE(read(actual) == expected) << "painted " << actual << " differs from " << golden;
}

// A drawn quote table in a headless window, driven by injected mouse and keys: selection,
// keyboard moves, a column drag, scrolling, a tip, sorting; painted frames are compared with
// golden PNGs (QUORVIN_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/DrawTableBase.h"

using namespace chartbase_test;

namespace {

// Answers the modifier key queries from plain flags, so a test sets shift or ctrl before it
// injects a click and must reset them itself. The click hooks only record what reached them.
class QuoteTable : public CDrawTableBase {
public:
    bool shift = false, ctrl = false;
    int fixedRowClicks = 0;
    // -1 means no click yet, because 0 is a valid title item index.
    int titleClick = -1;
    void OnTitleBtnClick(int index) override { titleClick = index; }
    bool IsShiftPressed() override { return shift; }
    bool IsCtrlPressed() override { return ctrl; }
    void OnFixedRowClick() override { ++fixedRowClicks; }
    std::string dragSnapshot; // a PNG path: the first paint with a drag overlay is saved there
    BOOL Draw(HDC dc) override
    {
        // The base paints first, so dc already holds the drag overlay when it is saved. Clearing
        // the path limits this to one picture and tells the column drag test that it has been
        // taken.
        const BOOL drawn = CDrawTableBase::Draw(dc);
        if (!dragSnapshot.empty() && (GetDrawOper() & (OPER_DRAG_COLUMN | OPER_DRAG_ROW))) {
            platform::saveDCPng(dc, dragSnapshot);
            dragSnapshot.clear();
        }
        return drawn;
    }
    std::string GetTipText(int index, int) override
    {
        std::string text;
        GetCellText(index, 0, text);
        return "代码 " + text + "\r\n第二行";
    }
};

const char* const kHeaders[] = {"代码", "名称", "最新", "涨幅", "成交量", "换手"};
constexpr int kColumns = 6;
constexpr int kRows = 12;
constexpr int kTop = 24; // the title strip of the test skin

// Hosts a table of 6 columns and 12 rows in a 420 x 224 window. The tests' mouse positions follow
// from its sizes: unscrolled columns start at x 0, 70, 160, 230, 300 and 370, and screen row r
// begins at y 24 + 20 * r. A change to a width or height here moves them all.
struct InteractionFixture : ::testing::Test {
    TestRegionNode node{420, 224};
    QuoteTable table;

    void SetUp() override
    {
        InstallTestSections();
        node.Host(&table);
        table.SetStyle(0x1 | 0x200);
        table.CreateVerScroll(0x20 | 0x100);
        table.GetVerScroll()->SetSize(14);
        table.CreateHorArrowScroll(0x100);
        table.CreateTitle(0);
        table.GetTitle()->AddTextItem("沪深A股 涨幅排名", 0x10, 1, 0);
        table.GetTitle()->AddBtnItem("刷新", 0x20, 2, 4);
        table.SetColCount(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            ColInfoStruct info{c == 1 ? 90 : 70, c};
            table.SetColInfo(c, &info);
            // Cells are appended with index -1, so the loop order fixes their place: column by
            // column, which gives index = column * 12 + row. Text and the tests rely on that.
            for (int r = 0; r < kRows; ++r) {
                // 7 and 12 share no factor, so (r * 7) % 12 gives each data row its own code in
                // mixed order: 600007, 600002, 600009 and so on. The other columns repeat one
                // value per row, such as 23.03 in row 1, and differ only in their headers.
                char text[32];
                if (r == 0)
                    std::snprintf(text, sizeof text, "%s", kHeaders[c]);
                else if (c == 0)
                    std::snprintf(text, sizeof text, "6000%02d", (r * 7) % kRows);
                else
                    std::snprintf(text, sizeof text, "%d.%02d", 10 + (r * 13) % 17, r * 3);
                const WORD colour = r == 0 ? 2 : c == 0 ? 5 : (r % 2 ? 8 : 10);
                const DWORD cellType = 0x8 | (r == 0 ? 0x20 | 0x10 : 0) | (c == 2 ? 0x100 : 0);
                table.CreateCell(text, colour, 10, r == 0 ? 0x2 : 0x4, cellType, 0, -1);
            }
        }
        table.SetRowCount(kRows);
        table.SetFixRowCount(1);
        table.SetFixColCount(1);
        table.SetRowHeight(20);
        // The title's 24 pixels and 10 rows of 20 fill the height of 224 exactly, so 10 of the 12
        // rows fit. The columns need 440 pixels, more than the 420 there are, so both directions
        // have something to scroll.
        table.SetRect(RECT{0, 0, 420, 224});
        // Injected keys go to the window with the focus. The pump then handles what the setup has
        // queued before a test adds its own input.
        SetFocus(node.Window());
        platform::pumpMessages();
    }

    // Takes data positions, not screen ones: Text(3, 4) reads cell 3 * 12 + 4 = 40. Once columns
    // are scrolled, a screen column has to go through ColNumToIndex first.
    std::string Text(int column, int row)
    {
        std::string text;
        table.GetCellText(column * kRows + row, 0, text);
        return text;
    }

    // Static, like ExpectSameAsGolden, because the item forms test uses both without a fixture
    // object.
    static std::string ActualPath(const std::string& name)
    {
        return (std::filesystem::temp_directory_path() / ("chartbase_" + name + ".png")).string();
    }

    // Repaints the whole window and handles the paint before saving, so the picture shows the
    // present state. A failed ASSERT leaves only this helper; the calling test goes on.
    void ExpectGolden(const std::string& name)
    {
        InvalidateRect(node.Window(), nullptr, 0);
        platform::pumpMessages();
        ASSERT_TRUE(platform::saveWindowPng(node.Window(), ActualPath(name), false));
        ExpectSameAsGolden(name);
    }

    // Works on a picture already saved under ActualPath(name), which lets a test compare one taken
    // in the middle of a drag. The PNG files must match byte for byte.
    static void ExpectSameAsGolden(const std::string& name)
    {
        const std::string golden = testpaths::testData("/golden/") + name + ".png";
        const std::string actual = ActualPath(name);
        // The copy comes before the golden is read, so an update run can also create one that does
        // not exist yet.
        if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
            std::filesystem::copy_file(actual, golden,
                                       std::filesystem::copy_options::overwrite_existing);
        auto read = [](const std::string& path) {
            std::ifstream file(path, std::ios::binary);
            std::stringstream bytes;
            bytes << file.rdbuf();
            return bytes.str();
        };
        const std::string expected = read(golden);
        ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
        EXPECT_TRUE(read(actual) == expected) << "painted " << actual << " differs from " << golden;
    }
};

TEST_F(InteractionFixture, LayoutShowsFixedRowsAndColumnsWithScrolling)
{
    // The 10 rows include the fixed one; 12 - 10 leaves a scroll range of 2.
    EXPECT_EQ(table.GetShowRowCount(), 10);
    EXPECT_EQ(table.GetScrollRange(1), 2);
    EXPECT_LT(table.GetShowColCount(), kColumns);
    EXPECT_FALSE(table.GetHorArrowScroll() == nullptr);
    ExpectGolden("table_initial");
}

TEST_F(InteractionFixture, ClicksSelectRowsAndShiftExtends)
{
    // y is 24 + 5 * 20 + 10 = 134, the middle of screen row 5, and x 100 lies in column 1. This
    // row becomes the anchor of the Shift click.
    platform::injectMouseClick(platform::MouseButton::Left, 100, kTop + 5 * 20 + 10);
    platform::pumpMessages();
    EXPECT_EQ(table.GetLastActiveRow(), 5);
    table.shift = true;
    platform::injectMouseClick(platform::MouseButton::Left, 100, kTop + 2 * 20 + 10);
    platform::pumpMessages();
    std::vector<UINT> rows;
    table.GetActiveRows(rows);
    // The range is listed from the anchor 5 towards the clicked row 2, not in ascending order.
    EXPECT_EQ(rows, (std::vector<UINT>{5, 4, 3, 2}));
    table.shift = false;
    table.ctrl = true;
    platform::injectMouseClick(platform::MouseButton::Left, 100, kTop + 3 * 20 + 10);
    platform::pumpMessages();
    table.GetActiveRows(rows);
    // Ctrl on a selected row takes just that row out; the others keep their order.
    EXPECT_EQ(rows, (std::vector<UINT>{5, 4, 2}));
    ExpectGolden("table_selection");
}

TEST_F(InteractionFixture, ClickOnTheFixedRowSelectsNothingAndReportsTheClick)
{
    // y 34 lies in row 0, the fixed header. Its cells can also start a drag, so the test checks
    // that a plain click ends in the idle state.
    platform::injectMouseClick(platform::MouseButton::Left, 100, kTop + 10);
    platform::pumpMessages();
    EXPECT_EQ(table.GetActiveRowsCount(), 0);
    EXPECT_EQ(table.fixedRowClicks, 1);
    EXPECT_EQ(table.GetDrawOper(), DWORD(CDrawTableBase::OPER_IDLE));
}

TEST_F(InteractionFixture, DownKeyMovesTheSelectionAndScrollsAtTheBottom)
{
    platform::injectKeyPress(VK_DOWN);
    platform::pumpMessages();
    EXPECT_EQ(table.GetLastActiveRow(), 1);
    // Ten presses from row 1 reach row 11, the last. To show it as the lowest of the screen rows 0
    // to 9 the table scrolls by 11 - 9 = 2. One more Down has nowhere to go and returns 0.
    for (int i = 0; i < 10; ++i)
        platform::injectKeyPress(VK_DOWN);
    platform::pumpMessages();
    EXPECT_EQ(table.GetLastActiveRow(), kRows - 1);
    EXPECT_EQ(table.GetMove().y, 2);
    EXPECT_EQ(table.OnKey(VK_DOWN, 1, 0), 0);
    ExpectGolden("table_scrolled");
}

TEST_F(InteractionFixture, DraggingAHeaderMovesTheColumn)
{
    // Column 3 ("涨幅", x 230..300) dropped on the right half of column 1 (x 70..160).
    platform::injectMouseButton(platform::MouseButton::Left, true, 260, kTop + 10);
    for (int x = 250; x >= 130; x -= 20)
        platform::injectMouseMove(x, kTop + 12);
    platform::injectMouseButton(platform::MouseButton::Left, false, 130, kTop + 12);
    platform::pumpMessages();
    EXPECT_EQ(Text(2, 0), "涨幅");
    EXPECT_EQ(Text(3, 0), "最新");
    EXPECT_EQ(table.GetDrawOper(), DWORD(CDrawTableBase::OPER_IDLE));
}

TEST_F(InteractionFixture, ColumnDragPaintsTheDropLineAndALabel)
{
    table.dragSnapshot = ActualPath("table_column_drag");
    // The drag loop reads the queue itself; a timer dispatched inside it presses Escape once
    // the overlay has been painted (or after enough ticks), ending the loop without a drop.
    static QuoteTable* dragged;
    static int ticks;
    // The timer procedure must be a plain function pointer, so the lambda captures nothing and
    // reads statics. They keep their values if the test is repeated in one process, hence the
    // fresh assignment.
    dragged = &table;
    ticks = 0;
    SetTimer(node.Window(), 77, 10, [](HWND window, UINT, UINT_PTR id, DWORD) {
        // An emptied path means the picture has been taken. Otherwise ticks are counted and the
        // 101st gives up, so a missing overlay fails the test instead of hanging it. The timer is
        // stopped first so that only one Escape is sent.
        if (dragged->dragSnapshot.empty() || ++ticks > 100) {
            KillTimer(window, id);
            platform::injectKeyPress(VK_ESCAPE);
        }
    });
    // No release is queued here, which keeps the loop in the drag until the timer's Escape
    // arrives.
    platform::injectMouseButton(platform::MouseButton::Left, true, 260, kTop + 10);
    platform::injectMouseMove(200, kTop + 30);
    platform::injectMouseMove(140, kTop + 30);
    platform::pumpMessages();
    EXPECT_TRUE(table.dragSnapshot.empty()) << "no paint with the drag overlay";
    EXPECT_EQ(Text(3, 0), "涨幅"); // a key ends the drag without moving the column
    ExpectSameAsGolden("table_column_drag");
    platform::injectMouseButton(platform::MouseButton::Left, false, 140, kTop + 30); // up again for later cases
    platform::pumpMessages();
}

TEST_F(InteractionFixture, DraggingARowByItsCodeMovesTheRow)
{
    // Indexes 1 to 11 are the code cells of the data rows, since column 0 comes first in the cell
    // order.
    for (int r = 1; r < kRows; ++r)
        table.SetCellType(r, 0x40, 0);
    const std::string moving = Text(0, 2), below = Text(0, 3);
    platform::injectMouseButton(platform::MouseButton::Left, true, 30, kTop + 2 * 20 + 10);
    for (int y = kTop + 60; y <= kTop + 6 * 20 + 15; y += 20)
        platform::injectMouseMove(30, y);
    // Row 6 covers y 144 to 164, and 159 is in its lower half, so row 2 is dropped behind it. Rows
    // 3 to 6 each move up one, which leaves the dragged row at index 6 and the old row 3 at index
    // 2.
    platform::injectMouseButton(platform::MouseButton::Left, false, 30, kTop + 6 * 20 + 15);
    platform::pumpMessages();
    EXPECT_EQ(Text(0, 6), moving);
    EXPECT_EQ(Text(0, 2), below);
    EXPECT_EQ(Text(1, 6).empty(), false);
}

TEST_F(InteractionFixture, DraggingAResizeEdgeNarrowsNoFurtherThanForty)
{
    // The left edge of screen column 2 (x 160) resizes screen column 1.
    platform::injectMouseButton(platform::MouseButton::Left, true, 161, kTop + 10);
    platform::injectMouseMove(120, kTop + 10);
    platform::injectMouseMove(60, kTop + 10);
    platform::injectMouseButton(platform::MouseButton::Left, false, 60, kTop + 10);
    platform::pumpMessages();
    EXPECT_EQ(table.GetColInfo(1)->nWidth, 40);
}

TEST_F(InteractionFixture, TipShowsAfterTheTimerAndGoesAtTheNextMove)
{
    platform::injectMouseMove(180, kTop + 3 * 20 + 10); // column 2 has tip cells
    platform::pumpMessages();
    // The tip needs a cell under the mouse, so the test ends here without one. The procedure
    // called below gets the table's address plus kTipTimer as its timer id, which ties the call to
    // this table.
    const int index = table.GetNowCellID();
    ASSERT_GE(index, 0);
    // The 500 ms timer's procedure, run now instead of waiting.
    CDrawTableBase::ShowTipProc(node.Window(), WM_TIMER,
                                reinterpret_cast<UINT_PTR>(&table) + CDrawTableBase::kTipTimer, 0);
    EXPECT_TRUE(table.GetDrawOper() & CDrawTableBase::OPER_TIP_SHOWN);
    ExpectGolden("table_tip");
    // Two pixels further is still the same cell: the movement itself hides the tip, not leaving
    // the cell.
    platform::injectMouseMove(182, kTop + 3 * 20 + 10);
    platform::pumpMessages();
    EXPECT_FALSE(table.GetDrawOper() & CDrawTableBase::OPER_TIP_SHOWN);
}

TEST_F(InteractionFixture, RightArrowScrollsAColumnAndBringsTheLeftArrow)
{
    const RECT right = table.GetHorArrowScroll()->GetRightRect();
    // An empty rectangle would make the click below land at a meaningless point, so the test stops
    // here in that case. The left arrow has no rectangle while nothing is scrolled off.
    ASSERT_FALSE(right.right <= right.left);
    EXPECT_TRUE(table.GetHorArrowScroll()->GetLeftRect().right == 0);
    platform::injectMouseClick(platform::MouseButton::Left, (right.left + right.right) / 2,
                               (right.top + right.bottom) / 2);
    platform::pumpMessages();
    EXPECT_EQ(table.GetMove().x, 1);
    // The fixed column 0 stays in place, so after one step screen column 1 shows data column 2.
    EXPECT_EQ(Text(table.ColNumToIndex(1), 0), "最新");
    const RECT left = table.GetHorArrowScroll()->GetLeftRect();
    EXPECT_EQ(left.right, 70); // just left of the first scrolled column
    ExpectGolden("table_arrow_scrolled");
}

TEST_F(InteractionFixture, HoverOnAHeaderEdgeAsksForTheResizeCursor)
{
    platform::injectMouseMove(161, kTop + 10); // left edge of screen column 2
    platform::pumpMessages();
    EXPECT_EQ(node.lastCursor, 32644);
    // The signal changes with the place under the mouse: 2 on the edge, 4 inside a movable header
    // and 0 over the fixed column's header.
    EXPECT_EQ(table.GetSignal(), 2);
    platform::injectMouseMove(120, kTop + 10); // inside a draggable header
    platform::pumpMessages();
    EXPECT_EQ(node.lastCursor, 32512);
    EXPECT_EQ(table.GetSignal(), 4);
    platform::injectMouseMove(30, kTop + 10); // the fixed column's header is not draggable
    platform::pumpMessages();
    EXPECT_EQ(table.GetSignal(), 0);
}

TEST_F(InteractionFixture, RightClickKeepsAMultipleSelectionThatHoldsTheRow)
{
    // SetActiveRow adds to the selection, so both rows are active. A right click on one of them
    // keeps the pair, while one on row 6, outside the selection, replaces it.
    table.SetActiveRow(2);
    table.SetActiveRow(4);
    platform::injectMouseClick(platform::MouseButton::Right, 100, kTop + 4 * 20 + 10);
    platform::pumpMessages();
    EXPECT_EQ(table.GetActiveRowsCount(), 2);
    platform::injectMouseClick(platform::MouseButton::Right, 100, kTop + 6 * 20 + 10);
    platform::pumpMessages();
    std::vector<UINT> rows;
    table.GetActiveRows(rows);
    EXPECT_EQ(rows, (std::vector<UINT>{6}));
}

TEST_F(InteractionFixture, ScrollingByKeyCarriesTheSelectionAlong)
{
    table.SetActiveRow(1); // the first scrolled row on screen
    // The offset goes from 0 to 1 and the active row from 1 to 2, so the selection keeps its
    // screen position. A later request for 5 moves just the one step left in the range of 2, and
    // the next finds none and returns 0.
    EXPECT_EQ(table.Scroll(1, 1, 0), 1);
    EXPECT_EQ(table.GetLastActiveRow(), 2);
    EXPECT_EQ(table.Scroll(5, 1, 0), 1); // limited to the range
    EXPECT_EQ(table.GetMove().y, 2);
    EXPECT_EQ(table.Scroll(1, 1, 0), 0);
}

TEST_F(InteractionFixture, LeftAndRightKeysScrollColumnsAndAreNotUsedUp)
{
    // The key scrolls and still returns 0, so the result of OnKey does not tell whether a column
    // moved; GetMove does.
    EXPECT_EQ(table.OnKey(VK_RIGHT, 1, 0), 0);
    EXPECT_EQ(table.GetMove().x, 1);
    EXPECT_EQ(table.OnKey(VK_RIGHT, 1, 0), 0);
    EXPECT_EQ(table.GetMove().x, 1); // the range is one column
    EXPECT_EQ(table.OnKey(VK_LEFT, 1, 0), 0);
    EXPECT_EQ(table.GetMove().x, 0);
    EXPECT_EQ(table.OnKey(VK_UP, 1, 0), 1); // no active row: the first row below the header
    EXPECT_EQ(table.GetLastActiveRow(), 1);
    // Row 1 is the highest selectable row because row 0 is fixed, so Up changes nothing and
    // returns 0.
    EXPECT_EQ(table.OnKey(VK_UP, 1, 0), 0);
}

TEST_F(InteractionFixture, PrintingDrawsBlackTextOnWhiteActiveRows)
{
    table.SetActiveRow(2);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 420, 224);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 420, 224};
    // Grey differs from both colours looked for below, so a white or black pixel can only come
    // from DrawPrint.
    HBRUSH grey = CreateSolidBrush(0x808080);
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    EXPECT_EQ(table.DrawPrint(dc), 1);
    const int rowTop = kTop + 2 * 20;
    EXPECT_EQ(GetPixel(dc, 200, rowTop + 2), 0xFFFFFFu); // the active row is white on paper
    // Glyph shapes are not fixed here, so one pure black pixel anywhere in column 2 (x 160 to 230)
    // of the active row is enough.
    bool black = false;
    for (int x = 160; x < 230 && !black; ++x)
        for (int y = rowTop; y < rowTop + 20 && !black; ++y)
            black = GetPixel(dc, x, y) == 0;
    EXPECT_TRUE(black);
    // A bitmap has to be out of the DC before it is deleted, so the old one is selected back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The text goes into cell 1 * 12 + 1 = 13, which is column 1, row 1, at x 70 to 160 and y 44 to
// 64. The type 0x30002 joins the icon bit 0x20000, the keep-inside bit 0x10000 and 0x2 for
// centring.
TEST_F(InteractionFixture, CentredTextBesideAnIconStartsAfterIt)
{
    // a holder's name with the "others" icon (0x20000), centred and kept in its item (0x10000);
    // without the skin the icon is not drawn, its room stays
    table.SetCellText(1 * kRows + 1, 0, "一个很长很长的股东名称有限公司", 8, 10, 0x30002, 0x4, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 420, 224);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    table.Draw(dc);
    const int rowTop = kTop + 20;
    // Sampled near the cell's top left corner, above the band that is searched for text, and used
    // as the reference colour.
    const COLORREF background = GetPixel(dc, 72, rowTop + 1);
    // Looks for a pixel that differs from the background. The band leaves out three pixels at the
    // top and bottom of the row, so lines on the row's borders do not count as text.
    auto paintedIn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = rowTop + 3; y < rowTop + 17; ++y)
                if (GetPixel(dc, x, y) != background)
                    return true;
        return false;
    };
    EXPECT_FALSE(paintedIn(72, 99)) << "the text runs over the icon's room";
    EXPECT_TRUE(paintedIn(101, 158)) << "the text after the icon";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(InteractionFixture, TitleButtonClickReachesTheTable)
{
    // Item 0 is the title text and item 1 the button, in the order SetUp added them; the click
    // hook reports the same index.
    const RECT button = table.GetTitle()->GetItem(1)->m_rcItem;
    ASSERT_GT(button.right, button.left);
    EXPECT_EQ(button.right, 420); // placed from the right edge
    platform::injectMouseClick(platform::MouseButton::Left, button.left + 5, 10);
    platform::pumpMessages();
    EXPECT_EQ(table.titleClick, 1);
    EXPECT_EQ(table.GetActiveRowsCount(), 0);
}

TEST_F(InteractionFixture, WheelScrollsThroughTheBarWithoutMovingTheSelection)
{
    table.SetActiveRow(3);
    // -120 is one wheel notch towards the user. It moves the view by one row, and row 3 stays
    // active, unlike with Scroll, which takes the selection along.
    table.OnMouseWheel(0, -120, POINT{});
    EXPECT_EQ(table.GetMove().y, 1);
    EXPECT_EQ(table.GetLastActiveRow(), 3);
}

TEST_F(InteractionFixture, SortingByTheCodeColumnOrdersEveryColumn)
{
    const std::string before = Text(1, 1) + Text(0, 1);
    // Sorts rows 1 to 11 by column 0 and leaves the header out. The codes are distinct and equally
    // long, so text order is number order and each must be strictly below the next. The old first
    // row, 23.03 with 600007, must still be together on one row.
    EXPECT_EQ(table.SortOfCol(0, 1, kRows - 1, 1, 0), 1);
    for (int r = 2; r < kRows; ++r)
        EXPECT_LT(Text(0, r - 1), Text(0, r));
    bool found = false;
    for (int r = 1; r < kRows; ++r)
        found = found || (Text(1, r) + Text(0, r)) == before;
    EXPECT_TRUE(found);
    ExpectGolden("table_sorted");
}

TEST_F(InteractionFixture, PaintingLeavesNoDrawingObjectsBehind)
{
    // One paint is done before the first count, so objects that a first paint creates and keeps
    // are in both counts. The three rounds after it must add none.
    InvalidateRect(node.Window(), nullptr, 0);
    platform::pumpMessages();
    const platform::LiveObjectCounts before = platform::liveObjectCounts();
    for (int i = 0; i < 3; ++i) {
        table.SetCellText(1 * kRows + 3, 0, "99.99", 0, 0, 0, 0, 1);
        InvalidateRect(node.Window(), nullptr, 0);
        platform::pumpMessages();
    }
    const platform::LiveObjectCounts after = platform::liveObjectCounts();
    EXPECT_EQ(after.pens, before.pens);
    EXPECT_EQ(after.brushes, before.brushes);
    EXPECT_EQ(after.gdiTotal(), before.gdiTotal());
}

TEST_F(InteractionFixture, SnakeTableFlowsAcrossColumns)
{
    QuoteTable snake;
    TestRegionNode snakeNode(300, 100);
    snakeNode.Host(&snake);
    snake.SetStyle(0x2);
    snake.SetColCount(1);
    ColInfoStruct info{100, 0};
    snake.SetColInfo(0, &info);
    for (int i = 0; i < 14; ++i)
        snake.CreateCell(i == 0 ? std::string("标题") : std::to_string(i), i == 0 ? 2 : 5, 10, 0x2,
                         0x8 | 0x2, 0, -1);
    snake.SetRowCount(14);
    snake.SetFixRowCount(1);
    snake.SetRowHeight(20);
    snake.SetRect(RECT{0, 0, 300, 100});
    // Each column is 100 wide, so 300 pixels hold 3. Of the 5 rows that fit, one is fixed, which
    // leaves 4 flowing cells per column.
    EXPECT_EQ(snake.GetColCount(), 3);
    EXPECT_EQ(snake.PointToIndex(POINT{2, 0}), 0);
    // Column 2, row 1 comes after the header and two columns of 4 cells: 1 + 2 * 4 = 9. The header
    // cell 0 is found at the top of that column too.
    EXPECT_EQ(snake.PointToIndex(POINT{2, 1}), 9);
}

// Item edges and items inside one cell: dragging the edge of an item with 0x400 moves the
// share between it and its left neighbour in every cell of the column; an item with 0x800 can
// be dragged to another place in its cell.
TEST(ItemDragTest, ItemEdgeAndItemMove)
{
    InstallTestSections();
    TestRegionNode node(300, 100);
    QuoteTable table;
    node.Host(&table);
    table.SetStyle(0x1);
    table.SetColCount(1);
    ColInfoStruct info{200, 0};
    table.SetColInfo(0, &info);
    for (int r = 0; r < 3; ++r) {
        std::vector<ItemConstructionStruct> items(2);
        std::strcpy(items[0].szText, "A");
        std::strcpy(items[1].szText, "B");
        // A gets half of the 200 pixels, which puts the edge to B at x 100. Only B carries 0x400,
        // so that is the one edge that can be dragged.
        items[0].dRatio = 0.5;
        items[1].dwType = 0x400 | 0x800;
        items[0].dwType = 0x800;
        table.CreateCell(&items, 0, -1);
    }
    table.SetRowCount(3);
    table.SetRowHeight(20);
    table.SetRect(RECT{0, 0, 300, 100});
    platform::pumpMessages();
    // The edge between A and B is at x = 100; drag it to 140.
    platform::injectMouseButton(platform::MouseButton::Left, true, 101, 30);
    platform::injectMouseMove(120, 30);
    platform::injectMouseButton(platform::MouseButton::Left, false, 141, 30);
    platform::pumpMessages();
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(table.GetItem(r, 0)->m_dRatio, 0.7, 1e-9) << r;
    // Dragging B (x 140..200) onto the left half of A moves it first in every cell.
    platform::injectMouseButton(platform::MouseButton::Left, true, 170, 30);
    platform::injectMouseMove(100, 30);
    // A now covers x 0 to 140, so 20 is in its left half and B is put in front of it.
    platform::injectMouseButton(platform::MouseButton::Left, false, 20, 30);
    platform::pumpMessages();
    for (int r = 0; r < 3; ++r)
        EXPECT_STREQ(table.GetItem(r, 0)->m_szText, "B") << r;
}

// The item display forms side by side: alignments with arrow marks, a fraction, glyphs, a
// highlight, an icon and a cell of three items with shares.
TEST(ItemFormsTest, DisplayFormsPaintAsDescribed)
{
    InstallTestSections();
    TestRegionNode node(300, 200);
    CDrawTableBase table;
    node.Host(&table);
    table.SetStyle(0x1);
    table.SetColCount(2);
    for (int c = 0; c < 2; ++c) {
        ColInfoStruct info{150, c};
        table.SetColInfo(c, &info);
    }
    struct Form {
        const char* text;
        DWORD type;
        WORD colour;
    };
    const Form forms[] = {
        {"左 上", 0x1 | 0x1000 | 0x2000 | 0x8000, 8},
        {"右 下", 0x4 | 0x1000 | 0x4000, 10},
        {"12/34", 0x80, 11},
        {"涨@a跌@b", 0x2, 11},
        {"高亮", 0x2 | 0x100, 8},
        {"图标", 0x10, 6},
        {"居中", 0x2 | 0x1000 | 0x2000, 8},
        {"很长很长很长很长很长的文字", 0x2 | 0x10000, 6},
        {"1@2", 0x80, 11},
        {"", 0x1, 5},
    };
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 5; ++r) {
            // The ten forms fill the cells in index order, five per column: column 1, row 2 takes
            // forms[7].
            const Form& form = forms[c * 5 + r];
            table.CreateCell(form.text, form.colour, 10, form.type, 0x1 | 0x2 | 0x4 | 0x8, 0, -1);
        }
    std::vector<ItemConstructionStruct> items(3);
    const char* texts[] = {"甲", "乙", "丙"};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(items[size_t(i)].szText, texts[i]);
        items[size_t(i)].wColorID = WORD(8 + i);
        items[size_t(i)].dwType = 0x2;
        // The three shares add up to 0.75, so the golden also covers a cell whose items do not
        // fill it by their shares alone.
        items[size_t(i)].dRatio = 0.25;
    }
    // Index 9 is 1 * 5 + 4, the bottom cell of column 1, where the loop put the empty form.
    table.CreateCell(&items, 0x1 | 0x2 | 0x4 | 0x8, 9);
    table.SetRowCount(5);
    table.SetRowHeight(36);
    // Two columns of 150 and five rows of 36 fit into 300 x 200, so every form is on the picture
    // without scrolling.
    table.SetRect(RECT{0, 0, 300, 200});
    InvalidateRect(node.Window(), nullptr, 0);
    platform::pumpMessages();
    const std::string actual = InteractionFixture::ActualPath("table_item_forms");
    ASSERT_TRUE(platform::saveWindowPng(node.Window(), actual, false));
    InteractionFixture::ExpectSameAsGolden("table_item_forms");
}

} // namespace

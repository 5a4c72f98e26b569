// The quote grid as quote tables drive it: updates answer what they did (set, unchanged,
// outside), numbers colour the cell against a base, direct repaints equal a full paint and wait
// while a bulk update holds drawing, columns copy and delete with the sort column kept on the
// same data, header clicks sort, a held left button never extends a selection.
#include <gtest/gtest.h>

#include "LiveObjects.h"

#include "GridHost.h"
#include "controls/grid/MxGridCtrl.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

namespace {

using GridHost = GridHostOf<CMxGridCtrl>;

} // namespace

TEST(QuoteGrid, UpdatesAnswerWhatTheyDid)
{
    LiveObjectsCheck liveObjects;
    GridHost host;
    CMxGridCtrl& grid = host.grid;
    struct Case {
        int row, col;
        const char* text;
        int flags;
        int result;
    } cases[] = {
        {1, 1, "10.25", 0, 0},       {1, 1, "10.25", GVU_REDRAW, -2}, // unchanged: nothing
        {1, 1, "10.26", GVU_REDRAW, 1}, {1, 1, "10.27", GVU_DIRECT, 2},
        {6, 1, "x", 0, -1},          {1, 4, "x", 0, -1}, // a count is one past the end
        {-1, 0, "x", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.UpdateCellText(c.row, c.col, std::string(c.text), c.flags, nullptr),
                  c.result)
            << c.row << "," << c.col << " " << c.text;
    EXPECT_EQ(grid.GetItemText(1, 1), "10.27");
}

TEST(QuoteGrid, NumbersAreFormattedAndColouredAgainstTheBase)
{
    LiveObjectsCheck liveObjects;
    GridHost host;
    CMxGridCtrl& grid = host.grid;
    grid.SetItemState(1, 1, GVIS_COMPARECOLOR);
    struct Case {
        long value;
        int colourId;
        const char* text;
    } cases[] = {{1001, 10, "+10.01"}, {1000, 11, " 10.00"}, {999, 12, "-9.99"}};
    const int signs = (0x100 | 0x200) << 16;
    for (const Case& c : cases) {
        EXPECT_EQ(grid.UpdateCellText(1, 1, c.value, 1000L, 100L, short(2), signs, nullptr), 0);
        EXPECT_EQ(grid.GetItemText(1, 1), c.text);
        EXPECT_EQ(grid.GetCell(1, 1)->GetTextClr(), CMxGridCtrl::CompareColour(c.colourId))
            << c.value;
    }
    EXPECT_EQ(grid.UpdateCellText(1, 1, 999L, 1000L, 100L, short(2), signs, nullptr), -2);
    // Without the state bit the colour is left alone.
    EXPECT_EQ(grid.UpdateCellText(1, 2, 1001L, 1000L, 100L, short(2), 0, nullptr), 0);
    EXPECT_EQ(grid.GetCell(1, 2)->GetTextClr(), CLR_DEFAULT);
    // Base below 1: the value decides.
    grid.SetItemState(2, 1, GVIS_COMPARECOLOR);
    for (auto [value, id] : {std::pair{5L, 10}, {-5L, 12}, {0L, 11}}) {
        grid.UpdateCellText(2, 1, value, 0L, 1L, short(0), 0, nullptr);
        EXPECT_EQ(grid.GetCell(2, 1)->GetTextClr(), CMxGridCtrl::CompareColour(id)) << value;
    }
    EXPECT_NE(CMxGridCtrl::CompareColour(10), CMxGridCtrl::CompareColour(12));
}

TEST(QuoteGrid, DecimalUpdatesKeepEveryDigitOfLargeAmounts)
{
    LiveObjectsCheck liveObjects;
    GridHost host;
    CMxGridCtrl& grid = host.grid;
    grid.SetItemState(1, 1, GVIS_COMPARECOLOR);
    EXPECT_EQ(grid.UpdateCellText(1, 1, 123456789.25, 0L, 1L, short(2), 0, nullptr), 0);
    EXPECT_EQ(grid.GetItemText(1, 1).find("123456789.25"), size_t(1)) << grid.GetItemText(1, 1);
    EXPECT_EQ(grid.UpdateCellText(1, 2, 4000000001UL, 0L, 1L, short(0), 0, nullptr), 0);
    EXPECT_NE(grid.GetItemText(1, 2).find("4000000001"), std::string::npos)
        << grid.GetItemText(1, 2);
    // Within 1e-6 of the base counts as unchanged.
    grid.UpdateCellText(1, 1, 10.0000004, 10L, 1L, short(3), 0, nullptr);
    EXPECT_EQ(grid.GetCell(1, 1)->GetTextClr(), CMxGridCtrl::CompareColour(11));
}

TEST(QuoteGrid, DifferenceModeShowsTheShownNumberMinusTheValue)
{
    LiveObjectsCheck liveObjects;
    GridHost host;
    CMxGridCtrl& grid = host.grid;
    grid.SetItemText(1, 1, "12.50");
    EXPECT_EQ(grid.UpdateCellText(1, 1, 1000L, 0L, 100L, short(2), GVU_DIFFERENCE, nullptr), 0);
    EXPECT_EQ(grid.GetItemText(1, 1), " 2.50") << "1250 - 1000 hundredths";
}

TEST(QuoteGrid, DirectRepaintEqualsAFullPaintAndWaitsDuringBulkUpdates)
{
    LiveObjectsCheck liveObjects;
    GridHost host;
    CMxGridCtrl& grid = host.grid;
    for (int row = 1; row < 6; ++row)
        for (int col = 1; col < 4; ++col)
            grid.SetItemText(row, col, std::to_string(row * 10 + col).c_str());
    HBITMAP direct = host.Paint();
    grid.UpdateCellText(2, 2, std::string("15.68"), 0, nullptr);
    grid.SetItemBkColour(2, 2, RGB(255, 240, 200));
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, direct);
        EXPECT_EQ(grid.RedrawUpdateCell(2, 2, nullptr, CDC::FromHandle(dc)), 1);
        EXPECT_EQ(grid.RedrawUpdateCell(0, 2, nullptr, CDC::FromHandle(dc)), 0) << "fixed row";
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    HBITMAP full = host.Paint();
    EXPECT_TRUE(SamePixels(direct, full));
    DeleteObject(direct), DeleteObject(full);

    grid.BeginUpdateData();
    EXPECT_EQ(grid.UpdateCellText(3, 3, std::string("99"), GVU_DIRECT, nullptr), 2);
    EXPECT_EQ(grid.RedrawUpdateCell(3, 3, nullptr, nullptr), 0) << "drawing is held";
    grid.EndUpdateData();
    EXPECT_EQ(grid.RedrawUpdateCell(3, 3, nullptr, nullptr), 1);
}

TEST(QuoteGrid, ColumnsCopyAndDeleteKeepingTheSortOnTheSameData)
{
    LiveObjectsCheck liveObjects;
    GridHost host(4, 4, 1, 1);
    CMxGridCtrl& grid = host.grid;
    const char* names[] = {"", "代码", "名称", "涨幅"};
    for (int col = 0; col < 4; ++col)
        grid.SetItemText(0, col, names[col]);
    for (int row = 1; row < 4; ++row)
        grid.SetItemText(row, 3, std::to_string(row).c_str());
    grid.SetCellType(1, 3, &CGridCellCombo::GetThisClass);
    grid.SortItems(3, true);
    ASSERT_EQ(grid.GetSortColumn(), 3);

    EXPECT_EQ(grid.InsertColumn(2u, 1, TRUE), 1);
    EXPECT_EQ(grid.GetItemText(0, 1), "名称");
    EXPECT_EQ(grid.GetSortColumn(), 4) << "the sort column moved right with the insert";
    EXPECT_EQ(grid.InsertColumn(4u, -1, TRUE), 5);
    EXPECT_STREQ(grid.GetCell(1, 5)->KindName(), "CGridCellCombo") << "same class as the source";
    EXPECT_EQ(grid.GetSortColumn(), 5) << "a copy of the sort column becomes the sort column";
    EXPECT_EQ(grid.InsertColumn(3u, 0, TRUE), -1) << "among the fixed columns";
    EXPECT_EQ(grid.InsertColumn(3u, 9, TRUE), -1) << "beyond the count";

    ASSERT_TRUE(grid.DeleteColumn(2)); // left of the sort column
    EXPECT_EQ(grid.GetSortColumn(), 4);
    EXPECT_EQ(grid.GetItemText(0, 4), "涨幅");
    ASSERT_TRUE(grid.DeleteColumn(4)); // the sort column itself
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_FALSE(grid.MoveRowTo(1, 9)) << "a row outside moves nothing";
    EXPECT_FALSE(grid.MoveRowTo(-1, 1));
}

TEST(QuoteGrid, CellClassFollowsTheTypeFlags)
{
    LiveObjectsCheck liveObjects;
    GridHost host(2, 2, 0, 0);
    CMxGridCtrl& grid = host.grid;
    struct Case {
        unsigned flags;
        const char* kind;
    } cases[] = {{0, "CGridCell"},
                 {GVCT_CHECK, "CGridCellCheck"},
                 {GVCT_COMBO, "CGridCellCombo"},
                 {GVCT_CHECK | GVCT_COMBO, "CGridCellCheck"},
                 {GVCT_DATETIME, "CGridCellDateTime"},
                 {GVCT_NUMERIC | GVCT_LINK, "CGridCellNumeric"},
                 {GVCT_LINK, "CGridURLCell"}};
    for (const Case& c : cases) {
        ASSERT_NE(grid.CreateCell(1, 1, c.flags), nullptr);
        EXPECT_STREQ(grid.GetCell(1, 1)->KindName(), c.kind) << std::hex << c.flags;
    }
}

TEST(QuoteGrid, AutoSizeWidensOnlyTheRowsItCovers)
{
    LiveObjectsCheck liveObjects;
    GridHost host(3, 3, 1, 1);
    CMxGridCtrl& grid = host.grid;
    const std::string wide = "一段很长很长的说明文字";
    struct Case {
        int style, row;
        bool widened;
    } cases[] = {{0, 1, false}, {GVS_HEADER, 1, false}, {GVS_HEADER, 0, true},
                 {GVS_DATA, 0, false}, {GVS_DATA, 2, true}};
    for (const Case& c : cases) {
        grid.SetColumnWidth(1, 30);
        grid.SetAutoSizeStyle(c.style);
        grid.SetItemText(c.row, 1, (wide + std::to_string(c.row) + std::to_string(c.style)).c_str());
        EXPECT_EQ(grid.GetColumnWidth(1) > 30, c.widened) << c.style << " row " << c.row;
    }
}

TEST(QuoteGrid, HeaderClicksSortAndAHeldButtonNeverExtendsTheSelection)
{
    LiveObjectsCheck liveObjects;
    GridHost host(5, 3, 1, 1);
    CMxGridCtrl& grid = host.grid;
    const char* prices[] = {"9.5", "10.25", "100", "2"};
    for (int row = 1; row < 5; ++row) {
        grid.SetItemText(row, 1, prices[row - 1]);
        grid.SetItemText(row, 2, prices[row - 1]);
    }
    grid.SetItemState(0, 2, GVIS_NUMERICSORT);
    platform::pumpMessages();
    CRect header;
    ASSERT_TRUE(grid.GetCellRect(0, 1, header));
    CPoint at = header.CenterPoint();
    grid.ClientToScreen(&at);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"10.25", "100", "2", "9.5"}))
        << "text order";
    ASSERT_TRUE(grid.GetCellRect(0, 2, header));
    at = header.CenterPoint();
    grid.ClientToScreen(&at);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"2", "9.5", "10.25", "100"}))
        << "numeric order on the header's bit";
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"100", "10.25", "9.5", "2"}))
        << "a second click turns the order";

    CRect first, last;
    ASSERT_TRUE(grid.GetCellRect(1, 1, first));
    ASSERT_TRUE(grid.GetCellRect(4, 2, last));
    CPoint from = first.CenterPoint(), to = last.CenterPoint();
    grid.ClientToScreen(&from), grid.ClientToScreen(&to);
    platform::injectMouseButton(platform::MouseButton::Left, true, from.x, from.y);
    platform::injectMouseMove(to.x, to.y);
    platform::injectMouseButton(platform::MouseButton::Left, false, to.x, to.y);
    platform::pumpMessages();
    EXPECT_TRUE(grid.IsCellSelected(1, 1));
    EXPECT_FALSE(grid.IsCellSelected(4, 2)) << "a drag selects nothing more";
}

TEST(QuoteGrid, PaintsFixedCellsRiseFlatFallASecondImageAndAComboCell)
{
    LiveObjectsCheck liveObjects;
    GridHost host(5, 4, 1, 1);
    CMxGridCtrl& grid = host.grid;
    // The quote tables' dark look: the unchanged colour is light.
    grid.SetBkColor(RGB(0, 0, 0));
    grid.SetTextBkColor(RGB(0, 0, 0));
    grid.SetTextColor(RGB(220, 220, 220));
    grid.SetGridLineColor(RGB(70, 70, 70));
    grid.SetFixedRowBkColor(RGB(40, 40, 60));
    grid.SetFixedRowTextColor(RGB(230, 230, 230));
    grid.SetFixedRowColBkColor(RGB(40, 40, 60));
    grid.SetFixedRowColTextColor(RGB(230, 230, 230));
    grid.SetFixedColBkColor(RGB(20, 20, 20));
    grid.SetFixedColTextColor(RGB(200, 200, 120));
    const char* headers[] = {"序", "名称", "最新", "状态"};
    for (int col = 0; col < 4; ++col)
        grid.SetItemText(0, col, headers[col]);
    const char* names[] = {"浦发银行", "平安银行", "万科Ａ", "中国平安"};
    const long values[] = {1025, 1000, 987, 5012};
    for (int row = 1; row < 5; ++row) {
        grid.SetItemText(row, 0, std::to_string(row).c_str());
        grid.SetItemText(row, 1, names[row - 1]);
        grid.SetItemState(row, 2, GVIS_COMPARECOLOR);
        grid.SetItemFormat(row, 2, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        grid.UpdateCellText(row, 2, values[row - 1], row == 4 ? 5012L : 1000L, 100L, short(2),
                            0x300 << 16, nullptr);
    }
    CImageList images;
    FillSquares(images, {RGB(220, 40, 40), RGB(40, 160, 40)});
    grid.SetImageList(&images);
    grid.SetItemExtraImage(1, 1, 0);
    grid.SetItemExtraImage(3, 1, 1);
    grid.SetColumnWidth(1, 100);
    grid.SetCellType(2, 3, &CGridCellCombo::GetThisClass);
    grid.SetItemState(2, 3, GVIS_DROPDOWN);
    grid.SetItemText(2, 3, "已连接");
    HBITMAP picture = host.Paint();
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "quote-grid"));
    DeleteObject(picture);
    grid.SetImageList(nullptr);
}

// Cell orders, the table model and the layout vectors of the drawn table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ChartbaseTestSupport.h"
#include "chartbase/DrawTableBase.h"

using namespace chartbase_test;

namespace {

// Gives each test its own empty table, because googletest builds a new fixture object per test.
// SetUp installs the test sections before the test body runs. Most tests start with Fill, change
// the table through its public methods and then read cells back through Text.
struct TableFixture : ::testing::Test {
    CDrawTableBase table;
    void SetUp() override { InstallTestSections(); }

    // columns x rows text cells appended column after column, "c<col>r<row>".
    void Fill(WORD style, int columns, int rows, int width = 50)
    {
        // Style and column count come first, then the cells, and the row count last. With rows
        // cells per column, the cell of column c and row r has index c * rows + r, the formula the
        // expected indexes below rest on.
        table.SetStyle(style);
        table.SetColCount(columns);
        for (int c = 0; c < columns; ++c) {
            ColInfoStruct info;
            info.nWidth = width;
            // The ID equals the starting position, so a later check of nID shows which column
            // record has moved where.
            info.nID = c;
            table.SetColInfo(c, &info);
            for (int r = 0; r < rows; ++r)
                table.CreateCell("c" + std::to_string(c) + "r" + std::to_string(r), 5, 0, 0x1, 0x0F,
                                 0, -1);
        }
        table.SetRowCount(rows);
        table.SetRowHeight(20);
    }
    // Reads item 0 only, so a cell of several items is represented by its first one.
    std::string Text(int index)
    {
        std::string text;
        table.GetCellText(index, 0, text);
        return text;
    }
};

TEST_F(TableFixture, ScreenOrderConvertsIndexesAndPoints)
{
    // Five rows per column: index 7 is 1 * 5 + 2, column 1 and row 2, and the conversion back
    // gives 7 again.
    Fill(0x1, 3, 5);
    EXPECT_EQ(table.IndexToPoint(7).x, 1);
    EXPECT_EQ(table.IndexToPoint(7).y, 2);
    EXPECT_EQ(table.PointToIndex(POINT{1, 2}), 7);
    table.SetFixRowCount(1);
    // With one fixed row and a move of two rows, row 2 of the table falls at 2 - 2 = 0, under the
    // fixed row. It is therefore not visible, which x = -1 reports although y still holds 0.
    table.SetMove(POINT{0, 2});
    EXPECT_EQ(table.IndexToPoint(7).x, -1);
    EXPECT_EQ(table.IndexToPoint(7).y, 0);
    // The fixed row ignores the move, so point (1, 0) stays index 5. Below it the move is added:
    // (1, 1) means row 3, index 5 + 3 = 8.
    EXPECT_EQ(table.PointToIndex(POINT{1, 0}), 5);
    EXPECT_EQ(table.PointToIndex(POINT{1, 1}), 8);
    // Column 3 is past the last of three columns, and screen row 5 plus the move is past the last
    // of five rows.
    EXPECT_EQ(table.PointToIndex(POINT{3, 0}), -1);
    EXPECT_EQ(table.PointToIndex(POINT{0, 5}), -1);
    table.SetFixRowCount(0);
    table.SetFixColCount(1);
    // The same rule across: fixed column 0 keeps index 3, while screen column 1 means column 2,
    // index 2 * 5 + 3 = 13.
    table.SetMove(POINT{1, 0});
    EXPECT_EQ(table.PointToIndex(POINT{0, 3}), 3);
    EXPECT_EQ(table.PointToIndex(POINT{1, 3}), 13);
}

TEST_F(TableFixture, CellsAppendColumnAfterColumn)
{
    Fill(0x1, 3, 4);
    EXPECT_EQ(table.GetCellCount(), 12);
    // Column 1 starts after the four cells of column 0, at index 4.
    EXPECT_EQ(Text(table.PointToIndex(POINT{1, 0})), "c1r0");
    EXPECT_EQ(table.PointToIndex(POINT{1, 0}), 4);
}

TEST_F(TableFixture, SnakeOrderFlowsDownThenAcross)
{
    table.SetStyle(0x2);
    table.SetColCount(1);
    ColInfoStruct info;
    info.nWidth = 100;
    table.SetColInfo(0, &info);
    for (int i = 0; i < 25; ++i)
        table.CreateCell("s" + std::to_string(i), 5, 0, 0x1, 0, 0, -1);
    // Here the row count is the number of entries in one long list. SetRect later folds that list
    // into as many 100 pixel columns as fit, so the column count of 1 set above becomes 3.
    table.SetRowCount(25);
    table.SetFixRowCount(1);
    table.SetRowHeight(20);
    table.SetRect(RECT{0, 0, 300, 200}); // 10 rows of 20, three columns of 100
    EXPECT_EQ(table.GetShowRowCount(), 10);
    EXPECT_EQ(table.GetColCount(), 3);
    // The fixed row repeats in the other columns, so (1, 0) is entry 0 as well. Nine body rows
    // remain per column: entries 1 to 9 fill column 0, and entry 10 opens column 1 at row 1.
    EXPECT_EQ(table.PointToIndex(POINT{1, 0}), 0);
    EXPECT_EQ(table.PointToIndex(POINT{0, 9}), 9);
    EXPECT_EQ(table.PointToIndex(POINT{1, 1}), 10);
    EXPECT_EQ(table.IndexToPoint(10).x, 1);
    EXPECT_EQ(table.IndexToPoint(10).y, 1);
    EXPECT_EQ(table.GetScrollRange(1), 0); // 25 - 3 * 9 - 1 is negative
    // Starts at 1 because entry 0 is shown at the top of several columns and has no single point.
    for (int i = 1; i < 25; ++i)
        EXPECT_EQ(table.PointToIndex(table.IndexToPoint(i)), i) << i;
}

TEST_F(TableFixture, SnakeOrderWithoutBodyRowsHasNoCells)
{
    table.SetStyle(0x4);
    table.SetColCount(1);
    for (int i = 0; i < 4; ++i)
        table.CreateCell("x", 5, 0, 0x1, 0, 0, -1);
    table.SetRowCount(4);
    // Even point (0, 0), which would lie in the two fixed rows, gives no cell while no rows are
    // shown.
    table.SetFixRowCount(2);
    // No layout yet: no shown rows, so every conversion reports no cell.
    EXPECT_EQ(table.PointToIndex(POINT{0, 0}), -1);
    EXPECT_EQ(table.IndexToPoint(3).x, -1);
    EXPECT_EQ(table.IndexToPoint(3).y, -1);
}

TEST_F(TableFixture, SetCellTextRulesForTextsAndTypes)
{
    Fill(0x1, 2, 2);
    // An empty string clears the text, unlike a null pointer, which the calls below use to change
    // only the type or the colour.
    table.SetCellText(0, 0, "", 0, 0, 0, 0, 0);
    EXPECT_EQ(Text(0), "");
    // 300 characters are cut to 255.
    const std::string longText(300, 'x');
    table.SetCellText(0, 0, longText.c_str(), 0, 0, 0, 0, 0);
    EXPECT_EQ(Text(0).size(), 255u);
    table.SetItemType(1, 0, 0x1000, 0);
    // The new type bits are added to the old ones: 0x1000 | 0x4 is 0x1004.
    table.SetCellText(1, 0, nullptr, 0, 0, 0x4, 0, 0);
    EXPECT_EQ(table.GetItemType(1, 0), 0x1004u);
    EXPECT_EQ(table.SetCellText(99, 0, "x", 0, 0, 0, 0, 0), nullptr);
    // The calls above passed 0 as colour and left the 5 from Fill in place; only a nonzero value
    // such as 9 replaces it.
    EXPECT_EQ(table.GetItem(0, 0)->m_wColorID, 5);
    table.SetCellText(0, 0, nullptr, 9, 0, 0, 0, 0);
    EXPECT_EQ(table.GetItem(0, 0)->m_wColorID, 9);
}

TEST_F(TableFixture, LastItemTakesTheRestOfTheShares)
{
    Fill(0x1, 1, 1);
    std::vector<ItemConstructionStruct> items(3);
    for (auto& item : items)
        item.dRatio = 0.3;
    // Replaces cell 0, since the last argument is an index here. The first two items keep 0.3 and
    // the last gets 1 - 0.3 - 0.3 = 0.4, compared with a tolerance because the subtraction is not
    // exact in binary.
    CDrawCell* cell = table.CreateCell(&items, 0, 0);
    ASSERT_EQ(cell->size(), 3u);
    EXPECT_DOUBLE_EQ((*cell)[0]->m_dRatio, 0.3);
    EXPECT_NEAR((*cell)[2]->m_dRatio, 0.4, 1e-12);
    // A single item is also the last one, so it takes the full 1.0 whatever ratio it asked for.
    items.resize(1);
    table.CreateCell(&items, 0, 0);
    EXPECT_EQ(table.GetCell(0)->size(), 1u);
    EXPECT_DOUBLE_EQ(table.GetCell(0)->front()->m_dRatio, 1.0);
    // The cast gives the null pointer the vector type, so the call reaches the vector overload.
    EXPECT_EQ(table.CreateCell(static_cast<std::vector<ItemConstructionStruct>*>(nullptr), 0, 0),
              nullptr);
}

TEST_F(TableFixture, RowAndColumnEditsKeepFixedCountsInRange)
{
    Fill(0x1, 4, 5);
    table.SetFixRowCount(2);
    table.SetFixColCount(3);
    // A removal that begins inside the fixed part cuts the fixed count back to its starting
    // position, not by the number removed: from 2 to 0 here, and from 3 to 1 for the column
    // removed at position 1 below.
    EXPECT_EQ(table.RemoveRow(0, 1), 1);
    EXPECT_EQ(table.GetFixRowCount(), 0);
    EXPECT_EQ(table.GetRowCount(), 4);
    EXPECT_EQ(Text(0), "c0r1");
    EXPECT_EQ(table.RemoveCol(1, 1), 1);
    EXPECT_EQ(table.GetFixColCount(), 1);
    EXPECT_EQ(table.GetColCount(), 3);
    // Four rows are left and column 1 is gone, so index 4 is the top of old column 2, whose first
    // row is now old row 1.
    EXPECT_EQ(Text(4), "c2r1");
    // Rows 3 and 4 are asked for but only 0 to 3 exist; the call is refused as a whole. A fixed
    // count of 9 is likewise ignored and leaves 0.
    EXPECT_EQ(table.RemoveRow(3, 2), 0);
    table.SetFixRowCount(9);
    EXPECT_EQ(table.GetFixRowCount(), 0);
}

TEST_F(TableFixture, InsertRowWithFixedOnlyFillsOnlyFixedColumns)
{
    Fill(0x1, 3, 2);
    table.SetFixColCount(1);
    // The third argument limits the text to the fixed columns. The other columns still receive a
    // cell, an empty one, because the index formula needs equally long columns: with three rows,
    // old c2r1 moves to 2 * 3 + 2 = 8.
    EXPECT_EQ(table.InsertRow(1, 1, 1, "new", 5, 0, 0x1, 0), 1);
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(Text(1), "new");
    EXPECT_EQ(Text(3 + 1), "");
    EXPECT_EQ(Text(6 + 1), "");
    EXPECT_EQ(Text(6 + 2), "c2r1");
}

TEST_F(TableFixture, CreateRowCellCopiesTheLastRowsFormat)
{
    Fill(0x1, 2, 2);
    // Adds 0x4000 and removes 0x1, so the last row of column 0 carries just the bit that the new
    // row must not inherit.
    table.SetItemType(1, 0, 0x4000, 0x1);
    EXPECT_EQ(table.CreateRowCell(4), 1);
    EXPECT_EQ(table.GetCellCount(), 8);
    EXPECT_EQ(Text(2), "");
    EXPECT_EQ(Text(3), "");
    EXPECT_EQ(table.GetItemType(2, 0), 0u); // the arrow bit goes with the emptied text
    EXPECT_EQ(table.GetItem(3, 0)->m_wColorID, 5);
    EXPECT_EQ(Text(4), "c1r0");
    // Bits within 0xBF are dropped from a copied cell type. 0x0F lies wholly inside that mask, so
    // 0 remains.
    EXPECT_EQ(table.GetCellType(7), 0x0Fu & ~0xBFu);
}

TEST_F(TableFixture, RowCellsGrowAndShrinkEveryColumnInPlace)
{
    Fill(0x1, 3, 2);
    // A two-item cell at the end of the middle column: new rows of that column copy its layout.
    std::vector<ItemConstructionStruct> items(2);
    items[0].wColorID = 7;
    items[0].dRatio = 0.25;
    std::snprintf(items[1].szText, sizeof items[1].szText, "right");
    items[1].dwType = 0x4000 | 0x2;
    // Index 3 is column 1, row 1: the last row of the middle column, which serves as the pattern
    // for its new rows.
    table.CreateCell(&items, 0x40, 3);
    ASSERT_EQ(table.CreateRowCell(500), 1);
    ASSERT_EQ(table.GetCellCount(), 1500);
    EXPECT_EQ(Text(0), "c0r0");
    EXPECT_EQ(Text(1), "c0r1");
    EXPECT_EQ(Text(499), "");
    EXPECT_EQ(Text(500), "c1r0");
    EXPECT_EQ(Text(1000), "c2r0");
    EXPECT_EQ(Text(1001), "c2r1");
    // Index 999 is the last cell of column 1, which spans 500 to 999. It repeats both items with
    // their colour and ratios (1 - 0.25 = 0.75), but without text and without the 0x4000 bit.
    CDrawCell* grown = table.GetCell(999);
    ASSERT_EQ(grown->size(), 2u);
    EXPECT_EQ((*grown)[0]->m_wColorID, 7);
    EXPECT_DOUBLE_EQ((*grown)[1]->m_dRatio, 0.75);
    EXPECT_EQ((*grown)[1]->m_dwType, 0x2u);
    EXPECT_STREQ((*grown)[1]->m_szText, "");
    // 0x40 is the one low bit outside 0xBF, so this cell type survives the copy.
    EXPECT_EQ(table.GetCellType(999), 0x40u & ~0xBFu);
    // Marks column 2, row 1. After shrinking to two rows the same cell has index 2 * 2 + 1 = 5.
    table.SetCellText(1001, 0, "kept", 0, 0, 0, 0, 0);
    ASSERT_EQ(table.CreateRowCell(2), 1);
    ASSERT_EQ(table.GetCellCount(), 6);
    EXPECT_EQ(Text(2), "c1r0");
    EXPECT_EQ(Text(5), "kept");
    EXPECT_EQ(table.GetCell(3)->size(), 2u);
    // A column inserted in the middle keeps the columns around it whole.
    ASSERT_EQ(table.InsertCol(1, 1, 0, "mid", 1, 0, 0x1, 0), 1);
    EXPECT_EQ(Text(1), "c0r1");
    EXPECT_EQ(Text(2), "mid");
    EXPECT_EQ(Text(3), "mid");
    EXPECT_EQ(Text(4), "c1r0");
    // Removes column 0 and the inserted one together, leaving two columns of two rows.
    EXPECT_EQ(table.RemoveCol(0, 2), 1);
    EXPECT_EQ(Text(0), "c1r0");
    EXPECT_EQ(table.GetCellCount(), 4);
}

TEST_F(TableFixture, RemoveAllCellForgetsColumnRecords)
{
    Fill(0x1, 2, 2);
    ASSERT_NE(table.GetColInfo(0), nullptr);
    table.RemoveAllCell();
    EXPECT_EQ(table.GetColInfo(0), nullptr);
    EXPECT_EQ(table.GetCellCount(), 0);
    EXPECT_EQ(table.GetRowCount(), 0);
}

TEST_F(TableFixture, FittedRowsFollowTheHeight)
{
    Fill(0x31, 1, 10);
    // 180 / 20 gives nine whole rows. At 300 there would be space for fifteen, but only ten exist,
    // so the rows grow to 300 / 10 = 30.
    table.SetRect(RECT{0, 0, 50, 180});
    EXPECT_EQ(table.GetShowRowCount(), 9);
    EXPECT_EQ(table.GetRowHeight(), 20);
    table.SetRect(RECT{0, 0, 50, 300});
    EXPECT_EQ(table.GetShowRowCount(), 10);
    EXPECT_EQ(table.GetRowHeight(), 30);
}

TEST_F(TableFixture, StretchSharesTheWidthLeftByFixedColumns)
{
    Fill(0x11, 5, 2);
    table.SetFixColCount(2);
    ColInfoStruct first{50, 0}, second{60, 1};
    table.SetColInfo(0, &first);
    table.SetColInfo(1, &second);
    // The fixed columns take 50 + 60, leaving 300 for three columns. With 411 the spare pixel goes
    // to the last column, so no gap remains at the right edge.
    table.SetRect(RECT{0, 0, 410, 100});
    EXPECT_EQ(table.GetColInfo(2)->nWidth, 100);
    EXPECT_EQ(table.GetColInfo(4)->nWidth, 100);
    table.SetRect(RECT{0, 0, 411, 100});
    EXPECT_EQ(table.GetColInfo(3)->nWidth, 100);
    EXPECT_EQ(table.GetColInfo(4)->nWidth, 101);
    EXPECT_EQ(table.GetShowColCount(), 5);
}

TEST_F(TableFixture, ShownColumnsStopWhereTheWidthsPassTheArea)
{
    Fill(0x1, 3, 2, 100);
    // A third column would end at 300, past 250, so two are shown and one step of scrolling
    // remains.
    table.SetRect(RECT{0, 0, 250, 100});
    EXPECT_EQ(table.GetShowColCount(), 2);
    EXPECT_EQ(table.GetScrollRange(0), 1);
}

TEST_F(TableFixture, DoubleFirstRowShiftsTheOtherRows)
{
    Fill(0x9, 2, 4);
    // Row 0 is 40 high, twice the set height of 20, and row 1 starts right below it.
    table.SetRect(RECT{0, 0, 100, 200});
    RECT first, second;
    ASSERT_TRUE(table.GetCellRect(POINT{0, 0}, first));
    ASSERT_TRUE(table.GetCellRect(POINT{0, 1}, second));
    EXPECT_EQ(first.bottom - first.top, 40);
    EXPECT_EQ(second.top, 40);
}

TEST_F(TableFixture, SortOfColIsStableAndLeavesFixedRows)
{
    Fill(0x101, 2, 6);
    table.SetFixRowCount(1);
    const char* keys[] = {"head", "b", "a", "B", "c", "a"};
    for (int r = 0; r < 6; ++r)
        table.SetCellText(r, 0, keys[r], 0, 0, 0, 0, 0);
    // Case is ignored: "b" and "B" count as equal and keep their order, row 1 before row 3. Column
    // 1 is read below to prove that whole rows move, not just the key cells.
    EXPECT_EQ(table.SortOfCol(0, 1, 5, 1, 0), 1);
    std::string order;
    for (int r = 0; r < 6; ++r)
        order += Text(6 + r) + ",";
    // Column 1 moves with column 0: a (row 2), a (row 5), b (row 1), B (row 3), c (row 4).
    EXPECT_EQ(order, "c1r0,c1r2,c1r5,c1r1,c1r3,c1r4,");
    // Refused because row 0 is fixed; the next call is refused because row 6 is past the last row,
    // 5. A 0 as fourth argument sorts downwards.
    EXPECT_EQ(table.SortOfCol(0, 0, 5, 1, 0), 0);
    EXPECT_EQ(table.SortOfCol(0, 1, 6, 1, 0), 0);
    EXPECT_EQ(table.SortOfCol(0, 1, 5, 0, 0), 1);
    EXPECT_EQ(Text(1), "c");
}

TEST_F(TableFixture, PartSortPutsTheSmallestFirst)
{
    Fill(0x1, 1, 7);
    table.SetFixRowCount(1);
    const char* keys[] = {"head", "f", "b", "e", "a", "d", "c"};
    for (int r = 0; r < 7; ++r)
        table.SetCellText(r, 0, keys[r], 0, 0, 0, 0, 0);
    // Only the first two places of rows 1 to 6 are checked, as a part sort settles no more than
    // the count asked for. A count of 7 exceeds the six rows and is refused.
    EXPECT_EQ(table.PartSortOfCol(0, 1, 6, 2, 1), 1);
    EXPECT_EQ(Text(0), "head");
    EXPECT_EQ(Text(1), "a");
    EXPECT_EQ(Text(2), "b");
    EXPECT_EQ(table.PartSortOfCol(0, 1, 6, 7, 1), 0);
}

TEST_F(TableFixture, RowMoveShiftsContentsAndTheSelection)
{
    Fill(0x101, 2, 5);
    table.SetFixRowCount(1);
    table.SetActiveRow(3);
    // Rows 2 to 4 move up to 1 to 3 and the fixed row stays. The selection follows its content
    // from row 3 to 2.
    table.RowMove(1);
    EXPECT_EQ(Text(1), "c0r2");
    EXPECT_EQ(Text(5 + 3), "c1r4");
    EXPECT_EQ(Text(4), ""); // the last row is emptied
    EXPECT_EQ(Text(0), "c0r0");
    EXPECT_EQ(table.GetLastActiveRow(), 2);
    // A negative step moves down: the text now in row 1, c0r2, lands in row 3, and the rows freed
    // at the top of the body are emptied.
    table.RowMove(-2);
    EXPECT_EQ(Text(3), "c0r2");
    EXPECT_EQ(Text(1), "");
}

TEST_F(TableFixture, InsertColAddsDefaultRecordsAndSetCellCountShrinks)
{
    Fill(0x1, 2, 3);
    table.SetFixRowCount(1);
    // Only the fixed row gets the text. The new record has ID -1, and the old record 1 moves on to
    // position 2.
    EXPECT_EQ(table.InsertCol(1, 1, 1, "新", 5, 0, 0x1, 0), 1);
    EXPECT_EQ(table.GetColCount(), 3);
    EXPECT_EQ(table.GetColInfo(1)->nID, -1);
    EXPECT_EQ(table.GetColInfo(2)->nID, 1);
    EXPECT_EQ(Text(3), "新");
    EXPECT_EQ(Text(4), "");
    EXPECT_EQ(Text(6), "c1r0");
    EXPECT_EQ(table.InsertCol(9, 1, 0, "x", 5, 0, 0x1, 0), 0);
    // Nine cells shrink to six; over three columns that makes two rows.
    table.SetCellCount(6, 1);
    EXPECT_EQ(table.GetCellCount(), 6);
    EXPECT_EQ(table.GetRowCount(), 2);
}

TEST_F(TableFixture, EditsNeedAScreenStyle)
{
    // The arguments below are in range for four rows, so the refusals come from the style alone.
    Fill(0x2, 1, 4);
    EXPECT_EQ(table.RemoveRow(0, 1), 0);
    EXPECT_EQ(table.InsertRow(0, 1, 0, "x", 5, 0, 0x1, 0), 0);
    EXPECT_EQ(table.SortOfCol(0, 0, 2, 1, 0), 0);
    EXPECT_EQ(table.SetActiveRow(1), 0);
}

TEST_F(TableFixture, MoveColRefusesNoOpTargets)
{
    Fill(0x1, 5, 2);
    EXPECT_EQ(table.MoveCol(3, 3), 0);
    // The target is a place to insert before: putting column 3 before column 4 leaves it where it
    // is. Before column 2 it really moves, and its record goes along.
    EXPECT_EQ(table.MoveCol(3, 4), 0);
    EXPECT_EQ(table.MoveCol(3, 2), 1);
    EXPECT_EQ(Text(2 * 2), "c3r0");
    EXPECT_EQ(table.GetColInfo(2)->nID, 3);
}

TEST_F(TableFixture, ReSizeKeepsAtLeastFortyPixels)
{
    Fill(0x1, 3, 2, 100);
    table.SetRect(RECT{0, 0, 400, 100});
    // 100 - 90 would be 10, so the lower limit of 40 applies.
    table.ReSize(1, -90);
    EXPECT_EQ(table.GetColInfo(1)->nWidth, 40);
}

} // namespace

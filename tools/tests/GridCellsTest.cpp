// The grid export reads every cell of a live grid table and refuses anything else.
#include <gtest/gtest.h>

#include "controls/grid/MxGridTable.h"
#include "export/GridCells.h"
#include "platform/headless.h"

using namespace tools;

// Offers readGridCells a null pointer, then a sized grid without a window, then a created child
// grid, whose four cells must come back as rows of columns.
TEST(GridCells, ALiveGridGivesEveryCellRowByRowAndOtherGridsNothing)
{
    TableRows cells;
    EXPECT_FALSE(readGridCells(nullptr, cells));
    CMxGridTable grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    EXPECT_FALSE(readGridCells(&grid, cells)); // no window yet

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(grid.Create(CRect(0, 0, 200, 100), &parent, 100));
    // The counts are set again after Create, so the test does not depend on the earlier ones
    // lasting into the new window.
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    grid.SetItemText(0, 0, "代码");
    grid.SetItemText(0, 1, "名称");
    grid.SetItemText(1, 0, "600000");
    grid.SetItemText(1, 1, "浦发银行");
    ASSERT_TRUE(readGridCells(&grid, cells));
    EXPECT_EQ(cells, (TableRows{{"代码", "名称"}, {"600000", "浦发银行"}}));
    grid.DestroyWindow();
    parent.DestroyWindow();
    platform::pumpMessages();
}

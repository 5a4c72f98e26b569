// The grid table as a list with a filter, a total row and draggable headers: wildcard and
// plain matching, filtering that keeps empty cells and is undone exactly, the total row's band
// and cells following the columns, moving rows and columns (by call and by dragging a header
// with the mouse), row marks in the "标记" columns, and the filter-condition dialog's values.
#include <gtest/gtest.h>

#include "LiveObjects.h"

#include "GridHost.h"
#include "controls/FilterConditionDlg.h"
#include "controls/grid/MxGridTable.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "platform/winmonitor.h"

namespace {

using TableHost = GridHostOf<CMxGridTable>;

// Row 0 over all columns, the fixed one included, so the expected lists begin with the empty
// corner cell.
std::vector<std::string> Headings(CGridCtrl& grid)
{
    std::vector<std::string> texts;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        texts.push_back(grid.GetItemText(0, col));
    return texts;
}

// Sizes the table to one header row plus one row per code: codes[0] goes to row 1. The other cells
// keep what they have.
void FillCodes(CMxGridTable& grid, const std::vector<std::string>& codes, int col = 1)
{
    grid.SetRowCount(int(codes.size()) + 1);
    for (size_t i = 0; i < codes.size(); ++i)
        grid.SetItemText(int(i) + 1, col, codes[i].c_str());
}

// Centre of a cell in screen coordinates, for injected mouse input. The check is an EXPECT because
// an ASSERT returns without a value and so cannot stand in a function that returns a point.
CPoint ScreenCentre(CGridCtrl& grid, int row, int col)
{
    CRect rect;
    EXPECT_TRUE(grid.GetCellRect(row, col, rect));
    CPoint at = rect.CenterPoint();
    grid.ClientToScreen(&at);
    return at;
}

} // namespace

TEST(GridTable, WildcardsMatchInsideTheTextCaseSensitivelyPlainPatternsIgnoreCase)
{
    // A wildcard pattern may match a part of the text: "612" contains "61", which fits "6?". Both
    // wildcards need at least one character, so "6?" fails on "6" and on "16", where nothing
    // follows the 6, and "60*" fails on "60". Without a wildcard the whole text must agree, so
    // "sh600" does not match "sh6000".
    struct Case {
        const char* text;
        const char* pattern;
        int match;
    } cases[] = {{"61", "6?", 1},      {"612", "6?", 1},    {"6", "6?", 0},     {"16", "6?", 0},
                 {"1600", "60*", 1},   {"60", "60*", 0},    {"xabcy", "a?c", 1}, {"ABC", "a?c", 0},
                 {"Sh600", "sh600", 1}, {"sh6000", "sh600", 0}, {"abxbc", "a*c", 1}, {"ab", "a*c", 0},
                 // "?" and "*" take whole Chinese characters.
                 {"中国银行", "中?银行", 1}, {"中国银行", "中??银行", 0}, {"中国", "中?", 1},
                 {"中", "中?", 0},          {"招商银行", "*银行", 1},    {"中国银行", "中*行", 1},
                 {"工商银行", "国*", 0},
                 // The second byte of a Chinese character (0x81 0x61) is no Latin "a"; the
                 // second byte of 0xB0 0x41 and of 0xB0 0x61 differ in case only, yet they are
                 // two characters.
                 {"\x81\x61x", "a?", 0}, {"\xB0\x41", "\xB0\x61", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CMxGridTable::IsStringMatch(c.text, c.pattern), c.match)
            << c.text << " against " << c.pattern;
}

TEST(GridTable, FilterHidesFailingRowsKeepsEmptyCellsAndCancellingShowsExactlyThem)
{
    LiveObjectsCheck liveObjects;
    // Starts with the header row alone; FillCodes then makes it 8 rows, with "61" in row 1 and
    // "banana" in row 7.
    TableHost host(1, 3, 1, 1);
    CMxGridTable& grid = host.grid;
    FillCodes(grid, {"61", "612", "6", "", "16", "Apple", "banana"});
    grid.HideRow(1, 0); // hidden by the owner, not by the filter
    // Taken from a row that is shown, before any filter, as the height that rows must have again
    // afterwards.
    const int shownHeight = grid.GetRowHeight(2);

    // Operator 1 is "=" and -1 stands for no second condition. 61 and 612 match, the empty cell in
    // row 4 is kept, and the other four are hidden and counted. Row 1 passes, so it is not in the
    // filter's list of hidden rows.
    EXPECT_EQ(grid.FilterCol(1, 1, "6?", -1, "", 0), 4) << "6, 16, Apple and banana fail";
    EXPECT_EQ(grid.GetHiddenRows(), (std::vector<int>{3, 5, 6, 7}));
    EXPECT_EQ(grid.GetRowHeight(2), shownHeight);
    EXPECT_EQ(grid.GetRowHeight(4), shownHeight) << "the empty cell stays";
    // Row 1 passes the filter but has been hidden by the owner, and a passing row must not be
    // opened for that reason.
    for (int row : {1, 3, 5, 6, 7})
        EXPECT_EQ(grid.GetRowHeight(row), 0) << "row " << row;
    grid.SendMessage(WM_COMMAND, ID_GRID_CANCEL_FILTER);
    EXPECT_TRUE(grid.GetHiddenRows().empty());
    EXPECT_EQ(grid.GetRowHeight(1), 0) << "the owner's hidden row stays hidden";
    for (int row = 2; row < grid.GetRowCount(); ++row)
        EXPECT_EQ(grid.GetRowHeight(row), shownHeight) << "row " << row << " shown again";

    // Two conditions; "<" and ">" compare texts ignoring case.
    EXPECT_EQ(grid.FilterCol(1, 0, "B", 2, "5", 0), 2) << "16 and banana lie outside 5 to b";
    // Both conditions must hold here. 61, 612, 6 and Apple lie between "5" and "b"; 16 in row 5 is
    // too low and banana in row 7 too high. The empty cell in row 4 stays again.
    EXPECT_EQ(grid.GetHiddenRows(), (std::vector<int>{5, 7}));
    // The last argument 1 joins the conditions with "or". 16 is below "17" and banana fits "ban*";
    // rows 1, 2, 3 and 6 meet neither.
    EXPECT_EQ(grid.FilterCol(1, 0, "17", 1, "ban*", 1), 4) << "only 16 or banana stay";
    EXPECT_EQ(grid.GetHiddenRows(), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(grid.GetRowHeight(5), shownHeight) << "a new filter first shows the last one's rows";

    // The table has columns 0 to 2, so 3 is the first index outside. The result -1 differs from 0,
    // which would mean that no row was hidden.
    EXPECT_EQ(grid.FilterCol(3, 1, "6", -1, "", 0), -1) << "a column outside";
    grid.SetColumnCount(0);
    EXPECT_EQ(grid.FilterCol(0, 1, "6", -1, "", 0), -1) << "no columns";
}

namespace {
// Gives the total row real sums: columns 0 and 1 keep the base class's texts, and from column 2 on
// the cells below the header are added up and written with two decimals. An empty cell counts as
// 0, because atof returns 0 for text that is no number, so an empty column totals "0.00".
struct SummingTable : CMxGridTable {
    SummingTable(int rows, int cols, int fixedRows, int fixedCols)
        : CMxGridTable(rows, cols, fixedRows, fixedCols)
    {
    }
    std::string CalcTotalData(int column) override
    {
        if (column < 2)
            return CMxGridTable::CalcTotalData(column);
        double sum = 0;
        for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
            sum += std::atof(GetItemText(row, column).c_str());
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", sum);
        return text;
    }
};
} // namespace

TEST(GridTable, TotalRowTakesTheBottomBandAndFollowsTheColumns)
{
    LiveObjectsCheck liveObjects;
    GridHostOf<SummingTable> host(1, 4, 1, 1);
    SummingTable& grid = host.grid;
    for (int col = 0; col < 4; ++col)
        grid.SetColumnWidth(col, 90);
    const char* headings[] = {"", "代码", "最新", "涨幅"};
    const char* rows[][3] = {{"600000", "10.25", "1.38"}, {"000001", "9.80", "-0.51"},
                             {"300750", "180.10", "2.04"}};
    grid.SetRowCount(4);
    for (int col = 1; col < 4; ++col)
        grid.SetItemText(0, col, headings[col]);
    for (int row = 1; row < 4; ++row) {
        grid.SetItemText(row, 0, std::to_string(row).c_str());
        for (int col = 1; col < 4; ++col)
            grid.SetItemText(row, col, rows[row - 1][col - 1]);
    }
    // The sums are worked out from the cells at this call, so it comes after the filling. With -1
    // the totals of all four columns are there afterwards.
    grid.ResetTotalData(-1);
    EXPECT_EQ(grid.GetTotalCell(0)->GetText(), "统计:");
    EXPECT_EQ(grid.GetTotalCell(1)->GetText(), "#Total");
    // 10.25 + 9.80 + 180.10 = 200.15, and in the next column 1.38 - 0.51 + 2.04 = 2.91.
    EXPECT_EQ(grid.GetTotalCell(2)->GetText(), "200.15");
    EXPECT_EQ(grid.GetTotalCell(3)->GetText(), "2.91");

    CRect cells, whole;
    // The grid's own GetClientRect leaves out the total row's band, while the qualified call below
    // gives the window's whole client area. The difference is the band's height.
    grid.GetClientRect(&cells);
    grid.CWnd::GetClientRect(&whole);
    EXPECT_EQ(whole.bottom - cells.bottom, grid.GetTotalRowHeight());
    EXPECT_GT(grid.GetTotalRowHeight(), 0);

    // Marks in a "标记" column, a hidden column, and the drag window over a header.
    CImageList images;
    FillSquares(images, {RGB(220, 40, 40), RGB(40, 160, 40)});
    grid.SetImageList(&images);
    grid.InsertColumn("标记");
    // Four columns of 90 and one of 40 fill the 400 pixels of the grid exactly.
    grid.SetColumnWidth(4, 40); // the columns still fit: no scroll bar
    CRect second;
    ASSERT_TRUE(grid.GetCellRect(2, 2, second));
    // The right press on a cell of row 2 chooses the row that the next mark command applies to.
    // FIRST + 1 is image 1, the second square in the list.
    grid.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(second.CenterPoint().x, second.CenterPoint().y));
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(second.CenterPoint().x, second.CenterPoint().y));
    grid.SendMessage(WM_COMMAND, ID_GRID_MARK_ICON_FIRST + 1);
    // The picture is taken with column 1 hidden, so it also shows whether the total cells stay
    // under their columns.
    grid.HideCol(1, 0);
    grid.ResetScrollBars();
    HBITMAP picture = host.Paint();
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "grid-table-total"));
    DeleteObject(picture);
    // images is declared after the host and so destroyed before it; the grid must let go of the
    // list while both still exist.
    grid.SetImageList(nullptr);
    ASSERT_TRUE(grid.ShowCol(1, 0));
    EXPECT_GT(grid.GetColumnWidth(1), 40) << "as wide as 600000 needs";
    // Kept outside the block below, because it is compared with the clip rectangle once the drag
    // window has gone.
    CRect confined;
    {
        CRect header;
        ASSERT_TRUE(grid.GetCellRect(0, 2, header));
        grid.ClientToScreen(&header);
        // The inner block ends the drag window's life: the cursor is confined while it exists and
        // must be free after its destructor.
        CGridDragWnd drag;
        ASSERT_TRUE(drag.Create(header, &grid, 0, 2, false));
        ::GetClipCursor(&confined);
        CRect window;
        grid.GetWindowRect(&window);
        // The limit lies half a header's width inside the grid: for this column of 90 pixels, 45
        // from the left edge.
        EXPECT_EQ(confined.left, window.left + header.Width() / 2) << "the cursor stays in the grid";
        platform::pumpMessages();
        HBITMAP dragged = platform::renderWindow(drag.m_hWnd, false);
        EXPECT_TRUE(quorvin_test::matchesGolden(dragged, "grid-table-drag-window"));
        DeleteObject(dragged);
    }
    CRect free;
    ::GetClipCursor(&free);
    EXPECT_NE(free, confined) << "the cursor is free again";
    // Takes the mark column away again, so the table is back to columns 0 to 3 for the checks that
    // follow.
    grid.DeleteColumn(4);

    grid.InsertColumn("成交量", DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 2);
    // The new column goes in at 2 and pushes the prices to 3, and their total must move with them.
    // Its own cells are empty, so its sum is 0.00.
    EXPECT_EQ(grid.GetTotalCell(2)->GetText(), "0.00") << "a new column gets its own total";
    EXPECT_EQ(grid.GetTotalCell(2)->GetFormat() & DT_RIGHT, UINT(DT_RIGHT));
    EXPECT_EQ(grid.GetTotalCell(3)->GetText(), "200.15");
    ASSERT_TRUE(grid.DeleteColumn(2));
    EXPECT_EQ(grid.GetTotalCell(2)->GetText(), "200.15");
    grid.SetColumnCount(6);
    // Growing from four to six columns must also give the new ones total cells, checked on the
    // last of them.
    EXPECT_EQ(grid.GetTotalCell(5)->GetText(), "0.00");
    // Shrinking drops the total cells of the removed columns: with columns 0 and 1 left, asking
    // for 2 gives null.
    grid.SetColumnCount(2);
    EXPECT_EQ(grid.GetTotalCell(2), nullptr);

    grid.SetTotalMode(0);
    grid.GetClientRect(&cells);
    EXPECT_EQ(cells, whole) << "without the total row the cells take the whole client";
}

TEST(GridTable, MovingRowsAndColumnsLandsBeforeTheTarget)
{
    LiveObjectsCheck liveObjects;
    // Columns 1 to 4 are headed A to D, and the cells of column A hold the numbers 1 to 4, so one
    // look at either shows the order after a move.
    TableHost host(5, 5, 1, 1);
    CMxGridTable& grid = host.grid;
    for (int col = 1; col < 5; ++col)
        grid.SetItemText(0, col, std::string(1, char('A' + col - 1)).c_str());
    for (int row = 1; row < 5; ++row)
        grid.SetItemText(row, 1, std::to_string(row).c_str());
    grid.SetRowHeight(4, 31);

    // The row is taken out and put in before the target. Rows 2 and 3 move up when row 1 leaves,
    // so it ends at index 3, just above the row that read 4. The result is 1 for a move and 0
    // where nothing moves.
    EXPECT_EQ(grid.MoveRowTo(1, 4), 1);
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"2", "3", "1", "4"}))
        << "moving down ends one above the target";
    EXPECT_EQ(grid.GetRowHeight(4), 31) << "heights stay with their places";
    // Upwards nothing shifts before the target, so the row ends at the target's own index, 1.
    EXPECT_EQ(grid.MoveRowTo(4, 1), 1);
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"4", "2", "3", "1"}));
    EXPECT_EQ(grid.MoveRowTo(1, -1), 1);
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"2", "3", "1", "4"})) << "-1: after the last";

    // Before column 3 is where column 2 already stands, so there is nothing to move.
    EXPECT_EQ(grid.MoveColTo(2, 3), 0) << "onto its own right half";
    EXPECT_EQ(grid.MoveColTo(2, 2), 0);
    EXPECT_EQ(grid.MoveColTo(0, 3), 0) << "a fixed column stays";
    EXPECT_EQ(grid.MoveColTo(2, 0), 0) << "not in front of a fixed column";
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"", "A", "B", "C", "D"}));
    EXPECT_EQ(grid.MoveColTo(1, -1), 1);
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"", "B", "C", "D", "A"})) << "to the end";
    // The order is B, C, D, A by now; D at 3 goes before B at 1, which gives D, B, C, A.
    EXPECT_EQ(grid.MoveColTo(3, 1), 1);
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"", "D", "B", "C", "A"}));
    // Column A, now at 4, still has the row order left by the row moves, so its cells have moved
    // with the heading.
    EXPECT_EQ(Column(grid, 4), (std::vector<std::string>{"2", "3", "1", "4"})) << "cells go along";
    EXPECT_EQ(grid.GetColumnCount(), 5);
}

TEST(GridTable, DraggingAHeaderMovesItsColumnAndAStillPressSorts)
{
    LiveObjectsCheck liveObjects;
    TableHost host(4, 4, 1, 1);
    CMxGridTable& grid = host.grid;
    grid.EnableDragAndDrop(true);
    for (int col = 1; col < 4; ++col)
        grid.SetItemText(0, col, std::string(1, char('A' + col - 1)).c_str());
    // Sorted as text these would come out as 10.25, 100, 9.5; sorted as numbers they keep this
    // order. The check after the sort therefore shows which comparison was used.
    const char* values[] = {"9.5", "10.25", "100"};
    for (int row = 1; row < 4; ++row)
        grid.SetItemText(row, 1, values[row - 1]);
    // The bit is set on C while it is column 3; the drag below makes it column 2.
    grid.SetItemState(0, 3, GVIS_NUMERICSORT);
    platform::pumpMessages();

    // Press on A, move to the right half of C, release: A lands after C (the end).
    const CPoint a = ScreenCentre(grid, 0, 1);
    CRect c;
    ASSERT_TRUE(grid.GetCellRect(0, 3, c));
    // Three pixels in from the right edge, so the drop is in the header's right half and means the
    // place after C.
    CPoint drop(c.right - 3, c.CenterPoint().y);
    grid.ClientToScreen(&drop);
    platform::injectMouseButton(platform::MouseButton::Left, true, a.x, a.y);
    // The press is handled on its own, so that the drag mode can be checked while the button is
    // still down.
    platform::pumpMessages();
    EXPECT_EQ(grid.GetMouseMode(), CMxGridTable::MOUSE_DRAGGING_COL);
    platform::injectMouseMove(a.x + 30, a.y);
    platform::injectMouseMove(drop.x, drop.y);
    platform::injectMouseButton(platform::MouseButton::Left, false, drop.x, drop.y);
    platform::pumpMessages();
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"", "B", "C", "A"}));
    EXPECT_EQ(grid.GetMouseMode(), 0);
    EXPECT_EQ(GetCapture(), nullptr);

    // Pressing C's header with the numeric bit and releasing unmoved sorts, numerically from
    // then on, also by a column without the bit.
    const CPoint numeric = ScreenCentre(grid, 0, 2);
    platform::injectMouseClick(platform::MouseButton::Left, numeric.x, numeric.y);
    platform::pumpMessages();
    // Worked out anew after the move, since column 3 now holds A. It has no numeric bit itself, so
    // it sorts by numbers because of the click on C before it.
    const CPoint byA = ScreenCentre(grid, 0, 3);
    platform::injectMouseClick(platform::MouseButton::Left, byA.x, byA.y);
    platform::pumpMessages();
    EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"9.5", "10.25", "100"}));
    EXPECT_EQ(grid.GetSortColumn(), 3);

    // Escape during a drag leaves the columns as they are.
    platform::injectMouseButton(platform::MouseButton::Left, true, byA.x, byA.y);
    // The button is still down here, 150 pixels to the left of A's centre, so without the Escape
    // the release would be a drop on another header.
    platform::injectMouseMove(byA.x - 150, byA.y);
    platform::pumpMessages();
    platform::injectKeyPress(VK_ESCAPE);
    platform::injectMouseButton(platform::MouseButton::Left, false, byA.x - 150, byA.y);
    platform::pumpMessages();
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"", "B", "C", "A"}));
}

TEST(GridTable, MarksGoToTheMarkColumnsOfTheLastClickedRow)
{
    LiveObjectsCheck liveObjects;
    TableHost host(4, 4, 1, 1);
    CMxGridTable& grid = host.grid;
    // Two columns carry the mark heading with an ordinary one between them, so the test sees both
    // that each is marked and that column 2 is left alone.
    grid.SetItemText(0, 1, "标记");
    grid.SetItemText(0, 3, "标记");
    platform::pumpMessages();
    // The click is on a cell outside the mark columns: it chooses the row, and the headings choose
    // the columns.
    const CPoint at = ScreenCentre(grid, 2, 2);
    platform::injectMouseClick(platform::MouseButton::Right, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(grid.GetMarkRow(), 2);
    grid.SendMessage(WM_COMMAND, ID_GRID_MARK_ICON_FIRST + 3);
    EXPECT_EQ(grid.GetCell(2, 1)->GetExtraImage(), 3);
    EXPECT_EQ(grid.GetCell(2, 3)->GetExtraImage(), 3);
    EXPECT_EQ(grid.GetCell(2, 2)->GetExtraImage(), -1) << "not a mark column";
    // Replaces the earlier mark: the same cell goes from image 3 to 20, and the cancel command
    // after it sets -1, which is no image.
    grid.SendMessage(WM_COMMAND, ID_GRID_MARK_BY_STRING);
    EXPECT_EQ(grid.GetCell(2, 1)->GetExtraImage(), 20);
    grid.SendMessage(WM_COMMAND, ID_GRID_CANCEL_MARK);
    EXPECT_EQ(grid.GetCell(2, 1)->GetExtraImage(), -1);
}

namespace {
// Writes down where the filter menu would open and opens none. A real menu runs its own message
// loop, which would keep the test waiting for a choice.
struct MenuWatchingTable : CMxGridTable {
    MenuWatchingTable(int rows, int cols, int fixedRows, int fixedCols)
        : CMxGridTable(rows, cols, fixedRows, fixedCols)
    {
    }
    void TrackFilterMenu(CPoint point) override { menus.push_back(point); }
    std::vector<CPoint> menus;
};
} // namespace

TEST(GridTable, RightPressOnTheHeaderOffersTheFilterMenuOnlyInFilterMode)
{
    LiveObjectsCheck liveObjects;
    GridHostOf<MenuWatchingTable> host(4, 4, 1, 1);
    MenuWatchingTable& grid = host.grid;
    platform::pumpMessages();
    const CPoint header = ScreenCentre(grid, 0, 2);
    platform::injectMouseClick(platform::MouseButton::Right, header.x, header.y);
    platform::pumpMessages();
    ASSERT_EQ(grid.menus.size(), 1u);
    // The click was injected in screen coordinates, but the menu function gets the point in the
    // grid's client area, so it is converted before the comparison.
    CPoint client = header;
    grid.ScreenToClient(&client);
    EXPECT_EQ(grid.menus[0], client);
    EXPECT_EQ(grid.GetMenuName(0, 2), "设置过滤信息");
    // With the mode off, neither the click on the header nor the one on a cell may add an entry,
    // so the count stays at 1.
    grid.SetFilterMode(0);
    platform::injectMouseClick(platform::MouseButton::Right, header.x, header.y);
    const CPoint cell = ScreenCentre(grid, 1, 2);
    platform::injectMouseClick(platform::MouseButton::Right, cell.x, cell.y);
    platform::pumpMessages();
    EXPECT_EQ(grid.menus.size(), 1u);
}

TEST(GridTable, FilterDialogStartsWithOneLessThanConditionAndReadsWhatWasSet)
{
    LiveObjectsCheck liveObjects;
    TableHost host;
    {
        // The inner block ends the first dialog's life before the second one is made on the same
        // host.
        CFilterConditionDlg untouched(&host);
        // Created without a modal loop, so the test can send commands itself and must destroy the
        // window itself as well.
        ASSERT_TRUE(untouched.Create(CFilterConditionDlg::IDD, &host));
        EXPECT_EQ(::SendDlgItemMessage(untouched.m_hWnd, 1001, CB_GETCOUNT, 0, 0), 3);
        // The second box has one entry more than the first, at the front, for no second condition.
        // The operator is therefore the selection less one: untouched it is 0 - 1 = -1.
        EXPECT_EQ(::SendDlgItemMessage(untouched.m_hWnd, 1002, CB_GETCOUNT, 0, 0), 4);
        EXPECT_EQ(::IsDlgButtonChecked(untouched.m_hWnd, 1006), UINT(BST_CHECKED));
        // The getters are read after OK, once the choices and texts have been taken over from the
        // controls.
        untouched.SendMessage(WM_COMMAND, IDOK);
        EXPECT_EQ(untouched.GetOperator1(), 0);
        EXPECT_EQ(untouched.GetOperator2(), -1);
        EXPECT_EQ(untouched.GetText1(), "");
        EXPECT_EQ(untouched.GetOr(), 1);
        untouched.DestroyWindow();
    }
    CFilterConditionDlg dialog(&host);
    ASSERT_TRUE(dialog.Create(CFilterConditionDlg::IDD, &host));
    ::SendDlgItemMessage(dialog.m_hWnd, 1001, CB_SETCURSEL, 1, 0);
    ::SendDlgItemMessage(dialog.m_hWnd, 1002, CB_SETCURSEL, 3, 0);
    ::SetDlgItemText(dialog.m_hWnd, 1003, "60*");
    ::SetDlgItemText(dialog.m_hWnd, 1004, "300");
    ::CheckRadioButton(dialog.m_hWnd, 1005, 1006, 1005);
    // Shown and pumped before the picture is taken, so that the controls have handled their
    // pending messages.
    dialog.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "filter-condition-dialog"));
    DeleteObject(picture);
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(dialog.GetOperator1(), 1);
    // Entry 3 of the second box gives 3 - 1 = 2, while the first box has no extra entry and
    // returns its selection, 1, as it is.
    EXPECT_EQ(dialog.GetOperator2(), 2);
    EXPECT_EQ(dialog.GetText1(), "60*");
    EXPECT_EQ(dialog.GetText2(), "300");
    // Button 1005 means "and" and gives 0; in the untouched dialog 1006 was checked and gave 1.
    EXPECT_EQ(dialog.GetOr(), 0);
    dialog.DestroyWindow();
}

TEST(GridTable, IsKnownByItsRunTimeClass)
{
    // Neither grid has a window here: the class information belongs to the C++ object. IsKindOf
    // also accepts base classes, so the table counts as a CMxGridCtrl, but not the other way
    // round.
    CMxGridTable table;
    CMxGridCtrl plain;
    EXPECT_TRUE(table.IsKindOf(RUNTIME_CLASS(CMxGridTable)));
    EXPECT_TRUE(table.IsKindOf(RUNTIME_CLASS(CMxGridCtrl)));
    EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CMxGridTable)));
}

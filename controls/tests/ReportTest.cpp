// The report window and its data grids: format and colour helpers, the GDI and text-height
// caches, row and cell operations, sort predicates, column widths, deferred layout, scroll
// bars, caption sorting by mouse, selection notices, copying and the painted picture.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "LiveObjects.h"

#include "GoldenImage.h"
#include "controls/report/ZuvedEverov.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

#include <string>
#include <vector>

namespace {

// Parent of the report under test; it records each selection and double-click notice so that a
// case can compare their number, order and content.
struct ReportHost : CWnd {
    ReportHost(int width = 520, int height = 300)
    {
        // Static, so the window class is asked for once however many hosts the cases create.
        static const char* name = HostWindowClass("WidgetryReportHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, width, height, nullptr, nullptr);
        CRect rect(0, 0, width, height);
        report.CreateControl(9, this, &rect, TRUE);
    }
    ~ReportHost() override
    {
        // Child before parent: the report member is destroyed only after this body, when the
        // host's window is already gone.
        report.DestroyWindow();
        DestroyWindow();
    }
    // The two report notices are recorded and end here; other messages go on to CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == REPORT_NOTIFY_SELECTED || message == REPORT_NOTIFY_DBLCLK) {
            const auto* info = reinterpret_cast<const SELECTED_INFO*>(lParam);
            // lParam is null when a selection has been cleared. The -9 marks that case, because -1
            // already stands for the main grid as block and for no row.
            notices.push_back({message, UINT(wParam), info ? info->nSubForm : -9, info ? info->nRow : -9,
                               info && info->pGrid});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Holds plain values instead of the info pointer, so a notice can still be compared after the
    // message has returned.
    struct Notice {
        UINT message, id;
        int block, row;
        bool hasGrid;
        // Lets EXPECT_EQ compare a whole notice with one written out in a test.
        bool operator==(const Notice&) const = default;
    };
    CZuvedEverov report;
    std::vector<Notice> notices;
};

GRID_COLUMN Column(const char* caption, int width, ReportRowLess less = _StringLessThan)
{
    GRID_COLUMN column;
    column.strText = caption;
    column.nWidth = width;
    column.pfnLess = less;
    return column;
}

// A null text leaves its column without a cell but still counts: "600000", null, "7.85" fills
// columns 0 and 2.
CDataGridRow Row(std::initializer_list<const char*> texts)
{
    CDataGridRow row;
    int c = 0;
    for (const char* text : texts) {
        if (text)
            row.InsertCell(c, text);
        ++c;
    }
    return row;
}

// A missing cell reads as an empty text here. Block -1 is the main grid; 0 is the first one added
// with PushSubForm.
std::vector<std::string> ColumnTexts(CZuvedEverov& report, int column, int block = -1)
{
    std::vector<std::string> texts;
    for (int i = 0; i < report.GetRowCount(block); ++i) {
        const CDataGridCell* cell = report.GetRow(i, block)->GetCell(column);
        texts.push_back(cell ? cell->GetText() : "");
    }
    return texts;
}

CPoint ScreenOf(CWnd& window, int x, int y)
{
    CPoint point(x, y);
    window.ClientToScreen(&point);
    return point;
}

// The library's shared pen, brush and font cache is emptied before and after a case, so the
// case's count of drawing objects covers only what it made itself.
struct ReportObjectsCheck {
    ReportObjectsCheck() { theGdiObjCache.Flush(); }
    // The body runs before the check member is destroyed, so pending messages and cached objects
    // are gone by then.
    ~ReportObjectsCheck()
    {
        platform::pumpMessages();
        theGdiObjCache.Flush();
    }
    LiveObjectsCheck check{};
};

} // namespace

TEST(ReportHelpers, FormatAndColourHelpersFollowTheirRules)
{
    // Align 1, 2 and 3 choose left, centre and right, and 0 keeps the base. Mode 1 adds the bits
    // 0x40020, mode 2 removes single line and ellipsis, 0 keeps them. Values outside the range,
    // such as 7 and 9, change nothing, and each result carries 0xA10.
    struct FormatCase {
        UINT base;
        int align, mode;
        UINT expected;
    } formats[] = {
        {DT_CENTER, 0, 0, DT_CENTER | 0xA10},
        {0, 3, 2, DT_RIGHT | 0xA10},
        {DT_RIGHT, 2, 1, DT_CENTER | 0xA10 | 0x40020},
        {DT_CENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS, 1, 2, 0xA10},
        {DT_SINGLELINE, 7, 9, DT_SINGLELINE | 0xA10},
    };
    for (const auto& c : formats)
        EXPECT_EQ(MakeDrawTextFormat(c.base, c.align, c.mode), c.expected) << c.align << " " << c.mode;

    // Weights that add up to zero give the first colour instead of a division by zero.
    EXPECT_EQ(MixColor(RGB(10, 20, 30), 0, RGB(90, 90, 90), 0), RGB(10, 20, 30));
    // Channels are weighted means cut to whole numbers: 255 * 9 / 10 = 229.5 becomes 229.
    EXPECT_EQ(MixColor(RGB(0, 0, 0), 1, RGB(255, 255, 255), 9), RGB(229, 229, 229));
    // Per channel: 255 * 3 / 4 = 191, 255 / 4 = 63 and 100 * 3 / 4 = 75.
    EXPECT_EQ(MixColor(RGB(255, 0, 100), 3, RGB(0, 255, 0), 1), RGB(191, 63, 75));
    // White gives the second argument, black the third, and greys mix the two.
    EXPECT_EQ(BlendByLuminance(RGB(255, 255, 255), RGB(200, 10, 0), RGB(0, 0, 100)), RGB(200, 10, 0));
    EXPECT_EQ(BlendByLuminance(RGB(0, 0, 0), RGB(200, 10, 0), RGB(0, 0, 100)), RGB(0, 0, 100));
    // A grey of 51 is a fifth of 255, so a fifth of the red and four fifths of the blue remain: 51
    // and 204.
    EXPECT_EQ(BlendByLuminance(RGB(51, 51, 51), RGB(255, 0, 0), RGB(0, 0, 255)), RGB(51, 0, 204));

    std::vector<std::string> pieces;
    // Tabs split as well as the given separator. The double and the trailing carriage return add
    // no empty pieces, so three remain.
    EXPECT_EQ(SplitReportText("a\tb\r\rcd\r", pieces, '\r'), 3);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "cd"}));
    // A null text is accepted and counts as no pieces.
    EXPECT_EQ(SplitReportText(nullptr, pieces, '\r'), 0);
}

TEST(ReportHelpers, GdiCacheReusesHandlesAndTrimKeepsTheNewest)
{
    // Stands outside the inner block, so the cache has been destroyed before this object is.
    LiveObjectsCheck liveObjects;
    {
        CGdiObjCache cache(10);
        HPEN first = cache.GetPen(RGB(1, 0, 0), PS_SOLID, 1);
        EXPECT_EQ(cache.GetPen(RGB(1, 0, 0), PS_SOLID, 1), first);
        EXPECT_NE(cache.GetPen(RGB(1, 0, 0), PS_DOT, 1), first);
        // Nine more pens beside the solid and the dotted one pass the cache's limit of 10.
        for (int i = 2; i <= 10; ++i)
            cache.GetPen(RGB(i, 0, 0), PS_SOLID, 1);
        // GetPen itself does not enforce the limit: 1 + 1 + 9 = 11 pens stay until Trim is called.
        EXPECT_EQ(cache.PenCount(), 11u);
        cache.Trim();
        EXPECT_EQ(cache.PenCount(), 10u);
        // GetObjectType returns 0 for a handle that no longer names an object.
        EXPECT_EQ(::GetObjectType(first), 0u) << "the oldest pen is deleted";
        // Not compared with the old handle, whose value may have been given out again.
        EXPECT_NE(cache.GetPen(RGB(1, 0, 0), PS_SOLID, 1), nullptr) << "and made again on request";
        // Zeroed first, so the two requests for the same font are equal in each field.
        LOGFONT font{};
        font.lfHeight = -12;
        HFONT made = cache.GetFont(font);
        EXPECT_EQ(cache.GetFont(font), made);
        // The escapement belongs to the key: the same height at another angle is another font.
        font.lfEscapement = 900;
        EXPECT_NE(cache.GetFont(font), made);
        EXPECT_EQ(cache.GetBrush(RGB(3, 3, 3)), cache.GetBrush(RGB(3, 3, 3)));
    } // the cache deletes what it holds
}

TEST(ReportHelpers, TextHeightsAreMeasuredOncePerWidthAndLength)
{
    ReportObjectsCheck liveObjects;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // Heights are those of the selected font; the old one goes back in before the context is
    // deleted.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    CTextRangeCalcer heights;
    // Only the width of 400 matters to the measurement; the height starts at zero.
    RECT rect{0, 0, 400, 0};
    const UINT multi = MakeDrawTextFormat(0, 1, 2) | DT_CALCRECT;
    const int one = heights.CalcTextHeight(dc, "abcd", &rect, multi);
    EXPECT_GT(one, 0);
    // The cache goes by length, not by content: a second text of four letters gets the stored
    // height without being measured.
    EXPECT_EQ(heights.CalcTextHeight(dc, "wxyz", &rect, multi), one);
    EXPECT_EQ(heights.Measurements(), 1) << "same length, same width";
    heights.CalcTextHeight(dc, "abcdefgh", &rect, multi);
    EXPECT_EQ(heights.Measurements(), 2);
    // Lengths 4 and 8 gave the same height, so 6, which lies between them, needs no measurement.
    EXPECT_EQ(heights.CalcTextHeight(dc, "abcdef", &rect, multi), one) << "between two equal heights";
    EXPECT_EQ(heights.Measurements(), 2);
    // A text with carriage returns is cut at them and the heights of its pieces are added.
    EXPECT_EQ(heights.CalcTextHeight(dc, "abcd\r\nwxyz\refgh", &rect, multi), 3 * one) << "three known lines";
    const int empty = heights.CalcTextHeight(dc, "\n", &rect, multi);
    EXPECT_GT(empty, 0);
    EXPECT_EQ(heights.CalcTextHeight(dc, "\r\n\r\n", &rect, multi), 2 * empty)
        << "one empty line per carriage-return piece";
    // A wholly empty text has no line and no height, unlike the lone line feed above.
    EXPECT_EQ(heights.CalcTextHeight(dc, "", &rect, multi), 0);
    // Taken as a new base, so the checks below do not depend on how many measurements the empty
    // lines needed.
    const int afterEmpty = heights.Measurements();
    RECT narrow{0, 0, 100, 0};
    heights.CalcTextHeight(dc, "abcd", &narrow, multi);
    EXPECT_EQ(heights.Measurements(), afterEmpty + 1) << "another width is measured again";
    // In single-line mode the length does not matter: the longer text in the next call gets the
    // height of "x".
    const int single = heights.CalcTextHeight(dc, "x", &rect, MakeDrawTextFormat(0, 1, 1) | DT_CALCRECT);
    EXPECT_EQ(heights.CalcTextHeight(dc, "a much longer line", &rect, MakeDrawTextFormat(0, 1, 1)), single);
    // One measurement for the narrow width and one for single-line mode; the long line added none.
    EXPECT_EQ(heights.Measurements(), afterEmpty + 2);
    heights.Reset();
    heights.CalcTextHeight(dc, "abcd", &rect, multi);
    // "abcd" at this width was known before the reset, so a further measurement shows that the
    // store was emptied.
    EXPECT_EQ(heights.Measurements(), afterEmpty + 3) << "a reset forgets";
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

TEST(ReportGrid, RowAndCellOperationsKeepOrderOwnersAndTexts)
{
    CDataGrid grid;
    grid.PushRow(Row({"b"}));
    grid.PushRow(Row({"c"}));
    // Positions out of range are clamped: -5 inserts at the front, 1000 at the end.
    grid.InsertRow(-5, Row({"a"}));
    grid.InsertRow(1000, Row({"d"}));
    ASSERT_EQ(grid.GetRowCount(), 4);
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(grid.GetRow(i)->GetCell(0)->GetText());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
    // Reading is stricter than inserting: an index outside the rows gives null and is not clamped.
    EXPECT_EQ(grid.GetRow(4), nullptr);
    EXPECT_EQ(grid.GetRow(-1), nullptr);
    EXPECT_EQ(grid.GetRow(1)->GetDataGrid(), &grid);

    CDataGridRow out;
    // Returns the number of rows removed and copies the removed one out.
    EXPECT_EQ(grid.RemoveRow(1, &out), 1);
    EXPECT_EQ(out.GetCell(0)->GetText(), "b");
    EXPECT_EQ(out.GetDataGrid(), nullptr) << "a row copied out has no owner";
    // Only two or three rows are ever left here, so index 7 removes nothing and the count is 0.
    EXPECT_EQ(grid.RemoveRow(7, &out), 0);
    EXPECT_EQ(grid.PopRow(&out), 1);
    EXPECT_EQ(out.GetCell(0)->GetText(), "d");
    // Of a, b, c and d, b was removed and d popped, so a and c are left to clear.
    EXPECT_EQ(grid.ClearRows(), 2);
    // An empty grid and a null target are both accepted.
    EXPECT_EQ(grid.PopRow(nullptr), 0);

    const char* texts[] = {"t0", "t1", "t2", "t3", "t4", "t5"};
    // The texts are read row by row: row 1, column 0 is element 1 * 3 + 0 = 3.
    grid.PushRows(texts, 2, 3);
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetRow(1)->GetCell(0)->GetText(), "t3");
    EXPECT_EQ(grid.GetRow(1)->GetCell(2)->GetText(), "t5");
    // A null array or a row count of zero adds nothing, so the count stays at 2.
    grid.PushRows(nullptr, 2, 3);
    grid.PushRows(texts, 0, 3);
    EXPECT_EQ(grid.GetRowCount(), 2);

    CDataGridRow row;
    row.InsertCell(0, "a\tb");
    EXPECT_EQ(row.GetCell(0)->GetText(), "a b") << "a stored tab becomes a blank";
    row.GetCell(0)->SetText("a\tb");
    EXPECT_EQ(row.GetCell(0)->GetText(), "a\tb") << "SetText keeps it";
    row.InsertCell(0, "again");
    EXPECT_EQ(row.Cells().size(), 1u) << "the same column replaces";
    // Removing a column that has no cell is no error; it counts 0.
    EXPECT_EQ(row.RemoveCell(3), 0);
    // Captions belong to the grid, so a lookup by caption finds nothing in a row that stands
    // alone.
    EXPECT_EQ(row.GetCell("名称"), nullptr) << "no owner grid, no captions";
    CDataGridRow copy(row);
    // A copied row has to point its cells at itself; kept pointers would lead back to the source
    // row and dangle once that is gone.
    EXPECT_EQ(copy.GetCell(0)->m_pOwnerRow, &copy);
}

TEST(ReportGrid, SortPredicatesCompareNumbersAndTextsInTheGridsDirection)
{
    CDataGrid grid;
    for (const char* text : {"9", "10", "abc", "-1", "nan"})
        grid.PushRow(Row({text}));
    // This row has no cell in the sorted column, so the predicates have to cope with a missing
    // one.
    grid.PushRow(Row({nullptr, "no cell in column 0"}));
    // As numbers, "abc" is not below -1. As texts, the missing cell comes first as an empty one,
    // then "-1", since the minus sign precedes the digits.
    struct Case {
        ReportRowLess less;
        eSortState state;
        std::vector<std::string> firstTwo;
    } cases[] = {
        {_NumberLessThan, SortAscending, {"-1", "abc"}},
        {_NumberLessThan, SortDescending, {"10", "9"}},
        {_StringLessThan, SortAscending, {"", "-1"}},
        {_StringLessThan, SortDescending, {"nan", "abc"}},
    };
    for (const auto& c : cases) {
        // Each case starts from the order the last one left, so no result relies on the order of
        // insertion.
        grid.Sort(0, c.state, c.less);
        EXPECT_EQ(grid.__GetSortState(), c.state);
        std::vector<std::string> texts;
        for (int i = 0; i < grid.GetRowCount(); ++i) {
            const CDataGridCell* cell = grid.GetRow(i)->GetCell(0);
            texts.push_back(cell ? cell->GetText() : "");
        }
        // Only the first two places are compared; the ends of the ascending orders are checked
        // below.
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2), c.firstTwo);
        if (c.less == _NumberLessThan && c.state == SortAscending) {
            EXPECT_EQ(texts.back(), "10") << "9 before 10 by number";
        }
        // Texts differ at their first character, so "10" stands before "9" although it is the
        // larger number.
        if (c.less == _StringLessThan && c.state == SortAscending) {
            EXPECT_LT(std::find(texts.begin(), texts.end(), "10"), std::find(texts.begin(), texts.end(), "9"))
                << "10 before 9 as text";
        }
    }
}

TEST(ReportWindow, ProportionalColumnsShareWhatFixedOnesLeave)
{
    // Declared before the host and so destroyed after it, once the host's windows are gone.
    ReportObjectsCheck liveObjects;
    struct Case {
        int minWidth, expected;
    } cases[] = {{50, 200}, {250, 250}};
    // The fixed column leaves 500 - 100 = 400, and a scale of 50 takes half, 200. A minimum of 250
    // is above that and wins.
    for (const auto& c : cases) {
        ReportHost host(500, 300);
        GRID_COLUMN columns[] = {Column("固定", 100), Column("比例", 10)};
        // Layout type 1 makes the width a share, so the 10 given above is replaced by the layout.
        columns[1].nLayoutType = 1;
        columns[1].nScale = 50;
        columns[1].nMinWidth = c.minWidth;
        host.report.InitColumns(columns, 2);
        platform::pumpMessages();
        // Without rows there is no vertical bar, so the view has the host's full width on which
        // the shares are reckoned.
        ASSERT_EQ(host.report.ViewWidth(), 500);
        EXPECT_EQ(host.report.GetColumns()[1].nWidth, c.expected);
        EXPECT_GT(host.report.HeaderHeight(), 12);
    }
}

TEST(ReportWindow, ABurstOfChangesIsLaidOutOnceAndBarsFollowTheContent)
{
    ReportObjectsCheck liveObjects;
    ReportHost host(400, 200);
    GRID_COLUMN columns[] = {Column("代码", 120), Column("名称", 120)};
    host.report.InitColumns(columns, 2);
    platform::pumpMessages();
    // Taken after the first layout, so only the passes caused by the burst are counted.
    const int passes = host.report.LayoutPasses();
    for (int i = 0; i < 10; ++i)
        host.report.PushRow(Row({"600000", "浦发银行"}));
    // Each pushed row asks for a layout, but none runs before messages are handled; then a single
    // pass answers all ten requests.
    EXPECT_EQ(host.report.PendingLayouts(), 10);
    platform::pumpMessages();
    EXPECT_EQ(host.report.LayoutPasses(), passes + 1);
    EXPECT_EQ(host.report.PendingLayouts(), 0);

    // Fill until one more row passes the view height: the vertical bar shows and the view
    // narrows by its width.
    const int rowHeight = host.report.GetRow(0)->Rect().bottom - host.report.GetRow(0)->Rect().top;
    // Also keeps the division below from meeting a zero height.
    ASSERT_GT(rowHeight, 11);
    host.report.ClearRows();
    platform::pumpMessages();
    // Whole rows only: a view 180 high with rows of 20 takes 9, and the tenth calls up the bar.
    const int fit = host.report.ViewHeight() / rowHeight;
    for (int i = 0; i < fit; ++i)
        host.report.PushRow(Row({"1", "2"}));
    platform::pumpMessages();
    EXPECT_FALSE(host.report.VerticalBarShown());
    host.report.PushRow(Row({"1", "2"}));
    platform::pumpMessages();
    EXPECT_TRUE(host.report.VerticalBarShown());
    EXPECT_EQ(host.report.ViewWidth(), 400 - ::GetSystemMetrics(SM_CXVSCROLL));

    // Clearing and pushing fall into one batch, and the bar goes again when the content fits.
    host.report.ClearRows();
    host.report.PushRow(Row({"1", "2"}));
    platform::pumpMessages();
    EXPECT_FALSE(host.report.VerticalBarShown());
    // The wheel delta sits in the high word; the cast through short and WORD keeps -120 in 16
    // bits.
    host.report.View().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-120))), 0);
    EXPECT_EQ(host.report.VerticalOffset(), 0) << "the wheel never scrolls content that fits";
}

TEST(ReportWindow, CaptionClicksSortThroughTheStatesAndClearTheSelection)
{
    ReportObjectsCheck liveObjects;
    ReportHost host;
    // The second column compares by number: as text, "10.0" would come before "2.5".
    GRID_COLUMN columns[] = {Column("代码", 150), Column("涨幅", 150, _NumberLessThan)};
    host.report.InitColumns(columns, 2);
    for (const char* value : {"2.5", "-1.2", "10.0"})
        host.report.PushRow(Row({"x", value}));
    platform::pumpMessages();
    // A selection is made first, so the first sort has something to clear.
    ASSERT_EQ(host.report.SelectRow(0, -1), 1);
    platform::pumpMessages();

    // The second column spans 150 to 300, so x 200 hits its caption.
    const CPoint caption = ScreenOf(host.report, 200, host.report.HeaderHeight() / 2);
    struct Step {
        eSortState state;
        std::vector<std::string> order;
    } steps[] = {{SortDescending, {"10.0", "2.5", "-1.2"}},
                 {SortAscending, {"-1.2", "2.5", "10.0"}},
                 {SortDescending, {"10.0", "2.5", "-1.2"}}};
    // The report is asked after each click, since every step starts from the state the step before
    // left.
    for (const auto& step : steps) {
        platform::injectMouseMove(caption.x, caption.y);
        platform::injectMouseClick(platform::MouseButton::Left, caption.x, caption.y);
        platform::pumpMessages();
        EXPECT_EQ(host.report.GetColumns()[1].sortState, step.state);
        EXPECT_EQ(host.report.GetColumns()[0].sortState, SortNone);
        EXPECT_EQ(ColumnTexts(host.report, 1), step.order);
        EXPECT_EQ(host.report.GetSelectedInfo().nRow, -1) << "sorting clears the selection";
    }

    REPORT_GLOBALINFO info = host.report.GetGlobalInfo();
    // With this off, the selection is kept by position: row 1 stays selected whichever row the
    // sort puts there.
    info.bAutoClearSelected = 0;
    host.report.SetGlobalInfo(&info);
    host.report.SelectRow(1, -1);
    host.report.Sort(1, SortAscending);
    platform::pumpMessages();
    EXPECT_EQ(host.report.GetSelectedInfo().nRow, 1) << "the same position stays selected";
    host.report.PushRow(Row({"y", "0"}));
    // Checked without handling messages: the mark goes within PushRow, not with the later layout.
    EXPECT_EQ(host.report.GetColumns()[1].sortState, SortNone) << "a change drops the sort mark";
}

TEST(ReportWindow, DraggingAColumnEdgeResizesItAndFixesAProportionalColumn)
{
    ReportObjectsCheck liveObjects;
    ReportHost host(500, 200);
    GRID_COLUMN columns[] = {Column("代码", 100), Column("名称", 10), Column("现价", 100)};
    columns[1].nLayoutType = 1;
    columns[1].nScale = 50;
    columns[1].nMinWidth = 60;
    host.report.InitColumns(columns, 3);
    host.report.PushRow(Row({"600000", "浦发银行", "7.85"}));
    platform::pumpMessages();
    // The fixed columns take 200 of 500, and half of the remaining 300 is 150.
    ASSERT_EQ(host.report.GetColumns()[1].nWidth, 150) << "half of what the fixed columns leave";
    const int y = host.report.HeaderHeight() / 2;
    // The edge between the second and third column lies at 100 + 150 = 250.
    const CPoint edge = ScreenOf(host.report, 250, y);
    platform::injectMouseMove(edge.x, edge.y);
    // The button stays down through the moves below until it is released at the end.
    platform::injectMouseButton(platform::MouseButton::Left, true, edge.x, edge.y);
    platform::pumpMessages();
    EXPECT_TRUE(host.report.View().DragLineShown());
    platform::injectMouseMove(edge.x + 40, edge.y);
    platform::pumpMessages();
    // The width follows the pointer while the button is still held: 150 + 40 = 190.
    EXPECT_EQ(host.report.GetColumns()[1].nWidth, 190);
    EXPECT_EQ(host.report.GetColumns()[1].nLayoutType, 0) << "a dragged column is fixed from then on";
    // Far to the left of the window; the drag still gets this move, and the width stops at the
    // minimum of 60.
    platform::injectMouseMove(edge.x - 500, edge.y);
    platform::pumpMessages();
    EXPECT_EQ(host.report.GetColumns()[1].nWidth, 60) << "never below nMinWidth";
    platform::injectMouseButton(platform::MouseButton::Left, false, edge.x - 500, edge.y);
    platform::pumpMessages();
    EXPECT_FALSE(host.report.View().DragLineShown());
    // The third column now begins at 100 + 60 = 160.
    EXPECT_EQ(host.report.GetRow(0)->GetCell(2)->m_rcCell.left, 160) << "the cells follow the new width";
    // The release has to give up the mouse capture, or later input would still go to the report.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(ReportWindow, ScrollBarsMoveTheBodyInSixteenPixelSteps)
{
    ReportObjectsCheck liveObjects;
    ReportHost host(300, 200);
    // Two columns of 200 in a width of 300 and 40 rows in a height of 200 call for both bars.
    GRID_COLUMN columns[] = {Column("代码", 200), Column("名称", 200)};
    host.report.InitColumns(columns, 2);
    for (int i = 0; i < 40; ++i)
        host.report.PushRow(Row({std::to_string(600000 + i).c_str(), "名称"}));
    platform::pumpMessages();
    ASSERT_TRUE(host.report.VerticalBarShown());
    ASSERT_TRUE(host.report.HorizontalBarShown());
    CWnd* bars[2] = {};
    int found = 0;
    // The bars are found among the child windows by class and told apart by style: index 0 is the
    // vertical one, index 1 the horizontal.
    for (CWnd* child = host.report.GetWindow(GW_CHILD); child && found < 2; child = child->GetWindow(GW_HWNDNEXT))
        if (child->IsKindOf(RUNTIME_CLASS(CScrollBar)) && (child->GetStyle() & SBS_VERT))
            bars[0] = child, ++found;
        else if (child->IsKindOf(RUNTIME_CLASS(CScrollBar)))
            bars[1] = child, ++found;
    ASSERT_EQ(found, 2);
    host.report.SendMessage(WM_VSCROLL, SB_LINEDOWN, LPARAM(bars[0]->m_hWnd));
    EXPECT_EQ(host.report.VerticalOffset(), 16);
    host.report.SendMessage(WM_VSCROLL, SB_PAGEDOWN, LPARAM(bars[0]->m_hWnd));
    // A page is one view height, added to the 16 pixels of the line step.
    EXPECT_EQ(host.report.VerticalOffset(), 16 + host.report.ViewHeight());
    // A thumb position past the end is clamped, so the offset stops where the last content meets
    // the view's lower edge.
    host.report.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1000), LPARAM(bars[0]->m_hWnd));
    EXPECT_EQ(host.report.VerticalOffset(), host.report.ContentHeight() - host.report.ViewHeight());
    // The bar's handle in lParam is checked: the vertical bar's handle with a horizontal message
    // moves nothing.
    host.report.SendMessage(WM_HSCROLL, SB_LINERIGHT, LPARAM(bars[0]->m_hWnd));
    EXPECT_EQ(host.report.HorizontalOffset(), 0) << "only the report's own horizontal bar";
    host.report.SendMessage(WM_HSCROLL, SB_LINERIGHT, LPARAM(bars[1]->m_hWnd));
    EXPECT_EQ(host.report.HorizontalOffset(), 16);
    host.report.View().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(120))), 0);
    // One notch upwards takes 60 pixels off the largest offset.
    EXPECT_EQ(host.report.VerticalOffset(), host.report.ContentHeight() - host.report.ViewHeight() - 60);
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(bars[0]->m_hWnd, SB_CTL, &info);
    // The bar counts steps of 16 pixels, rounded up. Content of 810 gives 825 / 16 = 51 steps, so
    // the last position is 50.
    EXPECT_EQ(info.nMax, (host.report.ContentHeight() + 15) / 16 - 1);
    EXPECT_EQ(info.nPos, (host.report.VerticalOffset() + 15) / 16);
}

TEST(ReportWindow, ClicksSelectRowsAndCellsTellTheParentAndCopyWithSeparators)
{
    ReportObjectsCheck liveObjects;
    ReportHost host;
    GRID_COLUMN columns[] = {Column("代码", 100), Column("名称", 100), Column("现价", 100)};
    host.report.InitColumns(columns, 3);
    // The null leaves the second column of this row without a cell, which the first click and the
    // copied text rely on.
    host.report.PushRow(Row({"600000", nullptr, "7.85"}));
    host.report.PushRow(Row({"000001", "平安银行", "11.02"}));
    CDataGrid second;
    second.SetTitle("第二张表");
    second.PushRow(Row({"300750", "宁德时代", "180.5"}));
    // The added grid becomes block 0; the main grid is addressed as block -1.
    host.report.PushSubForm(second);
    platform::pumpMessages();

    CRect viewRect;
    host.report.View().GetWindowRect(&viewRect);
    // Nothing is scrolled here, so the row's rectangle can be added directly to the view's corner.
    const RECT row0 = host.report.GetRow(0)->Rect();
    // x 150 lies in the second column, where this row has no cell: the row is selected, but no
    // column.
    platform::injectMouseClick(platform::MouseButton::Left, viewRect.left + 150, viewRect.top + row0.top + 5);
    platform::pumpMessages();
    ASSERT_EQ(host.notices.size(), 1u);
    // Control id 9, main grid, row 0. For the main grid the notice carries no grid pointer.
    EXPECT_EQ(host.notices[0], (ReportHost::Notice{REPORT_NOTIFY_SELECTED, 9, -1, 0, false}));
    EXPECT_EQ(host.report.SelectedColumn(), -1) << "no cell in that column";
    platform::injectMouseClick(platform::MouseButton::Left, viewRect.left + 250, viewRect.top + row0.top + 5);
    platform::pumpMessages();
    EXPECT_EQ(host.notices.size(), 1u) << "another cell of the selected row is no new selection";
    EXPECT_EQ(host.report.SelectedColumn(), 2);

    // A right press opens the copy menu; the headless tracker answers "copy whole row".
    platform::PopupMenuTracker previous = platform::setPopupMenuTracker([](const platform::PopupMenuRequest& request) {
        // Command 2 is enabled only because the click before this one selected a cell.
        EXPECT_EQ(::GetMenuState(request.menu, 2, MF_BYCOMMAND) & MF_DISABLED, 0u) << "a cell is selected";
        // The returned number is the chosen command; 1 copies the whole row.
        return 1u;
    });
    platform::injectMouseClick(platform::MouseButton::Right, viewRect.left + 250, viewRect.top + row0.top + 5);
    platform::pumpMessages();
    platform::setPopupMenuTracker(previous);
    std::string copied;
    ASSERT_TRUE(platform::clipboardText(copied));
    // The missing cell keeps its place as an empty text between two separators.
    EXPECT_EQ(copied, "600000 |  | 7.85");

    // A row of the second grid: the notice names the block and carries the grid.
    const CDataGridRow* other = host.report.GetRow(0, 0);
    ASSERT_NE(other, nullptr);
    platform::injectMouseClick(platform::MouseButton::Left, viewRect.left + 50, viewRect.top + other->Rect().top + 5);
    platform::pumpMessages();
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[1], (ReportHost::Notice{REPORT_NOTIFY_SELECTED, 9, 0, 0, true}));
    // Sent straight to the view, so the position is in its client coordinates without the screen
    // offset.
    host.report.View().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, other->Rect().top + 5));
    platform::pumpMessages();
    ASSERT_EQ(host.notices.size(), 3u);
    EXPECT_EQ(host.notices[2].message, REPORT_NOTIFY_DBLCLK);

    // A click below every row while a row is selected: the selection goes, lParam 0.
    platform::injectMouseClick(platform::MouseButton::Left, viewRect.left + 50, viewRect.bottom - 3);
    platform::pumpMessages();
    ASSERT_EQ(host.notices.size(), 4u);
    // The recorder's mark for a null lParam: a cleared selection names no block and no row.
    EXPECT_EQ(host.notices[3].block, -9);
    EXPECT_EQ(host.report.GetSelectedInfo().pRow, nullptr);
}

TEST(ReportWindow, PaintsHeaderZebraRowsSelectionAndASecondGrid)
{
    ReportObjectsCheck liveObjects;
    ReportHost host(420, 260);
    // The widths add up to 380 of 420, so the picture also shows the strip beside the last column.
    GRID_COLUMN columns[] = {Column("代码", 90), Column("名称", 110), Column("现价", 90), Column("涨幅%", 90)};
    // The format helper turns 3 into right alignment; this column alone asks for it.
    columns[2].nCellAlign = 3;
    host.report.InitColumns(columns, 4);
    const char* rows[][4] = {{"600000", "浦发银行", "7.85", "+1.02"},
                             {"600036", "招商银行", "35.10", "-0.45"},
                             {"601318", "中国平安", "48.20", "+0.12"},
                             {"000001", "平安银行", "11.02", "0.00"}};
    for (auto& row : rows)
        host.report.PushRow(Row({row[0], row[1], row[2], row[3]}));
    // One cell gets a colour of its own, so the picture shows it against the report's usual text
    // colour.
    host.report.GetRow(1, -1)->GetCell(3)->SetFontColor(RGB(0, 128, 0));
    CDataGrid second;
    second.SetTitle("板块涨幅");
    second.PushRow(Row({"880001", "银行", "1520.3", "+0.80"}));
    second.PushRow(Row({"880002", "保险", "980.1", "-0.20"}));
    host.report.PushSubForm(second);
    host.report.SelectRow(2, -1);
    // The layout is still pending, and the picture must not be taken before it has run.
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(host.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "report-grids"));
    // The picture belongs to the test and has to be deleted before the object count is checked at
    // the end.
    DeleteObject(picture);
}

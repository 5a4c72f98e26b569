// The virtual grid: column, row and fixed rules, header sections kept in step with the columns
// and their hit zones, geometry under scrolling, cursor moves for each key, the notifications
// the owner receives for each action, column resizing and auto-size, and the painted grid.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "LiveObjects.h"

#include "GoldenImage.h"
#include "controls/vgrid/VirtualGrid.h"
#include "platform/headless.h"

#include <map>
#include <string>
#include <vector>

namespace {

// An owner that answers from a small table and records every notification code.
struct GridOwner : CWnd {
    // Builds the owner and its grid together. The window is a bare popup, so the client area has
    // the size asked for, and the grid covers all of it from (0, 0). Client coordinates of the
    // grid are therefore also those of the owner.
    explicit GridOwner(int width = 420, int height = 260)
    {
        // Static, so HostWindowClass runs once however many owners a test run creates.
        static const char* name = HostWindowClass("WidgetryVirtualGridOwner");
        CreateEx(0, name, "owner", WS_POPUP | WS_VISIBLE, 30, 30, width, height, nullptr, nullptr);
        grid.Create(CRect(0, 0, width, height), this, 51);
    }
    // The grid window goes first, while OnNotify still resolves to this class and the tables it
    // uses exist. codes and stored are declared after grid, so they are destroyed before it, and a
    // grid window that lived past this body would notify an owner whose tables are gone.
    ~GridOwner() override
    {
        grid.DestroyWindow();
        DestroyWindow();
    }
    // Plays the part of the owner for every test. It answers by writing into the item in place, so
    // what the grid shows or stores is whatever is left in the item on return.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        auto* info = reinterpret_cast<VG_DISPINFO*>(lParam);
        // Only the header is read before this check, because a sender other than the grid need not
        // pass a VG_DISPINFO. A notification from another window gets FALSE, is not recorded, and
        // leaves its item untouched.
        if (info->hdr.hwndFrom != grid.m_hWnd)
            return FALSE;
        // Recorded before handling and with no filter by code, so the display requests made by
        // painting are listed too. That is why tests clear codes just before the action they look
        // at.
        codes.push_back(int(info->hdr.code));
        VGITEM& item = info->item;
        switch (info->hdr.code) {
        case VGN_GETDISPINFO:
            // The mask bits are tested one by one, since a single request may ask for several
            // things at once.
            if (item.mask & VGIF_TEXT)
                item.text = Text(item.col, item.row);
            // Rows alternate between image 0 and image 1, the two that TwoImages supplies.
            if ((item.mask & VGIF_IMAGE) && item.col == imageColumn)
                item.image = item.row % 2;
            // Text colour goes straight into the item's device context. In column 2 this turns
            // rows 0, 3, 6 and so on red.
            if ((item.mask & VGIF_COLORS) && item.col == 2 && item.row % 3 == 0)
                item.dc->SetTextColor(RGB(200, 0, 0));
            if ((item.mask & VGIF_COLORS) && item.col == backColumn)
                item.dc->SetBkColor(RGB(250, 220, 0));
            break;
        case VGN_SETDISPINFO:
            // The prefix is written into the item itself as well as into stored, so the grid can
            // see the text the owner really kept. With "=" set, a committed "75" becomes "=75" in
            // both.
            if (!rewrite.empty())
                item.text = rewrite + item.text;
            stored[{item.col, item.row}] = item.text;
            break;
        case VGN_GETCHECKSTATE:
            // Cycles through the states 0, 1 and 2 by row: row 1 gives 1, row 3 is back at 0.
            item.checkState = item.row % 3;
            break;
        case VGN_ACCEPTCURSOR:
            // Writes allow only to refuse. For every other column the value the grid sent stands.
            if (item.col == refuseColumn)
                item.allow = FALSE;
            break;
        default:
            break;
        }
        *result = 0;
        return TRUE;
    }
    // Gives the text of a cell. A stored text wins over the generated one, so a committed edit is
    // read back the next time the grid asks.
    std::string Text(int col, int row) const
    {
        // Uses find because the method is const and because operator[] would add an empty entry,
        // which would then hide the generated text.
        auto found = stored.find({col, row});
        if (found != stored.end())
            return found->second;
        if (col == 0)
            return std::to_string(600000 + row);
        // Even rows give 浦发银行 and odd rows 招商银行, so cell (1, 1) reads 招商银行 and the cell (1, 2)
        // used by the edit tests reads 浦发银行.
        if (col == 1)
            return row % 2 ? "招商银行" : "浦发银行";
        // The number encodes the cell: column 2 of row 1 gives 1 * 10 + 2, so "12.50".
        return std::to_string(row * 10 + col) + ".50";
    }
    // The code is cast to int because that is how OnNotify stores it. Comparing like with like
    // keeps codes above the int range matching.
    int Count(UINT code) const { return int(std::count(codes.begin(), codes.end(), int(code))); }
    CVirtualGridCtrl grid;
    std::vector<int> codes;
    // Keyed by column first and then row, the same order as CVirtualGridCell, so {1, 2} is column
    // 1, row 2.
    std::map<std::pair<int, int>, std::string> stored;
    // The value -1 matches no column, so images, refusals and backgrounds stay off until a test
    // names a column.
    int imageColumn = -1;
    int refuseColumn = -1;
    int backColumn = -1; // cells of this column get the owner's background
    std::string rewrite; // put before every committed text
};

// Adds columns captioned 列0, 列1 and so on. The numbering starts at 0 on every call, so a caption
// equals the column index only when the grid was empty before.
void AddColumns(CVirtualGridCtrl& grid, int count, int width = 80)
{
    for (int i = 0; i < count; ++i)
        grid.AddColumn(("列" + std::to_string(i)).c_str(), width, i >= 2 ? 1 : 0);
}

// Turns a client point into a screen point. Injected mouse input takes screen coordinates, while
// messages sent straight to the grid take client coordinates and must not pass through here.
CPoint Screen(CWnd& window, int x, int y)
{
    CPoint point(x, y);
    window.ClientToScreen(&point);
    return point;
}

// Two 16 x 16 images: a blue square and a green circle on white.
struct TwoImages {
    // Draws both images side by side on one 32 x 16 strip. ImageList_Add cuts the strip into
    // pieces as wide as the list's images, so 32 / 16 gives two.
    TwoImages()
    {
        images.Create(16, 16, ILC_COLOR24, 2, 0);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP strip = ::CreateCompatibleBitmap(dc, 32, 16);
        HGDIOBJ old = ::SelectObject(dc, strip);
        RECT all{0, 0, 32, 16};
        ::FillRect(dc, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
        HBRUSH blue = ::CreateSolidBrush(RGB(40, 80, 220)),
               green = ::CreateSolidBrush(RGB(30, 160, 60));
        // Right and bottom are exclusive, so the square covers pixels 2 to 13 and leaves a 2 pixel
        // margin on each side. The circle has the same margins inside the second image, 18 being
        // 16 + 2.
        RECT square{2, 2, 14, 14};
        ::FillRect(dc, &square, blue);
        // The old brush and bitmap go back before anything is deleted. GDI will not delete a brush
        // that is still selected, and the strip must be out of the device context before the image
        // list can read it. The list copies the pixels, so the strip can then be deleted.
        HGDIOBJ oldBrush = ::SelectObject(dc, green);
        ::Ellipse(dc, 18, 2, 30, 14);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, old);
        ::DeleteObject(blue), ::DeleteObject(green);
        ::DeleteDC(dc);
        ::ImageList_Add(images.GetSafeHandle(), strip, nullptr);
        ::DeleteObject(strip);
    }
    CImageList images;
};

} // namespace

// Width limits are tried on a column collection that belongs to no grid. The row, fixed-column and
// notification rules need a real grid and follow after it.
TEST(VirtualGridModel, ColumnRowAndFixedRulesHoldTheirBounds)
{
    CVGridColumns free;
    CVGridColumn* column = free.Add();
    column->SetMinWidth(20);
    // The minimum is already 20, so a width of 5 is raised to it at once.
    column->SetWidth(5);
    EXPECT_EQ(column->GetWidth(), 20);
    // The maximum itself has a ceiling of 10000. A later width of 30000 is cut to the same figure.
    column->SetMaxWidth(20000);
    EXPECT_EQ(column->GetMaxWidth(), 10000);
    column->SetWidth(30000);
    EXPECT_EQ(column->GetWidth(), 10000);
    // A negative minimum is taken as 0.
    column->SetMinWidth(-4);
    EXPECT_EQ(column->GetMinWidth(), 0);
    column->SetVisible(FALSE);
    EXPECT_EQ(column->GetWidth(), 0) << "an invisible column has no width";
    EXPECT_EQ(free[3], nullptr) << "out of range answers null";
    // Removing an index that does not exist changes nothing: the single column is still there.
    free.RemoveAt(7);
    EXPECT_EQ(free.GetSize(), 1);

    // Declared before the owner, here and in the other tests, so its destructor runs after the
    // owner and its grid have been destroyed.
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 4);
    // A negative count is taken as 0.
    grid.SetRowCount(-3);
    EXPECT_EQ(grid.GetRowCount(), 0);
    grid.SetRowCount(0x7FFFFFFF);
    // The count is cut so that the height of all rows stays within a signed 32-bit integer at 17
    // pixels a row. The limit is 126322567 - 2 = 126322565 rows, which makes 2147483605 pixels,
    // just under 2147483647.
    EXPECT_EQ(grid.GetRowCount(), 0x7FFFFFFD / 17 - 2);
    grid.SetFixedCount(9);
    EXPECT_EQ(grid.GetFixedCount(), 3) << "one scrollable column stays";
    // The four columns have indexes 0 to 3, so 4 is the first index past the end and answers null.
    EXPECT_EQ(grid.GetColumn(4), nullptr);

    // Notifications go to the notified window when one is set.
    GridOwner other;
    grid.SetRowCount(5);
    owner.codes.clear();
    grid.SetNotifiedWindow(other.m_hWnd);
    other.codes.clear();
    // The request now goes to the other owner, whose OnNotify finds that the sender is not its own
    // grid and returns FALSE. The text therefore stays empty, and the first owner is not asked at
    // all.
    EXPECT_EQ(grid.GetCell(1, 1), "");
    EXPECT_TRUE(owner.codes.empty());
    grid.ClearNotifiedWindow();
    EXPECT_EQ(grid.GetCell(1, 1), "招商银行");
    std::string text = "新值";
    // The new text travels to the owner as VGN_SETDISPINFO and lands in stored. GetCell then asks
    // the owner again and gets it back.
    grid.SetCell(2, 3, text);
    EXPECT_EQ(grid.GetCell(2, 3), "新值");
    // The owner answers row % 3: row 1 has state 1 and counts as checked, row 3 has state 0 and
    // does not.
    EXPECT_TRUE(grid.GetChecked(0, 1));
    EXPECT_FALSE(grid.GetChecked(0, 3));
}

TEST(VirtualGridModel, AutoHeightMakesRoomForImagesAndCheckBoxesClearOfTheLines)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 3);
    grid.SetRowCount(4);
    HDC dc = ::GetDC(grid.m_hWnd);
    // The text must be measured in the grid's own font, because a fresh device context holds the
    // system font. The height returned is that of the font's line and does not depend on the two
    // characters.
    HGDIOBJ old = ::SelectObject(dc, grid.GetGridFont());
    SIZE text{};
    ::GetTextExtentPoint32(dc, "^j", 2, &text);
    ::SelectObject(dc, old);
    ::ReleaseDC(grid.m_hWnd, dc);
    // The height of a row that holds only text. Each case below expects at least this much,
    // whatever font the platform supplies.
    const int textRow = grid.GetTextTopIndent() + int(text.cy);
    CImageList large;
    // No picture is ever added. The expected heights follow from the list's 24 pixel image size
    // alone.
    large.Create(24, 24, ILC_COLOR24, 1, 0);
    // The image's top indent 1 and its 24 pixels, then the room kept clear of the lines.
    struct Case {
        bool images, checks;
        int fixed;
        BOOL flatFixed;
        // The larger of the text row and the row its pictures need. A check box needs 16 + 1 = 17,
        // an image 1 + 24 + 1 = 26, and an image beside a raised fixed column 1 + 24 + 3 = 28.
        int expected;
    } cases[] = {{false, false, 0, TRUE, textRow},
                 {false, true, 0, TRUE, std::max(textRow, 16 + 1)},
                 {true, false, 0, TRUE, std::max(textRow, 1 + 24 + 1)},
                 {true, false, 1, FALSE, std::max(textRow, 1 + 24 + 3)},
                 {true, false, 1, TRUE, std::max(textRow, 1 + 24 + 1)}};
    // One grid serves all the cases, so each pass sets every option again and nothing carries over
    // from the case before.
    for (const auto& c : cases) {
        grid.SetImageList(c.images ? &large : nullptr);
        grid.SetCheckBoxes(c.checks ? TRUE : FALSE);
        grid.SetFixedCount(c.fixed);
        grid.GetFixed()->SetFlat(c.flatFixed);
        grid.GetRows()->SetAutoHeight(TRUE);
        EXPECT_EQ(grid.GetRowHeight(), c.expected)
            << c.images << c.checks << c.fixed << c.flatFixed;
    }
    // The grid was given the address of large, which is declared after the owner and so is
    // destroyed before it. Taking the list away keeps the grid from holding a dead pointer.
    grid.SetImageList(nullptr);
}

TEST(VirtualGridHeader, SectionsFollowTheColumnsAndNumberTheirLeaves)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 3, 60);
    CVGridHeaderSections& top = *grid.GetHeaderSections();
    ASSERT_EQ(top.GetSize(), 3);
    EXPECT_EQ(top[1]->GetCaption(), "") << "a section made at the column's Add, before its caption";
    grid.GetHeader()->SetFullSynchronizing(TRUE);
    EXPECT_EQ(top[1]->GetCaption(), "列1") << "full synchronising copies captions";
    grid.AddColumn("列3", 70);
    EXPECT_EQ(top.GetSize(), 4) << "a new column gets a section";
    EXPECT_EQ(top[3]->GetWidth(), 70);
    // Removed from the end backwards, so that index 2 still means the same column after the first
    // removal.
    grid.GetColumns()->RemoveAt(3);
    grid.GetColumns()->RemoveAt(2);
    EXPECT_EQ(top.GetSize(), 2) << "sections of removed columns go";

    // A two-level header: "行情" over columns 1 and 2.
    grid.AddColumn("列2", 60);
    // A tree of its own, filled first and then handed over whole. Its three leaves match the three
    // columns; 行情 is a parent and takes no column for itself.
    CVGridHeaderSections sections(grid.GetHeader(), nullptr);
    sections.Add()->SetCaption("代码");
    CVGridHeaderSection* parent = sections.Add();
    parent->SetCaption("行情");
    parent->GetSections().Add()->SetCaption("名称");
    parent->GetSections().Add()->SetCaption("现价");
    grid.GetHeader()->SetSections(sections);
    // Levels count from 0, so a header of two levels has 1 as its highest, and its height is 2 *
    // 17 = 34.
    EXPECT_EQ(grid.GetHeader()->GetMaxLevel(), 1);
    EXPECT_EQ(grid.GetHeaderHeight(), 34);
    // Taken from top, since parent belongs to the local tree. The reference top was obtained
    // before SetSections and still shows the grid's sections, so the call must fill the same
    // collection and not replace the object.
    CVGridHeaderSection* group = top[1];
    ASSERT_EQ(group->GetSections().GetSize(), 2);
    EXPECT_EQ(group->GetColumnIndex(), 2) << "a parent takes its last child's column";
    EXPECT_EQ(group->GetSections()[0]->GetColumnIndex(), 1);
    // The width of a parent is the sum of its children, 60 + 60. It starts at x 60 after 代码 and
    // takes only the upper 17 pixels, with the children below it from y 17 to 34.
    EXPECT_EQ(group->GetWidth(), 120);
    EXPECT_EQ(group->GetBoundsRect(), CRect(60, 0, 180, 17));
    EXPECT_EQ(group->GetSections()[1]->GetBoundsRect(), CRect(120, 17, 180, 34));
    EXPECT_EQ(top[0]->GetBoundsRect(), CRect(0, 0, 60, 34)) << "a leaf spans every level below it";
    // Level -1 asks for the lowest section over the column, which is the leaf and not its parent.
    EXPECT_EQ(grid.GetHeaderSection(1, -1), group->GetSections()[0]);
    EXPECT_EQ(grid.GetColumn(2)->GetTitle(), group->GetSections()[1]);

    CVGridHeaderSection* found = nullptr;
    // At the same x the y decides: 5 lies in the upper level and finds the parent, 20 lies in the
    // lower level and finds the child.
    EXPECT_TRUE(top.FindSection(CPoint(100, 5), found));
    EXPECT_EQ(found, group);
    EXPECT_TRUE(top.FindSection(CPoint(100, 20), found));
    EXPECT_EQ(found, group->GetSections()[0]);

    // Resize zones: 7 pixels left of an edge of a wide section, 5 right (the next column is wide).
    struct Zone {
        int x, y;
        // The section whose right edge is gripped, or null. The edge at 60 is gripped from 53 (60
        // - 7) but not from 52, and also from 64 on its far side. Near x 180 the level decides: y
        // 25 grips the second child, y 5 its parent.
        CVGridHeaderSection* expected;
    } zones[] = {{53, 20, top[0]},
                 {52, 20, nullptr},
                 {64, 20, top[0]},
                 {113, 25, group->GetSections()[0]},
                 {176, 25, group->GetSections()[1]},
                 {175, 5, group},
                 {30, 20, nullptr}};
    for (const auto& zone : zones) {
        // Starts as null on every pass, so a miss shows as null and cannot be mistaken for the hit
        // before it.
        CVGridHeaderSection* section = nullptr;
        top.FindResizeSection(CPoint(zone.x, zone.y), section);
        EXPECT_EQ(section, zone.expected) << zone.x << "," << zone.y;
    }
    grid.GetColumn(0)->SetFixedSize(TRUE);
    // The point is 2 pixels left of the edge at 60, well inside the zone that answered before the
    // column was given a fixed size.
    EXPECT_FALSE(top.FindResizeSection(CPoint(58, 20), found))
        << "a fixed-size column cannot be resized";
}

TEST(VirtualGridHeader, AFontOfItsOwnRepaintsTheHeaderAndStoredFlagsFollowTheSettings)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 3, 60);
    // Lets the first paint finish. The assertion below then proves that nothing is waiting to be
    // drawn, so an update region seen later can only come from SetFont.
    platform::pumpMessages();
    CRect pending;
    ASSERT_FALSE(::GetUpdateRect(grid.m_hWnd, &pending, FALSE));
    LOGFONT description{};
    ::GetObject(grid.GetGridFont(), sizeof description, &description);
    // Differs from the grid's font in weight alone.
    description.lfWeight = FW_BOLD;
    HFONT bold = ::CreateFontIndirect(&description);
    CVGridHeader& header = *grid.GetHeader();
    header.SetFont(bold);
    EXPECT_EQ(header.GetFont(), bold);
    EXPECT_TRUE(::GetUpdateRect(grid.m_hWnd, &pending, FALSE)) << "the header is drawn again";
    // Having a font of its own is not enough to have it stored. That starts once the header no
    // longer follows the grid's font.
    EXPECT_FALSE(header.IsFontStored());
    header.SetGridFont(FALSE);
    EXPECT_TRUE(header.IsFontStored());

    // Sections are worth keeping unless they are one level made wholly by synchronising.
    struct Case {
        BOOL full, synchronized;
        // Of the four cases only one is not stored: full synchronising on, the sections marked as
        // synchronised, and a single level. Changing any one of the three makes the sections worth
        // storing.
        bool twoLevels, stored;
    } cases[] = {{FALSE, TRUE, false, true}, {TRUE, TRUE, false, false},
                 {TRUE, FALSE, false, true}, {TRUE, TRUE, true, true}};
    for (const auto& c : cases) {
        header.SetFullSynchronizing(c.full);
        header.ForceSynchronized(c.synchronized);
        CVGridHeaderSections sections(&header, nullptr);
        for (int i = 0; i < 3; ++i)
            sections.Add();
        // The child makes a second level while the number of leaves stays at three, so the
        // sections still match the three columns.
        if (c.twoLevels)
            sections[2]->GetSections().Add();
        header.GetSections() = sections;
        EXPECT_EQ(bool(header.IsSectionsStored()), c.stored) << c.full << c.synchronized << c.twoLevels;
    }
    // The header still holds the bold font, so the window goes before the font is deleted. The
    // owner's destructor calls DestroyWindow again, which does nothing for a window already gone.
    grid.DestroyWindow();
    ::DeleteObject(bold);
}

// Six columns of 80 pixels do not fit into 300, so the grid can scroll sideways, and 500 rows let
// it scroll far down.
TEST(VirtualGridGeometry, FixedColumnsStayWhileScrollableOnesMoveAndTheWheelMovesOneRow)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner(300, 200);
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 6, 80);
    grid.SetFixedCount(1);
    grid.SetRowCount(500);
    grid.GetColumn(3)->SetVisible(FALSE);
    // The y of the first row, just below the header. The probes are given relative to it.
    const int top = grid.GetGridRect().top;
    EXPECT_EQ(grid.GetColumnAt(10, top + 5), 0);
    EXPECT_EQ(grid.GetColumnAt(170, top + 5), 2);
    // With column 3 hidden, column 4 begins at 3 * 80 = 240, so x 250 falls into it.
    EXPECT_EQ(grid.GetColumnAt(250, top + 5), 4) << "the invisible column takes no room";
    grid.SendMessage(WM_HSCROLL, SB_LINERIGHT);
    grid.SendMessage(WM_HSCROLL, SB_LINERIGHT);
    // Two line steps make 16 pixels, so one step is 8. The origin goes negative as the content
    // moves left.
    EXPECT_EQ(grid.GetGridOrigin().x, -16);
    EXPECT_EQ(grid.GetColumnAt(10, top + 5), 0) << "fixed columns do not scroll";
    EXPECT_EQ(grid.GetColumnLeftRight(1).left, 80 - 16);
    // x 100 is 116 in unscrolled coordinates, inside column 1 (80 to 160). 40 pixels below the
    // first row's top is row 40 / 17 = 2.
    EXPECT_EQ(grid.GetCellAt(100, top + 40), CVirtualGridCell(1, 2));
    // Three pixels above the first row lies the header, which is no cell.
    EXPECT_EQ(grid.GetCellAt(100, top - 3), CVirtualGridCell(-1, -1));

    // The wheel delta is the signed high word of wParam. -360 is three notches of 120 in one
    // message, and still only one row is scrolled.
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-360))), 0);
    EXPECT_EQ(grid.GetTopRow(), 1) << "one row per notch message whatever the delta";
    grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    // A page step adds 100 rows to the top row, many more than a window 200 pixels high can show.
    EXPECT_EQ(grid.GetTopRow(), 101);
    EXPECT_EQ(grid.GetRowAt(0, top + 1), 101);
    // Emptying the grid while it is scrolled to row 101 must also bring the top row back to 0, and
    // no point may hit a cell any longer.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.GetVisibleRowCount(), 0);
    EXPECT_EQ(grid.GetTopRow(), 0);
    EXPECT_EQ(grid.GetCellAt(100, top + 5), CVirtualGridCell(-1, -1));
}

TEST(VirtualGridCursor, EachKeyMovesToTheNextAcceptingCell)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner(500, 200);
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 6, 70);
    // Column 0 is fixed, so the cursor's leftmost place is column 1. With column 3 skipped and
    // column 5 refused, the cursor can stop on columns 1, 2 and 4.
    grid.SetFixedCount(1);
    grid.SetRowCount(40);
    grid.GetColumn(3)->SetTabStop(FALSE);
    owner.refuseColumn = 5; // the owner refuses the last column
    grid.SetFocus();
    grid.SetCellFocused({1, 0});
    platform::injectKeyPress(VK_TAB);
    platform::pumpMessages();
    EXPECT_EQ(grid.GetCellFocused(), CVirtualGridCell(1, 0))
        << "Tab moves only with its cursor-key bit";
    // With this value set, the Tab steps below move the cursor; before it the same key left the
    // cursor where it was.
    grid.SetCursorKeys(0x29 | 2);
    struct Step {
        UINT key;
        bool control;
        // Each step starts from the cell the one before it reached. Right goes from 2 over 3 to 4
        // and then stays, as nothing beyond accepts. Page Down moves by the visible rows less one.
        // Tab from (4, 0) finds no further stop in the row and goes on to (1, 1).
        CVirtualGridCell expected;
    } steps[] = {
        {VK_RIGHT, false, {2, 0}},
        {VK_RIGHT, false, {4, 0}},
        {VK_RIGHT, false, {4, 0}},
        {VK_DOWN, false, {4, 1}},
        {VK_NEXT, false, {4, 1 + grid.GetVisibleRowCount() - 1}},
        {VK_HOME, false, {1, 1 + grid.GetVisibleRowCount() - 1}},
        {VK_END, true, {4, 39}},
        {VK_DOWN, false, {4, 39}},
        {VK_HOME, true, {1, 0}},
        {VK_LEFT, false, {1, 0}},
        {VK_TAB, false, {2, 0}},
        {VK_TAB, false, {4, 0}},
        {VK_TAB, false, {1, 1}},
        {VK_UP, false, {1, 0}},
    };
    for (const auto& step : steps) {
        // Control is held down around the key press, so the grid sees both together, and is let go
        // again before the next step.
        if (step.control)
            platform::injectKey(VK_CONTROL, true);
        platform::injectKeyPress(int(step.key));
        if (step.control)
            platform::injectKey(VK_CONTROL, false);
        platform::pumpMessages();
        EXPECT_EQ(grid.GetCellFocused(), step.expected) << "key " << step.key;
    }
    EXPECT_TRUE(grid.GetCellSelected());
    // Ctrl+End had scrolled down to row 39 of 40, far outside the first screen, so a top row of 0
    // shows that the way back scrolled as well.
    EXPECT_EQ(grid.GetTopRow(), 0) << "the cursor cell was brought back into view";
}

namespace {

// A derived grid that records its hooks; it may send a move elsewhere or take it back.
struct HookedGrid : CVirtualGridCtrl {
    // Called before the cursor moves. Both arguments are references, and what they hold on return
    // is where the cursor goes: writing another cell redirects the move, writing the present cell
    // refuses it.
    void Changing(CVirtualGridCell& cell, BOOL& selected) override
    {
        // Noted before the cell is changed, so asked keeps the cell requested while moved keeps
        // the cell reached.
        asked.push_back(cell);
        if (cell.col == 2)
            cell.col = 3; // column 2 is passed over
        // Cell and selected flag are both put back to the present state, so the refused move
        // changes neither.
        if (cell.col == 4)
            cell = GetCellFocused(), selected = GetCellSelected(); // column 4 is refused
    }
    void Change(const CVirtualGridCell& cell, BOOL) override { moved.push_back(cell); }
    void ChangeColumns() override { ++columns; }
    void ChangeFixed() override { ++fixed; }
    void ChangeRows() override { ++rows; }
    void GetHeaderColors(CVGridHeaderSection*, CDC&) override { ++headers; }
    std::vector<CVirtualGridCell> asked, moved;
    int columns = 0, fixed = 0, rows = 0, headers = 0;
};

} // namespace

TEST(VirtualGridCursor, ADerivedGridHearsEachMoveBeforeAndAfterAndEachChange)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    HookedGrid grid;
    // The second grid gets an id of its own, as the owner already has one with 51. The owner's
    // OnNotify answers only for its own grid, so this one gets no texts from the table.
    grid.Create(CRect(0, 0, 400, 200), &owner, 52);
    AddColumns(grid, 5, 70);
    // Counting starts after the columns are made, so the width change below is the one change
    // expected. The counters for fixed and rows are not reset, so their totals of 1 also show that
    // creating the grid and adding columns called neither hook.
    grid.columns = 0;
    grid.GetColumn(1)->SetWidth(80);
    grid.SetFixedCount(1);
    grid.SetRowCount(8);
    EXPECT_EQ(grid.columns, 1);
    EXPECT_EQ(grid.fixed, 1);
    EXPECT_EQ(grid.rows, 1);
    grid.SetFocus();
    grid.SetCellFocused({1, 0});
    // The move to the starting cell also went through the hooks and must not be counted.
    grid.asked.clear(), grid.moved.clear();

    grid.SetCellFocused({2, 1});
    EXPECT_EQ(grid.GetCellFocused(), CVirtualGridCell(3, 1)) << "the hook sent the move on";
    grid.SetCellFocused({4, 1});
    EXPECT_EQ(grid.GetCellFocused(), CVirtualGridCell(3, 1)) << "the hook took the move back";
    grid.SetCellFocused({3, 1});
    // Three requests give two entries in each list. (2, 1) is sent on to (3, 1). (4, 1) is turned
    // back to (3, 1), yet Change is still called with it. The third request names the present cell
    // and calls neither hook.
    const std::vector<CVirtualGridCell> asked{{2, 1}, {4, 1}}, moved{{3, 1}, {3, 1}};
    EXPECT_EQ(grid.asked, asked) << "a move to where the cursor already is asks nothing";
    EXPECT_EQ(grid.moved, moved);
    grid.headers = 0;
    grid.Invalidate(TRUE);
    // UpdateWindow paints before it returns, so the count covers this one repaint of five
    // sections.
    grid.UpdateWindow();
    EXPECT_EQ(grid.headers, 5) << "each section painted asks its colours";
    grid.DestroyWindow();
}

TEST(VirtualGridPaint, HeaderAndFixedPartInTheGridColourDrawTheirLinesOnce)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner(420, 200);
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 4, 80);
    grid.SetFixedCount(1);
    grid.SetRowCount(6);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT),
                   line = ::GetSysColor(COLOR_ACTIVEBORDER), face = ::GetSysColor(COLOR_BTNFACE);
    // If the theme gave these colours the same value, the probes below could not tell the two
    // drawing styles apart.
    ASSERT_NE(line, light);
    ASSERT_NE(line, shadow);
    // Probes: the right edge of the header section of column 1 (x 80 to 160) and the bottom
    // edge of the fixed cell of row 0 (y 17 to 34), away from their texts.
    auto pixel = [&grid](int x, int y) {
        // Repaints before each reading, so a setting changed between two probes is already on the
        // screen.
        grid.Invalidate(TRUE);
        grid.UpdateWindow();
        HDC dc = ::GetDC(grid.m_hWnd);
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(grid.m_hWnd, dc);
        return colour;
    };
    // A raised edge is two pixels wide, dark and then light, on the last two pixels of the
    // section: 158 and 159 for one that ends at 160. The fixed cell that ends at y 34 has them at
    // 32 and 33.
    EXPECT_EQ(pixel(158, 8), shadow);
    EXPECT_EQ(pixel(159, 8), light);
    EXPECT_EQ(pixel(70, 32), shadow);
    EXPECT_EQ(pixel(70, 33), light);
    grid.GetHeader()->SetGridColor(TRUE);
    grid.GetFixed()->SetGridColor(TRUE);
    // The first pixel of each former pair now shows the background, and only the last one still
    // carries a line.
    EXPECT_EQ(pixel(158, 8), face);
    EXPECT_EQ(pixel(159, 8), line) << "one header line in the grid-line colour";
    EXPECT_EQ(pixel(70, 32), grid.GetFixed()->GetColor());
    EXPECT_EQ(pixel(70, 33), shadow) << "one fixed line, one pixel further, in the shadow pen";
}

TEST(VirtualGridInput, ARepaintDuringAColumnDragKeepsItsOneOutline)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 3, 60);
    grid.SetRowCount(6);
    platform::pumpMessages();
    // Below the last row, where the outline crosses the empty grid area.
    const int y = 200;
    HDC dc = ::GetDC(grid.m_hWnd);
    // The outline is drawn by inverting what lies under it, so on the empty area it has the
    // complementary colour.
    const COLORREF empty = ::GetPixel(dc, 150, y), outline = empty ^ 0xFFFFFF;
    // The outline is later expected at x 170, so the background there must be the same for one
    // reference colour to serve both places.
    ASSERT_EQ(::GetPixel(dc, 170, y), empty);
    // One pixel left of the edge at 120, inside the resize zone of column 1.
    const CPoint edge = Screen(grid, 119, 8);
    platform::injectMouseMove(edge.x, edge.y);
    platform::injectMouseButton(platform::MouseButton::Left, true, edge.x, edge.y);
    platform::injectMouseMove(edge.x + 30, edge.y); // the outline at x 150
    platform::pumpMessages();
    EXPECT_EQ(::GetPixel(dc, 150, y), outline);
    // A repaint wipes the inverted pixels. If the outline were not drawn again, the next move
    // would invert a clean strip at x 150 to erase it and so leave a line behind.
    grid.Invalidate(TRUE);
    grid.UpdateWindow();
    EXPECT_EQ(::GetPixel(dc, 150, y), outline) << "the repaint put the outline back";
    platform::injectMouseMove(edge.x + 50, edge.y); // on to x 170
    platform::pumpMessages();
    EXPECT_EQ(::GetPixel(dc, 150, y), empty) << "no stray outline where it was";
    EXPECT_EQ(::GetPixel(dc, 170, y), outline);
    platform::injectMouseButton(platform::MouseButton::Left, false, edge.x + 50, edge.y);
    platform::pumpMessages();
    ::ReleaseDC(grid.m_hWnd, dc);
    // The drag went 50 pixels to the right of a 60 pixel column.
    EXPECT_EQ(grid.GetColumn(1)->GetWidth(), 110);
}

TEST(VirtualGridInput, TheOwnerHearsClicksChecksDoubleClicksAndHeaderClicks)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 4, 90);
    grid.GetColumn(0)->SetCheckKind(gcCheckBox);
    grid.SetCheckBoxes(TRUE);
    grid.SetRowCount(10);
    platform::pumpMessages();
    const int top = grid.GetGridRect().top;

    owner.codes.clear();
    // x 8 lies on the check box of column 0, and 17 * 2 + 8 is the middle of row 2.
    CPoint at = Screen(grid, 8, top + 17 * 2 + 8);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    // A click on the check box moves the cursor to that row as well as telling the owner.
    EXPECT_EQ(grid.GetCellFocused(), CVirtualGridCell(0, 2));
    EXPECT_EQ(owner.Count(VGN_CHECKCLICK), 1);
    EXPECT_EQ(grid.GetClickPos(), CVirtualGridCell(-1, -1))
        << "a check click records no click position";

    at = Screen(grid, 150, top + 17 * 4 + 8);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(grid.GetClickPos(), CVirtualGridCell(1, 4));
    owner.codes.clear();
    // Sent directly in client coordinates, so the result does not depend on the timing and
    // distance the system requires of a double click.
    grid.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(150, top + 17 * 4 + 8));
    EXPECT_EQ(owner.Count(VGN_DBLCLICK), 1);
    grid.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(150, top + 8));
    EXPECT_EQ(owner.Count(VGN_RBUTTONDOWN), 1);

    owner.codes.clear();
    at = Screen(grid, 130, 8);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    // The whole list is compared. Any request for a cell's text between the two codes would be
    // recorded too and would make this fail.
    EXPECT_EQ(owner.codes, (std::vector<int>{int(VGN_HEADERCLICKING), int(VGN_HEADERCLICK)}))
        << "a flat header notifies at the press";

    // A raised header asks at the press and tells at a release over the same section only.
    // (Each press lands apart from the one before, so none is taken for a double click.)
    grid.GetHeader()->SetFlat(FALSE);
    platform::pumpMessages();
    owner.codes.clear();
    // 105 and 165 both lie in the section of column 1 (90 to 180), 15 pixels from its edges and so
    // outside the resize zones. 330 lies over column 3.
    const CPoint press = Screen(grid, 105, 8), away = Screen(grid, 330, 8),
                 again = Screen(grid, 165, 8);
    platform::injectMouseButton(platform::MouseButton::Left, true, press.x, press.y);
    platform::pumpMessages();
    EXPECT_EQ(owner.Count(VGN_HEADERCLICKING), 1);
    EXPECT_EQ(owner.Count(VGN_HEADERCLICK), 0);
    EXPECT_TRUE(grid.IsHeaderPressed(grid.GetHeaderSection(1, 0)));
    platform::injectMouseMove(away.x, away.y);
    platform::pumpMessages();
    EXPECT_FALSE(grid.IsHeaderPressed(grid.GetHeaderSection(1, 0)))
        << "raised again off the section";
    platform::injectMouseButton(platform::MouseButton::Left, false, away.x, away.y);
    platform::pumpMessages();
    EXPECT_EQ(owner.Count(VGN_HEADERCLICK), 0) << "released elsewhere";
    // Press and release over the same section. The count was 0 before, so 1 means that this pair
    // alone told the owner of a click.
    platform::injectMouseButton(platform::MouseButton::Left, true, again.x, again.y);
    platform::injectMouseButton(platform::MouseButton::Left, false, again.x, again.y);
    platform::pumpMessages();
    EXPECT_EQ(owner.Count(VGN_HEADERCLICK), 1);
    // The mouse must be free again after the press and release, or later clicks would still go to
    // the grid.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(VirtualGridInput, AColumnEdgeDragResizesAndADoubleClickFitsTheWidestText)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 3, 60);
    grid.GetColumn(1)->SetMinWidth(40);
    grid.SetRowCount(6);
    platform::pumpMessages();
    CPoint edge = Screen(grid, 119, 8);
    platform::injectMouseMove(edge.x, edge.y);
    platform::injectMouseButton(platform::MouseButton::Left, true, edge.x, edge.y);
    platform::pumpMessages();
    EXPECT_TRUE(grid.IsColumnResizing());
    platform::injectMouseMove(edge.x + 30, edge.y);
    // Would make the column 60 - 200 = -140 pixels wide. The minimum of 40 holds, so its section
    // ends at 60 + 40 = 100.
    platform::injectMouseMove(edge.x - 200, edge.y);
    platform::injectMouseButton(platform::MouseButton::Left, false, edge.x - 200, edge.y);
    platform::pumpMessages();
    EXPECT_FALSE(grid.IsColumnResizing());
    EXPECT_EQ(grid.GetColumn(1)->GetWidth(), 40) << "a drag stops at MinWidth";
    EXPECT_EQ(grid.GetHeaderSections()->GetSection(1, -1)->GetBoundsRect().right, 100);

    // After the drag the edge lies at x 100, so 99 is the new place to grip it.
    const CPoint fit = Screen(grid, 99, 8);
    platform::injectMouseMove(fit.x, fit.y);
    grid.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(99, 8));
    const int fitted = grid.GetColumn(1)->GetWidth();
    HDC dc = ::GetDC(grid.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, grid.GetGridFont());
    SIZE text{};
    ::GetTextExtentPoint32(dc, "浦发银行", 8, &text);
    ::SelectObject(dc, old);
    ::ReleaseDC(grid.m_hWnd, dc);
    EXPECT_EQ(fitted, text.cx + 6 + 6 + 1) << "text, both indents and the grid line";
    grid.GetColumn(1)->SetMaxWidth(50);
    // The edge is worked out afresh, because the first double click changed the column's width.
    grid.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(grid.GetColumnLeftRight(1).right - 1, 8));
    EXPECT_EQ(grid.GetColumn(1)->GetWidth(), 50) << "never above MaxWidth";
}

TEST(VirtualGridPaint, FixedColumnsTwoLevelHeaderChecksImagesAndTheFocusCell)
{
    LiveObjectsCheck liveObjects;
    // Outside the loop and before any owner, so the image list outlives every grid that is given
    // its address.
    TwoImages images;
    struct Case {
        int style;
        const char* golden;
    } cases[] = {{gsHorzLine | gsVertLine, "vgrid-lines-both"},
                 {gsHorzLine | gsListViewLike, "vgrid-lines-horizontal-full"},
                 {gsHorzLine | gsVertLine | gsDotLines, "vgrid-lines-dotted"}};
    for (const auto& c : cases) {
        // A new owner for every style, so no scroll position, cursor or setting of one picture can
        // show in the next.
        GridOwner owner(420, 200);
        CVirtualGridCtrl& grid = owner.grid;
        AddColumns(grid, 5, 78);
        grid.SetFixedCount(2);
        grid.GetColumn(2)->SetCheckKind(gcCheckBox);
        grid.GetColumn(3)->SetCheckKind(gcRadioButton);
        grid.SetCheckBoxes(TRUE);
        grid.SetImageList(&images.images);
        owner.imageColumn = 4;
        grid.SetRowCount(12);
        CVGridHeaderSections sections(grid.GetHeader(), nullptr);
        sections.Add()->SetCaption("代码");
        sections.Add()->SetCaption("名称");
        // Two single sections and a parent with three children make five leaves, one for each of
        // the five columns.
        CVGridHeaderSection* quote = sections.Add();
        quote->SetCaption("行情");
        quote->GetSections().Add()->SetCaption("涨");
        quote->GetSections().Add()->SetCaption("跌");
        quote->GetSections().Add()->SetCaption("现价");
        grid.GetHeader()->SetSections(sections);
        grid.SetGridStyle(c.style);
        // The grid has the focus before the cursor is set, so the picture shows the focused look
        // of cell (3, 2).
        grid.SetFocus();
        grid.SetCursor({3, 2}, TRUE, TRUE);
        platform::pumpMessages();
        // The caller owns the bitmap and deletes it after the comparison.
        HBITMAP picture = platform::renderWindow(grid.m_hWnd, true);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, c.golden)) << c.golden;
        ::DeleteObject(picture);
    }
}

TEST(VirtualGridPaint, TheOwnerColoursFixedCellsAndEveryCellButTheHighlightedCursor)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner(420, 200);
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 4, 80);
    grid.SetFixedCount(1);
    grid.SetRowCount(4);
    grid.SetFocus();
    grid.SetCursor({1, 1}, TRUE, TRUE);
    auto pixel = [&grid](int x, int y) {
        grid.Invalidate(TRUE);
        grid.UpdateWindow();
        HDC dc = ::GetDC(grid.m_hWnd);
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(grid.m_hWnd, dc);
        return colour;
    };
    // Probes right of the texts: row 0 of a column, and row 1 (the cursor row).
    const COLORREF yellow = RGB(250, 220, 0);
    // The owner's answer changes without the grid being told; the forced repaint in pixel makes
    // the grid ask again.
    owner.backColumn = 0;
    EXPECT_EQ(pixel(70, 25), yellow) << "a fixed cell";
    owner.backColumn = 1;
    EXPECT_EQ(pixel(150, 25), yellow) << "a scrollable cell";
    // y 42 lies in row 1 (34 to 51), the cursor row. The owner still asks for yellow in this
    // column, but the highlight wins there.
    EXPECT_EQ(pixel(150, 42), ::GetSysColor(COLOR_HIGHLIGHT)) << "the highlighted cursor cell";
}

TEST(VirtualGridPaint, ARaisedFixedPartFramesItsCellsBandsOrColumnsAndTheAreaBelowTheRows)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner(420, 200);
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 4, 80);
    grid.SetFixedCount(2);
    grid.SetRowCount(3); // rows from y 17 to 68, the fixed area below them empty
    grid.GetFixed()->SetFlat(FALSE);
    const COLORREF fill = grid.GetFixed()->GetColor();
    auto pixel = [&grid](int x, int y) {
        grid.Invalidate(TRUE);
        grid.UpdateWindow();
        HDC dc = ::GetDC(grid.m_hWnd);
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(grid.m_hWnd, dc);
        return colour;
    };
    // Probes: the edge between the two fixed columns inside row 0, the top of the area below
    // the rows, and the middle of that area.
    struct Case {
        int style;
        // Whether a frame line is expected at the edge between the fixed columns and at the top of
        // the empty area. Horizontal lines alone join the cells of a row into one band with no
        // edge inside. Vertical lines alone let each column run on below the rows with no line
        // between.
        bool columnEdge, belowTop;
    } cases[] = {{gsHorzLine | gsVertLine, true, true},
                 {gsHorzLine, false, true},
                 {gsVertLine, true, false},
                 {gsHorzLine | gsVertLine | gsListViewLike, true, true}};
    for (const auto& c : cases) {
        grid.SetGridStyle(c.style);
        // x 79 is the last pixel of column 0 and y 25 the middle of row 0, clear of the horizontal
        // lines.
        EXPECT_EQ(pixel(79, 25) != fill, c.columnEdge) << c.style;
        // The three rows end at 17 + 3 * 17 = 68, so this is the first pixel row below them.
        EXPECT_EQ(pixel(40, 68) != fill, c.belowTop) << c.style;
        EXPECT_EQ(pixel(40, 150), fill) << c.style;
    }
}

namespace {

// A grid of four editable columns, focused at (1, 2), the owner's notifications cleared.
void ReadyToEdit(GridOwner& owner)
{
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 4, 90);
    grid.SetRowCount(10);
    grid.SetAllowEdit(TRUE);
    grid.SetFocus();
    grid.SetCellFocused({1, 2});
    // Messages still waiting from the setup are worked off before codes is cleared, so they cannot
    // be counted against the test.
    platform::pumpMessages();
    owner.codes.clear();
}

// Enters the text as keyboard input and handles it at once, so the editor is up to date when the
// call returns.
void Type(const char* text)
{
    platform::injectText(text);
    platform::pumpMessages();
}

// Presses one key, with Control held around it if asked, and returns after the grid or its editor
// has handled it.
void Press(int key, bool control = false)
{
    if (control)
        platform::injectKey(VK_CONTROL, true);
    platform::injectKeyPress(key);
    if (control)
        platform::injectKey(VK_CONTROL, false);
    platform::pumpMessages();
}

// A closed editor may remain as a hidden window, so the object and its handle prove nothing alone;
// visibility must be checked too.
bool EditorShown(CVirtualGridCtrl& grid)
{
    return grid.GetEdit() && grid.GetEdit()->m_hWnd && grid.GetEdit()->IsWindowVisible();
}

} // namespace

TEST(VirtualGridEdit, TypingOpensTheEditorAndEnterCommitsWhatTheOwnerRewrites)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    Type("7");
    ASSERT_TRUE(EditorShown(grid));
    EXPECT_TRUE(grid.GetEditing());
    EXPECT_EQ(grid.GetEditCell(), CVirtualGridCell(1, 2));
    EXPECT_EQ(::GetFocus(), grid.GetEdit()->m_hWnd);
    EXPECT_EQ(grid.GetEdit()->GetWindowText(), "7")
        << "the typed character replaced the selected text";
    const CRect cell = grid.GetEditRect({1, 2});
    CRect placed;
    grid.GetEdit()->GetWindowRect(&placed);
    // The editor's rectangle comes in screen coordinates and the cell's in client ones, so one
    // must be converted before they can be compared.
    grid.ScreenToClient(&placed);
    EXPECT_EQ(placed, cell) << "the editor lies over the cell";
    Type("5");
    // Set just before the commit, so the typed "75" is what the editor held and "=" can come only
    // from the owner.
    owner.rewrite = "=";
    Press(VK_RETURN);
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 1);
    EXPECT_EQ(owner.stored[std::make_pair(1, 2)], "=75");
    EXPECT_FALSE(EditorShown(grid));
    EXPECT_FALSE(grid.GetEditing());
    EXPECT_EQ(::GetFocus(), grid.m_hWnd) << "the grid took the focus back";

    grid.SetAlwaysEdit(TRUE);
    // The editor opens as soon as the option is set, without a key being typed.
    ASSERT_TRUE(EditorShown(grid));
    EXPECT_EQ(grid.GetEdit()->GetWindowText(), "=75") << "the editor loads the owner's text";
    Type("x");
    Press(VK_RETURN);
    EXPECT_TRUE(EditorShown(grid)) << "an always-open editor stays";
    // The "x" replaced the loaded "=75" and was sent to the owner, who put "=" in front. A plain
    // "x" here would mean the editor had not picked up the owner's change.
    EXPECT_EQ(grid.GetEdit()->GetWindowText(), "=x")
        << "and shows the text as the owner rewrote it";
}

TEST(VirtualGridEdit, EscapeDropsTheTypedText)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    Type("4");
    ASSERT_TRUE(EditorShown(grid));
    Press(VK_ESCAPE);
    EXPECT_FALSE(EditorShown(grid));
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 0) << "the owner is not told";

    grid.SetAlwaysEdit(TRUE);
    ASSERT_TRUE(EditorShown(grid));
    // Kept before typing, as the text Escape has to bring back.
    const std::string shown = grid.GetEdit()->GetWindowText();
    Type("x");
    Press(VK_ESCAPE);
    EXPECT_TRUE(EditorShown(grid)) << "an always-open editor stays";
    EXPECT_EQ(grid.GetEdit()->GetWindowText(), shown) << "and shows the cell's text again";
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 0);
}

TEST(VirtualGridEdit, UpAndDownCloseWithoutCommittingUnlessTheColumnWraps)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    Type("9");
    ASSERT_TRUE(EditorShown(grid));
    Press(VK_UP);
    EXPECT_FALSE(EditorShown(grid));
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 0);
    // Up closes the editor and nothing more; had the grid handled it as well, the cursor would be
    // at (1, 1).
    EXPECT_EQ(grid.GetCellFocused(), CVirtualGridCell(1, 2))
        << "the editor's key does not reach the grid";

    grid.GetColumn(1)->SetWordWrap(TRUE);
    Type("9");
    Press(VK_DOWN);
    EXPECT_TRUE(EditorShown(grid)) << "a wrapping editor keeps Down for itself";
    // With Control held the key counts as a command to close even in a wrapping column, and again
    // nothing is committed.
    Press(VK_DOWN, true);
    EXPECT_FALSE(EditorShown(grid)) << "Ctrl+Down closes it";
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 0);
}

TEST(VirtualGridEdit, LeavingForAnotherWindowCommitsOnlyWhenCancelOnExit)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    // A second child of the same owner, there only to take the focus from the editor.
    CEdit other;
    other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &owner, 77);
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    Type("4");
    other.SetFocus();
    platform::pumpMessages();
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 1);
    EXPECT_EQ(owner.stored[std::make_pair(1, 2)], "4");
    EXPECT_FALSE(EditorShown(grid));

    grid.SetCancelOnExit(FALSE);
    // Focus must return to the grid before typing, or the text would go to the other window.
    grid.SetFocus();
    Type("5");
    other.SetFocus();
    platform::pumpMessages();
    // The count is still the 1 from the first half, and the editor stays open with its uncommitted
    // text.
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 1) << "nothing more committed";
    EXPECT_TRUE(EditorShown(grid));
    EXPECT_EQ(grid.GetEdit()->GetWindowText(), "5");
    other.DestroyWindow();
}

TEST(VirtualGridEdit, AReadOnlyGridShowsNoButtonDropsKeysAndCommitsNothing)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    grid.GetColumn(1)->SetEditStyle(geEllipsis);
    grid.SetReadOnly(TRUE);
    // A read-only grid still opens its editor when told to, but only to show the text: there is no
    // style, no button, and typing has no effect.
    grid.SetEditing(TRUE);
    ASSERT_TRUE(EditorShown(grid));
    EXPECT_EQ(grid.GetEdit()->m_nEditStyle, 0);
    EXPECT_EQ(grid.GetEdit()->m_button.m_hWnd, nullptr);
    const std::string before = grid.GetEdit()->GetWindowText();
    Type("abc");
    EXPECT_EQ(grid.GetEdit()->GetWindowText(), before);
    Press(VK_RETURN);
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 0);

    grid.SetReadOnly(FALSE);
    // The style is taken up when the editor opens again, so the button appears now that the grid
    // can be edited.
    grid.SetEditing(TRUE);
    ASSERT_TRUE(EditorShown(grid));
    ASSERT_NE(grid.GetEdit()->m_button.m_hWnd, nullptr) << "an ellipsis column has its button";
    CRect button;
    grid.GetEdit()->m_button.GetWindowRect(&button);
    CPoint middle = button.CenterPoint();
    // Cleared so that the count below covers the click on the button alone.
    owner.codes.clear();
    platform::injectMouseClick(platform::MouseButton::Left, middle.x, middle.y);
    platform::pumpMessages();
    EXPECT_EQ(owner.Count(VGN_EDITBUTTONPRESS), 1);
}

TEST(VirtualGridEdit, ThePickListOpensUnderTheCellAndAClickChoosesAnItem)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    grid.GetColumn(1)->SetEditStyle(gePickList);
    grid.GetColumn(1)->SetPickList({"买入", "卖出", "撤单"});
    // Opens the editor and drops its list in one call; no editor was open before.
    grid.SetEditDropDown(TRUE);
    CVGridEdit* edit = grid.GetEdit();
    ASSERT_TRUE(edit && edit->m_bDroppedDown);
    CVGridListBox* list = edit->m_pPickListBox;
    ASSERT_TRUE(list && list->IsWindowVisible());
    EXPECT_EQ(list->GetCount(), 3);
    const int itemHeight = int(list->SendMessage(LB_GETITEMHEIGHT, 0));
    const CRect cell = grid.GetCellRect({1, 2});
    CRect placed;
    list->GetWindowRect(&placed);
    grid.ScreenToClient(&placed);
    // The list is as high as its three items plus 6 pixels, 3 above them and 3 below.
    EXPECT_EQ(placed.Height(), 3 * itemHeight + 6);
    EXPECT_EQ(placed.right, cell.right - 1) << "aligned to the cell's right edge";
    EXPECT_EQ(placed.top, cell.bottom - 1) << "below the cell";
    EXPECT_GE(placed.Width(), cell.Width());

    // The middle of the second item: past the 3 pixels at the top, one whole item and half of the
    // next.
    CPoint second(placed.left + 5, placed.top + 3 + itemHeight + itemHeight / 2);
    grid.ClientToScreen(&second);
    platform::injectMouseClick(platform::MouseButton::Left, second.x, second.y);
    platform::pumpMessages();
    EXPECT_FALSE(edit->m_bDroppedDown);
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(edit->GetWindowText(), "卖出");

    grid.SetEditDropDown(TRUE);
    ASSERT_TRUE(edit->m_bDroppedDown);
    // The point lies above and to the left of the list. The coordinates travel as signed 16-bit
    // words, so negative values arrive intact.
    list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-20, -20));
    EXPECT_FALSE(edit->m_bDroppedDown);
    EXPECT_EQ(edit->GetWindowText(), "卖出") << "a release outside the list changes nothing";
}

namespace {

// A message loop as the application runs it: each message is first offered for translation.
void PumpThroughTranslation()
{
    MSG message;
    // PeekMessage returns at once when the queue is empty, so the loop ends there; GetMessage
    // would wait for more.
    while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message that is taken during translation is finished and must not be dispatched a
        // second time.
        if (!AfxPreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessage(&message);
        }
    }
}

} // namespace

TEST(VirtualGridTitleTip, OnlyATextThatDoesNotFitShowsAndLeavingHidesIt)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    CVirtualGridCtrl& grid = owner.grid;
    AddColumns(grid, 3, 90);
    grid.SetRowCount(5);
    owner.stored[{2, 1}] = "a text far too long for a ninety pixel column";
    // The tip needs a focused window, as the last part of the test shows.
    grid.SetFocus();
    PumpThroughTranslation();
    const int top = grid.GetGridRect().top;
    CVGTitleTip& tip = grid.GetTitleTip();
    // The tip's window need not exist before it is first shown, so the handle is checked before
    // asking whether it is visible.
    auto tipShown = [&] { return tip.m_hWnd && tip.IsWindowVisible(); };

    // Column 2 (180 to 270), row 0: the generated "2.50" fits easily into 90 pixels.
    CPoint at = Screen(grid, 200, top + 8);
    platform::injectMouseMove(at.x, at.y);
    PumpThroughTranslation();
    EXPECT_FALSE(tipShown()) << "a fitting text shows no tip";

    const CRect cell = grid.GetCellRect({2, 1});
    at = Screen(grid, cell.left + 10, cell.top + 5);
    platform::injectMouseMove(at.x, at.y);
    PumpThroughTranslation();
    ASSERT_TRUE(tipShown());
    CRect shown;
    tip.GetWindowRect(&shown);
    CRect cellOnScreen = cell;
    grid.ClientToScreen(&cellOnScreen);
    EXPECT_EQ(shown.left, cellOnScreen.left);
    EXPECT_EQ(shown.top, cellOnScreen.top);
    // The tip starts at the cell's own corner and grows to the right, far enough to hold the whole
    // text.
    EXPECT_GT(shown.Width(), cell.Width());
    HBITMAP picture = platform::renderWindow(tip.m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "vgrid-title-tip"));
    ::DeleteObject(picture);

    owner.codes.clear();
    platform::injectMouseClick(platform::MouseButton::Left, at.x + 40, at.y);
    PumpThroughTranslation();
    EXPECT_FALSE(tipShown()) << "a click on the tip hides it";
    EXPECT_EQ(grid.GetCellFocused(), CVirtualGridCell(2, 1)) << "and reaches the cell under it";
    // A move of the mouse over the same cell brings the tip back after the click hid it.
    platform::injectMouseMove(at.x + 1, at.y);
    PumpThroughTranslation();
    ASSERT_TRUE(tipShown());
    platform::injectMouseClick(platform::MouseButton::Left, at.x + 1, at.y);
    PumpThroughTranslation();
    EXPECT_EQ(owner.Count(VGN_DBLCLICK), 1)
        << "a second quick click on the tip arrives as a double click";

    at = Screen(grid, 40, top + 17 * 3 + 8);
    platform::injectMouseMove(at.x, at.y);
    PumpThroughTranslation();
    EXPECT_FALSE(tipShown()) << "leaving the item hides the tip";

    ::SetFocus(nullptr);
    // Back over the long text, where the tip appeared before, so only the missing focus can keep
    // it hidden.
    at = Screen(grid, cell.left + 12, cell.top + 6);
    platform::injectMouseMove(at.x, at.y);
    PumpThroughTranslation();
    EXPECT_FALSE(tipShown()) << "without a focused window no tip appears";
}

TEST(VirtualGridEdit, TheEditorButtonsAreDrawnAndTheListOpensOverTheGrid)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner(380, 200);
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    grid.GetColumn(1)->SetEditStyle(geEllipsis);
    grid.GetColumn(2)->SetEditStyle(gePickList);
    grid.GetColumn(2)->SetPickList({"10.50", "22.50", "31.75", "48.00"});
    // Opens the editor on (1, 2), the cell ReadyToEdit focused, so the first picture shows the
    // ellipsis button.
    grid.SetEditing(TRUE);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(grid.m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "vgrid-edit-ellipsis"));
    ::DeleteObject(picture);

    // The cursor moves on to the pick-list column, and the editor must change its kind to match
    // before the second picture.
    grid.SetCellFocused({2, 2});
    grid.SetEditDropDown(TRUE);
    platform::pumpMessages();
    ASSERT_TRUE(EditorShown(grid));
    ASSERT_TRUE(grid.GetEdit()->m_bDroppedDown);
    picture = platform::renderWindow(grid.m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "vgrid-edit-pick-list"));
    ::DeleteObject(picture);
}

TEST(VirtualGridEdit, AnOpenEditorFollowsItsCellWhenTheColumnsChange)
{
    LiveObjectsCheck liveObjects;
    GridOwner owner;
    ReadyToEdit(owner);
    CVirtualGridCtrl& grid = owner.grid;
    Type("7");
    ASSERT_TRUE(EditorShown(grid));
    // Gives the editor's rectangle in the grid's client coordinates, the ones GetEditRect answers
    // in.
    auto editorPlace = [&grid] {
        CRect rect;
        grid.GetEdit()->GetWindowRect(&rect);
        grid.ScreenToClient(&rect);
        return rect;
    };
    const CRect before = editorPlace();
    EXPECT_EQ(before, grid.GetEditRect({1, 2}));
    grid.GetColumn(0)->SetWidth(150);
    grid.GetColumn(1)->SetWidth(120);
    // No messages are handled between the width changes and this reading, so the editor must have
    // been moved within SetWidth itself.
    const CRect after = editorPlace();
    EXPECT_EQ(after, grid.GetEditRect({1, 2}));
    // Column 0 grew from 90 to 150, which shifts the cell by 60. Column 1 grew from 90 to 120,
    // which widens the editor by 30.
    EXPECT_EQ(after.left, before.left + 60);
    EXPECT_EQ(after.Width(), before.Width() + 30);
    EXPECT_TRUE(EditorShown(grid));
    EXPECT_EQ(grid.GetEdit()->GetWindowText(), "7") << "the typed text stays";
    EXPECT_EQ(owner.Count(VGN_SETDISPINFO), 0) << "nothing was committed";
}

// The report list view: notifications for clicks, keys, check boxes and column clicks; owner
// data asks only for the rows it shows; hit tests, sorting, label editing, index checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "GoldenImage.h"
#include "Scripted.h"
#include "platform/commctrl.h"

using namespace quorvin_test;

namespace platform::controls {
int listViewDisplayRequests(HWND window);
}

namespace {

// The parent window records what the list tells it, and the tests read that back from asked, codes
// and changes. These records grow for the whole test, so a test clears the ones it is about to
// check just before the action it examines.
struct ListViewFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        // Counted after the common controls are set up and before the parent exists. What the
        // set-up itself keeps is therefore part of the baseline, while the parent and its lists
        // must be gone again by TearDown.
        start = platform::liveObjectCounts();
        parent = std::make_unique<ScriptOwner>();
        parent->observe = [this](UINT message, WPARAM, LPARAM lParam) {
            if (message != WM_NOTIFY)
                return;
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Display requests and custom draw notices return before the push into codes. They
            // depend on how often the list paints, so exact comparisons of codes would otherwise
            // vary from run to run.
            if (header->code == LVN_GETDISPINFO) {
                auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
                // The set is ordered and drops duplicates, so begin() gives the lowest row asked
                // for and rbegin() the highest, however often a row is painted.
                asked.insert(info->item.iItem);
                // The text names its own cell, so a reader can tell which row and column were
                // asked for: row 123456, column 1 gives "r123456c1". snprintf cuts it to the size
                // the control offers and still ends it with a zero.
                if (info->item.mask & LVIF_TEXT)
                    std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "r%dc%d",
                                  info->item.iItem, info->item.iSubItem);
                return;
            }
            if (header->code == NM_CUSTOMDRAW)
                return;
            if (header->code == LVN_ITEMCHANGED) {
                // A state change lands in both records: its item and states in changes, and its
                // code in codes further down.
                auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
                changes.push_back({change->iItem, change->uOldState, change->uNewState});
            }
            if (header->code == LVN_COLUMNCLICK)
                columnClicked = reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem;
            codes.push_back(header->code);
        };
    }
    void TearDown() override
    {
        // The parent goes first, and with it a list that a test left open. The pump then handles
        // messages still queued, so that the counts below are taken once things have settled.
        parent.reset();
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    // Makes a report list with three columns of 100 pixels in a 400 x 300 window without a border.
    // With no scroll bar showing the client area is thus the full 400 x 300, which the scroll
    // tests count on. An owner data list is given just its row count; other lists get real rows.
    HWND makeList(DWORD style, DWORD extended, int rows)
    {
        // The child id 70 is the one that comes back as CtlID when an owner drawn list asks its
        // parent for measurements.
        HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style,
                                   10, 10, 400, 300, parent->handle,
                                   reinterpret_cast<HMENU>(intptr_t(70)), nullptr, nullptr);
        // A mask of 0 in wParam makes the message set the whole extended style instead of selected
        // bits.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended);
        const char* titles[] = {"代码", "名称", "现价"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = const_cast<char*>(titles[c]);
            column.cx = 100;
            column.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            SendMessage(list, LVM_INSERTCOLUMN, WPARAM(c), LPARAM(&column));
        }
        if (style & LVS_OWNERDATA) {
            SendMessage(list, LVM_SETITEMCOUNT, WPARAM(rows), 0);
        } else {
            for (int r = 0; r < rows; ++r) {
                // The codes are out of order on purpose of no sort: rows 0 to 4 get 600000,
                // 600007, 600004, 600001 and 600008, since 7, 14, 21 and 28 leave 7, 4, 1 and 8
                // modulo 10.
                std::string code = std::to_string(600000 + r * 7 % 10);
                LVITEM item;
                item.mask = LVIF_TEXT | LVIF_PARAM;
                item.iItem = r;
                item.pszText = code.data();
                // The item data falls as the row number rises, so row 0 carries 100 and row 3
                // carries 97. The sort test and the owner draw test rely on these values.
                item.lParam = 100 - r;
                SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
                std::string price = std::to_string(10 + r) + ".00";
                // The item is used again for the price in column 2, with the mask cut down to
                // text. Column 1 gets no text, so a pixel taken there shows the row's plain
                // background.
                item.mask = LVIF_TEXT;
                item.iSubItem = 2;
                item.pszText = price.data();
                SendMessage(list, LVM_SETITEMTEXT, WPARAM(r), LPARAM(&item));
            }
        }
        return list;
    }
    RECT rowRect(HWND list, int index, int part = LVIR_BOUNDS)
    {
        RECT r{};
        // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites it with
        // the result, so the part has to be stored before the message is sent.
        r.left = part;
        SendMessage(list, LVM_GETITEMRECT, WPARAM(index), LPARAM(&r));
        return r;
    }
    void clickAt(HWND list, int x, int y, bool twice = false)
    {
        // The tests work in client coordinates of the list, while injected mouse input takes
        // screen coordinates.
        POINT p{x, y};
        ClientToScreen(list, &p);
        platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
        // Both clicks are injected at one point before the queue is pumped, so they follow each
        // other closely enough to count as a double click.
        if (twice)
            platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
        platform::pumpMessages();
    }

    struct Change {
        int item;
        UINT oldState, newState;
        // std::find in the click test looks for a whole change and needs this comparison.
        bool operator==(const Change& o) const
        {
            return item == o.item && oldState == o.oldState && newState == o.newState;
        }
    };
    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> parent;
    std::set<int> asked;
    std::vector<UINT> codes;
    std::vector<Change> changes;
    // -1 means that no column was clicked yet, since 0 is a real column.
    int columnClicked = -1;
};

TEST_F(ListViewFixture, ClicksKeysAndColumnClicksNotifyTheParent)
{
    HWND list = makeList(LVS_SINGLESEL, LVS_EX_FULLROWSELECT, 5);
    // Drops what was recorded while the list was made, because the whole sequence is compared
    // below.
    codes.clear();
    RECT second = rowRect(list, 1);
    // x = 150 lies in the second column, beyond the label in the first one. The click selects the
    // row there because the list has LVS_EX_FULLROWSELECT.
    clickAt(list, 150, (second.top + second.bottom) / 2);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);
    // Two state changes are expected, with LVN_ITEMCHANGING before LVN_ITEMCHANGED in both. The
    // focus notice precedes them and NM_CLICK closes the sequence, so a parent that handles the
    // click already finds the row selected.
    std::vector<UINT> expected{NM_SETFOCUS,      LVN_ITEMCHANGING, LVN_ITEMCHANGED,
                               LVN_ITEMCHANGING, LVN_ITEMCHANGED,  NM_CLICK};
    EXPECT_EQ(codes, expected);
    changes.clear();
    codes.clear();
    platform::injectKeyPress(VK_DOWN);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1) << "single selection";
    // The key is reported before the selection moves. In the change looked for next, row 1 goes
    // from selected and focused to focused alone, so it loses the selection in a step of its own,
    // ahead of the focus.
    EXPECT_EQ(codes.front(), LVN_KEYDOWN);
    // The old item loses selection and focus, the new one gains both.
    EXPECT_NE(std::find(changes.begin(), changes.end(),
                        Change{1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_FOCUSED}),
              changes.end());
    codes.clear();
    // Index 3 is the fourth row. The selection stood on row 2, so the double click also has to
    // move it.
    RECT third = rowRect(list, 3);
    clickAt(list, 150, (third.top + third.bottom) / 2, true);
    EXPECT_NE(std::find(codes.begin(), codes.end(), NM_DBLCLK), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ITEMACTIVATE), codes.end());
    HWND header = HWND(SendMessage(list, LVM_GETHEADER, 0, 0));
    RECT column;
    // The header answers in its own client coordinates, which is why the point is converted
    // through the header and not the list. The middle of the column keeps the click clear of the
    // dividers at its edges.
    SendMessage(header, HDM_GETITEMRECT, 1, LPARAM(&column));
    POINT p{(column.left + column.right) / 2, (column.top + column.bottom) / 2};
    ClientToScreen(header, &p);
    platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
    platform::pumpMessages();
    EXPECT_EQ(columnClicked, 1);
}

TEST_F(ListViewFixture, OwnerDataAsksOnlyForTheRowsItShows)
{
    HWND list = makeList(LVS_OWNERDATA, LVS_EX_FULLROWSELECT, 1000000);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1000000);
    // The picture itself is not looked at. Rendering makes the list paint, and painting is what
    // sends the requests that fill asked; the bitmap belongs to the caller and is deleted at once.
    HBITMAP picture = platform::renderWindow(parent->handle);
    DeleteObject(picture);
    int page = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(*asked.begin(), 0);
    // With a page of n whole rows, rows 0 to n - 1 fit and row n may show in part at the bottom,
    // so the highest row allowed is n itself.
    EXPECT_LE(*asked.rbegin(), page) << "rows below the window are not asked for";
    asked.clear();
    // FALSE asks for the row to be wholly visible, which puts the last row at the bottom of the
    // view. For a page of 15 the whole rows are 999985 to 999999, and the lower bound below leaves
    // room for one partly shown row above them.
    SendMessage(list, LVM_ENSUREVISIBLE, 999999, FALSE);
    picture = platform::renderWindow(parent->handle);
    DeleteObject(picture);
    ASSERT_FALSE(asked.empty());
    EXPECT_GE(*asked.begin(), 999999 - page);
    EXPECT_EQ(*asked.rbegin(), 999999);
    // "r123456c1" takes 9 characters and the zero, so 16 bytes hold it uncut. The row is far from
    // the view, which shows that its text is fetched from the parent on request.
    char text[16] = {};
    LVITEM item;
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, 123456, LPARAM(&item));
    EXPECT_STREQ(text, "r123456c1");
    // Selection states are kept by the control for owner data.
    LVITEM state;
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 500000, LPARAM(&state));
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 500000);
}

TEST_F(ListViewFixture, CheckBoxesToggleByClickAndSpace)
{
    HWND list = makeList(0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, 3);
    // State image 1 is the empty box and 2 the checked one. The macro shifts the index into bits
    // 12 to 15, so these states read as 0x1000 and 0x2000, and a new row starts with the empty
    // box.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK),
              LRESULT(INDEXTOSTATEIMAGEMASK(1)));
    LVHITTESTINFO hit;
    RECT row = rowRect(list, 0);
    // Eight pixels in from the left edge of the row falls inside the check box. The hit test
    // confirms this before the same point is clicked.
    hit.pt = POINT{row.left + 8, (row.top + row.bottom) / 2};
    SendMessage(list, LVM_HITTEST, 0, LPARAM(&hit));
    EXPECT_EQ(hit.iItem, 0);
    EXPECT_EQ(hit.flags, LVHT_ONITEMSTATEICON);
    clickAt(list, hit.pt.x, hit.pt.y);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK),
              LRESULT(INDEXTOSTATEIMAGEMASK(2)));
    changes.clear();
    // The lambda is called on the spot to supply the message's lParam. Its item is static because
    // the address is used after the lambda has returned. Row 1 gets the focus because the space
    // key acts on the focused row.
    SendMessage(list, LVM_SETITEMSTATE, 1, [] {
        static LVITEM focus;
        focus.state = LVIS_FOCUSED | LVIS_SELECTED;
        focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        return LPARAM(&focus);
    }());
    // Injected keys go to the focus window, so the list has to hold the focus before the space is
    // sent.
    SetFocus(list);
    platform::injectKeyPress(VK_SPACE);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK),
              LRESULT(INDEXTOSTATEIMAGEMASK(2)));
    ASSERT_FALSE(changes.empty());
    // Giving row 1 the focus and selection was recorded in changes as well, so just the last entry
    // is checked: it is the toggle from image 1 to image 2.
    EXPECT_EQ(changes.back().oldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changes.back().newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
}

// The comparison for LVM_SORTITEMS: a negative result puts a first. The third argument is the
// wParam of the message, so the 0 sent by the test means ascending. Returning the difference as an
// int suits the small values 97 to 100 that the rows carry.
int CALLBACK byParam(LPARAM a, LPARAM b, LPARAM descending)
{
    return descending ? int(b - a) : int(a - b);
}

TEST_F(ListViewFixture, SortLabelEditAndIndexChecks)
{
    HWND list = makeList(LVS_EDITLABELS, LVS_EX_FULLROWSELECT, 4);
    // Rows carry lParam 100, 99, 98, 97: ascending order reverses them.
    SendMessage(list, LVM_SORTITEMS, 0, LPARAM(&byParam));
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = 0;
    SendMessage(list, LVM_GETITEM, 0, LPARAM(&item));
    EXPECT_EQ(item.lParam, 97);
    // Label edit: the edit appears over the label; Enter ends it and the parent accepts.
    parent->answer = [](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        // TRUE accepts the new text. For other messages handled is left alone, so they get their
        // usual treatment.
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ENDLABELEDIT) {
            handled = true;
            return TRUE;
        }
        return 0;
    };
    HWND edit = HWND(SendMessage(list, LVM_EDITLABEL, 2, 0));
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetFocus(), edit);
    // Selects the whole old label, so that the typed text replaces it and is not added to it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    platform::injectText(utf8(u8"新名"));
    platform::injectKeyPress(VK_RETURN);
    platform::pumpMessages();
    EXPECT_FALSE(IsWindow(edit));
    char text[16] = {};
    LVITEM get;
    get.iSubItem = 0;
    get.pszText = text;
    get.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, 2, LPARAM(&get));
    EXPECT_STREQ(text, "新名");
    // A text copy never cuts a character: 3 bytes hold one character and the zero.
    get.cchTextMax = 3;
    // Filled with a visible character so that a missing end zero would show up in the comparison.
    std::memset(text, 'x', sizeof text);
    SendMessage(list, LVM_GETITEMTEXT, 2, LPARAM(&get));
    EXPECT_STREQ(text, "新");
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_BEGINLABELEDIT), codes.end());
    // The checks below run without the label handler.
    parent->answer = nullptr;
    struct Case {
        UINT message;
        WPARAM wParam;
        LRESULT expected;
    };
    RECT r{};
    // The list has rows 0 to 3 and columns 0 to 2, so 4 and 3 are the first indexes past the end.
    // The expected answer follows the message: FALSE for an action, -1 for a search, 0 for a width
    // and a null window for a label edit.
    const Case cases[] = {
        {LVM_DELETEITEM, 4, FALSE},  {LVM_DELETEITEM, WPARAM(-1), FALSE},
        {LVM_GETITEMRECT, 9, FALSE}, {LVM_ENSUREVISIBLE, 4, FALSE},
        {LVM_GETNEXTITEM, 7, -1},    {LVM_GETCOLUMNWIDTH, 3, 0},
        {LVM_EDITLABEL, 8, 0},
    };
    // The same rectangle is passed with each message because LVM_GETITEMRECT needs one to write
    // to.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(list, c.message, c.wParam, LPARAM(&r)), c.expected) << c.message;
    // A valid index still works after the refused ones, and 4 - 1 = 3 rows shows that none of
    // those removed a row.
    EXPECT_EQ(SendMessage(list, LVM_DELETEITEM, 0, 0), TRUE);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
}

// A list view of the given view with `rows` items "项目 n" (no columns), 400 x 300.
HWND makeView(HWND parent, DWORD view, int rows, HIMAGELIST large = nullptr)
{
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | view, 10, 10, 400, 300,
                               parent, reinterpret_cast<HMENU>(intptr_t(71)), nullptr, nullptr);
    if (large)
        SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, LPARAM(large));
    for (int r = 0; r < rows; ++r) {
        std::string text = "项目 " + std::to_string(r);
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = r;
        // The images alternate between 0 and 1. Views made without an image list have nothing to
        // show for them.
        item.iImage = r % 2;
        item.pszText = text.data();
        SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
    }
    return list;
}

TEST_F(ListViewFixture, IconAndListViewsLayItemsOutInCells)
{
    HWND icons = makeView(parent->handle, LVS_ICON, 60);
    RECT cell = rowRect(icons, 0);
    int width = cell.right - cell.left, height = cell.bottom - cell.top;
    EXPECT_EQ(width, 76);
    int perRow = 400 / width; // 5
    // Rows from left to right: item 6 is the second of the second row.
    RECT six = rowRect(icons, 6);
    // With 5 cells of 76 pixels to a row, item 6 = 1 * 5 + 1 stands in row 1, column 1, so its
    // left edge is one cell width and its top one cell height.
    EXPECT_EQ(six.left, width);
    EXPECT_EQ(six.top, height);
    RECT icon = rowRect(icons, 6, LVIR_ICON), label = rowRect(icons, 6, LVIR_LABEL);
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_GE(label.top, icon.bottom);
    struct Hit {
        POINT at;
        int item;
        UINT flags;
    };
    // The first two points are the middles of the image and the label. The last has x = 5 * 76 + 2
    // = 382, still within the 400 pixel window but past the fifth column, so no item may claim it.
    const Hit hits[] = {
        {{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}, 6, LVHT_ONITEMICON},
        {{(label.left + label.right) / 2, (label.top + label.bottom) / 2}, 6, LVHT_ONITEMLABEL},
        {{six.left + 1, icon.top + 1}, -1, LVHT_NOWHERE}, // beside the image, in the cell
        {{perRow * width + 2, 5}, -1, LVHT_NOWHERE},       // right of the last column
    };
    for (const Hit& hit : hits) {
        LVHITTESTINFO info{};
        info.pt = hit.at;
        EXPECT_EQ(SendMessage(icons, LVM_HITTEST, 0, LPARAM(&info)), hit.item);
        EXPECT_EQ(info.flags, hit.flags);
    }
    // Arrows: along a row by one, across rows by a row of cells.
    clickAt(icons, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
    struct Step {
        int key;
        int focus;
    };
    // The click above put the focus on item 6, and each step starts where the one before ended: 7,
    // then 7 + 5 = 12, 11, 6 and 1. The last Up would lead above the first row, so the focus stays
    // on 1.
    for (const Step& step : {Step{VK_RIGHT, 7}, Step{VK_DOWN, 7 + perRow}, Step{VK_LEFT, 6 + perRow},
                             Step{VK_UP, 6}, Step{VK_UP, 1}, Step{VK_UP, 1}}) {
        platform::injectKeyPress(step.key);
        platform::pumpMessages();
        EXPECT_EQ(SendMessage(icons, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), step.focus)
            << "key " << step.key;
    }
    // Scrolled by rows of cells.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(icons, SB_VERT, &info));
    // The range counts rows of cells and not pixels: 60 items in rows of 5 make 12 rows, numbered
    // 0 to 11. The page is the number of whole rows that fit in 300 pixels.
    EXPECT_EQ(info.nMax, 60 / perRow - 1);
    EXPECT_EQ(int(info.nPage), 300 / height);
    SendMessage(icons, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    // Item 5 opens the second row, so after one line down it stands at the top.
    EXPECT_EQ(rowRect(icons, perRow).top, 0);
    DestroyWindow(icons);

    HWND list = makeView(parent->handle, LVS_LIST, 100);
    EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(100, 0)));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 100);
    int rowHeight = rowRect(list, 0).bottom - rowRect(list, 0).top;
    int perColumn = 300 / rowHeight;
    // Columns from top to bottom.
    EXPECT_EQ(rowRect(list, 1).top, rowHeight);
    // Items fill a column downwards before the next one begins, so item perColumn is the first of
    // the second column, at x = 100.
    EXPECT_EQ(rowRect(list, perColumn).left, 100);
    EXPECT_EQ(rowRect(list, perColumn).top, 0);
    LVHITTESTINFO hit{};
    // x = 150 lies in the second column and y just inside its second row, which makes item
    // perColumn + 1.
    hit.pt = POINT{150, rowHeight + 2};
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, LPARAM(&hit)), perColumn + 1);
    // Scrolled sideways by columns; the arrows go down a column and across columns.
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
    // The division rounds up so that a column that is partly filled counts too. With 17 items to a
    // column, 116 / 17 gives 6 columns, numbered 0 to 5.
    EXPECT_EQ(info.nMax, (100 + perColumn - 1) / perColumn - 1);
    // Four columns of 100 pixels fill the 400 pixel view.
    EXPECT_EQ(int(info.nPage), 4);
    SendMessage(list, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), perColumn);
    EXPECT_EQ(rowRect(list, perColumn).left, 0);
    // Scrolled back to the start, so that the point (5, 2) clicked next is on item 0. Down then
    // leads to item 1, and Right to the same place one column on.
    SendMessage(list, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    clickAt(list, 5, 2);
    platform::injectKeyPress(VK_DOWN);
    platform::injectKeyPress(VK_RIGHT);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 1 + perColumn);
    DestroyWindow(list);
}

TEST_F(ListViewFixture, ReportColumnsWiderThanTheViewScrollSideways)
{
    HWND list = makeList(0, LVS_EX_FULLROWSELECT, 5);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(list, SB_HORZ, &info);
    EXPECT_EQ(info.nMax, 0); // 300 pixels of columns fit
    for (int c = 0; c < 3; ++c)
        SendMessage(list, LVM_SETCOLUMNWIDTH, WPARAM(c), MAKELPARAM(200, 0));
    GetScrollInfo(list, SB_HORZ, &info);
    // Three columns of 200 make 600 pixels, numbered 0 to 599. A page of 400 leaves 600 - 400 =
    // 200 as the farthest position, the limit that the steps below run into.
    EXPECT_EQ(info.nMax, 599);
    EXPECT_EQ(int(info.nPage), 400);
    struct Step {
        const char* action;
        std::function<void()> run;
        int scrolled;
    };
    // The steps build on each other. A page right would reach 400 and stops at 200; a line left
    // takes off 16, giving 184. LVM_SCROLL by 1000 stops at 200 again. Narrowing the last column
    // to 50 makes the total 450, so the position falls back to 450 - 400 = 50.
    const Step steps[] = {
        {"page right", [&] { SendMessage(list, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0); }, 200},
        {"line left", [&] { SendMessage(list, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0); }, 184},
        {"thumb to 50", [&] {
             SCROLLINFO track{};
             track.cbSize = sizeof track;
             track.fMask = SIF_TRACKPOS;
             // The thumb's place is given twice, as the bar's track position and in the high word
             // of the message, so both sources agree on 50.
             track.nTrackPos = 50;
             SetScrollInfo(list, SB_HORZ, &track, FALSE);
             SendMessage(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), 0);
         }, 50},
        {"LVM_SCROLL by 1000", [&] { SendMessage(list, LVM_SCROLL, 1000, 0); }, 200},
        {"columns narrower again", [&] {
             SendMessage(list, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(50, 0));
         }, 50},
    };
    for (const Step& step : steps) {
        step.run();
        SCOPED_TRACE(step.action);
        RECT second{};
        // LVM_GETSUBITEMRECT takes the column in top and the wanted part in left, and then
        // overwrites both with the result. The row is its wParam.
        second.top = 1;
        second.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETSUBITEMRECT, 0, LPARAM(&second));
        // The second column starts at 200 when nothing is scrolled, so at position 184 it starts
        // at 16.
        EXPECT_EQ(second.left, 200 - step.scrolled);
        GetScrollInfo(list, SB_HORZ, &info);
        EXPECT_EQ(info.nPos, step.scrolled);
        // The header moves with the columns.
        RECT header;
        GetWindowRect(HWND(SendMessage(list, LVM_GETHEADER, 0, 0)), &header);
        POINT origin{header.left, header.top};
        ScreenToClient(list, &origin);
        EXPECT_EQ(origin.x, -step.scrolled);
    }
    DestroyWindow(list);
}

// A report view shows its vertical bar while its rows run past the page and hides it once they
// fit, whether it was made with the bar or without; LVS_NOSCROLL keeps it off.
TEST_F(ListViewFixture, AReportViewShowsItsVerticalBarWhileItsRowsRunPastThePage)
{
    // Reads the style bit, which is expected to follow the bar as it comes and goes.
    auto barShown = [](HWND list) { return (GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL) != 0; };
    struct Case {
        const char* name;
        DWORD style;
        int rows;
        bool shown;
    };
    // Forty rows run past the 300 pixel height and three do not. The second case starts with the
    // bar in its style and must lose it; the third shows that LVS_NOSCROLL wins over the number of
    // rows.
    for (const Case c : {Case{"many rows, made without the bar", 0, 40, true},
                         Case{"few rows, made with the bar", WS_VSCROLL, 3, false},
                         Case{"many rows, LVS_NOSCROLL", LVS_NOSCROLL, 40, false}}) {
        SCOPED_TRACE(c.name);
        HWND list = makeList(c.style, LVS_EX_FULLROWSELECT, c.rows);
        EXPECT_EQ(barShown(list), c.shown);
        DestroyWindow(list);
    }
    // Rows added past the page bring the bar; deleted again, it goes.
    HWND list = makeList(0, LVS_EX_FULLROWSELECT, 3);
    EXPECT_FALSE(barShown(list));
    for (int r = 0; r < 40; ++r) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        // Each row goes in behind the present last one, so the list ends with 43 rows.
        item.iItem = 3 + r;
        item.pszText = const_cast<char*>("600000");
        SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
    }
    EXPECT_TRUE(barShown(list));
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_FALSE(barShown(list));
    DestroyWindow(list);
}

// Columns wider than a report view bring its horizontal bar and columns that fit take it away,
// made with `WS_HSCROLL` or without (LVS_NOSCROLL: never). Each bar narrows the other's page:
// rows that fit only below no horizontal bar bring the vertical one too, and so do columns that
// fit only beside no vertical bar.
TEST_F(ListViewFixture, AReportViewShowsItsHorizontalBarWhileItsColumnsRunPastTheView)
{
    auto setWidths = [](HWND list, int width) {
        for (int c = 0; c < 3; ++c)
            SendMessage(list, LVM_SETCOLUMNWIDTH, WPARAM(c), MAKELPARAM(width, 0));
    };
    // Returns the horizontal bar first and the vertical one second; the pairs compared below use
    // that order.
    auto bars = [](HWND list) {
        LONG_PTR style = GetWindowLongPtr(list, GWL_STYLE);
        return std::make_pair((style & WS_HSCROLL) != 0, (style & WS_VSCROLL) != 0);
    };
    auto across = [](HWND list) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(list, SB_HORZ, &info);
        return info;
    };
    // The height of a horizontal bar also serves as the width of a vertical one below, so the test
    // expects both bars to be equally thick.
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        const char* name;
        DWORD style;
        int rows, columnWidth;
        bool horizontal, vertical;
    };
    // Columns of 133 make 399 pixels, one less than the view. They fit until the 40 rows bring the
    // vertical bar, which leaves less than 399, so the horizontal bar must come as well.
    for (const Case c : {Case{"columns that fit", 0, 5, 100, false, false},
                         Case{"columns past the view", 0, 5, 200, true, false},
                         Case{"rows and columns past the view", 0, 40, 200, true, true},
                         Case{"columns that fit only beside no vertical bar", 0, 40, 133, true, true},
                         Case{"columns that fit, made with the bar", WS_HSCROLL, 5, 100, false, false},
                         Case{"columns past the view, LVS_NOSCROLL", LVS_NOSCROLL, 40, 200, false, false}}) {
        SCOPED_TRACE(c.name);
        HWND list = makeList(c.style, LVS_EX_FULLROWSELECT, c.rows);
        setWidths(list, c.columnWidth);
        EXPECT_EQ(bars(list), std::make_pair(c.horizontal, c.vertical));
        RECT client;
        GetClientRect(list, &client);
        EXPECT_EQ(client.right, 400 - (c.vertical ? bar : 0));
        EXPECT_EQ(client.bottom, 300 - (c.horizontal ? bar : 0));
        if (c.horizontal) {
            SCROLLINFO info = across(list);
            EXPECT_EQ(info.nMax, 3 * c.columnWidth - 1);
            // The page is the client width that is left beside a vertical bar, and not the full
            // 400.
            EXPECT_EQ(int(info.nPage), client.right);
        }
        DestroyWindow(list);
    }
    // Five rows that fill the list, four of which fit above a horizontal bar: wide columns bring
    // both bars, narrow ones take both away.
    HWND list = makeList(0, LVS_EX_FULLROWSELECT, 5);
    RECT first = rowRect(list, 0);
    const int row = first.bottom - first.top;
    // first.top is the height of the header, as the rows start below it. The larger of the two
    // sums lets five rows fit without a bar and four above one. With rows of 20 and a bar of 17,
    // max(100, 97) = 100: all five fit, but the 83 pixels above a bar hold just four.
    SetWindowPos(list, nullptr, 0, 0, 400, first.top + std::max(5 * row, 4 * row + bar),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(bars(list), std::make_pair(false, false));
    setWidths(list, 200);
    // The wide columns bring the horizontal bar, the bar takes the room of the fifth row, and the
    // missing room brings the vertical bar.
    EXPECT_EQ(bars(list), std::make_pair(true, true));
    // A row fewer takes the vertical bar away: the header spans the wider client again and,
    // when the view was scrolled to its right end, keeps with the rows as they scroll back.
    for (const auto& [scrolled, after] : {std::pair{100, 100}, std::pair{600 - (400 - bar), 200}}) {
        SCOPED_TRACE(scrolled);
        // LVM_SCROLL moves by an amount and not to a position, so the present offset is taken off
        // first. The second pass starts from the 100 that the first one left.
        SendMessage(list, LVM_SCROLL, WPARAM(scrolled - int(across(list).nPos)), 0);
        ASSERT_EQ(int(across(list).nPos), scrolled);
        SendMessage(list, LVM_DELETEITEM, 4, 0);
        EXPECT_EQ(bars(list), std::make_pair(true, false));
        // Without the vertical bar the view is 400 wide and can scroll 600 - 400 = 200 at most. An
        // offset of 100 is therefore kept, while the old right end, 200 plus the bar width, comes
        // back to 200.
        EXPECT_EQ(int(across(list).nPos), after);
        RECT second{};
        second.top = 1;
        second.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETSUBITEMRECT, 0, LPARAM(&second));
        EXPECT_EQ(second.left, 200 - after);
        RECT outer, header;
        GetWindowRect(list, &outer);
        GetWindowRect(HWND(SendMessage(list, LVM_GETHEADER, 0, 0)), &header);
        EXPECT_EQ(header.left - outer.left, -after);
        // The header begins left of the view by the scrolled amount and must still reach its right
        // edge, so its window is wider than the view by that amount.
        EXPECT_EQ(header.right, outer.right);
        // Puts the fifth row back so that the next pass, and the narrowing after the loop, start
        // with both bars again.
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = 4;
        item.pszText = const_cast<char*>("600004");
        SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
        EXPECT_EQ(bars(list), std::make_pair(true, true));
    }
    setWidths(list, 100);
    EXPECT_EQ(bars(list), std::make_pair(false, false));
    DestroyWindow(list);
}

// The horizontal bar is worked with the mouse: its arrows, its track and its thumb move the rows
// and the header by the same amount, and so does the wheel with Shift held.
TEST_F(ListViewFixture, TheHorizontalBarScrollsRowsAndHeaderTogether)
{
    HWND list = makeList(0, LVS_EX_FULLROWSELECT, 5);
    for (int c = 0; c < 3; ++c)
        SendMessage(list, LVM_SETCOLUMNWIDTH, WPARAM(c), MAKELPARAM(200, 0));
    ASSERT_TRUE(GetWindowLongPtr(list, GWL_STYLE) & WS_HSCROLL);
    HWND header = HWND(SendMessage(list, LVM_GETHEADER, 0, 0));
    RECT outer;
    GetWindowRect(list, &outer);
    // Nine pixels in from the edges is inside the bar and inside the arrow at each end. These are
    // screen coordinates, taken from the window rectangle.
    const int barY = outer.bottom - 9, rightArrow = outer.right - 9, leftArrow = outer.left + 9;
    auto click = [](int x, int y) {
        platform::injectMouseClick(platform::MouseButton::Left, x, y);
        platform::pumpMessages();
    };
    // The move is split in two, so the drag is seen as a movement and not as a jump. The input is
    // queued in order and handled by one pump at the end.
    auto drag = [](int fromX, int toX, int y) {
        platform::injectMouseButton(platform::MouseButton::Left, true, fromX, y);
        platform::injectMouseMove((fromX + toX) / 2, y);
        platform::injectMouseMove(toX, y);
        platform::injectMouseButton(platform::MouseButton::Left, false, toX, y);
        platform::pumpMessages();
    };
    // Where the thumb is now (the bar has a square arrow at each end).
    auto thumbMiddle = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(list, SB_HORZ, &info);
        const int arrow = GetSystemMetrics(SM_CYHSCROLL), track = 400 - 2 * arrow;
        // The thumb takes the same share of the track as the page takes of the range. With arrows
        // of 17 the track is 366 and the thumb 366 * 400 / 600 = 244. At position 184 it has moved
        // 122 * 184 / 200 = 112, so its middle lies 17 + 112 + 122 = 251 from the left.
        const int span = info.nMax - info.nMin + 1, length = track * int(info.nPage) / span;
        // This is the divisor below, so the range has to be longer than the page; the list is wide
        // enough for that in the steps that use the thumb.
        const int travel = span - int(info.nPage);
        return outer.left + arrow + (track - length) * info.nPos / travel + length / 2;
    };
    struct Step {
        const char* action;
        std::function<void()> run;
        int scrolled; // -1: somewhere strictly between the ends
    };
    // Each step starts from the position the last one left: 0 to 16 by the arrow, then a page that
    // stops at 200, then 184. The short thumb drag has no exact result because it depends on the
    // size of the arrows, so it is just required to end between 0 and 200. The wheel turns three
    // lines of 16, which leaves 152.
    const Step steps[] = {
        {"right arrow", [&] { click(rightArrow, barY); }, 16},
        {"track right of the thumb", [&] { click(outer.right - 40, barY); }, 200},
        {"left arrow", [&] { click(leftArrow, barY); }, 184},
        {"thumb dragged past the left end", [&] { drag(thumbMiddle(), outer.left - 100, barY); }, 0},
        {"thumb dragged a little way", [&] { int x = thumbMiddle(); drag(x, x + 50, barY); }, -1},
        {"thumb dragged past the right end", [&] { drag(thumbMiddle(), outer.right + 100, barY); }, 200},
        {"wheel up with Shift", [&] {
             SetFocus(list); // the wheel turns the focus window
             platform::injectKey(VK_SHIFT, true);
             platform::injectMouseWheel(WHEEL_DELTA, (outer.left + outer.right) / 2, outer.top + 60);
             platform::injectKey(VK_SHIFT, false);
             platform::pumpMessages();
         }, 200 - 3 * 16},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        step.run();
        const int position = GetScrollPos(list, SB_HORZ);
        if (step.scrolled >= 0) {
            EXPECT_EQ(position, step.scrolled);
        } else {
            EXPECT_GT(position, 0);
            EXPECT_LT(position, 200);
        }
        RECT second{};
        second.top = 1;
        second.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETSUBITEMRECT, 0, LPARAM(&second));
        EXPECT_EQ(second.left, 200 - position);
        RECT placed;
        GetWindowRect(header, &placed);
        EXPECT_EQ(placed.left - outer.left, -position);
        // A click on the rows lands on the cell under the pointer.
        LVHITTESTINFO hit{};
        // y = 40 is below the header. The column follows from the unscrolled x: at position 16,
        // 366 / 200 is column 1, and at 200, 550 / 200 is column 2.
        hit.pt = POINT{350, 40};
        SendMessage(list, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
        EXPECT_EQ(hit.iSubItem, (350 + position) / 200);
    }
    // The second column's divider dragged 60 pixels to the left narrows it to 140: the view
    // can then scroll only 140 pixels, and the header keeps with the rows.
    ASSERT_EQ(GetScrollPos(list, SB_HORZ), 152);
    // The second column ends at 400 unscrolled, so at offset 152 its divider is 248 pixels from
    // the left edge of the list. y = 8 lies within the header.
    const int divider = outer.left + 400 - 152, headerY = outer.top + 8;
    drag(divider, divider - 60, headerY);
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 140);
    // The columns now make 200 + 140 + 200 = 540 pixels, and 540 - 400 = 140 is less than the old
    // offset of 152.
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 140);
    RECT placed;
    GetWindowRect(header, &placed);
    EXPECT_EQ(placed.left - outer.left, -140);
    RECT third{};
    third.top = 2;
    third.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETSUBITEMRECT, 0, LPARAM(&third));
    // The third column starts at 200 + 140 = 340 before scrolling.
    EXPECT_EQ(third.left, 340 - 140);
    // Columns narrowed to fit take the bar away and bring the rows and the header home.
    for (int c = 0; c < 3; ++c)
        SendMessage(list, LVM_SETCOLUMNWIDTH, WPARAM(c), MAKELPARAM(100, 0));
    EXPECT_FALSE(GetWindowLongPtr(list, GWL_STYLE) & WS_HSCROLL);
    GetWindowRect(header, &placed);
    EXPECT_EQ(placed.left, outer.left);
    EXPECT_EQ(rowRect(list, 0).left, 0);
    DestroyWindow(list);
}

// A width set on the header itself (HDM_SETITEM) or through LVM_SETCOLUMN is asked of the
// parent (HDN_ITEMCHANGING, which may refuse it) and told to it (HDN_ITEMCHANGED), and the view
// follows at once: its horizontal bar, the rows and the header's place.
TEST_F(ListViewFixture, AWidthSetOnTheHeaderIsNotifiedAndTheViewFollows)
{
    struct Notice {
        // Width is -1 when the notice carries no item or an item without a width, so such a notice
        // cannot pass for a real width in the comparisons.
        UINT code;
        int item, width;
        bool operator==(const Notice& o) const
        {
            return code == o.code && item == o.item && width == o.width;
        }
    };
    std::vector<Notice> notices;
    bool refuse = false;
    // The fixture's recorder is kept and called first, so codes and changes go on being filled
    // while this test adds its own list.
    auto recordCodes = parent->observe;
    parent->observe = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        recordCodes(message, wParam, lParam);
        auto* header = reinterpret_cast<NMHEADER*>(lParam);
        // The pointer is only read as a header notice once the message is known to be WM_NOTIFY;
        // for other messages lParam can be something else.
        if (message == WM_NOTIFY &&
            (header->hdr.code == HDN_ITEMCHANGING || header->hdr.code == HDN_ITEMCHANGED))
            notices.push_back({header->hdr.code, header->iItem,
                               header->pitem && (header->pitem->mask & HDI_WIDTH)
                                   ? header->pitem->cxy
                                   : -1});
    };
    parent->answer = [&](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        // TRUE in answer to HDN_ITEMCHANGING refuses the change. With refuse off, handled is false
        // and the notice takes its normal course.
        handled = refuse && message == WM_NOTIFY &&
                  reinterpret_cast<NMHDR*>(lParam)->code == HDN_ITEMCHANGING;
        return handled ? TRUE : 0;
    };
    auto across = [](HWND list) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(list, SB_HORZ, &info);
        return info;
    };
    struct Setter {
        const char* name;
        std::function<LRESULT(HWND list, int column, int width)> set;
    };
    // Both ways of setting a width share one signature, so the loop below holds them to the same
    // notices, ranges and offsets.
    const Setter setters[] = {
        {"HDM_SETITEM on the header", [](HWND list, int column, int width) {
             HDITEM item;
             item.mask = HDI_WIDTH;
             item.cxy = width;
             return SendMessage(HWND(SendMessage(list, LVM_GETHEADER, 0, 0)), HDM_SETITEM,
                                WPARAM(column), LPARAM(&item));
         }},
        {"LVM_SETCOLUMN", [](HWND list, int column, int width) {
             LVCOLUMN item;
             item.mask = LVCF_WIDTH;
             item.cx = width;
             return SendMessage(list, LVM_SETCOLUMN, WPARAM(column), LPARAM(&item));
         }},
    };
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        HWND list = makeList(0, LVS_EX_FULLROWSELECT, 5);
        HWND header = HWND(SendMessage(list, LVM_GETHEADER, 0, 0));
        // Making the columns may send notices of its own, and the lists compared below must start
        // empty.
        notices.clear();
        // Wider than the view: the bar comes with the new range and the rows are as wide.
        EXPECT_TRUE(setter.set(list, 2, 400));
        EXPECT_EQ(notices, (std::vector<Notice>{{HDN_ITEMCHANGING, 2, 400},
                                                {HDN_ITEMCHANGED, 2, 400}}));
        EXPECT_TRUE(GetWindowLongPtr(list, GWL_STYLE) & WS_HSCROLL);
        RECT client;
        GetClientRect(list, &client);
        SCROLLINFO info = across(list);
        // The columns are 100 + 100 + 400 = 600 pixels wide. The position is still 0, so the right
        // edge of the row is that same total.
        EXPECT_EQ(info.nMax, 599);
        EXPECT_EQ(int(info.nPage), client.right);
        EXPECT_EQ(rowRect(list, 0).right, 600);
        // Scrolled to the right end and narrowed: the view scrolls back with the header.
        SendMessage(list, LVM_SCROLL, 1000, 0);
        ASSERT_EQ(across(list).nPos, 600 - client.right);
        // The total falls to 450. In a 400 pixel client the offset goes from 200 back to 50, and
        // the third column, which starts at 200 unscrolled, is then at 150.
        EXPECT_TRUE(setter.set(list, 2, 250));
        info = across(list);
        EXPECT_EQ(info.nMax, 449);
        EXPECT_EQ(info.nPos, 450 - client.right);
        RECT third{};
        third.top = 2;
        third.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETSUBITEMRECT, 0, LPARAM(&third));
        EXPECT_EQ(third.left, 200 - info.nPos);
        RECT outer, placed;
        GetWindowRect(list, &outer);
        GetWindowRect(header, &placed);
        EXPECT_EQ(placed.left - outer.left, -info.nPos);
        // A change the parent refuses is not made and not told.
        notices.clear();
        // Switched on just around the one call, so the notices hold that single refused question
        // and the width stays at the 250 set before.
        refuse = true;
        EXPECT_FALSE(setter.set(list, 2, 100));
        refuse = false;
        EXPECT_EQ(notices, (std::vector<Notice>{{HDN_ITEMCHANGING, 2, 100}}));
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 2, 0), 250);
        EXPECT_EQ(across(list).nMax, 449);
        DestroyWindow(list);
    }
    // Both handlers refer to local variables of this test, so they are taken off before it ends;
    // the parent outlives it and gets more messages in TearDown.
    parent->observe = recordCodes;
    parent->answer = nullptr;
}

// A divider dragged while the view is scrolled stays under the pointer all the way, with the
// rows beside it; the view keeps its offset while the divider moves and takes the narrower
// range once the button is released (or the header loses the pointer).
TEST_F(ListViewFixture, ADividerDraggedWhileScrolledFollowsThePointer)
{
    auto across = [](HWND list) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(list, SB_HORZ, &info);
        return info;
    };
    struct Case {
        const char* name;
        int scrolled, distance;
        bool released; // false: the capture is taken from the header before the button goes up
    };
    // The offset kept in the end is the smaller of the old one and the new limit. At 200 with -60
    // the total is 540 and the limit 140; with +60 the limit is 260, so 200 stays. At 150 with
    // -100 the limit is 100.
    for (const Case c : {Case{"right end, narrower", 200, -60, true},
                         Case{"right end, wider", 200, 60, true},
                         Case{"part way, narrower past the range", 150, -100, true},
                         Case{"right end, capture lost", 200, -60, false}}) {
        SCOPED_TRACE(c.name);
        HWND list = makeList(0, LVS_EX_FULLROWSELECT, 5);
        for (int column = 0; column < 3; ++column)
            SendMessage(list, LVM_SETCOLUMNWIDTH, WPARAM(column), MAKELPARAM(200, 0));
        HWND header = HWND(SendMessage(list, LVM_GETHEADER, 0, 0));
        RECT outer;
        GetWindowRect(list, &outer);
        ASSERT_EQ(int(across(list).nPage), 400);
        // The list is new and stands at 0, so the amount to scroll by is also the position
        // reached.
        SendMessage(list, LVM_SCROLL, WPARAM(c.scrolled), 0);
        ASSERT_EQ(across(list).nPos, c.scrolled);
        // The second column's divider, and where the rows have the third column start.
        auto divider = [&] {
            // The divider as the header has it: the item's right edge in the header plus the
            // header's place on the screen. thirdColumn gives the same spot as the rows have it,
            // so comparing the two shows whether they have come apart.
            RECT item, placed;
            SendMessage(header, HDM_GETITEMRECT, 1, LPARAM(&item));
            GetWindowRect(header, &placed);
            return placed.left + item.right;
        };
        auto thirdColumn = [&] {
            RECT third{};
            third.top = 2;
            third.left = LVIR_BOUNDS;
            SendMessage(list, LVM_GETSUBITEMRECT, 0, LPARAM(&third));
            return outer.left + third.left;
        };
        const int start = outer.left + 400 - c.scrolled, y = outer.top + 8;
        ASSERT_EQ(divider(), start);
        codes.clear();
        platform::injectMouseButton(platform::MouseButton::Left, true, start, y);
        // The distance has to be a multiple of 10 other than 0, because the loop ends when it
        // meets the first step beyond it. For -60 it checks -10 to -60.
        const int step = c.distance < 0 ? -10 : 10;
        for (int moved = step; moved != c.distance + step; moved += step) {
            platform::injectMouseMove(start + moved, y);
            // Pumped after each move, so that the width and both positions are checked along the
            // way and not just at the end.
            platform::pumpMessages();
            SCOPED_TRACE(moved);
            EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 200 + moved);
            EXPECT_EQ(divider(), start + moved);
            EXPECT_EQ(thirdColumn(), start + moved);
        }
        // Releasing the button and losing the capture both have to end the drag with HDN_ENDTRACK
        // and keep the width reached.
        if (c.released)
            platform::injectMouseButton(platform::MouseButton::Left, false, start + c.distance, y);
        else
            ReleaseCapture();
        platform::pumpMessages();
        EXPECT_NE(std::find(codes.begin(), codes.end(), HDN_ENDTRACK), codes.end());
        // In the lost capture case the injected button is still down. It is let go here so that
        // the next case starts with it up.
        if (!c.released)
            platform::injectMouseButton(platform::MouseButton::Left, false, start + c.distance, y);
        // The range the new widths make; the offset is kept as far as it allows.
        const int total = 600 + c.distance, offset = std::min(c.scrolled, total - 400);
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 200 + c.distance);
        SCROLLINFO info = across(list);
        EXPECT_EQ(info.nMax, total - 1);
        EXPECT_EQ(info.nPos, offset);
        RECT placed;
        GetWindowRect(header, &placed);
        EXPECT_EQ(placed.left - outer.left, -offset);
        // The narrower range may have moved the view back, so the divider need not be where the
        // pointer let go. For 200 and -60 it is at 400 - 60 - 140 = 200, while the drag ended at
        // 140.
        EXPECT_EQ(divider(), outer.left + 400 + c.distance - offset);
        EXPECT_EQ(thirdColumn(), divider());
        // A move after the end changes nothing.
        platform::injectMouseMove(start + c.distance - 20, y);
        platform::pumpMessages();
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 200 + c.distance);
        DestroyWindow(list);
    }
}

TEST_F(ListViewFixture, IconAndListViewsLookRight)
{
    // Two 32 x 32 images: a blue square and a red one.
    HIMAGELIST large = ImageList_Create(32, 32, ILC_COLOR24, 2, 2);
    for (COLORREF colour : {RGB(40, 90, 200), RGB(200, 50, 40)}) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP picture = CreateCompatibleBitmap(dc, 32, 32);
        HGDIOBJ old = SelectObject(dc, picture);
        // The coloured square leaves a white edge of 4 pixels, which shows where the image ends in
        // the picture.
        RECT all{0, 0, 32, 32}, inner{4, 4, 28, 28};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &inner, brush);
        DeleteObject(brush);
        // The bitmap is taken out of the device context before it goes to the image list, since
        // GDI does not let a selected bitmap be used freely elsewhere.
        SelectObject(dc, old);
        DeleteDC(dc);
        ImageList_Add(large, picture, nullptr);
        DeleteObject(picture);
    }
    // LVS_SHOWSELALWAYS makes the selected item visible although the list has no focus here.
    HWND icons = makeView(parent->handle, LVS_ICON | LVS_SHOWSELALWAYS, 12, large);
    LVITEM selected;
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    SendMessage(icons, LVM_SETITEMSTATE, 3, LPARAM(&selected));
    SetWindowPos(icons, nullptr, 0, 0, 400, 220, SWP_NOMOVE | SWP_NOZORDER);
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(icons);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "listview_icons"));
    DeleteObject(picture);
    DestroyWindow(icons);
    HWND list = makeView(parent->handle, LVS_LIST, 30);
    SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(90, 0));
    // The size is changed before rendering because the reference picture depends on it, and the
    // pump lets the new layout settle.
    SetWindowPos(list, nullptr, 0, 0, 400, 160, SWP_NOMOVE | SWP_NOZORDER);
    platform::pumpMessages();
    picture = platform::renderWindow(list);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "listview_list"));
    DeleteObject(picture);
    DestroyWindow(list);
    // Destroyed after the view that was given it.
    ImageList_Destroy(large);
}

TEST(ImageListTest, KeyColoursBecomeTransparentAndBlendTintsHalfway)
{
    for (COLORREF key : {RGB(255, 0, 255), RGB(0, 0, 0), RGB(0, 128, 128), COLORREF(0x808000)}) {
        // Two 2x1 images: the first pixel of each is the key colour.
        HDC dc = CreateCompatibleDC(nullptr);
        // Four pixels wide, so with images 2 pixels wide it is split into two: key and red, key
        // and green.
        HBITMAP strip = CreateCompatibleBitmap(dc, 4, 1);
        HGDIOBJ old = SelectObject(dc, strip);
        SetPixel(dc, 0, 0, key);
        SetPixel(dc, 1, 0, RGB(200, 10, 10));
        SetPixel(dc, 2, 0, key);
        SetPixel(dc, 3, 0, RGB(10, 200, 10));
        SelectObject(dc, old);
        HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR24 | ILC_MASK, 2, 2);
        // The answer is the index of the first image added, which is 0 in an empty list even
        // though two images come in.
        EXPECT_EQ(ImageList_AddMasked(list, strip, key), 0);
        EXPECT_EQ(ImageList_GetImageCount(list), 2);
        // The top row of the target takes the transparent drawing and the bottom row the blended
        // one, so neither disturbs the other.
        HBITMAP target = CreateCompatibleBitmap(dc, 2, 2);
        old = SelectObject(dc, target);
        RECT all{0, 0, 2, 2};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        ImageList_Draw(list, 1, dc, 0, 0, ILD_TRANSPARENT);
        // The white beneath shows through where the key was, and the green pixel is drawn as it
        // is.
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "key " << key;
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(10, 200, 10));
        ImageList_Draw(list, 0, dc, 0, 1, ILD_BLEND50);
        COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        COLORREF blended = GetPixel(dc, 1, 1);
        // Each channel is the mean of the image and the highlight colour, with 1 allowed for
        // rounding. A highlight with no red would turn 200 into about 100.
        EXPECT_NEAR(GetRValue(blended), (200 + GetRValue(highlight)) / 2, 1);
        EXPECT_NEAR(GetBValue(blended), (10 + GetBValue(highlight)) / 2, 1);
        // The tint leaves the transparent pixel alone.
        EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 255, 255));
        // Two images have the indexes 0 and 1, so 2 is the first one past the end.
        EXPECT_FALSE(ImageList_Draw(list, 2, dc, 0, 0, ILD_NORMAL));
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteObject(strip);
        DeleteDC(dc);
        ImageList_Destroy(list);
        // The handle is spent after the first call, so a second one has to report failure.
        EXPECT_FALSE(ImageList_Destroy(list));
    }
}

} // namespace

TEST_F(ListViewFixture, ARowDrawnByItsParentMayDropTheSelectionHighlight)
{
    parent->answer = [](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != NM_CUSTOMDRAW)
            return 0;
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        handled = true;
        // Without this answer at the start of painting, the control does not send the notices for
        // single items that the next branch needs.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.dwItemSpec == 1) {
            // The handler changes the structure in place and the list reads it back before it
            // draws the row. Just row 1 is changed, so row 2, also selected, serves for
            // comparison.
            draw->nmcd.uItemState &= ~UINT(CDIS_SELECTED);
            draw->clrTextBk = RGB(200, 200, 200);
        }
        return CDRF_DODEFAULT;
    };
    HWND list = makeList(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT, 3);
    LVITEM selected;
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, LPARAM(&selected));
    SendMessage(list, LVM_SETITEMSTATE, 2, LPARAM(&selected));
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(list);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // The pixels are taken at x = 150, in the column that makeList leaves without text, so they
    // show the background alone.
    const RECT second = rowRect(list, 1), third = rowRect(list, 2);
    // The row whose handler cleared the state shows its own background; the other keeps the
    // highlight of a selected row in a list without focus.
    EXPECT_EQ(GetPixel(dc, 150, (second.top + second.bottom) / 2), RGB(200, 200, 200));
    EXPECT_EQ(GetPixel(dc, 150, (third.top + third.bottom) / 2), GetSysColor(COLOR_BTNFACE));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    parent->answer = nullptr;
    DestroyWindow(list);
}

namespace {

TEST_F(ListViewFixture, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent)
{
    struct Drawn {
        UINT row, state;
        ULONG_PTR data;
        RECT rect;
    };
    // Holds a copy of what came with each WM_DRAWITEM, since the structure itself belongs to the
    // sender and is used up after the message.
    std::vector<Drawn> drawn;
    int measured = 0;
    // Set before the list is made, so that the parent can already answer when the control asks for
    // the row height.
    parent->answer = [&](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(measure->CtlType, ODT_LISTVIEW);
            EXPECT_EQ(measure->CtlID, 70u);
            measure->itemHeight = 30;
            ++measured;
            handled = true;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(draw->CtlType, ODT_LISTVIEW);
            EXPECT_EQ(draw->itemAction, ODA_DRAWENTIRE);
            drawn.push_back({draw->itemID, draw->itemState, draw->itemData, draw->rcItem});
            HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
            FillRect(draw->hDC, &draw->rcItem, green);
            DeleteObject(green);
            handled = true;
            return TRUE;
        }
        return 0;
    };
    HWND list = makeList(LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 0, 3);
    LVITEM selected;
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, LPARAM(&selected));
    const RECT second = rowRect(list, 1);
    // How often the height is asked is left open; it has to be asked at least once.
    EXPECT_GE(measured, 1);
    EXPECT_EQ(second.bottom - second.top, 30) << "the parent's height";
    // Drops rows drawn before, so that the count below belongs to one rendering.
    drawn.clear();
    HBITMAP picture = platform::renderWindow(list);
    ASSERT_EQ(drawn.size(), 3u) << "one WM_DRAWITEM per row shown";
    for (UINT row = 0; row < 3; ++row) {
        EXPECT_EQ(drawn[row].row, row);
        // makeList gave row r the data 100 - r.
        EXPECT_EQ(drawn[row].data, ULONG_PTR(100 - row)) << "the row's item data";
        EXPECT_EQ(drawn[row].state & ODS_SELECTED, row == 1 ? ODS_SELECTED : 0u);
        const RECT expected = rowRect(list, int(row));
        EXPECT_TRUE(EqualRect(&drawn[row].rect, &expected));
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    EXPECT_EQ(GetPixel(dc, 250, (second.top + second.bottom) / 2), RGB(0, 160, 0))
        << "no selection highlight or text over the parent's drawing";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    // A list view in another view or without the style draws its rows itself.
    drawn.clear();
    // Changes just the view bits, so LVS_OWNERDRAWFIXED stays set. The parent must still get no
    // WM_DRAWITEM, as the style acts in the report view.
    SetWindowLong(list, GWL_STYLE, (GetWindowLong(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_LIST);
    DeleteObject(platform::renderWindow(list));
    EXPECT_TRUE(drawn.empty());
    // The handler refers to drawn and measured, which end with this test, so it is removed before
    // the window goes.
    parent->answer = nullptr;
    DestroyWindow(list);
}

} // namespace

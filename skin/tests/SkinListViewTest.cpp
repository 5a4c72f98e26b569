// List views with our skin's "listview" record: the header gets its painter with the header skin
// the record names (and its item height), cell records follow their rows on insert and delete,
// and the list with its skinned header, frame and bar as a golden picture; under a skinned parent
// the rows are owner-drawn by the painter (state backgrounds, texts, cell layouts and their
// clicks).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>
#include <utility>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

// Builds report-style list views, attaches the list view painter and checks the result through
// list view messages, painter members and rendered pictures. Two arrangements occur: a list in the
// fixture's unskinned host, where the control keeps drawing its rows, and a list in a frame that
// carries a kSkinFrame skin, where the painter takes the rows over as owner-drawn. Tests of the
// second kind register the frame painters, skin the frame and only then attach the list's painter.
// They also dispose of their frame themselves, since the fixture closes just its own host.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct ListViewFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 440, 320});
        ASSERT_NE(host, nullptr);
        // The header painters are needed as well, because attaching a skin to the list also gives
        // its header one.
        RegisterHeaderPainters();
        RegisterListViewPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    // Adds a row in two steps, since LVM_INSERTITEM sets the first column only. The same structure
    // then serves LVM_SETITEMTEXT, which takes the row from wParam and the column from iSubItem.
    // The casts are needed because pszText is not const; the control just reads from it here.
    void insertRow(HWND list, int row, const char* code, const char* name)
    {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>(code);
        SendMessageA(list, LVM_INSERTITEM, 0, LPARAM(&item));
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(name);
        SendMessageA(list, LVM_SETITEMTEXT, WPARAM(row), LPARAM(&item));
    }
    // Makes a stock list under the given parent, or under the host when none is given, and skins
    // it with the "listview" record.
    HWND list(int rows, HWND parent = nullptr)
    {
        HWND window = skintest::stockListView(parent ? parent : host, rows);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinListView, "listview"), 1);
        return window;
    }
    // Null when the window has no painter or a painter of another class, which is why callers
    // assert on it.
    static CSkinListCtrlSB* painter(HWND window)
    {
        return dynamic_cast<CSkinListCtrlSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(ListViewFixture, TheHeaderTakesTheNamedHeaderSkinAndItsHeight)
{
    HWND window = list(3);
    HWND header = HWND(SendMessageA(window, LVM_GETHEADER, 0, 0));
    auto* headerPainter = dynamic_cast<CSkinHeaderSB*>(CSkinBase::FromWindow(header));
    ASSERT_NE(headerPainter, nullptr);
    EXPECT_EQ(headerPainter->m_skinName, "header");
    // The new size makes the list lay out its header again, so the height measured next is the
    // skinned one. SWP_NOMOVE means the two zeros are ignored.
    SetWindowPos(window, nullptr, 0, 0, 240, 130, SWP_NOMOVE | SWP_NOZORDER);
    RECT box;
    GetWindowRect(header, &box);
    EXPECT_EQ(box.bottom - box.top, 24);
}

TEST_F(ListViewFixture, CellRecordsFollowTheirRows)
{
    // Each case starts from three rows whose records hold their own row number as image index, so
    // a result shows where a record came from. Deleting row 1, for example, removes record 1 and
    // moves row 2 up, which gives {0, 0} and {1, 2}.
    const struct {
        const char* action;
        int row;
        std::map<int, int> expected; // row -> image index (the row it was made on)
    } cases[] = {
        {"insert", 1, {{0, 0}, {2, 1}, {3, 2}}},
        {"insert", 3, {{0, 0}, {1, 1}, {2, 2}}}, // after the last record: nothing moves
        {"delete", 1, {{0, 0}, {1, 2}}},
        {"delete", 0, {{0, 1}, {1, 2}}},
    };
    for (const auto& c : cases) {
        HWND window = list(3);
        CSkinListCtrlSB* p = painter(window);
        ASSERT_NE(p, nullptr);
        for (int row = 0; row < 3; ++row)
            p->SetCellImageIndex({row, 0}, row, 0);
        // Wrapped in a std::string because comparing the bare pointers would compare addresses.
        if (std::string(c.action) == "insert")
            insertRow(window, c.row, "000001", "平安银行");
        else
            SendMessageA(window, LVM_DELETEITEM, WPARAM(c.row), 0);
        // Keyed by row alone; the records set above are all in column 0, so none of them hides
        // another.
        std::map<int, int> got;
        for (const auto& [cell, record] : p->m_cells)
            got[cell.first] = record.imageIndex;
        EXPECT_EQ(got, c.expected) << c.action << " " << c.row;
        DestroyWindow(window);
    }
}

TEST_F(ListViewFixture, ListWithItsHeaderAsGolden)
{
    HWND window = list(7);
    UpdateWindow(window);
    HBITMAP picture = platform::renderWindow(window, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listview"));
    DeleteObject(picture);
}

// A list with an image list whose rows carry no image (the formula editor's parameter grid):
// the first cell's text takes the image's place, so a short number in a narrow first column
// shows whole, not as an ellipsis.
TEST_F(ListViewFixture, ARowWithoutAnImageKeepsItsFirstCellWhole)
{
    RegisterFramePainters();
    HWND frame = skintest::openControlHost({480, 20, 780, 260}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "参数");
    ASSERT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
    HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 160,
                                  90, frame, HMENU(intptr_t(17)), nullptr, nullptr);
    // The list of 16-pixel images stays empty, yet attaching it is enough to give the rows an
    // image size.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    SendMessageA(window, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(images));
    // In the 35-pixel column an image place of 16 pixels would leave 19 for the number, before any
    // margins.
    const std::pair<const char*, int> columns[] = {{"No", 35}, {"参数名", 100}};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMN description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH;
        description.pszText = const_cast<char*>(columns[column].first);
        description.cx = columns[column].second;
        SendMessageA(window, LVM_INSERTCOLUMN, WPARAM(column), LPARAM(&description));
    }
    for (int row = 0; row < 3; ++row) {
        // The string has to live until LVM_INSERTITEM returns, because pszText points into its
        // buffer.
        const std::string number = std::to_string(row + 1);
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = row;
        // Names no picture in the list, and counts only because the mask includes LVIF_IMAGE.
        item.iImage = -1;
        item.pszText = const_cast<char*>(number.c_str());
        SendMessageA(window, LVM_INSERTITEM, 0, LPARAM(&item));
    }
    // Attached last, so the painter meets a list that already has its columns, rows and image
    // list.
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinListView, "listview"), 1);
    UpdateWindow(window);
    HBITMAP picture = platform::renderWindow(window, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listview_no_row_images"));
    DeleteObject(picture);
    DestroyWindow(window);
    ImageList_Destroy(images);
    skintest::closeControlHost(frame);
}

TEST_F(ListViewFixture, UnderASkinnedParentThePainterDrawsTheRows)
{
    RegisterFramePainters();
    HWND frame = skintest::openControlHost({480, 20, 780, 260}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "自选股");
    ASSERT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
    // Control case: the same record under the unskinned host must not switch the list to owner
    // drawing.
    HWND plain = list(3);
    EXPECT_EQ(GetWindowLongA(plain, GWL_STYLE) & LVS_OWNERDRAWFIXED, 0) << "an unskinned parent relays nothing";
    HWND window = list(7, frame);
    CSkinListCtrlSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & LVS_OWNERDRAWFIXED, 0);
    EXPECT_EQ(p->m_ownerDrawn, 1);
    RECT row{};
    // LVM_GETITEMRECT reads the kind of rectangle from left and then overwrites the structure with
    // the result.
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(window, LVM_GETITEMRECT, 3, LPARAM(&row)));
    EXPECT_EQ(row.bottom - row.top, p->m_record->itemHeight) << "the skin's row height";
    ASSERT_TRUE(skintest::markStockRows(window));
    UpdateWindow(window);
    HBITMAP picture = platform::renderWindow(window, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listview_rows"));
    DeleteObject(picture);

    // The cursor over row 5 makes it the hover row; a click on the cell layout's event item
    // in row 3, column 1 goes to the parent as (row, column).
    RECT cell{};
    // On input top holds the column and left the kind of rectangle, so this asks for the label of
    // row 5, column 1.
    cell.top = 1;
    cell.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(window, LVM_GETSUBITEMRECT, 5, LPARAM(&cell)));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(cell.left + 10, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(p->m_hoverRow, 5);
    // The previous call replaced the request with coordinates, so both inputs are set afresh.
    cell = RECT{LVIR_LABEL, 1, 0, 0};
    ASSERT_TRUE(SendMessageA(window, LVM_GETSUBITEMRECT, 3, LPARAM(&cell)));
    const LPARAM at = MAKELPARAM(cell.left + 30, (cell.top + cell.bottom) / 2);
    // The cursor is moved onto the event item first, then pressed and released at the same point,
    // as a real click would arrive.
    SendMessageA(window, WM_MOUSEMOVE, 0, at);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(window, WM_LBUTTONUP, 0, at);
    MSG posted{};
    // The messages above were sent straight to the list, but the event is posted, so it has to be
    // fetched from the frame's queue.
    ASSERT_TRUE(PeekMessageA(&posted, frame, SkinItemEventMessage, SkinItemEventMessage, PM_REMOVE));
    EXPECT_STREQ(reinterpret_cast<const char*>(posted.wParam), "hit");
    // The low word is the row and the high word the column, unlike a list box event, which carries
    // the control id and the item.
    EXPECT_EQ(posted.lParam, MAKELPARAM(3, 1));
    // Once the mouse has left, -1 stands for no hover row.
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(p->m_hoverRow, -1);
    DestroyWindow(frame);
}

TEST_F(ListViewFixture, OwnerDrawnRowsKeepTheirCheckBoxes)
{
    RegisterFramePainters();
    HWND frame = skintest::openControlHost({480, 20, 780, 260}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "选择市场");
    ASSERT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
    // Built without list(), so that the check box style can be set before the painter is attached.
    HWND window = skintest::stockListView(frame, 3);
    SendMessageA(window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinListView, "listview"), 1);
    LVITEM checked{};
    checked.stateMask = LVIS_STATEIMAGEMASK;
    // The state image index sits in bits 12 to 15, where 2 means checked and 1 unchecked. Only row
    // 0 is changed, so rows 1 and 2 serve as the unchecked pair.
    checked.state = 2u << 12;
    SendMessageA(window, LVM_SETITEMSTATE, 0, LPARAM(&checked));
    ASSERT_NE(GetWindowLongA(window, GWL_STYLE) & LVS_OWNERDRAWFIXED, 0);
    HBITMAP picture = platform::renderWindow(window);
    ASSERT_NE(picture, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // The boxes stand where the control takes their clicks: the row's left, 13 pixels wide.
    auto boxPixels = [&](int row) {
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        SendMessageA(window, LVM_GETITEMRECT, WPARAM(row), LPARAM(&bounds));
        const int x = bounds.left + 2, y = (bounds.top + bounds.bottom - 13) / 2;
        std::vector<COLORREF> pixels;
        for (int dy = 0; dy < 13; ++dy)
            for (int dx = 0; dx < 13; ++dx)
                pixels.push_back(GetPixel(dc, x + dx, y + dy));
        return pixels;
    };
    const auto on = boxPixels(0), off = boxPixels(1), plain = boxPixels(2);
    EXPECT_NE(on, off) << "a checked box differs from an unchecked one";
    EXPECT_EQ(off, plain) << "both unchecked boxes look alike";
    // More than one colour in the square means that something was painted there.
    EXPECT_GT(std::set<COLORREF>(off.begin(), off.end()).size(), 1u) << "an unchecked box is drawn, not left blank";
    // The bitmap leaves the device context before it is compared and deleted, because GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listview_checks"));
    DeleteObject(picture);
    DestroyWindow(frame);
}

} // namespace

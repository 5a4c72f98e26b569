// Trees with our skin's "treeitems" record, whose items the painter draws: one click opens and
// selects an item with children under real input (a double click changes nothing more), the
// records of a deleted item's whole subtree go, long texts are read whole, and the rows as a
// golden picture.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

// Checks a skinned tree view from outside: a real control is created in a host window, subclassed
// with a named skin record, and then driven by tree messages or injected mouse input. The fixture
// opens the host and registers the tree painters before a test body runs, and its helpers create
// the control, fill it and reach the painter object attached to it. Results are read back from the
// control's item states, from the painter's own fields, or from pixels. A tree has to be
// subclassed before its painter is asked for, since the painter is looked up by window.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct TreeFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 320});
        ASSERT_NE(host, nullptr);
        RegisterTreePainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    // A null parent stands for the root. TVI_LAST keeps siblings in the order of the calls, which
    // the tests rely on when they walk from one row to the next.
    HTREEITEM insert(HWND tree, HTREEITEM parent, const char* text)
    {
        TVINSERTSTRUCT insert{};
        insert.hParent = parent ? parent : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(text);
        return HTREEITEM(SendMessageA(tree, TVM_INSERTITEM, 0, LPARAM(&insert)));
    }
    // The checks here are EXPECT and not ASSERT because a fatal assertion can only return from a
    // void function. The window is a child of the host, so closing the host destroys it too.
    HWND tree(int x, int y, int w = 180, int h = 140)
    {
        HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEW, "",
                                      WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, x,
                                      y, w, h, host, HMENU(intptr_t(14)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinTree, "treeitems"), 1);
        EXPECT_EQ(painter(window)->m_drawnItems, 1);
        return window;
    }
    // The cast gives null when the skin object on the window is of another class, so callers must
    // have subclassed the window as a tree first.
    static CSkinTreeCtrlSB* painter(HWND window)
    {
        return dynamic_cast<CSkinTreeCtrlSB*>(CSkinBase::FromWindow(window));
    }
    // Asks for the two bits together, so one comparison covers both: 0 means neither open nor
    // selected.
    static UINT state(HWND tree, HTREEITEM item)
    {
        return UINT(
            SendMessageA(tree, TVM_GETITEMSTATE, WPARAM(item), TVIS_EXPANDED | TVIS_SELECTED));
    }
    HWND host = nullptr;
};

TEST_F(TreeFixture, OneClickOpensAndSelectsAnItemWithChildren)
{
    HWND window = tree(10, 10);
    HTREEITEM market = insert(window, nullptr, "沪深市场");
    insert(window, market, "上证A股");
    insert(window, market, "深证A股");
    HTREEITEM blocks = insert(window, nullptr, "自定义板块");
    UpdateWindow(window);
    // TVM_GETITEMRECT takes its item through the same memory it answers in: the handle is written
    // over the start of the RECT, and the call replaces it with the rectangle. TRUE asks for the
    // text part only, so the point below lies on the label and not on the open sign.
    RECT row{};
    *reinterpret_cast<HTREEITEM*>(&row) = market;
    ASSERT_TRUE(SendMessageA(window, TVM_GETITEMRECT, TRUE, LPARAM(&row)));
    POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    // The rectangle is in client coordinates while injected input is aimed on the screen. The row
    // itself stays in client coordinates for the double click sent further down.
    ClientToScreen(window, &at);
    platform::injectMouseMove(at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(painter(window)->m_hotTreeItem, market);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    // A stock tree would only select on a single click on the label; here the same click also has
    // to open the item.
    EXPECT_EQ(state(window, market), UINT(TVIS_EXPANDED | TVIS_SELECTED));
    // A double click is not a second toggle.
    SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 4, row.top + 4));
    // The stock reaction to a double click is to toggle the item, which would clear TVIS_EXPANDED
    // here. The old row rectangle still fits, since opening the first item moves only the rows
    // below it.
    EXPECT_EQ(state(window, market), UINT(TVIS_EXPANDED | TVIS_SELECTED));
    EXPECT_EQ(state(window, blocks), 0u);
}

TEST_F(TreeFixture, ADeletedItemTakesTheRecordsOfItsWholeSubtree)
{
    HWND window = tree(10, 10);
    CSkinTreeCtrlSB* p = painter(window);
    HTREEITEM market = insert(window, nullptr, "沪深市场");
    HTREEITEM shanghai = insert(window, market, "上证A股");
    HTREEITEM grandchild = insert(window, shanghai, "主板");
    HTREEITEM blocks = insert(window, nullptr, "自定义板块");
    // Gives all four items a record, on three levels, so that the count after the deletion shows
    // how deep the cleaning went.
    for (HTREEITEM item : {market, shanghai, grandchild, blocks})
        p->SetCellImageIndex(item, 1, 0);
    SendMessageA(window, TVM_DELETEITEM, 0, LPARAM(market));
    // The message names only the top item, yet its child and grandchild must lose their records as
    // well: 4 - 3 = 1. A record left behind would be keyed by the handle of an item that is gone.
    EXPECT_EQ(p->m_cells.size(), 1u);
    EXPECT_NE(p->FindCell(blocks), nullptr);
    // TVI_ROOT as the item empties the whole tree, so the last record goes too.
    SendMessageA(window, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
    EXPECT_TRUE(p->m_cells.empty());
}

TEST_F(TreeFixture, ALongItemTextIsReadWhole)
{
    HWND window = tree(10, 10);
    // A reader with a fixed buffer of 256 or 512 bytes would return a cut text and fail the
    // comparison.
    const std::string text(600, 'A');
    HTREEITEM item = insert(window, nullptr, text.c_str());
    EXPECT_EQ(painter(window)->ItemText(item), text);
}

TEST_F(TreeFixture, ATreeWithCheckBoxesDrawsTheSkinsBoxWhereTheControlTakesItsClick)
{
    // The type tree of a download dialog, its rows drawn by the painter: one skin check box a
    // row, the open sign only beside an item with children.
    HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEW, "",
                                  WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES | TVS_LINESATROOT, 10, 10, 180, 100, host,
                                  HMENU(intptr_t(15)), nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinTree, "treeitems"), 1);
    HTREEITEM day = insert(window, nullptr, "日线数据");
    insert(window, nullptr, "分钟数据");
    HTREEITEM finance = insert(window, nullptr, "财务数据");
    insert(window, finance, "利润表");
    // The state image index sits in bits 12 to 15 of the item state; for check boxes 1 is empty
    // and 2 is ticked. A ticked item has 0x2000 there, and 0x2000 >> 12 = 2.
    auto checked = [&](HTREEITEM item) {
        return ((SendMessageA(window, TVM_GETITEMSTATE, WPARAM(item), TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12) == 2;
    };
    TVITEM item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = day;
    // Limits the change to the state image bits, so the item's other states stay as they are.
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageA(window, TVM_SETITEM, 0, LPARAM(&item));
    RECT client;
    GetClientRect(window, &client);
    HBITMAP rows = quorvin_test::paintCase(client.right, client.bottom,
                                           [&](HDC inside) { painter(window)->DrawTree(inside); });
    EXPECT_TRUE(quorvin_test::matchesGolden(rows, "painter_tree_checks"));
    DeleteObject(rows);
    // A click on the second row's box ticks it.
    RECT label{};
    *reinterpret_cast<HTREEITEM*>(&label) = HTREEITEM(SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(day)));
    ASSERT_TRUE(SendMessageA(window, TVM_GETITEMRECT, TRUE, LPARAM(&label)));
    // The box takes the 16 pixels just left of the label, and the point lies 6 pixels into it,
    // that is 10 left of the text.
    POINT box{label.left - 16 + 6, (label.top + label.bottom) / 2};
    TVHITTESTINFO hit{};
    hit.pt = box;
    SendMessageA(window, TVM_HITTEST, 0, LPARAM(&hit));
    // The control itself must see its state icon at this point, or a box drawn there would not
    // answer clicks. The test comes before the conversion below because TVM_HITTEST wants client
    // coordinates.
    EXPECT_EQ(hit.flags, UINT(TVHT_ONITEMSTATEICON));
    ClientToScreen(window, &box);
    HTREEITEM minute = HTREEITEM(SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(day)));
    // Shows that the tick found afterwards comes from the click.
    EXPECT_FALSE(checked(minute));
    platform::injectMouseClick(platform::MouseButton::Left, box.x, box.y);
    platform::pumpMessages();
    EXPECT_TRUE(checked(minute));
}

TEST_F(TreeFixture, ATreeWhoseControlDrawsItsRowsShowsTheSkinsCheckBoxes)
{
    // The default record leaves the rows to the control; its check boxes get the skin's box
    // over them (the ticked one the skin's blue tick, not the control's black one).
    HWND window = CreateWindowExA(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES, 10, 10, 180, 100, host,
                                  HMENU(intptr_t(16)), nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinTree, "tree"), 1);
    ASSERT_EQ(painter(window)->m_drawnItems, 0);
    HTREEITEM day = insert(window, nullptr, "日线数据");
    HTREEITEM minute = insert(window, nullptr, "分钟数据");
    TVITEM item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = day;
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageA(window, TVM_SETITEM, 0, LPARAM(&item));
    // The window has no border, so the client coordinates of an item rectangle serve directly as
    // pixel positions in this picture.
    HBITMAP picture = platform::renderWindow(window);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // Counts exact colour matches in the 18 pixels left of a row's label, clamped at the picture's
    // left edge. Blended edge pixels count for neither colour.
    auto tickIn = [&](HTREEITEM row) {
        RECT label{};
        *reinterpret_cast<HTREEITEM*>(&label) = row;
        SendMessageA(window, TVM_GETITEMRECT, TRUE, LPARAM(&label));
        int blue = 0, black = 0;
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = std::max(0L, label.left - 18L); x < label.left; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                blue += c == RGB(30, 90, 180);
                black += c == RGB(0, 0, 0);
            }
        return std::make_pair(blue, black);
    };
    const auto ticked = tickIn(day), empty = tickIn(minute);
    // The bitmap has to leave the DC before it is deleted, because GDI does not delete a selected
    // bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    EXPECT_GT(ticked.first, 5) << "the skin's tick";
    EXPECT_EQ(ticked.second, 0) << "no black tick of the control's";
    EXPECT_EQ(empty.first, 0);
}

TEST_F(TreeFixture, RowsAsGolden)
{
    // An open root with a selected child, a hovered child, and a root without children (its
    // expand image all the same); frame and rows on the tree's own background.
    HWND window = tree(10, 10, 200, 120);
    HTREEITEM market = insert(window, nullptr, "沪深市场");
    HTREEITEM shanghai = insert(window, market, "上证A股");
    HTREEITEM shenzhen = insert(window, market, "深证A股");
    insert(window, nullptr, "自定义板块");
    SendMessageA(window, TVM_EXPAND, TVE_EXPAND, LPARAM(market));
    SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, LPARAM(shanghai));
    // Set directly and not by a mouse move, so the hovered row does not depend on where the
    // pointer is.
    painter(window)->m_hotTreeItem = shenzhen;
    RECT box;
    GetWindowRect(window, &box);
    const int w = box.right - box.left, h = box.bottom - box.top;
    // The client origin less the window's corner, both on the screen, gives the frame's thickness.
    // With an edge of 2 pixels the rows are copied to (2, 2) of the picture.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HBITMAP picture = quorvin_test::paintCase(w, h, [&](HDC dc) {
        RECT all{0, 0, w, h};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        RECT client;
        GetClientRect(window, &client);
        // DrawTree works in client coordinates, so the rows get a bitmap of their own before they
        // are placed inside the frame.
        HBITMAP rows = quorvin_test::paintCase(
            client.right, client.bottom, [&](HDC inside) { painter(window)->DrawTree(inside); });
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, rows);
        BitBlt(dc, origin.x - box.left, origin.y - box.top, client.right, client.bottom, source, 0,
               0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(rows);
        // The frame is painted in window coordinates, straight into the full picture and after the
        // rows.
        painter(window)->PaintNonClientInto(dc);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_tree"));
    DeleteObject(picture);
}

} // namespace

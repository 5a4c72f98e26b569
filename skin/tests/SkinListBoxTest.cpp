// List boxes with our skin's "listbox" record (items drawn by the list box): a press on the
// skinned bar's lower arrow scrolls the list, items keep the order they were given, and the list
// with its frame and bar as a golden picture. With "listboxitems" (drawn items): records follow
// their items, clicks select or reach a layout's event item, and the drawn list as golden.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/DirectUI.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

// Creates live list boxes in a headless host window, attaches a skin painter through
// Veneer_SubclassWindowEx and drives them with list box messages or injected mouse input. Results
// are read back through list box messages, from the painter's own members or from a rendered
// picture. The fixture registers the painters before list() builds a control, and the record name
// passed to list() picks the drawing mode. What the window procedures observe lands in globals
// that outlive a test, so a test clears them right before the step it measures.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct ListBoxFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 420, 320});
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use host
        // without checking it.
        ASSERT_NE(host, nullptr);
        // Has to come before a test calls list(), which expects subclassing with kSkinListBox to
        // succeed.
        RegisterListBoxPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    // Returns a ten-item list box with the given skin record attached. LBS_SORT is set although
    // the first test expects the strings in the order they were added. The control id 18 comes
    // back later in the low word of an item event. The check uses EXPECT because ASSERT only
    // compiles in functions that return void.
    HWND list(const char* record = "listbox")
    {
        HWND window =
            CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTBOX, "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 10, 10, 160,
                            120, host, HMENU(intptr_t(18)), nullptr, nullptr);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinListBox, record), 1);
        const char* names[] = {"涨幅", "现价", "总手", "总金额", "委比",
                               "量比", "现手", "振幅", "换手",   "市盈率"};
        // The strings go in after the painter is attached, so it already sits on the window when
        // each LB_ADDSTRING arrives.
        for (const char* name : names)
            SendMessageA(window, LB_ADDSTRING, 0, LPARAM(name));
        return window;
    }
    HWND host = nullptr;
};

TEST_F(ListBoxFixture, TheSkinnedLowerArrowScrollsTheListAndItemsKeepTheirOrder)
{
    HWND window = list();
    ASSERT_NE(dynamic_cast<CSkinListBoxSB*>(CSkinBase::FromWindow(window)), nullptr);
    char first[32] = {};
    // LB_GETTEXT takes no buffer size, so the buffer must be large enough for the text and its
    // terminator.
    SendMessageA(window, LB_GETTEXT, 0, LPARAM(first));
    EXPECT_STREQ(first, "涨幅") << "not sorted";
    // A wParam of 1 asks for the whole frame, so the bar is painted before it is pressed.
    SendMessageA(window, WM_NCPAINT, 1, 0);
    RECT box;
    GetWindowRect(window, &box);
    // Centre of the lower arrow in screen coordinates: 2 pixels of client edge, then half the
    // bar's breadth. With a breadth of 16, for example, the point would lie 10 pixels in from the
    // right and from the bottom.
    const POINT arrow{box.right - 2 - kSkinBarBreadth / 2, box.bottom - 2 - kSkinBarBreadth / 2};
    EXPECT_EQ(SendMessageA(window, LB_GETTOPINDEX, 0, 0), 0);
    platform::injectMouseButton(platform::MouseButton::Left, true, arrow.x, arrow.y);
    // The press is handled before the release is injected, so the arrow sees two separate events.
    platform::pumpMessages();
    platform::injectMouseButton(platform::MouseButton::Left, false, arrow.x, arrow.y);
    platform::pumpMessages();
    // One press moves the top item by exactly one, from 0 to 1.
    EXPECT_EQ(SendMessageA(window, LB_GETTOPINDEX, 0, 0), 1);
}

TEST_F(ListBoxFixture, ListWithItsBarAsGolden)
{
    HWND window = list();
    // Selects the third item so that the picture also covers the look of a selected row.
    SendMessageA(window, LB_SETCURSEL, 2, 0);
    UpdateWindow(window);
    HBITMAP picture = platform::renderWindow(window, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listbox"));
    DeleteObject(picture);
}

std::vector<MSG> g_itemEvents;
WNDPROC g_hostProcedure = nullptr;
// Stands in for the host's window procedure while a click is tested: it copies skin item events
// and passes every message on. g_hostProcedure must hold the replaced procedure before messages
// are dispatched here.
LRESULT CALLBACK eventRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SkinItemEventMessage)
        g_itemEvents.push_back(MSG{window, message, wParam, lParam, 0, {}});
    return CallWindowProcA(g_hostProcedure, window, message, wParam, lParam);
}

// Gives null when the window has no painter or one of another class, because of the dynamic_cast.
CSkinListBoxSB* painterOf(HWND window)
{
    return dynamic_cast<CSkinListBoxSB*>(CSkinBase::FromWindow(window));
}

TEST_F(ListBoxFixture, DrawnItemRecordsFollowTheirItems)
{
    HWND window = list("listboxitems");
    CSkinListBoxSB* p = painterOf(window);
    ASSERT_TRUE(p->DrawsItems());
    for (int item = 0; item < 5; ++item)
        ASSERT_EQ(p->SetCellImageIndex(item, 100 + item, FALSE), 1); // a record per item
    // Lists (item, image index) pairs. The values start at 100, so the filter drops records that
    // carry a smaller image index than this test assigned. The comparisons below rely on m_cells
    // being walked in item order.
    auto indexes = [&] {
        std::vector<std::pair<int, int>> got;
        for (auto& [item, cell] : p->m_cells)
            if (cell.imageIndex >= 100)
                got.emplace_back(item, cell.imageIndex);
        return got;
    };
    SendMessageA(window, LB_INSERTSTRING, 2, LPARAM("新"));
    EXPECT_EQ(indexes(), (std::vector<std::pair<int, int>>{{0, 100}, {1, 101}, {3, 102}, {4, 103}, {5, 104}}))
        << "inserted at 2: the records of 2 to 4 move to 3 to 5";
    // An index of -1 appends, so the new string lands behind all five records.
    SendMessageA(window, LB_INSERTSTRING, WPARAM(-1), LPARAM("尾"));
    EXPECT_EQ(indexes().size(), 5u) << "at the end nothing moves";
    // After the insertion item 3 holds 102, so that value disappears, 103 goes from 4 to 3 and 104
    // from 5 to 4.
    SendMessageA(window, LB_DELETESTRING, 3, 0);
    EXPECT_EQ(indexes(), (std::vector<std::pair<int, int>>{{0, 100}, {1, 101}, {3, 103}, {4, 104}}))
        << "deleting 3 frees its record, the later ones move down";
    RECT row{};
    SendMessageA(window, LB_GETITEMRECT, 0, LPARAM(&row));
    EXPECT_EQ(row.bottom - row.top, p->m_record->itemHeight) << "every item takes the skin's height";
}

TEST_F(ListBoxFixture, ClicksSelectOrReachTheLayoutsEventItem)
{
    HWND window = list("listboxitems");
    ASSERT_EQ(Veneer_ListBox_SetDrawItemSkin(window, 3, "row", FALSE), 1);
    ASSERT_EQ(Veneer_ListBox_SetDrawItemSubItemValue(window, 3, "caption", "可点击的行", FALSE), 1);
    EXPECT_EQ(Veneer_ListBox_SetDrawItemSkin(window, 4, "no such layout", FALSE), 0);
    // RDW_UPDATENOW paints before the call returns, so the layout has been drawn by the time the
    // mouse arrives.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT row{}, box;
    SendMessageA(window, LB_GETITEMRECT, 3, LPARAM(&row));
    GetWindowRect(window, &box);
    POINT origin{0, 0};
    // Item rectangles are in client coordinates while injected mouse input uses screen
    // coordinates; the mapped origin is the offset between them.
    ClientToScreen(window, &origin);
    // A press on the row's text selects it and tells the parent.
    const POINT text{origin.x + row.left + 40, origin.y + (row.top + row.bottom) / 2};
    platform::injectMouseMove(text.x, text.y);
    platform::injectMouseClick(platform::MouseButton::Left, text.x, text.y);
    platform::pumpMessages();
    EXPECT_EQ(SendMessageA(window, LB_GETCURSEL, 0, 0), 3);
    // A click on the event item (16 pixels, 40 from the right) posts its name, id and item.
    const POINT icon{origin.x + row.right - 32, origin.y + (row.top + row.bottom) / 2};
    platform::injectMouseMove(icon.x, icon.y);
    platform::pumpMessages();
    // The earlier move and click are already pumped, so what is recorded from here on belongs to
    // the click on the icon.
    g_itemEvents.clear();
    g_hostProcedure = WNDPROC(SetWindowLongPtrA(host, GWLP_WNDPROC, LONG_PTR(&eventRecorder)));
    platform::injectMouseClick(platform::MouseButton::Left, icon.x, icon.y);
    platform::pumpMessages();
    // Restored before the assertions, because a failing ASSERT returns at once and would leave the
    // recorder installed.
    SetWindowLongPtrA(host, GWLP_WNDPROC, LONG_PTR(g_hostProcedure));
    ASSERT_EQ(g_itemEvents.size(), 1u);
    const MSG posted = g_itemEvents[0];
    EXPECT_EQ(SendMessageA(window, LB_GETCURSEL, 0, 0), 3) << "the event item's click selects nothing new";
    EXPECT_STREQ(reinterpret_cast<const char*>(posted.wParam), "refresh");
    EXPECT_EQ(LOWORD(posted.lParam), 18);
    EXPECT_EQ(HIWORD(posted.lParam), 3);
    // Compares addresses, not characters: the posted pointer must be the interned string itself,
    // so it stays readable after the post.
    EXPECT_EQ(reinterpret_cast<const char*>(posted.wParam), InternSkinName("refresh")) << "one kept name";
}

// The owner's share of item messages: every one recorded, a measure answered with 5.
std::vector<HWND> g_ownerSaw;
// Notes which list each item message was about. WM_MEASUREITEM carries just a control id, so the
// window is looked up with GetDlgItem, while WM_DRAWITEM brings the handle along.
LRESULT CALLBACK listOwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_ownerSaw.push_back(GetDlgItem(window, int(measure->CtlID)));
        measure->itemHeight = 5;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        g_ownerSaw.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(ListBoxFixture, ASkinnedFrameLeavesADrawnListsItemsToItsPainter)
{
    RegisterFramePainters();
    skintest::registerHostClass("ListOwnerFrame", listOwnerProcedure);
    HWND frame = CreateWindowExA(0, "ListOwnerFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 360, 280,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
    HWND drawn = CreateWindowExA(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 150, 120, frame,
                                 HMENU(intptr_t(41)), nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(drawn, kSkinListBox, "listboxitems"), 1);
    HWND plain = CreateWindowExA(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                                 170, 10, 150, 120, frame, HMENU(intptr_t(42)), nullptr, nullptr);
    auto* painter = dynamic_cast<CSkinListBoxSB*>(CSkinBase::FromWindow(drawn));
    ASSERT_NE(painter, nullptr);
    // Keeps the two answers apart: a height of 5 can then come from the owner alone.
    ASSERT_GT(painter->m_record->itemHeight, 5);
    // Creating an owner-drawn list already sends messages to its parent, so those are dropped
    // before counting.
    g_ownerSaw.clear();
    for (HWND list : {drawn, plain}) {
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_LISTBOX;
        measure.CtlID = UINT(GetDlgCtrlID(list));
        // Starts at a height that neither side answers with, so a request nobody handled would
        // show up as 1.
        measure.itemHeight = 1;
        SendMessageA(frame, WM_MEASUREITEM, measure.CtlID, LPARAM(&measure));
        EXPECT_EQ(int(measure.itemHeight), list == drawn ? painter->m_record->itemHeight : 5);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.CtlID = measure.CtlID;
        draw.hwndItem = list;
        EXPECT_EQ(SendMessageA(frame, WM_DRAWITEM, draw.CtlID, LPARAM(&draw)), TRUE);
    }
    // The plain list appears twice, once for its measure request and once for its draw request;
    // the drawn list must not appear.
    EXPECT_EQ(g_ownerSaw, (std::vector<HWND>{plain, plain})) << "only the plain list's items reach the owner";
    DestroyWindow(frame);
}

TEST_F(ListBoxFixture, DrawnListAsGolden)
{
    // Alternating rows, the selected row, the hovered row, a layout row and a progress bar.
    HWND window = list("listboxitems");
    CSkinListBoxSB* p = painterOf(window);
    SendMessageA(window, LB_SETCURSEL, 1, 0);
    // Sets the hover row directly, so the picture does not depend on a mouse position.
    p->m_hotListItem = 2;
    ASSERT_EQ(Veneer_ListBox_SetDrawItemSkin(window, 3, "row", FALSE), 1);
    ASSERT_EQ(Veneer_ListBox_SetDrawItemSubItemValue(window, 3, "caption", "自选股分组", FALSE), 1);
    ASSERT_EQ(Veneer_ListBox_CreateItemProgressCtrl(window, 0, 80, 5, 52, 14, "progress", FALSE), 1);
    EXPECT_EQ(Veneer_ListBox_CreateItemProgressCtrl(window, 0, 80, 5, 52, 14, "progress", FALSE), 0)
        << "one per item";
    ASSERT_EQ(Veneer_ListBox_SetItemProgressPos(window, 0, 40, FALSE), 1);
    HBITMAP picture = platform::renderWindow(window, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listbox_items"));
    DeleteObject(picture);
}

} // namespace

// Tree view, tab control, progress bar, slider and up-down control: what the parent hears
// for each action, and the checks of their calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "GoldenImage.h"
#include "Scripted.h"
#include "platform/commctrl.h"

using namespace quorvin_test;

namespace {

// Base of the tests below. A parent window records every notification code but custom draw and
// every scroll message in arrival order, so a test acts on a control, pumps messages and compares
// the recorded lists. Google Test builds a new fixture object per test, so both lists start empty;
// within a test they keep growing until it clears them.
struct CommonFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        // The baseline is taken after InitCommonControls, so whatever that call creates counts as
        // already there, and before the parent exists, so the parent and its children must be gone
        // again by TearDown.
        start = platform::liveObjectCounts();
        parent = std::make_unique<ScriptOwner>();
        // The lambda keeps a pointer to the fixture, which holds because TearDown destroys the
        // parent while the fixture still lives. It only records; the tests that need to reply to a
        // message set `answer` instead.
        parent->observe = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_NOTIFY) {
                UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
                // Custom draw notifications follow painting, so recording them would make the
                // exact lists depend on how often a control is repainted.
                if (code != NM_CUSTOMDRAW)
                    codes.push_back(code);
            }
            if (message == WM_HSCROLL || message == WM_VSCROLL)
                scrolls.push_back({LOWORD(wParam), HIWORD(wParam)});
        };
    }
    void TearDown() override
    {
        // Destroying the parent destroys its child controls too. The pump then lets messages still
        // queued run before the counts are read. Fonts and bitmaps a test made must be deleted by
        // that test, or the GDI total differs.
        parent.reset();
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    // For a child window the menu argument carries the control id, hence the cast. The control
    // belongs to the parent, so tests never destroy it themselves.
    HWND make(const char* className, DWORD style, int x, int y, int w, int h, int id = 80)
    {
        return CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                              parent->handle, reinterpret_cast<HMENU>(intptr_t(id)), nullptr,
                              nullptr);
    }
    // Takes client coordinates of the control and converts them, because injected input is given
    // in screen coordinates. The pump delivers the click, so its notifications are already in
    // `codes` on return.
    void clickAt(HWND control, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(control, &p);
        platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
        platform::pumpMessages();
    }
    // Appends an item under `parent`, which is a tree item or TVI_ROOT and here hides the
    // fixture's window of the same name. The struct is not zeroed: the mask declares the text as
    // the only valid item field, so another field may be set only together with its mask bit.
    static HTREEITEM add(HWND tree, HTREEITEM parent, const char* text)
    {
        TVINSERTSTRUCT insert;
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(text);
        return HTREEITEM(SendMessage(tree, TVM_INSERTITEM, 0, LPARAM(&insert)));
    }

    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> parent;
    std::vector<UINT> codes;
    std::vector<std::pair<WORD, WORD>> scrolls;
};

TEST_F(CommonFixture, TreeExpandsSelectsAndChecks)
{
    HWND tree = make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES,
                     10, 10, 200, 200);
    // Two roots, the first with two children: four items in all, though only the roots are visible
    // until the first one is expanded.
    HTREEITEM shanghai = add(tree, TVI_ROOT, "上海");
    HTREEITEM bank = add(tree, shanghai, "浦发银行");
    add(tree, shanghai, "中国石化");
    HTREEITEM shenzhen = add(tree, TVI_ROOT, "深圳");
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(shanghai))), bank);
    EXPECT_EQ(HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(shanghai))), shenzhen);
    EXPECT_EQ(HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, LPARAM(shanghai))),
              shenzhen)
        << "collapsed children are not visible";
    // Click the button of the first item: it expands.
    RECT row{};
    std::memcpy(static_cast<void*>(&row), &shanghai,
                sizeof shanghai); // the item goes in the rectangle's first bytes
    // FALSE asks for the whole row, not just the text. The probe below takes its height from this
    // rectangle, so a failure ends the test here.
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, FALSE, LPARAM(&row)));
    TVHITTESTINFO hit;
    // The button's x depends on the indent, so the probe walks right along the row's middle and
    // stops at the first pixel reported as the button. If none of the 40 pixels hits, `hit` keeps
    // the last answer and the assertion below fails.
    for (int x = 0; x < 40; ++x) {
        hit.pt = POINT{x, (row.top + row.bottom) / 2};
        SendMessage(tree, TVM_HITTEST, 0, LPARAM(&hit));
        if (hit.flags & TVHT_ONITEMBUTTON)
            break;
    }
    ASSERT_TRUE(hit.flags & TVHT_ONITEMBUTTON);
    clickAt(tree, hit.pt.x, hit.pt.y);
    EXPECT_TRUE(SendMessage(tree, TVM_GETITEMSTATE, WPARAM(shanghai), TVIS_EXPANDED));
    EXPECT_EQ(HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, LPARAM(shanghai))),
              bank);
    // The whole list is compared: focus comes first, expanding precedes expanded, and the click is
    // reported last. No selection code may appear, because a click on the button does not select
    // the item.
    std::vector<UINT> expected{NM_SETFOCUS, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, NM_CLICK};
    EXPECT_EQ(codes, expected);
    // Down selects, Space toggles the check box.
    codes.clear();
    // The caret is put on the first root so that Down has a known start; its next visible row is
    // now the first child, since the root was just expanded.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(shanghai));
    platform::injectKeyPress(VK_DOWN);
    platform::injectKeyPress(VK_SPACE);
    platform::pumpMessages();
    EXPECT_EQ(HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), bank);
    // State image 1 is the empty box and 2 the checked one, so one press of Space takes the item
    // from 1 to 2. The macro shifts the index into the state bits: 2 << 12 is 0x2000.
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, WPARAM(bank), TVIS_STATEIMAGEMASK),
              LRESULT(INDEXTOSTATEIMAGEMASK(2)));
    // Only the presence of these two codes is checked, so other notifications from the selection
    // and key presses may stand around them.
    EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_SELCHANGED), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_ITEMCHANGED), codes.end());
    // Left on a child goes to its parent; collapsing over the selection moves it up.
    platform::injectKeyPress(VK_LEFT);
    // The first Left moved the caret from the child to its parent; this one finds the parent
    // expanded and collapses it.
    platform::injectKeyPress(VK_LEFT);
    platform::pumpMessages();
    EXPECT_EQ(HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), shanghai);
    EXPECT_FALSE(SendMessage(tree, TVM_GETITEMSTATE, WPARAM(shanghai), TVIS_EXPANDED));
    // Deleted handles are refused; text copies keep whole characters.
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, LPARAM(shenzhen)));
    // The same handle a second time must give FALSE, so the control has to recognise a handle
    // whose item is gone. The TVM_GETITEM at the end checks the same for reading.
    EXPECT_FALSE(SendMessage(tree, TVM_DELETEITEM, 0, LPARAM(shenzhen)));
    char text[4] = {};
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = bank;
    item.pszText = text;
    // The limit includes the terminator. In UTF-8 each of these characters takes three bytes, so
    // four bytes hold one character and the zero; the next character must be dropped whole, not
    // cut after some of its bytes.
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEM, 0, LPARAM(&item)));
    EXPECT_STREQ(text, "浦");
    item.hItem = shenzhen;
    EXPECT_FALSE(SendMessage(tree, TVM_GETITEM, 0, LPARAM(&item)));
}

TEST_F(CommonFixture, TabSelectionCanBeRefused)
{
    HWND tab = make(WC_TABCONTROL, 0, 10, 10, 300, 100);
    for (const char* title : {"常规", "显示", "网络"}) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(title);
        // The current count serves as the insert index, so each title is appended and the tabs get
        // indices 0, 1 and 2.
        SendMessage(tab, TCM_INSERTITEM, WPARAM(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)),
                    LPARAM(&item));
    }
    // Nothing has set a selection yet: the first tab inserted becomes the current one by itself.
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
    RECT second;
    SendMessage(tab, TCM_GETITEMRECT, 1, LPARAM(&second));
    clickAt(tab, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
    // The parent is asked before the change and told after it, then hears of the click. The exact
    // list also shows that inserting the tabs and selecting the first one sent no notifications.
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    // A right click on another tab tells the parent and keeps the selection (the parent opens
    // that tab's menu); so does a double click.
    codes.clear();
    RECT third;
    SendMessage(tab, TCM_GETITEMRECT, 2, LPARAM(&third));
    POINT at{(third.left + third.right) / 2, (third.top + third.bottom) / 2};
    ClientToScreen(tab, &at);
    platform::injectMouseClick(platform::MouseButton::Right, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes, (std::vector<UINT>{NM_RCLICK}));
    codes.clear();
    SendMessage(tab, WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
    SendMessage(tab, WM_RBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(codes, (std::vector<UINT>{NM_DBLCLK, NM_RDBLCLK}));
    // Only TCN_SELCHANGING is marked as handled, and TRUE as its result forbids the change. For
    // other messages `handled` is false and the 0 does not count as an answer.
    parent->answer = [](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        handled = message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGING;
        return handled ? TRUE : 0;
    };
    platform::injectKeyPress(VK_RIGHT);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1) << "the parent refused";
    parent->answer = nullptr;
    // Only indices 0 to 2 exist, so 7 is turned down with -1.
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 7, 0), -1);
    RECT page{0, 0, 300, 100};
    // FALSE turns the control's full rectangle into the page area inside it, so the top moves down
    // by the height of the tab row.
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, LPARAM(&page));
    EXPECT_GT(page.top, 10);
}

TEST_F(CommonFixture, TabPlacesFollowANewTextAndANewFont)
{
    HWND tab = make(WC_TABCONTROL, 0, 10, 10, 600, 100);
    auto insert = [tab](int at, const char* text) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text);
        SendMessage(tab, TCM_INSERTITEM, WPARAM(at), LPARAM(&item));
    };
    auto rectOf = [tab](int index) {
        RECT r{};
        SendMessage(tab, TCM_GETITEMRECT, WPARAM(index), LPARAM(&r));
        return r;
    };
    insert(0, "A");
    insert(1, "B");
    // Asking for the place before the text changes matters: it makes the control work out its
    // widths once, so a width wrongly kept afterwards would show up in the next comparison.
    const RECT before = rectOf(1);
    // A longer first text moves the second tab (the widths are kept between places asked for).
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("上海证券交易所");
    SendMessage(tab, TCM_SETITEM, 0, LPARAM(&item));
    const RECT wider = rectOf(1);
    EXPECT_GT(wider.left, before.left);
    // Tabs adjoin without a gap: the right edge of one is the left edge of the next.
    EXPECT_EQ(rectOf(0).right, wider.left);
    // A tab inserted first moves both.
    insert(0, "CCCC");
    // The tab that was at index 1 is now at 2, with the new tab's width added before it.
    EXPECT_GT(rectOf(2).left, wider.left);
    // Another font measures again.
    HFONT big = CreateFont(40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    // Read just before the font changes, so the comparison sees the effect of the font alone.
    const RECT small = rectOf(2);
    SendMessage(tab, WM_SETFONT, WPARAM(big), FALSE);
    EXPECT_GT(rectOf(2).left, small.left);
    // The control goes back to its default font first, so it no longer uses `big` when that is
    // deleted.
    SendMessage(tab, WM_SETFONT, 0, FALSE);
    DeleteObject(big);
}

TEST_F(CommonFixture, VerticalTabsStandBesideThePageWithTurnedTexts)
{
    // The first control has its tabs on the left of the page, the second on the right.
    const DWORD styles[] = {TCS_VERTICAL, TCS_VERTICAL | TCS_RIGHT};
    HWND tabs[2];
    for (int i = 0; i < 2; ++i) {
        tabs[i] = make(WC_TABCONTROL, styles[i], 10 + i * 130, 10, 120, 180, 80 + i);
        for (const char* title : {"常规", "显示", "网络"}) {
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(title);
            SendMessage(tabs[i], TCM_INSERTITEM, WPARAM(SendMessage(tabs[i], TCM_GETITEMCOUNT, 0, 0)), LPARAM(&item));
        }
        RECT first{}, page{0, 0, 120, 180};
        SendMessage(tabs[i], TCM_GETITEMRECT, 0, LPARAM(&first));
        SendMessage(tabs[i], TCM_ADJUSTRECT, FALSE, LPARAM(&page));
        EXPECT_EQ(page.top, 2) << "vertical tabs leave the top to the page";
        // The page stays 4 pixels clear of the tabs, measured from whichever side they stand on.
        if (i == 0)
            EXPECT_EQ(page.left, first.right + 4);
        else
            EXPECT_EQ(page.right, first.left - 4);
        RECT back = page;
        // TRUE goes the other way, from page area to full rectangle, and must give back exactly 0,
        // 0, 120, 180.
        SendMessage(tabs[i], TCM_ADJUSTRECT, TRUE, LPARAM(&back));
        const RECT whole{0, 0, 120, 180};
        EXPECT_TRUE(EqualRect(&back, &whole)) << "the two directions undo each other";
    }
    // The second control shows its last tab as current while the first keeps tab 0, so the picture
    // covers a selection at either end.
    SendMessage(tabs[1], TCM_SETCURSEL, 2, 0);
    HBITMAP pictures[2] = {platform::renderWindow(tabs[0]), platform::renderWindow(tabs[1])};
    // Both renderings go side by side into one picture: 120 wide, a gap of 10, then 120 again
    // makes 250.
    HBITMAP picture = quorvin_test::paintCase(250, 180, [&](HDC dc) {
        for (int i = 0; i < 2; ++i) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, pictures[i]);
            BitBlt(dc, i * 130, 0, 120, 180, source, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a device context, so the old
            // one goes back before the context is dropped and `pictures` are deleted below.
            SelectObject(source, old);
            DeleteDC(source);
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "tabs_vertical"));
    DeleteObject(picture);
    DeleteObject(pictures[0]);
    DeleteObject(pictures[1]);
}

TEST_F(CommonFixture, ProgressAndSliderKeepTheirRanges)
{
    HWND progress = make(PROGRESS_CLASS, 0, 10, 10, 200, 16);
    SendMessage(progress, PBM_SETRANGE32, 0, 50);
    SendMessage(progress, PBM_SETPOS, 80, 0);
    // Setting a position clamps it: 80 is past the end of 0..50, so 50 is kept.
    EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), 50);
    SendMessage(progress, PBM_SETSTEP, 20, 0);
    SendMessage(progress, PBM_SETPOS, 40, 0);
    SendMessage(progress, PBM_STEPIT, 0, 0);
    // Unlike setting, stepping carries the excess over to the start: 40 + 20 = 60, which is 10
    // past 50, so the bar stands at 10.
    EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), 10) << "stepping past the end wraps";
    HWND slider = make(TRACKBAR_CLASS, 0, 10, 40, 200, 30);
    SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessage(slider, TBM_SETPOS, TRUE, 5);
    // Focus is set directly, not by a click, so that only the two key presses leave entries in
    // `scrolls`.
    SetFocus(slider);
    platform::injectKeyPress(VK_RIGHT);
    platform::injectKeyPress(VK_END);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 10);
    // Each key gives its own code and then TB_ENDTRACK. Right goes from 5 to 6 and End to 10, yet
    // the high word stays 0, because only the thumb codes carry a position.
    std::vector<std::pair<WORD, WORD>> expected{
        {TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}, {TB_BOTTOM, 0}, {TB_ENDTRACK, 0}};
    EXPECT_EQ(scrolls, expected);
}

TEST_F(CommonFixture, UpDownStepsItsBuddyWrapsAndAccelerates)
{
    HWND buddy = make(WC_EDIT, WS_BORDER, 10, 10, 80, 20, 81);
    // UDS_ARROWKEYS lets the arrow keys step the value while the buddy has the focus. The position
    // 0, 0 does not matter, as UDS_ALIGNRIGHT places the control at its buddy's right edge.
    HWND spin = make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_WRAP, 0,
                     0, 16, 20, 82);
    SendMessage(spin, UDM_SETBUDDY, WPARAM(buddy), 0);
    SendMessage(spin, UDM_SETRANGE32, 0, 1500);
    SendMessage(spin, UDM_SETPOS32, 0, 1499);
    char text[16] = {};
    GetWindowText(buddy, text, sizeof text);
    // The buddy's text is written with a thousands separator, and reading it back below has to
    // accept one too.
    EXPECT_STREQ(text, "1,499");
    SetFocus(buddy);
    platform::injectKeyPress(VK_UP);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1500);
    platform::injectKeyPress(VK_UP);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 0) << "wraps";
    // One notification for each key press, the wrapping one included; setting the position by
    // message sends none.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), UDN_DELTAPOS), 2);
    // Typed text is read back; text that is no number in range is not taken.
    SetWindowText(buddy, "1,200");
    // Starts as TRUE so that the FALSE expected below can only come from the control. The later
    // "abc" case then starts from that FALSE and needs TRUE to be written.
    BOOL failed = TRUE;
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, LPARAM(&failed)), 1200);
    EXPECT_FALSE(failed);
    SetWindowText(buddy, "abc");
    SendMessage(spin, UDM_GETPOS32, 0, LPARAM(&failed));
    EXPECT_TRUE(failed);
    // Acceleration: after the table's seconds the step grows.
    UDACCEL table[] = {{0, 1}, {0, 5}};
    // Each entry is a pair of seconds held and step. Both start at 0 seconds, so the last one
    // applies from the first press and no waiting is needed: 100 + 5 = 105.
    SendMessage(spin, UDM_SETACCEL, 2, LPARAM(table));
    SendMessage(spin, UDM_SETPOS32, 0, 100);
    platform::injectKeyPress(VK_UP);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 105);
    // The parent may change or refuse the step.
    parent->answer = [](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        // TRUE as the answer to UDN_DELTAPOS cancels the step, so the next Up leaves the value at
        // 105.
        handled = message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS;
        return handled ? TRUE : 0;
    };
    platform::injectKeyPress(VK_UP);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 105);
    parent->answer = nullptr;
}

// A tree whose rows pass its bottom shows a vertical bar (its client narrows); once the rows
// fit again the bar goes. A tree made with the bar keeps it; one made without scrolling never
// gets it.
TEST_F(CommonFixture, TreeShowsItsVerticalBarWhileItsRowsOverflow)
{
    HWND tree = make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT, 10, 10, 200, 100);
    RECT client;
    GetClientRect(tree, &client);
    // The width without a bar, taken while the tree is empty, for comparison once the rows
    // overflow.
    const LONG wide = client.right;
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(add(tree, TVI_ROOT, "指标"));
    EXPECT_FALSE(GetWindowLongPtr(tree, GWL_STYLE) & WS_VSCROLL) << "three rows fit";
    for (int i = 0; i < 30; ++i)
        items.push_back(add(tree, TVI_ROOT, "公式"));
    EXPECT_TRUE(GetWindowLongPtr(tree, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(tree, &client);
    EXPECT_LT(client.right, wide) << "the bar takes its width from the rows";
    SCROLLINFO info{};
    info.fMask = SIF_ALL;
    GetScrollInfo(tree, SB_VERT, &info);
    // The range counts rows from 0: 3 + 30 = 33 rows give a maximum of 32.
    EXPECT_EQ(info.nMax, 32);
    // Deleting from index 3 on leaves the first three rows, the number already seen to fit.
    for (size_t i = 3; i < items.size(); ++i)
        SendMessage(tree, TVM_DELETEITEM, 0, LPARAM(items[i]));
    EXPECT_FALSE(GetWindowLongPtr(tree, GWL_STYLE) & WS_VSCROLL) << "the rows fit again";

    // Its single row fits, so the bar can only stay because the style asked for it at creation.
    HWND barred = make(WC_TREEVIEW, WS_VSCROLL, 220, 10, 200, 100, 83);
    add(barred, TVI_ROOT, "指标");
    EXPECT_TRUE(GetWindowLongPtr(barred, GWL_STYLE) & WS_VSCROLL);
    // Thirty rows overflow this tree as well; TVS_NOSCROLL alone keeps the bar away.
    HWND fixed = make(WC_TREEVIEW, TVS_NOSCROLL, 10, 120, 200, 100, 84);
    for (int i = 0; i < 30; ++i)
        add(fixed, TVI_ROOT, "公式");
    EXPECT_FALSE(GetWindowLongPtr(fixed, GWL_STYLE) & WS_VSCROLL);
}

// A held arrow steps at once, waits the keyboard's first delay, then repeats at its rate; a
// click (press and release before the delay) steps once.
TEST_F(CommonFixture, UpDownHeldArrowRepeatsOnlyAfterTheFirstDelay)
{
    HWND buddy = make(WC_EDIT, WS_BORDER, 10, 10, 80, 20, 81);
    HWND spin = make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 16, 20, 82);
    SendMessage(spin, UDM_SETBUDDY, WPARAM(buddy), 0);
    SendMessage(spin, UDM_SETRANGE32, 0, 1000);
    SendMessage(spin, UDM_SETPOS32, 0, 5);
    RECT box;
    GetWindowRect(spin, &box);
    // Three pixels below the top edge lies in the upper arrow. The window rectangle is in screen
    // coordinates already, so the point is injected without conversion.
    POINT up{box.left + (box.right - box.left) / 2, box.top + 3};
    // Counts the steps heard by the parent: each step sends a scroll message with
    // SB_THUMBPOSITION, and entries with other codes are left out.
    auto steps = [&] {
        return int(std::count_if(scrolls.begin(), scrolls.end(),
                                 [](auto s) { return s.first == SB_THUMBPOSITION; }));
    };
    // The click: five clicks take the value from 5 to 10.
    for (int i = 0; i < 5; ++i) {
        platform::injectMouseButton(platform::MouseButton::Left, true, up.x, up.y);
        // Press and release are pumped separately, so the control handles the press on its own and
        // still gets the release well before the first repeat.
        platform::pumpMessages();
        platform::injectMouseButton(platform::MouseButton::Left, false, up.x, up.y);
        platform::pumpMessages();
    }
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 10);
    // Held: the time from the press to the second step and from the second to the third.
    scrolls.clear();
    // Read before the press is injected, so the measured delay can come out longer than the real
    // one but not shorter.
    auto pressed = std::chrono::steady_clock::now();
    platform::injectMouseButton(platform::MouseButton::Left, true, up.x, up.y);
    platform::pumpMessages();
    ASSERT_EQ(steps(), 1);
    std::vector<std::chrono::steady_clock::time_point> at;
    MSG message;
    // The repeats need time to pass, so this loop waits in GetMessage instead of pumping what is
    // already queued. It ends at the third step, or when GetMessage reports quit or an error.
    while (steps() < 3 && GetMessage(&message, nullptr, 0, 0) > 0) {
        int before = steps();
        TranslateMessage(&message);
        DispatchMessage(&message);
        // Only a dispatch that raised the step count gets a time, so `at` holds the moments of the
        // second and third steps.
        if (steps() > before)
            at.push_back(std::chrono::steady_clock::now());
    }
    platform::injectMouseButton(platform::MouseButton::Left, false, up.x, up.y);
    platform::pumpMessages();
    ASSERT_EQ(at.size(), 2u);
    using std::chrono::milliseconds;
    // Only lower limits are checked, so a slow machine cannot fail the test by being late.
    EXPECT_GE(std::chrono::duration_cast<milliseconds>(at[0] - pressed).count(), 400);
    EXPECT_GE(std::chrono::duration_cast<milliseconds>(at[1] - at[0]).count(), 90);
    // The value was 10 after the clicks; the step at the press and two repeats make 13, and the
    // release stops it there.
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 13);
}

} // namespace

// The drawn pop-up menu: chosen by keys and by the mouse on its window, with TPM_RETURNCMD or
// a posted command; the owner's notifications; MN_GETHMENU; owner-drawn items; the picture.
#include <vector>
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "Scripted.h"
#include "platform/menuwindow.h"

using namespace quorvin_test;

namespace {

// Runs the menu code through the ordinary Win32 calls, with scripted steps injecting keys and
// mouse events while the tracking call is still blocked. The fixture builds one menu with a
// sub-menu and an owner window whose callbacks record what arrives. A test therefore queues its
// steps with play before it calls track, and inspects results after track returns. Posted commands
// need a message pump first. The message filter hooks share one global handle, so one hook is
// installed at a time. The item-info and menu-bar tests build their own menus, and a bar is
// detached from its window before it is destroyed.
constexpr UINT kOpen = 101, kSave = 102, kDisabled = 103, kChecked = 104, kOwnerDrawn = 105;
constexpr UINT kRecentOne = 201, kRecentTwo = 202;

// The items of menu by position, separator included: 0 open, 1 save, 2 separator, 3 disabled, 4
// checked, 5 the sub-menu, 6 owner-drawn. Tests that use positions or count key presses depend on
// this order.
struct MenuFixture : ::testing::Test {
    void SetUp() override
    {
        // Counted before the fixture creates anything, so that TearDown can compare against a
        // state without its window and menus.
        start = platform::liveObjectCounts();
        // Routes TrackPopupMenu to the drawn menu for the length of one test. The tracker in force
        // before is kept and put back in TearDown.
        previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
        owner = std::make_unique<ScriptOwner>();
        recent = CreatePopupMenu();
        AppendMenu(recent, MF_STRING, kRecentOne, "行情.txt");
        AppendMenu(recent, MF_STRING, kRecentTwo, "&Two");
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, kOpen, "打开(&O)\tCtrl+O");
        AppendMenu(menu, MF_STRING, kSave, "保存(&S)");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING | MF_GRAYED, kDisabled, "不可用(&D)");
        AppendMenu(menu, MF_STRING | MF_CHECKED, kChecked, "显示网格(&G)");
        AppendMenu(menu, MF_POPUP, UINT_PTR(recent), "最近文件(&R)");
        // For an owner-drawn item the text argument is a free value. It must come back unchanged
        // as itemData in WM_MEASUREITEM.
        AppendMenu(menu, MF_OWNERDRAW, kOwnerDrawn, reinterpret_cast<LPCSTR>(uintptr_t(0xC0FFEE)));
        // Answers the two owner-draw messages and sets handled for them. Other messages leave
        // handled alone.
        owner->answer = [this](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
            if (message == WM_MEASUREITEM) {
                auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                measuredData = measure->itemData;
                measure->itemWidth = 90;
                measure->itemHeight = 24;
                handled = true;
                return TRUE;
            }
            if (message == WM_DRAWITEM) {
                auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                // For a menu item, hwndItem carries the menu's handle and not a window's.
                drawnMenu = HMENU(draw->hwndItem);
                // The selected state has its own colour, so a highlight on the owner-drawn item
                // would be visible in a picture.
                HBRUSH brush = CreateSolidBrush(
                    (draw->itemState & ODS_SELECTED) ? RGB(200, 60, 0) : RGB(255, 200, 0));
                FillRect(draw->hDC, &draw->rcItem, brush);
                DeleteObject(brush);
                handled = true;
                return TRUE;
            }
            return 0;
        };
        owner->observe = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_INITMENUPOPUP)
                initialised.push_back(HMENU(wParam));
            // A high word of 0xFFFF is the notice that the menu closed, which selects no item. For
            // an item that opens a sub-menu the low word is its position, not a command id.
            if (message == WM_MENUSELECT && HIWORD(wParam) != 0xFFFF)
                selected.push_back(LOWORD(wParam));
            if (message == WM_COMMAND)
                commands.push_back(LOWORD(wParam));
            (void)lParam;
        };
    }
    void TearDown() override
    {
        // Destroys recent as well, since it is a sub-menu of menu. A test that hangs recent
        // elsewhere has to detach it there first.
        DestroyMenu(menu);
        owner.reset();
        platform::setPopupMenuTracker(previous);
        // Messages still queued are dispatched before the counts are taken and compared.
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        // A bitmap, brush or device context that a test forgets to delete fails here, even if the
        // test's own checks passed.
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
        EXPECT_EQ(end.menus, start.menus);
    }
    // Blocks until the menu closes. With TPM_RETURNCMD the result is the chosen id, or 0 when
    // nothing was chosen; without it the result tells success and the command goes to the owner as
    // a message.
    UINT track(UINT flags = TPM_RETURNCMD)
    {
        return UINT(TrackPopupMenu(menu, flags, 300, 200, 0, owner->handle, nullptr));
    }
    // Screen centre of an item of the shown menu.
    static POINT centre(HMENU shown, UINT item)
    {
        // The null window stands for a pop-up. The rectangle is in screen coordinates, and the
        // menu must be on the screen at this moment, so this belongs inside a played step.
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(nullptr, shown, item, &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    platform::LiveObjectCounts start;
    platform::PopupMenuTracker previous;
    std::unique_ptr<ScriptOwner> owner;
    HMENU menu = nullptr, recent = nullptr;
    ULONG_PTR measuredData = 0;
    HMENU drawnMenu = nullptr;
    std::vector<HMENU> initialised;
    std::vector<WORD> selected;
    std::vector<WORD> commands;
};

TEST_F(MenuFixture, KeysChooseCommandsAndSkipSeparatorsAndDisabledItems)
{
    struct Case {
        std::vector<int> keys;
        UINT expected;
    };
    // Counting starts with no item highlighted: Down goes to the first item and Up wraps to the
    // last. Three Downs pass open and save, skip the separator and stop on the disabled item.
    // After 'R' and Esc the highlight is still on the sub-menu's item, so one Down reaches the
    // owner-drawn one.
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, kOpen},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, kSave},
        {{VK_UP, VK_RETURN}, kOwnerDrawn},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 0}, // on the disabled item Enter does nothing
        {{'G'}, kChecked},
        {{'R', VK_DOWN, VK_RETURN}, kRecentTwo},             // the sub-menu opens on its first item
        {{'R', VK_ESCAPE, VK_DOWN, VK_RETURN}, kOwnerDrawn}, // Esc closes only the sub-menu
        {{VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        // Enter on the disabled item leaves the menu open, so that case needs an extra Esc or
        // track would not return. The case that ends with Esc has closed the menu already and gets
        // none.
        bool closeAfter = c.expected == 0 && c.keys.back() != VK_ESCAPE;
        owner->play({[&](HWND) {
            for (int key : c.keys)
                platform::injectKeyPress(key);
            if (closeAfter)
                platform::injectKeyPress(VK_ESCAPE);
        }});
        EXPECT_EQ(track(), c.expected) << "case ending " << c.expected;
        EXPECT_EQ(platform::findMenuWindow(menu), nullptr);
    }
}

namespace {
HHOOK g_filter = nullptr;
std::vector<int> filteredCodes;
// Set by the test before tracking; at 0 the filter lets Down through again.
int eatDowns = 0; // VK_DOWN key-downs the filter still takes
// A WH_MSGFILTER hook gets the MSG through lParam. A nonzero result takes the message away from
// the menu loop; other messages are passed along the hook chain.
LRESULT CALLBACK eatDown(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    filteredCodes.push_back(code);
    if (message->message == WM_KEYDOWN && message->wParam == VK_DOWN && eatDowns > 0) {
        --eatDowns;
        return 1;
    }
    return CallNextHookEx(g_filter, code, wParam, lParam);
}
} // namespace

TEST_F(MenuFixture, MessageFilterHookSeesTheLoopsMessagesAndMayTakeThem)
{
    // The vector is global and would keep the codes of an earlier run in the same process.
    filteredCodes.clear();
    eatDowns = 1;
    g_filter = SetWindowsHookEx(WH_MSGFILTER, eatDown, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_filter);
    owner->play({[&](HWND) {
        // With eatDowns at 1 the first Down is swallowed and the second highlights open, so Enter
        // gives 101. If both Downs arrived, Enter would give 102.
        for (int key : {VK_DOWN, VK_DOWN, VK_RETURN})
            platform::injectKeyPress(key);
    }});
    // The first Down never reaches the menu: the second selects the first item.
    EXPECT_EQ(track(), kOpen);
    EXPECT_TRUE(UnhookWindowsHookEx(g_filter));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(filteredCodes.empty());
    for (int code : filteredCodes)
        EXPECT_EQ(code, int(MSGF_MENU));
    // Without the hook nothing is filtered.
    filteredCodes.clear();
    owner->play({[&](HWND) { platform::injectKeyPress(VK_ESCAPE); }});
    EXPECT_EQ(track(), 0u);
    EXPECT_TRUE(filteredCodes.empty());
}

namespace {
// Takes Enter and checks the highlighted item instead (a menu whose check items stay open).
HMENU g_checkedMenu = nullptr;
// Looks up the highlighted item by its MF_HILITE state, checks it and returns 1, so Enter does not
// choose it and the menu stays open. When no item is highlighted, Enter goes on to the menu as
// usual.
LRESULT CALLBACK checkOnEnter(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
        HMENU shown = g_checkedMenu;
        for (int i = 0; i < GetMenuItemCount(shown); ++i)
            if (GetMenuState(shown, UINT(i), MF_BYPOSITION) & MF_HILITE) {
                CheckMenuItem(shown, UINT(i), MF_BYPOSITION | MF_CHECKED);
                return 1;
            }
    }
    return CallNextHookEx(g_filter, code, wParam, lParam);
}
} // namespace

TEST_F(MenuFixture, TheHotItemIsMarkedAndTheMenuShowsWhatAFilterChanged)
{
    // A hook has no user parameter, so the menu it has to search is handed over in a global.
    g_checkedMenu = menu;
    g_filter = SetWindowsHookEx(WH_MSGFILTER, checkOnEnter, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_filter);
    UINT hotState = 0;
    HBITMAP before = nullptr, after = nullptr;
    // Three steps, because an injected key takes effect once the loop has run again: the first
    // makes save hot, the second takes the picture before Enter, the third sees the result of
    // Enter.
    owner->play({
        [&](HWND) { platform::injectKeyPress(VK_DOWN); platform::injectKeyPress(VK_DOWN); },
        [&](HWND window) {
            // Read while the menu is open, since closing it clears the highlight, as checked
            // further down.
            hotState = GetMenuState(menu, kSave, MF_BYCOMMAND);
            before = platform::renderWindow(window, true);
            platform::injectKeyPress(VK_RETURN);
        },
        [&](HWND window) {
            after = platform::renderWindow(window, true);
            platform::injectKeyPress(VK_ESCAPE);
        },
    });
    EXPECT_EQ(track(), 0u) << "the filter took Enter";
    EXPECT_TRUE(UnhookWindowsHookEx(g_filter));
    EXPECT_TRUE(hotState & MF_HILITE) << "the hot item carries the highlight in its menu";
    EXPECT_FALSE(GetMenuState(menu, kSave, MF_BYCOMMAND) & MF_HILITE) << "cleared on closing";
    EXPECT_TRUE(GetMenuState(menu, kSave, MF_BYCOMMAND) & MF_CHECKED);
    // Save is hot in both pictures, so the difference to look for is the check mark. Both handles
    // are tested first, so samePixels is not called with a null one.
    EXPECT_TRUE(before && after && !samePixels(before, after))
        << "the open menu drew the new check mark";
    DeleteObject(before);
    DeleteObject(after);
}

// An item's picture made on the magenta key colour (an image list's image on its own bitmap, as
// the watch list's mark menu makes them) shows without the key: no pink square around the mark,
// on the plain item and on the hot one.
TEST_F(MenuFixture, AnItemPictureOnTheMagentaKeyShowsWithoutIt)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, picture);
    // The mark covers 4 to 12 both ways, 8 by 8 or 64 pixels, and the remaining 192 of the 256
    // stay magenta.
    const RECT all{0, 0, 16, 16}, mark{4, 4, 12, 12};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), red = CreateSolidBrush(RGB(220, 0, 0));
    FillRect(dc, &all, magenta);
    FillRect(dc, &mark, red);
    DeleteObject(magenta);
    DeleteObject(red);
    // The bitmap has to leave the device context before the context is deleted and the menu draws
    // from the bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The same picture serves for the unchecked and the checked state. The menu does not own it,
    // so the test deletes it after tracking.
    ASSERT_TRUE(SetMenuItemBitmaps(menu, kSave, MF_BYCOMMAND, picture, picture));
    // Counts the pixels of exactly one colour. A COLORREF has red in its low byte while the 32-bit
    // pixel has blue there, so the value is rebuilt: RGB(220, 0, 0) becomes 0xDC0000. The mask
    // drops the pixel's top byte. The bitmap must expose its bits through GetObject.
    auto count = [](HBITMAP shown, COLORREF colour) {
        BITMAP info{};
        GetObject(shown, sizeof info, &info);
        int found = 0;
        for (int i = 0; i < info.bmWidth * info.bmHeight; ++i)
            found += (static_cast<const uint32_t*>(info.bmBits)[i] & 0xFFFFFF) ==
                     ((uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | uint32_t(GetBValue(colour)));
        return found;
    };
    // Starts at -1, so a step that did not run fails the checks; a start at 0 would pass for "no
    // pink found".
    int pinkPlain = -1, redPlain = -1, pinkHot = -1, redHot = -1;
    owner->play({
        [&](HWND window) {
            HBITMAP shown = platform::renderWindow(window, true);
            pinkPlain = count(shown, RGB(255, 0, 255));
            redPlain = count(shown, RGB(220, 0, 0));
            DeleteObject(shown);
            platform::injectKeyPress(VK_DOWN);
            platform::injectKeyPress(VK_DOWN); // 保存 hot
        },
        [&](HWND window) {
            HBITMAP shown = platform::renderWindow(window, true);
            pinkHot = count(shown, RGB(255, 0, 255));
            redHot = count(shown, RGB(220, 0, 0));
            DeleteObject(shown);
            platform::injectKeyPress(VK_ESCAPE);
        },
    });
    EXPECT_EQ(track(), 0u);
    EXPECT_EQ(pinkPlain, 0) << "the key colour drawn around the mark";
    EXPECT_EQ(pinkHot, 0) << "the key colour drawn around the hot item's mark";
    // The full 64 pixels show that the mark is drawn at its own size and that taking out the key
    // removed none of it.
    EXPECT_EQ(redPlain, 64) << "the mark itself";
    EXPECT_EQ(redHot, 64);
    DeleteObject(picture);
}

TEST_F(MenuFixture, SubMenuOfManyEntriesIsAnEntryNotASeparator)
{
    // A sub-menu's entry count sits in the high byte of its state: from 8 entries on it covers
    // the separator bit.
    HMENU many = CreatePopupMenu();
    // Nine entries give 9 << 8 = 0x900 in the state, which contains MF_SEPARATOR, 0x800. A plain
    // test of that bit would take the item for a separator.
    for (UINT i = 0; i < 9; ++i)
        AppendMenu(many, MF_STRING, 300 + i, ("第" + std::to_string(i) + "项").c_str());
    HMENU outer = CreatePopupMenu();
    AppendMenu(outer, MF_POPUP, UINT_PTR(many), "沪深股市");
    AppendMenu(outer, MF_STRING, kOpen, "打开");
    owner->play({[&](HWND) {
        // Down has to stop on the sub-menu's item and not skip it. Right opens it on entry 300,
        // the next Down goes to 301, and Enter chooses that.
        for (int key : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN})
            platform::injectKeyPress(key);
    }});
    EXPECT_EQ(UINT(TrackPopupMenu(outer, TPM_RETURNCMD, 300, 200, 0, owner->handle, nullptr)), 301u);
    // Takes the sub-menu many with it.
    DestroyMenu(outer);
}

TEST_F(MenuFixture, MouseHoverOpensTheSubMenuAndAReleaseChooses)
{
    std::string shownClass;
    LRESULT answered = 0;
    // The second step needs the sub-menu on the screen, as centre asks for a rectangle in recent.
    // The hover at the end of the first step is what opens it.
    owner->play({
        [&](HWND window) {
            char name[16] = {};
            GetClassName(window, name, sizeof name);
            shownClass = name;
            // MN_GETHMENU asks a menu window which menu it shows. The answer is kept and compared
            // after tracking.
            answered = SendMessage(window, MN_GETHMENU, 0, 0);
            POINT p = centre(menu, 5);
            platform::injectMouseMove(p.x, p.y);
        },
        [&](HWND) {
            POINT p = centre(recent, 0);
            platform::injectMouseMove(p.x, p.y);
            platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
        },
    });
    // Without TPM_RETURNCMD the command is posted to the owner.
    EXPECT_TRUE(track(0));
    // The command was posted, so it reaches the owner's callback in this pump and not during
    // track.
    platform::pumpMessages();
    EXPECT_EQ(answered, LRESULT(menu));
    EXPECT_EQ(shownClass, "#32768");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], kRecentOne);
    // The owner heard of the top menu (from the tracker's caller) and of the sub-menu.
    ASSERT_GE(initialised.size(), 2u);
    EXPECT_EQ(initialised[0], menu);
    EXPECT_EQ(initialised[1], recent);
    EXPECT_NE(std::find(selected.begin(), selected.end(), WORD(kRecentOne)), selected.end());
}

TEST_F(MenuFixture, ClickOutsideDismissesAndDisabledItemsCannotBeClicked)
{
    owner->play({[&](HWND) {
        // Position 3 is the disabled item, as the separator counts too. The click there must leave
        // the menu open, so that the next one, at (5, 5) and far from the menu at (300, 200), is
        // the click that dismisses it.
        POINT p = centre(menu, 3);
        platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
        platform::injectMouseClick(platform::MouseButton::Left, 5, 5);
    }});
    EXPECT_EQ(track(), 0u);
    EXPECT_TRUE(commands.empty());
}

TEST_F(MenuFixture, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    HBITMAP picture = nullptr;
    owner->play({
        [&](HWND) { platform::injectKeyPress('R'); },
        [&](HWND) {
            // Both levels side by side as on the screen.
            HWND top = platform::findMenuWindow(menu);
            HWND sub = platform::findMenuWindow(recent);
            RECT a, b;
            GetWindowRect(top, &a);
            GetWindowRect(sub, &b);
            RECT all;
            // The smallest rectangle around both levels sets the size of the picture, and its top
            // left corner becomes the picture's origin.
            UnionRect(&all, &a, &b);
            HDC screen = CreateCompatibleDC(nullptr);
            picture = CreateCompatibleBitmap(screen, all.right - all.left, all.bottom - all.top);
            HGDIOBJ old = SelectObject(screen, picture);
            RECT fill{0, 0, all.right - all.left, all.bottom - all.top};
            // The two levels need not fill the union. White gives the uncovered corners fixed
            // pixels, which the comparison with the stored picture needs.
            FillRect(screen, &fill, HBRUSH(GetStockObject(WHITE_BRUSH)));
            for (auto [window, place] : {std::pair{top, a}, std::pair{sub, b}}) {
                HBITMAP level = platform::renderWindow(window);
                HDC source = CreateCompatibleDC(nullptr);
                HGDIOBJ previousBitmap = SelectObject(source, level);
                // Screen position minus the union's corner: with the union at (300, 200), a
                // sub-menu at (420, 290) is copied to (120, 90).
                BitBlt(screen, place.left - all.left, place.top - all.top, place.right - place.left,
                       place.bottom - place.top, source, 0, 0, SRCCOPY);
                // A bitmap cannot be deleted while it is selected, so the old one goes back before
                // the context and the level are deleted.
                SelectObject(source, previousBitmap);
                DeleteDC(source);
                DeleteObject(level);
            }
            SelectObject(screen, old);
            DeleteDC(screen);
            // The first Esc closes the sub-menu, the second the menu itself.
            platform::injectKeyPress(VK_ESCAPE);
            platform::injectKeyPress(VK_ESCAPE);
        },
    });
    EXPECT_EQ(track(), 0u);
    EXPECT_EQ(measuredData, ULONG_PTR(0xC0FFEE));
    EXPECT_EQ(drawnMenu, menu);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(matchesGolden(picture, "popup_menu"));
    DeleteObject(picture);
}

TEST(MenuItemInfoTest, InfoRoundTripsAndRadioChecks)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "一");
    AppendMenu(menu, MF_STRING, 2, "二");
    AppendMenu(menu, MF_STRING, 3, "三");
    MENUITEMINFO info;
    // The mask names the fields that are set. The text is not among them, so it must survive the
    // change, and the read-back below checks that.
    info.fMask = MIIM_DATA | MIIM_STATE | MIIM_FTYPE;
    info.dwItemData = 77;
    info.fState = MFS_DEFAULT;
    info.fType = MFT_MENUBREAK;
    // FALSE means that 2 is a command id. The read-back uses TRUE with position 1, which is the
    // same item.
    EXPECT_TRUE(SetMenuItemInfo(menu, 2, FALSE, &info));
    MENUITEMINFO back;
    char text[3] = {};
    back.fMask = MIIM_DATA | MIIM_STATE | MIIM_FTYPE | MIIM_STRING | MIIM_ID;
    back.dwTypeData = text;
    back.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfo(menu, 1, TRUE, &back));
    EXPECT_EQ(back.dwItemData, 77u);
    EXPECT_EQ(back.fState & MFS_DEFAULT, MFS_DEFAULT);
    EXPECT_EQ(back.fType & MFT_MENUBREAK, MFT_MENUBREAK);
    EXPECT_EQ(back.wID, 2u);
    EXPECT_STREQ(text, "二") << "a buffer of 3 holds one character and the zero";
    // Filled with x so that the zero found afterwards must have been written by the call. Two
    // bytes leave room for one besides the zero, half of this two-byte character, so the result is
    // empty.
    char tight[2] = {'x', 'x'};
    back.fMask = MIIM_STRING;
    back.dwTypeData = tight;
    back.cch = sizeof tight;
    ASSERT_TRUE(GetMenuItemInfo(menu, 1, TRUE, &back));
    EXPECT_EQ(tight[0], 0) << "half a character is never copied";
    // Checks id 2 and clears the rest of the range 1 to 3.
    EXPECT_TRUE(CheckMenuRadioItem(menu, 1, 3, 2, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // Position 9 is past the last of the three items, so the call must fail.
    EXPECT_FALSE(GetMenuItemInfo(menu, 9, TRUE, &back));
    DestroyMenu(menu);
}

TEST(MenuBarTest, BarTakesRowsOffTheClientAndItemsHaveRectangles)
{
    ScriptOwner window;
    RECT before;
    GetClientRect(window.handle, &before);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 1, "退出");
    AppendMenu(bar, MF_POPUP, UINT_PTR(file), "文件(&F)");
    AppendMenu(bar, MF_STRING, 2, "帮助(&H)");
    ASSERT_TRUE(SetMenu(window.handle, bar));
    EXPECT_EQ(GetMenu(window.handle), bar);
    RECT after;
    GetClientRect(window.handle, &after);
    // The window keeps its outer size, so the bar's single row comes out of the client's height.
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    RECT first, second;
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 1, &second));
    EXPECT_EQ(first.right, second.left);
    // Item rectangles of a bar are in screen coordinates, which is also what MenuItemFromPoint and
    // WM_NCHITTEST take, so the point needs no conversion.
    POINT inside{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    EXPECT_EQ(MenuItemFromPoint(window.handle, bar, inside), 1);
    EXPECT_EQ(
        SendMessage(window.handle, WM_NCHITTEST, 0, MAKELPARAM(WORD(inside.x), WORD(inside.y))),
        HTMENU);
    // Detached first, because a window destroys the menu it still holds; the test then destroys
    // the bar itself, and the pop-up with it.
    SetMenu(window.handle, nullptr);
    DestroyMenu(bar);
}

TEST(MenuBarTest, ANarrowFrameWrapsItsBarIntoRows)
{
    ScriptOwner window;
    HMENU bar = CreateMenu();
    // The items share one id, which does no harm because the test addresses them by position.
    for (const char* text : {"文件(&F)", "编辑(&E)", "视图(&V)", "工具(&T)", "帮助(&H)"})
        AppendMenu(bar, MF_STRING, 1, text);
    ASSERT_TRUE(SetMenu(window.handle, bar));
    RECT wide;
    GetClientRect(window.handle, &wide);
    std::vector<RECT> items(5);
    for (UINT i = 0; i < 5; ++i)
        ASSERT_TRUE(GetMenuItemRect(window.handle, bar, i, &items[i]));
    const LONG oneRow = items[4].right - items[0].left;
    ASSERT_EQ(items[4].top, items[0].top) << "a wide frame has one row";
    // Narrow enough that the last two items go to the next row.
    RECT outer;
    GetWindowRect(window.handle, &outer);
    const LONG frame = (outer.right - outer.left) - wide.right;
    // Room for three items and one pixel. If items were 50 wide, the fourth would start at 150 and
    // the client would be 151 wide, so the fourth and fifth move to a second row.
    const LONG narrow = items[3].left - items[0].left + 1;
    // SetWindowPos takes the outer size, so the width of the frame is added to the client width
    // wanted.
    SetWindowPos(window.handle, nullptr, 0, 0, narrow + frame, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(window.handle, &client);
    ASSERT_EQ(client.right, narrow);
    EXPECT_EQ(wide.bottom - client.bottom, GetSystemMetrics(SM_CYMENU)) << "one more row off the client";
    RECT third, fourth, fifth;
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 2, &third));
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 3, &fourth));
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 4, &fifth));
    POINT origin{0, 0};
    ClientToScreen(window.handle, &origin);
    EXPECT_EQ(third.bottom, fourth.top);
    EXPECT_EQ(fourth.left, origin.x) << "a new row starts at the bar's left";
    EXPECT_EQ(fifth.left, fourth.right);
    EXPECT_EQ(fourth.bottom, origin.y) << "the last row ends where the client begins";
    // Shows that two rows are enough. With items 50 wide, 250 is less than 302, and the last two
    // need 100 of the 151 pixels.
    EXPECT_LT(oneRow, 2 * narrow);
    POINT inside{(fifth.left + fifth.right) / 2, (fifth.top + fifth.bottom) / 2};
    EXPECT_EQ(MenuItemFromPoint(window.handle, bar, inside), 4);
    EXPECT_EQ(
        SendMessage(window.handle, WM_NCHITTEST, 0, MAKELPARAM(WORD(inside.x), WORD(inside.y))),
        HTMENU);
    SetMenu(window.handle, nullptr);
    DestroyMenu(bar);
}

// An owner-drawn item is as wide as its window measures it (plus a caption's margins) and is
// drawn by the window where the bar has it; from a right-justified item on, the items stand at
// the bar's right end, also on a wrapped row.
TEST(MenuBarTest, OwnerDrawnItemsAreTheWindowsAndRightJustifiedOnesStandAtTheEnd)
{
    ScriptOwner window;
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    window.answer = [&](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Copied before the width is filled in, so the record holds what the window was asked
            // with.
            measured.push_back(*measure);
            measure->itemWidth = 50;
            handled = true;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(*draw);
            FillRect(draw->hDC, &draw->rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
            handled = true;
            return TRUE;
        }
        return 0;
    };
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "文件(&F)");
    AppendMenu(bar, MF_OWNERDRAW, 2, reinterpret_cast<LPCSTR>(uintptr_t(0xBEEF)));
    // For MF_BITMAP the last argument is a bitmap handle or one of the predefined glyph values.
    ASSERT_TRUE(AppendMenu(bar, MF_BITMAP | MF_RIGHTJUSTIFY, 3, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_MINIMIZE)));
    ASSERT_TRUE(AppendMenu(bar, MF_BITMAP, 4, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_CLOSE)));
    EXPECT_FALSE(AppendMenu(bar, MF_BITMAP, 5, reinterpret_cast<LPCSTR>(uintptr_t(0x77))))
        << "no bitmap and no glyph";
    ASSERT_TRUE(SetMenu(window.handle, bar));
    RECT client;
    GetClientRect(window.handle, &client);
    POINT origin{0, 0};
    ClientToScreen(window.handle, &origin);
    std::vector<RECT> items(4);
    for (UINT i = 0; i < 4; ++i)
        ASSERT_TRUE(GetMenuItemRect(window.handle, bar, i, &items[i]));
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(measured.back().CtlType, UINT(ODT_MENU));
    EXPECT_EQ(measured.back().itemID, 2u);
    EXPECT_EQ(measured.back().itemData, ULONG_PTR(0xBEEF));
    EXPECT_EQ(items[1].left, items[0].right);
    // The bar adds its margins to the 50 that the window answered.
    EXPECT_EQ(items[1].right - items[1].left, 50 + platform::kMenuBarItemMargins);
    EXPECT_EQ(items[2].right - items[2].left, platform::kMenuBarGlyphWidth);
    // The close glyph was added without MF_RIGHTJUSTIFY and still stands at the right end, because
    // it follows an item that has it.
    EXPECT_EQ(items[3].left, items[2].right);
    EXPECT_EQ(items[3].right, origin.x + client.right) << "right-justified to the bar's end";
    // The plain frame paints the bar: the owner-drawn item by the window, at its rectangle.
    drawn.clear();
    SendMessage(window.handle, WM_NCPAINT, 1, 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].CtlType, UINT(ODT_MENU));
    EXPECT_EQ(HMENU(drawn[0].hwndItem), bar);
    EXPECT_EQ(drawn[0].itemData, ULONG_PTR(0xBEEF));
    RECT outer;
    GetWindowRect(window.handle, &outer);
    RECT expected = items[1];
    // The draw rectangle is relative to the window's outer corner, while GetMenuItemRect gives
    // screen coordinates. With the window at (100, 100), an item at (160, 130) is expected at (60,
    // 30).
    OffsetRect(&expected, -outer.left, -outer.top);
    EXPECT_TRUE(EqualRect(&drawn[0].rcItem, &expected));
    // Narrow enough to wrap the glyphs: they keep to the right end of their own row.
    const LONG frame = (outer.right - outer.left) - client.right;
    // Keeps the first two items in the first row with 10 pixels to spare, too few for a glyph, as
    // the row check below confirms.
    const LONG narrow = items[1].right - items[0].left + 10;
    SetWindowPos(window.handle, nullptr, 0, 0, narrow + frame, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    // The client area has changed with the second row, so origin and size are read again before
    // they are compared.
    origin = POINT{0, 0};
    ClientToScreen(window.handle, &origin);
    GetClientRect(window.handle, &client);
    RECT first, minimise, close;
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 2, &minimise));
    ASSERT_TRUE(GetMenuItemRect(window.handle, bar, 3, &close));
    EXPECT_EQ(minimise.top, first.bottom) << "the next row";
    EXPECT_EQ(close.right, origin.x + client.right);
    EXPECT_EQ(minimise.right, close.left);
    SetMenu(window.handle, nullptr);
    DestroyMenu(bar);
}

} // namespace

namespace {

TEST_F(MenuFixture, AClickOnAMenuBarItemTracksItsPopup)
{
    HMENU bar = CreateMenu();
    // From here recent hangs in two menus, this bar and the fixture's menu.
    AppendMenu(bar, MF_POPUP, UINT_PTR(recent), "文件(&F)");
    AppendMenu(bar, MF_STRING, 7, "帮助(&H)");
    ASSERT_TRUE(SetMenu(owner->handle, bar));
    RECT file, help;
    ASSERT_TRUE(GetMenuItemRect(owner->handle, bar, 0, &file));
    ASSERT_TRUE(GetMenuItemRect(owner->handle, bar, 1, &help));
    // Queued before the click, because the pop-up is tracked inside the message pump that delivers
    // the click.
    owner->play({[&](HWND shown) {
        EXPECT_EQ(HMENU(SendMessage(shown, MN_GETHMENU, 0, 0)), recent);
        RECT at;
        GetWindowRect(shown, &at);
        EXPECT_EQ(at.top, file.bottom) << "the pop-up opens below its bar item";
        // A pop-up opened by the mouse starts without a highlight: the first Down goes to the
        // first entry, the second to the second, and Enter sends 202.
        platform::injectKeyPress(VK_DOWN);
        platform::injectKeyPress(VK_DOWN);
        platform::injectKeyPress(VK_RETURN);
    }});
    platform::injectMouseClick(platform::MouseButton::Left, (file.left + file.right) / 2,
                               (file.top + file.bottom) / 2);
    // The pop-up has opened and closed again by the time this returns. The click on the second
    // item comes after it, so it goes to the bar and not to an open menu.
    platform::pumpMessages();
    platform::injectMouseClick(platform::MouseButton::Left, (help.left + help.right) / 2,
                               (help.top + help.bottom) / 2);
    platform::pumpMessages();
    // The plain item sends its command without a pop-up. The order shows that the pop-up's command
    // came first.
    EXPECT_EQ(commands, (std::vector<WORD>{WORD(kRecentTwo), 7}));
    // The bar keeps its pop-up: take it out before the fixture destroys it with the menu.
    RemoveMenu(bar, 0, MF_BYPOSITION);
    SetMenu(owner->handle, nullptr);
    DestroyMenu(bar);
}

} // namespace

// The check-item menu on the drawn pop-up menu: clicks and Enter on check items ask the owner's
// callback and leave the menu open; other items close it with their command.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "Scripted.h"

#include "controls/MenuEvent.h"
#include "platform/menuwindow.h"

using quorvin_test::ScriptOwner;

namespace {

// The first two and kRefresh are registered as check items in the fixture; kClose is not, so it
// ends the menu.
constexpr UINT kGrid = 101, kTitle = 102, kClose = 200, kRefresh = 301;

// Notes the id before it decides, so refused requests are recorded too. Returning 1 tells the menu
// that the click was dealt with; 0 leaves the item to act as a plain command.
struct Toggler : ICheckNotify {
    int OnCheck(CMenuEvent* menu, UINT id) override
    {
        asked.push_back(id);
        if (!answer)
            return 0;
        // Lookup by command also searches sub-menus, so kRefresh can be toggled through the top
        // menu although it sits in the sub-menu.
        const bool checked = menu->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED;
        menu->CheckMenuItem(id, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
        return 1;
    }
    int answer = 1;
    std::vector<UINT> asked;
};

struct MenuEventFixture : ::testing::Test {
    void SetUp() override
    {
        // Counted before anything is made, and compared in TearDown after everything is released.
        start = platform::liveObjectCounts();
        // The tracker is process-wide, so the previous one is kept and put back in TearDown.
        previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
        owner = std::make_unique<ScriptOwner>();
        menu = std::make_unique<CMenuEvent>();
        menu->CreatePopupMenu();
        // Once appended as a pop-up, this menu belongs to the top menu and goes with it, so
        // TearDown doesn't destroy it separately.
        sub = ::CreatePopupMenu();
        ::AppendMenu(sub, MF_STRING, kRefresh, "自动刷新");
        menu->AppendMenu(MF_STRING | MF_CHECKED, kGrid, "显示网格");
        menu->AppendMenu(MF_STRING, kTitle, "显示标题");
        menu->AppendMenu(MF_POPUP, UINT_PTR(sub), "更多");
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, kClose, "关闭");
        for (UINT id : {kGrid, kTitle, kRefresh})
            menu->AddCheckMenuID(id);
        menu->SetCheckNotify(&toggler);
    }
    void TearDown() override
    {
        menu.reset();
        owner.reset();
        platform::setPopupMenuTracker(previous);
        // The queue must be run before counting, so that pending work of the closed windows isn't
        // taken for something left over.
        platform::pumpMessages();
        const auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
        EXPECT_EQ(end.menus, start.menus);
    }
    // With TPM_RETURNCMD the result is the chosen command id, or 0 if the menu closes without one.
    // The caller attaches ownerWnd first.
    int Track() { return menu->TrackPopupMenuEvent(TPM_RETURNCMD, 300, 200, &ownerWnd); }
    // A click on the item at the position of the shown menu.
    static void Click(HMENU shown, UINT position)
    {
        RECT r{};
        // Asked without a window, the rectangle is in screen coordinates, which the injected mouse
        // input uses as well. A failed assertion leaves only this helper, not the whole case.
        ASSERT_TRUE(::GetMenuItemRect(nullptr, shown, position, &r));
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        platform::injectMouseMove(x, y);
        platform::injectMouseClick(platform::MouseButton::Left, x, y);
    }
    bool Checked(UINT id) { return menu->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED; }

    platform::LiveObjectCounts start;
    platform::PopupMenuTracker previous;
    std::unique_ptr<ScriptOwner> owner;
    std::unique_ptr<CMenuEvent> menu;
    HMENU sub = nullptr;
    Toggler toggler;
    // Only borrows the script owner's handle: each case attaches it before tracking and detaches
    // it before TearDown frees the owner.
    CWnd ownerWnd;
};

} // namespace

TEST_F(MenuEventFixture, ClickedCheckItemsToggleAndTheMenuStaysOpen)
{
    ownerWnd.Attach(owner->handle);
    bool openAfterClicks = false;
    // The steps are handed over before Track, because Track returns only when the menu has closed.
    // The grid item starts checked and one click clears it; the title item starts unchecked and
    // three clicks leave it checked.
    owner->play({
        [&](HWND) { Click(*menu, 0); },
        [&](HWND) { Click(*menu, 1); },
        [&](HWND) { Click(*menu, 1); },
        [&](HWND) { Click(*menu, 1); },
        [&](HWND) {
            openAfterClicks = platform::findMenuWindow(*menu) != nullptr;
            HBITMAP picture = platform::renderWindow(platform::findMenuWindow(*menu), true);
            EXPECT_TRUE(quorvin_test::matchesGolden(picture, "check-item-menu-open"));
            ::DeleteObject(picture);
            // Check items don't close the menu, so the script has to end it; otherwise Track would
            // not return.
            platform::injectKeyPress(VK_ESCAPE);
        },
    });
    EXPECT_EQ(Track(), 0) << "no command came of the check items";
    ownerWnd.Detach();
    EXPECT_TRUE(openAfterClicks);
    EXPECT_EQ(toggler.asked, (std::vector<UINT>{kGrid, kTitle, kTitle, kTitle}));
    EXPECT_FALSE(Checked(kGrid));
    EXPECT_TRUE(Checked(kTitle));
    EXPECT_FALSE(menu->GetMenuState(kTitle, MF_BYCOMMAND) & MF_GRAYED) << "the item keeps its state";
}

TEST_F(MenuEventFixture, EnterAndSubMenusReachCheckItemsAndOtherItemsCloseTheMenu)
{
    ownerWnd.Attach(owner->handle);
    owner->play({
        [&](HWND) { platform::injectKeyPress(VK_DOWN); }, // the first item highlighted
        [&](HWND) { platform::injectKeyPress(VK_RETURN); },
        [&](HWND) {
            RECT more{};
            // Position 2 is the item with the sub-menu. Resting the mouse on it is enough to open
            // it, and the next step clicks inside.
            ASSERT_TRUE(::GetMenuItemRect(nullptr, *menu, 2, &more));
            platform::injectMouseMove(more.left + 10, (more.top + more.bottom) / 2);
        },
        [&](HWND) { Click(sub, 0); },
        [&](HWND) { Click(*menu, 4); },
    });
    // The last click went to position 4, as the separator takes position 3.
    EXPECT_EQ(Track(), int(kClose));
    ownerWnd.Detach();
    EXPECT_EQ(toggler.asked, (std::vector<UINT>{kGrid, kRefresh}));
    EXPECT_FALSE(Checked(kGrid));
    EXPECT_TRUE(::GetMenuState(sub, kRefresh, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(MenuEventFixture, ACheckItemTheOwnerDoesNotTakeIsAnOrdinaryItem)
{
    // The callback now returns before toggling. One click is enough for the script, as the item
    // closes the menu itself and its id comes back from Track.
    toggler.answer = 0;
    ownerWnd.Attach(owner->handle);
    owner->play({[&](HWND) { Click(*menu, 1); }});
    EXPECT_EQ(Track(), int(kTitle));
    ownerWnd.Detach();
    EXPECT_EQ(toggler.asked, (std::vector<UINT>{kTitle}));
}

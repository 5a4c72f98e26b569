// Menu objects: building, lookups by position and by command, check and enable states,
// replacing and removing items, stale and foreign handles, recursive destruction and pop-up
// tracking through the headless tracker.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "TestWindow.h"
#include "platform/winansi.h"

using namespace quorvin_test;

namespace {

// "File" (101 Open, separator, 102 Save, "Recent" (201 One, 202 Two)) and "Help" (301 About).
struct SampleMenu {
    // The four handles are made by member initialisers, so they all exist before the constructor
    // body starts linking them. Once linked, bar is the root of the tree and the other three
    // belong to it.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    HMENU help = CreatePopupMenu();
    SampleMenu()
    {
        // The order of the appends fixes the positions the tests use. In file, 0 is 101, 1 the
        // separator, 2 is 102 and 3 the "Recent" pop-up; in bar, 0 is "File" and 1 is "Help". An
        // item added in the middle shifts the later positions and the expectations built on them.
        AppendMenuA(recent, MF_STRING, 201, "One");
        AppendMenuA(recent, MF_STRING, 202, "Two");
        AppendMenuA(file, MF_STRING, 101, "打开");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, 102, "Save");
        // With MF_POPUP the id argument carries the handle of the submenu, so such an item has no
        // command number of its own.
        AppendMenuA(file, MF_POPUP, UINT_PTR(recent), "Recent");
        AppendMenuA(help, MF_STRING, 301, "About");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "File");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(help), "Help");
    }
    // Destroying the root takes the attached pop-ups along, so destroying them here as well would
    // only meet dead handles. A test that detaches a pop-up must attach it again or destroy it
    // itself, or it outlives this object.
    ~SampleMenu() { DestroyMenu(bar); }
};

// Reads a caption back as a string, at most 63 bytes of it. The buffer is not preset, so an
// unknown item gives "" only because GetMenuStringA ends the text even when it finds nothing.
std::string caption(HMENU menu, UINT item, UINT flags)
{
    char text[64];
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

TEST(MenuTest, ItemsAreFoundByPositionAndByCommandInPopups)
{
    SampleMenu m;
    EXPECT_EQ(GetMenuItemCount(m.bar), 2);
    EXPECT_EQ(GetMenuItemCount(m.file), 4);
    EXPECT_EQ(GetSubMenu(m.bar, 0), m.file);
    EXPECT_EQ(GetSubMenu(m.file, 3), m.recent);
    // Null stands for two cases: position 0 exists but is a plain command, while position 2 of the
    // bar is one past its end.
    EXPECT_EQ(GetSubMenu(m.file, 0), nullptr);
    EXPECT_EQ(GetSubMenu(m.bar, 2), nullptr);
    EXPECT_EQ(GetMenuItemID(m.file, 0), 101u);
    EXPECT_EQ(GetMenuItemID(m.file, 1), 0u);       // separator
    EXPECT_EQ(GetMenuItemID(m.file, 3), UINT(-1)); // pop-up
    // One past the last item and a negative position give the same answer as a pop-up, so UINT(-1)
    // alone does not tell a bad position from a submenu.
    EXPECT_EQ(GetMenuItemID(m.file, 4), UINT(-1));
    EXPECT_EQ(GetMenuItemID(m.file, -1), UINT(-1));

    EXPECT_EQ(caption(m.bar, 0, MF_BYPOSITION), "File");
    EXPECT_EQ(caption(m.bar, 101, MF_BYCOMMAND), "打开"); // searched through the pop-ups
    EXPECT_EQ(caption(m.bar, 202, MF_BYCOMMAND), "Two");
    EXPECT_EQ(caption(m.bar, 999, MF_BYCOMMAND), "");
    // A null buffer of size 0 asks for the length alone, which is 0 for a command that is not
    // there.
    EXPECT_EQ(GetMenuStringA(m.bar, 999, nullptr, 0, MF_BYCOMMAND), 0);

    EXPECT_EQ(GetMenuState(m.file, 1, MF_BYPOSITION), MF_SEPARATOR);
    // A pop-up answers its item count above the low byte and its flags in it: "Recent" has two
    // items, so the value is 0x200 | 0x10 = 0x210.
    EXPECT_EQ(GetMenuState(m.file, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);
    // MF_STRING is zero, so a plain enabled, unchecked item has state 0. That is why a missing
    // item has to answer UINT(-1) and not 0.
    EXPECT_EQ(GetMenuState(m.bar, 102, MF_BYCOMMAND), MF_STRING);
    EXPECT_EQ(GetMenuState(m.bar, 999, MF_BYCOMMAND), UINT(-1));

    // Insertion: before a position, past the end (appended), before a command in the pop-up
    // that holds it; an unknown command inserts nothing.
    EXPECT_TRUE(InsertMenuA(m.file, 1, MF_BYPOSITION, 103, "Close"));
    EXPECT_EQ(GetMenuItemID(m.file, 1), 103u);
    EXPECT_TRUE(InsertMenuA(m.file, 100, MF_BYPOSITION, 104, "Last"));
    // The two inserts bring file from 4 items to 6, so the position 100 asked for has become 5,
    // the last one.
    EXPECT_EQ(GetMenuItemID(m.file, GetMenuItemCount(m.file) - 1), 104u);
    EXPECT_TRUE(InsertMenuA(m.bar, 202, MF_BYCOMMAND, 203, "Between"));
    EXPECT_EQ(GetMenuItemCount(m.recent), 3);
    // 202 was at position 1 of recent, so inserting before it gives 201, 203, 202.
    EXPECT_EQ(GetMenuItemID(m.recent, 1), 203u);
    EXPECT_FALSE(InsertMenuA(m.bar, 999, MF_BYCOMMAND, 204, "Nowhere"));
    // The bar was only the starting point of the search: the insert before 202 went into recent
    // and the one before 999 nowhere, so its own count stays at 2.
    EXPECT_EQ(GetMenuItemCount(m.bar), 2);
}

TEST(MenuTest, CaptionsAreCutAtWholeCharacters)
{
    HMENU menu = CreatePopupMenu();
    // The lengths expected below count two for each of these characters, so the four make 8.
    AppendMenuA(menu, MF_STRING, 1, "分时走势");
    char text[8] = "xxxxxxx";
    EXPECT_EQ(GetMenuStringA(menu, 1, nullptr, 0, MF_BYCOMMAND), 8);
    // One of the 4 bytes is kept for the terminator. The other 3 hold one whole character, and the
    // second is dropped instead of being split.
    EXPECT_EQ(GetMenuStringA(menu, 1, text, 4, MF_BYCOMMAND), 2); // 3 bytes of room: one char
    EXPECT_STREQ(text, "分");
    // With a size of 1 only the terminator fits, so the text left by the call before must be
    // replaced by an empty string.
    EXPECT_EQ(GetMenuStringA(menu, 1, text, 1, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "");
    DestroyMenu(menu);
}

TEST(MenuTest, CheckAndEnableAnswerThePreviousState)
{
    SampleMenu m;
    // The call starts at the bar but changes the item inside recent. The next call names the same
    // item by its position there and gets MF_CHECKED back, which shows that both ways reach one
    // state.
    EXPECT_EQ(CheckMenuItem(m.bar, 202, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m.recent, 1, MF_BYPOSITION | MF_CHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(GetMenuState(m.recent, 202, MF_BYCOMMAND), MF_CHECKED);
    // MF_BYCOMMAND is zero, so leaving it out still means a search by command. The failure value
    // differs from both check states.
    EXPECT_EQ(CheckMenuItem(m.bar, 999, MF_CHECKED), DWORD(-1));

    EXPECT_EQ(EnableMenuItem(m.bar, 101, MF_BYCOMMAND | MF_GRAYED), BOOL(MF_ENABLED));
    EXPECT_EQ(GetMenuState(m.file, 0, MF_BYPOSITION), MF_GRAYED);
    // The answer is the state before the call, so enabling the item again reports the gray set two
    // lines above.
    EXPECT_EQ(EnableMenuItem(m.file, 0, MF_BYPOSITION | MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(m.bar, 102, MF_DISABLED), BOOL(MF_ENABLED));
    // MF_DISABLED and MF_GRAYED are separate bits, and the state must come back as the one that
    // was set, not as the other.
    EXPECT_EQ(GetMenuState(m.bar, 102, MF_BYCOMMAND), MF_DISABLED);
    EXPECT_EQ(EnableMenuItem(m.bar, 999, MF_GRAYED), -1);
    // A checked, grayed item made at once keeps both.
    AppendMenuA(m.help, MF_STRING | MF_CHECKED | MF_GRAYED, 302, "Both");
    EXPECT_EQ(GetMenuState(m.help, 302, MF_BYCOMMAND), MF_CHECKED | MF_GRAYED);
}

TEST(MenuTest, ModifyRemoveAndDeleteLookAfterPopups)
{
    // Counts are compared with this starting value, so menus still alive from elsewhere do not
    // disturb the test.
    const int before = platform::liveObjectCounts().menus;
    SampleMenu m;
    EXPECT_EQ(platform::liveObjectCounts().menus, before + 4);
    // Replacing the "Recent" pop-up by a command destroys the pop-up.
    EXPECT_TRUE(ModifyMenuA(m.file, 3, MF_BYPOSITION | MF_STRING, 105, "Exit"));
    EXPECT_FALSE(IsMenu(m.recent));
    EXPECT_EQ(GetMenuItemID(m.file, 3), 105u);
    // The search from the bar finds 102 in file and replaces it where it stands, at position 2.
    // The new item takes its id, check mark and caption from this call, so looking for 102
    // afterwards fails.
    EXPECT_TRUE(ModifyMenuA(m.bar, 102, MF_BYCOMMAND | MF_CHECKED, 106, "Save as"));
    EXPECT_EQ(caption(m.file, 2, MF_BYPOSITION), "Save as");
    EXPECT_EQ(GetMenuState(m.file, 106, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_FALSE(ModifyMenuA(m.bar, 102, MF_BYCOMMAND, 107, "gone"));

    // RemoveMenu keeps the pop-up for other use; DeleteMenu destroys it.
    EXPECT_TRUE(RemoveMenu(m.bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(m.help));
    EXPECT_EQ(GetMenuItemCount(m.bar), 1);
    // The detached pop-up is put at the end of file, at position 4 behind the new "Exit". From
    // here on file owns it again, which the deletions below depend on.
    EXPECT_TRUE(AppendMenuA(m.file, MF_POPUP, UINT_PTR(m.help), "Help"));
    // By command the deletion hits the item within the pop-up, which stays attached and is merely
    // empty afterwards.
    EXPECT_TRUE(DeleteMenu(m.bar, 301, MF_BYCOMMAND)); // the item inside "Help"
    EXPECT_EQ(GetMenuItemCount(m.help), 0);
    // By position the deletion hits the pop-up item itself, and its submenu goes with it. File
    // then has 4 items, so the same call repeated finds nothing at position 4.
    EXPECT_TRUE(DeleteMenu(m.file, 4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(m.help));
    EXPECT_FALSE(DeleteMenu(m.file, 4, MF_BYPOSITION));
    // Of the four menus, recent went with the ModifyMenuA call and help with the DeleteMenu call,
    // which leaves bar and file.
    EXPECT_EQ(platform::liveObjectCounts().menus, before + 2);
}

TEST(MenuTest, DestroyTakesThePopupsAlong)
{
    const int before = platform::liveObjectCounts().menus;
    // The handles are copied out because the SampleMenu ends with the inner block. They are then
    // dead values, used to check that each one is refused.
    HMENU bar, file, recent, help;
    {
        SampleMenu m;
        bar = m.bar;
        file = m.file;
        recent = m.recent;
        help = m.help;
        EXPECT_EQ(platform::liveObjectCounts().menus, before + 4);
    }
    EXPECT_EQ(platform::liveObjectCounts().menus, before);
    for (HMENU gone : {bar, file, recent, help})
        EXPECT_FALSE(IsMenu(gone));
    EXPECT_FALSE(DestroyMenu(bar));
}

TEST(MenuTest, StaleForeignAndCircularHandlesFail)
{
    HMENU stale = CreatePopupMenu();
    AppendMenuA(stale, MF_STRING, 1, "one");
    // The loop below needs a handle that is really dead, so the test stops here if destroying
    // fails.
    ASSERT_TRUE(DestroyMenu(stale));
    HMENU fresh = CreatePopupMenu(); // may take the freed slot, never the old handle
    EXPECT_NE(fresh, stale);
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 50, 50);
    HBRUSH brush = CreateSolidBrush(0);
    // The list mixes a freed menu, null, live handles of other kinds and two arbitrary values.
    // Each function must refuse them with its own failure value: FALSE, -1, UINT(-1) or null.
    for (HMENU bad :
         {stale, HMENU(nullptr), reinterpret_cast<HMENU>(window), reinterpret_cast<HMENU>(brush),
          reinterpret_cast<HMENU>(uintptr_t(-1)), reinterpret_cast<HMENU>(uintptr_t(0x12345678))}) {
        EXPECT_FALSE(IsMenu(bad));
        EXPECT_EQ(GetMenuItemCount(bad), -1);
        EXPECT_FALSE(AppendMenuA(bad, MF_STRING, 1, "x"));
        EXPECT_FALSE(InsertMenuA(bad, 0, MF_BYPOSITION, 1, "x"));
        EXPECT_FALSE(ModifyMenuA(bad, 0, MF_BYPOSITION, 1, "x"));
        EXPECT_FALSE(RemoveMenu(bad, 0, MF_BYPOSITION));
        EXPECT_FALSE(DeleteMenu(bad, 1, MF_BYCOMMAND));
        EXPECT_EQ(GetMenuItemID(bad, 0), UINT(-1));
        EXPECT_EQ(GetSubMenu(bad, 0), nullptr);
        EXPECT_EQ(GetMenuState(bad, 1, MF_BYCOMMAND), UINT(-1));
        EXPECT_EQ(CheckMenuItem(bad, 1, MF_CHECKED), DWORD(-1));
        EXPECT_EQ(EnableMenuItem(bad, 1, MF_GRAYED), -1);
        EXPECT_FALSE(DestroyMenu(bad));
        EXPECT_FALSE(TrackPopupMenu(bad, TPM_RETURNCMD, 0, 0, 0, window, nullptr));
        // ... nor can it be put into a menu as a pop-up.
        EXPECT_FALSE(AppendMenuA(fresh, MF_POPUP, UINT_PTR(bad), "bad"));
    }
    // A pop-up never contains the menu it is put in (no endless walks).
    HMENU child = CreatePopupMenu();
    EXPECT_FALSE(AppendMenuA(fresh, MF_POPUP, UINT_PTR(fresh), "self"));
    ASSERT_TRUE(AppendMenuA(fresh, MF_POPUP, UINT_PTR(child), "child"));
    // fresh already holds child, so this would close a ring. Searches by command and the recursive
    // destruction walk down through the pop-ups and would not come to an end in one.
    EXPECT_FALSE(AppendMenuA(child, MF_POPUP, UINT_PTR(fresh), "loop"));
    // The refused replacement must leave child in its place, because child is expected to go down
    // with fresh at the end of the test.
    EXPECT_FALSE(ModifyMenuA(fresh, 0, MF_BYPOSITION | MF_POPUP, UINT_PTR(fresh), "loop"));
    // A bitmap item needs a bitmap; an owner-drawn item carries any value as its item data.
    EXPECT_FALSE(AppendMenuA(fresh, MF_BITMAP, 5, reinterpret_cast<LPCSTR>(brush)));
    EXPECT_TRUE(AppendMenuA(fresh, MF_OWNERDRAW, 5, reinterpret_cast<LPCSTR>(brush)));
    // The two items are child and the owner-drawn one. None of the refused calls, in the loop or
    // after it, may have left an item behind.
    EXPECT_EQ(GetMenuItemCount(fresh), 2);
    DestroyMenu(fresh);
    EXPECT_FALSE(IsMenu(child));
    DeleteObject(brush);
    DestroyWindow(window);
}

TEST(MenuTest, MenusCanBeBuiltOnSeveralThreadsAtOnce)
{
    const int before = platform::liveObjectCounts().menus;
    std::vector<std::thread> threads;
    // Four threads make 200 rounds each, 1600 menus in all. No menu is shared between threads, so
    // what is put to the test is the common bookkeeping of handles and not simultaneous changes to
    // one menu.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                HMENU bar = CreateMenu();
                HMENU popup = CreatePopupMenu();
                // Commands start at 1, because 0 is also what a separator answers as its id.
                AppendMenuA(popup, MF_STRING, UINT_PTR(i + 1), "item");
                AppendMenuA(bar, MF_POPUP, UINT_PTR(popup), "popup");
                CheckMenuItem(bar, UINT(i + 1), MF_CHECKED);
                // The state is read through the bar, so the lookup has to pass into the pop-up
                // while other threads create and destroy theirs.
                if (GetMenuState(bar, UINT(i + 1), MF_BYCOMMAND) != MF_CHECKED)
                    ADD_FAILURE() << "state lost";
                DestroyMenu(bar);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The count is compared after all joins, when none of the workers can still be changing it.
    EXPECT_EQ(platform::liveObjectCounts().menus, before);
}

// Pop-up tracking: the owner window, the messages it gets and the tracker's choice.
class TrackTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture object for each test, so window, log and menus start fresh.
    // A failed assertion here keeps the test body from running without an owner window.
    void SetUp() override
    {
        window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 100, 100);
        ASSERT_TRUE(window);
    }
    // Some trackers capture locals of the test body by reference, and those are gone by now, so
    // the tracker is cleared before another test can call it. The window is destroyed while state
    // is still alive, since destroying it sends more messages.
    void TearDown() override
    {
        platform::setPopupMenuTracker(nullptr);
        DestroyWindow(window);
    }
    // Cuts the owner's log down to the four messages of interest and keeps their order. A posted
    // WM_COMMAND appears here only after the queue has been pumped.
    std::vector<UINT> menuMessages()
    {
        std::vector<UINT> out;
        for (UINT message : state.messages())
            if (message == WM_ENTERMENULOOP || message == WM_INITMENUPOPUP ||
                message == WM_EXITMENULOOP || message == WM_COMMAND)
                out.push_back(message);
        return out;
    }
    // Installs a tracker that picks a fixed command without looking at the menu. The number is
    // captured by value because the tracker outlives this call.
    void answer(UINT command)
    {
        platform::setPopupMenuTracker(
            [command](const platform::PopupMenuRequest&) { return command; });
    }

    TestWindow state;
    HWND window = nullptr;
    SampleMenu m;
};

TEST_F(TrackTest, ReturnsTheChoiceAfterTellingTheOwner)
{
    // The owner checks an item while the menu opens; the tracker sees the menu as it is then.
    state.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (message == WM_INITMENUPOPUP && HMENU(wParam) == m.file)
            CheckMenuItem(m.file, 102, MF_CHECKED);
        handled = false;
        return 0;
    };
    platform::PopupMenuRequest seen;
    UINT stateSeen = 0;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        // The request is copied so that its fields can be compared after tracking has ended.
        seen = request;
        // The state is read during tracking. It is MF_CHECKED only if the owner handled
        // WM_INITMENUPOPUP before the tracker was asked.
        stateSeen = GetMenuState(request.menu, 102, MF_BYCOMMAND);
        // The tracked menu is file, but a command from a pop-up below it counts as a valid choice
        // too.
        return 202u; // in the "Recent" pop-up
    });
    const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON;
    EXPECT_EQ(TrackPopupMenu(m.file, flags, 30, 40, 0, window, nullptr), 202);
    EXPECT_EQ(seen.menu, m.file);
    EXPECT_EQ(seen.owner, window);
    EXPECT_EQ(seen.flags, flags);
    EXPECT_EQ(seen.point.x, 30);
    EXPECT_EQ(seen.point.y, 40);
    EXPECT_EQ(stateSeen, MF_CHECKED);
    // Pumping first gives the check its meaning: a WM_COMMAND posted by mistake would reach the
    // log only now.
    platform::pumpMessages();
    // With TPM_RETURNCMD nothing is posted.
    EXPECT_EQ(menuMessages(),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));

    TPMPARAMS params;
    params.rcExclude = RECT{1, 2, 3, 4};
    EXPECT_EQ(TrackPopupMenuEx(m.file, TPM_RETURNCMD, 5, 6, window, &params), 202);
    // The fields of RECT are left, top, right, bottom, so {1, 2, 3, 4} has its right edge at 3.
    EXPECT_EQ(seen.exclude.right, 3);
}

TEST_F(TrackTest, WithoutReturnCommandTheChoiceIsPosted)
{
    answer(101);
    // Without TPM_RETURNCMD the result tells only that tracking worked; the command itself reaches
    // the owner as a message.
    EXPECT_EQ(TrackPopupMenu(m.file, 0, 0, 0, 0, window, nullptr), TRUE);
    // The queue has not been pumped yet, so these three were sent directly. The owner hears of the
    // end of the menu loop before it gets the command.
    EXPECT_EQ(menuMessages(),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
    platform::pumpMessages();
    ASSERT_EQ(menuMessages().back(), WM_COMMAND);
    // A menu choice has the command in the low word, 0 in the high word and no control handle in
    // lParam.
    EXPECT_EQ(state.log.back().wParam, MAKEWPARAM(101, 0));
    EXPECT_EQ(state.log.back().lParam, 0);

    // TPM_NONOTIFY: no loop messages and nothing posted.
    state.log.clear();
    EXPECT_EQ(TrackPopupMenu(m.file, TPM_NONOTIFY, 0, 0, 0, window, nullptr), TRUE);
    platform::pumpMessages();
    EXPECT_TRUE(menuMessages().empty());
}

TEST_F(TrackTest, OnlyEnabledCommandsOfTheMenuCanBeChosen)
{
    EnableMenuItem(m.file, 102, MF_GRAYED);
    const struct {
        UINT answer;
        // 101 is enabled and comes back as it is. The others give 0: 102 is grayed, 301 belongs to
        // "Help" and not to the tracked menu, 999 exists nowhere and 0 means no choice.
        BOOL result;
    } cases[] = {{101, 101}, {102, 0}, {301, 0}, {999, 0}, {0, 0}};
    for (const auto& c : cases) {
        answer(c.answer);
        EXPECT_EQ(TrackPopupMenu(m.file, TPM_RETURNCMD, 0, 0, 0, window, nullptr), c.result)
            << c.answer;
    }
    // A grayed choice posts nothing either.
    state.log.clear();
    answer(102);
    EXPECT_EQ(TrackPopupMenu(m.file, 0, 0, 0, 0, window, nullptr), TRUE);
    platform::pumpMessages();
    // A posted command would be logged behind WM_EXITMENULOOP, so finding that message last shows
    // that none came.
    EXPECT_EQ(menuMessages().back(), WM_EXITMENULOOP);
    // A tracker that destroys the menu leaves no choice.
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        // The pop-up is taken off the bar before it is destroyed, so the bar holds no dead submenu
        // when the fixture destroys it later.
        RemoveMenu(m.bar, 1, MF_BYPOSITION);
        DestroyMenu(request.menu);
        return 301u;
    });
    // 301 was an enabled command of this menu when tracking began. The result is 0 because the
    // menu no longer exists when the tracker's answer is judged.
    EXPECT_EQ(TrackPopupMenu(m.help, TPM_RETURNCMD, 0, 0, 0, window, nullptr), 0);
}

TEST_F(TrackTest, NoTrackerOrNoOwnerShowsNothing)
{
    EXPECT_EQ(TrackPopupMenu(m.file, TPM_RETURNCMD, 0, 0, 0, window, nullptr), 0);
    // Even with no tracker set, the form without TPM_RETURNCMD answers TRUE; only the missing
    // WM_COMMAND shows that nothing was chosen.
    EXPECT_EQ(TrackPopupMenu(m.file, 0, 0, 0, 0, window, nullptr), TRUE);
    platform::pumpMessages();
    const std::vector<UINT> seen = menuMessages();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_COMMAND), 0);

    int calls = 0;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest&) {
        ++calls;
        // 101 is enabled in file, so this tracker would succeed if it were asked. The zeros below
        // must therefore come from the owner, which is null in one call and destroyed in the
        // other.
        return 101u;
    });
    EXPECT_EQ(TrackPopupMenu(m.file, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
    TestWindow gone;
    HWND stale = createTestWindow(gone, WS_OVERLAPPED, 0, 0, 10, 10);
    DestroyWindow(stale);
    EXPECT_EQ(TrackPopupMenu(m.file, TPM_RETURNCMD, 0, 0, 0, stale, nullptr), 0);
    EXPECT_EQ(calls, 0);
    // setPopupMenuTracker answers the tracker it replaces.
    platform::PopupMenuTracker previous = platform::setPopupMenuTracker(nullptr);
    ASSERT_TRUE(previous);
    // Calling the returned function shows that it is the one installed above. It also raises
    // calls, so that count has to be checked before this line.
    EXPECT_EQ(previous(platform::PopupMenuRequest{}), 101u);
    EXPECT_FALSE(platform::setPopupMenuTracker(nullptr));
}

} // namespace

// Tool tips (shown on hover, hidden on leaving, tracking tips, TTN_GETDISPINFO), the IP
// address control (four Edit fields, moving on, clamping through IPN_FIELDCHANGED) and the
// hot key control.
#include <gtest/gtest.h>

#include <cstring>

#include "Scripted.h"
#include "platform/commctrl.h"
#include "platform/winmonitor.h"

using namespace quorvin_test;

namespace {

// Exercises tool tips, mouse tracking, the IP address control and the hot key control with
// injected pointer and keyboard input. A ScriptOwner window is the parent; its answer hook records
// the notification codes, supplies the text for a tip that asks for it, and notes each address
// field change. Tests inject input, pump the queue so that the control reacts, and then check its
// state or the recorded lists. Set-up and teardown compare the counts of live windows and GDI
// objects, so each test has to leave none behind.
struct TipFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        start = platform::liveObjectCounts();
        parent = std::make_unique<ScriptOwner>();
        parent->answer = [this](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
            if (message != WM_NOTIFY)
                return 0;
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            codes.push_back(header->code);
            if (header->code == TTN_GETDISPINFO) {
                auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
                std::strcpy(info->szText, "动态提示");
                // Marks the message as answered, so the owner returns 0 at once and does not go on
                // to DefWindowProc. The other notifications are only recorded.
                handled = true;
            }
            if (header->code == IPN_FIELDCHANGED) {
                auto* change = reinterpret_cast<NMIPADDRESS*>(lParam);
                // iValue is noted and left unchanged, so the control has to bring an excessive
                // number into range by itself.
                fields.push_back({change->iField, change->iValue});
            }
            return 0;
        };
    }
    void TearDown() override
    {
        parent.reset();
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    // Takes client coordinates and injects screen ones. The queue is pumped before returning, so
    // callers can check the tip's state straight away.
    void moveTo(HWND window, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        platform::injectMouseMove(p.x, p.y);
        platform::pumpMessages();
    }
    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> parent;
    std::vector<UINT> codes;
    std::vector<std::pair<int, int>> fields;
};

TEST_F(TipFixture, TipShowsOverItsToolAndHidesOnLeaving)
{
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0,
                              0, 0, 0, parent->handle, nullptr, nullptr, nullptr);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0); // at once: no waiting in a test
    TOOLINFO tool;
    // With TTF_SUBCLASS the tip watches the owner's mouse messages itself, and the test need not
    // relay them.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = parent->handle;
    tool.uId = 1;
    // In the owner's client coordinates. Of the points used below, 50, 30 lies in this rectangle,
    // 250, 30 in the second tool's, and 150, 200 in neither.
    tool.rect = RECT{10, 10, 110, 60};
    tool.lpszText = const_cast<char*>("涨幅");
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&tool)));
    tool.uId = 2;
    tool.rect = RECT{200, 10, 300, 60};
    // No text is stored for this tool: the tip asks for it with TTN_GETDISPINFO when it is about
    // to show, and the fixture's answer hook fills it in.
    tool.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&tool));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    moveTo(parent->handle, 50, 30);
    EXPECT_TRUE(IsWindowVisible(tip));
    char text[32] = {};
    TOOLINFO query;
    // A tool is identified by its window and id together, so these two fields are enough to find
    // it; the text is copied into the buffer.
    query.hwnd = parent->handle;
    query.uId = 1;
    query.lpszText = text;
    SendMessage(tip, TTM_GETTEXT, sizeof text, LPARAM(&query));
    EXPECT_STREQ(text, "涨幅");
    moveTo(parent->handle, 250, 30); // the second tool asks its text
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_GETDISPINFO), codes.end());
    moveTo(parent->handle, 150, 200); // outside every tool
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_POP), codes.end());
    // Tracking tips show where they are told.
    TOOLINFO tracked;
    // TTF_TRACK makes the tip appear on TTM_TRACKACTIVATE and not on hovering. TTF_ABSOLUTE puts
    // its corner exactly at the tracked screen position, so 400, 300 can be compared directly.
    tracked.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tracked.hwnd = parent->handle;
    tracked.uId = 3;
    tracked.lpszText = const_cast<char*>("跟踪");
    SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&tracked));
    SendMessage(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(400, 300));
    SendMessage(tip, TTM_TRACKACTIVATE, TRUE, LPARAM(&tracked));
    RECT where;
    GetWindowRect(tip, &where);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(where.left, 400);
    EXPECT_EQ(where.top, 300);
    SendMessage(tip, TTM_TRACKACTIVATE, FALSE, LPARAM(&tracked));
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

// A tip whose tool lies at the right or the bottom of the work area shows whole inside it and
// leaves the pointer free: moved left at the right edge, above the pointer at the bottom.
TEST_F(TipFixture, ATipAtTheWorkAreasEdgeShowsWholeInsideIt)
{
    // The owner is 640 x 480 at 100, 100; the work area ends at its right and bottom edges.
    const RECT work{0, 0, 740, 580};
    platform::setWorkArea(work);
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              parent->handle, nullptr, nullptr, nullptr);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    TOOLINFO tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = parent->handle;
    tool.uId = 1;
    RECT client{};
    GetClientRect(parent->handle, &client);
    // The tool covers the whole client area, so the pointer is over the same tool in each case and
    // only its place differs.
    tool.rect = client;
    tool.lpszText = const_cast<char*>("按涨跌停幅度显示标尺");
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&tool)));
    struct Case {
        const char* name;
        int x, y; // the pointer, in the owner's client area
        bool above; // the tip above the pointer
    };
    // Only the two bottom cases expect the tip above the pointer; at the right edge alone it moves
    // left and stays below.
    const Case cases[] = {
        {"in the middle", 300, 200, false},
        {"at the right edge", client.right - 3, 200, false},
        {"at the bottom edge", 300, client.bottom - 3, true},
        {"in the bottom right corner", client.right - 3, client.bottom - 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hiding the tip between cases makes each one place it afresh; otherwise it could still
        // stand where the last case put it.
        platform::injectMouseMove(5, 5); // off the owner: the tip goes
        platform::pumpMessages();
        ASSERT_FALSE(IsWindowVisible(tip));
        moveTo(parent->handle, c.x, c.y);
        ASSERT_TRUE(IsWindowVisible(tip));
        POINT pointer{c.x, c.y};
        ClientToScreen(parent->handle, &pointer);
        RECT shown{};
        GetWindowRect(tip, &shown);
        // An empty or squashed tip would meet the limits below without showing its text, so a
        // minimum width is asked for first.
        EXPECT_GT(shown.right - shown.left, 40);
        EXPECT_GE(shown.left, work.left);
        EXPECT_LE(shown.right, work.right);
        EXPECT_GE(shown.top, work.top);
        EXPECT_LE(shown.bottom, work.bottom);
        EXPECT_FALSE(PtInRect(&shown, pointer)) << "the tip covers the pointer";
        // PtInRect leaves out the bottom edge, so a tip whose bottom equals the pointer's y does
        // not cover it and counts as above, hence <=. In the other cases the bottom must lie below
        // the pointer.
        EXPECT_EQ(shown.bottom <= pointer.y, c.above);
    }
    DestroyWindow(tip);
    // The teardown does not touch the work area, so it is handed back here for the tests that
    // follow.
    platform::setWorkArea(RECT{});
}

TEST_F(TipFixture, HoverAndLeaveThroughTrackMouseEvent)
{
    std::vector<UINT> seen;
    parent->observe = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_MOUSEHOVER || message == WM_MOUSELEAVE)
            seen.push_back(message);
    };
    // The pointer has to be over the window before tracking starts; otherwise TrackMouseEvent
    // would report the leave at once.
    moveTo(parent->handle, 20, 20);
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = parent->handle;
    track.dwHoverTime = 1;
    ASSERT_TRUE(TrackMouseEvent(&track));
    // The hover arrives through the loop once its time is up.
    MSG message;
    // The list is searched before each GetMessage, because GetMessage waits on an empty queue and
    // would block once the hover has been seen.
    while (std::find(seen.begin(), seen.end(), WM_MOUSEHOVER) == seen.end() &&
           GetMessage(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    platform::injectMouseMove(5, 5); // off the window
    platform::pumpMessages();
    // Comparing the whole list also proves that each message came exactly once, with the hover
    // first.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_MOUSEHOVER, WM_MOUSELEAVE}));
}

TEST_F(TipFixture, AddressFieldsAreEditsThatMoveOnAndClamp)
{
    HWND address =
        CreateWindowEx(0, WC_IPADDRESS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 160, 22,
                       parent->handle, reinterpret_cast<HMENU>(intptr_t(90)), nullptr, nullptr);
    int edits = 0;
    for (HWND child = GetWindow(address, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassName(child, name, sizeof name);
        edits += std::strcmp(name, "Edit") == 0;
    }
    EXPECT_EQ(edits, 4);
    EXPECT_TRUE(SendMessage(address, IPM_ISBLANK, 0, 0));
    SendMessage(address, IPM_SETFOCUS, 0, 0);
    // The dots must move on without skipping a field, even after 192 and 168, which already fill
    // theirs with three digits.
    platform::injectText("192.168.1.300");
    platform::pumpMessages();
    SetFocus(parent->handle); // leaving the last field finishes it
    platform::pumpMessages();
    DWORD value = 0;
    // The result is the number of fields that are not blank: 4 here, and 0 after IPM_CLEARADDRESS
    // below.
    EXPECT_EQ(SendMessage(address, IPM_GETADDRESS, 0, LPARAM(&value)), 4);
    EXPECT_EQ(value, MAKEIPADDRESS(192, 168, 1, 255)) << "300 is clamped to the field's range";
    ASSERT_FALSE(fields.empty());
    // Fields count from 0, so 3 is the last one. The notification carries the number as typed,
    // 300, while the address read above holds the clamped 255.
    EXPECT_EQ(fields.back(), (std::pair<int, int>{3, 300}));
    SendMessage(address, IPM_SETADDRESS, 0, LPARAM(MAKEIPADDRESS(10, 0, 0, 1)));
    SendMessage(address, IPM_GETADDRESS, 0, LPARAM(&value));
    EXPECT_EQ(value, MAKEIPADDRESS(10, 0, 0, 1));
    SendMessage(address, IPM_CLEARADDRESS, 0, 0);
    EXPECT_EQ(SendMessage(address, IPM_GETADDRESS, 0, LPARAM(&value)), 0);
}

TEST_F(TipFixture, HotKeyKeepsKeyAndModifiers)
{
    HWND hotKey =
        CreateWindowEx(0, HOTKEY_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 160, 22,
                       parent->handle, reinterpret_cast<HMENU>(intptr_t(91)), nullptr, nullptr);
    SetFocus(hotKey);
    // Control and Shift go down before K and come up after it. The control must keep the
    // combination when they are released.
    platform::injectKey(VK_CONTROL, true);
    platform::injectKey(VK_SHIFT, true);
    platform::injectKeyPress('K');
    platform::injectKey(VK_SHIFT, false);
    platform::injectKey(VK_CONTROL, false);
    platform::pumpMessages();
    // The low byte is the key and the high byte the modifier flags.
    EXPECT_EQ(SendMessage(hotKey, HKM_GETHOTKEY, 0, 0),
              MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
    // HKCOMB_NONE declares a key without modifiers invalid, and the low word of lParam names the
    // modifier to add instead, so F5 alone is stored as Alt+F5.
    SendMessage(hotKey, HKM_SETRULES, HKCOMB_NONE, MAKELPARAM(HOTKEYF_ALT, 0));
    platform::injectKeyPress(VK_F5);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(hotKey, HKM_GETHOTKEY, 0, 0), MAKEWORD(VK_F5, HOTKEYF_ALT))
        << "a key alone gets Alt by the rules";
}

} // namespace

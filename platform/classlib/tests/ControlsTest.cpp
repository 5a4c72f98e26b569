// Each control's notifications for its actions, as tables of (action, what the parent hears),
// and the caller-input checks of the control messages.
#include <gtest/gtest.h>

#include <cstring>

#include "Scripted.h"

using namespace quorvin_test;

namespace {

// Drives the standard controls with injected mouse and key input or direct messages, then compares
// what the parent window heard, or the control's own state, with expected values. ControlFixture
// owns a ScriptOwner parent whose observe hook turns WM_COMMAND and WM_NOTIFY into Heard pairs and
// gathers scroll codes. Tests create controls with make, act with click, and read the pairs with
// take, which empties the list for the next step. Injected and posted input must be pumped before
// its effects are checked. TearDown compares live window and GDI counts with those from SetUp, so
// a test that leaves an object behind fails.
struct Heard {
    // The low word of wParam for WM_COMMAND, the whole wParam for WM_NOTIFY.
    int id;
    // The high word of wParam for WM_COMMAND, or the NMHDR code, which is unsigned there and so
    // usually comes out negative as an int.
    int code;
    bool operator==(const Heard& o) const { return id == o.id && code == o.code; }
};
// Has to sit in the namespace of Heard, where gtest finds it by argument lookup; a failed
// comparison then prints "(2, 0)" for BN_CLICKED from control 2 instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << "(" << h.id << ", " << h.code << ")";
}

// gtest builds a new fixture for each test, so the recorded lists start empty and one test cannot
// hear another's controls.
struct ControlFixture : ::testing::Test {
    void SetUp() override
    {
        // Registration comes before the count, so whatever it creates belongs to the baseline and
        // is not taken for a leak.
        RegisterStandardControlClasses();
        start = platform::liveObjectCounts();
        parent = std::make_unique<ScriptOwner>();
        // The hook captures this; TearDown destroys the parent while the fixture still exists, so
        // late messages can still be recorded.
        parent->observe = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            // A control's notification carries its window in lParam; menu and accelerator commands
            // have zero there and are left out.
            if (message == WM_COMMAND && lParam)
                heard.push_back({LOWORD(wParam), HIWORD(wParam)});
            if (message == WM_NOTIFY)
                heard.push_back({int(wParam), int(reinterpret_cast<NMHDR*>(lParam)->code)});
            // Keeps the scroll code from the low word and drops the position in the high word.
            // Vertical and horizontal bars share one list.
            if (message == WM_VSCROLL || message == WM_HSCROLL)
                scrolls.push_back(LOWORD(wParam));
        };
        // Dispatches whatever creating the parent queued, before the test body acts.
        platform::pumpMessages();
    }
    void TearDown() override
    {
        // Destroying the parent takes its child windows with it, so tests need not destroy their
        // controls. The pump lets queued messages finish before the objects are counted.
        parent.reset();
        platform::pumpMessages();
        auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal());
    }
    // Creates a visible child of the parent. For a child window the HMENU parameter carries the
    // control id, which comes back in its notifications and is what Heard::id is compared with.
    HWND make(const char* className, const char* text, DWORD style, int x, int y, int w, int h,
              int id)
    {
        return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                              parent->handle, reinterpret_cast<HMENU>(intptr_t(id)), nullptr,
                              nullptr);
    }
    // Mouse injection takes screen coordinates, while the tests place their clicks relative to a
    // control's client area.
    POINT screen(HWND control, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(control, &p);
        return p;
    }
    // Presses and releases at a client point and pumps, so the control has reacted by the time
    // this returns. Scroll bars that belong to a window lie outside its client area; their tests
    // inject at screen points instead.
    void click(HWND control, int x = 5, int y = 5)
    {
        POINT p = screen(control, x, y);
        platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
        platform::pumpMessages();
    }
    // Swapping with an empty vector hands over the pairs heard since the previous call and leaves
    // heard empty.
    std::vector<Heard> take()
    {
        std::vector<Heard> result;
        result.swap(heard);
        return result;
    }

    platform::LiveObjectCounts start;
    std::unique_ptr<ScriptOwner> parent;
    std::vector<Heard> heard;
    // Not emptied by take; it gathers codes for the whole test.
    std::vector<WORD> scrolls;
};

// The steps build on one another: a click also moves the focus, so what is heard depends on which
// button was clicked before.
TEST_F(ControlFixture, ButtonActionsAndChecks)
{
    // The one button here with BS_NOTIFY, so the one whose focus changes reach the parent.
    HWND push = make(WC_BUTTON, "push", BS_PUSHBUTTON | BS_NOTIFY, 10, 10, 80, 24, 1);
    HWND check = make(WC_BUTTON, "check", BS_AUTOCHECKBOX, 10, 40, 80, 16, 2);
    HWND three = make(WC_BUTTON, "three", BS_AUTO3STATE, 10, 60, 80, 16, 3);
    // WS_GROUP starts the radio group; radioB, created next without that style, belongs to it.
    HWND radioA = make(WC_BUTTON, "a", BS_AUTORADIOBUTTON | WS_GROUP, 10, 80, 80, 16, 4);
    HWND radioB = make(WC_BUTTON, "b", BS_AUTORADIOBUTTON, 10, 100, 80, 16, 5);
    HWND plain = make(WC_BUTTON, "plain", BS_CHECKBOX, 10, 120, 80, 16, 6);
    // Drops anything heard while the controls were being created.
    take();
    click(push);
    EXPECT_EQ(take(), (std::vector<Heard>{
                          {1, BN_SETFOCUS}, {1, BN_HILITE}, {1, BN_UNHILITE}, {1, BN_CLICKED}}));
    // The click takes the focus from push, which reports the loss. The check box gains it
    // silently, lacking BS_NOTIFY, and reports just its click.
    click(check);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(take(), (std::vector<Heard>{{1, BN_KILLFOCUS}, {2, BN_CLICKED}}));
    // Starting unchecked, each click moves one state on, and the third brings the box back to
    // where it began.
    for (LRESULT expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        click(three);
        EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), expected);
    }
    // B is clicked first so that A's click has a checked neighbour to clear; without that, B being
    // unchecked would prove nothing.
    click(radioB);
    click(radioA);
    EXPECT_EQ(SendMessage(radioA, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(SendMessage(radioB, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    click(plain);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED)) << "not automatic";
    take();
    // Space on the focused button clicks it; BM_CLICK too; a push button has no check state.
    SetFocus(check);
    platform::injectKeyPress(VK_SPACE);
    platform::pumpMessages();
    // Sent, not posted, so it has finished on return. The expected list has no BN_SETFOCUS for
    // push: BM_CLICK clicks it without moving the focus there.
    SendMessage(push, BM_CLICK, 0, 0);
    EXPECT_EQ(take(), (std::vector<Heard>{
                          {2, BN_CLICKED}, {1, BN_HILITE}, {1, BN_UNHILITE}, {1, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
    // A disabled button hears no clicks.
    EnableWindow(push, FALSE);
    click(push);
    // A sent message reaches the window procedure even when the window is disabled, so the button
    // itself has to refuse this one; the mouse click before it tests the input path.
    SendMessage(push, BM_CLICK, 0, 0);
    EXPECT_TRUE(take().empty());
}

// The parent destroys the button from within BN_CLICKED, while the button's own mouse handling is
// still on the call stack. Once the notification returns, that handling must not use the window or
// its data again.
TEST_F(ControlFixture, ButtonDestroyedInsideItsOwnClickIsNotTouchedAfterwards)
{
    HWND push = make(WC_BUTTON, "close", BS_PUSHBUTTON, 10, 10, 80, 24, 7);
    // Answers just the click of id 7; other messages leave handled as it was.
    parent->answer = [&](UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (message == WM_COMMAND && LOWORD(wParam) == 7 && HIWORD(wParam) == BN_CLICKED) {
            DestroyWindow(push);
            handled = true;
        }
        return 0;
    };
    click(push);
    EXPECT_FALSE(IsWindow(push));
    // The lambda refers to the local push, which is gone by the time TearDown destroys the parent
    // and messages flow again, so the hook is cleared here.
    parent->answer = nullptr;
}

TEST_F(ControlFixture, StaticNotifiesOnlyWithSsNotify)
{
    HWND quiet = make(WC_STATIC, "quiet", SS_LEFT, 10, 10, 80, 16, 10);
    HWND loud = make(WC_STATIC, "loud", SS_LEFT | SS_NOTIFY, 10, 30, 80, 16, 11);
    take();
    // Clicking the quiet one first means a stray notice from it would stand ahead of the expected
    // single entry.
    click(quiet);
    click(loud);
    EXPECT_EQ(take(), (std::vector<Heard>{{11, STN_CLICKED}}));
    (void)loud;
}

namespace {

// How many pixels of a window's area differ between what its parent shows now (read back as it
// was last painted) and the same area painted afresh.
int stalePixels(HWND control)
{
    HWND owner = GetParent(control);
    RECT area;
    GetWindowRect(control, &area);
    // Two points: both corners of the rectangle go from screen to the owner's client coordinates.
    // The pixels are read from the owner, so the face behind a transparent control is compared
    // too.
    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&area), 2);
    const int w = area.right - area.left, h = area.bottom - area.top;
    // Copies the control's area into a new bitmap that the caller must delete. The same area
    // serves the window's DC and the rendered picture, so both need the owner's client origin at
    // their top left.
    auto copy = [&](HDC from) {
        HDC to = CreateCompatibleDC(from);
        HBITMAP picture = CreateCompatibleBitmap(from, w, h);
        HGDIOBJ old = SelectObject(to, picture);
        BitBlt(to, 0, 0, w, h, from, area.left, area.top, SRCCOPY);
        // The bitmap has to leave this DC before it can be selected into another one for the
        // comparison.
        SelectObject(to, old);
        DeleteDC(to);
        return picture;
    };
    HDC dc = GetDC(owner);
    // Reads what is on show before anything is painted afresh, so the fresh painting cannot
    // influence it.
    HBITMAP shown = copy(dc);
    ReleaseDC(owner, dc);
    HBITMAP whole = platform::renderWindow(owner, false); // every window painted afresh
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ oldWhole = SelectObject(source, whole);
    HBITMAP fresh = copy(source);
    // Takes the picture out of the DC, since a bitmap that is still selected cannot be deleted.
    SelectObject(source, oldWhole);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ oldA = SelectObject(a, shown), oldB = SelectObject(b, fresh);
    int stale = 0;
    // A differing pixel adds one, so 0 means the shown area matches a fresh painting exactly. For
    // the 200 by 20 statics below that is 4000 comparisons.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            stale += GetPixel(a, x, y) != GetPixel(b, x, y);
    SelectObject(a, oldA);
    SelectObject(b, oldB);
    DeleteDC(a);
    DeleteDC(b);
    DeleteDC(source);
    // Both copies and the rendered picture belong to this function; one left over would show up in
    // the GDI count in TearDown.
    DeleteObject(shown);
    DeleteObject(fresh);
    DeleteObject(whole);
    return stale;
}

} // namespace

// A parent that paints its own face answers its static texts with the hollow brush: a text that
// changes (or greys) while shown has the parent's face repainted beneath it, so nothing of the
// former drawing stays, as on a button of such a parent. The solid-brush static repaints itself.
TEST_F(ControlFixture, StaticOnAHollowBrushKeepsNothingOfItsFormerText)
{
    // Shared by reference with the answer hook, so assigning it switches the brush the parent
    // hands out from the next query on.
    bool hollow = true;
    parent->answer = [&](UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (message != WM_CTLCOLORSTATIC)
            return 0;
        handled = true;
        // Transparent text leaves the pixels between its strokes as they were, so old strokes
        // would show through unless the face beneath is painted again.
        SetBkMode(HDC(wParam), TRANSPARENT);
        // Stock brushes belong to the system, so neither the parent nor the static has to delete
        // one.
        return LRESULT(GetStockObject(hollow ? NULL_BRUSH : WHITE_BRUSH));
    };
    // The replacement texts are one or two characters against the eight at first, so leftovers of
    // the old text would lie outside the new one. Greying keeps the text and changes how it is
    // drawn.
    const struct {
        const char* what;
        DWORD style;
        // Copied to the outer flag before the static is created, so its first painting already
        // uses the brush of its case.
        bool hollow;
        std::function<void(HWND)> change;
    } cases[] = {
        {"new text", SS_LEFT, true, [](HWND s) { SetWindowText(s, "一"); }},
        {"new text, centred", SS_CENTER, true, [](HWND s) { SetWindowText(s, "二十"); }},
        {"new text, no wrap", SS_LEFTNOWORDWRAP, true, [](HWND s) { SetWindowText(s, "三"); }},
        {"greyed", SS_LEFT, true, [](HWND s) { EnableWindow(s, FALSE); }},
        {"new text on a solid brush", SS_LEFT, false, [](HWND s) { SetWindowText(s, "一"); }},
    };
    for (const auto& c : cases) {
        hollow = c.hollow;
        HWND text = make(WC_STATIC, "甲乙丙丁戊己庚辛", c.style, 20, 20, 200, 20, 70);
        platform::pumpMessages();
        // Without a clean first painting, a difference found later could not be put down to the
        // change.
        ASSERT_EQ(stalePixels(text), 0) << c.what << ": first painting";
        c.change(text);
        platform::pumpMessages();
        EXPECT_EQ(stalePixels(text), 0) << c.what;
        // The cases share one place and one id, so a static must be gone before the next is made.
        DestroyWindow(text);
        platform::pumpMessages();
    }
    // The same text again (a parent that sets its labels while it paints) leaves the parent's
    // face alone: repainting it would have the parent set the text again, for ever.
    hollow = true;
    HWND text = make(WC_STATIC, "甲乙丙", SS_LEFT, 20, 20, 200, 20, 70);
    platform::pumpMessages();
    SetWindowText(text, "甲乙丙");
    RECT pending{};
    // Asked before any pumping, because painting would empty the update regions and both answers
    // would be no. The last argument, FALSE, avoids erasing the background as a side effect.
    EXPECT_FALSE(GetUpdateRect(parent->handle, &pending, FALSE)) << "the parent is not repainted";
    EXPECT_TRUE(GetUpdateRect(text, &pending, FALSE)) << "the static is";
    DestroyWindow(text);
    platform::pumpMessages();
    parent->answer = nullptr;
}

// Limits, lengths and buffer sizes here count bytes, and a Chinese character takes two of them.
TEST_F(ControlFixture, EditNotificationsUndoAndLimits)
{
    HWND edit = make(WC_EDIT, "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 120, 22, 20);
    // Typing "ab中文" needs 2 + 2 + 2 = 6 bytes. After "ab中" one byte of the five is left, too
    // little for the last character, which is refused whole.
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    take();
    click(edit);
    platform::injectText(utf8(u8"ab中文"));
    platform::pumpMessages();
    char text[16] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "ab中") << "the limit keeps whole characters";
    // The click brings the focus notice, the three accepted characters bring an update and change
    // pair each, and the refused fourth brings EN_MAXTEXT without a pair.
    std::vector<Heard> expected{{20, EN_SETFOCUS}, {20, EN_UPDATE}, {20, EN_CHANGE},
                                {20, EN_UPDATE},   {20, EN_CHANGE}, {20, EN_UPDATE},
                                {20, EN_CHANGE},   {20, EN_MAXTEXT}};
    EXPECT_EQ(take(), expected);
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    // One undo takes back the last accepted character, not the whole typed run.
    SendMessage(edit, EM_UNDO, 0, 0);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "ab");
    // Text copies fill at most the buffer less one byte and never cut a character.
    SetWindowText(edit, "中文");
    // Filled with x so that a missing terminator would show. Of the 4 bytes, 3 may hold text; the
    // first character takes 2 and half of the second would fit, so it is left out and 2 is
    // returned.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof small, LPARAM(small)), 2);
    EXPECT_STREQ(small, "中");
    // With no room at all, not even for the terminator, the reported length is 0.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 0, LPARAM(small)), 0);
    // Upper case and digits-only styles.
    HWND upper = make(WC_EDIT, "", ES_UPPERCASE, 10, 40, 80, 20, 21);
    HWND digits = make(WC_EDIT, "", ES_NUMBER, 10, 70, 80, 20, 22);
    // One statement sends the character to both edits. WM_CHAR is sent straight to them, so
    // neither needs the focus, and the BYTE cast keeps the code from being sign-extended.
    for (char c : std::string("a1b"))
        SendMessage(upper, WM_CHAR, WPARAM(BYTE(c)), 0),
            SendMessage(digits, WM_CHAR, WPARAM(BYTE(c)), 0);
    GetWindowText(upper, text, sizeof text);
    EXPECT_STREQ(text, "A1B");
    GetWindowText(digits, text, sizeof text);
    EXPECT_STREQ(text, "1");
    // Password edits show stars and refuse to copy.
    HWND password = make(WC_EDIT, "secret", ES_PASSWORD, 10, 100, 80, 20, 23);
    // A known text on the clipboard tells a refused copy apart from one that stored something else
    // or emptied it.
    platform::setClipboardText("before");
    // 0 to -1 selects everything, so the copy is refused because of the style and not for want of
    // a selection.
    SendMessage(password, EM_SETSEL, 0, -1);
    SendMessage(password, WM_COPY, 0, 0);
    std::string clip;
    platform::clipboardText(clip);
    EXPECT_EQ(clip, "before");
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(ControlFixture, BackspaceDeletesOnceAsAKeyAndAsACharacterOfItsOwn)
{
    HWND edit = make(WC_EDIT, "", WS_BORDER, 10, 10, 120, 22, 24);
    click(edit);
    platform::injectText("abcd");
    // The press arrives as WM_KEYDOWN and then as a WM_CHAR with the backspace code. If both
    // deleted, "abcd" would end as "ab".
    platform::injectKeyPress(VK_BACK); // key down, its character, key up
    platform::pumpMessages();
    char text[16] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "abc") << "the key deletes one character, its character none more";
    // An on-screen keyboard posts the character alone.
    PostMessage(edit, WM_CHAR, '\b', 0);
    PostMessage(edit, WM_CHAR, '\b', 0);
    platform::pumpMessages();
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "a");
}

// Check boxes, radio buttons and group boxes stand on their parent's face and ask it for their
// colours as static texts do; push buttons, a push-like check box among them, ask as buttons.
TEST_F(ControlFixture, ButtonKindsAskTheirParentForColoursAsStaticTextsOrAsButtons)
{
    const struct {
        // The button kind under test; asked is the colour query the parent should get for it.
        DWORD style;
        UINT asked;
    } cases[] = {
        {BS_PUSHBUTTON, WM_CTLCOLORBTN},
        {BS_DEFPUSHBUTTON, WM_CTLCOLORBTN},
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, WM_CTLCOLORBTN},
        {BS_CHECKBOX, WM_CTLCOLORSTATIC},
        {BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
        {BS_AUTO3STATE, WM_CTLCOLORSTATIC},
        {BS_RADIOBUTTON, WM_CTLCOLORSTATIC},
        {BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC},
        {BS_GROUPBOX, WM_CTLCOLORSTATIC},
    };
    for (const auto& c : cases) {
        HWND button = make(WC_BUTTON, "甲", c.style, 10, 10, 80, 20, 60);
        // Finishes the first painting before recording starts, so its colour queries are not
        // counted.
        platform::pumpMessages();
        std::vector<UINT> asked;
        // Kept so that the replacement can pass messages on and the fixture's recording can be put
        // back; the replacement refers to locals of this loop.
        const auto observed = parent->observe;
        parent->observe = [&](UINT message, WPARAM wParam, LPARAM lParam) {
            // The colour queries have consecutive message numbers, so the range catches a query of
            // the wrong kind as well. lParam names the asking window, which leaves out other
            // controls.
            if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC &&
                HWND(lParam) == button)
                asked.push_back(message);
            observed(message, wParam, lParam);
        };
        InvalidateRect(button, nullptr, TRUE);
        // Paints at once instead of through the queue, so the query arrives before the observer is
        // put back.
        UpdateWindow(button);
        parent->observe = observed;
        // Comparing whole lists demands exactly one query, of the right kind, for one repaint.
        EXPECT_EQ(asked, std::vector<UINT>{c.asked}) << "style " << std::hex << c.style;
        DestroyWindow(button);
    }
}

TEST_F(ControlFixture, DropListAsksItsComboBoxForItsColoursFirst)
{
    HWND combo = make(WC_COMBOBOX, "", CBS_DROPDOWN, 10, 10, 120, 120, 52);
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("600000"));
    COMBOBOXINFO info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    // Statics, because the subclass procedure must be a plain function pointer: its lambda cannot
    // capture, and the unary plus converts it.
    static HWND askedBy = nullptr;
    static WNDPROC comboProcedure = nullptr;
    // A static keeps its value when the test is run again in the same process, so the previous
    // answer is cleared.
    askedBy = nullptr;
    comboProcedure = WNDPROC(SetWindowLongPtr(
        combo, GWLP_WNDPROC, LONG_PTR(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Notes which window asked and still passes the message on; the original procedure is
            // what takes the query further to the parent.
            if (message == WM_CTLCOLORLISTBOX)
                askedBy = HWND(lParam);
            return CallWindowProc(comboProcedure, window, message, wParam, lParam);
        })));
    int parentAsked = 0;
    parent->observe = [&](UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_CTLCOLORLISTBOX && HWND(lParam) == info.hwndList)
            ++parentAsked;
    };
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    platform::pumpMessages();
    // Opening the list and pumping makes it paint, and painting asks for the colours. The number
    // of paintings is not fixed, so the parent's count is checked as at least one.
    EXPECT_EQ(askedBy, info.hwndList) << "a subclass of the combo box sees the list's query";
    EXPECT_GE(parentAsked, 1) << "and the combo box's parent still answers it";
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Puts the control's own procedure back before the test leaves.
    SetWindowLongPtr(combo, GWLP_WNDPROC, LONG_PTR(comboProcedure));
}

TEST_F(ControlFixture, ListBoxIndicesAreCheckedAndClicksSelect)
{
    HWND list =
        make(WC_LISTBOX, "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, 10, 10, 120, 80, 30);
    // Sorting gives Apple index 0 and banana index 1, with the two Chinese names after them. Valid
    // indices are 0 to 3, so 4 is the first one past the end.
    for (const char* text : {"平安银行", "万科A", "Apple", "banana"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(text));
    char text[32] = {};
    SendMessage(list, LB_GETTEXT, 0, LPARAM(text));
    EXPECT_STREQ(text, "Apple") << "sorted, Latin letters without case";
    // One message with its arguments and the result it must give.
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    };
    // The rows run in order on one list. LB_GETCURSEL follows the refused LB_SETCURSEL and finds
    // no selection, and the final count of 4 shows that the refused insertion and deletion changed
    // nothing. A search starting from -1 begins at the top.
    const Case cases[] = {
        {LB_GETTEXTLEN, 9, 0, LB_ERR},
        {LB_GETTEXTLEN, WPARAM(-1), 0, LB_ERR},
        {LB_GETTEXT, 4, LPARAM(text), LB_ERR},
        {LB_DELETESTRING, 4, 0, LB_ERR},
        {LB_SETCURSEL, 4, 0, LB_ERR},
        {LB_GETITEMDATA, 7, 0, LB_ERR},
        {LB_INSERTSTRING, 9, LPARAM("x"), LB_ERR},
        {LB_GETCURSEL, 0, 0, LB_ERR},
        {LB_FINDSTRING, WPARAM(-1), LPARAM("ban"), 1},
        {LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("BANANA"), 1},
        {LB_GETCOUNT, 0, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(list, c.message, c.wParam, c.lParam), c.expected)
            << "message " << c.message;
    take();
    RECT item;
    // Asking for the item's rectangle keeps the click independent of the font height: an item from
    // 32 to 48 would be clicked at 40.
    SendMessage(list, LB_GETITEMRECT, 2, LPARAM(&item));
    click(list, 10, (item.top + item.bottom) / 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // The click gave the list the focus, so the key goes there and moves the selection from 2 to
    // 3. Click and key account for the two LBN_SELCHANGE below.
    platform::injectKeyPress(VK_DOWN);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(take(),
              (std::vector<Heard>{{30, LBN_SETFOCUS}, {30, LBN_SELCHANGE}, {30, LBN_SELCHANGE}}));
    // A programmatic selection does not notify.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    EXPECT_TRUE(take().empty());
}

TEST_F(ControlFixture, DropListComboOpensChoosesAndCloses)
{
    HWND combo = make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 120, 120, 40);
    // Without a sort style the entries stay in the order they were added, so 周线 is index 1.
    for (const char* text : {"日线", "周线", "月线"})
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text));
    COMBOBOXINFO info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    char name[16] = {};
    GetClassName(info.hwndList, name, sizeof name);
    EXPECT_STREQ(name, "ComboLBox");
    EXPECT_EQ(info.hwndItem, nullptr) << "a drop list has no edit";
    // Three entries make 0 to 2 the valid indices; 3 is the first one refused.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    take();
    click(combo);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT item;
    // The open list is a window of its own, so both the item's rectangle and the screen point are
    // taken from it and not from the combo box.
    SendMessage(info.hwndList, LB_GETITEMRECT, 1, LPARAM(&item));
    POINT p = screen(info.hwndList, 10, (item.top + item.bottom) / 2);
    platform::injectMouseMove(p.x, p.y);
    platform::injectMouseClick(platform::MouseButton::Left, p.x, p.y);
    platform::pumpMessages();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "周线");
    // The first two come from the click that opens the list. The choice is then reported and
    // accepted before the closing is announced.
    EXPECT_EQ(take(), (std::vector<Heard>{{40, CBN_SETFOCUS},
                                          {40, CBN_DROPDOWN},
                                          {40, CBN_SELCHANGE},
                                          {40, CBN_SELENDOK},
                                          {40, CBN_CLOSEUP}}));
    // Esc on the open list puts the selection back.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Down moves the open list from 1 to 2, so finding 1 after Esc shows that the move was taken
    // back.
    platform::injectKeyPress(VK_DOWN);
    platform::injectKeyPress(VK_ESCAPE);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    auto closing = take();
    // Stops the test here if nothing was heard, since back() on an empty vector is undefined.
    ASSERT_FALSE(closing.empty());
    EXPECT_EQ(closing.back(), (Heard{40, CBN_CLOSEUP}));
    EXPECT_NE(std::find(closing.begin(), closing.end(), Heard{40, CBN_SELENDCANCEL}),
              closing.end());
}

TEST_F(ControlFixture, DropDownComboEditsAndSimpleComboShowsItsList)
{
    HWND combo = make(WC_COMBOBOX, "", CBS_DROPDOWN, 10, 10, 120, 120, 50);
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("600000"));
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("000001"));
    COMBOBOXINFO info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    ASSERT_TRUE(info.hwndItem);
    take();
    // Typing has to go to the edit inside the combo box, which COMBOBOXINFO gives as hwndItem.
    SetFocus(info.hwndItem);
    // The typed text raises CBN_EDITCHANGE. Down then picks a list entry that replaces "60" in the
    // edit, which is why CBN_SELCHANGE comes last.
    platform::injectText("60");
    platform::injectKeyPress(VK_DOWN);
    platform::pumpMessages();
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "600000");
    auto got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), Heard{50, CBN_EDITCHANGE}), got.end());
    EXPECT_EQ(got.back(), (Heard{50, CBN_SELCHANGE}));

    // With CBS_SIMPLE the list is a child of the combo box and visible from the start, with
    // nothing to drop down.
    HWND simple = make(WC_COMBOBOX, "", CBS_SIMPLE, 150, 10, 120, 100, 51);
    ASSERT_TRUE(GetComboBoxInfo(simple, &info));
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    EXPECT_EQ(GetParent(info.hwndList), simple);
}

TEST_F(ControlFixture, ScrollInfoIsClampedAndTheBarControlScrolls)
{
    HWND bar = make(WC_SCROLLBAR, "", SBS_VERT, 10, 10, 17, 150, 60);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    // Far past the end. The last position that still shows a full page is 99 - 10 + 1 = 90.
    info.nPos = 500;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 90) << "position up to max - page + 1";
    info.nPos = -4;
    // With this mask the range and page set before stay in force, and -4 is raised to the minimum,
    // 0.
    info.fMask = SIF_POS;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 0);
    // Returns the previous position, not the new one, hence 0 here and 30 from the getter after
    // it.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 30, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30);
    // Up arrow, down arrow, then the track between the thumb and the down arrow. The bar reports a
    // code and SB_ENDSCROLL for each; the parent merely records them and sets no position.
    click(bar, 8, 5);
    click(bar, 8, 145);
    click(bar, 8, 130);
    EXPECT_EQ(scrolls, (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL,
                                          SB_PAGEDOWN, SB_ENDSCROLL}));
    EXPECT_FALSE(SetScrollInfo(nullptr, SB_VERT, &info, TRUE));
}

} // namespace

namespace {

// The bar here is part of the list's window frame, so it is hit through screen coordinates
// measured from the window rectangle.
TEST_F(ControlFixture, WindowScrollBarArrowsScrollTheList)
{
    HWND list = make(WC_LISTBOX, "", WS_VSCROLL | WS_BORDER, 10, 10, 120, 80, 31);
    for (int i = 0; i < 30; ++i)
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(("行 " + std::to_string(i)).c_str()));
    RECT outer;
    GetWindowRect(list, &outer);
    EXPECT_EQ(SendMessage(list, WM_NCHITTEST, 0,
                          MAKELPARAM(WORD(outer.right - 5), WORD(outer.bottom - 5))),
              HTVSCROLL);
    // The down arrow at the bottom of the bar, then the track below the thumb.
    platform::injectMouseClick(platform::MouseButton::Left, outer.right - 8, outer.bottom - 8);
    platform::pumpMessages();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    // The border and the arrow take 1 + 17 = 18 pixels at the bottom, so 26 up lies in the track.
    // A page step moves further than a line, so the top index passes 2.
    platform::injectMouseClick(platform::MouseButton::Left, outer.right - 8, outer.bottom - 26);
    platform::pumpMessages();
    EXPECT_GT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2);
    // The bar and the list must agree on the position after both kinds of scrolling.
    EXPECT_EQ(GetScrollPos(list, SB_VERT), SendMessage(list, LB_GETTOPINDEX, 0, 0));
}

// The scroll codes a window hears, with their positions.
std::vector<std::pair<WORD, WORD>> g_scrollCodes;
// The list's own procedure, kept at namespace scope because recordScrolls is a plain function with
// no other way to reach it.
WNDPROC g_listProcedure = nullptr;
// Records a WM_VSCROLL before passing it on, so the list still scrolls. For the thumb codes the
// high word is the position.
LRESULT CALLBACK recordScrolls(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL)
        g_scrollCodes.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CallWindowProc(g_listProcedure, window, message, wParam, lParam);
}

TEST_F(ControlFixture, WindowScrollBarThumbDragsUnderCapture)
{
    HWND list = make(WC_LISTBOX, "", WS_VSCROLL | WS_BORDER, 10, 10, 120, 100, 32);
    for (int i = 0; i < 40; ++i)
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(("行 " + std::to_string(i)).c_str()));
    g_listProcedure = WNDPROC(SetWindowLongPtr(list, GWLP_WNDPROC, LONG_PTR(recordScrolls)));
    RECT outer;
    GetWindowRect(list, &outer);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // The largest top index that still fills the page: with a maximum of 39 and a page of 6 it
    // would be 34.
    int last = info.nMax - int(info.nPage) + 1;
    ASSERT_GT(last, 10);
    // Border 1, arrow 17 and 3 more make 21 pixels below the top edge, which is on the thumb while
    // the position is 0.
    int x = outer.right - 9, top = outer.top + 1 + 17 + 3; // just inside the thumb
    struct Case {
        const char* drag;
        // The first two drags end 40 pixels outside the window, where the list hears the pointer
        // just because it holds the capture.
        int toY;
        bool escape;
        int topIndex;
        WORD lastTrack;
    };
    // A drag starts where the one before it ended: at the top, at the bottom, then at the top
    // again.
    const Case cases[] = {
        {"to the bottom", outer.bottom + 40, false, last, WORD(last)},
        {"back to the top", outer.top - 40, false, 0, 0},
        {"half way, then Esc", (outer.top + outer.bottom) / 2, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        g_scrollCodes.clear();
        GetScrollInfo(list, SB_VERT, &info);
        // The thumb rests against one arrow or the other, so the bottom grip is the top one
        // mirrored: 21 pixels up from the lower edge.
        int thumbY = info.nPos == 0 ? top : outer.bottom - 1 - 17 - 3;
        platform::injectMouseButton(platform::MouseButton::Left, true, x, thumbY);
        // A stop half way makes the thumb follow the pointer before it reaches the end.
        platform::injectMouseMove(x, (thumbY + c.toY) / 2);
        platform::injectMouseMove(x, c.toY);
        // Esc comes before the button is released, so the release finds no drag to finish.
        if (c.escape)
            platform::injectKeyPress(VK_ESCAPE);
        platform::injectMouseButton(platform::MouseButton::Left, false, x, c.toY);
        platform::pumpMessages();
        EXPECT_EQ(GetCapture(), nullptr);
        // Guards the size() - 2 index below.
        ASSERT_GE(g_scrollCodes.size(), 2u);
        EXPECT_EQ(g_scrollCodes.back().first, WORD(SB_ENDSCROLL));
        if (c.escape) {
            // The thumb followed the pointer, then Esc ended the drag without a position.
            EXPECT_EQ(g_scrollCodes.front().first, WORD(SB_THUMBTRACK));
            for (auto& [code, position] : g_scrollCodes)
                EXPECT_NE(code, WORD(SB_THUMBPOSITION));
            continue;
        }
        EXPECT_EQ(g_scrollCodes.front().first, WORD(SB_THUMBTRACK));
        // The release reports the final position just before SB_ENDSCROLL. The pointer went past
        // the end of the track, yet the position stays within 0 to last.
        EXPECT_EQ(g_scrollCodes[g_scrollCodes.size() - 2],
                  std::make_pair(WORD(SB_THUMBPOSITION), c.lastTrack));
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), c.topIndex);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), c.topIndex);
    }
    // Gives the list its own procedure back, so later messages, its destruction among them, no
    // longer go through the recorder.
    SetWindowLongPtr(list, GWLP_WNDPROC, LONG_PTR(g_listProcedure));
}

} // namespace

namespace {

TEST_F(ControlFixture, MultiLineEditLinesAndLineBreaks)
{
    // ES_WANTRETURN lets Return insert a line break in the multi-line edit.
    HWND edit = make(WC_EDIT, "", ES_MULTILINE | ES_WANTRETURN | WS_BORDER, 10, 10, 200, 100, 24);
    SetFocus(edit);
    platform::injectText(utf8(u8"第一行"));
    platform::injectKeyPress(VK_RETURN);
    platform::injectText("ab");
    platform::pumpMessages();
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "第一行\r\nab");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    // The second line starts after three characters of two bytes and the two bytes of the line
    // break: 6 + 2 = 8.
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 8);
    // Takes a character index, not a line number: 8 lies in the second line, whose text "ab" is 2
    // long.
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 8, 0), 2);
    char line[8] = {};
    *reinterpret_cast<WORD*>(line) = 5; // room for 5 bytes: two characters, never half of one
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 0, LPARAM(line)), 4);
    // Home, then Backspace joins the lines by removing the whole line break.
    platform::injectKeyPress(VK_HOME);
    platform::injectKeyPress(VK_BACK);
    platform::pumpMessages();
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "第一行ab");
    // Up from the second line is impossible now; Left steps over a whole character.
    platform::injectKeyPress(VK_LEFT);
    platform::pumpMessages();
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 4u);
}

} // namespace

TEST_F(ControlFixture, ClipboardKeepsABitmapBesideItsTextUntilEmptied)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ old = SelectObject(dc, picture);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 2, 1, RGB(0, 0, 255));
    // The bitmap must be out of the DC before the clipboard takes it over.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Closed clipboard, a format other than CF_BITMAP, a handle that is no bitmap: refused.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, picture), nullptr);
    ASSERT_TRUE(OpenClipboard(parent->handle));
    EXPECT_EQ(SetClipboardData(CF_TEXT, picture), nullptr);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, HANDLE(GetStockObject(WHITE_BRUSH))), nullptr);
    ASSERT_TRUE(EmptyClipboard());
    platform::setClipboardText("行情");
    // The generation is compared for change alone, so the test does not rely on its actual values.
    unsigned long long before = platform::clipboardPictureGeneration();
    // Success returns the same handle and makes the bitmap the clipboard's, so this test does not
    // delete it. The text set just before stays beside it.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, picture), picture);
    EXPECT_NE(platform::clipboardPictureGeneration(), before);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), picture);
    // The text is reported as available below but is not handed out as a handle here; it is read
    // through platform::clipboardText.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr); // only while open
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(platform::clipboardPicture(width, height, pixels));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Three by two pixels in rows, so (2, 1) is at 1 * 3 + 2 = 5. RGB keeps red in the lowest byte
    // while these pixels keep it in the highest of the three, so the order is swapped on the way
    // out.
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_EQ(pixels[0], 0xFF0000u); // top row first, 0x00RRGGBB
    EXPECT_EQ(pixels[5], 0x0000FFu);
    // A picture from the desktop replaces the bitmap (the old one is deleted) and keeps the text.
    platform::setClipboardPicture(1, 1, {0x123456u});
    ASSERT_TRUE(platform::clipboardPicture(width, height, pixels));
    EXPECT_EQ(pixels, std::vector<uint32_t>{0x123456u});
    std::string text;
    EXPECT_TRUE(platform::clipboardText(text));
    EXPECT_EQ(text, "行情");
    // Emptying deletes the clipboard's bitmap: the GDI count is back where it started.
    ASSERT_TRUE(OpenClipboard(parent->handle));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(platform::clipboardPicture(width, height, pixels));
}

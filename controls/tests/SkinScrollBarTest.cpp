// The bitmap-skinned scroll bar: its geometry (positions from the minimum, stopping at maximum -
// page), its own copy of the scroll information, its looks, and the parent's messages for
// presses, repeats and thumb drags.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "LiveObjects.h"
#include "PumpUntil.h"
#include "ScrollSkin.h"

#include "controls/SkinScrollBar.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

#include <vector>

namespace {

using widgetry::ScrollGeometry;

// One notification as the parent got it: WM_VSCROLL or WM_HSCROLL, the SB_ code and the position
// sent with it.
struct ScrollMessage {
    UINT message;
    int code, position;
};

// A parent written for a standard scroll bar: it keeps the position through the scroll
// information messages, as a list view or a table would.
struct ScrollHost : CWnd {
    // Makes a bar 16 pixels thick and length pixels long, upright or lying, as a child of a popup
    // window. The bar starts as a standard ScrollBar window and is taken over by subclassing, the
    // way a dialog would do it.
    ScrollHost(bool vertical, int length)
    {
        static const char* name = HostWindowClass("WidgetrySkinScrollHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 260, 260, nullptr, nullptr);
        const RECT rect = vertical ? RECT{20, 20, 36, 20 + length} : RECT{20, 20, 20 + length, 36};
        HWND bar = ::CreateWindowEx(0, "ScrollBar", "",
                                    WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ),
                                    rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, m_hWnd, HMENU(7), nullptr, nullptr);
        scroll.SubclassWindow(bar);
        // The window got its size before it was subclassed, so the skinned bar has not seen a
        // WM_SIZE yet. This one tells it its length and thickness; the geometry would otherwise
        // have nothing to work from.
        scroll.SendMessage(WM_SIZE, 0, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
        skin = SkinBitmap();
        scroll.SetBitmap(skin);
    }
    // The bar goes first, then its parent, and the bitmap last, so no window that paints from the
    // skin is left when the skin is deleted.
    ~ScrollHost() override
    {
        scroll.DestroyWindow();
        DestroyWindow();
        ::DeleteObject(skin);
    }
    void SetInfo(int minimum, int maximum, int page, int position)
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = minimum, info.nMax = maximum, info.nPage = UINT(page), info.nPos = position;
        // The first parameter asks for a redraw along with the new values. Minimum, maximum, page
        // and position travel in one message, so the position is judged against the new range and
        // not the old one.
        scroll.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
    }
    SCROLLINFO Info()
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        scroll.SendMessage(SBM_GETSCROLLINFO, 0, LPARAM(&info));
        return info;
    }
    // Records the message first, so codes that move nothing are recorded too, then works out the
    // new position from the bar's own information and sends it back. The bar depends on this
    // answer: a press moves the thumb through the parent.
    void Scrolled(UINT message, UINT code, UINT position)
    {
        received.push_back({message, int(code), int(position)});
        SCROLLINFO info = Info();
        int next = info.nPos;
        switch (code) {
        case SB_LINEUP: next -= 1; break;
        case SB_LINEDOWN: next += 1; break;
        case SB_PAGEUP: next -= int(info.nPage); break;
        case SB_PAGEDOWN: next += int(info.nPage); break;
        case SB_THUMBPOSITION: next = int(position); break;
        // Other codes, SB_THUMBTRACK among them, leave the position alone. During a drag nPos
        // therefore keeps its old value while nTrackPos follows the mouse.
        default: return;
        }
        info.fMask = SIF_POS;
        // The upper stop is maximum - page: with 20 to 120 and a page of 10 it is 110. std::clamp
        // needs its lower bound at or below the upper one, so the page must not exceed the range.
        info.nPos = std::clamp(next, info.nMin, info.nMax - int(info.nPage));
        scroll.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
    }
    void OnVScroll(UINT code, UINT position, CScrollBar*) override
    {
        Scrolled(WM_VSCROLL, code, position);
    }
    void OnHScroll(UINT code, UINT position, CScrollBar*) override
    {
        Scrolled(WM_HSCROLL, code, position);
    }
    // The bar's client point in screen coordinates.
    POINT Screen(int x, int y)
    {
        POINT p{x, y};
        scroll.ClientToScreen(&p);
        return p;
    }
    // The bar as it shows now: hot and pressed looks are drawn straight on the window, and a
    // repaint shows the normal look, so the picture is read from the window without one.
    HBITMAP Render()
    {
        // Queued input and paints are handled first, so the picture shows their effect.
        platform::pumpMessages();
        RECT client;
        scroll.GetClientRect(&client);
        HDC window = ::GetDC(scroll.m_hWnd);
        HDC memory = ::CreateCompatibleDC(window);
        HBITMAP picture = ::CreateCompatibleBitmap(window, client.right, client.bottom);
        HGDIOBJ old = ::SelectObject(memory, picture);
        ::BitBlt(memory, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ::ReleaseDC(scroll.m_hWnd, window);
        // The caller owns the bitmap and must delete it, as LooksLike does.
        return picture;
    }
    CSkinScrollBar scroll;
    HBITMAP skin = nullptr;
    std::vector<ScrollMessage> received;
};

::testing::AssertionResult LooksLike(ScrollHost& host, const char* golden)
{
    HBITMAP picture = host.Render();
    ::testing::AssertionResult result = quorvin_test::matchesGolden(picture, golden);
    ::DeleteObject(picture);
    return result;
}

} // namespace

TEST(SkinScrollBar, PartsAlongTheBar)
{
    struct Case {
        const char* what;
        ScrollGeometry geometry; // length, cell, minimum, maximum, page, position
        // The thumb covers thumbFrom up to but not including thumbTo. For the usual bar the track
        // is 200 - 2 * 16 = 168 pixels, the thumb 168 * 10 / 100 = 16, and its travel 152.
        // Position 45 of the 90 possible gives 16 + 76 = 92. Arrow is the length of each arrow: a
        // bar of 24 pixels cannot hold two cells of 16, so each gets 12 and no track is left.
        int thumbFrom, thumbTo, arrow;
    } cases[] = {
        {"the usual bar", {200, 16, 0, 100, 10, 45}, 92, 108, 16},
        {"a minimum of 20", {200, 16, 20, 120, 10, 65}, 92, 108, 16},
        {"at the minimum", {200, 16, 20, 120, 10, 20}, 16, 32, 16},
        {"at maximum - page", {200, 16, 20, 120, 10, 110}, 168, 184, 16},
        {"a position past the end stops there", {200, 16, 20, 120, 10, 500}, 168, 184, 16},
        {"a page covering the range", {200, 16, 0, 10, 10, 0}, 16, 184, 16},
        {"a thumb below 6 pixels is 6", {200, 16, 0, 10000, 10, 0}, 16, 22, 16},
        {"a track below 6 pixels has no thumb", {36, 16, 0, 100, 10, 0}, 16, 16, 16},
        {"shorter than two cells", {24, 16, 0, 100, 10, 50}, 12, 12, 12},
    };
    for (const Case& c : cases) {
        int from = 0, to = 0;
        // Extent writes both ends through its references. The thumb is checked at both ends, the
        // arrows at the end facing the track, which is where a wrong cell length would show.
        c.geometry.Extent(CSkinScrollBar::kThumb, from, to);
        EXPECT_EQ(from, c.thumbFrom) << c.what;
        EXPECT_EQ(to, c.thumbTo) << c.what;
        c.geometry.Extent(CSkinScrollBar::kLineUp, from, to);
        EXPECT_EQ(to, c.arrow) << c.what;
        c.geometry.Extent(CSkinScrollBar::kLineDown, from, to);
        EXPECT_EQ(from, c.geometry.length - c.arrow) << c.what;
    }
}

TEST(SkinScrollBar, HitTestsAndDragsCountFromTheMinimum)
{
    const ScrollGeometry bar{200, 16, 20, 120, 10, 65}; // thumb 92 to 108
    // Parts are 0 and 1 for the arrows, 2 and 3 for the channel before and after the thumb, 5 for
    // the thumb and -1 for outside. The points come in pairs around each border: 91 is still
    // channel, 92 is thumb, 107 is its last pixel.
    struct Hit {
        int along, part;
    } hits[] = {{-1, -1}, {0, 0}, {15, 0}, {16, 2}, {91, 2}, {92, 5}, {107, 5},
                {108, 3}, {183, 3}, {184, 1}, {199, 1}};
    for (const Hit& h : hits)
        EXPECT_EQ(bar.HitTest(h.along), h.part) << h.along;
    EXPECT_EQ((ScrollGeometry{200, 16, 0, 10, 10, 0}.HitTest(100)), 5)
        << "a page covering the range: the track is all thumb";

    // A drag turns pixels into positions by 90 / 152, the positions over the thumb's travel,
    // counted from the position at the start. So 76 pixels are 45 positions, 65 + 45 = 110; 38
    // pixels are 22.5, cut to 22, giving 42 from 20. Longer drags stop at 20 and 110.
    struct Drag {
        int start, offset, position;
    } drags[] = {{65, 0, 65}, {65, 76, 110}, {65, 500, 110}, {65, -76, 20}, {65, -500, 20},
                 {20, 38, 42}};
    for (const Drag& d : drags)
        EXPECT_EQ(bar.DragPosition(d.start, d.offset), d.position)
            << d.start << " + " << d.offset << " px";
}

TEST(SkinScrollBar, AnswersTheScrollInformationFromItsOwnCopy)
{
    // Declared before the host, so it is destroyed after the host has released its windows and
    // bitmap.
    LiveObjectsCheck liveObjects;
    ScrollHost host(true, 200);
    host.SetInfo(20, 120, 10, 500);
    SCROLLINFO info = host.Info();
    EXPECT_EQ(info.nMin, 20);
    EXPECT_EQ(info.nMax, 120);
    EXPECT_EQ(info.nPage, 10u);
    EXPECT_EQ(info.nPos, 110) << "a position past maximum - page stops there";
    // Without a drag the track position reads -1, which cannot be mistaken for a position in this
    // range.
    EXPECT_EQ(info.nTrackPos, -1);
    EXPECT_EQ(::GetScrollPos(host.scroll.m_hWnd, SB_CTL), 0)
        << "the standard bar underneath keeps no state of its own";
    const RECT thumb = host.scroll.GetRect(CSkinScrollBar::kThumb);
    // The rectangle follows the stopped position, not the 500 asked for: at 110 the thumb has gone
    // its full 152 pixels, 16 + 152 = 168. Its right edge is the whole thickness of the bar.
    EXPECT_EQ(thumb.top, 168);
    EXPECT_EQ(thumb.right, 16);
}

TEST(SkinScrollBar, PaintsFromTheBitmapInEachLook)
{
    LiveObjectsCheck liveObjects;
    {
        ScrollHost host(true, 200);
        host.SetInfo(0, 100, 10, 45);
        EXPECT_TRUE(LooksLike(host, "skin-scroll-vertical"));
        // Hot arrow and thumb while the mouse is over them, the pressed arrow while held.
        POINT down = host.Screen(8, 190);
        platform::injectMouseMove(down.x, down.y);
        EXPECT_TRUE(LooksLike(host, "skin-scroll-down-arrow-hot"));
        POINT thumb = host.Screen(8, 100);
        platform::injectMouseMove(thumb.x, thumb.y);
        EXPECT_TRUE(LooksLike(host, "skin-scroll-thumb-hot"));
        POINT up = host.Screen(8, 4);
        platform::injectMouseMove(up.x, up.y);
        // The host answers a line up by setting 44, so the picture has the thumb slightly above
        // its place at 45 besides the pressed arrow.
        platform::injectMouseButton(platform::MouseButton::Left, true, up.x, up.y);
        EXPECT_TRUE(LooksLike(host, "skin-scroll-up-arrow-pressed"));
        platform::injectMouseButton(platform::MouseButton::Left, false, up.x, up.y);
        platform::pumpMessages();
    }
    {
        // At 24 pixels the two arrows share the length, 12 each, and there is neither track nor
        // thumb to paint.
        ScrollHost host(false, 24);
        host.SetInfo(0, 100, 10, 50);
        EXPECT_TRUE(LooksLike(host, "skin-scroll-horizontal-short"));
    }
    {
        // A longer thumb than in the upright case: a track of 118 pixels and a page of a quarter
        // of the range give 29 pixels.
        ScrollHost host(false, 150);
        host.SetInfo(0, 100, 25, 20);
        EXPECT_TRUE(LooksLike(host, "skin-scroll-horizontal"));
    }
}

TEST(SkinScrollBar, PressesRepeatWhileHeldOnThePartAndPauseOffIt)
{
    LiveObjectsCheck liveObjects;
    ScrollHost host(true, 200);
    host.SetInfo(0, 100, 10, 0);
    POINT down = host.Screen(8, 190);
    platform::injectMouseMove(down.x, down.y);
    platform::injectMouseButton(platform::MouseButton::Left, true, down.x, down.y);
    platform::pumpMessages();
    ASSERT_EQ(host.received.size(), 1u) << "one line at the press";
    EXPECT_EQ(host.received[0].message, UINT(WM_VSCROLL));
    EXPECT_EQ(host.received[0].code, SB_LINEDOWN);
    ASSERT_TRUE(PumpUntil([&] { return host.received.size() >= 4; })) << "held, it repeats";

    POINT off = host.Screen(8, 100);
    platform::injectMouseMove(off.x, off.y);
    platform::pumpMessages();
    // Taken after the move has been handled. No messages are pumped from here to the comparison,
    // so the real timer cannot add to the count; the ticks sent by hand are the only ones.
    const size_t paused = host.received.size();
    // The repeat timer's ticks do nothing while the mouse is off the pressed arrow.
    for (int i = 0; i < 3; ++i)
        host.scroll.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer);
    EXPECT_EQ(host.received.size(), paused);
    platform::injectMouseMove(down.x, down.y);
    platform::pumpMessages();
    host.scroll.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer);
    EXPECT_EQ(host.received.size(), paused + 1) << "back on the arrow it goes on";
    platform::injectMouseButton(platform::MouseButton::Left, false, down.x, down.y);
    platform::pumpMessages();
    const size_t released = host.received.size();
    host.scroll.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer);
    EXPECT_EQ(host.received.size(), released) << "nothing is pressed after the release";
    // Each message was a line down from position 0 and the host moved by one for each, so the
    // count and the position must agree.
    EXPECT_EQ(host.Info().nPos, int(released)) << "one line each";

    // A channel press pages, and stops repeating once the thumb reaches the cursor, also when
    // a page moves the thumb further than its length (pages of 17 pixels, a thumb of 16).
    host.SetInfo(0, 100, 10, 0);
    // The list starts empty again, so the loop at the end sees the codes of the channel press
    // alone.
    host.received.clear();
    POINT channel = host.Screen(8, 150);
    platform::injectMouseMove(channel.x, channel.y);
    platform::injectMouseButton(platform::MouseButton::Left, true, channel.x, channel.y);
    platform::pumpMessages();
    for (int i = 0; i < 12; ++i)
        host.scroll.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer);
    platform::injectMouseButton(platform::MouseButton::Left, false, channel.x, channel.y);
    platform::pumpMessages();
    // Each page moves the thumb by 10 * 152 / 90, nearly 17 pixels. At 70 it covers 134 to 150,
    // its end not included, so the cursor is still below it and one more page follows. At 80 it
    // starts at 151 and has jumped over the cursor.
    EXPECT_EQ(host.Info().nPos, 80) << "the thumb from 151 is the first past the cursor at 150";
    // Once the thumb has jumped over it, the cursor lies in the channel before the thumb. A repeat
    // that took its code from there would page up and swing back and forth, so every code must be
    // a page down.
    for (const ScrollMessage& m : host.received)
        EXPECT_EQ(m.code, SB_PAGEDOWN);
}

TEST(SkinScrollBar, DraggingTheThumbTracksAndEndsWithItsPosition)
{
    LiveObjectsCheck liveObjects;
    ScrollHost host(true, 200);
    host.SetInfo(20, 120, 10, 65); // thumb 92 to 108
    POINT start = host.Screen(8, 100);
    platform::injectMouseMove(start.x, start.y);
    platform::injectMouseButton(platform::MouseButton::Left, true, start.x, start.y);
    platform::pumpMessages();
    EXPECT_TRUE(host.received.empty()) << "a press on the thumb sends nothing yet";
    POINT moved = host.Screen(8, 138);
    platform::injectMouseMove(moved.x, moved.y);
    platform::pumpMessages();
    ASSERT_FALSE(host.received.empty());
    EXPECT_EQ(host.received.back().code, SB_THUMBTRACK);
    // The mouse moved 138 - 100 = 38 pixels, 22.5 positions, cut to 22: 65 + 22 = 87.
    EXPECT_EQ(host.received.back().position, 87);
    EXPECT_EQ(host.Info().nTrackPos, 87);
    EXPECT_TRUE(LooksLike(host, "skin-scroll-thumb-dragged"));
    // This point lies below the bar and below its parent, so the move arrives through the mouse
    // capture taken at the press.
    POINT far = host.Screen(8, 400);
    platform::injectMouseMove(far.x, far.y);
    platform::pumpMessages();
    EXPECT_EQ(host.received.back().position, 110) << "stops at maximum - page";
    platform::injectMouseButton(platform::MouseButton::Left, false, far.x, far.y);
    platform::pumpMessages();
    // The final position is the last message the parent gets, and the one that makes this host
    // store the value. Track messages alone would leave it at 65.
    EXPECT_EQ(host.received.back().code, SB_THUMBPOSITION);
    EXPECT_EQ(host.received.back().position, 110);
    const SCROLLINFO info = host.Info();
    EXPECT_EQ(info.nPos, 110);
    EXPECT_EQ(info.nTrackPos, -1);
}

// Scroll information of window scroll bars (SB_HORZ, SB_VERT) and the "ScrollBar" control
// (SB_CTL): range, page, position and track position, kept consistent; the control draws
// arrows, track and thumb and turns clicks and drags into WM_HSCROLL/WM_VSCROLL for its parent.
#include <algorithm>
#include <map>
#include <mutex>

#include "ControlBase.h"

namespace platform::controls {
namespace {

// Turns mouse and key input into scroll requests and leaves the scroll position to the parent,
// which is expected to answer by setting a new one. Range, page and positions live in the window's
// SB_CTL scroll information, and layout reads them afresh for both painting and hit testing, so
// the two agree. The object itself holds just the state of a mouse press. Input ends in send,
// which runs the parent's code, so the control may be gone when it returns.
class ScrollBarControl : public Control {
public:
    using Control::Control;

    bool vertical() const { return style() & SBS_VERT; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case SBM_SETPOS:
            return SetScrollPos(m_window, SB_CTL, int(wParam), BOOL(lParam));
        case SBM_GETPOS:
            return GetScrollPos(m_window, SB_CTL);
        case SBM_SETRANGE:
            SetScrollRange(m_window, SB_CTL, int(wParam), int(lParam), FALSE);
            return 0;
        case SBM_GETRANGE:
            GetScrollRange(m_window, SB_CTL, reinterpret_cast<LPINT>(wParam),
                           reinterpret_cast<LPINT>(lParam));
            return 0;
        case SBM_SETSCROLLINFO:
            return SetScrollInfo(m_window, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam),
                                 BOOL(wParam));
        case SBM_GETSCROLLINFO:
            return GetScrollInfo(m_window, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
        case SBM_ENABLE_ARROWS:
            return EnableScrollBar(m_window, SB_CTL, UINT(wParam));
        case WM_LBUTTONDOWN:
            onPress(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            if (m_dragging)
                onDrag(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            if (m_dragging) {
                // From here layout places the thumb by nPos again, so the thumb goes back unless
                // the parent adopts the track position sent below.
                m_dragging = false;
                ReleaseCapture();
                SCROLLINFO info;
                info.fMask = SIF_ALL;
                GetScrollInfo(m_window, SB_CTL, &info);
                send(SB_THUMBPOSITION, info.nTrackPos) && send(SB_ENDSCROLL, 0);
            } else if (m_pressed) {
                m_pressed = false;
                ReleaseCapture();
                send(SB_ENDSCROLL, 0);
            }
            return 0;
        case WM_KEYDOWN: {
            // Marks a key that scrolls nothing. Up and left can share a code because SB_LINEUP
            // equals SB_LINELEFT; send picks the message by orientation.
            WORD code = 0xFFFF;
            switch (wParam) {
            case VK_UP:
            case VK_LEFT:
                code = SB_LINEUP;
                break;
            case VK_DOWN:
            case VK_RIGHT:
                code = SB_LINEDOWN;
                break;
            case VK_PRIOR:
                code = SB_PAGEUP;
                break;
            case VK_NEXT:
                code = SB_PAGEDOWN;
                break;
            case VK_HOME:
                code = SB_TOP;
                break;
            case VK_END:
                code = SB_BOTTOM;
                break;
            }
            if (code != 0xFFFF)
                send(code, 0) && send(SB_ENDSCROLL, 0);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // The position travels in 16 bits: 70000 arrives as 4464, so a parent with a larger range has
    // to read nTrackPos itself. Returns false once the control is destroyed; callers must not
    // touch members after that.
    bool send(WORD code, int position)
    {
        HWND target = parent();
        if (target)
            SendMessage(target, vertical() ? WM_VSCROLL : WM_HSCROLL,
                        MAKEWPARAM(code, WORD(position)), LPARAM(m_window));
        return alive();
    }

    // Arrow size, track length and thumb start and length along the bar.
    struct Layout {
        // Pixels along the bar. length includes both arrows, and thumbStart counts from the
        // beginning of the bar, not of the track.
        int arrow, length, thumbStart, thumbLength;
    };
    // A bar 200 long and 16 broad with range 0 to 99, page 10 and position 45 has arrows of 16, a
    // track of 168, a thumb of 168 * 10 / 100 = 16 and a start of 16 + 152 * 45 / 90 = 92.
    Layout layout() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        int length = vertical() ? client.bottom : client.right;
        int breadth = vertical() ? client.right : client.bottom;
        // A bar too short for two square arrows is split between them: 20 long and 16 broad makes
        // arrows of 10 and no track.
        int arrow = std::min(breadth, length / 2);
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(m_window, SB_CTL, &info);
        int track = std::max(0, length - 2 * arrow);
        int span = std::max(1, info.nMax - info.nMin + 1);
        int thumb = info.nPage ? std::max(8, int(int64_t(track) * int(info.nPage) / span))
                               : std::min(track, arrow);
        // Has to follow the minimum of 8 above, which can exceed a very short track.
        thumb = std::min(thumb, track);
        // The last page ends at nMax, so with range 0 to 99 and page 10 the highest position is
        // 90. The bound of 1 keeps the division defined when the page covers the whole range.
        int travel = std::max(1, span - std::max(int(info.nPage), 1));
        int position = (m_dragging ? info.nTrackPos : info.nPos) - info.nMin;
        int start = arrow + int(int64_t(track - thumb) * std::clamp(position, 0, travel) / travel);
        return Layout{arrow, length, start, thumb};
    }

    void onPress(POINT point)
    {
        Layout l = layout();
        int along = vertical() ? point.y : point.x;
        SetCapture(m_window);
        if (along < l.arrow) {
            // Set before send because the parent's handler runs inside that call; nothing follows
            // it, so no member is touched if the handler destroyed the control.
            m_pressed = true;
            send(SB_LINEUP, 0);
        } else if (along >= l.length - l.arrow) {
            m_pressed = true;
            send(SB_LINEDOWN, 0);
        } else if (along < l.thumbStart) {
            m_pressed = true;
            send(SB_PAGEUP, 0);
        } else if (along >= l.thumbStart + l.thumbLength) {
            m_pressed = true;
            send(SB_PAGEDOWN, 0);
        } else {
            m_dragging = true;
            m_grab = along - l.thumbStart;
            SCROLLINFO info;
            info.fMask = SIF_ALL;
            GetScrollInfo(m_window, SB_CTL, &info);
            info.fMask = SIF_TRACKPOS;
            // layout uses the track position from now on; a value left from an earlier drag would
            // make the thumb jump.
            info.nTrackPos = info.nPos;
            SetScrollInfo(m_window, SB_CTL, &info, FALSE);
        }
    }

    void onDrag(POINT point)
    {
        Layout l = layout();
        int along = vertical() ? point.y : point.x;
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(m_window, SB_CTL, &info);
        int track = std::max(1, l.length - 2 * l.arrow - l.thumbLength);
        int span = std::max(1, info.nMax - info.nMin + 1 - std::max(int(info.nPage), 1));
        // Reverses layout: with the bar of its example, a grab of 5 and the mouse at 97, (97 - 5 -
        // 16) * 90 / 152 gives 45 again.
        int position = info.nMin + int(int64_t(along - m_grab - l.arrow) * span / track);
        info.fMask = SIF_TRACKPOS;
        info.nTrackPos = position;
        SetScrollInfo(m_window, SB_CTL, &info, TRUE);
        // Read back so that the parent gets the track position as stored; the computed one lies
        // outside the range when the mouse leaves the track.
        GetScrollInfo(m_window, SB_CTL, &info);
        send(SB_THUMBTRACK, info.nTrackPos);
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HBRUSH track = controlColour(dc, WM_CTLCOLORSCROLLBAR);
        FillRect(dc, &client, track ? track : GetSysColorBrush(COLOR_SCROLLBAR));
        Layout l = layout();
        auto box = [&](int start, int length) {
            return vertical() ? RECT{0, start, client.right, start + length}
                              : RECT{start, 0, start + length, client.bottom};
        };
        RECT first = box(0, l.arrow), last = box(l.length - l.arrow, l.arrow);
        RECT thumb = box(l.thumbStart, l.thumbLength);
        for (RECT* part : {&first, &last, &thumb}) {
            FillRect(dc, part, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, part, EDGE_RAISED, BF_RECT);
        }
        // Arrow glyphs: small triangles.
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNTEXT));
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        for (int which = 0; which < 2; ++which) {
            RECT r = which ? last : first;
            int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            POINT points[3];
            if (vertical()) {
                // The negative value turns the triangle over: for the first arrow the tip is at cy
                // - 2 and the base at cy + 2.
                int d = which ? 2 : -2;
                points[0] = {cx - 4, cy - d};
                points[1] = {cx + 4, cy - d};
                points[2] = {cx, cy + d};
            } else {
                int d = which ? 2 : -2;
                points[0] = {cx - d, cy - 4};
                points[1] = {cx - d, cy + 4};
                points[2] = {cx + d, cy};
            }
            Polygon(dc, points, 3);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }

    bool m_dragging = false;
    bool m_pressed = false;
    // Distance from the thumb's start to the pressed point, which keeps the thumb in place under
    // the mouse. Meaningful during a drag.
    int m_grab = 0;
};

} // namespace

void registerScrollBarClass()
{
    registerControlClass(WC_SCROLLBAR, controlProcedure<ScrollBarControl>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls

// Scroll information of window scroll bars (SB_HORZ, SB_VERT) and the "ScrollBar" control
// (SB_CTL): range, page, position and track position, kept consistent; the control draws
// arrows, track and thumb and turns clicks and drags into WM_HSCROLL/WM_VSCROLL for its parent.
#include <algorithm>
#include <map>
#include <mutex>

#include "ControlBase.h"
#include "platform/reroutes.h"

namespace platform::controls {
namespace {

struct BarState {
    SCROLLINFO info;
    bool shown = true;
    UINT disabledArrows = 0;
};

std::mutex& barLock()
{
    static std::mutex lock;
    return lock;
}
std::map<std::pair<HWND, int>, BarState>& bars()
{
    static std::map<std::pair<HWND, int>, BarState> table;
    return table;
}

void clampPosition(SCROLLINFO& info)
{
    int maximum = info.nMax - std::max(int(info.nPage) - 1, 0);
    info.nPos = std::clamp(info.nPos, info.nMin, std::max(info.nMin, maximum));
    info.nTrackPos = std::clamp(info.nTrackPos, info.nMin, std::max(info.nMin, maximum));
}


BarState& stateOf(HWND window, int bar)
{
    auto& table = bars();
    auto key = std::make_pair(window, bar);
    auto found = table.find(key);
    if (found == table.end()) {
        // Forget bars of windows that are gone before adding one.
        for (auto it = table.begin(); it != table.end();)
            it = IsWindow(it->first.first) ? std::next(it) : table.erase(it);
        BarState fresh;
        fresh.info.nMax = bar == SB_CTL ? 100 : 100;
        found = table.emplace(key, fresh).first;
    }
    return found->second;
}

void repaintBar(HWND window, int bar)
{
    if (bar == SB_CTL)
        InvalidateRect(window, nullptr, TRUE);
    else
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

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
        int arrow, length, thumbStart, thumbLength;
    };
    Layout layout() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        int length = vertical() ? client.bottom : client.right;
        int breadth = vertical() ? client.right : client.bottom;
        int arrow = std::min(breadth, length / 2);
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(m_window, SB_CTL, &info);
        int track = std::max(0, length - 2 * arrow);
        int span = std::max(1, info.nMax - info.nMin + 1);
        int thumb = info.nPage ? std::max(8, int(int64_t(track) * int(info.nPage) / span))
                               : std::min(track, arrow);
        thumb = std::min(thumb, track);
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
        int position = info.nMin + int(int64_t(along - m_grab - l.arrow) * span / track);
        info.fMask = SIF_TRACKPOS;
        info.nTrackPos = position;
        SetScrollInfo(m_window, SB_CTL, &info, TRUE);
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
    int m_grab = 0;
};

} // namespace

void registerScrollBarClass()
{
    registerControlClass(WC_SCROLLBAR, controlProcedure<ScrollBarControl>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls

using namespace platform::controls;

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetScrollInfo)
        return reroutes->SetScrollInfo(window, bar, info, redraw);
    return platform::real::SetScrollInfo(window, bar, info, redraw);
}

int platform::real::SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!IsWindow(window) || !info || bar < SB_HORZ || bar > SB_CTL)
        return 0;
    int position;
    {
        std::lock_guard guard(barLock());
        SCROLLINFO& kept = stateOf(window, bar).info;
        if (info->fMask & SIF_RANGE) {
            kept.nMin = info->nMin;
            kept.nMax = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE)
            kept.nPage = std::min<UINT>(info->nPage, UINT(kept.nMax - kept.nMin + 1));
        if (info->fMask & SIF_POS)
            kept.nPos = info->nPos;
        if (info->fMask & SIF_TRACKPOS)
            kept.nTrackPos = info->nTrackPos;
        clampPosition(kept);
        position = kept.nPos;
    }
    if (redraw)
        repaintBar(window, bar);
    return position;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetScrollInfo)
        return reroutes->GetScrollInfo(window, bar, info);
    return platform::real::GetScrollInfo(window, bar, info);
}

BOOL platform::real::GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (!IsWindow(window) || !info || bar < SB_HORZ || bar > SB_CTL)
        return FALSE;
    std::lock_guard guard(barLock());
    const SCROLLINFO& kept = stateOf(window, bar).info;
    if (info->fMask & SIF_RANGE) {
        info->nMin = kept.nMin;
        info->nMax = kept.nMax;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = kept.nPage;
    if (info->fMask & SIF_POS)
        info->nPos = kept.nPos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = kept.nTrackPos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetScrollPos)
        return reroutes->SetScrollPos(window, bar, position, redraw);
    return platform::real::SetScrollPos(window, bar, position, redraw);
}

int platform::real::SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    int previous = platform::real::GetScrollPos(window, bar);
    info.nPos = position;
    platform::real::SetScrollInfo(window, bar, &info, redraw);
    return previous;
}

int GetScrollPos(HWND window, int bar)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetScrollPos)
        return reroutes->GetScrollPos(window, bar);
    return platform::real::GetScrollPos(window, bar);
}

int platform::real::GetScrollPos(HWND window, int bar)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return platform::real::GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->SetScrollRange)
        return reroutes->SetScrollRange(window, bar, minimum, maximum, redraw);
    return platform::real::SetScrollRange(window, bar, minimum, maximum, redraw);
}

BOOL platform::real::SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    return platform::real::SetScrollInfo(window, bar, &info, redraw) >= 0 && IsWindow(window);
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->GetScrollRange)
        return reroutes->GetScrollRange(window, bar, minimum, maximum);
    return platform::real::GetScrollRange(window, bar, minimum, maximum);
}

BOOL platform::real::GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!platform::real::GetScrollInfo(window, bar, &info))
        return FALSE;
    if (minimum)
        *minimum = info.nMin;
    if (maximum)
        *maximum = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->ShowScrollBar)
        return reroutes->ShowScrollBar(window, bar, show);
    return platform::real::ShowScrollBar(window, bar, show);
}

BOOL platform::real::ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (!IsWindow(window))
        return FALSE;
    if (bar == SB_CTL)
        return ShowWindow(window, show ? SW_SHOW : SW_HIDE), TRUE;
    DWORD style = DWORD(platform::real::GetWindowLongPtr(window, GWL_STYLE));
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
    DWORD wanted = show ? (style | bits) : (style & ~bits);
    if (wanted != style) {
        platform::real::SetWindowLongPtr(window, GWL_STYLE, LONG_PTR(wanted));
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (auto* reroutes = platform::userReroutes(); reroutes && reroutes->EnableScrollBar)
        return reroutes->EnableScrollBar(window, bar, arrows);
    return platform::real::EnableScrollBar(window, bar, arrows);
}

BOOL platform::real::EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (!IsWindow(window) || bar > SB_BOTH)
        return FALSE;
    {
        std::lock_guard guard(barLock());
        if (bar == SB_BOTH) {
            stateOf(window, SB_HORZ).disabledArrows = arrows;
            stateOf(window, SB_VERT).disabledArrows = arrows;
        } else {
            stateOf(window, int(bar)).disabledArrows = arrows;
        }
    }
    repaintBar(window, int(bar == SB_BOTH ? SB_VERT : bar));
    return TRUE;
}

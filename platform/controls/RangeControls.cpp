// Progress bar, slider (track bar) and up-down control. The up-down control keeps a position in
// its range (wrapping with UDS_WRAP), asks the parent through UDN_DELTAPOS, writes the position
// into its buddy window as an integer (UDS_SETBUDDYINT, with thousands separators unless
// UDS_NOTHOUSANDS), reads it back from the buddy, and accelerates while a button is held
// (steps of the UDACCEL table by held time).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

class Progress : public Control {
public:
    using Control::Control;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case PBM_SETRANGE: {
            LRESULT old = MAKELRESULT(WORD(m_low), WORD(m_high));
            m_low = LOWORD(lParam);
            m_high = HIWORD(lParam);
            clamp();
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELRESULT(WORD(m_low), WORD(m_high));
            m_low = int(wParam);
            m_high = int(lParam);
            clamp();
            return old;
        }
        case PBM_GETRANGE:
            if (lParam) {
                auto* range = reinterpret_cast<int*>(lParam);
                range[0] = m_low;
                range[1] = m_high;
            }
            return wParam ? m_low : m_high;
        case PBM_SETPOS: {
            int old = m_position;
            m_position = int(wParam);
            clamp();
            return old;
        }
        case PBM_DELTAPOS: {
            int old = m_position;
            m_position += int(wParam);
            clamp();
            return old;
        }
        case PBM_SETSTEP: {
            int old = m_step;
            m_step = int(wParam);
            return old;
        }
        case PBM_STEPIT: {
            int old = m_position;
            m_position += m_step;
            if (m_position > m_high)
                m_position = m_low + (m_position - m_high);
            clamp();
            return old;
        }
        case PBM_GETPOS:
            return m_position;
        case PBM_SETBARCOLOR: {
            COLORREF old = m_bar;
            m_bar = COLORREF(lParam);
            redraw();
            return old;
        }
        case PBM_SETBKCOLOR: {
            COLORREF old = m_back;
            m_back = COLORREF(lParam);
            redraw();
            return old;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            RECT client;
            GetClientRect(m_window, &client);
            HBRUSH back =
                CreateSolidBrush(m_back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : m_back);
            FillRect(dc, &client, back);
            DeleteObject(back);
            DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
            RECT inner = client;
            InflateRect(&inner, -1, -1);
            int span = std::max(1, m_high - m_low);
            HBRUSH bar =
                CreateSolidBrush(m_bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_bar);
            if (style() & PBS_VERTICAL) {
                int filled = int(int64_t(inner.bottom - inner.top) * (m_position - m_low) / span);
                RECT r{inner.left, inner.bottom - filled, inner.right, inner.bottom};
                FillRect(dc, &r, bar);
            } else {
                int filled = int(int64_t(inner.right - inner.left) * (m_position - m_low) / span);
                RECT r{inner.left, inner.top, inner.left + filled, inner.bottom};
                FillRect(dc, &r, bar);
            }
            DeleteObject(bar);
            EndPaint(m_window, &ps);
            return 0;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    void clamp()
    {
        if (m_high < m_low)
            m_high = m_low;
        m_position = std::clamp(m_position, m_low, m_high);
        redraw();
    }
    int m_low = 0, m_high = 100, m_position = 0, m_step = 10;
    COLORREF m_bar = CLR_DEFAULT, m_back = CLR_DEFAULT;
};

class Slider : public Control {
public:
    using Control::Control;
    bool vertical() const { return style() & TBS_VERT; }
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case TBM_GETPOS:
            return m_position;
        case TBM_SETPOS:
            m_position = std::clamp(int(lParam), m_low, m_high);
            redraw();
            return 0;
        case TBM_SETRANGE:
            m_low = SHORT(LOWORD(lParam));
            m_high = std::max(m_low, int(SHORT(HIWORD(lParam))));
            m_position = std::clamp(m_position, m_low, m_high);
            redraw();
            return 0;
        case TBM_SETRANGEMIN:
            m_low = std::min(int(lParam), m_high);
            m_position = std::max(m_position, m_low);
            redraw();
            return 0;
        case TBM_SETRANGEMAX:
            m_high = std::max(int(lParam), m_low);
            m_position = std::min(m_position, m_high);
            redraw();
            return 0;
        case TBM_GETRANGEMIN:
            return m_low;
        case TBM_GETRANGEMAX:
            return m_high;
        case TBM_SETTICFREQ:
            m_tick = std::max(1, int(wParam));
            redraw();
            return 0;
        case TBM_SETPAGESIZE: {
            int old = m_page;
            m_page = int(lParam);
            return old;
        }
        case TBM_GETPAGESIZE:
            return m_page;
        case TBM_SETLINESIZE: {
            int old = m_line;
            m_line = int(lParam);
            return old;
        }
        case TBM_GETLINESIZE:
            return m_line;
        case TBM_GETTHUMBRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = thumbRect();
            return 0;
        case TBM_GETCHANNELRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = channelRect();
            return 0;
        case WM_KEYDOWN: {
            int code = -1, to = m_position;
            switch (wParam) {
            case VK_LEFT:
            case VK_UP:
                code = TB_LINEUP, to -= m_line;
                break;
            case VK_RIGHT:
            case VK_DOWN:
                code = TB_LINEDOWN, to += m_line;
                break;
            case VK_PRIOR:
                code = TB_PAGEUP, to -= m_page;
                break;
            case VK_NEXT:
                code = TB_PAGEDOWN, to += m_page;
                break;
            case VK_HOME:
                code = TB_TOP, to = m_low;
                break;
            case VK_END:
                code = TB_BOTTOM, to = m_high;
                break;
            }
            if (code >= 0)
                move(to, WORD(code)) && tell(TB_ENDTRACK, m_position);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            if (GetFocus() != m_window)
                SetFocus(m_window);
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT thumb = thumbRect();
            if (PtInRect(&thumb, p)) {
                m_dragging = true;
                SetCapture(m_window);
            } else {
                int along = vertical() ? p.y : p.x;
                int at = vertical() ? thumb.top : thumb.left;
                move(along < at ? m_position - m_page : m_position + m_page,
                     along < at ? TB_PAGEUP : TB_PAGEDOWN) &&
                    tell(TB_ENDTRACK, m_position);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (m_dragging) {
                RECT channel = channelRect();
                int along = vertical() ? GET_Y_LPARAM(lParam) - channel.top
                                       : GET_X_LPARAM(lParam) - channel.left;
                int length = std::max(1, int(vertical() ? channel.bottom - channel.top
                                                        : channel.right - channel.left));
                move(m_low + int(int64_t(along) * (m_high - m_low) / length), TB_THUMBTRACK);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                ReleaseCapture();
                tell(TB_THUMBPOSITION, m_position) && tell(TB_ENDTRACK, m_position);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            redraw();
            return 0;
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
    bool move(int to, WORD code)
    {
        to = std::clamp(to, m_low, m_high);
        if (to != m_position) {
            m_position = to;
            redraw();
        }
        return tell(code, m_position);
    }
    bool tell(WORD code, int position)
    {
        HWND target = parent();
        if (target)
            SendMessage(
                target, vertical() ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(code,
                           WORD(code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? position : 0)),
                LPARAM(m_window));
        return alive();
    }
    RECT channelRect() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        if (vertical()) {
            int x = (client.left + client.right) / 2;
            return RECT{x - 2, client.top + 8, x + 2, client.bottom - 8};
        }
        int y = (client.top + client.bottom) / 2;
        return RECT{client.left + 8, y - 2, client.right - 8, y + 2};
    }
    RECT thumbRect() const
    {
        RECT channel = channelRect();
        int span = std::max(1, m_high - m_low);
        if (vertical()) {
            int y = channel.top +
                    int(int64_t(channel.bottom - channel.top) * (m_position - m_low) / span);
            return RECT{channel.left - 8, y - 5, channel.right + 8, y + 5};
        }
        int x =
            channel.left + int(int64_t(channel.right - channel.left) * (m_position - m_low) / span);
        return RECT{x - 5, channel.top - 8, x + 5, channel.bottom + 8};
    }
    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HBRUSH background = controlColour(dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
        RECT channel = channelRect();
        DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
        if (!(style() & TBS_NOTICKS)) {
            int span = std::max(1, m_high - m_low);
            for (int value = m_low; value <= m_high; value += m_tick) {
                if (vertical()) {
                    int y = channel.top +
                            int(int64_t(channel.bottom - channel.top) * (value - m_low) / span);
                    RECT tick{channel.right + 10, y, channel.right + 14, y + 1};
                    FillRect(dc, &tick, GetSysColorBrush(COLOR_BTNTEXT));
                } else {
                    int x = channel.left +
                            int(int64_t(channel.right - channel.left) * (value - m_low) / span);
                    RECT tick{x, channel.bottom + 10, x + 1, channel.bottom + 14};
                    FillRect(dc, &tick, GetSysColorBrush(COLOR_BTNTEXT));
                }
                if (m_tick <= 0)
                    break;
            }
        }
        if (!(style() & TBS_NOTHUMB)) {
            RECT thumb = thumbRect();
            FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
        }
        if (GetFocus() == m_window)
            DrawFocusRect(dc, &client);
    }
    int m_low = 0, m_high = 100, m_position = 0, m_page = 20, m_line = 1, m_tick = 1;
    bool m_dragging = false;
};

class UpDown : public Control {
public:
    // A held arrow: the first repeat after the keyboard's initial delay, then at its rate.
    static constexpr UINT kFirstRepeatDelay = 400, kRepeatInterval = 100;
    using Control::Control;
    bool horizontal() const { return style() & UDS_HORZ; }
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_CREATE:
            if (style() & UDS_AUTOBUDDY)
                setBuddy(GetWindow(m_window, GW_HWNDPREV));
            return 0;
        case UDM_SETRANGE:
            m_low = SHORT(HIWORD(lParam));
            m_high = SHORT(LOWORD(lParam));
            m_position = std::clamp(m_position, std::min(m_low, m_high), std::max(m_low, m_high));
            return 0;
        case UDM_SETRANGE32:
            m_low = int(wParam);
            m_high = int(lParam);
            m_position = std::clamp(m_position, std::min(m_low, m_high), std::max(m_low, m_high));
            return 0;
        case UDM_GETRANGE:
            return MAKELRESULT(WORD(m_high), WORD(m_low));
        case UDM_GETRANGE32:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_low;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_high;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int old = m_position;
            int wanted = message == UDM_SETPOS ? int(SHORT(LOWORD(lParam))) : int(lParam);
            m_position = std::clamp(wanted, std::min(m_low, m_high), std::max(m_low, m_high));
            writeBuddy();
            return old;
        }
        case UDM_GETPOS: {
            bool ok = readBuddy();
            return MAKELRESULT(WORD(m_position), ok ? 0 : 1);
        }
        case UDM_GETPOS32: {
            bool ok = readBuddy();
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
            return m_position;
        }
        case UDM_SETBUDDY: {
            HWND old = m_buddy;
            setBuddy(HWND(wParam));
            return LRESULT(old);
        }
        case UDM_GETBUDDY:
            return LRESULT(m_buddy);
        case UDM_SETACCEL: {
            auto* table = reinterpret_cast<const UDACCEL*>(lParam);
            if (!table || wParam == 0)
                return FALSE;
            m_accel.assign(table, table + wParam);
            return TRUE;
        }
        case UDM_GETACCEL: {
            auto* out = reinterpret_cast<UDACCEL*>(lParam);
            for (size_t i = 0; i < m_accel.size() && i < wParam && out; ++i)
                out[i] = m_accel[i];
            return LRESULT(m_accel.size());
        }
        case UDM_SETBASE: {
            int old = m_base;
            if (wParam == 10 || wParam == 16)
                m_base = int(wParam);
            else
                return 0;
            writeBuddy();
            return old;
        }
        case UDM_GETBASE:
            return m_base;
        case WM_LBUTTONDOWN: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT client;
            GetClientRect(m_window, &client);
            m_direction = horizontal() ? (p.x >= client.right / 2 ? 1 : -1)
                                       : (p.y < client.bottom / 2 ? 1 : -1);
            m_heldSince = GetTickCount();
            SetCapture(m_window);
            step();
            // A click steps once; a held arrow repeats only after the first delay.
            if (alive())
                SetTimer(m_window, 1, kFirstRepeatDelay, nullptr);
            return 0;
        }
        case WM_TIMER:
            if (wParam == 1 && m_direction) {
                SetTimer(m_window, 1, kRepeatInterval, nullptr);
                step();
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (m_direction) {
                m_direction = 0;
                KillTimer(m_window, 1);
                if (message == WM_LBUTTONUP)
                    ReleaseCapture();
                HWND target = parent();
                if (target && alive())
                    SendMessage(target, horizontal() ? WM_HSCROLL : WM_VSCROLL,
                                MAKEWPARAM(SB_ENDSCROLL, WORD(m_position)), LPARAM(m_window));
            }
            return 0;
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

    // The increment for a button held for the time: the last UDACCEL entry whose seconds
    // have passed.
    int increment() const
    {
        DWORD held = (GetTickCount() - m_heldSince) / 1000;
        int inc = 1;
        for (const UDACCEL& a : m_accel)
            if (held >= a.nSec)
                inc = int(a.nInc);
        return inc;
    }

    // One step up (direction 1) or down, as a press of the button or an arrow key does.
    void step()
    {
        readBuddy();
        int delta = m_direction * increment();
        if (m_low > m_high)
            delta = -delta;
        NMUPDOWN change;
        change.iPos = m_position;
        change.iDelta = delta;
        if (notify(UDN_DELTAPOS, &change.hdr) || !alive())
            return;
        int low = std::min(m_low, m_high), high = std::max(m_low, m_high);
        int wanted = m_position + change.iDelta;
        if (wanted > high)
            wanted = (style() & UDS_WRAP) ? low : high;
        else if (wanted < low)
            wanted = (style() & UDS_WRAP) ? high : low;
        if (wanted == m_position)
            return;
        m_position = wanted;
        writeBuddy();
        HWND target = parent();
        if (target && alive())
            SendMessage(target, horizontal() ? WM_HSCROLL : WM_VSCROLL,
                        MAKEWPARAM(SB_THUMBPOSITION, WORD(m_position)), LPARAM(m_window));
    }

    void keyStep(int direction)
    {
        m_direction = direction;
        m_heldSince = GetTickCount();
        step();
        m_direction = 0;
    }

private:
    void setBuddy(HWND buddy)
    {
        m_buddy = IsWindow(buddy) ? buddy : nullptr;
        if (m_buddy && (style() & UDS_ARROWKEYS))
            SetProp(m_buddy, "QuorvinUpDown", HANDLE(m_window));
        if (m_buddy && (style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
            RECT buddyRect;
            GetWindowRect(m_buddy, &buddyRect);
            HWND owner = GetParent(m_window);
            MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&buddyRect), 2);
            RECT mine;
            GetWindowRect(m_window, &mine);
            int width = std::max<int>(16, mine.right - mine.left);
            int height = buddyRect.bottom - buddyRect.top;
            if (style() & UDS_ALIGNRIGHT) {
                SetWindowPos(m_buddy, nullptr, 0, 0, buddyRect.right - buddyRect.left - width,
                             height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                MoveWindow(m_window, buddyRect.right - width, buddyRect.top, width, height, TRUE);
            } else {
                SetWindowPos(m_buddy, nullptr, buddyRect.left + width, buddyRect.top,
                             buddyRect.right - buddyRect.left - width, height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                MoveWindow(m_window, buddyRect.left, buddyRect.top, width, height, TRUE);
            }
        }
        writeBuddy();
    }

    void writeBuddy()
    {
        redraw();
        if (!m_buddy || !(style() & UDS_SETBUDDYINT) || !IsWindow(m_buddy))
            return;
        std::string text;
        if (m_base == 16) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(m_position));
            text = buffer;
        } else {
            text = std::to_string(std::abs(m_position));
            if (!(style() & UDS_NOTHOUSANDS))
                for (int i = int(text.size()) - 3; i > 0; i -= 3)
                    text.insert(size_t(i), ",");
            if (m_position < 0)
                text.insert(0, "-");
        }
        SetWindowText(m_buddy, text.c_str());
    }

    // Takes the buddy's number (separators ignored) when it is one inside the range.
    bool readBuddy()
    {
        if (!m_buddy || !(style() & UDS_SETBUDDYINT) || !IsWindow(m_buddy))
            return true;
        char text[64] = {};
        GetWindowText(m_buddy, text, sizeof text);
        std::string digits;
        for (const char* c = text; *c; ++c)
            if (*c != ',' && *c != ' ')
                digits += *c;
        char* end = nullptr;
        long value = std::strtol(digits.c_str(), &end, m_base == 16 ? 16 : 10);
        if (digits.empty() || (end && *end))
            return false;
        int low = std::min(m_low, m_high), high = std::max(m_low, m_high);
        if (value < low || value > high)
            return false;
        m_position = int(value);
        return true;
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        RECT first = client, second = client;
        if (horizontal()) {
            first.right = second.left = client.right / 2;
        } else {
            first.bottom = second.top = client.bottom / 2;
        }
        for (RECT* r : {&first, &second}) {
            FillRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
            bool pressed = (r == &first) == (m_direction > 0) && m_direction != 0;
            DrawEdge(dc, r, pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
            int cx = (r->left + r->right) / 2, cy = (r->top + r->bottom) / 2;
            bool up = r == &first;
            for (int row = 0; row < 3; ++row) {
                RECT line = horizontal()
                                ? (up ? RECT{cx - 1 + row, cy - row, cx + row, cy + row + 1}
                                      : RECT{cx + 1 - row, cy - row, cx + 2 - row, cy + row + 1})
                                : (up ? RECT{cx - row, cy - 1 + row, cx + row + 1, cy + row}
                                      : RECT{cx - row, cy + 1 - row, cx + row + 1, cy + 2 - row});
                FillRect(
                    dc, &line,
                    GetSysColorBrush(IsWindowEnabled(m_window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            }
        }
    }

    int m_low = 100, m_high = 0, m_position = 0, m_base = 10;
    HWND m_buddy = nullptr;
    std::vector<UDACCEL> m_accel{{0, 1}};
    int m_direction = 0;
    DWORD m_heldSince = 0;
};

} // namespace

// Arrow keys in a buddy of an up-down control with UDS_ARROWKEYS step it (called by the edit).
bool upDownArrowFromBuddy(HWND buddy, int key)
{
    HWND upDown = HWND(GetProp(buddy, "QuorvinUpDown"));
    if (!upDown || !IsWindow(upDown) || (key != VK_UP && key != VK_DOWN))
        return false;
    auto* state = dynamic_cast<UpDown*>(reinterpret_cast<Control*>(GetWindowLongPtr(upDown, 0)));
    if (!state)
        return false;
    state->keyStep(key == VK_UP ? 1 : -1);
    return true;
}

void registerRangeControlClasses()
{
    registerControlClass(PROGRESS_CLASS, controlProcedure<Progress>, 0, nullptr, -1);
    registerControlClass(TRACKBAR_CLASS, controlProcedure<Slider>, 0, nullptr, -1);
    registerControlClass(UPDOWN_CLASS, controlProcedure<UpDown>, 0, nullptr, -1);
}

} // namespace platform::controls

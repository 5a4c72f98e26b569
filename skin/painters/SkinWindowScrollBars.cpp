// Skinned scroll bars of any window: the record under "PROP_Veneer", the window procedure that
// sizes, paints and operates the bars, and the emulated scroll calls.
#include "skin/SkinWindowScrollBars.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/winmessages.h"
#include "skin/SkinBase.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"

namespace {

constexpr int kBreadth = 16;
constexpr int kMinimumThumb = 10;
constexpr LRESULT kHitGrowBox = 4;
constexpr UINT kRepeatDelayMs = 400, kRepeatMs = 50;
constexpr UINT kFrameChanged = 0x37; // no move, size, z-order or activation; frame changed
// Strip cells (x of state 0; each state 16 further); rows: vertical parts, horizontal parts,
// corner.
constexpr int kFirstArrowCell = 0, kSecondArrowCell = 64, kThumbCell = 128, kGripCell = 176, kChannelCell = 224;
constexpr int kVerticalRow = 0, kHorizontalRow = 16, kCornerRow = 32;
constexpr DWORD kScrollStyles = WS_HSCROLL | WS_VSCROLL;

int mulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = (long long)number * numerator;
    const long long half = std::llabs((long long)denominator) / 2;
    return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

DWORD styleOf(HWND window)
{
    return DWORD(Real_GetWindowLongA(window, GWL_STYLE));
}

// Writes the style without the module's own WM_STYLECHANGED reaching the window.
void setStyleGuarded(SkinScrollBarData& data, DWORD style)
{
    data.styleGuard = 1;
    Real_SetWindowLongA(data.window, GWL_STYLE, LONG_PTR(style));
    data.styleGuard = 0;
}

SCROLLINFO& infoOf(SkinScrollBarData& data, bool vertical)
{
    return vertical ? data.vertical : data.horizontal;
}

const SCROLLINFO& infoOf(const SkinScrollBarData& data, bool vertical)
{
    return vertical ? data.vertical : data.horizontal;
}

bool showsThumb(const SCROLLINFO& info)
{
    return info.nPage != 0 && info.nMin < info.nMax && int(info.nPage) < info.nMax;
}

bool barDisabled(const SkinScrollBarData& data, bool vertical)
{
    return ((vertical ? data.arrowFlags >> 2 : data.arrowFlags) & 3) != 0;
}

RECT screenClient(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

RECT cornerBox(const SkinScrollBarData& data)
{
    const DWORD style = styleOf(data.window);
    if ((style & kScrollStyles) != kScrollStyles)
        return RECT{};
    const RECT client = screenClient(data.window);
    const int left = data.leftScrollBar ? client.left - kBreadth : client.right;
    return RECT{left, client.bottom, left + kBreadth, client.bottom + kBreadth};
}

int along(POINT p, bool vertical)
{
    return vertical ? p.y : p.x;
}

POINT messagePoint()
{
    const DWORD position = GetMessagePos();
    return POINT{short(LOWORD(position)), short(HIWORD(position))};
}

// Window-DC coordinates of a screen rectangle.
RECT toWindow(HWND window, RECT r)
{
    RECT outer;
    GetWindowRect(window, &outer);
    OffsetRect(&r, -outer.left, -outer.top);
    return r;
}

void copyCell(HDC dc, HDC strip, const RECT& target, int cellX, int cellY)
{
    BitBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, strip, cellX, cellY,
           SRCCOPY);
}

int partState(const SkinScrollBarData& data, int part, bool vertical)
{
    if (barDisabled(data, vertical))
        return 3;
    const int code = part | (vertical ? kScrollPartVertical : 0);
    if (data.hotPart == code)
        return data.pressed ? 2 : 1;
    return 0;
}

// The thumb composed on white: middle tiled from the cell's inner 8 pixels, the cell's first
// and last 4 pixels at the ends, the grip centred on thumbs longer than 24 pixels.
void drawThumb(const SkinScrollBarData& data, HDC dc, HDC strip, const RECT& thumb, bool vertical, int state)
{
    const int width = thumb.right - thumb.left, height = thumb.bottom - thumb.top;
    if (width <= 0 || height <= 0)
        return;
    const int length = vertical ? height : width;
    const int row = vertical ? kVerticalRow : kHorizontalRow;
    const int cell = kThumbCell + kBreadth * state;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(memory, picture);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    auto piece = [&](int at, int from, int size) {
        if (size <= 0)
            return;
        if (vertical)
            BitBlt(memory, 0, at, kBreadth, size, strip, cell, row + from, SRCCOPY);
        else
            BitBlt(memory, at, 0, size, kBreadth, strip, cell + from, row, SRCCOPY);
    };
    for (int at = 4; at < length - 4; at += 8)
        piece(at, 4, std::min(8, length - 4 - at));
    piece(0, 0, std::min(4, length));
    piece(length - 4, 12, 4);
    if (length > 24) {
        const int grip = kGripCell + kBreadth * state;
        const int at = (length - kBreadth) / 2;
        if (vertical)
            BitBlt(memory, 0, at, kBreadth, kBreadth, strip, grip, row, SRCCOPY);
        else
            BitBlt(memory, at, 0, kBreadth, kBreadth, strip, grip, row, SRCCOPY);
    }
    BitBlt(dc, thumb.left, thumb.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    (void)data;
}

void drawBar(const SkinScrollBarData& data, HDC dc, bool vertical)
{
    const SkinScrollBarMetrics m = SkinScrollBar_GetMetrics(data, vertical);
    const RECT bar = toWindow(data.window, m.bar);
    if (IsRectEmpty(&bar) || !data.bitmap)
        return;
    HDC strip = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(strip, data.bitmap);
    const int row = vertical ? kVerticalRow : kHorizontalRow;
    const int start = vertical ? bar.top : bar.left;
    const int shift = start - along(POINT{m.bar.left, m.bar.top}, vertical);
    auto span = [&](int from, int to) {
        return vertical ? RECT{bar.left, from + shift, bar.right, to + shift}
                        : RECT{from + shift, bar.top, to + shift, bar.bottom};
    };
    const RECT channel = span(m.firstArrowEnd, m.secondArrowStart);
    const int channelLength = m.secondArrowStart - m.firstArrowEnd;
    const int saved = SaveDC(dc);
    if (showsThumb(infoOf(data, vertical)) && m.thumbEnd > m.thumbStart) {
        const int state = partState(data, 3, vertical);
        if (channelLength >= m.thumbEnd - m.thumbStart && state != 3) {
            const RECT thumb = span(m.thumbStart, m.thumbEnd);
            drawThumb(data, dc, strip, thumb, vertical, state);
            ExcludeClipRect(dc, thumb.left, thumb.top, thumb.right, thumb.bottom);
        }
    }
    if (channel.right > channel.left && channel.bottom > channel.top) {
        const int previousMode = SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, channel.left, channel.top, channel.right - channel.left, channel.bottom - channel.top, strip,
                   kChannelCell, row, kBreadth, kBreadth, SRCCOPY);
        SetStretchBltMode(dc, previousMode);
    }
    RestoreDC(dc, saved);
    const RECT first = span(std::max(start - shift, m.firstArrowEnd - kBreadth), m.firstArrowEnd);
    const RECT second = span(m.secondArrowStart, m.secondArrowStart + kBreadth);
    copyCell(dc, strip, first, kFirstArrowCell + kBreadth * partState(data, 1, vertical), row);
    copyCell(dc, strip, second, kSecondArrowCell + kBreadth * partState(data, 2, vertical), row);
    SelectObject(strip, old);
    DeleteDC(strip);
}

void drawCorner(const SkinScrollBarData& data, HDC dc)
{
    const RECT corner = toWindow(data.window, cornerBox(data));
    if (IsRectEmpty(&corner) || !data.bitmap)
        return;
    HDC strip = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(strip, data.bitmap);
    copyCell(dc, strip, corner, data.leftScrollBar ? kBreadth : 0, kCornerRow);
    SelectObject(strip, old);
    DeleteDC(strip);
}

void paintBars(const SkinScrollBarData& data, HDC dc)
{
    const DWORD style = styleOf(data.window);
    if (style & WS_VSCROLL)
        drawBar(data, dc, true);
    if (style & WS_HSCROLL)
        drawBar(data, dc, false);
    if (style & kScrollStyles)
        drawCorner(data, dc);
}

void repaintBar(const SkinScrollBarData& data, bool vertical)
{
    if (!IsWindowVisible(data.window) || !(styleOf(data.window) & (vertical ? WS_VSCROLL : WS_HSCROLL)))
        return;
    HDC dc = Real_GetWindowDC(data.window);
    drawBar(data, dc, vertical);
    Real_ReleaseDC(data.window, dc);
}

// The hot part moves; the old and the new part's bars are drawn again.
void setHotPart(SkinScrollBarData& data, int code, int pressed)
{
    const int old = data.hotPart;
    data.hotPart = code;
    if (old == code && !pressed)
        return;
    if (old && old != code)
        repaintBar(data, (old & kScrollPartVertical) != 0);
    if (code)
        repaintBar(data, (code & kScrollPartVertical) != 0);
}

UINT scrollMessage(bool vertical)
{
    return vertical ? WM_VSCROLL : WM_HSCROLL;
}

void sendScroll(SkinScrollBarData& data, bool vertical, int code, int position = 0)
{
    SendMessageA(data.window, scrollMessage(vertical), WPARAM((position << 16) | (code & 0xFFFF)), 0);
}

void trackThumb(SkinScrollBarData& data, POINT screen)
{
    const bool vertical = (data.pressedPart & kScrollPartVertical) != 0;
    SCROLLINFO& info = infoOf(data, vertical);
    const SkinScrollBarMetrics m = SkinScrollBar_GetMetrics(data, vertical);
    int position = info.nMin;
    const int range = info.nMax - info.nMin;
    if (range >= 0) {
        const int travel = (m.secondArrowStart - m.firstArrowEnd) - (m.thumbEnd - m.thumbStart);
        const int moved = std::max(0, along(screen, vertical) - data.grabOffset - m.firstArrowEnd);
        const int steps = range - int(info.nPage) + 1;
        // Counted from nMin, kept within nMin .. nMax - nPage + 1.
        position = info.nMin + (travel > 0 ? mulDiv(std::min(moved, travel), steps, travel) : 0);
        position = std::clamp(position, info.nMin, std::max(info.nMin, info.nMax - int(info.nPage) + 1));
    }
    if (position == info.nPos && !data.trackSent)
        return;
    if (data.trackSent && position == data.lastTrack)
        return;
    info.nTrackPos = position;
    data.lastTrack = position;
    data.trackSent = 1;
    sendScroll(data, vertical, data.richEdit ? SB_THUMBPOSITION : SB_THUMBTRACK, position);
}

void endPress(SkinScrollBarData& data, bool announce)
{
    const bool vertical = (data.pressedPart & kScrollPartVertical) != 0;
    const bool thumb = (data.pressedPart & 0xF) == 3;
    KillTimer(data.window, kScrollBarDelayTimer);
    KillTimer(data.window, kScrollBarRepeatTimer);
    data.pressed = 0; // before the messages: a window answering them sees the press over
    if (announce) {
        if (thumb && data.trackSent)
            sendScroll(data, vertical, SB_THUMBPOSITION, data.lastTrack);
        sendScroll(data, vertical, SB_ENDSCROLL);
    }
    if (!IsWindow(data.window))
        return;
    int hot = 0;
    if (thumb) {
        const POINT cursor = messagePoint();
        if (int part = SkinScrollBar_HitTestPart(data, vertical, cursor))
            hot = part | (vertical ? kScrollPartVertical : 0);
    }
    data.grabOffset = data.repeatWord = data.pressedPart = data.lastTrack = data.trackSent = 0;
    data.hotPart = hot;
    repaintBar(data, vertical);
}

LRESULT callPrevious(const SkinScrollBarData& data, UINT message, WPARAM wParam, LPARAM lParam)
{
    return data.previous ? CallWindowProcA(data.previous, data.window, message, wParam, lParam)
                         : DefWindowProcA(data.window, message, wParam, lParam);
}

LRESULT onNcCalcSize(SkinScrollBarData& data, WPARAM wParam, LPARAM lParam)
{
    // The platform asks with the bare rectangle as well as with the parameter block.
    RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    const DWORD style = styleOf(data.window);
    // The platform sends no style-change message: the side of the bar is read here.
    data.leftScrollBar = (Real_GetWindowLongA(data.window, GWL_EXSTYLE) & kExStyleLeftScrollBar) ? 1 : 0;
    if (proposed) {
        if (style & kScrollStyles) {
            setStyleGuarded(data, style & ~kScrollStyles);
            setStyleGuarded(data, style);
        }
        if (style & WS_HSCROLL)
            proposed->bottom += GetSystemMetrics(SM_CYHSCROLL) - kBreadth;
        // The platform's frame always keeps the vertical bar's room on the right: a left bar
        // takes that room back and its own on the left after the default answer.
        if (style & WS_VSCROLL)
            proposed->right += data.leftScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : GetSystemMetrics(SM_CXVSCROLL) - kBreadth;
    }
    const LRESULT result = callPrevious(data, WM_NCCALCSIZE, wParam, lParam);
    if (proposed && (style & WS_VSCROLL) && data.leftScrollBar)
        proposed->left = std::min(proposed->left + kBreadth, proposed->right);
    return result;
}

LRESULT onNcHitTest(SkinScrollBarData& data, WPARAM wParam, LPARAM lParam)
{
    const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    const DWORD style = styleOf(data.window);
    if ((style & WS_VSCROLL) && inside(SkinScrollBar_GetMetrics(data, true).bar, p))
        return HTVSCROLL;
    if ((style & WS_HSCROLL) && inside(SkinScrollBar_GetMetrics(data, false).bar, p))
        return HTHSCROLL;
    const RECT corner = cornerBox(data);
    if (inside(corner, p))
        return kHitGrowBox;
    return callPrevious(data, WM_NCHITTEST, wParam, lParam);
}

LRESULT onNcPaint(SkinScrollBarData& data, WPARAM wParam, LPARAM)
{
    if (!IsWindowVisible(data.window))
        return 0;
    const DWORD style = styleOf(data.window);
    LRESULT result = 0;
    if (style & kScrollStyles) {
        // The window's own frame is painted without its bars.
        setStyleGuarded(data, style & ~kScrollStyles);
        data.styleGuard = 1;
        result = callPrevious(data, WM_NCPAINT, wParam, 0);
        data.styleGuard = 0;
        if (IsWindow(data.window))
            setStyleGuarded(data, style);
    } else {
        result = callPrevious(data, WM_NCPAINT, wParam, 0);
    }
    if (!IsWindow(data.window))
        return result;
    HDC dc = Real_GetWindowDC(data.window);
    paintBars(data, dc);
    Real_ReleaseDC(data.window, dc);
    return result;
}

LRESULT onNcMouseMove(SkinScrollBarData& data, WPARAM wParam, LPARAM lParam)
{
    if (!data.leaveArmed && !data.pressed) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = kTrackNonClient | TME_LEAVE;
        track.hwndTrack = data.window;
        data.leaveArmed = TrackMouseEvent(&track) ? 1 : 0;
    }
    const LRESULT hit = LRESULT(wParam);
    if (hit == kHitGrowBox) {
        setHotPart(data, 0, 0);
        return callPrevious(data, WM_NCMOUSEMOVE, wParam, lParam);
    }
    if (hit != HTHSCROLL && hit != HTVSCROLL)
        return callPrevious(data, WM_NCMOUSEMOVE, wParam, lParam);
    const bool vertical = hit == HTVSCROLL;
    if (!showsThumb(infoOf(data, vertical)))
        return 0;
    const int part = SkinScrollBar_HitTestPart(data, vertical, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    if (!part)
        return 0;
    if (!data.pressed)
        setHotPart(data, part | (vertical ? kScrollPartVertical : 0), 0);
    return callPrevious(data, WM_NCMOUSEMOVE, wParam, lParam);
}

LRESULT onNcLButtonDown(SkinScrollBarData& data, WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = LRESULT(wParam);
    if (hit != HTHSCROLL && hit != HTVSCROLL)
        return callPrevious(data, WM_NCLBUTTONDOWN, wParam, lParam);
    const bool vertical = hit == HTVSCROLL;
    const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    SCROLLINFO& info = infoOf(data, vertical);
    const int part = showsThumb(info) ? SkinScrollBar_HitTestPart(data, vertical, p) : 0;
    if (!part)
        return 0;
    const int code = part | (vertical ? kScrollPartVertical : 0);
    data.pressedPart = code;
    data.pressed = 1;
    if (part == 3) {
        const SkinScrollBarMetrics m = SkinScrollBar_GetMetrics(data, vertical);
        info.nTrackPos = info.nPos;
        data.grabOffset = along(p, vertical) - m.thumbStart;
        data.lastTrack = data.trackSent = 0;
        setHotPart(data, code, 1);
        SetCapture(data.window);
        return 0;
    }
    static const int codes[] = {0, SB_LINEUP, SB_LINEDOWN, 0, SB_PAGEUP, SB_PAGEDOWN};
    const int scroll = codes[part];
    data.repeatWord = (scroll << 16) | int(scrollMessage(vertical));
    sendScroll(data, vertical, scroll);
    if (!IsWindow(data.window))
        return 0;
    SetTimer(data.window, kScrollBarDelayTimer, kRepeatDelayMs, nullptr);
    setHotPart(data, code, 1);
    SetCapture(data.window);
    return 0;
}

LRESULT onTimer(SkinScrollBarData& data, WPARAM wParam, LPARAM lParam)
{
    if (wParam == kScrollBarDelayTimer) {
        KillTimer(data.window, kScrollBarDelayTimer);
        SetTimer(data.window, kScrollBarRepeatTimer, kRepeatMs, nullptr);
        return 0;
    }
    if (wParam != kScrollBarRepeatTimer)
        return callPrevious(data, WM_TIMER, wParam, lParam);
    if (!data.pressed) {
        KillTimer(data.window, kScrollBarRepeatTimer);
        return 0;
    }
    if (data.pressedPart != data.hotPart)
        return 0; // off the part: waits without sending
    const bool vertical = (data.pressedPart & kScrollPartVertical) != 0;
    const int scroll = data.repeatWord >> 16;
    if (scroll == SB_PAGEUP || scroll == SB_PAGEDOWN) {
        const SkinScrollBarMetrics m = SkinScrollBar_GetMetrics(data, vertical);
        const int cursor = along(messagePoint(), vertical);
        const bool before = cursor < m.thumbStart, after = cursor > m.thumbEnd;
        if ((scroll == SB_PAGEUP && !before) || (scroll == SB_PAGEDOWN && !after)) {
            KillTimer(data.window, kScrollBarRepeatTimer);
            return 0;
        }
    }
    SendMessageA(data.window, UINT(data.repeatWord & 0xFFFF), WPARAM(scroll), 0);
    return 0;
}

LRESULT onMouseMove(SkinScrollBarData& data, WPARAM wParam, LPARAM lParam)
{
    if (!data.pressed || !(wParam & MK_LBUTTON))
        return callPrevious(data, WM_MOUSEMOVE, wParam, lParam);
    if ((data.pressedPart & 0xF) == 3) {
        POINT screen{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(data.window, &screen);
        trackThumb(data, screen);
        return 0;
    }
    const POINT cursor = messagePoint();
    const bool vertical = (data.pressedPart & kScrollPartVertical) != 0;
    const int part = SkinScrollBar_HitTestPart(data, vertical, cursor);
    if (part && (part | (vertical ? kScrollPartVertical : 0)) == data.pressedPart)
        setHotPart(data, data.pressedPart, 1);
    else
        setHotPart(data, 0, 0);
    return 0;
}

// The wheel is the window's own: it scrolls as far a notch as it scrolls without the skin (the
// formula editor's three lines; one line-scroll a notch made it one), and the skinned bars follow
// its scroll information.
LRESULT onMouseWheel(SkinScrollBarData& data, WPARAM wParam, LPARAM lParam)
{
    return callPrevious(data, WM_MOUSEWHEEL, wParam, lParam);
}

const char kClassNames[][12] = {"RichEdit20A", "RichEdit20W", "RICHEDIT"};

} // namespace

SkinScrollBarData* SkinScrollBar_GetData(HWND window)
{
    return window ? static_cast<SkinScrollBarData*>(GetPropA(window, kScrollBarProperty)) : nullptr;
}

bool SkinScrollBar_IsAttached(HWND window)
{
    return SkinScrollBar_GetData(window) != nullptr;
}

SkinScrollBarMetrics SkinScrollBar_GetMetrics(const SkinScrollBarData& data, bool vertical)
{
    SkinScrollBarMetrics m;
    const RECT client = screenClient(data.window);
    const DWORD style = styleOf(data.window);
    if (vertical) {
        const int thickness = (style & WS_VSCROLL) ? kBreadth : 0;
        const int left = data.leftScrollBar ? client.left - thickness : client.right;
        m.bar = RECT{left, client.top, left + thickness, client.bottom};
    } else {
        const int thickness = (style & WS_HSCROLL) ? kBreadth : 0;
        m.bar = RECT{client.left, client.bottom, client.right, client.bottom + thickness};
    }
    const int start = vertical ? m.bar.top : m.bar.left;
    const int end = vertical ? m.bar.bottom : m.bar.right;
    m.firstArrowEnd = start + kBreadth;
    m.secondArrowStart = end - kBreadth;
    const SCROLLINFO& info = infoOf(data, vertical);
    if (showsThumb(info)) {
        const int channel = end - start - 2 * kBreadth;
        const int span = info.nMax - info.nMin + 1;
        const int length = std::max(kMinimumThumb, mulDiv(int(info.nPage), channel, span));
        const int offset = std::clamp(mulDiv(info.nPos - info.nMin, channel - length, span - std::max<int>(info.nPage, 1)),
                                      0, std::max(0, channel - length));
        m.thumbStart = m.firstArrowEnd + offset;
        m.thumbEnd = m.thumbStart + length;
    }
    return m;
}

int SkinScrollBar_HitTestPart(const SkinScrollBarData& data, bool vertical, POINT screen)
{
    const SkinScrollBarMetrics m = SkinScrollBar_GetMetrics(data, vertical);
    if (!inside(m.bar, screen))
        return 0;
    const bool disabled = barDisabled(data, vertical);
    const int p = along(screen, vertical);
    if (p < m.firstArrowEnd)
        return disabled ? 0 : 1;
    if (p >= m.secondArrowStart)
        return disabled ? 0 : 2;
    const bool thumb = m.thumbStart > 0 && m.thumbStart < m.thumbEnd;
    if (thumb && p >= m.thumbStart && p <= m.thumbEnd)
        return 3;
    if (thumb && p < m.thumbStart)
        return disabled ? 0 : 4;
    return disabled ? 0 : 5;
}

int SkinScrollBar_Attach(HWND window, HBITMAP bitmap)
{
    if (SkinScrollBarData* data = SkinScrollBar_GetData(window)) {
        data->bitmap = bitmap;
        return 1;
    }
    if (!IsWindow(window) || !bitmap)
        return 0; // the platform keeps no thread error code: the answer alone says it
    // The engine's reroutes bring the window's scroll calls to the record.
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine)
        return 0;
    auto* data = new SkinScrollBarData;
    const DWORD style = styleOf(window);
    for (bool vertical : {false, true}) {
        if (!(style & (vertical ? WS_VSCROLL : WS_HSCROLL)))
            continue;
        SCROLLINFO& info = infoOf(*data, vertical);
        info.cbSize = sizeof(SCROLLINFO);
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        GetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, &info);
    }
    data->leftScrollBar = (Real_GetWindowLongA(window, GWL_EXSTYLE) & kExStyleLeftScrollBar) ? 1 : 0;
    data->bitmap = bitmap;
    data->window = window;
    char name[256] = {};
    GetClassNameA(window, name, 255);
    for (const char* rich : kClassNames)
        if (std::strcmp(name, rich) == 0)
            data->richEdit = 1;
    if (!SetPropA(window, kScrollBarProperty, data)) {
        delete data;
        return 0;
    }
    const LONG_PTR procedure = reinterpret_cast<LONG_PTR>(&SkinScrollBar_WndProc);
    // In hook mode through the rerouted call, so a painter of the window stays on top.
    data->previous = reinterpret_cast<WNDPROC>(engine->m_hookMode
                                                   ? SetWindowLongPtrA(window, GWLP_WNDPROC, procedure)
                                                   : Real_SetWindowLongA(window, GWLP_WNDPROC, procedure));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
    return 1;
}

int SkinScrollBar_SetImage(HWND window, HBITMAP bitmap)
{
    SkinScrollBarData* data = SkinScrollBar_GetData(window);
    if (!data)
        return 0;
    data->bitmap = bitmap;
    return 1;
}

void SkinScrollBar_PaintInto(HWND window, HDC dc)
{
    SkinScrollBarData* data = SkinScrollBar_GetData(window);
    if (!data || !data->bitmap || !IsWindowVisible(window) || !dc)
        return;
    const DWORD style = styleOf(window);
    if (style & kScrollStyles) {
        setStyleGuarded(*data, style & ~kScrollStyles);
        setStyleGuarded(*data, style);
    }
    paintBars(*data, dc);
}

int SkinScrollBar_Detach(HWND window)
{
    SkinScrollBarData* data = SkinScrollBar_GetData(window);
    if (!data)
        return 0;
    SCROLLINFO infos[2] = {data->horizontal, data->vertical};
    const UINT arrows[2] = {UINT(data->arrowFlags & 3), UINT((data->arrowFlags >> 2) & 3)};
    const WNDPROC previous = data->previous;
    KillTimer(window, kScrollBarDelayTimer);
    KillTimer(window, kScrollBarRepeatTimer);
    if (GetCapture() == window && data->pressed)
        ReleaseCapture();
    Real_SetWindowLongA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(window, kScrollBarProperty);
    delete data;
    if (!IsWindow(window))
        return 1;
    // The window (or its painter) takes its last scroll data and arrow states back.
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO& info = infos[bar];
        info.cbSize = sizeof(SCROLLINFO);
        info.fMask = SIF_ALL;
        SetScrollInfo(window, bar, &info, TRUE);
        EnableScrollBar(window, UINT(bar), arrows[bar]);
    }
    return 1;
}

// ---- the emulated scroll calls ----------------------------------------------------------------

namespace {

SkinScrollBarData* barData(HWND window, int bar)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return nullptr;
    return SkinScrollBar_GetData(window);
}

DWORD styleBit(int bar)
{
    return bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : kScrollStyles;
}

} // namespace

BOOL SkinScrollBar_GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    SkinScrollBarData* data = barData(window, bar);
    if (!data || !info || info->cbSize != sizeof(SCROLLINFO))
        return FALSE;
    const SCROLLINFO& own = infoOf(*data, bar == SB_VERT);
    BOOL copied = FALSE;
    if (info->fMask & SIF_PAGE) {
        info->nPage = own.nPage;
        copied = TRUE;
    }
    if (info->fMask & SIF_POS) {
        info->nPos = own.nPos;
        copied = TRUE;
    }
    if (info->fMask & SIF_TRACKPOS) {
        info->nTrackPos = own.nTrackPos;
        copied = TRUE;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = own.nMin;
        info->nMax = own.nMax;
        copied = TRUE;
    }
    return copied;
}

int SkinScrollBar_GetScrollPos(HWND window, int bar)
{
    SkinScrollBarData* data = barData(window, bar);
    return data ? infoOf(*data, bar == SB_VERT).nPos : 0;
}

BOOL SkinScrollBar_GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    SkinScrollBarData* data = barData(window, bar);
    if (!data || !minimum || !maximum)
        return FALSE;
    const SCROLLINFO& own = infoOf(*data, bar == SB_VERT);
    *minimum = own.nMin;
    *maximum = own.nMax;
    return TRUE;
}

int SkinScrollBar_SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    SkinScrollBarData* data = barData(window, bar);
    if (!data || !info)
        return 0;
    if (!redraw)
        redraw = IsWindowVisible(window);
    const bool vertical = bar == SB_VERT;
    const DWORD bit = styleBit(bar);
    DWORD style = styleOf(window);
    if (!(style & bit) && !(info->fMask & SIF_RANGE))
        return 0;
    SCROLLINFO& own = infoOf(*data, vertical);
    const int previousPos = own.nPos;
    bool changed = false, again = false;
    if (info->fMask & SIF_RANGE) {
        const int maximum = std::max(info->nMax, info->nMin);
        if (own.nMin != info->nMin || own.nMax != maximum)
            changed = again = true;
        own.nMin = info->nMin;
        own.nMax = maximum;
    }
    if ((info->fMask & SIF_PAGE) || again) {
        const UINT wanted = (info->fMask & SIF_PAGE) ? info->nPage : own.nPage;
        const UINT page = std::min<UINT>(wanted, UINT(std::abs(own.nMax - own.nMin)) + 1);
        if (page != own.nPage)
            changed = again = true;
        own.nPage = page;
    }
    if ((info->fMask & SIF_POS) || again) {
        const int wanted = (info->fMask & SIF_POS) ? info->nPos : own.nPos;
        const int position = std::clamp(wanted, own.nMin, std::max(own.nMin, own.nMax - std::max(int(own.nPage) - 1, 0)));
        if (position != own.nPos)
            changed = true;
        own.nPos = position;
    }
    if (info->fMask & SIF_TRACKPOS)
        own.nTrackPos = info->nTrackPos;
    const int answer = (info->fMask & SIF_POS) ? previousPos : own.nPos;
    bool visible = (style & bit) != 0;
    if (info->fMask & SIF_RANGE)
        visible = own.nMin != own.nMax;
    if (info->fMask & (SIF_RANGE | SIF_PAGE))
        visible = visible && own.nMax - own.nMin >= int(own.nPage);
    if (changed || (info->fMask & SIF_DISABLENOSCROLL)) {
        if ((info->fMask & SIF_DISABLENOSCROLL) && (style & bit)) {
            const int arrows = int(own.nPage) > own.nMax - own.nMin ? 3 : 0;
            const int shift = vertical ? 2 : 0;
            data->arrowFlags = (data->arrowFlags & ~(3 << shift)) | (arrows << shift);
            visible = true;
        } else if (visible != ((style & bit) != 0)) {
            setStyleGuarded(*data, visible ? style | bit : style & ~bit);
            SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
            return answer;
        }
    }
    if (visible && redraw) {
        style = styleOf(window);
        if (style & bit) {
            repaintBar(*data, vertical);
        } else if (showsThumb(*info)) {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
            return own.nPos;
        }
    }
    return answer;
}

int SkinScrollBar_SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    SkinScrollBarData* data = barData(window, bar);
    if (!data)
        return 0;
    SCROLLINFO& own = infoOf(*data, bar == SB_VERT);
    const int previous = own.nPos;
    own.nPos = position;
    if (redraw)
        repaintBar(*data, bar == SB_VERT);
    return previous;
}

BOOL SkinScrollBar_SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    SkinScrollBarData* data = barData(window, bar);
    if (!data)
        return FALSE;
    SCROLLINFO& own = infoOf(*data, bar == SB_VERT);
    own.nMin = minimum;
    own.nMax = maximum;
    if (minimum == 0 && maximum == 0)
        SkinScrollBar_ShowScrollBar(window, bar, FALSE);
    if (redraw)
        repaintBar(*data, bar == SB_VERT);
    return TRUE;
}

BOOL SkinScrollBar_ShowScrollBar(HWND window, int bar, BOOL show)
{
    SkinScrollBarData* data = SkinScrollBar_GetData(window);
    if (!data)
        return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    const DWORD bits = styleBit(bar);
    const DWORD style = styleOf(window);
    const DWORD wanted = show ? style | bits : style & ~bits;
    if (wanted != style) {
        setStyleGuarded(*data, wanted);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged);
    }
    return TRUE;
}

BOOL SkinScrollBar_EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    SkinScrollBarData* data = SkinScrollBar_GetData(window);
    if (!data || bar == UINT(SB_CTL))
        return FALSE;
    const int bits = arrows == ESB_ENABLE_BOTH ? 0 : int(arrows & 3);
    bool changed = false;
    for (bool vertical : {false, true}) {
        if (bar != UINT(SB_BOTH) && bar != UINT(vertical ? SB_VERT : SB_HORZ))
            continue;
        const int shift = vertical ? 2 : 0;
        const int flags = (data->arrowFlags & ~(3 << shift)) | (bits << shift);
        if (flags == data->arrowFlags)
            continue;
        data->arrowFlags = flags;
        changed = true;
        repaintBar(*data, vertical);
    }
    return changed ? TRUE : FALSE;
}

LRESULT CALLBACK SkinScrollBar_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SkinScrollBarData* data = SkinScrollBar_GetData(window);
    if (!data)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_NCMOUSEMOVE:
        return onNcMouseMove(*data, wParam, lParam);
    case WM_STYLECHANGED:
        if (data->styleGuard)
            return 0;
        return callPrevious(*data, message, wParam, lParam);
    case WM_NCDESTROY: {
        const LRESULT result = callPrevious(*data, message, wParam, lParam);
        SkinScrollBar_Detach(window);
        return result;
    }
    case WM_NCCALCSIZE:
        return onNcCalcSize(*data, wParam, lParam);
    case WM_NCHITTEST:
        return onNcHitTest(*data, wParam, lParam);
    case WM_NCPAINT:
        return onNcPaint(*data, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return onNcLButtonDown(*data, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
        return 0;
    case WM_TIMER:
        return onTimer(*data, wParam, lParam);
    case WM_MOUSEMOVE:
        return onMouseMove(*data, wParam, lParam);
    case WM_LBUTTONUP:
        if (!data->pressed)
            return callPrevious(*data, message, wParam, lParam);
        ReleaseCapture();
        if ((data = SkinScrollBar_GetData(window)) && data->pressed)
            endPress(*data, true);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press ends where it stands.
        if (data->pressed && HWND(lParam) != window)
            endPress(*data, true);
        return callPrevious(*data, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        return onMouseWheel(*data, wParam, lParam);
    case WM_NCMOUSELEAVE:
        data->leaveArmed = 0;
        if (!data->pressed)
            setHotPart(*data, 0, 0);
        return 0;
    default:
        return callPrevious(*data, message, wParam, lParam);
    }
}

void RegisterWindowScrollBars()
{
    SkinScrollBarEntries entries;
    entries.attach = [](HWND window, HBITMAP bitmap, CSkinBase*) { return SkinScrollBar_Attach(window, bitmap); };
    entries.setBitmap = SkinScrollBar_SetImage;
    entries.isAttached = SkinScrollBar_IsAttached;
    entries.detach = SkinScrollBar_Detach;
    entries.showScrollBar = SkinScrollBar_ShowScrollBar;
    entries.enableScrollBar = SkinScrollBar_EnableScrollBar;
    entries.getScrollInfo = SkinScrollBar_GetScrollInfo;
    entries.getScrollPos = SkinScrollBar_GetScrollPos;
    entries.getScrollRange = SkinScrollBar_GetScrollRange;
    entries.setScrollInfo = SkinScrollBar_SetScrollInfo;
    entries.setScrollPos = SkinScrollBar_SetScrollPos;
    entries.setScrollRange = SkinScrollBar_SetScrollRange;
    SetSkinScrollBarEntries(entries);
}

// The scroll-bar drawing base: bar room, geometry, painting from the strip cells, hover,
// presses with auto-repeat and the thumb drag as a nested message loop.
#include <algorithm>
#include <utility>

#include "skin/SkinBase.h"
#include "skin/SkinDraw.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kFixedThumb = 20;
constexpr int kMinimumThumb = 20;
constexpr int kDragBand = 96;
constexpr UINT kRepeatDelay = 500, kRepeatInterval = 55, kHoverPoll = 150;
// Strip cells: x of the normal cell of each part; hover and pressed follow 16 and 32 further.
constexpr int kFirstArrowCell = 0, kSecondArrowCell = 64, kThumbCell = 128, kChannelCell = 224;

int mulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long product = (long long)number * numerator;
    long long half = (denominator > 0 ? denominator : -denominator) / 2;
    long long result = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return int(result);
}

RECT transposed(const RECT& r)
{
    return RECT{r.top, r.left, r.bottom, r.right};
}

RECT windowRelativeClient(HWND window)
{
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x - outer.left, origin.y - outer.top);
    return client;
}

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT offsetBy(RECT r, const RECT& bar)
{
    OffsetRect(&r, bar.left, bar.top);
    return r;
}

} // namespace

CSkinScroller::CSkinScroller(HWND window) : CSkinBase(window)
{
    if (window)
        m_leftScrollBar = (Real_GetWindowLongA(window, GWL_EXSTYLE) & kExStyleLeftScrollBar) ? 1 : 0;
}

CSkinScroller::~CSkinScroller()
{
    // Timers die before their painter (the base kills its own list too).
    for (UINT_PTR id : {kScrollRepeatDelayTimer, kScrollRepeatTimer, kScrollHoverTimer})
        KillTimer(id);
}

void CSkinScroller::SetScrollRecord(const SkinScrollBarRecord& record)
{
    m_sizeBoxImageName = record.sizeBoxImage;
    m_stripImageName = record.scrollBarImage;
}

void CSkinScroller::ApplyColourAdjust(int, int, int)
{
    CSkinResourceManager* store = GetSkinResourceManager();
    m_backImage = m_stripImageName.empty() ? nullptr : store->GetImage(m_stripImageName.c_str());
    m_sizeBoxImage = m_sizeBoxImageName.empty() ? nullptr : store->GetImage(m_sizeBoxImageName.c_str());
}

POINT CSkinScroller::CursorInWindow() const
{
    POINT cursor;
    GetCursorPos(&cursor);
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    return POINT{cursor.x - outer.left, cursor.y - outer.top};
}

LRESULT CSkinScroller::OnInit(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_initialised)
        return message == WM_CREATE ? CallOldProc(message, wParam, lParam) : 0;
    m_initialised = 1;
    for (int which : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        if (Real_GetScrollInfo(m_window, which, &info)) {
            StoreScrollInfo(which, info);
        }
    }
    m_lastSent = m_scrollCode = m_scrollMessage = -1;
    if (message == WM_CREATE)
        CallOldProc(message, wParam, lParam);
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0, 0x263F);
    return 0;
}

void CSkinScroller::EnsureInitialised()
{
    if (!m_initialised)
        SendMessageA(m_window, SkinInitMessage, 0, 0);
    m_initialised = 1;
}

LRESULT CSkinScroller::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    // The platform asks with the bare rectangle as well as with the parameter block; both are
    // the proposed window rectangle that becomes the client area.
    RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : reinterpret_cast<RECT*>(lParam);
    if (proposed) {
        const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
        const int extra = GetSystemMetrics(SM_CXVSCROLL) - kSkinBarBreadth;
        if (style & WS_VSCROLL) {
            m_leftScrollBar = (Real_GetWindowLongA(m_window, GWL_EXSTYLE) & kExStyleLeftScrollBar) ? 1 : 0;
            if (!m_leftScrollBar)
                proposed->right += extra;
        }
        m_bars[SB_VERT].shown = (style & WS_VSCROLL) ? 1 : 0;
        if (style & WS_HSCROLL)
            proposed->bottom += extra;
        m_bars[SB_HORZ].shown = (style & WS_HSCROLL) ? 1 : 0;
    }
    LRESULT result = CallOldProc(WM_NCCALCSIZE, wParam, lParam);
    if (proposed && m_leftScrollBar && m_bars[SB_VERT].shown) {
        // The platform always reserves the vertical bar's room on the right: give it back
        // there and take 16 pixels on the left.
        proposed->left += kSkinBarBreadth;
        proposed->right += GetSystemMetrics(SM_CXVSCROLL);
    }
    return result;
}

LRESULT CSkinScroller::OnNcHitTest(WPARAM wParam, LPARAM lParam)
{
    if (m_bars[SB_HORZ].shown || m_bars[SB_VERT].shown) {
        RECT outer;
        ::GetWindowRect(m_window, &outer);
        POINT point{short(LOWORD(lParam)) - outer.left, short(HIWORD(lParam)) - outer.top};
        LayoutBars();
        if (m_bars[SB_HORZ].shown && inside(m_bars[SB_HORZ].bar, point))
            return kHitSkinHorzScroll;
        if (m_bars[SB_VERT].shown && inside(m_bars[SB_VERT].bar, point))
            return kHitSkinVertScroll;
    }
    LRESULT hit = CallOldProc(WM_NCHITTEST, wParam, lParam);
    if (hit == HTHSCROLL)
        return kHitSkinHorzScroll;
    if (hit == HTVSCROLL)
        return kHitSkinVertScroll;
    return hit;
}

void CSkinScroller::LayoutBars()
{
    if (m_tracking || (!m_bars[SB_HORZ].shown && !m_bars[SB_VERT].shown))
        return;
    const RECT client = windowRelativeClient(m_window);
    if (m_bars[SB_VERT].shown)
        LayoutBar(SB_VERT, client);
    if (m_bars[SB_HORZ].shown)
        LayoutBar(SB_HORZ, client);
    if (m_bars[SB_HORZ].shown && m_bars[SB_VERT].shown) {
        int left = m_leftScrollBar ? client.left - kSkinBarBreadth : client.right;
        m_corner = RECT{left, client.bottom, left + kSkinBarBreadth, client.bottom + kSkinBarBreadth};
    } else {
        m_corner = RECT{};
    }
}

void CSkinScroller::LayoutBar(int which, const RECT& clientIn)
{
    Bar& state = m_bars[which];
    const bool horizontal = which == SB_HORZ;
    // Computed for a vertical bar; a horizontal one is transposed before and after.
    RECT client = horizontal ? transposed(clientIn) : clientIn;
    RECT bar;
    if (m_controlMode) {
        bar = client;
        state.disabled = ::IsWindowEnabled(m_window) ? 0 : 1;
    } else {
        state.disabled = (state.page > state.maximum ||
                          (state.maximum - state.minimum <= 1 && state.page == 0)) ? 1 : 0;
        // In transposed space the horizontal bar (below the client) lies right of it too.
        const bool left = !horizontal && m_leftScrollBar;
        int x = left ? client.left - kSkinBarBreadth : client.right;
        bar = RECT{x, client.top, x + kSkinBarBreadth, client.bottom};
    }
    const int W = bar.right - bar.left, H = std::max<int>(0, bar.bottom - bar.top);
    RECT first{0, 0, W, std::min(kSkinBarBreadth, H)};
    RECT second{0, std::max(0, H - kSkinBarBreadth), W, H};
    RECT channel{0, std::min(kSkinBarBreadth, H), W, std::max(std::min(kSkinBarBreadth, H), H - kSkinBarBreadth)};
    const int C = channel.bottom - channel.top;
    RECT old = horizontal ? transposed(state.thumb) : state.thumb;
    RECT thumb{};
    const int range = state.maximum - state.minimum;
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    if (range <= 0) {
        if (!(state.disabled || ((style & WS_CHILD) && (style & 0x2000))))
            thumb = RECT{0, channel.top, W, channel.top + std::min(kSkinBarBreadth, C)};
    } else if (state.page == 0) {
        int offset = mulDiv(state.position - state.minimum, C - kFixedThumb, range);
        offset = std::clamp(offset, 0, std::max(0, C - kFixedThumb));
        thumb = RECT{0, channel.top + offset, W, channel.top + offset + kFixedThumb};
        const bool dragging = m_scrollCode == SB_THUMBTRACK;
        if (dragging && !IsRectEmpty(&old) && std::abs(old.top - thumb.top) < kFixedThumb)
            thumb = old;
    } else {
        int length = range < state.page ? C : mulDiv(state.page - 1, C, range);
        int offset = mulDiv(state.position - state.minimum, C, range);
        if (length < kMinimumThumb) {
            offset = mulDiv(state.position - state.minimum, length + C - kMinimumThumb, range);
            offset = std::clamp(offset, 0, std::max(0, C - kMinimumThumb));
            length = kMinimumThumb;
        }
        int top = channel.top + offset;
        thumb = RECT{0, top, W, std::min<int>(top + length, channel.bottom)};
    }
    if (!IsRectEmpty(&thumb) && thumb.bottom - thumb.top > C) {
        thumb.top = channel.top;
        thumb.bottom = channel.bottom;
    }
    if (!m_controlMode && !IsRectEmpty(&thumb) && thumb.bottom - thumb.top == C)
        thumb = RECT{};
    if (horizontal) {
        bar = transposed(bar);
        first = transposed(first);
        second = transposed(second);
        channel = transposed(channel);
        thumb = transposed(thumb);
    }
    if (!EqualRect(&channel, &state.channel) || !EqualRect(&thumb, &state.thumb) ||
        !EqualRect(&bar, &state.bar))
        state.dirty = 1;
    state.bar = bar;
    state.firstArrow = first;
    state.secondArrow = second;
    state.channel = channel;
    state.thumb = thumb;
}

void CSkinScroller::DrawCell(HDC dc, const RECT& target, int cellX, int cellY)
{
    if (IsRectEmpty(&target))
        return;
    m_backImage->FillNineGrid(dc, target.left, target.top, target.right, target.bottom, 2, 2, 2, 2,
                              cellX, cellY, cellX + kSkinBarBreadth, cellY + kSkinBarBreadth);
}

void CSkinScroller::PaintBar(HDC dc, int which)
{
    Bar& state = m_bars[which];
    const int W = state.bar.right - state.bar.left, H = state.bar.bottom - state.bar.top;
    if (W <= 0 || H <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateSkinDib32(W, H);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const int row = which == SB_VERT ? 0 : 16;
    auto cell = [&](int part, int normalX) {
        if (state.disabled || m_activeBar != which || m_hoverPart != part || m_partState == 0)
            return normalX;
        return normalX + 16 * std::min(m_partState, 2);
    };
    DrawCell(memory, state.channel, kChannelCell, row);
    if (!state.disabled)
        DrawCell(memory, state.thumb, cell(kThumb, kThumbCell), row);
    DrawCell(memory, state.firstArrow, cell(kFirstArrow, kFirstArrowCell), row);
    DrawCell(memory, state.secondArrow, cell(kSecondArrow, kSecondArrowCell), row);
    BitBlt(dc, state.bar.left, state.bar.top, W, H, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void CSkinScroller::DrawScrollBars(HDC dc, int force)
{
    if (!::IsWindowVisible(m_window) || !m_backImage || (!m_bars[SB_HORZ].shown && !m_bars[SB_VERT].shown))
        return;
    HDC target = dc ? dc : Real_GetWindowDC(m_window);
    if (!target)
        return;
    LayoutBars();
    if (force)
        m_bars[SB_HORZ].dirty = m_bars[SB_VERT].dirty = 1;
    for (int which : {SB_HORZ, SB_VERT}) {
        if (m_tracking && which != m_activeBar)
            continue;
        Bar& state = m_bars[which];
        if (state.shown && state.dirty) {
            state.dirty = 0;
            PaintBar(target, which);
        }
    }
    if (!m_tracking && m_bars[SB_HORZ].shown && m_bars[SB_VERT].shown)
        DrawCell(target, m_corner, m_leftScrollBar ? 16 : 0, 32);
    if (!dc)
        Real_ReleaseDC(m_window, target);
}

int CSkinScroller::HitTestHover()
{
    POINT point = CursorInWindow();
    for (int which : {SB_HORZ, SB_VERT}) {
        const Bar& state = m_bars[which];
        if (!state.shown || state.disabled || !inside(state.bar, point))
            continue;
        m_activeBar = which;
        if (inside(offsetBy(state.firstArrow, state.bar), point))
            m_hoverPart = kFirstArrow;
        else if (inside(offsetBy(state.thumb, state.bar), point))
            m_hoverPart = kThumb;
        else if (inside(offsetBy(state.secondArrow, state.bar), point))
            m_hoverPart = kSecondArrow;
        else
            m_hoverPart = kChannel;
        return m_hoverPart;
    }
    m_hoverPart = kNoPart;
    return kNoPart;
}

LRESULT CSkinScroller::OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((m_bars[SB_HORZ].shown || m_bars[SB_VERT].shown) && m_partState != 2) {
        if (HitTestHover() != kNoPart) {
            m_partState = 1;
            DrawScrollBars(nullptr, 1);
            SetTimer(kScrollHoverTimer, kHoverPoll);
        } else if (m_partState != 0) {
            m_partState = 0;
            DrawScrollBars(nullptr, 1);
        }
    }
    return CallOldProc(message, wParam, lParam);
}

void CSkinScroller::ArmNonClientLeave()
{
    if (!m_leaveArmed) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = kTrackNonClient | TME_LEAVE;
        track.hwndTrack = m_window;
        m_leaveArmed = TrackMouseEvent(&track) ? 1 : 0;
    }
}

void CSkinScroller::StoreScrollInfo(int which, const SCROLLINFO& info)
{
    Bar& bar = m_bars[which];
    bar.minimum = info.nMin;
    bar.maximum = info.nMax;
    bar.page = int(info.nPage);
    bar.position = info.nPos;
    bar.trackPosition = info.nTrackPos;
}

LRESULT CSkinScroller::OnNcMouseMove(WPARAM wParam, LPARAM lParam)
{
    ArmNonClientLeave();
    return OnMouseMove(WM_NCMOUSEMOVE, wParam, lParam);
}

LRESULT CSkinScroller::OnNcMouseLeave(WPARAM wParam, LPARAM lParam)
{
    m_leaveArmed = 0;
    if (m_partState != 2)
        m_partState = 0;
    DrawScrollBars(nullptr, 1);
    return CallOldProc(WM_NCMOUSELEAVE, wParam, lParam);
}

int CSkinScroller::HitTestPress(POINT point)
{
    for (int which : {SB_HORZ, SB_VERT}) {
        const Bar& state = m_bars[which];
        if (!state.shown || !inside(state.bar, point))
            continue;
        m_scrollMessage = int(WM_HSCROLL) + which;
        m_activeBar = which;
        const RECT thumb = offsetBy(state.thumb, state.bar);
        const bool vertical = which == SB_VERT;
        const int along = vertical ? point.y : point.x;
        if (!IsRectEmpty(&state.thumb) && inside(thumb, point)) {
            m_tracking = 1;
            m_anchor = along - (vertical ? state.bar.top : state.bar.left);
            m_scrollCode = SB_THUMBTRACK;
            m_lastSent = state.position;
            return m_hoverPart = kThumb;
        }
        if (inside(offsetBy(state.firstArrow, state.bar), point)) {
            m_scrollCode = SB_LINEUP;
            return m_hoverPart = kFirstArrow;
        }
        if (inside(offsetBy(state.secondArrow, state.bar), point)) {
            m_scrollCode = SB_LINEDOWN;
            return m_hoverPart = kSecondArrow;
        }
        const int thumbStart = vertical ? thumb.top : thumb.left;
        m_scrollCode = !IsRectEmpty(&state.thumb) && along < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
        return m_hoverPart = kChannel;
    }
    return kNoPart;
}

void CSkinScroller::SendScroll(WPARAM code)
{
    if (m_scrollMessage < 0)
        return;
    if (m_controlMode)
        SendMessageA(GetParent(), UINT(m_scrollMessage), code, LPARAM(m_window));
    else
        SendMessageA(m_window, UINT(m_scrollMessage), code, 0);
}

LRESULT CSkinScroller::OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, int capture)
{
    if (!m_bars[SB_HORZ].shown && !m_bars[SB_VERT].shown)
        return CallOldProc(message, wParam, lParam);
    LayoutBars();
    POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
        ClientToScreen(m_window, &point);
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    point.x -= outer.left;
    point.y -= outer.top;
    const int part = HitTestPress(point);
    if (part == kNoPart)
        return CallOldProc(message, wParam, lParam);
    m_partState = 2;
    DrawScrollBars(nullptr, 1);
    if (part != kThumb) {
        SetTimer(kScrollRepeatDelayTimer, kRepeatDelay);
        SendScroll(WPARAM(m_scrollCode));
        return 0;
    }
    const bool took = capture && GetCapture() != m_window;
    if (took)
        SetCapture(m_window);
    HWND window = m_window;
    MSG next;
    for (;;) {
        const BOOL got = GetMessageA(&next, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(int(next.wParam));
            break;
        }
        // The painter may be gone when a dispatched message destroyed the window.
        if (!IsWindow(window) || CSkinBase::FromWindow(window) != this)
            return 0;
        if (next.message == WM_MOUSEMOVE || next.message == WM_NCMOUSEMOVE) {
            POINT cursor{short(LOWORD(next.lParam)), short(HIWORD(next.lParam))};
            if (next.message == WM_MOUSEMOVE)
                ClientToScreen(next.hwnd, &cursor);
            ::GetWindowRect(m_window, &outer);
            TrackThumb(POINT{cursor.x - outer.left, cursor.y - outer.top});
            continue;
        }
        if (next.message == WM_LBUTTONUP || next.message == WM_NCLBUTTONUP) {
            EndThumbTrack();
            break;
        }
        DispatchMessageA(&next);
        if (!IsWindow(window) || CSkinBase::FromWindow(window) != this)
            return 0;
        if (next.message == WM_CAPTURECHANGED || (took && GetCapture() != m_window)) {
            EndThumbTrack();
            break;
        }
    }
    if (took && GetCapture() == m_window)
        ReleaseCapture();
    return 0;
}

void CSkinScroller::TrackThumb(POINT point)
{
    Bar& state = m_bars[m_activeBar];
    const bool vertical = m_activeBar == SB_VERT;
    // Along and across the bar, relative to the bar.
    const int along = vertical ? point.y - state.bar.top : point.x - state.bar.left;
    const int across = vertical ? point.x - state.bar.left : point.y - state.bar.top;
    const RECT channel = vertical ? state.channel : transposed(state.channel);
    RECT thumb = vertical ? state.thumb : transposed(state.thumb);
    const int breadth = channel.right - channel.left;
    const bool withinLength = along >= (vertical ? state.firstArrow.bottom : state.firstArrow.right) &&
                              along <= (vertical ? state.secondArrow.top : state.secondArrow.left);
    const bool withinBand = across >= channel.left - kDragBand && across <= channel.left + breadth + kDragBand;
    if (withinLength && withinBand) {
        const int length = thumb.bottom - thumb.top;
        int top = thumb.top + (along - m_anchor);
        top = std::clamp(top, int(channel.top), std::max<int>(channel.top, channel.bottom - length));
        thumb.top = top;
        thumb.bottom = top + length;
        const int travel = state.maximum - state.minimum + 1 - state.page;
        const int room = (channel.bottom - channel.top) - length;
        // The position counts from nMin and stays inside nMin .. nMax - nPage + 1.
        int position = travel > 0 && room > 0 ? mulDiv(top - channel.top, travel, room) : 0;
        position = state.minimum + std::clamp(position, 0, std::max(0, travel));
        state.trackPosition = position;
        if (position != m_lastSent) {
            SendScroll(WPARAM((position << 16) | SB_THUMBTRACK));
            state.position = position;
        }
        m_lastSent = position;
        m_anchor = along;
        state.thumb = vertical ? thumb : transposed(thumb);
        state.dirty = 1;
    }
    DrawScrollBars(nullptr, 1);
}

void CSkinScroller::EndThumbTrack()
{
    for (UINT_PTR id : {kScrollRepeatDelayTimer, kScrollRepeatTimer, kScrollHoverTimer})
        KillTimer(id);
    if (m_tracking) {
        SendScroll(WPARAM((m_lastSent << 16) | SB_THUMBPOSITION));
        SendScroll(SB_ENDSCROLL);
        m_tracking = 0;
    }
    m_scrollCode = -1;
    m_partState = HitTestHover() != kNoPart ? 1 : 0;
    DrawScrollBars(nullptr, 1);
}

LRESULT CSkinScroller::OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bars[SB_HORZ].shown || m_bars[SB_VERT].shown) {
        for (UINT_PTR id : {kScrollRepeatDelayTimer, kScrollRepeatTimer, kScrollHoverTimer})
            KillTimer(id);
        m_partState = HitTestHover() != kNoPart ? 1 : 0;
        DrawScrollBars(nullptr, 1);
    }
    return CallOldProc(message, wParam, lParam);
}

void CSkinScroller::OnTimer(UINT_PTR id)
{
    // Arrow and channel presses take no capture: a repeat stops as soon as the button is up,
    // wherever it was released.
    const bool held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    if ((id == kScrollRepeatDelayTimer || id == kScrollRepeatTimer) && (!held || m_partState != 2)) {
        KillTimer(kScrollRepeatDelayTimer);
        KillTimer(kScrollRepeatTimer);
        if (m_partState == 2) {
            m_partState = HitTestHover() != kNoPart ? 1 : 0;
            DrawScrollBars(nullptr, 1);
        }
        return;
    }
    if (id == kScrollRepeatDelayTimer) {
        KillTimer(kScrollRepeatDelayTimer);
        SetTimer(kScrollRepeatTimer, kRepeatInterval);
    } else if (id == kScrollRepeatTimer) {
        SendScroll(WPARAM(m_scrollCode));
        DrawScrollBars(nullptr, 1);
    } else if (id == kScrollHoverTimer) {
        if (!m_tracking && m_partState != 2) {
            const int before = m_hoverPart;
            if (HitTestHover() == kNoPart) {
                KillTimer(kScrollHoverTimer);
                if (m_partState != 0) {
                    m_partState = 0;
                    DrawScrollBars(nullptr, 1);
                }
            } else if (before != m_hoverPart) {
                DrawScrollBars(nullptr, 1);
            }
        }
    }
}

LRESULT CSkinScroller::OnScroll(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallOldProc(message, wParam, lParam);
    if (LOWORD(wParam) == SB_ENDSCROLL)
        RedrawNonClient(0, 0);
    return result;
}

LRESULT CSkinScroller::RedrawNonClient(WPARAM wParam, LPARAM lParam)
{
    DrawScrollBars(nullptr, 1);
    SendMessageA(m_window, SkinNonClientPaintedMessage, wParam, lParam);
    return 0;
}

LRESULT CSkinScroller::PushScrollInfo(WPARAM, LPARAM)
{
    for (int which : {SB_HORZ, SB_VERT}) {
        const Bar& state = m_bars[which];
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        info.nMin = state.minimum;
        info.nMax = state.maximum;
        info.nPage = UINT(std::max(0, state.page));
        info.nPos = state.position;
        info.nTrackPos = state.trackPosition;
        Real_SetScrollInfo(m_window, which, &info, ::IsWindowVisible(m_window));
    }
    return 0;
}

void CSkinScroller::DrawBorder(HDC dc, COLORREF colour, int skip)
{
    if (skip || !::IsWindowVisible(m_window))
        return;
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    RECT client = windowRelativeClient(m_window);
    if (EqualRect(&outer, &client))
        return;
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const LONG_PTR exStyle = Real_GetWindowLongA(m_window, GWL_EXSTYLE);
    if (style & WS_VSCROLL) {
        if (exStyle & kExStyleLeftScrollBar)
            client.left -= kSkinBarBreadth;
        else
            client.right += kSkinBarBreadth;
    }
    if (style & WS_HSCROLL)
        client.bottom += kSkinBarBreadth;
    if ((style & WS_BORDER) || (exStyle & 0x20300))
        CHDraw::DrawFrameBorder(dc, outer, client, colour);
}

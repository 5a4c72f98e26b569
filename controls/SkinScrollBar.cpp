// The bitmap-skinned scroll bar: geometry, painting, mouse handling and auto-repeat.
#include "controls/SkinScrollBar.h"

#include "platform/wingdi.h"
#include "platform/winuser.h"

#include <algorithm>
#include <functional>

namespace widgetry {

int ScrollGeometry::Track() const
{
    return std::max(length - 2 * cell, 0);
}

int ScrollGeometry::ThumbLength() const
{
    const int track = Track();
    if (track < 6)
        return 0;
    const int span = maximum - minimum;
    const int thumb = span > 0 ? int(unsigned(track) * unsigned(page) / unsigned(span)) : track;
    return std::min(std::max(thumb, 6), track);
}

int ScrollGeometry::ArrowLength() const
{
    return Track() == 0 ? length / 2 : cell;
}

int ScrollGeometry::Range() const
{
    return std::max(maximum - page - minimum, 0);
}

void ScrollGeometry::Extent(int part, int& from, int& to) const
{
    const int arrow = ArrowLength();
    if (part == 0) {
        from = 0, to = arrow;
        return;
    }
    const int track = Track();
    const int range = Range();
    // A page covering the range: the thumb fills the track.
    const int thumb = range == 0 ? track : ThumbLength();
    const int offset = std::clamp(position - minimum, 0, range);
    const int start =
        range == 0 ? arrow
                   : arrow + int(unsigned(std::max(track - thumb, 0)) * unsigned(offset) /
                                 unsigned(range));
    switch (part) {
    case 2:
        from = arrow, to = start;
        break;
    case 5:
        from = start, to = start + thumb;
        break;
    case 3:
        from = start + thumb, to = length - arrow;
        break;
    default:
        from = length - arrow, to = length;
        break;
    }
}

int ScrollGeometry::HitTest(int along) const
{
    const int arrow = ArrowLength();
    if (along < 0)
        return -1;
    if (along < arrow)
        return 0;
    int from = 0, to = 0;
    Extent(5, from, to);
    if (along < from)
        return 2;
    if (along < to)
        return 5;
    if (along < length - arrow)
        return 3;
    return 1;
}

int ScrollGeometry::DragPosition(int startPosition, int offset) const
{
    const int travel = length - 2 * cell - ThumbLength();
    const int range = Range();
    const int moved = travel > 0 ? int((long long)range * offset / travel) : 0;
    return std::clamp(startPosition + moved, minimum, minimum + range);
}

} // namespace widgetry

namespace {

bool empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

CSkinScrollBar::CSkinScrollBar()
{
    m_info.cbSize = sizeof m_info;
    m_info.nTrackPos = -1;
}

CSkinScrollBar::~CSkinScrollBar() = default;

BOOL CSkinScrollBar::IsVertical() const
{
    return (GetStyle() & SBS_VERT) ? TRUE : FALSE;
}

int CSkinScrollBar::Position() const
{
    return m_info.nTrackPos != -1 ? m_info.nTrackPos : m_info.nPos;
}

CRect CSkinScrollBar::SetBitmap(HBITMAP bitmap)
{
    m_bitmap = bitmap;
    BITMAP info{};
    if (bitmap && ::GetObject(bitmap, sizeof info, &info)) {
        m_cell = info.bmWidth / 9;
        m_cellHeight = info.bmHeight / 3;
    }
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    if (IsVertical())
        rect.right = rect.left + m_cell;
    else
        rect.bottom = rect.top + m_cell;
    return rect;
}

RECT CSkinScrollBar::GetRect(int part) const
{
    widgetry::ScrollGeometry geometry{m_length, m_cell, m_info.nMin, m_info.nMax,
                                      int(m_info.nPage), Position()};
    int from = 0, to = 0;
    geometry.Extent(part, from, to);
    if (IsVertical())
        return RECT{0, from, m_cell, to};
    return RECT{from, 0, to, m_cell};
}

UINT CSkinScrollBar::HitTest(CPoint point) const
{
    widgetry::ScrollGeometry geometry{m_length, m_cell, m_info.nMin, m_info.nMax,
                                      int(m_info.nPage), Position()};
    return UINT(geometry.HitTest(IsVertical() ? point.y : point.x));
}

RECT CSkinScrollBar::GetImageRect(int part, int look) const
{
    int column = part == 1 ? 1 : (part == 2 || part == 3) ? 3 : part == 5 ? 2 : 0;
    if (!IsVertical())
        column += 4;
    return RECT{column * m_cell, look * m_cell, (column + 1) * m_cell, (look + 1) * m_cell};
}

void CSkinScrollBar::DrawArrow(int part, int look)
{
    DrawPart(part, look);
}

void CSkinScrollBar::OnWindow(const std::function<void(CDC&, CDC&)>& draw)
{
    if (!m_bitmap || !m_hWnd)
        return;
    HDC window = ::GetDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(window);
    HGDIOBJ old = ::SelectObject(memory, m_bitmap);
    CDC destination, source;
    destination.Attach(window);
    source.Attach(memory);
    draw(destination, source);
    destination.Detach();
    source.Detach();
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, window);
}

void CSkinScrollBar::TileChannel(RECT area)
{
    if (empty(area))
        return;
    OnWindow([&](CDC& destination, CDC& source) {
        RECT cell = GetImageRect(kPageUp, 0);
        TileBlt(&destination, &area, &source, &cell);
    });
}

void CSkinScrollBar::CopyArrow(HDC destination, HDC source, const RECT& target, const RECT& cell)
{
    if (empty(target))
        return;
    const int w = target.right - target.left, h = target.bottom - target.top;
    if (w == m_cell && h == m_cell)
        ::BitBlt(destination, target.left, target.top, w, h, source, cell.left, cell.top, SRCCOPY);
    else
        ::StretchBlt(destination, target.left, target.top, w, h, source, cell.left, cell.top,
                     m_cell, m_cell, SRCCOPY);
}

void CSkinScrollBar::DrawPart(int part, int look)
{
    OnWindow([&](CDC& destination, CDC& source) {
        RECT target = GetRect(part);
        RECT cell = GetImageRect(part, (part == 2 || part == 3) ? 0 : look);
        if (part == kThumb)
            DrawThumb(&destination, &target, &source, &cell);
        else if (part == 2 || part == 3)
            TileBlt(&destination, &target, &source, &cell);
        else
            CopyArrow(destination.m_hDC, source.m_hDC, target, cell);
    });
}

void CSkinScrollBar::DrawThumb(CDC* destination, RECT* destinationRect, CDC* source,
                               RECT* sourceRect)
{
    if (empty(*destinationRect))
        return;
    constexpr int kEnd = 3;
    RECT d = *destinationRect, s = *sourceRect;
    HDC to = destination->m_hDC, from = source->m_hDC;
    if (IsVertical()) {
        const int w = d.right - d.left;
        const int ends = std::min(kEnd, (d.bottom - d.top) / 2);
        ::BitBlt(to, d.left, d.top, w, ends, from, s.left, s.top, SRCCOPY);
        ::BitBlt(to, d.left, d.bottom - ends, w, ends, from, s.left, s.bottom - ends, SRCCOPY);
        RECT middle{d.left, d.top + ends, d.right, d.bottom - ends};
        RECT cellMiddle{s.left, s.top + kEnd, s.right, s.bottom - kEnd};
        TileBlt(destination, &middle, source, &cellMiddle);
    } else {
        const int h = d.bottom - d.top;
        const int ends = std::min(kEnd, (d.right - d.left) / 2);
        ::BitBlt(to, d.left, d.top, ends, h, from, s.left, s.top, SRCCOPY);
        ::BitBlt(to, d.right - ends, d.top, ends, h, from, s.right - ends, s.top, SRCCOPY);
        RECT middle{d.left + ends, d.top, d.right - ends, d.bottom};
        RECT cellMiddle{s.left + kEnd, s.top, s.right - kEnd, s.bottom};
        TileBlt(destination, &middle, source, &cellMiddle);
    }
}

void CSkinScrollBar::TileBlt(CDC* destination, RECT* destinationRect, CDC* source,
                             RECT* sourceRect)
{
    const int tileW = sourceRect->right - sourceRect->left;
    const int tileH = sourceRect->bottom - sourceRect->top;
    if (tileW <= 0 || tileH <= 0 || empty(*destinationRect))
        return;
    for (int y = destinationRect->top; y < destinationRect->bottom; y += tileH)
        for (int x = destinationRect->left; x < destinationRect->right; x += tileW)
            ::BitBlt(destination->m_hDC, x, y, std::min(tileW, destinationRect->right - x),
                     std::min(tileH, destinationRect->bottom - y), source->m_hDC,
                     sourceRect->left, sourceRect->top, SRCCOPY);
}

void CSkinScrollBar::Notify(int code, int position)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL,
                            MAKEWPARAM(WORD(code), WORD(position)), LPARAM(m_hWnd));
}

void CSkinScrollBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (m_bitmap) {
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, m_bitmap);
        CDC destination, source;
        destination.Attach(dc);
        source.Attach(memory);
        for (int part : {0, 1})
            CopyArrow(dc, memory, GetRect(part), GetImageRect(part, 0));
        RECT thumb = GetRect(kThumb), thumbCell = GetImageRect(kThumb, 0);
        DrawThumb(&destination, &thumb, &source, &thumbCell);
        for (int part : {2, 3}) {
            RECT target = GetRect(part), cell = GetImageRect(part, 0);
            TileBlt(&destination, &target, &source, &cell);
        }
        destination.Detach();
        source.Detach();
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::EndPaint(m_hWnd, &paint);
}

void CSkinScrollBar::OnSize(UINT type, int cx, int cy)
{
    CScrollBar::OnSize(type, cx, cy);
    m_length = IsVertical() ? cy : cx;
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    const int part = int(HitTest(point));
    if (part == kThumb) {
        m_dragStart = point;
        m_dragging = true;
        m_info.nTrackPos = m_info.nPos;
        m_dragStartPosition = m_info.nPos;
        return;
    }
    if (part == kNone)
        return;
    m_pressed = part;
    Notify(part);
    SetTimer(kFirstRepeatTimer, 500);
    m_paused = false;
    if (part == kLineUp || part == kLineDown)
        DrawArrow(part, 2);
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point)
{
    MouseMoved(point, true);
}

void CSkinScrollBar::MouseMoved(CPoint point, bool requestLeave)
{
    if (requestLeave && !m_trackingLeave) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
    }
    if (m_dragging) {
        widgetry::ScrollGeometry geometry{m_length, m_cell, m_info.nMin, m_info.nMax,
                                          int(m_info.nPage), m_info.nTrackPos};
        const int offset = IsVertical() ? point.y - m_dragStart.y : point.x - m_dragStart.x;
        const int position = geometry.DragPosition(m_dragStartPosition, offset);
        if (position == m_info.nTrackPos)
            return;
        const RECT before = GetRect(kThumb);
        m_info.nTrackPos = position;
        const RECT after = GetRect(kThumb);
        // The piece of channel the thumb left, tiled before the thumb is drawn at its place.
        RECT uncovered = before;
        if (IsVertical()) {
            if (after.top > before.top)
                uncovered.bottom = std::min(before.bottom, after.top);
            else
                uncovered.top = std::max(before.top, after.bottom);
        } else {
            if (after.left > before.left)
                uncovered.right = std::min(before.right, after.left);
            else
                uncovered.left = std::max(before.left, after.right);
        }
        TileChannel(uncovered);
        DrawPart(kThumb, 2);
        Notify(SB_THUMBTRACK, position);
        return;
    }
    if (m_pressed == kNone) {
        const int part = (point.x == -1 && point.y == -1) ? kNone : int(HitTest(point));
        if (part != m_hot) {
            if (m_hot == kLineUp || m_hot == kLineDown || m_hot == kThumb)
                DrawPart(m_hot, 0);
            if (part == kLineUp || part == kLineDown || part == kThumb)
                DrawPart(part, 1);
            m_hot = part;
        }
        return;
    }
    const RECT pressed = GetRect(m_pressed);
    const bool inside = ::PtInRect(&pressed, point);
    if (inside == !m_paused)
        return;
    m_paused = !inside;
    if (m_pressed == kLineUp || m_pressed == kLineDown)
        DrawArrow(m_pressed, inside ? 2 : 0);
}

void CSkinScrollBar::OnMouseLeave()
{
    m_trackingLeave = false;
    MouseMoved(CPoint(-1, -1), false);
}

void CSkinScrollBar::StopRepeat()
{
    if (m_fastRepeat) {
        KillTimer(kRepeatTimer);
        m_fastRepeat = false;
    } else {
        KillTimer(kFirstRepeatTimer);
    }
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point)
{
    ::ReleaseCapture();
    if (m_dragging) {
        m_dragging = false;
        Notify(SB_THUMBPOSITION, m_info.nTrackPos);
        if (m_info.nTrackPos != m_info.nPos)
            TileChannel(GetRect(kThumb)); // the thumb left at the track position
        m_info.nTrackPos = -1;
        const RECT thumb = GetRect(kThumb);
        DrawPart(kThumb, ::PtInRect(&thumb, point) ? 1 : 0);
        return;
    }
    if (m_pressed == kNone)
        return;
    StopRepeat();
    if (m_pressed == kLineUp || m_pressed == kLineDown)
        DrawArrow(m_pressed, 0);
    m_pressed = kNone;
}

void CSkinScrollBar::OnTimer(UINT_PTR id)
{
    if (id == kFirstRepeatTimer) {
        m_fastRepeat = true;
        KillTimer(kFirstRepeatTimer);
        SetTimer(kRepeatTimer, 100);
    } else if (id != kRepeatTimer) {
        return;
    }
    if (m_paused || m_pressed < 0 || m_pressed > 3)
        return;
    switch (m_pressed) {
    case kLineUp:
        if (m_info.nPos <= m_info.nMin)
            KillTimer(kRepeatTimer);
        else
            Notify(SB_LINEUP);
        break;
    case kLineDown:
        // Positions stop at maximum - page: the last one a line down can reach.
        if (m_info.nPos >= m_info.nMax - int(m_info.nPage))
            KillTimer(kRepeatTimer);
        else
            Notify(SB_LINEDOWN);
        break;
    default: {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // The thumb has reached the cursor once the cursor is off the pressed channel part:
        // on the thumb, or past it when a page moved the thumb further than its own length.
        const RECT channel = GetRect(m_pressed);
        if (!::PtInRect(&channel, cursor))
            KillTimer(kRepeatTimer);
        else
            Notify(m_pressed);
        break;
    }
    }
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!info)
            return 0;
        if (info->fMask & SIF_PAGE)
            m_info.nPage = info->nPage;
        if (info->fMask & SIF_POS)
            m_info.nPos = info->nPos;
        if (info->fMask & SIF_RANGE) {
            m_info.nMin = info->nMin;
            m_info.nMax = info->nMax;
        }
        if (m_info.nMax - int(m_info.nPage) < m_info.nPos)
            m_info.nPos = m_info.nMax - int(m_info.nPage);
        m_info.nPos = std::max(m_info.nPos, m_info.nMin);
        if (wParam) {
            DrawPart(kPageUp, 0);
            DrawPart(kThumb, 0);
            DrawPart(kPageDown, 0);
        }
        return 1;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info)
            return 0;
        if (info->fMask & SIF_PAGE)
            info->nPage = m_info.nPage;
        if (info->fMask & SIF_POS)
            info->nPos = m_info.nPos;
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = m_info.nTrackPos;
        if (info->fMask & SIF_RANGE) {
            info->nMin = m_info.nMin;
            info->nMax = m_info.nMax;
        }
        return 1;
    }
    case WM_LBUTTONDBLCLK:
        return 1;
    default:
        return CScrollBar::WindowProc(message, wParam, lParam);
    }
}

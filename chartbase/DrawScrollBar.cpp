// The drawn scroll bar: layout, thumb arithmetic, painting, mouse and timers.
#include "chartbase/DrawScrollBar.h"

#include <cstdlib>

#include "SkinImages.h"
#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/RectUtil.h"
#include "config/IColorCfg.h"
#include "platform/winuser.h"

using namespace chartbase;

namespace {

// The order matters: LoadPicture pairs each value with the file name at the same position in
// kImageFiles, so a value added, removed or moved here needs the same change there. The thumb
// pictures run normal, down, over for the horizontal bar but down, normal, over for the vertical
// one. VER_DOWN is the pressed vertical thumb, while the VER_DOWN_ values belong to the second
// arrow.
enum ImageIndex {
    HOR_NORMAL,
    HOR_DOWN,
    HOR_OVER,
    HOR_LEFT_NORMAL,
    HOR_LEFT_DOWN,
    HOR_LEFT_OVER,
    HOR_RIGHT_NORMAL,
    HOR_RIGHT_DOWN,
    HOR_RIGHT_OVER,
    HOR_BG,
    VER_DOWN,
    VER_NORMAL,
    VER_OVER,
    VER_UP_NORMAL,
    VER_UP_DOWN,
    VER_UP_OVER,
    VER_DOWN_NORMAL,
    VER_DOWN_DOWN,
    VER_DOWN_OVER,
    VER_BG,
    IMAGE_COUNT
};

// Indexed by ImageIndex. The array has IMAGE_COUNT slots however many names are listed, so a name
// left out would still compile and leave a null pointer in the last slot.
const char* const kImageFiles[IMAGE_COUNT] = {
    "scrollbarHorNormal.png",      "scrollbarHorDown.png",       "scrollbarHorOver.png",
    "scrollbarHorLeftNormal.png",  "scrollbarHorLeftDown.png",   "scrollbarHorLeftOver.png",
    "scrollbarHorRightNormal.png", "scrollbarHorRightDown.png",  "scrollbarHorRightOver.png",
    "scrollbarHorBg.png",          "scrollbarVerDown.png",       "scrollbarVerNormal.png",
    "scrollbarVerOver.png",        "scrollbarVerUpNormal.png",   "scrollbarVerUpDown.png",
    "scrollbarVerUpOver.png",      "scrollbarVerDownNormal.png", "scrollbarVerDownDown.png",
    "scrollbarVerDownOver.png",    "scrollbarVerBg.png"};

// [image][0] normal look ("Diagram/Scroll/"), [image][1] small look ("Diagram/MiniScroll/").
platform::CImage g_images[IMAGE_COUNT][2];

// The high bit of GetKeyState is set while the key is down. MouseMove asks here rather than
// reading its flags argument.
bool LeftButtonDown()
{
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

} // namespace

// Counts bar objects: both constructors acquire, the destructor releases, and assignment leaves
// the count alone because it creates no bar. A further constructor would have to acquire too, or
// the releases would outnumber the acquires.
chartbase::SharedPictureCount CDrawScrollBar::m_nClassCount;

void CDrawScrollBar::LoadPicture()
{
    // Both looks are loaded whatever the style of the bar that triggers it, because g_images is
    // shared by normal and small bars and each bar picks its column when it measures or draws.
    for (int i = 0; i < IMAGE_COUNT; ++i) {
        g_images[i][0].LoadFile(SkinImagePath("Diagram/Scroll/", kImageFiles[i]));
        g_images[i][1].LoadFile(SkinImagePath("Diagram/MiniScroll/", kImageFiles[i]));
    }
}

void CDrawScrollBar::ReleasePicture()
{
    // The array has static storage, so the pictures are dropped by assigning empty images over
    // them. The same slots can be filled again by a later LoadPicture.
    for (auto& pair : g_images) {
        pair[0] = platform::CImage();
        pair[1] = platform::CImage();
    }
}

CDrawScrollBar::CDrawScrollBar(DWORD style) : m_dwStyle(style)
{
    m_nClassCount.Acquire([this] { LoadPicture(); });
    // Must follow the Acquire above, because GetRegionSize measures the pictures.
    const SIZE size = GetRegionSize();
    m_nSizeA = size.cx;
    m_nSizeB = size.cy;
}

CDrawScrollBar::CDrawScrollBar(const CDrawScrollBar& other) : ICaptureSink(other)
{
    m_nClassCount.Acquire([this] { LoadPicture(); });
    *this = other;
}

CDrawScrollBar& CDrawScrollBar::operator=(const CDrawScrollBar& other)
{
    if (this == &other)
        return *this;
    m_dwStyle = other.m_dwStyle;
    m_nThumbPos = other.m_nThumbPos;
    m_nThumbLength = other.m_nThumbLength;
    m_nPos = other.m_nPos;
    m_nRange = other.m_nRange;
    m_rcThumb = other.m_rcThumb;
    m_rcBar = other.m_rcBar;
    m_rcFirstArrow = other.m_rcFirstArrow;
    m_rcSecondArrow = other.m_rcSecondArrow;
    m_nSizeA = other.m_nSizeA;
    m_nSizeB = other.m_nSizeB;
    m_bAutoSize = other.m_bAutoSize;
    m_bThumbHot = other.m_bThumbHot;
    m_bFirstArrowHot = other.m_bFirstArrowHot;
    m_bSecondArrowHot = other.m_bSecondArrowHot;
    m_bFirstArrowPressed = other.m_bFirstArrowPressed;
    m_bSecondArrowPressed = other.m_bSecondArrowPressed;
    m_bThumbPressed = other.m_bThumbPressed;
    m_bDragging = other.m_bDragging;
    m_nGrabOffset = other.m_nGrabOffset;
    m_nRepeatTimer = other.m_nRepeatTimer;
    m_nPressDelayTimer = other.m_nPressDelayTimer;
    m_nThumbHoverTimer = other.m_nThumbHoverTimer;
    m_nButtonHoverTimer = other.m_nButtonHoverTimer;
    // The copy reports to the same owner as its source. The pointer is borrowed: neither the
    // assignment nor the destructor deletes it.
    m_pNotify = other.m_pNotify;
    m_bVisible = other.m_bVisible;
    return *this;
}

CDrawScrollBar::~CDrawScrollBar()
{
    // A timer keyed by a freed bar would find a dangling object.
    StopTimer(kRepeatTimer);
    StopTimer(kPressDelayTimer);
    StopTimer(kThumbHoverTimer);
    StopTimer(kButtonHoverTimer);
    m_nClassCount.Release([this] { ReleasePicture(); });
}

// The meaning of the two numbers swaps with the direction. For a horizontal bar cx is the length
// of both arrows together and cy the thickness; for a vertical bar cx is the thickness and cy the
// arrows. With a vertical background 15 wide and arrows 17 high each, the constructor stores 15 in
// m_nSizeA and 34 in m_nSizeB, and LayOut unpacks them by the same rule.
SIZE CDrawScrollBar::GetRegionSize() const
{
    const int look = (m_dwStyle & STYLE_SMALL) ? 1 : 0;
    SIZE size;
    if (m_dwStyle & STYLE_HORIZONTAL) {
        size.cx =
            g_images[HOR_LEFT_NORMAL][look].Width() + g_images[HOR_RIGHT_NORMAL][look].Width();
        size.cy = g_images[HOR_BG][look].Height();
    } else if (m_dwStyle & STYLE_VERTICAL) {
        size.cx = g_images[VER_BG][look].Width();
        size.cy = g_images[VER_UP_NORMAL][look].Height() + g_images[VER_DOWN_NORMAL][look].Height();
    }
    return size;
}

// Changes the thickness only; the arrow length in the other member stays. Nothing moves until the
// next SetRect lays the bar out again.
void CDrawScrollBar::SetSize(int size)
{
    if (IsVertical())
        m_nSizeA = size;
    else
        m_nSizeB = size;
}

int CDrawScrollBar::TrackStart() const
{
    return IsVertical() ? m_rcFirstArrow.bottom : m_rcFirstArrow.right;
}

int CDrawScrollBar::TrackEnd() const
{
    return IsVertical() ? m_rcSecondArrow.top : m_rcSecondArrow.left;
}

// Cuts the bar off one side of rect and hands back the remainder in content. STYLE_LEADING takes
// the left or top side, STYLE_TRAILING the right or bottom. With neither style the bar covers the
// whole of rect and content is not reduced, so the two overlap.
void CDrawScrollBar::LayOut(RECT rect, RECT& content)
{
    content = rect;
    const bool vertical = IsVertical();
    const int thickness = vertical ? m_nSizeA : m_nSizeB;
    const int arrows = vertical ? m_nSizeB : m_nSizeA;
    if ((m_dwStyle & STYLE_NO_BAR) || (vertical ? Width(rect) : Height(rect)) < thickness) {
        // An empty m_rcBar is how the class records that no bar is shown: Draw and DrawPrint
        // return on it, and SetRect with a range skips the thumb. The content then keeps the full
        // rectangle.
        m_rcBar = m_rcFirstArrow = m_rcSecondArrow = m_rcThumb = RECT();
        return;
    }
    m_rcBar = rect;
    if (m_dwStyle & STYLE_LEADING) {
        if (vertical) {
            m_rcBar.right = rect.left + thickness;
            content.left = m_rcBar.right;
        } else {
            m_rcBar.bottom = rect.top + thickness;
            content.top = m_rcBar.bottom;
        }
    } else if (m_dwStyle & STYLE_TRAILING) {
        if (vertical) {
            m_rcBar.left = rect.right - thickness;
            content.right = m_rcBar.left;
        } else {
            m_rcBar.top = rect.bottom - thickness;
            content.bottom = m_rcBar.top;
        }
    }
    const RECT& bar = m_rcBar;
    if (vertical) {
        // When the bar is shorter than its two arrows, they split it at the middle and no track
        // remains. TrackStart and TrackEnd are then equal.
        if (Height(bar) < arrows) {
            const int middle = bar.top + Height(bar) / 2;
            m_rcFirstArrow = MakeRect(bar.left, bar.top, bar.right, middle);
            m_rcSecondArrow = MakeRect(bar.left, middle, bar.right, bar.bottom);
        } else {
            // The arrows sit inside the border. For a bar from 0 to 200 with arrows of 34
            // together, the first runs from 1 to 18 and the second from 183 to 200, which leaves a
            // track of 165 from 18 to 183.
            m_rcFirstArrow =
                MakeRect(bar.left + 1, bar.top + 1, bar.right - 1, bar.top + arrows / 2 + 1);
            m_rcSecondArrow =
                MakeRect(bar.left + 1, bar.bottom - arrows / 2, bar.right - 1, bar.bottom);
        }
    } else {
        if (Width(bar) < arrows) {
            const int middle = bar.left + Width(bar) / 2;
            m_rcFirstArrow = MakeRect(bar.left, bar.top, middle, bar.bottom);
            m_rcSecondArrow = MakeRect(middle, bar.top, bar.right, bar.bottom);
        } else {
            m_rcFirstArrow =
                MakeRect(bar.left + 1, bar.top + 1, bar.left + arrows / 2 + 1, bar.bottom - 1);
            m_rcSecondArrow =
                MakeRect(bar.right - arrows / 2, bar.top + 1, bar.right, bar.bottom - 1);
        }
    }
}

RECT CDrawScrollBar::SetRect(RECT rect)
{
    RECT content;
    LayOut(rect, content);
    if (m_nRange != 0) {
        SetRange(m_nRange);
        UpdateThumbPosition();
    }
    return content;
}

RECT CDrawScrollBar::SetRect(RECT rect, int range)
{
    m_nRange = range;
    // With nothing to scroll the bar vanishes and the caller gets its whole rectangle back. m_nPos
    // is left as it was.
    if (range <= 0) {
        m_rcBar = m_rcFirstArrow = m_rcSecondArrow = m_rcThumb = RECT();
        return rect;
    }
    RECT content;
    LayOut(rect, content);
    if (!IsEmpty(m_rcBar)) {
        // The length has to be settled before the position, because UpdateThumbPosition subtracts
        // it from the track to find the free way.
        CalcBlock(TrackEnd() - TrackStart());
        UpdateThumbPosition();
    }
    return content;
}

void CDrawScrollBar::SetRange(int range)
{
    m_nRange = range;
    CalcBlock(TrackEnd() - TrackStart());
    UpdateThumbPosition();
}

// Sets the thumb length for a track. While the range fits in the track less 10 pixels, each
// position is worth one pixel: track 110 and range 50 give a thumb of 60. Beyond that the length
// shrinks with the range but not below 10: range 150 gives 100 * 100 / 750 = 13, and range 400
// gives 5, raised to 10. A track of 10 or less keeps the previous length.
void CDrawScrollBar::CalcBlock(int trackLength)
{
    if (trackLength <= 10)
        return;
    if (trackLength - 10 < m_nRange) {
        const int length = (trackLength - 10) * (trackLength - 10) / (5 * m_nRange);
        m_nThumbLength = length < 10 ? 10 : length;
    } else {
        m_nThumbLength = trackLength - m_nRange;
    }
}

// Turns m_nPos into a pixel place, rounding to the nearest. With a track from 18 to 183, a thumb
// of 65 and range 50, the free way is 100 pixels, so position 25 puts the thumb at 18 + 50 = 68.
// Range 0 is handled apart because it would divide by zero.
void CDrawScrollBar::UpdateThumbPosition()
{
    const int start = TrackStart();
    if (m_nRange == 0) {
        m_nThumbPos = start;
    } else {
        const double free = TrackEnd() - m_nThumbLength - start;
        m_nThumbPos = start + int(free / m_nRange * m_nPos + 0.5);
    }
    LimitThumbPosition();
}

void CDrawScrollBar::LimitThumbPosition()
{
    const int start = TrackStart(), end = TrackEnd();
    // The end is checked before the start, so a thumb longer than the track finishes at the start
    // and not in front of the first arrow. The rectangle built below is what painting and hit
    // tests use, so a change to m_nThumbPos has no effect until this method runs.
    if (m_nThumbPos + m_nThumbLength > end)
        m_nThumbPos = end - m_nThumbLength;
    if (m_nThumbPos < start)
        m_nThumbPos = start;
    if (IsVertical())
        m_rcThumb = MakeRect(m_rcBar.left + 1, m_nThumbPos, m_rcBar.right - 1,
                             m_nThumbPos + m_nThumbLength);
    else
        m_rcThumb = MakeRect(m_nThumbPos, m_rcBar.top + 1, m_nThumbPos + m_nThumbLength,
                             m_rcBar.bottom - 1);
}

// The inverse of UpdateThumbPosition, used when the mouse has moved the thumb. With range 50 and
// 100 free pixels, a thumb 31 pixels along gives 15.5, rounded to 16. The thumb is not moved to
// the exact pixel of that position, so it follows the pointer smoothly.
void CDrawScrollBar::SetPositionFromThumb()
{
    LimitThumbPosition();
    const int start = TrackStart();
    const int free = TrackEnd() - m_nThumbLength - start;
    // A thumb that fills the track has nowhere to go; returning here also avoids the division by
    // zero below.
    if (free <= 0) {
        m_nPos = 0;
        return;
    }
    int position = int(double(m_nRange) / free * (m_nThumbPos - start) + 0.5);
    if (position < 0)
        position = 0;
    if (position > m_nRange)
        position = m_nRange;
    m_nPos = position;
}

void CDrawScrollBar::Repaint()
{
    if (m_pNotify != nullptr)
        m_pNotify->IScrollNotify_ScrollInvalidate(&m_rcBar, 0);
}

void CDrawScrollBar::NotifyPosition()
{
    // The second argument is the style bit itself, so the owner must test it for nonzero and not
    // compare it with 1.
    if (m_pNotify != nullptr)
        m_pNotify->IScrollNotify_SetPosition(m_nPos, int(m_dwStyle & STYLE_VERTICAL), 1);
}

// Moves by steps, clamped to 0 and m_nRange, and returns 1 only if the position changed. At either
// end the owner is neither told nor asked to repaint, so held arrows cause no needless work.
int CDrawScrollBar::Scroll(int steps)
{
    int position = m_nPos + steps;
    if (position > m_nRange)
        position = m_nRange;
    if (position < 0)
        position = 0;
    if (position == m_nPos)
        return 0;
    // Stored before the notification because NotifyPosition sends m_nPos.
    m_nPos = position;
    NotifyPosition();
    UpdateThumbPosition();
    Repaint();
    return 1;
}

void CDrawScrollBar::SetPos(int position)
{
    // A position out of range is ignored and not clamped as in Scroll. A valid one moves the thumb
    // without telling the owner or repainting, so an owner that calls this from its own scrolling
    // gets no notification back.
    if (position < 0 || position > m_nRange)
        return;
    m_nPos = position;
    UpdateThumbPosition();
}

// Notifies and repaints even when the position has not changed, unlike Scroll. If neither default
// style is set, the current position is sent again.
void CDrawScrollBar::SetBlockToDefaultPosition()
{
    if (m_dwStyle & STYLE_DEFAULT_START)
        m_nPos = 0;
    else if (m_dwStyle & STYLE_DEFAULT_END)
        m_nPos = m_nRange;
    NotifyPosition();
    UpdateThumbPosition();
    Repaint();
}

void CDrawScrollBar::Draw(HDC dc)
{
    if (IsEmpty(m_rcBar))
        return;
    // Painted back to front: the arrows and the thumb lie on the background.
    DrawBG(dc);
    DrawArrow(dc);
    DrawBlock(dc);
}

void CDrawScrollBar::DrawBG(HDC dc)
{
    // The white fill shows wherever the pictures leave the bar uncovered, as at both ends of the
    // small look, where DrawSmallBG keeps clear of the arrows.
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &m_rcBar, white);
    DeleteObject(white);
    if (m_dwStyle & STYLE_SMALL)
        DrawSmallBG(dc);
    else
        DrawNormalBG(dc);
}

void CDrawScrollBar::DrawNormalBG(HDC dc)
{
    const platform::CImage& image = g_images[IsVertical() ? VER_BG : HOR_BG][0];
    RECT destination = m_rcBar;
    RECT margins = IsVertical() ? MakeRect(-1, 1, -1, 1) : MakeRect(1, -1, 1, -1);
    CDrawGraph::DrawExtrudeBitmap(dc, &image, destination, margins);
}

void CDrawScrollBar::DrawSmallBG(HDC dc)
{
    const platform::CImage& image = g_images[IsVertical() ? VER_BG : HOR_BG][1];
    // Half of the arrows' joint length is one arrow, so the small background covers only the
    // stretch between them: a bar from 0 to 200 with arrows of 34 gets it from 17 to 183.
    const int half = (IsVertical() ? m_nSizeB : m_nSizeA) / 2;
    RECT destination =
        IsVertical() ? Deflated(m_rcBar, 0, half, 0, half) : Deflated(m_rcBar, half, 0, half, 0);
    RECT margins = IsVertical() ? MakeRect(-1, 4, -1, 4) : MakeRect(4, -1, 4, -1);
    CDrawGraph::DrawExtrudeBitmap(dc, &image, destination, margins);
}

void CDrawScrollBar::DrawArrow(HDC dc)
{
    if (m_dwStyle & STYLE_SMALL)
        DrawSmallArrow(dc);
    else
        DrawNormalArrow(dc);
}

namespace {

// Draws from the corner of rect at the picture's own size. The arrow rectangle decides the place
// and the hit area but does not stretch the picture.
void DrawArrowImage(HDC dc, const platform::CImage& image, const RECT& rect)
{
    image.Draw(dc,
               MakeRect(rect.left, rect.top, rect.left + image.Width(), rect.top + image.Height()));
}

} // namespace

void CDrawScrollBar::DrawNormalArrow(HDC dc)
{
    // The look is worked out here from the style, which is why DrawSmallArrow can simply forward
    // to this method.
    const int look = (m_dwStyle & STYLE_SMALL) ? 1 : 0;
    auto pick = [&](int normal, int down, int over, int pressed, int hot) {
        // Pressed wins over hot, since an arrow under the pointer is usually both while it is
        // held.
        return pressed ? down : hot ? over : normal;
    };
    int first, second;
    if (IsVertical()) {
        first =
            pick(VER_UP_NORMAL, VER_UP_DOWN, VER_UP_OVER, m_bFirstArrowPressed, m_bFirstArrowHot);
        second = pick(VER_DOWN_NORMAL, VER_DOWN_DOWN, VER_DOWN_OVER, m_bSecondArrowPressed,
                      m_bSecondArrowHot);
    } else {
        first = pick(HOR_LEFT_NORMAL, HOR_LEFT_DOWN, HOR_LEFT_OVER, m_bFirstArrowPressed,
                     m_bFirstArrowHot);
        second = pick(HOR_RIGHT_NORMAL, HOR_RIGHT_DOWN, HOR_RIGHT_OVER, m_bSecondArrowPressed,
                      m_bSecondArrowHot);
    }
    DrawArrowImage(dc, g_images[first][look], m_rcFirstArrow);
    DrawArrowImage(dc, g_images[second][look], m_rcSecondArrow);
}

void CDrawScrollBar::DrawSmallArrow(HDC dc)
{
    DrawNormalArrow(dc);
}

void CDrawScrollBar::DrawBlock(HDC dc)
{
    if (IsEmpty(m_rcThumb))
        return;
    if (m_dwStyle & STYLE_SMALL)
        DrawSmallBlock(dc);
    else
        DrawNormalBlock(dc);
}

void CDrawScrollBar::DrawNormalBlock(HDC dc)
{
    // Serves both looks, as DrawNormalArrow does; only the picture column and the edge margin
    // differ.
    const int look = (m_dwStyle & STYLE_SMALL) ? 1 : 0;
    const int edge = look ? 4 : 2;
    int index;
    if (IsVertical())
        index = m_bThumbPressed ? VER_DOWN : m_bThumbHot ? VER_OVER : VER_NORMAL;
    else
        index = m_bThumbPressed ? HOR_DOWN : m_bThumbHot ? HOR_OVER : HOR_NORMAL;
    RECT destination = m_rcThumb;
    RECT margins = IsVertical() ? MakeRect(-1, edge, -1, edge) : MakeRect(edge, -1, edge, -1);
    CDrawGraph::DrawExtrudeBitmap(dc, &g_images[index][look], destination, margins);
}

void CDrawScrollBar::DrawSmallBlock(HDC dc)
{
    DrawNormalBlock(dc);
}

// The print form uses no skin pictures and has no arrows: a white ground, a border and a flat grey
// thumb.
void CDrawScrollBar::DrawPrint(HDC dc)
{
    if (IsEmpty(m_rcBar))
        return;
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &m_rcBar, white);
    DeleteObject(white);
    DrawBorder(dc);
    DrawBlockPrint(dc);
}

void CDrawScrollBar::DrawBorder(HDC dc)
{
    IMxColor* colours = CChartbaseApp::Get().GetColorSection();
    // Falls back to a solid black pen one pixel wide when there is no colour section or it lacks
    // the entry, so the border is drawn in either case.
    auto makePen = [&](WORD entry) {
        ColorProperty* property =
            colours != nullptr ? colours->GetColorProperty(entry, std::string()) : nullptr;
        if (property == nullptr)
            return CreatePen(PS_SOLID, 1, 0);
        return CreatePen(property->penStyle, property->penWidth, property->colour);
    };
    HPEN horizontal = makePen(28), vertical = makePen(29);
    HGDIOBJ old = SelectObject(dc, horizontal);
    const RECT& bar = m_rcBar;
    MoveToEx(dc, bar.left, bar.top, nullptr);
    LineTo(dc, bar.right, bar.top);
    // The right and bottom edges of a RECT lie just outside it, so the last line inside the bar is
    // at bottom - 1, and likewise at right - 1 below.
    MoveToEx(dc, bar.left, bar.bottom - 1, nullptr);
    LineTo(dc, bar.right, bar.bottom - 1);
    SelectObject(dc, vertical);
    MoveToEx(dc, bar.left, bar.top, nullptr);
    LineTo(dc, bar.left, bar.bottom);
    MoveToEx(dc, bar.right - 1, bar.top, nullptr);
    LineTo(dc, bar.right - 1, bar.bottom);
    // The old pen goes back into the device context before the new ones are deleted, because a GDI
    // object must not be deleted while it is selected.
    SelectObject(dc, old);
    DeleteObject(horizontal);
    DeleteObject(vertical);
}

void CDrawScrollBar::DrawBlockPrint(HDC dc)
{
    HBRUSH grey = CreateSolidBrush(0xC8C8C8);
    FillRect(dc, &m_rcThumb, grey);
    DeleteObject(grey);
}

HWND CDrawScrollBar::TimerWindow() const
{
    return m_pNotify != nullptr ? m_pNotify->IScrollNotify_GetHandle() : nullptr;
}

// The timer id is the bar's address plus an offset for the kind of timer, so the static callbacks
// can find their bar through FromTimer. Starting a kind that is already running on the same window
// replaces it and begins its period anew. Both a null handle and -1 count as no window, and then
// no timer starts and no flag is set.
void CDrawScrollBar::StartTimer(UINT_PTR offset, UINT period, TIMERPROC procedure)
{
    HWND window = TimerWindow();
    if (window == nullptr || window == reinterpret_cast<HWND>(intptr_t(-1)))
        return;
    SetTimer(window, reinterpret_cast<UINT_PTR>(this) + offset, period, procedure);
    int* handle = offset == kRepeatTimer       ? &m_nRepeatTimer
                  : offset == kPressDelayTimer ? &m_nPressDelayTimer
                  : offset == kThumbHoverTimer ? &m_nThumbHoverTimer
                                               : &m_nButtonHoverTimer;
    *handle = 1;
}

void CDrawScrollBar::StopTimer(UINT_PTR offset)
{
    int* handle = offset == kRepeatTimer       ? &m_nRepeatTimer
                  : offset == kPressDelayTimer ? &m_nPressDelayTimer
                  : offset == kThumbHoverTimer ? &m_nThumbHoverTimer
                                               : &m_nButtonHoverTimer;
    // A flag of 0 means this kind was not started, so the owner is not asked for its window. With
    // a running timer the owner must still be alive, because TimerWindow calls it.
    if (*handle == 0)
        return;
    *handle = 0;
    HWND window = TimerWindow();
    if (window != nullptr && window != reinterpret_cast<HWND>(intptr_t(-1)))
        KillTimer(window, reinterpret_cast<UINT_PTR>(this) + offset);
}

// Undoes the sum made in StartTimer, so the offset must be the one the timer was started with;
// another would yield a wrong address.
CDrawScrollBar* CDrawScrollBar::FromTimer(UINT_PTR id, UINT_PTR offset)
{
    return reinterpret_cast<CDrawScrollBar*>(id - offset);
}

void CDrawScrollBar::ClearPressed()
{
    m_bFirstArrowPressed = m_bSecondArrowPressed = m_bThumbPressed = m_bDragging = 0;
}

int CDrawScrollBar::MouseDown(UINT, POINT point)
{
    if (!Contains(m_rcBar, point))
        return 0;
    StopTimer(kRepeatTimer);
    StopTimer(kPressDelayTimer);
    if (m_pNotify != nullptr)
        m_pNotify->SetWindowCapture(this);
    m_bFirstArrowPressed = m_bSecondArrowPressed = 0;
    if (Contains(m_rcThumb, point)) {
        m_bThumbPressed = 1;
        // Remembers where on the thumb it was gripped, so that dragging does not make it jump. A
        // press at 60 on a thumb that starts at 50 stores 10, and MouseMove subtracts it again.
        m_nGrabOffset = Along(point) - (IsVertical() ? m_rcThumb.top : m_rcThumb.left);
    } else if (Contains(m_rcFirstArrow, point)) {
        // The first step comes at once. If the arrow is still held after 1000 ms,
        // DelayLButtonPressedProc starts the repeat timer, which steps every 100 ms.
        Scroll(-1);
        m_bFirstArrowPressed = 1;
        StartTimer(kPressDelayTimer, 1000, DelayLButtonPressedProc);
    } else if (Contains(m_rcSecondArrow, point)) {
        Scroll(1);
        m_bSecondArrowPressed = 1;
        StartTimer(kPressDelayTimer, 1000, DelayLButtonPressedProc);
    } else {
        const int at = Along(point);
        // A press on the bare track brings the nearer edge of the thumb to the pointer. For a
        // thumb from 50 to 70, a press at 30 moves it to 30 to 50, and a press at 120 moves it to
        // 100 to 120.
        m_nThumbPos = at <= m_nThumbPos ? at : at - m_nThumbLength;
        SetPositionFromThumb();
        NotifyPosition();
    }
    Repaint();
    return 1;
}

int CDrawScrollBar::MouseUp(UINT, POINT point)
{
    if (!Contains(m_rcBar, point)) {
        OnCaptureReleased();
        return 0;
    }
    StopTimer(kRepeatTimer);
    StopTimer(kPressDelayTimer);
    if (m_pNotify != nullptr)
        m_pNotify->ReleaseWindowCapture();
    ClearPressed();
    Repaint();
    return 1;
}

// Drops the press state when the capture is gone. It does not release the capture itself, which
// MouseUp does for a release inside the bar.
void CDrawScrollBar::OnCaptureReleased()
{
    ClearPressed();
    Repaint();
}

int CDrawScrollBar::MouseMove(UINT, POINT point)
{
    // The button may have been let go where no MouseUp reached the bar, so the live key state ends
    // a stale thumb press.
    const bool buttonUp = !LeftButtonDown();
    if (buttonUp)
        m_bThumbPressed = 0;
    // While the thumb is held the pointer may leave the bar and the drag goes on; in other cases
    // leaving the bar ends the press and lets the caller try its next target.
    if ((buttonUp || !m_bThumbPressed) && !Contains(m_rcBar, point)) {
        ClearPressed();
        if (GetCapture() != nullptr && GetCapture() == TimerWindow())
            ReleaseCapture();
        return 0;
    }
    const int thumbWasHot = m_bThumbHot;
    m_bThumbHot = Contains(m_rcThumb, point) ? 1 : 0;
    if (m_bThumbPressed)
        m_bDragging = 1;
    const int firstWasHot = m_bFirstArrowHot, secondWasHot = m_bSecondArrowHot;
    m_bFirstArrowHot = Contains(m_rcFirstArrow, point) ? 1 : 0;
    m_bSecondArrowHot = !m_bFirstArrowHot && Contains(m_rcSecondArrow, point) ? 1 : 0;
    if (m_bFirstArrowHot || m_bSecondArrowHot) {
        StopTimer(kRepeatTimer);
        StartTimer(kRepeatTimer, 100, DelayMouseOverButtonProc);
    }
    if (firstWasHot != m_bFirstArrowHot || secondWasHot != m_bSecondArrowHot)
        Repaint();
    if (m_bDragging) {
        // SetPositionFromThumb first clamps this to the track, so a pointer beyond the bar holds
        // the thumb at its end.
        m_nThumbPos = Along(point) - m_nGrabOffset;
        SetPositionFromThumb();
        NotifyPosition();
        Repaint();
    }
    if (thumbWasHot != m_bThumbHot) {
        Repaint();
        // A pointer that leaves the window sends no further moves, so the timer polls the cursor
        // every 50 ms and DelayMouseOverThumbProc clears the hot look.
        StopTimer(kThumbHoverTimer);
        StartTimer(kThumbHoverTimer, 50, DelayMouseOverThumbProc);
    }
    return 1;
}

int CDrawScrollBar::MouseWheel(UINT, short delta, POINT)
{
    if (delta != 0) {
        // Rounds up to whole steps of 120, so a fine wheel that reports 30 still moves one
        // position; 120 gives 1 and 240 gives 2. A positive delta moves towards 0.
        const int steps = (std::abs(int(delta)) + 119) / 120;
        int position = m_nPos + (delta > 0 ? -steps : steps);
        if (position < 0)
            position = 0;
        if (position > m_nRange)
            position = m_nRange;
        if (position != m_nPos) {
            m_nPos = position;
            NotifyPosition();
            UpdateThumbPosition();
            Repaint();
        }
    }
    return 1;
}

namespace {

// Gives client coordinates of the window, the space in which the bar's rectangles are kept.
// Without a window the point stays in screen coordinates.
POINT CursorIn(HWND window)
{
    POINT point;
    GetCursorPos(&point);
    if (window != nullptr)
        ScreenToClient(window, &point);
    return point;
}

} // namespace

void CALLBACK CDrawScrollBar::DelayLButtonPressedProc(HWND, UINT, UINT_PTR id, DWORD)
{
    CDrawScrollBar* bar = FromTimer(id, kPressDelayTimer);
    // SetTimer repeats until it is killed, so the first tick stops the timer to make this a single
    // delay.
    bar->StopTimer(kPressDelayTimer);
    if (bar->m_bFirstArrowPressed || bar->m_bSecondArrowPressed)
        bar->StartTimer(kRepeatTimer, 100, DelayMouseOverButtonProc);
}

void CALLBACK CDrawScrollBar::DelayMouseOverButtonProc(HWND, UINT, UINT_PTR id, DWORD)
{
    CDrawScrollBar* bar = FromTimer(id, kRepeatTimer);
    const POINT cursor = CursorIn(bar->TimerWindow());
    // Steps first and looks at the cursor afterwards. Once the pointer is outside the bar the
    // press flags are cleared, so coming back does not resume the repeat; a new press is needed.
    if (bar->m_bFirstArrowPressed)
        bar->Scroll(-1);
    else if (bar->m_bSecondArrowPressed)
        bar->Scroll(1);
    const bool inside = Contains(bar->m_rcBar, cursor);
    if (!inside)
        bar->m_bFirstArrowPressed = bar->m_bSecondArrowPressed = 0;
    if (!(inside && (bar->m_bFirstArrowPressed || bar->m_bSecondArrowPressed)))
        bar->StopTimer(kRepeatTimer);
}

void CALLBACK CDrawScrollBar::DelayMouseOverThumbProc(HWND, UINT, UINT_PTR id, DWORD)
{
    CDrawScrollBar* bar = FromTimer(id, kThumbHoverTimer);
    // The timer runs on while the pointer rests on the thumb and stops itself on the first tick
    // that finds it elsewhere.
    if (!Contains(bar->m_rcThumb, CursorIn(bar->TimerWindow()))) {
        bar->m_bThumbHot = 0;
        bar->StopTimer(kThumbHoverTimer);
        bar->Repaint();
    }
}

void CALLBACK CDrawScrollBar::DelayMouseHoverButtonProc(HWND, UINT, UINT_PTR id, DWORD)
{
    CDrawScrollBar* bar = FromTimer(id, kButtonHoverTimer);
    const POINT cursor = CursorIn(bar->TimerWindow());
    if (Contains(bar->m_rcFirstArrow, cursor)) {
        bar->m_bFirstArrowHot = 1;
    } else if (Contains(bar->m_rcSecondArrow, cursor)) {
        bar->m_bSecondArrowHot = 1;
    } else {
        bar->m_bFirstArrowHot = bar->m_bSecondArrowHot = 0;
        bar->StopTimer(kButtonHoverTimer);
    }
}

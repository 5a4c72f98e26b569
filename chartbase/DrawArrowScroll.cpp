// The arrow scroller of the drawn table.
#include "chartbase/DrawArrowScroll.h"

#include "SkinImages.h"
#include "chartbase/DrawTool.h"
#include "chartbase/RectUtil.h"
#include "platform/winuser.h"

using namespace chartbase;

namespace {

// The order must match kImageFiles, because the loader and the drawing code both index g_images by
// these values. IMAGE_COUNT stays last, since it sizes both arrays.
enum { LEFT_NORMAL, LEFT_OVER, LEFT_DOWN, RIGHT_NORMAL, RIGHT_OVER, RIGHT_DOWN, IMAGE_COUNT };
const char* const kImageFiles[IMAGE_COUNT] = {"arrowLeftNormal.png", "arrowLeftOver.png",
                                              "arrowLeftDown.png",   "arrowRightNormal.png",
                                              "arrowRightOver.png",  "arrowRightDown.png"};
// One set of pictures serves all scrollers, so no object owns them; m_nClassCount decides when
// they are loaded and dropped.
platform::CImage g_images[IMAGE_COUNT];

// Turns away -1 as well as null, so a host that answers with either gets no capture and no timer.
bool ValidWindow(HWND window)
{
    return window != nullptr && window != reinterpret_cast<HWND>(intptr_t(-1));
}

void LoadArrowPictures()
{
    for (int i = 0; i < IMAGE_COUNT; ++i)
        g_images[i].LoadFile(SkinImagePath("Diagram/ArrowScroll/", kImageFiles[i]));
}

} // namespace

chartbase::SharedPictureCount CDrawArrowScroll::m_nClassCount;

CDrawArrowScroll::CDrawArrowScroll(DWORD style) : m_dwStyle(style)
{
    // Every constructor acquires once and the destructor releases once, which keeps the count in
    // step with the living scrollers.
    m_nClassCount.Acquire(LoadArrowPictures);
}

CDrawArrowScroll::CDrawArrowScroll(const CDrawArrowScroll& other)
{
    // A copy takes its own share of the pictures first; the assignment below copies state only and
    // leaves the count alone.
    m_nClassCount.Acquire(LoadArrowPictures);
    *this = other;
}

CDrawArrowScroll& CDrawArrowScroll::operator=(const CDrawArrowScroll& other)
{
    // The count is not touched on assignment, as both objects already hold their share.
    if (this == &other)
        return *this;
    m_dwStyle = other.m_dwStyle;
    m_rcLeft = other.m_rcLeft;
    m_rcRight = other.m_rcRight;
    m_nHoverPart = other.m_nHoverPart;
    m_nPressedPart = other.m_nPressedPart;
    m_bPressed = other.m_bPressed;
    m_nPos = other.m_nPos;
    m_nMax = other.m_nMax;
    m_nTimer = 0; // the timer is keyed by the other object
    m_pNotify = other.m_pNotify;
    return *this;
}

CDrawArrowScroll::~CDrawArrowScroll()
{
    // The timer carries this object's address as its id, so it has to stop before the object goes.
    // Stopping it asks m_pNotify for the window, so the notify target must still be alive here.
    KillLButtonPressedTimer();
    m_nClassCount.Release([] {
        for (platform::CImage& image : g_images)
            image = platform::CImage();
    });
}

// Uses the normal picture as the measure for all three left states, so the over and down pictures
// are drawn into a rectangle of its size.
SIZE CDrawArrowScroll::GetLeftNeedSize() const
{
    SIZE size;
    size.cx = g_images[LEFT_NORMAL].Width();
    size.cy = g_images[LEFT_NORMAL].Height();
    return size;
}

SIZE CDrawArrowScroll::GetRightNeedSize() const
{
    SIZE size;
    size.cx = g_images[RIGHT_NORMAL].Width();
    size.cy = g_images[RIGHT_NORMAL].Height();
    return size;
}

// Stores the new maximum before laying out, because the other overload compares m_nPos with
// m_nMax. A maximum of zero or less means there is nothing to scroll, so both arrows vanish.
void CDrawArrowScroll::SetRect(RECT area, int maximum, int& leftShown, int& rightShown)
{
    m_nMax = maximum;
    if (maximum <= 0) {
        m_rcLeft = m_rcRight = RECT();
        leftShown = rightShown = 0;
        return;
    }
    SetRect(area, leftShown, rightShown);
}

// An arrow is shown only while there is something to scroll to on its side: with m_nMax 5,
// position 0 shows the right arrow alone, 3 shows both and 5 the left alone. For a style that is
// not horizontal the two results are left as the caller set them.
void CDrawArrowScroll::SetRect(RECT area, int& leftShown, int& rightShown)
{
    if (!IsHorizontal())
        return;
    const SIZE left = GetLeftNeedSize(), right = GetRightNeedSize();
    // Both widths are required even when one arrow would show, so the room needed does not change
    // with the position.
    if (Width(area) < left.cx + right.cx) {
        m_rcLeft = m_rcRight = RECT();
        leftShown = rightShown = 0;
        return;
    }
    const bool showLeft = m_nPos > 0;
    const bool showRight = m_nPos < m_nMax;
    m_rcRight = showRight
                    ? MakeRect(area.right - right.cx, area.top, area.right, area.top + right.cy)
                    : RECT();
    // The left arrow ends where the area begins: with area.left 30 and a picture 10 wide it spans
    // 20 to 30. The right arrow lies inside the area's right edge.
    m_rcLeft =
        showLeft ? MakeRect(area.left - left.cx, area.top, area.left, area.top + left.cy) : RECT();
    leftShown = showLeft ? 1 : 0;
    rightShown = showRight ? 1 : 0;
}

void CDrawArrowScroll::Draw(HDC dc)
{
    if (!IsEmpty(m_rcLeft))
        DrawLeftArrow(dc);
    DrawRightArrow(dc);
}

void CDrawArrowScroll::DrawLeftArrow(HDC dc)
{
    // Pressed wins over hover, since MouseDown sets both parts to the same arrow.
    const int index = m_nPressedPart == PART_LEFT ? LEFT_DOWN
                      : m_nHoverPart == PART_LEFT ? LEFT_OVER
                                                  : LEFT_NORMAL;
    g_images[index].Draw(dc, m_rcLeft);
}

void CDrawArrowScroll::DrawRightArrow(HDC dc)
{
    if (IsEmpty(m_rcRight))
        return;
    HBRUSH background = CreateSolidBrush(DrawTool::GetColor(1));
    FillRect(dc, &m_rcRight, background);
    DeleteObject(background);
    const int index = m_nPressedPart == PART_RIGHT ? RIGHT_DOWN
                      : m_nHoverPart == PART_RIGHT ? RIGHT_OVER
                                                   : RIGHT_NORMAL;
    g_images[index].Draw(dc, m_rcRight);
}

// Clamps the target to 0..m_nMax and returns 1 only if the position moved. With m_nMax 10,
// position 8 and delta 5 it lands on 10; a second call returns 0 without a notice.
int CDrawArrowScroll::Scroll(int delta)
{
    int position = m_nPos + delta;
    if (position > m_nMax)
        position = m_nMax;
    if (position < 0)
        position = 0;
    if (position == m_nPos)
        return 0;
    m_nPos = position;
    if (m_pNotify != nullptr)
        m_pNotify->IArrowScrollNotify_SetPosition(m_nPos, 0, 1);
    UpdateArrow();
    return 1;
}

// Tells the host the position even if it did not change or no default style is set, unlike Scroll.
void CDrawArrowScroll::SetBlockToDefaultPosition()
{
    if (m_dwStyle & STYLE_DEFAULT_START)
        m_nPos = 0;
    else if (m_dwStyle & STYLE_DEFAULT_END)
        m_nPos = m_nMax;
    if (m_pNotify != nullptr)
        m_pNotify->IArrowScrollNotify_SetPosition(m_nPos, 0, 1);
    UpdateArrow();
}

// Ignores a position out of range instead of clamping it, and sends no SetPosition notice, so a
// host can call it from its own scrolling without an echo.
void CDrawArrowScroll::SetPos(int position)
{
    if (position < 0 || position > m_nMax)
        return;
    m_nPos = position;
    UpdateArrow();
}

// Brings the arrows in line with m_nPos after a move. An arrow that reached its end is hidden;
// otherwise the host is asked to lay out again for the arrows now missing, which may have become
// needed.
void CDrawArrowScroll::UpdateArrow()
{
    const bool leftHidden = IsEmpty(m_rcLeft), rightHidden = IsEmpty(m_rcRight);
    if (m_nPos == 0 && !leftHidden) {
        // Invalidate comes before the rectangle is cleared; in the other order the host would be
        // handed an empty rectangle and the old arrow could stay on the screen.
        if (m_pNotify != nullptr)
            m_pNotify->IArrowScrollNotify_Invalidate(&m_rcLeft, 0);
        m_rcLeft = RECT();
        if (m_pNotify != nullptr)
            m_pNotify->IArrowScrollNotify_ReCalcSize(1, 0);
    } else if (m_nPos == m_nMax && !rightHidden) {
        if (m_pNotify != nullptr)
            m_pNotify->IArrowScrollNotify_Invalidate(&m_rcRight, 0);
        m_rcRight = RECT();
        if (m_pNotify != nullptr)
            m_pNotify->IArrowScrollNotify_ReCalcSize(0, 1);
    } else if (leftHidden || rightHidden) {
        if (m_pNotify != nullptr)
            m_pNotify->IArrowScrollNotify_ReCalcSize(leftHidden ? 1 : 0, rightHidden ? 1 : 0);
    }
}

int CDrawArrowScroll::HitTest(POINT point) const
{
    if (Contains(m_rcLeft, point))
        return PART_LEFT;
    if (Contains(m_rcRight, point))
        return PART_RIGHT;
    return PART_NONE;
}

HWND CDrawArrowScroll::HostWindow() const
{
    return m_pNotify != nullptr ? m_pNotify->IArrowScrollNotify_GetHandle() : nullptr;
}

void CDrawArrowScroll::RepaintArrows()
{
    if (m_pNotify == nullptr)
        return;
    m_pNotify->IArrowScrollNotify_Invalidate(&m_rcLeft, 0);
    m_pNotify->IArrowScrollNotify_Invalidate(&m_rcRight, 0);
}

// Only the sign of delta counts: a negative one moves back by one, anything else forward by one.
void CDrawArrowScroll::Step(int delta)
{
    if (delta < 0) {
        int position = m_nPos - 1;
        if (position < 0)
            position = 0;
        if (position != m_nPos) {
            m_nPos = position;
            if (m_pNotify != nullptr)
                m_pNotify->IArrowScrollNotify_SetPosition(m_nPos, 0, 1);
            UpdateArrow();
        }
    } else {
        Scroll(1);
    }
}

int CDrawArrowScroll::MouseDown(UINT, POINT point)
{
    HWND window = HostWindow();
    const int part = HitTest(point);
    if (part == PART_NONE)
        return 0;
    if (ValidWindow(window))
        SetCapture(window);
    // Drops a timer left from an earlier press before m_nTimer is set again for this one.
    KillLButtonPressedTimer();
    const int wasPressed = m_nPressedPart;
    m_nHoverPart = m_nPressedPart = part;
    m_bPressed = 1;
    Step(part == PART_LEFT ? -1 : 1);
    if (ValidWindow(window)) {
        // The first step is made at once and the timer repeats it while the button is held, every
        // 500 ms to the left and every 1000 ms to the right.
        SetTimer(window, reinterpret_cast<UINT_PTR>(this), part == PART_LEFT ? 500 : 1000,
                 DelayLButtonPressedProc);
        m_nTimer = 1;
    }
    if (wasPressed != part && m_pNotify != nullptr) {
        RECT pressed = part == PART_LEFT ? m_rcLeft : m_rcRight;
        m_pNotify->IArrowScrollNotify_Invalidate(&pressed, 0);
    }
    return 1;
}

int CDrawArrowScroll::MouseUp(UINT, POINT point)
{
    HWND window = HostWindow();
    // Capture is released only if the host still holds it, so another window's capture is not
    // taken away.
    if (ValidWindow(window) && GetCapture() == window)
        ReleaseCapture();
    KillLButtonPressedTimer();
    m_bPressed = 0;
    const int part = HitTest(point);
    const bool wasPressed = m_nPressedPart != PART_NONE;
    if (wasPressed || part != m_nHoverPart)
        RepaintArrows();
    m_nPressedPart = PART_NONE;
    m_nHoverPart = part;
    // A release away from the arrows still counts as handled if it ends a press.
    return part != PART_NONE || wasPressed ? 1 : 0;
}

int CDrawArrowScroll::MouseMove(UINT, POINT point)
{
    // A release that never reached MouseUp is noticed here from the key state.
    if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0)
        m_bPressed = 0;
    const int part = HitTest(point);
    if (m_bPressed) {
        // Leaving the pressed arrow ends the press for good: coming back with the button still
        // down does not start it again.
        if (part != m_nPressedPart && m_nPressedPart != PART_NONE) {
            m_nPressedPart = PART_NONE;
            m_nHoverPart = part;
            RepaintArrows();
        }
    } else if (part != m_nHoverPart) {
        m_nHoverPart = part;
        RepaintArrows();
    }
    return part != PART_NONE ? 1 : 0;
}

void CDrawArrowScroll::KillLButtonPressedTimer()
{
    if (m_nTimer == 0)
        return;
    // Cleared first, so a second call returns early even when the window is gone.
    m_nTimer = 0;
    HWND window = HostWindow();
    if (ValidWindow(window))
        KillTimer(window, reinterpret_cast<UINT_PTR>(this));
}

// Turns the timer id back into the scroller. Once the press is over it stops the timer itself, so
// a drag off the arrow ends the repeat at the next tick.
void CALLBACK CDrawArrowScroll::DelayLButtonPressedProc(HWND, UINT, UINT_PTR id, DWORD)
{
    auto* scroller = reinterpret_cast<CDrawArrowScroll*>(id);
    if (!scroller->m_bPressed || scroller->m_nPressedPart == PART_NONE) {
        scroller->KillLButtonPressedTimer();
        return;
    }
    scroller->Step(scroller->m_nPressedPart == PART_LEFT ? -1 : 1);
}

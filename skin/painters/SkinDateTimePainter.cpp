// The date-time picker painter: after the control has painted its client area, a 2-pixel frame
// from the record's pictures (normal, mouse over; a one-pixel outline in the border colour
// without them) and the drop-down button from four state images at the right edge; a picker in
// up-down mode gets no button.
#include <algorithm>
#include <string>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr int kNormal = 0, kOver = 1, kDown = 2, kDisabled = 3;

} // namespace

CSkinDateTimeSB::~CSkinDateTimeSB()
{
    if (m_frameBitmap)
        DeleteObject(m_frameBitmap);
}

void CSkinDateTimeSB::SetSkinRecord(const SkinDateTimeRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinDateTimeRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
}

void CSkinDateTimeSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    for (int state = 0; state < 4; ++state)
        m_buttonImages[state] = image(m_record->buttonImages[state]);
    m_frameNormal = image(m_record->frameNormalImage);
    m_frameOver = image(m_record->frameOverImage);
    m_borderColour = m_record->borderColour;
    if (hue || saturation || brightness)
        m_borderColour = ShiftColorHSB(m_borderColour, hue, saturation, brightness, 0xFF00FF);
}

bool CSkinDateTimeSB::UpDownMode() const
{
    return (Real_GetWindowLongA(m_window, GWL_STYLE) & DTS_UPDOWN) != 0;
}

RECT CSkinDateTimeSB::ButtonRect() const
{
    const SIZE size = SkinWindowSize(m_window);
    const int w = m_buttonImages[kNormal] ? m_buttonImages[kNormal]->GetWidth() : 0;
    const int h = m_buttonImages[kNormal] ? m_buttonImages[kNormal]->GetHeight() : 0;
    const int right = size.cx - 2;
    const int top = std::max(0, int(size.cy - h) / 2);
    return RECT{right - w, top, right, std::min(int(size.cy), top + h)};
}

CSkinDrawImage* CSkinDateTimeSB::ButtonImage() const
{
    int state = kNormal;
    if (!::IsWindowEnabled(m_window))
        state = kDisabled;
    else if (m_overButton)
        state = m_pressed ? kDown : kOver;
    return m_buttonImages[state] ? m_buttonImages[state] : m_buttonImages[kNormal];
}

void CSkinDateTimeSB::PaintDropButton(HDC dc)
{
    if (UpDownMode())
        return;
    const SIZE size = SkinWindowSize(m_window);
    const bool framed = m_frameNormal && m_frameNormal->HasPixels();
    const int inset = framed ? 2 : 1;
    RECT column{0, inset, int(size.cx) - inset, int(size.cy) - inset};
    column.left = column.right - GetSystemMetrics(SM_CXVSCROLL); // the arrow width of a bar
    FillRect(dc, &column, HBRUSH(GetStockObject(WHITE_BRUSH)));
    const RECT button = ButtonRect();
    if (CSkinDrawImage* image = ButtonImage())
        image->DrawTransparentPart(dc, button.left, button.top, 0, 0, button.right - button.left,
                                   button.bottom - button.top);
}

void CSkinDateTimeSB::PaintFrameInto(HDC dc)
{
    const SIZE size = SkinWindowSize(m_window);
    const int width = size.cx, height = size.cy;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || width <= 0 || height <= 0)
        return;
    if (m_frameNormal && m_frameNormal->HasPixels()) {
        CSkinDrawImage& picture = m_frameHover && m_frameOver ? *m_frameOver : *m_frameNormal;
        int keptWidth = 0, keptHeight = 0;
        BuildPictureFrameBitmap(m_window, size, 1, &m_borderColour, picture, m_record->fixedPair[0],
                                m_record->fixedPair[1], m_frameBitmap, keptWidth, keptHeight);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, m_frameBitmap);
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, 2, 2, width - 2, height - 2);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        RestoreDC(dc, saved);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        RECT ring{0, 0, width, height};
        HBRUSH border = CreateSolidBrush(m_borderColour);
        FrameRect(dc, &ring, border);
        DeleteObject(border);
    }
    PaintDropButton(dc);
}

void CSkinDateTimeSB::PaintFrame()
{
    if (!::IsWindowVisible(m_window))
        return;
    if (HDC dc = Real_GetWindowDC(m_window)) {
        PaintFrameInto(dc);
        Real_ReleaseDC(m_window, dc);
    }
}

LRESULT CSkinDateTimeSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        m_pressed = 0;
        PaintFrame();
        return CallOldProc(message, wParam, lParam);
    case WM_KILLFOCUS:
    case WM_ENABLE: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        InvalidateRect(m_window, nullptr, TRUE);
        return result;
    }
    case WM_PAINT:
        CallOldProc(message, wParam, lParam);
        PaintFrame();
        return 0;
    case WM_NCPAINT:
        return 0;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_MOUSEMOVE: {
        if (!m_hover) {
            CSkinBase::OnMouseMove(wParam, lParam);
            PaintFrame();
        }
        POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ::ClientToScreen(m_window, &point);
        RECT outer;
        ::GetWindowRect(m_window, &outer);
        const RECT button = ButtonRect();
        const POINT inWindow{point.x - outer.left, point.y - outer.top};
        const int over = PtInRect(&button, inWindow) ? 1 : 0;
        if (over != m_overButton) {
            m_overButton = over;
            PaintFrame();
        }
        return CallOldProc(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
        if (m_overButton) {
            m_pressed = 1;
            PaintFrame();
        }
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        m_pressed = 0;
        PaintFrame();
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSEHOVER:
        if (!m_frameHover) {
            m_frameHover = 1;
            PaintFrame();
        }
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_pressed = 0;
        m_overButton = 0;
        m_hover = 0;
        m_frameHover = 0;
        PaintFrame();
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterDateTimePainters()
{
    SkinPainterKind picker = ControlPainterRow<CSkinDateTimeSB, SkinDateTimeRecord>(kSkinDateTime, "datetime");
    picker.afterAttach = [](CSkinBase* painter) {
        CSkinWndManager* engine = PeekSkinEngine();
        if (engine && !engine->m_hookMode) {
            SetWindowPos(painter->m_window, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            InvalidateRect(painter->m_window, nullptr, FALSE);
        }
    };
    RegisterSkinPainter(picker);
}

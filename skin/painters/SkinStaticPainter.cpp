// The label painter: a dialog label drawn off screen on its parent's background, with its icon
// (icon labels), the record's skin elements and its caption in the record's colour and font.
// Only labels of the text and icon types are taken; rectangles, frames, bitmaps and owner-drawn
// labels keep their own painting.
#include <string>

#include "skin/DirectUI.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"

namespace {

constexpr LONG_PTR kTypeMask = 0x1F;
constexpr LONG_PTR kEnhancedMetafile = 0x0F;

bool hasElements(const CSkinBase& painter)
{
    return !painter.m_items.empty();
}

// The parent is a frame that leaves its client to the dialog's own drawing ("nodraw").
bool parentDrawsNothing(HWND window)
{
    HWND parent = ::GetParent(window);
    auto* frame = parent ? dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(parent)) : nullptr;
    return frame && frame->m_record.drawStyle == "nodraw";
}

bool acceptsLabel(HWND window)
{
    if (!(Real_GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY))
        return false;
    switch (Real_GetWindowLongA(window, GWL_STYLE) & kTypeMask) {
    case SS_GRAYRECT: case SS_WHITERECT: case SS_BLACKFRAME: case SS_SIMPLE:
    case SS_OWNERDRAW: case SS_BITMAP: case kEnhancedMetafile:
        return false;
    default:
        return true;
    }
}

} // namespace

void CSkinStaticSB::SetSkinRecord(const SkinStaticRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinStaticRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
    BuildItems(const_cast<SkinStaticRecord*>(&record)); // the elements of the store's record
}

void CSkinStaticSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    ItemsApplyColourAdjust(hue, saturation, brightness);
}

void CSkinStaticSB::OnPressed()
{
    if (m_hover) {
        m_pressed = 1;
        Invalidate(FALSE);
    }
}

void CSkinStaticSB::OnReleased()
{
    if (m_hover) {
        m_pressed = 0;
        Invalidate(FALSE);
    }
}

void CSkinStaticSB::OnPaint()
{
    UpdateState();
    PAINTSTRUCT paint;
    if (HDC dc = BeginPaint(m_window, &paint))
        DrawStatic(dc);
    EndPaint(m_window, &paint);
}

void CSkinStaticSB::DrawStatic(HDC target)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    const int width = client.right, height = client.bottom;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || width <= 0 || height <= 0)
        return;
    HDC dc = CreateCompatibleDC(target);
    HBITMAP picture = engine->CreateDib24(target, width, height);
    HGDIOBJ oldPicture = SelectObject(dc, picture);
    engine->DrawParentBackground(m_window, dc, 0, 0, width, height, 255);
    if ((m_style & 3) == SS_ICON) {
        // The control keeps its icon; it is only drawn here, at its own size.
        HICON icon = HICON(SendMessageA(m_window, STM_GETICON, 0, 0));
        if (!icon)
            icon = HICON(SendMessageA(m_window, STM_GETIMAGE, IMAGE_CURSOR, 0));
        if (icon)
            DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
    DrawItems(dc, client);
    const std::string text = WholeWindowText(m_window);
    if (!text.empty()) {
        if (!m_font)
            m_font = HFONT(SendMessageA(m_window, WM_GETFONT, 0, 0));
        SetTextColor(dc, m_record ? m_record->textColour : 0);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ previous = m_font ? SelectObject(dc, m_font) : nullptr;
        UINT format = UINT(m_style & 3) | DT_WORDBREAK;
        if (m_style & SS_CENTERIMAGE)
            format |= DT_SINGLELINE | DT_VCENTER;
        RECT area = client;
        DrawTextA(dc, text.c_str(), int(text.size()), &area, format);
        if (previous)
            SelectObject(dc, previous);
    }
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldPicture);
    DeleteObject(picture);
    DeleteDC(dc);
}

LRESULT CSkinStaticSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENABLE:
    case WM_SETTEXT:
        if (hasElements(*this) || !parentDrawsNothing(m_window))
            return CallWithoutRedraw(message, wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case WM_PAINT:
    case WM_DRAWITEM:
        OnPaint();
        return 1;
    case WM_ERASEBKGND:
        return hasElements(*this) ? 1 : CallOldProc(message, wParam, lParam);
    case WM_SETCURSOR:
        return CSkinBase::OnSetCursor(wParam, lParam);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_MOUSEMOVE:
        if (hasElements(*this) && !m_hover) {
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE | TME_HOVER;
            track.hwndTrack = m_window;
            track.dwHoverTime = 1;
            TrackMouseEvent(&track);
            m_hover = 1;
            Invalidate(FALSE);
        }
        RelayToolTipEvent(wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (hasElements(*this))
            OnPressed();
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        if (hasElements(*this))
            OnReleased();
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        if (m_hover && hasElements(*this)) {
            m_hover = 0;
            m_pressed = 0;
            Invalidate(FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterStaticPainters()
{
    SkinPainterKind label = ControlPainterRow<CSkinStaticSB, SkinStaticRecord>(kSkinStatic, "static");
    label.accepts = acceptsLabel;
    // The label must hear the mouse for its hover and press looks.
    label.afterAttach = [](CSkinBase* painter) {
        const LONG_PTR style = Real_GetWindowLongA(painter->m_window, GWL_STYLE);
        Real_SetWindowLongA(painter->m_window, GWL_STYLE, style | SS_NOTIFY);
        painter->Invalidate(TRUE);
    };
    RegisterSkinPainter(label);
}

// The push-button painter: the parent's background, one nine-grid image per state, the
// record's elements, the caption (or the button's icon or bitmap), an optional focus
// rectangle, and a windowless drop part on the right whose press is reported to the parent.
#include <algorithm>
#include <string>

#include "skin/DirectUI.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr UINT DropPartPressedMessage = 0x18B7;
constexpr LONG_PTR kIconStyle = 0x40, kBitmapStyle = 0x80, kMultiLineStyle = 0x2000;
constexpr int kCaptionLimit = 1023;
constexpr UINT kUpdateUiStateMessage = 0x0128; // WM_UPDATEUISTATE

// A caption cut to the limit ends on a whole GBK character.
std::string captionOf(HWND window)
{
    const int length = GetWindowTextLength(window);
    std::string text(size_t(std::max(0, length)) + 1, '\0');
    text.resize(size_t(std::max(0, GetWindowTextA(window, text.data(), length + 1))));
    if (text.size() > size_t(kCaptionLimit)) {
        size_t at = 0;
        while (at < size_t(kCaptionLimit)) {
            const auto byte = static_cast<unsigned char>(text[at]);
            const size_t step = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
            if (at + step > size_t(kCaptionLimit))
                break;
            at += step;
        }
        text.resize(at);
    }
    return text;
}

} // namespace

void CSkinButtonSB::SetSkinRecord(const SkinButtonRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinButtonRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    m_dropPart.reset();
    if (!m_record->spinLabel.empty()) {
        m_dropPart = std::make_unique<CSkinButtonSB>(nullptr);
        if (SkinButtonRecord* drop = GetSkinResourceManager()->GetButtonSkin(m_record->spinLabel))
            m_dropPart->SetSkinRecord(*drop, attachMode);
    }
    SetLayoutPos(m_record);
    BuildItems(const_cast<SkinButtonRecord*>(&record)); // the elements of the store's record
}

void CSkinButtonSB::ApplySkin()
{
    if (m_window)
        CSkinRecordPainter::ApplySkin();
    if (m_dropPart)
        m_dropPart->ApplySkin();
}

void CSkinButtonSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    ItemsApplyColourAdjust(hue, saturation, brightness);
    if (m_dropPart)
        m_dropPart->ApplyColourAdjust(hue, saturation, brightness);
    CSkinResourceManager* store = GetSkinResourceManager();
    for (CSkinDrawImage*& image : m_stateImages)
        image = nullptr;
    if (!m_record)
        return;
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    m_stateImages[0] = image(m_record->images[0]);
    for (int state = 1; state < 5; ++state) {
        m_stateImages[state] = image(m_record->images[state]);
        if (!m_stateImages[state])
            m_stateImages[state] = m_stateImages[0];
    }
}

void CSkinButtonSB::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = Real_BeginPaint(m_window, &paint);
    RECT client;
    ::GetClientRect(m_window, &client);
    const int width = client.right, height = client.bottom;
    CSkinWndManager* engine = PeekSkinEngine();
    if (dc && width > 0 && height > 0 && engine) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP picture = engine->CreateDib24(dc, width, height);
        HGDIOBJ old = SelectObject(memory, picture);
        DrawButton(memory, client, 1);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(picture);
        DeleteDC(memory);
    }
    Real_EndPaint(m_window, &paint);
}

void CSkinButtonSB::DrawButton(HDC dc, const RECT& rect, int drawText)
{
    if (CSkinWndManager* engine = PeekSkinEngine())
        engine->DrawParentBackground(m_window, dc, rect.left, rect.top, rect.right, rect.bottom, 255);
    m_partRect = rect;
    if (!m_dropPart) {
        UpdateState();
        DrawFace(dc);
    } else {
        const int width = m_record ? m_record->spinWidth : 0;
        m_partRect.right = std::max(rect.left, rect.right - width);
        m_dropRect = RECT{m_partRect.right, rect.top, rect.right, rect.bottom};
        m_dropPart->m_partRect = m_dropRect;
        if (!::IsWindowEnabled(m_window)) {
            m_drawState = m_dropPart->m_drawState = 3;
            m_stateMask = m_dropPart->m_stateMask = DUI_STATE_DISABLE;
        } else if (m_hover) {
            m_drawState = m_pressed ? 2 : 1;
            m_stateMask = m_pressed ? DUI_STATE_DOWN : DUI_STATE_OVER;
            m_dropPart->m_drawState = m_dropPart->m_pressed == 1 ? 2 : 1;
            m_dropPart->m_stateMask = m_dropPart->m_pressed == 1 ? DUI_STATE_DOWN : DUI_STATE_OVER;
        } else {
            m_drawState = m_dropPart->m_drawState = 0;
            m_stateMask = m_dropPart->m_stateMask = DUI_STATE_NORMAL;
        }
        DrawFace(dc);
        m_dropPart->DrawFace(dc);
    }
    if (drawText)
        DrawCaption(dc);
    if (m_drawState == 4 && m_record && m_record->drawFocusRect)
        DrawFocusRect(dc, &rect);
}

void CSkinButtonSB::DrawFace(HDC dc)
{
    const int state = std::clamp(m_drawState, 0, 4);
    if (CSkinDrawImage* image = m_stateImages[state]) {
        const int* grid = m_record ? m_record->border9grid : nullptr;
        // Margins clamped to half the part and half the image.
        const int w = m_partRect.right - m_partRect.left, h = m_partRect.bottom - m_partRect.top;
        auto margin = [&](int value, int room, int imageRoom) {
            return std::clamp(value, 0, std::max(0, std::min(room, imageRoom) / 2));
        };
        image->DrawNineGrid(dc, m_partRect.left, m_partRect.top, m_partRect.right, m_partRect.bottom,
                            margin(grid ? grid[0] : 0, w, image->GetWidth()),
                            margin(grid ? grid[1] : 0, h, image->GetHeight()),
                            margin(grid ? grid[2] : 0, w, image->GetWidth()),
                            margin(grid ? grid[3] : 0, h, image->GetHeight()));
    }
    DrawItems(dc, m_partRect);
}

void CSkinButtonSB::DrawCaption(HDC dc)
{
    if (!m_window || !m_record)
        return;
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const int state = std::clamp(m_drawState, 0, 4);
    SetTextColor(dc, m_record->textColours[state]);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ previous = m_font ? SelectObject(dc, m_font) : nullptr;
    RECT place = m_partRect;
    InflateRect(&place, -2, -2);
    if (style & kIconStyle) {
        DrawButtonImage(dc, place, 1, 0);
    } else if (style & kBitmapStyle) {
        DrawButtonImage(dc, place, 0, 0);
    } else {
        const std::string text = captionOf(m_window);
        if (!text.empty()) {
            // The alignment bits are compared as a whole (BS_LEFT | BS_TOP centres both ways).
            const LONG_PTR align = style & 0xF00;
            UINT format = align == 0x100 ? DT_LEFT : align == 0x200 ? DT_RIGHT : DT_CENTER;
            if (style & kMultiLineStyle) {
                format |= DT_WORDBREAK;
                RECT measured = place;
                DrawTextA(dc, text.c_str(), int(text.size()), &measured, format | DT_CALCRECT);
                const int height = measured.bottom - measured.top;
                if (align == 0x400) {
                    place.bottom = place.top + height;
                } else if (align == 0x800) {
                    place.top = place.bottom - height;
                } else {
                    place.top = (place.top + place.bottom) / 2 - height / 2;
                    place.bottom = place.top + height;
                }
            } else {
                format |= DT_SINGLELINE;
                if (align == 0x800)
                    format |= DT_BOTTOM;
                else if (align != 0x400)
                    format |= DT_VCENTER;
            }
            if (state == 2)
                OffsetRect(&place, m_record->textOffset[0], m_record->textOffset[1]);
            DrawTextA(dc, text.c_str(), int(text.size()), &place, format);
        }
    }
    if (previous)
        SelectObject(dc, previous);
}

void CSkinButtonSB::DrawButtonImage(HDC dc, const RECT& rect, int isIcon, int leftAligned)
{
    HANDLE handle = HANDLE(SendMessageA(m_window, BM_GETIMAGE, isIcon ? IMAGE_ICON : IMAGE_BITMAP, 0));
    if (!handle)
        return;
    int width = 0, height = 0;
    HBITMAP bitmap = nullptr;
    ICONINFO info{};
    if (isIcon) {
        if (!GetIconInfo(HICON(handle), &info))
            return;
        bitmap = info.hbmColor ? info.hbmColor : info.hbmMask;
    } else {
        bitmap = HBITMAP(handle);
    }
    BITMAP shape{};
    if (bitmap)
        GetObject(bitmap, sizeof shape, &shape);
    width = shape.bmWidth;
    height = shape.bmHeight;
    const int x = leftAligned ? rect.left : (rect.left + rect.right) / 2 - width / 2;
    const int y = (rect.top + rect.bottom) / 2 - height / 2;
    if (isIcon) {
        DrawIconEx(dc, x, y, HICON(handle), width, height, 0, nullptr, DI_NORMAL);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    } else {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

void CSkinButtonSB::ButtonMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (m_locked)
        return;
    if (!m_hover) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_window;
        track.dwHoverTime = 1;
        TrackMouseEvent(&track);
        m_hover = 1;
        Invalidate(FALSE);
    }
    RelayToolTipEvent(wParam, lParam);
    ItemsMouseMove(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
}

LRESULT CSkinButtonSB::ButtonLButtonDown(WPARAM wParam, LPARAM lParam)
{
    ShowToolTip(FALSE);
    if (m_locked || ItemsLButtonDown(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam))))
        return CallOldProc(WM_LBUTTONDOWN, wParam, lParam);
    SendMessageA(m_window, WM_SETREDRAW, 0, 0);
    const LRESULT result = CallOldProc(WM_LBUTTONDOWN, wParam, lParam);
    SendMessageA(m_window, WM_SETREDRAW, 1, 0);
    const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (!m_dropPart) {
        m_pressed = 1;
        Invalidate(FALSE);
        UpdateWindow(m_window);
    } else if (PtInRect(&m_dropRect, at)) {
        m_dropPart->m_pressed = 1;
        Invalidate(FALSE);
        UpdateWindow(m_window);
        if (CSkinWndManager* engine = PeekSkinEngine())
            engine->PostMessage(::GetParent(m_window), DropPartPressedMessage, WPARAM(m_window), 0);
    } else {
        m_dropPart->m_pressed = 0;
    }
    return result;
}

LRESULT CSkinButtonSB::ButtonLButtonUp(WPARAM wParam, LPARAM lParam)
{
    if (!m_locked) {
        if (ItemsLButtonUp(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)))) {
            ReleaseCapture();
            return 1;
        }
        if (m_dropPart)
            m_dropPart->m_pressed = 0;
        m_pressed = 0;
        Invalidate(FALSE);
    }
    return CallOldProc(WM_LBUTTONUP, wParam, lParam);
}

void CSkinButtonSB::ButtonMouseLeave()
{
    POINT at;
    ::GetCursorPos(&at);
    ::ScreenToClient(m_window, &at);
    if (m_dropPart && m_dropPart->m_pressed && PtInRect(&m_dropRect, at))
        return;
    if (m_dropPart)
        m_dropPart->m_pressed = 0;
    m_hover = 0;
    InvalidateRect(m_window, nullptr, TRUE);
    ItemsMouseMove(0, at.x, at.y);
}

LRESULT CSkinButtonSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case BM_SETSTATE:
    case kUpdateUiStateMessage:
    case WM_LBUTTONDBLCLK:
        return CallWithoutRedraw(message, wParam, lParam);
    case WM_KILLFOCUS: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        Invalidate(FALSE);
        return result;
    }
    case WM_PAINT:
        OnPaint();
        return 1;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        return CSkinBase::OnSetCursor(wParam, lParam);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_MOUSEMOVE:
        ButtonMouseMove(wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        return ButtonLButtonDown(wParam, lParam);
    case WM_LBUTTONUP:
        return ButtonLButtonUp(wParam, lParam);
    case WM_MOUSELEAVE:
        if (!m_locked)
            ButtonMouseLeave();
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterButtonPainters()
{
    SkinPainterKind button = ControlPainterRow<CSkinButtonSB, SkinButtonRecord>(kSkinButton, "button");
    // Push buttons only (the class dispatch also sends types 0 and 1 alone).
    button.accepts = [](HWND window) { return (Real_GetWindowLongA(window, GWL_STYLE) & 0x0F) <= 1; };
    RegisterSkinPainter(button);
}

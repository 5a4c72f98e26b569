// The other "Button" kinds: check boxes and radio buttons (a state glyph beside the caption, on
// the parent's background) and group boxes (a rounded frame, a title band with an optional
// picture, drawn around the siblings it holds without painting over them).
#include <algorithm>
#include <string>

#include "skin/DirectUI.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr UINT kUpdateUiStateMessage = 0x0128; // WM_UPDATEUISTATE
constexpr LONG_PTR kLeftTextStyle = 0x20;

LONG_PTR buttonType(HWND window)
{
    return Real_GetWindowLongA(window, GWL_STYLE) & 0x0F;
}

} // namespace

// ---------------------------------------------------------------- check box and radio button

void CSkinCheckBtnSB::SetSkinRecord(const SkinCheckRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinCheckRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
    BuildItems(const_cast<SkinCheckRecord*>(&record));
}

void CSkinCheckBtnSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    ItemsApplyColourAdjust(hue, saturation, brightness);
    for (CSkinDrawImage*& image : m_images)
        image = nullptr;
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name); };
    for (int state = 0; state < 5; ++state) {
        m_images[state] = image(m_record->uncheckImages[state]);
        m_images[5 + state] = image(m_record->checkedImages[state]);
    }
    if (!m_radio)
        m_images[10] = image(m_record->indeterminateImage);
}

CSkinDrawImage* CSkinCheckBtnSB::ChooseGlyph(LRESULT buttonState) const
{
    const int state = std::clamp(m_drawState, 0, 4);
    if (buttonState & BST_CHECKED)
        return m_images[5 + state] ? m_images[5 + state] : m_images[5];
    if (!m_radio && (buttonState & BST_INDETERMINATE))
        return m_images[10];
    return m_images[state] ? m_images[state] : m_images[0];
}

void CSkinCheckBtnSB::OnPaint()
{
    UpdateState();
    const LRESULT buttonState = SendMessageA(m_window, BM_GETSTATE, 0, 0);
    const bool over = m_hover && !m_pressed;
    if (buttonState & BST_CHECKED)
        m_stateMask = m_drawState == 3 ? 16 : over ? 64 : 32;
    else
        m_stateMask = m_drawState == 3 ? 8 : over ? 256 : 128;
    ::GetClientRect(m_window, &m_client);
    PAINTSTRUCT paint;
    HDC dc = m_radio ? Real_BeginPaint(m_window, &paint) : BeginPaint(m_window, &paint);
    if (dc)
        DrawCheck(dc);
    if (m_radio)
        Real_EndPaint(m_window, &paint);
    else
        EndPaint(m_window, &paint);
}

void CSkinCheckBtnSB::DrawCheck(HDC target)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    const int width = client.right, height = client.bottom;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!target || width <= 0 || height <= 0 || !engine)
        return;
    HDC dc = CreateCompatibleDC(target);
    HBITMAP picture = engine->CreateDib24(target, width, height);
    HGDIOBJ oldPicture = SelectObject(dc, picture);
    engine->DrawParentBackground(m_window, dc, 0, 0, width, height, 255);
    if (CSkinDrawImage* size = m_images[0]) {
        const int glyphWidth = size->GetWidth(), glyphHeight = size->GetHeight();
        RECT caption = client;
        int x = 0;
        if (m_style & kLeftTextStyle) {
            x = client.right - glyphWidth;
            caption.right = client.right - glyphWidth;
        } else {
            caption.left = glyphWidth + 3;
        }
        const int y = (height - glyphHeight) / 2;
        if (CSkinDrawImage* glyph = ChooseGlyph(SendMessageA(m_window, BM_GETSTATE, 0, 0)))
            glyph->DrawTransparent(dc, x, y);
        const std::string text = WholeWindowText(m_window);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ previous = m_font ? SelectObject(dc, m_font) : nullptr;
        if (m_record)
            SetTextColor(dc, m_record->textColours[std::clamp(m_drawState, 0, 4)]);
        DrawTextA(dc, text.c_str(), int(text.size()), &caption, DT_SINGLELINE | DT_VCENTER);
        if (previous)
            SelectObject(dc, previous);
    }
    DrawItems(dc, client);
    if (GetFocus() == m_window && m_record && m_record->drawFocusRect)
        DrawFocusRect(dc, &client);
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldPicture);
    DeleteObject(picture);
    DeleteDC(dc);
}

void CSkinCheckBtnSB::CheckMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (!m_hover) {
        CSkinBase::OnMouseMove(wParam, lParam); // leave and hover tracking, hover set
        Invalidate(FALSE);
    }
    RelayToolTipEvent(wParam, lParam);
    ItemsMouseMove(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
}

void CSkinCheckBtnSB::CheckMouseLeave()
{
    m_pressed = 0;
    CSkinBase::OnMouseLeave();
    POINT at;
    ::GetCursorPos(&at);
    ::ScreenToClient(m_window, &at);
    ItemsMouseMove(0, at.x, at.y);
}

LRESULT CSkinCheckBtnSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case kUpdateUiStateMessage:
        return CallWithoutRedraw(message, wParam, lParam);
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        return CSkinBase::OnSetCursor(wParam, lParam);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_MOUSEMOVE:
        CheckMouseMove(wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        ShowToolTip(FALSE);
        if (!ItemsLButtonDown(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)))) {
            m_pressed = 1;
            Invalidate(FALSE);
            UpdateWindow(m_window);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        if (ItemsLButtonUp(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam))))
            return 0;
        m_pressed = 0;
        Invalidate(FALSE);
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        CheckMouseLeave();
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- group box

void CSkinGroupBtnSB::SetSkinRecord(const SkinGroupBoxRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinGroupBoxRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
    BuildItems(const_cast<SkinGroupBoxRecord*>(&record));
}

int CSkinGroupBtnSB::DrawGroupBox(HDC given)
{
    HDC dc = given ? given : Real_GetDC(m_window);
    if (!dc)
        return 0;
    CSkinWndManager* engine = PeekSkinEngine();
    RECT client;
    ::GetClientRect(m_window, &client);
    HWND parent = ::GetParent(m_window);
    CSkinBase* parentPainter = parent ? CSkinBase::FromWindow(parent) : nullptr;
    const bool frameParent = parentPainter && parentPainter->m_frame;
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    bool paintBackground = true;
    if (frameParent) {
        auto* frame = dynamic_cast<CSkinWndSB*>(parentPainter);
        if (frame && frame->m_record.drawStyle == "nodraw")
            paintBackground = (style & WS_CLIPSIBLINGS) != 0;
    }
    const int saved = SaveDC(dc);
    auto background = [&](const RECT& area) {
        if (frameParent) {
            if (engine)
                engine->DrawParentBackground(m_window, dc, area.left, area.top, area.right, area.bottom, 255);
        } else {
            SetBkColor(dc, engine ? engine->m_commonBackgroundColour : GetSysColor(COLOR_BTNFACE));
            ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
        }
    };
    if (frameParent) {
        // The siblings wholly inside the box are cut out, so the box never paints over them.
        HRGN clip = CreateRectRgnIndirect(&client);
        RECT mine;
        ::GetWindowRect(m_window, &mine);
        for (HWND sibling = ::GetWindow(parent, GW_CHILD); sibling; sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
            if (sibling == m_window || !::IsWindowVisible(sibling))
                continue;
            RECT theirs, both;
            ::GetWindowRect(sibling, &theirs);
            if (!IntersectRect(&both, &theirs, &mine) || !EqualRect(&both, &theirs))
                continue;
            OffsetRect(&theirs, -mine.left, -mine.top);
            HRGN hole = CreateRectRgnIndirect(&theirs);
            CombineRgn(clip, clip, hole, RGN_DIFF);
            DeleteObject(hole);
        }
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
        if (paintBackground)
            background(client);
    } else {
        background(client);
    }

    const std::string title = m_titleText.empty() ? WholeWindowText(m_window) : m_titleText;
    SetTextColor(dc, m_record ? m_record->textColour : 0);
    SetBkMode(dc, TRANSPARENT);
    if (m_font)
        SelectObject(dc, m_font);
    HPEN pen = CreatePen(PS_SOLID, 1, m_borderColour);
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SIZE extent{};
    GetTextExtentPoint32A(dc, title.c_str(), int(title.size()), &extent);

    // The picture part: the button's icon or bitmap when the style asks for one, else the logo.
    const LONG_PTR pictureStyle = style & 0xF0;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    CSkinDrawImage* logo = nullptr;
    int pictureWidth = 0, pictureHeight = 0;
    ICONINFO info{};
    bool missing = false;
    if (pictureStyle == 0x40) {
        icon = HICON(SendMessageA(m_window, BM_GETIMAGE, IMAGE_ICON, 0));
        if (icon && GetIconInfo(icon, &info)) {
            BITMAP shape{};
            GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof shape, &shape);
            pictureWidth = shape.bmWidth;
            pictureHeight = info.hbmColor ? shape.bmHeight : shape.bmHeight / 2;
        } else {
            missing = true;
        }
    } else if (pictureStyle == 0x80) {
        bitmap = HBITMAP(SendMessageA(m_window, BM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP shape{};
        if (bitmap && GetObject(bitmap, sizeof shape, &shape)) {
            pictureWidth = shape.bmWidth;
            pictureHeight = shape.bmHeight;
        } else {
            missing = true;
        }
    } else if (!title.empty() && (logo = m_logo) != nullptr) {
        // The logo marks a caption: a box without one has none (the stock calculator's second
        // box showed a lone dot on its top line).
        pictureWidth = logo->GetWidth();
        pictureHeight = logo->GetHeight();
    }
    const bool picture = pictureWidth > 0;
    int result = 0;
    if (!missing) {
        int half = extent.cy / 2;
        if (pictureHeight / 2 >= half)
            half = pictureHeight / 2;
        const int pictureRoom = picture ? pictureWidth + 10 : 0;
        const int round = m_record ? m_record->borderRound : 0;
        RoundRect(dc, client.left + 1, client.top + half + 1, client.right - 1, client.bottom - 1, round, round);
        const int bandWidth = picture ? pictureRoom + extent.cx : extent.cx + 8;
        RECT band{0, client.top + 1, 0, client.top + 2 * half + 1};
        const LONG_PTR align = m_style & 0x300;
        if (align == 0x300)
            band.left = (client.left + client.right - bandWidth) / 2;
        else if (align == 0x200)
            band.left = client.right - 8 - bandWidth;
        else
            band.left = client.left + 8;
        band.right = band.left + bandWidth;
        if (picture || !title.empty())
            background(band);
        int textLeft = band.left + 5;
        if (picture) {
            const int x = band.left + 5, y = band.top;
            if (icon)
                DrawIconEx(dc, x, y, icon, pictureWidth, pictureHeight, 0, nullptr, DI_NORMAL);
            else if (bitmap) {
                HDC memory = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(memory, bitmap);
                BitBlt(dc, x, y, pictureWidth, pictureHeight, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
            } else if (logo)
                logo->Draw(dc, x, y);
            textLeft = band.left + pictureWidth + 8;
        }
        RECT text{textLeft, band.top + half - extent.cy / 2, band.right, band.bottom};
        DrawTextA(dc, title.c_str(), int(title.size()), &text, DT_VCENTER);
        result = title.empty() ? 0 : 1;
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    RestoreDC(dc, saved);
    DeleteObject(pen);
    if (!given)
        Real_ReleaseDC(m_window, dc);
    return result;
}

LRESULT CSkinGroupBtnSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = Real_BeginPaint(m_window, &paint);
        if (dc)
            DrawGroupBox(dc);
        Real_EndPaint(m_window, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case kUpdateUiStateMessage: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        Invalidate(FALSE);
        return result;
    }
    case WM_ENABLE:
    case WM_SETTEXT: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        DrawGroupBox(nullptr);
        return result;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterCheckPainters()
{
    SkinPainterKind check = ControlPainterRow<CSkinCheckBtnSB, SkinCheckRecord>(kSkinCheckButton, "checkbutton");
    check.accepts = [](HWND window) {
        const LONG_PTR type = buttonType(window);
        return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    };
    RegisterSkinPainter(check);

    // The radio button is a check painter with its own class; its procedure finds it as one.
    SkinPainterKind radio = ControlPainterRow<CSkinCheckBtnSB, SkinCheckRecord>(kSkinRadioButton, "radiobutton");
    radio.create = [](HWND window) -> CSkinBase* { return new CSkinRadioBtnSB(window); };
    radio.accepts = [](HWND window) {
        const LONG_PTR type = buttonType(window);
        return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    };
    RegisterSkinPainter(radio);

    SkinPainterKind group = ControlPainterRow<CSkinGroupBtnSB, SkinGroupBoxRecord>(kSkinGroupBox, "groupbutton");
    group.accepts = [](HWND window) { return buttonType(window) == BS_GROUPBOX; };
    RegisterSkinPainter(group);
}

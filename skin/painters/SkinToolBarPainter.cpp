// The tool-bar painter: after the control's own painting, the bar's background and gripper and
// every visible button (state background, image, text, drop arrow) drawn over the whole window.
#include <cstring>
#include <string>

#include "skin/SkinBarPainters.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinDraw.h"
#include "skin/SkinDrawImage.h"

namespace {

constexpr UINT_PTR kHotTimer = 30496;
constexpr int kArrowWidth = 8;
enum { kButtonNormal, kButtonOver, kButtonDown, kButtonDisabled };

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The image greyed where it covers the background: both buffers get the background, the image
// goes into the first, and every pixel it changed becomes (11 B + 59 G + 30 R) / 100.
void drawGreyed(HDC dc, HIMAGELIST list, int index, int x, int y)
{
    int width = 0, height = 0;
    if (!ImageList_GetIconSize(list, &width, &height) || width <= 0 || height <= 0)
        return;
    CHBitmap drawn, background;
    if (!drawn.Create(width, height, 24) || !background.Create(width, height, 24))
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, background.Handle());
    BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    SelectObject(memory, drawn.Handle());
    BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    ImageList_Draw(list, index, memory, 0, 0, ILD_TRANSPARENT);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            BYTE* pixel = drawn.PixelPtr(column, row);
            const BYTE* under = background.PixelPtr(column, row);
            if (!pixel || !under || std::memcmp(pixel, under, 3) == 0)
                continue;
            const BYTE grey = BYTE((11 * pixel[0] + 59 * pixel[1] + 30 * pixel[2]) / 100);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace

void CSkinToolBarCtrlSB::SetSkinRecord(const SkinToolBarRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinToolBarRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
    UseLateHook();
}

void CSkinToolBarCtrlSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    for (int i = 0; i < 4; ++i)
        m_buttonImages[i] = SkinStoreImage(m_record->buttonImages[i]);
    const std::string* bar[6] = {&m_record->backgroundHorizImage, &m_record->separatorHorizImage,
                                 &m_record->dropHorizImage,       &m_record->backgroundVertImage,
                                 &m_record->separatorVertImage,   &m_record->dropVertImage};
    for (int i = 0; i < 6; ++i)
        m_barImages[i] = SkinStoreImage(*bar[i]);
    m_backgroundColour = SkinShiftedColour(m_record->backgroundColour, hue, saturation, brightness);
}

int CSkinToolBarCtrlSB::HitTest(const POINT* point) const
{
    POINT at{};
    if (point) {
        at = *point;
    } else {
        ::GetCursorPos(&at);
        ::ScreenToClient(m_window, &at);
    }
    return int(SendMessageA(m_window, TB_HITTEST, 0, LPARAM(&at)));
}

void CSkinToolBarCtrlSB::UpdateImageLists()
{
    m_normalImages = HIMAGELIST(SendMessageA(m_window, TB_GETIMAGELIST, 0, 0));
    m_disabledImages = HIMAGELIST(SendMessageA(m_window, TB_GETDISABLEDIMAGELIST, 0, 0));
    m_hotImages = HIMAGELIST(SendMessageA(m_window, TB_GETHOTIMAGELIST, 0, 0));
    if (!m_disabledImages)
        m_disabledImages = m_normalImages;
    if (!m_hotImages)
        m_hotImages = m_normalImages;
}

bool CSkinToolBarCtrlSB::GetButtonText(std::string& text, const TBBUTTON& button) const
{
    text.clear();
    if ((m_extendedStyle & TBSTYLE_EX_MIXEDBUTTONS) && !(button.fsStyle & BTNS_SHOWTEXT))
        return false;
    // The length first (no buffer), then the text into a buffer that holds it.
    const bool listed = button.iString >= 0 && button.iString < 0x10000;
    auto ask = [&](char* buffer, int capacity) {
        return listed ? SendMessageA(m_window, TB_GETSTRINGA, MAKEWPARAM(WORD(capacity), button.iString),
                                     LPARAM(buffer))
                      : SendMessageA(m_window, TB_GETBUTTONTEXTA, WPARAM(button.idCommand), LPARAM(buffer));
    };
    const LRESULT length = ask(nullptr, 0);
    if (length <= 0 || length >= 0xFFFF)
        return false;
    text.assign(size_t(length) + 1, '\0');
    if (ask(text.data(), int(text.size())) <= 0)
        return false;
    text.resize(std::strlen(text.c_str()));
    return !text.empty();
}

void CSkinToolBarCtrlSB::DrawToolBar(HDC dc)
{
    const SIZE size = SkinWindowSize(m_window);
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_record || size.cx <= 0 || size.cy <= 0)
        return;
    RECT outer, client;
    ::GetWindowRect(m_window, &outer);
    ::GetClientRect(m_window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(m_window, &origin);
    const int dx = origin.x - outer.left, dy = origin.y - outer.top;
    m_vertical = client.bottom >= client.right;
    m_style = int(Real_GetWindowLongA(m_window, GWL_STYLE));
    m_extendedStyle = DWORD(SendMessageA(m_window, TB_GETEXTENDEDSTYLE, 0, 0));

    HDC memory = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, size.cx, size.cy);
    HGDIOBJ oldPicture = SelectObject(memory, picture);
    SetBkMode(memory, TRANSPARENT);
    HGDIOBJ oldFont = m_font ? SelectObject(memory, m_font) : nullptr;
    const RECT all{0, 0, size.cx, size.cy};
    CSkinDrawImage* background = m_barImages[m_vertical ? 3 : 0];
    CSkinDrawImage* separator = m_barImages[m_vertical ? 4 : 1];
    CSkinDrawImage* gripper = m_barImages[m_vertical ? 5 : 2];
    if (background && background->HasPixels())
        background->DrawStretched(memory, 0, 0, size.cx, size.cy);
    else
        fill(memory, all, m_backgroundColour);
    if (gripper && gripper->HasPixels()) {
        const int w = gripper->GetWidth(), h = gripper->GetHeight();
        if (m_vertical && dy > 8)
            gripper->DrawTransparent(memory, (size.cx - w) / 2, (9 - h) / 2);
        else if (!m_vertical && dx > 8)
            gripper->DrawTransparent(memory, (9 - w) / 2, (size.cy - h) / 2);
    }

    UpdateImageLists();
    m_hotIndex = HitTest(nullptr);
    const int count = int(SendMessageA(m_window, TB_BUTTONCOUNT, 0, 0));
    const bool flat = (m_style & TBSTYLE_FLAT) != 0, list = (m_style & TBSTYLE_LIST) != 0;
    RECT previous{};
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT r{};
        if (!SendMessageA(m_window, TB_GETBUTTON, WPARAM(i), LPARAM(&button)) || (button.fsState & TBSTATE_HIDDEN) ||
            !SendMessageA(m_window, TB_GETITEMRECT, WPARAM(i), LPARAM(&r)))
            continue;
        OffsetRect(&r, dx, dy);
        if (button.fsStyle & BTNS_SEP) {
            const RECT place = m_vertical ? RECT{previous.left, previous.bottom, previous.right, r.bottom} : r;
            if (separator && separator->HasPixels())
                separator->DrawTransparent(memory, (place.left + place.right - separator->GetWidth()) / 2,
                                           (place.top + place.bottom - separator->GetHeight()) / 2);
            previous = place;
            continue;
        }
        previous = r;
        const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
        const bool greyed = !enabled || (button.fsState & TBSTATE_INDETERMINATE);
        const bool hot = i == m_hotIndex;
        CSkinDrawImage* face = nullptr;
        if (!enabled)
            face = flat ? nullptr : m_buttonImages[kButtonDisabled];
        else if (button.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED))
            face = m_buttonImages[kButtonDown];
        else if (hot && m_mouseState == 2)
            face = m_buttonImages[kButtonDown];
        else if (hot && m_mouseState == 1)
            face = m_buttonImages[kButtonOver];
        else
            face = flat ? nullptr : m_buttonImages[kButtonNormal];
        if (face && face->HasPixels())
            face->DrawNineGrid(memory, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, m_record->rect[0],
                               m_record->rect[1], m_record->rect[2], m_record->rect[3]);

        const bool arrow = ((button.fsStyle & BTNS_DROPDOWN) && (m_extendedStyle & TBSTYLE_EX_DRAWDDARROWS)) ||
                           (button.fsStyle & BTNS_WHOLEDROPDOWN);
        std::string text;
        bool hasText = GetButtonText(text, button);
        HIMAGELIST images = greyed ? m_disabledImages : hot ? m_hotImages : m_normalImages;
        IMAGEINFO info{};
        const bool hasImage = button.iBitmap != I_IMAGENONE && m_normalImages &&
                              ImageList_GetImageInfo(images, button.iBitmap, &info);
        const int iw = info.rcImage.right - info.rcImage.left, ih = info.rcImage.bottom - info.rcImage.top;
        RECT content = r;
        InflateRect(&content, -3, -3);
        RECT arrowRect = content;
        arrowRect.left = r.right - kArrowWidth;
        RECT textRect = content;
        if (arrow)
            textRect.right = r.right - kArrowWidth;
        int x = 0, y = 0;
        if (hasImage && !hasText) {
            x = (r.left + r.right - (arrow ? kArrowWidth : 0) - iw) / 2;
            y = (content.top + content.bottom - ih) / 2;
        } else if (hasImage && list) {
            SIZE extent{};
            GetTextExtentPoint32A(memory, text.c_str(), int(text.size()), &extent);
            if (textRect.right - textRect.left < iw + extent.cx + 2)
                hasText = false;
            x = content.left;
            y = (content.top + content.bottom - ih) / 2;
            textRect.left = content.left + iw + 2;
            textRect.right = textRect.left + extent.cx;
        } else if (hasImage) {
            RECT measure = textRect;
            DrawTextA(memory, text.c_str(), int(text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
            const int h = measure.bottom - measure.top;
            x = (content.left + textRect.right - iw) / 2;
            y = (r.top + r.bottom - ih - h - 2) / 2;
            textRect.top = y + ih + 2;
            textRect.bottom = textRect.top + h;
        }
        if (arrow)
            CHDraw::DrawSkinGlyph(memory, arrowRect.left, arrowRect.top, arrowRect.right, arrowRect.bottom, 2, 0);
        if (hasText) {
            SetTextColor(memory, 0);
            DrawTextA(memory, text.c_str(), int(text.size()), &textRect,
                      list ? DT_SINGLELINE | DT_VCENTER | DT_CENTER : DT_WORDBREAK | DT_BOTTOM | DT_CENTER);
        }
        if (!hasImage)
            continue;
        if (!greyed)
            ImageList_Draw(hot ? m_hotImages : m_normalImages, button.iBitmap, memory, x, y, ILD_TRANSPARENT);
        else if (m_disabledImages != m_normalImages)
            ImageList_Draw(m_disabledImages, button.iBitmap, memory, x, y, ILD_TRANSPARENT);
        else
            drawGreyed(memory, m_normalImages, button.iBitmap, x, y);
    }
    if (oldFont)
        SelectObject(memory, oldFont);
    BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldPicture);
    DeleteObject(picture);
    DeleteDC(memory);
}

LRESULT CSkinToolBarCtrlSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_MOUSEMOVE:
        if (m_mouseState != 2) {
            if (!m_timerRunning) {
                ::SetTimer(m_window, kHotTimer, 200, nullptr);
                m_timerRunning = 1;
            }
            m_mouseState = 1;
            if (HitTest(&point) != m_hotIndex)
                InvalidateRect(m_window, nullptr, FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (HitTest(&point) != -1) {
            m_mouseState = 2;
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        // Released anywhere, a press ends (else the hover look could never clear again).
        if (m_mouseState == 2 || HitTest(&point) != -1) {
            m_mouseState = 1;
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    case WM_TIMER:
        if (wParam == kHotTimer && m_mouseState != 2) {
            POINT cursor;
            RECT outer;
            ::GetCursorPos(&cursor);
            ::GetWindowRect(m_window, &outer);
            if (!PtInRect(&outer, cursor)) {
                ::KillTimer(m_window, kHotTimer);
                m_mouseState = 0;
                m_timerRunning = 0;
                InvalidateRect(m_window, nullptr, FALSE);
            }
        }
        return CallOldProc(message, wParam, lParam);
    default:
        return CSkinBarBase::WindowProc(message, wParam, lParam);
    }
}

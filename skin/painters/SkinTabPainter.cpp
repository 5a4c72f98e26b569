// The tab-control painter: the whole control off screen on the parent's background, every tab
// from the image of its side (above, below, left or right of the page) and selection, the
// selected tab drawn last and a little larger over a rounded page frame, each tab's image-list
// image and text (turned for vertical tabs: upwards on the left, downwards on the right);
// button-style controls draw their tabs with the images of a push-button record.
#include <algorithm>
#include <cstring>
#include <string>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

// An item text longer than this is cut (a broken control never makes us read for ever).
constexpr size_t kLongestItemText = size_t(1) << 20;

constexpr int kTop = 0, kBottom = 3, kLeft = 6, kRight = 9; // first image of each side in the table
constexpr int kNormal = 0, kSelected = 2; // offsets inside a side
constexpr int kButtonNormal = 0, kButtonPressed = 2;

RECT tabRect(HWND tabs, int item)
{
    RECT rect{};
    SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(item), LPARAM(&rect));
    return rect;
}

} // namespace

void CSkinTabCtrlSB::SetSkinRecord(const SkinTabCtrlRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinTabCtrlRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
    m_buttonRecord = SkinButtonRecord{};
    if (m_window && (Real_GetWindowLongA(m_window, GWL_STYLE) & TCS_BUTTONS) && !record.pushButtonLabel.empty())
        if (SkinButtonRecord* button = GetSkinResourceManager()->GetButtonSkin(record.pushButtonLabel))
            m_buttonRecord = *button;
}

void CSkinTabCtrlSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    if (m_window && (Real_GetWindowLongA(m_window, GWL_STYLE) & TCS_BUTTONS)) {
        for (int state = 0; state < 3; ++state)
            m_buttonImages[state] = image(m_buttonRecord.images[state]);
    } else {
        const std::string* sides[4] = {m_record->topImages, m_record->bottomImages, m_record->leftImages,
                                       m_record->rightImages};
        for (int side = 0; side < 4; ++side)
            for (int state = 0; state < 3; ++state)
                m_tabImages[side * 3 + state] = image(sides[side][state]);
    }
    m_borderColour = m_record->borderColour;
    if (hue || saturation || brightness)
        m_borderColour = ShiftColorHSB(m_borderColour, hue, saturation, brightness, 0xFF00FF);
}

void CSkinTabCtrlSB::DrawTabItem(HDC dc, int item, RECT rect, HIMAGELIST images, TabImagePlace place,
                                 TabTextMode mode)
{
    // The tab tells no text length: the buffer grows until the text leaves room in it.
    std::string buffer(1024, '\0');
    TCITEM info{};
    for (;;) {
        info = TCITEM{};
        info.mask = TCIF_TEXT | TCIF_IMAGE;
        info.pszText = buffer.data();
        info.cchTextMax = int(buffer.size());
        buffer[0] = '\0';
        SendMessageA(m_window, TCM_GETITEM, WPARAM(item), LPARAM(&info));
        if (std::strlen(buffer.c_str()) + 2 < buffer.size() || buffer.size() >= kLongestItemText)
            break;
        buffer.assign(buffer.size() * 2, '\0');
    }
    const char* text = buffer.c_str();
    InflateRect(&rect, -2, -2);
    const int length = int(std::strlen(text));
    SIZE extent{0, 0};
    if (length > 0)
        GetTextExtentPoint32A(dc, text, length, &extent);
    // The text's box on the screen: a turned text stands as tall as it is long.
    const SIZE box = mode == kTextAcross ? extent : SIZE{extent.cy, extent.cx};
    if (images && info.iImage >= 0) {
        int width = 0, height = 0;
        ImageList_GetIconSize(images, &width, &height);
        int x = 0, y = 0;
        if (length == 0) {
            x = (rect.left + rect.right - width) / 2;
            y = (rect.top + rect.bottom - height) / 2;
        } else if (place == kImageAbove) {
            x = (rect.left + rect.right - width) / 2;
            y = (rect.top + rect.bottom - height - box.cy) / 2;
            rect.top = y + height;
            if (mode != kTextAcross)
                rect.bottom = rect.top + box.cy;
        } else if (place == kImageBelow) {
            x = (rect.left + rect.right - width) / 2;
            const int top = (rect.top + rect.bottom - height - box.cy) / 2;
            y = top + box.cy;
            rect.top = top;
            rect.bottom = top + box.cy;
        } else {
            // Beside the text, the pair centred.
            x = (rect.left + rect.right - width - 2 - box.cx) / 2;
            y = (rect.top + rect.bottom - height) / 2;
            rect.left = x + width + 2;
            if (mode != kTextAcross)
                rect.right = rect.left + box.cx;
        }
        ImageList_Draw(images, info.iImage, dc, x, y + 1, ILD_TRANSPARENT);
    }
    if (length == 0)
        return;
    if (mode == kTextAcross) {
        const UINT beside = images && info.iImage >= 0 && place == kImageLeft ? 0 : DT_CENTER;
        DrawTextA(dc, text, length, &rect, DT_SINGLELINE | DT_VCENTER | beside | DT_NOPREFIX);
        return;
    }
    // Turned by the selected font's escapement: upwards from the lower left corner of the text's
    // box, downwards from its upper right corner; the box centred in what is left of the tab.
    const int left = (rect.left + rect.right - box.cx) / 2, top = (rect.top + rect.bottom - box.cy) / 2;
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    if (mode == kTextUp)
        TextOutA(dc, left, top + box.cy, text, length);
    else
        TextOutA(dc, left + box.cx, top, text, length);
    SetTextAlign(dc, oldAlign);
}

void CSkinTabCtrlSB::DrawPageFrame(HDC dc, const RECT& page)
{
    if (page.bottom - page.top < 10)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, m_borderColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int round = m_record ? m_record->borderRound : 0;
    RoundRect(dc, page.left, page.top, page.right, page.bottom, round, round);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void CSkinTabCtrlSB::DrawTabs(HDC dc)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    m_client = client;
    const int width = client.right, height = client.bottom;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_record || width <= 0 || height <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, width, height);
    HDC memory = offscreen.dc();
    engine->DrawParentBackground(m_window, memory, 0, 0, width, height, 255);
    RECT page = client;
    SendMessageA(m_window, TCM_ADJUSTRECT, FALSE, LPARAM(&page));
    const int count = int(SendMessageA(m_window, TCM_GETITEMCOUNT, 0, 0));
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const bool vertical = (style & TCS_VERTICAL) != 0;
    // The platform's display rectangle leaves a horizontal strip at the top; tabs placed below
    // the page (TCS_BOTTOM) take their strip from the page's bottom instead.
    if (!vertical && count > 0 && tabRect(m_window, 0).top > height / 2) {
        page.top = client.top + 2;
        page.bottom = std::max(page.top, int(tabRect(m_window, 0).top) - 2);
    }
    auto images = HIMAGELIST(SendMessageA(m_window, TCM_GETIMAGELIST, 0, 0));
    const int selected = int(SendMessageA(m_window, TCM_GETCURSEL, 0, 0));
    // A copy of the font turned for vertical tabs: 900 reads upwards, -900 (TCS_RIGHT) downwards.
    LOGFONT turned{};
    GetObjectA(m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT), sizeof turned, &turned);
    const int escapement = !vertical ? 0 : (style & TCS_RIGHT) ? -900 : 900;
    turned.lfEscapement = turned.lfOrientation = escapement;
    HFONT font = CreateFontIndirectA(&turned);
    HGDIOBJ oldFont = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    const bool buttons = (style & TCS_BUTTONS) != 0;
    static const SkinButtonRecord plainRecord; // the grid of tabs without a button record
    const int* grid = buttons ? m_buttonRecord.border9grid : plainRecord.border9grid;
    auto face = [&](CSkinDrawImage* image, const RECT& rect) {
        if (image)
            image->DrawNineGrid(memory, rect.left, rect.top, rect.right, rect.bottom, grid[0], grid[1], grid[2],
                                grid[3]);
    };
    RECT chosen{};
    int chosenSide = kTop;
    for (int item = 0; item < count; ++item) {
        const RECT rect = tabRect(m_window, item);
        if (rect.left < client.left)
            continue;
        if (buttons) {
            const bool pressed = item == selected;
            SetTextColor(memory, pressed ? m_record->itemTextCheckedColour : m_record->itemTextNormalColour);
            face(m_buttonImages[pressed ? kButtonPressed : kButtonNormal], rect);
            if (escapement == 900)
                DrawTabItem(memory, item, rect, images, kImageBelow, kTextUp);
            else
                DrawTabItem(memory, item, rect, images, kImageAbove, escapement ? kTextDown : kTextAcross);
            continue;
        }
        const int side = vertical ? (rect.left < page.left ? kLeft : kRight)
                                  : (rect.top >= page.bottom - 1 ? kBottom : kTop);
        if (side == kBottom)
            m_tabsAtBottom = 1;
        if (item == selected) {
            chosen = rect;
            chosenSide = side;
            continue;
        }
        SetTextColor(memory, m_record->itemTextNormalColour);
        face(m_tabImages[side + kNormal], rect);
        // Unselected vertical tabs carry their image above the text, horizontal ones beside it.
        if (vertical)
            DrawTabItem(memory, item, rect, images, kImageAbove, side == kLeft ? kTextUp : kTextDown);
        else
            DrawTabItem(memory, item, rect, images, kImageLeft, kTextAcross);
    }
    if (!buttons) {
        DrawPageFrame(memory, page);
        if (selected >= 0 && selected < count && !IsRectEmpty(&chosen)) {
            // Vertical: 2 pixels more on every side; else 2 to the sides and the top, 1 below.
            RECT grown{std::max(client.left, chosen.left - 2), std::max(client.top, chosen.top - 2),
                       std::min(client.right, chosen.right + 2),
                       std::min(client.bottom, chosen.bottom + (vertical ? 2 : 1))};
            SetTextColor(memory, m_record->itemTextCheckedColour);
            face(m_tabImages[chosenSide + kSelected], grown);
            if (chosenSide == kLeft)
                DrawTabItem(memory, selected, grown, images, kImageBelow, kTextUp);
            else if (chosenSide == kRight)
                DrawTabItem(memory, selected, grown, images, kImageAbove, kTextDown);
            else
                DrawTabItem(memory, selected, grown, images, kImageLeft, kTextAcross);
        }
    }
    SelectObject(memory, oldFont);
    DeleteObject(font);
    offscreen.CopyTo(dc);
}

LRESULT CSkinTabCtrlSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENABLE: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        InvalidateRect(m_window, nullptr, TRUE);
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = Real_BeginPaint(m_window, &paint);
        if (dc) {
            // The pages shown on the control keep their own painting.
            for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (!::IsWindowVisible(child))
                    continue;
                RECT box;
                ::GetWindowRect(child, &box);
                MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&box), 2);
                ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
            }
            DrawTabs(dc);
        }
        Real_EndPaint(m_window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_MOUSEMOVE:
        CSkinBase::OnMouseMove(wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hover = 0;
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterTabPainters()
{
    RegisterSkinPainter(ControlPainterRow<CSkinTabCtrlSB, SkinTabCtrlRecord>(kSkinTabCtrl, "tabctrl"));
}

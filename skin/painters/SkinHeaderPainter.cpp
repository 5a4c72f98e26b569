// The header painter: the whole header off screen on the parent's background, each item from
// its state image (normal, hover, pressed) as a nine-grid with its image-list image and text (or
// its layout of skin elements), separators on the item edges, the rest of the header right of
// the last item in the normal image, and the skin's item height kept through every layout.
#include <algorithm>
#include <cstring>
#include <string>

#include "skin/DirectUI.h"
#include "skin/SkinControlPainterRow.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

// An item text longer than this is cut (a broken control never makes us read for ever).
constexpr size_t kLongestItemText = size_t(1) << 20;

constexpr int kNormal = 0, kOver = 1, kDown = 2;
constexpr int kTextInset = 6;

RECT itemRect(HWND header, int item)
{
    RECT rect{};
    SendMessageA(header, HDM_GETITEMRECT, WPARAM(item), LPARAM(&rect));
    return rect;
}

bool inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

void CSkinHeaderSB::SetSkinRecord(const SkinHeaderRecord& record, int attachMode)
{
    m_ownRecord = std::make_unique<SkinHeaderRecord>(record);
    m_record = m_ownRecord.get();
    m_record->position.reserved = attachMode;
    SetLayoutPos(m_record);
}

void CSkinHeaderSB::ApplyColourAdjust(int, int, int)
{
    if (!m_record)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    for (int state = 0; state < 3; ++state)
        m_itemImages[state] = image(m_record->itemImages[state]);
    m_separator = image(m_record->separatorImage);
}

int CSkinHeaderSB::HitTest(POINT point) const
{
    const int count = int(SendMessageA(m_window, HDM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item)
        if (inside(itemRect(m_window, item), point))
            return item;
    return -1;
}

void CSkinHeaderSB::DrawItemText(HDC dc, int item, RECT rect, COLORREF colour)
{
    rect.left += kTextInset;
    rect.right -= kTextInset;
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    // The header tells no text length: the buffer grows until the text leaves room in it.
    std::string text(256, '\0');
    HDITEM info{};
    for (;;) {
        info = HDITEM{};
        info.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
        info.pszText = text.data();
        info.cchTextMax = int(text.size());
        text[0] = '\0';
        SendMessageA(m_window, HDM_GETITEM, WPARAM(item), LPARAM(&info));
        if (std::strlen(text.c_str()) + 2 < text.size() || text.size() >= kLongestItemText)
            break;
        text.assign(text.size() * 2, '\0');
    }
    text.resize(std::strlen(text.c_str()));
    auto images = HIMAGELIST(SendMessageA(m_window, HDM_GETIMAGELIST, 0, 0));
    if (images && (info.fmt & HDF_IMAGE) && info.iImage >= 0) {
        int width = 0, height = 0;
        ImageList_GetIconSize(images, &width, &height);
        ImageList_Draw(images, info.iImage, dc, rect.left, rect.top + (rect.bottom - rect.top - height) / 2,
                       ILD_TRANSPARENT);
        rect.left += width + kTextInset;
    }
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if ((info.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
        format |= DT_CENTER;
    else if ((info.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
        format |= DT_RIGHT;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextA(dc, text.c_str(), int(text.size()), &rect, format);
    if (oldFont)
        SelectObject(dc, oldFont);
}

void CSkinHeaderSB::DrawHeader(HDC dc)
{
    const int count = int(SendMessageA(m_window, HDM_GETITEMCOUNT, 0, 0));
    if (count <= 0 || !m_record)
        return;
    RECT client;
    ::GetClientRect(m_window, &client);
    const int width = client.right, height = client.bottom;
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || width <= 0 || height <= 0)
        return;
    SkinOffscreen offscreen(*engine, dc, width, height);
    HDC memory = offscreen.dc();
    engine->DrawParentBackground(m_window, memory, 0, 0, width, height, 255);
    const int* grid = m_record->border9grid;
    auto face = [&](CSkinDrawImage* image, const RECT& rect) {
        if (image)
            image->DrawNineGrid(memory, rect.left, rect.top, rect.right, rect.bottom, grid[0], grid[1], grid[2],
                                grid[3]);
    };
    auto separator = [&](int x, const RECT& rect) {
        if (m_separator)
            m_separator->DrawTransparent(memory, x - m_separator->GetWidth() / 2,
                                         rect.top + (rect.bottom - rect.top - m_separator->GetHeight()) / 2);
    };
    int lastRight = 0;
    RECT last{};
    for (int item = 0; item < count; ++item) {
        const RECT rect = itemRect(m_window, item);
        if (rect.right <= rect.left)
            continue;
        if (rect.left >= width)
            break;
        int state = kNormal;
        if (item == m_hotItem)
            state = m_pressed ? kDown : kOver;
        face(m_itemImages[state] ? m_itemImages[state] : m_itemImages[kNormal], rect);
        SkinCell* cell = FindCell(item);
        if (cell && cell->layout)
            cell->layout->Draw(memory, this, rect.left, rect.top, rect.right, rect.bottom);
        else
            DrawItemText(memory, item, rect, m_record->itemTextColours[state]);
        separator(rect.left, rect);
        lastRight = rect.right;
        last = rect;
    }
    if (lastRight > 0 && lastRight < width) {
        face(m_itemImages[kNormal], RECT{lastRight, 0, width, height});
        separator(lastRight, last);
    }
    offscreen.CopyTo(dc);
}

LRESULT CSkinHeaderSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = Real_BeginPaint(m_window, &paint);
        ::GetClientRect(m_window, &m_client);
        if (dc)
            DrawHeader(dc);
        Real_EndPaint(m_window, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        PaintBackground(HDC(wParam), lParam, TRUE);
        return 1;
    case WM_SETCURSOR:
        return ItemsSetCursor() ? 1 : CallOldProc(message, wParam, lParam);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_MOUSEMOVE: {
        CSkinBase::OnMouseMove(wParam, lParam);
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        const int hot = HitTest(point);
        if (hot != m_hotItem) {
            if (m_hotItem >= 0)
                InvalidateCell(m_hotItem);
            m_hotItem = hot;
            if (hot >= 0)
                InvalidateCell(hot);
        }
        const LRESULT result = CallOldProc(message, wParam, lParam);
        if (SkinCell* cell = m_hotItem >= 0 ? FindCell(m_hotItem) : nullptr; cell && cell->layout)
            m_hoverItem = cell->layout->MouseMove(UINT(wParam), point.x, point.y);
        return result;
    }
    case WM_LBUTTONDOWN: {
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (SkinCell* cell = m_hotItem >= 0 ? FindCell(m_hotItem) : nullptr;
            cell && cell->layout && cell->layout->LButtonDown(UINT(wParam), point.x, point.y))
            return 0;
        m_pressed = 1;
        if (m_hotItem >= 0)
            InvalidateCell(m_hotItem);
        return CallOldProc(message, wParam, lParam);
    }
    case WM_LBUTTONUP:
        m_pressed = 0;
        if (m_hotItem >= 0)
            InvalidateCell(m_hotItem);
        return CallOldProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
        m_hover = 0;
        m_pressed = 0;
        if (m_hotItem >= 0) {
            m_hotItem = -1;
            Invalidate(FALSE);
        }
        return CallOldProc(message, wParam, lParam);
    case HDM_LAYOUT: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (m_record && m_record->itemHeight > 0 && layout && layout->prc && layout->pwpos) {
            // The old procedure moved the rectangle's top by its own height: the skin's replaces it.
            layout->prc->top += m_record->itemHeight - layout->pwpos->cy;
            layout->pwpos->cy = m_record->itemHeight;
        }
        return result;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void RegisterHeaderPainters()
{
    RegisterSkinPainter(ControlPainterRow<CSkinHeaderSB, SkinHeaderRecord>(kSkinHeader, "header"));
}

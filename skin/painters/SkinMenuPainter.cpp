// The pop-up menu window painter: owner-drawn items made and given back, the frame and client
// background from the menu record's images, and every item drawn off screen.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "skin/SkinDraw.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinMenuManager.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr ULONG_PTR kBitmapDataFloor = 8096;

SkinMenuItemRecord* convertedRecord(ULONG_PTR data)
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !data)
        return nullptr;
    return static_cast<SkinMenuItemRecord*>(engine->FindPopupItem(reinterpret_cast<SkinOwnerDrawItem*>(data)));
}

} // namespace

CSkinPopupMenuPainter::CSkinPopupMenuPainter(HWND window) : CSkinMenuSB(window) {}

CSkinPopupMenuPainter::~CSkinPopupMenuPainter()
{
    if (m_clientBitmap)
        DeleteObject(m_clientBitmap);
    if (m_frameBitmap)
        DeleteObject(m_frameBitmap);
}

void CSkinPopupMenuPainter::SetRecord(const SkinMenuRecord& record, int topLevel)
{
    m_record = record;
    m_topLevel = topLevel;
    // Values a skin cannot mean: small part offsets and alpha below 1.
    if (m_record.partOffset <= 5)
        m_record.partOffset = 5;
    if (m_record.backgroundAlpha < 1)
        m_record.backgroundAlpha = 255;
    for (int& width : m_record.borderWidth)
        width = std::clamp(width, 0, 64);
    for (int& margin : m_record.border9grid)
        margin = std::max(0, margin);
}

void CSkinPopupMenuPainter::ApplySkin()
{
    m_font = m_record.font.empty() ? nullptr : GetSkinResourceManager()->GetFont(m_record.font.c_str());
}

void CSkinPopupMenuPainter::ApplyColourAdjust(int, int, int)
{
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    m_backgroundImage = image(m_record.backgroundImage);
    m_hoverImage = image(m_record.itemBackgroundOverImage);
    m_separatorImage = image(m_record.separatorImage);
    m_arrowImage = image(m_record.arrowImage);
    if (m_record.reserved3 == 0 && m_hoverImage)
        m_record.reserved3 = m_hoverImage->GetHeight(); // the item height
    if (m_record.reserved4[0] == 0 && m_separatorImage)
        m_record.reserved4[0] = m_separatorImage->GetHeight(); // the separator height
}

void CSkinPopupMenuPainter::ConvertItems()
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_menu)
        return;
    bool applicationItems = false;
    const int count = GetMenuItemCount(m_menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_BITMAP | MIIM_FTYPE;
        if (!GetMenuItemInfo(m_menu, UINT(i), TRUE, &info))
            continue;
        if ((info.fType & MFT_OWNERDRAW) || (info.dwItemData > kBitmapDataFloor && info.hbmpItem)) {
            auto* barItem = engine->FindMenuBarItem(reinterpret_cast<SkinOwnerDrawItem*>(info.dwItemData));
            if (!barItem) {
                applicationItems = applicationItems || !convertedRecord(info.dwItemData);
                continue;
            }
            engine->m_menuBarItems.erase(barItem);
            delete barItem;
            info.fType &= ~UINT(MFT_OWNERDRAW);
            info.dwItemData = 0;
        }
        auto* record = new SkinMenuItemRecord();
        record->menu = m_menu;
        record->position = i;
        record->previousData = info.dwItemData;
        record->previousBitmap = info.hbmpItem;
        engine->m_popupItems[record] = record;
        MENUITEMINFO changed{};
        changed.cbSize = sizeof changed;
        changed.fMask = MIIM_DATA | MIIM_BITMAP | MIIM_FTYPE;
        changed.fType = info.fType | MFT_OWNERDRAW;
        changed.hbmpItem = nullptr;
        changed.dwItemData = reinterpret_cast<ULONG_PTR>(record);
        SetMenuItemInfo(m_menu, UINT(i), TRUE, &changed);
    }
    if (applicationItems)
        engine->m_ownerDrawnMenus[m_menu] = m_menu;
}

void CSkinPopupMenuPainter::RestoreItems()
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_menu || !IsMenu(m_menu))
        return;
    const int count = GetMenuItemCount(m_menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_FTYPE;
        if (!GetMenuItemInfo(m_menu, UINT(i), TRUE, &info) || !(info.fType & MFT_OWNERDRAW))
            continue;
        SkinMenuItemRecord* record = convertedRecord(info.dwItemData);
        if (!record)
            continue;
        MENUITEMINFO back{};
        back.cbSize = sizeof back;
        back.fMask = MIIM_DATA | MIIM_BITMAP | MIIM_FTYPE;
        back.fType = info.fType & ~UINT(MFT_OWNERDRAW);
        back.hbmpItem = record->previousBitmap;
        back.dwItemData = record->previousData;
        if (SetMenuItemInfo(m_menu, UINT(i), TRUE, &back)) {
            engine->m_popupItems.erase(record);
            delete record;
        }
    }
    engine->m_ownerDrawnMenus.erase(m_menu);
}

void CSkinPopupMenuPainter::OnMenuDestroy()
{
    RestoreItems();
    // The menu is closing: nothing may point at its owner or its drawing any more.
    MenuState().owner = nullptr;
    MenuState().offscreenDC = nullptr;
}

HBITMAP CSkinPopupMenuPainter::RenderFrameBitmap()
{
    RECT outer;
    GetWindowRect(&outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    HBITMAP image = m_backgroundImage ? m_backgroundImage->GetBitmap() : nullptr;
    if (!image || width <= 0 || height <= 0)
        return nullptr;
    const int W = m_backgroundImage->GetWidth(), H = m_backgroundImage->GetHeight();
    const int bl = m_record.borderWidth[0], bt = m_record.borderWidth[1], br = m_record.borderWidth[2],
              bb = m_record.borderWidth[3];
    const int ol = std::clamp(m_record.borderOffset[0], 0, W / 2), ot = std::clamp(m_record.borderOffset[1], 0, H / 2);
    const int orr = std::clamp(m_record.borderOffset[2], 0, W / 2), ob = std::clamp(m_record.borderOffset[3], 0, H / 2);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateSkinDib32(width, height);
    {
        SkinSelectedBitmap target(screen, bitmap);
        SkinSelectedBitmap source(screen, image);
        // Pieces of one pixel at the least: a border's width may be 0.
        auto tile = [&](int x, int y, int w, int h, int sx, int sy, int tileW, int tileH, bool down) {
            CHDraw::TileBlt(target.dc, x, y, w, h, source.dc, sx, sy, std::max(1, tileW), std::max(1, tileH), down);
        };
        tile(0, ot, bl, height - ot - ob, 0, ot, bl, H - ot - ob, true);
        tile(width - br, ot, br, height - ot - ob, W - br, ot, br, H - ot - ob, true);
        tile(ol, 0, width - ol - orr, bt, ol, 0, W - ol - orr, bt, false);
        tile(ol, height - bb, width - ol - orr, bb, ol, H - bb, W - ol - orr, bb, false);
        BitBlt(target.dc, 0, 0, ol, ot, source.dc, 0, 0, SRCCOPY);
        BitBlt(target.dc, 0, height - ob, ol, ob, source.dc, 0, H - ob, SRCCOPY);
        BitBlt(target.dc, width - orr, 0, orr, ot, source.dc, W - orr, 0, SRCCOPY);
        BitBlt(target.dc, width - orr, height - ob, orr, ob, source.dc, W - orr, H - ob, SRCCOPY);
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void CSkinPopupMenuPainter::PaintFrame(HDC given)
{
    if (!m_frameBitmap)
        m_frameBitmap = RenderFrameBitmap();
    if (!m_frameBitmap)
        return;
    HDC dc = given ? given : Real_GetWindowDC(m_window);
    RECT outer;
    GetWindowRect(&outer);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    RECT client;
    GetClientRect(&client);
    OffsetRect(&client, origin.x - outer.left, origin.y - outer.top);
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    {
        SkinSelectedBitmap source(dc, m_frameBitmap);
        BitBlt(dc, 0, 0, outer.right - outer.left, outer.bottom - outer.top, source.dc, 0, 0, SRCCOPY);
    }
    RestoreDC(dc, saved);
    if (!given)
        Real_ReleaseDC(m_window, dc);
}

void CSkinPopupMenuPainter::UpdateWindowRegion()
{
    RECT outer;
    GetWindowRect(&outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    HRGN region = CreateRectRgn(0, 0, width, height);
    if (m_backgroundImage && m_frameBitmap && !(Real_GetWindowLongA(m_window, GWL_STYLE) & WS_CHILD)) {
        const COLORREF key = m_backgroundImage->GetKeyColor();
        const int bl = m_record.borderWidth[0], bt = m_record.borderWidth[1], br = m_record.borderWidth[2],
                  bb = m_record.borderWidth[3];
        HDC probe = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(probe, m_frameBitmap);
        auto cut = [&](int x, int y) {
            if (GetPixel(probe, x, y) != key)
                return;
            HRGN dot = CreateRectRgn(x, y, x + 1, y + 1);
            CombineRgn(region, region, dot, RGN_DIFF);
            DeleteObject(dot);
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < std::min(bl, width); ++x)
                cut(x, y);
            for (int x = std::max(0, width - br); x < width; ++x)
                cut(x, y);
            if (y < bt || y >= height - bb)
                for (int x = bl; x < width - br; ++x)
                    cut(x, y);
        }
        SelectObject(probe, old);
        DeleteDC(probe);
    }
    Real_SetWindowRgn(m_window, region, TRUE);
}

void CSkinPopupMenuPainter::ApplyAlpha()
{
    if (m_record.backgroundAlpha >= 255)
        return;
    CSkinWndManager* engine = PeekSkinEngine();
    const LONG_PTR exStyle = Real_GetWindowLongA(m_window, GWL_EXSTYLE);
    Real_SetWindowLongA(m_window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    if (engine && engine->m_setLayeredAttributes)
        engine->m_setLayeredAttributes(m_window, 0, BYTE(m_record.backgroundAlpha), LWA_ALPHA);
    else
        SetLayeredWindowAttributes(m_window, 0, BYTE(m_record.backgroundAlpha), LWA_ALPHA);
}

void CSkinPopupMenuPainter::DrawBar(CSkinDrawImage* image, HDC dc, const RECT& place)
{
    if (!image || place.right <= place.left)
        return;
    const int cap = std::min(m_record.partOffset, image->GetWidth() / 2);
    const int height = std::min<int>(place.bottom - place.top, image->GetHeight());
    const int top = place.top + ((place.bottom - place.top) - height) / 2;
    image->DrawThreePart(dc, place.left, top, place.right, top + height, cap, cap, 0);
}

void CSkinPopupMenuPainter::DrawClientBackground(HDC dc, const RECT& client)
{
    if (!m_backgroundImage)
        return;
    const int W = m_backgroundImage->GetWidth(), H = m_backgroundImage->GetHeight();
    const int left = m_record.borderWidth[0], top = m_record.borderWidth[1] + m_record.reserved2;
    const int right = W - m_record.borderWidth[2], bottom = H - m_record.borderWidth[3];
    if (right <= left || bottom <= top)
        return;
    auto margin = [](int value, int room) { return std::clamp(value, 0, std::max(0, room / 2)); };
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    m_backgroundImage->FillNineGrid(dc, client.left, client.top, client.right, client.bottom,
                                    std::min(margin(m_record.border9grid[0], (right - left) * 2), cw),
                                    margin(m_record.border9grid[1], std::min(bottom - top, ch)),
                                    margin(m_record.border9grid[2], std::min(right - left, cw)),
                                    margin(m_record.border9grid[3], std::min(bottom - top, ch)), left, top,
                                    right, bottom);
}

void CSkinPopupMenuPainter::PaintMenu(HDC given)
{
    if (!m_backgroundImage || !m_menu || !IsMenu(m_menu))
        return;
    RECT client;
    GetClientRect(&client);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0)
        return;
    HDC dc = given ? given : GetDC(m_window);
    if (m_clientBitmap)
        DeleteObject(m_clientBitmap);
    m_clientBitmap = CreateSkinDib32(width, height);
    {
        SkinSelectedBitmap memory(dc, m_clientBitmap);
        HBRUSH fill = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(memory.dc, &client, fill);
        DeleteObject(fill);
        DrawClientBackground(memory.dc, client);
        SetBkMode(memory.dc, TRANSPARENT);
        POINT origin{0, 0};
        int first = MenuItemFromPoint(m_window, m_menu, [&] {
            ClientToScreen(m_window, &origin);
            return origin;
        }());
        if (first < 1)
            first = 0;
        const int count = GetMenuItemCount(m_menu);
        for (int i = first; i < count; ++i) {
            RECT item;
            if (!GetMenuItemRect(m_window, m_menu, UINT(i), &item))
                continue;
            ::ScreenToClient(m_window, reinterpret_cast<POINT*>(&item.left));
            ::ScreenToClient(m_window, reinterpret_cast<POINT*>(&item.right));
            if (item.bottom > height)
                break;
            char text[256] = {};
            MENUITEMINFO info{};
            info.cbSize = sizeof info;
            info.fMask = 0x1EF;
            info.dwTypeData = text;
            info.cch = sizeof text;
            if (!GetMenuItemInfo(m_menu, UINT(i), TRUE, &info))
                continue;
            if (i == m_lastSelected)
                info.fState |= MFS_HILITE;
            const bool separator = (info.fType & MFT_SEPARATOR) ||
                                   (!info.hSubMenu && (GetMenuState(m_menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR));
            if ((info.fType & MFT_OWNERDRAW) && !convertedRecord(info.dwItemData))
                DrawOwnerItem(memory.dc, item, info);
            else if (separator)
                DrawSeparator(memory.dc, item);
            else
                DrawTextItem(memory.dc, item, info, text);
        }
        BitBlt(dc, 0, 0, width, height, memory.dc, 0, 0, SRCCOPY);
    }
    if (!given)
        ReleaseDC(m_window, dc);
}

void CSkinPopupMenuPainter::DrawTextItem(HDC dc, const RECT& item, const MENUITEMINFO& info, const char* text)
{
    COLORREF colour = m_record.itemTextNormalColour;
    if (info.fState & (MFS_GRAYED | MFS_DISABLED)) {
        colour = m_record.itemTextDisableColour;
    } else if (info.fState & MFS_HILITE) {
        colour = m_record.itemTextOverColour;
        DrawBar(m_hoverImage, dc, item);
    }
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = m_font ? m_font : ((info.fState & MFS_DEFAULT) ? MenuState().boldFont : MenuState().normalFont);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT place = item;
    place.left = item.left + m_record.border9grid[0] + 2;
    std::string caption = text ? text : "";
    const size_t tab = caption.find('\t');
    const UINT format = DT_SINGLELINE | DT_VCENTER;
    const std::string before = caption.substr(0, tab);
    DrawTextA(dc, before.c_str(), int(before.size()), &place, format | DT_LEFT);
    if (tab != std::string::npos) {
        const std::string after = caption.substr(tab + 1);
        RECT right = place;
        right.right -= 6;
        DrawTextA(dc, after.c_str(), int(after.size()), &right, format | DT_RIGHT);
    }
    if (previous)
        SelectObject(dc, previous);
    if (info.hSubMenu)
        DrawSubMenuArrow(dc, item, info, before.c_str());
    DrawItemIcon(dc, item, info);
}

void CSkinPopupMenuPainter::DrawSubMenuArrow(HDC dc, const RECT& item, const MENUITEMINFO& info, const char* text)
{
    const int middle = (item.top + item.bottom) / 2;
    if (CSkinDrawImage* icon = text ? GetSkinResourceManager()->GetImageByName(text) : nullptr)
        icon->DrawTransparent(dc, item.left + 3, middle - icon->GetHeight() / 2);
    if (m_arrowImage) {
        m_arrowImage->DrawTransparent(dc, item.right - 2 - m_arrowImage->GetWidth(), middle - m_arrowImage->GetHeight() / 2);
        return;
    }
    const bool disabled = info.fState & (MFS_GRAYED | MFS_DISABLED);
    CHDraw::DrawSkinGlyph(dc, item.right - 10, item.top, item.right - 2, item.bottom, 1,
                          disabled ? m_record.itemTextDisableColour : m_record.itemTextNormalColour);
}

void CSkinPopupMenuPainter::DrawItemIcon(HDC dc, const RECT& item, const MENUITEMINFO& info)
{
    const int middle = (item.top + item.bottom) / 2;
    char key[16];
    std::snprintf(key, sizeof key, "%u", info.wID);
    if (CSkinDrawImage* icon = GetSkinResourceManager()->GetImageByName(key)) {
        icon->DrawTransparent(dc, item.left + 3, middle - icon->GetHeight() / 2);
        return;
    }
    const bool disabled = info.fState & (MFS_GRAYED | MFS_DISABLED);
    const COLORREF colour = disabled ? m_record.itemTextDisableColour : m_record.itemTextNormalColour;
    auto mark = [&](HBITMAP bitmap) {
        BITMAP size{};
        if (!bitmap || !GetObject(bitmap, sizeof size, &size))
            return false;
        SkinSelectedBitmap source(dc, bitmap);
        TransparentStretchBlt(dc, item.left + 3, middle - 8, size.bmWidth, size.bmHeight, source.dc, 0, 0,
                              size.bmWidth, size.bmHeight, RGB(255, 0, 255));
        return true;
    };
    int glyph = 0;
    if (info.fState & MFS_CHECKED) {
        if (mark(info.hbmpChecked))
            return;
        glyph = (info.fType & MFT_RADIOCHECK) ? 4 : 3;
    } else {
        if (mark(info.hbmpUnchecked))
            return;
        if (SkinMenuItemRecord* record = convertedRecord(info.dwItemData)) {
            switch (reinterpret_cast<intptr_t>(record->previousBitmap)) {
            case 8: glyph = 7; break;
            case 9: glyph = 5; break;
            case 10: glyph = 8; break;
            case 11: glyph = 6; break;
            default: break;
            }
        }
    }
    if (glyph)
        CHDraw::DrawSkinGlyph(dc, item.left + 2, item.top, item.left + 18, item.bottom, glyph, colour);
}

void CSkinPopupMenuPainter::DrawSeparator(HDC dc, const RECT& item)
{
    DrawBar(m_separatorImage, dc, RECT{item.left + 3, item.top, item.right - 3, item.bottom});
}

void CSkinPopupMenuPainter::DrawOwnerItem(HDC dc, const RECT& item, const MENUITEMINFO& info)
{
    const int width = item.right - item.left, height = item.bottom - item.top;
    if (width <= 0 || height <= 0)
        return;
    // The owner draws into a buffer of the item's size, which then takes the item's place in
    // the client picture (so the owner's drawing stays visible).
    HBITMAP buffer = CreateSkinDib32(width, height);
    {
        SkinSelectedBitmap itemDC(dc, buffer);
        BitBlt(itemDC.dc, 0, 0, width, height, dc, item.left, item.top, SRCCOPY);
        SetBkMode(itemDC.dc, TRANSPARENT);
        if (m_font)
            SelectObject(itemDC.dc, m_font);
        SkinMenuState& state = MenuState();
        state.offscreenDC = itemDC.dc;
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        draw.itemID = info.wID;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = ((info.fState & MFS_CHECKED) ? 8 : 0) | ((info.fState & MFS_HILITE) ? 1 : 0) |
                         ((info.fState & (MFS_GRAYED | MFS_DISABLED)) ? 6 : 0) | ((info.fState & MFS_DEFAULT) ? 0x20 : 0);
        draw.hwndItem = reinterpret_cast<HWND>(m_menu);
        draw.hDC = itemDC.dc;
        draw.rcItem = RECT{0, 0, width, height};
        draw.itemData = info.dwItemData;
        if (state.owner && IsWindow(state.owner))
            SendMessageA(state.owner, WM_DRAWITEM, 0, LPARAM(&draw));
        state.offscreenDC = nullptr;
        if (info.fState & MFS_HILITE)
            DrawBar(m_hoverImage, itemDC.dc, RECT{0, 0, width, height});
        BitBlt(dc, item.left, item.top, width, height, itemDC.dc, 0, 0, SRCCOPY);
    }
    DeleteObject(buffer);
    if (info.hSubMenu)
        DrawSubMenuArrow(dc, item, info, nullptr);
}

LRESULT CSkinPopupMenuPainter::OnMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        if (m_frameBitmap)
            DeleteObject(m_frameBitmap);
        m_frameBitmap = RenderFrameBitmap();
        UpdateWindowRegion();
        return CallOldProc(message, wParam, lParam);
    }
    case WM_SETCURSOR:
        return CSkinBase::OnSetCursor(wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
        // The platform's menu window has no frame of its own: every level grows by the skin's.
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        if (position && !(position->flags & SWP_NOSIZE)) {
            position->cx += m_record.borderWidth[0] + m_record.borderWidth[2];
            position->cy += m_record.borderWidth[1] + m_record.borderWidth[3];
        }
        if (position && MenuState().positioning && !(position->flags & SWP_NOMOVE) && m_menu) {
            if (CSkinWndManager* engine = PeekSkinEngine()) {
                POINT at = engine->GetMenuPopupPoint(m_menu);
                if (at.x != -100 && at.y != -100) {
                    RECT outer;
                    GetWindowRect(&outer);
                    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
                    position->x = std::max(0, std::min<int>(at.x, cx - (outer.right - outer.left)));
                    position->y = std::max(0, std::min<int>(at.y, cy - (outer.bottom - outer.top)));
                }
            }
        }
        return CallOldProc(message, wParam, lParam);
    }
    case WM_WINDOWPOSCHANGED:
        return CallOldProc(message, wParam, lParam);
    case WM_NCCALCSIZE: {
        RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                : reinterpret_cast<RECT*>(lParam);
        if (proposed) {
            proposed->left += m_record.borderWidth[0];
            proposed->top += m_record.borderWidth[1] + m_record.reserved2;
            proposed->right -= m_record.borderWidth[2];
            proposed->bottom -= m_record.borderWidth[3];
            proposed->right = std::max(proposed->left, proposed->right);
            proposed->bottom = std::max(proposed->top, proposed->bottom);
            if (wParam)
                reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[1] = *proposed;
        }
        return 0;
    }
    case WM_NCPAINT:
        PaintFrame(nullptr);
        return 1;
    case MN_SIZEWINDOW: {
        m_menu = HMENU(SendMessageA(m_window, MN_GETHMENU, 0, 0));
        MenuState().owner = nullptr;
        MenuState().offscreenDC = nullptr;
        if (!IsMenu(m_menu)) {
            m_menu = nullptr;
        } else if (!m_converting) {
            m_converting = 1;
            ConvertItems();
            m_converting = 0;
        }
        return CallOldProc(message, wParam, lParam);
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(m_window, &paint);
        EndPaint(m_window, &paint);
        PaintMenu(nullptr);
        return 0;
    }
    case WM_ERASEBKGND:
        PaintMenu(HDC(wParam));
        return 1;
    case WM_KEYDOWN: {
        LRESULT result = CallOldProc(message, wParam, lParam);
        if (wParam == VK_UP || wParam == VK_DOWN)
            PaintMenu(nullptr);
        return result;
    }
    case MN_SELECTITEM: {
        const int item = wParam >= 0x10000 ? -1 : int(wParam);
        LRESULT result = CallOldProc(message, WPARAM(intptr_t(item)), lParam);
        if (item != m_lastSelected) {
            m_lastSelected = item;
            PaintMenu(nullptr);
        }
        return result;
    }
    case WM_PRINT: {
        LRESULT result = MenuState().owner ? 0 : CallOldProc(message, wParam, lParam);
        PaintFrame(HDC(wParam));
        SetTimer(kMenuRepaintTimer, 100);
        return result;
    }
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void CSkinPopupMenuPainter::OnTimer(UINT_PTR id)
{
    if (id != kMenuRepaintTimer)
        return;
    KillTimer(kMenuRepaintTimer);
    PaintMenu(nullptr);
}

// ---- registry row ----

namespace {

CSkinBase* createMenuPainter(HWND window)
{
    return new CSkinPopupMenuPainter(window);
}

void applyMenuRecord(CSkinBase* painter, SkinRecordHead* record, int)
{
    auto* menu = static_cast<CSkinPopupMenuPainter*>(painter);
    auto* chosen = static_cast<SkinMenuRecord*>(record);
    int topLevel = 0;
    // Only the first, top-level pop-up takes the record named as the top-level skin.
    CSkinWndManager* engine = PeekSkinEngine();
    if (!chosen->mainMenuXmlLabel.empty() && engine && engine->m_menuWindows.empty())
        if (auto* top = static_cast<SkinMenuRecord*>(LookupSkinRecord("menu", chosen->mainMenuXmlLabel))) {
            chosen = top;
            topLevel = 1;
        }
    menu->SetRecord(*chosen, topLevel);
}

} // namespace

void RegisterMenuPainters()
{
    SkinPainterKind menu;
    menu.kind = kSkinMenuWindow;
    menu.recordKind = "menu";
    menu.create = createMenuPainter;
    menu.applyRecord = applyMenuRecord;
    menu.procedure = SkinMenuRoutingProc;
    RegisterSkinPainter(menu);
}

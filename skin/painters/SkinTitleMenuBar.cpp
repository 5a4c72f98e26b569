// The frame painter's title menu bar: the window's menu drawn from the "menubar" record, as rows
// below the caption or inside it right of the title. The platform keeps the menus and lays the
// items out (their widths from WM_MEASUREITEM once the painter made them owner-drawn); the painter
// draws, hit-tests, tracks hover and press, and opens the sub-menus with TrackPopupMenu at the
// item. A maximised MDI child's icon and buttons, which the platform puts into the bar, are drawn
// from the child's icon and the record's strips.
#include <algorithm>
#include <string>

#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinResourceManager.h"
#include "platform/winicon.h"

namespace {

constexpr int kMdiButtonShift = 5; // the buttons' strips stand 5 pixels right of their items

constexpr UINT kMenuTrackMs = 10;
constexpr UINT kMenuHoverMs = 200;
enum MenuBarImage { kBarBackground = 0, kItemDown, kItemOver, kMdiMin, kMdiRestore, kMdiClose };

bool insideRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

std::string itemText(HMENU menu, int item)
{
    char text[256] = {};
    GetMenuStringA(menu, UINT(item), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The glyphs the MDI code puts into a frame's bar for its maximised child.
bool isMdiBitmap(HBITMAP bitmap)
{
    return bitmap == HBMMENU_SYSTEM || bitmap == HBMMENU_MBAR_RESTORE || bitmap == HBMMENU_MBAR_MINIMIZE ||
           bitmap == HBMMENU_MBAR_CLOSE || bitmap == HBMMENU_MBAR_CLOSE_D || bitmap == HBMMENU_MBAR_MINIMIZE_D;
}

// The bar's record behind an item's data, or null.
SkinMenuItemRecord* barRecord(CSkinWndManager* engine, ULONG_PTR data)
{
    if (!engine || !data)
        return nullptr;
    return static_cast<SkinMenuItemRecord*>(engine->FindMenuBarItem(reinterpret_cast<SkinOwnerDrawItem*>(data)));
}

HBITMAP itemBitmap(HMENU menu, int item)
{
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    return GetMenuItemInfo(menu, UINT(item), TRUE, &info) ? info.hbmpItem : nullptr;
}

} // namespace

HMENU CSkinWndSB::GetTitleMenu()
{
    if (Real_GetWindowLongA(m_window, GWL_STYLE) & WS_CHILD) {
        m_titleMenu = nullptr;
        return nullptr;
    }
    m_titleMenu = ::GetMenu(m_window);
    if (m_titleMenu && !m_menuBarLoaded) {
        m_menuBarLoaded = 1;
        if (SkinMenuBarRecord* record = GetSkinResourceManager()->GetMenuBarSkin(m_record.menuBarLabel))
            m_menuBarSkin = *record;
        LoadMenuBarImages();
    }
    return m_titleMenu;
}

void CSkinWndSB::LoadMenuBarImages()
{
    if (!m_menuBarLoaded)
        return;
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    const SkinMenuBarRecord& skin = m_menuBarSkin;
    m_menuBarImages[kBarBackground] = image(skin.backgroundImage);
    m_menuBarImages[kItemDown] = image(skin.itemDownImage);
    m_menuBarImages[kItemOver] = image(skin.itemOverImage);
    m_menuBarImages[kMdiMin] = image(skin.minButtonImage);
    m_menuBarImages[kMdiRestore] = image(skin.restoreButtonImage);
    m_menuBarImages[kMdiClose] = image(skin.closeButtonImage);
    m_menuBarFont = skin.font.empty() ? nullptr : store->GetFont(skin.font);
}

int CSkinWndSB::CountMenuRows() const
{
    const int count = m_titleMenu ? GetMenuItemCount(m_titleMenu) : 0;
    if (count <= 0)
        return 0;
    RECT first, last;
    if (!GetMenuItemRect(m_window, m_titleMenu, 0, &first) ||
        !GetMenuItemRect(m_window, m_titleMenu, UINT(count - 1), &last))
        return 0;
    const int pitch = std::max(1, GetSystemMetrics(SM_CYMENU));
    return std::max(1, (int(last.bottom - first.top) + pitch - 1) / pitch);
}

void CSkinWndSB::PrepareMenuItems()
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_titleMenu)
        return;
    bool applicationItems = false;
    const int count = GetMenuItemCount(m_titleMenu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_BITMAP;
        if (!GetMenuItemInfo(m_titleMenu, UINT(i), TRUE, &info))
            continue;
        SkinMenuItemRecord* record = barRecord(engine, info.dwItemData);
        if ((info.fType & MFT_OWNERDRAW) || isMdiBitmap(info.hbmpItem)) {
            // Ours already (items move when the MDI code inserts its icon), or the application's.
            if (record)
                record->position = i;
            else if (info.fType & MFT_OWNERDRAW)
                applicationItems = true;
            continue;
        }
        auto* made = new SkinMenuItemRecord();
        made->menu = m_titleMenu;
        made->position = i;
        made->previousData = info.dwItemData;
        engine->m_menuBarItems[made] = made;
        MENUITEMINFO changed{};
        changed.cbSize = sizeof changed;
        changed.fMask = MIIM_FTYPE | MIIM_DATA;
        changed.fType = info.fType | MFT_OWNERDRAW;
        changed.dwItemData = reinterpret_cast<ULONG_PTR>(static_cast<SkinOwnerDrawItem*>(made));
        if (!SetMenuItemInfo(m_titleMenu, UINT(i), TRUE, &changed)) {
            engine->m_menuBarItems.erase(made);
            delete made;
        }
    }
    if (applicationItems && !engine->IsOwnerDrawnMenu(m_titleMenu))
        engine->m_ownerDrawnMenus[m_titleMenu] = m_titleMenu;
}

void CSkinWndSB::RestoreMenuItems()
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine)
        return;
    HMENU menus[2] = {m_titleMenu, IsWindow(m_window) ? ::GetMenu(m_window) : nullptr};
    for (HMENU menu : menus) {
        if (!menu || !IsMenu(menu))
            continue;
        const int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            MENUITEMINFO info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_DATA;
            if (!GetMenuItemInfo(menu, UINT(i), TRUE, &info) || !(info.fType & MFT_OWNERDRAW))
                continue;
            SkinMenuItemRecord* record = barRecord(engine, info.dwItemData);
            if (!record || record->menu != menu)
                continue;
            MENUITEMINFO back{};
            back.cbSize = sizeof back;
            back.fMask = MIIM_FTYPE | MIIM_DATA;
            back.fType = info.fType & ~UINT(MFT_OWNERDRAW);
            back.dwItemData = record->previousData;
            if (SetMenuItemInfo(menu, UINT(i), TRUE, &back)) {
                engine->m_menuBarItems.erase(record);
                delete record;
            }
        }
        engine->m_ownerDrawnMenus.erase(menu);
    }
}

bool CSkinWndSB::AnswerMenuBarItem(UINT message, LPARAM lParam)
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!measure || measure->CtlID != 0 || measure->CtlType != ODT_MENU)
            return false;
        SkinMenuItemRecord* record = barRecord(engine, measure->itemData);
        if (!record)
            return false;
        HFONT font = HFONT(SendMessageA(m_window, WM_GETFONT, 0, 0));
        measure->itemWidth = UINT(GetMenuItemTextWidth(m_window, record->menu, record->position, font));
        return true;
    }
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // The bar paints its items itself: the platform's request goes nowhere.
    return draw && draw->CtlType == ODT_MENU && barRecord(engine, draw->itemData);
}

int CSkinWndSB::FirstJustifiedItem(int& gap)
{
    gap = 0;
    const int count = m_titleMenu ? GetMenuItemCount(m_titleMenu) : 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (!GetMenuItemInfo(m_titleMenu, UINT(i), TRUE, &info) || !(info.fType & MFT_RIGHTJUSTIFY))
            continue;
        RECT before, at;
        if (i > 0 && GetMenuItemRect(m_window, m_titleMenu, UINT(i - 1), &before) &&
            GetMenuItemRect(m_window, m_titleMenu, UINT(i), &at) && at.top == before.top)
            gap = std::max(0, int(at.left - before.right));
        return i;
    }
    return -1;
}

RECT CSkinWndSB::GetMenuItemBarRect(int item)
{
    RECT r{};
    if (!m_titleMenu || !GetMenuItemRect(m_window, m_titleMenu, UINT(item), &r))
        return RECT{};
    RECT first;
    if (GetMenuItemRect(m_window, m_titleMenu, 0, &first))
        m_firstItemOrigin = POINT{first.left, first.top};
    OffsetRect(&r, -m_firstItemOrigin.x, -m_firstItemOrigin.y);
    if (m_titleMenuBarShown && m_menuRows < 2) {
        // Inside the caption the right-justified items (a maximised MDI child's buttons) end the
        // bar, which is narrower than the client the platform justified them to.
        int gap = 0;
        const int justified = FirstJustifiedItem(gap);
        RECT last;
        const int count = GetMenuItemCount(m_titleMenu);
        if (justified >= 0 && item >= justified && GetMenuItemRect(m_window, m_titleMenu, UINT(count - 1), &last)) {
            const int end = int(last.right) - m_firstItemOrigin.x;
            OffsetRect(&r, -std::max(0, end - int(m_menuRect.right - m_menuRect.left)), 0);
        }
    }
    const int pitch = std::max(1, GetSystemMetrics(SM_CYMENU));
    const int height = std::max(1, m_menuBarSkin.menubarHeight);
    const int rowTop = height * ((std::max(0, int(r.top)) + pitch - 1) / pitch);
    const int barHeight = m_menuRect.bottom - m_menuRect.top;
    return RECT{r.left, rowTop, r.right, std::min(rowTop + height, barHeight)};
}

int CSkinWndSB::HitMenuItem()
{
    const POINT cursor = CursorInWindow();
    if (!m_titleMenu || !insideRect(m_menuRect, cursor))
        return -1;
    const POINT at{cursor.x - m_menuRect.left, cursor.y - m_menuRect.top};
    const int count = GetMenuItemCount(m_titleMenu);
    for (int item = 0; item < count; ++item) {
        RECT r = GetMenuItemBarRect(item);
        const HBITMAP bitmap = itemBitmap(m_titleMenu, item);
        if (bitmap && bitmap != HBMMENU_SYSTEM)
            OffsetRect(&r, kMdiButtonShift, 0); // where the button's strip is drawn
        if (insideRect(r, at))
            return item;
    }
    return -1;
}

int CSkinWndSB::ReadMenuItemState(int item)
{
    m_hotSubMenu = nullptr;
    m_hotDisabled = 0;
    if (!m_titleMenu || item < 0)
        return 0;
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_SUBMENU;
    if (GetMenuItemInfo(m_titleMenu, UINT(item), TRUE, &info)) {
        m_hotSubMenu = info.hSubMenu;
        m_hotDisabled = (info.fState & (MFS_GRAYED | MFS_DISABLED)) ? 1 : 0;
    }
    return m_hotDisabled;
}

int CSkinWndSB::MenuBandHeight()
{
    if (m_titleMenuBarShown || m_aeroActive || !GetTitleMenu())
        return 0;
    PrepareMenuItems();
    m_menuRows = CountMenuRows();
    return m_menuRows * std::max(0, m_menuBarSkin.menubarHeight);
}

void CSkinWndSB::LayoutTitleMenuBand()
{
    m_menuRect = RECT{};
    if (!GetTitleMenu())
        return;
    PrepareMenuItems();
    m_menuRows = CountMenuRows();
    if (m_titleMenuBarShown || m_aeroActive)
        return; // inside the caption, laid out after the buttons
    const int height = m_menuRows * std::max(0, m_menuBarSkin.menubarHeight);
    const int right = m_windowRect.right - m_menuBarSkin.borderOffsetRight;
    if (m_frameKind != 0) {
        const int top = (hasCaption() ? captionHeight() : 0) + borders().top;
        m_menuRect = RECT{m_menuBarSkin.borderOffsetLeft, top, right, top + height};
    } else {
        m_menuRect = RECT{0, 0, right, height};
    }
}

void CSkinWndSB::LayoutTitleMenuInCaption()
{
    if (!m_titleMenu || !m_titleMenuBarShown || m_aeroActive || !hasCaption())
        return;
    const int count = GetMenuItemCount(m_titleMenu);
    if (count <= 0)
        return;
    if (m_captionRowHeight <= 0)
        m_captionRowHeight = std::max(1, m_menuBarSkin.menubarHeight);
    const int top = (m_titleRect.top + m_titleRect.bottom - m_captionRowHeight) / 2;
    int left = m_titleRect.left, right = m_titleRect.right;
    if (m_menuRows < 2) {
        // As wide as the items (without the room the platform's right justification opened).
        RECT first, last;
        GetMenuItemRect(m_window, m_titleMenu, 0, &first);
        GetMenuItemRect(m_window, m_titleMenu, UINT(count - 1), &last);
        int gap = 0;
        FirstJustifiedItem(gap);
        left = std::max<int>(m_titleRect.left, right - (last.right - first.left - gap));
    }
    m_menuRect = RECT{left, top, right, top + m_captionRowHeight};
    m_titleRect.right = m_menuRect.left; // the title ends where the bar begins
}

void CSkinWndSB::PaintTitleMenu(HDC dc)
{
    if (!m_titleMenu || m_suspendCount > 0 || !::IsWindowVisible(m_window) || IsRectEmpty(&m_menuRect) || !dc)
        return;
    PrepareMenuItems();
    const int width = m_menuRect.right - m_menuRect.left, height = m_menuRect.bottom - m_menuRect.top;
    HBITMAP picture = CreateSkinDib32(width, height);
    {
        SkinSelectedBitmap memory(dc, picture);
        HBITMAP frame = m_frameBitmap.GetHandle();
        if (frame) {
            SkinSelectedBitmap source(dc, frame);
            BitBlt(memory.dc, 0, 0, width, height, source.dc, m_menuRect.left, m_menuRect.top, SRCCOPY);
        } else {
            RECT all{0, 0, width, height};
            HBRUSH face = CreateSolidBrush(m_menuBarSkin.backgroundColour);
            FillRect(memory.dc, &all, face);
            DeleteObject(face);
        }
        const int* grid = m_menuBarSkin.border9grid;
        if (!m_titleMenuBarShown && m_menuBarImages[kBarBackground]) {
            const int rowHeight = std::max(1, m_menuBarSkin.menubarHeight);
            for (int row = 0; row * rowHeight < height; ++row)
                m_menuBarImages[kBarBackground]->DrawNineGrid(memory.dc, 0, row * rowHeight, width, height, grid[0],
                                                              grid[1], grid[2], grid[3]);
        }
        SetBkMode(memory.dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(memory.dc, m_menuBarFont ? m_menuBarFont : HFONT(GetStockObject(DEFAULT_GUI_FONT)));
        // An inactive frame's in-caption menu takes the disabled colour (the record's fourth).
        const COLORREF normal = m_titleMenuBarShown && !m_active ? GetSysColor(COLOR_GRAYTEXT)
                                                                 : m_menuBarSkin.textNormalColour;
        const int count = GetMenuItemCount(m_titleMenu);
        for (int item = 0; item < count; ++item) {
            RECT r = GetMenuItemBarRect(item);
            MENUITEMINFO info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_BITMAP | MIIM_DATA;
            if (!GetMenuItemInfo(m_titleMenu, UINT(item), TRUE, &info))
                continue;
            const bool hot = item == m_hotItem && (m_hotPart == kMenuHover || m_hotPart == kMenuDown);
            if (info.hbmpItem == HBMMENU_SYSTEM) {
                // The maximised child's small icon (the item data is the child), centred.
                HWND child = reinterpret_cast<HWND>(info.dwItemData);
                HICON icon = nullptr;
                if (IsWindow(child)) {
                    icon = HICON(SendMessageA(child, WM_GETICON, 0, 0));
                    if (!icon)
                        icon = HICON(GetClassLongPtr(child, -14));
                    if (!icon)
                        icon = HICON(SendMessageA(child, WM_GETICON, 1, 0));
                }
                if (icon)
                    DrawIconEx(memory.dc, (r.left + r.right - 16) / 2, (r.top + r.bottom - 16) / 2, icon, 16, 16, 0,
                               nullptr, DI_NORMAL);
                continue;
            }
            if (info.hbmpItem) {
                // The child's buttons: normal, hover or pressed frame of the record's strip.
                CSkinDrawImage* strip = info.hbmpItem == HBMMENU_MBAR_RESTORE    ? m_menuBarImages[kMdiRestore]
                                        : info.hbmpItem == HBMMENU_MBAR_MINIMIZE ? m_menuBarImages[kMdiMin]
                                        : info.hbmpItem == HBMMENU_MBAR_CLOSE    ? m_menuBarImages[kMdiClose]
                                                                                 : nullptr;
                if (strip) {
                    OffsetRect(&r, kMdiButtonShift, 0);
                    const int frameWidth = strip->GetWidth() / 3;
                    const int frame = !hot ? 0 : m_hotPart == kMenuDown ? 2 : 1;
                    strip->DrawTransparentPart(memory.dc, r.left, r.top, frame * frameWidth, 0, frameWidth,
                                               strip->GetHeight());
                }
                continue;
            }
            COLORREF colour = normal;
            if (info.fState & (MFS_GRAYED | MFS_DISABLED))
                colour = GetSysColor(COLOR_GRAYTEXT);
            if (hot) {
                InflateRect(&r, -1, -1);
                r.left += 1;
                const bool down = m_hotPart == kMenuDown;
                if (!(info.fState & (MFS_GRAYED | MFS_DISABLED)))
                    colour = down ? m_menuBarSkin.textDownColour : m_menuBarSkin.textOverColour;
                if (CSkinDrawImage* look = m_menuBarImages[down ? kItemDown : kItemOver])
                    look->DrawNineGrid(memory.dc, r.left, r.top, r.right, r.bottom, grid[0], grid[1], grid[2],
                                       grid[3]);
            }
            SetTextColor(memory.dc, colour);
            const std::string text = itemText(m_titleMenu, item);
            DrawTextA(memory.dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
        SelectObject(memory.dc, oldFont);
        BitBlt(dc, m_menuRect.left, m_menuRect.top, width, height, memory.dc, 0, 0, SRCCOPY);
    }
    DeleteObject(picture);
}

void CSkinWndSB::RepaintTitleMenu()
{
    if (m_titleMenuBarShown) {
        RepaintCaption();
        return;
    }
    if (!::IsWindowVisible(m_window))
        return;
    HDC dc = Real_GetWindowDC(m_window);
    PaintTitleMenu(dc);
    Real_ReleaseDC(m_window, dc);
}

POINT CSkinWndSB::GetPopupOrigin() const
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    RECT item{};
    if (m_titleMenu && m_hotItem >= 0) {
        item = const_cast<CSkinWndSB*>(this)->GetMenuItemBarRect(m_hotItem);
        OffsetRect(&item, m_menuRect.left, m_menuRect.top);
    }
    if (m_titleMenuBarShown)
        return POINT{outer.left + item.left, outer.top + m_menuRect.top};
    return POINT{outer.left + item.left, outer.top + item.bottom};
}

void CSkinWndSB::OpenHotPopup()
{
    if (!m_hotSubMenu || !IsMenu(m_hotSubMenu))
        return;
    m_menuTracking = 1;
    m_hotPart = kMenuDown;
    RepaintTitleMenu();
    SetTimer(kMenuTrackTimer, kMenuTrackMs);
    const POINT at = GetPopupOrigin();
    MenuState().positioning = 1;
    TrackPopupMenu(m_hotSubMenu, TPM_LEFTBUTTON, at.x, at.y, 0, m_window, nullptr);
    MenuState().positioning = 0;
    if (!IsWindow(m_window) || CSkinBase::FromWindow(m_window) != this)
        return;
    if (m_menuTracking == 1) {
        // Closed without a slide to the next item: the bar shows the cursor's item again.
        m_menuTracking = 0;
        KillTimer(kMenuTrackTimer);
        m_hotItem = HitMenuItem();
        m_hotPart = m_hotItem >= 0 ? kMenuHover : kHotNone;
        RepaintTitleMenu();
    }
}

void CSkinWndSB::PressMenuItem(int item)
{
    m_hotItem = item;
    if (item < 0)
        return;
    if (m_menuTracking) {
        m_menuTracking = 0;
        KillTimer(kMenuTrackTimer);
        return;
    }
    if (ReadMenuItemState(item))
        return;
    m_hotPart = kMenuDown;
    if (!m_hotSubMenu) {
        RepaintTitleMenu(); // a command waits for the release
        return;
    }
    OpenHotPopup();
}

void CSkinWndSB::RegisterPopupOrigins()
{
    CSkinWndManager* engine = PeekSkinEngine();
    if (!engine || !m_titleMenu)
        return;
    engine->m_menuPopupPoints.clear();
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int count = GetMenuItemCount(m_titleMenu);
    for (int i = 0; i < count; ++i)
        if (HMENU sub = GetSubMenu(m_titleMenu, i)) {
            const RECT item = GetMenuItemBarRect(i);
            engine->m_menuPopupPoints[sub] =
                POINT{outer.left + m_menuRect.left + item.left + 1, outer.top + m_menuRect.top + item.bottom};
        }
}

void CSkinWndSB::OnMenuLoop(UINT message, WPARAM wParam)
{
    const bool shown = GetTitleMenu() && !IsRectEmpty(&m_menuRect);
    if (message == WM_ENTERMENULOOP) {
        if (!wParam)
            MenuState().positioning = 1; // a loop of the window's own menu, not one the bar opened
        if (shown)
            RegisterPopupOrigins();
        return;
    }
    MenuState().positioning = 0;
    if (!shown)
        return;
    const int item = HitMenuItem();
    const int part = item < 0 ? kHotNone : kMenuHover;
    if (item < 0) {
        KillTimer(kMenuTrackTimer);
        m_menuTracking = 0;
    }
    if (m_hotPart != part) {
        m_hotPart = part;
        RepaintTitleMenu();
    }
}

bool CSkinWndSB::IsNextMenuRow(int current, int next)
{
    RECT a, b;
    if (!GetMenuItemRect(m_window, m_titleMenu, UINT(current), &a) ||
        !GetMenuItemRect(m_window, m_titleMenu, UINT(next), &b))
        return false;
    return b.top <= a.top || b.right <= a.left;
}

LRESULT CSkinWndSB::OnTitleMenuMouse(UINT message, WPARAM, LPARAM)
{
    const int item = HitMenuItem();
    switch (message) {
    case WM_NCMOUSEMOVE:
        if (!m_menuTracking) {
            if (item != m_hotItem || m_hotPart != kMenuHover) {
                m_hotItem = item;
                m_hotPart = item >= 0 ? kMenuHover : kHotNone;
                RepaintTitleMenu();
            }
        } else if (item < 0 && m_hotPart != kHotNone) {
            m_hotPart = kHotNone;
            RepaintTitleMenu();
        } else if (item >= 0 && m_hotPart != kMenuDown) {
            m_hotPart = kMenuDown;
            RepaintTitleMenu();
        }
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        PressMenuItem(item);
        return 0;
    case WM_NCLBUTTONUP: {
        m_menuTracking = 0;
        KillTimer(kMenuTrackTimer);
        m_hotItem = item;
        ReadMenuItemState(item);
        if (item >= 0 && !m_hotDisabled && !m_hotSubMenu) {
            m_hotPart = kMenuHover;
            RepaintTitleMenu();
            SendMessageA(m_window, WM_COMMAND, WPARAM(GetMenuItemID(m_titleMenu, item)), 0);
        }
        return 0;
    }
    default:
        return 0;
    }
}

void CSkinWndSB::OnTitleMenuTimer(UINT_PTR id)
{
    if (id == kMenuTrackTimer) {
        const int item = HitMenuItem();
        if (item >= 0 && item != m_hotItem && m_menuTracking && IsNextMenuRow(m_hotItem, item)) {
            // Slid along the row: the open popup closes, the next one opens shortly after.
            KillTimer(kMenuTrackTimer);
            m_menuTracking = 2; // sliding: the closing popup leaves the bar to the next one
            m_hotItem = item;
            ReadMenuItemState(item);
            EndMenu();
            SetTimer(kMenuNextTimer, kMenuTrackMs);
        }
        return;
    }
    if (id == kMenuNextTimer) {
        KillTimer(kMenuNextTimer);
        m_menuTracking = 0;
        if (m_hotItem < 0)
            return;
        m_hotPart = kMenuDown;
        RepaintTitleMenu();
        if (!m_hotDisabled)
            OpenHotPopup();
        return;
    }
    if (id == kMenuHoverTimer) {
        if (insideRect(m_menuRect, CursorInWindow()))
            return;
        KillTimer(kMenuHoverTimer);
        m_menuHoverTimer = 0;
        if (m_menuTracking)
            return;
        if (m_hotPart == kMenuHover || m_hotPart == kMenuDown || m_hotItem >= 0) {
            m_hotPart = kHotNone;
            m_hotItem = -1;
            RepaintTitleMenu();
        }
    }
}

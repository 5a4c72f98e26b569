// The frame painter's title menu bar: the window's menu drawn from the "menubar" record, as rows
// below the caption or inside it right of the title. The platform keeps the items' widths and
// the menus themselves; the painter draws, hit-tests, tracks hover and press, and opens the
// sub-menus with TrackPopupMenu at the item.
#include <algorithm>
#include <string>

#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinResourceManager.h"

namespace {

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

RECT CSkinWndSB::GetMenuItemBarRect(int item)
{
    RECT r{};
    if (!m_titleMenu || !GetMenuItemRect(m_window, m_titleMenu, UINT(item), &r))
        return RECT{};
    RECT first;
    if (GetMenuItemRect(m_window, m_titleMenu, 0, &first))
        m_firstItemOrigin = POINT{first.left, first.top};
    OffsetRect(&r, -m_firstItemOrigin.x, -m_firstItemOrigin.y);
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
    for (int item = 0; item < count; ++item)
        if (insideRect(GetMenuItemBarRect(item), at))
            return item;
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
    m_menuRows = CountMenuRows();
    return m_menuRows * std::max(0, m_menuBarSkin.menubarHeight);
}

void CSkinWndSB::LayoutTitleMenuBand()
{
    m_menuRect = RECT{};
    if (!GetTitleMenu())
        return;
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
        RECT first, last;
        GetMenuItemRect(m_window, m_titleMenu, 0, &first);
        GetMenuItemRect(m_window, m_titleMenu, UINT(count - 1), &last);
        left = std::max<int>(m_titleRect.left, right - (last.right - first.left));
    }
    m_menuRect = RECT{left, top, right, top + m_captionRowHeight};
    m_titleRect.right = m_menuRect.left; // the title ends where the bar begins
}

void CSkinWndSB::PaintTitleMenu(HDC dc)
{
    if (!m_titleMenu || m_suspendCount > 0 || !::IsWindowVisible(m_window) || IsRectEmpty(&m_menuRect) || !dc)
        return;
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
            if (info.hbmpItem) // the platform puts no MDI buttons into menu bars: bitmaps draw nothing
                continue;
            COLORREF colour = normal;
            if (info.fState & (MFS_GRAYED | MFS_DISABLED))
                colour = GetSysColor(COLOR_GRAYTEXT);
            if (item == m_hotItem && (m_hotPart == kMenuHover || m_hotPart == kMenuDown)) {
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

// The owner's measure and draw requests for menu items: Veneer's own (converted) items are
// measured from the skin and never drawn by the owner; an application's owner-drawn items are
// drawn only when the menu painter asks.
#include <algorithm>
#include <cstring>

#include "skin/SkinMenuManager.h"
#include "skin/SkinMenuPainters.h"

namespace {

constexpr const char* kOwnerProcProperty = "VENEER_B";
constexpr int kApplicationItemExtraWidth = 15;

SkinMenuState* g_menuState = nullptr;

CSkinPopupMenuPainter* painterOfMenu(HMENU menu)
{
    CSkinWndManager* engine = PeekSkinEngine();
    return engine ? dynamic_cast<CSkinPopupMenuPainter*>(engine->FindMenuPainterByMenu(menu)) : nullptr;
}

// The platform's menu font (its default GUI font) in a weight.
HFONT menuFont(int weight)
{
    LOGFONT font{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfWeight = weight;
    return CreateFontIndirect(&font);
}

} // namespace

SkinMenuState& MenuState()
{
    if (!g_menuState) {
        g_menuState = new SkinMenuState();
        g_menuState->normalFont = menuFont(400);
        g_menuState->boldFont = menuFont(700);
    }
    return *g_menuState;
}

void ReleaseMenuState()
{
    if (!g_menuState)
        return;
    DeleteObject(g_menuState->normalFont);
    DeleteObject(g_menuState->boldFont);
    delete g_menuState;
    g_menuState = nullptr;
}

int GetMenuItemTextWidth(HWND window, HMENU menu, int position, HFONT font)
{
    char text[256] = {};
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfo(menu, UINT(position), TRUE, &info))
        return 0;
    HDC dc = GetDC(window);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

void CSkinContextMenu::InterceptOwner(HWND owner)
{
    if (!owner || GetPropA(owner, kOwnerProcProperty))
        return;
    auto kept = reinterpret_cast<WNDPROC>(Real_GetWindowLongA(owner, GWLP_WNDPROC));
    if (!kept)
        return;
    SetPropA(owner, kOwnerProcProperty, reinterpret_cast<HANDLE>(kept));
    Real_SetWindowLongA(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSkinContextMenu::OwnerWndProc));
}

LRESULT CALLBACK CSkinContextMenu::OwnerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto kept = reinterpret_cast<WNDPROC>(GetPropA(window, kOwnerProcProperty));
    if (!kept)
        return DefWindowProcA(window, message, wParam, lParam);
    // One shot: the owner has its own procedure back before anything else runs.
    RemovePropA(window, kOwnerProcProperty);
    Real_SetWindowLongA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kept));
    if (message == WM_DRAWITEM)
        return OnDrawItem(kept, window, wParam, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (message == WM_MEASUREITEM)
        return OnMeasureItem(kept, window, wParam, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return CallWindowProcA(kept, window, message, wParam, lParam);
}

LRESULT CSkinContextMenu::OnMeasureItem(WNDPROC kept, HWND owner, WPARAM wParam, MEASUREITEMSTRUCT* measure)
{
    if (!measure || measure->CtlID != 0 || measure->CtlType != ODT_MENU)
        return CallWindowProcA(kept, owner, WM_MEASUREITEM, wParam, LPARAM(measure));
    // The owner of the menu being laid out: the painter asks it to draw the application's
    // items (the platform's drawn menu sends no draw request of its own for skinned items).
    MenuState().owner = owner;
    CSkinWndManager* engine = PeekSkinEngine();
    auto* data = reinterpret_cast<SkinOwnerDrawItem*>(measure->itemData);
    if (auto* record = engine ? static_cast<SkinMenuItemRecord*>(engine->FindPopupItem(data)) : nullptr) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_SUBMENU | MIIM_FTYPE;
        if (!GetMenuItemInfo(record->menu, UINT(record->position), TRUE, &info))
            return 1;
        HFONT font = HFONT(SendMessageA(owner, WM_GETFONT, 0, 0));
        CSkinPopupMenuPainter* painter = painterOfMenu(record->menu);
        if (painter && painter->m_font)
            font = painter->m_font; // the items are drawn in the skin's font
        const int margin = painter ? painter->m_record.border9grid[0] : MenuState().defaults.border9grid[0];
        measure->itemWidth = UINT(GetMenuItemTextWidth(owner, record->menu, record->position, font) + margin + 10 +
                                  (info.hSubMenu ? 10 : 0));
        if (painter)
            measure->itemHeight = UINT((info.fType & MFT_SEPARATOR) ? painter->m_record.reserved4[0]
                                                                    : painter->m_record.reserved3);
        else
            measure->itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
        return 1;
    }
    if (auto* record = engine ? static_cast<SkinMenuItemRecord*>(engine->FindMenuBarItem(data)) : nullptr) {
        // An item of a frame's title menu bar: its text in the owner's font, the height kept.
        HFONT font = HFONT(SendMessageA(owner, WM_GETFONT, 0, 0));
        measure->itemWidth = UINT(GetMenuItemTextWidth(owner, record->menu, record->position, font));
        return 1;
    }
    // An application's owner-drawn item: its owner measures (and keeps the height it gave),
    // with room for the icon column.
    LRESULT result = CallWindowProcA(kept, owner, WM_MEASUREITEM, wParam, LPARAM(measure));
    measure->itemWidth += kApplicationItemExtraWidth;
    return result;
}

LRESULT CSkinContextMenu::OnDrawItem(WNDPROC kept, HWND owner, WPARAM wParam, DRAWITEMSTRUCT* draw)
{
    if (!draw || wParam != 0 || draw->CtlType != ODT_MENU)
        return CallWindowProcA(kept, owner, WM_DRAWITEM, wParam, LPARAM(draw));
    SkinMenuState& state = MenuState();
    state.owner = owner;
    CSkinWndManager* engine = PeekSkinEngine();
    auto* data = reinterpret_cast<SkinOwnerDrawItem*>(draw->itemData);
    // Veneer's own items: the painter draws them; the system's request goes nowhere.
    if (engine && engine->FindPopupItem(data))
        return 1;
    if (engine && engine->FindMenuBarItem(data))
        return 1;
    HMENU menu = reinterpret_cast<HMENU>(draw->hwndItem);
    if (engine && engine->IsOwnerDrawnMenu(menu) && draw->hDC != state.offscreenDC) {
        // The system's own request for an application's item: drawn into a throw-away DC.
        DRAWITEMSTRUCT elsewhere = *draw;
        elsewhere.hDC = CreateCompatibleDC(nullptr);
        LRESULT result = CallWindowProcA(kept, owner, WM_DRAWITEM, wParam, LPARAM(&elsewhere));
        DeleteDC(elsewhere.hDC);
        return result;
    }
    return CallWindowProcA(kept, owner, WM_DRAWITEM, wParam, LPARAM(draw));
}

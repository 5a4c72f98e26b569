// Item info of menus (MENUITEMINFO), check-mark bitmaps, radio checks and default items, and
// menu bars of windows (the bar's rows come off the client area of a top-level window).
#include <algorithm>
#include <cstring>

#include "MenuState.h"
#include "WindowState.h"
#include "platform/winctrl.h"

using namespace platform::core;

namespace {

// Type and state share the one flags word of a MenuEntry. These two masks split it, so that
// setting the type leaves the state bits alone and the reverse.
constexpr UINT kTypeBits = MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW |
                           MFT_RADIOCHECK | MFT_SEPARATOR | MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
constexpr UINT kStateBits = MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT;

// Copies the fields that fMask selects into the entry. The only test that can fail comes first, so
// a refused call leaves the entry unchanged. The caller holds the menu lock, and target must be
// the menu that really holds the item, as the containment test depends on it.
bool applyInfo(HMENU target, MenuEntry& entry, const MENUITEMINFO& info)
{
    if ((info.fMask & MIIM_SUBMENU) && info.hSubMenu && info.hSubMenu != entry.popup &&
        !canHoldPopupLocked(target, info.hSubMenu))
        return false;
    if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) {
        entry.flags = (entry.flags & ~kTypeBits) | (info.fType & kTypeBits);
        // With MIIM_TYPE the meaning of dwTypeData follows fType: a value for owner-drawn items, a
        // bitmap handle for bitmap items, otherwise the caption. MIIM_FTYPE alone changes the type
        // bits and leaves the content.
        if (info.fMask & MIIM_TYPE) {
            if (info.fType & MFT_OWNERDRAW)
                entry.itemData = reinterpret_cast<ULONG_PTR>(info.dwTypeData);
            else if (info.fType & MFT_BITMAP)
                entry.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
            else if (!(info.fType & MFT_SEPARATOR))
                entry.text = info.dwTypeData ? info.dwTypeData : "";
        }
    }
    if (info.fMask & MIIM_STRING)
        entry.text = info.dwTypeData ? info.dwTypeData : "";
    if (info.fMask & MIIM_STATE)
        entry.flags = (entry.flags & ~kStateBits) | (info.fState & kStateBits);
    if (info.fMask & MIIM_ID)
        entry.id = info.wID;
    // This runs after the MIIM_TYPE step, so dwItemData wins when both masks are given for an
    // owner-drawn item. The MIIM_BITMAP step below overrides in the same way.
    if (info.fMask & MIIM_DATA)
        entry.itemData = info.dwItemData;
    if (info.fMask & MIIM_BITMAP)
        entry.bitmap = info.hbmpItem;
    if (info.fMask & MIIM_CHECKMARKS) {
        entry.checkedMark = info.hbmpChecked;
        entry.uncheckedMark = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_SUBMENU) {
        if (entry.popup && entry.popup != info.hSubMenu)
            destroyMenuLocked(entry.popup);
        entry.popup = info.hSubMenu;
        // MF_POPUP is kept in step with the handle; a null hSubMenu turns the item back into a
        // plain one.
        entry.flags = info.hSubMenu ? (entry.flags | MF_POPUP) : (entry.flags & ~MF_POPUP);
    }
    return true;
}

} // namespace

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info)
{
    if (!info)
        return FALSE;
    auto guard = lockMenus();
    MenuPlace place;
    if (!locateLocked(menu, item, byPosition, place))
        return FALSE;
    // The reference points into the menu's item list and is good only while the guard is held.
    const MenuEntry& entry = place.menu->items[place.index];
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = entry.flags & kTypeBits;
    if (info->fMask & MIIM_STATE)
        info->fState = entry.flags & kStateBits;
    if (info->fMask & MIIM_ID)
        info->wID = entry.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = entry.popup;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = entry.itemData;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = entry.bitmap;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = entry.checkedMark;
        info->hbmpUnchecked = entry.uncheckedMark;
    }
    // MIIM_STRING asks for the caption of an item of whatever type, while MIIM_TYPE asks for it
    // only when the item is a caption item.
    bool wantsText = (info->fMask & MIIM_STRING) ||
                     ((info->fMask & MIIM_TYPE) &&
                      !(entry.flags & (MFT_OWNERDRAW | MFT_BITMAP | MFT_SEPARATOR)));
    if ((info->fMask & MIIM_TYPE) && (entry.flags & MFT_OWNERDRAW))
        info->dwTypeData = reinterpret_cast<LPSTR>(entry.itemData);
    if (wantsText) {
        // With no buffer, or a size of 0, cch receives the caption's length without the
        // terminator, so a caller can ask first and then call again with cch one larger.
        if (!info->dwTypeData || info->cch == 0) {
            info->cch = UINT(entry.text.size());
        } else {
            size_t room = info->cch - 1;
            size_t length = 0;
            // Copies whole characters only, keeping one byte for the terminator. With cch 4 there
            // is room for 3: a caption of one single-byte and two double-byte characters stops
            // after 3 bytes, and cch returns as 3.
            while (length < entry.text.size()) {
                unsigned char c = static_cast<unsigned char>(entry.text[length]);
                size_t width = (c >= 0x81 && c <= 0xFE && length + 1 < entry.text.size()) ? 2 : 1;
                if (length + width > room)
                    break;
                length += width;
            }
            std::memcpy(info->dwTypeData, entry.text.data(), length);
            info->dwTypeData[length] = 0;
            info->cch = UINT(length);
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info)
{
    if (!info)
        return FALSE;
    auto guard = lockMenus();
    MenuPlace place;
    if (!locateLocked(menu, item, byPosition, place))
        return FALSE;
    // The change is made on a copy and stored only once applyInfo accepts it, so a failed call
    // leaves the menu as it was.
    MenuEntry changed = place.menu->items[place.index];
    MenuEntry before = changed;
    // Keep the old pop-up alive until the change is known to be valid.
    MENUITEMINFO copy = *info;
    bool replacesPopup =
        (copy.fMask & MIIM_SUBMENU) && before.popup && before.popup != copy.hSubMenu;
    if (replacesPopup) {
        if (copy.hSubMenu && !canHoldPopupLocked(place.handle, copy.hSubMenu))
            return FALSE;
        // With the field cleared, applyInfo finds no old pop-up to destroy; that happens only
        // after the new entry is in place.
        changed.popup = nullptr; // destroyed below
    }
    if (!applyInfo(place.handle, changed, copy))
        return FALSE;
    place.menu->items[place.index] = changed;
    if (replacesPopup)
        destroyMenuLocked(before.popup);
    return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info)
{
    if (!info)
        return FALSE;
    auto guard = lockMenus();
    MenuPlace place;
    // By position, an index past the end appends. By command, the new item goes before the one
    // found, which may lie in a nested pop-up; place.handle then names that pop-up, and the
    // containment test is made against it.
    if (byPosition) {
        place.menu = findMenuLocked(menu);
        place.handle = menu;
        if (!place.menu)
            return FALSE;
        place.index = std::min<size_t>(item, place.menu->items.size());
    } else if (!locateLocked(menu, item, false, place)) {
        return FALSE;
    }
    MenuEntry entry;
    if (!applyInfo(place.handle, entry, *info))
        return FALSE;
    if (entry.flags & MFT_SEPARATOR)
        entry.flags |= MF_SEPARATOR;
    place.menu->items.insert(place.menu->items.begin() + std::ptrdiff_t(place.index), entry);
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    auto guard = lockMenus();
    MenuPlace place;
    if (!locateLocked(menu, position, flags & MF_BYPOSITION, place))
        return FALSE;
    MenuEntry& entry = place.menu->items[place.index];
    entry.checkedMark = checked;
    entry.uncheckedMark = unchecked;
    return TRUE;
}

LONG GetMenuCheckMarkDimensions()
{
    return MAKELONG(13, 13);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    auto guard = lockMenus();
    bool byPosition = flags & MF_BYPOSITION;
    MenuPlace firstPlace, lastPlace;
    // Both ends must lie in the same menu. Command ids are searched through pop-ups, so two ids
    // can be found at different levels, and such a range is refused.
    if (!locateLocked(menu, first, byPosition, firstPlace) ||
        !locateLocked(menu, last, byPosition, lastPlace) || firstPlace.menu != lastPlace.menu)
        return FALSE;
    bool found = false;
    // The ends may come in either order. By position with first 5, last 2 and check 3, item 3 is
    // checked and items 2, 4 and 5 are unchecked.
    size_t low = std::min(firstPlace.index, lastPlace.index);
    size_t high = std::max(firstPlace.index, lastPlace.index);
    for (size_t i = low; i <= high; ++i) {
        MenuEntry& entry = firstPlace.menu->items[i];
        if (entry.flags & MF_SEPARATOR)
            continue;
        bool isChecked = byPosition ? i == check : entry.id == check;
        if (isChecked) {
            entry.flags |= MF_CHECKED | MFT_RADIOCHECK;
            found = true;
        } else {
            // Only the check is removed; an item that was given the radio type earlier keeps it.
            entry.flags &= ~MF_CHECKED;
        }
    }
    // FALSE here means check named no item in the range, though the range has been unchecked all
    // the same.
    return found;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    auto guard = lockMenus();
    Menu* found = findMenuLocked(menu);
    if (!found)
        return FALSE;
    // The pass over all items clears the former default as it sets the new one. UINT(-1) matches
    // nothing and so leaves no default. Only this level is looked at, and by command an item with
    // a pop-up does not match.
    for (size_t i = 0; i < found->items.size(); ++i) {
        MenuEntry& entry = found->items[i];
        bool isDefault =
            item != UINT(-1) && (byPosition ? i == item : entry.id == item && !entry.popup);
        entry.flags = isDefault ? (entry.flags | MF_DEFAULT) : (entry.flags & ~MF_DEFAULT);
    }
    return TRUE;
}

BOOL SetMenu(HWND window, HMENU menu)
{
    auto found = findWindow(window);
    if (!found || (found->style & WS_CHILD))
        return FALSE;
    // A null menu is allowed and takes the bar away.
    if (menu && !IsMenu(menu))
        return FALSE;
    {
        std::lock_guard guard(treeLock());
        found->menuBar = menu;
    }
    // Position and size stay; SWP_FRAMECHANGED has the frame worked out again, because the bar's
    // rows change the client area. The tree lock is released by now.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND window)
{
    auto found = findWindow(window);
    if (!found || (found->style & WS_CHILD))
        return nullptr;
    std::lock_guard guard(treeLock());
    // IsMenu takes the menu lock while the tree lock is held, so code that holds the menu lock
    // must not go on to take the tree lock. A bar destroyed since SetMenu reads as no menu.
    return found->menuBar && IsMenu(found->menuBar) ? found->menuBar : nullptr;
}

BOOL DrawMenuBar(HWND window)
{
    if (!GetMenu(window))
        return FALSE;
    const RECT none{0, 0, 0, 0}; // the bar lies in the frame: the client stays valid
    return RedrawWindow(window, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

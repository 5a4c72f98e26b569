// Menu objects: a generation-checked handle table of item lists behind one lock. Menu handles
// carry a tag in their upper bits, so a window or drawing handle passed as a menu finds
// nothing. Pop-ups may not contain the menu they are put in, so every walk of the tree ends.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "MenuState.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

namespace platform::core {
namespace {

// One place in the handle table. The generation goes up each time the menu in it is destroyed, so
// handles to the former menu stop matching when the slot is used again. It stays between 1 and
// 0xFFFF.
struct Slot {
    std::unique_ptr<Menu> menu;
    uint32_t generation = 1;
};

// All fields are guarded by lock. Menus are held through pointers, so a Menu* stays valid when
// slots grows; it ends only when its menu is destroyed. A slot's index is in freeSlots exactly
// while it holds no menu.
struct MenuTable {
    std::mutex lock;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    int live = 0;
};

MenuTable& table()
{
    static MenuTable* instance = new MenuTable; // outlives static destructors
    return *instance;
}

// The tag fills the top 16 bits of a handle, the generation the next 16 and the slot index plus
// one the low 32.
constexpr uintptr_t kTag = uintptr_t(0x4D4E) << 48;
constexpr uintptr_t kTagMask = uintptr_t(0xFFFF) << 48;

HMENU encode(uint32_t index, uint32_t generation)
{
    // Adding one keeps the low half from being zero, which lookup rejects. Slot 0 in generation 1
    // gives 0x000100000001 below the tag.
    return reinterpret_cast<HMENU>(kTag | (uintptr_t(generation & 0xFFFF) << 32) |
                                   uintptr_t(index + 1));
}

// Call with the table lock held.
Menu* lookup(HMENU handle)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // The tag is tested before the rest is read, so a foreign handle is never taken for an index.
    if ((value & kTagMask) != kTag)
        return nullptr;
    const uint32_t low = uint32_t(value & 0xFFFFFFFFu);
    if (low == 0)
        return nullptr;
    MenuTable& menus = table();
    const uint32_t index = low - 1;
    // The bounds test must come first, as the generation is read from the slot itself.
    if (index >= menus.slots.size() ||
        menus.slots[index].generation != uint32_t((value >> 32) & 0xFFFF))
        return nullptr;
    return menus.slots[index].menu.get();
}

// Takes the table lock itself, so it must not be called by code that already holds it.
HMENU create()
{
    MenuTable& menus = table();
    std::lock_guard guard(menus.lock);
    uint32_t index;
    // The slot freed last is used first. Its generation was already advanced when the old menu was
    // destroyed, so the new handle differs from the old one.
    if (!menus.freeSlots.empty()) {
        index = menus.freeSlots.back();
        menus.freeSlots.pop_back();
    } else {
        index = uint32_t(menus.slots.size());
        menus.slots.emplace_back();
    }
    menus.slots[index].menu = std::make_unique<Menu>();
    ++menus.live;
    return encode(index, menus.slots[index].generation);
}

// Frees the menu and, depth first, the pop-ups it holds. Call with the lock held.
void destroyLocked(HMENU handle)
{
    Menu* menu = lookup(handle);
    if (!menu)
        return;
    // The pop-up handles are copied out because freeing the menu also frees the item list they are
    // read from.
    std::vector<HMENU> popups;
    for (const MenuEntry& entry : menu->items)
        if (entry.popup)
            popups.push_back(entry.popup);
    MenuTable& menus = table();
    const uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(handle) & 0xFFFFFFFFu) - 1;
    Slot& slot = menus.slots[index];
    slot.menu.reset();
    // Encoded handles carry 16 bits of generation, so the counter wraps within them and passes
    // over 0: 0xFFFF is followed by 1. The handle is dead before the pop-ups are visited, and a
    // second visit to the same menu returns at once.
    slot.generation = (slot.generation + 1) & 0xFFFF;
    if (slot.generation == 0)
        slot.generation = 1;
    menus.freeSlots.push_back(index);
    --menus.live;
    for (HMENU popup : popups)
        destroyLocked(popup); // a pop-up shared with another menu may already be gone
}

// True when target is the menu itself or lies in one of its pop-ups.
bool reaches(HMENU from, HMENU target)
{
    // Testing the handle itself first is what keeps a menu from being put into itself.
    if (from == target)
        return true;
    Menu* menu = lookup(from);
    if (!menu)
        return false;
    for (const MenuEntry& entry : menu->items)
        if (entry.popup && reaches(entry.popup, target))
            return true;
    return false;
}

// The menu and handle here are those that directly hold the item, which may be a nested pop-up and
// not the menu the search began with. The pointer is good only under the lock.
struct Found {
    Menu* menu = nullptr;
    HMENU handle = nullptr;
    size_t index = 0;
};

bool findByCommand(HMENU handle, UINT id, Found& out)
{
    Menu* menu = lookup(handle);
    if (!menu)
        return false;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuEntry& entry = menu->items[i];
        // An item with a pop-up is searched inside and never matched by its own id. The first
        // match in order wins: if item 0 is a pop-up holding id 7 and item 1 also has id 7, the
        // one in the pop-up is found.
        if (entry.popup) {
            if (findByCommand(entry.popup, id, out))
                return true;
        } else if (!(entry.flags & MF_SEPARATOR) && entry.id == id) {
            out = {menu, handle, i};
            return true;
        }
    }
    return false;
}

bool locate(HMENU handle, UINT item, UINT flags, Found& out)
{
    // A position counts only within the given menu, while a command id is searched through its
    // pop-ups too.
    if (flags & MF_BYPOSITION) {
        Menu* menu = lookup(handle);
        if (!menu || item >= menu->items.size())
            return false;
        out = {menu, handle, item};
        return true;
    }
    return findByCommand(handle, item, out);
}

// The bits taken over from the caller as they are. Separator, pop-up, owner-drawn and bitmap bits
// are left out, since makeEntry adds each in its own branch, where the matching data is checked or
// stored.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | 0x00000020 /*MENUBARBREAK*/ |
                              0x00000040 /*MENUBREAK*/ | 0x00000080 /*HILITE*/ |
                              0x00000200 /*RADIOCHECK*/ | 0x00001000 /*DEFAULT*/ | MF_RIGHTJUSTIFY;

// The item that flags, item and text describe, to be placed in the menu target.
bool makeEntry(HMENU target, UINT flags, UINT_PTR item, LPCSTR text, MenuEntry& out)
{
    out = MenuEntry{};
    out.flags = flags & kStateFlags;
    // For a separator the item value and text are ignored, so its id stays 0 and its caption
    // empty.
    if (flags & MF_SEPARATOR) {
        out.flags |= MF_SEPARATOR;
        return true;
    }
    if (flags & MF_POPUP) {
        HMENU popup = reinterpret_cast<HMENU>(item);
        // The pop-up must be live and must not contain target. This test, with canHoldPopupLocked
        // for the item info calls, keeps the menus free of loops, on which the recursion in
        // reaches, findByCommand and destroyLocked relies.
        if (!lookup(popup) || reaches(popup, target))
            return false;
        out.flags |= MF_POPUP;
        out.popup = popup;
    } else {
        out.id = UINT(item);
    }
    // An owner-drawn item carries a value and a bitmap item a bitmap where the caption goes.
    if (flags & MF_OWNERDRAW) {
        out.flags |= MF_OWNERDRAW;
        out.itemData = reinterpret_cast<ULONG_PTR>(text);
    } else if (flags & MF_BITMAP) {
        // A bitmap of the drawing layer, or one of the glyphs the menu bar draws (HBMMENU_*).
        const auto bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
        if (!platform::isSystemMenuBitmap(bitmap) && GetObjectType(HGDIOBJ(bitmap)) != OBJ_BITMAP)
            return false;
        out.flags |= MF_BITMAP;
        out.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    } else {
        out.text = text ? text : "";
    }
    return true;
}

// Tells only whether a byte can begin a double-byte character. Second bytes can fall in the same
// range, so a caption has to be walked from its start and never tested from the middle.
bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

int liveMenuCount()
{
    MenuTable& menus = table();
    std::lock_guard guard(menus.lock);
    return menus.live;
}

// The caller owns the returned lock and holds it until the guard goes out of scope. The mutex is
// not recursive, so code under it must use the Locked functions and not public calls such as
// IsMenu, which lock it again.
std::unique_lock<std::mutex> lockMenus()
{
    return std::unique_lock(table().lock);
}

Menu* findMenuLocked(HMENU menu)
{
    return lookup(menu);
}

bool locateLocked(HMENU menu, UINT item, bool byPosition, MenuPlace& out)
{
    Found found;
    if (!locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, found))
        return false;
    out = {found.menu, found.handle, found.index};
    return true;
}

bool canHoldPopupLocked(HMENU target, HMENU popup)
{
    // A popup equal to target is refused too, as reaches counts a menu as containing itself.
    return lookup(popup) && !reaches(popup, target);
}

void destroyMenuLocked(HMENU menu)
{
    destroyLocked(menu);
}

bool isEnabledCommandLocked(HMENU menu, UINT id)
{
    Found found;
    // Id 0 stands for no choice, so it is refused before the search; items left without an id
    // would otherwise match it.
    if (id == 0 || !findByCommand(menu, id, found))
        return false;
    return !(found.menu->items[found.index].flags & (MF_GRAYED | MF_DISABLED));
}

} // namespace platform::core

using namespace platform::core;

HMENU CreateMenu()
{
    return create();
}

HMENU CreatePopupMenu()
{
    // Bars and pop-ups are the same kind of object; what a menu serves as depends on where it is
    // put.
    return create();
}

BOOL DestroyMenu(HMENU menu)
{
    auto guard = lockMenus();
    // destroyLocked ignores dead handles silently, so this test is what gives the caller FALSE.
    // Items elsewhere that still hold the destroyed handle are not changed; lookup rejects the
    // handle from then on.
    if (!lookup(menu))
        return FALSE;
    destroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    auto guard = lockMenus();
    return lookup(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text)
{
    // UINT(-1) lies past every list, and InsertMenu cuts it down to the item count, which puts the
    // item at the end.
    return InsertMenu(menu, UINT(-1), flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    auto guard = lockMenus();
    Found place;
    if (flags & MF_BYPOSITION) {
        place.menu = lookup(menu);
        place.handle = menu;
        if (!place.menu)
            return FALSE;
        place.index = std::min<size_t>(position, place.menu->items.size());
    } else if (!findByCommand(menu, position, place)) {
        return FALSE;
    }
    MenuEntry entry;
    // place.handle is the menu that will hold the item. When the search by command went into a
    // pop-up, the loop test has to be made against that pop-up and not against menu.
    if (!makeEntry(place.handle, flags, item, text, entry))
        return FALSE;
    place.menu->items.insert(place.menu->items.begin() + std::ptrdiff_t(place.index),
                             std::move(entry));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    auto guard = lockMenus();
    Found place;
    if (!locate(menu, position, flags, place))
        return FALSE;
    // The item is built anew and not merged: check marks, item data and state that flags does not
    // repeat are lost. If makeEntry refuses, the old item stays untouched.
    MenuEntry entry;
    if (!makeEntry(place.handle, flags, item, text, entry))
        return FALSE;
    const HMENU old = place.menu->items[place.index].popup;
    place.menu->items[place.index] = std::move(entry);
    // Passing the same pop-up again keeps it alive; only one that has been replaced is destroyed.
    if (old && old != place.menu->items[place.index].popup)
        destroyLocked(old); // place.menu stays valid: the old pop-up cannot contain it
    return TRUE;
}

namespace {

BOOL takeItem(HMENU menu, UINT position, UINT flags, bool destroyPopup)
{
    auto guard = lockMenus();
    Found place;
    if (!locate(menu, position, flags, place))
        return FALSE;
    // The handle is read before erase removes the entry that holds it. RemoveMenu leaves the
    // pop-up alive for the caller to reuse or destroy, while DeleteMenu destroys it with all that
    // it holds.
    const HMENU popup = place.menu->items[place.index].popup;
    place.menu->items.erase(place.menu->items.begin() + std::ptrdiff_t(place.index));
    if (destroyPopup && popup)
        destroyLocked(popup);
    return TRUE;
}

} // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return takeItem(menu, position, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return takeItem(menu, position, flags, true);
}

int GetMenuItemCount(HMENU menu)
{
    auto guard = lockMenus();
    Menu* found = lookup(menu);
    // An empty menu gives 0, so -1 marks a handle that is not a live menu.
    return found ? int(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    auto guard = lockMenus();
    Menu* found = lookup(menu);
    if (!found || position < 0 || size_t(position) >= found->items.size())
        return UINT(-1);
    const MenuEntry& entry = found->items[size_t(position)];
    // Items with a pop-up answer UINT(-1) even when they carry an id. Separators made by makeEntry
    // answer 0.
    return entry.popup ? UINT(-1) : entry.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    auto guard = lockMenus();
    Menu* found = lookup(menu);
    if (!found || position < 0 || size_t(position) >= found->items.size())
        return nullptr;
    HMENU popup = found->items[size_t(position)].popup;
    // The pop-up may have been destroyed on its own while the item still held its handle, so it is
    // looked up before it is handed out.
    return popup && lookup(popup) ? popup : nullptr;
}

int GetMenuString(HMENU menu, UINT item, LPSTR text, int capacity, UINT flags)
{
    auto guard = lockMenus();
    Found place;
    if (!locate(menu, item, flags, place)) {
        if (text && capacity > 0)
            text[0] = '\0';
        return 0;
    }
    const std::string& caption = place.menu->items[place.index].text;
    // Without a usable buffer the full caption length is returned, not counting the terminator.
    if (!text || capacity <= 0)
        return int(caption.size());
    // Whole characters only: a double-byte character that does not fit is left out.
    size_t length = 0;
    const size_t room = size_t(capacity) - 1;
    // One byte of capacity is kept for the terminator. For three double-byte characters, capacity
    // 5 leaves room for 4 and copies two characters; capacity 4 leaves room for 3 and copies one.
    // A lead byte at the very end counts as a single byte.
    while (length < caption.size()) {
        const size_t width =
            isLeadByte(static_cast<unsigned char>(caption[length])) && length + 1 < caption.size()
                ? 2
                : 1;
        if (length + width > room)
            break;
        length += width;
    }
    std::memcpy(text, caption.data(), length);
    text[length] = '\0';
    return int(length);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    auto guard = lockMenus();
    Found place;
    if (!locate(menu, item, flags, place))
        return UINT(-1);
    const MenuEntry& entry = place.menu->items[place.index];
    if (entry.popup) {
        Menu* popup = lookup(entry.popup);
        // For an item with a pop-up the item count goes above the low flag byte: three items and
        // flags 0x10 give 0x0310. The count stops at 255, and a pop-up already destroyed counts as
        // 0.
        const UINT count = popup ? UINT(std::min<size_t>(popup->items.size(), 0xFF)) : 0;
        return (count << 8) | (entry.flags & 0xFF);
    }
    return entry.flags;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    auto guard = lockMenus();
    Found place;
    // The check argument carries both the way to find the item and the new state, so a single
    // value serves locate and the update below.
    if (!locate(menu, item, check, place))
        return DWORD(-1);
    UINT& state = place.menu->items[place.index].flags;
    const DWORD previous = state & MF_CHECKED;
    state = (state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    auto guard = lockMenus();
    Found place;
    if (!locate(menu, item, enable, place))
        return -1;
    UINT& state = place.menu->items[place.index].flags;
    const BOOL previous = BOOL(state & (MF_GRAYED | MF_DISABLED));
    state = (state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

namespace platform {

// Holds no menu lock of its own: each menu call locks for itself. It has to stay so, because
// SendMessage runs the owner's handler, which may call menu functions. Rectangles are in item
// order, relative to the bar's top left corner.
std::vector<RECT> menuBarLayout(HMENU bar, int width, HWND owner)
{
    std::vector<RECT> rects;
    const int count = GetMenuItemCount(bar);
    if (count <= 0)
        return rects;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int x = 0, top = 0;
    int justified = -1; // the first right-justified item
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info{};
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_BITMAP;
        GetMenuItemInfo(bar, UINT(i), TRUE, &info);
        int itemWidth = 0;
        if (info.fType & MFT_OWNERDRAW) {
            // The owner measures; the item keeps the margins of a caption.
            MEASUREITEMSTRUCT measure;
            measure.CtlType = ODT_MENU;
            measure.itemID = info.wID;
            measure.itemHeight = UINT(kMenuBarRowHeight);
            measure.itemData = info.dwItemData;
            if (owner)
                SendMessage(owner, WM_MEASUREITEM, 0, LPARAM(&measure));
            // A negative width from the owner counts as 0, so the item never gets narrower than
            // its margins.
            itemWidth = std::max(0, int(measure.itemWidth)) + kMenuBarItemMargins;
        } else if (isSystemMenuBitmap(info.hbmpItem)) {
            itemWidth = kMenuBarGlyphWidth;
        } else if ((info.fType & MFT_BITMAP) && info.hbmpItem) {
            BITMAP picture{};
            GetObject(info.hbmpItem, sizeof picture, &picture);
            itemWidth = int(picture.bmWidth) + kMenuBarItemMargins / 2;
        } else {
            // At most 255 bytes of a caption are measured, as GetMenuString cuts at the buffer's
            // size.
            char text[256] = {};
            GetMenuString(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
            SIZE extent{};
            GetTextExtentPoint32(dc, text, int(std::strlen(text)), &extent);
            itemWidth = extent.cx + kMenuBarItemMargins;
        }
        // Only the first such item is remembered, as every item after it moves to the right along
        // with it.
        if ((info.fType & MFT_RIGHTJUSTIFY) && justified < 0)
            justified = i;
        // An item that does not fit starts a new row: at width 100, items of 60 and 50 take two
        // rows. The x > 0 test lets an item wider than the bar stay on its row instead of leaving
        // an empty one above it.
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            top += kMenuBarRowHeight;
        }
        rects.push_back(RECT{x, top, x + itemWidth, top + kMenuBarRowHeight});
        x += itemWidth;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // Right-justified items move to the right end of their rows.
    if (justified >= 0) {
        // Works from the last row upwards, one row each turn, and stops at the justified item;
        // items before it on the same row keep their place.
        for (size_t end = rects.size(); end > size_t(justified);) {
            const LONG rowTop = rects[end - 1].top;
            size_t begin = end;
            while (begin > size_t(justified) && rects[begin - 1].top == rowTop)
                --begin;
            // The gap after the row's last item moves the whole group: at width 300 with the last
            // right edge at 200, each shifts by 100. A row wider than the bar gives a negative gap
            // and is not moved.
            const int shift = std::max(0, width - int(rects[end - 1].right));
            for (size_t i = begin; i < end; ++i)
                OffsetRect(&rects[i], shift, 0);
            end = begin;
        }
    }
    return rects;
}

int menuBarRows(HMENU bar, int width, HWND owner)
{
    const std::vector<RECT> rects = menuBarLayout(bar, width, owner);
    // Rows fill downwards in item order, so the last rectangle lies on the lowest row, and its
    // bottom divided by the row height is the number of rows.
    return rects.empty() ? 0 : int(rects.back().bottom / kMenuBarRowHeight);
}

} // namespace platform

// The drawn pop-up menu: one "#32768" window per open level, laid out from the menu's items
// (captions with their accelerator text after a tab, separators, check marks or the item's
// check bitmaps, sub-menu arrows, column breaks, owner-drawn items measured and drawn by the
// owner), and the loop that reads keys and the mouse until a command is chosen or the menu is
// dismissed.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/menuwindow.h"

namespace platform {
namespace {

constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 7;
constexpr int kCheckColumn = 24;
constexpr int kArrowColumn = 20;

struct Item {
    UINT id = 0;
    UINT type = 0;
    UINT state = 0;
    HMENU popup = nullptr;
    std::string text; // caption before the tab
    std::string accelerator;
    ULONG_PTR data = 0;
    HBITMAP checkedMark = nullptr, uncheckedMark = nullptr, bitmap = nullptr;
    RECT rect{}; // client coordinates of the level window
    bool separator() const { return type & MFT_SEPARATOR; }
    bool disabled() const { return state & MFS_GRAYED; }
    bool selectable() const { return !separator(); }
};

struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<Item> items;
    int hot = -1;
};

struct Loop {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<Level> levels;
    bool done = false;
    UINT chosen = 0;
    HFONT font = nullptr;
};

std::mutex& shownLock()
{
    static std::mutex lock;
    return lock;
}
std::map<HMENU, HWND>& shownMenus()
{
    static std::map<HMENU, HWND> table;
    return table;
}

thread_local Loop* activeLoop = nullptr;

std::atomic<MenuLook*> g_look{nullptr};

void markHot(Level& level, int hot);

std::vector<Item> readItems(HMENU menu)
{
    std::vector<Item> items;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info;
        char text[512] = {};
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING |
                     MIIM_CHECKMARKS | MIIM_BITMAP;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfo(menu, UINT(i), TRUE, &info))
            continue;
        Item item;
        item.id = info.wID;
        item.type = info.fType;
        // For a sub-menu entry the state's high byte is the sub-menu's entry count, which
        // overlaps the separator bit from 8 entries on.
        if (!info.hSubMenu && (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR))
            item.type |= MFT_SEPARATOR;
        item.state = info.fState;
        item.popup = info.hSubMenu;
        std::string caption = text;
        size_t tab = caption.find('\t');
        item.text = caption.substr(0, tab);
        if (tab != std::string::npos)
            item.accelerator = caption.substr(tab + 1);
        item.data = info.dwItemData;
        item.checkedMark = info.hbmpChecked;
        item.uncheckedMark = info.hbmpUnchecked;
        item.bitmap = info.hbmpItem;
        items.push_back(item);
    }
    return items;
}

SIZE textExtent(HDC dc, const std::string& text)
{
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.empty() ? " " : text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Lays the items out in columns (MFT_MENUBREAK, MFT_MENUBARBREAK start a new one); answers
// the window's client size.
SIZE layout(Loop& loop, Level& level)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, loop.font);
    int x = 0, y = 0, columnWidth = 0, height = 0;
    size_t columnStart = 0;
    auto closeColumn = [&](size_t end) {
        for (size_t i = columnStart; i < end; ++i) {
            level.items[i].rect.left = x;
            level.items[i].rect.right = x + columnWidth;
        }
        x += columnWidth;
        columnWidth = 0;
        columnStart = end;
    };
    for (size_t i = 0; i < level.items.size(); ++i) {
        Item& item = level.items[i];
        if (i > 0 && (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
            closeColumn(i);
            y = 0;
        }
        int w = 0, h = kItemHeight;
        if (item.separator()) {
            h = kSeparatorHeight;
        } else if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT measure;
            measure.CtlType = ODT_MENU;
            measure.itemID = item.id;
            measure.itemData = item.data;
            measure.itemHeight = kItemHeight;
            measure.itemWidth = 80;
            if (loop.owner)
                SendMessage(loop.owner, WM_MEASUREITEM, 0, LPARAM(&measure));
            w = int(measure.itemWidth) + kCheckColumn;
            h = std::max(1, int(measure.itemHeight));
        } else {
            SIZE caption = textExtent(dc, item.text);
            SIZE accelerator =
                item.accelerator.empty() ? SIZE{0, 0} : textExtent(dc, item.accelerator);
            w = kCheckColumn + caption.cx + (accelerator.cx ? 24 + accelerator.cx : 0) +
                kArrowColumn;
        }
        item.rect.top = y;
        item.rect.bottom = y + h;
        y += h;
        height = std::max(height, y);
        columnWidth = std::max(columnWidth, std::max(w, 100));
    }
    closeColumn(level.items.size());
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{std::max(x, 100) + 4, std::max(height, kItemHeight) + 4};
}

void drawArrow(HDC dc, const RECT& item, COLORREF colour)
{
    int cx = item.right - 10, cy = (item.top + item.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 4; ++i) {
        MoveToEx(dc, cx + i, cy - 3 + i, nullptr);
        LineTo(dc, cx + i, cy + 4 - i);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void drawCheck(HDC dc, const RECT& item, bool radio, COLORREF colour)
{
    int cx = item.left + 12, cy = (item.top + item.bottom) / 2;
    if (radio) {
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        return;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int row = 0; row < 3; ++row) {
        MoveToEx(dc, cx - 4, cy - 1 + row, nullptr);
        LineTo(dc, cx - 2, cy + 1 + row);
        LineTo(dc, cx + 3, cy - 4 + row);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// An item's picture, its magenta pixels (0xFF00FF, the key colour pictures of image lists are
// made on) left out so the item's face shows there.
void blitBitmap(HDC dc, HBITMAP bitmap, int x, int y)
{
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, sizeof info, &info))
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    TransparentBlt(dc, x, y - info.bmHeight / 2, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth,
                   info.bmHeight, RGB(255, 0, 255));
    SelectObject(source, old);
    DeleteDC(source);
}

void paintLevel(Loop& loop, Level& level, HDC dc)
{
    RECT client;
    GetClientRect(level.window, &client);
    MenuLook* look = g_look.load();
    if (!look || !look->fillBackground(dc, level.menu, client))
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    if (!look || !look->drawBorder(dc, level.menu, client))
        FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ oldFont = SelectObject(dc, loop.font);
    SetBkMode(dc, TRANSPARENT);
    POINT origin{2, 2};
    for (size_t i = 0; i < level.items.size(); ++i) {
        Item& item = level.items[i];
        RECT r = item.rect;
        OffsetRect(&r, origin.x, origin.y);
        bool hot = int(i) == level.hot;
        if (item.separator()) {
            int y = (r.top + r.bottom) / 2;
            RECT line{r.left + 4, y, r.right - 4, y + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            continue;
        }
        if (item.type & MFT_OWNERDRAW) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_MENU;
            draw.itemID = item.id;
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (hot ? ODS_SELECTED : 0) |
                             (item.disabled() ? ODS_GRAYED | ODS_DISABLED : 0) |
                             ((item.state & MFS_CHECKED) ? ODS_CHECKED : 0);
            draw.hwndItem = reinterpret_cast<HWND>(level.menu);
            draw.hDC = dc;
            draw.rcItem = r;
            draw.itemData = item.data;
            if (loop.owner)
                SendMessage(loop.owner, WM_DRAWITEM, 0, LPARAM(&draw));
            continue;
        }
        COLORREF colour = GetSysColor(item.disabled() ? COLOR_GRAYTEXT
                                      : hot           ? COLOR_HIGHLIGHTTEXT
                                                      : COLOR_MENUTEXT);
        if (look)
            look->itemTextColour(level.menu, item.id, item.text, hot, item.disabled(), colour);
        if (hot && (!look || !look->highlightItem(dc, level.menu, item.id, item.text, r, colour)))
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, colour);
        bool checked = item.state & MFS_CHECKED;
        HBITMAP mark = checked ? item.checkedMark : item.uncheckedMark;
        if (mark)
            blitBitmap(dc, mark, r.left + 5, (r.top + r.bottom) / 2);
        else if (checked)
            drawCheck(dc, r, item.type & MFT_RADIOCHECK, colour);
        if (item.bitmap && !mark && !checked)
            blitBitmap(dc, item.bitmap, r.left + 4, (r.top + r.bottom) / 2);
        RECT text = r;
        text.left += kCheckColumn;
        text.right -= kArrowColumn;
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
        HFONT bold = nullptr;
        if (item.state & MFS_DEFAULT) {
            LOGFONT logFont;
            GetObject(loop.font, sizeof logFont, &logFont);
            logFont.lfWeight = 700;
            bold = CreateFontIndirect(&logFont);
            SelectObject(dc, bold);
        }
        if (item.type & MFT_BITMAP)
            blitBitmap(dc, item.bitmap, text.left, (r.top + r.bottom) / 2);
        else
            DrawText(dc, item.text.c_str(), -1, &text, format);
        if (!item.accelerator.empty())
            DrawText(dc, item.accelerator.c_str(), -1, &text,
                     DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        if (bold) {
            SelectObject(dc, loop.font);
            DeleteObject(bold);
        }
        if (item.popup)
            drawArrow(dc, r, colour);
    }
    SelectObject(dc, oldFont);
}

Level* levelOfWindow(Loop& loop, HWND window)
{
    for (Level& level : loop.levels)
        if (level.window == window)
            return &level;
    return nullptr;
}

LRESULT CALLBACK menuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Loop* loop = activeLoop;
    Level* level = loop ? levelOfWindow(*loop, window) : nullptr;
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (loop && level)
            paintLevel(*loop, *level, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case MN_GETHMENU:
        return level ? LRESULT(level->menu) : 0;
    case MN_SELECTITEM:
        if (level) {
            int index = int(intptr_t(wParam));
            index = (index >= 0 && index < int(level->items.size())) ? index : -1;
            markHot(*level, index);
            level->hot = index;
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case MN_SIZEWINDOW:
        if (loop && level) {
            level->items = readItems(level->menu);
            SIZE size = layout(*loop, *level);
            SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(window, nullptr, TRUE);
            return MAKELRESULT(WORD(size.cx), WORD(size.cy));
        }
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void registerMenuClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS description;
        description.style = CS_SAVEBITS | CS_DBLCLKS | CS_GLOBALCLASS | CS_DROPSHADOW;
        description.lpfnWndProc = menuWindowProcedure;
        description.hCursor = LoadCursor(nullptr, IDC_ARROW);
        description.lpszClassName = WC_POPUPMENU;
        RegisterClass(&description);
    });
}

void notifySelect(Loop& loop, Level& level)
{
    if (!loop.owner || (loop.flags & TPM_NONOTIFY))
        return;
    if (level.hot < 0) {
        SendMessage(loop.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        return;
    }
    const Item& item = level.items[size_t(level.hot)];
    UINT flags = (item.state & MFS_GRAYED) | (item.state & MFS_CHECKED) | MF_HILITE |
                 (item.popup ? MF_POPUP : 0) | ((item.type & MFT_OWNERDRAW) ? MF_OWNERDRAW : 0);
    WORD idOrIndex = item.popup ? WORD(level.hot) : WORD(item.id);
    SendMessage(loop.owner, WM_MENUSELECT, MAKEWPARAM(idOrIndex, WORD(flags)), LPARAM(level.menu));
}

// The hot item carries MFS_HILITE in its menu as well, so a message-filter hook can find it
// (GetMenuItemInfo by position) while the menu is open.
void markHot(Level& level, int hot)
{
    auto mark = [&level](int index, bool on) {
        if (index < 0 || index >= int(level.items.size()) || !IsMenu(level.menu))
            return;
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        if (!GetMenuItemInfo(level.menu, UINT(index), TRUE, &info))
            return;
        info.fState = on ? (info.fState | MFS_HILITE) : (info.fState & ~MFS_HILITE);
        SetMenuItemInfo(level.menu, UINT(index), TRUE, &info);
    };
    if (level.hot != hot)
        mark(level.hot, false);
    mark(hot, true);
}

void setHot(Loop& loop, size_t levelIndex, int hot)
{
    Level& level = loop.levels[levelIndex];
    if (level.hot == hot)
        return;
    // Through the level's window, as a skin that took the window over must see the selection.
    SendMessage(level.window, MN_SELECTITEM, WPARAM(intptr_t(hot)), 0);
    if (level.hot != hot) {
        markHot(level, hot);
        level.hot = hot;
        InvalidateRect(level.window, nullptr, TRUE);
    }
    notifySelect(loop, level);
}

void closeLevelsAfter(Loop& loop, size_t keep)
{
    while (loop.levels.size() > keep + 1) {
        Level& last = loop.levels.back();
        if (loop.owner && !(loop.flags & TPM_NONOTIFY))
            SendMessage(loop.owner, WM_UNINITMENUPOPUP, WPARAM(last.menu), 0);
        {
            std::lock_guard guard(shownLock());
            shownMenus().erase(last.menu);
        }
        markHot(last, -1);
        HWND window = last.window;
        loop.levels.pop_back();
        DestroyWindow(window);
    }
}

// Places a level's window: at the point, kept on the screen, flipped as the flags say.
void openLevel(Loop& loop, HMENU menu, POINT at, const RECT* besideItem, int itemIndex)
{
    if (loop.owner && !(loop.flags & TPM_NONOTIFY) && !loop.levels.empty())
        SendMessage(loop.owner, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(WORD(itemIndex), FALSE));
    Level level;
    level.menu = menu;
    level.items = readItems(menu);
    SIZE size = layout(loop, level);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = at.x, y = at.y;
    if (!besideItem) {
        if (loop.flags & TPM_RIGHTALIGN)
            x -= size.cx;
        else if (loop.flags & TPM_CENTERALIGN)
            x -= size.cx / 2;
        if (loop.flags & TPM_BOTTOMALIGN)
            y -= size.cy;
        else if (loop.flags & TPM_VCENTERALIGN)
            y -= size.cy / 2;
        if (x + size.cx > screenWidth)
            x = std::max(0, at.x - int(size.cx));
        if (y + size.cy > screenHeight)
            y = std::max(0, at.y - int(size.cy));
    } else {
        x = besideItem->right - 2;
        y = besideItem->top - 2;
        if (x + size.cx > screenWidth)
            x = std::max(0, int(besideItem->left) - int(size.cx) + 2);
        if (y + size.cy > screenHeight)
            y = std::max(0, screenHeight - int(size.cy));
    }
    x = std::clamp(x, 0, std::max(0, screenWidth - int(size.cx)));
    y = std::clamp(y, 0, std::max(0, screenHeight - int(size.cy)));
    level.window =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WC_POPUPMENU, "",
                       WS_POPUP, x, y, size.cx, size.cy, loop.owner, nullptr, nullptr, nullptr);
    if (!level.window)
        return;
    {
        std::lock_guard guard(shownLock());
        shownMenus()[menu] = level.window;
    }
    loop.levels.push_back(level);
    // The window sizes itself (MN_SIZEWINDOW): a skin on it may change its items first.
    SendMessage(loop.levels.back().window, MN_SIZEWINDOW, 0, 0);
    SetWindowPos(loop.levels.back().window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void openHotPopup(Loop& loop, size_t levelIndex, bool selectFirst)
{
    Level& level = loop.levels[levelIndex];
    if (level.hot < 0)
        return;
    const Item& item = level.items[size_t(level.hot)];
    if (!item.popup || item.disabled() || !IsMenu(item.popup))
        return;
    if (loop.levels.size() > levelIndex + 1 && loop.levels[levelIndex + 1].menu == item.popup)
        return;
    closeLevelsAfter(loop, levelIndex);
    RECT beside = item.rect;
    OffsetRect(&beside, 2, 2);
    MapWindowPoints(level.window, nullptr, reinterpret_cast<POINT*>(&beside), 2);
    int hotIndex = level.hot;
    openLevel(loop, item.popup, POINT{beside.right, beside.top}, &beside, hotIndex);
    if (selectFirst && loop.levels.size() > levelIndex + 1) {
        Level& child = loop.levels.back();
        for (size_t i = 0; i < child.items.size(); ++i)
            if (child.items[i].selectable()) {
                setHot(loop, loop.levels.size() - 1, int(i));
                break;
            }
    }
}

// Acts on the hot item of a level: a command ends the loop, a pop-up opens.
void activate(Loop& loop, size_t levelIndex)
{
    Level& level = loop.levels[levelIndex];
    if (level.hot < 0)
        return;
    const Item& item = level.items[size_t(level.hot)];
    if (item.disabled() || item.separator())
        return;
    if (item.popup) {
        openHotPopup(loop, levelIndex, true);
        return;
    }
    loop.chosen = item.id;
    loop.done = true;
}

int mnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81) {
            ++i;
            continue;
        }
        if (c == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return std::toupper(static_cast<unsigned char>(text[i + 1]));
        }
    }
    return 0;
}

void moveHot(Loop& loop, size_t levelIndex, int step)
{
    Level& level = loop.levels[levelIndex];
    int count = int(level.items.size());
    if (count == 0)
        return;
    int at = level.hot;
    for (int tries = 0; tries < count; ++tries) {
        at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        if (level.items[size_t(at)].selectable()) {
            setHot(loop, levelIndex, at);
            return;
        }
    }
}

void onKey(Loop& loop, int key)
{
    size_t top = loop.levels.size() - 1;
    switch (key) {
    case VK_DOWN:
        moveHot(loop, top, 1);
        break;
    case VK_UP:
        moveHot(loop, top, -1);
        break;
    case VK_RIGHT:
        openHotPopup(loop, top, true);
        break;
    case VK_LEFT:
        if (top > 0)
            closeLevelsAfter(loop, top - 1);
        break;
    case VK_ESCAPE:
        if (top > 0)
            closeLevelsAfter(loop, top - 1);
        else
            loop.done = true;
        break;
    case VK_RETURN:
        activate(loop, top);
        break;
    default:
        break;
    }
}

void onCharacter(Loop& loop, int character)
{
    size_t top = loop.levels.size() - 1;
    Level& level = loop.levels[top];
    int wanted = std::toupper(character);
    std::vector<int> matches;
    for (size_t i = 0; i < level.items.size(); ++i)
        if (level.items[i].selectable() && mnemonicOf(level.items[i].text) == wanted)
            matches.push_back(int(i));
    if (matches.empty()) {
        if (loop.owner) {
            LRESULT answer = SendMessage(loop.owner, WM_MENUCHAR,
                                         MAKEWPARAM(WORD(character), MF_POPUP), LPARAM(level.menu));
            WORD action = HIWORD(answer);
            if (action == MNC_CLOSE)
                loop.done = true;
            else if (action == MNC_EXECUTE || action == MNC_SELECT) {
                int index = LOWORD(answer);
                if (index < int(level.items.size())) {
                    setHot(loop, top, index);
                    if (action == MNC_EXECUTE)
                        activate(loop, top);
                }
            }
        }
        return;
    }
    if (matches.size() == 1) {
        setHot(loop, top, matches[0]);
        activate(loop, top);
        return;
    }
    // Several items share the letter: each press moves to the next.
    auto next = std::upper_bound(matches.begin(), matches.end(), level.hot);
    setHot(loop, top, next == matches.end() ? matches[0] : *next);
}

// The level and item under a screen point; false when the point is on no menu window.
bool hitTest(Loop& loop, POINT screen, size_t& levelIndex, int& item)
{
    for (size_t l = loop.levels.size(); l-- > 0;) {
        RECT outer;
        GetWindowRect(loop.levels[l].window, &outer);
        if (!PtInRect(&outer, screen))
            continue;
        levelIndex = l;
        item = -1;
        POINT local{screen.x - outer.left - 2, screen.y - outer.top - 2};
        for (size_t i = 0; i < loop.levels[l].items.size(); ++i)
            if (PtInRect(&loop.levels[l].items[i].rect, local))
                item = int(i);
        return true;
    }
    return false;
}

void onMouse(Loop& loop, const MSG& message)
{
    POINT screen = message.pt;
    size_t levelIndex = 0;
    int item = -1;
    bool onMenu = hitTest(loop, screen, levelIndex, item);
    switch (message.message) {
    case WM_MOUSEMOVE:
        if (onMenu && item >= 0 && loop.levels[levelIndex].items[size_t(item)].selectable()) {
            closeLevelsAfter(loop, levelIndex);
            setHot(loop, levelIndex, item);
            openHotPopup(loop, levelIndex, false);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!onMenu)
            loop.done = true; // a click outside dismisses the menu and is not passed on
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (message.message == WM_RBUTTONUP && !(loop.flags & TPM_RIGHTBUTTON))
            break;
        if (onMenu && item >= 0) {
            closeLevelsAfter(loop, levelIndex);
            setHot(loop, levelIndex, item);
            if (!loop.levels[levelIndex].items[size_t(item)].popup)
                activate(loop, levelIndex);
        }
        break;
    default:
        break;
    }
}

bool isMouse(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

} // namespace

bool MenuLook::fillBackground(HDC, HMENU, const RECT&)
{
    return false;
}

bool MenuLook::drawBorder(HDC, HMENU, const RECT&)
{
    return false;
}

bool MenuLook::itemTextColour(HMENU, UINT, const std::string&, bool, bool, COLORREF&)
{
    return false;
}

bool MenuLook::highlightItem(HDC, HMENU, UINT, const std::string&, const RECT&, COLORREF&)
{
    return false;
}

MenuLook* setMenuLook(MenuLook* look)
{
    return g_look.exchange(look);
}

UINT runDrawnPopupMenu(const PopupMenuRequest& request)
{
    if (!IsMenu(request.menu))
        return 0;
    registerMenuClass();
    Loop loop;
    loop.owner = IsWindow(request.owner) ? request.owner : nullptr;
    loop.flags = request.flags;
    loop.font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    Loop* outer = activeLoop;
    activeLoop = &loop;
    openLevel(loop, request.menu, request.point, nullptr, 0);
    if (loop.levels.empty()) {
        activeLoop = outer;
        return 0;
    }
    SetCapture(loop.levels[0].window);
    bool idleSent = false;
    while (!loop.done) {
        MSG message;
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!idleSent && loop.owner) {
                idleSent = true;
                SendMessage(loop.owner, WM_ENTERIDLE, MSGF_MENU, LPARAM(loop.levels.back().window));
                continue;
            }
            if (!GetMessage(&message, nullptr, 0, 0)) {
                PostQuitMessage(int(message.wParam));
                break;
            }
        } else if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            break;
        }
        idleSent = false;
        if (loop.owner && !IsWindow(loop.owner))
            break;
        if (CallMsgFilter(&message, MSGF_MENU)) {
            // A message-filter hook took it (a drawn menu bar sliding between titles, a check
            // item toggled in place): the open levels show their items as they are now.
            for (Level& level : loop.levels)
                if (IsMenu(level.menu)) {
                    std::vector<Item> items = readItems(level.menu);
                    if (items.size() == level.items.size()) {
                        for (size_t i = 0; i < items.size(); ++i)
                            items[i].rect = level.items[i].rect;
                        level.items = std::move(items);
                        InvalidateRect(level.window, nullptr, TRUE);
                    }
                }
            continue;
        }
        switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (message.wParam == VK_MENU || message.wParam == VK_F1 + 9) {
                loop.done = true;
                break;
            }
            // Letters and digits are mnemonics at once (no WM_CHAR is made: it would come after
            // keys already queued, or reach a window after the menu has closed).
            if ((message.wParam >= 'A' && message.wParam <= 'Z') ||
                (message.wParam >= '0' && message.wParam <= '9'))
                onCharacter(loop, int(message.wParam));
            else
                onKey(loop, int(message.wParam));
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (message.wParam > ' ')
                onCharacter(loop, int(message.wParam));
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            break;
        case WM_CANCELMODE:
            loop.done = true;
            break;
        default:
            if (isMouse(message.message))
                onMouse(loop, message);
            else
                DispatchMessage(&message);
            break;
        }
    }
    if (GetCapture() && GetCapture() == loop.levels[0].window)
        ReleaseCapture();
    closeLevelsAfter(loop, 0);
    markHot(loop.levels[0], -1);
    {
        std::lock_guard guard(shownLock());
        shownMenus().erase(loop.levels[0].menu);
    }
    DestroyWindow(loop.levels[0].window);
    activeLoop = outer;
    if (loop.owner && !(loop.flags & TPM_NONOTIFY))
        SendMessage(loop.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return loop.chosen;
}

HWND findMenuWindow(HMENU menu)
{
    std::lock_guard guard(shownLock());
    auto found = shownMenus().find(menu);
    return found == shownMenus().end() ? nullptr : found->second;
}

} // namespace platform

namespace {

// Item rectangles of a window's menu bar, in screen coordinates (as the frame paints them).
std::vector<RECT> menuBarRects(HWND window, HMENU bar)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::vector<RECT> rects = platform::menuBarLayout(bar, client.right, window);
    const int rows = rects.empty() ? 0 : int(rects.back().bottom) / platform::kMenuBarRowHeight;
    const int band = std::max(1, rows) * platform::kMenuBarRowHeight;
    for (RECT& item : rects)
        OffsetRect(&item, origin.x, origin.y - band);
    return rects;
}

} // namespace

BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect)
{
    if (!rect || !IsMenu(menu))
        return FALSE;
    if (window && GetMenu(window) == menu) {
        auto rects = menuBarRects(window, menu);
        if (item >= rects.size())
            return FALSE;
        *rect = rects[item];
        return TRUE;
    }
    HWND shown = platform::findMenuWindow(menu);
    platform::Loop* loop = platform::activeLoop;
    if (!shown || !loop)
        return FALSE;
    platform::Level* level = platform::levelOfWindow(*loop, shown);
    if (!level || item >= level->items.size())
        return FALSE;
    RECT r = level->items[item].rect;
    OffsetRect(&r, 2, 2);
    MapWindowPoints(shown, nullptr, reinterpret_cast<POINT*>(&r), 2);
    *rect = r;
    return TRUE;
}

int MenuItemFromPoint(HWND window, HMENU menu, POINT screenPoint)
{
    if (!IsMenu(menu))
        return -1;
    if (window && GetMenu(window) == menu) {
        auto rects = menuBarRects(window, menu);
        for (size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], screenPoint))
                return int(i);
        return -1;
    }
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        RECT r;
        if (GetMenuItemRect(window, menu, UINT(i), &r) && PtInRect(&r, screenPoint))
            return i;
    }
    return -1;
}

BOOL EndMenu()
{
    if (!platform::activeLoop)
        return FALSE;
    platform::activeLoop->done = true;
    return TRUE;
}

// Default message handling: text, the plain headless frame (calc-size, hit-test, paint),
// background erase with the class brush, paint validation, close, position notifications
// and the messages that travel to the parent by default.
#include <algorithm>
#include <cstring>

#include "WindowState.h"
#include "platform/headless.h"
#include "platform/detail/displayhooks.h"
#include "platform/winctrl.h"

namespace platform::core {

RECT defaultClientFromWindow(const RECT& windowRect, DWORD style, DWORD exStyle);
bool scrollInfoOf(HWND window, int bar, SCROLLINFO& info);

namespace {

constexpr int kCloseBoxWidth = 23; // the caption's close box, at its right end

// The band a window's menu bar takes above the client area: its rows, one row at least.
// (The layout asks the owner to measure its owner-drawn items: call it without the tree lock.)
int menuBandHeight(HMENU bar, int width, HWND owner)
{
    return std::max(1, platform::menuBarRows(bar, width, owner)) * platform::kMenuBarRowHeight;
}

// menuBand: the height of the window's menu bar band (0 without one).
LRESULT hitTest(HWND handle, Window& window, POINT screen, int menuBand)
{
    RECT outer = windowRectOnScreen(window);
    if (!PtInRect(&outer, screen))
        return HTNOWHERE;
    RECT client = window.clientRect;
    OffsetRect(&client, outer.left, outer.top);
    if (PtInRect(&client, screen))
        return HTCLIENT;
    DWORD style = window.style;
    if (style & WS_THICKFRAME) {
        const int edge = 4;
        bool left = screen.x < outer.left + edge, right = screen.x >= outer.right - edge;
        bool top = screen.y < outer.top + edge, bottom = screen.y >= outer.bottom - edge;
        if (top && left)
            return HTTOPLEFT;
        if (top && right)
            return HTTOPRIGHT;
        if (bottom && left)
            return HTBOTTOMLEFT;
        if (bottom && right)
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
    }
    if (window.menuBar && !(style & WS_CHILD) && screen.y < client.top && screen.y >= client.top - menuBand)
        return HTMENU;
    if ((style & WS_CAPTION) == WS_CAPTION && screen.y < client.top) {
        if ((style & WS_SYSMENU) && screen.x >= client.right - kCloseBoxWidth)
            return HTCLOSE;
        return HTCAPTION;
    }
    if ((style & WS_VSCROLL) && screen.x >= client.right)
        return HTVSCROLL;
    if ((style & WS_HSCROLL) && screen.y >= client.bottom)
        return HTHSCROLL;
    (void)handle;
    return HTBORDER;
}

constexpr int kBarBreadth = 17;
constexpr WPARAM kCloseCommand = 0xF060; // SC_CLOSE
constexpr WPARAM kSizeCommand = 0xF000, kMoveCommand = 0xF010, kMinimizeCommand = 0xF020,
                 kMaximizeCommand = 0xF030, kRestoreCommand = 0xF120;

// The move and size loop of SC_MOVE and SC_SIZE, from the pressed screen point in lParam (the
// low four bits of SC_SIZE name the edge:
// 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right):
// the window follows the pointer under capture until the button is up; Esc puts it back. The
// minimum and maximum tracking sizes come from WM_GETMINMAXINFO.
void runMoveSizeLoop(HWND handle, WPARAM command, LPARAM pressed)
{
    const bool moving = (command & 0xFFF0) == kMoveCommand;
    const int edge = int(command & 0x0F);
    RECT start;
    GetWindowRect(handle, &start);
    // A child is placed in its parent's client; an owned pop-up (whose parent is its owner)
    // in screen coordinates.
    HWND parent = (GetWindowLongPtr(handle, GWL_STYLE) & WS_CHILD) ? GetParent(handle) : nullptr;
    // The press that started the loop (input queued meanwhile has moved the cursor on).
    POINT anchor{GET_X_LPARAM(pressed), GET_Y_LPARAM(pressed)};
    if (!pressed)
        GetCursorPos(&anchor);
    MINMAXINFO limits{};
    limits.ptMinTrackSize = POINT{1, 1};
    limits.ptMaxTrackSize = POINT{32767, 32767};
    SendMessage(handle, WM_GETMINMAXINFO, 0, LPARAM(&limits));
    SendMessage(handle, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(handle);
    auto place = [&](const RECT& screenRect) {
        RECT r = screenRect;
        if (parent)
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
    };
    auto follow = [&](POINT at) {
        const int dx = at.x - anchor.x, dy = at.y - anchor.y;
        RECT r = start;
        if (moving) {
            OffsetRect(&r, dx, dy);
        } else {
            const bool left = edge == 1 || edge == 4 || edge == 7, right = edge == 2 || edge == 5 || edge == 8;
            const bool top = edge == 3 || edge == 4 || edge == 5, bottom = edge >= 6;
            auto span = [](int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); };
            if (left)
                r.left = r.right - span(r.right - (r.left + dx), limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
            if (right)
                r.right = r.left + span(r.right + dx - r.left, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
            if (top)
                r.top = r.bottom - span(r.bottom - (r.top + dy), limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
            if (bottom)
                r.bottom = r.top + span(r.bottom + dy - r.top, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
        }
        place(r);
    };
    while (IsWindow(handle) && GetCapture() == handle) {
        MSG next;
        if (!PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE) && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000))
            break; // the button went up where we did not hear it
        if (GetMessage(&next, nullptr, 0, 0) <= 0) {
            PostQuitMessage(int(next.wParam));
            break;
        }
        const bool client = next.message == WM_MOUSEMOVE || next.message == WM_LBUTTONUP;
        const bool frame = next.message == WM_NCMOUSEMOVE || next.message == WM_NCLBUTTONUP;
        if (client || frame) {
            // Where the pointer was when the input was queued: the window has moved since.
            follow(next.pt);
            if (next.message == WM_LBUTTONUP || next.message == WM_NCLBUTTONUP)
                break;
            continue;
        }
        if (next.message == WM_KEYDOWN && next.wParam == VK_ESCAPE) {
            place(start);
            break;
        }
        TranslateMessage(&next);
        DispatchMessage(&next);
    }
    if (IsWindow(handle) && GetCapture() == handle)
        ReleaseCapture();
    if (IsWindow(handle))
        SendMessage(handle, WM_EXITSIZEMOVE, 0, 0);
}

// Arrow size, thumb start and thumb length along a window scroll bar of the given length.
void barLayout(const SCROLLINFO& info, int length, int& arrow, int& thumbStart, int& thumbLength)
{
    arrow = std::min(kBarBreadth, length / 2);
    int track = std::max(0, length - 2 * arrow);
    int span = std::max(1, info.nMax - info.nMin + 1);
    thumbLength = info.nPage ? std::max(8, int(int64_t(track) * int(info.nPage) / span)) : std::min(track, arrow);
    thumbLength = std::min(thumbLength, track);
    int travel = std::max(1, span - std::max(int(info.nPage), 1));
    thumbStart = arrow + int(int64_t(track - thumbLength) * std::clamp(info.nPos - info.nMin, 0, travel) / travel);
}

RECT barArea(const RECT& client, int bar)
{
    if (bar == SB_VERT)
        return RECT{client.right, client.top, client.right + kBarBreadth, client.bottom};
    return RECT{client.left, client.bottom, client.right, client.bottom + kBarBreadth};
}

void paintScrollBar(HDC dc, HWND handle, int bar, const RECT& area)
{
    SCROLLINFO info;
    scrollInfoOf(handle, bar, info);
    FillRect(dc, &area, GetSysColorBrush(COLOR_SCROLLBAR));
    bool vertical = bar == SB_VERT;
    int length = vertical ? area.bottom - area.top : area.right - area.left;
    int arrow, thumbStart, thumbLength;
    barLayout(info, length, arrow, thumbStart, thumbLength);
    auto piece = [&](int start, int size) {
        return vertical ? RECT{area.left, area.top + start, area.right, area.top + start + size}
                        : RECT{area.left + start, area.top, area.left + start + size, area.bottom};
    };
    RECT first = piece(0, arrow), last = piece(length - arrow, arrow), thumb = piece(thumbStart, thumbLength);
    bool scrollable = info.nMax - info.nMin + 1 > int(std::max<UINT>(info.nPage, 1));
    for (RECT* part : {&first, &last, &thumb}) {
        if (part == &thumb && !scrollable)
            continue;
        FillRect(dc, part, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, part, EDGE_RAISED, BF_RECT);
    }
    HBRUSH glyph = GetSysColorBrush(scrollable ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int which = 0; which < 2; ++which) {
        RECT r = which ? last : first;
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        for (int row = 0; row < 4; ++row) {
            int grow = which ? 3 - row : row;
            RECT line = vertical ? RECT{cx - grow, cy - 2 + row, cx + grow + 1, cy - 1 + row}
                                 : RECT{cx - 2 + row, cy - grow, cx - 1 + row, cy + grow + 1};
            FillRect(dc, &line, glyph);
        }
    }
}

// The thumb of a window scroll bar dragged under capture: each move sets the track position
// and sends SB_THUMBTRACK with it, the release sends SB_THUMBPOSITION and SB_ENDSCROLL; Esc or
// a lost capture ends the drag with SB_ENDSCROLL alone.
void dragScrollThumb(HWND handle, int bar, const RECT& area, int pressedAlong, SCROLLINFO info)
{
    bool vertical = bar == SB_VERT;
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    int length = vertical ? area.bottom - area.top : area.right - area.left;
    int arrow, thumbStart, thumbLength;
    barLayout(info, length, arrow, thumbStart, thumbLength);
    int track = std::max(0, length - 2 * arrow);
    int room = std::max(1, track - thumbLength);
    int span = std::max(1, info.nMax - info.nMin + 1);
    int travel = std::max(1, span - std::max(int(info.nPage), 1));
    auto positionAt = [&](int along) {
        int start = std::clamp(thumbStart + along - pressedAlong, arrow, arrow + room);
        return info.nMin + int((int64_t(start - arrow) * travel + room / 2) / room);
    };
    int trackPosition = info.nPos;
    auto setTrack = [&](int position) {
        SCROLLINFO update{};
        update.cbSize = sizeof update;
        update.fMask = SIF_TRACKPOS;
        update.nTrackPos = position;
        SetScrollInfo(handle, bar, &update, FALSE);
        trackPosition = position;
    };
    setTrack(info.nPos);
    SetCapture(handle);
    bool accepted = false;
    while (IsWindow(handle) && GetCapture() == handle) {
        MSG next;
        if (!PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE) &&
            !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
            accepted = true; // the button went up where we did not hear it
            break;
        }
        if (GetMessage(&next, nullptr, 0, 0) <= 0) {
            PostQuitMessage(int(next.wParam));
            break;
        }
        bool client = next.message == WM_MOUSEMOVE || next.message == WM_LBUTTONUP;
        bool frame = next.message == WM_NCMOUSEMOVE || next.message == WM_NCLBUTTONUP;
        if (client || frame) {
            // Input queued before the capture began may name other windows or the frame.
            POINT screen{GET_X_LPARAM(next.lParam), GET_Y_LPARAM(next.lParam)};
            if (client)
                ClientToScreen(next.hwnd, &screen);
            int along = vertical ? screen.y - area.top : screen.x - area.left;
            int position = positionAt(along);
            if (position != trackPosition) {
                setTrack(position);
                SendMessage(handle, message, MAKEWPARAM(SB_THUMBTRACK, WORD(position)), 0);
            }
            if (next.message == WM_LBUTTONUP || next.message == WM_NCLBUTTONUP) {
                accepted = true;
                break;
            }
            continue;
        }
        if (next.message == WM_KEYDOWN && next.wParam == VK_ESCAPE)
            break;
        TranslateMessage(&next);
        DispatchMessage(&next);
    }
    if (GetCapture() == handle)
        ReleaseCapture();
    if (!IsWindow(handle))
        return;
    if (accepted)
        SendMessage(handle, message, MAKEWPARAM(SB_THUMBPOSITION, WORD(trackPosition)), 0);
    if (IsWindow(handle))
        SendMessage(handle, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// A click on a window scroll bar: line and page steps as scroll messages to the window, a
// press on the thumb drags it.
void clickScrollBar(HWND handle, int bar, POINT screen)
{
    auto window = findWindow(handle);
    if (!window)
        return;
    RECT outer, client;
    {
        std::lock_guard guard(treeLock());
        outer = windowRectOnScreen(*window);
        client = window->clientRect;
    }
    RECT area = barArea(client, bar);
    OffsetRect(&area, outer.left, outer.top);
    SCROLLINFO info;
    scrollInfoOf(handle, bar, info);
    bool vertical = bar == SB_VERT;
    int length = vertical ? area.bottom - area.top : area.right - area.left;
    int along = vertical ? screen.y - area.top : screen.x - area.left;
    int arrow, thumbStart, thumbLength;
    barLayout(info, length, arrow, thumbStart, thumbLength);
    WORD code = along < arrow                        ? SB_LINEUP
                : along >= length - arrow            ? SB_LINEDOWN
                : along < thumbStart                 ? SB_PAGEUP
                : along >= thumbStart + thumbLength ? SB_PAGEDOWN
                                                     : SB_ENDSCROLL;
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    int span = std::max(1, info.nMax - info.nMin + 1);
    bool scrollable = span > int(std::max<UINT>(info.nPage, 1));
    if (code == SB_ENDSCROLL && scrollable) {
        dragScrollThumb(handle, bar, area, along, info);
        return;
    }
    if (code != SB_ENDSCROLL)
        SendMessage(handle, message, MAKEWPARAM(code, 0), 0);
    if (IsWindow(handle))
        SendMessage(handle, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// The item of a window's menu bar under a screen point (-1 for none) and its rectangle.
int menuBarItemAt(HWND handle, HMENU bar, POINT screen, RECT& itemRect)
{
    RECT client;
    GetClientRect(handle, &client);
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    const std::vector<RECT> rects = platform::menuBarLayout(bar, client.right, handle);
    const int band = menuBandHeight(bar, client.right, handle);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT item = rects[i];
        OffsetRect(&item, origin.x, origin.y - band);
        if (PtInRect(&item, screen)) {
            itemRect = item;
            return int(i);
        }
    }
    return -1;
}

// A click on a menu bar item: its pop-up is tracked below it, a command is posted.
void clickMenuBar(HWND handle, POINT screen)
{
    auto window = findWindow(handle);
    HMENU bar = window ? window->menuBar : nullptr;
    if (!bar || !IsMenu(bar))
        return;
    RECT item{};
    int index = menuBarItemAt(handle, bar, screen, item);
    if (index < 0)
        return;
    UINT state = GetMenuState(bar, UINT(index), MF_BYPOSITION);
    if (state & (MF_GRAYED | MF_DISABLED))
        return;
    SendMessage(handle, WM_INITMENU, WPARAM(bar), 0);
    if (HMENU popup = GetSubMenu(bar, index)) {
        TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, item.left, item.bottom, 0, handle,
                       nullptr);
        return;
    }
    UINT id = GetMenuItemID(bar, index);
    if (id != UINT(-1) && id != 0)
        PostMessage(handle, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

} // namespace
} // namespace platform::core

// Icons are drawn by the image library; a process without it leaves the MDI icon out.
__attribute__((weak)) BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                                      HBRUSH background, UINT flags);

namespace platform::core {
namespace {

// The glyph of an HBMMENU_* item in the plain look: the maximised MDI child's small icon (the
// item data is the child), or a minimise, restore or close button like the caption's.
void paintMenuGlyph(HDC dc, HBITMAP glyph, ULONG_PTR data, const RECT& item, bool disabled)
{
    const int cx = (item.left + item.right) / 2, cy = (item.top + item.bottom) / 2;
    if (glyph == HBMMENU_SYSTEM) {
        // The small icon, the class icon, the big icon (WM_GETICON 0, class slot -14, WM_GETICON 1).
        HWND child = reinterpret_cast<HWND>(data);
        HICON icon = nullptr;
        if (IsWindow(child)) {
            icon = HICON(SendMessage(child, WM_GETICON, 0, 0));
            if (!icon)
                icon = HICON(GetClassLongPtr(child, -14));
            if (!icon)
                icon = HICON(SendMessage(child, WM_GETICON, 1, 0));
        }
        if (icon && &DrawIconEx)
            DrawIconEx(dc, cx - 8, cy - 8, icon, 16, 16, 0, nullptr, DI_NORMAL);
        return;
    }
    RECT button{cx - 8, cy - 7, cx + 8, cy + 7};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (glyph == HBMMENU_MBAR_MINIMIZE || glyph == HBMMENU_MBAR_MINIMIZE_D) {
        for (int row = 0; row < 2; ++row) {
            MoveToEx(dc, cx - 4, cy + 2 + row, nullptr);
            LineTo(dc, cx + 3, cy + 2 + row);
        }
    } else if (glyph == HBMMENU_MBAR_RESTORE) {
        Rectangle(dc, cx - 4, cy - 1, cx + 2, cy + 4);
        MoveToEx(dc, cx - 4, cy, nullptr);
        LineTo(dc, cx + 2, cy);
        MoveToEx(dc, cx - 2, cy - 2, nullptr);
        LineTo(dc, cx - 2, cy - 4);
        LineTo(dc, cx + 4, cy - 4);
        LineTo(dc, cx + 4, cy + 2);
        LineTo(dc, cx + 2, cy + 2);
    } else if (glyph == HBMMENU_MBAR_CLOSE || glyph == HBMMENU_MBAR_CLOSE_D) {
        for (int shift = 0; shift < 2; ++shift) {
            MoveToEx(dc, cx - 4 + shift, cy - 3, nullptr);
            LineTo(dc, cx + 3 + shift, cy + 4);
            MoveToEx(dc, cx + 2 + shift, cy - 3, nullptr);
            LineTo(dc, cx - 5 + shift, cy + 4);
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// The items of a menu bar, left to right, in the plain look; owner-drawn items by their owner.
void paintMenuBar(HDC dc, HMENU bar, RECT area, HWND owner)
{
    FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const std::vector<RECT> rects = platform::menuBarLayout(bar, area.right - area.left, owner);
    for (size_t i = 0; i < rects.size(); ++i) {
        char text[256] = {};
        GetMenuString(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        MENUITEMINFO info{};
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_BITMAP;
        GetMenuItemInfo(bar, UINT(i), TRUE, &info);
        RECT item = rects[i];
        OffsetRect(&item, area.left, area.top);
        const bool hot = info.fState & MFS_HILITE;
        const bool disabled = info.fState & (MF_GRAYED | MF_DISABLED);
        if (info.fType & MFT_OWNERDRAW) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_MENU;
            draw.itemID = info.wID;
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (hot ? ODS_SELECTED : 0) | (disabled ? ODS_GRAYED | ODS_DISABLED : 0);
            draw.hwndItem = reinterpret_cast<HWND>(bar);
            draw.hDC = dc;
            draw.rcItem = item;
            draw.itemData = info.dwItemData;
            if (owner)
                SendMessage(owner, WM_DRAWITEM, 0, LPARAM(&draw));
            continue;
        }
        if (platform::isSystemMenuBitmap(info.hbmpItem)) {
            paintMenuGlyph(dc, info.hbmpItem, info.dwItemData, item, disabled);
            continue;
        }
        if (hot)
            FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        if ((info.fType & MFT_BITMAP) && info.hbmpItem) {
            BITMAP picture{};
            GetObject(info.hbmpItem, sizeof picture, &picture);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ kept = SelectObject(source, info.hbmpItem);
            BitBlt(dc, item.left + platform::kMenuBarItemMargins / 4,
                   (item.top + item.bottom - int(picture.bmHeight)) / 2, picture.bmWidth, picture.bmHeight, source,
                   0, 0, SRCCOPY);
            SelectObject(source, kept);
            DeleteDC(source);
            continue;
        }
        SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        DrawText(dc, text, -1, &item, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
}

void paintFrame(HWND handle)
{
    auto window = findWindow(handle);
    if (!window)
        return;
    RECT outer, client;
    DWORD style;
    std::string text;
    bool active;
    {
        std::lock_guard guard(treeLock());
        outer = {0, 0, window->windowRect.right - window->windowRect.left,
                 window->windowRect.bottom - window->windowRect.top};
        client = window->clientRect;
        style = window->style;
        text = window->text;
    }
    active = GetActiveWindow() == handle;
    if (EqualRect(&outer, &client))
        return;
    HDC dc = GetWindowDC(handle);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &outer, face);
    HBRUSH border = GetSysColorBrush(COLOR_WINDOWFRAME);
    FrameRect(dc, &outer, border);
    if (style & WS_VSCROLL)
        paintScrollBar(dc, handle, SB_VERT, barArea(client, SB_VERT));
    if (style & WS_HSCROLL)
        paintScrollBar(dc, handle, SB_HORZ, barArea(client, SB_HORZ));
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        RECT corner{client.right, client.bottom, client.right + kBarBreadth, client.bottom + kBarBreadth};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    HMENU bar = window->menuBar;
    int captionBottom =
        client.top - (bar && !(style & WS_CHILD) ? menuBandHeight(bar, client.right - client.left, handle) : 0);
    if (bar && !(style & WS_CHILD))
        paintMenuBar(dc, bar, RECT{client.left, captionBottom, client.right, client.top}, handle);
    if ((style & WS_CAPTION) == WS_CAPTION) {
        RECT caption{outer.left + 1, outer.top + 1, outer.right - 1, captionBottom};
        FillRect(dc, &caption,
                 GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        RECT textRect = caption;
        textRect.left += 6;
        if (style & WS_SYSMENU)
            textRect.right -= kCloseBoxWidth;
        DrawText(dc, text.c_str(), int(text.size()), &textRect,
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        // The close box, where the hit test finds it: a cross in the caption's text colour.
        if (style & WS_SYSMENU) {
            const int size = std::min(8, std::max(0, int(caption.bottom - caption.top) - 8));
            const int cx = client.right - kCloseBoxWidth / 2, cy = (caption.top + caption.bottom) / 2;
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            for (int shift = 0; shift < 2; ++shift) { // two pixels wide
                MoveToEx(dc, cx - size / 2 + shift, cy - size / 2, nullptr);
                LineTo(dc, cx + size / 2 + shift + 1, cy + size / 2 + 1);
                MoveToEx(dc, cx + size / 2 + shift, cy - size / 2, nullptr);
                LineTo(dc, cx - size / 2 + shift - 1, cy + size / 2 + 1);
            }
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    ReleaseDC(handle, dc);
}

} // namespace
} // namespace platform::core

using namespace platform::core;

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
            std::lock_guard guard(treeLock());
            window->text = create->lpszName;
        }
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : reinterpret_cast<RECT*>(lParam);
        if (rect) {
            HMENU bar = nullptr;
            {
                std::lock_guard guard(treeLock());
                *rect = defaultClientFromWindow(*rect, window->style, window->exStyle);
                if (!(window->style & WS_CHILD))
                    bar = window->menuBar;
            }
            if (bar)
                rect->top = std::min(rect->bottom, rect->top + menuBandHeight(bar, rect->right - rect->left, handle));
        }
        return 0;
    }
    case WM_NCHITTEST: {
        HMENU bar = nullptr;
        int width = 0;
        {
            std::lock_guard guard(treeLock());
            if (!(window->style & WS_CHILD))
                bar = window->menuBar;
            width = window->clientRect.right - window->clientRect.left;
        }
        const int band = bar ? menuBandHeight(bar, width, handle) : 0;
        std::lock_guard guard(treeLock());
        return hitTest(handle, *window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, band);
    }
    case WM_NCPAINT:
        paintFrame(handle);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam == WPARAM(HTVSCROLL) || wParam == WPARAM(HTHSCROLL))
            clickScrollBar(handle, wParam == WPARAM(HTVSCROLL) ? SB_VERT : SB_HORZ,
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        else if (wParam == WPARAM(HTMENU) && message == WM_NCLBUTTONDOWN)
            clickMenuBar(handle, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // A press on the caption moves the window, one on a sizing edge sizes it, through the
        // system command a window may take otherwise (edge codes 1 to 8 in HTLEFT's order).
        else if (wParam == WPARAM(HTCAPTION) && message == WM_NCLBUTTONDOWN)
            SendMessage(handle, WM_SYSCOMMAND, kMoveCommand | HTCAPTION, lParam);
        else if (wParam >= WPARAM(HTLEFT) && wParam <= WPARAM(HTBOTTOMRIGHT) && message == WM_NCLBUTTONDOWN)
            SendMessage(handle, WM_SYSCOMMAND, kSizeCommand | (wParam - HTLEFT + 1), lParam);
        return 0;
    case WM_NCACTIVATE: {
        // Only the frame shows the activation: the client stays valid, or a dialog's background
        // would be painted again over children that are not painted after it.
        const RECT none{0, 0, 0, 0};
        RedrawWindow(handle, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = window->windowClass->description.hbrBackground;
        if (!brush)
            return 0;
        RECT client;
        GetClientRect(handle, &client);
        FillRect(HDC(wParam), &client, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_SETTEXT: {
        {
            std::lock_guard guard(treeLock());
            window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        }
        if ((window->style & WS_CAPTION) == WS_CAPTION) {
            // The caption only (see WM_NCACTIVATE): a page that names its window, say, must not
            // paint the dialog's background again over the controls.
            const RECT none{0, 0, 0, 0};
            RedrawWindow(handle, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        }
        if (!window->parent && !window->messageOnly)
            platform::detail::notifyDisplay(handle, platform::detail::WindowEvent::Text);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        int capacity = int(wParam);
        if (!buffer || capacity <= 0)
            return 0;
        std::lock_guard guard(treeLock());
        // Whole characters only: a double-byte character that does not fit is left out.
        int copied = 0;
        const int room = capacity - 1;
        const std::string& text = window->text;
        while (copied < int(text.size())) {
            unsigned char byte = static_cast<unsigned char>(text[size_t(copied)]);
            int width = (byte >= 0x81 && byte <= 0xFE && copied + 1 < int(text.size())) ? 2 : 1;
            if (copied + width > room)
                break;
            copied += width;
        }
        std::memcpy(buffer, text.data(), size_t(copied));
        buffer[copied] = 0;
        return copied;
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard guard(treeLock());
        return LRESULT(window->text.size());
    }
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    // The caption's close button and Alt+F4 ask the window to close through the system command,
    // which a window may take otherwise (a pop-up that hides).
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case kCloseCommand:
            SendMessage(handle, WM_CLOSE, 0, 0);
            break;
        case kMoveCommand:
        case kSizeCommand:
            runMoveSizeLoop(handle, wParam, lParam);
            break;
        case kMaximizeCommand:
            ShowWindow(handle, SW_MAXIMIZE);
            break;
        case kMinimizeCommand:
            ShowWindow(handle, SW_MINIMIZE);
            break;
        case kRestoreCommand:
            ShowWindow(handle, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONUP:
        if (wParam == WPARAM(HTCLOSE))
            SendMessage(handle, WM_SYSCOMMAND, kCloseCommand, lParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == WPARAM(VK_F4) && (lParam & (1 << 29)))
            if (HWND root = GetAncestor(handle, GA_ROOT))
                PostMessage(root, WM_SYSCOMMAND, kCloseCommand, 0);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        RECT client;
        GetClientRect(handle, &client);
        if (position && !(position->flags & SWP_NOMOVE)) {
            POINT origin{window->windowRect.left + window->clientRect.left,
                         window->windowRect.top + window->clientRect.top};
            SendMessage(handle, WM_MOVE, 0, MAKELPARAM(WORD(origin.x), WORD(origin.y)));
        }
        if (position && !(position->flags & SWP_NOSIZE))
            SendMessage(handle, WM_SIZE, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(WORD(client.right), WORD(client.bottom)));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(handle);
        return 0;
    case WM_SETCURSOR:
        if ((window->style & WS_CHILD) && window->parent &&
            SendMessage(window->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT && window->windowClass->description.hCursor) {
            SetCursor(window->windowClass->description.hCursor);
            return TRUE;
        }
        return FALSE;
    case WM_MOUSEACTIVATE:
        if ((window->style & WS_CHILD) && window->parent) {
            LRESULT answer = SendMessage(window->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer)
                return answer;
        }
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        if ((window->style & WS_CHILD) && window->parent)
            return SendMessage(window->parent, message, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = HDC(wParam);
        bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
        return LRESULT(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info) {
            info->ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            info->ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
            info->ptMaxTrackSize = info->ptMaxSize;
        }
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SHOWWINDOW:
    case WM_GETDLGCODE:
    default:
        return 0;
    }
}

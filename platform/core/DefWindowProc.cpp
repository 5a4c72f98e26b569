// Default message handling: text, the plain headless frame (calc-size, hit-test, paint),
// background erase with the class brush, paint validation, close, position notifications
// and the messages that travel to the parent by default.
#include <algorithm>
#include <cstring>

#include "WindowState.h"

namespace platform::core {

RECT defaultClientFromWindow(const RECT& windowRect, DWORD style, DWORD exStyle);

namespace {

constexpr int MA_ACTIVATE = 1;
constexpr int kMenuBarHeight = 20;

LRESULT hitTest(HWND handle, Window& window, POINT screen)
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
    if (window.menuBar && !(style & WS_CHILD) && screen.y < client.top &&
        screen.y >= client.top - kMenuBarHeight)
        return HTMENU;
    if ((style & WS_CAPTION) == WS_CAPTION && screen.y < client.top) {
        if ((style & WS_SYSMENU) && screen.x >= client.right - 23)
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

// The items of a menu bar, left to right, in the plain look.
void paintMenuBar(HDC dc, HMENU bar, RECT area)
{
    FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    int count = GetMenuItemCount(bar);
    int x = area.left;
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        GetMenuString(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        UINT state = GetMenuState(bar, UINT(i), MF_BYPOSITION);
        SIZE extent{};
        GetTextExtentPoint32(dc, text, int(std::strlen(text)), &extent);
        RECT item{x, area.top, x + extent.cx + 16, area.bottom};
        bool hot = state & 0x80; // MF_HILITE
        if (hot)
            FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor((state & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                                     : hot                              ? COLOR_HIGHLIGHTTEXT
                                                                        : COLOR_MENUTEXT));
        DrawText(dc, text, -1, &item, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        x = item.right;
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
    HMENU bar = window->menuBar;
    int captionBottom = client.top - (bar && !(style & WS_CHILD) ? kMenuBarHeight : 0);
    if (bar && !(style & WS_CHILD))
        paintMenuBar(dc, bar, RECT{client.left, captionBottom, client.right, client.top});
    if ((style & WS_CAPTION) == WS_CAPTION) {
        RECT caption{outer.left + 1, outer.top + 1, outer.right - 1, captionBottom};
        FillRect(dc, &caption,
                 GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        RECT textRect = caption;
        textRect.left += 6;
        DrawText(dc, text.c_str(), int(text.size()), &textRect,
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, oldFont);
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
            std::lock_guard guard(treeLock());
            *rect = defaultClientFromWindow(*rect, window->style, window->exStyle);
            if (window->menuBar && !(window->style & WS_CHILD))
                rect->top = std::min(rect->bottom, rect->top + kMenuBarHeight);
        }
        return 0;
    }
    case WM_NCHITTEST: {
        std::lock_guard guard(treeLock());
        return hitTest(handle, *window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    case WM_NCPAINT:
        paintFrame(handle);
        return 0;
    case WM_NCACTIVATE:
        RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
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
        if ((window->style & WS_CAPTION) == WS_CAPTION)
            RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        int capacity = int(wParam);
        if (!buffer || capacity <= 0)
            return 0;
        std::lock_guard guard(treeLock());
        int copied = std::min(int(window->text.size()), capacity - 1);
        std::memcpy(buffer, window->text.data(), size_t(copied));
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

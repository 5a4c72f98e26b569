// The host of a control painter's test: a white pop-up window of a class that answers by default,
// opened after our skin has loaded, and the golden picture of the controls on it, each painted by
// its painter where it stands on the host.
#pragma once

#include "SquareIcon.h"

#include <functional>
#include <string>

#include "GoldenImage.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winicon.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace skintest {

inline LRESULT CALLBACK controlHostProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// nullptr when the skin does not load.
inline HWND openControlHost(const RECT& place, DWORD style = WS_POPUP | WS_VISIBLE,
                            const char* title = "")
{
    InitCommonControls();
    registerHostClass("ControlPainterHost", controlHostProcedure, 0,
                      HBRUSH(GetStockObject(WHITE_BRUSH)));
    if (Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins") != 1)
        return nullptr;
    return CreateWindowExA(0, "ControlPainterHost", title, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                           nullptr, nullptr);
}

inline void closeControlHost(HWND host)
{
    DestroyWindow(host);
    UnstallVeneer();
    platform::pumpMessages();
}

// The client rectangle in window coordinates.
inline RECT clientInWindow(HWND window)
{
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x - outer.left, origin.y - outer.top);
    return client;
}

// A 16 x 16 icon of our own (not one of the system's): blue, inside a white ring `ring` pixels wide.
inline HICON blueSquareIcon(int ring)
{
    return quorvin_test::squareIcon(RGB(255, 255, 255), RGB(30, 90, 180), ring);
}

// WM_PAINT of a stand-in control: the client filled with the colour (what the painter must cover).
inline void paintClientIn(HWND window, COLORREF colour)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

// The window as the screen shows it (its own painting and the painter's), width by height of it
// copied to (x, y) of dc.
inline void drawRendered(HWND window, HDC dc, int x, int y, int width, int height)
{
    HBITMAP one = platform::renderWindow(window, true);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, one);
    BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(one);
}

// A white picture of width by height with each control painted by `paint` at its place in the
// host's client area.
template <class Controls>
HBITMAP composeControls(HWND host, int width, int height, const Controls& controls,
                        const std::function<void(HWND, HDC)>& paint)
{
    return quorvin_test::paintCase(width, height, [&](HDC dc) {
        RECT all{0, 0, width, height};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        for (HWND control : controls) {
            RECT box;
            GetWindowRect(control, &box);
            POINT at{box.left, box.top};
            ScreenToClient(host, &at);
            const int w = box.right - box.left, h = box.bottom - box.top;
            HBITMAP one = quorvin_test::paintCase(w, h, [&](HDC face) { paint(control, face); });
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, one);
            BitBlt(dc, at.x, at.y, w, h, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(one);
        }
    });
}

// A report list view of stock codes and names (columns "代码" and "名称"), not yet skinned.
inline HWND stockListView(HWND parent, int rows)
{
    HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_VSCROLL,
                                  10, 10, 240, 120, parent, HMENU(intptr_t(16)), nullptr, nullptr);
    const char* titles[] = {"代码", "名称"};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMN description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH;
        description.pszText = const_cast<char*>(titles[column]);
        description.cx = 90;
        SendMessageA(window, LVM_INSERTCOLUMN, WPARAM(column), LPARAM(&description));
    }
    const char* names[] = {"浦发银行", "平安银行", "万科A", "招商银行", "中国平安", "贵州茅台", "五粮液"};
    for (int row = 0; row < rows; ++row) {
        const std::string code = std::to_string(600000 + row);
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>(code.c_str());
        SendMessageA(window, LVM_INSERTITEM, 0, LPARAM(&item));
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(names[row % 7]);
        SendMessageA(window, LVM_SETITEMTEXT, WPARAM(row), LPARAM(&item));
    }
    return window;
}

// The owner-drawn rows' picture: row 1 selected, the "cell" layout in row 3, column 1.
inline bool markStockRows(HWND list)
{
    if (Veneer_ListCtrl_SetDrawItemSkin(list, 3, 1, "cell", FALSE) != 1 ||
        Veneer_ListCtrl_SetDrawItemSubItemValue(list, 3, 1, "caption", "招商银行", FALSE) != 1)
        return false;
    LVITEM selected{};
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, LPARAM(&selected));
    return true;
}

} // namespace skintest

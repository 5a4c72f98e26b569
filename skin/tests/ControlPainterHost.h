// The host of a control painter's test: a white pop-up window of a class that answers by default,
// opened after our skin has loaded, and the golden picture of the controls on it, each painted by
// its painter where it stands on the host.
#pragma once

#include <functional>

#include "GoldenImage.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "skin/VeneerApi.h"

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

} // namespace skintest

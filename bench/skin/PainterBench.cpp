// The painters' hot paths with our skin, each timed against a plain BitBlt of the same area from
// a kept picture in the same loop; "ratio" is the painter's time over the copy's.
//  - a 1280 x 800 skinned frame repainted whole (border, caption band, buttons, client nine-grid);
//  - the close button's hover drawn and taken back (two caption-band paints per round);
//  - the frame moved by a pixel: the frame picture is kept ("rebuilds" counts the pictures made
//    again, target 0), against copying the whole window once;
//  - a 30-item pop-up menu opened, converted, painted once and closed, against copying its area
//    ("overPlain" is the same round without the skin);
//  - an aero frame moved by a pixel: the four edge windows follow with slices of the kept shadow
//    model ("modelBuilds" counts the models rendered again, target 0), against copying the frame;
//  - a dialog row of push buttons and check boxes hovered in turn (each hover and leave repaints
//    one control), against copying the row.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"
#include "platform/winansi.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/VeneerApi.h"
#include "TestPaths.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);
extern "C" int Veneer_EnableAero(HWND window, BOOL enable);

namespace {

using Clock = std::chrono::steady_clock;

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        UpdateWindow(HWND(lParam));
        EndMenu();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerHost()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASS description{};
    description.lpfnWndProc = hostProcedure;
    description.lpszClassName = "PainterBenchHost";
    RegisterClassA(&description);
    done = true;
}

void loadSkin()
{
    registerHost();
    Veneer_LoadSkinResourceFromFolder(testpaths::sourceFolder("/skin/ZelSkins").c_str());
    RegisterFramePainters();
    RegisterMenuPainters();
}

HWND makeFrame(int width, int height)
{
    HWND window = CreateWindowExA(0, "PainterBenchHost", "行情报价 - 沪深京A股", WS_OVERLAPPEDWINDOW, 0, 0,
                                  width, height, nullptr, nullptr, nullptr, nullptr);
    Veneer_SubclassWindowEx(window, kSkinFrame, "window");
    ShowWindow(window, SW_SHOW);
    platform::pumpMessages();
    return window;
}

// A kept picture of the given size and its copy onto a window.
class PlainCopy {
public:
    PlainCopy(HWND window, int width, int height) : m_window(window), m_width(width), m_height(height)
    {
        m_picture = CreateSkinDib32(width, height);
    }
    ~PlainCopy() { DeleteObject(m_picture); }
    void copy(int x = 0, int y = 0)
    {
        HDC target = Real_GetWindowDC(m_window);
        HDC source = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(source, m_picture);
        BitBlt(target, x, y, m_width, m_height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        Real_ReleaseDC(m_window, target);
    }

private:
    HWND m_window;
    int m_width, m_height;
    HBITMAP m_picture;
};

double ratio(Clock::duration a, Clock::duration b)
{
    return b.count() ? double(a.count()) / double(b.count()) : 0.0;
}

void BM_FrameRepaint1280x800(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(1280, 800);
    PlainCopy plain(frame, 1280, 800);
    Clock::duration painted{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const auto middle = Clock::now();
        plain.copy();
        copied += Clock::now() - middle;
        painted += middle - start;
    }
    state.counters["ratio"] = ratio(painted, copied);
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_FrameRepaint1280x800)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CloseButtonHover(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(1280, 800);
    RECT outer;
    GetWindowRect(frame, &outer);
    // The close button: the right-most caption point with its hit code.
    POINT close{-1, -1};
    for (int x = outer.right - 1; x > outer.right - 80 && close.x < 0; --x)
        for (int y = outer.top + 2; y < outer.top + 30 && close.x < 0; ++y)
            if (SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                close = {x - 4, y + 2};
    const POINT away{outer.left + 200, outer.top + 12};
    PlainCopy plain(frame, 1280, 28);
    Clock::duration painted{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        SendMessageA(frame, WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(close.x, close.y));
        SendMessageA(frame, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(away.x, away.y));
        const auto middle = Clock::now();
        plain.copy();
        plain.copy();
        copied += Clock::now() - middle;
        painted += middle - start;
    }
    state.counters["ratio"] = ratio(painted, copied);
    state.counters["found"] = close.x >= 0 ? 1 : 0;
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_CloseButtonHover)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_FrameMoveKeepsItsPicture(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(1000, 800);
    auto* painter = dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(frame));
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PlainCopy plain(frame, 1000, 800);
    int rebuilds = 0, step = 0;
    HBITMAP picture = painter ? painter->m_frameBitmap.GetHandle() : nullptr;
    Clock::duration moved{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        SetWindowPos(frame, nullptr, 10 + (step++ & 1), 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const auto middle = Clock::now();
        plain.copy();
        copied += Clock::now() - middle;
        moved += middle - start;
        HBITMAP now = painter ? painter->m_frameBitmap.GetHandle() : nullptr;
        if (now != picture)
            ++rebuilds;
        picture = now;
    }
    state.counters["ratio"] = ratio(moved, copied);
    state.counters["rebuilds"] = rebuilds;
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_FrameMoveKeepsItsPicture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PopupMenu30Items(benchmark::State& state)
{
    loadSkin();
    auto previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    HWND owner = CreateWindowExA(0, "PainterBenchHost", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < 30; ++i) {
        const std::string text = (i % 7 == 6) ? "" : "菜单项 " + std::to_string(i) + "\tCtrl+" + std::to_string(i % 10);
        if (text.empty())
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING | (i % 5 == 0 ? MF_CHECKED : 0), 100 + i, text.c_str());
    }
    PlainCopy plain(owner, 160, 30 * 22);
    auto round = [&] { TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, 0, owner, nullptr); };
    Clock::duration skinned{}, unskinned{}, copied{};
    for (auto _ : state) {
        Veneer_Menu_EnableSkin(1);
        auto start = Clock::now();
        round();
        skinned += Clock::now() - start;
        Veneer_Menu_EnableSkin(0);
        start = Clock::now();
        round();
        unskinned += Clock::now() - start;
        start = Clock::now();
        plain.copy();
        copied += Clock::now() - start;
    }
    state.counters["ratio"] = ratio(skinned, copied);
    state.counters["overPlain"] = ratio(skinned, unskinned);
    DestroyMenu(menu);
    DestroyWindow(owner);
    platform::setPopupMenuTracker(previous);
    UnstallVeneer();
}
BENCHMARK(BM_PopupMenu30Items)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_AeroFrameMove(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(600, 400);
    Veneer_EnableAero(frame, TRUE);
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    platform::pumpMessages();
    auto* painter = dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(frame));
    const int buildsBefore = painter ? painter->m_aeroModelBuilds : 0;
    PlainCopy plain(frame, 600, 400);
    int step = 0;
    Clock::duration moved{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        SetWindowPos(frame, nullptr, 40 + (step++ & 1), 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const auto middle = Clock::now();
        plain.copy();
        copied += Clock::now() - middle;
        moved += middle - start;
    }
    state.counters["ratio"] = ratio(moved, copied);
    state.counters["aero"] = painter ? painter->m_aeroActive : 0;
    state.counters["modelBuilds"] = painter ? painter->m_aeroModelBuilds - buildsBefore : -1;
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_AeroFrameMove)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_DialogControlsHover(benchmark::State& state)
{
    InitCommonControls();
    loadSkin();
    RegisterButtonPainters();
    RegisterCheckPainters();
    HWND host = CreateWindowExA(0, "PainterBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 40, nullptr, nullptr,
                                nullptr, nullptr);
    HWND controls[8];
    for (int i = 0; i < 8; ++i) {
        const bool push = i < 4;
        controls[i] = CreateWindowExA(0, "Button", push ? "确定" : "记住密码",
                                      WS_CHILD | WS_VISIBLE | (push ? BS_PUSHBUTTON : BS_AUTOCHECKBOX), i * 80, 6,
                                      76, 26, host, nullptr, nullptr, nullptr);
        Veneer_SubclassWindowEx(controls[i], push ? kSkinButton : kSkinCheckButton, push ? "button" : "checkbutton");
    }
    platform::pumpMessages();
    PlainCopy plain(host, 76, 26);
    int skinned = 0;
    for (HWND control : controls)
        skinned += CSkinBase::FromWindow(control) != nullptr;
    Clock::duration hovered{}, copied{};
    int index = 0;
    for (auto _ : state) {
        HWND control = controls[index++ & 7];
        const auto start = Clock::now();
        SendMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        UpdateWindow(control);
        SendMessageA(control, WM_MOUSELEAVE, 0, 0);
        UpdateWindow(control);
        const auto middle = Clock::now();
        plain.copy();
        plain.copy();
        copied += Clock::now() - middle;
        hovered += middle - start;
    }
    state.counters["ratio"] = ratio(hovered, copied);
    state.counters["skinned"] = skinned;
    DestroyWindow(host);
    UnstallVeneer();
}
BENCHMARK(BM_DialogControlsHover)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();

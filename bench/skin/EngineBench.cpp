// The skin engine's costs: the rerouted GetDC/ReleaseDC and GetWindowLong of a skinned window
// beside their real entries (target: at most 100 ns above), and an 800 x 600 paint window
// repainted double-buffered through the paint redirection (target: under 3 ms) as the client
// repaints it (invalidated with its background erased), beside the same repaint of an
// unskinned window, which paints straight into the window. RepaintBench measures the skinned
// repaint the same way against the engine's composition done by hand.
#include <benchmark/benchmark.h>

#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"
#include "../support/BaselineRatio.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

LRESULT CALLBACK paintProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        for (int i = 0; i < 60; ++i) {
            RECT band{0, i * 10, 800, i * 10 + 10};
            HBRUSH brush = CreateSolidBrush(RGB(i * 4, 100, 200 - i * 3));
            FillRect(dc, &band, brush);
            DeleteObject(brush);
        }
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND makeWindow(bool skinned)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS description{};
        description.lpfnWndProc = paintProcedure;
        description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        description.lpszClassName = "EngineBenchWindow";
        RegisterClassA(&description);
        registered = true;
    }
    HWND window = CreateWindowExA(0, "EngineBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
    if (skinned)
        Veneer_SubclassWindowEx(window, 1035, nullptr);
    platform::pumpMessages();
    return window;
}

void BM_RealGetDCReleaseDC(benchmark::State& state)
{
    GetSkinEngine();
    HWND window = makeWindow(true);
    for (auto _ : state)
        Real_ReleaseDC(window, Real_GetDC(window));
    DestroyWindow(window);
    UnstallVeneer();
}
BENCHMARK(BM_RealGetDCReleaseDC);

void BM_ReroutedGetDCReleaseDC(benchmark::State& state)
{
    GetSkinEngine();
    HWND window = makeWindow(true);
    for (auto _ : state)
        ReleaseDC(window, GetDC(window));
    DestroyWindow(window);
    UnstallVeneer();
}
BENCHMARK(BM_ReroutedGetDCReleaseDC);

void BM_RealGetWindowLong(benchmark::State& state)
{
    GetSkinEngine();
    HWND window = makeWindow(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(Real_GetWindowLongA(window, GWL_STYLE));
    DestroyWindow(window);
    UnstallVeneer();
}
BENCHMARK(BM_RealGetWindowLong);

void BM_ReroutedGetWindowLong(benchmark::State& state)
{
    GetSkinEngine();
    HWND window = makeWindow(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetWindowLongA(window, GWL_STYLE));
    DestroyWindow(window);
    UnstallVeneer();
}
BENCHMARK(BM_ReroutedGetWindowLong);

void repaint(benchmark::State& state, bool skinned)
{
    GetSkinEngine();
    HWND window = makeWindow(skinned);
    for (auto _ : state) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    DestroyWindow(window);
    UnstallVeneer();
}

void BM_RepaintPlainWindow800x600(benchmark::State& state)
{
    repaint(state, false);
}
BENCHMARK(BM_RepaintPlainWindow800x600)->Unit(benchmark::kMillisecond);

void BM_RepaintSkinnedPaintWindow800x600(benchmark::State& state)
{
    repaint(state, true);
}
BENCHMARK(BM_RepaintSkinnedPaintWindow800x600)->Unit(benchmark::kMillisecond);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_ReroutedGetDCReleaseDC", "BM_RealGetDCReleaseDC"},
        {"BM_ReroutedGetWindowLong", "BM_RealGetWindowLong"},
        {"BM_RepaintSkinnedPaintWindow800x600", "BM_RepaintPlainWindow800x600"},
    });
}

// Presenting to the X server under an Xvfb of the benchmark's own: a full 1920 x 1080 repaint,
// a 200 x 200 invalidation, and the loop's wake-ups on an idle window. The repaint times are
// also given as ratios to a baseline of the same run: copying the same pixels with cairo into
// an image surface (what any presentation must at least do).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <thread>

#include "XvfbSession.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace {

quorvin_test::XvfbSession& session()
{
    static quorvin_test::XvfbSession instance("1920x1080x24");
    return instance;
}

COLORREF g_colour = RGB(10, 20, 30);

LRESULT CALLBACK paintProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(g_colour);
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProc(window, message, wParam, lParam);
}

HWND frameWindow()
{
    static HWND window = [] {
        if (!platform::startDisplay(session().name()))
            return HWND(nullptr);
        WNDCLASS description{};
        description.lpfnWndProc = paintProcedure;
        description.lpszClassName = "QuorvinBenchFrame";
        RegisterClass(&description);
        HWND made = CreateWindowEx(0, "QuorvinBenchFrame", "bench", WS_POPUP, 0, 0, 1920, 1080,
                                   nullptr, nullptr, nullptr, nullptr);
        ShowWindow(made, SW_SHOW);
        platform::pumpMessages();
        platform::flushDisplay();
        return made;
    }();
    return window;
}

double baselineCopySeconds(int width, int height)
{
    cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto start = std::chrono::steady_clock::now();
    const int rounds = 20;
    for (int i = 0; i < rounds; ++i) {
        cairo_t* cr = cairo_create(to);
        cairo_set_source_surface(cr, from, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(to);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cairo_surface_destroy(from);
    cairo_surface_destroy(to);
    return seconds / rounds;
}

void repaint(benchmark::State& state, const RECT* area, int width, int height)
{
    HWND window = frameWindow();
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        g_colour = g_colour == RGB(10, 20, 30) ? RGB(200, 100, 50) : RGB(10, 20, 30);
        auto start = std::chrono::steady_clock::now();
        InvalidateRect(window, area, FALSE);
        platform::pumpMessages();   // paints and presents
        platform::flushDisplay();   // waits until the server has the pixels
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double perRepaint = total / double(state.iterations());
    state.counters["ms"] = perRepaint * 1000.0;
    state.counters["ratio"] = perRepaint / baselineCopySeconds(width, height);
}

void BM_PresentFullRepaint(benchmark::State& state)
{
    repaint(state, nullptr, 1920, 1080);
}
BENCHMARK(BM_PresentFullRepaint)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PresentSmallInvalidation(benchmark::State& state)
{
    RECT area{300, 300, 500, 500};
    repaint(state, &area, 200, 200);
}
BENCHMARK(BM_PresentSmallInvalidation)->Unit(benchmark::kMillisecond)->Iterations(200);

// The UI thread idles in GetMessage for one second with the frame shown; each return from
// the display's poll counts as a wake-up.
void BM_IdleWakeupsPerSecond(benchmark::State& state)
{
    HWND window = frameWindow();
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        platform::pumpMessages();
        platform::flushDisplay();
        uint64_t before = platform::displayWakeups();
        DWORD thread = GetCurrentThreadId();
        std::thread ender([thread] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            PostThreadMessage(thread, WM_APP + 1, 0, 0);
        });
        MSG message;
        while (GetMessage(&message, nullptr, 0, 0) > 0 && message.message != WM_APP + 1)
            DispatchMessage(&message);
        ender.join();
        // The closing post itself wakes the loop once.
        state.counters["wakeups"] = double(platform::displayWakeups() - before - 1);
    }
}
BENCHMARK(BM_IdleWakeupsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

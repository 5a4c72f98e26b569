// The menu band's repaint at 1920 pixels (background, titles, logo, window buttons through the
// memory DC, as WM_PAINT does it) against a plain fill of the same band in the same run; the
// figure asked for is a repaint within 1 ms. "fill_ratio" is the repaint's time over the fill's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "DlgMenuBar.h"
#include "DlgMenuFrame.h"
#include "MenuMng.h"
#include "TestPaths.h"
#include "TopstripApp.h"
#include "platform/wingdi.h"

using namespace topstrip;

namespace {

constexpr int kWidth = 1920, kHeight = 31;

struct Band {
    Band()
    {
        if (!std::getenv("QUORVIN_HOME"))
            setenv("QUORVIN_HOME", testpaths::installFolder().c_str(), 1);
        static const bool registered = [] {
            WNDCLASS description{};
            description.lpfnWndProc = &DefWindowProc;
            description.lpszClassName = "TopstripBenchFrame";
            return RegisterClass(&description) != 0;
        }();
        (void)registered;
        main = CreateWindowEx(0, "TopstripBenchFrame", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
        CTopstripApp::Instance().InitInstance();
        frame = CTopstripApp::Instance().Manager()->MenuFrame(main);
        frame->MoveWindow(0, 0, kWidth, kHeight, TRUE);
        frame->ShowWindow(SW_SHOW);
        bar = frame->MenuBar()->m_hWnd;
    }
    HWND main = nullptr;
    CDlgMenuFrame* frame = nullptr;
    HWND bar = nullptr;
};

Band& band()
{
    static Band instance;
    return instance;
}

double plainFillSeconds(int rounds)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(RGB(36, 38, 44));
    RECT all{0, 0, kWidth, kHeight};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        FillRect(memory, &all, brush);
        BitBlt(screen, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return seconds / rounds;
}

void BM_BandRepaint1920(benchmark::State& state)
{
    HWND bar = band().bar;
    const double fill = plainFillSeconds(200);
    const auto start = std::chrono::steady_clock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ++rounds;
    }
    const double repaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(rounds);
    state.counters["fill_ratio"] = repaint / fill;
    state.counters["repaint_ms"] = repaint * 1000;
}
BENCHMARK(BM_BandRepaint1920)->Unit(benchmark::kMicrosecond);

void BM_PlainFillOfTheBand(benchmark::State& state)
{
    band();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainFillSeconds(1));
}
BENCHMARK(BM_PlainFillOfTheBand)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

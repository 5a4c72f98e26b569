// The menu band's repaint at 1920 pixels (background, titles, logo, window buttons through the
// memory DC, as WM_PAINT does it) against a plain fill of the same band in the same run; the
// figure asked for is a repaint within 1 ms. "fill_ratio" is the repaint's time over the fill's.
// The layout of a 60-button tool bar (cells, groups, pages) against the same fill; the figure
// asked for is a layout within 0.2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "DlgMenuBar.h"
#include "DlgMenuFrame.h"
#include "MenuMng.h"
#include "ToolBarLayout.h"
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

void BM_ToolBarLayout60(benchmark::State& state)
{
    // Sixty buttons as the document makes them: single groups and stacked pairs.
    std::vector<ToolCell> cells;
    for (int i = 0; i < 60; ++i) {
        ToolCell cell;
        cell.group = i < 20 ? i : 20 + (i - 20) / 2;
        cell.image = i < 20 ? SIZE{40 + i % 3 * 7, 52} : SIZE{82, 24};
        cells.push_back(cell);
    }
    const ToolBarSpacing spacing;
    const RECT client{0, 0, 1200, 57};
    const double fill = plainFillSeconds(200);
    const auto start = std::chrono::steady_clock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        const ToolSizes sizes = ComputeToolSizes(cells, kRowsFromLeft, spacing);
        benchmark::DoNotOptimize(LayoutToolBar(cells, sizes, kRowsFromLeft, spacing, client));
        ++rounds;
    }
    const double layout = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(rounds);
    state.counters["fill_ratio"] = layout / fill;
    state.counters["layout_ms"] = layout * 1000;
}
BENCHMARK(BM_ToolBarLayout60)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

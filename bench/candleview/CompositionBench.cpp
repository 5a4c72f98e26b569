// The composed diagram: a 4 x 4 multi-code composition of K-line charts (364 day bars each, MA
// over the candles, VOL below) repainted at 1,920 x 1,080, the frame's budget being 16 ms
// (counter "ms"). The baseline, measured in the same run, paints the same sixteen charts
// straight into the same picture, each in its cell, the selected one with its overlay; the
// counter "ratio" is the composition's time over it (what the frame, the background and the
// separators add).
#include <benchmark/benchmark.h>

#include <chrono>

#include "ChartColors.h"
#include "CompositionFixture.h"
#include "MultiStockComposeMgr.h"
#include "platform/wingdi.h"

namespace {

using namespace composetest;

void BM_MultiCodeRepaint1920x1080(benchmark::State& state)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    ComposedPage page;
    page.section.grid = 4;
    auto diagram = page.Make(40, 0, "", RECT{0, 0, 1920, 1080});
    candleview::CMultiStockComposeMgr& grid = *diagram->StockCompose();
    const std::vector<CDrawTechKLine*> charts(grid.KLineCharts().begin(), grid.KLineCharts().end());
    page.AnswerAll(charts, 364);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 1920, 1080);
    HGDIOBJ old = SelectObject(dc, bitmap);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, direct{};
    for (auto _ : state) {
        const auto start = Clock::now();
        diagram->Draw(dc);
        diagram->DrawOverlay(dc);
        const auto middle = Clock::now();
        for (CDrawTechKLine* chart : charts)
            chart->Draw(dc);
        charts[size_t(grid.Selected())]->DrawOverlay(dc);
        const auto end = Clock::now();
        ours += middle - start;
        direct += end - middle;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    state.counters["ratio"] = direct.count() ? double(ours.count()) / double(direct.count()) : 0;
    state.counters["ms"] =
        state.iterations() ? std::chrono::duration<double, std::milli>(ours).count() / double(state.iterations()) : 0;
}
BENCHMARK(BM_MultiCodeRepaint1920x1080)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();

// Drawn line studies at 1,920 x 1,080 over 5,000 bars: 1,000 segments, straight lines and
// rectangles of 50 securities, 200 of them on the shown one. BM_DrawObjects paints the
// controller's objects (visibility, frames, anchors and figures); BM_PlainLines, the baseline
// of the same run, draws the same 200 lines directly; the counter "ratio" is the first over the
// second, "ms" the paint of the objects. BM_RemapAfterAppend times one appended bar: every
// anchor of the shown objects looked up again by its bar time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "../../candleview/tests/DrawingFakes.h"
#include "GraphController.h"
#include "GraphRecords.h"

namespace {

using namespace drawing;

struct Scene {
    Scene()
    {
        SharedGraphRecords::Instance().Reset();
        chart.times.clear();
        for (int i = 0; i < 5000; ++i)
            chart.times.push_back(int64_t(20000101 + i) * 1000000000LL);
        chart.chartRect = RECT{0, 0, 1920, 1080};
        chart.first = 4800;
        chart.last = 5000;
        chart.panes = {DrawingPane{"MAIN", RECT{0, 0, 1920, 800}, RECT{60, 20, 60, 0}, 9.0f, 200000, 0, true, true, false},
                       DrawingPane{"MACD", RECT{0, 800, 1920, 1080}, RECT{60, 20, 60, 0}, 9.0f, 100, -100, false, true, false}};
        controller = std::make_unique<CGraphController>(&chart, nullptr);
        const int types[3] = {4, 5, 16};
        for (int i = 0; i < 1000; ++i) {
            // Every fifth object on the shown security, the others over 49 more.
            chart.security = CodeKey{1, 1, std::to_string(i % 5 == 0 ? 600000 : 600001 + i % 49)};
            controller->SetTool(types[i % 3]);
            const int x = 100 + (i * 37) % 1600, y = 100 + (i * 53) % 600;
            controller->MouseDown(MK_LBUTTON, x, y);
            controller->MouseMove(x + 120, y + 40);
            controller->MouseUp(x + 120, y + 40);
        }
        chart.security = CodeKey{1, 1, "600000"};
        if (controller->Objects().size() != 1000)
            std::abort(); // every object was made
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 1920, 1080);
        old = SelectObject(dc, bitmap);
    }
    ~Scene()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    drawingtest::FakeChart chart;
    std::unique_ptr<CGraphController> controller;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

Scene& scene()
{
    static Scene shared;
    return shared;
}

double g_plain = 0;

void BM_PlainLines(benchmark::State& state)
{
    Scene& s = scene();
    HPEN pen = CreatePen(PS_SOLID, 2, 0xFFFFFF);
    HGDIOBJ previous = SelectObject(s.dc, pen);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) {
            const int x = 100 + (i * 37) % 1600, y = 100 + (i * 53) % 600;
            MoveToEx(s.dc, x, y, nullptr);
            LineTo(s.dc, x + 120, y + 40);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    SelectObject(s.dc, previous);
    DeleteObject(pen);
    g_plain = total / double(state.iterations());
}

void BM_DrawObjects(benchmark::State& state)
{
    Scene& s = scene();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.controller->Draw(s.dc);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double each = total / double(state.iterations());
    state.counters["ms"] = each * 1000;
    state.counters["ratio"] = g_plain > 0 ? each / g_plain : 0;
}

void BM_RemapAfterAppend(benchmark::State& state)
{
    Scene& s = scene();
    s.controller->Draw(s.dc);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.chart.times.push_back(s.chart.times.back() + 1000000000LL);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (auto& object : s.controller->Objects())
            if (object->m_visible)
                object->UpdateAnchors(s.chart.BarCount(), s.chart.BarTime(0));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms"] = total / double(state.iterations()) * 1000;
}

} // namespace

BENCHMARK(BM_PlainLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemapAfterAppend)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

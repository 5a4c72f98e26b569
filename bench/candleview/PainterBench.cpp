// The K-line pane and the series painters against direct cairo drawing of the same primitives:
// a K-line pane of 2,000 candles at 1,920 x 1,080, and two lines, MACD sticks and volume bars
// over 2,000 bars. Each BM_*OverCairo reports our time over cairo's as the counter "ratio"
// (the two alternate, so both see the same machine load).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/MemoryPicture.h"
#include "ChartColors.h"
#include "ManagerBase.h"
#include "MxLinear.h"
#include "TechKLineImp.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"
#include "platform/headless.h"

namespace {

// Times painters of the chart library against hand-written cairo loops fed the same values. Each
// benchmark builds its data, its two pictures and a Geometry once, then gives ratio() four
// closures: clear and paint for the library, clear and paint for cairo. Geometry turns values into
// pixel rows and bar indexes into columns for the cairo loops; in the pane benchmark it is laid
// over the pane's own plot rectangle, in the series ones SeriesBench fills it together with the
// scale and the slots. The closures capture these locals by reference, which works because ratio()
// runs them before the benchmark returns.
constexpr int kWidth = 1920, kHeight = 1080, kBars = 2000;

class BenchOwner : public CManagerBase {
public:
    const common::CodeProperty* GetCodeRecord() override { return &code; }
    // Passes on the range that the pane computes, in the order maximum, minimum, reference. The
    // pane pointer is used unchecked, so it must be set before anything asks for the range.
    int GetMainValueRange(double& maximum, double& minimum, double& reference) override
    {
        formula::MxDrawData a, b, c;
        pane->CalcValueRange(&a, &b, &c);
        maximum = a.value;
        minimum = b.value;
        reference = c.value;
        return 1;
    }
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return 2; }
    int CalcValueRange(int, int, double&, double&) override { return 0; }
    int GetMainPaneState() override { return 0; }
    common::CodeProperty code;
    // Borrowed, not owned. The pane takes its owner in the constructor, so this link back can only
    // be set once the pane exists.
    CTechKLineImp* pane = nullptr;
};

// Each bar opens at the close before it, and the close moves by a sine plus a step of -90 to 90.
// No random source is used, so each run draws the same bars. Bar 0 opens at 10000 and closes at
// 10000 + 0 - 90 = 9910, with high 10040 and low 9875.
std::vector<common::KlineBar> makeBars()
{
    std::vector<common::KlineBar> bars(kBars);
    double previous = 10000;
    for (int i = 0; i < kBars; ++i) {
        const double c = previous + std::sin(i * 0.37) * 120 + ((i * 7919) % 13 - 6) * 15;
        // Only a rising number, not a real calendar: bar 31 gets 20200132.
        bars[size_t(i)].time = uint64_t(20200101 + i) * 1000000000ull;
        bars[size_t(i)].open = previous;
        bars[size_t(i)].close = c;
        // Measured from the larger of open and close, as the low is from the smaller, so the body
        // stays inside the wick.
        bars[size_t(i)].high = std::max(previous, c) + 40 + (i % 5) * 10;
        bars[size_t(i)].low = std::min(previous, c) - 35 - (i % 7) * 8;
        bars[size_t(i)].volume = 100000 + (i * 31337) % 90000;
        previous = c;
    }
    return bars;
}

struct Canvas : MemoryPicture {
    Canvas() : MemoryPicture(kWidth, kHeight) {}
    void clear()
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
};

struct CairoCanvas {
    // Must stay declared before cr, whose initializer uses it; the destructor frees them in
    // reverse.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    CairoCanvas()
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, 1);
    }
    ~CairoCanvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void clear()
    {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    // Only adds to the current path; nothing shows until the caller strokes, so lines of one
    // colour can share a stroke. The half pixel puts a line of width 1 on the middle of a pixel
    // row or column instead of on the border between two.
    void line(double x0, double y0, double x1, double y1)
    {
        cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
        cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    }
};

// The pixel geometry both sides share.
struct Geometry {
    std::vector<double> x;
    double top = 30, bottom = kHeight - 30, minimum = 0, maximum = 1;
    // Larger values lie higher up. With a range of -600 to 600 over rows 0 to 1080, the value 0
    // gives 1080 - 600 * 1080 / 1200 = 540. The range must not be empty, as its width is the
    // divisor.
    double row(double v) const { return bottom - (v - minimum) * (bottom - top) / (maximum - minimum); }
};

Geometry geometryOf(const std::vector<common::KlineBar>& bars, int left, int right)
{
    Geometry g;
    // The extremes start inverted so that the first bar replaces both. Top and bottom keep their
    // defaults here; the caller sets them.
    g.minimum = 1e18;
    g.maximum = -1e18;
    for (const auto& b : bars) {
        g.minimum = std::min(g.minimum, b.low);
        g.maximum = std::max(g.maximum, b.high);
    }
    // Each bar gets an equal share of the width and is placed at its middle: over 1920 pixels the
    // step is 0.96 and bar 0 lies at 0.48.
    const double step = double(right - left) / kBars;
    for (int i = 0; i < kBars; ++i)
        g.x.push_back(left + step * (i + 0.5));
    return g;
}

// Both pictures are cleared outside the timed part: the clear is no primitive of a painter.
// Each side paints right after its own clear, so both start with their picture equally warm
// in the cache (two 8 MB pictures do not both stay there).
void ratio(benchmark::State& state, const std::function<void()>& clearOurs,
           const std::function<void()>& ours, const std::function<void()>& clearDirect,
           const std::function<void()>& direct)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    // The loop is never paused, so the benchmark's own reported time covers both clears and both
    // paints. Only the counter separates the two sides.
    for (auto _ : state) {
        clearOurs();
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        clearDirect();
        const auto t2 = Clock::now();
        direct();
        const auto t3 = Clock::now();
        a += t1 - t0;
        b += t3 - t2;
    }
    // Total over total, not a mean of the ratios of single rounds, so one disturbed round weighs
    // only by its length. Below 1 means the library was faster.
    state.counters["ratio"] = double(a.count()) / double(b.count());
}

void BM_KLinePaneOverCairo(benchmark::State& state)
{
    InitChartColorTable(nullptr, nullptr, nullptr);
    // The flag is global and is not cleared again, so it stays set for benchmarks that run later
    // in this process.
    g_chartStyle |= 2; // the K-line grid, as a started chart manager sets it
    BenchOwner owner;
    owner.code.codeId.code = "600000";
    owner.klineData.Bars() = makeBars();
    owner.m_nStartPos = 0;
    owner.m_nEndPos = kBars;
    // (1920 - 80) / 2000 = 0.92 pixels a bar, too narrow for a candle body, which is why the
    // baseline draws one vertical line for each candle.
    const float barWidth = float(kWidth - 80) / float(kBars);
    CTechKLineImp pane(&owner, nullptr, barWidth);
    owner.pane = &pane;
    pane.SetRect(RECT{0, 0, kWidth, kHeight});
    Canvas canvas;
    CairoCanvas direct;
    const RECT plot = pane.Scale()->PlotRect();
    Geometry g = geometryOf(owner.klineData.Bars(), plot.left, plot.right);
    // Replaces the default top and bottom, so the cairo candles span the same plot height as the
    // pane's.
    g.top = plot.top;
    g.bottom = plot.bottom;
    const auto& bars = owner.klineData.Bars();
    ratio(
        state, [&] { canvas.clear(); },
        [&] {
            pane.Draw(canvas.dc);
        },
        [&] { direct.clear(); },
        [&] {
            cairo_t* cr = direct.cr;
            cairo_set_source_rgb(cr, 155 / 255.0, 0, 0);
            for (int r = 1; r < 12; ++r)
                direct.line(plot.left, plot.top + r * 80, plot.right, plot.top + r * 80);
            direct.line(plot.right, 0, plot.right, plot.bottom);
            direct.line(0, plot.bottom, kWidth, plot.bottom);
            // One stroke for the eleven grid rows and the two border lines, as they share a
            // colour.
            cairo_stroke(cr);
            for (int i = 0; i < kBars; ++i) {
                const auto& b = bars[size_t(i)];
                const bool up = b.close >= b.open;
                if (up)
                    cairo_set_source_rgb(cr, 1, 84 / 255.0, 84 / 255.0);
                else
                    cairo_set_source_rgb(cr, 84 / 255.0, 1, 1);
                // Whole columns, because line() adds the half pixel itself. Bars lie less than a
                // pixel apart, so neighbours can fall on the same column.
                const double x = std::floor(g.x[size_t(i)]);
                direct.line(x, g.row(b.high), x, g.row(b.low));
                // Stroked bar by bar since the colour can change with each one; a path left open
                // would take the colour of a later candle.
                cairo_stroke(cr);
            }
            // Finishes any pending drawing inside the timed part.
            cairo_surface_flush(direct.surface);
        });
}
BENCHMARK(BM_KLinePaneOverCairo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A value scale over the whole picture for the series painters.
struct SeriesBench {
    CMxLinearDouble scale{nullptr};
    std::vector<SlotEntry> slots;
    Geometry g;
    SeriesBench(double minimum, double maximum)
    {
        InitChartColorTable(nullptr, nullptr, nullptr);
        scale.SetStyle(0);
        scale.CalcMargins(nullptr, 0, nullptr);
        scale.SetValueWindow(0, 0, kWidth, kHeight);
        scale.SetDrawRect(RECT{0, 0, kWidth, kHeight});
        scale.SetValueRange(minimum, maximum, 0, 1, 2);
        g.top = 0;
        g.bottom = kHeight;
        g.minimum = minimum;
        g.maximum = maximum;
        // One slot more than there are bars, so a position after the last bar exists too. The step
        // is 1912 / 2000 = 0.956 pixels, from x = 4 to x = 1916, and the cairo side takes the very
        // same positions.
        for (int i = 0; i <= kBars; ++i) {
            slots.push_back(SlotEntry{float(4 + i * (kWidth - 8.0) / kBars), i});
            g.x.push_back(slots.back().x);
        }
    }
    // The cells must hold at least kBars values, as the range handed on always spans that many.
    // The callers pass style 0 for lines, 0x2 for sticks and 0x4 for volume bars.
    int paint(Canvas& canvas, int style, std::vector<formula::MxDrawData>& cells)
    {
        CMxBaseDC wrapper(canvas.dc);
        scale.BeginDraw(&wrapper);
        const int x = scale.DrawSeries(style, SlotRange{slots.data(), 0, kBars}, CellRange{cells.data(), 0, kBars},
                                       1, GetChartColor(112), GetChartColor(3), GetChartColor(4),
                                       GetChartColor(3), GetChartColor(4), 0, nullptr);
        scale.EndDraw();
        return x;
    }
};

// A sine with a ripple of -8 to 8 on top, so neighbouring values differ unevenly. An amplitude of
// 500 stays within 508 of the offset, inside the -600 to 600 scale.
std::vector<formula::MxDrawData> wave(double amplitude, double offset, double phase)
{
    std::vector<formula::MxDrawData> cells(kBars);
    for (int i = 0; i < kBars; ++i)
        cells[size_t(i)].value = offset + amplitude * std::sin(i * 0.05 + phase) + ((i * 131) % 17 - 8);
    return cells;
}

void BM_TwoLinesOverCairo(benchmark::State& state)
{
    SeriesBench bench(-600, 600);
    auto first = wave(400, 0, 0), second = wave(300, 50, 1.3);
    Canvas canvas;
    CairoCanvas direct;
    ratio(
        state, [&] { canvas.clear(); },
        [&] {
            bench.paint(canvas, 0, first);
            bench.paint(canvas, 0, second);
        },
        [&] { direct.clear(); },
        [&] {
            cairo_set_source_rgb(direct.cr, 230 / 255.0, 230 / 255.0, 230 / 255.0);
            // Each series is one connected path with a single stroke, begun at bar 0 and carried
            // on from bar 1.
            for (auto* cells : {&first, &second}) {
                cairo_move_to(direct.cr, std::floor(bench.g.x[0]) + 0.5, std::floor(bench.g.row((*cells)[0].value)) + 0.5);
                for (int i = 1; i < kBars; ++i)
                    cairo_line_to(direct.cr, std::floor(bench.g.x[size_t(i)]) + 0.5,
                                  std::floor(bench.g.row((*cells)[size_t(i)].value)) + 0.5);
                cairo_stroke(direct.cr);
            }
            cairo_surface_flush(direct.surface);
        });
}
BENCHMARK(BM_TwoLinesOverCairo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MacdSticksOverCairo(benchmark::State& state)
{
    SeriesBench bench(-600, 600);
    auto cells = wave(500, 0, 0.4);
    Canvas canvas;
    CairoCanvas direct;
    ratio(
        state, [&] { canvas.clear(); },
        [&] {
            bench.paint(canvas, 0x2, cells);
        },
        [&] { direct.clear(); },
        [&] {
            const double zero = std::floor(bench.g.row(0));
            bool up = true;
            cairo_set_source_rgb(direct.cr, 229 / 255.0, 13 / 255.0, 34 / 255.0);
            for (int i = 0; i < kBars; ++i) {
                const double v = cells[size_t(i)].value;
                // Sticks of one sign collect in a path. When the sign turns, that path is stroked
                // before the colour changes, or the finished run would take the new colour.
                if ((v >= 0) != up) {
                    cairo_stroke(direct.cr);
                    up = v >= 0;
                    if (up)
                        cairo_set_source_rgb(direct.cr, 229 / 255.0, 13 / 255.0, 34 / 255.0);
                    else
                        cairo_set_source_rgb(direct.cr, 77 / 255.0, 220 / 255.0, 35 / 255.0);
                }
                const double x = std::floor(bench.g.x[size_t(i)]);
                direct.line(x, zero, x, std::floor(bench.g.row(v)));
            }
            // Draws the last run, which no change of sign has closed.
            cairo_stroke(direct.cr);
            cairo_surface_flush(direct.surface);
        });
}
BENCHMARK(BM_MacdSticksOverCairo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_VolumeBarsOverCairo(benchmark::State& state)
{
    // The volumes run from 100000 to 189999, so each bar fits below the top; 100000 reaches row
    // 540, half the height.
    SeriesBench bench(0, 200000);
    std::vector<formula::MxDrawData> cells(kBars);
    for (int i = 0; i < kBars; ++i)
        cells[size_t(i)].value = 100000 + (i * 31337) % 90000;
    Canvas canvas;
    CairoCanvas direct;
    ratio(
        state, [&] { canvas.clear(); },
        [&] {
            bench.paint(canvas, 0x4, cells);
        },
        [&] { direct.clear(); },
        [&] {
            cairo_set_source_rgb(direct.cr, 77 / 255.0, 220 / 255.0, 35 / 255.0);
            const double zero = std::floor(bench.g.row(0));
            for (int i = 0; i < kBars; ++i) {
                const double x = std::floor(bench.g.x[size_t(i)]);
                direct.line(x, std::floor(bench.g.row(cells[size_t(i)].value)), x, zero);
            }
            // All bars share one colour here, so a single stroke draws the whole path.
            cairo_stroke(direct.cr);
            cairo_surface_flush(direct.surface);
        });
}
BENCHMARK(BM_VolumeBarsOverCairo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();

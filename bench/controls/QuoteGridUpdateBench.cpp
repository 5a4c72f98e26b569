// Quote grid updates: 10,000 UpdateCellText calls on a 60 x 12 grid, 20 % of them with a new
// text repainted directly (one cell), against the same calls with a full repaint of the grid
// for each changed text; and an unchanged text answered -2, in ns per call against a plain
// comparison of the two texts. Sorting 2,000 rows by a numeric column against a plain stable
// sort of the same numbers; painting the grid table (total row included) against the plain
// quote grid of the same cells.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/grid/MxGridCtrl.h"
#include "controls/grid/MxGridTable.h"

#include <algorithm>
#include <cstdlib>
#include "platform/winctrl.h"

namespace {

constexpr int kRows = 60;
constexpr int kCols = 12;
constexpr int kCalls = 10000;

template <class Grid>
struct HostOf : CWnd {
    HostOf() : grid(kRows, kCols, 1, 1)
    {
        WNDCLASS description{};
        description.lpfnWndProc = ::DefWindowProc;
        description.lpszClassName = "WidgetryBenchHost";
        RegisterClass(&description);
        CreateEx(0, "WidgetryBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 1300, nullptr,
                 nullptr);
        grid.Create(CRect(0, 0, 780, 1250), this, 1, WS_CHILD | WS_VISIBLE);
        for (int row = 1; row < kRows; ++row)
            for (int col = 1; col < kCols; ++col)
                grid.SetItemText(row, col, std::to_string(row * 100 + col).c_str());
    }
    ~HostOf() override
    {
        grid.DestroyWindow();
        DestroyWindow();
    }
    Grid grid;
};
using Host = HostOf<CMxGridCtrl>;

// The calls: every fifth one changes its cell's text; the others repeat the text the cell
// shows by then (a cell changed earlier in the run shows its new text).
struct Call {
    int row, col;
    std::string text;
};

std::vector<Call> makeCalls(Host& host)
{
    std::vector<Call> calls;
    std::vector<std::string> shown(size_t(kRows * kCols));
    for (int row = 1; row < kRows; ++row)
        for (int col = 1; col < kCols; ++col)
            shown[size_t(row * kCols + col)] = host.grid.GetItemText(row, col);
    for (int i = 0; i < kCalls; ++i) {
        const int row = 1 + i % (kRows - 1), col = 1 + (i / (kRows - 1)) % (kCols - 1);
        std::string& text = shown[size_t(row * kCols + col)];
        if (i % 5 == 0)
            text = std::to_string(i) + ".25";
        calls.push_back({row, col, text});
    }
    return calls;
}

// The grid as a user sees it before its cells change: painted once, so the faces are loaded
// and its glyphs drawn before the timing starts.
void paintOnce(Host& host)
{
    CDC* dc = host.grid.GetDC();
    host.grid.DrawGrid(*dc);
    host.grid.ReleaseDC(dc);
}

double millisecondsDirect(Host& host, const std::vector<Call>& calls)
{
    paintOnce(host);
    const auto start = std::chrono::steady_clock::now();
    for (const Call& call : calls)
        host.grid.UpdateCellText(call.row, call.col, call.text, GVU_DIRECT, nullptr);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A full repaint per changed text costs so much that only the first calls are timed; the
// figure is scaled to all of them.
constexpr int kFullCalls = 500;

double millisecondsFull(Host& host, const std::vector<Call>& calls)
{
    paintOnce(host);
    CDC* dc = host.grid.GetDC();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFullCalls; ++i)
        if (const Call& call = calls[size_t(i)];
            host.grid.UpdateCellText(call.row, call.col, call.text, 0, nullptr) == 0)
            host.grid.DrawGrid(*dc);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    host.grid.ReleaseDC(dc);
    return ms * double(calls.size()) / kFullCalls;
}

void BM_UnchangedTextAnswered(benchmark::State& state)
{
    Host host;
    const std::string text = host.grid.GetItemText(7, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(host.grid.UpdateCellText(7, 5, text, GVU_DIRECT, nullptr));
}
BENCHMARK(BM_UnchangedTextAnswered);

void BM_PlainTextComparison(benchmark::State& state)
{
    Host host;
    const std::string text = host.grid.GetItemText(7, 5);
    const std::string shown = text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shown == text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainTextComparison);

double nanosecondsPer(const std::function<void()>& call, int count)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        call();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           count;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorting: the grid's numeric sort of 2,000 rows against std::stable_sort of the same values.
void reportSorting()
{
    constexpr int kSortRows = 2000;
    CMxGridCtrl grid(kSortRows + 1, 3, 1, 1);
    grid.SetItemState(0, 1, GVIS_NUMERICSORT);
    std::vector<double> values;
    std::srand(7);
    for (int row = 1; row <= kSortRows; ++row) {
        const double value = (std::rand() % 100000) / 100.0;
        values.push_back(value);
        grid.SetItemText(row, 1, std::to_string(value).c_str());
    }
    const double gridMs = millisecondsOf([&] { grid.SortItems(1, true); });
    const double plainMs = millisecondsOf([&] { std::stable_sort(values.begin(), values.end()); });
    std::printf("numeric sort of %d rows: grid %.2f ms, plain stable sort of the numbers %.3f ms, "
                "ratio %.1f\n",
                kSortRows, gridMs, plainMs, gridMs / plainMs);
}

// Painting: the grid table with its total row against the quote grid, same cells, 50 paints.
void reportTablePainting()
{
    Host plain;
    HostOf<CMxGridTable> table;
    auto paints = [](CGridCtrl& grid) {
        return millisecondsOf([&] {
            CDC* dc = grid.GetDC();
            for (int i = 0; i < 50; ++i)
                grid.OnDraw(*dc);
            grid.ReleaseDC(dc);
        });
    };
    const double plainMs = paints(plain.grid), tableMs = paints(table.grid);
    std::printf("50 paints of 60 x 12: grid table with total row %.1f ms, quote grid %.1f ms, "
                "ratio %.2f\n",
                tableMs, plainMs, tableMs / plainMs);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Host direct, full;
    const std::vector<Call> directCalls = makeCalls(direct), fullCalls = makeCalls(full);
    const double directMs = millisecondsDirect(direct, directCalls);
    const double fullMs = millisecondsFull(full, fullCalls);
    int changed = 0;
    {
        Host counted;
        for (const Call& call : makeCalls(counted))
            changed += counted.grid.UpdateCellText(call.row, call.col, call.text, 0, nullptr) == 0;
    }
    std::printf("10000 UpdateCellText on 60 x 12, %d changed: direct repaint %.1f ms (target "
                "40 ms), full repaints %.1f ms (scaled from the first 500 calls), direct/full = %.3f\n",
                changed, directMs, fullMs, directMs / fullMs);
    const std::string text = direct.grid.GetItemText(7, 5);
    std::string shown = text;
    volatile int sink = 0;
    const double unchanged = nanosecondsPer(
        [&] { sink = sink + direct.grid.UpdateCellText(7, 5, text, GVU_DIRECT, nullptr); }, 200000);
    const double compare = nanosecondsPer([&] { sink = sink + int(shown == text); }, 200000);
    std::printf("unchanged text answered -2: %.1f ns per call (target 150 ns), plain comparison "
                "%.1f ns, ratio %.1f\n",
                unchanged, compare, unchanged / compare);
    reportSorting();
    reportTablePainting();
    return 0;
}

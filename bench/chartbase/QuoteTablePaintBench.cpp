// Repainting a 60-row x 30-column quote table after one row changed: the whole table against
// only the changed row (its band clipped, as a host repaints the invalidated rectangle).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ChartbaseTestSupport.h"
#include "chartbase/DrawTableBase.h"
#include "../support/BaselineRatio.h"

namespace {

constexpr int kRows = 60;
constexpr int kColumns = 30;
constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 64;

struct QuoteTableFrame {
    CDrawTableBase table;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int tick = 0;

    QuoteTableFrame()
    {
        chartbase_test::InstallTestSections();
        table.SetStyle(0x1 | 0x100);
        table.SetColCount(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            ColInfoStruct info{kColumnWidth, c};
            table.SetColInfo(c, &info);
            for (int r = 0; r < kRows; ++r) {
                char text[32];
                std::snprintf(text, sizeof text, "%d.%02d", 10 + (r + c) % 50, (r * c) % 100);
                table.CreateCell(text, WORD(8 + (r % 3)), 10, 0x4, 0x8, 0, -1);
            }
        }
        table.SetRowCount(kRows);
        table.SetFixRowCount(1);
        table.SetFixColCount(2);
        table.SetRowHeight(kRowHeight);
        const int width = kColumns * kColumnWidth, height = kRows * kRowHeight;
        table.SetRect(RECT{0, 0, width, height});
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~QuoteTableFrame()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A quote update: every cell of one row gets a new price.
    int ChangeRow()
    {
        const int row = 1 + (tick++ % (kRows - 1));
        char text[32];
        for (int c = 0; c < kColumns; ++c) {
            std::snprintf(text, sizeof text, "%d.%02d", 10 + (tick + c) % 50, tick % 100);
            table.SetCellText(c * kRows + row, 0, text, 0, 0, 0, 0, 0);
        }
        return row;
    }
};

void BM_FullRepaintAfterOneRowChanged(benchmark::State& state)
{
    QuoteTableFrame frame;
    for (auto _ : state) {
        frame.ChangeRow();
        frame.table.Draw(frame.dc);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullRepaintAfterOneRowChanged)->Unit(benchmark::kMicrosecond);

void BM_ChangedRowRepaint(benchmark::State& state)
{
    QuoteTableFrame frame;
    for (auto _ : state) {
        const int row = frame.ChangeRow();
        RECT band;
        frame.table.GetRowRect(row, band);
        // The host paints only the invalidated band: the table draws through a clip.
        const int saved = SaveDC(frame.dc);
        IntersectClipRect(frame.dc, band.left, band.top, band.right, band.bottom);
        frame.table.Draw(frame.dc);
        RestoreDC(frame.dc, saved);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangedRowRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_ChangedRowRepaint", "BM_FullRepaintAfterOneRowChanged"},
    });
}

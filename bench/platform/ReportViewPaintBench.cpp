// Full repaint of an owner-data report list view of 40 visible rows and 10 columns (the
// parent answers LVN_GETDISPINFO with formatted numbers), and the same view over 1,000,000
// rows against 100 rows: BM_MillionOverHundred reports the ratio as the counter "ratio" (the
// view asks only for the rows it shows, so it stays near 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/commctrl.h"
#include "platform/headless.h"

namespace {

LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == LVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            if (info->item.mask & LVIF_TEXT)
                std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%d.%02d",
                              info->item.iItem % 10000,
                              (info->item.iItem * 7 + info->item.iSubItem) % 100);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

struct ReportView {
    HWND parent = nullptr, list = nullptr;
    explicit ReportView(int rows)
    {
        InitCommonControls();
        static const char* name = [] {
            WNDCLASS description;
            description.lpfnWndProc = parentProcedure;
            description.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
            description.lpszClassName = "QuorvinBenchParent";
            RegisterClass(&description);
            return "QuorvinBenchParent";
        }();
        parent = CreateWindowEx(0, name, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                                nullptr, nullptr, nullptr);
        list =
            CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA,
                           0, 0, 1000, 800, parent, nullptr, nullptr, nullptr);
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < 10; ++c) {
            char title[16];
            std::snprintf(title, sizeof title, "列%d", c);
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = title;
            column.cx = 98;
            column.fmt = LVCFMT_RIGHT;
            SendMessage(list, LVM_INSERTCOLUMN, WPARAM(c), LPARAM(&column));
        }
        SendMessage(list, LVM_SETITEMCOUNT, WPARAM(rows), 0);
        // Exactly 40 rows in view.
        RECT row{};
        row.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETITEMRECT, 0, LPARAM(&row));
        int rowHeight = row.bottom - row.top;
        MoveWindow(list, 0, 0, 1000, row.top + 40 * rowHeight, FALSE);
        // Start in the middle so both views paint the same kind of rows.
        SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(rows / 2), FALSE);
    }
    ~ReportView() { DestroyWindow(parent); }
    // The whole view repainted into its window's picture (header, rows, grid lines), as a
    // WM_PAINT of the full client area does on screen.
    void repaint()
    {
        RedrawWindow(list, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
};

void BM_ReportView40x10(benchmark::State& state)
{
    ReportView view(100000);
    for (auto _ : state)
        view.repaint();
    state.counters["rows"] = double(SendMessage(view.list, LVM_GETCOUNTPERPAGE, 0, 0));
}
BENCHMARK(BM_ReportView40x10)->Unit(benchmark::kMillisecond);

void BM_MillionOverHundred(benchmark::State& state)
{
    ReportView big(1000000), small(100);
    std::chrono::nanoseconds bigTotal{0}, smallTotal{0};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        small.repaint();
        auto t1 = std::chrono::steady_clock::now();
        big.repaint();
        auto t2 = std::chrono::steady_clock::now();
        smallTotal += t1 - t0;
        bigTotal += t2 - t1;
    }
    state.counters["ratio"] = double(bigTotal.count()) / double(smallTotal.count());
}
BENCHMARK(BM_MillionOverHundred)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();

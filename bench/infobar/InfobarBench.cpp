// The status bar's painting hot paths against a plain fill of the same area in the same run
// ("fill_ratio" is the path's time over the fill's):
// - one step of the news ticker repainted (the figure asked for: within 0.2 ms), and what a
//   1 ms scroll period costs a core ("core_share", asked for: under 15 %);
// - a quote table for the four index columns from its arrival to the painted panel (asked
//   for: within 1 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "RealTimeQuoteBase.h"
#include "StatuBar.h"
#include "platform/headless.h"
#include "platform/wingdi.h"
#include "TestPaths.h"

using namespace infobar;

namespace {

constexpr int kWidth = 1600, kHeight = 56;

struct Bar {
    Bar()
    {
        if (!std::getenv("QUORVIN_HOME"))
            setenv("QUORVIN_HOME", testpaths::installFolder().c_str(), 1);
        WNDCLASS description{};
        description.lpfnWndProc = &DefWindowProc;
        description.lpszClassName = "InfobarBenchHost";
        RegisterClass(&description);
        host = CreateWindowEx(0, "InfobarBenchHost", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, nullptr, nullptr);
        bar = new CStatuBar(StatusServices{&router, nullptr});
        bar->CreateBar(host);
        bar->SetBizContext(nullptr, nullptr, nullptr);
        bar->MoveWindow(0, 0, kWidth, kHeight, TRUE);
        bar->ShowWindow(SW_SHOW);
        platform::pumpMessages();
    }
    CRealTimeQuoteBase router;
    HWND host = nullptr;
    CStatuBar* bar = nullptr;
};

Bar& bar()
{
    static Bar instance;
    return instance;
}

double plainFillSeconds(const RECT& area, int rounds)
{
    HDC screen = GetDC(nullptr);
    const int w = area.right - area.left, h = area.bottom - area.top;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(RGB(30, 31, 32));
    RECT all{0, 0, w, h};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        FillRect(memory, &all, brush);
        BitBlt(screen, area.left, area.top, w, h, memory, 0, 0, SRCCOPY);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return seconds / rounds;
}

common::TableQuote quote(const char* code, int market, double latest, double change)
{
    common::TableQuote q;
    q.code = common::CodeID(2, market, code);
    q.latest = latest * 1000;
    q.change = change * 1000;
    q.changeRatio = change / (latest - change) * 100;
    q.amount = 1.4e10;
    q.volume = 1165000000;
    return q;
}

void BM_NewsStepRepaint(benchmark::State& state)
{
    CScrollNewsBar* news = bar().bar->NewsBar();
    RECT area{};
    ::GetClientRect(news->m_hWnd, &area);
    const double fill = plainFillSeconds(area, 500);
    const auto start = std::chrono::steady_clock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
        RedrawWindow(news->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ++rounds;
    }
    const double step = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(rounds);
    state.counters["fill_ratio"] = step / fill;
    state.counters["step_ms"] = step * 1000;
    // A 1 ms period runs one step per millisecond.
    state.counters["core_share"] = step / 0.001;
}
BENCHMARK(BM_NewsStepRepaint)->Unit(benchmark::kMicrosecond);

void BM_QuoteTableToPaintedPanel(benchmark::State& state)
{
    CStatuBar* status = bar().bar;
    const RECT panel = status->Areas().indexPanel;
    const double fill = plainFillSeconds(panel, 500);
    std::vector<common::TableQuote> rows = {
        quote("000001", common::MARKET_SH, 3062.96, 12.96), quote("399001", common::MARKET_SZ, 9685.31, -85.31),
        quote("399006", common::MARKET_SZ, 1919.52, 0), quote("000688", common::MARKET_SH, 888.37, 8.37)};
    const auto start = std::chrono::steady_clock::now();
    int64_t rounds = 0;
    double taking = 0;
    for (auto _ : state) {
        // Every value of the four columns is new, as in a live table.
        for (common::TableQuote& row : rows) {
            row.latest += 10;
            row.change += 10;
            row.changeRatio += 0.01;
            row.amount += 1e7;
        }
        const auto arrived = std::chrono::steady_clock::now();
        status->onRealTimeQuoteTable(status->RequestId(), common::Result::ok(), rows);
        status->TakeArrivedQuotes();
        taking += std::chrono::duration<double>(std::chrono::steady_clock::now() - arrived).count();
        // What the bar invalidated for the table, painted now.
        RedrawWindow(status->m_hWnd, nullptr, nullptr, RDW_UPDATENOW);
        ++rounds;
    }
    state.counters["records_ms"] = taking / double(rounds) * 1000;
    const double arrival = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(rounds);
    state.counters["fill_ratio"] = arrival / fill;
    state.counters["arrival_to_paint_ms"] = arrival * 1000;
    platform::pumpMessages();
}
BENCHMARK(BM_QuoteTableToPaintedPanel)->Unit(benchmark::kMicrosecond);

void BM_PlainFillOfTheNewsArea(benchmark::State& state)
{
    RECT area{};
    ::GetClientRect(bar().bar->NewsBar()->m_hWnd, &area);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainFillSeconds(area, 1));
}
BENCHMARK(BM_PlainFillOfTheNewsArea)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

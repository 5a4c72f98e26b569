// The status bar's painting hot paths against a plain fill of the same area in the same run
// ("fill_ratio" is the path's time over the fill's):
// - one step of the news ticker repainted (the figure asked for: within 0.2 ms), and what a
//   1 ms scroll period costs a core ("core_share", asked for: under 15 %);
// - a quote table for the four index columns from its arrival to the painted panel (asked
//   for: within 1 ms).
// Each figure stands only when the work was done: the bar loaded its news and scrolls, every
// round painted (a count of the paints the window had) and the picture changed; otherwise
// the benchmark ends with an error instead of a figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// Counts the paints a window gets by standing in front of its procedure.
class PaintCounter {
public:
    explicit PaintCounter(HWND window) : m_window(window)
    {
        m_previous = WNDPROC(::SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&Counting)));
        counters()[window] = this;
    }
    ~PaintCounter()
    {
        ::SetWindowLongPtr(m_window, GWLP_WNDPROC, LONG_PTR(m_previous));
        counters().erase(m_window);
    }
    int64_t paints = 0;

private:
    static std::map<HWND, PaintCounter*>& counters()
    {
        static std::map<HWND, PaintCounter*> all;
        return all;
    }
    static LRESULT CALLBACK Counting(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        PaintCounter* counter = counters().at(window);
        if (message == WM_PAINT)
            ++counter->paints;
        return ::CallWindowProc(counter->m_previous, window, message, wParam, lParam);
    }
    HWND m_window;
    WNDPROC m_previous = nullptr;
};

// Whether two renderings of a window differ in a pixel.
bool pictureChanged(HBITMAP before, HBITMAP after)
{
    BITMAP a{}, b{};
    ::GetObject(before, sizeof a, &a);
    ::GetObject(after, sizeof b, &b);
    if (a.bmWidth != b.bmWidth || a.bmHeight != b.bmHeight)
        return true;
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFirst = SelectObject(first, before), oldSecond = SelectObject(second, after);
    bool changed = false;
    for (int y = 0; !changed && y < a.bmHeight; ++y)
        for (int x = 0; !changed && x < a.bmWidth; ++x)
            changed = GetPixel(first, x, y) != GetPixel(second, x, y);
    SelectObject(first, oldFirst), SelectObject(second, oldSecond);
    DeleteDC(first), DeleteDC(second);
    return changed;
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
    if (news == nullptr || news->m_hWnd == nullptr || news->Strip().EntryCount() == 0) {
        state.SkipWithError("the news bar has no news to scroll (its settings or dynnews.ini missing)");
        return;
    }
    // The pointer rests away from the bar: a step under the pointer would not move the news.
    news->cursor = [](HWND) { return POINT{-1000, -1000}; };
    ::KillTimer(news->m_hWnd, CScrollNewsBar::TIMER_SCROLL); // only the benchmark's own steps
    RECT area{};
    ::GetClientRect(news->m_hWnd, &area);
    const double fill = plainFillSeconds(area, 500);
    HBITMAP before = platform::renderWindow(news->m_hWnd, false);
    PaintCounter counter(news->m_hWnd);
    const int ticks = news->Ticks();
    const auto start = std::chrono::steady_clock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
        RedrawWindow(news->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ++rounds;
    }
    const double step = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(rounds);
    const int64_t paints = counter.paints;
    HBITMAP after = platform::renderWindow(news->m_hWnd, false);
    const bool moved = before && after && pictureChanged(before, after);
    DeleteObject(before);
    DeleteObject(after);
    if (news->Ticks() - ticks != rounds || paints != rounds || !news->ScrollEnabled()) {
        state.SkipWithError("a step did not scroll and paint the news");
        return;
    }
    if (!moved) {
        state.SkipWithError("the steps left the news bar's picture as it was");
        return;
    }
    state.counters["paints"] = double(paints);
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
    if (status->RequestId() == 0) {
        state.SkipWithError("the bar subscribed no quote table");
        return;
    }
    HBITMAP before = platform::renderWindow(status->m_hWnd, false);
    PaintCounter counter(status->m_hWnd);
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
    const double arrival = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(rounds);
    const int64_t paints = counter.paints;
    HBITMAP after = platform::renderWindow(status->m_hWnd, false);
    const bool changed = before && after && pictureChanged(before, after);
    DeleteObject(before);
    DeleteObject(after);
    if (paints != rounds || !changed) {
        state.SkipWithError("a table did not repaint the index panel");
        return;
    }
    state.counters["paints"] = double(paints);
    state.counters["records_ms"] = taking / double(rounds) * 1000;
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

int main(int argc, char** argv)
{
    // The plug-in manager takes its folder while the libraries load, before main: started
    // without an install folder, the program starts itself again with the build's.
    if (!std::getenv("QUORVIN_HOME")) {
        setenv("QUORVIN_HOME", testpaths::installFolder().c_str(), 1);
        execv("/proc/self/exe", argv); // returns only when the start fails
        std::fprintf(stderr, "cannot start again with QUORVIN_HOME set\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

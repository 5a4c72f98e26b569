// A skinned 800 x 600 paint window repainted through the paint redirection as the client
// repaints it (invalidated with its background erased: a window's first paint after it is
// shown or sized, and most invalidations, erase), as the first thing the process does (a cold
// allocator: a window buffer made per repaint cost 21-44 ms here), against the same painting
// composed by the bench itself into buffers it keeps: the erase (the window's picture copied
// into a buffer, the class brush filled into it, the background drawn under it with the key
// colour left out, the result copied to the window), then the paint (the picture copied into a
// buffer, the 60 bands drawn into it, the background under it, the result copied back).
// Target: "ratio" (skinned over kept buffers) at most 1.25; "buffers" the window buffers the
// engine made (1); "skinned_ms" the skinned repaint alone, which EngineBench measures too.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

constexpr int kWidth = 800, kHeight = 600;

void paintBands(HDC dc)
{
    for (int i = 0; i < 60; ++i) {
        RECT band{0, i * 10, kWidth, i * 10 + 10};
        HBRUSH brush = CreateSolidBrush(RGB(i * 4, 100, 200 - i * 3));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

LRESULT CALLBACK paintProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        paintBands(dc);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND makeWindow()
{
    WNDCLASS description{};
    description.lpfnWndProc = paintProcedure;
    description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    description.lpszClassName = "RepaintBenchWindow";
    RegisterClassA(&description);
    return CreateWindowExA(0, "RepaintBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, nullptr, nullptr);
}

// The engine's composition with two buffers made once.
class KeptBuffers {
public:
    explicit KeptBuffers(HWND window) : m_window(window)
    {
        m_buffer = CreateSkinDib32(kWidth, kHeight);
        m_scratch = CreateSkinDib32(kWidth, kHeight);
    }
    ~KeptBuffers()
    {
        DeleteObject(m_buffer);
        DeleteObject(m_scratch);
    }
    void repaint()
    {
        HDC screen = Real_GetDC(m_window);
        // The erase: the class brush drawn over the window's picture, then the background
        // under what is not the key colour.
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        HBRUSH classBrush = GetSysColorBrush(COLOR_BTNFACE);
        RECT all{0, 0, kWidth, kHeight};
        compose(screen, [&](HDC memory) { FillRect(memory, &all, classBrush); }, face);
        // The paint, composed the same way.
        compose(screen, paintBands, face);
        DeleteObject(face);
        Real_ReleaseDC(m_window, screen);
    }

private:
    template <typename Draw>
    void compose(HDC screen, Draw draw, HBRUSH face)
    {
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ oldMemory = SelectObject(memory, m_buffer);
        BitBlt(memory, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
        draw(memory);
        HDC scratch = CreateCompatibleDC(screen);
        HGDIOBJ oldScratch = SelectObject(scratch, m_scratch);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(scratch, &all, face);
        TransparentStretchBlt(scratch, 0, 0, kWidth, kHeight, memory, 0, 0, kWidth, kHeight,
                              GetSysColor(COLOR_BTNFACE));
        BitBlt(screen, 0, 0, kWidth, kHeight, scratch, 0, 0, SRCCOPY);
        SelectObject(scratch, oldScratch);
        DeleteDC(scratch);
        SelectObject(memory, oldMemory);
        DeleteDC(memory);
    }

private:
    HWND m_window;
    HBITMAP m_buffer, m_scratch;
};

void BM_SkinnedRepaint800x600OverKeptBuffers(benchmark::State& state)
{
    GetSkinEngine();
    HWND skinned = makeWindow();
    Veneer_SubclassWindowEx(skinned, kSkinPaintWindow, nullptr);
    auto* record = static_cast<SkinPaintRedirectRecord*>(GetPropA(skinned, "VENEER_D"));
    const int buffersBefore = record ? record->buffersMade : 0; // before the first paint
    HWND plain = makeWindow();
    platform::pumpMessages();
    KeptBuffers kept(plain);
    using Clock = std::chrono::steady_clock;
    Clock::duration skinnedTotal{}, keptTotal{};
    for (auto _ : state) {
        const auto start = Clock::now();
        InvalidateRect(skinned, nullptr, TRUE);
        UpdateWindow(skinned);
        const auto middle = Clock::now();
        kept.repaint();
        const auto end = Clock::now();
        skinnedTotal += middle - start;
        keptTotal += end - middle;
    }
    state.counters["ratio"] = double(skinnedTotal.count()) / double(keptTotal.count());
    state.counters["skinned_ms"] =
        std::chrono::duration<double, std::milli>(skinnedTotal).count() / double(state.iterations());
    state.counters["buffers"] = record ? record->buffersMade - buffersBefore : -1;
    DestroyWindow(skinned);
    DestroyWindow(plain);
    UnstallVeneer();
}
BENCHMARK(BM_SkinnedRepaint800x600OverKeptBuffers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

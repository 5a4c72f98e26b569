// Page layout: re-laying out a page of 16 parts when its window changes size, and opening a
// kept layout again (no file read) against the first opening that reads and builds it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "HostServices.h"
#include "LayoutView.h"
#include "QuorvinView.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace {

// A split of depth d: 2^d leaves, alternating side by side and stacked.
std::string node(int depth, bool sideBySide, const char* letter, int& leaf)
{
    std::string out = std::string("<Node location=\"") + letter + "\" size=\"0\">";
    if (depth == 0) {
        out += "<Window caption=\"w" + std::to_string(leaf++) + "\" location=\"None.Missing\"/>";
    } else {
        out += node(depth - 1, !sideBySide, sideBySide ? "L" : "T", leaf);
        out += node(depth - 1, !sideBySide, sideBySide ? "R" : "B", leaf);
    }
    return out + "</Node>";
}

struct Page {
    fs::path home;
    CWnd parent;
    Page()
    {
        home = fs::temp_directory_path() / ("quorvin-layout-bench-" + std::to_string(::getpid()));
        fs::create_directories(home / "public/layout/quote");
        int leaf = 0;
        std::string parts = node(3, false, "L", leaf) + node(3, false, "R", leaf);
        std::ofstream(home / "public/layout/quote/sixteen.xml") << "<Layout>" << parts << "</Layout>";
        std::ofstream(home / "public/layout/sys_layout.xml") << "<SysLayout/>";
        setenv("QUORVIN_HOME", home.c_str(), 1);
        host::hostServices().entityInstance = [](const char*, HWND) -> IBizWindow* { return nullptr; };
        host::hostServices().messagePrompt = [](HWND, int, const std::string&) {};
        parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000), nullptr, 0);
    }
    ~Page()
    {
        parent.DestroyWindow();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    CQuorvinView* NewView()
    {
        auto* view = new CQuorvinView;
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1600, 1000), &parent, 0xE900);
        return view;
    }
};

Page& page()
{
    static Page p;
    return p;
}

void BM_RelayoutSixteenLeaves(benchmark::State& state)
{
    CQuorvinView* view = page().NewView();
    if (!view->OpenLayout(".", "sixteen", "o", 1, 0))
        state.SkipWithError("layout not opened");
    platform::pumpMessages();
    int i = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++i;
        view->ResizeTo(1600 - (i & 63), 1000 - (i & 31));
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["ms_per_relayout"] = ms / double(state.iterations());
    view->DestroyWindow();
    platform::pumpMessages();
}

void BM_SecondOpenOfAKeptLayout(benchmark::State& state)
{
    double firstNs = 0, againNs = 0, redrawNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CQuorvinView* view = page().NewView();
        state.ResumeTiming();
        auto a = std::chrono::steady_clock::now();
        view->OpenLayout(".", "sixteen", "o", 1, 0); // reads and builds
        auto b = std::chrono::steady_clock::now();
        view->OpenLayout(".", "sixteen", "o", 1, 0); // kept: shows it again
        auto c = std::chrono::steady_clock::now();
        // The baseline: the immediate repaint of the same page alone, which the second open
        // asks for (the hosted windows' own painting is in it).
        HWND pane = view->Current() && view->Current()->paneView ? view->Current()->paneView->m_hWnd : nullptr;
        ::RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        auto d = std::chrono::steady_clock::now();
        firstNs += std::chrono::duration<double, std::nano>(b - a).count();
        againNs += std::chrono::duration<double, std::nano>(c - b).count();
        redrawNs += std::chrono::duration<double, std::nano>(d - c).count();
        state.PauseTiming();
        view->DestroyWindow();
        platform::pumpMessages();
        state.ResumeTiming();
    }
    state.counters["us_second_open"] = againNs / 1000.0 / double(state.iterations());
    state.counters["us_first_open"] = firstNs / 1000.0 / double(state.iterations());
    state.counters["ratio_second_to_first"] = firstNs > 0 ? againNs / firstNs : 0;
    state.counters["us_repaint_alone"] = redrawNs / 1000.0 / double(state.iterations());
    // The target: the second open costs at most 1 ms besides that repaint.
    state.counters["us_second_open_besides_repaint"] = (againNs - redrawNs) / 1000.0 / double(state.iterations());
}

} // namespace

BENCHMARK(BM_RelayoutSixteenLeaves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondOpenOfAKeptLayout)->Unit(benchmark::kMicrosecond);

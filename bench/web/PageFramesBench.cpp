// A page of 30 frames loaded under Xvfb, from a service origin (the page functions defined in
// all 31 frames) against the same page from a foreign origin (no functions), in the same run
// ("ratio" is the service page's load time over the foreign page's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "TestPaths.h"
#include "XvfbSession.h"
#include "peerkit/HttpPeer.h"
#include "platform/display.h"
#include "platform/web.h"
#include "platform/winuser.h"
#include "protocol/PageProtocol.h"

namespace web = platform::web;

namespace {

peerkit::HttpReply page(const std::string& body)
{
    peerkit::HttpReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html><html><body>" + body + "</body></html>";
    return reply;
}

// Both peers get the same handlers. The frame addresses carry no host, so the leaves come from
// whichever peer served the page, and all 31 frames share its origin.
void serve(peerkit::HttpPeer& peer)
{
    peer.get("/frames.html", [](const peerkit::HttpRequestView&) {
        std::string frames;
        for (int i = 0; i < 30; ++i)
            frames += "<iframe src=\"/leaf.html?" + std::to_string(i) + "\" width=\"40\" height=\"30\"></iframe>";
        return page(frames);
    });
    peer.get("/leaf.html", [](const peerkit::HttpRequestView&) { return page("<p>leaf</p>"); });
}

// Brings up display, peers, runtime, window and view in that order, each step needing those before
// it. A failed step returns early and leaves ready false; load() may be called only when it is
// true, since it uses the view unchecked.
struct Setup {
    quorvin_test::XvfbSession xvfb;
    peerkit::HttpPeer service, foreign;
    HWND window = nullptr;
    web::PageView* view = nullptr;
    bool ready = false;
    Setup()
    {
        if (xvfb.name().empty() || !platform::startDisplay(xvfb.name()))
            return;
        serve(service);
        serve(foreign);
        if (!service.start().success || !foreign.start().success)
            return;
        web::RuntimeSettings settings;
        settings.extensionFolder = testpaths::installFolder("/bin/webext");
        settings.cacheFolder = testpaths::buildFolder("/bench-web-cache");
        // Only the service peer is listed. The foreign one serves the same page without being
        // named here, which is the difference the benchmark measures.
        settings.serviceOrigins = {pageproto::originOf(service.baseUrl())};
        if (web::startRuntime(settings) != web::StartResult::Started)
            return;
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "PageFramesBench";
        RegisterClass(&windowClass);
        window = CreateWindowEx(0, "PageFramesBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                                nullptr, nullptr, nullptr, nullptr);
        view = web::PageView::create(window, RECT{0, 0, 800, 600}, std::make_shared<web::PageClient>());
        ready = view != nullptr;
    }
    // Seconds from the load to the engine's load-finished; negative after 10 s.
    double load(const std::string& address)
    {
        // The clock starts before the request, so the time includes fetching the page and its
        // frames.
        const auto start = std::chrono::steady_clock::now();
        view->load(address);
        // GetMessage blocks until a message comes. The 20 ms timer wakes the loop even when
        // nothing else arrives, so the loaded state and the 10 s limit keep being looked at.
        UINT_PTR guard = SetTimer(nullptr, 0, 20, nullptr);
        while (!view->loaded() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            MSG message;
            // 0 means WM_QUIT and -1 an error; either ends the wait.
            if (GetMessage(&message, nullptr, 0, 0) <= 0)
                break;
            DispatchMessage(&message);
        }
        // Stopped on every way out of the loop, so timers do not pile up over the loads.
        KillTimer(nullptr, guard);
        if (!view->loaded())
            return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void ThirtyFramePage(benchmark::State& state)
{
    // Static, so that the display and the web runtime are started once, however often the library
    // calls this function.
    static Setup setup;
    if (!setup.ready) {
        state.SkipWithError("no display or web runtime");
        return;
    }
    double withFunctions = 0, without = 0;
    for (auto _ : state) {
        // The two loads alternate within each iteration, so a slow spell of the machine tends to
        // touch both sums.
        double a = setup.load(setup.service.baseUrl() + "/frames.html");
        double b = setup.load(setup.foreign.baseUrl() + "/frames.html");
        if (a < 0 || b < 0) {
            state.SkipWithError("a load did not finish");
            return;
        }
        // Added only once both loads have finished, which keeps the -1 of a failed load out of the
        // sums.
        withFunctions += a;
        without += b;
    }
    // The sums are in seconds: 1.5 s over 10 iterations shows as 150 ms.
    state.counters["functions_ms"] = withFunctions * 1000 / double(state.iterations());
    state.counters["plain_ms"] = without * 1000 / double(state.iterations());
    // A ratio of the sums, not a mean of ratios: 1.5 s against 1.2 s gives 1.25.
    state.counters["ratio"] = withFunctions / without;
}
BENCHMARK(ThirtyFramePage)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();

// 100 repaints of a quote browser dialog whose page is open (each paint sends the page-change
// notice into the page) against 100 repaints of the same dialog after its page was closed (no
// notice), under Xvfb, in the same run ("ratio" is with over without).
#include <benchmark/benchmark.h>

#include <chrono>

#include "DlgCEF.h"
#include "TestPaths.h"
#include "XvfbSession.h"
#include "peerkit/HttpPeer.h"
#include "platform/display.h"
#include "platform/web.h"
#include "platform/winuser.h"
#include "protocol/PageProtocol.h"

namespace web = platform::web;

namespace {

// Shared state of the benchmark: the display, the local page server, the parent frame and the two
// dialogs. The constructor returns at the first step that fails and leaves ready false, so the
// dialog pointers may still be null and ready has to be tested before repaint is called.
struct Setup {
    quorvin_test::XvfbSession xvfb;
    peerkit::HttpPeer service;
    HWND frame = nullptr;
    std::unique_ptr<infopop::CDlgCEF> withPage, withoutPage;
    bool ready = false;
    Setup()
    {
        // Windows can only be created once a display is running, so this comes before anything
        // else.
        if (xvfb.name().empty() || !platform::startDisplay(xvfb.name()))
            return;
        service.get("/page.html", [](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = "<!DOCTYPE html><html><body><script>var seen = 0;"
                         "function onMsg(text) { seen++; }</script></body></html>";
            return reply;
        });
        if (!service.start().success)
            return;
        web::RuntimeSettings settings;
        settings.extensionFolder = testpaths::installFolder("/bin/webext");
        settings.cacheFolder = testpaths::buildFolder("/bench-web-cache");
        // The allowed origin is derived from the server's own address, which is why the server is
        // started before the settings are filled in.
        settings.serviceOrigins = {pageproto::originOf(service.baseUrl())};
        if (web::startRuntime(settings) != web::StartResult::Started)
            return;
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "QuoteBrowserPaintBench";
        RegisterClass(&windowClass);
        frame = CreateWindowEx(0, "QuoteBrowserPaintBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                               nullptr, nullptr, nullptr);
        // Both dialogs get the same parent, size and page, so the closed page is the only
        // difference left between them.
        for (auto* dialog : {&withPage, &withoutPage}) {
            *dialog = std::make_unique<infopop::CDlgCEF>(CWnd::FromHandle(frame), nullptr, nullptr, nullptr, nullptr);
            if (!(*dialog)->CreateUnder(CWnd::FromHandle(frame)))
                return;
            ::MoveWindow((*dialog)->m_hWnd, 0, 0, 440, 600, TRUE);
            ::ShowWindow((*dialog)->m_hWnd, SW_SHOW);
            (*dialog)->LoadPage(service.baseUrl() + "/page.html");
        }
        if (!withPage->hasPage())
            return;
        withoutPage->CloseBrowser();
        ready = !withoutPage->hasPage();
    }
    double repaint(infopop::CDlgCEF& dialog, int times)
    {
        const auto start = std::chrono::steady_clock::now();
        // RDW_UPDATENOW paints before the call returns; with RDW_INVALIDATE alone the repaints
        // would merge into one later paint and the loop would time almost nothing.
        for (int i = 0; i < times; ++i)
            ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void HundredRepaints(benchmark::State& state)
{
    // Static, because the library may enter this function more than once while the window class
    // and web runtime are to be set up once.
    static Setup setup;
    if (!setup.ready) {
        state.SkipWithError("no display or web runtime");
        return;
    }
    double with = 0, without = 0;
    for (auto _ : state) {
        // The two kinds alternate within each iteration, so slow drift of the machine falls on
        // both sums alike.
        with += setup.repaint(*setup.withPage, 100);
        without += setup.repaint(*setup.withoutPage, 100);
    }
    // Seconds become milliseconds per hundred repaints: 0.5 s over 10 iterations gives 50.
    state.counters["notice_ms"] = with * 1000 / double(state.iterations());
    state.counters["plain_ms"] = without * 1000 / double(state.iterations());
    state.counters["ratio"] = with / without;
}
BENCHMARK(HundredRepaints)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();

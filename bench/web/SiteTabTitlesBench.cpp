// The site browser's title changes: a new title on each of 200 tabs (the label, the tab's tool
// and the tool rectangles of every tab before it), against setting the same 200 tab texts
// plainly on the strip, in the same run ("ratio" is the titles' time over the plain texts').
// Headless: no page is made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "DialogSiteBrowse.h"
#include "platform/commctrl.h"

namespace {

void TitlesOnTwoHundredTabs(benchmark::State& state)
{
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "SiteTabTitlesBench";
    RegisterClass(&windowClass);
    HWND frame = CreateWindowEx(0, "SiteTabTitlesBench", "", WS_POPUP, 0, 0, 1600, 900, nullptr, nullptr, nullptr, nullptr);
    infopop::CDialogSiteBrowse browser;
    if (!browser.CreateUnder(CWnd::FromHandle(frame))) {
        state.SkipWithError("no site browser window");
        return;
    }
    browser.MoveWindow(0, 0, 1600, 900);
    for (int i = 0; i < 200; ++i)
        browser.OpenAddress("http://127.0.0.1/page/" + std::to_string(i));
    std::vector<std::string> titles;
    for (int i = 0; i < 200; ++i)
        titles.push_back("上海证券交易所页面" + std::to_string(i));
    double changes = 0, plains = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            browser.SetTabText(i, titles[size_t(i)]);
        changes += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) {
            std::string label = infopop::siteTabLabel(titles[size_t(i)]);
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = label.data();
            browser.Tabs().SetItem(i, &item);
        }
        plains += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["titles_ms"] = changes * 1000 / double(state.iterations());
    state.counters["plain_ms"] = plains * 1000 / double(state.iterations());
    state.counters["ratio"] = changes / plains;
    browser.DestroyWindow();
    DestroyWindow(frame);
}
BENCHMARK(TitlesOnTwoHundredTabs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The short-term wizard under a full day of alerts, each figure beside a full rebuild of the
// same rows measured in the same run:
//   BM_ShortTermPush   with 20,000 alerts of the day, one pushed alert applied (its row
//                      appended) and what the list asked to repaint painted (the new row when
//                      in view, else the scroll bar), the host's clip as in the running client;
//                      "push_ms" the time, "of_rebuild" its share of a full rebuild of the same
//                      rows and the same paint, "rows_equal" 1 when both end with the same rows
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "PanelTestSupport.h"
#include "ShortTermWizard.h"

namespace {

using namespace paneltest;
using Clock = std::chrono::steady_clock;
using quoteboard::marketinfo::ShortTermAlertItem;

struct Host : PanelFixture {
    using QuoteboardFixture::colours;
    Host() { SetUp(); }
    ~Host() override { TearDown(); }
    void TestBody() override {}
};

std::vector<ShortTermAlertItem> dayOfAlerts(int count)
{
    std::vector<ShortTermAlertItem> alerts;
    for (int i = 0; i < count; ++i) {
        ShortTermAlertItem a;
        const int second = 9 * 3600 + 30 * 60 + i % 14400;
        a.time = (second / 3600) * 10000 + (second / 60 % 60) * 100 + second % 60;
        char code[16];
        std::snprintf(code, sizeof code, "%06d", 600000 + i % 1000);
        a.code = stock(code);
        a.name = "股票" + std::to_string(i % 1000);
        a.eventType = 1 + i % 8;
        a.valueIsInteger = a.eventType <= 2;
        a.integerValue = 1000 + i;
        a.doubleValue = a.eventType >= 7 ? 0.03 : 10.5;
        alerts.push_back(a);
    }
    return alerts;
}

// state.range(0): 1 when the list is scrolled so that the new row comes into view.
void BM_ShortTermPush(benchmark::State& state)
{
    const bool inView = state.range(0) != 0;
    Host host;
    TestRegion region;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 600);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CDrawShortTermWizardMini pushed(&host.colours, nullptr), rebuilt(&host.colours, nullptr);
    for (CDrawShortTermWizard* list : {&pushed, &rebuilt}) {
        list->Create(nullptr);
        list->SetRegionNode(&region);
        list->SetRect(RECT{0, 0, 300, 600});
    }
    std::vector<ShortTermAlertItem> day = dayOfAlerts(20000);
    pushed.ShowAlerts(day);
    pushed.Draw(dc);
    region.takeDirty();
    double pushSeconds = 0, applySeconds = 0;
    int paints = 0;
    for (auto _ : state) {
        ShortTermAlertItem alert = day[size_t(day.size() % 20000)];
        alert.time = 150000; // later than every alert of the day
        alert.integerValue = int64_t(day.size());
        day.push_back(alert);
        if (inView) // the last rows shown, one free line below them
            pushed.SetMove(POINT{0, std::max(0, pushed.GetRowCount() - pushed.GetShowRowCount() + 1)});
        const auto start = Clock::now();
        pushed.PushAlert(alert);
        const auto painted = Clock::now();
        // The host repaints what the list asked for: the union of its rectangles as the clip.
        // Nothing asked, nothing painted.
        const std::vector<RECT> asked = region.takeDirty();
        if (!asked.empty()) {
            HRGN dirty = CreateRectRgn(0, 0, 0, 0);
            for (const RECT& rect : asked) {
                HRGN part = CreateRectRgnIndirect(&rect);
                CombineRgn(dirty, dirty, part, RGN_OR);
                DeleteObject(part);
            }
            SelectClipRgn(dc, dirty);
            pushed.Draw(dc);
            SelectClipRgn(dc, nullptr);
            DeleteObject(dirty);
            ++paints;
        }
        applySeconds += std::chrono::duration<double>(painted - start).count();
        pushSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The full rebuild of the same rows and a full paint, measured in the same run.
    double rebuildSeconds = 0;
    const int rebuilds = 5;
    for (int i = 0; i < rebuilds; ++i) {
        const auto again = Clock::now();
        rebuilt.ShowAlerts(day);
        rebuilt.Draw(dc);
        rebuildSeconds += std::chrono::duration<double>(Clock::now() - again).count();
    }
    region.takeDirty();
    int equal = pushed.GetRowCount() == rebuilt.GetRowCount() ? 1 : 0;
    ItemConstructionStruct a, b;
    for (int row : {0, pushed.GetRowCount() - 1})
        equal &= pushed.GetItemStyle(row, 3, a) && rebuilt.GetItemStyle(row, 3, b) && std::string(a.szText) == b.szText
                     ? 1
                     : 0;
    const double iterations = double(state.iterations());
    const double push = pushSeconds / iterations, rebuild = rebuildSeconds / rebuilds;
    state.counters["push_ms"] = push * 1e3;
    state.counters["apply_ms"] = applySeconds / iterations * 1e3;
    state.counters["rebuild_ms"] = rebuild * 1e3;
    state.counters["of_rebuild"] = push / rebuild;
    state.counters["rows_equal"] = equal;
    state.counters["paints"] = paints;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_ShortTermPush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();

// The instrument panels under live data, each figure beside a plain fill of the same region
// measured in the same run (counter "ratio": the panel's time over the fill's).
//   BM_FormPush         a push applied to the default stock form and its region repainted
//   BM_DealHistory      a 5,000-deal history batch into the deal list, one layout, one repaint
//   BM_LiveDeal         one live deal into that list and the host's repaint of what it asked
//                       for; "of_repaint": its cost over a full repaint of the list,
//                       "dirty_share": the share of the list's area asked to be repainted
//   BM_Page             a 1920 x 1080 page of title bar, form, tick list and deal list painted
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "DrawRStockForm.h"
#include "DrawRTick.h"
#include "DrawRTitle.h"
#include "DrawTrendDetail.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;
using Clock = std::chrono::steady_clock;

struct Surface {
    HDC screen = GetDC(nullptr);
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    RECT all;
    Surface(int width, int height) : all{0, 0, width, height}
    {
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        old = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    // The plain fill of a region, the baseline of every figure.
    double fillSeconds(const RECT& region, int times = 20)
    {
        HBRUSH brush = CreateSolidBrush(RGB(20, 20, 20));
        const auto start = Clock::now();
        for (int i = 0; i < times; ++i)
            FillRect(dc, &region, brush);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / times;
        DeleteObject(brush);
        return seconds;
    }
};

// The fixture's set-up outside GoogleTest: sections, stores, scripted routers.
struct Host : PanelFixture {
    using PanelFixture::choose;
    using QuoteboardFixture::colours;
    using QuoteboardFixture::fonts;
    using QuoteboardFixture::language;
    using QuoteboardFixture::marks;
    Host() { SetUp(); }
    ~Host() override { TearDown(); }
    void TestBody() override {}
};

std::vector<common::DealTick> dayOfDeals(int count)
{
    std::vector<common::DealTick> deals;
    for (int i = 0; i < count; ++i) {
        common::DealTick d;
        const int second = 9 * 3600 + 30 * 60 + i * 3;
        d.time = 20261217ull * 1000000000ull +
                 uint64_t((second / 3600) * 10000 + (second / 60 % 60) * 100 + second % 60) * 1000;
        d.price = 10000 + (i % 40) * 10;
        d.volume = 100 * (1 + i % 50);
        d.side = i % 3;
        deals.push_back(d);
    }
    return deals;
}

// The area of a region in pixels, from its rectangles.
double regionArea(HRGN region)
{
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (size == 0 || GetRegionData(region, size, header) == 0)
        return 0;
    const RECT* rects = reinterpret_cast<const RECT*>(header->Buffer);
    double total = 0;
    for (DWORD i = 0; i < header->rdh.nCount; ++i)
        total += double(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    return total;
}

void report(benchmark::State& state, double seconds, double fill)
{
    state.counters["panel_us"] = seconds / double(state.iterations()) * 1e6;
    state.counters["fill_us"] = fill * 1e6;
    state.counters["ratio"] = seconds / double(state.iterations()) / fill;
}

void BM_FormPush(benchmark::State& state)
{
    Host host;
    TestRegion region;
    CDrawRStockForm form(&host.language, &host.colours, nullptr, nullptr);
    form.SetFormSection(&shippedForms());
    form.SetRegionNode(&region);
    form.SetRect(RECT{0, 0, 300, 390});
    host.choose(form, stock("600000"));
    Surface surface(300, 390);
    common::TableQuote q = quoteOf600000();
    double seconds = 0;
    for (auto _ : state) {
        q.bidPrices[0] += (state.iterations() & 1) ? 10 : -10;
        const auto start = Clock::now();
        form.onRealTimeQuoteTable(form.QuoteRequestId(), common::Result::ok(), {q});
        form.Draw(surface.dc);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    report(state, seconds, surface.fillSeconds(surface.all));
}
BENCHMARK(BM_FormPush)->Unit(benchmark::kMicrosecond);

void BM_DealHistory(benchmark::State& state)
{
    Host host;
    TestRegion region;
    const std::vector<common::DealTick> deals = dayOfDeals(5000);
    Surface surface(1200, 600);
    double seconds = 0, applySeconds = 0;
    int layouts = 0;
    for (auto _ : state) {
        CDrawTrendDetail list(&host.colours);
        list.SetRegionNode(&region);
        list.SetRect(surface.all);
        common::CodeID code = stock("600000");
        list.GetRequestData(nullptr, &code, 0);
        const int before = list.Layouts();
        const auto start = Clock::now();
        list.onHistoryDealTick(list.RequestId(), common::Result::ok(), deals);
        const auto applied = Clock::now();
        list.Draw(surface.dc);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        applySeconds += std::chrono::duration<double>(applied - start).count();
        layouts = list.Layouts() - before;
    }
    state.counters["layouts"] = layouts;
    state.counters["apply_us"] = applySeconds / double(state.iterations()) * 1e6;
    report(state, seconds, surface.fillSeconds(surface.all));
}
BENCHMARK(BM_DealHistory)->Unit(benchmark::kMillisecond);

void BM_LiveDeal(benchmark::State& state)
{
    Host host;
    TestRegion region;
    Surface surface(1200, 600);
    CDrawTrendDetail list(&host.colours);
    list.SetRegionNode(&region);
    list.SetRect(surface.all);
    common::CodeID code = stock("600000");
    list.GetRequestData(nullptr, &code, 0);
    std::vector<common::DealTick> deals = dayOfDeals(5000);
    list.onHistoryDealTick(list.RequestId(), common::Result::ok(), deals);
    // A full repaint of the list, measured in the same run.
    list.Draw(surface.dc);
    const auto repaintStart = Clock::now();
    for (int i = 0; i < 20; ++i)
        list.Draw(surface.dc);
    const double repaint = std::chrono::duration<double>(Clock::now() - repaintStart).count() / 20;
    region.takeDirty();
    common::DealTick next = deals.back();
    double seconds = 0, dirtyShare = 0;
    const double area = double(surface.all.right) * surface.all.bottom;
    for (auto _ : state) {
        next.time += 3000;
        const auto start = Clock::now();
        list.onRealTimeDealTick(list.RequestId(), common::Result::ok(), {next});
        // The host repaints what the list asked for: the union of its rectangles as the clip.
        HRGN dirty = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& rect : region.takeDirty()) {
            HRGN part = CreateRectRgnIndirect(&rect);
            CombineRgn(dirty, dirty, part, RGN_OR);
            DeleteObject(part);
        }
        SelectClipRgn(surface.dc, dirty);
        list.Draw(surface.dc);
        SelectClipRgn(surface.dc, nullptr);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        HRGN whole = CreateRectRgnIndirect(&surface.all);
        CombineRgn(whole, whole, dirty, RGN_AND);
        dirtyShare = regionArea(whole) / area;
        DeleteObject(whole);
        DeleteObject(dirty);
    }
    state.counters["of_repaint"] = seconds / double(state.iterations()) / repaint;
    state.counters["dirty_share"] = dirtyShare;
    report(state, seconds, surface.fillSeconds(surface.all));
}
BENCHMARK(BM_LiveDeal)->Unit(benchmark::kMicrosecond);

void BM_Page(benchmark::State& state)
{
    Host host;
    TestRegion region;
    Surface surface(1920, 1080);
    CDrawRTitle title(&host.marks, &host.colours, &host.fonts, &host.language, nullptr);
    CDrawRStockForm form(&host.language, &host.colours, nullptr, nullptr);
    CDrawRTick ticks(&host.language, &host.colours, nullptr);
    CDrawTrendDetail deals(&host.colours);
    form.SetFormSection(&shippedForms());
    title.SetRect(RECT{1620, 0, 1920, 98});
    form.SetRect(RECT{1620, 98, 1920, 488});
    ticks.SetRect(RECT{1620, 488, 1920, 1080});
    deals.SetRect(RECT{0, 0, 1620, 1080});
    common::CodeID code = stock("600000");
    for (CDrawBase* panel : std::initializer_list<CDrawBase*>{&title, &form, &ticks, &deals}) {
        panel->SetRegionNode(&region);
        if (auto* table = dynamic_cast<CDrawTableBase*>(panel))
            table->Create(nullptr);
        host.choose(*panel, code);
    }
    form.onRealTimeQuoteTable(form.QuoteRequestId(), common::Result::ok(), {quoteOf600000()});
    const std::vector<common::DealTick> day = dayOfDeals(5000);
    ticks.onHistoryDealTick(ticks.RequestId(), common::Result::ok(), day);
    deals.onHistoryDealTick(deals.RequestId(), common::Result::ok(), day);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        title.Draw(surface.dc);
        form.Draw(surface.dc);
        ticks.Draw(surface.dc);
        deals.Draw(surface.dc);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    report(state, seconds, surface.fillSeconds(surface.all));
}
BENCHMARK(BM_Page)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

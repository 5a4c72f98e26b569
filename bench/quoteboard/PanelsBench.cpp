// The instrument panels under live data, each figure beside a plain fill of the same region
// measured in the same run (counter "ratio": the panel's time over the fill's).
//   BM_FormPush         a push applied to the default stock form and its region repainted
//   BM_DealHistory      a 5,000-deal history batch into the deal list, one layout, one repaint
//   BM_LiveDeal         one live deal into that list and the host's repaint of what it asked
//                       for; "of_repaint": its cost over a full repaint of the list,
//                       "dirty_share": the share of the list's area asked to be repainted
//   BM_Page             a 1920 x 1080 page of title bar, form, tick list and deal list painted
//   BM_WrapText         a 4,000-character company text wrapped to 300 pixels; "ratio": its
//                       time over measuring each of its characters once in the same run
//   BM_ReferenceColumn  the right column of a 1080p page (title, finance table, company text)
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "CompanyText.h"
#include "DrawRFinance.h"
#include "DrawRStockForm.h"
#include "DrawRStockTitle.h"
#include "DrawStockBlockInfo.h"
#include "DrawRTick.h"
#include "DrawRTitle.h"
#include "DrawTrendDetail.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;
using Clock = std::chrono::steady_clock;

// An off-screen picture for the panels to draw into. It owns the context and bitmap, and also
// supplies the plain fill that the panels' times are divided by.
struct Surface {
    // This initialiser runs before the constructor body, which needs the screen context to make
    // the memory context and the bitmap.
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
        // The former bitmap goes back first, because a bitmap still selected into a context cannot
        // be deleted. The screen context came from GetDC, so it is released and not deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    // The plain fill of a region, the baseline of every figure.
    double fillSeconds(const RECT& region, int times = 20)
    {
        // The brush is made and deleted outside the timed stretch. The result is the mean of one
        // fill: 20 fills in 2 ms give 0.0001 s.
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
    using QuoteboardFixture::columns;
    using QuoteboardFixture::marks;
    // No test runner drives this object, so construction and destruction call the fixture's steps
    // themselves. Declare it before the panels in a benchmark: locals are destroyed in reverse
    // order, and the panels are given pointers to its stores.
    Host() { SetUp(); }
    ~Host() override { TearDown(); }
    // Needed so that the class can be instantiated; nothing calls it here.
    void TestBody() override {}
};

// Makes a repeatable day with a deal every three seconds from 9:30. Prices cycle through 40 steps
// from 10000 to 10390, volumes from 100 to 5000, and the side through 0, 1 and 2.
std::vector<common::DealTick> dayOfDeals(int count)
{
    std::vector<common::DealTick> deals;
    for (int i = 0; i < count; ++i) {
        common::DealTick d;
        const int second = 9 * 3600 + 30 * 60 + i * 3;
        // Time is packed as decimal digits: the day, then hours, minutes, seconds and three digits
        // of milliseconds. Deal 0 has second 34200, which becomes 93000 and then 93000000 below
        // the day; deal 4999 has second 49197, which becomes 133957.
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
    // The first call, without a buffer, returns the number of bytes needed; the second fills the
    // buffer. The rectangles of a region do not overlap, so adding their areas counts no pixel
    // twice. A failed call gives an area of 0.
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

// Takes the total time of the loop but the time of a single fill, so the total is divided by the
// iterations first. Call it after the loop, when the iteration count is complete. A panel at 500
// us over a fill of 100 us gives a ratio of 5.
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
        // The push is handed straight to the form's callback under the form's own request id, so
        // the figure holds applying and painting but no transport.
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
        // A new list for each iteration, so the batch always meets an empty list and not the 5,000
        // deals of the round before. Its construction and request stay outside the timing.
        CDrawTrendDetail list(&host.colours);
        list.SetRegionNode(&region);
        list.SetRect(surface.all);
        common::CodeID code = stock("600000");
        list.GetRequestData(nullptr, &code, 0);
        // Counted from here so that layouts caused by the set-up are left out; the counter shows
        // those of applying and painting one batch.
        const int before = list.Layouts();
        const auto start = Clock::now();
        list.onHistoryDealTick(list.RequestId(), common::Result::ok(), deals);
        const auto applied = Clock::now();
        list.Draw(surface.dc);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // This is the first part of the time added to seconds, not an extra: apply_us is contained
        // in panel_us.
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
    // The list has been drawn once before the clock starts, so any work left over from the history
    // batch is not charged to the plain repaint.
    const auto repaintStart = Clock::now();
    for (int i = 0; i < 20; ++i)
        list.Draw(surface.dc);
    const double repaint = std::chrono::duration<double>(Clock::now() - repaintStart).count() / 20;
    // Drops what the set-up asked to repaint. Otherwise the first live deal would be charged with
    // the history's rectangles too.
    region.takeDirty();
    common::DealTick next = deals.back();
    double seconds = 0, dirtyShare = 0;
    // The rectangle starts at 0, 0, so right times bottom is its area: 1200 * 600 = 720000.
    const double area = double(surface.all.right) * surface.all.bottom;
    for (auto _ : state) {
        next.time += 3000;
        const auto start = Clock::now();
        list.onRealTimeDealTick(list.RequestId(), common::Result::ok(), {next});
        // The host repaints what the list asked for: the union of its rectangles as the clip.
        HRGN dirty = CreateRectRgn(0, 0, 0, 0);
        // The region starts empty and grows by one rectangle at a time, so overlapping requests
        // count once. If the list asks for nothing, the clip stays empty and the draw leaves no
        // pixels.
        for (const RECT& rect : region.takeDirty()) {
            HRGN part = CreateRectRgnIndirect(&rect);
            CombineRgn(dirty, dirty, part, RGN_OR);
            DeleteObject(part);
        }
        // Selecting a clip copies the region, so the handle is still ours to measure and delete
        // below. The null selection afterwards removes the clip, which would otherwise limit the
        // next draw and the closing fill.
        SelectClipRgn(surface.dc, dirty);
        list.Draw(surface.dc);
        SelectClipRgn(surface.dc, nullptr);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        HRGN whole = CreateRectRgnIndirect(&surface.all);
        // Cut to the list's own area, so a request reaching past the edge cannot push the share
        // above 1. This comes after the timing, and the counter keeps the value of the last deal.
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
    // The four rectangles tile the page without gap or overlap: 1620 + 300 = 1920 across, and 98 +
    // 390 + 592 = 1080 down the right column. That makes one fill of the whole surface a fair
    // baseline.
    title.SetRect(RECT{1620, 0, 1920, 98});
    form.SetRect(RECT{1620, 98, 1920, 488});
    ticks.SetRect(RECT{1620, 488, 1920, 1080});
    deals.SetRect(RECT{0, 0, 1620, 1080});
    common::CodeID code = stock("600000");
    for (CDrawBase* panel : std::initializer_list<CDrawBase*>{&title, &form, &ticks, &deals}) {
        panel->SetRegionNode(&region);
        // The table-based panels need Create before they are given an instrument; the others are
        // passed over by the cast.
        if (auto* table = dynamic_cast<CDrawTableBase*>(panel))
            table->Create(nullptr);
        host.choose(*panel, code);
    }
    // The data goes in before the loop, so the timed part is the drawing of a loaded page.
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

void BM_WrapText(benchmark::State& state)
{
    Host host;
    std::string text;
    // 4,000 characters of the pieces above (whole characters only).
    const std::string pieces[] = {"公司主要从事", "商业银行", "业务，", "经营范围包括", "吸收公众存款、",
                                  "发放贷款", "（依法须经批准）", "。", "2024", "年"};
    // Counts characters, not bytes, and may stop inside a piece. With two-byte Chinese characters
    // one round of the ten pieces is 44 characters: 90 rounds make 3960, and the last 40 end after
    // the first digit of "2024".
    for (size_t i = 0, characters = 0; characters < 4000; ++i)
        for (size_t at = 0; at < pieces[i % 10].size() && characters < 4000; ++characters) {
            // A byte of 0x80 or above starts a two-byte character. Appending by this length keeps
            // the pair together; measureAll must step in the same way.
            const size_t length = static_cast<unsigned char>(pieces[i % 10][at]) >= 0x80 ? 2 : 1;
            text.append(pieces[i % 10], at, length);
            at += length;
        }
    HDC screen = GetDC(nullptr);
    auto measure = [screen](std::string_view c) { return quoteboard::panels::CharacterWidth(screen, c); };
    // Measuring each character once, the baseline.
    auto measureAll = [&] {
        int total = 0;
        for (size_t at = 0; at < text.size();) {
            const size_t length = static_cast<unsigned char>(text[at]) >= 0x80 ? 2 : 1;
            total += measure(std::string_view(text).substr(at, length));
            at += length;
        }
        return total;
    };
    // An untimed pass first, to keep one-time costs of measuring out of the baseline.
    // DoNotOptimize keeps the compiler from dropping a total that nobody reads.
    benchmark::DoNotOptimize(measureAll());
    const auto baseStart = Clock::now();
    for (int i = 0; i < 20; ++i)
        benchmark::DoNotOptimize(measureAll());
    const double baseline = std::chrono::duration<double>(Clock::now() - baseStart).count() / 20;
    double seconds = 0;
    size_t lines = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // Wrapping uses the same measuring function as the baseline, so the ratio shows what it
        // costs beyond one measurement per character; 2 means twice that time. The width is 300
        // less 8, or 292 pixels.
        lines = quoteboard::panels::WrapText(text, 300 - 8, measure).size();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Released after the loop because the measuring function holds this context.
    ReleaseDC(nullptr, screen);
    state.counters["lines"] = double(lines);
    state.counters["wrap_us"] = seconds / double(state.iterations()) * 1e6;
    state.counters["measure_once_us"] = baseline * 1e6;
    state.counters["ratio"] = seconds / double(state.iterations()) / baseline;
}
BENCHMARK(BM_WrapText)->Unit(benchmark::kMicrosecond);

void BM_ReferenceColumn(benchmark::State& state)
{
    Host host;
    TestRegion region;
    Surface surface(1920, 1080);
    // The baseline for this benchmark: the panels paint this strip, so filling the whole 1920
    // pixel surface would make the ratio too small.
    const RECT column{1620, 0, 1920, 1080};
    CDrawRStockTitle title(&host.marks, &host.colours, &host.fonts, &host.language);
    CDrawRFinance finance(&host.columns, CDrawRFinance::DefaultFields());
    CStockBlockInfo company(nullptr);
    title.SetRect(RECT{1620, 0, 1920, 28});
    // The finance table ends at 28 + 30 * 22 + 10 = 698, where the company text starts; it has the
    // remaining 382 rows. Change both rectangles together.
    finance.SetRect(RECT{1620, 28, 1920, 28 + 30 * 22 + 10});
    company.SetRect(RECT{1620, 28 + 30 * 22 + 10, 1920, 1080});
    const common::CodeID code = stock("600000");
    for (CDrawBase* panel : std::initializer_list<CDrawBase*>{&title, &finance, &company}) {
        panel->SetRegionNode(&region);
        host.choose(*panel, code);
    }
    company.SetStyle(0); // no timer; the lines come from here
    quoteboard::panels::CompanyTexts texts;
    texts.sectors = "银行，上海板块，沪股通，融资融券";
    texts.business = "吸收公众存款；发放短期、中期和长期贷款；办理结算；办理票据贴现；发行金融债券。";
    texts.name = "浦发银行股份有限公司";
    texts.address = "上海市黄浦区中山东一路12号";
    HDC screen = GetDC(nullptr);
    // The lines are wrapped once, to 292 pixels, before the timing starts. The loop therefore
    // measures painting finished lines; wrapping has its own benchmark above.
    company.ShowLines(quoteboard::panels::CompanyLines(
        texts, 300 - 8, [screen](std::string_view c) { return quoteboard::panels::CharacterWidth(screen, c); }));
    ReleaseDC(nullptr, screen);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        title.Draw(surface.dc);
        finance.Draw(surface.dc);
        company.Draw(surface.dc);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    report(state, seconds, surface.fillSeconds(column));
}
BENCHMARK(BM_ReferenceColumn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The K-line chart manager: a repaint of the chart at 1,920 x 1,080 with 2,000 candles against
// direct cairo drawing of the same primitives (counter "ratio": the background, the candles
// (a line each at this width), the title and axis texts, and the copy of the finished frame to
// the target, as the chart paints into its frame buffer first), and the time from a pushed bar to
// the chart's invalidation with MA, VOL and MACD recomputed on the task thread, at 2,000, 10,000
// and 20,000 bars. BM_ChartRepaintWithDrawnObjects: the chart of 5,000 bars with 200 of 1,000
// drawn objects (50 securities) on it, against the same chart without objects (counter "ratio",
// "ms" the paint with them).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "ChartColors.h"
#include "GraphController.h"
#include "GraphRecords.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "../../candleview/tests/ManagerTestSupport.h"
#include "common/ThreadPool.h"
#include "formula/FormulaLine.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"

using namespace candleview;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// An indicator pane that computes its lines with the chart's calculator.
class LinesPane : public CTechKLineImp {
public:
    using CTechKLineImp::CTechKLineImp;
    ~LinesPane() override { release(m_lines); }
    void SetIndicatorName(const std::string& name) override { m_name = name; }
    std::string GetIndicatorName() override { return m_name; }
    int CalcSignalFormulas(std::vector<formula::FormulaLine*>& out, std::vector<formula::FormulaLine*>&) override
    {
        auto* calc = GetOwner()->formulaCalc;
        if (!calc)
            return 0;
        const int bars = int(GetOwner()->klineData.Bars().size());
        for (int i = calc->GetLineCount(m_name, 1); i > 0; --i) {
            out.push_back(new formula::FormulaLine());
            out.back()->Resize(bars);
        }
        return calc->GetResult(m_name, 1, &out);
    }
    void SetSignalResults(std::vector<formula::FormulaLine*>& lines, std::vector<formula::FormulaLine*>&) override
    {
        m_lines.swap(lines);
    }
    BOOL Draw(HDC) override { return TRUE; }
    static void release(std::vector<formula::FormulaLine*>& lines)
    {
        for (auto* l : lines)
            delete l;
        lines.clear();
    }

private:
    std::string m_name;
    std::vector<formula::FormulaLine*> m_lines;
};

// Counts the chart's invalidations and lets the bench wait for one.
class BenchChart : public CTechKLineMgr {
public:
    // special 1: the plain K-line view; 0 with the tech type 2, the user's chart (drawn objects).
    explicit BenchChart(int special = 1) : CTechKLineMgr(0, special, 0) {}
    void Invalidate(const RECT&) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        ++count;
        wake.notify_all();
    }
    void waitFor(int n)
    {
        std::unique_lock<std::mutex> guard(mutex);
        wake.wait(guard, [&] { return count >= n; });
    }
    std::mutex mutex;
    std::condition_variable wake;
    int count = 0;
};

common::KlineBar Bar(int i)
{
    common::KlineBar bar;
    const int day = i % 28, month = (i / 28) % 12, year = 1990 + i / 336;
    bar.time = (uint64_t(year) * 10000 + uint64_t(month + 1) * 100 + uint64_t(day + 1)) * 1000000000ull;
    const double c = 10000 + std::sin(i * 0.37) * 120 + ((i * 7919) % 13 - 6) * 15;
    bar.open = c - 20;
    bar.close = c;
    bar.high = c + 60;
    bar.low = c - 70;
    bar.volume = 100000 + (i * 31337) % 90000;
    bar.amount = c * double(bar.volume);
    return bar;
}

struct Setup {
    std::shared_ptr<CTaskThread> thread = std::make_shared<CTaskThread>("KLINE-bench");
    std::shared_ptr<managertest::RecordingWrapper> wrapper = std::make_shared<managertest::RecordingWrapper>();
    formula::CFormulaCore core;
    Setup()
    {
        InitChartColorTable(nullptr, nullptr, nullptr);
        CTechKLineMgr::UseInstalledServices(false);
        CTechKLineMgr::SetTaskThread(thread);
        CTechKLineMgr::SetQuoteRoutersFactory([w = wrapper] { return w; });
        SetIndicatorPaneMaker([](CManagerBase* owner, IRegionNode* node, float width) {
            return std::make_shared<LinesPane>(owner, node, width);
        });
        const formula::FormulaDefinition formulas[] = {
            {"MA", "", 1, 0, 0, "MA1:MA(C,N1);MA2:MA(C,N2);MA3:MA(C,N3)", {{"N1", 5}, {"N2", 10}, {"N3", 20}}},
            {"VOL", "", 1, 0, 0, "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1)", {{"M1", 5}}},
            {"MACD", "", 1, 0, 0, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
             {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}},
        };
        for (const auto& f : formulas)
            core.GetStorage()->AddFormula(f);
    }
    ~Setup()
    {
        thread->shutdown();
        CTechKLineMgr::SetTaskThread(nullptr);
    }
    // A chart of n bars with MA over the candles, VOL and MACD.
    BenchChart* chart(int n, int width, int height, bool drawable = false)
    {
        auto* c = new BenchChart(drawable ? 0 : 1);
        c->formulaMng = &core;
        c->formulaCalc = core.CreateFormulaCalc(nullptr);
        // Bars as narrow as the picture needs for n of them.
        c->klineData.SetBarWidth(std::max(0.15f, float(width - 80) / float(std::min(n, 2000))));
        CDrawBaseParam params;
        params.SetInt("tech_type", 2);
        c->Create(drawable ? &params : nullptr);
        c->SetRect(RECT{0, 0, width, height});
        formula::ExpPropery e;
        e.kind = 1;
        e.name = "VOL";
        c->SwitchIndicator(e, 0);
        e.name = "MACD";
        c->AddIndicatorPane("MACD");
        common::CodeProperty code(common::CodeID(common::KIND_STOCK, common::MARKET_SH, "600000"));
        code.priceScale = 1000;
        c->SetCodeProperty(code);
        common::CodeID id = code.codeId;
        c->GetRequestData(nullptr, &id, 1);
        std::vector<common::KlineBar> bars;
        for (int i = 0; i < n; ++i)
            bars.push_back(Bar(i));
        const int before = c->count;
        c->onHistoryKline(*c->KlineRequestIds().begin(), managertest::RecordingWrapper::ok(), bars, {});
        c->waitFor(before + 2);
        return c;
    }
};

void BM_ChartRepaintOverCairo(benchmark::State& state)
{
    Setup setup;
    BenchChart* chart = setup.chart(2000, kWidth, kHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    CTechKLineImp* main = chart->GetMainPane();
    const RECT plot = main->Scale()->PlotRect();
    const auto& bars = chart->klineData.Bars();
    double lo = 1e18, hi = -1e18;
    for (int i = chart->m_nStartPos; i < chart->m_nEndPos; ++i) {
        lo = std::min(lo, bars[size_t(i)].low);
        hi = std::max(hi, bars[size_t(i)].high);
    }
    auto row = [&](double v) { return plot.bottom - (v - lo) * (plot.bottom - plot.top) / (hi - lo); };
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, direct{};
    // The frame the baseline paints into before copying it to its target, like the chart.
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* fr = cairo_create(frame);
    cairo_set_antialias(fr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(fr, 1);
    PangoLayout* layout = pango_cairo_create_layout(fr);
    PangoFontDescription* font = pango_font_description_from_string("Sans 9");
    pango_layout_set_font_description(layout, font);
    // Texts of the same count as the chart's (its indicator panes here draw nothing): a title
    // line of four items and six value labels on the main pane, a date every 200 pixels on the
    // period bar.
    const std::vector<RECT> paneRects{main->GetRect()};
    for (auto _ : state) {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        const auto t0 = Clock::now();
        chart->Draw(dc);
        const auto t1 = Clock::now();
        cairo_set_source_rgb(fr, 0, 0, 0);
        cairo_paint(fr);
        const int first = chart->m_nStartPos, last = chart->m_nEndPos;
        const double step = double(plot.right - plot.left) / std::max(1, last - first);
        for (int i = first; i < last; ++i) {
            const auto& b = bars[size_t(i)];
            if (b.close >= b.open)
                cairo_set_source_rgb(fr, 1, 84 / 255.0, 84 / 255.0);
            else
                cairo_set_source_rgb(fr, 84 / 255.0, 1, 1);
            const double x = std::floor(plot.left + step * (i - first + 0.5));
            cairo_move_to(fr, x + 0.5, row(b.high) + 0.5);
            cairo_line_to(fr, x + 0.5, row(b.low) + 0.5);
            cairo_stroke(fr);
        }
        cairo_set_source_rgb(fr, 0.8, 0.8, 0.8);
        char text[64];
        for (const RECT& pane : paneRects) {
            for (int item = 0; item < 4; ++item) {
                std::snprintf(text, sizeof text, "MA%d: %.2f", item * 5, bars[size_t(last - 1)].close / 1000.0);
                pango_layout_set_text(layout, text, -1);
                cairo_move_to(fr, pane.left + 60 + item * 120, pane.top + 2);
                pango_cairo_show_layout(fr, layout);
            }
            for (int label = 0; label < 6; ++label) {
                std::snprintf(text, sizeof text, "%.2f", (lo + (hi - lo) * label / 5.0) / 1000.0);
                pango_layout_set_text(layout, text, -1);
                cairo_move_to(fr, pane.left + 2, pane.top + 20 + (pane.bottom - pane.top - 30) * label / 5);
                pango_cairo_show_layout(fr, layout);
            }
        }
        for (int x = plot.left; x < plot.right; x += 200) {
            std::snprintf(text, sizeof text, "%04d/%02d", 1990 + x % 30, 1 + x % 12);
            pango_layout_set_text(layout, text, -1);
            cairo_move_to(fr, x, kHeight - 18);
            pango_cairo_show_layout(fr, layout);
        }
        cairo_surface_flush(frame);
        cairo_set_source_surface(cr, frame, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(surface);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        direct += t2 - t1;
    }
    state.counters["ratio"] = double(ours.count()) / double(direct.count());
    state.counters["ms"] = std::chrono::duration<double, std::milli>(ours).count() / double(state.iterations());
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(fr);
    cairo_surface_destroy(frame);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    chart->Release();
}
BENCHMARK(BM_ChartRepaintOverCairo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The whole chart with its real indicator panes (MA over the candles, VOL, MACD and the
// template's third pane): the time of one repaint, to hold under 16 ms.
void BM_ChartRepaintWithIndicatorPanes(benchmark::State& state)
{
    Setup setup;
    SetIndicatorPaneMaker(nullptr); // the chart's own indicator pane class
    BenchChart* chart = setup.chart(2000, kWidth, kHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (auto _ : state) {
        state.PauseTiming();
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        state.ResumeTiming();
        chart->Draw(dc);
    }
    state.counters["panes"] = double(chart->klinePanes.size());
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    chart->Release();
}
BENCHMARK(BM_ChartRepaintWithIndicatorPanes)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// 1,000 segments, straight lines and rectangles drawn on the chart by the mouse, four of each five
// then moved to 49 other securities in the shared record set.
void DrawObjects(BenchChart& chart, HDC dc)
{
    chart.Draw(dc); // the panes laid out and their frames known
    drawing::CGraphController* controller = chart.Drawing();
    const RECT plot = chart.GetMainPane()->Scale()->PlotRect();
    const int types[3] = {4, 5, 16};
    for (int i = 0; i < 1000; ++i) {
        controller->SetTool(types[i % 3]);
        const int x = plot.left + 10 + (i * 37) % std::max(1, int(plot.right - plot.left - 160));
        const int y = plot.top + 10 + (i * 53) % std::max(1, int(plot.bottom - plot.top - 60));
        controller->MouseDown(MK_LBUTTON, x, y);
        controller->MouseMove(x + 120, y + 40);
        controller->MouseUp(x + 120, y + 40);
    }
    controller->Save(); // no store: the records stay in the process's set
    drawing::SharedGraphRecords& shared = drawing::SharedGraphRecords::Instance();
    std::vector<drawing::GraphRecord> records = shared.Records();
    for (size_t i = 0; i < records.size(); ++i) {
        if (i % 5 == 0)
            continue;
        for (size_t v = 0; v < records[i].names.size() && v < records[i].values.size(); ++v)
            if (records[i].names[v] == "code")
                records[i].values[v] = std::to_string(600001 + i % 49);
        shared.Put(records[i]);
    }
}

void BM_ChartRepaintWithDrawnObjects(benchmark::State& state)
{
    Setup setup;
    SetIndicatorPaneMaker(nullptr);
    drawing::SharedGraphRecords::Instance().Reset();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The plain chart's controller is made while the set is empty: it shows no objects.
    BenchChart* plain = setup.chart(5000, kWidth, kHeight, true);
    plain->Draw(dc);
    BenchChart* drawn = setup.chart(5000, kWidth, kHeight, true);
    DrawObjects(*drawn, dc);
    drawn->ReleaseDrawing(); // made again from the set: 200 on its security, 800 elsewhere
    drawn->Draw(dc);
    int shown = 0;
    for (const auto& object : drawn->Drawing()->Objects())
        shown += object->m_visible ? 1 : 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration with{}, without{};
    RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        const auto t0 = Clock::now();
        plain->Draw(dc);
        const auto t1 = Clock::now();
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        const auto t2 = Clock::now();
        drawn->Draw(dc);
        const auto t3 = Clock::now();
        without += t1 - t0;
        with += t3 - t2;
    }
    state.counters["ratio"] = double(with.count()) / double(std::max<Clock::rep>(1, without.count()));
    state.counters["ms"] = std::chrono::duration<double, std::milli>(with).count() / double(state.iterations());
    state.counters["objects"] = double(drawn->Drawing()->Objects().size());
    state.counters["shown"] = shown;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    drawn->Release();
    plain->Release();
    drawing::SharedGraphRecords::Instance().Reset();
}
BENCHMARK(BM_ChartRepaintWithDrawnObjects)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PushToInvalidation(benchmark::State& state)
{
    Setup setup;
    const int n = int(state.range(0));
    BenchChart* chart = setup.chart(n, kWidth, kHeight);
    const int id = *chart->KlineRequestIds().begin();
    int i = n;
    for (auto _ : state) {
        const int before = chart->count;
        // A new bar: the push task invalidates once, the recompute of the three panes again.
        chart->onRealTimeKline(id, managertest::RecordingWrapper::ok(), {Bar(i++)}, {});
        chart->waitFor(before + 2);
    }
    chart->Release();
}
BENCHMARK(BM_PushToInvalidation)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

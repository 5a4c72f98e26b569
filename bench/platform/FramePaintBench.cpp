// Painting one 1920x1080 chart frame (a grid, 2,000 candles of bodies and wicks, 200 text
// labels) through our device context against the same picture drawn with direct cairo and
// pango calls. BM_DcOverCairo reports the ratio of the two as the counter "ratio".
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/wingdi.h"

namespace {

// Both frames share this size, and prices share it as a scale: a painter turns a price into a row
// with height - price, so a price of 540 lands on row 540 and higher prices lie nearer the top.
constexpr int width = 1920;
constexpr int height = 1080;
constexpr int candleCount = 2000;
constexpr int labelCount = 200;

// Prices are kept in pixels counted upwards from the bottom edge; the painters flip them when they
// draw. x is the left column of a body three pixels wide, with the wick on x + 1.
struct Candle {
    int x, open, close, high, low;
};

// Built on the first call and shared afterwards, so both frames draw identical candles. The seed
// is fixed, which makes the picture the same from run to run.
const std::vector<Candle>& candles()
{
    static std::vector<Candle> list = [] {
        std::vector<Candle> made;
        unsigned seed = 12345;
        auto next = [&seed] {
            // The product wraps around in unsigned arithmetic, which is well defined. The first
            // draw from 12345 is 21468, so the first close is 540 + 21468 % 41 - 20 = 545.
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) & 0x7FFF);
        };
        int price = 540;
        for (int i = 0; i < candleCount; ++i) {
            int open = price;
            // The close moves by -20 to 20 from the open and is held within 60 to 1000. With wicks
            // of at most 14 more, highs stay at or below 1014 and lows at or above 46, so no
            // candle leaves the frame vertically.
            int close = std::clamp(open + next() % 41 - 20, 60, 1000);
            int high = std::max(open, close) + next() % 15;
            int low = std::min(open, close) - next() % 15;
            // The step is 19/20 of a pixel, so 2,000 candles span the width and neighbouring
            // bodies overlap: candles 0 and 1 both start at 20, the last at 20 + 1999 * 19 / 20 =
            // 1919, where the right edge cuts it.
            made.push_back({20 + i * 19 / 20, open, close, high, low});
            price = close;
        }
        return made;
    }();
    return list;
}

struct Label {
    int x, y;
    char text[16];
};

const std::vector<Label>& labels()
{
    static std::vector<Label> list = [] {
        std::vector<Label> made;
        for (int i = 0; i < labelCount; ++i) {
            // Twenty labels to a row, ten rows. Label 199 stands at x = 10 + 19 * 95 = 1815, y =
            // 20 + 9 * 100 = 920, and reads "209.63".
            Label label{10 + (i % 20) * 95, 20 + (i / 20) * 100, {}};
            std::snprintf(label.text, sizeof label.text, "%d.%02d", 10 + i, (i * 37) % 100);
            made.push_back(label);
        }
        return made;
    }();
    return list;
}

// Owns the device context, its bitmap and the drawing objects. They are made once, so repeated
// calls of paint() measure drawing and not the creation of pens, brushes and fonts.
struct DcFrame {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ oldBitmap;
    HPEN grid, up, down;
    HBRUSH background, downBrush;
    HFONT font;
    DcFrame()
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        oldBitmap = SelectObject(dc, bitmap);
        grid = CreatePen(PS_SOLID, 1, RGB(80, 0, 0));
        up = CreatePen(PS_SOLID, 1, RGB(255, 60, 60));
        down = CreatePen(PS_SOLID, 1, RGB(0, 230, 230));
        background = CreateSolidBrush(RGB(0, 0, 0));
        downBrush = CreateSolidBrush(RGB(0, 230, 230));
        font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    }
    ~DcFrame()
    {
        // The bitmap has to be out of the context before it is deleted, as GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteObject(grid);
        DeleteObject(up);
        DeleteObject(down);
        DeleteObject(background);
        DeleteObject(downBrush);
        DeleteObject(font);
        DeleteDC(dc);
    }
    void paint()
    {
        RECT all{0, 0, width, height};
        FillRect(dc, &all, background);
        // Keeps the pen that was there before the frame. The candle loop selects other pens
        // without keeping what they replace, so this one handle is enough to restore the context
        // at the end and leave the frame's own pens free to be deleted.
        HGDIOBJ oldPen = SelectObject(dc, grid);
        for (int y = 0; y < height; y += 40) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, width, y);
        }
        for (int x = 0; x < width; x += 80) {
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, x, height);
        }
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        for (const Candle& candle : candles()) {
            bool rising = candle.close >= candle.open;
            int top = height - std::max(candle.open, candle.close);
            // One is added because the bottom edge is exclusive. For open 540 and close 545, top
            // is 535 and bottom 541, six rows; an equal open and close still gives one row.
            int bottom = height - std::min(candle.open, candle.close) + 1;
            SelectObject(dc, rising ? up : down);
            MoveToEx(dc, candle.x + 1, height - candle.high, nullptr);
            // LineTo leaves out its end point, so the line goes one row further to include the
            // low.
            LineTo(dc, candle.x + 1, height - candle.low + 1);
            if (rising) {
                // The null brush selected above leaves the inside untouched; the pen draws the
                // outline over columns x to x + 2.
                Rectangle(dc, candle.x, top, candle.x + 3, bottom);
            } else {
                RECT body{candle.x, top, candle.x + 3, bottom};
                FillRect(dc, &body, downBrush);
            }
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 0));
        for (const Label& label : labels())
            TextOut(dc, label.x, label.y, label.text, int(std::strlen(label.text)));
        SelectObject(dc, oldFont);
    }
};

// Draws the same picture as DcFrame without the device context layer, so the difference in time is
// that layer's cost. Any change to the picture in one paint() must be made in the other, or the
// ratio compares different work.
struct CairoFrame {
    cairo_surface_t* surface;
    cairo_t* cr;
    PangoLayout* layout;
    PangoFontDescription* font;
    int ascent;
    CairoFrame()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, 1);
        layout = pango_cairo_create_layout(cr);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        cairo_font_options_destroy(options);
        // The size is absolute, in device units and not points, to match the 12 pixel height asked
        // for in DcFrame.
        font = pango_font_description_from_string("Noto Sans Mono CJK SC");
        pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        ascent = 11;
    }
    ~CairoFrame()
    {
        pango_font_description_free(font);
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Adds the segment to the path; the caller strokes it. The half pixel puts a line of width 1
    // on pixel centres: a line at y = 40 runs along 40.5 and covers row 40 instead of straddling
    // two rows.
    void line(double x0, double y0, double x1, double y1)
    {
        cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
        cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    }
    void paint()
    {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 80 / 255.0, 0, 0);
        for (int y = 0; y < height; y += 40) {
            line(0, y, width, y);
            cairo_stroke(cr);
        }
        for (int x = 0; x < width; x += 80) {
            line(x, 0, x, height);
            cairo_stroke(cr);
        }
        for (const Candle& candle : candles()) {
            bool rising = candle.close >= candle.open;
            int top = height - std::max(candle.open, candle.close);
            int bottom = height - std::min(candle.open, candle.close) + 1;
            if (rising)
                cairo_set_source_rgb(cr, 1, 60 / 255.0, 60 / 255.0);
            else
                cairo_set_source_rgb(cr, 0, 230 / 255.0, 230 / 255.0);
            line(candle.x + 1, height - candle.high, candle.x + 1, height - candle.low + 1);
            cairo_stroke(cr);
            if (rising) {
                // A stroke reaches half a pixel to either side, so the path is one pixel smaller
                // each way than the body. With top 535 and bottom 541 it runs from 535.5 to 540.5
                // and paints rows 535 to 540, as Rectangle does.
                cairo_rectangle(cr, candle.x + 0.5, top + 0.5, 2, bottom - top - 1);
                cairo_stroke(cr);
            } else {
                cairo_rectangle(cr, candle.x, top, 3, bottom - top);
                cairo_fill(cr);
            }
        }
        cairo_set_source_rgb(cr, 1, 1, 0);
        for (const Label& label : labels()) {
            pango_layout_set_text(layout, label.text, -1);
            // Pango places a line by its baseline, while TextOut takes the top of the text, so the
            // ascent is added: a label at y = 20 has its baseline at 31.
            cairo_move_to(cr, label.x, label.y + ascent);
            pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
        }
        cairo_surface_flush(surface);
    }
};

void BM_FrameThroughDc(benchmark::State& state)
{
    DcFrame frame;
    for (auto _ : state)
        frame.paint();
}
BENCHMARK(BM_FrameThroughDc)->Unit(benchmark::kMillisecond);

void BM_FrameDirectCairo(benchmark::State& state)
{
    CairoFrame frame;
    for (auto _ : state)
        frame.paint();
}
BENCHMARK(BM_FrameDirectCairo)->Unit(benchmark::kMillisecond);

// Alternates the two so both see the same machine load; reports our time over cairo's.
void BM_DcOverCairo(benchmark::State& state)
{
    DcFrame ours;
    CairoFrame direct;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTotal{}, directTotal{};
    for (auto _ : state) {
        auto start = Clock::now();
        ours.paint();
        auto middle = Clock::now();
        direct.paint();
        auto end = Clock::now();
        oursTotal += middle - start;
        directTotal += end - middle;
    }
    // Both totals are in the same clock unit, which cancels out: 6 ms against 4 ms gives 1.5.
    state.counters["ratio"] = double(oursTotal.count()) / double(directTotal.count());
}
BENCHMARK(BM_DcOverCairo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// QUORVIN_BENCH_SAVE=<folder> writes both frames as PNG files, to see they show the same.
int main(int argc, char** argv)
{
    // The frames are painted and written before the benchmarks start and are released at the end
    // of this block, so saving adds nothing to the measured times.
    if (const char* folder = std::getenv("QUORVIN_BENCH_SAVE")) {
        DcFrame ours;
        ours.paint();
        platform::saveBitmapPng(ours.bitmap, std::string(folder) + "/frame_dc.png");
        CairoFrame direct;
        direct.paint();
        cairo_surface_write_to_png(direct.surface,
                                   (std::string(folder) + "/frame_cairo.png").c_str());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

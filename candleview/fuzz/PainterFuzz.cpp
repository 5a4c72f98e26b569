// Arbitrary cell values, value ranges, slots and rectangles through the value scale and its
// painters: nothing may crash, and nothing may be painted outside the plot.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "ChartColors.h"
#include "MxLinear.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"

namespace {

// A read that would cross the end returns zero as a whole, and the position advances all the same,
// so later reads give zero too.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <class T> T take()
    {
        T value{};
        if (m_at + sizeof(T) <= m_size)
            std::memcpy(&value, m_data + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    double number()
    {
        // Mostly ordinary prices, sometimes the raw bits (huge, infinite, NaN, empty markers).
        const uint8_t kind = take<uint8_t>();
        // Kinds below 200 give multiples of 10 from -327680 to 327670; the next 30 give one of the
        // two int limits, and the rest any eight bytes.
        if (kind < 200)
            return double(take<int16_t>()) * 10;
        if (kind < 230)
            return kind & 1 ? 2147483647.0 : -2147483648.0;
        return take<double>();
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The bitmap is filled with this colour first, so a differing pixel outside the plot shows that
// something painted there.
constexpr COLORREF kSentinel = RGB(1, 2, 3);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        InitChartColorTable(nullptr, nullptr, nullptr);
        ready = true;
    }
    Reader in(data, size);
    const int W = 160, H = 120;
    // Left and top stay below 40, width below 120 and height below 80, so right is at most 158 and
    // bottom at most 118, both inside the 160 by 120 bitmap. A plot of zero width or height is
    // possible.
    RECT plot{int(in.take<uint8_t>() % 40), int(in.take<uint8_t>() % 40), 0, 0};
    plot.right = plot.left + int(in.take<uint8_t>() % 120);
    plot.bottom = plot.top + int(in.take<uint8_t>() % 80);
    CMxLinearDouble scale(nullptr);
    scale.SetStyle(0);
    scale.CalcMargins(nullptr, 0, nullptr);
    scale.SetValueWindow(0, 0, plot.right - plot.left, plot.bottom - plot.top);
    scale.SetDrawRect(plot);
    const double a = in.number(), b = in.number();
    // fmin and fmax put the limits in order and, if one is NaN, use the other for both; two NaNs
    // go through as they are.
    scale.SetValueRange(std::fmin(a, b), std::fmax(a, b), 0, 1 + in.take<uint8_t>() % 3, 2);
    scale.SetScaleType(in.take<uint8_t>() % 9);
    const int n = 1 + in.take<uint8_t>() % 48;
    std::vector<SlotEntry> slots(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const uint8_t k = in.take<uint8_t>();
        // Positions run from 10 pixels left of the plot to 129 right of its left edge, so slots
        // fall outside on both sides; 255 takes any float at all.
        slots[size_t(i)].x = k == 255 ? in.take<float>() : float(plot.left + (k % 140) - 10);
        slots[size_t(i)].index = i;
    }
    std::vector<formula::MxDrawData> cells(size_t(n) + 1);
    std::vector<common::KlineBar> bars(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        cells[size_t(i)].value = in.number();
        if (in.take<uint8_t>() > 200) {
            auto* extra = new formula::MxDrawDataOther();
            extra->kind = uint8_t(in.take<uint8_t>() % 12);
            extra->p1 = in.take<uint8_t>();
            extra->p2 = in.take<uint8_t>();
            extra->p3 = in.take<uint8_t>() % 4;
            extra->value = in.number();
            std::snprintf(extra->text, sizeof extra->text, "t%d", i);
            cells[size_t(i)].other = extra;
        }
        common::KlineBar& bar = bars[size_t(i)];
        // The four prices are independent, so a high may lie below its low.
        bar.open = in.number();
        bar.high = in.number();
        bar.low = in.number();
        bar.close = in.number();
        bar.volume = in.take<uint16_t>();
    }
    const int style = int(in.take<uint32_t>());
    const int width = in.take<uint8_t>() % 30;
    // Ranges from -1 to n, which covers a start before the first cell and one on the last.
    const int first = in.take<uint8_t>() % (n + 2) - 1;

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, W, H);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, W, H};
    HBRUSH sentinel = CreateSolidBrush(kSentinel);
    FillRect(dc, &all, sentinel);
    DeleteObject(sentinel);
    CMxBaseDC wrapper(dc);
    scale.keepBackgroundMode = true;
    scale.BeginDraw(&wrapper);
    const SlotRange slotRange{slots.data(), 0, n};
    const CellRange cellRange{cells.data(), first, n + 1};
    PaintResultBlock block;
    block.barStyle = 1011 + in.take<uint8_t>() % 6;
    block.totalVolume = 1000;
    const ColorProperty* up = GetChartColor(27);
    const ColorProperty* down = GetChartColor(28);
    // The drawers take the visible bars {first, count}; the hit test the whole store.
    const BarRange visible{bars.data(), first, n + 1 - std::max(first, 0)};
    scale.DrawKLine(&block, slotRange, visible, width, up, down, up, down, 0, 0, 0);
    scale.DrawKLinePanned(&block, slotRange, visible, width, up, down, up, down, 0, 0, 0);
    scale.DrawSeries(style, slotRange, cellRange, width, GetChartColor(113), up, down, up, down, 1, nullptr);
    scale.DrawSeriesPanned(style, slotRange, cellRange, width, GetChartColor(113), up, down, up, down, 1, nullptr);
    const int32_t record[4] = {in.take<uint8_t>() % 3, in.take<uint8_t>() % 2, int32_t(RGB(200, 0, 0)), int32_t(RGB(0, 0, 200))};
    scale.DrawBackgroundBand(0x400, slotRange, cellRange, width, record);
    std::vector<int> values(size_t(n) + 1);
    // Converting NaN or an out-of-range double to int is undefined, so NaN becomes 0 and the rest
    // is clamped to a billion either way.
    for (int i = 0; i <= n; ++i)
        values[size_t(i)] = int(std::fmax(-1e9, std::fmin(1e9, cells[size_t(i)].value == cells[size_t(i)].value ? cells[size_t(i)].value : 0)));
    scale.DrawCenterBars(0, slotRange, values.data(), 0, n, int(in.take<int16_t>()), 0, up, down, 0, 0, 0);
    KLineHitArgs hit;
    // Coordinates reach 255, beyond the bitmap, so misses far outside the plot are tested too.
    hit.pt = POINT{in.take<uint8_t>(), in.take<uint8_t>()};
    hit.slots = slotRange;
    hit.bars = BarRange{bars.data(), first, n + 1};
    hit.barWidth = width;
    hit.tolerance = in.take<uint8_t>() % 6;
    scale.HitTestKLine(hit);
    SeriesHitArgs series;
    series.style = style;
    series.pt = hit.pt;
    series.slots = slotRange;
    series.cells = cellRange;
    series.bars = hit.bars;
    series.barWidth = width;
    series.lineIndex = 2;
    series.tolerance = hit.tolerance;
    scale.HitTestSeries(series);
    // Drawing is ended before the pixels are read back.
    scale.EndDraw();
    // Painters stay inside the plot (its right and bottom edges included).
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Both far edges count as inside, so a plot of zero width still owns one column.
            const bool inPlot = x >= plot.left && x <= plot.right && y >= plot.top && y <= plot.bottom;
            if (!inPlot && GetPixel(dc, x, y) != kSentinel) {
                std::fprintf(stderr, "painted outside the plot at (%d, %d)\n", x, y);
                std::abort();
            }
        }
    // The old bitmap goes back first, because a bitmap should not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}

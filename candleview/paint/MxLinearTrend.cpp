// The background band painter and the time-sharing painters of the value scale.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ManagerBase.h"
#include "MxLinear.h"
#include "TechKLineImp.h"
#include "formula/FormulaLine.h"
#include "platform/gdiplus.h"

namespace {


// A 32-bit top-down picture of a size, for pixel composition.
struct Picture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int width = 0, height = 0;

    Picture(HDC compatible, int w, int h) : width(w), height(h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height puts the top row first, so pixel (x, y) of the plot is bits[y * width
        // + x]; 32-bit rows need no padding.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        dc = CreateCompatibleDC(compatible);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<uint32_t*>(pixels);
        if (bitmap)
            old = SelectObject(dc, bitmap);
    }
    // The old bitmap goes back into the context first, because a bitmap should not be deleted
    // while it is still selected. Each handle is tested, so a half-built picture is released as
    // well.
    ~Picture()
    {
        if (dc && old)
            SelectObject(dc, old);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
    bool ok() const { return dc && bitmap && bits; }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

// COLORREF keeps red in its low byte, the picture keeps blue there, so the two ends swap: RGB(255,
// 128, 0) is 0x0080FF as a COLORREF and 0xFF8000 as a pixel.
uint32_t pixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

} // namespace

// ---- background band ----

void CMxLinear<double>::DrawBackgroundBand(int style, SlotRange slots, CellRange cells, int width,
                                           const int32_t* record)
{
    if (!m_dc || !(style & 0x400) || cells.count <= 0 || slots.count <= 0 || !cells.cells ||
        !slots.slots || !record)
        return;
    const int n = std::min(cells.count, slots.count);
    if (!(cells.first >= 0 && cells.first < std::min(cells.first + cells.count, slots.first + slots.count)))
        return;
    const int mode = record[0];
    if (mode != 0 && mode != 1)
        return;
    HDC h = m_dc->m_hDC;
    const COLORREF B = ChartColour(CLR_BACKGROUND);
    // The band is composed in a picture of the plot: band colours in the band's own cells
    // (the mask), then laid behind the pane's pixels that still show the background.
    const int pw = m_plot.right - m_plot.left, ph = m_plot.bottom - m_plot.top;
    if (pw <= 0 || ph <= 0)
        return;
    Picture band(h, pw, ph), pane(h, pw, ph);
    if (!band.ok() || !pane.ok())
        return;
    // One byte a pixel: 1 lets the band through, 0 keeps the pane. It starts at 0, so columns
    // beyond the band's ends stay untouched.
    std::vector<uint8_t> mask(size_t(pw) * size_t(ph), 0);
    const int half = width / 2;
    auto slotAt = [&](int i) { return slots.slots[slots.first + i].x; };
    // The outer edges come from the first and last slot, so without both there is no band. A bad x
    // in between merely leaves its column unexamined.
    if (!IsValidFloat(slotAt(0)) || !IsValidFloat(slotAt(n - 1)))
        return;
    RECT bandRect{SafeInt(int(slotAt(0)) - half), m_outer.top, SafeInt(int(slotAt(n - 1)) + half), m_outer.bottom};
    // Band pixels in plot coordinates.
    RECT local{bandRect.left - m_plot.left, 0, bandRect.right - m_plot.left, ph};
    local.left = std::clamp(int(local.left), 0, pw);
    local.right = std::clamp(int(local.right), 0, pw);
    const COLORREF c1 = COLORREF(record[2]) & 0xFFFFFF, c2 = COLORREF(record[3]) & 0xFFFFFF;
    const int outerHeight = std::max(1, int(m_outer.bottom - m_outer.top));
    const int bandWidth = std::max(1, int(bandRect.right - bandRect.left));
    for (int y = 0; y < ph; ++y) {
        for (int x = local.left; x < local.right; ++x) {
            COLORREF c = c1;
            if (mode == 1) {
                // The gradient is spread over m_outer, not over the plot: with m_outer 200 rows
                // high and the plot starting 20 rows below its top, plot row 30 gives t = 50 / 200
                // = 0.25, and a red going from 100 to 200 becomes 125.
                double t = record[1] == 0 ? double(y + m_plot.top - m_outer.top) / outerHeight
                                          : double(x + m_plot.left - bandRect.left) / bandWidth;
                t = std::clamp(t, 0.0, 1.0);
                c = RGB(int(GetRValue(c1) + (GetRValue(c2) - GetRValue(c1)) * t),
                        int(GetGValue(c1) + (GetGValue(c2) - GetGValue(c1)) * t),
                        int(GetBValue(c1) + (GetBValue(c2) - GetBValue(c1)) * t));
            }
            band.bits[size_t(y) * size_t(pw) + size_t(x)] = pixelOf(c);
            mask[size_t(y) * size_t(pw) + size_t(x)] = 1;
        }
    }
    // Cells without a background item take their columns out of the band.
    POINT top, bottom;
    ValueToPoint(&top, 0, ValueToHeight(m_max));
    ValueToPoint(&bottom, 0, ValueToHeight(m_min));
    for (int i = 0; i < n; ++i) {
        const int cellIndex = cells.first + i;
        if (cellIndex >= cells.count)
            break;
        const formula::MxDrawDataOther* extra = cells.cells[cellIndex].other;
        // Kind 11 is the background item; its column stays in the band. A cell with no item or
        // with another kind falls through and is cleared.
        if (extra && extra->kind == 11)
            continue;
        const float sx = slotAt(i);
        if (!IsValidFloat(sx))
            continue;
        int left = SafeInt(int(sx) - half), right = SafeInt(int(sx) + half);
        // half is rounded down, so an odd width comes out one short: width 7 at x 50 gives 47 to
        // 53, six columns, and moving left to 46 makes seven. An even width already fits.
        if (right - left < width)
            --left;
        left = std::clamp(left - int(m_plot.left), 0, pw);
        right = std::clamp(right - int(m_plot.left), 0, pw);
        const int y0 = std::clamp(int(top.y - m_plot.top), 0, ph);
        const int y1 = std::clamp(int(bottom.y - m_plot.top + 1), 0, ph);
        for (int y = y0; y < y1; ++y)
            std::memset(&mask[size_t(y) * size_t(pw) + size_t(left)], 0, size_t(right - left));
    }
    BitBlt(pane.dc, 0, 0, pw, ph, h, m_plot.left, m_plot.top, SRCCOPY);
    const uint32_t background = pixelOf(B);
    // The band replaces a pixel whose colour equals the background exactly, so whatever was drawn
    // earlier in another colour stays in front. The top byte is masked off because it carries no
    // colour.
    for (size_t k = 0, total = size_t(pw) * size_t(ph); k < total; ++k)
        if (mask[k] && (pane.bits[k] & 0xFFFFFF) == background)
            pane.bits[k] = band.bits[k];
    BitBlt(h, m_plot.left, m_plot.top, pw, ph, pane.dc, 0, 0, SRCCOPY);
    m_dc->SetBkColor(B);
}

// ---- time-sharing painters ----

template <class Volume, class Price>
void CMxLinear<double>::volumeLines(SlotRange slots, const Price* prices, const Volume* volumes,
                                    int count, double maximum, double minimum, double reference,
                                    const ColorProperty* up, const ColorProperty* down)
{
    // Written as !(maximum > minimum) so that an equal pair, a reversed one and a NaN all stop
    // here, ahead of the division by their difference.
    if (!m_dc || !slots.slots || !volumes || count <= 0 || !(maximum > minimum))
        return;
    HDC h = m_dc->m_hDC;
    PlotClip clip(h, m_plot);
    HPEN upPen = MakeEntryPen(up), downPen = MakeEntryPen(down);
    HGDIOBJ old = SelectPenPrint(m_dc, upPen);
    // Mirrors the pen now selected, so the pen is changed when the direction does and not at each
    // bar. It starts true because upPen went in just above.
    bool isUp = true;
    for (int i = 0; i < count; ++i) {
        const float sx = slots.slots[i].x;
        if (!IsValidFloat(sx))
            continue;
        if (prices) {
            // The first bar is measured against reference, later ones against the bar before, cut
            // to a whole number: after 10.7 a price of 10.4 still counts as up, because it is not
            // below 10. An equal price is up too.
            const double previous = i == 0 ? reference : std::trunc(double(prices[i - 1]));
            const bool nowUp = !(double(prices[i]) < previous);
            if (nowUp != isUp) {
                isUp = nowUp;
                SelectPenPrint(m_dc, isUp ? upPen : downPen);
            }
        }
        const double v = double(volumes[i]);
        if (v == minimum)
            continue;
        const float height = float((v - minimum) * m_plotHeight / (maximum - minimum) + 0.5f);
        const int top = SafeInt(height) - 1;
        MoveToValue(sx - m_plot.left, 1);
        LineToValue(sx - m_plot.left, top);
    }
    // The pens are owned here: the old one goes back first, since a selected pen must not be
    // deleted.
    if (old)
        SelectObject(h, old);
    DeleteObject(upPen);
    DeleteObject(downPen);
}

namespace {
struct PriceOf {
    const TrendPricePoint* points;
    double operator[](int i) const { return points[i].price; }
};
} // namespace

void CMxLinear<double>::DrawVolumeLines(int, SlotRange slots, const TrendPricePoint* prices,
                                        const uint64_t* volumes, int count, int64_t maximum,
                                        int64_t minimum, int64_t reference, const ColorProperty* up,
                                        const ColorProperty* down, int, int, int)
{
    // The price field is copied out into plain doubles, so volumeLines can index prices without
    // knowing TrendPricePoint. The copy lives until the call returns.
    std::vector<double> p;
    if (prices) {
        p.resize(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            p[size_t(i)] = prices[i].price;
    }
    volumeLines(slots, prices ? p.data() : static_cast<const double*>(nullptr), volumes, count,
                double(maximum), double(minimum), double(int32_t(reference)), up, down);
}

void CMxLinear<double>::DrawVolumeLinesInt(int, SlotRange slots, const TrendPricePoint* prices,
                                           const uint32_t* volumes, int count, int maximum,
                                           int minimum, int reference, const ColorProperty* up,
                                           const ColorProperty* down, int, int, int)
{
    std::vector<double> p;
    if (prices) {
        p.resize(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            p[size_t(i)] = prices[i].price;
    }
    volumeLines(slots, prices ? p.data() : static_cast<const double*>(nullptr), volumes, count,
                double(maximum), double(minimum), double(reference), up, down);
}

void CMxLinear<double>::DrawVolumeLinesIntPrice(int, SlotRange slots, const int* prices,
                                                const uint32_t* volumes, int count, int maximum,
                                                int minimum, int reference, const ColorProperty* up,
                                                const ColorProperty* down, int, int, int)
{
    volumeLines(slots, prices, volumes, count, double(maximum), double(minimum), double(reference), up, down);
}

void CMxLinear<double>::DrawCenterBars(int, SlotRange slots, const int* values, int first, int count,
                                       int fullScale, int, const ColorProperty* up,
                                       const ColorProperty* down, int, int, int)
{
    if (!m_dc || !slots.slots || !values || count < 0)
        return;
    HDC h = m_dc->m_hDC;
    PlotClip clip(h, m_plot);
    HPEN upPen = MakeEntryPen(up), downPen = MakeEntryPen(down);
    HGDIOBJ old = SelectPenPrint(m_dc, upPen);
    // The zero line sits in the middle of the plot, at row 110 for a top of 10 and a height of
    // 200. Without grid divisions it moves to the top edge.
    const int c = m_gridDivisions != 0 ? m_plot.top + int(m_plotHeight * 0.5) : m_plot.top;
    for (int i = 0; i < count; ++i) {
        const int v = values[first + i];
        if (v == 2147483647)
            continue;
        if (fullScale == 0)
            break;
        const float sx = slots.slots[slots.first + i].x;
        if (!IsValidFloat(sx) || v == 0)
            continue;
        const int x = int(sx);
        // The full plot height stands for fullScale, so with height 200 and fullScale 100 a value
        // of 50 moves 100 rows (plus the 0.5), which is the way from the middle to the plot's
        // edge. Negative values give a larger y, below the line.
        const int y = c - SafeInt(double(m_plotHeight) * v / fullScale + 0.5);
        MoveToEx(h, x, c, nullptr);
        SelectPenPrint(m_dc, v > 0 ? upPen : downPen);
        // LineTo leaves its end pixel out, so the end is set one row further in the bar's
        // direction.
        LineTo(h, x, v > 0 ? y - 1 : y + 1);
    }
    if (old)
        SelectObject(h, old);
    DeleteObject(upPen);
    DeleteObject(downPen);
}

void CMxLinear<double>::DrawTrendArea(int flags, SlotRange slots, const TrendPricePoint* prices,
                                      int count, int maximum, int minimum, const ColorProperty* lineEntry,
                                      COLORREF legendColour, int legendRow, const char* legendText)
{
    CManagerBase* mgr = manager();
    if (!m_dc || count <= 0 || !prices || !slots.slots || !mgr)
        return;
    HDC h = m_dc->m_hDC;
    PlotClip clip(h, m_plot);
    const int p = std::max(1, mgr->GetOneDayPointCount());
    HPEN pen = MakeEntryPen(lineEntry);
    HGDIOBJ oldPen = SelectPenPrint(m_dc, pen);
    const int n = std::min(count, slots.count);
    Gdiplus::Graphics graphics(h);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const COLORREF topColour = ChartColour(CLR_TREND_GRADIENT), bottomColour = ChartColour(CLR_BACKGROUND);
    const Gdiplus::Color from(g_trendAreaAlpha, GetRValue(topColour), GetGValue(topColour), GetBValue(topColour));
    const Gdiplus::Color to(g_trendAreaAlpha, GetRValue(bottomColour), GetGValue(bottomColour), GetBValue(bottomColour));
    std::vector<Gdiplus::PointF> polygon;
    // Highest point of the polygon so far; a smaller y is higher, so it starts at the bottom and
    // takes the minimum. The gradient's rectangle begins here, which puts the full top colour at
    // the day's peak.
    float polygonTop = float(m_plot.bottom);
    // Fills one day's area and resets for the next. It counts on the first and last points lying
    // at the left and right ends, as the bounds are read from them. Sides are at least 1, since a
    // gradient brush cannot be built on an empty rectangle.
    auto fillPolygon = [&]() {
        if (polygon.size() < 3)
            return;
        const float left = polygon.front().X, right = polygon.back().X;
        Gdiplus::RectF bounds(left, polygonTop, std::max(1.0f, right - left), std::max(1.0f, float(m_plot.bottom) - polygonTop));
        Gdiplus::LinearGradientBrush brush(bounds, from, to, Gdiplus::LinearGradientModeVertical);
        graphics.FillPolygon(&brush, polygon.data(), INT(polygon.size()), Gdiplus::FillModeAlternate);
        polygon.clear();
        polygonTop = float(m_plot.bottom);
    };
    // The price used in place of a zero. It begins halfway between the limits and later holds the
    // last non-zero price. The sum is made in 64 bits: 2000000000 + 1000000000 would overflow an
    // int.
    double mid = double((int64_t(maximum) + minimum) / 2);
    int previousH = -1;
    bool drawing = !(flags & 0x10000000);
    int lastX = 0;
    int lastH = -1;
    const double span = double(maximum) - double(minimum);
    for (int i = 0; i < n; ++i) {
        double v = prices[i].price;
        if (v == kEmptyValue) {
            previousH = -1;
            continue;
        }
        if (maximum == minimum)
            break;
        const float sx = slots.slots[slots.first + i].x;
        if (!IsValidFloat(sx))
            continue;
        const double x = sx - m_plot.left;
        if (v == 0)
            v = mid;
        // With minimum 1000, maximum 1200 and a plot 100 high, a price of 1050 gives 50 / 200 *
        // 100 = 25 above the bottom edge.
        const int hv = SafeInt((v - minimum) / span * m_plotHeight);
        POINT pt;
        ValueToPoint(&pt, x, hv);
        // Point 0 draws nothing itself; the line is opened from its slot when i is 1, once there
        // is a second point to draw to.
        if ((flags & 0x10000000) && i == 0) {
            drawing = mgr->IsPointShown(0) != 0;
        } else if (i > 0 && mid != kEmptyValue) {
            if (previousH == -1)
                previousH = SafeInt((mid - minimum) / span * m_plotHeight);
            if (i == 1 && drawing) {
                const double x0 = slots.slots[slots.first].x - m_plot.left;
                MoveToValue(x0, previousH);
                POINT first;
                ValueToPoint(&first, x0, previousH);
                // A polygon begins with a foot on the plot's bottom edge under its first point and
                // later ends with another, which closes the area under the line.
                polygon.emplace_back(float(first.x), float(m_plot.bottom));
                polygon.emplace_back(float(first.x), float(first.y));
                polygonTop = std::min(polygonTop, float(first.y));
            }
            // A day's first point (days lie p points apart) starts a line of its own.
            const bool boundary = !(flags & 0x40000000) && i > 1 && i < n - 1 && i % p == 0;
            if (boundary) {
                // With p 240 and 480 points, i = 240 closes the first day: the line is carried
                // flat at the last height to one pixel past slot 239, then the area is dropped to
                // the bottom and filled before drawing can change.
                const double xPrevious = slots.slots[slots.first + i - 1].x - m_plot.left + 1;
                if (drawing) {
                    LineToValue(xPrevious, previousH);
                    POINT close;
                    ValueToPoint(&close, xPrevious, previousH);
                    polygon.emplace_back(float(close.x), float(close.y));
                    polygon.emplace_back(float(close.x), float(m_plot.bottom));
                    fillPolygon();
                }
                // Visibility is asked at a day's first point and holds until the next boundary, so
                // a hidden day adds neither line nor polygon points.
                if (flags & 0x10000000)
                    drawing = mgr->IsPointShown(i) != 0;
                if (drawing) {
                    MoveToValue(x, hv);
                    polygon.emplace_back(float(pt.x), float(m_plot.bottom));
                    polygon.emplace_back(float(pt.x), float(pt.y));
                    polygonTop = std::min(polygonTop, float(pt.y));
                }
            } else if (drawing) {
                LineToValue(x, hv);
                polygon.emplace_back(float(pt.x), float(pt.y));
                polygonTop = std::min(polygonTop, float(pt.y));
            }
            // A non-zero legendColour also switches the marks on. lastX is declared outside the
            // loop so that it carries over from one mark to the next; the gap passed along is a
            // tenth of the plot's width.
            if (legendColour != 0)
                DrawSelectionMark(SafeInt(x), hv, &lastX, m_plotWidth / 10);
        }
        // Updated after this point has been placed, and skipped for zeros, so a run of zero prices
        // repeats the last real one.
        if (prices[i].price != 0)
            mid = std::trunc(prices[i].price);
        previousH = hv;
        lastH = hv;
    }
    // lastH is not cleared by empty points, unlike previousH, so a series that ends in empty
    // points is still extended from its last height. The added stretch gets no fill.
    if ((flags & 0x20000000) && lastH >= 0)
        LineToValue(m_plotWidth, lastH);
    if (!polygon.empty()) {
        polygon.emplace_back(polygon.back().X, float(m_plot.bottom));
        fillPolygon();
    }
    if (hideRightScale && legendRow > 0 && legendText)
        DrawLegend(legendColour, legendRow, legendText);
    if (oldPen)
        SelectObject(h, oldPen);
    DeleteObject(pen);
}

void CMxLinear<double>::DrawTrendLine(int flags, SlotRange slots, const int* values, int count,
                                      int maximum, int minimum, const ColorProperty* lineEntry,
                                      COLORREF legendColour, int legendRow, const char* legendText)
{
    CManagerBase* mgr = manager();
    if (!m_dc || count <= 0 || !values || !slots.slots || !mgr)
        return;
    HDC h = m_dc->m_hDC;
    PlotClip clip(h, m_plot);
    const int p = std::max(1, mgr->GetOneDayPointCount());
    HPEN pen = MakeEntryPen(lineEntry);
    HGDIOBJ oldPen = SelectPenPrint(m_dc, pen);
    const int n = std::min(count, slots.count);
    double mid = double((int64_t(maximum) + minimum) / 2);
    int previousH = -1, lastH = -1;
    bool drawing = !(flags & 0x10000000);
    const double span = double(maximum) - double(minimum);
    for (int i = 0; i < n; ++i) {
        // count is the length of values from index 0, so the start offset is part of the test:
        // with first 200 and count 240 at most 40 points are handled.
        if (slots.first + i >= count)
            break;
        const int raw = values[slots.first + i];
        if (raw == 2147483647) {
            previousH = -1;
            continue;
        }
        if (maximum == minimum)
            break;
        const float sx = slots.slots[slots.first + i].x;
        if (!IsValidFloat(sx))
            continue;
        const double x = sx - m_plot.left;
        const double v = raw == 0 ? mid : double(raw);
        const int hv = SafeInt((v - minimum) / span * m_plotHeight);
        if ((flags & 0x10000000) && i == 0) {
            drawing = mgr->IsPointShown(0) != 0;
        } else if (i > 0) {
            if (previousH == -1)
                previousH = SafeInt((mid - minimum) / span * m_plotHeight);
            if (i == 1 && drawing)
                MoveToValue(slots.slots[slots.first].x - m_plot.left, previousH);
            // Unlike DrawTrendArea this test has no i > 1, which matters with p = 1: point 1
            // already counts as a boundary here.
            const bool boundary = !(flags & 0x40000000) && i < n - 1 && i % p == 0;
            if (boundary) {
                // The old day is finished before the new one is asked about: drawing still
                // describes the old day here, and swapping the two steps would apply the new
                // answer to the wrong stretch.
                if (drawing)
                    LineToValue(slots.slots[slots.first + i - 1].x - m_plot.left + 1, previousH);
                if (flags & 0x10000000)
                    drawing = mgr->IsPointShown(i) != 0;
                if (drawing)
                    MoveToValue(x, hv);
            } else if (drawing) {
                LineToValue(x, hv);
            }
        }
        if (raw != 0)
            mid = raw;
        previousH = hv;
        lastH = hv;
    }
    if ((flags & 0x20000000) && lastH >= 0)
        LineToValue(m_plotWidth, lastH);
    if (hideRightScale && legendRow > 0 && legendText)
        DrawLegend(legendColour, legendRow, legendText);
    if (oldPen)
        SelectObject(h, oldPen);
    DeleteObject(pen);
}

/*
 * Turns bars and indicator cells into pixels and answers which of them lies under a point. A value
 * becomes a height through ValueToHeight, and ValueToPoint turns that height and an x counted from
 * m_plot.left into a device point; the hit tests and the drawers share this path, so a change to
 * one geometry has to be made in the other too. The drawers return at once without m_dc. The plain
 * and the panned entry points lead to one drawing routine each, told apart by a flag. selectedItem
 * links the two halves: HitTestKLine sets it, and the drawers read it to place selection marks.
 */
#include "MxLinear.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ManagerBase.h"
#include "TechKLineImp.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"
#include "platform/gdiplus.h"

namespace {

void line(HDC dc, int x1, int y1, int x2, int y2) { StraightLine(dc, x1, y1, x2, y2); }

// GDI's Rectangle with the selected pen and the brush: the outline and the inside filled.
void outlinedBox(HDC dc, int left, int top, int right, int bottom)
{
    // The brush is read from the DC, so the caller selects pen and brush first. Right and bottom
    // are exclusive, as in GDI's Rectangle.
    auto brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    if (right - left == 1) {
        line(dc, left, top, left, bottom);
        return;
    }
    if (bottom - top == 1) {
        line(dc, left, top, right, top);
        return;
    }
    // An extent of 1 was handled above, so what lands here has a side of zero or less, that is, an
    // empty box or reversed corners.
    if (right - left < 2 || bottom - top < 2) {
        Rectangle(dc, left, top, right, bottom);
        return;
    }
    // The box (10, 20, 14, 23) fills columns 11 to 12 of row 21, then outlines columns 10 and 13
    // and rows 20 and 22. The four lines run round the box, each starting at the corner where the
    // one before ended, so the corners are closed although a line leaves out its last pixel.
    RECT inside{left + 1, top + 1, right - 1, bottom - 1};
    FillRect(dc, &inside, brush);
    line(dc, left, top, right - 1, top);
    line(dc, right - 1, top, right - 1, bottom - 1);
    line(dc, right - 1, bottom - 1, left, bottom - 1);
    line(dc, left, bottom - 1, left, top);
}

bool equalRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The index counts from the range's first slot, not from the start of the array.
float slotX(const SlotRange& slots, int i) { return slots.slots[slots.first + i].x; }

} // namespace

// Stores the limits only: the units per pixel that PointToValue multiplies by are not recomputed
// here.
bool CMxLinear<double>::SetValueWindow(double xMin, double yMin, double xMax, double yMax)
{
    m_xMin = xMin;
    m_yMin = yMin;
    m_xMax = xMax;
    m_yMax = yMax;
    return true;
}

void CMxLinear<double>::PointToValue(const POINT* pt, double* x, double* y)
{
    if (!pt)
        return;
    if (x)
        *x = (pt->x - m_plot.left) * m_xUnits + m_xMin;
    if (y)
        *y = (m_plot.bottom - pt->y) * m_yUnits + m_yMin;
}

void CMxLinear<double>::MoveToValue(double x, double y)
{
    POINT p;
    ValueToPoint(&p, x, y);
    if (m_dc)
        MoveToEx(m_dc->m_hDC, p.x, p.y, nullptr);
}

// Draws from the DC's current position, so MoveToValue or another LineToValue has to come first.
void CMxLinear<double>::LineToValue(double x, double y)
{
    POINT p;
    ValueToPoint(&p, x, y);
    if (m_dc)
        LineTo(m_dc->m_hDC, p.x, p.y);
}

void CMxLinear<double>::FillValueRect(double left, double top, double right, double bottom,
                                      COLORREF colour)
{
    if (!m_dc)
        return;
    HBRUSH brush = CreateSolidBrush(colour & 0xFFFFFF);
    // The answer is null when the print rule refuses the brush; the DC then keeps its own, and the
    // restore below is passed over. The outline comes from whatever pen the caller has selected.
    HGDIOBJ old = SelectBrushPrint(m_dc, brush);
    POINT a, b;
    ValueToPoint(&a, left, top);
    ValueToPoint(&b, right, bottom);
    Rectangle(m_dc->m_hDC, a.x, a.y, b.x, b.y);
    if (old)
        SelectObject(m_dc->m_hDC, old);
    // Deleted only after the old brush is back, because GDI does not delete an object that is
    // still selected.
    DeleteObject(brush);
}

int CMxLinear<double>::DrawSelectionMark(int x, int height, int* lastX, int minGap)
{
    // Keeps the marks apart: lastX moves on only when a mark is drawn. With minGap 60 and a mark
    // at 100, x = 150 is passed over and x = 161 is drawn. The caller passes x in rising order.
    if (!lastX || x - *lastX <= minGap)
        return 0;
    POINT p;
    ValueToPoint(&p, x, height);
    DrawSymbol(p.x, p.y, 2048, 6, "");
    *lastX = x;
    return 1;
}

void CMxLinear<double>::DrawListIcon(int x, int y, int image)
{
    HIMAGELIST list = GetChartImageList(1);
    if (list && m_dc)
        ImageList_Draw(list, image, m_dc->m_hDC, x, y, ILD_TRANSPARENT);
}

// ---- hit tests ----

int CMxLinear<double>::HitTestRect(int, const POINT* pt, RECT* rect, int, const void*, int tolerance)
{
    if (!pt || !rect)
        return 0;
    // A side of -1 means that the coordinate is not given and stays -1. The rectangle comes in as
    // plot offsets and heights and goes back to the caller in device coordinates, so it must not
    // be passed in a second time.
    POINT a{-1, -1}, b{-1, -1};
    if (rect->left != -1 || rect->top != -1)
        ValueToPoint(&a, rect->left, rect->top);
    if (rect->right != -1 || rect->bottom != -1)
        ValueToPoint(&b, rect->right, rect->bottom);
    RECT r{rect->left == -1 ? -1 : a.x, rect->top == -1 ? -1 : a.y,
           rect->right == -1 ? -1 : b.x, rect->bottom == -1 ? -1 : b.y};
    *rect = r;
    tolerance = std::max(tolerance, 0);
    if (r.right == -1 && r.bottom == -1) {
        // A point (dot styles): hit within the tolerance around it.
        RECT around{r.left - tolerance, r.top - tolerance, r.left + tolerance + 1, r.top + tolerance + 1};
        // PtInRect leaves out the right and bottom edges, hence the + 1 above: a tolerance of 3
        // around x = 100 covers columns 97 to 103.
        return PtInRect(&around, *pt) ? 1 : 0;
    }
    // The corners may come in either order, but PtInRect needs left below right and top below
    // bottom.
    RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
           std::max(r.top, r.bottom)};
    if (tolerance > 0) {
        n.left -= tolerance;
        n.top -= tolerance;
        n.right += tolerance + (n.right == n.left ? 1 : 0);
        n.bottom += tolerance;
    }
    return PtInRect(&n, *pt) ? 1 : 0;
}

// Answers the index of the first bar whose body holds the point, or -1. bars.count is the end of
// the index range here, not a length counted from first, and a bar and its slot share one index.
// The stroke to the high and the low is not tested.
int CMxLinear<double>::HitTestKLine(const KLineHitArgs& a)
{
    if (a.bars.count <= 0 || a.slots.count <= 0 || !a.slots.slots || !a.bars.bars ||
        a.bars.first < 0 || a.bars.first >= a.bars.count)
        return -1;
    const float halfWidth = float(a.barWidth / 2);
    for (int i = a.bars.first; i < a.bars.count && i < a.slots.first + a.slots.count; ++i) {
        const float x = a.slots.slots[i].x;
        if (!IsValidFloat(x))
            continue;
        const common::KlineBar& bar = a.bars.bars[i];
        const int left = SafeInt(x - m_plot.left - halfWidth);
        const int hO = ValueToHeight(bar.open), hC = ValueToHeight(bar.close);
        RECT r{left, std::max(hO, hC), left + a.barWidth, std::min(hO, hC)};
        if (HitTestRect(a.style, &a.pt, &r, i, nullptr, a.tolerance)) {
            // Style 0x4000 asks for the index alone. Otherwise the hit selects the K-line: 241 is
            // the value that drawKLines compares with before it draws selection marks.
            if (!(a.style & 0x4000))
                selectedItem = 241;
            return i;
        }
    }
    return -1;
}

// Answers the line's index, not that of the cell, or -1. The shape tested for a cell follows from
// the style bits, and the first branch that matches decides, so the order of the tests matters
// when several bits are set.
int CMxLinear<double>::HitTestSeries(const SeriesHitArgs& a)
{
    if ((a.style & 0x10000) || a.cells.count <= 0 || a.slots.count <= 0 || !a.cells.cells ||
        !a.slots.slots || a.cells.first < 0 || a.cells.first >= a.cells.count)
        return -1;
    int previous = -1;
    const int end = std::min(a.cells.count, a.slots.first + a.slots.count);
    for (int i = a.cells.first; i < end; ++i) {
        const double value = a.cells.cells[i].value;
        // An empty cell breaks the line: without the reset the next cell would be tested as a
        // segment across the gap.
        if (value == kEmptyValue) {
            previous = -1;
            continue;
        }
        const float sx = a.slots.slots[i].x;
        if (!IsValidFloat(sx))
            continue;
        const double x = sx - m_plot.left;
        const int w = a.barWidth;
        RECT r{};
        // The cell serves as a flag in this style. Zero is passed over, and another value makes
        // the whole span from the bar's high to its low sensitive, so the bars are required.
        if (a.style & 0x40000) {
            if (!a.bars.bars || i >= a.bars.count)
                return -1;
            if (value == 0)
                continue;
            r = RECT{SafeInt(x - w / 2), ValueToHeight(a.bars.bars[i].high), 0,
                     ValueToHeight(a.bars.bars[i].low)};
            r.right = r.left + w;
        } else {
            int h = ValueToHeight(value);
            const int h0 = ValueToHeight(0);
            r = RECT{SafeInt(x - w / 2), h, 0, h0};
            r.right = r.left + w;
            // Columns reach from the value to the zero line, whose height is raised to 0 if it is
            // negative.
            if (a.style & 0x204) {
                r.bottom = std::max(0, int(r.bottom));
                if ((a.style & 0x200) && a.shift && a.lineIndex != 0) {
                    r.left += a.shift->shift * a.lineIndex;
                    r.right += a.shift->shift * a.lineIndex;
                }
            } else if (a.style & 0x3) {
                // A stick has no width of its own; the tolerance in HitTestRect gives it columns
                // that can be hit.
                r = RECT{SafeInt(x), h, SafeInt(x), h0};
            } else if (a.style & 0x8) {
                r = RECT{SafeInt(x), h, SafeInt(x), h0};
                previous = h;
            } else {
                // The first cell after a gap has no segment yet and is only remembered. The test
                // also keeps the read of slot i - 1 below inside the array.
                if (previous == -1 || i == 0) {
                    previous = h;
                    continue;
                }
                const float px = a.slots.slots[i - 1].x - m_plot.left;
                // Right and bottom of -1 make HitTestRect test a point with its tolerance instead
                // of a rectangle.
                if (a.style & 0x70) {
                    r = RECT{SafeInt(x), h, -1, -1};
                } else {
                    // From the previous bar to this one, 4 pixels above and below this value.
                    r = RECT{SafeInt(px), h + 4, SafeInt(x), h - 4};
                }
                previous = h;
            }
        }
        if (HitTestRect(a.style, &a.pt, &r, i, nullptr, a.tolerance))
            return a.lineIndex;
    }
    return -1;
}

// ---- K-line drawers ----

void CMxLinear<double>::DrawKLine(PaintResultBlock* block, SlotRange slots, BarRange bars, int width,
                                  const ColorProperty* upLine, const ColorProperty* downLine,
                                  const ColorProperty* upFill, const ColorProperty* downFill, int, int, int)
{
    drawKLines(block, slots, bars, width, upLine, downLine, upFill, downFill, false);
}

void CMxLinear<double>::DrawKLinePanned(PaintResultBlock* block, SlotRange slots, BarRange bars,
                                        int width, const ColorProperty* upLine,
                                        const ColorProperty* downLine, const ColorProperty* upFill,
                                        const ColorProperty* downFill, int, int, int)
{
    drawKLines(block, slots, bars, width, upLine, downLine, upFill, downFill, true);
}

// Shared by both K-line entry points. Panned, it leaves out flat bars on rows that insideRows
// refuses and 1016 cells that touch the plot's top or bottom, and it does not hold the low mark at
// the plot's bottom. The pens and brushes are made here, lent to DrawBar through the record and
// deleted at the end.
void CMxLinear<double>::drawKLines(PaintResultBlock* block, SlotRange slots, BarRange bars, int width,
                                   const ColorProperty* upLine, const ColorProperty* downLine,
                                   const ColorProperty* upFill, const ColorProperty* downFill,
                                   bool panned)
{
    if (!m_dc || !block || !slots.slots || !bars.bars || bars.count <= 0 || slots.count <= 0)
        return;
    // Reset before the range check, so that a range with nothing to draw does not leave the block
    // with the state of an earlier pass.
    block->lastX = block->lastRow = -1;
    block->towerDirection = -1;
    block->towerTop = block->towerBottom = 0;
    const int end = bars.first + bars.count;
    if (!(bars.first < end && end >= 0))
        return;
    HDC h = m_dc->m_hDC;
    PlotClip clip(h, m_plot);
    HPEN upPen = MakeEntryPen(upLine), downPen = MakeEntryPen(downLine);
    HBRUSH upBrush = CreateSolidBrush(upFill ? upFill->colour & 0xFFFFFF : 0);
    HBRUSH downBrush = CreateSolidBrush(downFill ? downFill->colour & 0xFFFFFF : 0);
    HGDIOBJ oldPen = SelectPenPrint(m_dc, upPen);
    HGDIOBJ oldBrush = SelectBrushPrint(m_dc, upBrush);
    const MarkRecord* low = nullptr;
    const MarkRecord* high = nullptr;
    // Without a visible owner both marks stay null, and the two mark steps at the end of the loop
    // do nothing.
    if (m_owner && !m_owner->IsHidden()) {
        low = &m_owner->LowestMark();
        high = &m_owner->HighestMark();
    }
    bool lowPlaced = false, highPlaced = false;
    RECT previous{};
    int lastMark = 0;
    const int halfWidth = width / 2;
    // A range may start before bar 0. With first -3 and count 10, j runs from 0 to 6 while k runs
    // from 3 to 9, so bar 0 still gets the fourth slot.
    for (int j = std::max(bars.first, 0); j < end; ++j) {
        const int k = j - bars.first;
        if (k > slots.first + slots.count)
            break;
        if (k >= slots.first + slots.count)
            break; // the slot array holds slot count entries past the first
        const common::KlineBar& bar = bars.bars[j];
        if (!IsValidValue(bar.close))
            continue;
        const float sx = slotX(slots, k);
        if (!IsValidFloat(sx))
            continue;
        const double x = sx - m_plot.left;
        const int hH = ValueToHeight(bar.high), hL = ValueToHeight(bar.low);
        const int hO = ValueToHeight(bar.open), hC = ValueToHeight(bar.close);
        // Marks stand more than a tenth of the plot width apart, 60 pixels for a width of 600.
        // This comes before the test for equal bodies, so a bar that is not painted can still
        // carry a mark.
        if (selectedItem == 241 && block->selection >= 0)
            DrawSelectionMark(SafeInt(x), hH, &lastMark, m_plotWidth / 10);
        POINT highPoint, lowPoint, a, b;
        ValueToPoint(&highPoint, x, hH);
        ValueToPoint(&lowPoint, x, hL);
        ValueToPoint(&a, x - halfWidth, hO);
        ValueToPoint(&b, x + halfWidth, hC);
        RECT body{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        // When many bars crowd into few pixels, a body equal to the last one is not painted again.
        // The bar is not dropped entirely: the high and low marks below must still be able to find
        // their index.
        bool draw = !equalRect(body, previous);
        if (draw) {
            previous = body;
            int rising = m_owner ? m_owner->IsRisingBar(j) : (bar.close >= bar.open);
            bool skip = false;
            // This style replaces the body by a column of square cells and decides the direction
            // anew.
            if (block->barStyle == 1016) {
                int cell = body.right - body.left;
                if (cell < 1) {
                    skip = true;
                } else {
                    // Cells are at most 14 pixels wide and stay centred: a body from 100 to 120
                    // becomes 103 to 117.
                    if (cell > 14) {
                        const int centre = (body.left + body.right) / 2;
                        cell = 14;
                        body.left = centre - 7;
                        body.right = centre + 7;
                    }
                    POINT origin;
                    ValueToPoint(&origin, 0, ValueToHeight(m_max));
                    // The cell rows count from the row of m_max, so the cells of neighbouring bars
                    // line up. With that row at 50, a high at 95 and cells of 14, r0 moves four
                    // cells down to 106, the first grid row not above the high.
                    int r0 = origin.y;
                    if (r0 < highPoint.y)
                        r0 += ((highPoint.y - r0 + cell - 1) / cell) * cell;
                    body.top = r0 - cell / 2;
                    // Whole cells down to the low, plus one. Continuing with r0 = 106 and a low at
                    // 140, the span of 34 is cut to 28, so the body runs from 99 to 141, three
                    // cells. A span shorter than a cell still gives one.
                    const int span = lowPoint.y - r0;
                    body.bottom = (span - span % cell) + body.top + cell;
                    // The close is compared with the whole part of the previous close: after 10.80
                    // the limit is 10, so 10.25 counts as rising. The first bar, or a whole part
                    // of 0, uses the bar's own close.
                    double p = j > 0 ? std::trunc(bars.bars[j - 1].close) : 0;
                    if (j == 0 || p == 0)
                        p = std::trunc(bar.close);
                    rising = bar.close != 0 && SafeInt((bar.close - p) * 100) > 0;
                }
            }
            if (skip)
                continue;
            bool paint = true;
            if (panned) {
                if (block->barStyle == 1016 && (body.top <= m_plot.top + 1 || body.bottom >= m_plot.bottom - 1))
                    paint = false;
                if (highPoint.y == lowPoint.y && !insideRows(highPoint.y))
                    paint = false;
            }
            if (paint) {
                // The index is the bar's own, not its place in the visible range. The trade
                // signals follow DrawBar so that they lie over the bar.
                BarPaintRecord record;
                record.block = block;
                record.bar = &bar;
                record.rising = rising;
                record.index = j;
                record.x = highPoint.x;
                record.highRow = highPoint.y;
                record.lowRow = lowPoint.y;
                record.body = body;
                record.upPen = upPen;
                record.upBrush = upBrush;
                record.downPen = downPen;
                record.downBrush = downBrush;
                DrawBar(record);
                if (m_owner)
                    m_owner->DrawTradeSignals(m_dc, j, highPoint.x, highPoint.y, lowPoint.y);
            }
        }
        // Three pixels left of the bar's centre, but at least two inside the plot: with the plot's
        // left at 50 and the bar at 51, the mark goes to 52.
        const int markX = std::max(int(highPoint.x) - 3, int(m_plot.left) + 2);
        if (low && !lowPlaced && low->index == j && IsValidValue(low->value)) {
            lowPlaced = true;
            const int row1 = panned ? lowPoint.y + 6 : std::min(int(lowPoint.y) + 6, int(m_plot.bottom));
            DrawHighLowMarks(markX, highPoint.y + 6, row1, low, nullptr);
        }
        if (high && !highPlaced && high->index == j && IsValidValue(high->value)) {
            highPlaced = true;
            DrawHighLowMarks(markX, highPoint.y - 5, lowPoint.y - 5, nullptr, high);
        }
    }
    // The old objects go back before the deletes, since GDI keeps a selected object alive. A null
    // brush answer means that the print rule refused the first brush.
    if (oldPen)
        SelectObject(h, oldPen);
    if (oldBrush)
        SelectObject(h, oldBrush);
    DeleteObject(upPen);
    DeleteObject(downPen);
    DeleteObject(upBrush);
    DeleteObject(downBrush);
}

// ---- indicator series ----

void CMxLinear<double>::drawCandleItem(const formula::MxDrawDataOther* extra, double x, double high,
                                       int width, HPEN upPen, HPEN downPen, HBRUSH upBrush,
                                       HBRUSH downBrush)
{
    // DRAWKLINE: the high is the cell, the open the extra's value; the low and the close come
    // as "low close" in the extra's text. Without them only the stroke from high to open shows.
    const double open = extra->value;
    if (!IsValidValue(open) || !IsValidValue(high))
        return;
    double low = std::min(high, open), close = open;
    // One byte longer than the field and zeroed, so that sscanf finds an end even when the text
    // fills the whole field.
    char text[sizeof extra->text + 1] = {};
    std::memcpy(text, extra->text, sizeof extra->text);
    double parsedLow = 0, parsedClose = 0;
    // Both numbers are needed. With cell 10.6, extra value 10.0 and text "9.8 10.4", the low is
    // 9.8 and the close 10.4, a rising candle. The isfinite tests are there because %lf also
    // accepts "nan" and "inf".
    const bool full = std::sscanf(text, "%lf %lf", &parsedLow, &parsedClose) == 2 &&
                      std::isfinite(parsedLow) && std::isfinite(parsedClose);
    if (full) {
        low = parsedLow;
        close = parsedClose;
    }
    HDC h = m_dc->m_hDC;
    const bool rising = close >= open;
    HGDIOBJ oldPen = SelectObject(h, rising ? upPen : downPen);
    POINT top, bottom, a, b;
    ValueToPoint(&top, x, ValueToHeight(high));
    ValueToPoint(&bottom, x, ValueToHeight(low));
    // One row further, because the line leaves out its last pixel and the low would be missing.
    line(h, top.x, top.y, bottom.x, bottom.y + 1);
    if (full) {
        // The body is kept narrower than the slot but never without width: width 9 gives 3 columns
        // to either side, and width 3 gives 1 instead of 0.
        const int half = std::max(1, width / 2 - 1);
        ValueToPoint(&a, x - half, ValueToHeight(std::max(open, close)));
        ValueToPoint(&b, x + half, ValueToHeight(std::min(open, close)));
        HGDIOBJ oldBrush = SelectObject(h, rising ? upBrush : downBrush);
        outlinedBox(h, a.x, a.y, b.x + 1, b.y + 1);
        SelectObject(h, oldBrush);
    }
    SelectObject(h, oldPen);
}

int CMxLinear<double>::DrawSeries(int style, SlotRange slots, CellRange cells, int width,
                                  const ColorProperty* linePen, const ColorProperty* upLine,
                                  const ColorProperty* downLine, const ColorProperty* upFill,
                                  const ColorProperty* downFill, int lineIndex, const ShiftRecord* shift)
{
    return drawSeries(style, slots, cells, width, linePen, upLine, downLine, upFill, downFill,
                      lineIndex, shift, false);
}

int CMxLinear<double>::DrawSeriesPanned(int style, SlotRange slots, CellRange cells, int width,
                                        const ColorProperty* linePen, const ColorProperty* upLine,
                                        const ColorProperty* downLine, const ColorProperty* upFill,
                                        const ColorProperty* downFill, int lineIndex,
                                        const ShiftRecord* shift)
{
    return drawSeries(style, slots, cells, width, linePen, upLine, downLine, upFill, downFill,
                      lineIndex, shift, true);
}

// Draws one indicator line in the form that its style bits choose and answers the device x of the
// last point handled, or 0 if there was none. Sticks and plain segments may be collected and sent
// later, so code that changes the pen or paints directly between them has to flush first.
int CMxLinear<double>::drawSeries(int style, SlotRange slots, CellRange cells, int width,
                                  const ColorProperty* linePen, const ColorProperty* upLine,
                                  const ColorProperty* downLine, const ColorProperty* upFill,
                                  const ColorProperty* downFill, int lineIndex,
                                  const ShiftRecord* shift, bool panned)
{
    if (!m_dc || (style & 0x10000) || cells.count <= 0 || slots.count <= 0 || !cells.cells || !slots.slots)
        return 0;
    const int n = std::min(slots.count, cells.count);
    // The cell range is [first, count). Panned, a cell and its slot share one index, so the
    // cells end with the slots too; otherwise the cells from first take the slots from theirs,
    // and the first visible bar may lie far past the number of slots.
    const int cellEnd = panned ? std::min(cells.count, slots.first + slots.count) : cells.count;
    if (cells.first < 0 || cells.first >= cellEnd)
        return 0;
    HDC h = m_dc->m_hDC;
    PlotClip clip(h, m_plot);
    HPEN pen = MakeEntryPen(linePen), upPen = MakeEntryPen(upLine), downPen = MakeEntryPen(downLine);
    HBRUSH upBrush = CreateSolidBrush(upFill ? upFill->colour & 0xFFFFFF : 0);
    HBRUSH downBrush = CreateSolidBrush(downFill ? downFill->colour & 0xFFFFFF : 0);
    HBRUSH itemBrush = CreateSolidBrush(linePen ? linePen->colour & 0xFFFFFF : 0);
    // Sticks of a solid one-pixel pen are filled columns in the pen's colour: the same pixels
    // in one call each.
    auto thinPen = [](const ColorProperty* entry) {
        // Pen styles 1 to 4 are the ones not treated as solid. A missing entry counts as a thin
        // solid pen, with black as its column colour.
        const bool solid = !entry || entry->penStyle <= 0 || entry->penStyle > 4;
        return solid && (!entry || entry->penWidth <= 1);
    };
    auto thinBrush = [&](const ColorProperty* entry) -> HBRUSH {
        return thinPen(entry) ? CreateSolidBrush(entry ? entry->colour & 0xFFFFFF : 0) : nullptr;
    };
    // Null for the other styles and for thick or patterned pens; the sticks are then drawn as
    // lines with the selected pen.
    HBRUSH upColumn = (style & 0x2) ? thinBrush(upLine) : nullptr;
    HBRUSH downColumn = (style & 0x2) ? thinBrush(downLine) : nullptr;
    HBRUSH lineColumn = (style & 0x1) ? thinBrush(linePen) : nullptr;
    // A plain line in a solid one-pixel pen goes to the DC as runs of joined segments, one
    // polyline each: the same pixels as a line per segment.
    const bool twoColourThin = thinPen(upLine) && thinPen(downLine);
    // The mask holds the styles with a form of their own. A selected line is left out because its
    // marks are drawn inside the loop, and a run sent afterwards would cover them.
    const bool joinSegments = !(style & (0x8000 | 0x3ff | 0x80006)) && selectedItem != lineIndex &&
                              thinPen(linePen);
    std::vector<POINT> run;
    auto flushRun = [&] {
        if (run.size() >= 2) {
            Polyline(h, run.data(), int(run.size()));
            // Polyline leaves the DC's current position alone, so it is set here to where single
            // lines would have left it.
            MoveToEx(h, run.back().x, run.back().y, nullptr);
        }
        run.clear();
    };
    // Upright sticks in the selected solid one-pixel pen go to the DC together, as runs of
    // two-point polylines in their order (a colour change ends a run): the pixels of a line
    // or a column each.
    const bool batchSticks = twoColourThin && selectedItem != lineIndex && GetROP2(h) == R2_COPYPEN;
    std::vector<POINT> sticks;
    auto flushSticks = [&] {
        if (sticks.empty())
            return;
        // Two points make one stick: 8 collected points give four counts of 2. The pen selected at
        // this moment colours them, not the one selected when they were added.
        const std::vector<DWORD> counts(sticks.size() / 2, 2);
        PolyPolyline(h, sticks.data(), counts.data(), DWORD(counts.size()));
        MoveToEx(h, sticks.back().x, sticks.back().y, nullptr);
        sticks.clear();
    };
    auto stick = [&](int x, int from, int to) {
        sticks.push_back(POINT{x, from});
        sticks.push_back(POINT{x, to});
    };
    auto column = [h](int x, int y1, int y2, HBRUSH brush) {
        // The pixels of a line from (x, y1) to (x, y2), the last one left out.
        RECT r = y2 >= y1 ? RECT{x, y1, x + 1, y2} : RECT{x, y2 + 1, x + 1, y1 + 1};
        if (r.bottom > r.top)
            FillRect(h, &r, brush);
    };
    const bool twoColour = (style & 0x80006) != 0;
    HGDIOBJ oldPen = SelectPenPrint(m_dc, twoColour ? upPen : pen);
    HGDIOBJ oldBrush = twoColour ? SelectBrushPrint(m_dc, upBrush) : nullptr;
    // Has to agree with the up pen selected above, because the loop changes pens only when the
    // direction changes.
    bool up = true;
    int previousH = -1;
    RECT previous{};
    int lastMark = 0;
    int answer = 0;
    bool polylineStarted = false;
    // Panned, i is the cell's own index; otherwise it counts from 0 and is added to both firsts.
    const int begin = panned ? cells.first : 0;
    const int stop = panned ? std::min(cells.first + cells.count, slots.first + slots.count) : n;
    const int h0 = ValueToHeight(0);
    POINT p0;
    ValueToPoint(&p0, 0, h0);
    for (int i = begin; i < stop; ++i) {
        // Cells and slots are read at the same position: the slot range starts at its first.
        const int cellIndex = panned ? i : cells.first + i;
        // cells.count is an end index, so the cells can run out before n. With first 5, count 20
        // and 20 slots, the loop ends at i = 15.
        if (cellIndex < 0 || cellIndex >= cells.count)
            break;
        const int slotIndex = panned ? i : slots.first + i;
        if (slotIndex - slots.first >= slots.count)
            break;
        formula::MxDrawData& cell = cells.cells[cellIndex];
        const double value = cell.value;
        // Cuts the line: the next cell finds no previous height and draws no segment across the
        // gap.
        if (value == kEmptyValue) {
            previousH = -1;
            continue;
        }
        const float sx = slots.slots[slotIndex].x;
        if (!IsValidFloat(sx))
            continue;
        const double x = sx - m_plot.left;
        RECT bar{SafeInt(x - width / 2), 0, 0, 0};
        bar.right = bar.left + width;
        if (shift && lineIndex != 0) {
            bar.left += shift->shift * lineIndex;
            bar.right += shift->shift * lineIndex;
        }
        const int hv = ValueToHeight(value);
        bar.top = std::min(hv, h0);
        // One more than the larger height, so that a value on the zero line still has an extent.
        bar.bottom = std::max(hv, h0) + 1;
        // The same rectangle as the last cell's is passed over, but the height is kept, so the
        // next segment can still start from it.
        if (equalRect(bar, previous)) {
            previousH = hv;
            continue;
        }
        POINT p;
        ValueToPoint(&p, x, hv);
        const float previousSlot = (slotIndex > 0) ? slots.slots[slotIndex - 1].x - m_plot.left : 0.0f;
        const bool hasPrevious = previousH != -1 && i > 0;
        if (style & 0x100) {
            formula::MxDrawDataOther* extra = cell.other;
            if (extra) {
                POINT a = p, b = p;
                bool paint = true;
                switch (extra->kind) {
                case 2:
                case 8: {
                    // The distance in slots is split into two bytes: p2 = 44 and p3 = 1 give 44 +
                    // 256 = 300. A span that would end past the slots is not painted, which also
                    // keeps the slot read below in range.
                    const int distance = extra->p2 | (extra->p3 << 8);
                    const int endIndex = (panned ? i : i) + distance;
                    if (endIndex >= n || slotIndex + distance >= slots.first + slots.count) {
                        paint = false;
                        break;
                    }
                    // Kind 2 ends at the height of its own second value; kind 8 runs level from
                    // the cell's value.
                    const double endValue = extra->kind == 2 ? extra->value : value;
                    if (extra->kind == 2 && endValue == kEmptyValue) {
                        paint = false;
                        break;
                    }
                    ValueToPoint(&b, slots.slots[slotIndex + distance].x - m_plot.left, ValueToHeight(endValue));
                    break;
                }
                case 4:
                    // Writes into the caller's cell data: the first item of this kind in the pass
                    // gets p1 = 1 before it is painted.
                    if (!polylineStarted) {
                        extra->p1 = 1;
                        polylineStarted = true;
                    }
                    break;
                case 5: {
                    POINT other;
                    ValueToPoint(&other, x, ValueToHeight(extra->value));
                    // Orders the two ends so that a is the upper one on the screen.
                    a = p.y <= other.y ? p : other;
                    b = p.y <= other.y ? other : p;
                    break;
                }
                default:
                    // Joins the item to the previous point; without one, a and b stay the same
                    // point.
                    if (hasPrevious)
                        ValueToPoint(&a, previousSlot, previousH);
                    break;
                }
                if (paint && panned && a.y == b.y && !insideRows(a.y))
                    paint = false;
                // Candles use the up and down pens and brushes, which PaintDrawItem is not given,
                // so they are painted here and the flag is cleared.
                if (paint && extra->kind == 10) {
                    drawCandleItem(extra, x, value, width, upPen, downPen, upBrush, downBrush);
                    paint = false;
                }
                if (paint) {
                    const auto* pen34 = reinterpret_cast<const ColorProperty*>(linePen);
                    PaintDrawItem(extra, a, b, pen34, i - begin, width, itemBrush);
                    if (extra->kind == 4)
                        MoveToEx(h, a.x, a.y, nullptr);
                }
                if (!paint && extra->kind == 2) {
                    previous = bar;
                    continue;
                }
            }
        } else if (twoColour) {
            // Styles 0x2 and 0x80000 go by the value's sign, with zero counting as up; style 0x4
            // follows the direction of the pane's bar instead.
            const bool nowUp = ((style & 0x2) && value >= 0) ||
                               // The pane is asked by position in the visible range.
                               ((style & 0x4) && m_owner && m_owner->IsRisingBar(slots.first + i - begin)) ||
                               ((style & 0x80000) && value >= 0);
            if (nowUp != up) {
                // The collected sticks belong to the old colour, so they have to go out before the
                // pen changes.
                flushSticks();
                up = nowUp;
                SelectPenPrint(m_dc, up ? upPen : downPen);
                SelectBrushPrint(m_dc, up ? upBrush : downBrush);
            }
            POINT a, b;
            ValueToPoint(&a, bar.left, bar.top);
            ValueToPoint(&b, bar.right, bar.bottom);
            const bool flat = a.y == b.y;
            if (!(panned && flat && !insideRows(a.y))) {
                if (style & 0x4) {
                    if (a.x == b.x && batchSticks) {
                        stick(a.x, std::min(a.y, b.y), std::max(a.y, b.y));
                    } else {
                        // Painting directly would put this column under sticks collected earlier;
                        // flushing keeps the order of the cells.
                        flushSticks();
                        if (a.x == b.x)
                            line(h, a.x, std::min(a.y, b.y), a.x, std::max(a.y, b.y));
                        else if (flat)
                            line(h, a.x, a.y - 1, b.x, b.y - 1);
                        else
                            outlinedBox(h, a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y));
                    }
                } else if (style & 0x2) {
                    POINT from, to;
                    // The extra unit of height gives a value of zero a stick as well.
                    ValueToPoint(&from, x, std::min(hv, h0));
                    ValueToPoint(&to, x, std::max(hv, h0) + 1);
                    HBRUSH brush = up ? upColumn : downColumn;
                    if (brush && from.x == to.x && batchSticks) {
                        stick(from.x, from.y, to.y);
                    } else {
                        flushSticks();
                        if (brush && from.x == to.x)
                            column(from.x, from.y, to.y, brush);
                        else
                            line(h, from.x, from.y, to.x, to.y);
                    }
                } else {
                    flushSticks();
                    // This call makes its own brush from the colour, so the selected one matters
                    // only when the print rule refuses it. A missing entry gives black.
                    FillValueRect(bar.left, bar.top, bar.right, bar.bottom,
                                  up ? (upLine ? upLine->colour : 0) : (downLine ? downLine->colour : 0));
                }
            }
        } else if (style & 0x200) {
            POINT a, b;
            ValueToPoint(&a, bar.left, bar.top);
            ValueToPoint(&b, bar.right, bar.bottom);
            if (a.x == b.x) {
                DrawRectLines(a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y));
                DrawRectLines(a.x + 2, std::min(a.y, b.y) + 2, b.x - 2, std::max(a.y, b.y) - 2);
            } else if (a.y == b.y) {
                line(h, a.x, a.y, b.x, b.y);
            }
        } else if (style & 0x8) {
            // Style 0x8 draws a stick to the zero line and, below, joins the tip to the previous
            // one.
            if (!(panned && hv == h0 && !insideRows(p.y)))
                line(h, p.x, p.y, p.x, p0.y);
            if (hasPrevious) {
                POINT a;
                ValueToPoint(&a, previousSlot, previousH);
                if (!(panned && a.y == p.y && !insideRows(p.y))) {
                    MoveToValue(previousSlot, previousH);
                    LineToValue(x, hv);
                }
            }
        } else if (style & 0x1) {
            if (!(panned && p.y == p0.y && !insideRows(p.y))) {
                if (lineColumn)
                    column(p.x, p.y, p0.y, lineColumn);
                else
                    line(h, p.x, p.y, p.x, p0.y);
            }
        } else if (style & 0x10) {
            DrawSymbol(p.x, p.y, 1, 4, "");
        } else if (style & 0x20) {
            DrawSymbol(p.x, p.y, 8, 3, "");
        } else if (style & 0x40) {
            // The dot grows with the print scale: at printScale 4 it reaches 4 pixels to each
            // side. Its brush is selected directly, past the print rule of SelectBrushPrint.
            const int r = scaledDrawing ? printScale : 1;
            HGDIOBJ ob = SelectObject(h, itemBrush);
            Ellipse(h, p.x - r, p.y - r, p.x + r, p.y + r);
            SelectObject(h, ob);
        } else if (hasPrevious) {
            POINT a;
            ValueToPoint(&a, previousSlot, previousH);
            // With 0x8000, level stretches alone are drawn, one row higher; where the height
            // changes the line stays open.
            if (!(style & 0x8000)) {
                if (!(panned && a.y == p.y && !insideRows(p.y))) {
                    if (!joinSegments) {
                        line(h, a.x, a.y, p.x, p.y);
                    } else {
                        // The run goes on only if it ends exactly where this segment starts. After
                        // a gap it does not, so the old run is sent and a new one begins with both
                        // ends of the segment.
                        if (run.empty() || run.back().x != a.x || run.back().y != a.y) {
                            flushRun();
                            run.push_back(a);
                        }
                        run.push_back(p);
                    }
                }
            } else if (a.y == p.y && (!panned || insideRows(p.y))) {
                line(h, a.x, a.y - 1, p.x, p.y - 1);
            }
        }
        previous = bar;
        previousH = hv;
        answer = p.x;
        if (selectedItem == lineIndex)
            DrawSelectionMark(bar.left, hv, &lastMark, m_plotWidth / 10);
    }
    // What is still collected needs the pen of this pass, so both flushes come before the old pen
    // is restored.
    flushRun();
    flushSticks();
    // Draws the zero line across the whole plot width, after the cells and therefore over them,
    // with a pen of its own, since the direction pen may still be selected.
    if (style & 0x1000) {
        HPEN zero = MakeEntryPen(linePen);
        HGDIOBJ old = SelectObject(h, zero);
        MoveToValue(0, h0);
        LineToValue(m_plotWidth, h0);
        SelectObject(h, old);
        DeleteObject(zero);
    }
    if (oldPen)
        SelectObject(h, oldPen);
    if (oldBrush)
        SelectObject(h, oldBrush);
    DeleteObject(pen);
    DeleteObject(upPen);
    DeleteObject(downPen);
    DeleteObject(upBrush);
    DeleteObject(downBrush);
    DeleteObject(itemBrush);
    // These brushes exist only for the stick styles with thin pens, hence the test.
    for (HBRUSH brush : {upColumn, downColumn, lineColumn})
        if (brush)
            DeleteObject(brush);
    return answer;
}

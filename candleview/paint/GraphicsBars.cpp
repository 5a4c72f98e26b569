// The title line, the legend, the six bar styles, the high and low marks and the formula
// drawing items of the painting engine.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics.h"
#include "ManagerBase.h"
#include "SpecialIndicators.h"
#include "TechKLineImp.h"
#include "TextMeasure.h"
#include "chartbase/DrawGraph.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"

// A result line's pen is the chart's colour entry, byte for byte.
static_assert(sizeof(ColorProperty) == 34 && sizeof(formula::FormulaLinePen) == 34);

namespace {

// Widths and heights from here drive the layout below, so the font the text will be painted in
// must already be selected into the DC.
SIZE measure(HDC dc, const std::string& text) { return MeasureChartText(dc, text); }

// As with LineTo, the pixel at (x2, y2) is left out; callers chain their lines or pass one more
// where that pixel matters.
void line(HDC dc, int x1, int y1, int x2, int y2) { StraightLine(dc, x1, y1, x2, y2); }

// The featured indicators are the ones with an explanation page.
bool featuredIndicator(const std::string& name)
{
    // The lookup is by the whole, exact name; a title with a parameter or blank added doesn't
    // match.
    const auto& keys = special::ExplanationPageKeys();
    return keys.find(name) != keys.end();
}

} // namespace

// ---- title line ----

void CGraphics::DrawHelpMark(HDC dc, POINT point)
{
    // A missing or unloaded image leaves the title without its mark and is no error.
    const platform::CImage* image = GraphicsImage(0);
    if (!dc || !image || !image->IsValid())
        return;
    RECT destination{point.x, point.y + 3, point.x + image->Width(), point.y + 3 + image->Height()};
    RECT margins{2, 0, 2, 0};
    CDrawGraph::DrawExtrudeBitmap(dc, image, destination, margins);
}

// Lays the items out from left to right and returns the x where the next one would start, or 0
// without a DC. Each painted item also reports its area to its owner through SetTitleArea. Null
// items are skipped and don't count as the previous item.
int CGraphics::DrawTitleBar(const std::vector<TitleItem*>& items)
{
    if (!m_dc)
        return 0;
    HDC h = m_dc->m_hDC;
    selectFont(GetChartFont(11));
    m_anchorH = 0;
    m_anchorV = 4;
    int x = m_plot.left + 1;
    // R is the right limit of the line. y is the text row and s the top of the 10 pixel separator,
    // both in the band between chart top and plot top: with tops 0 and 20, y is 11 and s is 5.
    const int R = m_plot.left + m_plotWidth + 1;
    const int y = (m_chart.top + m_plot.top) / 2 + 1;
    const int s = (m_chart.top + m_plot.top - 10) / 2;
    const ColorProperty* sep = GetChartColor(CLR_TREND_MID_VLINE);
    HPEN sepPen = MakeEntryPen(sep);
    HGDIOBJ oldPen = SelectPenPrint(m_dc, sepPen);
    const COLORREF oldText = GetTextColor(h);
    const TitleItem* previous = nullptr;
    for (const TitleItem* item : items) {
        if (!item)
            continue;
        // x0 is taken before the separator is added, so the area reported for the first item of a
        // new owner includes the separator's 10 pixels.
        const int x0 = x;
        // The result also goes to SetTitleArea as its last argument, telling the owner that this
        // item continues the area of the one before it.
        const bool sameOwner = previous && previous->owner == item->owner;
        if (previous && !sameOwner) {
            line(h, x, s, x, s + 10);
            x += 10;
        }
        // A pane of kind 2 may have its own title font. It has to be selected before the text is
        // measured, and finish puts the former font back, so the next item starts from the line's
        // common font.
        HGDIOBJ itemFont = nullptr;
        if (item->owner && item->owner->GetPaneKind() == 2) {
            FontProperty* configured = GetConfiguredFont(7);
            if (configured && configured->font)
                itemFont = SelectObject(h, configured->font);
        }
        m_dc->SetTextColor(item->colour);
        const SIZE size = measure(h, item->text);
        int w = size.cx;
        const int th = size.cy;
        // -1 means no help mark. The mark's place is worked out from the bare text width; w grows
        // by 10 afterwards, so that the room check, the highlight and the next x count the mark
        // in.
        int helpAt = -1;
        if (item->text == "DOzir" || item->text == "DAzezo" || item->text == "ZOvi")
            helpAt = x0 + w + 35;
        else if (featuredIndicator(item->text))
            helpAt = x0 + w + 5;
        if (helpAt >= 0) {
            DrawHelpMark(h, POINT{helpAt, m_chart.top});
            if (item->owner)
                item->owner->SetExtraRect(helpAt, m_chart.top, helpAt + 15, m_chart.top + th);
            w += 10;
        }
        // Each way out of a non-null item goes through finish once; skipping it would leave the
        // item's font selected and its owner without a title area.
        auto finish = [&](int right) {
            if (item->owner)
                item->owner->SetTitleArea(x0, m_chart.top, right, m_chart.top + th, sameOwner ? 1 : 0);
            if (itemFont)
                SelectObject(h, itemFont);
        };
        // An item needs its width plus 33 pixels. With R = 500 and w = 60, x = 407 still fits and
        // x = 408 ends the line: the text isn't drawn, yet the item's area is reported up to R and
        // R is returned.
        if (R < x + w + 33) {
            finish(R);
            previous = item;
            x = R;
            break;
        }
        if (item->flags & 2) {
            RECT r{x, m_chart.top, x + w + 10, m_chart.top + th};
            // When printing without colour the highlight is painted white, so the text stays
            // readable on paper.
            const bool plain = m_dc->IsPrinting() && m_dc->colourPrint == 0;
            HBRUSH brush = CreateSolidBrush(plain ? 0xFFFFFF : ChartColour(CLR_QUOTE_HIGHLIGHT));
            FillRect(h, &r, brush);
            DeleteObject(brush);
        }
        int textX = x;
        if (item->image >= 0) {
            if (HIMAGELIST images = GetChartImageList(0))
                ImageList_Draw(images, item->image, h, x, (m_chart.top + m_plot.top - 16) / 2, ILD_TRANSPARENT);
            // The text moves 23 pixels right to clear the image, and the next x is counted from
            // this moved position.
            textX = x + 23;
        }
        DrawText(textX, y, item->text.c_str(), 0);
        x = textX + w + 10;
        bool stop = false;
        // Zero stands for "no value": such an item shows its text alone, not "0".
        if (item->value != 0) {
            std::string value;
            FormatValue(item->value, item->decimals, value);
            // The marker's direction follows the item's colour, not the sign of the value: the
            // chart's down colour gives symbol 4096, any other colour 256. Brush and pen are put
            // back at once because the next separator is drawn with the separator pen.
            if (item->flags & 1) {
                HBRUSH brush = CreateSolidBrush(item->colour);
                HPEN pen = CreatePen(PS_SOLID, 1, item->colour);
                HGDIOBJ ob = SelectObject(h, brush);
                HGDIOBJ op = SelectObject(h, pen);
                DrawSymbol(x + 4, y, item->colour == ChartColour(CLR_DOWN) ? 4096 : 256, 6, "");
                SelectObject(h, op);
                SelectObject(h, ob);
                DeleteObject(pen);
                DeleteObject(brush);
                x += 12;
            }
            const int v = measure(h, value).cx;
            // A value that doesn't fit is dropped whole rather than cut. The text already painted
            // stays, the area is stretched to R and no further item is tried.
            if (R < x + v + 4 + 16) {
                finish(R);
                stop = true;
            } else {
                DrawText(x, y, value.c_str(), 0);
                x += v + 4;
            }
        }
        previous = item;
        if (stop)
            break;
        finish(x);
    }
    // Colour, font and pen go back before the separator pen is deleted, since GDI can't delete a
    // pen that is still selected.
    SetTextColor(h, oldText);
    restoreFont();
    if (oldPen)
        SelectObject(h, oldPen);
    DeleteObject(sepPen);
    // The frame goes round the scale column beside the plot, right of it for the right-handed
    // style and left of it otherwise, from the chart's top down to the plot's bottom.
    if (m_style & GS_FRAMED_TITLE_END) {
        RECT r = (m_style & GS_RIGHT_HANDED)
                     ? RECT{m_plot.right + 1, m_chart.top + 1, m_chart.right, m_plot.bottom}
                     : RECT{m_chart.left + 1, m_chart.top + 1, m_plot.left - 1, m_plot.bottom};
        HPEN pen = CreatePen(PS_SOLID, 1, ChartColour(CLR_AXIS));
        HGDIOBJ op = SelectObject(h, pen);
        DrawRectLines(r.left, r.top, r.right - 1, r.bottom - 1);
        SelectObject(h, op);
        DeleteObject(pen);
    }
    return x;
}

// Paints one legend row right of the plot: a sample stroke, then the text. The stroke uses the pen
// the caller has selected; colour applies to the text alone.
void CGraphics::DrawLegend(COLORREF colour, int row, const char* text)
{
    if (!m_dc || !text)
        return;
    HDC h = m_dc->m_hDC;
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "宋体");
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfWeight = 500;
    // The division by -25 gives the negative height GDI reads as character height. A shorter side
    // of 500 gives -20; 300 gives -12, which is too small, so -15 is used. No legend font is
    // smaller than 15 pixels.
    const int candidate = m_shorterSide / -25;
    font.lfHeight = candidate < -14 ? candidate : -15;
    HFONT made = CreateFontIndirect(&font);
    HGDIOBJ oldFont = SelectObject(h, made);
    // g is a twentieth of the space right of the plot, plus one so that it isn't zero in a narrow
    // margin. A space of 100 gives 6: the stroke runs from 12 to 42 - 6 = 36 and the text starts
    // at 42.
    const int g = (m_chart.right - m_plot.right) / 20 + 1;
    // lfHeight is negative, so subtracting moves down. Rows are one and a half font heights apart:
    // at height -15, row 2 lies 45 pixels below the plot's top.
    const int y = m_plot.top - row * font.lfHeight * 3 / 2;
    line(h, m_plot.right + 2 * g, y, m_plot.right + 6 * g, y);
    const COLORREF oldText = m_dc->SetTextColor(colour);
    m_anchorH = 0;
    m_anchorV = 4;
    DrawText(m_plot.right + 7 * g, y, text, 0);
    SetTextColor(h, oldText);
    SelectObject(h, oldFont);
    DeleteObject(made);
}

// ---- bars ----

void CGraphics::DrawBar(BarPaintRecord& r)
{
    // Settles the bar's colours, then hands it to the painter of the block's style. A marking
    // formula line comes first, then the bar's entry in KLineColours, then the pens and brushes of
    // the record.
    if (!m_dc || !r.block)
        return;
    HPEN upPen = r.upPen, downPen = r.downPen;
    HBRUSH upBrush = r.upBrush, downBrush = r.downBrush;
    HPEN madePen = nullptr;
    HBRUSH madeBrush = nullptr;
    bool coloured = false;
    const bool hasColourFormula = m_owner && !m_owner->GetColorKLine().empty();
    if (hasColourFormula) {
        // Every line that marks the bar paints it in its colour, one over the other: the bar
        // shows the last one's, which is painted alone (the close-line and tower states advance
        // once per bar).
        const formula::FormulaLine* marking = nullptr;
        // The loop doesn't stop at the first hit, because the last marking line wins. A line marks
        // the bar when its style bit is set, the index lies inside its values and the value there
        // is neither empty nor 0.
        for (const formula::FormulaLine* lineRecord : m_owner->ColourResults()) {
            if (!lineRecord || !(lineRecord->style & 0x200000) || r.index < 0 ||
                r.index >= lineRecord->count || !lineRecord->values)
                continue;
            const double v = lineRecord->values[r.index].value;
            if (v == kEmptyValue || v == 0)
                continue;
            marking = lineRecord;
        }
        if (marking) {
            ColorProperty pen;
            // The raw copy relies on the static_assert above, which holds both pen records to the
            // same size.
            std::memcpy(static_cast<void*>(&pen), &marking->pen, sizeof pen);
            madePen = MakeEntryPen(&pen);
            madeBrush = CreateSolidBrush(pen.colour & 0xFFFFFF);
            coloured = true;
        }
    }
    if (!coloured && m_owner) {
        const std::vector<int>& colours = m_owner->KLineColours();
        // The list may be shorter than the bars. An entry of 0 means "no own colour", so pure
        // black can't be asked for this way.
        if (r.index >= 0 && size_t(r.index) < colours.size() && colours[size_t(r.index)] != 0) {
            const COLORREF c = COLORREF(colours[size_t(r.index)]) & 0xFFFFFF;
            madePen = CreatePen(PS_SOLID, 1, c);
            madeBrush = CreateSolidBrush(c);
            coloured = true;
        }
    }
    if (coloured) {
        upPen = downPen = madePen;
        upBrush = downBrush = madeBrush;
    } else if (hasColourFormula && r.block->barStyle != 1016) {
        // While a colour formula is active, a rising bar that got no colour is outlined in the
        // down pen; its brush stays as it was. Style 1016 is left out because it tells its two
        // directions apart by pen.
        upPen = downPen;
    }
    // The tower painter needs both pens, since one bar can paint a piece in either direction; the
    // single-pen styles get the pen chosen here.
    HPEN pen = r.rising ? upPen : downPen;
    HBRUSH brush = r.rising ? upBrush : downBrush;
    switch (r.block->barStyle) {
    case 1012: DrawCloseLine(r, pen); break;
    case 1013: DrawOhlcBar(r, pen); break;
    case 1014: DrawTowerBar(r, upPen, downPen); break;
    case 1015: DrawEquivolumeBar(r, pen); break;
    case 1016: DrawPointFigureBar(r, upPen, downPen); break;
    default: DrawCandleBar(r, pen, brush); break;
    }
    // Only objects made in this call are deleted; those in the record stay the caller's. The
    // painters have put the old pen back by now, so the deletion can take effect.
    if (madePen)
        DeleteObject(madePen);
    if (madeBrush)
        DeleteObject(madeBrush);
}

void CGraphics::DrawCandleBar(BarPaintRecord& r, HPEN pen, HBRUSH brush)
{
    HDC h = m_dc->m_hDC;
    HGDIOBJ old = SelectObject(h, pen);
    const RECT& b = r.body;
    if (b.left == b.right && b.left == r.x) {
        // A body without width is the wick's own column: one stroke paints both.
        const int top = std::min(r.highRow, int(b.top));
        // The wick line leaves out lowRow while the body includes its bottom row, hence the -1
        // here and the +1 in the stroke. High 10, low 30 and a body of 15 to 25 paint rows 10 to
        // 29.
        const int bottom = std::max(r.lowRow - 1, int(b.bottom));
        line(h, r.x, top, r.x, bottom + 1);
        MoveToEx(h, b.left, b.top, nullptr);
        SelectObject(h, old);
        return;
    }
    // The wick is drawn through the whole body first. The fill then covers it, so the order
    // matters; in a hollow body it stays visible.
    line(h, r.x, r.highRow, r.x, r.lowRow);
    bool fill = brush != nullptr;
    if (m_dc->IsPrinting()) {
        LOGBRUSH info{};
        if (brush)
            GetObject(brush, sizeof info, &info);
        // On paper a body is left hollow when printing without colour or when its brush is black.
        if (m_dc->colourPrint == 0 || (info.lbColor & 0xFFFFFF) == 0)
            fill = false;
    }
    if (fill) {
        // FillRect leaves out the right and bottom edges, so this covers just the inside of the
        // outline: a body from 10 to 14 fills columns 11 to 13. A flat or very narrow body has no
        // inside and is skipped.
        RECT inner{b.left + 1, b.top + 1, b.right, b.bottom};
        if (inner.right > inner.left && inner.bottom > inner.top)
            FillRect(h, &inner, brush);
    }
    // The four lines run round the body so that each paints the end pixel the one before left out.
    line(h, b.left, b.top, b.right, b.top);
    line(h, b.right, b.top, b.right, b.bottom);
    line(h, b.right, b.bottom, b.left, b.bottom);
    line(h, b.left, b.bottom, b.left, b.top);
    SelectObject(h, old);
}

// Joins the closes into one line across calls: the body's top row for a rising bar, its bottom row
// for a falling one. lastX and lastRow both at -1 mark the start of a pass, so the block has to be
// reset before each pass.
void CGraphics::DrawCloseLine(BarPaintRecord& r, HPEN pen)
{
    HDC h = m_dc->m_hDC;
    PaintResultBlock& s = *r.block;
    const int row = r.rising ? r.body.top : r.body.bottom;
    if (s.lastX == -1 && s.lastRow == -1) {
        s.lastX = r.x;
        s.lastRow = row;
        MoveToEx(h, r.x, row, nullptr);
        return;
    }
    // Bars that share a pixel column add nothing: the first one's row is kept and the position is
    // set back to it, so the line goes on from there.
    if (r.x == s.lastX) {
        MoveToEx(h, r.x, s.lastRow, nullptr);
        return;
    }
    HGDIOBJ old = SelectObject(h, pen);
    // The stroke starts at the DC's current position, so nothing else may move that position
    // between two bars.
    LineTo(h, r.x, row);
    SelectObject(h, old);
    s.lastX = r.x;
    s.lastRow = row;
}

void CGraphics::DrawOhlcBar(BarPaintRecord& r, HPEN pen)
{
    HDC h = m_dc->m_hDC;
    HGDIOBJ old = SelectObject(h, pen);
    const RECT& b = r.body;
    line(h, r.x, r.highRow, r.x, r.lowRow);
    // The left tick is the open and the right tick the close. A rising bar closes at the body's
    // top row and a falling one at its bottom row, so the ticks swap sides.
    if (r.rising) {
        line(h, r.x, b.top, b.right, b.top);
        line(h, b.left, b.bottom, r.x, b.bottom);
    } else {
        line(h, b.left, b.top, r.x, b.top);
        line(h, r.x, b.bottom, b.right, b.bottom);
    }
    SelectObject(h, old);
}

// Paints towers that change direction only when a bar passes the far end of the last one. The
// direction and the rows T and B live in the block, so bars must come in order and once each. Rows
// grow downwards: a smaller row is a higher price.
void CGraphics::DrawTowerBar(BarPaintRecord& r, HPEN upPen, HPEN downPen)
{
    HDC h = m_dc->m_hDC;
    PaintResultBlock& s = *r.block;
    const int t = r.body.top, b = r.body.bottom;
    auto box = [&](HPEN pen, int top, int bottom) {
        HGDIOBJ old = SelectObject(h, pen);
        line(h, r.body.left, top, r.body.right, top);
        line(h, r.body.right, top, r.body.right, bottom);
        line(h, r.body.right, bottom, r.body.left, bottom);
        line(h, r.body.left, bottom, r.body.left, top);
        SelectObject(h, old);
    };
    // The first bar has no tower to compare with; it sets the state and paints nothing.
    if (s.towerDirection == -1) {
        s.towerDirection = r.rising ? 1 : 0;
        s.towerTop = t;
        s.towerBottom = b;
        return;
    }
    int& T = s.towerTop;
    int& B = s.towerBottom;
    if (s.towerDirection == 1) {
        if (r.rising) {
            box(upPen, t, b);
            T = t;
            B = b;
            return;
        }
        // A falling bar in a rising tower closes at row b. With T = 100 and B = 140, b = 120
        // paints an up box from 100 to 120 and keeps the direction. b = 160 paints the up box 100
        // to 140, then a down box 141 to 160, and turns the tower.
        if (b == B)
            return;
        if (b < B) {
            box(upPen, T, b);
        } else {
            box(upPen, T, B);
            box(downPen, B + 1, b);
            s.towerDirection = 0;
        }
        B = b;
        // A close above the tower's top pulls T up with B, so that T never lies below B for the
        // next bar.
        if (b < T)
            T = b;
        return;
    }
    if (!r.rising) {
        box(downPen, t, b);
        T = t;
        B = b;
        return;
    }
    // The mirror case: a rising bar in a falling tower closes at row t. With T = 100 and B = 140,
    // t = 120 paints a down box from 120 to 140; t = 80 paints the down box 100 to 140 and an up
    // box 80 to 99, and turns the tower.
    if (t == T)
        return;
    if (t > T) {
        box(downPen, t, B);
    } else {
        box(downPen, T, B);
        box(upPen, t, T - 1);
        s.towerDirection = 1;
    }
    // T must be set first, since both lines read t and the old B. A t of 150 below B = 140 gives T
    // = 140 and B = 150, which keeps the two in order.
    T = std::min(t, B);
    B = std::max(t, B);
}

void CGraphics::DrawEquivolumeBar(BarPaintRecord& r, HPEN pen)
{
    HDC h = m_dc->m_hDC;
    const PaintResultBlock& s = *r.block;
    double a = 0;
    // Half the box width is half the bar's share of the visible volume, scaled to the used plot
    // width. A plot of 800, a fraction of 0.5 and a share of 0.1 give 400 * 0.1 * 0.5 = 20, a box
    // 40 wide. Without volume the box shrinks to one column.
    if (r.bar && s.totalVolume > 0)
        a = int(m_plotWidth * s.visibleFraction) * (double(r.bar->volume) / s.totalVolume) * 0.5;
    const int half = SafeInt(a);
    const int left = std::max(r.x - half, int(m_plot.left));
    const int right = r.x + half;
    HGDIOBJ old = SelectObject(h, pen);
    // The wick is drawn in two parts, from the high and the low to the body, so the box stays
    // empty inside.
    line(h, r.x, r.highRow, r.x, r.body.top);
    line(h, r.x, r.lowRow, r.x, r.body.bottom);
    MoveToEx(h, left, r.body.top, nullptr);
    LineTo(h, right, r.body.top);
    LineTo(h, right, r.body.bottom);
    LineTo(h, left, r.body.bottom);
    LineTo(h, left, r.body.top);
    SelectObject(h, old);
}

void CGraphics::DrawPointFigureBar(BarPaintRecord& r, HPEN upPen, HPEN downPen)
{
    HDC h = m_dc->m_hDC;
    const int c = r.body.right - r.body.left;
    const int half = c / 2;
    // The body's width c is the cell size, and as many whole cells as fit between high and low are
    // stacked from the high down, at least one. With c = 8 and rows 100 to 130, n is 3 and the
    // cells start at 100, 108 and 116. A zero width is caught before the division.
    int n = c == 0 ? 0 : std::max(1, std::abs(r.lowRow - r.highRow) / c);
    n = std::min(n, 4096);
    HGDIOBJ old = SelectObject(h, r.rising ? upPen : downPen);
    if (r.rising) {
        // A cell under two pixels wide can't hold a cross or a circle; a plain stroke stands in
        // for the column.
        if (half <= 0) {
            line(h, r.x, r.highRow, r.x, r.lowRow);
        } else {
            for (int k = 0, y = r.highRow; k < n; ++k, y += c) {
                line(h, r.x - half, y, r.x + half, y + 2 * half);
                line(h, r.x + half, y, r.x - half, y + 2 * half);
            }
        }
    } else if (c < 2) {
        line(h, r.x, r.highRow, r.x, r.lowRow);
    } else {
        HGDIOBJ oldBrush = SelectObject(h, GetStockObject(NULL_BRUSH));
        // c & ~1 rounds the height down to an even number, equal to the width of 2 * half, so the
        // circle stays round when c is odd.
        for (int k = 0, y = r.highRow; k < n; ++k, y += c)
            Ellipse(h, r.x - half, y, r.x + half, y + (c & ~1));
        SelectObject(h, oldBrush);
    }
    SelectObject(h, old);
}

// Labels up to two records in the same column x: first goes with row1 and second with row2,
// against the order of the row parameters. A null record is skipped.
void CGraphics::DrawHighLowMarks(int x, int row2, int row1, const MarkRecord* first,
                                 const MarkRecord* second)
{
    if (!m_dc || !m_owner || m_owner->IsHidden())
        return;
    HDC h = m_dc->m_hDC;
    selectFont(GetChartFont(12));
    m_anchorH = 0;
    m_anchorV = 4;
    const COLORREF oldText = m_dc->SetTextColor(ChartColour(CLR_ITEM_TEXT));
    HGDIOBJ oldPen = SelectObject(h, m_cursorPen);
    const int divisor = m_divisor ? m_divisor : 1;
    auto mark = [&](const MarkRecord* record, int row) {
        if (!record)
            return;
        std::string text;
        FormatValue(record->value / divisor, m_decimals, text);
        const SIZE size = measure(h, text);
        const int w = size.cx, th = size.cy;
        // Just the label is moved away from the plot's edges; the mark stays on its true row and
        // the connecting line slants. With top 50 and text height 12, a mark at row 55 gets its
        // label at row 56.
        int labelRow = row;
        if (labelRow < m_plot.top + th)
            labelRow = m_plot.top + th / 2;
        else if (labelRow > m_plot.bottom - th)
            labelRow = m_plot.bottom - th / 2;
        int start = x;
        // The text starts 5 pixels right of the mark: a mark closer than w + 5 to the right
        // edge puts its label to the left, so that no label runs past the plot.
        const bool leftward = x > m_plot.right - w - 5;
        if (leftward)
            start = m_plot.right - w - 5;
        line(h, x, row, start + 5, labelRow);
        DrawSymbol(x, row, 1, 2, "");
        const int dx = leftward ? -2 : 2;
        line(h, x, row, x + dx, row - 3);
        line(h, x, row, x + dx, row + 3);
        int textX = start + 5;
        // This puts the text left of the line's end. With the right edge at 500, w = 40 and x =
        // 480, start is 455 and textX 460; as 460 + 40 meets the edge, the text moves to 420 and
        // ends where the line does.
        if (textX + w == m_plot.right)
            textX -= w;
        if (g_chartStyle & 1) {
            // th - th / 2 gives the odd pixel to the lower half, so a height of 13 is covered in
            // full.
            RECT r{textX, labelRow - th / 2, textX + w, labelRow + th - th / 2};
            const bool plain = m_dc->IsPrinting() && m_dc->colourPrint == 0;
            HBRUSH brush = CreateSolidBrush(plain ? 0xFFFFFF : ChartColour(CLR_MARK_BACKGROUND));
            FillRect(h, &r, brush);
            DeleteObject(brush);
        }
        DrawText(textX, labelRow, text.c_str(), 0);
    };
    mark(first, row1);
    mark(second, row2);
    SelectObject(h, oldPen);
    SetTextColor(h, oldText);
    restoreFont();
}

// ---- drawing items ----

int CGraphics::PaintDrawItem(formula::MxDrawDataOther* item, POINT& p1, POINT& p2,
                             const ColorProperty* colour, int counter, int barWidth, HBRUSH brush)
{
    // Returns 0, except for -3 when the icon list of kind 1 is missing. What p1, p2 and p3 of the
    // item mean depends on its kind. The brush, if given, is selected for all kinds and put back
    // at the end.
    if (!m_dc || !item)
        return 0;
    HDC h = m_dc->m_hDC;
    HGDIOBJ oldBrush = brush ? SelectBrushPrint(m_dc, brush) : nullptr;
    const int scale = scaledDrawing ? printScale : 1;
    auto squares = [&](POINT a) {
        const int s = 2 * scale;
        DrawRectLines(a.x - s, a.y - s, a.x + s, a.y + s);
    };
    auto clampRow = [&](int y) {
        return std::clamp(y, int(m_plot.top), int(m_plot.bottom));
    };
    int result = 0;
    switch (item->kind) {
    case 1: {
        if (counter <= 0)
            break;
        const int x = p2.x - 8, y = p2.y;
        // Values 15 and 16 have images of their own; any other value is an index into the icon
        // list.
        if (item->p1 == 15 || item->p1 == 16) {
            const platform::CImage* image = GraphicsImage(item->p1 == 15 ? 1 : 2);
            if (image && image->IsValid()) {
                RECT destination{x, y, x + image->Width(), y + image->Height()};
                RECT margins{2, 0, 2, 0};
                CDrawGraph::DrawExtrudeBitmap(h, image, destination, margins);
            }
        } else {
            HIMAGELIST icons = GetChartImageList(2);
            if (!icons) {
                result = -3;
                break;
            }
            ImageList_Draw(icons, item->p1, h, x, y, ILD_TRANSPARENT);
        }
        break;
    }
    case 2: {
        squares(p1);
        squares(p2);
        POINT a = p1, b = p2;
        const double dx = double(b.x - a.x);
        // The line is held as y = k * x + i, with i taken at the midpoint. A vertical line has no
        // slope; it skips the extensions below and is drawn as the plain segment.
        const double k = dx != 0 ? (b.y - a.y) / dx : 0;
        const double i = (a.y + b.y) / 2.0 - (a.x + b.x) * k / 2;
        auto onLine = [&](int x) {
            POINT p{x, SafeInt(k * x + i)};
            // A point outside the plot slides along the line to the edge row, which keeps the
            // slope. For (100,100) to (200,150), k is 0.5 and i is 50; at x = 500 the row is 300,
            // so with a bottom of 250 the point becomes (400,250).
            if (p.y < m_plot.top || p.y > m_plot.bottom) {
                const int row = p.y < m_plot.top ? m_plot.top : m_plot.bottom;
                if (k != 0)
                    p.x = SafeInt((row - i) / k);
                p.y = row;
            }
            return p;
        };
        if (dx != 0) {
            // p3 = 1 draws from p2 to the right edge, 2 from the left edge to p1, 3 from edge to
            // edge, and any other value the segment itself. The ends are replaced last because
            // onLine needs just k and i.
            if (item->p3 == 1 || item->p3 == 3)
                b = onLine(m_plot.right);
            if (item->p3 == 2 || item->p3 == 3)
                a = onLine(m_plot.left);
            if (item->p3 == 1)
                a = p2;
            if (item->p3 == 2)
                b = p1;
        }
        line(h, a.x, a.y, b.x, b.y);
        break;
    }
    case 3: {
        selectFont(GetChartFont(12));
        m_anchorH = 0;
        m_anchorV = 4;
        const COLORREF c = (g_chartStyle & 1) ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (colour ? colour->colour : 0);
        const COLORREF oldText = m_dc->SetTextColor(c & 0xFFFFFF);
        HGDIOBJ oldPen = SelectObject(h, m_cursorPen);
        // strnlen bounds the read, as the text may fill its array without a closing zero.
        const std::string text(item->text, strnlen(item->text, sizeof item->text));
        const SIZE size = measure(h, text);
        int x = std::min(int(p2.x), int(m_plot.right) - int(size.cx) - 5);
        // In a plot lower than two text heights the upper bound would fall below the lower one,
        // which std::clamp doesn't allow; the max prevents that.
        int y = std::clamp(int(p2.y), int(m_plot.top + size.cy), std::max(int(m_plot.top + size.cy), int(m_plot.bottom - size.cy)));
        if (g_chartStyle & 1) {
            RECT r{x + 5, y - size.cy / 2, x + 5 + size.cx, y + size.cy - size.cy / 2};
            const bool plain = m_dc->IsPrinting() && m_dc->colourPrint == 0;
            HBRUSH fill = CreateSolidBrush(plain ? 0xFFFFFF : ChartColour(CLR_QUOTE_HIGHLIGHT));
            FillRect(h, &r, fill);
            DeleteObject(fill);
        }
        DrawText(x + 5, y, text.c_str(), 0);
        SelectObject(h, oldPen);
        SetTextColor(h, oldText);
        restoreFont();
        break;
    }
    case 4:
        // A path is spread over several items: a nonzero p1 starts it and zero draws on from the
        // DC's current position, so nothing may move that position between them.
        if (item->p1 != 0)
            MoveToEx(h, p1.x, p1.y, nullptr);
        else
            LineTo(h, p1.x, p1.y);
        break;
    case 5: {
        // Multiplying before dividing keeps the fraction: p1 = 3 and a bar width of 8 give 24 / 6
        // = 4, not 3. The sides are widened by this much and held inside the plot.
        const int half = item->p1 * barWidth / 6;
        RECT r{std::max(int(p1.x) - half, int(m_plot.left)), std::min(p1.y, p2.y),
               std::min(int(p2.x) + half, int(m_plot.right)), std::max(p1.y, p2.y)};
        // Rectangle paints nothing for a box without width or height, so a flat one is drawn as a
        // line. A nonzero p2 makes the box hollow.
        if (item->p1 == 0 || (r.right != r.left && r.bottom != r.top)) {
            HGDIOBJ old = nullptr;
            if (item->p2)
                old = SelectObject(h, GetStockObject(NULL_BRUSH));
            Rectangle(h, r.left, r.top, r.right, r.bottom);
            if (old)
                SelectObject(h, old);
        } else {
            line(h, r.left, r.top, r.right, r.bottom);
        }
        break;
    }
    case 6: {
        const ColorProperty* entry = GetChartColor(item->p1 == 1 ? CLR_UP : CLR_FLAT);
        HPEN pen = MakeEntryPen(entry);
        HGDIOBJ old = SelectObject(h, pen);
        line(h, p1.x, p1.y, p2.x, p2.y);
        DrawSymbol(p1.x, p1.y, 8, barWidth, "");
        SelectObject(h, old);
        DeleteObject(pen);
        break;
    }
    case 7: {
        if (item->p1 != 1)
            break;
        HPEN solid = CreatePen(PS_SOLID, 2, 0xdbdb);
        HPEN dashDot = CreatePen(PS_DASHDOT, 0, 0xdbdb);
        HGDIOBJ old = SelectObject(h, solid);
        const int w = barWidth * scale;
        const double s3 = std::sqrt(3.0);
        const int s = 4 * scale;
        auto triangle = [&](int x) {
            HGDIOBJ op = SelectObject(h, dashDot);
            // An equilateral triangle with side 2 * s, centred 5 pixels above p1. With s = 4 its
            // base lies 2 pixels below that centre and its tip 4 above.
            POINT t[3] = {{x - s, p1.y - 5 + int(s * s3 / 3)}, {x + s, p1.y - 5 + int(s * s3 / 3)},
                          {x, p1.y - 5 - int(2 * s * s3 / 3)}};
            Polygon(h, t, 3);
            SelectObject(h, op);
        };
        if (item->p3 == 1) {
            const COLORREF oldText = m_dc->SetTextColor(ChartColour(CLR_UP));
            // The "B" mark stands one and a half bar widths left of p1 and is joined to p2 by a
            // line; the "S" mark sits at p1 without one.
            const int x = SafeInt(p1.x - 1.5 * barWidth);
            TextOut(h, x - w / 2, p1.y - w / 2, "B", 1);
            line(h, x, p1.y, p2.x, p2.y);
            triangle(x);
            SetTextColor(h, oldText);
        } else if (item->p3 == 2) {
            const COLORREF oldText = m_dc->SetTextColor(ChartColour(CLR_DOWN));
            TextOut(h, p1.x - w / 2, p1.y - w / 2, "S", 1);
            triangle(p1.x);
            SetTextColor(h, oldText);
        } else {
            line(h, p1.x, p1.y, p2.x, p2.y);
        }
        SelectObject(h, old);
        DeleteObject(solid);
        DeleteObject(dashDot);
        break;
    }
    case 8: {
        const double slope = item->value;
        // A usable slope replaces the row of p2, and since p2 is a reference the caller sees the
        // new row. With p1 at (100,200), p2.x = 150 and slope -0.5, the row becomes 175.
        if (slope != 0 && std::isfinite(slope))
            p2.y = clampRow(SafeInt((p2.x - p1.x) * slope + p1.y));
        squares(p1);
        squares(p2);
        // p2 reflected through p1: (150,175) around (100,200) gives (50,225). Just the row is
        // clamped, so a clamped ray changes its slope.
        const POINT mirrored{2 * p1.x - p2.x, clampRow(2 * p1.y - p2.y)};
        // p3 = 1 draws the mirrored ray alone, 2 draws both, and any other value the ray to p2
        // alone.
        if (item->p3 == 1) {
            line(h, p1.x, p1.y, mirrored.x, mirrored.y);
        } else {
            line(h, p1.x, p1.y, p2.x, p2.y);
            if (item->p3 == 2)
                line(h, p1.x, p1.y, mirrored.x, mirrored.y);
        }
        break;
    }
    default: break;
    }
    if (oldBrush)
        SelectObject(h, oldBrush);
    return result;
}

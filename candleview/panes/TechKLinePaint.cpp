// The K-line pane's painting: value range, gaps, candles, signals and the owner's top layer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ManagerBase.h"
#include "TechKLineImp.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"

namespace {

// Works out the pane's price range and paints it. CalcValueRange scans the visible bars and stores
// the extremes, the volume and up to three price gaps; Draw takes the range from the owner, sets
// up the scale, and paints grid, candles, gaps and the owner's top layer in that order. paintGap
// depends on the gaps found by the scan. DrawTradeSignals records where its icons lie in
// m_signalHits, which Draw empties and the mouse code tests.
int clampToInt(double v)
{
    // std::clamp would let NaN through, and converting NaN or an out-of-range double to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -2147483000.0, 2147483000.0));
}

bool sameNameNoCase(const char* a, const char* b)
{
    // toupper is undefined for negative values other than EOF, hence the cast of bytes that may be
    // signed.
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // Both strings must have ended here, so a mere prefix does not match.
    return *a == *b;
}

} // namespace

int CTechKLineImp::IsRisingBar(int index)
{
    const auto* all = bars();
    if (!all || index < 0 || size_t(index) >= all->size())
        return 0;
    const common::KlineBar& bar = (*all)[size_t(index)];
    if (index >= 1) {
        const double previous = (*all)[size_t(index) - 1].close;
        // A bar that closes where it opened is judged by the previous close: open and close 1000
        // after 990 counts as rising.
        return bar.close > bar.open || (bar.close == bar.open && bar.close >= previous) ? 1 : 0;
    }
    // The first bar has no predecessor and is measured against the security's previous close, or 0
    // without a security.
    const common::CodeProperty* code = security();
    return bar.close >= (code ? code->preClose : 0) ? 1 : 0;
}

int CTechKLineImp::CalcRangeOffset(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                   RECT graphRect, formula::MxDrawData* outCell)
{
    if (!m_owner || m_owner->GetTechType() != 2 || !m_owner->IsPanMode() || !maxCell || !minCell || !outCell)
        return 0;
    const float height = float(graphRect.bottom - graphRect.top);
    if (height == 0)
        return 0;
    // Converts the pixel offset into price: a range of 1000 to 1200 over 400 pixels with an offset
    // of 50 gives 25.
    outCell->value = float(maxCell->value - minCell->value) / height * float(m_offsetPixels);
    return 1;
}

// Returns 0 without an owner or bars; with no bars the maximum and minimum are set to 0 and
// refCell is left alone. The marks are reset first, so an early return leaves no old extremes
// behind.
int CTechKLineImp::CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                  formula::MxDrawData* refCell)
{
    m_lowest = MarkRecord{};
    m_highest = MarkRecord{};
    if (!m_owner)
        return 0;
    double runMax = -2147483648.0, runMin = 2147483647.0, reference = 0;
    const auto* all = bars();
    if (!all || all->empty()) {
        if (maxCell)
            maxCell->value = 0;
        if (minCell)
            minCell->value = 0;
        return 0;
    }
    int first, last;
    visibleRange(first, last);
    m_block.totalVolume = 0;
    if (m_slotCount != 0)
        m_block.visibleFraction = float(last - first) / float(m_slotCount);
    for (int i = 0; i < 3; ++i) {
        m_gapRects[i] = RECT{};
        m_gaps[i] = PriceGap{};
    }
    const bool gapSearch = IsGapMarkOff() == 0;
    // Each pass rescans the same bars and keeps a different gap: pass 1 the newest, pass 2 the
    // next older, pass 3 the one before that. The extremes come out the same each time, but volume
    // would be tripled if it were not limited to pass 1.
    for (int pass = 1; pass <= 3; ++pass) {
        // The zone of prices covered so far, scanning back from the newest visible bar.
        double zoneHigh = 0, zoneLow = 0;
        int zoneHighBar = -1, zoneLowBar = -1;
        bool zoneSet = false;
        bool taken = false;
        int counted = 1;
        for (int i = last - 1; i >= first; --i) {
            const common::KlineBar& bar = (*all)[size_t(i)];
            // Bars with such a small time count for nothing here: not for range, marks, volume or
            // gaps. If the first visible bar is one, reference stays 0.
            if (bar.time < 1000000000ull)
                continue;
            if (bar.low < runMin) {
                runMin = bar.low;
                m_lowest = MarkRecord{i, bar.low};
            }
            if (bar.high > runMax) {
                runMax = bar.high;
                m_highest = MarkRecord{i, bar.high};
            }
            // The reference is the close of the leftmost visible bar, so it changes as the view
            // moves.
            if (i == first)
                reference = bar.close;
            if (pass == 1)
                m_block.totalVolume += double(bar.volume);
            if (!gapSearch || taken)
                continue;
            // Fractions of a stored price unit are dropped, so they cannot create a gap by
            // themselves.
            const double low = std::trunc(bar.low), high = std::trunc(bar.high);
            if (!zoneSet) {
                zoneHigh = high;
                zoneLow = low;
                zoneHighBar = zoneLowBar = i;
                zoneSet = true;
                continue;
            }
            PriceGap gap;
            // An older bar wholly above the zone means the price fell. With a zone of 1000 to 1050
            // and an older low of 1080, the gap runs from 1050 to 1080.
            if (low > zoneHigh) {
                gap = PriceGap{low, zoneHigh, i, zoneHighBar, true};
            } else if (high < zoneLow) {
                gap = PriceGap{zoneLow, high, zoneLowBar, i, true};
            }
            if (gap.found) {
                // counted is the number of the gap just met, so pass 2 steps over the first and
                // keeps the second. After that the loop goes on for the extremes alone.
                if (counted >= pass) {
                    m_gaps[pass - 1] = gap;
                    taken = true;
                    continue;
                }
                ++counted;
            }
            // The zone grows with every bar scanned, across gaps too, so a gap found further back
            // is one that no newer counted bar has traded into.
            if (high > zoneHigh) {
                zoneHigh = high;
                zoneHighBar = i;
            }
            if (low < zoneLow) {
                zoneLow = low;
                zoneLowBar = i;
            }
        }
    }
    if (m_gaps[2].found && m_gaps[0].found && m_gaps[2].upper == m_gaps[0].upper &&
        m_gaps[2].lower == m_gaps[0].lower)
        m_gaps[2] = PriceGap{};
    // Guards the divisions; with no positive reference the earlier ratios stay. A reference of
    // 1000 and a high of 1100 give 0.1.
    if (reference > 0) {
        m_riseRatio = float(std::fabs(m_highest.value - reference) / reference);
        m_fallRatio = float(std::fabs(reference - m_lowest.value) / reference);
    }
    // A switched-on margin replaces the scanned extreme on its side: reference 1000 with an upper
    // margin of 0.1 gives 1100, whatever the highs are.
    double maximum = m_upperOn ? (1 + m_upperMargin) * reference : runMax;
    double minimum = m_lowerOn ? (1 - m_lowerMargin) * reference : runMin;
    if (maxCell)
        maxCell->value = maximum;
    if (minCell)
        minCell->value = minimum;
    if (refCell)
        refCell->value = reference;
    // Both ends move by the same amount, so the view shifts without changing its span.
    if (m_offsetSwitch && maxCell && minCell) {
        formula::MxDrawData offset;
        if (CalcRangeOffset(maxCell, minCell, m_graphRect, &offset) == 1) {
            maxCell->value += offset.value;
            minCell->value += offset.value;
        }
    }
    return 1;
}

void CTechKLineImp::DrawBottomLine(HDC dc)
{
    if (!dc)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, ChartColour(CLR_TREND_HALF_HOUR));
    HGDIOBJ old = SelectObject(dc, pen);
    // The rectangle's bottom edge is exclusive, so the last visible row is one above it.
    MoveToEx(dc, m_rect.left, m_rect.bottom - 1, nullptr);
    LineTo(dc, m_rect.right, m_rect.bottom - 1);
    // The pen must be deselected before it is deleted, as GDI does not free an object that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(pen);
    if (m_owner && m_scale && !IsHidden()) {
        // Opens its own BeginDraw and EndDraw pair, which is why Draw calls this method before
        // starting its own.
        CMxBaseDC wrapper(dc);
        m_scale->BeginDraw(&wrapper);
        m_owner->DrawTopLayer(m_scale);
        m_scale->EndDraw();
    }
}

BOOL CTechKLineImp::Draw(HDC dc)
{
    // Emptied ahead of the early returns, so the mouse cannot hit icons of an earlier paint.
    m_signalHits.clear();
    if (!m_owner || !m_scale || !dc || m_slots.empty())
        return -1;
    const RECT margins = GetScaleMargins();
    // Without room for a graph, at most 40 pixels with a top margin of 20, just the bottom line
    // and the top layer are painted.
    if (IsRectEmpty(&m_graphRect) || (m_rect.bottom - m_rect.top) <= 2 * margins.top) {
        DrawBottomLine(dc);
        return 0;
    }
    CMxBaseDC wrapper(dc);
    m_scale->BeginDraw(&wrapper);
    double maximum = 2147483647.0, minimum = 2147483647.0, reference = 2147483647.0;
    m_owner->GetMainValueRange(maximum, minimum, reference);
    if (!std::isfinite(maximum) || !std::isfinite(minimum)) {
        maximum = minimum = 0;
    }
    // Grid rows and the label step of the range.
    int rows = 0;
    int high = clampToInt(maximum), low = clampToInt(minimum);
    float perPixel = 0;
    int64_t step = 0;
    CalcAxisScale(m_graphRect.bottom - m_graphRect.top, rows, high, low, perPixel, step);
    // The range is taken back from high and low after the axis calculation, so candles and grid
    // rows share the same ends.
    maximum = high;
    minimum = low;
    m_scale->SetGridDivisions(rows);
    m_scale->SetValueSteps(rows * m_scale->valueInterval);
    m_scale->SetLabelStep(step);
    // Number format: the security's unit and decimals.
    const common::CodeProperty* code = security();
    double unit = 1000;
    int decimals = 2;
    if (code && !code->codeId.code.empty()) {
        unit = code->priceScale != 0 ? code->priceScale : 1;
        decimals = code->priceDecimals;
    }
    if (m_decimalsUse)
        decimals = m_decimalsOverride;
    // Added after the override, so period code 0 shows one extra decimal in either case.
    if (m_owner->GetPeriodCode() == 0)
        ++decimals;
    // Both -1 and 2147483647 mean that there is no reference; the base is then 0.
    const double base = (reference != -1 && reference != 2147483647.0) ? reference : 0;
    m_scale->SetValueRange(minimum, maximum, base, clampToInt(unit), decimals);
    m_scale->SetScaleType(m_owner->GetAxisMode());
    m_scale->DrawGrid(1, 0);
    m_scale->DrawAxes();
    const auto* all = bars();
    if (all && !all->empty()) {
        // The bar painter and the signals read the result lines.
        std::lock_guard<std::mutex> lock(m_resultLock);
        int first, last;
        visibleRange(first, last);
        // Slots count from 0 while bars start at first, so slot k shows bar first + k.
        const SlotRange slots{m_slots.data(), 0, m_slotCount};
        const BarRange range{all->data(), first, last - first};
        const ColorProperty* up = GetChartColor(CLR_KLINE_UP);
        const ColorProperty* down = GetChartColor(CLR_KLINE_DOWN);
        const ColorProperty* upFill = GetChartColor(CLR_KLINE_UP_FILL);
        const ColorProperty* downFill = GetChartColor(CLR_KLINE_DOWN_FILL);
        if (m_owner->GetTechType() == 2 && m_owner->IsPanMode())
            m_scale->DrawKLinePanned(&m_block, slots, range, int(m_bodyWidth), up, down, upFill, downFill, 0, 0, 0);
        else
            m_scale->DrawKLine(&m_block, slots, range, int(m_bodyWidth), up, down, upFill, downFill, 0, 0, 0);
        // Gaps go over the candles and must come before EndDraw, because paintGap draws on the
        // scale's current device context.
        for (int i = 0; i < 3; ++i)
            if (m_gapDisplay[i])
                paintGap(i, first);
    }
    m_owner->DrawTopLayer(m_scale);
    m_scale->EndDraw();
    return 0;
}

void CTechKLineImp::paintGap(int i, int first)
{
    const PriceGap& gap = m_gaps[i];
    if (!gap.found || !(gap.upper > gap.lower))
        return;
    // The zone starts at the older of the gap's two bars and runs to the right margin.
    const int earlier = std::min(gap.upperBar, gap.lowerBar);
    const int slot = earlier - first;
    if (slot < 0 || slot > m_slotCount - 1 || size_t(slot) >= m_slots.size())
        return;
    CMxBaseDC* dc = m_scale->GetDC();
    if (!dc)
        return;
    HDC h = dc->m_hDC;
    RECT zone{int(m_slots[size_t(slot)].x), ValueToY(gap.upper), m_rect.right - m_scale->MarginRight(),
              ValueToY(gap.lower)};
    // ValueToY gives -1 for a price outside the scale. Both edges are then computed without that
    // check, so a partly visible gap keeps its true extent.
    if (zone.top < 0 || zone.bottom < 0) {
        const RECT& plot = m_scale->PlotRect();
        zone.top = m_scale->PlotRect().bottom - m_scale->ValueToHeight(gap.upper);
        zone.bottom = plot.bottom - m_scale->ValueToHeight(gap.lower);
    }
    m_gapRects[i] = zone;
    HBRUSH brush = CreateSolidBrush(ChartColour(CLR_GAP));
    FillRect(h, &zone, brush);
    DeleteObject(brush);
    const COLORREF oldText = dc->SetTextColor(ChartColour(CLR_ITEM_TEXT));
    FontProperty* font = GetChartFontEntry(FNT_ITEM_TEXT);
    HGDIOBJ oldFont = font && font->font ? SelectObject(h, font->font) : nullptr;
    const common::CodeProperty* code = security();
    double unit = 1000;
    int decimals = 2;
    if (code && !code->codeId.code.empty()) {
        unit = code->priceScale != 0 ? code->priceScale : 1;
        decimals = code->priceDecimals;
    }
    decimals = std::clamp(decimals, 0, 10);
    char format[32], text[128];
    std::snprintf(format, sizeof format, "%%.%df-%%.%df", decimals, decimals);
    // If the upper edge belongs to the older bar, the price fell: the label reads high to low and
    // sits above the zone. Otherwise it reads low to high below it.
    const bool downward = gap.upperBar == earlier;
    if (downward)
        std::snprintf(text, sizeof text, format, gap.upper / unit, gap.lower / unit);
    else
        std::snprintf(text, sizeof text, format, gap.lower / unit, gap.upper / unit);
    SIZE size{};
    GetTextExtentPoint32(h, text, int(std::strlen(text)), &size);
    RECT box = downward ? RECT{zone.left, zone.top - (size.cy + 2), zone.right, zone.top}
                        : RECT{zone.left, zone.bottom, zone.right, zone.bottom + size.cy + 2};
    // A label wider than the zone grows to the left, so it does not run into the right margin.
    if (size.cx > box.right - box.left)
        box.left = box.right - size.cx - 2;
    ::DrawText(h, text, -1, &box, DT_SINGLELINE | DT_VCENTER);
    m_gapLabels[i] = text;
    m_gapLabelRects[i] = box;
    if (oldFont)
        SelectObject(h, oldFont);
    SetTextColor(h, oldText);
}

void CTechKLineImp::DrawTradeSignals(CMxBaseDC* dc, int barIndex, int x, int yHigh, int yLow)
{
    if (m_tradeName.empty() || m_tradeResults.empty() || !dc)
        return;
    struct Kind {
        const char* name;
        int kind, icon, selected;
        bool below;
    };
    // The columns are name, kind, normal icon, selected icon and side. kind also picks the tip
    // text in MouseMove.
    static const Kind kinds[] = {{"ENTERLONG", 1, 8, 10, true}, {"EXITLONG", 2, 13, 15, false},
                                 {"ENTERSHORT", 3, 9, 11, false}, {"EXITSHORT", 4, 12, 14, true}};
    for (const formula::FormulaLine* line : m_tradeResults) {
        if (!line || !(line->style & 0x200000) || !line->values || barIndex < 0 || barIndex >= line->count)
            continue;
        const double v = line->values[barIndex].value;
        // 2147483647 marks a bar without a value. A value counts once its whole part is non-zero:
        // 0.5 gives no signal, 1 does.
        if (v == 2147483647.0 || !std::isfinite(v) || std::trunc(v) == 0)
            continue;
        // The length is bounded by the array, since a name that fills it may have no terminator.
        const std::string name(line->name, strnlen(line->name, sizeof line->name));
        for (const Kind& k : kinds) {
            if (!sameNameNoCase(name.c_str(), k.name))
                continue;
            // Leaves 2 pixels between candle and icon: with yHigh = 100 the 16-pixel icon covers
            // 82 to 98.
            const int top = k.below ? yLow + 2 : yHigh - 18;
            int left = x - 8;
            if (left <= m_rect.left)
                left = m_rect.left + 1;
            // Recorded even when there is no image list, so the tip and the click still work at
            // that spot.
            m_signalHits.push_back(SignalHit{left, top, k.kind, top + 16});
            if (HIMAGELIST images = GetChartImageList(0))
                ImageList_Draw(images, m_signalSelected ? k.selected : k.icon, dc->m_hDC, left, top, ILD_TRANSPARENT);
            break;
        }
    }
}

BOOL CTechKLineImp::DrawOverlay(HDC dc)
{
    if (m_tip && dc)
        m_tip->Draw(dc);
    return 0;
}

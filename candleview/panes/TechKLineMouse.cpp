// The K-line pane's mouse, tip and hit tests.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ManagerBase.h"
#include "TechKLineImp.h"

#include "datacenter/ICodePropertyMng.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"
#include "holder/IRegionNode.h"
#include "util/ValueFormatter.h"

namespace {
// Turns pointer positions into candles, trade signals, slots and prices for the K-line pane, and
// fills the tip for whatever is under the pointer. m_slots holds the centre x of the screen slots,
// visibleRange gives the first visible bar and the one past the last, and bar index = first + slot
// ties the two together. Vertical positions come from m_scale. Signal tests use m_signalHits,
// which painting refills, so they answer for the last paint.
bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
} // namespace

// The slot gives the x position and the bar gives the prices, so the caller must pass a matching
// pair, barIndex = first + slot. Returns false, with box untouched, when either is out of range.
bool CTechKLineImp::barBox(int slot, int barIndex, RECT& box)
{
    const auto* all = bars();
    if (!all || !m_scale || slot < 0 || size_t(slot) >= m_slots.size() || barIndex < 0 ||
        size_t(barIndex) >= all->size())
        return false;
    const common::KlineBar& bar = (*all)[size_t(barIndex)];
    // The half width is an integer division: with x = 100 and a body 7 wide, left is 97 and right
    // is 104, and as inside() leaves out the right edge, columns 97 to 103 count.
    const int left = int(m_slots[size_t(slot)].x - float(int(m_bodyWidth) / 2));
    const int right = left + int(m_bodyWidth);
    const RECT& plot = m_scale->PlotRect();
    // ValueToHeight counts upwards from the plot's bottom, so it is subtracted: with bottom 400
    // and height 150 the high lies at y = 250.
    int top = plot.bottom - m_scale->ValueToHeight(bar.high);
    int bottom = plot.bottom - m_scale->ValueToHeight(bar.low);
    box = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // A flat bar still has a row to point at.
    if (box.bottom == box.top)
        ++box.bottom;
    // A body narrower than one pixel truncates to width 0, which inside() could not match.
    if (box.right == box.left)
        ++box.right;
    return true;
}

// One flag serves the title and all icons: a hit on either selects the whole set, and a click
// elsewhere clears it. Returns 1 when the click was taken.
BOOL CTechKLineImp::MouseDown(UINT, POINT point, mxRefMouseMsg*)
{
    const int had = m_signalSelected;
    m_signalSelected = 0;
    bool hit = inside(m_tradeTitleRect, point.x, point.y);
    // A hit record stores no right edge; 16 is the icon width and must agree with the box laid out
    // in DrawTradeSignals.
    for (const SignalHit& s : m_signalHits)
        if (inside(RECT{s.left, s.top, s.left + 16, s.bottom}, point.x, point.y))
            hit = true;
    if (hit) {
        m_signalSelected = 1;
        IDrawTipNotify_Invalidate(RECT{});
        return 1;
    }
    // A repaint is needed here only if the icons were shown selected before this click.
    if (had)
        IDrawTipNotify_Invalidate(RECT{});
    return 0;
}

BOOL CTechKLineImp::MouseDBDown(UINT, POINT point, mxRefMouseMsg*)
{
    if (!m_owner || !m_scale || m_slots.empty())
        return 0;
    int first, last;
    visibleRange(first, last);
    // The second bound stops at the laid-out slots when the visible range holds more bars than
    // that.
    for (int i = first; i < last && i - first < m_slotCount; ++i) {
        RECT box;
        if (barBox(i - first, i, box) && inside(box, point.x, point.y))
            return 1;
    }
    return 0;
}

BOOL CTechKLineImp::MouseMove(UINT flags, POINT point, mxRefMouseMsg*)
{
    if (!m_owner || !m_tip || !m_scale)
        return 0;
    // The old tip area is emptied first, so leaving a candle for blank space does not leave its
    // tip active.
    m_tipAnchor = RECT{};
    m_tip->ModifyRect(0, RECT{});
    int first, last;
    visibleRange(first, last);
    const auto* all = bars();
    const common::CodeProperty* code = security();
    bool found = false;
    if (all && code && !m_slots.empty()) {
        const int decimals = std::clamp(code->priceDecimals, 0, 10);
        // Prices are stored multiplied by priceScale: 12340 with scale 1000 shows as 12.34. A zero
        // scale becomes 1 to avoid dividing by zero.
        const double unit = code->priceScale != 0 ? code->priceScale : 1;
        for (int i = first; i < last && i - first < m_slotCount; ++i) {
            RECT box;
            if (!barBox(i - first, i, box) || !inside(box, point.x, point.y))
                continue;
            const common::KlineBar& bar = (*all)[size_t(i)];
            int64_t time = 0;
            m_owner->GetBarTime(time, i);
            // Dropping the last four digits leaves the date: 202403150930 becomes 20240315, split
            // below into 2024/03/15.
            const int64_t date = time / 10000;
            char title[32];
            std::snprintf(title, sizeof title, "%04d/%02d/%02d", int(date / 10000 % 10000),
                          int(date / 100 % 100), int(date % 100));
            char format[32], text[128];
            // Builds the row format at run time: 2 decimals give "%s: %.2f". The clamp above keeps
            // the digit count sane for the buffers.
            std::snprintf(format, sizeof format, "%%s: %%.%df", decimals);
            CDrawTipDataArray rows;
            const double prices[4] = {bar.open, bar.high, bar.low, bar.close};
            for (int k = 0; k < 4; ++k) {
                std::snprintf(text, sizeof text, format, m_captions[k].c_str(), prices[k] / unit);
                rows.emplace_back(int(rows.size()), text);
            }
            char number[kValueTextSize] = {};
            const int lot = code->lotSize > 0 ? code->lotSize : 1;
            FormatDoubleText(double(bar.volume) / lot, decimals, number);
            std::snprintf(text, sizeof text, "%s:%s", m_captions[4].c_str(), number);
            rows.emplace_back(int(rows.size()), text);
            FormatDoubleText(bar.amount, decimals, number);
            std::snprintf(text, sizeof text, "%s:%s", m_captions[7].c_str(), number);
            rows.emplace_back(int(rows.size()), text);
            // The first bar has no predecessor, so its change shows as 0. Otherwise a close of
            // 1025 after 1000 gives 2.5.
            const double previous = i > 0 ? (*all)[size_t(i) - 1].close : 0;
            const double change = i > 0 && previous != 0 ? (bar.close - previous) / previous * 100 : 0;
            FormatValueText(change, 0, 1, 2, number, short(0x2400));
            // The plus sign takes the place of a leading blank, so the text keeps its length;
            // without a blank there, no sign is added.
            if (change > 0 && number[0] == ' ')
                number[0] = '+';
            std::snprintf(text, sizeof text, "%s:%s", m_captions[5].c_str(), number);
            rows.emplace_back(int(rows.size()), text);
            FormatValueText(bar.turnoverRate, 0, 1, 2, number, short(0x2400));
            std::snprintf(text, sizeof text, "%s:%s", m_captions[6].c_str(), number);
            rows.emplace_back(int(rows.size()), text);
            // An ex-rights day tells its figures, each one the record holds.
            if (const common::ExcludeRightInfo* rights = m_owner->ExRightsShownOn(int(date))) {
                const std::pair<const char*, double> figures[] = {{"每股送转", rights->bonusPerShare},
                                                                  {"每股配股", rights->allotPerShare},
                                                                  {"配股价", rights->allotPrice},
                                                                  {"每股派息", rights->dividendPerShare}};
                for (const auto& [caption, value] : figures)
                    if (value != 0) {
                        std::snprintf(text, sizeof text, "%s:%.4g", caption, value);
                        rows.emplace_back(int(rows.size()), text);
                    }
            }
            m_tipAnchor = box;
            m_tipTitle = title;
            m_tipRows = rows;
            m_tip->ModifyRect(0, box);
            m_tip->ModifyData(0, m_tipTitle, m_tipRows);
            found = true;
            break;
        }
    }
    // Signals are tried after the candles, so a candle wins where both cover the point.
    if (!found) {
        static const char* const meanings[5] = {"", "多头买入", "多头卖出", "空头卖出", "空头买入"};
        for (const SignalHit& s : m_signalHits) {
            const RECT box{s.left, s.top, s.left + 16, s.bottom};
            if (!inside(box, point.x, point.y))
                continue;
            m_tipAnchor = box;
            m_tipTitle = m_tradeName;
            // kind is the number set by the table in DrawTradeSignals and indexes meanings
            // directly; the two must stay in step.
            m_tipRows = CDrawTipDataArray{CDrawTipData(0, meanings[std::clamp(s.kind, 0, 4)])};
            m_tip->ModifyRect(0, box);
            m_tip->ModifyData(0, m_tipTitle, m_tipRows);
            break;
        }
    }
    // The tip handles the move last, once its area and rows match the new position.
    return m_tip->MouseMove(flags, point) ? 1 : 0;
}

// ---- IDrawTipNotify ----

void CTechKLineImp::IDrawTipNotify_Invalidate(RECT rect)
{
    if (m_owner)
        m_owner->Invalidate(rect);
}
void CTechKLineImp::IDrawTipNotify_MouseDown(int, int) {}
HWND CTechKLineImp::IDrawTipNotify_GetHandle()
{
    if (m_pRegionNode)
        return m_pRegionNode->GetHostWnd();
    return m_owner ? m_owner->GetHostWnd() : nullptr;
}

// ---- hit tests ----

int CTechKLineImp::GetBarX(int index, int secondIndex)
{
    // While second slots exist, a non-negative secondIndex takes precedence over index, and one
    // past their end gives -1.
    if (!m_secondSlots.empty() && secondIndex >= 0)
        return size_t(secondIndex) < m_secondSlots.size() ? int(m_secondSlots[size_t(secondIndex)].x) : -1;
    // A negative index asks for an inset of the scale rather than a bar position; the style bit
    // chooses the right or the left one.
    if (index < 0) {
        const RECT insets = GetScaleRect(0);
        return (m_styleFlags & 0x2000000) ? insets.right : insets.left;
    }
    const auto* all = bars();
    const int count = all ? int(all->size()) : 0;
    if (index <= std::min(m_slotCount, count) && size_t(index) < m_slots.size())
        return int(m_slots[size_t(index)].x);
    return -1;
}

int CTechKLineImp::GetCloseY(int index)
{
    const auto* all = bars();
    int first, last;
    visibleRange(first, last);
    const int i = first + index;
    // index counts from the first visible bar. A negative one is refused by itself, because with
    // first = 100 an index of -1 would name bar 99, which exists but is off screen.
    if (!all || !m_scale || index < 0 || size_t(i) >= all->size())
        return 0;
    return m_scale->PlotRect().bottom - m_scale->ValueToHeight((*all)[size_t(i)].close);
}

int CTechKLineImp::ClampY(int y)
{
    const RECT insets = GetScaleRect(0);
    // The upper bound is raised to at least the lower one, since std::clamp is undefined when they
    // cross, as in a pane shorter than its two insets.
    return std::clamp(y, int(m_rect.top + insets.top), std::max(int(m_rect.top + insets.top), int(m_rect.bottom - insets.bottom)));
}

int CTechKLineImp::ValueToY(double value)
{
    // Written as a negated test so that NaN fails too. paintGap relies on -1 to learn that a price
    // is outside the scale.
    if (!m_scale || !(value >= m_scale->Minimum() && value <= m_scale->Maximum()))
        return -1;
    return m_scale->PlotRect().bottom - m_scale->ValueToHeight(value);
}

// Returns a slot number counted from the left, not an index into the bars. A negative wanted takes
// the first match; otherwise wanted is preferred among several matches.
int CTechKLineImp::HitBarIndex(int x, int y, int wanted)
{
    if (m_dwStyle == 0 || IsHidden() || !inside(m_rect, x, y))
        return -1;
    if (m_slots.empty() || m_slotCount <= 0)
        return 0;
    int first, last;
    visibleRange(first, last);
    const auto* all = bars();
    const int count = all ? int(all->size()) : 0;
    int n = last - first;
    if (n == 0 || n > count)
        n = count;
    const int lastSlot = std::max(0, std::min(m_slotCount, n) - 1);
    // Beyond the last candle's centre the pointer sticks to that candle, so blank space on the
    // right still selects one.
    if (x > m_slots[size_t(lastSlot)].x)
        return lastSlot;
    if (x < m_slots[0].x)
        return 0;
    int match = 0;
    for (int i = 0; i <= lastSlot; ++i) {
        const float sx = m_slots[size_t(i)].x;
        // Very narrow bars can share a pixel column: slots at 50.1, 50.5 and 50.9 all truncate to
        // 50. With wanted set, each of them counts as a hit, so the caller can keep its current
        // bar; if wanted is not among them, the last match is returned.
        const bool hit = std::fabs(x - sx) <= m_barWidth / 2 || (int(sx) == x && wanted >= 0);
        if (!hit)
            continue;
        if (wanted < 0)
            return i;
        match = i;
        if (i == wanted)
            return i;
    }
    return match;
}

int CTechKLineImp::FormatCursorValue(std::string* record, int, int y)
{
    if (!m_scale)
        return 0;
    return m_scale->GetCursorValueText(record, POINT{0, y});
}

int CTechKLineImp::HitSecondSlot(int x, int y)
{
    if (IsRectEmpty(&m_secondRect) || m_dwStyle == 0 || IsHidden())
        return -1;
    const int n = m_owner ? m_owner->GetSecondSetCount(nullptr) : 0;
    // The second strip is stretched up to the pane's top, so pointing above it hits its entries
    // too.
    RECT stretched = m_secondRect;
    stretched.top = m_rect.top;
    const int entries = int(m_secondSlots.size());
    if (inside(stretched, x, y) && entries > 0) {
        const int lastEntry = std::max(0, std::min(entries, n) - 1);
        if (x > m_secondSlots[size_t(lastEntry)].x)
            return lastEntry;
        for (int i = 0; i + 1 < entries; ++i) {
            const float sx = m_secondSlots[size_t(i)].x;
            if (std::fabs(x - sx) <= m_barWidth / 2 || int(sx) == x)
                return i;
        }
        return -1;
    }
    if (!inside(stretched, x, y) && n < entries)
        return std::max(n - 1, 0);
    return -1;
}

// outInSecond tells which table the returned number belongs to: 1 for the second slots, which are
// tried first, 0 for the main ones. start applies to the main slots alone.
int CTechKLineImp::FindSlotAt(int x, int, int* outInSecond, int start)
{
    if (outInSecond)
        *outInSecond = 0;
    if (x < m_rect.left || x > m_rect.right)
        return -1;
    if (!IsRectEmpty(&m_secondRect)) {
        for (size_t i = 0; i + 1 < m_secondSlots.size(); ++i)
            if (std::fabs(x - m_secondSlots[i].x) <= m_barWidth / 2) {
                if (outInSecond)
                    *outInSecond = 1;
                return int(i);
            }
    }
    if (m_slots.empty() || start >= m_slotCount)
        return -1;
    for (int i = std::max(start, 0); i < m_slotCount; ++i)
        if (std::fabs(x - m_slots[size_t(i)].x) <= m_barWidth / 2)
            return i;
    return -1;
}

// Moves x to a slot's centre and leaves y as it was; a point outside the pane comes back
// unchanged.
POINT CTechKLineImp::SnapToBar(int x, int y)
{
    if (!inside(m_rect, x, y))
        return POINT{x, y};
    if (!IsRectEmpty(&m_secondRect) && !m_secondSlots.empty()) {
        if (x < m_secondSlots[0].x)
            return POINT{int(m_secondSlots[0].x), y};
        for (size_t i = 0; i + 1 < m_secondSlots.size(); ++i)
            if (std::fabs(x - m_secondSlots[i].x) <= m_barWidth / 2)
                return POINT{int(m_secondSlots[i].x), y};
    }
    if (m_slots.empty() || m_slotCount <= 0)
        return POINT{x, y};
    if (x < m_slots[0].x)
        return POINT{int(m_slots[0].x), y};
    for (int i = 0; i < m_slotCount; ++i)
        if (std::fabs(x - m_slots[size_t(i)].x) <= m_barWidth / 2)
            return POINT{int(m_slots[size_t(i)].x), y};
    const float lastX = m_slots[size_t(m_slotCount - 1)].x;
    if (x > lastX)
        return POINT{int(lastX), y};
    return POINT{x, y};
}

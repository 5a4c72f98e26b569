// The time-sharing chart's painting, title line, cross cursor, information box, mouse and keys,
// and the answers it gives its panes as their owner.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ChartColors.h"
#include "DrawBottom.h"
#include "DrawBox.h"
#include "DrawFenShi.h"
#include "Graphics.h"
#include "TStockTrend.h"
#include "chartbase/MxCalculate.h"
#include "holder/IRegionNode.h"
#include "platform/wingdi.h"

namespace {

// The right and bottom edges are outside, so of two panes meeting at y = 200 only the lower one
// contains a point on row 200. An empty rectangle contains no point.
bool insideRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Zero takes the flat colour, and so does a NaN, since both comparisons fail for it.
COLORREF changeColour(double value)
{
    return ChartColour(value < 0 ? CLR_DOWN : value > 0 ? CLR_UP : CLR_FLAT);
}

} // namespace

// ---- painting ----

BOOL CDrawFenShi::Draw(HDC dc)
{
    // paintPanes relies on this lock and takes none itself. The mutex is not recursive, so a
    // caller of Draw must not hold it.
    std::lock_guard<std::mutex> guard(m_chartMutex);
    if (!dc || IsRectEmpty(&m_rect) || m_rect.bottom - m_rect.top <= 19)
        return 0;
    // Counts the passes that got beyond the size test, including those of an invisible chart,
    // which only fill the background.
    ++m_drawCount;
    HBRUSH background = CreateSolidBrush(m_printing ? RGB(255, 255, 255) : ChartColour(CLR_BACKGROUND));
    FillRect(dc, &m_rect, background);
    DeleteObject(background);
    if (m_visible)
        paintPanes(dc);
    return 0;
}

void CDrawFenShi::paintPanes(HDC dc)
{
    CTechKLineImp* price = pricePane();
    if (m_highlight && m_active && price) {
        const RECT r = price->GetRect();
        const RECT insets = price->GetScaleRect(0);
        // The scale rectangle holds distances from the pane's edges, not coordinates: with the
        // pane's top at 100 and a top inset of 20 the strip covers rows 101 to 118. It is filled
        // before the panes are drawn, so that they paint over it.
        m_highlightRect = RECT{r.left + 1, r.top + 1, r.right - 1, r.top + insets.top - 1};
        HBRUSH strip = CreateSolidBrush(ChartColour(CLR_QUOTE_HIGHLIGHT));
        FillRect(dc, &m_highlightRect, strip);
        DeleteObject(strip);
    }
    for (auto& pane : m_panes)
        if (pane->GetStyle() != 0)
            pane->Draw(dc);
    if (m_bottom && m_bottom->GetStyle() != 0)
        m_bottom->DrawTrendAxis(dc);
}

BOOL CDrawFenShi::DrawPrint(HDC dc)
{
    // Draw reads this flag to choose a white background. No lock is taken here because Draw takes
    // the chart mutex itself.
    m_printing = true;
    const BOOL done = Draw(dc);
    m_printing = false;
    return done;
}

BOOL CDrawFenShi::DrawOverlay(HDC dc)
{
    if (!dc || !m_visible)
        return 0;
    std::lock_guard<std::mutex> guard(m_chartMutex);
    CTechKLineImp* price = pricePane();
    CTechKLineImp* axis = axisPane();
    // The top and left limits of the cursor lines come from the price pane, the right and bottom
    // ones from the axis pane, so both must exist.
    if (!m_cursorOff && price && axis) {
        const RECT a = price->GetScaleRect(0);
        const RECT b = axis->GetScaleRect(0);
        const int top = price->GetRect().top + a.top + 1;
        int bottom = m_rect.bottom - b.bottom;
        const int right = m_rect.right - b.right;
        if (m_bottom) {
            bottom -= 20;
            DrawCursorTimeLabel(dc, m_cursorTexts[0], -1, cursorY, RECT{right, top, m_rect.right, bottom});
        }
        if (crossCursorOn && cursorX >= 0 && cursorY >= 0) {
            DrawCrossCursorLines(dc, cursorX, cursorY, m_rect.left + a.left + 1, top, right, bottom, m_gapTop, m_gapBottom);
            // The gap serves one drawing of the lines only; SetCursorVolumeMark has to set it
            // again before the next one.
            m_gapTop = m_gapBottom = -1;
        }
    }
    // Drawn after the cursor lines, so that the box covers them where they cross.
    if (m_box && m_box->shown && crossCursorOn)
        m_box->Draw(dc);
    if (m_bottom)
        m_bottom->DrawOverlay(dc);
    return 0;
}

void CDrawFenShi::SetCursorVolumeMark(int top, int bottom)
{
    m_gapTop = top;
    m_gapBottom = bottom;
}

void CDrawFenShi::Invalidate(const RECT& rect)
{
    // Called on the data centre's threads too: the region and the painted rectangle are read
    // under the rectangle mutex, as the UI thread sets them.
    IRegionNode* node = nullptr;
    RECT r = rect;
    {
        std::lock_guard<std::mutex> guard(m_rectMutex);
        node = m_pRegionNode;
        // An empty rectangle stands for the whole chart, which is why the callers here pass
        // RECT{}.
        if (IsRectEmpty(&rect))
            r = m_paintRect;
    }
    if (!node)
        return;
    // The node is called after the rectangle mutex is released, so a call back into GetRegionNode
    // from there cannot lock it twice.
    node->InvalidateRegion(&r, 0);
    if (m_box && m_box->shown) {
        RECT box = m_box->Rect();
        InflateRect(&box, 1, 1);
        // The box can be dragged beyond the repainted area. With r ending at x = 100 and a grown
        // box reaching 111, the box needs its own request; a box fully inside r does not.
        if (!(box.left >= r.left && box.top >= r.top && box.right <= r.right && box.bottom <= r.bottom))
            node->InvalidateRegion(&box, 0);
    }
}

IRegionNode* CDrawFenShi::GetRegionNode()
{
    std::lock_guard<std::mutex> guard(m_rectMutex);
    return m_pRegionNode;
}

HWND CDrawFenShi::GetHostWnd()
{
    IRegionNode* node = GetRegionNode();
    return node ? node->GetHostWnd() : nullptr;
}

// ---- what the panes ask ----

int CDrawFenShi::GetMainValueRange(double& maximum, double& minimum, double& reference)
{
    // The flags let the first usable value replace the starting zero; without them a range that is
    // wholly negative would keep 0 as its maximum.
    bool high = false, low = false;
    maximum = minimum = 0;
    for (auto& pane : m_panes) {
        if (pane->GetStyle() == 0 || !pane->IsMainPane())
            continue;
        formula::MxDrawData hi, lo, ref;
        // 2147483647 marks "no value": a bound the pane leaves at it, or makes non-finite, is
        // skipped. Panes giving 10 to 12 and 9 to 11 merge to 9 to 12.
        hi.value = lo.value = ref.value = 2147483647.0;
        pane->CalcValueRange(&hi, &lo, &ref);
        if (hi.value != 2147483647.0 && std::isfinite(hi.value) && (!high || hi.value > maximum)) {
            maximum = hi.value;
            high = true;
        }
        if (lo.value != 2147483647.0 && std::isfinite(lo.value) && (!low || lo.value < minimum)) {
            minimum = lo.value;
            low = true;
        }
        // Only the front pane supplies the reference, and only when it passed the test above;
        // otherwise the caller's value stays, so the caller should initialise it.
        if (pane == m_panes.front())
            reference = ref.value;
    }
    return high || low ? 1 : 0;
}

int CDrawFenShi::GetBarX(int index)
{
    CTechKLineImp* price = pricePane();
    return price ? price->GetBarX(index, -1) : -1;
}

RECT CDrawFenShi::GetMainPaneRect()
{
    CTechKLineImp* price = pricePane();
    return price ? price->GetRect() : RECT{};
}

int CDrawFenShi::GetMainPanePointCount()
{
    CTechKLineImp* price = pricePane();
    return price ? price->GetSlotCount() : -1;
}

int CDrawFenShi::GetTrendPointCount()
{
    // The time axis spans the whole day, not only the minutes held so far.
    CTechKLineImp* price = pricePane();
    return price ? price->GetSlotCount() : dataCount;
}

int CDrawFenShi::GetCursorPointIndex()
{
    if (!crossCursorOn || cursorX < 0 || m_cursorIndex < 0)
        return -1;
    // m_cursorIndex counts from the first held point, the panes count from the first shown one:
    // held point 130 with a start of 100 gives 30.
    return m_cursorIndex - m_nStartPos;
}

int CDrawFenShi::GetTrendTimeText(std::string& text, int index, int mode)
{
    int64_t time = 0;
    return IndexToTime(time, index, text, mode == 4 ? 4 : 3, nullptr);
}

std::string CDrawFenShi::GetCursorTimeText(int index, int)
{
    std::string text;
    // The index counts held points, so a slot of the day without data yet gives an empty text.
    if (index < 0 || index >= dataCount || m_panes.empty())
        return text;
    int64_t time = 0;
    IndexToTime(time, index, text, 5, nullptr);
    // The day title comes first when several days are held; the bar shows the time.
    const size_t space = text.rfind(' ');
    if (space != std::string::npos)
        text = text.substr(space + 1);
    return text;
}

// ---- the title line ----

void CDrawFenShi::titleItems(std::vector<TitleItem*>& items, CTechKLineImp* pane)
{
    const auto& prices = fenshiData.Prices();
    if (prices.empty())
        return;
    double price = m_codeProperty.preClose;
    // The price array and dataCount may differ in length; the smaller one bounds the last filled
    // point. If that price is not finite and positive, the previous close stands in, which gives
    // no change.
    const int filled = std::min(dataCount, int(prices.size()));
    if (filled > 0 && std::isfinite(prices[size_t(filled) - 1].price) && prices[size_t(filled) - 1].price > 0)
        price = prices[size_t(filled) - 1].price;
    price = std::trunc(price);
    char change[64] = {}, percent[64] = {}, volume[64] = {};
    const double rise = CMxCalculate::GetZhangdie(0, price, m_codeProperty, change, 0);
    const double ratio = CMxCalculate::GetFudu(0, price, m_codeProperty, percent, 0);
    const COLORREF riseColour = changeColour(rise);
    const COLORREF ratioColour = changeColour(ratio);
    std::string priceText;
    fenshiData.FormatPointText(priceText);
    if (priceText.empty())
        priceText = "0.00";
    auto add = [&](const std::string& text, COLORREF colour) {
        // The items are raw allocations handed to the caller; DrawTopLayer and TitleLine delete
        // them after use.
        items.push_back(new TitleItem(text, colour, pane, 0, 0, -1));
    };
    add(m_codeProperty.shortName + " ", ChartColour(CLR_SECURITY_NAME));
    if (!m_single) {
        add(m_codeProperty.codeId.code + " ", ChartColour(CLR_SECURITY_CODE));
        add(m_priceCaption + ":" + priceText, riseColour);
        CMxCalculate::GetZongshou(fenshiData.TotalVolume(), m_codeProperty, volume);
        add(m_volumeCaption + ":" + volume, ChartColour(CLR_VOLUME_CAPTION));
        add(m_rangeCaption + ":" + percent, ratioColour);
        return;
    }
    add(priceText + "  ", riseColour);
    std::string arrow = rise < 0 ? text(4853, "▼") : rise > 0 ? text(4852, "▲") : std::string();
    std::string amount = change;
    // The arrow tells the direction: the sign and the sign's padding go.
    amount.erase(std::remove_if(amount.begin(), amount.end(), [](char c) { return c == '-' || c == '+' || c == ' '; }),
                 amount.end());
    // A change text of "-1.25" appears as "▼1.25". An unchanged price has no arrow.
    add(arrow + amount + "  ", riseColour);
    add(std::string(percent) + "  ", ratioColour);
}

void CDrawFenShi::DrawTopLayer(CGraphics* engine)
{
    if (!engine)
        return;
    CTechKLineImp* owner = nullptr;
    // A pane is recognised by its scale object being the engine it paints with; an engine
    // belonging to none of the panes gets no title.
    for (auto& pane : m_panes)
        if (static_cast<CGraphics*>(pane->Scale()) == engine)
            owner = pane.get();
    if (!owner)
        return;
    std::vector<TitleItem*> items;
    titleItems(items, owner);
    if (!items.empty())
        engine->DrawTitleBar(items);
    for (TitleItem* item : items)
        delete item;
}

std::vector<std::pair<std::string, COLORREF>> CDrawFenShi::TitleLine()
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    std::vector<TitleItem*> items;
    titleItems(items, pricePane());
    std::vector<std::pair<std::string, COLORREF>> out;
    for (TitleItem* item : items) {
        out.emplace_back(item->text, item->colour);
        delete item;
    }
    return out;
}

// ---- the cross cursor ----

void CDrawFenShi::SetCursorOff(int flag)
{
    m_cursorOff = flag;
    if (m_bottom)
        m_bottom->SetCursorLabel(flag ? 0 : 1);
}

int CDrawFenShi::nearestSlot(CTechKLineImp* pane, int x)
{
    const auto& slots = pane->Slots();
    // The slot list and the pane's count may disagree, and the count may be negative; the loop
    // stays within both.
    const int n = std::min(int(slots.size()), std::max(0, pane->GetSlotCount()));
    int slot = -1;
    float best = 1e30f;
    // A linear search with a strict comparison, so a tie goes to the earlier slot: with slots at
    // 10 and 14, x = 12 gives the first. Without slots the result is -1.
    for (int i = 0; i < n; ++i)
        if (const float d = std::fabs(float(x) - slots[size_t(i)].x); d < best) {
            best = d;
            slot = i;
        }
    return slot;
}

void CDrawFenShi::updateCursorInfo(CTechKLineImp* pane, int index, int x, int y)
{
    (void)x;
    m_cursorIndex = index;
    const int shown = m_nEndPos - m_nStartPos;
    // On this return the cursor's coordinates keep their old values, which MoveCursor then sees as
    // "not moved".
    if (!(index <= dataCount && dataCount > 0 && index < shown))
        return;
    cursorX = pane->GetBarX(index, -1);
    // A row below 1 is kept unclamped, so that -1 can still mean "no row" to DrawOverlay and
    // MoveCursor.
    cursorY = y < 1 ? y : pane->ClampY(y);
    // From here on the index counts held points and stays on the last one: with 120 points, a
    // start of 0 and index 120 it becomes 119.
    m_cursorIndex = std::min(index + m_nStartPos, dataCount - 1);
    pane->FormatCursorValue(m_cursorTexts, index, y);
    if (!m_box)
        return;
    const int point = m_cursorIndex;
    std::string date;
    // FormatDayTitle is given the distance from the newest point: with 240 points held, point 200
    // is 39 from the end.
    const int fromEnd = std::max(0, dataCount - 1 - point);
    if (fenshiData.Days() > 1)
        fenshiData.FormatDayTitle(fromEnd, date);
    if (date.empty() || date == "0")
        date = std::to_string(tradeDate);
    std::string time;
    int64_t at = 0;
    IndexToTime(at, point, time, 5, nullptr);
    const size_t space = time.rfind(' ');
    if (space != std::string::npos)
        time = time.substr(space + 1);
    m_box->SetTitleTexts(date.size() > 4 ? date.substr(date.size() - 4) : date, time);
    const auto& prices = fenshiData.Prices();
    double price = m_codeProperty.preClose;
    int average = 0;
    uint64_t volume = 0;
    // Prices, averages and volumes are bounded separately because their lengths may differ; a
    // missing one shows the previous close or zero.
    if (point < int(prices.size()))
        price = prices[size_t(point)].price;
    if (point < int(fenshiData.Averages().size()))
        average = fenshiData.Averages()[size_t(point)];
    if (point < int(fenshiData.Volumes().size()))
        volume = fenshiData.Volumes()[size_t(point)];
    m_box->SetTrendValues(m_codeProperty, &price, &average, &volume, int(std::trunc(m_codeProperty.preClose)),
                          IsLeadCode(0, nullptr, 0), 0);
}

void CDrawFenShi::MoveCursor(int x, int y, int index)
{
    const int oldX = cursorX, oldY = cursorY;
    if (m_box)
        m_box->shown = 1;
    for (auto& pane : m_panes) {
        if (pane->GetStyle() == 0)
            continue;
        int at = index;
        // A given index goes to the first visible pane wherever the mouse is; without one, the
        // pane under the point picks its nearest slot. Takes no lock: the input handlers call it
        // holding the chart mutex.
        if (at < 0)
            at = insideRect(pane->GetRect(), x, y) ? nearestSlot(pane.get(), x) : -1;
        if (at < 0)
            continue;
        updateCursorInfo(pane.get(), at, x, y);
        if (m_bottom && m_bottom->GetStyle() != 0)
            m_bottom->SetCursorText(m_cursorIndex, cursorX, cursorY);
        // Repaints only when the cursor really moved, so moves within one slot and row cost
        // nothing.
        if (oldX != cursorX || oldY != cursorY) {
            Invalidate(RECT{});
            return;
        }
        break;
    }
    // The box was switched on above before it was known whether the cursor has a place; without
    // one it is hidden again.
    if (cursorX == -1 && cursorY == -1) {
        if (m_box)
            m_box->shown = 0;
        Invalidate(RECT{});
    }
}

void CDrawFenShi::cursorOnShownPoint(int index)
{
    CTechKLineImp* price = pricePane();
    if (!price)
        return;
    // The minute's price row; a pane not painted yet has no scale, so the row stays inside it.
    const RECT r = price->GetRect();
    // std::clamp needs its bounds in order. For an empty pane at 0 the upper bound would be -1, so
    // it is raised to the lower one and the row is 1.
    const int y = std::clamp(price->GetCloseY(index), int(r.top) + 1, std::max(int(r.top) + 1, int(r.bottom) - 1));
    MoveCursor(price->GetBarX(index, -1), y, index);
}

int CDrawFenShi::IsInPaneArea(int x, int y)
{
    for (auto& pane : m_panes) {
        if (pane->GetStyle() == 0 || pane->IsHidden())
            continue;
        RECT r = pane->GetRect();
        r.left += pane->GetScaleRect(0).left;
        if (insideRect(r, x, y))
            return 1;
    }
    return 0;
}

// ---- input ----

BOOL CDrawFenShi::MouseDown(UINT flags, POINT point, mxRefMouseMsg*)
{
    if (!insideRect(m_rect, point.x, point.y))
        return 0;
    std::lock_guard<std::mutex> guard(m_chartMutex);
    // An inactive chart moves its cursor but does not switch the cross cursor on.
    if (!m_active) {
        MoveCursor(point.x, point.y, -1);
        m_lastX = point.x;
        m_lastY = point.y;
        return 1;
    }
    // A drag of the information box comes first, so that the cursor does not jump under it.
    if (crossCursorOn && m_box && m_box->shown && m_box->DragMove(flags, point, m_rect) == 1)
        return 1;
    SetCrossCursorOn(1);
    MoveCursor(point.x, point.y, -1);
    m_lastX = point.x;
    m_lastY = point.y;
    return 0;
}

BOOL CDrawFenShi::MouseMove(UINT flags, POINT point, mxRefMouseMsg*)
{
    // Flag 1 is the left button. Windows also sends moves without a change of position; comparing
    // with the last point drops them.
    if (((flags & 1) || cursorFollow) && (point.x != m_lastX || point.y != m_lastY)) {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        MoveCursor(point.x, point.y, -1);
    }
    m_lastX = point.x;
    m_lastY = point.y;
    return 0;
}

BOOL CDrawFenShi::MouseDBDown(UINT, POINT, mxRefMouseMsg*)
{
    OpenTechAnalysis();
    return 1;
}

BOOL CDrawFenShi::OnKey(UINT key, UINT, UINT)
{
    // Enter is handled before the lock, so the linkage message is posted without holding the chart
    // mutex.
    if (key == 13) {
        OpenTechAnalysis();
        return 0;
    }
    std::lock_guard<std::mutex> guard(m_chartMutex);
    const int shown = m_nEndPos - m_nStartPos;
    // Windows virtual keys: 27 Escape, 36 Home, 35 End, 37 to 40 left, up, right and down.
    switch (key) {
    case 27:
        if (!crossCursorOn)
            return 0;
        SetCrossCursorOn(0);
        Invalidate(RECT{});
        return 1;
    case 36:
    case 35:
        cursorOnShownPoint(key == 36 ? 0 : shown - 1);
        return 1;
    case 37:
    case 39: {
        if (!crossCursorOn && !m_cursorOff) {
            SetCrossCursorOn(1);
            cursorX = -1;
        }
        // Without a cursor position, right starts at -1 and lands on point 0, while left starts at
        // the end and the clamp brings it to the last shown point: start 100 and end 341 give 340,
        // clamped to 240.
        int current = cursorX >= 0 && cursorY >= 0 ? m_cursorIndex - m_nStartPos : (key == 39 ? -1 : m_nEndPos);
        current += key == 39 ? 1 : -1;
        current = std::clamp(current, 0, std::max(0, shown - 1));
        const int oldX = cursorX;
        cursorOnShownPoint(current);
        // MoveCursor does not repaint an unmoved cursor, as when a step is clamped at the edge, so
        // the repaint is requested here.
        if (cursorX == oldX)
            Invalidate(RECT{});
        return 1;
    }
    case 38:
    case 40:
        return 1;
    default:
        return 0;
    }
}

int CDrawFenShi::OpenTechAnalysis()
{
    if (m_codeProperty.codeId.code.empty())
        return 0;
    // Without a region node nothing is posted, yet the result is still 1: it only tells that a
    // security is set.
    if (m_pRegionNode) {
        CDrawBaseParam param;
        if (m_stockList == 0)
            param.SetString("diagram_no_req_stocklist", "1");
        param.SetString("diagram_msg_id", "1005");
        param.SetCode(m_codeProperty.codeId);
        param.SetString("tech_type", "1");
        m_pRegionNode->PostLinkageMsg(10003, &param, std::string(), 0, "public_owner", 1);
    }
    return 1;
}

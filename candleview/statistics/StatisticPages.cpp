/*
 * Paints the two pages of the range statistics: sixteen framed figures with a legend and pie, and
 * a bar chart of volume by price. The first page reads its public texts, legend and shares at
 * paint time, and PieParts turns the shares into the percentages used by both the legend and
 * DrawPieChart. The second collects deals through AddDeal, keeps the largest buy and sell sums
 * beside its rows, and Bars scales the rows by those sums for PaintContent. The frames are not
 * controls but table entries in dialog units, converted by FrameRect at each paint.
 */
#include "StatisticPages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>


namespace candleview {

namespace {

// The page template's frames in dialog units (left, top, width, height), labels beside them.
struct Frame {
    int id;
    const char* label;
    short x, y, cx, cy;
};

// PaintContent puts texts[i] into the frame with id 4075 + i, so the ids must stay unbroken and in
// step with the order in which texts is filled: texts[7] belongs to 4082.
const Frame kFrames[16] = {
    {4075, "分钟数目", 46, 6, 70, 12},  {4076, "起始价", 46, 22, 70, 12},  {4077, "最高价", 46, 38, 70, 12},
    {4078, "最低价", 46, 54, 70, 12},   {4079, "终止价", 46, 70, 70, 12},  {4080, "区间均价", 46, 86, 70, 12},
    {4081, "每笔均量", 46, 102, 70, 12}, {4082, "区间涨幅", 46, 118, 70, 12}, {4083, "区间振幅", 168, 6, 90, 12},
    {4084, "区间内盘", 168, 22, 90, 12}, {4085, "区间外盘", 168, 38, 90, 12}, {4086, "分笔数目", 168, 54, 90, 12},
    {4087, "总成交量", 168, 70, 90, 12}, {4088, "大单成交", 168, 86, 90, 12}, {4089, "主买大单", 168, 102, 90, 12},
    {4090, "主卖大单", 168, 118, 90, 12},
};
constexpr short kLegendFrame[4] = {126, 146, 80, 40};
constexpr short kPieFrame[4] = {212, 138, 46, 46};
constexpr short kPriceVolFrame[4] = {40, 6, 218, 176};

// MapDialogRect converts dialog units to pixels in place, using the page's font. Without a window
// the result stays in dialog units.
RECT DialogUnits(HWND page, short x, short y, short cx, short cy)
{
    RECT r{x, y, x + cx, y + cy};
    if (page)
        ::MapDialogRect(page, &r);
    return r;
}

void DrawRightText(HDC dc, const std::string& text, RECT box)
{
    box.right -= 3;
    DrawText(dc, text.c_str(), int(text.size()), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

HFONT DialogFont(HWND window)
{
    return HFONT(::SendMessage(window, WM_GETFONT, 0, 0));
}

SIZE TextSize(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    return size;
}

platform::DialogTemplate PageTemplate(UINT id)
{
    platform::DialogTemplate d;
    d.id = id;
    d.style = WS_CHILD | DS_SETFONT | DS_CONTROL;
    // The frame tables are laid out inside this size: their largest right edge is 258 and their
    // largest bottom edge 186.
    d.cx = 264;
    d.cy = 188;
    d.pointSize = 9;
    d.faceName = "MS Shell Dlg";
    return d;
}

} // namespace

// Truncating keeps the four parts from adding up to more than 100 as long as the shares add up to
// at most 1; beyond that the rest would turn negative. Shares of 0.305, 0.25, 0.25 and 0.195 give
// 30, 25, 25 and 19, so the rest is 1 even though all the volume is known. A share that is not
// finite, as after a division by zero, counts as 0.
std::array<int, 5> PieParts(const double shares[4])
{
    std::array<int, 5> parts{};
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
        const double percent = std::isfinite(shares[k]) ? std::clamp(shares[k], 0.0, 1.0) * 100 : 0;
        parts[size_t(k)] = int(percent);
        sum += parts[size_t(k)];
    }
    parts[4] = 100 - sum;
    return parts;
}

// Each sector starts where the last one drawn ended, and Pie fills counter-clockwise by default.
// The radius comes from the width alone, so rect should be square. Parts of zero are skipped,
// because Pie draws a full ellipse when start and end coincide.
void DrawPieChart(HDC dc, const RECT& rect, const std::array<int, 5>& parts, const COLORREF colours[5])
{
    const int width = rect.right - rect.left;
    if (width <= 0 || rect.bottom <= rect.top)
        return;
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const double r = width / 2.0;
    const double pi = 3.1415927;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    POINT start{rect.right, cy};
    int running = 0;
    for (int k = 0; k < 5; ++k) {
        const int part = parts[size_t(k)];
        if (part == 0)
            continue;
        POINT end{rect.right, cy};
        if (k < 4) {
            running += part;
            // A running total of 25 gives a quarter turn, the top of the circle; the sine is
            // subtracted because y grows downwards.
            const double a = running * 2 * pi / 100;
            end = POINT{int(cx + std::cos(a) * r), int(cy - std::sin(a) * r)};
        }
        if (end.y == start.y)
            end.x = end.x < cx ? rect.left : rect.right;
        HBRUSH brush = CreateSolidBrush(colours[k]);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Pie(dc, rect.left, rect.top, rect.right, rect.bottom, start.x, start.y, end.x, end.y);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        char label[16];
        std::snprintf(label, sizeof label, "%d%%", part);
        const SIZE size = TextSize(dc, label);
        // The chord measures the room for a label, but it shrinks again past the half: 90% has a
        // shorter chord than 40%. Parts from 50 up are therefore labelled without that test.
        const double chord = std::hypot(double(end.x - start.x), double(end.y - start.y));
        if (part >= 50 || chord >= 2.0 * size.cx) {
            // running already includes this part for the first four, but not for the last. A part
            // of 20 ending at 50 has its middle at 40; a rest of 10 after 90 has it at 95.
            const double middle = (k < 4 ? running - part / 2.0 : running + part / 2.0) * 2 * pi / 100;
            const int dx = int(std::cos(middle) * r / 2), dy = int(-std::sin(middle) * r / 2);
            int x = cx + dx, y = cy + dy;
            // The anchor lies halfway along the radius and the label is moved outwards from it:
            // centred above or below when the direction is mostly vertical, otherwise centred in
            // height to the left or right.
            if (std::abs(dy) >= std::abs(dx)) {
                x -= size.cx / 2;
                if (dy < 0)
                    y -= size.cy;
            } else {
                y -= size.cy / 2;
                if (dx <= 0)
                    x -= size.cx;
            }
            TextOut(dc, x, y, label, int(std::strlen(label)));
        }
        start = end;
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void FillGradientBar(HDC dc, const RECT& rect, COLORREF from, COLORREF to)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // Neighbouring stripes share an edge because both take it from the same formula. A bar 20
    // pixels high gets 20 stripes of one pixel, and the empty ones are skipped.
    const float step = float(rect.bottom - rect.top) / 101.0f;
    const auto channel = [](int a, int b, int i) {
        const int value = a + (b - a) * i / 100;
        return std::clamp(value, std::min(a, b), std::max(a, b));
    };
    for (int i = 0; i <= 100; ++i) {
        RECT stripe{rect.left, rect.top + int(i * step), rect.right, rect.top + int((i + 1) * step)};
        // Float rounding could leave the last pixel row unpainted, so the final stripe is tied to
        // the bottom.
        if (i == 100)
            stripe.bottom = rect.bottom;
        if (stripe.bottom <= stripe.top)
            continue;
        const COLORREF colour = RGB(channel(GetRValue(from), GetRValue(to), i), channel(GetGValue(from), GetGValue(to), i),
                                    channel(GetBValue(from), GetBValue(to), i));
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &stripe, brush);
        DeleteObject(brush);
    }
}

// ---- the statistics page ----

CStatisticDataDlg::CStatisticDataDlg(CWnd* parent) : CPaintedDialog(kTemplateId, parent) {}

const platform::DialogTemplate& CStatisticDataDlg::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d = PageTemplate(kTemplateId);
        for (const Frame& f : kFrames)
            d.items.push_back({-1, "Static", f.label, short(f.x - 42), short(f.y + 2), 40, 10, 0, 0});
        d.items.push_back({-1, "Static", "区间统计:", 126, 136, 80, 10, 0, 0});
        return d;
    }();
    return t;
}

BOOL CStatisticDataDlg::CreatePage(CWnd* parent) { return CreateIndirect(Template(), parent); }

RECT CStatisticDataDlg::FrameRect(int id) const
{
    if (id == kLegendFrameId)
        return DialogUnits(m_hWnd, kLegendFrame[0], kLegendFrame[1], kLegendFrame[2], kLegendFrame[3]);
    if (id == kPieFrameId)
        return DialogUnits(m_hWnd, kPieFrame[0], kPieFrame[1], kPieFrame[2], kPieFrame[3]);
    for (const Frame& f : kFrames)
        if (f.id == id)
            return DialogUnits(m_hWnd, f.x, f.y, f.cx, f.cy);
    return RECT{};
}

void CStatisticDataDlg::PaintContent(HDC dc)
{
    HGDIOBJ oldFont = SelectObject(dc, DialogFont(m_hWnd));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    HPEN framePen = CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, framePen);
    // With the null brush Rectangle draws only the outline and leaves the background alone.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int i = 0; i < 16; ++i) {
        const RECT frame = FrameRect(kFirstFrameId + i);
        Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
        DrawRightText(dc, texts[i], frame);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(framePen);
    const std::array<int, 5> parts = PieParts(shares);
    // A rest of 100 means that no share reached a whole percent; legend and pie are then left out.
    if (parts[4] < 100) {
        // The legend: label, percentage right-aligned in a "100%" box, a framed colour square.
        const RECT legendFrame = FrameRect(kLegendFrameId);
        const int rowHeight = TextSize(dc, "100%").cy + 1;
        const int boxWidth = TextSize(dc, "100%").cx;
        for (int k = 0; k < 5; ++k) {
            const int top = legendFrame.top + k * rowHeight;
            RECT label{legendFrame.left, top, legendFrame.right, top + rowHeight};
            DrawText(dc, legend[k].c_str(), int(legend[k].size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            const int labelWidth = TextSize(dc, legend[k]).cx;
            char percent[16];
            std::snprintf(percent, sizeof percent, "%d%%", parts[size_t(k)]);
            RECT box{legendFrame.left + labelWidth + 2, top, legendFrame.left + labelWidth + 2 + boxWidth, top + rowHeight};
            DrawText(dc, percent, int(std::strlen(percent)), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            const int squareLeft = box.right + 5, squareTop = top + (rowHeight - 9) / 2;
            RECT square{squareLeft, squareTop, squareLeft + 9, squareTop + 9};
            // The member FrameRect hides the Windows function of that name, so the call below
            // needs its leading colons.
            HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
            ::FrameRect(dc, &square, white);
            DeleteObject(white);
            RECT inside{square.left + 1, square.top + 1, square.right - 1, square.bottom - 1};
            HBRUSH fill = CreateSolidBrush(kColours[k]);
            FillRect(dc, &inside, fill);
            DeleteObject(fill);
        }
        RECT pie = FrameRect(kPieFrameId);
        // Horizontal and vertical dialog units scale differently, so a 46 by 46 frame need not be
        // square in pixels. The width is matched to the height with the right edge kept.
        if (pie.right - pie.left != pie.bottom - pie.top)
            pie.left = pie.right - (pie.bottom - pie.top);
        DrawPieChart(dc, pie, parts, kColours);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// ---- the price-volume page ----

CPriceVolDistributeDlg::CPriceVolDistributeDlg(CWnd* parent) : CPaintedDialog(kTemplateId, parent) {}

const platform::DialogTemplate& CPriceVolDistributeDlg::Template()
{
    static const platform::DialogTemplate t = PageTemplate(kTemplateId);
    return t;
}

BOOL CPriceVolDistributeDlg::CreatePage(CWnd* parent) { return CreateIndirect(Template(), parent); }

RECT CPriceVolDistributeDlg::FrameRect() const
{
    return DialogUnits(m_hWnd, kPriceVolFrame[0], kPriceVolFrame[1], kPriceVolFrame[2], kPriceVolFrame[3]);
}

// Keeps m_rows sorted from the highest price down with one row per price: with rows 1010 and 1000,
// a deal at 1005 is inserted before 1000. A negative volume adds nothing, yet its price still gets
// a row. Both maxima are refreshed here because Bars scales by them.
void CPriceVolDistributeDlg::AddDeal(int price, int volume, bool buying)
{
    auto row = std::find_if(m_rows.begin(), m_rows.end(), [&](const PriceVolRow& r) { return r.price <= price; });
    if (row == m_rows.end() || row->price != price)
        row = m_rows.insert(row, PriceVolRow{price, 0, 0});
    int& side = buying ? row->buy : row->sell;
    // Sums are held at the largest int rather than wrapping.
    side = int(std::min<long long>(INT_MAX, (long long)side + std::max(0, volume)));
    m_largestBuy = m_largestSell = 0;
    for (const PriceVolRow& r : m_rows) {
        m_largestBuy = std::max(m_largestBuy, r.buy);
        m_largestSell = std::max(m_largestSell, r.sell);
    }
}

void CPriceVolDistributeDlg::Clear()
{
    m_rows.clear();
    m_largestBuy = m_largestSell = 0;
}

std::vector<std::pair<RECT, RECT>> CPriceVolDistributeDlg::Bars(const RECT& frame) const
{
    std::vector<std::pair<RECT, RECT>> bars;
    const double sum = double(m_largestBuy) + double(m_largestSell);
    if (m_rows.empty() || sum <= 0)
        return bars;
    const int width = frame.right - frame.left;
    const int rowHeight = std::max(1, int((frame.bottom - frame.top) / int(m_rows.size())));
    // Both sides share one scale on which the two largest sums together fill the width. With 300
    // bought, 100 sold and 400 pixels, the centre lies 300 from the left, and a row with 150
    // bought reaches 150 pixels left of it.
    const int centre = frame.left + int(m_largestBuy / sum * width);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        int top = frame.top + int(i) * rowHeight, bottom = top + rowHeight;
        if (rowHeight > 20) {
            top += (rowHeight - 20) / 2;
            bottom = top + 20;
        }
        const RECT buy{centre - int(m_rows[i].buy / sum * width), top, centre, bottom};
        const RECT sell{centre, top, centre + int(m_rows[i].sell / sum * width), bottom};
        bars.push_back({buy, sell});
    }
    return bars;
}

void CPriceVolDistributeDlg::PaintContent(HDC dc)
{
    const RECT frame = FrameRect();
    const std::vector<std::pair<RECT, RECT>> bars = Bars(frame);
    if (!bars.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, DialogFont(m_hWnd));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        // This must match the row height in Bars, or the prices would drift away from their bars.
        // The minimum of 1 also keeps the next division off zero.
        const int rowHeight = std::max(1, int((frame.bottom - frame.top) / int(m_rows.size())));
        // Labels rows only as densely as the text allows: text 16 pixels high over rows of 5 gives
        // 4, so labels stand 20 pixels apart.
        const int every = TextSize(dc, "12").cy / rowHeight + 1;
        const int divisor = priceDivisor != 0 ? priceDivisor : 1;
        for (size_t i = 0; i < m_rows.size(); i += size_t(every)) {
            char price[32];
            std::snprintf(price, sizeof price, "%.2f", double(m_rows[i].price) / divisor);
            const int top = frame.top + int(i) * rowHeight;
            RECT label{4, top, frame.left, top + every * rowHeight};
            DrawText(dc, price, int(std::strlen(price)), &label, DT_SINGLELINE);
        }
        for (const auto& [buy, sell] : bars) {
            // COLORREF holds red in the low byte, so buying fades from bright to darker red and
            // selling from bright to darker green.
            FillGradientBar(dc, buy, 0x2828FF, 0x0202D4);
            FillGradientBar(dc, sell, 0x00FF00, 0x00B700);
        }
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
    }
}

} // namespace candleview

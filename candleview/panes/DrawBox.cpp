/*
 * Collects the captions, values and colours of an information box in maps keyed by row id and
 * paints them as a narrow column. SetBoxType chooses the row ids and sizes the box; the value
 * setters call it before they store texts, and Draw then walks the chosen rows and looks each id
 * up in the maps. The box keeps its top left corner through every resize, so it stays where
 * DragMove left it. DragMove runs a message loop of its own until the drag ends.
 */
#include "DrawBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "BarTime.h"
#include "ChartColors.h"
#include "ManagerBase.h"
#include "chartbase/MxCalculate.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "util/DateUtil.h"
#include "util/ValueFormatter.h"

namespace {

// Every row's caption id with the caption the language pack gives for it.
constexpr unsigned kCaptionIds[] = {4479, 4403, 4245, 4246, 4247, 4481, 4259, 4670, 4284, 4260,
                                    4261, 4262, 4483, 4839, 4272, 4484, 4264, 4274, 4871, 4872};

// Null when the entry is missing; textHeight and Draw then keep the font already selected in the
// DC.
HFONT configuredFont(int id)
{
    FontProperty* font = GetConfiguredFont(id);
    return font ? font->font : nullptr;
}
HFONT chartFont(int id)
{
    FontProperty* font = GetChartFontEntry(id);
    return font ? font->font : nullptr;
}
// Selects the font just for the measurement and puts the old one back, so the DC leaves here as it
// came.
int textHeight(HDC dc, HFONT font, const char* text)
{
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
    if (old)
        SelectObject(dc, old);
    return size.cy;
}

} // namespace

// The language pack is optional: without it the row captions stay empty, while the header falls
// back to a built-in text in CalcSize and Draw. Whether there is an average price row is asked of
// the chart here and then kept for the life of the box.
CDrawBox::CDrawBox(CManagerBase* owner) : m_owner(owner)
{
    ILexipack* language = nullptr;
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance())
        language = static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr));
    if (language) {
        for (unsigned id : kCaptionIds)
            m_captions[id] = language->GetText(id);
        m_header = language->GetText(4736);
    }
    m_averageRow = owner ? owner->GetShowAveragePrice() : 1;
}

CDrawBox::~CDrawBox() = default;

// Rebuilds the row list in drawing order. m_lead and m_declared must be set beforehand, because
// they choose between two ids for the average and the volume row. Kind 1 gives 6 rows, or 7 with
// the average; kind 2 gives 10, or 12 with after-hours rows; another kind leaves the list empty.
// Stored values are not cleared here.
int CDrawBox::SetBoxType(int kind, int afterHours)
{
    m_kind = short(kind);
    m_rows.clear();
    if (kind == 1) {
        m_rows = {4479, 4403, 4245, 4246, 4247};
        if (m_averageRow)
            m_rows.push_back(m_lead ? 4481 : 4259);
        m_rows.push_back(m_declared ? 4670 : 4284);
    } else if (kind == 2) {
        m_rows = {4479, 4260, 4261, 4262, 4483, 4839, 4272, 4484, 4264, 4274};
        if (afterHours) {
            m_rows.push_back(4871);
            m_rows.push_back(4872);
        }
    }
    CalcSize(m_rect.left, m_rect.top, 0, 0);
    return 1;
}

// Width is fixed at 80; the height must follow the spacing in Draw. There a row takes a 10 pixel
// gap, the caption, a 3 pixel gap and the value, hence h1 + h2 + 13. With heights 12, 12 and 14
// and 7 rows of kind 1 that is 12 + 6 + 7 * 39 + 16 = 307.
int CDrawBox::CalcSize(int left, int top, int, int)
{
    HWND window = m_owner ? m_owner->GetHostWnd() : nullptr;
    HDC dc = GetDC(window);
    if (!dc) {
        // Without a DC nothing can be measured, so a small but non-empty rectangle keeps the
        // position.
        m_rect = RECT{left, top, left + 80, top + 6};
        return 1;
    }
    const int h0 = textHeight(dc, configuredFont(9), m_header.empty() ? "可拖动" : m_header.c_str());
    const int h1 = textHeight(dc, configuredFont(5), "日期");
    const int h2 = textHeight(dc, chartFont(136), "10");
    ReleaseDC(window, dc);
    // The date value of a bar box has three lines, so kind 2 reserves the height of one more row.
    const int rows = int(m_rows.size()) + (m_kind == 2 ? 1 : 0);
    m_rect = RECT{left, top, left + 80, top + h0 + 6 + rows * (h1 + h2 + 13) + 16};
    return 1;
}

// Only stores the texts. They reach the box when trendValues next copies them into rows 4479 and
// 4403, so call this before SetTrendPoint or SetTrendValues.
void CDrawBox::SetTitleTexts(const std::string& date, const std::string& time)
{
    m_title1 = date;
    m_title2 = time;
}

void CDrawBox::set(unsigned id, const std::string& value, COLORREF colour)
{
    m_values[id] = value;
    m_colours[id] = colour;
}

// Looks up with find rather than the index operator, which would add an empty entry for an unknown
// id and could not be used in a const method.
std::string CDrawBox::Value(unsigned id) const
{
    auto found = m_values.find(id);
    return found == m_values.end() ? std::string() : found->second;
}
COLORREF CDrawBox::Colour(unsigned id) const
{
    auto found = m_colours.find(id);
    return found == m_colours.end() ? 0 : found->second;
}
std::string CDrawBox::Caption(unsigned id) const
{
    auto found = m_captions.find(id);
    return found == m_captions.end() ? std::string() : found->second;
}

// Compares whole numbers, as both sides are cut towards zero first: 10.9 against 10.2 is flat.
// With a reference of 0 a higher value is flat too, not up.
int CDrawBox::PickChangeColour(double value, double reference, COLORREF& out)
{
    const long long v = (long long)value, r = (long long)reference;
    out = ChartColour(CLR_FLAT);
    if (v > r && r != 0)
        out = ChartColour(CLR_UP);
    else if (v < r)
        out = ChartColour(CLR_DOWN);
    return 1;
}

// Point of a single chart with a 32-bit volume. An empty code or a null price leaves the box as it
// was; a null volume counts as 0.
void CDrawBox::SetTrendPoint(const common::CodeProperty& security, const double* price, const int* average,
                             const uint32_t* volume, int reference, int lead)
{
    if (security.codeId.code.empty() || !price)
        return;
    m_lead = lead;
    m_declared = 0;
    trendValues(security, price, average, volume ? *volume : 0, reference, false);
}

void CDrawBox::SetTrendValues(const common::CodeProperty& security, const double* price, const int* average,
                              const uint64_t* volume, int reference, int lead, int declared)
{
    if (security.codeId.code.empty() || !price)
        return;
    // Both flags go in before trendValues, whose SetBoxType picks the row ids from them.
    m_lead = lead;
    m_declared = declared;
    trendValues(security, price, average, volume ? *volume : 0, reference, true);
}

void CDrawBox::trendValues(const common::CodeProperty& security, const double* price, const int* average,
                           uint64_t volume, int reference, bool wide)
{
    // Works on a copy, so that the given reference can replace the previous close for the
    // calculations below without touching the caller's record.
    common::CodeProperty code = security;
    code.preClose = reference;
    SetBoxType(1, 0);
    const COLORREF nameColour = ChartColour(59);
    set(4479, m_title1, nameColour);
    set(4403, m_title2, nameColour);
    const double p = *price;
    // Compares the unrounded price, unlike PickChangeColour: 10.5 against 10 is up here.
    const COLORREF colour = p > reference ? ChartColour(CLR_UP) : p < reference ? ChartColour(CLR_DOWN) : ChartColour(CLR_FLAT);
    const int64_t unit = code.priceScale > 0 ? int64_t(code.priceScale) : 1;
    char text[kValueTextSize] = {};
    FormatValueText(p, 0, unit, short(code.priceDecimals), text, 0x2000);
    set(4245, text, colour);
    char change[kValueTextSize] = {};
    const double difference = CMxCalculate::GetZhangdie(0, p, code, change, double(reference));
    set(4246, change, colour);
    char percent[64];
    // The division needs a positive reference; otherwise the row shows a dash.
    if (reference > 0) {
        const float d = float(difference);
        const float ratio = float(d / float(reference) * 100);
        // A difference of 50 on a reference of 1000 shows as "+5.00%" in the wide form and "5.00%"
        // in the other. Zero and falls get no plus sign in either form.
        std::snprintf(percent, sizeof percent, wide && ratio > 0 ? "+%.2f%%" : "%.2f%%", wide ? ratio : double(d) / reference * 100);
    } else {
        std::snprintf(percent, sizeof percent, " - ");
    }
    set(4247, percent, colour);
    if (m_averageRow && average) {
        char avg[kValueTextSize] = {};
        FormatPriceText(*average, 0, unit, short(code.priceDecimals), avg, 0x2000);
        set(m_lead ? 4481 : 4259, avg, colour);
    }
    char hands[kValueTextSize] = {};
    CMxCalculate::GetXianshou64(volume, code, hands);
    set(m_declared ? 4670 : 4284, hands, ChartColour(100));
}

// Fills the box for one bar. The previous bar may be null: the reference is then 0, the four
// prices are coloured flat and the amplitude shows a dash.
void CDrawBox::SetBarValues(const common::KlineBar* bar, const common::CodeProperty& security,
                            const common::KlineBar* previousBar, int afterHours)
{
    if (!bar || !m_owner || security.codeId.code.empty())
        return;
    SetBoxType(2, afterHours);
    const double reference = previousBar ? std::round(previousBar->close) : 0;
    const int64_t unit = security.priceScale > 0 ? int64_t(security.priceScale) : 1;
    // Splits a full time into date and time of day. A remainder of 93005250 reads as 09:30, second
    // 05, with 250 milliseconds.
    const uint64_t d = bar->time / 1000000000ull, r = bar->time % 1000000000ull;
    char date[128];
    const int period = m_owner->GetPeriodCode();
    // A user period counts as a minute period when its unit is 2.
    const bool minute = IsMinutePeriod(period) || (period == 0xFFFF && m_owner->GetUserPeriodUnit() == 2);
    if (minute) {
        // Month, day, hour and minute of the packed minute, whichever form the bar came in.
        const uint64_t key = MinuteKeyOf(bar->time);
        const std::string week = GetWeekdayText(unsigned(MinuteKeyDate(key)));
        // The last eight digits of the key are used: 03151430 gives 03-15 and 14:30. Each '\r'
        // starts a new line, which Draw counts to get the height of the value.
        std::snprintf(date, sizeof date, "%02d-%02d\r%02d:%02d\r周%s", int(key % 100000000 / 1000000),
                      int(key % 1000000 / 10000), int(key % 10000 / 100), int(key % 100), week.c_str());
    } else if (period == 0 && d >= 19900101ull && d <= 99991231ull) {
        // A tick in the full time yyyymmddhhmmssmmm: hour and minute, then the second.
        const std::string week = GetWeekdayText(unsigned(d));
        std::snprintf(date, sizeof date, "%02d:%02d\r%02d\r周%s", int(r / 10000000), int(r / 100000 % 100),
                      int(r / 1000 % 100), week.c_str());
    } else if (period == 0) {
        const std::string week = GetWeekdayText(unsigned(d % 100000000ull));
        std::snprintf(date, sizeof date, "%02d:%02d\r%02d\r周%s", int(d % 1000000 / 10000), int(d % 10000 / 100),
                      int(d % 100), week.c_str());
    } else {
        const std::string week = GetWeekdayText(unsigned(d));
        std::snprintf(date, sizeof date, "%04d\r%02d-%02d\r周%s", int(d % 100000000 / 10000), int(d % 10000 / 100),
                      int(d % 100), week.c_str());
    }
    set(4479, date, ChartColour(59));
    const double prices[4] = {bar->open, bar->high, bar->low, bar->close};
    const unsigned ids[4] = {4260, 4261, 4262, 4483};
    for (int i = 0; i < 4; ++i) {
        char text[kValueTextSize] = {};
        FormatValueText(prices[i], int(reference), unit, short(security.priceDecimals), text, 0x2000);
        COLORREF colour;
        // Without a previous bar the price is compared with itself, which always yields the flat
        // colour.
        PickChangeColour(prices[i], previousBar ? reference : prices[i], colour);
        set(ids[i], text, colour);
    }
    char volume[kValueTextSize] = {};
    FormatValueText(double(bar->volume), 0, security.lotSize > 0 ? security.lotSize : 1, 2, volume, 0x11);
    set(4839, volume, ChartColour(100));
    char amount[kValueTextSize] = {};
    FormatValueText(bar->amount, 0, 1, short(security.priceDecimals), amount, 0x11);
    set(4272, amount, ChartColour(101));
    char percent[kValueTextSize] = {};
    // Without a reference the close is passed as 0 as well, so it is not measured against a
    // missing price. The sign of the result picks the colour.
    const double fudu = CMxCalculate::GetFudu(0, reference != 0 ? bar->close : 0.0, security, percent, reference);
    set(4484, percent, fudu > 0 ? ChartColour(CLR_UP) : fudu < 0 ? ChartColour(CLR_DOWN) : ChartColour(CLR_FLAT));
    char turnover[kValueTextSize] = {};
    FormatValueText(bar->turnoverRate, 0, 1, 2, turnover, 0x2400);
    set(4264, turnover, ChartColour(102));
    char amplitude[64];
    // High 1100 and low 1050 on a reference of 1000 give 5.00%. The reference must be positive, as
    // it is the divisor.
    if (reference > 0)
        std::snprintf(amplitude, sizeof amplitude, "%.2f%%", (bar->high - bar->low) / reference * 100);
    else
        std::snprintf(amplitude, sizeof amplitude, " - ");
    set(4274, amplitude, ChartColour(CLR_UP));
}

// Returns -1 when there is nothing to paint on and 0 after painting. Font, pen, text colour and
// background mode are all put back at the end.
int CDrawBox::Draw(HDC dc)
{
    if (IsRectEmpty(&m_rect) || !dc)
        return -1;
    HBRUSH fill = CreateSolidBrush(ChartColour(CLR_BACKGROUND));
    FillRect(dc, &m_rect, fill);
    DeleteObject(fill);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, ChartColour(59));
    HGDIOBJ oldFont = nullptr;
    auto select = [&](HFONT font) {
        if (!font)
            return;
        HGDIOBJ before = SelectObject(dc, font);
        // Only the first font replaced is remembered. It is the DC's own, and later calls would
        // otherwise overwrite it with one of the box's fonts.
        if (!oldFont)
            oldFont = before;
    };
    select(configuredFont(9));
    const std::string header = m_header.empty() ? "可拖动" : m_header;
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, header.c_str(), int(header.size()), &size);
    RECT headerRect{m_rect.left, m_rect.top + 6, m_rect.right - 10, m_rect.top + 6 + size.cy};
    DrawText(dc, header.c_str(), int(header.size()), &headerRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    int y = headerRect.bottom + 4;
    HPEN line = CreatePen(PS_SOLID, 1, ChartColour(58));
    HGDIOBJ oldPen = SelectObject(dc, line);
    // The rule starts under the left edge of the right-aligned header and runs to the box's edge.
    MoveToEx(dc, headerRect.right - size.cx, y, nullptr);
    LineTo(dc, m_rect.right, y);
    // Declared outside the loop on purpose of its effect: a row without a stored colour takes that
    // of the row above it.
    COLORREF colour = 0;
    for (unsigned id : m_rows) {
        select(configuredFont(5));
        SetTextColor(dc, ChartColour(59));
        const std::string caption = Caption(id);
        SIZE c{0, 0};
        // Measures the same fixed text as CalcSize, so a row with an empty caption still takes its
        // full height.
        GetTextExtentPoint32(dc, "日期", 4, &c);
        RECT captionRect{m_rect.left, y + 10, m_rect.right - 10, y + 10 + c.cy};
        DrawText(dc, caption.c_str(), int(caption.size()), &captionRect, DT_RIGHT | DT_SINGLELINE);
        select(chartFont(136));
        auto found = m_colours.find(id);
        if (found != m_colours.end())
            colour = found->second;
        SetTextColor(dc, colour);
        const std::string value = Value(id);
        // "09:30\r05\r周五" holds two breaks and so needs three lines.
        const int lines = 1 + int(std::count(value.begin(), value.end(), '\r'));
        SIZE v{0, 0};
        GetTextExtentPoint32(dc, "10", 2, &v);
        RECT valueRect{m_rect.left, captionRect.bottom + 3, m_rect.right - 10, captionRect.bottom + 3 + lines * v.cy};
        std::string shown = value;
        std::replace(shown.begin(), shown.end(), '\r', '\n');
        DrawText(dc, shown.c_str(), int(shown.size()), &valueRect, DT_RIGHT);
        y = valueRect.bottom;
    }
    // The configured pen is held to a width of at least 1 and to styles 0 to 4; other styles
    // become solid.
    const ColorProperty* frameEntry = GetChartColor(56);
    const int w = std::max(1, int(frameEntry->penWidth));
    HPEN frame = CreatePen(frameEntry->penStyle >= 0 && frameEntry->penStyle <= 4 ? frameEntry->penStyle : PS_SOLID, w,
                           frameEntry->colour);
    SelectObject(dc, frame);
    MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    LineTo(dc, m_rect.right - w + 1, m_rect.top);
    LineTo(dc, m_rect.right - w + 1, m_rect.bottom - w + 1);
    LineTo(dc, m_rect.left, m_rect.bottom - w + 1);
    // LineTo leaves out its end point, so the last side goes one pixel past the top to close the
    // corner.
    LineTo(dc, m_rect.left, m_rect.top - 1);
    // The original pen goes back first, because a pen must not be deleted while it is selected in
    // a DC.
    SelectObject(dc, oldPen);
    DeleteObject(frame);
    DeleteObject(line);
    if (oldFont)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    return 0;
}

// Returns 0 when the point misses the box or there is no window, and 1 after a drag. The loop ends
// on button up, right button down, Escape or loss of the capture. Escape leaves the box where it
// has been dragged to.
int CDrawBox::DragMove(UINT, POINT point, const RECT& limitRect)
{
    if (!PtInRect(&m_rect, point) || !m_owner)
        return 0;
    HWND host = m_owner->GetHostWnd();
    if (!host)
        return 0;
    SetCapture(host);
    POINT last = point;
    MSG msg;
    while (GetCapture() == host && GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN)
            break;
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_ESCAPE)
                break;
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            const POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // The cursor, not the box, is held inside limitRect. Since last changes only on an
            // accepted move, a cursor that leaves and returns moves the box by the whole distance
            // and keeps its grip: from 100,50 to 110,55 shifts it by 10,5.
            if ((p.x != last.x || p.y != last.y) && PtInRect(&limitRect, p)) {
                RECT old = m_rect;
                OffsetRect(&m_rect, p.x - last.x, p.y - last.y);
                RECT both;
                // Old and new place are repainted together, one pixel wider, so no trace of the
                // old frame remains.
                UnionRect(&both, &old, &m_rect);
                InflateRect(&both, 1, 1);
                m_owner->Invalidate(both);
                last = p;
            }
            continue;
        }
        // Other messages are still dispatched, so the chart can repaint during the drag.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The capture may have gone to another window meanwhile; that one must keep it.
    if (GetCapture() == host)
        ReleaseCapture();
    return 1;
}

/*
 * Paints the time strip of a chart and answers the mouse on it: axis labels, the period caption
 * with its popup menu, the time label at the cursor, and dragging to scroll the bars. Draw works
 * out the caption box, and the cursor, overlay and mouse methods read that box afterwards, so hit
 * tests follow the last painting. The period code links the parts: it picks the caption, is passed
 * to the owner for label texts, and maps to menu commands through one table. The user-defined
 * period has its own path through a dialog that is shared by the strips and guarded by a lock.
 * Bars, positions and scrolling come from the owner, and most methods do nothing without it.
 */
#include "DrawBottom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <mutex>

#include "ChartColors.h"
#include "ManagerBase.h"
#include "TextMeasure.h"
#include "common/CodeProperty.h"
#include "config/IColorCfg.h"
#include "common/LinkageParam.h"
#include "config/IMxInterfaceMng.h"
#include "host/IMainWnd.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "skin/VeneerApi.h"

// The skin engine skins the period menu when it is loaded; without it the menu is plain.
extern "C" {
// A weak symbol has a null address when nothing defines it, so callers must compare it with
// nullptr before the call.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace {

// The user period and tick commands also stand in kCommands; the trend command does not, because
// it opens another chart instead of choosing a period.
constexpr int kUserPeriodCommand = 32868;
constexpr int kTrendCommand = 32772;
constexpr int kTicksCommand = 32773;

// Guards g_dialog. Readers copy the dialog out under the lock and call the copy after releasing
// it.
std::mutex g_dialogLock;
UserPeriodDialog g_dialog;

struct CommandPeriod {
    int command;
    uint16_t period;
};
// Searched in both directions, first match wins. No command and no period occurs twice, so a
// listed pair converts there and back unchanged; a new row must keep that.
constexpr CommandPeriod kCommands[] = {
    {32773, 0},   {32774, 192}, {32775, 48},  {32776, 64},  {32777, 80},  {32778, 96},     {32780, 16},
    {32781, 128}, {32782, 144}, {32868, 0xFFFF}, {32874, 176}, {32876, 208}, {32878, 224},
};

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again.
void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // An empty pattern is found at every position, and with an empty replacement the loop would
    // never advance.
    if (what.empty())
        return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Measures anew on every call, without the cache of MeasureChartText. The answer depends on the
// font selected at that moment, so select the font first.
SIZE textSize(HDC dc, const std::string& text)
{
    SIZE size{0, 0};
    if (!text.empty())
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    return size;
}

// Null when the font has no entry; the painters then keep the font the DC already has.
HFONT fontOf(int id)
{
    FontProperty* entry = GetChartFontEntry(id);
    return entry ? entry->font : nullptr;
}

} // namespace

// A command outside the table gives 16, or 0xFFFE if wantMark is set. No row uses 0xFFFE, so a
// caller can tell "unknown" from a real period: 32774 gives 192 either way.
uint16_t CommandIdToPeriod(int commandId, int wantMark)
{
    for (const CommandPeriod& c : kCommands)
        if (c.command == commandId)
            return c.period;
    return wantMark ? 0xFFFE : 16;
}

// 0 means that no menu command belongs to the period. The user period must come in as 0xFFFF; -1
// would not match, since the table's unsigned 16-bit value is compared as an int.
int PeriodToCommandId(int period)
{
    for (const CommandPeriod& c : kCommands)
        if (c.period == period)
            return c.command;
    return 0;
}

// With an empty dialog set, ShowPeriodDialog asks nothing and applies the stored user period.
void SetUserPeriodDialog(UserPeriodDialog dialog)
{
    std::lock_guard<std::mutex> lock(g_dialogLock);
    g_dialog = std::move(dialog);
}

// The vertical line leaves out the gap, for example top 0, bottom 100 and gap 40 to 60 give 0 to
// 40 and 60 to 100. An empty gap, or one that starts above top, gives an unbroken line.
void DrawCrossCursorLines(HDC dc, int x, int y, int left, int top, int right, int bottom, int gapTop, int gapBottom)
{
    const ColorProperty* colour = GetChartColor(41);
    // A negative configured style falls back to 0, the solid pen, and the width is at least 1.
    HPEN pen = CreatePen(colour->penStyle < 0 ? 0 : colour->penStyle, std::max(1, int(colour->penWidth)), colour->colour);
    HGDIOBJ old = SelectObject(dc, pen);
    if (gapTop < gapBottom && gapTop >= top) {
        MoveToEx(dc, x, top, nullptr);
        LineTo(dc, x, gapTop);
        // A gap that reaches the bottom leaves no lower piece.
        if (gapBottom < bottom) {
            MoveToEx(dc, x, gapBottom, nullptr);
            LineTo(dc, x, bottom);
        }
    } else {
        MoveToEx(dc, x, top, nullptr);
        LineTo(dc, x, bottom);
    }
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires, even if the rectangle is upside down.
    const int row = std::clamp(y, top, std::max(top, bottom));
    MoveToEx(dc, left, row, nullptr);
    LineTo(dc, right, row);
    // The pen has to leave the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A negative y selects the form for a horizontal strip, where the box starts at x and fills the
// strip's height. Otherwise the box is 20 pixels high, spans the width of rect and ends at y.
void DrawCursorTimeLabel(HDC dc, const std::string& text, int x, int y, const RECT& rect)
{
    if (!dc || text.empty() || IsRectEmpty(&rect) || (x < 0 && y < 0))
        return;
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = fontOf(FNT_TIME_SCALE))
        oldFont = SelectObject(dc, font);
    const int w = textSize(dc, text).cx;
    RECT label;
    if (y < 0) {
        // 10 pixels are added to the text width. If the box would pass the right edge it goes to
        // the left of x: with x 480, text width 50 and right edge 500, 540 is too far, so it
        // covers 420 to 480.
        label = RECT{x, rect.top, x + w + 10, rect.bottom};
        if (rect.right < x + w + 10) {
            const int m = std::min(int(rect.right), x);
            label = RECT{m - w - 10, rect.top, m, rect.bottom};
        }
    } else {
        label = RECT{rect.left, y - 20, rect.right, y};
        // Without 20 pixels of room above y the box goes below it, but never starts above the
        // rectangle: top 0 and y 10 give 10 to 30.
        if (y - 20 < rect.top) {
            label.top = y < rect.top ? rect.top : y;
            label.bottom = label.top + 20;
        }
    }
    InflateRect(&label, -1, -1);
    HBRUSH fill = CreateSolidBrush(ChartColour(60));
    FillRect(dc, &label, fill);
    DeleteObject(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, ChartColour(61));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // LineTo leaves out its end point and the rectangle's right and bottom are exclusive, hence
    // the -1: the frame lies on the outermost filled pixels.
    MoveToEx(dc, label.left, label.top, nullptr);
    LineTo(dc, label.right - 1, label.top);
    LineTo(dc, label.right - 1, label.bottom - 1);
    LineTo(dc, label.left, label.bottom - 1);
    LineTo(dc, label.left, label.top);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    const COLORREF oldText = SetTextColor(dc, ChartColour(62));
    const COLORREF oldBack = GetBkColor(dc);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT textRect = label;
    DrawText(dc, text.c_str(), int(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    if (oldFont)
        SelectObject(dc, oldFont);
}

// ---- construction ----

CDrawBottom::CDrawBottom(CManagerBase* owner, IRegionNode* regionNode) : m_owner(owner)
{
    m_pRegionNode = regionNode;
    // Both services are optional. Without the language service the texts keep their initial
    // values, and without the configuration no menu is built here.
    ILexipack* language = nullptr;
    IMxInterfaceMng* config = nullptr;
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance()) {
        language = static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr));
        config = static_cast<IMxInterfaceMng*>(manager->GetServiceObject("Prefstore.QuoteConfig", nullptr));
    }
    if (language) {
        m_texts.day = language->GetText(4433);
        m_texts.ticks = language->GetText(4477);
        m_texts.minutes = language->GetText(4478);
        m_texts.week = language->GetText(4434);
        m_texts.month = language->GetText(4435);
        m_texts.quarter = language->GetText(4715);
        m_texts.year = language->GetText(4716);
    }
    m_caption = m_texts.day;
    // Must come before BuildPeriodMenu, which writes the user period's unit and count, and the
    // texts loaded above, into the menu.
    if (m_owner)
        m_owner->GetUserPeriod(m_userUnit, m_userCount);
    if (config) {
        if (IMxKLineTab* tab = config->GetKLineTab()) {
            std::vector<CPeriodMenuInfo*> items;
            tab->GetPeriodMenu(&items);
            // The menu is built from copies of the entries, with null pointers dropped.
            std::vector<CPeriodMenuInfo> copies;
            for (CPeriodMenuInfo* item : items)
                if (item)
                    copies.push_back(*item);
            BuildPeriodMenu(copies);
        }
    }
    ColorProperty* configured = nullptr;
    if (config)
        if (IMxColor* colours = config->GetColor())
            configured = colours->GetColorProperty(44, std::string());
    // The configured caption colour wins; the chart palette's entry is the fallback.
    m_captionColour = configured ? configured->colour : ChartColour(63);
    m_cursor = LoadCursor(nullptr, IDC_SIZEWE);
    // Side 0 puts the caption box at the right end, any other value at the left, which is also the
    // default without an owner.
    m_axisSide = m_owner ? m_owner->GetYAxisSide() : 1;
}

CDrawBottom::~CDrawBottom()
{
    // The menu belongs to this object. The cursor is a shared system cursor and must not be
    // destroyed.
    if (m_menu)
        DestroyMenu(m_menu);
}

void CDrawBottom::SetPeriodTexts(const PeriodTexts& texts)
{
    // SetPeriod runs again with the unchanged period just to rebuild the caption from the new
    // texts. In the menu only the user period entry is renewed; the others keep their configured
    // names.
    m_texts = texts;
    SetPeriod(m_period);
    UpdateUserPeriodMenu();
}

// Replaces any earlier menu. Without an owner or items m_menu stays null, which the other methods
// take as "no menu".
void CDrawBottom::BuildPeriodMenu(const std::vector<CPeriodMenuInfo>& items)
{
    if (m_menu) {
        DestroyMenu(m_menu);
        m_menu = nullptr;
    }
    m_userMenuPosition = -1;
    if (!m_owner || items.empty())
        return;
    m_menu = CreatePopupMenu();
    // Counts separators too, because menu positions do: a period, a separator and then the user
    // entry give position 2.
    int position = 0;
    for (const CPeriodMenuInfo& item : items) {
        if (item.id < 0) {
            AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
        } else if (item.id == kUserPeriodCommand) {
            m_userMenuPosition = position;
            // As long as the user is still to be asked, the entry shows its configured name;
            // afterwards it shows the chosen count and unit.
            const std::string text = m_owner->IsUserPeriodAskFirst() ? item.name : GetUserPeriodText(1);
            AppendMenu(m_menu, MF_STRING, UINT_PTR(item.id), text.c_str());
        } else {
            AppendMenu(m_menu, MF_STRING, UINT_PTR(item.id), item.name.c_str());
        }
        ++position;
    }
}

// ---- captions ----

void CDrawBottom::SetPeriod(int period)
{
    // The code is cut to 16 bits, so -1 also becomes 0xFFFF, the user period. The owner is not
    // told; callers that change the chart's period call SetPeriodCode themselves.
    m_period = uint16_t(period);
    char buffer[64];
    auto minutes = [&](int n) {
        std::snprintf(buffer, sizeof buffer, "%d%s", n, m_texts.minutes.c_str());
        return std::string(buffer);
    };
    switch (m_period) {
    case 0: m_caption = m_texts.ticks; break;
    case 48: m_caption = minutes(5); break;
    case 64: m_caption = minutes(15); break;
    case 80: m_caption = minutes(30); break;
    case 96: m_caption = minutes(60); break;
    case 176: m_caption = minutes(120); break;
    case 192: m_caption = minutes(1); break;
    case 128: m_caption = m_texts.week; break;
    case 144: m_caption = m_texts.month; break;
    case 208: m_caption = m_texts.quarter; break;
    case 224: m_caption = m_texts.year; break;
    case 0xFFFF: m_caption = GetUserPeriodText(0); break;
    // Takes 16 and every code not listed above.
    default: m_caption = m_texts.day; break;
    }
    // Shortens the minute captions: "15分钟" becomes "15分".
    replaceAll(m_caption, "分钟", "分");
}

// Unit 1 counts days and unit 2 minutes; any other unit gives an empty text. Count 7, unit 2, the
// minute text "分钟" and the accelerator give "7分钟(多)(&U)".
std::string CDrawBottom::GetUserPeriodText(int withAccelerator) const
{
    if (m_userUnit != 1 && m_userUnit != 2)
        return {};
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%d%s(多)%s", m_userCount,
                  (m_userUnit == 1 ? m_texts.day : m_texts.minutes).c_str(), withAccelerator ? "(&U)" : "");
    return buffer;
}

void CDrawBottom::UpdateUserPeriodMenu()
{
    if (!m_menu)
        return;
    // The entry is removed and inserted again at the position BuildPeriodMenu noted. If the
    // configured menu had no such entry, the new one goes to the end.
    DeleteMenu(m_menu, kUserPeriodCommand, MF_BYCOMMAND);
    const std::string text = GetUserPeriodText(1);
    if (m_userMenuPosition < 0)
        AppendMenu(m_menu, MF_STRING, kUserPeriodCommand, text.c_str());
    else
        InsertMenu(m_menu, UINT(m_userMenuPosition), MF_BYPOSITION | MF_STRING, kUserPeriodCommand, text.c_str());
}

void CDrawBottom::RemoveChartEntries()
{
    if (!m_menu)
        return;
    // The deletion by position has to come first: removing another entry before it could shift
    // what stands at position 1. The deletions by command do not depend on order.
    DeleteMenu(m_menu, 1, MF_BYPOSITION);
    DeleteMenu(m_menu, kTrendCommand, MF_BYCOMMAND);
    DeleteMenu(m_menu, kUserPeriodCommand, MF_BYCOMMAND);
}

// The text is made for the period valid now. An empty text keeps DrawOverlay from drawing the
// label.
void CDrawBottom::SetCursorText(int index, int x, int)
{
    m_cursorX = x;
    m_cursorText = m_owner ? m_owner->GetCursorTimeText(index, m_period) : std::string();
}

bool CDrawBottom::inStrip(POINT p) const
{
    // Right and bottom are exclusive, as in PtInRect.
    return p.x >= m_rect.left && p.x < m_rect.right && p.y >= m_rect.top && p.y < m_rect.bottom;
}

int CDrawBottom::UpdateCursor(int x, int y)
{
    const POINT p{x, y};
    // The sizing cursor appears just where MouseDown would start a drag: in the strip, outside the
    // caption box and not in index mode. The result is 0 in every case.
    if (m_indexMode || !inStrip(p) || !m_owner)
        return 0;
    if (!IsRectEmpty(&m_captionRect) && PtInRect(&m_captionRect, p))
        return 0;
    SetCursor(m_cursor);
    return 0;
}

// ---- painting ----

BOOL CDrawBottom::Draw(HDC dc)
{
    if (!m_owner || !dc || m_dwStyle == 0)
        return 0;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, ChartColour(24));
    HPEN pen = CreatePen(PS_SOLID, 1, ChartColour(CLR_TICKS));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = fontOf(FNT_TIME_SCALE))
        oldFont = SelectObject(dc, font);

    // The caption box first: its left edge limits the labels when it sits at the right end.
    const RECT& r = m_rect;
    // Without a caption the box is empty but still sits at its edge, so the label limit below
    // becomes the full strip and hit tests find no caption.
    if (m_captionMode == 0) {
        m_captionRect = m_axisSide == 0 ? RECT{r.right, r.top, r.right, r.bottom} : RECT{r.left, r.top, r.left, r.bottom};
    } else {
        // The box is as wide as the owner's x for bar -1; a negative answer gives an empty box.
        const int c = std::max(0, m_owner->GetBarX(-1));
        m_captionRect = m_axisSide == 0 ? RECT{r.right - c, r.top, r.right, r.bottom} : RECT{r.left, r.top, r.left + c, r.bottom};
    }
    int first = 0, last = 0;
    m_owner->GetViewRange(first, last);
    const int count = m_indexMode ? int(m_indices.size()) : last;
    // Without a caption box the clock pass asks for every fourth bar; the day marks below are
    // still searched bar by bar.
    const int step = (m_indexMode || m_captionMode != 0) ? 1 : 4;
    const int rightLimit = (!m_indexMode && m_axisSide == 0) ? int(m_captionRect.left) : int(r.right);
    // Labels keep at least twice their width and 4 pixels from each other.
    std::vector<int> placed;
    // Compares left edges, using the new label's width: at width 30 a label needs 64 pixels from
    // every placed one, so next to 100 it fits from 164 on. It must also end 2 pixels before the
    // right limit.
    auto fits = [&](int x, int w) {
        for (int other : placed)
            if (std::abs(x - other) < 2 * w + 4)
                return false;
        return x + w + 2 <= rightLimit;
    };
    // Outside index mode a tick is drawn at x and the text moves 2 pixels right. The moved x is
    // recorded, so callers must pass x + 2 to fits for the check to match.
    auto place = [&](int x, int w, const std::string& label) {
        if (!m_indexMode) {
            MoveToEx(dc, x, r.top, nullptr);
            LineTo(dc, x, r.top + 5);
            x += 2;
        }
        RECT box{x, r.top, x + w, r.bottom};
        DrawText(dc, label.c_str(), int(label.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        placed.push_back(x);
    };
    // A minute chart of several days labels the first bar of each day with the day ("12-29"):
    // those labels are placed first, bar by bar, so that every day shows where it begins; the
    // clock times then fill the room between them.
    auto dayMark = [](const std::string& label) { return label.size() == 5 && label[2] == '-'; };
    if (!m_indexMode) {
        // Differs from -1, which ends the loop, and from -2, which skips a bar, so the first label
        // is not taken for a repeat.
        int previousAt = -3;
        for (int bar = first; bar < count; ++bar) {
            std::string label;
            const int at = m_owner->NextAxisLabel(bar, label, m_period);
            if (at == -1)
                break;
            if (at == -2 || at == previousAt || !dayMark(label))
                continue;
            previousAt = at;
            const int w = int(MeasureChartText(dc, label).cx);
            // NextAxisLabel may answer a bar further on than the one asked. GetBarX counts from
            // the first visible bar, hence the subtraction.
            const int x = m_owner->GetBarX(at - first);
            if (fits(x + 2, w))
                place(x, w, label);
        }
    }
    // The second pass shares the list of placed labels with the first, so clock times give way to
    // day marks.
    int previousAt = -3;
    for (int i = m_indexMode ? 0 : first; i < count; i += step) {
        const int bar = m_indexMode ? m_indices[size_t(i)] : i;
        std::string label;
        const int at = m_owner->NextAxisLabel(bar, label, m_period);
        if (at == -1)
            break;
        // The same label again (every bar up to the next change answers it) is placed or
        // refused as it was the first time: it is not measured again.
        if (at == -2 || at == previousAt || (!m_indexMode && dayMark(label)))
            continue;
        previousAt = at;
        const int w = int(MeasureChartText(dc, label).cx);
        int x = m_owner->GetBarX(at - first);
        // Index labels are centred on their bar and have no tick.
        if (m_indexMode)
            x -= w / 2;
        if (!fits(m_indexMode ? x : x + 2, w))
            continue;
        place(x, w, label);
    }
    if (m_captionMode != 0 && !IsRectEmpty(&m_captionRect)) {
        HGDIOBJ captionFont = nullptr;
        if (HFONT font = fontOf(FNT_PERIOD))
            captionFont = SelectObject(dc, font);
        SetTextColor(dc, m_captionColour);
        RECT box = m_captionRect;
        box.top -= 1;
        // The arrow goes with mode 1, the one mode in which MouseDown opens the menu.
        const std::string text = m_caption + (m_captionMode == 1 ? "▲" : "");
        DrawText(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (captionFont)
            SelectObject(dc, captionFont);
        HPEN frame = CreatePen(PS_SOLID, 1, ChartColour(CLR_KLINE_HGRID));
        HGDIOBJ before = SelectObject(dc, frame);
        const RECT& b = m_captionRect;
        MoveToEx(dc, b.left, b.top, nullptr);
        LineTo(dc, b.right - 1, b.top);
        LineTo(dc, b.right - 1, b.bottom - 1);
        LineTo(dc, b.left, b.bottom - 1);
        LineTo(dc, b.left, b.top);
        SelectObject(dc, before);
        DeleteObject(frame);
    }
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    return 1;
}

BOOL CDrawBottom::DrawOverlay(HDC dc)
{
    // The label may use the room from the cursor to the strip's end, or to the caption box if that
    // sits on the right; otherwise it flips to the left of the cursor.
    if (!m_cursorText.empty() && m_cursorLabel) {
        int right = m_rect.right;
        if (m_axisSide == 0 && !m_indexMode && !IsRectEmpty(&m_captionRect))
            right = m_captionRect.left;
        DrawCursorTimeLabel(dc, m_cursorText, m_cursorX, -1, RECT{m_cursorX, m_rect.top, right, m_rect.bottom});
    }
    return 1;
}

BOOL CDrawBottom::DrawTrendAxis(HDC dc)
{
    // This axis has no caption. Clearing the box drops what Draw left there, so a click anywhere
    // in the strip counts as a drag.
    m_captionRect = RECT{};
    if (!m_owner || !dc)
        return 0;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, ChartColour(24));
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = fontOf(FNT_TIME_SCALE))
        oldFont = SelectObject(dc, font);
    int first = 0, last = 0;
    m_owner->GetViewRange(first, last);
    const int n = m_owner->GetTrendPointCount();
    const int end = first + n;
    int previousRight = -1 << 30;
    // Start of the last full half hour: 240 points from 0 give 210, 241 points give 240.
    const int lastStep = first + ((n - 1) / 30) * 30;
    for (int i = first; i <= end; i += 30) {
        // Every half hour of each day: the days lie one per-day count (a multiple of 30) apart.
        int p = (i / 30) * 30;
        // The first label sits on the first visible point even if that is no multiple of 30; later
        // ones are rounded down to one.
        if (i == first || (i == end && end - 1 == first))
            p = first;
        // The step that lands on end is pulled back to the last point: with 240 points, 240
        // becomes 239. With no points p falls below first and is skipped.
        p = std::min(p, end - 1);
        if (p < first)
            continue;
        std::string text;
        m_owner->GetTrendTimeText(text, p, p == end - 1 ? 4 : 3);
        const int w = textSize(dc, text).cx;
        const int x = m_owner->GetBarX(p - first) - w / 2;
        const int lastX = m_owner->GetBarX(lastStep - first) - w / 2;
        // A label in between must end 15 pixels before the last half hour's label would start, so
        // that the end of the axis keeps its room. The first label and those within the last 30
        // points are exempt from this, but not from the gap to the previous label.
        const bool placed = i == first || end - p <= 30 || x + w + 15 <= lastX;
        if (x >= 0 && w > 0 && x >= previousRight + 15 && placed) {
            RECT box{x, m_rect.top, x + w, m_rect.bottom};
            DrawText(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            previousRight = x + w;
        }
    }
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    m_owner->DrawTrendAxisExtras(dc, m_rect.top + 1);
    return 1;
}

// ---- mouse ----

BOOL CDrawBottom::MouseDown(UINT, POINT point, mxRefMouseMsg*)
{
    // Answers 0 for a click it does not handle and also after a menu command was carried out; a
    // drag, a dismissed menu or a caption without a menu answers 1.
    if (m_indexMode || !inStrip(point) || !m_owner)
        return 0;
    HWND host = m_owner->GetHostWnd();
    if (!IsRectEmpty(&m_captionRect) && PtInRect(&m_captionRect, point)) {
        if (m_captionMode != 1 || !m_menu)
            return 1;
        const int current = PeriodToCommandId(m_period);
        // Goes through the whole table so that the previous check mark is cleared. A period
        // without a command gives 0 and leaves nothing checked.
        for (const CommandPeriod& c : kCommands)
            CheckMenuItem(m_menu, UINT(c.command), MF_BYCOMMAND | (c.command == current ? MF_CHECKED : MF_UNCHECKED));
        const common::CodeProperty* code = m_owner->GetCodeRecord();
        const bool index = code && !code->codeId.code.empty() && code->codeId.kind == 2;
        EnableMenuItem(m_menu, kTicksCommand, MF_BYCOMMAND | (index ? MF_GRAYED : MF_ENABLED));
        POINT screen = point;
        if (host)
            ClientToScreen(host, &screen);
        if (Veneer_Menu_EnableSkin != nullptr)
            Veneer_Menu_EnableSkin(1);
        // TPM_RETURNCMD makes the call return the chosen command, or 0 if the menu was dismissed.
        // It expects screen coordinates, and the skin is switched on just for this call.
        const UINT command = UINT(TrackPopupMenu(m_menu, TPM_RETURNCMD, screen.x, screen.y, 0, host, nullptr));
        if (Veneer_Menu_EnableSkin != nullptr)
            Veneer_Menu_EnableSkin(0);
        if (command == 0)
            return 1;
        char buffer[256] = {};
        GetMenuString(m_menu, command, buffer, sizeof buffer, MF_BYCOMMAND);
        std::string text = buffer;
        // The caption is the menu text up to the parenthesis, which cuts off the accelerator:
        // "5分钟(&5)" ends up as "5分".
        const size_t paren = text.find('(');
        text = paren == std::string::npos ? std::string() : text.substr(0, paren);
        const std::string old = m_caption;
        m_caption = text;
        if (command == kTrendCommand) {
            m_caption = old;
            m_owner->OpenTrendChart(0);
        } else if (command == kUserPeriodCommand) {
            // On success SetPeriod has already written the user period's caption over the menu
            // text; on refusal the old caption returns.
            if (!ShowPeriodDialog(0))
                m_caption = old;
        } else {
            // Set directly and not through SetPeriod, which would replace the menu's wording with
            // its own caption.
            m_period = CommandIdToPeriod(int(command), 0);
            m_owner->SetPeriodCode(m_period, 0);
        }
        replaceAll(m_caption, "分钟", "分");
        return 0;
    }
    if (host)
        dragLoop(host, point);
    return 1;
}

// A message loop of its own that runs until a button message, Escape or the loss of the capture
// ends it. Bars already scrolled stay where they are.
void CDrawBottom::dragLoop(HWND host, POINT start)
{
    SetCapture(host);
    POINT last = start;
    MSG msg;
    while (GetCapture() == host && GetMessage(&msg, nullptr, 0, 0) > 0) {
        // Other key presses are swallowed during the drag.
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_ESCAPE)
                break;
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // These macros keep the sign, which matters because captured moves can lie left of or
            // above the window.
            const POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (p.x != last.x || p.y != last.y) {
                SetCursor(m_cursor);
                // The reference point advances only when the chart has scrolled, so small moves
                // add up: if 3 pixels scroll nothing, 3 more are tried as 6.
                if (m_owner->ScrollByPixels(p.x - last.x, nullptr) > 0)
                    last = p;
            }
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN)
            break;
        // Other messages are passed on, so painting and timers continue during the drag.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Another window may have taken the capture meanwhile; it is released only if it is still the
    // host's.
    if (GetCapture() == host)
        ReleaseCapture();
}

// False means nothing was changed: no owner, a cancelled dialog, or the same user period already
// showing. With keepPeriod set the choice is stored but the chart stays on its period.
bool CDrawBottom::ShowPeriodDialog(int keepPeriod)
{
    if (!m_owner)
        return false;
    UserPeriodDialog dialog;
    {
        // Copied so that the lock is not held while the dialog is open; SetUserPeriodDialog would
        // otherwise block that long.
        std::lock_guard<std::mutex> lock(g_dialogLock);
        dialog = g_dialog;
    }
    if (m_owner->IsUserPeriodAskFirst() && dialog) {
        // The dialog edits copies, so cancelling leaves the members as they were.
        int count = m_userCount, unit = m_userUnit;
        if (!dialog(m_owner, count, unit, 240, 1000))
            return false;
        if (m_period == 0xFFFF && count == m_userCount && unit == m_userUnit)
            return false;
        m_userCount = count;
        m_userUnit = unit;
        if (!keepPeriod) {
            SetPeriod(0xFFFF);
            m_owner->SetPeriodCode(0xFFFF, 1);
        }
        // From now on the menu command applies the stored period without asking, and the menu
        // entry shows its count and unit. The flag and the values must be set before the menu and
        // the owner are updated.
        m_owner->SetUserPeriodAskFirst(0);
        UpdateUserPeriodMenu();
        m_owner->OnUserPeriodApplied();
        // Every chart that listens learns of the new user period.
        IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
        if (auto* main = plugins ? static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr)) : nullptr) {
            CLinkageParam record(1005);
            main->SendLinkage(1005, &record, 0, 0);
        }
        return true;
    }
    // Reached when the user need not be asked or no dialog is set: the stored count and unit
    // apply.
    if (!keepPeriod) {
        SetPeriod(0xFFFF);
        m_owner->SetPeriodCode(0xFFFF, 1);
    }
    return true;
}

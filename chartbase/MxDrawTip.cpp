/*
 * Shows a tip box with an optional title and selectable or scrolling rows over a window reached
 * through the notify interface. MouseMove finds the item whose anchor is under the cursor and
 * starts a delay timer; when it fires, UpdateTip copies the item's content into the current tip
 * and invalidates its area. Draw then paints the box and records its outline, row height and arrow
 * areas, which later mouse events and timer ticks test against, so those rely on the last
 * painting. The timer ids are derived from the object's address, so the timers must be stopped
 * before the object goes.
 */
#include "chartbase/MxDrawTip.h"

#include <algorithm>

#include "SkinImages.h"
#include "chartbase/SharedPictures.h"
#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawGraph.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "platform/gdiplus.h"

namespace {

// The values index both the pictures and the file names below, so a new picture needs its name at
// the same place, ahead of TIP_IMAGE_COUNT.
enum TipImage {
    TIP_BORDER, TIP_SELECT, UP_NORMAL, UP_ACTIVE, UP_DISABLE, DOWN_NORMAL, DOWN_ACTIVE,
    DOWN_DISABLE, TITLE_SEPARATE, SINGLE_BORDER, TIP_IMAGE_COUNT
};
// One set of pictures serves all tips. It is filled in the callback given to Acquire and emptied
// in the one given to Release.
platform::CImage g_tipImages[TIP_IMAGE_COUNT];
chartbase::SharedPictureCount m_nClassCount;

const char* kTipFiles[TIP_IMAGE_COUNT] = {
    "tip_border.png",           "tip_select.png",          "tip_uparrow_normal.png",
    "tip_uparrow_active.png",   "tip_uparrow_disable.png", "tip_downarrow_normal.png",
    "tip_downarrow_active.png", "tip_downarrow_disable.png", "tip_title_separate.png",
    "tip_single_border.png"};

// A picture that could not be loaded measures zero, so the layout closes up instead of failing.
int imageWidth(TipImage i) { return g_tipImages[i].IsValid() ? g_tipImages[i].Width() : 0; }
int imageHeight(TipImage i) { return g_tipImages[i].IsValid() ? g_tipImages[i].Height() : 0; }
int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }
bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The right and bottom edges are outside, so an empty rectangle contains no point. Clearing a
// rectangle is therefore enough to switch off its hit test.
bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
RECT grown(RECT r, int by)
{
    r.left -= by;
    r.top -= by;
    r.right += by;
    r.bottom += by;
    return r;
}

// Measures with the font currently selected into the DC, so the caller must select the right one
// first.
SIZE measure(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

} // namespace

CMxDrawTip::CMxDrawTip(IDrawTipNotify* notify) : m_notify(notify)
{
    m_nClassCount.Acquire([] {
        for (int i = 0; i < TIP_IMAGE_COUNT; ++i)
            g_tipImages[i].LoadFile(chartbase::SkinImagePath("Diagram/Tip/", kTipFiles[i]));
    });
    CChartbaseApp& app = CChartbaseApp::Get();
    app.InitInstance();
    if (IMxColor* colours = app.GetColorSection()) {
        // A colour missing from the configuration leaves the member at the value it already has;
        // the fonts below are treated alike.
        auto entry = [&](WORD id, COLORREF& out) {
            if (ColorProperty* p = colours->GetColorProperty(id, std::string()))
                out = p->colour;
        };
        entry(133, m_firstColour);
        entry(134, m_thirdColour);
        entry(135, m_titleColour);
        entry(131, m_textColour);
        entry(171, m_specialColour);
        if (ColorProperty* p = colours->GetColorProperty(132, std::string())) {
            m_pen.lopnColor = p->colour;
            m_pen.lopnStyle = static_cast<UINT>(p->penStyle);
            m_pen.lopnWidth.x = p->penWidth;
        }
    }
    if (IMxFont* fonts = app.GetFontSection()) {
        if (FontProperty* p = fonts->GetFontProperty(14, 0))
            m_rowFont = p->font;
        if (FontProperty* p = fonts->GetFontProperty(13, 0))
            m_titleFont = p->font;
    }
}

// The timers go first, as each callback turns its id back into a pointer to this object and a
// later tick would reach freed memory.
CMxDrawTip::~CMxDrawTip()
{
    KillTipTimer();
    KillScrollTime();
    KillCheckTipCanVisibleTimer();
    m_items.clear();
    m_nClassCount.Release([] {
        for (platform::CImage& image : g_tipImages)
            image = platform::CImage();
    });
}

// Without a notify object there is no window, and then none of the timers is started.
HWND CMxDrawTip::window() const { return m_notify ? m_notify->IDrawTipNotify_GetHandle() : nullptr; }

void CMxDrawTip::invalidate(RECT rect, int grow)
{
    if (m_notify)
        m_notify->IDrawTipNotify_Invalidate(grown(rect, grow));
}

POINT CMxDrawTip::cursorInClient() const
{
    POINT p{};
    GetCursorPos(&p);
    if (HWND w = window())
        ScreenToClient(w, &p);
    return p;
}

// The scroll style alone is not enough: with as many rows as m_scrollRows or fewer, the box shows
// them all and has no arrows.
bool CMxDrawTip::scrolling() const
{
    return (m_currentStyle & STYLE_SCROLL) && static_cast<int>(m_currentRows.size()) > m_scrollRows;
}

int CMxDrawTip::visibleRows() const
{
    return scrolling() ? m_scrollRows : static_cast<int>(m_currentRows.size());
}

// With duplicate ids the first item wins. The pointer is good only until m_items is next changed.
CDrawTipItem* CMxDrawTip::itemById(int id)
{
    for (CDrawTipItem& item : m_items)
        if (item.GetID() == id)
            return &item;
    return nullptr;
}

// ---- content ----

void CMxDrawTip::AddData(int id, const RECT& anchor, const CDrawTipDataArray& rows, DWORD add,
                         DWORD remove, const std::string& title)
{
    // An id already in the list is not replaced. The new item goes in behind it, and the calls
    // that look up by id keep reaching the first.
    CDrawTipItem item;
    item.SetID(id);
    item.SetRect(anchor);
    item.SetData(rows);
    item.SetStyle(add, remove);
    item.SetTitle(title);
    m_items.push_back(std::move(item));
}

void CMxDrawTip::AddData(int id, const RECT& anchor)
{
    CDrawTipItem item;
    item.SetID(id);
    item.SetRect(anchor);
    m_items.push_back(std::move(item));
}

void CMxDrawTip::ModifyRect(int id, const RECT& anchor)
{
    if (CDrawTipItem* item = itemById(id))
        item->SetRect(anchor);
}

// Changes only the stored item. A tip already on screen shows the copies taken by UpdateTip and
// picks up new content when it is next shown.
void CMxDrawTip::ModifyData(int id, const std::string& title, const CDrawTipDataArray& rows)
{
    if (CDrawTipItem* item = itemById(id)) {
        item->SetTitle(title);
        item->SetData(rows);
    }
}

void CMxDrawTip::AppendData(int id, const CDrawTipDataArray& rows)
{
    if (CDrawTipItem* item = itemById(id))
        item->AppendData(rows);
}

void CMxDrawTip::RemoveData(int id)
{
    auto gone = std::find_if(m_items.begin(), m_items.end(), [id](const CDrawTipItem& item) { return item.GetID() == id; });
    if (gone == m_items.end())
        return;
    // The current tip is dropped whichever item goes, because m_currentItem is an index and
    // erasing shifts the items behind it. ClearVisibleTip also stops the timers that would still
    // use it.
    ClearVisibleTip();
    ClearCurTip();
    m_items.erase(gone);
}

void CMxDrawTip::RemoveAll()
{
    ClearCurTip();
    m_items.clear();
}

void CMxDrawTip::SetColor(DWORD first, DWORD text, DWORD third)
{
    m_firstColour = first;
    m_textColour = text;
    m_thirdColour = third;
}

// The fonts are only selected, never deleted here, so they must outlive their use by the tip. A
// null title font keeps the present one, while a null row font means the DC's own font is used.
void CMxDrawTip::SetFont(HFONT rowFont, HFONT titleFont)
{
    m_rowFont = rowFont;
    if (titleFont)
        m_titleFont = titleFont;
}

void CMxDrawTip::SetRowMarginBlank(int rowSpacing, int horizontalMargin, int special)
{
    m_rowSpacing = rowSpacing;
    m_horizontalMargin = horizontalMargin;
    m_special = special;
}

void CMxDrawTip::SetSpecialExplanationTip(int on)
{
    m_special = on;
    // Switching this on overwrites spacing and margin; switching it off does not bring the earlier
    // values back.
    if (on) {
        m_rowSpacing = 9;
        m_horizontalMargin = 9;
    }
}

// ---- timers ----

void CMxDrawTip::KillTipTimer()
{
    if (m_showTimer && window())
        KillTimer(window(), m_showTimer);
    m_showTimer = 0;
}

void CMxDrawTip::StartScrollTime()
{
    HWND w = window();
    if (!w || m_scrollTimer)
        return;
    // The three timers use the object's address plus 0, 1 and 2 as ids. They stay distinct on one
    // window, and each callback subtracts its own offset to find the object.
    m_scrollTimer = reinterpret_cast<UINT_PTR>(this) + 1;
    SetTimer(w, m_scrollTimer, 200, &CMxDrawTip::ScrollTipProc);
}

void CMxDrawTip::KillScrollTime()
{
    if (m_scrollTimer && window())
        KillTimer(window(), m_scrollTimer);
    m_scrollTimer = 0;
}

void CMxDrawTip::SetCheckTipCanVisibleTimer()
{
    HWND w = window();
    // Runs only when automatic checking is enabled, and a second call while the timer is active
    // changes nothing.
    if (!w || !m_autoCheck || m_checkTimer)
        return;
    m_checkTimer = reinterpret_cast<UINT_PTR>(this) + 2;
    SetTimer(w, m_checkTimer, 100, &CMxDrawTip::CheckTipCanVisibleProc);
}

void CMxDrawTip::KillCheckTipCanVisibleTimer()
{
    if (m_checkTimer && window())
        KillTimer(window(), m_checkTimer);
    m_checkTimer = 0;
}

void CALLBACK CMxDrawTip::ShowTipProc(HWND, UINT, UINT_PTR id, DWORD)
{
    auto* tip = reinterpret_cast<CMxDrawTip*>(id);
    if (!tip)
        return;
    // SetTimer keeps firing until it is killed, so the timer is stopped first to make this a
    // single delay. The visibility check starts only if UpdateTip found the cursor still over the
    // anchor.
    tip->KillTipTimer();
    if (tip->UpdateTip(tip->cursorInClient()) && tip->m_autoCheck)
        tip->SetCheckTipCanVisibleTimer();
}

void CALLBACK CMxDrawTip::ScrollTipProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (id > 1)
        reinterpret_cast<CMxDrawTip*>(id - 1)->ScrollStep(reinterpret_cast<CMxDrawTip*>(id - 1)->cursorInClient());
}

void CALLBACK CMxDrawTip::CheckTipCanVisibleProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (id > 2)
        reinterpret_cast<CMxDrawTip*>(id - 2)->DoCheckTipCanVisible();
}

// Moves one row per tick while the cursor rests on an enabled arrow. The enabled flags come from
// the last Draw, so after the repaint at either end the next tick falls through and stops the
// timer.
void CMxDrawTip::ScrollStep(POINT cursor)
{
    const int rows = static_cast<int>(m_currentRows.size());
    bool moved = false;
    if (m_upEnabled && contains(m_upRect, cursor)) {
        m_firstRow = std::max(0, m_firstRow - 1);
        moved = true;
    } else if (m_downEnabled && contains(m_downRect, cursor)) {
        // The highest first row leaves a full page: 12 rows with 5 shown stop at 7.
        m_firstRow = std::min(std::max(0, rows - m_scrollRows), m_firstRow + 1);
        moved = true;
    } else {
        KillScrollTime();
    }
    if (moved)
        invalidate(m_outer, 0);
}

void CMxDrawTip::DoCheckTipCanVisible()
{
    // It is the anchor that counts, not the tip box: once the cursor is off the anchor the tip is
    // hidden, even if the cursor is over the box.
    if (contains(m_currentAnchor, cursorInClient()))
        return;
    m_visible = 0;
    invalidate(m_outer, 1);
    KillCheckTipCanVisibleTimer();
}

// Hides the tip and asks for a repaint but keeps the current item and its rows. ClearCurTip does
// the reverse: it forgets them without repainting.
void CMxDrawTip::ClearVisibleTip()
{
    KillTipTimer();
    KillCheckTipCanVisibleTimer();
    if (m_visible) {
        m_visible = 0;
        invalidate(m_outer, 1);
    }
}

// m_outer is kept on purpose for the callers: MouseMove and MouseDown still need it afterwards to
// invalidate the area the box covered.
void CMxDrawTip::ClearCurTip()
{
    m_currentItem = -1;
    m_currentRows.clear();
    m_currentTitle.clear();
    m_currentAnchor = RECT{};
    m_currentStyle = 0;
    m_rowHeight = m_titleHeight = 0;
}

// The row is stored as given, so the caller has to keep it within the rows.
int CMxDrawTip::SetPosition(int firstRow, int, int)
{
    m_firstRow = firstRow;
    if (!isEmpty(m_outer))
        invalidate(m_outer, 0);
    return 1;
}

// ---- events ----

int CMxDrawTip::MouseMove(UINT, POINT point)
{
    if (!m_enabled)
        return 0;
    m_hotRow = -1;
    m_upHot = m_downHot = false;
    // Inside a painted tip that can be selected or scrolled, the move is handled here and the
    // anchors are not searched. That lets the cursor go from the anchor into the box without the
    // tip being replaced.
    if (m_currentItem >= 0 && (m_currentStyle & (STYLE_SELECT | STYLE_SCROLL)) &&
        !m_currentRows.empty() && !isEmpty(m_outer) && contains(m_outer, point)) {
        const int gap = m_titleHeight > 0 ? 10 : m_rowSpacing;
        // Must follow the row layout in Draw. m_outer is one pixel larger than the box, hence the
        // 1, and each band starts half a spacing above its text. With the box at 100, no title and
        // a spacing of 6, the first text is at 106 and its band at 99 + 1 + 6 - 3 = 103.
        int top = m_outer.top + 1 + m_titleHeight + gap - m_rowSpacing / 2;
        if (!isEmpty(m_upRect))
            top += height(m_upRect) + m_rowSpacing;
        const int rows = static_cast<int>(m_currentRows.size());
        for (int i = m_firstRow; i < rows && i < m_firstRow + visibleRows(); ++i) {
            const RECT band{m_outer.left + 1, top, m_outer.right - 1, top + m_rowHeight};
            if (contains(band, point)) {
                m_hotRow = i;
                invalidate(m_outer, 1);
                break;
            }
            top += m_rowHeight;
        }
        if (m_upEnabled && contains(m_upRect, point)) {
            m_upHot = true;
            // Repeated moves over the arrow are harmless, as the call returns at once while the
            // timer is running.
            StartScrollTime();
        } else if (m_downEnabled && contains(m_downRect, point)) {
            m_downHot = true;
            StartScrollTime();
        }
        return 1;
    }
    // Windows can send a mouse move without any change of position. Acting on it would restart the
    // delay or take down a tip that is showing.
    if (point.x == m_lastMouse.x && point.y == m_lastMouse.y)
        return 0;
    m_lastMouse = point;
    int result = 0;
    int found = -1;
    // Where anchors overlap, the item added first wins.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (contains(m_items[i].GetRect(), point)) {
            found = static_cast<int>(i);
            break;
        }
    if (found >= 0) {
        // Each real move within an anchor drops the current tip and starts the delay again, so the
        // tip appears only once the mouse has rested.
        if (m_currentItem >= 0) {
            KillTipTimer();
            ClearCurTip();
        }
        m_currentItem = found;
        if (HWND w = window(); w && !m_showTimer) {
            m_showTimer = reinterpret_cast<UINT_PTR>(this);
            SetTimer(w, m_showTimer, m_showDelay, &CMxDrawTip::ShowTipProc);
        }
        result = 1;
    } else {
        KillTipTimer();
        ClearCurTip();
    }
    m_firstRow = 0;
    // The old box is invalidated before its outline is forgotten. The rows are already cleared, so
    // the repaint draws no tip until UpdateTip fills them again.
    if (!isEmpty(m_outer)) {
        invalidate(m_outer, 1);
        m_outer = RECT{};
    }
    KillCheckTipCanVisibleTimer();
    return result;
}

int CMxDrawTip::UpdateTip(POINT cursor)
{
    m_visible = 1;
    // The item can be gone by the time the timer fires, since RemoveAll empties the list without
    // stopping the timer.
    if (m_currentItem < 0 || m_currentItem >= static_cast<int>(m_items.size()))
        return 1;
    const CDrawTipItem& item = m_items[static_cast<size_t>(m_currentItem)];
    item.GetData(m_currentRows);
    m_currentTitle = item.GetTitle();
    m_currentAnchor = item.GetRect();
    m_currentStyle = item.GetStyle();
    // The cursor may have left the anchor during the delay. The return of 0 tells ShowTipProc not
    // to start the visibility check.
    if (!contains(m_currentAnchor, cursor)) {
        m_visible = 0;
        KillCheckTipCanVisibleTimer();
        return 0;
    }
    const int x = cursor.x, y = cursor.y;
    // The first matching style decides, so the order of the tests is their priority. The offsets
    // keep the box off the cursor, for instance 20 pixels lower for a tip below it.
    if (m_currentStyle & STYLE_LEFT)
        SetPoint(POINT{x - 1, y - 1});
    else if (m_currentStyle & STYLE_RIGHT_BELOW)
        SetPoint(POINT{x + 10, y + 20});
    else if (m_currentStyle & STYLE_ABOVE)
        SetPoint(POINT{x, y - 1});
    else if (m_currentStyle & STYLE_BELOW)
        SetPoint(POINT{x, y + 20});
    else if (m_currentStyle & STYLE_UP_LEFT)
        SetPoint(POINT{x - 3, y - 3});
    else
        SetPoint(cursor);
    // A memory DC is enough here, as the box is only measured to learn which area to invalidate.
    // The painting follows in Draw, which measures again with its own DC and keeps the heights
    // that are discarded here.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    int rowHeight = 0, titleHeight = 0;
    const RECT box = CacuTipRect(dc, rowHeight, titleHeight);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    if (!isEmpty(box))
        invalidate(box, 1);
    return 1;
}

// Flips the box to the other side of its starting point when it crosses the margin. With a right
// margin of 800, a box from 700 to 850 becomes 550 to 700. An empty margin rectangle means no
// limit.
RECT CMxDrawTip::CalcuInMargin(RECT box) const
{
    if (isEmpty(m_marginRect))
        return box;
    // The up-left style starts the box 3 pixels before the cursor. An overlap of 6 makes the
    // flipped box end 3 pixels past it, the mirror image of that position.
    const int d = (m_currentStyle & STYLE_UP_LEFT) ? 6 : 0;
    const int w = width(box), h = height(box);
    if (box.left < m_marginRect.left) {
        box.left = box.right - d;
        box.right = box.left + w;
    }
    if (box.right > m_marginRect.right) {
        box.right = box.left + d;
        box.left = box.right - w;
    }
    if (box.top < m_marginRect.top) {
        box.top = box.bottom - d;
        box.bottom = box.top + h;
    }
    if (box.bottom > m_marginRect.bottom) {
        box.bottom = box.top + d;
        box.top = box.bottom - h;
    }
    // A box the flip left across the margin (its starting point lies within the box's opening
    // distance of the edge: a button at the tool bar's right end) is moved in whole, the frame's
    // last line within the margin too. A box larger than the margin keeps the flip.
    auto moveInside = [](LONG& low, LONG& high, LONG first, LONG last) {
        const LONG size = high - low;
        // With a margin from 0 to 800 and a box flipped to 680-830, the size of 150 fits and the
        // end is above 799, so the box moves to 649-799.
        if (size > last - 1 - first)
            return;
        if (high > last - 1)
            low = last - 1 - size;
        if (low < first)
            low = first;
        high = low + size;
    };
    moveInside(box.left, box.right, m_marginRect.left, m_marginRect.right);
    moveInside(box.top, box.bottom, m_marginRect.top, m_marginRect.bottom);
    return box;
}

RECT CMxDrawTip::CacuTipRect(HDC dc, int& rowHeight, int& titleHeight)
{
    rowHeight = titleHeight = 0;
    // The box starts as a single point and grows right and down; the left and above styles mirror
    // it at the end. UpdateTip and Draw both use this method, so the area invalidated follows the
    // same rules as the area painted.
    RECT box{m_anchorPoint.x, m_anchorPoint.y, m_anchorPoint.x, m_anchorPoint.y};
    const bool title = m_currentStyle & STYLE_TITLE;
    if (title) {
        HGDIOBJ old = m_titleFont ? SelectObject(dc, m_titleFont) : nullptr;
        const SIZE size = measure(dc, m_currentTitle);
        if (old)
            SelectObject(dc, old);
        // The title takes 28 pixels and is followed by a gap of 10; without one there is a single
        // row spacing above the rows. Draw and MouseMove use the same gaps.
        titleHeight = 28;
        box.bottom += 28;
        box.right += size.cx + 2 * m_horizontalMargin;
        box.bottom += 10;
    } else {
        box.bottom += m_rowSpacing;
    }
    HGDIOBJ old = m_rowFont ? SelectObject(dc, m_rowFont) : nullptr;
    for (const CDrawTipData& row : m_currentRows) {
        const SIZE size = measure(dc, row.GetText());
        if (width(box) < size.cx + 2 * m_horizontalMargin)
            box.right = box.left + size.cx + 2 * m_horizontalMargin;
        // One font serves all rows, so the height from the last one measured stands for each.
        // Three untitled rows of text height 14 with a spacing of 6 make a box of 6 + 3 * 20 = 66.
        // Without rows the height stays 0.
        rowHeight = m_rowSpacing + size.cy;
    }
    if (old)
        SelectObject(dc, old);
    // A scrolling box keeps the height of m_scrollRows rows plus room for both arrows, whatever
    // the number of rows.
    if (scrolling())
        box.bottom += rowHeight * m_scrollRows + 2 * (imageHeight(UP_NORMAL) + m_rowSpacing);
    else
        box.bottom += rowHeight * static_cast<int>(m_currentRows.size());
    // The width is capped at 250 pixels; Draw shortens rows that no longer fit.
    if (width(box) > 250)
        box.right = box.left + 250;
    // Mirrors the box about its starting edge: 100 to 180 becomes 20 to 100. This has to come
    // before the margin check, which needs the final side.
    if (m_currentStyle & STYLE_LEFT) {
        const LONG oldLeft = box.left, oldRight = box.right;
        box.right = oldLeft;
        box.left = 2 * oldLeft - oldRight;
    } else if (m_currentStyle & STYLE_ABOVE) {
        const LONG oldTop = box.top, oldBottom = box.bottom;
        box.bottom = oldTop;
        box.top = 2 * oldTop - oldBottom;
    }
    return CalcuInMargin(box);
}

// Returns 0 when there is no selectable tip or the selection is already at the end it was pushed
// towards, and 1 otherwise, also for other keys. The first press of Down moves from -1, no row, to
// row 0.
int CMxDrawTip::OnKey(UINT key, UINT, UINT)
{
    if (m_currentItem < 0 || !(m_currentStyle & STYLE_SELECT))
        return 0;
    const int last = static_cast<int>(m_currentRows.size()) - 1;
    int result = 1;
    if (key == VK_UP) {
        if (m_hotRow <= 0) {
            m_hotRow = 0;
            result = 0;
        } else {
            --m_hotRow;
        }
    } else if (key == VK_DOWN) {
        if (m_hotRow >= last) {
            m_hotRow = std::max(0, last);
            result = 0;
        } else {
            ++m_hotRow;
        }
    } else {
        return 1;
    }
    invalidate(m_outer, 1);
    return result;
}

int CMxDrawTip::MouseDown(UINT, POINT point)
{
    if (m_currentItem < 0 || m_currentRows.empty())
        return 0;
    const int rows = static_cast<int>(m_currentRows.size());
    if ((m_currentStyle & STYLE_SELECT) && m_hotRow >= 0 && m_hotRow < rows && m_notify) {
        // The host gets the row's id and the index of the row chosen before this one, so
        // m_lastClicked is updated only after the call. The rows are cleared after it too, as the
        // id is read from them.
        m_notify->IDrawTipNotify_MouseDown(m_currentRows[static_cast<size_t>(m_hotRow)].GetID(),
                                           m_lastClicked);
        m_lastClicked = m_hotRow;
        m_hotRow = 0;
        ClearCurTip();
        invalidate(m_outer, 1);
        return 0;
    }
    // Returns 1 for a click inside an interactive tip that did not pick a row. A click that picked
    // one has already returned 0.
    return (m_currentStyle & (STYLE_SELECT | STYLE_SCROLL)) && contains(m_outer, point) ? 1 : 0;
}

int CMxDrawTip::MouseDBDown(UINT, POINT point)
{
    if (m_currentItem < 0 || m_currentRows.empty())
        return 0;
    return (m_currentStyle & (STYLE_SELECT | STYLE_SCROLL)) && contains(m_outer, point) ? 1 : 0;
}

// ---- painting ----

void CMxDrawTip::Draw(HDC dc)
{
    if (m_currentItem < 0 || m_currentRows.empty() || !m_visible || !dc)
        return;
    int rowHeight = 0, titleHeight = 0;
    // Measured again with the DC being painted, because its text extents decide the real size.
    // Height and outline are stored from this result so that the hit tests match what is on
    // screen.
    const RECT box = CacuTipRect(dc, rowHeight, titleHeight);
    if (isEmpty(box))
        return;
    m_rowHeight = rowHeight;
    m_titleHeight = titleHeight;
    HGDIOBJ oldFont = m_rowFont ? SelectObject(dc, m_rowFont) : nullptr;
    const COLORREF oldText = SetTextColor(dc, m_special ? m_specialColour : m_textColour);
    HPEN pen = CreatePen(static_cast<int>(m_pen.lopnStyle), m_pen.lopnWidth.x, m_pen.lopnColor);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int shown = visibleRows();
    m_outer = grown(box, 1);
    MoveToEx(dc, box.left, box.top, nullptr);
    LineTo(dc, box.right, box.top);
    LineTo(dc, box.right, box.bottom);
    LineTo(dc, box.left, box.bottom);
    LineTo(dc, box.left, box.top);
    {
        // The inner scope destroys the GDI+ object before plain GDI calls use the same DC again.
        // The colour is black with an alpha of 200 out of 255, so the chart beneath shows through
        // faintly.
        Gdiplus::Graphics graphics(dc);
        Gdiplus::SolidBrush fill(Gdiplus::Color(0xC8000000));
        graphics.FillRectangle(&fill, static_cast<Gdiplus::REAL>(box.left),
                               static_cast<Gdiplus::REAL>(box.top),
                               static_cast<Gdiplus::REAL>(width(box)),
                               static_cast<Gdiplus::REAL>(height(box)));
    }
    // Without transparent mode each text would paint its own background box over the fill.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const bool title = m_currentStyle & STYLE_TITLE;
    if (title) {
        HGDIOBJ before = m_titleFont ? SelectObject(dc, m_titleFont) : nullptr;
        RECT r{box.left, box.top, box.right, box.top + titleHeight};
        DrawText(dc, m_currentTitle.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (before)
            SelectObject(dc, before);
        if (g_tipImages[TITLE_SEPARATE].IsValid()) {
            const int top = box.top + titleHeight - imageWidth(TITLE_SEPARATE);
            RECT target{box.left + 5, top, box.right - 5, top + imageHeight(TITLE_SEPARATE)};
            g_tipImages[TITLE_SEPARATE].Draw(dc, target);
        }
    }
    int y = box.top + titleHeight + (title ? 10 : m_rowSpacing);
    const bool scroll = scrolling();
    // Places an arrow at the current y and also updates the rectangle and enabled flag that
    // MouseMove and ScrollStep read. Since y is captured by reference, the second call puts the
    // down arrow below the last row. With 12 rows and 5 shown, down is enabled up to first row 6.
    auto arrow = [&](bool up, RECT& rect, bool& enabled, bool hot) {
        const int w = imageWidth(up ? UP_NORMAL : DOWN_NORMAL), h = imageHeight(up ? UP_NORMAL : DOWN_NORMAL);
        rect = RECT{box.left + (width(box) - w) / 2, y, box.left + (width(box) - w) / 2 + w, y + h};
        const int rows = static_cast<int>(m_currentRows.size());
        enabled = up ? m_firstRow != 0 : m_firstRow + m_scrollRows < rows;
        const TipImage image = !enabled ? (up ? UP_DISABLE : DOWN_DISABLE)
                                        : hot ? (up ? UP_ACTIVE : DOWN_ACTIVE)
                                              : (up ? UP_NORMAL : DOWN_NORMAL);
        if (g_tipImages[image].IsValid())
            g_tipImages[image].Draw(dc, rect.left, rect.top);
    };
    if (scroll) {
        arrow(true, m_upRect, m_upEnabled, m_upHot);
        y += height(m_upRect) + m_rowSpacing;
    } else {
        // An empty rectangle keeps the hit tests from finding an arrow left over from an earlier,
        // scrolling tip.
        m_upRect = RECT{};
    }
    const RECT area{box.left + m_horizontalMargin, 0, box.right - m_horizontalMargin, 0};
    const int ellipsis = measure(dc, "…").cx;
    const int rows = static_cast<int>(m_currentRows.size());
    for (int i = m_firstRow; i < m_firstRow + shown && i < rows; ++i) {
        const int bottom = y + rowHeight;
        if ((m_currentStyle & STYLE_SELECT) && i == m_hotRow && g_tipImages[TIP_SELECT].IsValid()) {
            // Moved up by half a spacing to centre the highlight on the text. MouseMove shifts its
            // bands by the same amount, so change both together.
            RECT target{box.left + 3, y - m_rowSpacing / 2, box.right - 3, bottom - m_rowSpacing / 2};
            RECT margins{4, -1, 4, -1};
            CDrawGraph::DrawExtrudeBitmap(dc, &g_tipImages[TIP_SELECT], target, margins);
        }
        const std::string& text = m_currentRows[static_cast<size_t>(i)].GetText();
        const SIZE size = measure(dc, text);
        // A text that is too wide is drawn in a strip one line high that leaves room for the
        // ellipsis. Word breaking sends the rest to further lines, which the strip clips away.
        if (size.cx > width(area)) {
            RECT clip{area.left, y, area.right - ellipsis, y + size.cy};
            DrawText(dc, text.c_str(), -1, &clip, DT_WORDBREAK | DT_LEFT);
            RECT dots{area.right - ellipsis, y, area.right, y + size.cy};
            DrawText(dc, "…", -1, &dots, DT_LEFT | DT_SINGLELINE);
        } else {
            RECT line{area.left, y, area.right, box.bottom};
            DrawText(dc, text.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE);
        }
        y = bottom;
    }
    if (scroll)
        arrow(false, m_downRect, m_downEnabled, m_downHot);
    else
        m_downRect = RECT{};
    SetBkMode(dc, oldMode);
    // The pen has to be out of the DC before it can be deleted, so the old one is selected back
    // first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetTextColor(dc, oldText);
    if (oldFont)
        SelectObject(dc, oldFont);
}

// The drawn table's painting: background, cells with their lines and items, the widgets, the
// overlays of dragging and tips, printing, and the repaint requests to the host.
#include <algorithm>
#include <cstring>
#include <string>

#include "SkinImages.h"
#include "TableShared.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/DrawTool.h"
#include "chartbase/RectUtil.h"
#include "holder/IRegionNode.h"
#include "platform/winuser.h"

using namespace chartbase;

namespace {

// The values index both the file list and the image array in Icons(), so a new icon needs its name
// at the same position there and must stand before ICON_COUNT.
enum { ICON_SUN, ICON_YOUZI, ICON_FOREIGN, ICON_OTHERS, ICON_SOCIAL, ICON_COUNT };

// Icons of the items, loaded once per process.
platform::CImage* Icons()
{
    // The static is initialised by the first call only, and the language makes other threads wait
    // for that. The array is not freed, so the pointer stays valid until the process ends.
    static platform::CImage* icons = [] {
        static const char* const files[ICON_COUNT] = {"sun.png", "youzi.png", "foreigncapital.png",
                                                      "others.png", "SocialSecurity.png"};
        auto* images = new platform::CImage[ICON_COUNT];
        for (int i = 0; i < ICON_COUNT; ++i)
            images[i].LoadFile(SkinImagePath("Diagram/QuoteReport/", files[i]));
        return images;
    }();
    return icons;
}

// The lowest bit set wins: 0x30 gives ICON_SUN although 0x20 is set too. The answer -1 means no
// icon and must be tested before it is used as an index into Icons().
int IconOf(DWORD type)
{
    if (type & 0x10)
        return ICON_SUN;
    if (type & 0x20)
        return ICON_YOUZI;
    if (type & 0x40)
        return ICON_FOREIGN;
    if (type & 0x20000)
        return ICON_OTHERS;
    if (type & 0x40000)
        return ICON_SOCIAL;
    return -1;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo leaves out the end pixel, so a line from top to bottom stops at bottom - 1, which matches
// rectangles whose right and bottom edges lie outside. CreatePen keeps a dotted or dashed style
// only at widths up to 1; a wider pen comes out solid.
void Line(HDC dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF colour)
{
    HPEN pen = CreatePen(style, width, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // A pen can't be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The item text as shown: "@@" becomes "@", "@a" and "@b" a blank each; markers records the
// shown positions of the glyph markers (true for an up glyph).
void ShownText(const char* text, std::vector<std::pair<int, bool>>* markers, std::string& shown)
{
    // The markers are not cleared here, only the text: a caller that reuses its marker list has to
    // empty it itself.
    shown.clear();
    for (const char* at = text; *at != 0; ++at) {
        // Reading at[1] stays within the string, since at[0] is not the terminator. A lone "@"
        // before any other character is kept as it is. "5@a@@" gives "5 @" with one up marker at
        // position 1.
        if (at[0] == '@' && (at[1] == '@' || at[1] == 'a' || at[1] == 'b')) {
            if (at[1] == '@') {
                shown += '@';
            } else {
                // The position is taken before the blank is added, so it is the index of that
                // blank in the shown text.
                if (markers != nullptr)
                    markers->push_back({int(shown.size()), at[1] == 'a'});
                shown += ' ';
            }
            // Steps over the second character of the pair; the loop itself steps over the first.
            ++at;
        } else {
            shown += *at;
        }
    }
}

std::string ShownText(const char* text, std::vector<std::pair<int, bool>>* markers)
{
    std::string shown;
    ShownText(text, markers, shown);
    return shown;
}

// Measures with the font selected in dc, so the caller must select the item's font first. An empty
// text still reports the line height of that font.
SIZE TextExtent(HDC dc, const std::string& text)
{
    SIZE size;
    if (!text.empty())
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    else {
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

} // namespace

void CDrawTableBase::DrawTableBK(HDC dc)
{
    // The negative amounts make the rectangle grow: the background also covers the margins around
    // m_rcTable.
    const RECT area = Deflated(m_rcTable, -m_rcMargin.left, -m_rcMargin.top, -m_rcMargin.right,
                               -m_rcMargin.bottom);
    FillSolid(dc, area, DrawTool::GetColor(1));
}

void CDrawTableBase::DrawTableBoard(HDC dc)
{
    const RECT& area = m_rcTable;
    if (m_wStyle & TS_BORDER_LEFT)
        Line(dc, area.left, area.top, area.left, area.bottom, PS_SOLID, 1,
             DrawTool::GetColor(0x200));
    // The right and bottom edges lie just outside the rectangle, hence the - 1 here and for the
    // bottom border.
    if (m_wStyle & TS_BORDER_RIGHT)
        Line(dc, area.right - 1, area.top, area.right - 1, area.bottom, PS_SOLID, 1,
             DrawTool::GetColor(0x200));
    if (m_wStyle & TS_BORDER_TOP)
        Line(dc, area.left, area.top, area.right, area.top, PS_SOLID, 1, DrawTool::GetColor(0x100));
    if (m_wStyle & TS_BORDER_BOTTOM)
        Line(dc, area.left, area.bottom - 1, area.right, area.bottom - 1, PS_SOLID, 1,
             DrawTool::GetColor(0x100));
}

// The answer 0 lets DrawCell and DrawPrintCell go on with their own painting of the item; any
// other answer makes them skip it. The rectangle comes by reference, so a change made to it here
// also moves what they paint afterwards.
int CDrawTableBase::DrawSelf(HDC, POINT, int, RECT&)
{
    return 0;
}

// The order is the stacking: background and border first, then cells, title and bars, and last the
// drag marks and the tip, which must lie over everything else. Answers 0 if there is nothing to
// paint on or no area to paint.
BOOL CDrawTableBase::Draw(HDC dc)
{
    if (dc == nullptr || m_dwStyle == 0 || IsEmpty(m_rect))
        return 0;
    DrawTableBK(dc);
    DrawTableBoard(dc);
    if (m_nShowColCount > 0) {
        // A host repaints only what it invalidated: cells outside the clip are skipped, so a
        // changed row costs its own cells only. A clip of several rectangles (a changed cell,
        // the title and the bar) is tested rectangle by rectangle, not by its bounding box.
        RECT clip;
        const int clipKind = GetClipBox(dc, &clip);
        // When the clip can't be read, clip holds nothing usable, so no cell is skipped and the
        // whole table is painted.
        const bool clipped = clipKind != ERROR;
        for (int x = 0; x < m_nColCount && x < m_nShowColCount; ++x)
            for (int y = 0; y < m_nShowRowCount && y < m_nRowCount; ++y) {
                POINT screen{x, y};
                // With the body switched off, only fixed rows and columns are painted.
                if (!(m_bDrawBody || IsCellRowFixed(screen) || IsCellColFixed(screen)))
                    continue;
                if (clipped) {
                    RECT rect;
                    // Touching edges count as outside, as right and bottom are exclusive. A cell
                    // without a rectangle is not skipped here; DrawCell finds the same and leaves
                    // without painting.
                    if (GetCellRect(screen, rect) &&
                        (rect.right <= clip.left || rect.left >= clip.right ||
                         rect.bottom <= clip.top || rect.top >= clip.bottom ||
                         (clipKind == COMPLEXREGION && !RectVisible(dc, &rect))))
                        continue;
                }
                DrawCell(dc, screen);
            }
    }
    if (m_pTitle != nullptr && !IsEmpty(m_pTitle->GetRect()))
        m_pTitle->Draw(dc);
    if (m_bDrawBody) {
        for (CDrawScrollBar* bar : {m_pVerScroll, m_pHorScroll})
            if (bar != nullptr && bar->GetVisible() && !IsEmpty(bar->GetRect()))
                bar->Draw(dc);
        if (m_pHorArrowScroll != nullptr)
            m_pHorArrowScroll->Draw(dc);
    }
    const POINT mouse = m_ptMouse;
    // Shows where the column edge would come, over the full height of the table at the mouse.
    if (m_dwDrawOper & OPER_RESIZE) {
        DrawLine(dc, POINT{mouse.x, m_rcTable.top}, POINT{mouse.x, m_rcTable.bottom - 1});
    }
    if (m_dwDrawOper & OPER_DRAG_COLUMN) {
        int kind = 0;
        POINT corner;
        const int index = GetCellID(mouse, kind, corner);
        RECT rect;
        if (index >= 0 && GetCellRect(index, rect)) {
            // Bit 0x04 tells the two column drags apart: with it a whole column moves to another
            // place, without it an item moves among the items of its own cell.
            if (m_wSignal & 0x04) {
                if (!IsCellColFixed(index)) {
                    // The line snaps to the nearer edge of the column under the mouse. For a
                    // column from 100 to 180 the middle is 140, so a mouse at 150 puts it at 180
                    // and one at 120 at 100. Over a fixed column no mark is shown.
                    const int x = mouse.x >= (rect.left + rect.right) / 2 ? rect.right : rect.left;
                    DrawLine(dc, POINT{x, m_rcTable.top}, POINT{x, m_rcTable.bottom - 1});
                    std::string text;
                    GetCellText(m_nNowCellID, -1, text);
                    DrawRect(mouse, text, dc);
                }
            } else if (index == m_nNowCellID) {
                CDrawCell* cell = GetCell(index);
                std::vector<RECT> spans;
                ItemSpans(cell, rect, spans);
                for (size_t i = 0; i < spans.size(); ++i)
                    if (mouse.x >= spans[i].left && mouse.x < spans[i].right) {
                        const RECT& span = spans[i];
                        // The items stand side by side, yet the mark is horizontal: the left half
                        // of an item gives its top edge, the right half its bottom edge. For a
                        // span from 100 to 160, a mouse at 120 marks the top and one at 140 the
                        // bottom.
                        const int y =
                            mouse.x < (span.left + span.right) / 2 ? span.top : span.bottom - 1;
                        DrawLine(dc, POINT{span.left, y}, POINT{m_rcTable.right - 1, y});
                        CDrawItem* dragged = GetItem(cell, cell->m_nActiveItem);
                        if (dragged != nullptr)
                            DrawRect(mouse, dragged->m_szText, dc);
                        break;
                    }
            }
        }
    }
    // Works like the column drag with the axes swapped: the upper half of a row marks its top, the
    // lower half its last pixel line. Fixed rows take no mark.
    if ((m_dwDrawOper & OPER_DRAG_ROW) && (m_wSignal & 0x08)) {
        int kind = 0;
        POINT corner;
        const int index = GetCellID(mouse, kind, corner);
        RECT rect;
        if (index >= 0 && !IsCellRowFixed(index) && GetCellRect(index, rect)) {
            const int y = mouse.y >= (rect.top + rect.bottom) / 2 ? rect.bottom - 1 : rect.top;
            DrawLine(dc, POINT{m_rcTable.left, y}, POINT{m_rcTable.right - 1, y});
            std::string text;
            GetCellText(m_nNowCellID, -1, text);
            DrawRect(mouse, text, dc);
        }
    }
    if (m_dwDrawOper & OPER_TIP_SHOWN) {
        CDrawCell* cell = GetCell(m_nNowCellID);
        // The tip belongs to the current cell and needs bit 0x100 in its type. DrawTip paints
        // nothing for an empty text.
        if (cell != nullptr && (cell->m_dwType & 0x100)) {
            std::string text = GetTipText(m_nNowCellID, cell->m_nActiveItem);
            DrawTip(dc, text);
        }
    }
    return 1;
}

// Lays the items out from left to right, each taking its m_dRatio of the cell's width, rounded
// down. The lost fractions are not handed on: a cell 101 wide with two items of 0.5 gives 50 and
// 50, and the last pixel belongs to no item.
void CDrawTableBase::ItemSpans(CDrawCell* cell, const RECT& cellRect, std::vector<RECT>& spans)
{
    spans.clear();
    if (cell == nullptr)
        return;
    const int width = Width(cellRect);
    int left = cellRect.left;
    for (CDrawItem* item : *cell) {
        int right = left + int(width * item->m_dRatio);
        // Ratios that add up to more than 1 are cut at the cell's edge, and items after that get
        // spans without width. They are still added, because callers use the index of a span as
        // the index of its item.
        if (right > cellRect.right)
            right = cellRect.right;
        spans.push_back(MakeRect(left, cellRect.top, right, cellRect.bottom));
        left = right;
    }
}

// Paints the fill, then the lines, then the items, so that text lies over the cell's own lines.
// Answers 0 if the position has no cell or no rectangle.
int CDrawTableBase::DrawCell(HDC dc, POINT screen)
{
    const int index = PointToIndex(screen);
    CDrawCell* cell = GetCell(index);
    if (cell == nullptr)
        return 0;
    RECT rect;
    if (!GetCellRect(screen, rect))
        return 0;
    if (cell->m_dwType & 0x80)
        FillSolid(dc, rect, DrawTool::GetColor(0x300));
    const int width = cell->m_ptPenWidth.x;
    if (cell->m_dwType & 0x1)
        Line(dc, rect.left, rect.top, rect.left, rect.bottom, cell->m_nVerLineStyle, width,
             cell->m_clrVerLine);
    if (cell->m_dwType & 0x2)
        Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, cell->m_nVerLineStyle,
             width, cell->m_clrVerLine);
    if (cell->m_dwType & 0x4)
        Line(dc, rect.left, rect.top, rect.right, rect.top, cell->m_nHorLineStyle, width,
             cell->m_clrHorLine);
    if (cell->m_dwType & 0x8)
        Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, cell->m_nHorLineStyle,
             width, cell->m_clrHorLine);
    // Painting reuses one span buffer instead of allocating per cell.
    static thread_local std::vector<RECT> spans;
    // The buffer is shared by all calls on this thread. Nothing called from the loop below may
    // paint another cell through DrawCell, or the spans would change while they are being read.
    ItemSpans(cell, rect, spans);
    for (size_t i = 0; i < spans.size(); ++i) {
        RECT itemRect = spans[i];
        if (DrawSelf(dc, screen, int(i), itemRect))
            continue;
        DrawItem(dc, (*cell)[i], itemRect, rect);
    }
    return 1;
}

// Places the text in box by the alignment bits, paints it, and then sets arrow and glyph marks
// relative to where it stands. An icon takes precedence over the alignment when box is placed;
// otherwise 0x1 is tested before 0x4 and 0x4 before 0x2. The item's m_rcItem is updated on the
// way, so painting also refreshes that stored position.
void CDrawTableBase::DrawItem(HDC dc, CDrawItem* item, const RECT& itemRect, const RECT& cellRect)
{
    const DWORD type = item->m_dwType;
    HFONT font = DrawTool::GetFont(item->m_wFontID, m_bEnableFontScale);
    // The font has to be in dc before TextExtent measures, or box would be computed for another
    // font.
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const COLORREF colour = DrawTool::GetColor(item->m_wColorID);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    static thread_local std::vector<std::pair<int, bool>> markers;
    static thread_local std::string shown;
    // ShownText only appends markers, so those of the item painted before must go first.
    markers.clear();
    ShownText(item->m_szText, &markers, shown);
    const SIZE extent = TextExtent(dc, shown);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (type & (0x2 | 0x10000))
        format |= DT_END_ELLIPSIS;
    const int itemWidth = Width(itemRect);
    const bool arrowMark = (type & 0x1000) != 0;
    // The side bit 0x8000 counts only together with the mark bit 0x1000; without it the arrow room
    // is on the right.
    const bool arrowLeft = arrowMark && (type & 0x8000);
    RECT box = itemRect;
    const int icon = IconOf(type);
    if (icon >= 0) {
        const platform::CImage& image = Icons()[icon];
        const int top = itemRect.top + (Height(itemRect) - image.Height()) / 2;
        image.Draw(
            dc, MakeRect(itemRect.left, top, itemRect.left + image.Width(), top + image.Height()));
        // Text beside an icon starts at a fixed 30 pixels, whatever the width of the image.
        box.left = itemRect.left + 30;
    } else if (type & 0x1) {
        // A text that fits gets a margin of 10, and 8 more if an arrow stands before it. An item
        // at 100 with a text 50 wide gives a box from 110 to 160, or 118 to 168 with the arrow. A
        // text over 10 pixels wider than its item starts at the item's edge instead.
        if (extent.cx <= itemWidth + 10)
            box.left = itemRect.left + 10 + (arrowLeft ? 8 : 0);
        box.right = box.left + extent.cx;
    } else if (type & 0x4) {
        // The mirror of the left case: the right edge is fixed and the left one follows from the
        // text. An item ending at 180 with a text 50 wide gives 120 to 170, or 112 to 162 with an
        // arrow on the right.
        if (extent.cx <= itemWidth + 10)
            box.right = itemRect.right - 10 - (arrowMark && !arrowLeft ? 8 : 0);
        box.left = box.right - extent.cx;
    } else if (type & 0x2) {
        if (arrowMark) {
            // Makes room for the arrow around centred text. An item from 100 to 180 with a text 50
            // wide leaves 30 free, so the box runs from 111 to 165. Centred text without an arrow
            // keeps the whole item as its box.
            const int free = itemWidth - extent.cx;
            box.left = itemRect.left + (free - 8) / 2;
            box.right = itemRect.right - free / 2;
        }
    }
    box.top = itemRect.top + (Height(itemRect) - extent.cy) / 2;
    box.bottom = box.top + extent.cy;

    // How far the text may run: the item itself, or half an item into each neighbour.
    RECT limit = itemRect;
    if (!(type & 0x10000)) {
        // Without bit 0x10000 an item from 100 to 180 may run from 60 to 220, but not past the
        // table's edges. With the bit it stays within 100 to 180.
        limit.left = std::max(itemRect.left - itemWidth / 2, m_rcTable.left);
        limit.right = std::min(itemRect.right + itemWidth / 2, m_rcTable.right);
    }
    if (type & 0x100) {
        // The fill is cut to the same limit as the text, so it doesn't colour more of the
        // neighbours than the text may reach.
        RECT back = box;
        back.left = std::max(back.left, limit.left);
        back.right = std::min(back.right, limit.right);
        FillSolid(dc, back, DrawTool::GetColor(0x20));
    }
    RECT glyphs = box; // where the text's characters stand, for their marks
    size_t split = std::string::npos;
    bool fraction = false;
    if (type & 0x80) {
        // The split is sought in the shown text, after the pairs are replaced, and the last slash
        // wins: "1/2/3" splits into "1/2" and "3". Only without a slash does the last "@" serve,
        // and then no line is drawn between the halves.
        split = shown.rfind('/');
        fraction = split != std::string::npos;
        if (!fraction)
            split = shown.rfind('@');
    }
    if (split != std::string::npos) {
        const std::string upper = shown.substr(0, split), lower = shown.substr(split + 1);
        const int middle = (itemRect.top + itemRect.bottom) / 2;
        RECT top = MakeRect(itemRect.left, itemRect.top, itemRect.right, middle);
        // The upper half may spread one item width, to the right for a fraction and to the left
        // otherwise, but not out of the cell. An item from 100 to 140 in a cell from 60 to 220
        // gives 100 to 180 for a fraction and 60 to 140 otherwise. The lower half keeps to the
        // item.
        if (fraction)
            top.right = std::min(top.right + itemWidth, cellRect.right);
        else
            top.left = std::max(top.left - itemWidth, cellRect.left);
        top.right = std::min(top.right, m_rcTable.right);
        DrawText(dc, upper.c_str(), int(upper.size()), &top, DT_CENTER | format);
        if (fraction)
            Line(dc, top.left, middle, top.right, middle, PS_DOT, 1, DrawTool::GetColor(0x600));
        RECT bottom = MakeRect(itemRect.left, middle, itemRect.right, itemRect.bottom);
        DrawText(dc, lower.c_str(), int(lower.size()), &bottom, DT_CENTER | format);
        // Split text fills both halves, so the whole item is stored rather than the box of a
        // single line.
        item->m_rcItem = itemRect;
    } else {
        RECT draw = box;
        if (type & 0x2 && !arrowMark && icon >= 0) { // centred beside an icon: in the room after it
            draw = MakeRect(box.left, box.top, limit.right, box.bottom);
        } else if (type & 0x2 && !arrowMark) {
            // Centred on the item, running as far into each side as into the nearer one: a first
            // column, whose room is cut at the table's left edge, centred its number on the room
            // to its right and ran it into the next column (cut off there in a selected row).
            const int reach =
                std::max(0, std::min(int(itemRect.left - limit.left), int(limit.right - itemRect.right)));
            // Equal room on both sides keeps the centre on the item. An item from 0 to 80 at the
            // table's left edge has 0 to spare on the left and 40 on the right, so the reach is 0.
            // The reach is held at 0 or more, as the table's edge can cut into the item itself.
            draw = MakeRect(itemRect.left - reach, box.top, itemRect.right + reach, box.bottom);
            // The marks go over the characters where they are drawn.
            glyphs.left = (itemRect.left + itemRect.right - int(extent.cx)) / 2;
            glyphs.right = glyphs.left + extent.cx;
        }
        draw.left = std::max(draw.left, limit.left);
        draw.right = std::min(draw.right, limit.right);
        // Here 0x4 is tested first, then 0x2, and left is what remains, so the alignment doesn't
        // depend on the 0x1 bit.
        const UINT align = (type & 0x4) ? DT_RIGHT : (type & 0x2) ? DT_CENTER : DT_LEFT;
        DrawText(dc, shown.c_str(), int(shown.size()), &draw, align | format);
        item->m_rcItem = box;
    }
    if (arrowMark && (type & (0x2000 | 0x4000))) {
        const bool up = (type & 0x2000) != 0;
        // The arrow is 8 wide and starts 10 away from the box, which is what the extra 8 above
        // makes room for. Left text with its box at 118 gets the arrow from 108 to 116; right text
        // ending at 162 gets it from 172 to 180.
        const int left = arrowLeft ? box.left - 10 : box.right + 10;
        RECT arrow = MakeRect(left, itemRect.top + Height(itemRect) / 4, left + 8, itemRect.bottom);
        CDrawGraph::DrawArrow(dc, arrow, DrawTool::GetColor(up ? 8 : 10), up ? 1 : 0);
    }
    if (!markers.empty() && !shown.empty()) {
        // Every character counts as equally wide: 5 characters over 50 pixels give 10 each, so a
        // marker at position 3 is drawn from 30 to 40 within the text. The marks cover the blanks
        // that ShownText put in for them.
        const int cellWidth = Width(glyphs) / int(shown.size());
        for (const auto& [position, up] : markers) {
            RECT glyph = MakeRect(glyphs.left + position * cellWidth, box.top,
                                  glyphs.left + (position + 1) * cellWidth, box.bottom);
            CDrawGraph::DrawArrowEx(dc, glyph, colour, up ? 0x20001 : 0x20002);
        }
    }
    // The dc is shared with the following items and cells, so colour, mode and font go back to
    // what they were.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

// Goes through the same cells as Draw, but without background, clip test, drag marks and tip. The
// two scroll bars paint through their own DrawPrint, and whether they are visible is not asked.
BOOL CDrawTableBase::DrawPrint(HDC dc)
{
    if (dc == nullptr || m_dwStyle == 0 || IsEmpty(m_rect))
        return 0;
    DrawTableBoard(dc);
    for (int x = 0; x < m_nColCount && x < m_nShowColCount; ++x)
        for (int y = 0; y < m_nShowRowCount && y < m_nRowCount; ++y) {
            POINT screen{x, y};
            if (m_bDrawBody || IsCellRowFixed(screen) || IsCellColFixed(screen))
                DrawPrintCell(dc, screen);
        }
    if (m_pTitle != nullptr && !IsEmpty(m_pTitle->GetRect()))
        m_pTitle->Draw(dc);
    if (m_bDrawBody) {
        for (CDrawScrollBar* bar : {m_pVerScroll, m_pHorScroll})
            if (bar != nullptr && !IsEmpty(bar->GetRect()))
                bar->DrawPrint(dc);
        if (m_pHorArrowScroll != nullptr)
            m_pHorArrowScroll->Draw(dc);
    }
    return 1;
}

// Prints in black on white: the cell's line styles, widths and colours are replaced by solid black
// lines of width 1. Icons, arrows and glyph marks are left out, although the blanks of the glyph
// marks stay in the text. The item's m_rcItem is not touched, so the positions stored by screen
// painting survive printing.
int CDrawTableBase::DrawPrintCell(HDC dc, POINT screen)
{
    CDrawCell* cell = GetCell(PointToIndex(screen));
    RECT rect;
    if (cell == nullptr || !GetCellRect(screen, rect))
        return 0;
    if (cell->m_dwType & 0x80)
        FillSolid(dc, rect, 0xFFFFFF);
    if (cell->m_dwType & 0x1)
        Line(dc, rect.left, rect.top, rect.left, rect.bottom, PS_SOLID, 1, 0);
    if (cell->m_dwType & 0x2)
        Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, PS_SOLID, 1, 0);
    if (cell->m_dwType & 0x4)
        Line(dc, rect.left, rect.top, rect.right, rect.top, PS_SOLID, 1, 0);
    if (cell->m_dwType & 0x8)
        Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, PS_SOLID, 1, 0);
    std::vector<RECT> spans;
    ItemSpans(cell, rect, spans);
    const COLORREF oldColour = SetTextColor(dc, 0);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < spans.size(); ++i) {
        RECT itemRect = spans[i];
        if (DrawSelf(dc, screen, int(i), itemRect))
            continue;
        CDrawItem* item = (*cell)[i];
        HFONT font = DrawTool::GetFont(item->m_wFontID, false);
        HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
        const std::string shown = ShownText(item->m_szText, nullptr);
        const bool arrowMark = (item->m_dwType & 0x1000) != 0;
        const bool arrowLeft = arrowMark && (item->m_dwType & 0x8000);
        RECT box = itemRect;
        // The margin is 10 on each side, and 18 on the side that has an arrow mark, the same
        // amounts as on screen.
        box.left += arrowLeft ? 18 : 10;
        box.right -= arrowMark && !arrowLeft ? 18 : 10;
        RECT clip = (item->m_dwType & 0x10000) ? rect : m_rcTable;
        box.left = std::max(box.left, clip.left);
        box.right = std::min(box.right, clip.right);
        const UINT align = (item->m_dwType & 0x4)   ? DT_RIGHT
                           : (item->m_dwType & 0x2) ? DT_CENTER
                                                    : DT_LEFT;
        DrawText(dc, shown.c_str(), int(shown.size()), &box, align | DT_SINGLELINE | DT_VCENTER);
        if (oldFont != nullptr)
            SelectObject(dc, oldFont);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    return 1;
}

// Sizes the tip by its longest line, places it near the mouse and shifts it back into the table.
// The answer is the height of the tip, or 0 if the text is empty.
int CDrawTableBase::DrawTip(HDC dc, const std::string& text)
{
    if (text.empty())
        return 0;
    std::vector<std::string> lines;
    // There is one line more than there are breaks, so a text ending in a break gets an empty last
    // line.
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    HFONT font = DrawTool::GetFont(6, false);
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    int widest = 0, lineHeight = 0;
    for (const std::string& line : lines) {
        const SIZE size = TextExtent(dc, line);
        widest = std::max(widest, int(size.cx));
        lineHeight = std::max(lineHeight, int(size.cy));
    }
    const int width = widest + 18;
    // Each line gets 6 pixels of spacing, and 12 are added once: two lines of height 14 give 2 *
    // 20 + 12 = 52.
    const int height = int(lines.size()) * (lineHeight + 6) + 12;
    int left = std::max(0, int(m_ptMouse.x) + 10);
    // With the table ending at 400 and a tip 120 wide, a mouse at 350 would start it at 360, so it
    // moves back to 280. This cut comes last and wins: a tip wider than the table sticks out on
    // the left, not on the right.
    if (left > m_rcTable.right - width)
        left = m_rcTable.right - width;
    int top = std::max(0, int(m_ptMouse.y) + 10);
    if (top > m_rcTable.bottom - height)
        top = m_rcTable.bottom - height;
    RECT box = MakeRect(left, top, left + width, top + height);
    RECT margins = MakeRect(3, 19, 3, 4);
    if (TipBorderImage().IsValid()) {
        CDrawGraph::DrawExtrudeBitmapAngle(dc, &TipBorderImage(), box, margins);
    } else {
        // Without the skin image the tip still needs a face to be readable.
        FillSolid(dc, box, DrawTool::GetColor(0xE0));
        HBRUSH border = CreateSolidBrush(DrawTool::GetColor(0xD0));
        FrameRect(dc, &box, border);
        DeleteObject(border);
    }
    const COLORREF oldColour = SetTextColor(dc, DrawTool::GetColor(0xC0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    int y = top + 9;
    for (const std::string& line : lines) {
        RECT lineRect = MakeRect(left + 9, y, left + width, y + lineHeight + 6);
        DrawText(dc, line.c_str(), int(line.size()), &lineRect, DT_SINGLELINE | DT_NOPREFIX);
        y += lineHeight + 6;
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    return height;
}

// A line with an end outside the table is dropped as a whole, not shortened. The extra pixel
// around the table admits marks on its exclusive right edge, where a drop after the last column
// falls.
void CDrawTableBase::DrawLine(HDC dc, POINT from, POINT to)
{
    const RECT grown = Deflated(m_rcTable, -1, -1, -1, -1);
    auto inside = [&](POINT point) {
        return point.x >= grown.left && point.x <= grown.right && point.y >= grown.top &&
               point.y <= grown.bottom;
    };
    if (!inside(from) || !inside(to))
        return;
    Line(dc, from.x, from.y, to.x, to.y, PS_SOLID, 1, DrawTool::GetColor(0xF0));
}

// Answers a rectangle centred on the point, one row high and as wide as the thing being dragged:
// the whole cell if bit 0x04 or 0x08 of m_wSignal is set, otherwise the active item's share of it.
// Without a current cell the width is 0.
RECT CDrawTableBase::GetDrawRect(POINT point)
{
    int width = 0;
    CDrawCell* cell = GetCell(m_nNowCellID);
    RECT cellRect;
    if (cell != nullptr && GetCellRect(m_nNowCellID, cellRect)) {
        width = Width(cellRect);
        if (!(m_wSignal & 0x0C) && cell->m_nActiveItem >= 0 &&
            cell->m_nActiveItem < int(cell->size()))
            width = int(width * (*cell)[size_t(cell->m_nActiveItem)]->m_dRatio);
    }
    // Taking the rest instead of a second half keeps odd sizes whole: a width of 81 at 100 gives
    // 60 to 141.
    return MakeRect(point.x - width / 2, point.y - m_nRowHeight / 2, point.x + width - width / 2,
                    point.y + m_nRowHeight - m_nRowHeight / 2);
}

void CDrawTableBase::DrawRect(POINT point, const std::string& text, HDC dc)
{
    std::string trimmed = text;
    // For a text of blanks alone the search finds nothing and the erase empties the string; the
    // next erase then starts at 0 and has nothing left to remove.
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    const size_t last = trimmed.find_last_not_of(' ');
    trimmed.erase(last == std::string::npos ? 0 : last + 1);
    HFONT font = DrawTool::GetFont(1, false);
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const RECT box = GetDrawRect(point);
    const SIZE size = TextExtent(dc, trimmed);
    RECT label = MakeRect(box.left, box.top, box.left + size.cx + 14, box.top + size.cy + 8);
    HPEN pen = CreatePen(PS_SOLID, 1, DrawTool::GetColor(0x50));
    HBRUSH brush = CreateSolidBrush(DrawTool::GetColor(0x40));
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Rectangle(dc, label.left, label.top, label.right, label.bottom);
    // Pen and brush have to leave the dc before they can be deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    const COLORREF oldColour = SetTextColor(dc, DrawTool::GetColor(0x30));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT textBox = box;
    DrawText(dc, trimmed.c_str(), int(trimmed.size()), &textBox,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

// Sets each shown column after the fixed ones to the width of its widest cell, measured over all
// rows and not just the visible ones. Fonts are taken unscaled. The layout is recalculated once at
// the end, after all widths are known.
void CDrawTableBase::AutoChangeWidth(HDC dc)
{
    if (!IsScreenStyle() || dc == nullptr)
        return;
    for (int column = m_nFixColCount; column < m_nColCount && column < int(m_arColInfo.size());
         ++column) {
        // A width of 0 or less is left as it is, so a hidden column doesn't reappear.
        if (m_arColInfo[size_t(column)].nWidth <= 0)
            continue;
        int need = 0;
        for (int row = 0; row < m_nRowCount; ++row) {
            // Cells are numbered column by column: with 20 rows, row 5 of column 3 is cell 65.
            CDrawCell* cell = GetCell(column * m_nRowCount + row);
            if (cell == nullptr)
                continue;
            int cellNeed = 0;
            for (CDrawItem* item : *cell) {
                HFONT font = DrawTool::GetFont(item->m_wFontID, false);
                HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
                // Items share the cell side by side, so their widths add up, while the rows below
                // only compete for the maximum. The text is measured as shown, with each pair
                // counted as one character.
                cellNeed += TextExtent(dc, ShownText(item->m_szText, nullptr)).cx;
                if (oldFont != nullptr)
                    SelectObject(dc, oldFont);
                const DWORD type = item->m_dwType;
                const bool mark = (type & 0x1000) != 0;
                // These allowances repeat the offsets DrawItem uses and have to change along with
                // them. A left text 50 wide with an arrow before it needs 50 + 18 + 8 = 76.
                if (type & kIconBits)
                    cellNeed += 30;
                else if (type & 0x1)
                    cellNeed += mark && (type & 0x8000) ? 18 : 10;
                else if (type & 0x4)
                    cellNeed += mark && !(type & 0x8000) ? 18 : 10;
                else if (mark && (type & 0x2))
                    cellNeed += 8;
                if (mark)
                    cellNeed += 8;
            }
            need = std::max(need, cellNeed);
        }
        m_arColInfo[size_t(column)].nWidth = need;
    }
    CalCulateSize();
}

RECT CDrawTableBase::WholeArea() const
{
    RECT all = m_rect;
    if (m_pVerScroll != nullptr)
        all = Union(all, m_pVerScroll->GetRect());
    if (m_pHorScroll != nullptr)
        all = Union(all, m_pHorScroll->GetRect());
    if (m_pHorArrowScroll != nullptr) {
        all = Union(all, m_pHorArrowScroll->GetLeftRect());
        all = Union(all, m_pHorArrowScroll->GetRightRect());
    }
    return all;
}

// Without a rectangle the whole area is requested, bars and arrows included. A table that has no
// region node yet ignores the request.
void CDrawTableBase::InValidate(const RECT* rect, int erase, int)
{
    if (m_pRegionNode == nullptr)
        return;
    if (rect != nullptr) {
        m_pRegionNode->InvalidateRegion(rect, erase);
        return;
    }
    const RECT all = WholeArea();
    m_pRegionNode->InvalidateRegion(&all, erase);
}

void CDrawTableBase::RedrawTable(const RECT* rect)
{
    HWND window = HostWindow();
    if (window == nullptr)
        return;
    // The whole table here means its own rectangle and the two scroll bars; unlike WholeArea it
    // leaves out the arrow rectangles.
    RECT all = rect != nullptr ? *rect : m_rect;
    if (rect == nullptr) {
        if (m_pVerScroll != nullptr)
            all = Union(all, m_pVerScroll->GetRect());
        if (m_pHorScroll != nullptr)
            all = Union(all, m_pHorScroll->GetRect());
    }
    // RDW_UPDATENOW makes the window paint before this call returns, so the table must be in a
    // state that can be drawn.
    RedrawWindow(window, &all, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

HWND CDrawTableBase::HostWindow()
{
    return m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
}

void CDrawTableBase::KillInvalidateTimer()
{
    if (m_nInvalidateTimer == 0)
        return;
    m_nInvalidateTimer = 0;
    // The timer's id is the table's address plus kInvalidateTimer. It has to be built the same way
    // wherever it is used, as InvalidateProc turns it back into the table.
    if (HWND window = HostWindow())
        KillTimer(window, reinterpret_cast<UINT_PTR>(this) + kInvalidateTimer);
}

void CALLBACK CDrawTableBase::InvalidateProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // The id is the only link to the table, so the timer must be killed before the table is
    // destroyed, or this would reach into freed memory.
    auto* table = reinterpret_cast<CDrawTableBase*>(id - kInvalidateTimer);
    // Killing the timer at its first tick makes it fire once; the pending area is then requested
    // in one go and emptied, so the next round starts afresh.
    table->KillInvalidateTimer();
    if (!IsEmpty(table->m_rcPendingInvalidate)) {
        table->InValidate(&table->m_rcPendingInvalidate, 0);
        table->m_rcPendingInvalidate = RECT();
    }
}

void CDrawTableBase::IScrollNotify_ScrollInvalidate(RECT* rect, int erase)
{
    InValidate(rect, erase);
}
void CDrawTableBase::IArrowScrollNotify_Invalidate(RECT* rect, int erase)
{
    InValidate(rect, erase);
}
void CDrawTableBase::TitleInvalidate(RECT* rect, int erase)
{
    InValidate(rect, erase);
}

int CDrawTableBase::IArrowScrollNotify_ReCalcSize(int leftHidden, int rightHidden)
{
    CalcArrowScroll();
    if (m_pHorArrowScroll != nullptr) {
        // The rectangles are read after CalcArrowScroll, so they are those of the new layout. An
        // arrow without area asks for no repaint.
        RECT left = m_pHorArrowScroll->GetLeftRect(), right = m_pHorArrowScroll->GetRightRect();
        if (leftHidden && !IsEmpty(left))
            InValidate(&left, 0);
        if (rightHidden && !IsEmpty(right))
            InValidate(&right, 0);
    }
    return 1;
}

// Without a host the answer is the handle value -1, not null as from HostWindow, so a null test on
// it doesn't detect a missing window.
HWND CDrawTableBase::IScrollNotify_GetHandle()
{
    HWND window = HostWindow();
    return window != nullptr ? window : reinterpret_cast<HWND>(intptr_t(-1));
}
HWND CDrawTableBase::IArrowScrollNotify_GetHandle()
{
    return IScrollNotify_GetHandle();
}
HWND CDrawTableBase::GetHWnd()
{
    return IScrollNotify_GetHandle();
}

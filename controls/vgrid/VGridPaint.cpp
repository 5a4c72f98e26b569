// Painting of the virtual grid: header levels, fixed columns, cells with check box, image and
// text, grid lines, the focus rectangle and the empty area, through an off-screen bitmap.
#include "controls/vgrid/VirtualGrid.h"

#include <algorithm>
#include <vector>

namespace {

// GDI leaves out the end point, so callers pass a coordinate one past the last pixel wanted: from
// 0 to 10 draws pixels 0 to 9.
void Line(CDC& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// Filled with the DC's own brush, its colour put back after: a paint fills every cell, and a
// brush made and deleted for each would cost more than the fill.
void Fill(CDC& dc, const CRect& rect, COLORREF colour)
{
    // Also catches rectangles whose edges have crossed, which PaintFreeField can pass when the
    // columns or rows reach beyond the grid area.
    if (rect.IsRectEmpty())
        return;
    // A stock object is not to be deleted, so the handle can be kept for the life of the program.
    static const HBRUSH dcBrush = static_cast<HBRUSH>(::GetStockObject(DC_BRUSH));
    const HDC hdc = dc.GetSafeHdc();
    const COLORREF old = ::SetDCBrushColor(hdc, colour);
    ::FillRect(hdc, &rect, dcBrush);
    ::SetDCBrushColor(hdc, old);
}

// The left and right edges of columns first to end - 1 (a cell's edges are its column's and its
// row's; found once per paint rather than once per cell).
std::vector<CRect> ColumnEdges(CVirtualGridCtrl& grid, int first, int end)
{
    // Entry 0 belongs to column first, so callers subtract first from a column number. The list is
    // empty when end is not above first.
    std::vector<CRect> edges;
    for (int c = first; c < end; ++c)
        edges.push_back(grid.GetColumnLeftRight(c));
    return edges;
}

COLORREF GridLineColour()
{
    return ::GetSysColor(COLOR_ACTIVEBORDER);
}

// Raised frame on the given sides, two pixels deep: the outer and the inner edge, each with its
// top and left doubled one pixel inside.
void Paint3DFrame(CDC& dc, CRect rect, UINT sides)
{
    const HDC hdc = dc.GetSafeHdc();
    ::DrawEdge(hdc, &rect, BDR_RAISEDOUTER, sides);
    // Only right and bottom move in here, and the next step moves only left and top. A 10 by 10
    // frame at 0 is drawn as 0..10, 0..9, 1..9 and 1..8 in turn.
    rect.DeflateRect(0, 0, 1, 1);
    ::DrawEdge(hdc, &rect, BDR_RAISEDINNER, sides & (BF_TOP | BF_LEFT));
    rect.DeflateRect(1, 1, 0, 0);
    ::DrawEdge(hdc, &rect, BDR_RAISEDINNER, sides);
    rect.DeflateRect(0, 0, 1, 1);
    ::DrawEdge(hdc, &rect, BDR_RAISEDOUTER, sides & (BF_TOP | BF_LEFT));
}

} // namespace

void CVirtualGridCtrl::OnPaint()
{
    // Needed in both modes: its constructor calls BeginPaint, which validates the update region.
    // Without it Windows would keep sending WM_PAINT.
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (!m_bDoubleBuffered) {
        Paint(paint);
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    // Made from the paint DC, because a new memory DC holds a monochrome bitmap and would yield
    // another one. The size is kept at 1 or more for a client area shrunk to nothing.
    bitmap.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* old = memory.SelectObject(&bitmap);
    // A new bitmap's contents are undefined, so whatever Paint leaves untouched must already have
    // a colour.
    Fill(memory, client, ::GetSysColor(COLOR_WINDOW));
    Paint(memory);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, and GDI does not delete a bitmap that is still
    // selected, so the old one goes back first.
    memory.SelectObject(old);
}

// Draws from the front to the back: each finished part is cut out of the clip region, so what
// follows cannot draw over it. The order is header, free area, fixed columns, cells, focus and
// grid lines; moving a step means checking which exclusions it relies on.
void CVirtualGridCtrl::Paint(CDC& dc)
{
    const int saved = dc.SaveDC();
    const CRect header = GetHeaderRect();
    if (m_bShowHeader && !header.IsRectEmpty()) {
        PaintHeaders(dc, TRUE);
        // The fixed sections are finished and now protected, so scrolled sections can slide
        // beneath them in the second pass.
        dc.ExcludeClipRect(CRect(header.left, header.top, GetFixedRect().right, header.bottom));
        PaintHeaders(dc, FALSE);
        dc.ExcludeClipRect(&header);
    }
    PaintFreeField(dc);
    if (GetFixedCount() > 0 && !GetFixedRect().IsRectEmpty()) {
        PaintFixed(dc);
        if (m_bGridLines)
            PaintFixedGrid(dc);
        const CRect fixed = GetFixedRect();
        dc.ExcludeClipRect(&fixed);
    }
    // With no visible column or no visible row there is no cell to paint and no focus rectangle
    // either.
    if (m_visSize.col > 0 && m_visSize.row > 0) {
        PaintCells(dc);
        if (IsFocusAllowed())
            PaintFocus(dc);
    }
    if (m_bGridLines)
        PaintGridLines(dc);
    // Gives back the full clip region along with the fonts and colours the cells left behind. The
    // resize line below needs this, as it may cross parts that were excluded.
    dc.RestoreDC(saved);
    // A repaint in the middle of a column drag covers the outline: it is put back, so that the
    // next step's erasing stroke removes it rather than drawing a stray one.
    if (m_bResizing && m_nResizeSteps > 0)
        PaintResizeLine(dc.GetSafeHdc());
}

void CVirtualGridCtrl::PaintHeaders(CDC& dc, BOOL fixedPass)
{
    // The header's own font if it has one, otherwise the grid's; the old one is selected again at
    // the end.
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), m_header.GetFont() ? m_header.GetFont() : m_hFont);
    PaintHeaderSections(dc, m_header.GetSections(), fixedPass);
    CRect header = GetHeaderRect();
    CRect rest = header;
    // Start of the strip to the right of the last section. The origin's x turns negative with
    // scrolling: sections 300 wide at an origin of -50 leave the strip starting at 250. It never
    // starts left of the header itself.
    rest.left = std::max(int(header.left), int(header.left + m_header.GetWidth() + GetGridOrigin().x));
    Fill(dc, rest, m_header.GetColor());
    if (!m_header.GetFlat()) {
        Paint3DFrame(dc, rest, BF_LEFT | BF_TOP | BF_BOTTOM);
    } else if (m_header.GetGridColor()) {
        // One line in the grid-line colour under the pass's part.
        CPen line(PS_SOLID, m_nGridLineWidth, GridLineColour());
        // Each pass underlines just its own stretch, split at the right edge of the fixed part.
        const int left = fixedPass ? header.left : GetFixedRect().right;
        const int right = fixedPass ? GetFixedRect().right : header.right;
        CPen* old = dc.SelectObject(&line);
        Line(dc, left, header.bottom - 1, right, header.bottom - 1);
        dc.SelectObject(old);
    } else {
        // A dark line with a light one right below it gives an etched edge; together they take the
        // header's two lowest pixel rows.
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)), light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        const int left = fixedPass ? header.left : GetFixedRect().right;
        const int right = fixedPass ? GetFixedRect().right : header.right;
        CPen* old = dc.SelectObject(&shadow);
        Line(dc, left, header.bottom - 2, right, header.bottom - 2);
        dc.SelectObject(&light);
        Line(dc, left, header.bottom - 1, right, header.bottom - 1);
        dc.SelectObject(old);
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
}

// Walks the tree of sections depth first, painting a section before those nested in it. It runs
// once for the fixed and once for the scrolling sections.
void CVirtualGridCtrl::PaintHeaderSections(CDC& dc, CVGridHeaderSections& sections, BOOL fixedPass)
{
    const int headerBottom = GetHeaderRect().bottom;
    for (int i = 0; i < sections.GetSize(); ++i) {
        CVGridHeaderSection* section = sections[i];
        // Both sides are turned into bool because a BOOL may hold any nonzero value for true.
        if (bool(section->GetFixedColumn()) == bool(fixedPass)) {
            const CRect rect = section->GetBoundsRect();
            CRect reach = rect;
            // The visibility test uses the section's column down to the header's bottom, so a
            // section is painted as well when just the area below it needs repainting.
            reach.bottom = headerBottom;
            if (!rect.IsRectEmpty() && ::RectVisible(dc.GetSafeHdc(), &reach))
                PaintHeader(dc, section, rect);
        }
        // Done whether or not this section was painted, because nested sections are tested for
        // pass and visibility on their own.
        PaintHeaderSections(dc, section->GetSections(), fixedPass);
    }
}

void CVirtualGridCtrl::PaintHeader(CDC& dc, CVGridHeaderSection* section, CRect rect)
{
    GetHeaderColors(section, dc);
    DefaultDrawHeader(dc, section, rect);
}

void CVirtualGridCtrl::DefaultDrawHeader(CDC& dc, CVGridHeaderSection* section, CRect rect)
{
    Fill(dc, rect, ::GetSysColor(COLOR_BTNFACE));
    CRect text = rect;
    const int image = GetHeaderImage(section);
    if (image >= 0) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(m_header.GetImageList()->GetSafeHandle(), &cx, &cy);
        ::ImageList_Draw(m_header.GetImageList()->GetSafeHandle(), image, dc.GetSafeHdc(), rect.left + 2,
                         rect.top + 1 + (m_header.GetFlat() ? 0 : 1), ILD_NORMAL);
        // The text starts after the image, at most at the section's right edge: a 16 pixel image
        // in a section at 100 moves it to 118. In a very narrow section nothing remains and the
        // caption is skipped.
        text.left = std::min(int(rect.left) + 2 + cx, int(rect.right));
    }
    const std::string caption = section->GetCaption();
    if (!caption.empty() && !text.IsRectEmpty()) {
        UINT format = DT_NOPREFIX | DT_END_ELLIPSIS;
        if (section->GetAlignment() == 1)
            format |= DT_RIGHT;
        else if (section->GetAlignment() == 2)
            format |= DT_CENTER;
        if (section->GetWordWrap())
            format |= DT_WORDBREAK;
        else
            format |= DT_SINGLELINE;
        CRect area = text;
        area.DeflateRect(image >= 0 ? 2 : 6, 0, 6, 0);
        // DT_CALCRECT overwrites the rectangle it is given, so the measuring works on a copy and
        // leaves the drawing area intact.
        CRect measure = area;
        ::DrawText(dc.GetSafeHdc(), caption.c_str(), int(caption.size()), &measure, format | DT_CALCRECT);
        // Beside an image the caption starts at a fixed offset; alone it is centred vertically. In
        // an area 40 high, text 14 high starts 13 down; text taller than the area starts at the
        // top instead of above it.
        if (image >= 0)
            area.top += m_header.GetFlat() ? 2 : 4;
        else
            area.top += std::max(0, (area.Height() - measure.Height()) / 2);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        ::DrawText(dc.GetSafeHdc(), caption.c_str(), int(caption.size()), &area, format);
    }
    // Four borders, and the first match wins: a single line in the grid-line colour, an etched
    // line, sunken or raised. Since the flat cases come first, a flat header shows no pressed
    // look.
    if (m_header.GetFlat() && m_header.GetGridColor()) {
        CPen line(PS_SOLID, m_nGridLineWidth, GridLineColour());
        CPen* old = dc.SelectObject(&line);
        Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
        Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom);
        dc.SelectObject(old);
    } else if (m_header.GetFlat()) {
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)), light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen* old = dc.SelectObject(&shadow);
        Line(dc, rect.left, rect.bottom - 2, rect.right - 1, rect.bottom - 2);
        Line(dc, rect.right - 2, rect.top, rect.right - 2, rect.bottom - 1);
        dc.SelectObject(&light);
        Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
        Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom);
        dc.SelectObject(old);
    } else if (IsHeaderPressed(section)) {
        ::DrawEdge(dc.GetSafeHdc(), &rect, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
    } else {
        Paint3DFrame(dc, rect, BF_RECT);
    }
}

BOOL CVirtualGridCtrl::IsHeaderPressed(CVGridHeaderSection* section) const
{
    // The section looks pressed only while a header click is in progress, the button counts as
    // pressed and this is the section clicked.
    return m_bHeaderClicking && m_bClickPressed && section == m_pClickSection;
}

// Paints the fixed columns for the visible rows through the same PaintCell as the scrolling ones,
// then a flat part's right border. PaintFixedGrid adds lines or raised frames later.
void CVirtualGridCtrl::PaintFixed(CDC& dc)
{
    const CRect fixed = GetFixedRect();
    const std::vector<CRect> columns = ColumnEdges(*this, 0, std::min(GetFixedCount(), GetColumnCount()));
    for (int r = 0; r < m_visSize.row; ++r) {
        const int row = m_visOrigin.row + r;
        const CRect rows = GetRowTopBottom(row);
        for (int c = 0; c < GetFixedCount() && c < int(columns.size()); ++c) {
            // Columns without width are skipped, which also spares the owner a draw notification
            // for them.
            if (m_columns[c]->GetWidth() <= 0)
                continue;
            const CRect rect(columns[c].left, rows.top, columns[c].right, rows.bottom);
            if (::RectVisible(dc.GetSafeHdc(), &rect))
                PaintCell(dc, {c, row}, rect);
        }
    }
    if (m_fixed.GetFlat()) {
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)), light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen* old = dc.SelectObject(&shadow);
        // Normally the border is a shadow line two pixels from the edge and a highlight line at
        // the edge. In the grid's colour the shadow pen stays selected and draws just the one at
        // the edge.
        if (!m_fixed.GetGridColor()) {
            Line(dc, fixed.right - 2, fixed.top - 1, fixed.right - 2, fixed.bottom);
            dc.SelectObject(&light);
        }
        Line(dc, fixed.right - 1, fixed.top - 1, fixed.right - 1, fixed.bottom);
        dc.SelectObject(old);
    }
}

void CVirtualGridCtrl::PaintFixedGrid(CDC& dc)
{
    const CRect fixed = GetFixedRect();
    if (!m_fixed.GetFlat()) {
        // Raised: a frame per cell with both line kinds, per row band with horizontal lines
        // only, per column with vertical lines only, one for the whole part with neither.
        const bool horizontal = m_nGridStyle & gsHorzLine, vertical = m_nGridStyle & gsVertLine;
        const bool wholeHeight = m_nGridStyle & gsListViewLike;
        const int count = std::min(GetFixedCount(), GetColumnCount());
        int rows = m_visSize.row;
        // Rounded up so that a partly visible last row counts: a height of 205 with rows of 20
        // gives 11. Frames then go on below the last data row.
        if (wholeHeight && GetRowHeight() > 0)
            rows = (GetGridRect().Height() + GetRowHeight() - 1) / GetRowHeight();
        // Without the bottom side a frame seems to run on past the lower edge of the grid.
        const UINT open = BF_LEFT | BF_TOP | BF_RIGHT;
        if (horizontal) {
            // Follows the lower edge of the last row drawn, so the space below can get frames of
            // its own; with no rows that space is the whole fixed part.
            int bottom = fixed.top;
            for (int r = 0; r < rows; ++r) {
                const CRect band = GetRowTopBottom(m_visOrigin.row + r);
                bottom = band.bottom;
                if (!vertical) {
                    Paint3DFrame(dc, CRect(fixed.left, band.top, fixed.right, band.bottom), BF_RECT);
                    continue;
                }
                for (int c = 0; c < count; ++c) {
                    const CRect edges = GetColumnLeftRight(c);
                    Paint3DFrame(dc, CRect(edges.left, band.top, edges.right, band.bottom), BF_RECT);
                }
            }
            // Below the last row the columns keep separate frames only if vertical lines are to
            // run the full height; otherwise one frame spans them all.
            if (!wholeHeight && bottom < fixed.bottom) {
                if (vertical && (m_nGridStyle & gsFullVertLine)) {
                    for (int c = 0; c < count; ++c) {
                        const CRect edges = GetColumnLeftRight(c);
                        Paint3DFrame(dc, CRect(edges.left, bottom, edges.right, fixed.bottom), open);
                    }
                } else {
                    Paint3DFrame(dc, CRect(fixed.left, bottom, fixed.right, fixed.bottom), open);
                }
            }
        } else if (vertical) {
            for (int c = 0; c < count; ++c) {
                const CRect edges = GetColumnLeftRight(c);
                Paint3DFrame(dc, CRect(edges.left, fixed.top, edges.right, fixed.bottom), open);
            }
        } else {
            Paint3DFrame(dc, fixed, open);
        }
        return;
    }
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)), light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // With no visible rows this is the top edge, so the vertical lines below have no length.
    const int bottom = m_visSize.row > 0 ? GetRowTopBottom(m_visOrigin.row + m_visSize.row - 1).bottom : fixed.top;
    // With the fixed part in the grid's colour the lines are drawn once, one pixel further in
    // the shadow pen; otherwise in the shadow pen and, one pixel further, the highlight pen.
    const bool once = m_fixed.GetGridColor();
    for (int pass = once ? 1 : 0; pass < 2; ++pass) {
        CPen* old = dc.SelectObject(pass == 0 || once ? &shadow : &light);
        // Stops before the last fixed column, whose right border PaintFixed has already drawn. For
        // a column ending at 80 the two passes draw at 78 and 79.
        if (m_nGridStyle & gsVertLine)
            for (int c = 0; c < GetFixedCount() - 1; ++c) {
                const int x = GetColumnLeftRight(c).right - 2 + pass;
                Line(dc, x, fixed.top, x, bottom);
            }
        if (m_nGridStyle & gsHorzLine)
            for (int r = 0; r < m_visSize.row; ++r) {
                // The line ends two pixels short of the right edge, clear of the border drawn
                // there.
                const int y = GetRowTopBottom(m_visOrigin.row + r).bottom - 2 + pass;
                Line(dc, fixed.left, y, fixed.right - 2, y);
            }
        dc.SelectObject(old);
    }
}

// Paints the scrolling cells in view. Column edges are gathered once and combined with each row's
// top and bottom; cells outside the clip region are dropped before the owner is asked anything.
void CVirtualGridCtrl::PaintCells(CDC& dc)
{
    const int first = m_visOrigin.col;
    const std::vector<CRect> columns =
        ColumnEdges(*this, first, std::min(m_visOrigin.col + m_visSize.col, GetColumnCount()));
    for (int r = 0; r < m_visSize.row; ++r) {
        const int row = m_visOrigin.row + r;
        const CRect rows = GetRowTopBottom(row);
        for (int c = first; c < first + int(columns.size()) && c < GetColumnCount(); ++c) {
            if (m_columns[c]->GetWidth() <= 0)
                continue;
            // The list starts at the first visible column: with first at 5, column 7 is entry 2.
            const CRect& edges = columns[size_t(c - first)];
            const CRect rect(edges.left, rows.top, edges.right, rows.bottom);
            if (::RectVisible(dc.GetSafeHdc(), &rect))
                PaintCell(dc, {c, row}, rect);
        }
    }
}

// Prepares colours and font, then offers the cell to the owner through VGN_DRAWCELL. An owner that
// clears defaultDraw has painted the cell itself, and DefaultDrawCell is skipped.
void CVirtualGridCtrl::PaintCell(CDC& dc, const CVirtualGridCell& cell, CRect rect)
{
    GetCellColors(cell, dc);
    // The item is one structure shared by the grid's notifications. GetCellColors does not fill it
    // for the highlighted cell, so cell and DC are set again here.
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.rect = rect;
    m_dispInfo.item.defaultDraw = TRUE;
    m_dispInfo.item.dc = &dc; // the owner that draws gets the paint DC
    Notify(VGN_DRAWCELL);
    if (m_dispInfo.item.defaultDraw)
        DefaultDrawCell(dc, cell, rect);
    // Puts plain window colours back so that a cell's own colours do not carry over to what is
    // drawn next.
    dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
}

// Sets font, background and text colour in the DC, where the fill and text calls pick them up. It
// runs several times per cell and may notify the owner each time, so the owner's answer should be
// quick and stay the same. The font is left selected; Paint's RestoreDC undoes that.
void CVirtualGridCtrl::GetCellColors(const CVirtualGridCell& cell, CDC& dc)
{
    // The highlighted cursor cell keeps the grid's selection colours; every other cell, the
    // fixed ones too, is offered to the owner for colours of its own.
    bool highlighted = false;
    if (cell.col < GetFixedCount()) {
        dc.SetBkColor(m_fixed.GetColor());
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        ::SelectObject(dc.GetSafeHdc(), m_fixed.GetFont() ? m_fixed.GetFont() : m_hFont);
    } else {
        dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        ::SelectObject(dc.GetSafeHdc(), m_hFont);
        // Tested before the selection, so a disabled grid shows grey text and no highlighted cell.
        if (!IsWindowEnabled()) {
            dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        } else if (IsFocusAllowed() && m_bCellSelected && IsCellFocused(cell)) {
            // Set whether or not the grid has the focus: even when a hidden selection leaves the
            // cell in window colours, the owner is not asked for others.
            highlighted = true;
            if (::GetFocus() == m_hWnd) {
                dc.SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
                dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else if (!m_bHideSelection) {
                dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
            }
        }
    }
    if (!highlighted) {
        // The mask tells the owner that only colours are wanted; it applies them directly to the
        // DC passed along.
        m_dispInfo.item.mask = VGIF_COLORS;
        m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
        m_dispInfo.item.dc = &dc;
        Notify(VGN_GETDISPINFO);
    }
}

void CVirtualGridCtrl::DrawCheck(CDC& dc, CRect rect, int kind, int state)
{
    rect.DeflateRect(1, 1);
    // A square of at most 13 pixels, centred. A 20 by 17 area shrinks to 18 by 15, so the box is
    // 13 wide and starts 2 in and 1 down from there.
    const int size = std::min({rect.Width(), rect.Height(), 13});
    CRect box(rect.left + (rect.Width() - size) / 2, rect.top + (rect.Height() - size) / 2, 0, 0);
    box.right = box.left + size, box.bottom = box.top + size;
    // State 2 is drawn as a mark too, but in grey on a grey face; state 0 has no mark.
    const COLORREF ink = state == 2 ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
    CPen frame(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)), mark(PS_SOLID, 2, ink);
    CBrush face(state == 2 ? ::GetSysColor(COLOR_BTNFACE) : ::GetSysColor(COLOR_WINDOW));
    CPen* oldPen = dc.SelectObject(&frame);
    CBrush* oldBrush = dc.SelectObject(&face);
    if (kind == gcRadioButton) {
        dc.Ellipse(&box);
        if (state != 0) {
            CBrush dot(ink);
            dc.SelectObject(&dot);
            CRect inner = box;
            // For a box of 13 the inset is 13 / 4 + 1 = 4, which leaves a dot 5 across.
            inner.DeflateRect(size / 4 + 1, size / 4 + 1);
            dc.Ellipse(&inner);
            // The dot brush ends with this block and must not be selected in the DC when it is
            // deleted.
            dc.SelectObject(&face);
        }
    } else {
        dc.Rectangle(&box);
        if (m_nCheckStyle != csFlat) {
            CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
            dc.SelectObject(&dark);
            // Goes up the left side; the LineTo after it carries on from that corner along the
            // top, giving the box a sunken look.
            Line(dc, box.left + 1, box.bottom - 2, box.left + 1, box.top + 1);
            ::LineTo(dc.GetSafeHdc(), box.right - 1, box.top + 1);
            dc.SelectObject(&frame);
        }
        if (state != 0) {
            dc.SelectObject(&mark);
            // The tick's short stroke, continued by the long one from where it stops. In a 13
            // pixel box at 0 it runs from 3,6 to 5,9 and then up to 10,3.
            Line(dc, box.left + 3, box.top + size / 2, box.left + size / 2 - 1, box.bottom - 4);
            ::LineTo(dc.GetSafeHdc(), box.right - 3, box.top + 3);
        }
    }
    // The pens and brushes are locals, so the DC must let go of them before they are destroyed.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Works from left to right: check box, image and text each take their share, and rect.left moves
// on to what remains. Each part fills its own background, so nothing is filled beforehand.
void CVirtualGridCtrl::DefaultDrawCell(CDC& dc, const CVirtualGridCell& cell, CRect rect)
{
    // Leaves room for the grid lines, which are drawn after the cells; a line would otherwise
    // cover part of the content.
    if (m_bGridLines && (m_nGridStyle & gsVertLine))
        rect.right -= m_nGridLineWidth;
    if (m_bGridLines && (m_nGridStyle & gsHorzLine))
        rect.bottom -= m_nGridLineWidth;
    const int kind = GetCheckKind(cell);
    if (kind != gcNone) {
        CRect part = rect;
        part.right = std::min(int(rect.left) + m_nCheckWidth, int(rect.right));
        // A user-defined check box gets its space reserved but is neither filled nor drawn here.
        if (kind != gcUserDefine) {
            Fill(dc, part, dc.GetBkColor());
            DrawCheck(dc, part, kind, GetCheckState(cell));
        }
        rect.left = part.right;
        GetCellColors(cell, dc);
    }
    const int image = m_pImages && m_pImages->GetSafeHandle() ? GetCellImage(cell) : -1;
    if (image >= 0) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy);
        const CPoint indent = GetCellImageIndent(cell);
        CRect part = rect;
        // The image's share is its width plus indent, cut at the cell's edge: 16 pixels with an
        // indent of 2 move the text's area 18 to the right.
        part.right = std::min(int(rect.left) + cx + int(indent.x), int(rect.right));
        GetCellColors(cell, dc);
        Fill(dc, part, dc.GetBkColor());
        // The image is tinted only in the selected cursor cell and only if the grid highlights
        // images.
        const bool blend = IsCellFocused(cell) && m_bCellSelected && m_bImageHighlight;
        ::ImageList_Draw(m_pImages->GetSafeHandle(), image, dc.GetSafeHdc(), part.left + indent.x,
                         rect.top + indent.y, blend ? ILD_BLEND50 : ILD_NORMAL);
        rect.left = part.right;
    }
    // Must come before the fill, which takes the background colour from the DC.
    GetCellColors(cell, dc);
    Fill(dc, rect, dc.GetBkColor());
    const CPoint indent = GetCellTextIndent(cell);
    CVGridColumn* column = GetColumn(cell.col);
    const std::string text = GetCellText(cell);
    // Without a column the cell still gets its background, but no text.
    if (column)
        PaintText(dc, rect, indent.x, indent.y, column->GetAlignment(), column->GetWantReturns(),
                  column->GetWordWrap(), text);
}

void CVirtualGridCtrl::PaintText(CDC& dc, CRect rect, int x, int y, int alignment, BOOL wantReturns, BOOL wordWrap,
                                 const std::string& text)
{
    dc.SetBkMode(TRANSPARENT);
    // DrawText handles line breaks, wrapping and the ellipsis; plain single-line text takes the
    // ExtTextOut route below. GetTextRect makes the same choice, so the two must be changed
    // together.
    if (wantReturns || wordWrap || m_bEndEllipsis) {
        CRect area = rect;
        area.left += x;
        area.right -= m_nTextRightIndent;
        area.top += y;
        UINT format = DT_NOPREFIX | (alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT);
        // Line breaks in the text count only if returns or wrapping are on. Otherwise it is a
        // single line, with an ellipsis for left-aligned text alone.
        if (!wantReturns && !wordWrap) {
            format |= DT_SINGLELINE;
            if (alignment == 0)
                format |= DT_END_ELLIPSIS;
        }
        if (wordWrap)
            format |= DT_WORDBREAK;
        ::DrawText(dc.GetSafeHdc(), text.c_str(), int(text.size()), &area, format);
        return;
    }
    // The alignment decides what the x position means: the text's left edge, right edge or centre.
    // In a cell from 100 to 180 with both indents 2, these are 102, 178 and 142.
    UINT align = TA_LEFT;
    int at = rect.left + x;
    if (alignment == 1)
        align = TA_RIGHT, at = rect.right - m_nTextRightIndent;
    else if (alignment == 2)
        align = TA_CENTER, at = rect.left + x + rect.Width() / 2;
    // Put back afterwards because DrawText, used for other text, expects the default alignment.
    const UINT oldAlign = ::SetTextAlign(dc.GetSafeHdc(), align);
    ::ExtTextOut(dc.GetSafeHdc(), at, rect.top + y, ETO_CLIPPED, &rect, text.c_str(), UINT(text.size()), nullptr);
    ::SetTextAlign(dc.GetSafeHdc(), oldAlign);
}

// Measures the space the text needs with the same indents PaintText uses. The result is never
// smaller than the cell; longer text makes it stick out.
CRect CVirtualGridCtrl::GetTextRect(CDC& dc, CRect rect, int x, int y, int alignment, BOOL wantReturns,
                                    BOOL wordWrap, const std::string& text)
{
    int width = 0, height = 0;
    if (wantReturns || wordWrap || m_bEndEllipsis) {
        CRect measure = rect;
        measure.left += x, measure.right -= m_nTextRightIndent, measure.top += y;
        UINT format = DT_CALCRECT | DT_NOPREFIX | (alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT);
        if (!wantReturns && !wordWrap)
            format |= DT_SINGLELINE | DT_VCENTER;
        if (wordWrap)
            format |= DT_WORDBREAK;
        ::DrawText(dc.GetSafeHdc(), text.c_str(), int(text.size()), &measure, format);
        width = std::max(rect.Width(), measure.Width() + x + m_nTextRightIndent);
        height = std::max(rect.Height(), measure.Height() + y);
    } else {
        SIZE size{};
        ::GetTextExtentPoint32(dc.GetSafeHdc(), text.c_str(), int(text.size()), &size);
        // A 100 pixel text with both indents 2 needs 104, so an 80 pixel cell gives bounds 104
        // wide.
        width = std::max(rect.Width(), int(size.cx) + x + m_nTextRightIndent);
        height = std::max(rect.Height(), int(size.cy));
    }
    CRect bounds(rect.left, rect.top, rect.left + width, rect.top + height);
    // The bounds grow away from the aligned side. For a cell from 100 to 180 and a width of 104,
    // left gives 100 to 204, right 76 to 180 and centred 88 to 192.
    if (alignment == 1)
        bounds.OffsetRect(rect.right - bounds.right, 0);
    else if (alignment == 2)
        bounds.OffsetRect((rect.Width() - width) / 2, 0);
    return bounds;
}

// Collects the lines as pairs of end points, first vertical and then horizontal, and draws them
// together as dots or solid. The fixed columns are left out, since PaintFixedGrid sees to them.
void CVirtualGridCtrl::PaintGridLines(CDC& dc)
{
    const CRect grid = GetGridRect(), fixed = GetFixedRect();
    std::vector<POINT> points;
    if ((m_nGridStyle & gsVertLine) && m_visSize.col > 0) {
        int bottom = m_visSize.row > 0 ? GetRowTopBottom(m_visOrigin.row + m_visSize.row - 1).bottom : grid.top;
        // These styles carry the vertical lines on through the empty area below the last row.
        if (m_nGridStyle & (gsFullVertLine | gsListViewLike))
            bottom = grid.bottom;
        for (int c = m_visOrigin.col; c < m_visOrigin.col + m_visSize.col && c < GetColumnCount(); ++c) {
            if (m_columns[c]->GetWidth() <= 0)
                continue;
            // The last pixel of the column, inside the strip DefaultDrawCell kept free.
            const int x = GetColumnLeftRight(c).right - 1;
            points.push_back({x, grid.top});
            points.push_back({x, bottom});
        }
    }
    if (m_nGridStyle & gsHorzLine) {
        int rows = m_visSize.row;
        // Rounded up as in PaintFixedGrid, so that the lines on both sides of the fixed border
        // match.
        if ((m_nGridStyle & gsListViewLike) && GetRowHeight() > 0)
            rows = (grid.Height() + GetRowHeight() - 1) / GetRowHeight();
        int right = GetColumnLeftRight(std::min(m_visOrigin.col + m_visSize.col, GetColumnCount()) - 1).right;
        if (m_nGridStyle & (gsFullHorzLine | gsListViewLike))
            right = grid.right;
        for (int r = 0; r < rows; ++r) {
            const int y = GetRowTopBottom(m_visOrigin.row + r).bottom - 1;
            points.push_back({fixed.right, y});
            points.push_back({right, y});
        }
    }
    if (points.empty())
        return;
    const COLORREF colour = GridLineColour();
    if (m_nGridStyle & gsDotLines) {
        // Dots keep their place while scrolling: the phase follows the scroll position.
        const int phase = (-GetGridOrigin().x) & 1;
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            const POINT a = points[i], b = points[i + 1];
            const bool vertical = a.x == b.x;
            const int length = vertical ? b.y - a.y : b.x - a.x;
            // A pixel is set where x + y + phase is even, which makes crossing lines share one
            // checkerboard. The end point is left out, as with a solid line, and a negative length
            // draws nothing.
            for (int k = 0; k < length; ++k)
                if (((vertical ? a.y + k : a.x + k) + (vertical ? a.x : a.y) + phase) % 2 == 0)
                    ::SetPixel(dc.GetSafeHdc(), vertical ? a.x : a.x + k, vertical ? a.y + k : a.y, colour);
        }
        return;
    }
    CPen pen(PS_SOLID, m_nGridLineWidth, colour);
    CPen* old = dc.SelectObject(&pen);
    // Two points for each line, so every pair stays a separate stroke in the single PolyPolyline
    // call.
    std::vector<DWORD> counts(points.size() / 2, 2);
    ::PolyPolyline(dc.GetSafeHdc(), points.data(), counts.data(), DWORD(counts.size()));
    dc.SelectObject(old);
}

void CVirtualGridCtrl::PaintFocus(CDC& dc)
{
    // Only the grid window itself counts as focused; when another window has the focus, even a
    // child, the rectangle is not drawn.
    if (!m_bShowFocusRect || m_visSize.row <= 0 || ::GetFocus() != m_hWnd)
        return;
    CRect rect = GetFocusRect();
    if (m_bGridLines && (m_nGridStyle & gsVertLine))
        rect.right -= m_nGridLineWidth;
    if (m_bGridLines && (m_nGridStyle & gsHorzLine))
        rect.bottom -= m_nGridLineWidth;
    CRect clip = GetGridRect();
    // A cell scrolled partly under the fixed columns shows its focus rectangle only to the right
    // of them.
    clip.left = GetFixedRect().right;
    CRect visible;
    if (!visible.IntersectRect(&rect, &clip))
        return;
    dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc.SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    dc.SetBkMode(OPAQUE);
    // Saved after the colours are set, so the matching restore undoes just the clipping; Paint's
    // own RestoreDC takes care of the colours.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&clip);
    // Drawn by XOR, so a second call with the same rectangle in the same paint would erase it.
    dc.DrawFocusRect(&rect);
    dc.RestoreDC(saved);
}

// Fills what no cell covers: right of the last column, below the last row, and the fixed columns'
// stretch below it in their own colour.
void CVirtualGridCtrl::PaintFreeField(CDC& dc)
{
    const CRect grid = GetGridRect(), fixed = GetFixedRect();
    const int lastCol = std::min(m_visOrigin.col + m_visSize.col, GetColumnCount()) - 1;
    // Without columns the strip starts at the grid's left edge and so covers everything.
    const int right = GetColumnCount() > 0 ? GetColumnLeftRight(lastCol).right : grid.left;
    Fill(dc, CRect(right, grid.top, grid.right, grid.bottom), ::GetSysColor(COLOR_WINDOW));
    // Without visible rows the area below begins at the top of the grid.
    const int bottom = m_visSize.row > 0 ? GetRowTopBottom(m_visOrigin.row + m_visSize.row - 1).bottom : grid.top;
    Fill(dc, CRect(fixed.right, bottom, grid.right, grid.bottom), ::GetSysColor(COLOR_WINDOW));
    Fill(dc, CRect(fixed.left, bottom, fixed.right, grid.bottom), m_fixed.GetColor());
}

void CVirtualGridCtrl::PaintResizeLine()
{
    HDC dc = ::GetDC(m_hWnd);
    PaintResizeLine(dc);
    ::ReleaseDC(m_hWnd, dc);
}

// XOR with white inverts the pixels, so a second stroke at the same place restores them. Each line
// must therefore be erased with m_nResizeLine and m_rcResize unchanged before either is moved.
void CVirtualGridCtrl::PaintResizeLine(HDC dc)
{
    const int oldMode = ::SetROP2(dc, R2_XORPEN);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    // The previous pen is kept so that it can be selected again before the new one is deleted, as
    // GDI does not delete a pen in use.
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, m_nResizeLine, m_rcResize.top, nullptr);
    ::LineTo(dc, m_nResizeLine, m_rcResize.bottom);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    ::SetROP2(dc, oldMode);
}

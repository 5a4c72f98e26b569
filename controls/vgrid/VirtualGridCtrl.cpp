// The virtual grid window: creation, the owner protocol, geometry, scroll bars and the updates
// after changes of columns, rows, fixed columns and header.
#include "controls/vgrid/VirtualGrid.h"

#include "../WindowClasses.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVirtualGridCtrl, CWnd)

CVirtualGridCtrl::CVirtualGridCtrl() : m_columns(this), m_rows(this), m_fixed(this), m_header(this)
{
}

CVirtualGridCtrl::~CVirtualGridCtrl()
{
    // Destroying the window sends messages to this object. With m_pEdit already null, FollowEdit
    // and Scrolled skip the deleted editor. The font goes last, after the window that draws with
    // it.
    delete m_pEdit;
    m_pEdit = nullptr;
    if (m_titleTip.m_hWnd)
        m_titleTip.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

BOOL CVirtualGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    // CS_HREDRAW and CS_VREDRAW repaint the whole client area after a resize, so OnSize itself
    // invalidates nothing.
    return CWnd::CreateEx(WS_EX_CLIENTEDGE,
                          widgetry::WindowClass("CVirtualGridCtrl",
                                                CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                                HBRUSH(INT_PTR(5))),
                          "", style | WS_HSCROLL | WS_VSCROLL, rect, parent, id);
}

int CVirtualGridCtrl::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    AttachFont();
    m_titleTip.SetOwnerWindow(this);
    m_header.SynchronizeSections();
    // UpdateVisOriginSize reads the position back from the scroll bars, so their ranges have to be
    // set first.
    UpdateScrollBars();
    UpdateVisOriginSize();
    return 0;
}

void CVirtualGridCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    // A window that is subclassed rather than created brings no WM_CREATE, so the font is attached
    // here as well.
    AttachFont();
}

// The grid's font is a copy of its parent's; the header and the fixed part draw with it.
void CVirtualGridCtrl::AttachFont()
{
    HFONT source = nullptr;
    if (CWnd* parent = GetParent())
        source = HFONT(parent->SendMessage(WM_GETFONT));
    if (!source)
        source = HFONT(::GetStockObject(DEFAULT_GUI_FONT));
    LOGFONT description{};
    // On failure the old font stays in use. On success the old handle is deleted, so the header
    // and the fixed part must be given the new one. source is borrowed and not deleted here.
    if (!::GetObject(source, sizeof description, &description))
        return;
    if (m_hFont)
        ::DeleteObject(m_hFont);
    m_hFont = ::CreateFontIndirect(&description);
    m_header.SetFontHandle(m_hFont);
    m_fixed.SetFontHandle(m_hFont);
}

// Owner protocol.

LRESULT CVirtualGridCtrl::Notify(UINT code)
{
    // m_dispInfo is one shared record for question and answer. Callers put in the item and a
    // default, call Notify and read the reply at once, because the next query overwrites it. With
    // no target nothing is sent, and the default stands as the answer.
    m_dispInfo.hdr.hwndFrom = m_hWnd;
    m_dispInfo.hdr.idFrom = m_hWnd ? UINT_PTR(::GetDlgCtrlID(m_hWnd)) : 0;
    m_dispInfo.hdr.code = code;
    HWND target = m_hNotified;
    if (!target && m_hWnd)
        target = ::GetParent(m_hWnd);
    if (!target)
        return 0;
    return ::SendMessage(target, WM_NOTIFY, m_dispInfo.hdr.idFrom, LPARAM(&m_dispInfo));
}

std::string CVirtualGridCtrl::GetCellText(const CVirtualGridCell& cell)
{
    m_dispInfo.item.mask = VGIF_TEXT;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.text.clear();
    Notify(VGN_GETDISPINFO);
    return m_dispInfo.item.text;
}

std::string CVirtualGridCtrl::GetCell(int col, int row)
{
    return GetCellText({col, row});
}

// text goes both ways: the owner may alter what it is offered, and the caller gets back what was
// left in the record.
void CVirtualGridCtrl::SetCell(int col, int row, std::string& text)
{
    m_dispInfo.item.col = col, m_dispInfo.item.row = row;
    m_dispInfo.item.text = text;
    Notify(VGN_SETDISPINFO);
    text = m_dispInfo.item.text;
}

int CVirtualGridCtrl::GetCellImage(const CVirtualGridCell& cell)
{
    m_dispInfo.item.mask = VGIF_IMAGE;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.image = -1;
    Notify(VGN_GETDISPINFO);
    return m_dispInfo.item.image;
}

int CVirtualGridCtrl::GetCheckKind(const CVirtualGridCell& cell)
{
    CVGridColumn* column =
        cell.col >= 0 && cell.col < GetColumnCount() ? GetColumn(cell.col) : nullptr;
    if (!m_bCheckBoxes || !column)
        return gcNone;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    // The column's kind is the default; the owner may change it for a single cell.
    m_dispInfo.item.checkKind = column->GetCheckKind();
    Notify(VGN_GETCHECKKIND);
    return m_dispInfo.item.checkKind;
}

int CVirtualGridCtrl::GetCheckState(const CVirtualGridCell& cell)
{
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.checkState = 0;
    Notify(VGN_GETCHECKSTATE);
    return m_dispInfo.item.checkState;
}

BOOL CVirtualGridCtrl::GetChecked(int col, int row)
{
    const int state = GetCheckState({col, row});
    // States 1 and 2 count as checked, any other value as unchecked.
    return state == 1 || state == 2;
}

BOOL CVirtualGridCtrl::IsCellHasCheck(const CVirtualGridCell& cell)
{
    return m_bCheckBoxes && GetCheckKind(cell) != gcNone;
}

BOOL CVirtualGridCtrl::IsCellHasImage(const CVirtualGridCell& cell)
{
    return m_pImages && m_pImages->GetSafeHandle() && GetCellImage(cell) != -1;
}

CPoint CVirtualGridCtrl::GetCellTextIndent(const CVirtualGridCell& cell)
{
    CPoint indent(m_nTextLeftIndent, m_nTextTopIndent);
    // These tests query the owner themselves and overwrite m_dispInfo, so the record is filled
    // after them.
    if (IsCellHasCheck(cell) || IsCellHasImage(cell)) {
        indent.x = 2;
        if (GetFixedCount() > 0 && !m_fixed.GetFlat())
            indent.y += 1;
    }
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.point = indent;
    Notify(VGN_GETTEXTINDENT);
    return CPoint(m_dispInfo.item.point);
}

CPoint CVirtualGridCtrl::GetCellImageIndent(const CVirtualGridCell& cell)
{
    CPoint indent(m_nImageLeftIndent, m_nImageTopIndent);
    if (GetFixedCount() > 0 && !m_fixed.GetFlat())
        indent.y += 1;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    m_dispInfo.item.point = indent;
    Notify(VGN_GETIMAGEINDENT);
    return CPoint(m_dispInfo.item.point);
}

int CVirtualGridCtrl::GetHeaderImage(CVGridHeaderSection* section)
{
    CImageList* images = m_header.GetImageList();
    if (!images || !images->GetSafeHandle() ||
        ::ImageList_GetImageCount(images->GetSafeHandle()) < 1)
        return -1;
    m_dispInfo.item.section = section;
    m_dispInfo.item.image = section ? section->GetColumnIndex() : -1;
    Notify(VGN_GETHEADERIMAGE);
    const int image = m_dispInfo.item.image;
    // With three images, column 2 gets image 2 by default and column 3 gets none, unless the owner
    // names another.
    return image < ::ImageList_GetImageCount(images->GetSafeHandle()) ? image : -1;
}

BOOL CVirtualGridCtrl::IsCellReadOnly(const CVirtualGridCell& cell)
{
    CVGridColumn* column =
        cell.col >= 0 && cell.col < GetColumnCount() ? GetColumn(cell.col) : nullptr;
    if (!column || !column->GetVisible() || column->GetWidth() <= 0)
        return TRUE;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    // Grid, fixed part and column give the default; the owner's reply overrides it either way.
    m_dispInfo.item.readOnly = m_bReadOnly || cell.col < GetFixedCount() || column->GetReadOnly();
    Notify(VGN_GETREADONLY);
    return m_dispInfo.item.readOnly;
}

BOOL CVirtualGridCtrl::IsCellAcceptCursor(const CVirtualGridCell& cell)
{
    CVGridColumn* column =
        cell.col >= 0 && cell.col < GetColumnCount() ? GetColumn(cell.col) : nullptr;
    if (!column || !column->GetVisible() || column->GetWidth() <= 0)
        return FALSE;
    m_dispInfo.item.col = cell.col, m_dispInfo.item.row = cell.row;
    // Fixed columns and those without a tab stop refuse the cursor by default, but the owner can
    // still let it in.
    m_dispInfo.item.allow = cell.col >= GetFixedCount() && column->GetTabStop();
    Notify(VGN_ACCEPTCURSOR);
    return m_dispInfo.item.allow;
}

// Columns.

int CVirtualGridCtrl::AddColumn(LPCSTR caption, int width, int alignment)
{
    CVGridColumn* column = m_columns.Add();
    column->SetCaption(caption);
    column->SetWidth(width);
    if (column->GetAlignment() != alignment)
        column->SetAlignment(alignment);
    return m_columns.GetSize() - 1;
}

CVGridColumn* CVirtualGridCtrl::GetColumn(int i) const
{
    return i < 0 || i >= m_columns.GetSize() ? nullptr : m_columns[i];
}

void CVirtualGridCtrl::SetColumns(const CVGridColumns& columns)
{
    m_columns.Clear();
    for (int i = 0; i < columns.GetSize(); ++i)
        m_columns.AppendCopy(*columns[i]);
    ColumnsChange();
}

// Properties.

void CVirtualGridCtrl::SetGridLines(BOOL on)
{
    m_bGridLines = on;
    UpdateRows();
    Invalidate(TRUE);
}

void CVirtualGridCtrl::SetGridStyle(int style)
{
    m_nGridStyle = style;
    UpdateRows();
    Invalidate(TRUE);
}

void CVirtualGridCtrl::SetCheckBoxes(BOOL on)
{
    m_bCheckBoxes = on;
    UpdateRows();
    InvalidateGrid();
}

void CVirtualGridCtrl::SetCheckStyle(int style)
{
    m_nCheckStyle = style;
    if (m_bCheckBoxes)
        InvalidateGrid();
}

void CVirtualGridCtrl::SetEndEllipsis(BOOL on)
{
    m_bEndEllipsis = on;
    InvalidateGrid();
}

void CVirtualGridCtrl::SetDoubleBuffered(BOOL on)
{
    m_bDoubleBuffered = on;
    if (m_hWnd)
        Invalidate(TRUE);
}

// Geometry.

CRect CVirtualGridCtrl::GetHeaderRect()
{
    CRect rect;
    if (m_hWnd)
        GetClientRect(&rect);
    // A hidden header gives a rectangle of no height, so GetGridRect, which starts at its bottom,
    // then takes the whole client area.
    rect.bottom = rect.top + (m_bShowHeader ? GetHeaderHeight() : 0);
    return rect;
}

CRect CVirtualGridCtrl::GetGridRect()
{
    CRect rect;
    if (m_hWnd)
        GetClientRect(&rect);
    rect.top = GetHeaderRect().bottom;
    return rect;
}

CRect CVirtualGridCtrl::GetFixedRect()
{
    CRect rect = GetGridRect();
    // With no fixed columns the range ends at -1, its width is 0 and the rectangle is empty.
    rect.right = rect.left + GetColumnsWidth(0, GetFixedCount() - 1);
    return rect;
}

CPoint CVirtualGridCtrl::GetGridOrigin()
{
    CPoint origin;
    if (!m_hWnd)
        return origin;
    // The horizontal bar counts pixels, the vertical one rows. Positions 30 and 4 with rows of 20
    // give an origin of (-30, -80).
    SCROLLINFO info{sizeof info, SIF_POS};
    if (::GetScrollInfo(m_hWnd, SB_HORZ, &info))
        origin.x = -info.nPos;
    info = {sizeof info, SIF_POS};
    if (::GetScrollInfo(m_hWnd, SB_VERT, &info))
        origin.y = -GetRowHeight() * info.nPos;
    return origin;
}

int CVirtualGridCtrl::GetColumnsWidth(int first, int last) const
{
    int width = 0;
    // Both ends are inclusive and clipped to the existing columns. Widths 50, 60 and 70 give 110
    // for 0 to 1 and 130 for 1 to 9; a range that ends before it starts gives 0.
    for (int i = std::max(first, 0); i <= std::min(last, GetColumnCount() - 1); ++i)
        width += m_columns[i]->GetWidth();
    return width;
}

CRect CVirtualGridCtrl::GetColumnLeftRight(int i)
{
    CRect rect;
    if (m_hWnd)
        GetClientRect(&rect);
    const int count = GetColumnCount();
    // Must come before the two range checks below, which call this method again: without columns
    // they would send each other round without end.
    if (count == 0) {
        const int left = GetGridRect().left;
        return CRect(left, 0, left, 0);
    }
    // An index before the first or past the last column gives a zero-width edge at that end, so
    // callers need not check it.
    if (i < 0) {
        const CRect first = GetColumnLeftRight(0);
        return CRect(first.left, 0, first.left, 0);
    }
    if (i > count - 1) {
        const CRect last = GetColumnLeftRight(count - 1);
        return CRect(last.right, 0, last.right, 0);
    }
    // Fixed columns stay put, the others move with the scroll position. With one fixed column of
    // 50, then 60 and 70, and a position of 30, column 2 runs from 80 to 150.
    int left = rect.left + GetColumnsWidth(0, i - 1);
    if (i >= GetFixedCount())
        left += GetGridOrigin().x;
    return CRect(left, 0, left + m_columns[i]->GetWidth(), 0);
}

CRect CVirtualGridCtrl::GetRowTopBottom(int row)
{
    SCROLLINFO info{sizeof info, SIF_POS};
    const int position = m_hWnd && ::GetScrollInfo(m_hWnd, SB_VERT, &info) ? info.nPos : 0;
    // With the grid starting at 20, rows of 18 and position 3, row 5 runs from 56 to 74. Negative
    // rows are placed like row 0; a row past the end is not limited.
    const int top =
        GetGridRect().top + (row > 0 ? row * GetRowHeight() : 0) - GetRowHeight() * position;
    return CRect(0, top, 0, top + GetRowHeight());
}

CRect CVirtualGridCtrl::GetCellRect(const CVirtualGridCell& cell)
{
    const CRect columns = GetColumnLeftRight(cell.col), rows = GetRowTopBottom(cell.row);
    return CRect(columns.left, rows.top, columns.right, rows.bottom);
}

CRect CVirtualGridCtrl::GetColumnRect(int i)
{
    const CRect columns = GetColumnLeftRight(i);
    return CRect(columns.left, GetRowTopBottom(0).top, columns.right,
                 GetRowTopBottom(GetRowCount() - 1).bottom);
}

CRect CVirtualGridCtrl::GetRowRect(int row)
{
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    const CRect rows = GetRowTopBottom(row);
    // Starts at the client edge, taking in the fixed columns, until the first unfixed column has
    // scrolled past that edge; from then on it starts with that column.
    const int left = std::min(int(client.left), int(GetColumnLeftRight(GetFixedCount()).left));
    return CRect(left, rows.top, GetColumnLeftRight(GetColumnCount() - 1).right, rows.bottom);
}

int CVirtualGridCtrl::GetColumnAt(int x, int)
{
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    int left = client.left;
    // Fixed columns are tried first because they cover scrolled ones. With a fixed column of 50, a
    // next one of 60 and a position of 30, x = 40 also falls in column 1's span of 20 to 80, yet
    // column 0 is returned.
    for (int i = 0; i < GetFixedCount(); ++i) {
        const int width = m_columns[i]->GetWidth();
        if (width > 0 && x >= left && x < left + width)
            return i;
        left += width;
    }
    left += GetGridOrigin().x;
    for (int i = GetFixedCount(); i < GetColumnCount(); ++i) {
        const int width = m_columns[i]->GetWidth();
        if (width > 0 && x >= left && x < left + width)
            return i;
        left += width;
    }
    return -1;
}

int CVirtualGridCtrl::GetRowAt(int, int y)
{
    const int height = GetRowHeight();
    if (height <= 0)
        return -1;
    SCROLLINFO info{sizeof info, SIF_POS};
    const int position = m_hWnd && ::GetScrollInfo(m_hWnd, SB_VERT, &info) ? info.nPos : 0;
    const int offset = y + height * position - GetGridRect().top;
    // Needed before the division, which rounds toward zero: -5 / 18 would yield row 0. For a
    // normal hit, y = 60 with the grid at 20, rows of 18 and position 3 gives 94 / 18, row 5.
    if (offset < 0)
        return -1;
    const int row = offset / height;
    return row < GetRowCount() ? row : -1;
}

CVirtualGridCell CVirtualGridCtrl::GetCellAt(int x, int y)
{
    const int col = GetColumnAt(x, y), row = GetRowAt(x, y);
    if (col < 0 || row < 0)
        return {-1, -1};
    return {col, row};
}

BOOL CVirtualGridCtrl::IsCellVisible(const CVirtualGridCell& cell, BOOL partial)
{
    const CRect rect = GetCellRect(cell);
    CRect grid = GetGridRect();
    // A scrolling column can slide beneath the fixed ones, so its visible area starts at their
    // right edge.
    if (GetFixedCount() > 0 && cell.col >= GetFixedCount())
        grid.left = GetFixedRect().right;
    CRect overlap;
    if (partial)
        return overlap.IntersectRect(&rect, &grid);
    return rect.left >= grid.left && rect.right <= grid.right && rect.top >= grid.top &&
           rect.bottom <= grid.bottom;
}

CRect CVirtualGridCtrl::GetCheckRect(const CVirtualGridCell& cell)
{
    if (!IsCellHasCheck(cell))
        return CRect();
    const CRect rect = GetCellRect(cell);
    const int left = rect.left;
    const int top = rect.top + m_nCheckTopIndent;
    return CRect(left, top, std::min(left + m_nCheckWidth, int(rect.right)), top + m_nCheckHeight);
}

CRect CVirtualGridCtrl::GetCellImageRect(const CVirtualGridCell& cell)
{
    if (!IsCellHasImage(cell))
        return CRect();
    const CRect rect = GetCellRect(cell);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy);
    const CPoint indent = GetCellImageIndent(cell);
    // The image follows the check box: a cell at 100, a box of 16 and an indent of 2 put it at
    // 118.
    const int left = rect.left + (IsCellHasCheck(cell) ? m_nCheckWidth : 0) + indent.x;
    const int top = rect.top + indent.y;
    return CRect(left, top, std::min(left + cx, int(rect.right)), top + cy);
}

CRect CVirtualGridCtrl::GetEditRect(const CVirtualGridCell& cell)
{
    CRect rect = GetCellRect(cell);
    if (IsCellHasCheck(cell))
        rect.left += m_nCheckWidth;
    if (IsCellHasImage(cell)) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy);
        rect.left += cx + GetCellImageIndent(cell).x;
    }
    if (m_bGridLines && (m_nGridStyle & gsVertLine))
        rect.right -= m_nGridLineWidth;
    if (m_bGridLines && (m_nGridStyle & gsHorzLine))
        rect.bottom -= m_nGridLineWidth;
    // Box and image can be wider than the cell; the editor's rectangle then shrinks to no width
    // instead of turning inside out.
    rect.left = std::min(rect.left, rect.right);
    return rect;
}

CRect CVirtualGridCtrl::GetFocusRect()
{
    // In row selection, the check box and image that count are those of the first unfixed column.
    const CVirtualGridCell cell =
        m_bRowSelect ? CVirtualGridCell{GetFixedCount(), m_cellFocused.row} : m_cellFocused;
    CRect rect = m_bRowSelect ? GetRowRect(m_cellFocused.row) : GetCellRect(m_cellFocused);
    if (!m_bImageHighlight) {
        const CRect cellRect = GetCellRect(cell);
        int left = cellRect.left;
        if (IsCellHasCheck(cell))
            left += m_nCheckWidth;
        if (IsCellHasImage(cell)) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy);
            left += cx + GetCellImageIndent(cell).x;
        }
        // The rectangle starts after box and image, but not left of where it already began and not
        // beyond the cell's right edge.
        rect.left = std::min(std::max(int(rect.left), left), int(cellRect.right));
    }
    return rect;
}

int CVirtualGridCtrl::GetFirstImageColumn()
{
    for (int i = GetFixedCount(); i < GetColumnCount(); ++i)
        if (m_columns[i]->GetVisible())
            return i;
    return -1;
}

// Scroll bars and the visible area.

void CVirtualGridCtrl::UpdateScrollBars()
{
    if (!m_hWnd)
        return;
    // This bar stays visible but disabled when all rows fit. It counts rows: 100 rows of 20 in a
    // height of 205 give a maximum of 99 and a page of 10, so 90 is the last position. The partly
    // shown eleventh row does not count.
    SCROLLINFO vertical{sizeof vertical, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL};
    // Without rows, or with a row height below 1, the range stays zero, and the division below is
    // kept from a zero divisor.
    if (GetRowCount() > 0 && GetRowHeight() >= 1) {
        vertical.nMax = GetRowCount() - 1;
        vertical.nPage = UINT(std::max(0, GetGridHeight() / GetRowHeight()));
    }
    ::SetScrollInfo(m_hWnd, SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal{sizeof horizontal, SIF_RANGE | SIF_PAGE};
    if (GetColumnCount() > 0) {
        const int fixed = GetFixedWidth();
        horizontal.nMax = GetColumnsWidth(0, GetColumnCount() - 1) - fixed;
        horizontal.nPage = UINT(std::max(0, GetGridRect().Width() - fixed));
    }
    ::SetScrollInfo(m_hWnd, SB_HORZ, &horizontal, TRUE);
}

// Writes m_visOrigin to the bars, the opposite way to UpdateVisOriginSize. The horizontal position
// is the summed width of the unfixed columns left of the origin column.
void CVirtualGridCtrl::UpdateScrollPos()
{
    if (!m_hWnd)
        return;
    ::SetScrollPos(m_hWnd, SB_VERT, m_visOrigin.row, TRUE);
    ::SetScrollPos(m_hWnd, SB_HORZ, GetColumnsWidth(GetFixedCount(), m_visOrigin.col - 1), TRUE);
}

// Derives the first visible column and row, and how many are visible, from the scroll bars, so it
// must follow a change to their position or range. Partly visible columns and rows are counted.
void CVirtualGridCtrl::UpdateVisOriginSize()
{
    if (GetColumnCount() == 0) {
        m_visOrigin.col = m_visSize.col = 0;
    } else {
        const CRect grid = GetGridRect(), fixed = GetFixedRect();
        int right = grid.left + GetFixedWidth() + GetGridOrigin().x;
        int col = GetFixedCount();
        // Skips columns that lie wholly under the fixed part. With that part ending at 50 and a
        // position of 60, a column of 60 spans -10 to 50 and is skipped; the next starts at 50 and
        // becomes the origin.
        while (col < GetColumnCount() - 1 && right + m_columns[col]->GetWidth() < fixed.right + 1) {
            right += m_columns[col]->GetWidth();
            ++col;
        }
        // When all columns are fixed, col equals the column count, and the clamp keeps the index
        // valid.
        m_visOrigin.col = std::min(col, GetColumnCount() - 1);
        int last = m_visOrigin.col;
        right += m_columns[last]->GetWidth();
        while (right < grid.right && last < GetColumnCount() - 1) {
            ++last;
            right += m_columns[last]->GetWidth();
        }
        m_visSize.col = last - m_visOrigin.col + 1;
    }
    if (GetRowCount() == 0 || GetRowHeight() <= 0) {
        m_visOrigin.row = m_visSize.row = 0;
        return;
    }
    SCROLLINFO info{sizeof info, SIF_POS};
    m_visOrigin.row = m_hWnd && ::GetScrollInfo(m_hWnd, SB_VERT, &info) ? info.nPos : 0;
    const int height = GetRowHeight();
    // Rounds up: a height of 205 with rows of 20 gives 11, cut to the rows left from the origin
    // on.
    m_visSize.row =
        std::min((GetGridHeight() + height - 1) / height, GetRowCount() - m_visOrigin.row);
}

void CVirtualGridCtrl::SetLeftCol(int col)
{
    if (col == m_visOrigin.col)
        return;
    // The wanted column goes to the bar and is then read back, so m_visOrigin ends with what the
    // bar accepted.
    m_visOrigin.col = col;
    UpdateScrollPos();
    UpdateVisOriginSize();
    if (m_hWnd)
        Invalidate(TRUE);
}

void CVirtualGridCtrl::SetTopRow(int row)
{
    if (row == m_visOrigin.row)
        return;
    m_visOrigin.row = row;
    UpdateScrollPos();
    UpdateVisOriginSize();
    if (m_hWnd)
        Invalidate(TRUE);
}

// Change handling.

void CVirtualGridCtrl::UpdateRows()
{
    m_rows.SetHeight(m_rows.GetHeight());
}

void CVirtualGridCtrl::UpdateFixed()
{
    m_fixed.SetCount(m_fixed.GetCount());
}

void CVirtualGridCtrl::UpdateHeader()
{
    if (m_header.GetAutoSynchronize() || m_header.GetSynchronized())
        m_header.SynchronizeSections();
    else
        m_header.UpdateSections();
}

void CVirtualGridCtrl::ColumnsChange()
{
    UpdateFixed();
    UpdateHeader();
    // UpdateHeader reads the synchronized flag, so clearing it has to wait until that call is
    // done.
    if (!m_header.GetAutoSynchronize())
        m_header.ForceSynchronized(FALSE);
    UpdateScrollBars();
    UpdateVisOriginSize();
    UpdateCursor();
    FollowEdit();
    InvalidateGrid();
    if (m_hWnd)
        Invalidate(TRUE);
    // Comes last, when scroll bars, cursor and editor have been brought up to date with the new
    // columns.
    ChangeColumns();
}

void CVirtualGridCtrl::FixedChange()
{
    UpdateRows();
    m_header.UpdateSections();
    UpdateScrollBars();
    UpdateVisOriginSize();
    UpdateCursor();
    FollowEdit();
    if (m_hWnd)
        Invalidate(TRUE);
    ChangeFixed();
}

void CVirtualGridCtrl::RowsChange()
{
    UpdateScrollBars();
    UpdateVisOriginSize();
    UpdateCursor();
    FollowEdit();
    if (m_hWnd)
        Invalidate(TRUE);
    ChangeRows();
}

void CVirtualGridCtrl::HeaderChange()
{
    // A change of the header moves the grid area: page size and cell positions shift, while the
    // cursor's cell stays the same.
    UpdateScrollBars();
    UpdateVisOriginSize();
    FollowEdit();
    if (m_hWnd)
        Invalidate(TRUE);
}

void CVirtualGridCtrl::FollowEdit()
{
    if (m_bEditing && m_pEdit && m_pEdit->m_hWnd)
        UpdateEdit(TRUE);
}

void CVirtualGridCtrl::InvalidateGrid()
{
    if (!m_hWnd)
        return;
    const CRect rect = GetGridRect();
    InvalidateRect(&rect, TRUE);
}

void CVirtualGridCtrl::InvalidateFocus()
{
    if (!m_hWnd || GetRowCount() == 0)
        return;
    CRect rect = GetFocusRect();
    // The focus rectangle may leave out the check box and image, so the whole cell is added.
    rect.UnionRect(&rect, CRect(GetCellRect(m_cellFocused)));
    InvalidateRect(&rect, TRUE);
}

void CVirtualGridCtrl::InvalidateCell(const CVirtualGridCell& cell)
{
    if (!m_hWnd)
        return;
    const CRect rect = GetCellRect(cell);
    InvalidateRect(&rect, TRUE);
}

// Scrolling.

// After the view moved: the tip no longer stands over its item and the editor follows its cell.
void CVirtualGridCtrl::Scrolled()
{
    HideTitleTip();
    if (m_bEditing && m_pEdit && m_pEdit->m_hWnd)
        m_pEdit->UpdateBounds(FALSE);
}

void CVirtualGridCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    UpdateScrollBars();
    UpdateVisOriginSize();
}

void CVirtualGridCtrl::ScrollHorizontally(int position)
{
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(m_hWnd, SB_HORZ, &info);
    // With a maximum of 400 and a page of 200 the last position is 201. Because of this clamp,
    // OnHScroll may overshoot when it steps to the right.
    const int limit = std::max(0, info.nMax - int(info.nPage) + 1);
    position = std::clamp(position, 0, limit);
    if (position != info.nPos) {
        ::SetScrollPos(m_hWnd, SB_HORZ, position, TRUE);
        Invalidate(TRUE);
        Scrolled();
    }
    UpdateVisOriginSize();
}

void CVirtualGridCtrl::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(m_hWnd, SB_HORZ, &info);
    int target = info.nPos;
    switch (code) {
    case SB_LINELEFT:
        target = std::max(0, target - m_nHorzLineStep);
        break;
    case SB_LINERIGHT:
        target += m_nHorzLineStep;
        break;
    case SB_PAGELEFT:
        target = std::max(0, target - m_nHorzPageStep);
        break;
    case SB_PAGERIGHT:
        target += m_nHorzPageStep;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        target = int(position);
        break;
    default:
        return;
    }
    ScrollHorizontally(target);
}

void CVirtualGridCtrl::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(m_hWnd, SB_VERT, &info);
    int target = info.nPos;
    switch (code) {
    case SB_LINEUP:
        target = target >= 1 ? target - 1 : target;
        break;
    case SB_LINEDOWN:
        target += 1;
        break;
    case SB_PAGEUP:
        // A page is 100 rows whatever the window shows. Going below zero is left to the clamp,
        // which turns 30 - 100 into 0.
        target = target >= 1 ? target - 100 : target;
        break;
    case SB_PAGEDOWN:
        target += 100;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        target = int(position);
        break;
    default:
        return;
    }
    // A page of 0 is counted as 1, so the limit cannot exceed the maximum; 99 with a page of 10
    // gives 90.
    const int limit = std::max(0, info.nMax - std::max(int(info.nPage), 1) + 1);
    target = std::clamp(target, 0, limit);
    if (target != info.nPos) {
        ::SetScrollPos(m_hWnd, SB_VERT, target, TRUE);
        Invalidate(TRUE);
        Scrolled();
    }
    UpdateVisOriginSize();
}

BOOL CVirtualGridCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // Takes the sign alone: one message scrolls one row however large its delta, and a delta of 0
    // counts as down.
    OnVScroll(delta < 1 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    return TRUE;
}

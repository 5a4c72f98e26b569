// The static splitter: panes by view class in rows and columns, ideal and minimum sizes, the
// bars between them dragged under capture with an inverted tracker, hit testing and the
// drawing of box, bar, intersection and border.
#include <algorithm>

#include "FramesInternal.h"

// Arranges child windows in a grid and lets the user drag the bars between them. A pane is found
// through its control ID, which is computed from its row and column. Sizes live in the row and
// column info: callers and finished drags write ideal sizes, RecalcLayout turns them into current
// sizes, and painting, hit testing and bar rectangles work from the current ones. A drag runs from
// StartTracking through OnMouseMove to StopTracking, and the hit code saved at its start decides
// which axes move. CreateStatic has to come first, because it sets the counts and arrays that
// CreateView checks and fills.
IMPLEMENT_DYNCREATE(CSplitterWnd, CWnd)

using namespace platform::frames;

namespace {

// Hit codes, with 0 for no hit. With at most 16 panes per direction there are at most 15 bars, so
// row bars use 101 to 115, column bars 201 to 215 and intersections 301 to 525. The ranges do not
// overlap, and the code tells them apart by testing from the highest base down.
constexpr int vSplitterBar1 = 101;
constexpr int hSplitterBar1 = 201;
constexpr int splitterIntersection1 = 301;

// Sizes of the panes along one direction: every pane but the last takes its ideal size (none
// when that is below its minimum) as far as room remains; the last takes the rest.
void layoutAxis(std::vector<CSplitterWnd::CRowColInfo>& info, int count, int total, int border,
                int gap)
{
    // Room for the panes alone. With total 300, border 2, gap 6 and three panes it is 300 - 4 - 12
    // = 284; ideals of 100 and 50 then leave 134 for the last pane. In a small window the value
    // can be negative, which is why later uses cap it at 0.
    int remaining = total - 2 * border - std::max(0, count - 1) * gap;
    for (int i = 0; i < count; ++i) {
        auto& entry = info[size_t(i)];
        if (i == count - 1) {
            // The last pane ignores both its ideal and its minimum size.
            entry.nCurSize = std::max(0, remaining);
            break;
        }
        // An ideal below the minimum collapses the pane instead of raising it to the minimum:
        // ideal 8 with minimum 10 gives 0.
        int size = entry.nIdealSize < entry.nMinSize ? 0 : entry.nIdealSize;
        // When the window is too small, earlier panes keep their room and later ones shrink, down
        // to 0. The ideal size is left untouched, so a pane grows back once there is space again.
        size = std::clamp(size, 0, std::max(0, remaining));
        entry.nCurSize = size;
        remaining -= size;
    }
}

int paneOffset(const std::vector<CSplitterWnd::CRowColInfo>& info, int index, int border,
               int gap)
{
    // A collapsed pane still counts with its gap. With border 2, gap 6 and sizes 100 and 50, pane
    // 2 starts at 2 + 106 + 56 = 164.
    int at = border;
    for (int i = 0; i < index; ++i)
        at += info[size_t(i)].nCurSize + gap;
    return at;
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    // The limit of 16 matches the stride in IdFromRowCol; a seventeenth column would get the ID of
    // the next row's first pane.
    if (!parent || rows < 1 || columns < 1 || rows > 16 || columns > 16)
        return FALSE;
    m_nMaxRows = m_nRows = rows;
    m_nMaxCols = m_nCols = columns;
    // The arrays are filled before the window is made, because creation can send WM_SIZE, whose
    // handler runs RecalcLayout over them.
    m_pRowInfo.assign(size_t(rows), CRowColInfo());
    m_pColInfo.assign(size_t(columns), CRowColInfo());
    CRect client;
    parent->GetClientRect(&client);
    return CWnd::CreateEx(0, paneClassName(), "", style | WS_CHILD | WS_CLIPCHILDREN, client,
                          parent, id, nullptr);
}

BOOL CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass,
                              SIZE initialSize, CCreateContext* context)
{
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nCols || !viewClass)
        return FALSE;
    // The cast gives null both when nothing was created and when the object is not a window;
    // deleting null is harmless, so one branch serves both cases.
    CObject* made = viewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(made);
    if (!view) {
        delete made;
        return FALSE;
    }
    // A column's width and a row's height are shared by all their panes, so the view created last
    // in a column or row sets its ideal size.
    m_pColInfo[size_t(column)].nIdealSize = initialSize.cx;
    m_pRowInfo[size_t(row)].nIdealSize = initialSize.cy;
    CCreateContext empty;
    // A provisional place at the corner. CreateView does no layout itself; the pane reaches its
    // cell at the next RecalcLayout.
    CRect rect(0, 0, initialSize.cx, initialSize.cy);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this,
                      UINT(IdFromRowCol(row, column)), context ? context : &empty)) {
        if (!view->GetSafeHwnd())
            delete view;
        return FALSE;
    }
    return TRUE;
}

// Reports the laid-out size, not the ideal one, so a value given to SetRowInfo shows up here after
// the next RecalcLayout. A row out of range yields 0 for both outputs.
void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = minimum = 0;
    if (row < 0 || row >= int(m_pRowInfo.size()))
        return;
    current = m_pRowInfo[size_t(row)].nCurSize;
    minimum = m_pRowInfo[size_t(row)].nMinSize;
}

// Stores the wishes without moving anything; the caller runs RecalcLayout when all changes are in.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= int(m_pRowInfo.size()))
        return;
    m_pRowInfo[size_t(row)].nIdealSize = ideal;
    m_pRowInfo[size_t(row)].nMinSize = minimum;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = minimum = 0;
    if (column < 0 || column >= int(m_pColInfo.size()))
        return;
    current = m_pColInfo[size_t(column)].nCurSize;
    minimum = m_pColInfo[size_t(column)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= int(m_pColInfo.size()))
        return;
    m_pColInfo[size_t(column)].nIdealSize = ideal;
    m_pColInfo[size_t(column)].nMinSize = minimum;
}

int CSplitterWnd::IdFromRowCol(int row, int column) const
{
    // Row 2, column 3 becomes the first pane ID plus 35. IsChildPane reverses this with / 16 and %
    // 16, so the stride must stay the same in both.
    return int(AFX_IDW_PANE_FIRST) + row * 16 + column;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
    return pane ? CWnd::FromHandle(pane) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* window, int* row, int* column)
{
    // Direct children alone qualify; a control nested inside a pane is turned down.
    if (!window || ::GetParent(window->GetSafeHwnd()) != m_hWnd)
        return FALSE;
    int id = window->GetDlgCtrlID() - int(AFX_IDW_PANE_FIRST);
    int r = id / 16, c = id % 16;
    // The column test also rejects IDs that fall between rows: offset 5 in a splitter two columns
    // wide decodes to row 0, column 5, which is no pane.
    if (id < 0 || r >= m_nRows || c >= m_nCols)
        return FALSE;
    if (row)
        *row = r;
    if (column)
        *column = c;
    return TRUE;
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* column)
{
    CWnd* candidate = nullptr;
    if (CFrameWnd* frame = parentFrameOf(m_hWnd))
        candidate = frame->GetActiveView();
    // Focus is consulted when the frame has no active view. If the frame's active view lies
    // outside this splitter, the result is null and focus is not tried.
    if (!candidate)
        candidate = CWnd::FromHandle(::GetFocus());
    // The caller's row and column are written by IsChildPane, and stay as they were when null is
    // returned.
    if (candidate && IsChildPane(candidate, row, column))
        return candidate;
    return nullptr;
}

void CSplitterWnd::SetActivePane(int row, int column, CWnd* window)
{
    // An explicit window takes precedence over row and column.
    CWnd* pane = window ? window : GetPane(row, column);
    if (!pane)
        return;
    CFrameWnd* frame = parentFrameOf(m_hWnd);
    // A view is activated through the frame, so that GetActivePane, which asks the frame first,
    // reports the same pane. The permanent handle map is needed here: a temporary wrapper would
    // not be a CView and the cast would fail. Other windows just get the focus.
    if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pane->GetSafeHwnd()));
        view && frame)
        frame->SetActiveView(view);
    else
        pane->SetFocus();
}

CRect CSplitterWnd::columnBarRect(int column) const
{
    CRect client;
    GetClientRect(&client);
    // The bar starts where its pane ends. With border 2, gap 6 and a first column of 100, bar 0
    // covers x from 102 up to 108, over the full client height.
    int x = paneOffset(m_pColInfo, column, m_cxBorder, m_cxSplitterGap) +
            m_pColInfo[size_t(column)].nCurSize;
    return CRect(x, client.top, x + m_cxSplitterGap, client.bottom);
}

CRect CSplitterWnd::rowBarRect(int row) const
{
    CRect client;
    GetClientRect(&client);
    int y = paneOffset(m_pRowInfo, row, m_cyBorder, m_cySplitterGap) +
            m_pRowInfo[size_t(row)].nCurSize;
    return CRect(client.left, y, client.right, y + m_cySplitterGap);
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd || m_nRows < 1 || m_nCols < 1)
        return;
    CRect client;
    GetClientRect(&client);
    // Both axes are sized before a pane is moved, since the offsets below add up current sizes.
    layoutAxis(m_pColInfo, m_nCols, client.Width(), m_cxBorder, m_cxSplitterGap);
    layoutAxis(m_pRowInfo, m_nRows, client.Height(), m_cyBorder, m_cySplitterGap);
    for (int row = 0; row < m_nRows; ++row)
        for (int column = 0; column < m_nCols; ++column) {
            // A cell without a window is skipped but keeps its space in the grid.
            HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
            if (!pane)
                continue;
            int x = paneOffset(m_pColInfo, column, m_cxBorder, m_cxSplitterGap);
            int y = paneOffset(m_pRowInfo, row, m_cyBorder, m_cySplitterGap);
            ::SetWindowPos(pane, nullptr, x, y, m_pColInfo[size_t(column)].nCurSize,
                           m_pRowInfo[size_t(row)].nCurSize, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    Invalidate(TRUE);
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect)
{
    // Without a device context the call becomes a request to repaint that area later.
    if (!dc) {
        InvalidateRect(&rect, TRUE);
        return;
    }
    const AFX_GLOBAL_DATA& data = GetGlobalData();
    CRect area = rect;
    switch (type) {
    case splitBorder:
        dc->Draw3dRect(&area, data.clrBtnShadow, data.clrBtnHilite);
        area.DeflateRect(1, 1);
        dc->Draw3dRect(&area, data.clrBtnDkShadow, data.clrBtnFace);
        break;
    case splitIntersection:
    case splitBox:
    case splitBar:
        fillSolid(dc->GetSafeHdc(), area, data.clrBtnFace);
        // The crossing is filled without an edge, so that it covers the bar edges running through
        // it.
        if (type != splitIntersection)
            dc->Draw3dRect(&area, data.clrBtnHilite, data.clrBtnShadow);
        break;
    }
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Fills the whole client area first; OnEraseBkgnd paints nothing and relies on this.
    CMFCVisualManager::GetInstance()->OnFillSplitterBackground(&dc, client);
    for (int column = 0; column + 1 < m_nCols; ++column)
        OnDrawSplitter(&dc, splitBar, columnBarRect(column));
    for (int row = 0; row + 1 < m_nRows; ++row)
        OnDrawSplitter(&dc, splitBar, rowBarRect(row));
    // Crossings come after both sets of bars, otherwise a bar's edge would cut across them.
    for (int row = 0; row + 1 < m_nRows; ++row)
        for (int column = 0; column + 1 < m_nCols; ++column) {
            CRect both;
            CRect a = rowBarRect(row), b = columnBarRect(column);
            both.IntersectRect(&a, &b);
            OnDrawSplitter(&dc, splitIntersection, both);
        }
    for (int row = 0; row < m_nRows; ++row)
        for (int column = 0; column < m_nCols; ++column) {
            int x = paneOffset(m_pColInfo, column, m_cxBorder, m_cxSplitterGap);
            int y = paneOffset(m_pRowInfo, row, m_cyBorder, m_cySplitterGap);
            CRect border(x, y, x + m_pColInfo[size_t(column)].nCurSize,
                         y + m_pRowInfo[size_t(row)].nCurSize);
            // The test has to come before inflating: a collapsed pane would gain a width from the
            // border and be framed.
            if (border.IsRectEmpty())
                continue;
            border.InflateRect(m_cxBorder, m_cyBorder);
            OnDrawSplitter(&dc, splitBorder, border);
        }
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

int CSplitterWnd::HitTest(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return 0;
    // Rows and columns are searched independently, because a point on a crossing lies in a bar of
    // both kinds.
    int row = -1, column = -1;
    for (int c = 0; c + 1 < m_nCols; ++c)
        if (columnBarRect(c).PtInRect(point))
            column = c;
    for (int r = 0; r + 1 < m_nRows; ++r)
        if (rowBarRect(r).PtInRect(point))
            row = r;
    // The stride of 15 is the largest number of column bars. Row bar 1 with column bar 2 gives 301
    // + 15 + 2 = 318, and StartTracking gets 1 and 2 back from 17 / 15 and 17 % 15.
    if (row >= 0 && column >= 0)
        return splitterIntersection1 + row * 15 + column;
    if (row >= 0)
        return vSplitterBar1 + row;
    if (column >= 0)
        return hSplitterBar1 + column;
    return 0;
}

// Inverts the pixels, so a second call with the same rectangle restores them. Calls therefore have
// to come in pairs with nothing changing the rectangle in between.
void CSplitterWnd::OnInvertTracker(const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    // The cached DC is requested without DCX_CLIPCHILDREN, so the tracker shows across the panes
    // although the window has WS_CLIPCHILDREN.
    HDC dc = ::GetDCEx(m_hWnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    HBRUSH brush = ::CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
    ::ReleaseDC(m_hWnd, dc);
}

void CSplitterWnd::StartTracking(int hitTest)
{
    if (!hitTest || m_bTracking)
        return;
    m_htTrack = hitTest;
    CRect client;
    GetClientRect(&client);
    m_rectLimit = client;
    m_bTracking2 = FALSE;
    // On a crossing the first tracker is the row bar and the second the column bar; OnMouseMove
    // and StopTracking depend on that assignment.
    if (hitTest >= splitterIntersection1) {
        int index = hitTest - splitterIntersection1;
        m_rectTracker = rowBarRect(index / 15);
        m_rectTracker2 = columnBarRect(index % 15);
        m_bTracking2 = TRUE;
    } else if (hitTest >= hSplitterBar1) {
        m_rectTracker = columnBarRect(hitTest - hSplitterBar1);
    } else {
        m_rectTracker = rowBarRect(hitTest - vSplitterBar1);
    }
    m_bTracking = TRUE;
    // Capture keeps mouse moves and the button release coming here when the pointer is over a pane
    // or outside the window.
    SetCapture();
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
}

void CSplitterWnd::StopTracking(BOOL accept)
{
    if (!m_bTracking)
        return;
    m_bTracking = FALSE; // first: the capture release below comes back as WM_CAPTURECHANGED
    // Second inversion of the same rectangles, which removes the trackers from the screen before a
    // layout can repaint it.
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // A cancelled drag has changed nothing but the trackers, so there are no sizes to put back.
    if (!accept)
        return;
    if (m_htTrack >= splitterIntersection1) {
        int index = m_htTrack - splitterIntersection1;
        // The order of these two calls does not matter: they change ideal sizes, while the offsets
        // they use come from current sizes.
        TrackRowSize(m_rectTracker.top, index / 15);
        TrackColumnSize(m_rectTracker2.left, index % 15);
    } else if (m_htTrack >= hSplitterBar1) {
        TrackColumnSize(m_rectTracker.left, m_htTrack - hSplitterBar1);
    } else {
        TrackRowSize(m_rectTracker.top, m_htTrack - vSplitterBar1);
    }
    RecalcLayout();
}

void CSplitterWnd::TrackColumnSize(int x, int column)
{
    int left = paneOffset(m_pColInfo, column, m_cxBorder, m_cxSplitterGap);
    // The pane's new size is the distance from its start to the dropped bar. With column 1
    // starting at 108, a bar dropped at 158 gives 50; with a minimum of 60 the column would
    // collapse to 0.
    int size = x - left;
    auto& info = m_pColInfo[size_t(column)];
    info.nIdealSize = size < info.nMinSize ? 0 : size;
}

void CSplitterWnd::TrackRowSize(int y, int row)
{
    int top = paneOffset(m_pRowInfo, row, m_cyBorder, m_cySplitterGap);
    int size = y - top;
    auto& info = m_pRowInfo[size_t(row)];
    // A bar dropped above the row's top gives a negative size, which also ends as 0 when the
    // minimum is not negative.
    info.nIdealSize = size < info.nMinSize ? 0 : size;
}

void CSplitterWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_bTracking)
        return;
    int hit = HitTest(point);
    if (hit) {
        StartTracking(hit);
        // The tracker follows the press point from here on.
        m_ptTrackOffset = CPoint(point.x - m_rectTracker.left, point.y - m_rectTracker.top);
        // On a crossing the vertical offset comes from the row bar and the horizontal one from the
        // column bar. Pressing at x 104 on a bar starting at 102 stores 2, so moving to 150 puts
        // the bar at 148.
        if (m_bTracking2)
            m_ptTrackOffset.x = point.x - m_rectTracker2.left;
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CSplitterWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bTracking) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    CRect limit = m_rectLimit;
    // Erases at the old place, moves, then draws at the new one. Moving before the first inversion
    // would leave the old image on the screen. Here "vertical" means that the tracker moves in y.
    auto moveTracker = [&](CRect& tracker, bool vertical) {
        OnInvertTracker(tracker);
        if (vertical) {
            int y = std::clamp(int(point.y - m_ptTrackOffset.y), int(limit.top),
                               int(limit.bottom - tracker.Height()));
            tracker.MoveToY(y);
        } else {
            // The whole bar stays inside the client area: with width 300 and a bar of 6, x stops
            // at 294.
            int x = std::clamp(int(point.x - m_ptTrackOffset.x), int(limit.left),
                               int(limit.right - tracker.Width()));
            tracker.MoveToX(x);
        }
        OnInvertTracker(tracker);
    };
    if (m_htTrack >= splitterIntersection1) {
        moveTracker(m_rectTracker, true);
        moveTracker(m_rectTracker2, false);
    } else {
        // Codes below 201 are row bars, which move in y; the rest here are column bars.
        moveTracker(m_rectTracker, m_htTrack < hSplitterBar1);
    }
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bTracking) {
        StopTracking(TRUE);
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void CSplitterWnd::OnCaptureChanged(CWnd* window)
{
    // Capture taken away (another window, the desktop): the drag ends without applying.
    if (m_bTracking && (!window || window->GetSafeHwnd() != m_hWnd))
        StopTracking(FALSE);
    CWnd::OnCaptureChanged(window);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // Over a pane the message names the pane's window, so the choice is left to the base class.
    if (hitTest == HTCLIENT && window && window->GetSafeHwnd() == m_hWnd) {
        POINT point;
        ::GetCursorPos(&point);
        ::ScreenToClient(m_hWnd, &point);
        // During a drag the saved code counts, so the cursor shape does not depend on what lies
        // under the pointer.
        int hit = m_bTracking ? m_htTrack : HitTest(point);
        if (hit >= splitterIntersection1) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
            return TRUE;
        }
        if (hit >= hSplitterBar1) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        if (hit >= vSplitterBar1) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

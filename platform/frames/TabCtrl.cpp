// Tab controls: a strip of tabs (top or bottom) over the area the active tab's window fills;
// one-note style, single-tab hiding, colours per tab, the change notification to the parent.
#include <algorithm>

#include "FramesInternal.h"

// Keeps a list of tabs and shows the active tab's window next to a strip of labels. A tab's number
// is its index in that list, so inserting and removing have to correct m_iActiveTab. RecalcLayout
// works out the strip, the window area and the tab rectangles, which painting and hit testing then
// read. A tab becomes active through SetActiveTab, which swaps the windows and notifies the
// parent. With m_bLabelsOnly set, the windows merely identify tabs and are not reparented, shown,
// hidden or sized.
IMPLEMENT_DYNAMIC(CMFCBaseTabCtrl, CWnd)
IMPLEMENT_DYNCREATE(CMFCTabCtrl, CMFCBaseTabCtrl)

UINT afxChangeActiveTabMessage()
{
    // Registered at the first call and kept; the system returns the same number to everyone who
    // registers this string.
    static UINT message = ::RegisterWindowMessage("AFX_WM_CHANGE_ACTIVE_TAB");
    return message;
}

using namespace platform::frames;

BOOL CMFCTabCtrl::Create(Style style, const RECT& rect, CWnd* parent, UINT id, Location location,
                         BOOL)
{
    // Style and location are stored before the window exists, since creation can send WM_SIZE and
    // RecalcLayout reads the location.
    m_style = style;
    m_bOneNote = style == STYLE_3D_ONENOTE;
    m_location = location;
    return CWnd::CreateEx(0, paneClassName(), "",
                          WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, parent,
                          id, nullptr);
}

void CMFCBaseTabCtrl::AddTab(CWnd* window, LPCSTR label, UINT image, BOOL detachable)
{
    InsertTab(window, label, int(m_tabs.size()), image, detachable);
}

void CMFCBaseTabCtrl::InsertTab(CWnd* window, LPCSTR label, int at, UINT image, BOOL)
{
    // A tab needs an existing window; without one the call does nothing.
    if (!window || !window->GetSafeHwnd())
        return;
    // An index out of range goes to the nearer end: 7 with three tabs becomes 3.
    at = std::clamp(at, 0, int(m_tabs.size()));
    Tab tab{window->GetSafeHwnd(), label ? label : "", image, COLORREF(-1), true, CRect()};
    m_tabs.insert(m_tabs.begin() + at, tab);
    if (!m_bLabelsOnly && ::GetParent(tab.window) != m_hWnd)
        ::SetParent(tab.window, m_hWnd);
    // Inserting at or before the active tab moves it one place on: with tab 2 active, an insert at
    // 1 makes it 3.
    if (m_iActiveTab >= at && m_iActiveTab >= 0)
        ++m_iActiveTab;
    // Hiding has to come before the activation below, which would otherwise have its window hidden
    // again.
    if (!m_bLabelsOnly)
        ::ShowWindow(tab.window, SW_HIDE);
    // With no active tab, the new one takes over, and the parent is notified as for a click.
    if (m_iActiveTab < 0)
        SetActiveTab(at);
    RecalcLayout();
}

// Takes the tab out of the list but neither hides nor destroys its window; that remains with the
// caller.
BOOL CMFCBaseTabCtrl::RemoveTab(int index, BOOL recalcLayout)
{
    if (index < 0 || index >= int(m_tabs.size()))
        return FALSE;
    bool wasActive = index == m_iActiveTab;
    m_tabs.erase(m_tabs.begin() + index);
    if (index < m_iActiveTab)
        --m_iActiveTab;
    if (wasActive) {
        // Cleared first so that SetActiveTab neither returns early on an equal index nor hides the
        // window of the tab that moved into the old slot.
        m_iActiveTab = -1;
        // The search starts at the tab that slid into the gap, or at the new last one, and goes
        // left. If tab 2 of five is removed, the former tab 3, now 2, is tried first. An empty
        // list starts at -1 and skips the loop.
        for (int i = std::min(index, int(m_tabs.size()) - 1); i >= 0; --i)
            if (m_tabs[size_t(i)].visible) {
                SetActiveTab(i);
                break;
            }
    }
    // After the erase the old index could name a different tab; the next mouse move sets it anew.
    m_iHighlighted = -1;
    if (recalcLayout)
        RecalcLayout();
    return TRUE;
}

// Forgets the tabs without touching their windows and without notifying the parent.
void CMFCBaseTabCtrl::RemoveAllTabs()
{
    m_tabs.clear();
    m_iActiveTab = m_iHighlighted = -1;
    RecalcLayout();
}

BOOL CMFCBaseTabCtrl::SetActiveTab(int index)
{
    // A hidden tab cannot become active, which is why ShowTab sets the visible flag before calling
    // this.
    if (index < 0 || index >= int(m_tabs.size()) || !m_tabs[size_t(index)].visible)
        return FALSE;
    if (index == m_iActiveTab)
        return TRUE;
    int previous = m_iActiveTab;
    m_iActiveTab = index;
    // Layout runs before the window is shown, so it appears at its final size.
    RecalcLayout();
    if (!m_bLabelsOnly) {
        if (previous >= 0 && previous < int(m_tabs.size()))
            ::ShowWindow(m_tabs[size_t(previous)].window, SW_HIDE);
        ::ShowWindow(m_tabs[size_t(index)].window, SW_SHOWNA);
    }
    if (m_hWnd) {
        Invalidate(TRUE);
        // Sent, not posted: the parent's handler runs before this returns and already finds the
        // new active tab. It also runs for activations that come from InsertTab, RemoveTab and
        // ShowTab.
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessage(parent, AFX_WM_CHANGE_ACTIVE_TAB, WPARAM(index), LPARAM(this));
    }
    return TRUE;
}

CWnd* CMFCBaseTabCtrl::GetActiveWnd() const
{
    // With no active tab the index is -1 and the result is null.
    return GetTabWnd(m_iActiveTab);
}

int CMFCBaseTabCtrl::GetVisibleTabsNum() const
{
    return int(std::count_if(m_tabs.begin(), m_tabs.end(), [](const Tab& t) { return t.visible; }));
}

CWnd* CMFCBaseTabCtrl::GetTabWnd(int index) const
{
    if (index < 0 || index >= int(m_tabs.size()))
        return nullptr;
    return CWnd::FromHandle(m_tabs[size_t(index)].window);
}

int CMFCBaseTabCtrl::GetTabFromHwnd(HWND window) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].window == window)
            return int(i);
    return -1;
}

BOOL CMFCBaseTabCtrl::GetTabLabel(int index, std::string& label) const
{
    if (index < 0 || index >= int(m_tabs.size()))
        return FALSE;
    label = m_tabs[size_t(index)].label;
    return TRUE;
}

BOOL CMFCBaseTabCtrl::SetTabLabel(int index, const std::string& label)
{
    if (index < 0 || index >= int(m_tabs.size()))
        return FALSE;
    m_tabs[size_t(index)].label = label;
    RecalcLayout();
    return TRUE;
}

BOOL CMFCBaseTabCtrl::ShowTab(int index, BOOL show, BOOL recalcLayout, BOOL activate)
{
    if (index < 0 || index >= int(m_tabs.size()))
        return FALSE;
    m_tabs[size_t(index)].visible = show != FALSE;
    if (!show && index == m_iActiveTab) {
        // Hidden here because the active index is cleared next, after which SetActiveTab has no
        // previous window to hide.
        if (!m_bLabelsOnly)
            ::ShowWindow(m_tabs[size_t(index)].window, SW_HIDE);
        m_iActiveTab = -1;
        // The replacement is the first visible tab from the left, unlike in RemoveTab, which
        // starts at the gap. If none is visible, no tab is active.
        for (size_t i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i].visible) {
                SetActiveTab(int(i));
                break;
            }
    } else if (show && (activate || m_iActiveTab < 0)) {
        SetActiveTab(index);
    }
    if (recalcLayout)
        RecalcLayout();
    return TRUE;
}

BOOL CMFCBaseTabCtrl::IsTabVisible(int index) const
{
    return index >= 0 && index < int(m_tabs.size()) && m_tabs[size_t(index)].visible;
}

void CMFCBaseTabCtrl::HideSingleTab(BOOL hide)
{
    m_bHideSingleTab = hide;
    RecalcLayout();
}

BOOL CMFCBaseTabCtrl::SetTabBkColor(int index, COLORREF colour)
{
    if (index < 0 || index >= int(m_tabs.size()))
        return FALSE;
    m_tabs[size_t(index)].colour = colour;
    // A colour does not change any rectangle, so a repaint is enough.
    if (m_hWnd)
        Invalidate(TRUE);
    return TRUE;
}

COLORREF CMFCBaseTabCtrl::GetTabBkColor(int index) const
{
    if (index < 0 || index >= int(m_tabs.size()))
        return COLORREF(-1);
    return m_tabs[size_t(index)].colour;
}

int CMFCBaseTabCtrl::GetFirstVisibleTabNum() const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].visible)
            return int(i);
    return -1;
}

void CMFCBaseTabCtrl::SetLocation(Location location)
{
    m_location = location;
    RecalcLayout();
}

int CMFCBaseTabCtrl::GetTabsHeight() const
{
    return m_nTabsHeight;
}

void CMFCBaseTabCtrl::GetTabArea(CRect& top, CRect& bottom) const
{
    // The side not in use is returned empty; when the strip is hidden, both are.
    top.SetRectEmpty();
    bottom.SetRectEmpty();
    (m_location == LOCATION_TOP ? top : bottom) = m_rectTabsArea;
}

BOOL CMFCBaseTabCtrl::GetTabRect(int index, CRect& rect) const
{
    if (index < 0 || index >= int(m_tabs.size()) || !m_tabs[size_t(index)].visible)
        return FALSE;
    rect = m_tabs[size_t(index)].rect;
    // A visible tab still yields FALSE while the strip is hidden, because its rectangle is then
    // empty.
    return !rect.IsRectEmpty();
}

int CMFCBaseTabCtrl::GetTabFromPoint(CPoint point) const
{
    // The active tab is drawn over its neighbours, so it wins where they overlap.
    if (m_iActiveTab >= 0 && m_tabs[size_t(m_iActiveTab)].rect.PtInRect(point))
        return m_iActiveTab;
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].visible && m_tabs[i].rect.PtInRect(point))
            return int(i);
    return -1;
}

void CMFCBaseTabCtrl::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // A text height of 13 gives a strip of 20 and, below, tabs of 19.
    m_nTabsHeight = GetGlobalData().m_nTextHeightHorz + 7;
    // The strip disappears with no tabs at all, or with at most one visible tab when single tabs
    // are to be hidden; the windows then get the whole client area.
    bool strip = !(m_bHideSingleTab && GetVisibleTabsNum() <= 1) && !m_tabs.empty();
    m_rectTabsArea = client;
    m_rectWndArea = client;
    if (!strip) {
        m_rectTabsArea.SetRectEmpty();
    } else if (m_location == LOCATION_TOP) {
        m_rectTabsArea.bottom = client.top + m_nTabsHeight;
        m_rectWndArea.top = m_rectTabsArea.bottom;
    } else {
        m_rectTabsArea.top = client.bottom - m_nTabsHeight;
        m_rectWndArea.bottom = m_rectTabsArea.top;
    }
    // Tabs left to right; each is as wide as its label plus the slant and a margin.
    HDC dc = ::CreateCompatibleDC(nullptr);
    // Layout runs outside painting, so labels are measured on a memory DC, which needs the font
    // selected before the widths mean anything.
    HGDIOBJ old = ::SelectObject(dc, GetGlobalData().fontRegular.m_hObject);
    int x = m_rectTabsArea.left;
    int h = m_nTabsHeight - 1;
    for (Tab& tab : m_tabs) {
        if (!tab.visible || !strip) {
            // An empty rectangle keeps a hidden tab out of hit testing and painting.
            tab.rect.SetRectEmpty();
            continue;
        }
        SIZE extent{0, 0};
        ::GetTextExtentPoint32(dc, tab.label.c_str(), int(tab.label.size()), &extent);
        // A label 40 wide with h of 19 gives 40 + 19 + 12 = 71.
        int width = extent.cx + h + 12;
        // Tabs are one pixel lower than the strip is high; the spare row is above them at the top
        // and below them at the bottom.
        int top = m_location == LOCATION_TOP ? m_rectTabsArea.top + 1 : m_rectTabsArea.top;
        tab.rect = CRect(x, top, x + width, top + h);
        x += width;
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // Inactive windows are sized too, not just the one on show.
    for (size_t i = 0; i < m_tabs.size() && !m_bLabelsOnly; ++i) {
        HWND window = m_tabs[i].window;
        // A window may have been destroyed while its tab is still listed.
        if (!::IsWindow(window))
            continue;
        ::SetWindowPos(window, nullptr, m_rectWndArea.left, m_rectWndArea.top,
                       std::max(0, m_rectWndArea.Width()), std::max(0, m_rectWndArea.Height()),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate(TRUE);
}

void CMFCBaseTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

BOOL CMFCBaseTabCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMFCBaseTabCtrl::OnPaint()
{
    CPaintDC paint(this);
    // The paint DC above has to exist even when there is no strip: it validates the region, and
    // without that WM_PAINT would keep coming.
    if (m_rectTabsArea.IsRectEmpty())
        return;
    // The look draws in the strip's client coordinates and clips with regions, which a DC takes
    // in device units: the buffer's device units are the client's (its bitmap reaches from the
    // client's corner to the strip's far corner), and only the strip goes to the screen. A
    // buffer of the strip alone, its origin moved to the strip, put every clip region of a strip
    // at the bottom off the bitmap (the tabs lost their fill).
    CDC buffer;
    CBitmap bitmap;
    if (!buffer.CreateCompatibleDC(&paint) ||
        !bitmap.CreateCompatibleBitmap(&paint, m_rectTabsArea.right, m_rectTabsArea.bottom))
        return;
    CBitmap* oldBitmap = buffer.SelectObject(&bitmap);
    CDC& dc = buffer;
    CMFCVisualManager* look = CMFCVisualManager::GetInstance();
    look->OnEraseTabsArea(&dc, m_rectTabsArea, this);
    // The saved state brings back the DC as it was before the clip and before whatever the drawing
    // calls set.
    int saved = dc.SaveDC();
    dc.IntersectClipRect(&m_rectTabsArea);
    // Inactive tabs from right to left, then the active one over them.
    for (int i = int(m_tabs.size()) - 1; i >= 0; --i)
        if (i != m_iActiveTab && m_tabs[size_t(i)].visible && !m_tabs[size_t(i)].rect.IsRectEmpty())
            look->OnDrawTab(&dc, m_tabs[size_t(i)].rect, i, FALSE, this);
    if (m_iActiveTab >= 0 && !m_tabs[size_t(m_iActiveTab)].rect.IsRectEmpty())
        look->OnDrawTab(&dc, m_tabs[size_t(m_iActiveTab)].rect, m_iActiveTab, TRUE, this);
    dc.RestoreDC(saved);
    paint.BitBlt(m_rectTabsArea.left, m_rectTabsArea.top, m_rectTabsArea.Width(), m_rectTabsArea.Height(), &buffer,
                 m_rectTabsArea.left, m_rectTabsArea.top, SRCCOPY);
    // The bitmap is declared after the DC and so destroyed before it; it must be deselected by
    // then, as GDI does not delete a selected bitmap.
    buffer.SelectObject(oldBitmap);
}

void CMFCBaseTabCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    int tab = GetTabFromPoint(point);
    if (tab >= 0)
        SetActiveTab(tab);
    CWnd::OnLButtonDown(flags, point);
}

void CMFCBaseTabCtrl::OnMouseMove(UINT flags, CPoint point)
{
    int tab = GetTabFromPoint(point);
    // Repaints just on a change of tab, not on every move; leaving the tabs gives -1 and clears
    // the highlight.
    if (tab != m_iHighlighted) {
        m_iHighlighted = tab;
        Invalidate(FALSE);
    }
    // A leave request is good for one WM_MOUSELEAVE. The flag avoids asking again on every move,
    // and OnMouseLeave clears it so that the next entry asks anew.
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
        m_bTracking = TRUE;
    }
    CWnd::OnMouseMove(flags, point);
}

void CMFCBaseTabCtrl::OnMouseLeave()
{
    m_bTracking = FALSE;
    if (m_iHighlighted != -1) {
        m_iHighlighted = -1;
        Invalidate(FALSE);
    }
}

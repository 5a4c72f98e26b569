// Docking: the manager's layout of docked panes (each side carved in docking order), floating
// mini frames, tab groups, auto-hide strips, smart-docking markers while a pane is dragged,
// panes as tabbed documents, and the extended MDI frame that owns it all.
#include <algorithm>

#include "FramesInternal.h"

// Places the panes of an MDI frame: docked in bands along its sides, floating in a mini frame,
// behind an auto-hide strip, in a tab group or as an MDI document. The manager's docked and
// auto-hidden lists record what goes where, and the order of the docked list is the order in which
// bands are carved. Changes end in AdjustDockingLayout, which makes the frame run LayoutIn and
// move the windows. Panes reach the manager through m_pDockSite. A caption drag floats a pane,
// then the marker under the pointer at release selects the docking call.
IMPLEMENT_DYNAMIC(CBasePane, CWnd)
IMPLEMENT_DYNCREATE(CDockablePane, CBasePane)
IMPLEMENT_DYNCREATE(CTabbedPane, CDockablePane)
IMPLEMENT_DYNAMIC(CPaneFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWndEx, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWndEx, CMDIChildWnd)

int CPaneDivider::m_nDefaultWidth = 4;
// Thickness in pixels. LayoutIn takes this much off a side that has hidden panes, and
// AutoHideStrip uses the same value for the area to fill.
int CDockingManager::m_nAutoHideStripSize = 22;

using namespace platform::frames;

namespace {

// One mode for the whole program, shared by all docking managers; a caption drag reads it to
// decide whether to show markers.
AFX_DOCK_TYPE g_dockingMode = DT_IMMEDIATE;
// Window ids for new tab groups. AttachToTabWnd counts it up for each group it tries to create,
// even if the creation then fails.
UINT g_nextTabbedId = 0xEB00;

// Reduces a mask to a single side, trying left, top, right and bottom in that order: top and
// bottom together give top. The answer is 0 if the mask names no side.
DWORD firstSide(DWORD alignment)
{
    for (DWORD side : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM})
        if (alignment & side)
            return side;
    return 0;
}

// Panes on these sides run across the frame, so their size is a height and their length a width;
// on the other two sides it is the reverse.
bool horizontalSide(DWORD side)
{
    return side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_BOTTOM;
}

// Answers null for a null pane, a pane without a dock site, or a site that is not an extended MDI
// frame. Callers take that as "no docking here".
CDockingManager* managerOf(CBasePane* pane)
{
    auto* frame = dynamic_cast<CMDIFrameWndEx*>(pane ? pane->m_pDockSite : nullptr);
    return frame ? frame->GetDockingManager() : nullptr;
}

HWND frameHandle(CBasePane* pane)
{
    return pane && pane->m_pDockSite ? pane->m_pDockSite->GetSafeHwnd() : nullptr;
}

// The direction a marker points to (a guide side marker points like its edge marker).
SmartDockPlace directionOf(SmartDockPlace place)
{
    // Tab and None have no direction and come back unchanged, so comparing the result with the
    // input tells whether a place is a guide side.
    switch (place) {
    case SmartDockPlace::GuideLeft: return SmartDockPlace::Left;
    case SmartDockPlace::GuideTop: return SmartDockPlace::Top;
    case SmartDockPlace::GuideRight: return SmartDockPlace::Right;
    case SmartDockPlace::GuideBottom: return SmartDockPlace::Bottom;
    default: return place;
    }
}

// Guide and edge markers of one direction give the same side; Tab and None give 0.
DWORD alignmentOf(SmartDockPlace place)
{
    switch (directionOf(place)) {
    case SmartDockPlace::Left: return CBRS_ALIGN_LEFT;
    case SmartDockPlace::Top: return CBRS_ALIGN_TOP;
    case SmartDockPlace::Right: return CBRS_ALIGN_RIGHT;
    case SmartDockPlace::Bottom: return CBRS_ALIGN_BOTTOM;
    default: return 0;
    }
}

// The smart-docking markers: small topmost windows that draw an arrow (or a tab sign).
struct MarkerState {
    SmartDockPlace place;
    bool highlighted = false;
};

// The markers have no C++ object behind them: place and highlight are window properties, which the
// docking manager's markers get from Start and OnMouseMove. A change of highlight shows only after
// the window is invalidated.
LRESULT CALLBACK markerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        RECT client;
        ::GetClientRect(window, &client);
        // The presence of the property is the flag, so its value does not matter.
        bool lit = ::GetProp(window, "QuorvinMarkerLit") != nullptr;
        auto place = directionOf(
            SmartDockPlace(intptr_t(::GetProp(window, "QuorvinMarkerPlace"))));
        const AFX_GLOBAL_DATA& data = GetGlobalData();
        fillSolid(dc, client, lit ? data.clrHilite : data.clrBarFace);
        HBRUSH frame = ::CreateSolidBrush(data.clrBarDkShadow);
        ::FrameRect(dc, &client, frame);
        ::DeleteObject(frame);
        int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
        POINT arrow[3];
        switch (place) {
        // The tip lies 8 pixels from the centre and the base 4 pixels behind it. In a 32-pixel
        // marker the left arrow runs from x = 8 to x = 20.
        case SmartDockPlace::Left: arrow[0] = {cx - 8, cy}, arrow[1] = {cx + 4, cy - 8}, arrow[2] = {cx + 4, cy + 8}; break;
        case SmartDockPlace::Right: arrow[0] = {cx + 8, cy}, arrow[1] = {cx - 4, cy - 8}, arrow[2] = {cx - 4, cy + 8}; break;
        case SmartDockPlace::Top: arrow[0] = {cx, cy - 8}, arrow[1] = {cx - 8, cy + 4}, arrow[2] = {cx + 8, cy + 4}; break;
        case SmartDockPlace::Bottom: arrow[0] = {cx, cy + 8}, arrow[1] = {cx - 8, cy - 4}, arrow[2] = {cx + 8, cy - 4}; break;
        // A place without a direction, such as the tab marker, gets this triangle.
        default: arrow[0] = {cx - 7, cy + 6}, arrow[1] = {cx + 7, cy + 6}, arrow[2] = {cx, cy - 7}; break;
        }
        HBRUSH fill = ::CreateSolidBrush(lit ? data.clrTextHilite : data.clrActiveCaption);
        HGDIOBJ old = ::SelectObject(dc, fill);
        ::Polygon(dc, arrow, 3);
        ::SelectObject(dc, old);
        ::DeleteObject(fill);
        ::EndPaint(window, &paint);
        return 0;
    }
    // The marker lets the pointer through to what lies beneath; whether the pointer is over a
    // marker is worked out from MarkerRect instead.
    if (message == WM_NCHITTEST)
        return HTTRANSPARENT;
    // Properties set on a window must be removed before it is gone.
    if (message == WM_DESTROY) {
        ::RemoveProp(window, "QuorvinMarkerLit");
        ::RemoveProp(window, "QuorvinMarkerPlace");
    }
    return ::DefWindowProc(window, message, wParam, lParam);
}

const char* markerClassName()
{
    // The static initialiser registers the class once, on first use, which is before the first
    // marker window is created.
    static const char* name = [] {
        WNDCLASS description{};
        description.lpfnWndProc = markerProcedure;
        description.lpszClassName = "QuorvinSmartDockMarker";
        RegisterClass(&description);
        return "QuorvinSmartDockMarker";
    }();
    return name;
}

// Width and height in pixels. Windows and hit rectangles both use it, so what is shown is also
// what responds.
constexpr int markerSize = 32;

} // namespace

// Smart docking --------------------------------------------------------------------------

void CSmartDockingManager::Start(CFrameWnd* frame)
{
    // Any earlier run ends first, even if the frame then proves unusable, so markers never pile
    // up.
    Stop();
    if (!frame || !frame->GetSafeHwnd())
        return;
    m_frame = frame;
    m_started = true;
    m_hasTarget = false;
    m_highlighted = SmartDockPlace::None;
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // The frame's client area in screen coordinates, taken once and used for the edge markers
    // until the next start.
    m_frameRect = client;
    // placeMarkers finds the windows by position in this order: 0 to 3 are the edges, 4 is the tab
    // marker and 5 to 8 are the guide sides.
    const SmartDockPlace places[] = {SmartDockPlace::Left,      SmartDockPlace::Top,
                                     SmartDockPlace::Right,     SmartDockPlace::Bottom,
                                     SmartDockPlace::Tab,       SmartDockPlace::GuideLeft,
                                     SmartDockPlace::GuideTop,  SmartDockPlace::GuideRight,
                                     SmartDockPlace::GuideBottom};
    for (SmartDockPlace place : places) {
        // The windows are created hidden and without a position; placeMarkers moves and shows
        // them. The no-activate style keeps them from taking the activation from the window in
        // use.
        HWND marker = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                       markerClassName(), "", WS_POPUP, 0, 0, markerSize,
                                       markerSize, frame->GetSafeHwnd(), nullptr, nullptr, nullptr);
        ::SetProp(marker, "QuorvinMarkerPlace", HANDLE(intptr_t(place)));
        m_markers.push_back(marker);
    }
    placeMarkers();
}

void CSmartDockingManager::Stop()
{
    // The frame owns the markers and takes them along when it is destroyed, so a handle may
    // already be dead here.
    for (HWND marker : m_markers)
        if (::IsWindow(marker))
            ::DestroyWindow(marker);
    m_markers.clear();
    m_started = false;
    m_hasTarget = false;
}

CRect CSmartDockingManager::MarkerRect(SmartDockPlace place, bool central) const
{
    // A guide place is turned into its plain direction and measured around the target, whatever
    // the caller passed for central.
    if (directionOf(place) != place) {
        place = directionOf(place);
        central = true;
    }
    CRect area = central ? m_targetRect : m_frameRect;
    // Without a target the guide has no place; the empty rectangle contains no point, so it cannot
    // be hit.
    if (central && !m_hasTarget)
        return CRect();
    CPoint middle = area.CenterPoint();
    int half = markerSize / 2;
    if (central) {
        // The guide: a cross of five markers around the target's centre.
        switch (place) {
        // The side markers touch the one in the middle: with a half size of 16 the left one spans
        // from 48 to 16 pixels left of the centre, where the tab marker begins.
        case SmartDockPlace::Left: return CRect(middle.x - half - markerSize, middle.y - half, middle.x - half, middle.y + half);
        case SmartDockPlace::Right: return CRect(middle.x + half, middle.y - half, middle.x + half + markerSize, middle.y + half);
        case SmartDockPlace::Top: return CRect(middle.x - half, middle.y - half - markerSize, middle.x + half, middle.y - half);
        case SmartDockPlace::Bottom: return CRect(middle.x - half, middle.y + half, middle.x + half, middle.y + half + markerSize);
        case SmartDockPlace::Tab: return CRect(middle.x - half, middle.y - half, middle.x + half, middle.y + half);
        default: return CRect();
        }
    }
    switch (place) {
    // Edge markers keep 8 pixels of distance from the frame's edge: with the left edge at 100 this
    // one spans 108 to 140.
    case SmartDockPlace::Left: return CRect(area.left + 8, middle.y - half, area.left + 8 + markerSize, middle.y + half);
    case SmartDockPlace::Right: return CRect(area.right - 8 - markerSize, middle.y - half, area.right - 8, middle.y + half);
    case SmartDockPlace::Top: return CRect(middle.x - half, area.top + 8, middle.x + half, area.top + 8 + markerSize);
    case SmartDockPlace::Bottom: return CRect(middle.x - half, area.bottom - 8 - markerSize, middle.x + half, area.bottom - 8);
    // There is no edge marker for Tab, so the answer is empty.
    default: return CRect();
    }
}

std::vector<HWND> CSmartDockingManager::MarkerWindows() const
{
    return m_markers;
}

void CSmartDockingManager::placeMarkers()
{
    // The indexes below are fixed, so anything but the full set from Start, such as the empty list
    // after Stop, is left alone.
    if (m_markers.size() != 9)
        return;
    const SmartDockPlace edges[] = {SmartDockPlace::Left, SmartDockPlace::Top,
                                    SmartDockPlace::Right, SmartDockPlace::Bottom};
    for (int i = 0; i < 4; ++i) {
        CRect rect = MarkerRect(edges[i], false);
        ::SetWindowPos(m_markers[size_t(i)], HWND_TOP, rect.left, rect.top, rect.Width(),
                       rect.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // The other five are the guide over the target pane: its tab marker and its side markers.
    const SmartDockPlace guide[] = {SmartDockPlace::Tab, SmartDockPlace::GuideLeft,
                                    SmartDockPlace::GuideTop, SmartDockPlace::GuideRight,
                                    SmartDockPlace::GuideBottom};
    for (int i = 0; i < 5; ++i) {
        // The guide's windows follow the four edge markers in the list.
        HWND marker = m_markers[size_t(4 + i)];
        if (m_hasTarget) {
            CRect rect = MarkerRect(guide[i], true);
            ::SetWindowPos(marker, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            ::ShowWindow(marker, SW_HIDE);
        }
    }
}

// Takes the pointer in screen coordinates and the docked pane beneath it, moves the guide to that
// pane and answers the marker under the pointer. None is the answer between markers and while no
// run is active.
SmartDockPlace CSmartDockingManager::OnMouseMove(CPoint screen, CDockablePane* target)
{
    if (!m_started)
        return SmartDockPlace::None;
    bool hadTarget = m_hasTarget;
    CRect oldTarget = m_targetRect;
    m_hasTarget = target && target->GetSafeHwnd();
    if (m_hasTarget)
        target->GetWindowRect(&m_targetRect);
    // Windows are moved only when the target appears, disappears or changes its rectangle, not on
    // each mouse move.
    if (hadTarget != m_hasTarget || oldTarget != m_targetRect)
        placeMarkers();
    // The guide is tested after the edges, so a guide marker wins where it overlaps an edge
    // marker.
    SmartDockPlace found = SmartDockPlace::None;
    for (SmartDockPlace place : {SmartDockPlace::Left, SmartDockPlace::Top,
                                 SmartDockPlace::Right, SmartDockPlace::Bottom})
        if (MarkerRect(place, false).PtInRect(screen))
            found = place;
    if (m_hasTarget)
        for (SmartDockPlace place : {SmartDockPlace::Tab, SmartDockPlace::GuideLeft,
                                     SmartDockPlace::GuideTop, SmartDockPlace::GuideRight,
                                     SmartDockPlace::GuideBottom})
            if (MarkerRect(place, true).PtInRect(screen))
                found = place;
    // Only a change of marker touches the properties and repaints; a pointer resting on one marker
    // causes no drawing.
    if (found != m_highlighted) {
        m_highlighted = found;
        for (HWND marker : m_markers) {
            auto place = SmartDockPlace(intptr_t(::GetProp(marker, "QuorvinMarkerPlace")));
            if (place == found)
                ::SetProp(marker, "QuorvinMarkerLit", HANDLE(1));
            else
                ::RemoveProp(marker, "QuorvinMarkerLit");
            ::InvalidateRect(marker, nullptr, TRUE);
        }
    }
    return found;
}

// Docking manager ------------------------------------------------------------------------

CDockingManager::~CDockingManager() = default;

void CDockingManager::SetDockingMode(AFX_DOCK_TYPE type)
{
    g_dockingMode = type;
}

AFX_DOCK_TYPE CDockingManager::GetDockingMode()
{
    return g_dockingMode;
}

// Adds a pane to the manager's list and ties it to the frame without placing it. A pane already
// listed answers FALSE and stays as it is, so the placing calls can use this freely and ignore the
// answer. Head or tail affects the pane list only, not the carving order.
BOOL CDockingManager::AddPane(CBasePane* pane, BOOL tail)
{
    if (!pane || std::find(m_panes.begin(), m_panes.end(), pane) != m_panes.end())
        return FALSE;
    pane->m_pDockSite = m_pParentWnd;
    if (tail)
        m_panes.push_back(pane);
    else
        m_panes.insert(m_panes.begin(), pane);
    return TRUE;
}

std::vector<CBasePane*> CDockingManager::GetPaneList() const
{
    return m_panes;
}

// A pane inside a tab group has no docked record of its own, since the group holds the place;
// CBasePane::IsDocked therefore asks for the group.
BOOL CDockingManager::IsPaneDocked(const CBasePane* pane) const
{
    for (const Docked& entry : m_docked)
        if (entry.pane == pane)
            return TRUE;
    return FALSE;
}

// Takes a pane out of wherever it is placed (docked, auto-hidden, floating, in a tab group),
// keeping its window; the pane's window ends up a hidden child of the frame.
static void takeOut(CDockingManager& manager, std::vector<CDockingManager::Docked>& docked,
                    std::vector<CDockingManager::AutoHidden>& hidden, CBasePane* pane)
{
    (void)manager;
    // The records go before any window is touched, so a layout that runs in between no longer
    // places this pane.
    docked.erase(std::remove_if(docked.begin(), docked.end(),
                                [pane](const CDockingManager::Docked& d) { return d.pane == pane; }),
                 docked.end());
    hidden.erase(std::remove_if(hidden.begin(), hidden.end(),
                                [pane](const CDockingManager::AutoHidden& a) {
                                    return a.pane == pane;
                                }),
                 hidden.end());
    pane->m_bAutoHide = FALSE;
    HWND frame = frameHandle(pane);
    // The cast relies on AddTab, which sets this link and accepts dockable panes only. RemovePane
    // moves the window back under the frame and hides it.
    if (pane->m_pTabbedPane) {
        pane->m_pTabbedPane->RemovePane(static_cast<CDockablePane*>(pane));
        pane->m_pTabbedPane = nullptr;
    }
    if (CPaneFrameWnd* mini = pane->m_pMiniFrame) {
        pane->m_pMiniFrame = nullptr;
        // Both links are cut first, so the mini frame's size and destroy handlers no longer reach
        // the pane.
        mini->m_pPane = nullptr;
        ::SetParent(pane->GetSafeHwnd(), frame);
        // The pane has already been moved out, because destroying a window also destroys its
        // children. The mini frame deletes itself in PostNcDestroy and must not be used after
        // this.
        mini->DestroyWindow();
    }
    // Covers a pane that still sits in some other window, so that it ends up as a child of the
    // frame in every case.
    if (frame && ::GetParent(pane->GetSafeHwnd()) != frame)
        ::SetParent(pane->GetSafeHwnd(), frame);
}

// Docks a pane in a new band, inside those already on the frame. A rectangle supplies only the
// thickness, not a position. If the side is refused, the pane stays where it was.
void CDockingManager::DockPane(CBasePane* pane, DWORD alignment, LPCRECT rect)
{
    if (!pane || !pane->GetSafeHwnd())
        return;
    // The requested side comes first, then the pane's last side, then the first one the pane
    // allows.
    DWORD side = firstSide(alignment ? alignment : pane->m_dwAlignment);
    if (!side)
        side = firstSide(pane->m_dwEnabledAlignment);
    // The frame must allow the side; a pane whose own mask is 0 sets no limit.
    if (!side || !(m_dwEnabledDockingAlignment & side) ||
        (pane->m_dwEnabledAlignment && !(pane->m_dwEnabledAlignment & side)))
        return; // neither the frame nor the pane allows this side
    AddPane(pane);
    int size = 0;
    // Only the measure across the side counts: a rectangle 300 wide and 150 high gives 300 on the
    // left but 150 at the top.
    if (rect && !IsRectEmpty(rect))
        size = horizontalSide(side) ? rect->bottom - rect->top : rect->right - rect->left;
    if (size <= 0) {
        // The window is measured before takeOut, which may move it to another parent and hide it.
        CRect current;
        pane->GetWindowRect(&current);
        // A pane docked before keeps its docked size across the side it goes to.
        bool sameOrientation = horizontalSide(pane->m_dwAlignment) == horizontalSide(side);
        // m_dwAlignment still names the former side here. A docked width is no use as a height, so
        // the remembered rectangle counts only between sides of one orientation.
        if (!pane->m_rectDocked.IsRectEmpty() && sameOrientation)
            current = pane->m_rectDocked;
        size = horizontalSide(side) ? current.Height() : current.Width();
    }
    // A pane without any extent gets a usable default.
    if (size <= 0)
        size = 200;
    // From here on the pane is in no other place, so the new record is its only one.
    takeOut(*this, m_docked, m_autoHidden, pane);
    pane->m_dwAlignment = side;
    // Tab groups and MDI documents are handled by their own calls.
    m_docked.push_back({pane, side, size, ++m_nextBand, 0});
    ::ShowWindow(pane->GetSafeHwnd(), SW_SHOWNA);
    AdjustDockingLayout();
}

// Docks a pane next to a docked one. The pane goes to the target's side of the frame; the
// alignment says only which edge of the target it joins. FALSE means nothing was changed.
BOOL CDockingManager::DockPaneBeside(CBasePane* pane, CBasePane* target, DWORD alignment,
                                     LPCRECT rect)
{
    DWORD towards = firstSide(alignment);
    if (!pane || !pane->GetSafeHwnd() || !target || target == pane || !towards)
        return FALSE;
    auto found = std::find_if(m_docked.begin(), m_docked.end(),
                              [target](const Docked& d) { return d.pane == target; });
    if (found == m_docked.end())
        return FALSE;
    // A pane placed above a target on the left side is therefore docked left, and it is the left
    // side that the pane has to allow.
    DWORD side = found->side;
    if (pane->m_dwEnabledAlignment && !(pane->m_dwEnabledAlignment & side))
        return FALSE;
    AddPane(pane);
    takeOut(*this, m_docked, m_autoHidden, pane);
    // takeOut erases from this list, which makes the earlier iterator invalid, so the target is
    // looked up again.
    found = std::find_if(m_docked.begin(), m_docked.end(),
                         [target](const Docked& d) { return d.pane == target; });
    // By default the newcomer shares the target's band and thickness, and a length of 0 asks for
    // an equal share of the band.
    Docked entry{pane, side, found->size, found->band, 0};
    int band = found->band;
    auto firstOfBand = std::find_if(m_docked.begin(), m_docked.end(),
                                    [band](const Docked& d) { return d.band == band; });
    // Searching backwards and taking the base gives the position just after the band's last
    // member.
    auto lastOfBand = std::find_if(m_docked.rbegin(), m_docked.rend(),
                                   [band](const Docked& d) { return d.band == band; })
                          .base();
    // True when the wanted edge lies along the band, as with top or bottom for a band on the left.
    // The pane then joins the band; otherwise it gets a new one.
    bool along = horizontalSide(side) != horizontalSide(towards);
    if (along) {
        if (rect && !IsRectEmpty(rect))
            entry.length = horizontalSide(side) ? rect->right - rect->left
                                                : rect->bottom - rect->top;
        bool before = towards == CBRS_ALIGN_LEFT || towards == CBRS_ALIGN_TOP;
        // List order within a band is the order on screen, so the place of insertion puts the pane
        // before or after the target.
        m_docked.insert(before ? found : found + 1, entry);
    } else {
        // A band of its own: outside the target's (docked earlier) or inside it (later).
        entry.band = ++m_nextBand;
        if (rect && !IsRectEmpty(rect))
            entry.size = horizontalSide(side) ? rect->bottom - rect->top : rect->right - rect->left;
        // It is the position in the list, not the band number, that decides who is carved first.
        // For a target on the left, going left puts the new band nearer the frame's edge and going
        // right puts it behind the target.
        m_docked.insert(towards == side ? firstOfBand : lastOfBand, entry);
    }
    pane->m_dwAlignment = side;
    ::ShowWindow(pane->GetSafeHwnd(), SW_SHOWNA);
    AdjustDockingLayout();
    return TRUE;
}

void CDockingManager::FloatPane(CBasePane* pane, const CRect& screenRect)
{
    if (!pane || !pane->GetSafeHwnd())
        return;
    AddPane(pane);
    // A pane that floats already only has its mini frame moved; the docked layout is not affected.
    if (pane->m_pMiniFrame) {
        pane->m_pMiniFrame->MoveWindow(&screenRect);
        return;
    }
    takeOut(*this, m_docked, m_autoHidden, pane);
    // The mini frame lives as long as its window and deletes itself in PostNcDestroy, so the pane
    // keeps a plain pointer to it.
    auto* mini = new CPaneFrameWnd;
    if (!mini->CreateFor(pane, m_pParentWnd, screenRect)) {
        delete mini;
        return;
    }
    pane->m_pMiniFrame = mini;
    pane->m_rectFloating = screenRect;
    ::ShowWindow(pane->GetSafeHwnd(), SW_SHOWNA);
    ::ShowWindow(mini->GetSafeHwnd(), SW_SHOWNA);
    // The docked panes close the gap the pane leaves.
    AdjustDockingLayout();
}

// Takes the pane off all lists and, if asked, destroys its window. m_pDockSite stays set, so the
// pane can still find this manager and dock again.
void CDockingManager::RemovePaneFromDockManager(CBasePane* pane, BOOL destroy, BOOL adjustLayout)
{
    if (!pane)
        return;
    // With a live window the pane is also freed from its tab group or mini frame.
    if (pane->GetSafeHwnd()) {
        takeOut(*this, m_docked, m_autoHidden, pane);
    } else {
        // The window is gone already (destroyed with its frame): only the records go.
        m_docked.erase(std::remove_if(m_docked.begin(), m_docked.end(),
                                      [pane](const Docked& d) { return d.pane == pane; }),
                       m_docked.end());
        m_autoHidden.erase(std::remove_if(m_autoHidden.begin(), m_autoHidden.end(),
                                          [pane](const AutoHidden& a) { return a.pane == pane; }),
                           m_autoHidden.end());
    }
    m_panes.erase(std::remove(m_panes.begin(), m_panes.end(), pane), m_panes.end());
    // Destroying the window comes back here through the pane's PostNcDestroy, which finds the
    // records already gone. A pane that destroys itself is deleted at that point, so it is not
    // used again below.
    if (destroy && pane->GetSafeHwnd())
        pane->DestroyWindow();
    if (adjustLayout)
        AdjustDockingLayout();
}

// Puts one pane in another's place without a new layout. AttachToTabWnd uses it to let a tab group
// take over where its first pane was.
void CDockingManager::ReplacePane(CBasePane* old, CBasePane* replacement)
{
    for (Docked& entry : m_docked)
        if (entry.pane == old) {
            // Only the pointer changes, so the replacement inherits side, band, size and position
            // in the list.
            entry.pane = replacement;
            replacement->m_dwAlignment = entry.side;
        }
    for (AutoHidden& entry : m_autoHidden)
        if (entry.pane == old)
            entry.pane = replacement;
    if (old->m_pMiniFrame) {
        // For a floating pane the mini frame changes hands: both links are moved over before the
        // replacement's window goes into it.
        replacement->m_pMiniFrame = old->m_pMiniFrame;
        old->m_pMiniFrame->m_pPane = replacement;
        old->m_pMiniFrame = nullptr;
        ::SetParent(replacement->GetSafeHwnd(), replacement->m_pMiniFrame->GetSafeHwnd());
    }
    // This also sets the replacement's dock site. The old pane stays in the pane list.
    AddPane(replacement);
}

// Hiding replaces the docked record with an auto-hide record and its strip button; showing again
// goes through DockPane and makes a new band.
void CDockingManager::SetAutoHide(CBasePane* pane, BOOL autoHide, DWORD alignment)
{
    if (!pane)
        return;
    if (autoHide) {
        DWORD side = firstSide(alignment ? alignment : pane->m_dwAlignment);
        if (!side)
            side = CBRS_ALIGN_LEFT;
        // Only a docked pane has a place worth keeping. It is stored in the frame's client
        // coordinates before takeOut drops the record, and later gives both the slide width and
        // the size for docking again.
        for (const Docked& entry : m_docked)
            if (entry.pane == pane) {
                CRect rect;
                pane->GetWindowRect(&rect);
                m_pParentWnd->ScreenToClient(&rect);
                pane->m_rectDocked = rect;
            }
        takeOut(*this, m_docked, m_autoHidden, pane);
        pane->m_dwAlignment = side;
        pane->m_bAutoHide = TRUE;
        // The button rectangle is still empty here; the next LayoutIn works it out from the
        // caption.
        m_autoHidden.push_back({pane, side, CRect(), FALSE});
        ::ShowWindow(pane->GetSafeHwnd(), SW_HIDE);
    } else {
        DWORD side = pane->m_dwAlignment;
        CRect old = pane->m_rectDocked;
        m_autoHidden.erase(std::remove_if(m_autoHidden.begin(), m_autoHidden.end(),
                                          [pane](const AutoHidden& a) { return a.pane == pane; }),
                           m_autoHidden.end());
        pane->m_bAutoHide = FALSE;
        // An empty rectangle means that no docked place is known, and DockPane then chooses the
        // size itself. It also runs the layout, so this branch returns at once.
        DockPane(pane, side, old.IsRectEmpty() ? nullptr : &old);
        return;
    }
    AdjustDockingLayout();
}

// Number of steps for a slide; 0 or less turns the animation off.
int CDockingManager::m_nSlideSteps = 8;
// Milliseconds between two steps; values below 1 are raised to 1 when the timer is set.
int CDockingManager::m_nSlideDelay = 15;

namespace {

// How far an auto-hidden pane comes out: its last docked size across its side.
int slideExtent(const CDockingManager::AutoHidden& entry)
{
    // The remembered size may be empty if the pane was never laid out as docked, so fixed sizes
    // stand in for it.
    CRect size = entry.pane->m_rectDocked;
    return horizontalSide(entry.side) ? (size.Height() > 0 ? size.Height() : 150)
                                      : (size.Width() > 0 ? size.Width() : 200);
}

} // namespace

// Sets the goal of each hidden pane; the way there is left to the timer, or done at once without
// animation. At most the given pane ends up out, since all others get slidOut cleared.
void CDockingManager::ShowAutoHidePane(CBasePane* pane, BOOL show)
{
    // The steps come from a timer on the frame's window, so without that window there is no
    // animation.
    bool animate = m_nSlideSteps > 0 && m_pParentWnd && m_pParentWnd->GetSafeHwnd();
    for (AutoHidden& entry : m_autoHidden) {
        bool match = entry.pane == pane;
        entry.slidOut = match && show;
        if (!animate)
            entry.shown = entry.slidOut ? slideExtent(entry) : 0;
        else if (!entry.slidOut && !match)
            entry.shown = 0; // another pane going out sends the others in at once
        // A pane that is fully in is hidden here, because LayoutIn skips it and would leave its
        // window where it was.
        if (!entry.slidOut && entry.shown == 0)
            ::ShowWindow(entry.pane->GetSafeHwnd(), SW_HIDE);
    }
    // The frame's WindowProc passes each tick to OnSlideStep. Setting a timer with the same id
    // replaces the running one, so a change of direction in mid-slide needs no extra care.
    if (animate && IsSliding())
        ::SetTimer(m_pParentWnd->GetSafeHwnd(), kSlideTimer, UINT(std::max(1, m_nSlideDelay)),
                   nullptr);
    AdjustDockingLayout();
}

// A slide is under way while the visible part of some pane differs from its goal: the full extent
// when going out, 0 when going in.
BOOL CDockingManager::IsSliding() const
{
    return std::any_of(m_autoHidden.begin(), m_autoHidden.end(), [](const AutoHidden& entry) {
        return entry.shown != (entry.slidOut ? slideExtent(entry) : 0);
    });
}

BOOL CDockingManager::OnSlideStep()
{
    for (AutoHidden& entry : m_autoHidden) {
        int extent = slideExtent(entry);
        // The division rounds up so that the steps suffice: 150 pixels in 8 steps give 19 each,
        // and the last step is cut off at the goal. The step is never 0, so a slide always gets
        // on.
        int step = std::max(1, (extent + std::max(1, m_nSlideSteps) - 1) / std::max(1, m_nSlideSteps));
        int goal = entry.slidOut ? extent : 0;
        if (entry.shown < goal)
            entry.shown = std::min(goal, entry.shown + step);
        else if (entry.shown > goal)
            entry.shown = std::max(goal, entry.shown - step);
        if (!entry.slidOut && entry.shown == 0)
            ::ShowWindow(entry.pane->GetSafeHwnd(), SW_HIDE);
    }
    AdjustDockingLayout();
    // The answer tells the frame whether it should keep the timer running.
    return IsSliding();
}

// Takes a point in the frame's client coordinates, in which LayoutIn stored the buttons. A press
// on a button toggles its pane, and TRUE tells the frame that the press is used up.
BOOL CDockingManager::OnAutoHideButton(CPoint point)
{
    for (AutoHidden& entry : m_autoHidden)
        if (entry.button.PtInRect(point)) {
            ShowAutoHidePane(entry.pane, !entry.slidOut);
            return TRUE;
        }
    return FALSE;
}

// Area of one side's strip along the whole client edge, or an empty rectangle if no hidden pane
// belongs to that side.
CRect CDockingManager::AutoHideStrip(DWORD side) const
{
    CRect client;
    m_pParentWnd->GetClientRect(&client);
    bool any = std::any_of(m_autoHidden.begin(), m_autoHidden.end(),
                           [side](const AutoHidden& a) { return a.side == side; });
    if (!any)
        return CRect();
    int s = m_nAutoHideStripSize;
    switch (side) {
    case CBRS_ALIGN_LEFT: return CRect(client.left, client.top, client.left + s, client.bottom);
    case CBRS_ALIGN_RIGHT: return CRect(client.right - s, client.top, client.right, client.bottom);
    case CBRS_ALIGN_TOP: return CRect(client.left, client.top, client.right, client.top + s);
    default: return CRect(client.left, client.bottom - s, client.right, client.bottom);
    }
}

void CDockingManager::AdjustDockingLayout()
{
    // While the manager is locked, or before the frame has a window, the records change without
    // anything being moved.
    if (m_locked || !m_pParentWnd || !m_pParentWnd->GetSafeHwnd())
        return;
    m_pParentWnd->RecalcLayout();
}

// Takes the free client area and shrinks it to what the strips and docked bands leave; the frame
// gives the rest to the document tabs and the MDI client. On the way it stores the button and
// docked rectangles that hit testing and drawing rely on.
void CDockingManager::LayoutIn(CRect& client)
{
    // Auto-hide strips take the outermost band of their sides, with one button per pane.
    const DWORD sides[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM};
    // A memory DC with the frame's regular font measures captions without needing a paint in
    // progress.
    HDC measure = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = ::SelectObject(measure, GetGlobalData().fontRegular.m_hObject);
    // Each strip narrows the area before the next side is handled, so the buttons at the top start
    // to the right of a strip on the left.
    for (DWORD side : sides) {
        int offset = 4;
        bool any = false;
        for (AutoHidden& entry : m_autoHidden) {
            if (entry.side != side)
                continue;
            any = true;
            auto* pane = dynamic_cast<CDockablePane*>(entry.pane);
            std::string caption = pane ? pane->m_strCaption : std::string();
            SIZE extent{0, 0};
            ::GetTextExtentPoint32(measure, caption.c_str(), int(caption.size()), &extent);
            // Caption width plus 8 pixels at either end. On the left and right this length runs
            // downwards.
            int length = extent.cx + 16;
            int s = m_nAutoHideStripSize;
            if (horizontalSide(side)) {
                int top = side == CBRS_ALIGN_TOP ? client.top : client.bottom - s;
                entry.button = CRect(client.left + offset, top + 2, client.left + offset + length,
                                     top + s - 2);
            } else {
                int left = side == CBRS_ALIGN_LEFT ? client.left : client.right - s;
                entry.button = CRect(left + 2, client.top + offset, left + s - 2,
                                     client.top + offset + length);
            }
            offset += length + 4;
        }
        if (!any)
            continue;
        switch (side) {
        case CBRS_ALIGN_LEFT: client.left += m_nAutoHideStripSize; break;
        case CBRS_ALIGN_TOP: client.top += m_nAutoHideStripSize; break;
        case CBRS_ALIGN_RIGHT: client.right -= m_nAutoHideStripSize; break;
        default: client.bottom -= m_nAutoHideStripSize; break;
        }
    }
    ::SelectObject(measure, oldFont);
    ::DeleteDC(measure);
    // The area between the strips before any band is carved; slid-out panes are placed in it and
    // so lie over the docked ones.
    CRect inner = client;
    // Docked bands, in docking order: each takes its size from its side of what is left; the
    // panes of a band share its length.
    int divider = CPaneDivider::m_nDefaultWidth;
    auto visible = [](const Docked& entry) {
        HWND window = entry.pane->GetSafeHwnd();
        // This tests the window's own style bit. IsWindowVisible would also depend on the parents
        // and leave out the panes of a frame that is not shown yet.
        return ::IsWindow(window) && (::GetWindowLong(window, GWL_STYLE) & WS_VISIBLE);
    };
    std::vector<int> laidOut;
    // The first visible member of a band stands for it: its side and size apply to the whole band,
    // and later members are skipped through laidOut.
    for (Docked& first : m_docked) {
        if (!visible(first) ||
            std::find(laidOut.begin(), laidOut.end(), first.band) != laidOut.end())
            continue;
        laidOut.push_back(first.band);
        CRect place = client;
        int size = std::max(0, first.size);
        switch (first.side) {
        case CBRS_ALIGN_LEFT:
            // A band cannot take more than is left. With 800 pixels and a size of 200, the band
            // gets 0 to 200 and the rest starts at 204, after the divider.
            size = std::min(size, int(client.Width()));
            place.right = place.left + size;
            client.left = std::min(client.right, place.right + divider);
            break;
        case CBRS_ALIGN_RIGHT:
            size = std::min(size, int(client.Width()));
            place.left = place.right - size;
            client.right = std::max(client.left, place.left - divider);
            break;
        case CBRS_ALIGN_TOP:
            size = std::min(size, int(client.Height()));
            place.bottom = place.top + size;
            client.top = std::min(client.bottom, place.bottom + divider);
            break;
        default:
            size = std::min(size, int(client.Height()));
            place.top = place.bottom - size;
            client.bottom = std::max(client.top, place.top - divider);
            break;
        }
        std::vector<Docked*> members;
        for (Docked& entry : m_docked)
            if (entry.band == first.band && visible(entry))
                members.push_back(&entry);
        bool across = horizontalSide(first.side); // members side by side from left to right
        // The length the members can share, without the dividers between them.
        int total = (across ? place.Width() : place.Height()) -
                    divider * int(members.size() - 1);
        // Members with a length of their own keep it; those with 0 split the remainder evenly.
        int fixed = 0, shared = 0;
        for (Docked* member : members) {
            if (member->length > 0)
                fixed += member->length;
            else
                ++shared;
        }
        // In a band 600 high with three members the dividers leave 592; if one member has a length
        // of 200, the other two get 196 each.
        int share = shared ? std::max(0, total - fixed) / shared : 0;
        int at = across ? place.left : place.top;
        int end = across ? place.right : place.bottom;
        for (size_t i = 0; i < members.size(); ++i) {
            Docked& member = *members[i];
            int length = member.length > 0 ? member.length : share;
            // The last member runs to the end of the band, so lost fractions and unclaimed space
            // leave no gap.
            int stop = i + 1 == members.size() ? end : std::min(end, at + length);
            CRect part = place;
            if (across) {
                part.left = at;
                // Keeps the part from turning inside out when the band is too short for its
                // members.
                part.right = std::max(at, stop);
            } else {
                part.top = at;
                part.bottom = std::max(at, stop);
            }
            at = std::min(end, stop + divider);
            // Kept in the frame's client coordinates: DividerAt finds the gap from it, and a later
            // docking or slide takes its size from it.
            member.pane->m_rectDocked = part;
            ::SetWindowPos(member.pane->GetSafeHwnd(), nullptr, part.left, part.top,
                           part.Width(), part.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // A slid-out auto-hide pane lies over the rest, next to its strip, as far out as its
    // slide has come.
    for (AutoHidden& entry : m_autoHidden) {
        if (entry.shown <= 0)
            continue;
        HWND window = entry.pane->GetSafeHwnd();
        // The extent may have shrunk since the slide began, so the visible part is limited to it.
        int across = std::min(entry.shown, slideExtent(entry));
        CRect place = inner;
        switch (entry.side) {
        case CBRS_ALIGN_LEFT: place.right = place.left + across; break;
        case CBRS_ALIGN_RIGHT: place.left = place.right - across; break;
        case CBRS_ALIGN_TOP: place.bottom = place.top + across; break;
        default: place.top = place.bottom - across; break;
        }
        ::SetWindowPos(window, HWND_TOP, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

void CDockingManager::DrawAutoHideStrips(CDC* dc)
{
    const AFX_GLOBAL_DATA& data = GetGlobalData();
    for (DWORD side : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM}) {
        // Sides without hidden panes give an empty strip and are skipped.
        CRect strip = AutoHideStrip(side);
        if (strip.IsRectEmpty())
            continue;
        fillSolid(dc->GetSafeHdc(), strip, data.clrBarFace);
    }
    HDC hdc = dc->GetSafeHdc();
    HGDIOBJ oldFont = ::SelectObject(hdc, data.fontRegular.m_hObject);
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    for (const AutoHidden& entry : m_autoHidden) {
        // Buttons are drawn where the last layout put them, and that of a slid-out pane gets the
        // window colour.
        CRect button = entry.button;
        fillSolid(hdc, button, entry.slidOut ? data.clrWindow : data.clrBarLight);
        dc->Draw3dRect(&button, data.clrBarShadow, data.clrBarShadow);
        auto* pane = dynamic_cast<CDockablePane*>(entry.pane);
        if (pane && horizontalSide(entry.side))
            ::DrawText(hdc, pane->m_strCaption.c_str(), int(pane->m_strCaption.size()), &button,
                       DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
}

// Finds the docked pane under a screen point, as the target of a drag. The dragged pane is
// excluded so that it cannot become its own target; for a docked tab group the answer is the
// group.
CDockablePane* CDockingManager::PaneAtPoint(CPoint screen, CBasePane* exclude) const
{
    for (const Docked& entry : m_docked) {
        if (entry.pane == exclude || !::IsWindowVisible(entry.pane->GetSafeHwnd()))
            continue;
        CRect rect;
        entry.pane->GetWindowRect(&rect);
        if (rect.PtInRect(screen))
            return dynamic_cast<CDockablePane*>(entry.pane);
    }
    return nullptr;
}

// Panes ----------------------------------------------------------------------------------

BOOL CBasePane::IsDocked() const
{
    // A pane in a tab group counts as docked when its group is.
    const CBasePane* placed = m_pTabbedPane ? static_cast<const CBasePane*>(m_pTabbedPane) : this;
    auto* frame = dynamic_cast<CMDIFrameWndEx*>(m_pDockSite);
    return frame && frame->GetDockingManager()->IsPaneDocked(placed);
}

// What is shown or hidden depends on where the pane lives: its MDI child, its tab in a group, or
// its own window with the mini frame around it.
void CBasePane::ShowPane(BOOL show, BOOL, BOOL activate)
{
    if (m_pMDIChild) {
        m_pMDIChild->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        if (show && activate)
            m_pMDIChild->MDIActivate();
        return;
    }
    if (m_pTabbedPane) {
        CMFCTabCtrl* tabs = m_pTabbedPane->GetTabWnd();
        // If the group does not know the window, the index stays -1 and nothing happens.
        int index = tabs ? tabs->GetTabFromHwnd(m_hWnd) : -1;
        if (index >= 0)
            tabs->ShowTab(index, show, TRUE, activate);
        return;
    }
    if (m_pMiniFrame)
        m_pMiniFrame->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    ::ShowWindow(m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    // The layout skips hidden panes, so showing or hiding one moves its neighbours.
    if (CDockingManager* manager = managerOf(this))
        manager->AdjustDockingLayout();
}

CDockablePane::CDockablePane() = default;
CDockablePane::~CDockablePane() = default;

BOOL CDockablePane::Create(LPCSTR caption, CWnd* parent, const RECT& rect, BOOL hasGripper,
                           UINT id, DWORD style, DWORD tabbedStyle, DWORD controlBarStyle,
                           CCreateContext* context)
{
    m_strCaption = caption ? caption : "";
    m_bHasGripper = hasGripper;
    m_dwTabbedStyle = tabbedStyle;
    m_dwControlBarStyle = controlBarStyle;
    // The low 16 bits of the style hold the pane's own flags with the docking side among them; the
    // high 16 bits are ordinary window styles and go to the window below.
    m_dwAlignment = style & CBRS_ALIGN_ANY;
    m_dwPaneStyle = style & 0xFFFF;
    // With a parent that is not a frame the dock site stays null, and the docking calls then do
    // nothing.
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    DWORD windowStyle = (style & 0xFFFF0000) | WS_CHILD;
    if (!CWnd::CreateEx(0, paneClassName(), caption, windowStyle, rect, parent, id, context))
        return FALSE;
    // Until the first layout the creation rectangle serves as the docked size.
    m_rectDocked = rect;
    return TRUE;
}

int CDockablePane::OnCreate(LPCREATESTRUCT create)
{
    return CBasePane::OnCreate(create);
}

// Height of the caption in pixels, 0 without a gripper or inside a tab group, where the group has
// the caption. Painting, the content area and the mouse handlers all go by this value.
int CDockablePane::GetCaptionHeight() const
{
    if (!m_bHasGripper || m_pTabbedPane)
        return 0;
    return GetGlobalData().m_nTextHeightHorz + 6 +
           CMFCVisualManager::GetInstance()->GetDockingPaneCaptionExtraHeight();
}

CRect CDockablePane::GetContentRect() const
{
    CRect client;
    GetClientRect(&client);
    // In a pane lower than its caption the content becomes empty instead of upside down.
    client.top = std::min(client.bottom, LONG(client.top + GetCaptionHeight()));
    return client;
}

BOOL CDockablePane::IsVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

void CDockablePane::EnableGripper(BOOL enable)
{
    m_bHasGripper = enable;
    if (m_hWnd) {
        AdjustLayout();
        Invalidate(TRUE);
    }
}

void CDockablePane::AdjustLayout()
{
    if (!m_hWnd)
        return;
    CRect content = GetContentRect();
    // A pane with one child window gives it the whole content area.
    HWND child = ::GetWindow(m_hWnd, GW_CHILD);
    // With several children this leaves them all alone, so a pane of that kind has to arrange them
    // itself, as CTabbedPane does with its tab control.
    if (child && !::GetWindow(child, GW_HWNDNEXT))
        ::SetWindowPos(child, nullptr, content.left, content.top, content.Width(),
                       content.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDockablePane::OnSize(UINT type, int cx, int cy)
{
    CBasePane::OnSize(type, cx, cy);
    AdjustLayout();
}

BOOL CDockablePane::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    CMFCVisualManager::GetInstance()->OnFillBarBackground(dc, this, client, client);
    return TRUE;
}

void CDockablePane::DrawCaption(CDC* dc, CRect caption)
{
    // The caption counts as active when the focus is in the pane itself or in any window inside
    // it.
    bool active = false;
    HWND focus = ::GetFocus();
    if (focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        active = true;
    CMFCVisualManager::GetInstance()->OnDrawCaptionBar(dc, this, caption, active);
}

void CDockablePane::OnPaint()
{
    // The paint DC is needed even if there is no caption to draw: it marks the area as painted,
    // and without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    int height = GetCaptionHeight();
    if (height <= 0)
        return;
    CRect client;
    GetClientRect(&client);
    DrawCaption(&dc, CRect(client.left, client.top, client.right, client.top + height));
}

BOOL CDockablePane::DockToFrameWindow(DWORD alignment, LPCRECT rect, DWORD, CBasePane*, int, BOOL)
{
    CDockingManager* manager = managerOf(this);
    if (!manager)
        return FALSE;
    manager->DockPane(this, alignment, rect);
    // DockPane gives no answer of its own, so the result is whether the pane is docked now.
    return IsDocked();
}

BOOL CDockablePane::DockToWindow(CDockablePane* target, DWORD alignment, LPCRECT rect)
{
    CDockingManager* manager = managerOf(this);
    return manager && manager->DockPaneBeside(this, target, alignment, rect);
}

BOOL CDockablePane::FloatPane(CRect rect, AFX_DOCK_METHOD, bool show)
{
    CDockingManager* manager = managerOf(this);
    if (!manager || !CanFloat())
        return FALSE;
    // An empty rectangle means "where the pane is now"; a pane without any extent gets a fixed
    // place and size.
    if (rect.IsRectEmpty()) {
        GetWindowRect(&rect);
        if (rect.IsRectEmpty())
            rect = CRect(100, 100, 300, 400);
    }
    manager->FloatPane(this, rect);
    if (!show && m_pMiniFrame)
        m_pMiniFrame->ShowWindow(SW_HIDE);
    // The manager creates the mini frame and sets this link only on success, so the link is the
    // answer.
    return m_pMiniFrame != nullptr;
}

CTabbedPane* CDockablePane::CreateTabbedPane()
{
    return new CTabbedPane;
}

// Joins this pane to the target as a tab and answers the group, or null if it could not be done.
// The target may be a group, a member of one, or a single pane that a new group is then built
// around.
CDockablePane* CDockablePane::AttachToTabWnd(CDockablePane* target, AFX_DOCK_METHOD, BOOL setActive,
                                             CDockablePane** tabbedControlBar)
{
    CDockingManager* manager = managerOf(this);
    if (!manager || !target || target == this || !target->GetSafeHwnd())
        return nullptr;
    CTabbedPane* tabbed = dynamic_cast<CTabbedPane*>(target);
    if (!tabbed)
        tabbed = target->m_pTabbedPane;
    // The new group is created with the target's rectangle, converted from screen to frame
    // coordinates.
    if (!tabbed) {
        tabbed = target->CreateTabbedPane();
        CRect rect;
        target->GetWindowRect(&rect);
        CWnd* site = m_pDockSite;
        if (site)
            site->ScreenToClient(&rect);
        // Create reads the docking side from the style bits, so the side goes in with the window
        // styles.
        DWORD side = target->m_dwAlignment ? target->m_dwAlignment : CBRS_ALIGN_LEFT;
        if (!tabbed->Create(target->m_strCaption.c_str(), site, rect, TRUE, g_nextTabbedId++,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | side,
                            target->m_dwTabbedStyle, target->m_dwControlBarStyle)) {
            delete tabbed;
            return nullptr;
        }
        // The group takes over the sides the target allows and its docked rectangle, so that it
        // can be docked and hidden like the target.
        tabbed->m_dwEnabledAlignment = target->m_dwEnabledAlignment;
        tabbed->m_rectDocked = target->m_rectDocked;
        // The group must take over the place before the target becomes a tab inside it; otherwise
        // the record would still lead to the target.
        manager->ReplacePane(target, tabbed);
        // The target leaves its place (the tab group has it) and becomes the first tab.
        for (auto& entry : manager->m_docked)
            if (entry.pane == target)
                entry.pane = tabbed;
        tabbed->AddTab(target, TRUE, TRUE);
    }
    // This pane leaves its old place only once the group exists, so a failed creation leaves it
    // untouched. A pane already in this group is taken out and added again.
    takeOut(*manager, manager->m_docked, manager->m_autoHidden, this);
    tabbed->AddTab(this, TRUE, setActive);
    if (tabbedControlBar)
        *tabbedControlBar = tabbed;
    manager->AdjustDockingLayout();
    return tabbed;
}

BOOL CDockablePane::SetAutoHideMode(BOOL mode, DWORD alignment, void*, BOOL)
{
    CDockingManager* manager = managerOf(this);
    // CanAutoHide is asked only on the way in; coming back is possible regardless.
    if (!manager || (mode && !CanAutoHide()))
        return FALSE;
    manager->SetAutoHide(this, mode, alignment);
    return TRUE;
}

void CDockablePane::ConvertToTabbedDocument(BOOL active)
{
    auto* frame = dynamic_cast<CMDIFrameWndEx*>(m_pDockSite);
    if (!frame)
        return;
    if (CMDIChildWndEx* child = frame->ControlBarToTabbedDocument(this); child && active)
        child->MDIActivate();
}

void CDockablePane::UndockPane(BOOL)
{
    // The window is kept and the dock site stays set, so DockToFrameWindow can bring the pane
    // back.
    if (CDockingManager* manager = managerOf(this))
        manager->RemovePaneFromDockManager(this, FALSE, TRUE);
}

void CDockablePane::OnPressCloseButton()
{
    auto* frame = dynamic_cast<CMDIFrameWndEx*>(m_pDockSite);
    // The frame can forbid closing by answering FALSE. Closing only hides the pane; its window and
    // its record remain.
    if (frame && !frame->OnCloseDockingPane(this))
        return;
    ShowPane(FALSE, FALSE, FALSE);
}

void CDockablePane::OnLButtonDown(UINT flags, CPoint point)
{
    int height = GetCaptionHeight();
    // Without a caption there is nothing to drag by, and presses below it belong to the content.
    if (point.y >= height || height == 0) {
        CBasePane::OnLButtonDown(flags, point);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The last 18 pixels of the caption are the close button, if the pane may be closed.
    if (CanBeClosed() && point.x >= client.right - 18) {
        OnPressCloseButton();
        return;
    }
    // A press only prepares a drag; OnMouseMove starts it once the pointer has gone far enough, so
    // a plain click changes nothing.
    m_pressed = true;
    m_dragging = false;
    ::GetCursorPos(&m_pressPoint);
    SetCapture();
}

void CDockablePane::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_pressed) {
        CBasePane::OnMouseMove(flags, point);
        return;
    }
    CDockingManager* manager = managerOf(this);
    if (!manager)
        return;
    CPoint screen;
    ::GetCursorPos(&screen);
    if (!m_dragging) {
        // The pointer has to move 4 pixels in at least one direction before a click becomes a
        // drag.
        if (std::abs(screen.x - m_pressPoint.x) < 4 && std::abs(screen.y - m_pressPoint.y) < 4)
            return;
        // m_dragging stays false for a pane that cannot float, so the release does nothing either.
        if (!CanFloat())
            return;
        m_dragging = true;
        CRect rect;
        GetWindowRect(&rect);
        // A pane that is not floating yet comes off as a mini frame at its present place on
        // screen, so it does not jump.
        if (!IsFloating())
            manager->FloatPane(this, rect);
        if (CDockingManager::GetDockingMode() & DT_SMART)
            manager->SmartDocking().Start(m_pDockSite);
        // The capture stays with the pane through its move into the mini frame.
        if (::GetCapture() != m_hWnd)
            SetCapture();
    }
    if (m_pMiniFrame) {
        CRect rect;
        m_pMiniFrame->GetWindowRect(&rect);
        // The mini frame moves by the distance since the last event, and m_pressPoint is then
        // moved up to the pointer. From 100 to 107 shifts it by 7, and the next move counts from
        // 107.
        rect.OffsetRect(screen.x - m_pressPoint.x, screen.y - m_pressPoint.y);
        m_pMiniFrame->SetWindowPos(nullptr, rect.left, rect.top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_pressPoint = screen;
    if (manager->SmartDocking().IsStarted())
        manager->SmartDocking().OnMouseMove(screen, manager->PaneAtPoint(screen, this));
}

void CDockablePane::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_pressed) {
        CBasePane::OnLButtonUp(flags, point);
        return;
    }
    // Both flags are cleared before the capture is released, so OnCaptureChanged does not take the
    // release for an interrupted drag.
    m_pressed = false;
    bool dragged = m_dragging;
    m_dragging = false;
    CDockingManager* manager = managerOf(this);
    SmartDockPlace place = SmartDockPlace::None;
    CDockablePane* target = nullptr;
    if (manager && manager->SmartDocking().IsStarted()) {
        CPoint screen;
        ::GetCursorPos(&screen);
        // Marker and target must be asked for before Stop, which ends the run and makes this call
        // answer None.
        place = manager->SmartDocking().OnMouseMove(screen, manager->PaneAtPoint(screen, this));
        target = manager->PaneAtPoint(screen, this);
        manager->SmartDocking().Stop();
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!dragged || !manager)
        return;
    // Edge markers dock at the frame's side; guide markers work on the pane under the pointer and
    // do nothing without one.
    switch (place) {
    case SmartDockPlace::Left: DockToFrameWindow(CBRS_ALIGN_LEFT); break;
    case SmartDockPlace::Top: DockToFrameWindow(CBRS_ALIGN_TOP); break;
    case SmartDockPlace::Right: DockToFrameWindow(CBRS_ALIGN_RIGHT); break;
    case SmartDockPlace::Bottom: DockToFrameWindow(CBRS_ALIGN_BOTTOM); break;
    case SmartDockPlace::Tab:
        if (target)
            AttachToTabWnd(target, DM_MOUSE);
        break;
    case SmartDockPlace::GuideLeft:
    case SmartDockPlace::GuideTop:
    case SmartDockPlace::GuideRight:
    case SmartDockPlace::GuideBottom:
        if (target)
            DockToWindow(target, alignmentOf(place));
        break;
    default: break; // stays floating where it was dropped
    }
}

void CDockablePane::OnCaptureChanged(CWnd* window)
{
    // A drag that loses the capture ends where it is, floating, without docking.
    if (m_pressed && (!window || window->GetSafeHwnd() != m_hWnd)) {
        // Clearing the flag makes the button release that may follow an ordinary one, without a
        // docking choice.
        m_pressed = false;
        m_dragging = false;
        if (CDockingManager* manager = managerOf(this))
            manager->SmartDocking().Stop();
    }
    CBasePane::OnCaptureChanged(window);
}

void CDockablePane::OnLButtonDblClk(UINT flags, CPoint point)
{
    // With a caption height of 0 all double clicks take this way and reach the base class.
    if (point.y >= GetCaptionHeight()) {
        CBasePane::OnLButtonDblClk(flags, point);
        return;
    }
    // A double click on the caption floats a docked pane and docks a floating one back.
    if (IsFloating())
        DockToFrameWindow(m_dwAlignment, m_rectDocked.IsRectEmpty() ? nullptr : &m_rectDocked);
    else
        FloatPane(CRect(), DM_DBL_CLICK);
}

void CDockablePane::OnContextMenu(CWnd* window, CPoint point)
{
    CBasePane::OnContextMenu(window, point);
}

void CDockablePane::OnClose()
{
    // Closing hides the window and does not destroy it, so the pane can be shown again.
    ShowPane(FALSE, FALSE, FALSE);
}

void CDockablePane::PostNcDestroy()
{
    // The window is already gone, so this normally drops just the records. No layout is run from
    // inside the destruction.
    if (CDockingManager* manager = managerOf(this))
        manager->RemovePaneFromDockManager(this, FALSE, FALSE);
    if (m_bAutoDestroy)
        delete this;
}

LRESULT CDockablePane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The default handling would ask the parent window first; answering TRUE here settles the
    // arrow for the client area.
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CBasePane::WindowProc(message, wParam, lParam);
}

// Tab groups -----------------------------------------------------------------------------

CTabbedPane::CTabbedPane()
{
    // AttachToTabWnd creates groups with new and keeps no owner for them, so a group deletes
    // itself after its window is destroyed.
    m_bAutoDestroy = TRUE;
}

CTabbedPane::~CTabbedPane() = default;

int CTabbedPane::OnCreate(LPCREATESTRUCT create)
{
    // An answer of -1 makes the window creation fail, and Create then reports FALSE.
    if (CDockablePane::OnCreate(create) == -1)
        return -1;
    m_tabs = std::make_unique<CMFCTabCtrl>();
    CRect content = GetContentRect();
    // Create stores the tabbed style before it makes the window, so the value can already be used
    // here.
    auto location = (m_dwTabbedStyle & AFX_CBRS_OUTLOOK_TABS) ? CMFCBaseTabCtrl::LOCATION_TOP
                                                                : CMFCBaseTabCtrl::LOCATION_BOTTOM;
    if (!m_tabs->Create(CMFCTabCtrl::STYLE_3D, content, this, 1, location))
        return -1;
    return 0;
}

// Takes a pane in as the last step of a move: its old records must have been dealt with already,
// as takeOut or ReplacePane does.
BOOL CTabbedPane::AddTab(CDockablePane* pane, BOOL visible, BOOL setActive)
{
    if (!pane || !m_tabs || !m_tabs->GetSafeHwnd())
        return FALSE;
    // From here on the pane has no caption of its own, and AdjustLayout below gives its content
    // the full height.
    pane->m_pTabbedPane = this;
    pane->m_pDockSite = m_pDockSite;
    m_tabs->AddTab(pane, pane->m_strCaption.c_str());
    int index = m_tabs->GetTabFromHwnd(pane->GetSafeHwnd());
    // A tab added hidden is never made active, whatever setActive says.
    if (!visible)
        m_tabs->ShowTab(index, FALSE);
    else if (setActive)
        m_tabs->SetActiveTab(index);
    pane->AdjustLayout();
    return TRUE;
}

// Gives the pane back to the frame as a hidden child and clears its link. FALSE means it was not a
// tab of this group. The group itself stays, even without tabs.
BOOL CTabbedPane::RemovePane(CDockablePane* pane)
{
    if (!m_tabs)
        return FALSE;
    int index = m_tabs->GetTabFromHwnd(pane->GetSafeHwnd());
    if (index < 0)
        return FALSE;
    m_tabs->RemoveTab(index);
    pane->m_pTabbedPane = nullptr;
    ::SetParent(pane->GetSafeHwnd(), frameHandle(this));
    ::ShowWindow(pane->GetSafeHwnd(), SW_HIDE);
    return TRUE;
}

int CTabbedPane::GetTabsNum() const
{
    return m_tabs ? m_tabs->GetTabsNum() : 0;
}

CDockablePane* CTabbedPane::GetPane(int index) const
{
    if (!m_tabs)
        return nullptr;
    // The tab control deals in windows; the permanent handle map leads from one to the pane
    // object, and a window that is not a dockable pane gives null.
    CWnd* window = m_tabs->GetTabWnd(index);
    return window ? dynamic_cast<CDockablePane*>(CWnd::FromHandlePermanent(window->GetSafeHwnd()))
                  : nullptr;
}

void CTabbedPane::AdjustLayout()
{
    if (!m_hWnd || !m_tabs || !m_tabs->GetSafeHwnd())
        return;
    // The tab control gets all the space below the group's caption and arranges the panes in it.
    CRect content = GetContentRect();
    m_tabs->MoveWindow(&content);
}

LRESULT CTabbedPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == AFX_WM_CHANGE_ACTIVE_TAB) {
        // The group's caption shows the active pane's caption.
        if (CDockablePane* active = GetPane(int(wParam))) {
            m_strCaption = active->m_strCaption;
            Invalidate(TRUE);
        }
        return 0;
    }
    return CDockablePane::WindowProc(message, wParam, lParam);
}

// Mini frames ----------------------------------------------------------------------------

BOOL CPaneFrameWnd::CreateFor(CBasePane* pane, CFrameWnd* owner, const CRect& rect)
{
    // The links are set before the window exists, so handlers that run during its creation already
    // find them.
    m_pPane = pane;
    m_pOwnerFrame = owner;
    // A popup owned by the frame: it stays above the frame and is destroyed with it.
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, paneClassName(), "",
                        WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, rect.left, rect.top, rect.Width(),
                        rect.Height(), owner ? owner->GetSafeHwnd() : nullptr, nullptr, nullptr))
        return FALSE;
    ::SetParent(pane->GetSafeHwnd(), m_hWnd);
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(pane->GetSafeHwnd(), nullptr, 0, 0, client.Width(), client.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CPaneFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The pane fills the mini frame at all sizes. The link is null once takeOut has taken the pane
    // away.
    if (m_pPane && m_pPane->GetSafeHwnd())
        ::SetWindowPos(m_pPane->GetSafeHwnd(), nullptr, 0, 0, cx, cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPaneFrameWnd::OnClose()
{
    auto* frame = dynamic_cast<CMDIFrameWndEx*>(m_pOwnerFrame);
    // The frame can forbid the closing by answering FALSE.
    if (frame && !frame->OnCloseMiniFrame(this))
        return;
    if (m_pPane)
        m_pPane->ShowPane(FALSE, FALSE, FALSE);
}

void CPaneFrameWnd::PostNcDestroy()
{
    // The link is still set if the mini frame went without takeOut; clearing it keeps the pane
    // from pointing to a deleted object.
    if (m_pPane) {
        m_pPane->m_pMiniFrame = nullptr;
        m_pPane = nullptr;
    }
    delete this;
}

// The extended MDI frame -----------------------------------------------------------------

CMDIFrameWndEx::CMDIFrameWndEx() : m_dockManager(this) {}
CMDIFrameWndEx::~CMDIFrameWndEx()
{
    // Panes that outlive this object (the window is destroyed after the frame's own parts)
    // no longer reach its docking manager.
    for (CBasePane* pane : m_dockManager.GetPaneList())
        pane->m_pDockSite = nullptr;
}

int CMDIFrameWndEx::OnCreate(LPCREATESTRUCT create)
{
    return CMDIFrameWnd::OnCreate(create);
}

BOOL CMDIFrameWndEx::EnableDocking(DWORD alignment)
{
    CFrameWnd::EnableDocking(alignment);
    // DockPane checks its side against the mask stored here, so a side not enabled is refused.
    m_dockManager.EnableDocking(alignment);
    return TRUE;
}

BOOL CMDIFrameWndEx::EnableAutoHidePanes(DWORD alignment)
{
    m_dockManager.EnableAutoHidePanes(alignment);
    return TRUE;
}

void CMDIFrameWndEx::DockPane(CBasePane* pane, UINT, LPCRECT rect)
{
    // A side of 0 lets the manager choose, from the pane's last side or those it allows.
    m_dockManager.DockPane(pane, 0, rect);
}

void CMDIFrameWndEx::ShowPane(CBasePane* pane, BOOL show, BOOL delay, BOOL activate)
{
    if (pane)
        pane->ShowPane(show, delay, activate);
}

void CMDIFrameWndEx::AdjustDockingLayout(void*)
{
    RecalcLayout();
}

void CMDIFrameWndEx::RecalcLayout(BOOL)
{
    // Moving windows below can ask for another layout; the flag ends such a nested call at once.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    CRect client;
    GetClientRect(&client);
    RepositionBars(client);
    // The order decides who lies further out: control bars, then strips and docked panes, then the
    // document tabs, and the MDI client gets the rest.
    m_dockManager.LayoutIn(client);
    if (m_wndMDITabs && m_wndMDITabs->GetSafeHwnd()) {
        // With no documents the tab strip is hidden and takes no height.
        bool strip = m_wndMDITabs->GetTabsNum() > 0;
        int height = strip ? GetGlobalData().m_nTextHeightHorz + 7 : 0;
        ::SetWindowPos(m_wndMDITabs->GetSafeHwnd(), nullptr, client.left, client.top,
                       std::max(0, client.Width()), height,
                       SWP_NOZORDER | SWP_NOACTIVATE | (strip ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        client.top += height;
    }
    if (m_hWndMDIClient)
        ::SetWindowPos(m_hWndMDIClient, nullptr, client.left, client.top,
                       std::max(0, client.Width()), std::max(0, client.Height()),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
    // The strips and their buttons are painted by the frame itself, so it has to repaint after a
    // layout.
    Invalidate(TRUE);
}

void CMDIFrameWndEx::OnSize(UINT type, int cx, int cy)
{
    CMDIFrameWnd::OnSize(type, cx, cy);
}

void CMDIFrameWndEx::OnPaint()
{
    CPaintDC dc(this);
    m_dockManager.DrawAutoHideStrips(&dc);
}

void CMDIFrameWndEx::OnLButtonDown(UINT flags, CPoint point)
{
    // Strip buttons are tried first, then dividers; only other presses reach the base class.
    if (m_dockManager.OnAutoHideButton(point))
        return;
    int divider = m_dockManager.DividerAt(point);
    if (divider >= 0) {
        // A press on the divider next to a docked pane resizes it while the button is down.
        m_resizing = divider;
        m_resizeStart = point;
        // The size at the press is kept, and each mouse move adds its whole distance from the
        // start to it, so rounding or limits on the way do not add up.
        m_resizeStartSize = m_dockManager.DockedPanes()[size_t(divider)].size;
        SetCapture();
        return;
    }
    CMDIFrameWnd::OnLButtonDown(flags, point);
}

// Turns a pane into the content of a new MDI child and answers that child. Null means the pane has
// no window, conversion is not allowed, or the pane is a document already.
CMDIChildWndEx* CMDIFrameWndEx::ControlBarToTabbedDocument(CDockablePane* pane)
{
    if (!pane || !pane->GetSafeHwnd() || !CanConvertControlBarToMDIChild() || pane->m_pMDIChild)
        return nullptr;
    CRect rect;
    pane->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The rectangle of a hidden or floating pane says nothing about a docked place, so the older
    // one is kept for the way back.
    if (!pane->IsAutoHideMode() && !pane->IsFloating())
        pane->m_rectDocked = rect;
    DWORD side = pane->m_dwAlignment;
    // The pane leaves all its places with its window alive, and no layout runs until the document
    // is complete.
    m_dockManager.RemovePaneFromDockManager(pane, FALSE, FALSE);
    m_dockManager.AddPane(pane); // still a pane of this frame
    pane->m_dwAlignment = side;
    auto* child = new CMDIChildWndEx;
    if (!child->Create(nullptr, pane->m_strCaption.c_str(),
                       WS_CHILD | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, CRect(0, 0, 0, 0), this)) {
        delete child;
        return nullptr;
    }
    // The links go both ways: the child sizes the pane through one, and ShowPane finds the child
    // through the other.
    child->m_pTabbedControlBar = pane;
    pane->m_pMDIChild = child;
    ::SetParent(pane->GetSafeHwnd(), child->GetSafeHwnd());
    CRect client;
    child->GetClientRect(&client);
    ::SetWindowPos(pane->GetSafeHwnd(), nullptr, 0, 0, client.Width(), client.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RecalcLayout();
    return child;
}

BOOL CMDIFrameWndEx::TabbedDocumentToControlBar(CMDIChildWndEx* child)
{
    // FALSE for an ordinary MDI child that holds no pane.
    if (!child || !child->m_pTabbedControlBar)
        return FALSE;
    CDockablePane* pane = child->m_pTabbedControlBar;
    // The links are cut and the pane is moved to the frame before the child is destroyed, since a
    // child window would go down with it.
    child->m_pTabbedControlBar = nullptr;
    pane->m_pMDIChild = nullptr;
    ::SetParent(pane->GetSafeHwnd(), m_hWnd);
    child->DestroyWindow();
    DWORD side = pane->m_dwAlignment ? pane->m_dwAlignment : CBRS_ALIGN_LEFT;
    // This is the place remembered at conversion; if it is empty, DockPane works out a size.
    CRect old = pane->m_rectDocked;
    m_dockManager.DockPane(pane, side, old.IsRectEmpty() ? nullptr : &old);
    return TRUE;
}

void CMDIChildWndEx::OnSize(UINT type, int cx, int cy)
{
    CMDIChildWnd::OnSize(type, cx, cy);
    if (m_pTabbedControlBar && m_pTabbedControlBar->GetSafeHwnd())
        ::SetWindowPos(m_pTabbedControlBar->GetSafeHwnd(), nullptr, 0, 0, cx, cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMDIFrameWndEx::EnableMDITabs(BOOL enable)
{
    m_bMDITabs = enable;
    // Tabs need the frame's window as parent. If enabled earlier, only the setting is kept, and
    // this has to be called again once the window exists.
    if (enable && !m_wndMDITabs && m_hWnd) {
        m_wndMDITabs = std::make_unique<CMFCTabCtrl>();
        m_wndMDITabs->SetLabelsOnly(TRUE);
        if (!m_wndMDITabs->Create(CMFCTabCtrl::STYLE_3D_ONENOTE, CRect(0, 0, 0, 0), this,
                                  AFX_IDW_PANE_FIRST - 2, CMFCBaseTabCtrl::LOCATION_TOP))
            m_wndMDITabs.reset();
    } else if (!enable && m_wndMDITabs) {
        m_wndMDITabs->DestroyWindow();
        m_wndMDITabs.reset();
    }
    // Fills a new tab control with the documents already open; the layout follows because the
    // strip's height depends on the number of tabs.
    UpdateMDITabs();
    RecalcLayout();
}

// Brings the document tabs in line with the MDI children: tabs without a child go, new children
// get one, titles and the active tab are refreshed.
void CMDIFrameWndEx::UpdateMDITabs()
{
    if (!m_wndMDITabs || !m_wndMDITabs->GetSafeHwnd() || !m_hWndMDIClient || m_updatingTabs)
        return;
    // While this is set nested calls return at once, and WindowProc does not treat tab changes
    // made here as a choice by the user.
    m_updatingTabs = true;
    // Children in creation order (the bottom of the z-order first).
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) && !(::GetProp(child, "QuorvinMdiClosing")))
            children.push_back(child);
    // Going from the last tab to the first keeps the remaining indexes right while tabs are
    // removed.
    for (int i = m_wndMDITabs->GetTabsNum() - 1; i >= 0; --i) {
        HWND window = m_wndMDITabs->GetTabWnd(i)->GetSafeHwnd();
        if (std::find(children.begin(), children.end(), window) == children.end())
            m_wndMDITabs->RemoveTab(i, FALSE);
    }
    std::sort(children.begin(), children.end()); // handles grow with creation
    for (HWND child : children) {
        std::string title = CWnd::FromHandle(child)->GetWindowText();
        int index = m_wndMDITabs->GetTabFromHwnd(child);
        if (index < 0)
            m_wndMDITabs->AddTab(CWnd::FromHandle(child), title.c_str());
        else
            m_wndMDITabs->SetTabLabel(index, title);
    }
    if (CMDIChildWnd* active = MDIGetActive()) {
        int index = m_wndMDITabs->GetTabFromHwnd(active->GetSafeHwnd());
        // The tab follows the active document, and is touched only if it differs.
        if (index >= 0 && index != m_wndMDITabs->GetActiveTab())
            m_wndMDITabs->SetActiveTab(index);
    }
    m_wndMDITabs->RecalcLayout();
    m_updatingTabs = false;
}

LRESULT CMDIFrameWndEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // lParam names the tab control that sent the message; one from another control is passed on.
    if (message == AFX_WM_CHANGE_ACTIVE_TAB && m_wndMDITabs &&
        reinterpret_cast<CMFCTabCtrl*>(lParam) == m_wndMDITabs.get()) {
        // Only a change that does not come from UpdateMDITabs activates the document, which keeps
        // the two from answering each other in a circle.
        if (!m_updatingTabs)
            if (CWnd* child = m_wndMDITabs->GetTabWnd(int(wParam)))
                MDIActivate(child);
        return 0;
    }
    if (message == mdiChangedMessage()) {
        // The tabs come first, because RecalcLayout takes the strip's height from their number.
        UpdateMDITabs();
        RecalcLayout();
        return 0;
    }
    if (message == WM_TIMER && wParam == CDockingManager::kSlideTimer) {
        // The timer stops as soon as no pane has any way left to go.
        if (!m_dockManager.OnSlideStep())
            ::KillTimer(m_hWnd, CDockingManager::kSlideTimer);
        return 0;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// Dividers ---------------------------------------------------------------------------------

int CDockingManager::DividerAt(CPoint point) const
{
    // The answer is an index into the docked list, or -1. It holds only until the list changes, so
    // the frame checks its range again before use.
    int divider = CPaneDivider::m_nDefaultWidth;
    for (size_t i = 0; i < m_docked.size(); ++i) {
        const Docked& entry = m_docked[i];
        // A hidden pane keeps its last rectangle but has no divider on screen, so it is skipped.
        if (!entry.pane->CanBeResized() || !::IsWindowVisible(entry.pane->GetSafeHwnd()))
            continue;
        // The divider lies on the side facing the middle of the frame: for a pane on the left that
        // ends at 200, with the default width of 4, it covers 200 to 203.
        CRect r = entry.pane->m_rectDocked, gap;
        switch (entry.side) {
        case CBRS_ALIGN_LEFT: gap = CRect(r.right, r.top, r.right + divider, r.bottom); break;
        case CBRS_ALIGN_RIGHT: gap = CRect(r.left - divider, r.top, r.left, r.bottom); break;
        case CBRS_ALIGN_TOP: gap = CRect(r.left, r.bottom, r.right, r.bottom + divider); break;
        default: gap = CRect(r.left, r.top - divider, r.right, r.top); break;
        }
        if (gap.PtInRect(point))
            return int(i);
    }
    return -1;
}

// Sets the thickness of the whole band that the given pane belongs to and lays the frame out
// again. An index outside the list is ignored.
void CDockingManager::SetDockedSize(int index, int size)
{
    if (index < 0 || index >= int(m_docked.size()))
        return;
    // Every pane of the band follows (the band is as thick as its first pane).
    int band = m_docked[size_t(index)].band;
    for (Docked& entry : m_docked)
        if (entry.band == band)
            entry.size = std::max(10, size);
    AdjustDockingLayout();
}

void CMDIFrameWndEx::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_resizing >= 0) {
        // The size has already been applied during the moves, so the release only ends the
        // resizing.
        m_resizing = -1;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return;
    }
    CMDIFrameWnd::OnLButtonUp(flags, point);
}

void CMDIFrameWndEx::OnMouseMove(UINT flags, CPoint point)
{
    if (m_resizing < 0) {
        CMDIFrameWnd::OnMouseMove(flags, point);
        return;
    }
    const auto& docked = m_dockManager.DockedPanes();
    // The docked list can become shorter during a drag, for example when a pane is destroyed.
    if (m_resizing >= int(docked.size()))
        return;
    // Dragging a divider outwards (away from the pane's side) grows the pane.
    int delta = 0;
    switch (docked[size_t(m_resizing)].side) {
    case CBRS_ALIGN_LEFT: delta = point.x - m_resizeStart.x; break;
    // On the right the divider is the pane's left edge, so moving the pointer from 600 to 580
    // makes the pane 20 pixels wider.
    case CBRS_ALIGN_RIGHT: delta = m_resizeStart.x - point.x; break;
    case CBRS_ALIGN_TOP: delta = point.y - m_resizeStart.y; break;
    default: delta = m_resizeStart.y - point.y; break;
    }
    m_dockManager.SetDockedSize(m_resizing, m_resizeStartSize + delta);
}

void CMDIFrameWndEx::OnCaptureChanged(CWnd* window)
{
    // Losing the capture ends the resizing at the size reached so far.
    if (!window || window->GetSafeHwnd() != m_hWnd)
        m_resizing = -1;
    CMDIFrameWnd::OnCaptureChanged(window);
}

BOOL CMDIFrameWndEx::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // Dividers are bare areas of the frame itself, so only the frame's own client area is looked
    // at and not the windows in it.
    if (hitTest == HTCLIENT && window && window->GetSafeHwnd() == m_hWnd) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // During a resize the cursor stays as it is, even if the pointer runs ahead of the
        // divider.
        int index = m_resizing >= 0 ? m_resizing : m_dockManager.DividerAt(point);
        if (index >= 0 && index < int(m_dockManager.DockedPanes().size())) {
            // Bands at the top and bottom change their height, so they get the vertical arrows;
            // the others get the horizontal ones.
            DWORD side = m_dockManager.DockedPanes()[size_t(index)].side;
            ::SetCursor(::LoadCursor(nullptr, horizontalSide(side) ? IDC_SIZENS : IDC_SIZEWE));
            return TRUE;
        }
    }
    return CMDIFrameWnd::OnSetCursor(window, hitTest, message);
}

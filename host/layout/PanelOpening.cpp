// The main frame's panels: opening by name, the three host kinds, moving a panel between kinds
// with the same view, hiding, closing and renaming.
#include <chrono>
#include <algorithm>
#include <cstring>

#include "F10Window.h"
#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "LayoutView.h"
#include "MainFrame.h"
#include "PanelHosts.h"
#include "QuorvinView.h"
#include "infopop/IInfopop.h"
#include "platform/sys/Process.h"
#include "util/AppFolder.h"
#include "util/SafeFormat.h"

namespace {

// Turns a stored handle back into its C++ object. A handle whose window is gone, or whose object
// is of another class, gives null, so callers can use map entries without checking them first.
template <class T> T* hostObject(HWND window)
{
    return window && ::IsWindow(window) ? dynamic_cast<T*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

// Uses find rather than operator[], so asking for a panel that is not open adds no empty entry to
// the table.
HWND lookup(const std::map<std::string, HWND>& table, const std::string& key)
{
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

struct Probe {
    std::string name;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    explicit Probe(std::string n) : name(std::move(n)) {}
    long Elapsed() const
    {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }
};

} // namespace

void CMainFrame::LoadPanelDescriptions()
{
    m_panelInfo.Load(m_systemConfig);
}

// Returns the stored handle without testing that the window still exists. Callers that need a live
// object go through hostObject.
HWND CMainFrame::FindPanelWindow(const std::string& key) const
{
    if (HWND w = lookup(m_inlineWindows, key))
        return w;
    if (HWND w = lookup(m_dockingWindows, key))
        return w;
    return lookup(m_popupWindows, key);
}

bool CMainFrame::HasPanel(const std::string& key) const { return FindPanelWindow(key) != nullptr; }

// Asks the host object for its view, so the result is null both for a panel that is not open and
// for one whose window has already been destroyed.
CQuorvinView* CMainFrame::PanelView(const std::string& key) const
{
    if (auto* child = hostObject<CChildFrame>(lookup(m_inlineWindows, key)))
        return child->View();
    if (auto* pane = hostObject<CDockableView>(lookup(m_dockingWindows, key)))
        return pane->View();
    if (auto* popup = hostObject<CPopupWindow>(lookup(m_popupWindows, key)))
        return popup->View();
    return nullptr;
}

// The numbers match PanelKind, which lets OpenPanel and Rehost compare them with its constants. 0
// means that no window is registered under the key.
int CMainFrame::GetPanelLocationOf(const std::string& key) const
{
    if (m_inlineWindows.count(key))
        return 1;
    if (m_popupWindows.count(key))
        return 2;
    if (m_dockingWindows.count(key))
        return 3;
    return 0;
}

// 0 stands for two cases: a name without a description, which also prompts the user, and a
// described panel that is not open.
int CMainFrame::GetPanelLocation(const std::string& name)
{
    if (!m_panelInfo.Lookup(name)) {
        PanelNotFound(name);
        return 0;
    }
    return GetPanelLocationOf(name);
}

void CMainFrame::PanelNotFound(const std::string& name)
{
    host::hostServices().messagePrompt(m_hWnd, 0, "命令执行失败.\n错误:找不到面板描述信息(" + name + ").");
}

// The name is passed by reference because OpenPanel looks the panel up again when it comes back
// changed. Here it stays as it is and true is returned, so that loop ends after one pass.
bool CMainFrame::OnBeforeOpenPanel(PanelLocation*, std::string& name)
{
    host::hostLog(host::LOG_LEVEL_ENTRY, "CMainFrame::OnBeforeOpenPanel", "PanelName:" + name + " BEGIN");
    host::hostLog(host::LOG_LEVEL_ENTRY, "CMainFrame::OnBeforeOpenPanel", "PanelName:" + name + " END");
    return true;
}

// Brings back the inline panel that is now first in the list. The caller takes the closing or
// hidden panel out of the list first; except covers the case where it is still in front.
void CMainFrame::ActivateInlineHead(const std::string& except)
{
    if (m_inlinePanels.empty() || m_inlinePanels.front() == except)
        return;
    HWND head = lookup(m_inlineWindows, m_inlinePanels.front());
    // A head window that is itself hidden stays hidden and hears nothing.
    if (head && ::IsWindowVisible(head)) {
        ::ShowWindow(head, SW_SHOWMAXIMIZED);
        if (auto* child = hostObject<CMDIChildWnd>(head))
            MDIActivate(child);
        NotifyInlineShown(m_inlinePanels.front(), true);
    }
}

// Sends 1 for shown and 2 for hidden to the layout the panel currently displays. A panel without
// an open view or without a current layout is passed over.
void CMainFrame::NotifyInlineShown(const std::string& key, bool shown)
{
    CQuorvinView* view = PanelView(key);
    if (view && view->Current())
        view->Current()->context->Broadcast(WM_BIZ_NOTIFY, shown ? 1 : 2, 0, 1);
}

void CMainFrame::MoveToFront(const std::string& key, bool shown)
{
    // Shown in front, the panel takes the area from the one in front until now: that one's
    // layout hears that it is hidden, so that the pages standing over it in windows of their
    // own (a quote browser's page is a child of the frame, above the document area) hide with
    // it instead of covering the new panel. It is told again when it comes back.
    if (shown && !m_inlinePanels.empty() && m_inlinePanels.front() != key)
        NotifyInlineShown(m_inlinePanels.front(), false);
    // Removing the key before inserting it keeps one entry per panel, with the most recent in
    // front. This happens for shown == false too, where just the notification to the former front
    // panel is left out.
    std::erase(m_inlinePanels, key);
    m_inlinePanels.insert(m_inlinePanels.begin(), key);
}

// Opens or reopens a panel and fills it with its layout. Three names are handled specially before
// the general path, which looks up the description, picks the host kind, creates or reuses the
// host and opens the layout in its view. A flag of 0 means the panel is prepared without being
// activated, which HidePanel and MaximizeOrRestore rely on. The result is 1 or 0, except that a
// failed CreateFiveQuotePanel passes its own value through.
int CMainFrame::OpenPanel(const std::string& panelName, const std::string& owner, int viewId, int flag)
{
    host::traceCall("OpenPanel:" + panelName);
    Probe probe(panelName);
    host::hostLog(host::LOG_LEVEL_ENTRY, "CMainFrame::OpenPanel",
                  "PanelName:" + panelName + ", Owner:" + owner + ", ViewID:" + std::to_string(viewId) + " BEGIN");
    auto done = [&](int result) {
        host::hostLog(host::LOG_LEVEL_ENTRY, "CMainFrame::OpenPanel",
                      "PanelName:" + panelName + " END:" + std::to_string(probe.Elapsed()) + "ms");
        return result;
    };
    if (panelName == "quote_f10_browse") {
        HideFiveQuote();
        // The page of diagrams in front showing its 基本资料 tab has the F10 page already (its
        // quote browser's): a second window would show the same page over it.
        if (m_tabCaption == "基本资料" && !m_inlinePanels.empty() && m_inlinePanels.front() == "quote_diagram") {
            HWND page = FindPanelWindow("quote_diagram");
            if (page && ::IsWindowVisible(page)) {
                host::hostLog(host::LOG_LEVEL_INFO, "CMainFrame::OpenPanel",
                              "F10: the page's own F10 page is shown, no F10 window over it");
                return done(1);
            }
        }
        // The address format is a configuration text: filled by our own substitution, never
        // handed to printf.
        std::string address = util::SafeFormat(F10UrlFormat().substr(0, 255),
                                               {F10Code(), static_cast<long long>(F10Market())});
        // The format is cut to 255 bytes before the substitution and the finished address again
        // after it, since the inserted code and market can lengthen it.
        address = address.substr(0, 255);
        host::hostLog(host::LOG_LEVEL_INFO, "CMainFrame::OpenPanel", "F10: " + address);
        if (IInfopop* infopop = host::infopopService()) {
            RECT frame;
            ::GetWindowRect(m_hWnd, &frame);
            // The window is created and placed before it is shown, so it appears at its final
            // place. Without the service nothing is opened, yet the result is still 1.
            infopop->CreateF10Window(m_hWnd, 0);
            host::placeF10Window(*infopop, frame.right - frame.left, frame.bottom - frame.top, m_topBarShown != 0,
                                 m_bottomBarShown != 0, false);
            infopop->ShowF10Window(1);
            infopop->SetF10Address(address);
        }
        return done(1);
    }
    if (panelName == "new_five_quote") {
        // An explicit request to open the panel cancels the mark that the user closed it.
        m_fiveQuoteClosedByUser = false;
        if (int created = CreateFiveQuotePanel(); created != 1)
            return done(created);
        RECT frame;
        ::GetWindowRect(m_hWnd, &frame);
        // For a frame 1280 wide the left edge is 1280 - 312 = 968, and with the width of 297 the
        // panel ends at 1265, 15 short of the frame's right side. The top is 56 lower when the top
        // bar is shown.
        SetFiveQuotePos(frame.right - frame.left - 312, m_topBarShown ? 385 : 329);
        SetFiveQuoteSize(297, 254);
        return done(1);
    }
    if (panelName == "quote_site_browse") {
        // These two names are answered by HidePanel before it reaches OpenPanel, so the calls do
        // not come back here.
        HidePanel("quote_f10_browse", "public_owner", -1);
        HidePanel("new_five_quote", "public_owner", -1);
        // The page put away for the site browser comes back when the site browser goes.
        if (FindPanelWindow("quote_diagram") && IsPanelVisible("quote_diagram", "public_owner"))
            m_pageUnderSite = true;
        // Must follow the visibility test above, which would find the page already hidden. This
        // call goes through OpenPanel again with flag 0, so the page's host is created if it was
        // not open.
        HidePanel("quote_diagram", "public_owner", -1);
    }
    std::string name = panelName;
    PanelLocation* panel = nullptr;
    for (;;) {
        // The lookup is repeated until the hook leaves the name alone, so panel belongs to the
        // final name. A name the hook changes to must have a description as well.
        std::string before = name;
        panel = m_panelInfo.Lookup(name);
        if (!panel) {
            PanelNotFound(name);
            return done(0);
        }
        if (!OnBeforeOpenPanel(panel, name))
            return done(0);
        if (name == before)
            break;
    }
    const std::string key = panel->name;
    bool open = FindPanelWindow(key) != nullptr;
    // An open panel stays in the kind of host it has now, even if its description lists another;
    // the described position decides just for a panel without a window.
    int kind = open ? GetPanelLocationOf(key) : panel->ParseMode(panel->position);
    CQuorvinView* view = nullptr;
    std::string layout = panel->layout;
    if (kind == PANEL_INLINE) {
        CWaitCursor wait;
        // An open panel keeps the layout it is showing, which may differ from the described one.
        // The docking branch does the same, while a pop-up goes back to the described layout.
        if (open)
            if (CQuorvinView* existing = PanelView(key))
                layout = existing->GetCurrentLayoutName();
        view = CreateInlineWindow(panel, nullptr, flag);
        if (!view)
            return done(0);
        // The target "." makes the view open the layout in itself rather than in a nested layout
        // window.
        view->OpenLayout(".", layout, owner, flag, 0);
    } else if (kind == PANEL_POPUP) {
        view = CreatePopupWindow(panel, nullptr, flag);
        if (!view)
            return done(0);
        int opened = view->OpenLayout(".", panel->layout, owner, flag, 0);
        HWND popup = lookup(m_popupWindows, key);
        if (popup) {
            // The pop-up is shown after its layout has been opened, and a failed layout leaves it
            // hidden. Flag 0 hides a pop-up that was visible, so a caller that wants it back must
            // show it again.
            if (opened && flag) {
                ::ShowWindow(popup, SW_SHOW);
                ::SetFocus(popup);
            } else {
                ::ShowWindow(popup, SW_HIDE);
            }
        }
    } else if (kind == PANEL_DOCKING) {
        // A docking panel with T in its grant starts a program in place of a pane. No window is
        // registered and the result is 1 even when the start fails, so 1 does not prove that
        // FindPanelWindow will find something.
        if (panel->grant.find_first_of("Tt") != std::string::npos) {
            std::string program = GetAppDir() + "Trovex/Fixlet";
            if (!host::hostServices().startProgram(program, ""))
                host::hostLog(host::LOG_LEVEL_ERROR, "CMainFrame::OpenPanel", "启动失败: " + program);
            return done(1);
        }
        if (open)
            if (CQuorvinView* existing = PanelView(key))
                layout = existing->GetCurrentLayoutName();
        view = CreateDockingWindow(panel, nullptr, flag);
        if (!view)
            return done(0);
        view->OpenLayout(".", layout, owner, flag, 0);
        // The docking layout may have moved the pane after its page was drawn.
        if (HWND pane = lookup(m_dockingWindows, key))
            ::RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // A panel of kind PANEL_NONE matches none of the branches and arrives here with no window
    // made.
    return done(1);
}

// Returns the view of the panel's inline host, making the host if there is none. A view passed in
// is handed to a new child frame, which is how Rehost moves a panel; it is not used when a host
// already exists.
CQuorvinView* CMainFrame::CreateInlineWindow(PanelLocation* panel, CQuorvinView* view, int activate)
{
    const std::string& key = panel->name;
    host::hostLog(host::LOG_LEVEL_ENTRY, "CMainFrame::CreateInlineWindow", "PanelName:" + key + " BEGIN");
    // Makes the inline position and size the current ones in the description and puts the former
    // ones last among the alternatives, where LastMode finds them. A panel without an inline mode
    // keeps its description unchanged.
    panel->SwitchMode(PANEL_INLINE);
    if (auto* child = hostObject<CChildFrame>(lookup(m_inlineWindows, key))) {
        if (activate) {
            child->ActivateFrame(SW_SHOWMAXIMIZED);
            MDIActivate(child);
            ::BringWindowToTop(child->m_hWnd);
        }
        MoveToFront(key, activate != 0);
        return child->View();
    }
    auto* child = new CChildFrame(this, view);
    child->SetName(key);
    if (!child->Create(nullptr, panel->caption.c_str(), WS_CHILD | WS_MAXIMIZE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this)) {
        delete child;
        return nullptr;
    }
    // The handle is registered before the window is activated, so PanelView can already find the
    // panel. A new window is shown maximized whatever activate says; the flag decides about
    // activation and the notice to the former front panel.
    m_inlineWindows[key] = child->m_hWnd;
    ::ShowWindow(child->m_hWnd, SW_SHOWMAXIMIZED);
    if (activate) {
        MDIActivate(child);
        ::BringWindowToTop(child->m_hWnd);
    }
    MoveToFront(key, activate != 0);
    return child->View();
}

// The show argument matters for a pop-up that already exists. A new one stays hidden unless its
// description says maximized, and OpenPanel or FloatPanel shows it later.
CQuorvinView* CMainFrame::CreatePopupWindow(PanelLocation* panel, CQuorvinView* view, int show)
{
    const std::string& key = panel->name;
    host::hostLog(host::LOG_LEVEL_ENTRY, "CMainFrame::CreatePopupWindow", "PanelName:" + key + " BEGIN");
    panel->SwitchMode(PANEL_POPUP);
    if (auto* popup = hostObject<CPopupWindow>(lookup(m_popupWindows, key))) {
        ::ShowWindow(popup->m_hWnd, show ? SW_SHOW : SW_HIDE);
        return popup->View();
    }
    auto* popup = new CPopupWindow(this, view);
    popup->m_caption = panel->caption;
    popup->m_layoutName = panel->layout;
    popup->m_panel = *panel;
    // Width and height fall back separately: a described size of "0,500" gives 600 by 500.
    // SwitchMode has run by now, so these are the pop-up's own sizes if the panel has that mode.
    popup->m_initialRect = CRect(0, 0, panel->width > 0 ? panel->width : 600, panel->height > 0 ? panel->height : 400);
    if (!popup->CreatePopup()) {
        delete popup;
        return nullptr;
    }
    ::ShowWindow(popup->m_hWnd, panel->maximize ? SW_SHOWMAXIMIZED : SW_HIDE);
    m_popupWindows[key] = popup->m_hWnd;
    return popup->View();
}

// Reuses the panel's pane or builds a new one, then places it in one of three ways: as a tab of a
// pane on the same side, across the whole edge, or simply docked.
CQuorvinView* CMainFrame::CreateDockingWindow(PanelLocation* panel, CQuorvinView* view, int show)
{
    const std::string& key = panel->name;
    host::hostLog(host::LOG_LEVEL_ENTRY, "CMainFrame::CreateDockingWindow", "PanelName:" + key + " BEGIN");
    panel->SwitchMode(PANEL_DOCKING);
    if (auto* pane = hostObject<CDockableView>(lookup(m_dockingWindows, key))) {
        ShowPane(pane, show ? TRUE : FALSE, FALSE, FALSE);
        if (pane->IsDocked() && pane->CanBeResized())
            RecalcLayout();
        return pane->View();
    }
    const std::string& p = panel->position;
    auto has = [&](const char* letters) { return p.find_first_of(letters) != std::string::npos; };
    // The letters are tested in the order L, R, T, and a position with none of them takes the last
    // value. The alignment bits in it are compared below with those of the other panes.
    DWORD side = has("Ll") ? 0x1400 : has("Rr") ? 0x4100 : has("Tt") ? 0x2800 : 0x8200;
    bool fixed = has("Ff");
    // Fixed panes take ids counting down and the others ids counting up. The range test from 1000
    // to m_nextDockingId below depends on this to pick out the ordinary panes.
    int id = fixed ? m_nextFixedDockingId-- : m_nextDockingId++;
    DWORD barStyle = fixed ? 0 : 15;
    auto* pane = new CDockableView(1, view);
    if (!pane->Create(panel->caption.c_str(), this, CRect(0, 0, panel->width, panel->height), FALSE, UINT(id),
                      WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | side, 32, barStyle)) {
        delete pane;
        return nullptr;
    }
    pane->EnableDocking(CBRS_ALIGN_ANY);
    ::ShowWindow(pane->m_hWnd, show ? SW_SHOW : SW_HIDE);
    // A pane on a side that already has one becomes its tab.
    CDockableView* sibling = nullptr;
    // Of the ordinary panes on this side the one with the highest id wins, so with 1000 and 1002
    // on the left the new pane joins 1002. The new pane has an id in the same range and enters the
    // map after the loop, or it could be chosen as its own sibling.
    for (auto& [otherKey, window] : m_dockingWindows) {
        auto* other = hostObject<CDockableView>(window);
        int otherId = other ? ::GetDlgCtrlID(other->m_hWnd) : 0;
        if (other && otherId >= 1000 && otherId < m_nextDockingId && (other->GetCurrentAlignment() & side & CBRS_ALIGN_ANY))
            if (!sibling || otherId > ::GetDlgCtrlID(sibling->m_hWnd))
                sibling = other;
    }
    m_dockingWindows[key] = pane->m_hWnd;
    // Tabbing comes first: a position with X whose side already holds an ordinary pane becomes a
    // tab and does not span the edge. Fixed panes are left out of tabbing.
    if (sibling && !fixed) {
        pane->AttachToTabWnd(sibling, DM_SHOW, TRUE);
    } else if (has("Xx")) {
        // Spans the whole edge: the panes across it are taken out and docked again after it.
        bool horizontalNew = (side & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        std::vector<std::pair<CBasePane*, CRect>> taken;
        for (auto& [otherKey, window] : m_dockingWindows) {
            auto* view = hostObject<CDockableView>(window);
            if (!view || view == pane)
                continue;
            int otherId = ::GetDlgCtrlID(view->m_hWnd);
            if (otherId < 1000 || otherId >= m_nextDockingId)
                continue;
            // A pane that is a tab moves with its tab group.
            CBasePane* other = view->IsTabbed() ? static_cast<CBasePane*>(view->GetParentTabbedPane()) : view;
            // Several tabs share one parent, so a group already in the list is skipped; otherwise
            // it would be removed and docked twice.
            if (!other || !other->IsDocked() ||
                std::any_of(taken.begin(), taken.end(), [&](auto& t) { return t.first == other; }))
                continue;
            DWORD a = other->GetCurrentAlignment();
            // A new pane at the top or bottom takes out the left and right ones, and a new pane at
            // the left or right takes out the top and bottom ones. A pane on the opposite edge is
            // not in the way and stays.
            bool across = horizontalNew ? (a & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) : (a & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM));
            if (!across)
                continue;
            // The rectangle is read while the pane is still docked and converted from screen to
            // frame coordinates, since it is used to dock the pane again.
            CRect rect;
            ::GetWindowRect(other->m_hWnd, &rect);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
            taken.emplace_back(other, rect);
        }
        // Updates stay locked from the first removal to the last re-docking, so the half-built
        // arrangement is not laid out on screen. The lock must be released before RecalcLayout.
        GetDockingManager()->LockUpdate(TRUE);
        for (auto& [other, rect] : taken)
            GetDockingManager()->RemovePaneFromDockManager(other, FALSE, FALSE);
        // Docked while the crossing panes are away, the new pane gets the full length of the edge,
        // and the others then share what is left.
        DockPane(pane, 0);
        for (auto& [other, rect] : taken) {
            AddPane(other);
            GetDockingManager()->DockPane(other, other->GetCurrentAlignment() & CBRS_ALIGN_ANY, &rect);
        }
        GetDockingManager()->LockUpdate(FALSE);
        RecalcLayout();
    } else {
        DockPane(pane, 0);
    }
    return pane->View();
}

// The stored handle must equal host, so a stale or foreign window closes nothing and gives 0. The
// key must not be a reference into the window maps or m_inlinePanels, because entries are erased
// before it is used again.
int CMainFrame::ClosePanelWindow(HWND host, const std::string& key)
{
    if (!host || !::IsWindow(host))
        return 0;
    PanelLocation* panel = m_panelInfo.Lookup(key);
    if (lookup(m_inlineWindows, key) == host) {
        // The entries go before the close message is posted: the window lives on until the message
        // is handled, but the panel already counts as closed and can be opened anew.
        m_inlineWindows.erase(key);
        std::erase(m_inlinePanels, key);
        ::PostMessage(host, WM_CLOSE, 0, 0);
        ActivateInlineHead(key);
        return 1;
    }
    if (lookup(m_dockingWindows, key) == host) {
        auto* pane = hostObject<CDockableView>(host);
        CRect rect;
        ::GetWindowRect(host, &rect);
        // The size is read and stored before the pane is destroyed, so the next docking of this
        // panel starts with it. If docking is not the current mode, SetModeSize finds the matching
        // alternative.
        if (panel)
            panel->SetModeSize(PANEL_DOCKING, {rect.Width(), rect.Height()});
        m_dockingWindows.erase(key);
        if (pane)
            GetDockingManager()->RemovePaneFromDockManager(pane, TRUE, TRUE);
        else
            ::DestroyWindow(host);
        RecalcLayout();
        return 1;
    }
    if (lookup(m_popupWindows, key) == host) {
        CRect rect;
        ::GetWindowRect(host, &rect);
        if (panel) {
            // Size and maximized state go into the description, from which CreatePopupWindow
            // builds the next pop-up.
            panel->SetModeSize(PANEL_POPUP, {rect.Width(), rect.Height()});
            panel->maximize = ::IsZoomed(host) ? 1 : 0;
        }
        m_popupWindows.erase(key);
        ::PostMessage(host, WM_CLOSE, 0, 0);
        return 1;
    }
    return 0;
}

int CMainFrame::HidePanel(const std::string& name, const std::string& owner, int viewId)
{
    // These two windows are not kept in the panel maps, so they are hidden directly, and the
    // answer is 1 even if they were not open.
    if (name == "new_five_quote") {
        HideFiveQuote();
        return 1;
    }
    if (name == "quote_f10_browse") {
        if (IInfopop* infopop = host::infopopService())
            infopop->ShowF10Window(0);
        return 1;
    }
    PanelLocation* panel = m_panelInfo.Lookup(name);
    // Tested before OpenPanel so that hiding an unknown panel fails quietly instead of prompting
    // the user.
    if (!panel)
        return 0;
    // Opening with flag 0 guarantees a view with its layout before hiding, so a panel that was not
    // open is created on the way. OpenLayout already broadcasts 2 in this case and notifyHidden
    // sends it again, so a layout must cope with hearing it twice.
    if (!OpenPanel(name, owner, viewId, 0))
        return 0;
    const std::string& key = panel->name;
    HWND host = FindPanelWindow(key);
    if (!host)
        return 0;
    CQuorvinView* view = PanelView(key);
    auto notifyHidden = [&] {
        if (view && view->Current())
            view->Current()->context->Broadcast(WM_BIZ_NOTIFY, 2, 0, 1);
    };
    switch (GetPanelLocationOf(key)) {
    case 1:
        std::erase(m_inlinePanels, key);
        if (key == "quote_site_browse" && m_pageUnderSite) {
            // Cleared before the page is reopened, so one hiding of the site browser brings the
            // page back once. OpenPanel puts the page in front itself, which is why this branch
            // leaves without ActivateInlineHead.
            m_pageUnderSite = false;
            ::ShowWindow(host, SW_HIDE);
            notifyHidden();
            OpenPanel("quote_diagram", "public_owner", -1, 1);
            break;
        }
        // The key has just left the list, so the head is now the panel that was behind this one.
        ActivateInlineHead(name);
        ::ShowWindow(host, SW_HIDE);
        notifyHidden();
        break;
    case 3:
        if (auto* pane = hostObject<CDockableView>(host))
            ShowPane(pane, FALSE, FALSE, FALSE);
        // The remaining panes and the document area take over the space the hidden pane had.
        RecalcLayout();
        notifyHidden();
        ActivateInlineHead(name);
        break;
    case 2:
        ::ShowWindow(host, SW_HIDE);
        // Hiding the active pop-up can let another window come forward, so the main frame is
        // raised afterwards with its position and size kept.
        notifyHidden();
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        break;
    }
    return 1;
}

// Moves the panel's view from its host into a new host of another kind (the same view object).
CQuorvinView* CMainFrame::Rehost(PanelLocation* panel, int toKind, bool visible)
{
    const std::string key = panel->name;
    HWND oldHost = FindPanelWindow(key);
    int fromKind = GetPanelLocationOf(key);
    CQuorvinView* view = nullptr;
    if (auto* child = hostObject<CChildFrame>(oldHost); child && fromKind == 1)
        view = child->ReleaseView();
    else if (auto* pane = hostObject<CDockableView>(oldHost); pane && fromKind == 3)
        view = pane->ReleaseView();
    else if (auto* popup = hostObject<CPopupWindow>(oldHost); popup && fromKind == 2)
        view = popup->ReleaseView();
    // Nothing has been moved so far, so a panel without a matching host or view keeps its
    // registration.
    if (!view)
        return nullptr;
    // The view leaves the old host before it closes.
    ::ShowWindow(view->m_hWnd, SW_HIDE);
    ::SetParent(view->m_hWnd, m_hWnd);
    // The old entry must go before the new host is made: FindPanelWindow looks through the maps in
    // a fixed order and could otherwise return the old handle as newHost.
    if (fromKind == 1)
        m_inlineWindows.erase(key), std::erase(m_inlinePanels, key);
    else if (fromKind == 3)
        m_dockingWindows.erase(key);
    else
        m_popupWindows.erase(key);
    // The creating methods switch the description to the new mode, so the new host is built with
    // that mode's position and size. A kind other than 1 or 2 means docking.
    CQuorvinView* result = toKind == 1   ? CreateInlineWindow(panel, view, visible)
                           : toKind == 2 ? CreatePopupWindow(panel, view, visible)
                                         : CreateDockingWindow(panel, view, visible);
    HWND newHost = FindPanelWindow(key);
    // Close the old host now that it holds no view.
    if (fromKind == 3) {
        if (auto* pane = hostObject<CDockableView>(oldHost))
            GetDockingManager()->RemovePaneFromDockManager(pane, TRUE, TRUE);
    } else if (oldHost && ::IsWindow(oldHost)) {
        ::SendMessage(oldHost, WM_CLOSE, 0, 0);
    }
    // Done after the old host has been closed, and skipped when no new host came about.
    if (newHost)
        GetHotKeyManager()->ReplaceBizWnd(oldHost, newHost);
    // The view was hidden for the move, so it is shown again and fitted to its new parent. A
    // docking pane supplies its own content rectangle in place of the full client area.
    if (result) {
        ::ShowWindow(result->m_hWnd, SW_SHOW);
        CRect client;
        ::GetClientRect(::GetParent(result->m_hWnd), &client);
        if (toKind == 3)
            if (auto* pane = hostObject<CDockableView>(newHost))
                client = pane->GetContentRect();
        result->ResizeTo(client.Width(), client.Height());
    }
    RecalcLayout();
    return result;
}

// Behind MaximizePanel and RestorePanel. Inline and docking hosts are exchanged whichever of the
// two was called, and a pop-up toggles by its present state; maximize sets the show state of an
// inline window and the value sent to the layout.
int CMainFrame::MaximizeOrRestore(const std::string& name, const std::string& owner, bool maximize)
{
    PanelLocation* panel = m_panelInfo.Lookup(name);
    if (!panel)
        return 0;
    if (!OpenPanel(name, owner, -1, 0))
        return 0;
    const std::string key = panel->name;
    HWND host = FindPanelWindow(key);
    if (!host)
        return 0;
    // Read after OpenPanel with flag 0, which hides pop-ups and docking panes, so for those it is
    // false. An inline window is not hidden by that call and reports its real state.
    bool visible = ::IsWindowVisible(host);
    CQuorvinView* view = PanelView(key);
    switch (GetPanelLocationOf(key)) {
    case 1:
        if (panel->HasMode(PANEL_DOCKING))
            view = Rehost(panel, PANEL_DOCKING, visible);
        else
            ::ShowWindow(host, maximize ? SW_SHOWMAXIMIZED : SW_RESTORE);
        break;
    case 3:
        view = Rehost(panel, PANEL_INLINE, visible);
        // The new child frame was made without activation if the pane was hidden, so it is shown
        // and activated here.
        if (HWND child = lookup(m_inlineWindows, key)) {
            ::ShowWindow(child, maximize ? SW_SHOWMAXIMIZED : SW_RESTORE);
            if (auto* frame = hostObject<CMDIChildWnd>(child))
                MDIActivate(frame);
        }
        break;
    case 2:
        ::ShowWindow(host, ::IsZoomed(host) ? SW_RESTORE : SW_MAXIMIZE);
        break;
    }
    // OpenPanel above opened the layout under this owner, which is what lets the record be found
    // by name and owner.
    if (view)
        if (CQuorvinView::LayoutRecord* record = view->FindLayoutRecord(view->GetCurrentLayoutName(), owner)) {
            record->context->Broadcast(WM_BIZ_NOTIFY, 6, maximize ? 1 : 2, 0);
            record->context->NotifyFocus(0);
        }
    return 1;
}

int CMainFrame::MaximizePanel(const std::string& name, const std::string& owner) { return MaximizeOrRestore(name, owner, true); }
int CMainFrame::RestorePanel(const std::string& name, const std::string& owner) { return MaximizeOrRestore(name, owner, false); }

// Works as a toggle: an inline or docked panel becomes a pop-up, and a pop-up goes back to its
// previous kind. A panel that is not open is left alone and counts as success.
int CMainFrame::FloatPanel(const std::string& name, const std::string& owner)
{
    PanelLocation* panel = m_panelInfo.Lookup(name);
    if (!panel)
        return 0;
    const std::string key = panel->name;
    int kind = GetPanelLocationOf(key);
    if (kind == 0)
        return 1;
    CQuorvinView* view = nullptr;
    int lParam = 0;
    if (kind == 1 || kind == 3) {
        view = Rehost(panel, PANEL_POPUP, true);
        // CreatePopupWindow leaves a new pop-up hidden, so it has to be shown here.
        if (HWND popup = lookup(m_popupWindows, key))
            ::ShowWindow(popup, SW_SHOW);
        lParam = 3;
    } else {
        // Takes the mode that SwitchMode stored last. A docked "L" with the alternative "P"
        // becomes "P" with {"L"} when floated, so the next call finds "L" and docks it again. If
        // the last mode is neither inline nor docking, nothing moves and no notice is sent.
        int back = panel->LastMode();
        if (back == PANEL_INLINE) {
            view = Rehost(panel, PANEL_INLINE, true);
            lParam = 3;
        } else if (back == PANEL_DOCKING) {
            view = Rehost(panel, PANEL_DOCKING, true);
            lParam = 2;
        }
    }
    if (view)
        if (CQuorvinView::LayoutRecord* record = view->FindLayoutRecord(view->GetCurrentLayoutName(), owner))
            record->context->Broadcast(WM_BIZ_NOTIFY, 6, lParam, 0);
    return 1;
}

int CMainFrame::RenameInlinePanel(const std::string& oldKey, const std::string& newKey)
{
    // The new key must be free in all three window maps, so renaming a panel to its own name is
    // refused too.
    if (FindPanelWindow(newKey)) {
        host::hostServices().messagePrompt(m_hWnd, 0, "命名失败.\n【" + newKey + "】已存在.");
        return 0;
    }
    auto it = m_inlineWindows.find(oldKey);
    if (it == m_inlineWindows.end())
        return 0;
    HWND host = it->second;
    // The window and its place in the order of inline panels stay the same and just the key
    // changes. The panel description keeps its old name, so m_panelInfo.Lookup does not learn the
    // new one from this.
    m_inlineWindows.erase(it);
    m_inlineWindows[newKey] = host;
    for (std::string& k : m_inlinePanels)
        if (k == oldKey)
            k = newKey;
    return 1;
}

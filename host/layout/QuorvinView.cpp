/*
 * Holds the layouts opened inside one panel host and shows one of them at a time. OpenLayout finds
 * or builds the page for an owner and layout name, makes it current, sizes it and tells its
 * windows that they are shown, or passes the request to a nested layout window. The records in
 * m_layouts own the contexts, and m_current points to one of them, so it has to be cleared before
 * its record goes. Size and focus changes of the view are passed on to the current page, while
 * linkage messages and hot keys go to shared managers.
 */
#include "QuorvinView.h"

#include <chrono>

#include "HostLog.h"
#include "HostObjects.h"
#include "F10Window.h"
#include "HostServices.h"
#include "LayoutView.h"
#include "PanelHosts.h"
#include "host/IMainWnd.h"

IMPLEMENT_DYNCREATE(CQuorvinView, CView)

CQuorvinView::CQuorvinView() = default;

CQuorvinView::~CQuorvinView()
{
    // The pointer is cleared before the records it points into are destroyed, so a handler that
    // tests m_current meanwhile finds null instead of a dying record.
    m_current = nullptr;
    m_layouts.clear();
}

// The owner is part of the key, so two owners opening the same layout get separate pages. Null
// means this pair has not been opened here.
CQuorvinView::LayoutRecord* CQuorvinView::FindLayoutRecord(const std::string& layoutName, const std::string& owner)
{
    auto it = m_layouts.find(LayoutKey(owner, layoutName));
    return it == m_layouts.end() ? nullptr : it->second.get();
}

// Returns the existing page or builds one that is registered but not yet current; ShowLayoutView
// makes it current. Null means that the pane or its child windows could not be created, and then
// no record remains.
CLayoutView* CQuorvinView::GetLayoutView(const std::string& layoutName, const std::string& owner)
{
    std::string key = LayoutKey(owner, layoutName);
    if (LayoutRecord* record = FindLayoutRecord(layoutName, owner))
        return record->paneView;
    auto* pane = new CLayoutView;
    // A layout without a name is opened for editing.
    if (layoutName.empty())
        pane->SetEditing(1);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    if (!pane->Create(nullptr, key.c_str(), WS_CHILD | WS_CLIPCHILDREN, client, this, 1)) {
        delete pane;
        return nullptr;
    }
    auto record = std::make_unique<LayoutRecord>();
    record->key = key;
    record->layoutName = layoutName;
    record->paneView = pane;
    record->context = std::make_unique<CLayoutContext>(layoutName);
    pane->SetContext(record->context.get());
    record->context->Load(layoutName); // an unreadable layout gives an empty page
    record->context->SetRootPaneView(pane);
    record->context->SetOwner(this);
    // Taken before the record is moved into the map, after which the local pointer is empty. The
    // context itself does not move.
    CLayoutContext* context = record->context.get();
    // Registered before the child windows are created, so a lookup made during their creation
    // already finds this layout.
    m_layouts[key] = std::move(record);
    if (!CreateLayoutWindows(context, pane)) {
        ::SendMessage(pane->m_hWnd, WM_CLOSE, 0, 0);
        if (::IsWindow(pane->m_hWnd))
            ::DestroyWindow(pane->m_hWnd);
        // The pane window goes first because it was given a bare pointer to the context, and the
        // record that owns the context is erased last. m_current must not outlive that record.
        if (m_current && m_current->key == key)
            m_current = nullptr;
        m_layouts.erase(key);
        return nullptr;
    }
    return pane;
}

// Makes the page current and hides the others that are visible. For a page without a record
// m_current stays as it was, though the visible pages are still hidden.
void CQuorvinView::ShowLayoutView(CLayoutView* paneView)
{
    for (auto& [key, record] : m_layouts) {
        if (record->paneView == paneView) {
            m_current = record.get();
            if (!::IsWindowVisible(paneView->m_hWnd))
                ::ShowWindow(paneView->m_hWnd, SW_SHOW);
        } else if (record->paneView && ::IsWindowVisible(record->paneView->m_hWnd)) {
            ::ShowWindow(record->paneView->m_hWnd, SW_HIDE);
        }
    }
}

// The target "." means this view, and so does an empty one once a layout is shown; an empty target
// before that fails with 0. Another target names a layout window inside the current page.
int CQuorvinView::OpenLayout(const std::string& target, const std::string& layoutName,
                             const std::string& owner, int show, int extra)
{
    auto started = std::chrono::steady_clock::now();
    host::hostLog(host::LOG_LEVEL_ENTRY, "CQuorvinView::OpenLayout",
                  "Target:" + target + ", LayoutName:" + layoutName + " BEGIN:");
    auto finish = [&](int result) {
        long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        host::hostLog(host::LOG_LEVEL_ENTRY, "CQuorvinView::OpenLayout",
                      "END:" + std::to_string(result) + " " + std::to_string(ms) + "ms");
        return result;
    };
    if (target == "." || (target.empty() && m_current)) {
        if (target.empty()) {
            // An empty target names this view itself once a layout is shown.
        }
        CLayoutView* pane = GetLayoutView(layoutName, owner);
        if (!pane || !::IsWindow(pane->m_hWnd))
            return finish(0);
        ShowLayoutView(pane);
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        pane->MoveAndLayout(client);
        ::RedrawWindow(pane->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // ShowLayoutView has just set m_current to this page's record, so it is not null here. The
        // page is laid out and drawn before its windows hear that they are shown.
        CLayoutContext* context = m_current->context.get();
        context->Broadcast(WM_BIZ_NOTIFY, show ? 1 : 2, 0, 1);
        context->NotifyFocus(0);
        if (extra)
            context->Broadcast(WM_BIZ_NOTIFY, 8, extra, 0);
        m_opened = 1;
        return finish(1);
    }
    if (!m_current)
        return finish(0);
    ILayoutWindow* nested = m_current->context->FindLayoutWindow(target);
    if (!nested) {
        char text[512];
        std::snprintf(text, sizeof text, "打开子布局[%s]失败.\ntarget=%s", layoutName.c_str(), target.c_str());
        host::hostServices().messagePrompt(m_hWnd, 0, text);
        return finish(0);
    }
    // The nested window's own result is not passed on: once the target is found the answer is 1.
    nested->OpenLayout(".", layoutName, owner, show, extra);
    m_opened = 1;
    return finish(1);
}

// Resizes the docking pane around this view. In another kind of host nothing happens and 0 is
// returned.
int CQuorvinView::ResizeHost(int cx, int cy)
{
    CWnd* parent = CWnd::FromHandle(::GetParent(m_hWnd));
    auto* pane = dynamic_cast<CDockableView*>(parent);
    if (!pane)
        return 0;
    pane->MoveWindow(0, 0, cx, cy, TRUE);
    // A docked pane keeps the size its band has in the docking manager: the band takes the new
    // size across its side, or the frame's next layout would put the old one back.
    if (auto* site = dynamic_cast<CMDIFrameWndEx*>(pane->GetDockSiteFrameWnd())) {
        const auto& docked = site->GetDockingManager()->DockedPanes();
        for (size_t i = 0; i < docked.size(); ++i)
            if (docked[i].pane == pane) {
                const bool across = docked[i].side == CBRS_ALIGN_TOP || docked[i].side == CBRS_ALIGN_BOTTOM;
                // The band keeps one measure, its thickness. For a request of 300 by 200 a pane at
                // the top or bottom stores 200, and one at the left or right stores 300.
                site->GetDockingManager()->SetDockedSize(int(i), across ? cy : cx);
                return 1;
            }
    }
    // Reached when the pane is not in the docked list, for instance while it floats: its parent
    // frame is laid out again, or the dock site if the parent is no frame.
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(::GetParent(pane->m_hWnd))))
        frame->RecalcLayout(TRUE);
    else if (CFrameWnd* site = pane->GetDockSiteFrameWnd())
        site->RecalcLayout(TRUE);
    return 1;
}

int CQuorvinView::AddLinkageListener(int msgId, IBizWindow* listener)
{
    return GetLinkageMsgManager()->AddListener(msgId, listener);
}

int CQuorvinView::RemoveLinkageListener(int msgId, IBizWindow* listener)
{
    return GetLinkageMsgManager()->RemoveListener(msgId, listener);
}

// Asks the open layouts in turn which one contains the window; an empty string means none does.
std::string CQuorvinView::GetLayoutKeyOf(IBizWindow* window)
{
    for (auto& [key, record] : m_layouts)
        if (record->context->ContainsWindow(window))
            return key;
    return std::string();
}

int CQuorvinView::SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post)
{
    // The F10 page is brought to the message's target before the listeners run. Without a main
    // window this part is skipped and the message is still dispatched.
    if (auto* main = static_cast<IMainWnd*>(GetObjectManager()->GetObject("IMainWnd", nullptr))) {
        if (msgId != 10006)
            main->ShowPanel("quote_f10_browse", 3, "public_owner");
        host::followF10Target(*main, msgId, param);
    }
    return GetLinkageMsgManager()->Dispatch(msgId, param, extra, post);
}

int CQuorvinView::RegisterHotKey(int kind, int first, int second, IBizWindow* window)
{
    return GetHotKeyManager()->Register(kind, first, second, window);
}

int CQuorvinView::UnregisterHotKey(int first, int second, IBizWindow* window)
{
    return GetHotKeyManager()->Unregister(first, second, window);
}

// For a docking pane this is the id CreateDockingWindow gave it.
int CQuorvinView::GetHostId() { return ::GetDlgCtrlID(::GetParent(m_hWnd)); }

// Applies to pop-up hosts; a view in another host leaves the caption alone and returns 0.
int CQuorvinView::SetHostCaption(const std::string& caption)
{
    auto* popup = dynamic_cast<CPopupWindow*>(CWnd::FromHandle(::GetParent(m_hWnd)));
    if (!popup)
        return 0;
    popup->SetWindowText(caption.c_str());
    return 1;
}

void CQuorvinView::ResizeTo(int cx, int cy)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    MoveWindow(0, 0, cx, cy, TRUE);
    // MoveWindow leads to OnSize when the size changes, so the page is also laid out here for a
    // call with the same size.
    if (m_current && m_current->paneView)
        m_current->paneView->MoveAndLayout(CRect(0, 0, cx, cy));
}

BOOL CQuorvinView::OnEraseBkgnd(CDC* dc)
{
    // Once a layout has been opened the page covers the view, and reporting the background as
    // erased avoids flicker under it.
    if (m_opened)
        return TRUE;
    return CView::OnEraseBkgnd(dc);
}

int CQuorvinView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    // The base class's activation is used inside an MDI child. In other hosts MA_ACTIVATE
    // activates the window and still lets the click through.
    if (dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(::GetParent(m_hWnd))))
        return CView::OnMouseActivate(desktop, hitTest, message);
    return MA_ACTIVATE;
}

void CQuorvinView::OnSetFocus(CWnd* oldWnd)
{
    CView::OnSetFocus(oldWnd);
    // The view passes the focus on to its current page; before the first layout there is nothing
    // to tell.
    if (m_current)
        m_current->context->NotifyFocus(0);
}

void CQuorvinView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // Whoever sizes the view (its container, a splitter, the docking layout), the shown page
    // follows with its layout's proportions.
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // Sizes can arrive while the view is being created, before a page exists, hence the checks.
    if (m_current && m_current->paneView && m_current->paneView->m_hWnd)
        m_current->paneView->MoveAndLayout(client);
}

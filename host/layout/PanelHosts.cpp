#include "PanelHosts.h"

#include "HostLog.h"
#include "HostServices.h"
#include "QuorvinView.h"
#include "platform/dialogtemplate.h"

namespace {
constexpr UINT SC_CLOSE = 0xF060;
}

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWndEx)
IMPLEMENT_DYNCREATE(CDockableView, CDockablePane)

bool HostView(CWnd* host, CQuorvinView*& view)
{
    CRect client;
    ::GetClientRect(host->m_hWnd, &client);
    if (view && view->m_hWnd && ::IsWindow(view->m_hWnd)) {
        ::SetParent(view->m_hWnd, host->m_hWnd);
        ::SetWindowLongPtr(view->m_hWnd, GWLP_ID, PANEL_VIEW_ID);
        ::ShowWindow(view->m_hWnd, SW_SHOW);
        view->ResizeTo(client.Width(), client.Height());
        return true;
    }
    if (!view)
        view = new CQuorvinView;
    if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, host, PANEL_VIEW_ID)) {
        delete view;
        view = nullptr;
        return false;
    }
    return true;
}

// ---- CChildFrame ------------------------------------------------------------------------------

CQuorvinView* CChildFrame::ReleaseView()
{
    CQuorvinView* view = m_view;
    m_view = nullptr;
    m_pViewActive = nullptr;
    return view;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& create)
{
    BOOL ok = CMDIChildWndEx::PreCreateWindow(create);
    create.dwExStyle &= ~WS_EX_CLIENTEDGE;
    create.style &= ~WS_CAPTION;
    return ok;
}

int CChildFrame::OnCreate(LPCREATESTRUCT create)
{
    if (CMDIChildWndEx::OnCreate(create) == -1)
        return -1;
    if (HostView(this, m_view))
        SetActiveView(reinterpret_cast<CView*>(m_view), FALSE);
    return 0;
}

void CChildFrame::OnSize(UINT type, int cx, int cy)
{
    CMDIChildWndEx::OnSize(type, cx, cy);
    // The size of the client itself: a maximise notice may come without one.
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    cx = client.Width();
    cy = client.Height();
    if (m_view && m_view->m_hWnd && ::IsWindow(m_view->m_hWnd)) {
        host::hostLog(host::LOG_LEVEL_DEBUG, "CChildFrame::OnSize",
                      "CChildFrame[" + m_name + "]改变大小为长" + std::to_string(cx) + ", 宽" + std::to_string(cy));
        m_view->ResizeTo(cx, cy);
    }
}

void CChildFrame::ActivateFrame(int showCommand)
{
    if (m_view && m_view->m_hWnd)
        ::ShowWindow(m_view->m_hWnd, showCommand == -1 ? SW_SHOW : showCommand);
    CMDIChildWndEx::ActivateFrame(showCommand);
}

void CChildFrame::OnClose()
{
    HWND frame = m_mainFrame ? m_mainFrame->m_hWnd : ::GetAncestor(m_hWnd, GA_ROOT);
    ::SendMessage(frame, 0x0400 + 1, reinterpret_cast<WPARAM>(m_hWnd), 0);
    CMDIChildWndEx::OnClose();
}

// ---- CDockableView ----------------------------------------------------------------------------

CQuorvinView* CDockableView::ReleaseView()
{
    CQuorvinView* view = m_view;
    m_view = nullptr;
    return view;
}

int CDockableView::OnCreate(LPCREATESTRUCT create)
{
    if (CDockablePane::OnCreate(create) == -1)
        return -1;
    ModifyStyle(WS_CAPTION, 0);
    HostView(this, m_view);
    return 0;
}

void CDockableView::AdjustLayout()
{
    CDockablePane::AdjustLayout();
    if (m_hWnd && m_view && m_view->m_hWnd) {
        CRect content = GetContentRect();
        ::MoveWindow(m_view->m_hWnd, content.left, content.top, content.Width(), content.Height(), TRUE);
        m_view->ResizeTo(content.Width(), content.Height());
        ::MoveWindow(m_view->m_hWnd, content.left, content.top, content.Width(), content.Height(), TRUE);
    }
}

void CDockableView::OnSize(UINT type, int cx, int cy)
{
    CDockablePane::OnSize(type, cx, cy);
    AdjustLayout();
}

CTabbedPane* CDockableView::CreateTabbedPane()
{
    CTabbedPane* tabbed = CDockablePane::CreateTabbedPane();
    if (tabbed)
        tabbed->EnableGripper(TRUE);
    return tabbed;
}

void CDockableView::PostNcDestroy()
{
    // The pane leaves its frame's docking manager (the base does that) before it may go:
    // the frame would otherwise reach a freed pane when it goes itself.
    m_bAutoDestroy = m_deleteOnDestroy ? TRUE : FALSE;
    CDockablePane::PostNcDestroy();
}

// ---- CPopupWindow -----------------------------------------------------------------------------

namespace {

const platform::DialogTemplate& popupTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 317;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                  WS_CLIPCHILDREN;
        d.cx = 325;
        d.cy = 286;
        d.caption = "Popup window";
        d.pointSize = 9;
        d.faceName = "宋体";
        return d;
    }();
    return t;
}

} // namespace

CPopupWindow::CPopupWindow(CWnd* parent, CQuorvinView* view)
    : m_view(view), m_owner(parent ? parent->GetSafeHwnd() : nullptr)
{
}

CQuorvinView* CPopupWindow::ReleaseView()
{
    CQuorvinView* view = m_view;
    m_view = nullptr;
    return view;
}

// Made without a parent (a window of its own on the desktop); the owner only gets the
// foreground back.
BOOL CPopupWindow::CreatePopup() { return CreateIndirect(popupTemplate(), nullptr); }

BOOL CPopupWindow::OnInitDialog()
{
    CDialog::OnInitDialog();
    HostView(this, m_view);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_initialRect.Width(), m_initialRect.Height(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    if (m_view)
        m_view->ResizeTo(client.Width(), client.Height());
    SetWindowText(m_caption.c_str());
    CenterWindow();
    return TRUE;
}

void CPopupWindow::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (m_view)
        m_view->ResizeTo(cx, cy);
}

void CPopupWindow::hideForOwner()
{
    ShowWindow(SW_HIDE);
    if (m_owner && ::IsWindow(m_owner))
        ::SetWindowPos(m_owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CPopupWindow::OnSysCommand(UINT command, LPARAM lParam)
{
    if ((command & 0xFFF0) == SC_CLOSE) {
        hideForOwner();
        return;
    }
    CDialog::OnSysCommand(command, lParam);
}

// Esc closes a pop-up the way its close button does: hidden, its pages kept for the next show.
void CPopupWindow::OnCancel() { hideForOwner(); }

void CPopupWindow::OnDestroy()
{
    if (m_owner && ::IsWindow(m_owner))
        ::SetWindowPos(m_owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CDialog::OnDestroy();
}

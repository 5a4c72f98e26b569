// MDI: the client window that holds the child frames (activation, next and previous,
// maximised children filling the client), the MDI frame and child classes.
#include <algorithm>

#include "FramesInternal.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace platform::frames {

UINT mdiChangedMessage()
{
    static UINT message = ::RegisterWindowMessage("QuorvinMdiChildrenChanged");
    return message;
}

namespace {

constexpr const char* activeProperty = "QuorvinMdiActive";
constexpr const char* maximizedProperty = "QuorvinMdiMaximized";

std::vector<HWND> childrenInZOrder(HWND client)
{
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(client, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND activeChild(HWND client)
{
    HWND active = HWND(::GetProp(client, activeProperty));
    return ::IsWindow(active) && ::GetParent(active) == client ? active : nullptr;
}

bool maximizedMode(HWND client)
{
    return ::GetProp(client, maximizedProperty) != nullptr;
}

// A maximised child's client area covers the MDI client exactly; its frame lies outside.
void fitMaximized(HWND client, HWND child)
{
    RECT area;
    ::GetClientRect(client, &area);
    DWORD style = DWORD(::GetWindowLong(child, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLong(child, GWL_EXSTYLE));
    ::AdjustWindowRectEx(&area, style, FALSE, exStyle);
    ::SetWindowPos(child, nullptr, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tells the frame that its children changed (the MDI tabs follow).
void notifyFrame(HWND client)
{
    if (HWND frame = ::GetParent(client))
        ::SendMessage(frame, mdiChangedMessage(), 0, 0);
}

void activate(HWND client, HWND child)
{
    HWND previous = activeChild(client);
    if (child == previous)
        return;
    ::SetProp(client, activeProperty, HANDLE(child));
    if (child) {
        ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (maximizedMode(client))
            fitMaximized(client, child);
        if (!::IsWindowVisible(child))
            ::ShowWindow(child, SW_SHOWNA);
    }
    if (previous) {
        ::SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        ::SendMessage(previous, WM_MDIACTIVATE, WPARAM(previous), LPARAM(child));
    }
    if (child) {
        ::SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        ::SendMessage(child, WM_MDIACTIVATE, WPARAM(previous), LPARAM(child));
        ::SendMessage(child, WM_CHILDACTIVATE, 0, 0);
    }
    notifyFrame(client);
}

LRESULT CALLBACK mdiClientProcedure(HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MDIACTIVATE:
        if (HWND(wParam) && ::GetParent(HWND(wParam)) == client)
            activate(client, HWND(wParam));
        return 0;
    case WM_MDIGETACTIVE:
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = maximizedMode(client) ? TRUE : FALSE;
        return LRESULT(activeChild(client));
    case WM_MDINEXT: {
        std::vector<HWND> order = childrenInZOrder(client);
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [](HWND w) { return !::IsWindowVisible(w); }),
                    order.end());
        if (order.size() < 2)
            return 0;
        HWND current = HWND(wParam) ? HWND(wParam) : activeChild(client);
        if (lParam) {
            activate(client, order.back());
        } else {
            HWND next = order[0] == current ? order[1] : order[0];
            activate(client, next);
            // The one left goes to the bottom, so repeated "next" visits every child.
            ::SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_MDIMAXIMIZE: {
        HWND child = HWND(wParam);
        if (!child || ::GetParent(child) != client)
            return 0;
        if (!maximizedMode(client)) {
            RECT normal;
            ::GetWindowRect(child, &normal);
            ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&normal), 2);
            auto* saved = new RECT(normal);
            if (auto* old = static_cast<RECT*>(::GetProp(child, "QuorvinMdiNormal")))
                delete old;
            ::SetProp(child, "QuorvinMdiNormal", HANDLE(saved));
        }
        ::SetProp(client, maximizedProperty, HANDLE(1));
        fitMaximized(client, child);
        ::SendMessage(child, WM_SIZE, SIZE_MAXIMIZED, 0);
        activate(client, child);
        return 0;
    }
    case WM_MDIRESTORE: {
        HWND child = HWND(wParam);
        if (!child || ::GetParent(child) != client)
            return 0;
        ::RemoveProp(client, maximizedProperty);
        if (auto* normal = static_cast<RECT*>(::GetProp(child, "QuorvinMdiNormal")))
            ::SetWindowPos(child, nullptr, normal->left, normal->top, normal->right - normal->left,
                           normal->bottom - normal->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_MDIDESTROY:
        if (HWND(wParam) && ::GetParent(HWND(wParam)) == client)
            ::DestroyWindow(HWND(wParam));
        return 0;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_DESTROY) {
            HWND going = HWND(lParam);
            ::SetProp(going, "QuorvinMdiClosing", HANDLE(1));
            if (auto* normal = static_cast<RECT*>(::RemoveProp(going, "QuorvinMdiNormal")))
                delete normal;
            if (going == activeChild(client) || HWND(::GetProp(client, activeProperty)) == going) {
                ::SetProp(client, activeProperty, nullptr);
                for (HWND other : childrenInZOrder(client))
                    if (other != going && ::IsWindowVisible(other)) {
                        activate(client, other);
                        break;
                    }
            }
            notifyFrame(client);
            ::RemoveProp(going, "QuorvinMdiClosing");
        }
        return 0;
    case WM_SIZE:
        if (maximizedMode(client))
            for (HWND child : childrenInZOrder(client))
                fitMaximized(client, child);
        return 0;
    case WM_ERASEBKGND: {
        RECT area;
        ::GetClientRect(client, &area);
        ::FillRect(HDC(wParam), &area, ::GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    case WM_DESTROY:
        ::RemoveProp(client, activeProperty);
        ::RemoveProp(client, maximizedProperty);
        break;
    default:
        break;
    }
    return ::DefWindowProc(client, message, wParam, lParam);
}

} // namespace

const char* mdiClientClassName()
{
    static const char* name = [] {
        WNDCLASS description{};
        description.lpfnWndProc = mdiClientProcedure;
        description.hCursor = LoadCursor(nullptr, IDC_ARROW);
        description.lpszClassName = "MDIClient";
        RegisterClass(&description);
        return "MDIClient";
    }();
    return name;
}

} // namespace platform::frames

using namespace platform::frames;

// CMDIFrameWnd ---------------------------------------------------------------------------

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT create, CCreateContext*)
{
    return CreateClient(create, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    CRect client;
    GetClientRect(&client);
    m_hWndMDIClient = ::CreateWindowEx(0, mdiClientClassName(), "",
                                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                       client.left, client.top, client.Width(), client.Height(),
                                       m_hWnd, reinterpret_cast<HMENU>(uintptr_t(AFX_IDW_PANE_FIRST)),
                                       nullptr, nullptr);
    return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::RecalcLayout(BOOL notify)
{
    CFrameWnd::RecalcLayout(notify);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    if (!m_hWndMDIClient)
        return nullptr;
    HWND active = HWND(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, LPARAM(maximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    if (m_hWndMDIClient && child)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(child->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDINext()
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev()
{
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child)
{
    if (m_hWndMDIClient && child)
        ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(child->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* child)
{
    if (m_hWndMDIClient && child)
        ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, WPARAM(child->GetSafeHwnd()), 0);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    if (CMDIChildWnd* child = MDIGetActive())
        return child->GetActiveView();
    return CFrameWnd::GetActiveView();
}

// CMDIChildWnd ---------------------------------------------------------------------------

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& create)
{
    create.style |= WS_CHILD | WS_CLIPSIBLINGS;
    return CFrameWnd::PreCreateWindow(create);
}

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                          CMDIFrameWnd* parent, CCreateContext* context)
{
    if (!parent || !parent->m_hWndMDIClient)
        return FALSE;
    m_strTitle = windowName ? windowName : "";
    m_pCreatingContext = context;
    CRect area(rect);
    if (area.IsRectEmpty()) {
        CRect client;
        ::GetClientRect(parent->m_hWndMDIClient, &client);
        area = CRect(0, 0, std::max(100, client.Width() * 3 / 4),
                     std::max(80, client.Height() * 3 / 4));
    }
    bool maximize = style & WS_MAXIMIZE;
    style &= ~(WS_MAXIMIZE | WS_VISIBLE);
    BOOL made = CWnd::CreateEx(0, className, windowName, style | WS_CHILD, area.left, area.top,
                               area.Width(), area.Height(), parent->m_hWndMDIClient, nullptr,
                               context);
    m_pCreatingContext = nullptr;
    if (!made)
        return FALSE;
    if (maximize)
        MDIMaximize();
    ::ShowWindow(m_hWnd, SW_SHOWNA);
    MDIActivate();
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
    if (!frame)
        frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    return Create(nullptr, m_strTitle.c_str(), style, CRect(0, 0, 0, 0), frame, context);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND client = ::GetParent(m_hWnd);
    return client ? dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(client)))
                  : nullptr;
}

void CMDIChildWnd::MDIActivate()
{
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIACTIVATE, WPARAM(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize()
{
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIMAXIMIZE, WPARAM(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore()
{
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIRESTORE, WPARAM(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy()
{
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIDESTROY, WPARAM(m_hWnd), 0);
}

BOOL CMDIChildWnd::IsMaximized() const
{
    HWND client = ::GetParent(m_hWnd);
    return client && ::GetProp(client, "QuorvinMdiMaximized") != nullptr;
}

void CMDIChildWnd::ActivateFrame(int showCommand)
{
    if (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_MAXIMIZE) {
        ::ShowWindow(m_hWnd, SW_SHOWNA);
        MDIMaximize();
        return;
    }
    if (showCommand == SW_RESTORE) {
        MDIRestore();
        MDIActivate();
        return;
    }
    if (showCommand == SW_HIDE) {
        ShowWindow(SW_HIDE);
        return;
    }
    ::ShowWindow(m_hWnd, SW_SHOWNA);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameMenu(HMENU) {}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MDIACTIVATE:
        if (HWND(lParam) == m_hWnd) {
            if (CView* view = GetActiveView())
                view->OnActivateFrame(WA_ACTIVE, this);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        MDIActivate();
        break;
    case WM_CLOSE: {
        // Our own frame is closed through the MDI client, which picks the next active child.
        LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
        return result;
    }
    default:
        break;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// MDI: the client window that holds the child frames (activation, next and previous,
// maximised children filling the client, a maximised child's icon and buttons in the frame's
// menu bar), the MDI frame and child classes.
#include <algorithm>

#include "platform/winctrl.h"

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
constexpr const char* barButtonsProperty = "QuorvinMdiBarButtons";
// System commands of a child's buttons and window menu.
constexpr UINT kMinimizeCommand = 0xF020, kMaximizeCommand = 0xF030, kCloseCommand = 0xF060,
               kRestoreCommand = 0xF120;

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

// The items a maximised active child has in its frame's menu bar: its icon at the left (a
// pop-up with the child's window menu, item data the child) and its minimise, restore and close
// buttons right-justified at the right (commands SC_MINIMIZE, SC_RESTORE, SC_CLOSE, which the
// frame hands to the child as WM_SYSCOMMAND).
struct BarButtons {
    HMENU bar = nullptr;
    HWND child = nullptr;
    HMENU windowMenu = nullptr;
};

bool isButtonItem(HMENU bar, int position)
{
    MENUITEMINFO info{};
    info.fMask = MIIM_BITMAP;
    return GetMenuItemInfo(bar, UINT(position), TRUE, &info) &&
           (info.hbmpItem == HBMMENU_SYSTEM || info.hbmpItem == HBMMENU_MBAR_MINIMIZE ||
            info.hbmpItem == HBMMENU_MBAR_RESTORE || info.hbmpItem == HBMMENU_MBAR_CLOSE);
}

// The frame lays its bar out again: the bar may take another number of rows now.
void refreshFrame(HWND client)
{
    HWND frame = ::GetParent(client);
    if (!frame)
        return;
    RECT before, after;
    ::GetClientRect(frame, &before);
    ::SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::GetClientRect(frame, &after);
    if (!::EqualRect(&before, &after))
        ::SendMessage(frame, WM_SIZE, ::IsZoomed(frame) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                      MAKELPARAM(WORD(after.right), WORD(after.bottom)));
}

// Takes the items out of the bar they were put in; answers whether there were any.
bool removeBarButtons(HWND client)
{
    auto* buttons = static_cast<BarButtons*>(::RemoveProp(client, barButtonsProperty));
    if (!buttons)
        return false;
    if (::IsMenu(buttons->bar))
        for (int i = ::GetMenuItemCount(buttons->bar) - 1; i >= 0; --i)
            if (isButtonItem(buttons->bar, i))
                ::RemoveMenu(buttons->bar, UINT(i), MF_BYPOSITION);
    if (::IsMenu(buttons->windowMenu))
        ::DestroyMenu(buttons->windowMenu);
    delete buttons;
    return true;
}

bool putBarButtons(HWND client, HWND child)
{
    HMENU bar = ::GetMenu(::GetParent(client));
    if (!bar)
        return false;
    BarButtons* buttons = new BarButtons{bar, child, ::CreatePopupMenu()};
    ::AppendMenu(buttons->windowMenu, MF_STRING, kRestoreCommand, "还原(&R)");
    ::AppendMenu(buttons->windowMenu, MF_STRING, kMinimizeCommand, "最小化(&N)");
    ::AppendMenu(buttons->windowMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(buttons->windowMenu, MF_STRING, kCloseCommand, "关闭(&C)");
    ::InsertMenu(bar, 0, MF_BYPOSITION | MF_BITMAP | MF_POPUP, UINT_PTR(buttons->windowMenu),
                 reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM));
    MENUITEMINFO data{};
    data.fMask = MIIM_DATA;
    data.dwItemData = ULONG_PTR(child);
    ::SetMenuItemInfo(bar, 0, TRUE, &data);
    ::AppendMenu(bar, MF_BITMAP | MF_RIGHTJUSTIFY, kMinimizeCommand,
                 reinterpret_cast<LPCSTR>(HBMMENU_MBAR_MINIMIZE));
    ::AppendMenu(bar, MF_BITMAP, kRestoreCommand, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_RESTORE));
    ::AppendMenu(bar, MF_BITMAP, kCloseCommand, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_CLOSE));
    ::SetProp(client, barButtonsProperty, HANDLE(buttons));
    return true;
}

// The frame's menu bar shows the buttons of the active child exactly while it is maximised.
void updateBarButtons(HWND client)
{
    HWND active = activeChild(client);
    HWND wanted = maximizedMode(client) && active && !::GetProp(active, "QuorvinMdiClosing") ? active : nullptr;
    HWND frame = ::GetParent(client);
    HMENU bar = frame ? ::GetMenu(frame) : nullptr;
    auto* buttons = static_cast<BarButtons*>(::GetProp(client, barButtonsProperty));
    if (buttons && wanted && buttons->child == wanted && buttons->bar == bar && ::IsMenu(bar))
        return;
    bool changed = removeBarButtons(client);
    if (wanted)
        changed = putBarButtons(client, wanted) || changed;
    if (changed)
        refreshFrame(client);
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
    updateBarButtons(client);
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
        if (::IsIconic(child))
            ::ShowWindow(child, SW_RESTORE);
        ::SetProp(client, maximizedProperty, HANDLE(1));
        fitMaximized(client, child);
        ::SendMessage(child, WM_SIZE, SIZE_MAXIMIZED, 0);
        activate(client, child);
        updateBarButtons(client);
        return 0;
    }
    case WM_MDIRESTORE: {
        HWND child = HWND(wParam);
        if (!child || ::GetParent(child) != client)
            return 0;
        ::RemoveProp(client, maximizedProperty);
        if (::IsIconic(child))
            ::ShowWindow(child, SW_RESTORE);
        if (auto* normal = static_cast<RECT*>(::GetProp(child, "QuorvinMdiNormal")))
            ::SetWindowPos(child, nullptr, normal->left, normal->top, normal->right - normal->left,
                           normal->bottom - normal->top, SWP_NOZORDER | SWP_NOACTIVATE);
        updateBarButtons(client);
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
            updateBarButtons(client);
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
        if (removeBarButtons(client) && ::IsWindow(::GetParent(client)))
            ::DrawMenuBar(::GetParent(client));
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

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A system command chosen in the menu bar (a maximised child's buttons and window menu) is
    // the active child's.
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) >= 0xF000 && m_hWndMDIClient) {
        if (HWND child = HWND(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0))) {
            ::SendMessage(child, WM_SYSCOMMAND, LOWORD(wParam), lParam);
            return 0;
        }
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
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
    // The buttons and window menu of a maximised child (and the caption's of a restored one):
    // restoring and maximising go through the MDI client; a minimised child leaves the
    // maximised mode first. Closing is the default (WM_CLOSE).
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case kRestoreCommand:
            if (IsMaximized() || ::IsIconic(m_hWnd)) {
                MDIRestore();
                MDIActivate();
            }
            return 0;
        case kMaximizeCommand:
            MDIMaximize();
            return 0;
        case kMinimizeCommand:
            if (IsMaximized())
                MDIRestore();
            ::ShowWindow(m_hWnd, SW_MINIMIZE);
            return 0;
        default:
            break;
        }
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

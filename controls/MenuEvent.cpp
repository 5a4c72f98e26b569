// The check-item menu: a message-filter hook for the time of the menu takes the clicks and
// Enter presses on check items before the menu loop sees them.
#include "controls/MenuEvent.h"

#include "common/PerformanceTesting.h"

#include "platform/winctrl.h"
#include "platform/winuser.h"

namespace {

// One menu is tracked at a time on the interface thread.
CMenuEvent* g_tracked = nullptr;
HHOOK g_hook = nullptr;

} // namespace

CMenuEvent::CMenuEvent() = default;

CMenuEvent::~CMenuEvent()
{
    if (g_tracked == this)
        g_tracked = nullptr;
    DestroyMenu();
}

int CMenuEvent::TrackPopupMenuEvent(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    CMenuEvent* outer = g_tracked;
    HHOOK outerHook = g_hook;
    g_tracked = this;
    m_pressTaken = false;
    g_hook = ::SetWindowsHookEx(WH_MSGFILTER, &CMenuEvent::MenuInputFilter, nullptr,
                                ::GetCurrentThreadId());
    const int result = TrackPopupMenu(flags, x, y, owner, rect);
    if (g_hook)
        ::UnhookWindowsHookEx(g_hook);
    g_hook = outerHook;
    g_tracked = outer;
    return result;
}

LRESULT CALLBACK CMenuEvent::MenuInputFilter(int code, WPARAM wParam, LPARAM lParam)
{
    CPerformanceTesting probe("CMenuEvent::MenuInputFilter");
    if (code == MSGF_MENU && g_tracked && lParam &&
        g_tracked->OnMenuInput(*reinterpret_cast<MSG*>(lParam)) == 1)
        return 1;
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

int CMenuEvent::OnMenuInput(MSG& message)
{
    int byPoint = 0;
    switch (message.message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The drawn menu chooses an item on the release: the release of a press that toggled
        // a check item goes with it.
        if (m_pressTaken) {
            m_pressTaken = false;
            return 1;
        }
        return 0;
    case WM_KEYDOWN:
        if (message.wParam != VK_RETURN)
            return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        byPoint = 1;
        break;
    default:
        return 0;
    }
    int state = 0;
    const int id = GetCurSelMenuID(state, message.hwnd, m_hMenu, message.pt, byPoint);
    if (id < 0 || !m_checkIds.count(UINT(id)) || !m_notify || !m_notify->OnCheck(this, UINT(id)))
        return 0;
    // Flipping the item's grayed state and back makes the open menu draw it again, with its
    // new check mark, and leaves the item as it was.
    const UINT grayed = state & (MFS_GRAYED | MFS_DISABLED);
    EnableMenuItem(UINT(id), MF_BYCOMMAND | (grayed ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(UINT(id), MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED));
    m_pressTaken = byPoint != 0;
    return 1;
}

int CMenuEvent::GetCurSelMenuID(int& state, HWND window, HMENU menu, POINT point, int byPoint)
{
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        char text[256] = {};
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA |
                     MIIM_STRING | MIIM_BITMAP | MIIM_FTYPE;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!::GetMenuItemInfo(menu, UINT(position), TRUE, &info))
            continue;
        if (info.hSubMenu) {
            const int found = GetCurSelMenuID(state, window, info.hSubMenu, point, byPoint);
            if (found >= 0)
                return found;
            continue;
        }
        state = int(info.fState & 3);
        if (!(info.fState & MFS_HILITE))
            continue;
        if (!byPoint)
            return int(info.wID);
        RECT item{};
        if (::GetMenuItemRect(window, menu, UINT(position), &item) && ::PtInRect(&item, point))
            return int(info.wID);
        return -1;
    }
    return -1;
}

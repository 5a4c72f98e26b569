// Menus that behave like a real menu bar although their titles are drawn: each popup is opened
// with TrackPopupMenu; a message-filter hook during the popup slides to another title under the
// mouse and moves along the titles with Left and Right, and a keyboard hook for the life of the
// bar opens a title with Alt and its letter. Escape closes the popup and leaves its title
// highlighted; a second Escape clears the highlight.
#include <cctype>

#include "DlgMenuBar.h"
#include "DynamicMenus.h"
#include "MenuMng.h"
#include "TopstripServices.h"
#include "host/IMainWnd.h"
#include "tools/ISundry.h"
#include "skin/VeneerApi.h"

namespace topstrip {
namespace {

HHOOK g_filterHook = nullptr;

LRESULT CALLBACK menuInputFilter(int code, WPARAM wParam, LPARAM lParam)
{
    CDlgMenuBar* bar = CDlgMenuBar::Current();
    if (code == MSGF_MENU && bar && bar->FilterMenuMessage(reinterpret_cast<MSG*>(lParam)))
        return 1;
    return ::CallNextHookEx(g_filterHook, code, wParam, lParam);
}

bool keyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

} // namespace

bool CDlgMenuBar::FilterHookInstalled() { return g_filterHook != nullptr; }

void CDlgMenuBar::CancelToNextMenu(int index)
{
    if (index == m_hotMenu)
        return;
    ::PostMessage(m_hWnd, WM_CANCELMODE, 0, 0);
    m_nextMenu = index;
    m_openMenu = index;
}

UINT CDlgMenuBar::TrackPopup()
{
    if (m_hotMenu < 0)
        return 0;
    UINT command = 0;
    const std::shared_ptr<bool> alive = m_alive;
    while (m_hotMenu >= 0) {
        Veneer_Menu_EnableSkin(TRUE);
        CMenuPopupInfo* menu = size_t(m_hotMenu) < m_menus.size() ? m_menus[size_t(m_hotMenu)] : nullptr;
        if (menu) {
            const RECT& title = m_titleRects[size_t(m_hotMenu)];
            POINT anchor{title.left, title.bottom};
            ::ClientToScreen(m_hWnd, &anchor);
            m_nextMenu = -1;
            if (m_tracking != 2) {
                const int hot = m_hotMenu;
                m_hotMenu = -1; // repaint the title pressed
                m_tracking = 2;
                SetHotMenu(hot);
                m_escape = false;
                m_noSubmenu = true;
                m_topPopup = true;
            }
            m_openMenu = m_hotMenu;
            // The watch-list groups may have come since the last rebuild (they load after the
            // band): the quote menu's submenu is made current before its popup shows, so the
            // first opening lists them too (the rebuild leaves equal names alone).
            if (m_hotMenu == 1)
                RebuildDynamicMenus(kWatchListCaption);
            // So may the sectors on a first start (their list is downloaded after the band is
            // made): a sector placeholder still without its submenu is tried again; once filled
            // it waits for 刷新.
            if (m_hotMenu == 1)
                for (const char* caption : {kRegionCaption, kConceptCaption, kIndustryCaption})
                    if (!m_filledSectorMenus.count(caption))
                        RebuildDynamicMenus(caption);
            MXLOG_DEBUG(logger(), "安装菜单钩子");
            g_filterHook = ::SetWindowsHookEx(WH_MSGFILTER, menuInputFilter, nullptr, ::GetCurrentThreadId());
            command = ::TrackPopupMenu(menu->menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                       anchor.x, anchor.y, 0, m_hWnd, nullptr);
            MXLOG_DEBUG(logger(), "释放菜单钩子");
            ::UnhookWindowsHookEx(g_filterHook);
            g_filterHook = nullptr;
            if (!*alive) { // destroyed while its popup was open: nothing of it is left to touch
                Veneer_Menu_EnableSkin(FALSE);
                return 0;
            }
        }
        if (m_escape && command == 0 && m_nextMenu < 0) {
            // Escape ends tracking with the title still highlighted (the popup does not open
            // again); a second Escape clears it (OnMenuKeyDown).
            m_tracking = 1;
            m_escapeHold = true;
            RepaintRect(m_titleRects[size_t(m_hotMenu)]);
            Veneer_Menu_EnableSkin(FALSE);
            break;
        }
        SetHotMenu(-1); // refused while the state is 2
        m_tracking = 0;
        if (m_nextMenu < 0) {
            const int old = m_hotMenu;
            m_hotMenu = -1;
            if (old >= 0)
                RepaintRect(m_titleRects[size_t(old)]);
        } else {
            SetHotMenu(m_nextMenu);
        }
        Veneer_Menu_EnableSkin(FALSE);
        if (command)
            break;
    }
    return command;
}

int CDlgMenuBar::FilterMenuMessage(MSG* message)
{
    if (!message)
        return 0;
    switch (message->message) {
    case WM_MOUSEMOVE: {
        // The drawn menu captures the mouse: the message's point is in screen coordinates.
        POINT at = message->pt;
        ::ScreenToClient(m_hWnd, &at);
        if (at.x == m_lastTrackPoint.x && at.y == m_lastTrackPoint.y)
            return 0;
        const int t = HitTestMenu(at);
        if (t >= 0 && t != m_hotMenu)
            CancelToNextMenu(t);
        m_lastTrackPoint = at;
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const int count = int(m_menus.size());
        if (message->wParam == VK_LEFT || message->wParam == VK_RIGHT) {
            const bool left = message->wParam == VK_LEFT;
            if ((left && !m_topPopup) || (!left && !m_noSubmenu) || count == 0)
                return 0;
            int t = left ? m_hotMenu - 1 : m_hotMenu + 1;
            if (t < 0)
                t = count - 1;
            if (t >= count)
                t = 0;
            if (t != m_hotMenu) {
                ::PostMessage(m_hWnd, WM_CANCELMODE, 0, 0);
                m_nextMenu = t;
                m_openMenu = t;
            }
            return 1;
        }
        if (message->wParam == VK_ESCAPE)
            m_escape = true;
        return 0;
    }
    default:
        return 0;
    }
}

void CDlgMenuBar::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    CDialog::OnMenuSelect(item, flags, menu);
    if (m_tracking <= 0 || m_hotMenu < 0 || flags == 0xFFFF)
        return;
    if (m_hotMenu == 1 && m_hotMenu != m_previousHotMenu) {
        MXLOG_DEBUG(logger(), "进入自选报价菜单");
        RebuildDynamicMenus(kWatchListCaption);
    }
    m_previousHotMenu = m_hotMenu;
    m_noSubmenu = (flags & MF_POPUP) == 0;
    m_topPopup = size_t(m_hotMenu) < m_menus.size() && menu == m_menus[size_t(m_hotMenu)]->menu;
}

void CDlgMenuBar::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    CDialog::OnInitMenuPopup(popup, index, sysMenu);
    IToolBar* bar = CMxMenuMng::Instance();
    IMainWnd* main = Main();
    SetCheckMark("ZelMenuBar.ToolBar", bar && bar->IsToolBarShown());
    SetCheckMark("ZelMenuBar.AutoToolBar", bar && bar->IsAutoHide());
    SetCheckMark("ZelMenuBar.StatusBar", main && main->IsPanelVisible("status_bar", "public_owner"));
    SetCheckMark("Panehost.FullScreen", main && main->IsFullScreen());
    auto* tools = static_cast<ISundry*>(serviceObject("ZelTools.MainInterface"));
    SetCheckMark("ZelTools.ClipboardMonitor", tools && tools->IsClipboardMonitorOn());
}

int CDlgMenuBar::OnMenuKeyDown(UINT key, LPARAM keyData)
{
    if (g_filterHook) {
        MXLOG_DEBUG(logger(), "菜单钩子没有释放");
        return 0;
    }
    if (m_escapeHold) {
        // The title left highlighted by Escape: a second Escape clears it, any other key too.
        m_escapeHold = false;
        m_tracking = 0;
        const int old = m_hotMenu;
        m_hotMenu = -1;
        if (old >= 0 && size_t(old) < m_titleRects.size())
            RepaintRect(m_titleRects[size_t(old)]);
        if (key == VK_ESCAPE)
            return 1;
    }
    const bool alt = (keyData & (LPARAM(1) << 29)) != 0;
    const int letter = int(key & 0xFF);
    if (!std::isalnum(letter) || keyDown(VK_SHIFT) || keyDown(VK_CONTROL))
        return 0;
    int title = -1;
    for (size_t i = 0; i < m_menus.size(); ++i) {
        const std::string& mnemonic = m_menus[i]->accelerator;
        if (mnemonic.size() == 1 && (unsigned char)mnemonic[0] == letter) {
            title = int(i);
            break;
        }
    }
    if (!alt || title < 0)
        return 0;
    if (m_tracking != 0)
        CancelToNextMenu(-1);
    m_tracking = 0;
    SetHotMenu(title);
    const std::shared_ptr<bool> alive = m_alive;
    const UINT command = TrackPopup();
    if (!*alive || command == 0)
        return 1;
    if (m_openMenu >= 0 && size_t(m_openMenu) < m_menus.size()) {
        auto& items = m_menus[size_t(m_openMenu)]->items;
        auto found = items.find(uint16_t(command));
        if (found != items.end() && found->second)
            RouteCommand(*found->second);
    }
    return 1;
}

} // namespace topstrip

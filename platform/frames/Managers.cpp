// The application's context-menu, keyboard and tool-tip managers, and the window placement
// kept in the registry store.
#include <algorithm>
#include <cstring>

#include "FramesInternal.h"
#include "platform/sys/Registry.h"

using namespace platform::frames;

// Context menus --------------------------------------------------------------------------

CContextMenuManager::~CContextMenuManager()
{
    for (auto& [name, menu] : m_menus)
        ::DestroyMenu(menu);
}

BOOL CContextMenuManager::AddMenu(LPCSTR name, HMENU menu)
{
    if (!name || !::IsMenu(menu))
        return FALSE;
    for (auto& entry : m_menus)
        if (entry.first == name) {
            ::DestroyMenu(entry.second);
            entry.second = menu;
            return TRUE;
        }
    m_menus.emplace_back(name, menu);
    return TRUE;
}

BOOL CContextMenuManager::AddMenu(LPCSTR name, UINT resourceId)
{
    // Menus by resource id come from the language library; an empty pop-up stands in until a
    // caller fills it.
    (void)resourceId;
    HMENU menu = ::CreatePopupMenu();
    if (!AddMenu(name, menu)) {
        ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

HMENU CContextMenuManager::GetMenuByName(LPCSTR name) const
{
    if (!name)
        return nullptr;
    for (const auto& entry : m_menus)
        if (entry.first == name)
            return entry.second;
    return nullptr;
}

BOOL CContextMenuManager::ShowPopupMenu(HMENU menu, int x, int y, CWnd* owner, BOOL ownMessage,
                                        BOOL rightAlign)
{
    if (!::IsMenu(menu) || !owner || !owner->GetSafeHwnd())
        return FALSE;
    UINT flags = TPM_LEFTBUTTON | (rightAlign ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    (void)ownMessage;
    return ::TrackPopupMenu(menu, flags, x, y, 0, owner->GetSafeHwnd(), nullptr);
}

BOOL CContextMenuManager::ShowPopupMenu(UINT resourceId, int x, int y, CWnd* owner,
                                        BOOL ownMessage, BOOL rightAlign)
{
    (void)resourceId;
    return ShowPopupMenu(HMENU(nullptr), x, y, owner, ownMessage, rightAlign);
}

UINT CContextMenuManager::TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner, BOOL rightAlign)
{
    if (!::IsMenu(menu) || !owner || !owner->GetSafeHwnd())
        return 0;
    UINT flags = TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY |
                 (rightAlign ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    return UINT(::TrackPopupMenu(menu, flags, x, y, 0, owner->GetSafeHwnd(), nullptr));
}

// Keyboard -------------------------------------------------------------------------------

namespace {
constexpr UINT modifierShift = 0x04;   // FSHIFT
constexpr UINT modifierControl = 0x08; // FCONTROL
constexpr UINT modifierAlt = 0x10;     // FALT
} // namespace

void CKeyboardManager::AddAccelerator(UINT virtualKey, UINT modifiers, UINT command)
{
    m_keys.erase(std::remove_if(m_keys.begin(), m_keys.end(),
                                [&](const Key& k) {
                                    return k.key == virtualKey && k.modifiers == modifiers;
                                }),
                 m_keys.end());
    m_keys.push_back({virtualKey, modifiers & (modifierShift | modifierControl | modifierAlt),
                      command});
}

UINT CKeyboardManager::TranslateKey(const MSG& message) const
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return 0;
    UINT modifiers = 0;
    if (::GetKeyState(VK_SHIFT) & 0x8000)
        modifiers |= modifierShift;
    if (::GetKeyState(VK_CONTROL) & 0x8000)
        modifiers |= modifierControl;
    if (message.message == WM_SYSKEYDOWN || (::GetKeyState(VK_MENU) & 0x8000))
        modifiers |= modifierAlt;
    for (const Key& key : m_keys)
        if (key.key == UINT(message.wParam) && key.modifiers == modifiers)
            return key.command;
    return 0;
}

BOOL CKeyboardManager::TranslateAccelerator(HWND frame, MSG* message) const
{
    if (!message || !::IsWindow(frame))
        return FALSE;
    UINT command = TranslateKey(*message);
    if (!command)
        return FALSE;
    ::SendMessage(frame, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return TRUE;
}

BOOL CKeyboardManager::IsKeyPrintable(UINT virtualKey)
{
    return (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z') ||
           virtualKey == VK_SPACE || (virtualKey >= 0xBA && virtualKey <= 0xDE) ||
           (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_DIVIDE);
}

// Tool tips ------------------------------------------------------------------------------

void CTooltipManager::SetTooltipText(HWND window, const std::string& text)
{
    for (auto& entry : m_texts)
        if (entry.first == window) {
            entry.second = text;
            return;
        }
    m_texts.emplace_back(window, text);
}

std::string CTooltipManager::GetTooltipText(HWND window) const
{
    for (const auto& entry : m_texts)
        if (entry.first == window)
            return entry.second;
    return {};
}

// Application object ---------------------------------------------------------------------

CWinAppEx::CWinAppEx(LPCSTR appName) : CWinApp(appName) {}
CWinAppEx::~CWinAppEx() = default;

BOOL CWinAppEx::InitContextMenuManager()
{
    if (!m_contextMenus)
        m_contextMenus = std::make_unique<CContextMenuManager>();
    return TRUE;
}

BOOL CWinAppEx::InitKeyboardManager()
{
    if (!m_keyboard)
        m_keyboard = std::make_unique<CKeyboardManager>();
    return TRUE;
}

BOOL CWinAppEx::InitTooltipManager()
{
    if (!m_tooltips)
        m_tooltips = std::make_unique<CTooltipManager>();
    return TRUE;
}

namespace {

std::string placementKey(const CWinAppEx& app)
{
    std::string company = app.m_strRegistryKey.empty() ? "Local AppWizard-Generated Applications"
                                                       : app.m_strRegistryKey;
    std::string name = app.m_pszAppName.empty() ? "Quorvin" : app.m_pszAppName;
    return "Software\\" + company + "\\" + name + "\\Workspace\\WindowPlacement";
}

} // namespace

BOOL CWinAppEx::StoreWindowPlacement(const CRect& normal, int flags, int showCommand)
{
    using namespace platform::sys;
    std::string key = placementKey(*this);
    bool ok = regSetDword(HKEY_CURRENT_USER_ROOT, key, "Left", uint32_t(normal.left)) &&
              regSetDword(HKEY_CURRENT_USER_ROOT, key, "Top", uint32_t(normal.top)) &&
              regSetDword(HKEY_CURRENT_USER_ROOT, key, "Right", uint32_t(normal.right)) &&
              regSetDword(HKEY_CURRENT_USER_ROOT, key, "Bottom", uint32_t(normal.bottom)) &&
              regSetDword(HKEY_CURRENT_USER_ROOT, key, "Flags", uint32_t(flags)) &&
              regSetDword(HKEY_CURRENT_USER_ROOT, key, "ShowCmd", uint32_t(showCommand));
    return ok ? TRUE : FALSE;
}

BOOL CWinAppEx::LoadWindowPlacement(CRect& normal, int& flags, int& showCommand)
{
    using namespace platform::sys;
    std::string key = placementKey(*this);
    uint32_t left, top, right, bottom, storedFlags, show;
    if (!regGetDword(HKEY_CURRENT_USER_ROOT, key, "Left", left) ||
        !regGetDword(HKEY_CURRENT_USER_ROOT, key, "Top", top) ||
        !regGetDword(HKEY_CURRENT_USER_ROOT, key, "Right", right) ||
        !regGetDword(HKEY_CURRENT_USER_ROOT, key, "Bottom", bottom) ||
        !regGetDword(HKEY_CURRENT_USER_ROOT, key, "Flags", storedFlags) ||
        !regGetDword(HKEY_CURRENT_USER_ROOT, key, "ShowCmd", show))
        return FALSE;
    CRect loaded{int(int32_t(left)), int(int32_t(top)), int(int32_t(right)), int(int32_t(bottom))};
    // A stored rectangle that is empty or lies off the screen is not used.
    CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CRect common;
    if (loaded.IsRectEmpty() || !common.IntersectRect(&loaded, &screen))
        return FALSE;
    normal = loaded;
    flags = int(storedFlags);
    showCommand = int(show);
    return TRUE;
}

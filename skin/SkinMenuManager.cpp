// The menu manager and the attach of pop-up menu windows.
#include "skin/SkinMenuManager.h"

#include <cstring>

#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinResourceManager.h"

namespace {

CSkinMenuManager* g_menuManager = nullptr;

LRESULT CALLBACK menuHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code != 0 /* HC_ACTION */ || !message || !message->hwnd)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    // The owner's measure and draw requests for menu items get the one-shot procedure.
    if (message->message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(message->lParam);
        if (measure && measure->CtlID == 0 && measure->CtlType == ODT_MENU)
            CSkinContextMenu::InterceptOwner(message->hwnd);
    } else if (message->message == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message->lParam);
        if (message->wParam == 0 && draw && draw->CtlType == ODT_MENU)
            CSkinContextMenu::InterceptOwner(message->hwnd);
    } else {
        char name[64] = {};
        GetClassNameA(message->hwnd, name, sizeof name);
        if (std::strcmp(name, "#32768") == 0 && !CSkinBase::FromWindow(message->hwnd))
            if (const SkinPainterKind* kind = FindSkinPainter(kSkinMenuWindow))
                AttachMenuWindow(message->hwnd, kind->procedure ? kind->procedure : SkinMenuRoutingProc);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

CSkinMenuManager::~CSkinMenuManager()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
}

int CSkinMenuManager::EnableSkin(int enable)
{
    enable = enable ? 1 : 0;
    if (enable == m_enabled)
        return 0;
    m_enabled = enable;
    if (enable) {
        if (m_hook)
            return 0;
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, menuHookProc, nullptr, GetCurrentThreadId());
        return m_hook ? 1 : 0;
    }
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    m_hook = nullptr;
    return 0;
}

CSkinMenuManager* GetMenuManager()
{
    if (!g_menuManager)
        g_menuManager = new CSkinMenuManager();
    return g_menuManager;
}

void ReleaseMenuManager()
{
    ReleaseMenuState();
    delete g_menuManager;
    g_menuManager = nullptr;
}

void AttachMenuWindow(HWND window, WNDPROC procedure)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine)
        return;
    for (const auto& entry : engine->m_menuWindows)
        if (entry.first == window)
            return;
    SkinRecordHead* record = LookupSkinRecord("menu", GetMenuManager()->m_currentSkin);
    if (!record) {
        engine->SetLastError(1);
        return;
    }
    const SkinPainterKind* kind = FindSkinPainter(kSkinMenuWindow);
    CSkinBase* painter = kind && kind->create ? kind->create(window) : nullptr;
    if (!painter)
        return;
    if (kind->applyRecord)
        kind->applyRecord(painter, record, 1);
    painter->ApplySkin();
    painter->ApplyColourAdjust(engine->m_hue, engine->m_saturation, engine->m_brightness);
    painter->m_style = int(Real_GetWindowLongA(window, GWL_STYLE));
    engine->m_menuWindows.emplace_back(window, painter);
    painter->m_ownProc = procedure;
    if (procedure)
        painter->m_oldProc = reinterpret_cast<WNDPROC>(
            Real_SetWindowLongA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

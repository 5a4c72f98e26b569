// Hooks (creation/destruction, procedure calls, retrieved messages) and the one path every
// window procedure call takes.
#include <algorithm>

#include "WindowState.h"

namespace platform::core {
namespace {

struct Hook {
    HHOOK handle;
    int kind;
    HOOKPROC procedure;
    DWORD threadId; // 0: every thread
};

struct HookTable {
    std::mutex lock;
    std::vector<Hook> hooks; // most recent first
    uintptr_t nextHandle = 1;
};

HookTable& hooks()
{
    static HookTable* instance = new HookTable;
    return *instance;
}

std::vector<Hook> chainOf(int kind)
{
    HookTable& table = hooks();
    std::lock_guard guard(table.lock);
    std::vector<Hook> chain;
    DWORD thread = GetCurrentThreadId();
    for (const Hook& hook : table.hooks)
        if (hook.kind == kind && (hook.threadId == 0 || hook.threadId == thread))
            chain.push_back(hook);
    return chain;
}

} // namespace

LRESULT runCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto chain = chainOf(WH_CBT);
    return chain.empty() ? 0 : chain.front().procedure(code, wParam, lParam);
}

void runCallWndProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto chain = chainOf(WH_CALLWNDPROC);
    if (chain.empty())
        return;
    CWPSTRUCT call{lParam, wParam, message, window};
    chain.front().procedure(0, 0, LPARAM(&call));
}

void runGetMessageHook(MSG& message)
{
    auto chain = chainOf(WH_GETMESSAGE);
    if (!chain.empty())
        chain.front().procedure(0, PM_REMOVE, LPARAM(&message));
}

LRESULT callProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure = nullptr;
    {
        auto window = findWindow(handle);
        if (!window)
            return 0;
        std::lock_guard guard(treeLock());
        procedure = window->procedure;
    }
    runCallWndProcHook(handle, message, wParam, lParam);
    if (!procedure)
        return DefWindowProc(handle, message, wParam, lParam);
    return procedure(handle, message, wParam, lParam);
}

} // namespace platform::core

using namespace platform::core;

HHOOK SetWindowsHookEx(int hookKind, HOOKPROC procedure, HINSTANCE, DWORD threadId)
{
    if (!procedure ||
        (hookKind != WH_CBT && hookKind != WH_CALLWNDPROC && hookKind != WH_GETMESSAGE))
        return nullptr;
    HookTable& table = hooks();
    std::lock_guard guard(table.lock);
    HHOOK handle = reinterpret_cast<HHOOK>(table.nextHandle++);
    table.hooks.insert(table.hooks.begin(), Hook{handle, hookKind, procedure, threadId});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    HookTable& table = hooks();
    std::lock_guard guard(table.lock);
    size_t before = table.hooks.size();
    std::erase_if(table.hooks, [hook](const Hook& entry) { return entry.handle == hook; });
    return table.hooks.size() != before ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    HOOKPROC next = nullptr;
    {
        HookTable& table = hooks();
        std::lock_guard guard(table.lock);
        auto current = std::find_if(table.hooks.begin(), table.hooks.end(),
                                    [hook](const Hook& entry) { return entry.handle == hook; });
        if (current == table.hooks.end())
            return 0;
        DWORD thread = GetCurrentThreadId();
        for (auto it = current + 1; it != table.hooks.end(); ++it)
            if (it->kind == current->kind && (it->threadId == 0 || it->threadId == thread)) {
                next = it->procedure;
                break;
            }
    }
    return next ? next(code, wParam, lParam) : 0;
}

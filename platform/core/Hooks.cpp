// Hooks (creation/destruction, procedure calls, retrieved messages, keys leaving the queue,
// messages of modal loops) and the one path every window procedure call takes.
#include <algorithm>
#include <atomic>
#include <optional>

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
    // Procedure-call hooks installed on any thread: every message a window receives would
    // otherwise take the lock to find that there are none.
    std::atomic<int> procedureHooks{0};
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

// The hook whose procedure runs on this thread: CallNextHookEx finds the next one from it, whatever
// handle the procedure passes (none, a stale one), as the system's hooks do.
thread_local HHOOK runningHook = nullptr;

LRESULT callHook(const Hook& hook, int code, WPARAM wParam, LPARAM lParam)
{
    HHOOK outer = runningHook;
    runningHook = hook.handle;
    LRESULT result = hook.procedure(code, wParam, lParam);
    runningHook = outer;
    return result;
}

} // namespace

LRESULT runCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto chain = chainOf(WH_CBT);
    return chain.empty() ? 0 : callHook(chain.front(), code, wParam, lParam);
}

void runCallWndProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hooks().procedureHooks.load(std::memory_order_acquire) == 0)
        return;
    auto chain = chainOf(WH_CALLWNDPROC);
    if (chain.empty())
        return;
    CWPSTRUCT call{lParam, wParam, message, window};
    callHook(chain.front(), 0, 0, LPARAM(&call));
}

void runGetMessageHook(MSG& message)
{
    auto chain = chainOf(WH_GETMESSAGE);
    if (!chain.empty())
        callHook(chain.front(), 0, PM_REMOVE, LPARAM(&message));
}

bool runKeyboardHook(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP &&
        message.message != WM_SYSKEYDOWN && message.message != WM_SYSKEYUP)
        return false;
    auto chain = chainOf(WH_KEYBOARD);
    return !chain.empty() && callHook(chain.front(), HC_ACTION, message.wParam, message.lParam) != 0;
}

LRESULT callProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    // The hooks see the message first; the procedure is read after them, so a hook may put a
    // procedure of its own on the window for this very message (or destroy it).
    if (hooks().procedureHooks.load(std::memory_order_acquire) != 0) {
        window.reset();
        runCallWndProcHook(handle, message, wParam, lParam);
        window = findWindow(handle);
        if (!window)
            return 0;
    }
    const WNDPROC procedure = window->procedure.load(std::memory_order_acquire);
    window.reset();
    if (!procedure)
        return DefWindowProc(handle, message, wParam, lParam);
    return procedure(handle, message, wParam, lParam);
}

} // namespace platform::core

using namespace platform::core;

HHOOK SetWindowsHookEx(int hookKind, HOOKPROC procedure, HINSTANCE, DWORD threadId)
{
    if (!procedure || (hookKind != WH_CBT && hookKind != WH_CALLWNDPROC &&
                       hookKind != WH_GETMESSAGE && hookKind != WH_MSGFILTER &&
                       hookKind != WH_KEYBOARD))
        return nullptr;
    HookTable& table = hooks();
    std::lock_guard guard(table.lock);
    HHOOK handle = reinterpret_cast<HHOOK>(table.nextHandle++);
    table.hooks.insert(table.hooks.begin(), Hook{handle, hookKind, procedure, threadId});
    if (hookKind == WH_CALLWNDPROC)
        table.procedureHooks.fetch_add(1, std::memory_order_release);
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    HookTable& table = hooks();
    std::lock_guard guard(table.lock);
    size_t before = table.hooks.size();
    std::erase_if(table.hooks, [hook, &table](const Hook& entry) {
        if (entry.handle != hook)
            return false;
        if (entry.kind == WH_CALLWNDPROC)
            table.procedureHooks.fetch_sub(1, std::memory_order_release);
        return true;
    });
    return table.hooks.size() != before ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    std::optional<Hook> next;
    {
        HookTable& table = hooks();
        std::lock_guard guard(table.lock);
        auto find = [&table](HHOOK handle) {
            return std::find_if(table.hooks.begin(), table.hooks.end(),
                                [handle](const Hook& entry) { return entry.handle == handle; });
        };
        // As the system's hooks do, the chain goes on from the hook running on this thread; the
        // handle given counts only outside a hook procedure. A stale or repeated handle (one
        // procedure installed twice keeps only its later handle) would otherwise lead back to
        // the caller's own entry and around again without end.
        auto current = find(runningHook);
        if (current == table.hooks.end())
            current = find(hook);
        if (current == table.hooks.end())
            return 0;
        DWORD thread = GetCurrentThreadId();
        for (auto it = current + 1; it != table.hooks.end(); ++it)
            if (it->kind == current->kind && (it->threadId == 0 || it->threadId == thread)) {
                next = *it;
                break;
            }
    }
    return next ? callHook(*next, code, wParam, lParam) : 0;
}

BOOL CallMsgFilter(LPMSG message, int code)
{
    if (!message)
        return FALSE;
    auto chain = chainOf(WH_MSGFILTER);
    return !chain.empty() && callHook(chain.front(), code, 0, LPARAM(message)) != 0 ? TRUE : FALSE;
}

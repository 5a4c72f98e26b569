// A window class for tests: each window carries a handler (std::function) and a log of the
// messages it received, so a test states what should arrive and in which order.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/headless.h"
#include "platform/winuser.h"

namespace quorvin_test {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD threadId;
};

struct TestWindow {
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool&)> handler;
    std::vector<Received> log;
    std::mutex lock;
    HWND handle = nullptr;

    TestWindow() = default;
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    // A window still there when its state goes (a case that failed before its DestroyWindow)
    // forgets the state first: its last messages, at the thread's end, would otherwise reach
    // freed memory. Destroyed here when it is this thread's.
    ~TestWindow()
    {
        if (!handle || !IsWindow(handle) ||
            GetWindowLongPtr(handle, GWLP_USERDATA) != LONG_PTR(this))
            return;
        SetWindowLongPtr(handle, GWLP_USERDATA, 0);
        if (GetWindowThreadProcessId(handle, nullptr) == GetCurrentThreadId())
            DestroyWindow(handle);
    }

    std::vector<UINT> messages(UINT low = 0, UINT high = 0xFFFFFFFF)
    {
        std::lock_guard guard(lock);
        std::vector<UINT> result;
        for (const Received& r : log)
            if (r.message >= low && r.message <= high)
                result.push_back(r.message);
        return result;
    }
};

inline LRESULT CALLBACK testWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* state = reinterpret_cast<TestWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (state) {
        {
            std::lock_guard guard(state->lock);
            state->log.push_back({message, wParam, lParam, GetCurrentThreadId()});
        }
        if (state->handler) {
            bool handled = false;
            LRESULT result = state->handler(window, message, wParam, lParam, handled);
            if (handled)
                return result;
        }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

inline const char* testClassName()
{
    static const char* name = [] {
        WNDCLASS description;
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = testWindowProcedure;
        description.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        description.lpszClassName = "QuorvinTestWindow";
        RegisterClass(&description);
        return "QuorvinTestWindow";
    }();
    return name;
}

inline HWND createTestWindow(TestWindow& state, DWORD style, int x, int y, int width, int height,
                             HWND parent = nullptr, int id = 0)
{
    state.handle = CreateWindowEx(0, testClassName(), "test", style, x, y, width, height, parent,
                                  reinterpret_cast<HMENU>(intptr_t(id)), nullptr, &state);
    return state.handle;
}

} // namespace quorvin_test

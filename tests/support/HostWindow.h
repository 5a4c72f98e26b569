// A shown top-level window that reflects its children's notices, as a page's host window does:
// the parent of pickers, calendars and tool bars in tests.
#pragma once

#include "platform/afxwin.h"

class HostWindow : public CWnd {
public:
    explicit HostWindow(int width = 600, int height = 400)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = ::DefWindowProc;
            wc.lpszClassName = "QuorvinTestHost";
            RegisterClass(&wc);
            registered = true;
        }
        CreateEx(0, "QuorvinTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, 0);
    }
    ~HostWindow() override { DestroyWindow(); }
};

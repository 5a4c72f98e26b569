// The frame's channel for other programs of the same user: a local socket in the user's runtime
// folder ("<runtime>/quorvin-<lock name>.sock", mode 0600). A client of the same user (checked by
// its peer credentials) writes one line: "copydata <code>" (a security code of at most 16 letters
// and digits, delivered as WM_COPYDATA to the frame) or "customnotify <n>" (the registered
// message "CustomNotify" with wParam n). Anything else is logged and dropped.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "platform/wintypes.h"

class CFrameChannel {
public:
    ~CFrameChannel();
    // Listens for the frame; false when the socket cannot be made.
    bool Start(HWND frame, const std::string& lockName);
    void Stop();
    const std::string& Path() const { return m_path; }

    static std::string SocketPath(const std::string& lockName);
    // One line of the protocol; kind None when it is refused.
    struct Request {
        enum Kind { None, CopyData, CustomNotify } kind = None;
        std::string code;
        int notifyParam = 0;
    };
    static Request Parse(const std::string& line);
    // A line of the protocol handed to the frame; false when it is refused.
    static bool Deliver(HWND frame, const std::string& line);
    static bool IsSecurityCode(const std::string& text);

private:
    void Loop();
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    HWND m_frame = nullptr;
    std::string m_path;
    std::thread m_thread;
};

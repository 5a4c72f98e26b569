// What the tools windows (message pop-up, desktop alerts, information window) ask of the rest
// of the client: the main window's services, the account, the edition, programs, HTTP and
// sound. One process-wide host; tests install one that records.
#pragma once

#include <functional>
#include <string>

#include "platform/wintypes.h"

class CLinkageParam;

namespace tools {

struct WindowHost {
    // The main frame's window; null without a main window service.
    std::function<HWND()> mainFrame;
    // IMainWnd::SendLinkage; false when there is no main window service (the record is then
    // released here when it was to be posted).
    std::function<bool(int message, CLinkageParam* record, int post)> sendLinkage;
    std::function<void(const std::string& panel, int type, const std::string& owner)> showPanel;
    std::function<void()> toggleMaximize;
    std::function<void(const std::string& text)> restartProgram;
    // Whether the account manager answers the logged-in account.
    std::function<bool()> accountReadable;
    // The account's client id text (the sound query's "clientId").
    std::function<std::string()> clientId;
    // The edition number of the version definition.
    std::function<int()> edition;
    // Starts a program of bin/ with a command line; false when it did not start.
    std::function<bool(const std::string& program, const std::string& commandLine)> startProgram;
    // The configuration's "UserCenter" base address; empty without one.
    std::function<std::string()> userCenterUrl;
    // A synchronous GET bounded by timeoutMs; false on any failure.
    std::function<bool(const std::string& address, std::string& reply, long timeoutMs)> httpGet;
    // Plays a sound file; wait: until it has finished. Silent without a sound device.
    std::function<void(const std::string& path, bool wait)> playSound;
    // A modal message box owned by the main frame.
    std::function<int(const std::string& text, const std::string& caption, UINT type)> messageBox;
    // The settings folder ("system/kwosetting/" under the install folder).
    std::function<std::string()> settingsFolder;
};

// The host of this process (the client's services unless a test installed another).
WindowHost& windowHost();
// Replaces the host; an empty function falls back to the client's service.
void setWindowHost(const WindowHost& host);
// Back to the client's services.
void resetWindowHost();

} // namespace tools

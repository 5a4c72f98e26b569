// The "ZelTools" menu and tool-bar commands, turned into calls of the tools service.
#pragma once

#include <string>

#include "platform/wintypes.h"

class ISundry;
class IMainWnd;
class IMxMiscellany;

namespace tools {

// What the commands need from the rest of the client; the plug-in gives the real services,
// tests give recording ones.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    // Null when the main window has not registered.
    virtual IMainWnd* mainWindow() = 0;
    // The configuration's miscellany section; null when the configuration service is missing.
    virtual IMxMiscellany* miscellany() = 0;
    // Starts a trading programme of that type, name, path and cell text ("cellid=%d").
    virtual void launchTradeClient(int type, const std::string& name, const std::string& path,
                                   const std::string& cell) = 0;
    // The plain message box over the owner.
    virtual int systemMessageBox(HWND owner, const std::string& text, const std::string& caption,
                                 UINT type) = 0;
    // A text of the configuration's string table.
    virtual std::string text(int id, const char* group, const char* fallback) = 0;
    // The local data browser window, or a log line while it is not built.
    virtual void openDataBrowser() = 0;
};

// The command with or without its module id ("ZelTools.OpenCalc" or "OpenCalc"); a null or
// unknown command does nothing.
void dispatchCommand(const char* command, const char* param, ISundry& sundry, CommandHost& host);

} // namespace tools

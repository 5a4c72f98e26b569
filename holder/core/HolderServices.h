// Everything the holder asks of other modules, behind one replaceable table: the production
// wiring (HolderServices.cpp) reads top to bottom; tests put their own functions in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "common/CodeProperty.h"

class IMainWnd;
class IKeyboard;
class IToolBar;
class ISundry;
class IInfopop;
struct LoginUserInfo;

namespace holder {

struct Services {
    // The main window service "IMainWnd" as it is when the call is made; null when none.
    std::function<IMainWnd*()> mainWnd;
    // Keyboard wizard "KeyBoard.KeyBoard"; null when it is not loaded.
    std::function<IKeyboard*()> keyboard;
    // The counted library handle of a diagram module (its InitEntity already run by the plug-in
    // manager), or null when the module is missing. Given back with dlclose.
    std::function<void*(const std::string& moduleId)> moduleHandle;
    // Code properties of the data centre.
    std::function<bool(const common::CodeID& code, common::CodeProperty& out)> codeProperty;
    // Every security of a kind (0 stock, 1 fund, 2 index, 3 bond, 4 system sector); false when
    // the data centre cannot answer.
    std::function<bool(int kind, std::vector<common::CodeProperty>& out)> codeList;
    // Stored separator collapse states ("ClickHideButtons"), by key.
    std::function<std::string(const std::string& key)> clickHideGet;
    std::function<void(const std::string& key, const std::string& value)> clickHideSet;
    // Docked-view groups ("ActiveGroup") by dock key.
    std::function<int(int dockKey)> activeGroupGet;
    std::function<void(int dockKey, int group)> activeGroupSet;
    // The page layout text of a language resource (3154, 3171, ...); empty when none.
    std::function<std::string(unsigned id)> layoutResource;
    // The edition number of the version definition.
    std::function<int()> edition;
    // An integer system setting ("//ViDevore/QuoteDefaultPage", "//ViDevore/version_config").
    std::function<int(const std::string& path, int defaultValue)> systemInt;
    // An address of the system section ("ZNJPURL", "ADPOPURL", "MxNewsInfo", "ZXKFURL").
    std::function<std::string(const std::string& key)> url;
    // The product-information entry ("url", "code"); false when there is none.
    std::function<bool(std::string& url, std::string& code)> productInfo;
    // A usage record of the account library's user log.
    std::function<void(const std::string& event, const std::vector<std::string>& values)> userLog;
    // Opens an http(s) address with the desktop's handler (argument vector, no shell).
    std::function<bool(const std::string& address)> openExternal;
    // The advertising pop-up entity ("Panehost.AdPopDlg").
    std::function<void()> showAdPopup;
    // Message box of the F10 command ("暂无数据！").
    std::function<void(const std::string& text, const std::string& caption)> messageBox;
    // The tool-bar service "ZelMenuBar.ToolBar", the tools service "ZelTools.MainInterface"
    // and the browser dialogs service "Infopop.MainInterface" as they are when the call is
    // made; null when the module or its service is missing, which leaves out only the steps
    // that need that one service.
    std::function<IToolBar*()> toolBar;
    std::function<ISundry*()> sundry;
    std::function<IInfopop*()> infopop;
    // The logged-in account's record (the account library); false while nobody is logged in.
    std::function<bool(LoginUserInfo& out)> account;
};

// The process-wide table; production wiring until a test replaces members.
Services& services();
// Puts the production wiring back.
void resetServices();

} // namespace holder

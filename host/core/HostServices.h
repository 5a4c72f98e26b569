// The services the host and its main frame call, each behind one replaceable function, so the
// start-up can run against stand-ins. The defaults reach the real ones: the plug-in manager,
// the data centre, the configuration service's system settings and URL sections, the string
// table, the common library's program start and HTTP client.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/wintypes.h"

class CMainFrame;
class IModuleRecord;
class IMainWnd;
class IUpdateObj;
class IBizWindow;
class TiXmlDocument;

namespace host {

// Message box answers and flags (the window system's values).
enum : UINT {
    HOST_MB_OK = 0x0,
    HOST_MB_OKCANCEL = 0x1,
    HOST_MB_YESNO = 0x4,
    HOST_MB_ICONQUESTION = 0x20,
    HOST_MB_ICONWARNING = 0x30,
};
enum : int { HOST_IDOK = 1, HOST_IDCANCEL = 2, HOST_IDYES = 6, HOST_IDNO = 7 };

struct HostServices {
    // Plug-in manager.
    std::function<void*(const char* id, void* param)> serviceObject;
    std::function<IModuleRecord*(const char* file)> loadModule;
    std::function<void(int code)> frameNotify;
    std::function<void()> unloadAll;
    std::function<void(IMainWnd*)> registerMainWnd;
    std::function<void(TiXmlDocument*)> setSystemConfig;
    std::function<int(MSG*)> preTranslate;
    std::function<int(long)> onIdle;
    std::function<int(const char* module, const char* command, const char* param)> menuCommand;

    // Data centre.
    std::function<void()> feedstoreInit;
    std::function<void()> feedstoreRelease;

    // The system settings section (through the object registry's "Prefstore.QuoteConfig"):
    // false when the configuration service or its section is missing.
    std::function<bool()> hasSystemSettings;
    std::function<int()> versionKind;       // //ViDevore/version_config @version
    std::function<int()> exitType;          // //ViDevore/ExitAppType @value
    std::function<int()> exitNotify;        // //ViDevore/ExitNotify @value
    std::function<std::string()> tradeName; // //ViDevore/version_config @trade_name
    std::function<std::string()> helpFile;  // //ViDevore/HelpFile @value
    std::function<std::string()> homeToolbarId;
    std::function<std::string()> f10Url;
    std::function<std::string(const std::string& key)> apiUrl; // the URL section's API address
    std::function<std::string(int id, const std::string& defaultText)> systemText; // "system" group
    std::function<std::string()> quoteSourceDescription; // //ViDevore/QuoteSourceDescription @name

    // User interface: on a display the message box; headless the default logs the question and
    // answers Cancel or No, the answer that changes nothing.
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT flags)>
        messageBox;
    // The main program's prompt box (kind 0 error, 1 warning, else a plain prompt): on a display
    // the modal box, headless a log line.
    std::function<void(HWND owner, int kind, const std::string& text)> messagePrompt;
    // The save dialog of a new page: false when the user gives up.
    std::function<bool(HWND owner, std::string& name)> askLayoutName;
    // The plug-in manager's window entity by id ("<module>.<entity>") under a parent; null when
    // the module or the entity is missing.
    std::function<IBizWindow*(const char* entityId, HWND parent)> entityInstance;
    // Opens a file with the desktop's handler (xdg-open), never through a shell.
    std::function<bool(const std::string& path)> openWithDesktop;

    // Processes.
    std::function<bool(const std::string& program, const std::string& commandLine)> startProgram;
    // Ends the other running copy that holds our single-instance lock.
    std::function<bool(const std::string& lockName)> endOtherCopy;
    // Ends the process at once with the code (exit type 1).
    std::function<void(int code)> terminateProcess;

    // The main frame object (the default: a CMainFrame).
    std::function<std::unique_ptr<CMainFrame>()> createFrame;

    // Update engine and login.
    std::function<IUpdateObj*()> createUpdate;
    std::function<bool(const std::string& url, const std::string& body, std::string& reply)> httpPost;
    // The account manager's first-use guide: due for the logged-in account, and played for it.
    std::function<bool()> guideDue;
    std::function<void()> guidePlayed;
};

HostServices& hostServices();
// Back to the real services (tests call it between cases).
void resetHostServices();

} // namespace host

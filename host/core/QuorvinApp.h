// CQuorvinApp: the main program's application object. InitInstance brings the system up in its
// fixed order (every step logged with its label), Run is the user interface thread's message
// loop, ExitInstance takes everything down in order.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "CommandLineArgs.h"
#include "host/IDoLogin.h"
#include "platform/afxframe.h"
#include "platform/sys/InstanceLock.h"
#include "platform/wintypes.h"

class CMainFrame;
class IUpdateObj;
class TiXmlDocument;

class CDlgAdvertising;
class CDlgNewWaitingAd;

class CQuorvinApp : public CWinAppEx {
public:
    CQuorvinApp();
    ~CQuorvinApp() override;

    // The start-up; false ends the program before the message loop (what was made is cleaned
    // up). `args` are the program's arguments (the framework's form takes the process's).
    bool InitInstance(const CCommandLineArgs& args);
    BOOL InitInstance() override { return InitInstance(CCommandLineArgs::ProcessArgs()); }
    // The message loop: hands messages to the plug-in manager's pre-translation first, then the
    // framework's (which reaches the frame's), and idle time to the plug-in manager. Returns the
    // quit code.
    int Run() override;
    // The shut-down; with exit type 1 the process ends here with code 0.
    int ExitInstance() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle(LONG count) override;

    CMainFrame* MainFrame() const { return m_frame.get(); }
    TiXmlDocument* SystemConfig() const { return m_systemConfig.get(); }
    const std::string& CrashUploadAddress() const { return m_crashUploadAddress; }
    const std::string& LockName() const { return m_lockName; }
    int LoginCode() const { return m_loginCode; }
    // The default show command after start-up (hidden with Runbyhof=1, else maximised).
    int StartShowCommand() const { return m_showCommand; }

    // The single-instance lock name of the program at `modulePath`: lower-cased, "\", "." and
    // ":" removed (two install folders run side by side).
    static std::string InstanceLockName(const std::string& modulePath);

private:
    int DoLogin();
    bool VersionHandOff();
    void OpenStartPanels(int versionKind);
    void OnOpenPanelWith50Version(int code);
    void OnOpenPanelWithDefaultVersion(int code);
    void CleanUpLeftovers();
    void EndStartup();
    static CDlgNewWaitingAd& WaitingSlideshow();
    bool StopWaitingSlideshow();

    std::unique_ptr<TiXmlDocument> m_systemConfig;
    std::unique_ptr<TiXmlDocument> m_systemLayout;
    std::unique_ptr<CMainFrame> m_frame;
    platform::sys::CInstanceLock m_instanceLock;
    std::string m_lockName;
    IUpdateObj* m_update = nullptr;
    void* m_messageCenter = nullptr;
    void* m_infoPushCentre = nullptr;
    LoginResult m_loginResult;
    std::unique_ptr<CDlgAdvertising> m_advertising;
    std::thread m_waitingThread;
    int m_loginCode = 0;
    int m_showCommand = 1;
    std::string m_crashUploadAddress;
    bool m_mainWndRegistered = false;
    bool m_feedstoreStarted = false;
};

#include "QuorvinApp.h"
#include "infopop/IInfopop.h"

#include <atomic>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include "common/XmlTree.h"
#include <thread>
#include <unistd.h>

#include "CrashHandler.h"
#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "MainFrame.h"
#include "StartupDialogs.h"
#include "VersionCheck.h"
#include "common/FilePath.h"
#include "common/PerformanceTesting.h"
#include "common/ThreadPool.h"
#include "common/VersionDefine.h"
#include "host/ClientHooks.h"
#include "update/IUpdateObj.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Registry.h"
#include "platform/winmessages.h"
#include "platform/winmonitor.h"
#include "platform/winuser.h"
#include "tools/IMessageCenter.h"
#include "tools/ISundry.h"
#include "userkeep/LoginAccount.h"
#include "common/ErrorReport.h"

// The skin library gives the main frame its skinned border (the frame painter, kind 1000).
extern "C" __attribute__((weak)) int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

using host::hostServices;
using host::hostStep;
using host::traceCall;

namespace {

constexpr int kMainFrameSkinKind = 1000;

constexpr const char* kInitInstance = "CQuorvinApp::InitInstance";
// The built-in crash upload address (sysconfig.xml's Dump element replaces it).
constexpr const char* kDefaultCrashUpload = "http://127.0.0.1:28180/Dump/";

std::string programFolder() { return IFilePath::instance()->GetProgramFolder(); }

bool loadDocument(TiXmlDocument& document, const std::string& path)
{
    return document.LoadFile(path.c_str(), TIXML_ENCODING_UNKNOWN);
}

std::string lowerText(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The customer-service task of the shared pool.
class CustomServiceTask : public IThreadPoolTask {
public:
    void doTask() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!IVersionDefine::instance()->IsCustomServiceOffered())
            return;
        auto* tools =
            static_cast<ISundry*>(hostServices().serviceObject("ZelTools.MainInterface", nullptr));
        if (!tools) {
            host::hostLog(host::LOG_LEVEL_INFO, "CustomServiceTask", "ZelTools.MainInterface 尚未提供，跳过客服");
            return;
        }
        tools->OpenCustomerService(false); // quietly: no box when no desk is assigned
    }
    void stop() override { std::lock_guard<std::mutex> lock(m_mutex); }

private:
    std::mutex m_mutex;
};

// The shared pool's threads stopped before the modules go: a task of a module (or one that
// holds a module's callback) must neither run nor be released once its module's code is
// unmapped. Until they have stopped this thread serves what they send it (a task that waits for
// a window of this thread ends), without running anything posted meanwhile.
void stopSharedPool()
{
    constexpr UINT kPoolStopped = 0x8000 + 0x2F0;
    const DWORD self = GetCurrentThreadId();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        CThreadPool::instance()->shutdown();
        stopped = true;
        PostThreadMessage(self, kPoolStopped, 0, 0);
    });
    MSG message;
    while (!stopped.load())
        GetMessage(&message, nullptr, kPoolStopped, kPoolStopped);
    stopper.join();
}

void skipped(const std::string& service)
{
    traceCall("skip:" + service);
    host::hostLog(host::LOG_LEVEL_INFO, kInitInstance, service + " 尚未提供，跳过");
}

} // namespace

CQuorvinApp::CQuorvinApp()
    : CWinAppEx("Quorvin"),
      m_systemConfig(std::make_unique<TiXmlDocument>()),
      m_systemLayout(std::make_unique<TiXmlDocument>()),
      m_crashUploadAddress(kDefaultCrashUpload)
{
    host::hostLog(host::LOG_LEVEL_INFO, "CQuorvinApp::CQuorvinApp", "Application start");
}

CQuorvinApp::~CQuorvinApp() { StopWaitingSlideshow(); }

std::string CQuorvinApp::InstanceLockName(const std::string& modulePath)
{
    std::string name;
    for (char c : lowerText(modulePath))
        if (c != '\\' && c != '.' && c != ':')
            name += c;
    return name;
}

void CQuorvinApp::CleanUpLeftovers()
{
    IFilePath* paths = IFilePath::instance();
    std::string folder = programFolder();
    paths->RemoveFile(folder + "/public/supportmodule/Packlet.dll");
    std::vector<std::string> names;
    if (!paths->ListFolder(folder, names))
        return;
    int listed = 0;
    const std::string suffix = ".CopyReNameFile";
    for (const std::string& name : names) {
        if (listed >= 100)
            break;
        if (name.size() > suffix.size() && name.size() <= 260 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            ++listed;
            paths->RemoveFile(folder + "/" + name);
        }
    }
}

void CQuorvinApp::EndStartup()
{
    StopWaitingSlideshow();
    traceCall("endStartup");
    if (m_frame && m_frame->Hwnd() && IsWindow(m_frame->Hwnd()))
        DestroyWindow(m_frame->Hwnd());
    m_frame.reset();
    m_pMainWnd = nullptr;
    if (m_mainWndRegistered) {
        hostServices().registerMainWnd(nullptr);
        GetObjectManager()->SetMainWnd(nullptr);
        m_mainWndRegistered = false;
    }
    if (m_update) {
        m_update->Release();
        m_update = nullptr;
    }
    // The modules loaded so far (the login's among them, before the data centre starts) are
    // uninitialised too: what they save at their unload is written on an early end as well.
    stopSharedPool();
    hostServices().unloadAll();
    if (m_feedstoreStarted) {
        hostServices().feedstoreRelease();
        m_feedstoreStarted = false;
    }
    m_instanceLock.release();
}

bool CQuorvinApp::InitInstance(const CCommandLineArgs& args)
{
    // 1. Decimal points are dots.
    std::setlocale(LC_NUMERIC, "C");

    // 2. The update engine (optional).
    m_update = hostServices().createUpdate();
    if (m_update) {
        hostStep("CheckVersion&LoadLog");
        m_update->CheckVersion();
        m_update->LoadLog();
    } else {
        skipped("update");
    }

    // 3. Start-up documents.
    const std::string folder = programFolder();
    traceCall("parse:sysconfig.xml,sys_layout.xml");
    if (!loadDocument(*m_systemConfig, folder + "/system/kwoconfig/sysconfig.xml") ||
        !loadDocument(*m_systemLayout, folder + "/public/layout/sys_layout.xml")) {
        host::hostLog(host::LOG_LEVEL_ERROR, kInitInstance,
                      "config目录下sysconfig.xml解析出错或者layout目录下sys_layout.xml解析出错");
        EndStartup();
        return false;
    }

    // 4. Crash upload address.
    if (TiXmlElement* root = m_systemConfig->RootElement())
        if (std::strcmp(root->Value(), "SysConfig") == 0)
            if (TiXmlElement* dump = root->FirstChildElement("Dump"))
                if (const char* name = dump->Attribute("name"))
                    m_crashUploadAddress = name;

    // 8 (read first: step 5 needs the crash flags, which apply from step 19 on as well).
    const StartupFlags flags = StartupFlags::from(args);
    IVersionDefine* version = IVersionDefine::instance();
    host::crash::CrashConfig crash;
    crash.installFolder = folder;
    crash.dumpName = host::crash::makeDumpName(
        version->GetProductName(), version->GetVersion());
    crash.uploadAddress = m_crashUploadAddress;

    // 5. Crash handler.
    traceCall("crashHandler");
    host::crash::prepareCrashHandler(crash);

    // 6. Silence the default sound when the key exists (nothing is created).
    const std::string soundKey = "AppEvents\\Schemes\\Apps\\.Default\\.Default\\.Current";
    if (platform::sys::regKeyExists(platform::sys::HKEY_CURRENT_USER_ROOT, soundKey))
        platform::sys::regSetString(platform::sys::HKEY_CURRENT_USER_ROOT, soundKey, "", "");

    // 7. Leftovers of earlier installs.
    CleanUpLeftovers();

    // 9. Single instance.
    if (flags.checkRun) {
        hostStep("Check run");
        char self[4096] = {};
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        m_lockName = InstanceLockName(n > 0 ? std::string(self, size_t(n)) : folder);
        if (!m_instanceLock.acquire(m_lockName)) {
            traceCall("messageBox:single-instance");
            int answer = hostServices().messageBox(
                nullptr, "同样的程序已经有一个被打开了，点击确定将强制关闭程序。", "提示",
                host::HOST_MB_OKCANCEL);
            if (answer == host::HOST_IDOK) {
                traceCall("endOtherCopy");
                hostServices().endOtherCopy(m_lockName);
            }
            EndStartup();
            return false;
        }
    }

    // 10-13. Environment: common controls, GDI+, OLE, the thread's languages and the menu font
    // need no start-up on this platform.
    hostStep("Init environment");

    // 14. The framework's profile key, one per edition.
    const int edition = version->GetEdition();
    if (edition >= 5 && edition <= 9)
        SetRegistryKey(("Quorvin Edition " + std::to_string(edition)).c_str());

    // 15. Context-menu, keyboard and tool-tip managers; tool tips of every kind follow the look.
    InitContextMenuManager();
    InitKeyboardManager();
    InitTooltipManager();
    GetTooltipManager()->SetTooltipParams(0xFFFF, CTooltipManager::Params());

    // 16. System settings.
    if (!hostServices().hasSystemSettings())
        host::hostLog(host::LOG_LEVEL_ERROR, kInitInstance, "Prefstore.QuoteConfig 系统设置暂时无法获取");

    // 17. Main frame.
    hostStep("create MainFrame");
    m_frame = hostServices().createFrame();
    m_frame->SetSystemConfigDocument(m_systemConfig.get());
    if (!m_frame->LoadFrame(128, 0xCF8000, nullptr, nullptr)) {
        traceCall("frameNotify:1");
        hostServices().frameNotify(1);
        EndStartup();
        return false;
    }

    m_pMainWnd = m_frame.get();

    // 18. The frame's service and the hot key manager's frame.
    traceCall("registerMainWnd");
    hostServices().registerMainWnd(m_frame.get());
    GetObjectManager()->SetMainWnd(m_frame.get());
    m_mainWndRegistered = true;
    GetHotKeyManager()->SetMainFrame(m_frame->Hwnd());

    // 19. Runbyhof and disable_crush.
    m_showCommand = flags.hidden ? SW_HIDE : SW_SHOWMAXIMIZED;
    crash.dialogAllowed = !flags.hidden;
    crash.handling = flags.crashHandling;
    if (hostServices().systemText)
        crash.warningText = hostServices().systemText(10103, "");
    host::crash::prepareCrashHandler(crash);

    // 20. Embedded browser run time.
    if (auto* infopop = static_cast<IInfopop*>(hostServices().serviceObject("Infopop.MainInterface", nullptr))) {
        traceCall("Infopop.start");
        infopop->InitBrowserRuntime();
    }
    else
        skipped("Infopop");

    // 21. Login.
    hostStep("DoLogin");
    m_loginCode = DoLogin();
    if (m_loginCode == 1) {
        traceCall("frameNotify:1");
        hostServices().frameNotify(1);
        EndStartup();
        return false;
    }

    // 22. Version check and hand-off.
    if (!VersionHandOff()) {
        traceCall("frameNotify:1");
        hostServices().frameNotify(1);
        EndStartup();
        return false;
    }

    // 23. The slideshow runs modally on a thread of its own while the modules load.
    // Running is set before the thread starts, so that a stop that comes at once is never undone.
    traceCall("waiting:start");
    WaitingSlideshow().SetRunning(true);
    m_waitingThread = std::thread([] { WaitingSlideshow().DoModal(); });

    // 24. Status bar, data centre, keyboard wizard.
    traceCall("load:Infobar");
    if (!hostServices().loadModule("Infobar"))
        skipped("status bar");
    traceCall("feedstore:init");
    hostServices().feedstoreInit();
    m_feedstoreStarted = true;
    traceCall("load:KeyBoard.dll");
    if (!hostServices().loadModule("KeyBoard.dll"))
        skipped("keyboard wizard");

    // 25. Performance probe for the rest of the start-up.
    auto probe = std::make_unique<CPerformanceTesting>("OpenHome");

    // 26. Global services.
    traceCall("setSystemConfig");
    hostServices().setSystemConfig(m_systemConfig.get());
    hostStep("Load Snapkey", "CQuorvinApp::CreateGlobalObjec");
    if (flags.globalHotkey) {
        traceCall("load:Snapkey.dll");
        if (!hostServices().loadModule("Snapkey.dll"))
            skipped("Snapkey");
    }

    // 27. Configuration and start panels.
    if (!hostServices().hasSystemSettings()) {
        host::hostLog(host::LOG_LEVEL_ERROR, kInitInstance, "无法获取到正确的版本配置信息，启动失败！");
        EndStartup();
        return false;
    }
    m_frame->OpenPanel("quote_diagram", "public_owner", -1, 1);
    const int versionKind = hostServices().versionKind();
    {
        CLogTimeSapn span("OpenStartPanels");
        OpenStartPanels(versionKind);
    }

    // 28. The saved placement; without one the frame is shown maximised (unless hidden).
    CRect normal;
    int placementFlags = 0, savedShow = 0;
    if (LoadWindowPlacement(normal, placementFlags, savedShow)) {
        WINDOWPLACEMENT placement;
        placement.flags = UINT(placementFlags);
        placement.showCmd = SW_HIDE;
        placement.rcNormalPosition = normal;
        SetWindowPlacement(m_frame->Hwnd(), &placement);
        if (!flags.hidden)
            m_showCommand = savedShow;
    }
    // 29. Single monitor: a frame left at the right screen edge comes back to x = 0.
    hostStep("before MainFrame->ShowWindow");
    RECT rect {};
    GetWindowRect(m_frame->Hwnd(), &rect);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    if (GetSystemMetrics(SM_CMONITORS) == 1 && rect.left >= screenWidth - 50 && rect.left <= screenWidth)
        MoveWindow(m_frame->Hwnd(), 0, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);

    // 30. The frame shows, or with the first-use guide due keeps hidden: it shows itself with
    // the guide at the end of the start-up. Then it takes the skin's "mainframe" look (its
    // border and the skin's sizing); taken before the first show, the client's panes were
    // left unpainted after activation changes.
    if (hostServices().guideDue()) {
        traceCall("guide:hideFrame");
        ShowWindow(m_frame->Hwnd(), SW_HIDE);
        m_frame->SetShowCommand(m_showCommand);
    } else {
        traceCall("showFrame");
        ShowWindow(m_frame->Hwnd(), m_showCommand);
    }
    UpdateWindow(m_frame->Hwnd());
    m_frame->FinishFirstShow();
    if (Veneer_SubclassWindowEx != nullptr)
        Veneer_SubclassWindowEx(m_frame->Hwnd(), kMainFrameSkinKind, "mainframe");
    // And every dialog of every module shown from then on (those that never ask for the skin too).
    host::installClientHooks();
    hostStep("end MainFrame->ShowWindow");

    // 31.
    if (versionKind == 1) {
        traceCall("frameNotify:2");
        hostServices().frameNotify(2);
    }
    // 32. The advertising page the login result asks for.
    if (m_loginResult.advertFlag == 1) {
        traceCall("advert");
        m_advertising = std::make_unique<CDlgAdvertising>();
        if (!m_advertising->CreateAndShow(m_loginResult.advertUrl))
            m_advertising.reset();
    }
    // 33. Message centre.
    m_messageCenter = GetObjectManager()->GetObject("ZelTools.MessageCenter", nullptr);
    if (!m_messageCenter)
        skipped("ZelTools.MessageCenter");
    else
        static_cast<IMessageCenter*>(m_messageCenter)->Start(m_frame->GetSafeHwnd());
    // 34. Customer service on the shared pool.
    CThreadPool* pool = CThreadPool::instance();
    pool->addTask(pool->generateTaskId(), std::make_shared<CustomServiceTask>());
    // 35.
    hostStep("end");
    if (StopWaitingSlideshow())
        traceCall("waiting:end");
    // 36. Infopop entities, Panehost entities.
    // The entities run by themselves (modal or not at all); their answers are not used.
    traceCall("load:Infopop.dll");
    if (IModuleRecord* infopop = hostServices().loadModule("Infopop.dll")) {
        infopop->GetEntityInstance("QuestionnaireDlg", nullptr);
        infopop->GetEntityInstance("CCMDlg", nullptr);
    } else {
        skipped("Infopop.dll");
    }
    traceCall("load:Panehost.dll");
    if (IModuleRecord* panehost = hostServices().loadModule("Panehost.dll")) {
        panehost->GetEntityInstance("NewUserDlg", nullptr);
        panehost->GetEntityInstance("AdPopDlg", nullptr);
    } else {
        skipped("Panehost");
    }
    // 37. The guide, when due: its animation (modal), then the frame with its guide pictures.
    // It is not due for this account again once it has played.
    if (hostServices().guideDue()) {
        traceCall("guide:play");
        {
            CLogTimeSapn span("PlayGifGuide");
            m_frame->PlayGifGuide();
        }
        traceCall("guide:showWithGuide");
        m_frame->ShowWithGuide();
        hostServices().guidePlayed();
    }
    m_frame->AfterStartup();
    // 38.
    probe.reset();
    traceCall("startupDone");
    return true;
}

CDlgNewWaitingAd& CQuorvinApp::WaitingSlideshow()
{
    // One slideshow for the process; its pictures are read once, from the install folder.
    static CDlgNewWaitingAd slideshow;
    return slideshow;
}

bool CQuorvinApp::StopWaitingSlideshow()
{
    if (!m_waitingThread.joinable())
        return false;
    WaitingSlideshow().Stop();
    m_waitingThread.join();
    return true;
}

int CQuorvinApp::DoLogin()
{
    IVersionDefine* version = IVersionDefine::instance();
    // The error reporter of the common library sends to the configured address.
    CErrorReport::instance()->setReportUrl(hostServices().apiUrl("HttpErrorReport"));
    auto* login = static_cast<IDoLogin*>(GetObjectManager()->GetObject("Login.LoginObj", nullptr));
    int code = 2;
    if (login) {
        traceCall("login");
        code = login->Login(hostServices().versionKind(), 8, &m_loginResult);
    } else {
        LoginAccountInfo account = ILoginAccount::instance()->getAccountInfo();
        if (account.userId.empty()) {
            const std::string file = programFolder() + "/system/kwosetting/standin_account.ini";
            account.userId = platform::sys::profileString(file, "Account", "UserId");
            account.quoteToken = platform::sys::profileString(file, "Account", "QuoteToken");
            if (!account.userId.empty())
                ILoginAccount::instance()->setAccountInfo(account);
        }
        skipped("login");
        host::hostLog(host::LOG_LEVEL_INFO, "DoLogin",
                      "以账户管理中的账户继续: " + (account.userId.empty() ? std::string("(未登录)") : account.userId));
    }
    int edition = version->GetEdition();
    if (edition >= 0 && edition <= 3)
        m_infoPushCentre = hostServices().serviceObject("ZelTools.AutoPushInfoCenter", nullptr);
    return code;
}

bool CQuorvinApp::VersionHandOff()
{
    VersionCheckInfo info;
    traceCall("versionCheck");
    host::getVersionInfoNew(hostServices().apiUrl("Base"), std::atoi(IVersionDefine::instance()->GetProductCode().c_str()),
                            info, hostServices().httpPost);
    if (!m_update)
        return true;
    host::UpdateHandOff handOff;
    handOff.update = m_update;
    handOff.mainWindow = m_frame ? m_frame->Hwnd() : nullptr;
    handOff.ownVersion = IVersionDefine::instance()->GetVersion();
    handOff.setGrayOpen = [](bool gray) { ILoginAccount::instance()->SetGrayFlag(gray); };
    handOff.startUpdater = [] {
        traceCall("start:Updater");
        hostServices().startProgram(programFolder() + "/bin/Updater", "-mod fromquorvin");
    };
    host::UpdateDecision decision = host::handOffVersion(info, handOff);
    return decision == host::UpdateDecision::Continue;
}

void CQuorvinApp::OpenStartPanels(int versionKind)
{
    if (versionKind == 2)
        OnOpenPanelWith50Version(m_loginCode);
    else if (versionKind != 3)
        OnOpenPanelWithDefaultVersion(m_loginCode);
}

void CQuorvinApp::OnOpenPanelWith50Version(int code)
{
    hostStep("OpenPanel MENUFRAME", "CQuorvinApp::OnOpenPanelWith50Version");
    m_frame->OpenPanel("menu_frame", "public_owner", -1, 1);
    hostStep("OpenPanel STATUSBAR", "CQuorvinApp::OnOpenPanelWith50Version");
    m_frame->OpenPanel("status_bar", "public_owner", -1, 1);
    if (code == 2 || code == 3 || code == 4)
        m_frame->OpenPanel("quote_diagram", "public_owner", -1, 1);
    if (code == 4)
        m_frame->OpenPanel(hostServices().tradeName(), "public_owner", -1, 1);
    m_frame->OpenPanel("information", "public_owner", -1, 1);
    m_frame->OpenPanel("iTP", "public_owner", -1, 1);
}

namespace {
// Ends the waiting page program, only the one of our install folder and of this user.
bool endWaitingPage()
{
    const std::string own = programFolder() + "/bin/Lullpage";
    char resolvedOwn[4096] = {};
    if (!realpath(own.c_str(), resolvedOwn))
        return true; // not installed: nothing runs
    DIR* proc = opendir("/proc");
    if (!proc)
        return true;
    bool ok = true;
    while (dirent* entry = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        std::string base = std::string("/proc/") + entry->d_name;
        char exe[4096] = {};
        ssize_t n = readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
        if (n <= 0 || std::strcmp(exe, resolvedOwn) != 0)
            continue;
        struct stat info {};
        if (stat(base.c_str(), &info) != 0 || info.st_uid != getuid())
            continue;
        if (kill(pid_t(std::atoi(entry->d_name)), SIGTERM) != 0)
            ok = false;
        break;
    }
    closedir(proc);
    return ok;
}
} // namespace

void CQuorvinApp::OnOpenPanelWithDefaultVersion(int code)
{
    hostStep("OpenPanel MENUFRAME", "CQuorvinApp::OnOpenPanelWithDefaultVersion");
    m_frame->OpenPanel("menu_frame", "public_owner", -1, 1);
    hostStep("OpenPanel STATUSBAR", "CQuorvinApp::OnOpenPanelWithDefaultVersion");
    m_frame->OpenPanel("status_bar", "public_owner", -1, 1);
    if (!endWaitingPage()) {
        hostServices().messageBox(nullptr, "can't Terminate the Specifize Process", "", host::HOST_MB_OK);
        return;
    }
    if (code == 2 || code == 3 || code == 4)
        m_frame->OpenPanel("quote_diagram", "public_owner", -1, 1);
    if (code == 4) {
        m_frame->OpenPanel(hostServices().tradeName(), "public_owner", -1, 1);
        return;
    }
    if (code == 3 && m_frame->OpenPanel(hostServices().tradeName(), "public_owner", -1, 1))
        m_frame->ShowPanel(hostServices().tradeName(), 2, "public_owner");
}

BOOL CQuorvinApp::PreTranslateMessage(MSG* msg)
{
    if (hostServices().preTranslate(msg))
        return TRUE;
    return CWinAppEx::PreTranslateMessage(msg);
}

BOOL CQuorvinApp::OnIdle(LONG count)
{
    hostServices().onIdle(count);
    return count < 1;
}

int CQuorvinApp::Run()
{
    MSG msg;
    long idle = 0;
    for (;;) {
        while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idle++))
                break;
        }
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0)
            break;
        idle = 0;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return int(msg.wParam);
}

namespace {
// What the modules could not write when they were unloaded (and what failed earlier and was not
// written since): named to the user once, before the client ends, since nothing tries again.
void tellUnwrittenFiles()
{
    const std::vector<platform::sys::UnwrittenFile> unwritten = platform::sys::unwrittenFiles();
    if (unwritten.empty())
        return;
    constexpr size_t kNamed = 8;
    std::string text = "程序退出时以下文件未能保存，本次运行中对它们的修改已丢失：\n";
    for (size_t i = 0; i < unwritten.size(); ++i) {
        const std::string reason = platform::sys::writeErrorText(unwritten[i].error);
        host::hostLog(host::LOG_LEVEL_ERROR, "CQuorvinApp::ExitInstance",
                      "退出时未能保存 " + unwritten[i].path + ": " + reason);
        if (i < kNamed)
            text += "\n" + unwritten[i].path + "\n原因：" + reason + "\n";
    }
    if (unwritten.size() > kNamed)
        text += "\n另有 " + std::to_string(unwritten.size() - kNamed) + " 个文件未能保存（见日志）。\n";
    text += "\n这些文件之前保存的内容仍然完好。请腾出磁盘空间或检查文件夹的写入权限。";
    hostServices().messageBox(nullptr, text, "保存失败", host::HOST_MB_OK | host::HOST_MB_ICONWARNING);
}
} // namespace

int CQuorvinApp::ExitInstance()
{
    // 1. Exit type.
    int exitType = hostServices().hasSystemSettings() ? hostServices().exitType() : 0;
    traceCall("exit:readExitType");
    // 2. Embedded browser run time.
    if (auto* infopop = static_cast<IInfopop*>(hostServices().serviceObject("Infopop.MainInterface", nullptr))) {
        traceCall("Infopop.shutdown");
        infopop->ShutdownBrowserRuntime();
    }
    // 3. Update object.
    if (m_update) {
        traceCall("update:release");
        m_update->Release();
        m_update = nullptr;
    }
    // 4. Message centre.
    if (m_messageCenter) {
        traceCall("messageCenter:stop");
        static_cast<IMessageCenter*>(m_messageCenter)->Stop();
        m_messageCenter = nullptr;
    }
    // 5. Modules, once no thread of the shared pool runs their tasks.
    stopSharedPool();
    traceCall("unloadAll");
    hostServices().unloadAll();
    // What the modules saved at their unload and could not write.
    tellUnwrittenFiles();
    // 6. Registry.
    traceCall("clearObjects");
    GetObjectManager()->ClearObjects();
    GetObjectManager()->SetMainWnd(nullptr);
    hostServices().registerMainWnd(nullptr);
    // 7. Data centre.
    if (m_feedstoreStarted) {
        traceCall("feedstore:release");
        hostServices().feedstoreRelease();
        m_feedstoreStarted = false;
    }
    // 8. (No GDI+ to shut down.) 9. Instance lock.
    m_instanceLock.release();
    // 10. Shared thread pool (stopped before the modules went; what the data centre's release
    // queued meanwhile is refused).
    traceCall("threadPool:shutdown");
    CThreadPool::instance()->shutdown();
    // 11.
    if (exitType == 1) {
        host::hostLog(host::LOG_LEVEL_INFO, "CQuorvinApp::ExitInstance", "ExitApp");
        journaler::flushAll();
        hostServices().terminateProcess(0);
    }
    return 0;
}

/*
 * Builds the table of replaceable functions through which the host reaches plug-ins,
 * configuration, dialogs and processes. The table is made on the first call of hostServices();
 * resetHostServices() assigns fresh defaults to the same object, so references to it stay valid
 * while replacements are lost. The settings readers look the configuration service up again at
 * each call and answer zero, an empty string or the caller's default when it or its section is
 * missing. The two message functions test for a display first and otherwise write a log line.
 */
#include "HostServices.h"

#include <cerrno>
#include <dlfcn.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "HostLog.h"
#include "HostObjects.h"
#include "MainFrame.h"
#include "MessagePrompt.h"
#include "SkinnedMessageBox.h"
#include "common/Convert.h"
#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "config/IMxInterfaceMng.h"
#include "config/IMxStringTable.h"
#include "config/IQuoteSysCfg.h"
#include "config/IUrlMng.h"
#include "datacenter/CFeedstore.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/display.h"
#include "platform/sys/InstanceLock.h"
#include "platform/sys/Process.h"
#include "platform/winctrl.h"
#include "update/IUpdateObj.h"
#include "userkeep/LoginAccount.h"

// This declaration has to stay outside namespace host: inside, it would name a different function,
// host::RunSaveLayoutDialog.
bool RunSaveLayoutDialog(HWND owner, std::string& name);

namespace host {

namespace {

// Nothing is cached here, so a service that appears or goes away later is seen by the next call.
// Null is an ordinary answer and callers test for it.
IMxInterfaceMng* configuration()
{
    return static_cast<IMxInterfaceMng*>(GetObjectManager()->GetObject("Prefstore.QuoteConfig", nullptr));
}

IMxQuoteSys* systemSettings()
{
    IMxInterfaceMng* manager = configuration();
    return manager ? manager->GetQuoteSys() : nullptr;
}

std::string readLink(const std::string& path)
{
    char buffer[4096];
    // readlink writes no terminator, so one byte is held back: n is at most 4095 and buffer[n]
    // stays in range.
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    buffer[n] = 0;
    return buffer;
}

// Sends SIGTERM, polls for about five seconds, then sends SIGKILL. False means that no signal was
// sent. True after the SIGKILL means only that it was issued; nothing here waits for the process
// to go.
bool endOtherCopyDefault(const std::string& lockName)
{
    const std::string path = platform::sys::CInstanceLock::lockPath(lockName);
    const pid_t holder = platform::sys::CInstanceLock::holder(lockName);
    // Zero and negative numbers address process groups in kill(), so they must not get past this
    // test.
    if (holder <= 0) {
        hostLog(LOG_LEVEL_ERROR, "EndOtherCopy", "找不到持有实例锁的进程: " + path);
        return false;
    }
    struct stat procInfo {};
    std::string procPath = "/proc/" + std::to_string(holder);
    // The owner of the /proc directory tells whose process it is. The call also fails when the
    // holder has ended meanwhile, and that case takes the same refusal.
    if (stat(procPath.c_str(), &procInfo) != 0 || procInfo.st_uid != getuid()) {
        hostLog(LOG_LEVEL_ERROR, "EndOtherCopy", "持有实例锁的进程不属于本用户，不结束它");
        return false;
    }
    if (readLink(procPath + "/exe") != readLink("/proc/self/exe")) {
        hostLog(LOG_LEVEL_ERROR, "EndOtherCopy", "持有实例锁的进程不是本程序，不结束它");
        return false;
    }
    kill(holder, SIGTERM);
    auto gone = [&] {
        // Signal 0 delivers nothing and only tests the process. Just ESRCH counts as gone; another
        // error means the number is still in use.
        if (kill(holder, 0) != 0 && errno == ESRCH)
            return true;
        // Signal 0 succeeds for a zombie too, so without the state field the wait would run its
        // full length. An unreadable stat file leaves the state empty, which counts as still
        // running.
        std::ifstream stat(procPath + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        return state == "Z"; // ended, not yet reaped by its parent
    };
    // 50 rounds of 100 ms make 5 seconds. The test comes before the sleep, so a process that is
    // already gone costs no wait.
    for (int i = 0; i < 50; ++i) {
        if (gone())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(holder, SIGKILL);
    return true;
}

// The path is GBK like every text of the client; the desktop's opener takes UTF-8.
bool openWithDesktopDefault(const std::string& path)
{
    // An empty conversion result makes the path go to the opener unconverted.
    const std::string utf8 = Convert::gbk_2_utf8(path);
    std::string error;
    if (platform::sys::openWithDesktop(utf8.empty() ? path : utf8, &error))
        return true;
    hostLog(LOG_LEVEL_ERROR, "openWithDesktop", error);
    return false;
}

// The update engine is optional: bin/Refreshkit.so, opened when it is there (it stays loaded,
// its object lives until the shut-down), else every update step is skipped.
IUpdateObj* createUpdateEngine()
{
    const std::string path = IFilePath::instance()->GetFolder(IFilePath::FOLDER_BIN) + "/Refreshkit.so";
    std::string utf8 = Convert::gbk_2_utf8(path);
    // RTLD_NOW resolves the library's symbols here, so an engine with an unresolved one fails at
    // this call and is skipped, instead of failing in the middle of an update.
    void* library = dlopen((utf8.empty() ? path : utf8).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror can answer null, which must not be appended to a std::string; the path stands in
        // for it.
        const char* why = dlerror();
        hostLog(LOG_LEVEL_INFO, "createUpdate", std::string("没有升级引擎: ") + (why ? why : path));
        return nullptr;
    }
    using Create = IUpdateObj* (*)();
    // dlsym checks the name only. The engine has to export it unmangled, with no parameters and an
    // IUpdateObj* result, since the cast takes that on trust.
    auto create = reinterpret_cast<Create>(dlsym(library, "Refreshkit_Create"));
    if (!create) {
        hostLog(LOG_LEVEL_ERROR, "createUpdate", "升级引擎缺少 Refreshkit_Create: " + path);
        return nullptr;
    }
    return create();
}

// The functions capture nothing and fetch their singletons when called, so building the table
// touches no plug-in and no configuration.
HostServices makeDefaults()
{
    HostServices s;
    s.serviceObject = [](const char* id, void* param) {
        return IModulePluginMgr::getInstance()->GetServiceObject(id, param);
    };
    s.loadModule = [](const char* file) { return IModulePluginMgr::getInstance()->LoadModule(file); };
    s.frameNotify = [](int code) { IModulePluginMgr::getInstance()->OnFrameNotify(code); };
    s.unloadAll = [] { IModulePluginMgr::getInstance()->UnloadAll(); };
    s.registerMainWnd = [](IMainWnd* mainWnd) { IModulePluginMgr::getInstance()->RegisterMainWnd(mainWnd); };
    s.setSystemConfig = [](TiXmlDocument* document) {
        IModulePluginMgr::getInstance()->SetSystemConfig(document);
    };
    s.preTranslate = [](MSG* msg) { return IModulePluginMgr::getInstance()->PreTranslateMessage(msg); };
    s.onIdle = [](long count) { return IModulePluginMgr::getInstance()->OnIdle(count); };
    s.menuCommand = [](const char* module, const char* command, const char* param) {
        return IModulePluginMgr::getInstance()->OnMenuMessage(module, command, param);
    };
    s.feedstoreInit = [] { CFeedstore::init(); };
    s.feedstoreRelease = [] { CFeedstore::release(); };
    // Tells missing settings from a setting of zero; versionKind and its neighbours answer 0 for
    // both.
    s.hasSystemSettings = [] { return systemSettings() != nullptr; };
    s.versionKind = [] {
        IMxQuoteSys* sys = systemSettings();
        return sys ? sys->GetVersion() : 0;
    };
    s.exitType = [] {
        IMxQuoteSys* sys = systemSettings();
        return sys ? sys->GetExitAppType() : 0;
    };
    s.exitNotify = [] {
        IMxQuoteSys* sys = systemSettings();
        return sys ? sys->IsExitNotify() : 0;
    };
    s.tradeName = [] {
        IMxQuoteSys* sys = systemSettings();
        return sys ? sys->GetTradeName() : std::string();
    };
    s.helpFile = [] {
        IMxQuoteSys* sys = systemSettings();
        return sys ? sys->GetHelpFile() : std::string();
    };
    s.homeToolbarId = [] {
        IMxQuoteSys* sys = systemSettings();
        return sys ? sys->GetHomePageMenuId() : std::string();
    };
    s.f10Url = [] {
        IMxQuoteSys* sys = systemSettings();
        std::string url;
        if (sys)
            sys->GetF10Url(url);
        return url;
    };
    s.apiUrl = [](const std::string& key) {
        IMxInterfaceMng* manager = configuration();
        IUrlMng* urls = manager ? manager->GetUrlMng() : nullptr;
        // A null address becomes an empty string, because constructing std::string from null is
        // undefined.
        const char* url = urls ? urls->GetApiUrl(key) : nullptr;
        return std::string(url ? url : "");
    };
    s.quoteSourceDescription = [] {
        IMxQuoteSys* sys = systemSettings();
        return sys ? sys->GetQuoteSourceDescription() : std::string();
    };
    s.systemText = [](int id, const std::string& defaultText) {
        IMxInterfaceMng* manager = configuration();
        IMxStringTable* table = manager ? manager->GetStringTable() : nullptr;
        if (!table)
            return defaultText;
        // The zeroed buffer lets a lookup that writes nothing be recognised by its first byte, and
        // the default text is then used.
        char buffer[512] = {};
        table->GetTextById(id, buffer, sizeof buffer, "system");
        return buffer[0] ? std::string(buffer) : defaultText;
    };
    s.messageBox = [](HWND owner, const std::string& text, const std::string& caption, UINT flags) {
        if (platform::displayStarted()) {
            // An answer of 0 is taken as a box that was not shown and falls through to the answer
            // used without a display.
            int shown = SkinnedMessageBox(owner, text.c_str(), caption.c_str(), flags);
            if (shown != 0)
                return shown;
        }
        // The low four bits hold the button set, the icon bits lie above them. Yes/No with the
        // question icon is 0x24; masked it is 4, so the answer is HOST_IDNO.
        int answer = (flags & 0xF) == HOST_MB_YESNO ? HOST_IDNO
                     : (flags & 0xF) == HOST_MB_OKCANCEL ? HOST_IDCANCEL
                                                         : HOST_IDOK;
        hostLog(LOG_LEVEL_INFO, "MessageBox",
                "[" + caption + "] " + text + " -> " + std::to_string(answer) + " (no display)");
        return answer;
    };
    s.messagePrompt = [](HWND owner, int kind, const std::string& text) {
        const char* caption = CMessagePromptDialog::CaptionOf(kind);
        if (platform::displayStarted()) {
            CMessagePromptDialog box(CWnd::FromHandle(owner));
            box.ShowPrompt(kind, text);
            return;
        }
        hostLog(LOG_LEVEL_INFO, "CMessagePromptDialog", std::string("[") + caption + "] " + text + " (no display)");
    };
    s.askLayoutName = [](HWND owner, std::string& name) { return RunSaveLayoutDialog(owner, name); };
    s.entityInstance = [](const char* entityId, HWND parent) {
        return IModulePluginMgr::getInstance()->GetEntityInstance(entityId, parent);
    };
    s.openWithDesktop = openWithDesktopDefault;
    s.startProgram = [](const std::string& program, const std::string& commandLine) {
        return IFilePath::instance()->StartProgram(program, commandLine, 1);
    };
    s.endOtherCopy = endOtherCopyDefault;
    // _exit runs no static destructors or atexit handlers and flushes no stdio buffers, so
    // whatever must be saved has to be written before this call.
    s.terminateProcess = [](int code) { _exit(code); };
    s.createUpdate = createUpdateEngine;
    s.createFrame = [] { return std::make_unique<CMainFrame>(); };
    s.httpPost = [](const std::string& url, const std::string& body, std::string& reply) {
        return HttpHelper::getInstance()->post(url, body, reply);
    };
    s.guideDue = [] { return ILoginAccount::instance()->IsGuideDue(); };
    s.guidePlayed = [] { ILoginAccount::instance()->SetGuidePlayed(); };
    return s;
}

} // namespace

HostServices& hostServices()
{
    // The language makes this first construction thread-safe, but not later replacement of
    // members, so functions should be replaced before other threads use the table.
    static HostServices services = makeDefaults();
    return services;
}

void resetHostServices() { hostServices() = makeDefaults(); }

} // namespace host

// The plug-in entry of KeyBoard: binds the services it reads and hands out the wizard service.
#include <atomic>
#include <cstring>
#include <mutex>

#include "KeyboardWizardImpl.h"
#include "config/IMxInterfaceMng.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "formula/IIndicalcMng.h"
#include "host/IMainWnd.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "modhost/PluginEntry.h"
#include "platform/afxwin.h"
#include "tools/ISundry.h"

namespace {

CMxLoggerWrapper& Log()
{
    static CMxLoggerWrapper logger("KeyBoard");
    return logger;
}

// g_lock guards binding and making the service; the service is published once it is made, so
// that the frame's notice, which comes while the wizard may hold its own lock (a key it handles
// closes the frame), reaches it without g_lock: making it takes g_lock, then the wizard's lock.
std::mutex g_lock;
std::atomic<keyboard::CKeyboardWizardImpl*> g_service{nullptr};
keyboard::KeyboardServices g_services;
IMainWnd* g_mainWnd = nullptr;
int g_bound = 0;

void Fail(const char* text)
{
    Log().FormatLog(40000, "%d>%s ", "%s", __LINE__, "CKeyboardApp::InitInterface", text);
}

int InitInterface()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    g_mainWnd = plugins ? static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr)) : nullptr;
    if (!g_mainWnd) { Fail("Keyboard.dll加载IMainWnd失败！"); return 0; }
    auto* config = static_cast<IMxInterfaceMng*>(plugins->GetServiceObject("Prefstore.QuoteConfig", nullptr));
    if (!config) { Fail("Keyboard.dll加载IMxInterfaceMng失败！"); return 0; }
    auto* formulas = static_cast<formula::IIndicalcMng*>(plugins->GetServiceObject("Indicalc.IndicalcMng", nullptr));
    if (!formulas) { Fail("Keyboard.dll加载IIndicalcMng失败！"); return 0; }
    IMxKeyboardCfg* keyboardCfg = config->GetKeyboardCfg();
    if (!keyboardCfg) { Fail("Keyboard.dll加载IMxKeyboardCfg失败！"); return 0; }
    IMxPyjcMgr* pyjc = config->GetPyjcMgr();
    if (!pyjc) { Fail("Keyboard.dll加载IMxPyjcMgr失败！"); return 0; }
    if (!config->GetColor()) Fail("Keyboard.dll加载IMxColor失败！");
    if (!config->GetFont()) Fail("Keyboard.dll加载IMxFont失败！");
    g_services.keyboardCfg = keyboardCfg;
    g_services.pyjc = pyjc;
    g_services.formulas = formulas;
    g_services.codes = ICodePropertyMng::instance();
    g_services.selfBlocks = ISelfBlockManager::instance();
    // Optional: without the tools service the add-to-group button does nothing.
    g_services.sundry = static_cast<ISundry*>(plugins->GetServiceObject(tools::kSundryServiceId, nullptr));
    g_bound = 1;
    return 1;
}

} // namespace

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(Log(), "InitEntity");
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_bound)
        InitInterface();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(Log(), "UninitEntity");
    std::lock_guard<std::mutex> guard(g_lock);
    delete g_service.exchange(nullptr);
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    // The id is compared exactly: "keyboard" is not the service.
    if (!name || std::strcmp(name, "KeyBoard") != 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_bound)
        InitInterface();
    keyboard::CKeyboardWizardImpl* service = g_service.load();
    if (!service) {
        service = new keyboard::CKeyboardWizardImpl(g_services, g_mainWnd);
        service->Create();
        g_service = service;
    }
    return static_cast<IKeyboard*>(service);
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    if (code == 1)
        if (keyboard::CKeyboardWizardImpl* service = g_service.load())
            service->Destroy();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int DLLPreTranslateMsg(MSG* message)
{
    // The library's standard pre-translation, for the wizard's own windows (the pop-up and what
    // it holds) only: the host's windows get theirs from the host's loop, once.
    keyboard::CKeyboardWizardImpl* service = g_service.load();
    HWND wizard = service && service->Window() ? service->Window()->Hwnd() : nullptr;
    if (!message || !message->hwnd || !wizard || (message->hwnd != wizard && !::IsChild(wizard, message->hwnd)))
        return 0;
    return AfxPreTranslateMessage(message) ? 1 : 0;
}

// The library entry: resource module and skin at load, skin engine shut down at unload.
#include "controls/WidgetryApp.h"
#include "controls/web/PageChildView.h"

#include "journaler/MxLogger.h"
#include "lang/LexipackDialogs.h"
#include "lang/LexipackResources.h"
#include "modhost/IModulePluginMgr.h"
#include "skin/VeneerApi.h"

#include <dlfcn.h>


namespace widgetry {
namespace {

HINSTANCE g_resourceModule = nullptr;

HINSTANCE mainModule()
{
    static HINSTANCE self = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_NOW));
    return self;
}

} // namespace

CMxLoggerWrapper& Logger()
{
    static CMxLoggerWrapper logger("Widgetry");
    return logger;
}

HINSTANCE ResourceModule()
{
    return g_resourceModule ? g_resourceModule : mainModule();
}

HINSTANCE AdoptResourceModule(HINSTANCE module)
{
    if (!module)
        MXLOG_ERROR(Logger(), "the language library is not loaded: dialog templates and texts "
                              "are looked up in the main module");
    g_resourceModule = module;
    return ResourceModule();
}

bool LoadDialogTemplate(unsigned id, platform::DialogTemplate& out)
{
    if (lexipack::loadDialogTemplate(ResourceModule(), id, out))
        return true;
    MXLOG_ERROR(Logger(), "dialog template %u not found in the resource module", id);
    return false;
}

std::string LoadLibraryString(unsigned id)
{
    const bool traditional = lexipack::interfaceLanguage() == lexipack::kLanguageTraditional;
    switch (id) {
    case 2007:
        return traditional ? "確定" : "确定";
    case 2008:
        return "取消";
    default:
        return {};
    }
}

} // namespace widgetry

CWidgetryApp::CWidgetryApp() : CWinApp(nullptr) {}

BOOL CWidgetryApp::InitInstance()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    void* language = manager ? manager->GetModuleHandle("Lexipack.dll") : nullptr;
    widgetry::AdoptResourceModule(reinterpret_cast<HINSTANCE>(language));
    Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins");
    // Browser controls show their pages on the client's web engine (once it runs).
    if (!widgetry::WebChildViewFactory())
        widgetry::SetWebChildViewFactory(&widgetry::PageChildViewFactory());
    return TRUE;
}

int CWidgetryApp::ExitInstance()
{
    if (!m_exited) {
        m_exited = true;
        UnstallVeneer();
    }
    return CWinApp::ExitInstance();
}

namespace {

CWidgetryApp* g_app = nullptr; // constant-initialised: there before any load hook runs

// Runs the entry when the library is loaded and the exit when it is unloaded.
struct LibraryLoad {
    LibraryLoad() { CWidgetryApp::Get().InitInstance(); }
    // The application object goes with the library: left behind, the process's application
    // pointer would name an object whose code was unloaded with this file.
    ~LibraryLoad()
    {
        CWidgetryApp::Get().ExitInstance();
        delete g_app;
        g_app = nullptr;
    }
} g_libraryLoad;

} // namespace

CWidgetryApp& CWidgetryApp::Get()
{
    // Made on first use so that it exists before the load hook above runs; the hook's
    // destructor runs the exit and frees it.
    if (g_app == nullptr)
        g_app = new CWidgetryApp;
    return *g_app;
}

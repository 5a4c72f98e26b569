// Candleview's entry: the life-cycle exports and the diagram factory export. No service
// object; every chart fetches the services it needs when it is constructed.
#include "CandleviewLog.h"
#include "DiagramFactory.h"
#include "MultiStockPeriodMgr.h"
#include "TechKLineMgr.h"
#include "modhost/PluginEntry.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

extern "C" {
__attribute__((weak)) int Veneer_LoadSkinResourceFromFolder(const char* folder);
__attribute__((weak)) int UnstallVeneer();
}

namespace {

// The library's application object: skins the library's windows while it is loaded.
class CCandleviewApp {
public:
    CCandleviewApp() { InitInstance(); }
    ~CCandleviewApp() { ExitInstance(); }
    int InitInstance()
    {
        if (Veneer_LoadSkinResourceFromFolder != nullptr) {
            const std::string folder = GetAppDir() + "skin/ZelSkins";
            Veneer_LoadSkinResourceFromFolder(folder.c_str());
        }
        return 1;
    }
    int ExitInstance()
    {
        if (UnstallVeneer != nullptr)
            UnstallVeneer();
        return 0;
    }
};

CCandleviewApp theApp;

} // namespace

// Our plug-in manager refuses a module whose InitEntity answers 0, so ready is 1 here.
QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(sharedunit::logger(), "");
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity() { return 0; }

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char*, void*) { return nullptr; }

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name)
{
    try {
        static const bool installed =
            (candleview::InstallTechKLineBuilder(), candleview::InstallCompositionBuilder(), true);
        (void)installed;
        const int row = candleview::ChooseDiagramRow(name);
        if (row < 0)
            return nullptr;
        return candleview::BuildDiagram(candleview::DiagramRows()[row]);
    } catch (...) {
        return nullptr;
    }
}

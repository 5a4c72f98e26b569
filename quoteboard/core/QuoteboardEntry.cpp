// Quoteboard's entry: the plug-in entry family. No menu commands, frame notices, window
// entities or message pre-translation.
#include "DrawMiniQuoteReport.h"
#include "MarketInfoFactory.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "modhost/PluginEntry.h"
#include "util/AppFolder.h"

extern "C" {
__attribute__((weak)) int Veneer_LoadSkinResourceFromFolder(const char* folder);
__attribute__((weak)) int UnstallVeneer();
}

namespace {

// The library's application object: skins the library's windows while it is loaded.
class CQuoteboardApp {
public:
    CQuoteboardApp()
    {
        quoteboard::SetPanelMaker(&quoteboard::marketinfo::MakeAnyPanel);
        InitInstance();
    }
    ~CQuoteboardApp() { ExitInstance(); }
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

CQuoteboardApp theApp;

} // namespace

// Our plug-in manager refuses a module whose InitEntity answers 0; the diagram factory reads
// no value. The steps are InitModule's; ready is 1.
QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    quoteboard::InitModule();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity() { return quoteboard::UninitModule(); }

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    return quoteboard::ServiceObject(name);
}

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name)
{
    try {
        return quoteboard::DiagramInstance(name);
    } catch (...) {
        return nullptr;
    }
}

// How many shown quote tables hold quotes (-1 while one is busy). The main program's
// screenshot option waits for it, so that the picture shows the first page's rows.
QUORVIN_PLUGIN_EXPORT int QuoteboardFilledTables() { return CDrawMiniQuoteReport::FilledTableCount(); }

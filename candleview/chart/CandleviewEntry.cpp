// Candleview's entry: the life-cycle exports and the diagram factory export. No service
// object; every chart fetches the services it needs when it is constructed.
#include "CandleviewLog.h"
#include "ChartColors.h"
#include "ChartDialogs.h"
#include "DiagramFactory.h"
#include "DrawFenShi.h"
#include "DiagramCostDistribution.h"
#include "DialogCostSet.h"
#include "MarketDiagrams.h"
#include "MultiStockPeriodMgr.h"
#include "TechKLineMgr.h"
#include "modhost/PluginEntry.h"
#include "skin/VeneerApi.h"
#include "userkeep/UserLog.h"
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

// The side diagrams' builders: the cost distribution beside the K-line chart with its
// settings dialog, and the market-analysis diagrams.
void InstallAnalysisBuilders()
{
    candleview::cost::InstallCostBuilder();
    candleview::cost::InstallCostSettingsDialog();
    candleview::analysis::InstallMarketAnalysisBuilders();
}

} // namespace

// Our plug-in manager refuses a module whose InitEntity answers 0, so ready is 1 here. The
// chart colour and font table is built here, once, before any chart or pane exists: without
// it every pen, brush and font of the panes is the empty entry (black on the black face).
QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(sharedunit::logger(), "");
    InitChartColorTable();
    // The charts' usage records ("指标切换", "个股详情页-叠加品种") go to the user log.
    candleview::SetUsageLogger([](const std::string& event, const std::string& a, const std::string& b,
                                  const std::string& c) {
        std::vector<std::string> values{a, b, c};
        while (!values.empty() && values.back().empty())
            values.pop_back();
        if (IUserLog* log = IUserLog::instance())
            log->record(event, values, 0, std::string());
    });
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    candleview::SetUsageLogger(nullptr);
    ReleaseChartColorTable();
    return 0;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char*, void*) { return nullptr; }

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name)
{
    try {
        static const bool installed =
            (candleview::InstallTechKLineBuilder(), candleview::InstallCompositionBuilder(),
             InstallAnalysisBuilders(), true);
        (void)installed;
        static const bool timeshare = (candleview::InstallTimeshareBuilders(), true);
        (void)timeshare;
        static const bool dialogs = (candleview::InstallChartDialogs(), true);
        (void)dialogs;
        const int row = candleview::ChooseDiagramRow(name);
        if (row < 0)
            return nullptr;
        return candleview::BuildDiagram(candleview::DiagramRows()[row]);
    } catch (...) {
        return nullptr;
    }
}

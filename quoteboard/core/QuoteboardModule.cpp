/*
 * Keeps the module's shared state and answers the plug-in entry's calls for it. InitModule fetches
 * the configuration sections and services into Handles(), and DiagramInstance later passes some of
 * them to the panels it builds. Layout names go through ChooseDiagramRow to a row number, which
 * picks a class here or is handed to the panel maker. The store getters prefer what a host put
 * into Stores() and fall back to the data centre's instance. Handles() and Stores() are plain
 * shared objects without a lock, while the replaceable functions and the start count are atomics.
 */
#include "QuoteboardModule.h"

#include "infopop/WatchAlertPage.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <new>

#include "DrawMiniQuoteReport.h"
#include "DrawMiniQuoteReportEx.h"
#include "DrawQuoteGeneralSort.h"
#include "DrawQuoteGeneralSortUnit.h"
#include "DrawQuoteReportSelfBlock.h"
#include "DrawQuoteReportSTARMarketEx.h"
#include "chartbase/DrawBase.h"
#include "common/TradeCalendar.h"
#include "config/IMxInterfaceMng.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "datacenter/ISystemBlockManager.h"
#include "host/IMainWnd.h"
#include "journaler/MxLogger.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winctrl.h"
#include "tools/ISundry.h"
#include "userkeep/UserLog.h"
#include "util/StringTableCfg.h"
#include "datacenter/IRealTimeQuote.h"

namespace quoteboard {

namespace {

// Matching order is a contract with the page layouts: a shorter name matches the first row
// that begins with it.
constexpr const char* kDiagramNames[kDiagramRowCount] = {
    "DiagramRStockTitle",
    "DiagramRStockTitleEx",
    "DiagramRStockForm",
    "DiagramRQSZZForm",
    "DiagramRQSZZTick",
    "DiagramRTick",
    "DiagramRFinance",
    "DiagramTrendDetail",
    "DiagramExitRight",
    "DiagramQuoteReportMini",
    "DiagramQuoteReportMiniEx",
    "DiagramQuoteReportSTARMarketEx",
    "DiagramMajorityShareholder",
    "DiagramValue",
    "DiagramSort",
    "DiagramSortUnit",
    "DiagramIndex",
    "DiagramShortWizard",
    "DiagramShortWizardMini",
    "DiagramFundAnalyse",
    "DiagramBlockDescrip",
    "DiagramAnnounceReport",
    "DiagramAnnounceReportSelf",
    "DiagramStockDepthData",
    "DiagramStockBlockInfo",
    "DiagramMainForceTracke",
    "DiagramQuoteReportSelfBlock",
    "DiagramFundMonitorMng",
    "DiagramInfo",
};

// These numbers are positions in kDiagramNames, counted from 0, and nothing checks them against
// it: entry 9 is "DiagramQuoteReportMini", entry 26 "DiagramQuoteReportSelfBlock". A name inserted
// before them shifts the switch in DiagramInstance to the wrong classes.
constexpr int kRowQuoteReportMini = 9;
constexpr int kRowQuoteReportMiniEx = 10;
constexpr int kRowSort = 14;
constexpr int kRowSortUnit = 15;
constexpr int kRowSelfBlock = 26;
constexpr int kRowTabbedReport = 11;

std::atomic<int> g_gdiplusStarts{0};
std::atomic<WatchAlertPage> g_watchAlertPage{nullptr};
// Constant-initialised, so the maker that theApp stores from its own static constructor in another
// source file is not overwritten, whichever file is initialised first.
std::atomic<PanelMaker> g_panelMaker{nullptr};

} // namespace

ModuleHandles& Handles()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    static ModuleHandles handles;
    return handles;
}

DataStores& Stores()
{
    static DataStores stores;
    return stores;
}

ICodePropertyMng* Properties()
{
    // Looked up on each call: a store set in Stores() takes effect from the next call on, but
    // pointers fetched earlier stay as they were.
    return Stores().properties ? Stores().properties : ICodePropertyMng::instance();
}
ISystemBlockManager* Sectors()
{
    return Stores().sectors ? Stores().sectors : ISystemBlockManager::instance();
}
ISelfBlockManager* WatchLists()
{
    return Stores().watchLists ? Stores().watchLists : ISelfBlockManager::instance();
}
IUserLog* UserLog() { return Stores().userLog ? Stores().userLog : IUserLog::instance(); }

bool IsBeforeAfterHours()
{
    // A set calendar settles the answer alone; the common calendar is asked only without one, and
    // with neither the answer is false.
    if (Stores().calendar)
        return Stores().calendar->isBeforeAfterHours();
    auto calendar = common::ITradeCalendar::instance();
    return calendar && calendar->isBeforeAfterHours();
}

std::shared_ptr<IRealTimeQuote> RealTime()
{
    return Stores().routers.realTime ? Stores().routers.realTime : IRealTimeQuote::instance();
}

std::string QuoteText(int id, const char* group, const char* fallback)
{
    return GetStringTableCfg().GetString(id, group, fallback);
}

void SetWatchAlertPage(WatchAlertPage page) { g_watchAlertPage = page; }
bool ShowWatchAlertPage(const common::CodeID& code)
{
    // Loaded once, so the null test and the call use the same pointer even if SetWatchAlertPage
    // runs in between.
    WatchAlertPage page = g_watchAlertPage.load();
    if (page == nullptr)
        return false;
    // The page function returns nothing, so true tells that one was set and called.
    page(code);
    return true;
}

CMxLoggerWrapper& Logger()
{
    static CMxLoggerWrapper logger("Quoteboard");
    return logger;
}

int InitModule()
{
    MXLOG_ENTRY(Logger(), "");
    // Counted before the manager is looked up, so a start that ends early below is also matched by
    // UninitModule's decrement.
    ++g_gdiplusStarts;
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    // Without a manager the handles keep their values and no watch-alert page is set. Both ways
    // out return 0, so the result does not tell them apart.
    if (manager == nullptr)
        return 0;
    ModuleHandles& handles = Handles();
    // If the configuration service is missing, the handles filled in this block stay null and the
    // services below are still fetched.
    if (auto* config = static_cast<IMxInterfaceMng*>(
            manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))) {
        handles.color = config->GetColor();
        handles.font = config->GetFont();
        handles.codeMarks = config->GetUserDataCfg();
        handles.columns = config->GetReportColProp();
        handles.system = config->GetQuoteSys();
        handles.reportTabs = config->GetReportTab();
        handles.reportConfig = config->GetQuoteReportConfig();
        handles.graph = config->GetGraph();
        handles.dataCache = config->GetDataCacheCfg();
        handles.rightForms = config->GetQuoteRightFormConfig();
    }
    handles.toolBar = static_cast<IToolBar*>(manager->GetServiceObject("ZelMenuBar.ToolBar", nullptr));
    handles.tools = static_cast<ISundry*>(manager->GetServiceObject(tools::kSundryServiceId, nullptr));
    handles.language =
        static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr));
    // The browser plug-in's watch-alert page, found when a page is asked for (it may load later).
    SetWatchAlertPage([](const common::CodeID& code) {
        // The lambda captures nothing, which lets it convert to the plain function pointer that
        // WatchAlertPage is; the logger is therefore reached through Logger().
        if (!infopop::showWatchAlertPage(code))
            MXLOG_INFO(Logger(), "watch alert page of %s: the browser plug-in is not loaded", code.code.c_str());
    });
    return 0;
}

int UninitModule()
{
    // Releasing a holder does not end this one shared report, so it is ended here with the module.
    CDrawQuoteReportSelfBlock::DestroyInstance();
    // An end without a matching start leaves the count at 0 instead of making it negative.
    if (g_gdiplusStarts > 0)
        --g_gdiplusStarts;
    return 0;
}

int GdiplusStarts() { return g_gdiplusStarts.load(); }

const char* DiagramName(int row)
{
    return row >= 0 && row < kDiagramRowCount ? kDiagramNames[row] : nullptr;
}

int ChooseDiagramRow(const char* name)
{
    if (name == nullptr)
        return -1;
    // An empty name has length 0 and therefore matches row 0; only null is refused beforehand.
    const size_t length = std::strlen(name);
    for (int row = 0; row < kDiagramRowCount; ++row) {
        const char* entry = kDiagramNames[row];
        // The name may be shorter than the entry but not longer, which also keeps entry[i] inside
        // its text. "DiagramSort" stops at row 14, "DiagramSortUnit" skips that row and reaches
        // 15, and "DiagramSortX" finds none.
        if (std::strlen(entry) < length)
            continue;
        bool same = true;
        // The casts matter because tolower is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        for (size_t i = 0; i < length && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) ==
                   std::tolower(static_cast<unsigned char>(entry[i]));
        if (same)
            return row;
    }
    return -1;
}

void* DiagramInstance(const char* name)
{
    const int row = ChooseDiagramRow(name);
    // Kept as CDrawBase*, so the void* returned below points at that base whatever class was made;
    // a caller has to cast it back to CDrawBase*. With nothrow a failed allocation gives null,
    // while exceptions from a constructor still pass to the caller.
    CDrawBase* made = nullptr;
    // The instrument panels come from the panel maker; the market panels, the sector
    // description and the other rows without a class make nothing.
    switch (row) {
    case kRowQuoteReportMini:
        made = new (std::nothrow) CDrawMiniQuoteReport();
        break;
    case kRowQuoteReportMiniEx:
        made = new (std::nothrow) CDrawMiniQuoteReportEx();
        break;
    case kRowSort:
        made = new (std::nothrow) CDrawQuoteGeneralSort(Handles().color);
        break;
    case kRowSortUnit:
        made = new (std::nothrow) CDrawQuoteGeneralSortUnit(Handles().language, Handles().color);
        break;
    case kRowTabbedReport:
        made = new (std::nothrow) CDrawQuoteReportSTARMarketEx();
        break;
    case kRowSelfBlock:
        // The one self-selected report; the holder's release leaves it alive.
        made = CDrawQuoteReportSelfBlock::Instance();
        break;
    default:
        // The maker is also called with -1, for a null or unmatched name, and has to cope with it.
        if (PanelMaker maker = g_panelMaker.load())
            made = maker(row);
        break;
    }
    return made;
}

void SetPanelMaker(PanelMaker maker) { g_panelMaker = maker; }

void* ServiceObject(const char* name)
{
    // Unlike diagram names, a service name must match whole and in case. The cast to the interface
    // comes before the conversion to void*, so a caller that casts back to the interface gets the
    // right address even if it is not the first base.
    if (name != nullptr && std::strcmp(name, "IDrawQuoteReportSelfBlock") == 0)
        return static_cast<IDrawQuoteReportSelfBlock*>(CDrawQuoteReportSelfBlock::Instance());
    return nullptr;
}

void VolumeFormat::LoadFromParam(IDrawBaseParam* param)
{
    // Without parameters the fields keep their present values.
    if (param == nullptr)
        return;
    custom = param->GetInt("CustomVolFormat", 0) != 0;
    // The fallbacks repeat the member initialisers in the header (8209 and 0), so change both
    // together.
    displayFlags = param->GetInt("VolumeMask", 8209);
    decimals = param->GetInt("VolumeDecimal", 0);
}

int ShowMainWndMessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    HWND owner = nullptr;
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance())
        if (auto* main = static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)))
            owner = main->GetHwnd();
    return MessageBox(owner, text.c_str(), caption.c_str(), type);
}

} // namespace quoteboard

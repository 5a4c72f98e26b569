// The library's application object and logger.
#include "chartbase/ChartbaseApp.h"

#include "config/IMxInterfaceMng.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

// The skin engine may be absent from the process; its functions then resolve to null and the
// library skips the skinning.
extern "C" {
__attribute__((weak)) int Veneer_LoadSkinResourceFromFolder(const char* folder);
__attribute__((weak)) int UnstallVeneer();
}

namespace {

// Runs ExitInstance when the library is unloaded (or the process ends).
struct ChartbaseUnloadGuard {
    ~ChartbaseUnloadGuard() { CChartbaseApp::Get().ExitInstance(); }
};

} // namespace

CMxLoggerWrapper& ChartbaseLogger()
{
    // Built on first use, so code that runs during static initialisation can log as well.
    static CMxLoggerWrapper logger("Chartbase");
    return logger;
}

CChartbaseApp& CChartbaseApp::Get()
{
    static CChartbaseApp app;
    // Declared after app and therefore destroyed before it, so ExitInstance still runs on a live
    // object.
    static ChartbaseUnloadGuard guard;
    return app;
}

int CChartbaseApp::InitInstance()
{
    if (m_bStarted)
        return 1;
    // Set before the work starts, so a getter called while the skin or the services load returns
    // at once instead of starting again. A failed start is not repeated either.
    m_bStarted = true;
    if (Veneer_LoadSkinResourceFromFolder != nullptr) {
        std::string folder = GetAppDir() + "skin/ZelSkins";
        Veneer_LoadSkinResourceFromFolder(folder.c_str());
    }
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    if (manager == nullptr) {
        MXLOG_ERROR(ChartbaseLogger(), "no plug-in manager: colours and fonts stay built-in");
        return 1;
    }
    auto* config = static_cast<IMxInterfaceMng*>(
        manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
    if (config != nullptr) {
        m_pColor = config->GetColor();
        m_pFont = config->GetFont();
    } else {
        MXLOG_ERROR(ChartbaseLogger(),
                    "configuration service \"%s\" not found: colours and fonts stay built-in",
                    prefstore::kQuoteConfigServiceId);
    }
    m_pLanguage = manager->GetServiceObject("Lexipack.CLexipack", nullptr);
    return 1;
}

int CChartbaseApp::ExitInstance()
{
    // The skin is released at most once, and not at all when the library was never started.
    if (!m_bStarted || m_bEnded)
        return 0;
    m_bEnded = true;
    if (UnstallVeneer != nullptr)
        UnstallVeneer();
    return 0;
}

// The getters start the library on first use; the result can be null when the configuration
// service was not found.
IMxColor* CChartbaseApp::GetColorSection()
{
    InitInstance();
    return m_pColor;
}

IMxFont* CChartbaseApp::GetFontSection()
{
    InitInstance();
    return m_pFont;
}

void* CChartbaseApp::GetLanguage()
{
    InitInstance();
    return m_pLanguage;
}

void CChartbaseApp::SetSections(IMxColor* color, IMxFont* font)
{
    // Counts as a start: a later InitInstance returns early and cannot overwrite these sections,
    // and it loads no skin or language service.
    m_bStarted = true;
    m_pColor = color;
    m_pFont = font;
}

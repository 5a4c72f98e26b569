/*
 * Fetches the quote configuration service in InitInstance and keeps its system and colour sections
 * in one process-wide object. Both pointers stay null when the plug-in manager or the service is
 * absent, so readers have to test them.
 */
#include "PanehostApp.h"

#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"

namespace holder {

namespace {
IMxInterfaceMng* configuration()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    return plugins ? static_cast<IMxInterfaceMng*>(plugins->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                   : nullptr;
}
} // namespace

CPanehostApp::CPanehostApp() {}

int CPanehostApp::InitInstance()
{
    if (IMxInterfaceMng* config = configuration()) {
        m_quoteSys = config->GetQuoteSys();
        m_colour = config->GetColor();
    }
    return 1;
}

CPanehostApp& panehostApp()
{
    static CPanehostApp app;
    return app;
}

} // namespace holder

IMxColor* PanehostColours() { return holder::panehostApp().m_colour; }

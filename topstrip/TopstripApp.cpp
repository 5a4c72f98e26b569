#include "TopstripApp.h"

#include "MenuMng.h"
#include "TopstripServices.h"
#include "skin/VeneerApi.h"

namespace topstrip {

CTopstripApp& CTopstripApp::Instance()
{
    static CTopstripApp app;
    return app;
}

bool CTopstripApp::InitInstance()
{
    const std::string skin = installFolder() + "skin/ZelSkins";
    Veneer_LoadSkinResourceFromFolder(skin.c_str());
    if (!m_manager)
        m_manager = std::make_unique<CMxMenuMng>();
    return true;
}

int CTopstripApp::ExitInstance()
{
    UnstallVeneer();
    // The band window is not deleted here: it goes with its window.
    m_manager.reset();
    return 0;
}

} // namespace topstrip

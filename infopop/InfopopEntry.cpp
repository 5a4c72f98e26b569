// The plug-in entry family of the browser dialogs module.
#include <cstring>

#include "DrawQuoteBrowser.h"
#include "InfopopService.h"
#include "modhost/PluginEntry.h"

namespace {
infopop::CInfopop* service = nullptr;
}

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(infopop::logger(), "Infopop");
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(infopop::logger(), "Infopop");
    delete service;
    service = nullptr;
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*param*/)
{
    if (!name || std::strcmp(name, "MainInterface") != 0)
        return nullptr;
    if (!service)
        service = new infopop::CInfopop;
    return static_cast<IInfopop*>(service);
}

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name)
{
    return infopop::makeQuoteBrowserDiagram(name);
}

QUORVIN_PLUGIN_EXPORT void OnMenuMessage(const char* /*command*/, const char* /*param*/) {}

// 1: the main frame closes: the page of the latest quote browser diagram closes first.
QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    if (code == 1)
        if (infopop::CDrawQuoteBrowser* diagram = infopop::CDrawQuoteBrowser::latest())
            diagram->CloseCurrent();
    return 1;
}

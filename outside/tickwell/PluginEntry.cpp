// Entry family of the data source engine stand-in: one engine, answering "MxDSEngine".
#include "CMxDSEngine.h"

#include "modhost/PluginEntry.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<tickwell::CMxDSEngine> g_engine;

} // namespace

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    if (g_engine)
        return 1;
    try {
        g_engine = std::make_unique<tickwell::CMxDSEngine>();
    } catch (...) {
        return 0;
    }
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    g_engine.reset();
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    if (!g_engine || !name || std::strcmp(name, "MxDSEngine") != 0)
        return nullptr;
    return static_cast<trading::IMxDSEngine*>(g_engine.get());
}

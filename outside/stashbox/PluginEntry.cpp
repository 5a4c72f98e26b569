// Entry family of the data cache stand-in: one service, answering "Sqlite3DB".
#include "CSqlite3DB.h"

#include "modhost/PluginEntry.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<stashbox::CSqlite3DB> g_service;

} // namespace

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    // A repeated call keeps the existing service, so pointers already handed out stay valid.
    if (!g_service)
        g_service = std::make_unique<stashbox::CSqlite3DB>();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    // This also destroys the service's connections and their rows; pointers to them must not be
    // used afterwards.
    g_service.reset();
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    if (!g_service || !name || std::strcmp(name, "Sqlite3DB") != 0)
        return nullptr;
    // Converted to the interface first, because void* carries no type to adjust from later.
    return static_cast<trading::ISqlite3DB*>(g_service.get());
}

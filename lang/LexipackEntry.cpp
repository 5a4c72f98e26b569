// The plug-in entry family of the language library.
#include "CLexipack.h"
#include "LexipackLog.h"

#include "modhost/PluginEntry.h"

#include <cstring>

namespace lexipack {
CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Lexipack");
    return instance;
}
} // namespace lexipack

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(lexipack::logger(), "Lexipack");
    // Builds the service now, so that its constructor doesn't run inside the first request.
    CLexipack::instance();
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(lexipack::logger(), "Lexipack");
    return 1;
}

// The name must match exactly, case included. The pointer is an ILexipack* turned into void*, so
// callers must cast it back to that type.
QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void* /*param*/)
{
    if (!name || std::strcmp(name, "CLexipack") != 0)
        return nullptr;
    return static_cast<ILexipack*>(&CLexipack::instance());
}

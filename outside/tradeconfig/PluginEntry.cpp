// Entry family of the trade configuration stand-in: one object, answering "TradeConfigObj".
#include "CTradeConfigObj.h"

#include "modhost/PluginEntry.h"

#include "journaler/MxLogger.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<tradeconfig::CTradeConfigObj> g_service;

} // namespace

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    if (g_service)
        return 1;
    try {
        g_service = std::make_unique<tradeconfig::CTradeConfigObj>();
        g_service->loadFile(journaler::installFolder() + "/system/kwoconfig/TradeConfig.xml");
    } catch (...) {
        g_service.reset();
        return 0;
    }
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    g_service.reset();
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    if (!g_service || !name || std::strcmp(name, "TradeConfigObj") != 0)
        return nullptr;
    return static_cast<trading::ITradeConfigObj*>(g_service.get());
}

// The plug-in entry family of Orderdesk. No exception leaves an entry point.
#include "modhost/PluginEntry.h"

#include "engine/OrderdeskObj.h"
#include "engine/ServiceLookup.h"
#include "engine/TradeLog.h"
#include "trading/OrderdeskIds.h"

#include <cstdio>
#include <exception>

using trading::COrderdeskObj;
using trading::tradeLogger;

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    MXLOG_ENTRY(tradeLogger(), "");
    try {
        COrderdeskObj::createInstance();
        // The accounts keep the data source engine and the channels until this library's
        // UninitEntity closes them; modules uninitialise in the reverse order of loading, so
        // loading them now (before this library is listed) keeps them alive until then.
        for (const char* service : {trading::kDataSourceEngineServiceId, trading::kChannelManagerServiceId,
                                    trading::kChannelsServiceId})
            trading::lookUpService(service);
    } catch (const std::exception& error) {
        MXLOG_ERROR(tradeLogger(), "the trading service object could not be made: %s",
                    error.what());
        return 0;
    }
    return 1;
}

// The manager unloads the library after this call, so a service object still alive would
// outlive its code: it is shut down and destroyed here unless the host destroyed it already.
QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    MXLOG_ENTRY(tradeLogger(), "");
    try {
        if (COrderdeskObj* service = COrderdeskObj::instance())
            service->Destroy();
    } catch (const std::exception& error) {
        MXLOG_ERROR(tradeLogger(), "the trading service object failed to shut down: %s",
                    error.what());
    }
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char*, void*)
{
    return static_cast<trading::IOrderdeskObj*>(COrderdeskObj::instance());
}

QUORVIN_PLUGIN_EXPORT int OnFrameNotify(int code)
{
    char detail[16];
    std::snprintf(detail, sizeof detail, "%d", code);
    MXLOG_ENTRY(tradeLogger(), detail);
    if (code == modhost::kFrameClosing) {
        if (COrderdeskObj* service = COrderdeskObj::instance()) {
            service->OnFrameClosing();
        }
    }
    return 1;
}

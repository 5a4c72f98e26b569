// Entry family of the network channels stand-in: one object answering "Channels" and
// "ChannelManager", and the download manager "HttpManager", configured from "system/kwoconfig/Channels.ini".
#include "HttpManager.h"
#include "Wirevale.h"

#include "journaler/MxLogger.h"
#include "modhost/PluginEntry.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<wirevale::CWirevale> g_channels;
std::unique_ptr<wirevale::CHttpManager> g_downloads;

} // namespace

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    if (g_channels)
        return 1;
    try {
        std::string home = journaler::installFolder();
        wirevale::ChannelConfig config;
        wirevale::loadChannelConfig(home + "/system/kwoconfig/Channels.ini", home, config);
        g_channels = std::make_unique<wirevale::CWirevale>(std::move(config));
        g_downloads = std::make_unique<wirevale::CHttpManager>();
    } catch (...) {
        return 0;
    }
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    g_downloads.reset();
    g_channels.reset();
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    if (!g_channels || !name)
        return nullptr;
    if (std::strcmp(name, "Channels") == 0)
        return static_cast<trading::IChannels*>(g_channels.get());
    if (std::strcmp(name, "ChannelManager") == 0)
        return static_cast<trading::IChannelManager*>(g_channels.get());
    if (std::strcmp(name, "HttpManager") == 0 && g_downloads)
        return static_cast<wirevale::IHttpManager*>(g_downloads.get());
    return nullptr;
}

// The servers the channels may connect to, by channel type, and the channel settings.
#pragma once

#include <string>
#include <vector>

namespace wirevale {

struct ServerEntry {
    int channelType = 0;
    std::string name;
    std::string host;
    int port = 0;
    bool tls = false;
    std::string caFile;          // certificates that may sign the server's certificate
    std::string certificateName; // the name the server's certificate must carry ("" = host)
};

struct ChannelConfig {
    std::vector<ServerEntry> servers;
    int asyncTimeoutMs = 30000;
    int connectTimeoutMs = 5000;
};

// Reads the "key = value" file (see ship/Channels.ini); relative CA paths are taken under the
// base folder. Bad lines are logged with their number and skipped; false when unreadable.
bool loadChannelConfig(const std::string& path, const std::string& baseFolder,
                       ChannelConfig& config);

} // namespace wirevale

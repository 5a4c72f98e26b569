// The server directory: owns every server client, connects, limits, switches and reconnects.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "datacenter/IServer.h"

class IConnectServer {
public:
    static std::shared_ptr<IConnectServer> instance();

    virtual ~IConnectServer() = default;
    virtual void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) = 0;
    virtual void
    unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) = 0;
    virtual common::Result init() = 0;
    virtual common::Result release() = 0;
    virtual common::Result
    getQuoteServerList(std::map<int, std::vector<common::QuoteServerInfo>>& serversByType) = 0;
    // Label 0: every server of the connected set; otherwise the group's servers connected now.
    virtual common::Result getConnectServerList(ServerSet& servers, int label) = 0;
    virtual common::Result connect(int serverId) = 0;
    virtual common::Result reconnect() = 0;
    virtual common::Result reinit() = 0;
    virtual common::Result disconnect(int serverId) = 0;
    virtual std::shared_ptr<IServer> getServer(int serverId, int label) = 0;
};

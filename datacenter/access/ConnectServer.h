// The server directory: builds one client per configured site, connects the sites marked for
// connection, limits connection attempts, switches to another server of a type on failure,
// reconnects a default server of each type that has none connected, and passes every status
// notice on to its listeners.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "access/ServerConfigFile.h"
#include "datacenter/IConnectServer.h"
#include "support/Clock.h"

namespace feedstore {

struct ConnectServerServices {
    IClock* clock = nullptr;
    std::function<common::Result(ServerSiteTable&)> readConfig;
    std::function<std::shared_ptr<IServer>(const common::QuoteServerInfo&)> makeServer;
    std::function<bool(int type)> canMakeType;
    std::function<void(IMaintainTask*)> addMaintainTask;
    std::function<void(IMaintainTask*)> removeMaintainTask;
};

class ConnectServer final : public IConnectServer,
                            public IMaintainTask,
                            public common::StatusCallBacker,
                            public std::enable_shared_from_this<ConnectServer> {
public:
    explicit ConnectServer(ConnectServerServices services);

    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    common::Result init() override;
    common::Result release() override;
    common::Result
    getQuoteServerList(std::map<int, std::vector<common::QuoteServerInfo>>& serversByType) override;
    common::Result getConnectServerList(ServerSet& servers, int label) override;
    common::Result connect(int serverId) override;
    common::Result reconnect() override;
    common::Result reinit() override;
    common::Result disconnect(int serverId) override;
    std::shared_ptr<IServer> getServer(int serverId, int label) override;

    void doMaintainTask() override;
    void onStatus(common::StatusType status, const common::Result& result, int serverId) override;

    // Attempt times recorded for a server (tests and the status bar's detail).
    size_t attemptCount(int serverId);

private:
    common::Result initServers(const ServerSiteTable& table);
    common::Result connectServer(const std::shared_ptr<IServer>& server);
    common::Result disconnectServer(const std::shared_ptr<IServer>& server);
    bool checkLimit(int serverId);
    void switchServerFrom(int serverId);
    void dropLostServers();
    std::shared_ptr<IServer> findServer(int serverId);

    ConnectServerServices m_services;

    std::mutex m_listenersMutex;
    std::list<std::shared_ptr<common::StatusCallBacker>> m_statusCallBackers;
    // Notices being handed to listeners (their copies of the list still held), and the wake-up
    // of an unregister that waits for those of other threads to end.
    int m_handing = 0;
    std::condition_variable m_handed;

    std::mutex m_connectedMutex;
    ServerSet m_connectedServers;

    std::mutex m_attemptsMutex;
    std::map<int, std::vector<int64_t>> m_connectAttempts;

    // Filled by init and emptied by release on the caller's thread; read there without a lock.
    // The maintenance thread reads the servers by type too: their changes and its copy of them
    // are made under m_typesMutex.
    std::map<int, std::shared_ptr<IServer>> m_serversById;
    std::map<int, ServerSet> m_serversByLabel;
    std::mutex m_typesMutex;
    std::map<int, ServerSet> m_serversByType;

    int64_t m_checkInterval = 5;
    int64_t m_lastCheck = 0;
    std::mutex m_switchMutex;
};

} // namespace feedstore

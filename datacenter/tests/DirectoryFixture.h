// A server directory over scripted servers and a hand-set clock.
#pragma once

#include <algorithm>

#include "FakeQuoteServer.h"
#include "access/ConnectServer.h"
#include "quote/RouteRecord.h"

namespace feedstore::testing {

// Records every notice a listener receives.
class RecordingListener : public common::StatusCallBacker {
public:
    struct Notice {
        common::StatusType status;
        bool success;
        int serverId;
    };
    void onStatus(common::StatusType status, const common::Result& result, int serverId) override
    {
        // Notices may arrive on a server's own thread while the test reads them.
        std::lock_guard<std::mutex> lock(mutex);
        notices.push_back({status, result.success, serverId});
    }
    // Returns a copy and keeps the record, so a later call gives the earlier notices again along
    // with the new ones.
    std::vector<Notice> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return notices;
    }
    std::mutex mutex;
    std::vector<Notice> notices;
};

// Add servers and sites first, then call start, which builds the directory from them. The services
// capture the fixture's address, so it must stay in place and outlive the directory's use of them.
struct DirectoryFixture {
    FakeClock clock;
    ServerSiteTable table;
    std::map<int, std::shared_ptr<FakeQuoteServer>> servers;
    std::vector<IMaintainTask*> maintainTasks;
    std::shared_ptr<ConnectServer> directory;
    bool failRead = false;

    std::shared_ptr<FakeQuoteServer> addServer(int serverId, std::set<int> markets, int type = 0,
                                               bool defaultConnect = true, int group = 1,
                                               int dataBits = 1 | 2 | 8)
    {
        // The test and the directory share this object, so a test can script it and count its
        // calls after start.
        auto server = std::make_shared<FakeQuoteServer>(serverId, std::move(markets), dataBits,
                                                        type, defaultConnect);
        servers[serverId] = server;
        // The table takes a copy of the site data; later changes to the server's state do not show
        // in it. Adding the same id twice replaces the server but leaves two rows.
        table[group].push_back(server->getServerInfo());
        return server;
    }
    // A site whose type the directory cannot build.
    void addSite(int serverId, int type, int group = 1)
    {
        // No server is stored for this id, so makeServer would answer null for it.
        common::QuoteServerInfo info;
        info.serverId = serverId;
        info.type = type;
        table[group].push_back(info);
    }

    common::Result start()
    {
        ConnectServerServices services;
        services.clock = &clock;
        services.readConfig = [this](ServerSiteTable& out) {
            if (failRead)
                return common::Result::fail("加载Server.xml失败！");
            // Copied rather than moved, so a second start finds the same sites.
            out = table;
            return common::Result::ok();
        };
        services.makeServer = [this](const common::QuoteServerInfo& site) {
            // Hands out the existing server instead of a new one, so pointers held by a test stay
            // valid across a release and another start.
            auto found = servers.find(site.serverId);
            return found == servers.end() ? nullptr
                                          : std::static_pointer_cast<IServer>(found->second);
        };
        // The list holds plain pointers and owns nothing; a test reads it to see whether the
        // directory is registered.
        services.addMaintainTask = [this](IMaintainTask* task) { maintainTasks.push_back(task); };
        services.removeMaintainTask = [this](IMaintainTask* task) {
            maintainTasks.erase(std::remove(maintainTasks.begin(), maintainTasks.end(), task),
                                maintainTasks.end());
        };
        // Each start makes a new directory, so nothing held in the former object carries over.
        directory = std::make_shared<ConnectServer>(services);
        common::Result result = directory->init();
        directory->doMaintainTask(); // starts the check interval
        return result;
    }

    DirectorySource source()
    {
        // Reads the member at each call, so the source follows a later start and gives null before
        // the first one. The fixture must outlive it.
        return [this] { return std::static_pointer_cast<IConnectServer>(directory); };
    }

    // Runs the maintenance check after its interval has passed.
    void runCheck()
    {
        // Moves the clock first, since a check made within the interval does nothing.
        clock.seconds += 5;
        directory->doMaintainTask();
    }
};

} // namespace feedstore::testing

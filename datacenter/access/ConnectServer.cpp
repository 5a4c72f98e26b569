/*
 * Keeps a directory of quote servers, connects them and finds a substitute when one fails. The
 * start builds a server for each usable site of a table, files it by id, type and label, and then
 * connects the default ones. Notices of the servers come back through onStatus, which updates the
 * connected set and the attempt records, starts a switch after a failure and then tells the
 * listeners. A periodic task reconnects types left without a connection. Calls into servers and
 * listeners run outside the data locks, because they can lead back into onStatus, which takes
 * those locks; only m_switchMutex is held across a connect.
 */
#include "access/ConnectServer.h"

#include <algorithm>

#include "access/ServerFactory.h"
#include "common/PerformanceTesting.h"
#include "support/FeedstoreLog.h"

namespace feedstore {
namespace {

// True on the thread that holds the switch mutex: a failure notice that a server sends from
// inside its connect on that thread must not start a second switch (it would wait for itself).
thread_local bool switchingOnThisThread = false;

// The destructor clears the flag also when a connect throws. It sets false rather than the earlier
// value, so scopes must not be nested on one thread.
struct SwitchScope {
    SwitchScope() { switchingOnThisThread = true; }
    ~SwitchScope() { switchingOnThisThread = false; }
};

// The directories handing notices on this thread, one entry a notice (a listener may be told
// again from inside its notice): an unregister from inside a notice does not wait for itself.
thread_local std::vector<const void*> handingOnThisThread;

} // namespace

ConnectServer::ConnectServer(ConnectServerServices services) : m_services(std::move(services))
{
    // The limit and the maintenance task read the clock without a test, so there must be one from
    // the start.
    if (!m_services.clock)
        m_services.clock = &systemClock();
}

void ConnectServer::registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker)
{
    CPerformanceTesting probe("ConnectServer::registerStatusCallBacker");
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    // Not checked for duplicates: a listener registered twice is told twice, and each unregister
    // takes out one entry.
    m_statusCallBackers.push_back(std::move(callBacker));
}

void ConnectServer::unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker)
{
    CPerformanceTesting probe("ConnectServer::unregisterStatusCallBacker");
    std::unique_lock<std::mutex> lock(m_listenersMutex);
    auto found = std::find(m_statusCallBackers.begin(), m_statusCallBackers.end(), callBacker);
    if (found != m_statusCallBackers.end())
        m_statusCallBackers.erase(found);
    // Once this returns no thread tells the listener anything or holds it: its module may go.
    const int own = int(std::count(handingOnThisThread.begin(), handingOnThisThread.end(), this));
    // m_handing counts the notices of all threads, own those this thread is inside of. With one
    // notice here and one on another thread the count is 2 and own is 1, so the wait ends when the
    // other one finishes.
    m_handed.wait(lock, [&] { return m_handing == own; });
}

common::Result ConnectServer::init()
{
    ServerSiteTable table;
    common::Result read = m_services.readConfig ? m_services.readConfig(table)
                                                : common::Result::fail("加载Server.xml失败！");
    // A failed read stops here: no server is made and no maintenance task is added.
    if (!read.success)
        return read;
    return initServers(table);
}

// A site without a usable client does not stop the start. The other servers are still made and
// connected, but the result is a failure, so a failed result does not mean that nothing runs.
common::Result ConnectServer::initServers(const ServerSiteTable& table)
{
    CPerformanceTesting probe("ConnectServer::init");
    FEEDSTORE_DEBUG("ConnectServer::init", "初始化服务器连接");
    common::Result result = common::Result::ok();
    ServerSet toConnect;
    const int64_t now = m_services.clock->nowSeconds();
    for (const auto& [groupNumber, sites] : table) {
        m_serversByLabel[groupNumber];
        for (const common::QuoteServerInfo& site : sites) {
            std::shared_ptr<IServer> server;
            if (site.type >= kFirstServerType && site.type <= kLastServerType) {
                if (m_services.makeServer)
                    server = m_services.makeServer(site);
                if (!server)
                    FEEDSTORE_ERROR("ConnectServer::init",
                                    "服务器[%d] %s 的类型 %d 没有可用的客户端", site.serverId,
                                    site.name.c_str(), site.type);
            }
            if (!server) {
                result = common::Result::fail("不支持的服务器类型！");
                continue;
            }
            server->init();
            // shared_from_this needs the directory to be owned by a shared_ptr already.
            // Registering comes before any connect, so the first notices are not missed.
            server->registerStatusCallBacker(shared_from_this());
            m_serversById.emplace(site.serverId, server);
            {
                std::lock_guard<std::mutex> lock(m_typesMutex);
                m_serversByType[site.type].insert(server);
            }
            m_serversByLabel[groupNumber].insert(server);
            if (site.defaultConnect) {
                // Connecting waits until the tables are full: a server that fails at once can then
                // be replaced by one of its type listed further down.
                toConnect.insert(server);
                std::lock_guard<std::mutex> lock(m_attemptsMutex);
                // Entered for every default server before the first connect. Otherwise the first
                // server to become ready would find the map empty and onStatus would announce that
                // none is waiting. connectServer adds its own entry, so the first connect makes
                // two.
                m_connectAttempts[site.serverId].push_back(now);
            }
        }
    }
    for (const auto& server : toConnect)
        connectServer(server);
    // Set before the task is added: the maintenance thread may run it at once.
    m_checkInterval = 5;
    if (m_services.addMaintainTask)
        m_services.addMaintainTask(this);
    return result;
}

common::Result ConnectServer::release()
{
    // The task goes first, as it walks the tables emptied below.
    if (m_services.removeMaintainTask)
        m_services.removeMaintainTask(this);
    {
        std::lock_guard<std::mutex> lock(m_connectedMutex);
        m_connectedServers.clear();
    }
    m_serversByLabel.clear();
    {
        std::lock_guard<std::mutex> lock(m_typesMutex);
        m_serversByType.clear();
    }
    auto self = shared_from_this();
    for (auto& [id, server] : m_serversById) {
        // Unregistered before the disconnect, so that the notices of this shutdown do not come
        // back to onStatus and start a switch.
        server->unregisterStatusCallBacker(self);
        server->disconnect();
        server->release();
    }
    m_serversById.clear();
    // The servers of a later start are new: the connection limit counts their attempts afresh.
    m_connectAttempts.clear();
    // Zero makes the next start begin a fresh check interval.
    m_lastCheck = 0;
    return common::Result::ok();
}

// The caller holds m_attemptsMutex. The attempts counted are those since the server was last
// ready. Up to 4 pass freely; from 5 on the wait since the last one grows by a minute each: 5
// attempts need 60 seconds, 10 need 360, and from 34 on it stays at 1800.
bool ConnectServer::checkLimit(int serverId)
{
    auto& attempts = m_connectAttempts[serverId];
    const int64_t count = static_cast<int64_t>(attempts.size());
    if (count < 5)
        return true;
    const int64_t waitSeconds = std::min<int64_t>(count - 4, 30) * 60;
    const int64_t passed = m_services.clock->nowSeconds() - attempts.back();
    // A negative time means the clock was set back; the attempt is refused then too.
    if (passed < 0 || passed < waitSeconds) {
        FEEDSTORE_DEBUG("ConnectServer::checkLimit", "触发限频[%d]，当前计数：%d,%lld", serverId,
                        static_cast<int>(count), static_cast<long long>(passed));
        return false;
    }
    FEEDSTORE_DEBUG("ConnectServer::checkLimit", "解除限频[%d]，当前计数：%d,%lld", serverId,
                    static_cast<int>(count), static_cast<long long>(passed));
    return true;
}

// Refused attempts are not recorded, so asking again during the wait does not lengthen it. The
// result is only returned; telling onStatus is left to the caller or the server.
common::Result ConnectServer::connectServer(const std::shared_ptr<IServer>& server)
{
    FEEDSTORE_DEBUG("ConnectServer::connect", "connect");
    if (!server)
        return common::Result::fail("");
    const int serverId = server->getServerInfo().serverId;
    {
        std::lock_guard<std::mutex> lock(m_attemptsMutex);
        if (!checkLimit(serverId))
            return common::Result::fail("限制连接");
    }
    {
        std::lock_guard<std::mutex> lock(m_attemptsMutex);
        // Recorded before the connect, because a ready notice can arrive during it and erases the
        // record. Written afterwards, the entry would stay and mark a ready server as waiting. The
        // lock is let go first, since that notice takes it as well.
        m_connectAttempts[serverId].push_back(m_services.clock->nowSeconds());
    }
    return server->connect();
}

common::Result ConnectServer::disconnectServer(const std::shared_ptr<IServer>& server)
{
    if (!server)
        return common::Result::fail("");
    FEEDSTORE_DEBUG("ConnectServer::disconnect", "disconnect:%s",
                    server->getServerInfo().name.c_str());
    common::Result result = server->disconnect();
    // Locked only after the disconnect, whose notice may take the same mutex in onStatus. Erasing
    // a server already taken out does nothing.
    std::lock_guard<std::mutex> lock(m_connectedMutex);
    m_connectedServers.erase(server);
    return result;
}

std::shared_ptr<IServer> ConnectServer::findServer(int serverId)
{
    auto found = m_serversById.find(serverId);
    return found == m_serversById.end() ? nullptr : found->second;
}

// Switches the whole type over to the chosen server. The closing notice has effects of its own:
// after a failure, also one by the connection limit, onStatus goes on to try the other servers of
// the type. The returned result still tells about the chosen server alone.
common::Result ConnectServer::connect(int serverId)
{
    CPerformanceTesting probe("ConnectServer::connect");
    common::Result result = common::Result::ok();
    auto chosen = findServer(serverId);
    if (!chosen) {
        result = common::Result::fail("找不到对应服务器！");
    } else {
        auto sameType = m_serversByType.find(chosen->getServerInfo().type);
        // Disconnects each server of the type, the chosen one included, so it starts from a fresh
        // connection and no second one of its type stays up.
        if (sameType != m_serversByType.end())
            for (const auto& server : sameType->second)
                disconnectServer(server);
        result = connectServer(chosen);
    }
    onStatus(common::StatusType_Connect, result, serverId);
    return result;
}

common::Result ConnectServer::disconnect(int serverId)
{
    CPerformanceTesting probe("ConnectServer::disconnect");
    common::Result result = common::Result::ok();
    auto server = findServer(serverId);
    if (server && server->isConnect())
        disconnectServer(server);
    else
        result = common::Result::fail("服务器不存在或未连接！");
    // Listeners hear of a failed request too, with the failure in the result.
    onStatus(common::StatusType_Disconnect, result, serverId);
    return result;
}

// Only disconnects. The new connections come from the maintenance task, which connects a default
// server of each type that has none.
common::Result ConnectServer::reconnect()
{
    FEEDSTORE_DEBUG("ConnectServer::reconnect", "重新连接行情.");
    ServerSet taken;
    {
        std::lock_guard<std::mutex> lock(m_connectedMutex);
        // Emptied in one step under the lock, so the disconnects below run without it and their
        // notices can take it.
        taken.swap(m_connectedServers);
    }
    for (const auto& server : taken)
        server->disconnect();
    return common::Result::ok();
}

common::Result ConnectServer::reinit()
{
    FEEDSTORE_DEBUG("ConnectServer::reinit", "重置行情数据");
    ServerSet copy;
    {
        std::lock_guard<std::mutex> lock(m_connectedMutex);
        // Works on a copy so that the servers are called without the lock; the set itself keeps
        // its entries.
        copy = m_connectedServers;
    }
    for (const auto& server : copy)
        server->reinit();
    return common::Result::ok();
}

// Adds to the caller's map without clearing it, so a map used twice holds the servers twice.
common::Result ConnectServer::getQuoteServerList(
    std::map<int, std::vector<common::QuoteServerInfo>>& serversByType)
{
    CPerformanceTesting probe("ConnectServer::getQuoteServerList");
    for (const auto& [id, server] : m_serversById) {
        const common::QuoteServerInfo& info = server->getServerInfo();
        serversByType[info.type].push_back(info);
    }
    return common::Result::ok();
}

void ConnectServer::dropLostServers()
{
    // A server whose connection broke without a disconnect notice leaves the connected set
    // here, so no caller is handed a dead server.
    std::lock_guard<std::mutex> lock(m_connectedMutex);
    for (auto it = m_connectedServers.begin(); it != m_connectedServers.end();) {
        if ((*it)->isConnect())
            ++it;
        else
            it = m_connectedServers.erase(it);
    }
}

// Label 0 asks for the connected set and replaces the contents of servers. Another label adds its
// connected servers to what is there already, and an unknown label adds nothing but still
// succeeds.
common::Result ConnectServer::getConnectServerList(ServerSet& servers, int label)
{
    CPerformanceTesting probe("ConnectServer::getConnectServerList");
    if (label != 0) {
        auto found = m_serversByLabel.find(label);
        if (found != m_serversByLabel.end())
            for (const auto& server : found->second)
                if (server->isConnect())
                    servers.insert(server);
        return common::Result::ok();
    }
    dropLostServers();
    std::lock_guard<std::mutex> lock(m_connectedMutex);
    servers = m_connectedServers;
    return common::Result::ok();
}

// Label 0 accepts any server; with another label the server must carry it, or the answer is null.
// The server need not be connected.
std::shared_ptr<IServer> ConnectServer::getServer(int serverId, int label)
{
    CPerformanceTesting probe("ConnectServer::getServer");
    auto server = findServer(serverId);
    if (!server)
        return nullptr;
    if (label != 0 && server->getServerLabel() != label)
        return nullptr;
    return server;
}

// Called with m_switchMutex held and the switch flag set, so failing candidates do not start
// switches of their own. An unknown id changes nothing.
void ConnectServer::switchServerFrom(int serverId)
{
    FEEDSTORE_DEBUG("ConnectServer::switchServerFrom", "切换行情服务器");
    auto failed = findServer(serverId);
    if (!failed)
        return;
    disconnectServer(failed);
    auto typeEntry = m_serversByType.find(failed->getServerInfo().type);
    if (typeEntry == m_serversByType.end())
        return;
    const ServerSet& sameType = typeEntry->second;
    if (sameType.size() <= 1) {
        FEEDSTORE_DEBUG("ConnectServer::switchServerFrom", "%s 没有备选服务器",
                        failed->getServerInfo().name.c_str());
        return;
    }
    auto position = sameType.find(failed);
    // Stepping on from the end would be undefined, so a server missing from its type's set stops
    // here.
    if (position == sameType.end())
        return;
    // Goes round the set once from the place after the failed server. With A, B, C and B failed,
    // it makes two rounds, C and then A, and does not come back to B.
    for (size_t tried = 0; tried + 1 < sameType.size(); ++tried) {
        ++position;
        if (position == sameType.end())
            position = sameType.begin();
        const auto& candidate = *position;
        // A candidate held back by the connection limit fails here as well, and the next one is
        // tried.
        common::Result result = connectServer(candidate);
        FEEDSTORE_DEBUG("ConnectServer::switchServerFrom", "切换行情服务器：%s->%s,%s",
                        failed->getServerInfo().name.c_str(),
                        candidate->getServerInfo().name.c_str(), result.success ? "成功" : "失败");
        if (result.success)
            return;
    }
}

// First brings the directory's own state up to date, then tells the listeners, so a listener
// asking for the connected servers sees the new state. Servers call it from their own threads, and
// it can be entered again from inside a connect or a notice.
void ConnectServer::onStatus(common::StatusType status, const common::Result& result, int serverId)
{
    bool noneWaiting = false;
    switch (status) {
    case common::StatusType_Connect:
    case common::StatusType_AutoReconnectDone:
        if (result.success) {
            if (auto server = findServer(serverId)) {
                std::lock_guard<std::mutex> lock(m_connectedMutex);
                m_connectedServers.insert(server);
            }
        } else if (!switchingOnThisThread) {
            std::lock_guard<std::mutex> lock(m_switchMutex);
            SwitchScope scope;
            switchServerFrom(serverId);
        }
        break;
    case common::StatusType_Ready: {
        std::lock_guard<std::mutex> lock(m_attemptsMutex);
        // Ready ends the row of attempts, which lifts the connection limit for this server. When
        // no other server has an open record, the listeners are told below that none is waiting.
        m_connectAttempts.erase(serverId);
        noneWaiting = m_connectAttempts.empty();
        break;
    }
    case common::StatusType_Disconnect:
        if (auto server = findServer(serverId)) {
            std::lock_guard<std::mutex> lock(m_connectedMutex);
            m_connectedServers.erase(server);
        }
        break;
    default:
        // Any other notice of a server that has lost its connection takes it out of the set.
        // Its state is read under the set's lock: a notice of its reading thread raised while
        // a connect was finishing (its login answered, the connect not yet returned) must not
        // take out the entry the connect's own notice put in just before.
        if (auto server = findServer(serverId)) {
            std::lock_guard<std::mutex> lock(m_connectedMutex);
            if (!server->isConnect())
                m_connectedServers.erase(server);
        }
        break;
    }

    // Counted from the copy of the list until the copy is let go (also when a listener throws).
    struct Handing {
        ConnectServer& directory;
        std::vector<std::shared_ptr<common::StatusCallBacker>> listeners;
        explicit Handing(ConnectServer& owner) : directory(owner)
        {
            std::lock_guard<std::mutex> lock(directory.m_listenersMutex);
            // The listeners are told from this copy without the list's lock, so they may register
            // or unregister from inside a notice. Copy and count change under one lock, so an
            // unregister sees either both or neither.
            listeners.assign(directory.m_statusCallBackers.begin(), directory.m_statusCallBackers.end());
            ++directory.m_handing;
            handingOnThisThread.push_back(&directory);
        }
        ~Handing()
        {
            // The copy is let go before the count drops: an unregister that stops waiting must not
            // find the listener still held here. Notices on one thread end in reverse order, so
            // the last entry is this one's.
            listeners.clear();
            handingOnThisThread.pop_back();
            {
                std::lock_guard<std::mutex> lock(directory.m_listenersMutex);
                --directory.m_handing;
            }
            // Wakes all waiting threads, since each compares the count with a number of its own.
            directory.m_handed.notify_all();
        }
    } handing(*this);
    for (const auto& listener : handing.listeners)
        listener->onStatus(status, result, serverId);
    if (noneWaiting)
        for (const auto& listener : handing.listeners)
            listener->onStatus(common::StatusType_NoneWaiting, common::Result::ok(), -1);
}

void ConnectServer::doMaintainTask()
{
    const int64_t now = m_services.clock->nowSeconds();
    // The first run only sets the starting point. With an interval of 5 and a start at 100, a run
    // at 104 returns and one at 105 checks.
    if (m_lastCheck == 0)
        m_lastCheck = now;
    if (now - m_lastCheck < m_checkInterval)
        return;
    dropLostServers();
    // The servers by type as they stand: the caller's thread fills the table (a start, a
    // re-initialisation) while this maintenance thread walks it.
    std::map<int, ServerSet> serversByType;
    {
        std::lock_guard<std::mutex> lock(m_typesMutex);
        serversByType = m_serversByType;
    }
    // One connected server is enough for a type. Otherwise the last default server in the set's
    // order is the candidate; a type without a default server is left alone.
    for (const auto& [type, servers] : serversByType) {
        std::shared_ptr<IServer> candidate;
        bool connected = false;
        for (const auto& server : servers) {
            if (server->isConnect()) {
                connected = true;
                break;
            }
            if (server->getServerInfo().defaultConnect)
                candidate = server;
        }
        if (connected || !candidate)
            continue;
        // Does not wait for a switch that is running: this type is passed over and looked at again
        // in a later round.
        std::unique_lock<std::mutex> lock(m_switchMutex, std::try_to_lock);
        if (!lock.owns_lock())
            continue;
        FEEDSTORE_DEBUG("ConnectServer::doMaintainTask", "CheckServer,reconnect %s",
                        candidate->getServerInfo().name.c_str());
        common::Result result;
        {
            // This thread holds m_switchMutex, so a failure notice from inside the connect must
            // find the flag set, or onStatus would lock the mutex again.
            SwitchScope scope;
            // Goes straight to the server, so the connection limit is neither asked nor fed by
            // these attempts.
            result = candidate->connect();
        }
        // The lock and the flag must both be gone before the notice: after a failure onStatus
        // takes the mutex itself and tries the other servers of the type.
        lock.unlock();
        onStatus(common::StatusType_AutoReconnectDone, result, candidate->getServerInfo().serverId);
    }
    // The time from the beginning of the round, so slow connects count towards the next interval.
    m_lastCheck = now;
}

// Looks up with find, because operator[] would add an empty record, and onStatus would then take
// the server for one still waiting.
size_t ConnectServer::attemptCount(int serverId)
{
    std::lock_guard<std::mutex> lock(m_attemptsMutex);
    auto found = m_connectAttempts.find(serverId);
    return found == m_connectAttempts.end() ? 0 : found->second.size();
}

} // namespace feedstore

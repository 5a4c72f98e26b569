/*
 * Fans each start operation out to the connected market-analysis servers and remembers, under the
 * request id, which of them accepted it. The matching cancel or unsubscription looks up that id,
 * calls the same servers and forgets the entry. The public operations differ only in the server
 * method they pass to start or stop. Requests and subscriptions share one map that does not record
 * the kind, so an id should serve one operation and be ended by its own counterpart.
 */
#include "analysis/MarketAnalysis.h"

#include <atomic>

#include "common/PerformanceTesting.h"

namespace feedstore {

namespace {
// Shared by all instances and atomic, so ids are handed out without the mutex: 0, then 1, and so
// on.
std::atomic<int> requestCounter{0};
const char* kNoServer = "无可用市场分析服务器";
} // namespace

CMarketAnalysis::CMarketAnalysis(DirectorySource directory) : m_directory(std::move(directory))
{
    // Tests the member because the parameter has been moved from. The lambda puts off fetching the
    // directory until an operation needs it.
    if (!m_directory)
        m_directory = [] { return IConnectServer::instance(); };
}

// Drops the server references without sending any cancel.
CMarketAnalysis::~CMarketAnalysis()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

int CMarketAnalysis::generateRequestID()
{
    return requestCounter.fetch_add(1);
}

// Success means that at least one server was connected, not that one accepted the call; an id
// nobody took keeps an empty entry.
common::Result CMarketAnalysis::start(int id, const Start& call)
{
    ServerSet servers;
    if (auto directory = m_directory())
        directory->getConnectServerList(servers, common::ServerLabel_MarketAnalysis);
    if (servers.empty())
        return common::Result::fail(kNoServer);
    // Held across the server calls, so a stop of the same id waits until the entry is complete.
    // The mutex is not recursive: a call must not re-enter start, stop or serversOf on this
    // thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Starting an id again appends to its entry, so a server that accepts twice is also called
    // twice by stop.
    auto& entry = m_requests[id];
    for (const auto& server : servers) {
        // The cast gives null for a server of another kind, which is then skipped.
        auto analysis = std::dynamic_pointer_cast<IMarketAnalysisServer>(server);
        if (analysis && call(*analysis).success)
            entry.push_back(ServerRequest{id, analysis});
    }
    return common::Result::ok();
}

// An unknown or already ended id counts as success, so ending twice does no harm.
common::Result CMarketAnalysis::stop(int id, const Stop& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_requests.find(id);
    if (found == m_requests.end())
        return common::Result::ok();
    // The servers' results are ignored: the entry goes even if one of them fails to cancel.
    for (const auto& request : found->second)
        call(*request.server);
    // The servers need nothing of the id once they ended it, and ids are not reused.
    m_requests.erase(found);
    return common::Result::ok();
}

// Gives 0 both for an unknown id and for one that no server accepted.
size_t CMarketAnalysis::serversOf(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_requests.find(id);
    return found == m_requests.end() ? 0 : found->second.size();
}

common::Result CMarketAnalysis::requestDistributionOfFluctuation(int id, int64_t day,
                                                                 PtrMarketAnalysisCallBacker cb)
{
    CPerformanceTesting probe("CMarketAnalysis::requestDistributionOfFluctuation");
    // Capturing by reference works because start runs the lambda before it returns and does not
    // keep it.
    return start(id, [&](IMarketAnalysisServer& s) {
        return s.requestDistributionOfFluctuations(id, day, cb);
    });
}

// Also needed after the data has arrived: nothing but a stop or the destructor removes the entry,
// which holds the servers alive.
common::Result CMarketAnalysis::cancelDistributionOfFluctuationsRequest(int id)
{
    CPerformanceTesting probe("CMarketAnalysis::cancelDistributionOfFluctuationsRequest");
    return stop(id, [&](IMarketAnalysisServer& s) {
        return s.cancelDistributionOfFluctuationsRequest(id);
    });
}

common::Result CMarketAnalysis::requestTrendOfFluctuations(int id, int64_t day,
                                                           PtrMarketAnalysisCallBacker cb)
{
    CPerformanceTesting probe("CMarketAnalysis::requestTrendOfFluctuations");
    return start(
        id, [&](IMarketAnalysisServer& s) { return s.requestTrendOfFluctuations(id, day, cb); });
}

common::Result CMarketAnalysis::cancelTrendOfFluctuationsRequest(int id)
{
    CPerformanceTesting probe("CMarketAnalysis::cancelTrendOfFluctuationsRequest");
    return stop(id,
                [&](IMarketAnalysisServer& s) { return s.cancelTrendOfFluctuationsRequest(id); });
}

common::Result CMarketAnalysis::requestStrengthAnalysis(int id, int64_t begin, int64_t end,
                                                        PtrMarketAnalysisCallBacker cb)
{
    CPerformanceTesting probe("CMarketAnalysis::requestStrengthAnalysis");
    return start(id, [&](IMarketAnalysisServer& s) {
        return s.requestStrengthAnalysis(id, begin, end, cb);
    });
}

common::Result CMarketAnalysis::cancelStrengthAnalysisRequest(int id)
{
    CPerformanceTesting probe("CMarketAnalysis::cancelStrengthAnalysisRequest");
    return stop(id, [&](IMarketAnalysisServer& s) { return s.cancelStrengthAnalysisRequest(id); });
}

common::Result CMarketAnalysis::subscribeDistributionOfFluctuations(int id,
                                                                    PtrMarketAnalysisCallBacker cb)
{
    CPerformanceTesting probe("CMarketAnalysis::subscribeDistributionOfFluctuations");
    // A subscription reaches the servers connected at this moment; one that connects later is not
    // added to the entry.
    return start(id, [&](IMarketAnalysisServer& s) {
        return s.subscribeDistributionOfFluctuations(id, cb);
    });
}

common::Result CMarketAnalysis::unsubscribeDistributionOfFluctuations(int id)
{
    return stop(
        id, [&](IMarketAnalysisServer& s) { return s.unsubscribelDistributionOfFluctuations(id); });
}

common::Result CMarketAnalysis::subscribeTrendOfFluctuations(int id, PtrMarketAnalysisCallBacker cb)
{
    return start(id,
                 [&](IMarketAnalysisServer& s) { return s.subscibeTrendOfFluctuations(id, cb); });
}

common::Result CMarketAnalysis::unsubscribeTrendOfFluctuations(int id)
{
    return stop(id, [&](IMarketAnalysisServer& s) { return s.unsubscribeTrendOfFluctuations(id); });
}

common::Result CMarketAnalysis::subscribeStrengthAnalysis(int id, PtrMarketAnalysisCallBacker cb)
{
    return start(id, [&](IMarketAnalysisServer& s) { return s.subscibeStrengthAnalysis(id, cb); });
}

common::Result CMarketAnalysis::unsubscribeStrengthAnalysis(int id)
{
    return stop(id, [&](IMarketAnalysisServer& s) { return s.unsubscribeStrengthAnalysis(id); });
}

} // namespace feedstore

IMarketAnalysis* IMarketAnalysis::instance()
{
    // Built on the first call, which C++ makes thread-safe, and owned by the function: callers
    // must not delete the pointer.
    static feedstore::CMarketAnalysis service;
    return &service;
}

/*
 * Finds the update server that answers best by fetching "/update_flag.xml" from the listed
 * servers. Both testers draw servers through takeServer, which empties the list, so SetServerList
 * has to come before each Test and GetBestServer after it. CServerTester probes in sequence on the
 * calling thread and keeps the shortest time; CWinINetSvrTester starts threads and keeps the first
 * fitting answer. m_mutex guards the list and the result.
 */
#include "ServerTester.h"

#include <chrono>
#include <condition_variable>
#include <thread>

#include "Connection.h"

void CTesterBase::SetProxy(const refreshkit::ProxyInfo& proxy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_proxy = proxy;
}

void CTesterBase::SetServerList(const std::vector<UP_SERVER_CFG>& servers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_servers = servers;
}

UP_SERVER_CFG CTesterBase::GetBestServer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_best;
}

bool CTesterBase::takeServer(UP_SERVER_CFG& server)
{
    // Testing and removing under one lock gives each list entry to one probe only.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_servers.empty())
        return false;
    server = m_servers.front();
    m_servers.erase(m_servers.begin());
    return true;
}

void CServerTester::Test(int seconds)
{
    long bestMs = limitMs(seconds);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_best = UP_SERVER_CFG{};
    }
    CConnection connection;
    connection.SetProxy(m_proxy);
    connection.SetStopFlag(&m_stop);
    UP_SERVER_CFG server;
    while (!m_stop && takeServer(server)) {
        auto begun = std::chrono::steady_clock::now();
        // The best time so far is the next timeout: after an answer in 120 ms, a slower server is
        // given up at 120 ms.
        if (!connection.Download(refreshkit::serverUrl(server.address, server.port, "/update_flag.xml"),
                                 "", bestMs, true))
            continue;
        long elapsed = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - begun)
                                             .count());
        std::lock_guard<std::mutex> lock(m_mutex);
        if (elapsed < bestMs) {
            // Kept at 1 or more because curl reads a timeout of 0 as no timeout.
            bestMs = std::max(1L, elapsed);
            m_best = server;
        }
    }
}

void CWinINetSvrTester::Test(int seconds)
{
    const long limit = limitMs(seconds);
    size_t count;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_best = UP_SERVER_CFG{};
        // Three servers get three probes; 25 get ten, which take further servers as they finish.
        // An empty list starts none, and the wait below ends at once.
        count = std::min<size_t>(kThreadLimit, m_servers.size());
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    size_t ended = 0;
    std::atomic<bool> probesStop{false};
    std::vector<std::thread> probes;
    for (size_t i = 0; i < count; ++i) {
        probes.emplace_back([&] {
            CConnection connection;
            connection.SetStopFlag(&probesStop);
            if (m_proxy.kind == 0 && !m_proxy.address.empty())
                connection.SetProxy(m_proxy);
            UP_SERVER_CFG server;
            while (!probesStop && takeServer(server)) {
                std::string text;
                connection.DownloadText(refreshkit::serverUrl(server.address, server.port, "/update_flag.xml"),
                                        text, limit, 1 << 20);
                // The download result needs no test, since DownloadText leaves text empty on
                // failure.
                if (text.rfind("<last_version", 0) == 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Several probes may succeed together; the first to get the lock stays the
                    // winner.
                    if (m_best.address.empty())
                        m_best = server;
                    break;
                }
            }
            std::lock_guard<std::mutex> lock(doneMutex);
            ++ended;
            doneSignal.notify_all();
        });
    }
    bool inTime;
    {
        std::unique_lock<std::mutex> lock(doneMutex);
        inTime = doneSignal.wait_for(lock, std::chrono::milliseconds(limit), [&] {
            if (ended == probes.size() || m_stop)
                return true;
            // Taken while doneMutex is held. Probes release m_mutex before they take doneMutex,
            // and that order must stay, or the two could block each other.
            std::lock_guard<std::mutex> best(m_mutex);
            return !m_best.address.empty();
        });
    }
    // Ends transfers still running, so the joins are short. The threads use this function's locals
    // by reference and must be gone before it returns.
    probesStop = true;
    for (std::thread& probe : probes)
        probe.join();
    // A probe may still have succeeded between the timeout and the join; such a late answer does
    // not count.
    if (!inTime) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_best = UP_SERVER_CFG{};
    }
}

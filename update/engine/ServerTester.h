// Server testers: which update server answers best. Without a proxy up to ten probes run side
// by side and the first server whose flag file begins with "<last_version" wins; with a proxy
// one probe at a time, the fastest wins. A test joins its probes before it returns, so nothing
// of it runs on afterwards.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "UpdateFormats.h"

class IServerTester {
public:
    virtual ~IServerTester() = default;
    virtual void SetProxy(const refreshkit::ProxyInfo& proxy) = 0;
    virtual void SetServerList(const std::vector<UP_SERVER_CFG>& servers) = 0;
    // Bounded by seconds (milliseconds through SetTimeLimitMs for tests).
    virtual void Test(int seconds) = 0;
    // Empty address and port 0 when none answered.
    virtual UP_SERVER_CFG GetBestServer() = 0;
    // Ends a running test early (the engine's Release).
    virtual void Stop() = 0;
};

class CTesterBase : public IServerTester {
public:
    void SetProxy(const refreshkit::ProxyInfo& proxy) override;
    void SetServerList(const std::vector<UP_SERVER_CFG>& servers) override;
    UP_SERVER_CFG GetBestServer() override;
    void Stop() override { m_stop = true; }
    // Tests scale the bound down: a limit in milliseconds that replaces seconds × 1000.
    void SetTimeLimitMs(long ms) { m_limitMs = ms; }
    const refreshkit::ProxyInfo& proxy() const { return m_proxy; }

protected:
    long limitMs(int seconds) const { return m_limitMs > 0 ? m_limitMs : seconds * 1000L; }
    bool takeServer(UP_SERVER_CFG& server);

    refreshkit::ProxyInfo m_proxy;
    std::vector<UP_SERVER_CFG> m_servers;
    UP_SERVER_CFG m_best;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    long m_limitMs = 0;
};

// With a proxy: one probe after the other, each bounded by the best time so far.
class CServerTester : public CTesterBase {
public:
    void Test(int seconds) override;
};

// Without a proxy: up to ten probes at once; the first flag file that begins with
// "<last_version" wins.
class CWinINetSvrTester : public CTesterBase {
public:
    void Test(int seconds) override;
    static constexpr int kThreadLimit = 10;
};

// The demo peer set: the service kinds with their ports from a config file, the set-up steps
// that protocol modules register for each kind, and starting and stopping them together.
#pragma once

#include "common/Result.h"
#include "peerkit/Framer.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/TcpPeer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace peerkit {

struct PeerKindInfo {
    std::string key;   // name in the config file
    std::string title; // for people
    bool http = false;
    FramerFactory framer; // TCP kinds: framing until a set-up step chooses another
};

// quote, sector, analysis, push, http, trading: in this order.
const std::vector<PeerKindInfo>& peerKinds();
const PeerKindInfo* findPeerKind(const std::string& key);

struct PeerConfig {
    // A free port chosen by the system ("any" in a file; tests side by side), printed at start.
    static constexpr int anyFreePort = -1;

    int lifetimeSeconds = 8 * 3600;
    std::map<std::string, int> ports; // kind key -> port; 0 or missing: not started
};

// Reads "key = value" lines ('#' starts a comment): lifetime_seconds and one port per kind.
common::Result readPeerConfig(const std::string& path, PeerConfig& config);
common::Result parsePeerConfig(const std::string& text, PeerConfig& config);

class PeerRegistry {
public:
    using TcpSetup = std::function<void(TcpPeer&)>;
    using HttpSetup = std::function<void(HttpPeer&)>;

    // Set-up steps run in the order they were added, before the peer starts.
    void addTcp(const std::string& kind, TcpSetup setup);
    void addHttp(HttpSetup setup);

    const std::vector<TcpSetup>& tcpSetups(const std::string& kind) const;
    const std::vector<HttpSetup>& httpSetups() const { return m_http; }

private:
    std::map<std::string, std::vector<TcpSetup>> m_tcp;
    std::vector<HttpSetup> m_http;
};

// The running peers of one config.
class PeerSet {
public:
    ~PeerSet() { stop(); }
    // Starts every kind that has a port; on a failure the ones started are stopped again.
    common::Result start(const PeerConfig& config, const PeerRegistry& registry);
    void stop();
    // False once every peer has stopped (lifetime over).
    bool anyRunning() const;
    // kind key -> port of the started peers.
    std::map<std::string, int> ports() const;
    TcpPeer* tcp(const std::string& kind);
    HttpPeer* http() { return m_http.get(); }

private:
    std::map<std::string, std::unique_ptr<TcpPeer>> m_tcp;
    std::unique_ptr<HttpPeer> m_http;
};

} // namespace peerkit

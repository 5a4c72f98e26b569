#include "peerkit/PeerRegistry.h"

#include <fstream>
#include <sstream>

namespace peerkit {

const std::vector<PeerKindInfo>& peerKinds()
{
    static const std::vector<PeerKindInfo> kinds = {
        {"quote", "main quote server", false, quoteFramer()},
        {"sector", "sector quote server", false, quoteFramer()},
        {"analysis", "market-analysis server", false, analysisFramer()},
        {"push", "push-message server", false, analysisFramer()},
        {"http", "HTTP JSON services", true, nullptr},
        {"trading", "trading counter", false, lengthPrefixFramer()},
        {"channel", "server logins (quote, Level-2, push)", false, lengthPrefixFramer()},
    };
    return kinds;
}

const PeerKindInfo* findPeerKind(const std::string& key)
{
    for (const auto& kind : peerKinds())
        if (kind.key == key)
            return &kind;
    return nullptr;
}

namespace {

std::string trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool toNumber(const std::string& text, int low, int high, int& value)
{
    try {
        size_t used = 0;
        long number = std::stol(text, &used);
        if (used != text.size() || number < low || number > high)
            return false;
        value = static_cast<int>(number);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

common::Result parsePeerConfig(const std::string& text, PeerConfig& config)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            return common::Result::fail("line " + std::to_string(lineNumber) +
                                        ": expected key = value, found \"" + line + "\"");
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        int number = 0;
        if (key == "lifetime_seconds") {
            if (!toNumber(value, 1, 7 * 24 * 3600, number))
                return common::Result::fail("line " + std::to_string(lineNumber) +
                                            ": lifetime_seconds must be 1 to 604800, found \"" +
                                            value + "\"");
            config.lifetimeSeconds = number;
        } else if (findPeerKind(key) || key == "ftp") { // the FTP file server is started by the program
            // "any": a free port the system picks, printed at the start (tests side by side).
            if (value == "any")
                number = PeerConfig::anyFreePort;
            else if (!toNumber(value, 0, 65535, number))
                return common::Result::fail("line " + std::to_string(lineNumber) + ": port of " +
                                            key + " must be 0 to 65535 or any, found \"" + value + "\"");
            config.ports[key] = number;
        } else {
            return common::Result::fail("line " + std::to_string(lineNumber) + ": unknown key \"" +
                                        key + "\"");
        }
    }
    return common::Result::ok();
}

common::Result readPeerConfig(const std::string& path, PeerConfig& config)
{
    std::ifstream in(path);
    if (!in)
        return common::Result::fail("cannot read the peer config " + path);
    std::ostringstream text;
    text << in.rdbuf();
    common::Result result = parsePeerConfig(text.str(), config);
    if (!result)
        result.message = path + ", " + result.message;
    return result;
}

void PeerRegistry::addTcp(const std::string& kind, TcpSetup setup)
{
    m_tcp[kind].push_back(std::move(setup));
}

void PeerRegistry::addHttp(HttpSetup setup)
{
    m_http.push_back(std::move(setup));
}

const std::vector<PeerRegistry::TcpSetup>& PeerRegistry::tcpSetups(const std::string& kind) const
{
    static const std::vector<TcpSetup> none;
    auto found = m_tcp.find(kind);
    return found == m_tcp.end() ? none : found->second;
}

common::Result PeerSet::start(const PeerConfig& config, const PeerRegistry& registry)
{
    stop();
    const int lifetimeMs = config.lifetimeSeconds * 1000;
    for (const auto& kind : peerKinds()) {
        auto found = config.ports.find(kind.key);
        if (found == config.ports.end() || found->second == 0)
            continue;
        const int port = found->second == PeerConfig::anyFreePort ? 0 : found->second;
        common::Result started;
        if (kind.http) {
            m_http = std::make_unique<HttpPeer>(HttpPeerOptions{kind.key, port, lifetimeMs});
            for (const auto& setup : registry.httpSetups())
                setup(*m_http);
            started = m_http->start();
        } else {
            TcpPeerOptions options;
            options.name = kind.key;
            options.port = port;
            options.maxLifetimeMs = lifetimeMs;
            options.framer = kind.framer;
            auto peer = std::make_unique<TcpPeer>(options);
            for (const auto& setup : registry.tcpSetups(kind.key))
                setup(*peer);
            started = peer->start();
            m_tcp[kind.key] = std::move(peer);
        }
        if (!started) {
            stop();
            return started;
        }
    }
    return common::Result::ok();
}

void PeerSet::stop()
{
    for (auto& [kind, peer] : m_tcp)
        peer->stop();
    m_tcp.clear();
    if (m_http)
        m_http->stop();
    m_http.reset();
}

bool PeerSet::anyRunning() const
{
    for (const auto& [kind, peer] : m_tcp)
        if (peer->running())
            return true;
    return m_http && m_http->running();
}

std::map<std::string, int> PeerSet::ports() const
{
    std::map<std::string, int> out;
    for (const auto& [kind, peer] : m_tcp)
        out[kind] = peer->port();
    if (m_http)
        out[m_http->name()] = m_http->port();
    return out;
}

TcpPeer* PeerSet::tcp(const std::string& kind)
{
    auto found = m_tcp.find(kind);
    return found == m_tcp.end() ? nullptr : found->second.get();
}

} // namespace peerkit

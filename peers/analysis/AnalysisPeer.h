// The market-analysis server peer: login by identity, pushed distributions, trends and
// strengths while subscribed, and the history of a day or a date range, all figures taken from
// the generated market. Switches make it misbehave the ways a server can.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PeerMarket.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/TcpPeer.h"

namespace peeranalysis {

struct AnalysisPeerOptions {
    int pushIntervalMs = 1000;
    uint64_t seed = 20240605; // of the generated market (the quote server peer's default)
    // Milliseconds since 1970 UTC; empty: the system clock. The market's trading day is the
    // Beijing date of this clock when the peer is set up.
    std::function<uint64_t()> clock;
};

// How the peer answers a login (100).
enum class LoginAnswer { Accept, Refuse, NotJson, NoRetCode };
// How it answers an unsubscription (1010, 1040, 1070).
enum class UnsubscribeAnswer { Zero, NonZero, WrongLength };

class AnalysisPeerService {
public:
    AnalysisPeerService(AnalysisPeerOptions options,
                        std::shared_ptr<const peermarket::PeerMarket> market);

    const peermarket::PeerMarket& market() const { return *m_market; }
    int sessionMinutes() const;

    // The bodies the peer sends. Time values read YYYYMMDDhhmmssmmm.
    std::string distributionBody(uint32_t date) const;
    std::string trendBody(uint32_t date) const;
    std::string strengthBody(uint32_t begin, uint32_t end) const;

    void install(peerkit::TcpPeer& peer);

    // Switches, changeable while running.
    std::atomic<LoginAnswer> loginAnswer{LoginAnswer::Accept};
    std::atomic<UnsubscribeAnswer> unsubscribeAnswer{UnsubscribeAnswer::Zero};
    std::atomic<bool> compress{false};    // zlib bodies
    std::atomic<int> lyingInflatedBy{0};  // compressed bodies announce N more inflated bytes
    std::atomic<bool> shortLists{false};  // list counts announce one entry more than sent
    std::atomic<bool> emptyBodies{false}; // pushes and answers without a body
    std::atomic<bool> unknownIds{false};  // a packet of message 1999 before every push

    size_t subscriptionCount() const;

private:
    void send(peerkit::TcpPeer& peer, peerkit::TcpPeer::ClientId client, uint32_t messageId,
              uint64_t requestId, std::string body);
    void push(peerkit::TcpPeer& peer);
    uint32_t today() const { return m_market->tradingDate(); }
    // Daily change in percent of each stock on a history date (empty when it is no history day).
    std::vector<double> dailyChanges(uint32_t date) const;
    std::string computeDistribution(uint32_t date) const;
    struct Entry {
        int64_t time = 0;
        int32_t up = 0, down = 0, notOneWord = 0;
    };
    std::string computeTrend(uint32_t date) const;
    static std::string limitCounts(const std::vector<Entry>& entries);
    Entry closingLimits(uint32_t date) const;
    std::string computeStrength(uint32_t begin, uint32_t end) const;
    // Bodies are computed once per day (and elapsed minute for today).
    std::string cached(char kind, uint32_t first, uint32_t second,
                       const std::function<std::string()>& compute) const;
    std::string shortened(std::string body, size_t countAt) const;

    AnalysisPeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    mutable std::mutex m_mutex; // the subscriptions
    mutable std::mutex m_cacheMutex;
    mutable std::recursive_mutex m_computeMutex;
    mutable std::map<std::tuple<char, uint32_t, uint32_t, int>, std::string> m_cache;
    // (client, message id of the push, request id)
    std::set<std::tuple<peerkit::TcpPeer::ClientId, uint32_t, uint64_t>> m_subscriptions;
};

std::shared_ptr<AnalysisPeerService> setupAnalysisPeer(peerkit::TcpPeer& peer,
                                                       AnalysisPeerOptions options = {});
void registerAnalysisPeer(peerkit::PeerRegistry& registry);

} // namespace peeranalysis

// The sector quote server peer: the quote servers' framing (17-byte head, optional zlib body,
// byte-sum check) with blockhqtcp bodies. It answers login, logout and heartbeats, sector
// rankings, head-to-head tables and constituents, K-lines (with the BS cloud indicator), trends
// and ticks, and pushes every subscription, all from the generated market.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PeerMarket.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/TcpPeer.h"

namespace peerblock {

struct BlockPeerOptions {
    std::string token;         // the quote token logins must bring (empty: any non-empty)
    int pushIntervalMs = 1000; // pushes of every subscription
    bool compressReplies = false;
    size_t compressAbove = 256;
    uint64_t seed = 20240605;   // of the generated market (the quote peer's)
    std::function<uint64_t()> clock; // milliseconds since 1970 UTC; empty: the system clock
};

class BlockPeerService {
public:
    BlockPeerService(BlockPeerOptions options, std::shared_ptr<const peermarket::PeerMarket> market);

    const peermarket::PeerMarket& market() const { return *m_market; }
    int sessionMinutes() const;
    void install(peerkit::TcpPeer& peer);
    // The next count replies (logins excepted) carry bytes that are no protobuf message.
    void garbleNextReplies(int count);
    size_t subscriptionCount() const;
    size_t loginCount() const;
    // Sector indexes of the market, in code order.
    const std::vector<int>& sectors() const { return m_sectors; }

private:
    struct Subscription {
        std::string code;
        int type = 0;
        int period = 0;
        bool indicators = false;
    };
    struct ClientState {
        bool loggedIn = false;
        std::map<uint32_t, Subscription> subscriptions; // by packet request id
    };

    void reply(peerkit::TcpPeer& peer, uint64_t client, uint16_t messageId, uint64_t requestId,
               std::string body) const;
    bool admit(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void push(peerkit::TcpPeer& peer);
    std::string pushBody(const Subscription& subscription) const;

    BlockPeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    std::vector<int> m_sectors;
    mutable std::mutex m_mutex;
    std::map<uint64_t, ClientState> m_clients;
    size_t m_logins = 0;
    mutable int m_garble = 0;
};

std::shared_ptr<BlockPeerService> setupBlockPeer(peerkit::TcpPeer& peer,
                                                 BlockPeerOptions options = {});
void registerBlockPeer(peerkit::PeerRegistry& registry);

} // namespace peerblock

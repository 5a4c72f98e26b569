// The main quote server peer: speaks the quote server's framing (17-byte head, optional zlib
// body, byte-sum check) and answers the session, history, subscription and table-quote
// messages from the generated market. K-line and time-share requests (2010, 2040) are answered
// with the binary K-line (1031) and time-share (1023) replies under the request's id.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PeerMarket.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/TcpPeer.h"

namespace peerquote {

struct QuotePeerOptions {
    std::string token;            // the quote token logins must bring (empty: any non-empty)
    int pushIntervalMs = 1000;    // pushes of every subscription (1080)
    bool referenceTables = false; // code map, code properties, holidays after each login
    bool compressReplies = false; // zlib bodies for replies of at least compressAbove bytes
    size_t compressAbove = 256;
    uint64_t seed = 20240605; // of the generated market
    // Milliseconds since 1970 UTC; empty: the system clock. The market's trading day is the
    // Beijing date of this clock when the peer is set up.
    std::function<uint64_t()> clock;
};

// The market lists 999001 to 999032 (the markets' ranking sectors): indices into the market's
// securities of each list's members. Lists whose securities the generated market lacks are empty.
std::vector<int> marketList(const peermarket::PeerMarket& market, uint32_t number);

// The peer's state, shared by its handlers; tests read it and switch behaviour through it.
class QuotePeerService {
public:
    QuotePeerService(QuotePeerOptions options,
                     std::shared_ptr<const peermarket::PeerMarket> market);

    const peermarket::PeerMarket& market() const { return *m_market; }
    const QuotePeerOptions& options() const { return m_options; }
    uint64_t nowMs() const;
    // Beijing date yyyymmdd and time HHMMSS of the clock.
    void beijingNow(uint32_t& date, uint32_t& time) const;
    int sessionMinutes() const;

    // The next data request of any client is answered with error 130 code 403.
    void expireTokenOnce();
    // Subscriptions of this key are refused (1061 with code 1).
    void refuseSubscriptions(const std::string& key);
    size_t subscriptionCount() const;
    size_t loginCount() const;
    // Whether the reference tables follow each login from now on.
    void setReferenceTables(bool send) { m_referenceTables.store(send); }

    // The short-term wizard's alerts of the session so far, oldest first, found in the
    // stocks' minutes: large buys and sells (1, 2: a minute of several times the stock's usual
    // volume, in lots), limit boards sealed and opened (3 to 6: the price), sharp rises and falls
    // (7, 8: the minute's change as a fraction).
    struct ShortTermAlert {
        uint32_t time = 0; // HHMM of the minute's end
        const peermarket::Security* security = nullptr;
        int kind = 0;
        double value = 0;
    };
    std::vector<ShortTermAlert> shortTermAlerts(int minutes) const;

    void install(peerkit::TcpPeer& peer);

private:
    std::vector<ShortTermAlert> computeShortTermAlerts(int minutes) const;
    mutable std::mutex m_alertMutex;
    mutable int m_alertMinutes = -1;
    mutable std::vector<ShortTermAlert> m_alerts;
    // Alerts pushed so far to each short-term subscription (client, request id).
    std::map<std::pair<uint64_t, uint32_t>, size_t> m_alertsSent;
    struct Subscription {
        std::string key;
        uint16_t dataType = 0; // kIndicatorKline + level, kIndicatorTrend: the hqtcp ones
    };
    static constexpr uint16_t kIndicatorKline = 1000;
    static constexpr uint16_t kIndicatorTrend = 2000;
    struct ClientState {
        bool loggedIn = false;
        std::map<uint32_t, Subscription> subscriptions; // by subscription (request) id
    };

    void reply(peerkit::TcpPeer& peer, uint64_t client, uint16_t messageId, uint64_t requestId,
               std::string body) const;
    bool admit(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void sendError(peerkit::TcpPeer& peer, uint64_t client, uint64_t requestId, int code,
                   const std::string& text) const;
    void pushAll(peerkit::TcpPeer& peer);
    bool recordOf(const std::string& key, uint16_t dataType, std::string& out) const;

    void onLogin(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void onKlineRequest(peerkit::TcpPeer& peer, uint64_t client,
                        const peerkit::PeerMessage& message);
    void onTrendRequest(peerkit::TcpPeer& peer, uint64_t client,
                        const peerkit::PeerMessage& message);
    void onDealTicks(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void onCallAuction(peerkit::TcpPeer& peer, uint64_t client,
                       const peerkit::PeerMessage& message);
    void onShortTerm(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void onSubscribe(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void onUnsubscribe(peerkit::TcpPeer& peer, uint64_t client,
                       const peerkit::PeerMessage& message);
    void onTableQuery(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void onSortedList(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    void onSortedBlock(peerkit::TcpPeer& peer, uint64_t client,
                       const peerkit::PeerMessage& message);
    void onAfterHours(peerkit::TcpPeer& peer, uint64_t client, const peerkit::PeerMessage& message);
    // The hqtcp subscriptions (2020, 2050), their ends (2030, 2060), the chip distribution.
    void onIndicatorSubscribe(peerkit::TcpPeer& peer, uint64_t client,
                              const peerkit::PeerMessage& message, bool kline);
    void onIndicatorUnsubscribe(peerkit::TcpPeer& peer, uint64_t client,
                                const peerkit::PeerMessage& message, bool kline);
    void onCostDistribution(peerkit::TcpPeer& peer, uint64_t client,
                            const peerkit::PeerMessage& message);
    bool indicatorPushOf(const std::string& key, uint16_t dataType, std::string& out) const;
    void sendSorted(peerkit::TcpPeer& peer, uint64_t client, uint16_t messageId, uint64_t requestId,
                    std::vector<int> members, int field, int order, int pageIndex, int pageSize);

    QuotePeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    mutable std::mutex m_mutex;
    std::map<uint64_t, ClientState> m_clients;
    std::set<std::string> m_refusedKeys;
    bool m_expireToken = false;
    std::atomic<bool> m_referenceTables{false};
    size_t m_logins = 0;
};

// Records of the quote server as the peer writes them (big-endian integers, little-endian
// floats), shared with the client's tests.
std::string encodeTableQuote(const peermarket::Security& security, const peermarket::Snapshot& s);
int tableKindOf(const peermarket::Security& security); // 0 index, 1 stock, 2 fund, 3 bond
std::string encodeKlineBar(const peermarket::Bar& bar);
std::string encodeTimeSharePoint(const peermarket::Bar& minute, double averagePrice);
// What the time-sharing points carry as their average price, one value a minute: a share's
// running average (amount / volume so far); an index has no average price and carries its lead
// line there, the level its members would stand at weighted equally, whose small caps move a
// quarter more than the weighted index. The lead moves from the day's previous close (the
// security's own, of today, when none is given).
std::vector<double> timeShareSecondLine(const peermarket::Security& security,
                                        const std::vector<peermarket::Bar>& minutes);
std::vector<double> timeShareSecondLine(const peermarket::Security& security,
                                        const std::vector<peermarket::Bar>& minutes,
                                        double previousClose);
std::string encodeDealTick(uint32_t date, const peermarket::Tick& tick);
std::string encodeAfterHours(const peermarket::Security& security, const peermarket::AfterHours& a);

// Sets a peer up as the main quote server of the market; the service stays alive with the peer.
std::shared_ptr<QuotePeerService> setupQuotePeer(peerkit::TcpPeer& peer,
                                                 QuotePeerOptions options = {});

// The demo peers' step for the kind "quote".
void registerQuoteServerPeer(peerkit::PeerRegistry& registry);

} // namespace peerquote

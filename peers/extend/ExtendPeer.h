// The web services of the extended market (EX) on the HTTP peer: K-line bars of every period,
// the day's time-share points, deal ticks that grow with the session and the quote of the
// index KTW002 with rising, falling and unchanged counts, from the generated market. Fault
// switches per route reproduce the replies a client must survive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "PeerMarket.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerextend {

inline constexpr const char* kKlinePath = "/getActiveMarketValue";
inline constexpr const char* kTimeSharePath = "/getActiveMarketValueTime";
inline constexpr const char* kDealTickPath = "/getActiveMarketTransDetail";
inline constexpr const char* kQuotePath = "/getActiveMarketValuePrice";

struct ExtendFaults {
    enum class Code { Normal, Text, Missing, NonZero };
    Code code = Code::Normal;
    bool wrongDataType = false;    // "data" (time-share: "dataEx") of the wrong JSON type
    std::string badNumber;         // "abc" or "1e999" in place of one number
    bool unpairedBraces = false;   // one opening brace too many
    bool jumpTicks = false;        // every tick newer than any sent before
    bool unknownIndexCode = false; // a quote of an index nobody knows
    std::string onlyPath;          // non-empty: the switches touch this route only
};

struct ExtendPeerOptions {
    uint64_t seed = 20240605; // of the generated market
    // Milliseconds since 1970 UTC; empty: the system clock. Minutes of the session elapse with it.
    std::function<uint64_t()> clock;
};

class ExtendService {
public:
    ExtendService(ExtendPeerOptions options, std::shared_ptr<const peermarket::PeerMarket> market);
    void install(peerkit::HttpPeer& peer);
    void setFaults(const ExtendFaults& faults);
    const peermarket::Security& index() const { return *m_index; }
    const peermarket::PeerMarket& market() const { return *m_market; }
    int minutesNow() const;

    std::string klineReply(const std::string& body) const;
    std::string timeShareReply(const std::string& body) const;
    std::string dealTickReply() const;
    std::string quoteReply() const;

private:
    std::string wrap(const std::string& path, const std::string& dataJson) const;
    ExtendFaults faultsFor(const std::string& path) const;

    ExtendPeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    const peermarket::Security* m_index = nullptr;
    mutable std::mutex m_mutex;
    ExtendFaults m_faults;
    mutable uint64_t m_jump = 0;
};

std::shared_ptr<ExtendService> setupExtendPeer(peerkit::HttpPeer& peer, ExtendPeerOptions options = {});
void registerExtendPeer(peerkit::PeerRegistry& registry);

} // namespace peerextend

// The information web services of the HTTP peer on the generated market: the indicator
// service's capital flow, valuation band and profit ratio (daily rows for the weekdays of the
// asked range). Each route has fault switches of its own beside the framework's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "PeerMarket.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerinfo {

// Per-route faults of the indicator routes.
enum class IndicatorFault : int {
    None = 0,
    ErrorObject,    // status 200 with {"code":500,"msg":...}
    UnpairedBraces, // the rows with one closing bracket missing
    WrongTypes,     // dates and amounts as numbers, ratios as texts
    NotObjects,     // array elements that are numbers
    EmptyArray,     // no rows
};

struct InfoPeerOptions {
    uint64_t seed = 20240605; // of the generated market (the quote server peer's default)
};

class InfoService : public std::enable_shared_from_this<InfoService> {
public:
    InfoService(InfoPeerOptions options, std::shared_ptr<const peermarket::PeerMarket> market);

    // Values of a security's day, as the routes serve them.
    static double capitalFlowAmount(const peermarket::Security& security, int date, int field);
    static double valuationLine(const peermarket::Security& security, int date, int field);
    static double profitRatioPercent(const peermarket::Security& security, int date, char af);

    void setFault(const std::string& path, IndicatorFault fault);
    void install(peerkit::HttpPeer& peer);

private:
    peerkit::HttpReply capitalFlow(const std::string& body) const;
    peerkit::HttpReply valuation(const std::string& body) const;
    peerkit::HttpReply profitRatio(const std::string& body) const;
    IndicatorFault faultOf(const std::string& path) const;
    const peermarket::Security* find(const std::string& code) const;

    InfoPeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    std::atomic<int> m_faults[3] = {};
};

std::shared_ptr<InfoService> setupInfoPeer(peerkit::HttpPeer& peer, InfoPeerOptions options = {});
void registerInfoPeer(peerkit::PeerRegistry& registry);

inline constexpr const char* kCapitalFlowPath = "/indicators/zjlx/getZjlxStock";
inline constexpr const char* kValuationPath = "/indicators/zjlx/getGzzb";
inline constexpr const char* kProfitRatioPath = "/indicators/main/getHLBL";
inline constexpr const char* kIndicatorsRoot = "/indicators";

} // namespace peerinfo

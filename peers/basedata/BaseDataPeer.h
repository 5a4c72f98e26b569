// The base-data web services of the HTTP peer, serving the generated market that the quote
// server peer serves: the file addresses, the base-data JSON and the sector-constituent text,
// the server time and trading days, the detail queries (ex-rights, finance, depth, chip
// distribution), the news, announcements and research reports of a security, the main force's flows over 3, 5 and 10 days and the stock search.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "PeerMarket.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerbasedata {

struct BaseDataPeerOptions {
    uint64_t seed = 20240605; // of the generated market (the quote server peer's default)
    // Milliseconds since 1970 UTC; empty: the system clock. The market's trading day is the
    // Beijing date of this clock when the peer is set up.
    std::function<uint64_t()> clock;
};

// Replies a server can get wrong.
struct BaseDataFaults {
    // Non-zero: the constituent text ends after this many bytes, its length announced as cut.
    size_t cutConstituentsAt = 0;
    // The detail routes (ex-rights, finance, depth, chip distribution) answer in GBK.
    bool gbkDetails = false;
    // The company-information route's reply (the peer kit's switches give slow, 500 and
    // malformed replies): braces that do not pair, a non-zero "code", no "code" or "data".
    enum class Company { Normal, UnbalancedBraces, NonZeroCode, MissingMembers };
    Company company = Company::Normal;
    // The main-force route's reply, with the same faults (a non-zero "code" is 1).
    Company mainForce = Company::Normal;
    // The security-news route's reply (no "stockCode" for MissingMembers).
    Company news = Company::Normal;
    // The top-shareholders route's reply (no "data" for MissingMembers).
    Company shareholders = Company::Normal;
};

class BaseDataService : public std::enable_shared_from_this<BaseDataService> {
public:
    BaseDataService(BaseDataPeerOptions options,
                    std::shared_ptr<const peermarket::PeerMarket> market);

    const peermarket::PeerMarket& market() const { return *m_market; }
    // The bodies the peer serves (UTF-8).
    std::string basicDataJson() const;
    std::string constituentText() const;
    // Trading days of a year, "yyyy-mm-dd": the weekdays (none before 1990).
    std::string tradingDaysJson(int year) const;

    // The company information of a security ("600000.SH"): sectors, business, name, address.
    std::string companyInformation(const std::string& key) const;
    // The main force's flows of a security over 3, 5 and 10 days (keys "capital_inflow_3" ...).
    std::string mainForceInformation(const std::string& key) const;
    // The news (type 1), announcements (2) or research reports (3) of a security: POST body
    // {"stockCode": "600000.SH", "type": "2", ...}.
    // The links are pages of this peer, on the host the client asked.
    std::string securityNews(const std::string& body, const std::string& host = "") const;
    // The ten largest holders of the tradable shares of a stock: POST body
    // {"secCode": "600000", "holderRankType": 2} (the code alone, without market).
    std::string shareholders(const std::string& body) const;
    // One value of that reply in yuan: field 0..7 the buys then the sells of super-large,
    // large, medium and small orders.
    static double mainForceValue(const peermarket::Security& security, int period, int field);



    void install(peerkit::HttpPeer& peer);
    void setFaults(const BaseDataFaults& faults);
    BaseDataFaults faults() const;

private:
    std::string exRights(const std::string& key) const;
    std::string finance(const std::string& key) const;
    std::string depth(const std::string& key) const;
    std::string chipDistribution(const std::string& body) const;
    std::string search(const std::string& body) const;
    std::string nowTime() const;
    uint64_t nowMs() const;

    BaseDataPeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    std::string m_basicData;
    std::string m_constituents;
    mutable std::mutex m_faultsMutex;
    BaseDataFaults m_faults;
};

std::shared_ptr<BaseDataService> setupBaseDataPeer(peerkit::HttpPeer& peer,
                                                   BaseDataPeerOptions options = {});
void registerBaseDataPeer(peerkit::PeerRegistry& registry);

// Paths of the services under the peer's root.
inline constexpr const char* kFileAddressPath = "/bussmacd/ossFileUrl/getFilesUrl";
inline constexpr const char* kBasicDataPath = "/files/basicData.json";
inline constexpr const char* kConstituentPath = "/files/bkIndexConstituent.txt";
inline constexpr const char* kStockNewsRoot = "/busshangqing";

} // namespace peerbasedata

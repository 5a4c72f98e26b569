// The information web services of the HTTP peer on the generated market: the indicator
// service's capital flow, valuation band and profit ratio (daily rows for the weekdays of the
// asked range) and the capital-flow rankings (sectors as BK, stocks, a sector's constituents,
// the watch list; paged and sorted) and the news lists (hot spots, brief news, news of the
// default watch-list group, edition 5's hot news). Each route has fault switches of its own
// beside the framework's.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <set>
#include <mutex>
#include <vector>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "PeerMarket.h"
#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/PeerState.h"

namespace peerinfo {

// Per-route faults of the indicator routes.
enum class IndicatorFault : int {
    None = 0,
    ErrorObject,    // status 200 with {"code":500,"msg":...}
    UnpairedBraces, // the rows with one closing bracket missing
    WrongTypes,     // dates and amounts as numbers, ratios as texts
    NotObjects,     // array elements that are numbers
    EmptyArray,     // no rows
    CodeAsText,     // capital flow: "code" as the text "0"
    GbkBytes,       // capital flow and news: texts in GBK bytes instead of UTF-8
    Refusal,        // edition-5 news: "success" false with error code 10001
};

struct InfoPeerOptions {
    uint64_t seed = 20240605; // of the generated market (the quote server peer's default)
    // Milliseconds since 1970 UTC; empty: the demo market's clock. The market's trading day is
    // the Beijing date of this clock when the peer is set up, as for the quote peer.
    std::function<uint64_t()> clock;
};

// The days a capital-flow ranking adds up: date_type 1 today, 2 three, 3 five, 4 ten trading
// days up to today, 0 (or 5) the trading days from begin_date to end_date ("YYYY-MM-DD").
struct FlowPeriod {
    std::vector<uint32_t> days; // oldest first
};

class InfoService : public std::enable_shared_from_this<InfoService> {
public:
    InfoService(InfoPeerOptions options, std::shared_ptr<const peermarket::PeerMarket> market);

    // Values of a security's day, as the routes serve them.
    static double capitalFlowAmount(const peermarket::Security& security, int date, int field);
    static double valuationLine(const peermarket::Security& security, int date, int field);
    static double profitRatioPercent(const peermarket::Security& security, int date, char af);

    void setFault(const std::string& path, IndicatorFault fault);
    // The watch list the capital-flow route of the logged-in user serves.
    static std::vector<const peermarket::Security*> watchList(const peermarket::PeerMarket& market);
    // The capital-flow row of a security over the period: price and today's change ("price",
    // "current_rate", as the quote peer has them), the period's change, turnover (percent),
    // main-force and retail net flows (yuan) and their position changes (the flows against the
    // amount traded, a fraction).
    struct FlowRow {
        double price = 0, currentRate = 0, periodChange = 0, turnover = 0;
        double mainFlow = 0, mainChange = 0, retailFlow = 0, retailChange = 0;
    };
    FlowRow flowRow(const peermarket::Security& security, const FlowPeriod& period) const;
    FlowPeriod flowPeriod(int dateType, const std::string& begin, const std::string& end) const;
    // Minutes of today's session elapsed on the peer's clock.
    int sessionMinutes() const;
    // The day's flow of a security by order size up to the peer's minute (field 0 super-large
    // inflow, 1 its outflow, ... 7 small-order outflow), in ten-thousands of yuan, as "/zjlx"
    // serves it: the amount traded so far, the large orders' net the day's main-force flow.
    std::array<double, 8> fundAnalysisValues(const peermarket::Security& security) const;
    void install(peerkit::HttpPeer& peer);

    // The news entries a route serves (GBK texts); their links are news pages on the host the
    // client asked (the web peer serves them there).
    struct NewsEntry {
        std::string secCode, title, link, releaseTime;
    };
    static std::vector<NewsEntry> newsEntries(const peermarket::PeerMarket& market,
                                              const std::string& path,
                                              const std::string& host = "127.0.0.1");
    // The article of a news link ("/news/<code>?id=<id>"): its title and text (GBK); false for
    // a code that is no stock of the market.
    static bool newsArticle(const peermarket::PeerMarket& market, const std::string& code, size_t id,
                            NewsEntry& entry, std::string& text);
    const peermarket::PeerMarket& market() const { return *m_market; }

    // The STLS dates of a security, newest first (yyyymmdd); with the switch on, one later
    // date comes first.
    std::vector<int> stlsDates(const peermarket::Security& security) const;
    void setNewerStlsDate(bool on) { m_newerStlsDate = on; }

private:
    peerkit::HttpReply capitalFlow(const std::string& body) const;
    peerkit::HttpReply valuation(const std::string& body) const;
    peerkit::HttpReply profitRatio(const std::string& body) const;
    peerkit::HttpReply stls(const peerkit::HttpRequestView& request) const;
    peerkit::HttpReply userBusiness(const std::string& path, const peerkit::HttpRequestView& request);
    // The account a request acts for (the user id of its session token; "-" without one) and
    // the questionnaire sheet the page of that account submits to.
    static std::string userOf(const peerkit::HttpRequestView& request);
    std::string sheetOf(const std::string& user);
    bool surveyDone(const std::string& user) const;
    peerkit::HttpReply news(const std::string& path, const peerkit::HttpRequestView& request) const;
    peerkit::HttpReply fundFlow(const std::string& path, const peerkit::HttpRequestView& request) const;
    peerkit::HttpReply fundAnalysis(const peerkit::HttpRequestView& request) const;
    IndicatorFault faultOf(const std::string& path) const;
    const peermarket::Security* find(const std::string& code) const;

    InfoPeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    std::atomic<bool> m_newerStlsDate{false};
    // What the accounts submitted: "survey <user> <paper> answered|closed" and
    // "agreement <user> <order>" lines, kept in the peers' state folder.
    peerkit::PeerStateSet m_submitted{"info-submitted"};
    std::map<std::string, std::string> m_sheets; // sheet -> user, of this run
    // Capital-flow rows of a period and elapsed minute: (first day, days, minutes, security).
    mutable std::mutex m_flowMutex;
    mutable std::map<std::tuple<uint32_t, size_t, int, const peermarket::Security*>, FlowRow> m_flowRows;
    mutable std::mutex m_mutex;
    std::map<std::string, IndicatorFault> m_faults;
};

std::shared_ptr<InfoService> setupInfoPeer(peerkit::HttpPeer& peer, InfoPeerOptions options = {});
void registerInfoPeer(peerkit::PeerRegistry& registry);

inline constexpr const char* kCapitalFlowPath = "/indicators/zjlx/getZjlxStock";
inline constexpr const char* kValuationPath = "/indicators/zjlx/getGzzb";
inline constexpr const char* kProfitRatioPath = "/indicators/main/getHLBL";
inline constexpr const char* kIndicatorsRoot = "/indicators";
inline constexpr const char* kFundFlowRoot = "/fundflow";
inline constexpr const char* kNewsRoot = "/news";
inline constexpr const char* kStlsRoot = "/quant";
inline constexpr const char* kBussUserRoot = "/bussuser";
inline constexpr const char* kSurveyFramePath = "/bussuser/vipActivity/survey/frame";
inline constexpr const char* kSurveyClosePath = "/bussuser/vipActivity/survey/frameClose";
inline constexpr const char* kAgreementFramePath = "/bussuser/vipActivity/agreementFrame";
inline constexpr const char* kAgreementSubmitPath = "/bussuser/vipActivity/agreementSubmit";
// The questionnaire page's answers ("?sheet=" of its address; POST).
inline constexpr const char* kSurveyAnswerPath = "/bussuser/vipActivity/survey/answer";
// The questionnaire the client asks for.
inline constexpr int kSurveyPaper = 21;
inline constexpr const char* kStlsPath = "/quant/stls/getKespByDate";
inline constexpr const char* kHotspotPath = "/news/stockNewsNoticeReport/getReDianZs";
inline constexpr const char* kBriefPath = "/news/stockNewsNoticeReport/getKuaiXunZs";
inline constexpr const char* kHotNewsPath = "/news/NewsReferenceApi/getNewsHotPC";
inline constexpr const char* kWatchNewsPath = "/bussclassnews/news/internalReference/getZxgZsAll";
inline constexpr const char* kBlockFlowPath = "/fundflow/capital_flow/block";
inline constexpr const char* kStockFlowPath = "/fundflow/capital_flow/stock";
inline constexpr const char* kComponentFlowPath = "/fundflow/capital_flow/block/component";
// The day's flow by order size of one security ("?stockCode=600000.SH", POST).
inline constexpr const char* kFundAnalysisPath = "/zjlx";
inline constexpr const char* kOptionalFlowPath = "/fundflow/capital_flow/stock/optional";

} // namespace peerinfo

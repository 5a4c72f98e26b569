// The push-message server peer: a login JSON checked for a numeric user id, a token and a
// device id; notices (message 0) pushed on a timer and on call, in several columns and kinds,
// some with "extendJson"; switches for the bodies a server can get wrong.
#pragma once

#include "PeerMarket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "peerkit/PeerRegistry.h"
#include "peerkit/TcpPeer.h"

namespace peerpush {

struct PushPeerOptions {
    int noticeIntervalMs = 0; // 0: notices only on call
    std::string token;        // the token logins must bring (empty: any non-empty)
    uint64_t seed = peermarket::kDemoMarketSeed; // of the generated market (the quote peer's)
    // Milliseconds since 1970 UTC; empty: the demo market's clock. The market's trading day is
    // the Beijing date of this clock when the peer is set up.
    std::function<uint64_t()> clock;
};

enum class NoticeForm { Good, NotJson, DataArray, NotUtf8 };

// The texts of notice n (GBK): its column, title and content, the security it names and
// whether it has a page ("/notice/<n>" of the HTTP peer).
struct PushNotice {
    int column = 0;
    std::string columnName, title, content;
    bool page = false;
    std::string security;
    int titleType = 0;
};
// The stock that moved most (up or down) over the five minutes before that many minutes of the
// session, and its move in percent (the quote's five-minute change); null when none moved (no
// minute traded yet).
struct FiveMinuteMove {
    const peermarket::Security* stock = nullptr;
    double percent = 0;
};
FiveMinuteMove biggestFiveMinuteMove(const peermarket::PeerMarket& market, int minutes);
// Notice n as the market stands that many minutes into its session: the watch notice (盯盘) names
// the stock that moved most over the last five minutes with its direction (快速拉升, 快速下跌) and
// its move; with no move it has no texts (and is not pushed).
PushNotice pushNotice(int n, const peermarket::PeerMarket& market, int minutes);
// Minutes of the market's session elapsed at a moment (0 before its day, all of them after).
int sessionMinutesOf(const peermarket::PeerMarket& market, uint64_t ms);
// The address of the HTTP peer that serves the notices' pages ("http://127.0.0.1:28180", the
// shipped port, until quorvin-peers sets the one it started).
void setNoticePageBase(const std::string& base);
// How often the push peers that quorvin-peers starts push a turn of notices on their own (30 s;
// 0: never, only when a caller asks). Set before the peers start.
void setNoticeIntervalMs(int milliseconds);
std::string noticePageBase();

class PushPeerService {
public:
    explicit PushPeerService(PushPeerOptions options);

    void install(peerkit::TcpPeer& peer);
    // The body of notice n, in turns of six: notices in columns 7, 5, 1, a decision warning of a
    // security (29), a watch notice (15) of the market's move at the clock's minute (its page
    // "/notice/<n>?minute=<m>"), a research report (title type 100077); every third with
    // extendJson soundSwitch 0. Empty for a notice without texts.
    std::string noticeBody(int n) const;
    const peermarket::PeerMarket& market() const { return *m_market; }
    int sessionMinutes() const;
    // Pushes count notices to every logged-in client now.
    void pushNotices(peerkit::TcpPeer& peer, int count);

    std::atomic<NoticeForm> form{NoticeForm::Good};
    size_t loggedIn() const;
    std::vector<std::string> logins() const; // the login bodies received

private:
    PushPeerOptions m_options;
    std::shared_ptr<const peermarket::PeerMarket> m_market;
    mutable std::mutex m_mutex;
    std::vector<peerkit::TcpPeer::ClientId> m_clients;
    std::vector<std::string> m_logins;
    int m_next = 0;
};

std::shared_ptr<PushPeerService> setupPushPeer(peerkit::TcpPeer& peer,
                                               PushPeerOptions options = {});
void registerPushPeer(peerkit::PeerRegistry& registry);

} // namespace peerpush

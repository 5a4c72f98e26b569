// The push-message server peer: a login JSON checked for a numeric user id, a token and a
// device id; notices (message 0) pushed on a timer and on call, in several columns and kinds,
// some with "extendJson"; switches for the bodies a server can get wrong.
#pragma once

#include "PeerMarket.h"

#include <atomic>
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
PushNotice pushNotice(int n);
// The address of the HTTP peer that serves the notices' pages ("http://127.0.0.1:28180", the
// shipped port, until quorvin-peers sets the one it started).
void setNoticePageBase(const std::string& base);
std::string noticePageBase();

class PushPeerService {
public:
    explicit PushPeerService(PushPeerOptions options) : m_options(std::move(options)) {}

    void install(peerkit::TcpPeer& peer);
    // The body of notice n, in turns of six: notices in columns 7, 5, 1, a decision warning of a
    // security (29), a watch notice (15), a research report (title type 100077); every third
    // with extendJson soundSwitch 0.
    std::string noticeBody(int n) const;
    // Pushes count notices to every logged-in client now.
    void pushNotices(peerkit::TcpPeer& peer, int count);

    std::atomic<NoticeForm> form{NoticeForm::Good};
    size_t loggedIn() const;
    std::vector<std::string> logins() const; // the login bodies received

private:
    PushPeerOptions m_options;
    mutable std::mutex m_mutex;
    std::vector<peerkit::TcpPeer::ClientId> m_clients;
    std::vector<std::string> m_logins;
    int m_next = 0;
};

std::shared_ptr<PushPeerService> setupPushPeer(peerkit::TcpPeer& peer,
                                               PushPeerOptions options = {});
void registerPushPeer(peerkit::PeerRegistry& registry);

} // namespace peerpush

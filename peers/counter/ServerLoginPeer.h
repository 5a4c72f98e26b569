// The login side of the quote, Level-2, information-push and STAR-market servers, on the
// channel framing (4-byte length, 2-byte kind, 4-byte serial, the message). It answers:
//   login packets (types 258, 263, 264, 288, 289, 291, 292, 293): the status at 16, and for
//     258, 288 and 291 the "infopath.ini" payload (32-bit length at 20, text from 24);
//   259 information requests: the server text from 16;
//   269 Level-2 messages: the rights of the user as a packed result set (length at 20, set
//     from 24), or an error row for a wrong user or password;
//   push messages (byte 1, 32-bit 101): the status at 16; a push client's login is then sent
//     the scripted pushed texts (kind 6 frames);
//   18 channel logins (user and password each after a 16-bit length): the status at 16.
// On the quote server's connection it also answers the data source engine: frame kind 4, a
// quote request packet (527 or 2575) answered from the quote source; kind 5, the table of
// securities (QuoteTable.h). Each quote request a client sent stays its subscription, as on the
// main quote server: every push interval the quote of each is composed anew from the quote
// source and pushed (kind 4 answer frame, serial 0) when it changed since it was last sent.
// Switches make it refuse, close the connection after a reply, drop replies, send an oversize
// or malformed payload, or answer slowly.
#pragma once

#include "peerkit/PeerRegistry.h"
#include "peerkit/TcpPeer.h"
#include "QuoteTable.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace counterpeer {

struct ServerLoginFaults {
    bool refuse = false;          // every login answered with status 1
    bool closeAfterReply = false; // the connection is closed once the reply went out
    bool drop = false;            // no reply at all
    bool oversizePayload = false; // the payload length says more than 1 MiB
    bool malformedPayload = false; // the payload length says more than the reply holds
    int delayMs = 0;
};

struct ServerLoginScript {
    std::string level2User = "L2USER";
    std::string level2Password = "L2PASS";
    std::string channelUser = "CHUSER";
    std::string channelPassword = "CHPASS";
    int serverDate = 20261217;
    // Level-2 rights: end dates of the Shanghai and Shenzhen products and their status.
    int shanghaiEnd = 20271231;
    int shenzhenEnd = 20271231;
    char shanghaiStatus = '1';
    char shenzhenStatus = '1';
    std::string infoPath = "[资讯路径一]\r\nurl=http://127.0.0.1/a\r\n[个股资料]\r\nF10=http://127.0.0.1/f10\r\n"
                           "empty=\r\n[用户权限]\r\nlevel=1\r\n";
    // The texts pushed, in order, as frames of kind 6 to a push client once its login (a push
    // message whose text names a "terminal", as the push library's does) is answered.
    std::vector<std::string> pushTexts = {
        "{\"title\":\"资讯推送\",\"content\":\"沪深两市成交额突破万亿元，券商板块领涨。\"}"};
};

class ServerLoginPeer {
public:
    void install(peerkit::TcpPeer& peer);
    void setFaults(const ServerLoginFaults& faults);
    void setScript(const ServerLoginScript& script);
    // Where the quotes come from (none: every quote request is answered without entries).
    void setQuoteSource(QuoteSource source);
    // Told the codes of each quote request (and of the subscriptions at each push) first.
    void setQuoteFollower(QuoteFollower follower);
    // What the table of securities lists (none: the quote source's securities).
    void setSecurityTableSource(QuoteSource source);
    // The push interval of the subscriptions (before install; 0: no pushes).
    void setPushIntervalMs(int milliseconds) { m_pushIntervalMs = milliseconds; }
    // The quotes pushed so far (changed quotes of subscriptions).
    size_t pushes() const;
    // Requests seen per packet type (quote requests by their type, the table of securities as
    // kind 5).
    size_t requests(int packetType) const;
    // The last push message's text.
    std::string lastPushText() const;

private:
    void onRequest(peerkit::TcpPeer& peer, peerkit::TcpPeer::ClientId client, const peerkit::PeerMessage& message);
    std::string answer(const std::string& request);
    std::string answerEngine(uint16_t kind, const std::string& request);
    void pushQuotes(peerkit::TcpPeer& peer);

    // A client's quote request and the quote last sent for it.
    struct Subscription {
        std::string request;
        std::string sent;
    };
    static constexpr size_t kSubscriptionsPerClient = 64; // the oldest goes beyond

    mutable std::mutex m_lock;
    ServerLoginFaults m_faults;
    ServerLoginScript m_script;
    std::map<int, size_t> m_counts;
    std::string m_lastPush;
    QuoteSource m_quotes;
    QuoteFollower m_follower;
    QuoteSource m_table;
    int m_pushIntervalMs = 1000;
    std::map<peerkit::TcpPeer::ClientId, std::vector<Subscription>> m_subscriptions;
    size_t m_pushes = 0;
};

// The demo peer set's server logins (kind "channel"), quoting the securities of the source; the
// table of securities lists those of the table source (none: the quoted ones).
void registerServerLoginPeer(peerkit::PeerRegistry& registry, QuoteSource quotes = {}, QuoteFollower follower = {},
                             QuoteSource table = {});

} // namespace counterpeer

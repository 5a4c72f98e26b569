// LoginPeer: the account services of the HTTP peer. Account and SMS-code logins, the quote
// token, the SMS code request, the login QR code and its state, the start-up announcement and
// the account-centre pages. Test switches pick the SMS answer, the QR road and the announcement.
#pragma once

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace peerlogin {

// The quote token the peer issues; the quote peer accepts it.
constexpr const char* demoQuoteToken = "qt-demo-0001";
// The SMS code that logs a known phone number in.
constexpr const char* demoSmsCode = "246810";

struct LoginPeerSwitches {
    int smsAnswer = 0;             // "code" of the SMS reply: 0, 500, 503 or -1
    bool qrExpire = false;         // the next state request answers EXPIRE
    bool announceDistributing = false;
};

class LoginPeerState {
public:
    void setSwitches(const LoginPeerSwitches& switches);
    LoginPeerSwitches switches() const;
    // Back to the first start: default switches, QR codes numbered from 1 again.
    void reset();
    // QR codes: each state request moves a code one step NOSCAN -> SCAN -> LOGIN.
    std::string newQrCode();
    std::string qrStep(const std::string& uuid);

private:
    mutable std::mutex m_mutex;
    LoginPeerSwitches m_switches;
    int m_nextQr = 1;
    std::map<std::string, int> m_qrSteps;
};

// Installs the routes on peer; the returned state drives the test switches.
std::shared_ptr<LoginPeerState> setupLoginPeer(peerkit::HttpPeer& peer);
void registerLoginPeer(peerkit::PeerRegistry& registry);

} // namespace peerlogin

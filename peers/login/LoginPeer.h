// LoginPeer: the account services of the HTTP peer. Account and SMS-code logins, the quote
// token, the SMS code request, the login QR code and its state, the start-up announcement and
// the account-centre pages. Test switches pick the SMS answer, the QR road and the announcement.
#pragma once

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/Result.h"

namespace peerlogin {

// The user information of the logged-in account (POST, the session token in the request's
// user header) and its head picture (GET).
constexpr const char* userInfoPath = "/bussuser/userInfo";
constexpr const char* headPicturePath = "/bussuser/headPic.png";

// The quote token the peer issues; the quote peer accepts it.
constexpr const char* demoQuoteToken = "qt-demo-0001";
// The SMS code that logs a known phone number in.
constexpr const char* demoSmsCode = "246810";

struct LoginPeerSwitches {
    int smsAnswer = 0;             // "code" of the SMS reply: 0, 500, 503 or -1
    bool qrExpire = false;         // the next state request answers EXPIRE
    bool announceDistributing = false;
};

// An account of the peer's settings file (bin/login-accounts.conf), besides the built-in test
// accounts: it logs in with its password, or with its phone and the demo SMS code.
struct DemoAccount {
    std::string account;
    std::string password;
    std::string phone; // may be empty
    std::string userId;
};

// Lines "account = password[, phone]"; a line that starts with '#' is a comment. A bad line fails the whole text
// with its line number; nothing of it is taken.
common::Result parseDemoAccounts(const std::string& text, std::vector<DemoAccount>& out);
// Reads the settings file; a missing file gives no accounts and no failure.
common::Result readDemoAccounts(const std::string& path, std::vector<DemoAccount>& out);
// Accounts the peers of this process accept from now on (quorvin-peers sets them at start).
void setDemoAccounts(std::vector<DemoAccount> accounts);
// The user id of the account whose session token this is (the other services of the peer know
// the user by it); empty for a token no account has.
std::string userOfSessionToken(const std::string& token);

// A QR code's road: NOSCAN until the phone scans it, a pause a user sees (kQrScanAfterMs after
// the code was issued), then SCAN until the phone confirms (kQrConfirmAfterMs after the scan),
// then LOGIN of the demo account. With the scan at once (tests) each state request moves the
// code one step.
constexpr int kQrScanAfterMs = 3000;
constexpr int kQrConfirmAfterMs = 1500;

class LoginPeerState {
public:
    void setSwitches(const LoginPeerSwitches& switches);
    // Switches off, no QR codes issued yet (the next one is "qr-1" again); the scan pause stays.
    void reset();
    LoginPeerSwitches switches() const;
    void setQrScanAtOnce(bool atOnce);
    // Milliseconds of a steady clock (tests step their own).
    void setClock(std::function<uint64_t()> nowMs);
    std::string newQrCode();
    std::string qrStep(const std::string& uuid);
    // The text a code's picture holds: its uuid (the login token of the QR road); empty for a
    // code never issued.
    std::string qrText(const std::string& uuid) const;

private:
    uint64_t now() const;
    struct QrCode {
        int step = 0;
        uint64_t issuedMs = 0, scannedMs = 0;
    };
    mutable std::mutex m_mutex;
    LoginPeerSwitches m_switches;
    bool m_qrScanAtOnce = false;
    std::function<uint64_t()> m_clock;
    int m_nextQr = 1;
    std::map<std::string, QrCode> m_qrCodes;
};

// The PNG picture of a QR code of the text (black modules on white, 4 modules of quiet zone,
// `scale` pixels a module); empty when the text does not fit a code.
std::string qrCodePng(const std::string& text, int scale = 5);

// Installs the routes on peer; the returned state drives the test switches.
std::shared_ptr<LoginPeerState> setupLoginPeer(peerkit::HttpPeer& peer);
void registerLoginPeer(peerkit::PeerRegistry& registry);

} // namespace peerlogin

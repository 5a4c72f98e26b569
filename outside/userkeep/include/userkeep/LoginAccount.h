// Userkeep: the account manager. Holds the logged-in account for every module of the process.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "common/Result.h"

struct LoginAccountInfo {
    std::string userId;
    std::string quoteToken;
    int quoteTokenRefresh = 0; // 1: the quote server asks for a fresh token at its next login
};

// The logged-in user as the login services answer it. Texts are GBK.
struct LoginUserInfo {
    std::string token; // session token of the account services
    std::string userId;
    std::string ucId;
    std::string mobile;
    int interest = 0;
    std::string account;
    int statusCode = 0; // 700: the account must be completed; 701: log in with the account
};

// Addresses of the account services (API table keys "LoginUrl", "AuthCodeLoginUrl",
// "QuoteTokenUrl"), handed in by the login module from the configuration.
struct LoginServiceUrls {
    std::string loginUrl;
    std::string authCodeLoginUrl;
    std::string quoteTokenUrl;
};

class ILoginAccount {
public:
    enum Mode { ModeAccount = 1, ModeCode = 2, ModeQr = 3 };

    static ILoginAccount* instance();

    virtual ~ILoginAccount() = default;
    // slot 0: mode 1 account and password, 2 phone number and SMS code, 3 the user that the QR
    // state reply gave, already in info (texts unused). Fills info; on success the user is
    // held, and with status 0 also the quote token. The message of a failure is GBK, fit for
    // a message box.
    virtual common::Result Login(const std::string& first, const std::string& second, int mode,
                                 LoginUserInfo& info) = 0;
    // slot 1: forgets the account (logout).
    virtual void Logout() = 0;
    // slot 2: the logged-in user's record; empty token while nobody is logged in.
    virtual int GetUserInfo(LoginUserInfo& info) = 0;

    // The logged-in account; an empty user id while nobody is logged in.
    virtual LoginAccountInfo getAccountInfo() const = 0;
    // Set by the login module after a successful login; cleared at logout.
    virtual void setAccountInfo(const LoginAccountInfo& account) = 0;
    virtual void clearAccountInfo() = 0;
    virtual void setServiceUrls(const LoginServiceUrls& urls) = 0;
};

namespace userkeep {

// Reply parsing of the account services (UTF-8 JSON in, GBK texts out). A reply that does not
// parse, or lacks "code" 0 and a token, is a failure with a message and leaves info alone.
common::Result parseLoginReply(const std::string& reply, LoginUserInfo& info);
// The "data" user object of a QR state reply (or of a login reply).
bool parseUserObject(const std::string& json, LoginUserInfo& info);
common::Result parseQuoteTokenReply(const std::string& reply, std::string& quoteToken,
                                    int& refresh);
// text as a JSON string literal, quotes included.
std::string jsonString(const std::string& text);

} // namespace userkeep

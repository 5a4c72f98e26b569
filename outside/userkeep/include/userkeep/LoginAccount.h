// Userkeep: the account manager. Holds the logged-in account for every module of the process.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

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
    std::string privilegeIndex; // privilege texts that pages get (GBK)
    std::string privilegeModel;
    std::string logoUrl; // picture address of the account; may be empty
    std::set<int> activities; // ids of the activities open for the user
    // A new account ("isNewUser") and the link of its welcome picture ("newUserUrl").
    int newUser = 0;
    std::string newUserLink;
    // Texts the account's tool bars show, by name ("toolbarTexts": name to text).
    std::map<std::string, std::string> accountTexts;
    // Pages of the user's activities ("activityUrls": id to address; http(s) only).
    std::map<int, std::string> activityPages;
};

// Addresses of the account services (API table keys "LoginUrl", "AuthCodeLoginUrl",
// "QuoteTokenUrl"), handed in by the login module from the configuration.
struct LoginServiceUrls {
    std::string loginUrl;
    std::string authCodeLoginUrl;
    std::string quoteTokenUrl;
    std::string authorityUrl; // the user's privileges and activities ("AuthorityUrl")
    // Every address of the URL configuration: with the four above, the origins that pages
    // may carry the session token to.
    std::vector<std::string> serviceAddresses;
};

// The operations sit in their slots (the numbers in the comments), which the modules rely on;
// slots that no module of this system calls hold unused operations.
class ILoginAccount {
public:
    enum Mode { ModeAccount = 1, ModeCode = 2, ModeQr = 3 };

    static ILoginAccount* instance();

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
    // slot 3: the logged-in account; an empty user id while nobody is logged in.
    virtual LoginAccountInfo getAccountInfo() const = 0;
    // slot 4: set after a successful login (and by the host's stand-in account); cleared at logout.
    virtual void setAccountInfo(const LoginAccountInfo& account) = 0;
    // slot 5: the address a browser of the caller then loads: while somebody is logged in an
    // address of a service origin (https, or http on 127.0.0.1) gets the session token as the
    // query value "token" (unless it has one); any other address is left as it is.
    virtual std::string PrepareUrl(const std::string& address) = 0;
    // slot 6
    virtual void clearAccountInfo() = 0;
    // slot 7: the grey-release flag of the version check (cookie "ktwGray" "1" or "0").
    virtual bool GetGrayFlag() = 0;
    // slot 8: the account-service addresses, from the configuration.
    virtual void setServiceUrls(const LoginServiceUrls& urls) = 0;
    // slot 9: set by the host's version hand-off.
    virtual void SetGrayFlag(bool gray) = 0;
    // slot 10: the device id of this computer (its device token, common::GetDeviceToken),
    // which the push-message login names; a failure with a GBK text when it has none.
    virtual common::Result GetDeviceId(std::string& deviceId) = 0;
    // slots 11 to 20 (15 aside): not used by the modules of this system.
    virtual void unusedSlot11() {}
    virtual void unusedSlot12() {}
    virtual void unusedSlot13() {}
    virtual void unusedSlot14() {}
    // slot 15: the logged-in account's text of that name (a tool-bar separator's caption);
    // empty when it has none or nobody is logged in.
    virtual std::string GetAccountText(const std::string& name) { (void)name; return {}; }
    virtual void unusedSlot16() {}
    virtual void unusedSlot17() {}
    // slot 18: whether the first-use guide is due: the logged-in account has not seen it on
    // this computer yet (false while nobody is logged in).
    virtual bool IsGuideDue() { return false; }
    // slot 19: the guide played for the logged-in account; it is not due for it again.
    virtual void SetGuidePlayed() {}
    virtual void unusedSlot20() {}
    // slots 21 and 22: the user's privilege texts (GBK) that pages get in their local storage;
    // empty while nobody is logged in.
    virtual std::string GetUserPrivilegeIndex() = 0;
    virtual std::string GetUserPrivilegeModel() = 0;
    // slot 23: keeps the login fields for the next start through the configuration's
    // communication section: the account list (the password only when remembered, stored in
    // protected form there), the last account and phone, the remember flag. Without the
    // configuration it keeps nothing and says so in the log.
    virtual int SaveLoginInfo(const std::string& account, const std::string& phone,
                              const std::string& password, int remember) = 0;
    // slots 24 and 25: not used by the modules of this system.
    virtual void unusedSlot24() {}
    virtual void unusedSlot25() {}
    // slot 26: the logo picture address of the logged-in account; empty when there is none.
    virtual int GetLogoUrl(std::string& out) = 0;

protected:
    virtual ~ILoginAccount() = default;
};

namespace userkeep {

// Where the device id's adapter list is read ("/sys"; a test names a folder of its own).
void setDeviceRoot(const std::string& sysRoot);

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

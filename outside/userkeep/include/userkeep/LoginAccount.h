// Userkeep: the account manager. Holds the logged-in account for every module of the process.
#pragma once

#include <memory>
#include <mutex>
#include <string>

struct LoginAccountInfo {
    std::string userId;
    std::string quoteToken;
};

class ILoginAccount {
public:
    static ILoginAccount* instance();

    virtual ~ILoginAccount() = default;
    // The logged-in account; an empty user id while nobody is logged in.
    virtual LoginAccountInfo getAccountInfo() const = 0;
    // Set by the login module after a successful login; cleared at logout.
    virtual void setAccountInfo(const LoginAccountInfo& account) = 0;
    virtual void clearAccountInfo() = 0;
};

// The one account manager of the trading engine: owns every account, keeps one current account
// per kind, turns channel events into logins, reconnects and status changes, and tells its
// listeners (the trading front end) of accounts that come, go and change. Operations in the
// system's slot order.
#pragma once

#include <string>

namespace trading {

class IAccount;
struct ChannelEvent;

// The trading front end's listener. Events of OnAccountChange: 0 the current account of a kind
// changed (null: the kind has none any more), 1 an account was added, 2 an account is about to
// be removed.
class IAccountChange {
public:
    virtual void OnAccountChange(IAccount* account, int event) = 0;
    virtual void OnAccountStatus(IAccount* account) = 0;

protected:
    ~IAccountChange() = default;
};

struct FindAccountRecord {
    const char* fundAccount = "";
    const char* serverName = "";
    int kind = 0;
};

struct PushRecord {
    std::string texts[5];
};

class IAccountMng {
public:
    virtual void Release() = 0;
    virtual void RemoveAccountsOfKind(int kind) = 0;
    virtual void CloseAll() = 0;
    virtual void CloseConnections() = 0;
    virtual void StopChannels() = 0;
    virtual int GetAccountCount(int kind) = 0;
    virtual IAccount* GetAccountAt(int index, int kind) = 0;
    virtual IAccount* GetAccountById(int id, int kind) = 0;
    virtual IAccount* CreateAccount(int kind) = 0;
    virtual void AddAccount(IAccount* account) = 0;
    virtual void RemoveAccount(IAccount* account) = 0;
    virtual IAccount* GetCurrentAccount(int kind) = 0;
    virtual void SetCurrentAccount(IAccount* account) = 0;
    virtual int OnChannelEvent(const ChannelEvent* event) = 0;
    virtual void AddListener(IAccountChange* listener) = 0;
    virtual void RemoveListener(IAccountChange* listener) = 0;
    virtual void CallAccountStatus(IAccount* account) = 0;
    virtual void NotifyAccountChange(IAccount* account, int event) = 0;
    virtual int GetCurrentAccountCount() = 0;
    virtual IAccount* GetCurrentAccountAt(int index) = 0;
    virtual IAccount* FindAccount(const FindAccountRecord* record) = 0;
    virtual void SetAutoReconnect(unsigned char flag) = 0;
    virtual void StartPush(const PushRecord* record) = 0;
    virtual std::string GetPushText1() = 0;
    virtual std::string GetPushText3() = 0;
    virtual std::string GetPushText2() = 0;
    virtual std::string GetPushText4() = 0;

protected:
    ~IAccountMng() = default;
};

} // namespace trading

// CAccountMng: owns every account, by kind in the order of adding, with one current account
// per kind; turns channel events into logins, reconnects and status changes; tells its
// listeners on the UI thread through the hand-off window. Posted notices name an account by its
// id, looked up again on the UI thread, so an account removed in between is skipped.
#pragma once

#include "trading/IAccountMng.h"
#include "trading/IChannels.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trading {

class CDlgPushData;

class CAccountMng final : public IAccountMng {
public:
    // The channel manager is looked up unless given (tests give theirs, or none with null).
    explicit CAccountMng(IChannelManager* channelManager = nullptr, bool lookUp = true);

    void Release() override;
    void RemoveAccountsOfKind(int kind) override;
    void CloseAll() override;
    void CloseConnections() override;
    void StopChannels() override;
    int GetAccountCount(int kind) override;
    IAccount* GetAccountAt(int index, int kind) override;
    IAccount* GetAccountById(int id, int kind) override;
    IAccount* CreateAccount(int kind) override;
    void AddAccount(IAccount* account) override;
    void RemoveAccount(IAccount* account) override;
    IAccount* GetCurrentAccount(int kind) override;
    void SetCurrentAccount(IAccount* account) override;
    int OnChannelEvent(const ChannelEvent* event) override;
    void AddListener(IAccountChange* listener) override;
    void RemoveListener(IAccountChange* listener) override;
    void CallAccountStatus(IAccount* account) override;
    void NotifyAccountChange(IAccount* account, int event) override;
    int GetCurrentAccountCount() override;
    IAccount* GetCurrentAccountAt(int index) override;
    IAccount* FindAccount(const FindAccountRecord* record) override;
    void SetAutoReconnect(unsigned char flag) override { m_autoReconnect = flag; }
    void StartPush(const PushRecord* record) override;
    std::string GetPushText1() override { return m_pushTexts[0]; }
    std::string GetPushText3() override { return m_pushTexts[2]; }
    std::string GetPushText2() override { return m_pushTexts[1]; }
    // The token: the newest push window's when there is one, else the push start's.
    std::string GetPushText4() override;

    // Any kind: the account of that id, or null (the UI thread's look-up of a posted notice).
    IAccount* findById(uint32_t id);
    const std::string& terminalMacText() const { return m_macText; }

private:
    ~CAccountMng();
    static void channelCallback(const ChannelEvent* event);
    void postChange(IAccount* account, int event);
    void postStatus(IAccount* account);
    // Closes and releases a removed account; while a channel event walks the accounts the
    // release waits until the walk ends, so the walk never reads a freed account.
    void closeAndRelease(IAccount* account, bool stop);
    bool listed(IAccount* account);
    void handleChannelEvent(IAccount* account, const ChannelEvent* event);

    // The channel manager calls back on its own thread while the UI thread adds and removes.
    std::recursive_mutex m_lock;
    std::map<uint16_t, std::vector<IAccount*>> m_accounts;
    std::map<uint16_t, IAccount*> m_current;
    int m_lastId = 0;
    IChannelManager* m_channelManager = nullptr;
    std::vector<IAccountChange*> m_listeners;
    int m_walks = 0;                    // channel events walking the accounts now
    std::vector<IAccount*> m_released;  // closed while a walk ran, released when the last ends
    unsigned char m_autoReconnect = 1;
    std::string m_pushTexts[5];
    std::string m_macText;
    // The push windows, one per push start with a push server; destroyed by CloseAll.
    std::vector<std::unique_ptr<CDlgPushData>> m_pushWindows;
};

} // namespace trading

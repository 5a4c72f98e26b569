// CAccount: one logged-in identity of the trading engine on one server. It keeps what the user
// typed and what the server returned, its channel connection, the trading connections bound to
// it, its trade data core and login parameters, and the thread that re-establishes a lost
// connection. Logins run one at a time (a second one is refused at once).
//
// Secrets (password, communication password, session values) stay in the account's memory:
// they are wiped when it closes or goes, and never reach a log line.
#pragma once

#include "trading/IAccount.h"
#include "trading/IChannels.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IMxCommunication;

namespace trading {

class IMxDSEngine;
class ITradeConfigObj;
class CTradeDataCore;

// The services an account works with; looked up through the plug-in manager unless a test
// installs its own.
struct AccountServices {
    ITradeConfigObj* tradeConfig = nullptr;
    IChannelManager* channelManager = nullptr;
    IChannels* channels = nullptr;
    IMxDSEngine* engine = nullptr;
    // The communication section: which server kinds log in authenticated, with what text.
    IMxCommunication* communication = nullptr;
};

struct Level2Rights {
    std::string userNo, nickname, productName, serviceName;
    int endDate = 0, date = 0;
    char status = 0;
};

// Overwrites a secret's bytes before its memory is given back.
void wipeSecret(std::string& text);

class CAccount final : public IAccount {
public:
    CAccount();

    static void setServices(const AccountServices* services); // null: look them up again
    // How long a reconnect thread is waited for (30 s when waiting on purpose, 100 ms when
    // closing); tests shorten them.
    static void setReconnectWaits(int waitMs, int closeMs);
    // How long a server login waits for each reply (15 s).
    static void setServerSendTimeout(int milliseconds);

    int Release() override;
    void Close() override;
    void CloseConnections() override;
    void WaitReconnectThread() override;
    uint32_t GetId() override { return m_id; }
    void setId(uint32_t id) { m_id = id; }
    void setKind(int kind) { m_kind = kind; }
    std::string GetServerName() override { return m_serverName; }
    void SetServerName(const char* name) override;
    std::string GetBranchNo() override { return m_branchNo; }
    void SetBranchNo(const char* number) override { m_branchNo = text(number); }
    std::string GetBranchNo2() override { return m_branchNo2; }
    void SetBranchNo2(const char* number) override { m_branchNo2 = text(number); }
    int GetHeader1() override { return m_header1; }
    void SetHeader1(int value) override { m_header1 = value; }
    int GetHeader2() override { return m_header2; }
    void SetHeader2(int value) override { if (m_header2 != value) m_header2 = value; }
    int GetHeader3() override { return m_header3; }
    void SetHeader3(int value) override { if (m_header3 != value) m_header3 = value; }
    uint32_t GetIp() override { return m_ip; }
    void SetIp(uint32_t address) override;
    int GetLoginResult() override { return m_loginResult; }
    void SetLoginResult(int result) override { m_loginResult = result; }
    std::string GetInputContent() override { return m_inputContent; }
    void SetInputContent(const char* value) override { m_inputContent = text(value); }
    std::string GetContentType() override { return m_contentType; }
    void SetContentType(const char* value) override { m_contentType = text(value); }
    int GetReserved() override { return 0; }
    std::string GetLoginAccount() override { return m_loginAccount; }
    void SetLoginAccount(const char* value) override { m_loginAccount = text(value); }
    std::string GetPassword() override { return m_password; }
    void SetPassword(const char* value) override;
    std::string GetClientId() override { return m_clientId; }
    void SetClientId(const char* value) override { m_clientId = text(value); }
    std::string GetFundAccount() override { return m_fundAccount; }
    void SetFundAccount(const char* value) override { m_fundAccount = text(value); }
    std::string GetClientName() override { return m_clientName; }
    void SetClientName(const char* value) override { m_clientName = text(value); }
    void* GetUserData() override { return m_userData; }
    void SetUserData(void* data) override { m_userData = data; }
    std::string GetExtraText1() override { return m_extraText1; }
    void SetExtraText1(const char* value) override { m_extraText1 = text(value); }
    std::string GetExtraText2() override { return m_extraText2; }
    void SetExtraText2(const char* value) override { m_extraText2 = text(value); }
    ITradeDataCore* GetTradeDataCore() override;
    StringMap* GetAccountData() override { return &m_accountData; }
    StringMap* GetLoginParams() override { return &m_loginParams; }
    int Login(std::string& error, int reconnect, int force, const char* server) override;
    int SetForcedOffline(int flag) override;
    int GetConnectHandle() override { return m_handle; }
    int SetConnectHandle(int handle) override;
    int IsConnected() override { return m_connected; }
    void SetConnected(int connected) override { m_connected = connected; }
    std::string GetServerInfo() override { return m_serverInfo; }
    void SetServerInfo(const char* value) override { m_serverInfo = text(value); }
    void AddTrading(ITrading* trading) override;
    void RemoveTrading(ITrading* trading) override;
    void RemoveTradingNotifyWindow(HWND window) override;
    void RemoveTradingNotifyCallback(INotifyCallback* callback) override;
    int GetKind() override { return m_kind; }
    int GetServerKind() override;
    int RetryLogin() override;
    void StartReconnect() override;
    int Reconnect(const char* server) override;
    ITradeConfigObj* GetTradeConfig() override { return m_services.tradeConfig; }
    IAccountConfig* GetAccountConfig() override;
    void SetCellType(int type) override { m_cellType = type; }
    int GetCellType() override { return m_cellType; }
    void SetStopFlag(int flag) override { m_stopFlag = flag; }
    int GetStopFlag() override { return m_stopFlag; }
    // Set when the account starts closing: its connections hand no more answers to its
    // business objects, which go before the connections do.
    bool closing() const { return m_closing.load(); }
    void SetManualReconnect(int flag) override { m_manualReconnect = flag; }
    int GetLevel2State() override { return m_level2State; }
    int GetSzLevel2State() override { return m_szLevel2State; }
    std::string GetCellName() override { return m_cellName; }
    int IsOperatorLogin() override { return m_operatorLogin; }
    std::string GetLevel2ExpiryText() override;
    int GetStatus() override { return m_status; }
    void SetStatus(int status) override { m_status = status; }
    int GetParentId() override { return m_parentId; }
    void SetParentId(int id) override { m_parentId = id; }
    std::string GetEmptyText1() override { return std::string(); }
    std::string GetEmptyText2() override { return std::string(); }
    std::string GetEmptyText3(int) override { return std::string(); }
    std::string GetCellText3() override { return m_cellText3; }
    std::string GetDisplayName() override;
    std::string GetCellText4() override { return m_cellText4; }
    int GetCellNumber() override { return m_cellNumber; }
    int GetRedirect() override { return m_redirect; }
    void SetRedirect(int flag) override { m_redirect = flag; }
    void SetRedirectTarget(const char* target) override;
    int GetEntrustSafety() override { return m_entrustSafety; }
    void SetEntrustSafety(int value) override { m_entrustSafety = value; }
    std::string GetCommPassword() override { return m_commPassword; }
    void SetCommPassword(const char* value) override;
    int GetOwnsConnection() override { return m_ownsConnection; }
    void SetOwnsConnection(int flag) override { m_ownsConnection = flag; }
    std::string GetCellNameZ() override { return m_cellNameZ; }
    std::string GetAssetProp() override { return m_assetProp; }
    void SetAssetProp(const char* value) override { m_assetProp = text(value); }
    int Connect(int channelType, const char* server, void* credentials, int spare) override;
    void SetRoleType(int type) override { m_roleType = type; }
    int GetRoleType() override { return m_roleType; }
    void SetSpare2(int value) override { m_spare2 = value; }
    int GetSpare2() override { return m_spare2; }
    IBasketTradeMng* GetBasketTradeMng() override;
    ICombineTradeMng* GetCombineTradeMng() override;
    int IsActionIn() override { return m_actionIn; }

    int GetForcedOffline() const { return m_forcedOffline; }
    int loginRetries() const { return m_loginRetries; }
    std::string stationText() const { return m_stationText; }
    // The SSL credentials of a connection type (0 takes the information connection type).
    int GetSslCredentials(SslCredentials* record);
    std::string MakeLoginPacket(int serverKind, int packetType, int flags, int market, int handle);
    const std::vector<Level2Rights>& level2Rights() const { return m_level2Rights; }
    // One reconnect attempt; the thread procedure.
    static int ReconnectProc(CAccount* account);
    IChannelManager* channelManager() const { return m_services.channelManager; }
    void setManager(class IAccountMng* manager) { m_manager = manager; }
    class IAccountMng* manager() const { return m_manager; }
    IChannels* channels() const { return m_services.channels; }
    IMxDSEngine* engine() const { return m_services.engine; }

private:
    ~CAccount();
    static std::string text(const char* value) { return value ? value : ""; }
    // The trading connections bound now, each with a reference the caller releases.
    std::vector<ITrading*> heldTradings();
    int LoginTrade(std::string& error, int reconnect);
    int LoginPacket(std::string& error, int reconnect, int force, const char* server);
    int LoginLevel2(std::string& error, int reconnect, int force, const char* server);
    int LoginStarOrPush(std::string& error, int reconnect, int force, const char* server);
    int LoginComposer(std::string& error, int reconnect, int force, const char* server);
    int LoginHX(std::string& error, int reconnect, int force, const char* server);
    // Steps shared by the server logins: the services, the held or a new connection.
    bool openForLogin(std::string& error, int reconnect, int force, const char* server, int serverKind,
                      const char* prefix, bool replacementLine, int& old, const SslCredentials* credentials);
    int LoginChannel(std::string& error, int force, const char* server);
    void finishLogin(int reconnect, int old, const char* prefix, bool failureLine, int serverKind);
    // The data source engine is handed a login's reply before the account reads it.
    void tellEngineReply(int serverKind, const uint8_t* reply, int length);
    void appendExpiryNote(const Level2Rights& rights, std::string& notes, bool changeState);
    int CreateOperatorAccounts(class IDataList* answers, int reconnect);
    int CreateAssetAccounts(class IDataList* answers, int reconnect);
    void handSubAccountsTheHandle();
    void writeTerminalParams(StringMap& params);
    void joinReconnectThread(int waitMs);
    void wipeSecrets();

    AccountServices m_services;
    class IAccountMng* m_manager = nullptr;
    uint32_t m_id = 0;
    std::string m_serverName, m_branchNo, m_branchNo2;
    int m_header1 = 0, m_header2 = -1, m_header3 = -1;
    uint32_t m_ip = 0xFFFFFFFF;
    std::atomic<int> m_loginResult{0};
    std::string m_inputContent = "1", m_contentType = "0";
    std::string m_loginAccount, m_password, m_clientId, m_fundAccount, m_clientName;
    void* m_userData = nullptr;
    std::string m_extraText1, m_extraText2;
    StringMap m_accountData, m_loginParams;
    std::atomic<int> m_handle{0};
    std::atomic<int> m_connected{0};
    std::string m_serverInfo, m_stationText;
    std::mutex m_tradingLock;
    std::vector<ITrading*> m_tradings;
    std::condition_variable m_tradingRemoved; // a connection left m_tradings
    int m_kind = 0;
    int m_loginRetries = 0;
    CTradeDataCore* m_tradeDataCore = nullptr;
    IBasketTradeMng* m_basketTradeMng = nullptr; // owned; goes before the trade data core
    ICombineTradeMng* m_combineTradeMng = nullptr; // owned
    IAccountConfig* m_accountConfig = nullptr; // asked for once, released with the account
    int m_cellType = 0;
    std::string m_cellName, m_cellNameZ;
    std::atomic<int> m_stopFlag{0};
    std::atomic<bool> m_closing{false};
    std::mutex m_loginLock;
    bool m_loginBusy = false;
    int m_level2State = 0, m_szLevel2State = 0;
    std::vector<Level2Rights> m_level2Rights;
    int m_operatorLogin = 0;
    std::string m_manualServer;
    std::atomic<int> m_manualReconnect{0};
    std::atomic<int> m_forcedOffline{0};
    std::atomic<int> m_status{0};
    int m_parentId = 0;
    std::string m_cellText3, m_cellText4;
    int m_cellNumber = 0;
    int m_redirect = 0;
    int m_entrustSafety = 1;
    std::string m_commPassword;
    int m_ownsConnection = 0;
    std::string m_assetProp;
    int m_roleType = 0, m_spare2 = 0, m_actionIn = 0;

    // The reconnect thread: one at a time; it says when it is done so waits are bounded.
    std::mutex m_threadLock;
    std::condition_variable m_threadDone;
    std::thread m_reconnectThread;
    bool m_reconnectRunning = false;
    // The reconnect thread's failure box while the UI thread has it to show, and how many
    // threads wait for the reconnect thread to end (both under the thread lock).
    class ReconnectBox* m_boxOnUiThread = nullptr;
    int m_threadWaiters = 0;
    void showFailureBox(const std::string& text, const std::string& caption);
};

} // namespace trading

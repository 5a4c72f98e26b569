// One logged-in identity of the trading engine on one server (a trading account at a broker's
// counter, or the client's session on a quote, information or push server). The operations are
// in the system's slot order; the account itself (CAccount) comes with the account manager.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace trading {

// Defines the abstract contract through which the engine handles one session, whatever kind of
// server it is on. IAccountMng hands out and takes back pointers to this type, and callers reach
// the session's identity, login state, connection and per-account managers through them.
// Connecting, logging in and reconnecting sit beside plain get/set pairs that carry the values
// those steps work with. The forward declarations suffice because these types appear here only as
// pointers; a caller that uses one includes its own header.
class INotifyCallback;
class ITrading;
class ITradeConfigObj;
class ITradeDataCore;
class IBasketTradeMng;
class ICombineTradeMng;
class IAccountConfig;

// The account data and login parameter maps: name -> value, GBK texts.
using StringMap = std::map<std::string, std::string>;

// Text getters return std::string by value, so a result stays valid after a later setter call.
// Keep it in a named string before taking c_str(): the pointer from a temporary dies at the end of
// the full expression.
class IAccount {
public:
    // Position is part of the binary contract. Counting from 0, Release is slot 0 and GetId slot
    // 4; a method inserted between them moves GetId to 5, while a module built earlier still calls
    // slot 4 and lands on the wrong function. Rebuild every user together after changing order or
    // signatures.
    virtual int Release() = 0;
    virtual void Close() = 0;
    virtual void CloseConnections() = 0;
    virtual void WaitReconnectThread() = 0;
    virtual uint32_t GetId() = 0;
    virtual std::string GetServerName() = 0;
    virtual void SetServerName(const char* name) = 0;
    virtual std::string GetBranchNo() = 0;
    virtual void SetBranchNo(const char* number) = 0;
    virtual std::string GetBranchNo2() = 0;
    virtual void SetBranchNo2(const char* number) = 0;
    virtual int GetHeader1() = 0;
    virtual void SetHeader1(int value) = 0;
    virtual int GetHeader2() = 0;
    virtual void SetHeader2(int value) = 0;
    virtual int GetHeader3() = 0;
    virtual void SetHeader3(int value) = 0;
    // 32 bits hold one IPv4 address; an IPv6 address would not fit.
    virtual uint32_t GetIp() = 0;
    virtual void SetIp(uint32_t address) = 0;
    virtual int GetLoginResult() = 0;
    virtual void SetLoginResult(int result) = 0;
    virtual std::string GetInputContent() = 0;
    virtual void SetInputContent(const char* text) = 0;
    virtual std::string GetContentType() = 0;
    virtual void SetContentType(const char* text) = 0;
    virtual int GetReserved() = 0;
    virtual std::string GetLoginAccount() = 0;
    virtual void SetLoginAccount(const char* text) = 0;
    virtual std::string GetPassword() = 0;
    virtual void SetPassword(const char* text) = 0;
    virtual std::string GetClientId() = 0;
    virtual void SetClientId(const char* text) = 0;
    virtual std::string GetFundAccount() = 0;
    virtual void SetFundAccount(const char* text) = 0;
    virtual std::string GetClientName() = 0;
    virtual void SetClientName(const char* text) = 0;
    // An untyped pointer: the reader must cast to the very type the writer stored, as the compiler
    // cannot check it.
    virtual void* GetUserData() = 0;
    virtual void SetUserData(void* data) = 0;
    virtual std::string GetExtraText1() = 0;
    virtual void SetExtraText1(const char* text) = 0;
    virtual std::string GetExtraText2() = 0;
    virtual void SetExtraText2(const char* text) = 0;
    virtual ITradeDataCore* GetTradeDataCore() = 0;
    // The maps themselves, not copies.
    virtual StringMap* GetAccountData() = 0;
    // Edits through the pointer change the account itself. Look names up with find(), since
    // operator[] inserts an empty text for an absent name.
    virtual StringMap* GetLoginParams() = 0;
    // The error argument must be a named string, as a temporary does not bind to it. The two flags
    // are both int, so swapping them still compiles.
    virtual int Login(std::string& error, int reconnect, int force, const char* server) = 0;
    virtual int SetForcedOffline(int flag) = 0;
    virtual int GetConnectHandle() = 0;
    virtual int SetConnectHandle(int handle) = 0;
    virtual int IsConnected() = 0;
    virtual void SetConnected(int connected) = 0;
    virtual std::string GetServerInfo() = 0;
    virtual void SetServerInfo(const char* text) = 0;
    virtual void AddTrading(ITrading* trading) = 0;
    virtual void RemoveTrading(ITrading* trading) = 0;
    virtual void RemoveTradingNotifyWindow(HWND window) = 0;
    virtual void RemoveTradingNotifyCallback(INotifyCallback* callback) = 0;
    // There is no matching setter: the kind is chosen when IAccountMng::CreateAccount is called.
    virtual int GetKind() = 0;
    virtual int GetServerKind() = 0;
    virtual int RetryLogin() = 0;
    virtual void StartReconnect() = 0;
    virtual int Reconnect(const char* server) = 0;
    virtual ITradeConfigObj* GetTradeConfig() = 0;
    virtual IAccountConfig* GetAccountConfig() = 0;
    virtual void SetCellType(int type) = 0;
    virtual int GetCellType() = 0;
    virtual void SetStopFlag(int flag) = 0;
    virtual int GetStopFlag() = 0;
    virtual void SetManualReconnect(int flag) = 0;
    virtual int GetLevel2State() = 0;
    virtual int GetSzLevel2State() = 0;
    virtual std::string GetCellName() = 0;
    virtual int IsOperatorLogin() = 0;
    virtual std::string GetLevel2ExpiryText() = 0;
    virtual int GetStatus() = 0;
    virtual void SetStatus(int status) = 0;
    // Signed, while GetId is unsigned: ids up to 2147483647 compare equal in both types, so
    // convert deliberately when matching them.
    virtual int GetParentId() = 0;
    virtual void SetParentId(int id) = 0;
    virtual std::string GetEmptyText1() = 0;
    virtual std::string GetEmptyText2() = 0;
    virtual std::string GetEmptyText3(int ignored) = 0;
    virtual std::string GetCellText3() = 0;
    virtual std::string GetDisplayName() = 0;
    virtual std::string GetCellText4() = 0;
    virtual int GetCellNumber() = 0;
    virtual int GetRedirect() = 0;
    virtual void SetRedirect(int flag) = 0;
    virtual void SetRedirectTarget(const char* target) = 0;
    virtual int GetEntrustSafety() = 0;
    virtual void SetEntrustSafety(int value) = 0;
    virtual std::string GetCommPassword() = 0;
    virtual void SetCommPassword(const char* text) = 0;
    virtual int GetOwnsConnection() = 0;
    virtual void SetOwnsConnection(int flag) = 0;
    virtual std::string GetCellNameZ() = 0;
    virtual std::string GetAssetProp() = 0;
    virtual void SetAssetProp(const char* text) = 0;
    virtual int Connect(int channelType, const char* server, void* credentials, int spare) = 0;
    virtual void SetRoleType(int type) = 0;
    virtual int GetRoleType() = 0;
    virtual void SetSpare2(int value) = 0;
    virtual int GetSpare2() = 0;
    // The account's basket manager, made (and initialised) on the first call; the account owns it.
    virtual IBasketTradeMng* GetBasketTradeMng() = 0;
    // Asking merely whether a manager exists already creates and starts one.
    virtual ICombineTradeMng* GetCombineTradeMng() = 0; // made and started on first use
    virtual int IsActionIn() = 0;

protected:
    // Protected and not virtual, so deleting through an IAccount pointer does not compile and the
    // destructor takes no slot; an account's end goes through Release.
    ~IAccount() = default;
};

} // namespace trading

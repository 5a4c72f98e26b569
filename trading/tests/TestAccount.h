// A plain account for the connection and business logic tests: fields the connection reads
// and writes, the trading connections it was given, and a login that takes a channel handle
// from the test.
#pragma once

#include "trading/IAccount.h"
#include "trading/IBasketTrade.h"
#include "trading/IInterface.h"
#include "trading/ITrading.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace trading {

class TestAccount : public IAccount {
public:
    int handle = 0;
    std::string branchNo, branchNo2, password, clientId, fundAccount, redirectTarget;
    // The engine's thread writes the session headers while senders read them.
    std::atomic<int> header1{0}, header2{-1}, header3{-1};
    int loginResult = 0, cellType = 0, roleType = 0;
    int redirect = 0, logins = 0;
    uint32_t ip = 0x0100007F;
    StringMap accountData, loginParams;
    ITradeConfigObj* tradeConfig = nullptr;
    std::function<int()> login; // the handle a login gives
    std::mutex lock;
    std::vector<ITrading*> tradings;

    size_t tradingCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return tradings.size();
    }

    int Release() override { return 0; }
    void Close() override {}
    void CloseConnections() override {}
    void WaitReconnectThread() override {}
    uint32_t GetId() override { return 1; }
    std::string GetServerName() override { return "1"; }
    void SetServerName(const char*) override {}
    std::string GetBranchNo() override { return branchNo; }
    void SetBranchNo(const char* number) override { branchNo = number; }
    std::string GetBranchNo2() override { return branchNo2; }
    void SetBranchNo2(const char* number) override { branchNo2 = number; }
    int GetHeader1() override { return header1; }
    void SetHeader1(int value) override { header1 = value; }
    int GetHeader2() override { return header2; }
    void SetHeader2(int value) override { header2 = value; }
    int GetHeader3() override { return header3; }
    void SetHeader3(int value) override { header3 = value; }
    uint32_t GetIp() override { return ip; }
    void SetIp(uint32_t address) override { ip = address; }
    int GetLoginResult() override { return loginResult; }
    void SetLoginResult(int result) override { loginResult = result; }
    std::string GetInputContent() override { return "1"; }
    void SetInputContent(const char*) override {}
    std::string GetContentType() override { return "0"; }
    void SetContentType(const char*) override {}
    int GetReserved() override { return 0; }
    std::string GetLoginAccount() override { return fundAccount; }
    void SetLoginAccount(const char*) override {}
    std::string GetPassword() override { return password; }
    void SetPassword(const char* text) override { password = text; }
    std::string GetClientId() override { return clientId; }
    void SetClientId(const char* text) override { clientId = text; }
    std::string GetFundAccount() override { return fundAccount; }
    void SetFundAccount(const char* text) override { fundAccount = text; }
    std::string GetClientName() override { return ""; }
    void SetClientName(const char*) override {}
    void* GetUserData() override { return nullptr; }
    void SetUserData(void*) override {}
    std::string GetExtraText1() override { return ""; }
    void SetExtraText1(const char*) override {}
    std::string GetExtraText2() override { return ""; }
    void SetExtraText2(const char*) override {}
    ITradeDataCore* GetTradeDataCore() override { return nullptr; }
    StringMap* GetAccountData() override { return &accountData; }
    StringMap* GetLoginParams() override { return &loginParams; }
    int Login(std::string&, int, int, const char*) override
    {
        ++logins;
        if (login)
            handle = login();
        return handle ? 1 : 0;
    }
    int SetForcedOffline(int) override { return 0; }
    int GetConnectHandle() override { return handle; }
    int SetConnectHandle(int value) override { return (handle = value) != 0; }
    int IsConnected() override { return handle != 0; }
    void SetConnected(int) override {}
    std::string GetServerInfo() override { return ""; }
    void SetServerInfo(const char*) override {}
    void AddTrading(ITrading* trading) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (std::find(tradings.begin(), tradings.end(), trading) == tradings.end())
            tradings.push_back(trading);
    }
    void RemoveTrading(ITrading* trading) override
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = std::find(tradings.begin(), tradings.end(), trading);
        if (found != tradings.end())
            tradings.erase(found);
    }
    void RemoveTradingNotifyWindow(HWND window) override
    {
        std::lock_guard<std::mutex> guard(lock);
        for (ITrading* trading : tradings)
            trading->RemoveWindow(window);
    }
    void RemoveTradingNotifyCallback(INotifyCallback* callback) override
    {
        std::lock_guard<std::mutex> guard(lock);
        for (ITrading* trading : tradings)
            trading->RemoveCallback(callback);
    }
    int GetKind() override { return 0; }
    int GetServerKind() override { return 1000; }
    int RetryLogin() override { return 0; }
    void StartReconnect() override {}
    int Reconnect(const char*) override { return 1; }
    ITradeConfigObj* GetTradeConfig() override { return tradeConfig; }
    IAccountConfig* GetAccountConfig() override { return nullptr; }
    void SetCellType(int type) override { cellType = type; }
    int GetCellType() override { return cellType; }
    void SetStopFlag(int) override {}
    int GetStopFlag() override { return 0; }
    void SetManualReconnect(int) override {}
    int GetLevel2State() override { return 0; }
    int GetSzLevel2State() override { return 0; }
    std::string GetCellName() override { return ""; }
    int IsOperatorLogin() override { return 0; }
    std::string GetLevel2ExpiryText() override { return ""; }
    int GetStatus() override { return 0; }
    void SetStatus(int) override {}
    int GetParentId() override { return 0; }
    void SetParentId(int) override {}
    std::string GetEmptyText1() override { return ""; }
    std::string GetEmptyText2() override { return ""; }
    std::string GetEmptyText3(int) override { return ""; }
    std::string GetCellText3() override { return ""; }
    std::string GetDisplayName() override { return ""; }
    std::string GetCellText4() override { return ""; }
    int GetCellNumber() override { return 0; }
    int GetRedirect() override { return redirect; }
    void SetRedirect(int flag) override { redirect = flag; }
    void SetRedirectTarget(const char* target) override { redirectTarget = target; }
    int GetEntrustSafety() override { return 1; }
    void SetEntrustSafety(int) override {}
    std::string GetCommPassword() override { return ""; }
    void SetCommPassword(const char*) override {}
    int GetOwnsConnection() override { return 0; }
    void SetOwnsConnection(int) override {}
    std::string GetCellNameZ() override { return ""; }
    std::string GetAssetProp() override { return ""; }
    void SetAssetProp(const char*) override {}
    int Connect(int, const char*, void*, int) override { return 0; }
    void SetRoleType(int type) override { roleType = type; }
    int GetRoleType() override { return roleType; }
    void SetSpare2(int) override {}
    int GetSpare2() override { return 0; }
    IBasketTradeMng* GetBasketTradeMng() override { return nullptr; }
    ICombineTradeMng* GetCombineTradeMng() override { return nullptr; }
    int IsActionIn() override { return 0; }
};

} // namespace trading

// The communication section (manager slot 8): the server sites of every server kind (installed
// and the user's, kept apart), default sites, switches, heartbeats and the kinds' option table;
// also the proxy, network area, saved accounts and login authorisation settings. Records handed
// out belong to the section; callers never free them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/ICfgBase.h"

#pragma pack(push, 1)
// One server site; packed, as the modules that read it share the layout.
struct CommInfo {
    int32_t kind;     // server kind; a trade cell site carries 1000 plus the cell id
    uint8_t selected; // 0 as read; a caller sets 1 on the site chosen as the kind's default
    char name[128];   // zero-terminated
    char ip[128];     // zero-terminated
    uint16_t port;
    int32_t networkType; // network area id of the site; 0 = unknown
};
#pragma pack(pop)

// One entry of the kinds' option table.
struct ServerConfig {
    int32_t kind;
    char caption[20];     // at most 19 bytes, zero-terminated
    int32_t value;        // 1: the kind's site settings are shown
    int32_t testSpeed;    // 1: the speed test tab is shown
    int32_t legalizeType; // 1: authenticated login
};

// Proxy and green channel settings; text fields are zero-terminated.
struct CommProxyInfo {
    char userName[64];
    char userPwd[64];
    char ip[128];
    int32_t port;
    int32_t proxyType;
    int32_t enable;
    int32_t useChannel;
    char greenWayIp[128];
    int32_t greenWayPort;
};

// A network area the user can choose; id 0 means unknown and is no entry's id.
struct NetworkAreaItem {
    int id = 0;
    std::string caption;
    std::string description;
};

using CommInfoList = std::vector<CommInfo*>;

class IMxCommunication : public INotify {
public:
    virtual int GetServerList(int kind, CommInfoList& out) = 0;           // 2
    virtual int GetUserServerList(int kind, CommInfoList& out) = 0;       // 3
    virtual int GetAllServers(CommInfoList& out) = 0;                     // 4
    virtual int GetAllUserServers(CommInfoList& out) = 0;                 // 5
    virtual void SaveUserServers(int kind, const CommInfoList& list) = 0; // 6
    virtual void SaveAllUserServers(const CommInfoList& list) = 0;        // 7
    virtual int GetProxy(CommProxyInfo* out) = 0;                         // 8
    virtual void SetProxy(const CommProxyInfo* in) = 0;                   // 9
    virtual void RemoveProxy() = 0;                                       // 10
    virtual int GetAutoChooseBest() = 0;                                  // 11
    virtual int SetAutoChooseBest(int value) = 0;                         // 12
    virtual int GetHeartBeat(int kind) = 0;                               // 13
    virtual int GetConnectTimeOut() = 0;                                  // 14
    virtual int GetSwitch(int kind) = 0;                                  // 15
    virtual void GetAllSwitches(std::map<int, int>& out) = 0;             // 16
    virtual std::string GetDefaultSite(int kind) = 0;                     // 17
    virtual void GetAllDefaultSites(std::map<int, std::string>& out) = 0; // 18
    virtual void SaveDefaultSite(int kind, const CommInfoList* first,
                                 const CommInfoList* second) = 0; // 19
    virtual void SaveDefaultSites(const CommInfoList* first,
                                  const CommInfoList* second) = 0;                           // 20
    virtual int GetSaveAccount() = 0;                                                        // 21
    virtual int SetSaveAccount(int value) = 0;                                               // 22
    virtual int GetHideAccount() = 0;                                                        // 23
    virtual int SetHideAccount(int value) = 0;                                               // 24
    virtual void SetLevel2Account(const std::string& name, const std::string& password) = 0; // 25
    virtual bool GetLevel2Account(std::string& name, std::string& password) = 0;             // 26
    virtual void SetHKLevel2Account(const std::string& name,
                                    const std::string& password) = 0;              // 27
    virtual bool GetHKLevel2Account(std::string& name, std::string& password) = 0; // 28
    // Appends name, type and cell of each entry (of one cell unless cell is empty).
    virtual int GetAccInfos(std::vector<std::string>* out, const std::string& cell) = 0; // 29
    // texts holds name, type, cell for each of count entries; false when it holds fewer.
    virtual bool AddAccInfos(const std::vector<std::string>* texts, int count) = 0; // 30
    virtual int ClearAccInfos() = 0;                                                // 31
    virtual bool GetFirstAccInfo(std::string& name, std::string& type,
                                 std::string& cell) = 0; // 32
    // Appends name, password, digest and nick name of each account; answers the count.
    virtual int GetRegisterAccounts(std::vector<std::string>* out) = 0; // 33
    // texts holds 4 texts per account; false when it holds fewer than 4 x count.
    virtual bool SetRegisterAccounts(const std::vector<std::string>* texts, int count) = 0; // 34
    virtual bool GetLastLoginName(std::string& out) = 0;                                    // 35
    virtual bool SetLastLoginName(const std::string& name) = 0;                             // 36
    virtual bool GetLastCodeLoginName(std::string& out) = 0;                                // 37
    virtual bool SetLastCodeLoginName(const std::string& name) = 0;                         // 38
    virtual bool GetAutoLogin() = 0;                                                        // 39
    virtual bool SetAutoLogin(int flag) = 0;                                                // 40
    virtual bool GetSavePwd() = 0;                                                          // 41
    virtual bool SetSavePwd(int flag) = 0;                                                  // 42
    virtual bool GetSaveCodeLogin() = 0;                                                    // 43
    virtual const ServerConfig* GetServerConfig(int kind) = 0;                              // 44
    virtual const std::vector<ServerConfig>& GetServerConfigs() = 0;                        // 45
    virtual bool HasServerConfig(int kind) = 0;                                             // 46
    virtual void GetKindCaption(int kind, std::string& out) = 0;                            // 47
    virtual int GetSupportDynamicKey() = 0;                                                 // 48
    virtual int GetDynamicKeyValidate() = 0;                                                // 49
    virtual int GetInfoConnType() = 0;                                                      // 50
    virtual bool AddRiskCheck(const std::string& value) = 0;                                // 51
    virtual bool HasRiskCheck(const std::string& value) = 0;                                // 52
    virtual int GetGreenWaySwitch() = 0;                                                    // 53
    virtual int GetMainConnect() = 0;                                                       // 54
    virtual int GetNetworkAreaTypes(std::vector<NetworkAreaItem*>& out) = 0;                // 55
    virtual std::string GetNetworkAreaCaption(int id) = 0;                                  // 56
    virtual int SetNetworkArea(int value, int display) = 0;                                 // 57
    virtual int GetNetworkArea(int* display) = 0;                                           // 58
    virtual int GetSwitchNetworkArea() = 0;                                                 // 59
    virtual std::string GetLegalizeString() = 0;                                            // 60
    virtual std::string GetLegalizeKey() = 0;                                               // 61
    virtual int GetNetworkDelayTime() = 0;                                                  // 62
    virtual const char* GetH5SdkAppKey() = 0;                                               // 63
    virtual const char* GetH5SdkSecret() = 0;                                               // 64
    virtual int GetAutoChooseBestAlways() = 0;                                              // 65

protected:
    ~IMxCommunication() = default;
};

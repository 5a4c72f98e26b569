// The communication section on the server storage ("Server.xml", "ServerUser.xml"): installed
// and user sites per server kind in two caches, the option table read once at creation, and the
// proxy, network area and account settings. Saved passwords are kept protected in the overlay.
#pragma once

#include "config/IMxCommunication.h"
#include "sections/CStorageSection.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

class CMxCommunication : public prefstore::CStorageSection<IMxCommunication> {
public:
    // A null storage means the shared server storage of the library.
    explicit CMxCommunication(CConfigBase* storage = nullptr);
    virtual ~CMxCommunication();

    // Reads the option table and applies "always choose the fastest site"; run once.
    void Initialise();

    int GetServerList(int kind, CommInfoList& out) override;
    int GetUserServerList(int kind, CommInfoList& out) override;
    int GetAllServers(CommInfoList& out) override;
    int GetAllUserServers(CommInfoList& out) override;
    void SaveUserServers(int kind, const CommInfoList& list) override;
    void SaveAllUserServers(const CommInfoList& list) override;
    int GetProxy(CommProxyInfo* out) override;
    void SetProxy(const CommProxyInfo* in) override;
    void RemoveProxy() override;
    int GetAutoChooseBest() override;
    int SetAutoChooseBest(int value) override;
    int GetHeartBeat(int kind) override;
    int GetConnectTimeOut() override;
    int GetSwitch(int kind) override;
    void GetAllSwitches(std::map<int, int>& out) override;
    std::string GetDefaultSite(int kind) override;
    void GetAllDefaultSites(std::map<int, std::string>& out) override;
    void SaveDefaultSite(int kind, const CommInfoList* first, const CommInfoList* second) override;
    void SaveDefaultSites(const CommInfoList* first, const CommInfoList* second) override;
    int GetSaveAccount() override;
    int SetSaveAccount(int value) override;
    int GetHideAccount() override;
    int SetHideAccount(int value) override;
    void SetLevel2Account(const std::string& name, const std::string& password) override;
    bool GetLevel2Account(std::string& name, std::string& password) override;
    void SetHKLevel2Account(const std::string& name, const std::string& password) override;
    bool GetHKLevel2Account(std::string& name, std::string& password) override;
    int GetAccInfos(std::vector<std::string>* out, const std::string& cell) override;
    bool AddAccInfos(const std::vector<std::string>* texts, int count) override;
    int ClearAccInfos() override;
    bool GetFirstAccInfo(std::string& name, std::string& type, std::string& cell) override;
    int GetRegisterAccounts(std::vector<std::string>* out) override;
    bool SetRegisterAccounts(const std::vector<std::string>* texts, int count) override;
    bool GetLastLoginName(std::string& out) override;
    bool SetLastLoginName(const std::string& name) override;
    bool GetLastCodeLoginName(std::string& out) override;
    bool SetLastCodeLoginName(const std::string& name) override;
    bool GetAutoLogin() override;
    bool SetAutoLogin(int flag) override;
    bool GetSavePwd() override;
    bool SetSavePwd(int flag) override;
    bool GetSaveCodeLogin() override;
    const ServerConfig* GetServerConfig(int kind) override;
    const std::vector<ServerConfig>& GetServerConfigs() override { return m_configs; }
    bool HasServerConfig(int kind) override { return GetServerConfig(kind) != nullptr; }
    void GetKindCaption(int kind, std::string& out) override;
    int GetSupportDynamicKey() override;
    int GetDynamicKeyValidate() override;
    int GetInfoConnType() override;
    bool AddRiskCheck(const std::string& value) override;
    bool HasRiskCheck(const std::string& value) override;
    int GetGreenWaySwitch() override;
    int GetMainConnect() override;
    int GetNetworkAreaTypes(std::vector<NetworkAreaItem*>& out) override;
    std::string GetNetworkAreaCaption(int id) override;
    int SetNetworkArea(int value, int display) override;
    int GetNetworkArea(int* display) override;
    int GetSwitchNetworkArea() override;
    std::string GetLegalizeString() override;
    std::string GetLegalizeKey() override;
    int GetNetworkDelayTime() override;
    const char* GetH5SdkAppKey() override;
    const char* GetH5SdkSecret() override;
    int GetAutoChooseBestAlways() override;

    // Kind number and element name of the server kinds.
    static std::string ServerKindName(int kind);
    static int ServerKindNumber(const std::string& name);
    static std::string DefaultKindCaption(int kind);

protected:
    CConfigBase* Storage() override;
    // Stores clear passwords met in the overlay in their protected form.
    void WriteState() override;

private:
    using SiteList = std::vector<std::unique_ptr<CommInfo>>;
    using SiteCache = std::map<std::string, SiteList>;

    static std::string kindKey(int kind);
    static void ParseSites(int kind, TiXmlElement* element, SiteList& target);
    int CollectTradeCellIds(std::vector<int>& ids, bool fromDefaults);
    void LoadServerConfigs();
    int listFromLayers(int kind, SiteCache& cache, const std::vector<int>& layers, bool fallback,
                       CommInfoList& out);
    TiXmlElement* kindElement(int kind, int layer);
    TiXmlElement* userRoot();
    TiXmlElement* userElement(const std::string& path);
    void markModified();
    void setAccount(const char* child, const std::string& name, const std::string& password);
    bool getAccount(const char* child, std::string& name, std::string& password);
    bool setLoginChoice(const char* child, const char* attribute, const std::string& value);
    bool getLoginChoice(const char* child, const char* attribute, std::string& out);
    int setAccountFlag(const char* path, int value, int current);
    const char* sdkText(std::string& kept, const char* attribute);

    CConfigBase* m_storage = nullptr;
    SiteCache m_defaultSites;
    SiteCache m_userSites;
    std::map<int, int> m_heartBeats;
    int m_mainConnect = -1;
    std::vector<ServerConfig> m_configs;
    std::vector<std::unique_ptr<NetworkAreaItem>> m_networkAreas;
    // The SDK key pair, kept once read (the pointers handed out stay valid with the section).
    std::string m_sdkAppKey;
    std::string m_sdkSecret;
};

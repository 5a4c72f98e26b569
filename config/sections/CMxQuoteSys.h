// The system settings section (slot 2) on the system storage. Switches and texts are read
// through the storage's layers on every call; hot keys, alerts, import sources, the release
// names and the markets without push are cached on first use. Addresses come from the URL
// section (CMxQuoteSysAddresses.cpp). Writes go into the user overlay only.
#pragma once

#include "config/IQuoteSysCfg.h"
#include "sections/CStorageSection.h"

#include <memory>
#include <string>
#include <vector>

// Answers questions about the system settings through one class whose getters read a storage that
// is either shared or the section's own. Server checks all pass through hasServer with a numeric
// kind, while service addresses come from a separate URL section. The private helpers take a path
// and a name, so a public getter mainly decides which setting is meant. Values cached in members
// last until they are dropped, which ties them to Reload. An int result often serves as a yes or
// no, or as a success flag.
class IUrlMng;

// Objects can be neither copied nor moved: the unique_ptr members delete the copy constructor, and
// the declared destructor suppresses an implicit move. Code that needs the section elsewhere has
// to pass a pointer or a reference.
class CMxQuoteSys : public prefstore::CStorageSection<IMxQuoteSys> {
public:
    // Whether the communication section has at least one server group of a kind.
    using ServerKindProbe = bool (*)(int kind);

    // The shared system storage and the manager's URL section.
    CMxQuoteSys();
    // A storage of the section's own and a URL section (may be null) of the caller's.
    CMxQuoteSys(std::unique_ptr<CConfigBase> storage, IUrlMng* urls);
    virtual ~CMxQuoteSys();

    // Who answers the server kinds instead of the manager's communication section (a section
    // on a storage of its own has no other; without either, every kind answers 0).
    void SetServerKindProbe(ServerKindProbe probe) { m_serverProbe = probe; }

    // A value cached on first use is not read again while its cache stays filled, so a new cache
    // member also needs its reset here, or it would outlive the settings it came from.
    void Reload() override;
    // The server checks differ only in the number they hand to hasServer. The numbers are distinct
    // but do not follow the order of declaration, and 12 and 13 are not used here, so a new check
    // needs its number chosen by meaning and not by position.
    int HasStarMarketServer() override { return hasServer(20); }
    int HasQuoteServer() override { return hasServer(1); }
    int HasLevel2Server() override { return hasServer(2); }
    int HasFuturesServer() override { return hasServer(5); }
    int HasHKServer() override { return hasServer(6); }
    int HasWPServer() override { return hasServer(7); }
    int HasInfoServer() override { return hasServer(3); }
    int HasCenterServer() override { return hasServer(4); }
    int HasCommoditiesServer() override { return hasServer(8); }
    int HasCAEServer() override { return hasServer(9); }
    int HasCAEHNServer() override { return hasServer(15); }
    int HasCAEHEBServer() override { return hasServer(16); }
    int HasCAEHXBJServer() override { return hasServer(17); }
    int HasOptionServer() override { return hasServer(10); }
    int HasUSServer() override { return hasServer(11); }
    int HasT2Server() override { return hasServer(14); }
    // Kinds 9001 and 9002 lie far outside the 1 to 20 range of the other checks. A probe that
    // indexes a table by kind must therefore test its bounds first.
    int HasPrependOrderServer() override { return hasServer(9001); }
    int HasTUCServer() override { return hasServer(9002); }
    int HasHKLevel2Server() override { return hasServer(18); }
    int IsImprovedAlgorithm() override;
    int HasAutoPushInfoServer() override { return hasServer(19); }
    int GetWelcomeRequired() override;
    int GetWelcome(int* notShow, int* notShowToday, int* fileCrc, int* date) override;
    int SetWelcome(int notShowToday, int fileCrc, int date) override;
    // The parameter decays to a plain int pointer, so the compiler does not check the array
    // length; the caller must supply room for two ints.
    int GetWelcomeSize(int size[2]) override;
    int GetHelpOnline(std::string& url, std::string& no, std::string& name) override;
    int GetProductInfo(std::string& url, std::string& code) override;
    int GetDeepInfo(std::string& url, std::string& code) override;
    int GetNewsInfoUrl(std::string& url) override;
    std::string GetProgramPath() override;
    int GetSupportInsideWebBrowser() override;
    std::string GetAssistantAddress() override;
    std::string GetLiveUrl() override;
    std::string GetUserCenterUrl() override;
    std::string GetNewsUrl() override;
    std::string GetAddUserLogUrl() override;
    std::string GetStockNewsUrl() override;
    std::string GetStlsUrl() override;
    std::string GetZjlxUrl() override;
    std::string GetIndicatorsUrl() override;
    std::string GetAdPopUrl() override;
    std::string GetEventUrl() override;
    std::string GetBussUserUrl() override;
    std::string GetBussMacdUrl() override;
    std::string GetUpLogUrl() override;
    std::string GetNews7And24Url() override;
    std::string GetGuidePageUrl() override;
    std::string GetUserInfoUrl() override;
    std::string GetCustomServiceUrl() override;
    std::string GetDpUrl() override;
    std::string GetAnnouncePageUrl() override;
    std::string GetHealthyUrl() override;
    std::string GetHttpErrorReportUrl() override;
    int GetSysHotKeys(std::vector<KeyValue*>& out) override;
    int GetGlobalHotKeys(std::vector<KeyValue*>& out) override;
    int SetSysHotKey(const KeyValue* key) override;
    int SetGlobalHotKey(const KeyValue* key) override;
    int GetLevel2LoginType() override;
    int IsExitNotify() override;
    int SetExitNotify(int value) override;
    int IsSellBuyQuickly() override;
    int SetSellBuyQuickly(int value) override;
    int IsSupportTrade() override;
    int SetSupportTrade(int value) override;
    int IsFutureSettlementPrice() override;
    int GetVersion() override;
    std::string GetLoginObjectName() override;
    std::string GetTradeName() override;
    std::string GetHelpFile() override;
    int GetExitAppType() override;
    int IsTradeInterfaceMode() override;
    int IsDisplayRightInfoTree() override;
    // Returns nothing, like SetSilentUploadDump and unlike the setters with an int result, so a
    // caller cannot learn from the call whether the value was stored.
    void SetDisplayRightInfoTree(int value) override;
    int IsSilentUploadDump() override;
    void SetSilentUploadDump(int value) override;
    int GetAlterItems(std::vector<CAlterItem*>& out) override;
    int SetAlterItems(const std::vector<CAlterItem*>& items) override;
    int GetAlterResults(std::vector<std::string>& out) override;
    int SetAlterResults(const std::vector<std::string>& values) override;
    std::string GetQuoteSourceDescription() override;
    int GetQuoteDefaultPage() override;
    int SetQuoteDefaultPage(int value) override;
    int GetToolBarShow() override;
    int GetAutoToolBarShow() override;
    int GetStatusBarShow() override;
    int SetToolBarShow(int value) override;
    int SetAutoToolBarShow(int value) override;
    int SetStatusBarShow(int value) override;
    int GetSelfStockImportItems(std::vector<CSelfStockImportItem*>& out) override;
    int IsMessageBoxHook() override;
    int IsDownloadCheckOpening() override;
    bool GetUserCenterConfig(UserCenterConfig& out) override;
    int GetFavorShareConfig(std::string& url, std::string& product, std::string& version) override;
    int GetSelfChoiceUrl(std::string& url, int ignored) override;
    int GetF10Url(std::string& url) override;
    int GetTokenTimes(int* heartTime, int* tokenTime) override;
    int GetSellBuyQuickly() override;
    // Asks about one market type, whereas HasAutoPushInfoServer asks about a server kind; the two
    // numbers belong to different ranges and must not be exchanged.
    int IsAutoPushSupported(int marketType) override;
    int GetQuoteReportStyle() override;
    int GetSilentRegisterUrl(int kind, std::string& url) override;
    int IsOpenClient() override;
    int GetUpdateMode() override;
    int GetWebUIFolder(char* buffer, unsigned size, const char* defaultValue) override;
    int GetWebUIZipFile(char* buffer, unsigned size, const char* defaultValue) override;
    int GetWebUIModule(char* buffer, unsigned size, const char* defaultValue) override;
    int GetQuoteReportAutoPush() override;
    int GetQuoteReportAutoPushCount() override;
    int IsDownloadInfoData() override;
    int IsInitMarketFilter() override;
    bool GetInitFilterMarkets(char* buffer, unsigned size) override;
    int IsWebkitEnable() override;
    int GetBrowserMode() override;
    int IsProfitMonitor() override;
    int IsWeakPasswordCheck() override;
    std::string GetWeakPasswordExpression() override;
    std::string GetBaseUrl() override;
    std::string GetZxkfUrl() override;
    std::string GetZnjpUrl() override;
    std::string GetSjzDataUrl() override;
    std::string GetYzmUrl() override;
    std::string GetQRCodeUrl() override;
    std::string GetQRCodeStateUrl() override;
    std::string GetProtectUrl() override;
    std::string GetHomePageMenuId() override;
    std::string GetH5VersionUrl() override;
    std::string GetHttpRequestUrl() override;
    // In the form ParseReconnectTimes uses, 9:2:0 becomes 90200000: hour 9, minute 02, second 00
    // and milliseconds 000. Such numbers sort in order of time, and even 235959999 fits in a
    // 32-bit int.
    std::vector<int> GetReconnectTimes() override;
    std::string GetBussNewsUrl() override;

    // The times of a "h:m:s,h:m:s" text as HHMMSSmmm numbers; pieces that are not three
    // decimal numbers are skipped; 90200000 when none is left.
    static std::vector<int> ParseReconnectTimes(const std::string& text);

protected:
    // Hands out a plain pointer without ownership. A storage of the section's own is deleted by
    // m_ownStorage, so no caller may delete the result.
    CConfigBase* Storage() override;

private:
    using KeyList = std::vector<std::unique_ptr<KeyValue>>;

    int hasServer(int kind);
    int rawInt(const char* path, const char* name, int defaultValue);
    int isOne(const char* path, const char* name, int defaultValue);
    int setInt(const char* path, const char* name, int value);
    std::string text(const char* path, const char* name);
    // Looks only in the API table of the URL section and webUrl only in the web table; neither
    // falls back to the other. A getter that calls the wrong one gets an empty string unless the
    // key happens to exist in both.
    std::string apiUrl(const char* key);
    // The element may be null, in which case the last fallback yields an empty string.
    std::string userCentreUrl(const TiXmlElement* centre, const char* key);
    std::string webUrl(const char* key);
    // May return null when nothing matches, so the result has to be tested before use. The layer
    // argument narrows the search to one layer or, with LAYER_ALL, does not.
    TiXmlElement* element(const char* path, int layer);
    // Path and cache are passed as a pair so that one body can serve both key sets. Combining the
    // path of one set with the cache of the other would mix system and global keys.
    int hotKeys(const char* path, KeyList& cache, std::vector<KeyValue*>& out);
    int setHotKey(const char* path, KeyList& cache, const KeyValue* key);
    int webUiText(const char* name, char* buffer, unsigned size, const char* defaultValue);
    void markUserModified();

    bool m_storageReady = false;
    // Members are destroyed in reverse order of declaration, so the caches below are gone before
    // this storage is.
    std::unique_ptr<CConfigBase> m_ownStorage;
    // Borrowed, not owned: the URL section must outlive this object. Null is allowed, and apiUrl
    // and webUrl then answer with empty strings.
    IUrlMng* m_urls = nullptr;
    // A plain function pointer, so a probe cannot carry state of its own; a lambda with captures
    // does not convert to it.
    ServerKindProbe m_serverProbe = nullptr;
    bool m_reportedNoProbe = false;
    // The list owns its keys through unique_ptr. Growing the vector moves only the owners, so a
    // KeyValue keeps its address until its entry is removed or replaced.
    KeyList m_sysHotKeys;
    KeyList m_globalHotKeys;
    int m_version = 0;
    std::string m_loginObjectName;
    std::string m_tradeName;
    std::vector<std::unique_ptr<CAlterItem>> m_alterItems;
    std::vector<std::string> m_alterResults;
    std::vector<std::unique_ptr<CSelfStockImportItem>> m_importItems;
    // Kept apart from the list because an empty list is a valid result: without the flag, "no
    // market excluded" would look the same as "not loaded yet".
    bool m_pushMarketsLoaded = false;
    // Entries hold 0 to 65535 while IsAutoPushSupported takes an int. Narrowing that argument
    // before comparing would make 65537 match market 1.
    std::vector<unsigned short> m_marketsWithoutPush;
};

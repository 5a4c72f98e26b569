// For tests: a system section whose every slot answers an empty value, with the quick-order
// switch and the report style under the test's control.
#pragma once

#include "config/IQuoteSysCfg.h"

namespace qbtest {

// Each slot overrides a virtual of the interface, and the override keyword makes a signature that
// has drifted from it fail to compile. Nearly all slots return {}, which value-initialises the
// return type: 0 for int, false for bool, an empty string or an empty vector. The two public ints
// are the only state; tests write them directly, and the getters read them afresh on each call, so
// a change shows at the next query. Nothing here locks, so a test that uses several threads must
// order its own writes.
class TestQuoteSys : public IMxQuoteSys {
public:
    // Holds the raw number, not a flag. IsSellBuyQuickly narrows it to 0 or 1 while
    // GetSellBuyQuickly hands it back as stored, so with 2 here the first answers 0 and the second
    // 2.
    int sellBuyQuickly = 0;
    // The class has no setter for this one, so a test assigns the field itself.
    int quoteReportStyle = 0;

    // Reports success with nothing written anywhere. IsModified still answers 0 after a setter has
    // changed the switch, so code that saves only when modified will not call this.
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    // Leaves both fields alone, so values a test has set survive a reload instead of falling back
    // to 0.
    void Reload() override {}
    // Empty braces give the int 0, so this and the server queries after it all answer no.
    int HasStarMarketServer() override { return {}; }
    int HasQuoteServer() override { return {}; }
    int HasLevel2Server() override { return {}; }
    int HasFuturesServer() override { return {}; }
    int HasHKServer() override { return {}; }
    int HasWPServer() override { return {}; }
    int HasInfoServer() override { return {}; }
    int HasCenterServer() override { return {}; }
    int HasCommoditiesServer() override { return {}; }
    int HasCAEServer() override { return {}; }
    int HasCAEHNServer() override { return {}; }
    int HasCAEHEBServer() override { return {}; }
    int HasCAEHXBJServer() override { return {}; }
    int HasOptionServer() override { return {}; }
    int HasUSServer() override { return {}; }
    int HasT2Server() override { return {}; }
    int HasPrependOrderServer() override { return {}; }
    int HasTUCServer() override { return {}; }
    int HasHKLevel2Server() override { return {}; }
    int IsImprovedAlgorithm() override { return {}; }
    int HasAutoPushInfoServer() override { return {}; }
    int GetWelcomeRequired() override { return {}; }
    // The four output pointers are never dereferenced. The caller's variables keep the values they
    // had before the call, and null is accepted.
    int GetWelcome(int*, int*, int*, int*) override { return {}; }
    int SetWelcome(int, int, int) override { return {}; }
    int GetWelcomeSize(int*) override { return {}; }
    // The strings passed by reference are neither assigned nor cleared; the 0 result is the only
    // answer.
    int GetHelpOnline(std::string&, std::string&, std::string&) override { return {}; }
    int GetProductInfo(std::string&, std::string&) override { return {}; }
    int GetDeepInfo(std::string&, std::string&) override { return {}; }
    int GetNewsInfoUrl(std::string&) override { return {}; }
    // Here the braces default-construct the string, so the caller gets an empty one and not a null
    // pointer.
    std::string GetProgramPath() override { return {}; }
    int GetSupportInsideWebBrowser() override { return {}; }
    std::string GetAssistantAddress() override { return {}; }
    std::string GetLiveUrl() override { return {}; }
    std::string GetUserCenterUrl() override { return {}; }
    std::string GetNewsUrl() override { return {}; }
    std::string GetAddUserLogUrl() override { return {}; }
    std::string GetStockNewsUrl() override { return {}; }
    std::string GetStlsUrl() override { return {}; }
    std::string GetZjlxUrl() override { return {}; }
    std::string GetIndicatorsUrl() override { return {}; }
    std::string GetAdPopUrl() override { return {}; }
    std::string GetEventUrl() override { return {}; }
    std::string GetBussUserUrl() override { return {}; }
    std::string GetBussMacdUrl() override { return {}; }
    std::string GetUpLogUrl() override { return {}; }
    std::string GetNews7And24Url() override { return {}; }
    std::string GetGuidePageUrl() override { return {}; }
    std::string GetUserInfoUrl() override { return {}; }
    std::string GetCustomServiceUrl() override { return {}; }
    std::string GetDpUrl() override { return {}; }
    std::string GetAnnouncePageUrl() override { return {}; }
    std::string GetHealthyUrl() override { return {}; }
    std::string GetHttpErrorReportUrl() override { return {}; }
    // The list is left as passed in: no KeyValue is allocated, so this call gives the caller
    // nothing to free, and entries already present stay.
    int GetSysHotKeys(std::vector<KeyValue*>&) override { return {}; }
    int GetGlobalHotKeys(std::vector<KeyValue*>&) override { return {}; }
    // The pointer is ignored and the result is 0, in contrast to the 1 that SetSellBuyQuickly
    // returns.
    int SetSysHotKey(const KeyValue*) override { return {}; }
    int SetGlobalHotKey(const KeyValue*) override { return {}; }
    int GetLevel2LoginType() override { return {}; }
    int IsExitNotify() override { return {}; }
    int SetExitNotify(int) override { return {}; }
    // Only the exact value 1 counts as on; 0, 2 or a negative number all answer 0.
    int IsSellBuyQuickly() override { return sellBuyQuickly == 1 ? 1 : 0; }
    // Stores the value without clamping it, so whatever is set here comes back unchanged from
    // GetSellBuyQuickly. It is the one setter in the class that keeps its argument.
    int SetSellBuyQuickly(int value) override { sellBuyQuickly = value; return 1; }
    int IsSupportTrade() override { return {}; }
    int SetSupportTrade(int) override { return {}; }
    int IsFutureSettlementPrice() override { return {}; }
    int GetVersion() override { return {}; }
    std::string GetLoginObjectName() override { return {}; }
    std::string GetTradeName() override { return {}; }
    std::string GetHelpFile() override { return {}; }
    int GetExitAppType() override { return {}; }
    int IsTradeInterfaceMode() override { return {}; }
    int IsDisplayRightInfoTree() override { return {}; }
    // Drops the argument, so IsDisplayRightInfoTree goes on answering 0 even after a 1 has been
    // set.
    void SetDisplayRightInfoTree(int) override {}
    int IsSilentUploadDump() override { return {}; }
    void SetSilentUploadDump(int) override {}
    int GetAlterItems(std::vector<CAlterItem*>&) override { return {}; }
    // The items are not kept: a following GetAlterItems adds nothing to its list. The results pair
    // below behaves the same way.
    int SetAlterItems(const std::vector<CAlterItem*>&) override { return {}; }
    int GetAlterResults(std::vector<std::string>&) override { return {}; }
    int SetAlterResults(const std::vector<std::string>&) override { return {}; }
    std::string GetQuoteSourceDescription() override { return {}; }
    int GetQuoteDefaultPage() override { return {}; }
    int SetQuoteDefaultPage(int) override { return {}; }
    int GetToolBarShow() override { return {}; }
    int GetAutoToolBarShow() override { return {}; }
    int GetStatusBarShow() override { return {}; }
    // The three bar setters return 0 and change nothing, so the matching getters stay at 0
    // whatever is passed.
    int SetToolBarShow(int) override { return {}; }
    int SetAutoToolBarShow(int) override { return {}; }
    int SetStatusBarShow(int) override { return {}; }
    int GetSelfStockImportItems(std::vector<CSelfStockImportItem*>&) override { return {}; }
    int IsMessageBoxHook() override { return {}; }
    int IsDownloadCheckOpening() override { return {}; }
    // Answers false and leaves the caller's structure untouched, so its fields hold only what the
    // caller put there.
    bool GetUserCenterConfig(UserCenterConfig&) override { return {}; }
    int GetFavorShareConfig(std::string&, std::string&, std::string&) override { return {}; }
    int GetSelfChoiceUrl(std::string&, int) override { return {}; }
    int GetF10Url(std::string&) override { return {}; }
    int GetTokenTimes(int*, int*) override { return {}; }
    // Returns the stored number as it is, for callers that tell apart more than on and off.
    int GetSellBuyQuickly() override { return sellBuyQuickly; }
    int IsAutoPushSupported(int) override { return {}; }
    // Passes on the field without a range check, so a test can also feed in a style that its code
    // under test does not know.
    int GetQuoteReportStyle() override { return quoteReportStyle; }
    int GetSilentRegisterUrl(int, std::string&) override { return {}; }
    int IsOpenClient() override { return {}; }
    int GetUpdateMode() override { return {}; }
    // Nothing is written to the buffer, not even a terminating zero. A caller must go by the 0
    // result or have initialised the buffer before reading it; the two slots below follow the same
    // rule.
    int GetWebUIFolder(char*, unsigned, const char*) override { return {}; }
    int GetWebUIZipFile(char*, unsigned, const char*) override { return {}; }
    int GetWebUIModule(char*, unsigned, const char*) override { return {}; }
    int GetQuoteReportAutoPush() override { return {}; }
    int GetQuoteReportAutoPushCount() override { return {}; }
    int IsDownloadInfoData() override { return {}; }
    int IsInitMarketFilter() override { return {}; }
    // False comes back with the buffer unwritten, whatever size is given.
    bool GetInitFilterMarkets(char*, unsigned) override { return {}; }
    int IsWebkitEnable() override { return {}; }
    int GetBrowserMode() override { return {}; }
    int IsProfitMonitor() override { return {}; }
    int IsWeakPasswordCheck() override { return {}; }
    std::string GetWeakPasswordExpression() override { return {}; }
    std::string GetBaseUrl() override { return {}; }
    std::string GetZxkfUrl() override { return {}; }
    std::string GetZnjpUrl() override { return {}; }
    std::string GetSjzDataUrl() override { return {}; }
    std::string GetYzmUrl() override { return {}; }
    std::string GetQRCodeUrl() override { return {}; }
    std::string GetQRCodeStateUrl() override { return {}; }
    std::string GetProtectUrl() override { return {}; }
    std::string GetHomePageMenuId() override { return {}; }
    std::string GetH5VersionUrl() override { return {}; }
    std::string GetHttpRequestUrl() override { return {}; }
    // The vector is empty, so a loop over the reconnect times runs zero times and taking its first
    // element is not allowed.
    std::vector<int> GetReconnectTimes() override { return {}; }
    std::string GetBussNewsUrl() override { return {}; }
};

} // namespace qbtest

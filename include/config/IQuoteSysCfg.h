// The system settings section (manager slot 2): program-wide switches, hot keys, the alert
// list, watch-list import sources, reconnect times and the service addresses, read from the
// system storage ("system/kwoconfig/ZelSystem.xml" under "ZelSystemUser.xml") and from the URL
// section. Texts are GBK. Items handed out in lists stay owned by the section.
#pragma once

#include "config/ICfgBase.h"

#include <string>
#include <vector>

// One hot key: the function it triggers, the virtual key, modifier bits (1 Shift, 2 Ctrl,
// 4 Alt) and the message parameters.
struct KeyValue {
    int id = 0;
    int code = 0;
    // The modifier bits add up: Ctrl+Alt is 2 + 4 = 6, so Ctrl+Alt+F1 has code 112 and syscode 6.
    // The values match the HOTKEYF_ flags of the Windows hot key control, but not the MOD_ flags
    // of RegisterHotKey, where 1 is Alt and 4 is Shift; swap those two bits before registering a
    // key.
    int syscode = 0;
    // Both message parameters are int, so they hold 32-bit values only; a pointer or handle does
    // not fit here in a 64-bit build.
    int wParam = 0;
    int lParam = 0;
};

// One alert definition of the user.
class CAlterItem {
public:
    std::string name;
    int category = 0;
    int exchange = 0;
    std::string code;
    int status = 0;
    int sound = 0;
    std::string soundPath;
    int tip = 0;
    std::vector<std::string> conditions;
};

// One outside program whose watch lists can be imported.
class CSelfStockImportItem {
public:
    int id = 0;
    std::string key;
    std::string program_name;
};

// The user-centre addresses the login plug-in needs.
struct UserCenterConfig {
    std::string codeLoginUrl;
    std::string loginUrl;
    std::string spare; // emptied when the user-centre element exists
    std::string product;
    std::string findPasswordUrl;
    std::string findAccountUrl;
    std::string findAccountCompareUrl;
    std::string quoteTokenUrl;
    std::string authorityUrl;
};

// Own methods start at slot 2, behind the two inherited from INotify, and run without a gap to
// 130. Callers in other libraries depend on these positions, so a method that is no longer needed
// still has to keep its place.
class IMxQuoteSys : public INotify {
public:
    // Nothing in this interface promises that item pointers fetched earlier outlive a reload, so
    // callers should fetch hot keys, alert items and import items again afterwards.
    virtual void Reload() = 0;                                                            // 2
    virtual int HasStarMarketServer() = 0;                                                // 3
    virtual int HasQuoteServer() = 0;                                                     // 4
    virtual int HasLevel2Server() = 0;                                                    // 5
    virtual int HasFuturesServer() = 0;                                                   // 6
    virtual int HasHKServer() = 0;                                                        // 7
    virtual int HasWPServer() = 0;                                                        // 8
    virtual int HasInfoServer() = 0;                                                      // 9
    virtual int HasCenterServer() = 0;                                                    // 10
    virtual int HasCommoditiesServer() = 0;                                               // 11
    virtual int HasCAEServer() = 0;                                                       // 12
    virtual int HasCAEHNServer() = 0;                                                     // 13
    virtual int HasCAEHEBServer() = 0;                                                    // 14
    virtual int HasCAEHXBJServer() = 0;                                                   // 15
    virtual int HasOptionServer() = 0;                                                    // 16
    virtual int HasUSServer() = 0;                                                        // 17
    virtual int HasT2Server() = 0;                                                        // 18
    virtual int HasPrependOrderServer() = 0;                                              // 19
    virtual int HasTUCServer() = 0;                                                       // 20
    virtual int HasHKLevel2Server() = 0;                                                  // 21
    virtual int IsImprovedAlgorithm() = 0;                                                // 22
    virtual int HasAutoPushInfoServer() = 0;                                              // 23
    virtual int GetWelcomeRequired() = 0;                                                 // 24
    // All values are int, so arguments in the wrong order compile without complaint. The setter
    // takes only the last three of these four, in the same order; notShow cannot be changed
    // through it. A 32-bit checksum of 0x80000000 or more shows up as a negative fileCrc, so
    // convert both sides to the same type before comparing.
    virtual int GetWelcome(int* notShow, int* notShowToday, int* fileCrc, int* date) = 0; // 25
    virtual int SetWelcome(int notShowToday, int fileCrc, int date) = 0;                  // 26
    // The array parameter is really an int pointer, and the compiler does not check its length:
    // the caller must provide room for two ints.
    virtual int GetWelcomeSize(int size[2]) = 0;                                          // 27
    virtual int GetHelpOnline(std::string& url, std::string& no, std::string& name) = 0;  // 28
    virtual int GetProductInfo(std::string& url, std::string& code) = 0;                  // 29
    virtual int GetDeepInfo(std::string& url, std::string& code) = 0;                     // 30
    virtual int GetNewsInfoUrl(std::string& url) = 0;                                     // 31
    virtual std::string GetProgramPath() = 0;                                             // 32
    virtual int GetSupportInsideWebBrowser() = 0;                                         // 33
    // This and the other address getters that return std::string have no status value, so a caller
    // can judge the result only by the text itself. Each call makes a new string; store it before
    // taking c_str(), or the pointer dangles once the statement ends.
    virtual std::string GetAssistantAddress() = 0;                                        // 34
    virtual std::string GetLiveUrl() = 0;                                                 // 35
    virtual std::string GetUserCenterUrl() = 0;                                           // 36
    virtual std::string GetNewsUrl() = 0;                                                 // 37
    virtual std::string GetAddUserLogUrl() = 0;                                           // 38
    virtual std::string GetStockNewsUrl() = 0;                                            // 39
    virtual std::string GetStlsUrl() = 0;                                                 // 40
    virtual std::string GetZjlxUrl() = 0;                                                 // 41
    virtual std::string GetIndicatorsUrl() = 0;                                           // 42
    virtual std::string GetAdPopUrl() = 0;                                                // 43
    virtual std::string GetEventUrl() = 0;                                                // 44
    virtual std::string GetBussUserUrl() = 0;                                             // 45
    virtual std::string GetBussMacdUrl() = 0;                                             // 46
    virtual std::string GetUpLogUrl() = 0;                                                // 47
    virtual std::string GetNews7And24Url() = 0;                                           // 48
    virtual std::string GetGuidePageUrl() = 0;                                            // 49
    virtual std::string GetUserInfoUrl() = 0;                                             // 50
    virtual std::string GetCustomServiceUrl() = 0;                                        // 51
    virtual std::string GetDpUrl() = 0;                                                   // 52
    virtual std::string GetAnnouncePageUrl() = 0;                                         // 53
    virtual std::string GetHealthyUrl() = 0;                                              // 54
    virtual std::string GetHttpErrorReportUrl() = 0;                                      // 55
    // The vector receives pointers to the section's own records. Start with an empty vector, so
    // that the result does not depend on what was in it, and do not delete the elements when done.
    // Since the pointers are not const, writing through them alters the section's record directly,
    // without passing through SetSysHotKey.
    virtual int GetSysHotKeys(std::vector<KeyValue*>& out) = 0;                           // 56
    virtual int GetGlobalHotKeys(std::vector<KeyValue*>& out) = 0;                        // 57
    // Takes a single key, whereas the getter fills a whole list, so storing several changed keys
    // needs one call for each.
    virtual int SetSysHotKey(const KeyValue* key) = 0;                                    // 58
    virtual int SetGlobalHotKey(const KeyValue* key) = 0;                                 // 59
    virtual int GetLevel2LoginType() = 0;                                                 // 60
    virtual int IsExitNotify() = 0;                                                       // 61
    virtual int SetExitNotify(int value) = 0;                                             // 62
    virtual int IsSellBuyQuickly() = 0;                                                   // 63
    virtual int SetSellBuyQuickly(int value) = 0;                                         // 64
    virtual int IsSupportTrade() = 0;                                                     // 65
    virtual int SetSupportTrade(int value) = 0;                                           // 66
    virtual int IsFutureSettlementPrice() = 0;                                            // 67
    virtual int GetVersion() = 0;                                                         // 68
    virtual std::string GetLoginObjectName() = 0;                                         // 69
    virtual std::string GetTradeName() = 0;                                               // 70
    virtual std::string GetHelpFile() = 0;                                                // 71
    virtual int GetExitAppType() = 0;                                                     // 72
    virtual int IsTradeInterfaceMode() = 0;                                               // 73
    virtual int IsDisplayRightInfoTree() = 0;                                             // 74
    virtual void SetDisplayRightInfoTree(int value) = 0;                                  // 75
    virtual int IsSilentUploadDump() = 0;                                                 // 76
    virtual void SetSilentUploadDump(int value) = 0;                                      // 77
    virtual int GetAlterItems(std::vector<CAlterItem*>& out) = 0;                         // 78
    // The const covers only the vector, not the items: an implementation may still write through
    // the pointers. Callers should not rely on their items staying unchanged.
    virtual int SetAlterItems(const std::vector<CAlterItem*>& items) = 0;                 // 79
    virtual int GetAlterResults(std::vector<std::string>& out) = 0;                       // 80
    // Results travel as plain strings in both directions, so, unlike the alert items, they raise
    // no question of ownership.
    virtual int SetAlterResults(const std::vector<std::string>& values) = 0;              // 81
    virtual std::string GetQuoteSourceDescription() = 0;                                  // 82
    virtual int GetQuoteDefaultPage() = 0;                                                // 83
    virtual int SetQuoteDefaultPage(int value) = 0;                                       // 84
    // The three bars are read in slots 85 to 87 and written in slots 88 to 90 in the same order,
    // so each setter sits three places after its getter: the status bar is read in 87 and written
    // in 90.
    virtual int GetToolBarShow() = 0;                                                     // 85
    virtual int GetAutoToolBarShow() = 0;                                                 // 86
    virtual int GetStatusBarShow() = 0;                                                   // 87
    virtual int SetToolBarShow(int value) = 0;                                            // 88
    virtual int SetAutoToolBarShow(int value) = 0;                                        // 89
    virtual int SetStatusBarShow(int value) = 0;                                          // 90
    virtual int GetSelfStockImportItems(std::vector<CSelfStockImportItem*>& out) = 0;     // 91
    virtual int IsMessageBoxHook() = 0;                                                   // 92
    virtual int IsDownloadCheckOpening() = 0;                                             // 93
    // Pass a freshly constructed struct and look at the answer before using it. The spare field is
    // emptied only when the user-centre element exists, so a reused struct can keep old text. The
    // fields are strings of the caller's own struct, so they stay valid independently of the
    // section.
    virtual bool GetUserCenterConfig(UserCenterConfig& out) = 0;                          // 94
    virtual int GetFavorShareConfig(std::string& url, std::string& product,
                                    std::string& version) = 0;                              // 95
    // The second argument has no effect, yet it is part of the call: removing it would change the
    // signature that callers in other libraries were compiled with.
    virtual int GetSelfChoiceUrl(std::string& url, int ignored) = 0;                        // 96
    virtual int GetF10Url(std::string& url) = 0;                                            // 97
    virtual int GetTokenTimes(int* heartTime, int* tokenTime) = 0;                          // 98
    // Reads in addition to IsSellBuyQuickly in slot 63, while SetSellBuyQuickly in slot 64 is the
    // one setter of that name. Both readers must stay, as dropping either would move the methods
    // behind it. The declarations do not promise that the two answers agree.
    virtual int GetSellBuyQuickly() = 0;                                                    // 99
    virtual int IsAutoPushSupported(int marketType) = 0;                                    // 100
    virtual int GetQuoteReportStyle() = 0;                                                  // 101
    virtual int GetSilentRegisterUrl(int kind, std::string& url) = 0;                       // 102
    virtual int IsOpenClient() = 0;                                                         // 103
    virtual int GetUpdateMode() = 0;                                                        // 104
    // This and the next two methods share one shape: the caller owns the buffer and passes its
    // size along with a default text. Size counts bytes, not characters. In GBK a Chinese
    // character takes two bytes, so a name of 10 such characters needs 21 bytes with its
    // terminating zero.
    virtual int GetWebUIFolder(char* buffer, unsigned size, const char* defaultValue) = 0;  // 105
    virtual int GetWebUIZipFile(char* buffer, unsigned size, const char* defaultValue) = 0; // 106
    virtual int GetWebUIModule(char* buffer, unsigned size, const char* defaultValue) = 0;  // 107
    virtual int GetQuoteReportAutoPush() = 0;                                               // 108
    virtual int GetQuoteReportAutoPushCount() = 0;                                          // 109
    virtual int IsDownloadInfoData() = 0;                                                   // 110
    virtual int IsInitMarketFilter() = 0;                                                   // 111
    // Also fills a caller's buffer, but takes no default text and answers bool instead of int. On
    // false, do not read the buffer as text unless it was initialised before the call.
    virtual bool GetInitFilterMarkets(char* buffer, unsigned size) = 0;                     // 112
    virtual int IsWebkitEnable() = 0;                                                       // 113
    virtual int GetBrowserMode() = 0;                                                       // 114
    virtual int IsProfitMonitor() = 0;                                                      // 115
    virtual int IsWeakPasswordCheck() = 0;                                                  // 116
    // The switch in slot 116 and this text are read separately, so a caller must be ready for the
    // check to be on while the expression is empty.
    virtual std::string GetWeakPasswordExpression() = 0;                                    // 117
    virtual std::string GetBaseUrl() = 0;                                                   // 118
    virtual std::string GetZxkfUrl() = 0;                                                   // 119
    virtual std::string GetZnjpUrl() = 0;                                                   // 120
    virtual std::string GetSjzDataUrl() = 0;                                                // 121
    virtual std::string GetYzmUrl() = 0;                                                    // 122
    virtual std::string GetQRCodeUrl() = 0;                                                 // 123
    virtual std::string GetQRCodeStateUrl() = 0;                                            // 124
    virtual std::string GetProtectUrl() = 0;                                                // 125
    virtual std::string GetHomePageMenuId() = 0;                                            // 126
    virtual std::string GetH5VersionUrl() = 0;                                              // 127
    virtual std::string GetHttpRequestUrl() = 0;                                            // 128
    // Returns a new vector on every call. Keep it in a variable before iterating: begin() from one
    // call and end() from another belong to different vectors, and such a loop is undefined
    // behaviour. Changing the copy does not change the settings.
    virtual std::vector<int> GetReconnectTimes() = 0;                                       // 129
    // The last slot; new methods go after it, so that the existing positions remain valid.
    virtual std::string GetBussNewsUrl() = 0;                                               // 130

protected:
    // Not virtual, so it adds no slot 131, and protected, so callers cannot delete the section
    // that the manager owns.
    ~IMxQuoteSys() = default;
};

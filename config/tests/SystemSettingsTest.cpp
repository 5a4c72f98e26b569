// The system settings section on the shipped system defaults (built-in document 3023 and the
// shipped default file), with and without a user overlay.
#include "FixtureLanguage.h"
#include "PrefstoreApp.h"
#include "TestPaths.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "sections/CMxQuoteSys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the bytes as they are, with no line-end conversion, so two results can be compared byte
// for byte. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built-in document as the language library carries it. The source file is UTF-8 (the
// library's build turns it into GBK), so it is declared UTF-8 here for the storage to convert.
std::string shippedSystemDocument()
{
    std::string text = readFile(testpaths::sourceFolder("/lang/resources/xml/3023-system.xml"));
    const std::string declared = "encoding=\"GB2312\"";
    // If the declaration is not found, find gives npos and replace throws std::out_of_range. A
    // missing resource or a changed declaration thus ends the test at once instead of feeding the
    // section an unusable document.
    text.replace(text.find(declared), declared.size(), "encoding=\"UTF-8\"");
    return text;
}

// The URL section's two tables.
class TableUrls : public IUrlMng {
public:
    std::map<std::string, std::string> api;
    std::map<std::string, std::string> web;
    // Lets a test tell one switch to the backup address from none or several.
    int backupSwitches = 0;
    std::string ExpandApiUrl(const std::string& text) override { return text; }
    const char* GetApiUrl(const std::string& key) override { return lookup(api, key); }
    std::string ExpandWebUrl(const std::string& text) override { return text; }
    const char* GetWebUrl(const std::string& key) override { return lookup(web, key); }
    void UseBackupBase() override { ++backupSwitches; }
    std::vector<std::string> GetAllUrls() override { return {}; }

private:
    // Gives an empty string, not null, for an unknown key. A found address is a pointer into the
    // table, so it holds until that entry is changed or the whole table is assigned anew.
    static const char* lookup(const std::map<std::string, std::string>& table,
                              const std::string& key)
    {
        auto it = table.find(key);
        return it == table.end() ? "" : it->second.c_str();
    }
};

// Runs a settings section on real files in a folder of its own. A test first changes what it needs
// in the default text, the language document or the URL tables, then calls open(), which writes
// the files and builds the section on them. Saved results are checked through a second storage on
// the same files.
class SystemSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("qv-system-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        language.documents[3023] = shippedSystemDocument();
        prefstore::setLanguageLibrary(&language);
        defaults = readFile(testpaths::sourceFolder("/config/dist/kwoconfig/ZelSystem.xml"));
    }
    void TearDown() override
    {
        // The section goes first: its storage may still write a pending overlay, which needs the
        // folder, and it was built on the language library that is withdrawn next.
        section.reset();
        prefstore::setLanguageLibrary(nullptr);
        fs::remove_all(folder);
    }

    fs::path defaultPath() const { return folder / "ZelSystem.xml"; }
    fs::path userPath() const { return folder / "ZelSystemUser.xml"; }

    // Opens the section; userText (when given) is written as the user overlay first.
    CMxQuoteSys& open(const std::string& userText = "")
    {
        section.reset(); // a storage writes its pending overlay when it goes
        // Both files are set up afresh on each call, so nothing saved by an earlier section of the
        // same test is carried over. The temporary streams close at the end of their statements,
        // before the storage reads the files.
        std::ofstream(defaultPath(), std::ios::binary) << defaults;
        fs::remove(userPath());
        if (!userText.empty())
            std::ofstream(userPath(), std::ios::binary) << userText;
        section = std::make_unique<CMxQuoteSys>(newStorage(), &urls);
        // the storage keeps files under the compressed flag packed: compare with this form
        defaultFileAtOpen = readFile(defaultPath());
        // The reference is good until the next open() or reset, which destroys the object.
        return *section;
    }

    // Layers the built-in document 3023, the default file and the user overlay. Each call starts
    // from the files, so a second storage shows what has been saved and not what another storage
    // still holds in memory.
    std::unique_ptr<CConfigBase> newStorage()
    {
        auto storage = std::make_unique<CConfigBase>();
        storage->Init(3023, defaultPath().string(), userPath().string(), 1);
        return storage;
    }

    // An attribute of the saved user overlay, read back by a new storage; "<none>" if absent.
    std::string savedUserAttribute(const std::string& path, const std::string& name)
    {
        auto storage = newStorage();
        // The search is limited to the user layer; an answer from a shipped layer would hide a
        // missing write.
        TiXmlNode* node = storage->FindNode(path, LAYER_USER);
        const char* value =
            node && node->ToElement() ? node->ToElement()->Attribute(name.c_str()) : nullptr;
        // The text belongs to the storage, which ends with this function, so it is copied into the
        // returned string here.
        return value ? value : "<none>";
    }

    fs::path folder;
    FixtureLanguage language;
    TableUrls urls;
    std::string defaults;
    std::string defaultFileAtOpen;
    std::unique_ptr<CMxQuoteSys> section;
};

// Every setting the storage holds, changed in one user overlay.
const char* kUserOverlay = R"(<?xml version="1.0" encoding="GB2312"?>
<root><ViDevore>
<SupportImprovedAlgorithm value="1"/><WelcomeRequired value="0"/>
<Welcome NotShow="1" NotShowToday="1" FileCRC="77" Date="20261216"/>
<WelcomeSize width="640" height="480"/>
<HelpOnline url="u-help" no="#n" name="#m"/><ProductInfo url="u-prod" code="#c"/>
<DeapInfo url="u-deep" code="#d"/><Program path="p.exe"/><SupportInsideWebrowser value="0"/>
<QuorvinAssistant value="u-assist"/><Level2LoginType value="3"/><ExitNotify value="0"/>
<SupportSellBuyQuickly value="1"/><SupportTrade value="1"/><IsJieSuanJia isFuturejsj="1"/>
<version_config version="2" login_name="L2" trade_name="T2"/><HelpFile value="h.chm"/>
<ExitAppType value="0"/><Trade20 IsUseInterfaceMode="0"/><DisplayRightInfoTree value="1"/>
<SilentUpLoadDump value="0"/><QuoteSourceDescription name="甲\r\n乙"/>
<QuoteDefaultPage value="2"/><ToolBar isshow="0"/><AutoToolBar isshow="1"/>
<StatusBar isshow="0"/><hook_flag msgbox="3"/><DownloadData check_opening="1"/>
<QuoteReportStyle value="0"/><OpenClient value="0"/><Update mode="1"/>
<QuoteReportAutoPush autopush="1" value="50"/><IsDownLoadInfoData value="0"/>
<InitMarketFilter value="0" filter_market="0x1100"/><IsWebkitEnable value="1"/>
<BrowserMode value="1"/><IsProfitMonitor value="0"/><IsWeakPasswordCheck value="1"/>
<WeakPasswordCheckExpression value="^x$"/><HttpRequest url="u-http"/>
<ReconnectDaily value="8:0:0"/><UnsupportAutopushMarket value="8192"/>
<TucConfig Product="p2" Version="v2" FavorShareUrl="u-fav" F10Url="u-f10" HeartTime="60"
  TokenTime="90" slient_register_url="u-reg" FindAccUrl="u-acc" FindAccCmpUrl="u-cmp"/>
</ViDevore><WebUIConfig resource_ui_folder="UI2" local_ui_zip_file="z2" resource_dll_name="m2"/>
</root>)";

// One getter with its answer on the shipped files and its answer under the full user overlay. The
// slot text is the label in a failure message.
struct IntCase {
    const char* slot;
    std::function<int(IMxQuoteSys&)> read;
    int shipped;
    int user;
};

TEST_F(SystemSettingsTest, NumbersAndSwitchesAnswerFromDefaultsAndOverlay)
{
    // The two expected values differ in each row, so a getter that ignores the overlay, or answers
    // with a constant, fails in one of the two passes.
    const std::vector<IntCase> cases = {
        {"22 IsImprovedAlgorithm", [](IMxQuoteSys& s) { return s.IsImprovedAlgorithm(); }, 0, 1},
        {"24 GetWelcomeRequired", [](IMxQuoteSys& s) { return s.GetWelcomeRequired(); }, 1, 0},
        {"33 GetSupportInsideWebBrowser",
         [](IMxQuoteSys& s) { return s.GetSupportInsideWebBrowser(); }, 1, 0},
        {"60 GetLevel2LoginType", [](IMxQuoteSys& s) { return s.GetLevel2LoginType(); }, 1, 3},
        {"61 IsExitNotify", [](IMxQuoteSys& s) { return s.IsExitNotify(); }, 1, 0},
        {"63 IsSellBuyQuickly", [](IMxQuoteSys& s) { return s.IsSellBuyQuickly(); }, 0, 1},
        {"65 IsSupportTrade", [](IMxQuoteSys& s) { return s.IsSupportTrade(); }, 0, 1},
        // missing everywhere: INT_MAX is not 1
        {"67 IsFutureSettlementPrice", [](IMxQuoteSys& s) { return s.IsFutureSettlementPrice(); },
         0, 1},
        {"68 GetVersion", [](IMxQuoteSys& s) { return s.GetVersion(); }, 1, 2},
        {"72 GetExitAppType", [](IMxQuoteSys& s) { return s.GetExitAppType(); }, 1, 0},
        {"73 IsTradeInterfaceMode", [](IMxQuoteSys& s) { return s.IsTradeInterfaceMode(); }, 1, 0},
        {"74 IsDisplayRightInfoTree", [](IMxQuoteSys& s) { return s.IsDisplayRightInfoTree(); }, 0,
         1},
        {"76 IsSilentUploadDump", [](IMxQuoteSys& s) { return s.IsSilentUploadDump(); }, 1, 0},
        {"83 GetQuoteDefaultPage", [](IMxQuoteSys& s) { return s.GetQuoteDefaultPage(); }, 0, 2},
        {"85 GetToolBarShow", [](IMxQuoteSys& s) { return s.GetToolBarShow(); }, 1, 0},
        {"86 GetAutoToolBarShow", [](IMxQuoteSys& s) { return s.GetAutoToolBarShow(); }, 0, 1},
        {"87 GetStatusBarShow", [](IMxQuoteSys& s) { return s.GetStatusBarShow(); }, 1, 0},
        {"93 IsDownloadCheckOpening", [](IMxQuoteSys& s) { return s.IsDownloadCheckOpening(); }, 0,
         1},
        {"99 GetSellBuyQuickly", [](IMxQuoteSys& s) { return s.GetSellBuyQuickly(); }, 0, 1},
        {"101 GetQuoteReportStyle", [](IMxQuoteSys& s) { return s.GetQuoteReportStyle(); }, 1, 0},
        {"103 IsOpenClient", [](IMxQuoteSys& s) { return s.IsOpenClient(); }, 1, 0},
        {"104 GetUpdateMode", [](IMxQuoteSys& s) { return s.GetUpdateMode(); }, 0, 1},
        {"108 GetQuoteReportAutoPush", [](IMxQuoteSys& s) { return s.GetQuoteReportAutoPush(); }, 0,
         1},
        {"109 GetQuoteReportAutoPushCount",
         [](IMxQuoteSys& s) { return s.GetQuoteReportAutoPushCount(); }, 30, 50},
        {"110 IsDownloadInfoData", [](IMxQuoteSys& s) { return s.IsDownloadInfoData(); }, 1, 0},
        {"111 IsInitMarketFilter", [](IMxQuoteSys& s) { return s.IsInitMarketFilter(); }, 1, 0},
        {"113 IsWebkitEnable", [](IMxQuoteSys& s) { return s.IsWebkitEnable(); }, 0, 1},
        {"114 GetBrowserMode", [](IMxQuoteSys& s) { return s.GetBrowserMode(); }, 0, 1},
        {"115 IsProfitMonitor", [](IMxQuoteSys& s) { return s.IsProfitMonitor(); }, 1, 0},
        {"116 IsWeakPasswordCheck", [](IMxQuoteSys& s) { return s.IsWeakPasswordCheck(); }, 0, 1},
        {"100 IsAutoPushSupported(0x2101)",
         [](IMxQuoteSys& s) { return s.IsAutoPushSupported(0x2101); }, 1, 0},
    };
    // An empty overlay means no user file at all. Its first character is the terminating zero, so
    // the condition on that character is false and the shipped column is used. Each pass opens a
    // new section, so the first cannot influence the second.
    for (const char* overlay : {"", kUserOverlay}) {
        CMxQuoteSys& settings = open(overlay);
        for (const IntCase& row : cases)
            EXPECT_EQ(row.read(settings), *overlay ? row.user : row.shipped)
                << row.slot << (*overlay ? " (user overlay)" : " (shipped)");
    }
}

TEST_F(SystemSettingsTest, KeysNoLayerHoldsGiveTheTableDefaults)
{
    // The built-in document is emptied before open() uses it. A plain number getter then shows the
    // missing value as INT_MAX, a yes/no getter such as IsExitNotify gives 0, and some getters
    // bring a default of their own, such as 1 for the tool bar.
    language.documents[3023] = "<root><ViDevore/></root>";
    CMxQuoteSys& settings = open();
    EXPECT_EQ(settings.GetWelcomeRequired(), INT_MAX);
    EXPECT_EQ(settings.GetLevel2LoginType(), INT_MAX);
    EXPECT_EQ(settings.GetSellBuyQuickly(), INT_MAX);
    EXPECT_EQ(settings.GetVersion(), INT_MAX);
    EXPECT_EQ(settings.IsExitNotify(), 0);
    EXPECT_EQ(settings.GetToolBarShow(), 1);
    EXPECT_EQ(settings.IsInitMarketFilter(), 1);
    EXPECT_EQ(settings.GetQuoteReportAutoPushCount(), 0);
    int size[2] = {-1, -1};
    // A failed read reports 0 and leaves the caller's array alone, which the -1 values make
    // visible. GetWelcome below also leaves its output alone but reports the failure as -1.
    EXPECT_EQ(settings.GetWelcomeSize(size), 0);
    EXPECT_EQ(size[0], -1);
    int notShow = -1;
    EXPECT_EQ(settings.GetWelcome(&notShow, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(notShow, -1);
    EXPECT_EQ(settings.SetWelcome(1, 2, 3), -1); // no layer has the element to copy
    // With no element in a layer to start from, the change is refused with 0; on the shipped
    // document the same setter answers 1.
    EXPECT_EQ(settings.SetExitNotify(0), 0);
    // 90200000 is 9:02:00.000 written as one number: 9 times 10000000 plus 2 times 100000. It is
    // the fallback when no usable time is configured.
    EXPECT_EQ(settings.GetReconnectTimes(), std::vector<int>{90200000});
}

// Like the number cases, but the reader may fold a result code and several output strings into one
// text. In "1 u-help #n #m" the leading 1 is the returned code and the rest are the outputs.
struct TextCase {
    const char* slot;
    std::function<std::string(IMxQuoteSys&)> read;
    std::string shipped;
    std::string user;
};

TEST_F(SystemSettingsTest, TextsAnswerFromDefaultsAndOverlay)
{
    // The overlay is a raw string, so its source description holds backslashes and letters, not a
    // line break. The expected text holds a real carriage return and line feed: the getter makes
    // that conversion.
    const std::vector<TextCase> cases = {
        {"32 GetProgramPath", [](IMxQuoteSys& s) { return s.GetProgramPath(); },
         "zovez\\xiadan.exe", "p.exe"},
        {"34 GetAssistantAddress", [](IMxQuoteSys& s) { return s.GetAssistantAddress(); },
         "http://127.0.0.1:28180/cmenus/index.htm", "u-assist"},
        {"69 GetLoginObjectName", [](IMxQuoteSys& s) { return s.GetLoginObjectName(); },
         "Brokerlink.LoginObj", "L2"},
        {"70 GetTradeName", [](IMxQuoteSys& s) { return s.GetTradeName(); }, "Brokerlink", "T2"},
        {"71 GetHelpFile", [](IMxQuoteSys& s) { return s.GetHelpFile(); },
         "system\\kwosetting\\help.chm", "h.chm"},
        {"82 GetQuoteSourceDescription",
         [](IMxQuoteSys& s) { return s.GetQuoteSourceDescription(); }, "", "甲\r\n乙"},
        {"117 GetWeakPasswordExpression",
         [](IMxQuoteSys& s) { return s.GetWeakPasswordExpression(); },
         "^(?![0-9]+$)(?![a-zA-Z]+$)(?!([^(0-9a-zA-Z)]|[()])+$)([^(0-9a-zA-Z)]|[()]|[a-zA-Z]|[0-9])"
         "{6,}$",
         "^x$"},
        // fixed by the program; the document's "DefaultMenuID" (kwohomePage4) is not read
        {"126 GetHomePageMenuId", [](IMxQuoteSys& s) { return s.GetHomePageMenuId(); },
         "kwohomePage3", "kwohomePage3"},
        {"128 GetHttpRequestUrl", [](IMxQuoteSys& s) { return s.GetHttpRequestUrl(); }, "",
         "u-http"},
        {"105 GetWebUIFolder",
         [](IMxQuoteSys& s) {
             // Zeroed beforehand because a text cut at the buffer size comes without a terminating
             // zero. The result code is put in front of the text, so "1UI" means result 1 and text
             // "UI".
             char buffer[32] = {};
             const std::string r = std::to_string(s.GetWebUIFolder(buffer, sizeof buffer, "d"));
             return r + buffer;
         },
         "1UI", "1UI2"},
        {"106 GetWebUIZipFile",
         [](IMxQuoteSys& s) {
             char buffer[32] = {};
             const std::string r = std::to_string(s.GetWebUIZipFile(buffer, sizeof buffer, "d"));
             return r + buffer;
         },
         "1UI/UI.zip", "1z2"},
        {"107 GetWebUIModule",
         [](IMxQuoteSys& s) {
             char buffer[32] = {};
             const std::string r = std::to_string(s.GetWebUIModule(buffer, sizeof buffer, "d"));
             return r + buffer;
         },
         "1QvResource.dll", "1m2"},
        {"112 GetInitFilterMarkets",
         [](IMxQuoteSys& s) {
             // Read the expected "10x2600,0x2700" as result 1 followed by the text
             // "0x2600,0x2700".
             char buffer[32] = {};
             const std::string r = std::to_string(s.GetInitFilterMarkets(buffer, sizeof buffer));
             return r + buffer;
         },
         "10x2600,0x2700", "10x1100"},
        {"25 GetWelcome",
         [](IMxQuoteSys& s) {
             // The -1 values would show through for a field the call did not fill. Success is 0
             // here, while GetWelcomeSize below answers 1 for success.
             int v[4] = {-1, -1, -1, -1};
             const int result = s.GetWelcome(&v[0], &v[1], &v[2], &v[3]);
             return std::to_string(result) + ":" + std::to_string(v[0]) + "," +
                    std::to_string(v[1]) + "," + std::to_string(v[2]) + "," + std::to_string(v[3]);
         },
         "0:0,0,0,0", "0:1,1,77,20261216"},
        {"27 GetWelcomeSize",
         [](IMxQuoteSys& s) {
             int size[2] = {};
             const int result = s.GetWelcomeSize(size);
             return std::to_string(result) + ":" + std::to_string(size[0]) + "x" +
                    std::to_string(size[1]);
         },
         "1:554x372", "1:640x480"},
        {"28 GetHelpOnline",
         [](IMxQuoteSys& s) {
             std::string url, no, name;
             const std::string r = std::to_string(s.GetHelpOnline(url, no, name));
             return r + " " + url + " " + no + " " + name;
         },
         "1 http://127.0.0.1:28180/webchat/login.jsp?AID=<UserNo>&ANAME=<UserName>&autologin=true "
         "<UserNo> <UserName>",
         "1 u-help #n #m"},
        {"29 GetProductInfo",
         [](IMxQuoteSys& s) {
             std::string url, code;
             const std::string r = std::to_string(s.GetProductInfo(url, code));
             return r + " " + url + " " + code;
         },
         "1 http://127.0.0.1:28180/quorvin/mx/f9/__<code>.html <code>", "1 u-prod #c"},
        {"30 GetDeepInfo",
         [](IMxQuoteSys& s) {
             std::string url, code;
             const std::string r = std::to_string(s.GetDeepInfo(url, code));
             return r + " " + url + " " + code;
         },
         "1 http://127.0.0.1:28180/html/<code>.html <code>", "1 u-deep #d"},
        {"95 GetFavorShareConfig",
         [](IMxQuoteSys& s) {
             std::string url, product, version;
             const std::string r = std::to_string(s.GetFavorShareConfig(url, product, version));
             return r + " " + url + " " + product + " " + version;
         },
         "1 http://127.0.0.1:28180/uc/tucfs kwo3pc 3.0.0.0", "1 u-fav p2 v2"},
        {"97 GetF10Url",
         [](IMxQuoteSys& s) {
             std::string url;
             const std::string r = std::to_string(s.GetF10Url(url));
             return r + " " + url;
         },
         "1 http://127.0.0.1:28180/f10/%s/", "1 u-f10"},
        {"98 GetTokenTimes",
         [](IMxQuoteSys& s) {
             int heart = -1, token = -1;
             const int result = s.GetTokenTimes(&heart, &token);
             return std::to_string(result) + " " + std::to_string(heart) + " " +
                    std::to_string(token);
         },
         "1 3600 3600", "1 60 90"},
        {"102 GetSilentRegisterUrl",
         [](IMxQuoteSys& s) {
             // The start value shows which outputs are written. With no address configured, kind 1
             // clears its string and answers 0, while kind 2 leaves its string alone. The shipped
             // text is therefore two zeros, two spaces around an empty address, and "kept".
             std::string url = "kept", other = "kept";
             const int one = s.GetSilentRegisterUrl(1, url);
             const int two = s.GetSilentRegisterUrl(2, other); // only kind 1 is served
             return std::to_string(one) + std::to_string(two) + " " + url + " " + other;
         },
         "00  kept", "10 u-reg kept"},
        {"129 GetReconnectTimes",
         [](IMxQuoteSys& s) { return std::to_string(s.GetReconnectTimes().front()); }, "90200000",
         "80000000"},
    };
    for (const char* overlay : {"", kUserOverlay}) {
        CMxQuoteSys& settings = open(overlay);
        for (const TextCase& row : cases)
            EXPECT_EQ(row.read(settings), *overlay ? row.user : row.shipped)
                << row.slot << (*overlay ? " (user overlay)" : " (shipped)");
    }
}

// A getter together with the table and key that have to feed it. Keys are matched as exact text,
// so their spelling and capitals count.
struct AddressCase {
    const char* slot;
    std::function<std::string(IMxQuoteSys&)> read;
    bool web;
    const char* key;
};

TEST_F(SystemSettingsTest, AddressesComeFromTheirTableAndKey)
{
    // Adapts a getter that returns a code and fills a string, giving both as one text. The member
    // pointer is captured by value because the outer parameter is gone when the inner lambda runs.
    auto call = [](int (IMxQuoteSys::*op)(std::string&)) {
        return [op](IMxQuoteSys& s) {
            std::string url;
            const std::string r = std::to_string((s.*op)(url));
            return r + url;
        };
    };
    const std::vector<AddressCase> cases = {
        {"35", [](IMxQuoteSys& s) { return s.GetLiveUrl(); }, true, "LiveURL"},
        {"36", [](IMxQuoteSys& s) { return s.GetUserCenterUrl(); }, true, "UserCenter"},
        {"37", [](IMxQuoteSys& s) { return s.GetNewsUrl(); }, false, "News"},
        {"38", [](IMxQuoteSys& s) { return s.GetAddUserLogUrl(); }, false, "AddUserLog"},
        {"39", [](IMxQuoteSys& s) { return s.GetStockNewsUrl(); }, false, "StockNews"},
        {"40", [](IMxQuoteSys& s) { return s.GetStlsUrl(); }, false, "STLSURL"},
        {"41", [](IMxQuoteSys& s) { return s.GetZjlxUrl(); }, false, "ZJLXURL"},
        {"42", [](IMxQuoteSys& s) { return s.GetIndicatorsUrl(); }, false, "IndicatorsURL"},
        {"43", [](IMxQuoteSys& s) { return s.GetAdPopUrl(); }, false, "ADPOPURL"},
        {"44", [](IMxQuoteSys& s) { return s.GetEventUrl(); }, false, "Event"},
        {"45", [](IMxQuoteSys& s) { return s.GetBussUserUrl(); }, false, "BUSSUSER"},
        {"46", [](IMxQuoteSys& s) { return s.GetBussMacdUrl(); }, false, "BUSSMACD"},
        {"47", [](IMxQuoteSys& s) { return s.GetUpLogUrl(); }, true, "UpLog"},
        {"48", [](IMxQuoteSys& s) { return s.GetNews7And24Url(); }, true, "News7And24"},
        {"49", [](IMxQuoteSys& s) { return s.GetGuidePageUrl(); }, true, "GuidePage"},
        {"50", [](IMxQuoteSys& s) { return s.GetUserInfoUrl(); }, false, "USERINFOURL"},
        {"51", [](IMxQuoteSys& s) { return s.GetCustomServiceUrl(); }, false, "CustomService"},
        {"52", [](IMxQuoteSys& s) { return s.GetDpUrl(); }, true, "DPURL"},
        {"53", [](IMxQuoteSys& s) { return s.GetAnnouncePageUrl(); }, false, "AnnouncePage"},
        {"54", [](IMxQuoteSys& s) { return s.GetHealthyUrl(); }, false, "Healthy"},
        {"55", [](IMxQuoteSys& s) { return s.GetHttpErrorReportUrl(); }, false, "HttpErrorReport"},
        {"118", [](IMxQuoteSys& s) { return s.GetBaseUrl(); }, false, "Base"},
        {"119", [](IMxQuoteSys& s) { return s.GetZxkfUrl(); }, true, "ZXKFURL"},
        {"120", [](IMxQuoteSys& s) { return s.GetZnjpUrl(); }, true, "ZNJPURL"},
        {"122", [](IMxQuoteSys& s) { return s.GetYzmUrl(); }, false, "YZMURL"},
        {"123", [](IMxQuoteSys& s) { return s.GetQRCodeUrl(); }, false, "QRCodeURL"},
        {"124", [](IMxQuoteSys& s) { return s.GetQRCodeStateUrl(); }, false, "QRCodeStateURL"},
        {"125", [](IMxQuoteSys& s) { return s.GetProtectUrl(); }, true, "PROTECLURL"},
        {"127", [](IMxQuoteSys& s) { return s.GetH5VersionUrl(); }, true, "H5VersionURL"},
        {"130", [](IMxQuoteSys& s) { return s.GetBussNewsUrl(); }, false, "BUSSNews"},
    };
    // Opened once, on empty tables that fill up during the loop. The section therefore has to ask
    // the tables on each call; an address remembered from the first call would fail the later
    // checks.
    CMxQuoteSys& settings = open();
    for (const AddressCase& row : cases) {
        EXPECT_EQ(row.read(settings), "") << row.slot << " with empty tables";
        // the key in the wrong table only must not answer
        (row.web ? urls.api : urls.web)[row.key] = "wrong";
        EXPECT_EQ(row.read(settings), "") << row.slot;
        (row.web ? urls.web : urls.api)[row.key] = std::string("http://127.0.0.1:28180/") + row.key;
        EXPECT_EQ(row.read(settings), std::string("http://127.0.0.1:28180/") + row.key) << row.slot;
    }
    // Built from the StockNews address, which the loop above has filled, with "/sjzData" appended.
    EXPECT_EQ(settings.GetSjzDataUrl(), "http://127.0.0.1:28180/StockNews/sjzData"); // 121

    // 31 and 96 report whether the address is there.
    EXPECT_EQ(call(&IMxQuoteSys::GetNewsInfoUrl)(settings), "0");
    urls.web["MxNewsInfo"] = "u-info";
    EXPECT_EQ(call(&IMxQuoteSys::GetNewsInfoUrl)(settings), "1u-info");
    std::string self = "old";
    // With no address the old content is cleared, not kept, so the string cannot carry an earlier
    // address on.
    EXPECT_EQ(settings.GetSelfChoiceUrl(self, 7), 0);
    EXPECT_EQ(self, "");
    urls.api["SelfUrl"] = "u-self";
    EXPECT_EQ(settings.GetSelfChoiceUrl(self, 7), 1);
    EXPECT_EQ(self, "u-self");

    // A null URL section is allowed: a plain address is then empty, and the derived one consists
    // of its suffix alone.
    CMxQuoteSys withoutUrls(newStorage(), nullptr);
    EXPECT_EQ(withoutUrls.GetNewsUrl(), "");
    EXPECT_EQ(withoutUrls.GetSjzDataUrl(), "/sjzData");
}

// The user-centre addresses follow the install folder's configured server: an address the URL
// section names under the same key stands over the language resource's (so a server moved in
// the install folder moves F10's page with it); the resource's address is the default, and an
// address set in the install folder's system settings stands over both.
TEST_F(SystemSettingsTest, UserCentreAddressesComeFromTheConfiguredServer)
{
    // Joins four addresses with single spaces, so an empty one shows as an extra space. The two
    // spaces at the end of the first expected text stand for an empty registration address and an
    // empty find-account address.
    auto read = [](IMxQuoteSys& s) {
        std::string f10, favour, product, version, reg;
        s.GetF10Url(f10);
        s.GetFavorShareConfig(favour, product, version);
        s.GetSilentRegisterUrl(1, reg);
        UserCenterConfig record;
        s.GetUserCenterConfig(record);
        return f10 + " " + favour + " " + reg + " " + record.findAccountUrl;
    };
    EXPECT_EQ(read(open()), "http://127.0.0.1:28180/f10/%s/ http://127.0.0.1:28180/uc/tucfs  ");
    urls.api = {{"F10Url", "http://127.0.0.1:23456/f10/%s/"},
                {"FavorShareUrl", "http://127.0.0.1:23456/uc/tucfs"},
                {"slient_register_url", "http://127.0.0.1:23456/reg"},
                {"FindAccUrl", "http://127.0.0.1:23456/acc"}};
    EXPECT_EQ(read(open()), "http://127.0.0.1:23456/f10/%s/ http://127.0.0.1:23456/uc/tucfs "
                            "http://127.0.0.1:23456/reg http://127.0.0.1:23456/acc");
    // The URL table is still filled, so the overlay has to win over it and not merely over the
    // resource.
    EXPECT_EQ(read(open(kUserOverlay)), "u-f10 u-fav u-reg u-acc");
    // The shipped URL section names F10's page on its own server.
    const std::string shipped = readFile(testpaths::sourceFolder("/config/dist/kwoconfig/Url.xml"));
    EXPECT_NE(shipped.find("<F10Url url=\"{Base}/f10/%s/\"/>"), std::string::npos);
}

TEST_F(SystemSettingsTest, UserCentreRecord)
{
    // Four addresses of the record come from the API table and the password address from the web
    // table. The overlay's TucConfig element supplies the product and the account addresses.
    urls.api = {{"LoginUrl", "u-login"},
                {"AuthCodeLoginUrl", "u-code"},
                {"QuoteTokenUrl", "u-token"},
                {"AuthorityUrl", "u-auth"}};
    urls.web = {{"FindPwdUrl", "u-pwd"}};
    {
        // The inner block ends the use of this reference before open() below destroys the section
        // behind it.
        CMxQuoteSys& settings = open(kUserOverlay);
        UserCenterConfig record;
        // A marker: the call clears this field when the TucConfig element exists and leaves it
        // alone when it does not.
        record.spare = "x";
        EXPECT_TRUE(settings.GetUserCenterConfig(record));
        EXPECT_EQ(record.loginUrl, "u-login");
        EXPECT_EQ(record.codeLoginUrl, "u-code");
        EXPECT_EQ(record.findPasswordUrl, "u-pwd");
        EXPECT_EQ(record.quoteTokenUrl, "u-token");
        EXPECT_EQ(record.authorityUrl, "u-auth");
        EXPECT_EQ(record.spare, "");
        EXPECT_EQ(record.product, "p2");
        EXPECT_EQ(record.findAccountUrl, "u-acc");
        EXPECT_EQ(record.findAccountCompareUrl, "u-cmp");
    }
    // No user-centre element: the table addresses are filled, the product stays as it was.
    language.documents[3023] = "<root><ViDevore/></root>";
    CMxQuoteSys& bare = open();
    UserCenterConfig record;
    record.spare = "x";
    // The answer depends on the product code and not on the addresses, which are filled in all the
    // same. False therefore does not mean an untouched record.
    EXPECT_FALSE(bare.GetUserCenterConfig(record)); // no product code
    EXPECT_EQ(record.loginUrl, "u-login");
    EXPECT_EQ(record.authorityUrl, "u-auth");
    EXPECT_EQ(record.product, "");
    EXPECT_EQ(record.spare, "x"); // untouched without the element
    // Without the element the output strings keep their content. When the element is there with an
    // empty attribute, they are overwritten.
    std::string url = "kept", product = "kept", version = "kept";
    EXPECT_EQ(bare.GetFavorShareConfig(url, product, version), 0);
    EXPECT_EQ(url, "kept");
    int heart = -1;
    EXPECT_EQ(bare.GetTokenTimes(&heart, nullptr), 0);
    EXPECT_EQ(heart, -1);
}

TEST_F(SystemSettingsTest, FavorShareNeedsAllThreeButAssignsThem)
{
    // Version is there but empty. That alone turns the answer to 0, yet all three strings are
    // assigned and "old" is overwritten, so a caller has to check the result before using the
    // strings.
    CMxQuoteSys& settings = open(
        R"(<root><ViDevore><TucConfig FavorShareUrl="u" Product="p" Version=""/></ViDevore></root>)");
    std::string url, product, version = "old";
    EXPECT_EQ(settings.GetFavorShareConfig(url, product, version), 0);
    EXPECT_EQ(url, "u");
    EXPECT_EQ(product, "p");
    EXPECT_EQ(version, "");
}

TEST_F(SystemSettingsTest, ServerKindsAskTheCommunicationSection)
{
    // Static so that the probe below can reach it without a capture. A static also survives a
    // repeated run of the test in one process, hence the clear.
    static std::vector<int> asked;
    asked.clear();
    CMxQuoteSys& settings = open();
    EXPECT_EQ(settings.HasQuoteServer(), 0); // no communication section: no kind
    // Says yes to one low and one high kind, so that both answers occur in the loop.
    // HasQuoteServer gave 0 before and gives 1 from here on, so the earlier answer must not be
    // kept.
    settings.SetServerKindProbe([](int kind) {
        asked.push_back(kind);
        return kind == 1 || kind == 9002;
    });
    using Op = int (IMxQuoteSys::*)();
    // The kind numbers have gaps and do not follow the order of the getters, so each pair is
    // spelled out.
    const std::vector<std::pair<Op, int>> kinds = {
        {&IMxQuoteSys::HasStarMarketServer, 20},
        {&IMxQuoteSys::HasQuoteServer, 1},
        {&IMxQuoteSys::HasLevel2Server, 2},
        {&IMxQuoteSys::HasFuturesServer, 5},
        {&IMxQuoteSys::HasHKServer, 6},
        {&IMxQuoteSys::HasWPServer, 7},
        {&IMxQuoteSys::HasInfoServer, 3},
        {&IMxQuoteSys::HasCenterServer, 4},
        {&IMxQuoteSys::HasCommoditiesServer, 8},
        {&IMxQuoteSys::HasCAEServer, 9},
        {&IMxQuoteSys::HasCAEHNServer, 15},
        {&IMxQuoteSys::HasCAEHEBServer, 16},
        {&IMxQuoteSys::HasCAEHXBJServer, 17},
        {&IMxQuoteSys::HasOptionServer, 10},
        {&IMxQuoteSys::HasUSServer, 11},
        {&IMxQuoteSys::HasT2Server, 14},
        {&IMxQuoteSys::HasPrependOrderServer, 9001},
        {&IMxQuoteSys::HasTUCServer, 9002},
        {&IMxQuoteSys::HasHKLevel2Server, 18},
        {&IMxQuoteSys::HasAutoPushInfoServer, 19},
    };
    IMxQuoteSys& face = settings;
    for (const auto& [op, kind] : kinds) {
        asked.clear();
        EXPECT_EQ((face.*op)(), kind == 1 || kind == 9002 ? 1 : 0) << kind;
        // One question per call, with exactly the expected kind: no second probe and no remembered
        // answer.
        EXPECT_EQ(asked, std::vector<int>{kind});
    }
}

// A setter, the getter that should show its effect, and the element and attribute where the saved
// overlay must hold the value. What is written and what is read back are separate columns, though
// they are equal in these rows.
struct SetterCase {
    const char* slot;
    std::function<int(IMxQuoteSys&, int)> write; // result of the setter
    std::function<int(IMxQuoteSys&)> read;
    const char* path;
    const char* name;
    int value;
    int readBack;
};

TEST_F(SystemSettingsTest, ChangesGoIntoTheUserOverlayOnly)
{
    // Each value differs from the shipped one, so a setter without effect fails. Rows 75 and 77
    // use the comma operator to supply a 1, which lets the loop check a result in each row.
    const std::vector<SetterCase> cases = {
        {"62", [](IMxQuoteSys& s, int v) { return s.SetExitNotify(v); },
         [](IMxQuoteSys& s) { return s.IsExitNotify(); }, "//ViDevore/ExitNotify", "value", 0, 0},
        {"64", [](IMxQuoteSys& s, int v) { return s.SetSellBuyQuickly(v); },
         [](IMxQuoteSys& s) { return s.GetSellBuyQuickly(); }, "//ViDevore/SupportSellBuyQuickly",
         "value", 2, 2},
        {"66", [](IMxQuoteSys& s, int v) { return s.SetSupportTrade(v); },
         [](IMxQuoteSys& s) { return s.IsSupportTrade(); }, "//ViDevore/SupportTrade", "value", 1,
         1},
        {"75", [](IMxQuoteSys& s, int v) { return s.SetDisplayRightInfoTree(v), 1; },
         [](IMxQuoteSys& s) { return s.IsDisplayRightInfoTree(); },
         "//ViDevore/DisplayRightInfoTree", "value", 1, 1},
        {"77", [](IMxQuoteSys& s, int v) { return s.SetSilentUploadDump(v), 1; },
         [](IMxQuoteSys& s) { return s.IsSilentUploadDump(); }, "//ViDevore/SilentUpLoadDump",
         "value", 0, 0},
        {"84", [](IMxQuoteSys& s, int v) { return s.SetQuoteDefaultPage(v); },
         [](IMxQuoteSys& s) { return s.GetQuoteDefaultPage(); }, "//ViDevore/QuoteDefaultPage",
         "value", 3, 3},
        {"88", [](IMxQuoteSys& s, int v) { return s.SetToolBarShow(v); },
         [](IMxQuoteSys& s) { return s.GetToolBarShow(); }, "//ViDevore/ToolBar", "isshow", 0, 0},
        {"89", [](IMxQuoteSys& s, int v) { return s.SetAutoToolBarShow(v); },
         [](IMxQuoteSys& s) { return s.GetAutoToolBarShow(); }, "//ViDevore/AutoToolBar", "isshow",
         1, 1},
        {"90", [](IMxQuoteSys& s, int v) { return s.SetStatusBarShow(v); },
         [](IMxQuoteSys& s) { return s.GetStatusBarShow(); }, "//ViDevore/StatusBar", "isshow", 0,
         0},
    };
    CMxQuoteSys& settings = open();
    EXPECT_EQ(settings.IsModified(), 0);
    for (const SetterCase& row : cases) {
        EXPECT_EQ(row.write(settings, row.value), 1) << row.slot;
        EXPECT_EQ(row.read(settings), row.readBack) << row.slot;
    }
    // Success is 0 here, unlike the setters in the table. The second argument is saved as FileCRC,
    // while NotShow is absent from the saved overlay.
    EXPECT_EQ(settings.SetWelcome(1, 1234, 20261216), 0); // 26
    EXPECT_EQ(settings.IsModified(), 1);
    EXPECT_EQ(settings.Save(), 1);
    EXPECT_EQ(settings.IsModified(), 0);
    // Read from the file through a new storage, because the section's own getters would also be
    // satisfied by a change that stayed in memory.
    for (const SetterCase& row : cases)
        EXPECT_EQ(savedUserAttribute(row.path, row.name), std::to_string(row.value)) << row.slot;
    EXPECT_EQ(savedUserAttribute("//ViDevore/Welcome", "FileCRC"), "1234");
    EXPECT_EQ(savedUserAttribute("//ViDevore/Welcome", "NotShow"), "<none>");
    EXPECT_EQ(readFile(defaultPath()), defaultFileAtOpen); // the default file is never written
    // The built-in layer still answers for what the user did not change.
    auto storage = newStorage();
    EXPECT_EQ(storage->FindNode("//ViDevore/WelcomeRequired", LAYER_USER), nullptr);
    // The built-in layer keeps 1 although the user set 0: the overlay hides the shipped value
    // without changing it. The default of -1 would reveal a missing value.
    EXPECT_EQ(storage->GetInt("//ViDevore/ExitNotify", "value", -1, "", "", LAYER_BUILTIN), 1);
}

TEST_F(SystemSettingsTest, ReloadReadsTheFilesAgainAndSwitchesToBackupAddresses)
{
    CMxQuoteSys& settings = open();
    // No Save follows, so the file gets the value through Reload. If the new storage read the
    // files before the old one had written, the getter would give the shipped 0 again.
    settings.SetQuoteDefaultPage(2);
    settings.Reload(); // keeps the change: the old storage writes it first
    EXPECT_EQ(urls.backupSwitches, 1);
    EXPECT_EQ(settings.GetQuoteDefaultPage(), 2);
    EXPECT_EQ(savedUserAttribute("//ViDevore/QuoteDefaultPage", "value"), "2");
}

TEST_F(SystemSettingsTest, UserHotKeysReplaceDefaultsOfTheSameFunction)
{
    // The built-in list has keys 1 and 4. The user's item with id 1 takes the place of the
    // built-in one and key 4 follows it, so the count stays 2.
    CMxQuoteSys& settings = open(R"(<root><ViDevore><SysHotKey>
        <Item id="1" code="112" syscode="2" wParam="5" lParam="6"/></SysHotKey></ViDevore></root>)");
    std::vector<KeyValue*> keys;
    ASSERT_EQ(settings.GetSysHotKeys(keys), 2);
    EXPECT_EQ(keys[0]->id, 1);
    EXPECT_EQ(keys[0]->code, 112);
    EXPECT_EQ(keys[0]->lParam, 6);
    EXPECT_EQ(keys[1]->id, 4);
    EXPECT_EQ(keys[1]->syscode, 7); // Shift, Ctrl and Alt
    // The same vector is passed again and comes back with one key, so the call replaces its
    // content and does not append.
    ASSERT_EQ(settings.GetGlobalHotKeys(keys), 1);
    EXPECT_EQ(keys[0]->id, 2);
    EXPECT_EQ(keys[0]->code, 122);
    EXPECT_EQ(keys[0]->wParam, 1);
}

TEST_F(SystemSettingsTest, DefaultFileHotKeysReplaceTheBuiltInList)
{
    // Set before open(), which writes this text as the default file. A list in the file replaces
    // the built-in list as a whole, without merging by id: key 2 is gone and key 9 stands alone.
    defaults =
        R"(<root><ViDevore><GlobalHotKey><Item id="9" code="1"/></GlobalHotKey></ViDevore></root>)";
    CMxQuoteSys& settings = open();
    std::vector<KeyValue*> keys;
    ASSERT_EQ(settings.GetGlobalHotKeys(keys), 1);
    EXPECT_EQ(keys[0]->id, 9);
    EXPECT_EQ(settings.GetSysHotKeys(keys), 2); // no list in the file: the built-in one
}

TEST_F(SystemSettingsTest, ChangingAHotKey)
{
    CMxQuoteSys& settings = open();
    // The fields are id, code, syscode, wParam and lParam in that order. No key with id 3 is in
    // the list, and the setter changes existing keys but does not add one, hence -1.
    KeyValue unknown{3, 65, 2, 0, 0};
    EXPECT_EQ(settings.SetSysHotKey(&unknown), -1);
    EXPECT_EQ(settings.SetSysHotKey(nullptr), -1);
    EXPECT_EQ(settings.IsModified(), 0); // nothing written

    KeyValue key{4, 69, 3, 8, 99};
    EXPECT_EQ(settings.SetSysHotKey(&key), 0);
    std::vector<KeyValue*> keys;
    ASSERT_EQ(settings.GetSysHotKeys(keys), 2);
    EXPECT_EQ(keys[1]->id, 4); // changed in place
    EXPECT_EQ(keys[1]->code, 69);
    key.code = 70; // a second change rewrites the same item
    EXPECT_EQ(settings.SetSysHotKey(&key), 0);
    // Needed before the next steps: the new storage, and later the new section, read the files
    // while the old section still exists, so they would miss a change that waits for its
    // destruction.
    settings.Save();

    auto storage = newStorage();
    TiXmlNode* list = storage->FindNode("//ViDevore/SysHotKey", LAYER_USER);
    ASSERT_NE(list, nullptr);
    // Two changes to key 4 must leave a single item that holds the second code, 70.
    int items = 0;
    for (TiXmlElement* item = list->FirstChildElement("Item"); item;
         item = item->NextSiblingElement("Item"), ++items) {
        EXPECT_STREQ(item->Attribute("id"), "4");
        EXPECT_STREQ(item->Attribute("code"), "70");
        EXPECT_STREQ(item->Attribute("syscode"), "3");
        EXPECT_STREQ(item->Attribute("wParam"), "8");
        EXPECT_STREQ(item->Attribute("lParam"), "0"); // always written as 0
    }
    EXPECT_EQ(items, 1);
    // A new section sees the user's key first, then the remaining default.
    section = std::make_unique<CMxQuoteSys>(newStorage(), &urls);
    // The order is now 4, 1 where the running section had 1, 4: a change keeps the key's place in
    // memory, but after loading the user's keys come first. A key has to be found by its id, not
    // by its position.
    ASSERT_EQ(section->GetSysHotKeys(keys), 2);
    EXPECT_EQ(keys[0]->id, 4);
    EXPECT_EQ(keys[0]->code, 70);
    EXPECT_EQ(keys[1]->id, 1);
}

TEST_F(SystemSettingsTest, AlertsRoundTripThroughTheUserOverlay)
{
    CMxQuoteSys& settings = open();
    std::vector<CAlterItem*> items;
    EXPECT_EQ(settings.GetAlterItems(items), 0);
    CAlterItem first;
    first.name = "涨停";
    first.category = 1;
    first.exchange = 4352;
    first.code = "600000";
    first.status = 2;
    first.sound = 1;
    first.soundPath = "a\\b.wav";
    first.tip = 1;
    // A less-than sign cannot stand bare in XML, so the second condition comes back whole only if
    // it is escaped on writing and decoded on reading.
    first.conditions = {"price>10", "vol<5"};
    // The null entry is not dropped. It keeps its place as an item with empty fields, so positions
    // in the list match those passed in.
    EXPECT_EQ(settings.SetAlterItems({&first, nullptr}), 1);
    ASSERT_EQ(settings.GetAlterItems(items), 2); // a null entry leaves an empty item
    EXPECT_EQ(items[1]->name, "");
    // Callers hand back the items they were given.
    items[0]->tip = 0;
    // The pointers passed in came from the section itself, so the setter must take over their
    // content before it lets go of its old list.
    EXPECT_EQ(settings.SetAlterItems(items), 1);
    EXPECT_EQ(settings.SetAlterResults({"r1", "r2"}), 1);
    std::vector<std::string> results;
    EXPECT_EQ(settings.GetAlterResults(results), 2);
    settings.Save();

    // The new section is built before the assignment destroys the old one, so it finds the alerts
    // because of the Save above.
    section = std::make_unique<CMxQuoteSys>(newStorage(), &urls);
    ASSERT_EQ(section->GetAlterItems(items), 2);
    EXPECT_EQ(items[1]->name, "");
    EXPECT_TRUE(items[1]->conditions.empty());
    const CAlterItem& back = *items[0];
    EXPECT_EQ(back.name, "涨停");
    EXPECT_EQ(back.category, 1);
    EXPECT_EQ(back.exchange, 4352);
    EXPECT_EQ(back.code, "600000");
    EXPECT_EQ(back.status, 2);
    EXPECT_EQ(back.sound, 1);
    EXPECT_EQ(back.soundPath, "a\\b.wav");
    EXPECT_EQ(back.tip, 0);
    EXPECT_EQ(back.conditions, (std::vector<std::string>{"price>10", "vol<5"}));
    EXPECT_EQ(section->GetAlterResults(results), 2);
    EXPECT_EQ(results, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(readFile(defaultPath()), defaultFileAtOpen);
}

TEST_F(SystemSettingsTest, ImportSourcesComeFromTheDefaultsOnly)
{
    defaults =
        R"(<root><SelfStockImport><Item id="5" key="k" program_name="x.exe"/></SelfStockImport></root>)";
    CMxQuoteSys& settings = open(
        R"(<root><SelfStockImport><Item id="7" key="u" program_name="u.exe"/></SelfStockImport></root>)");
    std::vector<CSelfStockImportItem*> items;
    // The built-in entries come first and the file's entry is appended at index 7. The file adds
    // to the built-in list here, unlike a hot key list, which replaces it. The user's entry with
    // id 7 is left out.
    ASSERT_EQ(settings.GetSelfStockImportItems(items), 8); // seven built-in, one of the file
    EXPECT_EQ(items[0]->id, 1);
    EXPECT_EQ(items[0]->key, "通达信");
    EXPECT_EQ(items[0]->program_name, "TdxW.exe");
    EXPECT_EQ(items[7]->id, 5);
    EXPECT_EQ(items[7]->program_name, "x.exe");
}

TEST(ReconnectTimesTest, PiecesOfThreeNumbersInTextOrder)
{
    // A time becomes hours times 10000000 plus minutes times 100000 plus seconds times 1000:
    // 14:5:30 gives 140000000 + 500000 + 30000 = 140530000. A bad piece is dropped on its own, so
    // 1500 goes while the two times before it stay; blanks and empty pieces are passed over. 99999
    // hours would give 999990000000, more than a 32-bit int holds. When no piece is left, the
    // answer is the single default, so these results are not empty.
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"9:30:0,13:0:0,1500", {93000000, 130000000}},
        {"", {90200000}},
        {"14:5:30", {140530000}},
        {"9:30,1:2:3:4", {90200000}},      // not three parts
        {"a:b:c,9:x:0,8:0:0", {80000000}}, // not numbers: skipped
        {"99999:0:0", {90200000}},         // beyond the HHMMSSmmm form
        {" 9:0:0 ,,10:0:0", {90000000, 100000000}},
    };
    for (const auto& [text, times] : cases)
        EXPECT_EQ(CMxQuoteSys::ParseReconnectTimes(text), times) << text;
}

TEST_F(SystemSettingsTest, MarketsWithoutPushCompareByClass)
{
    CMxQuoteSys& settings =
        open(R"(<root><ViDevore><UnsupportAutopushMarket value="8192,,20480"/></ViDevore></root>)");
    // 8192 is 0x2000 and 20480 is 0x5000; the empty piece between them is skipped. The low twelve
    // bits of a market do not count: 0x2101 and 0x2FFF both belong to 0x2000, which is listed, and
    // get 0. 0x1101 belongs to 0x1000, which is not listed, and gets 1.
    const std::vector<std::pair<int, int>> cases = {
        {0x2101, 0}, {0x2000, 0}, {0x2FFF, 0}, {0x5101, 0}, {0x1101, 1}, {0x1100, 1}, {0x6000, 1}};
    for (const auto& [market, supported] : cases)
        EXPECT_EQ(settings.IsAutoPushSupported(market), supported) << std::hex << market;
}

TEST_F(SystemSettingsTest, BuffersOfTheWebUiAndMarketFilter)
{
    CMxQuoteSys& settings = open();
    char buffer[8];
    // The fill makes it visible that a refused call writes nothing, not even a terminating zero.
    std::memset(buffer, '#', sizeof buffer);
    // 13 bytes: equal to the text length is one too few for the terminating zero
    EXPECT_FALSE(settings.GetInitFilterMarkets(buffer, 13));
    EXPECT_EQ(buffer[0], '#');
    EXPECT_FALSE(settings.GetInitFilterMarkets(nullptr, 20));
    // The 13 characters plus the zero: the smallest size that is accepted.
    char wide[14];
    std::memset(wide, '#', sizeof wide);
    EXPECT_TRUE(settings.GetInitFilterMarkets(wide, 14));
    EXPECT_STREQ(wide, "0x2600,0x2700");

    // Zeroed because the next call adds no terminator. Of "UI/UI.zip" four characters arrive,
    // "UI/U", and the fifth byte is still the zero set here. The market filter refuses a buffer
    // that is too small, while this getter cuts the text and answers 1.
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(settings.GetWebUIZipFile(buffer, 4, ""), 1); // cut at size, no zero written
    EXPECT_EQ(std::string(buffer, 5), std::string("UI/U\0", 5));

    language.documents[3023] = "<root/>";
    CMxQuoteSys& bare = open();
    char folder[8] = {};
    // With no WebUIConfig element the caller's default is copied and counts as success. An empty
    // default leaves nothing to give, so GetWebUIModule answers 0.
    EXPECT_EQ(bare.GetWebUIFolder(folder, sizeof folder, "Web"), 1); // the caller's default
    EXPECT_STREQ(folder, "Web");
    EXPECT_EQ(bare.GetWebUIModule(folder, sizeof folder, ""), 0);
}

// The manager builds the section once, on the shipped system defaults of its install folder.
TEST(SystemSettingsServiceTest, ManagerHandsOutOneSection)
{
    const fs::path home =
        fs::temp_directory_path() / ("qv-system-home-" + std::to_string(::getpid()));
    fs::create_directories(home / "system" / "kwoconfig");
    // Set before the service is asked for, so that the manager works in this folder.
    setenv("QUORVIN_HOME", home.c_str(), 1);
    FixtureLanguage language;
    language.documents[3023] = shippedSystemDocument();
    prefstore::setLanguageLibrary(&language);
    auto* config = static_cast<IMxInterfaceMng*>(prefstore::serviceObject("QuoteConfig"));
    ASSERT_NE(config, nullptr);
    IMxQuoteSys* settings = config->GetQuoteSys();
    ASSERT_NE(settings, nullptr);
    // The same pointer twice: callers share one section and see each other's changes.
    EXPECT_EQ(config->GetQuoteSys(), settings);
    EXPECT_EQ(settings->GetExitAppType(), 1);
    EXPECT_EQ(settings->GetTradeName(), "Brokerlink");
    EXPECT_EQ(settings->HasQuoteServer(), 0); // no server document in this install folder
    EXPECT_EQ(settings->SetExitNotify(0), 1);
    // The change made by SetExitNotify has not been saved explicitly, so the file check has to
    // come after this call and before the folder is removed.
    prefstore::CPrefstoreApp::instance().ExitInstance(); // writes the user overlay
    prefstore::CPrefstoreApp::instance().ForgetExitForReload();
    // The language object is local to this test, so its registration must end before the object
    // does.
    prefstore::setLanguageLibrary(nullptr);
    EXPECT_TRUE(fs::exists(home / "system" / "kwoconfig" / "ZelSystemUser.xml"));
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace

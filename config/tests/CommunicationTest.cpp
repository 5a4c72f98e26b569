// The communication section on the server storage: the shipped built-in document, user
// overlays, default files, and the saved passwords protected at rest.
#include "FixtureLanguage.h"
#include "PrefstoreApp.h"
#include "TestPaths.h"
#include "common/Convert.h"
#include "common/Packlet.h"
#include "config/IMxInterfaceMng.h"
#include "protect/SecretStore.h"
#include "sections/CMxCommunication.h"
#include "util/ChineseText.h"

#include "common/XmlTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The largest 32-bit int. GetSwitch answers with it when the kind is known but no layer has a
// switch for it, as for STARMarket (20), while an unknown kind such as 12 gives 0.
constexpr int kUnset = 2147483647;

// The path is built at the first call, so it does not depend on the order in which globals are
// initialised, and later calls get the same folder.
fs::path& home()
{
    static fs::path folder =
        fs::temp_directory_path() / ("qv-comm-home-" + std::to_string(::getpid()));
    return folder;
}

// The install folder is fixed before anything asks for it (the library start below).
class HomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        fs::create_directories(home() / "system" / "kwoconfig");
        // The last argument replaces a value that is already set, so the tests use their own
        // folder even where the variable points to an installation.
        setenv("QUORVIN_HOME", home().c_str(), 1);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the run.
        std::error_code ignored;
        fs::remove_all(home(), ignored);
    }
};
const auto* kHome = ::testing::AddGlobalTestEnvironment(new HomeEnvironment);

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Zeroing the whole record first leaves the fields that are not set below at 0. The network type
// is 2 so that a test can tell it was stored, since a lost value would read as something else.
CommInfo site(int kind, const char* name, const char* ip, int port, int selected = 0)
{
    CommInfo record;
    std::memset(&record, 0, sizeof(record));
    record.kind = kind;
    record.selected = static_cast<uint8_t>(selected);
    std::strcpy(record.name, name);
    std::strcpy(record.ip, ip);
    record.port = static_cast<uint16_t>(port);
    record.networkType = 2;
    return record;
}

// The folder, the key file and the built-in text are set up once for all tests of the suite; the
// two XML files and the language library are fresh for each. SetUp does not open the section: a
// test first writes the files it wants and then calls open(), which reads them.
class CommunicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder() = fs::temp_directory_path() / ("qv-comm-" + std::to_string(::getpid()));
        fs::create_directories(folder());
        // Set before a section can protect a password, so that the key lies in the suite's own
        // folder and goes away with it.
        prefstore::setUserKeyFile((folder() / "key" / "userkey").string());
        // The shipped document, as the language library serves it (GBK).
        builtin() = Convert::utf8_2_gbk(
            readWhole(testpaths::sourceFolder("/lang/resources/xml/3027-server.xml")));
    }
    static void TearDownTestSuite()
    {
        prefstore::setUserKeyFile("");
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
    }
    // The suite's set-up is static and runs before there is a fixture object, so what it shares
    // with the tests sits in function statics.
    static fs::path& folder()
    {
        static fs::path path;
        return path;
    }
    static std::string& builtin()
    {
        static std::string text;
        return text;
    }
    static fs::path defaultPath() { return folder() / "Server.xml"; }
    static fs::path userPath() { return folder() / "ServerUser.xml"; }

    void SetUp() override
    {
        // The folder outlives the single test, so files the previous test wrote would otherwise be
        // read as this one's layers.
        fs::remove(defaultPath());
        fs::remove(userPath());
        // The language object belongs to the fixture and starts empty each time. A test may change
        // or erase this document without touching the shared text in builtin().
        language.documents[3027] = builtin();
        prefstore::setLanguageLibrary(&language);
    }
    void TearDown() override
    {
        // The section works on a plain pointer to the storage, so it has to go first. The language
        // library is unhooked last, just before the fixture that owns it is destroyed.
        section.reset();
        storage.reset();
        prefstore::setLanguageLibrary(nullptr);
    }
    void open()
    {
        storage = std::make_unique<CConfigBase>();
        // Gives the storage its three layers: the built-in document by number, the default file
        // and the user overlay. Either file may be missing.
        storage->Init(3027, defaultPath().string(), userPath().string(), 1);
        section = std::make_unique<CMxCommunication>(storage.get());
        // Can already write to the overlay: with "always" set, the start switches "auto" on, and
        // the section counts as modified straight after open().
        section->Initialise();
    }
    // Saves, ends the section and its storage, and opens both again from the files.
    void reopen()
    {
        // Saving comes first, because changes not yet written would be lost with the storage. What
        // a test reads afterwards can only come from the files.
        section->Save();
        section.reset();
        storage.reset();
        open();
    }
    static void writeUser(const std::string& body)
    {
        // Written as plain text although the section saves its overlay packed, which works because
        // the storage reads both forms.
        std::ofstream(userPath(), std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root>" << body << "</root>";
    }
    static void writeDefault(const std::string& body)
    {
        std::ofstream(defaultPath(), std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root>" << body << "</root>";
    }
    // The user overlay file as text (it is kept packed).
    static std::string userFileText() { return fileText(userPath()); }
    static std::string fileText(const fs::path& path)
    {
        std::string plain;
        const std::string stored = readWhole(path);
        // A result other than 0 means the file is not packed, as with the texts the tests write
        // themselves, so the bytes are returned as stored.
        if (CPacklet::decompressBuffer(stored, plain) != 0)
            return stored;
        return plain;
    }
    int modified() { return section->IsModified(); }

    FixtureLanguage language;
    // Members are destroyed in reverse order, so the section goes before the storage and the
    // storage before the language library. Keep these three in this order.
    std::unique_ptr<CConfigBase> storage;
    std::unique_ptr<CMxCommunication> section;
};

TEST_F(CommunicationTest, KindNamesAndNumbers)
{
    // The trade range runs over many numbers with one name: 1000 and the cells such as 1001 are
    // all "Trade". Going back, that name gives only 1000, so the cell number is lost. Kinds
    // without a name give an empty text.
    const struct {
        int kind;
        const char* name;
    } kinds[] = {
        {1, "Quote"},  {2, "Level2"},   {3, "Info"},     {4, "Center"},    {11, "US"},
        {12, ""},      {13, ""},        {14, "T2"},      {18, "HKLevel2"}, {20, "STARMarket"},
        {999, ""},     {1000, "Trade"}, {1001, "Trade"}, {9000, "Trade"},  {9001, "PrependOrder"},
        {9002, "TUC"}, {9003, ""}};
    for (const auto& row : kinds)
        EXPECT_EQ(CMxCommunication::ServerKindName(row.kind), row.name) << row.kind;
    // Whether case matters depends on the name: "starmarket" and "HKLEVEL2" are found, but "quote"
    // and "tuc" are not. The answer for a name that is not found is 0.
    const struct {
        const char* name;
        int kind;
    } numbers[] = {{"Quote", 1},     {"quote", 0},         {"starmarket", 20},
                   {"HKLEVEL2", 18}, {"autopushinfo", 19}, {"Trade", 1000},
                   {"TUC", 9002},    {"tuc", 0},           {"", 0}};
    for (const auto& row : numbers)
        EXPECT_EQ(CMxCommunication::ServerKindNumber(row.name), row.kind) << row.name;
}

TEST_F(CommunicationTest, ValueSlotsAnswerFromBuiltInDefaultsAndFromTheUserOverlay)
{
    open();
    int display = -1;
    // One table serves both halves of the test: the third column holds the answers without any
    // file, the fourth those with the overlay written below. A new slot needs both values.
    const struct {
        const char* what;
        std::function<int(CMxCommunication&)> read;
        int builtin;
        int user;
    } cases[] = {
        {"heartbeat Quote", [](auto& s) { return s.GetHeartBeat(1); }, 30000, 10000},
        {"heartbeat cell 1", [](auto& s) { return s.GetHeartBeat(1001); }, 60000, 45000},
        {"heartbeat Futures", [](auto& s) { return s.GetHeartBeat(5); }, 10000, 10000},
        {"connect time-out", [](auto& s) { return s.GetConnectTimeOut(); }, 5000, 700},
        {"switch Quote", [](auto& s) { return s.GetSwitch(1); }, 1, 0},
        {"switch HK", [](auto& s) { return s.GetSwitch(6); }, 0, 1},
        {"switch cell", [](auto& s) { return s.GetSwitch(1005); }, 1, 1},
        {"switch STARMarket", [](auto& s) { return s.GetSwitch(20); }, kUnset, kUnset},
        {"switch unknown", [](auto& s) { return s.GetSwitch(12); }, 0, 0},
        {"auto choose best", [](auto& s) { return s.GetAutoChooseBest(); }, 1, 0},
        {"always", [](auto& s) { return s.GetAutoChooseBestAlways(); }, 1, 0},
        {"save account", [](auto& s) { return s.GetSaveAccount(); }, 0, 1},
        {"hide account", [](auto& s) { return s.GetHideAccount(); }, 0, 1},
        {"dynamic key", [](auto& s) { return s.GetSupportDynamicKey(); }, 0, 1},
        {"dynamic key validity", [](auto& s) { return s.GetDynamicKeyValidate(); }, 14400, 60},
        {"info connection", [](auto& s) { return s.GetInfoConnType(); }, 4, 2},
        {"green way", [](auto& s) { return s.GetGreenWaySwitch(); }, 0, 1},
        {"switch network area", [](auto& s) { return s.GetSwitchNetworkArea(); }, 0, 1},
        {"network delay", [](auto& s) { return s.GetNetworkDelayTime(); }, 0, 300},
        {"network area", [&](auto& s) { return s.GetNetworkArea(&display); }, 0, 2},
        {"network area display",
         [&](auto& s) {
             // The call is made for its side result; the value checked here is what it puts into
             // display.
             s.GetNetworkArea(&display);
             return display;
         },
         0, 1},
        {"main connect", [](auto& s) { return s.GetMainConnect(); }, 0, 1000},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.read(*section), row.builtin) << row.what;
    // "always" set: the start switched "auto" on in the overlay.
    EXPECT_EQ(modified(), 1);
    section->Save();
    EXPECT_NE(userFileText().find("AutoChooseBest"), std::string::npos);

    // The section and the storage are ended before the overlay is replaced, so the next open()
    // starts from the new text alone.
    section.reset();
    storage.reset();
    // The Quote heartbeat of 3000 is answered as 10000, so short intervals are raised to that
    // floor, while the time-out of 700 comes back as it is. Futures is not named here and keeps
    // the built-in value. MainConnect holds a kind's name, and "Trade" is returned as 1000.
    writeUser(R"(<Quote><HeartBeat value="3000"/><ConnectTimeOut value="700"/></Quote>
<Trade><HeartBeat value="45000"/></Trade>
<Switch><Quote value="0"/><HK value="1"/><Trade value="1"/></Switch>
<AutoChooseBest auto="0" always="0"/>
<Account><SaveAccount value="1"/><HideAccount value="1"/></Account>
<SupportDynamicKey value="1"/><DynamicKeyValidate value="60"/><InfoConnType value="2"/>
<GreenWay switch="1"/><SwitchNetworkArea value="1"/>
<NetworkArea value="2" display="1" delaytime="300"/><MainConnect value="Trade"/>)");
    open();
    for (const auto& row : cases)
        EXPECT_EQ(row.read(*section), row.user) << row.what;
    EXPECT_EQ(modified(), 0); // "always" is 0: nothing written at start
}

TEST_F(CommunicationTest, DefaultFileReplacesTheBuiltInDocumentAndTheOverlayWins)
{
    // The port field has 16 bits, so 70000 is stored as 70000 - 65536 = 4464.
    writeDefault(R"(<Quote default="A"><site name="A" IP="10.0.0.1" port="1"/>
<site name="B" IP="10.0.0.2" port="70000" NetworkType="1"/><HeartBeat value="20000"/></Quote>
<InfoConnType value="6"/>)");
    // The overlay holds one attribute and no sites. It changes only the name of the default site,
    // and the list of sites still comes from the default file.
    writeUser(R"(<Quote default="B"/>)");
    open();
    CommInfoList sites;
    ASSERT_EQ(section->GetServerList(1, sites), 2);
    EXPECT_STREQ(sites[1]->name, "B");
    EXPECT_EQ(sites[1]->port, 70000 & 0xFFFF);
    EXPECT_EQ(sites[1]->networkType, 1);
    // The flag in the record does not follow the "default" attribute: B is the default site of the
    // kind, and its record still says 0.
    EXPECT_EQ(sites[1]->selected, 0);
    EXPECT_EQ(section->GetHeartBeat(1), 20000);
    EXPECT_EQ(section->GetInfoConnType(), 6);
    EXPECT_EQ(section->GetDefaultSite(1), "B");
    // Elements the default file lacks come from the built-in document.
    EXPECT_EQ(section->GetDynamicKeyValidate(), 14400);
}

// The install folder names its servers in its own default file, the information server among
// them: the section finds every kind's sites there without the language library's document, so
// an installation on other addresses or ports changes its file and nothing else.
TEST_F(CommunicationTest, TheInstallFolderNamesItsServers)
{
    const fs::path shipped = testpaths::installFolder("/system/kwoconfig/Server.xml");
    ASSERT_TRUE(fs::exists(shipped));
    fs::copy_file(shipped, defaultPath(), fs::copy_options::overwrite_existing);
    // Without the built-in document no layer but the copied file can supply a site, so the answers
    // below prove that the file is enough.
    language.documents.erase(3027);
    open();
    struct Case {
        int kind;
        const char* ip;
        int port;
    } cases[] = {{1, "127.0.0.1", 28101}, {3, "127.0.0.1", 28180}, {1000 + 1, "127.0.0.1", 28105}};
    for (const Case& c : cases) {
        CommInfoList sites;
        // Fatal, because the next lines take the first record of the list.
        ASSERT_GE(section->GetServerList(c.kind, sites), 1) << c.kind;
        EXPECT_STREQ(sites[0]->ip, c.ip) << c.kind;
        EXPECT_EQ(sites[0]->port, c.port) << c.kind;
    }
}

TEST_F(CommunicationTest, ServerListsOfTheBuiltInSites)
{
    open();
    CommInfoList sites;
    // -1 is for a number that is no server kind. A known kind without sites, such as 6 below,
    // gives 0.
    EXPECT_EQ(section->GetServerList(12, sites), -1);
    EXPECT_TRUE(sites.empty());

    // The result is the length of the list after the call, not the number of records added, which
    // is why the second call on the same list answers 2.
    ASSERT_EQ(section->GetServerList(1, sites), 1);
    EXPECT_STREQ(sites[0]->name, "行情1");
    EXPECT_STREQ(sites[0]->ip, "127.0.0.1");
    EXPECT_EQ(sites[0]->port, 28101);
    EXPECT_EQ(sites[0]->kind, 1);
    // A second call appends the same cached records again.
    ASSERT_EQ(section->GetServerList(1, sites), 2);
    // Compares pointers: the list points at records the section keeps, so a caller must not delete
    // them.
    EXPECT_EQ(sites[0], sites[1]);

    const struct {
        int kind;
        const char* first;
        int count;
    } lists[] = {{1001, "交易1", 1},   {1002, "期货1", 1}, {1003, "交易1", 1},
                 {2, "level2默认", 3}, {20, "科创板", 1},  {6, nullptr, 0}};
    for (const auto& row : lists) {
        CommInfoList out;
        EXPECT_EQ(section->GetServerList(row.kind, out), row.count) << row.kind;
        if (row.first && !out.empty()) {
            EXPECT_STREQ(out[0]->name, row.first) << row.kind;
            EXPECT_EQ(out[0]->kind, row.kind);
        }
    }
    // The missing cell's fallback is cached under its own key.
    CommInfoList first, second;
    section->GetServerList(1003, first);
    section->GetServerList(1003, second);
    ASSERT_EQ(second.size(), 1u);
    // Equal pointers show that the fallback records were kept and not made anew for the second
    // list.
    EXPECT_EQ(first[0], second[0]);

    CommInfoList all;
    section->GetAllServers(all);
    auto hasKind = [](const CommInfoList& list, int kind) {
        for (const CommInfo* record : list)
            if (record->kind == kind)
                return true;
        return false;
    };
    EXPECT_TRUE(hasKind(all, 20));
    EXPECT_TRUE(hasKind(all, 1001));
    EXPECT_TRUE(hasKind(all, 1002));
    EXPECT_EQ(all.size(), 10u); // Quote, three Level2, Info, Center, Futures, STAR, two cells

    CommInfoList user;
    // There is no overlay, so the built-in sites must not be counted as the user's.
    EXPECT_EQ(section->GetAllUserServers(user), 0);
}

TEST_F(CommunicationTest, UserSitesAreSavedIntoTheOverlayOnly)
{
    writeDefault(R"(<Quote default="A"><site name="A" IP="10.0.0.1" port="1"/></Quote>)");
    // The default names a site the overlay does not have yet. SaveUserServers replaces the sites
    // of the kind later, and this attribute has to come through that unharmed.
    writeUser(R"(<Quote default="我的"><site name="旧" IP="1.1.1.1" port="1"/></Quote>
<STARMarket><site name="S" IP="1.1.1.1" port="1"/></STARMarket>)");
    open();
    CommInfoList user;
    section->GetAllUserServers(user);
    ASSERT_EQ(user.size(), 1u); // STARMarket sites are no user sites
    EXPECT_STREQ(user[0]->name, "旧");

    const CommInfo mine = site(1, "我的", "192.168.1.5", 7709);
    const CommInfo level2 = site(2, "L2", "192.168.1.6", 7710);
    const CommInfo cell = site(1001, "柜台", "192.168.1.7", 7711);
    // The list type holds pointers to records that may be changed, so the constants are cast;
    // SaveUserServers only has to read them.
    CommInfoList list = {const_cast<CommInfo*>(&mine), const_cast<CommInfo*>(&level2),
                         const_cast<CommInfo*>(&cell)};
    // The list mixes three kinds on purpose. Only the records of the kind given, here 1, are
    // stored, and they replace the sites that were there, so the old one is gone from the list
    // below.
    section->SaveUserServers(1, list);
    EXPECT_EQ(modified(), 1);
    CommInfoList quote;
    ASSERT_EQ(section->GetUserServerList(1, quote), 1);
    EXPECT_STREQ(quote[0]->name, "我的");
    EXPECT_EQ(quote[0]->networkType, 2);
    EXPECT_EQ(section->GetDefaultSite(1), "我的"); // the kind's "default" survives

    section->SaveUserServers(1001, list); // a cell the overlay lacks, made from the defaults
    section->SaveUserServers(12, list);   // no such kind: nothing
    reopen();
    CommInfoList quoteAgain, cellSites, defaults;
    ASSERT_EQ(section->GetUserServerList(1, quoteAgain), 1);
    EXPECT_EQ(quoteAgain[0]->port, 7709);
    ASSERT_EQ(section->GetUserServerList(1001, cellSites), 1);
    EXPECT_STREQ(cellSites[0]->name, "柜台");
    EXPECT_EQ(section->GetDefaultSite(1001), "交易1"); // the user cell carries no default
    // The user's sites are not mixed into this list: it still has the one site of the default
    // file.
    EXPECT_EQ(section->GetServerList(1, defaults), 1);
    EXPECT_STREQ(defaults[0]->name, "A");
    // The new port and the new name serve as probes: neither may turn up in the default file after
    // the save.
    const std::string defaultFile = fileText(defaultPath());
    EXPECT_EQ(defaultFile.find("7709"), std::string::npos) << defaultFile;
    EXPECT_EQ(defaultFile.find("我的"), std::string::npos) << defaultFile;
}

TEST_F(CommunicationTest, DefaultSitesReadThroughAllLayersAndSaveIntoTheOverlay)
{
    open();
    std::map<int, std::string> defaults;
    section->GetAllDefaultSites(defaults);
    // Only kinds that name a default site are in the map. Kind 6 has no entry here, and asking for
    // it alone gives an empty text.
    const std::map<int, std::string> expected = {{1, "行情1"},    {2, "Level2DDE"}, {3, "资讯1"},
                                                 {4, "中心端"},   {5, "期货1"},     {20, "科创板"},
                                                 {1001, "交易1"}, {1002, "期货1"}};
    EXPECT_EQ(defaults, expected);
    EXPECT_EQ(section->GetDefaultSite(6), "");
    EXPECT_EQ(section->GetDefaultSite(13), "");
    // Clears the change the start made to the overlay, so that the modified flag below speaks only
    // for SaveDefaultSite.
    section->Save();

    // The last argument marks the record as the chosen one of its kind.
    CommInfo same = site(1, "行情1", "127.0.0.1", 28101, 1);
    CommInfo other = site(1, "行情2", "127.0.0.1", 28102, 1);
    CommInfo cell = site(1002, "期货2", "127.0.0.1", 28105, 1);
    CommInfoList first = {&same};
    CommInfoList empty;
    section->SaveDefaultSite(1, &first, &empty);
    EXPECT_EQ(modified(), 0); // equal to the current default: nothing written
    section->SaveDefaultSite(1, &first, nullptr);
    EXPECT_EQ(modified(), 0);

    CommInfoList second = {&other, &cell};
    // Both lists choose a site for kind 1, "行情1" in the first and "行情2" in the second. Kind 1001
    // is in neither, so its default stays.
    section->SaveDefaultSites(&first, &second); // the second list wins
    EXPECT_EQ(modified(), 1);
    reopen();
    EXPECT_EQ(section->GetDefaultSite(1), "行情2");
    EXPECT_EQ(section->GetDefaultSite(1002), "期货2");
    EXPECT_EQ(section->GetDefaultSite(1001), "交易1");
}

TEST_F(CommunicationTest, OptionTableFromTheFirstLayerThatHasIt)
{
    open();
    const auto& configs = section->GetServerConfigs();
    ASSERT_EQ(configs.size(), 17u);
    EXPECT_EQ(configs[0].kind, 1000);
    EXPECT_EQ(configs[1].kind, 1);
    EXPECT_STREQ(configs[1].caption, "行情");
    EXPECT_EQ(section->GetServerConfig(3)->testSpeed, 0); // Info: never a speed test
    EXPECT_EQ(section->GetServerConfig(14)->testSpeed, 0);
    EXPECT_EQ(section->GetServerConfig(6)->value, 0);
    EXPECT_TRUE(section->HasServerConfig(19));
    EXPECT_FALSE(section->HasServerConfig(20));
    std::string caption;
    section->GetKindCaption(19, caption);
    EXPECT_EQ(caption, "资讯主推");
    // The map has as many entries as the table, so no kind stands in the table twice.
    std::map<int, int> switches;
    section->GetAllSwitches(switches);
    EXPECT_EQ(switches.size(), 17u);
    EXPECT_EQ(switches[1000], 1);
    EXPECT_EQ(switches[6], 0);

    section.reset();
    storage.reset();
    // "starmarket" is recognised in lower case and becomes kind 20, but "quote" is not and stays
    // in the table as kind 0, by the same rules as ServerKindNumber.
    writeUser(R"(<Switch><starmarket value="1" Caption="一二三四五六七八九十x"/>
<quote value="x" TestSpeed="0"/><Center value="1" TestSpeed="1" LegalizeType="1" Caption="C"/>
<PrependOrder TestSpeed="1" Caption="P"/></Switch>)");
    open();
    ASSERT_EQ(section->GetServerConfigs().size(), 4u); // not merged with the defaults
    // A missing TestSpeed counts as 1, as the first row shows. Center and PrependOrder say 1 and
    // still get 0, because these kinds are not speed-tested. A value that is no number, or is
    // missing, becomes 0.
    const struct {
        int index;
        int kind;
        const char* caption;
        int value;
        int testSpeed;
        int legalizeType;
    } rows[] = {{0, 20, "一二三四五六七八九十", 1, 1, 0}, // cut to 19 bytes below
                {1, 0, nullptr, 0, 0, 0},                 // kind 0: the default caption
                {2, 4, "C", 1, 0, 1},
                {3, 9001, "P", 0, 0, 0}};
    for (const auto& row : rows) {
        const ServerConfig& config = section->GetServerConfigs()[row.index];
        EXPECT_EQ(config.kind, row.kind) << row.index;
        const std::string caption =
            row.caption ? row.caption : CMxCommunication::DefaultKindCaption(0);
        // The caption keeps 19 bytes. In GBK the ten characters take 20, so the last one loses its
        // second byte; the cut goes by bytes and not by characters.
        EXPECT_EQ(std::string(config.caption), caption.substr(0, 19)) << row.index;
        EXPECT_EQ(config.value, row.value) << row.index;
        EXPECT_EQ(config.testSpeed, row.testSpeed) << row.index;
        EXPECT_EQ(config.legalizeType, row.legalizeType) << row.index;
    }
    // The overlay has "quote" and not "Quote", so this read passes over it and finds the 1 of the
    // built-in document.
    EXPECT_EQ(section->GetSwitch(1), 1); // the read of a single switch goes through all layers
    EXPECT_EQ(section->GetSwitch(20), kUnset); // key paths compare names exactly
}

TEST_F(CommunicationTest, ProxyIsSavedProtectedAndReadBack)
{
    open();
    CommProxyInfo proxy;
    // The whole record is compared with memcmp further down, padding included, so every byte needs
    // a known value first.
    std::memset(&proxy, 0, sizeof(proxy));
    EXPECT_EQ(section->GetProxy(nullptr), 0);
    // The 0 says that no proxy is stored. The green channel's fields are filled all the same.
    EXPECT_EQ(section->GetProxy(&proxy), 0);
    EXPECT_STREQ(proxy.greenWayIp, "127.0.0.1");
    EXPECT_EQ(proxy.greenWayPort, 11111);
    // Takes the start's own change out of the modified flag, so that the next check sees only what
    // SetProxy does.
    section->Save();

    section->SetProxy(&proxy); // equal to what is stored: nothing written
    EXPECT_EQ(modified(), 0);

    std::strcpy(proxy.userName, "proxyuser");
    std::strcpy(proxy.userPwd, "Pr0xy-Secret");
    std::strcpy(proxy.ip, "10.1.2.3");
    proxy.port = 1080;
    proxy.proxyType = 2;
    proxy.enable = 1;
    section->SetProxy(&proxy);
    EXPECT_EQ(modified(), 1);
    // Reading back from the files proves that the protected password can be turned into clear text
    // by a new section, not just by the one that wrote it.
    reopen();
    const std::string file = userFileText();
    EXPECT_EQ(file.find("Pr0xy-Secret"), std::string::npos) << file;
    EXPECT_NE(file.find(prefstore::kProtectedMarker), std::string::npos) << file;

    CommProxyInfo read;
    std::memset(&read, 0, sizeof(read));
    ASSERT_EQ(section->GetProxy(&read), 1);
    // Compares the record as a whole, so a field that is not saved or not read back shows here
    // even if no line names it.
    EXPECT_EQ(std::memcmp(&read, &proxy, sizeof(read)), 0);
    EXPECT_STREQ(read.userPwd, "Pr0xy-Secret");

    // Only the green channel port differs: the proxy is rewritten, the green channel is not.
    read.greenWayPort = 12345;
    section->SetProxy(&read);
    EXPECT_EQ(modified(), 1);
    // Looks into the user layer alone; through all layers the built-in entry could be found and
    // hide a missing or a needless write.
    EXPECT_EQ(storage->FindNode("//GreenWay", LAYER_USER), nullptr);

    section->RemoveProxy();
    CommProxyInfo none;
    std::memset(&none, 0, sizeof(none));
    EXPECT_EQ(section->GetProxy(&none), 0);
}

TEST_F(CommunicationTest, ProxyWithoutAddressFillsTheSwitchesOnly)
{
    // There is no address element inside, so GetProxy returns 0, yet it has filled in the two
    // attributes. The result speaks for the address and not for whether the record was touched.
    writeUser(R"(<Proxy enable="1" useChannel="3"/>)");
    open();
    CommProxyInfo proxy;
    std::memset(&proxy, 0, sizeof(proxy));
    EXPECT_EQ(section->GetProxy(&proxy), 0);
    EXPECT_EQ(proxy.enable, 1);
    EXPECT_EQ(proxy.useChannel, 3);
}

TEST_F(CommunicationTest, ClearPasswordsOfOlderFilesAreReadAndProtectedAtTheNextSave)
{
    // These passwords carry no marker. A value without it is taken as clear text, which keeps
    // files readable that were written before passwords were protected.
    writeUser(
        R"(<Proxy enable="1"><addr type="1" IP="h" port="8" username="u" userpwd="clear-proxy"/></Proxy>
<Account><Level2Acc name="l2" pwd="clear-l2"/><HKLevel2Acc name="hk" pwd="clear-hk"/></Account>
<RegisterAccount><QuorvinRegisterAccount name="r" pwd="clear-reg" pwd_md5="d" nick_name="n"/></RegisterAccount>)");
    open();
    std::string name, password;
    ASSERT_TRUE(section->GetLevel2Account(name, password));
    EXPECT_EQ(password, "clear-l2");
    ASSERT_TRUE(section->GetHKLevel2Account(name, password));
    EXPECT_EQ(password, "clear-hk");
    CommProxyInfo proxy;
    std::memset(&proxy, 0, sizeof(proxy));
    ASSERT_EQ(section->GetProxy(&proxy), 1);
    EXPECT_STREQ(proxy.userPwd, "clear-proxy");
    std::vector<std::string> accounts;
    ASSERT_EQ(section->GetRegisterAccounts(&accounts), 1);
    // The list is flat, with four texts for each account: name, password, digest and nickname.
    // Index 1 is the password of the first account.
    EXPECT_EQ(accounts[1], "clear-reg");

    // No password is set in between, so it is the save itself that protects all four, also where
    // the user changed nothing.
    reopen();
    const std::string file = userFileText();
    for (const char* secret : {"clear-proxy", "clear-l2", "clear-hk", "clear-reg"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret << "\n" << file;
    ASSERT_TRUE(section->GetLevel2Account(name, password));
    EXPECT_EQ(password, "clear-l2");
    accounts.clear();
    section->GetRegisterAccounts(&accounts);
    EXPECT_EQ(accounts[1], "clear-reg");
}

TEST_F(CommunicationTest, Level2AccountsAndAccountFlags)
{
    open();
    // The same text stays in both when a read fails: a caller's values are overwritten only on
    // success.
    std::string name = "unchanged", password = "unchanged";
    EXPECT_FALSE(section->GetLevel2Account(name, password));
    EXPECT_EQ(name, "unchanged");
    section->SetLevel2Account("张三", "L2-pass");
    section->SetHKLevel2Account("hkuser", "HK-pass");
    section->SetLevel2Account("张三", "L2-pass2"); // the same entry is rewritten
    // The result 1 means the setting now has this value, not that something was written.
    EXPECT_EQ(section->SetSaveAccount(0), 1);      // equal: nothing written
    EXPECT_EQ(section->SetHideAccount(1), 1);
    reopen();
    ASSERT_TRUE(section->GetLevel2Account(name, password));
    EXPECT_EQ(name, "张三");
    EXPECT_EQ(password, "L2-pass2");
    ASSERT_TRUE(section->GetHKLevel2Account(name, password));
    EXPECT_EQ(password, "HK-pass");
    EXPECT_EQ(section->GetHideAccount(), 1);
    EXPECT_EQ(section->GetSaveAccount(), 0);
    const std::string file = userFileText();
    // The first password is the beginning of the second, so this one search covers both.
    EXPECT_EQ(file.find("L2-pass"), std::string::npos);
    EXPECT_EQ(file.find("HK-pass"), std::string::npos);
    EXPECT_NE(file.find("pwd=\"{qvp1}"), std::string::npos) << file;
}

TEST_F(CommunicationTest, RegisteredAccountsKeepTheLoginChoices)
{
    open();
    // The login choices are stored on the "RegisterAccount" element, and the setters do not create
    // it. SetRegisterAccounts does, so it has to come first.
    EXPECT_FALSE(section->SetLastLoginName("a")); // no "RegisterAccount" in a fresh overlay
    EXPECT_FALSE(section->SetAutoLogin(1));
    std::string last;
    EXPECT_FALSE(section->GetLastLoginName(last));

    const std::vector<std::string> texts = {"u1", "p1", "m1", "n1", "u2", "p2", "m2", "n2"};
    EXPECT_FALSE(section->SetRegisterAccounts(&texts, 0));
    ASSERT_TRUE(section->SetRegisterAccounts(&texts, 2));
    ASSERT_TRUE(section->SetLastLoginName("u2"));
    ASSERT_TRUE(section->SetLastCodeLoginName("13800000000"));
    // Any number other than 0 switches it on.
    ASSERT_TRUE(section->SetAutoLogin(5));
    ASSERT_TRUE(section->SetSavePwd(1));

    // Replacing the accounts keeps the last login and both flags.
    const std::vector<std::string> again = {"u3", "p3", "m3", "n3", "u1", "p1", "m1", "n1"};
    ASSERT_TRUE(section->SetRegisterAccounts(&again, 2));
    reopen();
    std::vector<std::string> read;
    EXPECT_EQ(section->GetRegisterAccounts(&read), 2);
    EXPECT_EQ(read, again);
    ASSERT_TRUE(section->GetLastLoginName(last));
    EXPECT_EQ(last, "u2");
    ASSERT_TRUE(section->GetLastCodeLoginName(last));
    EXPECT_EQ(last, "13800000000");
    EXPECT_TRUE(section->GetAutoLogin());
    EXPECT_TRUE(section->GetSavePwd());
    EXPECT_FALSE(section->GetSaveCodeLogin());
    const std::string file = userFileText();
    // The quotes are part of the search, because the two letters alone could turn up by chance
    // inside a protected value.
    EXPECT_EQ(file.find("\"p3\""), std::string::npos) << file;
    EXPECT_NE(file.find("pwd_md5=\"m3\""), std::string::npos) << file; // digests as given

    ASSERT_TRUE(section->SetAutoLogin(0));
    EXPECT_FALSE(section->GetAutoLogin());

    // Fewer texts than the count announces: refused, nothing read past the end or written.
    section->Save();
    // Two accounts need eight texts and there are five. The size is checked before anything is
    // changed, so the two accounts stored earlier are still there at the end.
    const std::vector<std::string> shortList = {"u9", "p9", "m9", "n9", "u8"};
    EXPECT_FALSE(section->SetRegisterAccounts(&shortList, 2));
    EXPECT_FALSE(section->SetRegisterAccounts(nullptr, 1));
    EXPECT_EQ(modified(), 0);
    read.clear();
    EXPECT_EQ(section->GetRegisterAccounts(&read), 2);
}

TEST_F(CommunicationTest, AccountEntriesPerCell)
{
    open();
    std::string name, type, cell;
    EXPECT_FALSE(section->GetFirstAccInfo(name, type, cell));
    // An empty addition succeeds even with a null list, whereas SetRegisterAccounts refuses a
    // count of 0.
    EXPECT_TRUE(section->AddAccInfos(nullptr, 0));
    // Three texts make an entry: name, type and cell. The third entry repeats the first, so the
    // old one is taken out and the new one added at the end, which leaves a2 before a1.
    const std::vector<std::string> texts = {"a1", "0", "1", "a2", "1", "2", "a1", "0", "1"};
    ASSERT_TRUE(section->AddAccInfos(&texts, 3)); // the repeated entry is kept once, last
    std::vector<std::string> all;
    // The last argument picks the cell, and an empty text picks all of them.
    EXPECT_EQ(section->GetAccInfos(&all, ""), 2);
    EXPECT_EQ(all, (std::vector<std::string>{"a2", "1", "2", "a1", "0", "1"}));
    std::vector<std::string> cellTwo;
    EXPECT_EQ(section->GetAccInfos(&cellTwo, "2"), 1);
    ASSERT_TRUE(section->GetFirstAccInfo(name, type, cell));
    EXPECT_EQ(name, "a2");

    section->Save();
    // Two entries need six texts and there are four, so nothing is taken over, not even the
    // complete first entry.
    const std::vector<std::string> shortList = {"b1", "0", "1", "b2"};
    EXPECT_FALSE(section->AddAccInfos(&shortList, 2));
    EXPECT_EQ(modified(), 0);

    EXPECT_EQ(section->ClearAccInfos(), 1);
    all.clear();
    EXPECT_EQ(section->GetAccInfos(&all, ""), 0);
}

TEST_F(CommunicationTest, RiskChecksNetworkAreasAndAuthorisation)
{
    open();
    EXPECT_TRUE(section->AddRiskCheck("abc"));
    section->Save();
    // Adding ignores case and finds "abc" already there, so nothing is written. Asking does not
    // ignore case, which is why "ABC" is not found two lines further on.
    EXPECT_TRUE(section->AddRiskCheck("ABC"));
    EXPECT_EQ(modified(), 0);
    EXPECT_TRUE(section->HasRiskCheck("abc"));
    EXPECT_FALSE(section->HasRiskCheck("ABC"));

    std::vector<NetworkAreaItem*> areas;
    ASSERT_EQ(section->GetNetworkAreaTypes(areas), 2);
    EXPECT_EQ(areas[1]->id, 2);
    EXPECT_EQ(areas[1]->caption, "中国联通,网通");
    EXPECT_EQ(areas[0]->description, "中国电信(宽带,ADSL及拨号)");
    std::vector<NetworkAreaItem*> again;
    section->GetNetworkAreaTypes(again);
    // The vectors hold pointers to items the section keeps, and equal vectors show that the second
    // call made no new ones.
    EXPECT_EQ(again, areas); // read once, the same items
    EXPECT_EQ(section->GetNetworkAreaCaption(1), "中国电信");
    // Ids that are in no entry, here 0 and 99, share one caption.
    EXPECT_EQ(section->GetNetworkAreaCaption(0), section->GetNetworkAreaCaption(99));

    EXPECT_EQ(section->SetNetworkArea(2, 0), 1);
    section->Save();
    // The call succeeds, but the overlay is not marked as modified, because both the area and the
    // display flag are already stored.
    EXPECT_EQ(section->SetNetworkArea(2, 0), 1);
    EXPECT_EQ(modified(), 0);
    int display = -1;
    EXPECT_EQ(section->GetNetworkArea(&display), 2);
    EXPECT_EQ(display, 0);

    const std::string items[] = {"appid=xrhhg0",      "appsecret=qorblemix7",
                                 "identifytype=1",    "username=guest",
                                 "password=907381",   "mac=%s",
                                 "producttype=1",     "os=1",
                                 "productname=ploxpc"};
    std::string expected;
    // The separator follows each item, the last one included, so code that splits the text finds
    // an empty piece at the end. The %s in one of the items is handed back unfilled.
    for (const std::string& item : items)
        expected += item + '\x01';
    EXPECT_EQ(section->GetLegalizeString(), expected);
    EXPECT_EQ(section->GetLegalizeKey(), "pelkora@4");
    EXPECT_STREQ(section->GetH5SdkAppKey(), "4f1c9e7a-2b6d-4e80-9a3f-7c5d1e0b8a26");
    EXPECT_STREQ(section->GetH5SdkSecret(), "b83e0d5c-6a19-47f2-8e4b-1d2c9f7a3e50");
}

TEST_F(CommunicationTest, AuthorisationFromTheOverlayAndSdkKeysOnceTheyAppear)
{
    std::string document = builtin();
    const size_t sdk = document.find("<H5SDKConfig");
    // Cuts the element from its opening bracket to the end of "/>", which is two characters long.
    // The work is done on a copy, because builtin() is shared by the whole suite.
    document.erase(sdk, document.find("/>", sdk) + 2 - sdk);
    language.documents[3027] = document;
    writeUser(
        R"(<LegalizeString key="k2" separate="0x2C"><Item value="a=1"/><Item value="b=2"/></LegalizeString>)");
    open();
    EXPECT_EQ(section->GetLegalizeString(), "a=1,b=2,");
    EXPECT_EQ(section->GetLegalizeKey(), "k2");
    // A missing entry gives an empty text and not a null pointer.
    EXPECT_STREQ(section->GetH5SdkAppKey(), "");
    TiXmlElement sdkElement("H5SDKConfig");
    sdkElement.SetAttribute("app_key", "later-key");
    // InsertEndChild puts a copy into the tree, so the local element may go at the end of the
    // test. The lookup above found nothing and that result is not kept, so the next call sees the
    // new element.
    storage->GetDocument(LAYER_USER)->RootElement()->InsertEndChild(sdkElement);
    EXPECT_STREQ(section->GetH5SdkAppKey(), "later-key");
    EXPECT_STREQ(section->GetH5SdkSecret(), "");
}

TEST_F(CommunicationTest, SlotsInTheOrderOtherModulesCall)
{
    open();
    IMxCommunication* communication = section.get();
    using IntSlot = int (*)(IMxCommunication*);
    // Reads the table of virtual functions through the pointer at the start of the object, as
    // modules built against the interface do. A slot is the function's place in that table, so a
    // virtual function inserted in the middle of IMxCommunication moves the later ones and breaks
    // those modules.
    IntSlot* table = *reinterpret_cast<IntSlot**>(communication);
    // The functions are called with the object alone and an int result, so only slots that take no
    // further arguments can be listed. Slot 14, for example, gives the connect time-out of 5000.
    const struct {
        int slot;
        int value;
    } slots[] = {{1, 1}, {11, 1}, {14, 5000}, {21, 0}, {49, 14400}, {50, 4}, {54, 0}, {65, 1}};
    for (const auto& row : slots)
        EXPECT_EQ(table[row.slot](communication), row.value) << row.slot;
}

TEST_F(CommunicationTest, TraditionalSystemShowsNamesInBig5AndStoresThemInGbk)
{
    // Set before open(), so that the section works under it from the start. It holds for the whole
    // process, and the last line has to lift it again for the tests that follow.
    util::overrideTraditionalChineseSystem(true);
    open();
    std::string shown, other;
    // Takes the literals as GBK, the same encoding the built-in document was converted to, so that
    // shown is exactly what the section should hand out.
    GbkToBig5("行情1", shown);
    GbkToBig5("行情2", other);
    CommInfoList sites;
    ASSERT_EQ(section->GetServerList(1, sites), 1);
    EXPECT_EQ(std::string(sites[0]->name), shown);
    EXPECT_EQ(section->GetDefaultSite(1), shown);
    section->Save();
    CommInfo same = site(1, shown.c_str(), "127.0.0.1", 28101, 1);
    CommInfoList first = {&same}, empty;
    section->SaveDefaultSite(1, &first, &empty);
    EXPECT_EQ(modified(), 0); // converted names on both sides compare equal
    CommInfo chosen = site(1, other.c_str(), "127.0.0.1", 28102, 1);
    CommInfoList second = {&chosen};
    section->SaveDefaultSite(1, &first, &second);
    // Goes past the section to the stored text. The name was given in Big5 and lies in the overlay
    // in GBK, so the file does not depend on the system that wrote it.
    EXPECT_EQ(storage->GetString("//Quote", "default", "", "", "", LAYER_USER), "行情2");
    EXPECT_EQ(section->GetDefaultSite(1), other);
    util::overrideTraditionalChineseSystem(std::nullopt);
}

// Through the manager, as other modules get it: slot 8 on the server storage of the install
// folder, built once, its overlay written with the passwords protected at the library's end.
TEST(CommunicationManagerTest, SlotEightBuildsTheSectionOnTheServerStorage)
{
    // This test has no fixture and sets up the language library and the key file itself. The
    // object is local, so the service must be ended and the pointer cleared before the test
    // returns.
    FixtureLanguage language;
    language.documents[3027] = Convert::utf8_2_gbk(
        readWhole(testpaths::sourceFolder("/lang/resources/xml/3027-server.xml")));
    // The manager also reads the list of code tables when it starts, so a document for it must
    // exist; an empty one will do.
    language.documents[3023] = R"(<?xml version="1.0" encoding="GB2312"?>
<root><code_convert_config/></root>)";
    prefstore::setUserKeyFile((home() / "key" / "userkey").string());
    prefstore::setLanguageLibrary(&language);
    auto* config = static_cast<IMxInterfaceMng*>(prefstore::serviceObject("QuoteConfig"));
    ASSERT_NE(config, nullptr);
    IMxCommunication* communication = config->GetCommunication();
    ASSERT_NE(communication, nullptr);
    EXPECT_EQ(config->GetCommunication(), communication);
    EXPECT_EQ(communication->GetConnectTimeOut(), 5000);
    CommInfoList sites;
    ASSERT_EQ(communication->GetServerList(1001, sites), 1);
    EXPECT_EQ(sites[0]->port, 28105);
    communication->SetLevel2Account("manager-user", "manager-secret");
    // Nothing calls Save() here: ending the service is what writes the overlay, so the file can be
    // read only after this. The second call allows a later start in the same process.
    prefstore::CPrefstoreApp::instance().ExitInstance();
    prefstore::CPrefstoreApp::instance().ForgetExitForReload();

    std::string plain;
    ASSERT_EQ(CPacklet::decompressBuffer(
                  readWhole(home() / "system" / "kwoconfig" / "ServerUser.xml"), plain),
              0);
    // The account's name stays readable in the file. Only the password is protected, and the
    // marker shows that it was stored that way and not left out.
    EXPECT_NE(plain.find("manager-user"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("manager-secret"), std::string::npos) << plain;
    EXPECT_NE(plain.find(prefstore::kProtectedMarker), std::string::npos) << plain;
    prefstore::setLanguageLibrary(nullptr);
    prefstore::setUserKeyFile("");
}

} // namespace

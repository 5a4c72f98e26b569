// "自定义信息管理" against the HTTP peer's information-centre route: an upload from one install
// folder and a download into another give the same colours, marks and groups; the checks, the
// size limit, the summary texts, the id file and the answers that must not replace user data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "MemoryWatchLists.h"
#include "TestFolder.h"
#include "common/HttpHelper.h"
#include "common/Packlet.h"
#include "handlers/UserDataHandlers.h"
#include "peerkit/HttpPeer.h"
#include "platform/sys/Codepage.h"
#include "platform/winctrl.h"
#include "userdata/UserDataTransfer.h"

using namespace tools;

namespace {

// Reads in binary so that "\r\n" can be compared byte for byte. A file that does not exist reads
// as an empty string, which is why the tests ask std::filesystem::exists when absence matters.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Creates the parent folders and replaces any earlier content. The stream is a temporary that
// closes at the end of its statement, so the bytes are in the file before the next line of a test
// runs.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Turns the names of an expected map from GBK into UTF-8, the form in which the peer's state holds
// them. The input is a copy of the name because the output goes into the same string.
std::map<int, std::string> utf8(std::map<int, std::string> groups)
{
    for (auto& [id, name] : groups)
        platform::sys::gbkToUtf8(std::string(name), name);
    return groups;
}

// One computer: its install folder, watch lists and information-core service.
struct Computer {
    TestFolder folder;
    tools_test::MemoryWatchLists watchLists;
    std::unique_ptr<newsgrove::CInformationCore> core;
    std::vector<std::pair<std::string, unsigned>> boxes;
    int reloads = 0, linkages = 0;
    bool loggedIn = true;

    // The returned setup refers back to this Computer through bare pointers and callbacks that
    // capture this. The Computer must outlive the setups and transfers made from it and stay at
    // its address.
    UserDataSetup setup(const std::string& address, const std::string& customer = "C001")
    {
        // A second call replaces the service, so a setup from an earlier call then points to a
        // destroyed core. A test that calls again must use the new setup, as the "no server" cases
        // do with s = c.setup("").
        core = std::make_unique<newsgrove::CInformationCore>(
            [address](const std::string& body, int, std::string& reply) {
                // An empty address fails the call without any HTTP traffic; this plays the
                // computer that has no connection.
                return !address.empty() && HttpHelper::getInstance()->post(address, body, reply);
            },
            [this] { return loggedIn; });
        UserDataSetup s;
        s.core = core.get();
        s.saveColors = s.saveMarks = [] {};
        // Colours and marks raise one shared counter, so a download of both is expected to end at
        // 2.
        s.reloadColors = s.reloadMarks = [this] { ++reloads; };
        s.infoConnType = [] { return 4; };
        s.watchLists = &watchLists;
        s.linkage = [this] { ++linkages; };
        s.customer = customer;
        s.colorFile = folder.file("system/kwoconfig/ColorFont/ZelColorUser.xml");
        s.markFile = folder.file("system/kwoconfig/ZelCodeMarkUser.xml");
        s.idFile = folder.file("system/kwosetting/BlockNameToID.fi");
        // The id file's folder exists from the start but the file does not, so the first upload
        // has to create it.
        std::filesystem::create_directories(folder.file("system/kwosetting"));
        s.box = [this](const std::string& text, unsigned icon) { boxes.push_back({text, icon}); };
        return s;
    }
};

const std::string kColors = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root><Scheme name=\"黑色\"/></root>\n";
const std::string kMarks = "<?xml version=\"1.0\"?>\n<root><Mark code=\"600000\" type=\"2\"/></root>\n";
// The kinds are bits: they can be joined for one call, and 0 means that nothing was chosen.
constexpr int kAll = CUserDataTransfer::Groups | CUserDataTransfer::Colors | CUserDataTransfer::Marks;

} // namespace

struct UserDataTransferTest : ::testing::Test {
    void SetUp() override
    {
        // The state is shared with the peer's handlers. Tests use it to count requests by function
        // number, to read the stored groups and to put a broken answer in place of the real one.
        state = peerhandlers::addUserDataRoutes(peer);
        ASSERT_TRUE(peer.start().success);
        address = peer.baseUrl() + peerhandlers::informationCorePath;
    }
    peerkit::HttpPeer peer;
    std::shared_ptr<peerhandlers::UserDataState> state;
    std::string address;
};

TEST_F(UserDataTransferTest, UploadThenDownloadOnAnotherComputerGivesTheSameData)
{
    Computer first;
    UserDataSetup firstSetup = first.setup(address);
    writeFile(firstSetup.colorFile, kColors);
    writeFile(firstSetup.markFile, kMarks);
    first.watchLists.groups = {{"自选股", {{0, common::MARKET_SH, "600000"}, {0, common::MARKET_SZ, "300750"}}},
                               {"科技", {{0, common::MARKET_BJ, "830799"}}}};
    CUserDataTransfer upload(firstSetup);
    upload.Upload(kAll);
    ASSERT_EQ(first.boxes.size(), 1u);
    EXPECT_EQ(first.boxes[0].first, "颜色字体 代码标记 自选板块 上传成功");
    // A summary comes with icon value 0, while a failed check comes with MB_ICONWARNING.
    EXPECT_EQ(first.boxes[0].second, 0u);
    // The id file did not exist; the upload wrote it with the server's ids.
    EXPECT_EQ(readFile(firstSetup.idFile), "[C001]\r\n自选股=1\r\n科技=2\r\n");

    Computer second;
    UserDataSetup secondSetup = second.setup(address);
    writeFile(secondSetup.colorFile, "<root><Scheme name=\"白色\"/></root>");
    // One group shares its name with an uploaded one but has other content, and one exists only
    // here. Together with 自选股, which this computer lacks, they cover replacing, keeping and
    // adding.
    second.watchLists.groups = {{"科技", {{0, common::MARKET_SH, "601398"}}}, {"本地", {}}};
    CUserDataTransfer download(secondSetup);
    download.Download(kAll);
    ASSERT_EQ(second.boxes.size(), 1u);
    EXPECT_EQ(second.boxes[0].first, "颜色字体 代码标记 自选板块 下载成功！");
    EXPECT_EQ(readFile(secondSetup.colorFile), kColors);
    // This computer had no mark file before, so the download also creates a file and does not only
    // replace one.
    EXPECT_EQ(readFile(secondSetup.markFile), kMarks);
    EXPECT_FALSE(std::filesystem::exists(secondSetup.colorFile + ".tmp"));
    EXPECT_EQ(second.reloads, 2);
    EXPECT_EQ(second.linkages, 1);
    ASSERT_EQ(second.watchLists.groups.size(), 3u);
    EXPECT_EQ(second.watchLists.groups[0].second, first.watchLists.groups[1].second); // 科技 replaced
    EXPECT_EQ(second.watchLists.groups[1].first, "本地");                              // kept
    // A new group goes behind the existing ones although its id, 1, is lower than that of 科技.
    EXPECT_EQ(second.watchLists.groups[2].first, "自选股");
    EXPECT_EQ(second.watchLists.groups[2].second, first.watchLists.groups[0].second);
    // 本地 has no id on the server and therefore gets no line in the file.
    EXPECT_EQ(readFile(secondSetup.idFile), "[C001]\r\n自选股=1\r\n科技=2\r\n");

    // A second upload of renamed groups renames them on the server by their ids.
    first.watchLists.groups[1].first = "科技股";
    // Pairing the new name with id 2 is what makes the next upload a rename: the server ends with
    // ids 1 and 2, not with a third group. The [C002] section is there to show that another
    // customer's lines survive.
    writeFile(firstSetup.idFile, "[C001]\r\n自选股=1\r\n科技股=2\r\n[C002]\r\nX=9\r\n");
    first.boxes.clear();
    upload.Upload(CUserDataTransfer::Groups);
    EXPECT_EQ(first.boxes.at(0).first, "自选板块 上传成功");
    EXPECT_EQ(state->groups("C001"), utf8({{1, "自选股"}, {2, "科技股"}}));
    // The customer's section is taken out of its old place and written again at the end, so [C002]
    // now comes first.
    EXPECT_EQ(readFile(firstSetup.idFile), "[C002]\r\nX=9\r\n[C001]\r\n自选股=1\r\n科技股=2\r\n");
}

TEST_F(UserDataTransferTest, FailedChecksShowTheirMessageAndSendNothing)
{
    struct Case {
        const char* name;
        bool upload;
        int kinds;
        // Runs after the setup is made and before the transfer is built from it, so it may alter
        // the setup or replace it altogether.
        std::function<void(Computer&, UserDataSetup&)> change;
        const char* message;
    } const cases[] = {
        {"no kind", true, 0, {}, " 未选择上传数据类型！ "},
        {"no kind", false, 0, {}, " 未选择下载数据类型！ "},
        {"connection type", true, kAll, [](Computer&, UserDataSetup& s) { s.infoConnType = [] { return 2; }; },
         " 通讯设置出现错误，无法使用该功能！"},
        {"no section", false, kAll, [](Computer&, UserDataSetup& s) { s.infoConnType = nullptr; },
         " 通讯设置出现错误，无法使用该功能！"},
        {"no server", true, kAll, [](Computer& c, UserDataSetup& s) { s = c.setup(""); },
         " 中心服务器连接未建立，无法上传数据！ "},
        {"no server", false, kAll, [](Computer& c, UserDataSetup& s) { s = c.setup(""); },
         " 中心服务器连接未建立，无法下载数据！ "},
        {"no trading", true, kAll, [](Computer& c, UserDataSetup&) { c.loggedIn = false; }, " 未登录交易，无法上传数据！"},
        {"no customer", false, kAll, [this](Computer& c, UserDataSetup& s) { s = c.setup(address, ""); },
         " 未登录交易，无法下载数据！"},
    };
    for (const Case& c : cases) {
        Computer computer;
        UserDataSetup setup = computer.setup(address);
        writeFile(setup.colorFile, kColors);
        // The "no kind" rows have an empty function, and calling an empty std::function throws.
        if (c.change)
            c.change(computer, setup);
        peer.clearRequests();
        CUserDataTransfer transfer(setup);
        c.upload ? transfer.Upload(c.kinds) : transfer.Download(c.kinds);
        // The lines below index the first box. A failure here ends the whole test, not just this
        // row, so the row's name is put in the message.
        ASSERT_EQ(computer.boxes.size(), 1u) << c.name;
        EXPECT_EQ(computer.boxes[0].first, c.message) << c.name;
        EXPECT_EQ(computer.boxes[0].second, unsigned(MB_ICONWARNING)) << c.name;
        for (int function : {50610, 50611, 50630, 50631})
            EXPECT_EQ(state->requestCount(function), 0u) << c.name << " " << function;
    }
}

TEST_F(UserDataTransferTest, FileSizeLimitNamesAndTheSummaryOrder)
{
    Computer computer;
    UserDataSetup setup = computer.setup(address);
    // The limit lies between 65535 bytes, which are sent, and 65536, which are refused. The
    // content is no XML, so an upload does not depend on the file being well formed.
    writeFile(setup.colorFile, std::string(65535, 'x'));
    CUserDataTransfer transfer(setup);
    transfer.Upload(CUserDataTransfer::Colors | CUserDataTransfer::Marks); // no mark file
    // The failed kind comes first in the summary although colours precede marks when both succeed.
    EXPECT_EQ(computer.boxes.at(0).first, "代码标记 上传失败! 颜色字体 上传成功");
    // Only the colour file led to a request; the absent mark file failed without one.
    EXPECT_EQ(state->requestCount(50610), 1u);

    writeFile(setup.colorFile, std::string(65536, 'x'));
    transfer.Upload(CUserDataTransfer::Colors);
    EXPECT_EQ(computer.boxes.at(1).first, "颜色字体 上传失败! ");
    EXPECT_EQ(state->requestCount(50610), 1u); // no request for the large file

    // The copy still uses the same core and box callback and differs only in the colour file. From
    // "a.b.xml" the name sent is the part before the first dot, "a", and the extension the part
    // after the last, "xml"; "b" is in neither.
    UserDataSetup dotted = setup;
    dotted.colorFile = computer.folder.file("a.b.xml");
    writeFile(dotted.colorFile, kColors);
    CUserDataTransfer(dotted).Upload(CUserDataTransfer::Colors);
    const auto requests = peer.requests(peerhandlers::informationCorePath);
    ASSERT_FALSE(requests.empty());
    // Searches the raw request text, so the order of the JSON keys and the lack of spaces matter
    // here as well as the values.
    EXPECT_NE(requests.back().body.find(R"("name":"vc_save_name","scale":4,"type":"S","value":"a")"), std::string::npos)
        << requests.back().body;
    EXPECT_NE(requests.back().body.find(R"("name":"vc_atattch_ext","scale":4,"type":"S","value":"xml")"),
              std::string::npos);
}

TEST_F(UserDataTransferTest, AnswersThatDoNotParseLeaveTheUsersData)
{
    Computer computer;
    UserDataSetup setup = computer.setup(address);
    writeFile(setup.colorFile, kColors);
    writeFile(setup.markFile, kMarks);
    // Three groups are uploaded so that the later download has three code lists to ask for.
    computer.watchLists.groups = {{"一", {{0, common::MARKET_SH, "600000"}}}, {"二", {}}, {"三", {}}};
    CUserDataTransfer transfer(setup);
    transfer.Upload(kAll);
    ASSERT_EQ(computer.boxes.at(0).first, "颜色字体 代码标记 自选板块 上传成功");

    const std::string other = "<root><Scheme name=\"白色\"/></root>";
    // Both files now differ from what the server holds and from the broken answers, so any write
    // by a refused download would show.
    writeFile(setup.colorFile, other);
    writeFile(setup.markFile, other);
    // Colours: a delivered file that is no XML; marks: an answer cut in the middle.
    state->setBrokenAnswer(50611, R"({"code":0,"name":"ZelColorUser.xml","base64":"PHJvb3Q+PGE+"})"); // "<root><a>"
    transfer.Download(CUserDataTransfer::Colors);
    state->setBrokenAnswer(50611, R"({"code":0,"name":"ZelCodeMarkUser.xml","base6)");
    transfer.Download(CUserDataTransfer::Marks);
    // The content decodes to "<a/>", which is valid XML; the path parts in the name are the only
    // reason for the refusal.
    state->setBrokenAnswer(50611, R"({"code":0,"name":"../../ZelColorUser.xml","base64":"PGEvPg=="})");
    transfer.Download(CUserDataTransfer::Colors);
    // Box 0 belongs to the upload, so the three downloads are boxes 1 to 3 in the order they were
    // made.
    EXPECT_EQ(computer.boxes.at(1).first, "颜色字体 下载失败！");
    EXPECT_EQ(computer.boxes.at(2).first, "代码标记 下载失败！");
    EXPECT_EQ(computer.boxes.at(3).first, "颜色字体 下载失败！");
    EXPECT_EQ(readFile(setup.colorFile), other);
    EXPECT_EQ(readFile(setup.markFile), other);
    EXPECT_FALSE(std::filesystem::exists(setup.colorFile + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(computer.folder.path().parent_path() / "ZelColorUser.xml.tmp"));

    // A group-code answer that does not parse fails the groups, yet every group is asked.
    state->setBrokenAnswer(50613, "{\"code\":0,\"codes\":[{\"market\":1}]}");
    // Takes the count beforehand and compares the difference, so earlier requests of this function
    // cannot distort the result.
    const size_t asked = state->requestCount(50613);
    // With no local groups left, a group applied from a broken answer would be visible below.
    computer.watchLists.groups.clear();
    transfer.Download(CUserDataTransfer::Groups);
    EXPECT_EQ(computer.boxes.at(4).first, "自选板块 下载失败！");
    EXPECT_EQ(state->requestCount(50613) - asked, 3u);
    EXPECT_TRUE(computer.watchLists.groups.empty());

    // The answer reports success but carries no group list, so the upload cannot compare names.
    // The status line tells the cause; the box only says that the upload failed.
    state->setBrokenAnswer(50631, "{\"code\":0}");
    transfer.Upload(CUserDataTransfer::Groups);
    EXPECT_EQ(transfer.Status(), "查询板块信息失败，服务端不支持");
    EXPECT_EQ(computer.boxes.at(5).first, "自选板块 上传失败! ");
}

TEST_F(UserDataTransferTest, GroupNamesAgainstTheIdFileAndTheServer)
{
    Computer computer;
    UserDataSetup setup = computer.setup(address);
    CUserDataTransfer transfer(setup);
    // No local groups, empty server list: nothing to send, the list read again, saved.
    transfer.Upload(CUserDataTransfer::Groups);
    EXPECT_EQ(computer.boxes.at(0).first, "自选板块 上传成功");
    EXPECT_EQ(state->requestCount(50630), 0u);
    EXPECT_EQ(state->requestCount(50631), 2u);
    EXPECT_FALSE(std::filesystem::exists(setup.idFile)); // the server had no groups

    computer.watchLists.groups = {{"Tech", {}}};
    transfer.Upload(CUserDataTransfer::Groups); // server: 1 Tech
    // The id file points "TECH" at id 1, whose server name differs only in case: kept.
    computer.watchLists.groups = {{"TECH", {}}};
    writeFile(setup.idFile, "[C001]\r\nTECH=1\r\n");
    transfer.Upload(CUserDataTransfer::Groups);
    EXPECT_EQ(computer.boxes.at(2).first, "自选板块 上传成功");
    // Still one group under id 1, now spelled as on the computer. Had the id been dropped over the
    // difference in case, the expected map would not match.
    EXPECT_EQ(state->groups("C001"), utf8({{1, "TECH"}}));
}

TEST(UserDataTextsTest, AnswerParsersIdFileAndXml)
{
    std::string name, bytes;
    EXPECT_TRUE(newsgrove::ParseAnswerFile(R"({"code":0,"name":"a.xml","base64":"PGEvPg=="})", name, bytes));
    EXPECT_EQ(name, "a.xml");
    EXPECT_EQ(bytes, "<a/>");
    // The rows cover names with path parts, a code other than 0, base64 whose length is not a
    // multiple of four, padding in the middle, and text after the closing brace.
    for (const char* bad : {R"({"code":0,"name":"../a.xml","base64":""})", R"({"code":0,"name":"a\\b","base64":""})",
                            R"({"code":0,"name":"..","base64":""})", R"({"code":1,"name":"a","base64":""})",
                            R"({"code":0,"name":"a","base64":"PGE"})", R"({"code":0,"name":"a","base64":"P=GE"})",
                            R"({"code":0,"name":"a","base64":""} x)"})
        EXPECT_FALSE(newsgrove::ParseAnswerFile(bad, name, bytes)) << bad;
    // Lengths 0 to 3 go through the padding forms: "a" encodes with two '=' signs, "ab" with one,
    // three bytes with none. The last text needs its length given because it contains a zero byte.
    for (const std::string& text : {std::string(), std::string("a"), std::string("ab"), std::string("\xff\x00\x10", 3)}) {
        std::string back;
        EXPECT_TRUE(newsgrove::Base64Decode(newsgrove::Base64Encode(text), back));
        EXPECT_EQ(back, text);
    }
    // The entry with id 5 shows both outcomes: an id given as a string is refused and leaves it,
    // while an accepted answer replaces the whole map, so 5 is gone.
    std::map<int, std::string> groups{{5, "old"}};
    EXPECT_FALSE(newsgrove::ParseAnswerGroups(R"({"code":0,"groups":[{"id":"1","name":"x"}]})", groups));
    EXPECT_EQ(groups.size(), 1u); // a refused answer changes nothing
    EXPECT_TRUE(newsgrove::ParseAnswerGroups(R"({"code":0,"groups":[{"id":1,"name":"\u81ea\u9009"}]})", groups));
    EXPECT_EQ(groups, (std::map<int, std::string>{{1, "自选"}}));
    // The code has to be a JSON number; the string "0" is not taken for success.
    EXPECT_FALSE(newsgrove::ParseAnswerStatus(R"({"code":"0"})"));

    // With no groups the customer's section disappears, the other sections stay in order, and "\n"
    // line ends become "\r\n".
    EXPECT_EQ(IdFileText("[a]\nk=1\n[C1]\nx=2\n[b]\n", "C1", {}), "[a]\r\nk=1\r\n[b]\r\n");
    EXPECT_EQ(IdFileText("", "C1", {{3, "g"}}), "[C1]\r\ng=3\r\n");
    EXPECT_TRUE(IsXmlDocument(kColors));
    std::string packed;
    ASSERT_TRUE(CPacklet::compressBuffer(kMarks, packed));
    EXPECT_TRUE(IsXmlDocument(packed)); // the configuration's packed user file
    ASSERT_TRUE(CPacklet::compressBuffer("<a>", packed));
    // Packing alone is not enough: the unpacked text is checked too, and "<a>" is never closed.
    EXPECT_FALSE(IsXmlDocument(packed));
    for (const char* bad : {"", "<a>", "not xml", "<a/><b>"})
        EXPECT_FALSE(IsXmlDocument(bad)) << bad;
}

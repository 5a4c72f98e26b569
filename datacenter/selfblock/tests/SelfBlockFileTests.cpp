// Watch-list files: the three readers as tables, the import modes against the peer, the
// export round trips and a failed export write.
#include <filesystem>
#include <fstream>

#include "WatchListFixture.h"
#include "common/FilePath.h"

using selfblocktest::codeOf;
using selfblocktest::keysOf;
using selfblocktest::WatchListTest;

namespace {

namespace fs = std::filesystem;

// Checks the watch-list file formats first as pure byte and text conversions, then through import
// and export against a peer service. The helpers build file contents by hand, so the readers are
// not tested only with what the program's own writer produces. The fixture tests compare the
// manager's model with the peer's group lists, because an import has to change both alike or
// neither. le32 gives the four header bytes of a block file, lowest byte first: 888 is 0x378 and
// becomes 78 03 00 00.
std::string le32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// One block file record: the type with its low byte first, then six code bytes, cut or padded with
// zeros. That makes 8 bytes, and extra = 4 gives the 12-byte records of the 911 layout. For 0x1101
// and "600000" the bytes are 01 11 and then the six digits.
std::string record(uint16_t type, const std::string& code, size_t extra = 0)
{
    std::string bytes;
    bytes.push_back(static_cast<char>(type & 0xFF));
    bytes.push_back(static_cast<char>(type >> 8));
    std::string six = code.substr(0, 6);
    six.resize(6, '\0');
    return bytes + six + std::string(extra, 'x');
}

TEST(SelfBlockFiles, BlockFileLayouts)
{
    struct Case {
        std::string bytes;
        bool known;
        std::vector<std::string> keys; // CodeIdToString of each code
    };
    // Four header bytes and two records of 8 make 20. Cut to 19, the second record is incomplete
    // and must be dropped without failing the file.
    const std::string two = le32(888) + record(0x1101, "600000") + record(0x1200, "399001");
    const Case cases[] = {
        {two, true, {"600000.SH.stock", "399001.SZ.index"}},                    // 20 bytes
        {two.substr(0, 19), true, {"600000.SH.stock"}},                         // 19 bytes
        {le32(911) + record(0x1103, "110001", 4) + record(0x1104, "50001", 4), // 911
         true,
         {"110001.SH.bond", "50001.SH.fund"}},
        {le32(888) + record(0xA005, "880001") + record(0xA000, "880002") + record(0x1300, "1"),
         true,
         {"880001.OTHER.index", "880002.OTHER.block", "1.OTHER.index"}},
        {le32(889) + record(0x1101, "600000"), false, {}},
        {"", false, {}},
        {le32(888), true, {}},
    };
    // An unknown header or an empty file returns false, while a header with no records is a valid
    // file with no codes.
    for (const Case& c : cases) {
        std::vector<common::CodeID> codes;
        std::string error;
        EXPECT_EQ(feedstore::readBlockFileCodes(c.bytes, codes, error), c.known) << c.bytes.size();
        std::vector<std::string> keys;
        for (const auto& code : codes)
            keys.push_back(CodeIdToString(code));
        EXPECT_EQ(keys, c.keys) << c.bytes.size();
    }
    // Export types: the market table of the block files, byte for byte.
    const std::pair<const char*, uint16_t> types[] = {
        {"000001.SH", 0x1100}, {"688001.SH", 0x1106}, {"600000.SH", 0x1101}, {"000001.SZ", 0x1201},
        {"300001.SZ", 0x120D}, {"399001.SZ", 0x1200}, {"200001.SZ", 0x1201}, {"830001.BJ", 0},
        {"600000", 1},         {"a.b.c", 1}};
    // Text without a market, or with too many dots, still succeeds and gets type 1, whereas a BJ
    // code gets 0.
    for (const auto& type : types) {
        feedstore::BlockCodeInfo info;
        ASSERT_TRUE(feedstore::blockCodeInfoFromCodeMarket(type.first, info));
        EXPECT_EQ(info.m_cCodeType, type.second) << type.first;
    }
    feedstore::BlockCodeInfo untouched;
    // The preset 77 shows that a refused text leaves the caller's structure alone.
    untouched.m_cCodeType = 77;
    EXPECT_FALSE(feedstore::blockCodeInfoFromCodeMarket("..", untouched));
    EXPECT_EQ(untouched.m_cCodeType, 77);
    // The literal is split after \x11 because a hex escape would otherwise swallow the digits that
    // follow.
    EXPECT_EQ(feedstore::writeBlockFile({codeOf("600000.SH")}),
              le32(888) + std::string("\x01\x11" "600000", 8));
}

TEST(SelfBlockFiles, SelFilesAndTextCells)
{
    auto selRecord = [](unsigned char a, unsigned char b, const std::string& code) {
        std::string bytes{static_cast<char>(a), static_cast<char>(b)};
        std::string six = code;
        six.resize(6, '\0');
        return bytes + six;
    };
    // Two header bytes, then records of 8. The 0x31 record yields no text, the zero padding of
    // "00002" is trimmed, and the last piece has only 6 bytes and is dropped. Three of the five
    // pieces remain.
    const std::string sel = std::string(2, '\0') + selRecord(0x07, 0x11, "600000") +
                            selRecord(0x07, 0x21, "000001") + selRecord(0x07, 0x31, "830001") +
                            selRecord(0x07, 0x21, "00002") + "\x07\x11" "6000";
    std::vector<std::string> texts;
    std::string error;
    ASSERT_TRUE(feedstore::readSelFileTexts(sel, texts, error));
    EXPECT_EQ(texts, (std::vector<std::string>{"600000.SH", "000001.SZ", "00002.SZ"}));
    texts.clear();
    // Nine bytes leave 7 behind the header, one short of a record.
    feedstore::readSelFileTexts(std::string(9, '\x07'), texts, error);
    EXPECT_TRUE(texts.empty());

    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> cells;
    };
    // A heading such as 代码 or "stock code" picks the column; without one the first cell is used. A
    // market prefix moves to the end, so SH600000 becomes 600000.SH. The spreadsheet form
    // ="600000" is unwrapped, also with a space after the equals sign, but a line with a space
    // before it or without quotes gives no cell.
    const Case cases[] = {
        {{"名称\t代码\t价格", "浦发银行\t600000.SH\t10", "平安银行\t000001.SZ"}, {"600000.SH", "000001.SZ"}},
        {{"name\tstock code", "x\t 600000.SH "}, {"600000.SH"}},
        {{"SH600000\t浦发银行"}, {"600000.SH"}},
        {{"=\"600000\"\tx", "= \"000001\"", " =\"600001\"", "=600002"}, {"600000", "000001"}},
        {{"\t600000.SH\tname"}, {"600000.SH"}}, // an empty first cell shifts the columns
        {{"代码", "", "\t", "600000.SH"}, {"600000.SH"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(feedstore::textFileCodeCells(c.lines), c.cells)
            << (c.lines.empty() ? "" : c.lines[0]);
}

class WatchListFileTest : public WatchListTest {
protected:
    void SetUp() override
    {
        WatchListTest::SetUp();
        folder = harness.folder / "files";
        fs::create_directories(folder);
    }
    // Creates missing parent folders, so a name may contain a path. The temporary stream closes at
    // the end of its statement, which puts the bytes in the file before the path is returned.
    // Binary mode keeps line ends as given.
    std::string write(const std::string& name, const std::string& bytes)
    {
        fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Block file bytes for the given codes, made by the program's own writer, whose layout
    // BlockFileLayouts checks separately.
    std::string blk(const std::vector<std::string>& keys)
    {
        std::vector<common::CodeID> codes;
        for (const std::string& key : keys)
            codes.push_back(codeOf(key));
        return feedstore::writeBlockFile(codes);
    }
    fs::path folder;
};

// Runs six unusable paths through all three modes and expects the same message each time. Model,
// server groups and group names must be as before.
TEST_F(WatchListFileTest, ImportRefusesFilesItCannotUseBeforeAnyGroupStep)
{
    auto& m = synced();
    const std::vector<std::string> before = model("默认分组");
    const std::vector<std::string> server = service->groupCodes("默认分组");
    const std::string unknownLayout = write("odd.BLK", le32(999) + record(0x1101, "600000"));
    const std::string noKnownCode = write("none.txt", "代码\n999999.SH\n");
    // 4 * 1024 * 1024 + 1 = 4194305 bytes, one more than 4 MiB.
    const std::string huge = write("huge.txt", std::string((4u << 20) + 1, 'a'));
    // A folder with a block file's extension gets past the check of the type and must fail on
    // opening.
    fs::create_directories(folder / "dir.BLK");
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {unknownLayout, "不支持的BLK文件格式！"},
        {noKnownCode, "文件中没有可识别的代码！\n成功无法识别的代码[999999.SH]\n"},
        {huge, "文件过大，无法导入！"},
        {(folder / "missing.sel").string(), "打开文件失败！"},
        {(folder / "dir.BLK").string(), "打开文件失败！"},
        {write("list.csv", "600000.SH"), "不支持的文件类型！"},
    };
    const std::vector<std::string> names = service->groupNames();
    for (const Case& c : cases)
        for (int mode : {0, 1, 2}) {
            // Mode 2 with a group that does not exist yet: no group may come of it either.
            common::Result result = m.importSelfBlock(c.path, mode == 2 ? "新导入组" : "", mode);
            EXPECT_FALSE(result.success) << c.path << " mode " << mode;
            EXPECT_EQ(result.message, c.message) << c.path << " mode " << mode;
        }
    EXPECT_EQ(model("默认分组"), before);
    EXPECT_EQ(service->groupCodes("默认分组"), server);
    EXPECT_EQ(service->groupNames(), names);
    EXPECT_FALSE(m.isGroupExist("新导入组"));
    // Counts requests, so even a cover request that left the group with the same stocks would be
    // noticed.
    EXPECT_EQ(peer->requestCount("/bussselfchoice/self/coverStockList"), 0u);
}

TEST_F(WatchListFileTest, ImportModesPutTheCodesIntoTheGroup)
{
    auto& m = synced();
    // Mode 0 replaces; the reader follows the file name's own extension, in any case.
    const std::string lower = write("list.blk", blk({keys()[100], keys()[101]}));
    // An empty group name stands for the default group here.
    ASSERT_TRUE(m.importSelfBlock(lower, "", 0).success);
    EXPECT_EQ(service->groupCodes("默认分组"), (std::vector<std::string>{keys()[100], keys()[101]}));
    EXPECT_EQ(model("默认分组"), (std::vector<std::string>{keys()[100], keys()[101]}));

    // Mode 1 adds; a text file inside a folder named like a block file is text; unknown codes
    // are named in the message.
    const std::string text =
        write("x.BLK/list.txt", "代码\t名称\n" + keys()[102] + "\tA\n123456.SZ\tB\n");
    common::Result added = m.importSelfBlock(text, "默认分组", 1);
    ASSERT_TRUE(added.success);
    EXPECT_NE(added.message.find("无法识别的代码[123456.SZ]"), std::string::npos);
    // An added stock goes to the front, in the model and on the server alike.
    EXPECT_EQ(model("默认分组").front(), keys()[102]);
    EXPECT_EQ(service->groupCodes("默认分组").front(), keys()[102]);

    // Mode 2 creates the group; an existing one is refused (and the pass still runs).
    const std::string sel = write("list.SEL", std::string(2, '\0') + "\x07\x11" + keys()[0].substr(0, 6));
    // The record above is written with 0x11, the byte the reader turns into .SH, so the test holds
    // only if the first key is a Shanghai code. Position 7 is where the market starts in
    // "600000.SH".
    ASSERT_EQ(keys()[0].substr(7), "SH");
    ASSERT_TRUE(m.importSelfBlock(sel, "导入组", 2).success);
    EXPECT_EQ(service->groupCodes("导入组"), (std::vector<std::string>{keys()[0]}));
    EXPECT_TRUE(m.isStockInGroup(codeOf(keys()[0]), "导入组"));
    const size_t lists = peer->requestCount("/bussselfchoice/self/groupListWithNumber");
    EXPECT_EQ(m.importSelfBlock(sel, "导入组", 2).message, "指定分组名已存在！");
    // The refused import must still fetch the group list exactly once more.
    EXPECT_EQ(peer->requestCount("/bussselfchoice/self/groupListWithNumber"), lists + 1);
}

// Each round exports the same group and imports the file into a new one, since mode 2 refuses a
// name that exists.
TEST_F(WatchListFileTest, ExportRoundTripsAndAFailedWriteKeepsTheOldFile)
{
    auto& m = synced();
    const std::vector<std::string> codes = model(peerselfblock::kPagingGroup);
    int round = 0;
    for (const char* name : {"out.BLK", "out.txt", "OUT.TXT", "out.blk"}) {
        const std::string path = (folder / name).string();
        ASSERT_TRUE(m.exportSelfBlock(peerselfblock::kPagingGroup, path).success) << name;
        const std::string group = "往返" + std::to_string(round++);
        ASSERT_TRUE(m.importSelfBlock(path, group, 2).success) << name;
        std::vector<std::string> back = model(group);
        // The server's list is read backwards for the comparison: a file with A, B, C leaves the
        // group as C, B, A.
        std::vector<std::string> server = service->groupCodes(group);
        // Added one by one at the front: the file's order reversed.
        EXPECT_EQ(std::vector<std::string>(server.rbegin(), server.rend()), codes) << name;
        EXPECT_EQ(back, server) << name;
    }
    std::string bytes;
    IFilePath::instance()->ReadFileText((folder / "OUT.TXT").string(), bytes);
    // rfind with start 0 tests for a prefix, so the file must begin with the first code and a
    // CRLF, with no heading.
    EXPECT_EQ(bytes.rfind(codes[0] + "\r\n", 0), 0u); // ".TXT" writes text

    // The temporary file's name is too long for the file system: the write fails whole.
    const std::string target = (folder / (std::string(250, 'l') + ".BLK")).string();
    write(std::string(250, 'l') + ".BLK", "old content");
    EXPECT_EQ(m.exportSelfBlock("默认分组", target).message, "打开文件失败！");
    IFilePath::instance()->ReadFileText(target, bytes);
    EXPECT_EQ(bytes, "old content");
    // With the same unwritable target the missing group is reported, so the group is looked up
    // before a file is opened.
    EXPECT_EQ(m.exportSelfBlock("nowhere", target).message, "找不到指定分组！");
}

} // namespace

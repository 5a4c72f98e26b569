// The import from other programs: the shortcut reader, the four file readers with their rules,
// the resolution of codes by market over every kind, and the search of a Wine prefix fixture
// holding shortcuts and watch-list files of kinds 0 to 3.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "ShortcutBytes.h"
#include "TestFolder.h"
#include "watchlist/ForeignSources.h"
#include "watchlist/ShellLink.h"
#include "platform/sys/Codepage.h"

using namespace tools;
using tools_test::ShortcutParts;
using tools_test::localShortcut;
using tools_test::shortcutBytes;

namespace {

// Creates the missing parent folders, so a test can name a deep path directly. Binary mode keeps
// the \r\n of the list files as written.
void write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lays out a 32-bit tag followed by raw CodeInfo records of 8 bytes, each with optional filler.
// Two codes make 4 + 2 x 8 = 20 bytes, or 4 + 2 x 12 = 28 with four extra. The filler is not zero,
// so a reader stepping by the wrong record length meets garbage.
std::string blockFile(uint32_t tag, std::initializer_list<std::pair<uint16_t, const char*>> codes, size_t extra = 0)
{
    std::string out;
    tools_test::put32(out, tag);
    for (const auto& [type, code] : codes) {
        CodeInfo info;
        info.SetCode(type, code);
        out.append(reinterpret_cast<const char*>(&info), sizeof info);
        out.append(extra, '\x7F');
    }
    return out;
}

// A header of five bytes, then 16 bytes for each code, padded with zeros. A code longer than 16
// characters would be cut by the resize.
std::string recordFile(std::initializer_list<const char*> codes)
{
    std::string out = "HEAD5";
    for (const char* code : codes) {
        std::string record(code);
        record.resize(16, '\0');
        out += record;
    }
    return out;
}

// A code-property store of a few securities of every kind.
struct Store {
    // Keyed by the full identity of kind, market and code, so the same digits under another market
    // are a different security.
    std::map<common::CodeID, common::PtrCodeProperty> records;
    void add(int kind, int market, const std::string& code, const std::string& name)
    {
        auto record = std::make_shared<common::CodeProperty>();
        record->codeId = {kind, market, code};
        record->shortName = name;
        records[record->codeId] = record;
    }
    // The returned function refers to this store and must not outlive it. An unknown code gives a
    // null record, which is how the importer learns to drop it.
    PropertyLookup lookup()
    {
        return [this](const common::CodeID& code) -> common::PtrCodeProperty {
            auto found = records.find(code);
            return found == records.end() ? nullptr : found->second;
        };
    }
};

// Writes each code as kind/market/code, so that one comparison covers which record was resolved
// and in what order.
std::vector<std::string> codesOf(const CSelfStockItem& item)
{
    std::vector<std::string> codes;
    for (const auto& code : item.codes)
        codes.push_back(std::to_string(code.codeId.kind) + "/" + std::to_string(code.codeId.market) + "/" +
                        code.codeId.code);
    return codes;
}

} // namespace

TEST(ShortcutTest, TargetFromTheLocalPathElseTheRelativePath)
{
    std::string target;
    // The local path comes in two pieces, a folder and a file name, and the reader has to join
    // them.
    ASSERT_TRUE(readShortcutTarget(localShortcut("C:\\new_tdx\\", "TdxW.exe"), target));
    EXPECT_EQ(target, "C:\\new_tdx\\TdxW.exe");
    ShortcutParts both;
    both.localBasePath = "C:\\dzh\\dzh2.exe";
    both.relativePath = ".\\x.exe";
    both.workingDir = "D:\\y";
    ASSERT_TRUE(readShortcutTarget(shortcutBytes(both), target));
    EXPECT_EQ(target, "C:\\dzh\\dzh2.exe"); // the local path wins
    ShortcutParts relative;
    // With no local path, the leading ".\" is dropped and the rest is appended to the working
    // folder. The strings are stored in the Unicode form here.
    relative.relativePath = ".\\stockway.exe";
    relative.workingDir = "D:\\eastmoney";
    relative.unicode = true;
    ASSERT_TRUE(readShortcutTarget(shortcutBytes(relative), target));
    EXPECT_EQ(target, "D:\\eastmoney\\stockway.exe");

    // Every cut of a good shortcut, and broken headers, read nothing past the bytes.
    const std::string good = localShortcut("C:\\new_tdx\\", "TdxW.exe");
    // The full length is left out, since that one is valid. Each shorter prefix must be refused,
    // wherever the cut falls.
    for (size_t length = 0; length < good.size(); ++length) {
        std::string cut;
        EXPECT_FALSE(readShortcutTarget(good.substr(0, length), cut)) << length;
    }
    std::string badClass = good;
    // The header starts with a four-byte size followed by the class identifier, so byte 6 lies
    // inside the identifier.
    badClass[6] = 'x';
    EXPECT_FALSE(readShortcutTarget(badClass, target));
    std::string hugeInfo = good;
    // 0x4C is the length of the fixed header, so the changed bytes lie behind it and the header
    // itself stays valid.
    hugeInfo[0x4C + 6] = '\xFF'; // the link information claims more than the file holds
    hugeInfo[0x4C + 7] = '\xFF';
    EXPECT_FALSE(readShortcutTarget(hugeInfo, target));
}

TEST(ForeignReadersTest, TheFourFormsAndTheirRules)
{
    // Kind 0: 888 with 20 bytes holds two codes, 911 with 28 bytes two, 889 nothing.
    EXPECT_EQ(readBlockRecords(blockFile(888, {{0x1101, "600000"}, {0x1201, "000001"}})).size(), 2u);
    // The tag decides the record length: 911 steps by 12 bytes where 888 steps by 8.
    EXPECT_EQ(readBlockRecords(blockFile(911, {{0x1101, "600000"}, {0x1201, "000001"}}, 4)).size(), 2u);
    EXPECT_TRUE(readBlockRecords(blockFile(889, {{0x1101, "600000"}})).empty());
    // After the tag and one full record, three bytes remain; they are too few for another record
    // and are left out without losing the first.
    EXPECT_EQ(readBlockRecords(blockFile(888, {{0x1101, "600000"}}) + "abc").size(), 1u); // a cut record
    // These two bytes are the low half of the tag 888 (0x378), so the file ends before its tag is
    // complete.
    EXPECT_TRUE(readBlockRecords("\x78\x03").empty());

    // Line rule A.
    EXPECT_EQ(readLineList("1600000\r\n\r\n0000001\r\n27#00700\r\n2600000\r\n123#456\r\n99#12345\n"),
              (std::vector<ForeignCode>{{0x1100, "600000"}, {0x1200, "000001"}, {0x2300, "00700"}, {0, ""}}));

    // The group codes of kind 2.
    EXPECT_EQ(readGroupCodes("1.600000,,0.000001,12.600001,600002,6.00700,9.1,1.2.3"),
              (std::vector<ForeignCode>{{0x1100, "600000"}, {0x1200, "000001"}, {0x2000, "00700"}}));

    // Code rule B: 36 bytes hold one record (five of header, 16, and a cut one); 5 bytes none.
    EXPECT_EQ(readRecordList(recordFile({"sh600000"}) + std::string(15, 'x')),
              (std::vector<ForeignCode>{{0x1100, "600000"}}));
    // The two letters in front choose the market and are taken off the code. An unknown prefix
    // drops its own record only; the one after it is still read.
    EXPECT_EQ(readRecordList(recordFile({"SZ000001", "XX123456", "HK00700"})),
              (std::vector<ForeignCode>{{0x1200, "000001"}, {0x2000, "00700"}}));
    EXPECT_TRUE(readRecordList("HEAD5").empty());
    // The 18 characters after the header fill one record of 16 and leave two over. The record has
    // no terminator, so its length must bound the reading.
    std::string unterminated = "HEAD5" + std::string("SH6000001234567890"); // no NUL in the record
    EXPECT_EQ(readRecordList(unterminated).size(), 1u);
}

TEST(ForeignReadersTest, CodesResolveByMarketOverEveryKind)
{
    // One security of each kind 0 to 3. A foreign code carries a market but no kind, so the
    // resolver has to try the kinds until the lookup answers.
    Store store;
    store.add(0, 0, "600000", "浦发银行");
    store.add(1, 1, "159915", "创业板ETF");
    store.add(3, 0, "113001", "中行转债");
    store.add(2, 1, "399001", "深证成指");
    const struct {
        ForeignCode code;
        std::string found; // kind/market, empty for none
    } cases[] = {
        {{0x1100, "600000"}, "0/0"}, {{0x1200, "159915"}, "1/1"}, {{0x1100, "113001"}, "3/0"},
        {{0x1200, "399001"}, "2/1"}, {{0x1200, "600000"}, ""},    {{0x1100, ""}, ""},
    };
    // 0x1100 leads to market 0 and 0x1200 to market 1. That is why 600000 is found with the first
    // and not with the second, although the digits are in the store.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.code);
        common::CodeID carried(0, 0, "");
        const common::PtrCodeProperty found = resolveForeignCode(c.code, carried, store.lookup());
        EXPECT_EQ(found ? std::to_string(found->codeId.kind) + "/" + std::to_string(found->codeId.market) : "",
                  c.found);
    }
}

TEST(ForeignSourcesTest, AWinePrefixWithTheFourProgramsIsFoundAndRead)
{
    TestFolder folder;
    const auto prefix = folder.path() / "wine";
    const auto driveC = prefix / "drive_c";
    std::filesystem::create_directories(prefix / "dosdevices");
    std::filesystem::create_directories(folder.path() / "d-drive");
    // Wine maps drive letters through links in dosdevices, so a path on D: must be followed to a
    // folder outside drive_c.
    std::filesystem::create_symlink(folder.path() / "d-drive", prefix / "dosdevices" / "d:");
    // One menu belongs to a user and the other to all users; the programs are spread over both, so
    // that each has to be searched.
    const auto menu = driveC / "users" / "demo" / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs";
    const auto common = driveC / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs";

    // Kind 0 (the maker's earlier program), with a file of each tag and one of another name.
    write(menu / "量维行情" / "量维行情.lnk", localShortcut("C:\\Quorvin Old\\", "Old.exe"));
    write(driveC / "Quorvin Old" / "Old.exe", "MZ");
    // 699999 is missing from the store below, so the list keeps one code of its two. The ending is
    // in capitals here and in small letters in the next file.
    write(driveC / "Quorvin Old" / "Block" / "自选A.BLK", blockFile(888, {{0x1101, "600000"}, {0x1101, "699999"}}));
    write(driveC / "Quorvin Old" / "Block" / "自选B.blk", blockFile(911, {{0x1201, "000001"}}, 4));
    // Its code is in the store, so only the file's name can keep this list out of the result.
    write(driveC / "Quorvin Old" / "Block" / "其他.blk", blockFile(888, {{0x1101, "600036"}}));
    // Kind 1, installed on D: with the folder written in other letter cases.
    write(menu / "通达信金融终端" / "通达信.lnk", localShortcut("D:\\TDX\\", "tdxw.EXE"));
    // The shortcut says D:\TDX while the folder on disk is "tdx", so the search must ignore letter
    // case. The third line is well formed, but its code is not in the store and drops out.
    write(folder.path() / "d-drive" / "tdx" / "T0002" / "BlockNew" / "zxg.blk", "1600036\r\n0159915\r\n27#00700\r\n");
    // Kind 2, two users (one with only unknown codes).
    write(common / "东方财富" / "东方财富终端.lnk", localShortcut("C:\\eastmoney\\", "stockway.exe"));
    const auto users = driveC / "eastmoney" / "system" / "kwoconfig" / "User";
    // The numbered keys give the names of the lists, and each name is in turn the key that holds
    // that list's codes.
    write(users / "alice" / "StockwayStock.ini",
          "[SelfSelect]\r\nCOUNT=2\r\n自选股名称0=长线\r\n自选股名称1=短线\r\n长线=1.600000,0.000001\r\n短线=1.113001\r\n");
    // The file is readable, but its only code resolves to nothing, so this user must not appear at
    // all.
    write(users / "bob" / "StockwayStock.ini", "[SelfSelect]\r\nCOUNT=1\r\n自选股名称0=空\r\n空=1.699999\r\n");
    // Kind 3: the second row of the key accepts dzh2.exe.
    write(menu / "大智慧" / "大智慧365.lnk", localShortcut("C:\\dzh365\\dzh2.exe", ""));
    // Both codes are of market forms the store knows, one a share of kind 0 and one of kind 2, so
    // the list mixes kinds.
    write(driveC / "dzh365" / "USERDATA" / "block" / "自选股.BLK", recordFile({"SH600000", "SZ399001"}));
    // Not taken: a named file that is no shortcut, a shortcut to another program.
    write(menu / "通达信金融终端" / "通达信说明.txt", "readme");
    write(menu / "通达信金融终端" / "卸载通达信.lnk", localShortcut("D:\\TDX\\", "uninst.exe"));

    // A row joins a kind, the name to look for in the menu and the program the shortcut must lead
    // to. Kind 3 has two rows, and the second must still be tried when the first one's program
    // does not fit.
    const std::vector<ImportSource> sources = {{0, "量维", "Old.exe"},
                                               {1, "通达信", "TdxW.exe"},
                                               {2, "东方财富", "stockway.exe"},
                                               {3, "大智慧", "dzhtool.exe"},
                                               {3, "大智慧", "dzh2.exe"}};
    EXPECT_EQ(wineStartMenus(prefix.string()).size(), 2u);
    std::vector<std::unique_ptr<CSelfStockData>> installations;
    // Each call adds to the same vector, so the count afterwards covers both menus.
    for (const std::string& start : wineStartMenus(prefix.string()))
        scanImportShortcuts(start, sources, prefix.string(), installations);
    // One entry for each program. The text file and the shortcut to uninst.exe add none.
    ASSERT_EQ(installations.size(), 4u);

    Store store;
    store.add(0, 0, "600000", "浦发银行");
    store.add(0, 0, "600036", "招商银行");
    store.add(0, 1, "000001", "平安银行");
    store.add(1, 1, "159915", "创业板ETF");
    store.add(3, 0, "113001", "中行转债");
    store.add(2, 1, "399001", "深证成指");
    const auto found = findForeignWatchLists(sources, {prefix.string()}, store.lookup());
    // The map holds plain pointers into the records owned by found, which must stay alive as long
    // as they are used. A missing name makes at() throw, which fails the test.
    std::map<std::string, const CSelfStockData*> byName;
    for (const auto& record : found)
        byName[record->name + "/" + record->user] = record.get();
    ASSERT_EQ(found.size(), 4u); // bob's codes are all unknown
    const CSelfStockData* old = byName.at("量维行情/通用");
    EXPECT_EQ(old->kind, 0);
    ASSERT_EQ(old->items.size(), 2u);
    EXPECT_EQ(old->items[0]->name, "自选A");
    EXPECT_EQ(codesOf(*old->items[0]), (std::vector<std::string>{"0/0/600000"}));
    EXPECT_EQ(codesOf(*old->items[1]), (std::vector<std::string>{"0/1/000001"}));
    // The total counts codes over all lists, one from each of the two files; the unknown 699999 is
    // not included.
    EXPECT_EQ(old->total, 2);
    const CSelfStockData* tdx = byName.at("通达信/通用");
    ASSERT_EQ(tdx->items.size(), 1u);
    // The file is named zxg.blk, but the list's name is given in capitals.
    EXPECT_EQ(tdx->items[0]->name, "ZXG");
    EXPECT_EQ(codesOf(*tdx->items[0]), (std::vector<std::string>{"0/0/600036", "1/1/159915"}));
    const CSelfStockData* alice = byName.at("东方财富终端/alice");
    ASSERT_EQ(alice->items.size(), 2u);
    EXPECT_EQ(alice->items[0]->name, "长线");
    EXPECT_EQ(codesOf(*alice->items[0]), (std::vector<std::string>{"0/0/600000", "0/1/000001"}));
    EXPECT_EQ(codesOf(*alice->items[1]), (std::vector<std::string>{"3/0/113001"}));
    // Two codes in the first list and one in the second.
    EXPECT_EQ(alice->total, 3);
    const CSelfStockData* dzh = byName.at("大智慧365/通用");
    // The record names the program of the row that matched, here the second one of kind 3.
    EXPECT_EQ(dzh->program, "dzh2.exe");
    EXPECT_EQ(codesOf(*dzh->items[0]), (std::vector<std::string>{"0/0/600000", "2/1/399001"}));

    // Without Wine nothing is found.
    EXPECT_TRUE(findForeignWatchLists(sources, {(folder.path() / "none").string()}, store.lookup()).empty());
}

// Wine keeps file names in UTF-8: the keys, the shortcut's name, the users and the list files
// are still found and shown as text.
TEST(ForeignSourcesTest, NamesKeptInUtf8AreMatchedAndShownAsText)
{
    TestFolder folder;
    // The literals hold GBK text, and this turns them into the UTF-8 form that the file system
    // carries. A failed conversion fails the test instead of creating a wrongly named file.
    auto local = [](const std::string& gbk) {
        std::string utf8;
        EXPECT_TRUE(platform::sys::gbkToUtf8(gbk, utf8));
        return utf8;
    };
    const auto prefix = folder.path() / "wine";
    const auto driveC = prefix / "drive_c";
    const auto common = driveC / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs";
    write(common / local("东方财富") / (local("东方财富终端") + ".lnk"), localShortcut("C:\\eastmoney\\", "stockway.exe"));
    // Only the user's folder name is converted. The content of the file stays in GBK, so the
    // reader has to treat names and contents differently.
    write(driveC / "eastmoney" / "system" / "kwoconfig" / "User" / local("张三") / "StockwayStock.ini",
          "[SelfSelect]\r\nCOUNT=1\r\n自选股名称0=长线\r\n长线=1.600000\r\n");
    write(common / local("大智慧") / (local("大智慧365") + ".lnk"), localShortcut("C:\\dzh365\\dzh2.exe", ""));
    write(driveC / "dzh365" / "USERDATA" / "block" / (local("自选股") + ".BLK"), recordFile({"SH600000"}));

    Store store;
    store.add(0, 0, "600000", "浦发银行");
    // The search keys are given in GBK, while the folders they must match are stored in UTF-8.
    const auto found = findForeignWatchLists({{2, "东方财富", "stockway.exe"}, {3, "大智慧", "dzh2.exe"}},
                                             {prefix.string()}, store.lookup());
    std::vector<std::string> seen;
    for (const auto& record : found)
        for (const auto& item : record->items)
            seen.push_back(record->name + "/" + record->user + "/" + item->name);
    // The expected names are GBK again, so comparing them shows that the names were converted
    // back. The order of the sources is checked as well.
    EXPECT_EQ(seen, (std::vector<std::string>{"东方财富终端/张三/长线", "大智慧365/通用/自选股"}));
}

// Wire bytes of the cache messages and the check of the cache files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <fstream>

#include "basic.pb.h"
#include "blockData.pb.h"

#include "StoreFixture.h"
#include "basedata/CacheFile.h"

namespace {

std::string bytes(std::initializer_list<unsigned char> list)
{
    return std::string(list.begin(), list.end());
}

} // namespace

TEST(CacheMessageTest, ByteVectors)
{
    FundData fund;
    fund.set_nlistingstatus(1);
    StockData emptyBizBlock;
    emptyBizBlock.set_codeofbizblock("");
    StockData unset;
    IndexData series;
    series.add_naffiliatedseriescode(1);
    series.add_naffiliatedseriescode(300);
    BkDetail emptyDetail;
    BkData oneEmptySector;
    (*oneEmptySector.mutable_blockbasicdatas())["A"] = BkDetail();
    BkDetail members;
    members.set_bktype(1);
    members.add_stocks("a");

    const struct {
        const google::protobuf::MessageLite* message;
        std::string expected;
    } cases[] = {
        {&fund, bytes({0x80, 0x01, 0x01})},
        {&emptyBizBlock, bytes({0xA2, 0x01, 0x00})},
        {&unset, ""},
        {&series, bytes({0x12, 0x03, 0x01, 0xAC, 0x02})},
        {&emptyDetail, ""},
        {&oneEmptySector, bytes({0x0A, 0x05, 0x0A, 0x01, 'A', 0x12, 0x00})},
        {&members, bytes({0x08, 0x01, 0x1A, 0x01, 'a'})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message->SerializeAsString(), c.expected) << c.message->GetTypeName();
}

TEST(CacheMessageTest, ReadingAcceptsUnpackedAndRejectsCutOrBadText)
{
    IndexData unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(bytes({0x10, 0x01, 0x10, 0xAC, 0x02})));
    ASSERT_EQ(unpacked.naffiliatedseriescode_size(), 2);
    EXPECT_EQ(unpacked.naffiliatedseriescode(1), 300u);

    BasicData whole;
    (*whole.mutable_stockbasicdatas())["600000.SH.stock"].set_secname("浦发银行");
    const std::string wire = whole.SerializeAsString();
    BasicData cut;
    EXPECT_FALSE(cut.ParseFromString(wire.substr(0, wire.size() - 3)));

    StockData badText;
    EXPECT_FALSE(badText.ParseFromString(bytes({0x0A, 0x02, 0xC3, 0x28})));
}

TEST(CacheFileTest, CheckRejectsDamagedMissingCheckAndCutFiles)
{
    basedatatest::StoreHarness harness;
    const std::string path = (harness.folder / "basicData.data").string();
    std::string read, why;
    EXPECT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Missing);

    const std::string content(1000, 'x');
    ASSERT_TRUE(feedstore::writeCacheFile(path, content));
    ASSERT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Loaded);
    EXPECT_EQ(read, content);

    std::filesystem::resize_file(path, 600); // cut off
    EXPECT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Damaged);
    EXPECT_TRUE(read.empty());

    ASSERT_TRUE(feedstore::writeCacheFile(path, content));
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(10);
        file.put('y'); // same length, other bytes
    }
    EXPECT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Damaged);

    std::filesystem::remove(path + ".check");
    EXPECT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Damaged);

    // A write that cannot happen leaves the old file and its check as they were.
    ASSERT_TRUE(feedstore::writeCacheFile(path, content));
    EXPECT_FALSE(
        feedstore::writeCacheFile((harness.folder / "basicData.data" / "x").string(), "new"));
    ASSERT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Loaded);
    EXPECT_EQ(read, content);
}

// What a save cut off before its rename left beside the cache or its check: removed beside a
// whole pair, a check that matches the cache taken, an unchecked first save kept aside; none
// stays for the next start.
TEST(CacheFileTest, TemporariesOfCutOffSavesAreTakenKeptOrRemoved)
{
    basedatatest::StoreHarness harness;
    const std::string path = (harness.folder / "basicData.data").string();
    const std::string content(1000, 'x');
    const std::string mine = ".tmp" + std::to_string(::getpid()) + "_";
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(harness.folder))
            if (entry.path().filename().string().rfind("basicData.data", 0) == 0)
                out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    std::string read, why;

    // A first save cut before the cache's rename: no check matches it, so it is kept aside.
    std::ofstream(path + mine + "1", std::ios::binary) << content;
    EXPECT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Missing);
    std::vector<std::string> now = names();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].rfind("basicData.data.unfinished-", 0), 0u) << now[0];
    std::filesystem::remove(harness.folder / now[0]);

    // Cut before the check's rename: the check's temporary matches the cache and is taken.
    ASSERT_TRUE(feedstore::writeCacheFile(path, content));
    std::filesystem::rename(path + ".check", path + ".check" + mine + "2");
    ASSERT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Loaded);
    EXPECT_EQ(read, content);

    // Beside a whole pair every temporary goes.
    std::ofstream(path + mine + "3", std::ios::binary) << "older";
    std::ofstream(path + ".check" + mine + "4", std::ios::binary) << "older";
    ASSERT_EQ(feedstore::readCacheFile(path, read, why), feedstore::CacheRead::Loaded);
    EXPECT_EQ(names(), (std::vector<std::string>{"basicData.data", "basicData.data.check"}));
}

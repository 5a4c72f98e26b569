// The local K-line store: records merged by time and counted once, files rebuilt when cut,
// damaged or out of order, and codes that could name another path refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "klinestore/KlineStore.h"

using namespace klinestore;
namespace fs = std::filesystem;

namespace {

common::KlineBar bar(uint64_t time, double close)
{
    common::KlineBar b;
    b.time = time;
    b.open = close - 0.1;
    b.high = close + 0.2;
    b.low = close - 0.3;
    b.close = close;
    b.volume = int64_t(time % 1000) * 100;
    b.amount = close * 1000.0;
    b.turnoverRate = 0.5;
    return b;
}

std::vector<common::KlineBar> days(uint64_t first, int count)
{
    std::vector<common::KlineBar> bars;
    for (int day = 0; day < count; ++day)
        bars.push_back(bar(first + uint64_t(day) * 1000000000ULL, 10.0 + day));
    return bars;
}

struct StoreFolder : ::testing::Test {
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kline-store-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = storePath(folder.string(), common::CodeID(1, 0x1101, "600000"), 16);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    std::string path;
};

TEST_F(StoreFolder, NewRecordsAreCountedByTimeAndASecondSyncCountsNone)
{
    const StoreResult first = storeBars(path, 16, days(20261201000000000ULL, 5));
    EXPECT_TRUE(first.written);
    EXPECT_EQ(first.newRecords, 5);
    EXPECT_EQ(storeBars(path, 16, days(20261201000000000ULL, 5)).newRecords, 0);

    // Older, newer and one replaced record: only the two new times count.
    std::vector<common::KlineBar> more = {bar(20261130000000000ULL, 9.0), bar(20261201000000000ULL, 99.0),
                                          bar(20261231000000000ULL, 20.0)};
    EXPECT_EQ(storeBars(path, 16, more).newRecords, 2);
    const KlineFile file = readFile(path);
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(file.period, 16);
    ASSERT_EQ(file.bars.size(), 7u);
    EXPECT_EQ(file.bars.front().time, 20261130000000000ULL);
    EXPECT_EQ(file.bars[1].close, 99.0);
    EXPECT_EQ(file.bars[1].volume, 0);
    EXPECT_EQ(file.bars.back().time, 20261231000000000ULL);
    EXPECT_EQ(lastStoredTime(path), 20261231000000000ULL);
    EXPECT_EQ(fs::file_size(path), kHeaderSize + 7 * kRecordSize);
}

TEST_F(StoreFolder, CutDamagedOrUnorderedFilesAreRebuiltNeverReadPastTheirEnd)
{
    const std::string good = encodeFile(16, days(20261201000000000ULL, 3));
    std::string unordered = good;
    std::copy_n(good.begin() + long(kHeaderSize), kRecordSize, unordered.begin() + long(kHeaderSize + 2 * kRecordSize));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut in a record", good.substr(0, good.size() - 5)},
        {"cut in the header", good.substr(0, 10)},
        {"wrong magic", "XXXX" + good.substr(4)},
        {"wrong record size", good.substr(0, 8) + std::string("\x20\0\0\0", 4) + good.substr(12)},
        {"out of order", unordered},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const KlineFile read = readFile(path);
        EXPECT_FALSE(read.valid);
        EXPECT_TRUE(read.bars.empty());
        EXPECT_EQ(lastStoredTime(path), 0u); // a sync then fetches the whole range again
        const StoreResult stored = storeBars(path, 16, days(20261201000000000ULL, 3));
        EXPECT_TRUE(stored.rebuilt);
        EXPECT_EQ(stored.newRecords, 3);
        EXPECT_TRUE(readFile(path).valid);
        // The file replaced is kept under its own name, never written over.
        EXPECT_NE(stored.keptAs.find(".kln.broken-"), std::string::npos) << stored.keptAs;
        std::ifstream kept(stored.keptAs, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == c.bytes);
    }
    EXPECT_EQ(decodeFile(good).bars.size(), 3u);
    EXPECT_TRUE(readFile((folder / "missing.kln").string()).valid); // nothing stored yet
}

// Stores cut off before their rename leave "<file>.tmp<pid>_<n>": the folder's first read in a
// run takes a whole one beside a missing file, keeps one that does not decode aside, removes one
// beside a file; none stays.
TEST_F(StoreFolder, TemporariesOfCutOffStoresAreTakenKeptOrRemovedAtTheFirstRead)
{
    // A folder of its own each run: the store settles a folder once a process.
    static int run = 0;
    const fs::path leftovers = folder / ("leftovers-" + std::to_string(++run));
    fs::create_directories(leftovers);
    const std::string good = encodeFile(16, days(20261201000000000ULL, 2));
    const auto file = [&](const char* code) { return storePath(leftovers.string(), common::CodeID(1, 0x1101, code), 16); };
    const auto temporaryOf = [](const std::string& target) { return target + ".tmp" + std::to_string(::getpid()) + "_9"; };
    std::ofstream(temporaryOf(file("600001")), std::ios::binary) << good;                 // whole, no file
    std::ofstream(temporaryOf(file("600002")), std::ios::binary) << good.substr(0, 40);   // cut, no file
    std::ofstream(file("600003"), std::ios::binary) << good;                             // beside a file
    std::ofstream(temporaryOf(file("600003")), std::ios::binary) << good.substr(0, 40);
    EXPECT_EQ(readFile(file("600001")).bars.size(), 2u);
    EXPECT_TRUE(readFile(file("600002")).bars.empty());
    EXPECT_EQ(readFile(file("600003")).bars.size(), 2u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(leftovers))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u) << "a temporary stays";
    EXPECT_EQ(names[0], fs::path(file("600001")).filename().string());
    EXPECT_EQ(names[1].rfind(fs::path(file("600002")).filename().string() + ".unfinished-", 0), 0u) << names[1];
    EXPECT_EQ(names[2], fs::path(file("600003")).filename().string());
}

TEST(KlineStorePath, OnlyPlainCodesNameAFile)
{
    EXPECT_EQ(storePath("/data/kline", common::CodeID(1, 0x1101, "600000"), 48), "/data/kline/4353_600000_48.kln");
    for (const char* code : {"", "../etc", "60/00", "a b", "600000\\x"})
        EXPECT_EQ(storePath("/data/kline", common::CodeID(1, 0x1101, code), 16), "") << code;
    EXPECT_EQ(storePath("/data/kline", common::CodeID(1, 0x1101, "600000"), 0), "");
}

} // namespace

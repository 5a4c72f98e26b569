#include "journaler/MxLogger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class JournalerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("qv-journal-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        journaler::setLogFolder(folder.string());
        journaler::setThreshold(journaler::LOG_DEBUG);
    }
    void TearDown() override
    {
        journaler::flushAll();
        journaler::setFileSizeBound(0);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::vector<std::string> lines(const std::string& logger, const char* suffix = "")
    {
        journaler::flushAll();
        std::ifstream in(folder / (logger + ".log" + suffix));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    fs::path folder;
};

TEST_F(JournalerTest, LineCarriesLevelPrefixAndMessageAsUtf8)
{
    CMxLoggerWrapper logger("Sample");
    // The message is GBK in memory (literals compile to GBK); the file is UTF-8.
    logger.FormatLog(journaler::LOG_ERROR, "%d>%s ", "连接服务器[%s]失败：%d", 42, "Conn::open",
                     "127.0.0.1", 7);
    auto got = lines("Sample");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find(" ERROR "), std::string::npos) << got[0];
    EXPECT_NE(got[0].find("42>Conn::open \xE8\xBF\x9E\xE6\x8E\xA5\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8[127.0.0.1]"),
              std::string::npos)
        << got[0];
}

// A format that ends in a line break of its own (the quote table's subscription lines do) is
// one line: no empty line follows it in the file, and the next message is the next line.
TEST_F(JournalerTest, AMessageEndingInALineBreakMakesOneLine)
{
    CMxLoggerWrapper logger("Breaks");
    logger.FormatLog(journaler::LOG_INFO, "%d>%s ", "[nReqID=%d,SortType=%d]\n", 182, "subscribeData", 3, 2);
    logger.FormatLog(journaler::LOG_INFO, "%d>%s ", "two\r\n\n", 7, "f");
    logger.FormatLog(journaler::LOG_INFO, "%d>%s ", "next", 8, "g");
    auto got = lines("Breaks");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[0].find("182>subscribeData [nReqID=3,SortType=2]"), std::string::npos) << got[0];
    EXPECT_EQ(got[0].back(), ']') << got[0];
    EXPECT_EQ(got[1].substr(got[1].size() - 7), "7>f two");
    EXPECT_NE(got[2].find("8>g next"), std::string::npos) << got[2];
}

TEST_F(JournalerTest, ThresholdDropsLowerLevels)
{
    CMxLoggerWrapper logger("Levels");
    journaler::setThreshold(journaler::LOG_INFO);
    EXPECT_FALSE(logger.IsEnabledFor(journaler::LOG_DEBUG));
    EXPECT_TRUE(logger.IsEnabledFor(journaler::LOG_INFO));
    MXLOG_DEBUG(logger, "hidden %d", 1);
    MXLOG_INFO(logger, "shown %d", 2);
    MXLOG_ERROR(logger, "shown %d", 3);
    auto got = lines("Levels");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].find("shown 2"), std::string::npos);
    EXPECT_NE(got[1].find("shown 3"), std::string::npos);
}

TEST_F(JournalerTest, EntryAndExitLinesCarryTheElapsedTime)
{
    CMxLoggerWrapper logger("Entry");
    journaler::setThreshold(journaler::LOG_ENTRY);
    {
        CMxLogEntryExit probe(logger, 10, "InitEntity", "InitEntity");
    }
    auto got = lines("Entry");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].find("10>InitEntity InitEntity BEGIN:"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("InitEntity END:"), std::string::npos) << got[1];
}

TEST_F(JournalerTest, LongMessagesAndInvalidBytesSurvive)
{
    CMxLoggerWrapper logger("Long");
    std::string big(5000, 'x');
    MXLOG_INFO(logger, "%s", big.c_str());
    MXLOG_INFO(logger, "%s", "\xFF\xFE broken");  // not GBK: marked, not dropped
    auto got = lines("Long");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].find(big), std::string::npos);
    EXPECT_NE(got[1].find("broken"), std::string::npos);
}

TEST_F(JournalerTest, BytesThatGrowPastTheBufferAndEndInvalidStillMakeALine)
{
    // An element name from a damaged document: its bytes widen past the first output buffer,
    // and an invalid byte met with no room left used to stop the conversion from advancing.
    CMxLoggerWrapper logger("Widening");
    const std::string name = "\xAB" + std::string(17, '\x80') + "\x82" + std::string(132, '\x80') +
                             "c" + std::string(18, '\x80') + "valu\x94" +
                             std::string(4, '\x80') + "valu\x94";
    MXLOG_ERROR(logger,
                "trade configuration %s: expected the root element TradeConfig, found %s; the "
                "configuration is empty",
                "fuzz input", name.c_str());
    auto got = lines("Widening");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("the configuration is empty"), std::string::npos);
}

TEST_F(JournalerTest, ManyThreadsLoseNoLine)
{
    CMxLoggerWrapper logger("Threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 500; ++i)
                MXLOG_INFO(logger, "thread %d line %d", t, i);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(lines("Threads").size(), 4000u);
}

TEST_F(JournalerTest, AFilePastItsBoundStartsAnewAndKeepsThePreviousOne)
{
    constexpr unsigned long long bound = 2000;
    journaler::setFileSizeBound(bound);
    // A file left over from an earlier run, already past the bound.
    fs::create_directories(folder);
    std::ofstream(folder / "Bounded.log") << std::string(3000, 'o') << "\n";
    CMxLoggerWrapper logger("Bounded");
    auto lineNumber = [](const std::string& line) {
        return std::stoi(line.substr(line.rfind(' ') + 1));
    };
    // Each line is about 60 bytes: 100 of them fill the bound three times over.
    int written = 0;
    for (; written < 100; ++written) {
        MXLOG_INFO(logger, "bounded line %d", written);
        journaler::flushAll(); // one write per line, as a slowly logging module does
    }
    const auto current = lines("Bounded"), previous = lines("Bounded", ".1");
    EXPECT_LE(fs::file_size(folder / "Bounded.log"), bound);
    EXPECT_LE(fs::file_size(folder / "Bounded.log.1"), bound);
    EXPECT_FALSE(fs::exists(folder / "Bounded.log.2"));
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(previous.empty());
    // The previous file is the generation just before; together they end with every line in
    // order, the last one written in the current file.
    EXPECT_EQ(lineNumber(current.back()), written - 1);
    EXPECT_EQ(lineNumber(previous.back()) + 1, lineNumber(current.front()));
    for (size_t i = 1; i < previous.size(); ++i)
        EXPECT_EQ(lineNumber(previous[i - 1]) + 1, lineNumber(previous[i]));
    EXPECT_GT(lineNumber(previous.front()), 0) << "the leftover file and the first lines are gone";

    // A line longer than the bound is still written, alone in its file.
    const std::string big(3000, 'x');
    MXLOG_INFO(logger, "%s", big.c_str());
    const auto alone = lines("Bounded");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NE(alone[0].find(big), std::string::npos);
    EXPECT_EQ(lineNumber(lines("Bounded", ".1").back()), written - 1);
}

} // namespace

// The service's defaults are those the program started with: threads log and the writer writes
// while the program's main thread changes the environment (names it lacked, so that glibc moves
// its table), and no default moves with it.
TEST_F(JournalerTest, TheDefaultsStayThoseThatTheProgramStartedWith)
{
    journaler::setLogFolder("");
    journaler::setThreshold(-1);
    journaler::setFileSizeBound(0); // the writer takes the default bound at each write
    const std::string startFolder = journaler::logFolder();
    const int startThreshold = journaler::threshold();
    const unsigned long long startBound = journaler::fileSizeBound();
    const fs::path elsewhere = folder / "elsewhere";
    const char* given = std::getenv("QUORVIN_LOG_DIR");
    const std::string givenFolder = given ? given : "";

    CMxLoggerWrapper logger("StartDefaults");
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop)
                logger.Log(journaler::LOG_ERROR, "while the environment changes");
        });
    setenv("QUORVIN_LOG_DIR", elsewhere.c_str(), 1);
    setenv("QUORVIN_LOG_LEVEL", "5000", 1);
    for (int i = 0; i < 300; ++i) {
        setenv(("QUORVIN_STIR_" + std::to_string(i)).c_str(), "1", 1);
        journaler::flushAll();
    }
    stop = true;
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < 300; ++i)
        unsetenv(("QUORVIN_STIR_" + std::to_string(i)).c_str());
    const std::string folderAfter = journaler::logFolder();
    const int thresholdAfter = journaler::threshold();
    unsetenv("QUORVIN_LOG_LEVEL");
    if (given)
        setenv("QUORVIN_LOG_DIR", givenFolder.c_str(), 1);
    else
        unsetenv("QUORVIN_LOG_DIR");
    journaler::flushAll();

    EXPECT_EQ(folderAfter, startFolder);
    EXPECT_EQ(thresholdAfter, startThreshold);
    EXPECT_EQ(journaler::fileSizeBound(), startBound);
    EXPECT_FALSE(fs::exists(elsewhere));
    std::error_code ignored;
    EXPECT_GT(fs::file_size(fs::path(startFolder) / "StartDefaults.log", ignored), 0u);
    fs::remove(fs::path(startFolder) / "StartDefaults.log", ignored);
    fs::remove(fs::path(startFolder) / "StartDefaults.log.1", ignored);
}

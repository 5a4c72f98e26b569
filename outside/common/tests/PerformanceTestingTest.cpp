#include "common/PerformanceTesting.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

TEST(PerformanceTestingTest, ProbesAreCollectedAndReported)
{
    CPerformanceTesting::clearMeasures();
    for (int i = 0; i < 3; ++i)
        CPerformanceTesting probe("加载板块");
    {
        CPerformanceTesting probe("initProperty");
        probe.testEnd();
        probe.testEnd(); // counted once
    }
    auto measures = CPerformanceTesting::measures();
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[0].name, "initProperty");
    EXPECT_EQ(measures[0].count, 1u);
    EXPECT_EQ(measures[1].count, 3u);
    EXPECT_GE(measures[1].totalMicroseconds, measures[1].maxMicroseconds);

    TestFolder folder;
    ASSERT_TRUE(CPerformanceTesting::generateTestingReport(folder.path().string(), "perf.txt"));
    std::string report;
    ASSERT_TRUE(platform::sys::readWholeFile(folder.file("perf.txt"), report));
    EXPECT_EQ(report.rfind("name\tcount", 0), 0u);
    EXPECT_NE(report.find("加载板块\t3\t"), std::string::npos);
    EXPECT_FALSE(CPerformanceTesting::generateTestingReport("/proc/no/such", "perf.txt"));
}

TEST(PerformanceTestingTest, ANameCountsAsOneWhicheverWayItIsGiven)
{
    // Short names are kept in the probe, long ones (64 bytes and more) and strings beside it:
    // each form must reach the same measure, and a long name must not be cut.
    CPerformanceTesting::clearMeasures();
    const std::string longName(64, 'x');
    const char* const shortName = "QuoteServer::onTableQuote";
    {
        CPerformanceTesting literal(shortName);
        CPerformanceTesting text{std::string(shortName)};
        CPerformanceTesting longLiteral(longName.c_str());
        CPerformanceTesting longText(longName);
        CPerformanceTesting empty("");
    }
    auto measures = CPerformanceTesting::measures();
    ASSERT_EQ(measures.size(), 3u);
    EXPECT_EQ(measures[0].name, "");
    EXPECT_EQ(measures[0].count, 1u);
    EXPECT_EQ(measures[1].name, shortName);
    EXPECT_EQ(measures[1].count, 2u);
    EXPECT_EQ(measures[2].name, longName);
    EXPECT_EQ(measures[2].count, 2u);
}

TEST(PerformanceTestingTest, AProbeGivenTheSameBufferCountsUnderTheNameItHoldsThen)
{
    // A probe finds its measure again by the address of the name it was given: a buffer of the
    // caller's that holds another name later counts under that name, and measures cleared meanwhile
    // are not counted into.
    CPerformanceTesting::clearMeasures();
    char buffer[32] = "first";
    { CPerformanceTesting probe(buffer); }
    std::strcpy(buffer, "second");
    for (int i = 0; i < 2; ++i)
        CPerformanceTesting probe(buffer);
    auto measures = CPerformanceTesting::measures();
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[0].name, "first");
    EXPECT_EQ(measures[0].count, 1u);
    EXPECT_EQ(measures[1].name, "second");
    EXPECT_EQ(measures[1].count, 2u);
    CPerformanceTesting::clearMeasures();
    { CPerformanceTesting probe(buffer); }
    measures = CPerformanceTesting::measures();
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0].count, 1u);
}

TEST(PerformanceTestingTest, AProbeMeasuresTheTimeItLivedInMicroseconds)
{
    // Whichever clock the probes read, what they report is the steady clock's time: at least
    // the wait inside the probe and at most the time around it.
    CPerformanceTesting::clearMeasures();
    using Steady = std::chrono::steady_clock;
    const Steady::time_point before = Steady::now();
    {
        CPerformanceTesting probe("wait");
        const Steady::time_point until = Steady::now() + std::chrono::milliseconds(30);
        while (Steady::now() < until) {
        }
    }
    const auto around =
        std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - before).count();
    const auto measures = CPerformanceTesting::measures();
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_GE(measures[0].totalMicroseconds, 29900u);
    EXPECT_LE(measures[0].totalMicroseconds, static_cast<uint64_t>(around) * 101 / 100 + 1);
    EXPECT_EQ(measures[0].maxMicroseconds, measures[0].totalMicroseconds);
}

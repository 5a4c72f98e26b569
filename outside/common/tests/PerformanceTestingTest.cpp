#include "common/PerformanceTesting.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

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

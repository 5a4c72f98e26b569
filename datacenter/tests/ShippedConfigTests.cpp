#include <gtest/gtest.h>

#include "access/ServerConfigFile.h"

// The shipped server defaults: every site on loopback at the port of its test peer.
TEST(ShippedServerConfigTest, PointsAtTheLoopbackPeers)
{
    feedstore::ServerSiteTable table;
    ASSERT_TRUE(
        feedstore::readServerConfig(QUORVIN_TEST_DATA "/../dist/ServerConfig.xml", table).success);
    ASSERT_EQ(table[1].size(), 3u);
    EXPECT_EQ(table[1][0].type, 0);
    EXPECT_EQ(table[1][0].port, 28101);
    EXPECT_EQ(table[1][1].port, 28102);
    EXPECT_EQ(table[1][2].address, "http://127.0.0.1:28180");
    EXPECT_EQ(table[2][0].port, 28104);
    EXPECT_EQ(table[2][0].serverId, 3);
    EXPECT_EQ(table[3][0].port, 28103);
    for (const auto& [group, sites] : table)
        for (const auto& site : sites)
            EXPECT_TRUE(site.defaultConnect) << site.name;
}

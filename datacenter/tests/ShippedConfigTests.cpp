#include <gtest/gtest.h>

#include "TestPaths.h"
#include "access/ServerConfigFile.h"
#include "access/ServerFactory.h"
#include "lifecycle/Singletons.h"

// The shipped server defaults: every site on loopback at the port of its test peer, and of a
// type that has a client (a site without one fails the directory's start).
TEST(ShippedServerConfigTest, PointsAtTheLoopbackPeersWithClientsForEverySite)
{
    feedstore::ServerSiteTable table;
    ASSERT_TRUE(feedstore::readServerConfig(testpaths::testData("/../dist/ServerConfig.xml"), table)
                    .success);
    ASSERT_EQ(table[1].size(), 3u);
    EXPECT_EQ(table[1][0].type, 0);
    EXPECT_EQ(table[1][0].address, "127.0.0.1");
    EXPECT_EQ(table[1][0].port, 28101);
    EXPECT_EQ(table[1][1].type, 1); // the sector quote server
    EXPECT_EQ(table[1][1].port, 28102);
    EXPECT_EQ(table[1][2].type, 2); // the HTTP quote server of market EX
    EXPECT_EQ(table[1][2].port, 28180);
    ASSERT_EQ(table[2].size(), 1u); // the push-message server
    EXPECT_EQ(table[2][0].type, 3);
    EXPECT_EQ(table[2][0].port, 28104);
    ASSERT_EQ(table[3].size(), 1u);
    EXPECT_EQ(table[3][0].type, 4);
    EXPECT_EQ(table[3][0].port, 28103);
    feedstore::registerServerTypes();
    for (const auto& [group, sites] : table)
        for (const auto& site : sites) {
            EXPECT_TRUE(site.defaultConnect) << site.name;
            EXPECT_TRUE(feedstore::ServerFactory::instance().hasType(site.type))
                << site.name << " of type " << site.type << " has no client";
        }
}

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "access/ServerConfigFile.h"

using feedstore::readServerConfig;
using feedstore::ServerSiteTable;

namespace {

std::string writeConfig(const std::string& name, const std::string& text)
{
    auto folder = std::filesystem::temp_directory_path() / "feedstore-config-tests";
    std::filesystem::create_directories(folder);
    auto path = folder / name;
    std::ofstream(path) << text;
    return path.string();
}

} // namespace

TEST(ServerConfigFileTest, NumbersQuoteSitesFirstWhateverTheGroupOrder)
{
    auto path = writeConfig("order.xml", R"(<root>
  <Message><site name="push" Type="3" IP="127.0.0.1" port="9003"/></Message>
  <Quote><site name="main" Type="0"/><site name="backup" Type="0"/></Quote>
  <MarketAnalysis><site name="analysis" Type="4"/></MarketAnalysis>
</root>)");
    ServerSiteTable table;
    ASSERT_TRUE(readServerConfig(path, table).success);
    ASSERT_EQ(table[1].size(), 2u);
    EXPECT_EQ(table[1][0].name, "main");
    EXPECT_EQ(table[1][0].serverId, 0);
    EXPECT_EQ(table[1][1].serverId, 1);
    EXPECT_EQ(table[2][0].serverId, 2);
    EXPECT_EQ(table[2][0].port, 9003);
    EXPECT_EQ(table[2][0].address, "127.0.0.1");
    EXPECT_EQ(table[3][0].serverId, 3);
}

TEST(ServerConfigFileTest, MissingAttributesTakeTheirDefaults)
{
    auto path =
        writeConfig("defaults.xml", R"(<root><Quote><site name="bare" Type="1"/></Quote></root>)");
    ServerSiteTable table;
    ASSERT_TRUE(readServerConfig(path, table).success);
    const auto& site = table[1].at(0);
    EXPECT_EQ(site.type, 1);
    EXPECT_EQ(site.port, 80);
    EXPECT_EQ(site.heartbeat, 3000);
    EXPECT_FALSE(site.defaultConnect);
    EXPECT_EQ(site.dataType, 0);
    EXPECT_TRUE(site.address.empty());
}

TEST(ServerConfigFileTest, UnsupportedTypeStillTakesAnIdAndMissingGroupsGiveNothing)
{
    auto path = writeConfig("types.xml", R"(<root><Quote>
  <site name="odd" Type="9" DefaultConnect="1"/><site name="after" Type="0"/>
</Quote></root>)");
    ServerSiteTable table;
    ASSERT_TRUE(readServerConfig(path, table).success);
    EXPECT_EQ(table[1][0].type, 9);
    EXPECT_TRUE(table[1][0].defaultConnect);
    EXPECT_EQ(table[1][1].serverId, 1);
    EXPECT_EQ(table.count(2), 0u);
}

TEST(ServerConfigFileTest, UnreadableFileIsReported)
{
    ServerSiteTable table;
    auto missing = readServerConfig("/nonexistent/ServerConfig.xml", table);
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.message, "加载Server.xml失败！");
    EXPECT_TRUE(table.empty());

    auto broken = readServerConfig(writeConfig("broken.xml", "<root><Quote><site"), table);
    EXPECT_FALSE(broken.success);
    EXPECT_EQ(broken.message, "加载Server.xml失败！");
}

// The trade configuration stand-in reads its document and hands out copies.
#include "CTradeConfigObj.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using tradeconfig::CTradeConfigObj;

namespace {

std::string writeDocument(const char* name, const char* text)
{
    std::string unique = std::to_string(::getpid()) + "-" + name;
    std::string path = (std::filesystem::temp_directory_path() / unique).string();
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(TradeConfigTest, ServersRequestParametersAndQueries)
{
    std::string path = writeDocument("tradeconfig-good.xml", R"(<?xml version="1.0"?>
<TradeConfig>
  <Servers>
    <Server name="counter1" type="2" display="Counter One" header="12" branch="8" StockCell="S1">
      <Entry name="host" value="127.0.0.1"/>
      <Entry name="port" value="9400"/>
    </Server>
  </Servers>
  <RequestParams>
    <Request type="20000"><Param name="op_entrust_way" value="7"/><Param name="a" value=""/></Request>
    <Request type="20000"><Param name="b" value="2"/></Request>
  </RequestParams>
  <Queries><Query value="3" answer="41"/></Queries>
</TradeConfig>)");
    CTradeConfigObj config;
    ASSERT_TRUE(config.loadFile(path));
    trading::ITradeServerEntry* server = config.GetServerEntry("counter1");
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetType(), 2);
    EXPECT_STREQ(server->GetDisplayName(), "Counter One");
    EXPECT_EQ(server->GetHeaderNumber(), 12);
    EXPECT_EQ(server->GetBranchNumber(), 8);
    EXPECT_STREQ(server->GetAttribute("StockCell"), "S1");
    EXPECT_STREQ(server->GetAttribute("FuturesCell"), "");
    trading::ITradeConfigPairList* entries = server->GetEntries();
    ASSERT_EQ(entries->GetCount(), 2);
    EXPECT_STREQ(entries->GetAt(1)->GetValue(), "9400");
    EXPECT_EQ(entries->GetAt(2), nullptr);
    entries->Release();
    server->Release();
    EXPECT_EQ(config.GetServerEntry("other"), nullptr);

    trading::ITradeConfigPairList* params = config.GetRequestParams(20000);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->GetCount(), 3);
    EXPECT_STREQ(params->GetAt(0)->GetName(), "op_entrust_way");
    EXPECT_STREQ(params->GetAt(2)->GetName(), "b");
    params->Release();
    EXPECT_EQ(config.GetRequestParams(20001), nullptr);
    EXPECT_EQ(config.QueryValue(3), 41);
    EXPECT_EQ(config.QueryValue(4), 0);
    std::remove(path.c_str());
}

TEST(TradeConfigTest, MissingOrForeignDocumentsGiveAnEmptyConfiguration)
{
    CTradeConfigObj config;
    EXPECT_FALSE(config.loadFile("/nonexistent/TradeConfig.xml"));
    EXPECT_EQ(config.GetRequestParams(20000), nullptr);
    std::string path = writeDocument("tradeconfig-foreign.xml", "<Other><Queries/></Other>");
    EXPECT_FALSE(config.loadFile(path));
    std::string broken = writeDocument("tradeconfig-broken.xml", "<TradeConfig><Servers>");
    EXPECT_FALSE(config.loadFile(broken));
    EXPECT_EQ(config.QueryValue(3), 0);
    std::remove(path.c_str());
    std::remove(broken.c_str());
}

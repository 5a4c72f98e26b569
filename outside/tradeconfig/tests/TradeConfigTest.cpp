// The trade configuration stand-in reads its document and hands out copies.
#include "CTradeConfigObj.h"
#include "TestPaths.h"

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

TEST(TradeConfigTest, AccountSettingsValueTextsAndPushProcessing)
{
    CTradeConfigObj config;
    ASSERT_TRUE(config.loadText(R"(<TradeConfig>
  <Accounts>
    <Account server="" fund="" AutoPush="0" CodeMatchType="1"/>
    <Account server="1" fund="" AutoPush="1" ConfirmOrder="1"/>
    <Account server="1" fund="100001" AutoPush="1" IsUseLocal="1" CodeMatchType="2x" ShowSuccessSound="3">
      <Contract ExchangeType="F4" Code="IF2601" AmountPerHand="300" Price_step="0.2" Name="沪深300股指2601"/>
      <Contract ExchangeType="F1" Code="cu2602"/>
    </Account>
  </Accounts>
  <ValueTexts><Table key="audit_status"><Value value="0" text="未审核"/><Value value="1" text="已审核"/></Table></ValueTexts>
  <Settings PushProcessing="1"/>
</TradeConfig>)", "settings"));
    struct Case {
        const char* server;
        const char* fund;
        int autoPush;
        const char* useLocal;
        int confirm;
        int matchType;
    };
    const Case cases[] = {
        {"1", "100001", 1, "1", 0, 0}, // its own record ("2x" is no number)
        {"1", "200002", 1, "", 1, 0},  // the server's
        {"2", "100001", 0, "", 0, 1},  // the general one
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.server) + "/" + row.fund);
        trading::IAccountConfig* settings = config.GetAccountConfig(row.server, row.fund);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->GetAutoPushFlag(), row.autoPush);
        EXPECT_STREQ(settings->GetValue("IsUseLocal"), row.useLocal);
        EXPECT_EQ(settings->GetIntValue("ConfirmOrder"), row.confirm);
        EXPECT_EQ(settings->GetIntValue("CodeMatchType"), row.matchType);
        // Only the account's own record lists contracts.
        trading::IFuturesContractTable* contracts = settings->GetContractTable();
        EXPECT_EQ(contracts != nullptr, *row.useLocal != '\0');
        if (contracts) {
            ASSERT_EQ(contracts->GetCount(), 2);
            EXPECT_STREQ(contracts->GetField(0, "Name"), "沪深300股指2601");
            EXPECT_STREQ(contracts->GetField(1, "Code"), "cu2602");
            EXPECT_STREQ(contracts->GetField(1, "AmountPerHand"), "") << "a field the record lacks";
            EXPECT_STREQ(contracts->GetField(2, "Code"), "") << "a record out of range";
        }
        settings->Release();
    }
    trading::ITradeValueTexts* texts = config.GetValueTexts("audit_status");
    ASSERT_NE(texts, nullptr);
    EXPECT_STREQ(texts->GetText("1"), "已审核");
    EXPECT_STREQ(texts->GetText("9"), "");
    texts->Release();
    EXPECT_EQ(config.GetValueTexts("prod_audit_status"), nullptr);
    EXPECT_EQ(config.GetPushProcessingFlag(), 1);

    ASSERT_TRUE(config.loadText("<TradeConfig/>", "empty"));
    EXPECT_EQ(config.GetAccountConfig("1", "100001"), nullptr) << "no settings, none handed out";
    EXPECT_EQ(config.GetPushProcessingFlag(), 0);
}

// The installation's file: every account takes and handles the counter's pushes.
TEST(TradeConfigTest, TheShippedSettingsTurnTheAutoPushOnForEveryAccount)
{
    CTradeConfigObj config;
    ASSERT_TRUE(config.loadFile(testpaths::sourceFolder("/outside/tradeconfig/ship/TradeConfig.xml")));
    EXPECT_EQ(config.GetPushProcessingFlag(), 1);
    for (const char* fund : {"100001", "200001"}) {
        trading::IAccountConfig* settings = config.GetAccountConfig("1", fund);
        ASSERT_NE(settings, nullptr) << fund;
        EXPECT_EQ(settings->GetAutoPushFlag(), 1) << fund;
        EXPECT_STREQ(settings->GetValue("PushHandling"), "1") << fund;
        EXPECT_STREQ(settings->GetValue("ConfirmOrder"), "") << "the order switches keep their defaults";
        settings->Release();
    }
}

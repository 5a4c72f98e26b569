// The demo counter trades what the quote peers show: its securities carry the generated
// market's names and prices, and its holding keeps its gain in percent.
#include "CounterPeer.h"
#include "PeerMarket.h"
#include "common/TimeHelper.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DemoCounterTest, SecuritiesAreTheQuotePeersOnes)
{
    counterpeer::CounterPeer counter;
    const counterpeer::Holding before = counter.account().holdings.at("600000");
    const double priceBefore = counter.quotedSecurities().at("600000").price;
    const uint64_t now = 1766025000000ull; // 2025-12-18 10:30 Beijing time, a trading day
    counterpeer::takeDemoMarketSecurities(counter, now);

    uint32_t date = 0, time = 0;
    TimeHelper::splitBeijing(now, date, time);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    const auto quoted = counter.quotedSecurities();
    for (const char* key : {"600000.SH", "000001.SZ", "600519.SH"}) {
        const peermarket::Security* security = market.find(key);
        ASSERT_NE(security, nullptr) << key;
        const auto& mine = quoted.at(security->code);
        EXPECT_EQ(mine.name, security->name) << key;
        EXPECT_DOUBLE_EQ(mine.price, market.snapshot(*security, peermarket::sessionMinutesAt(time)).latest) << key;
    }
    const counterpeer::Holding& holding = counter.account().holdings.at("600000");
    EXPECT_EQ(holding.name, quoted.at("600000").name);
    EXPECT_EQ(holding.amount, before.amount);
    EXPECT_NEAR(holding.costPrice / quoted.at("600000").price, before.costPrice / priceBefore, 1e-3);
}

// One security, one name: every security of the generated market, on every board and of every
// kind, has a name no other one has, so no peer shows two securities under one name; the names
// the docs and the other tests give stay.
#include "PeerMarket.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(DemoMarketNamesTest, NoTwoSecuritiesShareAName)
{
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, 20251218);
    std::map<std::string, std::string> holder; // name -> key of the first security with it
    std::vector<std::string> shared;
    for (const peermarket::Security& security : market.securities()) {
        auto [at, fresh] = holder.emplace(security.name, security.key());
        if (!fresh)
            shared.push_back(security.key() + " and " + at->second + " are both " + security.name);
        EXPECT_FALSE(security.name.empty()) << security.key();
    }
    EXPECT_TRUE(shared.empty()) << shared.size() << " names shared, the first: " << shared.front();
    EXPECT_GT(market.securities().size(), 3000u);
}

TEST(DemoMarketNamesTest, TheNamesOthersGiveStay)
{
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, 20251218);
    const struct {
        const char* key;
        const char* name;
    } kept[] = {
        {"600000.SH", "华夏科技"}, {"000001.SH", "上证指数"}, {"880001.BK", "银行"},
    };
    for (const auto& security : kept) {
        const peermarket::Security* found = market.find(security.key);
        ASSERT_NE(found, nullptr) << security.key;
        EXPECT_EQ(found->name, security.name) << security.key;
    }
}

} // namespace

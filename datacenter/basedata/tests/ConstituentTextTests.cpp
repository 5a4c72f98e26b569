// The sector-constituent text: "=" ends a record, "|" a field; one-byte fields are the type,
// fields of six or more bytes codes (".BK" appended until a "." appeared in the record).
#include <gtest/gtest.h>

#include <json/json.h>

#include "basic.pb.h"
#include "blockData.pb.h"

#include "StoreFixture.h"
#include "util/CodeText.h"

namespace feedstore {
bool parseJsonText(const std::string& text, Json::Value& root);
}

namespace {

// A store that knows the stocks 600000.SH, 600001.SH, 000001.SZ and 880001.BK, the sector
// 880001 and the stock 111111 of market BK (to show a member looked up with ".BK").
void loadKnownCodes(feedstore::CodePropertyMng& store)
{
    Json::Value reply;
    ASSERT_TRUE(feedstore::parseJsonText(R"({
        "gp":{"600000.SH":{},"600001.SH":{},"000001.SZ":{},"111111.BK":{}},
        "jj":{"510010.SH":{}},"zq":{"113001.SH":{}},"zs":{"000001.SH":{}},
        "bk":{"880001":{},"880002":{}}})",
                                         reply));
    BasicData message;
    ASSERT_TRUE(store.parseBaseData(reply, message));
}

std::string describe(const feedstore::SectorConstituentMap& map)
{
    std::string text;
    for (const auto& [sector, members] : map) {
        text += CodeIdToString(sector) + ":";
        for (const auto& member : members)
            text += CodeIdToCodeMarket(member) + ",";
        text += ";";
    }
    return text;
}

} // namespace

TEST(ConstituentTextTest, Grammar)
{
    const struct {
        std::string text;
        std::string sectors;
        std::string types; // sector key=bkType of each message entry
    } cases[] = {
        {"1|880001|600000.SH|600001.SH=", "880001.BK.block:600000.SH,600001.SH,;",
         "880001.BK.block=1;"},
        // The last field is closed by the "|" appended before parsing.
        {"880001|600000.SH|", "880001.BK.block:600000.SH,;", "880001.BK.block=0;"},
        // No "." yet: the first member is looked up with ".BK".
        {"2|880001|111111|000001.SZ=", "880001.BK.block:111111.BK,000001.SZ,;",
         "880001.BK.block=2;"},
        // The type carries over to the next record; short fields are ignored.
        {"3|880001|600000.SH=ab|880002|abcd|600001.SH=",
         "880001.BK.block:600000.SH,;880002.BK.block:600001.SH,;",
         "880001.BK.block=3;880002.BK.block=3;"},
        // An unknown sector becomes {block, OTHER, code}; unknown members are dropped.
        {"1|990099|999999.SH|600000.SH=", "990099.OTHER.block:600000.SH,;",
         "990099.OTHER.block=1;"},
        // A type field that is no digit gives type 0, not a crash.
        {"x|880001|600000.SH=", "880001.BK.block:600000.SH,;", "880001.BK.block=0;"},
    };
    for (const auto& c : cases) {
        basedatatest::StoreHarness harness;
        auto store = harness.makeStore("http://127.0.0.1:9");
        loadKnownCodes(*store);
        std::string text = c.text;
        if (text.back() != '|')
            text.push_back('|');
        BkData message;
        ASSERT_TRUE(store->parseBKIndexConstituentData(text, message).success);
        EXPECT_EQ(describe(harness.sectors), c.sectors) << c.text;
        std::string types;
        for (const auto& [key, detail] : std::map<std::string, BkDetail>(
                 message.blockbasicdatas().begin(), message.blockbasicdatas().end()))
            types += key + "=" + std::to_string(detail.bktype()) + ";";
        EXPECT_EQ(types, c.types) << c.text;
    }
}

TEST(ConstituentTextTest, CacheFormListsOnlySectorsWithMembers)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    BkData message;
    (*message.mutable_blockbasicdatas())["880001.BK.block"].add_stocks("600000.SH.stock");
    (*message.mutable_blockbasicdatas())["880002.BK.block"].set_bktype(1);
    ASSERT_TRUE(store->parseBKIndexConstituentData(message).success);
    EXPECT_EQ(describe(harness.sectors), "880001.BK.block:600000.SH,;");

    const int before = harness.handOvers;
    EXPECT_FALSE(store->parseBKIndexConstituentData(BkData()).success);
    EXPECT_EQ(harness.handOvers, before);
}

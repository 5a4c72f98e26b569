// Field mappings of the five kinds, and the cache round trip that must give the same records.
#include <gtest/gtest.h>

#include <json/json.h>

#include "basic.pb.h"

#include "StoreFixture.h"
#include "common/Convert.h"

namespace feedstore {
bool parseJsonText(const std::string& text, Json::Value& root);
}

namespace {

// Every kind present, with the cases of the field rules.
const std::string kReply = Convert::gbk_2_utf8(R"({
  "gp":{
    " 600000.SH ":{"sec_name":" 浦发银行 ","ssse":3,"up_down_close":0,"sec_type_code1":"212003",
                  "margin_trading":1,"shdt":"1999-11-10","listedstate":"213001",
                  "conceptual_classi_code":"880001","chispelling":"PFYH","suspension":1,
                  "ke_chuang_plate":1,"same_hare_same_right":1,"secucategory":"5","listedsector":"2"},
    "600001.SH":{"ssse":"3","up_down_close":1,"sec_type_code1":"212008"},
    "600002.SH":{"ssse":1,"sec_type_code1":"1"},
    "   ":{"sec_name":"skipped"}},
  "jj":{
    "510010.SH":{"listed_status_code":"109001,109002","is_listing":1,"sec_type_code":"7",
                 "listed_date":"2010-05-06","sec_short_name_cn":"上证ETF"},
    "510020.SH":{"is_listing":"1","listed_status_code":"109009"}},
  "zq":{
    "113001.SH":{"is_listing":1,"is_delistez":"1","sec_full_name":"某某转债","sec_type":"4"},
    "113002.SH":{"is_listing":"1"}},
  "zs":{
    "000300.SH":{"affiliated_series_code":"1;;2;","index_name":" 沪深300 ","enable_date":"2005-04-08"},
    "000905.SH":{"affiliated_series_code":"x1"}},
  "bk":{
    "880001":{"category_code":"101003","conceptual_classi_name":"  银行"},
    "880002":{"category_code":"102001"},
    "880003":{"category_code":"101004"},
    "880004":{"category_code":"abc"}}})");

// Looks a record up and reports a miss as a test failure without ending the test. On a miss it
// hands out a blank record, so the callers may dereference the result straight away and their
// field checks fail instead of crashing.
common::PtrCodeProperty get(feedstore::CodePropertyMng& store, common::CodeID code)
{
    common::PtrCodeProperty property;
    EXPECT_TRUE(store.getCodeProperty(code, property).success) << code.code;
    return property ? property : std::make_shared<common::CodeProperty>();
}

} // namespace

// Each test gets its own store, filled from kReply by parseBaseData without an exchange. The same
// call fills message, the protobuf form that the round-trip test writes out and reads back.
class BaseDataFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = harness.makeStore("http://127.0.0.1:9");
        Json::Value reply;
        ASSERT_TRUE(feedstore::parseJsonText(kReply, reply));
        ASSERT_TRUE(store->parseBaseData(reply, message));
    }
    basedatatest::StoreHarness harness;
    std::unique_ptr<feedstore::CodePropertyMng> store;
    BasicData message;
};

TEST_F(BaseDataFieldTest, Stocks)
{
    // The key in the reply is " 600000.SH " with blanks around it, so this lookup also shows that
    // keys are trimmed before they are split into code and market.
    auto first = get(*store, {0, 0, "600000"});
    EXPECT_EQ(first->shortName, "浦发银行"); // trimmed, in the client code page
    EXPECT_TRUE(first->connectSubject);
    // The flag is the reverse of the number in the reply: up_down_close 0 gives true here, and 1
    // gives false for 600001 below.
    EXPECT_TRUE(first->upDownClose);
    // The type arrives as text. "212003" is kept as its number, while "212008" and "1" of the next
    // two stocks both fall back to 212999.
    EXPECT_EQ(first->cdrType, 212003);
    EXPECT_EQ(first->marginTrading, 1);
    // The dashes are dropped and the date becomes one number, so "1999-11-10" is read as 19991110.
    EXPECT_EQ(first->listingDate, 19991110u);
    EXPECT_EQ(first->stockType, 5);
    EXPECT_EQ(first->boardType, 2);
    EXPECT_TRUE(first->suspended && first->starMarket && first->sameShareSameRight);
    EXPECT_EQ(CodeIdToString(first->bizBlockId), "880001.BK.block");
    EXPECT_EQ(first->priceDecimals, 2);

    auto second = get(*store, {0, 0, "600001"});
    EXPECT_FALSE(second->connectSubject); // the string "3" is no integer
    EXPECT_FALSE(second->upDownClose);
    EXPECT_EQ(second->cdrType, 212999);
    // 600001 has no margin_trading, and -1 marks the missing value so that it differs from a real
    // 0.
    EXPECT_EQ(second->marginTrading, -1);
    // Without a conceptual_classi_code the sector id still carries its market and kind, and just
    // the code before the first dot is empty.
    EXPECT_EQ(CodeIdToString(second->bizBlockId), ".BK.block");
    EXPECT_EQ(get(*store, {0, 0, "600002"})->cdrType, 212999);
    // The message field is unsigned, so the -1 of the record is stored as 2^32 - 1 = 4294967295
    // and has to turn back into -1 when the cache is read.
    EXPECT_EQ(message.stockbasicdatas().at("600001.SH.stock").nmargintrading(), 4294967295u);
    EXPECT_TRUE(message.stockbasicdatas().at("600001.SH.stock").has_codeofbizblock());
    EXPECT_EQ(message.stockbasicdatas().size(), 3u); // the blank key is skipped
}

TEST_F(BaseDataFieldTest, FundsAndBonds)
{
    auto fund = get(*store, {1, 0, "510010"});
    // The status text is a list: "109001,109002" sets two flags at once and leaves the other three
    // false.
    EXPECT_TRUE(fund->isSub && fund->isRed);
    EXPECT_FALSE(fund->isClose || fund->isFloor || fund->isLargeAmount);
    EXPECT_TRUE(fund->fundListing);
    EXPECT_EQ(fund->listingStatus, 213001);
    EXPECT_EQ(fund->fundType, 7);
    EXPECT_EQ(fund->listingDate, 20100506u);
    EXPECT_EQ(fund->priceDecimals, 3);
    EXPECT_EQ(fund->lotSize, 100);
    auto stringListing = get(*store, {1, 0, "510020"});
    EXPECT_FALSE(stringListing->fundListing);
    // A fund needs the integer 1 in is_listing. The text "1" counts as not listed, which also
    // moves the status from 213001 to 213999.
    EXPECT_EQ(stringListing->listingStatus, 213999);
    EXPECT_TRUE(stringListing->isClose);
    EXPECT_FALSE(stringListing->isSub);

    auto bond = get(*store, {3, 0, "113001"});
    EXPECT_FALSE(bond->bondListing); // integer 1 is not the text "1"
    EXPECT_TRUE(bond->bondDelisted);
    EXPECT_EQ(bond->lotSize, 10);
    EXPECT_EQ(bond->priceDecimals, 3);
    EXPECT_EQ(bond->bondType, 4);
    // Bonds follow the opposite rule to funds: the text "1" means listed and the integer 1 does
    // not. Reading both kinds with one shared helper would break one of these tests.
    EXPECT_TRUE(get(*store, {3, 0, "113002"})->bondListing);
}

TEST_F(BaseDataFieldTest, IndexesAndSectors)
{
    auto index = get(*store, {2, 0, "000300"});
    // Empty pieces between the semicolons are dropped, so "1;;2;" gives two codes and not four.
    EXPECT_EQ(index->seriesCodes, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(index->fullName, "沪深300");
    EXPECT_EQ(index->listingDate, 20050408u);
    // A series code that is no number rejects that index with a log line.
    common::PtrCodeProperty rejected;
    EXPECT_FALSE(store->getCodeProperty({2, 0, "000905"}, rejected).success);

    // Type and group are derived separately. 101003 keeps its number; 102001 is stored as 101999
    // yet still gets a group name of its own; 101004 and the unreadable "abc" end with 101999 and
    // the general group.
    const struct {
        const char* code;
        int32_t type;
        const char* group;
    } sectors[] = {{"880001", 101003, "行业板块"},
                   {"880002", 101999, "vu指数"},
                   {"880003", 101999, "全部板块"},
                   {"880004", 101999, "全部板块"}};
    for (const auto& s : sectors) {
        auto sector = get(*store, {4, 4, s.code});
        EXPECT_EQ(sector->blockType, s.type) << s.code;
        EXPECT_EQ(sector->groupName, s.group) << s.code;
    }
    EXPECT_EQ(get(*store, {4, 4, "880001"})->shortName, "  银行"); // sector texts untrimmed
}

TEST_F(BaseDataFieldTest, CacheRoundTripGivesTheSameRecords)
{
    const std::string fromJson = basedatatest::describeAll(*store);
    basedatatest::StoreHarness other;
    auto reloaded = other.makeStore("http://127.0.0.1:9");
    BasicData parsed;
    // Going through the serialized bytes, and not handing over message itself, makes the second
    // store see just what a cache file could hold.
    ASSERT_TRUE(parsed.ParseFromString(message.SerializeAsString()));
    reloaded->parseBaseDataFromPB(parsed);
    // The description covers the whole store, so a field that is filled from JSON but not carried
    // by the message shows up as a difference here.
    EXPECT_EQ(basedatatest::describeAll(*reloaded), fromJson);
}

TEST(BaseDataReplyTest, AMissingKindReplacesNothingButKeysStay)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    Json::Value reply;
    ASSERT_TRUE(feedstore::parseJsonText(
        R"({"gp":{"600000.SH":{}},"jj":{"510010.SH":{}},"zq":{"113001.SH":{}},"zs":{"000300.SH":{}}})",
        reply));
    BasicData message;
    // "bk" is absent, so the reply as a whole is refused and no stock record is made, but the keys
    // of the kinds that are present are still learned.
    EXPECT_FALSE(store->parseBaseData(reply, message));
    std::vector<common::PtrCodeProperty> stocks;
    store->getStockCodeProperty(stocks);
    EXPECT_TRUE(stocks.empty());
    common::CodeID code;
    EXPECT_TRUE(store->findCodeID("600000.SH", code).success);
    EXPECT_FALSE(store->findCodeID("101001.BK", code).success);

    ASSERT_TRUE(feedstore::parseJsonText(
        R"({"gp":{"600000.SH":{}},"jj":{"510010.SH":{}},"zq":{"113001.SH":{}},"zs":{"000300.SH":{}},"bk":{}})",
        reply));
    // An empty "bk" is refused just like a missing one. Its presence is still enough to make
    // 101001.BK known, although the reply lists no such sector.
    EXPECT_FALSE(store->parseBaseData(reply, message));
    EXPECT_TRUE(store->findCodeID("101001.BK", code).success);
}

// Readers that keep the store's answers (the quote server's record readers) ask again once its
// key version moved: it moves when a reply teaches the store keys it did not know.
TEST(BaseDataReplyTest, TheKeyVersionMovesWhenTheStoreLearnsKeys)
{
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    const uint64_t before = store->codeKeyVersion();
    common::CodeID code;
    EXPECT_FALSE(store->findCodeID("510010.SH", code).success);
    Json::Value reply;
    ASSERT_TRUE(feedstore::parseJsonText(
        R"({"gp":{"600000.SH":{}},"jj":{"510010.SH":{}},"zq":{"113001.SH":{}},"zs":{"000300.SH":{}},"bk":{}})",
        reply));
    BasicData message;
    // The result is not checked because this reply, with its empty "bk", is refused as in the test
    // above; the keys are learned all the same, and they are what moves the version.
    store->parseBaseData(reply, message);
    EXPECT_TRUE(store->findCodeID("510010.SH", code).success);
    const uint64_t learned = store->codeKeyVersion();
    EXPECT_NE(learned, before);
    EXPECT_EQ(store->codeKeyVersion(), learned); // still while nothing changes
}

// An index listed twice (two keys that trim to one) carries the series codes of both entries,
// in memory and in the cache alike; a record whose texts are not UTF-8 is skipped alone, while
// a reply most of whose records are is refused whole.
TEST(BaseDataReplyTest, DuplicateIndexesAndTextsThatDoNotConvert)
{
    const std::string valid = Convert::gbk_2_utf8(R"({
  "gp":{"600000.SH":{"sec_name":"浦发银行"},"600001.SH":{"sec_name":"邯郸钢铁"},
        "600002.SH":{"sec_name":"齐鲁石化"}},
  "jj":{"510010.SH":{"sec_short_name_cn":"上证ETF"}},
  "zq":{"113001.SH":{"sec_full_name":"某某转债"}},
  "zs":{"000300.SH":{"affiliated_series_code":"7;8","index_name":"沪深300"},
        "000300.SH ":{"affiliated_series_code":"1;3","index_name":"沪深300"}},
  "bk":{"880001":{"conceptual_classi_name":"银行"}}})");
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore("http://127.0.0.1:9");
    Json::Value reply;
    ASSERT_TRUE(feedstore::parseJsonText(valid, reply));
    BasicData message;
    ASSERT_TRUE(store->parseBaseData(reply, message));
    // The JSON object hands out its keys in sorted order, so "000300.SH" comes before the same key
    // with a trailing blank. The codes are appended in that order and not sorted, which gives 7,
    // 8, 1, 3.
    EXPECT_EQ(get(*store, {2, 0, "000300"})->seriesCodes, (std::vector<int32_t>{7, 8, 1, 3}));
    basedatatest::StoreHarness other;
    auto reloaded = other.makeStore("http://127.0.0.1:9");
    BasicData parsed;
    ASSERT_TRUE(parsed.ParseFromString(message.SerializeAsString()));
    reloaded->parseBaseDataFromPB(parsed);
    EXPECT_EQ(basedatatest::firstDifference(basedatatest::describeAll(*reloaded),
                                            basedatatest::describeAll(*store)),
              "")
        << "a start from the cache differs from the download";

    // One stock name in GBK: that stock alone is skipped, the others keep their names.
    std::string oneForeign = valid;
    const std::string name = Convert::gbk_2_utf8("邯郸钢铁");
    // The twelve UTF-8 bytes of the name are replaced by its eight GBK bytes. The quotes around it
    // stay, so the text is still valid JSON and the bad name is met only when the record is built.
    oneForeign.replace(oneForeign.find(name), name.size(), "\xBA\xAA\xB5\xA6\xB8\xD6\xCC\xFA");
    ASSERT_TRUE(feedstore::parseJsonText(oneForeign, reply));
    ASSERT_TRUE(store->parseBaseData(reply, message));
    common::PtrCodeProperty skipped;
    // The stock was in the tables after the first reply. That it is gone now shows that an
    // accepted reply replaces the records and does not merge into them.
    EXPECT_FALSE(store->getCodeProperty({0, 0, "600001"}, skipped).success);
    EXPECT_EQ(get(*store, {0, 0, "600000"})->shortName, "浦发银行");

    // The whole reply in GBK: nothing is taken, the names stay.
    ASSERT_TRUE(feedstore::parseJsonText(Convert::utf8_2_gbk(valid), reply));
    BasicData refused;
    EXPECT_FALSE(store->parseBaseData(reply, refused));
    EXPECT_EQ(get(*store, {0, 0, "600000"})->shortName, "浦发银行");
    EXPECT_EQ(get(*store, {2, 0, "000300"})->fullName, "沪深300");
}

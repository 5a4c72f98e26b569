// The capital-flow service against the information peer and scripted replies.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "InfoPeer.h"
#include "info/FundFlow.h"

using feedstore::info::FundFlowMgr;
using feedstore::info::readFundFlowReply;

namespace {

// Builds a query over one fixed date range, so a test varies just the page and the sorting. As the
// tests below use it, field 4 with order 0 is main flow falling and field 1 with order 1 is price
// rising.
FundFlowQuery pageQuery(int index, int size, int field = 4, int order = 0)
{
    FundFlowQuery query;
    query.beginDate = "2023-01-05";
    query.endDate = "2023-02-10";
    query.dateType = 1;
    query.pageIndex = index;
    query.pageSize = size;
    query.field = field;
    query.order = order;
    return query;
}

// Gives the raw bits of a double. NaN compares unequal even to itself, so EXPECT_EQ on the doubles
// could not check for one; on the bits it can, sign and payload included.
uint64_t bits(double x)
{
    return std::bit_cast<uint64_t>(x);
}

class FundFlowPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = peerinfo::setupInfoPeer(peer);
        ASSERT_TRUE(peer.start().success);
        // A failed ASSERT in SetUp leaves it at once and the test body is not run, so no query
        // goes out to a peer that did not start.
        flows.setBaseAddress(peer.baseUrl() + peerinfo::kFundFlowRoot);
    }
    peerkit::HttpPeer peer;
    std::shared_ptr<peerinfo::InfoService> service;
    FundFlowMgr flows;
    // Expected counts and sectors are worked out from this local market, not from the replies. Its
    // dates must give the same securities as the market behind the peer's service.
    const peermarket::PeerMarket market{20240605, 20240605};
};

} // namespace

// Whole strings are compared, so the order of the keys counts. The optional-stock address puts the
// page keys after field and order, the other three put them before.
TEST(FundFlowAddressTest, KeysGoInTheServicesOrder)
{
    const FundFlowQuery query = pageQuery(2, 20, 3, 1);
    EXPECT_EQ(FundFlowMgr::blockFlowAddress("http://h/ff", 1, query),
              "http://h/ff/capital_flow/block?block_type=1&begin_date=2023-01-05&"
              "end_date=2023-02-10&date_type=1&page_index=2&page_size=20&field=3&order=1");
    // The condition comes in as GBK bytes and goes out as percent-encoded UTF-8: C9 CF BA A3
    // becomes E4 B8 8A E6 B5 B7. The "&" has to become %26, or the rest of the condition would be
    // read as a new key.
    EXPECT_EQ(FundFlowMgr::stockFlowAddress("http://h/ff", "\xC9\xCF\xBA\xA3&1", query),
              "http://h/ff/capital_flow/stock?condition=%E4%B8%8A%E6%B5%B7%261&"
              "begin_date=2023-01-05&end_date=2023-02-10&date_type=1&page_index=2&page_size=20&"
              "field=3&order=1");
    // An empty condition still sends its key, with nothing after the equals sign.
    EXPECT_EQ(FundFlowMgr::componentFlowAddress("http://h/ff", "880001.BK", "", query),
              "http://h/ff/capital_flow/block/component?condition=&block_code=880001.BK&"
              "begin_date=2023-01-05&end_date=2023-02-10&date_type=1&page_index=2&page_size=20&"
              "field=3&order=1");
    EXPECT_EQ(FundFlowMgr::optionalFlowAddress("http://h/ff", query),
              "http://h/ff/capital_flow/stock/optional?begin_date=2023-01-05&end_date=2023-02-10&"
              "date_type=1&field=3&order=1&page_index=2&page_size=20");
}

TEST(FundFlowReplyTest, RepliesAsTheServiceSendsThemAndOthers)
{
    // The last amount is a text on purpose: the row is accepted, but that field is treated as if
    // it held no number.
    const std::string row = R"({"code":"880301.BK","name":"\u94f6\u884c","current_rate":1.5,)"
                            R"("px_change_rate":-0.25,"main_flow":100,"retail_zjc":"7"})";
    // Success does not mean something was read. A total sent as text, a missing list or a reply
    // that is an array all succeed and leave the total at -1. One bad element fails the whole
    // reply, and the good row before it is not appended either.
    struct Case {
        const char* what;
        std::string reply;
        bool success;
        const char* message; // prefix
        size_t rows;         // appended to the one already there
        int total;           // after the call (-1 before)
    } cases[] = {
        {"empty page", R"({"code":200,"data":{"total":0,"list":[]}})", true, "成功", 0, 0},
        {"no code", R"({"data":{"total":3,"list":[)" + row + "]}}", true, "成功", 1, 3},
        {"code as text", R"({"code":"0","data":{"total":3,"list":[)" + row + "]}}", true, "成功",
         1, 3},
        {"error object", R"({"code":500,"msg":"\u5185\u90e8"})", false,
         "服务器返回失败，错误代码[500]，错误信息[内部]。", 0, -1},
        {"total as text", R"({"code":200,"data":{"total":"3","list":[]}})", true, "成功", 0, -1},
        {"list missing", R"({"code":200,"data":{"total":3}})", true, "成功", 0, -1},
        {"not an object", R"([1,2])", true, "成功", 0, -1},
        {"unpaired braces", R"({"code":200,"data":{"total":3,"list":[]})", false,
         "json解析失败！\r\n respond----{", 0, -1},
        {"not json", R"({code})", false, "json解析失败！", 0, -1},
        {"row no object", R"({"code":200,"data":{"total":3,"list":[)" + row + ",5]}}", false,
         "json解析失败！", 0, -1},
        {"names no UTF-8", "{\"code\":200,\"data\":{\"total\":1,\"list\":[{\"name\":\"\xD2\xF8\"}]}}",
         false, "json解析失败！", 0, -1},
    };
    // One row and a total of -1 are there before each call, so appending can be told from
    // replacing and an untouched total from one read as 0.
    for (const Case& c : cases) {
        std::list<FundFlowItem> rows(1);
        rows.front().name = "kept";
        int total = -1;
        common::Result result = readFundFlowReply(c.reply, rows, total);
        EXPECT_EQ(result.success, c.success) << c.what;
        // rfind with position 0 matches at the start and nowhere else. A prefix is enough because
        // some failure messages go on with the text of the reply.
        EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << c.what << ": " << result.message;
        EXPECT_EQ(rows.size(), 1 + c.rows) << c.what;
        EXPECT_EQ(rows.front().name, "kept") << c.what;
        EXPECT_EQ(total, c.total) << c.what;
    }
    std::list<FundFlowItem> rows;
    int total = 0;
    // Both calls fill the same list, so it ends with two rows: the full one in front and the one
    // from an empty object at the back.
    ASSERT_TRUE(readFundFlowReply(R"({"data":{"total":3,"list":[)" + row + "]}}", rows, total));
    ASSERT_TRUE(readFundFlowReply(R"({"data":{"total":3,"list":[{}]}})", rows, total));
    ASSERT_EQ(rows.size(), 2u);
    const FundFlowItem& sector = rows.front();
    // The suffix decides the key: "880301.BK" is split into the bare code 880301 with kind 4 and
    // market 4.
    EXPECT_EQ(sector.code.kind, 4);
    EXPECT_EQ(sector.code.market, 4);
    EXPECT_EQ(sector.code.code, "880301");
    EXPECT_EQ(sector.name, "银行");
    // The row has no price. A number that is missing reads as this exact quiet NaN with the sign
    // bit set, not as 0, so a caller can tell it from a real zero.
    EXPECT_EQ(bits(sector.price), 0xFFF8000000000000ULL);
    EXPECT_EQ(sector.currentRate, 1.5);
    EXPECT_EQ(sector.priceChangeRate, -0.25);
    EXPECT_EQ(sector.mainFlow, 100);
    EXPECT_EQ(bits(sector.retailPositionChange), 0xFFF8000000000000ULL); // a text is no number
    EXPECT_EQ(rows.back().code.code, "");
    // A long reply is quoted cut to 1 KiB.
    std::string longReply = "{" + std::string(5000, 'x');
    // The unclosed brace makes the 5001-byte reply fail. The 40 bytes on top of the 1024 leave
    // room for the fixed words around the quoted part.
    EXPECT_LE(readFundFlowReply(longReply, rows, total).message.size(), 1024u + 40u);
}

TEST_F(FundFlowPeerTest, PagesOfTheGeneratedMarketAppend)
{
    std::list<FundFlowItem> rows;
    int total = 0;
    ASSERT_TRUE(flows.queryBlockFlow(1, pageQuery(1, 5), rows, total).success);
    ASSERT_TRUE(flows.queryBlockFlow(1, pageQuery(2, 5), rows, total).success);
    size_t sectors = 0;
    for (const auto& security : market.securities())
        sectors += security.kind == peermarket::Block;
    EXPECT_EQ(total, static_cast<int>(sectors));
    // Two pages of five give ten rows, or fewer if the market has fewer sectors.
    ASSERT_EQ(rows.size(), std::min<size_t>(10, sectors));
    // Starting at infinity lets the first row pass the comparison below. A main flow of NaN would
    // fail it, so the loop also shows that each amount was read.
    double previous = INFINITY;
    for (const FundFlowItem& item : rows) {
        EXPECT_EQ(item.code.kind, 4);
        EXPECT_EQ(item.code.market, 4);
        EXPECT_FALSE(item.name.empty());
        EXPECT_LE(item.mainFlow, previous); // sorted by main flow, falling
        previous = item.mainFlow;
    }
    auto requests = peer.requests(peerinfo::kBlockFlowPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].query.find("page_index")->second, "2");
    EXPECT_EQ(requests[1].query.find("block_type")->second, "1");

    std::list<FundFlowItem> watch;
    ASSERT_TRUE(flows.queryOptionalStockFlow(pageQuery(1, 50), watch, total).success);
    EXPECT_EQ(watch.size(), peerinfo::InfoService::watchList(market).size());
    const peermarket::Security* sector = nullptr;
    // The inner conditional keeps the first match. Sectors without constituents are passed over,
    // since 0 members against 0 would prove nothing.
    for (const auto& security : market.securities())
        if (security.kind == peermarket::Block && !market.constituents(market.indexOf(security.key())).empty())
            sector = sector ? sector : &security;
    ASSERT_NE(sector, nullptr);
    std::list<FundFlowItem> members;
    // The page must be large enough for the whole sector; a shorter page would make the size below
    // differ from the constituent count.
    ASSERT_TRUE(flows.queryBlockComponentFlow(sector->key(), "", pageQuery(1, 500), members, total)
                    .success);
    EXPECT_EQ(members.size(), market.constituents(market.indexOf(sector->key())).size());
    std::list<FundFlowItem> stocks;
    ASSERT_TRUE(flows.queryStockFlow("", pageQuery(1, 3, 1, 1), stocks, total).success);
    ASSERT_EQ(stocks.size(), 3u);
    EXPECT_LE(stocks.front().price, stocks.back().price); // price, rising
}

TEST_F(FundFlowPeerTest, FaultyRepliesLeaveListAndTotal)
{
    using peerinfo::IndicatorFault;
    peerkit::HttpFaults none, serverError, malformed, cut;
    serverError.serverError = true;
    malformed.malformedJson = true;
    cut.cutBody = true;
    // Each round has a fault either in the service's reply or in the HTTP layer, never both, so a
    // failure points to one cause. The table holds references to the fault objects above, which
    // must outlive it.
    const struct {
        const char* what;
        IndicatorFault route;
        const peerkit::HttpFaults& framework;
    } faults[] = {
        {"error object", IndicatorFault::ErrorObject, none},
        {"unpaired braces", IndicatorFault::UnpairedBraces, none},
        {"rows no objects", IndicatorFault::NotObjects, none},
        {"GBK names", IndicatorFault::GbkBytes, none},
        {"status 500", IndicatorFault::None, serverError},
        {"malformed", IndicatorFault::None, malformed},
        {"cut body", IndicatorFault::None, cut},
    };
    for (const auto& f : faults) {
        // Both settings are written in every round; otherwise the fault of the round before would
        // still act.
        service->setFault(peerinfo::kStockFlowPath, f.route);
        peer.setFaults(f.framework);
        std::list<FundFlowItem> rows(2);
        int total = 77;
        common::Result result = flows.queryStockFlow("", pageQuery(1, 5), rows, total);
        EXPECT_FALSE(result.success) << f.what;
        EXPECT_EQ(rows.size(), 2u) << f.what;
        EXPECT_EQ(total, 77) << f.what;
    }
    // The loop ends with the cut body set, which would spoil the replies asked for below.
    peer.setFaults(none);
    service->setFault(peerinfo::kStockFlowPath, IndicatorFault::ErrorObject);
    std::list<FundFlowItem> rows;
    int total = 0;
    EXPECT_EQ(flows.queryStockFlow("", pageQuery(1, 5), rows, total).message,
              "服务器返回失败，错误代码[500]，错误信息[服务暂不可用]。");
    service->setFault(peerinfo::kStockFlowPath, IndicatorFault::CodeAsText);
    EXPECT_TRUE(flows.queryStockFlow("", pageQuery(1, 5), rows, total).success);
    // The refused query above left the list empty, so these five rows come from one page.
    EXPECT_EQ(rows.size(), 5u);
    service->setFault(peerinfo::kStockFlowPath, IndicatorFault::WrongTypes);
    // Rows are appended, so without this the count below would be ten.
    rows.clear();
    EXPECT_TRUE(flows.queryStockFlow("", pageQuery(1, 5), rows, total).success);
    ASSERT_EQ(rows.size(), 5u);
    // Amounts of the wrong type do not fail the reply; the row stays and its amount is NaN.
    EXPECT_TRUE(std::isnan(rows.front().mainFlow));
}

TEST_F(FundFlowPeerTest, WithoutAnAddressNothingIsAsked)
{
    FundFlowMgr unconfigured;
    std::list<FundFlowItem> rows;
    int total = 5;
    EXPECT_EQ(unconfigured.queryOptionalStockFlow(pageQuery(1, 5), rows, total).message,
              "未获取到资金流向配置");
    // The total keeps its 5: the missing address is reported before the caller's values are
    // touched.
    EXPECT_EQ(total, 5);
    EXPECT_EQ(FundFlowMgr().initialise().message, "加载OBJ_PREFSTORE失败！");
    EXPECT_EQ(IFundFlowMgr::instance(), IFundFlowMgr::instance());
}

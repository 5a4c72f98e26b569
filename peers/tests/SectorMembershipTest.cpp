// The demo market's sectors as the client downloads them: every stock of the base data (the A
// shares of Shanghai, Shenzhen and Beijing, and the B shares) is in exactly one industry sector
// and one region, and in any number of concepts; the base-data peer's sector types, its
// constituent lists and its stocks' industry field, and the sector quote peer's categories and
// constituents, all tell the same.
#include "BaseDataPeer.h"
#include "BlockPeer.h"
#include "PlainClient.h"
#include "block.pb.h"
#include "common/Convert.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <set>
#include <sstream>

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace sectormembershiptest {

namespace {

constexpr uint64_t k1030 = 1717554600000ull; // 2024-06-05 10:30:00 Beijing

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string field;
    for (char c : text) {
        if (c == separator) {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty())
        out.push_back(field);
    return out;
}

// What the base-data peer serves, read as the client reads it: the sector types of the base
// data's "bk", the members of each sector record of the constituent text (type field, code,
// members) and the sectors of each group record ("4", group, sectors).
struct Served {
    Json::Value basic;
    std::map<std::string, std::string> typeOf;                // sector code -> category_code
    std::map<std::string, std::string> recordType;            // sector code -> the record's type field
    std::map<std::string, std::vector<std::string>> members;  // sector code -> member keys
    std::map<std::string, std::vector<std::string>> groups;   // "101001".. -> sector codes
};

Served served(const peerbasedata::BaseDataService& service)
{
    Served out;
    std::istringstream in(service.basicDataJson());
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &out.basic, &errors)) << errors;
    for (const std::string& code : out.basic["bk"].getMemberNames())
        out.typeOf[code] = out.basic["bk"][code]["category_code"].asString();
    for (const std::string& record : split(service.constituentText(), '=')) {
        const std::vector<std::string> fields = split(record, '|');
        if (fields.size() < 2)
            continue;
        std::vector<std::string> rest(fields.begin() + 2, fields.end());
        if (fields[0] == "4")
            out.groups[fields[1]] = rest;
        else {
            out.recordType[fields[1]] = fields[0];
            out.members[fields[1]] = rest;
        }
    }
    return out;
}

const char* const kGroups[] = {"101001", "101002", "101003"}; // region, concept, industry

TEST(SectorMembershipTest, EveryStockIsInOneIndustryAndOneRegionOfTheListsTheClientDownloads)
{
    auto service = std::make_shared<peerbasedata::BaseDataService>(
        peerbasedata::BaseDataPeerOptions{},
        std::make_shared<const peermarket::PeerMarket>(peermarket::kDemoMarketSeed, 20240605));
    const peermarket::PeerMarket& market = service->market();
    const Served lists = served(*service);

    // The groups: each of the three holds the sectors of its type and no other, the record of a
    // sector carries the type field of its group (1 region, 2 concept, 3 industry), and every
    // sector has members.
    std::map<std::string, std::set<std::string>> byType;
    for (const auto& [code, type] : lists.typeOf)
        if (type != "101999")
            byType[type].insert(code);
    for (const char* group : kGroups) {
        SCOPED_TRACE(group);
        ASSERT_EQ(lists.groups.count(group), 1u);
        const std::vector<std::string>& codes = lists.groups.at(group);
        EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()), byType[group]);
        EXPECT_GE(codes.size(), std::string(group) == "101003" ? 20u : 5u);
        for (const std::string& code : codes) {
            EXPECT_EQ(lists.recordType.at(code), std::string(1, group[5])) << code;
            EXPECT_FALSE(lists.members.at(code).empty()) << code;
        }
    }
    EXPECT_EQ(byType.size(), 3u) << "only region, concept and industry sectors besides the market blocks";

    // Each stock's sectors by group, from the constituent lists.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> sectorsOf; // key -> group -> codes
    for (const auto& [code, keys] : lists.members) {
        auto type = lists.typeOf.find(code);
        ASSERT_NE(type, lists.typeOf.end()) << code << " has members but no base data";
        if (type->second == "101999")
            continue;
        for (const std::string& key : keys)
            sectorsOf[key][type->second].push_back(code);
    }
    const Json::Value& stocks = lists.basic["gp"];
    size_t aShares = 0, withConcepts = 0;
    for (const peermarket::Security& security : market.securities()) {
        SCOPED_TRACE(security.key());
        if (security.kind != peermarket::Stock) {
            EXPECT_EQ(sectorsOf.count(security.key()), 0u) << "a security that is no stock is in a sector";
            continue;
        }
        ASSERT_TRUE(stocks.isMember(security.key()));
        aShares += security.bShare() ? 0 : 1;
        const auto& groups = sectorsOf[security.key()];
        const auto industries = groups.find("101003"), regions = groups.find("101001");
        ASSERT_TRUE(industries != groups.end() && industries->second.size() == 1u)
            << (industries == groups.end() ? 0 : industries->second.size()) << " industries";
        ASSERT_TRUE(regions != groups.end() && regions->second.size() == 1u)
            << (regions == groups.end() ? 0 : regions->second.size()) << " regions";
        withConcepts += groups.count("101002");
        // The stock's own industry field names the same sector, and the market the same.
        const std::string& industry = industries->second.front();
        EXPECT_EQ(stocks[security.key()]["conceptual_classi_code"].asString(), industry);
        EXPECT_EQ(Convert::utf8_2_gbk(stocks[security.key()]["conceptual_classi_name"].asString()),
                  market.securities()[size_t(market.indexOf(industry + ".BK"))].name);
        ASSERT_NE(market.industryOf(security), nullptr);
        EXPECT_EQ(market.industryOf(security)->code, industry);
    }
    EXPECT_EQ(aShares, 2550u); // 600000.., 688001.., 000001.., 300001.., 830001..
    EXPECT_GT(withConcepts, aShares / 5) << "concepts besides";
    EXPECT_LT(withConcepts, aShares) << "not every stock is in a concept";
}

// The sector quote server peer over its wire: login, then each request answered.
class SectorWire {
public:
    SectorWire()
    {
        peerblock::BlockPeerOptions options;
        options.token = "demo-token";
        options.clock = [] { return k1030; };
        service = peerblock::setupBlockPeer(peer, options);
        started = peer.start().success;
        client = std::make_unique<PlainClient>(peer.port());
        blockhqtcp::LoginReq login;
        login.set_userid("10086");
        login.set_token("demo-token");
        blockhqtcp::LoginRsp answer;
        loggedIn = ask(blockhqtcp::MSGID_LOGIN_REQ, login, blockhqtcp::MSGID_LOGIN_RSP, answer) && answer.code() == 0;
    }
    ~SectorWire() { peer.stop(); }

    template <typename Reply>
    bool ask(uint32_t id, const google::protobuf::MessageLite& request, uint32_t replyId, Reply& reply)
    {
        std::string body;
        request.SerializeToString(&body);
        const uint64_t requestId = ++lastRequest;
        if (!client->send(peerkit::CheckedPacketFramer().encode(peerkit::PeerMessage::make(id, body, requestId), false)))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string bytes = client->read(1, 100);
            std::string error;
            std::vector<peerkit::PeerMessage> messages;
            framer.feed(bytes.data(), bytes.size(), messages, error);
            for (const peerkit::PeerMessage& message : messages)
                if (message.messageId == replyId && message.requestId == requestId)
                    return reply.ParseFromString(message.body);
        }
        return false;
    }

    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"sector", 0, 60000}};
    std::shared_ptr<peerblock::BlockPeerService> service;
    std::unique_ptr<PlainClient> client;
    peerkit::CheckedPacketFramer framer;
    uint64_t lastRequest = 0;
    bool started = false, loggedIn = false;
};

TEST(SectorMembershipTest, TheSectorPeerRanksEachCategoryAndListsTheMembersTheBaseDataPeerLists)
{
    SectorWire wire;
    ASSERT_TRUE(wire.started);
    ASSERT_TRUE(wire.loggedIn);
    auto base = std::make_shared<peerbasedata::BaseDataService>(
        peerbasedata::BaseDataPeerOptions{},
        std::make_shared<const peermarket::PeerMarket>(peermarket::kDemoMarketSeed, 20240605));
    const Served lists = served(*base);

    const struct {
        blockhqtcp::BLOCK_CATEGROY category;
        const char* group;
    } categories[] = {{blockhqtcp::DIYU, "101001"}, {blockhqtcp::GAILIAN, "101002"}, {blockhqtcp::HANGYE, "101003"}};
    for (const auto& c : categories) {
        SCOPED_TRACE(c.group);
        blockhqtcp::SortReq request;
        request.set_category(c.category);
        request.mutable_page()->set_page(1);
        request.mutable_page()->set_pagesize(500);
        blockhqtcp::SortRsp ranking;
        ASSERT_TRUE(wire.ask(blockhqtcp::MSGID_SORT_REQ, request, blockhqtcp::MSGID_SORT_RSP, ranking));
        ASSERT_EQ(ranking.code(), 0) << ranking.msg();
        std::set<std::string> ranked;
        for (const auto& record : ranking.records())
            ranked.insert(record.code());
        std::set<std::string> listed;
        for (const std::string& code : lists.groups.at(c.group))
            listed.insert(code + ".BK");
        EXPECT_EQ(ranked, listed);
        EXPECT_EQ(ranking.page().total(), static_cast<int64_t>(listed.size()));

        // Each sector's constituents, in the base-data list's order.
        for (const std::string& code : lists.groups.at(c.group)) {
            blockhqtcp::ConstituentStocksReq ask;
            ask.set_code(code + ".BK");
            blockhqtcp::ConstituentStocksRsp members;
            ASSERT_TRUE(wire.ask(blockhqtcp::MSGID_CONSTITUENT_STOCKS_REQ, ask,
                                 blockhqtcp::MSGID_CONSTITUENT_STOCKS_RSP, members))
                << code;
            std::vector<std::string> keys;
            for (const auto& record : members.records())
                keys.push_back(record.code());
            EXPECT_EQ(keys, lists.members.at(code)) << code;
        }
    }
}

} // namespace

} // namespace sectormembershiptest

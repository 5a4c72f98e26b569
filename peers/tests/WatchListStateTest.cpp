// The watch-list peer keeps each user's groups, codes and watched codes in the state folder, so
// a restart of the peers gives a client back what it changed; a reset forgets them, a document
// it cannot read is put aside, and nothing a client sends names a file.
#include "WatchListPeer.h"
#include "TestFolder.h"
#include "common/HttpHelper.h"
#include "peerkit/PeerState.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One run of the watch-list peer over the state folder set at the time.
struct WatchListRun {
    WatchListRun()
    {
        service = peerselfblock::setupWatchListPeer(peer);
        started = peer.start().success;
    }
    // The reply of a watch-list request for the account with that session token ("" none).
    Json::Value post(const std::string& path, const std::string& token, const std::string& body = "{}")
    {
        HttpHelper client;
        HttpHelper::Request request;
        if (!token.empty())
            request.headers.push_back({HttpHelper::tokenHeader, token});
        std::string reply;
        Json::Value root;
        if (!client.post(peer.baseUrl() + peerselfblock::kSelfRoot + path, body, reply, request))
            return root;
        std::istringstream in(reply);
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::parseFromStream(builder, in, &root, &errors);
        return root;
    }
    int change(const std::string& path, const std::string& token, const std::string& body)
    {
        const Json::Value reply = post(path, token, body);
        return reply["code"].isInt() ? reply["code"].asInt() : -1;
    }
    // "name:count" of each group the account's group list names.
    std::vector<std::string> groups(const std::string& token)
    {
        std::vector<std::string> out;
        const Json::Value list = post("/self/groupListWithNumber", token);
        for (const Json::Value& group : list["data"])
            out.push_back(group["groupName"].asString() + ":" + std::to_string(group["stockNumber"].asInt()));
        return out;
    }
    std::vector<std::string> codes(const std::string& token, const std::string& group)
    {
        std::vector<std::string> out;
        const Json::Value page = post("/self/stockListByGroupNameNew", token,
                                      R"({"name":")" + group + R"(","pageIndex":1,"pageSize":100})");
        for (const Json::Value& item : page["stockList"])
            out.push_back(item["stk_code"].asString() + "." + item["market"].asString() +
                          (item["focusPlateState"].asString() == "1" ? "*" : ""));
        return out;
    }
    peerkit::HttpPeer peer;
    std::shared_ptr<peerselfblock::WatchListService> service;
    bool started = false;
};

const std::string kAliceSession = "st-10001", kBobSession = "st-10002";

class WatchListStateTest : public ::testing::Test {
protected:
    void SetUp() override { peerkit::setStateFolder(state()); }
    void TearDown() override { peerkit::setStateFolder(""); }
    std::string state() { return folder.file("peers-state"); }
    TestFolder folder;
};

TEST_F(WatchListStateTest, EachUsersChangesOutliveARestartWithTheirVersionAndAResetForgetsThem)
{
    std::vector<std::string> aliceGroups, aliceDefault, bobGroups;
    uint64_t aliceVersion = 0;
    {
        WatchListRun first;
        ASSERT_TRUE(first.started);
        bobGroups = first.groups(kBobSession);
        const std::vector<std::string> initial = first.codes(kAliceSession, "默认分组");
        ASSERT_GE(initial.size(), 3u);
        // Alice adds a code, takes one out, makes a group with a code, watches a code and
        // renames a group.
        EXPECT_EQ(first.change("/self/concernStockByGroup", kAliceSession, R"({"groupName":"默认分组","stockList":["600000.SH"]})"), 0);
        std::string second = initial[1];
        second.erase(second.find('*') == std::string::npos ? second.size() : second.find('*'));
        EXPECT_EQ(first.change("/self/cancelConcernByGroup", kAliceSession, R"({"groupName":"默认分组","stockList":[")" + second + R"("]})"), 0);
        EXPECT_EQ(first.change("/self/addGroup", kAliceSession, R"({"name":"科技股"})"), 0);
        EXPECT_EQ(first.change("/self/concernStockByGroup", kAliceSession, R"({"groupName":"科技股","stockList":["000001.SZ"]})"), 0);
        EXPECT_EQ(first.change("/self/reNameGroupName", kAliceSession, R"({"srcName":"沪深精选","dstName":"精选"})"), 0);
        ASSERT_EQ(first.post("/focusPlate/addFocusPlate", kAliceSession, R"({"stockCode":"000001.SZ"})")["code"].asInt(), 0);
        aliceGroups = first.groups(kAliceSession);
        aliceDefault = first.codes(kAliceSession, "默认分组");
        EXPECT_EQ(aliceDefault.front(), "600000.SH");
        EXPECT_EQ(std::count(aliceDefault.begin(), aliceDefault.end(), second), 0);
        EXPECT_NE(aliceGroups, bobGroups); // Bob's lists are his own
        EXPECT_EQ(first.groups(kBobSession), bobGroups);
        aliceVersion = first.service->version("10001");
        EXPECT_EQ(aliceVersion, 6u);
        EXPECT_EQ(first.service->version("10002"), 0u);
    }
    {
        WatchListRun again;
        ASSERT_TRUE(again.started);
        EXPECT_EQ(again.groups(kAliceSession), aliceGroups);
        EXPECT_EQ(again.codes(kAliceSession, "默认分组"), aliceDefault);
        EXPECT_EQ(again.codes(kAliceSession, "科技股"), (std::vector<std::string>{"000001.SZ*"}));
        EXPECT_EQ(again.groups(kBobSession), bobGroups);
        EXPECT_EQ(again.service->version("10001"), aliceVersion);
        // The next change goes on from the version kept.
        EXPECT_EQ(again.change("/self/delGroup", kAliceSession, R"({"name":"科技股"})"), 0);
        EXPECT_EQ(again.service->version("10001"), aliceVersion + 1);
    }
    ASSERT_TRUE(peerkit::resetStateFolder(state()).success);
    WatchListRun afterReset;
    ASSERT_TRUE(afterReset.started);
    EXPECT_EQ(afterReset.groups(kAliceSession), bobGroups); // as every user starts
    EXPECT_EQ(afterReset.service->version("10001"), 0u);
}

TEST_F(WatchListStateTest, ADocumentThatDoesNotReadIsPutAsideAndThePeerStartsEmpty)
{
    const std::string document = state() + "/" + peerselfblock::kWatchListDocument;
    const std::string badDocuments[] = {
        "{\"users\":[{\"user\":\"10001\",\"version\":2,\"groups\":[", // cut short
        "{\"users\":{}}",                                          // users not a list
        "{\"users\":[{\"user\":\"10001\",\"version\":\"2\",\"groups\":[],\"watched\":[]}]}", // a text version
        "{\"users\":[{\"user\":\"10001\",\"version\":1,\"groups\":[{\"name\":7,\"codes\":[]}],\"watched\":[]}]}",
    };
    for (const std::string& bad : badDocuments) {
        std::filesystem::create_directories(state());
        std::filesystem::remove(document + ".unreadable");
        std::ofstream(document, std::ios::trunc) << bad;
        WatchListRun run;
        ASSERT_TRUE(run.started) << bad;
        EXPECT_EQ(run.groups(kAliceSession).size(), 3u) << bad;
        EXPECT_EQ(run.service->version("10001"), 0u) << bad;
        EXPECT_FALSE(std::filesystem::exists(document)) << bad;
        std::ifstream aside(document + ".unreadable");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bad); // nothing lost
        // The peer goes on and keeps what comes next.
        EXPECT_EQ(run.change("/self/addGroup", kAliceSession, R"({"name":"新"})"), 0) << bad;
        EXPECT_TRUE(std::filesystem::exists(document)) << bad;
    }
}

// Group names, codes and tokens of every kind stay texts of the one document: no request makes
// a file or a folder in the state folder or beside it.
TEST_F(WatchListStateTest, NothingAClientSendsNamesAFile)
{
    WatchListRun run;
    ASSERT_TRUE(run.started);
    const std::string names[] = {"../../escape", "/tmp/abs", "a\\\\b", "..", "组/分"};
    for (const std::string& name : names) {
        EXPECT_EQ(run.change("/self/addGroup", "../" + kAliceSession, R"({"name":")" + name + R"("})"), 0) << name;
        run.change("/self/concernStockByGroup", "../x", R"({"groupName":")" + name + R"(","stockList":["../../600000.SH","600000.SH"]})");
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        files.push_back(std::filesystem::relative(entry.path(), folder.path()).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"peers-state", std::string("peers-state/") + peerselfblock::kWatchListDocument}));
    // The tokens name no account: these are the lists of the user without one.
    WatchListRun again;
    const std::vector<std::string> kept = again.codes("", "../../escape");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().substr(0, 9), "600000.SH");
}

} // namespace

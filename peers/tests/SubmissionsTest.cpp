// What a client submits to the information peer (questionnaire answered or closed, agreements
// accepted) is kept per account, in the state folder across restarts of the peer, and forgotten
// by a reset.
#include "InfoPeer.h"
#include "LoginPeer.h"
#include "TestFolder.h"
#include "common/HttpHelper.h"
#include "peerkit/PeerState.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

// One run of the information peer over the state folder set at the time.
struct InfoRun {
    InfoRun()
    {
        // Routes go in before the start, so no request can meet a peer without them. A constructor
        // can't use ASSERT_TRUE, so the result is kept in started and each test checks it first.
        peerinfo::setupInfoPeer(peer);
        started = peer.start().success;
    }
    // The reply's JSON for the account with that session token ("" none).
    Json::Value post(const std::string& path, const std::string& token, const std::string& body = "")
    {
        HttpHelper client;
        HttpHelper::Request request;
        if (!token.empty())
            request.headers.push_back({HttpHelper::tokenHeader, token});
        std::string reply;
        Json::Value root;
        // A failed request returns a null value. Through asInt() that reads as 0 and as a list it
        // is empty, so a caller that must tell failure from a real answer has to look at the type,
        // as sign() does.
        if (!client.post(peer.baseUrl() + path, body, reply, request))
            return root;
        std::istringstream in(reply);
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::parseFromStream(builder, in, &root, &errors);
        return root;
    }
    int asked(const std::string& token)
    {
        // Gives 1 while the account is still to be shown the questionnaire and 0 once it has
        // closed or answered it.
        return post(peerinfo::kSurveyFramePath, token, R"({"paperId":21})")["data"]["isFrameState"].asInt();
    }
    // Keeps the order of the reply; the tests compare whole vectors, so a change of order fails
    // them as a missing order would.
    std::vector<std::string> unsignedOrders(const std::string& token)
    {
        std::vector<std::string> orders;
        const Json::Value reply = post(peerinfo::kAgreementFramePath, token);
        for (const auto& order : reply["data"]["orderInfoUnsignedDTOList"])
            orders.push_back(order["orderNo"].asString());
        return orders;
    }
    int sign(const std::string& token, const std::string& order)
    {
        // The raw string ends at the first )" and so leaves the value's quote open; the last piece
        // closes it. With QV2099 the body is {"orderNo":"QV2099"}. The order is put in unescaped,
        // so it must hold no quote or backslash.
        const Json::Value reply = post(peerinfo::kAgreementSubmitPath, token, R"({"orderNo":")" + order + "\"}");
        // A reply without a numeric code gives -1, which keeps a failed request apart from the 0
        // of an accepted signature.
        return reply["code"].isInt() ? reply["code"].asInt() : -1;
    }
    peerkit::HttpPeer peer;
    bool started = false;
};

const std::string kAlice = "st-10001", kBob = "st-10002";

class SubmissionsTest : public ::testing::Test {
protected:
    // The folder setting belongs to the whole process, so it must be in place before a test builds
    // its InfoRun, and TearDown clears it for the tests that follow. Each test has its own fixture
    // and so its own folder.
    void SetUp() override { peerkit::setStateFolder(folder.file("peers-state")); }
    void TearDown() override { peerkit::setStateFolder(""); }
    TestFolder folder;
};

TEST_F(SubmissionsTest, EachAccountIsAskedUntilItClosedOrAnsweredAndSignsEachOrderOnce)
{
    InfoRun run;
    ASSERT_TRUE(run.started);
    ASSERT_EQ(peerlogin::userOfSessionToken(kAlice), "10001");
    EXPECT_EQ(run.asked(kAlice), 1);
    EXPECT_EQ(run.post(peerinfo::kSurveyClosePath, kAlice, R"({"paperId":21})")["code"].asInt(), 0);
    EXPECT_EQ(run.asked(kAlice), 0);
    EXPECT_EQ(run.asked(kBob), 1); // another account is still asked
    // An empty token sends no header at all, and a caller without an account is asked too.
    EXPECT_EQ(run.asked(""), 1);

    // Bob answers on the page of his address: the page posts to the sheet it names.
    const std::string page = run.post(peerinfo::kSurveyFramePath, kBob, R"({"paperId":21})")["data"]["frameUrlPC"].asString();
    // The position of "sheet=" itself, so that the substr below carries both name and value into
    // the query of the answer's address.
    const size_t sheet = page.find("sheet=");
    ASSERT_NE(sheet, std::string::npos) << page;
    EXPECT_EQ(page.find("10002"), std::string::npos) << "the address names no account: " << page;
    const std::string answer = std::string(peerinfo::kSurveyAnswerPath) + "?" + page.substr(sheet);
    // No token goes with the answer: the sheet alone ties it to Bob, as the next line shows.
    EXPECT_EQ(run.post(answer, "", R"({"paperId":21,"experience":"2"})")["code"].asInt(), 0);
    EXPECT_EQ(run.asked(kBob), 0);
    // A sheet that was never handed out is refused with 404 in the reply's code.
    EXPECT_EQ(run.post(std::string(peerinfo::kSurveyAnswerPath) + "?sheet=0123456789abcdef", "", "{}")["code"].asInt(), 404);

    const std::vector<std::string> all = {"QV2024060502", "QV2024060501", "QV2024060401"};
    EXPECT_EQ(run.unsignedOrders(kAlice), all);
    EXPECT_EQ(run.sign(kAlice, "QV2024060501"), 0);
    EXPECT_EQ(run.sign(kAlice, "QV2024060501"), 10001); // signed already
    EXPECT_EQ(run.sign(kAlice, "QV2099"), 10002);       // no such order
    // Signing the middle order takes out just that one; the other two keep their places.
    EXPECT_EQ(run.unsignedOrders(kAlice), (std::vector<std::string>{"QV2024060502", "QV2024060401"}));
    EXPECT_EQ(run.unsignedOrders(kBob), all);
    EXPECT_EQ(run.sign(kAlice, "QV2024060502"), 0);
    EXPECT_EQ(run.sign(kAlice, "QV2024060401"), 0);
    EXPECT_TRUE(run.unsignedOrders(kAlice).empty());
    // The documents stay, for the next order of the account.
    EXPECT_EQ(run.post(peerinfo::kAgreementFramePath, kAlice)["data"]["agreementList"].size(), 3u);
}

TEST_F(SubmissionsTest, KeptAcrossARestartOfThePeersAndForgottenByAReset)
{
    {
        // The inner scope destroys this run before the next is built, so the second one starts
        // with a peer of its own over the same folder.
        InfoRun first;
        ASSERT_TRUE(first.started);
        first.post(peerinfo::kSurveyClosePath, kAlice, R"({"paperId":21})");
        EXPECT_EQ(first.sign(kAlice, "QV2024060401"), 0);
    }
    {
        InfoRun again;
        ASSERT_TRUE(again.started);
        EXPECT_EQ(again.asked(kAlice), 0);
        EXPECT_EQ(again.unsignedOrders(kAlice), (std::vector<std::string>{"QV2024060502", "QV2024060501"}));
        // The signature itself was kept, not just the shorter list: signing again is told 10001,
        // as within a single run.
        EXPECT_EQ(again.sign(kAlice, "QV2024060401"), 10001);
    }
    // Reset while no run is alive. It empties what the peers kept but leaves the folder itself
    // standing, and the run below starts over it.
    ASSERT_TRUE(peerkit::resetStateFolder(folder.file("peers-state")).success);
    EXPECT_TRUE(std::filesystem::exists(folder.file("peers-state")));
    InfoRun afterReset;
    ASSERT_TRUE(afterReset.started);
    EXPECT_EQ(afterReset.asked(kAlice), 1);
    EXPECT_EQ(afterReset.unsignedOrders(kAlice).size(), 3u);
}

TEST(PeerStateSetTest, WithoutAFolderNothingIsWrittenAndLinesWithBreaksAreRefused)
{
    TestFolder folder;
    peerkit::setStateFolder("");
    peerkit::PeerStateSet set("kept");
    // With no folder set the entries live in memory: insert says true for a new line and false for
    // one already there.
    EXPECT_TRUE(set.insert("a b"));
    EXPECT_FALSE(set.insert("a b"));
    EXPECT_FALSE(set.insert("two\nlines"));
    EXPECT_TRUE(set.contains("a b"));
    // The refused text leaves no part behind, not even its first line.
    EXPECT_FALSE(set.contains("two"));
    peerkit::setStateFolder(folder.file("state"));
    // A new set of the same name over a folder knows nothing of the entry held in memory, and a
    // mere lookup does not create the folder.
    EXPECT_FALSE(peerkit::PeerStateSet("kept").contains("a b"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("state")));
    peerkit::setStateFolder("");
}

} // namespace

// The information centre keeps what a customer uploaded (files, the watch-list groups and their
// codes) in the state folder: a restart of the peer gives it back, group numbers go on, a reset
// forgets it, and a document the peer cannot read is put aside.
#include "TestFolder.h"
#include "common/HttpHelper.h"
#include "handlers/UserDataHandlers.h"
#include "newsgrove/InformationCore.h"
#include "peerkit/PeerState.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// One run of the peer over the state folder set at the time.
struct UserDataRun {
    UserDataRun()
    {
        // The routes must be there before the start. The state they return is held as long as the
        // run lasts.
        state = peerhandlers::addUserDataRoutes(peer);
        started = peer.start().success;
    }
    // The answer to a request of text fields and, when given, one field of raw bytes.
    Json::Value ask(int function, const std::vector<std::pair<std::string, std::string>>& texts,
                    const std::pair<std::string, std::string>& bytes = {})
    {
        Json::Value request(Json::objectValue);
        request["function"] = function;
        // Fills the array in place through the reference. A query for groups becomes
        // {"function":50631,"fields":[{"name":"vc_customer_no","value":"C100001"}]}.
        Json::Value& fields = request["fields"] = Json::Value(Json::arrayValue);
        for (const auto& [name, value] : texts) {
            Json::Value field(Json::objectValue);
            field["name"] = name;
            field["value"] = value;
            fields.append(field);
        }
        // An empty name, the default, means there is no field of bytes.
        if (!bytes.first.empty()) {
            Json::Value field(Json::objectValue);
            field["name"] = bytes.first;
            // JSON text can't carry arbitrary bytes, so they travel as Base64 under their own key
            // instead of "value".
            field["base64"] = newsgrove::Base64Encode(bytes.second);
            fields.append(field);
        }
        Json::StreamWriterBuilder writer;
        HttpHelper client;
        std::string reply;
        Json::Value root;
        // The stream operator throws on text that is not JSON, which fails the test; a request
        // that fails leaves root null.
        if (client.post(peer.baseUrl() + peerhandlers::informationCorePath, Json::writeString(writer, request), reply))
            std::istringstream(reply) >> root;
        return root;
    }
    // A missing or non-numeric code gives -1, so a failed request is never taken for the 0 of
    // success.
    int code(const Json::Value& answer) { return answer["code"].isInt() ? answer["code"].asInt() : -1; }
    // The customer's groups, "id-name" each.
    std::vector<std::string> groups()
    {
        std::vector<std::string> out;
        const Json::Value answer = ask(50631, {{"vc_customer_no", kCustomer}});
        // In the order of the answer, which the tests compare as well.
        for (const Json::Value& group : answer["groups"])
            out.push_back(std::to_string(group["id"].asInt()) + "-" + group["name"].asString());
        return out;
    }
    static constexpr const char* kCustomer = "C100001";
    peerkit::HttpPeer peer;
    std::shared_ptr<peerhandlers::UserDataState> state;
    bool started = false;
};

const std::string kScheme = std::string("<scheme name=\"\xE6\xB7\xB1\xE8\x89\xB2\"/>\0\xFF", 24); // bytes as they are

class UserDataStateTest : public ::testing::Test {
protected:
    // Set before a test builds its first run, and cleared in TearDown because the setting is
    // shared by the whole process.
    void SetUp() override { peerkit::setStateFolder(state()); }
    void TearDown() override { peerkit::setStateFolder(""); }
    std::string state() { return folder.file("peers-state"); }
    TestFolder folder;
};

TEST_F(UserDataStateTest, ACustomersUploadsOutliveARestartAndAResetForgetsThem)
{
    // The three fields that name the file. The upload adds the size to a copy, and the fetches
    // after the restart and after the reset use them as they stand.
    const std::vector<std::pair<std::string, std::string>> file = {
        {"vc_customer_no", UserDataRun::kCustomer}, {"vc_save_name", "colour"}, {"vc_atattch_ext", "xml"}};
    {
        UserDataRun first;
        ASSERT_TRUE(first.started);
        auto upload = file;
        upload.push_back({"l_atattch_size", std::to_string(kScheme.size())});
        ASSERT_EQ(first.code(first.ask(50610, upload, {"blob_personal", kScheme})), 0);
        // Each entry is a number, a dash and a name, closed by a comma. The 0 asks for a new
        // group, and the peer numbers them itself: the two entries become 1 and 2.
        ASSERT_EQ(first.code(first.ask(50630, {{"vc_customer_no", UserDataRun::kCustomer},
                                               {"vc_block_name", "0-\xE6\x88\x91\xE7\x9A\x84,0-B,"}})),
                  0);
        // Puts two codes into group 1. Each entry starts with the market and the code, so the
        // second is market 2, code 000001, which is read back after the restart.
        ASSERT_EQ(first.code(first.ask(50612, {{"vc_customer_no", UserDataRun::kCustomer},
                                               {"vc_bk", "1"},
                                               {"vc_codes", "1:600000:0,2:000001:0,"}})),
                  0);
        EXPECT_EQ(first.groups(), (std::vector<std::string>{"1-\xE6\x88\x91\xE7\x9A\x84", "2-B"}));
    }
    {
        UserDataRun again;
        ASSERT_TRUE(again.started);
        const Json::Value fetched = again.ask(50611, file);
        ASSERT_EQ(again.code(fetched), 0);
        std::string bytes;
        ASSERT_TRUE(newsgrove::Base64Decode(fetched["base64"].asString(), bytes));
        // Compared after decoding, so the bytes must have survived both the transfer and the
        // storage unchanged.
        EXPECT_EQ(bytes, kScheme);
        EXPECT_EQ(again.groups(), (std::vector<std::string>{"1-\xE6\x88\x91\xE7\x9A\x84", "2-B"}));
        const Json::Value listed = again.ask(
            50613, {{"c_query_type", "0"}, {"vc_customer_no", UserDataRun::kCustomer}, {"vc_bk", "1"}});
        const Json::Value& codes = listed["codes"];
        ASSERT_EQ(codes.size(), 2u);
        // The codes come back in the order of the upload, with the leading zeros kept because a
        // code is text.
        EXPECT_EQ(codes[1]["code"].asString(), "000001");
        EXPECT_EQ(codes[1]["market"].asInt(), 2);
        // A new group goes on from the numbers kept.
        ASSERT_EQ(again.code(again.ask(50630, {{"vc_customer_no", UserDataRun::kCustomer}, {"vc_block_name", "0-C,"}})),
                  0);
        // Groups 1 and 2 exist from the earlier run, so the new one must be 3; a count begun again
        // at 1 would clash with them.
        EXPECT_EQ(again.groups().back(), "3-C");
    }
    // Both runs have ended with their scopes, so no peer is working over the folder while it is
    // reset.
    ASSERT_TRUE(peerkit::resetStateFolder(state()).success);
    UserDataRun afterReset;
    ASSERT_TRUE(afterReset.started);
    EXPECT_TRUE(afterReset.groups().empty());
    EXPECT_EQ(afterReset.code(afterReset.ask(50611, file)), 404);
}

TEST_F(UserDataStateTest, ADocumentThatDoesNotReadIsPutAsideAndThePeerStartsEmpty)
{
    const std::string document = state() + "/" + peerhandlers::kUserDataDocument;
    // Three ways to fail: text that is no complete JSON, valid JSON with a value of the wrong
    // type, and the right types with file content that does not decode. The peer must notice each
    // of them when it starts.
    const std::string badDocuments[] = {
        R"({"customers":[{"customer":"C100001","next":2,"files":[)",                         // cut short
        R"({"customers":[{"customer":"C100001","next":2,"files":[],"groups":[["1","A"]],"codes":[]}]})", // a text id
        R"({"customers":[{"customer":"C100001","next":2,"files":[["a.xml","not base64!"]],"groups":[],"codes":[]}]})",
    };
    for (const std::string& bad : badDocuments) {
        SCOPED_TRACE(bad);
        std::filesystem::create_directories(state());
        // Takes away the copy put aside in the round before; otherwise the check for it below
        // would pass without the peer doing anything.
        std::filesystem::remove(document + ".unreadable");
        // The temporary stream closes at the end of this statement, so the whole document is on
        // disk before the run reads it.
        std::ofstream(document, std::ios::binary | std::ios::trunc) << bad;
        UserDataRun run;
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.groups().empty());
        EXPECT_TRUE(std::filesystem::exists(document + ".unreadable"));
    }
}

} // namespace

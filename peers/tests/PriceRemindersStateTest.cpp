// The watch list's price reminders a client sets are kept per token and security in the state
// folder: a restart of the peer gives them back, a reset forgets them, and a document the peer
// cannot read is put aside.
#include "TestFolder.h"
#include "common/HttpHelper.h"
#include "handlers/ToolsServiceHandlers.h"
#include "peerkit/PeerState.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One run of the peer over the state folder set at the time.
struct ReminderRun {
    ReminderRun()
    {
        state = peerhandlers::addToolsServiceRoutes(peer);
        started = peer.start().success;
    }
    // "upRange/upRangeFlag dropRange/... upPrice/... dropPrice/..." of a token's security.
    std::string reminders(const std::string& token, const std::string& code)
    {
        HttpHelper client;
        std::string reply;
        if (!client.get(peer.baseUrl() + peerhandlers::reminderQueryPath + "?token=" + token + "&code=" + code,
                        reply))
            return "(no answer)";
        Json::Value root;
        std::istringstream(reply) >> root;
        const Json::Value& data = root["preData"];
        std::string shown;
        for (const char* name : {"upRange", "dropRange", "upPrice", "dropPrice"})
            shown += (shown.empty() ? "" : " ") + data[name].asString() + "/" +
                     std::to_string(data[std::string(name) + "Flag"].asInt());
        return shown;
    }
    bool set(const std::string& query)
    {
        HttpHelper client;
        std::string reply;
        return client.get(peer.baseUrl() + peerhandlers::reminderSetPath + "?" + query, reply) &&
               reply.find("200") != std::string::npos;
    }
    peerkit::HttpPeer peer;
    std::shared_ptr<peerhandlers::ToolsServiceState> state;
    bool started = false;
};

class PriceRemindersStateTest : public ::testing::Test {
protected:
    void SetUp() override { peerkit::setStateFolder(state()); }
    void TearDown() override { peerkit::setStateFolder(""); }
    std::string state() { return folder.file("peers-state"); }
    TestFolder folder;
};

const char* const kUnset = "/0 /0 /0 /0";

TEST_F(PriceRemindersStateTest, RemindersOutliveARestartAndAResetForgetsThem)
{
    {
        ReminderRun first;
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(first.set("token=st-10001&code=600000.SH&upRange=5&upRangeFlag=1&dropRangeFlag=0"
                              "&upPrice=12.5&upPriceFlag=1&dropPrice=9&dropPriceFlag=1"));
        ASSERT_TRUE(first.set("token=st-10002&code=000001.SZ&upRangeFlag=0&dropRange=3&dropRangeFlag=1"
                              "&upPriceFlag=0&dropPriceFlag=0"));
        // Set again: the last setting counts, a reminder switched off keeps no value.
        ASSERT_TRUE(first.set("token=st-10001&code=600000.SH&upRange=6&upRangeFlag=1&dropRangeFlag=0"
                              "&upPrice=12.5&upPriceFlag=1&dropPrice=9&dropPriceFlag=0"));
        EXPECT_EQ(first.reminders("st-10001", "600000.SH"), "6/1 /0 12.5/1 /0");
    }
    {
        ReminderRun again;
        ASSERT_TRUE(again.started);
        EXPECT_EQ(again.reminders("st-10001", "600000.SH"), "6/1 /0 12.5/1 /0");
        EXPECT_EQ(again.reminders("st-10002", "000001.SZ"), "/0 3/1 /0 /0");
        EXPECT_EQ(again.reminders("st-10002", "600000.SH"), kUnset) << "each token its own";
    }
    ASSERT_TRUE(peerkit::resetStateFolder(state()).success);
    ReminderRun afterReset;
    ASSERT_TRUE(afterReset.started);
    EXPECT_EQ(afterReset.reminders("st-10001", "600000.SH"), kUnset);
}

TEST_F(PriceRemindersStateTest, ADocumentThatDoesNotReadIsPutAsideAndThePeerStartsEmpty)
{
    const std::string document = state() + "/" + peerhandlers::kReminderDocument;
    const std::string badDocuments[] = {
        R"({"reminders":[{"token":"st-10001","code":"600000.SH","upRange":"5")", // cut short
        R"({"reminders":{}})",                                                    // not a list
        R"({"reminders":[{"token":"st-10001","code":"600000.SH","upRange":"5","upRangeFlag":"1",)"
        R"("dropRange":"","dropRangeFlag":0,"upPrice":"","upPriceFlag":0,"dropPrice":"","dropPriceFlag":0}]})",
    };
    // Each damaged document in turn is kept beside the ones kept before, never over one.
    const std::string kept[] = {document + ".unreadable", document + ".unreadable-2", document + ".unreadable-3"};
    for (const std::string& copy : kept)
        std::filesystem::remove(copy);
    for (size_t i = 0; i < std::size(badDocuments); ++i) {
        SCOPED_TRACE(badDocuments[i]);
        std::filesystem::create_directories(state());
        std::ofstream(document, std::ios::binary | std::ios::trunc) << badDocuments[i];
        ReminderRun run;
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.reminders("st-10001", "600000.SH"), kUnset);
    }
    for (size_t i = 0; i < std::size(badDocuments); ++i) {
        std::ifstream aside(kept[i], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), badDocuments[i]) << kept[i] << ": kept as it was";
    }
}

} // namespace

// The version check: the reply's fields, the request against the HTTP peer, and the hand-off
// to the update engine.
#include <gtest/gtest.h>

#include <atomic>

#include "VersionCheck.h"
#include "handlers/VersionCheckHandlers.h"
#include "UpdateObjBase.h"
#include "peerkit/HttpPeer.h"

namespace {

// A field counts only if it has the JSON type expected for it: releaseState "1" or true reads as
// false, while the integer 5 in isGrayOpen reads as true. A wrong type or missing data is no parse
// failure; cut-off text, an array at the top and an empty reply are.
TEST(VersionReply, FieldsByTheirJsonType)
{
    const struct {
        const char* reply;
        bool parses;
        bool releaseState;
        bool isGrayOpen;
        const char* versionName;
        const char* desc;
    } cases[] = {
        {R"({"data":{"releaseState":1,"isGrayOpen":5,"versionName":"2.0.1"}})", true, true, true, "2.0.1", ""},
        {R"({"data":{"releaseState":"1"}})", true, false, false, "", ""},          // string, not integer
        {R"({"data":{"releaseState":true,"versionName":7}})", true, false, false, "", ""}, // bool, number
        // a brace inside a text (replies are UTF-8, the record GBK)
        {reinterpret_cast<const char*>(u8R"({"data":{"desc":"修复 { 一处"}})"), true, false, false, "", "修复 { 一处"},
        {R"({"code":0})", true, false, false, "", ""},                              // no data
        {R"({"data":{"releaseState":1)", false, false, false, "", ""},               // cut off
        {R"(["data"])", false, false, false, "", ""},
        {"", false, false, false, "", ""},
    };
    for (const auto& c : cases) {
        // A new record per row, so the fields a reply doesn't fill show their initial false or
        // empty text.
        VersionCheckInfo info;
        EXPECT_EQ(host::parseVersionReply(c.reply, info), c.parses) << c.reply;
        EXPECT_EQ(info.releaseState, c.releaseState) << c.reply;
        EXPECT_EQ(info.isGrayOpen, c.isGrayOpen) << c.reply;
        EXPECT_EQ(info.versionName, c.versionName) << c.reply;
        EXPECT_EQ(info.desc, c.desc) << c.reply;
    }
}

TEST(VersionReply, BodyHasTheFixedSpacing)
{
    // The whole text is compared, spaces included, and the product type goes out as quoted text,
    // 12 as "12". Building the body with a JSON writer that spaces differently would fail here.
    EXPECT_EQ(host::versionRequestBody(12), R"({ "platform" : "2" , "productType" : "12" })");
}

TEST(VersionCheck, AsksThePeerAndKeepsTheRecordOnFailure)
{
    peerkit::HttpPeer peer{peerkit::HttpPeerOptions{"version", 0, 60000}};
    std::string seenBody;
    std::atomic<int> calls{0};
    // The first request gets a usable reply and any later one gets broken JSON, so the two calls
    // below meet a success and then a failure. The body is kept to compare it with
    // versionRequestBody.
    peerhandlers::addVersionCheckRoute(
        peer,
        [&] {
            return ++calls == 1 ? std::string(R"({"data":{"releaseState":1,"versionName":"3.1"}})")
                                : std::string("{not json");
        },
        [&](const std::string& body) { seenBody = body; });
    ASSERT_TRUE(peer.start().success);
    // The port is asked for after the start, when the peer is listening.
    const std::string base = "http://127.0.0.1:" + std::to_string(peer.port());

    VersionCheckInfo info;
    host::getVersionInfoNew(base, 7, info);
    EXPECT_TRUE(info.releaseState);
    EXPECT_EQ(info.versionName, "3.1");
    EXPECT_EQ(seenBody, host::versionRequestBody(7));

    // A reply that does not parse leaves what the record holds.
    host::getVersionInfoNew(base, 7, info);
    // The same record went into both calls. These values come from the first reply, so the failed
    // parse neither cleared nor half filled it.
    EXPECT_TRUE(info.releaseState);
    EXPECT_EQ(info.versionName, "3.1");

    // The demo route: no release.
    VersionCheckInfo demo;
    EXPECT_TRUE(host::parseVersionReply(peerhandlers::defaultVersionReply(), demo));
    EXPECT_FALSE(demo.releaseState);
    peer.stop();
}

// The update engine of the tests: records what it is given, answers as scripted.
class TestUpdate : public UpdateObjBase {
public:
    // A finished engine; the table's 0x2 stands for one still at work.
    int state = 0xA;
    EUpdateType result = UPDATE_ASK;
    int accept = 0;
    std::string serverVersion;
    // Differs from both types the hand-off may set, so a call that never came is noticed.
    EUpdateType typeSet = UPDATE_NONE;
    std::string address;
    int checks = 0;
    int asked = 0;

    void Release() override {}
    int GetUpdateState() override { return state; }
    void CheckVersion() override {}
    void LoadLog() override {}
    EUpdateType CheckVersionResult() override { return result; }
    int AskUserUpdate(HWND, int) override
    {
        ++asked;
        return accept;
    }
    void SetUpdateType(EUpdateType type) override { typeSet = type; }
    void SetUpdateText(const std::string&, const std::string&) override {}
    void SetUpdateServerAddress(const std::string& a, int) override { address = a; }
    const std::string& GetServerVersion() override { return serverVersion; }
    void CheckVersionImpl(int) override { ++checks; }
};

// Follows one reply through the hand-off. It asks the user only for a release with an http
// address, an engine that finishes and a server version equal to the reply's. Accepting starts the
// updater and ends the program, declining ends it for a compulsory update alone, and in the other
// rows the start-up continues.
TEST(VersionHandOff, DecisionsByReplyAndAnswer)
{
    using host::UpdateDecision;
    const struct {
        const char* name;
        bool releaseState;
        bool updateType;
        const char* downloadUrl;
        const char* serverVersion;
        int state;
        int accept;
        EUpdateType result;
        UpdateDecision expect;
        bool updaterStarted;
        int asked;
    } cases[] = {
        {"no release", false, false, "http://u/", "2.0", 0xA, 1, UPDATE_ASK, UpdateDecision::Continue, false, 0},
        {"optional declined", true, false, "http://u/", "2.0", 0xA, 0, UPDATE_ASK, UpdateDecision::Continue, false, 1},
        {"optional accepted", true, false, "http://u/", "2.0", 0xA, 1, UPDATE_ASK, UpdateDecision::EndForUpdate, true, 1},
        {"compulsory declined", true, true, "https://u/", "2.0", 0xA, 0, UPDATE_FORCE, UpdateDecision::EndCompulsory, false, 1},
        {"server version differs", true, true, "http://u/", "1.9", 0xA, 1, UPDATE_FORCE, UpdateDecision::Continue, false, 0},
        {"not an http address", true, true, "file:///tmp/x", "2.0", 0xA, 1, UPDATE_FORCE, UpdateDecision::Continue, false, 0},
        {"engine never done", true, true, "http://u/", "2.0", 0x2, 1, UPDATE_FORCE, UpdateDecision::Continue, false, 0},
    };
    for (const auto& c : cases) {
        TestUpdate update;
        update.serverVersion = c.serverVersion;
        update.state = c.state;
        update.accept = c.accept;
        update.result = c.result;
        VersionCheckInfo info;
        info.releaseState = c.releaseState;
        info.updateType = c.updateType;
        info.downloadUrl = c.downloadUrl;
        // Fixed for all rows, so serverVersion alone decides whether the two match: "1.9" doesn't,
        // and the user isn't asked.
        info.versionName = "2.0";
        bool started = false;
        bool grey = false;
        host::UpdateHandOff handOff;
        handOff.update = &update;
        handOff.ownVersion = "2.0";
        // Notes that the call was made, whatever value it passes; the record's isGrayOpen stays at
        // its default here.
        handOff.setGrayOpen = [&](bool) { grey = true; };
        handOff.startUpdater = [&] { started = true; };
        handOff.pollLimitMs = 30; // bounded poll: the engine that never finishes gives up
        EXPECT_EQ(host::handOffVersion(info, handOff), c.expect) << c.name;
        EXPECT_EQ(started, c.updaterStarted) << c.name;
        EXPECT_EQ(update.asked, c.asked) << c.name;
        // Type, address and one check reach the engine as soon as there is a release with an http
        // address, even in the rows where the version differs or the engine never finishes.
        if (c.releaseState && std::string(c.downloadUrl).rfind("http", 0) == 0) {
            EXPECT_EQ(update.typeSet, c.updateType ? UPDATE_FORCE : UPDATE_ASK) << c.name;
            EXPECT_EQ(update.address, c.downloadUrl) << c.name;
            EXPECT_EQ(update.checks, 1) << c.name;
        } else {
            EXPECT_EQ(update.address, "") << c.name;
        }
        // Expected without regard to the engine's state: the "engine never done" row has a
        // matching version and gets the call too, while the row with "1.9" doesn't.
        EXPECT_EQ(grey, c.releaseState && std::string(c.serverVersion) == "2.0" &&
                            std::string(c.downloadUrl).rfind("http", 0) == 0)
            << c.name;
    }
}

TEST(VersionHandOff, OnlyHttpAddresses)
{
    // The scheme is matched without regard to case.
    for (const char* good : {"http://a/b", "HTTPS://a"})
        EXPECT_TRUE(host::isHttpAddress(good)) << good;
    for (const char* bad : {"", "http://", "ftp://a", "file:///etc/passwd", "javascript:x", " http://a"})
        EXPECT_FALSE(host::isHttpAddress(bad)) << bad;
}

} // namespace

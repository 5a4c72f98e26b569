// The login peer's QR road: the code's picture is a QR code of its uuid (read back by zbarimg,
// as a phone's reader would), scanned only after a pause a user sees, and the scan logs the demo
// account in.
#include "LoginPeer.h"
#include "TestFolder.h"
#include "common/HttpHelper.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

Json::Value parsed(const std::string& text)
{
    Json::Value root;
    std::istringstream in(text);
    Json::CharReaderBuilder builder;
    std::string errors;
    Json::parseFromStream(builder, in, &root, &errors);
    return root;
}

// What zbarimg reads in the picture file ("" when it finds no code).
std::string decoded(const std::string& file)
{
    std::string text;
    // Its error output is its image library's talk (no session bus here and the like).
    if (FILE* reader = popen(("zbarimg --raw -q '" + file + "' 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, reader))
            text += buffer;
        EXPECT_EQ(pclose(reader), 0) << "zbarimg (scripts/packages/peers.list) read no code: " << text;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

struct LoginRun {
    LoginRun()
    {
        peerlogin::setDemoAccounts({{"demo", "Demo.2026", "13800000009", "20001"}});
        login = peerlogin::setupLoginPeer(peer);
        login->setClock([this] { return nowMs; });
        started = peer.start().success;
    }
    ~LoginRun() { peerlogin::setDemoAccounts({}); }
    std::string post(const std::string& path, const std::string& body)
    {
        HttpHelper client;
        std::string reply;
        EXPECT_TRUE(client.post(peer.baseUrl() + path, body, reply)) << path;
        return reply;
    }
    Json::Value state(const std::string& uuid)
    {
        return parsed(post("/qrcode/state", R"({"uuid":")" + uuid + "\"}"))["data"];
    }
    peerkit::HttpPeer peer;
    std::shared_ptr<peerlogin::LoginPeerState> login;
    uint64_t nowMs = 1000000;
    bool started = false;
};

TEST(QrLoginTest, ThePictureIsAQrCodeOfTheUuidThatAReaderDecodes)
{
    LoginRun run;
    ASSERT_TRUE(run.started);
    const Json::Value code = parsed(run.post("/qrcode", "{}"))["data"];
    const std::string uuid = code["uuid"].asString(), image = code["image"].asString();
    ASSERT_FALSE(uuid.empty());
    ASSERT_EQ(image.rfind(run.peer.baseUrl() + "/qrcode/image.png", 0), 0u) << image;
    HttpHelper client;
    std::string png;
    ASSERT_TRUE(client.get(image, png));
    ASSERT_EQ(png.substr(1, 3), "PNG");
    TestFolder folder;
    std::ofstream(folder.file("qr.png"), std::ios::binary) << png;
    EXPECT_EQ(decoded(folder.file("qr.png")), uuid);
    // A code never issued has no picture.
    EXPECT_FALSE(client.get(run.peer.baseUrl() + "/qrcode/image.png?uuid=qr-99", png));
    // The picture's text is what it holds: a longer one as well.
    std::ofstream(folder.file("long.png"), std::ios::binary) << peerlogin::qrCodePng("quorvin-login:qr-1234567890");
    EXPECT_EQ(decoded(folder.file("long.png")), "quorvin-login:qr-1234567890");
}

TEST(QrLoginTest, ScannedOnlyAfterAPauseThenTheDemoAccountIsLoggedIn)
{
    LoginRun run;
    ASSERT_TRUE(run.started);
    const std::string uuid = parsed(run.post("/qrcode", "{}"))["data"]["uuid"].asString();
    struct Step {
        uint64_t afterMs;
        const char* state;
    } road[] = {{0, "NOSCAN"},    {1000, "NOSCAN"}, {peerlogin::kQrScanAfterMs - 1, "NOSCAN"},
                {peerlogin::kQrScanAfterMs, "SCAN"}, {peerlogin::kQrScanAfterMs + 1000, "SCAN"},
                {peerlogin::kQrScanAfterMs + peerlogin::kQrConfirmAfterMs, "LOGIN"}};
    const uint64_t issued = run.nowMs;
    Json::Value last;
    for (const auto& step : road) {
        run.nowMs = issued + step.afterMs;
        last = run.state(uuid);
        EXPECT_EQ(last["state"].asString(), step.state) << step.afterMs << " ms after the code";
    }
    EXPECT_GE(peerlogin::kQrScanAfterMs, 3000);
    const Json::Value& user = last["userResponse"];
    EXPECT_EQ(user["userid"].asString(), "20001") << "the demo account, not a test account";
    EXPECT_EQ(peerlogin::userOfSessionToken(user["token"].asString()), "20001");
    EXPECT_EQ(user["mobile"].asString(), "13800000009");
    // A state poll long after the code: the scan still comes first, never LOGIN at once.
    const std::string late = parsed(run.post("/qrcode", "{}"))["data"]["uuid"].asString();
    run.nowMs += 60000;
    EXPECT_EQ(run.state(late)["state"].asString(), "SCAN");

    // The control route's switch for tests: one step a poll, no pause.
    run.post("/login-test/switches", R"({"qrScanAtOnce":true})");
    const std::string quick = parsed(run.post("/qrcode", "{}"))["data"]["uuid"].asString();
    EXPECT_EQ(run.state(quick)["state"].asString(), "NOSCAN");
    EXPECT_EQ(run.state(quick)["state"].asString(), "SCAN");
    EXPECT_EQ(run.state(quick)["state"].asString(), "LOGIN");
    EXPECT_EQ(run.state("qr-unknown")["state"].asString(), "EXPIRE");
}

} // namespace

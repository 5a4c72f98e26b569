// The rolling banner button against the banner service on a loopback HTTP peer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "peerkit/HttpPeer.h"
#include "chartbase/ToolBarButton.h"
#include "platform/headless.h"
#include "util/AppFolder.h"

namespace {

// Every message to the owner window is offered to ButtonInfo through a static call first, and only
// what it declines reaches DefWindowProc. The tests depend on this: a finished banner task shows
// up in its button only once platform::pumpMessages has run.
LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ButtonInfo::OnOwnerMessage(message, wParam, lParam))
        return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

HWND makeOwner()
{
    // The class is registered once per process, because each test's SetUp calls this function
    // again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &ownerProcedure;
        windowClass.lpszClassName = "BannerOwner";
        RegisterClass(&windowClass);
        registered = true;
    }
    return CreateWindowEx(0, "BannerOwner", "", WS_POPUP, 0, 0, 400, 40, nullptr, nullptr, nullptr, nullptr);
}

std::string pngBytes()
{
    // A file that cannot be opened gives an empty string here; SetUp asserts on that before the
    // peer is configured.
    std::ifstream file(GetSpecialFolder(FOLDER_SKIN) + "Diagram/checkbox_nor.png", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class BannerTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = std::make_unique<peerkit::HttpPeer>();
        const std::string image = pngBytes();
        ASSERT_FALSE(image.empty());
        // The handler holds its own copy of the bytes, since image is a local of SetUp and
        // requests arrive after it returns.
        peer->get("/img/a.png", [image](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.body = image;
            reply.contentType = "image/png";
            return reply;
        });
        // The base URL is read when a request arrives, because the peer is started only after the
        // handlers are registered. Entries a and c share one picture, while b names a path with no
        // handler, so three entries yield two usable pictures.
        peer->post("/event/banners", [this](const peerkit::HttpRequestView&) {
            const std::string base = peer->baseUrl();
            return peerkit::HttpReply::json(
                "{\"data\":[{\"url_pc\":\"https://jump/a\",\"banner_image_pc\":\"" + base +
                "/img/a.png\",\"description\":\"a\",\"pcIsSupportVersion\":1},"
                "{\"url_pc\":\"https://jump/b\",\"banner_image_pc\":\"" + base +
                "/img/missing.png\",\"description\":\"b\"},"
                "{\"url_pc\":\"https://jump/c\",\"banner_image_pc\":\"" + base +
                "/img/a.png\",\"description\":\"c\"}]}");
        });
        peer->post("/event/vipActivity/displayNewUserColumn", [](const peerkit::HttpRequestView&) {
            return peerkit::HttpReply::json(R"({"data":{"displayFlag":true,"jumpUrlPC":"https://new"}})");
        });
        ASSERT_TRUE(peer->start().success);
        const std::string base = peer->baseUrl() + "/event";
        // The source must be in place before a test calls rolling(), whose button fetches from
        // this base. The lambda keeps its own copy of the string.
        ButtonInfo::SetEventBaseSource([base] { return base; });
        owner = makeOwner();
    }
    void TearDown() override
    {
        // The test's button is a local of the test body, so it is already gone when its owner
        // window is destroyed here.
        ButtonInfo::SetEventBaseSource(nullptr);
        DestroyWindow(owner);
        // Stopped before it goes: a request still under way reads the peer's pointer.
        peer->stop();
        peer.reset();
    }
    std::unique_ptr<ButtonInfo> rolling()
    {
        CToolBarButton d;
        d.style = CToolBarButton::BTN_ROLLING;
        // Appended to the event base, this gives /event/banners, the route the peer answers.
        d.url = "/banners";
        auto button = std::make_unique<ButtonInfo>(owner);
        button->setButtonInfo(d);
        return button;
    }

    std::unique_ptr<peerkit::HttpPeer> peer;
    HWND owner = nullptr;
};

} // namespace

TEST_F(BannerTaskTest, BannersArriveOnTheUiThreadAndRotate)
{
    auto button = rolling();
    ASSERT_TRUE(button->WaitForBannerTask(20000));
    EXPECT_TRUE(button->IsRollingImagesEmpty()) << "nothing is applied before the UI thread runs";
    platform::pumpMessages();
    EXPECT_EQ(peer->requestCount("/event/banners"), 1u);
    EXPECT_EQ(peer->requestCount("/img/a.png"), 2u);
    EXPECT_EQ(peer->requestCount("/event/vipActivity/displayNewUserColumn"), 1u);
    EXPECT_FALSE(button->IsRollingImagesEmpty());
    EXPECT_EQ(button->rotationTimer(), 101u) << "two fetched banners and the newcomer column";
    // The timer is driven by hand with its id, so no real time has to pass; one tick moves the
    // current banner from 0 to 1.
    button->OnTimer(101);
    EXPECT_EQ(button->currentBanner(), 1u);
}

TEST_F(BannerTaskTest, AFailingOrMalformedServiceLeavesNoBanner)
{
    // Pass 0 answers with a server error and pass 1 with malformed JSON. Each pass builds a fresh
    // button, destroyed before the next faults are set.
    for (int fault = 0; fault < 2; ++fault) {
        peerkit::HttpFaults faults;
        faults.serverError = fault == 0;
        faults.malformedJson = fault == 1;
        peer->setFaults(faults);
        auto button = rolling();
        ASSERT_TRUE(button->WaitForBannerTask(20000));
        platform::pumpMessages();
        EXPECT_TRUE(button->IsRollingImagesEmpty()) << fault;
    }
}

TEST_F(BannerTaskTest, AButtonDestroyedWhileItsTaskRunsWaitsForIt)
{
    peerkit::HttpFaults faults;
    // The delayed replies keep the fetch unfinished when the button is reset right after its
    // creation.
    faults.slowMs = 300;
    peer->setFaults(faults);
    for (int i = 0; i < 3; ++i) {
        auto button = rolling();
        button.reset(); // withdraws the task or waits for the running fetch to give up
    }
    platform::pumpMessages(); // a late post for a gone button is dropped
    SUCCEED();
}

// The advertising page after login on a real display with the embedded browser running: the
// window loads the login result's address in the browser, the page filling the 800 x 600
// window; an address that is no web address leaves the built-in grey page.
#include <cairo.h>

#include <filesystem>

#include "DisplayTestSupport.h"
#include "StartupDialogs.h"
#include "TestPaths.h"
#include "peerkit/HttpPeer.h"
#include "platform/display.h"
#include "platform/web.h"
#include "protocol/PageProtocol.h"

using namespace quorvin_test;
namespace web = platform::web;

namespace {

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// Serves a small red page from a local HTTP peer, opens it in the advertising window and checks
// the address, the size and the pixel actually painted. A second window is then given a file
// address and must stay off it. The peer and the browser runtime start before either window, and
// the runtime stops only after both windows are gone.
TEST(AdvertisingDisplayTest, ThePageLoadsItsAddressInTheBrowser)
{
    peerkit::HttpPeer peer;
    peer.get("/ad.html", [](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = std::string("<!DOCTYPE html><html><head><title>advert</title></head>"
                                 "<body style=\"background:#c03030;color:#fff;font-size:40px\">") +
                     reinterpret_cast<const char*>(u8"今日推荐") + "</body></html>"; // UTF-8 on the wire
        return reply;
    });
    ASSERT_TRUE(peer.start().success);
    web::RuntimeSettings settings;
    settings.extensionFolder = testpaths::installFolder("/bin/webext");
    settings.cacheFolder = testpaths::installFolder("/kwodata/browsercache");
    // Needs the started peer, since the origin is taken from its base address.
    settings.serviceOrigins = {pageproto::originOf(peer.baseUrl())};
    ASSERT_EQ(web::startRuntime(settings), web::StartResult::Started);

    const std::string address = peer.baseUrl() + "/ad.html";
    {
        // The inner scope destroys the dialog object before the runtime is stopped below.
        CDlgAdvertising page;
        ASSERT_TRUE(page.CreateAndShow(address));
        ASSERT_NE(page.Page(), nullptr) << "no browser page in the advertising window";
        EXPECT_TRUE(runUntil([&] { return page.Page()->loaded() && page.Page()->title() == "advert"; },
                             std::chrono::seconds(20)))
            << page.Page()->address();
        EXPECT_EQ(page.Page()->address(), address);
        RECT client{}, shown{};
        GetClientRect(page.m_hWnd, &client);
        GetClientRect(page.Page()->window(), &shown);
        // Client rectangles start at 0,0, so equal right and bottom edges mean equal width and
        // height.
        EXPECT_EQ(shown.right, client.right);
        EXPECT_EQ(shown.bottom, client.bottom);
        // What the screen shows at the window's middle: the page's red, once the engine painted it.
        const std::string shots = testpaths::buildFolder("/endtoend/host");
        std::filesystem::create_directories(shots);
        const std::string shot = shots + "/advertising-page.png";
        // Takes a new screenshot on each poll, as the page can report itself loaded before its
        // pixels reach the window; a failed shot or an unreadable picture counts as not red yet.
        auto middleIsRed = [&] {
            platform::flushDisplay();
            if (!platform::saveScreenshotPng(page.m_hWnd, shot))
                return false;
            cairo_surface_t* picture = cairo_image_surface_create_from_png(shot.c_str());
            bool red = false;
            if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
                const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
                // Rows are stride bytes apart, which may be more than width times four. In an 800
                // x 600 picture this is row 300, and column 400 is read from it.
                const unsigned char* row = cairo_image_surface_get_data(picture) +
                                           size_t(height / 2) * size_t(cairo_image_surface_get_stride(picture));
                // Cairo keeps a pixel as a native 32-bit value with red above green above blue;
                // the mask drops the top byte, so 0xFFC03030 compares as 0xC03030.
                const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[width / 2] & 0xFFFFFF;
                red = pixel == 0xC03030;
            }
            cairo_surface_destroy(picture);
            return red;
        };
        EXPECT_TRUE(runUntil(middleIsRed, std::chrono::seconds(20))) << "the page is not shown: " << shot;
        page.DestroyWindow();
    }
    {
        CDlgAdvertising page;
        ASSERT_TRUE(page.CreateAndShow("file:///etc/passwd"));
        // The window still opens and still has a browser page; just the navigation is absent.
        EXPECT_EQ(page.NavigatedAddress(), "");
        ASSERT_NE(page.Page(), nullptr);
        EXPECT_NE(page.Page()->address(), "file:///etc/passwd");
        page.DestroyWindow();
    }
    web::stopRuntime();
}

} // namespace

// A display that cannot be opened: an answer of false with a log line naming it, and the
// layer goes on headless.
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/display.h"

using namespace quorvin_test;

TEST(DisplayFailureTest, AMissingDisplayIsAnErrorNamingItAndTheLayerStaysHeadless)
{
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::startDisplay(":4217"));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cannot open display \":4217\""), std::string::npos) << log;
    EXPECT_FALSE(platform::displayStarted());
    EXPECT_TRUE(platform::displayName().empty());

    TestWindow window;
    createTestWindow(window, WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    platform::pumpMessages();
    EXPECT_FALSE(window.messages(WM_PAINT, WM_PAINT).empty());
    EXPECT_EQ(platform::captureScreenshot(window.handle), nullptr);
    HBITMAP picture = platform::renderWindow(window.handle);
    EXPECT_NE(picture, nullptr);
    DeleteObject(picture);
    DestroyWindow(window.handle);
}

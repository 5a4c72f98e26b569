// Clipboard round trip with a second GTK client: our GBK text reaches it as UTF-8, its
// UTF-8 text reaches us as GBK, and our windows hear of the change.
#include <cstring>

#include "ClipboardPeerClient.h"
#include "DisplayTestSupport.h"
#include "TestWindow.h"
#include "platform/winctrl.h"

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

} // namespace

TEST(ClipboardTest, ChineseTextGoesBothWaysWithASecondClient)
{
    TestWindow viewer;
    createTestWindow(viewer, WS_POPUP | WS_VISIBLE, 10, 10, 50, 50);
    platform::pumpMessages();

    platform::setClipboardText("沪深300 行情"); // GBK in this program
    platform::pumpMessages();
    {
        ClipboardPeer reader("get", nullptr);
        ASSERT_TRUE(runUntil([&] { return reader.lineArrived(); }));
        EXPECT_EQ(reader.text, std::string(reinterpret_cast<const char*>(u8"沪深300 行情")) + "\n");
    }

    ClipboardPeer writer("set", reinterpret_cast<const char*>(u8"深证成指\U0001F600"));
    ASSERT_TRUE(runUntil([&] { return writer.lineArrived(); }));
    std::string text;
    ASSERT_TRUE(runUntil([&] { return platform::clipboardText(text) && text == "深证成指"; }))
        << "clipboard holds \"" << text << "\"";
    ASSERT_TRUE(runUntil([&] { return !viewer.messages(WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE).empty(); }));
    DestroyWindow(viewer.handle);
}

TEST(ClipboardTest, PicturesGoBothWaysWithASecondClient)
{
    TestWindow viewer;
    createTestWindow(viewer, WS_POPUP | WS_VISIBLE, 10, 10, 50, 50);
    platform::pumpMessages();
    // Our bitmap (red, blue in the bottom-right corner) reaches the other client as an image.
    platform::setClipboardPicture(3, 2, {0xFF0000u, 0xFF0000u, 0xFF0000u, 0xFF0000u, 0xFF0000u,
                                         0x0000FFu});
    platform::pumpMessages();
    {
        ClipboardPeer reader("getimage", nullptr);
        ASSERT_TRUE(runUntil([&] { return reader.lineArrived(); }));
        EXPECT_EQ(reader.text, "3x2 ff0000 0000ff\n");
    }
    // Its image reaches us as a bitmap that CF_BITMAP answers.
    unsigned long long before = platform::clipboardPictureGeneration();
    ClipboardPeer writer("setimage", "30a050");
    ASSERT_TRUE(runUntil([&] { return writer.lineArrived(); }));
    ASSERT_TRUE(runUntil([&] { return platform::clipboardPictureGeneration() != before; }));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(platform::clipboardPicture(width, height, pixels));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(pixels.front(), 0xFFFFFFu);
    EXPECT_EQ(pixels.back(), 0x30A050u);
    ASSERT_TRUE(OpenClipboard(viewer.handle));
    EXPECT_NE(GetClipboardData(CF_BITMAP), nullptr);
    EmptyClipboard();
    CloseClipboard();
    ASSERT_TRUE(runUntil([&] { return !viewer.messages(WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE).empty(); }));
    DestroyWindow(viewer.handle);
}
